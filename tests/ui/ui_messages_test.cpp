#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "foundation/log.h"
#include "foundation/services.h"
#include "foundation/threads.h"
#include "scene/scene_file_format.h"
#include "support/desktop_opener.h"
#include "support/frame_services_double.h"
#include "support/log_capture.h"
#include "support/ui_recorders.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/messages/ui_messages.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

namespace {

struct cDrawn_text {
    int x, y, width;
    std::string text;
    cColor_rgba colour;
};
struct cDrawn_gradient {
    int x, y, w, h;
    cColor_rgba top, bottom;
};

// Keeps the wrapped texts and vertical gradients the message list draws as
// plain records. With enter_critical_section set, every text is drawn inside
// the program-wide critical section, as a subsystem called from the draw might.
class cMessage_painter : public cRecording_ui_painter {
public:
    void gradient_v(int x, int y, int w, int h, const cColor_rgba& top, const cColor_rgba& bottom) override
    {
        gradients.push_back({x, y, w, h, top, bottom});
    }
    void text_wrapped(int x, int y, int width, const char* text, uint8_t, const cColor_rgba& c) override
    {
        if (enter_critical_section) {
            cCritical_section_guard guard;
            ++texts_in_section;
            return;
        }
        texts.push_back({x, y, width, text, c});
    }
    std::vector<cDrawn_text> texts;
    std::vector<cDrawn_gradient> gradients;
    bool enter_critical_section = false;
    int texts_in_section = 0;
};

// The shell's answers the list asks for: the version check and the
// sculpt-options placement (which reads the list, as the real one does).
class cMessage_host : public cFake_ui_host {
public:
    bool newer_version_found() override { return newer_version; }
    void place_sculpt_options() override
    {
        ++placements;
        entries_seen = static_cast<int>(g_ui_messages.entries().size());
        if (enter_critical_section) cCritical_section_guard guard;
    }
    bool newer_version = false;
    int placements = 0;
    int entries_seen = -1;
    bool enter_critical_section = false;
};

// A window of 600 pixels height, the inner viewport from x 100, 600 wide,
// the info display on and the program running for 5 s; the line width is 1,
// so the padding is 4, the inner gap 3 and the spacing 1 pixel.
class ui_messages : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_ui_messages.clear();
        saved_scheme_ = g_current_color_scheme;
        saved_window_height_ = g_window_height;
        g_window_height = 600;
        g_current_color_scheme.background = {70, 70, 70, 255};
        g_current_color_scheme.text = {250, 250, 250, 255};
        ui_metrics().colored_messages = 1;
        frames.statistics = true;
        frames.seconds = 5.0f;
        frames.inner_left = 100;
        frames.inner_width = 600;
        pointer.move_to(700, 10);  // far from the messages
        ASSERT_FLOAT_EQ(ui_line_width(), 1.0f);
    }
    void TearDown() override
    {
        g_ui_messages.clear();
        g_current_color_scheme = saved_scheme_;
        g_window_height = saved_window_height_;
        ui_metrics().colored_messages = 1;
        g_file_busy.store(0);
    }
    // A left press at (x, y); the draw that follows sees it pending.
    void click(int x, int y)
    {
        pointer.release();
        pointer.press(x, y);
    }

    cFrame_services_double frames;
    cFixed_text_metrics metrics{8, 10};  // 8 pixels a character, font 10
    cScripted_pointer pointer;
    cMessage_painter painter;
    cMessage_host host;

private:
    cColor_scheme saved_scheme_;
    int16_t saved_window_height_ = 0;
};

} // namespace

// ---- posting ----------------------------------------------------------------------

TEST_F(ui_messages, reposting_a_text_retires_the_earlier_entry_until_the_next_update_drops_it)
{
    g_ui_messages.add("Scene saved", ui_message_success, 4.0f);
    g_ui_messages.add("Scene saved", ui_message_success, 4.0f);
    auto e = g_ui_messages.entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].duration, 0.0f);
    EXPECT_EQ(e[1].duration, 4.0f);

    g_ui_messages.draw();
    ASSERT_EQ(painter.texts.size(), 1u);  // only the new one is shown
    EXPECT_EQ(painter.texts[0].text, "Scene saved");

    g_ui_messages.update(0.0f);  // no time passed: the retired entry stays
    EXPECT_EQ(g_ui_messages.entries().size(), 2u);
    g_ui_messages.update(20.0f);
    e = g_ui_messages.entries();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].duration, 4.0f);
    EXPECT_FLOAT_EQ(e[0].age, 0.02f);
}

TEST_F(ui_messages, the_twenty_sixth_post_drops_the_oldest_first)
{
    for (int i = 1; i <= 26; ++i) g_ui_messages.add(("message " + std::to_string(i)).c_str(), 0, 4.0f);
    auto e = g_ui_messages.entries();
    ASSERT_EQ(e.size(), 25u);
    EXPECT_STREQ(e[0].text, "message 2");
    EXPECT_STREQ(e[24].text, "message 26");
}

TEST_F(ui_messages, texts_and_links_are_cut_to_255_characters_and_compare_cut)
{
    std::string long_text(300, 'x');
    std::string long_link = "https://example.org/" + std::string(280, 'p');
    g_ui_messages.add(long_text.c_str(), 0, 4.0f, long_link.c_str());
    auto e = g_ui_messages.entries();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(std::string(e[0].text), std::string(255, 'x'));
    EXPECT_EQ(text_length(e[0].link), 255);

    // The same 300 characters again retire the first; remove finds the new one.
    g_ui_messages.add(long_text.c_str(), 0, 4.0f);
    e = g_ui_messages.entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].duration, 0.0f);
    EXPECT_TRUE(g_ui_messages.remove(long_text.c_str()));
    EXPECT_EQ(g_ui_messages.entries()[1].duration, 0.0f);

    // The drawn line with its link note stays a bounded 255-character text.
    g_ui_messages.add("short", 0, 4.0f, long_link.c_str());
    g_ui_messages.draw();
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].text, "short " + std::string("[click to open]"));
}

TEST_F(ui_messages, remove_expires_every_entry_of_exactly_the_text)
{
    g_ui_messages.add("Rendering", 0, k_message_forever);
    g_ui_messages.add("Rendering done", 2, 4.0f);
    EXPECT_FALSE(g_ui_messages.remove("Render"));
    EXPECT_TRUE(g_ui_messages.remove("Rendering"));
    auto e = g_ui_messages.entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].duration, 0.0f);
    EXPECT_EQ(e[1].duration, 4.0f);
    g_ui_messages.update(20.0f);
    e = g_ui_messages.entries();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_STREQ(e[0].text, "Rendering done");
}

// ---- ageing -----------------------------------------------------------------------

TEST_F(ui_messages, a_gap_over_a_second_ages_nothing_and_the_next_tick_ages_normally)
{
    g_ui_messages.add("Loaded", 0, 4.0f);
    g_ui_messages.update(1500.0f);
    EXPECT_EQ(g_ui_messages.entries()[0].age, 0.0f);
    g_ui_messages.update(20.0f);
    EXPECT_FLOAT_EQ(g_ui_messages.entries()[0].age, 0.02f);
    g_ui_messages.update(1000.0f);  // exactly a second still counts
    EXPECT_FLOAT_EQ(g_ui_messages.entries()[0].age, 1.02f);
}

TEST_F(ui_messages, messages_expire_when_their_age_exceeds_the_duration_and_forever_stays)
{
    g_ui_messages.add("Short", 0, 1.0f);
    g_ui_messages.add("Pinned", 0, k_message_forever);
    g_ui_messages.update(500.0f);
    g_ui_messages.update(500.0f);
    EXPECT_EQ(g_ui_messages.entries().size(), 2u);  // age 1.0 does not exceed 1.0
    g_ui_messages.update(20.0f);
    auto e = g_ui_messages.entries();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_STREQ(e[0].text, "Pinned");
    EXPECT_EQ(e[0].age, 0.0f);
    for (int i = 0; i < 100; ++i) g_ui_messages.update(1000.0f);
    EXPECT_EQ(g_ui_messages.entries().size(), 1u);
}

TEST_F(ui_messages, nothing_ages_while_the_info_display_is_off_or_in_the_first_second)
{
    g_ui_messages.add("Hello", 0, 4.0f);
    frames.statistics = false;
    g_ui_messages.update(500.0f);
    EXPECT_EQ(g_ui_messages.entries()[0].age, 0.0f);
    g_ui_messages.draw();
    EXPECT_TRUE(painter.texts.empty());
    EXPECT_TRUE(painter.gradients.empty());
    cUI_rect a = g_ui_messages.area();
    EXPECT_EQ(a.y, 600);
    EXPECT_EQ(a.h, 0);

    frames.statistics = true;
    frames.seconds = 0.9f;
    g_ui_messages.update(500.0f);
    EXPECT_EQ(g_ui_messages.entries()[0].age, 0.0f);
    frames.seconds = 1.0f;
    g_ui_messages.update(500.0f);
    EXPECT_FLOAT_EQ(g_ui_messages.entries()[0].age, 0.5f);
}

TEST_F(ui_messages, a_post_during_blocking_work_ages_only_from_the_second_update_after_it)
{
    g_file_busy.store(1);
    g_ui_messages.add("Scene loaded", 2, 4.0f);
    g_file_busy.store(0);
    EXPECT_TRUE(g_ui_messages.holding());
    g_ui_messages.update(20.0f);
    EXPECT_FALSE(g_ui_messages.holding());
    EXPECT_EQ(g_ui_messages.entries()[0].age, 0.0f);
    g_ui_messages.update(20.0f);
    EXPECT_FLOAT_EQ(g_ui_messages.entries()[0].age, 0.02f);

    // A progress screen or file dialog (background work may not run) holds too.
    frames.workers_may_run_value = false;
    g_ui_messages.add("Texture loaded", 2, 4.0f);
    frames.workers_may_run_value = true;
    g_ui_messages.update(20.0f);
    auto e = g_ui_messages.entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_FLOAT_EQ(e[0].age, 0.02f);
    EXPECT_EQ(e[1].age, 0.0f);
}

TEST_F(ui_messages, nothing_ages_while_the_pointer_rests_on_the_message_area)
{
    g_ui_messages.add("Read me", 0, 4.0f);
    g_ui_messages.draw();
    cUI_rect a = g_ui_messages.area();
    ASSERT_EQ(a.h, 17);
    pointer.move_to(a.x, a.y);  // top-left corner: inside
    g_ui_messages.update(500.0f);
    EXPECT_EQ(g_ui_messages.entries()[0].age, 0.0f);
    pointer.move_to(a.x + a.w, a.y);  // the right edge is outside
    g_ui_messages.update(500.0f);
    EXPECT_FLOAT_EQ(g_ui_messages.entries()[0].age, 0.5f);
}

TEST_F(ui_messages, needs_redraw_in_the_last_one_and_a_half_seconds_or_for_a_new_version)
{
    EXPECT_FALSE(g_ui_messages.needs_redraw());
    g_ui_messages.add("Pinned", 0, k_message_forever);
    g_ui_messages.add("Four seconds", 0, 4.0f);
    for (int i = 0; i < 4; ++i) g_ui_messages.update(500.0f);
    EXPECT_FALSE(g_ui_messages.needs_redraw());  // age 2.0
    g_ui_messages.update(500.0f);
    EXPECT_TRUE(g_ui_messages.needs_redraw());   // age 2.5

    g_ui_messages.clear();
    g_ui_messages.add("Pinned", 0, k_message_forever);
    EXPECT_FALSE(g_ui_messages.needs_redraw());
    g_ui_messages.remove("Pinned");  // expired, not yet dropped
    EXPECT_TRUE(g_ui_messages.needs_redraw());

    g_ui_messages.clear();
    host.newer_version = true;
    EXPECT_TRUE(g_ui_messages.needs_redraw());
}

// ---- drawing ----------------------------------------------------------------------

TEST_F(ui_messages, entries_stack_upwards_from_the_bottom_newest_on_top)
{
    g_ui_messages.add("Saved", ui_message_info, 4.0f);
    g_ui_messages.add(std::string(100, 'a').c_str(), ui_message_error, 4.0f);  // 800 px: two lines
    g_ui_messages.add("Gone", ui_message_info, 4.0f);
    g_ui_messages.remove("Gone");
    g_ui_messages.draw();

    // Oldest at the bottom: h = 10 + 2 x 3 = 16 at y = 600 - 16 - 3; then
    // h = 2 x 10 + 6 = 26 at y = 600 - 26 - 3 - 17.
    ASSERT_EQ(painter.gradients.size(), 2u);
    const cDrawn_gradient& g0 = painter.gradients[0];
    EXPECT_EQ(g0.x, 100);
    EXPECT_EQ(g0.y, 581);
    EXPECT_EQ(g0.w, 600);
    EXPECT_EQ(g0.h, 16);
    const cDrawn_gradient& g1 = painter.gradients[1];
    EXPECT_EQ(g1.y, 554);
    EXPECT_EQ(g1.h, 26);

    // Texts at x + 4, wrapped to 592, the first line 5 + 3 below the top.
    ASSERT_EQ(painter.texts.size(), 2u);
    EXPECT_EQ(painter.texts[0].x, 104);
    EXPECT_EQ(painter.texts[0].y, 589);
    EXPECT_EQ(painter.texts[0].width, 592);
    EXPECT_EQ(painter.texts[1].y, 562);
    EXPECT_EQ(painter.texts[0].colour, (cColor_rgba{250, 250, 250, 255}));

    // The area covers both entries and their spacing: o = 17 + 27.
    cUI_rect a = g_ui_messages.area();
    EXPECT_EQ(a.x, 100);
    EXPECT_EQ(a.y, 556);
    EXPECT_EQ(a.w, 600);
    EXPECT_EQ(a.h, 44);
    EXPECT_EQ(host.placements, 1);
    g_ui_messages.draw();  // the same area: no new placement
    EXPECT_EQ(host.placements, 1);
}

TEST_F(ui_messages, type_colours_fade_towards_the_background_and_grey_without_the_style)
{
    g_ui_messages.add("info", ui_message_info, 4.0f);
    g_ui_messages.add("error", ui_message_error, 4.0f);
    g_ui_messages.add("success", ui_message_success, 4.0f);
    g_ui_messages.add("warning", ui_message_warning, 4.0f);
    g_ui_messages.add("other", 7, 4.0f);
    g_ui_messages.draw();
    ASSERT_EQ(painter.gradients.size(), 5u);
    // 30 % of the type colour, 70 % of the background 70: 128 -> 87,
    // 255 -> 125, 0 -> 49; the top at 85 % of alpha 255.
    EXPECT_EQ(painter.gradients[0].bottom, (cColor_rgba{87, 87, 87, 255}));
    EXPECT_EQ(painter.gradients[0].top, (cColor_rgba{87, 87, 87, 216}));
    EXPECT_EQ(painter.gradients[1].bottom, (cColor_rgba{125, 49, 49, 255}));
    EXPECT_EQ(painter.gradients[2].bottom, (cColor_rgba{49, 125, 49, 255}));
    EXPECT_EQ(painter.gradients[3].bottom, (cColor_rgba{125, 125, 49, 255}));
    EXPECT_EQ(painter.gradients[4].bottom, (cColor_rgba{87, 87, 87, 255}));

    painter.gradients.clear();
    ui_metrics().colored_messages = 0;
    g_ui_messages.draw();
    ASSERT_EQ(painter.gradients.size(), 5u);
    for (const cDrawn_gradient& g : painter.gradients) EXPECT_EQ(g.bottom, (cColor_rgba{87, 87, 87, 255}));
}

TEST_F(ui_messages, a_narrow_viewport_draws_nothing)
{
    g_ui_messages.add("Saved", 0, 4.0f);
    frames.inner_width = 39;  // under four font heights
    g_ui_messages.draw();
    EXPECT_TRUE(painter.gradients.empty());
    EXPECT_EQ(g_ui_messages.area().h, 0);
    frames.inner_width = 40;
    g_ui_messages.draw();
    EXPECT_EQ(painter.gradients.size(), 1u);
}

// ---- links ------------------------------------------------------------------------

TEST_F(ui_messages, a_click_opens_only_links_the_desktop_opener_accepts)
{
    cRecording_desktop_opener opener;
    cLog_capture log;
    g_ui_messages.add("Update available", 0, 9.0f, "https://example.org/download");
    g_ui_messages.draw();
    // Hovered, the entry's alpha drops to 178 (the top to 85 % of that).
    pointer.move_to(150, 590);
    painter.gradients.clear();
    g_ui_messages.draw();
    ASSERT_EQ(painter.gradients.size(), 1u);
    EXPECT_EQ(painter.gradients[0].bottom.a, 178);
    EXPECT_EQ(painter.gradients[0].top.a, 151);
    EXPECT_EQ(painter.texts.back().text, "Update available [click to open]");
    EXPECT_TRUE(opener.opened.empty());

    click(150, 590);
    g_ui_messages.draw();
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0], "https://example.org/download");
    g_ui_messages.draw();  // the press was consumed: one open per click
    EXPECT_EQ(opener.opened.size(), 1u);

    // Texts that are no web address and no existing file never reach it.
    for (const char* link : {"-display :1", "ftp://example.org/x", "/no/such/file.txt", "javascript:x"}) {
        g_ui_messages.clear();
        g_ui_messages.add("Other", 0, 9.0f, link);
        click(150, 590);
        g_ui_messages.draw();
        EXPECT_EQ(opener.opened.size(), 1u) << link;
    }
    // Each refusal is logged.
    std::string logged = log.content();
    EXPECT_NE(logged.find("refused a text that begins with '-'"), std::string::npos);
    EXPECT_NE(logged.find("no such file or folder"), std::string::npos);
}

TEST_F(ui_messages, the_link_opens_and_the_panels_move_with_the_lock_released)
{
    // The opener posts a message of its own, the placement reads the list:
    // either would wait forever on a lock still held.
    cRecording_desktop_opener opener;
    opener.on_open = [] { g_ui_messages.add("Opening the page", 0, 4.0f); };
    g_ui_messages.add("Read more", 0, 9.0f, "https://example.org/");
    click(150, 590);
    g_ui_messages.draw();
    ASSERT_EQ(opener.opened.size(), 1u);
    auto e = g_ui_messages.entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_STREQ(e[1].text, "Opening the page");
    EXPECT_EQ(host.placements, 1);
    EXPECT_EQ(host.entries_seen, 2);  // the opener's message included
}

// ---- threads ----------------------------------------------------------------------

TEST_F(ui_messages, eight_threads_post_a_thousand_each_while_the_main_thread_draws)
{
    // Every odd thread posts each tenth message inside the program-wide
    // critical section, while the main thread draws with a painter and a
    // placement that enter that section too: the list's lock must never be
    // held across them.
    painter.enter_critical_section = true;
    host.enter_critical_section = true;
    constexpr int threads = 8;
    constexpr int posts = 1000;
    std::atomic<int> running{threads};
    install_ui_services();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, &running] {
            for (int i = 0; i < posts; ++i) {
                text256 text;
                text_join_int(text, "w", t);
                text_add_char(text, ' ');
                text_add_int(text, i);
                if (t % 2 == 1 && i % 10 == 0) {
                    cCritical_section_guard guard;
                    post_ui_message(text, 0, 100.0f, "");
                } else {
                    g_ui_messages.add(text, 0, 100.0f, "");
                }
            }
            running.fetch_sub(1);
        });
    }
    // Frames while the workers post, and one more once the last has ended,
    // so that a frame draws the full list however the threads were scheduled.
    for (bool posting = true; posting;) {
        posting = running.load() > 0;
        g_ui_messages.draw();
        g_ui_messages.update(20.0f);
        g_ui_messages.needs_redraw();
    }
    for (std::thread& w : workers) w.join();
    install_ui_services(nullptr);

    auto e = g_ui_messages.entries();
    ASSERT_EQ(e.size(), 25u);
    // The newest 25 remain, each thread's in its posting order.
    int last[threads];
    for (int& l : last) l = -1;
    for (const cUI_message& m : e) {
        ASSERT_EQ(m.text[0], 'w');
        int t = m.text[1] - '0';
        int i = std::atoi(m.text + 3);
        ASSERT_GE(t, 0);
        ASSERT_LT(t, threads);
        EXPECT_GT(i, last[t]);
        last[t] = i;
    }
    EXPECT_GT(painter.texts_in_section, 0);
}

// ---- the toolkit's UI services -----------------------------------------------------

TEST_F(ui_messages, foundation_posts_and_logged_notices_land_in_the_list_once_installed)
{
    install_ui_services();
    post_ui_message("Calculation calceled by user", 1, 4.0f, nullptr);
    log_and_notify("UI theme was automatically changed to dark theme", 2, 4.0f);
    install_ui_services(nullptr);
    post_ui_message("headless: only the log", 0, 4.0f);
    auto e = g_ui_messages.entries();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_STREQ(e[0].text, "Calculation calceled by user");
    EXPECT_EQ(e[0].type, 1);
    EXPECT_EQ(e[0].duration, 4.0f);
    EXPECT_STREQ(e[0].link, "");
    EXPECT_STREQ(e[1].text, "UI theme was automatically changed to dark theme");
    EXPECT_EQ(e[1].type, 2);
}

TEST_F(ui_messages, the_installed_services_answer_theme_and_wire_colours_from_the_theme_and_scheme)
{
    const uint8_t saved_light = g_ui_theme.light;
    ASSERT_EQ(ui_metrics().new_style, 1);
    g_current_color_scheme.accent = {10, 20, 30, 255};
    install_ui_services();
    g_ui_theme.light = 1;
    EXPECT_TRUE(ui_services().light_theme());
    EXPECT_EQ(ui_services().box_outline_colour(), (cColor_rgba{0, 0, 0, 255}));
    g_ui_theme.light = 0;
    EXPECT_FALSE(ui_services().light_theme());
    EXPECT_EQ(ui_services().box_outline_colour(), (cColor_rgba{255, 255, 255, 255}));
    EXPECT_EQ(ui_services().guide_colour(), (cColor_rgba{10, 20, 30, 200}));
    EXPECT_EQ(ui_services().path_colour(), (cColor_rgba{10, 20, 30, 255}));
    EXPECT_EQ(ui_services().wire_colour(true), (cColor_rgba{0, 0, 0, 255}));
    EXPECT_EQ(ui_services().wire_colour(false), (cColor_rgba{0, 0, 0, 80}));
    install_ui_services(nullptr);
    g_ui_theme.light = saved_light;
}

// Element buttons, switches and tabs: the builders' constructors and their
// description rule, activation by click and hotkey through the main UI's
// queue, the switch modes on the bound byte, and the faces that show a
// missing function, a disabled switch and the selected tab.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "render/texture.h"
#include "ui/messages/hint_panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/element_buttons.h"
#include "support/ui_widget_fixture.h"

namespace {

// Drives single widgets through click() or activate() and reads the outcome from the bound byte,
// from main_ui.deferred_actions, or from the colours and texts recorded while drawing. count_call
// only counts, so a queued function can be told from one that has run: g_calls moves when
// ui_run_deferred_actions works through the queue. SetUp puts the counter and the scheme colours
// back to known values before each test.
int g_calls = 0;
void count_call() { ++g_calls; }

// Collects the elements handed to the overlay instead of drawing it, so a test can check which
// elements asked and in what order. The pointers are compared, never owned.
class cOverlay_host : public cWidget_host {
public:
    bool hotkey_edit_mode() override { return editing_hotkeys; }
    void draw_hotkey_edit_overlay(ui_element& e) override { overlaid.push_back(&e); }
    bool editing_hotkeys = false;
    std::vector<const ui_element*> overlaid;
};

class ElementButtonTest : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        g_calls = 0;
        // The four colours differ in red, green and blue, so a recorded colour tells which face
        // was drawn. The veils reuse the red, green and blue of face with a lower alpha.
        g_current_color_scheme.face = {40, 50, 60, 255};
        g_current_color_scheme.face_light = {90, 100, 110, 255};
        g_current_color_scheme.face_dark = {20, 25, 30, 200};
        g_current_color_scheme.shade = {10, 10, 10, 255};
        // This global outlives the local tabs of a test. Starting from null means that a tab found
        // here later was reported by the running test.
        g_hint_panel.hovered_tab = nullptr;
    }
    // The result says whether the element took the press. The release follows either way, so the
    // next click starts from an idle pointer.
    bool click(ui_element& e, int px, int py)
    {
        pointer.move_to(px, py);
        pointer.press(px, py);
        const bool taken = e.handle_mouse();
        pointer.release();
        return taken;
    }

    // Built anew for each test, so the queue starts empty. The widgets queue into it without being
    // handed a reference.
    cUI_main_base main_ui;
    cOverlay_host overlay_host;  // installed after the fixture's host: this one answers
};

} // namespace

TEST_F(ElementButtonTest, a_button_queues_its_function_once_per_click)
{
    uie_button b(0, "", 0, 0, nullptr, "Go", count_call, 60, 20);
    // The button covers 60 x 20 from the origin, so x 30 hits it and x 200 misses. The size check
    // below then proves that the miss queued nothing.
    ASSERT_TRUE(click(b, 30, 10));
    ASSERT_FALSE(click(b, 200, 10));
    EXPECT_EQ(g_calls, 0);  // queued, not called
    ASSERT_EQ(main_ui.deferred_actions.size(), 1u);
    ui_run_deferred_actions();
    EXPECT_EQ(g_calls, 1);
}

TEST_F(ElementButtonTest, a_function_less_button_ignores_clicks_leaves_the_press_and_draws_veiled)
{
    uie_button b(0, "", 0, 0, nullptr, "Go", nullptr, 60, 20);
    pointer.move_to(30, 10);
    pointer.press(30, 10);
    EXPECT_FALSE(b.handle_mouse());
    EXPECT_TRUE(ui_pointer().pending_press());  // left for another element
    b.activate();                               // a hotkey: nothing runs
    EXPECT_TRUE(main_ui.deferred_actions.empty());
    pointer.release();
    // Parks the pointer off the button, so that hovering cannot change the face being checked.
    pointer.move_to(1000, 1000);
    b.draw();
    EXPECT_TRUE(drew_colour({40, 50, 60, 150}));  // the base colour at alpha 150
    // The counter-check: the same button with a function must not show alpha 150, which ties the
    // veil to the missing function.
    uie_button with_function(0, "", 0, 0, nullptr, "Go", count_call, 60, 20);
    painter.clear();
    with_function.draw();
    EXPECT_FALSE(drew_colour({40, 50, 60, 150}));
}

TEST_F(ElementButtonTest, the_default_button_is_empty_centred_with_the_hover_face_and_no_function)
{
    uie_button b;
    EXPECT_EQ(b.w, 0);
    EXPECT_EQ(b.hotkey_code, 0);
    EXPECT_EQ(b.hover_face, 1);
    // 4 centres the label and 3 aligns it left, as the drawn positions in the rectangle
    // constructor's test show.
    EXPECT_EQ(b.alignment, 4);
    EXPECT_EQ(b.icon, nullptr);
    EXPECT_EQ(b.function, nullptr);
    EXPECT_EQ(b.type_id(), ui_type_button);
}

TEST_F(ElementButtonTest, a_blank_description_becomes_the_name_and_a_hotkey_adds_its_key_text)
{
    // A Ctrl combination is coded as 255 plus the lower-case letter, here 255 + 115 = 370, and is
    // shown with the letter in upper case. The single space counts as a blank description.
    uie_button b(255 + 's', " ", 5, 6, nullptr, "Save", count_call, 70, 20, 3);
    EXPECT_STREQ(b.description_text, "Save [Ctrl + S]");
    EXPECT_EQ(*b.key_code(), 255 + 's');
    EXPECT_EQ(b.alignment, 3);
    EXPECT_EQ(b.x, 5);
    EXPECT_EQ(b.y, 6);
    uie_switch s(0, "Snaps to the grid", 0, 0, "Snap", 1, nullptr, nullptr, 6, 40, 20, nullptr);
    EXPECT_STREQ(s.description_text, "Snaps to the grid");
    EXPECT_EQ(s.alignment, 4);
    EXPECT_EQ(s.enabled, 1);
    uie_switch keyed(27, " ", 0, 0, "Close", 1, nullptr, nullptr, 7, 40, 20, nullptr);
    EXPECT_STREQ(keyed.description_text, "Close [ESC]");
}

TEST_F(ElementButtonTest, the_description_rule_keeps_255_characters)
{
    // 255 characters and the terminator fill the array exactly. The key text that the hotkey would
    // add finds no room, so the last character kept is still an 'n'.
    char long_name[256];
    for (int i = 0; i < 255; ++i) long_name[i] = 'n';
    long_name[255] = 0;
    uie_button b('a', " ", 0, 0, nullptr, long_name, nullptr, 70, 20);
    EXPECT_EQ(text_length(b.description_text), 255);
    EXPECT_EQ(b.description_text[254], 'n');
}

TEST_F(ElementButtonTest, the_rectangle_constructor_gives_a_plain_enabled_switch_whose_style_is_its_alignment)
{
    uint8_t target = 0;
    uie_switch s(1, 2, 60, 20, "Set", 5, &target, 7, 3, count_call);
    EXPECT_EQ((std::array<int, 4>{s.x, s.y, s.w, s.h}), (std::array<int, 4>{1, 2, 60, 20}));
    EXPECT_STREQ(s.name_text, "Set");
    EXPECT_STREQ(s.description_text, "");
    EXPECT_EQ(s.hotkey_code, 0);
    EXPECT_EQ(s.icon, nullptr);
    EXPECT_EQ(s.enabled, 1);
    EXPECT_EQ(s.mode, 7);
    EXPECT_EQ(s.alignment, 3);
    s.draw();
    const cRecorded_text* label = text("Set");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x, 7);  // int(1 + 6.8): left-aligned
    EXPECT_EQ(label->alignment, 3);
    // The label's y is the middle of the height: 2 + 20 / 2.
    EXPECT_EQ(label->y, 12);
    uie_switch centred(1, 2, 60, 20, "Set", 5, &target, 7, 4, count_call);
    // Forgets the first switch's label; text("Set") could otherwise find that one.
    painter.clear();
    centred.draw();
    ASSERT_NE(text("Set"), nullptr);
    EXPECT_EQ(text("Set")->x, 31);  // the middle of 1 .. 61
}

TEST_F(ElementButtonTest, switch_modes_change_the_byte_and_queue_the_function_every_time)
{
    // Each row activates a switch twice; first and second are the byte after each call. The
    // switch's own value is 5, which the select modes store, while toggle ignores it and works
    // with 0 and 1.
    struct {
        int mode;
        uint8_t start, first, second;
    } const rows[] = {
        {8, 0, 5, 0},  // select or clear: twice returns to 0
        {7, 0, 5, 5},  // select stays
        {6, 0, 1, 0},  // toggle
        {6, 3, 0, 1},  // anything but 0 toggles to 0
        {9, 2, 2, 2},  // not a mode
    };
    for (const auto& row : rows) {
        uint8_t target = row.start;
        uie_switch s(0, 0, 60, 20, "", 5, &target, row.mode, 4, count_call);
        s.activate();
        EXPECT_EQ(target, row.first) << row.mode;
        s.activate();
        EXPECT_EQ(target, row.second) << row.mode;
        // Two activations leave one entry, because a function already waiting is not queued again.
        // The row with mode 9 leaves the byte alone and still queues.
        ASSERT_EQ(main_ui.deferred_actions.size(), 1u) << row.mode;
        // An entry left from this row would satisfy the next row's size check by itself.
        main_ui.deferred_actions.clear();
    }
}

TEST_F(ElementButtonTest, a_switch_without_target_only_queues_and_a_disabled_one_does_nothing)
{
    uie_switch loose(0, 0, 60, 20, "", 1, nullptr, 6, 4, count_call);
    // Mode 6 would toggle the byte; with a null target the write is skipped and the function is
    // queued all the same.
    loose.activate();
    EXPECT_EQ(main_ui.deferred_actions.size(), 1u);
    main_ui.deferred_actions.clear();
    uint8_t target = 0;
    uie_switch off(0, 0, 60, 20, "", 1, &target, 6, 4, count_call);
    off.enabled = 0;
    EXPECT_FALSE(click(off, 30, 10));
    // A hotkey reaches activate() without passing handle_mouse(), so the disabled state has to
    // hold on both paths.
    off.activate();
    EXPECT_EQ(target, 0);
    EXPECT_TRUE(main_ui.deferred_actions.empty());
    pointer.move_to(1000, 1000);
    off.draw();
    EXPECT_TRUE(drew_colour({40, 50, 60, 120}));  // the disabled veil
}

TEST_F(ElementButtonTest, a_click_on_a_switch_activates_it)
{
    uint8_t target = 0;
    uie_switch s(0, 0, 60, 20, "", 2, &target, 7, 4, nullptr);
    EXPECT_TRUE(click(s, 30, 10));
    EXPECT_EQ(target, 2);
    EXPECT_TRUE(s.is_on());
}

TEST_F(ElementButtonTest, tabs_select_and_queue_the_redraw_and_take_their_size_from_the_label)
{
    uint8_t page = 0;
    uie_tab across(0, 0, "Tools", 2, &page, 0);
    EXPECT_EQ(across.w, 40);  // five characters of 8 pixels
    EXPECT_EQ(across.h, 16);
    // Orientation 1 runs the label upwards, so width and height change places: 40 x 16 becomes 16
    // x 40.
    uie_tab upwards(0, 0, "Tools", 2, &page, 1);
    EXPECT_EQ(upwards.w, 16);
    EXPECT_EQ(upwards.h, 40);
    EXPECT_EQ(across.mode, 7);
    // No function was passed; this constructor binds mark_ui_dirty by itself.
    EXPECT_EQ(across.function, &mark_ui_dirty);
    across.activate();
    across.activate();
    EXPECT_EQ(page, 2);  // select: stays selected
    ASSERT_EQ(main_ui.deferred_actions.size(), 1u);
    EXPECT_EQ(main_ui.deferred_actions[0], &mark_ui_dirty);
    // The caller owns the clone and deletes it. The clone shares the target pointer, so the byte
    // must outlive both tabs.
    ui_element* copy = upwards.clone();
    EXPECT_EQ(static_cast<uie_tab*>(copy)->orientation, 1);
    EXPECT_EQ(static_cast<uie_tab*>(copy)->target, &page);
    delete copy;
}

TEST_F(ElementButtonTest, the_selected_tab_fills_with_the_base_colour_hovered_or_not)
{
    uint8_t page = 1;
    uie_tab tab(0, 0, 60, 20, "Page", 1, &page, 0);
    // The hovered pass has to come last: the checks after the loop need the pointer still over the
    // tab.
    for (bool over : {false, true}) {
        pointer.move_to(over ? 30 : 1000, 10);
        painter.clear();
        tab.draw();
        EXPECT_TRUE(drew_colour({40, 50, 60, 255})) << over;
        EXPECT_FALSE(drew_colour({90, 100, 110, 255})) << over;
    }
    EXPECT_EQ(g_hint_panel.hovered_tab, &tab);  // the hovered draw reported it
    page = 0;
    painter.clear();
    tab.draw();  // hovered, not selected: the hover colour
    EXPECT_TRUE(drew_colour({90, 100, 110, 255}));
    const cRecorded_text* label = text("Page");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->x, 10);  // int(0 + 10.2)
    EXPECT_EQ(label->y, 10);
}

TEST_F(ElementButtonTest, a_disabled_tab_draws_its_label_at_a_third_of_the_text_alpha)
{
    // The byte equals the tab's value, so the tab would be drawn as selected if it were enabled.
    uint8_t page = 1;
    uie_tab tab(0, 0, 60, 20, "Page", 1, &page, 0);
    tab.enabled = 0;
    tab.draw();
    ASSERT_NE(text("Page"), nullptr);
    // 255 / 3 = 85; the other channels keep their values.
    EXPECT_EQ(text("Page")->colour, (cColor_rgba{200, 200, 200, 85}));
    EXPECT_FALSE(drew_colour({40, 50, 60, 255}));  // not drawn as selected
}

TEST_F(ElementButtonTest, buttons_and_switches_draw_the_hotkey_edit_overlay_only_in_that_mode)
{
    uint8_t target = 0;
    uie_button b(0, "", 0, 0, nullptr, "Go", count_call, 60, 20);
    uie_switch s(0, 0, 60, 20, "On", 1, &target, 6, 4, nullptr);
    b.draw();
    s.draw();
    EXPECT_TRUE(overlay_host.overlaid.empty());
    // The host is asked during each draw, so elements that already exist follow the mode from
    // their next draw on.
    overlay_host.editing_hotkeys = true;
    b.draw();
    s.draw();
    ASSERT_EQ(overlay_host.overlaid.size(), 2u);
    EXPECT_EQ(overlay_host.overlaid[0], &b);
    EXPECT_EQ(overlay_host.overlaid[1], &s);
}

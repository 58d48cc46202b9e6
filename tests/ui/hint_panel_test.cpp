// The hint panel without GL: the hover reports, the fade and the hold time
// of the tick, and the sample meshes of the help previews for small
// catalogues (the whole catalogue is built by the GL tests).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "modifiers/catalogue.h"
#include "modifiers/help_previews.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/test_kinds.h"
#include "support/log_capture.h"
#include "support/thread_count_guard.h"
#include "support/ui_recorders.h"
#include "ui/element/ui_element.h"
#include "ui/messages/hint_panel.h"

namespace {

// Hover reports only compare addresses: any distinct objects serve as the
// reported element, group and tab.
const auto* element_at(const void* p) { return static_cast<const ui_element_with_name_n_description*>(p); }
const auto* tab_at(const void* p) { return static_cast<const uie_tab*>(p); }

// Puts g_hint_panel's hover state back as the test found it.
class cHint_panel_guard {
public:
    cHint_panel_guard()
        : tab_(g_hint_panel.hovered_tab), group_(g_hint_panel.hovered_group), element_(g_hint_panel.hovered_element),
          identity_(g_hint_panel.hover_identity), fade_(g_hint_panel.fade), hold_(g_hint_panel.hold_time)
    {
    }
    ~cHint_panel_guard()
    {
        g_hint_panel.hovered_tab = tab_;
        g_hint_panel.hovered_group = group_;
        g_hint_panel.hovered_element = element_;
        g_hint_panel.hover_identity = identity_;
        g_hint_panel.fade = fade_;
        g_hint_panel.hold_time = hold_;
    }
    cHint_panel_guard(const cHint_panel_guard&) = delete;
    cHint_panel_guard& operator=(const cHint_panel_guard&) = delete;

private:
    const uie_tab* tab_;
    const ui_element_with_name_n_description* group_;
    const ui_element_with_name_n_description* element_;
    cHover_identity identity_;
    float fade_;
    float hold_;
};

// A catalogue of clones of the given kinds, in that order.
std::unique_ptr<Modificator_List> small_catalogue(std::initializer_list<int32_t> ids)
{
    auto list = std::make_unique<Modificator_List>();
    for (int32_t id : ids) {
        cModificator* m = g_modifier_catalogue().clone_by_id(id);
        EXPECT_NE(m, nullptr) << id;
        list->add(m, false);
    }
    return list;
}

} // namespace

// ---- hover reports --------------------------------------------------------------

TEST(hint_panel, element_and_group_reports_start_the_fade_a_tab_or_a_null_does_not)
{
    cHint_panel panel;
    const char a = 0, b = 0, t = 0;
    EXPECT_EQ(panel.fade, 0.0f);
    EXPECT_EQ(panel.hovered_element, nullptr);
    EXPECT_EQ(panel.hovered_group, nullptr);
    EXPECT_EQ(panel.hovered_tab, nullptr);
    EXPECT_EQ(panel.hold_time, 0.0f);

    panel.hover_tab(tab_at(&t));
    EXPECT_EQ(panel.hovered_tab, tab_at(&t));
    EXPECT_EQ(panel.fade, 0.0f);

    panel.hover_element(nullptr);
    panel.hover_group(nullptr);
    EXPECT_EQ(panel.hovered_element, nullptr);
    EXPECT_EQ(panel.hovered_group, nullptr);
    EXPECT_EQ(panel.fade, 0.0f);

    panel.hover_element(element_at(&a));
    EXPECT_EQ(panel.hovered_element, element_at(&a));
    EXPECT_FLOAT_EQ(panel.fade, 0.1f);

    panel.fade = 0.0f;
    panel.hover_group(element_at(&b));
    EXPECT_EQ(panel.hovered_group, element_at(&b));
    EXPECT_FLOAT_EQ(panel.fade, 0.1f);

    // A null report keeps the references; a null tab keeps the tab.
    panel.hover_element(nullptr);
    panel.hover_group(nullptr);
    panel.hover_tab(nullptr);
    EXPECT_EQ(panel.hovered_element, element_at(&a));
    EXPECT_EQ(panel.hovered_group, element_at(&b));
    EXPECT_EQ(panel.hovered_tab, tab_at(&t));
}

// ---- tick -----------------------------------------------------------------------------

TEST(hint_panel, fade_runs_out_after_a_tenth_of_a_second_of_ticks_and_stays_at_zero)
{
    cScripted_pointer pointer;
    cHint_panel panel;
    const char a = 0;
    panel.hover_element(element_at(&a));
    const float expected[] = {0.08f, 0.06f, 0.04f, 0.02f, 0.0f, 0.0f};
    for (float f : expected) {
        panel.tick(0.02f);
        EXPECT_NEAR(panel.fade, f, 1e-6f);
    }
    EXPECT_EQ(panel.fade, 0.0f);
    panel.tick(1.0f);
    EXPECT_EQ(panel.fade, 0.0f);
}

TEST(hint_panel, hold_time_restarts_on_a_new_triple_and_while_a_button_is_held)
{
    cScripted_pointer pointer;
    cHint_panel panel;
    const char a = 0, b = 0, g = 0, t = 0;

    // The first tick restarts, even with nothing ever reported.
    panel.hold_time = 5.0f;
    panel.tick(0.5f);
    EXPECT_EQ(panel.hold_time, 0.0f);
    panel.tick(0.5f);
    EXPECT_EQ(panel.hold_time, 0.5f);

    panel.hover_element(element_at(&a));
    panel.tick(0.25f);
    EXPECT_EQ(panel.hold_time, 0.0f);
    panel.tick(0.25f);
    panel.tick(0.5f);
    EXPECT_EQ(panel.hold_time, 0.75f);

    // The same element again: it keeps running. Empty space reports
    // nothing, so it keeps running too.
    panel.hover_element(element_at(&a));
    panel.tick(0.25f);
    EXPECT_EQ(panel.hold_time, 1.0f);

    // Another element, a group, a tab: each restarts it.
    panel.tick(0.5f);
    panel.hover_element(element_at(&b));
    panel.tick(0.5f);
    EXPECT_EQ(panel.hold_time, 0.0f);
    panel.tick(0.5f);
    panel.hover_group(element_at(&g));
    panel.tick(0.5f);
    EXPECT_EQ(panel.hold_time, 0.0f);
    panel.tick(0.5f);
    panel.hover_tab(tab_at(&t));
    panel.tick(0.5f);
    EXPECT_EQ(panel.hold_time, 0.0f);

    // Any of the three buttons held keeps it at 0; after the release it
    // starts again from 0.
    for (int button : {pointer_left, pointer_middle, pointer_right}) {
        panel.tick(0.5f);
        ASSERT_EQ(panel.hold_time, 0.5f) << button;
        pointer.press(10, 10, button);
        panel.tick(0.5f);
        EXPECT_EQ(panel.hold_time, 0.0f) << button;
        panel.tick(0.5f);
        EXPECT_EQ(panel.hold_time, 0.0f) << button;
        pointer.release(button);
        pointer.buttons[pointer_left_latch] = 0;
        pointer.buttons[pointer_right_latch] = 0;
        panel.tick(0.25f);
        EXPECT_EQ(panel.hold_time, 0.25f) << button;
        panel.hold_time = 0.0f;
    }
}

TEST(hint_panel, hold_time_runs_at_an_eighth_while_the_fifth_button_byte_is_set)
{
    cScripted_pointer pointer;
    cHint_panel panel;
    panel.tick(0.0f);
    pointer.buttons[4] = 1;
    panel.tick(1.0f);
    EXPECT_EQ(panel.hold_time, 0.125f);
    pointer.buttons[4] = 0;
    panel.tick(1.0f);
    EXPECT_EQ(panel.hold_time, 1.125f);
}

// ---- elements and the status line ----------------------------------------------------

TEST(hint_panel, elements_report_themselves_and_may_die_while_still_referenced)
{
    cScripted_pointer pointer;
    const cHint_panel_guard guard;
    auto element = std::make_unique<ui_element_with_name_n_description>(0, 0, 10, 10, "Name", "Text");
    auto group = std::make_unique<ui_element_with_name_n_description>(0, 0, 40, 40, "Group", "");
    element->report_hover();
    group->report_group_hover();
    EXPECT_EQ(g_hint_panel.hovered_element, element.get());
    EXPECT_EQ(g_hint_panel.hovered_group, group.get());
    EXPECT_FLOAT_EQ(g_hint_panel.fade, 0.1f);
    g_hint_panel.tick(0.02f);
    g_hint_panel.tick(0.02f);
    EXPECT_EQ(g_hint_panel.hold_time, 0.02f);

    // Destroyed: the references stay and are only compared.
    const void* gone = element.get();
    element.reset();
    group.reset();
    g_hint_panel.tick(0.02f);
    EXPECT_EQ(g_hint_panel.hold_time, 0.04f);
    EXPECT_EQ(static_cast<const void*>(g_hint_panel.hovered_element), gone);
    auto next = std::make_unique<ui_element_with_name_n_description>(0, 0, 10, 10, "Next", "");
    next->report_hover();
    g_hint_panel.tick(0.02f);
    EXPECT_EQ(g_hint_panel.hold_time, 0.0f);
}

TEST(hint_panel, status_line_joins_the_key_label_and_the_description)
{
    cFake_ui_host host;
    const struct {
        const char* key;
        const char* description;
        const char* shown;
    } cases[] = {
        {"Ctrl+D", "Duplicate the object", "[Ctrl+D] Duplicate the object"},
        {"", "Only a description", "Only a description"},
        {nullptr, "No key at all", "No key at all"},
        {"F5", "", "No key at all"},       // empty: the line keeps its text
        {"F5", nullptr, "No key at all"},
        {"F5", "F5", "No key at all"},     // equal to the key label
    };
    for (const auto& c : cases) {
        set_status_with_key(c.key, c.description);
        EXPECT_STREQ(host.status_line(), c.shown) << (c.description ? c.description : "null");
    }

    // A long description is cut to 255 characters.
    const std::string long_text(300, 'x');
    set_status_with_key("K", long_text.c_str());
    const std::string shown = host.status_line();
    ASSERT_EQ(shown.size(), 255u);
    EXPECT_EQ(shown, "[K] " + std::string(251, 'x'));
}

// ---- sample meshes -------------------------------------------------------------------

TEST(hint_panel, empty_catalogue_computes_nothing_and_renders_nothing)
{
    cLog_capture log;
    cHint_panel panel;
    Modificator_List empty;
    panel.compute_help_meshes(empty);
    EXPECT_EQ(panel.help_meshes_ready, 1);
    EXPECT_TRUE(panel.help_meshes.empty());
    EXPECT_EQ(panel.help_progress.load(), 0.0f);
    // No meshes: rendering returns before it logs or touches GL.
    panel.render_help_previews(empty);
    EXPECT_TRUE(panel.help_previews.empty());
    EXPECT_EQ(panel.help_render_failed, 0);
    EXPECT_EQ(log.content(), cLog_capture::header() +
                                 "#Modificator help - meshes calculation: begin\n"
                                 "#Modificator help - meshes calculation: end\n");
}

TEST(hint_panel, rendering_waits_for_the_computed_meshes)
{
    cLog_capture log;
    cHint_panel panel;
    std::unique_ptr<Modificator_List> catalogue = small_catalogue({1004});
    panel.help_meshes.resize(1);
    panel.render_help_previews(*catalogue);  // help_meshes_ready still 0
    EXPECT_TRUE(panel.help_previews.empty());
    EXPECT_EQ(panel.help_meshes.size(), 1u);
    EXPECT_EQ(log.content(), cLog_capture::header());
}

TEST(hint_panel, sample_meshes_run_from_strength_zero_to_fourteen_fifteenths_at_any_thread_count)
{
    // Noise draws random numbers per vertex, Scatter is one of the kinds
    // shown bare, 2007 is of the "Mesh" category.
    std::unique_ptr<Modificator_List> catalogue = small_catalogue({7103, 2201, 2007});
    ASSERT_EQ(catalogue->count(), 3);

    cHint_panel one;
    {
        cThread_count_guard threads(1);
        one.compute_help_meshes(*catalogue);
    }
    cHint_panel three;
    {
        cThread_count_guard threads(3);
        three.compute_help_meshes(*catalogue);
    }
    ASSERT_EQ(one.help_meshes.size(), 3u);
    ASSERT_EQ(three.help_meshes.size(), 3u);
    EXPECT_EQ(one.help_meshes_ready, 1);
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(one.help_meshes[i].size(), 15u);
        ASSERT_EQ(three.help_meshes[i].size(), 15u);
        for (size_t c = 0; c < 15; ++c)
            EXPECT_EQ(test_kinds::mesh_bits(one.help_meshes[i][c]), test_kinds::mesh_bits(three.help_meshes[i][c]))
                << i << " frame " << c;
    }
    // One thread: the last write is the last index's last frame,
    // 2 / 3 + (14 / 15) / 100.
    EXPECT_FLOAT_EQ(one.help_progress.load(), 2.0f / 3.0f + 14.0f / 1500.0f);

    // Frame 0 is the start preset (t = 0), frame 14 t = 14/15; none is the end.
    cModificator* noise = (*catalogue)[0];
    cMesh start, last, end;
    noise->make_help_frame(start, 0.0f, help_frame_seed(*noise));
    noise->make_help_frame(last, 14.0f / 15.0f, help_frame_seed(*noise));
    noise->make_help_frame(end, 1.0f, help_frame_seed(*noise));
    EXPECT_EQ(test_kinds::mesh_bits(one.help_meshes[0][0]), test_kinds::mesh_bits(start));
    EXPECT_EQ(test_kinds::mesh_bits(one.help_meshes[0][14]), test_kinds::mesh_bits(last));
    for (size_t c = 0; c < 15; ++c)
        EXPECT_NE(test_kinds::mesh_bits(one.help_meshes[0][c]), test_kinds::mesh_bits(end)) << c;
    // The meshes hold no GL buffers.
    for (const cHelp_mesh_list& l : one.help_meshes)
        for (const cMesh& m : l) EXPECT_EQ(m.vbo_vertices, 0u);
}

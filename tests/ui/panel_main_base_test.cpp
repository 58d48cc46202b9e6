// The main UI base: the unique action queue and its run, dirty marks, the
// modal panel, the covering tests, the popup sharing a drop-down's
// sections, and the live object that panels register with.
#include <gtest/gtest.h>

#include <vector>

#include "support/panel_behaviour.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"

namespace {

using panel_main_base = cPanel_behaviour_test;

std::vector<int> g_calls;
void call_a() { g_calls.push_back(1); }
void call_b() { g_calls.push_back(2); }
void call_c_queues_b()
{
    g_calls.push_back(3);
    ui_main().queue_action(call_b);
}

TEST_F(panel_main_base, a_function_queued_twice_runs_once)
{
    g_calls.clear();
    main().queue_action(call_a);
    main().queue_action(call_b);
    main().queue_action(call_a);
    main().queue_action(nullptr);
    ASSERT_EQ(main().deferred_actions.size(), 2u);
    cTri_UI_Panel p("", "", 0, 1, 0, 1);
    p.dirty = 0;
    ui_run_deferred_actions();
    EXPECT_EQ(g_calls, (std::vector<int>{1, 2}));
    EXPECT_TRUE(main().deferred_actions.empty());
    EXPECT_EQ(p.dirty, 1);
}

TEST_F(panel_main_base, functions_queued_while_the_queue_runs_run_in_the_same_pass)
{
    g_calls.clear();
    main().queue_action(call_c_queues_b);
    main().queue_action(call_a);
    ui_run_deferred_actions();
    EXPECT_EQ(g_calls, (std::vector<int>{3, 1, 2}));
    EXPECT_TRUE(main().deferred_actions.empty());
}

TEST_F(panel_main_base, an_empty_queue_marks_nothing)
{
    cTri_UI_Panel p("", "", 0, 1, 0, 1);
    p.dirty = 0;
    ui_run_deferred_actions();
    EXPECT_EQ(p.dirty, 0);
    main().mark_all_dirty(true);
    EXPECT_EQ(p.dirty, 0);
    main().mark_all_dirty(false);
    EXPECT_EQ(p.dirty, 1);
}

TEST_F(panel_main_base, only_the_modal_panel_accepts_input_while_it_is_shown)
{
    cTri_UI_Panel a("", "", 0, 10, 0, 10);
    cTri_UI_Panel welcome("", "", 0, 32767, 0, 32767);
    EXPECT_EQ(main().modal_panel(), nullptr);
    EXPECT_TRUE(main().panel_accepts_input(&a));
    EXPECT_FALSE(main().panel_accepts_input(nullptr));
    welcome.backdrop = 1;
    EXPECT_EQ(main().modal_panel(), &welcome);
    EXPECT_FALSE(main().panel_accepts_input(&a));
    EXPECT_TRUE(main().panel_accepts_input(&welcome));
    // A hidden modal panel is not modal.
    welcome.conditions.enabled = 0;
    EXPECT_TRUE(main().panel_accepts_input(&a));
}

TEST_F(panel_main_base, later_shown_panels_cover_earlier_ones)
{
    cTri_UI_Panel low("", "", 0, 10, 0, 10);    // 0..200 x 0..200
    cTri_UI_Panel high("", "", 9, 20, 0, 10);   // 180..400
    cTri_UI_Panel apart("", "", 30, 40, 0, 10); // 600..800
    EXPECT_TRUE(main().panel_is_covered(&low));
    EXPECT_FALSE(main().panel_is_covered(&high));
    EXPECT_TRUE(main().panel_overlaps_lower(&high));
    EXPECT_FALSE(main().panel_overlaps_lower(&apart));
    EXPECT_FALSE(main().panel_overlaps_lower(&low));

    // An element at the right border of low lies under high's shrunk
    // rectangle (181..399); one left of it does not.
    main().current_panel = &low;
    EXPECT_TRUE(main().element_is_covered(ui_element(170, 10, 11, 10)));
    EXPECT_FALSE(main().element_is_covered(ui_element(100, 10, 80, 10)));
    high.conditions.enabled = 0;
    EXPECT_FALSE(main().element_is_covered(ui_element(170, 10, 11, 10)));
    main().current_panel = nullptr;
    EXPECT_FALSE(main().element_is_covered(ui_element(170, 10, 11, 10)));
}

TEST_F(panel_main_base, the_pointer_on_an_enabled_edge_handle_of_the_current_panel)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    p.left_handle = ui_element(0, 0, 14, 200);
    ui_pointer().move_to(5, 50);
    main().current_panel = &p;
    EXPECT_FALSE(main().mouse_on_panel_edge());
    p.left_handle_on = 1;
    EXPECT_TRUE(main().mouse_on_panel_edge());
    ui_pointer().move_to(14, 50);
    EXPECT_FALSE(main().mouse_on_panel_edge());
    main().current_panel = nullptr;
}

TEST_F(panel_main_base, the_popup_shows_the_drop_down_sections_without_owning_them)
{
    cTri_UI_Panel drop("", "", 0, 10, 0, 10, panel_grow_downward, panel_vertical, 0, 1, false);
    drop.add_row(ui_row_down, 1.0f, 1, -1);
    drop.add_element(new ui_element(0, 0, 5, 5));
    ui_element menu(0, 0, 10, 10);
    EXPECT_FALSE(main().popup_is_open());
    EXPECT_EQ(main().open_popup(&drop, &menu), &menu);
    EXPECT_TRUE(main().popup_is_open());
    EXPECT_EQ(main().popup_source_panel, &drop);
    EXPECT_EQ(main().popup_source_menu, &menu);
    ASSERT_EQ(main().popup_panel.sections.size(), 1u);
    EXPECT_EQ(main().popup_panel.sections[0], drop.sections[0]);
    EXPECT_EQ(main().popup_panel.dirty, 1);
    main().close_popup();
    EXPECT_FALSE(main().popup_is_open());
    EXPECT_EQ(main().popup_source_panel, nullptr);
    EXPECT_EQ(main().popup_source_menu, nullptr);
    EXPECT_TRUE(main().popup_panel.sections.empty());
    ASSERT_EQ(drop.sections.size(), 1u);
    EXPECT_EQ(drop.sections[0]->rows[0]->elements.size(), 1u);
}

TEST_F(panel_main_base, rebuilding_or_destroying_the_shown_drop_down_closes_the_popup)
{
    ui_element menu(0, 0, 10, 10);
    {
        cTri_UI_Panel drop("", "", 0, 10, 0, 10, panel_grow_downward, panel_vertical, 0, 1, false);
        drop.add_text_line("entry");
        main().open_popup(&drop, &menu);
        drop.clear();
        EXPECT_FALSE(main().popup_is_open());
        EXPECT_TRUE(main().popup_panel.sections.empty());
        drop.add_text_line("again");
        main().open_popup(&drop, &menu);
        ASSERT_TRUE(main().popup_is_open());
    }
    EXPECT_FALSE(main().popup_is_open());
    EXPECT_TRUE(main().popup_panel.sections.empty());
}

TEST_F(panel_main_base, glows_go_to_the_current_panel_while_glow_is_on)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    cUI_glow g;
    g.x = 5;
    main().add_glow_rect(g);  // no current panel
    main().current_panel = &p;
    main().add_glow_rect(g);  // glow off
    EXPECT_TRUE(p.glows.empty());
    main().metrics.glow = 1;
    main().add_glow_rect(g);
    ASSERT_EQ(p.glows.size(), 1u);
    EXPECT_EQ(p.glows[0].x, 5);
    main().current_panel = nullptr;
}

TEST_F(panel_main_base, the_newest_main_object_is_live_until_it_goes)
{
    cUI_main_base* outer = &ui_main();
    EXPECT_EQ(outer, &main());
    EXPECT_EQ(&ui_metrics(), &main().metrics);
    {
        cUI_main_base inner;
        EXPECT_EQ(&ui_main(), &inner);
        EXPECT_EQ(&ui_metrics(), &inner.metrics);
        cTri_UI_Panel p("", "", 0, 1, 0, 1);
        // The popup panel first, then p.
        ASSERT_EQ(inner.panel_list.size(), 2u);
        EXPECT_EQ(inner.panel_list[0], &inner.popup_panel);
        EXPECT_EQ(inner.panel_list[1], &p);
    }
    EXPECT_EQ(&ui_main(), outer);
    EXPECT_EQ(&ui_metrics(), &main().metrics);
}

TEST_F(panel_main_base, destroying_panels_clears_the_references_to_them)
{
    auto* p = new cTri_UI_Panel("", "", 0, 1, 0, 1);
    g_scrolled_panel = p;
    main().current_panel = p;
    delete p;
    EXPECT_EQ(g_scrolled_panel, nullptr);
    EXPECT_EQ(main().current_panel, nullptr);
}

}  // namespace

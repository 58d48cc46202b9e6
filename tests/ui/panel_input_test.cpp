// Panel input: headers before bodies and the growing edge a header click
// moves, the popup closing on a click nothing took, the hover actions, the
// element under a point, the hotkey search and the ticks.
#include <gtest/gtest.h>

#include "support/panel_behaviour.h"
#include "ui/messages/hint_panel.h"
#include "support/ui_recorders.h"
#include "ui/panel/menus.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/switch.h"

namespace {

class panel_input : public cPanel_click_test {};

// One section with a header over rows of 3 units, 10 units wide at the left edge.
cTri_UI_Few_Elm_groups& add_header_section(cTri_UI_Panel& p)
{
    p.add_section(1, "Tools", 1, nullptr);
    p.add_row(ui_row_down, 3.0f, 1, -1);
    p.layout();
    return *p.sections.back();
}

TEST_F(panel_input, header_click_moves_the_growing_bottom_edge_and_back)
{
    cTri_UI_Panel p("", "", 0, 10, 16, 20, panel_grow_downward);
    cTri_UI_Few_Elm_groups& s = add_header_section(p);
    // U = 20: the panel spans y 320..400, its header 320..340.
    ASSERT_EQ(s.header_rect().y, 320);
    ASSERT_EQ(s.header_rect().h, 20);

    EXPECT_TRUE(click(p, 100, 330));
    EXPECT_EQ(s.conditions.enabled, 0);
    EXPECT_EQ(p.bottom, 17);
    EXPECT_EQ(p.top, 16);
    EXPECT_EQ(main().last_input_element, static_cast<ui_element*>(s.header));

    EXPECT_TRUE(click(p, 100, 330));
    EXPECT_EQ(s.conditions.enabled, 1);
    EXPECT_EQ(p.bottom, 20);
}

TEST_F(panel_input, header_click_moves_the_top_edge_of_an_upward_panel)
{
    cTri_UI_Panel p("", "", 0, 10, 16, 20, panel_grow_upward);
    cTri_UI_Few_Elm_groups& s = add_header_section(p);
    EXPECT_TRUE(click(p, 100, 330));
    EXPECT_EQ(s.conditions.enabled, 0);
    EXPECT_EQ(p.top, 19);
    EXPECT_EQ(p.bottom, 20);
}

TEST_F(panel_input, header_click_keeps_a_window_edge)
{
    cTri_UI_Panel p("", "", 0, 10, 16, 32767, panel_grow_downward);
    cTri_UI_Few_Elm_groups& s = add_header_section(p);
    ASSERT_EQ(s.header_rect().y, 320);
    EXPECT_TRUE(click(p, 100, 330));
    EXPECT_EQ(s.conditions.enabled, 0);
    EXPECT_EQ(p.bottom, 32767);
    EXPECT_EQ(p.top, 16);
}

TEST_F(panel_input, headers_of_a_popup_closing_panel_do_not_collapse_but_rows_take_clicks)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 4, panel_grow_downward, panel_vertical, 0, 0, true, 1);
    p.on_use = make_function_action(cAction_counts::count_use);
    p.add_section(1, "Tools", 1, nullptr);
    p.add_row(ui_row_down, 3.0f, 1, -1);
    auto* taker = new cClick_taker();
    p.add_element(taker);
    p.layout();
    cTri_UI_Few_Elm_groups& s = *p.sections.back();
    // Header 0..20, the row below it.
    ASSERT_EQ(s.header_rect().y, 0);
    ASSERT_GT(taker->y, 20);

    EXPECT_FALSE(click(p, 100, 10));
    EXPECT_EQ(s.conditions.enabled, 1);
    EXPECT_EQ(p.bottom, 4);

    EXPECT_TRUE(click(p, taker->x + taker->w / 2, taker->y + taker->h / 2));
    EXPECT_EQ(taker->clicks, 1);
    EXPECT_EQ(main().last_input_element, static_cast<ui_element*>(taker));
    EXPECT_EQ(main().last_input_type, 0);
    // The panel's use action waits in the queue.
    ASSERT_EQ(main().deferred_actions.size(), 1u);
    EXPECT_EQ(main().deferred_actions[0], &cAction_counts::count_use);
}

TEST_F(panel_input, collapsed_sections_offer_nothing_to_their_rows)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 4);
    p.add_row(ui_row_down, 1.0f, 1, -1);
    auto* taker = new cClick_taker();
    p.add_element(taker);
    p.layout();
    p.sections[0]->conditions.enabled = 0;
    EXPECT_FALSE(click(p, taker->x + taker->w / 2, taker->y + taker->h / 2));
    EXPECT_EQ(taker->clicks, 0);
}

TEST_F(panel_input, a_click_on_empty_space_closes_the_popup_except_in_it_and_on_its_menu)
{
    cTri_UI_Panel source("", "", 20, 30, 0, 10, panel_grow_none, panel_vertical, 0, 0, false);
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    cUI_main_base& m = main();

    m.open_popup(&source, nullptr);
    ASSERT_TRUE(m.popup_is_open());
    EXPECT_FALSE(click(p, 50, 50));
    EXPECT_FALSE(m.popup_is_open());

    // In the popup itself (a copy of the source at 400..600).
    m.open_popup(&source, nullptr);
    EXPECT_FALSE(click(m.popup_panel, 450, 50));
    EXPECT_TRUE(m.popup_is_open());

    // On the menu that opened it.
    ui_element menu(40, 40, 30, 30);
    m.open_popup(&source, &menu);
    EXPECT_FALSE(click(p, 50, 50));
    EXPECT_TRUE(m.popup_is_open());
    EXPECT_FALSE(click(p, 150, 150));
    EXPECT_FALSE(m.popup_is_open());
}

TEST_F(panel_input, a_panel_that_is_hidden_or_not_under_the_pointer_takes_nothing)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 4);
    auto* taker = new cClick_taker();
    p.add_element(taker);
    p.layout();
    EXPECT_FALSE(click(p, 250, 10));
    p.conditions.enabled = 0;
    EXPECT_FALSE(click(p, 100, 40));
    EXPECT_EQ(taker->clicks, 0);
    p.conditions.enabled = 1;
    EXPECT_TRUE(click(p, 100, 40));
    EXPECT_EQ(taker->clicks, 1);
}

TEST_F(panel_input, an_active_edge_handle_keeps_the_click_from_the_panel)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 4);
    auto* taker = new cClick_taker();
    p.add_element(taker);
    p.layout();
    p.left_handle_on = 1;
    p.left_handle = ui_element(0, 0, 14, 80);
    EXPECT_FALSE(click(p, 5, 40));
    main().lock_panel_resize = 1;
    EXPECT_TRUE(click(p, 5, 40));
}

TEST_F(panel_input, hover_actions_run_every_frame_a_button_is_held_unless_covered)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    p.on_use = make_function_action(cAction_counts::count_use);
    p.on_hold = make_function_action(cAction_counts::count_hold);
    main().current_panel = &p;
    const ui_element rect = p.pixel_rect();

    pointer.move_to(50, 50);
    pointer.press(50, 50, pointer_middle);
    for (int frame = 0; frame < 3; ++frame) ui_hover_actions(rect, p.on_use, p.on_hold);
    EXPECT_EQ(cAction_counts::use, 3);
    EXPECT_EQ(cAction_counts::hold, 0);
    pointer.release(pointer_middle);

    pointer.press(50, 50, pointer_left);
    ui_hover_actions(rect, p.on_use, p.on_hold);
    ui_hover_actions(rect, p.on_use, p.on_hold);
    EXPECT_EQ(cAction_counts::hold, 2);
    EXPECT_EQ(cAction_counts::use, 3);

    // A later panel over the point blocks both.
    cTri_UI_Panel cover("", "", 2, 4, 2, 4);
    ui_hover_actions(rect, p.on_use, p.on_hold);
    EXPECT_EQ(cAction_counts::hold, 2);
    pointer.release(pointer_left);
    pointer.press(50, 50, pointer_middle);
    ui_hover_actions(rect, p.on_use, p.on_hold);
    EXPECT_EQ(cAction_counts::use, 3);
    pointer.release(pointer_middle);
}

TEST_F(panel_input, hover_actions_wait_for_a_dragged_element_to_lie_inside)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    p.on_hold = make_function_action(cAction_counts::count_hold);
    const ui_element rect = p.pixel_rect();
    ui_element dragged(190, 10, 20, 20);  // reaches past the right edge at 200
    g_dragged_element = &dragged;
    pointer.move_to(50, 50);
    pointer.press(50, 50);
    ui_hover_actions(rect, p.on_use, p.on_hold);
    EXPECT_EQ(cAction_counts::hold, 0);
    dragged.x = 180;
    ui_hover_actions(rect, p.on_use, p.on_hold);
    EXPECT_EQ(cAction_counts::hold, 1);
    g_dragged_element = nullptr;
}

TEST_F(panel_input, hotkeys_match_the_plain_code_without_ctrl_and_the_ctrl_form_with_it)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    auto* plain = new cClick_taker("", "", 's');
    auto* with_ctrl = new cClick_taker("", "", 255 + 's');
    p.add_element(plain);
    p.add_element(with_ctrl);
    EXPECT_EQ(find_element_by_hotkey(p, 's', false), plain);
    EXPECT_EQ(find_element_by_hotkey(p, 's', true), with_ctrl);
    EXPECT_EQ(find_element_by_hotkey(p, 'd', false), nullptr);

    // Hidden panels and collapsed sections keep their hotkeys.
    p.conditions.enabled = 0;
    p.sections[0]->conditions.enabled = 0;
    EXPECT_EQ(find_element_by_hotkey(p, 's', false), plain);
}

TEST_F(panel_input, hotkeys_are_found_in_nested_rows_and_drop_downs)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    auto* nested = new cTri_UI_Elm_group(ui_row_across, 1.0f);
    auto* inner = new cClick_taker("", "", 5);
    nested->add_element(inner);
    p.add_element(nested);
    auto* menu = new ui3_Menu("File", 10, 0, 0, nullptr, 0, ui_menu_button);
    p.add_element(menu);
    auto* item = new cClick_taker("", "", 255 + 'o');
    menu->dropdown.add_element(item);

    EXPECT_EQ(find_element_by_hotkey(p, 5, false), inner);
    EXPECT_EQ(find_element_by_hotkey(p, 'o', true), item);
}

TEST_F(panel_input, element_at_finds_headers_elements_and_the_drop_down_the_popup_shows)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 4);
    p.add_section(1, "Tools", 1, nullptr);
    p.add_row(ui_row_across, 1.0f, 1, -1);
    auto* taker = new cClick_taker();
    p.add_element(taker);
    auto* menu = new ui3_Menu("File", 5, 0, 0, nullptr, 0, ui_menu_button);
    p.add_element(menu);
    auto* item = new cClick_taker();
    menu->dropdown.add_element(item);
    p.layout();
    cTri_UI_Few_Elm_groups& s = *p.sections[0];

    EXPECT_EQ(p.element_at(10, 10), static_cast<ui_element*>(s.header));
    // Edges included.
    EXPECT_EQ(p.element_at(taker->x, taker->y), taker);
    EXPECT_EQ(p.element_at(taker->x + taker->w, taker->y + taker->h), taker);
    EXPECT_EQ(p.element_at(250, 10), nullptr);

    pointer.move_to(menu->x + 5, menu->y + 5);
    pointer.press(menu->x + 5, menu->y + 5);
    ASSERT_TRUE(menu->handle_mouse());
    ASSERT_TRUE(menu->is_open());
    menu->dropdown.layout();
    EXPECT_EQ(p.element_at(item->x + 1, item->y + 1), item);
}

TEST_F(panel_input, ticks_reach_every_element_of_a_shown_panel_and_fade_its_hover)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 10);
    auto* taker = new cClick_taker();
    p.add_element(taker);
    p.sections[0]->conditions.enabled = 0;  // collapsed sections tick too
    pointer.move_to(50, 50);
    p.tick(20);
    EXPECT_EQ(taker->ticked_ms, 20);
    EXPECT_FLOAT_EQ(p.hover.hover, 0.1f);

    p.conditions.enabled = 0;
    p.tick(20);
    EXPECT_EQ(taker->ticked_ms, 20);
}

TEST_F(panel_input, destroyed_elements_leave_nothing_to_route_or_draw)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 4);
    auto* dragged = new cClick_taker("Drag", "");
    auto* hovered = new cClick_taker("Hover", "Reported to the hint panel");
    p.add_element(dragged);
    p.add_element(hovered);
    p.layout();
    g_dragged_element = dragged;
    main().last_input_element = hovered;
    hovered->report_hover();
    ASSERT_EQ(g_hint_panel.hovered_element, hovered);

    p.clear();
    EXPECT_EQ(g_dragged_element, nullptr);
    EXPECT_EQ(main().last_input_element, nullptr);
    EXPECT_EQ(main().last_added_element, nullptr);

    // The hint panel only compares its reference; routing, drawing and
    // ticking reach nothing of the destroyed elements.
    auto* again = new cClick_taker();
    p.add_element(again);
    p.layout();
    cRecording_ui_painter painter;
    EXPECT_TRUE(click(p, 100, 40));
    panel_draw(p, false);
    p.tick(20);
    g_hint_panel.tick(0.02f);
    EXPECT_EQ(again->clicks, 1);
    EXPECT_EQ(again->draws, 1);
}

}  // namespace

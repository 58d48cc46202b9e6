// The edge-drag handles: a left-edge drag within the panel's limits moving
// the visible panels that share the edge, the top edge following the
// pointer with the panels stacked on it, and the lock.
#include <gtest/gtest.h>

#include "support/panel_behaviour.h"
#include "support/ui_recorders.h"
#include "ui/panel/panel.h"

namespace {

using panel_handles = cPanel_behaviour_test;

int g_resizes = 0;
void count_resize() { ++g_resizes; }
void resize_done() {}

TEST_F(panel_handles, left_edge_drag_stays_within_the_limits_and_moves_sharing_panels)
{
    g_resizes = 0;
    // Drawn before the dragged panel, so they do not cover it.
    cTri_UI_Panel beside("", "", -20, -14, 0, 10);
    cTri_UI_Panel hidden("", "", -20, -14, 10, 20);
    hidden.conditions.enabled = 0;
    cTri_UI_Panel p("", "", -20, -2, 0, 32767);
    p.left_handle_on = 1;
    p.left_min = -45;
    p.left_max = -17;
    p.on_resize = make_function_action(count_resize);
    p.on_resize_end = make_function_action(resize_done);

    // Press on the handle (1520 .. 1533 at U = 20): it takes the drag.
    ui_pointer().button_event(0, true, 1523, 100);
    EXPECT_TRUE(p.draw_edge_handles());
    EXPECT_EQ(g_dragged_element, &p.left_handle);
    EXPECT_EQ(p.left, -20);  // -round(397 / 20)

    // 46 units from the right edge: held at 45.
    ui_pointer().move_to(1000, 100);
    EXPECT_TRUE(p.draw_edge_handles());
    EXPECT_EQ(p.left, -45);
    EXPECT_EQ(beside.left, -45);
    EXPECT_EQ(hidden.left, -20);

    // 10 units from the right edge: no nearer than 17.
    ui_pointer().move_to(1720, 100);
    EXPECT_TRUE(p.draw_edge_handles());
    EXPECT_EQ(p.left, -17);
    EXPECT_EQ(beside.left, -17);
    EXPECT_EQ(p.pixel_left(), 1920 - 340);

    EXPECT_EQ(g_resizes, 3);
    ASSERT_EQ(g_release_actions.size(), 1u);
    EXPECT_EQ(g_release_actions[0].function, &resize_done);
    g_release_actions.clear();
    g_dragged_element = nullptr;
}

TEST_F(panel_handles, a_handle_under_a_later_panel_or_with_the_lock_does_nothing)
{
    cTri_UI_Panel p("", "", 10, 20, 0, 10);
    p.left_handle_on = 1;
    ui_pointer().button_event(0, true, 203, 50);
    main().lock_panel_resize = 1;
    EXPECT_FALSE(p.draw_edge_handles());
    main().lock_panel_resize = 0;
    {
        cTri_UI_Panel over("", "", 5, 15, 0, 10);
        EXPECT_FALSE(p.draw_edge_handles());
    }
    // Something else already holds the drag.
    ui_element other;
    g_dragged_element = &other;
    EXPECT_FALSE(p.draw_edge_handles());
    g_dragged_element = nullptr;
    // Measured from the left: round(203 / 20) = 10.
    EXPECT_TRUE(p.draw_edge_handles());
    EXPECT_EQ(p.left, 10);
    ui_pointer().move_to(266, 50);
    EXPECT_TRUE(p.draw_edge_handles());
    EXPECT_EQ(p.left, 13);
    g_release_actions.clear();
    g_dragged_element = nullptr;
}

TEST_F(panel_handles, top_edge_follows_the_pointer_with_the_panels_stacked_on_it)
{
    cTri_UI_Panel upper("", "", -14, -2, 0, 20);
    cTri_UI_Panel other_column("", "", 2, 14, 0, 20);
    cTri_UI_Panel lower("", "", -14, -2, 20, 32767);
    lower.top_handle_on = 1;
    lower.top_min = 5;
    lower.top_max = -3;  // 54 - 3 = 51 units from the top at H = 1080

    ui_pointer().button_event(0, true, 1700, 402);
    EXPECT_TRUE(lower.draw_edge_handles());
    EXPECT_EQ(g_dragged_element, &lower.top_handle);
    ui_pointer().move_to(1700, 513);  // 25.65 units
    EXPECT_TRUE(lower.draw_edge_handles());
    EXPECT_EQ(lower.top, 26);
    EXPECT_EQ(upper.bottom, 26);
    EXPECT_EQ(other_column.bottom, 20);
    ui_pointer().move_to(1700, 1075);
    lower.draw_edge_handles();
    EXPECT_EQ(lower.top, 51);
    ui_pointer().move_to(1700, 30);
    lower.draw_edge_handles();
    EXPECT_EQ(lower.top, 5);
    g_release_actions.clear();
    g_dragged_element = nullptr;
}

TEST_F(panel_handles, a_top_edge_measured_from_the_bottom_stays_measured_from_it)
{
    cTri_UI_Panel upper("", "", 2, 14, 0, -10);
    cTri_UI_Panel lower("", "", 2, 14, -10, 32767);
    lower.set_top_from_y(775);  // -round(305 / 20)
    EXPECT_EQ(lower.top, -15);
    EXPECT_EQ(upper.bottom, -15);
    EXPECT_EQ(lower.pixel_top(), 780);
    EXPECT_EQ(upper.pixel_height(), 780);
}

TEST_F(panel_handles, hovering_a_handle_shows_arrows_around_the_pointer)
{
    cTri_UI_Panel p("", "", -20, -2, 0, 32767);
    p.left_handle_on = 1;
    cRecording_ui_painter painter;
    ui_pointer().move_to(1525, 300);
    EXPECT_FALSE(p.draw_edge_handles());
    // Icon half size of a 20-pixel box: max(2 / 2 + 4, 10 - 2) = 8; the arrows
    // are centred 8 pixels left and right of the pointer.
    ASSERT_EQ(painter.sprites.size(), 2u);
    const cRecorded_sprite& l = painter.sprites[0];
    const cRecorded_sprite& r = painter.sprites[1];
    EXPECT_EQ(l.row, 4);
    EXPECT_EQ(l.column, 1);
    EXPECT_EQ(r.column, 2);
    EXPECT_EQ(l.x0, 1509.0f);
    EXPECT_EQ(l.y0, 292.0f);
    EXPECT_EQ(l.x1, 1525.0f);
    EXPECT_EQ(r.x0, 1525.0f);
    EXPECT_EQ(r.y1, 308.0f);
    EXPECT_EQ(l.colour.r, 255);
    // Away from the handle nothing is drawn.
    painter.sprites.clear();
    ui_pointer().move_to(1600, 300);
    EXPECT_FALSE(p.draw_edge_handles());
    EXPECT_TRUE(painter.sprites.empty());
}

}  // namespace

// The panel set's columns and pages: tabs, moves, shrinking and growing,
// zone fitting, and the layout of every column and viewport at UI size 0
// in a 1280 x 720 window. Expected values are worked out by hand from
// S = 15, u = 30, cw = 255.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "app/app_state.h"
#include "app/panel_set.h"
#include "foundation/services.h"
#include "render/display_frame.h"
#include "render/view_controller.h"
#include "ui/elements/primitive_elements.h"
#include "ui/theme/ui_theme.h"
#include "support/ui_recorders.h"

namespace {

// UI size 0, 8-pixel characters, a 1280 x 720 window; the globals the
// layout writes are put back afterwards.
class PanelSetLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ui_size_ = g_ui_size;
        saved_width_ = g_window_width;
        saved_height_ = g_window_height;
        saved_viewports_ = g_view_controller.viewports;
        g_ui_size = 0;
        g_window_width = 1280;
        g_window_height = 720;
        set = std::make_unique<cPanel_set>();
    }
    void TearDown() override
    {
        set.reset();
        g_ui_size = saved_ui_size_;
        g_window_width = saved_width_;
        g_window_height = saved_height_;
        g_view_controller.viewports = saved_viewports_;
    }

    // The initial rectangles of the columns at s = 0 in a 1280 x 720 window.
    void give_initial_rectangles()
    {
        const int r[17][4] = {
            {0, 0, 1280, 63},  {0, 150, 300, 6},  {0, 0, 255, 182}, {0, 0, 255, 49},  {0, 0, 255, 120},
            {289, 91, 717, 629}, {0, 0, 255, 120}, {0, 0, 34, 675},  {0, 0, 34, 675},  {0, 0, 255, 450},
            {0, 0, 255, 307},  {0, 0, 255, 435},  {0, 0, 255, 397}, {0, 0, 255, 431}, {0, 0, 255, 270},
            {0, 0, 255, 450},  {0, 0, 255, 497},
        };
        for (int i = 0; i < 17; ++i) set->column(i).set_rect(r[i][0], r[i][1], r[i][2], r[i][3]);
    }

    cFixed_text_metrics metrics{8, 12};
    std::unique_ptr<cPanel_set> set;

private:
    int32_t saved_ui_size_ = 0;
    int16_t saved_width_ = 0;
    int16_t saved_height_ = 0;
    std::array<cViewport, k_viewport_count> saved_viewports_;
};

void expect_rect(const cPanel_column& c, int x, int y, int w, int h, const char* what)
{
    EXPECT_EQ(c.x, x) << what;
    EXPECT_EQ(c.y, y) << what;
    EXPECT_EQ(c.w, w) << what;
    EXPECT_EQ(c.h, h) << what;
}

}  // namespace

TEST_F(PanelSetLayout, sizes_at_ui_size_zero)
{
    const cPanel_metrics m = panel_metrics();
    EXPECT_FLOAT_EQ(m.S, 15.0f);
    EXPECT_FLOAT_EQ(m.u, 30.0f);
    EXPECT_EQ(m.cw, 255);
    EXPECT_EQ(m.tab_h, 18);
    // 1280 - 510 - 68 - 26.25 - 2 + 44 = 717.75
    EXPECT_EQ(top_bar_free_width(), 717);
    g_ui_size = 2;
    // r = 17, u = 34: 1280 - 578 - 76 - 29.75 - 2 + 50 = 644.25
    EXPECT_EQ(top_bar_free_width(), 644);
    EXPECT_EQ(panel_metrics().cw, 289);
}

TEST_F(PanelSetLayout, a_page_starts_at_x_2_one_column_wide_less_the_margins)
{
    const cPanel_page& p = set->page(4);
    EXPECT_EQ(p.top_list.x, 2);
    EXPECT_EQ(p.top_list.w, 251);
    EXPECT_EQ(p.top_list.h, 0);
    EXPECT_EQ(p.zones.x, 2);
    EXPECT_EQ(p.zones.w, 251);
    EXPECT_EQ(p.visible, 1);
    EXPECT_EQ(p.shown, 1);
    EXPECT_EQ(p.column, nullptr);
    // Columns start as open, non-exclusive, at zero rectangles.
    expect_rect(set->column(9), 0, 0, 0, 0, "C9");
    EXPECT_EQ(set->column(9).open, 1);
    set->column(9).set_exclusive(true);
    EXPECT_EQ(set->column(9).open, 0);
}

TEST_F(PanelSetLayout, tabs_sit_side_by_side_from_x_plus_1_and_select_the_page)
{
    cPanel_column& c = set->column(10);
    c.set_rect(100, 40, 255, 307);
    set->page(2).set_name("File");
    set->page(3).set_name("Sketchfab");
    c.add_page(&set->page(2));
    c.add_page(&set->page(3));
    ASSERT_EQ(c.tabs.size(), 2u);
    // "File" 32 + "A" 8 wide, S + 3 high, at (x + 1, y + 1).
    EXPECT_EQ(c.tabs[0].x, 101);
    EXPECT_EQ(c.tabs[0].y, 41);
    EXPECT_EQ(c.tabs[0].w, 40);
    EXPECT_EQ(c.tabs[0].h, 18);
    // The second right after the first: 101 + 40; "Sketchfab" 72 + 8.
    EXPECT_EQ(c.tabs[1].x, 141);
    EXPECT_EQ(c.tabs[1].y, 41);
    EXPECT_EQ(c.tabs[1].w, 80);
    EXPECT_EQ(c.tabs[1].target, &c.current);
    EXPECT_EQ(c.tabs[1].on_value, 1);
    c.tabs[1].activate();
    EXPECT_EQ(c.current, 1);
    EXPECT_EQ(c.current_page(), &set->page(3));
    // The page moved from (0, 0) to the column, below the tabs.
    EXPECT_EQ(set->page(3).column, &c);
    EXPECT_EQ(set->page(3).top_list.x, 102);
    EXPECT_EQ(set->page(3).top_list.y, 58);
    // Zones fit the column: 307 - 0 - 18 - 3 - 4.
    EXPECT_EQ(set->page(3).zones.h, 282);
    // Moving the column moves its tabs and pages along.
    c.place(110, 30);
    EXPECT_EQ(c.tabs[1].x, 151);
    EXPECT_EQ(c.tabs[1].y, 31);
    EXPECT_EQ(set->page(2).top_list.x, 112);
    EXPECT_EQ(set->page(2).zones.y, 48);
}

TEST_F(PanelSetLayout, a_page_in_a_column_of_height_0_gets_zones_150_high)
{
    cPanel_column& c = set->column(7);
    c.add_page(&set->page(20));
    EXPECT_EQ(set->page(20).zones.h, 150);
    // Without a column too; a zone added later takes the group's height less 2.
    cPanel_page& loose = set->page(18);
    uie_scrollable_arr list(0, 0, 100, 0);
    loose.add_zone(list, "zone");
    EXPECT_EQ(loose.zones.h, 150);
    ASSERT_EQ(loose.zones.zones.size(), 1u);
    EXPECT_EQ(loose.zones.zones[0].h, 148);
}

TEST_F(PanelSetLayout, shrinking_by_the_height_or_more_changes_nothing_and_a_negative_amount_grows)
{
    cPanel_column& c = set->column(4);
    c.set_rect(0, 100, 255, 120);
    c.add_page(&set->page(11));
    uie_scrollable_arr list(0, 0, 100, 0);
    set->page(11).add_zone(list, "z");
    // 120 - 0 - 18 - 7 = 95; its zone 93.
    ASSERT_EQ(set->page(11).zones.h, 95);
    c.shrink_bottom(120, false);
    EXPECT_EQ(c.h, 120);
    c.shrink_bottom(500, false);
    EXPECT_EQ(c.h, 120);
    EXPECT_EQ(set->page(11).zones.h, 95);
    c.shrink_bottom(-30, false);
    EXPECT_EQ(c.h, 150);
    EXPECT_EQ(set->page(11).zones.h, 125);
    EXPECT_EQ(set->page(11).zones.zones[0].h, 123);
    c.shrink_bottom(20, false);
    EXPECT_EQ(c.h, 130);
    EXPECT_EQ(set->page(11).zones.h, 105);
}

TEST_F(PanelSetLayout, linked_columns_hand_the_edge_over)
{
    cPanel_column& upper = set->column(2);
    cPanel_column& lower = set->column(3);
    upper.set_rect(0, 0, 255, 182);
    lower.set_rect(0, 182, 255, 49);
    upper.below = &lower;
    lower.above = &upper;
    lower.add_page(&set->page(17));
    // upper loses 20 at its bottom; lower's top rises by 20.
    upper.shrink_bottom(20, true);
    EXPECT_EQ(upper.h, 162);
    EXPECT_EQ(lower.y, 162);
    EXPECT_EQ(lower.h, 69);
    EXPECT_EQ(lower.tabs[0].y, 163);
    // Growing lower's top by 12 takes 12 from upper (taller than 12).
    lower.grow_top(12, true);
    EXPECT_EQ(lower.y, 150);
    EXPECT_EQ(lower.h, 81);
    EXPECT_EQ(upper.h, 150);
    // A grow that would leave no height is refused.
    lower.grow_top(-81, true);
    EXPECT_EQ(lower.h, 81);
}

TEST_F(PanelSetLayout, layout_at_ui_size_zero_places_every_column)
{
    give_initial_rectangles();
    set->column(7).add_page(&set->page(20));
    set->column(0).add_page(&set->page(0));
    g_view_controller.viewports[k_viewport_perspective].h = 0;
    set->layout_panels();
    // Viewports: the window and its four halves.
    const auto& v = g_view_controller.viewports;
    EXPECT_EQ(v[0].w, 1280);
    EXPECT_EQ(v[0].h, 720);
    EXPECT_EQ(v[4].x, 640);
    EXPECT_EQ(v[4].y, 360);
    EXPECT_EQ(v[4].w, 640);
    EXPECT_EQ(v[4].h, 360);
    // The top bar: 63 high at y = -19, between the left stack and the right column.
    expect_rect(set->column(0), 255, -19, 770, 63, "C0");
    expect_rect(set->column(2), 0, 0, 255, 182, "C2");
    expect_rect(set->column(3), 0, 182, 255, 49, "C3");
    // C4 grows from 120 to the window bottom: 231 + 489 = 720.
    expect_rect(set->column(4), 0, 231, 255, 489, "C4");
    expect_rect(set->column(6), 1025, 0, 255, 720, "C6");
    // The tool columns start at t = -19 + 63 - 18 = 26, 720 - 63 + 19 + 18 = 694 high.
    expect_rect(set->column(7), 255, 26, 34, 694, "C7");
    expect_rect(set->column(8), 991, 26, 34, 694, "C8");
    // The bottom strip between them: 1025 - 34 - 34 - 255.
    expect_rect(set->column(1), 289, 714, 702, 6, "C1");
    // The drop-downs: V = 43.
    expect_rect(set->column(9), 317, 43, 255, 450, "C9");
    expect_rect(set->column(10), 542, 43, 255, 307, "C10");
    expect_rect(set->column(11), 722, 43, 255, 435, "C11");
    expect_rect(set->column(12), 736, 46, 255, 397, "C12");
    expect_rect(set->column(13), 736, 271, 255, 431, "C13");
    expect_rect(set->column(14), 736, 406, 255, 270, "C14");
    expect_rect(set->column(15), 770, 107, 255, 450, "C15");
    expect_rect(set->column(16), 770, 218, 255, 497, "C16");
    // The library drop-down right-aligned: 1280 - 255 - 34 - 717.
    expect_rect(set->column(5), 274, 91, 717, 629, "C5");
    // The top bar's page and tab followed it; its lists took its width less 4.
    EXPECT_EQ(set->column(0).tabs[0].x, 256);
    EXPECT_EQ(set->column(0).tabs[0].y, -18);
    EXPECT_EQ(set->page(0).top_list.x, 257);
    EXPECT_EQ(set->page(0).top_list.y, -1);
    EXPECT_EQ(set->page(0).top_list.w, 766);
    EXPECT_EQ(set->page(20).top_list.x, 257);
    EXPECT_EQ(set->page(20).top_list.y, 44);

    // A second layout in the same window changes no column.
    set->layout_panels();
    expect_rect(set->column(4), 0, 231, 255, 489, "C4 again");
    expect_rect(set->column(7), 255, 26, 34, 694, "C7 again");
    expect_rect(set->column(8), 991, 26, 34, 694, "C8 again");
    expect_rect(set->column(1), 289, 714, 702, 6, "C1 again");
}

TEST_F(PanelSetLayout, the_right_columns_current_page_takes_the_viewport_growth)
{
    give_initial_rectangles();
    cPanel_column& right = set->column(6);
    right.add_page(&set->page(23));
    const int list_h = set->page(23).top_list.h;
    const int zones_h = set->page(23).zones.h;
    // The viewport was 600 high: d = (720 - 6 - 63 - 0 - 4) - 600 = 47.
    g_view_controller.viewports[k_viewport_perspective].h = 600;
    set->layout_panels();
    EXPECT_EQ(set->page(23).top_list.h, list_h + 47);
    // The zones also followed the column's growth to the window bottom (+600).
    EXPECT_EQ(set->page(23).zones.h, zones_h + 600 + 47);

    // No page selected (index past the end): nothing changes there.
    right.current = 5;
    const int list_before = set->page(23).top_list.h;
    g_view_controller.viewports[k_viewport_perspective].h = 100;
    set->layout_panels();
    EXPECT_EQ(set->page(23).top_list.h, list_before);
}

TEST_F(PanelSetLayout, an_odd_window_leaves_a_one_pixel_strip_outside_the_four_cells)
{
    give_initial_rectangles();
    g_window_width = 1281;
    g_window_height = 721;
    set->layout_panels();
    const auto& v = g_view_controller.viewports;
    EXPECT_EQ(v[1].x, 0);
    EXPECT_EQ(v[1].w, 640);
    EXPECT_EQ(v[1].h, 360);
    EXPECT_EQ(v[2].x, 640);
    EXPECT_EQ(v[4].x + v[4].w, 1280);
    EXPECT_EQ(v[4].y + v[4].h, 720);
    // V5..V7 take the top-left cell.
    EXPECT_EQ(v[7].x, 0);
    EXPECT_EQ(v[7].w, 640);
}

TEST_F(PanelSetLayout, adding_to_the_top_list_grows_it_and_pushes_the_zones_down)
{
    cPanel_page& p = set->page(17);
    const int zones_y = p.zones.y;
    // A 60 x 30 element with margin 2 becomes 56 x 26: the list 26 + 6 high.
    p.add_element(new uie_line_hor(0, 0, 60, 30));
    EXPECT_EQ(p.top_list.h, 32);
    EXPECT_EQ(p.zones.y, zones_y + 32);
    ASSERT_EQ(p.top_list.items.size(), 1u);
    EXPECT_EQ(p.top_list.items[0]->x, 4);
    EXPECT_EQ(p.top_list.items[0]->w, 56);
}

TEST_F(PanelSetLayout, rescaling_zone_widths_follows_the_ui_size)
{
    cPanel_column& c = set->column(9);
    c.set_rect(0, 0, 255, 450);
    uie_scrollable_arr list(0, 0, 100, 0);
    set->page(5).add_zone(list, "z");
    c.add_page(&set->page(5));
    const int w = set->page(5).zones.zones[0].w;
    // 251 - 16 - 1.
    ASSERT_EQ(w, 234);
    g_ui_size = 3;
    c.rescale_zone_widths();
    // int(234 / 15 x 18) = 280 (280.8).
    EXPECT_EQ(set->page(5).zones.zones[0].w, 280);
}

TEST_F(PanelSetLayout, the_head_column_above_half_the_old_height_grows_at_its_top)
{
    cPanel_column& head = set->column(5);
    head.set_rect(289, 91, 717, 629);
    g_view_controller.head_column = &head;
    // Under the loading screen nothing moves.
    const uint8_t saved_ready = g_app_ready.load();
    g_app_ready = 0;
    set->scroll_head_column_on_reshape(720);
    EXPECT_EQ(head.y, 91);
    g_app_ready = 1;
    // y 91 < 360: b = 91 - 720 + 2 = -627; the top moves down by 627.
    set->scroll_head_column_on_reshape(720);
    EXPECT_EQ(head.y, 718);
    EXPECT_EQ(head.h, 2);
    // Now below half the height: nothing.
    set->scroll_head_column_on_reshape(720);
    EXPECT_EQ(head.y, 718);
    g_view_controller.head_column = nullptr;
    g_app_ready = saved_ready;
}

TEST_F(PanelSetLayout, a_viewport_is_hovered_inside_its_half_open_rectangle_and_orbitable_views_use_the_world_frame)
{
    cScripted_pointer pointer;
    cViewport v;
    v.x = 10;
    v.y = 20;
    v.w = 100;
    v.h = 50;
    pointer.move_to(10, 20);
    EXPECT_TRUE(viewport_hovered(v));
    pointer.move_to(109, 69);
    EXPECT_TRUE(viewport_hovered(v));
    pointer.move_to(110, 30);
    EXPECT_FALSE(viewport_hovered(v));
    pointer.move_to(50, 70);
    EXPECT_FALSE(viewport_hovered(v));

    // A fixed view: the camera's orientation at the origin.
    v.camera.frame.set_look_at({0.0f, -100.0f, 50.0f}, {0.0f, 0.0f, 50.0f});
    const cCoord_frame fixed = v.view_frame();
    EXPECT_FLOAT_EQ(fixed.origin.x, 0.0f);
    EXPECT_FLOAT_EQ(fixed.origin.y, 0.0f);
    EXPECT_FLOAT_EQ(fixed.origin.z, 0.0f);
    // The look direction (0, 1, 0) survives the move: z end at (0, 1, 0) x its length 100.
    EXPECT_FLOAT_EQ(fixed.z_end.x - fixed.origin.x, v.camera.frame.z_end.x - v.camera.frame.origin.x);
    EXPECT_FLOAT_EQ(fixed.z_end.y - fixed.origin.y, v.camera.frame.z_end.y - v.camera.frame.origin.y);
    v.free_orbit = 1;
    EXPECT_TRUE(v.view_frame().is_identity());
}

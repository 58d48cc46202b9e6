// Panels on the unit grid: edges from either window edge, the window-edge
// value of right and bottom, absolute corners, the pixel-to-unit conversion,
// fitting to the content, registration and copies.
#include <gtest/gtest.h>

#include "support/panel_behaviour.h"
#include "ui/panel/panel.h"

namespace {

using panel_placement = cPanel_behaviour_test;

void expect_rect(const ui_element& r, int x, int y, int w, int h)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
}

TEST_F(panel_placement, negative_edges_count_from_the_far_window_edge)
{
    // 1920 - 14 x 20 = 1640 to 1920 - 2 x 20 = 1880, top to bottom of the window.
    cTri_UI_Panel p("", "", -14, -2, 0, 32767);
    expect_rect(p.pixel_rect(), 1640, 0, 240, 1080);
    EXPECT_EQ(p.width_units(), 12);
}

TEST_F(panel_placement, window_edge_value_follows_the_window_at_any_unit)
{
    cTri_UI_Panel p("", "", 2, 32767, 3, 32767);
    set_window(800, 600);
    main().metrics.unit = 13;
    expect_rect(p.pixel_rect(), 26, 39, 774, 561);
    set_window(1024, 768);
    main().metrics.unit = 7;
    expect_rect(p.pixel_rect(), 14, 21, 1010, 747);
    // (1024 - 14) / 7 whole units.
    EXPECT_EQ(p.width_units(), 144);
}

TEST_F(panel_placement, window_edge_value_is_an_ordinary_coordinate_for_left_and_top)
{
    cTri_UI_Panel p("", "", 32767, 32767, 32767, 32767);
    EXPECT_EQ(p.pixel_left(), 655340);
    EXPECT_EQ(p.pixel_top(), 655340);
    EXPECT_EQ(p.pixel_width(), 1920 - 655340);
}

TEST_F(panel_placement, float_edges_are_truncated_toward_zero)
{
    cTri_UI_Panel p("", "", -14.9f, -2.5f, 1.9f, 3.99f);
    EXPECT_EQ(p.left, -14);
    EXPECT_EQ(p.right, -2);
    EXPECT_EQ(p.top, 1);
    EXPECT_EQ(p.bottom, 3);
}

TEST_F(panel_placement, absolute_corner_is_kept_while_the_size_follows_the_units)
{
    cTri_UI_Panel p("", "", 2, 10, 3, 8);
    p.absolute = 1;
    p.pixel_x = 7;
    p.pixel_y = 9;
    expect_rect(p.pixel_rect(), 7, 9, 160, 100);
    main().metrics.unit = 30;
    expect_rect(p.pixel_rect(), 7, 9, 240, 150);
    // The unit corner is still there for callers that ignore the absolute one.
    EXPECT_EQ(p.pixel_left(true), 60);
    EXPECT_EQ(p.pixel_top(true), 90);
}

TEST_F(panel_placement, pixel_rect_to_units_reaching_the_right_edge)
{
    cTri_UI_Panel p("", "", 5, 6, 5, 6);
    p.set_pixel_rect(0, 40, 1920, 200);
    EXPECT_EQ(p.left, 0);    // 1 / 20
    EXPECT_EQ(p.top, 2);     // 41 / 20
    EXPECT_EQ(p.right, 32767);  // 1921 / 20 = 96 -> 1920 pixels, the window edge
    EXPECT_EQ(p.bottom, 12);    // 241 / 20
    expect_rect(p.pixel_rect(), 0, 40, 1920, 200);
}

TEST_F(panel_placement, pixel_rect_to_units_grows_short_edges)
{
    cTri_UI_Panel p("", "", 0, 1, 0, 1);
    // right: 159 / 20 = 7 -> 140 - 40 = 100 < 117, so 8; bottom: 111 / 20 = 5 ->
    // 100 - 60 = 40 < 49, so 6; left 41 / 20 = 2 and top 61 / 20 = 3 stay.
    p.set_pixel_rect(40, 60, 118, 50);
    EXPECT_EQ(p.left, 2);
    EXPECT_EQ(p.top, 3);
    EXPECT_EQ(p.right, 8);
    EXPECT_EQ(p.bottom, 6);
}

TEST_F(panel_placement, pixel_rect_in_absolute_mode_keeps_the_pixel_corner)
{
    cTri_UI_Panel p("", "", 0, 1, 0, 1);
    p.absolute = 1;
    // left 106 / 20 = 5, right 186 / 20 = 9 (180 - 100 = 80 wide); top 201 /
    // 20 = 10, bottom 501 / 20 = 25 (300 high). The earlier corner (0, 0)
    // plays no part.
    p.set_pixel_rect(105, 200, 80, 300);
    EXPECT_EQ(p.left, 5);
    EXPECT_EQ(p.right, 9);
    EXPECT_EQ(p.top, 10);
    EXPECT_EQ(p.bottom, 25);
    expect_rect(p.pixel_rect(), 105, 200, 80, 300);
    p.set_pixel_rect(105, 200, 80, 300);
    EXPECT_EQ(p.left, 5);
    EXPECT_EQ(p.top, 10);
}

TEST_F(panel_placement, pixel_rect_in_absolute_mode_reaching_the_bottom_edge_keeps_its_height)
{
    // A drop-down filling the room below a menu: 120 .. 600 in a window 600
    // high. top 121 / 20 = 6, bottom 601 / 20 = 30 reaches the edge.
    set_window(1000, 600);
    cTri_UI_Panel p("", "", 0, 1, 0, 1);
    p.absolute = 1;
    p.set_pixel_rect(100, 120, 100, 480);
    EXPECT_EQ(p.top, 6);
    EXPECT_EQ(p.bottom, 32767);
    expect_rect(p.pixel_rect(), 100, 120, 100, 480);
}

TEST_F(panel_placement, fit_to_content_moves_the_growing_edge)
{
    cTri_UI_Panel up("", "", 0, 10, 0, 32767, panel_grow_upward);
    up.add_row(ui_row_across, 5.0f, 1, -1);
    up.fit_to_content();
    EXPECT_EQ(up.top, -5);
    EXPECT_EQ(up.bottom, 32767);

    cTri_UI_Panel down("", "", 0, 10, 3, 4, panel_grow_downward);
    down.add_row(ui_row_across, 4.0f, 1, -1);
    down.fit_to_content();
    EXPECT_EQ(down.bottom, 7);

    // Bottom at 7 units = 140 pixels reaches a window 100 pixels high: the edge.
    set_window(400, 100);
    down.fit_to_content();
    EXPECT_EQ(down.bottom, 32767);
}

TEST_F(panel_placement, panels_register_in_drawing_order_and_leave_every_entry)
{
    const size_t before = main().panel_list.size();
    auto* a = new cTri_UI_Panel("a", "", 0, 1, 0, 1);
    cTri_UI_Panel b("b", "", 0, 1, 0, 1);
    cTri_UI_Panel quiet("c", "", 0, 1, 0, 1, panel_grow_none, panel_vertical, 0, 0, false);
    ASSERT_EQ(main().panel_list.size(), before + 2);
    EXPECT_EQ(main().panel_list[before], a);
    EXPECT_EQ(main().panel_list[before + 1], &b);
    a->register_panel();
    ASSERT_EQ(main().panel_list.size(), before + 3);
    delete a;
    ASSERT_EQ(main().panel_list.size(), before + 1);
    EXPECT_EQ(main().panel_list[before], &b);
}

TEST_F(panel_placement, a_copy_shares_the_sections_and_starts_with_an_empty_cache)
{
    cTri_UI_Panel source("menu", "list", 0, 10, 0, 10, panel_grow_downward, panel_vertical, 0, 1, false);
    source.add_row(ui_row_down, 1.0f, 1, -1);
    source.add_element(new ui_element(0, 0, 5, 5));
    source.cache.width = 64;
    source.cache.height = 64;
    source.cache.framebuffer = 7;
    source.cache.color_texture = 8;
    {
        cTri_UI_Panel copy(source);
        ASSERT_EQ(copy.sections.size(), 1u);
        EXPECT_EQ(copy.sections[0], source.sections[0]);
        EXPECT_STREQ(copy.name, "menu");
        EXPECT_EQ(copy.grow, panel_grow_downward);
        EXPECT_EQ(copy.scrollable, 1);
        EXPECT_EQ(copy.cache.framebuffer, 0u);
        EXPECT_EQ(copy.cache.width, 0);
        // Its own additions are its own.
        copy.add_section(0, "own", 1, nullptr);
        EXPECT_EQ(copy.sections.size(), 2u);
    }
    // The copy forgot the shared section: it is still the source's.
    ASSERT_EQ(source.sections.size(), 1u);
    ASSERT_EQ(source.sections[0]->rows.size(), 1u);
    EXPECT_EQ(source.sections[0]->rows[0]->elements.size(), 1u);
    source.cache = cOffscreen_framebuffer();
}

TEST_F(panel_placement, assignment_shares_the_sections_and_destroys_its_own)
{
    cTri_UI_Panel source("a", "", 0, 10, 0, 10, panel_grow_none, panel_vertical, 0, 0, false);
    source.add_text_line("caption");
    cTri_UI_Panel target("b", "", 0, 1, 0, 1, panel_grow_none, panel_vertical, 0, 0, false);
    target.add_text_line("own");
    target = source;
    ASSERT_EQ(target.sections.size(), 1u);
    EXPECT_EQ(target.sections[0], source.sections[0]);
    EXPECT_EQ(target.shared_sections, 1);
    target.clear();
    EXPECT_TRUE(target.sections.empty());
    EXPECT_EQ(source.sections.size(), 1u);
}

}  // namespace

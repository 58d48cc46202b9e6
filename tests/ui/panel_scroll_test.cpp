// Panel scrolling: the clamped offset, the wheel steps, the right-button
// drag at one and two times the pointer's speed, covered panels, the
// scroll fraction and the bars of the overlay pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "support/panel_behaviour.h"
#include "support/ui_recorders.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"

namespace {

class panel_scroll : public cPanel_behaviour_test {
protected:
    cScripted_pointer pointer;
};

// A scrollable vertical panel 200 x 300 pixels (U = 20) whose one section
// holds 25 units (500 pixels) of rows.
struct cTall_panel {
    cTall_panel() : panel("", "", 0, 10, 0, 15, panel_grow_none, panel_vertical, 0, 1)
    {
        panel.add_row(ui_row_across, 25.0f, 1, -1);
        panel.add_element(new cClick_taker());
        panel.layout();
    }
    cTri_UI_Panel panel;
};

// A scrollable horizontal panel 200 x 40 pixels whose section has six
// elements across (6 x 2 x U = 240 pixels wide).
struct cWide_panel {
    cWide_panel() : panel("", "", 0, 10, 0, 2, panel_grow_none, panel_horizontal, 0, 1)
    {
        panel.add_row(ui_row_across, 1.0f, 1, -1);
        for (int i = 0; i < 6; ++i) panel.add_element(new cClick_taker());
        panel.layout();
    }
    cTri_UI_Panel panel;
};

TEST_F(panel_scroll, the_offset_is_clamped_to_the_content_and_a_clamped_away_step_changes_nothing)
{
    cTall_panel t;
    ASSERT_EQ(t.panel.content_height(), 500);
    ASSERT_TRUE(t.panel.needs_scroll());
    t.panel.scroll_by(0, -400, true);
    EXPECT_EQ(t.panel.scroll_y, -200);
    EXPECT_FLOAT_EQ(t.panel.scroll_fraction(), 1.0f);

    t.panel.scroll_by(0, 200, true);
    ASSERT_EQ(t.panel.scroll_y, 0);
    const int16_t section_y = t.panel.sections[0]->y;
    t.panel.dirty = 0;
    t.panel.scroll_by(0, 50, true);
    EXPECT_EQ(t.panel.scroll_y, 0);
    EXPECT_EQ(t.panel.dirty, 0);
    EXPECT_EQ(t.panel.sections[0]->y, section_y);
}

TEST_F(panel_scroll, wheel_steps_move_three_and_a_half_units_and_are_consumed)
{
    cTall_panel t;
    t.panel.scroll_by(0, -100, true);
    ASSERT_EQ(t.panel.scroll_y, -100);
    pointer.move_to(100, 100);

    pointer.wheel(0);  // up: towards the start
    t.panel.scroll_input();
    EXPECT_EQ(t.panel.scroll_y, -30);
    EXPECT_EQ(pointer.wheel_direction, 2);
    EXPECT_EQ(g_scrolled_panel, &t.panel);
    EXPECT_FLOAT_EQ(t.panel.scroll_fraction(), 0.15f);

    pointer.wheel(0);
    t.panel.scroll_input();
    EXPECT_EQ(t.panel.scroll_y, 0);

    pointer.wheel(1);  // down
    t.panel.scroll_input();
    EXPECT_EQ(t.panel.scroll_y, -70);
}

TEST_F(panel_scroll, a_wheel_step_over_a_horizontal_panel_is_consumed_without_scrolling)
{
    cWide_panel w;
    ASSERT_EQ(w.panel.content_width(), 240);
    ASSERT_TRUE(w.panel.needs_scroll());
    pointer.move_to(100, 20);
    pointer.wheel(1);
    w.panel.scroll_input();
    EXPECT_EQ(pointer.wheel_direction, 2);
    EXPECT_EQ(w.panel.scroll_x, 0);
    EXPECT_EQ(w.panel.scroll_y, 0);
}

TEST_F(panel_scroll, a_right_drag_moves_the_content_once_then_twice_as_fast)
{
    cTall_panel t;
    t.panel.scroll_by(0, -100, true);
    pointer.move_to(100, 100);
    pointer.press(100, 100, pointer_right);

    pointer.move_to(100, 110);
    t.panel.scroll_input();
    EXPECT_EQ(t.panel.scroll_y, -90);

    // Held over the panel for 200 ms.
    t.panel.hover.tick(t.panel.pixel_rect(), 200.0f);
    ASSERT_FLOAT_EQ(t.panel.hover.right, 1.0f);
    pointer.move_to(100, 120);
    t.panel.scroll_input();
    EXPECT_EQ(t.panel.scroll_y, -70);
    pointer.release(pointer_right);
}

TEST_F(panel_scroll, the_scrolled_panel_keeps_the_drag_while_the_pointer_leaves_it)
{
    cTall_panel t;
    t.panel.scroll_by(0, -100, true);
    pointer.move_to(190, 100);
    pointer.press(190, 100, pointer_right);
    pointer.move_to(190, 95);
    t.panel.scroll_input();
    ASSERT_EQ(g_scrolled_panel, &t.panel);
    ASSERT_EQ(t.panel.scroll_y, -105);

    pointer.move_to(300, 85);  // right of the panel
    t.panel.scroll_input();
    EXPECT_EQ(t.panel.scroll_y, -115);
    pointer.release(pointer_right);
}

TEST_F(panel_scroll, nothing_scrolls_while_the_scrolled_panel_has_an_element_dragged)
{
    cTall_panel t;
    t.panel.scroll_by(0, -100, true);
    ui_element dragged(0, 0, 5, 5);
    g_dragged_element = &dragged;
    g_scrolled_panel = &t.panel;
    pointer.move_to(100, 100);
    pointer.wheel(0);
    t.panel.scroll_input();
    EXPECT_EQ(t.panel.scroll_y, -100);
    EXPECT_EQ(pointer.wheel_direction, 0);
    g_dragged_element = nullptr;
}

TEST_F(panel_scroll, a_covered_panel_neither_scrolls_nor_shows_bars_fades_or_hints)
{
    cTall_panel t;
    t.panel.scroll_by(0, -100, true);
    t.panel.hover.hover = 1.0f;
    cTri_UI_Panel cover("", "", 5, 8, 5, 8);
    EXPECT_FALSE(t.panel.needs_scroll());

    pointer.move_to(20, 20);
    pointer.wheel(0);
    t.panel.scroll_input();
    EXPECT_EQ(t.panel.scroll_y, -100);
    EXPECT_EQ(pointer.wheel_direction, 0);

    cRecording_ui_painter painter;
    t.panel.draw_overlay();
    t.panel.draw_edge_fades();
    EXPECT_TRUE(painter.empty());

    cover.conditions.enabled = 0;
    EXPECT_TRUE(t.panel.needs_scroll());
}

TEST_F(panel_scroll, content_that_fits_never_needs_scrolling)
{
    cTri_UI_Panel p("", "", 0, 10, 0, 15, panel_grow_none, panel_vertical, 0, 1);
    p.add_row(ui_row_across, 5.0f, 1, -1);
    p.layout();
    EXPECT_FALSE(p.needs_scroll());
    EXPECT_FLOAT_EQ(p.scroll_fraction(), 0.0f);
    cTri_UI_Panel fixed("", "", 0, 10, 0, 15);
    fixed.add_row(ui_row_across, 25.0f, 1, -1);
    fixed.layout();
    EXPECT_FALSE(fixed.needs_scroll());
}

TEST_F(panel_scroll, the_overlay_draws_a_bar_on_each_side_of_a_hovered_vertical_panel)
{
    cTall_panel t;
    cFixed_text_metrics metrics;
    cRecording_ui_painter painter;
    t.panel.draw_overlay();
    // No hover yet: neither bars nor hints.
    EXPECT_TRUE(painter.empty());

    t.panel.hover.hover = 1.0f;
    t.panel.hover.right = 1.0f;  // no hint while the right button is held
    main().metrics.rounding_level = 0;
    t.panel.draw_overlay();
    // New style, U / 2 = 10 pixels thick: the tracks at x -10 and 200, each
    // with a thumb 300 x 300 / 500 = 180 long shrunk by 3 on every side.
    // The top-left corner of every quad drawn.
    std::vector<std::pair<float, float>> corners;
    for (const cPrimitive_run& run : painter.gl.runs) {
        if (run.vertices.empty()) continue;
        float x = run.vertices[0].position.x, y = run.vertices[0].position.y;
        for (const cPrimitive_vertex& v : run.vertices) {
            x = std::min(x, v.position.x);
            y = std::min(y, v.position.y);
        }
        corners.emplace_back(x, y);
    }
    const std::vector<std::pair<float, float>> expected = {{-10.0f, 0.0f}, {-7.0f, 3.0f}, {200.0f, 0.0f}, {203.0f, 3.0f}};
    EXPECT_EQ(corners, expected);
}

TEST_F(panel_scroll, the_section_index_dims_titles_of_sections_partly_outside_the_library_panel)
{
    // 200 x 300 at x 200: "Alpha" (header 0..20, rows to 120) fits, "Beta"
    // (header 120..140, rows to 540) does not.
    cTri_UI_Panel p("", "", 10, 20, 0, 15, panel_grow_none, panel_vertical, 0, 1);
    p.add_section(1, "Alpha", 1, nullptr);
    p.add_row(ui_row_down, 5.0f, 1, -1);
    p.add_section(1, "Beta", 1, nullptr);
    p.add_row(ui_row_down, 20.0f, 1, -1);
    p.layout();
    ASSERT_TRUE(p.needs_scroll());
    main().panel_roles.library_lower = &p;
    const cColor_rgba saved_text = g_current_color_scheme.text;
    g_current_color_scheme.text = cColor_rgba{200, 200, 200, 255};
    p.hover.hover = 1.0f;
    p.hover.right = 1.0f;  // no right-button hint

    cFixed_text_metrics metrics(8, 12);
    cRecording_ui_painter painter;
    p.draw_scroll_hints();
    g_current_color_scheme.text = saved_text;
    main().panel_roles.library_lower = nullptr;

    // The strip is 4 units wide (wider than both titles) plus 2 units, left
    // of the panel: x 80; titles at x 100, one line of 12 x 1.2 apart.
    ASSERT_EQ(painter.texts.size(), 2u);
    EXPECT_EQ(painter.texts[0].text, "Alpha");
    EXPECT_EQ(painter.texts[0].x, 100);
    EXPECT_EQ(painter.texts[0].y, 0);
    EXPECT_EQ(painter.texts[0].colour.a, 255);
    EXPECT_EQ(painter.texts[1].text, "Beta");
    EXPECT_EQ(painter.texts[1].y, 14);
    EXPECT_EQ(painter.texts[1].colour.a, 85);
}

TEST_F(panel_scroll, the_right_button_hint_sits_on_the_edge_facing_the_window_centre)
{
    cTall_panel t;
    t.panel.hover.hover = 1.0f;
    const cColor_rgba saved_text = g_current_color_scheme.text;
    g_current_color_scheme.text = cColor_rgba{200, 200, 200, 255};
    cFixed_text_metrics metrics;
    cRecording_ui_painter painter;
    t.panel.draw_scroll_hints();
    g_current_color_scheme.text = saved_text;

    // The panel lies left of the window's middle: the right edge x 200, the
    // mouse sprite (half size 16 line widths) two halves out, at mid-height.
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].text, "scroll");
    EXPECT_EQ(painter.texts[0].x, 232);
    EXPECT_EQ(painter.texts[0].y, 158);
    EXPECT_EQ(painter.texts[0].colour.a, 255);
    ASSERT_EQ(painter.sprites.size(), 1u);
    EXPECT_FLOAT_EQ(painter.sprites[0].x0, 216.0f);
    EXPECT_FLOAT_EQ(painter.sprites[0].y0, 118.0f);
    EXPECT_FLOAT_EQ(painter.sprites[0].x1, 248.0f);
}

TEST_F(panel_scroll, a_bar_with_no_fade_draws_nothing)
{
    cRecording_ui_painter painter;
    draw_scroll_bar(0, 0, 10, 100, 0.5f, 0.0f, false, 0.0f);
    EXPECT_TRUE(painter.empty());
}

}  // namespace

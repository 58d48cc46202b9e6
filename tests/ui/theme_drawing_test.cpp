// The theme's styled primitives as the recording painter sees them: rounded
// fills and their gradient overlay, outlines, style fills, press marks,
// check boxes, bars, glow discs, the hover fader, and the automatic
// light/dark switch. Rounding level 2 with thick line 3 gives corners of
// radius 6 with one segment (three points per corner, twelve per shape).
#include <gtest/gtest.h>

#include <algorithm>

#include "../support/frame_services_double.h"
#include "../support/recorders.h"
#include "../support/ui_recorders.h"
#include "render/gl_context.h"
#include "ui/element/ui_element.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

namespace {

// Smallest upright box around a run's vertices, kept as two corners instead of corner and size. y
// grows downwards, so y0 is the top edge and y1 the bottom edge.
struct cBounds {
    float x0, y0, x1, y1;
};

// Folds the run's vertices into one box. A run without vertices gives back the inside-out starting
// box, which fails against real expected numbers instead of passing by chance.
cBounds bounds(const cPrimitive_run& run)
{
    // Starting inside out lets the first vertex replace all four sides. This holds as long as
    // coordinates stay well within plus or minus 1e9.
    cBounds b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const cPrimitive_vertex& v : run.vertices) {
        b.x0 = std::min(b.x0, v.position.x);
        b.y0 = std::min(b.y0, v.position.y);
        b.x1 = std::max(b.x1, v.position.x);
        b.y1 = std::max(b.y1, v.position.y);
    }
    return b;
}

// The four numbers are corner coordinates, not a width and height: the fixture's box, made as (10,
// 20, 40, 30), is expected as 10, 20, 50, 50. The checks do not stop the test, so one call can
// report several wrong sides, and a failure is reported at the line in here, not at the call.
void expect_bounds(const cPrimitive_run& run, float x0, float y0, float x1, float y1)
{
    cBounds b = bounds(run);
    EXPECT_FLOAT_EQ(b.x0, x0);
    EXPECT_FLOAT_EQ(b.y0, y0);
    EXPECT_FLOAT_EQ(b.x1, x1);
    EXPECT_FLOAT_EQ(b.y1, y1);
}

// Being a function, it lets a colour be written as a braced list inside EXPECT_TRUE. Given
// straight to EXPECT_EQ, the commas of such a list would be taken as separators between macro
// arguments.
bool same(const cColor_rgba& a, const cColor_rgba& b) { return a == b; }

// Shared setup for the drawing tests. Google Test builds a new fixture for each test, so
// recordings and metrics start fresh, while the theme and the colour scheme are globals that have
// to be saved and put back.
class Theme_drawing_test : public ::testing::Test {
protected:
    // Fixes the inputs that the expected coordinates depend on. The theme reads metrics and values
    // through the installed pointers, so a test can still change a field afterwards and the next
    // draw sees it.
    void SetUp() override
    {
        install_ui_metrics(&metrics);
        install_theme_colour_values(&values);
        metrics.rounding_level = 2;
        metrics.thick_line = 3;
        metrics.unit = 20;
        // With zero intensity a styled rectangle stays a single run even when its overlay is asked
        // for, so run counts hold in tests that are not about the overlay.
        g_ui_theme.intensity = 0;
        g_ui_theme.light = 0;
        g_ui_theme.colorized_begin = 0;
        g_ui_theme.colorized_end = 0;
        // Far outside the box, so nothing counts as hovered until a test moves the pointer,
        // usually to (20, 30).
        pointer.move_to(500, 500);
    }
    // Takes the pointers to metrics and values back before those members die with the fixture,
    // then restores both globals by value. Any other global a test changes, such as the dragged
    // element or colour blending, has to be reset by that test.
    void TearDown() override
    {
        install_ui_metrics(nullptr);
        install_theme_colour_values(nullptr);
        g_ui_theme = saved_theme;
        g_current_color_scheme = saved_scheme;
    }

    cUI_metrics metrics;
    cTheme_colour_values values;
    // The frame, painter, pointer, text and host doubles are not installed by hand in SetUp: their
    // construction is enough for the drawing code to reach them, so they have to be alive for the
    // whole test.
    cFrame_services_double frame;
    cRecording_ui_painter painter;
    cScripted_pointer pointer;
    // The second number is the font height of 12 that the slider test divides by four.
    cFixed_text_metrics text_metrics{8, 12};
    cFake_ui_host host;
    // These two initialisers copy the globals while the fixture is being built, before SetUp
    // overwrites the theme. Taking the copy after those assignments would make TearDown restore
    // the test's values.
    cUI_theme saved_theme = g_ui_theme;
    cColor_scheme saved_scheme = g_current_color_scheme;
    // Left 10, top 20, width 40, height 30: it ends at (50, 50) and its centre is (30, 35). Most
    // expected coordinates below follow from these numbers.
    ui_element box{10, 20, 40, 30};
};

// ---- rounded fills ----------------------------------------------------------------------

TEST_F(Theme_drawing_test, a_transparent_styled_rect_draws_nothing_not_even_its_overlay)
{
    // A visible intensity is needed here: at zero the overlay would be missing anyway, and an
    // empty painter would say nothing about it.
    g_ui_theme.intensity = 10;
    // Alpha alone decides. The red channel is full, yet the call reports false.
    EXPECT_FALSE(g_ui_theme.draw_styled_rect(box, {255, 0, 0, 0}, 0, true));
    EXPECT_TRUE(painter.empty());
}

TEST_F(Theme_drawing_test, a_styled_rect_is_one_rounded_polygon_over_the_grown_rectangle)
{
    EXPECT_TRUE(g_ui_theme.draw_styled_rect(box, {1, 2, 3, 200}, 0, true));
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    const cPrimitive_run& run = painter.gl.runs[0];
    EXPECT_EQ(run.mode, k_ui_polygon);
    ASSERT_EQ(run.vertices.size(), 12u);
    for (const cPrimitive_vertex& v : run.vertices) EXPECT_TRUE(same(v.colour, {1, 2, 3, 200}));
    // The rounding does not shrink the bounds, because the ends of the corner arcs still touch all
    // four sides.
    expect_bounds(run, 10, 20, 50, 50);

    painter.clear();
    // A negative grow moves every side inwards: 10 + 2, 20 + 2, 50 - 2 and 50 - 2.
    g_ui_theme.draw_styled_rect(box, {1, 2, 3, 200}, -2, false);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    expect_bounds(painter.gl.runs[0], 12, 22, 48, 48);
}

TEST_F(Theme_drawing_test, a_bar_lower_than_the_corner_radius_gets_shorter)
{
    // Height 4 against radius 6: 2 short, so the shape is 4 pixels narrower.
    g_ui_theme.draw_styled_rect(ui_element(0, 0, 40, 4), {9, 9, 9, 255}, 0, false);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    // Each end moves in by the 2 missing pixels, 0 + 2 and 40 - 2, while the height stays 4.
    expect_bounds(painter.gl.runs[0], 2, 0, 38, 4);
}

TEST_F(Theme_drawing_test, nothing_is_drawn_for_a_rectangle_shrunk_away)
{
    // Shrinking by 2 on each side leaves 4 - 2 x 2 = 0 pixels. The result is still true, so it
    // reports that the colour was visible, not that something was painted.
    EXPECT_TRUE(g_ui_theme.draw_styled_rect(ui_element(0, 0, 4, 4), {9, 9, 9, 255}, -2, false));
    EXPECT_TRUE(painter.empty());
}

TEST_F(Theme_drawing_test, square_corners_fill_the_plain_grown_rectangle)
{
    metrics.rounding_level = 0;
    // Without rounding the shape has one vertex per corner. Growing by 2 gives 10 - 2, 20 - 2, 50
    // + 2 and 50 + 2.
    g_ui_theme.draw_styled_rect(box, {5, 6, 7, 255}, 2, false);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    EXPECT_EQ(painter.gl.runs[0].vertices.size(), 4u);
    expect_bounds(painter.gl.runs[0], 8, 18, 52, 52);
}

TEST_F(Theme_drawing_test, the_overlay_fades_between_its_ends_by_the_sign_of_the_intensity)
{
    g_ui_theme.intensity = 10;
    g_ui_theme.draw_styled_rect(box, {1, 2, 3, 200}, 0, true);
    ASSERT_EQ(painter.gl.runs.size(), 2u);
    // The fill is recorded first and the overlay second. Swapping them would hide the gradient
    // under the fill.
    const cPrimitive_run& overlay = painter.gl.runs[1];
    ASSERT_EQ(overlay.vertices.size(), 12u);
    for (size_t i = 0; i < 12; ++i) {
        // The first half is the lower corners: the bottom colour, black.
        const cColor_rgba want = i < 6 ? cColor_rgba{0, 0, 0, 10} : cColor_rgba{255, 255, 255, 10};
        EXPECT_TRUE(same(overlay.vertices[i].colour, want)) << i;
        // The middle of the box is at 20 + 30 / 2 = 35. Checking positions along with colours ties
        // the vertex order to the lower and upper halves.
        if (i < 6)
            EXPECT_GE(overlay.vertices[i].position.y, 35.0f) << i;
        else
            EXPECT_LE(overlay.vertices[i].position.y, 35.0f) << i;
    }

    painter.clear();
    // A negative intensity swaps the two ends, so white is now at the bottom, and its size without
    // the sign becomes the alpha: -30 gives 30.
    g_ui_theme.intensity = -30;
    g_ui_theme.draw_styled_rect(box, {1, 2, 3, 200}, 0, true);
    ASSERT_EQ(painter.gl.runs.size(), 2u);
    EXPECT_TRUE(same(painter.gl.runs[1].vertices[0].colour, {255, 255, 255, 30}));
    EXPECT_TRUE(same(painter.gl.runs[1].vertices[11].colour, {0, 0, 0, 30}));

    painter.clear();
    // The intensity is still -30, so it is the last argument that removes the overlay here.
    g_ui_theme.draw_styled_rect(box, {1, 2, 3, 200}, 0, false);
    EXPECT_EQ(painter.gl.runs.size(), 1u);
}

TEST_F(Theme_drawing_test, colorized_overlay_ends_take_the_accent_and_its_inverse)
{
    // The inverse is taken per channel: 255 - 40 = 215, 255 - 80 = 175 and 255 - 200 = 55. It
    // colours the lower corners and the accent itself the upper ones. Alpha comes from the
    // intensity of 7, not from the accent's 255.
    g_current_color_scheme.accent = {40, 80, 200, 255};
    g_ui_theme.colorized_begin = 1;
    g_ui_theme.colorized_end = 1;
    g_ui_theme.intensity = 7;
    g_ui_theme.draw_styled_rect(box, {1, 2, 3, 200}, 0, true);
    ASSERT_EQ(painter.gl.runs.size(), 2u);
    EXPECT_TRUE(same(painter.gl.runs[1].vertices[0].colour, {215, 175, 55, 7}));
    EXPECT_TRUE(same(painter.gl.runs[1].vertices[11].colour, {40, 80, 200, 7}));
}

// ---- outlines and style fills -------------------------------------------------------------

TEST_F(Theme_drawing_test, the_thick_outline_is_a_closed_strip_three_line_widths_wide)
{
    draw_outline_thick(box, {7, 7, 7, 255});
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    const cPrimitive_run& run = painter.gl.runs[0];
    EXPECT_EQ(run.mode, k_ui_quad_strip);
    // Even indices hold the outer edge and odd ones the inner edge, so 12 x 2 + 2 = 26. Without
    // the repeated pair the strip would leave a gap between the last corner and the first.
    ASSERT_EQ(run.vertices.size(), 26u);  // twelve pairs and the first pair again
    EXPECT_FLOAT_EQ(run.vertices[24].position.x, run.vertices[0].position.x);
    EXPECT_FLOAT_EQ(run.vertices[25].position.y, run.vertices[1].position.y);
    expect_bounds(run, 10, 20, 50, 50);
    // Copying the run and keeping the odd vertices isolates the inner edge, so the same bounds
    // helper can measure the thickness: 10 + 3 = 13 on the left and 50 - 3 = 47 on the right.
    cPrimitive_run inner = run;
    inner.vertices.clear();
    for (size_t i = 1; i < run.vertices.size(); i += 2) inner.vertices.push_back(run.vertices[i]);
    expect_bounds(inner, 13, 23, 47, 47);
}

TEST_F(Theme_drawing_test, square_corner_outlines_are_inner_frames)
{
    metrics.rounding_level = 0;
    // The line width of 2 goes inwards, so the outermost frame still ends exactly on the box. The
    // number of frames is left open; the first recorded one has to be the outer one.
    draw_rounded_outline(box, {7, 7, 7, 255}, 2);
    ASSERT_FALSE(painter.gl.runs.empty());
    expect_bounds(painter.gl.runs[0], 10, 20, 50, 50);
}

TEST_F(Theme_drawing_test, style_fills_only_in_the_new_style)
{
    metrics.new_style = 0;
    EXPECT_FALSE(g_ui_theme.fill_style(box, 1));
    EXPECT_TRUE(painter.empty());

    metrics.new_style = 1;
    // Style 0 paints nothing but still returns true, while the old style returned false. The
    // result therefore tells whether the new style handled the call, not whether anything was
    // drawn.
    EXPECT_TRUE(g_ui_theme.fill_style(box, 0));
    EXPECT_TRUE(painter.empty());

    EXPECT_TRUE(g_ui_theme.fill_style(box, 4));  // inset by one line width
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    expect_bounds(painter.gl.runs[0], 11, 21, 49, 49);

    painter.clear();
    // Style 6 is recorded as a strip, like the thick outline, so it frames the box instead of
    // filling it.
    EXPECT_TRUE(g_ui_theme.fill_style(box, 6));
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    EXPECT_EQ(painter.gl.runs[0].mode, k_ui_quad_strip);
}

TEST_F(Theme_drawing_test, item_marks_in_the_new_style)
{
    metrics.new_style = 1;
    g_current_color_scheme.text = {255, 255, 255, 255};
    draw_item_background(box, false);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    EXPECT_EQ(painter.gl.runs[0].vertices[0].colour.a, 10);  // 255 x 0.04
    expect_bounds(painter.gl.runs[0], 11, 21, 49, 49);

    painter.clear();
    values.theme_contrast = 1.0f;
    draw_header_background(box);
    ASSERT_FALSE(painter.gl.runs.empty());
    EXPECT_EQ(painter.gl.runs[0].vertices[0].colour.a, 63);  // 0.25 x 255

    painter.clear();
    // The second argument marks the item as selected and the third enables it. Either selection or
    // hovering is needed for a mark, and a disabled item gets none even when selected.
    draw_item_highlight(box, false, true);  // not hovered
    EXPECT_TRUE(painter.empty());
    draw_item_highlight(box, true, false);  // not enabled
    EXPECT_TRUE(painter.empty());
    draw_item_highlight(box, true, true);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    EXPECT_TRUE(same(painter.gl.runs[0].vertices[0].colour, g_ui_theme.accent_color(255)));
    painter.clear();
    // Inside the box now, so hovering alone brings up the mark, at alpha 80 instead of the 255 of
    // a selected item.
    pointer.move_to(20, 30);
    draw_item_highlight(box, false, true);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    EXPECT_EQ(painter.gl.runs[0].vertices[0].colour.a, 80);
}

TEST_F(Theme_drawing_test, the_press_overlay_lightens_a_hovered_dark_theme_and_darkens_a_pressed_one)
{
    // The pointer is still at (500, 500), so the call reports false and leaves no run.
    EXPECT_FALSE(g_ui_theme.draw_press_overlay(box));
    EXPECT_TRUE(painter.empty());

    pointer.move_to(20, 30);
    EXPECT_TRUE(g_ui_theme.draw_press_overlay(box));
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    EXPECT_TRUE(same(painter.gl.runs[0].vertices[0].colour, {255, 255, 255, 20}));

    painter.clear();
    // Moves to the same spot and holds the button, so the white hover tint turns black at the same
    // alpha of 20.
    pointer.press(20, 30);
    g_ui_theme.draw_press_overlay(box);
    EXPECT_TRUE(same(painter.gl.runs[0].vertices[0].colour, {0, 0, 0, 20}));

    painter.clear();
    // The button is still held, so the theme flag is the one thing that changes: a light theme
    // shows the press in white where the dark one used black.
    g_ui_theme.light = 1;
    g_ui_theme.draw_press_overlay(box);
    EXPECT_TRUE(same(painter.gl.runs[0].vertices[0].colour, {255, 255, 255, 20}));
}

TEST_F(Theme_drawing_test, toggle_backgrounds_in_both_styles)
{
    metrics.new_style = 1;
    draw_toggle_background(box, true, true);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    // Shrunk by two line widths, then filled one line width further in.
    expect_bounds(painter.gl.runs[0], 13, 23, 47, 47);
    EXPECT_TRUE(same(painter.gl.runs[0].vertices[0].colour, g_ui_theme.accent_color(255)));

    metrics.new_style = 0;
    // Set for the old style part, which takes its colour straight from the scheme. Three different
    // channel values make a mixed-up channel visible.
    g_current_color_scheme.accent = {0, 100, 200, 255};
    painter.clear();
    // With the last argument false the old style leaves the toggle without any background.
    draw_toggle_background(box, true, false);
    EXPECT_TRUE(painter.empty());

    draw_toggle_background(box, true, true);
    ASSERT_EQ(painter.gl.runs.size(), 2u);
    // The corner frame one pixel inside, its sharp pass at alpha 100.
    const cPrimitive_run& corners = painter.gl.runs[0];
    EXPECT_EQ(corners.mode, k_ui_quads);
    expect_bounds(corners, 11, 21, 49, 49);
    // The frame also holds fainter passes, so the highest alpha is collected over its vertices to
    // find the sharp one. The colour has to be the accent in all of them.
    int strongest = 0;
    for (const cPrimitive_vertex& v : corners.vertices) {
        EXPECT_TRUE(v.colour.r == 0 && v.colour.g == 100 && v.colour.b == 200);
        strongest = std::max<int>(strongest, v.colour.a);
    }
    EXPECT_EQ(strongest, 100);
    // The bevelled plate one pixel in: alpha 140 at the top, 170 at the bottom.
    const cPrimitive_run& plate = painter.gl.runs[1];
    EXPECT_EQ(plate.mode, k_ui_polygon);
    // Two points per corner make a bevel, against three for the rounded shapes. The order differs
    // as well: vertex 0 lies at the top here, while the rounded polygon starts with its lower
    // corners.
    ASSERT_EQ(plate.vertices.size(), 8u);
    expect_bounds(plate, 11, 21, 49, 49);
    EXPECT_TRUE(same(plate.vertices[0].colour, {0, 100, 200, 140}));
    EXPECT_TRUE(same(plate.vertices[5].colour, {0, 100, 200, 170}));
}

TEST_F(Theme_drawing_test, old_style_item_marks)
{
    metrics.new_style = 0;
    g_current_color_scheme.accent = {0, 100, 200, 255};
    g_current_color_scheme.face = {96, 80, 40, 255};
    // The alpha of 45 is odd on purpose of the check below: 45 / 2 is 22.5 and has to truncate to
    // 22.
    g_current_color_scheme.well = {30, 30, 30, 45};
    draw_item_background(box, true);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    EXPECT_TRUE(same(painter.gl.runs[0].vertices[0].colour, {255, 255, 255, 12}));  // 96 / 8
    expect_bounds(painter.gl.runs[0], 10, 20, 50, 50);

    painter.clear();
    // With the flag false the mark uses the well colour at half its alpha and sits one pixel
    // inside the box, where the true case covers the full box in white.
    draw_item_background(box, false);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    EXPECT_TRUE(same(painter.gl.runs[0].vertices[0].colour, {30, 30, 30, 22}));
    expect_bounds(painter.gl.runs[0], 11, 21, 49, 49);

    painter.clear();
    draw_item_highlight(box, true, true);
    ASSERT_FALSE(painter.gl.runs.empty());
    EXPECT_TRUE(same(painter.gl.runs[0].vertices[0].colour, {0, 100, 200, 255}));
    expect_bounds(painter.gl.runs[0], 10, 20, 50, 35);  // the upper half of the gradient

    painter.clear();
    // With blending off neither mark may be drawn, although the item is selected by no flag but
    // the background is requested. The GL context is not among the globals that TearDown restores,
    // so the value goes back to 1 before the check.
    g_gl_context.color_blending = 0;
    draw_item_highlight(box, false, true);
    draw_item_background(box, true);
    g_gl_context.color_blending = 1;
    EXPECT_TRUE(painter.empty());
}

// The host of a test whose pointer works in the viewport.
class cBusy_host : public cFake_ui_host {
public:
    // Reads the flag at every call, so a test can change the answer between two draws.
    bool pointer_busy_in_viewport() override { return busy; }
    bool busy = false;
};

TEST_F(Theme_drawing_test, hover_outlines_only_where_the_pointer_is_free_to_act)
{
    // Built after the fixture's host, it is the one the theme asks from here on, as the refusals
    // below depend on its flags.
    cBusy_host busy_host;
    // The second argument forces the outline: it appears in the full accent although the pointer
    // is far away.
    EXPECT_TRUE(g_ui_theme.draw_hover(box, true));
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    EXPECT_TRUE(same(painter.gl.runs[0].vertices[0].colour, g_ui_theme.accent_color(255)));

    painter.clear();
    EXPECT_FALSE(g_ui_theme.draw_hover(box, false));  // the mouse is elsewhere
    EXPECT_TRUE(painter.empty());

    pointer.move_to(20, 30);
    // Turning the accent off gives a fixed grey, so the weaker outline of a plain hover can be
    // worked out by hand: 100 + 0.4 x (210 - 100) = 144.
    g_ui_theme.accent_on = 0;  // accent grey 210: 40 % of the way from 100 is 144
    EXPECT_TRUE(g_ui_theme.draw_hover(box, false));
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    EXPECT_TRUE(same(painter.gl.runs[0].vertices[0].colour, {144, 144, 144, 255}));

    painter.clear();
    // The pointer is over the box in all the refusals from here on. Each cause is set alone and
    // undone afterwards, so that a false result can be traced to one condition.
    busy_host.busy = true;
    EXPECT_FALSE(g_ui_theme.draw_hover(box, false));
    busy_host.busy = false;

    ui_element dragged(0, 0, 5, 5);
    // While something is dragged, the host decides through drop_allowed whether hovering still
    // counts. The global points at a local element, so it is cleared before that element goes out
    // of scope.
    g_dragged_element = &dragged;
    busy_host.drop_allowed = false;
    EXPECT_FALSE(g_ui_theme.draw_hover(box, false));
    busy_host.drop_allowed = true;
    EXPECT_TRUE(g_ui_theme.draw_hover(box, false));
    g_dragged_element = nullptr;

    // Removes the outline left by the permitted drop, so the last check covers the scrolling case
    // alone.
    painter.clear();
    cTri_UI_Panel scrolled("scrolled", "", 0, 1, 0, 1, panel_grow_none, panel_vertical, 0, 0, false);
    g_scrolled_panel = &scrolled;
    EXPECT_FALSE(g_ui_theme.draw_hover(box, false));
    g_scrolled_panel = nullptr;
    EXPECT_TRUE(painter.empty());
}

TEST_F(Theme_drawing_test, glow_requests_reach_the_panel_being_drawn)
{
    cUI_main_base main(false, false);
    cTri_UI_Panel panel("glowing", "", 0, 1, 0, 1, panel_grow_none, panel_vertical, 0, 0, false);
    // A glow request does not name a panel. It lands in whatever panel the main object holds as
    // current, so this has to be set before any request.
    main.current_panel = &panel;
    metrics.glow = 0;
    // The item is marked as active, so it is the glow setting of 0 that drops the request.
    ui_request_glow(box, true);
    EXPECT_TRUE(panel.glows.empty());

    metrics.glow = 1;
    ui_request_glow(box, false);  // not hovered
    EXPECT_TRUE(panel.glows.empty());
    ui_request_glow(box, true);
    ASSERT_EQ(panel.glows.size(), 1u);
    // The glow keeps the element's address instead of a copy, so the element has to outlive the
    // entry.
    EXPECT_EQ(panel.glows[0].element, &box);
    // The centre of the box: 10 + 40 / 2 = 30 and 20 + 30 / 2 = 35. The radius on the other hand
    // follows the width alone.
    EXPECT_EQ(panel.glows[0].x, 30);
    EXPECT_EQ(panel.glows[0].y, 35);
    EXPECT_EQ(panel.glows[0].radius, 90);  // 40 x 2.25
    EXPECT_FLOAT_EQ(panel.glows[0].intensity, 1.0f);
    pointer.move_to(20, 30);
    // Hovering without selection gives a second, weaker entry at 0.4. Requests for the same
    // element are added up, not merged.
    ui_request_glow(box, false);
    ASSERT_EQ(panel.glows.size(), 2u);
    EXPECT_FLOAT_EQ(panel.glows[1].intensity, 0.4f);

    // A selected item in the new style asks for its glow too.
    draw_item_highlight(box, true, true);
    EXPECT_EQ(panel.glows.size(), 3u);
    // The panel was created after main and is therefore destroyed first. Clearing the pointer
    // keeps main from holding a dead panel during its own destruction.
    main.current_panel = nullptr;
}

// ---- check boxes and bars -----------------------------------------------------------------------

TEST_F(Theme_drawing_test, the_check_box_tick_runs_through_three_points_of_the_inner_box)
{
    metrics.new_style = 1;
    g_current_color_scheme.text = {250, 240, 230, 255};
    // Side 36: k = 6, m = 2, so the inner box is (8, 8, 20, 20).
    draw_check_box(ui_element(0, 0, 36, 36), true, true, false);
    ASSERT_EQ(painter.gl.runs.size(), 2u);
    expect_bounds(painter.gl.runs[0], 8, 8, 28, 28);
    const cPrimitive_run& tick = painter.gl.runs[1];
    EXPECT_EQ(tick.mode, k_ui_line_strip);
    ASSERT_EQ(tick.vertices.size(), 3u);
    // As shares of the 20-pixel inner box, the three points are (0.2, 0.6), (0.45, 0.8) and (0.8,
    // 0.2), each added to the origin at 8. For example 8 + 0.45 x 20 = 17.
    EXPECT_FLOAT_EQ(tick.vertices[0].position.x, 12.0f);
    EXPECT_FLOAT_EQ(tick.vertices[0].position.y, 20.0f);
    EXPECT_FLOAT_EQ(tick.vertices[1].position.x, 17.0f);
    EXPECT_FLOAT_EQ(tick.vertices[1].position.y, 24.0f);
    EXPECT_FLOAT_EQ(tick.vertices[2].position.x, 24.0f);
    EXPECT_FLOAT_EQ(tick.vertices[2].position.y, 12.0f);
    EXPECT_TRUE(same(tick.vertices[0].colour, {250, 240, 230, 255}));

    painter.clear();
    // Not ticked but with the last flag set: a frame is added, and the tick is previewed faintly.
    // 255 x 0.05 is 12.75, truncated to 12.
    draw_check_box(ui_element(0, 0, 36, 36), true, false, true);
    ASSERT_EQ(painter.gl.runs.size(), 3u);  // fill, frame, faint tick
    EXPECT_EQ(painter.gl.runs[2].vertices[0].colour.a, 12);  // 255 x 0.05
    painter.clear();
    // With the first flag false the tick disappears even though the second is true, leaving one
    // run.
    draw_check_box(ui_element(0, 0, 36, 36), false, true, false);
    EXPECT_EQ(painter.gl.runs.size(), 1u);
}

TEST_F(Theme_drawing_test, the_value_bar_knob_slides_along_a_track_inside_a_unit_margin)
{
    metrics.new_style = 1;
    // 100 x 20: margin 20, track (20, 8, 60, 3), knob 20 wide at 20 + 40 x 0.5.
    draw_value_bar(ui_element(0, 0, 100, 20), 0.5f);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    // The 3-pixel knob is 3 short of the radius: 6 pixels narrower.
    expect_bounds(painter.gl.runs[0], 43, 8, 57, 11);

    painter.clear();
    // A negative value makes the bar follow the host's pulse instead. At 1.0 the knob stands at
    // the far end, 20 + 40 = 60 to 80, narrowed to 63 to 77.
    host.pulse_value = 1.0f;
    draw_value_bar(ui_element(0, 0, 100, 20), -1.0f);
    expect_bounds(painter.gl.runs[0], 63, 8, 77, 11);
}

TEST_F(Theme_drawing_test, slider_texts_sit_a_quarter_font_in_from_the_ends)
{
    metrics.new_style = 1;
    g_current_color_scheme.text = {200, 210, 220, 255};
    ui_element e(10, 0, 100, 40);
    cSlider_bar slider;
    // The slider refers to the element by pointer, so e has to stay alive for both draws.
    slider.element = &e;
    slider.filled_width = 50;
    slider.left_text = "low";
    slider.right_text = "high";
    draw_slider_bar(slider);
    ASSERT_EQ(painter.texts.size(), 2u);
    EXPECT_EQ(painter.texts[0].text, "low");
    EXPECT_EQ(painter.texts[0].x, 13);  // 10 + 12 / 4
    EXPECT_EQ(painter.texts[0].y, 20);
    EXPECT_EQ(painter.texts[0].alignment, 0);
    // The right end less the same quarter font: 10 + 100 - 3 = 107.
    EXPECT_EQ(painter.texts[1].x, 107);
    EXPECT_EQ(painter.texts[1].alignment, 5);
    EXPECT_TRUE(same(painter.texts[1].colour, {200, 210, 220, 255}));

    painter.clear();
    // Disabling keeps both texts in place and lowers their alpha from 255 to 100.
    slider.enabled = false;
    draw_slider_bar(slider);
    ASSERT_EQ(painter.texts.size(), 2u);
    EXPECT_EQ(painter.texts[0].colour.a, 100);
}

// ---- glow and fading -------------------------------------------------------------------------------

TEST_F(Theme_drawing_test, a_glow_spot_is_a_twelve_segment_disc_fading_to_nothing)
{
    // Both colours come with their own alpha, 255 and 230, and neither may survive: the centre is
    // drawn at 15 and the rim at 0, which makes the disc fade out.
    metrics.glow_color = {10, 20, 30, 255};
    metrics.shadow_color = {1, 1, 1, 230};
    cUI_glow glow;
    glow.x = 50;
    glow.y = 60;
    glow.radius = 40;
    glow.intensity = 1.0f;
    glow.draw();
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    const cPrimitive_run& run = painter.gl.runs[0];
    ASSERT_EQ(run.vertices.size(), 14u);  // centre, twelve rim points, the first again
    EXPECT_TRUE(same(run.vertices[0].colour, {10, 20, 30, 15}));
    EXPECT_TRUE(same(run.vertices[13].colour, {1, 1, 1, 0}));
}

TEST_F(Theme_drawing_test, the_hover_fader_takes_ten_20_ms_ticks_to_fill)
{
    cUI_hover_fader fader;
    // Over the box with the left button held, so hover and left rise together while middle stays
    // at 0.
    pointer.press(20, 30);
    for (int i = 0; i < 9; ++i) fader.tick(box, 20.0f);
    EXPECT_LT(fader.hover, 1.0f);
    // A tick of 20 ms adds 0.1. Nine such float additions need not land exactly on 0.9, hence the
    // tolerance.
    EXPECT_NEAR(fader.hover, 0.9f, 1e-5f);
    fader.tick(box, 20.0f);
    EXPECT_FLOAT_EQ(fader.hover, 1.0f);
    EXPECT_FLOAT_EQ(fader.left, 1.0f);
    EXPECT_FLOAT_EQ(fader.middle, 0.0f);
    // 500 ms would add 2.5, so the value has to be capped at 1.
    fader.tick(box, 500.0f);
    EXPECT_FLOAT_EQ(fader.hover, 1.0f);

    pointer.release();
    // The pointer is still over the box, so hover stays full while left falls by 100 / 200 = 0.5.
    fader.tick(box, 100.0f);
    EXPECT_FLOAT_EQ(fader.hover, 1.0f);
    EXPECT_FLOAT_EQ(fader.left, 0.5f);
    pointer.move_to(300, 300);
    // Away from the box both values fall by 60 / 200 = 0.3: hover from 1.0 to 0.7 and left from
    // 0.5 to 0.2.
    fader.tick(box, 60.0f);
    EXPECT_FLOAT_EQ(fader.hover, 0.7f);
    EXPECT_FLOAT_EQ(fader.left, 0.2f);
    // Long enough to take both values far below zero, so they have to stop at 0.
    fader.tick(box, 1000.0f);
    EXPECT_FLOAT_EQ(fader.hover, 0.0f);
    EXPECT_FLOAT_EQ(fader.left, 0.0f);
}

// ---- the automatic theme ---------------------------------------------------------------------------

TEST_F(Theme_drawing_test, auto_theme_follows_the_host_and_says_so)
{
    cRecording_ui_services messages;
    // With the automatic switch off the call leaves the light theme alone and posts no message.
    g_ui_theme.use_os_theme = 0;
    g_ui_theme.light = 1;
    auto_theme();
    EXPECT_EQ(g_ui_theme.light, 1);
    EXPECT_TRUE(messages.messages().empty());

    // An unreadable setting counts as dark: the light UI turns dark.
    g_ui_theme.use_os_theme = 1;
    host.dark = true;
    // Values of the light preset. Seeing them replaced by 0.05 shows that preset 0 was applied as
    // a whole, not just the light flag cleared.
    values.theme_brightness = 1.0f;
    values.theme_contrast = 1.7f;
    g_ui_theme.preset = 19;
    auto_theme();
    EXPECT_EQ(g_ui_theme.light, 0);
    EXPECT_EQ(g_ui_theme.preset, 0);
    EXPECT_FLOAT_EQ(values.theme_brightness, 0.05f);
    EXPECT_FLOAT_EQ(values.theme_contrast, 0.05f);
    EXPECT_FLOAT_EQ(g_ui_theme.accent_saturation, 0.7166f);
    // One switch marks everything for redrawing exactly once.
    EXPECT_EQ(frame.mark_all_dirty_calls, 1);
    EXPECT_TRUE(messages.posted_once("UI theme was automatically changed to dark theme", 2, 4.0f));

    // Dark already: nothing more.
    auto_theme();
    EXPECT_EQ(messages.messages().size(), 1u);

    // The way back picks preset 19, the light one. The message log is not cleared in between, so
    // the new text is the second entry.
    host.dark = false;
    auto_theme();
    EXPECT_EQ(g_ui_theme.light, 1);
    EXPECT_EQ(g_ui_theme.preset, 19);
    ASSERT_EQ(messages.messages().size(), 2u);
    EXPECT_EQ(messages.messages()[1].text, "UI theme was automatically changed to light theme");
}

} // namespace

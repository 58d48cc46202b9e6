// Element drawing through the recording painter: the shapes' vertices and
// colours as the renderer's vertex sink receives them.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "render/gl_context.h"
#include "render/view_controller.h"
#include "support/ui_recorders.h"
#include "ui/element/ui_element.h"
#include "ui/theme/color_scheme.h"

namespace {

// Four colours that differ in their channels, so a swapped corner or gradient end shows up as a
// mismatch.
const cColor_rgba k_red{255, 0, 0, 255};
const cColor_rgba k_green{0, 255, 0, 255};
const cColor_rgba k_blue{0, 0, 255, 255};
const cColor_rgba k_white{255, 255, 255, 255};

void expect_vertex(const cPrimitive_vertex& v, float x, float y)
{
    // Compares within a few units of float rounding and leaves z out, since these shapes are flat.
    EXPECT_FLOAT_EQ(v.position.x, x);
    EXPECT_FLOAT_EQ(v.position.y, y);
}

class ElementDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_scheme_ = g_current_color_scheme;
        saved_blending_ = g_gl_context.color_blending;
        // The bevelled shapes take another path with blending off, so the fixture fixes the flag
        // and a test turns it off where it wants that path.
        g_gl_context.color_blending = 1;
    }
    void TearDown() override
    {
        // Restores both globals even when a test stops at a failed ASSERT, which is why tests here
        // may change them freely.
        g_current_color_scheme = saved_scheme_;
        g_gl_context.color_blending = saved_blending_;
    }
    cRecording_ui_painter painter;

private:
    cColor_scheme saved_scheme_;
    uint8_t saved_blending_ = 1;
};

}  // namespace

TEST_F(ElementDrawing, ellipse_outline_follows_the_segment_rule_in_whole_degree_steps)
{
    // w 200: 64 segments, step 360 / 64 = 5 degrees, 0..355: 72 vertices.
    ui_element wide(100, 50, 200, 100);
    // The step 5.625 is cut to 5, so the loop makes more vertices than segments: 360 / 5 = 72.
    wide.draw_ellipse_outline(k_red);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    const cPrimitive_run& loop = painter.gl.runs[0];
    EXPECT_EQ(loop.mode, static_cast<uint32_t>(GL_LINE_LOOP));
    ASSERT_EQ(loop.vertices.size(), 72u);
    // The element's x and y are the centre and its w and h the radii, not a bounding box: 100 +
    // 200 = 300 at 0 degrees, and 50 + 100 = 150 a quarter turn later.
    expect_vertex(loop.vertices[0], 300.0f, 50.0f);
    expect_vertex(loop.vertices[18], 100.0f, 150.0f);  // 90 degrees
    EXPECT_EQ(loop.vertices[0].colour, k_red);

    // w 2: 9 segments of 40 degrees.
    painter.clear();
    ui_element small(10, 10, 2, 2);
    // Here 360 / 9 is exact, so the vertex count equals the segment count.
    small.draw_ellipse_outline(k_red);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    EXPECT_EQ(painter.gl.runs[0].vertices.size(), 9u);
}

TEST_F(ElementDrawing, bevelled_fill_is_an_octagon_with_corner_colours)
{
    ui_element e(10, 20, 30, 40);
    // The colours are passed as top-left, top-right, bottom-left, bottom-right, while the vertices
    // run around the shape. That is why the corner array below has the last two swapped.
    e.fill_bevel_gradient(k_red, k_green, k_blue, k_white, 3, 0);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    const cPrimitive_run& r = painter.gl.runs[0];
    EXPECT_EQ(r.mode, static_cast<uint32_t>(GL_POLYGON));
    ASSERT_EQ(r.vertices.size(), 8u);
    // Starts on the left edge, 3 below the top-left corner, and runs clockwise on screen. Each
    // corner gives two points, 3 away from it along its two edges; the right edge is 10 + 30 = 40
    // and the bottom 20 + 40 = 60.
    const float expected[8][2] = {{10, 23}, {13, 20}, {37, 20}, {40, 23}, {40, 57}, {37, 60}, {13, 60}, {10, 57}};
    for (int i = 0; i < 8; ++i) expect_vertex(r.vertices[static_cast<size_t>(i)], expected[i][0], expected[i][1]);
    // Top-left, top-right, bottom-right (white), bottom-left (blue).
    const cColor_rgba corner[4] = {k_red, k_green, k_white, k_blue};
    // The two points of a cut corner share its colour: indices 0 and 1 map to 0, 2 and 3 to 1, and
    // so on.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r.vertices[static_cast<size_t>(i)].colour, corner[i / 2]) << i;

    // Grown by 2: every vertex 2 further out.
    painter.clear();
    e.fill_bevel(k_red, 3, 2);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    // The rectangle grows first and the bevel stays 3: the top-left becomes (8, 18), so the first
    // vertex is at 18 + 3 = 21. The opposite corner is (42, 62), which puts vertex 4 at 62 - 3 =
    // 59.
    expect_vertex(painter.gl.runs[0].vertices[0], 8.0f, 21.0f);
    expect_vertex(painter.gl.runs[0].vertices[4], 42.0f, 59.0f);
}

TEST_F(ElementDrawing, without_colour_blending_a_bevelled_fill_is_a_vertical_gradient_rectangle)
{
    g_gl_context.color_blending = 0;
    ui_element e(10, 20, 30, 40);
    // The bevel of 3 has no effect on this path, but the growth of 1 still applies: 10 - 1 = 9 and
    // 10 + 30 + 1 = 41. Two of the four colours go unused, since a vertical gradient has just a
    // top and a bottom.
    e.fill_bevel_gradient(k_red, k_green, k_blue, k_white, 3, 1);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    const cPrimitive_run& r = painter.gl.runs[0];
    EXPECT_EQ(r.mode, static_cast<uint32_t>(GL_QUADS));
    ASSERT_EQ(r.vertices.size(), 4u);
    expect_vertex(r.vertices[0], 9.0f, 19.0f);
    expect_vertex(r.vertices[2], 41.0f, 61.0f);
    EXPECT_EQ(r.vertices[0].colour, k_red);    // top: the top-left colour
    EXPECT_EQ(r.vertices[1].colour, k_red);
    EXPECT_EQ(r.vertices[2].colour, k_white);  // bottom: the bottom-right colour
    EXPECT_EQ(r.vertices[3].colour, k_white);

    // One colour: a flat rectangle.
    painter.clear();
    e.fill_bevel(k_green, 3, 0);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    for (const cPrimitive_vertex& v : painter.gl.runs[0].vertices) EXPECT_EQ(v.colour, k_green);
}

TEST_F(ElementDrawing, fills_grow_and_frames_shrink_by_whole_pixels)
{
    ui_element e(10, 10, 20, 20);
    // For a fill, a positive number pushes the edges outwards: 10 - 2 = 8 and 30 + 2 = 32.
    e.fill(k_red, 2);
    // For a frame, the number works inwards: the full rectangle is filled first, then the inner
    // colour goes over it from 10 + 3 = 13 to 30 - 3 = 27, leaving a 3-pixel rim. The order
    // matters, as the larger fill would cover the smaller one.
    e.fill_framed(k_green, k_blue, 3);
    ASSERT_EQ(painter.gl.runs.size(), 3u);
    expect_vertex(painter.gl.runs[0].vertices[0], 8.0f, 8.0f);
    expect_vertex(painter.gl.runs[0].vertices[2], 32.0f, 32.0f);
    expect_vertex(painter.gl.runs[1].vertices[0], 10.0f, 10.0f);
    EXPECT_EQ(painter.gl.runs[1].vertices[0].colour, k_green);
    expect_vertex(painter.gl.runs[2].vertices[0], 13.0f, 13.0f);
    expect_vertex(painter.gl.runs[2].vertices[2], 27.0f, 27.0f);
    EXPECT_EQ(painter.gl.runs[2].vertices[0].colour, k_blue);
}

TEST_F(ElementDrawing, bands_run_around_the_border_with_diagonal_corner_points)
{
    ui_element e(0, 0, 10, 10);
    // The strip alternates outer and inner points, so even indices lie on the outer line and odd
    // ones on the inner line.
    e.draw_band(k_red, k_green, 4.0f, 1.0f, 0.0f);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    const cPrimitive_run& r = painter.gl.runs[0];
    EXPECT_EQ(r.mode, static_cast<uint32_t>(GL_QUAD_STRIP));
    // Four corners and eight edge ends, closed by the first corner again.
    ASSERT_EQ(r.vertices.size(), 26u);
    expect_vertex(r.vertices[0], -3.1415928f, -3.1415928f);  // outer, 0.7853982 x 4 out
    EXPECT_EQ(r.vertices[0].colour, k_red);
    expect_vertex(r.vertices[1], 0.0f, 0.0f);  // inner line on the border
    EXPECT_EQ(r.vertices[1].colour, k_green);
    expect_vertex(r.vertices[2], 0.0f, -4.0f);   // top edge, left end
    expect_vertex(r.vertices[4], 10.0f, -4.0f);  // top edge, right end
    // Pair 0 is the top-left corner, pairs 1 and 2 the top edge, pair 3 the top-right corner, so
    // the right edge begins at pair 4, index 8.
    expect_vertex(r.vertices[8], 14.0f, 0.0f);   // right edge, top end
    expect_vertex(r.vertices[24], r.vertices[0].position.x, r.vertices[0].position.y);

    // The inner frame lies just inside: outer line on the border, inner 2 in.
    painter.clear();
    e.draw_inner_frame(k_blue, 2.0f);
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    expect_vertex(painter.gl.runs[0].vertices[0], 0.0f, 0.0f);
    // The same diagonal factor as for the outer band, now inwards: 0.7853982 x 2 = 1.5707964.
    expect_vertex(painter.gl.runs[0].vertices[1], 1.5707964f, 1.5707964f);
    expect_vertex(painter.gl.runs[0].vertices[3], 0.0f, 2.0f);
}

TEST_F(ElementDrawing, fan_is_drawn_only_from_a_point_inside)
{
    ui_element e(0, 0, 10, 10);
    // One pixel past the right edge is outside, and then the whole fan is skipped instead of being
    // drawn from a clamped point.
    e.fill_fan_from(cScreen_point{11, 5}, k_red, k_green);
    EXPECT_TRUE(painter.empty());
    e.fill_fan_from(cScreen_point{10, 10}, k_red, k_green);  // edges included
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    const cPrimitive_run& r = painter.gl.runs[0];
    EXPECT_EQ(r.mode, static_cast<uint32_t>(GL_TRIANGLE_FAN));
    // The centre, the four corners and the first corner again, without which the last triangle
    // would be missing.
    ASSERT_EQ(r.vertices.size(), 6u);
    expect_vertex(r.vertices[0], 10.0f, 10.0f);
    // The second colour belongs to the given point, the first to the corners.
    EXPECT_EQ(r.vertices[0].colour, k_green);
    expect_vertex(r.vertices[5], 0.0f, 0.0f);
    EXPECT_EQ(r.vertices[5].colour, k_red);
}

TEST_F(ElementDrawing, mirrored_and_three_colour_gradients_split_the_rectangle)
{
    ui_element e(0, 0, 20, 10);
    e.fill_gradient_h_mirrored(k_red, k_green);
    e.fill_gradient_v3(k_red, k_green, k_blue);
    // Both calls draw two rectangles, since a quad with a colour at its ends cannot hold a third
    // one in the middle.
    ASSERT_EQ(painter.gl.runs.size(), 4u);
    // The halves meet at x 10 with the second colour, and the first colour returns at the far
    // right edge.
    expect_vertex(painter.gl.runs[0].vertices[1], 10.0f, 0.0f);
    EXPECT_EQ(painter.gl.runs[0].vertices[1].colour, k_green);
    expect_vertex(painter.gl.runs[1].vertices[0], 10.0f, 0.0f);
    expect_vertex(painter.gl.runs[1].vertices[1], 20.0f, 0.0f);
    EXPECT_EQ(painter.gl.runs[1].vertices[1].colour, k_red);
    // The vertical split is at 10 / 2 = 5, where the upper half ends and the lower one starts, so
    // no row is missed or drawn twice.
    expect_vertex(painter.gl.runs[2].vertices[2], 20.0f, 5.0f);
    expect_vertex(painter.gl.runs[3].vertices[0], 0.0f, 5.0f);
    EXPECT_EQ(painter.gl.runs[3].vertices[2].colour, k_blue);
}

TEST_F(ElementDrawing, state_plates_follow_pressed_and_hovered)
{
    cScripted_pointer pointer;
    // Black, mid grey and light grey give mix results that can be read directly: a share of 0.8
    // between face and shade is 80, and a half is 50.
    g_current_color_scheme.face = {0, 0, 0, 255};
    g_current_color_scheme.shade = {100, 100, 100, 255};
    g_current_color_scheme.face_light = {200, 200, 200, 255};
    ui_element e(0, 0, 10, 10);
    // In the resting state the plate leaves whatever is underneath untouched.
    e.draw_state_plate(false, false);
    EXPECT_TRUE(painter.empty());

    e.draw_state_plate(true, false);
    ASSERT_EQ(painter.gl.runs.size(), 2u);
    // The first run is a faint plate in face_light at alpha 40; the mixed colour is drawn over it.
    EXPECT_EQ(painter.gl.runs[0].vertices[0].colour, (cColor_rgba{200, 200, 200, 40}));
    // Pressed: 0.8 of the way from face to shade.
    EXPECT_EQ(painter.gl.runs[1].vertices[0].colour, (cColor_rgba{80, 80, 80, 255}));

    painter.clear();
    // draw_hover_plate takes no flags and finds the hover state from the pointer, so the test has
    // to move it.
    pointer.move_to(50, 50);  // not over: the hover plate draws nothing
    e.draw_hover_plate();
    EXPECT_TRUE(painter.empty());
    pointer.move_to(5, 5);
    e.draw_hover_plate();
    ASSERT_EQ(painter.gl.runs.size(), 2u);
    EXPECT_EQ(painter.gl.runs[1].vertices[0].colour, (cColor_rgba{50, 50, 50, 255}));  // hovered: halfway
}

TEST_F(ElementDrawing, button_plate_has_a_shadow_and_a_highlight_line_unless_pressed)
{
    g_current_color_scheme.face = {100, 100, 100, 255};
    g_current_color_scheme.face_light = {200, 200, 200, 255};
    g_current_color_scheme.face_dark = {30, 30, 30, 255};
    g_current_color_scheme.shade = {0, 0, 0, 255};
    g_current_color_scheme.text = {250, 250, 250, 255};
    ui_element e(0, 0, 40, 20);
    // The runs are recorded back to front, so the indices below follow the layering of the button.
    e.draw_button_plate(false, false);
    // Shadow, shade plate, face plate, highlight line.
    ASSERT_EQ(painter.gl.runs.size(), 4u);
    // The shadow keeps one colour and fades by alpha alone, from 0 at the top to 100 at the
    // bottom: vertex 0 lies on the upper part of the octagon and vertex 5 on the lower.
    EXPECT_EQ(painter.gl.runs[0].vertices[0].colour, (cColor_rgba{200, 200, 200, 0}));
    EXPECT_EQ(painter.gl.runs[0].vertices[5].colour, (cColor_rgba{200, 200, 200, 100}));
    // Growing by 1 moves the corner to (-1, -1), and the bevel puts the first vertex at -1 + 3 =
    // 2.
    expect_vertex(painter.gl.runs[0].vertices[0], -1.0f, 2.0f);  // grown by 1, bevel 3
    // Face 100 and face_light 200 mixed at 0.75 give 175.
    EXPECT_EQ(painter.gl.runs[2].vertices[0].colour, (cColor_rgba{175, 175, 175, 255}));  // 0.75 to face_light
    const cPrimitive_run& line = painter.gl.runs[3];
    // One pixel high, from y 1 to 2, and kept off the bevels: it runs from 3 to 40 - 3 = 37.
    expect_vertex(line.vertices[0], 3.0f, 1.0f);
    expect_vertex(line.vertices[2], 37.0f, 2.0f);
    EXPECT_EQ(line.vertices[0].colour, (cColor_rgba{250, 250, 250, 40}));

    painter.clear();
    e.draw_button_plate(true, false);
    // Pressing drops the highlight line and changes the face plate to face_dark, while the shadow
    // and shade plate remain.
    ASSERT_EQ(painter.gl.runs.size(), 3u);
    EXPECT_EQ(painter.gl.runs[2].vertices[0].colour, (cColor_rgba{30, 30, 30, 255}));
}

TEST_F(ElementDrawing, cached_list_element_requests_a_slot_then_draws_its_visible_part)
{
    // The slot list belongs to a global controller, and the index 0 expected below holds only if
    // it starts empty.
    g_view_controller.fbo_cache_slots.clear();
    const ui_element list(0, 20, 50, 10);
    {
        ui_element item(0, 10, 20, 30);
        // The first call reserves a slot and stores its index in the item; there is no image to
        // show until the slot has been drawn.
        item.draw_cached_in_list(list);  // no slot yet: requested, nothing drawn
        EXPECT_TRUE(painter.framebuffers.empty());
        ASSERT_EQ(item.fbo_cache_index, 0);
        ASSERT_EQ(g_view_controller.fbo_cache_slots.size(), 1u);
        EXPECT_EQ(g_view_controller.fbo_cache_slots[0].owner, &item);

        // Reset by hand so that the next check proves the second draw marked the slot as used.
        g_view_controller.fbo_cache_slots[0].used = 0;
        item.draw_cached_in_list(list);
        EXPECT_EQ(g_view_controller.fbo_cache_slots[0].used, 1);
        ASSERT_EQ(painter.framebuffers.size(), 1u);
        EXPECT_EQ(painter.framebuffers[0].framebuffer, &g_view_controller.fbo_cache_slots[0].framebuffer);
        EXPECT_FLOAT_EQ(painter.framebuffers[0].x, 0.0f);
        // The item covers y 10 to 40 and the list 20 to 30, so the visible part starts at 20 and
        // is 10 high. Across, the item fits in the list and keeps its full 20.
        EXPECT_FLOAT_EQ(painter.framebuffers[0].y, 20.0f);  // the list's top
        EXPECT_FLOAT_EQ(painter.framebuffers[0].w, 20.0f);
        EXPECT_FLOAT_EQ(painter.framebuffers[0].h, 10.0f);  // down to the list's bottom

        ui_element thin(0, 0, 1, 30);
        // An element one pixel wide does not get a slot, although it overlaps the list vertically.
        // The count stays at 1.
        thin.draw_cached_in_list(list);
        EXPECT_EQ(g_view_controller.fbo_cache_slots.size(), 1u);
    }
    // The destroyed element no longer owns its slot.
    EXPECT_EQ(g_view_controller.fbo_cache_slots[0].owner, nullptr);
    // Leaves the shared list empty for tests that run later.
    g_view_controller.fbo_cache_slots.clear();
}

TEST_F(ElementDrawing, switch_plate_on_has_an_accent_rim_and_a_gloss_over_the_top_half)
{
    g_current_color_scheme.accent = {255, 128, 0, 255};
    g_current_color_scheme.face = {60, 60, 60, 255};
    g_current_color_scheme.shade = {10, 10, 10, 255};
    g_current_color_scheme.face_light = {90, 90, 90, 255};
    ui_element e(0, 0, 40, 20);
    e.draw_switch_plate(true);
    ASSERT_EQ(painter.gl.runs.size(), 3u);
    // Shrunk by 1 the corner is (1, 1), and the bevel of 3 moves the first vertex down to 1 + 3 =
    // 4.
    expect_vertex(painter.gl.runs[0].vertices[0], 1.0f, 4.0f);  // one pixel in, bevel 3
    EXPECT_EQ(painter.gl.runs[0].vertices[0].colour, (cColor_rgba{255, 128, 0, 255}));
    // The inner plate is shrunk by 2, so one pixel of the accent plate stays visible as the rim.
    expect_vertex(painter.gl.runs[1].vertices[0], 2.0f, 5.0f);
    EXPECT_EQ(painter.gl.runs[1].vertices[0].colour, (cColor_rgba{60, 60, 60, 255}));
    const cPrimitive_run& gloss = painter.gl.runs[2];
    expect_vertex(gloss.vertices[1], 4.0f, 1.0f);
    // The top half is 40 x 10; shrunk by 1 it runs from (1, 1) to (39, 9), and the bevel pulls the
    // bottom point in to 39 - 3 = 36.
    expect_vertex(gloss.vertices[5], 36.0f, 9.0f);  // the bottom of the top half, shrunk by 1
    EXPECT_EQ(gloss.vertices[1].colour, (cColor_rgba{10, 10, 10, 80}));
    // The gloss fades out completely at its lower edge, so no line shows across the middle of the
    // switch.
    EXPECT_EQ(gloss.vertices[5].colour, (cColor_rgba{10, 10, 10, 0}));

    painter.clear();
    e.draw_switch_plate(false);
    // Switched off, the rim takes face_light in place of the accent and the gloss is left out,
    // which leaves two runs.
    ASSERT_EQ(painter.gl.runs.size(), 2u);
    EXPECT_EQ(painter.gl.runs[0].vertices[0].colour, (cColor_rgba{90, 90, 90, 255}));
    // Face 60 and shade 10 meet halfway at 35.
    EXPECT_EQ(painter.gl.runs[1].vertices[0].colour, (cColor_rgba{35, 35, 35, 255}));  // halfway face to shade
}

TEST_F(ElementDrawing, hue_disc_has_thirty_three_vertices_eleven_degrees_apart)
{
    ui_element e(50, 40, 20, 10);
    // As with the ellipse outline, x and y are the centre and w and h the radii, so the first
    // vertex is at 50 + 20 = 70.
    e.fill_hue_disc();
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    const cPrimitive_run& r = painter.gl.runs[0];
    EXPECT_EQ(r.mode, static_cast<uint32_t>(GL_POLYGON));
    // Steps of 11 degrees from 0 to 352 give 33 vertices. 360 is not a multiple of 11, so the last
    // gap is 8 degrees, and the polygon closes it by itself.
    ASSERT_EQ(r.vertices.size(), 33u);
    expect_vertex(r.vertices[0], 70.0f, 40.0f);
    EXPECT_EQ(r.vertices[0].colour, (cColor_rgba{255, 0, 0, 255}));
    // The last vertex at 352 degrees, just above the start.
    EXPECT_NEAR(r.vertices[32].position.x, 69.805f, 1e-3f);
    EXPECT_NEAR(r.vertices[32].position.y, 38.608f, 1e-3f);
    // Angles turn downwards on screen: 90 degrees is straight below the centre, at 40 + 10 = 50.
    const cVec3 p = e.ellipse_point(90.0f);
    EXPECT_FLOAT_EQ(p.x, 50.0f);
    EXPECT_FLOAT_EQ(p.y, 50.0f);
}

TEST_F(ElementDrawing, outlines_are_line_loops_around_the_grown_shape)
{
    ui_element e(10, 10, 20, 10);
    // The number grows the outline: 10 - 1 = 9 at the top-left, 30 + 1 = 31 and 20 + 1 = 21 at the
    // bottom-right.
    e.draw_outline(k_red, 1);
    e.draw_bevel_outline(k_green, 2, 0);
    ASSERT_EQ(painter.gl.runs.size(), 2u);
    EXPECT_EQ(painter.gl.runs[0].mode, static_cast<uint32_t>(GL_LINE_LOOP));
    // A line loop joins the last point to the first, so the corners are not repeated.
    ASSERT_EQ(painter.gl.runs[0].vertices.size(), 4u);
    expect_vertex(painter.gl.runs[0].vertices[0], 9.0f, 9.0f);
    expect_vertex(painter.gl.runs[0].vertices[2], 31.0f, 21.0f);
    ASSERT_EQ(painter.gl.runs[1].vertices.size(), 8u);
    // Bevel 2 without growth: the left edge is cut to run from 10 + 2 = 12 down to 20 - 2 = 18,
    // between the first and the last vertex.
    expect_vertex(painter.gl.runs[1].vertices[0], 10.0f, 12.0f);
    expect_vertex(painter.gl.runs[1].vertices[7], 10.0f, 18.0f);
    EXPECT_EQ(painter.gl.runs[1].vertices[7].colour, k_green);
}

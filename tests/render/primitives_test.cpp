// The overlay shapes as the GL table receives them: vertex counts of the
// segment rule, the exact corners of the 2D shapes, the line weights of the
// graded grid, dashes and rings, recorded without a window.
#include <gtest/gtest.h>

#include <cmath>

#include "render/gl_context.h"
#include "render/primitives.h"
#include "render/texture.h"
#include "support/frame_services_double.h"
#include "support/primitive_recorder.h"
#include "support/recorders.h"

namespace {

const cColor_rgba k_white{255, 255, 255, 255};
const cColor_rgba k_red{255, 0, 0, 255};
// Half alpha makes it visible whether a shape keeps the caller's alpha (128) or forces it to
// opaque (255).
const cColor_rgba k_blue{0, 0, 255, 128};

// Compares within a few float steps, which suits whole coordinates. Results of sine and cosine
// that should be 0 need EXPECT_NEAR instead, because a tiny remainder is not equal to 0 here.
void expect_at(const cPrimitive_vertex& v, float x, float y, float z = 0.0f)
{
    EXPECT_FLOAT_EQ(v.position.x, x);
    EXPECT_FLOAT_EQ(v.position.y, y);
    EXPECT_FLOAT_EQ(v.position.z, z);
}

// Catches the NaN or infinity that a division by a zero length or a zero scale would leave in a
// vertex.
bool all_finite(const cPrimitive_recorder& gl)
{
    for (const cPrimitive_run& r : gl.runs)
        for (const cPrimitive_vertex& v : r.vertices)
            if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z))
                return false;
    return true;
}

} // namespace

// ---- 2D shapes --------------------------------------------------------------------------

TEST(primitives_2d, circles_and_discs_take_their_segments_from_the_radius)
{
    // The disc steps by 360 div n degrees (64 segments: 5 degrees, 72 rim
    // points), then adds its centre and closes on its first rim point.
    struct {
        // Radius 2 takes 9 segments: 360 / 9 = 40 degrees gives 9 rim points, and the centre and
        // the closing point make 11. Radius 0 still gets 8 segments, so a circle never runs out of
        // points.
        float radius;
        int segments;
        int disc_vertices;
    } const cases[] = {{2.0f, 9, 11}, {0.0f, 8, 10}, {100.0f, 64, 74}, {10.0f, 20, 22}};
    for (const auto& c : cases) {
        cPrimitive_recorder gl;
        // A segment count of 0 asks for the count to be taken from the radius; the tests below
        // pass 4 to fix it.
        draw_circle_2d(100, 50, c.radius, k_white, true, 0);
        ASSERT_EQ(gl.runs.size(), 1u);
        EXPECT_EQ(gl.runs[0].mode, static_cast<uint32_t>(GL_LINE_LOOP));
        EXPECT_EQ(static_cast<int>(gl.runs[0].vertices.size()), c.segments) << c.radius;
        draw_disc_2d(100, 50, c.radius, k_white, k_red, 0);
        // The recorder keeps adding runs, so the disc is run 1 after the circle's run 0.
        ASSERT_EQ(gl.runs.size(), 2u);
        EXPECT_EQ(static_cast<int>(gl.runs[1].vertices.size()), c.disc_vertices) << c.radius;
    }
}

TEST(primitives_2d, circle_points_are_truncated_to_whole_pixels)
{
    cPrimitive_recorder gl;
    draw_circle_2d(10, 20, 5.5f, k_white, false, 4);
    ASSERT_EQ(gl.runs.size(), 1u);
    const auto& v = gl.runs[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(gl.runs[0].mode, static_cast<uint32_t>(GL_POLYGON));
    // The sum of centre and offset is cut, not the offset: 10 + 5.5 = 15.5 becomes 15 and 10 - 5.5
    // = 4.5 becomes 4. The shape therefore reaches 5 pixels to the right but 6 to the left.
    expect_at(v[0], 15, 20);  // 15.5
    expect_at(v[1], 10, 25);  // 25.5
    expect_at(v[2], 4, 20);   // 4.5
    expect_at(v[3], 10, 14);  // 14.5
    EXPECT_EQ(gl.smooth_styles, 1);
    EXPECT_EQ(gl.plain_styles, 1);
}

TEST(primitives_2d, disc_fans_from_the_centre_colour_to_the_rim_colour)
{
    cPrimitive_recorder gl;
    draw_disc_2d(0, 0, 10.0f, k_white, k_red, 4);
    ASSERT_EQ(gl.runs.size(), 1u);
    const auto& v = gl.runs[0].vertices;
    EXPECT_EQ(gl.runs[0].mode, static_cast<uint32_t>(GL_TRIANGLE_FAN));
    // Centre, four rim points and the first rim point again make 6; without the repeat the fan
    // would miss its last quarter.
    ASSERT_EQ(v.size(), 6u);
    expect_at(v[0], 0, 0);
    EXPECT_EQ(v[0].colour, k_white);
    expect_at(v[1], 10, 0);
    EXPECT_EQ(v[1].colour, k_red);
    // The cosine of 90 degrees is not exactly 0 in floating point, so x needs a tolerance.
    EXPECT_NEAR(v[2].position.x, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(v[2].position.y, 10.0f);
    expect_at(v[5], 10, 0);
    EXPECT_EQ(v[5].colour, k_red);
}

TEST(primitives_2d, rect_modes_give_squares_and_corner_triangles)
{
    struct {
        int mode;
        bool outline;
        // Triangles fill only three of the four pairs; count says how many are compared.
        float corners[4][2];
        int count;
    } const cases[] = {
        // Filled mode 6: side s + 1, the bottom-right corner left out.
        {6, false, {{20, 30}, {31, 30}, {20, 41}}, 3},
        // Outlined mode 6 keeps side s.
        {6, true, {{20, 30}, {30, 30}, {20, 40}}, 3},
        // Mode 7 opens left-down (side s even filled), its right angle at (x, y).
        {7, false, {{10, 30}, {20, 30}, {20, 40}}, 3},
        // Mode 8 opens right-up: the top-right corner left out.
        {8, false, {{20, 19}, {31, 30}, {20, 30}}, 3},
        // Mode 9 opens left-up: the top-left corner left out.
        {9, false, {{20, 19}, {20, 30}, {9, 30}}, 3},
        // Any other mode is the whole square.
        {0, false, {{20, 30}, {30, 30}, {30, 40}, {20, 40}}, 4},
    };
    for (const auto& c : cases) {
        cPrimitive_recorder gl;
        // With side 10 at (20, 30), filled mode 6 reaches 20 + 11 = 31 and 30 + 11 = 41, while its
        // outline stops at 30 and 40. Filled mode 9 goes the other way, to 20 - 11 = 9 and 30 - 11
        // = 19.
        draw_rect_2d(20, 30, 10, c.mode, k_red, c.outline);
        ASSERT_EQ(gl.runs.size(), 1u);
        EXPECT_EQ(gl.runs[0].mode, static_cast<uint32_t>(c.outline ? GL_LINE_LOOP : GL_POLYGON));
        const auto& v = gl.runs[0].vertices;
        ASSERT_EQ(static_cast<int>(v.size()), c.count) << "mode " << c.mode;
        for (int i = 0; i < c.count; ++i) expect_at(v[static_cast<size_t>(i)], c.corners[i][0], c.corners[i][1]);
        EXPECT_EQ(v[0].colour, k_red);
    }
}

TEST(primitives_2d, corner_marks_have_legs_of_d_plus_one_but_top_right_d)
{
    cPrimitive_recorder gl;
    draw_rect_corner_marks(0, 0, 100, 50, k_white, 4);
    ASSERT_EQ(gl.runs.size(), 1u);
    const auto& v = gl.runs[0].vertices;
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(gl.runs[0].mode, static_cast<uint32_t>(GL_TRIANGLES));
    // Each corner owns three vertices, going round from the top left: 0 to 2, 3 to 5, 6 to 8 and 9
    // to 11.
    expect_at(v[0], 0, 0);
    expect_at(v[1], 5, 0);
    expect_at(v[2], 0, 5);
    expect_at(v[3], 100, 0);
    expect_at(v[4], 100, 4);
    // The top-right legs are 100 - 96 = 4 long, one less than the 5 of the other corners.
    expect_at(v[5], 96, 0);
    expect_at(v[6], 100, 50);
    expect_at(v[7], 95, 50);
    expect_at(v[8], 100, 45);
    expect_at(v[9], 0, 50);
    expect_at(v[10], 0, 45);
    expect_at(v[11], 5, 50);
}

TEST(primitives_2d, quads_carry_their_corner_colours)
{
    const cColor_rgba grey{100, 100, 100, 200};
    cPrimitive_recorder gl;
    // The alpha factors come in the order top-left, top-right, bottom-left, bottom-right, but the
    // vertices go round the rectangle. So 0.0 shows up at vertex 2 and 0.25 x 200 = 50 at vertex
    // 3.
    draw_rect_corner_alpha(10, 10, 20, 20, grey, 1.0f, 0.5f, 0.25f, 0.0f);
    draw_gradient_rect_h(0, 0, 8, 4, k_white, k_red);
    draw_gradient_rect_v(0, 0, 8, 4, k_white, k_red);
    ASSERT_EQ(gl.runs.size(), 3u);
    // Corners top-left, top-right, bottom-right, bottom-left.
    const auto& a = gl.runs[0].vertices;
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a[0].colour.a, 200);
    EXPECT_EQ(a[1].colour.a, 100);
    EXPECT_EQ(a[2].colour.a, 0);
    EXPECT_EQ(a[3].colour.a, 50);
    expect_at(a[2], 30, 30);
    const auto& h = gl.runs[1].vertices;
    EXPECT_EQ(h[0].colour, k_white);
    EXPECT_EQ(h[1].colour, k_red);
    EXPECT_EQ(h[2].colour, k_red);
    EXPECT_EQ(h[3].colour, k_white);
    const auto& w = gl.runs[2].vertices;
    EXPECT_EQ(w[0].colour, k_white);
    EXPECT_EQ(w[1].colour, k_white);
    EXPECT_EQ(w[2].colour, k_red);
    EXPECT_EQ(w[3].colour, k_red);
}

TEST(primitives_2d, soft_frame_fades_outward_around_the_rectangle)
{
    cPrimitive_recorder gl;
    draw_soft_frame(10, 20, 30, 40, k_red, 3);
    ASSERT_EQ(gl.runs.size(), 1u);
    const auto& v = gl.runs[0].vertices;
    EXPECT_EQ(gl.runs[0].mode, static_cast<uint32_t>(GL_TRIANGLE_STRIP));
    // Five inner and outer pairs: four corners and the first one again, which closes the strip.
    ASSERT_EQ(v.size(), 10u);
    const float inner[5][2] = {{10, 20}, {40, 20}, {40, 60}, {10, 60}, {10, 20}};
    // The outer edge lies 3 beyond each side: 10 - 3 = 7, 10 + 30 + 3 = 43 and 20 + 40 + 3 = 63.
    const float outer[5][2] = {{7, 17}, {43, 17}, {43, 63}, {7, 63}, {7, 17}};
    for (size_t k = 0; k < 5; ++k) {
        expect_at(v[2 * k], inner[k][0], inner[k][1]);
        EXPECT_EQ(v[2 * k].colour.a, 255);
        expect_at(v[2 * k + 1], outer[k][0], outer[k][1]);
        EXPECT_EQ(v[2 * k + 1].colour.a, 0);
        // The outer vertices keep the red and lose only their alpha, so the frame fades without
        // turning dark on the way.
        EXPECT_EQ(v[2 * k + 1].colour.r, 255);
    }
}

TEST(primitives_2d, arrow_head_sits_at_the_tip_and_a_pointless_arrow_has_none)
{
    {
        cPrimitive_recorder gl;
        // Zero for the last two arguments leaves the head to be sized from the arrow's length,
        // here 100.
        draw_arrow_2d(0, 0, 100, 0, k_red, 3.0f, 0.0f, 0.0f);
        ASSERT_EQ(gl.runs.size(), 2u);
        EXPECT_EQ(gl.runs[0].mode, static_cast<uint32_t>(GL_LINES));
        EXPECT_FLOAT_EQ(gl.runs[0].line_width, 3.0f);
        const auto& t = gl.runs[1].vertices;
        EXPECT_EQ(gl.runs[1].mode, static_cast<uint32_t>(GL_TRIANGLES));
        ASSERT_EQ(t.size(), 3u);
        // A quarter of the length back, a fifth of it wide.
        expect_at(t[0], 100, 0);
        expect_at(t[1], 75, 10);
        expect_at(t[2], 75, -10);
        // The line width and smoothing are state shared with whatever is drawn next, so both must
        // be back at their plain values.
        EXPECT_FLOAT_EQ(gl.line_width, 1.0f);
        EXPECT_EQ(gl.enabled.count(GL_LINE_SMOOTH), 0u);
    }
    {
        cPrimitive_recorder gl;
        // With both ends at the same point there is no direction for a head: the line is still
        // sent, the triangle is dropped, and no coordinate may turn into NaN.
        draw_arrow_2d(40, 40, 40, 40, k_red, 2.0f, 0.0f, 0.0f);
        ASSERT_EQ(gl.runs.size(), 1u);
        EXPECT_EQ(gl.runs[0].mode, static_cast<uint32_t>(GL_LINES));
        EXPECT_TRUE(all_finite(gl));
        EXPECT_FLOAT_EQ(gl.line_width, 1.0f);
    }
}

// Colour blending switched for one case and put back.
class primitives_blending : public ::testing::Test {
protected:
    // The flag lives in the shared graphics context, so a test that left it changed would alter
    // the drawing of later tests.
    void SetUp() override { saved_ = g_gl_context.color_blending; }
    void TearDown() override { g_gl_context.color_blending = saved_; }
    // Supplies the line width, base colour and text colour that the shapes ask for, so each test
    // sets them here.
    cFrame_services_double ui;

private:
    uint8_t saved_ = 1;
};

TEST_F(primitives_blending, two_tone_rule_lays_the_first_colour_over_the_second)
{
    ui.line_width = 2;
    g_gl_context.color_blending = 1;
    cPrimitive_recorder gl;
    // With line width 2 the lower layer is 4 high (6 to 10) and the upper one 2 high (6 to 8). The
    // second colour goes first, so that it stays visible only below the first.
    draw_two_tone_rule(5, 6, 50, k_red, k_blue);
    ASSERT_EQ(gl.runs.size(), 2u);
    // Two UI line widths of colour 2, then one of colour 1.
    expect_at(gl.runs[0].vertices[2], 55, 10);
    EXPECT_EQ(gl.runs[0].vertices[0].colour, k_blue);
    expect_at(gl.runs[1].vertices[2], 55, 8);
    EXPECT_EQ(gl.runs[1].vertices[0].colour, k_red);
    // Without colour blending both are laid over the scheme's base first:
    // an opaque colour stays, a clear one becomes the base.
    ui.line_width = 0;  // at least 1
    ui.theme_base = {60, 70, 80, 200};
    g_gl_context.color_blending = 0;
    gl.runs.clear();
    // Fully clear blue over the base gives the base's own 60, 70, 80, and the result is opaque
    // although the base has alpha 200. Line width 0 counts as 1, so the lower layer ends at 6 + 2
    // = 8.
    draw_two_tone_rule(5, 6, 50, k_red, cColor_rgba{0, 0, 255, 0});
    ASSERT_EQ(gl.runs.size(), 2u);
    expect_at(gl.runs[0].vertices[2], 55, 8);
    EXPECT_EQ(gl.runs[0].vertices[0].colour, (cColor_rgba{60, 70, 80, 255}));
    EXPECT_EQ(gl.runs[1].vertices[0].colour, k_red);
}

TEST_F(primitives_blending, outlined_icon_draws_four_shifted_outlines_then_the_icon)
{
    cTexture sheet;
    // Rows and columns of the sheet count from 1: row 2, column 3 of 4 starts at u = (3 - 1) / 4 =
    // 0.5 and v = (2 - 1) / 4 = 0.25.
    const cSprite_cell cell{&sheet, 4, 2, 3};
    // Alphas are cut to whole numbers: 255 / 3 = 85 and 85 / 2.7 = 31.5 gives 31. With the alpha
    // kept, 255 is capped to 140, and 140 / 2.7 = 51.9 gives 51.
    struct {
        cColor_rgba text;
        bool keep_alpha, black_or_white;
        cColor_rgba outline, icon;
    } const cases[] = {
        // A third of the alpha; a light icon gets a black outline of alpha 85 / 2.7.
        {{200, 200, 200, 255}, false, false, {0, 0, 0, 31}, {200, 200, 200, 85}},
        // Black or white: light grey becomes white; the outline alpha is capped at 140 / 2.7.
        {{200, 200, 200, 255}, true, true, {0, 0, 0, 51}, {255, 255, 255, 255}},
        // A dark icon gets a white outline.
        {{20, 20, 20, 255}, true, false, {255, 255, 255, 51}, {20, 20, 20, 255}},
    };
    g_gl_context.color_blending = 1;
    for (const auto& c : cases) {
        ui.text = c.text;
        cPrimitive_recorder gl;
        // The 8 is half the icon's side, so centre (50, 40) gives corners (42, 32) and (58, 48).
        draw_icon_outlined(cell, 50, 40, 8, c.keep_alpha, c.black_or_white);
        // The four outlines come first and the icon last, so that the icon covers their middle and
        // only a one-pixel edge shows.
        ASSERT_EQ(gl.runs.size(), 5u);
        const float shifts[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (size_t k = 0; k < 5; ++k) {
            const auto& v = gl.runs[k].vertices;
            ASSERT_EQ(v.size(), 4u);
            const float dx = k < 4 ? shifts[k][0] : 0.0f, dy = k < 4 ? shifts[k][1] : 0.0f;
            expect_at(v[0], 42 + dx, 32 + dy);
            expect_at(v[2], 58 + dx, 48 + dy);
            EXPECT_EQ(v[0].colour, k < 4 ? c.outline : c.icon) << "run " << k;
            // Row 2, column 3 of a 4 x 4 sheet.
            EXPECT_FLOAT_EQ(v[0].u, 0.5f);
            EXPECT_FLOAT_EQ(v[0].v, 0.25f);
        }
    }
    // Without colour blending: the cell once, opaque white.
    g_gl_context.color_blending = 0;
    cPrimitive_recorder gl;
    draw_icon_outlined(cell, 50, 40, 8, false, false);
    ASSERT_EQ(gl.runs.size(), 1u);
    // The text colour is still the dark one of the last case, which shows that it is ignored when
    // blending is off.
    EXPECT_EQ(gl.runs[0].vertices[0].colour, k_white);
    expect_at(gl.runs[0].vertices[0], 42, 32);
}

TEST(primitives_colour, nearest_black_or_white_splits_above_brightness_128)
{
    // The split fits the mean of the three channels: (255 + 0 + 129) / 3 = 128 stays black, (255 +
    // 0 + 132) / 3 = 129 becomes white. The incoming alpha does not matter; the result is opaque.
    struct {
        cColor_rgba colour;
        uint8_t level;
    } const cases[] = {
        {{128, 128, 128, 0}, 0},    {{129, 129, 129, 10}, 255}, {{255, 0, 129, 255}, 0},
        {{255, 0, 132, 255}, 255}, {{0, 0, 0, 255}, 0},       {{255, 255, 255, 0}, 255},
    };
    for (const auto& c : cases) {
        const cColor_rgba out = nearest_black_or_white(c.colour);
        EXPECT_EQ(out, (cColor_rgba{c.level, c.level, c.level, 255}))
            << int(c.colour.r) << " " << int(c.colour.g) << " " << int(c.colour.b);
    }
}

// ---- 3D lines ------------------------------------------------------------------------------

TEST(primitives_lines, dashes_every_other_step_or_one_solid_segment)
{
    // For length 9.5 the whole steps are 0 to 8, and the even ones 0, 2, 4, 6 and 8 make 5 dashes.
    struct {
        float length, dash;
        int segments;  // drawn
    } const cases[] = {
        {10.0f, 1.0f, 5},     // ten steps, the even ones drawn
        {9.5f, 1.0f, 5},      // nine whole steps
        {128.0f, 1.0f, 64},   // 128 dashes are still dashed
        {200.0f, 1.0f, 1},    // more than 128: solid
        {10.0f, 20.0f, 1},    // dash longer than the line: solid
    };
    for (const auto& c : cases) {
        cPrimitive_recorder gl;
        // The last argument asks the function to open and close a line batch of its own.
        draw_dashed_line({0, 0, 0}, {c.length, 0, 0}, k_red, c.dash, true);
        ASSERT_EQ(gl.runs.size(), 1u);
        const auto& v = gl.runs[0].vertices;
        ASSERT_EQ(static_cast<int>(v.size()), 2 * c.segments) << c.length << " / " << c.dash;
        // A solid line must reach the full length, not stop after the first dash.
        if (c.segments == 1) {
            expect_at(v[0], 0, 0);
            expect_at(v[1], c.length, 0);
        } else {
            // The second dash runs from 2 to 3, since step 1 is the gap.
            expect_at(v[2], 2, 0);
            expect_at(v[3], 3, 0);
        }
    }
}

TEST(primitives_lines, dash_length_0_follows_the_view_scale_and_a_zero_scale_draws_solid)
{
    cFixed_view_services view;
    view.scale = 100.0f;  // dashes of 1.5
    {
        cPrimitive_recorder gl;
        draw_dashed_line({0, 0, 0}, {0, 0, 9}, k_red, 0.0f, true);
        ASSERT_EQ(gl.runs.size(), 1u);
        ASSERT_EQ(gl.runs[0].vertices.size(), 6u);  // 6 steps, 3 drawn
        // The steps are 9 / 1.5 = 6 and the drawn ones are 0, 2 and 4; the last runs from 4 x 1.5
        // = 6 to 7.5.
        expect_at(gl.runs[0].vertices[5], 0, 0, 7.5f);
    }
    // A scale of 0 gives no usable dash length, so the line has to come out whole instead of being
    // divided by it.
    view.scale = 0.0f;
    {
        cPrimitive_recorder gl;
        draw_dashed_line({0, 0, 0}, {0, 0, 9}, k_red, 0.0f, true);
        ASSERT_EQ(gl.runs.size(), 1u);
        ASSERT_EQ(gl.runs[0].vertices.size(), 2u);
        EXPECT_TRUE(all_finite(gl));
    }
}

TEST(primitives_lines, dashes_join_the_callers_batch_without_one_of_their_own)
{
    cPrimitive_recorder gl;
    // Here the caller holds the open batch, so the function may only send vertices. The recorder
    // keeps those in its loose list: 4 steps, 2 of them drawn, 4 vertices.
    draw_dashed_line({0, 0, 0}, {4, 0, 0}, k_red, 1.0f, false);
    EXPECT_TRUE(gl.runs.empty());
    EXPECT_EQ(gl.loose.size(), 4u);
}

TEST(primitives_lines, middle_alpha_and_corner_lines)
{
    cPrimitive_recorder gl;
    draw_line_mid_alpha({0, 0, 0}, {2, 4, 6}, k_blue, 10);
    draw_corner_lines({0, 0, 0}, {4, 0, 0}, {0, 2, 0}, k_blue);
    ASSERT_EQ(gl.runs.size(), 2u);
    const auto& m = gl.runs[0].vertices;
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].colour.a, 128);
    // The middle vertex is the mean of both ends and alone takes the given alpha of 10; the ends
    // keep 128.
    expect_at(m[1], 1, 2, 3);
    EXPECT_EQ(m[1].colour, (cColor_rgba{0, 0, 255, 10}));
    EXPECT_EQ(m[2].colour.a, 128);
    const auto& c = gl.runs[1].vertices;
    // Each of the two sides is drawn as two segments that meet at its midpoint, so 2 sides x 2
    // segments x 2 ends make 8 vertices.
    ASSERT_EQ(c.size(), 8u);
    expect_at(c[1], 2, 0);
    expect_at(c[2], 2, 0);
    expect_at(c[3], 4, 0);
    expect_at(c[5], 0, 1);
    EXPECT_EQ(c[0].colour.a, 255);  // opaque
}

TEST(primitives_lines, sphere_points_lie_on_the_sphere)
{
    for (bool wire : {false, true}) {
        cPrimitive_recorder gl;
        draw_sphere({1, 2, 3}, 5.0f, k_red, wire, 6);
        // Solid: six stacks of seven slice pairs; wire: five rings of six
        // points and six slices of seven.
        EXPECT_EQ(gl.runs.size(), wire ? 11u : 6u);
        // Six stacks have five inner boundaries, hence five rings; the poles need none. That makes
        // 30 + 42 = 72 wire vertices and 6 x 14 = 84 solid ones.
        EXPECT_EQ(gl.vertex_count(), wire ? 5 * 6 + 6 * 7 : 6 * 14);
        for (const cPrimitive_run& r : gl.runs)
            for (const cPrimitive_vertex& v : r.vertices)
                EXPECT_NEAR(vec3_distance(v.position, {1, 2, 3}), 5.0f, 1e-4f);
    }
    cPrimitive_recorder gl;
    // Zero segments must end the function early, before any angle is divided by the count.
    draw_sphere({0, 0, 0}, 1.0f, k_red, false, 0);
    EXPECT_TRUE(gl.runs.empty());
}

// ---- shapes in a frame ------------------------------------------------------------------

TEST(primitives_frame, ring_between_two_radii)
{
    cCoord_frame frame;  // X is world -X
    {
        cPrimitive_recorder gl;
        // Equal radii enclose no area, so nothing is sent.
        draw_ring_in_frame(frame, 10, 10, k_white, k_red, 0, false);
        EXPECT_TRUE(gl.runs.empty());
    }
    cPrimitive_recorder gl;
    draw_ring_in_frame(frame, 10, 20, k_white, k_red, 0, false);
    draw_ring_in_frame(frame, 20, 10, k_white, k_red, 0, false);
    ASSERT_EQ(gl.runs.size(), 2u);
    const auto& v = gl.runs[0].vertices;
    // Radius 10 takes 20 segments: 18 degrees apart, 0 to 360 inclusive.
    ASSERT_EQ(v.size(), 42u);
    EXPECT_EQ(gl.runs[0].mode, static_cast<uint32_t>(GL_QUAD_STRIP));
    expect_at(v[0], -10, 0);
    EXPECT_EQ(v[0].colour, k_white);
    expect_at(v[1], -20, 0);
    EXPECT_EQ(v[1].colour, k_red);
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[1].v, 0.5f);
    // Swapped radii draw the same ring.
    const auto& w = gl.runs[1].vertices;
    ASSERT_EQ(w.size(), v.size());
    // The first colour goes with the smaller radius, whichever argument that radius came in. The
    // segment count follows the smaller radius too, so both calls match vertex for vertex.
    for (size_t i = 0; i < v.size(); ++i) {
        EXPECT_EQ(w[i].position, v[i].position);
        EXPECT_EQ(w[i].colour, v[i].colour);
    }
}

TEST(primitives_frame, ring_half_step_and_a_step_that_does_not_divide_360)
{
    cCoord_frame frame;
    cPrimitive_recorder gl;
    // Four segments step by 90 degrees, and the half step starts them at 45. The fifth angle, 405,
    // repeats the first and closes the strip.
    draw_ring_in_frame(frame, 10, 20, k_white, k_red, 4, true);
    ASSERT_EQ(gl.runs.size(), 1u);
    const auto& h = gl.runs[0].vertices;
    ASSERT_EQ(h.size(), 10u);  // 45, 135, 225, 315, 405
    EXPECT_NEAR(h[0].position.x, -10.0f * std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(h[0].position.y, 10.0f * std::sqrt(0.5f), 1e-4f);
    // 11 segments step by 32 degrees; the strip still closes at 360.
    draw_ring_in_frame(frame, 10, 20, k_white, k_red, 11, false);
    ASSERT_EQ(gl.runs.size(), 2u);
    const auto& c = gl.runs[1].vertices;
    // The step is 360 / 11 cut to 32. Its multiples 0 to 352 are 12 angles, and the added 360
    // makes 13 pairs. Without it a gap of 8 degrees would stay open.
    ASSERT_EQ(c.size(), 26u);  // 0, 32, ..., 352, 360
    EXPECT_NEAR(c[24].position.x, -10.0f, 1e-4f);
    EXPECT_NEAR(c[24].position.y, 0.0f, 1e-4f);
    EXPECT_NEAR(c[25].position.x, -20.0f, 1e-4f);
}

TEST(primitives_frame, graded_grid_weights_lines_by_their_index)
{
    cCoord_frame frame;
    cPrimitive_recorder gl;
    // Half size 12 with 12 divisions on either side puts the lines one unit apart, so a line's
    // index is also its offset.
    draw_graded_grid(frame, k_red, 12.0f, 0, 12, false, 255.0f, false);
    ASSERT_EQ(gl.runs.size(), 1u);
    const auto& v = gl.runs[0].vertices;
    ASSERT_EQ(v.size(), 25u * 4u);
    // weight x (12 - |i|) / 12, weight 200 for |i| 0, 6, 12; 150 for 3, 9;
    // 100 for 2, 4, 8, 10; 50 for the rest.
    const int alpha[13] = {200, 45, 83, 112, 66, 29, 100, 20, 33, 37, 16, 4, 0};
    for (int i = -12; i <= 12; ++i) {
        const size_t at = static_cast<size_t>((i + 12) * 4);
        const int expected = alpha[i < 0 ? -i : i];
        for (size_t k = 0; k < 4; ++k) EXPECT_EQ(v[at + k].colour.a, expected) << "line " << i;
        EXPECT_EQ(v[at].colour.r, 255);
        // The line along X at offset u = i, then the one along Y.
        expect_at(v[at], 12, static_cast<float>(i));
        expect_at(v[at + 1], -12, static_cast<float>(i));
        // The second line's offset is negated because it is measured along the frame's X, which is
        // world -X.
        expect_at(v[at + 2], static_cast<float>(-i), -12);
    }
}

TEST(primitives_frame, graded_grid_cross_border_and_fill)
{
    cCoord_frame frame;
    cPrimitive_recorder gl;
    draw_graded_grid(frame, k_red, 1.0f, 77, 4, true, 255.0f, true);
    // Lines without i = 0, the cross, the border, the fill.
    ASSERT_EQ(gl.runs.size(), 4u);
    // Four divisions give 9 indices. The middle one is left to the separate cross so that it is
    // not drawn twice, which leaves 8 with two lines each.
    EXPECT_EQ(gl.runs[0].vertices.size(), 8u * 4u);
    EXPECT_FLOAT_EQ(gl.runs[1].line_width, 2.0f);
    EXPECT_EQ(gl.runs[1].vertices[0].colour.a, 220);
    EXPECT_EQ(gl.runs[2].mode, static_cast<uint32_t>(GL_LINE_LOOP));
    EXPECT_EQ(gl.runs[3].mode, static_cast<uint32_t>(GL_QUADS));
    EXPECT_EQ(gl.runs[3].vertices[0].colour.a, 77);
    EXPECT_FLOAT_EQ(gl.line_width, 1.0f);
    // One division: intervals of 0 mark no line; the ends fade to 0.
    cPrimitive_recorder one;
    // The newest recorder receives the calls even though gl is still alive. Indices -1, 0 and 1
    // make 12 vertices, and the middle line falls back to the plain weight of 50 instead of 200.
    draw_graded_grid(frame, k_red, 1.0f, 0, 1, false, 255.0f, false);
    ASSERT_EQ(one.runs.size(), 1u);
    ASSERT_EQ(one.runs[0].vertices.size(), 12u);
    EXPECT_EQ(one.runs[0].vertices[0].colour.a, 0);
    EXPECT_EQ(one.runs[0].vertices[4].colour.a, 50);
    cPrimitive_recorder none;
    // With no divisions even the requested cross, border and fill are left out.
    draw_graded_grid(frame, k_red, 1.0f, 50, 0, true, 255.0f, true);
    EXPECT_TRUE(none.runs.empty());
}

TEST(primitives_frame, grid_lines_span_the_half_size_about_the_modelview_origin)
{
    cCoord_frame frame;
    // The frame's origin is moved far away on purpose: the expected vertices still lie around 0,
    // so only the frame's axes are used and the caller must place the grid through the modelview
    // matrix.
    frame.move_origin_to({100, 100, 100});
    cPrimitive_recorder gl;
    draw_grid_lines(frame, k_red, 2, 10.0f);
    ASSERT_EQ(gl.runs.size(), 1u);
    const auto& v = gl.runs[0].vertices;
    // Two divisions on either side give indices -2 to 2, and each sends two lines of two vertices.
    ASSERT_EQ(v.size(), 20u);
    // i = -2: t = -10; Y t - X s and Y t + X s (X is world -X).
    expect_at(v[0], 10, -10);
    expect_at(v[1], -10, -10);
    expect_at(v[2], 10, -10);
    expect_at(v[3], 10, 10);
    EXPECT_EQ(gl.smooth_styles, 1);
    EXPECT_EQ(gl.plain_styles, 1);
    cPrimitive_recorder none;
    draw_grid_lines(frame, k_red, 0, 10.0f);
    EXPECT_TRUE(none.runs.empty());
}

TEST(primitives_frame, band_and_rect_in_the_frame_plane)
{
    cCoord_frame frame;
    cPrimitive_recorder gl;
    // A fully transparent band sends nothing at all.
    draw_band_in_frame(frame, 1.0f, 2.0f, 3.0f, cColor_rgba{1, 2, 3, 0}, false);
    EXPECT_TRUE(gl.runs.empty());
    // The band widens from half side 1 at height 0 to half side 2 at height 3, as the vertex pairs
    // below show.
    draw_band_with_outline(frame, 1.0f, 2.0f, 3.0f, k_blue, k_red);
    ASSERT_EQ(gl.runs.size(), 2u);
    EXPECT_EQ(gl.runs[0].mode, static_cast<uint32_t>(GL_QUAD_STRIP));
    EXPECT_EQ(gl.runs[1].mode, static_cast<uint32_t>(GL_LINES));
    const auto& v = gl.runs[1].vertices;
    // Four slanted edges and the first one again make 5 lines, so vertex 9 is the same point as
    // vertex 1.
    ASSERT_EQ(v.size(), 10u);
    // (+y +x) first: frame X is world -X.
    expect_at(v[0], -1, 1, 0);
    expect_at(v[1], -2, 2, 3);
    expect_at(v[2], 1, 1, 0);
    expect_at(v[9], -2, 2, 3);
    EXPECT_EQ(v[0].colour, k_red);
    draw_rect_in_frame(frame, 2.0f, 1.0f, k_red, true);
    ASSERT_EQ(gl.runs.size(), 3u);
    EXPECT_EQ(gl.runs[2].mode, static_cast<uint32_t>(GL_LINE_LOOP));
    // The sizes 2 and 1 are half extents, so opposite corners lie at (2, -1) and (-2, 1).
    expect_at(gl.runs[2].vertices[0], 2, -1);
    expect_at(gl.runs[2].vertices[2], -2, 1);
}

TEST(primitives_frame, axis_letters_face_the_camera_in_the_axis_colours)
{
    cCoord_frame frame;
    cCoord_frame camera;
    camera.set_look_at({0, -10, 0}, {0, 0, 0});
    cPrimitive_recorder gl;
    // Lighting starts switched on so that the check at the end can tell whether the letters switch
    // it back.
    gl.lighting = true;
    // The three flags choose X, Y and Z; Y is off, so run 0 is the X with two strokes and run 1
    // the Z with three.
    draw_axis_letters(frame, camera, 1.0f, 0.0f, true, false, true);
    ASSERT_EQ(gl.runs.size(), 2u);
    EXPECT_EQ(gl.runs[0].vertices.size(), 4u);
    EXPECT_EQ(gl.runs[1].vertices.size(), 6u);
    EXPECT_EQ(gl.runs[0].vertices[0].colour, (cColor_rgba{255, 0, 0, 255}));
    EXPECT_EQ(gl.runs[1].vertices[0].colour, (cColor_rgba{0, 0, 255, 255}));
    // The camera looks along +Y: X and Z lie across it, so neither is pushed
    // out; the X letter is centred 2 s along world x, in the x-z plane.
    cVec3 centre = gl.runs[0].vertices[0].position + gl.runs[0].vertices[1].position;
    // The first two vertices are the ends of one stroke of the X, so half their sum is the middle
    // of the letter.
    EXPECT_NEAR(centre.x / 2, 2.0f, 1e-4f);
    EXPECT_NEAR(centre.y / 2, 0.0f, 1e-4f);
    for (const cPrimitive_vertex& p : gl.runs[0].vertices) EXPECT_NEAR(p.position.y, 0.0f, 1e-4f);
    EXPECT_TRUE(gl.lighting);
    EXPECT_EQ(gl.enabled.count(GL_LINE_SMOOTH), 0u);
}

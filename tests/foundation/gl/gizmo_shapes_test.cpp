// The gizmo shapes of gl_draw: arrows, lines with a point, circles, box
// faces and frame axes, drawn into the test context and read back.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "foundation/gl_draw.h"
#include "foundation/services.h"
#include "support/gl_context.h"

namespace {

const cColor_rgba k_red{255, 0, 0, 255};
const cColor_rgba k_green{0, 255, 0, 255};
const cColor_rgba k_blue{0, 0, 255, 255};

// Alpha is left out of the comparison, so a match says nothing about the opacity that was stored.
bool same_rgb(const cColor_rgba& p, const cColor_rgba& c) { return p.r == c.r && p.g == c.g && p.b == c.b; }

// x, y in -1..1 seen from +z (32 pixels per unit), no depth test or blending,
// plain one-pixel lines, lighting on (the shapes switch it off themselves).
class cShapes_gl : public cGl_test {
protected:
    void SetUp() override
    {
        cGl_test::SetUp();
        saved_ = g_gl_line_settings;
        // The settings are one global shared by the tests, so they start from their defaults and
        // not from what an earlier test left behind.
        g_gl_line_settings = cGl_line_settings{};
        g_gl_line_settings.smooth_lines = 0;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
        gl().clear(0, 0, 0, 1);
    }
    void TearDown() override
    {
        g_gl_line_settings = saved_;
        glDisable(GL_LIGHTING);
        cGl_test::TearDown();
    }
    // x = -1 gives column 0 and 0.5 gives 48; x = 1 gives 64, one past the last column, so check
    // such a result before reading a pixel with it.
    static int column(float x) { return static_cast<int>((x + 1.0f) * 32.0f); }
    static int row(float y) { return static_cast<int>((1.0f - y) * 32.0f); }
    // Looks at the 3 x 3 pixels around the point. A coordinate such as 0.5 falls on the border
    // between columns 47 and 48, and a one-pixel line there may land on either.
    bool colour_near(float x, float y, const cColor_rgba& c)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = column(x) + dx, py = row(y) + dy;
                if (px < 0 || py < 0 || px >= gl().width() || py >= gl().height()) continue;
                if (same_rgb(gl().pixel(px, py), c)) return true;
            }
        return false;
    }

private:
    cGl_line_settings saved_;
};

} // namespace

TEST(circle_segment_count, follows_the_radius_between_8_and_64)
{
    // Between its limits the count is (radius - 2) x 88 / 62 + 9, cut to an integer: radius 10
    // gives 20.35, so 20. Radius 100 would give 148 and is held at 64; a negative radius is
    // accepted and gets the floor.
    const struct {
        float radius;
        int segments;
    } cases[] = {{0.0f, 8}, {2.0f, 9}, {10.0f, 20}, {100.0f, 64}, {-50.0f, 8},
                 // 1.29: 7.99 lifts to the floor of 8; 17: 15 x 88 / 62 + 9 = 30.29;
                 // 40.75: 38.75 x 88 / 62 + 9 = 64 exactly; 40.7 stays below (63.93).
                 {1.29f, 8}, {17.0f, 30}, {40.75f, 64}, {40.7f, 63}};
    for (const auto& c : cases) EXPECT_EQ(circle_segment_count(c.radius), c.segments) << c.radius;
}

TEST_F(cShapes_gl, arrow_draws_shaft_and_cone_unlit_and_restores_lighting)
{
    // The cone's base lies at x = 0.4. At x = 0.5 it is still 0.2 x 0.3 / 0.4 = 0.15 wide to each
    // side, so y = 0.1 is inside it.
    draw_arrow_3d({-0.8f, 0.0f, 0.0f}, {0.8f, 0.0f, 0.0f}, k_red, 1.0f, 0.4f, 0.5f);
    EXPECT_TRUE(colour_near(-0.5f, 0.0f, k_red)) << "shaft";
    // The cone of length 0.4 and radius 0.2 widens the arrow near its tip.
    EXPECT_TRUE(colour_near(0.5f, 0.1f, k_red)) << "cone";
    EXPECT_FALSE(colour_near(-0.5f, 0.15f, k_red)) << "no cone along the shaft";
    EXPECT_TRUE(gl_lighting_enabled());
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 1.0f);
    // An arrow from a point to itself is drawn without failing.
    draw_arrow_3d({0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f}, k_green, 1.0f, 0.0f, 0.25f);
    // glGetError also reports an error recorded earlier and not yet read, so this covers the first
    // arrow too.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(cShapes_gl, line_with_point_marks_its_end_and_resets_the_sizes)
{
    draw_line_with_point({-0.8f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, k_green, 1.0f, 8.0f);
    EXPECT_TRUE(colour_near(-0.2f, -0.5f, k_green));
    // The point reaches 4 pixels from its centre. Three pixels up, even with the one-pixel
    // tolerance, is clear of the line itself, so only the point can give this colour.
    EXPECT_TRUE(colour_near(0.5f, -0.5f + 3.0f / 32.0f, k_green)) << "the 8-pixel point at the end";
    GLfloat size = 0;
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_FLOAT_EQ(size, 1.0f);
    EXPECT_TRUE(gl_lighting_enabled());
}

TEST_F(cShapes_gl, circle_outline_runs_at_its_radius_in_the_frame_plane)
{
    cCoord_frame frame;  // XY is the screen plane
    glDisable(GL_LIGHTING);
    draw_circle_3d(frame, 0.75f, k_blue, true, 64);
    EXPECT_TRUE(colour_near(0.75f, 0.0f, k_blue));
    EXPECT_TRUE(colour_near(0.0f, -0.75f, k_blue));
    // 0.75 / sqrt(2) = 0.53, the outline's point on the diagonal.
    EXPECT_TRUE(colour_near(-0.53f, 0.53f, k_blue));
    EXPECT_FALSE(colour_near(0.0f, 0.0f, k_blue)) << "an outline leaves the centre";
    gl().clear(0, 0, 0, 1);
    // A segment count of 0 must still give a disc that covers the centre.
    draw_circle_3d(frame, 0.75f, k_blue, false, 0);
    EXPECT_TRUE(colour_near(0.0f, 0.0f, k_blue)) << "filled";
}

TEST_F(cShapes_gl, box_outline_draws_edges_and_leaves_faces_open)
{
    cCoord_frame frame;
    glDisable(GL_LIGHTING);
    // The sizes act as half extents: the edges are expected 0.5 from the frame's origin, not 0.25.
    draw_box_in_frame(frame, {0.5f, 0.5f, 0.5f}, k_red, 1);
    EXPECT_TRUE(colour_near(0.5f, 0.0f, k_red));
    EXPECT_TRUE(colour_near(0.0f, 0.5f, k_red));
    // Front and back edges coincide in this view, so only a filled face could colour the centre.
    EXPECT_FALSE(same_rgb(gl().pixel(column(0.0f), row(0.0f)), k_red));
    gl().clear(0, 0, 0, 1);
    draw_box_in_frame(frame, {0.5f, 0.5f, 0.5f}, k_red, 0);
    EXPECT_TRUE(same_rgb(gl().pixel(column(0.0f), row(0.0f)), k_red)) << "filled faces";
    EXPECT_FALSE(same_rgb(gl().pixel(column(0.8f), row(0.0f)), k_red));
}

TEST_F(cShapes_gl, frame_axes_take_the_axis_colours)
{
    cCoord_frame frame;  // X runs along world -X
    glDisable(GL_LIGHTING);
    draw_frame_axes(frame, 0.8f);
    // The colours come from the services, so the test follows the palette in use. Z points along
    // the view and is not checked.
    EXPECT_TRUE(colour_near(-0.5f, 0.0f, gizmo_services().axis_color(0)));
    EXPECT_TRUE(colour_near(0.0f, 0.5f, gizmo_services().axis_color(1)));
    EXPECT_FALSE(colour_near(0.5f, 0.0f, gizmo_services().axis_color(0)));
}

#include <gtest/gtest.h>

#include <GL/gl.h>

#include "foundation/box_bounds.h"
#include "foundation/gl_draw.h"
#include "foundation/services.h"
#include "support/gl_context.h"
#include "support/recorders.h"

namespace {

// An orthographic view of x, y in -1..1 seen from +z, saved as the viewport
// set-up would save it.
void set_front_ortho_view(const cTest_gl_context& gl)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glGetDoublev(GL_MODELVIEW_MATRIX, g_gl_matrices.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, g_gl_matrices.projection);
    glGetIntegerv(GL_VIEWPORT, g_gl_matrices.viewport);
    g_window_height = static_cast<int16_t>(gl.height());
}

bool is_colour(const cColor_rgba& p, const cColor_rgba& c) { return p.r == c.r && p.g == c.g && p.b == c.b; }

// True when any pixel within 2 pixels of (x, y) has the colour.
bool colour_near(const cTest_gl_context& gl, int x, int y, const cColor_rgba& c)
{
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
            int px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= gl.width() || py >= gl.height()) continue;
            if (is_colour(gl.pixel(px, py), c)) return true;
        }
    return false;
}

} // namespace

TEST_F(cGl_test, a_red_quad_fills_its_middle_and_leaves_the_corners_black)
{
    gl().clear(0, 0, 0, 1);
    set_front_ortho_view(gl());
    gl_set_colour({255, 0, 0, 255});
    glBegin(GL_QUADS);
    glVertex3f(-0.5f, -0.5f, 0);
    glVertex3f(0.5f, -0.5f, 0);
    glVertex3f(0.5f, 0.5f, 0);
    glVertex3f(-0.5f, 0.5f, 0);
    glEnd();
    cColor_rgba centre = gl().pixel(32, 32);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(centre.b, 0);
    EXPECT_EQ(centre.a, 255);
    cColor_rgba corner = gl().pixel(0, 0);
    EXPECT_EQ(corner.r, 0);
    EXPECT_EQ(corner.g, 0);
    EXPECT_EQ(corner.b, 0);
}

TEST_F(cGl_test, box_corners_are_drawn_at_the_projected_corners_not_the_centre)
{
    cRecording_ui_services ui;
    ui.box_outline = {0, 255, 0, 255};
    g_gl_line_settings.plain_width = 3.0f;
    g_gl_line_settings.smooth_lines = 0;
    gl().clear(0, 0, 0, 1);
    set_front_ortho_view(gl());
    glEnable(GL_LIGHTING);

    cBox_bounds box;
    box.set_from_two({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
    box.draw_corners();

    EXPECT_TRUE(gl_lighting_enabled()) << "lighting is restored";
    cVec3 corner_screen;
    cVec3{0.5f, 0.5f, 0.5f}.project_to_screen(corner_screen);
    EXPECT_TRUE(colour_near(gl(), static_cast<int>(corner_screen.x), static_cast<int>(corner_screen.y), ui.box_outline));
    // Stubs are 0.3 of a side long, so the middle of the box and of its edges stay empty.
    EXPECT_FALSE(is_colour(gl().pixel(32, 32), ui.box_outline));
    cVec3 edge_middle;
    cVec3{0.0f, 0.5f, 0.5f}.project_to_screen(edge_middle);
    EXPECT_FALSE(is_colour(gl().pixel(static_cast<int>(edge_middle.x), static_cast<int>(edge_middle.y)), ui.box_outline));
    g_gl_line_settings = cGl_line_settings{};
}

TEST_F(cGl_test, line_styles_follow_the_settings)
{
    g_gl_line_settings.smooth_lines = 1;
    g_gl_line_settings.smooth_width = 2.0f;
    g_gl_line_settings.plain_width = 1.0f;
    g_gl_line_settings.scale_with_ui = 1;
    g_gl_line_settings.ui_scale = 1.5f;
    gl_line_style_smooth();
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 3.0f);
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    gl_line_style_plain();
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_FLOAT_EQ(width, 1.5f);
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    g_gl_line_settings.smooth_lines = 0;
    gl_line_style_smooth();
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    g_gl_line_settings = cGl_line_settings{};
}

TEST_F(cGl_test, guide_lines_reach_the_walls_facing_away_from_the_camera)
{
    cRecording_ui_services ui;
    ui.guide = {0, 0, 255, 255};
    gl().clear(0, 0, 0, 1);
    set_front_ortho_view(gl());
    // The eye sits at the origin, between every pair of walls, so all six
    // face away and the guide from (0.2, 0, 0) reaches the wall at x = -0.8.
    cBox_bounds box;
    box.set_from_two({-0.8f, -0.8f, -0.8f}, {0.8f, 0.8f, 0.8f});
    cPoint_list points;
    points.add_unique({0.2f, 0.0f, 0.0f});
    glDisable(GL_BLEND);
    draw_points_projected_on_box(points, false, box);
    cVec3 wall;
    cVec3{-0.7f, 0.0f, 0.0f}.project_to_screen(wall);
    EXPECT_TRUE(colour_near(gl(), static_cast<int>(wall.x), static_cast<int>(wall.y), ui.guide));
}

TEST(eye_position, comes_from_the_inverse_of_a_rigid_modelview)
{
    // A camera at (1, 2, 3) looking down -z: the modelview translates by -eye.
    double m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1};
    cVec3 eye = eye_from_modelview(m);
    EXPECT_FLOAT_EQ(eye.x, 1);
    EXPECT_FLOAT_EQ(eye.y, 2);
    EXPECT_FLOAT_EQ(eye.z, 3);
    // Turned a quarter about z: x' = -y, y' = x; translation -R eye.
    double r[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 2, -1, -3, 1};
    eye = eye_from_modelview(r);
    EXPECT_NEAR(eye.x, 1, 1e-6);
    EXPECT_NEAR(eye.y, 2, 1e-6);
    EXPECT_NEAR(eye.z, 3, 1e-6);
}

// Modifier handles drawn with GL into the test context and read back.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "foundation/gl_draw.h"
#include "mesh/mesh_draw.h"
#include "modifiers/gizmo_fixtures.h"
#include "modifiers/gizmos.h"
#include "modifiers/primitives.h"
#include "support/gl_context.h"

using namespace gizmo_test;

namespace {

bool same_rgb(const cColor_rgba& p, const cColor_rgba& c) { return p.r == c.r && p.g == c.g && p.b == c.b; }

// A three-quarter view of the origin for the 64 x 64 context, loaded into GL
// and saved for the screen projections; lighting on, depth testing on, no
// blending, plain one-pixel lines.
class cGizmo_gl : public cGl_test {
protected:
    void SetUp() override
    {
        cGl_test::SetUp();
        saved_lines_ = g_gl_line_settings;
        saved_draw_ = g_mesh_draw_settings;
        saved_matrices_ = g_gl_matrices;
        saved_height_ = g_window_height;
        g_gl_line_settings = cGl_line_settings{};
        g_gl_line_settings.smooth_lines = 0;
        install_gizmo_painter(&gl_gizmo_painter());
        reset_gizmo_drag();
        set_camera(input, {2.0f, -4.0f, 1.5f}, {0.0f, 0.0f, 0.0f}, 60.0f, gl().width(), gl().height());
        glViewport(0, 0, gl().width(), gl().height());
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(g_gl_matrices.projection);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(g_gl_matrices.modelview);
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_DEPTH_TEST);
        gl().clear(0, 0, 0, 1);
    }
    void TearDown() override
    {
        install_gizmo_painter(nullptr);
        reset_gizmo_drag();
        g_gl_line_settings = saved_lines_;
        g_mesh_draw_settings = saved_draw_;
        g_gl_matrices = saved_matrices_;
        g_window_height = saved_height_;
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        cGl_test::TearDown();
    }

    // True when a pixel within two pixels of the world point's projection has the colour.
    bool colour_near(const cVec3& p, const cColor_rgba& c)
    {
        const cVec3 w = screen_of(p);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int x = static_cast<int>(w.x) + dx, y = static_cast<int>(w.y) + dy;
                if (x < 0 || y < 0 || x >= gl().width() || y >= gl().height()) continue;
                if (same_rgb(gl().pixel(x, y), c)) return true;
            }
        return false;
    }

    // A grey wall between the camera and the gizmo, drawn with depth testing.
    void draw_wall()
    {
        glDisable(GL_LIGHTING);
        glColor4ub(90, 90, 90, 255);
        glBegin(GL_QUADS);
        glVertex3f(-20.0f, -1.5f, -20.0f);
        glVertex3f(20.0f, -1.5f, -20.0f);
        glVertex3f(20.0f, -1.5f, 20.0f);
        glVertex3f(-20.0f, -1.5f, 20.0f);
        glEnd();
        glEnable(GL_LIGHTING);
    }

    cScripted_gizmo_services input;

private:
    cGl_line_settings saved_lines_;
    cMesh_draw_settings saved_draw_;
    cGl_matrices saved_matrices_;
    int16_t saved_height_ = 1;
};

} // namespace

TEST_F(cGizmo_gl, box_handles_put_axis_colours_at_their_ends_over_the_scene)
{
    cMDF_create_box box;
    box.float_params[0].set(1.2f);
    box.float_params[1].set(1.0f);
    box.float_params[2].set(1.4f);
    draw_wall();
    g_mesh_draw_settings.view_lighting = 1;
    EXPECT_FALSE(box.draw_gizmo_on_top());

    const float tip = 1.25f * gizmo_screen_size({0, 0, 0}) / 6.0f;
    const cCoord_frame& g = box.gizmo;
    const cVec3 ends[3] = {g.x_axis(1.2f + tip), g.y_axis(1.0f + tip), g.z_axis(1.4f + tip)};
    const cColor_rgba colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(colour_near(ends[i], colours[i])) << "end of axis " << i;
        EXPECT_TRUE(colour_near(ends[i] * 0.6f, colours[i])) << "shaft of axis " << i;
    }
    // Unlit and drawn over the wall, away from the handles the wall stays grey.
    EXPECT_TRUE(same_rgb(gl().pixel(2, 2), {90, 90, 90, 255}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "depth testing is restored";
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "lighting follows the setting";
}

TEST_F(cGizmo_gl, depth_testing_stays_off_when_it_was_off_and_hidden_handles_draw_nothing)
{
    cMDF_create_box box;
    glDisable(GL_DEPTH_TEST);
    g_mesh_draw_settings.view_lighting = 0;
    box.draw_gizmo_on_top();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

    gl().clear(0, 0, 0, 1);
    input.show_3d = false;
    EXPECT_FALSE(box.draw_gizmo_on_top());
    for (const cColor_rgba& p : gl().pixels()) ASSERT_TRUE(same_rgb(p, {0, 0, 0, 255}));
}

// The render worker's GL drawing: the background sphere around the eye.
#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "mesh/mesh_draw.h"
#include "mesh/mesh_gl.h"
#include "render/camera.h"
#include "render/render_worker.h"
#include "support/frame_services_double.h"
#include "support/gl_context.h"

namespace {

// Draws the sky sphere into the test target and reads single pixels back to check its grey, its
// blending and the cases where it leaves the target untouched. SetUp switches the global mesh
// settings to buffer objects, builds the sphere and prepares matrices and blending. Each test then
// sets the worker's global settings, clears and draws. Those settings outlive a test, so TearDown
// puts the saved copies back.
class RenderWorkerGlTest : public cGl_test {
protected:
    void SetUp() override
    {
        cGl_test::SetUp();
        g_gl_bind_cache.reset();
        saved_ = g_mesh_draw_settings;
        saved_settings_ = g_render_worker.settings;
        g_mesh_draw_settings.buffer_objects_available = 1;
        g_mesh_draw_settings.use_vbo_if_supported = 1;
        g_render_worker.build_sky_sphere();
        // The eye at the sphere's centre, looking down -z.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Anything nearer than 1 or farther than 100000 is clipped, so the whole sphere has to lie
        // in that range to cover the corners too.
        gluPerspective(60.0, 1.0, 1.0, 100000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override
    {
        glDisable(GL_BLEND);
        // GL calls need a current context, so the buffers go before the base TearDown runs.
        g_render_worker.sky_mesh.release_vbos();
        g_render_worker.settings = saved_settings_;
        g_mesh_draw_settings = saved_;
        g_gl_bind_cache.reset();
        cGl_test::TearDown();
    }
    cMesh_draw_settings saved_;
    cRender_settings saved_settings_;
    cCamera camera_;
};

TEST_F(RenderWorkerGlTest, sky_sphere_fills_the_view_in_its_grey_and_alpha)
{
    cFrame_services_double services;
    g_render_worker.settings.sky_grey = 200;
    g_render_worker.settings.sky_alpha = 255.0f;
    gl().clear(0.0f, 0.0f, 0.0f, 1.0f);
    g_render_worker.draw_sky_sphere(camera_);
    const cColor_rgba centre = gl().pixel(32, 32);
    const cColor_rgba corner = gl().pixel(1, 1);
    EXPECT_EQ(centre.r, 200);
    EXPECT_EQ(centre.g, 200);
    EXPECT_EQ(corner.b, 200);
    // Half opacity over black: half the grey.
    g_render_worker.settings.sky_alpha = 128.0f;
    gl().clear(0.0f, 0.0f, 0.0f, 1.0f);
    g_render_worker.draw_sky_sphere(camera_);
    // 200 x 128 / 255 = 100.4; the tolerance of 1 absorbs the rounding.
    EXPECT_NEAR(gl().pixel(32, 32).r, 100, 1);
    // Darkened to a quarter while the brush preview is open.
    services.preview_closed = false;
    // Back to full opacity, so that 200 / 4 = 50 comes from the darkening alone.
    g_render_worker.settings.sky_alpha = 255.0f;
    gl().clear(0.0f, 0.0f, 0.0f, 1.0f);
    g_render_worker.draw_sky_sphere(camera_);
    EXPECT_EQ(gl().pixel(32, 32).r, 50);
}

TEST_F(RenderWorkerGlTest, sky_sphere_at_alpha_zero_or_without_buffer_objects_draws_nothing)
{
    g_render_worker.settings.sky_alpha = 0.0f;
    gl().clear(0.0f, 0.0f, 0.0f, 1.0f);
    g_render_worker.draw_sky_sphere(camera_);
    EXPECT_EQ(gl().pixel(32, 32).r, 0);
    // Without buffer objects the opacity itself goes to 0.
    g_mesh_draw_settings.buffer_objects_available = 0;
    // Starts at full opacity, so the 0 read afterwards can only come from the draw call.
    g_render_worker.settings.sky_alpha = 255.0f;
    g_render_worker.draw_sky_sphere(camera_);
    EXPECT_EQ(g_render_worker.settings.sky_alpha, 0.0f);
    EXPECT_EQ(gl().pixel(32, 32).r, 0);
}

}  // namespace

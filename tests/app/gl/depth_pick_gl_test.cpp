// The depth pick under the pointer: the depth read at an off-axis pixel
// becomes the point on the drawn surface (the eye-space depth measured
// along the view axis is turned into a distance along the pixel's ray).
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>

#include "app/app_state.h"
#include "app/input/pointer_tracker.h"
#include "foundation/services.h"
#include "render/view_controller.h"
#include "support/gl_context.h"

namespace {

constexpr int k_side = 256;

class depth_pick_gl : public ::testing::Test {
protected:
    void SetUp() override
    {
        context_ = std::make_unique<cTest_gl_context>(k_side, k_side);
        ASSERT_TRUE(context_->ok()) << "no GL context: " << context_->error();
        saved_height_ = g_window_height;
        saved_view_ = g_view_controller.viewports[k_viewport_perspective];
        saved_index_ = g_view_controller.current_index;
        g_window_height = k_side;
        g_view_controller.current_index = k_viewport_perspective;
        cViewport& v = current_viewport();
        v.x = v.y = 0;
        v.w = v.h = k_side;
        // Close to the plane z = 0, looking down at it from the side, with
        // a wide view: the pixel rays fan out far from the view axis.
        v.camera = cCamera({0.0f, -50.0f, 30.0f}, {0.0f, 0.0f, 0.0f}, 60.0f);
        g_pointer_tracker.reset_tracker();
    }
    void TearDown() override
    {
        g_pointer_tracker.reset_tracker();
        g_view_controller.viewports[k_viewport_perspective] = saved_view_;
        g_view_controller.current_index = saved_index_;
        g_window_height = saved_height_;
        context_.reset();
    }

    // The plane z = 0 drawn far beyond the view.
    void draw_plane()
    {
        context_->clear(0.0f, 0.0f, 0.0f, 1.0f);
        apply_viewport_projection(current_viewport());
        glEnable(GL_DEPTH_TEST);
        glBegin(GL_QUADS);
        glVertex3f(-1000.0f, -1000.0f, 0.0f);
        glVertex3f(1000.0f, -1000.0f, 0.0f);
        glVertex3f(1000.0f, 1000.0f, 0.0f);
        glVertex3f(-1000.0f, 1000.0f, 0.0f);
        glEnd();
        glFinish();
    }

    std::unique_ptr<cTest_gl_context> context_;

private:
    int16_t saved_height_ = 0;
    cViewport saved_view_;
    uint8_t saved_index_ = 0;
};

} // namespace

TEST_F(depth_pick_gl, an_off_axis_pixel_lands_on_the_plane)
{
    draw_plane();
    // Near the bottom-left corner: about 35 degrees off the view axis.
    g_pointer_tracker.x = 20;
    g_pointer_tracker.y = 236;
    cVec3 toward{0.0f, 0.0f, 0.0f}, point{0.0f, 0.0f, 0.0f};
    g_pointer_tracker.pick_depth_under_cursor(toward, point);
    EXPECT_EQ(g_app_state.nothing_under_cursor, 0);
    EXPECT_NEAR(point.z, 0.0f, 1e-3f);
    EXPECT_EQ(g_pointer_tracker.surface_point, point);
    // The point lies on the pixel's ray and toward is the view axis reversed.
    cVec3 near;
    cVec3{20.5f, 236.5f, 0.0f}.unproject_from_screen(near);  // the pixel's centre
    const cVec3 eye = current_camera().eye();
    const cVec3 along = vec3_unit(point - eye), ray = vec3_unit(near - eye);
    EXPECT_NEAR(vec3_dot(along, ray), 1.0f, 1e-5f);
    const cVec3 view = vec3_unit(current_camera().target() - eye);
    EXPECT_NEAR(toward.x, -view.x, 1e-6f);
    EXPECT_NEAR(toward.y, -view.y, 1e-6f);
    EXPECT_NEAR(toward.z, -view.z, 1e-6f);
    // The ray really is far off the axis (the old eye-depth scaling would miss by metres).
    EXPECT_LT(vec3_dot(ray, view), 0.85f);
}

TEST_F(depth_pick_gl, nothing_under_the_pointer_places_the_point_at_the_reference_distance)
{
    context_->clear(0.0f, 0.0f, 0.0f, 1.0f);
    apply_viewport_projection(current_viewport());
    g_pointer_tracker.x = 128;
    g_pointer_tracker.y = 128;
    cVec3 toward, point;
    g_pointer_tracker.pick_depth_under_cursor(toward, point);
    EXPECT_EQ(g_app_state.nothing_under_cursor, 1);
    // The current object is empty: the workplane centre's distance from the eye.
    const cVec3 eye = current_camera().eye();
    EXPECT_NEAR(vec3_distance(point, eye), vec3_distance(eye, cVec3{0.0f, 0.0f, 0.0f}), 1e-3f);
}

// A viewport's projection set up in GL: the matrices stored for the screen
// projections put world points where the camera sees them.
#include <gtest/gtest.h>

#include "foundation/services.h"
#include "render/view_controller.h"
#include "support/gl_context.h"

namespace {

class view_projection_gl : public cGl_test {
protected:
    void SetUp() override
    {
        cGl_test::SetUp();
        saved_height_ = g_window_height;
        g_window_height = 64;
    }
    void TearDown() override
    {
        g_window_height = saved_height_;
        cGl_test::TearDown();
    }

private:
    int16_t saved_height_ = 0;
};

cVec3 on_screen(const cVec3& p)
{
    cVec3 out;
    p.project_to_screen(out);
    return out;
}

} // namespace

TEST_F(view_projection_gl, orthographic_view_spans_the_viewing_distance_across_the_viewport)
{
    cViewport v;
    v.orthographic = 1;
    v.camera = cCamera({0.0f, -1000.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 5.0f);
    v.w = 64;
    v.h = 64;
    apply_viewport_projection(v);
    EXPECT_EQ(g_gl_matrices.viewport[2], 64);
    EXPECT_NEAR(g_gl_matrices.projection[0], 0.002, 1e-9);  // 2 / (500 - -500)
    // Looking along +Y with Z up: +X runs right, +Z up; 500 units span half the view.
    const cVec3 centre = on_screen({0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(centre.x, 32.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 32.0f, 1e-3f);
    const cVec3 right = on_screen({250.0f, 0.0f, 0.0f});
    EXPECT_NEAR(right.x, 48.0f, 1e-3f);
    const cVec3 up = on_screen({0.0f, 0.0f, 250.0f});
    EXPECT_NEAR(up.y, 16.0f, 1e-3f);
}

TEST_F(view_projection_gl, perspective_view_keeps_the_target_in_the_middle_of_its_rectangle)
{
    cViewport v;
    v.camera.reset_to_default();
    v.x = 0;
    v.y = 0;
    v.w = 32;  // the top-left quarter of the 64 x 64 window
    v.h = 32;
    apply_viewport_projection(v);
    EXPECT_EQ(g_gl_matrices.viewport[1], 32);  // GL counts from the bottom
    const cVec3 target = on_screen(v.camera.target());
    EXPECT_NEAR(target.x, 16.0f, 1e-3f);
    EXPECT_NEAR(target.y, 16.0f, 1e-3f);
}

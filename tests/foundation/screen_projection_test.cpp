/*
 * Projects world points to window pixels and back, using matrices, a viewport and a window height
 * that the tests write straight into the globals. The fixture saves those globals before each test
 * and restores them afterwards, so no set-up leaks into the next one. Each test also keeps a
 * cFixed_view_services object alive during its calls; the orthographic test sets the viewport kind
 * and rectangle through it. The perspective tests set viewport and camera before the first
 * projection, with the same aspect ratio in both.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/services.h"
#include "foundation/vec3.h"
#include "support/recorders.h"

namespace {

// Installs chosen matrices, GL viewport and window height for one test and
// puts the previous ones back afterwards.
class screen_projection : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_matrices_ = g_gl_matrices;
        saved_height_ = g_window_height;
    }
    void TearDown() override
    {
        // GoogleTest also runs TearDown when an assertion in the body has failed, so the globals
        // are restored then too.
        g_gl_matrices = saved_matrices_;
        g_window_height = saved_height_;
    }

    static void set_identity(double m[16])
    {
        // Indices 0, 5, 10 and 15 are the diagonal, whether the matrix is read by rows or by
        // columns.
        for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
    }
    // x and y are the lower left corner, counted from the bottom of the window as GL does;
    // window_height is what turns that into a y counted from the top.
    static void set_viewport(int x, int y, int w, int h, int16_t window_height)
    {
        g_gl_matrices.viewport[0] = x;
        g_gl_matrices.viewport[1] = y;
        g_gl_matrices.viewport[2] = w;
        g_gl_matrices.viewport[3] = h;
        g_window_height = window_height;
    }
    // A perspective camera as a viewport set-up would leave it (column-major):
    // 45 degrees of vertical view, near 0.1, far 100, looking from eye at the
    // origin with +z up.
    static void set_camera(double eye_x, double eye_y, double eye_z, double aspect)
    {
        double* p = g_gl_matrices.projection;
        for (int i = 0; i < 16; ++i) p[i] = 0.0;
        // f is the cotangent of half the view angle, about 2.414.
        const double f = 1.0 / std::tan(22.5 * 3.14159265358979 / 180.0), n = 0.1, far = 100.0;
        p[0] = f / aspect;
        p[5] = f;
        p[10] = (far + n) / (n - far);
        // Copies minus the eye-space z into w, so the later division by w shrinks distant points.
        // With p[10] and p[14] it sends the near plane to depth -1 and the far plane to +1.
        p[11] = -1.0;
        p[14] = 2.0 * far * n / (n - far);

        // The camera looks at the origin, so the direction is minus the eye; an eye at the origin
        // would have length 0 and divide by it.
        double fw[3] = {-eye_x, -eye_y, -eye_z};
        double fl = std::sqrt(fw[0] * fw[0] + fw[1] * fw[1] + fw[2] * fw[2]);
        for (double& v : fw) v /= fl;
        const double up[3] = {0, 0, 1};
        // Direction cross up points to the right of the view. It has length 0 for an eye on the z
        // axis, so the eye must lie off that axis.
        double s[3] = {fw[1] * up[2] - fw[2] * up[1], fw[2] * up[0] - fw[0] * up[2], fw[0] * up[1] - fw[1] * up[0]};
        double sl = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        for (double& v : s) v /= sl;
        // Already of length 1, because s and fw are perpendicular unit vectors.
        double u[3] = {s[1] * fw[2] - s[2] * fw[1], s[2] * fw[0] - s[0] * fw[2], s[0] * fw[1] - s[1] * fw[0]};
        const double eye[3] = {eye_x, eye_y, eye_z};
        double* m = g_gl_matrices.modelview;
        for (int i = 0; i < 3; ++i) {
            // Each pass fills one column, which makes s, u and -fw the rows of the rotation; the
            // eye space of GL looks along -z.
            m[4 * i + 0] = s[i];
            m[4 * i + 1] = u[i];
            m[4 * i + 2] = -fw[i];
            m[4 * i + 3] = 0.0;
        }
        m[12] = -(s[0] * eye[0] + s[1] * eye[1] + s[2] * eye[2]);
        m[13] = -(u[0] * eye[0] + u[1] * eye[1] + u[2] * eye[2]);
        // The sign is plus because the third row is already -fw. For the eye (3, -8, 5) this is
        // -sqrt(98), so the origin lies about 9.9 in front of the camera.
        m[14] = fw[0] * eye[0] + fw[1] * eye[1] + fw[2] * eye[2];
        m[15] = 1.0;
    }

private:
    cGl_matrices saved_matrices_;
    int16_t saved_height_ = 0;
};

} // namespace

TEST_F(screen_projection, project_to_screen_counts_window_y_from_the_top)
{
    cFixed_view_services view;
    set_viewport(0, 0, 640, 480, 480);
    set_camera(3, -8, 5, 640.0 / 480.0);

    cVec3 target_on_screen, above_on_screen;
    cVec3{0, 0, 0}.project_to_screen(target_on_screen);
    EXPECT_NEAR(target_on_screen.x, 320.0f, 1e-3f);
    EXPECT_NEAR(target_on_screen.y, 240.0f, 1e-3f);
    EXPECT_GT(target_on_screen.z, 0.0f);
    EXPECT_LT(target_on_screen.z, 1.0f);
    // World up appears higher in the window: a smaller y.
    cVec3{0, 0, 1}.project_to_screen(above_on_screen);
    // World z has no part along s, so x stays at 320 while y falls at least 10 pixels below the
    // centre value of 240.
    EXPECT_LT(above_on_screen.y, 230.0f);
    EXPECT_NEAR(above_on_screen.x, 320.0f, 1e-3f);
}

TEST_F(screen_projection, perspective_round_trip_returns_the_starting_point)
{
    cFixed_view_services view;  // perspective
    set_viewport(0, 0, 640, 480, 480);
    set_camera(3, -8, 5, 640.0 / 480.0);
    const cVec3 points[] = {{0, 0, 0}, {1, 2, -1}, {-2.5f, 0.5f, 1.5f}, {0.3f, -3, 0.7f}, {2, 2, 2}};
    for (const cVec3& p : points) {
        cVec3 screen, back;
        p.project_to_screen(screen);
        screen.unproject_from_screen(back);
        // Window depth is crowded near 1: the origin, 9.9 from this eye, lands at about 0.991. A
        // small rounding of screen.z therefore grows on the way back, hence the tolerance.
        EXPECT_NEAR(back.x, p.x, 2e-3f);
        EXPECT_NEAR(back.y, p.y, 2e-3f);
        EXPECT_NEAR(back.z, p.z, 2e-3f);
    }
}

TEST_F(screen_projection, round_trip_in_a_viewport_below_a_taller_window)
{
    // The GL viewport sits in the lower part of a 600-pixel window.
    cFixed_view_services view;
    set_viewport(100, 20, 400, 300, 600);
    set_camera(-6, -6, 4, 400.0 / 300.0);
    cVec3 screen, back;
    cVec3{0, 0, 0}.project_to_screen(screen);
    EXPECT_NEAR(screen.x, 300.0f, 1e-3f);
    // The centre in GL is 20 + 300 / 2 = 170 from the bottom. Flipping by the viewport height
    // would give 130 here; the other perspective tests cannot show that, as both heights are 480.
    EXPECT_NEAR(screen.y, 600.0f - 170.0f, 1e-3f);
    const cVec3 p{1.5f, -0.5f, 0.25f};
    p.project_to_screen(screen);
    screen.unproject_from_screen(back);
    EXPECT_NEAR(back.x, p.x, 2e-3f);
    EXPECT_NEAR(back.y, p.y, 2e-3f);
    EXPECT_NEAR(back.z, p.z, 2e-3f);
}

TEST_F(screen_projection, orthographic_unprojection_reflects_through_the_viewport_centre)
{
    // Identity matrices: the window maps straight onto -1..1.
    set_identity(g_gl_matrices.modelview);
    set_identity(g_gl_matrices.projection);
    set_viewport(0, 0, 64, 64, 64);
    cFixed_view_services view;
    view.left = 0;
    view.top = 0;
    view.width = 64;
    view.height = 64;

    cVec3 out;
    view.ortho = false;
    cVec3{10, 20, 0.5f}.unproject_from_screen(out);
    EXPECT_FLOAT_EQ(out.x, -0.6875f);  // 10 / 32 - 1
    EXPECT_FLOAT_EQ(out.y, 0.375f);    // (64 - 20) / 32 - 1
    EXPECT_NEAR(out.z, 0.0f, 1e-7f);

    view.ortho = true;
    // Then y is flipped: 64 - 44 = 20, so x is 54 / 32 - 1 and y is 20 / 32 - 1.
    cVec3{10, 20, 0.5f}.unproject_from_screen(out);  // (54, 44) before unprojection
    EXPECT_FLOAT_EQ(out.x, 0.6875f);
    EXPECT_FLOAT_EQ(out.y, -0.375f);
    EXPECT_NEAR(out.z, 0.0f, 1e-7f);

    // The reflection uses the viewport rectangle, not the window: centre (30, 14).
    view.left = 10;
    view.top = 4;
    view.width = 40;
    view.height = 20;
    cVec3{10, 20, 0.25f}.unproject_from_screen(out);  // (50, 8) -> GL (50, 56)
    EXPECT_FLOAT_EQ(out.x, 0.5625f);
    EXPECT_FLOAT_EQ(out.y, 0.75f);
    EXPECT_FLOAT_EQ(out.z, -0.5f);

    // Projection applies no reflection in either kind of viewport.
    cVec3 screen;
    // view.ortho is still true here, so projecting and then unprojecting is no round trip in an
    // orthographic viewport.
    cVec3{0.5f, 0.25f, 0}.project_to_screen(screen);
    EXPECT_FLOAT_EQ(screen.x, 48.0f);
    EXPECT_FLOAT_EQ(screen.y, 24.0f);  // 64 - 40
    EXPECT_FLOAT_EQ(screen.z, 0.5f);
}

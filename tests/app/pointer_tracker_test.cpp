// The pointer tracker: 32-entry histories newest last, the 3D point kept
// out of the texture layouts and out of camera gestures, the drag samples,
// motion_8 over the last eight points, and the one-button tests.
#include <gtest/gtest.h>

#include <cmath>

#include "app/app_state.h"
#include "app/input/input_callbacks.h"
#include "input_fixture.h"
#include "brushes/stroke_state.h"
#include "render/camera.h"
#include "render/workplane.h"
#include "render/view_controller.h"

namespace {

// The default camera's view in a 800 x 600 window, as the viewport set-up
// would store it: look-at and perspective matrices (column-major).
void set_default_view()
{
    const cCamera& c = current_camera();
    const cVec3 eye = c.eye(), target = c.target();
    // f, s and u are the view's forward, right and up axes. The cross product with world z has no
    // length when the camera looks straight up or down, so this set-up needs a view that is not
    // vertical.
    const cVec3 f = vec3_unit(target - eye);
    const cVec3 s = vec3_unit(vec3_cross(f, cVec3{0.0f, 0.0f, 1.0f}));
    const cVec3 u = vec3_cross(s, f);
    double* m = g_gl_matrices.modelview;
    // Each group of four is a column, so the axes s, u and -f lie along the rows. The last column
    // moves the eye to the origin, which is why it holds dot products with eye and not eye itself.
    const double mv[16] = {s.x, u.x, -f.x, 0, s.y, u.y, -f.y, 0, s.z, u.z, -f.z, 0,
                           -vec3_dot(s, eye), -vec3_dot(u, eye), vec3_dot(f, eye), 1};
    for (int i = 0; i < 16; ++i) m[i] = mv[i];
    const double n = 1.0, fa = 10000.0, aspect = 800.0 / 600.0;
    // The field of view is in degrees; dividing by 360 instead of 180 gives the half angle in
    // radians that the cotangent needs.
    const double t = 1.0 / std::tan(c.field_of_view * 3.14159265358979 / 360.0);
    const double p[16] = {t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, (fa + n) / (n - fa), -1, 0, 0, 2 * fa * n / (n - fa), 0};
    for (int i = 0; i < 16; ++i) g_gl_matrices.projection[i] = p[i];
    g_gl_matrices.viewport[0] = 0;
    g_gl_matrices.viewport[1] = 0;
    g_gl_matrices.viewport[2] = 800;
    g_gl_matrices.viewport[3] = 600;
    g_window_height = 600;
}

// The application state's inputs with a camera gesture switch.
class cGesture_inputs_fake : public cApp_state_inputs {
public:
    bool orbit_active() override { return orbit; }
    // Reads the live tracker, so a test that sets buttons[pointer_left] directly is also seen as
    // holding the button here.
    bool left_button_held() override { return g_pointer_tracker.buttons[pointer_left] != 0; }
    bool orbit = false;
};

// Gives each test a known camera view and replaceable gesture inputs. The matrices, window height
// and layout are globals, so they are saved after the base set-up and put back before the base
// tear-down.
class TrackerTest : public cInput_test {
protected:
    void SetUp() override
    {
        cInput_test::SetUp();
        saved_matrices_ = g_gl_matrices;
        saved_height_ = g_window_height;
        set_default_view();
        install_app_state_inputs(&inputs);
        g_app_state.viewport_layout = 0;
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it has to be withdrawn
        // before the fixture is destroyed.
        install_app_state_inputs(nullptr);
        g_app_state.viewport_layout = 0;
        g_gl_matrices = saved_matrices_;
        g_window_height = saved_height_;
        cInput_test::TearDown();
    }
    cGesture_inputs_fake inputs;

private:
    cGl_matrices saved_matrices_{};
    int16_t saved_height_ = 0;
};

} // namespace

TEST_F(TrackerTest, starts_with_32_zero_entries_and_motion_8_equal_to_the_point)
{
    cPointer_tracker& t = g_pointer_tracker;
    EXPECT_EQ(t.history_2d.size(), 32u);
    EXPECT_EQ(t.history_3d.size(), 32u);
    EXPECT_EQ(t.history_point_3d(-1), (cVec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(t.wheel_direction, 2);
    EXPECT_EQ(t.pixel_size, 1.0f);
    t.update(400, 300);
    // Only one point has been stored, so the entry eight back is still zero and the difference is
    // the point itself.
    EXPECT_EQ(t.motion_8, t.point_3d);
    EXPECT_EQ(t.history_point_3d(0), t.point_3d);
    EXPECT_EQ(t.history_point_3d(-1), (cVec3{0.0f, 0.0f, 0.0f}));
    // Eight more distinct points: motion_8 is measured from the first of them.
    for (int i = 1; i <= 8; ++i) t.update(static_cast<int16_t>(400 + 10 * i), 300);
    // The newest point is x = 480 at index 0, so index -8 reaches x = 400, the update made before
    // the loop.
    const cVec3 first = t.history_point_3d(-8);
    EXPECT_EQ(t.motion_8, t.point_3d - first);
    EXPECT_FALSE(t.motion_8 == t.point_3d);
}

TEST_F(TrackerTest, the_2d_history_is_newest_last_and_indices_outside_give_zero)
{
    cPointer_tracker& t = g_pointer_tracker;
    // Forty updates overflow the 32 entries, so 0 to 7 drop out: index 0 holds 39 and index -31
    // holds 39 - 31 = 8. Index -32 then gives zero, not the oldest entry.
    for (int i = 0; i < 40; ++i) t.update(static_cast<int16_t>(i), static_cast<int16_t>(-i));
    EXPECT_EQ(t.history_point_2d(0), (cVec3{39.0f, -39.0f, 0.0f}));
    EXPECT_EQ(t.history_point_2d(-1), (cVec3{38.0f, -38.0f, 0.0f}));
    EXPECT_EQ(t.history_point_2d(-31), (cVec3{8.0f, -8.0f, 0.0f}));
    EXPECT_EQ(t.history_point_2d(-32), (cVec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(t.history_point_2d(1), (cVec3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(t.x, 39);
    EXPECT_EQ(t.moved, 1);
    // The last step went from (38, -38) to (39, -39), one pixel on each axis.
    EXPECT_FLOAT_EQ(t.move_distance, std::sqrt(2.0f));
}

TEST_F(TrackerTest, texture_layouts_move_the_2d_history_only)
{
    cPointer_tracker& t = g_pointer_tracker;
    t.update(400, 300);
    const cVec3 p = t.point_3d;
    const cCoord_frame frame = t.sample_template.frame;
    for (const uint8_t layout : {3, 4}) {
        g_app_state.viewport_layout = layout;
        // The button is held during the update because a left drag would otherwise add a sample;
        // without it the empty list below would prove nothing.
        t.buttons[pointer_left] = 1;
        t.update(500, 200);
        t.buttons[pointer_left] = 0;
        EXPECT_EQ(t.point_3d, p);
        EXPECT_TRUE(t.sampled_points.empty());
        EXPECT_EQ(t.sample_template.frame.origin, frame.origin);
        EXPECT_EQ(t.history_point_2d(0), (cVec3{500.0f, 200.0f, 0.0f}));
        EXPECT_EQ(t.history_point_3d(0), p);
    }
}

TEST_F(TrackerTest, a_left_drag_during_a_camera_gesture_samples_nothing_until_it_ends)
{
    cPointer_tracker& t = g_pointer_tracker;
    t.buttons[pointer_left] = 1;
    inputs.orbit = true;
    for (int i = 0; i < 5; ++i) t.update(static_cast<int16_t>(400 + i), 300);
    EXPECT_TRUE(t.sampled_points.empty());
    inputs.orbit = false;
    // The button has stayed down since before the gesture, so sampling resumes within the same
    // hold, without a new press. The five earlier positions are not added afterwards.
    t.update(410, 300);
    t.update(420, 300);
    EXPECT_EQ(t.sampled_points.size(), 2u);
    // The first sample point is then the drag's first sample.
    EXPECT_EQ(t.first_sample_point().frame.origin, t.sampled_points.front().frame.origin);
    t.buttons[pointer_left] = 0;
    // The list is emptied by the time an update has run with the button up.
    t.update(430, 300);
    EXPECT_TRUE(t.sampled_points.empty());
}

TEST_F(TrackerTest, strokes_on_the_workplane_land_on_its_plane_within_reach)
{
    cPointer_tracker& t = g_pointer_tracker;
    ASSERT_TRUE(g_app_state.draws_on_workplane());
    // A fresh workplane keeps the result independent of any placement left by earlier code.
    g_workplane = cWorkplane();
    t.update(400, 300);
    const cCoord_frame wp = g_workplane.get_frame();
    // The offset from the plane's origin, projected on the unit normal, is the signed distance to
    // the plane.
    const float off_plane = vec3_dot(t.point_3d - wp.origin, vec3_unit(wp.z_axis(1.0f)));
    EXPECT_NEAR(off_plane, 0.0f, 1e-2f);
    // The reach is seven view scales from the workplane's origin; the factor 1.0001 only absorbs
    // float rounding.
    EXPECT_LE(vec3_distance(t.point_3d, wp.origin), 7.0f * g_workplane.view_scale() * 1.0001f);
    EXPECT_GT(t.pixel_size, 0.0f);
    EXPECT_LE(t.sample_template.weight, 1.0f);
    // The cursor preview holds the point (no symmetry: one copy).
    ASSERT_EQ(g_stroke_state.cursor_points.vertices.size(), 1u);
    EXPECT_EQ(g_stroke_state.cursor_points.vertices[0].position, t.sample_template.frame.origin);
}

TEST_F(TrackerTest, the_speed_channel_weighs_recent_moves_and_is_capped_at_one)
{
    // 40 moves of 12 pixels: the 31 newest steps all 12 long, weighted
    // 1, 1/2 ... 1/31: 12 x 4.0272452 / 120.
    for (int i = 0; i < 40; ++i) on_motion(12 * i, 300);
    // Thirty-two entries give 31 steps, so the first moves of the loop no longer count.
    EXPECT_NEAR(g_pointer_tracker.sample_template.channel(ePath_channel::speed), 0.40272452f, 1e-5f);
    // These 40 moves also push out the jump back from x = 468 to 0. Uncapped, the value would be
    // 100 x 4.0272452 / 120, about 3.36.
    for (int i = 0; i < 40; ++i) on_motion(100 * i, 300);
    EXPECT_EQ(g_pointer_tracker.sample_template.channel(ePath_channel::speed), 1.0f);
    EXPECT_GT(platform.redisplays, 0);
}

TEST_F(TrackerTest, the_left_hold_follows_motion_only_while_the_left_button_is_held)
{
    on_motion(10, 20);
    EXPECT_EQ(g_pointer_tracker.left_hold.x, 0);
    g_pointer_tracker.buttons[pointer_left] = 1;
    on_motion(30, 40);
    EXPECT_EQ(g_pointer_tracker.left_hold.x, 30);
    EXPECT_EQ(g_pointer_tracker.left_hold.y, 40);
    g_pointer_tracker.buttons[pointer_left] = 0;
}

TEST_F(TrackerTest, a_left_press_remembers_the_last_move_before_it)
{
    on_motion(100, 100);
    on_motion(103, 96);
    // The second argument is 0 for a press and 1 for a release. The press repeats the last
    // motion's position, so the difference must be taken from the entry before it: 103 - 100 = 3
    // and 96 - 100 = -4.
    on_mouse(0, 0, 103, 96);
    // The press position minus the previous 2D entry (100, 100).
    EXPECT_EQ(g_pointer_tracker.press_motion.x, 3);
    EXPECT_EQ(g_pointer_tracker.press_motion.y, -4);
    EXPECT_EQ(g_pointer_tracker.left_drag.x, 103);
    EXPECT_EQ(g_pointer_tracker.buttons[pointer_left_latch], 1);
    on_mouse(0, 1, 103, 96);
    EXPECT_EQ(g_pointer_tracker.buttons[pointer_left_latch], 0);
}

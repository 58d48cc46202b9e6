// The camera: construction, navigation, its refusals, and its clip planes.
#include <gtest/gtest.h>

#include <cstring>

#include "render/camera.h"
#include "render/view_controller.h"
#include "render/workplane.h"
#include "support/frame_services_double.h"

namespace {

void expect_near_vec(const cVec3& v, float x, float y, float z, float tolerance)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

// A camera at the distance d from its target along -Y.
cCamera camera_at_distance(float d) { return cCamera({0.0f, -d, 0.0f}, {0.0f, 0.0f, 0.0f}, 35.0f); }

} // namespace

TEST(camera, default_camera_looks_from_above_the_front_with_both_frames_equal)
{
    const cCamera c;
    EXPECT_EQ(c.eye(), (cVec3{0.0f, 600.0f, 80.0f}));
    EXPECT_EQ(c.target(), (cVec3{0.0f, 0.0f, 30.0f}));
    EXPECT_EQ(c.frame.y_end, (cVec3{0.0f, 600.0f, 81.0f}));
    EXPECT_EQ(c.field_of_view, 35.0f);
    EXPECT_EQ(0, std::memcmp(&c.frame, &c.previous_frame, sizeof c.frame));
}

TEST(camera, dolly_steps_in_proportion_to_the_viewing_distance_and_keeps_the_target)
{
    cCamera c;
    // Distance sqrt(600^2 + 50^2) = 602.0797; one step = 1.5 * d / 300 = 3.0104.
    c.dolly(1.0f);
    EXPECT_NEAR(vec3_distance(c.eye(), cVec3{0.0f, 600.0f, 80.0f}), 3.0104f, 1e-3f);
    EXPECT_NEAR(c.viewing_distance(), 599.0693f, 1e-2f);
    EXPECT_EQ(c.target(), (cVec3{0.0f, 0.0f, 30.0f}));
    // The up point moves with the eye: still one unit above it.
    expect_near_vec(c.frame.y_end - c.eye(), 0.0f, 0.0f, 1.0f, 1e-4f);
}

TEST(camera, dolly_refuses_only_beyond_its_two_limits)
{
    cCamera close = camera_at_distance(0.04f);
    close.dolly(1.0f);
    EXPECT_EQ(close.eye(), (cVec3{0.0f, -0.04f, 0.0f}));
    close.dolly(-1.0f);  // 0.04 + 0.04 * 1.5 / 300 = 0.0402
    EXPECT_NEAR(close.eye().y, -0.0402f, 1e-6f);

    cCamera far = camera_at_distance(200000.0f);
    far.dolly(-1.0f);
    EXPECT_EQ(far.eye(), (cVec3{0.0f, -200000.0f, 0.0f}));
    far.dolly(2.0f);  // in by 1.5 * 200000 / 300 * 2 = 2000
    EXPECT_NEAR(far.eye().y, -198000.0f, 0.05f);
}

TEST(camera, pan_moves_eye_target_and_up_point_together)
{
    cCamera c = camera_at_distance(100.0f);
    // x direction of a camera looking along +Y with Z up: Z x Y = (0,1,0) x (0,0,1) = world +X.
    c.pan(10.0f, 5.0f);
    expect_near_vec(c.eye(), 10.0f, -100.0f, -5.0f, 1e-4f);
    expect_near_vec(c.target(), 10.0f, 0.0f, -5.0f, 1e-4f);
    expect_near_vec(c.frame.y_end, 10.0f, -100.0f, -4.0f, 1e-4f);
    EXPECT_NEAR(c.viewing_distance(), 100.0f, 1e-4f);
}

TEST(camera, focus_stands_back_by_forty_two_over_the_field_of_view)
{
    cCamera c;
    const float d = c.viewing_distance();
    c.focus_on_point({10.0f, 20.0f, 30.0f}, 0.0f);
    EXPECT_EQ(c.target(), (cVec3{10.0f, 20.0f, 30.0f}));
    EXPECT_NEAR(c.viewing_distance(), d * 1.2f, 1e-2f);

    cCamera side({0.0f, 2500.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 5.0f);
    side.focus_on_point({0.0f, 0.0f, 0.0f}, 100.0f);
    expect_near_vec(side.eye(), 0.0f, 840.0f, 0.0f, 1e-2f);

    // A zero field of view stands back 42 / 0.01 = 4200 times the distance.
    cCamera flat({0.0f, 10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 0.0f);
    flat.focus_on_point({0.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_NEAR(flat.eye().y, 4200.0f, 0.01f);
}

TEST(camera, clip_planes_scale_with_the_largest_of_eye_target_and_distance)
{
    EXPECT_EQ(camera_far_plane(nullptr), 8192.0f);
    EXPECT_EQ(camera_near_plane(nullptr), 0.1f);
    const cCamera c;
    // |eye| = sqrt(600^2 + 80^2) = 605.3098 exceeds the distance 602.08.
    EXPECT_NEAR(camera_far_plane(&c), 8474.34f, 0.01f);
    cFrame_services_double services;
    services.tool = 0;  // the view tool: 605.3098 * 0.008
    EXPECT_NEAR(camera_near_plane(&c), 4.8425f, 1e-4f);
    services.tool = 8;  // a brush drawing on object surfaces: 605.3098 * 0.00016
    services.on_workplane = false;
    EXPECT_NEAR(camera_near_plane(&c), 0.096850f, 1e-6f);
    services.select_tool = true;
    EXPECT_NEAR(camera_near_plane(&c), 4.8425f, 1e-4f);
    // Strokes on the workplane take the coarse plane too.
    services.select_tool = false;
    services.on_workplane = true;
    EXPECT_NEAR(camera_near_plane(&c), 4.8425f, 1e-4f);
}

TEST(camera, pan_step_follows_the_setting_the_field_of_view_and_the_eye_distance)
{
    cFrame_services_double services;
    cCamera& c = current_camera();
    const cCamera saved = c;
    c = cCamera({0.0f, -1000.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 35.0f);
    EXPECT_NEAR(camera_pan_step(), 4.5f, 1e-5f);  // 1 * 4.5 * 1 * 1000 / 1000
    services.navigation.pan_speed = 2.0f;
    c.field_of_view = 35.0f * 16.0f;  // (16)^0.75 = 8
    EXPECT_NEAR(camera_pan_step(), 72.0f, 1e-3f);
    c = saved;
}

TEST(camera, align_to_axes_turns_a_downward_look_to_the_horizontal_axis)
{
    cCamera& c = current_camera();
    const cCamera saved = c;
    const cWorkplane saved_plane = g_workplane;
    // Looking 30 degrees down towards +Y (577.35 / 1000 = tan 30).
    c = cCamera({0.0f, -1000.0f, 577.35f}, {0.0f, 0.0f, 0.0f}, 35.0f);
    g_workplane.tilt = 90.0f;  // flat: the reset stands it up facing the camera
    align_camera_to_axes();
    expect_near_vec(c.frame.z_axis(1.0f), 0.0f, 1.0f, 0.0f, 1e-4f);
    EXPECT_NEAR(c.viewing_distance(), 1154.70f, 0.05f);
    EXPECT_EQ(g_workplane.tilt, 180.0f);
    EXPECT_NEAR(camera_workplane_facing(), 1.0f, 1e-4f);
    c = saved;
    g_workplane = saved_plane;
    g_workplane.publish_frame();
}

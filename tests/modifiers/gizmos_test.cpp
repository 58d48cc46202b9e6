// The viewport handles of modifiers, headless: a scripted camera and
// pointer behind the gizmo services, the matching projection, and a painter
// that records what is drawn.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "mesh/mesh_draw.h"
#include "modifiers/clone_modifiers.h"
#include "modifiers/deformers.h"
#include "modifiers/gizmo_fixtures.h"
#include "modifiers/gizmos.h"
#include "modifiers/primitives.h"
#include "modifiers/profile_primitives.h"
#include "modifiers/smoothing.h"
#include "modifiers/transforms.h"
#include "support/test_meshes.h"

using namespace gizmo_test;

namespace {

const cColor_rgba k_red{255, 0, 0, 255};
const cColor_rgba k_green{0, 255, 0, 255};
const cColor_rgba k_blue{0, 0, 255, 255};
const cColor_rgba k_yellow{255, 255, 0, 255};
const cColor_rgba k_passive{255, 255, 255, 100};

// The side view most tests use: the eye 10 units in front of the origin
// (world -Y), a 90-degree field of view, so s = 2.5 at the origin and a unit
// at the origin's depth is 24 pixels; the origin sits at pixel (320, 240).
// The default gizmo's X runs to the screen's left, Z up, Y away.
class cGizmo_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_matrices_ = g_gl_matrices;
        saved_height_ = g_window_height;
        saved_draw_ = g_mesh_draw_settings;
        reset_gizmo_drag();
        g_gizmo_drag.last_sign = 0;
        side_view();
    }
    void TearDown() override
    {
        reset_gizmo_drag();
        g_gl_matrices = saved_matrices_;
        g_window_height = saved_height_;
        g_mesh_draw_settings = saved_draw_;
    }
    void side_view() { set_camera(input, {0.0f, -10.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 90.0f); }
    // Seen from above and in front, the Z ring is drawn half.
    void raised_view() { set_camera(input, {0.0f, -10.0f, 5.0f}, {0.0f, 0.0f, 0.0f}, 45.0f); }

    cScripted_gizmo_services input;
    cRecording_painter painter;

private:
    cGl_matrices saved_matrices_;
    int16_t saved_height_ = 1;
    cMesh_draw_settings saved_draw_;
};

bool same_rgba(const cColor_rgba& a, const cColor_rgba& b) { return a == b; }

} // namespace

TEST_F(cGizmo_test, handle_size_follows_camera_distance_and_field_of_view)
{
    struct cCase {
        cVec3 eye;
        float fov;
        cVec3 point;
        float s;
    };
    const cCase cases[] = {
        {{0, -10, 0}, 45.0f, {0, 0, 0}, 1.25f},
        {{0, -20, 0}, 45.0f, {0, 0, 0}, 2.5f},   // twice the distance
        {{0, -10, 0}, 90.0f, {0, 0, 0}, 2.5f},   // twice the field of view
        {{0, -10, 0}, 45.0f, {0, -6, 0}, 0.5f},  // measured to the point, not to the target
    };
    for (const cCase& c : cases) {
        set_camera(input, c.eye, {0, 0, 0}, c.fov);
        EXPECT_FLOAT_EQ(gizmo_screen_size(c.point), c.s) << c.eye.y << " " << c.fov;
    }
}

TEST_F(cGizmo_test, axis_drag_puts_the_value_under_the_pointer)
{
    // Pressed 20 pixels along X on the handle, then dragged to 60 pixels: a
    // direct handle takes the world distance (60 px = 2.5 units), an
    // indirect one the multiple of s (60 px = one handle length).
    struct cCase {
        const char* name;
        bool direct;
        float first, second;
    };
    const cCase cases[] = {{"Box", true, 20.0f / 24.0f, 2.5f}, {"Scale XYZ", false, 1.0f / 3.0f, 1.0f}};
    for (const cCase& c : cases) {
        cMDF_create_box box;
        cMDF_scale_XYZ scale;
        cModificator& m = c.direct ? static_cast<cModificator&>(box) : scale;
        reset_gizmo_drag();
        input.press_at(300, 240);
        EXPECT_TRUE(m.draw_gizmo()) << c.name;
        EXPECT_NEAR(m.float_params[0].get(), c.first, 1e-4f) << c.name;
        EXPECT_EQ(g_gizmo_drag.active, 1);
        EXPECT_EQ(g_gizmo_drag.kind, gizmo_kind_float);
        EXPECT_EQ(g_gizmo_drag.param_index, 0);
        input.move_to(260, 240);
        EXPECT_TRUE(m.draw_gizmo()) << c.name;
        EXPECT_NEAR(m.float_params[0].get(), c.second, 1e-4f) << c.name;
        EXPECT_EQ(m.float_params[1].get(), 1.0f) << c.name << ": the other handles stay";
        EXPECT_EQ(m.float_params[2].get(), 1.0f) << c.name;
        EXPECT_EQ(input.previous_x, 260) << "the pointer becomes the previous drag position";
        input.release();
    }
}

TEST_F(cGizmo_test, direct_arrow_tip_sits_beyond_the_value_and_a_zero_size_can_be_grabbed)
{
    cMDF_bend bend;  // the size box's Z arrow of "Gizmo size"
    bend.float_params[0].set(0.0f);
    EXPECT_FALSE(bend.draw_gizmo());
    ASSERT_EQ(painter.arrows.size(), 1u);
    expect_near(painter.arrows[0].to, {0.0f, 0.0f, 1.25f * 2.5f / 6.0f}, 1e-6f);
    EXPECT_FLOAT_EQ(painter.arrows[0].cone, 2.5f / 6.0f);
    EXPECT_FLOAT_EQ(painter.arrows[0].width, 1.5f);
    const cVec3 tip = screen_of(painter.arrows[0].to);
    input.press_at(static_cast<int>(tip.x), static_cast<int>(tip.y) + 2);
    EXPECT_TRUE(bend.draw_gizmo());
    EXPECT_GT(bend.float_params[0].get(), 0.0f);
}

TEST_F(cGizmo_test, ctrl_alt_or_a_panel_under_the_pointer_never_drags)
{
    enum eHeld { ctrl, alt, panel };
    for (eHeld held : {ctrl, alt, panel}) {
        for (bool during_drag : {false, true}) {
            cMDF_create_box box;
            reset_gizmo_drag();
            input.press_at(300, 240);
            float expected = 1.0f;
            if (during_drag) {
                ASSERT_TRUE(box.draw_gizmo());
                expected = box.float_params[0].get();
                input.move_to(260, 240);
            }
            input.ctrl = held == ctrl;
            input.alt = held == alt;
            input.over_ui = held == panel;
            EXPECT_FALSE(box.draw_gizmo()) << held << " " << during_drag;
            EXPECT_EQ(box.float_params[0].get(), expected) << held << " " << during_drag;
            EXPECT_EQ(g_gizmo_drag.active, during_drag ? 1 : 0);
            input.ctrl = input.alt = input.over_ui = false;
            input.release();
        }
    }
}

TEST_F(cGizmo_test, a_drag_holds_until_release_and_restarts_only_on_a_hovered_handle)
{
    cMDF_create_box box;
    input.press_at(300, 240);
    ASSERT_TRUE(box.draw_gizmo());
    // Over the Z arrow, the X drag goes on: the pointer projects onto X's origin.
    input.move_to(320, 225);
    EXPECT_TRUE(box.draw_gizmo());
    EXPECT_NEAR(box.float_params[0].get(), 0.0f, 1e-4f);
    EXPECT_EQ(box.float_params[2].get(), 1.0f);
    // Far from every handle the drag still follows.
    input.move_to(100, 400);
    EXPECT_TRUE(box.draw_gizmo());
    EXPECT_NEAR(box.float_params[0].get(), 220.0f / 24.0f, 1e-3f);
    // Released, then pressed again away from the handles: nothing.
    input.release();
    EXPECT_FALSE(box.draw_gizmo());
    input.press_at(100, 400);
    const float kept = box.float_params[0].get();
    EXPECT_FALSE(box.draw_gizmo());
    EXPECT_EQ(box.float_params[0].get(), kept);
    EXPECT_EQ(g_gizmo_drag.active, 0);
    // Without the button nothing starts even on a hovered handle.
    input.release();
    input.move_to(300, 240);
    EXPECT_FALSE(box.draw_gizmo());
}

TEST_F(cGizmo_test, dragged_handle_takes_the_free_colour)
{
    cMDF_create_box box;
    EXPECT_FALSE(box.draw_gizmo());
    ASSERT_EQ(painter.arrows.size(), 3u);
    EXPECT_TRUE(same_rgba(painter.arrows[0].colour, k_red));
    EXPECT_TRUE(same_rgba(painter.arrows[1].colour, k_green));
    EXPECT_TRUE(same_rgba(painter.arrows[2].colour, k_blue));
    input.press_at(300, 240);
    box.draw_gizmo();
    painter.clear();
    box.draw_gizmo();
    ASSERT_EQ(painter.arrows.size(), 3u);
    EXPECT_TRUE(same_rgba(painter.arrows[0].colour, k_yellow));
    EXPECT_TRUE(same_rgba(painter.arrows[1].colour, k_green));
}

TEST_F(cGizmo_test, additive_corner_handle_brings_the_corner_under_the_pointer)
{
    cMDF_move move(cCoord_frame(), 1.0f, 0.0f, 0.0f);  // the corner at world (-1, 0, 0), pixel 296
    input.press_at(272, 240);
    EXPECT_TRUE(move.draw_gizmo());
    EXPECT_NEAR(move.float_params[0].get(), 2.0f, 1e-4f);
    EXPECT_TRUE(move.draw_gizmo());
    EXPECT_NEAR(move.float_params[0].get(), 2.0f, 1e-4f) << "the corner is under the pointer now";
    EXPECT_EQ(move.float_params[1].get(), 0.0f);
    EXPECT_EQ(move.float_params[2].get(), 0.0f);
}

TEST_F(cGizmo_test, face_on_ring_is_whole_and_others_show_the_camera_half)
{
    struct cCase {
        const char* name;
        cVec3 eye;
        bool sphere;
        size_t points;
    };
    const cCase cases[] = {
        {"Z ring from the side", {0, -10, 5}, false, 37},  // 0 and 180..355: the near half
        {"Z ring from above", {0, -1, 10}, false, 74},     // |cos| = 0.995
        {"view ring", {3, -10, 5}, true, 74},
    };
    for (const cCase& c : cases) {
        set_camera(input, c.eye, {0, 0, 0}, 45.0f);
        painter.clear();
        cMDF_create_cylinder cylinder;
        cMDF_create_sphere sphere;
        EXPECT_FALSE(c.sphere ? sphere.draw_gizmo_extra() : cylinder.draw_gizmo_extra());
        ASSERT_EQ(painter.groups.size(), 1u) << c.name;
        EXPECT_EQ(painter.strip_point_count(), c.points) << c.name;
        const float s = gizmo_screen_size({0, 0, 0});
        const cVec3 view = input.camera.z_axis(1.0f);
        for (const cVec3& p : painter.groups[0]) {
            EXPECT_NEAR(p.length(), s, 1e-5f * s) << c.name;
            if (c.points != 74) {
                EXPECT_LE(p.dot(view), 0.0f) << c.name;
            }
        }
    }
}

namespace {

// The front point of the Z ring of a default gizmo in the raised view, and a
// press on it.
cVec3 press_on_z_ring_front(cScripted_gizmo_services& input)
{
    const float s = gizmo_screen_size({0, 0, 0});
    const cVec3 front = screen_of({0.0f, -s, 0.0f});
    input.press_at(static_cast<int>(front.x), static_cast<int>(front.y));
    return front;
}

} // namespace

TEST_F(cGizmo_test, int_ring_steps_by_one_per_moved_frame_and_stays_in_range)
{
    raised_view();
    struct cCase {
        int start;
        int step_px;  // pointer move per frame (to the right: up)
        int after[4];
    };
    // "Segments R" runs 3..128; a value set in code above the range comes back to it.
    const cCase cases[] = {
        {126, 3, {127, 128, 128, 128}},
        {5, -3, {4, 3, 3, 3}},
        {200, -3, {128, 127, 126, 125}},
    };
    for (const cCase& c : cases) {
        cMDF_create_cylinder cylinder;
        cylinder.int_params[0].set(c.start);
        reset_gizmo_drag();
        const cVec3 front = press_on_z_ring_front(input);
        EXPECT_FALSE(cylinder.draw_gizmo_extra()) << "the press itself does not move";
        EXPECT_EQ(cylinder.int_params[0].get(), c.start);
        EXPECT_EQ(g_gizmo_drag.active, 1);
        EXPECT_EQ(g_gizmo_drag.kind, gizmo_kind_int);
        for (int f = 0; f < 4; ++f) {
            input.move_to(static_cast<int>(front.x) + c.step_px * (f + 1), static_cast<int>(front.y));
            cylinder.draw_gizmo_extra();
            EXPECT_EQ(cylinder.int_params[0].get(), c.after[f]) << c.start << " frame " << f;
        }
        input.release();
    }
}

TEST_F(cGizmo_test, still_pointer_steps_nothing)
{
    raised_view();
    cMDF_create_cylinder cylinder;
    press_on_z_ring_front(input);
    for (int f = 0; f < 5; ++f) EXPECT_FALSE(cylinder.draw_gizmo_extra());
    EXPECT_EQ(cylinder.int_params[0].get(), 8);
    EXPECT_EQ(g_gizmo_drag.active, 1) << "the drag itself goes on";
}

TEST_F(cGizmo_test, float_ring_adds_the_pixel_amount_and_a_bool_ring_sets_by_sign)
{
    raised_view();
    cMDF_create_circle circle;  // "Z Rotate" on a ring about Z
    circle.float_params[1].set(10.0f);
    const cVec3 front = press_on_z_ring_front(input);
    circle.draw_gizmo_extra();
    input.move_to(static_cast<int>(front.x) + 3, static_cast<int>(front.y));
    EXPECT_TRUE(circle.draw_gizmo_extra());
    EXPECT_FLOAT_EQ(circle.float_params[1].get(), 13.0f);
    EXPECT_EQ(g_gizmo_drag.last_sign, 1);
    input.move_to(static_cast<int>(front.x) + 1, static_cast<int>(front.y));
    EXPECT_TRUE(circle.draw_gizmo_extra());
    EXPECT_FLOAT_EQ(circle.float_params[1].get(), 11.0f);
    EXPECT_EQ(g_gizmo_drag.last_sign, 0);
    // The direction arrows at the hit point: the one the drag runs along is highlighted.
    ASSERT_GE(painter.arrows.size(), 2u);
    const cRecorded_arrow& back = painter.arrows[painter.arrows.size() - 2];
    const cRecorded_arrow& ahead = painter.arrows.back();
    EXPECT_TRUE(same_rgba(back.colour, k_passive));
    EXPECT_TRUE(same_rgba(ahead.colour, k_yellow));
    EXPECT_NEAR(vec3_distance(ahead.from, ahead.to), gizmo_screen_size({0, 0, 0}) / 2.0f, 1e-5f);
    input.release();

    cMDF_mesh_array array;  // "X center", a bool, on a ring for the test
    struct cStep {
        int dx;
        uint8_t value;
    };
    const cStep steps[] = {{0, 0}, {3, 1}, {3, 1}, {-3, 0}, {-3, 0}, {0, 0}};
    press_on_z_ring_front(input);
    int x = input.pointer_x;
    for (const cStep& step : steps) {
        x += step.dx;
        input.move_to(x, input.pointer_y);
        array.ring_handle_z(0, gizmo_kind_bool);
        EXPECT_EQ(array.bool_params[0].get(), step.value) << step.dx;
    }
}

TEST_F(cGizmo_test, ring_does_not_start_during_a_navigation_gesture)
{
    raised_view();
    cMDF_create_cylinder cylinder;
    input.navigating = true;
    g_gizmo_drag.ring_hit = {7, 7, 7};
    press_on_z_ring_front(input);
    EXPECT_FALSE(cylinder.draw_gizmo_extra());
    EXPECT_EQ(g_gizmo_drag.active, 0);
    expect_near(g_gizmo_drag.ring_hit, {7, 7, 7}, 0.0f);
}

TEST_F(cGizmo_test, cylinder_shows_radius_and_height_arrows_and_a_segment_ring)
{
    cMDF_create_cylinder cylinder;
    cylinder.float_params[0].set(2.0f);
    EXPECT_FALSE(cylinder.draw_gizmo());
    ASSERT_EQ(painter.arrows.size(), 2u);
    const float tip = 1.25f * 2.5f / 6.0f;
    expect_near(painter.arrows[0].to, {-(2.0f + tip), 0, 0}, 1e-5f, "radius along X");
    expect_near(painter.arrows[1].to, {0, 0, 1.0f + tip}, 1e-5f, "height along Z");
    EXPECT_TRUE(same_rgba(painter.arrows[0].colour, k_red));
    EXPECT_TRUE(same_rgba(painter.arrows[1].colour, k_green));
    // Dragging the height arrow up to 48 pixels above the origin: 2 units.
    input.press_at(320, 220);
    EXPECT_TRUE(cylinder.draw_gizmo());
    input.move_to(320, 192);
    EXPECT_TRUE(cylinder.draw_gizmo());
    EXPECT_NEAR(cylinder.float_params[1].get(), 2.0f, 1e-4f);
    EXPECT_EQ(cylinder.float_params[0].get(), 2.0f);
    input.release();
    painter.clear();
    cylinder.draw_gizmo_extra();
    EXPECT_EQ(painter.groups.size(), 1u);
}

TEST_F(cGizmo_test, sphere_shows_the_radius_box_and_a_view_ring)
{
    cMDF_create_sphere sphere;
    sphere.float_params[0].set(1.5f);
    EXPECT_FALSE(sphere.draw_gizmo());
    ASSERT_EQ(painter.boxes.size(), 1u);
    expect_near(painter.boxes[0].half, {1.5f, 1.5f, 1.5f}, 0.0f);
    EXPECT_EQ(painter.boxes[0].option, 1);
    EXPECT_TRUE(same_rgba(painter.boxes[0].colour, k_red));
    ASSERT_EQ(painter.arrows.size(), 1u);
    expect_near(painter.arrows[0].to, {0, 0, 1.5f + 1.25f * 2.5f / 6.0f}, 1e-5f);
    EXPECT_FALSE(sphere.draw_gizmo_extra());
    EXPECT_EQ(painter.strip_point_count(), 74u);
}

TEST_F(cGizmo_test, bend_rings_turn_with_rotate_and_leave_the_gizmo_as_it_was)
{
    set_camera(input, {3, -10, 5}, {0, 0, 0}, 45.0f);
    cCoord_frame frame;
    frame.rotate_own_axes(20.0f, 0.0f, 0.0f);
    cMDF_bend bend(frame, 1.0f, 30.0f, 90.0f);
    const cCoord_frame before = bend.gizmo;
    EXPECT_FALSE(bend.draw_gizmo_extra());
    EXPECT_EQ(std::memcmp(&before, &bend.gizmo, sizeof before), 0);
    ASSERT_EQ(painter.groups.size(), 2u);
    const cCoord_frame turned = before.rotated_copy(0.0f, 0.0f, 90.0f);
    const cVec3 axes[2] = {turned.y_axis(1.0f), turned.z_axis(1.0f)};
    for (int ring = 0; ring < 2; ++ring) {
        EXPECT_FALSE(painter.groups[ring].empty());
        for (const cVec3& p : painter.groups[ring]) EXPECT_NEAR((p - turned.origin).dot(axes[ring]), 0.0f, 1e-5f);
    }
    // The turned Y is not the gizmo's: the first ring is not about the untouched Y.
    float off_plane = 0.0f;
    for (const cVec3& p : painter.groups[0]) off_plane = std::max(off_plane, std::fabs(p.dot(before.y_axis(1.0f))));
    EXPECT_GT(off_plane, 0.1f);
}

TEST_F(cGizmo_test, twist_ring_follows_its_axis)
{
    set_camera(input, {3, -10, 5}, {0, 0, 0}, 45.0f);
    cCoord_frame frame;
    frame.rotate_own_axes(0.0f, 30.0f, 0.0f);
    for (int axis = 0; axis <= 3; ++axis) {
        cMDF_twist twist(frame, 1.0f, 0, 45.0f);
        twist.int_params[0].set(axis);  // 3 is outside the range, as code may set it
        painter.clear();
        EXPECT_FALSE(twist.draw_gizmo_extra());
        if (axis == 3) {
            EXPECT_TRUE(painter.groups.empty());
            continue;
        }
        const cVec3 dirs[3] = {frame.x_axis(1.0f), frame.y_axis(1.0f), frame.z_axis(1.0f)};
        ASSERT_EQ(painter.groups.size(), 1u) << axis;
        EXPECT_FALSE(painter.groups[0].empty());
        for (const cVec3& p : painter.groups[0]) EXPECT_NEAR(p.dot(dirs[axis]), 0.0f, 1e-5f) << axis;
    }
}

TEST_F(cGizmo_test, array_shows_move_handles_and_rotation_rings)
{
    cMDF_mesh_array array(3, 1.0f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f, false, false, false);
    EXPECT_FALSE(array.draw_gizmo());
    ASSERT_EQ(painter.arrows.size(), 3u);
    const float tip = 1.25f * 2.5f / 6.0f;
    expect_near(painter.arrows[0].to, {-(1.0f + tip), 0, 0}, 1e-5f);
    expect_near(painter.arrows[1].to, {0, 0.5f + tip, 0}, 1e-5f);
    expect_near(painter.arrows[2].to, {0, 0, 0.25f + tip}, 1e-5f);
    ASSERT_EQ(painter.polylines.size(), 4u);  // the corner mark, then three guides (values below s)
    EXPECT_TRUE(painter.polylines[0].closed);
    EXPECT_EQ(painter.polylines[0].points.size(), 6u);
    expect_near(painter.polylines[0].points[1], {-2.5f / 3.0f, 2.5f / 3.0f, 0}, 1e-6f);

    painter.clear();
    EXPECT_FALSE(array.draw_gizmo_extra());
    EXPECT_EQ(painter.groups.size(), 3u);
    ASSERT_EQ(painter.circles.size(), 1u);
    EXPECT_FLOAT_EQ(painter.circles[0].radius, 2.5f);
    EXPECT_TRUE(same_rgba(painter.circles[0].colour, input.overlay_color()));
    ASSERT_EQ(painter.arrows.size(), 3u);
    for (const cRecorded_arrow& a : painter.arrows) {
        EXPECT_TRUE(same_rgba(a.colour, k_passive));
        EXPECT_NEAR(vec3_distance(a.from, a.to), 1.0f, 1e-5f);  // 0.4 s
    }
}

TEST_F(cGizmo_test, on_top_runs_both_slots_and_restores_depth_and_lighting)
{
    struct cCase {
        bool depth_before;
        uint8_t light_setting;
    };
    for (const cCase c : {cCase{true, 1}, cCase{false, 1}, cCase{true, 0}}) {
        cMDF_create_sphere sphere;
        painter.clear();
        painter.depth = c.depth_before;
        painter.lighting = true;
        g_mesh_draw_settings.view_lighting = c.light_setting;
        // A drag on the radius arrow: the first slot changes a value, the second still runs.
        input.press_at(320, 200);
        EXPECT_TRUE(sphere.draw_gizmo_on_top());
        EXPECT_EQ(painter.boxes.size(), 1u);
        EXPECT_EQ(painter.strip_point_count(), 74u);
        EXPECT_EQ(painter.depth, c.depth_before);
        EXPECT_EQ(painter.lighting, c.light_setting != 0);
        input.release();
    }
    cMDF_create_sphere sphere;
    painter.clear();
    input.show_3d = false;
    input.press_at(320, 200);
    EXPECT_FALSE(sphere.draw_gizmo_on_top());
    EXPECT_TRUE(painter.boxes.empty());
    EXPECT_EQ(sphere.float_params[0].get(), 1.0f);
}

TEST_F(cGizmo_test, base_slot_draws_the_axes_only_with_preview_on)
{
    cMDF_inflate_details details;  // keeps both base slots
    details.show_preview = 1;
    EXPECT_FALSE(details.draw_gizmo());
    EXPECT_FALSE(details.draw_gizmo_extra());
    ASSERT_EQ(painter.axes_lengths.size(), 1u);
    EXPECT_FLOAT_EQ(painter.axes_lengths[0], 1.25f);
    details.show_preview = 0;
    details.draw_gizmo();
    EXPECT_EQ(painter.axes_lengths.size(), 1u);
}

TEST_F(cGizmo_test, flatten_and_inflat_use_an_indirect_x_handle)
{
    cMDF_flatten flatten;
    cMDF_inflat_abs inflat;
    for (cModificator* m : {static_cast<cModificator*>(&flatten), static_cast<cModificator*>(&inflat)}) {
        painter.clear();
        reset_gizmo_drag();
        input.press_at(290, 240);  // 30 of the handle's 60 pixels
        EXPECT_TRUE(m->draw_gizmo());
        EXPECT_NEAR(m->float_params[0].get(), 0.5f, 1e-4f);
        ASSERT_EQ(painter.lines.size(), 1u);
        expect_near(painter.lines[0].to, {-2.5f, 0, 0}, 1e-6f);
        input.release();
    }
}

namespace {

// What one gizmo slot drew: the axis index of the colour (0 red, 1 green,
// 2 blue) of every arrow, line with a point, box and ring in drawing order,
// the number of polylines (corner marks and guides) and of frame-axes draws.
struct cDrawn {
    std::string arrows, lines, boxes, rings;
    size_t polylines = 0, axes = 0;
    bool operator==(const cDrawn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const cDrawn& d)
{
    return out << "arrows '" << d.arrows << "' lines '" << d.lines << "' boxes '" << d.boxes << "' rings '"
               << d.rings << "' polylines " << d.polylines << " axes " << d.axes;
}

char axis_of(const cColor_rgba& c)
{
    if (c == k_red) return '0';
    if (c == k_green) return '1';
    if (c == k_blue) return '2';
    return '?';
}

cDrawn drawn_by(const cRecording_painter& painter)
{
    cDrawn d;
    for (const cRecorded_arrow& a : painter.arrows) d.arrows += axis_of(a.colour);
    for (const cRecorded_line& l : painter.lines) d.lines += axis_of(l.colour);
    for (const cRecorded_box& b : painter.boxes) d.boxes += axis_of(b.colour);
    // Every smooth line style opens a group: guides leave empty ones, a ring fills its own.
    size_t point = 0;
    for (const std::vector<cVec3>& group : painter.groups) {
        if (group.empty()) continue;
        d.rings += axis_of(painter.strip_colours[point]);
        point += group.size();
    }
    d.polylines = painter.polylines.size();
    d.axes = painter.axes_lengths.size();
    return d;
}

} // namespace

// Every class's two slots, drawn at rest in the side view (s = 2.5, every
// value below s, so each axis handle also draws its guide).
TEST_F(cGizmo_test, every_class_shows_the_handles_of_its_table_row)
{
    using cMake = std::unique_ptr<cModificator> (*)();
    struct cRow {
        const char* name;
        cMake make;
        cDrawn gizmo, extra;
    };
    // The size box of float 0 with its Z arrow and guide.
    const cDrawn size_box{"0", "", "0", "", 1, 0};
    const cDrawn xyz{"012", "", "", "", 4, 0};  // mark, three arrows, three guides
    const cDrawn axes_only{"", "", "", "", 0, 1};
    const cDrawn nothing{};
    const cRow rows[] = {
        {"Plane", [] { return std::unique_ptr<cModificator>(new cMDF_create_plane); }, {"01", "", "", "", 3, 0},
         nothing},
        {"Box", [] { return std::unique_ptr<cModificator>(new cMDF_create_box); }, xyz, nothing},
        {"Chmf.Box", [] { return std::unique_ptr<cModificator>(new cMDF_create_box_chamfered); }, xyz, nothing},
        {"Tube", [] { return std::unique_ptr<cModificator>(new cMDF_create_tube); }, xyz, nothing},
        {"Cylinder", [] { return std::unique_ptr<cModificator>(new cMDF_create_cylinder); }, {"01", "", "", "", 2, 0},
         {"", "", "", "0", 0, 0}},
        {"Sphere", [] { return std::unique_ptr<cModificator>(new cMDF_create_sphere); }, size_box,
         {"", "", "", "0", 0, 0}},
        {"Circle", [] { return std::unique_ptr<cModificator>(new cMDF_create_circle); }, size_box,
         {"", "", "", "1", 0, 0}},
        {"RectTube", [] { return std::unique_ptr<cModificator>(new cMDF_create_tubepro); }, nothing, nothing},
        // "Gizmo size", then an indirect X handle for float 1 with its guide.
        {"Move smooth", [] { return std::unique_ptr<cModificator>(new cMDF_affect_region); }, size_box,
         {"", "1", "", "", 1, 0}},
        {"Gravity", [] { return std::unique_ptr<cModificator>(new cMDF_gravity); }, size_box, {"", "1", "", "", 1, 0}},
        {"Spherify", [] { return std::unique_ptr<cModificator>(new cMDF_spherify); }, size_box,
         {"", "1", "", "", 1, 0}},
        {"Spherify XYZ", [] { return std::unique_ptr<cModificator>(new cMDF_spherify_2); }, size_box,
         {"", "1", "", "", 1, 0}},
        {"Taper", [] { return std::unique_ptr<cModificator>(new cMDF_taper); }, size_box, {"", "1", "", "", 1, 0}},
        {"Bend", [] { return std::unique_ptr<cModificator>(new cMDF_bend); }, size_box, {"", "", "", "12", 0, 0}},
        {"Twist", [] { return std::unique_ptr<cModificator>(new cMDF_twist); }, size_box, {"", "", "", "1", 0, 0}},
        // Indirect X and Y handles for floats 1 and 2: the mark, two lines, two guides.
        {"Wave", [] { return std::unique_ptr<cModificator>(new cMDF_wave); }, size_box, {"", "12", "", "", 3, 0}},
        {"Inflat directional", [] { return std::unique_ptr<cModificator>(new cMDF_windMesh); }, size_box, nothing},
        {"Inflat", [] { return std::unique_ptr<cModificator>(new cMDF_inflat_abs); }, {"", "0", "", "", 1, 0},
         nothing},
        {"Flatten", [] { return std::unique_ptr<cModificator>(new cMDF_flatten); }, {"", "0", "", "", 1, 0}, nothing},
        // The base slots: the gizmo's axes (the preview is on), nothing else.
        {"Inflate details", [] { return std::unique_ptr<cModificator>(new cMDF_inflate_details); }, axes_only,
         nothing},
        {"Sharp/Relax|OUTDATED", [] { return std::unique_ptr<cModificator>(new cMDF_relax_old); }, axes_only, nothing},
        {"Relax", [] { return std::unique_ptr<cModificator>(new cMDF_relax_new); }, axes_only, nothing},
        {"Crease", [] { return std::unique_ptr<cModificator>(new cMDF_crease_new); }, axes_only, nothing},
        {"Topology Relax", [] { return std::unique_ptr<cModificator>(new cMDF_relax_topo); }, axes_only, nothing},
        {"Sharp/Relax|volume", [] { return std::unique_ptr<cModificator>(new cMDF_crd_blur); }, axes_only, nothing},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<cModificator> m = row.make();
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->name, row.name);
        painter.clear();
        EXPECT_FALSE(m->draw_gizmo());
        EXPECT_EQ(drawn_by(painter), row.gizmo);
        painter.clear();
        EXPECT_FALSE(m->draw_gizmo_extra());
        EXPECT_EQ(drawn_by(painter), row.extra);
    }
}

TEST(store_handle_value, waits_for_g_app_mutex)
{
    float value = 1.0f;
    std::atomic<bool> stored{false};
    std::latch storing{1};
    std::thread writer;
    {
        std::lock_guard<cApp_mutex> lock(g_app_mutex);
        writer = std::thread([&] {
            storing.count_down();
            store_handle_value(&value, 2.0f);
            stored = true;
        });
        // The writer is at the store; a store that did not wait for the
        // mutex gets every chance to finish before the check.
        storing.wait();
        for (int i = 0; i < 1000 && !stored.load(); ++i) std::this_thread::yield();
        EXPECT_FALSE(stored.load()) << "the store waits while the mutex is held";
        EXPECT_EQ(value, 1.0f);
    }
    writer.join();
    EXPECT_TRUE(stored.load());
    EXPECT_EQ(value, 2.0f);
}

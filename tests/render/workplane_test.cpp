// The workplane: its frame and angles, angle steps, the reset, the grid
// snap and steps, the definition by points and the placement history.
#include <gtest/gtest.h>

#include <memory>

#include "modifiers/uv_modifiers.h"
#include "render/view_controller.h"
#include "render/workplane.h"
#include "scene/scene_document.h"
#include "scene/scene_object.h"
#include "support/frame_services_double.h"
#include "support/recorders.h"
#include "support/scene_recorders.h"

namespace {

void expect_near_vec(const cVec3& v, float x, float y, float z, float tolerance)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

cCoord_frame point_frame(float x, float y, float z)
{
    cCoord_frame f;
    f.set_at_point({x, y, z});
    return f;
}

// A fresh workplane and the default current camera, put back afterwards.
class workplane : public ::testing::Test {
protected:
    workplane() : saved_camera_(current_camera()) { current_camera().reset_to_default(); }
    ~workplane() override { current_camera() = saved_camera_; }

    std::unique_ptr<cWorkplane> plane = std::make_unique<cWorkplane>();

private:
    cCamera saved_camera_;
};

} // namespace

TEST_F(workplane, tilt_zero_stands_upright_through_the_origin_and_ninety_lies_flat)
{
    cCoord_frame f = plane->get_frame();
    expect_near_vec(f.origin, 0.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(std::fabs(f.z_axis(1.0f).z), 0.0f, 1e-6f);
    plane->tilt = 90.0f;
    f = plane->get_frame();
    expect_near_vec(f.z_axis(1.0f), 0.0f, 0.0f, 1.0f, 1e-6f);
}

TEST_F(workplane, rotation_wraps_by_whole_turns)
{
    plane->rotate(0.0f, 370.0f, 0.0f);
    EXPECT_FLOAT_EQ(plane->rotation, 10.0f);
    plane->rotation = 0.0f;
    plane->rotate(0.0f, -725.0f, 0.0f);
    EXPECT_FLOAT_EQ(plane->rotation, -5.0f);
    plane->rotate(15.0f, 0.0f, 0.0f);  // "up" subtracts from the tilt
    EXPECT_FLOAT_EQ(plane->tilt, -15.0f);
}

TEST_F(workplane, tick_settles_angles_on_the_step)
{
    plane->angle_step = 10;
    plane->tilt = 49.0f;
    plane->rotation = 42.0f;
    plane->tick(20.0f);
    EXPECT_EQ(plane->tilt, 50.0f);
    EXPECT_EQ(plane->rotation, 40.0f);

    plane->angle_step = 0;
    plane->tilt = 49.0f;
    plane->tick(20.0f);
    EXPECT_EQ(plane->tilt, 49.0f);
}

TEST_F(workplane, camera_link_turns_the_plane_to_face_the_camera)
{
    // Looking along +X and 30 degrees down (elevation 120 from +Z).
    current_camera() = cCamera({-1000.0f, 0.0f, 577.35f}, {0.0f, 0.0f, 0.0f}, 35.0f);
    plane->link_rotation_to_camera = 1;
    plane->tilt = 90.0f;  // flat, seen from above: front facing
    ASSERT_TRUE(plane->front_facing());
    plane->tick(20.0f);
    EXPECT_EQ(plane->roll, 0.0f);
    // Heading of +X is 360: rotation 450, a quarter turn.
    EXPECT_NEAR(std::fmod(plane->rotation, 360.0f), 90.0f, 1e-3f);
    // Tilt 120 - 90 = 30 is no longer front facing after the quarter turn:
    // 90 - 120, square to the view.
    EXPECT_NEAR(plane->tilt, -30.0f, 1e-2f);
    EXPECT_GE(plane->camera_facing(), 0.99f);
}

TEST_F(workplane, fade_rises_and_falls_in_two_hundred_milliseconds)
{
    plane->fade = 0.5f;
    plane->tick(50.0f);  // no gesture held: falls by 50 / 200
    EXPECT_FLOAT_EQ(plane->fade, 0.25f);
    plane->tick(400.0f);
    EXPECT_EQ(plane->fade, 0.0f);
}

TEST_F(workplane, grid_snap_rounds_halves_away_from_zero)
{
    plane->cell_size = 2;  // steps of 100
    const cVec3 s = plane->grid_snap({74.0f, -26.0f, 10.0f});
    EXPECT_EQ(s.x, 100.0f);
    EXPECT_EQ(s.y, 0.0f);
    EXPECT_EQ(s.z, 0.0f);
    EXPECT_EQ(plane->snapped_index[0], 1);
    const cVec3 t = plane->grid_snap({-150.0f, 50.0f, -49.0f});
    EXPECT_EQ(t.x, -200.0f);
    EXPECT_EQ(t.y, 100.0f);
    EXPECT_EQ(t.z, 0.0f);
    EXPECT_EQ(plane->snapped_index[0], -2);
}

TEST_F(workplane, grid_steps_follow_the_view_scale)
{
    plane->update_grid_steps(40.0f);
    EXPECT_EQ(plane->scaled_view, 5.0f);
    EXPECT_EQ(plane->major_step, 8.0f);
    EXPECT_EQ(plane->minor_step, 4.0f);
    EXPECT_EQ(plane->grid_extent, 72.0f);  // snap(80 - 8, 8)
    EXPECT_EQ(plane->grid_cells, 9);

    ASSERT_EQ(plane->rebuild_grid, 1);
    ASSERT_TRUE(plane->rebuild_grid_meshes());
    EXPECT_EQ(plane->fine_grid_mesh.face_count(), 81u);
    EXPECT_EQ(plane->rebuild_grid, 0);
    // Without the flag nothing is rebuilt.
    EXPECT_FALSE(plane->rebuild_grid_meshes());
}

TEST_F(workplane, view_scale_is_the_screen_unit_at_the_centre)
{
    // Default camera: |eye - origin| = 605.3098; * 0.7 * 35 / 35.
    EXPECT_NEAR(plane->view_scale(), 423.7169f, 1e-3f);
}

TEST_F(workplane, pending_move_is_baked_into_the_centre)
{
    plane->tilt = 90.0f;  // flat: x is world -X, y world +Y
    plane->pending_move = {0.0f, 2.0f, 0.0f};
    const float half = plane->view_scale() * 0.5f;
    plane->update_placement(false, false);
    expect_near_vec(plane->centre, 0.0f, 2.0f * half, 0.0f, 1e-3f);
    expect_near_vec(plane->pending_move, 0.0f, 0.0f, 0.0f, 0.0f);

    plane->fix_at_origin = 1;
    plane->pending_move = {1.0f, 0.0f, 0.0f};
    plane->update_placement(false, false);
    expect_near_vec(plane->centre, 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(workplane, close_points_are_ignored_and_a_fourth_starts_over)
{
    plane->add_definition_point(point_frame(0, 0, 0));
    plane->add_definition_point(point_frame(5, 0, 0));
    EXPECT_EQ(plane->definition_points.size(), 1u);
    plane->add_definition_point(point_frame(20, 0, 0));
    plane->add_definition_point(point_frame(0, 20, 0));
    EXPECT_EQ(plane->definition_points.size(), 3u);
    plane->add_definition_point(point_frame(40, 40, 0));
    ASSERT_EQ(plane->definition_points.size(), 1u);
    EXPECT_EQ(plane->definition_points[0].origin, (cVec3{40.0f, 40.0f, 0.0f}));
}

TEST_F(workplane, three_points_give_their_centroid_and_a_flat_plane)
{
    for (const cCoord_frame& f : {point_frame(0, 0, 0), point_frame(100, 0, 0), point_frame(0, 100, 0)})
        plane->add_definition_point(f);
    plane->apply_definition_points();
    expect_near_vec(plane->centre, 33.333f, 33.333f, 0.0f, 1e-3f);
    EXPECT_NEAR(plane->tilt, 90.0f, 1e-3f);
    EXPECT_EQ(plane->roll, 0.0f);
    // Straight up: no heading to take a rotation from.
    EXPECT_EQ(plane->rotation, 0.0f);
    expect_near_vec(plane->get_frame().z_axis(1.0f), 0.0f, 0.0f, 1.0f, 1e-4f);
}

TEST_F(workplane, a_tilted_three_point_plane_takes_its_tilt_from_the_normal)
{
    // Points on the plane z = x: normal (-1, 0, 1) / sqrt 2, 45 degrees from +Z.
    for (const cCoord_frame& f : {point_frame(0, 0, 0), point_frame(100, 0, 100), point_frame(0, 100, 0)})
        plane->add_definition_point(f);
    plane->apply_definition_points();
    EXPECT_NEAR(plane->tilt, 45.0f, 1e-2f);
    expect_near_vec(plane->centre, 33.333f, 33.333f, 33.333f, 1e-3f);
}

TEST_F(workplane, reset_stands_a_flat_plane_up_at_the_origin)
{
    plane->tilt = 90.0f;
    plane->centre = {30.0f, 40.0f, 5.0f};
    plane->reset();
    EXPECT_EQ(plane->tilt, 180.0f);
    expect_near_vec(plane->centre, 0.0f, 0.0f, 0.0f, 0.0f);
    // The default camera looks along -Y (and down): a plane facing Y is seen
    // face on, so no quarter turn.
    EXPECT_GE(plane->camera_facing(), 0.5f);
    EXPECT_EQ(plane->rotation, 0.0f);
}

TEST_F(workplane, reset_turns_a_plane_seen_at_a_grazing_angle)
{
    g_workplane.tilt = 90.0f;  // the global plane faces the camera: only this record counts
    g_workplane.update_placement(true, false);
    // Looking along +X: the upright plane facing Y is seen edge on.
    current_camera() = cCamera({-1000.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 35.0f);
    plane->tilt = 90.0f;
    plane->reset();
    EXPECT_EQ(plane->tilt, 180.0f);
    EXPECT_EQ(plane->rotation, 90.0f);
    // Now it faces the camera along X.
    EXPECT_NEAR(std::fabs(plane->get_frame().z_axis(1.0f).x), 1.0f, 1e-4f);
    g_workplane.tilt = 0.0f;
    g_workplane.update_placement(true, false);
}

TEST_F(workplane, reset_with_cells_goes_to_the_snapped_cell)
{
    plane->cells_shown = 1;
    plane->cell_size = 2;
    plane->centre = {74.0f, -26.0f, 10.0f};
    plane->reset();
    expect_near_vec(plane->centre, 100.0f, 0.0f, 0.0f, 0.0f);
}

TEST_F(workplane, history_keeps_changes_only_and_at_most_128)
{
    ASSERT_EQ(plane->history.size(), 1u);
    plane->store_placement();
    EXPECT_EQ(plane->history.size(), 1u);
    for (int i = 1; i <= 200; ++i) {
        plane->rotation = static_cast<float>(i);
        plane->store_placement();
    }
    EXPECT_EQ(plane->history.size(), 128u);
    EXPECT_EQ(plane->history.back().rotation, 200.0f);
    EXPECT_EQ(plane->history.front().rotation, 73.0f);
}

TEST_F(workplane, undo_goes_back_to_the_previous_placement)
{
    plane->rotation = 30.0f;
    plane->store_placement();
    plane->rotation = 60.0f;
    plane->undo_placement();
    EXPECT_EQ(plane->rotation, 30.0f);
}

TEST_F(workplane, merging_the_textured_plane_adds_a_plane_object)
{
    cScene_reset scene;
    cRecording_ui_services ui;
    plane->tilt = 90.0f;
    plane->image_width = 200;
    plane->image_height = 100;  // wide: half sizes 100 x 50
    plane->merge_textured_plane();
    EXPECT_TRUE(ui.posted_once("Textured plane merged to scene", 0, 4.0f));
    const cScene_object* added = g_scene.root.children.back();
    EXPECT_STREQ(added->name, "Plane");
    ASSERT_EQ(added->base_mesh.face_count(), 1u);
    // Flat plane: x is world -X, y world +Y.
    expect_near_vec(added->base_mesh.vertices[0].position, 100.0f, -50.0f, 0.0f, 1e-4f);
    expect_near_vec(added->base_mesh.vertices[2].position, -100.0f, 50.0f, 0.0f, 1e-4f);
    EXPECT_EQ(added->base_mesh.vertices[2].uv[0], 1.0f);

    // Without an image the object is empty.
    plane->image_width = 0;
    plane->merge_textured_plane();
    EXPECT_EQ(g_scene.root.children.back()->base_mesh.face_count(), 0u);
}

TEST(workplane_published, workers_see_the_frame_after_each_change)
{
    const cWorkplane_placement saved = g_workplane.placement();
    g_workplane.tilt = 90.0f;
    g_workplane.centre = {10.0f, 0.0f, 0.0f};
    g_workplane.update_placement(true, false);
    cCoord_frame f = published_workplane_frame();
    EXPECT_EQ(f.origin, (cVec3{10.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(f.z_axis(1.0f).z, 1.0f, 1e-6f);
    g_workplane.rotate(90.0f, 0.0f, 0.0f);  // tilt 0: upright
    f = published_workplane_frame();
    EXPECT_NEAR(f.z_axis(1.0f).z, 0.0f, 1e-6f);
    // Another record publishes nothing.
    cWorkplane other;
    other.centre = {0.0f, 0.0f, 99.0f};
    other.update_placement(true, false);
    EXPECT_EQ(published_workplane_frame().origin, (cVec3{10.0f, 0.0f, 0.0f}));

    g_workplane.centre = saved.centre;
    g_workplane.tilt = saved.tilt;
    g_workplane.update_placement(true, false);
}

TEST_F(workplane, the_selected_modifier_pivot_follows_the_frame_while_its_position_is_edited)
{
    cScene_reset scene;
    cFrame_services_double services;
    ASSERT_NE(g_scene.current, nullptr);
    cScene_object& object = *g_scene.current;
    object.modifiers.add(new cMDF_uv_plane(10.0f, 10.0f), false);
    object.modifiers.select_last();
    cModificator& modifier = *object.modifiers.selected_modifier();
    plane->tilt = 90.0f;  // flat, facing +Z
    plane->centre = {10.0f, 20.0f, 30.0f};

    // The switch off: the pivot stays where it was.
    plane->update_placement(false, false);
    expect_near_vec(modifier.gizmo.origin, 0.0f, 0.0f, 0.0f, 0.0f);

    services.pivot_with_workplane = true;
    object.base_mesh.vbo_current = 1;
    plane->update_placement(false, false);
    expect_near_vec(modifier.gizmo.origin, 10.0f, 20.0f, 30.0f, 1e-4f);
    expect_near_vec(modifier.gizmo.z_end, 10.0f, 20.0f, 31.0f, 1e-4f);
    EXPECT_EQ(object.base_mesh.vbo_current, 0);

    // A rotation sets it again, turned about the normal.
    const cVec3 x_before = modifier.gizmo.x_end;
    plane->rotate(0.0f, 90.0f, 0.0f);
    expect_near_vec(modifier.gizmo.origin, 10.0f, 20.0f, 30.0f, 1e-4f);
    expect_near_vec(modifier.gizmo.z_end, 10.0f, 20.0f, 31.0f, 1e-4f);
    EXPECT_GT(vec3_distance(modifier.gizmo.x_end, x_before), 1.0f);
    expect_near_vec(modifier.gizmo.x_end, plane->get_frame().x_end.x, plane->get_frame().x_end.y,
                    plane->get_frame().x_end.z, 1e-5f);

    // An update that skips the move stops before the pivot.
    plane->centre = {0.0f, 0.0f, 0.0f};
    plane->update_placement(true, false);
    expect_near_vec(modifier.gizmo.origin, 10.0f, 20.0f, 30.0f, 1e-4f);
}

TEST_F(workplane, storing_refreshes_the_panel_and_rebuilds_bones_that_follow_the_plane)
{
    cFrame_services_double services;
    // A workplane being built tells nobody: at static initialisation there
    // is nobody yet.
    cWorkplane fresh;
    EXPECT_EQ(fresh.history.size(), 1u);
    EXPECT_EQ(services.workplane_panel_refreshes, 0);

    plane->rotation = 30.0f;
    plane->store_placement();
    EXPECT_EQ(services.workplane_panel_refreshes, 1);
    EXPECT_EQ(services.skeleton_rebuild_requests, 0);

    services.bones_with_workplane = true;
    plane->rotation = 45.0f;
    plane->store_placement();
    EXPECT_EQ(services.workplane_panel_refreshes, 2);
    EXPECT_EQ(services.skeleton_rebuild_requests, 1);
    EXPECT_EQ(plane->history.size(), 3u);
}

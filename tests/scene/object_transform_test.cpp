#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/services.h"
#include "modifiers/deformers.h"
#include "modifiers/modifier_services.h"
#include "scene/object_transform.h"
#include "scene/scene_document.h"
#include "scene/undo_history.h"
#include "support/recorders.h"
#include "support/scene_recorders.h"
#include "support/test_meshes.h"

namespace {

// The pointer button and the camera the tools read.
class cHeld_button_services : public cGizmo_services {
public:
    cHeld_button_services() { install_gizmo_services(this); }
    ~cHeld_button_services() override { install_gizmo_services(nullptr); }
    bool left_button_held() override { return held; }
    bool held = true;
};

class cTool_mode_services : public cModifier_services {
public:
    cTool_mode_services() { install_modifier_services(this); }
    ~cTool_mode_services() override { install_modifier_services(nullptr); }
    uint8_t tool_mode() override { return tool; }
    uint8_t tool = k_tool_move;
};

// Each frame's handle step reports the next scripted values (the first
// three float values of the handle modifier) as a dragged change; with the
// script used up, no handle moved.
class cScripted_handles : public cTransform_handles {
public:
    cScripted_handles() { install_transform_handles(this); }
    ~cScripted_handles() override { install_transform_handles(nullptr); }
    bool step(cModificator& handles) override
    {
        ++steps;
        if (next >= script.size()) return false;
        const cVec3 v = script[next++];
        const float values[3] = {v.x, v.y, v.z};
        for (uint32_t i = 0; i < 3 && i < handles.float_params.count; ++i) handles.float_params[i].set(values[i]);
        return true;
    }
    std::vector<cVec3> script;
    size_t next = 0;
    int steps = 0;
};

class object_transform : public ::testing::Test {
protected:
    object_transform()
    {
        object = g_scene.current;
        object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    }
    ~object_transform() override { g_transform_tool_settings = cTransform_tool_settings(); }
    // One drawn frame with the button held or not.
    void frame(bool held)
    {
        button.held = held;
        object->update_transform_tool();
    }
    cScene_reset reset;
    cRecording_ui_services ui;
    cRecording_scene_shell_services shell;
    cHeld_button_services button;
    cTool_mode_services tools;
    cScripted_handles handles;
    cScene_object* object = nullptr;
    cUndo_history& history = g_undo_history;
};

} // namespace

TEST_F(object_transform, a_transform_without_change_does_nothing)
{
    const cMesh before = object->base_mesh;
    object->transform(cCoord_frame(), {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, false);
    EXPECT_TRUE(same_geometry(object->base_mesh, before));
    EXPECT_TRUE(object->pivot.is_identity());
    EXPECT_TRUE(history.undo_steps.empty());
    EXPECT_EQ(object->drag_undo_pushed, 0);
}

TEST_F(object_transform, a_move_along_the_identity_frames_x_goes_towards_minus_x)
{
    object->transform(cCoord_frame(), {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, false);
    expect_near(object->base_mesh.vertices[0].position, {-1, 0, 0}, 0.0f);
    expect_near(object->base_mesh.vertices[7].position, {0, 1, 1}, 0.0f);
    expect_near(object->pivot.origin, {-1, 0, 0}, 0.0f);
    ASSERT_EQ(history.undo_steps.size(), 1u);
    EXPECT_EQ(history.undo_steps[0]->kind, eUndo_kind::mesh);
    EXPECT_EQ(object->base_mesh.vbo_current, 0);
}

TEST_F(object_transform, the_meshes_turn_with_the_pivot_in_the_identity_frame)
{
    // The identity frame's X is world -X: a quarter turn about it takes +Y to -Z.
    object->transform(cCoord_frame(), {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, false);
    expect_near(object->base_mesh.vertices[2].position, {0, 0, -1}, 1e-6f);
    expect_near(object->pivot.y_axis(1.0f), {0, 0, -1}, 1e-6f);
    // Away from the world origin the same turn does the same: (0, 1, 0) is
    // +Y - Z from (0, 0, 1) and becomes -Z - Y.
    cScene_object* other = g_scene.add_object("other");
    other->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    cCoord_frame at;
    at.move_origin_to({0, 0, 1});
    other->transform(at, {0, 0, 0}, {90, 0, 0}, {1, 1, 1}, false);
    expect_near(other->base_mesh.vertices[2].position, {0, -1, 0}, 1e-6f);
    // And a move, in both places, goes towards -X.
    other->transform(at, {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, false);
    expect_near(other->base_mesh.vertices[2].position, {-1, -1, 0}, 1e-6f);
}

TEST_F(object_transform, one_undo_step_per_drag)
{
    // The first moved frame of a drag notes where the handle started.
    handles.script = {{1, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    frame(true);
    EXPECT_TRUE(history.undo_steps.empty());
    frame(true);
    frame(true);
    ASSERT_EQ(history.undo_steps.size(), 1u);
    expect_near(object->base_mesh.vertices[0].position, {-5, 0, 0}, 0.0f);
    expect_near(object->pivot.origin, {-5, 0, 0}, 0.0f);
    // Still held, the handle at rest: nothing new.
    frame(true);
    EXPECT_EQ(history.undo_steps.size(), 1u);

    frame(false);
    EXPECT_EQ(object->drag_undo_pushed, 0);
    EXPECT_EQ(object->move_started, 0);
    handles.script.insert(handles.script.end(), {{0, 2, 0}, {0, 1, 0}});
    frame(true);
    frame(true);
    ASSERT_EQ(history.undo_steps.size(), 2u);
    expect_near(object->base_mesh.vertices[0].position, {-5, -1, 0}, 0.0f);

    history.undo();
    expect_near(object->base_mesh.vertices[0].position, {-5, 0, 0}, 0.0f);
}

TEST_F(object_transform, a_rotation_step_ignores_a_small_turn_and_snaps_a_larger_one)
{
    tools.tool = k_tool_rotate;
    g_transform_tool_settings.rotation_step = 45.0f;
    const cMesh before = object->base_mesh;
    handles.script = {{0, 0, 1.2f}};
    frame(true);
    EXPECT_TRUE(same_geometry(object->base_mesh, before));
    EXPECT_TRUE(object->pivot.is_identity());
    EXPECT_TRUE(history.undo_steps.empty());

    // Corner 1 is (1, 0, 0): a quarter of a half turn about Z puts it on the diagonal.
    handles.script.push_back({0, 0, 2.0f});
    frame(true);
    ASSERT_EQ(history.undo_steps.size(), 1u);
    const cVec3 p = object->base_mesh.vertices[1].position;
    EXPECT_NEAR(p.x, 0.70710678f, 1e-6f);
    EXPECT_NEAR(std::fabs(p.y), 0.70710678f, 1e-6f);
    EXPECT_NEAR(p.z, 0.0f, 1e-6f);
    // The pivot turns with it: its Y end makes 45 degrees with world Y.
    EXPECT_NEAR(object->pivot.y_axis(1.0f).y, 0.70710678f, 1e-6f);
    expect_near(object->pivot.origin, {0, 0, 0}, 1e-6f);
}

TEST_F(object_transform, a_free_rotation_keeps_the_angle)
{
    EXPECT_EQ(stepped_rotation_angle(1.2f, 0.0f), 1.2f);
    EXPECT_EQ(stepped_rotation_angle(-2.0f, 5.0f), -5.0f);
    EXPECT_EQ(stepped_rotation_angle(1.5f, 5.0f), 0.0f);
}

TEST_F(object_transform, edit_pivot_mode_moves_and_turns_only_the_pivot)
{
    g_transform_tool_settings.edit_pivot_mode = 1;
    const cMesh before = object->base_mesh;
    handles.script = {{0, 0, 0}, {2, 0, 0}};
    frame(true);
    frame(true);
    EXPECT_TRUE(same_geometry(object->base_mesh, before));
    expect_near(object->pivot.origin, {-2, 0, 0}, 0.0f);
    EXPECT_TRUE(history.undo_steps.empty());

    // Scaling changes neither the meshes nor the pivot.
    frame(false);
    tools.tool = k_tool_scale;
    const cCoord_frame pivot = object->pivot;
    handles.script.insert(handles.script.end(), {{1, 0, 0}, {3, 0, 0}});
    frame(true);
    frame(true);
    EXPECT_TRUE(same_geometry(object->base_mesh, before));
    expect_near(object->pivot.origin, pivot.origin, 0.0f);
    expect_near(object->pivot.z_end, pivot.z_end, 0.0f);
    EXPECT_TRUE(history.undo_steps.empty());
}

TEST_F(object_transform, a_uniform_scale_drag_scales_by_the_handles_ratio_about_the_pivot)
{
    tools.tool = k_tool_scale;
    object->pivot.move_origin_to({1, 1, 1});
    handles.script = {{2, 0, 0}, {3, 0, 0}, {6, 0, 0}};
    frame(true);
    frame(true);
    expect_near(object->base_mesh.vertices[0].position, {-0.5f, -0.5f, -0.5f}, 1e-6f);
    frame(true);
    // 3 / 2, then 6 / 3: three times the box about (1, 1, 1).
    expect_near(object->base_mesh.vertices[0].position, {-2, -2, -2}, 1e-5f);
    expect_near(object->pivot.origin, {1, 1, 1}, 0.0f);
    EXPECT_EQ(history.undo_steps.size(), 1u);
}

TEST_F(object_transform, undoing_a_move_of_an_object_with_a_bend_puts_its_gizmo_back)
{
    object->modifiers.add(new cMDF_bend(cCoord_frame(), 1.0f, 30.0f), false);
    object->transform(cCoord_frame(), {1, 0, 0}, {0, 0, 0}, {1, 1, 1}, false);
    expect_near(object->modifiers[0]->gizmo.origin, {-1, 0, 0}, 0.0f);
    ASSERT_EQ(history.undo_steps.size(), 1u);
    EXPECT_EQ(history.undo_steps[0]->kind, eUndo_kind::mesh_and_stack);

    history.undo();
    expect_near(object->modifiers[0]->gizmo.origin, {0, 0, 0}, 0.0f);
    expect_near(object->modifiers[0]->gizmo.z_end, {0, 0, 1}, 0.0f);
    EXPECT_EQ(object->modifiers[0]->float_params[1].get(), 30.0f);
    expect_near(object->base_mesh.vertices[0].position, {0, 0, 0}, 0.0f);
}

TEST_F(object_transform, the_view_system_works_in_the_cameras_side_direction)
{
    // A camera at (0, -100, 0) looking at the origin: its X is world +X, so
    // the working frame, whose Z is turned towards the camera, has X along
    // world -X and keeps it through the tilt about X.
    cCoord_frame camera;
    camera.set_look_at({0, -100, 0}, {0, 0, 0});
    const cCoord_frame f = transform_working_frame(object->pivot, k_transform_view, camera);
    expect_near(f.origin, {0, 0, 0}, 0.0f);
    expect_near(f.x_axis(1.0f), {-1, 0, 0}, 1e-6f);
    EXPECT_NEAR(f.z_axis(1.0f).x, 0.0f, 1e-6f);
    EXPECT_NEAR(std::fabs(f.z_axis(1.0f).z), 0.43051110f, 1e-5f);  // sin 25.5
    EXPECT_NEAR(f.z_axis(1.0f).y, -0.90258528f, 1e-5f);           // cos 25.5, towards the camera
}

TEST_F(object_transform, the_handles_are_drawn_without_the_scene_guard)
{
    struct cGuard_probe : cTransform_handles {
        bool step(cModificator&) override
        {
            held = scene_guard_held();
            return false;
        }
        bool held = true;
    } probe;
    install_transform_handles(&probe);
    frame(true);
    install_transform_handles(&handles);
    EXPECT_FALSE(probe.held);
}

TEST_F(object_transform, scale_recursive_scales_every_object_about_its_own_pivot_without_an_undo_step)
{
    object->pivot.move_origin_to({1, 1, 1});
    cScene_object* child = object->add_child(nullptr, "child");
    ASSERT_EQ(child->base_mesh.vertex_count(), 8u);
    child->pivot.move_origin_to({0, 0, 0});
    cScene_object* second = object->add_child(nullptr, "second");
    second->base_mesh = closed_box({2, 2, 2}, {3, 3, 3});
    second->pivot.move_origin_to({2, 2, 2});

    object->scale_recursive({2, 2, 2});
    expect_near(child->base_mesh.vertices[7].position, {2, 2, 2}, 0.0f);
    expect_near(second->base_mesh.vertices[7].position, {4, 4, 4}, 0.0f);
    expect_near(second->base_mesh.vertices[0].position, {2, 2, 2}, 0.0f);
    EXPECT_TRUE(history.undo_steps.empty());
}

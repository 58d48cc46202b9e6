/*
 * Pins down how a quick action reaches the current object through the installed services: the
 * action edits a working copy, and finishing decides whether that copy is swapped into the object.
 * The probe logs each mesh it was given and whether the scene guard was held then, while the
 * recorders catch posted messages. The remaining tests cover a failed action, a deleted target and
 * a missing current object.
 */
#include <gtest/gtest.h>

#include "modifiers/transforms.h"
#include "scene/scene_document.h"
#include "scene/scene_modifier_services.h"
#include "support/recorders.h"
#include "support/scene_recorders.h"
#include "support/test_meshes.h"

namespace {

class scene_modifier_services : public ::testing::Test {
protected:
    // The body runs after all members are built and the destructor body before any is destroyed,
    // so the installed pointer never outlives services.
    scene_modifier_services() { install_modifier_services(&services); }
    ~scene_modifier_services() override { install_modifier_services(nullptr); }
    // The current object holds a unit box drawn since its last change.
    cScene_object* boxed_current()
    {
        cScene_object* object = g_scene.current;
        object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
        // A swapped-in mesh brings this down to 0, so a value still at 1 shows the mesh was left
        // alone.
        object->base_mesh.vbo_current = 1;
        return object;
    }
    cScene_reset reset;
    cRecording_ui_services ui;
    cScene_modifier_services services;
    cScene_probe::cLog log;
    cScene_probe probe{&log, {0, 3, 0}};
};

} // namespace

TEST_F(scene_modifier_services, a_quick_action_works_on_a_copy_swapped_in_when_applied)
{
    cScene_object* object = boxed_current();
    probe.apply_quick_action();

    ASSERT_EQ(log.meshes.size(), 1u);
    EXPECT_NE(log.meshes[0], &object->base_mesh);
    // The action runs without the guard; the base mesh is not being edited at that point, only the
    // copy.
    EXPECT_FALSE(log.guard_held[0]);
    expect_near(object->base_mesh.vertices[0].position, {0, 3, 0}, 0.0f);
    // The probe's offset {0, 3, 0} takes the far corner {1, 1, 1} to {1, 4, 1}.
    expect_near(object->base_mesh.vertices[7].position, {1, 4, 1}, 0.0f);
    EXPECT_EQ(object->base_mesh.vbo_current, 0);
    // The step holds the mesh as it was before the action.
    ASSERT_EQ(g_undo_history.undo_steps.size(), 1u);
    const cUndo_step& step = *g_undo_history.undo_steps[0];
    EXPECT_EQ(step.kind, eUndo_kind::mesh_and_stack);
    EXPECT_EQ(step.object_id, object->id());
    ASSERT_EQ(step.mesh.vertex_count(), 8u);
    expect_near(step.mesh.vertices[0].position, {0, 0, 0}, 0.0f);
    EXPECT_TRUE(ui.posted_once("Quick action was applied to the selected object: Scene probe", k_message_success, 4.0f));
}

TEST_F(scene_modifier_services, a_failed_quick_action_leaves_the_base_mesh)
{
    cScene_object* object = boxed_current();
    probe.fail = true;
    probe.apply_quick_action();

    ASSERT_EQ(log.meshes.size(), 1u);
    expect_near(object->base_mesh.vertices[0].position, {0, 0, 0}, 0.0f);
    EXPECT_EQ(object->base_mesh.vbo_current, 1);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(scene_modifier_services, an_object_deleted_meanwhile_is_not_written)
{
    cScene_object* object = boxed_current();
    cMesh* working = services.selected_object_mesh();
    ASSERT_NE(working, nullptr);
    EXPECT_EQ(working->vertex_count(), 8u);
    g_scene.delete_scene_object(object);
    // Even when told to apply, the 8 copied vertices must land neither in the deleted object nor
    // in whichever object is current now.
    services.finish_selected_object_mesh(true);
    EXPECT_TRUE(g_scene.current->base_mesh.is_empty());
    EXPECT_TRUE(object->base_mesh.is_empty());
}

TEST_F(scene_modifier_services, no_mesh_without_a_current_object)
{
    g_scene.current = nullptr;
    EXPECT_EQ(services.selected_object_mesh(), nullptr);
    services.push_selected_object_undo();
    EXPECT_TRUE(g_undo_history.undo_steps.empty());
    // Gives the scene a current object again before the fixture is torn down.
    g_scene.select_object(g_scene.root.children[0]);
}

/*
 * Exercises the global undo history on a scene whose UI, shell, render and brush services are
 * recorders. A step is captured and pushed before the change it covers, or carries recordings made
 * before it, since it has to describe the state to return to. undo() takes the last step, applies
 * it to the object the step names by id and normally leaves a counterpart on redo_steps; redo()
 * does the reverse. The tests then compare the geometry, both lists and what the recorders saw.
 * Many expected numbers follow from two shapes: closed_box has 8 vertices, and an appended quad
 * adds 4.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/app_state_base.h"
#include "mesh/mesh_memory.h"
#include "modifiers/transforms.h"
#include "scene/scene_document.h"
#include "scene/undo_history.h"
#include "support/recorders.h"
#include "support/scene_recorders.h"
#include "support/test_meshes.h"

namespace {

cPath path_at(const cVec3& p)
{
    cPath path;
    cPath_point point;
    point.frame.move_origin_to(p);
    path.points.push_back(point);
    return path;
}

// Appends a quad of four new vertices at (x, 0, 0) .. (x + 1, 1, 0).
void append_quad(cMesh& mesh, float x)
{
    cMesh quad;
    for (const cVec3& c : {cVec3{x, 0, 0}, cVec3{x + 1, 0, 0}, cVec3{x + 1, 1, 0}, cVec3{x, 1, 0}}) {
        cMesh_vertex v{};
        v.init_pos(c);
        quad.add_vertex(v);
    }
    quad.quads = {0, 1, 2, 3};
    mesh.append(quad, true);
}

class undo_history : public ::testing::Test {
protected:
    cScene_object* current() { return g_scene.current; }
    // A stroke that leaves one path: the step is pushed, then the path is
    // appended, as the stroke commit does.
    void push_path_stroke(const cVec3& at)
    {
        cUndo_step step;
        // The counts announce what the stroke is about to add: one path, no vertices and no quad
        // indices. A failed ASSERT returns from this helper only, not from the calling test.
        ASSERT_TRUE(step.capture(eUndo_kind::stroke, 1, 0, 0));
        ASSERT_TRUE(history.push(step, 0));
        current()->base_mesh.paths.paths.push_back(path_at(at));
    }
    // A stroke that appends one quad at x.
    void push_quad_stroke(float x)
    {
        cUndo_step step;
        // No path, but the four vertices and four quad indices of append_quad. Undo removes by
        // these counts, so they must match the append.
        ASSERT_TRUE(step.capture(eUndo_kind::stroke, 0, 4, 4));
        ASSERT_TRUE(history.push(step, 0));
        append_quad(current()->base_mesh, x);
    }
    cScene_reset reset;
    cRecording_ui_services ui;
    cRecording_scene_shell_services shell;
    cRecording_scene_render_services render;
    cRecording_scene_brush_services brushes;
    cUndo_history& history = g_undo_history;
};

} // namespace

TEST_F(undo_history, seventy_pushes_keep_sixty_four_steps_and_bake_the_six_oldest_paths)
{
    auto baker = std::make_shared<cMarking_path_baker>(0.5f);
    brushes.baker = baker;
    for (int i = 0; i < 70; ++i) push_path_stroke({static_cast<float>(i), 0, 0});

    EXPECT_EQ(history.undo_steps.size(), 64u);
    // 70 pushes less the 64 steps kept leaves 6 dropped. A dropped stroke can't be undone any
    // more, so its path is baked into the mesh as a quad.
    EXPECT_EQ(baker->bakes, 6);
    const cMesh& mesh = current()->base_mesh;
    ASSERT_EQ(mesh.paths.paths.size(), 64u);
    // The paths of strokes 0..5 became quads; the rest stay paths, in order.
    EXPECT_EQ(mesh.paths.paths.front().points[0].frame.origin.x, 6.0f);
    EXPECT_EQ(mesh.paths.paths.back().points[0].frame.origin.x, 69.0f);
    ASSERT_EQ(mesh.vertex_count(), 24u);
    EXPECT_EQ(mesh.quads.size(), 24u);
    expect_near(mesh.vertices[0].position, {0, 0, 0}, 0.0f);
    // Vertex 21 is 5 * 4 + 1, the second corner of the sixth quad: stroke 5 at x = 5 plus the
    // baker's 0.5.
    expect_near(mesh.vertices[21].position, {5.5f, 0, 0}, 0.0f);
}

TEST_F(undo_history, an_empty_stroke_step_leaves_both_lists_and_a_snapshot_step_empties_redo)
{
    current()->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    ASSERT_TRUE(history.push_object_step(current(), eUndo_kind::mesh));
    ASSERT_TRUE(history.push_object_step(current(), eUndo_kind::mesh));
    history.undo();
    ASSERT_EQ(history.undo_steps.size(), 1u);
    ASSERT_EQ(history.redo_steps.size(), 1u);

    cUndo_step empty;
    // A stroke with zero counts and no altered vertices has nothing to take back. Push refuses it
    // without emptying the redo list, so a stroke that draws nothing doesn't cost the user their
    // redo.
    ASSERT_TRUE(empty.capture(eUndo_kind::stroke, 0, 0, 0));
    EXPECT_FALSE(history.push(empty, 0));
    EXPECT_EQ(history.undo_steps.size(), 1u);
    EXPECT_EQ(history.redo_steps.size(), 1u);

    cUndo_step stack;
    // Zero counts don't make this step empty: a modifier_stack step carries a snapshot, not a
    // tally of additions. It is accepted, and accepting a new step discards the redo entries.
    ASSERT_TRUE(stack.capture(eUndo_kind::modifier_stack, 0, 0, 0));
    EXPECT_TRUE(history.push(stack, 0));
    EXPECT_EQ(history.undo_steps.size(), 2u);
    EXPECT_TRUE(history.redo_steps.empty());
}

TEST_F(undo_history, undoing_a_stroke_removes_what_it_appended_and_restores_the_altered_vertices)
{
    cMesh& mesh = current()->base_mesh;
    mesh = closed_box({0, 0, 0}, {1, 1, 1});
    mesh.paths.paths.push_back(path_at({7, 0, 0}));
    const cMesh before = mesh;

    // Vertex 2 is changed twice and recorded before each change; vertex 5 once.
    cVertex_change_list changes;
    // This recording holds position {0, 1, 0}; the next one for vertex 2 holds {0, 5, 0}. Undo has
    // to end on the earliest, or the vertex would stop halfway at y = 5.
    ASSERT_TRUE(changes.record(mesh, 2));
    mesh.vertices[2].position = {0, 5, 0};
    mesh.vertices[2].colour = {1, 2, 3, 4};
    ASSERT_TRUE(changes.record(mesh, 2));
    mesh.vertices[2].position = {0, 9, 0};
    ASSERT_TRUE(changes.record(mesh, 5));
    mesh.vertices[5].position = {3, 3, 3};
    cUndo_step step;
    // Captured after the vertex changes, which the list has already recorded, but before the
    // append, whose sizes are passed as counts.
    ASSERT_TRUE(step.capture_stroke(changes, eUndo_kind::stroke, 1, 4, 4));
    ASSERT_TRUE(history.push(step, 0));
    append_quad(mesh, 4);
    mesh.paths.paths.push_back(path_at({8, 0, 0}));
    ASSERT_EQ(mesh.vertex_count(), 12u);

    history.undo();
    EXPECT_TRUE(same_geometry(mesh, before));
    expect_near(mesh.vertices[2].position, {0, 1, 0}, 0.0f);
    EXPECT_EQ(mesh.vertices[2].colour.r, 178);
    expect_near(mesh.vertices[5].position, {1, 0, 1}, 0.0f);
    ASSERT_EQ(mesh.paths.paths.size(), 1u);
    EXPECT_EQ(mesh.paths.paths[0].points[0].frame.origin.x, 7.0f);
    EXPECT_EQ(mesh.vbo_current, 0);
    EXPECT_EQ(g_scene.scene_changed, 1);
    EXPECT_TRUE(history.undo_steps.empty());
    // The redo step holds the mesh as it was before the undo.
    ASSERT_EQ(history.redo_steps.size(), 1u);
    // A stroke step can remove geometry by count but can't bring it back, so its counterpart is a
    // full snapshot, here with the box's 8 vertices plus the quad's 4.
    EXPECT_EQ(history.redo_steps[0]->kind, eUndo_kind::mesh_and_stack);
    EXPECT_EQ(history.redo_steps[0]->mesh.vertex_count(), 12u);
    ASSERT_EQ(render.previews.size(), 1u);
    EXPECT_EQ(render.previews[0], current());
    EXPECT_EQ(brushes.stroke_starts, 1);
}

TEST_F(undo_history, undo_then_redo_gives_back_the_mesh_and_the_stack)
{
    cScene_object* object = current();
    object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    object->modifiers.add(new cMDF_move(cCoord_frame(), 0, 0, 2), false);
    object->modifiers.selected = 0;
    ASSERT_TRUE(history.push_object_step(object, eUndo_kind::mesh_and_stack));
    append_quad(object->base_mesh, 4);
    object->modifiers.add(new cMDF_move(cCoord_frame(), 0, 3, 0), false);
    object->modifiers.selected = 1;

    history.undo();
    EXPECT_EQ(object->base_mesh.vertex_count(), 8u);
    ASSERT_EQ(object->modifiers.count(), 1);
    // float_params keeps the three constructor numbers in order, so index 2 is the first
    // modifier's 2 and index 1 the second one's 3.
    EXPECT_EQ(object->modifiers[0]->float_params[2].get(), 2.0f);
    EXPECT_EQ(object->modifiers.selected, 0);
    // The pivot is centred on the restored mesh.
    expect_near(object->pivot.origin, {0.5f, 0.5f, 0.5f}, 0.0f);
    EXPECT_EQ(shell.pivot_panel_rebuilds, 1);

    history.redo();
    ASSERT_EQ(object->base_mesh.vertex_count(), 12u);
    expect_near(object->base_mesh.vertices[8].position, {4, 0, 0}, 0.0f);
    ASSERT_EQ(object->modifiers.count(), 2);
    EXPECT_EQ(object->modifiers[1]->float_params[1].get(), 3.0f);
    EXPECT_EQ(object->modifiers.selected, 1);
    EXPECT_TRUE(history.redo_steps.empty());
    ASSERT_EQ(history.undo_steps.size(), 1u);
    // Redo in turn saves the state it replaces, the 8-vertex box, so the same change can be undone
    // again.
    EXPECT_EQ(history.undo_steps[0]->mesh.vertex_count(), 8u);
}

TEST_F(undo_history, redo_after_a_selection_change_redoes_the_changed_object)
{
    cScene_object* a = current();
    cScene_object* b = g_scene.add_object("b");
    b->base_mesh = closed_box({5, 5, 5}, {6, 6, 6});
    push_quad_stroke(0);
    ASSERT_EQ(a->base_mesh.vertex_count(), 4u);

    g_scene.select_object(b);
    history.undo();
    // The step finds its object by id, so the stroke vanishes from a although b is selected.
    EXPECT_EQ(a->base_mesh.vertex_count(), 0u);
    history.redo();
    ASSERT_EQ(a->base_mesh.vertex_count(), 4u);
    expect_near(a->base_mesh.vertices[2].position, {1, 1, 0}, 0.0f);
    EXPECT_EQ(b->base_mesh.vertex_count(), 8u);
    // Undoing again takes the object's own state back, not the selected one's.
    history.undo();
    EXPECT_EQ(a->base_mesh.vertex_count(), 0u);
    EXPECT_EQ(b->base_mesh.vertex_count(), 8u);
}

TEST_F(undo_history, a_step_of_a_deleted_object_changes_nothing)
{
    cScene_object* a = current();
    cScene_object* b = g_scene.add_object("b");
    push_quad_stroke(0);
    g_scene.delete_scene_object(a);
    ASSERT_EQ(current(), b);
    // Eight vertices make a misdirected undo visible: applied to b, the step's count of 4 would
    // leave only 4.
    b->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});

    history.undo();
    EXPECT_EQ(b->base_mesh.vertex_count(), 8u);
    EXPECT_TRUE(history.undo_steps.empty());
    EXPECT_TRUE(history.redo_steps.empty());
}

TEST_F(undo_history, clear_when_undo_rewinds_the_recording_instead_of_keeping_a_redo_step)
{
    shell.frame_counter = 10;
    push_quad_stroke(0);
    EXPECT_EQ(history.undo_steps[0]->recorder_frame, 10);
    shell.frame_counter = 17;
    shell.clear_when_undo = true;

    history.undo();
    EXPECT_EQ(current()->base_mesh.vertex_count(), 0u);
    EXPECT_TRUE(history.redo_steps.empty());
    ASSERT_EQ(shell.deleted_frames.size(), 1u);
    // 17 - 10 = 7 frames were recorded since the push stamped the step; they are deleted and the
    // counter returns to 10.
    EXPECT_EQ(shell.deleted_frames[0], 7);
    EXPECT_EQ(shell.frame_counter, 10);
}

TEST_F(undo_history, a_redo_counterpart_rewinds_only_the_frames_recorded_after_it)
{
    shell.frame_counter = 3;
    push_quad_stroke(0);
    history.undo();
    shell.frame_counter = 8;
    history.redo();
    ASSERT_EQ(history.undo_steps.size(), 1u);
    shell.frame_counter = 9;
    shell.clear_when_undo = true;

    history.undo();
    ASSERT_EQ(shell.deleted_frames.size(), 1u);
    // 9 - 8 = 1, because redo stamped its new undo step with frame 8. With the first stroke's
    // stamp of 3, 6 frames would go.
    EXPECT_EQ(shell.deleted_frames[0], 1);
    EXPECT_EQ(shell.frame_counter, 8);
}

TEST_F(undo_history, consolidation_bakes_with_the_brush_the_stroke_was_drawn_with)
{
    auto drawn_with = std::make_shared<cMarking_path_baker>(0.25f);
    auto later = std::make_shared<cMarking_path_baker>(2.0f);
    brushes.baker = drawn_with;
    push_path_stroke({1, 0, 0});
    push_path_stroke({2, 0, 0});
    // Changing the brush now must not affect the two strokes above: their steps hold on to the
    // baker that was in force when they were made.
    brushes.baker = later;
    push_quad_stroke(10);
    // Moves the quad stroke to the redo list, so clear() has two path strokes to bake and one redo
    // entry to leave alone.
    history.undo();
    ASSERT_EQ(history.redo_steps.size(), 1u);

    history.clear();
    EXPECT_TRUE(history.undo_steps.empty());
    EXPECT_EQ(history.redo_steps.size(), 1u);
    EXPECT_EQ(drawn_with->bakes, 2);
    EXPECT_EQ(later->bakes, 0);
    const cMesh& mesh = current()->base_mesh;
    EXPECT_TRUE(mesh.paths.paths.empty());
    ASSERT_EQ(mesh.vertex_count(), 8u);
    // 1 + 0.25, and 2 + 0.25 on the next line; the later baker's 2.0 would give 3 and 4.
    expect_near(mesh.vertices[1].position, {1.25f, 0, 0}, 0.0f);
    expect_near(mesh.vertices[5].position, {2.25f, 0, 0}, 0.0f);
}

TEST_F(undo_history, out_of_memory_drops_the_step_and_tells_the_user)
{
    current()->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(history.push_object_step(current(), eUndo_kind::mesh));
    {
        // A copy beyond the budget leaves the history as it was.
        cUndo_step step;
        // Captured before the budget applies, so that the failure falls on the copy push makes and
        // not on the capture.
        ASSERT_TRUE(step.capture(eUndo_kind::mesh, 0, 0, 0));
        cBudget_guard budget(64);
        EXPECT_FALSE(history.push(step, 0));
        EXPECT_EQ(history.undo_steps.size(), 6u);
        EXPECT_TRUE(ui.posted_once(k_message_undo_memory, k_message_error, 4.0f));
    }
    // One failed append: the list shrinks below 4 and the retry records it.
    undo_history_fail_appends(1);
    // The six steps are cut to three and the retry adds one, which gives 4. The new step was kept,
    // so no second message is posted.
    EXPECT_TRUE(history.push_object_step(current(), eUndo_kind::mesh));
    EXPECT_EQ(history.undo_steps.size(), 4u);
    EXPECT_EQ(ui.messages().size(), 1u);
    // Two: the step is lost, and the user is told so.
    undo_history_fail_appends(2);
    // Four steps are cut to three again, but the retry fails as well, so three remain and the push
    // reports false.
    EXPECT_FALSE(history.push_object_step(current(), eUndo_kind::mesh));
    EXPECT_EQ(history.undo_steps.size(), 3u);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[1].text, k_message_undo_memory);
    EXPECT_EQ(ui.messages()[1].type, k_message_error);
    undo_history_fail_appends(0);
}

TEST_F(undo_history, dropping_the_current_objects_steps_keeps_the_others)
{
    cScene_object* a = current();
    cScene_object* b = g_scene.add_object("b");
    push_quad_stroke(0);
    g_scene.select_object(b);
    push_quad_stroke(0);
    push_quad_stroke(2);
    // b is selected, so its two steps go and a's stays. Only the history is touched: b keeps both
    // quads, 2 * 4 = 8 vertices.
    history.drop_object_steps(false);
    ASSERT_EQ(history.undo_steps.size(), 1u);
    EXPECT_EQ(history.undo_steps[0]->object_id, a->id());
    EXPECT_EQ(b->base_mesh.vertex_count(), 8u);
}

TEST_F(undo_history, undo_and_redo_run_clean_beside_a_copier_holding_the_app_mutex)
{
    // The recompute thread copies base meshes under g_app_mutex; undo and
    // redo exchange them under the scene guard, so no copy meets freed arrays.
    cScene_object* object = current();
    for (int i = 0; i < 500; ++i) append_quad(object->base_mesh, static_cast<float>(i));
    ASSERT_TRUE(history.push_object_step(object, eUndo_kind::mesh_and_stack));
    for (int i = 0; i < 500; ++i) append_quad(object->base_mesh, static_cast<float>(-i));
    std::atomic<bool> stop{false};
    std::atomic<long> copies{0};
    std::thread copier([&] {
        while (!stop.load()) {
            std::lock_guard<cApp_mutex> lock(g_app_mutex);
            cMesh copy = object->base_mesh;
            if (copy.vertex_count() == 2000 || copy.vertex_count() == 4000) ++copies;
        }
    });
    while (copies.load() == 0) std::this_thread::yield();
    // The wait above ensures that the copier is running when the exchanges begin. Each pass ends
    // in a redo, so the mesh finishes with its 1000 quads, 4000 vertices.
    for (int i = 0; i < 40; ++i) {
        history.undo();
        history.redo();
    }
    // The copier loops until it sees this flag, so it is set before the join. The thread uses
    // locals by reference and has to end before they do.
    stop.store(true);
    copier.join();
    EXPECT_EQ(object->base_mesh.vertex_count(), 4000u);
}

TEST_F(undo_history, voxel_steps_restore_the_grid_and_the_region)
{
    cScene_object* object = current();
    ASSERT_TRUE(object->voxels.resize(4, 4, 4, true));
    object->voxels.set(1, 1, 1, 1);
    cUndo_step whole;
    ASSERT_TRUE(whole.capture_voxels(object->voxels, eUndo_kind::voxel_grid));
    ASSERT_TRUE(history.push(whole, 0));
    ASSERT_TRUE(object->voxels.resize(6, 4, 4, true));
    object->voxels.set(5, 0, 0, 1);

    cBox_bounds box;
    // The box takes in cells (0, 0, 0) and (1, 1, 1), which the edits after the push flip. Cell
    // (5, 0, 0) lies outside, so the region's undo leaves it set.
    box.set_from_two({0, 0, 0}, {1, 1, 1});
    cVoxel_grid region;
    ASSERT_TRUE(object->voxels.extract_region(region, box));
    cUndo_step part;
    ASSERT_TRUE(part.capture_voxels(region, eUndo_kind::voxel_region));
    ASSERT_TRUE(history.push(part, 0));
    object->voxels.set(0, 0, 0, 1);
    object->voxels.set(1, 1, 1, 0);

    history.undo();
    EXPECT_EQ(object->voxels.nx(), 6);
    EXPECT_EQ(object->voxels.get(0, 0, 0), 0);
    EXPECT_EQ(object->voxels.get(1, 1, 1), 1);
    EXPECT_EQ(object->voxels.get(5, 0, 0), 1);
    history.undo();
    EXPECT_EQ(object->voxels.nx(), 4);
    EXPECT_EQ(object->voxels.get(1, 1, 1), 1);
    EXPECT_EQ(object->voxels.get(3, 0, 0), 0);
}

TEST_F(undo_history, a_skeleton_step_restores_its_snapshot)
{
    // Counts restores through a pointer to the test's int. copy() hands on the same pointer, so
    // the count is right whichever copy the history keeps and restores.
    struct cSnapshot : cUndo_skeleton_snapshot {
        explicit cSnapshot(int* r) : restores(r) {}
        std::unique_ptr<cUndo_skeleton_snapshot> copy() const override { return std::make_unique<cSnapshot>(restores); }
        void restore() override { ++*restores; }
        int* restores;
    };
    int restores = 0;
    cUndo_step step;
    step.capture_skeleton(std::make_unique<cSnapshot>(&restores));
    EXPECT_EQ(step.kind, eUndo_kind::skeleton);
    ASSERT_TRUE(history.push(step, 0));
    history.undo();
    EXPECT_EQ(restores, 1);
}

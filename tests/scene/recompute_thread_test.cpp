/*
 * Drives the recompute of a scene object's modifier stack through its whole cycle.
 * request_recompute puts the object in g_recompute_queue, process_recompute_queue runs one pass
 * that copies it and applies the stack, and take_recompute_result hands the finished mesh to
 * display_mesh. The pass tests call the queue function on the test thread, so a hook modifier can
 * change the scene at a known point inside the pass. The last two tests run the real thread and
 * make the same requests beside it. The tests share the global scene and queue, so the fixture
 * drains the queue at its end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

#include "foundation/threads.h"
#include "mesh/mesh_gl.h"
#include "mesh/mesh_memory.h"
#include "mesh/voxel_grid.h"
#include "mesh/voxel_mesh.h"
#include "modifiers/transforms.h"
#include "scene/recompute_thread.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"
#include "scene/scene_modifier_services.h"
#include "scene/undo_history.h"
#include "support/recorders.h"
#include "support/scene_recorders.h"
#include "support/test_meshes.h"

namespace {

// Moves what it is given by an offset. Its first run (of whichever clone)
// calls the step the test set, in the middle of a pass: after the pass
// copied the object, before its result is ready. Voxel runs note the grid
// counts they were given.
struct cHook_log {
    // Works once per assignment, because run_step empties it before the call. Leave it empty when
    // a test needs no step.
    std::function<void()> during_pass;
    // One {nx, ny, nz} entry per apply_voxels call, so its size also tells how many voxel runs
    // took place.
    std::vector<std::vector<int>> voxel_counts;
    // Unlike during_pass, this stays set until the test clears it, so each later run on a mesh
    // with vertices throws.
    bool out_of_memory = false;  // apply throws std::bad_alloc halfway
};

// The implicit copy made by clone copies the log pointer and not the log. A step or flag set on
// the fixture's log therefore reaches whichever clone the pass runs.
class cRecompute_hook : public cModificator {
public:
    cRecompute_hook(cHook_log* l, const cVec3& o) : log(l), offset(o) { set_name_and_id("Recompute hook", 99102); }
    cModificator* clone() const override { return new cRecompute_hook(*this); }
    void apply(cMesh& mesh) override
    {
        run_step();
        for (cMesh_vertex& v : mesh.vertices) {
            v.position = v.position + offset;
            // Thrown after the first vertex has moved, so the mesh is left half changed. If a pass
            // offered that mesh as a result, vertex 0 would show it.
            if (log->out_of_memory) throw std::bad_alloc();
        }
    }
    void apply_voxels(cVoxel_grid& grid) override
    {
        run_step();
        log->voxel_counts.push_back({grid.nx(), grid.ny(), grid.nz()});
    }
    void run_step()
    {
        if (!log->during_pass) return;
        // The step is moved out and the member cleared before the call, so a step that leads to
        // another hook run does not start itself again. The explicit null below is needed because
        // a moved-from std::function may still hold something.
        std::function<void()> step = std::move(log->during_pass);
        log->during_pass = nullptr;
        step();
    }
    // Not owned. It points at the log in the test fixture, which has to outlive the passes that
    // run the hook.
    cHook_log* log;
    cVec3 offset;
};

// Counts buffer deletions; the recompute thread must never reach GL.
class cCounting_mesh_gl : public cMesh_gl {
public:
    cCounting_mesh_gl() { install_mesh_gl(this); }
    // Puts null back and not an earlier installation, so two of these must not be nested in one
    // test.
    ~cCounting_mesh_gl() override { install_mesh_gl(nullptr); }
    void delete_buffers(uint32_t, uint32_t) override { ++deletions; }
    int deletions = 0;
};

class recompute_thread : public ::testing::Test {
protected:
    // The passes belong in the destructor body because it runs before the members are destroyed:
    // hooks still in the queue can reach log, and messages can reach ui.
    ~recompute_thread() override
    {
        // Entries re-queued by a test's last pass are handled by one more.
        process_recompute_queue();
        process_recompute_queue();
    }
    // The current object: a unit box (drawn since its last change) with a
    // stack of one hook moving it up by 1.
    cScene_object* hooked_box()
    {
        // Relies on the scene having a current object. It is changed in place and without a guard,
        // so call this before the thread is started.
        cScene_object* object = g_scene.current;
        object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
        object->base_mesh.vbo_current = 1;
        object->modifiers.add(new cRecompute_hook(&log, {0, 1, 0}), false);
        return object;
    }
    // The stack applied to the base mesh, as the thread should leave it.
    static cMesh stack_applied(const cScene_object& object)
    {
        cMesh expected = object.base_mesh;
        // Works on a copy, since applying the stack changes the mesh it is given and the object's
        // own base mesh must stay as the starting point.
        object.modifiers.apply_copies(expected);
        return expected;
    }
    // Declared first, so the scene is set up before the other members exist and is torn down after
    // them.
    cScene_reset reset;
    cRecording_ui_services ui;
    cHook_log log;
};

} // namespace

// ---- requests ---------------------------------------------------------------------------------

TEST_F(recompute_thread, a_pass_leaves_the_stack_applied_to_the_base_mesh_for_drawing_to_take)
{
    cScene_object* object = hooked_box();
    object->request_recompute();
    EXPECT_TRUE(object->is_queued_for_recompute());
    EXPECT_EQ(object->recompute_pending, 1);
    // A queued request offers nothing yet; a result can be taken once a pass has finished it.
    EXPECT_FALSE(object->take_recompute_result());

    process_recompute_queue();
    EXPECT_FALSE(object->is_queued_for_recompute());
    EXPECT_EQ(object->recompute_pending, 0);
    // recompute_pending 0 together with result_taken 0 is the state of a finished result waiting
    // to be shown. Taking it sets result_taken to 1.
    EXPECT_EQ(object->result_taken, 0);

    // Set after the pass, yet expected on the display mesh, so the texture has to come from the
    // base mesh when the result is taken. The address is made up and serves for comparing
    // pointers.
    object->base_mesh.texture = reinterpret_cast<cTexture*>(0x40);
    ASSERT_TRUE(object->take_recompute_result());
    EXPECT_EQ(object->result_taken, 1);
    ASSERT_EQ(object->display_mesh.vertex_count(), 8u);
    // The hook adds (0, 1, 0): corner 0 goes from (0, 0, 0) to (0, 1, 0) and corner 7 from (1, 1,
    // 1) to (1, 2, 1).
    expect_near(object->display_mesh.vertices[0].position, {0, 1, 0}, 0.0f);
    expect_near(object->display_mesh.vertices[7].position, {1, 2, 1}, 0.0f);
    EXPECT_EQ(object->display_mesh.texture, object->base_mesh.texture);
    // The base mesh was marked as drawn with 1, but the display mesh has just been replaced, so
    // its flag must say that it is not yet drawn.
    EXPECT_EQ(object->display_mesh.vbo_current, 0);
    // The base mesh is not touched, and a result is taken once.
    expect_near(object->base_mesh.vertices[0].position, {0, 0, 0}, 0.0f);
    EXPECT_FALSE(object->take_recompute_result());
    // Removes the made-up pointer before teardown handles the object.
    object->base_mesh.texture = nullptr;
}

TEST_F(recompute_thread, a_double_request_queues_once)
{
    cScene_object* object = hooked_box();
    object->request_recompute();
    // Vertex 3 starts at (1, 1, 0). This edit and the hook's lift of 1 must bring it to (1.5, 2,
    // 0).
    object->base_mesh.vertices[3].position.x += 0.5f;
    object->request_recompute();
    EXPECT_EQ(g_recompute_queue.size(), 1u);

    process_recompute_queue();
    EXPECT_EQ(g_recompute_queue.size(), 0u);
    ASSERT_TRUE(object->take_recompute_result());
    // The pass copied the mesh as it was at the pass, with the moved vertex.
    expect_near(object->display_mesh.vertices[3].position, {1.5f, 2, 0}, 0.0f);
}

TEST_F(recompute_thread, an_unchanged_object_is_not_queued_again)
{
    cScene_object* object = hooked_box();
    object->request_recompute();
    process_recompute_queue();
    ASSERT_TRUE(object->take_recompute_result());

    // Nothing has changed since the pass, so the request must leave both the queue and the pending
    // flag alone.
    object->request_recompute();
    EXPECT_FALSE(object->is_queued_for_recompute());
    EXPECT_EQ(object->recompute_pending, 0);
}

TEST_F(recompute_thread, moving_one_vertex_or_a_slider_by_0_05_queues_a_recompute)
{
    cScene_object* object = g_scene.current;
    object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    object->modifiers.add(new cMDF_move(cCoord_frame(), 0.0f, 2.0f, 0.0f), false);
    object->request_recompute();
    process_recompute_queue();
    ASSERT_TRUE(object->take_recompute_result());

    // No flag is set with this edit, so the request itself has to notice the moved position.
    // Vertex 5 goes from (1, 0, 1) to y 0.25, and the move by 2 shows it at y 2.25.
    object->base_mesh.vertices[5].position.y += 0.25f;
    object->request_recompute();
    EXPECT_TRUE(object->is_queued_for_recompute());
    process_recompute_queue();
    ASSERT_TRUE(object->take_recompute_result());
    expect_near(object->display_mesh.vertices[5].position, {1, 2.25f, 1}, 0.0f);

    // Parameter 1 is the move along y. Changing it from 2 to 2.05 leaves the base mesh alone, so
    // the modifier's values must count as a change too.
    object->modifiers[0]->float_params[1].set(2.05f);
    object->request_recompute();
    EXPECT_TRUE(object->is_queued_for_recompute());
    process_recompute_queue();
    ASSERT_TRUE(object->take_recompute_result());
    expect_near(object->display_mesh.vertices[0].position, {0, 2.05f, 0}, 0.0f);
}

TEST_F(recompute_thread, a_voxel_object_is_queued_even_when_unchanged)
{
    cScene_object* object = g_scene.current;
    object->is_voxel = 1;
    object->request_recompute();
    process_recompute_queue();
    // Nothing changes between the two requests, so is_voxel alone makes this one queue. The object
    // stays queued, and the fixture's destructor runs the pass for it.
    object->request_recompute();
    EXPECT_TRUE(object->is_queued_for_recompute());
}

TEST_F(recompute_thread, a_stack_of_disabled_modifiers_gives_the_base_mesh)
{
    cScene_object* object = hooked_box();
    object->modifiers[0]->enabled = 0;
    object->request_recompute();
    process_recompute_queue();
    // Reads the result without taking it, which checks what the pass itself produced. An offset of
    // 1 in y would show that the disabled hook had run.
    EXPECT_TRUE(same_geometry(object->recompute_result, object->base_mesh));
}

// ---- requests during a pass ------------------------------------------------------------------------

TEST_F(recompute_thread, a_base_mesh_edit_after_the_pass_copied_the_object_is_shown_after_the_next_pass)
{
    cScene_object* object = hooked_box();
    // Runs inside process_recompute_queue, on the same thread. The guard covers the write alone
    // and is released before the request, the order also used beside the real thread below.
    log.during_pass = [object] {
        {
            cScene_guard guard;
            object->base_mesh.vertices[0].position = {5, 0, 0};
        }
        object->base_mesh.vbo_current = 0;
        object->request_recompute();
    };
    object->request_recompute();
    process_recompute_queue();

    // The result of this pass is stale: it stays pending and is not shown.
    EXPECT_TRUE(object->is_queued_for_recompute());
    // The new request made during the pass leaves one entry for the next pass, not two.
    EXPECT_EQ(g_recompute_queue.size(), 1u);
    EXPECT_EQ(object->recompute_pending, 1);
    EXPECT_FALSE(object->take_recompute_result());

    process_recompute_queue();
    EXPECT_FALSE(object->is_queued_for_recompute());
    ASSERT_TRUE(object->take_recompute_result());
    // The vertex set to (5, 0, 0) is lifted once, to (5, 1, 0). Each pass starts again from the
    // base mesh, so the lift of the stale pass is not added.
    expect_near(object->display_mesh.vertices[0].position, {5, 1, 0}, 0.0f);
    expect_near(object->display_mesh.vertices[7].position, {1, 2, 1}, 0.0f);
}

TEST_F(recompute_thread, an_object_requested_before_the_pass_reaches_it_is_handled_once_with_the_later_mesh)
{
    cScene_object* first = hooked_box();
    cScene_object* second = g_scene.add_object("second");
    second->base_mesh = closed_box({0, 0, 0}, {2, 2, 2});
    second->modifiers.add(new cMDF_move(cCoord_frame(), 3.0f, 0.0f, 0.0f), false);
    // While the pass evaluates the first object, the second one (not copied
    // yet) changes and is requested again.
    log.during_pass = [second] {
        {
            cScene_guard guard;
            second->base_mesh.vertices[0].position = {0, 0, -1};
        }
        second->request_recompute();
    };
    // The order matters: the first object carries the hook, so it must be reached while the second
    // is still waiting in the queue.
    first->request_recompute();
    second->request_recompute();
    process_recompute_queue();

    // The request made in the middle of the pass is met by that same pass, because the second
    // object had not been copied yet. Its vertex (0, 0, -1) moved by 3 in x gives (3, 0, -1).
    EXPECT_EQ(g_recompute_queue.size(), 0u);
    ASSERT_TRUE(second->take_recompute_result());
    expect_near(second->display_mesh.vertices[0].position, {3, 0, -1}, 0.0f);
    EXPECT_TRUE(first->take_recompute_result());
}

TEST_F(recompute_thread, a_deleted_object_still_in_the_queue_is_freed_only_after_the_pass)
{
    cScene_object* object = hooked_box();
    // Starts at a value the step cannot leave behind by chance, so the test fails if the step does
    // not run.
    size_t freed_during_pass = 99;
    bool buried_during_pass = false;
    log.during_pass = [&] {
        g_scene.delete_scene_object(object);
        buried_during_pass = is_removed_object(object);
        // The pass is still working on the object, so nothing may be freed here and the count must
        // be 0. The same call after the pass frees one.
        freed_during_pass = free_removed_objects();
    };
    object->request_recompute();
    process_recompute_queue();

    EXPECT_TRUE(buried_during_pass);
    EXPECT_EQ(freed_during_pass, 0u);
    // Has to come before the next call, which frees the object. After that the pointer must not be
    // used.
    EXPECT_TRUE(is_removed_object(object));
    EXPECT_EQ(free_removed_objects(), 1u);
    EXPECT_EQ(removed_object_count(), 0u);
}

TEST_F(recompute_thread, a_copy_beyond_the_memory_budget_keeps_the_shown_result)
{
    cScene_object* object = hooked_box();
    object->request_recompute();
    process_recompute_queue();
    ASSERT_TRUE(object->take_recompute_result());

    object->base_mesh.vertices[0].position = {0, 0, 9};
    object->request_recompute();
    {
        // Too small for the copy of the box. The inner scope limits this budget to the one pass,
        // so the checks after it run without it.
        cBudget_guard budget(100);
        process_recompute_queue();
    }
    EXPECT_TRUE(ui.posted_once(k_message_merge_memory, k_message_error, 4.0f));
    // The failed request is dropped and not left pending. Vertex 0 keeps (0, 1, 0) from the first
    // pass, where the edited mesh would have given (0, 1, 9).
    EXPECT_EQ(object->recompute_pending, 0);
    EXPECT_FALSE(object->take_recompute_result());
    expect_near(object->display_mesh.vertices[0].position, {0, 1, 0}, 0.0f);
}

TEST_F(recompute_thread, a_modifier_out_of_memory_keeps_the_shown_result_and_the_pass_going)
{
    cScene_object* object = hooked_box();
    cScene_object* other = g_scene.add_object("other");
    other->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    other->modifiers.add(new cMDF_move(cCoord_frame(), 0.0f, 0.0f, 4.0f), false);
    object->request_recompute();
    process_recompute_queue();
    ASSERT_TRUE(object->take_recompute_result());

    object->base_mesh.vertices[0].position = {0, 0, 9};
    log.out_of_memory = true;
    // Requested first, so its exception comes before the other object's turn. The other object's
    // result then shows that the pass went on.
    object->request_recompute();
    other->request_recompute();
    process_recompute_queue();

    EXPECT_TRUE(ui.posted_once(k_message_merge_memory, k_message_error, 4.0f));
    EXPECT_EQ(object->recompute_pending, 0);
    // Still 1 from the earlier take: the half-moved mesh must not be offered as a new result.
    EXPECT_EQ(object->result_taken, 1);
    EXPECT_FALSE(object->take_recompute_result());
    expect_near(object->display_mesh.vertices[0].position, {0, 1, 0}, 0.0f);
    ASSERT_TRUE(other->take_recompute_result());
    expect_near(other->display_mesh.vertices[0].position, {0, 0, 4}, 0.0f);
}

// ---- voxel previews ---------------------------------------------------------------------------------

TEST(voxel_preview, grids_are_halved_to_a_mean_of_at_most_96)
{
    struct cCase {
        int nx, ny, nz;
        int halvings, hx, hy, hz;
    };
    // The grid is halved while the mean count is above 96. 200 goes to 100 and 50, two halvings;
    // 300, 10, 10 has a mean near 107 and needs one. A count of 1 stays 1, and 97 rounds down to
    // 48. The row 96, 96, 98 sums to 290, a mean of 96.67 that must count as 96, so the fraction
    // is dropped.
    const cCase cases[] = {
        {200, 200, 200, 2, 50, 50, 50},
        {300, 10, 10, 1, 150, 5, 5},
        {1, 200, 200, 1, 1, 100, 100},
        {96, 96, 98, 0, 96, 96, 98},
        {97, 97, 97, 1, 48, 48, 48},
    };
    for (const cCase& c : cases) {
        cVoxel_grid grid;
        grid.cell_size = 1.0f;
        grid.half_cell = 0.5f;
        ASSERT_TRUE(grid.resize(c.nx, c.ny, c.nz, true));
        EXPECT_EQ(reduce_voxel_preview(grid, 96.0f), c.halvings) << c.nx << "x" << c.ny << "x" << c.nz;
        EXPECT_EQ(grid.nx(), c.hx);
        EXPECT_EQ(grid.ny(), c.hy);
        EXPECT_EQ(grid.nz(), c.hz);
    }
}

TEST(voxel_preview, a_halving_refused_by_the_budget_ends_the_loop)
{
    cVoxel_grid grid;
    grid.cell_size = 1.0f;
    grid.half_cell = 0.5f;
    ASSERT_TRUE(grid.resize(200, 200, 200, true));
    // Set after the full grid exists, so it is the halving that meets it: 100 x 100 x 100 is
    // 1000000 voxels. The refused grid must keep its counts and cell size, and the return value 0
    // tells that no halving was done.
    cBudget_guard budget(500000);
    EXPECT_EQ(reduce_voxel_preview(grid, 96.0f), 0);
    EXPECT_EQ(grid.nx(), 200);
    EXPECT_EQ(grid.cell_size, 1.0f);
}

TEST(voxel_preview, a_limit_below_one_ends_at_one_voxel)
{
    cVoxel_grid grid;
    grid.cell_size = 1.0f;
    grid.half_cell = 0.5f;
    ASSERT_TRUE(grid.resize(4, 4, 4, true));
    // 4 goes to 2 and then 1. The mean cannot fall to 0, so the loop must end by itself once no
    // axis can shrink.
    EXPECT_EQ(reduce_voxel_preview(grid, 0.0f), 2);
    EXPECT_EQ(grid.nx(), 1);
    EXPECT_EQ(grid.ny(), 1);
    EXPECT_EQ(grid.nz(), 1);
}

TEST_F(recompute_thread, a_voxel_object_shows_its_halved_grid_meshed_with_one_relax_iteration)
{
    cCounting_mesh_gl gl;
    cScene_object* object = g_scene.current;
    object->is_voxel = 1;
    object->voxels.cell_size = 1.0f;
    object->voxels.half_cell = 0.5f;
    ASSERT_TRUE(object->voxels.resize(200, 200, 200, true));
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            for (int z = 0; z < 8; ++z) object->voxels.set(x, y, z, 1);
    object->modifiers.add(new cRecompute_hook(&log, {0, 0, 0}), false);
    // Names of buffers the result mesh might carry are forgotten, not deleted.
    object->recompute_result.vbo_vertices = 11;
    object->recompute_result.vbo_created = 1;

    object->request_recompute();
    process_recompute_queue();

    ASSERT_EQ(log.voxel_counts.size(), 1u);
    EXPECT_EQ(log.voxel_counts[0], (std::vector<int>{50, 50, 50}));
    // The pass halves its own copy: the hook saw 50 per axis while the object keeps its 200.
    EXPECT_EQ(object->voxels.nx(), 200);
    EXPECT_EQ(gl.deletions, 0);
    EXPECT_EQ(object->recompute_result.vbo_vertices, 0u);
    // Voxels 0 and 4 of each axis remain: a cube of 2 x 2 x 2 voxels of side 4.
    cVoxel_grid halved;
    halved.cell_size = 4.0f;
    halved.half_cell = 2.0f;
    ASSERT_TRUE(halved.resize(50, 50, 50, true));
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z) halved.set(x, y, z, 1);
    cMesh expected;
    voxel_grid_to_mesh(expected, halved, 1.0f, 1.0f);
    // Each of the 6 sides of the cube has 2 x 2 quads, which makes 24. Of its 3 x 3 x 3 grid
    // points all but the centre lie on the surface, which makes 26.
    EXPECT_EQ(expected.face_count(), 24u);
    EXPECT_EQ(expected.vertex_count(), 26u);
    EXPECT_TRUE(same_geometry(object->recompute_result, expected));

    ASSERT_TRUE(object->take_recompute_result());
    // For a voxel object, taking the result fills the base mesh as well as the display mesh.
    EXPECT_TRUE(same_geometry(object->base_mesh, expected));
    EXPECT_TRUE(same_geometry(object->display_mesh, expected));
}

// ---- the thread ---------------------------------------------------------------------------------------

namespace {

// Runs the recompute thread for one scope and stops it at the end; wait_served
// returns once every request made before it has been handled.
struct cRunning_recompute_thread {
    cRunning_recompute_thread() { start_recompute_thread(); }
    // Stops the thread even when a failed ASSERT leaves the test early, before the fixture's
    // members are destroyed.
    ~cRunning_recompute_thread() { stop(); }
    void wait_served()
    {
        // A pass that may already have copied is followed by one that started later.
        wait_for_recompute_passes(recompute_passes_finished() + 2);
    }
    void stop()
    {
        // A test may stop the thread itself and the destructor calls this again, so the second
        // call must do nothing.
        if (stopped) return;
        join_all_background_threads();
        // Comes after the join, so the stop request is cleared when no thread still has to see it
        // and a later test can start one.
        reset_background_thread_stop();
        stopped = true;
    }
    bool stopped = false;
};

} // namespace

TEST_F(recompute_thread, the_thread_sleeps_5_ms_while_the_current_stack_is_live_else_200)
{
    EXPECT_EQ(recompute_sleep_milliseconds(), 200);
    cScene_object* object = hooked_box();
    EXPECT_EQ(recompute_sleep_milliseconds(), 5);
    // A stack whose modifiers are all disabled counts as not live, the same as an empty one.
    object->modifiers[0]->enabled = 0;
    EXPECT_EQ(recompute_sleep_milliseconds(), 200);
    object->modifiers[0]->enabled = 1;
    g_scene.current = nullptr;
    EXPECT_EQ(recompute_sleep_milliseconds(), 200);
    g_scene.select_object(object);
}

TEST_F(recompute_thread, appends_to_a_queued_base_mesh_while_the_thread_recomputes_it)
{
    cScene_object* object = g_scene.current;
    object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    object->modifiers.add(new cMDF_move(cCoord_frame(), 0.0f, 1.0f, 0.0f), false);
    object->modifiers.add(new cMDF_scale_XYZ(cCoord_frame(), {2.0f, 1.0f, 1.0f}), false);
    cRunning_recompute_thread thread;
    for (int i = 1; i < 300; ++i) {
        // Box i spans x from 2i to 2i + 1, so neighbouring boxes do not touch.
        const cMesh box = closed_box({2.0f * i, 0, 0}, {2.0f * i + 1, 1, 1});
        {
            // Appending can move the vertex storage while the thread is copying the mesh, so the
            // edit must hold the guard.
            cScene_guard guard;
            ASSERT_TRUE(object->base_mesh.append(box, false));
        }
        object->base_mesh.vbo_current = 0;
        object->request_recompute();
        object->take_recompute_result();
    }
    thread.wait_served();
    // The checks below read the object without a guard, so the thread has to be gone first.
    thread.stop();

    ASSERT_TRUE(object->take_recompute_result());
    // 300 boxes of 8 vertices give 2400. The last box starts at vertex 299 * 8 = 2392 with x 598,
    // which the scale doubles to 1196 after the move has set y to 1.
    EXPECT_EQ(object->display_mesh.vertex_count(), 2400u);
    expect_near(object->display_mesh.vertices[2392].position, {1196, 1, 0}, 0.0f);
    EXPECT_TRUE(same_geometry(object->display_mesh, stack_applied(*object)));
}

TEST_F(recompute_thread, a_quick_action_on_a_queued_object_while_the_thread_recomputes_it)
{
    cScene_modifier_services services;
    install_modifier_services(&services);
    cScene_object* object = g_scene.current;
    object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    object->modifiers.add(new cMDF_move(cCoord_frame(), 0.0f, 1.0f, 0.0f), false);
    // Not part of the stack: its quick action changes the base mesh of the current object for
    // good, by 1 in z each time.
    cMDF_move lift(cCoord_frame(), 0.0f, 0.0f, 1.0f);
    {
        cRunning_recompute_thread thread;
        for (int i = 0; i < 100; ++i) {
            object->request_recompute();
            lift.apply_quick_action();
            object->take_recompute_result();
        }
        // The last request in the loop was made before the last lift, so one more is needed for
        // the final mesh.
        object->request_recompute();
        thread.wait_served();
    }
    // Removed after the inner scope has stopped the thread and before the local services object is
    // destroyed.
    install_modifier_services(nullptr);

    // 100 lifts take z from 1 to 101 in the base mesh. The stack's move by 1 in y shows up in the
    // display mesh alone.
    expect_near(object->base_mesh.vertices[7].position, {1, 1, 101}, 0.0f);
    ASSERT_TRUE(object->take_recompute_result());
    expect_near(object->display_mesh.vertices[7].position, {1, 2, 101}, 0.0f);
    EXPECT_TRUE(same_geometry(object->display_mesh, stack_applied(*object)));
    // Every action pushed its undo step; the history keeps the last 64.
    EXPECT_EQ(g_undo_history.undo_steps.size(), 64u);
}

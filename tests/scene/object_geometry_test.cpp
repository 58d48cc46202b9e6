/*
 * Checks how a scene object turns its modifier stack or voxel grid into plain geometry, and how it
 * merges, trims and re-pivots that geometry. Most tests put a small box or a 2 x 2 x 2 grid into
 * the current object, call one operation and compare exact corners or counts. The flags
 * vbo_current, result_taken and recompute_pending run through many of them: they decide whether an
 * existing display mesh may be used, and a cleared vbo_current marks changed geometry. Memory
 * limits are set in an inner block, so they end before the results are checked.
 */
#include <gtest/gtest.h>

#include "mesh/mesh_memory.h"
#include "modifiers/transforms.h"
#include "modifiers/voxel_modifiers.h"
#include "scene/scene_document.h"
#include "scene/scene_object.h"
#include "scene/scene_settings.h"
#include "support/recorders.h"
#include "support/scene_recorders.h"
#include "support/test_meshes.h"

namespace {

class object_geometry : public ::testing::Test {
protected:
    cScene_reset reset;
    // Copied when the fixture is built and written back by the destructor, because the voxel tests
    // change remesh_divs in the global settings.
    cScene_settings saved_settings = g_scene_settings;
    ~object_geometry() override { g_scene_settings = saved_settings; }
};

// With a default frame the shift goes along world +Y, so the height of a corner tells which
// modifiers were applied.
cModificator* move_y(float y) { return new cMDF_move(cCoord_frame(), 0.0f, y, 0.0f); }

// A voxel object whose 2 x 2 x 2 grid over (0, 0, 0)..(2, 2, 2) is empty.
cScene_object* empty_voxel_object()
{
    cScene_object* object = g_scene.current;
    object->is_voxel = 1;
    // Cell size 1 on a 2-unit box gives two cells per side, eight in all.
    EXPECT_TRUE(object->voxels.init({{0, 0, 0}, {2, 2, 2}}, 1.0f));
    return object;
}

} // namespace

// ---- collapsing -----------------------------------------------------------------------------

TEST_F(object_geometry, collapse_applies_enabled_unfrozen_modifiers_and_keeps_the_frozen_ones)
{
    cScene_object* object = g_scene.current;
    object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    // The three shifts differ, so the resulting height names the modifiers that ran: 2 means the
    // first alone, 7 the first and the frozen one, 9 the first and the disabled one.
    object->modifiers.add(move_y(2.0f), false);
    object->modifiers.add(move_y(5.0f), true);  // frozen
    object->modifiers.add(move_y(7.0f), false);
    object->modifiers[2]->enabled = 0;
    // A box of another size, which would show up in the corners below if it were taken as the
    // result. The collapse still has to empty it.
    object->display_mesh = closed_box({0, 0, 0}, {3, 3, 3});

    object->collapse_stack();

    expect_near(object->base_mesh.vertices[0].position, {0, 2, 0}, 0.0f);
    expect_near(object->base_mesh.vertices[7].position, {1, 3, 1}, 0.0f);
    // The applied and the disabled modifier are both gone; the frozen one moves from index 1 to 0.
    ASSERT_EQ(object->modifiers.count(), 1);
    EXPECT_EQ(object->modifiers[0]->frozen, 1);
    EXPECT_TRUE(object->display_mesh.vertices.empty());
    EXPECT_EQ(object->base_mesh.vbo_current, 0);
}

TEST_F(object_geometry, collapse_takes_a_finished_display_mesh_instead_of_recomputing)
{
    cScene_object* object = g_scene.current;
    object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    object->modifiers.add(move_y(2.0f), false);
    object->modifiers.add(move_y(5.0f), true);
    // No sum of the moves reaches 50, so these corners can only come from the display mesh.
    object->display_mesh = closed_box({50, 50, 50}, {51, 51, 51});
    // The display mesh counts as finished when its result was taken over, no recompute is pending
    // and the base mesh was drawn since its last change. The next test breaks these conditions one
    // at a time.
    object->result_taken = 1;
    object->base_mesh.vbo_current = 1;  // drawn since its last change

    object->collapse_stack();

    expect_near(object->base_mesh.vertices[0].position, {50, 50, 50}, 0.0f);
    // The frozen modifier goes too, unlike in the recomputing case, where it stays on the stack.
    EXPECT_EQ(object->modifiers.count(), 0);
    EXPECT_TRUE(object->display_mesh.vertices.empty());
    EXPECT_EQ(object->base_mesh.vbo_current, 0);
    // The bounds must follow the new geometry; those of the old base mesh would end at (1, 1, 1).
    expect_near(object->bounds.min, {50, 50, 50}, 0.0f);
    expect_near(object->bounds.max, {51, 51, 51}, 0.0f);
}

TEST_F(object_geometry, collapse_recomputes_when_the_display_mesh_may_be_stale)
{
    // The usable combination is pending 0, taken 1, drawn 1. Each row differs from it in one flag,
    // so each flag alone must force a recompute.
    const struct {
        const char* what;
        uint8_t pending, taken, drawn;
    } cases[] = {
        {"base mesh changed since it was drawn", 0, 1, 0},
        {"a recompute pending", 1, 1, 1},
        {"a result not taken over yet", 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cScene_object* object = g_scene.add_object("o");
        object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
        object->modifiers.add(move_y(2.0f), false);
        object->display_mesh = closed_box({50, 50, 50}, {51, 51, 51});
        object->recompute_pending = c.pending;
        object->result_taken = c.taken;
        object->base_mesh.vbo_current = c.drawn;
        object->collapse_stack();
        // Height 2 is the base mesh with the move applied; the stale box would give 50.
        expect_near(object->base_mesh.vertices[0].position, {0, 2, 0}, 0.0f);
        // The test set this flag by hand, so it clears it again and leaves no object waiting for a
        // recompute.
        object->recompute_pending = 0;
    }
}

TEST_F(object_geometry, collapse_of_disabled_modifiers_keeps_the_base_mesh)
{
    cScene_object* object = g_scene.current;
    object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    object->modifiers.add(move_y(2.0f), false);
    // The disabled modifier leaves the corners alone but is still removed from the stack.
    object->modifiers[0]->enabled = 0;
    object->collapse_stack();
    expect_near(object->base_mesh.vertices[0].position, {0, 0, 0}, 0.0f);
    EXPECT_EQ(object->modifiers.count(), 0);
}

TEST_F(object_geometry, collapse_runs_the_modifiers_outside_the_scene_guard_on_a_copy)
{
    cScene_probe::cLog log;
    cScene_object* object = g_scene.current;
    object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    // The probe notes, for each run, whether the scene guard was held and which mesh it was given.
    // It also raises the mesh by 1, which shows below that the result came back to the object.
    object->modifiers.add(new cScene_probe(&log), false);

    object->collapse_stack();

    ASSERT_EQ(log.guard_held.size(), 1u);
    EXPECT_FALSE(log.guard_held[0]);
    // A different address means the modifier worked on a copy, so the object's own mesh stays
    // whole while the guard is free.
    EXPECT_NE(log.meshes[0], &object->base_mesh);
    expect_near(object->base_mesh.vertices[0].position, {0, 1, 0}, 0.0f);
    EXPECT_FALSE(scene_guard_held());
}

TEST_F(object_geometry, collapse_that_does_not_fit_leaves_the_object_as_it_was)
{
    cRecording_ui_services ui;
    cScene_object* object = g_scene.current;
    object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    object->modifiers.add(move_y(2.0f), false);
    {
        // The limit applies inside this block only. It is too small for the work on the copy, so
        // the collapse has to stop before it changes the mesh or the stack.
        cBudget_guard budget(100);
        object->collapse_stack();
    }
    expect_near(object->base_mesh.vertices[0].position, {0, 0, 0}, 0.0f);
    EXPECT_EQ(object->modifiers.count(), 1);
    // The user is told once, with an error shown for the given 4 seconds' worth of message time.
    EXPECT_TRUE(ui.posted_once(k_message_merge_memory, k_message_error, 4.0f));
}

TEST_F(object_geometry, collapse_of_a_voxel_object_runs_the_voxel_passes_and_meshes_the_grid)
{
    cScene_probe::cLog log;
    cScene_object* object = empty_voxel_object();
    object->modifiers.add(new cScene_probe(&log), false);

    object->collapse_stack();

    // The grid started empty and the probe is the only modifier, so its voxel pass set all eight
    // cells.
    EXPECT_EQ(voxel_set_count(object->voxels), 8u);
    ASSERT_EQ(log.guard_held.size(), 1u);
    EXPECT_FALSE(log.guard_held[0]);
    EXPECT_EQ(object->modifiers.count(), 0);
    // A 2 x 2 x 2 block: four faces on each of its six sides.
    EXPECT_EQ(object->base_mesh.face_count(), 24u);
    // The block has 3 x 3 x 3 = 27 lattice points, and the centre one is not on the surface.
    EXPECT_EQ(object->base_mesh.vertex_count(), 26u);
    // Collapsing fills base_mesh but keeps the object a voxel object; collapse_to_mesh is the call
    // that ends that.
    EXPECT_EQ(object->is_voxel, 1);
}

TEST_F(object_geometry, collapse_of_a_voxel_object_with_an_invert)
{
    cScene_object* object = empty_voxel_object();
    object->voxels.set(0, 0, 0, 1);
    object->modifiers.add(new cMDF_vox_effect_2, false);
    object->collapse_stack();
    // The invert turns one set cell of eight into seven, with the hole at the cell that was set.
    EXPECT_EQ(voxel_set_count(object->voxels), 7u);
    EXPECT_EQ(object->voxels.get(0, 0, 0), 0);
    // Three sides lose the corner's face, the notch adds three: still 24;
    // the corner vertex goes, the centre comes to the surface: still 26.
    EXPECT_EQ(object->base_mesh.face_count(), 24u);
    EXPECT_EQ(object->base_mesh.vertex_count(), 26u);
}

TEST_F(object_geometry, collapse_to_mesh_ends_the_voxel_object)
{
    cScene_object* object = empty_voxel_object();
    object->modifiers.add(new cMDF_vox_effect_2, false);
    object->collapse_to_mesh();
    EXPECT_EQ(object->is_voxel, 0);
    // The grid's storage is given up along with the flag, and the surface of the inverted, now
    // full, grid stays as an ordinary mesh.
    EXPECT_EQ(object->voxels.voxel_count(), 0u);
    EXPECT_EQ(object->base_mesh.face_count(), 24u);
    EXPECT_EQ(object->base_mesh.vbo_current, 0);
}

TEST_F(object_geometry, collapse_all_reaches_every_descendant)
{
    cScene_object* group = g_scene.current;
    cScene_object* a = group->add_child(nullptr, "a");
    // Two levels below the group, so a collapse that stopped at direct children would miss it.
    cScene_object* b = a->add_child(nullptr, "b");
    b->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    b->modifiers.add(move_y(4.0f), false);
    group->collapse_all();
    EXPECT_EQ(b->modifiers.count(), 0);
    expect_near(b->base_mesh.vertices[0].position, {0, 4, 0}, 0.0f);
}

// ---- voxel objects ---------------------------------------------------------------------------

TEST_F(object_geometry, make_voxel_builds_a_grid_of_divs_cells_over_the_half_diagonal)
{
    cScene_object* object = g_scene.current;
    object->base_mesh = closed_box({0, 0, 0}, {2, 2, 2});
    g_scene_settings.remesh_divs = 2;  // cell = sqrt(12) / 2 / 2 = 0.866: two cells per side

    object->make_voxel();

    EXPECT_EQ(object->is_voxel, 1);
    EXPECT_EQ(object->voxels.nx(), 2);
    EXPECT_EQ(object->voxels.ny(), 2);
    EXPECT_EQ(object->voxels.nz(), 2);
    EXPECT_NEAR(object->voxels.cell_size, 0.8660254f, 1e-6f);
    EXPECT_EQ(voxel_set_count(object->voxels), 8u);
    // The surface of the new grid goes to recompute_result, while the cleared vbo_current below
    // shows that the object has to be drawn anew.
    EXPECT_EQ(object->recompute_result.face_count(), 24u);
    EXPECT_EQ(object->base_mesh.vbo_current, 0);
}

TEST_F(object_geometry, make_voxel_sizes)
{
    // The field n is the expected cell count per side. The count is rounded down: 57.7 cells
    // become 57.
    const struct {
        const char* what;
        bool box;
        int32_t divs;
        int32_t n;
        float cell;
    } cases[] = {
        // (-100..100)^3: half diagonal 173.205, cell 3.4641, 200 / 3.4641 = 57.7
        {"an empty mesh takes a 200-unit box", false, 50, 57, 3.4641016f},
        // "Divs" 0 would give an infinite cell: cell 1 on the 2-unit box
        {"divs of 0", true, 0, 2, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cScene_object* object = g_scene.add_object("v");
        // Without a box the new object's mesh stays empty, which is the case that needs the
        // substitute box.
        if (c.box) object->base_mesh = closed_box({0, 0, 0}, {2, 2, 2});
        g_scene_settings.remesh_divs = c.divs;
        object->make_voxel();
        EXPECT_EQ(object->voxels.nx(), c.n);
        EXPECT_EQ(object->voxels.nz(), c.n);
        EXPECT_NEAR(object->voxels.cell_size, c.cell, 1e-5f);
        EXPECT_EQ(object->is_voxel, 1);
    }
}

TEST_F(object_geometry, make_voxel_beyond_the_budget_keeps_the_object_a_mesh)
{
    cRecording_ui_services ui;
    cScene_object* object = g_scene.current;
    object->base_mesh = closed_box({0, 0, 0}, {2, 2, 2});
    // The half diagonal 1.732 divided by 50 gives cells of 0.0346, so 57 per side and 185,193 in
    // all.
    g_scene_settings.remesh_divs = 50;
    {
        cBudget_guard budget(1000);  // below the 57^3 cells
        object->make_voxel();
    }
    EXPECT_EQ(object->is_voxel, 0);
    // After the failure no partial grid remains, and the box keeps its eight corners.
    EXPECT_EQ(object->voxels.voxel_count(), 0u);
    EXPECT_EQ(object->base_mesh.vertex_count(), 8u);
    EXPECT_TRUE(ui.posted_once(k_message_vertex_memory, k_message_error, 4.0f));
}

TEST_F(object_geometry, mesh_voxels_leaves_a_pending_result_to_the_recompute)
{
    cScene_object* object = empty_voxel_object();
    object->voxels.fill(1);
    // While a recompute is pending, mesh_voxels must leave recompute_result alone; with the flag
    // cleared the same call fills it.
    object->recompute_pending = 1;
    object->mesh_voxels();
    EXPECT_TRUE(object->recompute_result.vertices.empty());
    object->recompute_pending = 0;
    object->mesh_voxels();
    EXPECT_EQ(object->recompute_result.face_count(), 24u);
}

// ---- merging, storage, pivots ---------------------------------------------------------------

TEST_F(object_geometry, merge_into_takes_objects_by_mode)
{
    cScene_object* group = g_scene.current;
    group->add_child(nullptr, "a")->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    cScene_object* hidden = group->add_child(nullptr, "b");
    hidden->base_mesh = closed_box({2, 0, 0}, {3, 1, 1});
    hidden->visible = 0;

    // Mode 0 takes the visible box only, mode 1 the hidden one as well, and mode 2 neither of them
    // here. Without clear_first the target's own eight vertices stay, so mode 0 then gives 8 + 8 =
    // 16.
    const struct {
        int mode;
        bool clear_first;
        size_t vertices;
    } cases[] = {{0, true, 8}, {1, true, 16}, {2, true, 0}, {0, false, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        cMesh target = closed_box({9, 9, 9}, {10, 10, 10});
        EXPECT_TRUE(group->merge_into(&target, c.mode, c.clear_first));
        EXPECT_EQ(target.vertex_count(), c.vertices);
    }
    // A null target is refused with false instead of being written to.
    EXPECT_FALSE(group->merge_into(nullptr, 1, true));
}

TEST_F(object_geometry, shrinking_storage_drops_spare_room_and_an_unused_display_mesh)
{
    cScene_object* object = g_scene.current;
    object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    object->base_mesh.vertices.reserve(100);
    object->base_mesh.quads.reserve(400);
    object->display_mesh = closed_box({0, 0, 0}, {1, 1, 1});

    object->shrink_own_storage();

    EXPECT_EQ(object->base_mesh.vertices.capacity(), 8u);
    // Six faces of four indices each; the reserved room for 400 is given back.
    EXPECT_EQ(object->base_mesh.quads.capacity(), 24u);
    EXPECT_EQ(object->base_mesh.vertex_count(), 8u);
    // With an empty modifier stack the display mesh has no use and is dropped.
    EXPECT_TRUE(object->display_mesh.vertices.empty());

    // Once the stack holds a modifier, the display mesh is in use and shrinking must keep it.
    object->modifiers.add(move_y(1.0f), false);
    object->display_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    object->shrink_storage();
    EXPECT_EQ(object->display_mesh.vertex_count(), 8u);
}

TEST_F(object_geometry, pivots)
{
    cScene_object* object = g_scene.current;
    object->base_mesh = closed_box({0, 0, 0}, {2, 4, 6});
    object->move_pivot_to_centre();
    expect_near(object->pivot.origin, {1, 2, 3}, 0.0f);
    // z_end is a point, not a direction: it lies one unit from the origin along Z, so it has to
    // move with the origin.
    expect_near(object->pivot.z_end, {1, 2, 4}, 0.0f);

    cCoord_frame frame;
    frame.move_origin_to({5, 6, 7});
    object->base_mesh.vbo_current = 1;
    object->set_modifier_pivot(frame);  // an empty stack: nothing
    EXPECT_EQ(object->base_mesh.vbo_current, 1);

    object->modifiers.add(move_y(1.0f), false);
    object->modifiers.add(move_y(1.0f), false);
    // Only the selected modifier's gizmo takes the frame; the one at index 0 stays at the origin.
    object->modifiers.selected = 1;
    object->set_modifier_pivot(frame);
    expect_near(object->modifiers[1]->gizmo.origin, {5, 6, 7}, 0.0f);
    expect_near(object->modifiers[0]->gizmo.origin, {0, 0, 0}, 0.0f);
    // The moved gizmo changes what the modifier yields, so the mesh no longer counts as drawn.
    EXPECT_EQ(object->base_mesh.vbo_current, 0);

    object->set_pivot(frame);
    expect_near(object->pivot.y_end, {5, 7, 7}, 0.0f);
}

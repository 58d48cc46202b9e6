// The end of a stroke: the preview mesh into the current object (appended,
// Boolean, voxels), the paths of tool mode 10, the undo steps they push,
// and the faces of the last stroke. The preview is handed over here as the
// frame would (the builder is tested in stroke_builder_test.cpp).
#include <gtest/gtest.h>

#include "mesh/voxel_grid.h"
#include "scene/scene_guard.h"
#include "stroke_doubles.h"
#include "../support/test_meshes.h"

namespace {

// Hard-smoothing off, so an appended preview keeps its vertices.
struct Stroke_commit : cStroke_fixture {
    // The base fixture's reset_stroke_world() leaves stroke_options untouched, so the struct keeps
    // its own copy and puts it back in the destructor. Without that, the value set here would
    // reach tests that run later.
    Stroke_commit()
    {
        saved_options = g_brush_library.stroke_options;
        g_brush_library.stroke_options.hardsmooth_sections = 0;
    }
    ~Stroke_commit() override { g_brush_library.stroke_options = saved_options; }
    cStroke_options saved_options;

    // Looks the object up again on each call, because reset_stroke_world() makes a new scene and a
    // reference kept from before it would no longer name the current object.
    cMesh& base() { return g_scene.current->base_mesh; }
    // A stroke of two samples whose preview is `preview`.
    void stroke_with(const cMesh& preview, const cVec3& at = {0, 0, 0})
    {
        // The samples come after begin() and are needed for a commit: finish() on a stroke without
        // points leaves the object alone. The preview is then assigned directly, with no builder
        // pass, so finish() works on exactly the mesh passed in.
        g_stroke_state.begin();
        g_stroke_state.add_sample(sample_at(at));
        g_stroke_state.add_sample(sample_at(at + cVec3{1, 0, 0}));
        g_stroke_state.preview_mesh = preview;
        g_stroke_state.finish();
    }
};

TEST_F(Stroke_commit, a_stroke_appends_its_preview_with_one_step_undone_and_redone_exactly)
{
    {
        // The inner block ends the guard's life before the stroke begins, so it covers just the
        // edit of the base mesh.
        cScene_guard guard;
        base() = closed_box({-50, -50, -50}, {-40, -40, -40});
    }
    // A copy by value: base() itself changes with the stroke, the undo and the redo that follow.
    const cMesh before = base();
    const cMesh piece = closed_box({0, 0, 0}, {1, 2, 3});
    // This counter is not among the values reset_stroke_world() sets back, so the test compares
    // against its value at the start rather than against 1.
    const int32_t strokes = g_finished_stroke_count.load();
    stroke_with(piece);
    EXPECT_EQ(g_finished_stroke_count.load(), strokes + 1);
    ASSERT_EQ(base().vertex_count(), 16u);
    ASSERT_EQ(g_undo_history.undo_steps.size(), 1u);
    const cUndo_step& step = *g_undo_history.undo_steps[0];
    EXPECT_EQ(step.kind, eUndo_kind::stroke);
    EXPECT_EQ(step.vertices_added, 8u);
    // The box has 6 quads of 4 indices, 24 in all; the step counts what the stroke added, not the
    // 16 vertices the object now has.
    EXPECT_EQ(step.indices_added, 24u);
    // finish() uses the preview up, so the same geometry cannot be committed again by a later
    // stroke.
    EXPECT_TRUE(g_stroke_state.preview_mesh.vertices.empty());
    const cMesh after = base();
    g_undo_history.undo();
    EXPECT_TRUE(same_geometry(base(), before));
    g_undo_history.redo();
    EXPECT_TRUE(same_geometry(base(), after));
}

TEST_F(Stroke_commit, a_section_stroke_is_hard_smoothed_before_it_is_appended)
{
    // The default tube brush is a section brush: the box's corners split
    // into one vertex per face at 45 degrees.
    g_brush_library.stroke_options.hardsmooth_sections = 1;
    stroke_with(closed_box({0, 0, 0}, {1, 1, 1}));
    // 8 corners with 3 faces meeting at each give 24 vertices. The undo step must count these
    // rather than the 8 of the preview, or undo would leave part of the stroke behind.
    EXPECT_EQ(base().vertex_count(), 24u);
    ASSERT_EQ(g_undo_history.undo_steps.size(), 1u);
    EXPECT_EQ(g_undo_history.undo_steps[0]->vertices_added, 24u);
}

TEST_F(Stroke_commit, the_last_stroke_faces_are_selected)
{
    {
        cScene_guard guard;
        base() = closed_box({-50, -50, -50}, {-40, -40, -40});
    }
    stroke_with(closed_box({0, 0, 0}, {1, 1, 1}));
    ASSERT_EQ(base().face_count(), 12u);
    EXPECT_TRUE(g_stroke_state.select_last_stroke_faces(true));
    // Appending puts the stroke's faces after the existing ones: faces 0 to 5 belong to the old
    // box and stay unmarked, 6 to 11 are the new box.
    for (size_t f = 0; f < 12; ++f) EXPECT_EQ(base().face_mask.get(f), f >= 6) << f;
    // After an undo the stroke start is noted again: nothing is left to mark.
    g_undo_history.undo();
    EXPECT_FALSE(g_stroke_state.select_last_stroke_faces(false));
}

TEST_F(Stroke_commit, a_stroke_released_before_any_build_pushes_no_step)
{
    // The stroke has its two samples but an empty preview, so there is no geometry to append and
    // no empty step appears in the undo list.
    stroke_with(cMesh());
    EXPECT_TRUE(g_undo_history.undo_steps.empty());
    EXPECT_TRUE(base().vertices.empty());
}

TEST_F(Stroke_commit, a_stroke_without_points_commits_nothing)
{
    const int32_t strokes = g_finished_stroke_count.load();
    g_stroke_state.begin();
    // The preview is filled on purpose: with geometry ready, the missing samples alone keep the
    // stroke from being committed.
    g_stroke_state.preview_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    g_stroke_state.finish();
    EXPECT_EQ(g_finished_stroke_count.load(), strokes);
    EXPECT_TRUE(base().vertices.empty());
    // Even a stroke that commits nothing must end, or the state would still count as drawing.
    EXPECT_EQ(g_stroke_state.active, 0);
}

TEST_F(Stroke_commit, a_failing_boolean_keeps_the_object_and_both_undo_lists)
{
    {
        cScene_guard guard;
        base() = closed_box({0, 0, 0}, {10, 10, 10});
    }
    // An undo list of two steps and a redo list of one.
    stroke_with(closed_box({20, 0, 0}, {21, 1, 1}));
    // Three strokes push three steps and the undo moves one across, which gives the 2 and 1
    // checked below.
    stroke_with(closed_box({30, 0, 0}, {31, 1, 1}));
    stroke_with(closed_box({40, 0, 0}, {41, 1, 1}));
    g_undo_history.undo();
    ASSERT_EQ(g_undo_history.undo_steps.size(), 2u);
    ASSERT_EQ(g_undo_history.redo_steps.size(), 1u);
    const cMesh before = base();
    // A subtraction far from the object cuts nothing and fails.
    shell.boolean = 2;
    stroke_with(closed_box({500, 500, 500}, {510, 510, 510}));
    EXPECT_EQ(g_undo_history.undo_steps.size(), 2u);
    EXPECT_EQ(g_undo_history.redo_steps.size(), 1u);
    EXPECT_TRUE(same_geometry(base(), before));
}

TEST_F(Stroke_commit, a_boolean_union_pushes_a_mesh_step)
{
    {
        cScene_guard guard;
        base() = closed_box({0, 0, 0}, {10, 10, 10});
    }
    shell.boolean = 1;
    stroke_with(closed_box({500, 500, 500}, {510, 510, 510}));
    ASSERT_EQ(g_undo_history.undo_steps.size(), 1u);
    // A Boolean is recorded as a mesh step, unlike the appended preview, which is recorded as a
    // stroke step. The boxes do not touch, so the union cuts no edges and has 8 + 8 = 16 vertices.
    EXPECT_EQ(g_undo_history.undo_steps[0]->kind, eUndo_kind::mesh);
    EXPECT_EQ(base().vertex_count(), 16u);
    g_undo_history.undo();
    EXPECT_EQ(base().vertex_count(), 8u);
}

TEST_F(Stroke_commit, voxel_strokes_record_the_region_inside_and_the_grid_outside)
{
    struct cCase {
        const char* what;
        cVec3 lo, hi;
        eUndo_kind kind;
        bool grows;
    } cases[] = {
        {"inside the grid box", {-10, -10, -10}, {10, 10, 10}, eUndo_kind::voxel_region, false},
        {"beyond the grid box", {90, -10, -10}, {140, 10, 10}, eUndo_kind::voxel_grid, true},
    };
    // The grid ends at x = 100. The first box stops at 10 and fits; the second reaches 140, so the
    // grid has to grow and the step records the whole grid instead of a region.
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.what);
        reset_stroke_world();
        // Taken after the reset, which replaces the scene and its objects.
        cScene_object& object = *g_scene.current;
        {
            cScene_guard guard;
            cBox_bounds box;
            box.set_from_two({-100, -100, -100}, {100, 100, 100});
            ASSERT_TRUE(object.voxels.init(box, 10.0f));
            object.is_voxel = 1;
        }
        stroke_with(closed_box(c.lo, c.hi));
        ASSERT_EQ(g_undo_history.undo_steps.size(), 1u);
        EXPECT_EQ(g_undo_history.undo_steps[0]->kind, c.kind);
        EXPECT_GT(voxel_set_count(object.voxels), 0u);
        EXPECT_EQ(object.voxels.box.max.x > 100.0f, c.grows);
        g_undo_history.undo();
        EXPECT_EQ(voxel_set_count(object.voxels), 0u);
        // For the second case this shows that undo brings back the grid's former extent as well as
        // its empty voxels.
        EXPECT_EQ(object.voxels.box.max.x, 100.0f);
    }
}

TEST_F(Stroke_commit, tab_subtracts_a_voxel_stroke)
{
    cScene_object& object = *g_scene.current;
    {
        cScene_guard guard;
        cBox_bounds box;
        box.set_from_two({-100, -100, -100}, {100, 100, 100});
        ASSERT_TRUE(object.voxels.init(box, 10.0f));
        // Starting from a full grid, an added box could not raise the count, so a lower count can
        // come only from subtraction.
        object.voxels.fill(1);
        object.is_voxel = 1;
    }
    const size_t full = voxel_set_count(object.voxels);
    shell.tab = true;
    stroke_with(closed_box({-30, -30, -30}, {30, 30, 30}));
    EXPECT_LT(voxel_set_count(object.voxels), full);
}

TEST_F(Stroke_commit, tool_ten_leaves_its_paths_on_the_object_and_undo_takes_them_back)
{
    tools.tool = 10;
    g_drawing_settings.workplane_mirror_x = 1;  // two paths
    g_stroke_state.begin();
    g_stroke_state.add_sample(sample_at({1, 0, 0}));
    g_stroke_state.add_sample(sample_at({2, 0, 0}));
    g_stroke_state.finish();
    // One drawn path and its mirror image give two, each with the 2 recorded samples.
    ASSERT_EQ(base().paths.count(), 2);
    EXPECT_EQ(base().paths.paths[0].count(), 2);
    ASSERT_EQ(g_undo_history.undo_steps.size(), 1u);
    const cUndo_step& step = *g_undo_history.undo_steps[0];
    EXPECT_EQ(step.kind, eUndo_kind::stroke);
    EXPECT_EQ(step.paths_added, 2u);
    ASSERT_NE(step.path_baker, nullptr);
    // The baker keeps the tube brush the paths were drawn with (rings of 8),
    // whatever brush is current when it bakes.
    g_current_brush.reset(4);
    cMesh baked;
    step.path_baker->mesh_along_path(base().paths.paths[0], baked);
    // The path is 1 long, far less than the radius of 32, so a single ring of 8 fits.
    EXPECT_EQ(baked.vertex_count(), 8u);
    g_undo_history.undo();
    EXPECT_EQ(base().paths.count(), 0);
    g_undo_history.redo();
    EXPECT_EQ(base().paths.count(), 2);
}

TEST_F(Stroke_commit, height_map_strokes_paint_the_map_instead_of_the_object)
{
    struct cCase {
        const char* what;
        int layout;
        bool flat;
        bool in_workplane;
    } cases[] = {{"height-map layout", 2, false, false}, {"2D view", 0, true, true}};
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.what);
        reset_stroke_world();
        // reset_stroke_world() does not touch the shell double, so the paints noted in the
        // previous case are cleared here.
        shell.paints.clear();
        shell.layout = c.layout;
        shell.flat_view = c.flat;
        stroke_with(closed_box({0, 0, 0}, {1, 1, 1}));
        // Comparing the whole vector also checks that the stroke painted once: the flag is false
        // for the height-map layout and true for the 2D view.
        EXPECT_EQ(shell.paints, std::vector<bool>{c.in_workplane});
        EXPECT_TRUE(base().vertices.empty());
        EXPECT_TRUE(g_undo_history.undo_steps.empty());
    }
}

TEST_F(Stroke_commit, the_height_map_layout_clears_a_long_undo_history)
{
    for (int i = 0; i < 9; ++i) stroke_with(closed_box({10.0f * i, 0, 0}, {10.0f * i + 1, 1, 1}));
    ASSERT_EQ(g_undo_history.undo_steps.size(), 9u);
    shell.layout = 2;
    stroke_with(closed_box({0, 0, 0}, {1, 1, 1}));
    EXPECT_TRUE(g_undo_history.undo_steps.empty());
    // 9 boxes of 8 vertices make 72: dropping the history keeps the strokes already made, and the
    // tenth stroke adds nothing to the object.
    EXPECT_EQ(base().vertex_count(), 72u);
}

TEST_F(Stroke_commit, baking_the_height_map_appends_its_mesh)
{
    {
        cScene_guard guard;
        base() = closed_box({0, 0, 0}, {1, 1, 1});
    }
    // The double's height map is still empty, so it reports no mesh and the object keeps its 8
    // vertices.
    bake_height_map();
    EXPECT_EQ(base().vertex_count(), 8u);
    shell.height_map = closed_box({5, 5, 5}, {6, 6, 6});
    bake_height_map();
    EXPECT_EQ(base().vertex_count(), 16u);
    EXPECT_EQ(base().face_count(), 12u);
}

TEST_F(Stroke_commit, straight_drags_leave_snap_points)
{
    g_stroke_state.snap_non_kitbash = 1;
    // The empty preview shows that the snap points come from the path's ends, here x = 5 and x =
    // 6, and do not depend on committed geometry.
    stroke_with(cMesh(), {5, 0, 0});
    g_stroke_state.snap_non_kitbash = 0;
    ASSERT_EQ(g_stroke_state.snap_points.count(), 2);
    EXPECT_EQ(g_stroke_state.snap_points.points[0], (cVec3{5, 0, 0}));
    EXPECT_EQ(g_stroke_state.snap_points.points[1], (cVec3{6, 0, 0}));
}

}  // namespace

// Cut, Slice, CutGrid and Elongate, and the bridging of tagged vertex pairs.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "mesh/cutting_fixtures.h"
#include "mesh/mesh_memory.h"
#include "mesh/vertex_grid.h"
#include "modifiers/catalogue.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/plane_cuts.h"
#include "support/mesh_checks.h"
#include "support/recorders.h"
#include "param_table.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

using cutting_fixtures::segmented_box;

namespace {

// Clones the entry with this id; the caller owns the clone. An id without an entry, such as 9406,
// gives null, so this route serves only listed kinds.
std::unique_ptr<cModificator> from_catalogue(int32_t id)
{
    return std::unique_ptr<cModificator>(g_modifier_catalogue().clone_by_id(id));
}

// Also reaches 9406, which from_catalogue cannot give because it is not listed. The parameters are
// at their defaults until a test sets them.
std::unique_ptr<cModificator> made(int32_t id) { return std::unique_ptr<cModificator>(create_modifier(id)); }

cCoord_frame frame_at(const cVec3& p)
{
    cCoord_frame f;
    f.set_at_point(p);
    return f;
}

// A unit box centred on the point, n faces per side, shared vertices.
cMesh centred_box(int n, const cVec3& centre = {0, 0, 0}, float size = 1.0f)
{
    const float h = size / 2.0f;
    return segmented_box(n, centre - cVec3{h, h, h}, {size, size, size});
}

// Vertices only, no faces: the stretch moves each on its own.
cMesh points_at_z(const std::vector<float>& zs)
{
    cMesh m;
    // x differs per vertex by 0.1, so a test can check that a stretch along z left the other
    // coordinates alone.
    for (size_t i = 0; i < zs.size(); ++i) m.vertices.push_back(vertex_at({0.1f * static_cast<float>(i), 0.3f, zs[i]}));
    return m;
}

// The distinct values of one coordinate over the vertices, merged within 1e-5.
std::vector<float> distinct_coordinates(const cMesh& m, int axis)
{
    std::vector<float> all;
    for (const cMesh_vertex& v : m.vertices) all.push_back(axis == 0 ? v.position.x : axis == 1 ? v.position.y : v.position.z);
    std::sort(all.begin(), all.end());
    std::vector<float> out;
    // Sorted order makes one comparison with the last kept value enough. The kept value is the
    // first of its run, so 0.25 and 0.250004 give the single entry 0.25.
    for (float a : all)
        if (out.empty() || a - out.back() > 1e-5f) out.push_back(a);
    return out;
}

void expect_values(const std::vector<float>& got, const std::vector<float>& want, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << i;
}

// Compares positions exactly and the face indices, and leaves out normals, tags and masks, so it
// can be used after apply, which rebuilds normals. A NaN position never equals itself, so it
// counts as a difference.
bool same_positions_and_faces(const cMesh& a, const cMesh& b)
{
    if (a.vertices.size() != b.vertices.size() || a.quads != b.quads) return false;
    for (size_t i = 0; i < a.vertices.size(); ++i) {
        const cVec3 p = a.vertices[i].position, q = b.vertices[i].position;
        if (p.x != q.x || p.y != q.y || p.z != q.z) return false;
    }
    return true;
}

// stretch and pos are given along the gizmo's axes, not the world's. The fixed false is the
// parameter "remake smoothing", so modifiers made through this helper start with it off.
std::unique_ptr<cMDF_elongate> elongate(const cCoord_frame& frame, cVec3 stretch, cVec3 pos, bool absolute,
                                        bool split)
{
    return std::make_unique<cMDF_elongate>(frame, stretch.x, stretch.y, stretch.z, pos.x, pos.y, pos.z, false,
                                           absolute, split);
}

} // namespace

// ---- parameters, identity, presets -----------------------------------------------------------

TEST(plane_cuts_params, golden_tables_of_the_four_kinds)
{
    using cParam = cParam_row;
    struct cKind {
        int32_t id;
        const char* name;
        bool listed;
        uint8_t normals_after;
        std::vector<cParam> params;
    };
    const std::vector<cKind> kinds = {
        {9401, "Cut", true, 0, {{'b', 0, "Less vtxs (very slow)", 0, 0, 1}}},
        {9402, "Slice", true, 0, {{'b', 0, "Inverse", 0, 0, 1}, {'b', 1, "Optimize (slow)", 0, 0, 1}}},
        {9406,
         "CutGrid",
         false,
         0,
         {{'f', 0, "x range", 1, 0, 100},
          {'f', 1, "y range", 1, 0, 100},
          {'f', 2, "z range", 1, 0, 100},
          {'i', 0, "x cuts", 0, 0, 25},
          {'i', 1, "y cuts", 0, 0, 25},
          {'i', 2, "z cuts", 0, 0, 25}}},
        {9403,
         "Elongate",
         true,
         1,
         {{'f', 0, "x", 0, -1, 2},
          {'f', 1, "y", 0, -1, 2},
          {'f', 2, "z", 0, -1, 2},
          {'f', 3, "pos x", 0, -1, 1},
          {'f', 4, "pos y", 0, -1, 1},
          {'f', 5, "pos z", 0, -1, 1},
          {'b', 0, "remake smoothing", 0, 0, 1},
          {'b', 1, "use absolute values", 0, 0, 1}}},
    };
    for (const cKind& k : kinds) {
        SCOPED_TRACE(k.name);
        auto m = k.listed ? from_catalogue(k.id) : made(k.id);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->name, k.name);
        EXPECT_EQ(m->id, k.id);
        EXPECT_STREQ(m->parent_name, "Mesh");
        EXPECT_EQ(m->parent_id, 2);
        EXPECT_EQ(m->show_preview, 1);
        EXPECT_EQ(m->normals_after, k.normals_after);
        EXPECT_TRUE(m->gizmo.is_identity());
        expect_params(*m, k.params);
    }
}

TEST(plane_cuts_params, registry_slots_and_descriptions)
{
    struct cRow {
        int32_t id;
        int slot;
        const char* description;  // null: the kind keeps the inherited text
    };
    const cRow rows[] = {{9401, 53, "Divides all polygons that intersect modifier plane."},
                         {9402, 54, "Deletes half mesh at one side of plane"},
                         {9403, 55, nullptr},
                         {9406, 0, "Add sections to mesh"}};
    for (const cRow& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_TRUE(kind_row_in_slot(r.id, r.slot));
        if (!r.description) continue;
        auto m = made(r.id);
        // The starting text proves that description writes: a kind that left the buffer alone
        // would still show "unchanged". The call must also return the pointer it was given.
        char buffer[256] = "unchanged";
        EXPECT_EQ(m->description(buffer), buffer);
        EXPECT_STREQ(buffer, r.description);
    }
    EXPECT_EQ(from_catalogue(9406), nullptr);  // not listed
}

TEST(plane_cuts_params, constructors_take_the_frame_then_the_parameters_in_order)
{
    const cCoord_frame f = frame_at({1, 2, 3});
    cMDF_slice cut(f, true);
    EXPECT_EQ(cut.bool_params[0].get(), 1);
    cMDF_slice_and_deletehalf slice(f, true, false);
    EXPECT_EQ(slice.bool_params[0].get(), 1);
    EXPECT_EQ(slice.bool_params[1].get(), 0);
    cMDF_cutgrid grid(f, 0.5f, 0.25f, 2.0f, 3, 4, 5);
    const float ranges[3] = {0.5f, 0.25f, 2.0f};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(grid.float_params[i].get(), ranges[i]);
        EXPECT_EQ(grid.int_params[i].get(), static_cast<int32_t>(3 + i));
    }
    cMDF_elongate e(f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, true, false, true);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(e.float_params[i].get(), 0.1f * static_cast<float>(i + 1));
    EXPECT_EQ(e.bool_params[0].get(), 1);
    EXPECT_EQ(e.bool_params[1].get(), 0);
    EXPECT_EQ(e.split_mode, 1);
    for (const cModificator* m : std::initializer_list<const cModificator*>{&cut, &slice, &grid, &e})
        EXPECT_EQ(m->gizmo.origin.z, 3.0f);
    // split_mode is not one of the two bool parameters, so param_values would not show it; the
    // clone has to carry it over as a member of its own.
    std::unique_ptr<cModificator> copy(e.clone());
    auto* c = dynamic_cast<cMDF_elongate*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->split_mode, 1);
    EXPECT_EQ(c->float_params[5].get(), e.float_params[5].get());
    EXPECT_EQ(dynamic_cast<cMDF_elongate*>(made(9403).get())->split_mode, 0);
}

TEST(plane_cuts_params, help_presets)
{
    auto slice = made(9402);
    slice->help_preset_end();
    EXPECT_EQ(slice->bool_params[0].get(), 1);
    slice->help_preset_start();
    EXPECT_EQ(slice->bool_params[0].get(), 0);

    auto grid = made(9406);
    grid->help_preset_start();
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(grid->float_params[i].get(), 0.75f);
        EXPECT_EQ(grid->int_params[i].get(), 0);
    }
    grid->help_preset_end();
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(grid->float_params[i].get(), 0.25f);
        EXPECT_EQ(grid->int_params[i].get(), 12);
    }

    auto e = made(9403);
    // A stale x of 0.9 shows that the start preset writes the x amount too and not only z.
    e->float_params[0].set(0.9f);
    e->help_preset_start();
    const float start[3] = {0.0f, 0.0f, -0.3f};
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(e->float_params[i].get(), start[i]);
    EXPECT_EQ(e->bool_params[0].get(), 1);
    e->help_preset_end();
    const float end[3] = {0.0f, 0.0f, 0.3f};
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(e->float_params[i].get(), end[i]);
    EXPECT_EQ(e->bool_params[0].get(), 1);
}

// ---- Cut and Slice ----------------------------------------------------------------------------

TEST(plane_cuts_cut, cut_adds_the_cut_loop_and_keeps_the_box_closed)
{
    for (bool less : {false, true}) {
        SCOPED_TRACE(less);
        cMesh mesh = centred_box(1);
        cMDF_slice cut(frame_at({0, 0, 0.25f}), less);
        cut.apply(mesh);
        EXPECT_EQ(cut.failed, 0);
        // A cube of 8 vertices and 6 quads: the plane z = 0.25 crosses the four upright edges,
        // adding 4 vertices, and halves the four side faces, adding 4 faces. 8 + 4 = 12 and 6 + 4
        // = 10, with either value of less.
        EXPECT_EQ(mesh.vertex_count(), 12u);
        EXPECT_EQ(mesh.face_count(), 10u);
        expect_values(distinct_coordinates(mesh, 2), {-0.5f, 0.25f, 0.5f}, "z");
        EXPECT_NEAR(mesh_signed_volume(mesh), 1.0, 1e-6);
        EXPECT_TRUE(mesh_is_edge_manifold(mesh));
        EXPECT_EQ(mesh.face_mask.size(), mesh.face_count());
    }
}

TEST(plane_cuts_slice, keeps_the_side_in_front_and_inverse_the_other)
{
    const cMesh box = centred_box(2);
    struct cRow {
        float plane_z;
        bool inverse;
        size_t faces;      // 0: empty
        float low, high;   // the z extent kept
    };
    // faces is used only as a marker: 24, the 6 x 2 x 2 faces of the box, means unchanged.
    // Otherwise equal low and high mean empty, and different ones give the z extent to expect,
    // where faces stays 0 and is not compared.
    const cRow rows[] = {
        {-1.0f, false, 24, -0.5f, 0.5f},  // all in front: unchanged
        {-1.0f, true, 0, 0, 0},           // all in front, inverse: empty
        {1.0f, false, 0, 0, 0},           // all behind: empty
        {1.0f, true, 24, -0.5f, 0.5f},    // all behind, inverse: unchanged
        {0.25f, false, 0, 0.25f, 0.5f},   // upper part
        {0.25f, true, 0, -0.5f, 0.25f},   // lower part
    };
    for (const cRow& r : rows) {
        SCOPED_TRACE(std::to_string(r.plane_z) + (r.inverse ? " inverse" : ""));
        cMesh mesh = box;
        mesh.face_mask.resize(mesh.face_count());
        mesh.face_mask.set(3);  // a selection is cleared by the slice
        auto m = from_catalogue(9402);
        m->gizmo = frame_at({0, 0, r.plane_z});
        m->bool_params[0].set(r.inverse ? 1 : 0);
        m->apply(mesh);
        EXPECT_EQ(m->failed, 0);
        EXPECT_FALSE(mask_any_set(mesh.face_mask));
        if (r.faces == 24) {
            cMesh expected = box;
            expected.sync_mask_sizes();
            EXPECT_TRUE(same_geometry(mesh, expected));
        } else if (r.high == r.low) {
            EXPECT_EQ(mesh.face_count(), 0u);
            EXPECT_EQ(mesh.vertex_count(), 0u);
        } else {
            ASSERT_GT(mesh.face_count(), 0u);
            const cBox_bounds b = mesh.bounds(false);
            EXPECT_NEAR(b.min.z, r.low, 1e-6f);
            EXPECT_NEAR(b.max.z, r.high, 1e-6f);
            // An open box: the cut loop is its only border (2 edges per side).
            const cEdge_manifold_report report = edge_manifold_report(mesh);
            EXPECT_EQ(report.boundary, 8u);
            EXPECT_EQ(report.over_shared + report.same_direction, 0u);
        }
    }
}

// ---- CutGrid ----------------------------------------------------------------------------------

TEST(plane_cuts_cutgrid, no_cuts_change_nothing)
{
    const cMesh box = centred_box(2);
    cMesh mesh = box;
    auto m = made(9406);
    // The default ranges are 1 but the cut counts are 0, so a range alone makes no cut. process is
    // called instead of apply, which would also rebuild the normals and could upset the full
    // comparison.
    m->process(mesh);
    EXPECT_TRUE(same_geometry(mesh, box));
}

TEST(plane_cuts_cutgrid, one_x_cut_of_range_1_goes_through_the_gizmo_origin_across_x)
{
    for (float ox : {0.0f, 0.3f}) {
        SCOPED_TRACE(ox);
        cMesh mesh = centred_box(1);
        // With one cut the offset is 1 x 1 / 2 - 1 / 2 = 0, which puts it at the gizmo origin. The
        // origin's y of 0.2 and z of -0.1 must have no effect, because those axes have 0 cuts.
        cMDF_cutgrid grid(frame_at({ox, 0.2f, -0.1f}), 1.0f, 1.0f, 1.0f, 1, 0, 0);
        grid.apply(mesh);
        EXPECT_EQ(grid.failed, 0);
        EXPECT_EQ(mesh.vertex_count(), 12u);
        expect_values(distinct_coordinates(mesh, 0), {-0.5f, ox, 0.5f}, "x");
        expect_values(distinct_coordinates(mesh, 1), {-0.5f, 0.5f}, "y");
        expect_values(distinct_coordinates(mesh, 2), {-0.5f, 0.5f}, "z");
        EXPECT_NEAR(mesh_signed_volume(mesh), 1.0, 1e-6);
        EXPECT_TRUE(mesh_is_edge_manifold(mesh));
    }
}

TEST(plane_cuts_cutgrid, the_cuts_split_each_range_evenly_in_the_gizmo_frame)
{
    // The default frame's X axis is world -x, so the x cuts lie mirrored
    // about the origin; the y and z cuts at k range / (c + 1) - range / 2.
    cMesh mesh = centred_box(1, {0, 0, 0}, 2.0f);
    // x: k / 4 - 0.5 gives -0.25, 0 and 0.25. y: 0.6 k / 3 - 0.3 gives -0.1 and 0.1. z: 2 / 2 - 1
    // gives 0. The parts of the box beyond a range stay uncut.
    cMDF_cutgrid grid(cCoord_frame(), 1.0f, 0.6f, 2.0f, 3, 2, 1);
    grid.apply(mesh);
    EXPECT_EQ(grid.failed, 0);
    expect_values(distinct_coordinates(mesh, 0), {-1.0f, -0.25f, 0.0f, 0.25f, 1.0f}, "x");
    expect_values(distinct_coordinates(mesh, 1), {-1.0f, -0.1f, 0.1f, 1.0f}, "y");
    expect_values(distinct_coordinates(mesh, 2), {-1.0f, 0.0f, 1.0f}, "z");
    EXPECT_NEAR(mesh_signed_volume(mesh), 8.0, 1e-5);
    EXPECT_TRUE(mesh_is_edge_manifold(mesh));

    // A gizmo turned 90 degrees about Z: its X axis is world -y (or +y), so
    // the x cuts now cross y.
    cMesh turned = centred_box(1, {0, 0, 0}, 2.0f);
    cMDF_cutgrid moved(frame_at({0, 0.5f, 0}), 1.0f, 1.0f, 1.0f, 1, 0, 0);
    // Only the axes turn; the origin stays at y = 0.5, so the single cut has to appear there.
    // Whether X now points to world y or -y makes no difference for a cut at offset 0.
    moved.gizmo.rotate_own_axes(0.0f, 0.0f, 90.0f);
    moved.apply(turned);
    expect_values(distinct_coordinates(turned, 0), {-1.0f, 1.0f}, "x");
    expect_values(distinct_coordinates(turned, 1), {-1.0f, 0.5f, 1.0f}, "y");
}

// ---- Elongate, stretch mode --------------------------------------------------------------------

TEST(plane_cuts_elongate, stretch_moves_each_side_by_half_the_amount)
{
    const std::vector<float> zs = {-0.7f, -0.25f, -0.1f, 0.0f, 0.1f, 0.25f, 0.7f};
    struct cRow {
        const char* what;
        float z, pos_z;
        bool absolute;
        std::vector<float> want;
    };
    // The amount is split into two halves: with 0.5, a point in front of the plane moves by 0.25
    // and one behind by -0.25, so 0.7 goes to 0.95 and -0.1 to -0.35. The point at z = 0 lies on
    // the plane and counts as in front, so it goes to 0.25. In the last row 0.1 lies behind the
    // plane at 0.2 and goes to -0.15.
    const std::vector<cRow> rows = {
        {"0.5 absolute", 0.5f, 0, true, {-0.95f, -0.5f, -0.35f, 0.25f, 0.35f, 0.5f, 0.95f}},
        // relative: the points span 1.4 in z, so 0.5 stretches by 0.7
        {"0.5 relative", 0.5f, 0, false, {-1.05f, -0.6f, -0.45f, 0.35f, 0.45f, 0.6f, 1.05f}},
        // negative: the slab within 0.25 of the plane lands on it
        {"-0.5 absolute", -0.5f, 0, true, {-0.45f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.45f}},
        // the plane moved to z = 0.4 x 1 x 0.5 = 0.2
        {"0.5 at pos 0.4", 0.5f, 0.4f, true, {-0.95f, -0.5f, -0.35f, -0.25f, -0.15f, 0.5f, 0.95f}},
    };
    for (const cRow& r : rows) {
        SCOPED_TRACE(r.what);
        cMesh mesh = points_at_z(zs);
        auto m = elongate(cCoord_frame(), {0, 0, r.z}, {0, 0, r.pos_z}, r.absolute, false);
        m->apply(mesh);
        EXPECT_EQ(m->failed, 0);
        ASSERT_EQ(mesh.vertex_count(), zs.size());
        for (size_t i = 0; i < zs.size(); ++i) {
            EXPECT_NEAR(mesh.vertices[i].position.z, r.want[i], 1e-6f) << i;
            EXPECT_EQ(mesh.vertices[i].position.x, 0.1f * static_cast<float>(i));
            EXPECT_EQ(mesh.vertices[i].tag, 0);
            EXPECT_EQ(mesh.vertices[i].link, 0);
        }
    }
}

TEST(plane_cuts_elongate, stretch_across_x_follows_the_gizmo_axes)
{
    // FX's plane normal is the gizmo's X axis (world -x in the default
    // frame): a box grows by 0.5 along x, each half moving outwards.
    cMesh mesh = centred_box(2);
    auto m = elongate(cCoord_frame(), {0.5f, 0, 0}, {0, 0, 0}, true, false);
    m->apply(mesh);
    const cBox_bounds b = mesh.bounds(false);
    EXPECT_NEAR(b.min.x, -0.75f, 1e-6f);
    EXPECT_NEAR(b.max.x, 0.75f, 1e-6f);
    EXPECT_NEAR(mesh_signed_volume(mesh), 1.5, 1e-5);
}

TEST(plane_cuts_elongate, zero_and_not_finite_amounts_change_nothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const cMesh box = centred_box(2, {0.1f, 0.2f, 0.3f});
    for (bool split : {false, true})
        for (const cVec3& s : {cVec3{0, 0, 0}, cVec3{nan, 0, 0}, cVec3{0, nan, inf}}) {
            SCOPED_TRACE(std::string(split ? "split " : "stretch ") + std::to_string(s.x) + " " + std::to_string(s.z));
            auto m = elongate(cCoord_frame(), s, {0.3f, nan, 0}, true, split);
            cMesh mesh = box;
            m->process(mesh);
            EXPECT_EQ(m->failed, 0);
            EXPECT_TRUE(same_geometry(mesh, box));
            cMesh applied = box;
            m->apply(applied);  // the pipeline still rebuilds the normals
            EXPECT_EQ(m->failed, 0);
            EXPECT_TRUE(same_positions_and_faces(applied, box));
        }
    // A NaN plane offset counts as 0: the plane stays at the gizmo origin.
    cMesh mesh = points_at_z({-0.1f, 0.1f});
    auto m = elongate(cCoord_frame(), {0, 0, 0.5f}, {0, 0, nan}, true, false);
    m->apply(mesh);
    EXPECT_NEAR(mesh.vertices[0].position.z, -0.35f, 1e-6f);
    EXPECT_NEAR(mesh.vertices[1].position.z, 0.35f, 1e-6f);
}

TEST(plane_cuts_elongate, stretch_gives_the_same_bytes_on_one_and_all_threads)
{
    cMesh input = centred_box(20);  // 2402 vertices
    ASSERT_GT(input.vertex_count(), 512u);
    cCoord_frame f = frame_at({0.1f, -0.05f, 0.07f});
    f.rotate_own_axes(20.0f, 35.0f, 10.0f);
    cThread_count_guard guard;
    std::vector<cMesh> results;
    // Taking at least 2 makes the second run ask for more than one thread even where the saved
    // count is 1.
    for (int threads : {1, std::max(2, guard.saved)}) {
        omp_set_num_threads(threads);
        cMesh mesh = input;
        auto m = elongate(f, {0.3f, -0.2f, 0.6f}, {0.1f, 0, -0.2f}, false, false);
        m->apply(mesh);
        EXPECT_EQ(m->failed, 0);
        results.push_back(std::move(mesh));
    }
    // The two results must match, so work shared out between threads must not depend on how many
    // there are. The second check rules out that both runs simply did nothing.
    EXPECT_TRUE(same_geometry(results[0], results[1]));
    EXPECT_FALSE(same_positions_and_faces(results[0], input));
}

// ---- Elongate, split mode -----------------------------------------------------------------------

TEST(plane_cuts_elongate, split_by_a_positive_amount_bridges_the_gap_and_stays_closed)
{
    struct cRow {
        const char* what;
        cMesh box;
        cVec3 stretch;
        int axis;  // the world axis that grows
    };
    const std::vector<cRow> rows = {
        {"z, plane through faces", centred_box(1), {0, 0, 0.5f}, 2},
        {"z, plane through vertices", centred_box(2), {0, 0, 0.5f}, 2},
        {"x", centred_box(1), {0.5f, 0, 0}, 0},
        {"y, 3 segments", centred_box(3), {0, 0.5f, 0}, 1},
    };
    for (const cRow& r : rows) {
        SCOPED_TRACE(r.what);
        cMesh mesh = r.box;
        auto m = elongate(cCoord_frame(), r.stretch, {0, 0, 0}, true, true);
        m->apply(mesh);
        EXPECT_EQ(m->failed, 0);
        // The halves move apart by 0.5 and the bridge fills the gap between them, so the unit
        // cross section gives 1 x 1 x 1.5. A gap left open would leave border edges and fail the
        // manifold check.
        EXPECT_NEAR(mesh_signed_volume(mesh), 1.5, 1e-5);
        EXPECT_TRUE(mesh_is_edge_manifold(mesh)) << edge_manifold_report(mesh).boundary;
        const cBox_bounds b = mesh.bounds(false);
        const float lo[3] = {b.min.x, b.min.y, b.min.z}, hi[3] = {b.max.x, b.max.y, b.max.z};
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(lo[a], a == r.axis ? -0.75f : -0.5f, 1e-6f) << a;
            EXPECT_NEAR(hi[a], a == r.axis ? 0.75f : 0.5f, 1e-6f) << a;
        }
        // Tags serve to pair the two sides of the gap and must not leak into the result. The | is
        // 0 only if tag and link are both 0.
        for (const cMesh_vertex& v : mesh.vertices) EXPECT_EQ(v.tag | v.link, 0);
        EXPECT_EQ(m->output.vertex_count(), 0u);
    }
}

TEST(plane_cuts_elongate, split_relative_and_moved_plane)
{
    // 0.25 of a 2-high box is 0.5, at the plane z = 0.5 x 2 x 0.5 = 0.5.
    cMesh mesh = centred_box(1, {0, 0, 0}, 2.0f);
    auto m = elongate(cCoord_frame(), {0, 0, 0.25f}, {0, 0, 0.5f}, false, true);
    m->apply(mesh);
    // 2 x 2 x (2 + 0.5) = 10. The plane at 0.5 opens by 0.25 to either side, so its loops land at
    // 0.25 and 0.75 and the outer faces at -1.25 and 1.25.
    EXPECT_NEAR(mesh_signed_volume(mesh), 10.0, 1e-4);
    EXPECT_TRUE(mesh_is_edge_manifold(mesh));
    expect_values(distinct_coordinates(mesh, 2), {-1.25f, 0.25f, 0.75f, 1.25f}, "z");
}

TEST(plane_cuts_elongate, split_by_a_negative_amount_removes_the_slab)
{
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        cMesh mesh = centred_box(n);
        auto m = elongate(cCoord_frame(), {0, 0, -0.5f}, {0, 0, 0}, true, true);
        m->apply(mesh);
        EXPECT_EQ(m->failed, 0);
        // The slab from -0.25 to 0.25 is taken out of the unit cube, leaving 0.5, and each
        // remaining part moves in by 0.25: the outer faces go from 0.5 to 0.25 and the loops from
        // 0.25 to 0.
        EXPECT_NEAR(mesh_signed_volume(mesh), 0.5, 1e-5);
        expect_values(distinct_coordinates(mesh, 2), {-0.25f, 0.0f, 0.25f}, "z");
        // The two cut loops touch at z = 0 but are separate vertices.
        size_t on_plane = 0;
        for (const cMesh_vertex& v : mesh.vertices)
            if (std::fabs(v.position.z) < 1e-6f) ++on_plane;
        // A loop round a box with n segments per side has 4n vertices, and there are two of them:
        // 8 for n = 1 and 16 for n = 2. A welded result would give half as many.
        EXPECT_EQ(on_plane, static_cast<size_t>(8 * n));
        EXPECT_EQ(mesh.weld_coincident(true), 4 * n);  // each loop vertex meets its copy
        EXPECT_TRUE(mesh_is_edge_manifold(mesh));
        EXPECT_NEAR(mesh_signed_volume(mesh), 0.5, 1e-5);
    }
}

// ---- faults ----------------------------------------------------------------------------------------

TEST(plane_cuts_faults, empty_meshes_and_planes_without_direction_change_nothing)
{
    cCoord_frame flat;
    flat.z_end = flat.origin;  // no Z axis
    flat.update_x_end();
    const cMesh box = centred_box(2, {0.1f, 0, 0});
    std::vector<std::unique_ptr<cModificator>> kinds;
    kinds.push_back(std::make_unique<cMDF_slice>(flat, false));
    kinds.push_back(std::make_unique<cMDF_slice_and_deletehalf>(flat, false, false));
    // Slice is tried with and without Inverse: if a plane without direction were taken to have the
    // box on one side, one of the two would delete it.
    kinds.push_back(std::make_unique<cMDF_slice_and_deletehalf>(flat, true, false));
    kinds.push_back(std::make_unique<cMDF_cutgrid>(flat, 1.0f, 1.0f, 1.0f, 0, 0, 3));
    kinds.push_back(elongate(flat, {0, 0, 0.5f}, {0, 0, 0.2f}, true, false));
    kinds.push_back(elongate(flat, {0, 0, 0.5f}, {0, 0, 0}, true, true));
    kinds.push_back(elongate(flat, {0, 0, -0.5f}, {0, 0, 0}, true, true));
    for (auto& m : kinds) {
        SCOPED_TRACE(m->name);
        cMesh mesh = box;
        m->process(mesh);
        EXPECT_EQ(m->failed, 0);
        EXPECT_EQ(mesh.vertex_count(), box.vertex_count());
        EXPECT_TRUE(same_positions_and_faces(mesh, box));
        cMesh empty;
        m->apply(empty);
        EXPECT_EQ(m->failed, 0);
        EXPECT_TRUE(empty.is_empty());
    }
    // The catalogue kinds on an empty mesh, with planes that would cut.
    for (int32_t id : {9401, 9402, 9403, 9406}) {
        auto m = made(id);
        // The bound of 3 sets the stretch amounts of Elongate or the ranges of CutGrid and leaves
        // Elongate's plane offsets at 0. Cut and Slice have no float or int parameters, so both
        // loops skip them.
        for (uint32_t i = 0; i < m->float_params.count && i < 3; ++i) m->float_params[i].set(0.5f);
        for (uint32_t i = 0; i < m->int_params.count; ++i) m->int_params[i].set(2);
        cMesh empty;
        m->apply(empty);
        EXPECT_EQ(m->failed, 0) << id;
        EXPECT_TRUE(empty.is_empty()) << id;
    }
    // Split mode needs faces: loose vertices stay where they are.
    cMesh loose = points_at_z({-0.2f, 0.2f});
    const cMesh loose_before = loose;
    elongate(cCoord_frame(), {0, 0, 0.5f}, {0, 0, 0}, true, true)->process(loose);
    EXPECT_TRUE(same_geometry(loose, loose_before));
}

TEST(plane_cuts_faults, out_of_memory_keeps_the_target_and_fails)
{
    struct cRow {
        const char* what;
        std::unique_ptr<cModificator> m;
    };
    std::vector<cRow> rows;
    rows.push_back({"cut", std::make_unique<cMDF_slice>(frame_at({0, 0, 0.1f}), true)});
    rows.push_back({"slice", std::make_unique<cMDF_slice_and_deletehalf>(frame_at({0, 0, 0.1f}), false, false)});
    rows.push_back({"cutgrid", std::make_unique<cMDF_cutgrid>(cCoord_frame(), 0.5f, 0.5f, 0.5f, 2, 2, 2)});
    rows.push_back({"split +", elongate(cCoord_frame(), {0, 0, 0.5f}, {0, 0, 0}, true, true)});
    rows.push_back({"split -", elongate(cCoord_frame(), {0, 0, -0.5f}, {0, 0, 0}, true, true)});
    const cMesh box = centred_box(3);
    // Budgets from one that fails at once to ones that fail part-way.
    for (size_t budget : {size_t{64}, size_t{2000}, size_t{2600}, size_t{2900}, size_t{3300}, size_t{3700}, size_t{4000}, size_t{6000}, size_t{9000}}) {
        // The same objects are used again for each budget, so apply has to set failed anew each
        // time: a 1 left from a smaller budget would send a successful run into the wrong branch.
        for (cRow& r : rows) {
            SCOPED_TRACE(std::string(r.what) + " budget " + std::to_string(budget));
            cRecording_ui_services ui;
            cMesh mesh = box;
            {
                // The inner block ends the low budget early, so it covers only apply and not the
                // comparisons that follow.
                cBudget_guard low_budget(budget);
                r.m->apply(mesh);
            }
            // Which of the middle budgets fail is left open. What is fixed is that a run either
            // fails with one message and an untouched mesh, or succeeds silently with a changed
            // one; nothing in between is accepted.
            if (r.m->failed) {
                EXPECT_TRUE(same_geometry(mesh, box));
                EXPECT_EQ(ui.messages().size(), 1u);
            } else {
                EXPECT_FALSE(same_positions_and_faces(mesh, box));
                EXPECT_TRUE(ui.messages().empty());
            }
            // A budget of 64 must be too little for every kind in the table, so the failure branch
            // is sure to run for each row.
            if (budget == 64) {
                EXPECT_EQ(r.m->failed, 1);
            }
        }
    }
    // The plain stretch allocates nothing: it works under any budget.
    cRecording_ui_services ui;
    cMesh mesh = points_at_z({-0.2f, 0.2f});
    auto m = elongate(cCoord_frame(), {0, 0, 0.5f}, {0, 0, 0}, true, false);
    {
        cBudget_guard budget(64);
        m->apply(mesh);
    }
    EXPECT_EQ(m->failed, 0);
    EXPECT_NEAR(mesh.vertices[1].position.z, 0.45f, 1e-6f);
    EXPECT_TRUE(ui.messages().empty());
}

// ---- bridging -------------------------------------------------------------------------------------

namespace {

// The quadratic form of the bridging: every later vertex scanned for each tagged one.
void bridge_by_scanning(cMesh& mesh)
{
    cVertex_ref_lists links;
    // The links are built once, before faces are added, so the quads made by bridging do not
    // create new neighbours during the scan.
    ASSERT_TRUE(build_vertex_links(links, mesh));
    std::vector<cMesh_vertex>& v = mesh.vertices;
    for (size_t i = 0; i < v.size(); ++i) {
        // t is a copy, because v[i].tag is cleared at the first match while the inner loop goes
        // on. With vertices 3, 8 and 12 sharing a tag, 3 is therefore matched with 8 and then with
        // 12, and neither 8 nor 12 starts a match of its own.
        const int32_t t = v[i].tag;
        if (t == 0) continue;
        for (size_t j = i + 1; j < v.size(); ++j) {
            if (v[j].tag != t) continue;
            // Clearing both tags before looking at the neighbours keeps an edge from being bridged
            // twice: when the neighbour pair is handled later, i and j have tag 0 and are skipped.
            v[i].tag = 0;
            v[j].tag = 0;
            for (uint32_t f : links[i]) {
                // f or m can equal i or j because the stray quads may name a vertex twice or join
                // the pair directly.
                if (f == i || f == j || v[f].tag == 0) continue;
                for (uint32_t m : links[j]) {
                    if (m == f || m == i || m == j || v[m].tag != v[f].tag) continue;
                    // Runs i to f on one side and m back to j on the other, so the face spans the
                    // gap between edge i-f and edge j-m. The order in which quads are added
                    // depends on the vertex and link order, which the fast form has to reproduce.
                    mesh.add_quad(static_cast<int32_t>(i), static_cast<int32_t>(f), static_cast<int32_t>(m),
                                  static_cast<int32_t>(j), true);
                }
            }
        }
    }
    mesh.set_all_tags(0, true);
}

// A bumpy grid of side x side vertices with random normals and tags drawn
// from a few values (so that tags repeat many times), plus some stray quads.
cMesh random_tagged_grid(std::mt19937& rng, uint32_t side)
{
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    std::uniform_int_distribution<int> tag(-4, 9);
    std::uniform_int_distribution<uint32_t> any(0, side * side - 1);
    cMesh m;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            cVec3 n{jitter(rng), jitter(rng), 1.0f};
            n.normalize();
            cMesh_vertex v = vertex_at({static_cast<float>(x) + jitter(rng), static_cast<float>(y) + jitter(rng),
                                        jitter(rng)},
                                       n);
            const int t = tag(rng);
            // Of the 14 possible draws, 6 to 9 and 0 itself give an untagged vertex, leaving nine
            // tag values, some of them negative. With side 16, 256 vertices share these few
            // values.
            v.tag = t > 5 ? 0 : t;
            v.link = 7;
            m.vertices.push_back(v);
        }
    for (uint32_t y = 0; y + 1 < side; ++y)
        for (uint32_t x = 0; x + 1 < side; ++x) {
            // Vertices are numbered row by row: with side 5, x = 1 and y = 2 give i = 11 and the
            // quad 11, 12, 17, 16. The loops stop one short so that i + side + 1 stays inside the
            // grid.
            const uint32_t i = y * side + x;
            m.quads.insert(m.quads.end(), {i, i + 1, i + side + 1, i + side});
        }
    for (int k = 0; k < 20; ++k) m.quads.insert(m.quads.end(), {any(rng), any(rng), any(rng), any(rng)});
    return m;
}

} // namespace

TEST(plane_cuts_bridge, the_tag_map_gives_the_faces_of_the_scan_in_the_same_order)
{
    std::mt19937 rng(4711);
    for (uint32_t side : {2u, 5u, 16u}) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(std::to_string(side) + " round " + std::to_string(round));
            cMesh mesh = random_tagged_grid(rng, side);
            cMesh reference = mesh;
            const size_t before = mesh.quads.size();
            EXPECT_TRUE(bridge_tagged_vertex_pairs(mesh));
            bridge_by_scanning(reference);
            EXPECT_TRUE(same_geometry(mesh, reference));
            if (side == 16) {
                // More than 40 new indices are more than 10 new quads, so equal results cannot
                // come from two forms that both added nothing.
                EXPECT_GT(mesh.quads.size(), before + 40);
            }
        }
    }
}

TEST(plane_cuts_bridge, two_tagged_rings_get_one_face_per_edge)
{
    // Two square rings, the second a copy of the first 1 higher, matching
    // tags; each ring is the border of a fan of faces around a centre.
    cMesh m;
    const cVec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int ring = 0; ring < 2; ++ring) {
        const uint32_t first = static_cast<uint32_t>(m.vertices.size());
        for (int k = 0; k < 4; ++k) {
            cVec3 out = corners[k] - cVec3{0.5f, 0.5f, 0};
            out.normalize();
            cMesh_vertex v = vertex_at(corners[k] + cVec3{0, 0, static_cast<float>(ring)}, out);
            // Corner k carries 100 + k in both rings. A ring takes 5 indices, four corners and a
            // centre, so corner k pairs with vertex k + 5.
            v.tag = 100 + k;
            m.vertices.push_back(v);
        }
        m.vertices.push_back(vertex_at({0.5f, 0.5f, static_cast<float>(ring) * 1.0f}, {0, 0, ring ? 1.0f : -1.0f}));
        const uint32_t c = first + 4;
        // A triangle stored as a quad whose last index repeats the first: the first ring gives 0,
        // 1, 4, 0 and so on. A corner is thus joined to the two corners beside it and to the
        // centre, which is given no tag and so gets no bridge.
        for (uint32_t k = 0; k < 4; ++k) m.quads.insert(m.quads.end(), {first + k, first + (k + 1) % 4, c, first + k});
    }
    const size_t faces = m.face_count();
    ASSERT_TRUE(bridge_tagged_vertex_pairs(m));
    // One face for each of the four ring edges, not two, although an edge is seen from both of its
    // ends.
    ASSERT_EQ(m.face_count(), faces + 4);
    for (size_t f = faces; f < m.face_count(); ++f) {
        const uint32_t* q = &m.quads[4 * f];
        int low = 0;
        // Indices below 5 belong to the lower ring, so a count of 2 means the face takes two
        // vertices from each ring.
        for (int k = 0; k < 4; ++k) low += q[k] < 5 ? 1 : 0;
        EXPECT_EQ(low, 2) << f;
    }
    for (const cMesh_vertex& v : m.vertices) EXPECT_EQ(v.tag | v.link, 0);
}

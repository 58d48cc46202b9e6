// The voxel mesher and the cell-volume surface built on it.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "foundation/services.h"
#include "mesh/cell_grid.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/vertex_lattice.h"
#include "mesh/voxel_grid.h"
#include "mesh/voxel_mesh.h"
#include "modifiers/cell_volume_mesh.h"
#include "support/mesh_checks.h"
#include "support/recorders.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

namespace {

struct cVoxel_at {
    int x, y, z;
};

// A grid of voxels of edge `cell` whose box starts at `origin`.
cVoxel_grid voxels(int nx, int ny, int nz, const std::vector<cVoxel_at>& filled, float cell = 1.0f,
                   const cVec3& origin = {0, 0, 0})
{
    cVoxel_grid g;
    g.cell_size = cell;
    g.half_cell = 0.5f * cell;
    g.box.min = origin;
    EXPECT_TRUE(g.resize(nx, ny, nz, true));
    for (const cVoxel_at& v : filled) g.set(v.x, v.y, v.z, 1);
    return g;
}

// Fills about `percent` per cent of the grid's voxels, from a small
// congruential sequence started at `state`: the same voxels with any
// standard library, whose random distributions may differ.
void fill_at_random(cVoxel_grid& g, unsigned state, unsigned percent)
{
    for (int x = 0; x < g.nx(); ++x)
        for (int y = 0; y < g.ny(); ++y)
            for (int z = 0; z < g.nz(); ++z) {
                state = state * 1103515245u + 12345u;
                g.set(x, y, z, (state >> 16) % 100 < percent ? 1 : 0);
            }
}

cVoxel_grid random_voxels(int n, unsigned seed, double density)
{
    cVoxel_grid g = voxels(n, n, n, {});
    std::mt19937 rng(seed);
    std::bernoulli_distribution set(density);
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            for (int z = 0; z < n; ++z) g.set(x, y, z, set(rng) ? 1 : 0);
    return g;
}

bool voxel_filled(const cVoxel_grid& g, const cVec3& p)
{
    const int x = static_cast<int>(std::floor((p.x - g.box.min.x) / g.cell_size));
    const int y = static_cast<int>(std::floor((p.y - g.box.min.y) / g.cell_size));
    const int z = static_cast<int>(std::floor((p.z - g.box.min.z) / g.cell_size));
    return g.in_range(x, y, z) && g.get(x, y, z);
}

// The right-hand normal of a face (unit, in double precision).
cVec3 face_normal(const cMesh& m, size_t f)
{
    const uint32_t* q = &m.quads[4 * f];
    const cVec3 a = m.vertices[q[0]].position, b = m.vertices[q[1]].position, c = m.vertices[q[2]].position;
    cVec3 n = vec3_cross(b - a, c - a);
    n.normalize();
    return n;
}

cVec3 face_centre(const cMesh& m, size_t f)
{
    const uint32_t* q = &m.quads[4 * f];
    cVec3 s{0, 0, 0};
    for (int k = 0; k < 4; ++k) s = s + m.vertices[q[k]].position;
    return s * 0.25f;
}

std::vector<std::string> texts(const cRecording_ui_services& ui)
{
    std::vector<std::string> out;
    for (const cRecorded_message& m : ui.messages()) out.push_back(m.text);
    return out;
}

// Gives the mesh's arrays room for `vertices` and `indices` elements and
// fills the room past their ends with stale bytes, as a reused block of the
// heap holds, so that an element the mesher leaves unwritten shows.
void fill_room_with_stale_bytes(cMesh& mesh, size_t vertices, size_t indices)
{
    const size_t vertex_count = mesh.vertices.size(), index_count = mesh.quads.size();
    cMesh_vertex stale;
    std::memset(&stale, 0xA5, sizeof stale);
    mesh.vertices.resize(std::max(vertices, vertex_count), stale);
    mesh.vertices.resize(vertex_count);
    mesh.quads.resize(std::max(indices, index_count), 0xA5A5A5A5u);
    mesh.quads.resize(index_count);
}

} // namespace

TEST(voxel_mesh, counts_of_vertices_and_quads_follow_the_face_rules)
{
    const struct {
        const char* what;
        int nx, ny, nz;
        std::vector<cVoxel_at> filled;
        size_t vertices, quads;
    } cases[] = {
        {"one voxel, 1 x 1 x 1 grid (border faces)", 1, 1, 1, {{0, 0, 0}}, 8, 6},
        {"two side by side (no face between)", 2, 1, 1, {{0, 0, 0}, {1, 0, 0}}, 12, 10},
        {"one voxel amid empty ones (neighbour faces)", 3, 3, 3, {{1, 1, 1}}, 8, 6},
        {"two touching along an edge share 2 corners", 2, 2, 1, {{0, 0, 0}, {1, 1, 0}}, 14, 12},
        {"two touching at a corner share 1 corner", 2, 2, 2, {{0, 0, 0}, {1, 1, 1}}, 15, 12},
        {"a full 2 x 3 x 4 block", 2, 3, 4, {}, 3 * 4 * 5 - 1 * 2 * 3, 2 * (2 * 3 + 3 * 4 + 2 * 4)},
        {"all empty", 3, 3, 3, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cVoxel_grid g = voxels(c.nx, c.ny, c.nz, c.filled);
        if (std::strstr(c.what, "full")) g.fill(1);
        cMesh mesh;
        voxel_grid_to_mesh(mesh, g, 1.0f, 0.0f);
        EXPECT_EQ(mesh.vertices.size(), c.vertices);
        EXPECT_EQ(mesh.face_count(), c.quads);
        EXPECT_EQ(mesh.vertices.capacity(), mesh.vertices.size());
        EXPECT_EQ(mesh.quads.capacity(), mesh.quads.size());
    }
}

TEST(voxel_mesh, a_zero_count_grid_leaves_the_mesh_alone)
{
    cVoxel_grid g;  // never built: counts 0
    cMesh mesh;
    mesh.vertices.resize(3);
    voxel_grid_to_mesh(mesh, g, 3.0f, 1.0f);
    EXPECT_EQ(mesh.vertices.size(), 3u);
    EXPECT_TRUE(mesh.quads.empty());
}

TEST(voxel_mesh, faces_point_out_of_the_filled_voxels_and_normals_outward)
{
    // A plus-shaped solid in a box moved off the origin, cells of 0.5.
    const cVec3 origin{2.0f, -1.0f, 0.5f};
    cVoxel_grid g = voxels(3, 3, 2, {{1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {1, 0, 0}, {1, 2, 0}, {1, 1, 1}}, 0.5f, origin);
    cMesh mesh;
    voxel_grid_to_mesh(mesh, g, 1.0f, 0.0f);
    ASSERT_GT(mesh.face_count(), 0u);
    const cEdge_manifold_report report = edge_manifold_report(mesh);
    EXPECT_TRUE(report.manifold()) << report.describe();
    EXPECT_NEAR(mesh_signed_volume(mesh), 6 * 0.125, 1e-5);
    for (size_t f = 0; f < mesh.face_count(); ++f) {
        const cVec3 n = face_normal(mesh, f), c = face_centre(mesh, f);
        EXPECT_TRUE(voxel_filled(g, c - n * 0.25f)) << f;
        EXPECT_FALSE(voxel_filled(g, c + n * 0.25f)) << f;
        for (int k = 0; k < 4; ++k) {
            const cMesh_vertex& v = mesh.vertices[mesh.quads[4 * f + static_cast<size_t>(k)]];
            EXPECT_GT(vec3_dot(v.normal, n), 0.0f) << f;  // no corner normal turns away from a face it closes
        }
    }
    for (const cMesh_vertex& v : mesh.vertices) {
        EXPECT_GE(v.position.x, origin.x);
        EXPECT_LE(v.position.x, origin.x + 1.5f);
        EXPECT_NEAR(v.normal.length(), 1.0f, 1e-5f);
    }
}

TEST(voxel_mesh, the_result_is_the_same_on_1_2_and_all_threads)
{
    cThread_count_guard guard;
    for (float smooth : {0.0f, 1.0f}) {
        SCOPED_TRACE(smooth);
        const cVoxel_grid g = random_voxels(20, 7u, 0.45);
        omp_set_num_threads(1);
        cMesh one;
        voxel_grid_to_mesh(one, g, 3.0f, smooth);
        ASSERT_GT(one.face_count(), 1000u);
        for (int threads : {2, std::max(4, guard.saved)}) {
            SCOPED_TRACE(threads);
            omp_set_num_threads(threads);
            cMesh many;
            voxel_grid_to_mesh(many, g, 3.0f, smooth);
            EXPECT_EQ(one.quads, many.quads);
            ASSERT_EQ(one.vertices.size(), many.vertices.size());
            if (smooth == 0.0f) {
                EXPECT_EQ(0, std::memcmp(one.vertices.data(), many.vertices.data(),
                                         one.vertices.size() * sizeof(cMesh_vertex)));
            }
        }
    }
}

// Solid runs along z are passed over eight voxels at a time away from the
// border; a box with ends inside such runs, a hole in it and a lone voxel
// on the last z layer must still give every face. Box 27 x 9 x 24 (the full
// y extent): 2 (27 * 9 + 9 * 24 + 24 * 27) = 2214 faces on 28 * 10 * 25 -
// 26 * 8 * 23 = 2216 corners; the hole and the lone voxel add 6 faces and 8
// corners each.
TEST(voxel_mesh, solid_runs_a_hole_and_a_voxel_on_the_last_layer_give_every_face_on_1_2_and_all_threads)
{
    cThread_count_guard guard;
    cVoxel_grid g = voxels(40, 9, 37, {});
    for (int x = 3; x < 30; ++x)
        for (int y = 0; y < 9; ++y)
            for (int z = 5; z < 29; ++z) g.set(x, y, z, 1);
    g.set(10, 4, 16, 0);
    g.set(35, 4, 36, 1);
    cMesh expected;
    {
        cVertex_lattice lattice;
        ASSERT_TRUE(lattice.init(40, 9, 37));
        ASSERT_TRUE(mesh_voxel_boundary(expected, g, lattice));
        finish_volume_mesh(expected, g, 0.0f, 0.0f);
    }
    EXPECT_EQ(expected.face_count(), 2226u);
    EXPECT_EQ(expected.vertices.size(), 2232u);
    for (int threads : {1, 2, std::max(4, guard.saved)}) {
        SCOPED_TRACE(threads);
        omp_set_num_threads(threads);
        cMesh mesh;
        voxel_grid_to_mesh(mesh, g, 0.0f, 0.0f);
        ASSERT_EQ(mesh.face_count(), 2226u);
        ASSERT_EQ(mesh.vertices.size(), 2232u);
        EXPECT_EQ(mesh.quads, expected.quads);
        EXPECT_EQ(0, std::memcmp(mesh.vertices.data(), expected.vertices.data(),
                                 mesh.vertices.size() * sizeof(cMesh_vertex)));
        // Every face separates a filled voxel from an empty one (or the border).
        for (size_t f = 0; f < mesh.face_count(); ++f) {
            const cVec3 n = face_normal(mesh, f), c = face_centre(mesh, f);
            ASSERT_TRUE(voxel_filled(g, c - n * 0.25f)) << f;
            ASSERT_FALSE(voxel_filled(g, c + n * 0.25f)) << f;
        }
    }
}

// The whole mesher numbers the corners without a lattice and, into an empty
// mesh, makes the moved vertices with their normals and the reversed faces
// itself; the faces added one by one through a fresh lattice, then the
// finish, are the definition it must match, byte for byte, at 1, 2 and all
// threads: into an empty mesh and after a mesh already holding a face, for
// cells of 1, 0.3 and 1/256 at and off the origin, blocky and relaxed, and
// with the corners so far from the origin that neighbouring ones round to
// the same float (faces without a normal). The grid is not a cube, so a
// mix-up of the axes shows. The mesher writes into the arrays' reserved
// room, which here holds stale bytes first.
TEST(voxel_mesh, the_mesh_is_the_lattice_build_and_the_finish_byte_for_byte_on_1_2_and_all_threads)
{
    cThread_count_guard guard;
    cMesh one_face;
    one_face.vertices.push_back(vertex_at({7, 7, 7}));
    one_face.vertices.push_back(vertex_at({8, 7, 7}));
    one_face.vertices.push_back(vertex_at({8, 8, 7}));
    one_face.quads = {0, 1, 2, 2};
    const struct {
        const char* what;
        float cell;
        cVec3 origin;
        bool after_a_face;
        float smooth;
    } cases[] = {
        {"cells of 1 at the origin", 1.0f, {0, 0, 0}, false, 0.0f},
        {"cells of 1 after a face", 1.0f, {0, 0, 0}, true, 0.0f},
        {"cells of 0.3 off the origin", 0.3f, {2.5f, -1.25f, 100.0f}, false, 0.0f},
        {"cells of 1/256 off the origin, -0 on x", 1.0f / 256.0f, {-0.0f, 0.75f, -3.0f}, false, 0.0f},
        {"cells of 0.3 off the origin, relaxed", 0.3f, {2.5f, -1.25f, 100.0f}, false, 1.0f},
        {"cells of 0.3 after a face, relaxed", 0.3f, {2.5f, -1.25f, 100.0f}, true, 1.0f},
        {"corners rounding together far out", 1.0f, {1.0e9f, 0, 0}, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cVoxel_grid g = voxels(23, 17, 11, {}, c.cell, c.origin);
        fill_at_random(g, 99u, 40);
        const cMesh start = c.after_a_face ? one_face : cMesh();
        cMesh expected = start;
        {
            cVertex_lattice lattice;
            ASSERT_TRUE(lattice.init(23, 17, 11));
            ASSERT_TRUE(mesh_voxel_boundary(expected, g, lattice));
            finish_volume_mesh(expected, g, 3.0f, c.smooth);
        }
        ASSERT_GT(expected.face_count(), 2000u);
        for (int threads : {1, 2, std::max(4, guard.saved)}) {
            SCOPED_TRACE(threads);
            omp_set_num_threads(threads);
            cMesh mesh = start;
            fill_room_with_stale_bytes(mesh, expected.vertices.size(), expected.quads.size());
            voxel_grid_to_mesh(mesh, g, 3.0f, c.smooth);
            EXPECT_EQ(mesh.quads, expected.quads);
            ASSERT_EQ(mesh.vertices.size(), expected.vertices.size());
            EXPECT_EQ(0, std::memcmp(mesh.vertices.data(), expected.vertices.data(),
                                     mesh.vertices.size() * sizeof(cMesh_vertex)));
        }
    }
}

// A thread walks two slabs' faces per slab, and its corner stamps (one byte
// a walk) start again after 255 walks. Two grids longer than that, on 1, 2
// and all threads, must still be the lattice build and the finish: a random
// one, and a 200 x 3 x 3 one with voxel (0, 1, 1) and the slab x = 127
// filled. On one thread the restart falls on slab 128, whose walk then meets
// the inner corners of plane 128 (which slab 127, filled around them, does
// not use) under the stamp its second walk left there at slab 0.
TEST(voxel_mesh, grids_longer_than_the_stamps_of_a_walk_are_the_lattice_build_and_the_finish)
{
    cThread_count_guard guard;
    cVoxel_grid random = voxels(300, 4, 5, {}, 0.5f, {1, 2, 3});
    fill_at_random(random, 7u, 50);
    cVoxel_grid sparse = voxels(200, 3, 3, {{0, 1, 1}});
    for (int y = 0; y < 3; ++y)
        for (int z = 0; z < 3; ++z) sparse.set(127, y, z, 1);
    for (const cVoxel_grid* g : {static_cast<const cVoxel_grid*>(&random), static_cast<const cVoxel_grid*>(&sparse)}) {
        cMesh expected;
        {
            cVertex_lattice lattice;
            ASSERT_TRUE(lattice.init(g->nx(), g->ny(), g->nz()));
            ASSERT_TRUE(mesh_voxel_boundary(expected, *g, lattice));
            finish_volume_mesh(expected, *g, 0.0f, 0.0f);
        }
        ASSERT_GE(expected.face_count(), 12u);
        for (int threads : {1, 2, std::max(4, guard.saved)}) {
            SCOPED_TRACE(threads);
            omp_set_num_threads(threads);
            cMesh mesh;
            voxel_grid_to_mesh(mesh, *g, 0.0f, 0.0f);
            EXPECT_EQ(mesh.quads, expected.quads);
            ASSERT_EQ(mesh.vertices.size(), expected.vertices.size());
            EXPECT_EQ(0, std::memcmp(mesh.vertices.data(), expected.vertices.data(),
                                     mesh.vertices.size() * sizeof(cMesh_vertex)));
        }
    }
}

// The normal of a corner is the sum of its faces' unit normals scaled to
// length -1: a lone voxel's corner gets -(1, 1, 1) / sqrt 3 per sign, the
// corner of two voxels touching along an edge sums (0, 0, 2) (x and y
// cancel) and comes out (-0, -0, -1) away from them, and the corner two
// voxels share at a point sums to zero and keeps the zero sum.
TEST(voxel_mesh, corner_normals_are_the_scaled_sums_of_their_faces)
{
    auto normal_at = [](const cMesh& mesh, const cVec3& p) {
        for (const cMesh_vertex& v : mesh.vertices)
            if (v.position.x == p.x && v.position.y == p.y && v.position.z == p.z) return v.normal;
        ADD_FAILURE() << "no vertex at " << p.x << " " << p.y << " " << p.z;
        return cVec3{9, 9, 9};
    };
    auto expect_bits = [](float got, float want) {
        EXPECT_EQ(got, want);
        EXPECT_EQ(std::signbit(got), std::signbit(want));
    };
    {
        cMesh mesh;
        voxel_grid_to_mesh(mesh, voxels(1, 1, 1, {{0, 0, 0}}, 0.5f, {1, 2, 3}), 0.0f, 0.0f);
        ASSERT_EQ(mesh.vertices.size(), 8u);
        const cVec3 low = normal_at(mesh, {1.0f, 2.0f, 3.0f}), high = normal_at(mesh, {1.5f, 2.5f, 3.5f});
        for (float n : {low.x, low.y, low.z}) expect_bits(n, -0.57735026f);
        for (float n : {high.x, high.y, high.z}) expect_bits(n, 0.57735026f);
    }
    {
        cMesh mesh;
        voxel_grid_to_mesh(mesh, voxels(2, 2, 1, {{0, 0, 0}, {1, 1, 0}}), 0.0f, 0.0f);
        ASSERT_EQ(mesh.vertices.size(), 14u);
        const cVec3 n = normal_at(mesh, {1, 1, 0});
        expect_bits(n.x, -0.0f);
        expect_bits(n.y, -0.0f);
        expect_bits(n.z, -1.0f);
    }
    {
        cMesh mesh;
        voxel_grid_to_mesh(mesh, voxels(2, 2, 2, {{0, 0, 0}, {1, 1, 1}}), 0.0f, 0.0f);
        ASSERT_EQ(mesh.vertices.size(), 15u);
        const cVec3 n = normal_at(mesh, {1, 1, 1});
        expect_bits(n.x, 0.0f);
        expect_bits(n.y, 0.0f);
        expect_bits(n.z, 0.0f);
    }
}

TEST(voxel_mesh, smooth_at_or_below_zero_keeps_the_blocky_surface_and_never_makes_nan)
{
    const cVoxel_grid g = voxels(3, 3, 3, {{1, 1, 1}, {1, 1, 2}, {0, 1, 1}});
    cMesh blocky;
    voxel_grid_to_mesh(blocky, g, 0.0f, 0.0f);
    const struct {
        float relax_iterations, smooth;
        bool moved;
    } cases[] = {
        {5.0f, 0.0f, false},
        {3.0f, -1.0f, false},
        {3.0f, std::numeric_limits<float>::quiet_NaN(), false},
        {-2.0f, 1.0f, true},  // deflated, no relax
        {3.0f, 1.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.relax_iterations << " " << c.smooth);
        cMesh mesh;
        voxel_grid_to_mesh(mesh, g, c.relax_iterations, c.smooth);
        ASSERT_EQ(mesh.vertices.size(), blocky.vertices.size());
        EXPECT_EQ(mesh.quads, blocky.quads);
        bool same = true;
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            const cVec3 p = mesh.vertices[i].position;
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
            same = same && p.x == blocky.vertices[i].position.x && p.y == blocky.vertices[i].position.y &&
                   p.z == blocky.vertices[i].position.z;
        }
        EXPECT_EQ(!same, c.moved);
    }
}

TEST(voxel_mesh, deflation_without_relax_moves_each_corner_inward_by_half_a_cell)
{
    // Strength 0.25: every vertex moves along its normal by -0.5 * sqrt(0.25) = -0.25.
    const cVoxel_grid g = voxels(1, 1, 1, {{0, 0, 0}}, 1.0f);
    cMesh mesh;
    voxel_grid_to_mesh(mesh, g, 0.0f, 0.25f);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    // Along the corner normal (1, 1, 1) / sqrt 3: 0.25 / sqrt 3 = 0.1443376 per axis.
    for (const cMesh_vertex& v : mesh.vertices) {
        EXPECT_NEAR(std::fabs(v.position.x - 0.5f), 0.3556624f, 1e-5f);
        EXPECT_NEAR(std::fabs(v.position.z - 0.5f), 0.3556624f, 1e-5f);
    }
}

TEST(voxel_mesh, a_budget_failure_posts_one_message_and_leaves_the_mesh_as_passed)
{
    cRecording_ui_services ui;
    const cVoxel_grid g = voxels(6, 6, 6, {});
    cVoxel_grid full = g;
    full.fill(1);
    cMesh mesh;
    for (int i = 0; i < 4; ++i) {
        cMesh_vertex v;
        v.init_pos({static_cast<float>(i), 1.0f, 2.0f});
        mesh.vertices.push_back(v);
    }
    mesh.quads = {0, 1, 2, 3};
    const std::vector<cMesh_vertex> vertices_before = mesh.vertices;
    const std::vector<uint32_t> quads_before = mesh.quads;
    // The lattice (7^3 corners of 4 bytes) fits; 150 vertices of 44 bytes do not.
    {
        cBudget_guard budget(2000);
        voxel_grid_to_mesh(mesh, full, 1.0f, 1.0f);
    }
    ASSERT_EQ(texts(ui), std::vector<std::string>{k_message_merge_memory});
    EXPECT_EQ(ui.messages()[0].type, k_message_error);
    ASSERT_EQ(mesh.vertices.size(), vertices_before.size());
    EXPECT_EQ(0, std::memcmp(mesh.vertices.data(), vertices_before.data(), sizeof(cMesh_vertex) * 4));
    EXPECT_EQ(mesh.quads, quads_before);
}

TEST(voxel_mesh, the_boundary_stage_appends_to_the_mesh_and_shares_the_lattice)
{
    // Faces built by hand with the lattice reuse their corners.
    const cVoxel_grid g = voxels(2, 1, 1, {{0, 0, 0}});
    cVertex_lattice lattice;
    ASSERT_TRUE(lattice.init(2, 1, 1));
    cMesh mesh;
    ASSERT_TRUE(lattice.add_cell_face(1, 0, 0, mesh, 7, 1, 1, 1, nullptr));  // x = 2 plane of cell 1
    ASSERT_TRUE(mesh_voxel_boundary(mesh, g, lattice));
    EXPECT_EQ(mesh.vertices.size(), 4u + 8u);
    EXPECT_EQ(mesh.face_count(), 1u + 6u);
    cVertex_lattice wrong;
    ASSERT_TRUE(wrong.init(1, 1, 1));
    EXPECT_FALSE(mesh_voxel_boundary(mesh, g, wrong));
    EXPECT_EQ(mesh.face_count(), 7u);
}

// ---- cell volume ------------------------------------------------------------------

TEST(cell_volume_mesh, one_surface_cell_gives_a_closed_cube_at_the_grid_box)
{
    cCell_grid grid;
    grid.cell_size = 0.5f;
    grid.half_cell = 0.25f;
    grid.box.min = {1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(grid.resize(3, 3, 3, true));
    const cVec3 c = grid.cell_centre(1, 0, 2);
    const cVec3 d{0.01f, 0.0f, 0.0f}, e{0.0f, 0.01f, 0.0f};
    grid.rasterise_triangle(c, c + d, c + e, 1, 2, 3, false, false);
    for (size_t i = 0; i < grid.cell_count(); ++i)
        ASSERT_EQ(grid.state(i), i == grid.cell_of(1, 0, 2) ? k_cell_surface : k_cell_empty) << i;
    cMesh mesh;
    cell_grid_to_mesh(mesh, grid, 5.0f, 0.0f);  // strength 0: no deflation, no relax
    ASSERT_EQ(mesh.vertices.size(), 8u);
    ASSERT_EQ(mesh.face_count(), 6u);
    EXPECT_TRUE(edge_manifold_report(mesh).manifold());
    EXPECT_NEAR(mesh_signed_volume(mesh), 0.125, 1e-6);
    for (const cMesh_vertex& v : mesh.vertices) {
        EXPECT_TRUE(v.position.x == 1.5f || v.position.x == 2.0f) << v.position.x;
        EXPECT_TRUE(v.position.y == 2.0f || v.position.y == 2.5f) << v.position.y;
        EXPECT_TRUE(v.position.z == 4.0f || v.position.z == 4.5f) << v.position.z;
    }
}

TEST(cell_volume_mesh, marked_cells_count_and_a_zero_count_grid_leaves_the_output)
{
    cCell_grid grid;
    grid.cell_size = 1.0f;
    grid.half_cell = 0.5f;
    ASSERT_TRUE(grid.resize(2, 1, 1, true));
    grid.mark_cell(grid.cell_of(0, 0, 0));
    grid.mark_cell(grid.cell_of(1, 0, 0));
    cMesh mesh;
    cell_grid_to_mesh(mesh, grid, 0.0f, 0.0f);
    EXPECT_EQ(mesh.vertices.size(), 12u);
    EXPECT_EQ(mesh.face_count(), 10u);

    cCell_grid empty;
    cMesh untouched;
    untouched.vertices.resize(2);
    cell_grid_to_mesh(untouched, empty, 1.0f, 1.0f);
    EXPECT_EQ(untouched.vertices.size(), 2u);
}

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <random>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/vertex_grid.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

namespace {

cMesh_vertex vertex_at(float x, float y, float z)
{
    cMesh_vertex v;
    v.init_pos({x, y, z});
    return v;
}

// A grid of n^3 cells of edge `cell` from `origin`.
cVertex_grid cube_grid(int n, float cell, const cVec3& origin = {0, 0, 0})
{
    cVertex_grid g;
    g.cell_size = cell;
    g.half_cell = cell / 2;
    g.box.min = origin;
    EXPECT_TRUE(g.resize(n, n, n, true));
    return g;
}

std::vector<uint32_t> sorted(std::vector<uint32_t> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<uint32_t> as_vector(std::span<const uint32_t> s) { return {s.begin(), s.end()}; }

// The links as the plain serial loop makes them: quads in order, for each
// corner k the four corners appended to list(corner k) unless present.
std::vector<std::vector<uint32_t>> serial_links(const cMesh& mesh)
{
    std::vector<std::vector<uint32_t>> lists(mesh.vertices.size());
    for (size_t f = 0; f < mesh.face_count(); ++f) {
        const uint32_t* q = &mesh.quads[f * 4];
        bool valid = true;
        for (int k = 0; k < 4; ++k) valid = valid && q[k] < mesh.vertices.size();
        if (!valid) continue;
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < 4; ++c) {
                std::vector<uint32_t>& l = lists[q[k]];
                if (std::find(l.rbegin(), l.rend(), q[c]) == l.rend()) l.push_back(q[c]);
            }
    }
    return lists;
}

std::vector<std::vector<uint32_t>> links_of(const cMesh& mesh)
{
    cVertex_ref_lists lists;
    EXPECT_TRUE(build_vertex_links(lists, mesh));
    std::vector<std::vector<uint32_t>> out;
    for (size_t v = 0; v < lists.size(); ++v) out.push_back(as_vector(lists[v]));
    return out;
}

} // namespace

// ---- grid -------------------------------------------------------------------

TEST(vertex_grid, resize_keeps_buckets_and_sets_the_box)
{
    cVertex_grid g = cube_grid(3, 0.5f, {1, 2, 3});
    EXPECT_EQ(g.box.max.x, 2.5f);
    EXPECT_EQ(g.box.max.y, 3.5f);
    EXPECT_EQ(g.box.max.z, 4.5f);
    g.add(7, 1, 2, 0);
    g.add(8, 2, 2, 2);
    ASSERT_TRUE(g.resize(2, 4, 3, false));
    EXPECT_EQ(g.cell_count(), 24u);
    EXPECT_EQ(g.bucket(1, 2, 0), std::vector<uint32_t>{7});  // kept
    EXPECT_EQ(g.box.max.x, 2.5f);                              // without set_box the box stays
    g.add(9, 5, 0, 0);                                          // out of range: ignored
    size_t total = 0;
    for (int x = 0; x < g.nx; ++x)
        for (int y = 0; y < g.ny; ++y)
            for (int z = 0; z < g.nz; ++z) total += g.bucket(x, y, z).size();
    EXPECT_EQ(total, 1u);  // 8 was in a cut slice
}

TEST(vertex_grid, a_resize_beyond_the_budget_changes_nothing)
{
    cVertex_grid g = cube_grid(2, 1.0f);
    g.add(3, 1, 1, 1);
    cVertex_grid empty;
    {
        cBudget_guard budget(1000);
        EXPECT_FALSE(g.resize(100, 100, 100, true));
        EXPECT_EQ(g.nx, 2);
        EXPECT_EQ(g.box.max.x, 2.0f);
        EXPECT_EQ(g.bucket(1, 1, 1), std::vector<uint32_t>{3});
        EXPECT_FALSE(empty.resize(100, 100, 100, false));
        EXPECT_EQ(empty.nx + empty.ny + empty.nz, 0);
    }
    // Counts whose product overflows 64 bits are refused, not wrapped.
    EXPECT_FALSE(empty.resize(2000000000, 2000000000, 2000000000, false));
    EXPECT_EQ(empty.cell_count(), 0u);
}

TEST(vertex_grid, fill_puts_vertices_in_index_order_into_their_clamped_cells)
{
    cMesh m;
    m.vertices = {vertex_at(0.5f, 0.5f, 0.5f), vertex_at(3.9f, 0.1f, 2.0f), vertex_at(-5, 9, 1.5f),
                  vertex_at(0.1f, 0.9f, 0.0f), vertex_at(4.0f, 0.0f, 2.5f)};
    cVertex_grid g = cube_grid(4, 1.0f);
    g.add(99, 0, 0, 0);  // what a bucket holds before stays in front
    g.fill_from_mesh(m);
    EXPECT_EQ(g.bucket(0, 0, 0), (std::vector<uint32_t>{99, 0, 3}));
    EXPECT_EQ(g.bucket(3, 0, 2), (std::vector<uint32_t>{1, 4}));  // x = 4.0 is the border: last cell
    EXPECT_EQ(g.bucket(0, 3, 1), std::vector<uint32_t>{2});        // outside: nearest border cell
    EXPECT_EQ(g.bucket(1, 1, 1).capacity(), 0u);                   // empty buckets hold no storage
}

TEST(vertex_grid, query_scans_the_cube_of_trunc_r_over_cell_plus_one_cells)
{
    // Every vertex sits on the query point but is filed in a chosen bucket,
    // so the result shows which buckets were scanned.
    cMesh m;
    const cVec3 p{4.5f, 4.5f, 4.5f};  // cell (4, 4, 4)
    for (int i = 0; i < 4; ++i) m.vertices.push_back(vertex_at(p.x, p.y, p.z));
    cVertex_grid g = cube_grid(10, 1.0f);
    g.add(0, 5, 3, 5);  // one cell away on every axis
    g.add(1, 6, 4, 4);  // two cells away
    g.add(2, 4, 4, 7);  // three cells away
    g.add(3, 4, 4, 4);
    struct {
        float radius;
        std::vector<uint32_t> found;
    } table[] = {
        {0.0f, {0, 3}},    // d = 1 even for radius 0: 3 x 3 x 3 cells
        {0.5f, {0, 3}},    // below a cell: still d = 1
        {0.99f, {0, 3}},
        {1.0f, {0, 1, 3}},  // d = 2
        {1.5f, {0, 1, 3}},
        {2.0f, {0, 1, 2, 3}},  // d = 3
    };
    for (const auto& row : table) EXPECT_EQ(sorted(g.query_radius(m, p, row.radius)), row.found) << row.radius;
    EXPECT_EQ(g.buckets_in_cube(4, 4, 4, 1).size(), 27u);
    EXPECT_EQ(g.buckets_in_cube(0, 0, 0, 1).size(), 8u);  // cut to the grid at the corner
    EXPECT_EQ(g.buckets_in_cube(9, 0, 5, 2).size(), 3u * 3u * 5u);
    EXPECT_TRUE(g.buckets_in_cube(4, 4, 4, -1).empty());
    // Order: x outer, then y, then z.
    std::vector<const cVertex_grid::cBucket*> cube = g.buckets_in_cube(4, 4, 4, 1);
    EXPECT_EQ(cube[0], &g.bucket(3, 3, 3));
    EXPECT_EQ(cube[1], &g.bucket(3, 3, 4));
    EXPECT_EQ(cube[3], &g.bucket(3, 4, 3));
    EXPECT_EQ(cube[9], &g.bucket(4, 3, 3));
}

TEST(vertex_grid, query_includes_the_boundary_and_clamps_outside_points)
{
    cMesh m;
    m.vertices = {vertex_at(0.5f, 0.5f, 1.0f), vertex_at(0.5f, 0.5f, 1.0001f), vertex_at(0.25f, 0.5f, 0.5f)};
    cVertex_grid g = cube_grid(4, 1.0f);
    g.fill_from_mesh(m);
    EXPECT_EQ(sorted(g.query_radius(m, {0.5f, 0.5f, 0.5f}, 0.5f)), (std::vector<uint32_t>{0, 2}));
    // From outside the box: the border cell's cube, the true distance.
    EXPECT_EQ(g.query_radius(m, {-0.25f, 0.5f, 0.5f}, 0.5f), std::vector<uint32_t>{2});
    EXPECT_TRUE(g.query_radius(m, {-3.0f, 0.5f, 0.5f}, 0.5f).empty());
    EXPECT_TRUE(g.query_radius(m, {0.5f, 0.5f, 0.5f}, std::nanf("")).empty());
}

TEST(vertex_grid, query_equals_brute_force_on_random_points)
{
    std::mt19937 rng(17);
    // Coordinates on a quarter lattice and radii in quarters, so that many
    // vertices lie exactly on the query sphere.
    std::uniform_int_distribution<int> lattice(-4, 28);
    cMesh m;
    for (int i = 0; i < 3000; ++i)
        m.vertices.push_back(vertex_at(lattice(rng) * 0.25f, lattice(rng) * 0.25f, lattice(rng) * 0.25f));
    cVertex_grid g = cube_grid(6, 1.0f, {-1.0f, -1.0f, -1.0f});
    g.fill_from_mesh(m);
    std::uniform_int_distribution<int> quarters(0, 12);
    std::uniform_int_distribution<int> query_lattice(-12, 36);
    std::vector<uint32_t> reused;
    for (int q = 0; q < 300; ++q) {
        const cVec3 p{query_lattice(rng) * 0.25f, query_lattice(rng) * 0.25f, query_lattice(rng) * 0.25f};
        const float r = quarters(rng) * 0.25f;
        std::vector<uint32_t> brute;
        for (uint32_t i = 0; i < m.vertices.size(); ++i)
            if (r * r >= vec3_distance_sq(p, m.vertices[i].position)) brute.push_back(i);
        ASSERT_EQ(sorted(g.query_radius(m, p, r)), brute) << p.x << " " << p.y << " " << p.z << " r " << r;
        g.query_radius(m, p, r, reused);
        ASSERT_EQ(sorted(reused), brute);
    }
}

TEST(vertex_grid, cell_colours_code_the_cell_position)
{
    cMesh m;
    m.vertices = {vertex_at(1.5f, 2.5f, 3.5f), vertex_at(0.5f, 0.5f, 0.5f)};
    cVertex_grid g;
    g.cell_size = 1.0f;
    ASSERT_TRUE(g.resize(2, 3, 4, true));
    g.fill_from_mesh(m);
    m.vbo_current = 1;
    g.paint_cell_colours(m);
    EXPECT_EQ(m.vertices[0].colour, (cColor_rgba{127, 170, 191, 255}));
    EXPECT_EQ(m.vertices[1].colour, (cColor_rgba{0, 0, 0, 255}));
    EXPECT_EQ(m.vbo_current, 0);
}

// ---- links ------------------------------------------------------------------

TEST(vertex_links, quad_mates_once_each_in_first_seen_order)
{
    // a b c d e f g = 0 .. 6
    cMesh m;
    for (int i = 0; i < 8; ++i) m.vertices.push_back(vertex_at(static_cast<float>(i), 0, 0));
    m.quads = {0, 1, 2, 3,   // (a, b, c, d)
               1, 0, 4, 5,   // (b, a, e, f), sharing the edge a-b
               6, 2, 3, 6,   // a triangle (g, c, d, g)
               0, 9, 1, 2};  // a corner outside the vertex array: contributes nothing
    const std::vector<std::vector<uint32_t>> expected = {
        {0, 1, 2, 3, 4, 5},  // a: six links
        {0, 1, 2, 3, 4, 5},  // b: six links
        {0, 1, 2, 3, 6},
        {0, 1, 2, 3, 6},
        {1, 0, 4, 5},        // e first met in quad 1, corners in order
        {1, 0, 4, 5},
        {6, 2, 3},           // a triangle adds three
        {},                  // in no quad
    };
    EXPECT_EQ(links_of(m), expected);
}

TEST(vertex_links, a_mesh_without_quads_gives_empty_lists)
{
    cMesh m;
    for (int i = 0; i < 5; ++i) m.vertices.push_back(vertex_at(static_cast<float>(i), 0, 0));
    cVertex_ref_lists lists;
    ASSERT_TRUE(build_vertex_links(lists, m));
    ASSERT_EQ(lists.size(), 5u);
    for (size_t v = 0; v < 5; ++v) EXPECT_TRUE(lists[v].empty());
    EXPECT_EQ(lists.entry_count(), 0u);
}

TEST(vertex_links, order_is_the_serial_first_seen_order_at_any_thread_count)
{
    // A grid of quads in shuffled face order, plus fans around two hub
    // vertices (long lists), triangles and repeated faces.
    std::mt19937 rng(5);
    cMesh m;
    const int side = 40;
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) m.vertices.push_back(vertex_at(static_cast<float>(x), static_cast<float>(y), 0));
    std::vector<std::array<uint32_t, 4>> faces;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const uint32_t a = static_cast<uint32_t>(y * (side + 1) + x);
            faces.push_back({a, a + 1, a + side + 2, a + side + 1});
        }
    std::uniform_int_distribution<uint32_t> any(0, static_cast<uint32_t>(m.vertices.size() - 1));
    for (int i = 0; i < 200; ++i) faces.push_back({7, any(rng), any(rng), 7});    // hub triangles
    for (int i = 0; i < 100; ++i) faces.push_back({any(rng), 900, any(rng), any(rng)});  // second hub
    for (int i = 0; i < 50; ++i) faces.push_back(faces[any(rng) % faces.size()]);
    std::shuffle(faces.begin(), faces.end(), rng);
    for (const auto& f : faces) m.quads.insert(m.quads.end(), f.begin(), f.end());
    ASSERT_GT(m.face_count(), k_parallel_faces);
    ASSERT_GT(m.vertex_count(), k_parallel_vertices);

    const std::vector<std::vector<uint32_t>> expected = serial_links(m);
    ASSERT_GT(expected[7].size(), 100u);
    cThread_count_guard guard;
    for (int threads : {1, omp_get_num_procs(), 7}) {
        omp_set_num_threads(threads);
        EXPECT_EQ(links_of(m), expected) << threads << " threads";
    }
}

TEST(vertex_links, out_of_memory_clears_the_lists)
{
    cMesh m;
    for (int i = 0; i < 4; ++i) m.vertices.push_back(vertex_at(static_cast<float>(i), 0, 0));
    m.quads = {0, 1, 2, 3};
    cVertex_ref_lists lists;
    {
        cBudget_guard budget(16);
        EXPECT_FALSE(build_vertex_links(lists, m));
    }
    EXPECT_EQ(lists.size(), 0u);
}

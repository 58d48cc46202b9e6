/*
 * Checks the bounding box of a mesh: vertices open the box, path points can only widen it
 * afterwards, and a mesh without vertices keeps the zero box. The vertex scan may be split into
 * chunks, so the chunk count rule is tested on its own and the chunked result is compared with the
 * serial one. The parallel tests set the shared worker count first, because bounds reads it from
 * the application state.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "foundation/app_state_base.h"
#include "mesh/mesh.h"

namespace {

cMesh mesh_of(const std::vector<cVec3>& positions)
{
    cMesh m;
    for (const cVec3& p : positions) {
        cMesh_vertex v;
        v.init_pos(p);
        m.add_vertex(v);
    }
    return m;
}

// Sets the worker count for one test and restores it afterwards.
class bounds_worker_count : public ::testing::Test {
protected:
    void SetUp() override { saved_ = app_state_base().worker_count; }
    // The framework also runs TearDown after a failed ASSERT, so a changed count never leaks into
    // the next test.
    void TearDown() override { app_state_base().worker_count = saved_; }
    int32_t saved_ = 1;
};

void expect_box(const cBox_bounds& box, const cVec3& lo, const cVec3& hi)
{
    // Compared without tolerance: the corners are input coordinates picked by minimum and maximum,
    // not computed values.
    EXPECT_EQ(box.min, lo);
    EXPECT_EQ(box.max, hi);
}

} // namespace

TEST(mesh_bounds, a_mesh_without_vertices_has_the_zero_box_even_with_paths)
{
    cMesh m;
    expect_box(m.bounds(true), {0, 0, 0}, {0, 0, 0});
    cPath p;
    p.append_position({5, 6, 7});
    p.append_position({8, 9, 10});
    m.paths.paths.push_back(p);
    expect_box(m.bounds(true), {0, 0, 0}, {0, 0, 0});
    expect_box(m.bounds(false), {0, 0, 0}, {0, 0, 0});
}

TEST(mesh_bounds, vertices_and_then_path_points_extend_the_box)
{
    cMesh m = mesh_of({{1, 2, 3}});
    expect_box(m.bounds(false), {1, 2, 3}, {1, 2, 3});
    m.add_vertex(m.vertices[0]);
    // The vertex moves after bounds has already been called, so a box remembered from the first
    // call would fail here.
    m.vertices[1].position = {-1, 4, 3};
    expect_box(m.bounds(false), {-1, 2, 3}, {1, 4, 3});
    cPath p;
    p.append_position({0, 0, 9});
    p.append_position({0, 3, -5});
    m.paths.paths.push_back(p);
    cPath q;
    q.append_position({7, 3, 3});
    m.paths.paths.push_back(q);
    expect_box(m.bounds(false), {-1, 0, -5}, {7, 4, 9});
}

TEST(mesh_bounds, chunk_count_needs_512_vertices_and_4_per_worker)
{
    struct cRow {
        size_t vertices;
        int workers;
        bool parallel;
        int chunks;
    };
    // Both limits are inclusive: 512 workers need 4 x 512 = 2048 vertices, and 2047 fall back to
    // one chunk.
    const cRow rows[] = {
        {600, 8, true, 8},      // chunks of 75
        {600, 200, true, 1},    // 600 < 4 x 200: serial
        {600, 8, false, 1},     // parallel work not allowed
        {511, 2, true, 1},      {512, 2, true, 2},      {600, 1, true, 1},
        {2048, 512, true, 512}, {2047, 512, true, 1},   {600, 0, true, 1},
        {100000, 4096, true, 4096},
    };
    for (const cRow& r : rows)
        EXPECT_EQ(mesh_bounds_chunk_count(r.vertices, r.workers, r.parallel), r.chunks)
            << r.vertices << " " << r.workers << " " << r.parallel;
}

TEST_F(bounds_worker_count, every_chunk_reaches_its_end_and_the_last_runs_to_the_last_vertex)
{
    // 603 vertices in 8 chunks of 75, the last of 78: each chunk's first and
    // last vertex in turn holds the extreme.
    app_state_base().worker_count = 8;
    ASSERT_EQ(mesh_bounds_chunk_count(603, 8, true), 8);
    const size_t probes[] = {0, 74, 75, 149, 150, 524, 525, 599, 600, 602};
    for (size_t probe : probes) {
        cMesh m = mesh_of(std::vector<cVec3>(603, cVec3{0, 0, 0}));
        // Had a chunk missed this vertex, the box would stay all zero.
        m.vertices[probe].position = {1, -2, 3};
        expect_box(m.bounds(true), {0, -2, 0}, {1, 0, 3});
    }
}

TEST_F(bounds_worker_count, parallel_and_serial_bounds_agree)
{
    std::mt19937 rng(7u);
    std::uniform_real_distribution<float> coord(-1000.0f, 1000.0f);
    for (int32_t w : {2, 8, 16}) {
        app_state_base().worker_count = w;
        // Every size reaches 512 and exceeds 4 x 16 = 64, so bounds(true) is split for each worker
        // count.
        for (size_t n : {size_t{512}, size_t{4000}, size_t{100001}}) {
            std::vector<cVec3> positions(n);
            for (cVec3& p : positions) p = {coord(rng), coord(rng), coord(rng)};
            cMesh m = mesh_of(positions);
            cPath path;
            // Lies beyond the vertex range of 1000, so max.z shows whether the path was added
            // after the chunks were merged.
            path.append_position({0, 0, 5000});
            m.paths.paths.push_back(path);
            const cBox_bounds parallel = m.bounds(true), serial = m.bounds(false);
            EXPECT_EQ(parallel.min, serial.min) << w << " " << n;
            EXPECT_EQ(parallel.max, serial.max) << w << " " << n;
            EXPECT_EQ(parallel.max.z, 5000.0f);
        }
    }
}

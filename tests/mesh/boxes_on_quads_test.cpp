/*
 * Checks the step that turns each quad into a box of six separate faces. The quad stays as the
 * bottom, its corners are pushed along the normal and drawn in towards their mean to form the top,
 * and lower corners of a quad with a z extent get a random push length. The tests recompute the
 * top from the same seed, so the seed must be set again right before the call under test. Further
 * tests cover the refinement done first, the dropped paths and equal results on different thread
 * counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <omp.h>
#include <vector>

#include "foundation/random.h"
#include "mesh/mesh.h"
#include "support/thread_count_guard.h"

namespace {

cMesh_vertex corner_vertex(const cVec3& p, const cVec3& n)
{
    cMesh_vertex v{};
    v.init_full(p, n, cColor_rgba{10, 20, 30, 255}, 0.0f, 0.0f, 0, 0);
    return v;
}

cMesh single_quad(const cVec3 (&p)[4], const cVec3& n)
{
    cMesh m;
    for (const cVec3& c : p) m.vertices.push_back(corner_vertex(c, n));
    m.quads = {0, 1, 2, 3};
    return m;
}

// nx x ny quads over a wavy sheet, so that every quad has a z extent.
cMesh wavy_sheet(int nx, int ny)
{
    cMesh m;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            const float z = std::sin(0.7f * static_cast<float>(i)) + 0.3f * static_cast<float>(j % 3);
            m.vertices.push_back(corner_vertex({static_cast<float>(i), static_cast<float>(j), z}, {0, 0, 1}));
        }
    // A row of nx quads needs nx + 1 vertices. With nx = 7 the quad i = 1, j = 2 starts at 2 x 8 +
    // 1 = 17 and uses 17, 18, 26, 25.
    const uint32_t row = static_cast<uint32_t>(nx + 1);
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const uint32_t a = static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
            m.quads.insert(m.quads.end(), {a, a + 1, a + 1 + row, a + row});
        }
    return m;
}

// The moved top corners as the box step computes them, for corner lengths len[k].
void expected_top(const cVec3 (&p)[4], const cVec3& n, const float (&len)[4], cVec3 (&out)[4])
{
    cVec3 mean{0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        cVec3 push = n;
        push.set_length(len[k]);
        out[k] = p[k] + push;
        mean.add(out[k]);
    }
    // The mean must be complete before any corner moves, hence the second loop. It draws each
    // corner a tenth of the way in: for the flat 3 x 1 quad, (0, 0, 3) with mean (1.5, 0.5, 3)
    // becomes (0.15, 0.05, 3).
    mean.divide(4.0f);
    for (cVec3& c : out) c.add((mean - c) * 0.1f);
}

int count_at(const cMesh& m, const cVec3& p)
{
    int n = 0;
    // The tolerance absorbs rounding differences between the expected corners and those the mesh
    // step computes.
    for (const cMesh_vertex& v : m.vertices)
        if (std::fabs(v.position.x - p.x) < 1e-5f && std::fabs(v.position.y - p.y) < 1e-5f &&
            std::fabs(v.position.z - p.z) < 1e-5f)
            ++n;
    return n;
}

// Every face has four vertices of its own that share one normal.
void expect_flat_unshared_faces(const cMesh& m)
{
    std::vector<int> uses(m.vertices.size(), 0);
    for (size_t f = 0; f < m.face_count(); ++f) {
        const cVec3 n = m.vertices[m.quads[4 * f]].normal;
        for (int k = 0; k < 4; ++k) {
            const uint32_t i = m.quads[4 * f + static_cast<size_t>(k)];
            // A bad index ends this helper before it can write outside uses; the calling test
            // still goes on.
            ASSERT_LT(i, m.vertices.size());
            ++uses[i];
            EXPECT_FLOAT_EQ(m.vertices[i].normal.x, n.x);
            EXPECT_FLOAT_EQ(m.vertices[i].normal.y, n.y);
            EXPECT_FLOAT_EQ(m.vertices[i].normal.z, n.z);
        }
    }
    // A count of 0 would be a stray vertex, 2 or more a shared one.
    for (int u : uses) EXPECT_EQ(u, 1);
}

} // namespace

TEST(BoxesOnQuads, vertical_unit_quad_pushes_upper_corners_by_one_and_lower_by_the_random_amount)
{
    const cVec3 p[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    const cVec3 n{0, -1, 0};
    cMesh m = single_quad(p, n);

    // Peeks at the first draw, then seeds again so that boxes_on_quads makes the same draw. Each
    // corner's value then follows from that one number, the quad index and the corner index.
    random_seed_for_tests(1234);
    const uint32_t seed = random_engine_draw();
    random_seed_for_tests(1234);
    m.boxes_on_quads(0.0f);

    // Lower corners (t = 1): 2 (1 - 1.4 u); upper corners (t = 0): exactly 1.
    float len[4];
    for (int k = 0; k < 4; ++k) {
        const float u = boxes_on_quads_unit(seed, 0, k);
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
        // The length runs from 2 at u = 0 down to -0.8 at u = 1; it turns negative once u exceeds
        // 1 / 1.4, about 0.714, and that corner then moves against the normal.
        len[k] = p[k].z == 0.0f ? 2.0f * (1.0f - u * 1.4f) : 1.0f;
    }
    cVec3 top[4];
    expected_top(p, n, len, top);

    ASSERT_EQ(m.vertices.size(), 24u);
    ASSERT_EQ(m.face_count(), 6u);
    // Each box corner is shared by three faces, each with a vertex of its own.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(count_at(m, p[k]), 3) << "bottom corner " << k;
        EXPECT_EQ(count_at(m, top[k]), 3) << "top corner " << k;
    }
    expect_flat_unshared_faces(m);
    // The colour of the corners travels with them.
    for (const cMesh_vertex& v : m.vertices) EXPECT_EQ(v.colour, (cColor_rgba{10, 20, 30, 255}));
}

TEST(BoxesOnQuads, flat_quad_moves_every_corner_by_one_whatever_the_draw)
{
    const cVec3 p[4] = {{0, 0, 2}, {3, 0, 2}, {3, 1, 2}, {0, 1, 2}};
    const cVec3 n{0, 0, 1};
    cMesh m = single_quad(p, n);
    // No seed is set: without a z extent the random amount must not enter the result.
    m.boxes_on_quads(0.0f);
    const float len[4] = {1, 1, 1, 1};
    cVec3 top[4];
    expected_top(p, n, len, top);
    ASSERT_EQ(m.vertices.size(), 24u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(count_at(m, p[k]), 3);
        EXPECT_EQ(count_at(m, top[k]), 3);
        // Drawing the corners in changes x and y only, since all four tops share z = 2 + 1.
        EXPECT_FLOAT_EQ(top[k].z, 3.0f);
    }
}

TEST(BoxesOnQuads, size_zero_keeps_the_quads_and_a_size_refines_them_first)
{
    const cVec3 p[4] = {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}};
    cMesh unrefined = single_quad(p, {0, 0, 1});
    unrefined.boxes_on_quads(0.0f);
    EXPECT_EQ(unrefined.face_count(), 6u);
    EXPECT_EQ(unrefined.vertices.size(), 24u);

    cMesh refined = single_quad(p, {0, 0, 1});
    cMesh reference = refined;
    // Gives the quad count that the call with size 2 should build on, one box for each refined
    // quad.
    reference.refine_large_quads(2.0f, nullptr, 12);
    refined.boxes_on_quads(2.0f);
    // Without this check the test would also pass if nothing had been refined.
    ASSERT_GT(reference.face_count(), 1u);
    EXPECT_EQ(refined.face_count(), 6 * reference.face_count());
    EXPECT_EQ(refined.vertices.size(), 24 * reference.face_count());
}

TEST(BoxesOnQuads, result_has_24_vertices_per_box_and_drops_paths)
{
    cMesh m = wavy_sheet(7, 5);  // 35 quads: the forked path
    // Even a path without points makes the list non-empty, so the check below can tell that it was
    // dropped.
    m.paths.paths.emplace_back();
    m.boxes_on_quads(0.0f);
    EXPECT_EQ(m.vertices.size(), 35u * 24u);
    EXPECT_EQ(m.quads.size(), 35u * 24u);
    EXPECT_EQ(m.vertex_mask.size(), m.vertices.size());
    EXPECT_EQ(m.face_mask.size(), m.face_count());
    EXPECT_TRUE(m.paths.empty());
    expect_flat_unshared_faces(m);
}

TEST(BoxesOnQuads, same_result_on_one_and_many_threads)
{
    const cMesh source = wavy_sheet(20, 15);
    cThread_count_guard guard;

    cMesh one = source;
    random_seed_for_tests(77);
    omp_set_num_threads(1);
    one.boxes_on_quads(0.0f);

    cMesh many = source;
    random_seed_for_tests(77);
    // Asks for at least four threads on a machine that offers just one, so the two runs really
    // differ.
    omp_set_num_threads(guard.saved > 1 ? guard.saved : 4);
    many.boxes_on_quads(0.0f);

    ASSERT_EQ(one.vertices.size(), many.vertices.size());
    // A byte comparison also demands the same vertex order and the same rounding, which a
    // tolerance would hide.
    EXPECT_EQ(0, std::memcmp(one.vertices.data(), many.vertices.data(), one.vertices.size() * sizeof(cMesh_vertex)));
    EXPECT_EQ(one.quads, many.quads);

    // A different seed gives different heights.
    cMesh other = source;
    random_seed_for_tests(78);
    other.boxes_on_quads(0.0f);
    EXPECT_NE(0, std::memcmp(one.vertices.data(), other.vertices.data(), one.vertices.size() * sizeof(cMesh_vertex)));
}

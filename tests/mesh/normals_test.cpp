#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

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

// A side x side grid in the xy plane, bulged along z so that normals vary,
// with faces counter-clockwise seen from +z.
cMesh bulged_grid(int side)
{
    cMesh m;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            cMesh_vertex v;
            v.init_pos({fx, fy, 0.05f * (fx * fx - fy * fy)});
            m.add_vertex(v);
        }
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            const uint32_t a = static_cast<uint32_t>(y * side + x), s = static_cast<uint32_t>(side);
            m.quads.insert(m.quads.end(), {a, a + 1, a + 1 + s, a + s});
        }
    return m;
}

void expect_near(const cVec3& a, const cVec3& b, float tolerance = 1e-6f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

} // namespace

TEST(compute_normals, a_triangle_gives_three_equal_normals_against_its_winding)
{
    // Counter-clockwise seen from +z; the summed face normals are negated.
    cMesh m = mesh_of({{0, 0, 0}, {3, 0, 1}, {0, 2, 0.5f}});
    m.quads = {0, 1, 2, 0};
    m.vbo_current = 1;
    m.compute_normals(false);
    EXPECT_EQ(m.vertices[0].normal, m.vertices[1].normal);
    EXPECT_EQ(m.vertices[0].normal, m.vertices[2].normal);
    EXPECT_NEAR(m.vertices[0].normal.length(), 1.0f, 1e-6f);
    EXPECT_LT(m.vertices[0].normal.z, -0.5f);
    EXPECT_EQ(m.vbo_current, 0);
}

TEST(compute_normals, faces_vote_by_count_not_by_area)
{
    // A large face facing +z and a small face facing +x share vertex 0.
    cMesh m = mesh_of({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {0, 0.1f, 0}, {0, 0.1f, 0.1f},
                       {0, 0, 0.1f}});
    m.quads = {0, 1, 2, 3, 0, 4, 5, 6};
    m.compute_normals(false);
    const float h = 0.70710677f;
    expect_near(m.vertices[0].normal, {-h, 0, -h});
    expect_near(m.vertices[2].normal, {0, 0, -1});
    expect_near(m.vertices[5].normal, {-1, 0, 0});
}

TEST(compute_normals, unusable_faces_are_skipped_and_untouched_vertices_get_zero)
{
    const uint32_t x = k_removed_index;
    cMesh m = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}, {6, 5, 5}});
    for (cMesh_vertex& v : m.vertices) v.normal = {1, 2, 3};
    m.quads = {0, 1, 2, 3,   // counts
               4, 5, x, 4,   // a removed corner
               4, 5, 9, 4,   // out of range
               4, 5, 1};     // partial
    m.compute_normals(false);
    for (int i = 0; i < 4; ++i) expect_near(m.vertices[static_cast<size_t>(i)].normal, {0, 0, -1});
    EXPECT_EQ(m.vertices[4].normal, (cVec3{0, 0, 0}));
    EXPECT_EQ(m.vertices[5].normal, (cVec3{0, 0, 0}));
}

TEST(compute_normals, a_counter_clockwise_ring_without_faces_faces_plus_z)
{
    cMesh m;
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / n;
        cMesh_vertex v;
        v.init_pos({static_cast<float>(2.0 * std::cos(a)), static_cast<float>(2.0 * std::sin(a)), 0});
        m.add_vertex(v);
    }
    m.compute_normals(false);
    for (const cMesh_vertex& v : m.vertices) expect_near(v.normal, {0, 0, 1});

    // The last vertex turns to the first; a clockwise ring faces -z.
    cMesh cw = mesh_of({{1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 1, 0}});
    cw.compute_normals(false);
    for (const cMesh_vertex& v : cw.vertices) expect_near(v.normal, {0, 0, -1});
}

TEST(compute_normals, a_mesh_without_vertices_is_left_alone)
{
    cMesh m;
    m.vbo_current = 1;
    m.compute_normals(true);
    EXPECT_EQ(m.vbo_current, 1);
}

TEST(compute_normals, keep_orientation_keeps_the_side_after_a_flip)
{
    for (int side : {3, 40}) {  // 9 and 1600 vertices: serial and parallel
        cMesh m = bulged_grid(side);
        m.compute_normals(false);
        const cMesh before = m;
        m.flip_faces();
        m.compute_normals(true);
        for (size_t i = 0; i < m.vertices.size(); ++i) expect_near(m.vertices[i].normal, before.vertices[i].normal);
        // Without the flag the flipped faces turn the normals.
        m.compute_normals(false);
        for (size_t i = 0; i < m.vertices.size(); ++i)
            expect_near(m.vertices[i].normal, -before.vertices[i].normal);
    }
}

TEST(compute_normals, keep_orientation_follows_the_majority_and_a_tie_keeps_the_new_normals)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One quad counter-clockwise from +z: the new normals are (0, 0, -1).
    struct cRow {
        const char* what;
        cVec3 old[4];
        float z;
    };
    const cRow rows[] = {
        {"all kept", {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, -1},
        {"three turned", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, -1}}, 1},
        {"a tie", {{0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {0, 0, -1}}, -1},
        {"not-a-number counts as turned", {{0, 0, 1}, {nan, 0, 0}, {0, 0, 1}, {0, 0, -1}}, 1},
        {"zero old normals are kept", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}}, -1},
    };
    for (const cRow& r : rows) {
        cMesh m = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        m.quads = {0, 1, 2, 3};
        for (int k = 0; k < 4; ++k) m.vertices[static_cast<size_t>(k)].normal = r.old[k];
        m.compute_normals(true);
        for (const cMesh_vertex& v : m.vertices) EXPECT_EQ(v.normal, (cVec3{0, 0, r.z})) << r.what;
    }
}

TEST(flip_normals, negates_from_the_first_index_to_the_end)
{
    cMesh m = mesh_of(std::vector<cVec3>(8, cVec3{0, 0, 0}));
    for (size_t i = 0; i < 8; ++i) m.vertices[i].normal = {static_cast<float>(i), 1, 0};
    m.vbo_current = 1;
    m.flip_normals(10);  // past the end: only vbo_current
    EXPECT_EQ(m.vbo_current, 0);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(m.vertices[i].normal, (cVec3{static_cast<float>(i), 1, 0}));
    m.flip_normals(5);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(m.vertices[i].normal.y, i < 5 ? 1.0f : -1.0f) << i;

    // Above 512 affected vertices in parallel.
    cMesh big = mesh_of(std::vector<cVec3>(2000, cVec3{0, 0, 0}));
    big.set_all_normals({0, 0, 1});
    big.flip_normals(100);
    for (size_t i = 0; i < big.vertices.size(); ++i)
        ASSERT_EQ(big.vertices[i].normal.z, i < 100 ? 1.0f : -1.0f) << i;
}

TEST(flip_faces, swaps_corners_0_and_3_and_1_and_2_of_every_face)
{
    cMesh m;
    const uint32_t faces = 700;  // more than the parallel threshold
    for (uint32_t f = 0; f < faces; ++f) m.quads.insert(m.quads.end(), {4 * f, 4 * f + 1, 4 * f + 2, 4 * f + 3});
    m.quads.insert(m.quads.end(), {7, 8});  // a partial face stays
    m.vbo_current = 1;
    m.flip_faces();
    for (uint32_t f = 0; f < faces; ++f) {
        const uint32_t* q = &m.quads[4 * f];
        ASSERT_EQ(q[0], 4 * f + 3);
        ASSERT_EQ(q[1], 4 * f + 2);
        ASSERT_EQ(q[2], 4 * f + 1);
        ASSERT_EQ(q[3], 4 * f);
    }
    EXPECT_EQ(m.quads[4 * faces], 7u);
    EXPECT_EQ(m.quads[4 * faces + 1], 8u);
    EXPECT_EQ(m.vbo_current, 0);

    m.flip_quad(4);
    EXPECT_EQ(std::vector<uint32_t>(m.quads.begin() + 4, m.quads.begin() + 8), (std::vector<uint32_t>{4, 5, 6, 7}));
}

TEST(set_all_normals, gives_every_vertex_the_vector)
{
    cMesh m = mesh_of(std::vector<cVec3>(600, cVec3{1, 1, 1}));
    m.vbo_current = 1;
    m.set_all_normals({0, 1, 0});
    for (const cMesh_vertex& v : m.vertices) ASSERT_EQ(v.normal, (cVec3{0, 1, 0}));
    EXPECT_EQ(m.vbo_current, 0);
}

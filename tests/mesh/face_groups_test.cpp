#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "foundation/geometry.h"
#include "mesh/face_groups.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "support/test_meshes.h"

namespace {

cMesh mesh_of(const std::vector<cVec3>& points, const std::vector<uint32_t>& quads)
{
    cMesh m;
    for (const cVec3& p : points) {
        cMesh_vertex v;
        v.init_pos(p);
        m.vertices.push_back(v);
    }
    m.quads = quads;
    return m;
}

std::vector<uint32_t> list_of(const cFace_group_builder& b, size_t face)
{
    std::span<const uint32_t> s = b.neighbours(face);
    return {s.begin(), s.end()};
}

// The faces set in the mesh's face mask, ascending.
std::vector<uint32_t> masked_faces(const cMesh& m)
{
    std::vector<uint32_t> out;
    for (size_t f = 0; f < m.face_mask.size(); ++f)
        if (m.face_mask.get(f)) out.push_back(static_cast<uint32_t>(f));
    return out;
}

// Every face against every other: neighbours when any corner value of one
// equals any corner value of the other.
std::vector<std::vector<uint32_t>> pairwise_adjacency(const cMesh& m)
{
    const size_t faces = m.face_count();
    std::vector<std::vector<uint32_t>> lists(faces);
    for (size_t i = 0; i < faces; ++i)
        for (size_t j = 0; j < faces; ++j) {
            if (i == j) continue;
            bool shared = false;
            for (int a = 0; a < 4; ++a)
                for (int b = 0; b < 4; ++b) shared = shared || m.quads[4 * i + a] == m.quads[4 * j + b];
            if (shared) lists[i].push_back(static_cast<uint32_t>(j));
        }
    return lists;
}

// A ring of 12 quads around the z axis, each turned 30 degrees from the
// next, neighbours sharing an edge.
cMesh ring_of_twelve()
{
    std::vector<cVec3> points;
    std::vector<uint32_t> quads;
    for (int i = 0; i < 12; ++i) {
        const double a = i * 3.14159265358979 / 6.0;
        const float x = static_cast<float>(std::cos(a)), y = static_cast<float>(std::sin(a));
        points.push_back({x, y, 0.0f});
        points.push_back({x, y, 1.0f});
    }
    for (uint32_t i = 0; i < 12; ++i) {
        const uint32_t j = (i + 1) % 12;
        quads.insert(quads.end(), {2 * i, 2 * j, 2 * j + 1, 2 * i + 1});
    }
    return mesh_of(points, quads);
}

} // namespace

TEST(face_groups, faces_sharing_only_a_corner_are_neighbours)
{
    // 0 and 1 share vertex 2 only; 2 shares nothing.
    cMesh m = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0},
                       {5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}},
                      {0, 1, 2, 3, 2, 4, 5, 6, 7, 8, 9, 10});
    cFace_group_builder b;
    ASSERT_TRUE(b.build_adjacency(m));
    EXPECT_EQ(list_of(b, 0), (std::vector<uint32_t>{1}));
    EXPECT_EQ(list_of(b, 1), (std::vector<uint32_t>{0}));
    EXPECT_TRUE(list_of(b, 2).empty());
    EXPECT_TRUE(list_of(b, 3).empty());  // no such face
}

TEST(face_groups, a_single_face_has_no_neighbours_and_is_its_own_group)
{
    cMesh m = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3});
    cFace_group_builder b;
    ASSERT_TRUE(b.build_adjacency(m));
    EXPECT_TRUE(list_of(b, 0).empty());
    b.compute_face_normals(30.0f, nullptr);
    ASSERT_TRUE(b.grow_group(0));
    EXPECT_EQ(masked_faces(m), (std::vector<uint32_t>{0}));
    EXPECT_EQ(b.group, (std::vector<uint32_t>{0}));
    EXPECT_FALSE(b.grow_group(1));  // no such face
}

TEST(face_groups, adjacency_equals_the_pairwise_comparison)
{
    // Random index lists over few vertices (many shared values), with
    // triangles, repeated faces, out-of-range values and removed (-1)
    // corners; sizes on both sides of the parallel threshold, and a
    // trailing partial face.
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        std::mt19937 rng(seed);
        const size_t vertex_count = 10 + seed * 60;
        const size_t faces = seed < 3 ? 40 : 700;
        std::uniform_int_distribution<uint32_t> pick(0, static_cast<uint32_t>(vertex_count - 1));
        std::uniform_int_distribution<int> kind(0, 19);
        std::vector<cVec3> points(vertex_count, cVec3{0, 0, 0});
        std::vector<uint32_t> quads;
        for (size_t f = 0; f < faces; ++f) {
            uint32_t q[4] = {pick(rng), pick(rng), pick(rng), pick(rng)};
            switch (kind(rng)) {
            case 0: q[3] = q[0]; break;                                // triangle
            case 1: q[1] = static_cast<uint32_t>(vertex_count + 3); break;  // out of range
            case 2: q[2] = k_removed_index; break;
            case 3: q[0] = q[1] = q[2] = q[3]; break;
            case 4:
                if (f > 0) std::copy(quads.end() - 4, quads.end(), q);  // the same face again
                break;
            default: break;
            }
            quads.insert(quads.end(), q, q + 4);
        }
        quads.push_back(pick(rng));  // not a face
        cMesh m = mesh_of(points, quads);
        cFace_group_builder b;
        ASSERT_TRUE(b.build_adjacency(m));
        const std::vector<std::vector<uint32_t>> expected = pairwise_adjacency(m);
        ASSERT_EQ(b.adjacency_start.size(), faces + 1);
        for (size_t f = 0; f < faces; ++f) ASSERT_EQ(list_of(b, f), expected[f]) << "seed " << seed << " face " << f;
    }
}

TEST(face_groups, a_visited_bridge_splits_the_group)
{
    // A strip of three quads 0 - 1 - 2; 0 and 2 share no vertex.
    cMesh m = mesh_of({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}},
                      {0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6});
    cFace_group_builder b;
    ASSERT_TRUE(b.build_adjacency(m));
    cBit_vector visited;
    visited.resize(3);
    b.compute_face_normals(180.0f, &visited);

    ASSERT_TRUE(b.grow_group(0));
    EXPECT_EQ(masked_faces(m), (std::vector<uint32_t>{0, 1, 2}));

    m.clear_masks(false, true);
    visited.set(1);
    ASSERT_TRUE(b.grow_group(0));
    EXPECT_EQ(masked_faces(m), (std::vector<uint32_t>{0}));
    m.clear_masks(false, true);
    ASSERT_TRUE(b.grow_group(2));
    EXPECT_EQ(masked_faces(m), (std::vector<uint32_t>{2}));
}

TEST(face_groups, a_group_follows_the_angle_to_the_face_it_was_reached_from)
{
    // Neighbours in the ring differ by 30 degrees, opposite faces by 180:
    // above 30 the walk goes all the way round, below it no step is allowed.
    struct cCase {
        float angle;
        size_t group_size;
    };
    for (const cCase& c : {cCase{35.0f, 12}, cCase{25.0f, 1}, cCase{180.0f, 12}}) {
        cMesh m = ring_of_twelve();
        cFace_group_builder b;
        ASSERT_TRUE(b.build_adjacency(m));
        b.compute_face_normals(c.angle, nullptr);
        ASSERT_TRUE(b.grow_group(4));
        EXPECT_EQ(b.group.size(), c.group_size) << c.angle;
        EXPECT_EQ(masked_faces(m).size(), c.group_size) << c.angle;
        EXPECT_EQ(b.group.front(), 4u);
    }
}

TEST(face_groups, a_threshold_of_180_joins_faces_facing_opposite_ways)
{
    // Face 1 is folded flat back onto face 0: their normals are opposite,
    // an angle of exactly pi, which is not above 180 degrees.
    cMesh m = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0, 0}, {0.5f, 1, 0}},
                      {0, 1, 2, 3, 2, 1, 4, 5});
    for (float angle : {180.0f, 179.9f}) {
        cFace_group_builder b;
        ASSERT_TRUE(b.build_adjacency(m));
        b.compute_face_normals(angle, nullptr);
        EXPECT_FLOAT_EQ(b.face_normals[0].z, 1.0f);
        EXPECT_FLOAT_EQ(b.face_normals[1].z, -1.0f);
        m.clear_masks(false, true);
        ASSERT_TRUE(b.grow_group(0));
        EXPECT_EQ(b.group.size(), angle == 180.0f ? 2u : 1u) << angle;
    }
}

TEST(face_groups, faces_already_in_the_face_mask_are_not_walked_through)
{
    cMesh m = mesh_of({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}},
                      {0, 1, 5, 4, 1, 2, 6, 5, 2, 3, 7, 6});
    cFace_group_builder b;
    ASSERT_TRUE(b.build_adjacency(m));
    m.sync_mask_sizes();
    m.face_mask.set(1);
    ASSERT_TRUE(b.grow_group(0));  // no normals: no angle test
    EXPECT_EQ(b.group, (std::vector<uint32_t>{0}));
    EXPECT_EQ(masked_faces(m), (std::vector<uint32_t>{0, 1}));
}

TEST(face_groups, running_out_of_memory_clears_ok_and_groups_nothing)
{
    cMesh m = ring_of_twelve();
    cFace_group_builder b;
    {
        cBudget_guard budget(16);
        EXPECT_FALSE(b.build_adjacency(m));
    }
    EXPECT_EQ(b.ok, 0);
    EXPECT_TRUE(b.adjacency.empty());
    b.compute_face_normals(30.0f, nullptr);
    EXPECT_FALSE(b.grow_group(0));
    EXPECT_TRUE(masked_faces(m).empty());
}

TEST(face_groups, a_cancelled_build_leaves_the_lists_empty)
{
    cMesh m = ring_of_twelve();
    cFace_group_builder b;
    b.progress.cancelled = 1;
    ASSERT_TRUE(b.build_adjacency(m));  // cancelling is not running out of memory
    for (size_t f = 0; f < 12; ++f) EXPECT_TRUE(list_of(b, f).empty());
    b.progress.cancelled = 0;
    ASSERT_TRUE(b.build_adjacency(m));
    EXPECT_EQ(list_of(b, 0), (std::vector<uint32_t>{1, 11}));
}

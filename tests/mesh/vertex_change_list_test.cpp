/*
 * Checks three mesh helpers: a list that records vertex states and writes them back, a collector
 * that files indices under numbered groups, and the in-place conversion of a corner list into
 * quads. The change list tests share a small row of distinguishable vertices: they record some,
 * alter them, then restore and compare. Two group tests cover normal collecting and a growth that
 * runs out of memory budget, and a table drives the polygon cases.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mesh/mesh_memory.h"
#include "mesh/mesh_utilities.h"
#include "mesh/vertex_change_list.h"
#include "support/test_meshes.h"

namespace {

// Position x, tag and link depend on the index (vertex 5 has x 5, tag 5, link -5), so a state
// restored to the wrong slot shows up in same_vertex.
cMesh row_of_vertices(int n)
{
    cMesh m;
    for (int i = 0; i < n; ++i) {
        cMesh_vertex v;
        v.init_full({static_cast<float>(i), 0, 0}, {0, 0, 1}, {10, 20, 30, 255}, 0.5f, 0.25f, i, -i);
        m.add_vertex(v);
    }
    return m;
}

// Floats are compared exactly, which fits here because a restored vertex is a copy and involves no
// arithmetic.
bool same_vertex(const cMesh_vertex& a, const cMesh_vertex& b)
{
    return a.position == b.position && a.normal == b.normal && a.colour == b.colour && a.uv[0] == b.uv[0] &&
           a.uv[1] == b.uv[1] && a.tag == b.tag && a.link == b.link;
}

} // namespace

// ---- vertex change list ---------------------------------------------------------

TEST(vertex_change_list, restore_writes_back_every_field_and_the_first_state_wins)
{
    cMesh m = row_of_vertices(8);
    const cMesh_vertex a = m.vertices[5];
    const cMesh_vertex other = m.vertices[2];
    cVertex_change_list changes;
    ASSERT_TRUE(changes.record(m, 5));
    m.vertices[5].position = {50, 50, 50};  // state B
    m.vertices[5].colour = {1, 1, 1, 1};
    // Vertex 5 is now listed twice, first with its original state and then with state B. Repeats
    // are not merged, hence the size of 3 below, and the older entry has to decide what restore
    // leaves behind.
    ASSERT_TRUE(changes.record(m, 5));
    ASSERT_TRUE(changes.record(m, 2));
    m.vertices[5].init_full({60, 60, 60}, {1, 0, 0}, {2, 2, 2, 2}, 9, 9, 99, 99);  // state C
    m.vertices[2].tag = 1234;
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(u32_vector_size(changes.targets), 3u);

    // Set to 1 beforehand so that the reset to 0 by restore can be seen.
    m.vbo_current = 1;
    changes.restore(m);
    EXPECT_TRUE(same_vertex(m.vertices[5], a));
    EXPECT_TRUE(same_vertex(m.vertices[2], other));
    EXPECT_EQ(m.vbo_current, 0);
}

TEST(vertex_change_list, indices_stay_valid_after_the_array_is_reallocated)
{
    cMesh m = row_of_vertices(8);
    m.vertices.shrink_to_fit();
    const cMesh_vertex a = m.vertices[5];
    cVertex_change_list changes;
    changes.record(m, 5);
    m.vertices[5].position = {50, 0, 0};
    changes.record(m, 5);
    m.vertices[5].position = {60, 0, 0};

    const cMesh_vertex* before = m.vertices.data();
    for (int i = 0; i < 1000; ++i) m.add_vertex(m.vertices[0]);
    // Without a move of the storage the test would prove nothing about indices outliving a
    // reallocation. The old pointer is only compared, not read.
    ASSERT_NE(m.vertices.data(), before);

    changes.restore(m);
    EXPECT_TRUE(same_vertex(m.vertices[5], a));
}

TEST(vertex_change_list, entries_outside_the_array_are_skipped)
{
    cMesh m = row_of_vertices(8);
    cVertex_change_list changes;
    // Index 8 is one past the last of the 8 vertices, so record refuses it and stores nothing.
    EXPECT_FALSE(changes.record(m, 8));
    EXPECT_TRUE(changes.empty());
    changes.record(m, 1);
    changes.record(m, 7);
    const cMesh_vertex v1 = m.vertices[1];

    m.vertices.resize(4);  // vertex 7 is gone
    m.vertices[1].position = {-1, -1, -1};
    changes.restore(m);
    EXPECT_EQ(m.vertices.size(), 4u);
    EXPECT_TRUE(same_vertex(m.vertices[1], v1));

    // Here no recorded index has a vertex, and restore must not grow the array to make room.
    cMesh empty;
    changes.restore(empty);
    EXPECT_TRUE(empty.vertices.empty());

    // An empty list leaves the mesh (and its upload flag) alone.
    m.vbo_current = 1;
    cVertex_change_list().restore(m);
    EXPECT_EQ(m.vbo_current, 1);
}

TEST(vertex_change_list, clear_keeps_storage_and_release_frees_it_without_touching_the_mesh)
{
    cMesh m = row_of_vertices(4);
    cVertex_change_list changes;
    for (uint32_t i = 0; i < 4; ++i) changes.record(m, i);
    m.vertices[0].position = {9, 9, 9};

    // Working on a copy leaves the original list filled, so release is also tested on a list with
    // entries.
    cVertex_change_list copy = changes;
    copy.clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_GE(copy.targets.capacity(), 4u);
    EXPECT_GE(copy.saved.capacity(), 4u);

    changes.release();
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(changes.targets.capacity(), 0u);
    EXPECT_EQ(changes.saved.capacity(), 0u);
    // The edited position survives, so release drops the saved states instead of writing them
    // back.
    EXPECT_EQ(m.vertices[0].position, (cVec3{9, 9, 9}));
}

// ---- index groups -------------------------------------------------------------------

TEST(index_groups, collects_indices_per_group_once_a_group_was_begun)
{
    cIndex_groups groups;
    groups.add(7);  // no group yet: dropped
    EXPECT_EQ(groups.non_empty_count(), 0);
    EXPECT_TRUE(groups.groups.empty());

    // Starting group 2 creates the groups below it too, so there are three, and group 1 stays
    // empty throughout.
    groups.begin_group(2);
    EXPECT_EQ(groups.groups.size(), 3u);
    EXPECT_EQ(groups.current, 2);
    EXPECT_EQ(groups.active, 1);
    groups.add(10);
    groups.add(11);
    groups.begin_group(0);
    groups.add(12);
    groups.begin_group(-1);  // ignored: the indices still go to group 0
    groups.add(13);
    EXPECT_EQ(groups.current, 0);
    EXPECT_EQ(groups.groups.size(), 3u);
    groups.begin_group(1);  // exists already: nothing new
    EXPECT_EQ(groups.groups.size(), 3u);

    EXPECT_EQ(groups.groups[0], (std::vector<uint32_t>{12, 13}));
    EXPECT_TRUE(groups.groups[1].empty());
    EXPECT_EQ(groups.groups[2], (std::vector<uint32_t>{10, 11}));
    EXPECT_EQ(groups.non_empty_count(), 2);

    // Given a nonzero value by hand so that reset has something to clear.
    groups.count = 5;
    groups.reset();
    EXPECT_TRUE(groups.groups.empty());
    EXPECT_EQ(groups.count, 0);
    EXPECT_EQ(groups.current, 0);
    EXPECT_EQ(groups.active, 0);
    EXPECT_EQ(groups.failed, 0);
    groups.add(1);
    EXPECT_TRUE(groups.groups.empty());
}

TEST(index_groups, a_failed_growth_stops_collecting_until_reset)
{
    cIndex_groups groups;
    groups.begin_group(0);
    groups.add(1);
    {
        // The budget is too small for 100001 groups, and the inner scope confines the limit to
        // this one call.
        cBudget_guard budget(1000);
        groups.begin_group(100000);
    }
    EXPECT_EQ(groups.failed, 1);
    EXPECT_EQ(groups.current, 0);
    EXPECT_EQ(groups.groups.size(), 1u);
    groups.add(2);
    EXPECT_EQ(groups.groups[0], (std::vector<uint32_t>{1}));
    // Group 0 still holds index 1, yet the count is 0: after a failure the collected groups are
    // not reported as usable.
    EXPECT_EQ(groups.non_empty_count(), 0);

    groups.reset();
    groups.begin_group(0);
    groups.add(3);
    EXPECT_EQ(groups.non_empty_count(), 1);
}

// ---- polygon stitching ----------------------------------------------------------------

TEST(polygon_to_quads, stitches_from_both_ends)
{
    // Corners are numbered from 10. Each quad takes the next two from the front and two from the
    // back, then both ends move in by one: six corners give 10, 11, 14, 15 and then 11, 12, 13,
    // 14. With an odd count the middle corner is doubled, so five end in the triangle 11, 12, 12,
    // 13. Fewer than three corners leave an empty list.
    struct {
        size_t corners;
        std::vector<uint32_t> quads;
    } cases[] = {
        {0, {}},
        {1, {}},
        {2, {}},
        {3, {10, 11, 11, 12}},
        {4, {10, 11, 12, 13}},
        {5, {10, 11, 13, 14, 11, 12, 12, 13}},
        {6, {10, 11, 14, 15, 11, 12, 13, 14}},
        {7, {10, 11, 15, 16, 11, 12, 14, 15, 12, 13, 13, 14}},
    };
    for (const auto& c : cases) {
        std::vector<uint32_t> list;
        for (size_t i = 0; i < c.corners; ++i) list.push_back(static_cast<uint32_t>(10 + i));
        polygon_to_quads(list);
        EXPECT_EQ(list, c.quads) << c.corners << " corners";
    }
}

/*
 * Tests how one mesh is joined onto another, alone or as a list, and what is left of the receiving
 * mesh when memory runs out. Most tests start from the same receiver and donor, whose vertex tags,
 * masks and paths are chosen so that each element can be recognised at its new place. The failure
 * tests build their meshes first and lower the mesh memory budget afterwards, so the append is
 * what hits the limit. They then compare the receiver with its starting state and expect exactly
 * one message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "support/recorders.h"
#include "support/test_meshes.h"

namespace {

const char* const k_merge_message = "Geometry merge/replace error (memory), out of limits (too much polycount).";

// The tag is a vertex's identity: tests read it to see which source vertex ended up at an index.
// The masks stay unsynced here, so a caller syncs them before setting a bit; one test relies on
// their being left out.
cMesh points(int n, int first_tag)
{
    cMesh m;
    for (int i = 0; i < n; ++i) {
        cMesh_vertex v;
        v.init_pos({static_cast<float>(i), 0, 0});
        v.tag = first_tag + i;
        m.add_vertex(v);
    }
    return m;
}

// Two points sharing one x, so the x of the first point tells which path it is.
cPath path_at(float x)
{
    cPath p;
    p.append_position({x, 0, 0});
    p.append_position({x, 1, 0});
    return p;
}

// The receiving mesh: 10 vertices, two faces, a selected vertex 1, a
// selected face 0 and one path.
cMesh receiver()
{
    cMesh a = points(10, 0);
    // The faces use vertices 0 to 7 and leave 8 and 9 loose. Donor indices must therefore move by
    // the vertex count, 10, and not by the highest used index plus one, 8.
    a.quads = {0, 1, 2, 3, 4, 5, 6, 7};
    a.sync_mask_sizes();
    a.vertex_mask.set(1);
    a.face_mask.set(0);
    a.paths.paths.push_back(path_at(-1));
    // Nonzero on purpose, so that a reset to 0 by the append can be seen.
    a.vbo_current = 1;
    return a;
}

// The appended mesh: 8 vertices, a face with a removed corner, selected
// vertices 0 and 2 and a path.
cMesh donor()
{
    cMesh b = points(8, 100);
    b.quads = {4, k_removed_index, 6, 7, 0, 1, 2, 3};
    b.sync_mask_sizes();
    b.vertex_mask.set(0);
    b.vertex_mask.set(2);
    b.face_mask.set(1);  // the face mask of B is not carried over
    b.paths.paths.push_back(path_at(5));
    return b;
}

// Leaves the paths out, for cases where the geometry stays but paths are added. The ASSERT lines
// return from this helper alone, not from the calling test, and keep the indexing below them
// within range.
void expect_unchanged_geometry(const cMesh& a)
{
    ASSERT_EQ(a.vertices.size(), 10u);
    EXPECT_EQ(a.vertices[9].tag, 9);
    EXPECT_EQ(a.quads, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    ASSERT_EQ(a.vertex_mask.size(), 10u);
    EXPECT_EQ(mask_count(a.vertex_mask), 1u);
    EXPECT_TRUE(a.vertex_mask.get(1));
}

void expect_unchanged_receiver(const cMesh& a)
{
    expect_unchanged_geometry(a);
    EXPECT_EQ(a.paths.count(), 1);
}

void expect_one_merge_message(const cRecording_ui_services& ui)
{
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, k_merge_message);
    EXPECT_EQ(messages[0].type, 1);
    EXPECT_EQ(messages[0].seconds, 4.0f);
    EXPECT_EQ(messages[0].link, "");
}

// GoogleTest builds a new fixture for each test, so the recorder starts without messages from an
// earlier one.
class append_budget : public ::testing::Test {
protected:
    cBudget_guard budget;  // the default budget again when the test ends
    cRecording_ui_services ui;
};

} // namespace

TEST(append, offsets_indices_keeps_removed_corners_and_joins_masks_and_paths)
{
    for (bool reserve : {false, true}) {
        cMesh a = receiver();
        const cMesh b = donor();
        ASSERT_TRUE(a.append(b, reserve));
        ASSERT_EQ(a.vertices.size(), 18u);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(a.vertices[10 + static_cast<size_t>(i)].tag, 100 + i);
        // The donor's 4 becomes 4 + 10 = 14, while the removed marker must stay as it is: shifted
        // by 10 it would no longer be recognised as removed.
        EXPECT_EQ(a.quads, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 14, k_removed_index, 16, 17, 10, 11, 12, 13}));
        ASSERT_EQ(a.vertex_mask.size(), 18u);
        EXPECT_EQ(mask_count(a.vertex_mask), 3u);
        EXPECT_TRUE(a.vertex_mask.get(1));
        // Donor bits 0 and 2 land at 10 + 0 and 10 + 2.
        EXPECT_TRUE(a.vertex_mask.get(10));
        EXPECT_TRUE(a.vertex_mask.get(12));
        ASSERT_EQ(a.face_mask.size(), 4u);
        EXPECT_TRUE(a.face_mask.get(0));
        EXPECT_EQ(mask_count(a.face_mask), 1u);  // clear bits for B's faces
        ASSERT_EQ(a.paths.count(), 2);
        EXPECT_EQ(a.paths.paths[1].points[0].position().x, 5.0f);
        EXPECT_EQ(a.vbo_current, 0);
        if (reserve) {
            EXPECT_EQ(a.vertices.capacity(), 18u);
            EXPECT_EQ(a.quads.capacity(), 16u);
        }
    }
}

TEST(append, masks_that_were_never_synced_count_as_clear)
{
    cMesh a = points(3, 0);
    cMesh b = points(2, 10);
    b.sync_mask_sizes();
    b.vertex_mask.set(1);
    cMesh c = points(2, 20);  // no mask at all
    ASSERT_TRUE(a.append(b, false));
    ASSERT_TRUE(a.append(c, false));
    ASSERT_EQ(a.vertex_mask.size(), 7u);
    EXPECT_EQ(mask_count(a.vertex_mask), 1u);
    // B's bit 1 follows the three vertices of A: 3 + 1 = 4.
    EXPECT_TRUE(a.vertex_mask.get(4));
}

TEST(append, a_mesh_of_paths_only_adds_its_paths)
{
    cMesh a = receiver();
    cMesh b;
    b.paths.paths.push_back(path_at(3));
    b.paths.paths.push_back(path_at(4));
    EXPECT_TRUE(a.append(b, true));
    expect_unchanged_geometry(a);
    EXPECT_EQ(a.paths.count(), 3);
}

TEST(append, an_empty_mesh_changes_nothing_not_even_vbo_current)
{
    cMesh a = receiver();
    const cMesh b;
    EXPECT_TRUE(a.append(b, true));
    expect_unchanged_receiver(a);
    EXPECT_EQ(a.vbo_current, 1);
}

// Source and target are the same object here, so the source's arrays grow during the append. The
// counts from before the call must decide how much is copied.
TEST(append, appending_a_mesh_to_itself_doubles_it)
{
    cMesh a = receiver();
    // With a second path, the order of the copies shows: paths 0 and 1 come again as 2 and 3.
    a.paths.paths.push_back(path_at(-2));
    ASSERT_TRUE(a.append(a, false));
    ASSERT_EQ(a.vertices.size(), 20u);
    EXPECT_EQ(a.vertices[19].tag, 9);
    EXPECT_EQ(a.quads, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17}));
    EXPECT_TRUE(a.vertex_mask.get(11));
    ASSERT_EQ(a.paths.count(), 4);
    EXPECT_EQ(a.paths.paths[3].points[0].position().x, -2.0f);
}

TEST(append_all, appends_every_mesh_in_order_after_one_reservation)
{
    cMesh a = receiver();
    const cMesh b = donor(), c = points(3, 200), d;
    ASSERT_TRUE(a.append_all({&b, &c, &d, &b}, false));
    // 10 + 8 + 3 + 0 + 8; the empty mesh in the list adds nothing and does not stop the rest.
    ASSERT_EQ(a.vertices.size(), 29u);
    EXPECT_EQ(a.vertices[18].tag, 200);
    EXPECT_EQ(a.vertices[21].tag, 100);
    EXPECT_EQ(a.quads.size(), 24u);
    EXPECT_EQ(a.quads[16], 25u);  // the second copy of B starts at vertex 21
    EXPECT_EQ(a.quads[17], k_removed_index);
    // One bit from the receiver and two from each copy of B; the last is 21 + 2 = 23.
    EXPECT_EQ(mask_count(a.vertex_mask), 5u);
    EXPECT_TRUE(a.vertex_mask.get(23));
    EXPECT_EQ(a.paths.count(), 3);
    // One exact reservation for the whole list, no regrowth on the way.
    EXPECT_EQ(a.vertices.capacity(), 29u);
    EXPECT_EQ(a.quads.capacity(), 24u);

    cMesh e = receiver();
    // Room for 40 is more than the 10 + 8 + 3 = 21 vertices needed, so the final capacity shows
    // the shrinking.
    e.reserve_vertices_exact(40);
    ASSERT_TRUE(e.append_all({&b, &c}, true));  // shrinks at the end
    EXPECT_EQ(e.vertices.capacity(), 21u);
}

TEST(append_all, an_empty_list_returns_true)
{
    cMesh a = receiver();
    EXPECT_TRUE(a.append_all({}, true));
    expect_unchanged_receiver(a);
}

// ---- running out of memory --------------------------------------------------------

TEST_F(append_budget, index_copy_failure_keeps_the_mesh_and_skips_the_paths)
{
    cMesh a = receiver();
    const cMesh b = donor();                           // 8 indices, 32 bytes
    set_mesh_memory_budget(8 * sizeof(uint32_t) - 1);  // the copy of B's indices does not fit
    EXPECT_FALSE(a.append(b, false));
    expect_unchanged_receiver(a);
    // Still 1: this failure comes before the receiver is touched, unlike the insert failure below,
    // which ends with 0.
    EXPECT_EQ(a.vbo_current, 1);
    expect_one_merge_message(ui);
}

TEST_F(append_budget, reserve_failure_keeps_the_mesh_shrunk_and_skips_the_paths)
{
    cMesh a = receiver();
    // Spare room for two vertices, so that the shrinking after the failure can be told from a
    // capacity that never changed.
    a.reserve_vertices_exact(12);
    const cMesh b = donor();
    set_mesh_memory_budget(17 * sizeof(cMesh_vertex));  // 18 vertices do not fit
    EXPECT_FALSE(a.append(b, true));
    expect_unchanged_receiver(a);
    EXPECT_EQ(a.vertices.capacity(), 10u);  // shrunk back to the size
    EXPECT_EQ(a.vertex_mask.size(), 10u);
    expect_one_merge_message(ui);
}

// Without the reservation, the failure comes while the arrays grow. Vertices, indices and masks
// must all return to their old sizes, or faces and mask bits would refer to vertices that are
// gone.
TEST_F(append_budget, insert_failure_cuts_the_geometry_back_and_still_appends_the_paths)
{
    struct cRow {
        const char* what;
        size_t faces_of_a;  // many faces on few vertices make the index array the larger one
        size_t budget;
    };
    const cRow rows[] = {
        {"vertices", 2, 17 * sizeof(cMesh_vertex)},
        // 18 vertices (792 bytes) fit; 4 * 300 + 8 indices (4832 bytes) do not.
        {"indices", 300, 4 * 300 * sizeof(uint32_t) + 7 * sizeof(uint32_t)},
    };
    for (const cRow& r : rows) {
        SCOPED_TRACE(r.what);
        cMesh a = points(10, 0);
        for (size_t f = 0; f < r.faces_of_a; ++f) a.quads.insert(a.quads.end(), {0, 1, 2, 3});
        a.sync_mask_sizes();
        // The last vertex is selected, so cutting the mask back one bit too far would lose it.
        a.vertex_mask.set(9);
        a.vbo_current = 1;
        const cMesh b = donor();
        // Set after both meshes are built and ended with each row, so the next row can build its
        // larger mesh.
        cBudget_guard low_budget(r.budget);
        cRecording_ui_services local_ui;
        EXPECT_FALSE(a.append(b, false));
        EXPECT_EQ(a.vertices.size(), 10u);
        EXPECT_EQ(a.vertices[9].tag, 9);
        EXPECT_EQ(a.quads.size(), 4 * r.faces_of_a);
        EXPECT_EQ(a.vertex_mask.size(), 10u);
        EXPECT_TRUE(a.vertex_mask.get(9));
        EXPECT_EQ(a.face_mask.size(), r.faces_of_a);
        EXPECT_EQ(a.paths.count(), 1);  // B's path
        EXPECT_EQ(a.vbo_current, 0);
        expect_one_merge_message(local_ui);
    }
}

TEST_F(append_budget, append_all_reserve_failure_appends_nothing)
{
    cMesh a = receiver();
    const cMesh b = donor(), c = points(3, 200);
    // The receiver and B alone, 18 vertices, would fit in 20; the total of 21 does not. Nothing of
    // B may be appended, since the list is reserved as a whole.
    set_mesh_memory_budget(20 * sizeof(cMesh_vertex));  // 10 + 8 + 3 vertices do not fit
    EXPECT_FALSE(a.append_all({&b, &c}, true));
    expect_unchanged_receiver(a);
    EXPECT_EQ(a.vertices.capacity(), 10u);
    expect_one_merge_message(ui);
}

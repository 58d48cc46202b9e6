#include <gtest/gtest.h>

#include <cmath>

#include "foundation/geometry.h"
#include "mesh/mesh.h"
#include "selection_fixtures.h"
#include "support/recorders.h"

using namespace selection_fixtures;

namespace {

constexpr uint32_t R = k_removed_index;

cTexture* fake_texture()
{
    static int slot;
    return reinterpret_cast<cTexture*>(&slot);
}

// Eight vertices on the unit circle (vertex i at 45 i degrees), normals +z,
// with faces K0 (1,3,7,6), K1 (0,1,6,4), D0 (1,2,3,7), D1 (4,5,6,0) and a
// removed face.
cMesh ring_of_eight()
{
    cMesh m;
    for (int i = 0; i < 8; ++i) {
        const double a = 3.1415927 * i / 4.0;
        m.add_vertex(vertex_at(static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f, {0, 0, 1}));
    }
    add_face(m, 1, 3, 7, 6);
    add_face(m, 0, 1, 6, 4);
    add_face(m, 1, 2, 3, 7);
    add_face(m, 4, 5, 6, 0);
    add_face(m, R, R, R, R);
    m.sync_mask_sizes();
    return m;
}

} // namespace

// ---- mask conversion ---------------------------------------------------------------

TEST(mask_delete, face_mask_from_vertex_mask_selects_faces_whose_four_corners_are_selected)
{
    cMesh m = grid(2, 2);  // vertices 0..8
    m.quads.clear();
    add_face(m, 1, 2, 3, 1);   // all corners selected
    add_face(m, 1, 2, 3, 4);   // corner 4 not
    add_face(m, 1, 2, 3, 99);  // out of range
    add_face(m, 1, 2, R, 3);   // removed corner
    m.sync_mask_sizes();
    m.face_mask.set(1);
    for (uint32_t v : {1u, 2u, 3u}) m.vertex_mask.set(v);
    m.face_mask_from_vertex_mask(m.face_mask);
    EXPECT_EQ(m.face_mask.size(), 4u);
    EXPECT_EQ(set_bits(m.face_mask), (std::vector<uint32_t>{0}));

    // Written into the vertex mask itself, the result is still the face one.
    m.face_mask_from_vertex_mask(m.vertex_mask);
    EXPECT_EQ(m.vertex_mask.size(), 4u);
    EXPECT_EQ(set_bits(m.vertex_mask), (std::vector<uint32_t>{0}));

    cMesh big = grid(30, 30);  // 900 faces: the parallel loop
    for (int j = 0; j <= 30; ++j)
        for (int i = 0; i <= 10; ++i) big.vertex_mask.set(static_cast<size_t>(j * 31 + i));
    cBit_vector out;
    big.face_mask_from_vertex_mask(out);
    EXPECT_EQ(mask_count(out), 300u);
    for (size_t f = 0; f < 900; ++f) ASSERT_EQ(out.get(f), f % 30 < 10) << f;
}

TEST(mask_delete, vertex_mask_from_face_mask_selects_the_corners_of_selected_faces)
{
    cMesh m = grid(2, 1);  // faces (0,1,4,3), (1,2,5,4)
    add_face(m, 0, R, 99, 3);
    m.sync_mask_sizes();
    m.vertex_mask.set(0);  // cleared by the conversion
    m.face_mask.set(1);
    m.vertex_mask_from_face_mask(m.vertex_mask);
    EXPECT_EQ(set_bits(m.vertex_mask), (std::vector<uint32_t>{1, 2, 4, 5}));
    m.clear_face_mask();
    m.face_mask.set(2);
    cBit_vector out;
    m.vertex_mask_from_face_mask(out);
    EXPECT_EQ(out.size(), 6u);
    EXPECT_EQ(set_bits(out), (std::vector<uint32_t>{0, 3}));

    cMesh big = grid(30, 30);
    for (size_t f = 0; f < 900; f += 30) big.face_mask.set(f);  // the first column
    big.vertex_mask_from_face_mask(out);
    EXPECT_EQ(mask_count(out), 62u);
    for (size_t v = 0; v < out.size(); ++v) ASSERT_EQ(out.get(v), v % 31 < 2) << v;
}

// ---- deleting masked parts ------------------------------------------------------

TEST(mask_delete, deleting_vertices_renumbers_faces_and_marks_those_that_used_them_removed)
{
    cMesh m = ring_of_eight();
    m.paths.paths.emplace_back();
    const std::vector<cVec3> old = positions(m);
    m.vertex_mask.set(2);
    m.vertex_mask.set(5);
    m.face_mask.set(1);
    m.delete_masked(true, false);
    EXPECT_EQ(positions(m), (std::vector<cVec3>{old[0], old[1], old[3], old[4], old[6], old[7]}));
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{1, 2, 5, 4, 0, 1, 4, 3, R, R, R, R, R, R, R, R, R, R, R, R}));
    EXPECT_EQ(m.vertex_mask.size(), 6u);
    EXPECT_TRUE(mask_none_set(m.vertex_mask));
    EXPECT_EQ(set_bits(m.face_mask), (std::vector<uint32_t>{1}));  // still on the same face
    EXPECT_EQ(m.paths.count(), 1);

    // Nothing selected: nothing changes.
    const std::vector<uint32_t> quads = m.quads;
    m.delete_masked(true, false);
    EXPECT_EQ(m.quads, quads);
    EXPECT_EQ(m.vertex_count(), 6u);

    // A point set keeps its other vertices.
    cMesh points;
    for (int i = 0; i < 4; ++i) points.add_vertex(vertex_at(static_cast<float>(i), 0, 0, {0, 0, 1}));
    points.sync_mask_sizes();
    points.vertex_mask.set(0);
    points.delete_masked(true, false);
    EXPECT_EQ(positions(points), (std::vector<cVec3>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
}

TEST(mask_delete, deleting_vertices_and_faces_in_one_call_keeps_the_face_mask_aligned)
{
    cMesh m = ring_of_eight();
    m.texture = fake_texture();
    m.paths.paths.emplace_back();
    const std::vector<cVec3> old = positions(m);
    m.vertex_mask.set(2);
    m.vertex_mask.set(5);
    m.face_mask.set(1);  // K1
    m.delete_masked(true, true);
    // K0 alone remains, on its own four vertices; the removed faces are gone.
    EXPECT_EQ(positions(m), (std::vector<cVec3>{old[1], old[3], old[6], old[7]}));
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 3, 2}));
    EXPECT_TRUE(m.paths.empty());
    EXPECT_EQ(m.texture, fake_texture());
    EXPECT_EQ(m.vertex_mask.size(), 4u);
    EXPECT_EQ(m.face_mask.size(), 1u);
    EXPECT_TRUE(mask_none_set(m.face_mask));
}

TEST(mask_delete, deleting_out_of_memory_keeps_the_mesh)
{
    cRecording_ui_services ui;
    for (bool vertex : {true, false}) {
        cMesh m = ring_of_eight();
        m.vertex_mask.set(2);
        m.face_mask.set(0);
        const cMesh before = m;
        {
            cBudget_guard budget(100);  // below six vertices (264 bytes)
            m.delete_masked(vertex, !vertex);
        }
        EXPECT_EQ(positions(m), positions(before)) << vertex;
        EXPECT_EQ(m.quads, before.quads);
        EXPECT_EQ(set_bits(m.vertex_mask), (std::vector<uint32_t>{2}));
        EXPECT_EQ(set_bits(m.face_mask), (std::vector<uint32_t>{0}));
    }
    const std::vector<cRecorded_message> messages = ui.messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, k_vertex_memory_text);
    EXPECT_EQ(messages[1].text, k_vertex_memory_text);
    EXPECT_EQ(messages[1].type, 1);
}

TEST(mask_delete, delete_transparent_faces_removes_only_faces_without_an_opaque_corner)
{
    cMesh m = grid(3, 1);  // faces (0,1,5,4), (1,2,6,5), (2,3,7,6)
    for (uint32_t v : {0u, 1u, 2u, 4u, 5u}) m.vertices[v].colour.a = 0;
    m.face_mask.set(2);
    m.delete_transparent_faces();
    // Face 1 has three transparent corners and one opaque one: it stays.
    EXPECT_EQ(m.face_count(), 2u);
    EXPECT_EQ(positions(m), (std::vector<cVec3>{{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}));
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 4, 3, 1, 2, 5, 4}));
    EXPECT_TRUE(mask_none_set(m.face_mask));

    // Nothing transparent: the mesh stays as it is, paths and loose vertices included.
    cMesh n = grid(1, 1);
    n.add_vertex(vertex_at(5, 5, 0, {0, 0, 1}));
    n.paths.paths.emplace_back();
    n.sync_mask_sizes();
    n.face_mask.set(0);
    n.delete_transparent_faces();
    EXPECT_EQ(n.vertex_count(), 5u);
    EXPECT_EQ(n.paths.count(), 1);
    EXPECT_TRUE(mask_none_set(n.face_mask));
}

TEST(mask_delete, split_into_face_groups_gives_each_group_its_own_vertices_and_hard_edges)
{
    cMesh m = grid(2, 1);  // faces (0,1,4,3), (1,2,5,4)
    m.vertices[2].position.z = 1.0f;  // face 1 folds up along the shared edge
    m.vertices[5].position.z = 1.0f;
    m.texture = fake_texture();
    m.face_mask.set(0);
    // Face 1 first, face 0 listed twice and a face number beyond the mesh.
    ASSERT_TRUE(m.split_into_face_groups({{1}, {0, 7, 0}}));
    ASSERT_EQ(m.vertex_count(), 8u);
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 3, 2, 4, 5, 7, 6}));
    EXPECT_EQ(positions(m), (std::vector<cVec3>{{1, 0, 0}, {2, 0, 1}, {1, 1, 0}, {2, 1, 1}, {0, 0, 0}, {1, 0, 0},
                                                {0, 1, 0}, {1, 1, 0}}));
    // Every corner carries its own face's normal: the fold is a hard edge.
    for (int f = 0; f < 2; ++f) {
        const uint32_t* q = &m.quads[static_cast<size_t>(f) * 4];
        cVec3 n;
        quad_normal(n, m.vertices[q[0]].position, m.vertices[q[1]].position, m.vertices[q[2]].position,
                    m.vertices[q[3]].position);
        for (int k = 0; k < 4; ++k) {
            const cVec3& vn = m.vertices[q[k]].normal;
            EXPECT_NEAR(vn.x, -n.x, 1e-6f);
            EXPECT_NEAR(vn.y, -n.y, 1e-6f);
            EXPECT_NEAR(vn.z, -n.z, 1e-6f);
        }
    }
    EXPECT_NE(m.vertices[0].normal, m.vertices[5].normal);  // one position, two normals
    EXPECT_EQ(m.texture, fake_texture());
    EXPECT_EQ(m.face_mask.size(), 2u);
    EXPECT_TRUE(mask_none_set(m.face_mask));

    // A face in two groups is present twice; a face in none is absent.
    cMesh twice = grid(2, 1);
    ASSERT_TRUE(twice.split_into_face_groups({{0}, {0}}));
    EXPECT_EQ(twice.vertex_count(), 8u);
    EXPECT_EQ(twice.quads, (std::vector<uint32_t>{0, 1, 3, 2, 4, 5, 7, 6}));
    EXPECT_EQ(twice.vertices[4].position, (cVec3{0, 0, 0}));
}

TEST(mask_delete, split_into_face_groups_out_of_memory_keeps_the_mesh)
{
    cRecording_ui_services ui;
    cMesh m = grid(2, 1);
    m.face_mask.set(1);
    const cMesh before = m;
    {
        cBudget_guard budget(100);
        EXPECT_FALSE(m.split_into_face_groups({{0}, {1}}));
    }
    EXPECT_EQ(positions(m), positions(before));
    EXPECT_EQ(m.quads, before.quads);
    EXPECT_EQ(m.vertices[0].normal, before.vertices[0].normal);
    EXPECT_EQ(set_bits(m.face_mask), (std::vector<uint32_t>{1}));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, k_vertex_memory_text);
}

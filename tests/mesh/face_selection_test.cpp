/*
 * Checks the mask-driven face operations of cMesh on small grids and cubes whose vertex and face
 * numbers can be worked out by hand. A test sets bits in the face or vertex mask, runs an
 * operation, then compares masks, positions and index lists with literal results. Extraction,
 * splitting, deletion and appending all take the face mask as their selection, so it is set before
 * the call and checked again where the source must survive. Larger grids repeat some checks with a
 * formula in place of literals. The last test lowers a memory budget to reach the failure paths
 * and then shows that the same mesh still works.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "mesh/mesh.h"
#include "selection_fixtures.h"
#include "support/recorders.h"

using namespace selection_fixtures;

namespace {

// Gives a non-null pointer that is the same on every call, so tests can compare m.texture with a
// later fake_texture(). It points at an int, not at a cTexture, so it may be compared but must not
// be dereferenced.
cTexture* fake_texture()
{
    static int slot;
    return reinterpret_cast<cTexture*>(&slot);
}

} // namespace

// ---- masks ------------------------------------------------------------------------

TEST(face_selection, masks_from_weights_sets_bits_of_nonzero_and_nan_weights)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    cMesh m = grid(3, 2);  // 12 vertices, 6 faces
    m.vertex_mask.set(11);  // beyond the weight list: kept
    // The seven weights cover vertices 0..6. NaN compares unequal to zero and so sets its bit,
    // -0.0f equals zero and does not, and 1e-30f is tiny but still nonzero.
    const std::vector<float> vw = {0.0f, 1.0f, nan, 0.0f, -0.0f, -2.5f, 1e-30f};
    // Faces 6 and 7 do not exist; their weights of 1 must neither grow the mask nor be written
    // past its end.
    const std::vector<float> fw = {nan, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 1.0f, 1.0f};  // longer than the mask
    m.face_mask.set(1);  // weight 0: cleared
    m.masks_from_weights(&vw, &fw);
    EXPECT_EQ(set_bits(m.vertex_mask), (std::vector<uint32_t>{1, 2, 5, 6, 11}));
    EXPECT_EQ(m.face_mask.size(), 6u);
    EXPECT_EQ(set_bits(m.face_mask), (std::vector<uint32_t>{0, 3}));

    // Without lists nothing changes.
    m.masks_from_weights(nullptr, nullptr);
    EXPECT_EQ(set_bits(m.face_mask), (std::vector<uint32_t>{0, 3}));
}

TEST(face_selection, masks_from_weights_on_many_vertices_matches_every_weight)
{
    cMesh m = grid(40, 40);  // 1681 vertices, 1600 faces: the parallel loops
    std::vector<float> vw(m.vertex_count()), fw(m.face_count());
    for (size_t i = 0; i < vw.size(); ++i) vw[i] = static_cast<float>(i % 3);
    for (size_t i = 0; i < fw.size(); ++i) fw[i] = i % 5 == 0 ? 1.0f : 0.0f;
    m.vertex_mask.resize(0);  // synced first
    m.masks_from_weights(&vw, &fw);
    // Stops the test on a wrong size, because the loops below read bits up to the weight count.
    ASSERT_EQ(m.vertex_mask.size(), vw.size());
    for (size_t i = 0; i < vw.size(); ++i) ASSERT_EQ(m.vertex_mask.get(i), i % 3 != 0) << i;
    for (size_t i = 0; i < fw.size(); ++i) ASSERT_EQ(m.face_mask.get(i), i % 5 == 0) << i;
}

TEST(face_selection, face_and_vertex_mask_clear_and_invert_after_syncing)
{
    cMesh m = grid(2, 1);
    m.face_mask.resize(0);
    m.vertex_mask.resize(0);
    // Both masks have size 0 here. The call has to grow the face mask to two cleared bits before
    // flipping, since flipping an empty mask would select nothing.
    m.invert_face_mask();
    EXPECT_EQ(set_bits(m.face_mask), (std::vector<uint32_t>{0, 1}));
    // Vertex bit 4 is a witness: clearing the face mask must leave the vertex mask alone.
    m.vertex_mask.resize(6);
    m.vertex_mask.set(4);
    m.clear_face_mask();
    EXPECT_TRUE(mask_none_set(m.face_mask));
    EXPECT_TRUE(m.vertex_mask.get(4));
    m.clear_vertex_mask();
    EXPECT_TRUE(mask_none_set(m.vertex_mask));

    // An empty mask counts as all set and as none set at once, so a caller that takes "all set" to
    // mean "something is selected" must test for emptiness itself.
    cBit_vector empty;
    EXPECT_TRUE(mask_all_set(empty));
    EXPECT_TRUE(mask_none_set(empty));
    EXPECT_FALSE(mask_any_set(empty));
}

TEST(face_selection, all_quad_refs_gives_one_reference_per_face_invalid_when_out_of_range)
{
    cMesh m = grid(2, 1);
    // Index 99 lies outside the six vertices. The face still gets an entry, which keeps the
    // position in the list equal to the face number.
    add_face(m, 0, 1, 99, 3);
    m.quads.push_back(2);  // a trailing index is no face
    const std::vector<cQuad_ref> refs = m.all_quad_refs();
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[0].face, 0);
    EXPECT_EQ(refs[1].face, 1);
    // Face 1 is (1, 2, 5, 4), so corner 2 is vertex 5 and corner 3 is index 4. Corners are
    // addresses inside m.vertices, so references taken before that vector reallocates would
    // dangle.
    EXPECT_EQ(refs[1].corners[2], &m.vertices[5]);
    EXPECT_EQ(refs[1].corner_index(3), 4u);
    EXPECT_FALSE(refs[2].valid());

    cMesh big = grid(20, 20);
    const std::vector<cQuad_ref> many = big.all_quad_refs();
    ASSERT_EQ(many.size(), 400u);
    for (int f = 0; f < 400; ++f) {
        ASSERT_EQ(many[static_cast<size_t>(f)].face, f);
        ASSERT_EQ(many[static_cast<size_t>(f)].corners[0], &big.vertices[big.quads[static_cast<size_t>(f) * 4]]);
    }
}

TEST(face_selection, unmask_collapsed_faces_clears_faces_with_a_repeated_neighbouring_corner)
{
    struct cCase {
        uint32_t q[4];
        bool stays;
    };
    // Neighbours are taken around the loop, so corner 3 is next to corner 0: {0, 1, 2, 0}
    // collapses on that closing edge. In {0, 1, 0, 1} the equal corners are opposite each other,
    // and the face stays.
    const cCase cases[] = {
        {{0, 1, 2, 3}, true},   {{0, 1, 2, 0}, false}, {{0, 1, 2, 2}, false},
        {{0, 0, 1, 2}, false},  {{0, 1, 1, 2}, false}, {{0, 1, 0, 1}, true},  // not neighbours
        {{0, 1, 2, 99}, false},                                                 // invalid reference
    };
    cMesh m = grid(1, 1);
    m.quads.clear();
    for (const cCase& c : cases) add_face(m, c.q[0], c.q[1], c.q[2], c.q[3]);
    add_face(m, 0, 1, 2, 0);  // collapsed but not masked: stays unmasked
    m.sync_mask_sizes();
    // The mask starts clear, and the extra face after the cases is left out here. Its bit must
    // still be clear at the end, as the call may remove bits but not add them.
    for (size_t f = 0; f < std::size(cases); ++f) m.face_mask.set(f);
    m.unmask_collapsed_faces();
    for (size_t f = 0; f < std::size(cases); ++f) EXPECT_EQ(m.face_mask.get(f), cases[f].stays) << f;
    EXPECT_FALSE(m.face_mask.get(std::size(cases)));
}

// ---- connected faces ----------------------------------------------------------

TEST(face_selection, select_connected_faces_masks_the_six_faces_of_the_touched_cube_only)
{
    // The two cubes share no vertices: faces 0..5 belong to the first and 6..11 to the second.
    cMesh m;
    add_cube(m, 0.0f);
    add_cube(m, 3.0f);
    m.sync_mask_sizes();
    for (uint32_t start : {2u, 5u}) {
        select_faces(m, {start});
        m.select_connected_faces();
        EXPECT_EQ(set_bits(m.face_mask), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5})) << start;
    }
    // The expected result holds nothing of the first cube, so select_faces has to replace the
    // previous selection, not add to it.
    select_faces(m, {9});
    m.select_connected_faces();
    EXPECT_EQ(set_bits(m.face_mask), (std::vector<uint32_t>{6, 7, 8, 9, 10, 11}));
    select_faces(m, {});
    m.select_connected_faces();
    EXPECT_TRUE(mask_none_set(m.face_mask));
}

TEST(face_selection, select_connected_faces_follows_shared_corners_in_both_directions)
{
    // A strip of 6 quads, a triangle touching its last quad at one corner,
    // a separate quad and two removed faces.
    cMesh m = grid(6, 1);  // vertices 0..6 bottom, 7..13 top; faces 0..5
    // The index of the first added vertex, 14. Face 6 becomes (13, 14, 15, 13) and meets the strip
    // at vertex 13, the last corner of its top row.
    const uint32_t far = static_cast<uint32_t>(m.vertices.size());
    m.add_vertex(vertex_at(7, 2, 0, {0, 0, 1}));
    m.add_vertex(vertex_at(8, 2, 0, {0, 0, 1}));
    m.add_vertex(vertex_at(20, 0, 0, {0, 0, 1}));
    m.add_vertex(vertex_at(21, 0, 0, {0, 0, 1}));
    m.add_vertex(vertex_at(21, 1, 0, {0, 0, 1}));
    m.add_vertex(vertex_at(20, 1, 0, {0, 0, 1}));
    add_face(m, 13, far, far + 1, 13);                        // 6: touches vertex 13 only
    add_face(m, far + 2, far + 3, far + 4, far + 5);          // 7: apart
    add_face(m, k_removed_index, k_removed_index, k_removed_index, k_removed_index);  // 8
    add_face(m, k_removed_index, k_removed_index, k_removed_index, k_removed_index);  // 9
    m.sync_mask_sizes();

    struct cCase {
        std::vector<uint32_t> start, expected;
    };
    // Start 6 needs more than one sweep in ascending face order: the first reaches face 5 through
    // vertex 13, but faces 4 down to 0 were passed before their vertices were marked. Start 8
    // shows that k_removed_index in faces 8 and 9 is not taken for a shared vertex.
    const cCase cases[] = {
        {{3}, {0, 1, 2, 3, 4, 5, 6}},
        {{6}, {0, 1, 2, 3, 4, 5, 6}},
        {{7}, {7}},
        {{8}, {8}},  // removed faces share no vertex with anything
        {{0, 7}, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const cCase& c : cases) {
        select_faces(m, c.start);
        m.select_connected_faces();
        EXPECT_EQ(set_bits(m.face_mask), c.expected) << c.start[0];
    }
}

TEST(face_selection, select_connected_faces_on_a_large_grid_reaches_every_face)
{
    cMesh m = grid(60, 60);
    // Face 1234 is row 20, column 34 (20 * 60 + 34), well inside the grid, so the selection has to
    // spread in all directions.
    select_faces(m, {1234});
    m.select_connected_faces();
    EXPECT_TRUE(mask_all_set(m.face_mask));
    EXPECT_EQ(m.face_mask.size(), 3600u);
}

// ---- faces behind a plane --------------------------------------------------------

TEST(face_selection, faces_behind_plane_marks_centres_strictly_on_the_negative_side)
{
    cMesh m = grid(2, 2);  // face centres (0.5|1.5, 0.5|1.5)
    struct cCase {
        cVec3 point, normal;
        bool invert;
        std::vector<uint32_t> expected;
    };
    // For the plane x = 1 with normal +x, face 0's centre gives 0.5 - 1 = -0.5 and is marked,
    // while face 1 gives +0.5 and is not. A centre on the plane gives 0 and goes to the inverted
    // result, so a face is in exactly one of the two.
    const cCase cases[] = {
        {{0.5f, 0.5f, 0}, {1, 0, 0}, false, {}},           // through face 0's centre: not marked
        {{0.5f, 0.5f, 0}, {1, 0, 0}, true, {0, 1, 2, 3}},  // inverted: marked
        {{1, 0, 0}, {1, 0, 0}, false, {0, 2}},
        {{1, 0, 0}, {-1, 0, 0}, false, {1, 3}},
        {{0, 1, 0}, {0, 1, 0}, true, {2, 3}},
        {{0, 0, 1}, {0, 0, 1}, false, {0, 1, 2, 3}},
    };
    m.face_mask.set(3);
    for (const cCase& c : cases) {
        // The outputs start with stale content, one set bit in a mask of the wrong size and five
        // references, to show that the call replaces both and doesn't append.
        cBit_vector marks;
        marks.resize(1);
        marks.set(0);
        std::vector<cQuad_ref> refs(5);
        m.faces_behind_plane(c.point, c.normal, c.invert, &refs, &marks);
        EXPECT_EQ(marks.size(), 4u);
        EXPECT_EQ(set_bits(marks), c.expected);
        std::vector<uint32_t> ref_faces;
        for (const cQuad_ref& r : refs) ref_faces.push_back(static_cast<uint32_t>(r.face));
        EXPECT_EQ(ref_faces, c.expected);
    }
    EXPECT_EQ(set_bits(m.face_mask), (std::vector<uint32_t>{3}));  // the mesh's mask untouched
    // Both outputs are optional; passing neither must simply return.
    m.faces_behind_plane({0, 0, 0}, {1, 0, 0}, true, nullptr, nullptr);

    cMesh big = grid(30, 30);
    cBit_vector marks;
    // The normal points to -x, so centres beyond x = 10 are behind the plane: column 10 has its
    // centre at 10.5 and gives -0.5. That leaves 20 columns in 30 rows, 600 faces.
    big.faces_behind_plane({10, 0, 0}, {-1, 0, 0}, false, nullptr, &marks);
    EXPECT_EQ(mask_count(marks), 600u);  // columns 10..29
    for (size_t f = 0; f < 900; ++f) ASSERT_EQ(marks.get(f), f % 30 >= 10) << f;
}

// ---- extraction --------------------------------------------------------------------

TEST(face_selection, extract_masked_faces_copies_one_quad_of_a_grid)
{
    // A 3 x 3 grid uses most of its vertices' map entries, a 12 x 12 grid few:
    // both ways of ordering the used vertices.
    for (int size : {3, 12}) {
        cMesh m = grid(size, size);
        m.texture = fake_texture();
        m.paths.paths.emplace_back();
        const uint32_t face = static_cast<uint32_t>(size + 1);  // the quad at (1, 1)
        select_faces(m, {face});
        const cMesh before = m;
        // The output starts with a quad of its own, which must be gone afterwards.
        cMesh out = grid(1, 1);
        ASSERT_TRUE(m.extract_masked_faces(out));
        // Used vertices keep their ascending order and are numbered from 0. For size 3 the quad
        // (5, 6, 10, 9) uses 5, 6, 9, 10, which become 0, 1, 2, 3, hence the indices 0, 1, 3, 2.
        EXPECT_EQ(positions(out), (std::vector<cVec3>{{1, 1, 0}, {2, 1, 0}, {1, 2, 0}, {2, 2, 0}})) << size;
        EXPECT_EQ(out.quads, (std::vector<uint32_t>{0, 1, 3, 2}));
        EXPECT_EQ(out.vertex_mask.size(), 4u);
        EXPECT_EQ(out.face_mask.size(), 1u);
        EXPECT_TRUE(mask_none_set(out.face_mask));
        EXPECT_TRUE(out.paths.empty());
        EXPECT_EQ(out.texture, nullptr);
        EXPECT_EQ(positions(m), positions(before));
        EXPECT_EQ(m.quads, before.quads);
        EXPECT_EQ(set_bits(m.face_mask), (std::vector<uint32_t>{face}));
        EXPECT_EQ(m.paths.count(), 1);

        // An empty selection is a success with an empty result, not a failure.
        select_faces(m, {});
        ASSERT_TRUE(m.extract_masked_faces(out));
        EXPECT_TRUE(out.vertices.empty());
        EXPECT_TRUE(out.quads.empty());
    }
}

TEST(face_selection, extract_masked_faces_rewinds_against_normals_and_drops_refused_faces)
{
    cMesh m = grid(2, 1);  // faces (0,1,4,3), (1,2,5,4)
    // Turning vertices 1, 2, 4 and 5 down covers all of face 1. Face 0 is left with two corners up
    // (0 and 3) and two down (1 and 4), and that mix keeps its stored order.
    m.vertices[2].normal = {0, 0, -1};
    m.vertices[5].normal = {0, 0, -1};
    m.vertices[1].normal = {0, 0, -1};
    m.vertices[4].normal = {0, 0, -1};
    add_face(m, 0, 1, 4, 0);   // 2: a triangle face 0 already holds
    add_face(m, 0, 1, 2, 0);   // 3: collinear, no area
    // One removed corner is enough to refuse the face, even though the other three would form a
    // triangle.
    add_face(m, 0, k_removed_index, 4, 3);  // 4: removed
    add_face(m, 3, 4, 77, 3);  // 5: out of range
    m.add_vertex(vertex_at(9, 9, 0, {0, 0, 1}));  // 6: used by no face
    m.sync_mask_sizes();
    // The mask is all clear after syncing, so inverting it selects all six faces, including the
    // four that will be refused. Refused faces are left out without making the call fail.
    m.invert_face_mask();
    cMesh out;
    ASSERT_TRUE(m.extract_masked_faces(out));
    EXPECT_EQ(out.vertex_count(), 6u);
    // Face 1's corner normals point down, so it is stored reversed.
    EXPECT_EQ(out.quads, (std::vector<uint32_t>{0, 1, 4, 3, 4, 5, 2, 1}));
}

TEST(face_selection, extraction_with_the_triple_index_refuses_only_triangles_a_face_holds)
{
    cMesh m = grid(2, 2);
    add_face(m, 0, 2, 4, 0);  // no face holds 0, 2 and 4: kept
    add_face(m, 4, 5, 8, 4);  // face 3 (4, 5, 8, 7) holds them: refused
    // Corner order does not matter for the match: (0, 4, 2) is the same triple as (0, 2, 4). The
    // result depends on face order, because the earlier triangle is the one kept.
    add_face(m, 0, 4, 2, 0);  // now held by the triangle above: refused
    m.sync_mask_sizes();
    m.invert_face_mask();
    cMesh out;
    ASSERT_TRUE(m.extract_masked_faces(out));
    EXPECT_EQ(out.face_count(), 5u);
    // The four grid quads fill the first 16 indices. All nine vertices are in use, so the kept
    // triangle has its original numbers.
    EXPECT_EQ(std::vector<uint32_t>(out.quads.begin() + 16, out.quads.end()), (std::vector<uint32_t>{0, 2, 4, 0}));
}

TEST(face_selection, split_off_masked_faces_moves_them_into_the_output)
{
    cMesh m = grid(2, 1);
    m.texture = fake_texture();
    m.paths.paths.emplace_back();
    select_faces(m, {0});
    cMesh out;
    ASSERT_TRUE(m.split_off_masked_faces(out));
    // Vertices 1 and 4 lie on the edge shared by both faces and end up in both meshes, so six
    // vertices become four and four.
    EXPECT_EQ(positions(out), (std::vector<cVec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}));
    EXPECT_EQ(out.quads, (std::vector<uint32_t>{0, 1, 3, 2}));
    EXPECT_EQ(positions(m), (std::vector<cVec3>{{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0}}));
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 3, 2}));
    // Unlike extraction, which leaves the source's paths in place, splitting drops them from the
    // source; the texture stays.
    EXPECT_TRUE(m.paths.empty());
    EXPECT_EQ(m.texture, fake_texture());
    EXPECT_TRUE(mask_none_set(m.face_mask));
}

TEST(face_selection, delete_masked_faces_keeps_the_others_and_empties_when_all_are_masked)
{
    cMesh m = grid(2, 2);
    m.texture = fake_texture();
    select_faces(m, {1, 2});
    ASSERT_TRUE(m.delete_masked_faces());
    EXPECT_EQ(m.face_count(), 2u);
    // Faces 0 and 3 remain and meet at vertex 4. Vertices 2 and 6 are unused and go, so 0, 1, 3,
    // 4, 5, 7, 8 become 0..6 and face 3, (4, 5, 8, 7), becomes (3, 4, 6, 5).
    EXPECT_EQ(positions(m), (std::vector<cVec3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0},
                                                {2, 2, 0}}));
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 3, 2, 3, 4, 6, 5}));
    EXPECT_EQ(m.texture, fake_texture());

    // This selects both remaining faces only because the deletion left their mask bits clear.
    m.invert_face_mask();
    ASSERT_TRUE(m.delete_masked_faces());
    EXPECT_EQ(m.vertex_count(), 0u);
    EXPECT_EQ(m.face_count(), 0u);
    EXPECT_EQ(m.face_mask.size(), 0u);

    // Nothing masked: every face stays, unused vertices and the paths go.
    cMesh n = grid(1, 1);
    n.add_vertex(vertex_at(5, 5, 5, {0, 0, 1}));
    n.paths.paths.emplace_back();
    ASSERT_TRUE(n.delete_masked_faces());
    EXPECT_EQ(n.vertex_count(), 4u);
    EXPECT_EQ(n.quads, (std::vector<uint32_t>{0, 1, 3, 2}));
    EXPECT_TRUE(n.paths.empty());
}

TEST(face_selection, append_masked_faces_to_copies_or_moves_the_faces)
{
    for (bool copy : {true, false}) {
        cMesh m = grid(2, 1);
        select_faces(m, {1});
        cMesh out = grid(1, 1);
        ASSERT_TRUE(m.append_masked_faces_to(out, copy));
        EXPECT_EQ(out.vertex_count(), 8u);
        // The appended face is (0, 1, 3, 2) in its own numbering and is shifted by the four
        // vertices already in the output. Corners at equal positions, such as (1, 0, 0), are not
        // merged, so the count is 8.
        EXPECT_EQ(out.quads, (std::vector<uint32_t>{0, 1, 3, 2, 4, 5, 7, 6}));
        EXPECT_EQ(out.vertices[4].position, (cVec3{1, 0, 0}));
        EXPECT_EQ(m.face_count(), copy ? 2u : 1u) << copy;
        EXPECT_EQ(m.vertex_count(), copy ? 6u : 4u) << copy;
    }
}

TEST(face_selection, extraction_out_of_memory_keeps_the_mesh_and_leaves_the_output_empty)
{
    cRecording_ui_services ui;
    cMesh m = grid(3, 3);  // 16 vertices
    select_faces(m, {4});
    const cMesh before = m;
    // Compares with a copy taken before the budget was lowered. A failed call must leave
    // positions, indices and selection as they were, or the retry at the end would work on damaged
    // data.
    auto unchanged = [&] {
        EXPECT_EQ(positions(m), positions(before));
        EXPECT_EQ(m.quads, before.quads);
        EXPECT_EQ(set_bits(m.face_mask), (std::vector<uint32_t>{4}));
    };
    cMesh outs[3] = {grid(1, 1), grid(1, 1), grid(1, 1)};  // built before the budget is lowered
    {
        // 100 bytes hold the vertex map (64) but not four vertices (176).
        cBudget_guard budget(100);
        cMesh& out = outs[0];
        EXPECT_FALSE(m.extract_masked_faces(out));
        EXPECT_TRUE(out.vertices.empty());
        EXPECT_TRUE(out.quads.empty());
        unchanged();

        EXPECT_FALSE(m.split_off_masked_faces(outs[1]));
        EXPECT_TRUE(outs[1].vertices.empty());
        unchanged();

        EXPECT_FALSE(m.delete_masked_faces());
        unchanged();

        // The append target is treated differently from an extraction output: on failure it keeps
        // its own four vertices and isn't emptied. This holds for moving and for copying.
        EXPECT_FALSE(m.append_masked_faces_to(outs[2], false));
        EXPECT_EQ(outs[2].vertex_count(), 4u);
        EXPECT_FALSE(m.append_masked_faces_to(outs[2], true));
        EXPECT_EQ(outs[2].vertex_count(), 4u);
        unchanged();
    }
    const std::vector<cRecorded_message> messages = ui.messages();
    // One message per failed call: one extraction, one split, one deletion and two appends.
    ASSERT_EQ(messages.size(), 5u);
    for (const cRecorded_message& msg : messages) {
        EXPECT_EQ(msg.text, k_vertex_memory_text);
        EXPECT_EQ(msg.type, 1);
        EXPECT_EQ(msg.seconds, 4.0f);
    }

    // Restored: the same extraction succeeds.
    cMesh out;
    EXPECT_TRUE(m.extract_masked_faces(out));
    EXPECT_EQ(out.vertex_count(), 4u);
}

/*
 * Exercises the edits that change a cMesh in place: mirroring, colouring, moving and lifting
 * vertices by brightness. A test builds a mesh, applies an edit, and compares the result with
 * values worked out by hand or from a copy made beforehand. vbo_current is often set to 1 first,
 * because its fate is part of the contract: mirror, fill_colour, translate and translate_in_frame
 * set it to 0, while fill_colour_from, raise_by_brightness, a zero offset and a mirror on no axis
 * leave it. The closing test repeats edits from a table and compares one thread with four.
 */
#include <gtest/gtest.h>

#include <vector>

#include "mesh/mesh.h"
#include "transform_fixtures.h"

using namespace transform_fixtures;

namespace {

const cColor_rgba k_red{255, 0, 0, 255};
const cColor_rgba k_grey = cColor_rgba::from_word(k_default_vertex_colour);

// Reverses the corners inside each whole face, so {0, 1, 2, 3} becomes {3, 2, 1, 0}. The mirror
// tests compare index lists exactly, so mirror has to give this very order and not just the
// opposite winding. A trailing partial face is left alone.
std::vector<uint32_t> reversed_faces(const std::vector<uint32_t>& quads)
{
    std::vector<uint32_t> out(quads);
    for (size_t i = 0; i + 3 < out.size(); i += 4) {
        std::swap(out[i], out[i + 3]);
        std::swap(out[i + 1], out[i + 2]);
    }
    return out;
}

cCoord_frame frame_at(const cVec3& p)
{
    cCoord_frame f;
    f.set_at_point(p);
    return f;
}

} // namespace

// ---- mirroring ---------------------------------------------------------------------

// A flat square in the plane z = 4.5 with normals from its face.
cMesh make_plate()
{
    cMesh m;
    m.add_vertex(vertex_at({2.5f, 3.5f, 4.5f}));
    m.add_vertex(vertex_at({4, 3.5f, 4.5f}));
    m.add_vertex(vertex_at({4, 6, 4.5f}));
    m.add_vertex(vertex_at({2.5f, 6, 4.5f}));
    m.quads = {0, 1, 2, 3};
    m.compute_normals(false);
    return m;
}

TEST(mesh_edits, mirror_reflects_about_the_frame_and_keeps_normals_agreeing_with_the_faces)
{
    struct Row {
        bool x, y, z;
        // True when an odd number of axes is mirrored. One reflection turns the winding inside out
        // and a second turns it back, so x with y keeps the faces.
        bool faces_flipped;
    };
    const Row rows[] = {
        {true, false, false, true},  {false, true, false, true}, {false, false, true, true},
        {true, true, false, false},  {false, true, true, false}, {true, true, true, true},
    };
    const cVec3 centre{2, 3, 4};  // of the moved frame
    cCoord_frame turned;
    // The second point lies along +x and the third along +z, which gives Z = +x, Y = +z and X =
    // -y. Mirroring local x in this frame therefore reflects world y about 3.
    turned.set_from_points(centre, centre + cVec3{1, 0, 0}, centre + cVec3{0, 0, 1});
    // Both shapes lie wholly on one side of the centre, so no vertex sits on a mirror plane and
    // stays put by chance. Mirroring x takes 2.5 to 1.5 in the moved frame and to -2.5 in the
    // identity frame.
    for (const cMesh& shape : {make_box({2.5f, 3.5f, 4.5f}, {4, 6, 8}), make_plate()}) {
        for (const cCoord_frame& frame : {cCoord_frame(), frame_at(centre), turned}) {
            for (const Row& row : rows) {
                cMesh m = shape;
                m.vbo_current = 1;
                m.mirror(row.x, row.y, row.z, frame);
                // The mirror image: each mirrored local coordinate negated.
                for (size_t i = 0; i < m.vertex_count(); ++i) {
                    const cVec3 local = frame.to_local(shape.vertices[i].position);
                    cVec3 expected = frame.origin;
                    frame.add_local_offset(expected, {row.x ? -local.x : local.x, row.y ? -local.y : local.y,
                                                      row.z ? -local.z : local.z});
                    expect_near(m.vertices[i].position, expected, 1e-5f);
                }
                EXPECT_EQ(m.quads, row.faces_flipped ? reversed_faces(shape.quads) : shape.quads);
                // The normals are those the mirrored faces give.
                cMesh rebuilt = m;
                // Recomputing from the mirrored winding ties two results together: had mirror
                // reflected the normals on one axis without reversing the faces, the rebuilt
                // normals would point the opposite way.
                rebuilt.compute_normals(false);
                for (size_t i = 0; i < m.vertex_count(); ++i)
                    expect_near(m.vertices[i].normal, rebuilt.vertices[i].normal, 1e-5f);
                EXPECT_EQ(m.vbo_current, 0);
            }
        }
    }
}

TEST(mesh_edits, mirror_keeps_normals_that_were_not_taken_from_the_faces)
{
    cMesh m = make_box({0, 0, 0}, {1, 1, 1});
    // No face of the box has this normal, so normals recomputed from the faces would be caught.
    // The sign changes per mirrored axis: x gives (-0.6, 0, 0.8), then y and z give (-0.6, 0,
    // -0.8).
    m.set_all_normals({0.6f, 0.0f, 0.8f});
    m.mirror(true, false, false, cCoord_frame());
    for (const cMesh_vertex& v : m.vertices) EXPECT_EQ(v.normal, (cVec3{-0.6f, 0.0f, 0.8f}));
    m.mirror(false, true, true, frame_at({1, 2, 3}));
    for (const cMesh_vertex& v : m.vertices) expect_near(v.normal, {-0.6f, 0.0f, -0.8f}, 1e-6f);
}

TEST(mesh_edits, mirror_on_three_axes_negates_every_normal)
{
    cMesh m = make_random_mesh(600, 4);
    const cMesh before(m);
    m.mirror(true, true, true, cCoord_frame());
    for (size_t i = 0; i < m.vertex_count(); ++i) {
        EXPECT_EQ(m.vertices[i].position, -before.vertices[i].position);
        EXPECT_EQ(m.vertices[i].normal, -before.vertices[i].normal);
    }
    EXPECT_EQ(m.quads, reversed_faces(before.quads));
}

TEST(mesh_edits, mirror_on_no_axis_changes_nothing)
{
    cMesh m = make_box({0, 0, 0}, {1, 1, 1});
    m.vbo_current = 1;
    const cMesh before(m);
    m.mirror(false, false, false, frame_at({1, 1, 1}));
    EXPECT_TRUE(same_vertex_bytes(m, before));
    EXPECT_EQ(m.quads, before.quads);
    EXPECT_EQ(m.vbo_current, 1);
}

// ---- colours -------------------------------------------------------------------------

TEST(mesh_edits, fill_colour_sets_listed_vertices_or_all)
{
    struct Row {
        const char* name;
        std::vector<uint32_t> list;
        // Kept apart from the list because a null pointer and an empty list mean opposite things:
        // null colours every vertex, an empty list colours none.
        bool use_list;
        std::vector<bool> red;  // per vertex afterwards
    };
    const Row rows[] = {
        {"all", {}, false, {true, true, true, true, true}},
        {"listed; an index out of range is skipped", {1, 3, 3, 99}, true, {false, true, false, true, false}},
        {"empty list", {}, true, {false, false, false, false, false}},
    };
    for (const Row& row : rows) {
        cMesh m;
        for (int i = 0; i < 5; ++i) m.add_vertex(vertex_at({static_cast<float>(i), 0, 0}));
        m.vbo_current = 1;
        m.fill_colour(k_red, row.use_list ? &row.list : nullptr);
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(m.vertices[i].colour, row.red[i] ? k_red : k_grey) << row.name << " vertex " << i;
        EXPECT_EQ(m.vbo_current, 0) << row.name << ": cleared even by an empty list";
    }
}

TEST(mesh_edits, fill_colour_from_colours_the_tail_and_leaves_vbo_current)
{
    struct Row {
        size_t first;
        size_t expected_red;
    };
    // With five vertices, a first of 2 colours 2, 3 and 4. A first of 5 equals the count and 10
    // lies past it; both colour nothing.
    for (const Row& row : {Row{2, 3}, Row{0, 5}, Row{5, 0}, Row{10, 0}}) {
        cMesh m;
        for (int i = 0; i < 5; ++i) m.add_vertex(vertex_at({0, 0, 0}));
        m.vbo_current = 1;
        m.fill_colour_from(k_red, row.first);
        size_t red = 0;
        for (size_t i = 0; i < 5; ++i) {
            EXPECT_EQ(m.vertices[i].colour == k_red, i >= row.first) << i;
            red += m.vertices[i].colour == k_red;
        }
        EXPECT_EQ(red, row.expected_red);
        EXPECT_EQ(m.vbo_current, 1);
    }
}

// ---- moving -------------------------------------------------------------------------

TEST(mesh_edits, translate_adds_the_offset_and_a_zero_offset_does_nothing)
{
    cMesh m = make_box({0, 0, 0}, {1, 1, 1});
    m.vbo_current = 1;
    m.translate({0, 0, 0});
    EXPECT_EQ(m.vbo_current, 1);
    m.translate({1, -2, 0.5f});
    EXPECT_EQ(m.vertices[2].position, (cVec3{2, -1, 0.5f}));
    EXPECT_EQ(m.vbo_current, 0);
}

// The argument refers to a position inside the array being edited. If translate read it again
// through a reference while looping, vertex 0 would already have moved and later vertices would
// shift by twice the offset.
TEST(mesh_edits, translate_by_one_of_its_own_positions_moves_every_vertex_alike)
{
    cMesh m = make_random_mesh(2000, 6);
    const cMesh before(m);
    const cVec3 offset = m.vertices[0].position;
    m.translate(m.vertices[0].position);
    for (size_t i = 0; i < m.vertex_count(); ++i) {
        cVec3 expected = before.vertices[i].position;
        expected.add(offset);
        ASSERT_EQ(m.vertices[i].position, expected) << i;
    }
}

TEST(mesh_edits, translate_in_frame_moves_along_the_frame_axes)
{
    cCoord_frame turned;
    turned.set_from_points({7, 7, 7}, {8, 7, 7}, {7, 7, 8});  // Z = +x, Y = +z, X = -y
    struct Row {
        const char* name;
        cCoord_frame frame;
        cVec3 offset;
        cVec3 expected;  // of the vertex at the origin
    };
    // Offsets are in local axes. For the turned frame, 1 along X = -y, 2 along Y = +z and 3 along
    // Z = +x add up to (3, -1, 2) in world axes.
    const Row rows[] = {
        // The identity frame moves in world axes, as cMesh::translate.
        {"identity", cCoord_frame(), {1, 2, 3}, {1, 2, 3}},
        // Any other frame moves along its own axes; the default orientation's X is world -x.
        {"moved", frame_at({5, 5, 5}), {1, 2, 3}, {-1, 2, 3}},
        {"turned", turned, {1, 2, 3}, {3, -1, 2}},
    };
    for (const Row& row : rows) {
        cMesh m;
        m.add_vertex(vertex_at({0, 0, 0}));
        m.vbo_current = 1;
        m.translate_in_frame(row.offset.x, row.offset.y, row.offset.z, row.frame);
        expect_near(m.vertices[0].position, row.expected, 1e-6f, row.name);
        EXPECT_EQ(m.vbo_current, 0) << row.name;
        m.vbo_current = 1;
        m.translate_in_frame(0, 0, 0, row.frame);
        EXPECT_EQ(m.vbo_current, 1) << row.name << ": a zero offset does nothing";
    }
}

TEST(mesh_edits, raise_by_brightness_lifts_by_the_share_of_full_white)
{
    const cColor_rgba colours[] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {255, 0, 0, 0}, {51, 102, 153, 255}};
    // The lift is amount * (r + g + b) / 765. Red gives 2 * 255 / 765 = 2/3, and (51, 102, 153)
    // sums to 306, so 2 * 0.4 = 0.8. The red entry has alpha 0 and still rises, so alpha has no
    // share.
    const float expected_lift[] = {2.0f, 0.0f, 2.0f / 3.0f, 0.8f};
    cMesh m;
    for (const cColor_rgba& c : colours) {
        cMesh_vertex v = vertex_at({1, 2, 3});
        v.colour = c;
        m.add_vertex(v);
    }
    m.vbo_current = 1;
    m.raise_by_brightness(2.0f);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(m.vertices[i].position.z, 3.0f + expected_lift[i]) << i;
        EXPECT_EQ(m.vertices[i].position.x, 1.0f);
    }
    EXPECT_EQ(m.vertices[0].position.z, 5.0f) << "white rises by the full amount";
    EXPECT_EQ(m.vertices[1].position.z, 3.0f) << "black stays";
    EXPECT_EQ(m.vbo_current, 1);
}

// ---- one thread and many ----------------------------------------------------------------

TEST(mesh_edits, every_edit_gives_the_same_vertices_on_one_thread_and_on_four)
{
    std::vector<uint32_t> long_list;
    // 37 and 513 share no factor, so the first 513 entries visit 0 to 512 once each and the other
    // 687 are repeats. The 512-entry list misses just index 476. On the 512-vertex mesh, index 512
    // is out of range.
    for (uint32_t i = 0; i < 1200; ++i) long_list.push_back((i * 37) % 513);  // 513 entries or more, repeats
    const std::vector<uint32_t> short_list(long_list.begin(), long_list.begin() + 512);
    cCoord_frame frame;
    frame.set_from_points({1, 2, 3}, {2, 2, 4}, {1, 3, 3});
    struct Op {
        const char* name;
        std::function<void(cMesh&)> edit;
        bool per_vertex;
    };
    const Op ops[] = {
        {"mirror x", [&](cMesh& m) { m.mirror(true, false, false, frame); }, true},
        {"mirror xyz", [&](cMesh& m) { m.mirror(true, true, true, frame); }, true},
        {"fill_colour", [](cMesh& m) { m.fill_colour(k_red); }, true},
        {"fill_colour long list", [&](cMesh& m) { m.fill_colour(k_red, &long_list); }, false},
        {"fill_colour short list", [&](cMesh& m) { m.fill_colour(k_red, &short_list); }, false},
        {"fill_colour_from", [](cMesh& m) { m.fill_colour_from(k_red, 0); }, true},
        {"translate", [](cMesh& m) { m.translate({0.5f, -1, 2}); }, true},
        {"translate_in_frame", [&](cMesh& m) { m.translate_in_frame(0.5f, -1, 2, frame); }, true},
        {"raise_by_brightness", [](cMesh& m) { m.raise_by_brightness(1.5f); }, true},
    };
    for (const Op& op : ops) {
        // The sizes differ by one vertex, and both meshes take the same second argument because
        // expect_same_prefix needs them to start out with the same vertices.
        const cMesh above = make_random_mesh(513, 17);
        const cMesh at = make_random_mesh(512, 17);
        expect_same_on_one_and_four_threads(above, op.edit, op.name);
        expect_same_on_one_and_four_threads(at, op.edit, op.name);
        if (op.per_vertex) {
            cMesh a = above, b = at;
            op.edit(a);
            op.edit(b);
            expect_same_prefix(a, b, op.name);
        }
    }
    // The list fills colour exactly the listed vertices.
    cMesh m = make_random_mesh(600, 17);
    m.fill_colour(k_red, &long_list);
    // The list covers 0 to 512, so the 87 vertices from 513 on must keep their own colours.
    for (size_t i = 0; i < 600; ++i) EXPECT_EQ(m.vertices[i].colour == k_red, i < 513) << i;
}

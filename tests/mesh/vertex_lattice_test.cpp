/*
 * Checks how cell faces become mesh quads through a table that maps each lattice corner to a
 * vertex index, with -1 for a corner that has no vertex yet. A test sizes the table with init,
 * then adds faces by cell and face type; a corner already in the table reuses its vertex,
 * otherwise a vertex is appended and its index stored. Mesh and table therefore have to change
 * together, which is why the failure tests compare both. Memory shortages are staged with
 * cBudget_guard objects and end with their scope, and the last test lets several threads add to
 * one mesh.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/geometry.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/vertex_lattice.h"
#include "support/recorders.h"
#include "support/test_meshes.h"

namespace {

// Compared as a whole with the recorded text, so a change of wording in the posted message breaks
// the guarded-add test.
const char* const k_polycount_message = "Geometry merge/replace error (memory), out of limits (too much polycount).";

// Whole quads only, every index a vertex, every lattice entry -1 or a vertex.
void expect_consistent(const cMesh& m, const cVertex_lattice& lattice)
{
    // Also run after staged allocation failures: a face stopped halfway would show here, for
    // example as 66 indices after 16 whole faces and two corners.
    EXPECT_EQ(m.quads.size() % 4, 0u);
    for (uint32_t index : m.quads) EXPECT_LT(index, m.vertices.size());
    for (int32_t slot : lattice.corners) {
        EXPECT_GE(slot, -1);
        // The size is cast to signed because a slot of -1 compared with an unsigned size would
        // convert to a huge number and fail.
        EXPECT_LT(slot, static_cast<int32_t>(m.vertices.size()));
    }
}

} // namespace

TEST(vertex_lattice, init_fills_the_corner_table_x_fastest)
{
    cVertex_lattice lattice;
    ASSERT_TRUE(lattice.init(2, 3, 4));
    // Each axis has one corner more than it has cells, so 2 x 3 x 4 cells need 3 * 4 * 5 = 60
    // entries.
    EXPECT_EQ(lattice.corners.size(), 3u * 4u * 5u);
    EXPECT_TRUE(std::all_of(lattice.corners.begin(), lattice.corners.end(), [](int32_t c) { return c == -1; }));
    EXPECT_EQ(lattice.corner_slot(1, 0, 0), 1u);
    EXPECT_EQ(lattice.corner_slot(0, 1, 0), 3u);
    EXPECT_EQ(lattice.corner_slot(0, 0, 1), 12u);
    // The slot is x + 3 * (y + 4 * z) for this grid: 1 + 3 * (2 + 4 * 3) = 43. The three checks
    // before it pin the strides 1, 3 and 12 one at a time.
    EXPECT_EQ(lattice.corner_slot(1, 2, 3), 43u);

    ASSERT_TRUE(lattice.init(-3, 1, 1));  // a negative count is no cells
    EXPECT_EQ(lattice.nx, 0);
    // Zero cells along x still leave one layer of corners: 1 * 2 * 2 = 4.
    EXPECT_EQ(lattice.corners.size(), 4u);
    {
        // 11 * 11 * 11 = 1331 entries of four bytes are 5324 bytes, far over the limit of 64, so
        // init has to report failure instead of throwing.
        cBudget_guard budget(64);
        EXPECT_FALSE(lattice.init(10, 10, 10));
    }
    // After a failed init the counts must match the empty table; keeping the requested 10 would
    // let later index checks pass for corners that have no entry.
    EXPECT_EQ(lattice.nx, 0);
    EXPECT_TRUE(lattice.corners.empty());
}

TEST(vertex_lattice, each_face_type_adds_its_corners_in_order_with_the_normal_into_the_filled_cell)
{
    // Corner c_abc as "abc"; the filled cell is the neighbour for 0..5 and
    // the cell itself for 6..11.
    struct cCase {
        int face;
        const char* corners[4];
        // The normal leaves the cell for types 0..5 and enters it for 6..11. Types 0 and 6 thus
        // use the same four corners on the cell's low x side, listed in opposite directions.
        cVec3 into_filled;
    };
    const cCase cases[] = {
        {0, {"011", "010", "000", "001"}, {-1, 0, 0}}, {1, {"100", "110", "111", "101"}, {1, 0, 0}},
        {2, {"100", "101", "001", "000"}, {0, -1, 0}}, {3, {"010", "011", "111", "110"}, {0, 1, 0}},
        {4, {"001", "101", "111", "011"}, {0, 0, 1}},  {5, {"010", "110", "100", "000"}, {0, 0, -1}},
        {6, {"001", "000", "010", "011"}, {1, 0, 0}},  {7, {"101", "111", "110", "100"}, {-1, 0, 0}},
        {8, {"000", "001", "101", "100"}, {0, 1, 0}},  {9, {"110", "111", "011", "010"}, {0, -1, 0}},
        {10, {"011", "111", "101", "001"}, {0, 0, -1}}, {11, {"000", "100", "110", "010"}, {0, 0, 1}},
    };
    // Cell position and edge lengths differ between axes so that swapped axes change the result:
    // corner 111 of this cell must land at (1, 6, 6).
    const int x = 1, y = 2, z = 1;
    const float dx = 0.5f, dy = 2.0f, dz = 3.0f;
    for (const cCase& c : cases) {
        cVertex_lattice lattice;
        // Each case starts with a fresh lattice and mesh; otherwise corners found in the table
        // would reuse earlier vertices and the quad would not read 0, 1, 2, 3.
        ASSERT_TRUE(lattice.init(3, 4, 2));
        cMesh m;
        ASSERT_TRUE(lattice.add_cell_face(x, y, z, m, c.face, dx, dy, dz, nullptr));
        ASSERT_EQ(m.vertex_count(), 4u) << c.face;
        ASSERT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 2, 3})) << c.face;
        cVec3 p[4];
        for (int k = 0; k < 4; ++k) {
            const int a = c.corners[k][0] - '0', b = c.corners[k][1] - '0', cc = c.corners[k][2] - '0';
            p[k] = m.vertices[static_cast<size_t>(k)].position;
            EXPECT_EQ(p[k].x, static_cast<float>(x + a) * dx) << c.face << " corner " << k;
            EXPECT_EQ(p[k].y, static_cast<float>(y + b) * dy) << c.face << " corner " << k;
            EXPECT_EQ(p[k].z, static_cast<float>(z + cc) * dz) << c.face << " corner " << k;
            EXPECT_EQ(lattice.corners[lattice.corner_slot(x + a, y + b, z + cc)], k);
            const cMesh_vertex& v = m.vertices[static_cast<size_t>(k)];
            // A new vertex carries a zero normal, and with no colour passed its default 178 stays
            // unblended.
            EXPECT_EQ(v.normal.x, 0.0f);
            EXPECT_EQ(v.normal.length(), 0.0f);
            EXPECT_EQ(v.colour.r, 178);
            EXPECT_EQ(v.colour.a, 255);
        }
        // Right-hand rule over the listed order.
        const cVec3 turn = vec3_cross(p[1] - p[0], p[2] - p[1]);
        cVec3 n = vec3_unit(turn);
        EXPECT_EQ(n.x, c.into_filled.x) << c.face;
        EXPECT_EQ(n.y, c.into_filled.y) << c.face;
        EXPECT_EQ(n.z, c.into_filled.z) << c.face;
        cVec3 q;
        quad_normal(q, p[0], p[1], p[2], p[3]);
        EXPECT_EQ(q.x, c.into_filled.x) << c.face;
        EXPECT_EQ(q.y, c.into_filled.y) << c.face;
        EXPECT_EQ(q.z, c.into_filled.z) << c.face;
    }
}

TEST(vertex_lattice, border_faces_of_filled_cells_share_corner_vertices)
{
    // Two filled cells side by side along x, closed at every border: a box
    // of 10 quads over the 12 corners.
    cVertex_lattice lattice;
    ASSERT_TRUE(lattice.init(2, 1, 1));
    cMesh m;
    for (int x = 0; x < 2; ++x) {
        // The wall between the two filled cells gets no face: cell 0 closes only its low x side
        // with type 6 and cell 1 only its high x side with type 7.
        EXPECT_TRUE(lattice.add_cell_face(x, 0, 0, m, x == 1 ? 7 : 6, 1, 1, 1, nullptr));
        for (int face : {8, 9, 10, 11}) EXPECT_TRUE(lattice.add_cell_face(x, 0, 0, m, face, 1, 1, 1, nullptr));
    }
    EXPECT_EQ(m.vertex_count(), 12u);
    EXPECT_EQ(m.face_count(), 10u);
    std::vector<int> uses(m.vertex_count(), 0);
    for (uint32_t index : m.quads) ++uses[index];
    std::set<std::tuple<float, float, float>> positions;
    for (size_t i = 0; i < m.vertex_count(); ++i) {
        const cVec3& p = m.vertices[i].position;
        positions.insert({p.x, p.y, p.z});
        // The eight end corners border three faces each and the four middle ones four, which adds
        // up to 8 * 3 + 4 * 4 = 40 indices for 10 quads.
        EXPECT_EQ(uses[i], p.x == 1.0f ? 4 : 3) << i;  // middle corners border four faces
    }
    EXPECT_EQ(positions.size(), 12u);
    expect_consistent(m, lattice);
}

TEST(vertex_lattice, a_face_type_or_cell_out_of_range_writes_nothing)
{
    cVertex_lattice lattice;
    ASSERT_TRUE(lattice.init(2, 2, 2));
    cMesh m;
    const std::vector<int32_t> before = lattice.corners;
    // x = 2 and z = 2 are valid corner coordinates in this grid but not valid cells, so the range
    // check has to use the cell counts, not the table's dimensions.
    for (auto [x, y, z, face] : {std::tuple{0, 0, 0, 12}, std::tuple{0, 0, 0, -1}, std::tuple{2, 0, 0, 0},
                                 std::tuple{0, -1, 0, 0}, std::tuple{0, 0, 2, 4}})
        EXPECT_FALSE(lattice.add_cell_face(x, y, z, m, face, 1, 1, 1, nullptr));
    EXPECT_EQ(m.vertex_count(), 0u);
    EXPECT_TRUE(m.quads.empty());
    EXPECT_EQ(lattice.corners, before);
}

TEST(vertex_lattice, a_colour_is_averaged_into_every_corner_of_the_cell)
{
    cVertex_lattice lattice;
    ASSERT_TRUE(lattice.init(2, 1, 1));
    cMesh m;
    // Cell 1's top face first, without colour: its far corners (x = 2) are
    // not corners of cell 0 and keep the default colour.
    ASSERT_TRUE(lattice.add_cell_face(1, 0, 0, m, 4, 1, 1, 1, nullptr));
    const cColor_rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    ASSERT_TRUE(lattice.add_cell_face(0, 0, 0, m, 4, 1, 1, 1, &red));
    // Type 11 lies on z = 0, yet its colour must also reach the z = 1 corners, because blending
    // covers the whole cell and not just the four corners of the face.
    ASSERT_TRUE(lattice.add_cell_face(0, 0, 0, m, 11, 1, 1, 1, &blue));
    // Four vertices from cell 1's top, two more for cell 0's top, which shares the x = 1 edge, and
    // four on z = 0.
    ASSERT_EQ(m.vertex_count(), 10u);
    for (const cMesh_vertex& v : m.vertices) {
        cColor_rgba expected{178, 178, 178, 255};
        // Red turns the default 178 into (178 + 255) >> 1 = 216 and 178 >> 1 = 89. Blue then gives
        // 216 >> 1 = 108, 89 >> 1 = 44 and (89 + 255) >> 1 = 172. Swapping the two calls would
        // give other values.
        if (v.position.x < 1.5f) {
            // (a + b) >> 1 per channel, once per coloured face of the cell
            // that found the vertex there.
            if (v.position.z == 1.0f)
                expected = {108, 44, 172, 255};  // red, then blue
            else
                expected = {89, 89, 216, 255};   // blue only
        }
        EXPECT_EQ(v.colour.r, expected.r) << v.position.x << " " << v.position.z;
        EXPECT_EQ(v.colour.g, expected.g) << v.position.x << " " << v.position.z;
        EXPECT_EQ(v.colour.b, expected.b) << v.position.x << " " << v.position.z;
        EXPECT_EQ(v.colour.a, expected.a);
    }
}

TEST(vertex_lattice, clear_cell_range_makes_new_vertices)
{
    cVertex_lattice lattice;
    ASSERT_TRUE(lattice.init(3, 1, 1));
    cMesh m;
    for (int x = 0; x < 3; ++x) ASSERT_TRUE(lattice.add_cell_face(x, 0, 0, m, 4, 1, 1, 1, nullptr));
    ASSERT_EQ(m.vertex_count(), 8u);

    // The end cell is exclusive but the corners on both sides of the range are cleared, so
    // neighbouring cells 0 and 2 also lose their entries on the shared edges.
    lattice.clear_cell_range(1, 0, 0, 2, 1, 1);  // cell 1: corners x = 1 and 2
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 1; ++j)
            for (int k = 0; k <= 1; ++k)
                EXPECT_EQ(lattice.corners[lattice.corner_slot(i, j, k)] == -1, k == 0 || i == 1 || i == 2)
                    << i << j << k;  // the top faces made no z = 0 corners
    ASSERT_TRUE(lattice.add_cell_face(1, 0, 0, m, 4, 1, 1, 1, nullptr));
    // Clearing touches only the table: the old eight vertices stay in the mesh for the quads that
    // use them, and cell 1 gets four new ones beside them.
    EXPECT_EQ(m.vertex_count(), 12u);
    EXPECT_EQ(std::vector<uint32_t>(m.quads.end() - 4, m.quads.end()), (std::vector<uint32_t>{8, 9, 10, 11}));
    ASSERT_TRUE(lattice.add_cell_face(0, 0, 0, m, 4, 1, 1, 1, nullptr));  // x = 1 corners are the new ones
    EXPECT_EQ(m.vertex_count(), 12u);
    // Corners x = 0 still hold vertices 0 and 3, while x = 1 now holds 8 and 11, so the new quad
    // joins old and new vertices.
    EXPECT_EQ(std::vector<uint32_t>(m.quads.end() - 4, m.quads.end()), (std::vector<uint32_t>{0, 8, 11, 3}));

    lattice.clear_cell_range(-5, -5, -5, 100, 100, 100);  // clamped to the grid
    EXPECT_TRUE(std::all_of(lattice.corners.begin(), lattice.corners.end(), [](int32_t c) { return c == -1; }));
    lattice.clear_cell_range(2, 0, 0, 2, 1, 1);  // an empty range
}

TEST(vertex_lattice, push_index_grows_within_the_limits_or_leaves_the_array)
{
    std::vector<uint32_t> list;
    push_index(list, 7);
    EXPECT_EQ(list, (std::vector<uint32_t>{7}));
    // Drops spare capacity so that the next push has to allocate and runs into the limit.
    list.shrink_to_fit();
    cBudget_guard budget(8);
    EXPECT_THROW(push_index(list, 8), std::bad_alloc);
    EXPECT_EQ(list, (std::vector<uint32_t>{7}));
}

// Isolated cells (every other x) each need 4 new vertices. A budget of 64
// vertices lets 16 faces through; the 17th needs the vertex array doubled.
TEST(vertex_lattice, a_failing_plain_add_writes_no_part_of_the_face_and_throws)
{
    cVertex_lattice lattice;
    ASSERT_TRUE(lattice.init(60, 1, 1));
    cMesh m;
    int added = 0;
    {
        cBudget_guard budget(64 * sizeof(cMesh_vertex));
        for (int cell = 0; cell < 30; ++cell) {
            // The state is copied before every attempt, since the catch block has to compare
            // against the moment just before the failing face, whichever cell that is.
            const size_t vertices = m.vertex_count(), indices = m.quads.size();
            const std::vector<int32_t> corners = lattice.corners;
            try {
                ASSERT_TRUE(lattice.add_cell_face(2 * cell, 0, 0, m, 4, 1, 1, 1, nullptr));
                ++added;
            } catch (const std::bad_alloc&) {
                // Vertices, indices and table must all be as before: a table entry left for a
                // vertex that was never stored would send later faces to a bad index.
                EXPECT_EQ(m.vertex_count(), vertices);
                EXPECT_EQ(m.quads.size(), indices);
                EXPECT_EQ(lattice.corners, corners);
                break;
            }
        }
    }
    EXPECT_EQ(added, 16);
    EXPECT_EQ(m.vertex_count(), 64u);
    EXPECT_EQ(m.quads.size(), 64u);
    expect_consistent(m, lattice);
    // With room again the same face goes in after the others.
    ASSERT_TRUE(lattice.add_cell_face(32, 0, 0, m, 4, 1, 1, 1, nullptr));
    EXPECT_EQ(std::vector<uint32_t>(m.quads.end() - 4, m.quads.end()), (std::vector<uint32_t>{64, 65, 66, 67}));
}

TEST(vertex_lattice, a_failing_guarded_add_posts_once_and_the_build_goes_on)
{
    cRecording_ui_services ui;
    cVertex_lattice lattice;
    ASSERT_TRUE(lattice.init(60, 1, 1));
    cMesh m;
    std::vector<bool> results;
    {
        cBudget_guard budget(64 * sizeof(cMesh_vertex));
        for (int cell = 0; cell < 20; ++cell) results.push_back(lattice.add_cell_face_guarded(2 * cell, 0, 0, m, 4, 1.0f));
    }
    // The limit is gone here, so these five faces must succeed even though four before them
    // failed; a failure may not block the rest of the build.
    for (int cell = 20; cell < 25; ++cell) results.push_back(lattice.add_cell_face_guarded(2 * cell, 0, 0, m, 4, 1.0f));
    for (size_t i = 0; i < results.size(); ++i) EXPECT_EQ(results[i], i < 16 || i >= 20) << i;
    // 16 faces fit the limit, four are dropped and five follow, which makes 21 faces with no
    // shared corners.
    EXPECT_EQ(m.vertex_count(), 21u * 4u);
    EXPECT_EQ(m.face_count(), 21u);
    expect_consistent(m, lattice);
    const std::vector<cRecorded_message> messages = ui.messages();
    // Four faces failed but one message is expected. The next init makes the lattice ready to post
    // again, which brings the total to two below.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, k_polycount_message);
    EXPECT_EQ(messages[0].type, 1);
    EXPECT_EQ(messages[0].seconds, 4.0f);
    // A new build may tell again.
    ASSERT_TRUE(lattice.init(60, 1, 1));
    cMesh fresh;
    {
        cBudget_guard budget(8);
        EXPECT_FALSE(lattice.add_cell_face_guarded(0, 0, 0, fresh, 4, 1.0f));
    }
    EXPECT_EQ(ui.messages().size(), 2u);
}

TEST(vertex_lattice, guarded_adds_from_parallel_threads_close_a_filled_block)
{
    // Every cell of a 6 x 6 x 6 block filled: the border faces of each x slab
    // come from the thread that owns it.
    const int n = 6;
    cVertex_lattice lattice;
    ASSERT_TRUE(lattice.init(n, n, n));
    cMesh m;
#pragma omp parallel for schedule(static)
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            for (int z = 0; z < n; ++z) {
                // Results are checked only after the loop. Neighbouring slabs share corners, so
                // different threads may ask for the same table entry, and no exception may leave
                // an OpenMP loop.
                if (x == n - 1) lattice.add_cell_face_guarded(x, y, z, m, 7, 0.5f);
                if (x == 0) lattice.add_cell_face_guarded(x, y, z, m, 6, 0.5f);
                if (y == n - 1) lattice.add_cell_face_guarded(x, y, z, m, 9, 0.5f);
                if (y == 0) lattice.add_cell_face_guarded(x, y, z, m, 8, 0.5f);
                if (z == n - 1) lattice.add_cell_face_guarded(x, y, z, m, 10, 0.5f);
                if (z == 0) lattice.add_cell_face_guarded(x, y, z, m, 11, 0.5f);
            }
    EXPECT_EQ(m.face_count(), 6u * n * n);
    // The surface corners are all corners minus the inner ones: 7 * 7 * 7 - 5 * 5 * 5 = 218. A
    // corner created twice by two threads would raise this count.
    EXPECT_EQ(m.vertex_count(), static_cast<size_t>((n + 1) * (n + 1) * (n + 1) - (n - 1) * (n - 1) * (n - 1)));
    expect_consistent(m, lattice);
    std::set<std::tuple<float, float, float>> positions;
    for (const cMesh_vertex& v : m.vertices) positions.insert({v.position.x, v.position.y, v.position.z});
    EXPECT_EQ(positions.size(), m.vertex_count());
    // Every face looks into the block.
    const cVec3 centre{1.5f, 1.5f, 1.5f};
    // The order of faces depends on the threads, so each one is judged by geometry alone: its
    // normal must point from the middle of its diagonal towards the block's centre.
    for (size_t f = 0; f < m.face_count(); ++f) {
        const uint32_t* q = &m.quads[4 * f];
        cVec3 normal;
        quad_normal(normal, m.vertices[q[0]].position, m.vertices[q[1]].position, m.vertices[q[2]].position,
                    m.vertices[q[3]].position);
        const cVec3 mid = (m.vertices[q[0]].position + m.vertices[q[2]].position) * 0.5f;
        EXPECT_GT(normal.dot(centre - mid), 0.0f) << f;
    }
}

/*
 * Pins the answers of the mesh's read-only queries: hashes, the vertex nearest a window point,
 * mean normal, colour tests, topology comparison, face search, edge corners and the list of
 * distinct colours. small_mesh is the common base, which the hash and topology tests alter a
 * little at a time to see which changes are noticed. Two helpers take over shared program state:
 * the screen fixture saves and restores the GL matrices and window height, and the progress
 * recorder hooks the progress gate for as long as it lives.
 */
#include <gtest/gtest.h>

#include <thread>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/services.h"
#include "foundation/progress.h"
#include "mesh/mesh.h"

namespace {

cMesh_vertex vertex_at(float x, float y, float z, cColor_rgba c = cColor_rgba::from_word(k_default_vertex_colour))
{
    cMesh_vertex v;
    v.init_pos_normal_colour({x, y, z}, {0, 0, 1}, c);
    return v;
}

// Three coloured vertices and one triangle (0, 1, 2, 0).
cMesh small_mesh()
{
    cMesh m;
    m.add_vertex(vertex_at(0, 0, 0, {1, 2, 3, 4}));
    m.add_vertex(vertex_at(1, 0, 0, {10, 20, 30, 40}));
    m.add_vertex(vertex_at(0, 1, 0));
    m.quads = {0, 1, 2, 0};
    return m;
}

// Records what the progress display is asked to draw (every report draws:
// the clock jumps past the display's interval each time).
class cRecording_progress {
public:
    // The callbacks capture this, so the object has to stay where it was built and be alive
    // whenever the gate draws. The gate is reset first to drop settings from an earlier user, and
    // again in the destructor so that it keeps no callback into a dead recorder.
    cRecording_progress()
    {
        progress_gate().reset();
        progress_gate().set_clock([this] { return now += 100.0; });
        progress_gate().set_main_thread(std::this_thread::get_id());
        progress_gate().set_draw_callback([this](const cProgress_state& s) { calls.push_back(s); });
    }
    ~cRecording_progress() { progress_gate().reset(); }
    double now = 0;
    std::vector<cProgress_state> calls;
};

} // namespace

// ---- content hash -----------------------------------------------------------

TEST(mesh_content_hash, has_its_pinned_values)
{
    // Exact numbers are compared, so a changed hash formula fails here even if it still tells
    // meshes apart.
    cMesh empty;
    EXPECT_EQ(empty.content_hash(), 2536237610u);

    cMesh one;
    one.add_vertex(vertex_at(3, 4, 5));
    EXPECT_EQ(one.content_hash(), 3861828710u);

    // Colours weighted by vertex number, indices by position, both counts.
    EXPECT_EQ(small_mesh().content_hash(), 2502025208u);
}

TEST(mesh_content_hash, follows_colours_and_topology_but_not_positions)
{
    const cMesh base = small_mesh();
    const uint32_t h = base.content_hash();

    cMesh moved = base;
    moved.vertices[1].position = {7, -3, 2};
    moved.vertices[2].normal = {1, 0, 0};
    EXPECT_EQ(moved.content_hash(), h);

    cMesh recoloured = base;
    recoloured.vertices[2].colour.g = 177;
    EXPECT_NE(recoloured.content_hash(), h);

    cMesh renumbered = base;
    // The same indices with 1 and 2 exchanged add up to the same sum, so the hash must depend on
    // where each index stands.
    renumbered.quads = {0, 2, 1, 0};
    EXPECT_NE(renumbered.content_hash(), h);

    // Swapping two differently coloured vertices changes their weights.
    cMesh swapped = base;
    std::swap(swapped.vertices[0], swapped.vertices[1]);
    EXPECT_NE(swapped.content_hash(), h);
}

TEST(mesh_geometry_hash, follows_positions_normals_and_uvs_but_not_colours)
{
    const cMesh base = small_mesh();
    const uint32_t h = base.geometry_hash();
    EXPECT_NE(h, cMesh().geometry_hash());

    cMesh moved = base;
    moved.vertices[1].position.x += 0.001f;
    EXPECT_NE(moved.geometry_hash(), h);

    cMesh turned = base;
    turned.vertices[0].normal = {0, 0, -1};
    EXPECT_NE(turned.geometry_hash(), h);

    cMesh mapped = base;
    mapped.vertices[2].uv[1] = 0.5f;
    EXPECT_NE(mapped.geometry_hash(), h);

    // Two vertices trading places move both.
    cMesh swapped = base;
    std::swap(swapped.vertices[0].position, swapped.vertices[1].position);
    EXPECT_NE(swapped.geometry_hash(), h);

    // Colour, tag and link are the vertex fields this hash leaves out.
    cMesh recoloured = base;
    recoloured.vertices[0].colour = {9, 9, 9, 9};
    recoloured.vertices[1].tag = 5;
    recoloured.vertices[1].link = 6;
    EXPECT_EQ(recoloured.geometry_hash(), h);
}

TEST(mesh_geometry_hash, has_one_value_at_any_thread_count)
{
    // 1000 vertices hash in parallel; the value is the FNV-1a of each
    // vertex's position, normal and uv bytes weighted by number, plus FNV(1000).
    cMesh m;
    for (int i = 0; i < 1000; ++i) {
        cMesh_vertex v;
        const float f = static_cast<float>(i);
        // Each vertex gets different bytes, so the order matters, and the values are exact in
        // float, so no rounding can shift the pinned number.
        v.init_full({f, 2 * f, -f}, {0, 0, 1}, {static_cast<uint8_t>(i), 0, 0, 255}, f * 0.5f, 0.0f, i, i);
        m.add_vertex(v);
    }
    EXPECT_EQ(m.geometry_hash(), 181080039u);  // vertex 0 holds z = -0: its bytes, not +0's
}

// ---- nearest vertex to a screen point ----------------------------------------

class mesh_screen_query : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both globals are shared by the whole test program. Without the restore in TearDown,
        // later tests would project through this small viewport.
        saved_matrices_ = g_gl_matrices;
        saved_height_ = g_window_height;
        // Identity matrices over a 100 x 100 viewport: world (x, y) in -1..1
        // lands at window (50 (x + 1), 100 - 50 (y + 1)).
        const int viewport[4] = {0, 0, 100, 100};
        std::memcpy(g_gl_matrices.viewport, viewport, sizeof viewport);
        // The height is needed to turn GL's upward y into the window's downward y: world y = 0.5
        // lies 75 from the bottom and 100 - 75 = 25 from the top.
        g_window_height = 100;
    }
    void TearDown() override
    {
        g_gl_matrices = saved_matrices_;
        g_window_height = saved_height_;
    }

private:
    cGl_matrices saved_matrices_;
    int16_t saved_height_ = 0;
};

TEST_F(mesh_screen_query, nearest_vertex_is_the_closest_in_window_x_and_y)
{
    cMesh m;
    // The result is a pointer into m.vertices, or null for a mesh without vertices, so it holds
    // just until that array is reallocated.
    EXPECT_EQ(m.nearest_vertex_to_screen_point(10, 10), nullptr);

    m.add_vertex(vertex_at(0, 0, 0));        // window (50, 50)
    m.add_vertex(vertex_at(0.5f, 0.5f, 0));  // window (75, 25)
    m.add_vertex(vertex_at(-0.5f, -0.5f, 0.9f));  // window (25, 75); depth does not count
    m.add_vertex(vertex_at(0.5f, -0.5f, 0));  // window (75, 75)

    // Points outside the window still get an answer. For (-300, 3000) the squared distance to
    // vertex 2 is 325 * 325 + 2925 * 2925 = 8661250, far more than the 16 bits of the arguments
    // can hold.
    struct {
        int16_t x, y;
        int expected;
    } cases[] = {{70, 30, 1}, {49, 52, 0}, {20, 99, 2}, {-300, 3000, 2}, {90, 90, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(m.nearest_vertex_to_screen_point(c.x, c.y), &m.vertices[static_cast<size_t>(c.expected)])
            << c.x << ", " << c.y;

    // (80, 50) lies as far from vertex 1 as from vertex 3: the first wins.
    EXPECT_EQ(m.nearest_vertex_to_screen_point(80, 50), &m.vertices[1]);
}

// ---- normals, colours, topology -------------------------------------------------

TEST(mesh_queries, mean_normal_is_the_unnormalised_average)
{
    cMesh m;
    // No vertices give the zero vector and not a division by zero. Below, (0, 0, 2) and (0, 2, 0)
    // average to (0, 1, 1), whose length is not 1.
    EXPECT_EQ(m.mean_normal(), (cVec3{0, 0, 0}));
    cMesh_vertex a = vertex_at(0, 0, 0), b = vertex_at(1, 0, 0);
    a.normal = {0, 0, 2};
    b.normal = {0, 2, 0};
    m.add_vertex(a);
    m.add_vertex(b);
    EXPECT_EQ(m.mean_normal(), (cVec3{0, 1, 1}));
}

TEST(mesh_queries, uniform_and_default_colour_tests)
{
    const cColor_rgba grey = cColor_rgba::from_word(k_default_vertex_colour);
    // A mesh without vertices passes both tests. Default colour implies uniform colour but not the
    // reverse, as the (5, 6, 7, 8) pair shows; a difference of one in one channel is enough to
    // fail.
    struct {
        std::vector<cColor_rgba> colours;
        bool uniform, default_colour;
    } cases[] = {
        {{}, true, true},
        {{grey, grey}, true, true},
        {{{5, 6, 7, 8}, {5, 6, 7, 8}}, true, false},
        {{grey, {178, 178, 178, 254}}, false, false},  // alpha counts
        {{{5, 6, 7, 8}, {5, 6, 7, 8}, {5, 6, 8, 8}}, false, false},
    };
    for (const auto& c : cases) {
        cMesh m;
        for (const cColor_rgba& col : c.colours) m.add_vertex(vertex_at(0, 0, 0, col));
        EXPECT_EQ(m.has_uniform_colour(), c.uniform) << c.colours.size();
        EXPECT_EQ(m.has_default_colour(), c.default_colour) << c.colours.size();
    }
}

TEST(mesh_queries, same_topology_compares_counts_and_indices_only)
{
    const cMesh a = small_mesh();
    cMesh b = small_mesh();
    for (cMesh_vertex& v : b.vertices) v.position = {9, 9, 9};
    b.vertices[0].colour = {0, 0, 0, 0};
    EXPECT_TRUE(a.same_topology(b));

    cMesh more = small_mesh();
    more.add_vertex(vertex_at(5, 5, 5));
    EXPECT_FALSE(a.same_topology(more));

    // Corner 3 goes from 0 to 2. The face is still the triangle 0, 1, 2, but indices are compared
    // one by one, not the shape they describe.
    cMesh other_face = small_mesh();
    other_face.quads[3] = 2;
    EXPECT_FALSE(a.same_topology(other_face));

    cMesh no_faces = small_mesh();
    no_faces.quads.clear();
    EXPECT_FALSE(a.same_topology(no_faces));
}

// ---- has_quad ----------------------------------------------------------------------

TEST(mesh_has_quad, matches_the_same_cyclic_order_only)
{
    cMesh m;
    for (int i = 0; i < 6; ++i) m.add_vertex(vertex_at(static_cast<float>(i), 0, 0));
    // The second face consists of removed corners, which equal -1 when read as signed. The query
    // (-1, -1, -1, -1) would match it bit for bit and still has to answer false.
    m.quads = {1, 2, 3, 4, k_removed_index, k_removed_index, k_removed_index, k_removed_index};
    struct {
        int32_t a, b, c, d;
        bool found;
    } cases[] = {
        {1, 2, 3, 4, true},  {2, 3, 4, 1, true},  {3, 4, 1, 2, true},   {4, 1, 2, 3, true},
        {4, 3, 2, 1, false}, {1, 3, 2, 4, false},  // same corner sum, other order
        {1, 2, 3, 5, false}, {-1, -1, -1, -1, false}, {1, 2, 3, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m.has_quad(c.a, c.b, c.c, c.d), c.found) << c.a << c.b << c.c << c.d;
    EXPECT_FALSE(cMesh().has_quad(0, 1, 2, 3));
}

TEST(mesh_has_quad, searches_large_meshes_in_parallel)
{
    // 1000 faces (parallel above 256): a strip of faces (i, i+1, i+3, i+2).
    cMesh m;
    for (int i = 0; i < 2004; ++i) m.add_vertex(vertex_at(static_cast<float>(i), 0, 0));
    // Each face shares its edge (i + 2, i + 3) with the next one. The last face starts at 1998 and
    // reaches 2001, inside the 2004 vertices.
    for (uint32_t i = 0; i < 2000; i += 2) m.quads.insert(m.quads.end(), {i, i + 1, i + 3, i + 2});
    ASSERT_EQ(m.face_count(), 1000u);
    for (uint32_t i : {0u, 998u, 1500u, 1998u}) {
        const auto a = static_cast<int32_t>(i);
        // For a = 0 the stored face is (0, 1, 3, 2). The query (3, 2, 0, 1) is that face started
        // two corners later; (2, 3, 1, 0) is its reverse and must not match.
        EXPECT_TRUE(m.has_quad(a + 3, a + 2, a, a + 1)) << i;
        EXPECT_FALSE(m.has_quad(a + 2, a + 3, a + 1, a)) << i;
    }
    EXPECT_FALSE(m.has_quad(1, 2, 4, 3));  // no face starts at an odd vertex
}

// ---- edge corners -------------------------------------------------------------------

TEST(mesh_queries, edge_corners_give_the_sides_then_the_diagonals)
{
    cMesh m;
    for (int i = 0; i < 8; ++i) m.add_vertex(vertex_at(static_cast<float>(i), 0, 0));
    m.quads = {0, 1, 2, 3, 10 + 0, 10 + 1, 10 + 2, 10 + 3};  // face 1: corner c holds 10 + c
    // Edges 0 to 3 run from corner e to the next, with 3 closing back to corner 0; edges 4 and 5
    // are the diagonals 0-2 and 1-3. The answers are the indices stored at those corners, returned
    // as they are even though 10 to 13 lie beyond the eight vertices.
    const uint32_t start[6] = {10, 11, 12, 13, 10, 11};
    const uint32_t end[6] = {11, 12, 13, 10, 12, 13};
    for (int e = 0; e < 6; ++e) {
        EXPECT_EQ(m.edge_start_corner(1, e), start[e]) << e;
        EXPECT_EQ(m.edge_end_corner(1, e), end[e]) << e;
    }
    // Outside the tables and the faces: -1, not a read past them.
    EXPECT_EQ(m.edge_start_corner(1, 6), k_removed_index);
    EXPECT_EQ(m.edge_end_corner(0, -1), k_removed_index);
    EXPECT_EQ(m.edge_start_corner(2, 0), k_removed_index);
    EXPECT_EQ(m.edge_end_corner(-1, 0), k_removed_index);
}

// ---- distinct colours ------------------------------------------------------------------

TEST(mesh_collect_vertex_colours, keeps_one_opaque_entry_per_colour)
{
    cMesh m;
    // The two colours differ in alpha alone. The list stores 255 for alpha, so they count as one
    // colour.
    m.add_vertex(vertex_at(0, 0, 0, {10, 10, 10, 0}));
    m.add_vertex(vertex_at(0, 0, 0, {10, 10, 10, 255}));
    std::vector<cColor_rgba> list;
    m.collect_vertex_colours(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], (cColor_rgba{10, 10, 10, 255}));
    EXPECT_EQ(list.capacity(), 1u);
}

TEST(mesh_collect_vertex_colours, places_new_colours_before_their_nearest_and_reports_progress)
{
    cRecording_progress progress;
    cMesh m;
    const cColor_rgba black{0, 0, 0, 255}, white{255, 255, 255, 255}, dark{10, 10, 10, 7};
    m.add_vertex(vertex_at(0, 0, 0, black));
    m.add_vertex(vertex_at(0, 0, 0, white));
    m.add_vertex(vertex_at(0, 0, 0, black));  // known: no growth, no report
    m.add_vertex(vertex_at(0, 0, 0, dark));
    std::vector<cColor_rgba> list;
    m.collect_vertex_colours(list);
    // black; white goes before black (the only entry); dark before black, its nearest.
    const std::vector<cColor_rgba> expected = {white, {10, 10, 10, 255}, black};
    EXPECT_EQ(list, expected);

    // Vertices 0, 1 and 3 bring new colours and report 0/4, 1/4 and 3/4. Vertex 2 repeats black
    // and is silent.
    ASSERT_EQ(progress.calls.size(), 3u);
    const float fraction[3] = {0.0f, 0.25f, 0.75f};  // vertex number / vertex count
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(progress.calls[i].text, "Vertex colors -> Texture");
        EXPECT_FLOAT_EQ(progress.calls[i].fraction, fraction[i]);
    }
}

TEST(mesh_collect_vertex_colours, adds_to_the_entries_already_listed)
{
    cMesh m;
    m.add_vertex(vertex_at(0, 0, 0, {100, 100, 100, 255}));
    m.add_vertex(vertex_at(0, 0, 0, {101, 100, 100, 255}));
    // 100 is already listed and adds nothing. 101 is new, lies one step from 100 and goes in just
    // before it; the old entries keep their order.
    std::vector<cColor_rgba> list = {{0, 0, 0, 255}, {100, 100, 100, 255}, {200, 200, 200, 255}};
    m.collect_vertex_colours(list);
    const std::vector<cColor_rgba> expected = {
        {0, 0, 0, 255}, {101, 100, 100, 255}, {100, 100, 100, 255}, {200, 200, 200, 255}};
    EXPECT_EQ(list, expected);
}

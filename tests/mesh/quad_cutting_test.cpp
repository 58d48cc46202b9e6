/*
 * Checks edge-to-vertex lookup, the plane test, cutting one quad by a plane, splitting and
 * refining quads, and the shape score. Most tests build a tiny mesh, run one operation and compare
 * the complete face list, so face order and winding are checked along with the shapes. An edge map
 * passes between cuts by the same plane: it holds the vertex made on each crossed edge, so the
 * next face finds that vertex instead of making another. Session cuts are held against plain cuts
 * of an equal mesh, step by step, and then rolled back. The out-of-memory tests demand that a
 * failed operation leaves the mesh as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/quad_cutting.h"
#include "mesh/cutting_fixtures.h"
#include "support/recorders.h"
#include "support/test_meshes.h"

using namespace cutting_fixtures;

namespace {

// Far larger than the hand-built shapes, whose corners lie within a few units of the origin, so
// their crossings all fall inside it. Tests of the box limit pass a smaller one.
const cBox_bounds k_big_box{{-100, -100, -100}, {100, 100, 100}};

// Face f owns the four indices from 4 * f on, so face 2 is quads[8] to quads[11]. There is no
// range check: f must be below face_count().
std::vector<uint32_t> face(const cMesh& m, size_t f)
{
    return {m.quads[4 * f], m.quads[4 * f + 1], m.quads[4 * f + 2], m.quads[4 * f + 3]};
}

// Keeps face order, so comparing the result also pins which slot each new face landed in.
std::vector<std::vector<uint32_t>> faces(const cMesh& m)
{
    std::vector<std::vector<uint32_t>> out;
    for (size_t f = 0; f < m.face_count(); ++f) out.push_back(face(m, f));
    return out;
}

void expect_position(const cMesh& m, size_t v, const cVec3& p)
{
    // ASSERT leaves only this helper, not the calling test. It has to come first because the lines
    // below index the vertex without a check.
    ASSERT_LT(v, m.vertices.size());
    EXPECT_NEAR(m.vertices[v].position.x, p.x, 1e-6f) << "vertex " << v;
    EXPECT_NEAR(m.vertices[v].position.y, p.y, 1e-6f) << "vertex " << v;
    EXPECT_NEAR(m.vertices[v].position.z, p.z, 1e-6f) << "vertex " << v;
}

// ---- edge-to-vertex map --------------------------------------------------------

TEST(EdgeVertexMap, finds_from_the_front_and_entries_from_the_back)
{
    cEdge_vertex_map map;
    EXPECT_EQ(map.find(1, 2), -1);
    EXPECT_EQ(map.find_entry(1, 2), nullptr);
    EXPECT_EQ(map.find_by_first(1), nullptr);
    map.add(1, 2, 10);
    map.add(2, 1, 11);
    map.add(1, 3, 12);
    map.add(7, 8, -1);
    EXPECT_EQ(map.find(2, 1), 10);  // the first entry of the unordered pair
    ASSERT_NE(map.find_entry(1, 2), nullptr);
    EXPECT_EQ(map.find_entry(1, 2)->v, 11);  // the last one
    EXPECT_EQ(map.find_entry(1, 2)->a, 2);
    EXPECT_TRUE(map.contains(3, 1));
    EXPECT_FALSE(map.contains(2, 3));
    ASSERT_NE(map.find_by_first(1), nullptr);
    // Both (1, 2, 10) and (1, 3, 12) start with 1; the search runs from the back, so the later
    // entry with 12 wins.
    EXPECT_EQ(map.find_by_first(1)->v, 12);
    ASSERT_NE(map.find_by_first(2), nullptr);
    EXPECT_EQ(map.find_by_first(2)->v, 11);
    EXPECT_EQ(map.find_by_first(3), nullptr);  // 3 is only ever second
    // An edge recorded without a vertex is present, with -1.
    EXPECT_TRUE(map.contains(8, 7));
    // find gives -1 for an absent edge and for one stored without a vertex, so only contains tells
    // the two apart.
    EXPECT_EQ(map.find(8, 7), -1);
    EXPECT_EQ(map.size(), 4u);
    map.clear();
    EXPECT_FALSE(map.contains(1, 2));
}

TEST(EdgeVertexMap, answers_as_a_linear_search_of_its_list)
{
    std::mt19937 rng(5);
    // 44 possible values give 990 unordered pairs, so 3000 additions repeat many edges and the
    // choice between first and last match matters. The range also covers negative indices and
    // edges with a equal to b.
    std::uniform_int_distribution<int> index(-3, 40);
    cEdge_vertex_map map;
    std::vector<cEdge_vertex_map::cEntry> list;
    for (int step = 0; step < 3000; ++step) {
        const int32_t a = index(rng), b = index(rng), v = index(rng);
        map.add(a, b, v);
        list.push_back({a, b, v});
        const int32_t qa = index(rng), qb = index(rng);
        // An edge matches in either direction, while find_by_first below looks only at the stored
        // a.
        auto same = [&](const cEdge_vertex_map::cEntry& e) { return (e.a == qa && e.b == qb) || (e.a == qb && e.b == qa); };
        int32_t front = -1;
        for (const auto& e : list)
            if (same(e)) {
                front = e.v;
                break;
            }
        // Pointers into list stay valid for the checks because list grows only at the start of the
        // next step.
        const cEdge_vertex_map::cEntry* back = nullptr;
        for (size_t i = list.size(); i-- > 0;)
            if (same(list[i])) {
                back = &list[i];
                break;
            }
        const cEdge_vertex_map::cEntry* first = nullptr;
        for (size_t i = list.size(); i-- > 0;)
            if (list[i].a == qa) {
                first = &list[i];
                break;
            }
        ASSERT_EQ(map.find(qa, qb), front) << step;
        ASSERT_EQ(map.contains(qa, qb), back != nullptr) << step;
        const cEdge_vertex_map::cEntry* e = map.find_entry(qa, qb);
        ASSERT_EQ(e != nullptr, back != nullptr);
        if (e) {
            // The two entries live in different arrays, so their positions are compared. This also
            // tells apart duplicates that hold equal values.
            ASSERT_EQ(e - map.entries().data(), back - list.data()) << step;
        }
        const cEdge_vertex_map::cEntry* g = map.find_by_first(qa);
        ASSERT_EQ(g != nullptr, first != nullptr);
        if (g) {
            ASSERT_EQ(g - map.entries().data(), first - list.data()) << step;
        }
    }
}

// ---- the plane test -------------------------------------------------------------

TEST(QuadCrossesPlane, needs_corners_beyond_a_thousandth_on_both_sides)
{
    // With the plane z = 0 and a unit normal, the signed distance is simply z. Corners 1 and 3 lie
    // at 0 and count for neither side, so corners 0 and 2 alone decide. A distance of exactly
    // 0.001 does not count as beyond.
    struct cCase {
        float low, high;  // signed distances of corners 0 and 2 (corners 1 and 3 on the plane)
        bool crosses;
    };
    const cCase cases[] = {
        {-0.0005f, 0.0005f, false}, {-0.001f, 0.5f, false}, {-0.5f, 0.001f, false},
        {-0.0011f, 0.0011f, true},  {-0.5f, 0.5f, true},    {0.2f, 0.5f, false},
    };
    for (const cCase& c : cases) {
        const cVec3 p0{0, 0, c.low}, p1{1, 0, 0}, p2{1, 1, c.high}, p3{0, 1, 0};
        EXPECT_EQ(quad_crosses_plane(p0, p1, p2, p3, {0, 0, 0}, {0, 0, 1}), c.crosses) << c.low << " " << c.high;
    }
    // The normal is used as given: scaled by 10 the distances grow tenfold.
    EXPECT_TRUE(quad_crosses_plane({0, 0, -0.0005f}, {1, 0, 0}, {1, 1, 0.0005f}, {0, 1, 0}, {0, 0, 0}, {0, 0, 10}));
}

TEST(QuadsCrossingPlane, marks_and_lists_the_crossed_faces_in_face_order)
{
    // 300 faces (a parallel loop) in a row along x; the plane x = 100.5 crosses face 100 only.
    cMesh m;
    for (int i = 0; i < 300; ++i) {
        // Each face gets four vertices of its own, so neighbours share positions but no indices.
        const uint32_t first = static_cast<uint32_t>(m.vertices.size());
        for (const cVec3& p : {cVec3{float(i), 0, 0}, cVec3{float(i + 1), 0, 0}, cVec3{float(i + 1), 1, 0},
                               cVec3{float(i), 1, 0}})
            m.vertices.push_back(vertex_at(p));
        m.quads.insert(m.quads.end(), {first, first + 1, first + 2, first + 3});
    }
    // The removed face still takes a slot: marks has one bit per slot, 300 + 1 = 301, and bit
    // numbers stay equal to face numbers.
    m.quads.insert(m.quads.end(), {0, 1, 2, k_removed_index});  // a removed face is never crossed
    std::vector<cQuad_ref> refs;
    cBit_vector marks;
    m.quads_crossing_plane({100.5f, 0, 0}, {1, 0, 0}, &refs, &marks);
    ASSERT_EQ(marks.size(), 301u);
    EXPECT_EQ(mask_count(marks), 1u);
    EXPECT_TRUE(marks.get(100));
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].face, 100);
    // Planes through the shared edges cross nothing (corners within 0.001).
    m.quads_crossing_plane({7.0f, 0, 0}, {1, 0, 0}, &refs, nullptr);
    EXPECT_TRUE(refs.empty());
}

// ---- cutting one quad -------------------------------------------------------------

TEST(CutQuadByPlane, six_cases_give_their_faces)
{
    // Edge k runs from corner k to the next one, so edge 3 is c3 to c0. Opposite edges give two
    // quads. Adjacent edges cut off one corner, and the midpoint between the two crossings becomes
    // a third vertex so that all three pieces are quads. For c0 the line x + y = 0.5 meets edge 0
    // at (0.5, 0) and edge 3 at (0, 0.5), and vertex 6 lies at (0.25, 0.25).
    struct cCase {
        const char* name;
        cVec3 point, normal;
        std::vector<cVec3> made;  // new vertices 4, 5 (and 6)
        std::vector<std::vector<uint32_t>> result;
    };
    const cCase cases[] = {
        {"across edges 0 and 2", {0.5f, 0, 0}, {1, 0, 0}, {{0.5f, 0, 0}, {0.5f, 1, 0}}, {{4, 1, 2, 5}, {0, 4, 5, 3}}},
        {"across edges 1 and 3", {0, 0.5f, 0}, {0, 1, 0}, {{1, 0.5f, 0}, {0, 0.5f, 0}}, {{5, 4, 2, 3}, {0, 1, 4, 5}}},
        {"corner c0", {0.25f, 0.25f, 0}, {1, 1, 0}, {{0.5f, 0, 0}, {0, 0.5f, 0}, {0.25f, 0.25f, 0}},
         {{2, 3, 5, 6}, {0, 4, 6, 5}, {4, 1, 2, 6}}},
        {"corner c1", {0.75f, 0.25f, 0}, {-1, 1, 0}, {{0.5f, 0, 0}, {1, 0.5f, 0}, {0.75f, 0.25f, 0}},
         {{3, 6, 5, 2}, {1, 5, 6, 4}, {0, 4, 6, 3}}},
        {"corner c2", {0.75f, 0.75f, 0}, {1, 1, 0}, {{1, 0.5f, 0}, {0.5f, 1, 0}, {0.75f, 0.75f, 0}},
         {{0, 1, 4, 6}, {2, 5, 6, 4}, {0, 6, 5, 3}}},
        {"corner c3", {0.25f, 0.75f, 0}, {1, -1, 0}, {{0.5f, 1, 0}, {0, 0.5f, 0}, {0.25f, 0.75f, 0}},
         {{1, 2, 4, 6}, {5, 6, 4, 3}, {0, 1, 6, 5}}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.name);
        cMesh m = unit_square();
        // Set to 1 beforehand, so that the 0 expected below can only come from the cut.
        m.vbo_current = 1;
        cEdge_vertex_map map;
        EXPECT_TRUE(m.cut_quad_by_plane(0, c.point, c.normal, map, k_big_box, false));
        EXPECT_EQ(faces(m), c.result);
        ASSERT_EQ(m.vertices.size(), 4 + c.made.size());
        // New vertices are appended behind the four corners, hence 4 + k.
        for (size_t k = 0; k < c.made.size(); ++k) expect_position(m, 4 + k, c.made[k]);
        EXPECT_EQ(m.vbo_current, 0);
        EXPECT_EQ(map.size(), 2u);  // the corner vertex is no edge vertex
    }
}

TEST(CutQuadByPlane, a_plane_through_a_corner_and_across_the_far_edge_splits_from_that_corner)
{
    // Left whole, such a face would leave a crack: its neighbour across the
    // crossed edge is split at the new vertex. Either corner away from the
    // crossed edge can be the one on the plane.
    struct cCase {
        const char* name;
        cVec3 point, normal;
        cVec3 made;
        std::vector<std::vector<uint32_t>> result;
    };
    // First row: the corner distances are in proportion to 0, 1, 0.5 and -0.5, so only edge 2
    // changes sign, halfway at (0.5, 1). The pieces are the quad 2, 4, 0, 1 and the triangle 4, 3,
    // 0, stored as a quad whose last index repeats its first.
    const cCase cases[] = {
        {"through c0, across edge 2", {0, 0, 0}, {1, -0.5f, 0}, {0.5f, 1, 0}, {{2, 4, 0, 1}, {4, 3, 0, 4}}},
        {"through c1, across edge 2", {1, 0, 0}, {1, 0.5f, 0}, {0.5f, 1, 0}, {{4, 3, 0, 1}, {2, 4, 1, 2}}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.name);
        cMesh m = unit_square();
        cEdge_vertex_map map;
        EXPECT_TRUE(m.cut_quad_by_plane(0, c.point, c.normal, map, k_big_box, false));
        EXPECT_EQ(faces(m), c.result);
        ASSERT_EQ(m.vertices.size(), 5u);
        expect_position(m, 4, c.made);
    }
    // Within a box that leaves the crossing outside, nothing is cut.
    cMesh m = unit_square();
    cEdge_vertex_map map;
    // The one crossing lies at y = 1, above the box's top of 0.9.
    EXPECT_FALSE(m.cut_quad_by_plane(0, {0, 0, 0}, {1, -0.5f, 0}, map, {{-1, -1, -1}, {2, 0.9f, 1}}, false));
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST(CutQuadByPlane, corner_face_keeps_its_listed_winding_the_others_follow_the_normals)
{
    // Corner normals point down while the square winds upwards: orient turns
    // the two faces it is asked for, the corner face stays as listed.
    cMesh m = unit_square({0, 0, -1});
    cEdge_vertex_map map;
    EXPECT_TRUE(m.cut_quad_by_plane(0, {0.25f, 0.25f, 0}, {1, 1, 0}, map, k_big_box, false));
    // The first and third faces are the reverse of the {2, 3, 5, 6} and {4, 1, 2, 6} that the same
    // cut gives with upward normals. The corner face {0, 4, 6, 5} is the same in both.
    const std::vector<std::vector<uint32_t>> expected = {{6, 5, 3, 2}, {0, 4, 6, 5}, {6, 2, 1, 4}};
    EXPECT_EQ(faces(m), expected);
}

TEST(CutQuadByPlane, neighbour_across_the_cut_edge_reuses_its_vertex)
{
    // Face 0 above face 1; the plane x = 0.5 crosses their shared edge 0-1.
    cMesh m = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, -1, 0}, {1, -1, 0}},
                      {0, 1, 2, 3, 4, 5, 1, 0});
    // One map serves both cuts, which is what joins the faces. Face 1 holds the shared edge as 1,
    // 0 and still finds vertex 6, since the lookup ignores direction. The result has 6 + 3 = 9
    // vertices; a separate map for face 1 would have made a second vertex at (0.5, 0).
    cEdge_vertex_map map;
    EXPECT_TRUE(m.cut_quad_by_plane(0, {0.5f, 0, 0}, {1, 0, 0}, map, k_big_box, false));
    EXPECT_TRUE(m.cut_quad_by_plane(1, {0.5f, 0, 0}, {1, 0, 0}, map, k_big_box, false));
    ASSERT_EQ(m.vertices.size(), 9u);
    expect_position(m, 6, {0.5f, 0, 0});
    expect_position(m, 7, {0.5f, 1, 0});
    expect_position(m, 8, {0.5f, -1, 0});
    // A cut writes one piece into the old face's slot and appends the other. Face 1 therefore
    // keeps its number after face 0 is cut, and the appended pieces follow as faces 2 and 3.
    const std::vector<std::vector<uint32_t>> expected = {{6, 1, 2, 7}, {8, 5, 1, 6}, {0, 6, 7, 3}, {4, 8, 6, 0}};
    EXPECT_EQ(faces(m), expected);
}

TEST(CutQuadByPlane, leaves_the_quad_when_nothing_crosses_strictly)
{
    struct cCase {
        const char* name;
        cVec3 point, normal;
        cBox_bounds box;
    };
    // Along the diagonal, corners 1 and 3 lie on opposite sides, yet every edge has an end on the
    // plane, so no edge is crossed strictly. A zero normal makes every distance 0, so no corner
    // lies on either side.
    const cCase cases[] = {
        {"plane through corners 0 and 3", {0, 0, 0}, {1, 0, 0}, k_big_box},
        {"plane along the diagonal", {0, 0, 0}, {1, -1, 0}, k_big_box},
        {"plane beside the quad", {2, 0, 0}, {1, 0, 0}, k_big_box},
        {"plane in the quad's own plane", {0, 0, 0}, {0, 0, 1}, k_big_box},
        {"zero normal", {0.5f, 0, 0}, {0, 0, 0}, k_big_box},
        {"crossings outside the box", {0.5f, 0, 0}, {1, 0, 0}, {{0.6f, -1, -1}, {2, 2, 1}}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.name);
        cMesh m = unit_square();
        cEdge_vertex_map map;
        EXPECT_FALSE(m.cut_quad_by_plane(0, c.point, c.normal, map, c.box, false));
        EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 2, 3}));
    }
    // The crossings outside the box are recorded without a vertex, for the
    // quad on the other side of each edge.
    cMesh m = unit_square();
    cEdge_vertex_map map;
    m.cut_quad_by_plane(0, {0.5f, 0, 0}, {1, 0, 0}, map, {{0.6f, -1, -1}, {2, 2, 1}}, false);
    EXPECT_EQ(m.vertices.size(), 4u);
    EXPECT_TRUE(map.contains(0, 1));
    EXPECT_EQ(map.find(0, 1), -1);
    // An invalid face number does nothing.
    EXPECT_FALSE(m.cut_quad_by_plane(1, {0.5f, 0, 0}, {1, 0, 0}, map, k_big_box, false));
    EXPECT_FALSE(m.cut_quad_by_plane(-1, {0.5f, 0, 0}, {1, 0, 0}, map, k_big_box, false));
}

TEST(CutQuadByPlane, reuses_a_vertex_within_a_thousandth_only_when_asked)
{
    for (bool reuse : {false, true}) {
        cMesh m = unit_square();
        // It lies 0.0005 from the crossing at (0.5, 0), within the 0.001 limit, and belongs to no
        // face.
        m.vertices.push_back(vertex_at({0.5f, 0.0005f, 0}));  // vertex 4, near the crossing of edge 0
        cEdge_vertex_map map;
        EXPECT_TRUE(m.cut_quad_by_plane(0, {0.5f, 0, 0}, {1, 0, 0}, map, k_big_box, reuse));
        EXPECT_EQ(map.find(0, 1), reuse ? 4 : 5) << reuse;
        // With reuse only the crossing of edge 2 needs a new vertex, 5 + 1 = 6. Without it both
        // crossings do, 5 + 2 = 7.
        EXPECT_EQ(m.vertices.size(), reuse ? 6u : 7u) << reuse;
    }
}

TEST(CutQuadByPlane, new_vertices_mix_their_corners)
{
    cMesh m = unit_square();
    m.vertices[0].colour = {0, 0, 0, 255};
    m.vertices[1].colour = {200, 100, 50, 255};
    m.vertices[0].normal = {1, 0, 0};
    m.vertices[1].normal = {0, 1, 0};
    for (cMesh_vertex& v : m.vertices) {
        v.tag = 7;
        v.uv[0] = 0.75f;
    }
    m.vertices[1].link = 3;
    cEdge_vertex_map map;
    // The cut lies a quarter of the way along edge 0, which separates position from the other
    // fields: the position follows the crossing, while the colour is the plain average. Red is (0
    // + 200) / 2 = 100, where a quarter mix would give 50.
    ASSERT_TRUE(m.cut_quad_by_plane(0, {0.25f, 0, 0}, {1, 0, 0}, map, k_big_box, false));
    const cMesh_vertex& v = m.vertices[static_cast<size_t>(map.find(0, 1))];
    expect_position(m, static_cast<size_t>(map.find(0, 1)), {0.25f, 0, 0});
    // The sum (1, 1, 0) brought to unit length, unlike the midpoints of split_quad_in_two.
    EXPECT_NEAR(v.normal.x, 0.70710677f, 1e-6f);
    EXPECT_NEAR(v.normal.y, 0.70710677f, 1e-6f);
    EXPECT_EQ(v.colour.r, 100);
    EXPECT_EQ(v.colour.g, 50);
    // Both corners have 0.75 here, so the 0 shows that a cut does not carry texture coordinates
    // over.
    EXPECT_EQ(v.uv[0], 0.0f);
    EXPECT_EQ(v.tag, 7);   // equal on both corners
    EXPECT_EQ(v.link, 0);  // different
}

TEST(CutQuadByPlane, session_cuts_equal_single_cuts_and_roll_back)
{
    // Loose quads and triangles cut by many planes, once through a session
    // (triple index, position hash) and once face by face.
    std::mt19937 rng(17);
    for (bool reuse : {false, true}) {
        cMesh base = random_quads(rng, 300, 0.3f);
        cMesh direct = base, through = base;
        {
            // The inner block ends the session before the final comparison, so the rolled-back
            // mesh is checked with the session gone.
            cQuad_cut_session session(through);
            for (int plane = 0; plane < 12; ++plane) {
                const cVec3 point{0.15f * plane - 0.9f, 0.1f, 0};
                const cVec3 normal{1, 0.3f * plane, 0.2f};
                // Vertex numbers in a map belong to one mesh and its crossings to one plane, so
                // each mesh gets a new map for each plane.
                cEdge_vertex_map map_a, map_b;
                // Taken before the loop, because cuts append faces. Pieces made by this plane are
                // not visited again until the next one.
                const size_t count = direct.face_count();
                for (size_t f = 0; f < count; ++f) {
                    const bool a = direct.cut_quad_by_plane(static_cast<int>(f), point, normal, map_a, k_big_box, reuse);
                    const bool b = session.cut(static_cast<int>(f), point, normal, map_b, k_big_box, reuse);
                    ASSERT_EQ(a, b) << f;
                }
            }
            EXPECT_TRUE(same_geometry(direct, through));
            EXPECT_GT(through.face_count(), base.face_count());
            // Only through goes back; direct keeps its cuts, which is why the check after the
            // block compares with base.
            session.rollback();
        }
        EXPECT_TRUE(same_geometry(base, through));
    }
}

TEST(CutQuadByPlane, session_adds_a_triangle_whose_corners_only_a_replaced_face_held)
{
    // Triangle 1 (0, 3, 4, 0) lies inside triangle 0; vertices 3 and 4 sit
    // within 0.001 of triangle 0's edges. Cutting face 1 away and then
    // triangle 0 through 3 and 4 (reusing them) makes the triangle
    // (0, 3, 4, 0) again: the session's triple index still lists the
    // replaced face, and must not refuse it.
    const cMesh base = mesh_of({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0.0005f, 0}, {0.0005f, 1, 0}},
                               {0, 1, 2, 0, 0, 3, 4, 0});
    cMesh direct = base, through = base;
    cQuad_cut_session session(through);
    cEdge_vertex_map first_a, first_b, second_a, second_b;
    EXPECT_TRUE(direct.cut_quad_by_plane(1, {0.3f, 0, 0}, {1, 0, 0}, first_a, k_big_box, true));
    EXPECT_TRUE(session.cut(1, {0.3f, 0, 0}, {1, 0, 0}, first_b, k_big_box, true));
    // The line x + y = 1 meets the legs of triangle 0 at (1, 0) and (0, 1), each 0.0005 from
    // vertex 3 or 4, so both are reused. New maps are needed because the plane differs from the
    // first cut.
    EXPECT_TRUE(direct.cut_quad_by_plane(0, {0.5f, 0.5f, 0}, {1, 1, 0}, second_a, k_big_box, true));
    EXPECT_TRUE(session.cut(0, {0.5f, 0.5f, 0}, {1, 1, 0}, second_b, k_big_box, true));
    EXPECT_TRUE(same_geometry(direct, through));
    const std::vector<std::vector<uint32_t>> all = faces(through);
    EXPECT_NE(std::find(all.begin(), all.end(), std::vector<uint32_t>{0, 3, 4, 0}), all.end());
    // The first cut separates vertex 3 from the rest of its triangle and adds two crossings and
    // their midpoint. The second adds none, so 5 + 3 = 8.
    EXPECT_EQ(through.vertex_count(), 8u);
}

TEST(CutQuadByPlane, out_of_memory_keeps_the_quad)
{
    cRecording_ui_services ui;
    cMesh m = unit_square();
    // With spare capacity a push_back would not allocate, and the cut could succeed within the
    // small budget.
    m.vertices.shrink_to_fit();
    m.quads.shrink_to_fit();
    cEdge_vertex_map map;
    bool cut;
    {
        cBudget_guard budget(16);
        // The result is kept in a variable so that the checks run after the budget guard has
        // ended.
        cut = m.cut_quad_by_plane(0, {0.5f, 0, 0}, {1, 0, 0}, map, k_big_box, false);
    }
    EXPECT_FALSE(cut);
    EXPECT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 2, 3}));
    // An entry left behind would name a vertex that was never added, and the neighbouring face
    // would then use it.
    EXPECT_EQ(map.size(), 0u);
}

// ---- splitting and refining ---------------------------------------------------------

TEST(SplitQuadInTwo, cuts_across_the_longer_direction)
{
    // 4 x 1 along c0 -> c1: cut through the midpoints of edges 0 and 2.
    cMesh wide = mesh_of({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3});
    ASSERT_TRUE(wide.split_quad_in_two(0));
    // Both halves keep the winding of the original, and the first of them takes its slot.
    EXPECT_EQ(faces(wide), (std::vector<std::vector<uint32_t>>{{0, 4, 5, 3}, {4, 1, 2, 5}}));
    expect_position(wide, 4, {2, 0, 0});
    expect_position(wide, 5, {2, 1, 0});
    // 1 x 4: through the midpoints of edges 1 and 3.
    cMesh tall = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 4, 0}, {0, 4, 0}}, {0, 1, 2, 3});
    ASSERT_TRUE(tall.split_quad_in_two(0));
    EXPECT_EQ(faces(tall), (std::vector<std::vector<uint32_t>>{{0, 1, 4, 5}, {5, 4, 2, 3}}));
    expect_position(tall, 4, {1, 2, 0});
    expect_position(tall, 5, {0, 2, 0});
    EXPECT_FALSE(tall.split_quad_in_two(7));
}

// The rules differ from a plane cut's: the midpoint takes half of each corner's normal, colour and
// texture coordinates, and copies tag and link from the first corner of the edge even where the
// corners differ.
TEST(SplitQuadInTwo, midpoints_lerp_from_the_first_corner)
{
    cMesh m = mesh_of({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3});
    m.vertices[0].normal = {1, 0, 0};
    m.vertices[1].normal = {0, 1, 0};
    m.vertices[0].colour = {0, 0, 0, 255};
    m.vertices[1].colour = {100, 200, 50, 255};
    m.vertices[0].uv[0] = 1.0f;
    m.vertices[0].tag = 5;
    m.vertices[1].tag = 9;
    m.vertices[0].link = 2;
    ASSERT_TRUE(m.split_quad_in_two(0));
    const cMesh_vertex& v = m.vertices[4];
    EXPECT_EQ(v.normal.x, 0.5f);  // not renormalised
    EXPECT_EQ(v.normal.y, 0.5f);
    EXPECT_EQ(v.colour.r, 50);
    EXPECT_EQ(v.colour.g, 100);
    EXPECT_EQ(v.colour.b, 25);
    EXPECT_EQ(v.uv[0], 0.5f);
    EXPECT_EQ(v.tag, 5);  // the first corner's
    EXPECT_EQ(v.link, 2);
}

TEST(SplitQuadInTwo, out_of_memory_changes_nothing)
{
    cRecording_ui_services ui;
    cMesh m = mesh_of({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3});
    // Leaves no room for the midpoints, so the split has to allocate and meets the budget.
    m.vertices.shrink_to_fit();
    bool split;
    {
        cBudget_guard budget(64);
        split = m.split_quad_in_two(0);
    }
    EXPECT_FALSE(split);
    EXPECT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 2, 3}));
}

TEST(RefineLargeQuads, splits_pass_by_pass_until_small_enough)
{
    struct cCase {
        const char* name;
        float width, height;
        int passes;
        cVec3 normal;
        bool with_direction;
        size_t faces;
    };
    // Each pass can split every face once: 4 x 1 becomes two 2 x 1, and a second pass makes four 1
    // x 1. With a direction, only faces whose normal points against it are left out; a dot product
    // of 0 still splits.
    const cCase cases[] = {
        {"4 x 1, one pass", 4, 1, 1, {0, 0, 1}, false, 2},
        {"4 x 1, two passes", 4, 1, 2, {0, 0, 1}, false, 4},
        {"1 x 1 still splits (1 > 1 is false)", 1, 1, 1, {0, 0, 1}, false, 2},
        {"1 x 0.5 is small enough (1 > 0.625)", 1, 0.5f, 5, {0, 0, 1}, false, 1},
        {"no passes", 4, 1, 0, {0, 0, 1}, false, 1},
        {"facing the direction", 4, 1, 1, {0, 0, 1}, true, 2},
        {"facing sideways (dot 0)", 4, 1, 1, {1, 0, 0}, true, 2},
        {"facing away", 4, 1, 1, {0, 0, -1}, true, 1},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.name);
        cMesh m = mesh_of({{0, 0, 0}, {c.width, 0, 0}, {c.width, c.height, 0}, {0, c.height, 0}}, {0, 1, 2, 3},
                          c.normal);
        m.vbo_current = 1;
        const cVec3 up{0, 0, 1};
        // A null direction means faces are refined whichever way they point.
        m.refine_large_quads(1.0f, c.with_direction ? &up : nullptr, c.passes);
        EXPECT_EQ(m.face_count(), c.faces);
        // Expected in every row, including those where no face was split.
        EXPECT_EQ(m.vbo_current, 0);
    }
    // Four 1 x 1 quads after two passes.
    cMesh m = mesh_of({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3});
    m.refine_large_quads(1.0f, nullptr, 2);
    for (size_t f = 0; f < m.face_count(); ++f) {
        const cQuad_ref r = m.quad_ref(static_cast<int>(f));
        EXPECT_FLOAT_EQ(vec3_distance(r.corners[0]->position, r.corners[1]->position), 1.0f);
        EXPECT_FLOAT_EQ(vec3_distance(r.corners[1]->position, r.corners[2]->position), 1.0f);
    }
}

TEST(QuadShapeScore, zero_for_parallelograms_growing_with_skew)
{
    struct cCase {
        const char* name;
        std::vector<cVec3> corners;
        float score;
    };
    // Each pair of opposite edges adds one minus the cosine between them, sign ignored, and the
    // score is the mean of the two. In a square c->d runs against a->b, giving a cosine of -1,
    // which still counts as parallel.
    const cCase cases[] = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0.0f},
        {"parallelogram", {{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 1, 0}}, 0.0f},
        // c->d (0, 1) is perpendicular to a->b (1, 0); a->d = (1, 2)/sqrt 5 against b->c (0, 1):
        // (1 + (1 - 2/sqrt 5)) / 2 = (1 + 0.1055728) / 2.
        {"one pair perpendicular", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 2, 0}}, 0.5527864f},
        // c->d = -(2, 1)/sqrt 5 against (1, 0); a->d = (0, 1) against (1, 2)/sqrt 5:
        // 1 - 2/sqrt 5.
        {"kite", {{0, 0, 0}, {1, 0, 0}, {2, 2, 0}, {0, 1, 0}}, 0.1055728f},
    };
    for (const cCase& c : cases) {
        // The score takes vertex numbers, so the mesh needs no faces.
        cMesh m = mesh_of(c.corners, {});
        EXPECT_NEAR(m.quad_shape_score(0, 1, 2, 3), c.score, 1e-6f) << c.name;
    }
    cMesh m = unit_square();
    EXPECT_EQ(m.quad_shape_score(0, 1, 2, 9), 1.0f);  // out of range: the worst score
}

} // namespace

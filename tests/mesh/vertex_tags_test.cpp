/*
 * Checks the tag and link numbers kept on mesh vertices: setting and replacing them, selecting
 * faces by them, and passing them on by distance. Contact tagging marks vertices near the other
 * mesh's faces, and spreading then carries the tag to vertices near tagged ones, within a mesh or
 * from one to another. Small hand-placed meshes pin the edge cases, such as distances met exactly.
 * Larger random ones are compared with plain pairwise loops, the reference functions, which also
 * fix the index order that the results depend on. The closing tests cover thread counts and the
 * lookup from tag to vertices.
 */
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "foundation/geometry.h"
#include "mesh/cutting_fixtures.h"
#include "mesh/mesh.h"
#include "mesh/vertex_tags.h"
#include "support/thread_count_guard.h"

using namespace cutting_fixtures;

namespace {

std::vector<int32_t> tags(const cMesh& m)
{
    std::vector<int32_t> t;
    for (const cMesh_vertex& v : m.vertices) t.push_back(v.tag);
    return t;
}

std::vector<int32_t> links(const cMesh& m)
{
    std::vector<int32_t> t;
    for (const cMesh_vertex& v : m.vertices) t.push_back(v.link);
    return t;
}

std::vector<bool> bits(const cBit_vector& v)
{
    std::vector<bool> out;
    for (size_t i = 0; i < v.size(); ++i) out.push_back(v.get(i));
    return out;
}

// The first index where the lists differ, -1 when they are equal (short
// failure messages for long lists).
long first_difference(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    // Lists of unequal length count as different at the shorter length, even if they differ
    // earlier: sizes 3 and 5 give 3. Only fully equal lists give -1.
    if (a.size() != b.size()) return static_cast<long>(std::min(a.size(), b.size()));
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return -1;
}

cMesh points(const std::vector<cVec3>& positions, const std::vector<int32_t>& tag_list)
{
    // Builds vertices without faces. The tag list may be shorter than the positions but not
    // longer, since it indexes the vertices directly.
    cMesh m = mesh_of(positions, {});
    for (size_t i = 0; i < tag_list.size(); ++i) m.vertices[i].tag = tag_list[i];
    return m;
}

// ---- references straight from the algorithms ------------------------------------

void reference_tag_on_faces(cMesh& m, const cMesh& o, int32_t value, float d, bool link)
{
    // Faces form the outer loop on purpose: the lowest face index that reaches a vertex tags it
    // first and so decides its link.
    for (size_t f = 0; f < o.face_count(); ++f) {
        const uint32_t* q = &o.quads[4 * f];
        // One corner index past the vertex array drops the whole face, because the distance test
        // needs all four positions.
        if (q[0] >= o.vertices.size() || q[1] >= o.vertices.size() || q[2] >= o.vertices.size() ||
            q[3] >= o.vertices.size())
            continue;
        const cVec3 &c0 = o.vertices[q[0]].position, &c1 = o.vertices[q[1]].position,
                    &c2 = o.vertices[q[2]].position, &c3 = o.vertices[q[3]].position;
        cBox_bounds box;
        box.set_from_four(c0, c1, c2, c3);
        box.grow(d);
        for (cMesh_vertex& v : m.vertices) {
            const cVec3& p = v.position;
            // Skips vertices that had the tag at the start as well as those tagged by an earlier
            // face, so neither kind gets a new link.
            if (v.tag == value) continue;
            if (!(box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y &&
                  box.min.z <= p.z && p.z <= box.max.z))
                continue;
            // The grown box is only a cheap first rejection; this exact distance test decides.
            if (!point_near_quad(p, c0, c1, c2, c3, d)) continue;
            v.tag = value;
            if (link) v.link = static_cast<int32_t>(f);
        }
    }
}

bool reference_near(const cMesh& m, const cVec3& p, int32_t value, float d)
{
    // A vertex exactly at the distance counts, unlike the strict test against faces.
    for (const cMesh_vertex& v : m.vertices)
        if (v.tag == value && vec3_distance(v.position, p) <= d) return true;
    return false;
}

void reference_spread(cMesh& m, int32_t value, float d)
{
    // Tags are written while the loop runs, so a vertex tagged at index 1 can pass the tag to
    // index 2 in the same pass, but an index already passed is not visited again.
    for (size_t i = 0; i < m.vertices.size(); ++i)
        if (m.vertices[i].tag != value && reference_near(m, m.vertices[i].position, value, d))
            m.vertices[i].tag = value;
}

void reference_spread_from(cMesh& a, const cMesh& b, int32_t value, float d)
{
    // Only b is searched, so tags newly set in a do not travel further within a.
    for (cMesh_vertex& v : a.vertices)
        if (v.tag != value && reference_near(b, v.position, value, d)) v.tag = value;
}

// A cloud of vertices, clustered so that chains form, about a tenth tagged.
cMesh random_cloud(std::mt19937& rng, int count, int32_t value)
{
    std::uniform_real_distribution<float> pos(-1.0f, 1.0f), jitter(-0.05f, 0.05f);
    std::uniform_int_distribution<int> pick(0, 9);
    cMesh m;
    cVec3 last{0, 0, 0};
    for (int i = 0; i < count; ++i) {
        // About three in ten vertices jump to a random place; the others step at most 0.05 per
        // axis from the one before. These short steps form the chains along which spreading has to
        // travel.
        cVec3 p = pick(rng) < 3 ? cVec3{pos(rng), pos(rng), pos(rng)} : last + cVec3{jitter(rng), jitter(rng), jitter(rng)};
        last = p;
        m.vertices.push_back(vertex_at(p));
        if (pick(rng) == 0) m.vertices.back().tag = value;
    }
    return m;
}

// ---- setting and reading ------------------------------------------------------------

TEST(VertexTags, set_replace_and_read)
{
    cMesh m = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}}, {0, 1, 2, 3, 1, 4, 5, 2});
    // Set to 1 by hand so that the later check for 0 proves that changing tags marks the vertex
    // buffer as out of date.
    m.vbo_current = 1;
    m.set_all_tags(3, false);
    EXPECT_EQ(tags(m), (std::vector<int32_t>(6, 3)));
    EXPECT_EQ(links(m), (std::vector<int32_t>(6, 0)));
    EXPECT_EQ(m.vbo_current, 0);
    // The last argument also writes the value into the links; with false, as in the call before,
    // they stay at 0.
    m.set_tags_from(4, 8, true);
    EXPECT_EQ(tags(m), (std::vector<int32_t>{3, 3, 3, 3, 8, 8}));
    EXPECT_EQ(links(m), (std::vector<int32_t>{0, 0, 0, 0, 8, 8}));
    m.set_tags_from(9, 1, true);  // past the end: nothing
    EXPECT_EQ(tags(m), (std::vector<int32_t>{3, 3, 3, 3, 8, 8}));
    // Face 1 uses vertices 1, 4, 5 and 2. Vertices 1 and 2 also belong to face 0, whose other two
    // corners keep tag 3, so face 0 does not count as fully tagged.
    m.set_quad_tag(1, 5);
    EXPECT_EQ(tags(m), (std::vector<int32_t>{3, 5, 5, 3, 5, 5}));
    EXPECT_TRUE(m.quad_all_tagged(1, 5));
    EXPECT_FALSE(m.quad_all_tagged(0, 5));
    // The mesh has only faces 0 and 1; an index past the last face answers false.
    EXPECT_FALSE(m.quad_all_tagged(2, 5));
    m.vbo_current = 1;
    m.replace_tag(5, 6);
    EXPECT_EQ(tags(m), (std::vector<int32_t>{3, 6, 6, 3, 6, 6}));
    EXPECT_EQ(m.vbo_current, 0);
    EXPECT_TRUE(m.has_tag(3));
    EXPECT_FALSE(m.has_tag(5));
    // replace_tag over many vertices (a parallel loop).
    cMesh big = mesh_of(std::vector<cVec3>(2000, cVec3{0, 0, 0}), {});
    for (size_t i = 0; i < 2000; i += 3) big.vertices[i].tag = 1;
    big.replace_tag(1, 2);
    for (size_t i = 0; i < 2000; ++i) ASSERT_EQ(big.vertices[i].tag, i % 3 == 0 ? 2 : 0);
}

TEST(VertexTags, faces_with_a_tag_ignore_removed_corners)
{
    // Face (-1, 2, 3, 4) with only vertex 2 tagged is selected; face (0, 1, 3, 4) is not.
    cMesh m = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}},
                      {k_removed_index, 2, 3, 4, 0, 1, 3, 4, 0, 1, 2, 99});
    m.vertices[2].tag = 11;
    // One tagged corner is enough to select a face. The removed corner in face 0 and index 99 in
    // face 2 are passed over without dropping the face.
    EXPECT_EQ(bits(m.faces_with_tag(11)), (std::vector<bool>{true, false, true}));
    m.vertex_mask.resize(5);
    m.vertex_mask.set(1);
    m.select_faces_with_tag(11, false);
    EXPECT_EQ(bits(m.face_mask), (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(m.vertex_mask.get(1));
    // The flag clears the vertex selection but keeps its size, so the mask still has one bit for
    // each of the five vertices.
    m.select_faces_with_tag(11, true);
    EXPECT_FALSE(m.vertex_mask.get(1));
    EXPECT_EQ(m.vertex_mask.size(), 5u);
    EXPECT_EQ(bits(m.face_mask), (std::vector<bool>{true, false, true}));
}

// ---- distances -----------------------------------------------------------------------

TEST(VertexTags, near_a_tagged_vertex_is_inclusive_on_a_face_is_strict)
{
    const cMesh m = points({{0, 0, 0}, {3, 0, 0}}, {0, 7});
    // 3 - 2.5 is exactly 0.5 in floating point, so rounding cannot blur the inclusive limit.
    EXPECT_TRUE(m.has_tagged_vertex_near({2.5f, 0, 0}, 7, 0.5f));  // exactly at the distance
    EXPECT_FALSE(m.has_tagged_vertex_near({2.5f, 0, 0}, 7, 0.49f));
    EXPECT_FALSE(m.has_tagged_vertex_near({0, 0, 0}, 7, 0.5f));  // the vertex there is not tagged 7
    EXPECT_TRUE(m.has_tagged_vertex_near({0, 0, 0}, 0, 0.0f));
    // Over many vertices (a parallel search) the same answers as one by one.
    std::mt19937 rng(12);
    const cMesh cloud = random_cloud(rng, 3000, 2);
    std::uniform_real_distribution<float> pos(-1.0f, 1.0f);
    for (int k = 0; k < 40; ++k) {
        const cVec3 p{pos(rng), pos(rng), pos(rng)};
        ASSERT_EQ(cloud.has_tagged_vertex_near(p, 2, 0.1f), reference_near(cloud, p, 2, 0.1f)) << k;
    }

    // A vertex 0.25 above the unit square: not on it at distance 0.25, on it at 0.2501.
    const cMesh square = unit_square();
    // The face test is strict: a vertex 0.25 away is refused at distance 0.25 and taken at 0.2501.
    for (float d : {0.25f, 0.2501f}) {
        cMesh p = points({{0.5f, 0.5f, 0.25f}}, {0});
        p.tag_vertices_on_faces(square, 4, d, true);
        EXPECT_EQ(p.vertices[0].tag, d > 0.25f ? 4 : 0) << d;
    }
    // The spreading steps take a vertex exactly at the distance.
    cMesh chain = points({{0, 0, 0}, {0.5f, 0, 0}}, {9, 0});
    chain.spread_tag(9, 0.5f);
    EXPECT_EQ(tags(chain), (std::vector<int32_t>{9, 9}));
    cMesh a = points({{0.5f, 0, 0}, {0.6f, 0, 0}}, {0, 0});
    spread_tag_from(a, points({{0, 0, 0}}, {9}), 9, 0.5f);
    // The second vertex is 0.6 from B's tagged one and only 0.1 from a's first, which has just
    // been tagged. It stays 0 because only B's vertices count.
    EXPECT_EQ(tags(a), (std::vector<int32_t>{9, 0}));
}

TEST(VertexTags, contact_link_is_the_first_face_in_face_order)
{
    // Faces 3 and 7 of the other mesh both hold the vertex; faces 0 .. 2 and
    // 4 .. 6 lie far away.
    cMesh other;
    for (int f = 0; f < 8; ++f) {
        const float z = (f == 3 || f == 7) ? 0.0f : 10.0f + f;
        const float shift = f == 7 ? 0.5f : 0.0f;
        // Taken before the four vertices are appended, so each face refers to its own corners; no
        // face shares vertices with another.
        const uint32_t first = static_cast<uint32_t>(other.vertices.size());
        for (const cVec3& p : {cVec3{shift, 0, z}, cVec3{shift + 1, 0, z}, cVec3{shift + 1, 1, z}, cVec3{shift, 1, z}})
            other.vertices.push_back(vertex_at(p));
        other.quads.insert(other.quads.end(), {first, first + 1, first + 2, first + 3});
    }
    cMesh m = points({{0.75f, 0.5f, 0.01f}, {0.1f, 0.5f, 0.01f}, {5, 5, 5}}, {0, 0, 0});
    m.tag_vertices_on_faces(other, 14, 0.1f, true);
    EXPECT_EQ(tags(m), (std::vector<int32_t>{14, 14, 0}));
    // The first vertex lies over both face 3 and face 7 and must get 3, the lower index, however
    // the search is divided. The third is too far from any face and keeps link 0.
    EXPECT_EQ(links(m), (std::vector<int32_t>{3, 3, 0}));
    // Without the link flag the links stay; a vertex already tagged is left alone.
    cMesh n = points({{0.75f, 0.5f, 0.01f}, {1.4f, 0.5f, 0.01f}}, {14, 0});
    n.vertices[0].link = 42;
    n.tag_vertices_on_faces(other, 14, 0.1f, false);
    EXPECT_EQ(tags(n), (std::vector<int32_t>{14, 14}));
    // The vertex at x = 1.4 is reached only by face 7, which spans 0.5 to 1.5. It gets the tag,
    // but with the flag off its link stays 0.
    EXPECT_EQ(links(n), (std::vector<int32_t>{42, 0}));
    // A distance of 0 or less tags nothing.
    cMesh z = points({{0.75f, 0.5f, 0.0f}}, {0});
    z.tag_vertices_on_faces(other, 14, 0.0f, true);
    EXPECT_EQ(z.vertices[0].tag, 0);
}

// ---- spreading -----------------------------------------------------------------------

TEST(VertexTags, spread_floods_in_index_order)
{
    struct cCase {
        const char* name;
        std::vector<int32_t> before, after;
    };
    // Four vertices one apart on a line, spread with distance 1.
    const cCase cases[] = {
        {"from the first: the whole chain", {1, 0, 0, 0}, {1, 1, 1, 1}},
        {"from the last: only the neighbour, earlier ones were passed", {0, 0, 0, 1}, {0, 0, 1, 1}},
        {"from the second", {0, 1, 0, 0}, {1, 1, 1, 1}},
        {"nothing tagged", {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const cCase& c : cases) {
        cMesh m = points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, c.before);
        // Starting from the last vertex, indices 0 and 1 are tested while their neighbours are
        // still untagged; index 2 finds index 3, and the pass ends there.
        m.spread_tag(1, 1.0f);
        EXPECT_EQ(tags(m), c.after) << c.name;
    }
    cMesh m = points({{0, 0, 0}, {1, 0, 0}}, {1, 0});
    // A negative distance reaches nothing and an infinite one everything, so both extremes have to
    // work without special care by the caller.
    m.spread_tag(1, -1.0f);
    EXPECT_EQ(tags(m), (std::vector<int32_t>{1, 0}));
    m.spread_tag(1, std::numeric_limits<float>::infinity());
    EXPECT_EQ(tags(m), (std::vector<int32_t>{1, 1}));
}

TEST(VertexTags, spread_from_another_mesh)
{
    cMesh a = points({{0, 0, 0}, {1, 0, 0}, {5, 0, 0}}, {0, 0, 0});
    // Without a tagged vertex in B nothing happens.
    spread_tag_from(a, points({{0, 0, 0}}, {3}), 2, 1.0f);
    EXPECT_EQ(tags(a), (std::vector<int32_t>{0, 0, 0}));
    // B's tagged vertices only; A's new tags do not spread further.
    spread_tag_from(a, points({{-0.5f, 0, 0}, {5, 0, 0}}, {2, 0}), 2, 0.6f);
    // A's third vertex coincides with a vertex of B that has tag 0, and so stays 0 even at
    // distance zero.
    EXPECT_EQ(tags(a), (std::vector<int32_t>{2, 0, 0}));
}

TEST(VertexTags, contact_tagging_marks_both_meshes_then_spreads)
{
    // A: the unit square and loose vertices; B: a vertical face through
    // x = 0.5 over y 0.4 .. 1 and a loose vertex lying on A's face.
    cMesh a = unit_square();
    for (const cVec3& p : {cVec3{0.59f, 0.5f, 0}, cVec3{0.68f, 0.5f, 0}, cVec3{0.5f, 0.12f, 0}, cVec3{0.3f, 0.9f, 0}})
        a.vertices.push_back(vertex_at(p));
    cMesh b = mesh_of({{0.5f, 0.4f, -0.5f}, {0.5f, 1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, {0.5f, 0.4f, 0.5f}},
                      {0, 1, 2, 3}, {1, 0, 0});
    b.vertices.push_back(vertex_at({0.5f, 0.05f, 0.0f}));
    // Both meshes must have their contact tags before spreading starts: a6 is 0.28 from B's face
    // and gets its tag only through B's vertex 4, which is itself tagged by contact with A.
    tag_contact_vertices(a, b, 14, 0.1f);
    // a4 lies 0.09 from B's face; a5 0.09 from a4 (spread within A); a6
    // 0.07 from B's vertex 4, which lies on A's face (spread from B).
    EXPECT_EQ(tags(a), (std::vector<int32_t>{0, 0, 0, 0, 14, 14, 14, 0}));
    EXPECT_EQ(tags(b), (std::vector<int32_t>{0, 0, 0, 0, 14}));
}

TEST(VertexTags, grid_searches_equal_the_pairwise_ones)
{
    std::mt19937 rng(9);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // The rounds use 0.02, 0.05, 0.08 and 0.11, below and above the 0.05 step of the cloud, so
        // chains break in some rounds and run on in others.
        const float d = 0.02f + 0.03f * round;
        // Spreading within one mesh.
        cMesh cloud = random_cloud(rng, 1500, 5);
        // The copy is taken before spreading, so both methods start from the same tags.
        cMesh slow = cloud;
        cloud.spread_tag(5, d);
        reference_spread(slow, 5, d);
        EXPECT_EQ(first_difference(tags(cloud), tags(slow)), -1);
        // Across two meshes.
        cMesh a = random_cloud(rng, 1200, 0), fast_a = a;
        const cMesh b = random_cloud(rng, 900, 5);
        spread_tag_from(fast_a, b, 5, d);
        reference_spread_from(a, b, 5, d);
        EXPECT_EQ(first_difference(tags(fast_a), tags(a)), -1);
        // Contact tagging against loose faces, with and without link.
        const cMesh faces = random_quads(rng, 300, 0.2f);
        for (bool link : {false, true}) {
            cMesh m = random_cloud(rng, 2000, 5), reference = m;
            m.tag_vertices_on_faces(faces, 5, d, link);
            reference_tag_on_faces(reference, faces, 5, d, link);
            EXPECT_EQ(first_difference(tags(m), tags(reference)), -1);
            // Links are compared in both runs: with the flag they must name the same first face,
            // without it they must stay untouched.
            EXPECT_EQ(first_difference(links(m), links(reference)), -1);
            int newly = 0;
            for (const cMesh_vertex& v : m.vertices) newly += v.tag == 5;
            EXPECT_GT(newly, 200);
        }
    }
}

TEST(VertexTags, same_tags_on_one_thread_and_on_all)
{
    std::mt19937 rng(4);
    const cMesh faces = random_quads(rng, 200, 0.3f);
    const cMesh start = random_cloud(rng, 3000, 5);
    // Created before the first change of the thread count, because the second run takes its count
    // from guard.saved.
    cThread_count_guard guard;
    cMesh results[2];
    for (int run = 0; run < 2; ++run) {
        omp_set_num_threads(run == 0 ? 1 : guard.saved);
        // Contact tagging writes to both meshes, so each run needs fresh copies; reusing them
        // would start the second run with the first one's tags.
        cMesh m = start;
        cMesh other = faces;
        tag_contact_vertices(m, other, 5, 0.04f);
        results[run] = m;
    }
    EXPECT_EQ(first_difference(tags(results[0]), tags(results[1])), -1);
    EXPECT_EQ(first_difference(links(results[0]), links(results[1])), -1);
}

TEST(TagVertexMap, lists_vertices_by_tag_in_index_order)
{
    const cMesh m = points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}}, {7, 0, -2, 7, 0, 7});
    const cTag_vertex_map map(m);
    // Only -2 and 7 are counted: tag 0 is left out unless the second constructor argument asks for
    // it.
    EXPECT_EQ(map.tag_count(), 2u);
    const auto sevens = map.vertices_with(7);
    EXPECT_EQ(std::vector<uint32_t>(sevens.begin(), sevens.end()), (std::vector<uint32_t>{0, 3, 5}));
    const auto negative = map.vertices_with(-2);
    EXPECT_EQ(std::vector<uint32_t>(negative.begin(), negative.end()), (std::vector<uint32_t>{2}));
    EXPECT_TRUE(map.vertices_with(0).empty());
    // A tag that no vertex has gives an empty range, the same answer as the 0 left out of the map.
    EXPECT_TRUE(map.vertices_with(3).empty());
    const cTag_vertex_map with_zero(m, true);
    const auto zeros = with_zero.vertices_with(0);
    EXPECT_EQ(std::vector<uint32_t>(zeros.begin(), zeros.end()), (std::vector<uint32_t>{1, 4}));
}

} // namespace

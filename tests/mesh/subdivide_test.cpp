// Quad subdivision and its inverse: the exact vertex and face orders, the
// welded sharing, selective mode and its T-junction filling, the masks, the
// memory refusal and removed faces; the welded lookups against a plain
// linear-search reference on random meshes and around a vertex shared by
// hundreds of faces.
#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/parallel_passes.h"
#include "mesh/subdivide.h"
#include "support/recorders.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

namespace {

using Faces = std::vector<std::vector<uint32_t>>;

Faces faces_of(const cMesh& m)
{
    Faces f;
    for (size_t i = 0; i + 3 < m.quads.size(); i += 4)
        f.push_back({m.quads[i], m.quads[i + 1], m.quads[i + 2], m.quads[i + 3]});
    return f;
}

cMesh_vertex vertex_at(float x, float y, int32_t tag = 0, float u = 0.0f, float v = 0.0f)
{
    cMesh_vertex r;
    r.init_full({x, y, 0}, {0, 0, 1}, {100, 150, 200, 255}, u, v, tag, 0);
    return r;
}

// Vertices at the points, faces as given (no checks, so -1 corners stay).
cMesh mesh_of(const std::vector<cVec3>& points, const Faces& faces)
{
    cMesh m;
    for (const cVec3& p : points) m.add_vertex(vertex_at(p.x, p.y));
    for (const auto& f : faces) m.quads.insert(m.quads.end(), f.begin(), f.end());
    m.sync_mask_sizes();
    return m;
}

std::vector<bool> bits(const cBit_vector& b)
{
    std::vector<bool> r;
    for (size_t i = 0; i < b.size(); ++i) r.push_back(b.get(i));
    return r;
}

bool same_vertices(const std::vector<cMesh_vertex>& a, const std::vector<cMesh_vertex>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(cMesh_vertex)) == 0);
}

// Number of groups of vertices joined through shared faces, over used vertices.
size_t connected_parts(const cMesh& m)
{
    std::vector<uint32_t> parent(m.vertices.size());
    for (uint32_t i = 0; i < parent.size(); ++i) parent[i] = i;
    auto root = [&](uint32_t i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    std::vector<bool> used(m.vertices.size());
    for (size_t i = 0; i + 3 < m.quads.size(); i += 4)
        for (int k = 0; k < 4; ++k) {
            used[m.quads[i + k]] = true;
            parent[root(m.quads[i + k])] = root(m.quads[i]);
        }
    size_t parts = 0;
    for (uint32_t i = 0; i < parent.size(); ++i)
        if (used[i] && root(i) == i) ++parts;
    return parts;
}

const std::vector<cVec3> k_unit_quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
// Two unit quads sharing the edge 1-2.
const std::vector<cVec3> k_two_quads = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
const Faces k_two_faces = {{0, 1, 2, 3}, {1, 4, 5, 2}};

// ---- the described cases -----------------------------------------------------------------

TEST(Subdivide, one_quad_unwelded_gives_nine_vertices_and_four_children_in_order)
{
    cMesh m;
    m.add_vertex(vertex_at(0, 0, 5, 0.1f, 0.2f));
    m.add_vertex(vertex_at(1, 0, 5, 0.3f, 0.4f));
    m.add_vertex(vertex_at(1, 1, 5, 0.5f, 0.6f));
    m.add_vertex(vertex_at(0, 1, 5, 0.7f, 0.8f));
    m.quads = {0, 1, 2, 3};
    m.vbo_current = 1;
    ASSERT_TRUE(m.subdivide(false));

    // c0..c3, m01, m23, m03, m12, centre.
    const struct {
        float x, y, u, v;
        int32_t tag;
    } expected[] = {{0, 0, 0.1f, 0.2f, 5},  {1, 0, 0.3f, 0.4f, 5},   {1, 1, 0.5f, 0.6f, 5},
                    {0, 1, 0.7f, 0.8f, 5},  {0.5f, 0, 0, 0, 5},      {0.5f, 1, 0, 0, 5},
                    {0, 0.5f, 0, 0, 5},     {1, 0.5f, 0, 0, 5},      {0.5f, 0.5f, 0, 0, 0}};
    ASSERT_EQ(m.vertices.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const cMesh_vertex& v = m.vertices[i];
        EXPECT_EQ(v.position.x, expected[i].x);
        EXPECT_EQ(v.position.y, expected[i].y);
        EXPECT_EQ(v.uv[0], expected[i].u);
        EXPECT_EQ(v.uv[1], expected[i].v);
        EXPECT_EQ(v.tag, expected[i].tag);
        EXPECT_EQ(v.colour.g, 150);
        EXPECT_EQ(v.normal.z, 1.0f);
    }
    EXPECT_EQ(faces_of(m), (Faces{{0, 4, 8, 6}, {4, 1, 7, 8}, {8, 7, 2, 5}, {6, 8, 5, 3}}));
    EXPECT_EQ(m.vbo_current, 0);
    EXPECT_EQ(bits(m.face_mask), std::vector<bool>(4, false));
    EXPECT_EQ(bits(m.vertex_mask), std::vector<bool>(9, false));
}

TEST(Subdivide, two_welded_quads_share_the_midpoint_of_their_edge_and_stay_connected)
{
    cMesh m = mesh_of(k_two_quads, k_two_faces);
    ASSERT_TRUE(m.subdivide(true));
    // 6 corners, 7 edge midpoints, 2 centres, in creation order.
    const std::vector<cVec3> expected = {{0, 0, 0},    {1, 0, 0},    {1, 1, 0},       {0, 1, 0},    {0.5f, 0, 0},
                                         {0.5f, 1, 0}, {0, 0.5f, 0}, {1, 0.5f, 0},    {0.5f, 0.5f, 0}, {2, 0, 0},
                                         {2, 1, 0},    {1.5f, 0, 0}, {1.5f, 1, 0},    {2, 0.5f, 0}, {1.5f, 0.5f, 0}};
    ASSERT_EQ(m.vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m.vertices[i].position.x, expected[i].x) << i;
        EXPECT_EQ(m.vertices[i].position.y, expected[i].y) << i;
    }
    EXPECT_EQ(faces_of(m), (Faces{{0, 4, 8, 6},
                                  {4, 1, 7, 8},
                                  {8, 7, 2, 5},
                                  {6, 8, 5, 3},
                                  {1, 11, 14, 7},
                                  {11, 9, 13, 14},
                                  {14, 13, 10, 12},
                                  {7, 14, 12, 2}}));
    EXPECT_EQ(connected_parts(m), 1u);
}

TEST(Subdivide, collapsed_edge_of_a_triangle_gets_a_midpoint_of_its_own)
{
    cMesh m = mesh_of({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, {{0, 1, 2, 0}});
    ASSERT_TRUE(m.subdivide(true));
    // Corners a, b, c; m(a, b), m(c, a), m(a, a), m(b, c); centre.
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(faces_of(m), (Faces{{0, 3, 7, 5}, {3, 1, 6, 7}, {7, 6, 2, 4}, {5, 7, 4, 0}}));
    EXPECT_EQ(m.vertices[5].position.x, 0.0f);
    EXPECT_EQ(m.vertices[5].position.y, 0.0f);
    EXPECT_EQ(m.vertices[3].position.x, 1.0f);
    EXPECT_EQ(m.vertices[4].position.y, 1.0f);
    // Centre: midpoint of mid(a, c) = (0, 1) and mid(b, a) = (1, 0).
    EXPECT_EQ(m.vertices[7].position.x, 0.5f);
    EXPECT_EQ(m.vertices[7].position.y, 0.5f);
}

TEST(Subdivide, selective_mode_fills_the_kept_neighbour_and_selects_the_first_four_faces)
{
    cMesh m = mesh_of(k_two_quads, k_two_faces);
    m.face_mask.set(0);
    m.vertex_mask.set(4);
    ASSERT_TRUE(m.subdivide(true));
    // Face 0 as in the welded case (vertices 0..8); the kept face's corners
    // 1, 9 (old 4), 10 (old 5), 2 with the shared midpoint 7 after corner 2
    // form (1, 9, 10, 2, 7), filled as a ladder.
    ASSERT_EQ(m.vertices.size(), 11u);
    EXPECT_EQ(faces_of(m), (Faces{{0, 4, 8, 6}, {4, 1, 7, 8}, {8, 7, 2, 5}, {6, 8, 5, 3}, {1, 9, 2, 7}, {9, 10, 10, 2}}));
    EXPECT_EQ(bits(m.face_mask), (std::vector<bool>{true, true, true, true, false, false}));
    EXPECT_EQ(bits(m.vertex_mask), std::vector<bool>(11, false));
    EXPECT_EQ(connected_parts(m), 1u);
}

TEST(Subdivide, face_mask_after_a_full_subdivide_is_all_or_nothing)
{
    const struct {
        std::vector<bool> selected;
        bool children_selected;
    } cases[] = {{{false, false}, false}, {{true, true}, true}};
    for (const auto& c : cases) {
        cMesh m = mesh_of(k_two_quads, k_two_faces);
        for (size_t f = 0; f < 2; ++f) m.face_mask.assign(f, c.selected[f]);
        m.vertex_mask.invert_all();
        ASSERT_TRUE(m.subdivide(true));
        EXPECT_EQ(bits(m.face_mask), std::vector<bool>(8, c.children_selected));
        EXPECT_EQ(bits(m.vertex_mask), std::vector<bool>(15, false));
    }
}

TEST(Subdivide, faces_with_a_removed_corner_are_dropped_and_do_not_count_for_the_selection)
{
    const uint32_t removed = k_removed_index;
    const struct {
        bool select_valid, select_removed;
        bool children_selected;
    } cases[] = {{false, true, false}, {true, false, true}, {false, false, false}};
    for (bool weld : {false, true})
        for (const auto& c : cases) {
            SCOPED_TRACE(weld);
            cMesh m = mesh_of(k_two_quads, {{1, 4, removed, 2}, {0, 1, 2, 3}, {1, 4, 5, 9}});
            m.face_mask.assign(0, c.select_removed);
            m.face_mask.assign(1, c.select_valid);
            m.face_mask.assign(2, c.select_removed);
            ASSERT_TRUE(m.subdivide(weld));
            // Only the valid face is subdivided: no partial selection among valid faces.
            EXPECT_EQ(faces_of(m), (Faces{{0, 4, 8, 6}, {4, 1, 7, 8}, {8, 7, 2, 5}, {6, 8, 5, 3}}));
            EXPECT_EQ(m.vertices.size(), 9u);
            EXPECT_EQ(bits(m.face_mask), std::vector<bool>(4, c.children_selected));
        }
}

TEST(Subdivide, mesh_without_faces_is_left_unchanged)
{
    cMesh m = mesh_of(k_unit_quad, {});
    m.vertex_mask.set(1);
    m.vbo_current = 1;
    const std::vector<cMesh_vertex> before = m.vertices;
    EXPECT_TRUE(m.subdivide(true));
    EXPECT_TRUE(m.subdivide(false));
    EXPECT_TRUE(m.merge_subdivided_quads());
    EXPECT_TRUE(same_vertices(m.vertices, before));
    EXPECT_TRUE(m.quads.empty());
    EXPECT_EQ(bits(m.vertex_mask), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(m.vbo_current, 1);
}

// A 10 x 10 grid of quads (121 vertices, 100 faces).
cMesh grid_mesh(int n)
{
    std::vector<cVec3> points;
    for (int y = 0; y <= n; ++y)
        for (int x = 0; x <= n; ++x) points.push_back({float(x), float(y), 0});
    Faces faces;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const uint32_t a = uint32_t(y * (n + 1) + x);
            faces.push_back({a, a + 1, a + uint32_t(n) + 2, a + uint32_t(n) + 1});
        }
    return mesh_of(points, faces);
}

TEST(Subdivide, result_beyond_the_memory_budget_is_refused_once_and_keeps_the_mesh)
{
    // The grid's own arrays (121 x 44 and 400 x 4 bytes) fit in 8000 bytes;
    // a welded subdivide needs 441 vertices, an unwelded one 900, a merge
    // fits but is refused at a lower budget.
    const struct {
        int operation;  // 0 welded, 1 unwelded, 2 merge
        size_t budget;
    } cases[] = {{0, 8000}, {1, 8000}, {2, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        cRecording_ui_services ui;
        cMesh m = grid_mesh(10);
        m.face_mask.invert_all();  // every face: a full subdivide
        m.vertex_mask.set(7);
        m.vbo_current = 1;
        const cMesh before = m;
        bool ok;
        {
            cBudget_guard budget(c.budget);
            ok = c.operation == 2 ? m.merge_subdivided_quads() : m.subdivide(c.operation == 0);
        }
        EXPECT_FALSE(ok);
        EXPECT_TRUE(same_vertices(m.vertices, before.vertices));
        EXPECT_EQ(m.quads, before.quads);
        EXPECT_EQ(bits(m.face_mask), bits(before.face_mask));
        EXPECT_EQ(bits(m.vertex_mask), bits(before.vertex_mask));
        EXPECT_EQ(m.vbo_current, 1);
        const auto messages = ui.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Error. Too many vertices, out of memory limits.");
        EXPECT_EQ(messages[0].type, k_message_error);
        EXPECT_EQ(messages[0].seconds, 4.0f);
    }
}

TEST(Subdivide, centre_is_shared_only_by_faces_with_the_same_two_diagonals)
{
    // A quad and its back face share the centre; two triangles whose first
    // and third corners are the same pair (a, c) do not.
    {
        cMesh m = mesh_of(k_unit_quad, {{0, 1, 2, 3}, {0, 3, 2, 1}});
        ASSERT_TRUE(m.subdivide(true));
        EXPECT_EQ(m.vertices.size(), 9u);
        EXPECT_EQ(m.quads[2], m.quads[16 + 2]);
    }
    {
        cMesh m = mesh_of({{0, 0, 0}, {1, -1, 0}, {2, 0, 0}, {1, 1, 0}}, {{0, 1, 2, 0}, {2, 3, 0, 2}});
        ASSERT_TRUE(m.subdivide(true));
        const cVec3 c0 = m.vertices[m.quads[2]].position, c1 = m.vertices[m.quads[16 + 2]].position;
        EXPECT_NE(m.quads[2], m.quads[16 + 2]);
        EXPECT_LT(c0.y, 0.0f);
        EXPECT_GT(c1.y, 0.0f);
    }
}

// ---- merging back ----------------------------------------------------------------------------

TEST(Subdivide, merge_of_six_faces_builds_two_quads_the_second_with_invalid_corners)
{
    cMesh m;
    for (int f = 0; f < 6; ++f)
        for (int k = 0; k < 4; ++k) m.add_vertex(vertex_at(float(10 * f + k), float(f)));
    for (uint32_t i = 0; i < 24; ++i) m.quads.push_back(i);
    m.sync_mask_sizes();
    for (size_t f = 0; f < 4; ++f) m.face_mask.set(f);
    ASSERT_TRUE(m.merge_subdivided_quads());
    EXPECT_EQ(faces_of(m), (Faces{{0, 1, 2, 3}, {4, 5, 6, 7}}));
    // Corner k of face 4g + k: old vertices 0, 5, 10, 15, then 16, 21.
    const float xs[] = {0, 11, 22, 33, 40, 51};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m.vertices[size_t(i)].position.x, xs[i]) << i;
    for (int i = 6; i < 8; ++i) {
        EXPECT_EQ(m.vertices[size_t(i)].position.x, 0.0f);
        EXPECT_EQ(m.vertices[size_t(i)].colour.a, 0);
    }
    EXPECT_EQ(bits(m.face_mask), (std::vector<bool>{true, false}));
    EXPECT_EQ(bits(m.vertex_mask), std::vector<bool>(8, false));
}

TEST(Subdivide, merge_after_a_full_subdivide_gives_back_the_faces)
{
    for (bool weld : {false, true}) {
        cMesh m = grid_mesh(3);
        const cMesh original = m;
        ASSERT_TRUE(m.subdivide(weld));
        ASSERT_TRUE(m.merge_subdivided_quads());
        ASSERT_EQ(m.face_count(), original.face_count());
        for (size_t f = 0; f < m.face_count(); ++f)
            for (int k = 0; k < 4; ++k) {
                const cMesh_vertex& a = m.vertices[m.quads[4 * f + size_t(k)]];
                const cMesh_vertex& b = original.vertices[original.quads[4 * f + size_t(k)]];
                EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << f << " " << k;
            }
    }
}

// ---- the hashed lookups against a linear-search reference -------------------------------

// The subdivision exactly as defined, with the lookups as plain searches of
// everything made so far (latest first).
void reference_subdivide(cMesh& m, bool weld)
{
    const size_t n = m.vertices.size();
    std::vector<uint32_t> order;
    size_t valid = 0, selected = 0;
    auto ok = [&](size_t f) {
        for (int k = 0; k < 4; ++k)
            if (m.quads[4 * f + size_t(k)] >= n) return false;
        return true;
    };
    auto sel = [&](size_t f) { return f < m.face_mask.size() && m.face_mask.get(f); };
    for (size_t f = 0; f < m.face_count(); ++f)
        if (ok(f)) {
            ++valid;
            selected += sel(f);
        }
    const bool selective = selected > 0 && selected < valid;
    for (size_t f = 0; f < m.face_count(); ++f)
        if (ok(f) && (!selective || sel(f))) order.push_back(uint32_t(f));
    const size_t split = order.size();
    if (selective)
        for (size_t f = 0; f < m.face_count(); ++f)
            if (ok(f) && !sel(f)) order.push_back(uint32_t(f));

    std::vector<cMesh_vertex> nv;
    std::vector<uint32_t> nq;
    std::vector<std::pair<uint32_t, uint32_t>> corner;  // (old, new)
    struct cEdge {
        uint32_t a, b, index;
    };
    std::vector<cEdge> edges;
    struct cCentre {
        uint32_t a, b, c, d, index;
    };
    std::vector<cCentre> centres;
    auto map_corner = [&](uint32_t old) {
        if (weld)
            for (auto it = corner.rbegin(); it != corner.rend(); ++it)
                if (it->first == old) return it->second;
        nv.push_back(m.vertices[old]);
        corner.push_back({old, uint32_t(nv.size() - 1)});
        return uint32_t(nv.size() - 1);
    };
    auto find_edge = [&](uint32_t a, uint32_t b) {
        for (auto it = edges.rbegin(); it != edges.rend(); ++it)
            if ((it->a == a && it->b == b) || (it->a == b && it->b == a)) return it->index;
        return k_removed_index;
    };
    auto edge = [&](uint32_t a, uint32_t b) {
        uint32_t i = weld ? find_edge(a, b) : k_removed_index;
        if (i != k_removed_index) return i;
        cMesh_vertex v;
        v.init_midpoint(m.vertices[a], m.vertices[b]);
        nv.push_back(v);
        edges.push_back({a, b, uint32_t(nv.size() - 1)});
        return uint32_t(nv.size() - 1);
    };
    auto same_pair = [](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return (a == c && b == d) || (a == d && b == c);
    };
    for (size_t j = 0; j < order.size(); ++j) {
        const uint32_t* q = &m.quads[4 * size_t(order[j])];
        uint32_t c[4];
        for (int k = 0; k < 4; ++k) c[k] = map_corner(q[k]);
        if (j < split) {
            const uint32_t m01 = edge(q[0], q[1]), m23 = edge(q[2], q[3]), m03 = edge(q[0], q[3]),
                           m12 = edge(q[1], q[2]);
            uint32_t ctr = k_removed_index;
            if (weld)
                for (auto it = centres.rbegin(); it != centres.rend(); ++it)
                    if (same_pair(it->a, it->b, q[0], q[2]) && same_pair(it->c, it->d, q[1], q[3])) {
                        ctr = it->index;
                        break;
                    }
            if (ctr == k_removed_index) {
                cMesh_vertex a, b, v;
                a.init_midpoint(m.vertices[q[0]], m.vertices[q[2]]);
                b.init_midpoint(m.vertices[q[1]], m.vertices[q[3]]);
                v.init_midpoint(a, b);
                v.tag = 0;
                nv.push_back(v);
                ctr = uint32_t(nv.size() - 1);
                centres.push_back({q[0], q[2], q[1], q[3], ctr});
            }
            nq.insert(nq.end(), {c[0], m01, ctr, m03, m01, c[1], m12, ctr, ctr, m12, c[2], m23, m03, ctr, m23, c[3]});
            continue;
        }
        uint32_t mids[4] = {k_removed_index, k_removed_index, k_removed_index, k_removed_index};
        if (weld) {
            mids[0] = find_edge(q[0], q[1]);
            mids[1] = find_edge(q[1], q[2]);
            mids[2] = find_edge(q[2], q[3]);
            mids[3] = find_edge(q[3], q[0]);
        }
        std::vector<uint32_t> list;
        for (int k = 0; k < 4; ++k) {
            list.push_back(c[k]);
            if (mids[k] != k_removed_index) list.push_back(mids[k]);
        }
        if (list.size() > 4)
            m.add_polygon_as_quads(list, false, false, &nq);
        else
            nq.insert(nq.end(), c, c + 4);
    }
    m.vertices = nv;
    m.quads = nq;
    if (selective && m.has_degenerate_quads()) m.remove_degenerate_quads();
    const bool all = valid > 0 && selected == valid;
    m.vertex_mask = cBit_vector();
    m.face_mask = cBit_vector();
    m.sync_mask_sizes();
    for (size_t f = 0; f < m.face_count(); ++f)
        if (selective ? f < 4 * split : all) m.face_mask.set(f);
}

cMesh random_mesh(std::mt19937& rng, int vertices, int faces)
{
    std::uniform_int_distribution<int> pick(0, vertices - 1), roll(0, 99);
    std::uniform_real_distribution<float> coord(-1.0f, 1.0f);
    cMesh m;
    for (int i = 0; i < vertices; ++i) {
        cMesh_vertex v;
        v.init_full({coord(rng), coord(rng), coord(rng)}, {coord(rng), coord(rng), coord(rng)},
                    {uint8_t(roll(rng)), uint8_t(roll(rng)), uint8_t(roll(rng)), 255}, coord(rng), coord(rng),
                    roll(rng) % 3, roll(rng) % 2);
        m.add_vertex(v);
    }
    for (int f = 0; f < faces; ++f) {
        uint32_t q[4] = {uint32_t(pick(rng)), uint32_t(pick(rng)), uint32_t(pick(rng)), uint32_t(pick(rng))};
        const int r = roll(rng);
        if (r < 15) q[3] = q[0];                   // a triangle
        if (r >= 15 && r < 20) q[1] = q[2];        // a degenerate face
        if (r >= 20 && r < 23) q[2] = k_removed_index;  // a removed face
        m.quads.insert(m.quads.end(), q, q + 4);
    }
    m.sync_mask_sizes();
    return m;
}

TEST(Subdivide, welded_lookups_match_the_linear_search_reference_on_random_meshes)
{
    std::mt19937 rng(1234);
    cThread_count_guard guard;
    const int max_threads = guard.saved;
    const struct {
        int vertices, faces;
    } sizes[] = {{6, 5}, {12, 30}, {40, 120}, {60, 700}, {700, 1300}};  // from 700 faces the loops run in parallel
    int compared = 0;
    for (const auto& size : sizes)
        for (int selection = 0; selection < 3; ++selection)  // none, some, all
            for (bool weld : {false, true})
                for (int trial = 0; trial < 3; ++trial) {
                    cMesh base = random_mesh(rng, size.vertices, size.faces);
                    for (size_t f = 0; f < base.face_count(); ++f)
                        if (selection == 2 || (selection == 1 && rng() % 3 == 0)) base.face_mask.set(f);
                    cMesh expected = base;
                    reference_subdivide(expected, weld);
                    for (int threads : {1, 2, max_threads}) {
                        SCOPED_TRACE(testing::Message() << size.faces << " faces, selection " << selection
                                                        << ", weld " << weld << ", threads " << threads);
                        cMesh m = base;
                        omp_set_num_threads(threads);
                        ASSERT_TRUE(m.subdivide(weld));
                        EXPECT_TRUE(same_vertices(m.vertices, expected.vertices));
                        EXPECT_EQ(m.quads, expected.quads);
                        EXPECT_EQ(bits(m.face_mask), bits(expected.face_mask));
                        EXPECT_EQ(bits(m.vertex_mask), bits(expected.vertex_mask));
                        ++compared;
                    }
                }
    EXPECT_EQ(compared, 5 * 3 * 2 * 3 * 3);
}

// A fan of 300 quads around vertex 0, face i = (0, 2i + 1, 2i + 2, 2i + 3)
// over the ring 1 .. 600 (601 wraps to 1), then the back face of face 0 and
// face 0 turned by one corner. Vertex 0 is the smaller end of 604 edge uses
// and the smallest corner of all 302 faces. Face 0 makes vertices 0 .. 8;
// face i (1 .. 298) makes its corners 2i + 2, 2i + 3, then m23, m03, m12 and
// its centre, 6 new ones from b = 9 + 6 (i - 1), its m01 and c1 being face
// i - 1's m03 and c3; face 299 makes its corner 600, m23, m12 and centre
// (b = 1797) and closes on vertex 1 and face 0's m01 (4). The back face has
// face 0's diagonals and makes nothing; the turned face has other
// diagonals and makes only its centre, 1801.
TEST(Subdivide, welded_fan_around_one_vertex_gives_the_same_indices_on_1_2_and_all_threads)
{
    constexpr uint32_t n = 300;
    std::vector<cVec3> points{{0, 0, 0}};
    for (uint32_t k = 1; k <= 2 * n; ++k)
        points.push_back({static_cast<float>(k), 2.0f * static_cast<float>(k % 2), 0});
    Faces faces;
    for (uint32_t i = 0; i < n; ++i) faces.push_back({0, 2 * i + 1, 2 * i + 2, i + 1 < n ? 2 * i + 3 : 1});
    faces.push_back({0, 3, 2, 1});
    faces.push_back({1, 2, 3, 0});
    const cMesh base = mesh_of(points, faces);

    Faces expected = {{0, 4, 8, 6}, {4, 1, 7, 8}, {8, 7, 2, 5}, {6, 8, 5, 3}};
    auto add_children = [&](uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t m01, uint32_t m23,
                            uint32_t m03, uint32_t m12, uint32_t ctr) {
        expected.push_back({c0, m01, ctr, m03});
        expected.push_back({m01, c1, m12, ctr});
        expected.push_back({ctr, m12, c2, m23});
        expected.push_back({m03, ctr, m23, c3});
    };
    uint32_t last_c3 = 3, last_m03 = 6;
    for (uint32_t i = 1; i + 1 < n; ++i) {
        const uint32_t b = 9 + 6 * (i - 1);
        add_children(0, last_c3, b, b + 1, last_m03, b + 2, b + 3, b + 4, b + 5);
        last_c3 = b + 1;
        last_m03 = b + 3;
    }
    ASSERT_EQ(last_c3, 1792u);
    ASSERT_EQ(last_m03, 1794u);
    add_children(0, 1792, 1797, 1, 1794, 1798, 4, 1799, 1800);
    expected.push_back({0, 6, 8, 4});
    expected.push_back({6, 3, 5, 8});
    expected.push_back({8, 5, 2, 7});
    expected.push_back({4, 8, 7, 1});
    expected.push_back({1, 7, 1801, 4});
    expected.push_back({7, 2, 5, 1801});
    expected.push_back({1801, 5, 3, 6});
    expected.push_back({4, 1801, 6, 0});
    ASSERT_EQ(expected.size(), 1208u);

    cThread_count_guard guard;
    std::vector<cMesh_vertex> first_vertices;
    for (int threads : {1, 2, guard.saved}) {
        SCOPED_TRACE(threads);
        omp_set_num_threads(threads);
        cMesh m = base;
        ASSERT_TRUE(m.subdivide(true));
        ASSERT_EQ(m.vertex_count(), 1802u);
        EXPECT_EQ(faces_of(m), expected);
        EXPECT_EQ(m.vertices[4].position, (cVec3{0.5f, 1, 0}));     // m01 of face 0
        EXPECT_EQ(m.vertices[8].position, (cVec3{1.5f, 1, 0}));     // centre of face 0
        EXPECT_EQ(m.vertices[1801].position, (cVec3{1.5f, 1, 0}));  // centre of the turned face
        EXPECT_EQ(m.vertices[1797].position, (cVec3{600, 0, 0}));   // corner 600
        if (first_vertices.empty())
            first_vertices = m.vertices;
        else
            EXPECT_TRUE(same_vertices(m.vertices, first_vertices));
    }
}

// An n x n grid of unit quads, vertex (i, j) at index (n + 1) j + i, face
// (a, a + 1, a + n + 2, a + n + 1) for a = (n + 1) j + i, row by row. With
// n = 100, ten thousand faces, so that every pass has many blocks for the
// threads to share out.
cMesh unit_grid(uint32_t n)
{
    std::vector<cVec3> points;
    for (uint32_t j = 0; j <= n; ++j)
        for (uint32_t i = 0; i <= n; ++i) points.push_back({static_cast<float>(i), static_cast<float>(j), 0});
    Faces faces;
    for (uint32_t j = 0; j < n; ++j)
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t a = (n + 1) * j + i;
            faces.push_back({a, a + 1, a + n + 2, a + n + 1});
        }
    return mesh_of(points, faces);
}

// Welded, the whole grid becomes the 200 x 200 grid of half steps: 201^2
// vertices. Face 0 makes vertices 0 .. 8 (corners, m01, m23, m03, m12,
// centre); face 1 (1, 2, 103, 102) reuses corners 1 and 2 and face 0's m12
// (7) as its m03, and makes c1 (9), c2 (10), m01 (11), m23 (12), m12 (13)
// and its centre (14). With the left half selected (columns 0 .. 49), that
// half becomes 101 x 201 vertices and the other 50 x 101 corners are kept:
// 25351, and the first 20000 faces (the children) are selected.
TEST(Subdivide, welded_grid_of_ten_thousand_faces_gives_the_same_bytes_on_1_2_and_all_threads)
{
    const cMesh base = unit_grid(100);
    cThread_count_guard guard;
    cMesh first_full, first_half;
    for (int threads : {1, 2, guard.saved}) {
        SCOPED_TRACE(threads);
        omp_set_num_threads(threads);
        cMesh m = base;
        ASSERT_TRUE(m.subdivide(true));
        ASSERT_EQ(m.vertex_count(), 40401u);
        ASSERT_EQ(m.face_count(), 40000u);
        const Faces f = faces_of(m);
        EXPECT_EQ(f[0], (std::vector<uint32_t>{0, 4, 8, 6}));
        EXPECT_EQ(f[3], (std::vector<uint32_t>{6, 8, 5, 3}));
        EXPECT_EQ(f[4], (std::vector<uint32_t>{1, 11, 14, 7}));
        EXPECT_EQ(f[5], (std::vector<uint32_t>{11, 9, 13, 14}));
        EXPECT_EQ(f[6], (std::vector<uint32_t>{14, 13, 10, 12}));
        EXPECT_EQ(f[7], (std::vector<uint32_t>{7, 14, 12, 2}));
        EXPECT_EQ(m.vertices[9].position, (cVec3{2, 0, 0}));
        EXPECT_EQ(m.vertices[13].position, (cVec3{2, 0.5f, 0}));
        EXPECT_EQ(m.vertices[14].position, (cVec3{1.5f, 0.5f, 0}));

        cMesh half = base;
        for (size_t face = 0; face < half.face_count(); ++face)
            if (face % 100 < 50) half.face_mask.set(face);
        ASSERT_TRUE(half.subdivide(true));
        ASSERT_EQ(half.vertex_count(), 25351u);
        ASSERT_GE(half.face_count(), 20000u);
        for (size_t face = 0; face < half.face_count(); ++face) ASSERT_EQ(half.face_mask.get(face), face < 20000) << face;

        if (threads == 1) {
            first_full = m;
            first_half = half;
            continue;
        }
        EXPECT_TRUE(same_vertices(m.vertices, first_full.vertices));
        EXPECT_EQ(m.quads, first_full.quads);
        EXPECT_TRUE(same_vertices(half.vertices, first_half.vertices));
        EXPECT_EQ(half.quads, first_half.quads);
    }
}

// A 200 x 200 grid of unit quads (40000 faces over 201^2 corners) listed in
// a shuffled order: every stretch of faces uses corners from all over the
// grid. Welded, it still becomes the 400 x 400 grid of half steps: 401^2 =
// 160801 vertices, each point (i / 2, j / 2) exactly once, and 160000 faces.
// The first listed face makes vertices 0 .. 8 (its corners, m01, m23, m03,
// m12 and its centre), so its children are (0, 4, 8, 6) .. (6, 8, 5, 3) and
// vertex 8 is its centre.
TEST(Subdivide, welded_grid_in_shuffled_order_gives_each_half_step_point_once_on_1_2_and_all_threads)
{
    cMesh base = unit_grid(200);
    Faces faces = faces_of(base);
    std::mt19937 rng(21);
    std::shuffle(faces.begin(), faces.end(), rng);
    for (size_t f = 0; f < faces.size(); ++f) std::copy(faces[f].begin(), faces[f].end(), base.quads.begin() + 4 * f);
    const cVec3 c0 = base.vertices[faces[0][0]].position;
    cThread_count_guard guard;
    cMesh first;
    for (int threads : {1, 2, guard.saved}) {
        SCOPED_TRACE(threads);
        omp_set_num_threads(threads);
        cMesh m = base;
        ASSERT_TRUE(m.subdivide(true));
        ASSERT_EQ(m.vertex_count(), 160801u);
        ASSERT_EQ(m.face_count(), 160000u);
        const Faces f = faces_of(m);
        EXPECT_EQ(f[0], (std::vector<uint32_t>{0, 4, 8, 6}));
        EXPECT_EQ(f[1], (std::vector<uint32_t>{4, 1, 7, 8}));
        EXPECT_EQ(f[2], (std::vector<uint32_t>{8, 7, 2, 5}));
        EXPECT_EQ(f[3], (std::vector<uint32_t>{6, 8, 5, 3}));
        EXPECT_EQ(m.vertices[8].position, (cVec3{c0.x + 0.5f, c0.y + 0.5f, 0}));
        std::vector<int> seen(401 * 401, 0);
        for (const cMesh_vertex& v : m.vertices) {
            const int i = static_cast<int>(2 * v.position.x), j = static_cast<int>(2 * v.position.y);
            ASSERT_EQ(2 * v.position.x, static_cast<float>(i));
            ASSERT_EQ(2 * v.position.y, static_cast<float>(j));
            ASSERT_TRUE(i >= 0 && i <= 400 && j >= 0 && j <= 400);
            ++seen[static_cast<size_t>(401 * j + i)];
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 401 * 401);
        if (threads == 1) {
            first = m;
            continue;
        }
        EXPECT_TRUE(same_vertices(m.vertices, first.vertices));
        EXPECT_EQ(m.quads, first.quads);
    }
}

TEST(Subdivide, first_use_tables_keep_the_smallest_code_of_every_key_whatever_the_order)
{
    // Codes 0..2999 of 1000 edges (code c is edge c % 1000), inserted from
    // the top down by several threads at once: every edge ends with its code
    // below 1000, and an edge never inserted is not found.
    std::vector<uint32_t> ends(3000);
    for (uint32_t c = 0; c < 3000; ++c) ends[c] = c % 1000;
    struct cKeys {
        const uint32_t* ends;
        cEdge_key key(uint32_t code) const { return {index_pair_key(ends[code], 5000 - ends[code])}; }
        size_t slot(const cEdge_key& k, size_t mask) const { return k.slot(mask); }
    };
    cThread_count_guard guard;
    for (int threads : {1, 2, guard.saved}) {
        omp_set_num_threads(threads);
        cFirst_code_table<cKeys> table(1000, {ends.data()});
#pragma omp parallel for schedule(static)
        for (int i = 0; i < 3000; ++i) table.insert(static_cast<uint32_t>(2999 - i));
        for (uint32_t c = 0; c < 3000; ++c) ASSERT_EQ(table.first_of(c), c % 1000) << threads;
        EXPECT_EQ(table.find(cEdge_key{index_pair_key(1, 2)}), cFirst_code_table<cKeys>::k_empty);
    }
}

} // namespace

#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/mesh_operations.h"
#include "support/recorders.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

namespace {

const float k_inf = std::numeric_limits<float>::infinity();
const float k_nan = std::numeric_limits<float>::quiet_NaN();

cMesh_vertex vertex_at(float x, float y, float z)
{
    cMesh_vertex v;
    v.init_pos_normal({x, y, z}, {0, 0, 1});
    return v;
}

cMesh mesh_of(const std::vector<cVec3>& positions, const std::vector<uint32_t>& quads)
{
    cMesh m;
    for (size_t i = 0; i < positions.size(); ++i) {
        cMesh_vertex v = vertex_at(positions[i].x, positions[i].y, positions[i].z);
        v.tag = static_cast<int32_t>(i);  // tells the survivors apart
        m.vertices.push_back(v);
    }
    m.quads = quads;
    return m;
}

std::vector<int32_t> tags(const cMesh& m)
{
    std::vector<int32_t> t;
    for (const cMesh_vertex& v : m.vertices) t.push_back(v.tag);
    return t;
}

bool same_vertices(const std::vector<cMesh_vertex>& a, const std::vector<cMesh_vertex>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(cMesh_vertex)) == 0);
}

// ---- the pairwise forms, straight from the algorithm ----------------------

bool reference_has_quad(const std::vector<uint32_t>& quads, const uint32_t c[4])
{
    for (size_t i = 0; i + 3 < quads.size(); i += 4) {
        const uint32_t* p = &quads[i];
        if (c[0] + c[1] + c[2] + c[3] != p[0] + p[1] + p[2] + p[3]) continue;
        for (int r = 0; r < 4; ++r)
            if (c[0] == p[r] && c[1] == p[(r + 1) & 3] && c[2] == p[(r + 2) & 3] && c[3] == p[(r + 3) & 3]) return true;
    }
    return false;
}

int distinct_count(const uint32_t c[4])
{
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        bool seen = false;
        for (int j = 0; j < k; ++j) seen = seen || c[j] == c[k];
        if (!seen) ++n;
    }
    return n;
}

// Corners search the new list from its end for a squared distance not above
// 0; faces under three distinct corners go; a face with no new corner goes
// when the new list already holds it with the same winding. A mesh without
// faces is left alone.
int reference_weld_coincident(cMesh& m)
{
    if (m.face_count() == 0) return 0;
    std::vector<cMesh_vertex> nv;
    std::vector<uint32_t> nq;
    for (size_t f = 0; f < m.face_count(); ++f) {
        const uint32_t* q = &m.quads[f * 4];
        if (!quad_corners_below(q, m.vertices.size())) continue;  // names a missing vertex
        uint32_t c[4];
        bool added = false;
        for (int k = 0; k < 4; ++k) {
            const cVec3& p = m.vertices[q[k]].position;
            int found = -1;
            for (size_t j = nv.size(); j-- > 0;)
                if (vec3_distance_sq(nv[j].position, p) <= 0.0f) {
                    found = static_cast<int>(j);
                    break;
                }
            if (found < 0) {
                nv.push_back(m.vertices[q[k]]);
                c[k] = static_cast<uint32_t>(nv.size() - 1);
                added = true;
            } else {
                c[k] = static_cast<uint32_t>(found);
            }
        }
        if (distinct_count(c) < 3) continue;
        if (!added && reference_has_quad(nq, c)) continue;
        nq.insert(nq.end(), c, c + 4);
    }
    const int gone = static_cast<int>(m.vertices.size()) - static_cast<int>(nv.size());
    m.vertices = nv;
    m.quads = nq;
    return gone;
}

// Every vertex i in order snaps every not-done j != i within d onto p_i.
void reference_snap(cMesh& m, float d)
{
    const size_t n = m.vertices.size();
    std::vector<uint8_t> done(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j) {
            if (j == i || done[j]) continue;
            if (vec3_distance_sq(m.vertices[j].position, m.vertices[i].position) <= d * d) {
                m.vertices[j].position = m.vertices[i].position;
                done[j] = 1;
            }
        }
}

// Random small meshes: positions on a coarse lattice (many coincide; -0
// beside +0; differences of at least one step, far from the underflow
// range), a few infinite or NaN coordinates, triangles, degenerate faces and
// repeats of earlier faces in the same, a rotated and the reversed order.
cMesh random_mesh(std::mt19937& rng, int vertex_count, int face_count, int lattice_half_width)
{
    std::uniform_int_distribution<int> step(-lattice_half_width, lattice_half_width);
    std::uniform_int_distribution<int> percent(0, 99);
    cMesh m;
    for (int i = 0; i < vertex_count; ++i) {
        float c[3];
        for (float& x : c) {
            const int s = step(rng);
            x = s == 0 && percent(rng) < 50 ? -0.0f : static_cast<float>(s) * 0.5f;
            const int odd = percent(rng);
            if (odd == 0) x = k_inf;
            if (odd == 1) x = -k_inf;
            if (odd == 2) x = k_nan;
        }
        cMesh_vertex v;
        v.init_full({c[0], c[1], c[2]}, {static_cast<float>(percent(rng)), 0, 1},
                    cColor_rgba{static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 7, 255},
                    static_cast<float>(i), 0.5f, i, -i);
        m.vertices.push_back(v);
    }
    std::uniform_int_distribution<uint32_t> any(0, static_cast<uint32_t>(vertex_count - 1));
    for (int f = 0; f < face_count; ++f) {
        uint32_t q[4] = {any(rng), any(rng), any(rng), any(rng)};
        const int kind = percent(rng);
        const size_t faces = m.quads.size() / 4;
        if (kind < 15) {
            q[3] = q[0];  // triangle
        } else if (kind < 20) {
            q[2] = q[0];  // degenerate
        } else if (kind < 45 && faces > 0) {
            const uint32_t* p = &m.quads[std::uniform_int_distribution<size_t>(0, faces - 1)(rng) * 4];
            const int r = percent(rng) % 4;
            const bool reversed = percent(rng) < 20;
            for (int k = 0; k < 4; ++k) q[k] = reversed ? p[3 - k] : p[(k + r) & 3];
        }
        m.quads.insert(m.quads.end(), q, q + 4);
    }
    return m;
}

} // namespace

// ---- exact weld ---------------------------------------------------------------

TEST(weld_coincident, merges_coincident_corners_and_drops_collapsed_or_repeated_faces)
{
    const cVec3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0}, e{2, 0, 0}, f{2, 1, 0};
    struct {
        const char* name;
        std::vector<cVec3> positions;
        std::vector<uint32_t> quads;
        int gone;
        std::vector<uint32_t> welded;
        std::vector<int32_t> survivors;  // tags of the kept vertices, in order
    } table[] = {
        {"two quads sharing an edge through duplicates", {a, b, c, d, b, e, f, c}, {0, 1, 2, 3, 4, 5, 6, 7}, 2,
         {0, 1, 2, 3, 1, 4, 5, 2}, {0, 1, 2, 3, 5, 6}},
        {"b and c at one position: a triangle that stays", {a, b, b, d}, {0, 1, 2, 3}, 1, {0, 1, 1, 2}, {0, 1, 3}},
        {"a = c and b = d: dropped", {a, b, a, b}, {0, 1, 2, 3}, 2, {}, {0, 1}},
        {"all four corners at one place", {a, a, a, a}, {0, 1, 2, 3}, 3, {}, {0}},
        {"an identical quad over duplicates", {a, b, c, d, a, b, c, d}, {0, 1, 2, 3, 4, 5, 6, 7}, 4, {0, 1, 2, 3},
         {0, 1, 2, 3}},
        {"a rotated repeat", {a, b, c, d, a, b, c, d}, {0, 1, 2, 3, 5, 6, 7, 4}, 4, {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"the reversed face stays", {a, b, c, d, a, b, c, d}, {0, 1, 2, 3, 7, 6, 5, 4}, 4, {0, 1, 2, 3, 3, 2, 1, 0},
         {0, 1, 2, 3}},
        {"a repeated triangle goes", {a, b, c, a, b, c}, {0, 1, 2, 0, 3, 4, 5, 3}, 3, {0, 1, 2, 0}, {0, 1, 2}},
        {"unused vertices disappear", {e, a, b, f, c, d}, {1, 2, 4, 5}, 2, {0, 1, 2, 3}, {1, 2, 4, 5}},
        {"-0 meets +0", {{0, 0, 0}, b, c, {-0.0f, 0, -0.0f}, b, c}, {0, 1, 2, 3, 3, 4, 5, 0}, 3, {0, 1, 2, 0},
         {0, 1, 2}},
        {"a corner outside the vertex array drops its face", {a, b, c, d}, {0, 1, 2, 3, 0, 1, 9, 3}, 0,
         {0, 1, 2, 3}, {0, 1, 2, 3}},
        {"a removed face is dropped", {a, b, c, d}, {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 1, 2, 3},
         0, {0, 1, 2, 3}, {0, 1, 2, 3}},
    };
    for (const auto& row : table) {
        cMesh m = mesh_of(row.positions, row.quads);
        m.vbo_current = 1;
        EXPECT_EQ(m.weld_coincident(false), row.gone) << row.name;
        EXPECT_EQ(m.quads, row.welded) << row.name;
        EXPECT_EQ(tags(m), row.survivors) << row.name;
        EXPECT_EQ(m.vbo_current, 0) << row.name;
    }
}

TEST(weld_coincident, rebuilds_normals_only_when_asked_and_the_count_changed)
{
    // A fold: the shared corners get one normal from both faces.
    const std::vector<cVec3> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {1, 0, 0}, {2, 0, 1}, {2, 1, 1}, {1, 1, 0}};
    cMesh m = mesh_of(p, {0, 1, 2, 3, 4, 5, 6, 7});
    cMesh shared = mesh_of({p[0], p[1], p[2], p[3], p[5], p[6]}, {0, 1, 2, 3, 1, 4, 5, 2});
    shared.compute_normals(true);
    EXPECT_EQ(m.weld_coincident(true), 2);
    ASSERT_EQ(m.vertices.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(m.vertices[i].normal, shared.vertices[i].normal) << i;
        EXPECT_NEAR(m.vertices[i].normal.length(), 1.0f, 1e-6f);
    }
    EXPECT_NE(m.vertices[1].normal, m.vertices[0].normal);  // averaged, not the first face's
    EXPECT_NE(m.vertices[1].normal, m.vertices[4].normal);

    cMesh plain = mesh_of(p, {0, 1, 2, 3, 4, 5, 6, 7});
    plain.weld_coincident(false);
    EXPECT_EQ(plain.vertices[1].normal, (cVec3{0, 0, 1}));  // untouched

    cMesh unchanged_count = mesh_of({p[0], p[1], p[2], p[3]}, {0, 1, 2, 3});
    for (cMesh_vertex& v : unchanged_count.vertices) v.normal = {0, 0, 7};
    EXPECT_EQ(unchanged_count.weld_coincident(true), 0);
    EXPECT_EQ(unchanged_count.vertices[0].normal, (cVec3{0, 0, 7}));
}

TEST(weld_coincident, a_mesh_without_faces_is_left_as_it_is)
{
    // A vertex ring (a section stamp) with coincident points.
    cMesh ring = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}}, {});
    const cMesh before = ring;
    ring.vbo_current = 1;
    EXPECT_EQ(ring.weld_coincident(true), 0);
    EXPECT_TRUE(same_vertices(ring.vertices, before.vertices));
    EXPECT_TRUE(ring.quads.empty());
    EXPECT_EQ(ring.vbo_current, 1);
    EXPECT_EQ(ring.weld(0.0f, true), 0);
    EXPECT_TRUE(same_vertices(ring.vertices, before.vertices));
}

TEST(weld_coincident, running_out_of_memory_posts_the_message_and_changes_nothing)
{
    cRecording_ui_services ui;
    cMesh m = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}},
                      {0, 1, 2, 3, 4, 5, 6, 7});
    const cMesh before = m;
    m.vbo_current = 1;
    int gone;
    {
        cBudget_guard budget(64);
        gone = m.weld_coincident(true);
    }
    EXPECT_EQ(gone, 0);
    EXPECT_TRUE(same_vertices(m.vertices, before.vertices));
    EXPECT_EQ(m.quads, before.quads);
    EXPECT_EQ(m.vbo_current, 1);
    const std::vector<cRecorded_message> messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Error. Too many vertices, out of memory limits.");
    EXPECT_EQ(messages[0].type, k_message_error);
    EXPECT_EQ(messages[0].seconds, 4.0f);

    // The distance weld: its grid does not fit either.
    {
        cBudget_guard budget(64);
        cMesh_operations().weld_by_distance(m, 0.5f, true);
    }
    EXPECT_TRUE(same_vertices(m.vertices, before.vertices));
    EXPECT_EQ(m.quads, before.quads);
    EXPECT_EQ(ui.messages().size(), 2u);
}

TEST(weld_coincident, equals_the_pairwise_form_on_random_meshes)
{
    std::mt19937 rng(2024);
    for (int round = 0; round < 400; ++round) {
        const int vertices = 4 + round % 60;
        cMesh m = random_mesh(rng, vertices, 1 + round % 40, round % 2 ? 2 : 4);
        cMesh expected = m;
        const int expected_gone = reference_weld_coincident(expected);
        const int gone = m.weld_coincident(false);
        ASSERT_EQ(gone, expected_gone) << "round " << round;
        ASSERT_TRUE(same_vertices(m.vertices, expected.vertices)) << "round " << round;
        ASSERT_EQ(m.quads, expected.quads) << "round " << round;
    }
}

TEST(weld_coincident, large_meshes_equal_the_pairwise_form_at_any_thread_count)
{
    cThread_count_guard guard;
    std::mt19937 rng(31);
    for (int round = 0; round < 2; ++round) {
        // 1500 vertices on a lattice of 9^3 points (most coincide with
        // others), 1200 faces, some naming missing vertices.
        cMesh base = random_mesh(rng, 1500, 1200, 4);
        for (size_t f = 0; f < base.face_count(); f += 37) base.quads[4 * f + (f % 4)] = f % 2 ? 1500u : k_removed_index;
        ASSERT_GT(base.face_count(), k_parallel_faces);
        ASSERT_GT(base.vertex_count(), k_parallel_vertices);
        cMesh expected = base;
        const int expected_gone = reference_weld_coincident(expected);
        for (int threads : {1, 2, guard.saved}) {
            omp_set_num_threads(threads);
            cMesh m = base;
            ASSERT_EQ(m.weld_coincident(false), expected_gone) << "round " << round << ", threads " << threads;
            ASSERT_TRUE(same_vertices(m.vertices, expected.vertices)) << "round " << round << ", threads " << threads;
            ASSERT_EQ(m.quads, expected.quads) << "round " << round << ", threads " << threads;
        }
    }
}

// 20 x 20 unit quads in rows, each on four vertices of its own (1600
// vertices): corners in the order (0,0), (1,0), (1,1), (0,1) of the cell.
static void separate_quad_grid(std::vector<cVec3>& p, std::vector<uint32_t>& q)
{
    const int dx[4] = {0, 1, 1, 0}, dy[4] = {0, 0, 1, 1};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            for (int k = 0; k < 4; ++k) {
                q.push_back(static_cast<uint32_t>(p.size()));
                p.push_back({static_cast<float>(x + dx[k]), static_cast<float>(y + dy[k]), 0});
            }
}

TEST(weld_coincident, a_grid_of_separate_quads_becomes_one_sheet_at_any_thread_count)
{
    // 20 x 20 quads with four vertices each (1600 vertices): the weld keeps
    // the 21 x 21 lattice points, numbered in the order the faces first name
    // them, and the faces in their order.
    std::vector<cVec3> p;
    std::vector<uint32_t> q;
    separate_quad_grid(p, q);
    cThread_count_guard guard;
    for (int threads : {1, 2, guard.saved}) {
        omp_set_num_threads(threads);
        cMesh m = mesh_of(p, q);
        EXPECT_EQ(m.weld_coincident(false), 1600 - 441);
        ASSERT_EQ(m.vertices.size(), 441u);
        ASSERT_EQ(m.face_count(), 400u);
        EXPECT_EQ(m.vertices.capacity(), 441u);
        // First row: face 0 makes 0..3, each later face its two right corners.
        EXPECT_EQ(std::vector<uint32_t>(m.quads.begin(), m.quads.begin() + 8), (std::vector<uint32_t>{0, 1, 2, 3, 1, 4, 5, 2}));
        // Face 20 (second row, first column) makes its two top corners.
        EXPECT_EQ(std::vector<uint32_t>(m.quads.begin() + 80, m.quads.begin() + 84),
                  (std::vector<uint32_t>{3, 2, 42, 43}));
        EXPECT_EQ(m.vertices[42].position, (cVec3{1, 2, 0}));
        EXPECT_EQ(m.vertices[42].tag, 82);  // the corner that first named it
        // The last face makes only its top-right corner, the last vertex.
        EXPECT_EQ(std::vector<uint32_t>(m.quads.end() - 4, m.quads.end()), (std::vector<uint32_t>{418, 419, 440, 439}));
    }
}

TEST(weld_coincident, repeated_faces_go_and_reversed_ones_stay_at_any_thread_count)
{
    // The 20 x 20 separate quads, then a copy of every face on four fresh
    // vertices at the same positions: the copies of even faces start one
    // corner later (the same face, dropped), those of odd faces run the
    // other way round (kept, after all 400 originals).
    std::vector<cVec3> p;
    std::vector<uint32_t> q;
    separate_quad_grid(p, q);
    const int rotated[4] = {1, 2, 3, 0}, reversed[4] = {0, 3, 2, 1};
    for (uint32_t f = 0; f < 400; ++f) {
        const uint32_t base = static_cast<uint32_t>(p.size());
        for (int k = 0; k < 4; ++k) p.push_back(p[4 * f + static_cast<uint32_t>(k)]);
        for (int k = 0; k < 4; ++k) q.push_back(base + static_cast<uint32_t>(f % 2 ? reversed[k] : rotated[k]));
    }
    cThread_count_guard guard;
    for (int threads : {1, 2, guard.saved}) {
        omp_set_num_threads(threads);
        cMesh m = mesh_of(p, q);
        ASSERT_GT(m.face_count(), k_parallel_faces);
        EXPECT_EQ(m.weld_coincident(false), 3200 - 441) << "threads " << threads;
        ASSERT_EQ(m.vertices.size(), 441u);
        ASSERT_EQ(m.face_count(), 600u) << "threads " << threads;
        EXPECT_EQ(std::vector<uint32_t>(m.quads.begin(), m.quads.begin() + 8), (std::vector<uint32_t>{0, 1, 2, 3, 1, 4, 5, 2}));
        // Face 1 (1, 4, 5, 2) the other way round, then face 3 (6, 8, 9, 7).
        EXPECT_EQ(std::vector<uint32_t>(m.quads.begin() + 1600, m.quads.begin() + 1608),
                  (std::vector<uint32_t>{1, 2, 5, 4, 6, 7, 9, 8}));
        // Face 399 (418, 419, 440, 439) the other way round.
        EXPECT_EQ(std::vector<uint32_t>(m.quads.end() - 4, m.quads.end()), (std::vector<uint32_t>{418, 439, 440, 419}));
    }
}

TEST(weld_coincident, copies_of_a_grid_far_apart_in_the_face_list_merge_with_the_first_at_any_thread_count)
{
    // The 20 x 20 separate quads 60 times over (24,000 faces on 96,000
    // vertices of their own), each copy at the first one's points: the
    // threads meet the same positions again and again in parts of the face
    // list far from each other. The weld keeps the 441 lattice points as
    // one grid makes them, from the first copy's corners, and the first
    // copy's 400 faces; every later copy repeats them and goes.
    std::vector<cVec3> grid;
    std::vector<uint32_t> grid_quads;
    separate_quad_grid(grid, grid_quads);
    std::vector<cVec3> p;
    std::vector<uint32_t> q;
    for (int copy = 0; copy < 60; ++copy) {
        const uint32_t base = static_cast<uint32_t>(p.size());
        p.insert(p.end(), grid.begin(), grid.end());
        for (uint32_t i : grid_quads) q.push_back(base + i);
    }
    cThread_count_guard guard;
    for (int threads : {1, 2, 3, guard.saved}) {
        omp_set_num_threads(threads);
        cMesh m = mesh_of(p, q);
        ASSERT_GT(m.face_count(), 20 * 1024u);
        EXPECT_EQ(m.weld_coincident(false), 96000 - 441) << "threads " << threads;
        ASSERT_EQ(m.vertices.size(), 441u) << "threads " << threads;
        ASSERT_EQ(m.face_count(), 400u) << "threads " << threads;
        EXPECT_EQ(std::vector<uint32_t>(m.quads.begin(), m.quads.begin() + 8), (std::vector<uint32_t>{0, 1, 2, 3, 1, 4, 5, 2}))
            << "threads " << threads;
        EXPECT_EQ(std::vector<uint32_t>(m.quads.begin() + 80, m.quads.begin() + 84), (std::vector<uint32_t>{3, 2, 42, 43}))
            << "threads " << threads;
        EXPECT_EQ(std::vector<uint32_t>(m.quads.end() - 4, m.quads.end()), (std::vector<uint32_t>{418, 419, 440, 439}))
            << "threads " << threads;
        EXPECT_EQ(m.vertices[42].tag, 82) << "threads " << threads;
        EXPECT_EQ(m.vertices[440].tag, 1598) << "threads " << threads;
    }
}

// The kept number of lattice point (x, y) when an s x s grid of separate unit
// quads in rows, corners (0,0), (1,0), (1,1), (0,1) of each cell, is welded:
// face 0 makes points 0..3, the other faces of row 0 their two right corners
// (bottom, then top), and in each later row its first face makes (1, y+1)
// then (0, y+1), every other face its top-right corner.
static uint32_t welded_lattice_number(uint32_t s, uint32_t x, uint32_t y)
{
    if (y <= 1) {
        if (x <= 1) return y == 0 ? x : 3 - x;
        return 2 * x + y;
    }
    const uint32_t row_start = 2 * s + 2 + (y - 2) * (s + 1);
    return x == 1 ? row_start : x == 0 ? row_start + 1 : row_start + x;
}

TEST(weld_coincident, a_large_grid_with_repeats_between_its_faces_at_any_thread_count)
{
    // 130 x 130 separate quads (17161 lattice points: more than a thread's
    // recent positions hold, over some 22 blocks of faces), in rows; after
    // every face f with f % 5 == 0 a copy on fresh vertices starting one
    // corner later (the same face: it goes), after every other face with
    // f % 7 == 0 a copy the other way round (kept, right after f). Then
    // three faces with one corner at a non-finite position each: those
    // corners get vertices of their own, after the lattice.
    const uint32_t s = 130;
    std::vector<cVec3> p;
    std::vector<uint32_t> q;
    std::vector<uint32_t> expected;
    const int dx[4] = {0, 1, 1, 0}, dy[4] = {0, 0, 1, 1};
    auto add_face = [&](uint32_t x, uint32_t y, const int order[4]) {
        const uint32_t base = static_cast<uint32_t>(p.size());
        for (int k = 0; k < 4; ++k)
            p.push_back({static_cast<float>(x + static_cast<uint32_t>(dx[order[k]])), static_cast<float>(y + static_cast<uint32_t>(dy[order[k]])), 0});
        for (uint32_t k = 0; k < 4; ++k) q.push_back(base + k);
    };
    const int straight[4] = {0, 1, 2, 3}, rotated[4] = {1, 2, 3, 0}, reversed[4] = {0, 3, 2, 1};
    for (uint32_t f = 0; f < s * s; ++f) {
        const uint32_t x = f % s, y = f / s;
        uint32_t c[4];
        for (int k = 0; k < 4; ++k) c[k] = welded_lattice_number(s, x + static_cast<uint32_t>(dx[k]), y + static_cast<uint32_t>(dy[k]));
        add_face(x, y, straight);
        expected.insert(expected.end(), c, c + 4);
        if (f % 5 == 0) {
            add_face(x, y, rotated);
        } else if (f % 7 == 0) {
            add_face(x, y, reversed);
            expected.insert(expected.end(), {c[0], c[3], c[2], c[1]});
        }
    }
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const uint32_t lattice = (s + 1) * (s + 1);
    for (uint32_t i = 0; i < 3; ++i) {
        add_face(10 * i, 3, straight);
        p[p.size() - 2] = {nan, 0, 0};  // the top-right corner
        expected.insert(expected.end(), {welded_lattice_number(s, 10 * i, 3), welded_lattice_number(s, 10 * i + 1, 3),
                                         lattice + i, welded_lattice_number(s, 10 * i, 4)});
    }
    ASSERT_EQ(welded_lattice_number(s, s, s), lattice - 1);
    ASSERT_EQ(welded_lattice_number(s, 2, 0), 4u);
    ASSERT_EQ(welded_lattice_number(s, 1, 2), 2 * s + 2);
    cThread_count_guard guard;
    for (int threads : {1, 2, 3, 70, guard.saved}) {
        omp_set_num_threads(threads);
        cMesh m = mesh_of(p, q);
        ASSERT_GT(m.face_count(), 20 * 1024u);
        EXPECT_EQ(m.weld_coincident(false), static_cast<int>(p.size()) - static_cast<int>(lattice + 3)) << "threads " << threads;
        ASSERT_EQ(m.vertices.size(), lattice + 3) << "threads " << threads;
        EXPECT_EQ(m.vertices.capacity(), lattice + 3);
        EXPECT_EQ(m.quads, expected) << "threads " << threads;
        // Each kept vertex is the one of the corner that first named its
        // point: (2, 1) the third corner of face 1, after face 0 and its
        // copy; (0, 2) the last corner of the first face of row 1, after
        // 130 faces, 26 dropped copies and 15 reversed ones.
        EXPECT_EQ(m.vertices[welded_lattice_number(s, 2, 1)].tag, 10);
        EXPECT_EQ(m.vertices[welded_lattice_number(s, 0, 2)].tag, 687);
        EXPECT_EQ(m.vertices[lattice + 2].tag, static_cast<int32_t>(p.size()) - 2);
        EXPECT_TRUE(std::isnan(m.vertices[lattice].position.x));
    }
}

// ---- weld dispatch --------------------------------------------------------------

TEST(weld, tiny_distances_take_the_exact_path_others_never_rebuild_normals)
{
    // The fold again, with one duplicate 0.0005 off.
    const std::vector<cVec3> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0},      {0, 1, 0},
                                  {1, 0, 0}, {2, 0, 1}, {2, 1, 1}, {1.0005f, 1, 0}};
    struct {
        float distance;
        int gone;
        bool normals_rebuilt;
    } table[] = {
        {0.0f, 1, true},
        {1e-39f, 1, true},
        {1.1754944e-38f, 1, true},
        {0.001f, 2, false},
    };
    for (const auto& row : table) {
        cMesh m = mesh_of(p, {0, 1, 2, 3, 4, 5, 6, 7});
        for (cMesh_vertex& v : m.vertices) v.normal = {0, 0, 7};
        EXPECT_EQ(m.weld(row.distance, true), row.gone) << row.distance;
        EXPECT_EQ(m.vertices[0].normal != (cVec3{0, 0, 7}), row.normals_rebuilt) << row.distance;
    }
}

// ---- distance weld ---------------------------------------------------------------

TEST(weld_by_distance, snaps_onto_earlier_vertices_without_chaining)
{
    cMesh line = mesh_of({{0, 0, 0}, {0.8f, 0, 0}, {1.6f, 0, 0}}, {});
    cMesh_operations operations;
    operations.weld_by_distance(line, 1.0f, false);
    EXPECT_EQ(line.vertices[0].position, (cVec3{0, 0, 0}));
    EXPECT_EQ(line.vertices[1].position, (cVec3{0, 0, 0}));
    EXPECT_EQ(line.vertices[2].position, (cVec3{1.6f, 0, 0}));

    // With a face over them the exact weld leaves two positions on the line.
    cMesh face = mesh_of({{0, 0, 0}, {0.8f, 0, 0}, {1.6f, 0, 0}, {0.8f, 5, 0}}, {0, 1, 2, 3});
    operations.weld_by_distance(face, 1.0f, true);
    EXPECT_EQ(face.vertices.size(), 3u);
    EXPECT_EQ(face.quads, (std::vector<uint32_t>{0, 0, 1, 2}));
    EXPECT_EQ(face.vertices[1].position, (cVec3{1.6f, 0, 0}));

    // A snapped vertex still gathers at its own step, from where it now is.
    cMesh gather = mesh_of({{1, 0, 0}, {0, 0, 0}, {1.9f, 0, 0}, {-0.9f, 0, 0}}, {});
    operations.weld_by_distance(gather, 1.0f, false);
    EXPECT_EQ(gather.vertices[1].position, (cVec3{1, 0, 0}));
    EXPECT_EQ(gather.vertices[2].position, (cVec3{1, 0, 0}));
    EXPECT_EQ(gather.vertices[3].position, (cVec3{-0.9f, 0, 0}));  // 1.9 from p_1's new place

    // The distance itself counts as within.
    cMesh edge = mesh_of({{0, 0, 0}, {0.5f, 0, 0}}, {});
    operations.weld_by_distance(edge, 0.5f, false);
    EXPECT_EQ(edge.vertices[1].position, (cVec3{0, 0, 0}));
}

TEST(weld_by_distance, a_non_finite_vertex_neither_snaps_nor_gathers)
{
    for (float odd : {k_nan, k_inf, -k_inf}) {
        cMesh m = mesh_of({{odd, 0, 0}, {0, 0, 0}, {0, odd, 0.1f}, {0.1f, 0, 0}}, {});
        const cMesh before = m;
        cMesh_operations().weld_by_distance(m, 1.0f, false);
        EXPECT_EQ(std::memcmp(&m.vertices[0], &before.vertices[0], sizeof(cMesh_vertex)), 0) << odd;
        EXPECT_EQ(std::memcmp(&m.vertices[2], &before.vertices[2], sizeof(cMesh_vertex)), 0) << odd;
        EXPECT_EQ(m.vertices[3].position, (cVec3{0, 0, 0})) << odd;  // onto vertex 1, not onto 0
    }
}

TEST(weld_by_distance, equals_the_pairwise_form_on_random_meshes)
{
    std::mt19937 rng(77);
    const float distances[] = {0.5f, 0.6f, 1.0f, 1.5f, 3.0f, 1e20f};  // 1e20: the square overflows
    for (int round = 0; round < 300; ++round) {
        const float d = distances[round % 6];
        // Narrow lattices put everything in a few cells; wide ones spread it.
        const int width = round % 3 == 0 ? 40 : (round % 3 == 1 ? 6 : 2);
        cMesh m = random_mesh(rng, 4 + round % 90, round % 50, width);
        cMesh expected = m;
        reference_snap(expected, d);
        cMesh snapped = m;
        cMesh_operations().weld_by_distance(snapped, d, false);
        ASSERT_TRUE(same_vertices(snapped.vertices, expected.vertices)) << "round " << round << " d " << d;
        ASSERT_EQ(snapped.quads, m.quads);

        reference_weld_coincident(expected);
        cMesh welded = m;
        cMesh_operations().weld_by_distance(welded, d, true);
        ASSERT_TRUE(same_vertices(welded.vertices, expected.vertices)) << "round " << round << " d " << d;
        ASSERT_EQ(welded.quads, expected.quads) << "round " << round;
    }
}

TEST(weld_by_distance, equals_the_pairwise_form_on_clusters_far_apart)
{
    // Clusters spread over a wide box (a sparse grid of cells), with points
    // on an eighth lattice inside each, so many pairs lie exactly at the
    // distance, and clusters closer together than a cell.
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> centre(-500, 500);
    std::uniform_int_distribution<int> eighth(-12, 12);
    for (float d : {0.25f, 0.7f, 1.0f, 2.5f}) {
        std::vector<cVec3> centres;
        for (int c = 0; c < 40; ++c) centres.push_back({float(centre(rng)), float(centre(rng)), float(centre(rng))});
        centres.push_back({centres[0].x + 1.0f, centres[0].y, centres[0].z});
        std::vector<cVec3> p;
        for (int i = 0; i < 1500; ++i) {
            const cVec3& c = centres[static_cast<size_t>(i) % centres.size()];
            p.push_back({c.x + eighth(rng) * 0.125f, c.y + eighth(rng) * 0.125f, c.z + eighth(rng) * 0.125f});
        }
        cMesh m = mesh_of(p, {});
        cMesh expected = m;
        reference_snap(expected, d);
        cMesh_operations().weld_by_distance(m, d, false);
        ASSERT_TRUE(same_vertices(m.vertices, expected.vertices)) << d;
    }
}

TEST(weld_by_distance, ends_with_normals_when_asked_and_snaps_nothing_once_cancelled)
{
    const std::vector<cVec3> p = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1.01f, 0, 0}, {2, 0, 1}, {2, 1, 1}, {1, 1, 0}};
    cMesh_operations operations;
    EXPECT_EQ(operations.cancel_by_key + operations.show_progress + operations.progress_style +
                  operations.cancelled.load() + operations.weld_normals,
              0);

    cMesh m = mesh_of(p, {0, 1, 2, 3, 4, 5, 6, 7});
    for (cMesh_vertex& v : m.vertices) v.normal = {0, 0, 7};
    operations.weld_normals = 1;
    operations.weld_by_distance(m, 0.05f, true);
    EXPECT_EQ(m.vertices.size(), 6u);
    EXPECT_NEAR(m.vertices[0].normal.length(), 1.0f, 1e-6f);

    cMesh cancelled = mesh_of(p, {0, 1, 2, 3, 4, 5, 6, 7});
    cMesh_operations stopped;
    stopped.cancelled = 1;
    stopped.weld_by_distance(cancelled, 0.05f, true);
    // No snapping: only the exact duplicate at (1, 1, 0) merges.
    EXPECT_EQ(cancelled.vertices.size(), 7u);
}

// ---- find_point -------------------------------------------------------------------

TEST(find_point, nearest_entry_first_on_a_tie)
{
    cMesh m = mesh_of({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, {0, 0, 0}}, {});
    struct {
        std::vector<uint32_t> list;
        uint32_t query;
        bool skip_self;
        std::optional<uint32_t> found;
    } table[] = {
        {{1, 2}, 0, false, 1},        // a tie: the first entry
        {{2, 1}, 0, false, 2},
        {{1, 2, 3}, 0, false, 3},
        {{0, 1, 2}, 0, false, 0},     // itself, at distance 0
        {{0, 1, 2}, 0, true, 1},      // itself skipped
        {{0, 4, 1}, 0, true, 4},      // a different vertex at the same place is not skipped
        {{0}, 0, true, std::nullopt},
        {{}, 0, false, std::nullopt},
    };
    for (const auto& row : table)
        EXPECT_EQ(find_point(m.vertices, row.list, row.query, row.skip_self), row.found)
            << row.list.size() << " entries, skip " << row.skip_self;
}

// ---- relax ---------------------------------------------------------------------------

TEST(relax_vertices, average_and_nearest_modes)
{
    // One square face and a loose vertex.
    const std::vector<cVec3> p = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {5, 5, 5}};
    struct {
        float strength;
        int iterations;
        std::vector<cVec3> result;
    } table[] = {
        {1.0f, 1, {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {5, 5, 5}}},
        {0.5f, 1, {{0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, {1.5f, 1.5f, 0}, {0.5f, 1.5f, 0}, {5, 5, 5}}},
        {0.5f, 2, {{0.75f, 0.75f, 0}, {1.25f, 0.75f, 0}, {1.25f, 1.25f, 0}, {0.75f, 1.25f, 0}, {5, 5, 5}}},
        // -2: nearest other link, strength 0.5; ties go to the first link.
        {-2.0f, 1, {{1, 0, 0}, {1, 0, 0}, {2, 1, 0}, {0, 1, 0}, {5, 5, 5}}},
        {-0.25f, 1, {{0.5f, 0, 0}, {1.5f, 0, 0}, {2, 1.5f, 0}, {0, 1.5f, 0}, {5, 5, 5}}},
        {1.0f, 0, {p[0], p[1], p[2], p[3], p[4]}},
    };
    for (const auto& row : table) {
        cMesh m = mesh_of(p, {0, 1, 2, 3});
        cMesh_operations().relax_vertices(m, row.strength, row.iterations);
        for (size_t i = 0; i < p.size(); ++i)
            EXPECT_EQ(m.vertices[i].position, row.result[i]) << "strength " << row.strength << " vertex " << i;
    }
}

TEST(relax_vertices, moves_only_masked_vertices_or_the_corners_of_masked_faces)
{
    const std::vector<cVec3> p = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {4, 0, 0}, {4, 2, 0}};
    cMesh by_vertex = mesh_of(p, {0, 1, 2, 3, 1, 4, 5, 2});
    by_vertex.sync_mask_sizes();
    by_vertex.vertex_mask.set(0);
    cMesh_operations().relax_vertices(by_vertex, 1.0f, 1);
    EXPECT_EQ(by_vertex.vertices[0].position, (cVec3{1, 1, 0}));
    for (size_t i = 1; i < p.size(); ++i) EXPECT_EQ(by_vertex.vertices[i].position, p[i]) << i;

    cMesh by_face = mesh_of(p, {0, 1, 2, 3, 1, 4, 5, 2});
    by_face.sync_mask_sizes();
    by_face.face_mask.set(1);
    cMesh_operations().relax_vertices(by_face, 1.0f, 1);
    EXPECT_EQ(by_face.vertices[0].position, p[0]);
    EXPECT_EQ(by_face.vertices[3].position, p[3]);
    EXPECT_EQ(by_face.vertices[4].position, (cVec3{3, 1, 0}));
    EXPECT_EQ(by_face.vertices[1].position, (cVec3{2, 1, 0}));  // mean of six links
    EXPECT_TRUE(by_face.vertex_mask.get(1) && by_face.vertex_mask.get(5) && !by_face.vertex_mask.get(0));
}

TEST(relax_vertices, same_result_at_any_thread_count_and_nothing_moves_once_cancelled)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    const int side = 40;
    std::vector<cVec3> p;
    std::vector<uint32_t> q;
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) p.push_back({x + jitter(rng), y + jitter(rng), jitter(rng)});
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const uint32_t a = static_cast<uint32_t>(y * (side + 1) + x);
            q.insert(q.end(), {a, a + 1, a + side + 2, a + side + 1});
        }
    cThread_count_guard guard;
    for (float strength : {0.7f, -0.4f}) {
        std::vector<cMesh_vertex> first;
        for (int threads : {1, omp_get_num_procs()}) {
            omp_set_num_threads(threads);
            cMesh m = mesh_of(p, q);
            cMesh_operations().relax_vertices(m, strength, 3);
            if (first.empty())
                first = m.vertices;
            else
                EXPECT_TRUE(same_vertices(m.vertices, first)) << strength;
        }
        EXPECT_NE(first[100].position, p[100]);
    }
    cMesh m = mesh_of(p, q);
    cMesh_operations stopped;
    stopped.cancelled = 1;
    stopped.relax_vertices(m, 1.0f, 3);
    for (size_t i = 0; i < p.size(); ++i) ASSERT_EQ(m.vertices[i].position, p[i]);
}

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "foundation/geometry.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/normal_lanes.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

namespace {

cMesh mesh_of(const std::vector<cVec3>& positions)
{
    cMesh m;
    for (const cVec3& p : positions) {
        cMesh_vertex v;
        v.init_pos(p);
        m.add_vertex(v);
    }
    return m;
}

// A side x side grid in the xy plane, bulged along z so that normals vary,
// with faces counter-clockwise seen from +z.
cMesh bulged_grid(int side)
{
    cMesh m;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            cMesh_vertex v;
            v.init_pos({fx, fy, 0.05f * (fx * fx - fy * fy)});
            m.add_vertex(v);
        }
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            const uint32_t a = static_cast<uint32_t>(y * side + x), s = static_cast<uint32_t>(side);
            m.quads.insert(m.quads.end(), {a, a + 1, a + 1 + s, a + s});
        }
    return m;
}

void expect_near(const cVec3& a, const cVec3& b, float tolerance = 1e-6f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// The definition, face by face: each complete face adds its unit normal to
// its four corner slots in turn, then every sum is scaled to length -1.
void reference_normals(cMesh& m)
{
    const size_t n = m.vertices.size();
    for (cMesh_vertex& v : m.vertices) v.normal = {0, 0, 0};
    for (size_t i = 0; i + 3 < m.quads.size(); i += 4) {
        const uint32_t* q = &m.quads[i];
        if (q[0] >= n || q[1] >= n || q[2] >= n || q[3] >= n) continue;
        cVec3 f{0, 0, 0};
        quad_normal(f, m.vertices[q[0]].position, m.vertices[q[1]].position, m.vertices[q[2]].position,
                    m.vertices[q[3]].position);
        f.normalize();
        for (int k = 0; k < 4; ++k) m.vertices[q[k]].normal.add(f);
    }
    for (cMesh_vertex& v : m.vertices) v.normal.set_length(-1.0f);
}

// A jittered grid of 1600 vertices and about 1600 faces in shuffled order:
// quads, triangles (both repeat forms), degenerate and removed faces, and a
// fan of 60 faces around vertex 0, so that vertices collect their faces from
// far apart in the face list and some collect many.
cMesh scrambled_mesh(std::mt19937& rng)
{
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    const uint32_t side = 40;
    cMesh m;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            cMesh_vertex v;
            v.init_pos({static_cast<float>(x) + jitter(rng), static_cast<float>(y) + jitter(rng), jitter(rng)});
            m.add_vertex(v);
        }
    std::vector<std::array<uint32_t, 4>> faces;
    for (uint32_t y = 0; y + 1 < side; ++y)
        for (uint32_t x = 0; x + 1 < side; ++x) {
            const uint32_t a = y * side + x;
            std::array<uint32_t, 4> q{a, a + 1, a + 1 + side, a + side};
            const unsigned kind = rng() % 20;
            if (kind == 0) q[3] = q[0];
            if (kind == 1) q[3] = q[2];
            if (kind == 2) q[1] = q[0];
            if (kind == 3) q[2] = k_removed_index;
            if (kind == 4) q[0] = 5000;
            faces.push_back(q);
        }
    for (uint32_t k = 0; k < 60; ++k) faces.push_back({0, 1 + k, 2 + k, 0});
    std::shuffle(faces.begin(), faces.end(), rng);
    for (const auto& q : faces) m.quads.insert(m.quads.end(), q.begin(), q.end());
    return m;
}

// Turns the eight-float lanes on or off for the scope (off where the
// processor lacks them either way), restoring them at its end.
struct cWide_lanes_guard {
    explicit cWide_lanes_guard(bool allowed) { allow_wide_normal_lanes(allowed); }
    ~cWide_lanes_guard() { allow_wide_normal_lanes(true); }
    cWide_lanes_guard(const cWide_lanes_guard&) = delete;
    cWide_lanes_guard& operator=(const cWide_lanes_guard&) = delete;
};

bool same_normals(const cMesh& a, const cMesh& b)
{
    if (a.vertices.size() != b.vertices.size()) return false;
    for (size_t i = 0; i < a.vertices.size(); ++i)
        if (std::memcmp(&a.vertices[i].normal, &b.vertices[i].normal, sizeof(cVec3)) != 0) return false;
    return true;
}

} // namespace

TEST(compute_normals, a_triangle_gives_three_equal_normals_against_its_winding)
{
    // Counter-clockwise seen from +z; the summed face normals are negated.
    cMesh m = mesh_of({{0, 0, 0}, {3, 0, 1}, {0, 2, 0.5f}});
    m.quads = {0, 1, 2, 0};
    m.vbo_current = 1;
    m.compute_normals(false);
    EXPECT_EQ(m.vertices[0].normal, m.vertices[1].normal);
    EXPECT_EQ(m.vertices[0].normal, m.vertices[2].normal);
    EXPECT_NEAR(m.vertices[0].normal.length(), 1.0f, 1e-6f);
    EXPECT_LT(m.vertices[0].normal.z, -0.5f);
    EXPECT_EQ(m.vbo_current, 0);
}

TEST(compute_normals, faces_vote_by_count_not_by_area)
{
    // A large face facing +z and a small face facing +x share vertex 0.
    cMesh m = mesh_of({{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}, {0, 0.1f, 0}, {0, 0.1f, 0.1f},
                       {0, 0, 0.1f}});
    m.quads = {0, 1, 2, 3, 0, 4, 5, 6};
    m.compute_normals(false);
    const float h = 0.70710677f;
    expect_near(m.vertices[0].normal, {-h, 0, -h});
    expect_near(m.vertices[2].normal, {0, 0, -1});
    expect_near(m.vertices[5].normal, {-1, 0, 0});
}

TEST(compute_normals, unusable_faces_are_skipped_and_untouched_vertices_get_zero)
{
    const uint32_t x = k_removed_index;
    cMesh m = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}, {6, 5, 5}});
    for (cMesh_vertex& v : m.vertices) v.normal = {1, 2, 3};
    m.quads = {0, 1, 2, 3,   // counts
               4, 5, x, 4,   // a removed corner
               4, 5, 9, 4,   // out of range
               4, 5, 1};     // partial
    m.compute_normals(false);
    for (int i = 0; i < 4; ++i) expect_near(m.vertices[static_cast<size_t>(i)].normal, {0, 0, -1});
    EXPECT_EQ(m.vertices[4].normal, (cVec3{0, 0, 0}));
    EXPECT_EQ(m.vertices[5].normal, (cVec3{0, 0, 0}));
}

TEST(compute_normals, a_counter_clockwise_ring_without_faces_faces_plus_z)
{
    cMesh m;
    const int n = 12;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / n;
        cMesh_vertex v;
        v.init_pos({static_cast<float>(2.0 * std::cos(a)), static_cast<float>(2.0 * std::sin(a)), 0});
        m.add_vertex(v);
    }
    m.compute_normals(false);
    for (const cMesh_vertex& v : m.vertices) expect_near(v.normal, {0, 0, 1});

    // The last vertex turns to the first; a clockwise ring faces -z.
    cMesh cw = mesh_of({{1, 0, 0}, {0, -1, 0}, {-1, 0, 0}, {0, 1, 0}});
    cw.compute_normals(false);
    for (const cMesh_vertex& v : cw.vertices) expect_near(v.normal, {0, 0, -1});
}

TEST(compute_normals, a_mesh_without_vertices_is_left_alone)
{
    cMesh m;
    m.vbo_current = 1;
    m.compute_normals(true);
    EXPECT_EQ(m.vbo_current, 1);
}

TEST(compute_normals, keep_orientation_keeps_the_side_after_a_flip)
{
    for (int side : {3, 40}) {  // 9 and 1600 vertices: serial and parallel
        cMesh m = bulged_grid(side);
        m.compute_normals(false);
        const cMesh before = m;
        m.flip_faces();
        m.compute_normals(true);
        for (size_t i = 0; i < m.vertices.size(); ++i) expect_near(m.vertices[i].normal, before.vertices[i].normal);
        // Without the flag the flipped faces turn the normals.
        m.compute_normals(false);
        for (size_t i = 0; i < m.vertices.size(); ++i)
            expect_near(m.vertices[i].normal, -before.vertices[i].normal);
    }
}

TEST(compute_normals, keep_orientation_follows_the_majority_and_a_tie_keeps_the_new_normals)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One quad counter-clockwise from +z: the new normals are (0, 0, -1).
    struct cRow {
        const char* what;
        cVec3 old[4];
        float z;
    };
    const cRow rows[] = {
        {"all kept", {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, -1},
        {"three turned", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, -1}}, 1},
        {"a tie", {{0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {0, 0, -1}}, -1},
        {"not-a-number counts as turned", {{0, 0, 1}, {nan, 0, 0}, {0, 0, 1}, {0, 0, -1}}, 1},
        {"zero old normals are kept", {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}}, -1},
    };
    for (const cRow& r : rows) {
        cMesh m = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
        m.quads = {0, 1, 2, 3};
        for (int k = 0; k < 4; ++k) m.vertices[static_cast<size_t>(k)].normal = r.old[k];
        m.compute_normals(true);
        for (const cMesh_vertex& v : m.vertices) EXPECT_EQ(v.normal, (cVec3{0, 0, r.z})) << r.what;
    }
}

TEST(compute_normals, large_meshes_give_the_face_by_face_sums_bit_for_bit_at_any_thread_count)
{
    cThread_count_guard guard;
    std::mt19937 rng(77);
    for (int round = 0; round < 3; ++round) {
        const cMesh base = scrambled_mesh(rng);
        ASSERT_GT(base.face_count(), k_parallel_faces);
        ASSERT_GT(base.vertex_count(), k_parallel_vertices);
        cMesh expected = base;
        reference_normals(expected);
        for (int threads : {1, 2, guard.saved}) {
            omp_set_num_threads(threads);
            cMesh m = base;
            m.compute_normals(false);
            EXPECT_TRUE(same_normals(m, expected)) << "round " << round << ", threads " << threads;
        }
    }
}

TEST(compute_normals, a_grid_in_row_order_gives_the_face_by_face_sums_bit_for_bit_at_any_thread_count)
{
    // Faces in row order: each thread's run of faces has vertices of its
    // own and shares only the rows between runs. Some faces are triangles
    // (a repeated corner), one is removed and the last row of vertices is
    // touched by no face, so those vertices keep zero normals.
    cThread_count_guard guard;
    cMesh base = bulged_grid(60);
    for (size_t f = 0; f < base.face_count(); f += 7) base.quads[4 * f + 3] = base.quads[4 * f];
    base.quads[4 * 100 + 1] = k_removed_index;
    for (int x = 0; x < 60; ++x) base.add_vertex(vertex_at({static_cast<float>(x), 70.0f, 1.0f}));
    for (cMesh_vertex& v : base.vertices) v.normal = {5, 5, 5};
    ASSERT_GT(base.face_count(), k_parallel_faces);
    cMesh expected = base;
    reference_normals(expected);
    EXPECT_EQ(expected.vertices.back().normal, (cVec3{0, 0, 0}));
    // 70 threads: more than the runs the vertex table can name.
    for (int threads : {1, 2, 70, guard.saved}) {
        omp_set_num_threads(threads);
        cMesh m = base;
        m.compute_normals(false);
        EXPECT_TRUE(same_normals(m, expected)) << "threads " << threads;
        EXPECT_EQ(m.vertices.back().normal, (cVec3{0, 0, 0})) << threads;
    }
}

TEST(compute_normals, a_grid_with_faces_out_of_row_order_gives_the_face_by_face_sums_bit_for_bit)
{
    // A 250 x 250 grid of faces in row order, then changed so that runs of
    // faces name vertices beyond their own rows: faces swapped a few rows
    // apart, a face from the middle swapped with the last, the second half
    // of the rows in falling order, and a face naming the first and the last
    // rows at once. Every form, at thread counts that split the faces into
    // runs of many sizes, sums each vertex's faces as the serial pass does.
    cThread_count_guard guard;
    const cMesh grid = bulged_grid(251);
    const size_t faces = grid.face_count();
    ASSERT_EQ(faces, 62500u);
    auto swap_faces = [](cMesh& m, size_t a, size_t b) {
        for (size_t k = 0; k < 4; ++k) std::swap(m.quads[4 * a + k], m.quads[4 * b + k]);
    };
    std::vector<cMesh> forms(5, grid);
    std::mt19937 rng(31);
    for (int i = 0; i < 40; ++i) {
        const size_t a = rng() % (faces - 400);
        swap_faces(forms[1], a, a + 1 + rng() % 399);
    }
    swap_faces(forms[2], faces / 2 + 17, faces - 1);
    for (size_t row = 125; row < 250; ++row)
        for (size_t x = 0; x < 250; ++x) {
            const size_t from = row * 250 + x, to = (374 - row) * 250 + x;
            if (from < to) swap_faces(forms[3], from, to);
        }
    forms[4].quads[4 * 20000 + 2] = 251 * 251 - 1;
    forms[4].quads[4 * 20000 + 3] = 3;
    for (size_t form = 0; form < forms.size(); ++form) {
        cMesh expected = forms[form];
        reference_normals(expected);
        for (int threads : {2, 3, 5, 8, 20, guard.saved}) {
            omp_set_num_threads(threads);
            cMesh m = forms[form];
            m.compute_normals(false);
            EXPECT_TRUE(same_normals(m, expected)) << "form " << form << ", threads " << threads;
        }
    }
}

TEST(compute_normals, each_vertex_is_scaled_once_whichever_thread_finishes_it)
{
    // 300 x 300 faces in the plane z = 0, counter-clockwise from +z, on
    // 301 x 301 vertices, and 40 vertices no face names. Every 11th face is
    // removed; of the others, every 3rd face off the left column and the
    // top two rows is a triangle repeating its first corner, and that is the
    // last face at that corner's vertex: a vertex scaled twice would turn to
    // (0, 0, 1). Every vertex but (0, 0), which only removed face 0 names,
    // sums 1 to 5 unit normals (0, 0, 1), so it comes to (0, 0, -1) exactly;
    // (0, 0) and the unnamed vertices keep (0, 0, 0).
    cThread_count_guard guard;
    const uint32_t side = 301;
    cMesh base;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) base.add_vertex(vertex_at({static_cast<float>(x), static_cast<float>(y), 0}));
    for (uint32_t i = 0; i < 40; ++i) base.add_vertex(vertex_at({static_cast<float>(i), -5.0f, 2.0f}));
    for (uint32_t y = 0; y + 1 < side; ++y)
        for (uint32_t x = 0; x + 1 < side; ++x) {
            const uint32_t a = y * side + x, f = static_cast<uint32_t>(base.face_count());
            if (f % 11 == 0)
                base.quads.insert(base.quads.end(), {a, k_removed_index, a + 1 + side, a + side});
            else if (f % 3 == 0 && x >= 1 && y + 3 <= side)
                base.quads.insert(base.quads.end(), {a, a + 1, a + 1 + side, a});
            else
                base.quads.insert(base.quads.end(), {a, a + 1, a + 1 + side, a + side});
        }
    for (cMesh_vertex& v : base.vertices) v.normal = {3, 3, 3};
    for (int threads : {1, 2, 3, guard.saved}) {
        omp_set_num_threads(threads);
        cMesh m = base;
        m.compute_normals(false);
        size_t zero = 0;
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            const cVec3& n = m.vertices[i].normal;
            if (n == cVec3{0, 0, 0})
                ++zero;
            else
                ASSERT_EQ(n, (cVec3{0, 0, -1})) << "vertex " << i << ", threads " << threads;
        }
        EXPECT_EQ(zero, 41u) << "threads " << threads;
        EXPECT_EQ(m.vertices[0].normal, (cVec3{0, 0, 0})) << "threads " << threads;
    }
}

TEST(compute_normals, a_large_flat_grid_faces_minus_z_exactly_and_keeps_its_side)
{
    // 900 faces, 961 vertices in the plane z = 0, counter-clockwise from +z:
    // every face normal is (0, 0, 1), so every vertex gets (0, 0, -1).
    cThread_count_guard guard;
    for (int threads : {1, 2, guard.saved}) {
        omp_set_num_threads(threads);
        cMesh m;
        const uint32_t side = 31;
        for (uint32_t y = 0; y < side; ++y)
            for (uint32_t x = 0; x < side; ++x) m.add_vertex(vertex_at({static_cast<float>(x), static_cast<float>(y), 0}));
        for (uint32_t y = 0; y + 1 < side; ++y)
            for (uint32_t x = 0; x + 1 < side; ++x) {
                const uint32_t a = y * side + x;
                m.quads.insert(m.quads.end(), {a, a + 1, a + 1 + side, a + side});
            }
        m.compute_normals(false);
        for (const cMesh_vertex& v : m.vertices) ASSERT_EQ(v.normal, (cVec3{0, 0, -1})) << threads;
        // Up normals outvote the new ones: keeping the side flips them back up.
        for (cMesh_vertex& v : m.vertices) v.normal = {0, 0, 1};
        m.compute_normals(true);
        for (const cMesh_vertex& v : m.vertices) ASSERT_EQ(v.normal, (cVec3{0, 0, 1})) << threads;
    }
}

// Runs check(wide, threads) with four-float lanes and then eight-float ones
// (where the processor has them), each on 1, 2 and all threads.
template <typename Check>
void each_lane_form_and_thread_count(const cThread_count_guard& guard, Check&& check)
{
    for (bool wide : {false, true}) {
        cWide_lanes_guard lanes(wide);
        for (int threads : {1, 2, guard.saved}) {
            omp_set_num_threads(threads);
            check(wide, threads);
        }
    }
}

TEST(compute_normals, four_and_eight_float_lanes_give_the_same_bytes_at_any_thread_count)
{
    // Shuffled quads, triangles of both repeat forms, degenerate faces,
    // corners out of range and removed, a fan at vertex 0, and 30 vertices
    // no face names; every vertex starts from (5, 5, 5).
    cThread_count_guard guard;
    std::mt19937 rng(901);
    for (int round = 0; round < 2; ++round) {
        cMesh base = scrambled_mesh(rng);
        for (int i = 0; i < 30; ++i) base.add_vertex(vertex_at({static_cast<float>(i), -9.0f, 3.0f}));
        for (cMesh_vertex& v : base.vertices) v.normal = {5, 5, 5};
        cMesh expected = base;
        reference_normals(expected);
        ASSERT_EQ(expected.vertices.back().normal, (cVec3{0, 0, 0}));
        each_lane_form_and_thread_count(guard, [&](bool wide, int threads) {
            cMesh m = base;
            m.compute_normals(false);
            EXPECT_TRUE(same_normals(m, expected)) << "round " << round << ", wide " << wide << ", threads " << threads;
        });
    }
}

TEST(compute_normals, leaves_the_colour_beside_each_normal_as_it_was)
{
    // The normal and the colour after it are rewritten as one 16-byte row:
    // the colour's bytes must come back unchanged, also those that read as
    // a signalling not-a-number float (the default 178, 178, 178, 255).
    cThread_count_guard guard;
    cMesh base = bulged_grid(40);
    base.quads[4 * 7 + 3] = base.quads[4 * 7];  // a triangle
    base.quads[4 * 9 + 2] = 99999;              // out of range: its corners stay untouched by it
    for (int i = 0; i < 5; ++i) base.add_vertex(vertex_at({static_cast<float>(i), -3.0f, 0.0f}));  // untouched
    const cColor_rgba colours[4] = {{178, 178, 178, 255}, {1, 2, 3, 0x80}, {0, 0, 0x80, 0x7F}, {0xFF, 0xFF, 0xFF, 0xFF}};
    for (size_t i = 0; i < base.vertices.size(); ++i) base.vertices[i].colour = colours[i % 4];
    each_lane_form_and_thread_count(guard, [&](bool wide, int threads) {
        cMesh m = base;
        m.compute_normals(false);
        for (size_t i = 0; i < m.vertices.size(); ++i)
            ASSERT_EQ(m.vertices[i].colour.to_word(), colours[i % 4].to_word())
                << "vertex " << i << ", wide " << wide << ", threads " << threads;
    });
}

TEST(compute_normals, without_memory_for_the_vertex_table_still_gives_the_same_normals)
{
    std::mt19937 rng(5);
    const cMesh base = scrambled_mesh(rng);
    cMesh expected = base;
    reference_normals(expected);
    cMesh m = base;
    {
        cBudget_guard budget(64);
        m.compute_normals(false);
    }
    EXPECT_TRUE(same_normals(m, expected));
}

TEST(flip_normals, negates_from_the_first_index_to_the_end)
{
    cMesh m = mesh_of(std::vector<cVec3>(8, cVec3{0, 0, 0}));
    for (size_t i = 0; i < 8; ++i) m.vertices[i].normal = {static_cast<float>(i), 1, 0};
    m.vbo_current = 1;
    m.flip_normals(10);  // past the end: only vbo_current
    EXPECT_EQ(m.vbo_current, 0);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(m.vertices[i].normal, (cVec3{static_cast<float>(i), 1, 0}));
    m.flip_normals(5);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(m.vertices[i].normal.y, i < 5 ? 1.0f : -1.0f) << i;

    // Above 512 affected vertices in parallel.
    cMesh big = mesh_of(std::vector<cVec3>(2000, cVec3{0, 0, 0}));
    big.set_all_normals({0, 0, 1});
    big.flip_normals(100);
    for (size_t i = 0; i < big.vertices.size(); ++i)
        ASSERT_EQ(big.vertices[i].normal.z, i < 100 ? 1.0f : -1.0f) << i;
}

TEST(flip_faces, swaps_corners_0_and_3_and_1_and_2_of_every_face)
{
    cMesh m;
    const uint32_t faces = 700;  // more than the parallel threshold
    for (uint32_t f = 0; f < faces; ++f) m.quads.insert(m.quads.end(), {4 * f, 4 * f + 1, 4 * f + 2, 4 * f + 3});
    m.quads.insert(m.quads.end(), {7, 8});  // a partial face stays
    m.vbo_current = 1;
    m.flip_faces();
    for (uint32_t f = 0; f < faces; ++f) {
        const uint32_t* q = &m.quads[4 * f];
        ASSERT_EQ(q[0], 4 * f + 3);
        ASSERT_EQ(q[1], 4 * f + 2);
        ASSERT_EQ(q[2], 4 * f + 1);
        ASSERT_EQ(q[3], 4 * f);
    }
    EXPECT_EQ(m.quads[4 * faces], 7u);
    EXPECT_EQ(m.quads[4 * faces + 1], 8u);
    EXPECT_EQ(m.vbo_current, 0);

    m.flip_quad(4);
    EXPECT_EQ(std::vector<uint32_t>(m.quads.begin() + 4, m.quads.begin() + 8), (std::vector<uint32_t>{4, 5, 6, 7}));
}

TEST(set_all_normals, gives_every_vertex_the_vector)
{
    cMesh m = mesh_of(std::vector<cVec3>(600, cVec3{1, 1, 1}));
    m.vbo_current = 1;
    m.set_all_normals({0, 1, 0});
    for (const cMesh_vertex& v : m.vertices) ASSERT_EQ(v.normal, (cVec3{0, 1, 0}));
    EXPECT_EQ(m.vbo_current, 0);
}

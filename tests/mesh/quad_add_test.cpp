#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "support/test_meshes.h"

namespace {

cMesh_vertex at(const cVec3& p, const cVec3& n = {0, 0, 0})
{
    cMesh_vertex v;
    v.init_pos_normal(p, n);
    return v;
}

cMesh mesh_of(const std::vector<cVec3>& positions, const cVec3& normal = {0, 0, 0})
{
    cMesh m;
    for (const cVec3& p : positions) m.add_vertex(at(p, normal));
    return m;
}

// Six corners in general position: no three of 0, 1, 2, 3, 4 on a line.
cMesh six_corners()
{
    return mesh_of({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 0}, {3, 1, 0}, {1, 3, 1}});
}

// The unit square of side 2, counter-clockwise seen from +z.
cMesh square(const cVec3& normal = {0, 0, 1})
{
    return mesh_of({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, normal);
}

class quad_add_budget : public ::testing::Test {
protected:
    cBudget_guard budget;  // the default budget again when the test ends
};

} // namespace

// ---- add_quad ---------------------------------------------------------------------

TEST(add_quad, a_triangle_that_an_existing_face_holds_is_refused)
{
    cMesh beside = six_corners();
    beside.quads = {2, 0, 1, 5};
    EXPECT_FALSE(beside.add_quad(0, 1, 2, 0, false));
    EXPECT_EQ(beside.quads.size(), 4u);
    // The rule is for triangles written (a, b, c, a) only.
    EXPECT_TRUE(beside.add_quad(0, 1, 2, 2, false));

    cMesh other = six_corners();
    other.quads = {0, 1, 3, 4};
    EXPECT_TRUE(other.add_quad(0, 1, 2, 0, false));
    EXPECT_EQ(other.quads, (std::vector<uint32_t>{0, 1, 3, 4, 0, 1, 2, 0}));
    // The added triangle now holds the three corners itself.
    EXPECT_FALSE(other.add_quad(2, 1, 0, 2, false));
}

TEST(add_quad, removed_and_out_of_range_corners_are_refused_and_change_nothing)
{
    struct cRow {
        int32_t i0, i1, i2, i3;
    };
    const cRow rows[] = {{-1, 1, 2, 3}, {0, 1, 2, -1}, {0, 1, 2, 6}, {6, 0, 1, 6}, {0, -2, 1, 2}, {7, 8, 9, 10}};
    for (const cRow& r : rows) {
        cMesh m = six_corners();
        m.vbo_current = 1;
        EXPECT_FALSE(m.add_quad(r.i0, r.i1, r.i2, r.i3, true)) << r.i0 << r.i1 << r.i2 << r.i3;
        EXPECT_TRUE(m.quads.empty());
        EXPECT_EQ(m.vbo_current, 1);
    }
    cMesh m = six_corners();
    m.vbo_current = 1;
    EXPECT_TRUE(m.add_quad(0, 1, 3, 2, false));
    EXPECT_EQ(m.vbo_current, 0);
}

TEST(add_quad, faces_without_area_on_both_triangles_are_refused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct cRow {
        const char* what;
        std::vector<cVec3> corners;
        int32_t i3;
        bool accepted;
    };
    const cRow rows[] = {
        {"collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 3, false},
        {"identical", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, 3, false},
        {"triangle with area", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {9, 9, 9}}, 0, true},
        {"collinear triangle", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {9, 9, 9}}, 0, false},
        {"one triangle flat, the other not", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}}, 3, true},
        {"not-a-number area passes", {{0, 0, 0}, {nan, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 3, true},
    };
    for (const cRow& r : rows) {
        cMesh m = mesh_of(r.corners);
        EXPECT_EQ(m.add_quad(0, 1, 2, r.i3, false), r.accepted) << r.what;
        EXPECT_EQ(m.quads.size(), r.accepted ? 4u : 0u) << r.what;
    }
}

TEST(add_quad, orient_winds_the_face_counter_clockwise_seen_from_the_corner_normals)
{
    struct cRow {
        const char* what;
        cVec3 normals[4];
        int32_t i3;
        std::vector<uint32_t> stored;
    };
    const cRow rows[] = {
        {"+z quad", {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, 3, {0, 1, 2, 3}},
        {"-z quad", {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, 3, {3, 2, 1, 0}},
        {"-z triangle stays a triangle", {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}}, 0, {0, 2, 1, 0}},
        // Corner 3 votes for a quad: 0.3 + 0.3 + 0.3 - 1 < 0.
        {"fourth corner counts for a quad", {{0, 0, 0.3f}, {0, 0, 0.3f}, {0, 0, 0.3f}, {0, 0, -1}}, 3, {3, 2, 1, 0}},
        // Corner 0 votes once for a triangle: -1 + 0.6 + 0.6 > 0.
        {"first corner counts once for a triangle", {{0, 0, -1}, {0, 0, 0.6f}, {0, 0, 0.6f}, {0, 0, 0}}, 0,
         {0, 1, 2, 0}},
    };
    for (const cRow& r : rows) {
        cMesh m = square();
        for (int k = 0; k < 4; ++k) m.vertices[static_cast<size_t>(k)].normal = r.normals[k];
        ASSERT_TRUE(m.add_quad(0, 1, 2, r.i3, true)) << r.what;
        EXPECT_EQ(m.quads, r.stored) << r.what;
        // Without orient the corners are stored as given.
        cMesh plain = square();
        for (int k = 0; k < 4; ++k) plain.vertices[static_cast<size_t>(k)].normal = r.normals[k];
        ASSERT_TRUE(plain.add_quad(0, 1, 2, r.i3, false));
        EXPECT_EQ(plain.quads, (std::vector<uint32_t>{0, 1, 2, static_cast<uint32_t>(r.i3)})) << r.what;
    }
}

TEST(add_quad, checked_adding_and_adding_over_new_vertices)
{
    cMesh m = square();
    EXPECT_TRUE(m.quad_is_unusable(0, 1, 2, -1));
    EXPECT_TRUE(m.quad_is_unusable(0, 1, 2, 4));  // out of range counts as unusable
    EXPECT_FALSE(m.quad_is_unusable(0, 1, 2, 3));
    m.add_vertex(at({1, 0, 0}));
    EXPECT_TRUE(m.quad_is_unusable(0, 4, 1, 0));  // three corners on a line
    EXPECT_FALSE(m.add_quad_checked(0, 4, 1, 0, false));
    EXPECT_TRUE(m.add_quad_checked(0, 1, 2, 3, false));
    EXPECT_EQ(m.quads.size(), 4u);

    const cMesh_vertex p = at({5, 5, 5});
    EXPECT_FALSE(m.add_quad_with_vertices(p, p, p, p, false));
    EXPECT_EQ(m.vertices.size(), 9u);  // the vertices stay when the face is refused
    EXPECT_TRUE(m.add_quad_with_vertices(at({0, 0, 0}), at({1, 0, 0}), at({1, 1, 0}), at({0, 1, 0}), false));
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 2, 3, 9, 10, 11, 12}));
}

TEST(add_quad, the_triple_index_gives_the_same_faces_as_the_full_scan)
{
    std::mt19937 rng(20240601u);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int accepted = 0, refused_triangles = 0;
    for (int trial = 0; trial < 200; ++trial) {
        const int n = pick(3, 8);
        cMesh scan;
        for (int i = 0; i < n; ++i) {
            // A small integer grid, so coincident and collinear corners turn up.
            cVec3 p{static_cast<float>(pick(0, 2)), static_cast<float>(pick(0, 2)), static_cast<float>(pick(0, 1))};
            cVec3 normal{static_cast<float>(pick(-1, 1)), 0, static_cast<float>(pick(-1, 1))};
            scan.add_vertex(at(p, normal));
        }
        // Some faces before the index is built, so its constructor must see them.
        for (int f = 0; f < 3; ++f)
            scan.add_quad(pick(0, n - 1), pick(0, n - 1), pick(0, n - 1), pick(0, n - 1), false);
        cMesh indexed = scan;
        cQuad_triples triples(indexed);
        for (int step = 0; step < 40; ++step) {
            int32_t i[4];
            for (int32_t& k : i) k = pick(-1, n);  // -1 and n (out of range) too
            if (pick(0, 1)) i[3] = i[0];           // half are triangles
            if (pick(0, 4) == 0) i[1] = i[0];      // some with a repeated corner
            const bool orient = pick(0, 1) == 1;
            const bool a = scan.add_quad(i[0], i[1], i[2], i[3], orient);
            const bool b = indexed.add_quad(i[0], i[1], i[2], i[3], orient, &triples);
            ASSERT_EQ(a, b) << "trial " << trial << " step " << step;
            accepted += a;
            // Refused although usable: only the triangle rule refuses those.
            if (!a && !scan.quad_is_unusable(i[0], i[1], i[2], i[3])) ++refused_triangles;
        }
        ASSERT_EQ(scan.quads, indexed.quads) << "trial " << trial;
    }
    // The random faces reach both answers many times.
    EXPECT_GT(accepted, 500);
    EXPECT_GT(refused_triangles, 100);
}

TEST_F(quad_add_budget, reserve_quads_above_the_index_limit_is_a_length_error)
{
    cMesh m;
    EXPECT_THROW(m.reserve_quads(k_max_quad_indices + 1), std::length_error);
    set_mesh_memory_budget(1000);
    EXPECT_THROW(m.reserve_quads(k_max_quad_indices + 1), std::length_error);
    EXPECT_THROW(m.reserve_quads(k_max_quad_indices), std::bad_alloc);  // at the limit only the budget refuses
    m.reserve_quads(250);
    EXPECT_GE(m.quads.capacity(), 250u);
    EXPECT_EQ(k_max_quad_indices, 1073741823u);
}

// ---- quad references --------------------------------------------------------------

TEST(quad_ref, invalid_references_point_at_one_shared_zero_vertex)
{
    const uint32_t x = k_removed_index;
    cMesh m = square();
    m.quads = {0, 1, 2, 3, 0, 1, x, 3, 0, 1, 2, 9, 0, 1, 2};  // valid, removed, out of range, partial
    cMesh other = square();
    const cQuad_ref refs[] = {m.quad_ref(-1), m.quad_ref(1), m.quad_ref(2), m.quad_ref(3), m.quad_ref(4),
                              other.quad_ref(0), cQuad_ref::invalid()};
    const cMesh_vertex* shared = refs[0].corners[0];
    cMesh_vertex zero;
    std::memset(&zero, 0, sizeof zero);
    for (const cQuad_ref& r : refs) {
        EXPECT_FALSE(r.valid());
        EXPECT_EQ(r.face, -1);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(r.corners[k], shared);
            EXPECT_EQ(r.corner_indices[k], 0u);
        }
        EXPECT_EQ(r.centre(true), (cVec3{0, 0, 0}));
        EXPECT_EQ(r.centre(false), (cVec3{0, 0, 0}));
        EXPECT_EQ(r.average_normal(), (cVec3{0, 0, 0}));
        EXPECT_EQ(r.nearest_corner_to_centre(), 0);
    }
    EXPECT_EQ(std::memcmp(shared, &zero, sizeof zero), 0);
    EXPECT_TRUE(m.quad_ref(0).valid());
}

TEST(quad_ref, a_valid_reference_reads_the_face)
{
    cMesh m = mesh_of({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 2}});
    for (int k = 0; k < 4; ++k) m.vertices[static_cast<size_t>(k)].normal = {static_cast<float>(k), 0, 1};
    m.quads = {3, 2, 1, 0, 0, 1, 2, 3};
    const cQuad_ref r = m.quad_ref(1);
    ASSERT_TRUE(r.valid());
    EXPECT_EQ(r.face, 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r.corners[k], &m.vertices[static_cast<size_t>(k)]);
        EXPECT_EQ(r.corner_indices[k], static_cast<uint32_t>(k));
    }
    EXPECT_EQ(r.centre(false), (cVec3{2, 1, 0}));   // corners 0 and 2
    EXPECT_EQ(r.centre(true), (cVec3{2, 1, 0.5f}));  // also the midpoint of 1 and 3
    EXPECT_EQ(r.average_normal(), (cVec3{1.5f, 0, 1}));
    const int ks[] = {0, 1, 5, -1, -2, 7};
    const uint32_t expected[] = {0, 1, 1, 3, 2, 3};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m.quad_ref(1).corner_index(ks[i]), expected[i]) << ks[i];
    const auto corners = m.quad_corners(0);
    EXPECT_EQ(corners[0], &m.vertices[3]);
    EXPECT_EQ(corners[3], &m.vertices[0]);
}

TEST(quad_ref, nearest_corner_to_centre_prefers_the_lower_corner_on_ties)
{
    struct cRow {
        std::vector<cVec3> corners;
        int nearest;
    };
    // The centre is the midpoint of corners 0 and 2, so those two tie.
    const cRow rows[] = {
        {{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, 0},      // a square: all tie
        {{{0, 0, 0}, {1, 0.9f, 0}, {2, 2, 0}, {0, 2, 0}}, 1},   // corner 1 near the centre
        {{{0, 0, 0}, {3, 0, 0}, {2, 2, 0}, {1.1f, 1, 0}}, 3},   // corner 3 near the centre
        {{{0, 0, 0}, {5, 0, 0}, {2, 2, 0}, {0, 5, 0}}, 0},      // 0 and 2 tie nearest
    };
    for (const cRow& r : rows) {
        cMesh m = mesh_of(r.corners);
        m.quads = {0, 1, 2, 3};
        EXPECT_EQ(m.quad_ref(0).nearest_corner_to_centre(), r.nearest);
    }
}

// ---- vertices -------------------------------------------------------------------

TEST(find_or_add_vertex, finds_the_later_of_two_equal_vertices_within_a_thousandth)
{
    cMesh m = mesh_of({{1, 1, 1}, {1, 1, 1}, {5, 0, 0}});
    m.vbo_current = 1;
    EXPECT_EQ(m.find_or_add_vertex(at({1, 1, 1}), false), 1);
    EXPECT_EQ(m.find_or_add_vertex(at({1.0009f, 1, 1}), false), 1);  // squared distance below 1e-6
    EXPECT_EQ(m.vertices.size(), 3u);
    EXPECT_EQ(m.find_or_add_vertex(at({1.0011f, 1, 1}), false), 3);  // too far: appended
    EXPECT_EQ(m.find_or_add_vertex(at({5, 0, 0}), true), 4);        // always_add appends a duplicate
    EXPECT_EQ(m.vertices.size(), 5u);
    EXPECT_EQ(m.vbo_current, 1);  // left to the caller
}

TEST(find_or_add_vertex, a_box_refuses_points_outside_it_inclusively)
{
    cBox_bounds box;
    box.min = {0, 0, 0};
    box.max = {1, 2, 3};
    struct cRow {
        cVec3 p;
        int32_t result;
    };
    const cRow rows[] = {{{0, 0, 0}, 0}, {{1, 2, 3}, 0}, {{1.5f, 1, 1}, -1}, {{0.5f, -0.1f, 1}, -1},
                         {{0.5f, 1, 3.01f}, -1}};
    for (const cRow& r : rows) {
        cMesh m;
        EXPECT_EQ(m.find_or_add_vertex(at(r.p), false, &box), r.result);
        EXPECT_EQ(m.vertices.size(), r.result < 0 ? 0u : 1u);
    }
}

TEST_F(quad_add_budget, add_vertex_index_pushes_the_index_or_changes_nothing)
{
    cMesh m;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m.add_vertex_index(at({static_cast<float>(i), 0, 0})), i);
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(m.vertices.size(), 4u);

    // The vertex array cannot grow.
    cMesh full = mesh_of({{0, 0, 0}, {1, 0, 0}});
    full.reserve_vertices_exact(2);
    {
        cBudget_guard budget(2 * sizeof(cMesh_vertex));
        EXPECT_EQ(full.add_vertex_index(at({2, 0, 0})), -1);
        EXPECT_EQ(full.vertices.size(), 2u);
        EXPECT_TRUE(full.quads.empty());
    }

    // The index array cannot grow while the vertex array has room.
    cMesh many = mesh_of({{0, 0, 0}, {1, 0, 0}});
    many.reserve_vertices_exact(4);
    many.quads.assign(100, 0);
    many.quads.shrink_to_fit();
    set_mesh_memory_budget(200);
    EXPECT_EQ(many.add_vertex_index(at({2, 0, 0})), -1);
    EXPECT_EQ(many.vertices.size(), 2u);
    EXPECT_EQ(many.quads.size(), 100u);
}

TEST(add_vertex_index, a_long_run_of_single_adds_reallocates_rarely)
{
    cMesh m;
    int reallocations = 0;
    const cMesh_vertex* data = nullptr;
    for (int i = 0; i < 4096; ++i) {
        m.add_vertex_index(at({static_cast<float>(i), 0, 0}));
        if (m.vertices.data() != data) ++reallocations;
        data = m.vertices.data();
    }
    EXPECT_LT(reallocations, 20);
    EXPECT_EQ(m.quads.size(), 4096u);
    EXPECT_EQ(m.quads[4095], 4095u);
}

// ---- triangulation and notches ------------------------------------------------

TEST(triangulate_quads, splits_each_chosen_quad_into_two_triangles)
{
    cMesh m = mesh_of({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {3, 3, 0}, {4, 3, 0}});
    m.quads = {0, 1, 2, 3,   // chosen
               1, 4, 5, 2,   // not chosen
               1, 2, 4, 1,   // chosen, already a triangle
               3, 2, 4, 5};  // beyond the mask
    cBit_vector chosen;
    chosen.resize(3);
    chosen.set(0);
    chosen.set(2);
    m.vbo_current = 1;
    m.triangulate_quads(chosen);
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 2, 0, 1, 4, 5, 2, 1, 2, 4, 1, 3, 2, 4, 5, 0, 2, 3, 3}));
    EXPECT_EQ(m.vbo_current, 0);
}

TEST(quad_has_collapsed_corners, fewer_than_three_corners_or_neighbours_at_one_position)
{
    const uint32_t x = k_removed_index;
    cMesh m = mesh_of({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}});
    m.quads = {0, 1, 2, 3,   // a quad
               0, 1, 2, 0,   // a triangle: corners 3 and 0 are one
               0, 1, 4, 2,   // neighbours 1 and 2 at one position
               1, 0, 4, 3,   // corners 0 and 2 at one position are not neighbours
               0, 1, x, 2,   // a removed corner
               0, 1, 9, 2};  // out of range
    const bool expected[] = {false, true, true, false, true, true};
    for (int f = 0; f < 6; ++f) EXPECT_EQ(m.quad_has_collapsed_corners(f), expected[f]) << f;
    EXPECT_TRUE(m.quad_has_collapsed_corners(6));  // past the face list
}

TEST(triangulate_non_planar, splits_the_bent_quads_of_the_chosen_faces)
{
    // A strip of 300 faces (more than the parallel threshold); every third one bent.
    cMesh m;
    const int faces = 300;
    for (int i = 0; i <= faces; ++i) {
        const float lift = (i % 3 == 1) ? 1.0f : 0.0f;
        m.add_vertex(at({static_cast<float>(i), 0, 0}));
        m.add_vertex(at({static_cast<float>(i), 1, lift}));
    }
    for (int i = 0; i < faces; ++i) {
        const uint32_t a = static_cast<uint32_t>(2 * i);
        m.quads.insert(m.quads.end(), {a, a + 2, a + 3, a + 1});
    }
    cMesh all = m;
    all.triangulate_non_planar(nullptr);
    // Face i is bent when one of its far corners (i or i + 1) is lifted.
    int bent = 0;
    for (int i = 0; i < faces; ++i) bent += (i % 3 == 1 || (i + 1) % 3 == 1) ? 1 : 0;
    EXPECT_EQ(all.face_count(), static_cast<size_t>(faces + bent));
    for (int i = 0; i < faces; ++i) {
        const bool is_bent = i % 3 == 1 || (i + 1) % 3 == 1;
        EXPECT_EQ(all.quads[4 * static_cast<size_t>(i) + 3] == all.quads[4 * static_cast<size_t>(i)], is_bent) << i;
    }

    cBit_vector only;
    only.resize(3);
    only.set(0);  // bent
    only.set(2);  // flat
    cMesh some = m;
    some.triangulate_non_planar(&only);
    EXPECT_EQ(some.face_count(), static_cast<size_t>(faces + 1));
    EXPECT_EQ(some.quads[3], 0u);
    EXPECT_EQ(std::vector<uint32_t>(some.quads.end() - 4, some.quads.end()), (std::vector<uint32_t>{0, 3, 1, 1}));
}

TEST(split_quad_corner, notches_the_quad_and_fills_the_notch)
{
    cMesh m = square();
    for (int k = 0; k < 4; ++k) m.vertices[static_cast<size_t>(k)].tag = 5;
    m.vertices[1].colour = {0, 0, 0, 255};
    m.quads = {0, 1, 2, 3};
    m.vbo_current = 1;
    m.split_quad_corner(0, 0, 2);
    ASSERT_EQ(m.vertices.size(), 5u);
    const cMesh_vertex& w = m.vertices[4];
    // Centre (1, 1, 0), pulled a fifth of the way to corner 1 at (2, 0, 0).
    EXPECT_FLOAT_EQ(w.position.x, 1.2f);
    EXPECT_FLOAT_EQ(w.position.y, 0.8f);
    EXPECT_EQ(w.position.z, 0.0f);
    EXPECT_EQ(w.normal, (cVec3{0, 0, 1}));
    EXPECT_EQ(w.tag, 5);
    // Corner colours 178, 0, 178, 178: (89 + 178) >> 1 = 133 per channel.
    EXPECT_EQ(w.colour, (cColor_rgba{133, 133, 133, 255}));
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 4, 2, 3, 0, 1, 2, 4}));
    EXPECT_EQ(m.vbo_current, 0);

    // Another pair of corners: k = 2, m = 1.
    cMesh n = square();
    n.quads = {0, 1, 2, 3};
    n.split_quad_corner(0, 2, 1);
    EXPECT_FLOAT_EQ(n.vertices[4].position.x, 0.8f);
    EXPECT_FLOAT_EQ(n.vertices[4].position.y, 1.2f);
    EXPECT_EQ(n.quads, (std::vector<uint32_t>{0, 1, 2, 4, 3, 0, 1, 4}));

    // The nearest corner of a square is 0, so it notches as (0, 0, 2).
    cMesh s = square();
    s.quads = {0, 1, 2, 3};
    s.split_quad_at_nearest_corner(0);
    EXPECT_EQ(s.quads, m.quads);
    s.split_quad_at_nearest_corner(5);  // no such face: nothing
    EXPECT_EQ(s.vertices.size(), 5u);
}

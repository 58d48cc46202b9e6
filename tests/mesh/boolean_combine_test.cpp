#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cutting_fixtures.h"
#include "mesh/boolean_combine.h"
#include "mesh/mesh.h"
#include "support/mesh_checks.h"
#include "support/thread_count_guard.h"

using namespace cutting_fixtures;

namespace {

// A signed distance: negative inside, positive outside.
using cDistance = std::function<float(const cVec3&)>;

cDistance box_distance(const cVec3& low, const cVec3& size)
{
    return [=](const cVec3& p) {
        const cVec3 c = low + size * 0.5f;
        const float dx = std::fabs(p.x - c.x) - size.x * 0.5f;
        const float dy = std::fabs(p.y - c.y) - size.y * 0.5f;
        const float dz = std::fabs(p.z - c.z) - size.z * 0.5f;
        const float outside = std::sqrt(std::max(dx, 0.0f) * std::max(dx, 0.0f) +
                                        std::max(dy, 0.0f) * std::max(dy, 0.0f) +
                                        std::max(dz, 0.0f) * std::max(dz, 0.0f));
        return outside + std::min(std::max({dx, dy, dz}), 0.0f);
    };
}

cDistance sphere_distance(const cVec3& centre, float radius)
{
    return [=](const cVec3& p) { return vec3_distance(p, centre) - radius; };
}

// Vertical cylinder about (x, y) from z0 to z1.
cDistance cylinder_distance(float x, float y, float radius, float z0, float z1)
{
    return [=](const cVec3& p) {
        const float dr = std::hypot(p.x - x, p.y - y) - radius;
        const float dz = std::max(z0 - p.z, p.z - z1);
        const float outside = std::hypot(std::max(dr, 0.0f), std::max(dz, 0.0f));
        return outside + std::min(std::max(dr, dz), 0.0f);
    };
}

// A closed prism over a counter-clockwise polygon in the xy plane from z0
// to z1; caps made of the given quads over the polygon's points (indices
// into the profile, counter-clockwise), wound outwards, normals away from
// the prism's centre.
cMesh prism(const std::vector<cVec3>& profile, const std::vector<uint32_t>& cap_quads, float z0, float z1)
{
    cMesh m;
    const uint32_t n = static_cast<uint32_t>(profile.size());
    cVec3 centre{0, 0, (z0 + z1) * 0.5f};
    for (const cVec3& p : profile) centre = centre + cVec3{p.x, p.y, 0} * (1.0f / static_cast<float>(n));
    for (float z : {z0, z1})
        for (const cVec3& p : profile) {
            const cVec3 q{p.x, p.y, z};
            m.vertices.push_back(vertex_at(q, vec3_unit(q - centre)));
        }
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = (i + 1) % n;
        m.quads.insert(m.quads.end(), {i, j, n + j, n + i});
    }
    for (size_t k = 0; k + 3 < cap_quads.size(); k += 4) {
        const uint32_t* c = &cap_quads[k];
        m.quads.insert(m.quads.end(), {n + c[0], n + c[1], n + c[2], n + c[3]});
        m.quads.insert(m.quads.end(), {c[3], c[2], c[1], c[0]});
    }
    return m;
}

// An L: [0,2] x [0,1] and [0,1] x [1,2] in xy, z 0..1 (volume 3); the notch
// [1,2] x [1,2] is free.
cMesh l_shape()
{
    return prism({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}, {0, 1, 2, 3, 0, 3, 4, 5}, 0, 1);
}

// A closed vertical cylinder with `segments` sides; the caps are fans of
// triangles (c, a, b, c) about centre vertices.
cMesh cylinder(float x, float y, float radius, float z0, float z1, int segments)
{
    cMesh m;
    const uint32_t n = static_cast<uint32_t>(segments);
    const cVec3 mid{x, y, (z0 + z1) * 0.5f};
    for (float z : {z0, z1})
        for (uint32_t i = 0; i < n; ++i) {
            const double a = 2.0 * 3.14159265358979 * i / n;
            const cVec3 p{x + radius * static_cast<float>(std::cos(a)), y + radius * static_cast<float>(std::sin(a)), z};
            m.vertices.push_back(vertex_at(p, vec3_unit(p - mid)));
        }
    m.vertices.push_back(vertex_at({x, y, z0}, {0, 0, -1}));
    m.vertices.push_back(vertex_at({x, y, z1}, {0, 0, 1}));
    const uint32_t bottom = 2 * n, top = 2 * n + 1;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t j = (i + 1) % n;
        m.quads.insert(m.quads.end(), {i, j, n + j, n + i});
        m.quads.insert(m.quads.end(), {top, n + i, n + j, top});
        m.quads.insert(m.quads.end(), {bottom, j, i, bottom});
    }
    return m;
}

double polygon_area(float radius, int segments)
{
    return 0.5 * segments * radius * radius * std::sin(2.0 * 3.14159265358979 / segments);
}

// Samples on a grid over the box; a sample closer than 0.05 to either
// input's surface is left out.
::testing::AssertionResult winding_matches(const cMesh& result, const cDistance& a, const cDistance& b,
                                           eBoolean_mode mode, const cBox_bounds& box, int steps)
{
    int checked = 0;
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j <= steps; ++j)
            for (int k = 0; k <= steps; ++k) {
                const cVec3 s = box.size();
                const cVec3 p{box.min.x + s.x * static_cast<float>(i) / static_cast<float>(steps),
                              box.min.y + s.y * static_cast<float>(j) / static_cast<float>(steps),
                              box.min.z + s.z * static_cast<float>(k) / static_cast<float>(steps)};
                const float da = a(p), db = b(p);
                if (std::fabs(da) < 0.05f || std::fabs(db) < 0.05f) continue;
                const bool inside = mode == boolean_union ? (da < 0 || db < 0) : (da < 0 && db > 0);
                const double w = mesh_winding_number(result, p);
                if (std::fabs(w - (inside ? 1.0 : 0.0)) > 0.01)
                    return ::testing::AssertionFailure() << "winding " << w << " at (" << p.x << ", " << p.y << ", "
                                                         << p.z << "), expected " << (inside ? 1 : 0);
                ++checked;
            }
    if (checked < 50) return ::testing::AssertionFailure() << "only " << checked << " samples";
    return ::testing::AssertionSuccess();
}

// No face centre of a union lies strictly inside either input: just off
// the face on its outer side (0.001 along its winding normal) both inputs'
// winding numbers are below 1/2, and just inside it one is above.
::testing::AssertionResult no_union_face_inside(const cMesh& result, const cMesh& a, const cMesh& b)
{
    for (size_t f = 0; f < result.face_count(); ++f) {
        const uint32_t* q = &result.quads[4 * f];
        const cVec3 p0 = result.vertices[q[0]].position, p1 = result.vertices[q[1]].position;
        const cVec3 p2 = result.vertices[q[2]].position, p3 = result.vertices[q[3]].position;
        const cVec3 c = (p0 + p1 + p2 + p3) * 0.25f;
        const cVec3 n = vec3_unit(vec3_cross(p2 - p0, p3 - p1)) * 0.001f;
        const double wa = mesh_winding_number(a, c + n), wb = mesh_winding_number(b, c + n);
        const double ia = mesh_winding_number(a, c - n), ib = mesh_winding_number(b, c - n);
        if (wa > 0.5 || wb > 0.5 || (ia < 0.5 && ib < 0.5))
            return ::testing::AssertionFailure() << "face " << f << " centre (" << c.x << ", " << c.y << ", " << c.z
                                                 << "): winding outside " << wa << ", " << wb << ", inside " << ia
                                                 << ", " << ib;
    }
    return ::testing::AssertionSuccess();
}

struct cBoolean_case {
    std::string name;
    cMesh a;
    cMesh b;
    cDistance da;
    cDistance db;
    double union_volume;
    double subtract_volume;
};

std::vector<cBoolean_case> closed_cases()
{
    std::vector<cBoolean_case> cases;
    cases.push_back({"cubes offset in all axes", segmented_box(1), segmented_box(1, {0.5f, 0.25f, 0.25f}),
                     box_distance({0, 0, 0}, {1, 1, 1}), box_distance({0.5f, 0.25f, 0.25f}, {1, 1, 1}), 1.71875,
                     0.71875});
    cases.push_back({"cubes sharing top, bottom and side planes", segmented_box(1),
                     segmented_box(1, {0.5f, 0, 0}), box_distance({0, 0, 0}, {1, 1, 1}),
                     box_distance({0.5f, 0, 0}, {1, 1, 1}), 1.5, 0.5});
    cases.push_back({"half cube flush on the top face", segmented_box(1),
                     segmented_box(1, {0.25f, 0.25f, 1}, {0.5f, 0.5f, 0.5f}), box_distance({0, 0, 0}, {1, 1, 1}),
                     box_distance({0.25f, 0.25f, 1}, {0.5f, 0.5f, 0.5f}), 1.125, 1.0});
    {
        const int n = 24;
        const double cap = polygon_area(0.5f, n);
        cases.push_back({"cylinder through a box", segmented_box(2, {-1, -1, -1}, {2, 2, 2}),
                         cylinder(0.1f, -0.2f, 0.5f, -1.5f, 1.5f, n), box_distance({-1, -1, -1}, {2, 2, 2}),
                         cylinder_distance(0.1f, -0.2f, 0.5f, -1.5f, 1.5f), 8.0 + cap, 8.0 - 2.0 * cap});
    }
    {
        // Centred on the box's vertical edge (odd segment count: no sphere
        // vertex on the box's side planes), so by symmetry a quarter of the
        // sphere lies inside the box.
        cMesh sphere = box_sphere(9, 0.4f, {1, 1, 0.5f});
        const double v = mesh_signed_volume(sphere);
        cases.push_back({"sphere over a box edge", segmented_box(2), std::move(sphere),
                         box_distance({0, 0, 0}, {1, 1, 1}), sphere_distance({1, 1, 0.5f}, 0.4f), 1.0 + 0.75 * v,
                         1.0 - 0.25 * v});
    }
    return cases;
}

cBox_bounds sample_box(const cMesh& a, const cMesh& b)
{
    cBox_bounds box = a.bounds(false);
    const cBox_bounds bb = b.bounds(false);
    box.add_point(bb.min);
    box.add_point(bb.max);
    box.grow(0.13f);
    return box;
}

bool all_tags_zero(const cMesh& m)
{
    return std::all_of(m.vertices.begin(), m.vertices.end(),
                       [](const cMesh_vertex& v) { return v.tag == 0 && v.link == 0; });
}

} // namespace

TEST(BooleanCombine, union_and_subtract_of_closed_meshes_are_closed_with_the_expected_volume)
{
    for (cBoolean_case& c : closed_cases()) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(mesh_signed_volume(c.a), 0.0);
        ASSERT_GT(mesh_signed_volume(c.b), 0.0);
        const cBox_bounds box = sample_box(c.a, c.b);
        for (eBoolean_mode mode : {boolean_union, boolean_subtract}) {
            SCOPED_TRACE(mode == boolean_union ? "union" : "subtract");
            cMesh result(c.a);
            EXPECT_TRUE(result.boolean_combine(c.b, mode, false));
            const double expected = mode == boolean_union ? c.union_volume : c.subtract_volume;
            EXPECT_NEAR(mesh_signed_volume(result), expected, 0.01 * expected);
            EXPECT_TRUE(winding_matches(result, c.da, c.db, mode, box, 14));
            if (mode == boolean_union) {
                EXPECT_TRUE(no_union_face_inside(result, c.a, c.b));
            }
            EXPECT_TRUE(all_tags_zero(result));
        }
    }
}

TEST(BooleanCombine, imprint_cuts_this_mesh_along_the_other_and_keeps_its_volume)
{
    const cMesh a = segmented_box(1);
    const cMesh b = segmented_box(1, {0.5f, 0.25f, 0.25f});
    const cDistance db = box_distance({0.5f, 0.25f, 0.25f}, {1, 1, 1});
    cMesh result(a);
    EXPECT_TRUE(result.boolean_combine(b, boolean_imprint, false));
    EXPECT_NEAR(mesh_signed_volume(result), 1.0, 1e-5);
    ASSERT_GT(result.vertex_count(), a.vertex_count());
    for (size_t i = 0; i < a.vertex_count(); ++i) EXPECT_EQ(result.vertices[i].position, a.vertices[i].position);
    // Every new vertex lies on a plane of B's faces (the cut lines), and
    // those of the crossing lines on B itself.
    size_t on_b = 0;
    for (size_t i = a.vertex_count(); i < result.vertex_count(); ++i) {
        const cVec3 p = result.vertices[i].position;
        const bool on_plane = std::fabs(p.x - 0.5f) < 1e-5f || std::fabs(p.y - 0.25f) < 1e-5f ||
                              std::fabs(p.z - 0.25f) < 1e-5f;
        EXPECT_TRUE(on_plane) << "vertex " << i;
        if (std::fabs(db(p)) < 1e-5f) ++on_b;
    }
    EXPECT_GE(on_b, 6u);
    EXPECT_TRUE(all_tags_zero(result));
    // Still one closed surface around A alone.
    EXPECT_NEAR(mesh_winding_number(result, {0.1f, 0.1f, 0.1f}), 1.0, 0.01);
    EXPECT_NEAR(mesh_winding_number(result, {1.3f, 0.5f, 0.5f}), 0.0, 0.01);
}

TEST(BooleanCombine, meshes_that_do_not_touch_keep_their_faces_as_written)
{
    struct cRow {
        std::string name;
        cMesh a;
        cMesh b;
    };
    std::vector<cRow> rows;
    rows.push_back({"disjoint bounds", segmented_box(1), segmented_box(1, {3, 0, 0})});
    rows.push_back({"side by side in the notch of an L", l_shape(),
                    segmented_box(1, {1.2f, 1.2f, 0.2f}, {0.6f, 0.6f, 0.6f})});
    rows.push_back({"other nested inside", segmented_box(1), segmented_box(1, {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f})});
    rows.push_back({"this nested inside", segmented_box(1, {0.25f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f}), segmented_box(1)});
    for (cRow& r : rows) {
        SCOPED_TRACE(r.name);
        // Union: both meshes, this one's faces first; true.
        cMesh united(r.a);
        EXPECT_TRUE(united.boolean_combine(r.b, boolean_union, false));
        ASSERT_EQ(united.vertex_count(), r.a.vertex_count() + r.b.vertex_count());
        ASSERT_EQ(united.face_count(), r.a.face_count() + r.b.face_count());
        for (size_t i = 0; i < r.a.vertex_count(); ++i)
            EXPECT_EQ(united.vertices[i].position, r.a.vertices[i].position);
        for (size_t i = 0; i < r.b.vertex_count(); ++i)
            EXPECT_EQ(united.vertices[r.a.vertex_count() + i].position, r.b.vertices[i].position);
        EXPECT_TRUE(std::equal(r.a.quads.begin(), r.a.quads.end(), united.quads.begin()));
        EXPECT_TRUE(all_tags_zero(united));
        EXPECT_NEAR(mesh_signed_volume(united), mesh_signed_volume(r.a) + mesh_signed_volume(r.b), 1e-5);
        // Subtract and imprint: this mesh as it was; false.
        for (eBoolean_mode mode : {boolean_subtract, boolean_imprint}) {
            if (mode == boolean_imprint && r.name != "disjoint bounds") continue;
            cMesh kept(r.a);
            EXPECT_FALSE(kept.boolean_combine(r.b, mode, false)) << int(mode);
            EXPECT_TRUE(same_geometry(kept, r.a)) << int(mode);
        }
    }
}

TEST(BooleanCombine, mode_none_and_unknown_modes_change_nothing)
{
    const cMesh a = segmented_box(1);
    const cMesh b = segmented_box(1, {0.5f, 0.25f, 0.25f});
    for (int mode : {0, 4, 255}) {
        cMesh m(a);
        EXPECT_FALSE(m.boolean_combine(b, static_cast<eBoolean_mode>(mode), false)) << mode;
        EXPECT_TRUE(same_geometry(m, a)) << mode;
    }
}

TEST(BooleanCombine, skipping_the_cut_classifies_meshes_already_split_where_they_meet)
{
    // The faces of both boxes already end where the other's surface passes
    // (A splits at x = 0.5, B at x = 1), so cutting finds nothing: with
    // cutting the pair counts as not touching and the union keeps both
    // meshes whole (volume 2); skipping the cut classifies the fragments.
    const cMesh a = segmented_box(2);
    const cMesh b = segmented_box(2, {0.5f, 0, 0});
    cMesh with_cut(a), without_cut(a);
    EXPECT_TRUE(with_cut.boolean_combine(b, boolean_union, false));
    EXPECT_EQ(with_cut.face_count(), a.face_count() + b.face_count());
    EXPECT_NEAR(mesh_signed_volume(with_cut), 2.0, 1e-5);
    EXPECT_TRUE(without_cut.boolean_combine(b, boolean_union, true));
    EXPECT_NEAR(mesh_signed_volume(without_cut), 1.5, 0.015);
    EXPECT_TRUE(winding_matches(without_cut, box_distance({0, 0, 0}, {1, 1, 1}), box_distance({0.5f, 0, 0}, {1, 1, 1}),
                                boolean_union, {{-0.13f, -0.13f, -0.13f}, {1.63f, 1.13f, 1.13f}}, 12));
    cMesh subtracted(a);
    EXPECT_TRUE(subtracted.boolean_combine(b, boolean_subtract, true));
    EXPECT_NEAR(mesh_signed_volume(subtracted), 0.5, 0.005);
}

TEST(BooleanCombine, results_do_not_depend_on_the_thread_count)
{
    const cMesh a = box_sphere(8, 1.0f);
    const cMesh b = box_sphere(8, 0.8f, {0.7f, 0.3f, 0.2f});
    cThread_count_guard guard;
    for (eBoolean_mode mode : {boolean_union, boolean_subtract, boolean_imprint}) {
        omp_set_num_threads(1);
        cMesh serial(a);
        const bool r1 = serial.boolean_combine(b, mode, false);
        omp_set_num_threads(std::max(4, guard.saved));
        cMesh parallel(a);
        const bool r2 = parallel.boolean_combine(b, mode, false);
        EXPECT_EQ(r1, r2);
        EXPECT_TRUE(same_geometry(serial, parallel)) << int(mode);
    }
}

// ---- classification ----------------------------------------------------------------

TEST(BooleanClassify, faces_get_the_inside_test_answer_for_their_centre)
{
    // Loose quads around a sphere: each face's four corners get 11 when the
    // sphere contains the face's centre, else 12 (the plain inside test).
    std::mt19937 rng(7);
    cMesh a = random_quads(rng, 400, 0.2f);
    const cMesh b = box_sphere(6, 0.7f, {0.1f, 0, 0});
    classify_faces_by_inside(a, b, 12, 11);
    for (size_t f = 0; f < a.face_count(); ++f) {
        const uint32_t* q = &a.quads[4 * f];
        const cVec3 c = (a.vertices[q[0]].position + a.vertices[q[1]].position + a.vertices[q[2]].position +
                         a.vertices[q[3]].position) *
                        0.25f;
        const int32_t expected = b.contains_point(c) ? 11 : 12;
        for (int k = 0; k < 4; ++k) ASSERT_EQ(a.vertices[q[k]].tag, expected) << "face " << f;
    }
}

TEST(BooleanClassify, fragments_lying_on_the_other_mesh_follow_the_normal_rule)
{
    // A square lying on the top face of the unit cube (z = 1), wound up or
    // down; the inside test alone would call both outside.
    struct cRow {
        eBoolean_mode mode;
        eBoolean_input input;
        bool facing_up;  // the cube's top faces up: same direction
        int32_t expected;
    };
    const cRow rows[] = {
        {boolean_union, boolean_input_this, true, 12},      {boolean_union, boolean_input_this, false, 11},
        {boolean_subtract, boolean_input_this, true, 11},   {boolean_subtract, boolean_input_this, false, 12},
        {boolean_union, boolean_input_other, true, 11},     {boolean_union, boolean_input_other, false, 11},
        {boolean_subtract, boolean_input_other, true, 12},  {boolean_subtract, boolean_input_other, false, 12},
        {boolean_none, boolean_input_this, true, 12},       {boolean_none, boolean_input_other, false, 12},
    };
    const cMesh cube = segmented_box(1);
    for (const cRow& r : rows) {
        cMesh fragment = mesh_of({{0.2f, 0.2f, 1}, {0.6f, 0.2f, 1}, {0.6f, 0.6f, 1}, {0.2f, 0.6f, 1}},
                              r.facing_up ? std::vector<uint32_t>{0, 1, 2, 3} : std::vector<uint32_t>{3, 2, 1, 0});
        classify_faces_by_inside(fragment, cube, 12, 11, r.mode, r.input);
        EXPECT_EQ(fragment.vertices[0].tag, r.expected)
            << "mode " << int(r.mode) << " input " << int(r.input) << " up " << r.facing_up;
    }
    // Just above the face (0.002) the fragment is not on it: outside.
    cMesh above = mesh_of({{0.2f, 0.2f, 1.002f}, {0.6f, 0.2f, 1.002f}, {0.6f, 0.6f, 1.002f}, {0.2f, 0.6f, 1.002f}},
                          {0, 1, 2, 3});
    classify_faces_by_inside(above, cube, 12, 11, boolean_subtract, boolean_input_this);
    EXPECT_EQ(above.vertices[0].tag, 12);
}

TEST(BooleanClassify, mark_faces_outside_leaves_pre_tagged_faces_alone)
{
    // Three separate boxes: inside the other mesh but tagged 12 everywhere
    // (stays outside), outside it but tagged 11 everywhere (stays inside),
    // and an untagged one inside it (classified inside).
    const cMesh b = segmented_box(1, {-1, -1, -1}, {4, 4, 4});
    cMesh a = segmented_box(1, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    a.set_all_tags(12, false);
    cMesh outer = segmented_box(1, {5, 0, 0}, {0.5f, 0.5f, 0.5f});
    outer.set_all_tags(11, false);
    a.append(outer, false);
    a.append(segmented_box(1, {1, 1, 1}, {0.5f, 0.5f, 0.5f}), false);
    ASSERT_EQ(a.face_count(), 18u);
    mark_faces_outside_mesh(a, b);
    ASSERT_EQ(a.face_mask.size(), 18u);
    for (size_t f = 0; f < 18; ++f) EXPECT_EQ(a.face_mask.get(f), f < 6) << "face " << f;
    for (size_t v = 0; v < a.vertex_count(); ++v) EXPECT_EQ(a.vertices[v].tag, v < 8 ? 12 : 11) << "vertex " << v;
}

TEST(BooleanClassify, faces_at_the_cut_get_vertices_of_their_own)
{
    // Two faces of a strip share an edge; the one with a corner tagged 14 is
    // unwelded before classifying, so the classification of one face does
    // not leak into the other's corners.
    cMesh a = mesh_of({{0, 0, 0.5f}, {1, 0, 0.5f}, {1, 1, 0.5f}, {0, 1, 0.5f}, {2, 0, 0.5f}, {2, 1, 0.5f}},
                      {0, 1, 2, 3, 1, 4, 5, 2});
    a.vertices[4].tag = 14;
    const cMesh b = segmented_box(1, {-0.5f, -0.5f, 0}, {1.8f, 2, 1});  // holds the first face's centre only
    mark_faces_outside_mesh(a, b);
    ASSERT_EQ(a.face_count(), 2u);
    EXPECT_EQ(a.vertex_count(), 8u);
    // The untouched face keeps its place and is inside; the unwelded copy is
    // appended after it and lies outside.
    ASSERT_EQ(a.face_mask.size(), 2u);
    EXPECT_FALSE(a.face_mask.get(0));
    EXPECT_TRUE(a.face_mask.get(1));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(a.vertices[a.quads[k]].tag, 11) << k;
        EXPECT_EQ(a.vertices[a.quads[4 + k]].tag, 12) << k;
    }
}

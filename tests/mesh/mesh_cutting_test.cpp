#include <gtest/gtest.h>

#include <omp.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "foundation/geometry.h"
#include "mesh/cutting_fixtures.h"
#include "mesh/mesh.h"
#include "mesh/mesh_cutting.h"
#include "mesh/mesh_memory.h"
#include "mesh/quad_cutting.h"
#include "support/mesh_checks.h"
#include "support/recorders.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

using namespace cutting_fixtures;

namespace {

// ---- brute-force references, straight from the algorithms ------------------------

bool reference_usable(const cMesh& m, size_t f)
{
    const uint32_t* q = &m.quads[4 * f];
    const size_t n = m.vertices.size();
    if (q[0] >= n || q[1] >= n || q[2] >= n || q[3] >= n) return false;
    return !quad_indices_degenerate(q[0], q[1], q[2], q[3]);
}

std::array<cVec3, 4> reference_corners(const cMesh& m, size_t f)
{
    const uint32_t* q = &m.quads[4 * f];
    return {m.vertices[q[0]].position, m.vertices[q[1]].position, m.vertices[q[2]].position,
            m.vertices[q[3]].position};
}

// The corner box scaled by 1.1 about its centre and grown by 0.01.
cBox_bounds reference_guard(const std::array<cVec3, 4>& c)
{
    cBox_bounds b;
    b.set_from_four(c[0], c[1], c[2], c[3]);
    const cVec3 centre = b.centre(), size = b.size();
    b.min = centre - size * 0.55f;
    b.max = centre + size * 0.55f;
    b.grow(0.01f);
    return b;
}

bool reference_overlap(const cBox_bounds& a, const cBox_bounds& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

bool reference_cross(const std::array<cVec3, 4>& q, const std::array<cVec3, 4>& r)
{
    cVec3 a, b;
    return quad_quad_intersection(q[0], q[1], q[2], q[3], r[0], r[1], r[2], r[3], a, b);
}

bool reference_coplanar(const std::array<cVec3, 4>& q, const std::array<cVec3, 4>& r, const cVec3& nr)
{
    cVec3 nq;
    quad_normal(nq, q[0], q[1], q[2], q[3]);
    if (nq.dot(nr) < 0.0f) nq = -nq;
    return quads_overlap_coplanar(q[0], q[1], q[2], q[3], r[0], r[1], r[2], r[3], &nq, &nr);
}

bool reference_cut_by_mesh(cMesh& a, const cMesh& b, int32_t tag, bool link, const cBox_bounds* box, float tolerance)
{
    if (a.face_count() == 0 || b.face_count() == 0) return false;
    const cBox_bounds limits = box ? *box : a.bounds(true);
    bool cut = false;
    for (size_t f = 0; f < b.face_count(); ++f) {
        if (!reference_usable(b, f)) continue;
        const std::array<cVec3, 4> c = reference_corners(b, f);
        const cBox_bounds guard = reference_guard(c);
        const cVec3 n = b.oriented_face_normal(static_cast<int>(f));
        const size_t existing = a.face_count();
        cEdge_vertex_map plane_map;
        std::array<cEdge_vertex_map, 4> edge_maps;
        for (size_t i = 0; i < existing; ++i) {
            if (!reference_usable(a, i)) continue;
            const std::array<cVec3, 4> q = reference_corners(a, i);
            if (!reference_overlap(reference_guard(q), guard)) continue;
            const size_t v0 = a.vertex_count();
            if (reference_cross(q, c)) {
                a.cut_quad_by_plane(static_cast<int>(i), c[0], n, plane_map, limits, false);
                cut = true;
            } else if (reference_coplanar(q, c, n)) {
                std::vector<uint32_t> fragments{static_cast<uint32_t>(i)};
                for (int e = 0; e < 4; ++e) {
                    const cVec3 from = c[static_cast<size_t>(e)], to = c[static_cast<size_t>((e + 1) & 3)];
                    if (!(vec3_distance(from, to) > 1.1754944e-38f)) continue;
                    const cVec3 normal = vec3_cross(n, vec3_unit(to - from));
                    std::vector<uint32_t> next;
                    for (uint32_t p : fragments) {
                        const size_t before = a.face_count();
                        next.push_back(p);
                        if (a.cut_quad_by_plane(static_cast<int>(p), from, normal, edge_maps[static_cast<size_t>(e)],
                                                limits, false))
                            for (size_t j = before; j < a.face_count(); ++j) next.push_back(static_cast<uint32_t>(j));
                    }
                    fragments = next;
                }
                if (a.vertex_count() > v0) cut = true;
            }
            for (size_t v = v0; v < a.vertex_count(); ++v)
                if (point_near_quad(a.vertices[v].position, c[0], c[1], c[2], c[3], tolerance)) {
                    a.vertices[v].tag = tag;
                    if (link) a.vertices[v].link = static_cast<int32_t>(f);
                }
        }
    }
    return cut;
}

cBit_vector reference_touching(const cMesh& m, const cMesh& o, bool coplanar)
{
    cBit_vector out;
    out.resize(m.face_count());
    for (size_t f = 0; f < m.face_count(); ++f) {
        if (!reference_usable(m, f)) continue;
        const std::array<cVec3, 4> q = reference_corners(m, f);
        for (size_t g = 0; g < o.face_count() && !out.get(f); ++g) {
            if (!reference_usable(o, g)) continue;
            const std::array<cVec3, 4> r = reference_corners(o, g);
            if (!reference_overlap(reference_guard(q), reference_guard(r))) continue;
            if (reference_cross(q, r) ||
                (coplanar && reference_coplanar(q, r, o.oriented_face_normal(static_cast<int>(g)))))
                out.set(f);
        }
    }
    return out;
}

std::vector<bool> bits(const cBit_vector& v)
{
    std::vector<bool> out;
    for (size_t i = 0; i < v.size(); ++i) out.push_back(v.get(i));
    return out;
}

// Two shapes that cut each other in every way the cut knows: crossing
// faces, faces in common planes facing both ways, and loose quads and
// triangles of mixed sizes.
struct cCut_pair {
    cMesh a, b;
};

cCut_pair random_pair(int seed)
{
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    cCut_pair p;
    switch (seed % 5) {
    case 0: {  // two boxes in line: coplanar sides
        p.a = segmented_box(3);
        p.b = segmented_box(2, {0.5f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
        break;
    }
    case 1: {  // a sphere through a turned box
        p.a = segmented_box(4, {-0.5f, -0.5f, -0.5f}, {1, 1, 1});
        turn_and_move(p.a, 30.0f * unit(rng), {0, 0, 0});
        p.b = box_sphere(3, 0.6f, {0.3f * unit(rng), 0.2f, 0.1f});
        break;
    }
    case 2: {  // loose quads against loose quads
        p.a = random_quads(rng, 120, 0.4f);
        p.b = random_quads(rng, 40, 0.6f);
        break;
    }
    case 4: {  // small faces and one face across everything (kept apart from the grid cells)
        p.a = box_sphere(8, 1.0f);
        const uint32_t first = static_cast<uint32_t>(p.a.vertices.size());
        for (const cVec3& v : {cVec3{-10, -10, 0.1f}, cVec3{10, -10, 0.1f}, cVec3{10, 10, 0.1f}, cVec3{-10, 10, 0.1f}})
            p.a.vertices.push_back(vertex_at(v));
        p.a.quads.insert(p.a.quads.end(), {first, first + 1, first + 2, first + 3});
        p.b = segmented_box(3, {-0.6f, -0.6f, -0.6f}, {1.2f, 1.2f, 1.2f});
        turn_and_move(p.b, 20.0f + 10.0f * unit(rng), {0.2f, 0.1f, 0.0f});
        break;
    }
    default: {  // a small box flush on a large one, and loose quads cutting both
        p.a = segmented_box(2, {0, 0, 0}, {2, 2, 1});
        p.b = segmented_box(1, {0.5f, 0.5f, 1.0f}, {0.5f, 0.5f, 0.5f});
        cMesh extra = random_quads(rng, 20, 0.8f);
        p.b.append(extra, true);
        break;
    }
    }
    return p;
}

// ---- the shared mesh checks ------------------------------------------------------

TEST(MeshChecks, volume_winding_and_manifold_of_boxes)
{
    const cMesh box = segmented_box(2, {0, 0, 0}, {1, 2, 3});
    EXPECT_NEAR(mesh_signed_volume(segmented_box(1)), 1.0, 1e-12);
    EXPECT_NEAR(mesh_signed_volume(box), 6.0, 1e-9);
    EXPECT_NEAR(mesh_winding_number(box, {0.5f, 1.0f, 1.5f}), 1.0, 1e-9);
    EXPECT_NEAR(mesh_winding_number(box, {1.5f, 1.0f, 1.5f}), 0.0, 1e-9);
    EXPECT_TRUE(edge_manifold_report(box).manifold()) << edge_manifold_report(box).describe();
    // Wound inwards: negative volume and winding, still manifold.
    cMesh flipped = box;
    flipped.flip_faces();
    EXPECT_NEAR(mesh_signed_volume(flipped), -6.0, 1e-9);
    EXPECT_NEAR(mesh_winding_number(flipped, {0.5f, 1.0f, 1.5f}), -1.0, 1e-9);
    // One face turned: its four edges run the same way as their neighbours'.
    cMesh one = box;
    std::swap(one.quads[1], one.quads[3]);
    EXPECT_EQ(edge_manifold_report(one).same_direction, 4u);
    // One face gone: four boundary edges.
    cMesh open = box;
    open.quads.resize(open.quads.size() - 4);
    EXPECT_EQ(edge_manifold_report(open).boundary, 4u);
    // Unshared corners at the same positions are merged first; 1e-4 apart they are not.
    cMesh loose;
    for (size_t f = 0; f < box.face_count(); ++f)
        for (int k = 0; k < 4; ++k) {
            loose.quads.push_back(static_cast<uint32_t>(loose.vertices.size()));
            loose.vertices.push_back(box.vertices[box.quads[4 * f + static_cast<size_t>(k)]]);
        }
    EXPECT_TRUE(edge_manifold_report(loose).manifold());
    loose.vertices[0].position.x += 1e-4f;
    EXPECT_FALSE(edge_manifold_report(loose).manifold());
    EXPECT_TRUE(edge_manifold_report(loose, 2e-4).manifold());
}

// ---- per-face queries ------------------------------------------------------------

TEST(FaceBoxes, one_box_per_face_in_face_order)
{
    cMesh m = mesh_of({{0, 0, 0}, {2, 0, 1}, {2, 3, 1}, {-1, 3, 0}}, {0, 1, 2, 3, 0, 1, 2, 9});
    const std::vector<cBox_bounds> boxes = m.face_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].min, (cVec3{-1, 0, 0}));
    EXPECT_EQ(boxes[0].max, (cVec3{2, 3, 1}));
    EXPECT_EQ(boxes[1].min, (cVec3{0, 0, 0}));  // a corner outside the vertex array: the origin
    EXPECT_EQ(boxes[1].max, (cVec3{0, 0, 0}));
    // From 257 faces in parallel, with the same boxes.
    std::mt19937 rng(3);
    cMesh many = random_quads(rng, 400, 0.2f);
    const std::vector<cBox_bounds> all = many.face_boxes();
    ASSERT_EQ(all.size(), 400u);
    for (size_t f = 0; f < all.size(); ++f) {
        cBox_bounds b;
        const cQuad_ref r = many.quad_ref(static_cast<int>(f));
        b.set_from_four(r.corners[0]->position, r.corners[1]->position, r.corners[2]->position, r.corners[3]->position);
        ASSERT_EQ(all[f].min, b.min);
        ASSERT_EQ(all[f].max, b.max);
    }
}

TEST(FaceGuardBox, enlarges_by_a_tenth_and_a_hundredth)
{
    const cBox_bounds b = face_guard_box({{0, 0, 0}, {2, 1, 0}});
    EXPECT_FLOAT_EQ(b.min.x, -0.11f);
    EXPECT_FLOAT_EQ(b.max.x, 2.11f);
    EXPECT_FLOAT_EQ(b.min.y, -0.06f);
    EXPECT_FLOAT_EQ(b.max.y, 1.06f);
    EXPECT_FLOAT_EQ(b.min.z, -0.01f);
    EXPECT_FLOAT_EQ(b.max.z, 0.01f);
}

TEST(OrientedFaceNormal, turns_to_the_side_of_the_corner_normals)
{
    EXPECT_EQ(unit_square({0, 0, 1}).oriented_face_normal(0), (cVec3{0, 0, 1}));
    EXPECT_EQ(unit_square({0, 0, -1}).oriented_face_normal(0), (cVec3{0, 0, -1}));
    EXPECT_EQ(unit_square({0, 0, 1}).oriented_face_normal(3), (cVec3{0, 0, 0}));
}

TEST(NonplanarFaces, marks_bent_quads_but_never_triangles)
{
    // 0: flat; 1: bent; 2: triangle (a, b, c, a); 3: triangle (a, b, c, c);
    // 4: bent, corners 0 and 1 at one position; 5: two distinct corners.
    cMesh m = mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 1, 1}, {0, 0, 0}},
                      {0, 1, 2, 3, 0, 1, 4, 3, 0, 1, 4, 0, 0, 1, 4, 4, 0, 5, 4, 3, 0, 1, 0, 1});
    EXPECT_EQ(bits(m.nonplanar_faces()), (std::vector<bool>{false, true, false, false, false, false}));
    cBit_vector only;
    only.resize(6);
    only.set(0);
    EXPECT_EQ(bits(m.nonplanar_faces(&only)), (std::vector<bool>(6, false)));
    only.set(1);
    EXPECT_EQ(bits(m.nonplanar_faces(&only)), (std::vector<bool>{false, true, false, false, false, false}));
    // Triangles stay unmarked however their corners lie.
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> pos(-1, 1);
    cMesh t;
    for (int f = 0; f < 500; ++f) {
        const uint32_t first = static_cast<uint32_t>(t.vertices.size());
        for (int k = 0; k < 3; ++k) t.vertices.push_back(vertex_at({pos(rng), pos(rng), pos(rng)}));
        t.quads.insert(t.quads.end(), {first, first + 1, first + 2, first});
    }
    EXPECT_EQ(mask_count(t.nonplanar_faces()), 0u);
}

TEST(FacesTouchingMesh, crossing_and_coplanar_faces)
{
    // A horizontal unit square; a vertical one through its middle; one on it
    // facing up; one on it facing down; one 0.5 above.
    const cMesh base = unit_square();
    struct cCase {
        const char* name;
        cMesh other;
        bool plain, with_coplanar;
    };
    const cCase cases[] = {
        {"crossing", mesh_of({{0.5f, -0.5f, -0.5f}, {0.5f, 1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}, {0.5f, -0.5f, 0.5f}},
                             {0, 1, 2, 3}, {1, 0, 0}),
         true, true},
        {"on it, same facing", mesh_of({{0.5f, 0.5f, 0}, {1.5f, 0.5f, 0}, {1.5f, 1.5f, 0}, {0.5f, 1.5f, 0}},
                                       {0, 1, 2, 3}),
         false, true},
        {"on it, facing down", mesh_of({{0.5f, 0.5f, 0}, {0.5f, 1.5f, 0}, {1.5f, 1.5f, 0}, {1.5f, 0.5f, 0}},
                                       {0, 1, 2, 3}, {0, 0, -1}),
         false, true},
        {"above it", mesh_of({{0, 0, 0.5f}, {1, 0, 0.5f}, {1, 1, 0.5f}, {0, 1, 0.5f}}, {0, 1, 2, 3}), false, false},
    };
    for (const cCase& c : cases) {
        EXPECT_EQ(bits(base.faces_touching_mesh(c.other, false)), std::vector<bool>{c.plain}) << c.name;
        EXPECT_EQ(bits(base.faces_touching_mesh(c.other, true)), std::vector<bool>{c.with_coplanar}) << c.name;
    }
}

TEST(FacesTouchingMesh, equals_testing_every_pair)
{
    for (int seed = 0; seed < 10; ++seed) {
        const cCut_pair p = random_pair(seed);
        for (bool coplanar : {false, true}) {
            const cBit_vector fast = p.a.faces_touching_mesh(p.b, coplanar);
            const cBit_vector slow = reference_touching(p.a, p.b, coplanar);
            EXPECT_EQ(bits(fast), bits(slow)) << seed << " " << coplanar;
            EXPECT_GT(mask_count(slow), 0u) << seed;
        }
    }
}

// ---- the inside test ---------------------------------------------------------------

TEST(ContainsPoint, inside_and_outside_a_cube)
{
    const cMesh cube = segmented_box(1);
    struct cCase {
        cVec3 point;
        bool inside;
    };
    const cCase cases[] = {
        {{0.3f, 0.4f, 0.5f}, true},       {{0.3f, 0.4f, 1.5f}, false},  // above
        {{0.3f, 0.4f, -0.5f}, false},     // below: the ray crosses twice
        {{1.3f, 0.4f, 0.5f}, false},      // beside
        {{0.3f, 0.4f, 0.99f}, true},      // 0.01 under the top
        {{0.3f, 0.4f, 0.9995f}, false},   // the top within 0.001 is not counted
        {{0.5f, 0.5f, 0.5f}, true},       // the ray runs along the top's diagonal
    };
    for (const cCase& c : cases) {
        EXPECT_EQ(cube.contains_point(c.point), c.inside) << c.point.x << " " << c.point.y << " " << c.point.z;
        const std::vector<cBox_bounds> boxes = cube.face_boxes();
        EXPECT_EQ(cube.contains_point(c.point, &boxes), c.inside);
    }
    EXPECT_FALSE(cMesh().contains_point({0, 0, 0}));
}

TEST(ContainsPoint, counts_a_crossing_through_shared_edges_and_vertices_once)
{
    // A 2 x 2 x 2 box of 2 x 2 faces a side: the vertical ray from the
    // centre meets the top at the vertex shared by four faces.
    const cMesh box = segmented_box(2, {0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(box.contains_point({1, 1, 1}));
    // Through a shared edge of the top, and of the bottom from below.
    EXPECT_TRUE(box.contains_point({1, 0.5f, 1}));
    EXPECT_FALSE(box.contains_point({1, 0.5f, -1}));
    EXPECT_FALSE(box.contains_point({1, 1, -1}));
    // Every point of a lattice over a 3-segment box, many of them under
    // edges and vertices: inside exactly when strictly inside.
    const cMesh three = segmented_box(3, {0, 0, 0}, {3, 3, 3});
    const cInside_test test(three);
    for (int x = -1; x <= 7; ++x)
        for (int y = -1; y <= 7; ++y)
            for (int z = -1; z <= 7; ++z) {
                const cVec3 p{0.5f * x, 0.5f * y, 0.5f * z};
                const bool strictly = x > 0 && x < 6 && y > 0 && y < 6 && z > 0 && z < 6;
                const bool on_surface = !strictly && x >= 0 && x <= 6 && y >= 0 && y <= 6 && z >= 0 && z <= 6;
                if (on_surface) continue;
                ASSERT_EQ(three.contains_point(p), strictly) << x << " " << y << " " << z;
                ASSERT_EQ(test.contains_point(p), strictly) << x << " " << y << " " << z;
            }
}

TEST(ContainsPoint, ignores_a_box_list_of_the_wrong_size)
{
    const cMesh cube = segmented_box(1);
    const std::vector<cBox_bounds> wrong(3, cBox_bounds{{5, 5, 5}, {6, 6, 6}});
    EXPECT_TRUE(cube.contains_point({0.5f, 0.4f, 0.3f}, &wrong));
    // A list of the right size is used as given: boxes far away hide every face.
    const std::vector<cBox_bounds> far(6, cBox_bounds{{5, 5, 5}, {6, 6, 6}});
    EXPECT_FALSE(cube.contains_point({0.5f, 0.4f, 0.3f}, &far));
}

TEST(InsideTest, equals_contains_point)
{
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> pos(-1.3f, 1.3f);
    cMesh sphere = box_sphere(8, 1.0f);
    cMesh loose = random_quads(rng, 200, 0.3f);
    for (const cMesh* m : {&sphere, &loose}) {
        const cInside_test test(*m);
        int inside = 0;
        for (int k = 0; k < 1500; ++k) {
            const cVec3 p{pos(rng), pos(rng), pos(rng)};
            const bool expected = m->contains_point(p);
            ASSERT_EQ(test.contains_point(p), expected) << k;
            inside += expected;
        }
        EXPECT_GT(inside, 0);
    }
    // On the sphere the answer is the distance from the centre.
    const cInside_test test(sphere);
    for (int k = 0; k < 500; ++k) {
        const cVec3 p{pos(rng), pos(rng), pos(rng)};
        const float r = p.length();
        if (std::fabs(r - 1.0f) < 0.05f) continue;
        ASSERT_EQ(test.contains_point(p), r < 1.0f) << k;
    }
}

// ---- cutting by a plane ---------------------------------------------------------------

TEST(CutByPlane, oblique_cut_of_a_closed_box_stays_closed)
{
    for (bool reuse : {false, true}) {
        cMesh box = segmented_box(3);
        const size_t cut = box.cut_by_plane({0.4f, 0.45f, 0.55f}, {0.3f, 0.5f, 0.8f}, reuse);
        EXPECT_GT(cut, 10u);
        const cEdge_manifold_report report = edge_manifold_report(box);
        EXPECT_TRUE(report.manifold()) << report.describe();
        EXPECT_NEAR(mesh_signed_volume(box), 1.0, 1e-5);
        EXPECT_NEAR(mesh_winding_number(box, {0.5f, 0.5f, 0.5f}), 1.0, 1e-6);
        // Every new vertex lies on the plane.
        cVec3 n{0.3f, 0.5f, 0.8f};
        n.normalize();
        for (size_t v = 56; v < box.vertex_count(); ++v)
            EXPECT_NEAR(n.dot(box.vertices[v].position - cVec3{0.4f, 0.45f, 0.55f}), 0.0f, 1e-5f);
    }
}

TEST(CutByPlane, equals_cutting_the_listed_faces_one_by_one)
{
    std::mt19937 rng(2);
    for (bool reuse : {false, true})
        for (int round = 0; round < 3; ++round) {
            cMesh m = round == 0 ? box_sphere(6, 1.0f) : random_quads(rng, 300, 0.4f);
            cMesh reference = m;
            const cVec3 point{0.1f * round, 0.05f, -0.1f}, normal{1, 0.4f, 0.2f * round};
            const size_t cut = m.cut_by_plane(point, normal, reuse);
            std::vector<cQuad_ref> listed;
            reference.quads_crossing_plane(point, normal, &listed, nullptr);
            const cBox_bounds box = reference.bounds(true);
            cEdge_vertex_map map;
            size_t reference_cut = 0;
            for (const cQuad_ref& r : listed)
                reference_cut += reference.cut_quad_by_plane(r.face, point, normal, map, box, reuse);
            EXPECT_EQ(cut, reference_cut);
            EXPECT_TRUE(same_geometry(m, reference)) << reuse << " " << round;
        }
}

TEST(CutByPlane, keeps_new_vertices_inside_the_box)
{
    cMesh m = segmented_box(1, {0, 0, 0}, {2, 1, 1});
    const cBox_bounds box{{-1, -1, -1}, {3, 0.5f, 3}};  // the plane x = 1 crosses the faces at y 0 .. 1
    m.cut_by_plane({1, 0, 0}, {1, 0, 0}, false, &box);
    for (size_t v = 8; v < m.vertex_count(); ++v) EXPECT_LE(m.vertices[v].position.y, 0.5f);
    EXPECT_GT(m.vertex_count(), 8u);
}

TEST(CutByPlane, out_of_memory_keeps_the_mesh)
{
    // Room for a few cuts only: the cuts made are undone.
    cRecording_ui_services ui;
    cMesh m = segmented_box(3);
    m.vertices.shrink_to_fit();
    m.quads.shrink_to_fit();
    const cMesh before = m;
    size_t cut;
    {
        cBudget_guard budget((m.vertices.size() + 12) * sizeof(cMesh_vertex));
        cut = m.cut_by_plane({0.4f, 0.45f, 0.55f}, {0.3f, 0.5f, 0.8f}, false);
    }
    EXPECT_EQ(cut, 0u);
    EXPECT_TRUE(same_geometry(m, before));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Error. Too many vertices, out of memory limits.");
}

// ---- cutting by a mesh -------------------------------------------------------------------

TEST(CutByMesh, splits_a_face_along_a_crossing_face_and_tags_the_cut)
{
    // Face 1 of B, vertical through x = 0.5, crosses the square A; face 0 is far away.
    cMesh a = unit_square();
    const cMesh b = mesh_of({{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}, {0.5f, -0.5f, -0.5f}, {0.5f, 1.5f, -0.5f},
                             {0.5f, 1.5f, 0.5f}, {0.5f, -0.5f, 0.5f}},
                            {0, 1, 2, 3, 4, 5, 6, 7}, {1, 0, 0});
    EXPECT_TRUE(a.cut_by_mesh(b, 14, true, nullptr, 0.1f));
    ASSERT_EQ(a.face_count(), 2u);
    ASSERT_EQ(a.vertex_count(), 6u);
    for (size_t v = 4; v < 6; ++v) {
        EXPECT_NEAR(a.vertices[v].position.x, 0.5f, 1e-6f);
        EXPECT_EQ(a.vertices[v].tag, 14);
        EXPECT_EQ(a.vertices[v].link, 1);
    }
    for (size_t v = 0; v < 4; ++v) EXPECT_EQ(a.vertices[v].tag, 0);
    EXPECT_NEAR(mesh_signed_volume(a), 0.0, 1e-9);
    // Nothing to cut: false, unchanged.
    cMesh far = unit_square();
    cMesh moved = b;
    moved.translate({5, 0, 0});
    EXPECT_FALSE(far.cut_by_mesh(moved, 14, true, nullptr, 0.1f));
    EXPECT_EQ(far.face_count(), 1u);
}

TEST(CutByMesh, tags_only_new_vertices_closer_than_the_tolerance)
{
    // B's face covers only y 0 .. 0.3 of the cut line: the far end's vertex
    // lies 0.7 from it.
    cMesh a = unit_square();
    const cMesh b = mesh_of({{0.5f, -0.2f, -0.5f}, {0.5f, 0.3f, -0.5f}, {0.5f, 0.3f, 0.5f}, {0.5f, -0.2f, 0.5f}},
                            {0, 1, 2, 3}, {1, 0, 0});
    EXPECT_TRUE(a.cut_by_mesh(b, 9, false, nullptr, 0.1f));
    ASSERT_EQ(a.vertex_count(), 6u);
    int tagged = 0;
    for (size_t v = 4; v < 6; ++v) {
        const bool near_b = a.vertices[v].position.y < 0.5f;
        EXPECT_EQ(a.vertices[v].tag, near_b ? 9 : 0);
        EXPECT_EQ(a.vertices[v].link, 0);
        tagged += near_b;
    }
    EXPECT_EQ(tagged, 1);
}

TEST(CutByMesh, splits_a_face_along_the_outline_of_a_face_lying_on_it)
{
    // A small square lying on the unit square, facing up and facing down:
    // the unit square is cut along all four edges of it, into 9 fragments whose
    // total area is 1, and the corners of the small square are tagged.
    for (const cVec3 normal : {cVec3{0, 0, 1}, cVec3{0, 0, -1}}) {
        cMesh a = unit_square();
        const bool up = normal.z > 0;
        const cMesh b = mesh_of({{0.25f, 0.25f, 0}, {0.75f, 0.25f, 0}, {0.75f, 0.75f, 0}, {0.25f, 0.75f, 0}},
                                up ? std::vector<uint32_t>{0, 1, 2, 3} : std::vector<uint32_t>{0, 3, 2, 1}, normal);
        EXPECT_TRUE(a.cut_by_mesh(b, 14, true, nullptr, 0.1f));
        EXPECT_EQ(a.face_count(), 9u) << up;
        double area = 0.0;
        for (size_t f = 0; f < a.face_count(); ++f) {
            const cQuad_ref r = a.quad_ref(static_cast<int>(f));
            const cVec3 d1 = r.corners[2]->position - r.corners[0]->position;
            const cVec3 d2 = r.corners[3]->position - r.corners[1]->position;
            area += 0.5 * vec3_cross(d1, d2).z;
        }
        EXPECT_NEAR(area, 1.0, 1e-6);
        // Twelve new vertices; only the small square's corners lie within 0.1 of it.
        EXPECT_EQ(a.vertex_count(), 16u);
        int tagged = 0;
        for (const cMesh_vertex& v : a.vertices) {
            const bool corner = (v.position.x == 0.25f || v.position.x == 0.75f) &&
                                (v.position.y == 0.25f || v.position.y == 0.75f);
            EXPECT_EQ(v.tag == 14, corner);
            tagged += v.tag == 14;
        }
        EXPECT_EQ(tagged, 4) << up;
    }
}

TEST(CutByMesh, equals_the_pairwise_loop_on_random_meshes)
{
    for (int seed = 0; seed < 15; ++seed) {
        SCOPED_TRACE(seed);
        const cCut_pair p = random_pair(seed);
        for (bool link : {false, true}) {
            cMesh fast = p.a, slow = p.a;
            const bool fast_cut = fast.cut_by_mesh(p.b, 14, link, nullptr, 0.1f);
            const bool slow_cut = reference_cut_by_mesh(slow, p.b, 14, link, nullptr, 0.1f);
            EXPECT_EQ(fast_cut, slow_cut);
            EXPECT_TRUE(fast_cut);
            EXPECT_TRUE(same_geometry(fast, slow));
            EXPECT_GT(fast.face_count(), p.a.face_count());
        }
        // The other way round, with a box.
        cMesh fast = p.b, slow = p.b;
        const cBox_bounds box = p.a.bounds(true);
        EXPECT_EQ(fast.cut_by_mesh(p.a, 3, true, &box, 0.05f), reference_cut_by_mesh(slow, p.a, 3, true, &box, 0.05f));
        EXPECT_TRUE(same_geometry(fast, slow));
    }
}

TEST(CutByMesh, same_result_on_one_thread_and_on_all)
{
    const cCut_pair p = random_pair(1);
    cThread_count_guard guard;
    omp_set_num_threads(1);
    cMesh one = p.a;
    one.cut_by_mesh(p.b, 14, true, nullptr, 0.1f);
    omp_set_num_threads(guard.saved);
    cMesh all = p.a;
    all.cut_by_mesh(p.b, 14, true, nullptr, 0.1f);
    EXPECT_TRUE(same_geometry(one, all));
}

TEST(CutByMesh, cut_closed_boxes_keep_their_volume_and_inside)
{
    // A box cut by a turned box crossing it. A plane of B splits a face of A
    // right across, beyond B's face, so a neighbour B does not reach keeps
    // its edge whole (a T-junction): the surface stays closed in space, not
    // in its edges.
    cMesh a = segmented_box(3);
    cMesh b = segmented_box(2, {-0.5f, -0.5f, -0.5f}, {1, 1, 1});
    turn_and_move(b, 25.0f, {0.6f, 0.55f, 0.5f});
    EXPECT_TRUE(a.cut_by_mesh(b, 14, true, nullptr, 0.1f));
    EXPECT_GT(a.face_count(), 80u);
    EXPECT_NEAR(mesh_signed_volume(a), 1.0, 1e-5);
    EXPECT_NEAR(mesh_winding_number(a, {0.3f, 0.2f, 0.4f}), 1.0, 1e-5);
    EXPECT_NEAR(mesh_winding_number(a, {1.3f, 0.2f, 0.4f}), 0.0, 1e-5);
}

TEST(CutByMesh, by_itself_cuts_as_by_a_copy)
{
    cCut_pair p = random_pair(2);
    p.a.append(p.b, true);
    cMesh self = p.a, copy = p.a;
    const cMesh cutter = p.a;
    EXPECT_EQ(self.cut_by_mesh(self, 4, true, nullptr, 0.1f), copy.cut_by_mesh(cutter, 4, true, nullptr, 0.1f));
    EXPECT_TRUE(same_geometry(self, copy));
}

TEST(CutByMesh, out_of_memory_keeps_the_mesh)
{
    // Unused vertices make the vertex array the largest one, so the face
    // grid fits and the cuts run out of room part way.
    cRecording_ui_services ui;
    cCut_pair p = random_pair(1);
    for (int k = 0; k < 200; ++k) p.a.vertices.push_back(vertex_at({50.0f + k, 0, 0}));
    cMesh a = p.a;
    a.vertices.shrink_to_fit();
    a.quads.shrink_to_fit();
    bool cut;
    {
        cBudget_guard budget((a.vertices.size() + 12) * sizeof(cMesh_vertex));
        cut = a.cut_by_mesh(p.b, 14, true, nullptr, 0.1f);
    }
    EXPECT_FALSE(cut);
    EXPECT_TRUE(same_geometry(a, p.a));
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().text, "Error. Too many vertices, out of memory limits.");
}

} // namespace

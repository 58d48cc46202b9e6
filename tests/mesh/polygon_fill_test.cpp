// Ring operations: bridging two rings, ladder filling, ear clipping, outline
// normals, corner cutting and the outline crossings.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/geometry.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/polygon_fill.h"
#include "mesh/ear_clipping_expected.h"
#include "mesh/ear_clipping_outlines.h"
#include "support/recorders.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

namespace {

using Faces = std::vector<std::vector<uint32_t>>;

Faces faces_of(const std::vector<uint32_t>& quads, size_t first_index = 0)
{
    Faces f;
    for (size_t i = first_index; i + 3 < quads.size(); i += 4)
        f.push_back({quads[i], quads[i + 1], quads[i + 2], quads[i + 3]});
    return f;
}

cMesh_vertex vertex_at(float x, float y, float z = 0.0f)
{
    cMesh_vertex v;
    v.init_pos_normal({x, y, z}, {0, 0, 0});
    return v;
}

// A mesh whose vertices are the given points in order (no faces).
cMesh ring_mesh(const std::vector<cVec3>& points)
{
    cMesh m;
    for (const cVec3& p : points) m.add_vertex(vertex_at(p.x, p.y, p.z));
    return m;
}

std::vector<uint32_t> iota_ring(size_t n, uint32_t first = 0)
{
    std::vector<uint32_t> r(n);
    for (size_t i = 0; i < n; ++i) r[i] = first + static_cast<uint32_t>(i);
    return r;
}

// n points on a circle of radius 1 in the xy plane, counter-clockwise from +x.
std::vector<cVec3> circle_points(size_t n)
{
    std::vector<cVec3> p;
    for (size_t i = 0; i < n; ++i) {
        const double a = 2.0 * 3.14159265358979 * static_cast<double>(i) / static_cast<double>(n);
        p.push_back({static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 0.0f});
    }
    return p;
}

// ---- the step-by-step definition of ear clipping, as the reference ----------------

bool reference_clip(cMesh& m, std::vector<uint32_t>& w, bool best_ear)
{
    const size_t n = w.size();
    if (n < 3) return false;
    auto at = [&](size_t i) { return w[i % n]; };
    if (n >= 4) {
        long found = -1;
        if (best_ear) {
            float best = 3.4028235e38f;
            for (size_t s = 0; s < n; ++s)
                if (m.is_quad_ear(at(s), at(s + 1), at(s + 2), at(s + 3), w)) {
                    const float score =
                        m.quad_shape_score(static_cast<int32_t>(at(s)), static_cast<int32_t>(at(s + 1)),
                                           static_cast<int32_t>(at(s + 2)), static_cast<int32_t>(at(s + 3)));
                    if (score < best) {
                        best = score;
                        found = static_cast<long>(s);
                    }
                }
        }
        if (found < 0)
            for (size_t s = 0; s < n && found < 0; ++s)
                if (m.is_quad_ear(at(s), at(s + 1), at(s + 2), at(s + 3), w)) found = static_cast<long>(s);
        if (found >= 0) {
            const size_t s = static_cast<size_t>(found);
            m.quads.insert(m.quads.end(), {at(s), at(s + 1), at(s + 2), at(s + 3)});
            const size_t r1 = (s + 1) % n, r2 = (s + 2) % n;
            std::vector<uint32_t> next;
            for (size_t i = 0; i < n; ++i)
                if (i != r1 && i != r2) next.push_back(w[i]);
            w = next;
            return true;
        }
    }
    for (size_t s = 0; s < n; ++s) {
        const uint32_t a = at(s), b = at(s + 1), c = at(s + 2);
        const cMesh_vertex &va = m.vertices[a], &vb = m.vertices[b], &vc = m.vertices[c];
        const cVec3 &pa = va.position, &pb = vb.position, &pc = vc.position;
        if (point_in_triangle(pa + va.normal, pa, pb, pc) || point_in_triangle(pb + vb.normal, pa, pb, pc) ||
            point_in_triangle(pc + vc.normal, pa, pb, pc))
            continue;
        bool blocked = false;
        for (uint32_t k : w)
            if (k != a && k != b && k != c && point_in_triangle(m.vertices[k].position, pa, pb, pc)) {
                blocked = true;
                break;
            }
        if (blocked) continue;
        m.quads.insert(m.quads.end(), {a, b, c, c});
        w.erase(w.begin() + static_cast<std::ptrdiff_t>((s + 1) % n));
        return true;
    }
    return false;
}

void reference_fill(cMesh& m, std::vector<uint32_t> ring, bool best_ear)
{
    m.set_outline_normals(ring);
    while (reference_clip(m, ring, best_ear)) {
    }
}

} // namespace

// ---- bridging --------------------------------------------------------------------------

TEST(polygon_fill, bridge_loops_joins_rings_face_by_face_wrapping_each_ring)
{
    const std::vector<uint32_t> a4{0, 1, 2, 3}, b4{10, 11, 12, 13};
    const std::vector<uint32_t> a5{0, 1, 2, 3, 4}, b3{10, 11, 12};
    struct Case {
        const char* what;
        const std::vector<uint32_t>* a;
        const std::vector<uint32_t>* b;
        bool reverse_both, reverse_b;
        Faces expected;
    };
    const Case cases[] = {
        {"4 and 4", &a4, &b4, false, false,
         {{0, 10, 11, 1}, {1, 11, 12, 2}, {2, 12, 13, 3}, {3, 13, 10, 0}}},
        {"5 and 3: the last face joins back to B0", &a5, &b3, false, false,
         {{0, 10, 11, 1}, {1, 11, 12, 2}, {2, 12, 10, 3}}},
        {"3 and 5: the last face joins back to A0", &b3, &a5, false, false,
         {{10, 0, 1, 11}, {11, 1, 2, 12}, {12, 2, 3, 10}}},
        {"the first flag reverses both rings", &a4, &b4, true, false,
         {{3, 13, 12, 2}, {2, 12, 11, 1}, {1, 11, 10, 0}, {0, 10, 13, 3}}},
        {"the second flag reverses B alone", &a4, &b4, false, true,
         {{0, 13, 12, 1}, {1, 12, 11, 2}, {2, 11, 10, 3}, {3, 10, 13, 0}}},
        {"both flags: A reversed, B in its order", &a4, &b4, true, true,
         {{3, 10, 11, 2}, {2, 11, 12, 1}, {1, 12, 13, 0}, {0, 13, 10, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cMesh m;
        m.quads = {7, 7, 7, 7};  // an existing face stays first
        m.vbo_current = 1;
        const std::vector<uint32_t> a_before = *c.a, b_before = *c.b;
        m.bridge_loops(*c.a, *c.b, c.reverse_both, c.reverse_b);
        EXPECT_EQ(faces_of(m.quads, 4), c.expected);
        EXPECT_EQ(m.quads[0], 7u);
        EXPECT_EQ(m.vbo_current, 0);
        EXPECT_EQ(*c.a, a_before);
        EXPECT_EQ(*c.b, b_before);
    }
    cMesh m;
    m.bridge_loops({}, a4, false, false);
    EXPECT_TRUE(m.quads.empty());
}

// ---- ladders ------------------------------------------------------------------------------

TEST(polygon_fill, add_polygon_as_quads_builds_ladders_from_both_ends)
{
    struct Case {
        std::vector<uint32_t> list;
        bool reverse, halving;
        Faces expected;
    };
    const Case cases[] = {
        {{0, 1, 2, 3, 4, 5}, false, false, {{0, 1, 4, 5}, {1, 2, 3, 4}}},  // the middle rung is skipped
        {{0, 1, 2, 3, 4}, false, false, {{0, 1, 3, 4}, {1, 2, 2, 3}}},     // ends in a triangle
        {{0, 1, 2}, false, false, {{0, 2, 1, 0}}},                          // closed and turned
        {{0, 1, 2}, true, false, {{0, 1, 2, 0}}},
        {{0, 1, 2, 3}, false, false, {{0, 1, 2, 3}}},
        {{0, 1, 2, 3, 4, 5}, true, false, {{5, 4, 1, 0}, {4, 3, 2, 1}}},
        {{0, 1, 2, 3, 4, 5, 6, 7}, false, false, {{0, 1, 6, 7}, {1, 2, 5, 6}, {2, 3, 4, 5}}},
        // Halving: L0..Lh and L0, Lh..Ln-1, each a ladder of its own.
        {{0, 1, 2, 3, 4, 5}, false, true, {{0, 1, 2, 3}, {0, 3, 4, 5}}},
        {{0, 1, 2, 3, 4}, false, true, {{0, 2, 1, 0}, {0, 2, 3, 4}}},
        {{0, 1, 2, 3}, false, true, {{0, 1, 2, 3}}},
        {{0, 1, 2}, false, true, {{0, 1, 2, 0}}},  // halving keeps the triangle's turn
        {{0, 1, 2, 3, 4, 5, 6, 7}, false, true, {{0, 1, 3, 4}, {1, 2, 2, 3}, {0, 4, 6, 7}, {4, 5, 5, 6}}},
        // Reversed and halved: the reversed list (5, 4, ..., 0) is split into
        // (5, 4, 3, 2) and (5, 2, 1, 0), and each half, passed on with the
        // same flag, is reversed once more.
        {{0, 1, 2, 3, 4, 5}, true, true, {{2, 3, 4, 5}, {0, 1, 2, 5}}},
        // Degenerate rungs are skipped: (0, 0, 1, 1) has two distinct indices.
        {{0, 0, 1, 1}, false, false, {}},
        {{0, 1}, false, false, {}},
        {{}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.list) + (c.reverse ? " reversed" : "") +
                     (c.halving ? " halved" : ""));
        cMesh m;
        m.add_polygon_as_quads(c.list, c.reverse, c.halving, nullptr);
        EXPECT_EQ(faces_of(m.quads), c.expected);
        std::vector<uint32_t> target{9, 9, 9, 9};
        cMesh other;
        other.add_polygon_as_quads(c.list, c.reverse, c.halving, &target);
        EXPECT_TRUE(other.quads.empty());
        EXPECT_EQ(faces_of(target, 4), c.expected);
    }
}

TEST(polygon_fill, add_polygon_as_quads_refused_for_memory_leaves_the_target_as_it_was)
{
    cMesh m;
    m.quads = {0, 1, 2, 3};
    m.quads.shrink_to_fit();
    cBudget_guard budget(4 * sizeof(uint32_t) + 8);
    EXPECT_THROW(m.add_polygon_as_quads({0, 1, 2, 3, 4, 5}, false, false, nullptr), std::bad_alloc);
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_THROW(m.bridge_loops({0, 1, 2, 3}, {4, 5, 6, 7}, false, false), std::bad_alloc);
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 2, 3}));
}

namespace {

// A star-shaped ring around the origin: n strictly increasing angles, radii
// 1 +- `bumps`, heights +- `lift`.
std::vector<cVec3> star_points(size_t n, unsigned seed, float bumps, float lift)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<cVec3> p;
    for (size_t i = 0; i < n; ++i) {
        const double a = 2.0 * 3.14159265358979 * (static_cast<double>(i) + 0.8 * unit(rng)) / static_cast<double>(n);
        const float r = 1.0f + bumps * (2.0f * unit(rng) - 1.0f);
        p.push_back({r * static_cast<float>(std::cos(a)), r * static_cast<float>(std::sin(a)),
                     lift * (2.0f * unit(rng) - 1.0f)});
    }
    return p;
}

} // namespace

// ---- ear tests --------------------------------------------------------------------

TEST(polygon_fill, ear_tests_refuse_reflex_corners_inner_entries_and_folded_quads)
{
    // Unit square 0..3 with outward corner normals, a centre vertex 4 and a
    // dart 5..8 whose fourth corner lies inside the triangle of the others.
    cMesh m = ring_mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 0},
                         {0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {0.5f, 1, 0}});
    m.set_outline_normals({0, 1, 2, 3});
    m.set_outline_normals({5, 6, 7, 8});
    EXPECT_TRUE(m.is_convex_quad(0, 1, 2, 3));
    EXPECT_TRUE(m.is_quad_ear(0, 1, 2, 3, {0, 1, 2, 3}));
    EXPECT_FALSE(m.is_quad_ear(0, 1, 2, 3, {0, 1, 2, 3, 4})) << "an inner entry";
    EXPECT_FALSE(m.is_quad_ear(5, 6, 7, 8, {5, 6, 7, 8})) << "the dart's reflex corner";
    EXPECT_FALSE(m.is_convex_quad(0, 1, 2, 99)) << "an index past the vertices";
    EXPECT_FALSE(m.is_quad_ear(0, 1, 2, 99, {0, 1, 2, 99}));
    // Normals pointing into the square put the corners' tips inside it.
    for (int i = 0; i < 4; ++i) m.vertices[static_cast<size_t>(i)].normal = -m.vertices[static_cast<size_t>(i)].normal;
    EXPECT_FALSE(m.is_convex_quad(0, 1, 2, 3));
}

// ---- filling ------------------------------------------------------------------------

TEST(polygon_fill, fill_polygon_loop_covers_convex_rings_with_quads_and_one_closing_triangle)
{
    struct Case {
        size_t n;
        bool best_ear;
        Faces expected;  // empty: checked against the step-by-step reference only
    };
    const Case cases[] = {
        {4, false, {{0, 1, 2, 3}}},
        {5, false, {{0, 1, 2, 3}, {0, 3, 4, 4}}},
        {6, false, {{0, 1, 2, 3}, {0, 3, 4, 5}}},
        {8, false, {{0, 1, 2, 3}, {0, 3, 4, 5}, {0, 5, 6, 7}}},
        {5, true, {}},
        {6, true, {}},
        {12, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.n << (c.best_ear ? " best ear" : ""));
        cMesh m = ring_mesh(circle_points(c.n));
        m.vbo_current = 1;
        cMesh reference = m;
        m.fill_polygon_loop(iota_ring(c.n), false, false, c.best_ear);
        reference_fill(reference, iota_ring(c.n), c.best_ear);
        const Faces faces = faces_of(m.quads);
        EXPECT_EQ(faces, faces_of(reference.quads));
        if (!c.expected.empty()) {
            EXPECT_EQ(faces, c.expected);
        }
        EXPECT_EQ(m.vbo_current, 0);
        // Every vertex is used, all quads but at most one closing triangle.
        size_t quads = 0, triangles = 0;
        std::vector<int> used(c.n, 0);
        for (const auto& f : faces) {
            for (uint32_t i : f) used[i] = 1;
            if (f[2] == f[3] && f[0] != f[1] && f[1] != f[2] && f[0] != f[2])
                ++triangles;
            else if (!quad_indices_degenerate(f[0], f[1], f[2], f[3]) && f[2] != f[3])
                ++quads;
        }
        EXPECT_EQ(quads + triangles, faces.size());
        EXPECT_EQ(triangles, c.n % 2);
        EXPECT_EQ(quads, (c.n - 2) / 2);
        EXPECT_EQ(std::count(used.begin(), used.end(), 1), static_cast<long>(c.n));
    }
}

TEST(polygon_fill, fill_polygon_loop_reverses_the_ring_and_keeps_normals_on_request)
{
    const std::vector<cVec3> hexagon = circle_points(6);
    cMesh m = ring_mesh(hexagon);
    for (size_t i = 0; i < 6; ++i) m.vertices[i].normal = {0, 0, 1};
    const cMesh before = m;
    m.fill_polygon_loop(iota_ring(6), true, true, false);
    EXPECT_EQ(faces_of(m.quads), (Faces{{5, 4, 3, 2}, {5, 2, 1, 0}}));
    m.quads.clear();
    EXPECT_TRUE(same_geometry(m, before)) << "normals restored";

    cMesh outline = before;
    outline.set_outline_normals(iota_ring(6));
    m.fill_polygon_loop(iota_ring(6), false, false, false);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(m.vertices[i].normal, outline.vertices[i].normal) << i;

    // A ring naming a vertex that does not exist is not filled.
    cMesh bad = before;
    bad.fill_polygon_loop({0, 1, 2, 3, 6}, false, false, false);
    EXPECT_TRUE(same_geometry(bad, before));
}

TEST(polygon_fill, a_ring_without_ears_is_left_partly_open)
{
    // The dart: its reflex corner 3 makes every quad fail; one triangle ear
    // (2, 3, 0) is cut, then (0, 1, 2) has the tip of corner 1 inside it.
    cMesh m = ring_mesh({{0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {0.5f, 1, 0}});
    cMesh reference = m;
    m.fill_polygon_loop({0, 1, 2, 3}, false, false, true);
    reference_fill(reference, {0, 1, 2, 3}, true);
    EXPECT_EQ(faces_of(m.quads), (Faces{{2, 3, 0, 0}}));
    EXPECT_EQ(m.quads, reference.quads);

    cMesh again = ring_mesh({{0, 0, 0}, {2, 1, 0}, {0, 2, 0}, {0.5f, 1, 0}});
    again.set_outline_normals({0, 1, 2, 3});
    cEar_clipper clipper(again, {0, 1, 2, 3}, true);
    EXPECT_TRUE(clipper.clip());
    EXPECT_FALSE(clipper.clip());
    EXPECT_EQ(clipper.remaining(), (std::vector<uint32_t>{0, 1, 2}));
}

TEST(polygon_fill, clip_ear_quad_takes_one_step_and_reports_a_ring_without_ears)
{
    cMesh m = ring_mesh(circle_points(6));
    m.set_outline_normals(iota_ring(6));
    std::vector<uint32_t> ring{3, 4, 5, 0, 1, 2};
    EXPECT_TRUE(m.clip_ear_quad(ring, false));
    EXPECT_EQ(faces_of(m.quads), (Faces{{3, 4, 5, 0}}));
    EXPECT_EQ(ring, (std::vector<uint32_t>{3, 0, 1, 2}));
    // The start past the end of the ring wraps: its inner entries are the first two.
    std::vector<uint32_t> small{0, 1};
    EXPECT_FALSE(m.clip_ear_quad(small, false));

    // Normals pointing at the centre put it on the diagonal of every
    // candidate, so neither a quad nor a triangle is an ear.
    cMesh square = ring_mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    for (cMesh_vertex& v : square.vertices) v.normal = cVec3{0.5f, 0.5f, 0} - v.position;
    std::vector<uint32_t> w{0, 1, 2, 3};
    EXPECT_FALSE(square.clip_ear_quad(w, true));
    EXPECT_EQ(w, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(square.quads.empty());
}

TEST(polygon_fill, the_ear_clipper_gives_the_faces_of_the_step_by_step_definition)
{
    // Long rings take the grid and the kept ear tests: star-shaped rings,
    // flat and bent out of their plane, rings with collinear runs (thin and
    // collapsed triangles, which scan every entry) and repeated positions.
    std::vector<std::vector<cVec3>> rings;
    for (unsigned seed = 1; seed <= 3; ++seed)
        for (size_t n : {40u, 77u, 160u})
            for (float lift : {0.0f, 0.2f, 1.0f}) rings.push_back(star_points(n, seed * 31 + n, 0.5f, lift));
    std::vector<cVec3> box_ring;  // a 3 x 1 rectangle, 30 + 10 points per side pair
    for (int i = 0; i < 30; ++i) box_ring.push_back({0.1f * i, 0, 0});
    for (int i = 0; i < 10; ++i) box_ring.push_back({3, 0.1f * i, 0});
    for (int i = 0; i < 30; ++i) box_ring.push_back({3 - 0.1f * i, 1, 0});
    for (int i = 0; i < 10; ++i) box_ring.push_back({0, 1 - 0.1f * i, 0});
    rings.push_back(box_ring);
    // Dense rings whose consecutive corners make long thin triangles, where
    // the float test's rounding is widest: a circle, and one far from the
    // origin (larger coordinates round more), and a ring bent like a saddle.
    rings.push_back(star_points(256, 9, 0.0f, 0.0f));
    std::vector<cVec3> far_circle = star_points(200, 10, 0.0f, 0.0f);
    for (cVec3& p : far_circle) p = {p.x * 3 + 1000, p.y * 3 - 500, 250};
    rings.push_back(far_circle);
    std::vector<cVec3> saddle = star_points(200, 11, 0.02f, 0.0f);
    for (cVec3& p : saddle) p.z = 0.8f * (p.x * p.x - p.y * p.y);
    rings.push_back(saddle);
    // Tiny and huge rings, away from the origin: the rounding bounds scale with them.
    for (float scale : {1e-4f, 3e3f}) {
        std::vector<cVec3> scaled = star_points(120, 12, 0.4f, 0.3f);
        for (cVec3& p : scaled) p = {p.x * scale + 7 * scale, p.y * scale, p.z * scale - 2 * scale};
        rings.push_back(scaled);
    }
    std::vector<cVec3> doubled = star_points(50, 5, 0.3f, 0.0f);
    for (size_t i = 0; i < 50; i += 7) doubled[i + 1] = doubled[i];
    rings.push_back(doubled);

    size_t partial = 0;
    for (size_t r = 0; r < rings.size(); ++r)
        for (bool best : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "ring " << r << (best ? " best ear" : ""));
            const size_t n = rings[r].size();
            cMesh m = ring_mesh(rings[r]);
            m.set_outline_normals(iota_ring(n));
            cMesh reference = m;
            std::vector<uint32_t> w = iota_ring(n);
            while (reference_clip(reference, w, best)) {
            }
            cEar_clipper clipper(m, iota_ring(n), best);
            while (clipper.clip()) {
            }
            ASSERT_EQ(faces_of(m.quads), faces_of(reference.quads));
            EXPECT_EQ(clipper.remaining(), w);
            if (w.size() >= 3) ++partial;
        }
    EXPECT_GT(partial, 0u) << "some rings stop with entries left";
}

TEST(polygon_fill, long_thin_rings_give_the_step_by_step_faces_at_any_thread_count)
{
    // Rings of thousands of entries, where the tree is many levels deep and
    // consecutive corners are collinear in float or nearly: the float
    // triangle test then accepts points along the ring well away from the
    // ear, so the search must reach far. A dense unit circle; one far from
    // the origin (its coordinates round to steps wider than its bend); a
    // wavy ring; a star with a spike every few points; and, for the best
    // ear (whose step-by-step form tests every window), shorter ones.
    struct Ring {
        const char* what;
        std::vector<cVec3> points;
        bool best_ear;
    };
    std::vector<Ring> rings;
    rings.push_back({"unit circle", circle_points(2500), false});
    std::vector<cVec3> far_circle = circle_points(2000);
    for (cVec3& p : far_circle) p = {p.x + 1000, p.y - 500, 250};
    rings.push_back({"circle far from the origin", far_circle, false});
    std::vector<cVec3> wavy;
    for (size_t i = 0; i < 2000; ++i) {
        const double a = 2.0 * 3.14159265358979 * static_cast<double>(i) / 2000.0;
        const double r = 1.0 + 0.05 * std::sin(40.0 * a);
        wavy.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)),
                        static_cast<float>(0.01 * std::sin(3.0 * a))});
    }
    rings.push_back({"wavy", wavy, false});
    std::vector<cVec3> spiky = star_points(2000, 21, 0.002f, 0.0f);
    for (size_t i = 0; i < spiky.size(); i += 7) spiky[i] = spiky[i] * 1.3f;
    rings.push_back({"spiky star", spiky, false});
    std::vector<cVec3> far_small = circle_points(500);
    for (cVec3& p : far_small) p = {p.x * 2 - 300, p.y * 2 + 700, -40};
    rings.push_back({"circle far from the origin, best ear", far_small, true});
    rings.push_back({"bumpy star, best ear", star_points(400, 22, 0.01f, 0.0f), true});

    size_t faces = 0, not_all_quads = 0;
    cThread_count_guard guard;
    for (const Ring& ring : rings) {
        SCOPED_TRACE(ring.what);
        const size_t n = ring.points.size();
        cMesh reference = ring_mesh(ring.points);
        reference_fill(reference, iota_ring(n), ring.best_ear);
        const Faces expected = faces_of(reference.quads);
        ASSERT_FALSE(expected.empty());
        faces += expected.size();
        for (int threads : {1, 2, guard.saved}) {
            SCOPED_TRACE(::testing::Message() << threads << " threads");
            omp_set_num_threads(threads);
            cMesh m = ring_mesh(ring.points);
            m.fill_polygon_loop(iota_ring(n), false, false, ring.best_ear);
            ASSERT_EQ(faces_of(m.quads), expected);
        }
        // All quads would be (n - 2) / 2 faces; triangles or entries left
        // open change the count.
        if (2 * expected.size() + 2 != n) ++not_all_quads;
    }
    EXPECT_GT(faces, 4000u);
    EXPECT_GT(not_all_quads, 0u) << "some rings take triangle ears or stop with entries left";
}

TEST(polygon_fill, tricky_outlines_keep_their_recorded_faces)
{
    // Concave corners, collinear runs, repeated positions, a vertex named
    // twice, scrambled vertex order, out-of-plane bends; small rings and long.
    const std::vector<cOutline_case> cases = outline_cases();
    const std::vector<cOutline_faces>& expected = outline_expected_faces();
    ASSERT_EQ(cases.size(), expected.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        ASSERT_STREQ(cases[i].name, expected[i].name);
        cMesh m = outline_mesh(cases[i]);
        m.fill_polygon_loop(cases[i].ring, cases[i].reverse, false, cases[i].best_ear);
        EXPECT_EQ(m.quads, expected[i].quads) << cases[i].name;
    }
}

TEST(polygon_fill, triangle_regions_never_rule_out_a_point_the_float_test_accepts)
{
    // Thin triangles (three consecutive points of a dense circle, and fan
    // triangles across it), far from the origin and not, whose float test
    // accepts points outside the exact triangle, and points near their lines.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    size_t accepted = 0, skipped_boxes = 0;
    for (int round = 0; round < 400; ++round) {
        const double n = round % 2 ? 20000.0 : 300.0;
        const double t0 = round * 0.7, step = 2 * 3.14159265358979 / n * (round % 3 == 0 ? 1 : 40);
        const cVec3 shift = round % 4 < 2 ? cVec3{0, 0, 0} : cVec3{300, -200, 50};
        auto on_circle = [&](double t) {
            return cVec3{static_cast<float>(std::cos(t)), static_cast<float>(std::sin(t)), 0.0f} + shift;
        };
        cVec3 a = on_circle(t0), b = on_circle(t0 + step), c = on_circle(t0 + 2 * step);
        if (round % 5 == 4) a = on_circle(t0 + 3.0);  // a fan triangle
        if (round % 7 == 6) c = b;                     // two equal corners
        const cTriangle_region region(a, b, c);
        // The same boxes also go through the test of several at once, seven
        // at a time (pairs and a single one).
        float box_lo[3][8], box_hi[3][8];
        double box_centre[3][8], box_half[3][8];
        bool box_accepts[8];
        int boxes = 0;
        const cTriangle_region::cBox_rows rows{{box_lo[0], box_lo[1], box_lo[2]},
                                               {box_hi[0], box_hi[1], box_hi[2]},
                                               {box_centre[0], box_centre[1], box_centre[2]},
                                               {box_half[0], box_half[1], box_half[2]}};
        for (int k = 0; k < 400; ++k) {
            // Points along the triangle's lines, pushed off them by little.
            const cVec3& from = k % 3 == 0 ? a : (k % 3 == 1 ? b : c);
            const cVec3& to = k % 3 == 0 ? b : (k % 3 == 1 ? c : a);
            const float along = 4.0f * unit(rng), off = std::pow(10.0f, -3.0f - 4.0f * std::fabs(unit(rng)));
            cVec3 p = from + (to - from) * along;
            p = p + cVec3{off * unit(rng), off * unit(rng), off * unit(rng)};
            const bool inside = point_in_triangle(p, a, b, c);
            const float point[3] = {p.x, p.y, p.z};
            const float lo[3] = {p.x - 0.001f, p.y - 0.001f, p.z - 0.001f};
            const float hi[3] = {p.x + 0.001f, p.y + 0.001f, p.z + 0.001f};
            if (inside) {
                ++accepted;
                ASSERT_TRUE(region.may_hold(point, point)) << round << " " << k;
                ASSERT_TRUE(region.may_hold(lo, hi)) << round << " " << k;
            } else if (!region.may_hold(point, point)) {
                ++skipped_boxes;
            }
            for (int axis = 0; axis < 3; ++axis) {
                box_lo[axis][boxes] = lo[axis];
                box_hi[axis][boxes] = hi[axis];
                box_centre[axis][boxes] = (double{lo[axis]} + double{hi[axis]}) / 2;
                box_half[axis][boxes] = (double{hi[axis]} - double{lo[axis]}) / 2;
            }
            box_accepts[boxes++] = inside;
            if (boxes == 7 || k == 399) {
                const uint32_t open = region.open_boxes(rows, boxes);
                for (int j = 0; j < boxes; ++j) {
                    if (box_accepts[j]) {
                        ASSERT_TRUE(open >> j & 1u) << round << " " << k << " box " << j;
                    }
                }
                boxes = 0;
            }
        }
    }
    EXPECT_GT(accepted, 1000u);
    EXPECT_GT(skipped_boxes, 10000u) << "the regions do rule points out";

    // A plain triangle: a box beside it, or beyond its plane's slab sides, is ruled out.
    const cTriangle_region plain({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const float far_lo[3] = {2, 2, -1}, far_hi[3] = {3, 3, 1};
    const float above_lo[3] = {0.1f, 0.1f, 5}, above_hi[3] = {0.2f, 0.2f, 6};
    EXPECT_FALSE(plain.may_hold(far_lo, far_hi));
    EXPECT_TRUE(plain.may_hold(above_lo, above_hi)) << "the test projects onto the plane";
    EXPECT_TRUE(cTriangle_region({0, 0, 0}, {1e-20f, 0, 0}, {0, 1e-20f, 0}).unbounded());
}

// ---- outline normals -------------------------------------------------------------------

TEST(polygon_fill, set_outline_normals_bisects_corners_in_ring_order)
{
    const float h = 0.70710677f;
    struct Case {
        const char* what;
        std::vector<cVec3> points;
        std::vector<cVec3> expected;
    };
    const std::vector<cVec3> square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<cVec3> square_out{{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    // The L: corrections are made in ring order against the neighbours'
    // current normals, so corner 2 is turned before its reflex neighbour 3
    // would have been, and 3 then stays.
    const std::vector<cVec3> ell{{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    const std::vector<cVec3> ell_normals{{-h, -h, 0}, {h, -h, 0}, {-h, -h, 0}, {-h, -h, 0}, {-h, -h, 0}, {h, -h, 0}};
    // The same L turned half way about (1, 1): every bisector and correction
    // turns with it, so the vertex nearest the low corner (4, at (1, 0))
    // points into the ring and every normal is negated back.
    std::vector<cVec3> turned;
    for (const cVec3& p : ell) turned.push_back({2 - p.x, 2 - p.y, 0});
    const Case cases[] = {
        {"counter-clockwise square", square, square_out},
        {"clockwise square", {square[3], square[2], square[1], square[0]},
         {square_out[3], square_out[2], square_out[1], square_out[0]}},
        {"L", ell, ell_normals},
        {"turned L", turned, ell_normals},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cMesh m = ring_mesh(c.points);
        m.set_outline_normals(iota_ring(c.points.size()));
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(m.vertices[i].normal.x, c.expected[i].x, 1e-6f) << i;
            EXPECT_NEAR(m.vertices[i].normal.y, c.expected[i].y, 1e-6f) << i;
            EXPECT_EQ(m.vertices[i].normal.z, 0.0f) << i;
        }
        EXPECT_FALSE(m.outline_normals_point_inward(iota_ring(c.points.size())));
    }
    // Only the ring's vertices change.
    cMesh m = ring_mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 0}});
    m.vertices[4].normal = {0, 0, 1};
    m.set_outline_normals({0, 1, 2, 3});
    EXPECT_EQ(m.vertices[4].normal, (cVec3{0, 0, 1}));
}

TEST(polygon_fill, outline_normals_point_inward_reads_the_vertex_nearest_the_low_corner)
{
    cMesh m = ring_mesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const std::vector<uint32_t> ring = iota_ring(4);
    EXPECT_FALSE(m.outline_normals_point_inward(ring)) << "zero normals";
    m.vertices[0].normal = {0.70710677f, 0.70710677f, 0};
    EXPECT_TRUE(m.outline_normals_point_inward(ring));
    m.vertices[0].normal = {1, 0, 0};  // dot -0.707... with the way out
    EXPECT_TRUE(m.outline_normals_point_inward(ring));
    m.vertices[0].normal = {0, 0, 1};  // perpendicular
    EXPECT_FALSE(m.outline_normals_point_inward(ring));
    EXPECT_FALSE(m.outline_normals_point_inward({}));
    EXPECT_FALSE(cMesh().outline_normals_point_inward({0}));
}

// ---- corner cutting -------------------------------------------------------------------

TEST(polygon_fill, smooth_outline_cuts_every_corner_into_two)
{
    cMesh m = ring_mesh({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
    for (size_t i = 0; i < 4; ++i) {
        m.vertices[i].tag = static_cast<int32_t>(10 + i);
        m.vertices[i].link = static_cast<int32_t>(20 + i);
        m.vertices[i].uv[0] = static_cast<float>(i);
        m.vertices[i].normal = {static_cast<float>(i), 0, 0};
        m.vertices[i].colour = {static_cast<uint8_t>(40 * i), 0, 0, 255};
    }
    m.quads = {0, 1, 2, 3};
    m.vbo_current = 1;
    ASSERT_TRUE(m.smooth_outline(0.5f, 1));
    const cVec3 expected[8] = {{0, 1, 0}, {1, 0, 0}, {3, 0, 0}, {4, 1, 0}, {4, 3, 0}, {3, 4, 0}, {1, 4, 0}, {0, 3, 0}};
    ASSERT_EQ(m.vertices.size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(m.vertices[k].position, expected[k]);
        EXPECT_EQ(m.vertices[k].tag, static_cast<int32_t>(10 + k / 2));
        EXPECT_EQ(m.vertices[k].link, static_cast<int32_t>(20 + k / 2));
    }
    // Vertex 0 towards vertex 3, then towards vertex 1, by a quarter.
    EXPECT_EQ(m.vertices[0].uv[0], 0.75f);
    EXPECT_EQ(m.vertices[1].uv[0], 0.25f);
    EXPECT_EQ(m.vertices[0].normal.x, 0.75f);  // not renormalised
    EXPECT_EQ(m.vertices[7].uv[0], 2.25f);
    EXPECT_EQ(m.vertices[6].colour.r, 110);    // 120 towards 80 by a quarter
    EXPECT_TRUE(m.quads.empty());
    EXPECT_EQ(m.vbo_current, 0);

    ASSERT_TRUE(m.smooth_outline(0.5f, 2));
    EXPECT_EQ(m.vertices.size(), 32u);

    cMesh two = ring_mesh({{0, 0, 0}, {1, 0, 0}});
    two.quads = {0, 1, 1, 0};
    EXPECT_TRUE(two.smooth_outline(0.5f, 3));
    EXPECT_EQ(two.vertices.size(), 2u);
    EXPECT_EQ(two.quads.size(), 4u);
}

TEST(polygon_fill, smooth_outline_beyond_the_budget_leaves_the_mesh_and_posts_once)
{
    for (int passes : {1, 3}) {
        SCOPED_TRACE(passes);
        cRecording_ui_services ui;
        cMesh m = ring_mesh({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
        m.quads = {0, 1, 2, 3};
        const cMesh before = m;
        // Room for 8 vertices but not for 16: the first pass fits, the second does not.
        {
            cBudget_guard budget((passes == 1 ? 8 : 16) * sizeof(cMesh_vertex) - 1);
            EXPECT_FALSE(m.smooth_outline(0.5f, passes));
        }
        EXPECT_TRUE(same_geometry(m, before));
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, "Error. Too many vertices, out of memory limits.");
        EXPECT_EQ(ui.messages()[0].type, k_message_error);
        EXPECT_EQ(ui.messages()[0].seconds, 4.0f);
    }
}

// ---- outline crossings ----------------------------------------------------------------

TEST(polygon_fill, outline_crossings_find_where_the_ring_crosses_its_centre_line)
{
    struct Case {
        const char* what;
        std::vector<cVec3> points;
        int32_t rising, falling, low, high, before_low, before_high;
    };
    const Case cases[] = {
        {"square", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, 1, 3, 1, 3, 0, 2},
        {"clockwise square", {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}, 2, 0, 0, 2, 3, 1},
        {"equal heights: rising is low, falling is high", {{-1, 0, 0}, {1, 0, 0}, {1, 2, 0}, {-1, 0, 0}}, 1, 3, 1, 3,
         0, 2},
        {"no crossing", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, 0, 0, 0, 0, 2, 2},
        {"a vertex on the line is no crossing", {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}}, 0, 0, 0, 0, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const cMesh m = ring_mesh(c.points);
        EXPECT_EQ(m.outline_crossing_rising(), c.rising);
        EXPECT_EQ(m.outline_crossing_falling(), c.falling);
        EXPECT_EQ(m.outline_crossing_low(), c.low);
        EXPECT_EQ(m.outline_crossing_high(), c.high);
        EXPECT_EQ(m.outline_before_crossing_low(), c.before_low);
        EXPECT_EQ(m.outline_before_crossing_high(), c.before_high);
    }
    const cMesh empty;
    EXPECT_EQ(empty.outline_crossing_rising(), -1);
    EXPECT_EQ(empty.outline_crossing_falling(), -1);
    EXPECT_EQ(empty.outline_crossing_low(), -1);
    EXPECT_EQ(empty.outline_crossing_high(), -1);
    EXPECT_EQ(empty.outline_before_crossing_low(), -2);
    EXPECT_EQ(empty.outline_before_crossing_high(), -2);
}

TEST(polygon_fill, outline_order_reversed_tells_the_winding_of_the_vertex_ring)
{
    const std::vector<cVec3> ccw{{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    EXPECT_FALSE(ring_mesh(ccw).outline_order_reversed());
    EXPECT_TRUE(ring_mesh({ccw[3], ccw[2], ccw[1], ccw[0]}).outline_order_reversed());
    // The frame sits at the centre of the bounds, its y end at vertex 1.
    std::vector<cVec3> shifted;
    for (const cVec3& p : ccw) shifted.push_back({p.x + 0.5f, p.y - 0.25f, 0});
    EXPECT_FALSE(ring_mesh(shifted).outline_order_reversed());
    EXPECT_TRUE(ring_mesh({shifted[1], shifted[0], shifted[3], shifted[2]}).outline_order_reversed());
    EXPECT_TRUE(ring_mesh({ccw[0], ccw[1]}).outline_order_reversed());
    EXPECT_TRUE(cMesh().outline_order_reversed());
}

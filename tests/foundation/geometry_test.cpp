#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "foundation/geometry.h"

namespace {

void expect_vec_near(const cVec3& v, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// The unit square and a right triangle in the z = 0 plane, normal +z.
const cVec3 sq0{0, 0, 0}, sq1{1, 0, 0}, sq2{1, 1, 0}, sq3{0, 1, 0};
const cVec3 ta{0, 0, 0}, tb{4, 0, 0}, tc{0, 4, 0};

} // namespace

// ---- Distances and projections ---------------------------------------------

TEST(geometry, distance_to_segment_is_the_height_inside_the_widened_box_else_the_nearer_end)
{
    const cVec3 a{-1, 0, 0}, b{1, 0, 0};
    struct {
        cVec3 p;
        float distance;
    } const cases[] = {
        {{0, 1, 0}, 1.0f},         {{0.5f, 0, -2}, 2.0f}, {{0, 0, 0}, 0.0f},
        {{3, 0, 0}, 2.0f},         {{-4, 0, 0}, 3.0f},    {{5, 3, 0}, 5.0f},  // beyond the box: the nearer end
        {{2, 1, 0}, 1.0f},  // beyond the end but inside the box widened by the height 1
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.p.distance_to_segment(a, b), c.distance, 1e-5f) << c.p.x << "," << c.p.y << "," << c.p.z;
    // A collapsed segment: the distance to a.
    EXPECT_FLOAT_EQ((cVec3{3, 4, 0}.distance_to_segment({0, 0, 0}, {0, 0, 0})), 5.0f);
}

TEST(geometry, points_on_a_segment_are_at_distance_zero_and_on_it)
{
    // Heron's product for a point on the line rounds below zero about one
    // time in eight; such a point is still on the segment.
    std::mt19937 gen(12345u);
    std::uniform_real_distribution<float> coord(-1.0f, 1.0f), along(0.05f, 0.95f);
    for (int i = 0; i < 2000; ++i) {
        cVec3 a{coord(gen), coord(gen), coord(gen)}, b{coord(gen), coord(gen), coord(gen)};
        float t = along(gen);
        cVec3 p = a + (b - a) * t;
        ASSERT_TRUE(p.on_segment(a, b)) << i;
        ASSERT_LT(p.distance_to_segment(a, b), 0.002f) << i;
    }
}

TEST(geometry, on_segment_includes_the_ends_and_a_thousandth_around_the_line)
{
    const cVec3 a{0, 0, 0}, b{2, 0, 0};
    struct {
        cVec3 p;
        bool on;
    } const cases[] = {
        {{0, 0, 0}, true},         {{2, 0, 0}, true},      {{1, 0, 0}, true},
        {{1, 0.0009f, 0}, true},   {{1, 0, -0.0009f}, true}, {{1, 0.0015f, 0}, false},
        {{1, 0.1f, 0}, false},     {{2.5f, 0, 0}, false},  {{-0.5f, 0, 0}, false},  // on the line beyond an end
    };
    for (const auto& c : cases) EXPECT_EQ(c.p.on_segment(a, b), c.on) << c.p.x << "," << c.p.y << "," << c.p.z;
    // A collapsed segment holds its point only: any other point is beyond both ends.
    EXPECT_TRUE((cVec3{1, 1, 1}.on_segment({1, 1, 1}, {1, 1, 1})));
    EXPECT_FALSE((cVec3{1, 1, 1.0005f}.on_segment({1, 1, 1}, {1, 1, 1})));
}

TEST(geometry, project_onto_line_and_plane)
{
    cVec3 p{1, 1, 0};
    p.project_onto_line({0, 0, 0}, {2, 0, 0});
    expect_vec_near(p, 1, 0, 0);
    cVec3 beyond{5, 3, 0};
    beyond.project_onto_line({0, 0, 0}, {2, 0, 0});  // the line, not the segment
    expect_vec_near(beyond, 5, 0, 0);
    cVec3 same{4, 5, 6};
    same.project_onto_line({1, 2, 3}, {1, 2, 3});
    expect_vec_near(same, 1, 2, 3);

    cVec3 q{1, 2, 5};
    q.project_onto_plane({0, 0, 1}, {1, 0, 1}, {0, 1, 1});
    expect_vec_near(q, 1, 2, 1);
    cVec3 r{3, 3, 3};
    r.project_onto_plane({0, 0, 0}, {0, 1, 0}, {0, 0, 1});  // the plane x = 0, normal -x
    expect_vec_near(r, 0, 3, 3);
}

TEST(geometry, projects_into_quad_projects_along_the_quad_normal)
{
    cVec3 out;
    EXPECT_TRUE((cVec3{0.5f, 0.5f, 3}.projects_into_quad(sq0, sq1, sq2, sq3, out)));
    expect_vec_near(out, 0.5f, 0.5f, 0);
    EXPECT_TRUE((cVec3{0.2f, 0.7f, -1}.projects_into_quad(sq0, sq1, sq2, sq3, out)));  // the second triangle
    EXPECT_FALSE((cVec3{2, 0.5f, 1}.projects_into_quad(sq0, sq1, sq2, sq3, out)));
    expect_vec_near(out, 2, 0.5f, 0);
}

TEST(geometry, point_triangle_distance_inside_outside_and_with_collapsed_edges)
{
    struct {
        cVec3 p, a, b, c;
        float distance;
    } const cases[] = {
        {{1, 1, 3}, ta, tb, tc, 3.0f},    // above the inside: the plane distance
        {{1, 1, -2}, ta, tb, tc, 2.0f},
        {{2, -1, 0}, ta, tb, tc, 1.0f},   // beside edge a-b
        {{3, 3, 0}, ta, tb, tc, std::sqrt(2.0f)},  // beside edge b-c
        {{6, 0, 0}, ta, tb, tc, 2.0f},    // beyond corner b
        {{-3, -4, 0}, ta, tb, tc, 5.0f},  // beyond corner a
        // b-c collapsed: the distance to the segment a-b.
        {{1, 1, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0.0005f, 0}, 1.0f},
        // a-b collapsed: the distance to b-c.
        {{1, 1, 0}, {0, 0, 0}, {0, 0.0001f, 0}, {0, 3, 0}, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(point_triangle_distance(c.p, c.a, c.b, c.c), c.distance, 1e-5f)
            << c.p.x << "," << c.p.y << "," << c.p.z;
}

TEST(geometry, point_near_quad_is_a_strict_distance_test)
{
    const cVec3 p{0.5f, 0.5f, 0.25f};
    EXPECT_TRUE(point_near_quad(p, sq0, sq1, sq2, sq3, 0.3f));
    EXPECT_FALSE(point_near_quad(p, sq0, sq1, sq2, sq3, 0.25f));
    EXPECT_FALSE(point_near_quad(p, sq0, sq1, sq2, sq3, 0.1f));
    EXPECT_TRUE(point_near_quad({0.1f, 0.9f, 0.05f}, sq0, sq1, sq2, sq3, 0.06f));  // over the second triangle
}

TEST(geometry, point_plane_distance_is_scaled_by_the_normal_length)
{
    EXPECT_FLOAT_EQ(point_plane_distance({1, 2, 3}, {0, 0, 1}, {0, 0, 1}), 2.0f);
    EXPECT_FLOAT_EQ(point_plane_distance({1, 2, -3}, {0, 0, 1}, {0, 0, 1}), 4.0f);
    EXPECT_FLOAT_EQ(point_plane_distance({1, 2, 3}, {0, 0, 1}, {0, 0, 2}), 8.0f);
}

TEST(geometry, closest_point_on_quad_outline_takes_feet_on_edges_or_nearer_ends)
{
    const cVec3 c0{0, 0, 0}, c1{2, 0, 0}, c2{2, 2, 0}, c3{0, 2, 0};
    struct {
        cVec3 p, expected;
    } const cases[] = {
        {{1, 0.5f, 0}, {1, 0, 0}},   {{1.8f, 1.2f, 0}, {2, 1.2f, 0}}, {{3, 3, 0}, {2, 2, 0}},
        {{-1, 1, 4}, {0, 1, 0}},     {{1, 5, 0}, {1, 2, 0}},        {{-2, -1, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        cVec3 out;
        closest_point_on_quad_outline(out, c.p, c0, c1, c2, c3);
        expect_vec_near(out, c.expected.x, c.expected.y, c.expected.z);
    }
    // A triangle given as a quad: its collapsed fourth edge gives its corner.
    cVec3 out;
    closest_point_on_quad_outline(out, {-1, -1, 0}, c0, c1, c2, c0);
    expect_vec_near(out, 0, 0, 0);
    closest_point_on_quad_outline(out, {0, 2, 0}, c0, c1, c2, c0);  // nearest the diagonal edge c2-c0
    expect_vec_near(out, 1, 1, 0);
}

TEST(geometry, quad_expand_corners_moves_corners_along_the_lines_from_the_centre)
{
    const cVec3 c[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    cVec3 out[4];
    const float d = std::sqrt(2.0f);
    quad_expand_corners(c[0], c[1], c[2], c[3], d, out);
    for (int i = 0; i < 4; ++i) expect_vec_near(out[i], 2 * c[i].x, 2 * c[i].y, 0);
    quad_expand_corners(c[0], c[1], c[2], c[3], 0.0f, out);
    for (int i = 0; i < 4; ++i) expect_vec_near(out[i], c[i].x, c[i].y, 0, 0.0f);
    quad_expand_corners(c[0], c[1], c[2], c[3], -d, out);  // inwards onto the centre
    for (int i = 0; i < 4; ++i) expect_vec_near(out[i], 0, 0, 0);
    // A corner at the centre stays; the output may be the input.
    cVec3 in_place[4] = {{0, 0, 0}, {0, 0, 0}, {4, 0, 0}, {-4, 0, 0}};
    quad_expand_corners(in_place[0], in_place[1], in_place[2], in_place[3], 1.0f, in_place);
    expect_vec_near(in_place[0], 0, 0, 0);
    expect_vec_near(in_place[1], 0, 0, 0);
    expect_vec_near(in_place[2], 5, 0, 0);
    expect_vec_near(in_place[3], -5, 0, 0);
}

// ---- Normals -----------------------------------------------------------------

TEST(geometry, triangle_and_quad_normals_follow_the_winding)
{
    cVec3 n;
    triangle_normal(n, ta, tb, tc);
    expect_vec_near(n, 0, 0, 1);
    triangle_normal(n, ta, tc, tb);
    expect_vec_near(n, 0, 0, -1);
    triangle_normal(n, {0, 0, 0}, {1, 1, 1}, {3, 3, 3});  // collinear
    expect_vec_near(n, 0, 0, 0, 0.0f);

    quad_normal(n, sq0, sq1, sq2, sq3);
    expect_vec_near(n, 0, 0, 1);
    quad_normal(n, {0, 0, 0}, {0, 0, 2}, {0, 3, 2}, {0, 3, 0});  // in the plane x = 0
    expect_vec_near(n, -1, 0, 0);
    quad_normal(n, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0});  // parallel diagonals
    expect_vec_near(n, 0, 0, 0, 0.0f);
}

TEST(geometry, quad_is_degenerate_only_when_both_triangles_have_no_area)
{
    EXPECT_FALSE(quad_is_degenerate(sq0, sq1, sq2, sq3));
    EXPECT_TRUE(quad_is_degenerate({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}));
    EXPECT_TRUE(quad_is_degenerate(sq1, sq1, sq1, sq1));
    EXPECT_FALSE(quad_is_degenerate(sq0, sq1, sq2, sq0));  // a triangle given as a quad has an area
    EXPECT_FALSE(quad_is_degenerate(sq0, sq1, sq1, sq3));  // the second triangle still has one
}

// ---- Containment -------------------------------------------------------------

TEST(geometry, point_in_triangle_counts_edges_ab_and_ac_inside_and_bc_outside)
{
    const cVec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    struct {
        cVec3 p;
        bool inside;
    } const cases[] = {
        {{0, 0, 0}, true},         {{0.5f, 0, 0}, true},      {{0, 0.5f, 0}, true},
        {{0.25f, 0.25f, 0}, true}, {{0.25f, 0.25f, 7}, true},  // projected onto the plane
        {{0.5f, 0.5f, 0}, false},  {{0.75f, 0.25f, 0}, false}, {{1, 0, 0}, false}, {{0, 1, 0}, false},
        {{-0.1f, 0.2f, 0}, false}, {{0.2f, -0.1f, 0}, false}, {{2, 2, 0}, false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(point_in_triangle(k.p, a, b, c), k.inside) << k.p.x << "," << k.p.y << "," << k.p.z;
}

TEST(geometry, point_in_triangle_with_repeated_corners)
{
    const cVec3 s{1, 1, 1};
    EXPECT_TRUE(point_in_triangle(s, s, s, s));
    EXPECT_FALSE(point_in_triangle({1, 1, 1.0001f}, s, s, s));
    // Two equal corners: the test is being on one of the three edges.
    const cVec3 a{0, 0, 0}, c{2, 0, 0};
    EXPECT_TRUE(point_in_triangle({1, 0, 0}, a, a, c));
    EXPECT_TRUE(point_in_triangle({1, 0.0005f, 0}, a, c, c));
    EXPECT_TRUE(point_in_triangle({2, 0, 0}, c, a, c));
    EXPECT_FALSE(point_in_triangle({1, 0.01f, 0}, a, a, c));
    EXPECT_FALSE(point_in_triangle({3, 0, 0}, a, a, c));
}

TEST(geometry, point_in_triangle_planes_counts_all_edges_inside_for_either_winding)
{
    const cVec3 a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    struct {
        cVec3 p;
        bool inside;
    } const cases[] = {
        {{0.25f, 0.25f, 0}, true}, {{0.5f, 0.5f, 0}, true}, {{0.5f, 0, 0}, true},  {{0, 0.5f, 0}, true},
        {{1, 0, 0}, true},         {{0, 0, 0}, true},       {{0.6f, 0.6f, 0}, false}, {{-0.01f, 0.5f, 0}, false},
        {{0.5f, -0.01f, 0}, false},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(point_in_triangle_planes(k.p, a, b, c, {0, 0, 1}), k.inside) << k.p.x << "," << k.p.y;
        EXPECT_EQ(point_in_triangle_planes(k.p, a, c, b, {0, 0, -1}), k.inside) << k.p.x << "," << k.p.y;
        EXPECT_EQ(point_in_triangle_planes(k.p, a, b, c, {0, 0, -1}), k.inside) << k.p.x << "," << k.p.y;
    }
}

TEST(geometry, a_zero_normal_has_no_inside)
{
    // With no plane every edge test would be 0 >= 0 and accept any point.
    EXPECT_FALSE(point_in_triangle_planes({5, 5, 5}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}));
}

TEST(geometry, is_between_points_needs_an_obtuse_angle)
{
    const cVec3 a{0, 0, 0}, b{2, 0, 0};
    EXPECT_TRUE(is_between_points(a, b, {1, 0, 0}));
    EXPECT_TRUE(is_between_points(a, b, {1, 0.5f, 0}));
    EXPECT_FALSE(is_between_points(a, b, {1, 2, 0}));   // acute
    EXPECT_FALSE(is_between_points(a, b, {1, 1, 0}));   // right angle
    EXPECT_FALSE(is_between_points(a, b, a));
    EXPECT_FALSE(is_between_points(a, b, b));
    EXPECT_FALSE(is_between_points(a, b, {3, 0, 0}));
}

// ---- Lines and planes ----------------------------------------------------------

TEST(geometry, line_plane_intersection_finds_the_crossing_and_the_unit_normal)
{
    cVec3 out, n;
    line_plane_intersection(out, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 2, 5}, {1, 2, 3}, &n);
    expect_vec_near(out, 1, 2, 0);
    expect_vec_near(n, 0, 0, 1);
    // From below the plane, and with the ends on the same side of it.
    line_plane_intersection(out, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, -2}, {3, 3, 1});
    expect_vec_near(out, 2, 2, 0);
    line_plane_intersection(out, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, 4}, {1, 1, 3});
    expect_vec_near(out, 3, 3, 1);
    // A line starting on the plane gives its start.
    line_plane_intersection(out, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {7, 8, 0}, {7, 8, 3});
    expect_vec_near(out, 7, 8, 0, 0.0f);
    // A parallel line gives a point very far away or not a number.
    line_plane_intersection(out, {0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 1}, {1, 0, 1});
    EXPECT_FALSE(out.length_sq() < k_far_point_limit_sq);
}

TEST(geometry, line_plane_hit_reports_parallel_lines)
{
    cVec3 out;
    bool hit = true;
    line_plane_hit(out, {0, 0, 1}, {0, 0, 1}, {0, 0, 0}, {1, 1, 0}, hit);
    EXPECT_FALSE(hit);
    expect_vec_near(out, 0, 0, 1, 0.0f);
    line_plane_hit(out, {0, 0, 1}, {0, 0, 1}, {2, 3, 0}, {2, 3, 2}, hit);
    EXPECT_TRUE(hit);
    expect_vec_near(out, 2, 3, 1);
    line_plane_hit(out, {0, 0, 1}, {0, 0, 1}, {0, 0, 5}, {1, 0, 4}, hit);  // behind a: the line, not the ray
    EXPECT_TRUE(hit);
    expect_vec_near(out, 4, 0, 1);
}

TEST(geometry, line_triangle_intersection_inside_outside_parallel_and_far)
{
    cVec3 out, n;
    EXPECT_TRUE(line_triangle_intersection({1, 1, 5}, {1, 1, 4}, ta, tb, tc, out, &n));
    expect_vec_near(out, 1, 1, 0);
    expect_vec_near(n, 0, 0, 1);
    EXPECT_TRUE(line_triangle_intersection({2, 2, 5}, {2, 2, 4}, ta, tb, tc, out));  // on edge b-c
    EXPECT_FALSE(line_triangle_intersection({5, 5, 5}, {5, 5, 4}, ta, tb, tc, out));
    expect_vec_near(out, 5, 5, 0);  // written even when outside
    EXPECT_FALSE(line_triangle_intersection({1, 1, 1}, {2, 1, 1}, ta, tb, tc, out));  // parallel

    // A true crossing beyond sqrt(2^31) = 46341 units from the origin is refused.
    const cVec3 n0{46000, 0, 0}, n1{46000, 10, 0}, n2{46000, 0, 10};
    EXPECT_TRUE(line_triangle_intersection({0, 1, 1}, {1, 1, 1}, n0, n1, n2, out));
    expect_vec_near(out, 46000, 1, 1, 0.01f);
    const cVec3 f0{46500, 0, 0}, f1{46500, 10, 0}, f2{46500, 0, 10};
    EXPECT_FALSE(line_triangle_intersection({0, 1, 1}, {1, 1, 1}, f0, f1, f2, out));
}

TEST(geometry, lines_never_cross_a_degenerate_triangle)
{
    cVec3 out;
    EXPECT_FALSE(line_triangle_intersection({5, 5, 1}, {5, 5, -1}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, out));
    // A triangle given as a quad: its second half (c0, c2, c0) has no area.
    EXPECT_FALSE(line_crosses_quad({5, 5, 1}, {5, 5, -1}, sq0, sq1, sq2, sq0));
    EXPECT_TRUE(line_crosses_quad({0.7f, 0.3f, 1}, {0.7f, 0.3f, -1}, sq0, sq1, sq2, sq0));
}

TEST(geometry, line_quad_intersection_tries_both_triangles)
{
    cVec3 out, n;
    EXPECT_TRUE(line_quad_intersection({0.7f, 0.2f, 2}, {0.7f, 0.2f, 1}, sq0, sq1, sq2, sq3, out, &n));
    expect_vec_near(out, 0.7f, 0.2f, 0);
    EXPECT_TRUE(line_quad_intersection({0.2f, 0.7f, 2}, {0.2f, 0.7f, 1}, sq0, sq1, sq2, sq3, out, &n));
    expect_vec_near(out, 0.2f, 0.7f, 0);
    expect_vec_near(n, 0, 0, 1);
    EXPECT_FALSE(line_quad_intersection({1.5f, 0.5f, 2}, {1.5f, 0.5f, 1}, sq0, sq1, sq2, sq3, out));
    EXPECT_TRUE(line_crosses_quad({0.5f, 0.5f, -3}, {0.6f, 0.5f, -2}, sq0, sq1, sq2, sq3));
    EXPECT_FALSE(line_crosses_quad({0.5f, 0.5f, 3}, {1.5f, 0.5f, 2}, sq0, sq1, sq2, sq3));
}

// ---- Segments ------------------------------------------------------------------

TEST(geometry, segment_triangle_intersection_needs_a_crossing_strictly_between_the_ends)
{
    cVec3 out, n;
    EXPECT_TRUE(segment_triangle_intersection({1, 1, 1}, {1, 1, -1}, ta, tb, tc, out, &n));
    expect_vec_near(out, 1, 1, 0);
    expect_vec_near(n, 0, 0, 1);

    const cVec3 untouched{9, 9, 9};
    struct {
        cVec3 a, b;
    } const refused[] = {
        {{1, 1, 1}, {1, 1, 0}},     // ends exactly on the triangle
        {{1, 1, 0}, {1, 1, -1}},    // starts on it
        {{1, 1, 2}, {1, 1, 1}},     // does not reach it
        {{5, 5, 1}, {5, 5, -1}},    // passes beside it
        {{1, 1, 0.0003f}, {1, 1, -0.0003f}},  // collapsed segment
        {{1, 1, 1}, {2, 1, 1}},     // parallel
    };
    for (const auto& r : refused) {
        out = untouched;
        EXPECT_FALSE(segment_triangle_intersection(r.a, r.b, ta, tb, tc, out)) << r.a.z << " " << r.b.z;
    }
    // Refusals before the crossing is found leave out as it was.
    out = untouched;
    EXPECT_FALSE(segment_triangle_intersection({5, 5, 1}, {5, 5, -1}, ta, tb, tc, out));
    expect_vec_near(out, 9, 9, 9, 0.0f);
}

TEST(geometry, segment_test_refuses_small_triangles_and_collapsed_edges)
{
    cVec3 out;
    // Area 0.0005 is refused; area 0.002 is not.
    EXPECT_FALSE(segment_triangle_intersection({0.01f, 0.002f, 1}, {0.01f, 0.002f, -1}, {0, 0, 0}, {0.1f, 0, 0},
                                               {0, 0.01f, 0}, out));
    EXPECT_TRUE(segment_triangle_intersection({0.01f, 0.005f, 1}, {0.01f, 0.005f, -1}, {0, 0, 0}, {0.2f, 0, 0},
                                              {0, 0.02f, 0}, out));
    // A collapsed edge refuses even a triangle of area 0.0045.
    EXPECT_FALSE(segment_triangle_intersection({1, 0.0004f, 1}, {1, 0.0004f, -1}, {0, 0, 0}, {0, 0.0009f, 0},
                                               {10, 0, 0}, out));
}

TEST(geometry, segment_quad_intersection_and_crossing)
{
    cVec3 out, n;
    EXPECT_TRUE(segment_quad_intersection({0.2f, 0.7f, 1}, {0.2f, 0.7f, -1}, sq0, sq1, sq2, sq3, out, &n));
    expect_vec_near(out, 0.2f, 0.7f, 0);
    EXPECT_TRUE(segment_crosses_quad({0.7f, 0.2f, -1}, {0.7f, 0.2f, 1}, sq0, sq1, sq2, sq3));
    EXPECT_FALSE(segment_crosses_quad({0.7f, 0.2f, -1}, {0.7f, 0.2f, -0.5f}, sq0, sq1, sq2, sq3));
    EXPECT_FALSE(segment_crosses_quad({1.7f, 0.2f, -1}, {1.7f, 0.2f, 1}, sq0, sq1, sq2, sq3));
}

TEST(geometry, point_between_segment_ends_with_and_without_a_point)
{
    EXPECT_TRUE(point_between_segment_ends(ta, tb, tc, {1, 1, 1}, {1, 1, -3}));
    EXPECT_FALSE(point_between_segment_ends(ta, tb, tc, {1, 1, 1}, {1, 1, 3}));
    EXPECT_FALSE(point_between_segment_ends(ta, tb, tc, {1, 1, 0}, {1, 1, 3}));
    const cVec3 given{1, 1, 2};
    EXPECT_TRUE(point_between_segment_ends(ta, tb, tc, {1, 1, 1}, {1, 1, 3}, &given));
}

// ---- Quad against quad ---------------------------------------------------------

TEST(geometry, quad_quad_intersection_of_a_plus_sign_is_the_common_line_clipped_to_both)
{
    // q: 4 x 2 in the plane z = 0; r: 2 x 4 in the plane y = 0. They share the
    // x axis, q over -2..2 and r over -1..1.
    const cVec3 q0{-2, -1, 0}, q1{2, -1, 0}, q2{2, 1, 0}, q3{-2, 1, 0};
    const cVec3 r0{-1, 0, -2}, r1{1, 0, -2}, r2{1, 0, 2}, r3{-1, 0, 2};
    cVec3 a, b;
    ASSERT_TRUE(quad_quad_intersection(q0, q1, q2, q3, r0, r1, r2, r3, a, b));
    if (a.x > b.x) std::swap(a, b);
    expect_vec_near(a, -1, 0, 0);
    expect_vec_near(b, 1, 0, 0);
    ASSERT_TRUE(quad_quad_intersection(r0, r1, r2, r3, q0, q1, q2, q3, a, b));
    if (a.x > b.x) std::swap(a, b);
    expect_vec_near(a, -1, 0, 0);
    expect_vec_near(b, 1, 0, 0);
}

TEST(geometry, quad_quad_intersection_of_disjoint_and_parallel_quads_is_false)
{
    cVec3 a, b;
    EXPECT_FALSE(quad_quad_intersection(sq0, sq1, sq2, sq3, {5, 0, -1}, {6, 0, -1}, {6, 0, 1}, {5, 0, 1}, a, b));
    EXPECT_FALSE(quad_quad_intersection(sq0, sq1, sq2, sq3, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, a, b));
}

TEST(geometry, quad_quad_intersection_ends_one_crossing_at_a_corner_on_the_other_quad)
{
    // q stands in the plane y = 1 with its corner q0 on r (z = 0) and its
    // edge q2-q3 crossing r at (1.5, 1, 0).
    const cVec3 r0{0, 0, 0}, r1{2, 0, 0}, r2{2, 2, 0}, r3{0, 2, 0};
    const cVec3 q0{1, 1, 0}, q1{1, 1, 1}, q2{1.5f, 1, 1}, q3{1.5f, 1, -1};
    cVec3 a, b;
    ASSERT_TRUE(quad_quad_intersection(q0, q1, q2, q3, r0, r1, r2, r3, a, b));
    expect_vec_near(a, 1.5f, 1, 0);
    expect_vec_near(b, 1, 1, 0);
}

TEST(geometry, quad_quad_intersection_of_a_diagonal_lying_on_the_other_quad)
{
    // q stands in the plane x = y with its diagonal q0-q2 on r (z = 0); its
    // edges only touch r at q0 and q2, so no edge crosses r strictly, while
    // its other diagonal q1-q3 crosses r at (2, 2, 0).
    const cVec3 r0{0, 0, 0}, r1{4, 0, 0}, r2{4, 4, 0}, r3{0, 4, 0};
    const cVec3 q0{1, 1, 0}, q1{3, 3, 1}, q2{3, 3, 0}, q3{1, 1, -1};
    cVec3 a, b;
    ASSERT_TRUE(quad_quad_intersection(q0, q1, q2, q3, r0, r1, r2, r3, a, b));
    expect_vec_near(a, 1, 1, 0);
    expect_vec_near(b, 3, 3, 0);
    // With the roles exchanged the same diagonal is found.
    ASSERT_TRUE(quad_quad_intersection(r0, r1, r2, r3, q0, q1, q2, q3, a, b));
    expect_vec_near(a, 1, 1, 0);
    expect_vec_near(b, 3, 3, 0);
    // The other diagonal: p1-p3 on r, p0-p2 crossing it.
    ASSERT_TRUE(quad_quad_intersection(q1, q2, q3, q0, r0, r1, r2, r3, a, b));
    expect_vec_near(a, 3, 3, 0);
    expect_vec_near(b, 1, 1, 0);
    // Raised wholly above r, q has no contact with it.
    const cVec3 lift{0, 0, 2};
    EXPECT_FALSE(quad_quad_intersection(q0 + lift, q1 + lift, q2 + lift, q3 + lift, r0, r1, r2, r3, a, b));
}

TEST(geometry, quad_quad_intersection_of_a_tilted_quad_through_its_diagonal)
{
    // A tilted quad meets r along its diagonal q0-q2; whichever rule finds it,
    // the segment joins (1, 1, 0) and (3, 3, 0).
    const cVec3 r0{0, 0, 0}, r1{4, 0, 0}, r2{4, 4, 0}, r3{0, 4, 0};
    const cVec3 q0{1, 1, 0}, q1{3, 1, 1}, q2{3, 3, 0}, q3{1, 3, -1};
    cVec3 a, b;
    ASSERT_TRUE(quad_quad_intersection(q0, q1, q2, q3, r0, r1, r2, r3, a, b));
    if (a.x > b.x) std::swap(a, b);
    expect_vec_near(a, 1, 1, 0, 1e-4f);
    expect_vec_near(b, 3, 3, 0, 1e-4f);
}

TEST(geometry, quads_overlap_coplanar_needs_the_same_facing)
{
    const cVec3 r0{0.5f, 0.5f, 0}, r1{1.5f, 0.5f, 0}, r2{1.5f, 1.5f, 0}, r3{0.5f, 1.5f, 0};
    EXPECT_TRUE(quads_overlap_coplanar(sq0, sq1, sq2, sq3, r0, r1, r2, r3));
    EXPECT_FALSE(quads_overlap_coplanar(sq0, sq1, sq2, sq3, r0, r3, r2, r1));  // opposite normals
    EXPECT_FALSE(quads_overlap_coplanar(sq0, sq1, sq2, sq3, {3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}));
    // A small quad inside a large one: only its own corners show the overlap.
    const cVec3 s0{0.4f, 0.4f, 0}, s1{0.6f, 0.4f, 0}, s2{0.6f, 0.6f, 0}, s3{0.4f, 0.6f, 0};
    EXPECT_TRUE(quads_overlap_coplanar(sq0, sq1, sq2, sq3, s0, s1, s2, s3));
    // Given normals are used instead of the quads' own.
    const cVec3 up{0, 0, 1}, down{0, 0, -1};
    EXPECT_FALSE(quads_overlap_coplanar(sq0, sq1, sq2, sq3, r0, r1, r2, r3, &up, &down));
    EXPECT_TRUE(quads_overlap_coplanar(sq0, sq1, sq2, sq3, r0, r3, r2, r1, &up, &up));
}

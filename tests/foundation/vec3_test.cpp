#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "foundation/vec3.h"

namespace {

void expect_vec_near(const cVec3& v, float x, float y, float z, float tol = 1e-6f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

void expect_vec_eq(const cVec3& v, float x, float y, float z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

} // namespace

// ---- Hashing -----------------------------------------------------------------

TEST(vec3, float_hash_is_fnv1a_over_the_stored_bytes_with_both_zeros_equal)
{
    // Expected values computed independently: FNV-1a over the little-endian bytes.
    struct {
        float x;
        uint32_t hash;
    } const cases[] = {
        {0.0f, 1268118805u}, {-0.0f, 1268118805u}, {1.0f, 458782360u},
        {2.0f, 2341886421u}, {3.0f, 2331440661u},  {-1.5f, 448439768u},
    };
    for (const auto& c : cases) EXPECT_EQ(float_hash(c.x), c.hash) << c.x;
}

TEST(vec3, hash_is_the_wrapping_sum_of_the_three_float_hashes)
{
    EXPECT_EQ((cVec3{0, 0, 0}.hash(false)), 3804356415u);  // 3 x 1268118805 mod 2^32
    EXPECT_EQ((cVec3{-0.0f, 0.0f, -0.0f}.hash(false)), 3804356415u);
    EXPECT_EQ((cVec3{1, 2, 3}.hash(false)), 837142146u);
    EXPECT_EQ((cVec3{1, 2, 3}.hash(true)), 0u);
}

// ---- Construction and arithmetic ----------------------------------------------

TEST(vec3, set_difference_is_the_vector_from_a_to_b)
{
    cVec3 v;
    v.set_difference({1, 2, 3}, {4, 0, 3});
    expect_vec_eq(v, 3, -2, 0);
}

TEST(vec3, set_direction_scales_b_minus_a_and_keeps_a_zero_vector)
{
    cVec3 v;
    v.set_direction({1, 1, 1}, {1, 4, 5}, 10.0f);
    expect_vec_near(v, 0, 6, 8);
    v.set_direction({2, 3, 4}, {2, 3, 4}, 10.0f);
    expect_vec_eq(v, 0, 0, 0);
}

TEST(vec3, divide_by_exact_zero_keeps_zero_and_stays_finite)
{
    cVec3 v{0, 0, 0};
    v.divide(0.0f);
    expect_vec_eq(v, 0, 0, 0);

    cVec3 w{1e-39f, 0, 0};
    w.divide(0.0f);
    EXPECT_TRUE(std::isfinite(w.x));
    EXPECT_NEAR(w.x, 0.085f, 0.001f);
    EXPECT_EQ(w.y, 0.0f);

    cVec3 u{2, -4, 6};
    u.divide(2.0f);
    expect_vec_eq(u, 1, -2, 3);
}

TEST(vec3, normalize_and_set_length_leave_the_zero_vector_unchanged)
{
    cVec3 z{0, 0, 0};
    z.normalize();
    expect_vec_eq(z, 0, 0, 0);
    z.set_length(5.0f);
    expect_vec_eq(z, 0, 0, 0);

    cVec3 v{0, 0, 3};
    v.set_length(-2.0f);
    expect_vec_eq(v, 0, 0, -2);

    cVec3 n{3, 0, 4};
    n.normalize();
    expect_vec_near(n, 0.6f, 0, 0.8f);
    EXPECT_FLOAT_EQ((cVec3{3, 4, 12}.length()), 13.0f);
}

TEST(vec3, perpendiculars_absolute_cross_and_midpoint)
{
    cVec3 v{2, 3, 4}, out;
    v.perp_ccw_xy(out);
    expect_vec_eq(out, -3, 2, 4);
    v.perp_cw_xy(out);
    expect_vec_eq(out, 3, -2, 4);
    v.perp_ccw_xy(v);  // in place
    expect_vec_eq(v, -3, 2, 4);

    cVec3{-1, 2, -3}.absolute(out);
    expect_vec_eq(out, 1, 2, 3);

    cVec3 a{1, 0, 0}, b{0, 1, 0};
    vec3_cross(out, a, b);
    expect_vec_eq(out, 0, 0, 1);
    vec3_cross(a, a, b);  // the result may alias an input
    expect_vec_eq(a, 0, 0, 1);

    vec3_midpoint(out, {1, 2, 3}, {3, 6, -3});
    expect_vec_eq(out, 2, 4, 0);
}

// ---- Distances -----------------------------------------------------------------

TEST(vec3, distances_and_proximity)
{
    cVec3 a{1, 1, 1}, b{4, 5, 13};
    EXPECT_FLOAT_EQ(vec3_distance(a, b), 13.0f);
    EXPECT_FLOAT_EQ(vec3_distance_sq(a, b), 169.0f);
    EXPECT_FLOAT_EQ(vec3_distance_sq_xy(a, b), 25.0f);
    // Exactly at the radius: within, not farther.
    cVec3 c{0, 0, 0}, d{0, 3, 4};
    EXPECT_TRUE(vec3_within_distance(c, d, 5.0f));
    EXPECT_FALSE(vec3_farther_than(c, d, 5.0f));
    EXPECT_TRUE(vec3_farther_than(c, d, 4.99f));
    EXPECT_FALSE(vec3_within_distance(c, d, 4.99f));
}

TEST(vec3, same_position_means_closer_than_a_thousandth)
{
    EXPECT_TRUE(vec3_same_position({1, 2, 3}, {1.0009f, 2, 3}));
    EXPECT_FALSE(vec3_same_position({1, 2, 3}, {1.0011f, 2, 3}));
    EXPECT_TRUE(vec3_same_position({0, 0, 0}, {0, 0.0006f, 0.0006f}));  // 0.00085 apart
    EXPECT_FALSE(vec3_same_position({0, 0, 0}, {0, 0.0008f, 0.0008f}));  // 0.00113 apart
}

// ---- Rotations -----------------------------------------------------------------

TEST(vec3, rotate_euler_turns_about_z_then_x_then_y)
{
    struct {
        cVec3 v, angles, expected;
    } const cases[] = {
        {{1, 0, 0}, {0, 0, 90}, {0, 1, 0}},
        {{0, 1, 0}, {90, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {0, 90, 0}, {1, 0, 0}},
        // z first: (1,0,0) -> (0,1,0), then x: -> (0,0,1). The other order would give (0,1,0).
        {{1, 0, 0}, {90, 0, 90}, {0, 0, 1}},
        // x then y: (0,1,0) -> (0,0,1) -> (1,0,0).
        {{0, 1, 0}, {90, 90, 0}, {1, 0, 0}},
        {{2, 0, 0}, {0, 0, 180}, {-2, 0, 0}},
    };
    for (const auto& c : cases) {
        cVec3 v = c.v;
        v.rotate_euler(c.angles);
        expect_vec_near(v, c.expected.x, c.expected.y, c.expected.z, 1e-6f);
    }

    // Angles that are no quarter turns. About z by 60: (1/2 - sqrt 3,
    // sqrt 3 / 2 + 1, 3) = (-1.2320508, 1.8660254, 3); about x by 30:
    // (-1.2320508, 0.1160254, 3.5310889); about y by 45: x = (x + z) / sqrt 2,
    // z = (z - x) / sqrt 2.
    cVec3 v{1, 2, 3};
    v.rotate_euler({30, 45, 60});
    expect_vec_near(v, 1.6256654f, 0.1160254f, 3.3680484f, 2e-6f);
}

TEST(vec3, rotate_euler_about_turns_around_the_centre)
{
    cVec3 v{2, 1, 5};
    v.rotate_euler_about({0, 0, 90}, {1, 1, 5});
    expect_vec_near(v, 1, 2, 5, 1e-6f);
    // (2, -2, -1) from the centre turns to (1.5782983, 1.1339746, -2.2854050).
    cVec3 w{3, -1, 4};
    w.rotate_euler_about({30, 45, 60}, {1, 1, 5});
    expect_vec_near(w, 2.5782983f, 2.1339746f, 2.7145950f, 2e-6f);
}

TEST(vec3, rotate_about_axis_is_right_handed_and_keeps_the_length)
{
    cVec3 out;
    cVec3{1, 0, 0}.rotate_about_axis(out, {0, 0, 1}, 90.0f);
    expect_vec_near(out, 0, 1, 0, 1e-6f);
    cVec3{1, 0, 0}.rotate_about_axis(out, {0, 0, 7}, 90.0f);  // the axis need not be unit length
    expect_vec_near(out, 0, 1, 0, 1e-6f);
    cVec3{0, 1, 0}.rotate_about_axis(out, {1, 0, 0}, 90.0f);
    expect_vec_near(out, 0, 0, 1, 1e-6f);
    cVec3{1, 1, 0}.rotate_about_axis(out, {1, 1, 0}, 33.0f);  // along the axis: unchanged
    expect_vec_near(out, 1, 1, 0, 1e-6f);

    struct {
        cVec3 v, axis;
        float angle;
    } const cases[] = {
        {{3, 4, 5}, {1, 2, 3}, 37.0f},  {{-2, 0.5f, 9}, {0, 1, 1}, 123.0f},
        {{100, -7, 3}, {5, 1, -2}, -71.0f}, {{0.001f, 0.002f, 0.0f}, {0, 0, 1}, 15.0f},
    };
    for (const auto& c : cases) {
        c.v.rotate_about_axis(out, c.axis, c.angle);
        EXPECT_NEAR(out.length(), c.v.length(), c.v.length() * 2.5e-7f);
    }
}

TEST(vec3, rotate_about_line_turns_around_the_line_through_a_and_b)
{
    cVec3 out;
    cVec3{2, 0, 0}.rotate_about_line(out, {1, 0, 0}, {1, 0, 1}, 90.0f);
    expect_vec_near(out, 1, 1, 0, 1e-6f);
    cVec3{2, 0, 0}.rotate_about_line(out, {1, 0, 1}, {1, 0, 0}, 90.0f);  // the line reversed turns the other way
    expect_vec_near(out, 1, -1, 0, 1e-6f);
}

TEST(vec3, snap_angle_turns_to_a_multiple_of_the_step_keeping_the_length)
{
    const float d50 = 50.0f * k_rad_per_deg, d30 = 30.0f * k_rad_per_deg;
    cVec3 v50{2.0f * std::cos(d50), 2.0f * std::sin(d50), 0};
    cVec3 out;
    vec3_snap_angle(out, v50, {1, 0, 0}, 45.0f);
    expect_vec_near(out, 2.0f * std::sqrt(0.5f), 2.0f * std::sqrt(0.5f), 0, 1e-5f);
    vec3_snap_angle(out, v50, {1, 0, 0}, 90.0f);
    expect_vec_near(out, 0, 2, 0, 1e-5f);
    // An angle that snaps to 0 gives the reference at v's length.
    cVec3 v30{2.0f * std::cos(d30), 0, 2.0f * std::sin(d30)};
    vec3_snap_angle(out, v30, {5, 0, 0}, 90.0f);
    expect_vec_near(out, 2, 0, 0, 1e-6f);
    // Out of the xy plane, towards the reference and away from it.
    cVec3 w{0, 0, 3};
    struct {
        float step, snapped;
    } const steps[] = {{50.0f, 100.0f}, {60.0f, 60.0f} /* a tie goes towards 0 */, {40.0f, 80.0f}};
    for (const auto& s : steps) {
        vec3_snap_angle(out, w, {0, 1, 0}, s.step);
        EXPECT_NEAR(vec3_angle_between(out, {0, 1, 0}) * 180.0f / k_pi_f, s.snapped, 1e-3f) << s.step;
        EXPECT_NEAR(out.length(), 3.0f, 1e-5f);
        EXPECT_NEAR(out.x, 0.0f, 1e-6f);  // stays in the plane of v and the reference
    }
}

// ---- Angles ------------------------------------------------------------------

TEST(vec3, heading_deg_runs_from_plus_x_to_360)
{
    struct {
        cVec3 v;
        float deg;
    } const cases[] = {
        {{0, 1, 0}, 90.0f},  {{0, -1, 0}, 270.0f}, {{1, 0, 0}, 360.0f}, {{-1, 0, 0}, 180.0f},
        {{1, 1, 5}, 45.0f},  {{1, -1, 0}, 315.0f}, {{-3, 3, 0}, 135.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.v.heading_deg(), c.deg, 1e-4f) << c.v.x << "," << c.v.y;
}

TEST(vec3, angles_to_the_axes_and_between_vectors)
{
    EXPECT_NEAR((cVec3{-1, -1, 5}.angle_to_x_xy()), 3.0f * k_pi_f / 4.0f, 1e-6f);
    EXPECT_NEAR((cVec3{-1, -1, 5}.angle_to_x_deg_xy()), 135.0f, 1e-4f);
    EXPECT_NEAR((cVec3{0, -2, 0}.angle_to_x_deg_xy()), 90.0f, 1e-4f);
    EXPECT_NEAR((cVec3{0, 0, -2}.angle_to_z()), k_pi_f, 1e-6f);
    EXPECT_NEAR((cVec3{1, 0, 1}.angle_to_z_deg()), 45.0f, 1e-4f);
    EXPECT_NEAR(vec3_angle_between({1, 0, 0}, {0, 3, 0}), k_pi_f / 2.0f, 1e-6f);
    EXPECT_NEAR(vec3_angle_between({1, 0, 0}, {-2, 0, 0}), k_pi_f, 1e-6f);
}

TEST(vec3, angle_between_parallel_vectors_is_zero_not_a_number)
{
    // Rounding can make the cosine of parallel vectors a little above 1.
    int checked = 0;
    for (int i = 1; i <= 200; ++i) {
        cVec3 a{0.1f * i, 0.37f * i, -0.23f * i};
        cVec3 b = a * 3.0f;
        float angle = vec3_angle_between(a, b);
        EXPECT_FALSE(std::isnan(angle)) << i;
        EXPECT_NEAR(angle, 0.0f, 1e-3f);
        ++checked;
    }
    EXPECT_EQ(checked, 200);
}

// ---- cScreen_point -----------------------------------------------------------

TEST(screen_point, differences_sums_and_length)
{
    cScreen_point a{10, 20}, b{13, 24}, out;
    out.set_difference(a, b);
    EXPECT_EQ(out.x, 3);
    EXPECT_EQ(out.y, 4);
    EXPECT_FLOAT_EQ(out.length(), 5.0f);
    b.minus(a, out);
    EXPECT_EQ(out.x, 3);
    EXPECT_EQ(out.y, 4);
    a.plus(b, out);
    EXPECT_EQ(out.x, 23);
    EXPECT_EQ(out.y, 44);
    // Two squares of -32768 overflow a 32-bit sum.
    cScreen_point big{INT16_MIN, INT16_MIN};
    EXPECT_FLOAT_EQ(big.length(), 46340.95f);
}

TEST(screen_point, set_length_truncates_towards_zero)
{
    struct {
        cScreen_point p;
        float length;
        int16_t x, y;
    } const cases[] = {
        {{3, 4}, 10.0f, 6, 8},     {{3, 4}, 2.5f, 1, 2},     {{-3, -4}, 2.5f, -1, -2},
        {{0, 0}, 10.0f, 0, 0},     {{0, -7}, 3.0f, 0, -3},   {{1, 0}, 70000.0f, 4464, 0},  // low 16 bits
        {{3, 4}, 1e10f, 0, 0},  // beyond the 32-bit range
    };
    for (const auto& c : cases) {
        cScreen_point out{99, 99};
        c.p.set_length(out, c.length);
        EXPECT_EQ(out.x, c.x) << c.p.x << "," << c.p.y << " " << c.length;
        EXPECT_EQ(out.y, c.y) << c.p.x << "," << c.p.y << " " << c.length;
    }
}

TEST(screen_point, inside_rect_includes_all_four_edges)
{
    struct {
        int16_t x, y;
        bool inside;
    } const cases[] = {
        {10, 20, true}, {40, 20, true}, {10, 70, true}, {40, 70, true}, {25, 20, true}, {25, 70, true},
        {10, 45, true}, {40, 45, true}, {9, 45, false}, {41, 45, false}, {25, 19, false}, {25, 71, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ((cScreen_point{c.x, c.y}.inside_rect(10, 20, 30, 50)), c.inside) << c.x << "," << c.y;
}

/*
 * Checks the numeric helpers against exact values: angles in degrees, integer powers, factorials,
 * remapping, cell lookup, snapping and float to int conversion. Most tests walk a table of inputs
 * and results and stream the inputs into the failure message, so that a failing row can be told
 * from its neighbours. The tests share nothing but the two constants for infinity and not a
 * number, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/scalar.h"

namespace {
constexpr float k_inf = std::numeric_limits<float>::infinity();
// Each ordered comparison with this value is false, so a range check of the form v < lo || v > hi
// lets it through; it therefore needs rows of its own in the tables.
constexpr float k_nan = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST(scalar, degree_sine_and_cosine_use_the_float_pi)
{
    // pi is the float 3.1415927 (a little above pi), so cos(90) is not 0.
    EXPECT_FLOAT_EQ(cos_deg(90.0f), -4.371139e-8f);
    EXPECT_NE(cos_deg(90.0f), 0.0f);
    // The float pi exceeds pi by about 8.74e-8 and sin(pi + e) is about -e; the cosine of 90
    // degrees sees half of that excess.
    EXPECT_FLOAT_EQ(sin_deg(180.0f), -8.742278e-8f);
    EXPECT_FLOAT_EQ(cos_deg(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(sin_deg(30.0f), 0.5f);
    EXPECT_FLOAT_EQ(cos_deg(60.0f), 0.5f);
    EXPECT_FLOAT_EQ(sin_deg(-90.0f), -1.0f);
}

TEST(scalar, pow_int_by_repeated_squaring)
{
    struct {
        double x;
        int n;
        double result;
    } const cases[] = {
        {2.0, 0, 1.0}, {0.0, 0, 1.0}, {2.0, 1, 2.0}, {2.0, 10, 1024.0}, {-3.0, 3, -27.0}, {1.5, 2, 2.25}, {10.0, 7, 1e7},
    };
    // By squaring, 2^10 is 2^2 * 2^8 = 4 * 256 = 1024; an exponent of 0 gives 1 even for a base of
    // 0.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(pow_int(c.x, c.n), c.result) << c.x << "^" << c.n;
}

TEST(scalar, factorial_is_exact_up_to_twelve)
{
    // 12! is the last factorial that fits in 32 bits: 13! = 6227020800 is beyond 2147483647.
    const int expected[13] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320, 362880, 3628800, 39916800, 479001600};
    for (int n = 0; n <= 12; ++n) EXPECT_EQ(factorial(n), expected[n]) << n;
}

TEST(scalar, gaussian_distance_from_middle_and_remap)
{
    EXPECT_FLOAT_EQ(gaussian(3.0f, 3.0f, 0.5f), 1.0f);
    // This row and the next lie one width away from the centre, so both give exp(-0.5); the peak
    // is 1, not scaled to unit area.
    EXPECT_FLOAT_EQ(gaussian(1.0f, 0.0f, 1.0f), 0.60653066f);
    EXPECT_FLOAT_EQ(gaussian(-2.0f, 0.0f, 2.0f), 0.60653066f);

    EXPECT_FLOAT_EQ(distance_from_middle(0.5f), 0.0f);
    EXPECT_FLOAT_EQ(distance_from_middle(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(distance_from_middle(1.0f), 1.0f);
    // The results follow |2t - 1|: 0.25 gives |0.5 - 1| = 0.5.
    EXPECT_FLOAT_EQ(distance_from_middle(0.25f), 0.5f);

    EXPECT_FLOAT_EQ(remap_range(5.0f, 0.0f, 10.0f, 100.0f, 200.0f), 150.0f);
    EXPECT_FLOAT_EQ(remap_range(20.0f, 0.0f, 10.0f, 0.0f, 1.0f), 2.0f);  // no clamping
    EXPECT_FLOAT_EQ(remap_range(1.0f, 0.0f, 2.0f, 10.0f, 0.0f), 5.0f);   // reversed target
}

TEST(scalar, cell_index_clamps_only_when_asked)
{
    // Where it exists, the cell is (v - lo) / (hi - lo) * n, truncated: 7 in 2..12 with 4 cells is
    // 5 / 10 * 4 = 2. Without clamp, v == hi gives n, one past the last cell, and a v just below
    // lo still gives 0, so a result of 0 does not prove that v is in the range.
    struct {
        float v, lo, hi;
        int n;
        bool clamp;
        int cell;
    } const cases[] = {
        {1.0f, 0.0f, 1.0f, 10, true, 9},    {1.0f, 0.0f, 1.0f, 10, false, 10},
        {0.55f, 0.0f, 1.0f, 10, true, 5},   {0.55f, 0.0f, 1.0f, 10, false, 5},
        {0.0f, 0.0f, 1.0f, 10, false, 0},   {-0.5f, 0.0f, 1.0f, 10, true, 0},
        {-0.5f, 0.0f, 1.0f, 10, false, -5}, {-0.05f, 0.0f, 1.0f, 10, false, 0},  // truncated towards zero
        {7.0f, 2.0f, 12.0f, 4, false, 2},   {25.0f, 2.0f, 12.0f, 4, true, 3},
        // Not a number gives 0; infinities clamp; without clamp they have no cell.
        {k_nan, 0.0f, 1.0f, 10, true, 0},   {k_nan, 0.0f, 1.0f, 10, false, 0},
        {k_inf, 0.0f, 1.0f, 10, true, 9},   {-k_inf, 0.0f, 1.0f, 10, true, 0},
        {k_inf, 0.0f, 1.0f, 10, false, 0},  {1e30f, 0.0f, 1.0f, 10, false, 0},
        {-1e30f, 0.0f, 1.0f, 10, false, 0},
        // An empty range: the division gives +-inf or not a number.
        {3.0f, 2.0f, 2.0f, 4, true, 3},     {2.0f, 2.0f, 2.0f, 4, true, 0},
        {3.0f, 2.0f, 2.0f, 4, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cell_index(c.v, c.lo, c.hi, c.n, c.clamp), c.cell)
            << c.v << " in " << c.lo << ".." << c.hi << " / " << c.n << (c.clamp ? " clamped" : "");
}

TEST(scalar, cell_index_without_clamp_keeps_the_largest_representable_cells)
{
    // 2^31 - 128 is the largest float below 2^31; -2^31 itself is an int.
    EXPECT_EQ(cell_index(2147483520.0f, 0.0f, 1.0f, 1, false), 2147483520);
    EXPECT_EQ(cell_index(-2147483648.0f, 0.0f, 1.0f, 1, false), INT32_MIN);
    // 2^31 has no cell and gives 0, while truncate_to_int32 answers INT32_MIN for the same float.
    EXPECT_EQ(cell_index(2147483648.0f, 0.0f, 1.0f, 1, false), 0);
}

TEST(scalar, truncate_to_int32_gives_int32_min_where_the_whole_part_is_no_int32)
{
    // INT32_MIN is both a real result and the mark for failure: -2^31 gives it with true, 2^31
    // with false. Only truncates_to_int32 tells the two apart.
    struct Case {
        float v;
        bool is_int32;  // truncates_to_int32
        int32_t t;
    } cases[] = {
        {1.9f, true, 1},
        {-1.9f, true, -1},  // toward zero
        {-0.0f, true, 0},
        {16.8f, true, 16},
        {-16.8f, true, -16},
        {2147483520.0f, true, 2147483520},  // the largest float below 2^31
        {-2147483648.0f, true, INT32_MIN},  // -2^31 is an int
        {2147483648.0f, false, INT32_MIN},  // 2^31 is not
        {-2147483904.0f, false, INT32_MIN}, // the float below -2^31
        {1.6e31f, false, INT32_MIN},
        {-1.6e31f, false, INT32_MIN},
        {k_inf, false, INT32_MIN},
        {-k_inf, false, INT32_MIN},
        {k_nan, false, INT32_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(truncates_to_int32(c.v), c.is_int32) << c.v;
        EXPECT_EQ(truncate_to_int32(c.v), c.t) << c.v;
    }
}

TEST(scalar, cell_start_is_the_lower_edge_of_the_cell)
{
    EXPECT_FLOAT_EQ(cell_start(0.55f, 0.0f, 1.0f, 10), 0.5f);
    // Cells are (5 - 1) / 4 = 1 wide; 3.7 lies in cell 2, which starts at 1 + 2 * 1 = 3.
    EXPECT_FLOAT_EQ(cell_start(3.7f, 1.0f, 5.0f, 4), 3.0f);
    EXPECT_FLOAT_EQ(cell_start(1.0f, 1.0f, 5.0f, 4), 1.0f);
    EXPECT_FLOAT_EQ(cell_start(2.0f, 2.0f, 2.0f, 4), 2.0f);  // an empty range gives lo
}

TEST(scalar, snap_to_step_picks_the_nearer_multiple_and_zero_on_a_tie)
{
    // The row -3.75 with step 2.5 separates this rule from rounding ties to even: -1.5 steps
    // become -1, giving -2.5 and not -5. A step of 0 returns v unchanged.
    struct {
        float v, step, result;
    } const cases[] = {
        {2.5f, 1.0f, 2.0f},  {2.6f, 1.0f, 3.0f},   {-2.6f, 1.0f, -3.0f}, {-2.5f, 1.0f, -2.0f},
        {2.4f, 1.0f, 2.0f},  {7.0f, 0.0f, 7.0f},   {0.4f, 1.0f, 0.0f},   {7.4f, 2.5f, 7.5f},
        {1.25f, 2.5f, 0.0f}, {-3.75f, 2.5f, -2.5f}, {44.0f, 45.0f, 45.0f}, {100.0f, 45.0f, 90.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(snap_to_step(c.v, c.step), c.result) << c.v << " step " << c.step;
}

TEST(scalar, snap_to_step_min_never_snaps_a_non_zero_value_to_zero)
{
    // A value that would round to 0 moves one whole step away from it and keeps its sign: -0.2
    // with step 0.5 gives -0.5. An exact 0 stays 0.
    struct {
        float v, step, result;
    } const cases[] = {
        {0.4f, 1.0f, 1.0f}, {-0.2f, 0.5f, -0.5f}, {1.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, -1.0f},
        {0.0f, 1.0f, 0.0f}, {1.4f, 1.0f, 1.0f},   {1.6f, 1.0f, 2.0f}, {3.0f, 0.0f, 3.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(snap_to_step_min(c.v, c.step), c.result) << c.v << " step " << c.step;
}

TEST(scalar, polygon_side_and_sqrt2)
{
    EXPECT_NEAR(polygon_side_length(1.0f, 6), 1.0f, 1e-6f);
    // The first argument is the radius of the circle through the corners: 2 * 2 * sin(180 / 4
    // degrees) = 2.828427.
    EXPECT_NEAR(polygon_side_length(2.0f, 4), 2.828427f, 1e-5f);
    EXPECT_NEAR(polygon_side_length(1.0f, 3), 1.7320508f, 1e-5f);
    EXPECT_FLOAT_EQ(times_sqrt2(2.0f), 2.828427f);
    EXPECT_FLOAT_EQ(times_sqrt2(-1.0f), -1.4142135f);
}

/*
 * Checks box arithmetic, guide-point snapping and two direction functions against values worked
 * out by hand. Several box tests run a chain of calls on one box, so each expected result builds
 * on the one before and the order of the calls matters. Snapping depends on the view scale and the
 * screen bounds on the global matrices and window height, so those tests fix these values first.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/box_bounds.h"
#include "foundation/services.h"
#include "support/recorders.h"

namespace {

// Allows a few float steps of rounding. Tests that need the exact value use EXPECT_EQ instead.
void expect_vec_eq(const cVec3& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
}

// Callers give lo no larger than hi on every axis; sorting corners is what set_from_two() is
// tested for.
cBox_bounds box(cVec3 lo, cVec3 hi) { return {lo, hi}; }

} // namespace

// ---- Building and changing boxes ---------------------------------------------

TEST(box_bounds, set_from_points_takes_the_smaller_and_larger_per_axis)
{
    cBox_bounds b;
    // Neither point is a corner of the result: the smallest x comes from the first, the smallest y
    // and z from the second.
    b.set_from_two({1, 5, 0}, {3, 2, -1});
    expect_vec_eq(b.min, 1, 2, -1);
    expect_vec_eq(b.max, 3, 5, 0);

    // Starts afresh instead of extending: the old largest x of 3 and y of 5 are gone from the
    // result.
    b.set_from_four({0, 0, 0}, {2, -1, 1}, {-3, 4, 0.5f}, {1, 1, -2});
    expect_vec_eq(b.min, -3, -1, -2);
    expect_vec_eq(b.max, 2, 4, 1);

    b.set_point({7, 8, 9});
    expect_vec_eq(b.min, 7, 8, 9);
    expect_vec_eq(b.max, 7, 8, 9);
    // Extends the box just where the point lies outside: x = 6 lowers the minimum, y = 10 raises
    // the maximum, z = 9 changes nothing.
    b.add_point({6, 10, 9});
    expect_vec_eq(b.min, 6, 8, 9);
    expect_vec_eq(b.max, 7, 10, 9);
}

TEST(box_bounds, add_cube_grow_and_offset)
{
    cBox_bounds b;
    // add_cube() extends what is there, so the box needs a starting point.
    b.set_point({0, 0, 0});
    // The cube spans 4 to 6 in x and -1 to 1 in y and z. The minimum x stays 0 from the starting
    // point.
    b.add_cube({5, 0, 0}, 1.0f);
    expect_vec_eq(b.min, 0, -1, -1);
    expect_vec_eq(b.max, 6, 1, 1);
    b.add_cube({-5, 0, 0}, -2.0f);  // a negative half-size reaches as far
    expect_vec_eq(b.min, -7, -2, -2);
    expect_vec_eq(b.max, 6, 2, 2);

    // Moves every face outwards by 0.5, so each side gets longer by 1.
    b.grow(0.5f);
    expect_vec_eq(b.min, -7.5f, -2.5f, -2.5f);
    expect_vec_eq(b.max, 6.5f, 2.5f, 2.5f);
    b.offset(1, -1, 2);
    expect_vec_eq(b.min, -6.5f, -3.5f, -0.5f);
    expect_vec_eq(b.max, 7.5f, 1.5f, 4.5f);
}

TEST(box_bounds, scale_about_centre_keeps_at_half_collapses_at_zero_doubles_at_one)
{
    cBox_bounds b = box({-1, 2, 4}, {3, 6, 5});
    // The factor times the full side gives the new half side, so 0.5 keeps the box. With centre
    // (1, 4, 4.5) and sides 4, 4, 1, a factor of 1 gives x = 1 - 4 to 1 + 4 and z = 4.5 - 1 to 4.5
    // + 1.
    b.scale_about_centre(0.5f);
    expect_vec_eq(b.min, -1, 2, 4);
    expect_vec_eq(b.max, 3, 6, 5);
    b.scale_about_centre(1.0f);
    expect_vec_eq(b.min, -3, 0, 3.5f);
    expect_vec_eq(b.max, 5, 8, 5.5f);
    // Comes last, because a box collapsed to its centre has no size left to scale.
    b.scale_about_centre(0.0f);
    expect_vec_eq(b.min, 1, 4, 4.5f);
    expect_vec_eq(b.max, 1, 4, 4.5f);
}

TEST(box_bounds, measures)
{
    // Sides of 2, 3 and 6 give a whole diagonal: the root of 4 + 9 + 36 is 7.
    const cBox_bounds b = box({-1, 2, 4}, {1, 5, 10});
    expect_vec_eq(b.centre(), 0, 3.5f, 7);
    // The bottom is the face at the smallest z, so only z differs from the centre.
    expect_vec_eq(b.bottom_centre(), 0, 3.5f, 4);
    expect_vec_eq(b.size(), 2, 3, 6);
    EXPECT_FLOAT_EQ(b.diagonal(), 7.0f);
    EXPECT_FLOAT_EQ(b.half_diagonal(), 3.5f);
    EXPECT_FLOAT_EQ(b.largest_side(), 6.0f);
    // The longest side was z above; here it is x, then y, so each axis wins once.
    EXPECT_FLOAT_EQ(box({0, 0, 0}, {9, 1, 2}).largest_side(), 9.0f);
    EXPECT_FLOAT_EQ(box({0, 0, 0}, {1, 9, 2}).largest_side(), 9.0f);
}

TEST(box_bounds, contains_inclusive_and_strict)
{
    // Strict containment needs a gap at every face, so a single touching face, or the box itself,
    // fails it. Sticking out on one axis fails both kinds.
    const cBox_bounds outer = box({0, 0, 0}, {4, 4, 4});
    struct {
        cBox_bounds inner;
        bool inclusive, strict;
    } const cases[] = {
        {box({0, 0, 0}, {4, 4, 4}), true, false},  // itself
        {box({1, 1, 1}, {3, 3, 3}), true, true},
        {box({0, 1, 1}, {3, 3, 3}), true, false},  // touching one face
        {box({1, 1, 1}, {3, 3, 4}), true, false},
        {box({1, 1, 1}, {3, 5, 3}), false, false},
        {box({-1, 1, 1}, {3, 3, 3}), false, false},
        {box({5, 5, 5}, {6, 6, 6}), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(outer.contains(c.inner, true), c.inclusive);
        EXPECT_EQ(outer.contains(c.inner, false), c.strict);
    }
}

TEST(box_bounds, boxes_overlap_unless_one_lies_in_a_slab_beyond_the_other)
{
    // The answer is false only when the whole of b fits in one slab beyond a face of a. {2, 0, 0}
    // to {3, 1, 1} does; stretched to z = 1025 it no longer fits and counts as overlapping, though
    // the two do not touch.
    const cBox_bounds a = box({0, 0, 0}, {1, 1, 1});
    struct {
        cBox_bounds b;
        bool overlap;
    } const cases[] = {
        {box({1, 0, 0}, {2, 1, 1}), true},         // sharing a face
        {box({0.5f, 0.5f, 0.5f}, {3, 3, 3}), true},
        {box({0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}), true},  // inside
        {box({-5, -5, -5}, {5, 5, 5}), true},      // around
        {box({2, 0, 0}, {3, 1, 1}), false},        // beyond +x
        {box({-3, 0, 0}, {-2, 1, 1}), false},      // beyond -x
        {box({0, 2, 0}, {1, 3, 1}), false},
        {box({0, -3, 0}, {1, -2, 1}), false},
        {box({0, 0, 2}, {1, 1, 3}), false},
        {box({0, 0, -3}, {1, 1, -2}), false},
        {box({5, 5, 5}, {6, 6, 6}), false},        // beyond in every direction
        // Reaching past +-1024 on any axis escapes every slab.
        {box({2, 0, 0}, {1030, 1, 1}), true},
        {box({2, 0, 0}, {3, 1, 1025}), true},
        {box({-1025, 0, 0}, {-2, 1, 1}), true},
        {box({2, -2000, 0}, {3, 1, 1}), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(boxes_overlap(a, c.b), c.overlap)
            << c.b.min.x << "," << c.b.min.y << "," << c.b.min.z << " .. " << c.b.max.x << "," << c.b.max.y << ","
            << c.b.max.z;
}

TEST(box_bounds, screen_bounds_encloses_the_projected_corners)
{
    const cGl_matrices saved = g_gl_matrices;
    const int16_t saved_height = g_window_height;
    // Identity matrices over a 64-pixel window: x and y map from -1..1 onto
    // 0..64, depth from -1..1 onto 0..1, and window y counts from the top.
    for (int i = 0; i < 16; ++i) g_gl_matrices.modelview[i] = g_gl_matrices.projection[i] = (i % 5 == 0) ? 1.0 : 0.0;
    g_gl_matrices.viewport[0] = 0;
    g_gl_matrices.viewport[1] = 0;
    g_gl_matrices.viewport[2] = 64;
    g_gl_matrices.viewport[3] = 64;
    // Has to match the viewport height, since window y is counted back from it.
    g_window_height = 64;

    // x = 0.5 maps to (0.5 + 1) x 32 = 48. y = 0.25 maps to 40 from below, which is 64 - 40 = 24
    // from the top, so the upper edge of the box gives the smaller y. Depth 0.5 maps to 0.75.
    const cBox_bounds s = box({0, 0, 0}, {0.5f, 0.25f, 0.5f}).screen_bounds();
    expect_vec_eq(s.min, 32, 24, 0.5f);
    expect_vec_eq(s.max, 48, 32, 0.75f);

    // Reached even after a failed check, because EXPECT does not leave the test.
    g_gl_matrices = saved;
    g_window_height = saved_height;
}

// ---- Guide points --------------------------------------------------------------

TEST(point_list, add_unique_skips_exact_duplicates_only)
{
    cPoint_list list;
    list.add_unique({1, 2, 3});
    list.add_unique({1, 2, 3});
    EXPECT_EQ(list.count(), 1);
    // One float step away on a single axis is already a different point; there is no tolerance.
    list.add_unique({1, 2, std::nextafter(3.0f, 4.0f)});
    list.add_unique({std::nextafter(1.0f, 0.0f), 2, 3});
    EXPECT_EQ(list.count(), 3);
    // The first point is no longer the last one added, so the search must cover the whole list.
    list.add_unique({1, 2, 3});
    EXPECT_EQ(list.count(), 3);
}

TEST(point_list, snap_pulls_each_axis_at_most_twice_within_the_reach)
{
    cFixed_view_services view;
    view.scale = 10.0f;  // reach 10 x 0.08 x 0.3 = 0.24
    cPoint_list list;
    list.add_unique({1.0f, 50, 50});
    list.add_unique({1.1f, 60, 60});
    list.add_unique({1.2f, 70, 70});

    cVec3 p{1.05f, 5, 5};
    // The guide at 1.2 is only 0.1 from the snapped x and so within reach, but two pulls are the
    // limit for an axis. The result is 3, as many as the list holds, although x moved just twice.
    EXPECT_EQ(list.snap(p, false), 3);
    EXPECT_FLOAT_EQ(p.x, 1.1f);  // 1.0, then 1.1; the third guide is not used
    EXPECT_FLOAT_EQ(p.y, 5.0f);
    EXPECT_FLOAT_EQ(p.z, 5.0f);

    // The second snap compares against the already snapped coordinate.
    cPoint_list chain;
    chain.add_unique({0.2f, 0, 0});
    chain.add_unique({0.4f, 0, 0});
    // The guide at 0.4 is out of reach from 0 but only 0.2 away once x has moved to 0.2.
    cVec3 q{0.0f, 9, 9};
    chain.snap(q, false);
    EXPECT_FLOAT_EQ(q.x, 0.4f);
}

TEST(point_list, snap_reach_is_strict_and_follows_the_view_scale)
{
    cFixed_view_services view;
    view.scale = 10.0f;  // reach 10 x 0.08 x 0.3 = 0.24 (as a float, 0.24f)
    cPoint_list list;
    list.add_unique({0.24f, 100, 100});
    cVec3 p{0, 0, 0};
    list.snap(p, false);
    EXPECT_EQ(p.x, 0.0f);  // exactly at the reach: not pulled

    cPoint_list near;
    // One float step inside the reach is enough for a full pull, which lands exactly on the guide.
    near.add_unique({std::nextafter(0.24f, 0.0f), 100, 100});
    near.snap(p, false);
    EXPECT_EQ(p.x, std::nextafter(0.24f, 0.0f));

    // A tenth of the scale gives a tenth of the reach, so a guide 0.03 away, well within reach
    // before, no longer pulls.
    view.scale = 1.0f;  // reach 0.024
    cPoint_list small;
    small.add_unique({0.03f, 100, 100});
    cVec3 r{0, 0, 0};
    small.snap(r, false);
    EXPECT_EQ(r.x, 0.0f);
}

TEST(point_list, soft_snap_pulls_harder_the_closer_the_guide)
{
    cFixed_view_services view;
    view.scale = 10.0f;  // reach 0.24
    cPoint_list list;
    list.add_unique({1.0f, 2.0f, 100});

    // The y distance of 0.12 over the reach of 0.24 gives f = 0.5, and 2 + 0.5 x 0.12 = 2.06. z is
    // 100 away from its guide and stays.
    cVec3 on{1.0f, 2.12f, 0};  // half the reach from the guide
    list.snap(on, true);
    EXPECT_EQ(on.x, 1.0f);            // on the guide: f = 0 keeps the guide's value
    EXPECT_NEAR(on.y, 2.06f, 1e-6f);  // halfway: f = 0.5, pulled halfway
    EXPECT_EQ(on.z, 0.0f);
}

TEST(point_list, snap_on_an_empty_list_leaves_the_point)
{
    cPoint_list list;
    cVec3 p{1, 2, 3};
    EXPECT_EQ(list.snap(p, false), 0);
    EXPECT_EQ(p, (cVec3{1, 2, 3}));
}

// ---- Direction functions -------------------------------------------------------

TEST(directions, cos_between_of_unit_copies_and_zero_for_a_zero_vector)
{
    // Lengths do not matter: 2 and 5 along the same axis still give 1. A zero vector has no
    // direction, and the answer is 0 instead of the result of a division by zero.
    struct {
        cVec3 a, b;
        float cosine;
    } const cases[] = {
        {{2, 0, 0}, {5, 0, 0}, 1.0f},  {{1, 0, 0}, {0, 3, 0}, 0.0f},      {{1, 1, 0}, {-2, -2, 0}, -1.0f},
        {{2, 0, 0}, {1, 1, 0}, 0.70710677f}, {{0, 0, 0}, {1, 0, 0}, 0.0f}, {{1, 2, 3}, {0, 0, 0}, 0.0f},
    };
    for (const auto& c : cases) EXPECT_NEAR(vec3_cos_between(c.a, c.b), c.cosine, 1e-6f);
}

TEST(directions, direction_from_angles_turns_up_about_x_then_z)
{
    // The start is (0, 0, 1). Turning by a about x gives (0, sin a, cos a), and turning that by b
    // about z gives (sin a sin b, sin a cos b, cos a). So 90, 90 ends at (1, 0, 0), and with a = 0
    // the sine removes b altogether.
    struct {
        float a, b;
        cVec3 expected;
    } const cases[] = {
        {0, 0, {0, 0, 1}},   {90, 0, {0, 1, 0}},  {-90, 0, {0, -1, 0}},
        {90, 90, {1, 0, 0}}, {90, -90, {-1, 0, 0}}, {45, 0, {0, 0.70710677f, 0.70710677f}},
        {0, 123, {0, 0, 1}},  // straight up ignores the turn about z
    };
    for (const auto& c : cases) {
        cVec3 d = direction_from_angles(c.a, c.b);
        EXPECT_NEAR(d.x, c.expected.x, 1e-6f) << c.a << "," << c.b;
        EXPECT_NEAR(d.y, c.expected.y, 1e-6f) << c.a << "," << c.b;
        EXPECT_NEAR(d.z, c.expected.z, 1e-6f) << c.a << "," << c.b;
        EXPECT_NEAR(d.length(), 1.0f, 1e-6f);
    }
}

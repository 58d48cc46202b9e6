/*
 * Checks three ways of reshaping a cPath: sampling it as a Bezier curve with its points as control
 * points, refining it by inserting points, and turning its segments to multiples of an angle. The
 * first two return new paths, while snap_segment_angles changes the path in place. Positions
 * expected to be carried over are compared exactly, and most computed ones within a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/path.h"
#include "foundation/random.h"

namespace {

using ch = ePath_channel;

// Channels are filled once all positions are in, because len_plus runs from 0 to 1 over the whole
// path and depends on its total length.
cPath path_through(std::initializer_list<cVec3> positions)
{
    cPath p;
    for (const cVec3& v : positions) p.append_position(v);
    p.update_channels(1.0f, false);
    return p;
}

float angle_deg(const cVec3& a, const cVec3& b) { return vec3_angle_between(a, b) * 180.0f / k_pi_f; }

} // namespace

TEST(bezier, a_straight_two_point_path_gives_evenly_spaced_samples)
{
    cPath p = path_through({{0, 0, 0}, {10, 0, 0}});
    cPath b = p.to_bezier(0.01f);
    // The first and last control points plus t = 0.01 .. ~0.99 accumulated in float.
    ASSERT_GE(b.count(), 100);
    ASSERT_LE(b.count(), 102);
    EXPECT_EQ(b.points.front().frame.origin, p.points.front().frame.origin);
    EXPECT_EQ(b.points.back().frame.origin, p.points.back().frame.origin);
    // The end points are left out, as they were compared exactly above. Sample i has t = 0.01 i,
    // which on a length of 10 gives x = 0.1 i.
    for (int i = 1; i + 1 < b.count(); ++i) {
        const cVec3& q = b.points[static_cast<size_t>(i)].frame.origin;
        EXPECT_NEAR(q.x, 0.1f * static_cast<float>(i), 1e-3f) << i;
        EXPECT_EQ(q.y, 0.0f);
        EXPECT_EQ(q.z, 0.0f);
    }
    EXPECT_EQ(b.points.front().channel(ch::len_plus), 0.0f);
    EXPECT_EQ(b.points.back().channel(ch::len_plus), 1.0f);
    for (int i = 1; i < b.count(); ++i) {
        EXPECT_GE(b.points[static_cast<size_t>(i)].channel(ch::len_plus),
                  b.points[static_cast<size_t>(i) - 1].channel(ch::len_plus));
        // From the second point on, Z points forward along the curve.
        cVec3 z = b.points[static_cast<size_t>(i)].frame.z_axis(1.0f);
        EXPECT_NEAR(z.x, 1.0f, 1e-5f) << i;
    }
}

TEST(bezier, a_curve_stays_inside_its_control_polygon_and_ends_at_its_ends)
{
    cPath p = path_through({{0, 0, 0}, {5, 10, 0}, {10, 0, 0}});
    cPath b = p.to_bezier(0.05f);
    EXPECT_EQ(b.points.back().frame.origin, p.points.back().frame.origin);
    // Quadratic Bezier: the middle sample lies at half the control height.
    float top = 0;
    for (const cPath_point& q : b.points) top = std::max(top, q.frame.origin.y);
    // At t = 0.5 the weights are 1/4, 1/2, 1/4, so y = 0.5 x 10 = 5, although the control point
    // itself lies at 10.
    EXPECT_NEAR(top, 5.0f, 0.05f);
    for (const cPath_point& q : b.points) {
        EXPECT_GE(q.frame.origin.x, -1e-4f);
        EXPECT_LE(q.frame.origin.x, 10.0001f);
    }
}

TEST(bezier, more_than_twelve_points_are_resampled_first)
{
    cPath p;
    for (int i = 0; i < 20; ++i)
        p.append_position({static_cast<float>(i), std::sin(static_cast<float>(i) * 0.5f), 0});
    p.update_channels(1.0f, false);
    // A spacing of one eleventh of the length gives 11 segments and so at most 12 points. That is
    // few enough for to_bezier to use them directly, so both calls must produce identical samples.
    cPath control = p.resample(p.length() / 11.0f, false, 0.75f, 2);
    ASSERT_LE(control.count(), 12);
    cPath b = p.to_bezier(0.1f);
    cPath direct = control.to_bezier(0.1f);
    ASSERT_EQ(b.count(), direct.count());
    for (int i = 0; i < b.count(); ++i)
        EXPECT_EQ(b.points[static_cast<size_t>(i)].frame.origin, direct.points[static_cast<size_t>(i)].frame.origin);
    EXPECT_EQ(b.points.front().frame.origin, control.points.front().frame.origin);
}

TEST(bezier, degenerate_inputs_finish)
{
    cPath one = path_through({{1, 2, 3}});
    EXPECT_EQ(one.to_bezier(0.01f).count(), 1);
    cPath two = path_through({{0, 0, 0}, {1, 0, 0}});
    // With a step of 0, below 0 or NaN, t would never advance to 1 and a sampling loop would not
    // end. The two source points are expected instead.
    EXPECT_EQ(two.to_bezier(0.0f).count(), 2);
    EXPECT_EQ(two.to_bezier(-1.0f).count(), 2);
    EXPECT_EQ(two.to_bezier(std::nanf("")).count(), 2);
    // Thirteen coincident points cannot be reduced: the path comes back.
    cPath same;
    // The length is 0, so the resampling spacing would be 0 as well.
    for (int i = 0; i < 13; ++i) same.append_position({4, 4, 4});
    EXPECT_EQ(same.to_bezier(0.01f).count(), 13);
}

TEST(point_insertion, inserts_between_points_and_drops_the_last_but_one)
{
    cPoint_list three;
    three.points = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}};
    // One point is inserted for each corner and the last but one is dropped, so n points become 2n
    // - 3: 3 stay 3, 4 become 5 and 5 become 7.
    cPoint_list r = three.insert_points(0.75f, 0.15f);
    ASSERT_EQ(r.count(), 3);
    EXPECT_EQ(r.points[0], three.points[0]);
    // T0 = P0 + 0.75 (P1 - P0) + 0.15 |P1 - P0| unit(P1 - P2)
    EXPECT_FLOAT_EQ(r.points[1].x, 3.0f);
    // P1 - P0 is 4 long, so x = 0.75 x 4 = 3. The unit vector from P2 to P1 is (0, -1, 0), so y =
    // -0.15 x 4 = -0.6, outside the corner.
    EXPECT_FLOAT_EQ(r.points[1].y, -0.6f);
    EXPECT_EQ(r.points[2], three.points[2]);

    cPoint_list five;
    five.points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    EXPECT_EQ(five.insert_points(0.5f, 0.0f).count(), 7);
    cPoint_list two;
    two.points = {{0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(two.insert_points(0.5f, 0.1f).count(), 2);
}

TEST(point_insertion, refines_positions_and_frames_together)
{
    cPath p = path_through({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {8, 4, 0}});
    cPath r = p.refined_by_insertion(0.75f, 0.15f);
    ASSERT_EQ(r.count(), 5);
    // Frame axes are stored as end points in space, so they are refined like positions. Inserting
    // into the list of Z tips with the same arguments must give exactly the refined path's z_end
    // values.
    cPoint_list z_tips = p.axis_tips(2).insert_points(0.75f, 0.15f);
    for (int i = 0; i < r.count(); ++i) EXPECT_EQ(r.points[static_cast<size_t>(i)].frame.z_end, z_tips.points[static_cast<size_t>(i)]);
    EXPECT_EQ(r.points.back().frame.origin, p.points.back().frame.origin);
    EXPECT_EQ(r.points.back().channel(ch::len_plus), p.points.back().channel(ch::len_plus));

    cPoint_list x_tips = p.axis_tips(0);
    ASSERT_EQ(x_tips.count(), 4);
    // A tip is the origin plus the axis at length 1; axis 0 is X and axis 2, used above, is Z.
    cVec3 expected = p.points[1].frame.origin + p.points[1].frame.x_axis(1.0f);
    EXPECT_EQ(x_tips.points[1], expected);
}

TEST(segment_angles, snap_to_steps_and_keep_lengths)
{
    cPath p;
    p.append_position({0, 0, 0});
    p.append_position({2.0f * cos_deg(30), 2.0f * sin_deg(30), 0});
    cVec3 second = p.points[1].frame.origin + cVec3{3.0f * cos_deg(60), 3.0f * sin_deg(60), 0};
    p.append_position(second);
    cVec3 y_before = p.points[1].frame.y_end;
    // The first segment turns from 30 to 0 degrees, moving point 1 to (2, 0, 0). Point 2, still at
    // about (3.23, 3.60), is then seen from there at about 71 degrees and snaps to 90. The second
    // length becomes about 3.80 instead of the original 3.
    p.snap_segment_angles({1, 0, 0}, 90.0f);
    cVec3 s1 = p.points[1].frame.origin - p.points[0].frame.origin;
    cVec3 s2 = p.points[2].frame.origin - p.points[1].frame.origin;
    EXPECT_NEAR(angle_deg(s1, {1, 0, 0}), 0.0f, 1e-3f);
    EXPECT_NEAR(angle_deg(s2, {1, 0, 0}), 90.0f, 1e-3f);
    EXPECT_NEAR(s1.length(), 2.0f, 1e-5f);
    // Each segment is measured from the already moved point before it.
    EXPECT_NEAR(s2.length(), vec3_distance(second, s1), 1e-5f);
    EXPECT_EQ(p.points[1].frame.y_end, y_before); // only origins move
}

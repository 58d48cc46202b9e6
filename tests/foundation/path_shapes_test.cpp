/*
 * Checks the shapes that cPath builds: frames blended between two ends or taken from a list, the
 * sine sample curve, rounded rectangles and quads, and rounding in place. The tests build a path,
 * call a shape method and compare points by index, so a change in the order or number of generated
 * points breaks them even when the outline stays the same. Results that should be copied are
 * compared exactly, computed ones mostly with a tolerance. Tests that look at the noise channel
 * first fix the process-wide random engine through a scoped object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/path.h"
#include "foundation/random.h"

namespace {

using ch = ePath_channel;

// Random draws under a fixed seed for the length of a test.
class cSeeded {
public:
    // The initializer runs before the body, so the engine flag is already switched when the seed
    // is set. exchange returns the old flag in the same step.
    explicit cSeeded(uint32_t seed) : saved_(use_mersenne_twister.exchange(true)) { random_seed_for_tests(seed); }
    // Puts back the engine choice only; the random state stays wherever the test's draws left it.
    ~cSeeded() { use_mersenne_twister = saved_; }

private:
    bool saved_;
};

// The tolerance is absolute and applies to each component, so callers pass a wider one where
// larger coordinates lose more float digits.
void expect_vec(const cVec3& v, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// Exact comparison, for values that must be copies and not recomputed. 0 equals -0, and a NaN
// component makes the result false.
bool same_vec(const cVec3& a, const cVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The axis ends are points in space, not directions, so two frames with the same orientation but
// different origins or axis lengths differ here.
bool same_frame(const cCoord_frame& a, const cCoord_frame& b)
{
    return same_vec(a.origin, b.origin) && same_vec(a.z_end, b.z_end) && same_vec(a.y_end, b.y_end) &&
           same_vec(a.x_end, b.x_end);
}

// Every channel but noise is 1, noise lies in [0, 1], weight is 1.
void expect_default_channels(const cPath_point& p)
{
    for (int c = 0; c < k_path_channel_count; ++c) {
        if (c != static_cast<int>(ch::noise)) {
            EXPECT_EQ(p.channels[c], 1.0f) << "channel " << c;
        }
    }
    EXPECT_GE(p.channel(ch::noise), 0.0f);
    EXPECT_LE(p.channel(ch::noise), 1.0f);
    EXPECT_EQ(p.weight, 1.0f);
}

// Origin (1, 2, 3), with the Z end 10 away along +Z and the Y end 5 away along +Y.
cCoord_frame frame_a()
{
    cCoord_frame f;
    f.set_from_points({1, 2, 3}, {1, 2, 13}, {1, 7, 3});
    return f;
}

// Its Z axis is as long as frame_a's but runs the opposite way, so halfway between the two frames
// the Z axes cancel out.
cCoord_frame frame_b()
{
    cCoord_frame f;
    f.set_from_points({-3, 6, 11}, {-3, 6, 1}, {2, 6, 11});
    return f;
}

// A path whose record fields are not the defaults, to see them reset.
cPath used_path()
{
    cPath p;
    p.flag = 5;
    p.tag = 9;
    p.radius = 4.0f;
    // Two old points make a missing reset visible in the count as well: two new frames would give
    // 4 points.
    p.append_position({7, 7, 7});
    p.append_position({8, 7, 7});
    return p;
}

} // namespace

TEST(path_shapes, set_between_frames_interpolates_from_a_to_b)
{
    // With a fixed seed the check that two noise values differ gives the same answer on each run,
    // not a rare chance failure.
    cSeeded seeded(3);
    const cCoord_frame a = frame_a(), b = frame_b();

    cPath two = used_path();
    two.set_between_frames(a, b, 2);
    EXPECT_EQ(two.flag, 0);
    EXPECT_EQ(two.tag, 0);
    EXPECT_EQ(two.radius, 0.0f);
    ASSERT_EQ(two.count(), 2);
    EXPECT_TRUE(same_frame(two.points[0].frame, a)) << "frames are taken, not recomputed";
    EXPECT_TRUE(same_frame(two.points[1].frame, b));
    for (const cPath_point& p : two.points) expect_default_channels(p);
    EXPECT_NE(two.points[0].channel(ch::noise), two.points[1].channel(ch::noise)) << "fresh noise per point";

    cPath one = used_path();
    one.set_between_frames(a, b, 1);
    ASSERT_EQ(one.count(), 1);
    // A single frame lies midway: x is (1 - 3) / 2 = -1, y is (2 + 6) / 2 = 4, z is (3 + 11) / 2 =
    // 7.
    expect_vec(one.points[0].frame.origin, -1, 4, 7);
    // The Z ends average to z = (13 + 1) / 2 = 7, which is the origin itself. The end points are
    // blended as they are, even when this leaves an axis of zero length.
    expect_vec(one.points[0].frame.z_end, -1, 4, 7);
    expect_vec(one.points[0].frame.y_end, 1.5f, 6.5f, 7);

    cPath five;
    five.set_between_frames(a, b, 5);
    ASSERT_EQ(five.count(), 5);
    const float xs[5] = {1, 0, -1, -2, -3};
    for (int i = 0; i < 5; ++i) {
        const float fi = static_cast<float>(i);
        // Five frames mean four equal steps, so the origin moves by (-4, 4, 8) / 4 = (-1, 1, 2)
        // each time.
        expect_vec(five.points[static_cast<size_t>(i)].frame.origin, xs[i], 2.0f + fi, 3.0f + 2.0f * fi);
    }
    // The last frame must equal b exactly, with no rounding left over from the blend.
    EXPECT_TRUE(same_frame(five.points[4].frame, b));

    // A count of zero or less still resets the path: the old points go and the flag returns to 0.
    cPath none = used_path();
    none.set_between_frames(a, b, 0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.flag, 0);
    none.set_between_frames(a, b, -3);
    EXPECT_TRUE(none.empty());
}

TEST(path_shapes, set_from_frames_keeps_every_frame_in_order)
{
    cSeeded seeded(4);
    cCoord_frame c;
    c.set_at_point({0, 0, -5});
    const std::vector<cCoord_frame> frames = {frame_a(), frame_b(), c};
    cPath p = used_path();
    p.set_from_frames(frames);
    EXPECT_EQ(p.flag, 0);
    EXPECT_EQ(p.tag, 0);
    EXPECT_EQ(p.radius, 0.0f);
    ASSERT_EQ(p.count(), 3);
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_TRUE(same_frame(p.points[i].frame, frames[i])) << i;
        expect_default_channels(p.points[i]);
    }
    // An empty list replaces the three points of the previous call with none, so the method sets
    // the path and does not append.
    p.set_from_frames({});
    EXPECT_TRUE(p.empty());
}

TEST(path_shapes, sample_curve_is_one_sine_wave_with_a_channel_hump)
{
    cSeeded seeded(5);
    // The brush library's sample stroke: w -256, ry -16, rz 0 around the origin.
    cPath p;
    p.append_sample_curve(-256, -16, 0, 0, 0, 0);
    ASSERT_EQ(p.count(), 36);
    struct cRow {
        int i;
        float x, y;
    };
    // Point i stands at theta = 10 * i degrees, with x = 128 - 256 * theta / 360 and y = -16 *
    // sin(theta). For i = 9 that is 128 - 64 = 64 and -16. The last point is at 350 degrees, so
    // the wave stops one step short of its full width.
    const cRow rows[] = {{0, 128, 0}, {9, 64, -16}, {18, 0, 0}, {27, -64, 16}, {35, -120.888885f, 2.7783766f}};
    for (const cRow& r : rows) expect_vec(p.points[static_cast<size_t>(r.i)].position(), r.x, r.y, 0, 1e-4f);

    // The channels follow sin^2(180 degrees * i / count), which is 0 at the first point. const_
    // stays 1, and noise is random, so it is not compared.
    const cPath_point& first = p.points[0];
    for (int c = 0; c < k_path_channel_count; ++c) {
        if (c == static_cast<int>(ch::const_)) {
            EXPECT_EQ(first.channels[c], 1.0f);
        } else if (c != static_cast<int>(ch::noise)) {
            EXPECT_EQ(first.channels[c], 0.0f) << "channel " << c;
        }
    }
    // Point 18 of 36 is the top of the hump, where sin^2(90 degrees) = 1 gives the same values as
    // a default point.
    expect_default_channels(p.points[18]);
    EXPECT_NEAR(p.points[9].channel(ch::speed), 0.5f, 1e-6f);           // sin^2(45 degrees)
    EXPECT_NEAR(p.points[35].channel(ch::pressure), 0.0075961f, 1e-6f); // sin^2(5 degrees): nearly 0 at the end
    EXPECT_EQ(p.points[35].channel(ch::const_), 1.0f);
    EXPECT_NE(p.points[0].channel(ch::noise), p.points[1].channel(ch::noise));

    // Points are appended looking back along the path.
    EXPECT_TRUE(same_vec(p.points[10].frame.z_end, p.points[9].position()));
}

TEST(path_shapes, sample_curve_offsets_and_refills_the_whole_path)
{
    cSeeded seeded(6);
    cPath p;
    // These four points move the curve to index 4 and bring the count to 4 + 36 = 40.
    for (int i = 0; i < 4; ++i) p.append_position({-10.0f - i, 0, 0});
    p.append_sample_curve(360, 2, 5, 1, 2, 3);
    ASSERT_EQ(p.count(), 40);
    // x = theta - 179, y = 2 + 2 sin theta, z = 3 - 5 cos theta.
    expect_vec(p.points[4].position(), -179, 2, -2);
    // Index 13 is the curve's own point 9, at theta = 90: x = 90 - 179, y = 2 + 2, z = 3 - 0.
    expect_vec(p.points[13].position(), -89, 4, 3);
    expect_vec(p.points[22].position(), 1, 2, 8);
    expect_vec(p.points[31].position(), 91, 0, 3);
    // Channels run over all 40 points: 0 at the old start, 1 at point 20.
    EXPECT_EQ(p.points[0].channel(ch::speed), 0.0f);
    EXPECT_EQ(p.points[0].channel(ch::const_), 1.0f);
    EXPECT_EQ(p.points[20].channel(ch::angle), 1.0f);
    // Point 10 of 40 is at 45 degrees of the hump, and sin^2 of that is 0.5. Counted over the
    // curve alone it would have another value.
    EXPECT_NEAR(p.points[10].channel(ch::mid), 0.5f, 1e-6f);
}

TEST(path_shapes, rounded_rect_corners_and_edges)
{
    cSeeded seeded(7);
    // Centre (10, 20), 8 x 4, radius 1, one segment: 3 points per corner, 45 degrees apart.
    cPath p;
    p.append_rounded_rect(10, 20, 3, 8, 4, 1, 1, false);
    ASSERT_EQ(p.count(), 12);
    const float d = 0.70710677f;
    // The arc centres lie one radius inside each side, at (13, 21), (7, 21), (7, 19) and (13, 19).
    // Each arc turns counterclockwise by 90 degrees, starting with the +X, +Y corner, so its first
    // point is (13 + 1, 21).
    const cVec3 expected[12] = {{14, 21, 3},          {13 + d, 21 + d, 3}, {13, 22, 3},          {7, 22, 3},
                                {7 - d, 21 + d, 3},   {6, 21, 3},          {6, 19, 3},           {7 - d, 19 - d, 3},
                                {7, 18, 3},           {13, 18, 3},         {13 + d, 19 - d, 3},  {14, 19, 3}};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        expect_vec(p.points[static_cast<size_t>(i)].position(), expected[i].x, expected[i].y, expected[i].z);
        expect_default_channels(p.points[static_cast<size_t>(i)]);
    }
    EXPECT_TRUE(same_vec(p.points[5].frame.z_end, p.points[4].position())) << "frames look back";

    cPath closed;
    closed.append_rounded_rect(10, 20, 3, 8, 4, 1, 1, true);
    ASSERT_EQ(closed.count(), 13);
    // Closing adds an exact copy of the first position as point 13, while its frame looks back at
    // point 12 like the others.
    EXPECT_TRUE(same_vec(closed.points[12].position(), closed.points[0].position()));
    EXPECT_TRUE(same_vec(closed.points[12].frame.z_end, closed.points[11].position()));
}

TEST(path_shapes, rounded_rect_point_counts_follow_the_float_accumulated_steps)
{
    struct cRow {
        int segments;
        bool close;
        int points;
    };
    // A corner normally has segments + 2 points: 2 segments give 4 * 4 = 16, and closing makes 17.
    // Negative segment counts act like 0, with two points per corner. Exact steps would give 32
    // points for 6 segments and 48 for 10, so changing how the angle advances can change these
    // rows.
    const cRow rows[] = {
        {-5, false, 8}, {-5, true, 9}, {-1, false, 8}, {0, false, 8},   {1, false, 12}, {2, true, 17},
        {5, false, 28},
        // 90 / 7 accumulated in float overshoots 180, 270 and 360: 8 + 7 + 7 + 7.
        {6, false, 29}, {10, false, 45},
    };
    for (const cRow& r : rows) {
        cPath p;
        p.append_rounded_rect(0, 0, 0, 10, 6, 2, r.segments, r.close);
        EXPECT_EQ(p.count(), r.points) << "segments " << r.segments << " close " << r.close;
    }
}

TEST(path_shapes, rounded_rect_reports_where_each_corner_starts)
{
    // One segment: three points per corner, after one point already there.
    cPath p;
    p.append_position({100, 100, 100});
    // -1 is no valid index, so an entry that was not written shows up in the comparison.
    int starts[4] = {-1, -1, -1, -1};
    p.append_rounded_rect(0, 0, 0, 8, 4, 1, 1, true, starts);
    // The starts are indices into the whole path, so the one earlier point shifts them from 0, 3,
    // 6, 9.
    const int one_segment[4] = {1, 4, 7, 10};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(starts[c], one_segment[c]) << c;
    // 90 / 7 accumulated in float: 8 + 7 + 7 + 7 points.
    cPath q;
    q.append_rounded_rect(0, 0, 0, 10, 6, 2, 6, false, starts);
    const int six_segments[4] = {0, 8, 15, 22};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(starts[c], six_segments[c]) << c;
}

TEST(path_shapes, rounded_rect_with_a_large_radius_is_a_circle)
{
    cPath p;
    // The radius is cut to half the side, 5, so all four arc centres fall on (3, -2). Four
    // segments give 6 points per corner: 24, and 25 with the closing point.
    p.append_rounded_rect(3, -2, 1.5f, 10, 10, 100, 4, true);
    ASSERT_EQ(p.count(), 25);
    for (const cPath_point& q : p.points) {
        EXPECT_NEAR(vec3_distance(q.position(), {3, -2, 1.5f}), 5.0f, 2e-6f);
        EXPECT_EQ(q.position().z, 1.5f);
    }
    // The shorter side bounds the radius of a non-square too: 10 x 4 rounds by 2.
    cPath q;
    q.append_rounded_rect(0, 0, 0, 10, 4, 100, -1, false);
    ASSERT_EQ(q.count(), 8);
    expect_vec(q.points[0].position(), 5, 0, 0);
    expect_vec(q.points[1].position(), 3, 2, 0);
    expect_vec(q.points[2].position(), -3, 2, 0);
}

TEST(path_shapes, rounded_rect_closes_on_its_own_first_point)
{
    cPath p;
    p.append_position({100, 100, 100});
    p.append_rounded_rect(0, 0, 0, 4, 4, 1, -1, true);
    ASSERT_EQ(p.count(), 10);
    expect_vec(p.points[9].position(), 2, 1, 0);
    // The shape starts at index 1, so closing must copy that point and not the path's own first
    // point at (100, 100, 100).
    EXPECT_TRUE(same_vec(p.points[9].position(), p.points[1].position()));
    EXPECT_TRUE(same_vec(p.points[1].frame.z_end, p.points[0].position())) << "the shape continues the path";
}

TEST(path_shapes, rounded_rect_in_frame_maps_the_new_points_into_the_frame)
{
    // Y along world -X, Z along world +Z, so X = Z x Y runs along world -Y:
    // a local point q lands at (5 - q.y, 6 - q.x, 7 + q.z).
    cCoord_frame frame;
    frame.set_from_points({5, 6, 7}, {5, 6, 8}, {4, 6, 7});
    cPath p;
    p.append_position({-1, -1, -1});
    p.append_position({-2, -1, -1});
    // A copy, not a reference: appending can reallocate the points, and a reference would not keep
    // the old value to compare with.
    const cCoord_frame before = p.points[1].frame;
    p.append_rounded_rect_in_frame(frame, 10, 20, 3, 8, 4, 1, 1, true);
    ASSERT_EQ(p.count(), 15);
    EXPECT_TRUE(same_frame(p.points[1].frame, before)) << "earlier points are left alone";
    const cVec3 local[4] = {{14, 21, 3}, {13, 22, 3}, {6, 19, 3}, {14, 19, 3}};
    // The rectangle's points 0, 2, 6 and 11, shifted by the two points already in the path.
    const int index[4] = {2, 4, 8, 13};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        // For k = 0 the local point (14, 21, 3) lands at (5 - 21, 6 - 14, 7 + 3) = (-16, -8, 10).
        expect_vec(p.points[static_cast<size_t>(index[k])].position(), 5 - local[k].y, 6 - local[k].x, 7 + local[k].z,
                   2e-5f);
    }
    // The closing copy is mapped too.
    EXPECT_TRUE(same_vec(p.points[14].position(), p.points[2].position()));
    // Whole frames are mapped: each z_end still lies on the previous point.
    for (size_t i = 3; i < p.points.size(); ++i) {
        // Point 2 is left out because the point before it was not moved into the frame, so the two
        // need not meet.
        SCOPED_TRACE(i);
        expect_vec(p.points[i].frame.z_end, p.points[i - 1].position().x, p.points[i - 1].position().y,
                   p.points[i - 1].position().z, 2e-5f);
    }
}

TEST(path_shapes, rounded_quad_matches_the_rectangle_of_the_same_corners)
{
    cPath quad, rect;
    // The corners are given in the order the rectangle walks them, from (+X, +Y) counterclockwise.
    // This is what lets the points be compared index by index.
    quad.append_rounded_quad({4, 2, 0}, {-4, 2, 0}, {-4, -2, 0}, {4, -2, 0}, 1, 1, true);
    rect.append_rounded_rect(0, 0, 0, 8, 4, 1, 1, true);
    ASSERT_EQ(quad.count(), 13);
    ASSERT_EQ(rect.count(), 13);
    for (size_t i = 0; i < quad.points.size(); ++i) {
        SCOPED_TRACE(i);
        const cVec3& r = rect.points[i].position();
        expect_vec(quad.points[i].position(), r.x, r.y, r.z, 1e-6f);
    }
    // A large radius is bounded by half the shortest side.
    cPath big;
    big.append_rounded_quad({4, 2, 0}, {-4, 2, 0}, {-4, -2, 0}, {4, -2, 0}, 50, -1, false);
    ASSERT_EQ(big.count(), 8);
    // The shortest side is 4, so the radius becomes 2. The first arc is centred at (2, 0) and runs
    // from (4, 0) to (2, 2).
    expect_vec(big.points[0].position(), 4, 0, 0);
    expect_vec(big.points[1].position(), 2, 2, 0);
    expect_vec(big.points[2].position(), -2, 2, 0);
    expect_vec(big.points[5].position(), -2, -2, 0);
}

TEST(path_shapes, rounded_quad_arcs_stay_horizontal_on_a_tilted_quad)
{
    // The top edge is 2 higher than the bottom edge; sides are sqrt(20) long.
    cPath p;
    p.append_rounded_quad({4, 2, 2}, {-4, 2, 2}, {-4, -2, 0}, {4, -2, 0}, 1, 2, false);
    ASSERT_EQ(p.count(), 16);
    // p0's arc centre: p0 + 1 along -X + 1 along unit(0, -4, -2).
    const float cy = 2.0f - 0.8944272f, cz = 2.0f - 0.4472136f;
    expect_vec(p.points[0].position(), 4, cy, cz);
    // The arc's last point is a full radius from its centre along Y, with z unchanged: the tilt of
    // the sides moves the centre but does not shorten the arc.
    expect_vec(p.points[3].position(), 3, cy + 1, cz);
    expect_vec(p.points[8].position(), -4, -2.0f + 0.8944272f, 0.4472136f);
    for (size_t c = 0; c < 4; ++c)
        for (size_t j = 1; j < 4; ++j)
            EXPECT_EQ(p.points[4 * c + j].position().z, p.points[4 * c].position().z) << "corner " << c;
}

TEST(path_shapes, rounded_quad_offset_grows_and_lifts_the_corners)
{
    // With radius 0 every corner is two points at the moved corner itself.
    const cVec3 p0{1, 1, 0}, p1{-1, 1, 0}, p2{-1, -1, 0}, p3{1, -1, 0};
    struct cRow {
        float grow, lift;
        float x, y, z; // the moved top-right corner; the others mirror it
    };
    // The square's edges follow the axes, so grow adds directly to both coordinates: 1 + 0.5 =
    // 1.5. A negative grow shrinks it to 0.5, and lift is added to z.
    const cRow rows[] = {
        {0.5f, 2, 1.5f, 1.5f, 2}, {-0.5f, 0, 0.5f, 0.5f, 0}, {0, -3, 1, 1, -3}, {0, 0, 1, 1, 0},
    };
    for (const cRow& r : rows) {
        SCOPED_TRACE(r.grow);
        SCOPED_TRACE(r.lift);
        cPath p;
        p.append_rounded_quad_offset(p0, p1, p2, p3, r.grow, r.lift, 0, -1, true);
        ASSERT_EQ(p.count(), 9);
        const cVec3 corners[4] = {{r.x, r.y, r.z}, {-r.x, r.y, r.z}, {-r.x, -r.y, r.z}, {r.x, -r.y, r.z}};
        for (int c = 0; c < 4; ++c) {
            // Exact equality holds because the edges follow the axes, the offsets are halves,
            // which float stores exactly, and a zero radius adds nothing.
            EXPECT_TRUE(same_vec(p.points[static_cast<size_t>(2 * c)].position(), corners[c])) << "corner " << c;
            EXPECT_TRUE(same_vec(p.points[static_cast<size_t>(2 * c + 1)].position(), corners[c])) << "corner " << c;
        }
        EXPECT_TRUE(same_vec(p.points[8].position(), corners[0]));
    }
    // Each corner moves by grow away from the previous corner along one edge
    // and away from the next corner along the other, here on a trapezoid.
    cPath t;
    t.append_rounded_quad_offset({1, 1, 0}, {-1, 1, 0}, {-2, -1, 0}, {2, -1, 0}, 1, 0, 0, -1, false);
    ASSERT_EQ(t.count(), 8);
    // p0 + unit(p0 - p3) - unit(p1 - p0) = (1, 1) + (-1, 2) / sqrt(5) + (1, 0).
    expect_vec(t.points[0].position(), 2.0f - 0.4472136f, 1.0f + 0.8944272f, 0);
    // Index 2 is the first point of the second corner, and the trapezoid is symmetric, so this
    // mirrors point 0 in x.
    expect_vec(t.points[2].position(), -2.0f + 0.4472136f, 1.0f + 0.8944272f, 0);
}

TEST(path_shapes, ceil_xy_rounds_x_and_y_up_in_place)
{
    cPath p;
    p.append_position({1.2f, -1.5f, 3.7f});
    p.append_position({-0.25f, 7, -2.5f});
    p.append_position({4, 4.0001f, 0.5f});
    // Each of the three points has at least one coordinate to round, so the result equals both the
    // number of points and the number changed.
    EXPECT_EQ(p.ceil_xy(), 3);
    struct cRow {
        float x, y, z;
    };
    // Rounding goes toward positive infinity, so -1.5 becomes -1 and 4.0001 becomes 5. -0.25
    // rounds to -0, which compares equal to 0. z keeps its fraction.
    const cRow expected[3] = {{2, -1, 3.7f}, {0, 7, -2.5f}, {4, 5, 0.5f}};
    for (int i = 0; i < 3; ++i) {
        const cVec3& q = p.points[static_cast<size_t>(i)].position();
        EXPECT_EQ(q.x, expected[i].x) << i;
        EXPECT_EQ(q.y, expected[i].y) << i;
        EXPECT_EQ(q.z, expected[i].z) << i;
    }
    cPath empty;
    EXPECT_EQ(empty.ceil_xy(), 0);
}

// Sub-paths, simplification, repeat removal, corner cutting and extending
// or trimming paths to a length.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/path.h"

namespace {

using ch = ePath_channel;
constexpr float k_nan = std::numeric_limits<float>::quiet_NaN();
constexpr float k_inf = std::numeric_limits<float>::infinity();

// A path through the positions; each point's speed channel holds its index,
// so results show which source points they come from.
cPath path_through(const std::vector<cVec3>& positions)
{
    cPath p;
    for (const cVec3& v : positions) {
        p.append_position(v);
        p.points.back().channel(ch::speed) = static_cast<float>(p.count() - 1);
    }
    return p;
}

cPath straight_path(int n, float spacing)
{
    std::vector<cVec3> v;
    for (int i = 0; i < n; ++i) v.push_back({spacing * static_cast<float>(i), 0, 0});
    return path_through(v);
}

void expect_positions(const cPath& p, const std::vector<cVec3>& expected, float tol = 1e-5f)
{
    ASSERT_EQ(p.count(), static_cast<int>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const cVec3& v = p.points[i].frame.origin;
        EXPECT_NEAR(v.x, expected[i].x, tol) << "point " << i;
        EXPECT_NEAR(v.y, expected[i].y, tol) << "point " << i;
        EXPECT_NEAR(v.z, expected[i].z, tol) << "point " << i;
    }
}

bool same_point(const cPath_point& a, const cPath_point& b)
{
    for (int c = 0; c < k_path_channel_count; ++c)
        if (!(a.channels[c] == b.channels[c])) return false;
    const cCoord_frame &f = a.frame, &g = b.frame;
    return a.weight == b.weight && f.origin == g.origin && f.z_end == g.z_end && f.y_end == g.y_end &&
           f.x_end == g.x_end;
}

void expect_same_path(const cPath& a, const cPath& b)
{
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.tag, b.tag);
    EXPECT_EQ(a.radius, b.radius);
    ASSERT_EQ(a.count(), b.count());
    for (int i = 0; i < a.count(); ++i)
        EXPECT_TRUE(same_point(a.points[static_cast<size_t>(i)], b.points[static_cast<size_t>(i)])) << "point " << i;
}

} // namespace

TEST(path_sub_path, keeps_the_points_between_two_distances)
{
    cPath p = straight_path(6, 2.0f); // 0, 2, ..., 10
    p.flag = 3;
    p.tag = 5;
    p.radius = 2.0f;

    cPath s = p.sub_path(3.0f, 7.0f, false);
    expect_positions(s, {{3, 0, 0}, {4, 0, 0}, {6, 0, 0}, {7, 0, 0}});
    EXPECT_EQ(s.flag, 0);
    EXPECT_EQ(s.tag, 5);
    EXPECT_EQ(s.radius, 2.0f);
    // Without a refill the channels are the source's, blended at the cut ends.
    const float speed[] = {1.5f, 2.0f, 3.0f, 3.5f};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s.points[static_cast<size_t>(i)].channel(ch::speed), speed[i]);
    EXPECT_EQ(s.points[1].channel(ch::len_plus), 1.0f); // not refilled

    cPath refilled = p.sub_path(3.0f, 7.0f, true);
    const float len_plus[] = {0, 0.25f, 0.75f, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(refilled.points[static_cast<size_t>(i)].channel(ch::len_plus), len_plus[i]);

    // Up to the exact length the walk already holds the end point.
    expect_positions(p.sub_path(0.0f, 10.0f, false), {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {6, 0, 0}, {8, 0, 0}, {10, 0, 0}});
    // A cut on a source point keeps that point and adds the cut point on it.
    expect_positions(p.sub_path(-5.0f, 4.0f, false), {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 0, 0}});
    // Past the end both cuts read the last point.
    expect_positions(p.sub_path(12.0f, 20.0f, false), {{10, 0, 0}, {10, 0, 0}});

    // Shorter paths are copied.
    cPath one = path_through({{1, 2, 3}});
    one.flag = 8;
    expect_same_path(one.sub_path(0.0f, 1.0f, true), one);
}

TEST(path_sub_path, reversed_distances_and_the_scaled_and_fraction_forms)
{
    cPath p = straight_path(6, 2.0f);
    p.tag = 1;
    const float pairs[][2] = {{3, 7}, {0, 10}, {-5, 4}, {-2, -6}, {1, 25}, {4, 4}};
    for (const auto& d : pairs) {
        SCOPED_TRACE(testing::Message() << d[0] << " " << d[1]);
        expect_same_path(p.sub_path(d[1], d[0], true), p.sub_path(d[0], d[1], true));
    }
    // A negative distance exchanged into d0 is clamped too: before the start,
    // a leading zero-length segment would otherwise send the lookup to the end.
    cPath repeat = path_through({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    expect_positions(repeat.sub_path(5.0f, -1.0f, false), {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 0, 0}});
    expect_same_path(repeat.sub_path(5.0f, -1.0f, false), repeat.sub_path(-1.0f, 5.0f, false));

    expect_same_path(p.sub_path_scaled(1.5f, 3.5f, 2.0f, false), p.sub_path(3.0f, 7.0f, false));
    expect_same_path(p.sub_path_fraction(0.25f, 0.75f, false), p.sub_path(2.5f, 7.5f, false));
    expect_same_path(p.sub_path_fraction(0.0f, 1.0f, false), p.sub_path(0.0f, 10.0f, false));
}

TEST(path_simplify, straight_runs_keep_only_their_ends)
{
    cPath p = straight_path(6, 1.0f);
    p.flag = 2;
    p.tag = 4;
    p.radius = 3.0f;
    cPath s = p.simplify_by_angle(1.0f, false);
    expect_positions(s, {{0, 0, 0}, {5, 0, 0}});
    EXPECT_EQ(s.flag, 0);
    EXPECT_EQ(s.tag, 0);
    EXPECT_EQ(s.radius, 0.0f);
    // Threshold 0 keeps every point.
    EXPECT_EQ(p.simplify_by_angle(0.0f, false).count(), 6);

    // Around a right-angled corner: the corner point still looks back along
    // the first leg, so the point after it carries the turn.
    cPath corner = path_through({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}});
    cPath c = corner.simplify_by_angle(45.0f, false);
    expect_positions(c, {{0, 0, 0}, {2, 1, 0}, {2, 3, 0}});
    EXPECT_EQ(c.points[1].channel(ch::speed), 3.0f);
    // (1 - 1/sqrt(5)) x 90 = 49.75 degrees at that point: a higher threshold drops it.
    expect_positions(corner.simplify_by_angle(50.0f, false), {{0, 0, 0}, {2, 3, 0}});

    // A refresh refills frames and channels; with radius 0 every angle is sqrt(0.5).
    cPath r = corner.simplify_by_angle(45.0f, true);
    for (const cPath_point& pt : r.points) EXPECT_EQ(pt.channel(ch::angle), 0.70710677f);
    EXPECT_EQ(r.points[2].channel(ch::len_plus), 1.0f);
    EXPECT_NEAR(r.points[1].frame.z_end.x, 0.0f, 1e-6f); // looks back at the kept point before it
    EXPECT_NEAR(r.points[0].frame.z_end.x, -2.0f, 1e-6f); // toward 2 x (0,0,0) - (2,1,0)
    EXPECT_NEAR(r.points[0].frame.z_end.y, -1.0f, 1e-6f);

    cPath two = straight_path(2, 1.0f);
    two.flag = 7;
    expect_same_path(two.simplify_by_angle(10.0f, true), two);
}

TEST(path_repeats, later_points_at_the_last_kept_position_are_dropped)
{
    cPath p = path_through({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0.001f}, {1, 0, 0}, {0, 0, 0}});
    p.flag = 1;
    p.tag = 6;
    p.radius = 2.0f;
    cPath q = p.without_repeats();
    expect_positions(q, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0.001f}, {1, 0, 0}, {0, 0, 0}}, 0.0f);
    const float from[] = {0, 2, 4, 5, 6};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(q.points[static_cast<size_t>(i)].channel(ch::speed), from[i]);
    EXPECT_EQ(q.flag, 0);
    EXPECT_EQ(q.tag, 6);
    EXPECT_EQ(q.radius, 2.0f);

    cPath one = path_through({{1, 1, 1}});
    one.flag = 4;
    expect_same_path(one.without_repeats(), one);
}

TEST(path_cut_corners, half_amount_gives_the_quarter_points)
{
    cPath open = path_through({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    open.flag = 5;
    open.tag = 2;
    open.radius = 1.0f;
    cPath c = open.cut_corners_once(0.5f, 0);
    expect_positions(c, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 1, 0}, {4, 3, 0}, {4, 4, 0}});
    EXPECT_EQ(c.flag, 0);
    EXPECT_EQ(c.tag, 2);
    EXPECT_EQ(c.radius, 1.0f);
    EXPECT_FLOAT_EQ(c.points[1].channel(ch::speed), 0.25f);
    EXPECT_FLOAT_EQ(c.points[3].channel(ch::speed), 1.25f);

    // Mode 1 closes the path: the ends wrap round to the other end.
    expect_positions(open.cut_corners_once(0.5f, 1),
                     {{4, 3, 0}, {1, 0, 0}, {3, 0, 0}, {4, 1, 0}, {4, 3, 0}, {1, 0, 0}});
    // Mode 2 closes only a path whose ends coincide.
    expect_positions(open.cut_corners_once(0.5f, 2), {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 1, 0}, {4, 3, 0}, {4, 4, 0}});
    cPath loop = path_through({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 0, 0}});
    expect_positions(loop.cut_corners_once(0.5f, 2),
                     {{1, 1, 0}, {1, 0, 0}, {3, 0, 0}, {4, 1, 0}, {4, 3, 0}, {3, 3, 0}, {1, 1, 0}, {1, 0, 0}});
    expect_positions(loop.cut_corners_once(0.5f, 0),
                     {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 1, 0}, {4, 3, 0}, {3, 3, 0}, {1, 1, 0}, {0, 0, 0}});

    // Amount 0, or two points, give an unchanged copy.
    expect_same_path(open.cut_corners_once(0.0f, 1), open);
    cPath two = path_through({{0, 0, 0}, {4, 0, 0}});
    two.flag = 3;
    expect_same_path(two.cut_corners_once(0.5f, 1), two);
}

TEST(path_cut_corners, repeated_cuts_replace_the_path)
{
    const cPath open = path_through({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
    cPath twice = open;
    twice.cut_corners(0.5f, 2, 0);
    EXPECT_EQ(twice.count(), 12);
    expect_same_path(twice, open.cut_corners_once(0.5f, 0).cut_corners_once(0.5f, 0));

    for (auto [amount, times] : {std::pair{0.0f, 3}, std::pair{0.5f, 0}, std::pair{0.5f, -2}}) {
        cPath same = open;
        same.cut_corners(amount, times, 1);
        expect_same_path(same, open);
    }
}

TEST(path_extend_or_trim, extends_along_the_last_segment_in_whole_steps)
{
    cPath p = straight_path(3, 4.0f); // length 8, step trunc(8 / 3) = 2
    p.extend_or_trim(14.0f);
    expect_positions(p, {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {10, 0, 0}, {12, 0, 0}, {14, 0, 0}});
    EXPECT_FLOAT_EQ(p.length(), 14.0f);
    // Appended points look back along the path.
    EXPECT_NEAR(p.points[5].frame.z_end.x, 12.0f, 1e-5f);

    // Only whole steps are added: the length approaches the target from below.
    cPath q = straight_path(3, 4.0f);
    q.extend_or_trim(13.0f);
    expect_positions(q, {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}, {10, 0, 0}, {12, 0, 0}});

    // One point: straight up its Z axis by the target.
    cPath one;
    one.append_position({1, 2, 3});
    one.extend_or_trim(5.0f);
    expect_positions(one, {{1, 2, 3}, {1, 2, 8}});
}

TEST(path_extend_or_trim, trims_at_the_fraction_of_the_target)
{
    cPath p = straight_path(3, 4.0f);
    p.extend_or_trim(6.0f);
    expect_positions(p, {{0, 0, 0}, {4, 0, 0}, {6, 0, 0}});
    EXPECT_FLOAT_EQ(p.points[2].channel(ch::speed), 1.5f); // blended before the trim

    cPath q = straight_path(3, 4.0f);
    q.extend_or_trim(4.0f); // on a point: nothing blended in
    expect_positions(q, {{0, 0, 0}, {4, 0, 0}});
    EXPECT_EQ(q.points[1].channel(ch::speed), 1.0f);

    cPath r = straight_path(3, 4.0f);
    r.extend_or_trim(1.0f);
    expect_positions(r, {{0, 0, 0}, {1, 0, 0}});
}

TEST(path_extend_or_trim, guarded_cases_finish)
{
    // Nothing for an empty path, a target of 0 or less (or not a number), or the current length.
    cPath empty;
    empty.extend_or_trim(5.0f);
    EXPECT_TRUE(empty.empty());
    for (float target : {0.0f, -3.0f, k_nan, 8.0f}) {
        cPath p = straight_path(3, 4.0f);
        p.extend_or_trim(target);
        EXPECT_EQ(p.count(), 3) << target;
    }

    // Shorter than its point count: the whole step would be 0, nothing is appended.
    cPath fine = straight_path(5, 0.5f); // length 2, 5 points
    fine.extend_or_trim(10.0f);
    EXPECT_EQ(fine.count(), 5);

    // A zero-length path grows along its last point's Z axis, here a collapsed one.
    cPath dot = path_through({{1, 1, 1}, {1, 1, 1}});
    dot.extend_or_trim(3.0f);
    expect_positions(dot, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});

    // A step count that no list can hold raises length_error before anything is appended.
    for (float target : {1e30f, k_inf}) {
        cPath p = straight_path(3, 4.0f);
        EXPECT_THROW(p.extend_or_trim(target), std::length_error) << target;
        EXPECT_EQ(p.count(), 3);
    }
}

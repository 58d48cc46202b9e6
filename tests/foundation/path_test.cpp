/*
 * Checks how a path keeps its points, their frames and their per-point channel values consistent.
 * Paths are built by appending positions, which sets up frames along the way. The channels that
 * depend on the whole path are filled in only when update_channels runs, so tests set the radius
 * and the finished stroke count before calling it. That count and the random generator switch are
 * process-wide state, which the tests put back after changing them. The remaining checks cover
 * random table wrap-around, weights, moves and lists of paths.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/path.h"
#include "foundation/random.h"

namespace {

using ch = ePath_channel;

// Lays n points along the x axis starting at 0, so 5 points with spacing 1 have length 4. The
// radius can be set last because appending does not derive the channels that use it.
cPath straight_path(int n, float spacing, float radius)
{
    cPath p;
    for (int i = 0; i < n; ++i) p.append_position({spacing * static_cast<float>(i), 0, 0});
    p.radius = radius;
    return p;
}

void expect_vec(const cVec3& v, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

} // namespace

TEST(path_channels, names_and_length_based_channels)
{
    cName_list names;
    path_channel_names(names);
    const char* expected[] = {"const", "speed", "angle", "...", "len+", "len-", "0101..", "mid", "noise", "rand"};
    ASSERT_EQ(names.count(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_STREQ(names[i], expected[i]);
    // Runs one step past both ends of the valid range 0 to 9, so out-of-range channel numbers must
    // give false.
    for (int c = -1; c <= 10; ++c) EXPECT_EQ(path_channel_is_length_based(c), c == 4 || c == 5 || c == 7) << c;
}

TEST(path_points, constructors_set_channels_and_draw_fresh_noise)
{
    random_seed_for_tests(11);
    // The exchange switches to the seeded engine and returns the old setting, which the last line
    // restores. With a fixed seed the two noise values below differ on every run or on none.
    bool saved = use_mersenne_twister.exchange(true);
    cPath_point a, b;
    for (int c = 0; c < 10; ++c) {
        // Channel 8 is noise, drawn afresh by each constructor, so it has no fixed value to
        // compare.
        if (c != 8) {
            EXPECT_EQ(a.channels[c], 1.0f);
        }
    }
    EXPECT_EQ(a.weight, 1.0f);
    EXPECT_NE(a.channel(ch::noise), b.channel(ch::noise));
    EXPECT_GE(a.channel(ch::noise), 0.0f);
    EXPECT_LE(a.channel(ch::noise), 1.0f);
    expect_vec(a.frame.x_end, -1, 0, 0);

    a.set_channels(0.25f, true);
    EXPECT_EQ(a.channel(ch::const_), 0.25f);
    // The flag decides whether the const channel takes the value too. With false it ends at 1, not
    // at the 0.25 left by the call before.
    a.set_channels(0.25f, false);
    EXPECT_EQ(a.channel(ch::const_), 1.0f);
    EXPECT_EQ(a.channel(ch::speed), 0.25f);

    // Scaling multiplies the const channel as well, 1 x 2 = 2, but leaves the weight alone.
    cPath_point scaled = a.scaled_channels(2.0f);
    EXPECT_EQ(scaled.channel(ch::speed), 0.5f);
    EXPECT_EQ(scaled.channel(ch::const_), 2.0f);
    EXPECT_EQ(scaled.weight, a.weight);

    cCoord_frame f;
    f.set_at_point({1, 2, 3});
    cPath_point from_frame;
    // Values other than the defaults go in first, so the checks prove that taking a frame resets
    // both channels and weight to 1.
    from_frame.channel(ch::speed) = 7;
    from_frame.weight = 3;
    from_frame.set_from_frame(f);
    expect_vec(from_frame.frame.origin, 1, 2, 3);
    EXPECT_EQ(from_frame.channel(ch::speed), 1.0f);
    EXPECT_EQ(from_frame.weight, 1.0f);

    cPath_point facing;
    // The channels come from the third argument. The z end is the target point itself, 5 units
    // away, not a unit vector.
    facing.set_facing({0, 0, 0}, {0, 5, 0}, scaled);
    EXPECT_EQ(facing.channel(ch::speed), 0.5f);
    expect_vec(facing.frame.z_end, 0, 5, 0);

    cPath_point copy;
    copy.assign(scaled);
    EXPECT_EQ(copy.channel(ch::noise), scaled.channel(ch::noise));
    use_mersenne_twister.store(saved);
}

TEST(path_records, appended_points_look_back_along_the_path)
{
    cPath p;
    p.append_position({0, 0, 0});
    expect_vec(p.points[0].frame.z_end, 0, 0, 1);  // one point: default axes
    p.append_position({0, 10, 0});
    // Axis ends are absolute points, not directions: z ends at the previous point, while x and y
    // end one unit from this point's origin (0, 10, 0).
    const cCoord_frame& second = p.points[1].frame;
    expect_vec(second.z_end, 0, 0, 0);
    expect_vec(second.x_end, -1, 10, 0);
    expect_vec(second.y_end, 0, 10, 1);
    // The first point is refreshed to look at the point before the start.
    expect_vec(p.points[0].frame.z_end, 0, -10, 0);
    // The point before the start is the second point mirrored through the first: 2 x 0 - 10 = -10.
    expect_vec(p.point_before_start(), 0, -10, 0);

    cPath one;
    one.append_position({3, 4, 5});
    // A lone point has no direction to look along, so a refresh collapses all three axis ends onto
    // its origin, unlike the append, which leaves default axes.
    one.update_frame(0);
    for (const cVec3* v : {&one.points[0].frame.z_end, &one.points[0].frame.y_end, &one.points[0].frame.x_end})
        expect_vec(*v, 3, 4, 5);
    one.update_frame(5); // past the end: nothing
    EXPECT_EQ(one.count(), 1);
}

TEST(path_records, close_last_point_and_length)
{
    cPath empty;
    expect_vec(empty.point_before_start(), 0, 0, 0);
    expect_vec(empty.last_point().frame.origin, 0, 0, 0);
    EXPECT_EQ(empty.length(), 0.0f);
    // Closing an empty path still adds a point.
    empty.close(0);
    EXPECT_EQ(empty.count(), 1);

    cPath p = straight_path(3, 2.0f, 0.0f);
    EXPECT_FLOAT_EQ(p.length(), 4.0f);
    p.close(0);
    ASSERT_EQ(p.count(), 4);
    expect_vec(p.points[3].frame.origin, 0, 0, 0);
    expect_vec(p.points[3].frame.z_end, 4, 0, 0); // looks back at the point before it
    // An index past the end still appends a point. It lands where the path already ends, so the
    // length stays 4 out + 4 back + 0 = 8.
    p.close(99);
    expect_vec(p.points[4].frame.origin, 0, 0, 0);
    EXPECT_FLOAT_EQ(p.length(), 8.0f);

    cPath broken = straight_path(3, 1.0f, 0.0f);
    // One NaN coordinate spoils both segments that touch the point; length reports 0 instead of
    // passing the NaN on.
    broken.points[1].frame.origin.y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(broken.length(), 0.0f);
}

TEST(path_records, derived_channels_of_a_straight_path)
{
    // The stroke count selects the random table entry, so it must be set before update_channels.
    // All points of a path share that one value.
    g_finished_stroke_count.store(3);
    cPath p = straight_path(5, 1.0f, 1.0f);
    p.update_channels();
    const float len_plus[] = {0, 0.25f, 0.5f, 0.75f, 1};
    // Mid rises from 0 at the ends to 1 halfway: at a quarter of the length it is 2 x 0.25 = 0.5.
    const float mid[] = {0, 0.5f, 1, 0.5f, 0};
    for (int i = 0; i < 5; ++i) {
        const cPath_point& pt = p.points[static_cast<size_t>(i)];
        EXPECT_FLOAT_EQ(pt.channel(ch::len_plus), len_plus[i]) << i;
        EXPECT_FLOAT_EQ(pt.channel(ch::len_minus), 1.0f - len_plus[i]) << i;
        EXPECT_FLOAT_EQ(pt.channel(ch::mid), mid[i]) << i;
        EXPECT_EQ(pt.channel(ch::parity), static_cast<float>(i & 1)) << i;
        EXPECT_EQ(pt.channel(ch::rand), random_table_value(3, 0)) << i;
    }
    EXPECT_EQ(p.points[0].channel(ch::angle), 0.70710677f);
    EXPECT_EQ(p.points[4].channel(ch::angle), 0.70710677f);
    for (int i = 1; i < 4; ++i) {
        float a = p.points[static_cast<size_t>(i)].channel(ch::angle);
        EXPECT_GT(a, 0.70710677f) << i;
        EXPECT_LT(a, 1.0f) << i;
    }

    // Radius 0: both window walks stop at once, every angle is sqrt(0.5).
    cPath q = straight_path(5, 1.0f, 0.0f);
    q.update_channels();
    for (const cPath_point& pt : q.points) EXPECT_EQ(pt.channel(ch::angle), 0.70710677f);

    // A new radius is taken; a partial refill leaves the length channels alone.
    cPath r = straight_path(4, 1.0f, 0.0f);
    // -1 is a marker that a full update would overwrite, since these values run from 0 to 1.
    for (cPath_point& pt : r.points) pt.channel(ch::len_plus) = -1;
    r.update_channels(2.5f, true);
    EXPECT_EQ(r.radius, 2.5f);
    EXPECT_EQ(r.points[2].channel(ch::len_plus), -1.0f);
    EXPECT_EQ(r.points[3].channel(ch::parity), 1.0f);
    g_finished_stroke_count.store(0);
}

TEST(path_records, a_turn_lowers_the_angle_channel)
{
    cPath p;
    // Two legs of 40 unit steps meeting at a right angle at point 40; the
    // smoothing reaches a few points in from the fixed ends, so the straight
    // run is sampled in the middle of the first leg.
    for (int i = 0; i <= 40; ++i) p.append_position({static_cast<float>(i), 0, 0});
    // Starts at 1 because the corner (40, 0) is already point 40; a duplicate would add a
    // zero-length segment there.
    for (int i = 1; i <= 40; ++i) p.append_position({40, static_cast<float>(i), 0});
    p.radius = 1.0f;
    p.update_channels();
    float at_corner = p.points[40].channel(ch::angle);
    float on_straight = p.points[20].channel(ch::angle);
    EXPECT_LT(at_corner, on_straight);
    EXPECT_LT(at_corner, 0.95f);
    EXPECT_GT(on_straight, 0.99f);
}

// With all points in one place the total length is 0, and 0 / 0 would give NaN. The tiny divisor
// makes every length fraction 0, even at the last point, which otherwise reaches 1.
TEST(path_records, zero_length_paths_divide_by_the_smallest_normal_float)
{
    cPath p;
    for (int i = 0; i < 3; ++i) p.append_position({1, 1, 1});
    p.update_channels();
    for (const cPath_point& pt : p.points) {
        EXPECT_EQ(pt.channel(ch::len_plus), 0.0f);
        EXPECT_EQ(pt.channel(ch::mid), 0.0f);
        EXPECT_FALSE(std::isnan(pt.channel(ch::angle)));
    }
}

TEST(path_records, random_table_lookups_wrap)
{
    float v = random_table_value(20000, 0);
    // The table has 16384 entries and the sum of both arguments wraps around it, so 20000 reads
    // entry 3616 and -1 reads the last one.
    EXPECT_EQ(v, random_table_value(20000 - 16384, 0));
    EXPECT_EQ(random_table_value(16383, 1), random_table_value(0, 0));
    EXPECT_EQ(random_table_value(-1, 0), random_table_value(16383, 0));
    // The largest int plus 1 must wrap to the smallest in 32 bits; both sides then read entry 0.
    EXPECT_EQ(random_table_value(std::numeric_limits<int32_t>::max(), 1),
              random_table_value(std::numeric_limits<int32_t>::min(), 0));
    for (int i = 0; i < 16384; i += 97) {
        float x = random_table_value(i, 0);
        EXPECT_GE(x, 0.0f);
        EXPECT_LE(x, 1.0f);
    }
    g_finished_stroke_count.store(20000);
    cPath p = straight_path(3, 1.0f, 1.0f);
    p.update_channels();
    EXPECT_EQ(p.points[1].channel(ch::rand), v);
    g_finished_stroke_count.store(0);
}

TEST(path_records, weights_and_moves)
{
    cPath p = straight_path(3, 1.0f, 2.0f);
    p.flag = 4;
    p.tag = 9;
    p.points[0].weight = 1;
    p.points[1].weight = 2;
    p.points[2].weight = 6;
    p.points[1].channel(ch::speed) = 0.5f;
    // Multiplies each weight by the point's channel: 2 x 0.5 = 1, while the others keep 1 and 6
    // because their speed is 1. The average is then (1 + 1 + 6) / 3.
    p.weight_by_channel(ch::speed);
    EXPECT_EQ(p.points[1].weight, 1.0f);
    p.average_weights();
    for (const cPath_point& pt : p.points) EXPECT_FLOAT_EQ(pt.weight, 8.0f / 3.0f);

    cPath moved(std::move(p));
    EXPECT_EQ(moved.count(), 3);
    EXPECT_EQ(moved.flag, 4);
    EXPECT_EQ(moved.tag, 9);
    EXPECT_EQ(moved.radius, 2.0f);
    // The moved-from path is read on purpose: a move must leave it empty with its plain numbers
    // zeroed, which a member-by-member move would not do.
    EXPECT_EQ(p.count(), 0);
    EXPECT_EQ(p.flag, 0);
    EXPECT_EQ(p.tag, 0);
    EXPECT_EQ(p.radius, 0.0f);
}

TEST(multi_path, list_helpers)
{
    cMulti_path empty;
    EXPECT_EQ(empty.max_points(), 0);
    // No paths gives a mean of 0 rather than a division by zero.
    EXPECT_EQ(empty.mean_radius(), 0.0f);
    EXPECT_EQ(empty.total_points(), 0);

    cMulti_path m;
    m.paths.push_back(straight_path(2, 1, 1));
    m.paths.push_back(straight_path(5, 1, 3));
    m.set_tags(7);
    EXPECT_EQ(m.paths[1].tag, 7);
    EXPECT_EQ(m.max_points(), 5);
    EXPECT_EQ(m.total_points(), 7);
    // The mean is taken per path, (1 + 3) / 2 = 2; weighting by points would give 17 / 7.
    EXPECT_FLOAT_EQ(m.mean_radius(), 2.0f);
    m.reverse_order();
    EXPECT_EQ(m.paths[0].count(), 5);

    cMulti_path copy;
    EXPECT_EQ(copy.append_all(m), 0);
    // Appending copies, so the source can be added again: 2 + 2 paths and 7 + 7 points.
    copy.append_all(m);
    EXPECT_EQ(copy.count(), 4);
    EXPECT_EQ(copy.total_points(), 14);
    copy.clear();
    EXPECT_TRUE(copy.empty());
}

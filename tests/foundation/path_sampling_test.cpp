// Lookup of paths by parameter, distance and fraction, nearest parameters
// and resampling.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "foundation/path.h"
#include "foundation/random.h"

namespace {

using ch = ePath_channel;
constexpr float k_nan = std::numeric_limits<float>::quiet_NaN();
constexpr float k_inf = std::numeric_limits<float>::infinity();

// Seeds the process-wide engine and switches it to the Mersenne Twister for
// one test, restoring the previous engine choice afterwards.
class cSeeded_random {
public:
    explicit cSeeded_random(uint32_t seed) : saved_(use_mersenne_twister.exchange(true)) { random_seed_for_tests(seed); }
    ~cSeeded_random() { use_mersenne_twister.store(saved_); }

private:
    bool saved_;
};

cPath path_through(const std::vector<cVec3>& positions)
{
    cPath p;
    for (const cVec3& v : positions) p.append_position(v);
    return p;
}

void expect_vec(const cVec3& v, float x, float y, float z, float tol = 1e-5f)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

static_assert(sizeof(cPath_point) == 48 + 10 * 4 + 4, "points compare as plain memory");
bool same_bits(const cPath_point& a, const cPath_point& b) { return std::memcmp(&a, &b, sizeof(cPath_point)) == 0; }

// Equal values (0 and -0 alike): a blend by 0 or 1 may turn -0 into 0.
bool same_frame(const cCoord_frame& a, const cCoord_frame& b)
{
    return a.origin == b.origin && a.z_end == b.z_end && a.y_end == b.y_end && a.x_end == b.x_end;
}
bool same_point(const cPath_point& a, const cPath_point& b)
{
    for (int c = 0; c < k_path_channel_count; ++c)
        if (!(a.channels[c] == b.channels[c])) return false;
    return a.weight == b.weight && same_frame(a.frame, b.frame);
}

// A random wandering path; every fifth step or so repeats the previous point,
// so zero-length segments are walked too.
cPath random_path(int n, float scale)
{
    cPath p;
    cVec3 at{random_float(-1000, 1000), random_float(-1000, 1000), random_float(-1000, 1000)};
    for (int i = 0; i < n; ++i) {
        if (i == 0 || random_unit() > 0.2f)
            at = at + cVec3{random_float(-scale, scale), random_float(-scale, scale), random_float(-scale, scale)};
        p.append_position(at);
        for (float& c : p.points.back().channels) c = random_unit();
        p.points.back().weight = random_float(0.5f, 2.0f);
    }
    p.radius = scale;
    p.tag = 3;
    return p;
}

// resample with every sample looked up from the start of the path, as a
// reference for the one-walk form.
cPath resample_per_sample(const cPath& src, float spacing, bool dense, float threshold, int divisions)
{
    const bool dense_mode = dense && divisions >= 1;
    const float step = dense_mode ? spacing / static_cast<float>(divisions) : spacing;
    const int n = static_cast<int>(std::trunc(src.length() / step + 1.0f));
    cPath out;
    out.tag = src.tag;
    out.radius = src.radius;
    for (int i = 0; i < n; ++i) {
        cPath_point s = src.point_at_param(src.param_at_distance(static_cast<float>(i) * step), step);
        if (dense_mode && i % divisions != 0 && s.channel(ch::angle) > threshold) continue;
        out.points.push_back(s);
    }
    for (int c = 0; c < k_path_channel_count; ++c) {
        out.points.front().channels[c] = src.points.front().channels[c];
        out.points.back().channels[c] = src.points.back().channels[c];
    }
    if (out.count() >= 2) {
        cCoord_frame f = out.points[1].frame;
        f.move_origin_to(out.points[0].frame.origin);
        out.points[0].frame = f;
    }
    out.update_channels();
    return out;
}

} // namespace

TEST(path_lookup, param_at_distance_walks_the_segments)
{
    const cPath two_by_two = path_through({{0, 0, 0}, {2, 0, 0}, {4, 0, 0}});
    const cPath leading_repeat = path_through({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}});
    struct Case {
        const cPath* path;
        float d;
        float expected;
    };
    const Case cases[] = {
        {&two_by_two, 0.0f, 0.0f},  {&two_by_two, 1.0f, 0.5f}, {&two_by_two, 2.0f, 1.0f},
        {&two_by_two, 3.0f, 1.5f},  {&two_by_two, 4.0f, 2.0f}, {&two_by_two, 10.0f, 2.0f},
        {&two_by_two, -1.0f, -0.5f}, // before the start the first segment extrapolates
        {&two_by_two, k_nan, 2.0f},
        {&leading_repeat, 1.0f, 1.5f}, // the zero-length segment is passed over
        {&leading_repeat, -1.0f, 2.0f}, // ...but when it is the one reached, the last index
    };
    for (const Case& c : cases) EXPECT_EQ(c.path->param_at_distance(c.d), c.expected) << c.d;

    EXPECT_EQ(cPath().param_at_distance(1.0f), 0.0f);
    EXPECT_EQ(path_through({{5, 5, 5}}).param_at_distance(1.0f), 0.0f);
    EXPECT_EQ(two_by_two.param_at_fraction(0.75f), 1.5f);
    EXPECT_EQ(two_by_two.param_at_fraction(1.0f), 2.0f);
}

TEST(path_lookup, point_at_param_blends_channels_weight_and_frame)
{
    cPath p = path_through({{0, 0, 0}, {10, 0, 0}});
    for (int c = 0; c < k_path_channel_count; ++c) {
        p.points[0].channels[c] = static_cast<float>(c);
        p.points[1].channels[c] = static_cast<float>(c) + 2.0f;
    }
    p.points[0].weight = 1.0f;
    p.points[1].weight = 3.0f;
    p.points[1].frame.set_look_at({10, 0, 0}, {10, 8, 0}); // turned away from the path

    cPath_point half = p.point_at_param(0.5f, 0.0f);
    for (int c = 0; c < k_path_channel_count; ++c) EXPECT_EQ(half.channels[c], static_cast<float>(c) + 1.0f) << c;
    EXPECT_EQ(half.weight, 2.0f);
    expect_vec(half.frame.origin, 5, 0, 0);
    // Without a limit every frame point is blended: (-10,0,0) and (10,8,0).
    expect_vec(half.frame.z_end, 0, 4, 0);

    // A limit below the distance to point 0: point 1's frame moved to the position.
    cPath_point far = p.point_at_param(0.5f, 4.0f);
    expect_vec(far.frame.origin, 5, 0, 0);
    expect_vec(far.frame.z_end, 5, 8, 0);
    EXPECT_EQ(far.weight, 2.0f);
    // Exactly at the limit is not "more than" it.
    expect_vec(p.point_at_param(0.5f, 5.0f).frame.z_end, 0, 4, 0);

    // NaN and negative parameters read as 0; +inf and the last index or beyond give the last point.
    EXPECT_TRUE(same_point(p.point_at_param(k_nan, 0.0f), p.points[0]));
    EXPECT_TRUE(same_point(p.point_at_param(-3.0f, 0.0f), p.points[0]));
    EXPECT_TRUE(same_point(p.point_at_param(-k_inf, 0.0f), p.points[0]));
    EXPECT_TRUE(same_point(p.point_at_param(1.0f, 0.0f), p.points[1]));
    EXPECT_TRUE(same_point(p.point_at_param(1e20f, 0.0f), p.points[1]));
    EXPECT_TRUE(same_point(p.point_at_param(k_inf, 0.0f), p.points[1]));

    cPath one = path_through({{1, 2, 3}});
    EXPECT_TRUE(same_point(one.point_at_param(0.5f, 0.0f), one.points[0]));
    cPath_point from_empty = cPath().point_at_param(0.5f, 0.0f);
    expect_vec(from_empty.frame.origin, 0, 0, 0);
    expect_vec(from_empty.frame.z_end, 0, 0, 1);
}

TEST(path_lookup, frame_and_fraction_lookups)
{
    cPath p = path_through({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}});
    p.points[2].frame.x_end = {8, 0, 6}; // blended as it is, not recomputed
    cCoord_frame f = p.frame_at_param(1.5f);
    expect_vec(f.origin, 6, 0, 0);
    expect_vec(f.x_end, 6, 0.5f, 3);
    EXPECT_TRUE(same_frame(p.frame_at_param(k_nan), p.points[0].frame));
    EXPECT_TRUE(same_frame(p.frame_at_param(2.0f), p.points[2].frame));
    EXPECT_TRUE(same_frame(p.frame_at_param(k_inf), p.points[2].frame));
    EXPECT_TRUE(same_frame(p.frame_at_param(-1.0f), p.points[2].frame));
    // Between -1 and 0 the whole part is 0: blended toward point 1, outside the segment.
    expect_vec(p.frame_at_param(-0.5f).origin, -2, 0, 0);

    // A one-point path has no point 1 to blend toward, whatever the parameter.
    cPath one = path_through({{1, 2, 3}});
    for (float q : {-0.5f, 0.0f, 0.5f, k_nan})
        EXPECT_TRUE(same_frame(one.frame_at_param(q), one.points[0].frame)) << q;
    expect_vec(cPath().frame_at_param(0.0f).origin, 0, 0, 0);

    expect_vec(p.point_at_fraction(0.25f).frame.origin, 2, 0, 0);
    expect_vec(p.point_at_fraction(1.0f).frame.origin, 8, 0, 0);
    cPath_point from_empty = cPath().point_at_fraction(0.5f);
    EXPECT_EQ(from_empty.weight, 1.0f);
    expect_vec(from_empty.frame.z_end, 0, 0, 1);
}

TEST(path_lookup, nearest_param_refines_toward_the_nearer_neighbour)
{
    const cPath p = path_through({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    struct Case {
        cVec3 q;
        float expected;
    };
    const Case cases[] = {
        {{1.25f, 1, 0}, 1.25f},  // nearest point 1, nearer neighbour 2
        {{0.75f, -1, 0}, 0.75f}, // nearest point 1, nearer neighbour 0
        {{0.5f, 0, 0}, 0.5f},    // points 0 and 1 equally near: the first, refined forward
        {{2.75f, 0, 0}, 2.75f},  // the last point, refined backward
        {{-5, 0, 0}, 0.0f},      // clamped to the start
        {{10, 3, 0}, 3.0f},      // clamped to the end
        {{1, 5, 0}, 1.0f},       // above a point: its foot is the point itself
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(p.nearest_param(c.q), c.expected) << c.q.x << " " << c.q.y;

    EXPECT_EQ(path_through({{1, 1, 1}}).nearest_param({0, 0, 0}), 0.0f);
    EXPECT_EQ(cPath().nearest_param({0, 0, 0}), 0.0f);
    // Coinciding points give no segment to project on: the nearest index.
    EXPECT_EQ(path_through({{0, 0, 0}, {0, 0, 0}}).nearest_param({1, 0, 0}), 0.0f);
    EXPECT_EQ(p.nearest_param({k_nan, 0, 0}), 0.0f);
}

TEST(path_resample, even_samples_stop_at_the_last_whole_step)
{
    cPath p = path_through({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}});
    const float speed[] = {0.1f, 0.2f, 0.3f};
    for (int i = 0; i < 3; ++i) {
        p.points[static_cast<size_t>(i)].channel(ch::speed) = speed[i];
        p.points[static_cast<size_t>(i)].channel(ch::pressure) = speed[i] * 2.0f;
        p.points[static_cast<size_t>(i)].weight = static_cast<float>(i + 1);
    }
    p.flag = 6;
    p.tag = 4;
    p.radius = 1.5f;

    cPath r = p.resample(3.0f, false, 0.75f, 2);
    ASSERT_EQ(r.count(), 4);
    const float x[] = {0, 3, 6, 9};
    for (int i = 0; i < 4; ++i) expect_vec(r.points[static_cast<size_t>(i)].frame.origin, x[i], 0, 0);
    EXPECT_EQ(r.flag, 0);
    EXPECT_EQ(r.tag, 4);
    EXPECT_EQ(r.radius, 1.5f);
    // The end at 10 is not sampled, but the last sample carries its channels;
    // its weight stays blended (0.2 x 2 + 0.8 x 3).
    EXPECT_EQ(r.points[3].channel(ch::speed), 0.3f);
    EXPECT_EQ(r.points[3].channel(ch::pressure), 0.6f);
    EXPECT_EQ(r.points[3].channel(ch::noise), p.points[2].channel(ch::noise));
    EXPECT_FLOAT_EQ(r.points[3].weight, 2.8f);
    EXPECT_EQ(r.points[0].channel(ch::speed), 0.1f);
    EXPECT_FLOAT_EQ(r.points[1].channel(ch::speed), 0.4f * 0.1f + 0.6f * 0.2f);
    // The derived channels are refilled over the new samples.
    const float len_plus[] = {0, 1.0f / 3, 2.0f / 3, 1};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(r.points[static_cast<size_t>(i)].channel(ch::len_plus), len_plus[i]);
    EXPECT_EQ(r.points[3].channel(ch::parity), 1.0f);

    // An exact multiple of the step does reach the end.
    cPath nine = path_through({{0, 0, 0}, {9, 0, 0}});
    cPath r9 = nine.resample(3.0f, false, 0.75f, 2);
    ASSERT_EQ(r9.count(), 4);
    expect_vec(r9.points[3].frame.origin, 9, 0, 0);
}

TEST(path_resample, samples_far_from_their_source_point_take_the_next_frame)
{
    cPath p = path_through({{0, 0, 0}, {10, 0, 0}});
    p.points[1].frame.set_look_at({10, 0, 0}, {10, 5, 0});
    cPath r = p.resample(3.0f, false, 0.75f, 2);
    ASSERT_EQ(r.count(), 4);
    // At 3 the sample is exactly one step from point 0: blended, (-10,0,0) to (10,5,0).
    expect_vec(r.points[1].frame.z_end, -4, 1.5f, 0);
    // At 6 and 9 it is more than a step away: point 1's frame, moved.
    expect_vec(r.points[2].frame.z_end, 6, 5, 0);
    expect_vec(r.points[3].frame.z_end, 9, 5, 0);
    // The first sample takes the second sample's frame, moved to its place.
    expect_vec(r.points[0].frame.origin, 0, 0, 0);
    expect_vec(r.points[0].frame.z_end, -7, 1.5f, 0);
}

TEST(path_resample, dense_mode_keeps_in_between_samples_only_in_turns)
{
    // Unit steps along x; spacing 2 in two divisions samples every source point.
    std::vector<cVec3> line;
    for (int i = 0; i <= 10; ++i) line.push_back({static_cast<float>(i), 0, 0});
    cPath p = path_through(line);
    const float threshold = 0.5f;
    // Whole-step samples (even points) always stay, even above the threshold.
    const float angle[] = {0.9f, threshold, 0.9f, std::nextafter(threshold, 1.0f), 0.9f, 0.2f,
                           0.9f, 0.9f,      0.9f, threshold,                      0.9f};
    for (int i = 0; i <= 10; ++i) p.points[static_cast<size_t>(i)].channel(ch::angle) = angle[i];

    cPath r = p.resample(2.0f, true, threshold, 2);
    const float kept[] = {0, 1, 2, 4, 5, 6, 8, 9, 10};
    ASSERT_EQ(r.count(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(r.points[static_cast<size_t>(i)].frame.origin.x, kept[i]) << i;

    // Dense mode needs at least one division; otherwise the plain spacing.
    EXPECT_EQ(p.resample(2.0f, true, threshold, 0).count(), 6);
    EXPECT_EQ(p.resample(2.0f, false, threshold, 2).count(), 6);
}

TEST(path_resample, spacings_that_cannot_advance_give_a_copy)
{
    cPath p = path_through({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    p.flag = 9; // a copy keeps it, a resampled path starts with 0
    for (float spacing : {0.0f, -1.0f, k_nan, k_inf, -k_inf}) {
        cPath r = p.resample(spacing, false, 0.75f, 2);
        ASSERT_EQ(r.count(), 3) << spacing;
        EXPECT_EQ(r.flag, 9) << spacing;
    }
    // A zero-length path asked for n samples would have spacing 0.
    cPath dot = path_through({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
    dot.flag = 9;
    EXPECT_EQ(dot.resample_count(5).count(), 3);
    EXPECT_EQ(dot.resample_count(5).flag, 9);
    EXPECT_EQ(dot.resample_to_count(5).count(), 5);
    // Fewer than two points are copied.
    EXPECT_EQ(path_through({{1, 1, 1}}).resample(1.0f, false, 0.75f, 2).count(), 1);
    // A spacing so small the count leaves the int range raises length_error.
    EXPECT_THROW(p.resample(1e-30f, false, 0.75f, 2), std::length_error);
    // 2^31 samples exactly is one past the int range too.
    cPath long_line = path_through({{0, 0, 0}, {2147483648.0f, 0, 0}});
    EXPECT_THROW(long_line.resample(1.0f, false, 0.75f, 2), std::length_error);
}

TEST(path_resample, resample_count_gives_n_plus_one_samples)
{
    cPath p = path_through({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}});
    p.flag = 2;
    p.tag = 5;
    p.radius = 3.0f;

    cPath four = p.resample_count(4);
    ASSERT_EQ(four.count(), 5);
    for (int i = 0; i < 5; ++i) expect_vec(four.points[static_cast<size_t>(i)].frame.origin, 2.0f * i, 0, 0);
    EXPECT_EQ(four.flag, 0);
    EXPECT_EQ(four.tag, 5);

    cPath same = p.resample_count(3); // already 3 points: a copy
    EXPECT_EQ(same.flag, 2);
    ASSERT_EQ(same.count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(same_point(same.points[static_cast<size_t>(i)], p.points[static_cast<size_t>(i)]));

    cPath none = p.resample_count(0);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.radius, 0.0f);
    EXPECT_EQ(none.tag, 0);
    EXPECT_EQ(none.flag, 0);

    // A negative count means a negative spacing, which resample answers with a copy.
    EXPECT_EQ(p.resample_count(-2).count(), 3);
    EXPECT_EQ(p.resample_count(-2).flag, 2);
}

TEST(path_resample, resample_to_count_gives_exactly_n_points)
{
    cSeeded_random seeded(41);
    const cPath p = random_path(57, 3.0f);
    for (int n : {1, 2, 3, 7, 56, 57, 58, 333}) {
        cPath r = p.resample_to_count(n);
        ASSERT_EQ(r.count(), n) << n;
        expect_vec(r.points[0].frame.origin, p.points[0].frame.origin.x, p.points[0].frame.origin.y,
                   p.points[0].frame.origin.z, 1e-3f);
    }
    EXPECT_TRUE(p.resample_to_count(0).empty());
    EXPECT_TRUE(p.resample_to_count(-4).empty());

    // Filled up with copies of the last point, or default points when there is none.
    cPath one = path_through({{1, 2, 3}});
    cPath three = one.resample_to_count(3);
    ASSERT_EQ(three.count(), 3);
    for (const cPath_point& pt : three.points) EXPECT_TRUE(same_point(pt, one.points[0]));
    cPath from_empty = cPath().resample_to_count(2);
    ASSERT_EQ(from_empty.count(), 2);
    for (const cPath_point& pt : from_empty.points) {
        expect_vec(pt.frame.origin, 0, 0, 0);
        expect_vec(pt.frame.z_end, 0, 0, 1);
        EXPECT_EQ(pt.channel(ch::speed), 1.0f);
    }

    cMulti_path m;
    m.paths.push_back(p);
    m.paths.push_back(path_through({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}));
    cMulti_path r = m.resampled_to_count(4);
    ASSERT_EQ(r.count(), 2);
    EXPECT_EQ(r.paths[1].count(), 5); // resample_count: n + 1 samples
}

TEST(path_resample, one_walk_matches_a_lookup_per_sample_bit_for_bit)
{
    cSeeded_random seeded(2024);
    for (int trial = 0; trial < 12; ++trial) {
        const int n = 5 + static_cast<int>(random_unit() * 300.0f);
        const float scale = trial % 3 == 0 ? 0.01f : (trial % 3 == 1 ? 1.0f : 250.0f);
        cPath p = random_path(n, scale);
        p.update_channels();
        const float mean = p.length() / static_cast<float>(n - 1);
        ASSERT_GT(mean, 0.0f);
        struct Mode {
            float spacing;
            bool dense;
            float threshold;
            int divisions;
        };
        const Mode modes[] = {{mean, false, 0.75f, 2},        {mean * 0.37f, false, 0.75f, 2},
                              {mean * 3.1f, false, 0.75f, 2}, {mean, true, 0.9f, 2},
                              {mean * 2.0f, true, 0.97f, 5}};
        for (const Mode& m : modes) {
            cPath fast = p.resample(m.spacing, m.dense, m.threshold, m.divisions);
            cPath slow = resample_per_sample(p, m.spacing, m.dense, m.threshold, m.divisions);
            ASSERT_EQ(fast.count(), slow.count()) << trial << " " << m.spacing;
            ASSERT_GE(fast.count(), 1);
            for (int i = 0; i < fast.count(); ++i)
                ASSERT_TRUE(same_bits(fast.points[static_cast<size_t>(i)], slow.points[static_cast<size_t>(i)]))
                    << "trial " << trial << " spacing " << m.spacing << " sample " << i;
        }
    }
}

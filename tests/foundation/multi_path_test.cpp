/*
 * Checks paths, whose points carry a frame, a weight and channels, and sets of such paths. Many
 * tests use straight lines along x, so that blending, refining, crossing and averaging can be read
 * off single coordinates. Computed positions are mostly compared with a tolerance, while results
 * that must be plain copies, or must not depend on the number of threads, are compared bit for
 * bit. Tests that call the random jitter share a fixture that fixes the seed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <omp.h>

#include "foundation/path.h"
#include "foundation/random.h"
#include "support/thread_count_guard.h"

namespace {

using ch = ePath_channel;

// Puts n points one unit apart at x = 0 to n - 1 with constant y, so a point's index can be read
// from x and its path from y.
cPath line(int n, float y, float radius)
{
    cPath p;
    for (int i = 0; i < n; ++i) p.append_position({static_cast<float>(i), y, 0});
    p.radius = radius;
    p.update_channels();
    return p;
}

// Point bytes are compared with memcmp, so even 0.0 and -0.0 count as different, and nothing is
// forgiven as rounding.
bool same_bits(const cPath& a, const cPath& b)
{
    if (a.count() != b.count() || a.flag != b.flag || a.tag != b.tag || a.radius != b.radius) return false;
    for (size_t i = 0; i < a.points.size(); ++i)
        if (std::memcmp(&a.points[i], &b.points[i], sizeof(cPath_point)) != 0) return false;
    return true;
}

class seeded : public ::testing::Test {
protected:
    void SetUp() override
    {
        // exchange sets the switch and hands back its old value in one step; TearDown stores that
        // value, so the setting does not carry over to other tests.
        saved_ = use_mersenne_twister.exchange(true);
        random_seed_for_tests(1234);
    }
    void TearDown() override { use_mersenne_twister.store(saved_); }
    bool saved_ = false;
};

} // namespace

TEST(path_means, means_chord_and_direction)
{
    cPath p;
    p.append_position({0, 0, 0});
    p.append_position({4, 0, 0});
    p.points[0].channel(ch::noise) = 0.2f;
    p.points[1].channel(ch::noise) = 0.4f;
    p.points[0].weight = 1;
    p.points[1].weight = 3;
    // The means are plain ones: weights 1 and 3 average to 2, and noise to 0.3, where weighting
    // would give 0.35. The argument decides whether the position is averaged too; with false the
    // origin stays at zero.
    cPath_point m = p.mean_point(false);
    EXPECT_FLOAT_EQ(m.channel(ch::noise), 0.3f);
    EXPECT_FLOAT_EQ(m.weight, 2.0f);
    EXPECT_EQ(m.frame.origin, (cVec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(p.mean_point(true).frame.origin.x, 2.0f);
    EXPECT_FLOAT_EQ(p.mean_frame().origin.x, 2.0f);
    EXPECT_EQ(p.chord(), (cVec3{4, 0, 0}));
    EXPECT_EQ(cPath().chord(), (cVec3{0, 0, 0}));

    EXPECT_TRUE(line(5, 0, 1).runs_against_box());
    cPath back;
    for (int i = 4; i >= 0; --i) back.append_position({static_cast<float>(i), 0, 0});
    EXPECT_FALSE(back.runs_against_box());
    EXPECT_FALSE(cPath().runs_against_box());
}

TEST(path_blend, resamples_to_the_mean_count_and_averages_the_radius)
{
    cPath a = line(4, 0, 1);
    cPath b = line(6, 2, 3);
    a.tag = 5;
    // The count is (4 + 6) / 2 = 5. The fraction 0.25 sets y to 0.5 but does not act on the
    // radius, which is the plain mean 2 and not 1.5.
    cPath q = a.blended(b, 0.25f);
    EXPECT_EQ(q.count(), 5);
    EXPECT_FLOAT_EQ(q.radius, 2.0f);
    EXPECT_EQ(q.tag, 5);
    for (const cPath_point& p : q.points) EXPECT_NEAR(p.frame.origin.y, 0.5f, 1e-5f);
    // At either end the input comes back unchanged with its own count of 4 or 6, not resampled to
    // 5.
    EXPECT_TRUE(same_bits(a.blended(b, 0.0f), a));
    EXPECT_TRUE(same_bits(a.blended(b, 1.0f), b));
}

TEST(multi_path_refine, open_and_closed)
{
    cMulti_path m;
    m.paths = {line(3, 0, 1), line(3, 4, 1)};
    cMulti_path open = m.refine(false);
    ASSERT_EQ(open.count(), 3);
    EXPECT_NEAR(open.paths[1].points[1].frame.origin.y, 2.0f, 1e-5f);
    EXPECT_TRUE(same_bits(open.paths[2], m.paths[1]));
    // Closing adds one more path between the last and the first, at index 3, with y halfway from 4
    // to 0.
    cMulti_path closed = m.refine(true);
    ASSERT_EQ(closed.count(), 4);
    EXPECT_NEAR(closed.paths[3].points[0].frame.origin.y, 2.0f, 1e-5f);

    cMulti_path times = m;
    times.refine_times(false, 2, false);
    // Each open round puts a path into every gap: 2 become 3, then 5.
    EXPECT_EQ(times.count(), 5);
}

TEST(multi_path_refine, across_makes_the_set_denser_both_ways)
{
    cMulti_path m;
    m.paths = {line(3, 0, 1), line(3, 1, 1), line(3, 2, 1)};
    cPath across = m.cross_path(0.5f, 1.0f, false);
    EXPECT_EQ(across.tag, 0);
    EXPECT_FLOAT_EQ(across.radius, 1.0f);
    for (const cPath_point& p : across.points) EXPECT_NEAR(p.frame.origin.x, 1.0f, 1e-5f);

    cMulti_path dense = m.refine_across(false);
    EXPECT_EQ(dense.count(), 5);
    cMulti_path dense_closed = m.refine_across(true);
    EXPECT_EQ(dense_closed.count(), 6);

    // One point per path: the cross paths sit at fraction 0 instead of 0 / 0.
    cMulti_path dots;
    dots.paths = {line(1, 0, 1), line(1, 1, 1)};
    cMulti_path r = dots.refine_across(false);
    EXPECT_EQ(r.count(), 3);
    cMulti_path empties;
    empties.paths = {cPath(), cPath()};
    cMulti_path e = empties.refine_across(true);
    ASSERT_EQ(e.count(), 4);
    for (const cPath& p : e.paths) {
        EXPECT_TRUE(p.empty());
        EXPECT_EQ(p.radius, 0.0f);
    }
    EXPECT_TRUE(cMulti_path().cross_path(0.5f, 1.0f, false).empty());
}

TEST(multi_path_transpose, the_jth_points_make_the_jth_path)
{
    cMulti_path m;
    m.paths = {line(4, 0, 1), line(4, 1, 1), line(4, 2, 1)};
    cMulti_path out;
    // Point k of new path j is point j of old path k, so 3 paths of 4 points become 4 of 3. The
    // old radius of 1 is not carried over.
    m.cross_paths(out);
    ASSERT_EQ(out.count(), 4);
    for (int j = 0; j < 4; ++j) {
        ASSERT_EQ(out.paths[static_cast<size_t>(j)].count(), 3);
        EXPECT_EQ(out.paths[static_cast<size_t>(j)].radius, 0.0f);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(out.paths[static_cast<size_t>(j)].points[static_cast<size_t>(k)].frame.origin,
                      m.paths[static_cast<size_t>(k)].points[static_cast<size_t>(j)].frame.origin);
    }
}

TEST(multi_path_mean, averages_paths_and_copes_with_none)
{
    cMulti_path m;
    m.paths = {line(5, 0, 1), line(5, 2, 3)};
    cPath mean = m.mean_path();
    EXPECT_EQ(mean.tag, 0);
    EXPECT_FLOAT_EQ(mean.radius, 2.0f);
    ASSERT_GE(mean.count(), 5);
    for (const cPath_point& p : mean.points) EXPECT_NEAR(p.frame.origin.y, 1.0f, 1e-5f);
    cPath none = cMulti_path().mean_path();
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.radius, 0.0f);
}

TEST(radial_copies, turn_about_the_frame_z_axis)
{
    cPath p;
    p.append_position({1, 0, 0});
    cCoord_frame frame;
    // Copy i is turned by i * 360 / 4 degrees, so copy 1 goes from (1, 0, 0) to (0, 1, 0).
    cMulti_path r = cMulti_path::radial_copies(p, frame, 4);
    ASSERT_EQ(r.count(), 4);
    const cVec3 expected[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (int i = 0; i < 4; ++i) {
        const cCoord_frame& f = r.paths[static_cast<size_t>(i)].points[0].frame;
        EXPECT_NEAR(f.origin.x, expected[i].x, 1e-5f) << i;
        EXPECT_NEAR(f.origin.y, expected[i].y, 1e-5f) << i;
        // Copy 0 must equal the source bit for bit, so only the turned copies are checked for
        // frame arms of 50 units.
        if (i > 0) {
            EXPECT_NEAR(vec3_distance(f.origin, f.z_end), 50.0f, 1e-3f);
            EXPECT_NEAR(vec3_distance(f.origin, f.y_end), 50.0f, 1e-3f);
            EXPECT_NEAR(vec3_distance(f.origin, f.x_end), 50.0f, 1e-3f);
        }
    }
    EXPECT_TRUE(same_bits(r.paths[0], p));
    EXPECT_TRUE(cMulti_path::radial_copies(p, frame, 0).empty());
}

TEST(radial_copies, the_parallel_run_matches_one_thread)
{
    cPath p = line(50, 1, 1);
    cCoord_frame frame;
    frame.set_at_point({0.5f, -2, 0});
    cThread_count_guard guard;
    omp_set_num_threads(1);
    cMulti_path serial = cMulti_path::radial_copies(p, frame, 33);
    // If the saved thread count is 1, the second run asks for 4, since comparing two runs on one
    // thread would prove nothing.
    omp_set_num_threads(guard.saved > 1 ? guard.saved : 4);
    cMulti_path parallel = cMulti_path::radial_copies(p, frame, 33);
    ASSERT_EQ(serial.count(), 33);
    ASSERT_EQ(parallel.count(), 33);
    for (int i = 0; i < 33; ++i) EXPECT_TRUE(same_bits(serial.paths[static_cast<size_t>(i)], parallel.paths[static_cast<size_t>(i)])) << i;
}

TEST(mirror, appends_mirror_images_in_reverse_and_can_drop_the_back)
{
    cCoord_frame frame;
    cMulti_path m;
    cPath p;
    p.append_position({0, 0, 1});
    p.append_position({0, 0, 2});
    p.append_position({0, 0, 3});
    p.tag = 4;
    m.paths.push_back(p);
    // Mirroring in the default frame flips z. The reversed order puts -3 right after 3, so the
    // path runs on from its end instead of jumping back to -1.
    m.mirror_in_frame(frame, false);
    ASSERT_EQ(m.paths[0].count(), 6);
    const float z[] = {1, 2, 3, -3, -2, -1};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(m.paths[0].points[static_cast<size_t>(i)].frame.origin.z, z[i], 1e-6f) << i;
    EXPECT_EQ(m.paths[0].points[3].frame.z_end, p.points[2].frame.z_end); // other frame points unchanged
    EXPECT_EQ(m.paths[0].tag, 4);

    cMulti_path d;
    cPath q;
    q.append_position({0, 0, -1});
    q.append_position({0, 0, 2});
    q.tag = 4;
    q.radius = 2;
    d.paths.push_back(q);
    // The point at z = -1 lies behind the mirror plane and is dropped, so one point and its image
    // remain. The tag falls back to 0 here, while the radius stays.
    d.mirror_in_frame(frame, true);
    ASSERT_EQ(d.paths[0].count(), 2);
    EXPECT_NEAR(d.paths[0].points[1].frame.origin.z, -2.0f, 1e-6f);
    EXPECT_EQ(d.paths[0].tag, 0);
    EXPECT_EQ(d.paths[0].radius, 2.0f);
}

TEST_F(seeded, moves_of_zero_leave_the_path_untouched)
{
    cPath p = line(6, 1, 1);
    cPath q = p;
    q.jitter(0.0f);
    q.translate({0, 0, 0});
    q.move_local_each({0, 0, 0});
    q.scale_in_frame({1, 1, 1}, cCoord_frame());
    EXPECT_TRUE(same_bits(p, q));
    EXPECT_TRUE(same_bits(p.twisted_about(p, 0.0f), p));
}

TEST_F(seeded, jitter_moves_each_point_within_reach)
{
    cPath p = line(20, 0, 1);
    cPath q = p;
    q.jitter(0.5f);
    bool moved = false;
    for (size_t i = 0; i < p.points.size(); ++i) {
        cVec3 d = q.points[i].frame.origin - p.points[i].frame.origin;
        // The bound is 0.5 times the root of 3, about 0.866, plus a little for rounding.
        EXPECT_LE(std::fabs(d.x), 0.5f * 1.7321f + 1e-4f);
        moved = moved || d.length() > 0;
        EXPECT_NEAR(vec3_distance(q.points[i].frame.origin, q.points[i].frame.z_end),
                    vec3_distance(p.points[i].frame.origin, p.points[i].frame.z_end), 1e-4f);
    }
    EXPECT_TRUE(moved);
}

TEST(path_transforms, translate_move_twist_and_scale)
{
    cPath p = line(3, 0, 1);
    cPath t = p;
    t.translate({0, 0, 2});
    EXPECT_EQ(t.points[1].frame.origin, (cVec3{1, 0, 2}));
    EXPECT_EQ(t.points[1].frame.z_end.z, p.points[1].frame.z_end.z + 2);

    cPath twisted = p.twisted_copy(90.0f);
    EXPECT_EQ(twisted.points[1].frame.origin, p.points[1].frame.origin);
    EXPECT_NEAR(vec3_distance(twisted.points[1].frame.origin, twisted.points[1].frame.y_end), 50.0f, 1e-3f);

    // Turning a path about an axis path along world z through the origin.
    cPath axis;
    axis.append_position({0, 0, -5});
    axis.append_position({0, 0, 5});
    cPath ring;
    ring.append_position({2, 0, 0});
    cPath turned = ring.twisted_about(axis, 90.0f);
    EXPECT_NEAR(vec3_distance(turned.points[0].frame.origin, {0, 0, 0}), 2.0f, 1e-4f);
    // Turning (2, 0, 0) by 90 degrees puts it on the y axis; fabs accepts either sense of
    // rotation.
    EXPECT_NEAR(std::fabs(turned.points[0].frame.origin.y), 2.0f, 1e-4f);

    cPath scaled = p;
    scaled.scale_in_frame({2, 1, 1}, cCoord_frame());
    EXPECT_NEAR(scaled.points[2].frame.origin.x, 4.0f, 1e-5f);
}

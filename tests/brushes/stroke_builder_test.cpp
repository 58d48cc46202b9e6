// The stroke builder: builds of path 0 with the current brush, the drawing
// symmetry as mesh symmetry, the straight drag's length snap, the frame's
// hand-over, and the builder thread next to brush writers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "brushes/placement.h"
#include "foundation/app_state_base.h"
#include "modifiers/symmetry.h"
#include "scene/scene_guard.h"
#include "stroke_doubles.h"

namespace {

// The default tube brush with stamps one radius apart, and neither the
// section subdivision nor hard-smoothing: a stroke of length L gives
// trunc(L / 32) + 1 rings of 8 vertices.
struct Stroke_builder : cStroke_fixture {
    Stroke_builder()
    {
        use_tube(32.0f);
        saved_options = g_brush_library.stroke_options;
        g_brush_library.stroke_options.section_subdivision = 0;
        g_brush_library.stroke_options.hardsmooth_sections = 0;
        g_brush_library.stroke_options.hardsmooth_stretch = 0;
    }
    ~Stroke_builder() override { g_brush_library.stroke_options = saved_options; }

    // The samples of a recorded stroke: 14 points 10 apart along +x.
    void draw_samples()
    {
        for (int i = 0; i <= 13; ++i) g_stroke_state.add_sample(sample_at({static_cast<float>(10 * i), 0, 0}));
    }
    // One frame asks, the builder builds, the next frame takes the result.
    void build_now()
    {
        g_stroke_state.draw_overlay();
        ASSERT_TRUE(stroke_builder_pass());
        g_stroke_state.draw_overlay();
    }
    // A clean stroke world with the tube brush of stamps one radius apart.
    static void use_tube(float radius)
    {
        reset_stroke_world();
        g_brush_library.set_shared_value(k_shared_radius, radius);
        g_current_brush.float_params[k_brush_spacing].set(1.0f);
        g_current_brush.forms[0].float_params[k_form_spacing].set(1.0f);
    }
    size_t ring() const { return g_current_brush.forms[0].mesh.vertex_count(); }

    cStroke_options saved_options;
};

TEST_F(Stroke_builder, finish_appends_the_built_tube_with_one_stroke_step)
{
    ASSERT_EQ(ring(), 8u);
    g_stroke_state.begin();
    draw_samples();
    build_now();
    // Length 130: rings at 0, 32, 64, 96, 128.
    ASSERT_EQ(g_stroke_state.preview_mesh.vertex_count(), 40u);
    EXPECT_EQ(g_stroke_state.preview_mesh.face_count(), 32u);
    g_stroke_state.finish();
    cMesh& base = g_scene.current->base_mesh;
    EXPECT_EQ(base.vertex_count(), 40u);
    ASSERT_EQ(g_undo_history.undo_steps.size(), 1u);
    EXPECT_EQ(g_undo_history.undo_steps[0]->vertices_added, 40u);
    EXPECT_EQ(g_undo_history.undo_steps[0]->indices_added, 128u);
    g_undo_history.undo();
    EXPECT_TRUE(base.vertices.empty());
    g_undo_history.redo();
    EXPECT_EQ(base.vertex_count(), 40u);
}

TEST_F(Stroke_builder, mirrors_give_four_parts_and_two_in_the_flat_view)
{
    struct cCase {
        bool flat;
        size_t parts;
    } cases[] = {{false, 4}, {true, 2}};
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.flat ? "2D" : "3D");
        use_tube(32.0f);
        g_drawing_settings.workplane_mirror_x = 1;
        g_drawing_settings.world_mirror_x = 1;
        shell.flat_view = c.flat;
        g_stroke_state.begin();
        draw_samples();
        build_now();
        EXPECT_EQ(g_stroke_state.preview_mesh.vertex_count(), 40u * c.parts);
        g_stroke_state.finish();
    }
}

TEST_F(Stroke_builder, the_random_radial_factor_truncates_the_mesh_radial_count)
{
    // Radial 5 x factor 0.6 = 3 copies.
    g_drawing_settings.workplane_radial_z = 5;
    g_drawing_settings.symmetry_random_factor = 0.6f;
    cMDF_mesh_symmetry m;
    make_workplane_symmetry(m);
    EXPECT_EQ(m.int_params[2].get(), 3);
    EXPECT_EQ(m.int_params[0].get(), 0);
}

TEST(Stroke_length_snap, snaps_the_drag_to_the_nearest_step_and_ties_toward_zero)
{
    struct cCase {
        float drag, built;
    } cases[] = {{34.0f, 30.0f}, {36.0f, 40.0f}, {35.0f, 30.0f}};
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.drag);
        cPath p;
        for (float x : {0.0f, c.drag * 0.5f, c.drag}) p.points.push_back(sample_at({x, 5, 0}));
        snap_straight_drag(p, 10.0f);
        ASSERT_EQ(p.count(), 2);
        EXPECT_EQ(p.points[0].frame.origin, (cVec3{0, 5, 0}));
        EXPECT_FLOAT_EQ(p.points[1].frame.origin.x, c.built);
        EXPECT_EQ(p.points[1].frame.origin.y, 5.0f);
    }
}

TEST_F(Stroke_builder, a_straight_drag_builds_from_its_snapped_length)
{
    // Length 34 snaps to 30 with step 10: one radius (32) fits no second ring.
    g_stroke_state.snap_non_kitbash = 1;
    g_stroke_state.align_length_step = 10;
    g_stroke_state.begin();
    for (float x : {0.0f, 17.0f, 34.0f}) g_stroke_state.add_sample(sample_at({x, 0, 0}));
    build_now();
    EXPECT_EQ(g_stroke_state.preview_mesh.vertex_count(), 8u);
    g_stroke_state.align_length_step = 0;
    g_stroke_state.begin();
    build_now();
    EXPECT_EQ(g_stroke_state.preview_mesh.vertex_count(), 16u);
    g_stroke_state.snap_non_kitbash = 0;
}

TEST_F(Stroke_builder, kitbash_alignment_straightens_the_path_between_its_ends)
{
    // Radius 4: every ring stays within 4 of its path point. The drawn path
    // bows out to y = 20; straightened it runs along y = 0.
    struct cCase {
        uint8_t align_mode;
        bool straight;
    } cases[] = {{1, false}, {0, true}};
    for (const cCase& c : cases) {
        SCOPED_TRACE(int(c.align_mode));
        use_tube(4.0f);
        g_stroke_state.kitbash_align_mode = c.align_mode;
        g_stroke_state.begin();
        for (float t = 0.0f; t <= 64.0f; t += 8.0f)
            g_stroke_state.add_sample(sample_at({t, 20.0f * (1.0f - std::abs(t - 32.0f) / 32.0f), 0.0f}));
        build_now();
        ASSERT_FALSE(g_stroke_state.preview_mesh.vertices.empty());
        const cBox_bounds box = g_stroke_state.preview_mesh.bounds(false);
        if (c.straight) {
            EXPECT_LE(box.max.y, 4.001f);
            EXPECT_GE(box.min.y, -4.001f);
        } else {
            EXPECT_GE(box.max.y, 16.0f);
        }
        g_stroke_state.finish();
    }
    g_stroke_state.kitbash_align_mode = 1;
}

TEST_F(Stroke_builder, depth_noise_lifts_the_middle_of_the_stroke_off_the_workplane)
{
    // Radius 4, depth 2: D = 8. Every noise value is 1, so the smoothing
    // keeps it and a point moves by D / 2 x sqrt(mid) along the workplane
    // normal: 4 in the middle, 0 at the ends. The rings stay within 4.
    struct cCase {
        uint8_t noise;
        float lowest_reach, highest_reach;
    } cases[] = {{0, 0.0f, 4.001f}, {1, 7.0f, 8.001f}};
    for (const cCase& c : cases) {
        SCOPED_TRACE(int(c.noise));
        use_tube(4.0f);
        g_stroke_state.noise_on = c.noise;
        g_stroke_state.noise_depth = 2;
        g_stroke_state.begin();
        for (float t = 0.0f; t <= 64.0f; t += 8.0f) g_stroke_state.add_sample(sample_at({t, 0.0f, 0.0f}));
        build_now();
        ASSERT_FALSE(g_stroke_state.preview_mesh.vertices.empty());
        const cBox_bounds box = g_stroke_state.preview_mesh.bounds(false);
        const float reach = std::max(std::abs(box.max.z), std::abs(box.min.z));
        EXPECT_LE(reach, c.highest_reach);
        EXPECT_GE(reach, c.lowest_reach);
        g_stroke_state.finish();
    }
}

TEST_F(Stroke_builder, begin_discards_a_result_the_frame_did_not_take)
{
    g_stroke_state.begin();
    draw_samples();
    g_stroke_state.draw_overlay();
    ASSERT_TRUE(stroke_builder_pass());
    g_stroke_state.begin();
    EXPECT_EQ(g_stroke_state.built_ready, 0);
    EXPECT_TRUE(g_stroke_state.built_mesh.vertices.empty());
    EXPECT_FALSE(stroke_builder_pass());  // the request went with it
}

TEST_F(Stroke_builder, a_sculpting_brush_asks_for_no_build)
{
    g_current_brush.reset(3);
    g_stroke_state.begin();
    draw_samples();
    g_stroke_state.draw_overlay();
    EXPECT_FALSE(stroke_builder_pass());
}

// ---- with the builder thread ------------------------------------------------------------------

// Counts the published builds; waits for the next one without a clock.
class cBuild_counter {
public:
    cBuild_counter()
    {
        g_stroke_test_seams.build_published = [this] {
            std::lock_guard<std::mutex> hold(mutex_);
            ++builds_;
            cv_.notify_all();
        };
    }
    int builds()
    {
        std::lock_guard<std::mutex> hold(mutex_);
        return builds_;
    }
    void wait_beyond(int n)
    {
        std::unique_lock<std::mutex> hold(mutex_);
        cv_.wait(hold, [&] { return builds_ > n; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int builds_ = 0;
};

struct Threads_stroke_builder : Stroke_builder {};

TEST_F(Threads_stroke_builder, a_recorded_stroke_replayed_with_the_thread_commits_its_whole_path)
{
    cBuild_counter counter;
    cJoined_threads joined;
    start_background_thread(stroke_builder_thread);
    g_stroke_state.begin();
    // Frames come between the samples, as the pointer moves.
    for (int i = 0; i <= 13; ++i) {
        g_stroke_state.add_sample(sample_at({static_cast<float>(10 * i), 0, 0}));
        g_stroke_state.draw_overlay();
    }
    // Frames until one shows the build of the whole path (a build begun
    // before the last sample shows less).
    for (int frame = 0; frame < 100 && g_stroke_state.preview_mesh.vertex_count() != 40u; ++frame) {
        const int seen = counter.builds();
        g_stroke_state.draw_overlay();
        counter.wait_beyond(seen);
        g_stroke_state.draw_overlay();
    }
    ASSERT_EQ(g_stroke_state.preview_mesh.vertex_count(), 40u);
    g_stroke_state.finish();
    EXPECT_EQ(g_scene.current->base_mesh.vertex_count(), 40u);
    ASSERT_EQ(g_undo_history.undo_steps.size(), 1u);
    EXPECT_EQ(g_undo_history.undo_steps[0]->vertices_added, 40u);
}

TEST_F(Threads_stroke_builder, a_brush_writer_waits_while_the_builder_copies)
{
    std::mutex mutex;
    std::condition_variable cv;
    bool holding = false, release = false;
    g_stroke_test_seams.builder_holding_lock = [&] {
        std::unique_lock<std::mutex> hold(mutex);
        holding = true;
        cv.notify_all();
        cv.wait(hold, [&] { return release; });
    };
    cJoined_threads joined;
    start_background_thread(stroke_builder_thread);
    g_stroke_state.begin();
    draw_samples();
    g_stroke_state.draw_overlay();
    {
        std::unique_lock<std::mutex> hold(mutex);
        cv.wait(hold, [&] { return holding; });
    }
    std::atomic<bool> written{false};
    std::thread writer([&] {
        cBrush_write_guard guard;
        g_current_brush.float_params[k_brush_spacing].set(2.0f);
        written = true;
    });
    // The writer holds g_app_mutex once it waits for the stroke lock.
    while (g_app_mutex.try_lock()) {
        g_app_mutex.unlock();
        std::this_thread::yield();
    }
    EXPECT_FALSE(written.load());
    {
        std::lock_guard<std::mutex> hold(mutex);
        release = true;
        cv.notify_all();
    }
    writer.join();
    EXPECT_TRUE(written.load());
    g_stroke_test_seams.builder_holding_lock = nullptr;
}

}  // namespace

// Stroke sampling: one path per symmetric copy, smoothing on surfaces, the
// filters of bad samples, the queries of path 0, the quad-strip preview.
#include <gtest/gtest.h>

#include <cmath>

#include "stroke_doubles.h"

namespace {

// The helpers hide the path and brush globals; the tests themselves drive g_stroke_state through
// begin(), add_sample() and finish().
struct Stroke_sampling : cStroke_fixture {
    // Must run after reset_stroke_world(), as in the radial test: the mesh brush case there relies
    // on the reset to take this brush away again.
    void sculpting_brush()
    {
        g_current_brush.reset(3);
        g_current_brush.byte_params[k_brush_sculpt_preset].set(3);
    }
    // Does no range check of its own, so the path and the point must already exist. An ASSERT on
    // the count ends a test before such a read; an EXPECT would let it go on.
    const cVec3& point(int path, int i) const
    {
        return g_stroke_state.paths.paths[static_cast<size_t>(path)].points[static_cast<size_t>(i)].frame.origin;
    }
};

void expect_at(const cVec3& p, float x, float y, float z)
{
    EXPECT_NEAR(p.x, x, 1e-4f);
    EXPECT_NEAR(p.y, y, 1e-4f);
    EXPECT_NEAR(p.z, z, 1e-4f);
}

TEST_F(Stroke_sampling, without_symmetry_one_path_takes_the_samples)
{
    EXPECT_EQ(g_stroke_state.copy_count(), 1);
    g_stroke_state.begin();
    g_stroke_state.add_sample(sample_at({10, 20, 30}));
    g_stroke_state.add_sample(sample_at({12, 20, 30}));
    ASSERT_EQ(g_stroke_state.paths.count(), 1);
    EXPECT_EQ(g_stroke_state.first_path_point_count(), 2);
    expect_at(point(0, 1), 12, 20, 30);
}

TEST_F(Stroke_sampling, workplane_mirror_x_and_world_mirror_y_give_four_paths)
{
    // The default workplane's X axis is world -X, so both mirrors negate world coordinates.
    g_drawing_settings.workplane_mirror_x = 1;
    g_drawing_settings.world_mirror_y = 1;
    sculpting_brush();
    // Two mirrors give 2 x 2 copies, and the count is known before the stroke begins.
    EXPECT_EQ(g_stroke_state.copy_count(), 4);
    g_stroke_state.begin();
    g_stroke_state.add_sample(sample_at({10, 20, 30}));
    ASSERT_EQ(g_stroke_state.paths.count(), 4);
    // The world mirror changes fastest in the path order: path 0 is unmirrored, 1 has y negated, 2
    // has x negated and 3 has both.
    expect_at(point(0, 0), 10, 20, 30);
    expect_at(point(1, 0), 10, -20, 30);
    expect_at(point(2, 0), -10, 20, 30);
    expect_at(point(3, 0), -10, -20, 30);
}

TEST_F(Stroke_sampling, radial_three_copies_for_sculpting_and_mesh_brushes)
{
    // About the workplane X axis (world -X): -180, -60 and +60 degrees.
    g_drawing_settings.workplane_radial_x = 3;
    // The sample (0, 10, 0) turned by 180 degrees lands at y = -10, and by 60 degrees either way
    // at y = 10 cos 60 = 5, z = +-8.660254. With a mesh brush the raw sample takes path 0, so the
    // copy at +60 degrees has no path.
    struct cCase {
        bool sculpt;
        float y[3], z[3];
    } cases[] = {
        {true, {-10.0f, 5.0f, 5.0f}, {0.0f, 8.660254f, -8.660254f}},
        // A mesh brush: the raw sample, then the copies at -180 and -60.
        {false, {10.0f, -10.0f, 5.0f}, {0.0f, 0.0f, 8.660254f}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.sculpt ? "sculpting brush" : "mesh brush");
        reset_stroke_world();
        // Set after the reset, so that both cases run with three copies whatever the reset puts
        // back.
        g_drawing_settings.workplane_radial_x = 3;
        if (c.sculpt) sculpting_brush();
        g_stroke_state.begin();
        g_stroke_state.add_sample(sample_at({0, 10, 0}));
        ASSERT_EQ(g_stroke_state.paths.count(), 3);
        for (int i = 0; i < 3; ++i) expect_at(point(i, 0), 0.0f, c.y[i], c.z[i]);
        g_stroke_state.finish();
    }
}

TEST_F(Stroke_sampling, a_surface_jump_of_r_times_r_is_kept_and_a_farther_one_dropped)
{
    shell.on_workplane = false;
    // Without smoothing the second sample stays where it is given, so the jump is exactly 4 or
    // 4.001. The limit itself still counts as near enough.
    g_drawing_settings.surface_smoothing = 0.0f;
    g_brush_library.set_shared_value(k_shared_radius, 2.0f);  // r x r = 4
    struct cCase {
        float x;
        int points;
    } cases[] = {{4.0f, 2}, {4.001f, 1}};
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.x);
        g_stroke_state.begin();
        g_stroke_state.add_sample(sample_at({0, 0, 0}));
        g_stroke_state.add_sample(sample_at({c.x, 0, 0}));
        EXPECT_EQ(g_stroke_state.first_path_point_count(), c.points);
        // Ends the stroke by hand instead of through finish(). Path 0 has to be empty again, or
        // the next case would count the points of this one.
        g_stroke_state.reset_paths(true);
        g_stroke_state.active = 0;
    }
}

TEST_F(Stroke_sampling, a_surface_sample_where_nothing_was_hit_is_dropped)
{
    shell.on_workplane = false;
    g_stroke_state.begin();
    g_stroke_state.add_sample(sample_at({0.0f, -1000.0f, 0.5f}));  // at the camera eye
    EXPECT_EQ(g_stroke_state.first_path_point_count(), 0);
}

TEST_F(Stroke_sampling, smoothing_pulls_surface_samples_back_towards_the_last_point)
{
    // The second sample moves from 10 towards the first at 0: 10 - 0.8 x 10 = 2. A value below
    // 0.01 is written back to the setting itself as 0, which is why the stored value is checked as
    // well as the point.
    struct cCase {
        const char* what;
        float smoothing;
        bool on_workplane;
        float stored;
        float x;
    } cases[] = {
        {"below 0.01 is stored as 0", 0.005f, false, 0.0f, 10.0f},
        {"0.8 moves 80 % back", 0.8f, false, 0.8f, 2.0f},
        {"workplane samples are not smoothed", 0.8f, true, 0.8f, 10.0f},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.what);
        // No finish() is called here; this reset is what clears the stroke of the case before.
        reset_stroke_world();
        shell.on_workplane = c.on_workplane;
        g_drawing_settings.surface_smoothing = c.smoothing;
        g_stroke_state.begin();
        g_stroke_state.add_sample(sample_at({0, 0, 0}));
        g_stroke_state.add_sample(sample_at({10, 0, 0}));
        ASSERT_EQ(g_stroke_state.first_path_point_count(), 2);
        EXPECT_EQ(g_drawing_settings.surface_smoothing, c.stored);
        EXPECT_FLOAT_EQ(point(0, 1).x, c.x);
    }
}

TEST_F(Stroke_sampling, the_slow_drawing_advice_comes_after_two_seconds)
{
    g_stroke_state.begin();
    // The clock is set by hand, so nothing waits. Two samples at 1.5 seconds stay quiet, and the
    // first one added after the two seconds posts the message.
    shell.now = 1.5;
    g_stroke_state.add_sample(sample_at({0, 0, 0}));
    g_stroke_state.add_sample(sample_at({1, 0, 0}));
    EXPECT_TRUE(ui.messages().empty());
    shell.now = 2.5;
    g_stroke_state.add_sample(sample_at({2, 0, 0}));
    EXPECT_TRUE(ui.posted_once(k_message_draw_faster, 3, 2.5f));
}

TEST_F(Stroke_sampling, drawing_into_a_group_is_refused)
{
    g_stroke_state.begin();
    g_stroke_state.add_sample(sample_at({0, 0, 0}));
    // The child turns the current object into a group in the middle of the stroke. The next sample
    // is refused and the point already taken goes too, so the count is 0 and not 1.
    g_scene.current->add_child(nullptr, "child");
    g_stroke_state.add_sample(sample_at({1, 0, 0}));
    EXPECT_EQ(g_stroke_state.first_path_point_count(), 0);
    EXPECT_TRUE(ui.posted_once(k_message_draw_at_group, k_message_error, 4.0f));
}

TEST_F(Stroke_sampling, point_frame_from_end_clamps_to_the_first_point)
{
    // With no points yet there is nothing to clamp to, and the identity frame comes back.
    EXPECT_TRUE(g_stroke_state.point_frame_from_end(0).is_identity());
    g_stroke_state.begin();
    for (float x : {1.0f, 2.0f, 3.0f}) g_stroke_state.add_sample(sample_at({x, 0, 0}));
    EXPECT_EQ(g_stroke_state.point_frame_from_end(0).origin.x, 3.0f);
    EXPECT_EQ(g_stroke_state.point_frame_from_end(1).origin.x, 2.0f);
    // Three points end at index 2; five back from there would be -3, which becomes index 0 with x
    // = 1.
    EXPECT_EQ(g_stroke_state.point_frame_from_end(5).origin.x, 1.0f);
}

TEST_F(Stroke_sampling, a_height_stroke_without_a_held_button_is_sixteen_scaled_units)
{
    g_radius_scale = 2.0f;
    EXPECT_EQ(tool9_height(), 32.0f);
}

TEST_F(Stroke_sampling, the_cursor_frame_sits_on_the_first_point)
{
    // Before the first point the position passed in is used; afterwards it is ignored, and later
    // samples do not move the frame.
    EXPECT_EQ(g_stroke_state.cursor_frame({5, 6, 7}).origin, (cVec3{5, 6, 7}));
    g_stroke_state.begin();
    g_stroke_state.add_sample(sample_at({1, 2, 3}));
    g_stroke_state.add_sample(sample_at({4, 2, 3}));
    EXPECT_EQ(g_stroke_state.cursor_frame({5, 6, 7}).origin, (cVec3{1, 2, 3}));
}

TEST_F(Stroke_sampling, the_quad_strip_joins_click_pairs)
{
    tools.tool = 11;
    g_stroke_state.begin();
    const cVec3 clicks[] = {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}, {10, 10, 0}, {20, 0, 0}, {20, 10, 0}};
    for (const cVec3& c : clicks) g_stroke_state.add_sample(sample_at(c));
    g_stroke_state.draw_overlay();
    // Clicks 0-1, 2-3 and 4-5 are the rungs of the strip. Each quad goes along one rung and back
    // along the next, so 0, 1, 3, 2 keeps its outline uncrossed, and the rung 2-3 serves both
    // quads.
    const std::vector<uint32_t> expected = {0, 1, 3, 2, 2, 3, 5, 4};
    EXPECT_EQ(g_stroke_state.preview_mesh.quads, expected);
    // Stops here on a wrong count, because the next line reads vertex 3 unchecked.
    ASSERT_EQ(g_stroke_state.preview_mesh.vertex_count(), 6u);
    EXPECT_EQ(g_stroke_state.preview_mesh.vertices[3].colour.a, 255);
}

}  // namespace

// Sculpting: the weights of a sample, the presets, whole sculpt strokes
// (committed, undone and redone), and the sculpt thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "brushes/sculpt.h"
#include "modifiers/colour_modifiers.h"
#include "modifiers/deformers.h"
#include "modifiers/transforms.h"
#include "scene/scene_guard.h"
#include "stroke_doubles.h"
#include "../support/test_meshes.h"
#include "../support/thread_count_guard.h"

namespace {

// A sculpting brush of the preset with "Radius" r (the shared radius too).
void use_sculpt_brush(uint8_t preset, float r)
{
    g_brush_library.set_shared_value(k_shared_radius, r);
    g_current_brush.reset(3);
    g_current_brush.byte_params[k_brush_sculpt_preset].set(preset);
    g_brush_library.apply_shared_params(g_current_brush);
}

cMesh line_of_vertices(std::initializer_list<float> xs)
{
    cMesh m;
    for (float x : xs) {
        cMesh_vertex v{};
        v.init_pos_normal({x, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        m.add_vertex(v);
    }
    return m;
}

cPath_point point_at(const cVec3& p)
{
    cPath_point s(cPath_point::no_draw_t{});
    s.frame.set_at_point(p);
    return s;
}

struct Sculpt_weights : cStroke_fixture {};

TEST_F(Sculpt_weights, fall_off_with_distance_and_softness)
{
    // R = 32: d = 8 is a quarter of R, sqrt(0.25) = 0.5.
    struct cCase {
        float softness;
        float w0, w8, w32, w40;
    } cases[] = {
        {1.0f, 1.0f, 0.5f, 0.0f, 0.0f},
        {0.0f, 1.0f, 0.5f, 0.0f, 0.0f},  // softness 0 behaves as 1
        {2.0f, 1.0f, 0.25f, 0.0f, 0.0f},
    };
    const cMesh mesh = line_of_vertices({0.0f, 8.0f, 32.0f, 40.0f});
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.softness);
        use_sculpt_brush(k_sculpt_inflate, 32.0f);
        g_current_brush.float_params[k_brush_softness].set(c.softness);
        std::vector<float> w;
        g_current_brush.sculpt_weights(mesh, w, point_at({0, 0, 0}), 32.0f, 1.0f);
        ASSERT_EQ(w.size(), 4u);
        EXPECT_FLOAT_EQ(w[0], c.w0);
        EXPECT_FLOAT_EQ(w[1], c.w8);
        EXPECT_EQ(w[2], c.w32);
        EXPECT_EQ(w[3], c.w40);
    }
}

TEST_F(Sculpt_weights, the_move_tool_reaches_r_times_root_three_with_a_gaussian)
{
    // gaussian(2 d / r): d = r / 2 gives exp(-1 / 2), d = 1.5 r exp(-9 / 2);
    // 1.8 r lies beyond r sqrt(3).
    use_sculpt_brush(k_sculpt_movetool, 32.0f);
    const cMesh mesh = line_of_vertices({0.0f, 16.0f, 48.0f, 57.6f});
    std::vector<float> w;
    g_current_brush.sculpt_weights(mesh, w, point_at({0, 0, 0}), 32.0f, 1.0f);
    EXPECT_FLOAT_EQ(w[0], 1.0f);
    EXPECT_FLOAT_EQ(w[1], 0.60653066f);
    EXPECT_FLOAT_EQ(w[2], 0.011108997f);
    EXPECT_EQ(w[3], 0.0f);
}

TEST_F(Sculpt_weights, clamped_except_for_inflate)
{
    struct cCase {
        uint8_t preset;
        float after_two;
    } cases[] = {{k_sculpt_claybuild, 1.0f}, {k_sculpt_inflate, 2.0f}};
    const cMesh mesh = line_of_vertices({0.0f});
    for (const cCase& c : cases) {
        use_sculpt_brush(c.preset, 32.0f);
        std::vector<float> w;
        g_current_brush.sculpt_weights(mesh, w, point_at({0, 0, 0}), 32.0f, 1.0f);
        g_current_brush.sculpt_weights(mesh, w, point_at({0, 0, 0}), 32.0f, 1.0f);
        EXPECT_FLOAT_EQ(w[0], c.after_two) << int(c.preset);
    }
}

TEST_F(Sculpt_weights, a_stamp_of_no_extent_adds_nothing)
{
    // "Radius link" 3 (pressure) with pressure 0: the effective radius is 0.
    use_sculpt_brush(k_sculpt_inflate, 32.0f);
    g_current_brush.byte_params[k_brush_radius_link].set(3);
    cMesh mesh = line_of_vertices({0.0f, 1.0f});
    const cMesh before = mesh;
    cPath_point p = point_at({0, 0, 0});
    p.channel(ePath_channel::pressure) = 0.0f;
    std::vector<float> w;
    g_current_brush.sculpt_weights(mesh, w, p, 32.0f, 1.0f);
    EXPECT_EQ(w, (std::vector<float>{0.0f, 0.0f}));
    cPath path;
    path.points = {p};
    g_current_brush.sculpt_apply(mesh, w, path, 1.0f);
    EXPECT_EQ(mesh.vertices[0].position, before.vertices[0].position);
    EXPECT_EQ(mesh.vertices[1].position, before.vertices[1].position);
}

TEST_F(Sculpt_weights, a_custom_move_stack_moves_the_vertex_along_the_stamp_frame)
{
    // As the library's sculpting tool 15 does: "Move" (0, 4, 0) in the
    // frame of the nearest path point, scaled by the weight (1 at the point,
    // 0.5 at a quarter radius). The sample's frame has world up as its Y axis.
    use_sculpt_brush(k_sculpt_custom, 32.0f);
    g_current_brush.modifier_stack.add(new cMDF_move(cCoord_frame(), 0.0f, 4.0f, 0.0f), false);
    cMesh mesh = line_of_vertices({0.0f, 8.0f});
    cPath path;
    path.points = {sample_at({0, 0, 0})};
    std::vector<float> w;
    g_current_brush.sculpt_weights(mesh, w, path.points[0], 32.0f, 1.0f);
    g_current_brush.sculpt_apply(mesh, w, path, 1.0f);
    EXPECT_NEAR(mesh.vertices[0].position.z, 4.0f, 1e-5f);
    EXPECT_NEAR(mesh.vertices[1].position.z, 2.0f, 1e-5f);
    EXPECT_NEAR(mesh.vertices[1].position.x, 8.0f, 1e-5f);
    // The stack itself keeps its values.
    EXPECT_EQ(g_current_brush.modifier_stack[0]->float_params[1].get(), 4.0f);
}

TEST(Sculpt_face_sizes, mean_of_the_squared_diagonals_at_any_thread_count)
{
    // A 3 x 4 rectangle: both diagonals 5, squared 25.
    cMesh m = line_of_vertices({0.0f, 3.0f});
    cMesh_vertex v{};
    v.init_pos({3.0f, 4.0f, 0.0f});
    m.add_vertex(v);
    v.init_pos({0.0f, 4.0f, 0.0f});
    m.add_vertex(v);
    m.quads = {0, 1, 2, 3};
    std::vector<float> sizes;
    compute_face_sizes(m, sizes);
    EXPECT_EQ(sizes, std::vector<float>{25.0f});

    const cMesh big = grid_mesh(40, 1.5f);  // 1600 faces, above the parallel threshold
    std::vector<float> one, all;
    {
        cThread_count_guard single(1);
        compute_face_sizes(big, one);
    }
    compute_face_sizes(big, all);
    ASSERT_EQ(one.size(), 1600u);
    EXPECT_EQ(one, all);
    EXPECT_EQ(one[0], 4.5f);  // (2.25 + 2.25 + 2.25 + 2.25) / 2
}

// ---- whole strokes, run pass by pass on the test's thread ------------------------------------

struct Sculpt_stroke : cStroke_fixture {
    void SetUp() override
    {
        cScene_guard guard;
        g_scene.current->base_mesh = grid_mesh(8, 4.0f);  // 0..32, vertex (i, j) = 9 j + i
    }
    cMesh& base() { return g_scene.current->base_mesh; }
    float z(int i, int j) { return base().vertices[static_cast<size_t>(9 * j + i)].position.z; }
    void stroke(std::initializer_list<cVec3> samples)
    {
        g_stroke_state.begin();
        for (const cVec3& s : samples) {
            g_stroke_state.add_sample(sample_at(s));
            g_stroke_state.sculpt_step();
        }
        g_stroke_state.finish();
    }
};

TEST_F(Sculpt_stroke, inflate_commits_undoes_and_redoes_exactly)
{
    // Empty undo and redo lists: the stroke still commits.
    ASSERT_TRUE(g_undo_history.undo_steps.empty());
    ASSERT_TRUE(g_undo_history.redo_steps.empty());
    use_sculpt_brush(k_sculpt_inflate, 32.0f);
    const cMesh before = base();
    stroke({{16, 16, 0}});
    // The centre: weight 1 x intensity 1 x r 32 x 0.03. A neighbour 4 away:
    // (1 - sqrt(4 / 32)) x 0.96.
    EXPECT_FLOAT_EQ(z(4, 4), 0.96f);
    EXPECT_FLOAT_EQ(z(5, 4), 0.62058875f);
    ASSERT_EQ(g_undo_history.undo_steps.size(), 1u);
    EXPECT_EQ(g_undo_history.undo_steps[0]->kind, eUndo_kind::sculpt_stroke);
    const cMesh after = base();
    g_undo_history.undo();
    ASSERT_EQ(base().vertices.size(), before.vertices.size());
    for (size_t i = 0; i < before.vertices.size(); ++i)
        EXPECT_EQ(base().vertices[i].position, before.vertices[i].position) << i;
    g_undo_history.redo();
    for (size_t i = 0; i < after.vertices.size(); ++i)
        EXPECT_EQ(base().vertices[i].position, after.vertices[i].position) << i;
}

TEST_F(Sculpt_stroke, ctrl_negates_the_intensity)
{
    use_sculpt_brush(k_sculpt_inflate, 32.0f);
    camera.ctrl = true;
    stroke({{16, 16, 0}});
    EXPECT_FLOAT_EQ(z(4, 4), -0.96f);
}

TEST_F(Sculpt_stroke, zero_pressure_with_a_pressure_radius_link_leaves_the_mesh)
{
    use_sculpt_brush(k_sculpt_inflate, 32.0f);
    g_current_brush.byte_params[k_brush_radius_link].set(3);
    g_brush_library.shared_radius_link = 3;
    const cMesh before = base();
    g_stroke_state.begin();
    cPath_point p = sample_at({16, 16, 0});
    p.channel(ePath_channel::pressure) = 0.0f;
    g_stroke_state.add_sample(p);
    g_stroke_state.sculpt_step();
    g_stroke_state.finish();
    g_brush_library.shared_radius_link = 2;
    for (size_t i = 0; i < before.vertices.size(); ++i)
        EXPECT_EQ(base().vertices[i].position, before.vertices[i].position) << i;
    EXPECT_TRUE(g_undo_history.undo_steps.empty());
}

TEST_F(Sculpt_stroke, the_eraser_removes_the_faces_it_cleared_and_restores_alpha)
{
    // Alpha "*" 0, "+" -255 on every weighted vertex. R = 6 reaches the
    // centre vertex, its four neighbours (4 away) and the four diagonal ones
    // (5.66 away): the four faces around the centre lose all their alpha.
    use_sculpt_brush(k_sculpt_custom, 6.0f);
    auto* alpha = new cMDF_clr_alpha();
    alpha->float_params[0].set(0.0f);
    alpha->int_params[0].set(-255);
    g_current_brush.modifier_stack.add(alpha, false);
    ASSERT_EQ(base().face_count(), 64u);
    const cMesh before = base();
    stroke({{16, 16, 0}});
    EXPECT_EQ(base().face_count(), 60u);
    for (const cMesh_vertex& v : base().vertices) EXPECT_EQ(v.colour.a, 255);
    ASSERT_EQ(g_undo_history.undo_steps.size(), 1u);
    EXPECT_EQ(g_undo_history.undo_steps[0]->kind, eUndo_kind::mesh);
    g_undo_history.undo();
    EXPECT_EQ(base().face_count(), 64u);
    EXPECT_EQ(base().quads, before.quads);
}

// ---- with the sculpt thread ------------------------------------------------------------------

// Waits (without a clock) until a pass has published the weights of every sample so far.
// A pass that published while the test was still adding samples (the test thread held up
// between two samples) covers only the requests made before it, so the wait compares the
// requests a finished pass covered with those made once every sample is in.
class cPass_waiter {
public:
    cPass_waiter()
    {
        g_stroke_test_seams.sculpt_published = [this] {
            bool done = false;
            uint32_t requests = 0;
            {
                cScene_guard guard;
                done = g_stroke_state.sculpt_result_pending && !g_stroke_state.sculpt_requested;
                requests = g_stroke_state.sculpt_request_count;
            }
            if (!done) return;
            std::lock_guard<std::mutex> hold(mutex_);
            covered_ = requests;
            published_ = true;
            cv_.notify_all();
        };
    }
    void wait()
    {
        uint32_t made = 0;
        {
            cScene_guard guard;
            made = g_stroke_state.sculpt_request_count;
        }
        std::unique_lock<std::mutex> hold(mutex_);
        cv_.wait(hold, [&] { return published_ && covered_ >= made; });
        published_ = false;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool published_ = false;
    uint32_t covered_ = 0;
};

struct Threads_sculpt : Sculpt_stroke {};

TEST_F(Threads_sculpt, a_mirrored_move_stroke_moves_both_sides_by_half)
{
    // The workplane's X mirror negates world x: the grid is centred on the
    // origin first. Radius 4 keeps the two sides apart.
    {
        cScene_guard guard;
        base().translate({-16.0f, -16.0f, 0.0f});
    }
    g_drawing_settings.workplane_mirror_x = 1;
    use_sculpt_brush(k_sculpt_movetool, 4.0f);
    cPass_waiter waiter;
    cJoined_threads joined;
    start_background_thread(sculpt_loop_thread);
    g_stroke_state.begin();
    g_stroke_state.add_sample(sample_at({-8, 0, 0}));
    g_stroke_state.add_sample(sample_at({-8, 0, 4}));
    waiter.wait();
    g_stroke_state.finish();
    // Vertex (2, 4) is at (-8, 0), vertex (6, 4) at (8, 0): the path moved by
    // 4, weight 1, intensity 1 / 2 copies.
    EXPECT_FLOAT_EQ(z(2, 4), 2.0f);
    EXPECT_FLOAT_EQ(z(6, 4), 2.0f);
    // A neighbour 4 away: gaussian(2) = exp(-2) of the same move.
    EXPECT_FLOAT_EQ(z(1, 4), 2.0f * 0.13533528f);
}

TEST_F(Threads_sculpt, an_inflate_stroke_drawn_with_the_thread_commits_its_last_pass)
{
    use_sculpt_brush(k_sculpt_inflate, 32.0f);
    cPass_waiter waiter;
    cJoined_threads joined;
    start_background_thread(sculpt_loop_thread);
    g_stroke_state.begin();
    g_stroke_state.add_sample(sample_at({16, 16, 0}));
    waiter.wait();
    g_stroke_state.finish();
    EXPECT_FLOAT_EQ(z(4, 4), 0.96f);
}

}  // namespace

namespace {

// Counts the passes that reach the publish step and holds every pass from
// `hold_from` on there until released; counts the passes that finished it.
class cPass_gate {
public:
    explicit cPass_gate(int hold_from) : hold_from_(hold_from)
    {
        g_stroke_test_seams.sculpt_before_publish = [this] {
            std::unique_lock<std::mutex> hold(mutex_);
            const int n = ++arrived_;
            cv_.notify_all();
            cv_.wait(hold, [&] { return n < hold_from_ || released_ >= n; });
        };
        g_stroke_test_seams.sculpt_published = [this] {
            std::lock_guard<std::mutex> hold(mutex_);
            ++published_;
            cv_.notify_all();
        };
    }
    void wait_arrived(int n)
    {
        std::unique_lock<std::mutex> hold(mutex_);
        cv_.wait(hold, [&] { return arrived_ >= n; });
    }
    void wait_published(int n)
    {
        std::unique_lock<std::mutex> hold(mutex_);
        cv_.wait(hold, [&] { return published_ >= n; });
    }
    void release(int n)
    {
        std::lock_guard<std::mutex> hold(mutex_);
        released_ = n;
        cv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    const int hold_from_;
    int arrived_ = 0, published_ = 0, released_ = 0;
};

TEST_F(Threads_sculpt, a_late_pass_of_an_undone_stroke_never_reaches_the_next_stroke)
{
    use_sculpt_brush(k_sculpt_inflate, 8.0f);
    cPass_gate gate(2);
    cJoined_threads joined;
    start_background_thread(sculpt_loop_thread);

    // Stroke A at the centre: its first pass is shown, its second is held.
    g_stroke_state.begin();
    g_stroke_state.add_sample(sample_at({16, 16, 0}));
    gate.wait_published(1);
    g_stroke_state.add_sample(sample_at({16, 16, 0}));
    gate.wait_arrived(2);
    g_stroke_state.finish();
    ASSERT_FLOAT_EQ(z(4, 4), 0.24f);  // weight 1 x r 8 x 0.03
    g_undo_history.undo();
    ASSERT_EQ(z(4, 4), 0.0f);

    // Stroke B far from A begins on the equal mesh; then A's held pass ends.
    g_stroke_state.begin();
    g_stroke_state.add_sample(sample_at({0, 0, 0}));
    gate.release(2);
    gate.wait_published(2);
    g_stroke_state.add_sample(sample_at({0, 0, 0}));
    g_stroke_state.finish();
    gate.release(1000);
    EXPECT_EQ(z(4, 4), 0.0f);
}

}  // namespace

namespace {

TEST_F(Sculpt_stroke, the_working_mesh_is_shown_while_the_stroke_runs)
{
    use_sculpt_brush(k_sculpt_inflate, 32.0f);
    EXPECT_EQ(g_scene.current->displayed_mesh(), &g_scene.current->base_mesh);
    g_stroke_state.begin();
    g_stroke_state.add_sample(sample_at({16, 16, 0}));
    EXPECT_EQ(g_scene.current->displayed_mesh(), &g_stroke_state.sculpt_working_mesh);
    g_stroke_state.finish();
    EXPECT_EQ(g_scene.current->displayed_mesh(), &g_scene.current->base_mesh);
}

}  // namespace

namespace {

TEST_F(Sculpt_stroke, auto_subdivision_splits_the_faces_a_move_stretched)
{
    // A move of 40 with radius 4 stretches the four faces around the centre
    // far beyond 2.25 times their size.
    struct cCase {
        uint8_t auto_subdivide;
        bool split;
        eUndo_kind kind;
    } cases[] = {{0, false, eUndo_kind::sculpt_stroke}, {1, true, eUndo_kind::mesh}};
    for (const cCase& c : cases) {
        SCOPED_TRACE(int(c.auto_subdivide));
        reset_stroke_world();
        SetUp();
        use_sculpt_brush(k_sculpt_movetool, 4.0f);
        g_brush_library.auto_subdivide = c.auto_subdivide;
        stroke({{16, 16, 0}, {16, 16, 40}});
        float top = 0.0f;
        for (const cMesh_vertex& v : base().vertices) top = std::max(top, v.position.z);
        // The subdivision relaxes the split faces, so only the unsplit peak stays at 40.
        if (c.split) {
            EXPECT_GT(top, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(top, 40.0f);
        }
        EXPECT_EQ(base().face_count() > 64, c.split);
        ASSERT_EQ(g_undo_history.undo_steps.size(), 1u);
        EXPECT_EQ(g_undo_history.undo_steps[0]->kind, c.kind);
        g_undo_history.undo();
        EXPECT_EQ(base().face_count(), 64u);
        EXPECT_EQ(z(4, 4), 0.0f);
    }
}

}  // namespace

namespace {

TEST_F(Sculpt_weights, weights_and_presets_give_the_same_bytes_at_any_thread_count)
{
    // 41 x 41 vertices, above the parallel threshold of 512.
    const cMesh grid = grid_mesh(40, 1.0f);
    struct cCase {
        uint8_t preset;
        bool move_stack;
    } cases[] = {{k_sculpt_claybuild, false}, {k_sculpt_inflate, false}, {k_sculpt_custom, true}};
    for (const cCase& c : cases) {
        SCOPED_TRACE(int(c.preset));
        use_sculpt_brush(c.preset, 12.0f);
        if (c.move_stack) g_current_brush.modifier_stack.add(new cMDF_inflat_abs(2.0f), false);
        cPath path;
        for (float x : {14.0f, 20.0f, 26.0f}) path.points.push_back(sample_at({x, 20.0f, 0.0f}));
        path.update_channels();
        auto run = [&](int threads) {
            cThread_count_guard guard(threads);
            cMesh m = grid;
            std::vector<float> w;
            for (const cPath_point& p : path.points) g_current_brush.sculpt_weights(m, w, p, 12.0f, 1.0f);
            g_current_brush.sculpt_apply(m, w, path, 1.0f);
            return m;
        };
        const cMesh one = run(1), two = run(2), all = run(omp_get_num_procs());
        EXPECT_TRUE(same_geometry(one, two));
        EXPECT_TRUE(same_geometry(one, all));
        EXPECT_FALSE(same_geometry(one, grid));
    }
}

}  // namespace

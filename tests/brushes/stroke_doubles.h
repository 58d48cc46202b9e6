#pragma once
// Test doubles of the stroke tests: the shell, tool mode and camera a
// stroke reads (settable, and safe to read from the builder and sculpt
// threads: every value a thread reads is atomic or set before the thread
// starts), a fixture that resets the stroke state, the scene, the undo
// history and the current brush around a test, and sample helpers.
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "brushes/brush_shell_services.h"
#include "brushes/drawing_settings.h"
#include "brushes/stroke_lock.h"
#include "brushes/stroke_state.h"
#include "foundation/services.h"
#include "foundation/threads.h"
#include "modifiers/modifier_services.h"
#include "scene/object_store.h"
#include "scene/scene_document.h"
#include "scene/undo_history.h"
#include "../support/recorders.h"

class cStroke_shell_double : public cBrush_shell_services {
public:
    cStroke_shell_double() { install_brush_shell_services(this); }
    ~cStroke_shell_double() override { install_brush_shell_services(nullptr); }

    bool workers_may_run() override { return workers.load(); }
    bool stroke_tool_ready() override { return tool_ready.load(); }
    double running_time() override { return now.load(); }
    bool shift_held() override { return shift.load(); }
    bool tab_held() override { return tab.load(); }
    cVec3 first_drag_sample() override { return drag_start; }
    int view_layout() override { return layout.load(); }
    bool view_2d() override { return flat_view.load(); }
    bool draws_on_workplane() override { return on_workplane.load(); }
    bool workplane_gesture_active() override { return false; }
    cCoord_frame workplane_frame() override { return workplane; }
    int render_mode() override { return mode.load(); }
    void set_render_mode(int m) override { mode.store(m); }
    bool render_mode_uses_matcap() override { return false; }
    int boolean_mode() override { return boolean.load(); }
    void height_map_paint(const cMesh&, bool in_workplane) override { paints.push_back(in_workplane); }
    bool height_map_take_mesh(cMesh& out) override
    {
        if (height_map.vertices.empty()) return false;
        out = height_map;
        return true;
    }

    std::atomic<bool> workers{true};
    std::atomic<bool> tool_ready{true};
    std::atomic<double> now{0.0};
    std::atomic<bool> shift{false};
    std::atomic<bool> tab{false};
    std::atomic<int> layout{0};
    std::atomic<bool> flat_view{false};
    std::atomic<bool> on_workplane{true};
    std::atomic<int> mode{0};
    std::atomic<int> boolean{0};
    cVec3 drag_start{0.0f, 0.0f, 0.0f};
    cCoord_frame workplane;  // set before threads start
    std::vector<bool> paints;
    cMesh height_map;  // what the height map gives as its mesh
};

class cStroke_tool_double : public cModifier_services {
public:
    cStroke_tool_double() { install_modifier_services(this); }
    ~cStroke_tool_double() override { install_modifier_services(nullptr); }
    uint8_t tool_mode() override { return tool.load(); }
    std::atomic<uint8_t> tool{8};
};

class cStroke_camera_double : public cGizmo_services {
public:
    cStroke_camera_double() { install_gizmo_services(this); }
    ~cStroke_camera_double() override { install_gizmo_services(nullptr); }
    cCoord_frame camera_frame() override
    {
        cCoord_frame f;
        f.set_look_at({0.0f, -1000.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
        return f;
    }
    bool async_key_down(int key) override { return key == k_key_ctrl && ctrl.load(); }
    std::atomic<bool> ctrl{false};
};

// A clean stroke, scene, history, symmetry and current brush before and after a test.
inline void reset_stroke_world()
{
    cStroke_state& s = g_stroke_state;
    s.active = 0;
    s.paths.clear();
    s.profile_path.points.clear();
    s.sculpt_changes.release();
    s.preview_mesh.clear(true, true, true);
    s.built_mesh.clear(true, true, true);
    s.rebuild_requested = 0;
    s.built_ready = 0;
    s.sculpt_weights.clear();
    s.sculpt_working_mesh.clear(true, true, true);
    s.sculpt_start_mesh.clear(true, true, true);
    s.sculpt_result_mesh.clear(true, true, true);
    s.sculpt_requested = 0;
    s.sculpt_result_pending = 0;
    s.sculpt_touched = 0;
    s.snap_points.clear();
    s.align_length_step = 0;
    s.align_grid_step = 0;
    s.noise_on = 0;
    s.noise_depth = 15;
    s.kitbash_align_mode = 1;
    s.kitbash_align_always = 1;
    s.snap_non_kitbash = 0;
    s.align_angle_step = 5;
    s.last_sculpt_position = {1e30f, 1e30f, 1e30f};
    g_drawing_settings = cDrawing_settings{};
    g_stroke_test_seams = cStroke_test_seams{};
    destroy_undo_steps(g_undo_history.undo_steps);
    destroy_undo_steps(g_undo_history.redo_steps);
    g_scene.new_scene();
    free_removed_objects();
    g_current_brush = cBrush(1);
    g_brush_library.auto_subdivide = 0;
    g_brush_library.sharp_eraser = 1;
    g_brush_library.set_shared_value(k_shared_radius, 32.0f);
    g_brush_library.set_shared_value(k_shared_spacing, 1.0f);
    g_brush_library.set_shared_value(k_shared_intensity, 1.0f);
    g_radius_scale = 1.0f;
    install_stroke_scene_services();
}

struct cStroke_fixture : ::testing::Test {
    cStroke_fixture() { reset_stroke_world(); }
    ~cStroke_fixture() override { reset_stroke_world(); }

    cRecording_ui_services ui;
    cStroke_shell_double shell;
    cStroke_tool_double tools;
    cStroke_camera_double camera;
};

// A sample at p with the default channels (all 1) and a frame looking back along -x.
inline cPath_point sample_at(const cVec3& p)
{
    cPath_point s(cPath_point::no_draw_t{});
    s.frame.set_look_at(p, p - cVec3{1.0f, 0.0f, 0.0f});
    return s;
}

// A flat grid of (n + 1) x (n + 1) vertices with spacing `step` in the XY plane at z = 0, normals +z.
inline cMesh grid_mesh(int n, float step)
{
    cMesh m;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            cMesh_vertex v{};
            v.init_pos_normal({static_cast<float>(i) * step, static_cast<float>(j) * step, 0.0f}, {0.0f, 0.0f, 1.0f});
            v.colour = cColor_rgba{178, 178, 178, 255};
            m.add_vertex(v);
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const uint32_t a = static_cast<uint32_t>(j * (n + 1) + i);
            m.quads.insert(m.quads.end(), {a, a + 1, a + 1 + static_cast<uint32_t>(n + 1), a + static_cast<uint32_t>(n + 1)});
        }
    m.sync_mask_sizes();
    return m;
}

// Background threads started for a test are stopped and joined by the scope's end.
struct cJoined_threads {
    ~cJoined_threads()
    {
        join_all_background_threads();
        reset_background_thread_stop();
    }
};

// The sculpt stroke between the main thread and the sculpt thread. Each
// sample adds weights (under g_app_mutex) and asks for a pass; the thread
// copies the weights, the start mesh and the tool brush under g_app_mutex
// (the paths under the stroke lock inside it), applies the brush to its
// copy outside the locks and publishes under g_app_mutex; the next sample
// takes the result into the working mesh shown in place of the object.
//
// A pass publishes only into the stroke it was computed for: the stroke
// serial (counted by begin) and the geometry hash of the start mesh (which
// follows positions, unlike the content hash) must both be unchanged, so a
// late pass of a stroke that was undone never brings its shape back into a
// new stroke begun on an equal mesh.
#include <vector>

#include "brushes/brush_library.h"
#include "brushes/brush_shell_services.h"
#include "brushes/sculpt.h"
#include "brushes/stroke_state.h"
#include "foundation/services.h"
#include "foundation/threads.h"
#include "modifiers/modifier_services.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"
#include "scene/scene_services.h"

namespace {

constexpr int64_t k_pass_pause_ms = 10;
constexpr int64_t k_idle_pause_ms = 200;
constexpr int64_t k_no_stroke_pause_ms = 500;

// Under g_app_mutex: a brush tool with a sculpting brush on a mesh object,
// with stroke paths.
bool sculpt_stroke_possible(const cStroke_state& state)
{
    const uint8_t tool = modifier_services().tool_mode();
    if (!is_brush_tool_mode(tool) || !g_brush_library.current_tool_brush(tool).is_sculpting()) return false;
    const cScene_object* object = g_scene.current;
    if (!object || object->is_voxel) return false;
    std::lock_guard<std::mutex> hold(state.lock);
    return !state.paths.empty();
}

bool any_weight(const std::vector<float>& weights)
{
    for (float w : weights)
        if (w != 0.0f) return true;
    return false;
}

}  // namespace

void cStroke_state::sculpt_sample()
{
    cBrush_shell_services& shell = brush_shell_services();
    const uint8_t tool = modifier_services().tool_mode();
    cBrush& brush = g_brush_library.current_tool_brush(tool);
    const bool grabbed = brush.is_sculpt_move_tool() && sculpt_touched && first_path_point_count() >= 2;
    cScene_object* object = g_scene.current;
    if (!grabbed) {
        if (object && object->is_voxel && shell.view_layout() != k_view_layout_height_map) {
            post_ui_message(k_message_sculpt_voxels, k_message_error, 4.0f);
        } else {
            const float r = brush.scaled_radius();
            const float step = brush.value(k_brush_radius) * brush.value(k_brush_spacing) * 0.25f;
            const bool flat_view = shell.view_2d();
            cScene_guard guard;
            for (size_t k = 0; k < sculpt_weights.size(); ++k) {
                cPath_point p;
                int count = 0;
                {
                    std::lock_guard<std::mutex> hold(lock);
                    if (k >= paths.paths.size()) break;
                    cPath& path = paths.paths[k];
                    path.update_channels();
                    p = path.last_point();
                    count = path.count();
                }
                const bool far = vec3_farther_than(p.frame.origin, last_sculpt_position, step);
                if (!(count < 2 || far) || flat_view) continue;
                brush.sculpt_weights(sculpt_start_mesh, sculpt_weights[k], p, r, 1.0f);
                last_sculpt_position = p.frame.origin;
                if (!sculpt_touched && any_weight(sculpt_weights[k])) sculpt_touched = 1;
            }
        }
    }
    if (!sculpt_touched) return;
    cScene_guard guard;
    if (!is_brush_tool_mode(tool) || !brush.is_sculpting() || !object || object->is_voxel) return;
    {
        std::lock_guard<std::mutex> hold(lock);
        if (paths.empty()) return;
    }
    if (sculpt_result_pending) {
        // The result is always shown, whatever the undo history holds.
        sculpt_working_mesh.assign_geometry(sculpt_result_mesh);
        scene_render_services().rebuild_render_mesh();
    }
    sculpt_result_pending = 0;
    sculpt_result_mesh.clear(true, true, false);
    sculpt_requested = 1;
    ++sculpt_request_count;
}

bool cStroke_state::sculpt_step()
{
    std::unique_ptr<cBrush> brush;
    std::vector<std::vector<float>> weights;
    std::vector<cPath> copies;
    cMesh mesh;
    uint32_t serial = 0, hash = 0, requests = 0;
    float intensity = 0.0f;
    {
        cScene_guard guard;
        if (!sculpt_requested) return false;
        const uint8_t tool = modifier_services().tool_mode();
        brush = std::make_unique<cBrush>(g_brush_library.current_tool_brush(tool));
        weights = sculpt_weights;
        serial = stroke_serial;
        requests = sculpt_request_count;
        hash = sculpt_start_mesh.geometry_hash();
        intensity = g_brush_library.shared_value(k_shared_intensity);
        if (gizmo_services().async_key_down(k_key_ctrl)) intensity = -intensity;
        const int n = copy_count();
        if (brush->is_sculpt_move_tool() && n > 0) intensity /= static_cast<float>(n);
        mesh.assign_geometry(sculpt_start_mesh);
        std::lock_guard<std::mutex> hold(lock);
        copies = paths.paths;
    }
    for (size_t k = 0; k < weights.size() && k < copies.size(); ++k) {
        brush->sculpt_apply(mesh, weights[k], copies[k], intensity);
        brush->sculpt_after_pass(mesh, true);
    }
    if (g_stroke_test_seams.sculpt_before_publish) g_stroke_test_seams.sculpt_before_publish();
    {
        cScene_guard guard;
        if (serial == stroke_serial && sculpt_requested && hash == sculpt_start_mesh.geometry_hash()) {
            sculpt_result_mesh.swap_geometry(mesh);
            sculpt_result_pending = 1;
            // A sample that came in meanwhile still wants its own pass.
            if (requests == sculpt_request_count) sculpt_requested = 0;
        }
    }
    if (g_stroke_test_seams.sculpt_published) g_stroke_test_seams.sculpt_published();
    return true;
}

void sculpt_loop_thread()
{
    while (!background_threads_stopping()) {
        if (!brush_shell_services().workers_may_run()) {
            wait_unless_stopping(k_idle_pause_ms);
            continue;
        }
        wait_unless_stopping(k_pass_pause_ms);
        bool idle = false;
        {
            cScene_guard guard;
            idle = !g_stroke_state.sculpt_requested && !sculpt_stroke_possible(g_stroke_state);
        }
        if (idle) {
            wait_unless_stopping(k_no_stroke_pause_ms);
            continue;
        }
        g_stroke_state.sculpt_step();
    }
}

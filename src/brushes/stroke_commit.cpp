// The end of a stroke: the preview mesh goes into the current object
// (appended, combined by the Boolean mode, painted into its voxels or into
// the height map), the paths of tool mode 10 become the object's paths, a
// sculpt stroke's working mesh replaces the object's geometry, and one undo
// step records each change. Every change of the object holds a
// cScene_guard for the exchange; the long parts (a Boolean combination, a
// voxel paint, the sculpt clean-up) run on copies that are swapped in.
#include <utility>

#include "brushes/brush_library.h"
#include "brushes/brush_shell_services.h"
#include "brushes/placement.h"
#include "brushes/sculpt.h"
#include "brushes/stroke_state.h"
#include "mesh/boolean_combine.h"
#include "modifiers/modifier_services.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"
#include "scene/scene_services.h"
#include "scene/undo_history.h"

namespace {

constexpr size_t k_height_map_undo_limit = 8;

bool any_weight_at(const std::vector<std::vector<float>>& weights, size_t i)
{
    for (const std::vector<float>& w : weights)
        if (i < w.size() && w[i] != 0.0f) return true;
    return false;
}

// The stroke's paths become paths of the object's base mesh; the step
// records how many were appended and bakes them later with the brush the
// stroke was drawn with.
void commit_paths(cScene_object& object, const cMulti_path& paths, const cBrush& brush, int32_t frame)
{
    int appended = 0;
    {
        cScene_guard guard;
        const int skipped = object.base_mesh.paths.append_all(paths);
        appended = paths.count() - skipped;
        object.base_mesh.vbo_current = 0;
    }
    if (appended <= 0) return;
    cUndo_step step;
    if (!step.capture_object(&object, eUndo_kind::stroke, static_cast<uint32_t>(appended), 0, 0)) return;
    step.path_baker = make_path_baker(brush);
    g_undo_history.push(std::move(step), frame);
}

void commit_voxels(cScene_object& object, const cMesh& preview, int32_t frame)
{
    const cBox_bounds b = preview.bounds(true);
    const bool inside = object.voxels.box.contains(b, true);
    cUndo_step step;
    bool captured = false;
    if (inside) {
        cVoxel_grid region;
        captured = object.voxels.extract_region(region, b) && step.capture_voxels(region, eUndo_kind::voxel_region);
    } else {
        captured = step.capture_voxels(object.voxels, eUndo_kind::voxel_grid);
    }
    cVoxel_grid grid = object.voxels;
    if (!inside) grid.grow_to_include(b);
    if (brush_shell_services().tab_held())
        grid.subtract_mesh(preview, b);
    else
        grid.add_mesh(preview, b, true);
    if (captured) g_undo_history.push(std::move(step), frame);
    cScene_guard guard;
    std::swap(object.voxels, grid);
    object.base_mesh.vbo_current = 0;
}

// The Boolean combination runs on a copy; its undo step is captured first
// and pushed only when the combination succeeded, so a failure leaves the
// object and both undo lists as they were.
void commit_boolean(cScene_object& object, const cMesh& preview, int mode, int32_t frame)
{
    cUndo_step step;
    const bool captured = step.capture_object(&object, eUndo_kind::mesh, 0, static_cast<uint32_t>(preview.vertex_count()),
                                              static_cast<uint32_t>(preview.quads.size()));
    cMesh combined;
    if (!combined.assign_geometry(object.base_mesh)) return;
    if (!combined.boolean_combine(preview, static_cast<eBoolean_mode>(mode), false)) return;
    if (captured) g_undo_history.push(std::move(step), frame);
    cScene_guard guard;
    object.base_mesh.swap_geometry(combined);
    object.base_mesh.vbo_current = 0;
}

void commit_append(cScene_object& object, cMesh& preview, const cVertex_change_list& changes, int32_t frame)
{
    preview.paths.clear();
    cUndo_step step;
    if (step.capture_stroke(changes, eUndo_kind::stroke, 0, static_cast<uint32_t>(preview.vertex_count()),
                            static_cast<uint32_t>(preview.quads.size())))
        g_undo_history.push(std::move(step), frame);
    cScene_guard guard;
    object.base_mesh.append(preview, true);
    object.base_mesh.vbo_current = 0;
}

}  // namespace

void cStroke_state::commit_into_object()
{
    cScene_object* object = g_scene.current;
    if (!object) return;
    cBrush_shell_services& shell = brush_shell_services();
    const uint8_t tool = modifier_services().tool_mode();
    cBrush& brush = g_brush_library.current_tool_brush(tool);
    if (object->is_voxel) {
        commit_voxels(*object, preview_mesh, start_recorder_frame);
        preview_mesh.clear(true, true, false);
        return;
    }
    if (shell.view_layout() == k_view_layout_height_map) {
        if (g_undo_history.undo_steps.size() > k_height_map_undo_limit) g_undo_history.clear();
        shell.height_map_paint(preview_mesh, false);
        preview_mesh.clear(true, true, false);
        return;
    }
    if (shell.view_2d()) {
        shell.height_map_paint(preview_mesh, true);
        preview_mesh.clear(true, true, false);
        return;
    }
    if (brush.is_sculpting()) {
        preview_mesh.clear(true, true, false);
        return;
    }
    const bool was_empty = object->base_mesh.vertices.empty();
    const int mode = shell.boolean_mode();
    if (mode != 0) {
        commit_boolean(*object, preview_mesh, mode, start_recorder_frame);
    } else {
        if (sculpt_changes.empty() && tool == k_tool_brush) {
            const cStroke_options& options = g_brush_library.stroke_options;
            brush.auto_hardsmooth(options.hardsmooth_vertex_limit, preview_mesh, options);
        }
        commit_append(*object, preview_mesh, sculpt_changes, start_recorder_frame);
    }
    if (was_empty) object->move_pivot_to_centre();
    preview_mesh.clear(true, true, false);
}

void cStroke_state::commit_sculpt()
{
    cScene_object* object = g_scene.current;
    const uint8_t tool = modifier_services().tool_mode();
    cBrush& brush = g_brush_library.current_tool_brush(tool);
    if (!object || object->is_voxel || !brush.is_sculpting()) return;
    cMesh committed;
    {
        cScene_guard guard;
        {
            std::lock_guard<std::mutex> hold(lock);
            if (paths.empty()) return;
        }
        // The last pass of the stroke is taken even when no sample followed it.
        if (sculpt_result_pending) sculpt_working_mesh.swap_geometry(sculpt_result_mesh);
        sculpt_result_pending = 0;
        if (sculpt_working_mesh.vertices.empty() || sculpt_working_mesh.quads.empty()) return;
        committed.swap_geometry(sculpt_working_mesh);
    }
    const uint8_t preset = brush.byte(k_brush_sculpt_preset);
    const bool mesh_step = preset == k_sculpt_custom || preset == k_sculpt_subdiv || preset == k_sculpt_optimize ||
                           has_alpha_modifier(brush.modifier_stack) || brush.auto_subdivides(committed);
    cUndo_step step;
    const bool captured =
        mesh_step ? step.capture_object(object, eUndo_kind::mesh, 0, static_cast<uint32_t>(committed.vertex_count()),
                                        static_cast<uint32_t>(committed.quads.size()))
                  : step.capture_stroke(sculpt_changes, eUndo_kind::sculpt_stroke, 0, 0, 0);
    if (captured) g_undo_history.push(std::move(step), start_recorder_frame);
    // The clean-up runs on a copy of the brush (it changes the brush's face
    // sizes, which the sculpt thread copies) and on the committed mesh
    // before it is swapped in.
    cBrush worker(brush);
    worker.post_sculpt(committed);
    {
        cBrush_write_guard guard;
        brush.face_sizes.clear();
    }
    {
        cScene_guard guard;
        object->base_mesh.swap_geometry(committed);
        object->base_mesh.vbo_current = 0;
    }
    object->update_bounds();
}

void cStroke_state::finish()
{
    if (!active) return;
    sculpt_touched = 0;
    active = 0;
    cBrush_shell_services& shell = brush_shell_services();
    const uint8_t tool = modifier_services().tool_mode();
    cBrush& brush = g_brush_library.current_tool_brush(tool);
    if (brush.is_sculpting() && g_scene.current) {
        // The sculpt thread only reads the weights, so the main thread reads
        // them without the guard.
        const cMesh& base = g_scene.current->base_mesh;
        for (size_t i = 0; i < base.vertices.size(); ++i)
            if (any_weight_at(sculpt_weights, i)) sculpt_changes.record(base, static_cast<uint32_t>(i));
        sculpt_changes.targets.shrink_to_fit();
        sculpt_changes.saved.shrink_to_fit();
    }
    if (first_path_point_count() == 0) return;
    g_finished_stroke_count.fetch_add(1);
    if (shell.stroke_tool_ready()) {
        if (cScene_object* object = g_scene.current) {
            if (tool == k_tool_paths) {
                commit_paths(*object, paths, brush, start_recorder_frame);
            } else {
                if (tool == k_tool_free_lathe || tool == k_tool_lathe) shell.lathe_commit();
                commit_into_object();
            }
            object->shrink_own_storage();
            scene_render_services().render_layer_preview(*object);
        }
    }
    commit_sculpt();
    if (is_shape_drag()) {
        for (const cPath& p : paths.paths) {
            if (p.empty()) continue;
            snap_points.add_unique(p.points.front().frame.origin);
            if (p.count() >= 2) snap_points.add_unique(p.points.back().frame.origin);
        }
    }
    cScene_guard guard;
    reset_paths(tool != k_tool_free_lathe);
    sculpt_changes.release();
    sculpt_weights.clear();
    sculpt_working_mesh.clear(true, true, true);
    sculpt_start_mesh.clear(true, true, true);
    sculpt_result_mesh.clear(true, true, true);
    sculpt_result_pending = 0;
    sculpt_requested = 0;
    // The lathe keeps its profile while the right button is held; the shell
    // reports no right button here, so only the free lathe keeps it.
    if (tool != k_tool_free_lathe) profile_path.points.clear();
}

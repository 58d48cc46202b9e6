// The undo history: capturing steps, pushing them within the step limit,
// undo and redo with their counterparts, and baking a leaving step's stroke
// paths into geometry.
//
// Counterparts (the state an undo or redo replaces, kept so that it can be
// taken back) are captured for the object the step changes, which need not
// be the current object any more: capturing the current one would leave
// the changed object without a way back after a selection change.
//
// Applying a step hands its snapshots over to the object by exchange, under
// the scene guard, because the step is destroyed right afterwards; nothing
// is copied while the recompute thread waits.
#include "scene/undo_history.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "foundation/services.h"
#include "mesh/mesh_memory.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"
#include "scene/scene_services.h"

const char* const k_message_undo_memory = "Error writing undo/redo history, out of memory limits.";

cUndo_history g_undo_history;

namespace {

constexpr float k_message_seconds = 4.0f;
constexpr int k_drop_passes = 64;

// Number of appends that record still has to treat as failed; 0 leaves appending alone.
int g_failing_appends = 0;

void post_undo_memory_error() { post_ui_message(k_message_undo_memory, k_message_error, k_message_seconds); }

bool has_stack(eUndo_kind kind) { return kind == eUndo_kind::modifier_stack || kind == eUndo_kind::mesh_and_stack; }
// mesh_and_stack answers true here and in has_stack, so capture_object and apply handle it as both
// single kinds without a case of its own.
bool has_mesh(eUndo_kind kind) { return kind == eUndo_kind::mesh || kind == eUndo_kind::mesh_and_stack; }

// The lists are copied into a local and swapped in last, so an exception from a copy leaves out as
// it was, and targets and saved never come from different sources.
void copy_changes_within_budget(cVertex_change_list& out, const cVertex_change_list& source)
{
    check_mesh_vertices(source.saved.size());
    cVertex_change_list copy;
    copy.targets = source.targets;
    copy.saved = source.saved;
    out.targets.swap(copy.targets);
    out.saved.swap(copy.saved);
}

// The state of the object's mesh and stack, as a step that takes it back;
// null, with the message posted, when memory runs out.
std::unique_ptr<cUndo_step> counterpart_of(const cScene_object& object)
{
    std::unique_ptr<cUndo_step> step;
    try {
        step = std::make_unique<cUndo_step>();
        // Captures mesh and stack whatever the kind of the step about to be applied.
        // capture_object turns its own memory failures into false; the catch below is for the
        // allocation of the step itself.
        if (!step->capture_object(&object, eUndo_kind::mesh_and_stack, 0, 0, 0)) step.reset();
    } catch (const std::bad_alloc&) {
        step.reset();
    }
    if (!step) {
        post_undo_memory_error();
        return nullptr;
    }
    // The frame it stands for: undoing it later with "Clear when undo" on
    // deletes only the frames recorded after now, not the whole recording.
    step->recorder_frame = scene_shell_services().recorder_frame();
    return step;
}

} // namespace

// record tries an append at most twice. From a counter of 0, n = 1 makes the first try fail and
// lets the retry after the harder trim succeed, while n = 2 makes the whole recording fail with
// the message posted.
void undo_history_fail_appends(int n) { g_failing_appends = n; }

// ---- steps ---------------------------------------------------------------------------------

cUndo_step::cUndo_step()
{
    voxels.cell_size = 1.0f;
    voxels.half_cell = 0.5f;
}

// A deep copy that may throw when memory runs out; push catches that. The skeleton has a single
// owner and so needs its own copy() call.
cUndo_step::cUndo_step(const cUndo_step& o)
    : kind(o.kind),
      object_id(o.object_id),
      paths_added(o.paths_added),
      vertices_added(o.vertices_added),
      indices_added(o.indices_added),
      recorder_frame(o.recorder_frame),
      path_baker(o.path_baker)
{
    copy_changes_within_budget(changed_vertices, o.changed_vertices);
    copy_stack_within_budget(stack, o.stack);
    copy_mesh_within_budget(mesh, o.mesh);
    if (o.skeleton) skeleton = o.skeleton->copy();
    voxels.copy_voxel_cells(o.voxels);
}

// Drops the snapshots but keeps the kind, the object id and the counts; capture_object sets those
// itself right after calling this.
void cUndo_step::reset_snapshots()
{
    changed_vertices.release();
    stack.delete_all();
    mesh.clear(true, true, true);
    skeleton.reset();
    voxels.release_voxel_cells();
    path_baker.reset();
}

bool cUndo_step::capture(eUndo_kind k, uint32_t paths, uint32_t vertices, uint32_t indices)
{
    return capture_object(g_scene.current, k, paths, vertices, indices);
}

bool cUndo_step::capture_object(const cScene_object* object, eUndo_kind k, uint32_t paths, uint32_t vertices,
                                uint32_t indices)
{
    // The old snapshots go first, so they do not take up memory beside the new ones, and a capture
    // that fails leaves no stale state behind.
    reset_snapshots();
    kind = k;
    object_id = object ? object->id() : 0;
    paths_added = paths;
    vertices_added = vertices;
    indices_added = indices;
    recorder_frame = 0;
    // Without an object the step keeps id 0 and empty snapshots, and the caller learns of it
    // through false.
    if (!object) return false;
    try {
        if (has_stack(k)) copy_stack_within_budget(stack, object->modifiers);
        if (has_mesh(k)) copy_mesh_within_budget(mesh, object->base_mesh);
    } catch (const std::exception& e) {
        // The budget checks can throw std::length_error as well as std::bad_alloc, hence the broad
        // catch; exceptions that are not about memory travel on to the caller.
        if (!is_memory_failure(e)) throw;
        reset_snapshots();
        return false;
    }
    // Only a step that added paths needs a baker; without one consolidate returns at once and the
    // paths stay paths.
    if (paths > 0) path_baker = scene_brush_services().current_path_baker();
    return true;
}

bool cUndo_step::capture_stroke(const cVertex_change_list& changes, eUndo_kind k, uint32_t paths, uint32_t vertices,
                                uint32_t indices)
{
    // capture releases changed_vertices, so the changes are copied after it, and the argument must
    // not be this step's own list.
    if (!capture(k, paths, vertices, indices)) return false;
    try {
        copy_changes_within_budget(changed_vertices, changes);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        reset_snapshots();
        return false;
    }
    return true;
}

void cUndo_step::capture_skeleton(std::unique_ptr<cUndo_skeleton_snapshot> snapshot)
{
    // capture also resets the skeleton, so the snapshot can only be moved in afterwards.
    capture(eUndo_kind::skeleton, 0, 0, 0);
    skeleton = std::move(snapshot);
}

bool cUndo_step::capture_voxels(const cVoxel_grid& grid, eUndo_kind k)
{
    if (!capture(k, 0, 0, 0)) return false;
    try {
        voxels.copy_voxel_cells(grid);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// A kind outside the six named here counts as a stroke. Such a step is empty when it added nothing
// and changed no vertex, and push then refuses it. The six named kinds are never empty in this
// sense, even with all counts at 0.
bool cUndo_step::is_empty_stroke() const
{
    const bool stroke = kind != eUndo_kind::modifier_stack && kind != eUndo_kind::mesh &&
                        kind != eUndo_kind::mesh_and_stack && kind != eUndo_kind::skeleton &&
                        kind != eUndo_kind::voxel_grid && kind != eUndo_kind::voxel_region;
    return stroke && vertices_added == 0 && indices_added == 0 && paths_added == 0 && changed_vertices.empty();
}

// Takes a stroke back: the changed vertices get their saved state, then what the stroke appended
// is cut from the ends of the arrays. That is right only while the step's additions are still the
// last ones, so steps have to be undone newest first.
void cUndo_step::apply_to_mesh(cScene_object& object)
{
    cMesh& m = object.base_mesh;
    cScene_guard guard;
    if (!changed_vertices.empty()) {
        // Restored before the arrays are cut, while the mesh still has the size the stroke left it
        // with.
        changed_vertices.restore(m);
        m.compute_normals(true);
    }
    std::vector<cPath>& paths = m.paths.paths;
    // The cut is clamped to the present size because size_t would wrap below zero. With 500
    // vertices and 120 added, 380 remain; with 60 vertices and 120 added, the result is 0.
    paths.resize(paths.size() - std::min<size_t>(paths_added, paths.size()));
    m.vertices.resize(m.vertices.size() - std::min<size_t>(vertices_added, m.vertices.size()));
    m.quads.resize(m.quads.size() - std::min<size_t>(indices_added, m.quads.size()));
    m.sync_mask_sizes();
    m.vbo_current = 0;
}

void cUndo_step::apply()
{
    cScene_object* object = g_scene.find_object_by_id(object_id);
    if (!object) return;
    // Runs for each kind. A step with zero counts and no changed vertices cuts nothing here and
    // merely marks the mesh as changed.
    apply_to_mesh(*object);
    if (has_mesh(kind)) {
        // The snapshot's geometry and paths; the texture stays the object's,
        // as the snapshot's may have left the texture store since.
        {
            cScene_guard guard;
            object->base_mesh.swap_geometry(mesh);
            object->base_mesh.paths.paths.swap(mesh.paths.paths);
            object->base_mesh.vbo_current = 0;
        }
        // Called after the exchange because the pivot is centred on the bounds of the mesh just
        // put back.
        object->move_pivot_to_centre();
    }
    if (has_stack(kind)) {
        {
            cScene_guard guard;
            object->modifiers.swap(stack);
        }
        scene_shell_services().rebuild_pivot_panel();
    }
    if (kind == eUndo_kind::skeleton && skeleton) skeleton->restore();
    if (kind == eUndo_kind::voxel_grid) {
        cScene_guard guard;
        std::swap(object->voxels, voxels);
    }
    if (kind == eUndo_kind::voxel_region) {
        cScene_guard guard;
        object->voxels.paste_region(voxels);
    }
    // Cutting a vector keeps its capacity, so the spare storage is given back here.
    object->shrink_own_storage();
    {
        cScene_guard guard;
        object->base_mesh.clear_masks(true, true);
        object->base_mesh.vbo_current = 0;
    }
    g_scene.scene_changed = 1;
}

// Turns the paths this step added into geometry, newest first. later_paths is the number of paths
// that newer steps put behind them. With 5 paths, 2 of them from this step and 1 later, index 5 -
// 1 - 1 = 3 is baked and erased, then 4 - 1 - 1 = 2; the later path stays last.
void cUndo_step::consolidate(uint32_t later_paths)
{
    if (paths_added == 0 || !path_baker) return;
    cScene_object* object = g_scene.find_object_by_id(object_id);
    if (!object) return;
    std::vector<cPath>& paths = object->base_mesh.paths.paths;
    for (uint32_t k = 0; k < paths_added; ++k) {
        // Stops when only later steps' paths are left, which also keeps the subtraction below from
        // wrapping.
        if (paths.size() <= later_paths) return;
        const size_t at = paths.size() - later_paths - 1;
        cMesh built;
        // Meshing the path is the long part and fills a local mesh, so the guard is taken only
        // afterwards, for the append and the erase.
        path_baker->mesh_along_path(paths[at], built);
        built.paths.clear();
        cScene_guard guard;
        // A path whose geometry did not fit stays a path.
        if (!object->base_mesh.append(built, true)) return;
        paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

// ---- the history ---------------------------------------------------------------------------

bool cUndo_history::push(const cUndo_step& step, int32_t recorder_frame)
{
    if (step.is_empty_stroke()) return false;
    std::unique_ptr<cUndo_step> copy;
    try {
        copy = std::make_unique<cUndo_step>(step);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_undo_memory_error();
        return false;
    }
    return record(std::move(copy), recorder_frame);
}

// Moves the snapshots out instead of copying them. When the allocation fails the caller's step is
// still whole; when record fails later, its snapshots are already gone.
bool cUndo_history::push(cUndo_step&& step, int32_t recorder_frame)
{
    if (step.is_empty_stroke()) return false;
    std::unique_ptr<cUndo_step> taken;
    try {
        taken = std::make_unique<cUndo_step>();
    } catch (const std::bad_alloc&) {
        post_undo_memory_error();
        return false;
    }
    taken->kind = step.kind;
    taken->object_id = step.object_id;
    taken->paths_added = step.paths_added;
    taken->vertices_added = step.vertices_added;
    taken->indices_added = step.indices_added;
    taken->changed_vertices.targets.swap(step.changed_vertices.targets);
    taken->changed_vertices.saved.swap(step.changed_vertices.saved);
    taken->stack.swap(step.stack);
    taken->mesh = std::move(step.mesh);
    taken->skeleton = std::move(step.skeleton);
    std::swap(taken->voxels, step.voxels);
    taken->path_baker = std::move(step.path_baker);
    // recorder_frame is not carried over above, since record sets it in any case.
    return record(std::move(taken), recorder_frame);
}

// Works for an object that is not the current one. The counts are 0, so a stroke kind would be
// refused by push as empty.
bool cUndo_history::push_object_step(const cScene_object* object, eUndo_kind kind)
{
    if (!object) return false;
    cUndo_step step;
    if (!step.capture_object(object, kind, 0, 0, 0)) {
        post_undo_memory_error();
        return false;
    }
    return push(std::move(step), 0);
}

bool cUndo_history::record(std::unique_ptr<cUndo_step> step, int32_t recorder_frame)
{
    // A frame of 0 means that the caller gave none, and the shell's present frame is used.
    step->recorder_frame = recorder_frame != 0 ? recorder_frame : scene_shell_services().recorder_frame();
    auto append = [&] {
        if (g_failing_appends > 0) {
            --g_failing_appends;
            return false;
        }
        try {
            // When push_back cannot grow the vector it throws before moving from step, so the
            // second try below still has it.
            undo_steps.push_back(std::move(step));
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    };
    // Trimming stops one below the limit, leaving room for the new step: with a limit of 10, 9
    // stay and the append makes 10.
    trim(k_undo_step_limit);
    bool recorded = append();
    if (!recorded) {
        trim(k_undo_step_limit_low);
        recorded = append();
        // The change goes ahead without a way back: the user is told.
        if (!recorded) post_undo_memory_error();
    }
    // Done even when recording failed, because the redo steps follow on from a state that the new
    // change has replaced.
    destroy_undo_steps(redo_steps);
    return recorded;
}

// Counts just the newer steps of the same object, as paths of other objects lie in other meshes.
// With steps adding 2, 1 (another object) and 3 paths, the result for the first is 3.
uint32_t cUndo_history::later_paths(size_t i) const
{
    uint32_t n = 0;
    for (size_t j = i + 1; j < undo_steps.size(); ++j)
        if (undo_steps[j]->object_id == undo_steps[i]->object_id) n += undo_steps[j]->paths_added;
    return n;
}

// Takes any index, not just 0. The baking comes before the erase, since later_paths needs the step
// in its place among the newer ones.
void cUndo_history::remove_oldest(size_t i, bool consolidate)
{
    if (consolidate) undo_steps[i]->consolidate(later_paths(i));
    undo_steps.erase(undo_steps.begin() + static_cast<std::ptrdiff_t>(i));
}

void cUndo_history::trim(size_t limit)
{
    while (!undo_steps.empty() && undo_steps.size() >= limit) remove_oldest(0, true);
}

void cUndo_history::clear()
{
    // From oldest to newest: baking a step removes paths that lie before those of newer steps, so
    // their positions counted from the end still hold.
    for (size_t i = 0; i < undo_steps.size(); ++i) undo_steps[i]->consolidate(later_paths(i));
    destroy_undo_steps(undo_steps);
}

void cUndo_history::drop_object_steps(bool consolidate)
{
    const int32_t id = g_scene.current ? g_scene.current->id() : 0;
    // Removes one step per pass, oldest first, and searches again because the erase shifts the
    // rest. At most k_drop_passes steps go in one call.
    for (int pass = 0; pass < k_drop_passes; ++pass) {
        auto it = std::find_if(undo_steps.begin(), undo_steps.end(),
                               [&](const std::unique_ptr<cUndo_step>& s) { return s->object_id == id; });
        if (it == undo_steps.end()) return;
        remove_oldest(static_cast<size_t>(it - undo_steps.begin()), consolidate);
    }
}

void cUndo_history::undo()
{
    if (undo_steps.empty()) return;
    // The step leaves the history before it is applied, so it is used up even when its object can
    // no longer be found.
    std::unique_ptr<cUndo_step> step = std::move(undo_steps.back());
    undo_steps.pop_back();
    cScene_shell_services& shell = scene_shell_services();
    cScene_object* object = g_scene.find_object_by_id(step->object_id);
    // In this mode no counterpart is made, so the undo cannot be redone. With a step from frame 40
    // and the recorder at 100, 60 frames are deleted and the recorder returns to 40.
    if (shell.recording_clears_on_undo()) {
        // The frames recorded since the step are taken back with it.
        const int64_t recorded = int64_t{shell.recorder_frame()} - step->recorder_frame;
        if (recorded > 0) {
            shell.delete_last_recorded_frames(static_cast<int32_t>(recorded));
            shell.set_recorder_frame(step->recorder_frame);
        }
    } else if (object) {
        // Captured before apply replaces the state. If memory runs out the undo still goes ahead,
        // only without a redo for it.
        std::unique_ptr<cUndo_step> counterpart = counterpart_of(*object);
        if (counterpart) {
            try {
                // The front of redo_steps is the latest undone step, which redo takes first.
                redo_steps.insert(redo_steps.begin(), std::move(counterpart));
            } catch (const std::bad_alloc&) {
                post_undo_memory_error();
            }
        }
    }
    step->apply();
    // After the exchange the step holds the replaced state; it is freed before the preview is
    // rendered.
    step.reset();
    if (object) scene_render_services().render_layer_preview(*object);
    scene_brush_services().remember_stroke_start();
}

void cUndo_history::redo()
{
    if (redo_steps.empty()) return;
    std::unique_ptr<cUndo_step> step = std::move(redo_steps.front());
    redo_steps.erase(redo_steps.begin());
    cScene_object* object = g_scene.find_object_by_id(step->object_id);
    if (object) {
        std::unique_ptr<cUndo_step> counterpart = counterpart_of(*object);
        if (counterpart) {
            try {
                // Appended directly instead of through record, which would trim the history and
                // destroy the remaining redo steps.
                undo_steps.push_back(std::move(counterpart));
            } catch (const std::bad_alloc&) {
                post_undo_memory_error();
            }
        }
    }
    step->apply();
    step.reset();
    if (object) scene_render_services().render_layer_preview(*object);
}

void destroy_undo_steps(std::vector<std::unique_ptr<cUndo_step>>& steps)
{
    steps.clear();
    // clear keeps the vector's capacity, so the storage is asked back separately.
    steps.shrink_to_fit();
}

// The recompute queue, its pass and thread, and the object's two ends of the
// hand-over: the request (main thread) and the take-over of a finished
// result (main thread, at drawing).
//
// Who touches what: the main thread owns every object and changes its base
// mesh, stack and voxel grid only under the scene guard, so the pass copies
// them under the guard and reads nothing of the object outside it. The pass
// writes recompute_result outside the guard, but only while
// recompute_pending is 1, and only the main thread sets that byte to 1
// (request_recompute). So once the main thread has seen pending 0 under the
// guard, the result mesh is its own until its next request, and the
// take-over can swap it out without holding the lock.
#include "scene/recompute_thread.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "foundation/threads.h"
#include "mesh/mesh_memory.h"
#include "mesh/voxel_grid.h"
#include "mesh/voxel_mesh.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"
#include "scene/scene_object.h"

namespace {

// The preview meshing: one relax iteration (the explicit commands use three).
constexpr float k_voxel_preview_relax = 1.0f;
constexpr int64_t k_live_sleep_ms = 5;
constexpr int64_t k_idle_sleep_ms = 200;

// Finished passes, for wait_for_recompute_passes. A lock of its own, never
// taken together with another.
std::mutex g_pass_mutex;
std::condition_variable g_pass_finished;
uint64_t g_passes = 0;

// What a pass copies of one object under the guard, and evaluates outside it.
struct cRecompute_work {
    cScene_object* object = nullptr;
    bool voxel = false;
    bool copied = false;  // false: the copy did not fit the memory budget
    cMesh mesh;
    cVoxel_grid grid;
    Modificator_List stack;
    float preview_limit = 96.0f;
    float smoothing = 1.0f;
};

// Under the scene guard. Posts nothing (a message may enter the critical
// section, which code holding g_app_mutex must not): a copy that does not
// fit leaves `copied` false for the caller to report after the guard.
void copy_inputs(cRecompute_work& work)
{
    const cScene_object& o = *work.object;
    work.voxel = o.is_voxel != 0;
    work.preview_limit = o.voxel_preview_limit;
    work.smoothing = o.voxel_smoothing;
    try {
        Modificator_List stack;
        copy_stack_within_budget(stack, o.modifiers);
        if (work.voxel)
            work.grid.copy_voxel_cells(o.voxels);
        else
            copy_mesh_within_budget(work.mesh, o.base_mesh);
        work.stack.swap(stack);
        work.copied = true;
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
    }
}

// Outside the guard, while the object's recompute_pending is 1. The result's
// GL buffer names are forgotten, never deleted: GL runs on the main thread.
void evaluate(cRecompute_work& work)
{
    cMesh& result = work.object->recompute_result;
    result.clear(false, true, work.voxel);
    if (work.voxel) {
        reduce_voxel_preview(work.grid, work.preview_limit);
        for (int i = 0; i < work.stack.count(); ++i)
            if (work.stack[i]) work.stack[i]->apply_voxels(work.grid);
        voxel_grid_to_mesh(result, work.grid, k_voxel_preview_relax, work.smoothing);
    } else {
        result.swap_geometry(work.mesh);
        result.texture = work.mesh.texture;
        work.stack.apply_copies(result);
    }
}

} // namespace

cRecompute_queue g_recompute_queue;

// ---- the queue --------------------------------------------------------------------------------

cRecompute_queue::cRecompute_queue() { register_object_holder(*this); }

cRecompute_queue::~cRecompute_queue() { unregister_object_holder(*this); }

bool cRecompute_queue::waits(const cScene_object& object) const
{
    return std::find(entries_.begin() + static_cast<std::ptrdiff_t>(copied_), entries_.end(), &object) !=
           entries_.end();
}

void cRecompute_queue::add(cScene_object& object)
{
    cScene_guard guard;
    if (!waits(object)) entries_.push_back(&object);
}

bool cRecompute_queue::contains(const cScene_object& object) const
{
    cScene_guard guard;
    return std::find(entries_.begin(), entries_.end(), &object) != entries_.end();
}

size_t cRecompute_queue::size() const
{
    cScene_guard guard;
    return entries_.size();
}

bool cRecompute_queue::refers_to(const cScene_object& object) { return contains(object); }

// ---- the pass and the thread ---------------------------------------------------------------------

void process_recompute_queue()
{
    cRecompute_queue& queue = g_recompute_queue;
    size_t count = 0;
    {
        cScene_guard guard;
        count = queue.entries_.size();
        queue.copied_ = 0;
    }
    for (size_t i = 0; i < count; ++i) {
        cRecompute_work work;
        {
            cScene_guard guard;
            work.object = queue.entries_[i];
            copy_inputs(work);
            queue.copied_ = i + 1;
        }
        bool evaluated = false;
        if (work.copied) {
            // A modifier that runs out of memory past its own checks must not
            // end the thread, which every later request depends on.
            try {
                evaluate(work);
                evaluated = true;
            } catch (const std::exception& e) {
                if (!is_memory_failure(e)) throw;
            }
        }
        if (!evaluated) post_merge_memory_error();
        cScene_guard guard;
        // A finished result waits to be taken. A failed copy left the result
        // mesh alone, so the hand-over stays as it was; a failed evaluation
        // left it half made, so nothing is handed over and the display mesh
        // keeps what it shows.
        if (evaluated)
            work.object->result_taken = 0;
        else if (work.copied)
            work.object->result_taken = 1;
        // Asked for again after the copy: the result is already stale, and
        // the next pass writes the result mesh again.
        if (!queue.waits(*work.object)) work.object->recompute_pending = 0;
    }
    {
        cScene_guard guard;
        queue.entries_.erase(queue.entries_.begin(), queue.entries_.begin() + static_cast<std::ptrdiff_t>(count));
        queue.copied_ = 0;
    }
    {
        std::lock_guard<std::mutex> lock(g_pass_mutex);
        ++g_passes;
    }
    g_pass_finished.notify_all();
}

void modifier_recompute_loop()
{
    while (!background_threads_stopping()) {
        process_recompute_queue();
        wait_unless_stopping(recompute_sleep_milliseconds());
    }
}

int64_t recompute_sleep_milliseconds()
{
    cScene_guard guard;
    const bool live = g_scene.current && g_scene.current->modifiers.has_enabled_modifier();
    return live ? k_live_sleep_ms : k_idle_sleep_ms;
}

void start_recompute_thread() { start_background_thread(&modifier_recompute_loop); }

uint64_t recompute_passes_finished()
{
    std::lock_guard<std::mutex> lock(g_pass_mutex);
    return g_passes;
}

void wait_for_recompute_passes(uint64_t count)
{
    std::unique_lock<std::mutex> lock(g_pass_mutex);
    g_pass_finished.wait(lock, [count] { return g_passes >= count; });
}

int reduce_voxel_preview(cVoxel_grid& grid, float limit)
{
    int halvings = 0;
    for (;;) {
        const int64_t mean = (int64_t{grid.nx()} + grid.ny() + grid.nz()) / 3;
        if (!(static_cast<double>(mean) > static_cast<double>(limit))) break;
        if (grid.nx() <= 1 && grid.ny() <= 1 && grid.nz() <= 1) break;
        if (!grid.halve_resolution(false)) break;
        ++halvings;
    }
    return halvings;
}

// ---- the object's side --------------------------------------------------------------------------

void cScene_object::request_recompute()
{
    const uint32_t hash = state_hash();
    if (!is_voxel && hash == stored_state_hash) return;
    {
        cScene_guard guard;
        g_recompute_queue.add(*this);
        recompute_pending = 1;
    }
    stored_state_hash = hash;
}

bool cScene_object::is_queued_for_recompute() const { return g_recompute_queue.contains(*this); }

bool cScene_object::take_recompute_result()
{
    uint8_t pending, taken;
    read_hand_over(pending, taken);
    if (pending || taken) return false;
    if (is_voxel) {
        // The voxel mesh is the object's geometry too: a copy is built
        // outside the guard and swapped into the base mesh under it.
        cMesh copy;
        try {
            copy_mesh_within_budget(copy, recompute_result);
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) throw;
            post_merge_memory_error();
            return false;
        }
        base_mesh.release_vbos();
        cScene_guard guard;
        base_mesh.swap_geometry(copy);
        base_mesh.paths.clear();
        base_mesh.vbo_current = 0;
    }
    // The result mesh is not needed once shown (the next pass replaces it
    // whole), so it is exchanged rather than copied.
    display_mesh.swap_geometry(recompute_result);
    display_mesh.texture = base_mesh.texture;
    display_mesh.vbo_current = 0;
    cScene_guard guard;
    result_taken = 1;
    return true;
}

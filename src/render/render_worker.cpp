// The render worker's state machine: the rebuild of the merged scene copy on
// the main thread, the refinement steps of the worker thread, the stamp
// check that drops a step overtaken by a rebuild, the hand-over to the
// frame's display mesh and the fall-back to DefaultGL when memory runs out.
//
// A step runs in three phases so that the heavy mode stack never holds the
// lock: under the lock it copies the settings and the scene copy and raises
// the level; outside it applies the stack to its private copy; under the
// lock again it publishes only when no rebuild (or mode-4 camera change)
// came in meanwhile. The rebuild stamp is a counter, so two rebuilds in
// quick succession never share a stamp.
//
// GL buffers: `result` and `scene_copy` are only ever assigned by copy or
// move from meshes that were never drawn, so they hold no buffers; should a
// mesh the worker lets go of hold any, its names are queued and deleted on
// the main thread, never on the worker thread.
#include <algorithm>
#include <chrono>
#include <new>
#include <stdexcept>

#include "foundation/services.h"
#include "mesh/mesh_gl.h"
#include "modifiers/primitives.h"
#include "render/frame_services.h"
#include "render/render_worker.h"
#include "scene/scene_document.h"
#include "scene/scene_object.h"

cRender_worker g_render_worker;

namespace {

constexpr int k_sleep_not_allowed_ms = 200;
constexpr int k_sleep_default_mode_ms = 500;
constexpr int k_sleep_nothing_left_ms = 200;
// While a rebuild or hand-over runs the thread waits a little instead of
// spinning on the flag.
constexpr int k_sleep_busy_ms = 5;

constexpr const char* k_fallback_message =
    "Rendermode was changed automatically to more simple (because of 'out of memory' error)";

}  // namespace

cRender_worker::cRender_worker() = default;

cRender_worker::~cRender_worker() { stop_thread(); }

// ---- the thread -------------------------------------------------------------------------

void cRender_worker::start_thread()
{
    if (thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(thread_mutex_);
        stop_requested_ = false;
    }
    thread_ = std::thread([this] { thread_body(); });
}

void cRender_worker::stop_thread()
{
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(thread_mutex_);
        stop_requested_ = true;
    }
    thread_wake_.notify_all();
    thread_.join();
}

void cRender_worker::thread_sleep(int ms)
{
    std::unique_lock<std::mutex> lock(thread_mutex_);
    thread_wake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_requested_; });
}

void cRender_worker::thread_body()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(thread_mutex_);
            if (stop_requested_) return;
        }
        const int ms = frame_services().workers_may_run() ? refine_step() : k_sleep_not_allowed_ms;
        if (ms > 0) thread_sleep(ms);
    }
}

// ---- refinement ---------------------------------------------------------------------------

int cRender_worker::refine_step()
{
    cRefine_job job;
    int sleep_ms = 0;
    if (!begin_refine(job, sleep_ms)) return sleep_ms;
    run_refine(job);
    publish_refine(job);
    return 0;
}

bool cRender_worker::begin_refine(cRefine_job& job, int& sleep_ms)
{
    job.active = false;
    sleep_ms = k_sleep_busy_ms;
    if (busy.load()) return false;
    sleep_ms = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        job.settings = settings;
    }
    if (job.settings.mode == render_mode_default_gl) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!busy.load()) {
            queue_buffers_locked(result);
            result.clear(false, true, true);
        }
        sleep_ms = k_sleep_default_mode_ms;
        return false;
    }
    const float maximum = render_mode_max_level(job.settings);
    std::lock_guard<std::mutex> lock(mutex);
    // A rebuild that starts at the maximum (modes 1 and 2) leaves `refining`
    // set: the step builds once at that level.
    if (level >= maximum && !refining.load()) {
        sleep_ms = k_sleep_nothing_left_ms;
        return false;
    }
    if (busy.load()) {
        sleep_ms = k_sleep_busy_ms;
        return false;
    }
    job.stamp = rebuild_stamp;
    level = std::min(maximum, level * 1.5f);
    job.level = scene_copy.vertices.size() <= 4 ? 2 : static_cast<int>(level);
    job.bounds = render_bounds;
    try {
        job.mesh = scene_copy;
    } catch (const std::bad_alloc&) {
        fall_back_locked();
        return false;
    } catch (const std::length_error&) {
        fall_back_locked();
        return false;
    }
    job.active = true;
    return true;
}

void cRender_worker::run_refine(cRefine_job& job)
{
    if (!job.active || busy.load()) {
        job.active = false;
        return;
    }
    job.at_maximum = apply_render_mode_stack(job.mesh, job.settings, job.level, job.bounds);
}

bool cRender_worker::publish_refine(cRefine_job& job)
{
    if (!job.active) return false;
    job.active = false;
    std::lock_guard<std::mutex> lock(mutex);
    if (rebuild_stamp != job.stamp || busy.load()) return false;
    queue_buffers_locked(result);
    result = std::move(job.mesh);
    if (job.at_maximum) level = render_mode_max_level(settings);
    result_ready.store(1);
    update_refining();
    return true;
}

void cRender_worker::update_refining()
{
    if (level >= render_mode_max_level(settings)) refining.store(0);
}

// ---- rebuilds ---------------------------------------------------------------------------------

void cRender_worker::bump_rebuild_stamp()
{
    std::lock_guard<std::mutex> lock(mutex);
    ++rebuild_stamp;
}

void cRender_worker::collect_scene_copy()
{
    for (cScene_object* object : g_scene.root.collect_objects(true, false)) {
        if (!object->visible || object->unlit || object->translucent) continue;
        cMesh* mesh = object->displayed_mesh();
        if (mesh != nullptr && !scene_copy.append(*mesh, true)) throw std::bad_alloc();
        if (!object->modifiers.has_enabled_modifier()) {
            // The render mesh stands for this mesh: drawing need not upload it.
            object->base_mesh.vbo_current = 1;
            marked_meshes_current_ = 1;
        }
    }
}

void cRender_worker::add_ground_pieces()
{
    const cVec3 size = render_bounds.size();
    const cVec3 c = render_bounds.bottom_centre();
    if (settings.show_ground_box) {
        const float h = 0.1f * size.z;
        cCoord_frame frame;
        frame.set_at_point(cVec3{c.x, c.y, c.z - h});
        cMesh box;
        cMDF_create_box(frame, 1.25f * size.x, 1.25f * size.y, h, 8, 8, 4, 1.0f,
                        settings.mode != render_mode_subdivided)
            .apply(box);
        if (!scene_copy.append(box, true)) throw std::bad_alloc();
    }
    cCoord_frame frame;
    frame.set_at_point(c);
    cMesh quad;
    cMDF_create_plane(frame, 0.001f, 0.001f, 1, 1).apply(quad);
    quad.rotate_in_frame(60.0f, 0.0f, 0.0f, cCoord_frame());
    if (!scene_copy.append(quad, true)) throw std::bad_alloc();
}

void cRender_worker::rebuild_render_mesh(bool restart_low)
{
    // 1-3. The thread keeps off while the copy is rebuilt.
    const int start_level = restart_low ? 2 : settings.subdivs_viewport;
    {
        std::lock_guard<std::mutex> lock(mutex);
        busy.store(1);
        level = static_cast<float>(start_level);
        ++rebuild_stamp;
        queue_buffers_locked(scene_copy);
        scene_copy.clear(false, true, true);
    }
    const uint8_t mode = settings.mode;
    try {
        // 4. The merged copy of the visible, lit, opaque objects.
        if (mode != render_mode_default_gl) {
            refining.store(1);
            collect_scene_copy();
        } else if (marked_meshes_current_) {
            // Back in DefaultGL the objects draw their own buffers again:
            // the meshes an earlier rebuild marked current without an upload
            // are marked changed, so the next draw uploads them.
            for (cScene_object* object : g_scene.root.collect_objects(true, true))
                if (!object->modifiers.has_enabled_modifier()) object->base_mesh.vbo_current = 0;
            marked_meshes_current_ = 0;
        }
        // 6. Bounds.
        render_bounds = scene_copy.bounds(true);
        // 7. The ground box and the tiny ground quad.
        if (mode != render_mode_default_gl) add_ground_pieces();
    } catch (const std::bad_alloc&) {
        fall_back_to_default_gl();
        serve_main_thread();
    } catch (const std::length_error&) {
        fall_back_to_default_gl();
        serve_main_thread();
    }

    // 8. The first result.
    if (settings.mode != render_mode_default_gl) {
        bool built = true;
        cMesh first;
        try {
            first = scene_copy;
        } catch (const std::bad_alloc&) {
            built = false;
        } catch (const std::length_error&) {
            built = false;
        }
        if (!built) {
            fall_back_to_default_gl();
            serve_main_thread();
        } else {
            // Modes 1 and 2 light slowly: a rebuild from the lowest level
            // shows the plain copy and leaves the lighting to the thread; one
            // that starts at the maximum lets the thread build once there.
            const bool dome_mode = mode == render_mode_matcap_sun || mode == render_mode_gray_sun;
            bool at_maximum = false;
            if (!dome_mode) {
                // The stack runs on a copy of the settings outside the lock;
                // what it changes in them lands in the worker's own.
                cRender_settings local;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    local = settings;
                }
                at_maximum = apply_render_mode_stack(first, local, start_level, render_bounds);
                std::lock_guard<std::mutex> lock(mutex);
                settings.mode = local.mode;
                settings.saturation = local.saturation;
                settings.hue_bias = local.hue_bias;
                settings.hue_variety = local.hue_variety;
            }
            std::lock_guard<std::mutex> lock(mutex);
            queue_buffers_locked(result);
            result = std::move(first);
            if (at_maximum) level = render_mode_max_level(settings);
            result_ready.store(1);
            if (!(dome_mode && !restart_low)) update_refining();
        }
    } else {
        refining.store(0);
    }
    // 10.
    busy.store(0);
}

// ---- camera ------------------------------------------------------------------------------------

void cRender_worker::track_camera(const cCoord_frame& camera_frame)
{
    serve_main_thread();
    const cCoord_frame& saved = settings.camera_frame;
    const cVec3* a = &camera_frame.origin;
    const cVec3* b = &saved.origin;
    bool differs = false;
    for (int i = 0; i < 4 && !differs; ++i)
        differs = a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z;
    if (differs) on_camera_changed(camera_frame);
    if (settings.mode == render_mode_default_gl) bump_rebuild_stamp();
}

void cRender_worker::on_camera_changed(const cCoord_frame& camera_frame)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        busy.store(1);
        settings.camera_frame = camera_frame;
        if (settings.mode == render_mode_pencil) {
            level = 2.0f;
            ++rebuild_stamp;
            refining.store(1);
        }
    }
    if (render_mode_uses_matcap(settings)) {
        if (result_ready.load()) {
            busy.store(0);
            rebuild_render_mesh(true);
            busy.store(1);
        } else {
            // Re-aims the matcap of the shown mesh without a rebuild.
            apply_matcap_to_mesh(display);
        }
    }
    std::lock_guard<std::mutex> lock(mutex);
    busy.store(0);
}

// ---- out of memory ------------------------------------------------------------------------------

void cRender_worker::fall_back_locked()
{
    queue_buffers_locked(scene_copy);
    queue_buffers_locked(result);
    scene_copy.clear(false, true, true);
    result.clear(false, true, true);
    result_ready.store(0);
    refining.store(0);
    fallback_pending_.store(1);
}

void cRender_worker::fall_back_to_default_gl()
{
    std::lock_guard<std::mutex> lock(mutex);
    fall_back_locked();
}

// ---- hand-over and upkeep -----------------------------------------------------------------------

bool cRender_worker::take_result()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!result_ready.load()) return false;
    busy.store(1);
    bool taken = true;
    try {
        cMesh copy(result);
        display.release_vbos();
        display = std::move(copy);
        result_ready.store(0);
    } catch (const std::bad_alloc&) {
        taken = false;
    } catch (const std::length_error&) {
        taken = false;
    }
    busy.store(0);
    if (!taken) fall_back_locked();
    return taken;
}

void cRender_worker::queue_buffers_locked(cMesh& mesh)
{
    if (mesh.vbo_created && (mesh.vbo_vertices != 0 || mesh.vbo_indices != 0))
        buffers_to_delete_.emplace_back(mesh.vbo_vertices, mesh.vbo_indices);
    mesh.vbo_vertices = mesh.vbo_indices = 0;
    mesh.vbo_created = 0;
    mesh.vbo_current = 0;
}

void cRender_worker::release_queued_buffers()
{
    std::vector<std::pair<uint32_t, uint32_t>> names;
    {
        std::lock_guard<std::mutex> lock(mutex);
        names.swap(buffers_to_delete_);
    }
    for (const auto& [vertices, indices] : names) mesh_gl().delete_buffers(vertices, indices);
}

void cRender_worker::serve_main_thread()
{
    release_queued_buffers();
    if (!fallback_pending_.exchange(0)) return;
    // The main-thread half of a fall-back: the mode, the message, the
    // panels and the scene's spare storage.
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (settings.mode != render_mode_default_gl) {
            settings.mode = render_mode_default_gl;
            changed = true;
        }
    }
    if (changed) {
        post_ui_message(k_fallback_message, k_message_error, 9.0f);
        frame_services().mark_all_dirty(false);
    }
    g_scene.root.shrink_storage();
    release_queued_buffers();
}

// ---- modes ------------------------------------------------------------------------------------------

void cRender_worker::set_default_gl_mode()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        settings.mode = render_mode_default_gl;
    }
    rebuild_render_mesh(true);
}

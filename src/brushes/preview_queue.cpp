// The brush-preview queue and the form-preview thread (see preview_queue.h
// for the hand-over), the per-frame preview check, the tiles and pictures
// of rendered previews, and the library's 3D sample and last brushes.
#include "brushes/preview_queue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <vector>

#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "brushes/brush_preview.h"
#include "brushes/brush_record_services.h"
#include "brushes/brush_shell_services.h"
#include "brushes/brush_storage.h"
#include "brushes/placement.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/threads.h"

namespace {

constexpr int k_current_target = -1;  // the entry's brush is g_current_brush
constexpr int k_no_target = -2;
constexpr float k_sample_radius = 24.0f;
constexpr uint8_t k_recent_radius_link = 3;
constexpr int k_idle_ms = 200;
constexpr int k_sculpt_idle_ms = 5;

// One queued build. Everything but the last four fields is written on the
// main thread before the entry is queued and only read afterwards; those
// four are guarded by the critical section.
struct cPreview_job {
    explicit cPreview_job(const cBrush& source) : brush(source) {}
    cBrush brush;                // the copy the thread builds on (the thread's own)
    cPlacement_snapshot values;  // placement values at queue time
    cPath path;                  // the library's preview path at queue time
    cMesh sample;                // sculpting brushes: the sample plane of this step
    int target_index = k_no_target;
    uint32_t serial = 0;
    bool taken = false;  // the thread has started it
    bool done = false;
    bool built = false;  // false: the copy was not a complete record
    cMesh result;
};

// Guarded by the critical section.
std::vector<std::unique_ptr<cPreview_job>> g_jobs;
bool g_queue_drained = false;  // the thread found the queue empty
std::function<void(const cBrush&)> g_build_hook;
std::condition_variable g_wake;

uint32_t g_next_serial = 0;            // main thread
std::atomic<bool> g_sculpt_current{false};  // g_current_brush is sculpting (set by the preview check)

// Compares addresses only, so a pointer left over from before the list
// moved is never read.
int target_index_of(const cBrush* brush)
{
    const cBrush_library& library = g_brush_library;
    if (brush == library.current) return k_current_target;
    if (library.contains_brush(brush)) return static_cast<int>(brush - library.brushes.data());
    return k_no_target;
}

// The brush that still carries the entry's serial: g_current_brush for its
// entries, else the one list record with it. Copies carry serials along
// (a clone of the current brush may share one); then nobody gets the result.
cBrush* find_target(const cPreview_job& job)
{
    cBrush_library& library = g_brush_library;
    if (job.target_index == k_current_target)
        return library.current->preview_serial == job.serial ? library.current : nullptr;
    cBrush* found = nullptr;
    for (cBrush& b : library.brushes) {
        if (b.preview_serial != job.serial) continue;
        if (found) return nullptr;
        found = &b;
    }
    return found;
}

// Main thread: finished entries go back to their brushes, outside the
// critical section (the brush writes may take the write guard).
void land_built_previews()
{
    std::vector<std::unique_ptr<cPreview_job>> finished;
    bool drained = false;
    {
        cCritical_section_guard cs;
        for (auto& job : g_jobs)
            if (job->done) finished.push_back(std::move(job));
        g_jobs.erase(std::remove(g_jobs.begin(), g_jobs.end(), nullptr), g_jobs.end());
        drained = g_queue_drained && g_jobs.empty();
        if (drained) g_queue_drained = false;
    }
    for (auto& job : finished) {
        cBrush* target = find_target(*job);
        if (!target) continue;
        cPreview_field_guard guard(target);
        if (job->built) {
            target->preview_mesh = cMesh();
            target->preview_mesh.swap_geometry(job->result);
            target->preview_dirty = 1;
        }
        target->preview_requested = 0;
        target->preview_pending = 0;
    }
    // Nothing is queued: no brush waits for a build any more (copies of a
    // waiting brush carry its request along).
    if (drained) {
        for (cBrush& b : g_brush_library.brushes) b.preview_requested = 0;
        cPreview_field_guard guard(g_brush_library.current);
        g_brush_library.current->preview_requested = 0;
    }
}

void build_form_preview(cPreview_job& job, const std::function<void(const cBrush&)>& hook)
{
    if (hook) hook(job.brush);
    cMesh out;
    bool built = false;
    try {
        if (job.brush.is_complete_record()) {
            job.brush.relink_forms();
            job.brush.build_sample_mesh(out, job.sample.is_empty() ? nullptr : &job.sample, true, &job.path,
                                        k_sample_radius, job.values);
            built = true;
        }
    } catch (const std::exception& e) {
        log_error("brush preview", e.what());
        out = cMesh();
        built = false;
    }
    cCritical_section_guard cs;
    job.result.swap_geometry(out);
    job.built = built;
    job.done = true;
}

bool has_untaken_job()
{
    for (const auto& job : g_jobs)
        if (!job->taken) return true;
    return false;
}

// Waits up to ms, woken early by the stop flag or, with `for_work`, by a queued entry.
void wait_on_queue(int ms, bool for_work)
{
    std::unique_lock<std::mutex> lock(program_critical_section());
    g_wake.wait_for(lock, std::chrono::milliseconds(ms),
                    [for_work] { return background_threads_stopping() || (for_work && has_untaken_job()); });
}

char* preview_picture_path(const cBrush& brush, char* out)
{
    text256 picture{};
    path_replace_ext(brush.file_name, picture, ".tga");
    previews_folder_path(out);
    text_add(out, picture);
    return out;
}

// The window position of the c-th waiting tile.
void tile_position(int c, int& x, int& y)
{
    const int size = brush_preview_size();
    const int columns = std::max(1, brush_preview_renderer().window_width() / size);
    x = (c % columns) * size;
    y = (c / columns) * size;
}

}  // namespace

// ---- the queue -----------------------------------------------------------------

void cBrush_library::queue_preview(cBrush* brush)
{
    if (!brush || !brush->is_complete_record() || preview_queued(*brush)) return;
    const int index = target_index_of(brush);
    if (index == k_no_target) return;
    if (++g_next_serial == 0) ++g_next_serial;
    const uint32_t serial = g_next_serial;
    {
        cPreview_field_guard guard(brush);
        brush->preview_serial = serial;
    }
    auto job = std::make_unique<cPreview_job>(*brush);
    job->values = take_placement_snapshot(true);
    job->path = preview_path;
    if (brush->is_sculpting())
        if (const cMesh* plane = brush->sample_mesh()) job->sample = *plane;
    job->target_index = index;
    job->serial = serial;
    {
        cCritical_section_guard cs;
        g_jobs.push_back(std::move(job));
        g_queue_drained = false;
    }
    g_wake.notify_all();
}

bool cBrush_library::preview_queued(const cBrush& brush) const
{
    const int index = target_index_of(&brush);
    if (index == k_no_target || brush.preview_serial == 0) return false;
    // By serial, like the hand-back: an entry still names a brush the list moved.
    const bool current = index == k_current_target;
    cCritical_section_guard cs;
    for (const auto& job : g_jobs)
        if (job->serial == brush.preview_serial && (job->target_index == k_current_target) == current) return true;
    return false;
}

int preview_queue_length()
{
    cCritical_section_guard cs;
    return static_cast<int>(g_jobs.size());
}

void clear_preview_queue()
{
    std::vector<std::unique_ptr<cPreview_job>> dropped;
    {
        cCritical_section_guard cs;
        dropped.swap(g_jobs);
        g_queue_drained = false;
    }
}

void set_preview_build_hook(std::function<void(const cBrush&)> hook)
{
    cCritical_section_guard cs;
    g_build_hook = std::move(hook);
}

// ---- the thread ------------------------------------------------------------------

bool build_form_previews_pass()
{
    std::vector<cPreview_job*> todo;
    std::function<void(const cBrush&)> hook;
    {
        cCritical_section_guard cs;
        for (auto& job : g_jobs) {
            if (job->taken) continue;
            job->taken = true;
            todo.push_back(job.get());
        }
        if (todo.empty()) {
            if (g_jobs.empty()) g_queue_drained = true;
            return false;
        }
        hook = g_build_hook;
    }
    // Entries that are taken and not done stay in the queue, so the pointers hold.
    for (cPreview_job* job : todo) build_form_preview(*job, hook);
    return true;
}

void build_form_previews_thread()
{
    while (!background_threads_stopping()) {
        if (!brush_shell_services().workers_may_run()) {
            wait_on_queue(k_idle_ms, false);
            continue;
        }
        if (build_form_previews_pass()) continue;
        wait_on_queue(g_sculpt_current.load() ? k_sculpt_idle_ms : k_idle_ms, true);
    }
}

void start_form_preview_thread() { start_background_thread(build_form_previews_thread); }

// ---- the per-frame check ---------------------------------------------------------

bool check_brush_previews()
{
    land_built_previews();
    cBrush_library& library = g_brush_library;
    cBrush_shell_services& shell = brush_shell_services();
    bool started = false;
    for (cBrush& b : library.brushes) {
        if (b.preview_requested == 0) b.preview_pending = 0;
        if (!b.is_complete_record() || b.preview_requested != 0 || b.preview_pending != 0 ||
            !b.preview_in_progress() || library.preview_queued(b))
            continue;
        if (b.built_in && b.is_sculpting()) {
            b.mark_preview_done();  // built-in sculpting brushes show their icon
        } else {
            shell.rebuild_panels(k_panel_brush_library);
            b.update_upkeep();
        }
        started = true;
    }

    cBrush& current = *library.current;
    if (current.preview_requested == 0 && current.preview_pending != 0) {
        cPreview_field_guard guard(&current);
        current.preview_pending = 0;
    }
    if (current.preview_in_progress()) {
        {
            cPreview_field_guard guard(&current);
            current.relink_forms();
        }
        if (cBrush_form* form = library.current_form()) form->render_preview();
        current.update_upkeep();
        shell.rebuild_panels(k_panel_brush_library);
    }
    g_sculpt_current.store(current.is_sculpting());

    int waiting = 0;
    if (!started && !library.last_queued_preview(waiting)) library.previews_settled = 1;
    return started;
}

// ---- tiles and pictures -------------------------------------------------------------

bool any_brush_preview_dirty()
{
    for (const cBrush& b : g_brush_library.brushes)
        if (b.preview_to_save != 0) return true;
    return false;
}

void draw_preview_tiles()
{
    cBrush_preview_renderer& renderer = brush_preview_renderer();
    int c = 0;
    for (cBrush& b : g_brush_library.brushes) {
        if (b.preview_to_save == 0) continue;
        if (b.temporary != 0) {
            b.preview_to_save = 0;
            continue;
        }
        int x = 0, y = 0;
        tile_position(c++, x, y);
        if (b.tile_fb != 0 || b.preview_failed != 0)
            renderer.draw_tile(b.preview_failed != 0 ? 0 : b.tile_fb, x, y, brush_preview_size());
        ++b.preview_save_count;
    }
}

void save_rendered_previews()
{
    cBrush_preview_renderer& renderer = brush_preview_renderer();
    bool handled = false;
    int c = 0;
    for (cBrush& b : g_brush_library.brushes) {
        if (b.preview_to_save == 0 || b.temporary != 0) continue;
        int x = 0, y = 0;
        tile_position(c++, x, y);
        // The tile must have been drawn in an earlier frame.
        if (b.preview_save_count <= 1) continue;
        if (b.preview_failed == 0) {
            text256 path{};
            preview_picture_path(b, path);
            file_delete(path);
            if (!renderer.save_tile_tga(x, y, brush_preview_size(), path))
                log_value("brush preview", "could not be saved:", path);
        }
        b.preview_save_count = 0;
        b.preview_to_save = 0;
        handled = true;
    }
    if (handled) delete_stale_previews(true, g_brush_library.brushes_downloaded != 0);
}

cColor_rgba preview_clear_colour() { return cColor_rgba{0, 0, 0, 255}; }

// ---- the library's 3D sample and last brushes ----------------------------------------

void cBrush_library::set_sculpt_sample(const cMesh& mesh, const cBrush& brush)
{
    sculpt_sample = cMesh();
    sculpt_sample.assign_geometry(mesh);
    const cCoord_frame world;
    if (brush.is_shape_brush()) {
        sculpt_sample.rotate_in_frame(180.0f, 0.0f, 0.0f, world);
        float height = sculpt_sample.bounds(true).size().z;
        if (height == 0.0f) height = 1.0f;
        const float s = 48.0f / height;
        sculpt_sample.scale_world(s, s, s);
    } else {
        sculpt_sample.rotate_in_frame(90.0f, 0.0f, 0.0f, world);
    }
    sculpt_sample_bounds = sculpt_sample.bounds(true);
}

bool cBrush_library::last_queued_preview(int& index) const
{
    if (lock_while_previews_render == 0) return false;
    for (int i = static_cast<int>(brushes.size()) - 1; i >= 0; --i) {
        if (brushes[static_cast<size_t>(i)].preview_requested != 0) {
            index = i;
            return true;
        }
    }
    return false;
}

void cBrush_library::note_recent_brush(cBrush* brush)
{
    if (!brush || brush->built_in) return;
    if (brush->preview_dirty == 0) {
        // Built on a copy: the current brush only learns that it has built a
        // preview sample (image forms are sampled coarser from now on).
        cBrush sample_brush(*current);
        sample_brush.byte_params[k_brush_radius_link].set(k_recent_radius_link);
        const cPlacement_snapshot values = take_placement_snapshot(true);
        cMesh sample;
        sample_brush.build_sample_mesh(sample, nullptr, true, &preview_path, k_sample_radius, values);
        {
            cBrush_write_guard guard;
            current->full_image_resolution = 0;
        }
        set_sculpt_sample(sample, *current);
    }
    drop_missing_brushes(recent_brushes);
    if (contains_brush(brush) &&
        std::find(recent_brushes.begin(), recent_brushes.end(), brush) == recent_brushes.end())
        recent_brushes.push_back(brush);
    const size_t capacity = static_cast<size_t>(std::max(1, brush_shell_services().last_brushes_capacity()));
    while (recent_brushes.size() > capacity) recent_brushes.erase(recent_brushes.begin());
    brush_shell_services().refill_last_brushes_row();
}

// The timers' default layers: the steady clock, the file system and the
// scene writer, freeglut, and the subsystems the ticks step. Tests install
// their own (timers.h).
#include <GL/freeglut.h>
#include <sys/stat.h>

#include <chrono>

#include "app/deferred_tasks.h"
#include "app/info_overlay.h"
#include "app/main_ui.h"
#include "app/input/input_state.h"
#include "app/second_stage.h"
#include "app/timers.h"
#include "brushes/preview_queue.h"
#include "foundation/files.h"
#include "foundation/progress.h"
#include "foundation/services.h"
#include "foundation/threads.h"
#include "render/display_frame.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/screenshots.h"
#include "render/texture.h"
#include "render/workplane.h"
#include "scene/recompute_thread.h"
#include "scene/scene_document.h"
#include "scene/scene_file_format.h"
#include "scene/scene_file_writer.h"
#include "ui/messages/hint_panel.h"
#include "ui/messages/ui_messages.h"
#include "ui/element/pointer_tracker.h"
#include "ui/widgets/text_edit.h"
#include "app/app_state.h"

// ---- clock ---------------------------------------------------------------------------

int64_t cTimer_clock::now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// ---- files -----------------------------------------------------------------------------

bool cTimer_files::save_scene_copy(const char* path) { return ::save_scene_copy(g_scene.root, path) == save_done; }
cName_list cTimer_files::list_files(const char* folder, const char* mask) { return dir_list(folder, mask, false); }
bool cTimer_files::delete_file(const char* path) { return file_delete(path); }
bool cTimer_files::move_file(const char* from, const char* to) { return file_move(from, to, true); }
void cTimer_files::create_folder(const char* path) { mkdir(path, 0755); }
void cTimer_files::copy_permissions(const char* reference, const char* path)
{
    struct stat st;
    if (stat(reference, &st) == 0) chmod(path, st.st_mode & 07777);
}

// ---- host -----------------------------------------------------------------------------

void cTimer_host::arm(int ms, void (*routine)(int), int value) { glutTimerFunc(static_cast<unsigned>(ms), routine, value); }
// startup: freeglut runs the timers that are due once more after the window
// has closed (in the same pass that ends the main loop); with no window left a
// redisplay request would end the process with an error and a frame would
// draw without a GL context.
void cTimer_host::post_redisplay()
{
    if (glutGetWindow()) glutPostRedisplay();
}
void cTimer_host::draw_frame()
{
    if (glutGetWindow()) display_frame();
}
bool cTimer_host::blocking_work_active()
{
    return g_gl_context.progress_active.load() != 0 || g_file_busy.load() != 0;
}
bool cTimer_host::second_stage_started() { return ::second_stage_started(); }
void cTimer_host::reap_finished_threads() { ::reap_finished_threads(); }
void cTimer_host::run_deferred_tasks(int ms) { g_deferred_tasks.tick(ms); }
void cTimer_host::frame_update(int ms)
{
    ui_frame_update(ms);
    // The guided hints and the alpha-map, plant and building generator
    // ticks join here once they land.
}
void cTimer_host::workplane_step(int ms)
{
    // The workplane's own step moves its fade too.
    if (frame_services().tool_uses_workplane()) g_workplane.tick(static_cast<float>(ms));
}
void cTimer_host::poll_modifier_keys() { ::poll_modifier_keys(); }
bool cTimer_host::ctrl_only() { return g_ctrl_only != 0; }
bool cTimer_host::alt_only() { return g_alt_only != 0; }
void cTimer_host::help_display_step(float seconds) { g_hint_panel.tick(seconds); }
bool cTimer_host::brush_preview_waiting() { return any_brush_preview_dirty(); }
bool cTimer_host::wants_frame()
{
    const cScene_object* current = g_scene.current;
    if (current && g_recompute_queue.contains(*current)) return true;
    if (g_active_text_edit) return true;
    if (g_ui_messages.needs_redraw()) return true;
    if (window_captures_pending()) return true;
    if (web_busy()) return true;
    // The motion blur over a panel joins here once the render settings have it.
    return g_main_ui.needs_redraw();
}
void cTimer_host::frame_drawn(bool)
{
    // Clears the modifier-stack panel's flag once that panel lands.
}
void cTimer_host::overlay_step(int)
{
    // Advances the UI pass's timed overlay counter once the overlay lands.
}
bool cTimer_host::web_busy()
{
    // Asks is_web_busy of the online services once it lands.
    return false;
}
void cTimer_host::show_progress(const char* text) { report_progress(text, 1.0, 0.0, 0, 1, 1); }
void cTimer_host::matcaps_installed() { g_texture_store.matcaps_version = g_texture_store.matcaps_server_version; }
float cTimer_host::current_frame_rate() { return frame_services().frame_rate(); }
void cTimer_host::take_frame_timing(double& frames, double& ms_sum)
{
    frames = g_frame_timing.frames;
    ms_sum = g_frame_timing.frame_ms_sum;
    g_frame_timing = cFrame_timing{};
}
void cTimer_host::add_frame_rate_sample(int fps) { record_fps_sample(fps); }
bool cTimer_host::mouse_button_held() { return ui_pointer().any_button_held(); }
bool cTimer_host::left_button_held() { return ui_pointer().buttons[0] != 0; }
bool cTimer_host::mouse_over_ui() { return frame_services().mouse_over_ui(); }
bool cTimer_host::record_this_frame() { return g_app_state.record_this_frame(); }
void cTimer_host::convert_recorded_frames()
{
    // Calls convert_recorded_frames of the record panel once it lands.
}
void cTimer_host::request_frame_capture(const char* path, void (*done)(bool written))
{
    cCapture_request request;
    request.kind = eCapture_kind::recording_frame;
    request.path = path;
    request.w = g_window_width;
    request.h = g_window_height;
    request.done = done;
    request_window_capture(std::move(request));
}
bool cTimer_host::pen_pressure_available() { return false; }
void cTimer_host::post_task(void (*task)()) { g_deferred_tasks.add(cDeferred_task{task, 0, 0}, true); }

// ---- installation -------------------------------------------------------------------

namespace {
cTimer_clock g_default_clock;
cTimer_files g_default_files;
cTimer_host g_default_host;
cTimer_clock* g_clock = &g_default_clock;
cTimer_files* g_files = &g_default_files;
cTimer_host* g_host = &g_default_host;
} // namespace

void install_timer_clock(cTimer_clock* clock) { g_clock = clock ? clock : &g_default_clock; }
cTimer_clock& timer_clock() { return *g_clock; }
void install_timer_files(cTimer_files* files) { g_files = files ? files : &g_default_files; }
cTimer_files& timer_files() { return *g_files; }
void install_timer_host(cTimer_host* host) { g_host = host ? host : &g_default_host; }
cTimer_host& timer_host() { return *g_host; }

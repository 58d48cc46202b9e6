/*
 * Supplies the neutral answers brushes and strokes get when no shell is installed, and the switch
 * between those answers and a real shell. Callers fetch the current object through
 * brush_shell_services() at each use, so an install takes effect from the next fetch. Most
 * defaults are constants or empty bodies; the tool check asks the modifier services and the clock
 * measures from this file's start time.
 */
#include "brushes/brush_shell_services.h"

#include <atomic>
#include <chrono>

#include "modifiers/modifier_services.h"

namespace {
// Atomic because worker threads fetch the services too, while an install writes the pointer.
std::atomic<cBrush_shell_services*> g_services{nullptr};

// Built on first use and never destroyed: static records may call it while
// the program's statics are torn down.
cBrush_shell_services& default_services()
{
    static cBrush_shell_services* const services = new cBrush_shell_services;
    return *services;
}

// Set while the program's statics are initialised, so running_time counts from then. The steady
// clock keeps the difference from jumping when the system time is changed.
const auto g_start = std::chrono::steady_clock::now();
}  // namespace

bool cBrush_shell_services::workers_may_run() { return true; }
bool cBrush_shell_services::stroke_tool_ready()
{
    // Both ends belong to the range: modes 8 and 17 pass, 7 and 18 do not.
    const uint8_t mode = modifier_services().tool_mode();
    return mode >= 8 && mode <= 17;
}
double cBrush_shell_services::running_time()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - g_start).count();
}
bool cBrush_shell_services::shift_held() { return false; }
bool cBrush_shell_services::tab_held() { return false; }
cVec3 cBrush_shell_services::first_drag_sample() { return cVec3{}; }
int cBrush_shell_services::view_layout() { return 0; }
bool cBrush_shell_services::view_2d() { return false; }
bool cBrush_shell_services::swap_yz_in_stroke() { return false; }
bool cBrush_shell_services::draws_on_workplane() { return true; }
bool cBrush_shell_services::workplane_gesture_active() { return false; }
void cBrush_shell_services::reset_stroke_transients() {}
bool cBrush_shell_services::brush_editor_open() { return false; }
bool cBrush_shell_services::current_object_translucent() { return false; }
void cBrush_shell_services::set_drawing_colours(const cColor_hsv&, const cColor_hsv&) {}
void cBrush_shell_services::rebuild_panels(uint32_t) {}
void cBrush_shell_services::library_load_started() {}
void cBrush_shell_services::library_load_finished() {}
// False reads as a cancelled dialog, and the out buffer is not written, so callers must test the
// result before using the path.
bool cBrush_shell_services::choose_file(char*, const char*) { return false; }
bool cBrush_shell_services::choose_folder(char*) { return false; }
// With this unit U is 25 in the preview size formulas, which gives a stroke render of 1127 x 350
// pixels and a form render 1050 square.
float cBrush_shell_services::ui_unit() { return 10.0f; }
cCoord_frame cBrush_shell_services::workplane_frame() { return cCoord_frame{}; }
cCoord_frame cBrush_shell_services::workplane_cursor_frame() { return cCoord_frame{}; }
int cBrush_shell_services::render_mode() { return 0; }
void cBrush_shell_services::set_render_mode(int) {}
bool cBrush_shell_services::render_mode_uses_matcap() { return false; }
void cBrush_shell_services::apply_matcap(cMesh&) {}
void cBrush_shell_services::redraw_now() {}
const cTexture* cBrush_shell_services::icon_cell(int) { return nullptr; }
const cTexture* cBrush_shell_services::load_icon_image(const char*) { return nullptr; }
bool cBrush_shell_services::load_image_file(const char*, cImage_rgba&) { return false; }
int cBrush_shell_services::boolean_mode() { return 0; }
bool cBrush_shell_services::boolean_any_brush() { return false; }
void cBrush_shell_services::lathe_add_sample(const cPath_point&) {}
void cBrush_shell_services::lathe_rebuild() {}
void cBrush_shell_services::lathe_commit() {}
void cBrush_shell_services::height_map_paint(const cMesh&, bool) {}
bool cBrush_shell_services::height_map_take_mesh(cMesh&) { return false; }
void cBrush_shell_services::start_brush_upload() {}

// The previous object is neither deleted nor waited for; whoever installed it keeps ownership.
void install_brush_shell_services(cBrush_shell_services* services) { g_services.store(services); }

cBrush_shell_services& brush_shell_services()
{
    // One load into a local, so the null test and the dereference see the same pointer even if
    // another thread installs nullptr in between.
    cBrush_shell_services* services = g_services.load();
    return services ? *services : default_services();
}

bool cBrush_shell_services::brush_locked() { return false; }
bool cBrush_shell_services::brush_browser_grouped() { return false; }
bool cBrush_shell_services::category_filter_follows_brush() { return false; }
void cBrush_shell_services::close_popup() {}
void cBrush_shell_services::show_brush_editor() {}
void cBrush_shell_services::hide_brush_editor() {}
void cBrush_shell_services::clear_catalogue_selection() {}
bool cBrush_shell_services::online_library_available() { return false; }

int cBrush_shell_services::last_brushes_capacity() { return 1; }
void cBrush_shell_services::refill_last_brushes_row() {}

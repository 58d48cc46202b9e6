/*
 * Keeps the current object of each of four service interfaces behind an atomic pointer that starts
 * at a built-in default. An install call swaps the pointer, and the matching accessor dereferences
 * whatever it holds at that moment, so callers get a reference without a null test. The default
 * methods return fixed values that agree with one another, so callers can run with no window. The
 * GL matrices and window height are plain globals outside this scheme.
 */
#include "foundation/services.h"

#include <atomic>

#include "foundation/log.h"

namespace {

cUI_services g_default_ui;
cView_services g_default_view;
cBrush_services g_default_brush;

// These start from constant addresses, so they are set before dynamic initialisers run, and no
// install call stores null in them.
std::atomic<cUI_services*> g_ui{&g_default_ui};
std::atomic<cView_services*> g_view{&g_default_view};
std::atomic<cBrush_services*> g_brush{&g_default_brush};

} // namespace

// Identity matrices can be inverted and a one-pixel viewport avoids a division by zero, so
// gluUnProject works before the first viewport set-up.
cGl_matrices g_gl_matrices = {
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {0, 0, 1, 1},
};
int16_t g_window_height = 1;

// Headless default: the message goes to the log only.
void cUI_services::post_message(const char* text, int, float, const char*) { log_message(text); }
bool cUI_services::light_theme() { return false; }
cColor_rgba cUI_services::box_outline_colour() { return {255, 255, 255, 255}; }
cColor_rgba cUI_services::guide_colour() { return {255, 255, 255, 200}; }
cColor_rgba cUI_services::path_colour() { return {255, 128, 0, 255}; }
cColor_rgba cUI_services::wire_colour(bool selected) { return {0, 0, 0, static_cast<uint8_t>(selected ? 255 : 80)}; }

// Only the pointer is stored, so the installed object must outlive its use; the same holds for the
// other three install functions.
void install_ui_services(cUI_services* services) { g_ui.store(services ? services : &g_default_ui); }
cUI_services& ui_services() { return *g_ui.load(); }
bool ui_services_installed() { return g_ui.load() != &g_default_ui; }
void post_ui_message(const char* text, int type, float seconds, const char* link)
{
    // A null link becomes the empty text, so implementations reached this way need not test for
    // null.
    ui_services().post_message(text, type, seconds, link ? link : "");
}

bool cView_services::viewport_is_ortho() { return false; }
void cView_services::viewport_rect(int16_t& left, int16_t& top, int16_t& width, int16_t& height)
{
    left = 0;
    top = 0;
    width = 1;
    height = 1;
}
float cView_services::view_scale() { return 1.0f; }
int cView_services::jpg_quality() { return 95; }

void install_view_services(cView_services* services) { g_view.store(services ? services : &g_default_view); }
cView_services& view_services() { return *g_view.load(); }

void cBrush_services::set_worker_count(uint32_t) {}

void install_brush_services(cBrush_services* services) { g_brush.store(services ? services : &g_default_brush); }
cBrush_services& brush_services() { return *g_brush.load(); }

namespace {

cGizmo_services g_default_gizmo;
std::atomic<cGizmo_services*> g_gizmo{&g_default_gizmo};

} // namespace

cCoord_frame cGizmo_services::camera_frame()
{
    cCoord_frame f;
    f.set_look_at({0.0f, -10.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    return f;
}
float cGizmo_services::camera_fov() { return 45.0f; }
void cGizmo_services::pointer_position(int16_t& x, int16_t& y)
{
    x = 0;
    y = 0;
}
void cGizmo_services::previous_drag_position(int16_t& x, int16_t& y)
{
    x = 0;
    y = 0;
}
// The position is dropped, so the default previous_drag_position keeps reporting (0, 0).
void cGizmo_services::set_previous_drag_position(int16_t, int16_t) {}
bool cGizmo_services::left_button_held() { return false; }
cVec3 cGizmo_services::pointer_world_point() { return {0.0f, 0.0f, 0.0f}; }
bool cGizmo_services::navigation_gesture_active() { return false; }
bool cGizmo_services::is_mouse_over_ui() { return false; }
bool cGizmo_services::async_key_down(int) { return false; }
cColor_rgba cGizmo_services::axis_color(int index)
{
    switch (index) {
    case 0: return {255, 0, 0, 255};
    case 1: return {0, 255, 0, 255};
    // Every index other than 0 and 1 takes the colour of axis 2.
    default: return {0, 0, 255, 255};
    }
}
cColor_rgba cGizmo_services::axis_color_free() { return {255, 255, 0, 255}; }
cColor_rgba cGizmo_services::overlay_color() { return {255, 255, 255, 128}; }
bool cGizmo_services::show_3d_interface() { return true; }

void install_gizmo_services(cGizmo_services* services) { g_gizmo.store(services ? services : &g_default_gizmo); }
cGizmo_services& gizmo_services() { return *g_gizmo.load(); }

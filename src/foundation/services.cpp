#include "foundation/services.h"

#include <atomic>

#include "foundation/log.h"

namespace {

cUI_services g_default_ui;
cView_services g_default_view;
cBrush_services g_default_brush;

std::atomic<cUI_services*> g_ui{&g_default_ui};
std::atomic<cView_services*> g_view{&g_default_view};
std::atomic<cBrush_services*> g_brush{&g_default_brush};

} // namespace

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

void install_ui_services(cUI_services* services) { g_ui.store(services ? services : &g_default_ui); }
cUI_services& ui_services() { return *g_ui.load(); }
bool ui_services_installed() { return g_ui.load() != &g_default_ui; }
void post_ui_message(const char* text, int type, float seconds, const char* link)
{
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

// The quiet defaults of the shell table the UI toolkit asks, and its
// installation.
#include "ui/element/ui_host.h"

#include <chrono>

#include "render/render_worker.h"
#include "ui/panel/ui_main_base.h"

float cUI_host::pulse(float) { return 0.0f; }

double cUI_host::clock_seconds()
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool cUI_host::modal_open() { return false; }

void cUI_host::set_status_line(const char* text) { text_copy(status_, text ? text : ""); }

const char* cUI_host::status_line() { return status_; }

bool cUI_host::ui_drop_allowed(const ui_element*, const ui_element*) { return false; }

bool cUI_host::os_uses_dark_theme() { return true; }

bool cUI_host::drop_highlight() { return false; }

namespace {
cUI_host g_default_host;
cUI_host* g_host = &g_default_host;
}  // namespace

void install_ui_host(cUI_host* host) { g_host = host ? host : &g_default_host; }

cUI_host& ui_host() { return *g_host; }

// ---- asked by the message list ----

bool cUI_host::newer_version_found() { return false; }

void cUI_host::place_sculpt_options() {}

// ---- asked by the hint panel ----

void cUI_host::rebuild_quick_actions_panel() {}

// ---- text edit ----

double cUI_host::timer_seconds()
{
    const double t = clock_seconds();
    return t - 360.0 * static_cast<double>(static_cast<long long>(t / 360.0));
}

// ---- asked by the welcome and modifier buttons ----

void cUI_host::switch_to_depth_mask_mode()
{
    if (g_render_worker.settings.mode != render_mode_depth_mask) g_render_worker.set_depth_mask_mode();
}

void cUI_host::auto_switch_render_mode() { ::auto_switch_render_mode(); }

void cUI_host::mark_ui_dirty() { ui_main().mark_all_dirty(); }

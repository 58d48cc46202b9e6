// The shell's UI host: the toolkit's questions to the application answered
// by the application state, the main UI, the hotkeys and the platform.
#include "app/shell_services_impl.h"

#include "app/app_state.h"
#include "app/hotkeys.h"
#include "app/main_ui.h"
#include "app/platform/clipboard.h"
#include "app/platform/desktop_theme.h"

namespace {
// The running program's version as the version file states versions.
constexpr float k_running_version = 6.072f;
} // namespace

float cShell_ui_host::pulse(float speed) { return g_app_state.pulse(speed); }
bool cShell_ui_host::modal_open() { return g_main_ui.modal_panel() != nullptr; }
bool cShell_ui_host::ui_drop_allowed(const ui_element* dragged, const ui_element* target)
{
    return ::ui_drop_allowed(dragged, target, nullptr);
}
bool cShell_ui_host::os_uses_dark_theme() { return ::os_uses_dark_theme(); }
bool cShell_ui_host::drop_highlight() { return g_main_ui.drop_highlight != 0; }
bool cShell_ui_host::hotkey_showing_mode() { return g_main_ui.hotkey_showing_mode != 0; }
bool cShell_ui_host::newer_version_found()
{
    return g_app_state.newest_version.load(std::memory_order_acquire) > k_running_version;
}
void cShell_ui_host::place_sculpt_options() { g_main_ui.place_sculpt_options(); }
bool cShell_ui_host::pointer_busy_in_viewport() { return ::pointer_busy_in_viewport(); }
void cShell_ui_host::rebuild_quick_actions_panel() { g_main_ui.rebuild_quick_actions_panel(); }
void cShell_ui_host::read_clipboard_text(char* out) { ::read_clipboard_text(out); }
double cShell_ui_host::timer_seconds() { return g_app_state.cycle_seconds; }
void cShell_ui_host::show_gizmos() { g_app_state.show_3d_ui = 1; }
bool cShell_ui_host::hotkey_edit_mode() { return hotkey_edit_mode_on(); }
void cShell_ui_host::draw_hotkey_edit_overlay(ui_element& element) { ::draw_hotkey_edit_overlay(element); }

// ---- startup: the panels shown at start close ----
// The welcome screen and the help panel are shown at start; a welcome button
// or the help panel's close hides them (their panels stay built).
void cShell_ui_host::close_welcome_panel()
{
    g_main_ui.welcome_panel.conditions.enabled = 0;
    g_main_ui.mark_all_dirty(false);
}
void cShell_ui_host::close_help_panel()
{
    g_main_ui.help_panel.conditions.enabled = 0;
    g_main_ui.mark_all_dirty(false);
}

// ---- mainui: the status line and the brush category ----
void cShell_ui_host::set_status_line(const char* text) { g_main_ui.set_status_text(text); }
const char* cShell_ui_host::status_line() { return g_main_ui.status_text; }
bool cShell_ui_host::brush_category_selected() { return ::brush_category_selected(); }

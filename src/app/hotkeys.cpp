// The hotkey dispatch of the main window: a pressed key activates the first
// element of the window that carries its code, searched panel by panel in
// the drawing order (bottom first), so that of two elements with one key
// the one in the earlier panel wins. The search ignores every condition: a
// key works while its panel is hidden, its section collapsed or its menu
// closed. Also the hotkey showing mode's notice and toggle, and the table of
// the default keys the panel builders give.
#include "app/hotkeys.h"

#include <cstring>

#include "app/app_state.h"
#include "app/main_ui.h"
#include "app/platform/key_state.h"
#include "foundation/services.h"
#include "render/view_controller.h"
#include "ui/element/ui_element.h"
#include "ui/panel/panel.h"

namespace {

constexpr const char* k_caps_lock_warning =
    "Caps lock is enabled! Please disable it, because some hotkeys can work wrong.";
constexpr const char* k_showing_mode_notice = "Info: Hotkey showing mode [F2]";

// The keys the builders give, by the label of their element (its name, or
// its description for the icon elements without one).
struct cDefault_hotkey {
    const char* label;
    int code;
};
constexpr cDefault_hotkey k_default_hotkeys[] = {
    {"Navigation", 1},                  // preferences tab bar
    {"Navigation shortcuts", 1},        // help menu of the tool bar strip
    {"Show all shortcuts", 2},          // help menu of the tool bar strip
    {"Shade", 3},                       // Render panel, "Helpers"
    {"Wire", 4},                        // Render panel, "Helpers"
    {"edit selected brush. you can also simple use click on it's preset", 5},  // brush library
    {"export image as..", 9},           // Render panel, "Rendering"
    {"Grid", 'g'},                      // Render panel, "Helpers"
    {"Move", 'w'},                      // tool bar strip, icon switch
    {"Rotate", 'e'},                    // tool bar strip, icon switch
    {"MDFs", 'm'},                      // tool bar strip
    {"Brush", 'b'},                     // tool bar strip
    {"Lathe", 'l'},                     // tool bar strip
    {"X", 'x'},                         // symmetry around the world centre
    {"Y", 'y'},                         // symmetry around the world centre
    {"Clear", 'n'},                     // Layers Manage and hierarchy panels
    {"New", 255 + 'n'},                 // Layers Manage
    {"Add new object to scene", 255 + 'n'},  // hierarchy
    {"Clone", 255 + 'd'},
    {"Merge with previous", 255 + 'e'},      // Layers Manage
    {"Collaplse with previous", 255 + 'e'},  // hierarchy (the label as it is shown)
    {"Move camera", 255 + 'a'},              // workplane menu of the drawing settings strip
    {"open scene", 255 + 'o'},               // File panel
    {"save", 255 + 's'},                     // File panel
};

// Outside the panels' rows (the page lists of the panel columns) elements
// are reached through the view controller's table; only a live, registered
// element is ever found there.
ui_element* table_element(int key, bool ctrl)
{
    const int slot = cView_controller::hotkey_slot(ctrl ? key + 255 : key);
    if (slot < 0) return nullptr;
    cView_element* e = g_view_controller.hotkey_table[static_cast<size_t>(slot)];
    // A builder may have written another code into the element since.
    if (!e || cView_controller::hotkey_code_of(e) != (ctrl ? key + 255 : key)) return nullptr;
    return dynamic_cast<ui_element*>(e);
}

} // namespace

ui_element* find_hotkey_element(const std::vector<cTri_UI_Panel*>& panels, int key, bool ctrl)
{
    for (const cTri_UI_Panel* p : panels) {
        if (!p) continue;
        if (ui_element* e = find_element_by_hotkey(*p, key, ctrl)) return e;
    }
    return nullptr;
}

bool ui_dispatch_hotkey(int key, bool ctrl)
{
    if (!g_main_ui.ui_active || !app_is_ready() || g_main_ui.ui_drag_active() || g_main_ui.modal_panel())
        return false;
    if (caps_lock_on()) post_ui_message(k_caps_lock_warning, k_message_error, 4.0f);

    ui_element* e = find_hotkey_element(g_main_ui.panel_list, key, ctrl);
    if (!e) e = table_element(key, ctrl);
    if (!e) return false;
    e->activate();
    g_main_ui.update_viewport_rect();
    ui_run_deferred_actions();
    g_main_ui.mark_all_dirty(false);
    return true;
}

void show_hotkey_mode_notice()
{
    g_main_ui.mark_all_dirty(false);
    post_ui_message(k_showing_mode_notice, k_message_info, 9.0f);
}

void toggle_hotkey_showing()
{
    g_main_ui.hotkey_showing_mode = g_main_ui.hotkey_showing_mode ? 0 : 1;
    show_hotkey_mode_notice();
}

int default_hotkey_code(const char* label)
{
    if (!label) return 0;
    for (const cDefault_hotkey& d : k_default_hotkeys)
        if (std::strcmp(d.label, label) == 0) return d.code;
    return 0;
}

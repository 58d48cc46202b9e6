// Hotkey-edit mode: the overlay every key-capable element draws in that
// mode, and the keyboard callbacks' entry that assigns the pressed key there
// and dispatches it otherwise. The table, the busy message and the file are
// the view controller's; this side only picks the element under edit, clears
// a key on a right click and turns key presses into codes for it.
#include "app/hotkeys.h"
#include "app/input/navigation_scheme.h"
#include "foundation/colour.h"
#include "foundation/text.h"
#include "render/view_controller.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_element.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/theme/color_scheme.h"

namespace {

constexpr int k_ctrl_code = 255;
constexpr int k_f1 = 1;  // the windowing layer's codes of F1..F12
constexpr int k_f12 = 12;

bool is_function_key(int code) { return code >= k_f1 && code <= k_f12; }

// Edit mode assigns the code (every element registered first, so that the
// busy test sees the whole window); otherwise the key is dispatched, the
// elements of rebuilt panels registered again first.
void enter_key(int assigned_code, int key, bool ctrl)
{
    if (hotkey_edit_mode_on()) {
        register_all_hotkeys();
        g_view_controller.hotkey_assign(assigned_code);
        return;
    }
    refresh_hotkey_registrations();
    ui_dispatch_hotkey(key, ctrl);
}

} // namespace

bool hotkey_edit_mode_on() { return g_view_controller.hotkey_edit_mode != 0; }

void hotkey_key_pressed(int code, bool ctrl)
{
    if (cNavigation_scheme::is_never_hotkey(code)) return;
    enter_key(ctrl ? code + k_ctrl_code : code, code, ctrl);
}

void hotkey_special_key_pressed(int key, bool ctrl)
{
    // The windowing layer's other special codes (100 and up) coincide with
    // letters: only the function keys are hotkeys.
    if (cNavigation_scheme::is_never_hotkey(key) || !is_function_key(key)) return;
    enter_key(key, key, ctrl);
}

void draw_hotkey_edit_overlay(ui_element& element)
{
    if (!element.key_code() && !element.hotkey()) return;

    // Half way between the inverse of the scheme's second base colour and
    // its first.
    cColor_rgba inverse = g_current_color_scheme.accent;
    inverse.invert();
    cColor_rgba c;
    inverse.lerp(c, g_current_color_scheme.face, 0.5f);

    if (element.mouse_over()) {
        c.a = static_cast<uint8_t>(ui_host().pulse(20.0f) * 100.0f + 100.0f);
        element.fill_bevel(c, 3);
        // Registered under its own key before any assignment reaches the file.
        register_hotkey_element(&element);
        g_view_controller.hotkey_edit_element = &element;
        // Saved once per removal, not on every frame the button stays down.
        if (ui_pointer().buttons[pointer_right] && cView_controller::hotkey_code_of(&element) != 0)
            g_view_controller.hotkey_bind(&element, 0, true);
    } else {
        c.a = 200;
        element.fill_bevel(c, 3);
        // The pointer left it: a key pressed now over no element assigns nothing.
        if (g_view_controller.hotkey_edit_element == &element) g_view_controller.hotkey_edit_element = nullptr;
    }

    text256 name;
    key_code_text(name, cView_controller::hotkey_code_of(&element), true);
    ui_painter().text(element.x + element.w / 2, element.y + element.h / 2, name, 4, g_current_color_scheme.text);
}

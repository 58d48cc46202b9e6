// Drag and drop of elements: picking one up, marking drop targets, and the
// hotkey label of the hotkey-showing mode; the element's destructor, which
// clears every global reference to it.
#include "render/gl_context.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_element.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/panel/menus.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

ui_element::~ui_element()
{
    // Each of these is followed later (drawn, routed, or written through by
    // the framebuffer cache's clear), so none may outlive the element.
    if (g_dragged_element == this) g_dragged_element = nullptr;
    cUI_main_base& m = ui_main();
    if (m.last_input_element == this) m.last_input_element = nullptr;
    if (m.last_added_element == this) m.last_added_element = nullptr;
    if (m.popup_source_menu == this) m.popup_source_menu = nullptr;
    if (m.menu_being_filled && static_cast<ui_element*>(m.menu_being_filled) == this) m.menu_being_filled = nullptr;
    // The hotkey table, its registry and the element under edit point at
    // registered elements, and the busy message reads their names.
    if (hotkey_registered) g_view_controller.hotkey_forget(this);
    if (fbo_cache_index < 0) return;
    if (cFbo_cache_slot* slot = g_view_controller.fbo_cache_slot(this))
        if (slot->owner == this) slot->owner = nullptr;
}

bool ui_element::mouse_over_free() const { return mouse_over() && !g_dragged_element && !g_scrolled_panel; }

bool ui_element_with_name_n_description::is_dragged() const { return g_dragged_element == this; }

void ui_element_with_name_n_description::set_dragged() { g_dragged_element = this; }

bool ui_element_with_name_n_description::accepts_mouse() const
{
    if (ui_main().mouse_on_panel_edge()) return false;
    if (g_dragged_element && g_dragged_element != this) return false;
    return !ui_main().element_is_covered(*this);
}

void ui_element_with_name_n_description::try_start_drag()
{
    if (!is_draggable() || is_dragged()) return;
    if (ui_main().mouse_on_panel_edge()) return;
    if (g_dragged_element) return;
    if (ui_main().element_is_covered(*this)) return;
    // The pressed pointer must still be over the element it was pressed on.
    if (!mouse_over_pressed() || !press_inside()) return;
    set_dragged();
}

void ui_element_with_name_n_description::draw_drop_target()
{
    ui_element* dragged = g_dragged_element;
    if (!dragged || !ui_host().ui_drop_allowed(dragged, this)) return;
    if (mouse_over()) {
        fill(g_ui_theme.group_color(220));
        draw_outline_thick(*this, g_ui_theme.accent_color(255));
        text256 what, mark;
        drop_text(what, dragged);
        text_join(mark, "[ ", what);
        text_add(mark, " ]");
        ui_painter().text(x + w / 2, y + h / 2, mark, 4, g_current_color_scheme.text);
        return;
    }
    if (!ui_host().drop_highlight()) return;
    const float t = ui_pointer().drag_progress();
    if (t < 0.25f) return;
    cColor_rgba from = g_ui_theme.accent_color(255);
    shift_hue(from, -0.15f);
    cColor_rgba c;
    from.lerp(c, g_ui_theme.group_color(255), ui_host().pulse(150.0f));
    c.a = static_cast<uint8_t>((t - 0.25f) / 0.75f * 255.0f);
    draw_outline_thick(*this, c);
}

void ui_element_with_name_n_description::draw_hotkey_label(const char* text)
{
    if (g_dragged_element || g_scrolled_panel) return;
    cColor_rgba plate = g_current_color_scheme.accent;
    shift_hue(plate, 0.5f);
    plate.a = 220;
    const int brightness = static_cast<int>((plate.r + plate.g + plate.b) / 765.0f * 255.0f);
    bool white = brightness > 128;
    if (g_gl_context.color_blending) white = !white;
    text256 label = {};
    if (text) {
        text_copy(label, text);
    } else if (const int* key = hotkey()) {
        key_code_text(label, *key, true);
    }
    fill_bevel(plate, 3, 0);
    const cColor_rgba ink = white ? cColor_rgba{255, 255, 255, 255} : cColor_rgba{0, 0, 0, 255};
    ui_painter().text(x + w / 2, y + h / 2, label, 4, ink);
}

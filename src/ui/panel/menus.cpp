// Menus: the click that opens and closes the popup, the placement of the
// drop-down around the menu, and the two looks of the menu itself.
#include "ui/panel/menus.h"

#include <algorithm>

#include "foundation/services.h"
#include "render/display_frame.h"
#include "render/texture.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/button.h"
#include "ui/widgets/icon.h"

namespace {

bool never_highlighted() { return false; }

}  // namespace

// The edges 0 to 10 given to the drop-down are only a start value: relayout() replaces them from
// the menu's own rectangle each time open() runs.
ui3_Menu::ui3_Menu(const char* label, int32_t menu_drop_height, uint8_t closes_popup, int32_t menu_drop_width,
                   const cSprite_cell* menu_icon, uint8_t persist_values, uint8_t menu_style)
    : ui_element_with_name_n_description(0, 0, 0, 0, label ? label : "", ""),
      action(make_function_action(nullptr)),
      style(menu_style),
      drop_width(menu_drop_width),
      drop_height(menu_drop_height),
      icon(menu_icon),
      dropdown("", "", 0, 10, 0, 10, panel_grow_downward, panel_vertical, persist_values, 1, false, closes_popup)
{
    dropdown.absolute = 1;
    // Only the popup's copy is meant to show, so the drop-down's own conditions fail from the
    // start.
    dropdown.conditions.enabled = 0;
    highlight.predicate = never_highlighted;
    ui_main().menu_being_filled = this;
}

ui3_Menu::~ui3_Menu()
{
    // The destructor body runs before the members are destroyed, so the drop-down still has its
    // sections while the popup showing them closes.
    if (is_open()) ui_main().close_popup();
}

void ui3_Menu::activate() { open(); }

bool ui3_Menu::handle_mouse()
{
    if (!take_click()) return false;
    if (!check()) return false;
    open();
    return true;
}

int ui3_Menu::type_id() const { return ui_type_menu; }

int* ui3_Menu::hotkey() { return &hotkey_code; }

// Compares addresses, so two menus with equal labels or contents are still told apart.
bool ui3_Menu::is_open() const { return ui_main().popup_source_panel == &dropdown; }

void ui3_Menu::open()
{
    // activate() comes here without a check of its own, so the conditions are tested here as well
    // as in handle_mouse(). They are asked again once the action has been handed over, and the
    // popup is left as it is if they no longer hold.
    if (!check()) return;
    action.run_deferred();
    if (!check()) return;
    // Must be read before close_popup(), because is_open() depends on the popup's source panel. On
    // a second click it is true, so the popup is closed and not opened again.
    const bool was_open = is_open();
    // The popup is a copy of the drop-down, so the placement has to be up to date before
    // open_popup().
    relayout();
    cUI_main_base& m = ui_main();
    m.close_popup();
    if (!was_open) m.open_popup(&dropdown, this);
}

void ui3_Menu::relayout()
{
    const int ww = g_window_width;
    const int wh = g_window_height;
    const int u = ui_unit();
    const int dw = drop_width ? drop_width * u : w;
    const int l = drop_height == k_menu_drop_to_bottom ? k_menu_drop_to_bottom
                                                       : static_cast<int16_t>(drop_height * u);
    int dh = l;
    int offset = h;  // the drop-down starts at the menu's bottom
    if (open_upward) {
        offset = -l;  // it ends at the menu's top
    } else {
        // With a unit of 20, a window 600 high, a menu 20 high at y 500 and a drop height of 10,
        // below is 80 and needed is 200. Since 80 is also less than 500, the offset is -200 and
        // the drop-down spans 300 to 500. At y 100 below is 480, so it opens downward at 120 with
        // its full 200.
        const int below = wh - h - y;
        const int needed = drop_height * u;
        if (drop_height != k_menu_drop_to_bottom && below < needed && below < y) {
            offset = -l;  // less room below than needed and than above: upward, full height
        } else {
            // When neither side has the room and below is not the smaller one, the height is cut
            // to what is left below.
            dh = drop_height != k_menu_drop_to_bottom && needed < below ? l : below;
        }
    }
    // Left-aligned with the menu if it fits, otherwise pushed against the window's right edge:
    // width 200 at x 700 in a window of 800 gives 600.
    const int dx = dw < ww - x ? x : ww - dw;
    dropdown.set_pixel_rect(static_cast<int16_t>(dx), static_cast<int16_t>(y + offset), static_cast<int16_t>(dw),
                            static_cast<int16_t>(dh));
}

void ui3_Menu::draw()
{
    const bool enabled = check();
    const bool blending_off = color_blending_off();
    if (!enabled && blending_off) return;
    cUI_main_base& m = ui_main();
    // Being the popup's source is not enough here: the popup panel's own conditions must hold too
    // before the menu is drawn as open.
    const bool open = m.popup_source_panel == &dropdown && m.popup_panel.conditions.check();
    cColor_rgba c = g_current_color_scheme.text;
    if (open && g_current_color_scheme.is_dark_blended()) c.invert();
    // Comes after the inversion so that white wins whatever the scheme and the open state.
    if (blending_off) c = cColor_rgba{255, 255, 255, 255};
    const int cx = x + w / 2;
    const int cy = y + h / 2;

    if (style == ui_menu_item) {
        if (enabled) draw_item_highlight(*this, open, true);
        if (icon && name_text[0] == 0) {
            cColor_rgba faint = c;
            faint.a = 50;
            sprite_draw_at(icon, cx, cy, ui_icon_half_size(std::min<int>(w, h)), faint);
        }
        text256 label;
        fit_label(label, name_text, w);
        ui_painter().text(cx, cy, label, 4, c);
    } else if (style == ui_menu_button) {
        text256 label = {};
        if (name_text[0]) text_join(label, name_text, "  ");
        const bool over = mouse_over();
        draw_button_face(*this, enabled && over, open || (enabled && mouse_over_pressed()), enabled, label, icon,
                         ui_button_plain);
        // The arrow needs a menu more than twice as wide as high. With a font height of 16 its
        // centre lies 20 pixels inside the right edge and its size argument is 10.
        if (enabled && w > 2 * h && over) {
            const int f = ui_font_height();
            sprite_draw_at(&g_texture_store.arrow_down_cell, x + w - static_cast<int>(static_cast<float>(f) * 1.25f),
                           cy, static_cast<int>(static_cast<float>(f) / 1.5f), c);
        }
    }

    // Drawn after either look, so the translucent accent lies over the finished menu.
    if (enabled && highlight.check()) {
        cColor_rgba mark = g_current_color_scheme.accent;
        mark.a = 55;
        g_ui_theme.draw_styled_rect(*this, mark, 0, true);
    }
    if (ui_host().hotkey_showing_mode() && has_hotkey(this)) draw_hotkey_label();
}

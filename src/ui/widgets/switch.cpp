// ui3_Switch: the bound byte changed by the mode on a click, and the five
// drawing styles. Disabled switches keep their look at a twentieth of the
// text alpha (a fixed grey with colour blending off).
#include "ui/widgets/switch.h"

#include <algorithm>

#include "foundation/value_registry.h"
#include "render/gl_context.h"
#include "render/texture.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/button.h"
#include "ui/widgets/icon.h"

namespace {

constexpr uint8_t k_align_left = 3;
constexpr uint8_t k_align_centre = 4;
constexpr uint8_t k_align_right = 5;

} // namespace

ui3_Switch::ui3_Switch(uint8_t* target, uint8_t on_value, int32_t switch_mode, const cUI_action& switch_action,
                       const char* label, const cSprite_cell* icon, const char* text, uint8_t switch_style)
    : binding(make_byte_condition(target, on_value, ui_condition_equal, 1)),
      second_condition(make_byte_condition(nullptr, 1, ui_condition_equal, 1)),
      left_icon(icon),
      mode(switch_mode),
      action(switch_action),
      style(switch_style)
{
    if (style == 0) style = mode == ui_switch_toggle ? ui_switch_check_box : ui_switch_button;
    text_copy(name_text, label ? label : "");
    set_description(text ? text : "");
}

ui3_Switch::ui3_Switch(uint8_t* target, uint8_t on_value, int32_t switch_mode, const char* label,
                       const cSprite_cell* icon, const char* text, uint8_t switch_style)
    : ui3_Switch(target, on_value, switch_mode, make_function_action(nullptr), label, icon, text, switch_style)
{
}

ui_element* ui3_Switch::clone() const { return new ui3_Switch(*this); }

// A second condition without a target is left out of the result, so an ordinary switch depends on
// its binding alone.
bool ui3_Switch::is_on() const { return binding.holds() && (!second_condition.target || second_condition.holds()); }

void ui3_Switch::activate()
{
    // The test sits here, not in the mouse handling, so every caller of activate is held to the
    // conditions.
    if (!check()) return;
    switch (mode) {
    // Selecting again leaves the byte at the on value, yet the action still runs.
    case ui_switch_select: binding.make_true(); break;
    case ui_switch_select_or_clear:
        // With an on value of 3, a byte of 3 becomes 0 and a byte of 5 becomes 3. Only the binding
        // decides: second_condition can make the switch look off while a click still clears the
        // byte.
        if (binding.holds()) {
            if (binding.target) *binding.target = 0;
        } else {
            binding.make_true();
        }
        break;
    case ui_switch_toggle:
        // Toggling ignores the on value: 0 becomes 1 and anything else, say 7, becomes 0. A toggle
        // therefore needs an on value of 1 to show on after a click.
        if (binding.target) *binding.target = *binding.target == 0 ? 1 : 0;
        break;
    default: break;
    }
    // This is reached for a null target and an unknown mode too.
    action.run_deferred();
}

bool ui3_Switch::handle_mouse() { return activate_on_click(*this, *this); }

int ui3_Switch::type_id() const { return ui_type_switch; }

void ui3_Switch::register_value(cValue_registry& registry)
{
    // Only the binding's byte is registered; a byte used by second_condition is not.
    if (binding.target) registry.add_byte(binding.target);
}

// The caller gets the address of the member and can change the code in place; the pointer is valid
// only as long as the switch lives.
int* ui3_Switch::hotkey() { return &hotkey_code; }

char* ui3_Switch::drop_text(char* buffer, const ui_element*)
{
    // Outside categories 1 to 3 the buffer is set to an empty string, so it never keeps old text.
    return text_copy(buffer, category >= 1 && category <= 3 ? "move it to this category" : "");
}

void ui3_Switch::shown_label(char* out, int limit) const
{
    // The limit counts only with fit_text. Otherwise the whole name is copied and may run past its
    // space.
    if (fit_text) {
        fit_label(out, name_text, limit);
    } else {
        text_copy(out, name_text);
    }
}

// ---- drawing ----

void ui3_Switch::draw()
{
    const bool enabled = check();
    const bool blending = g_gl_context.color_blending != 0;
    cColor_rgba c = g_current_color_scheme.text;
    // Without blending, alpha can't dim anything, so the text colour is made opaque and the
    // disabled state uses a fixed grey instead.
    if (!blending) c = g_current_color_scheme.opaque_variant(c);
    if (!enabled) {
        if (blending) {
            // The cast truncates: an alpha of 200 becomes 10, and one below 20 becomes 0.
            c.a = static_cast<uint8_t>(static_cast<float>(c.a) * 0.05f);
        } else {
            c = cColor_rgba{81, 81, 81, 255};
        }
    }
    // A disabled switch never counts as hovered, so the styles need no test of their own for that.
    const bool hovered = enabled && mouse_over_free();
    const bool on = is_on();
    switch (style) {
    case ui_switch_button: draw_as_button(c, hovered, on, enabled); break;
    case ui_switch_check_box: draw_as_check_box(c, hovered, on, enabled); break;
    case ui_switch_tile: draw_as_tile(c, hovered, on); break;
    case ui_switch_header:
    case ui_switch_header_marked: draw_as_header(c, on); break;
    default: break;
    }
    // The hotkey label, the edit overlay and the drop target come after the style's drawing so
    // that they lie on top of it.
    if (ui_host().hotkey_showing_mode() && hotkey_code != 0) draw_hotkey_label();
    // The shell's hotkey-edit overlay, in that mode.
    if (ui_host().hotkey_edit_mode()) ui_host().draw_hotkey_edit_overlay(*this);
    draw_drop_target();
}

void ui3_Switch::draw_as_button(const cColor_rgba& text_colour, bool hovered, bool on, bool enabled)
{
    draw_toggle_background(*this, on, enabled);
    cColor_rgba c = text_colour;
    // The label is inverted only while on, with blending, in a scheme that isn't light. The icon
    // colour is copied afterwards and so follows it.
    if (on && g_gl_context.color_blending && !g_current_color_scheme.is_light()) c.invert();
    cColor_rgba icon_colour = c;
    // An enabled icon gets a fixed alpha, lower while an off switch is hovered. A disabled one
    // keeps the faint alpha computed in draw.
    if (enabled) icon_colour.a = !on && hovered ? 50 : 220;
    const int half = ui_icon_half_size(std::min(w, h));
    text256 label;
    // An icon shares the button with its label only above twice the height: 100 by 30 shows both,
    // 60 by 30 the icon alone.
    if (w > 2 * h && left_icon) {
        sprite_draw_at(left_icon, x + h / 2, y + h / 2 - 1, half, icon_colour);
        shown_label(label, w);
        ui_painter().text(x + h, y + h / 2, label, k_align_left, c);
    } else if (left_icon) {
        sprite_draw_at(left_icon, x + w / 2, y + h / 2, half, icon_colour);
    } else if (w * 3 > h * 2 || !vertical_text_allowed) {
        shown_label(label, w);
        ui_painter().text(x + w / 2, y + h / 2, label, k_align_centre, c);
    } else {
        shown_label(label, h);
        ui_painter().text_vertical(x + w / 2, y + h / 2, label, k_align_centre, c);
    }
}

void ui3_Switch::draw_as_check_box(const cColor_rgba& c, bool hovered, bool on, bool enabled)
{
    const ui_element box(x, y, h, h);
    draw_check_box(box, on, enabled, hovered);
    text256 label;
    // The label may take the width less one and a half font heights; with a font height of 16 that
    // is 24 pixels less.
    shown_label(label, w - ui_font_height() * 3 / 2);
    ui_painter().text(x + h, y + h / 2, label, k_align_left, c);
    if (hotkey_code == 0) return;
    text256 key;
    element_hotkey_label(key);
    ui_painter().text(x + w - h / 2, y + h / 2, key, k_align_right, g_current_color_scheme.text_dim);
}

void ui3_Switch::draw_as_tile(const cColor_rgba& c, bool hovered, bool on)
{
    if (fill_colour) g_ui_theme.draw_styled_rect(*this, *fill_colour, 0, true);
    g_ui_theme.draw_hover(*this, on);
    if (left_icon)
        sprite_draw_at(left_icon, x + w / 2, y + h / 2, ui_icon_half_size(std::min(w, h)),
                       cColor_rgba{255, 255, 255, 255});
    // With an icon, the name appears over it only while the switch is off and hovered; without one
    // it is always drawn, or the tile would be blank.
    if ((!on && hovered) || !left_icon) {
        text256 label;
        shown_label(label, w);
        ui_painter().text(x + w / 2, y + h / 2, label, k_align_centre, c);
    }
}

void ui3_Switch::draw_as_header(cColor_rgba c, bool on)
{
    // c is passed by value, so inverting it here leaves the caller's colour alone.
    if (ui_contrast() > 1.0f) c.invert();
    const bool horizontal = w * 3 > h * 2 || !vertical_text_allowed;
    draw_header_background(*this);
    text256 label;
    if (horizontal) {
        shown_label(label, w);
        ui_painter().text(x + w / 2, y + h / 2, label, k_align_centre, c);
    } else {
        shown_label(label, h);
        ui_painter().text_vertical(x + w / 2, y + h / 2, label, k_align_centre, c);
    }
    // The mark is drawn over the label, so its alpha must stay low to keep the text readable.
    if (style == ui_switch_header_marked && on)
        g_ui_theme.draw_styled_rect(*this, ui_is_light() ? cColor_rgba{0, 0, 0, 20} : cColor_rgba{255, 255, 255, 20},
                                    0, false);
    // s is the side of the square cell at the start of the header: its height when horizontal, its
    // width when vertical.
    const int s = horizontal ? h : w;
    const cColor_rgba soft = ui_text_colour_soft();
    if (!ui_is_new_style()) {
        // A horizontal header points down while on and right while off; a vertical one does the
        // reverse.
        const bool open = on == horizontal;
        sprite_draw_at(open ? &g_texture_store.arrow_down_cell : &g_texture_store.arrow_right_cell, x + s / 2,
                       y + s / 2, ui_icon_half_size(s), soft);
    }
    // The icons are a fifth smaller than the arrow, cut to whole pixels: a half size of 12 gives
    // 9.
    const int icon_half = static_cast<int>(0.8f * static_cast<float>(ui_icon_half_size(s)));
    sprite_draw_at(left_icon, x + s / 2, y + s / 2, icon_half, soft);
    sprite_draw_at(right_icon, x + w - s / 2, y + s / 2, icon_half, soft);
    g_ui_theme.draw_press_overlay(*this);
}

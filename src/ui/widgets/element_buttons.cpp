// uie_button, uie_switch and uie_tab: activation queues the function on the
// main UI's action queue; a switch changes its byte by its mode first. Their
// faces are the standard plates; a button without a function and a disabled
// switch draw under a veil in the base colour.
#include "ui/element/ui_colour.h"
#include "ui/widgets/element_buttons.h"

#include <algorithm>

#include "render/texture.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/messages/hint_panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/switch.h"

namespace {

// The builders' description rule: a description starting with a blank
// becomes the name; a hotkey appends its key text. Bounded joins.
void set_labelled_description(ui_element_with_name_n_description& e, const char* label, const char* text,
                              uint16_t hotkey)
{
    // A null label leaves the name empty. The name has to be filled before the description, which
    // may be taken from it on the next lines.
    text_copy(e.name_text, label ? label : "");
    const char* d = text ? text : "";
    // With label "Save" and text " " the description becomes "Save"; with text "Save the scene" it
    // stays as given.
    e.set_description(d[0] == ' ' ? e.name_text : d);
    // Code 0 means no hotkey. The key text is added to the end of description_text, so this has to
    // come after set_description has filled it.
    if (hotkey != 0) {
        text256 key;
        text_add(e.description_text, key_code_text(key, hotkey, false));
    }
}

// The name of a button or switch across its width at y + h / 2, shifted
// right by o (the icon's square), by the alignment.
void draw_label_across(const ui_element_with_name_n_description& e, int o, int32_t alignment)
{
    const cColor_rgba& c = g_current_color_scheme.text;
    const int cy = e.y + e.h / 2;
    // The left inset of 6.8 is cut to whole pixels: x = 100, o = 0 starts at 106. Right alignment
    // ignores o because the text ends at the far edge. Centring uses the part beside the icon: x =
    // 10, w = 100, o = 20 gives (30 + 110) / 2 = 70 instead of 60. Unknown alignments are centred
    // too.
    switch (alignment) {
    case ui_align_left: ui_painter().text(static_cast<int>(e.x + 6.8 + o), cy, e.name_text, ui_align_left, c); break;
    case ui_align_right: ui_painter().text(e.x + e.w, cy, e.name_text, ui_align_right, c); break;
    default: ui_painter().text((e.x + o + e.x + e.w) / 2, cy, e.name_text, ui_align_centre, c); break;
    }
}

// The shell's hotkey edit overlay, in that mode.
void draw_key_overlay(ui_element& e)
{
    if (ui_host().hotkey_edit_mode()) ui_host().draw_hotkey_edit_overlay(e);
}

} // namespace

// A free function without arguments, so that uie_tab can pass its address as a ui_action_function.
void mark_ui_dirty() { ui_host().mark_ui_dirty(); }

// ---- uie_button ----------------------------------------------------------------

uie_button::uie_button(uint16_t hotkey, const char* text, int px, int py, const cSprite_cell* icon_cell,
                       const char* label, ui_action_function button_function, int pw, int ph,
                       int32_t text_alignment)
    : ui_element_with_name_n_description(px, py, pw, ph),
      hotkey_code(hotkey),
      alignment(text_alignment),
      icon(icon_cell),
      function(button_function)
{
    set_labelled_description(*this, label, text, hotkey);
}

// The copy shares the icon cell and the function, since only their pointers are copied; the caller
// receives a newly allocated element.
ui_element* uie_button::clone() const { return new uie_button(*this); }

void uie_button::activate() { ui_queue_function(function); }

bool uie_button::handle_mouse()
{
    // The function is tested first, so a button without one does not even call take_click() and
    // reports the mouse as not handled.
    if (!function || !take_click()) return false;
    activate();
    return true;
}

void uie_button::draw()
{
    const bool over = mouse_over();
    // The pressed look needs a function, but the hover is reported without one too, so an inactive
    // button can still explain itself.
    if (hover_face) draw_state_plate(function && mouse_over_pressed(), over);
    if (over) report_hover();
    if (icon) {
        // With a name the icon sits in the square at the left, without one in the middle: for x =
        // 0, w = 100, h = 20 that is 10 or 50. Its half size h / 2 - 3 = 7 keeps 3 pixels free
        // above and below.
        const int cx = name_text[0] ? x + h / 2 : x + w / 2;
        ui_painter().icon_outlined(*icon, cx, y + h / 2, h / 2 - 3, false, false);
    }
    // An icon on a square or upright button leaves no room for a label, so the name is skipped
    // there. On a wide one the label starts after the icon's square: h = 20 shifts it by 16 (16.6
    // cut).
    if (!icon || w > h) draw_label_across(*this, icon && w > h ? static_cast<int>(h - 3.4) : 0, alignment);
    // The veil goes over plate, icon and label, but before the key overlay, which therefore stays
    // unveiled.
    if (!function) fill_bevel(with_alpha(g_current_color_scheme.face, 150), 3);
    draw_key_overlay(*this);
}

// Hands out the address of the field, so the caller can change the code in place.
uint16_t* uie_button::key_code() { return &hotkey_code; }

int uie_button::type_id() const { return ui_type_button; }

// ---- uie_switch ----------------------------------------------------------------

uie_switch::uie_switch(int px, int py, int pw, int ph, const char* label, uint8_t value, uint8_t* bound,
                       int32_t switch_mode, int32_t text_alignment, ui_action_function switch_function)
    : ui_element_with_name_n_description(px, py, pw, ph),
      on_value(value),
      target(bound),
      mode(switch_mode),
      alignment(text_alignment),
      function(switch_function)
{
    text_copy(name_text, label ? label : "");
}

uie_switch::uie_switch(uint16_t hotkey, const char* text, int px, int py, const char* label, uint8_t value,
                       uint8_t* bound, const cSprite_cell* icon_cell, int32_t switch_mode, int pw, int ph,
                       ui_action_function switch_function)
    : ui_element_with_name_n_description(px, py, pw, ph),
      on_value(value),
      target(bound),
      hotkey_code(hotkey),
      icon(icon_cell),
      mode(switch_mode),
      function(switch_function)
{
    set_labelled_description(*this, label, text, hotkey);
}

// The copy keeps the same target pointer, so both switches show and change one byte.
ui_element* uie_switch::clone() const { return new uie_switch(*this); }

// On means equal to on_value, not merely non-zero. Toggle mode writes 0 or 1, so a toggle needs
// on_value 1 to appear on after it has written 1.
bool uie_switch::is_on() const { return target && *target == on_value; }

void uie_switch::activate()
{
    // Checked here as well as in handle_mouse(), because activate() is public and can be reached
    // without a click.
    if (!enabled) return;
    if (target) {
        // With on_value 3, select writes 3 whatever was there; select or clear turns 3 into 0 and
        // 5 into 3. Toggle ignores on_value: 0 becomes 1, and 7 becomes 0.
        switch (mode) {
        case ui_switch_select: *target = on_value; break;
        case ui_switch_select_or_clear: *target = *target == on_value ? 0 : on_value; break;
        case ui_switch_toggle: *target = *target == 0 ? 1 : 0; break;
        default: break;
        }
    }
    // Queued after the byte is written, so the function finds the new value. It is also queued
    // when there is no target or the value did not change, as when a selected entry is selected
    // again.
    ui_queue_function(function);
}

bool uie_switch::handle_mouse()
{
    if (!enabled || !take_click()) return false;
    activate();
    return true;
}

void uie_switch::draw()
{
    const bool on = is_on();
    const bool hovered = mouse_over();
    // A disabled switch gets no plate at all. Mode 0 gets a plate that shows neither the on state
    // nor the hover.
    if (enabled) {
        if (mode == ui_switch_toggle)
            draw_button_plate(on, hovered);
        else if (mode != 0)
            draw_state_plate(on, hovered);
        else
            draw_button_plate(false, false);
    }
    // Half the shorter side, so the icon fits either way round: 100 x 20 gives 10.
    const int r = static_cast<int>(std::min(w, h) * 0.5f);
    if (icon) {
        // With 20 scale pixels, a switch 100 wide has its icon at the start, r from the left and
        // top edges; one 30 wide has it in the middle.
        const bool at_left = w > ui_scale_pixels() * 2;
        const int cx = at_left ? x + r : x + w / 2, cy = at_left ? y + r : y + h / 2;
        if (enabled) {
            ui_painter().icon_outlined(*icon, cx, cy, r - 3, false, false);
        } else {
            // The disabled icon keeps the same 3 pixel margin but loses its outline and two thirds
            // of the text alpha: 255 becomes 85.
            const int q = r - 3;
            ui_painter().sprite(*icon, static_cast<float>(cx - q), static_cast<float>(cy - q),
                                static_cast<float>(cx + q), static_cast<float>(cy + q),
                                with_alpha(g_current_color_scheme.text, g_current_color_scheme.text.a / 3));
        }
    }
    // Wide switches write across, upright ones vertically. A square switch writes across without
    // an icon; with one, neither branch applies and the icon stands alone.
    if ((!icon || h < w) && w >= h) {
        draw_label_across(*this, icon && h < w ? static_cast<int>(h - 3.4) : 0, alignment);
    } else if (w < h) {
        // The length the icon takes from a vertical label: w = 20 gives r = 10 and o = 16. The
        // text is left out unless the remaining h - o exceeds the scale size.
        const int o = icon ? static_cast<int>(2 * r - 3.4) : 0;
        if (ui_scale_pixels() < h - o)
            ui_painter().text_vertical(x, static_cast<int>(y + o - 2.38), name_text, ui_align_centre,
                                       g_current_color_scheme.text);
    }
    if (enabled && hovered) report_hover();
    draw_key_overlay(*this);
    // Drawn last, so the shade also covers the key overlay.
    if (!enabled) fill_bevel_shade();
}

uint16_t* uie_switch::key_code() { return &hotkey_code; }

int uie_switch::type_id() const { return ui_type_switch; }

// ---- uie_tab -------------------------------------------------------------------

uie_tab::uie_tab(int px, int py, int pw, int ph, const char* label, uint8_t value, uint8_t* bound,
                 uint8_t text_orientation)
    : uie_switch(px, py, pw, ph, label, value, bound, ui_switch_select, ui_align_centre, mark_ui_dirty),
      orientation(text_orientation)
{
}

uie_tab::uie_tab(int px, int py, const char* label, uint8_t value, uint8_t* bound, uint8_t text_orientation)
    : uie_tab(px, py, 0, 0, label, value, bound, text_orientation)
{
    // The delegated constructor has already filled name_text, with a zero rectangle; the size can
    // be measured only now. Measuring the stored name also covers a null label, which was stored
    // as "".
    const int length = ui_text_metrics().text_width(name_text);
    w = static_cast<int16_t>(orientation == 0 ? length : 16);
    h = static_cast<int16_t>(orientation == 0 ? 16 : length);
}

// Needs its own override: the inherited clone would build a plain uie_switch and lose the
// orientation and the tab's drawing.
ui_element* uie_tab::clone() const { return new uie_tab(*this); }

void uie_tab::draw()
{
    const cColor_scheme& s = g_current_color_scheme;
    const bool hovered = mouse_over();
    // The selected face wins over the hover face. A disabled tab takes the last branch even when
    // its value is the selected one.
    if (enabled && is_on()) {
        fill(s.face);
    } else if (enabled && hovered) {
        fill(s.face_light);
    } else {
        fill_framed(s.shade, s.face_dark, 1);
        cColor_rgba shaded;
        // lerp writes its result into shaded: 60 % of the way from the dark face to the shade. The
        // gradient runs from this colour at alpha 0 to the full colour, so the framed fill shows
        // through at one end.
        s.face_dark.lerp(shaded, s.shade, 0.6f);
        if (orientation == 0)
            ui_painter().gradient_v(x, y, w, h - 1, with_alpha(shaded, 0), shaded);
        else
            ui_painter().gradient_h(x, y, w, h - 1, with_alpha(shaded, 0), shaded);
    }
    if (enabled && hovered) g_hint_panel.hover_tab(this);
    // A copy, because the alpha is cut to a third for a disabled tab and the shared scheme must
    // stay unchanged.
    cColor_rgba c = s.text;
    if (!enabled) c.a = static_cast<uint8_t>(c.a / 3);
    if (orientation == 0)
        ui_painter().text(static_cast<int>(x + 10.2), y + h / 2, name_text, ui_align_left, c);
    else
        ui_painter().text_vertical(x, y, name_text, ui_align_centre, c);
}

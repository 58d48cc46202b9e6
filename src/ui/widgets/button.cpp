// ui3_Button and the shared button face. The face has three looks: the old
// style's bevelled plate, the coloured faces of confirming, destructive and
// warning buttons, and the plain face that only marks hover and press; the
// item kinds draw the list highlight instead, the big-icon kind no face.
#include "ui/element/ui_colour.h"
#include "ui/widgets/button.h"

#include <algorithm>
#include <cstring>

#include "foundation/files.h"
#include "render/gl_context.h"
#include "render/texture.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/icon.h"

// ---- placement ----

void ui_element::place(int px, int py, int pw, int ph, int margin)
{
    // move_by takes an offset, hence the target less the current position. The margin is shared
    // between both sides: 10 at px = 100 puts x at 95 and adds 10 to the width.
    move_by(px - margin / 2 - x, py - margin / 2 - y);
    w = static_cast<int16_t>(pw + margin);
    relayout();
    h = static_cast<int16_t>(ph + margin);
    relayout();
    relayout();
}

// ---- labels ----

bool fit_label(char* out, const char* text, int limit)
{
    // A null text counts as empty, so callers need not test for it.
    text_copy(out, text ? text : "");
    bool cut = false;
    // Drops one character at a time from the end until the rest fits. The test for an empty string
    // ends the loop even when the limit is zero or negative.
    while (out[0] && ui_text_metrics().text_width(out) > limit) {
        text_drop_last(out);
        cut = true;
    }
    return cut;
}

namespace {

constexpr uint8_t k_align_left = 3;
constexpr uint8_t k_align_centre = 4;
constexpr uint8_t k_align_right = 5;

// A label at (lx, ly) with the alignment, cut to the limit.
void draw_fitted(int lx, int ly, const char* text, int limit, uint8_t alignment, const cColor_rgba& c)
{
    text256 shown;
    fit_label(shown, text, limit);
    ui_painter().text(lx, ly, shown, alignment, c);
}

// The hotkey of an item-like element, right-aligned at its right end.
void draw_item_hotkey(ui_element& e)
{
    const int* code = e.hotkey();
    if (!code || *code == 0) return;
    text256 label;
    e.element_hotkey_label(label);
    ui_painter().text(e.x + e.w - e.h / 2, e.y + e.h / 2, label, k_align_right, g_current_color_scheme.text_dim);
}

// Kinds 0..3: the face.
void draw_face(const ui_element& e, bool hov, bool prs, bool enabled, cColor_rgba& c, uint8_t kind)
{
    const cColor_scheme& s = g_current_color_scheme;
    // The old style returns before the kind is looked at, so the coloured buttons have the common
    // plate there.
    if (!ui_is_new_style()) {
        e.draw_button_plate(prs, hov);
        if (hov) e.fill_bevel(prs ? s.face_dark : s.face_light, 3, -1);
        return;
    }
    // Orange is coloured in every case, green and red only when the theme asks for special
    // buttons.
    const bool coloured = kind == ui_button_orange || ((kind == ui_button_green || kind == ui_button_red) &&
                                                       g_ui_theme.special_buttons);
    if (coloured) {
        // Changes the caller's colour through the reference, so the content drawn afterwards is
        // dark on the bright face. A text of (230, 230, 230) averages 230 and is inverted, one
        // averaging 150 or less stays. The face therefore has to be drawn before icon and text.
        if ((c.r + c.g + c.b) / 3 > 150) c.invert();
        if (!enabled) return;
        cColor_rgba face = kind == ui_button_green ? cColor_rgba{0, 255, 140, 255}
                           : kind == ui_button_red ? cColor_rgba{255, 35, 0, 255}
                                                   : cColor_rgba{255, 155, 0, 255};
        if (prs) {
            // Halfway to white in a light theme, to black in a dark one. Whatever this does to the
            // alpha, the fill below sets it to 225.
            face.lerp(face, ui_is_light() ? cColor_rgba{255, 255, 255, 80} : cColor_rgba{0, 0, 0, 80}, 0.5f);
        } else if (hov) {
            face.add_brightness(55);
        }
        g_ui_theme.draw_styled_rect(e, with_alpha(face, 225), 0, true);
        return;
    }
    // An idle plain button draws no face at all, only its icon and text.
    if (prs) {
        g_ui_theme.draw_styled_rect(e, ui_is_light() ? cColor_rgba{255, 255, 255, 80} : cColor_rgba{0, 0, 0, 80}, 0,
                                    false);
    } else if (hov) {
        g_ui_theme.draw_styled_rect(e, g_ui_theme.accent_color(80), 0, false);
    }
}

// Kinds 0..3: icon and text.
void draw_face_content(const ui_element& e, const char* text, const cSprite_cell* icon, const cColor_rgba& c)
{
    const int cx = e.x + e.w / 2, cy = e.y + e.h / 2;
    const bool no_text = !text || !text[0];
    // The icon stands alone when there is no text or the button is narrower than one and a half
    // times its height: at height 20 up to width 29, while at 30 the text appears beside it.
    if (icon && (e.h * 3 > e.w * 2 || no_text)) {
        sprite_draw_at(icon, cx, cy, ui_icon_half_size(std::min(e.w, e.h)), c);
        return;
    }
    if (icon) {
        sprite_draw_at(icon, e.x + e.h / 2, e.y + e.h / 2, ui_icon_half_size(e.h), c);
        // The icon takes a square as wide as the button is high, and the text gets what remains,
        // less 2 pixels.
        draw_fitted(e.x + e.h, cy, text, e.w - e.h - 2, k_align_left, c);
        return;
    }
    // Text turns vertical once the width is at most two thirds of the height, for example 20 x 30.
    // It then runs along the height, which becomes its limit.
    if (e.w * 3 > e.h * 2) {
        draw_fitted(cx, cy, text, e.w, k_align_centre, c);
        return;
    }
    text256 shown;
    fit_label(shown, text, e.h);
    ui_painter().text_vertical(cx, cy, shown, k_align_centre, c);
}

// Kinds 4, 5, 7: list-like rows.
void draw_item_face(ui_element& e, const char* text, const cSprite_cell* icon, const cColor_rgba& c, uint8_t kind)
{
    draw_item_highlight(e, false, true);
    // Unlike the plain faces, the item kinds ask the element itself for hover and press, not the
    // flags given to draw_button_face.
    if (e.mouse_over_pressed()) g_ui_theme.draw_press_overlay(e);
    const int half = ui_icon_half_size(e.h);
    if (icon) sprite_draw_at(icon, e.x + e.h / 2, e.y + e.h / 2, half, c);
    text256 shown;
    // This kind is simply cut at the edge. The others keep two font heights free at the right,
    // where the hotkey goes, and mark a cut.
    if (kind == ui_button_icon_text) {
        fit_label(shown, text, e.w - half);
    } else if (fit_label(shown, text, e.w - 2 * ui_font_height() - half)) {
        // Two more characters go to make room for the two dots.
        text_cut_end(shown, 2);
        text_add(shown, "..");
    }
    // The text starts after the icon's square even when there is no icon, so the rows of a list
    // line up.
    ui_painter().text(e.x + e.h, e.y + e.h / 2, shown, k_align_left, c);
    draw_item_hotkey(e);
}

// Kind 6: the enlarged icon in the scheme's text colour, the text centred.
void draw_big_icon_face(const ui_element& e, bool hov, const char* text, const cSprite_cell* icon,
                        const cColor_rgba& c)
{
    if (icon) {
        ui3_Icon big;
        big.fit = ui_icon_fit_scaled;
        // The icon grows slightly under the pointer, as this kind has no face to show hover.
        big.scale = hov ? 1.35f : 1.3f;
        big.sprite = icon;
        big.place_over(e, 0);
        big.draw();
    }
    if (!text || !text[0]) return;
    const int cx = e.x + e.w / 2, cy = e.y + e.h / 2;
    ui_painter().text(cx, cy, text, k_align_centre, c);
    if (!hov) return;
    // Brackets frame the hovered text at 0.7 of its width from the centre: a 100 wide text gets
    // them 70 out, 20 beyond each end.
    const int spread = static_cast<int>(0.7f * static_cast<float>(ui_text_metrics().text_width(text)));
    ui_painter().text(cx - spread, cy, "[", k_align_centre, c);
    ui_painter().text(cx + spread, cy, "]", k_align_centre, c);
}

} // namespace

void draw_button_face(ui_element& e, bool hovered, bool pressed, bool enabled, const char* text,
                      const cSprite_cell* icon, uint8_t kind)
{
    // A disabled button shows neither hover nor press in the faces that use these flags.
    const bool hov = hovered && enabled, prs = pressed && enabled;
    const bool blending = g_gl_context.color_blending != 0;
    cColor_rgba c = g_current_color_scheme.text;
    // Alpha has no effect without blending, so the scheme supplies an opaque colour in its place.
    if (!blending) c = g_current_color_scheme.opaque_variant(c);
    if (!enabled) c = blending ? with_alpha(c, 0) : cColor_rgba{61, 61, 61, 255};
    switch (kind) {
    case ui_button_plain:
    case ui_button_green:
    case ui_button_red:
    case ui_button_orange:
        draw_face(e, hov, prs, enabled, c, kind);
        draw_face_content(e, text, icon, c);
        break;
    case ui_button_icon_text:
    case ui_button_icon_text_cut:
    case ui_button_link: draw_item_face(e, text, icon, c, kind); break;
    case ui_button_big_icon: draw_big_icon_face(e, hov, text, icon, c); break;
    default: break;
    }
}

void draw_button_face_auto(ui_element& e, const char* text, const cSprite_cell* icon, uint8_t kind)
{
    draw_button_face(e, e.mouse_over_free(), e.mouse_over_pressed_free(), true, text, icon, kind);
}

bool activate_on_click(ui_element& element, const cSmthing_with_working_conditions& conditions)
{
    // The conditions come first, so an element that fails them does not take the click.
    if (!conditions.check() || !element.take_click()) return false;
    element.activate();
    return true;
}

// ---- ui3_Button ----

ui3_Button::ui3_Button(ui_action_function function, const char* label, const cSprite_cell* icon_cell,
                       const char* text, uint8_t button_kind)
    : ui3_Button(make_function_action(function), label, icon_cell, text, button_kind)
{
}

ui3_Button::ui3_Button(const cUI_action& button_action, const char* label, const cSprite_cell* icon_cell,
                       const char* text, uint8_t button_kind)
    : kind(button_kind), icon(icon_cell), action(button_action)
{
    // Label and text may be null; both are then stored as empty strings.
    text_copy(name_text, label ? label : "");
    set_description(text ? text : "");
}

// The copy is allocated with new, and the caller receives it as a plain pointer.
ui_element* ui3_Button::clone() const { return new ui3_Button(*this); }

void ui3_Button::activate()
{
    // Tests the conditions itself, for callers that do not come through handle_mouse. The action
    // is run deferred, not inside this call.
    if (check()) action.run_deferred();
    // A link button's description doubles as the target to open.
    if (kind == ui_button_link) shell_open(description_text);
}

// The button is passed twice, as the element to click and as its own set of conditions.
bool ui3_Button::handle_mouse() { return activate_on_click(*this, *this); }

void ui3_Button::draw()
{
    // A reference into the shared scheme, not a copy: draw_button_face reads its text colour from
    // there, so the tint is put in for that one call. It must be restored before anything else
    // draws, or all later text would be tinted too.
    cColor_rgba& text = g_current_color_scheme.text;
    const cColor_rgba saved = text;
    if (tint && g_ui_theme.xyz_buttons) text.lerp(text, *tint, 0.4f);
    draw_button_face(*this, mouse_over_free(), mouse_over_pressed_free(), check(), name_text, icon, kind);
    text = saved;
    if (ui_host().hotkey_showing_mode() && hotkey_code != 0) draw_hotkey_label();
    // The shell's hotkey-edit overlay, in that mode.
    if (ui_host().hotkey_edit_mode()) ui_host().draw_hotkey_edit_overlay(*this);
}

int ui3_Button::type_id() const { return ui_type_button; }

int* ui3_Button::hotkey() { return &hotkey_code; }

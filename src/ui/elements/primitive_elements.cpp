// The passive elements builders place into rows: texts, rules, solid
// rectangles, corner frames, colour swatches, framebuffer views and labelled
// group frames.
#include "ui/elements/primitive_elements.h"

#include <algorithm>

#include "foundation/app_state_base.h"
#include "render/offscreen_framebuffer.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_painter.h"
#include "ui/panel/panel_columns.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

// Draws the simple pieces of a panel row, mostly from the element's rectangle and the current
// colour scheme, read afresh at each draw. Colours, framebuffers and state bytes are held as
// pointers the elements do not own, so a change made by the owner shows at the next draw, the
// pointed-to data has to outlive the element, and clones share it. Two of the elements also take
// input: the colour swatch reads the pointer buttons while drawing, and the labelled frame toggles
// a byte in handle_mouse.
uie_line_hor_txt::uie_line_hor_txt(const char* caption) : ui_element(0, 0, 128, 32)
{
    text_copy(text, caption ? caption : "");
}

ui_element* uie_line_hor_txt::clone() const { return new uie_line_hor_txt(*this); }

void uie_line_hor_txt::draw()
{
    const cColor_scheme& s = g_current_color_scheme;
    cUI_painter& p = ui_painter();
    if (ui_is_new_style()) {
        draw_header_background(*this);
        cColor_rgba c = s.text;
        // The condition amounts to a contrast above 1; at exactly 1 the text keeps its normal
        // colour.
        if (ui_contrast() * 0.25f > 0.25f) c.invert();
        p.text(x + w / 2, y + h / 2, text, 4, c);
        return;
    }
    // The lowest 4 pixels are reserved for the rule, so the text is centred in the rest: at height
    // 32 it sits at y + 14 and the rule at y + 28.
    p.text(x + w / 2, y + (h - 4) / 2, text, 4, s.text);
    cColor_rgba inverted = s.shade;
    inverted.invert();
    inverted.a = 16;
    p.two_tone_rule(x, y + h - 4, w, s.shade, inverted);
}

uie_rect_frame_corners::uie_rect_frame_corners(int px, int py, int pw, int ph, const cColor_rgba* c)
    : ui_element(px, py, pw, ph), corner_colour(c)
{
}

ui_element* uie_rect_frame_corners::clone() const { return new uie_rect_frame_corners(*this); }

namespace {

// One pass over the four corners (top-left, top-right, bottom-right,
// bottom-left). Each corner is a kite: the corner point and the point b in
// along both edges lie on its diagonal and are opaque; the two points b + a
// along the edges are transparent. Right and bottom corners reach one pixel
// further (a + 1), so the frame looks even on pixel centres.
void corner_pass(const ui_element& e, const cColor_rgba& c, int a, int b)
{
    // The fade is shortened on small elements so that opposite corners meet near the middle: for
    // 12 x 12 with a 8 and b 2 it becomes (12 - 4) / 2 = 4, a reach of 6 from the top-left corner
    // and 7 from the others.
    a = std::min(a, (std::min<int>(e.w, e.h) - 2 * b) / 2);
    cColor_rgba clear = c;
    clear.a = 0;
    const int corners[4][4] = {{e.x, e.y, 1, 1},
                               {e.x + e.w, e.y, -1, 1},
                               {e.x + e.w, e.y + e.h, -1, -1},
                               {e.x, e.y + e.h, 1, -1}};
    cUI_painter& p = ui_painter();
    for (int k = 0; k < 4; ++k) {
        const float cx = static_cast<float>(corners[k][0]), cy = static_cast<float>(corners[k][1]);
        const float sx = static_cast<float>(corners[k][2]), sy = static_cast<float>(corners[k][3]);
        const float reach = static_cast<float>(b + (k == 0 ? a : a + 1));
        // The colour applies to the vertices that follow it, so each one is set just before its
        // vertex. A corner emits exactly four vertices, one quad, which is why the function has to
        // run between the painter's begin and end.
        p.colour(c);
        p.vertex(cx, cy);
        p.colour(clear);
        p.vertex(cx + sx * reach, cy);
        p.colour(c);
        p.vertex(cx + sx * static_cast<float>(b), cy + sy * static_cast<float>(b));
        p.colour(clear);
        p.vertex(cx, cy + sy * reach);
    }
}

}  // namespace

void uie_rect_frame_corners::draw()
{
    if (!corner_colour) return;
    const int thick = ui_metrics().thick_line;
    cColor_rgba soft = *corner_colour;
    soft.a = static_cast<uint8_t>(soft.a * 0.5f);
    ui_painter().begin(k_ui_quads);
    // The wide half-alpha pass goes first and the narrow full-strength one covers its inner part.
    // With a thick line of 2 the soft pass fades over 8 pixels and the sharp one over 2.
    corner_pass(*this, soft, thick > 0 ? 4 * thick : 1, thick);
    corner_pass(*this, *corner_colour, thick, thick);
    ui_painter().end();
}

// ---- texts and rules ----

uie_text::uie_text(int px, int py, const char* caption, int align) : ui_element(px, py, 13, 16), alignment(align)
{
    text_copy(text, caption ? caption : "");
}

uie_text::uie_text(const char* caption, int align) : uie_text(0, 0, caption, align) {}

ui_element* uie_text::clone() const { return new uie_text(*this); }

void uie_text::draw()
{
    // 4 centres the text, 5 anchors it at the right edge, and every other value anchors it at the
    // left, inset by half the font height. With x 10, w 100 and font height 16 the anchors are 60,
    // 102 and 18.
    int tx = x + w / 2;
    if (alignment != 4) {
        const int d = ui_font_height() / 2;
        tx = alignment == 5 ? x + w - d : x + d;
    }
    ui_painter().text(tx, y + h / 2, text, static_cast<uint8_t>(alignment), g_current_color_scheme.text);
}

uie_line_hor::uie_line_hor(int px, int py, int pw, int ph) : ui_element(px, py, pw, ph) {}

ui_element* uie_line_hor::clone() const { return new uie_line_hor(*this); }

void uie_line_hor::draw()
{
    const cColor_scheme& s = g_current_color_scheme;
    cColor_rgba c;
    // lerp writes its result into its first argument, so c needs no value beforehand. The rule is
    // one pixel high whatever the element's h is.
    s.face_dark.lerp(c, s.shade, 0.5f);
    ui_painter().fill_rect(x, y, w, 1, c);
}

uie_rect_solid::uie_rect_solid(int px, int py, int pw, int ph, const cColor_rgba* c)
    : ui_element(px, py, pw, ph), fill_colour(c)
{
}

ui_element* uie_rect_solid::clone() const { return new uie_rect_solid(*this); }

void uie_rect_solid::draw()
{
    if (fill_colour) fill(*fill_colour);
}

// ---- colour swatch ----

uie_color_swatch::uie_color_swatch(cColor_rgba* stored) : ui_element(-2, -2, 12, 12), swatch(stored) {}

ui_element* uie_color_swatch::clone() const { return new uie_color_swatch(*this); }

// Editing happens here rather than in handle_mouse, so a swatch reacts to buttons only in frames
// in which it is drawn under the pointer.
void uie_color_swatch::draw()
{
    if (!swatch) return;
    const cColor_scheme& s = g_current_color_scheme;
    cColor_rgba& k = *swatch;
    // Alpha 0 marks an empty swatch, shown in the dark face colour. The left button ignores such a
    // swatch, so picking from it cannot replace the paint colour.
    const cColor_rgba shown = k.a == 0 ? s.face_dark : k;
    if (!mouse_over()) {
        fill(shown);
        return;
    }
    cApp_state_base& state = app_state_base();
    const cPointer_tracker_base& pointer = ui_pointer();
    // The swatch file is written once per stored change: a button held over
    // many frames changes the swatch once, and picking changes no swatch.
    bool changed = false;
    if (pointer.buttons[pointer_left] && k.a != 0) {
        k.to_hsv(state.paint_color);
        fill_framed(s.accent, k, 1);
    }
    if (pointer.buttons[pointer_right]) {
        const cColor_hsv& c = state.paint_color;
        cColor_rgba picked;
        color_from_hsv(picked, c.h, c.s, c.v, 1.0f);
        // The stored colour is made opaque because alpha 0 would make the swatch count as empty.
        picked.a = 255;
        // The comparison has to come before the assignment; afterwards the two would always be
        // equal and the change would never be saved.
        changed = !(picked == k);
        k = picked;
        fill_framed(s.accent, k, 1);
    } else {
        cColor_rgba hovered;
        shown.lerp(hovered, s.face_light, 0.5f);
        fill(hovered);
    }
    // Emptying clears the alpha and leaves the other channels. The alpha test makes a held button
    // count as one change, since the next frame finds the swatch already empty.
    if (pointer.buttons[pointer_middle] && k.a != 0) {
        k.a = 0;
        changed = true;
    }
    if (changed) state.swatch_registry.save();
}

// ---- framebuffer view ----

uie_fbo::uie_fbo(int px, int py, cOffscreen_framebuffer* fb, int pw, int ph, const cColor_rgba* tint_colour,
                 uint8_t option_byte, const cColor_rgba* background_colour)
    : ui_element(px, py, pw, ph), option(option_byte), framebuffer(fb), tint(tint_colour),
      background(background_colour)
{
    // One zero is enough to take both sizes from the framebuffer: pw 200 with ph 0 does not keep
    // the 200. The size is read once, so later changes of the framebuffer do not resize the
    // element.
    if ((pw == 0 || ph == 0) && fb) {
        w = static_cast<int16_t>(fb->width);
        h = static_cast<int16_t>(fb->height);
    }
}

ui_element* uie_fbo::clone() const { return new uie_fbo(*this); }

void uie_fbo::draw()
{
    if (background) fill(*background);
    // The background is already filled at this point, so it shows even without a framebuffer. The
    // size test also protects the division below.
    if (!framebuffer || framebuffer->width == 0 || framebuffer->height == 0) return;
    const float k = static_cast<float>(framebuffer->width) / static_cast<float>(framebuffer->height);
    int drawn_x = x, drawn_w = w;
    if (k > 1.0f) {
        // A wide framebuffer keeps its aspect at the element's height and hangs over both sides
        // equally: 300 x 200 in a 100 x 100 element is drawn 150 wide from x - 25. One that is not
        // wider than tall is fitted to the element's own w and h.
        drawn_w = static_cast<int>(h * k);
        drawn_x = x + (w - drawn_w) / 2;
    }
    const cColor_scheme& s = g_current_color_scheme;
    if (!ui_is_new_style()) fill_bevel_framed(s.shade, s.face_dark, 3, 1);
    ui_painter().framebuffer(*framebuffer, drawn_x, y, drawn_w, h, tint ? *tint : cColor_rgba{255, 255, 255, 255});
}

// ---- labelled group frame ----

uie_rect_with_label::uie_rect_with_label(int px, int py, const char* label, int pw, int ph, uint8_t* state_byte,
                                         uint8_t mode)
    : ui_element_with_name_n_description(px - 2, py - 1, pw, ph, label, ""), label_mode(mode), state(state_byte)
{
    const int strip = ui_scale_pixels();
    if (mode == 0) {
        // The element grows first and the body is then taken from the grown size. With pw 100, ph
        // 50 and a strip of 16 the element is 104 x 66 and the body 100 x 50, which leaves the
        // label strip below it; mode 1 puts the strip at the right instead.
        w = static_cast<int16_t>(w + 4);
        h = static_cast<int16_t>(h + strip);
        body = ui_element(px - 2, py - 1, w - 4, h - strip);
    } else if (mode == 1) {
        h = static_cast<int16_t>(h + 4);
        w = static_cast<int16_t>(w + strip);
        body = ui_element(px - 2, py - 1, w - strip, h - 4);
    }
}

ui_element* uie_rect_with_label::clone() const { return new uie_rect_with_label(*this); }

void uie_rect_with_label::move_by(int dx, int dy)
{
    ui_element::move_by(dx, dy);
    // The body has its own coordinates and would stay behind, which would put both the drawing and
    // the click test in the wrong place.
    body.move_by(dx, dy);
}

bool uie_rect_with_label::handle_mouse()
{
    // The order matters: without a state byte, or with the pointer over the body, the click is not
    // taken and stays available to the elements inside the frame.
    if (!state || body.mouse_over() || !take_click()) return false;
    if (*state) {
        *state = 0;
    } else {
        // Done before the byte is set, so that this frame's own selection survives if its byte is
        // among those cleared. Switching off leaves other selections alone.
        clear_exclusive_selection();
        *state = 1;
    }
    ui_main().mark_all_dirty();
    return true;
}

void uie_rect_with_label::draw()
{
    const cColor_scheme& s = g_current_color_scheme;
    cUI_painter& p = ui_painter();
    cColor_rgba label_colour = s.text;
    label_colour.a = 180;
    if (label_mode == 0) {
        // The highlight follows the same rule as the click: a state byte is present and the
        // pointer is on the strip, outside the body.
        if (state && mouse_over() && !body.mouse_over()) fill(s.face_light);
        // A copy is narrowed so that the body used for the click test keeps its full width.
        ui_element inner = body;
        inner.w = static_cast<int16_t>(inner.w - 1);
        inner.fill_framed(s.face, s.face, 1);
        if (w > h) p.fill_rect(x + w - 1, y, 1, h, s.face_light);
        p.text(x + w / 2, y + h - 6, name_text, 4, label_colour);
        return;
    }
    body.fill_bevel_framed(s.face, s.face, 3, 1);
    p.text_vertical(x + w - 16, y, name_text, 4, s.text);
}

// ---- panels: rounded plate ----

uie_rect_solid_rounded::uie_rect_solid_rounded(int px, int py, int pw, int ph, const cColor_rgba* outer,
                                               const cColor_rgba* inner, const cColor_rgba* third)
    : ui_element(px, py, pw, ph), outer_colour(outer), inner_colour(inner), third_colour(third)
{
}

ui_element* uie_rect_solid_rounded::clone() const { return new uie_rect_solid_rounded(*this); }

void uie_rect_solid_rounded::draw()
{
    // Both plate colours are required, while the third is optional and drawn last, over the plate.
    if (!outer_colour || !inner_colour) return;
    fill_bevel_framed(*outer_colour, *inner_colour, 3, 1);
    if (third_colour) fill(*third_colour, -2);
}

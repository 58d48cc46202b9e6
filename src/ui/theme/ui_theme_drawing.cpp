// The styled drawing primitives of the theme: rounded fills with their
// gradient overlay, rounded outlines, hover and press marks, item and toggle
// backgrounds, check boxes, value and slider bars, glow spots, and the
// hover fader. New-style shapes are rounded rectangles laid out as paths
// (cPath::append_rounded_rect, rounded up to whole pixels); old-style ones
// use the element's bevelled fills. Everything goes through the UI painter.
#include <algorithm>
#include <cmath>

#include "foundation/path.h"
#include "render/gl_context.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_colour.h"
#include "ui/element/ui_element.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/elements/primitive_elements.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

namespace {

// Clamps before narrowing, so a factor above 1 saturates: 255 * 1.5 gives 382 and then 255, where
// a bare cast would wrap to 126. Fractions are cut off, so 255 * 0.9 becomes 229.
cColor_rgba alpha_scaled(cColor_rgba c, float factor)
{
    c.a = static_cast<uint8_t>(std::clamp(static_cast<int>(c.a * factor), 0, 255));
    return c;
}

cColor_rgba between(const cColor_rgba& a, const cColor_rgba& b, float t)
{
    cColor_rgba out;
    a.lerp(out, b, t);
    return out;
}

int lw() { return ui_metrics().line_width(); }

bool blending_on() { return g_gl_context.color_blending != 0; }

// Scratch paths of the shapes (main thread only), reused so that drawing
// allocates nothing once they have grown.
cPath g_shape_path;
// An outline needs two shapes at once, and a second call of rounded_shape with the default path
// would overwrite the first, so the inner ring has its own path.
cPath g_inner_path;

// The rounded rectangle centred on the element's centre, of the given size,
// rounded up to whole pixels, into the path.
const cPath& rounded_shape(const ui_element& e, float width, float height, float radius, int segments,
                           cPath& path = g_shape_path)
{
    // The append adds to whatever the path holds, so the last shape has to go first. The returned
    // reference shows this shape only until the next call with the same path.
    path.points.clear();
    path.append_rounded_rect(e.x + e.w / 2.0f, e.y + e.h / 2.0f, 0.0f, width, height, radius, segments, false);
    path.ceil_xy();
    return path;
}

// Segments per corner for a corner radius: a third of it less one, at least 0.
int corner_segments(int radius) { return std::max(radius / 3 - 1, 0); }

void fill_polygon(const cPath& path, const cColor_rgba& colour)
{
    // Draws the points as one filled polygon in a single colour, in path order.
    cUI_painter& p = ui_painter();
    p.begin(k_ui_polygon);
    p.colour(colour);
    for (const cPath_point& point : path.points) p.vertex(point.frame.origin.x, point.frame.origin.y);
    p.end();
}

// The fill of an element rectangle in the theme's corner style.
void fill_rounded(const ui_element& e, const cColor_rgba& colour, int inset)
{
    const cUI_metrics& m = ui_metrics();
    // Rounding level 0 means square corners, which the element's own fill handles with the same
    // inset.
    if (m.rounding_level < 1) {
        e.fill(colour, inset);
        return;
    }
    const int r = m.rounding_level * m.thick_line;
    // The inset counts outwards: a positive one grows the shape on each side, and a negative one,
    // such as the -lw() many callers pass, shrinks it.
    const int d = 2 * inset;
    // A side shorter than the corner radius also shortens the other side,
    // so thin bars keep rounded ends instead of square ones.
    const int dw = e.w + d < r ? e.w + d - r : 0;
    // Example with r = 12 and no inset: a 4 x 40 bar is 8 short in width, so its height drops by
    // 16 to 24.
    const int dh = e.h + d < r ? e.h + d - r : 0;
    const int width = e.w + d + 2 * dh;
    const int height = e.h + d + 2 * dw;
    // An element short in both directions loses on both: 10 x 10 at r = 12 is drawn as 6 x 6, and
    // at 8 x 8 nothing is left to draw.
    if (width <= 0 || height <= 0) return;
    // The corner radius may not exceed the shorter side, while the segment count below still
    // follows the full radius r.
    const int radius = std::min(r, std::min(e.w + d, e.h + d));
    fill_polygon(rounded_shape(e, static_cast<float>(width), static_cast<float>(height), static_cast<float>(radius),
                               corner_segments(r)),
                 colour);
}

// Moves every edge inwards by n and keeps the centre. Nothing is clamped, so a side shorter than 2
// * n comes out negative.
ui_element shrunk(const ui_element& e, int n) { return ui_element(e.x + n, e.y + n, e.w - 2 * n, e.h - 2 * n); }

bool pointer_held(int button) { return ui_pointer().buttons[button] != 0; }

} // namespace

// ---- rounded fills and outlines ------------------------------------------------------------

bool cUI_theme::draw_styled_rect(const ui_element& e, const cColor_rgba& colour, int inset, bool overlay) const
{
    // A fully transparent colour draws neither the fill nor the overlay, and false tells the
    // caller so.
    if (colour.a == 0) return false;
    fill_rounded(e, colour, inset);
    // The overlay is blended over the finished fill, so it must come second.
    if (overlay && intensity != 0) {
        const cColor_scheme& s = g_current_color_scheme;
        cColor_rgba begin = colorized_begin ? s.accent : cColor_rgba{255, 255, 255, 255};
        cColor_rgba end{0, 0, 0, 255};
        if (colorized_end) {
            end = s.accent;
            end.invert();
        }
        // The size of the intensity is the overlay's opacity and its sign is the direction: 30
        // puts the begin colour on top at alpha 30, -30 puts the end colour there at the same
        // alpha.
        const uint8_t alpha = static_cast<uint8_t>(std::min(std::abs(intensity), 255));
        begin.a = alpha;
        end.a = alpha;
        if (intensity > 0)
            draw_gradient_overlay(e, begin, end, 0);
        else
            draw_gradient_overlay(e, end, begin, 0);
    }
    return true;
}

void draw_gradient_overlay(const ui_element& e, const cColor_rgba& top, const cColor_rgba& bottom, int grow)
{
    const cUI_metrics& m = ui_metrics();
    if (m.rounding_level < 1) {
        // Square corners need no path; the element is grown by hand and takes a plain vertical
        // gradient.
        ui_element(e.x - grow, e.y - grow, e.w + 2 * grow, e.h + 2 * grow).fill_gradient_v(top, bottom);
        return;
    }
    const int r = m.rounding_level * m.thick_line;
    const cPath& path = rounded_shape(e, static_cast<float>(e.w + 2 * grow), static_cast<float>(e.h + 2 * grow),
                                      static_cast<float>(r), corner_segments(r));
    // The path starts at the lower right: its first half is the two lower corners.
    const size_t half = path.points.size() / 2;
    cUI_painter& p = ui_painter();
    p.begin(k_ui_polygon);
    for (size_t i = 0; i < path.points.size(); ++i) {
        // The colour is set again before each vertex, so the blend between bottom and top runs
        // across the polygon between its two halves.
        p.colour(i < half ? bottom : top);
        p.vertex(path.points[i].frame.origin.x, path.points[i].frame.origin.y);
    }
    p.end();
}

void draw_rounded_outline(const ui_element& e, const cColor_rgba& colour, int width)
{
    const cUI_metrics& m = ui_metrics();
    if (m.rounding_level < 1) {
        // In the square style the frame lies inside the element, as the rounded ring below does.
        e.draw_inner_frame(colour, static_cast<float>(width));
        return;
    }
    // The outline's radius stops growing at rounding level 3, while the segment count goes on
    // following the real level.
    const float radius = static_cast<float>(std::min(m.rounding_level, 3) * m.thick_line);
    const int segments = corner_segments(m.rounding_level * m.thick_line);
    const cPath& outer = rounded_shape(e, e.w, e.h, radius, segments);
    // Both rings use the same segment count, so their points pair up by index; different counts
    // would twist the strip. The inner ring is smaller by the line width on every side.
    const cPath& inner = rounded_shape(e, e.w - 2.0f * width, e.h - 2.0f * width, radius, segments, g_inner_path);
    const size_t n = std::min(outer.points.size(), inner.points.size());
    if (n == 0) return;
    cUI_painter& p = ui_painter();
    p.begin(k_ui_quad_strip);
    p.colour(colour);
    // Runs one step past the last pair to close the ring: 16 points give 17 pairs, the last one
    // equal to the first.
    for (size_t i = 0; i <= n; ++i) {
        const size_t k = i % n;  // back to the first pair
        p.vertex(outer.points[k].frame.origin.x, outer.points[k].frame.origin.y);
        p.vertex(inner.points[k].frame.origin.x, inner.points[k].frame.origin.y);
    }
    p.end();
}

void draw_outline_thick(const ui_element& e, const cColor_rgba& colour) { draw_rounded_outline(e, colour, 3 * lw()); }

bool cUI_theme::fill_style(const ui_element& e, int style) const
{
    // False means that nothing was drawn because the old style is on, so a caller can draw its own
    // background instead.
    if (!ui_is_new_style()) return false;
    switch (style) {
    // Style 0 draws nothing but still counts as handled, so the result is true.
    case 0: break;
    case 4:
    // These two styles stay one line width inside the element, unlike the default, which fills it
    // whole.
    case 5: draw_styled_rect(e, style_color(style), -lw(), true); break;
    case 6: draw_outline_thick(e, style_color(style)); break;
    default: draw_styled_rect(e, style_color(style), 0, true); break;
    }
    return true;
}

// ---- hover and press marks --------------------------------------------------------------------

bool cUI_theme::draw_hover(const ui_element& e, bool selected) const
{
    // A selected element gets its outline first, so the hover, drag and scroll tests below do not
    // apply to it.
    if (selected) {
        draw_outline_thick(e, accent_color(255));
        return true;
    }
    if (!e.mouse_over()) return false;
    // No hover marks where a drag could not drop, while a panel scrolls, or
    // while the pointer works in the viewport.
    if (g_dragged_element && !ui_host().ui_drop_allowed(g_dragged_element, &e)) return false;
    if (g_scrolled_panel || ui_host().pointer_busy_in_viewport()) return false;
    cColor_rgba mark;
    // Four tenths of the way from grey to the accent: an accent channel of 200 gives 100 + 0.4 *
    // 100 = 140. The hover mark thus stays weaker than the full accent of a selection.
    cColor_rgba{100, 100, 100, 255}.lerp(mark, accent_color(255), 0.4f);
    draw_outline_thick(e, mark);
    return true;
}

bool cUI_theme::draw_press_overlay(const ui_element& e) const
{
    if (!e.mouse_over_free()) return false;
    const bool pressed = e.mouse_over_pressed();
    // A light theme darkens on hover and lightens on press, and a dark theme does the reverse.
    // White is therefore right when pressed and light are both true or both false.
    const bool white = pressed == (light != 0);
    draw_styled_rect(e, white ? cColor_rgba{255, 255, 255, 20} : cColor_rgba{0, 0, 0, 20}, 0, true);
    return true;
}

void draw_item_highlight(const ui_element& e, bool selected, bool enabled)
{
    const cUI_theme& theme = g_ui_theme;
    if (ui_is_new_style()) {
        // A disabled item in the new style gets neither mark nor glow, even when it is selected.
        if (!enabled) return;
        if (selected)
            theme.draw_styled_rect(e, theme.accent_color(255), -lw(), false);
        else if (e.mouse_over())
            theme.draw_styled_rect(e, theme.accent_color(80), -lw(), false);
        // Called for idle items too; the request itself drops a weak glow when the pointer is not
        // over the element.
        ui_request_glow(e, selected);
        return;
    }
    const bool hovered = e.mouse_over();
    // Without blending, an idle row is left untouched; the fill below would otherwise paint its
    // transparent colour as a solid one.
    if (!blending_on() && !selected && !hovered) return;
    const cColor_scheme& s = g_current_color_scheme;
    cColor_rgba c = s.accent;
    if (!selected) {
        // An idle row starts from the shadow colour at alpha 0, so that hovering blends halfway
        // from nothing towards the accent.
        c = with_alpha(ui_metrics().shadow_color, 0);
        if (enabled && hovered) c = between(c, s.accent, 0.5f);
    }
    e.fill_gradient_v3(c, alpha_scaled(c, 0.9f), c);
    e.draw_band(c, with_alpha(c, 0), -1.5f * lw(), 0.0f, 1.0f);
    // In the old style a disabled row that is selected keeps its fill; only the hover colour and
    // the glow depend on enabled.
    if (enabled) ui_request_glow(e, selected);
}

void draw_item_background(const ui_element& e, bool selected)
{
    const cUI_theme& theme = g_ui_theme;
    const cColor_scheme& s = g_current_color_scheme;
    if (ui_is_new_style()) {
        // A faint veil of the text colour, 4 percent of its alpha, so it contrasts with the face
        // in light and dark schemes alike. The selected flag plays no part in this style.
        theme.draw_styled_rect(e, alpha_scaled(s.text, 0.04f), -lw(), false);
        return;
    }
    if (selected) {
        // The selected mark is nearly transparent white, which would turn into a solid white block
        // without blending.
        if (!blending_on()) return;
        // The veil follows the brightest face channel: 160 gives alpha 20. Below 8 the division
        // gives 0 and draw_styled_rect draws nothing.
        const int top = std::max(s.face.r, std::max(s.face.g, s.face.b));
        theme.draw_styled_rect(e, {255, 255, 255, static_cast<uint8_t>(top / 8)}, 0, false);
        return;
    }
    // One pixel stays free on every side, so neighbouring items remain visibly apart.
    theme.draw_styled_rect(shrunk(e, 1), with_alpha(s.well, static_cast<uint8_t>(s.well.a / 2)), 0, false);
}

void draw_toggle_background(const ui_element& e, bool on, bool enabled)
{
    if (ui_is_new_style()) {
        // The new style shows a toggle as a list highlight, a little inside its bounds, with on
        // standing for selected.
        draw_item_highlight(shrunk(e, 2 * lw()), on, enabled);
        return;
    }
    if (!enabled) return;
    const cColor_scheme& s = g_current_color_scheme;
    cColor_rgba c = s.accent;
    if (!on) {
        // The alpha of 0 matters only as the start of the hover blend; the fixed alphas set below
        // replace it, so a toggle that is off still shows a plate.
        c = with_alpha(ui_metrics().shadow_color, 0);
        if (e.mouse_over()) c = between(c, s.accent, 0.5f);
    }
    const cColor_rgba corners = with_alpha(c, 100);
    // The frame is handed the address of the corner colour, so that local has to live until draw
    // has run.
    uie_rect_frame_corners frame(e.x + 1, e.y + 1, e.w - 2, e.h - 2, &corners);
    frame.draw();
    const cColor_rgba top = with_alpha(c, 140);
    const cColor_rgba bottom = with_alpha(c, 170);
    e.fill_bevel_gradient(top, top, bottom, bottom, ui_metrics().thick_line, -1);
    ui_request_glow(e, on);
}

void draw_header_background(const ui_element& e)
{
    const cColor_rgba& text = g_current_color_scheme.text;
    // At contrast 1 and an opaque text colour this gives alpha 63. A contrast of 5 would give 318,
    // so the value is clamped before it is narrowed.
    const int alpha = static_cast<int>(ui_contrast() * 0.25f * text.a);
    g_ui_theme.draw_styled_rect(e, with_alpha(text, static_cast<uint8_t>(std::clamp(alpha, 0, 255))), -lw(), true);
}

// ---- check boxes and bars ---------------------------------------------------------------------

void draw_check_box(const ui_element& box, bool on, bool strong, bool framed)
{
    // The margin grows with the box: at height 24, k is 4 and m is (24 - 8) / 12 = 1, so the inner
    // square is 14 wide. Below height 6 both are 0 and the whole box is used.
    const int k = box.h / 6;
    const int m = (box.h - 2 * k) / 12;
    const ui_element inner = shrunk(box, k + m);
    // Draws only in the new style; in the old one this call does nothing, and the box consists of
    // the optional frame and the tick.
    g_ui_theme.fill_style(inner, 1);
    const cColor_scheme& s = g_current_color_scheme;
    if (framed) draw_rounded_outline(inner, s.face_light, 3 * lw());
    if (!on) return;
    // A weak tick stays as a trace at 5 percent of the text's alpha instead of vanishing.
    const cColor_rgba tick = strong ? s.text : alpha_scaled(s.text, 0.05f);
    // Corner points as fractions of the inner square, so the tick scales with it: a short stroke
    // down to (0.45, 0.8), then a long one up to the right.
    const float fx[3] = {0.2f, 0.45f, 0.8f};
    const float fy[3] = {0.6f, 0.8f, 0.2f};
    cUI_painter& p = ui_painter();
    p.begin(k_ui_line_strip);
    p.colour(tick);
    for (int i = 0; i < 3; ++i) p.vertex(inner.x + fx[i] * inner.w, inner.y + fy[i] * inner.h);
    p.end();
}

void draw_value_bar(const ui_element& e, float fraction)
{
    // A negative fraction stands for progress of unknown extent; the host's pulse then moves the
    // knob.
    if (fraction < 0.0f) fraction = ui_host().pulse(500.0f);
    // Only bars wider than one and a half times their height can spare a margin at both ends.
    const bool wide = e.w > 1.5f * e.h;
    const int margin = wide ? ui_unit() : 0;
    const int track_h = std::max(1, 3 * lw());
    const ui_element track(e.x + margin, e.y + (e.h - track_h) / 2, e.w - 2 * margin, track_h);
    const cColor_scheme& s = g_current_color_scheme;
    const bool new_style = ui_is_new_style();
    if (!new_style) track.fill_gradient_h_mirrored(s.face_dark, s.face);
    // The bar shows a position, not a filled length: the knob has a fixed width and slides along
    // the track. On a 180 wide track it is 60 wide, and fraction 0.5 puts it 60 from the left end.
    const int knob_w = wide ? track.w / 3 : track.w / 2;
    // Only the track less the knob is travelled, so fraction 1 ends flush with the track. A
    // fraction above 1 is not clamped and would carry the knob past it.
    const ui_element knob(track.x + static_cast<int>((track.w - knob_w) * fraction), track.y, knob_w, track.h);
    if (new_style)
        g_ui_theme.draw_styled_rect(knob, g_ui_theme.accent_color(255), 0, false);
    else
        knob.fill_gradient_h_mirrored(with_alpha(s.contrast_mark, 0), s.accent);
}

void draw_slider_bar(const cSlider_bar& slider)
{
    if (!slider.element) return;
    const ui_element& e = *slider.element;
    const cUI_theme& theme = g_ui_theme;
    const cColor_scheme& s = g_current_color_scheme;
    const bool new_style = ui_is_new_style();
    const bool live = slider.active && slider.enabled;
    cColor_rgba colour = new_style ? theme.accent_color(255) : s.accent;
    if (live && (slider.colour_ramp == 1 || slider.colour_ramp == 2)) {
        // The ramp follows the filled share of the width, and the test for zero width avoids a
        // division by zero. With 50 of 200 filled, ramp 1 is a quarter of the way from green to
        // red, and ramp 2 a quarter of the way from red to green.
        float t = e.w > 0 ? std::clamp(static_cast<float>(slider.filled_width) / e.w, 0.0f, 1.0f) : 0.0f;
        const cColor_rgba green{0, 255, 0, colour.a};
        const cColor_rgba red{255, 0, 0, colour.a};
        colour = slider.colour_ramp == 1 ? between(green, red, t) : between(red, green, t);
    }
    // Comes after the choice of colour, so a disabled slider turns grey at half opacity.
    if (!slider.enabled) {
        colour.a = static_cast<uint8_t>(colour.a / 2);
        colour.to_grey();
    }
    if (new_style) {
        const int l = lw();
        // Near the lower edge: with a line width of 1 and a height of 30 the bar starts 24 down,
        // is 4 high and leaves 2 free below.
        const ui_element bar(e.x, e.y + e.h - 6 * l, e.w, 4 * l);
        if (live)
            theme.draw_styled_rect(bar, with_alpha(colour, 50), 0, false);
        else
            theme.fill_style(bar, 1);
        const ui_element filled(bar.x, bar.y, slider.filled_width, bar.h);
        // A live slider's filled part is translucent over a still fainter track of the same
        // colour; otherwise the colour is used as it stands.
        theme.draw_styled_rect(filled, live ? with_alpha(colour, 150) : colour, 0, false);
    } else {
        // The band scales with the row: at height 32 it is 4 high and 2 above the edge. The
        // minimum of 1 keeps it visible on low rows, where the divisions give 0.
        const int lift = std::max(1, e.h / 16);
        const int band_h = std::max(1, e.h / 8);
        const int band_y = e.y + e.h - lift - band_h;
        cUI_painter& p = ui_painter();
        // The grey track behind the band relies on low alphas, 51 fading to 15 for an opaque
        // colour, so it is left out when blending is off.
        if (blending_on()) {
            cColor_rgba grey = colour;
            grey.to_grey();
            const float fifth = colour.a / 5.0f;
            p.gradient_h(e.x, band_y, e.w, band_h, with_alpha(grey, static_cast<uint8_t>(fifth)),
                         with_alpha(grey, static_cast<uint8_t>(fifth * 0.3f)));
        }
        // Gains opacity from left to right, so the strongest point marks the current value.
        p.gradient_h(e.x, band_y, slider.filled_width, band_h, alpha_scaled(colour, 0.3f), colour);
    }
    // An active slider glows constantly, an enabled but inactive one only under the pointer.
    if (slider.enabled) ui_request_glow(e, slider.active);
    const int inset = ui_font_height() / 4;
    const cColor_rgba ink = with_alpha(s.text, slider.enabled ? 255 : 100);
    const int mid = e.y + e.h / 2;
    if (slider.left_text) ui_painter().text(e.x + inset, mid, slider.left_text, 0, ink);
    if (slider.right_text) ui_painter().text(e.x + e.w - inset, mid, slider.right_text, 5, ink);
}

void draw_knob_slider(const ui_element& e, float fraction, bool active)
{
    const cUI_theme& theme = g_ui_theme;
    const int l = lw();
    const int unit = ui_unit();
    // Pressed does not ask whether the pointer is still over the element. The track colour follows
    // pressed alone, while the tall knob further down also needs hover.
    const bool pressed = pointer_held(pointer_left) && e.press_inside();
    const bool hovered = e.mouse_over();
    const ui_element track(e.x, e.y + e.h / 2 - l, e.w, 2 * l);
    const cColor_rgba grey{128, 128, 128, 255};
    const cColor_rgba accent = theme.accent_color(255);
    // During a press the track is filled in both styles; at rest fill_style draws it in the new
    // style only.
    if (pressed)
        track.fill(active ? alpha_scaled(accent, 0.7f) : alpha_scaled(grey, 0.7f), 0);
    else
        theme.fill_style(track, 1);
    const int knob_w = unit / 2;
    const int knob_h = pressed && hovered ? unit : unit / 2;
    // The travel is the width less the knob: at width 200 and unit 20 the knob is 10 wide, and
    // fraction 0.5 puts it at 95. The fraction has to lie in 0..1 for the knob to stay inside.
    const ui_element knob(e.x + static_cast<int>((e.w - knob_w) * fraction), e.y + (e.h - knob_h) / 2, knob_w,
                          knob_h);
    knob.fill_framed(theme.face_color(), active && pressed ? accent : grey, l);
}

// ---- glow and fading ------------------------------------------------------------------------------

void cUI_glow::draw() const
{
    const cUI_metrics& m = ui_metrics();
    // Intensity 1 gives a centre alpha of 15 and the hover value 0.4 gives 6. The disc fades to
    // alpha 0 at its rim, so it has no visible edge.
    const cColor_rgba centre =
        with_alpha(m.glow_color, static_cast<uint8_t>(std::clamp(static_cast<int>(intensity * 15.0f), 0, 255)));
    ui_painter().disc(x, y, radius, centre, with_alpha(m.shadow_color, 0), 12);
}

void ui_request_glow(const ui_element& e, bool strong)
{
    // Nothing is drawn here: the glow is handed to the main ui, with its centre and size fixed at
    // the time of the request.
    if (!ui_metrics().glow) return;
    float intensity = 1.0f;
    if (!strong) {
        if (!e.mouse_over()) return;
        intensity = 0.4f;
    }
    cUI_glow glow;
    glow.element = &e;
    glow.x = static_cast<int16_t>(e.x + e.w / 2);
    glow.y = static_cast<int16_t>(e.y + e.h / 2);
    // The larger side sets the radius, so the spot reaches well beyond the element: 100 x 20 gives
    // 225.
    glow.radius = static_cast<int16_t>(std::max(e.w, e.h) * 2.25f);
    glow.intensity = intensity;
    ui_main().add_glow_rect(glow);
}

void cUI_hover_fader::tick(const ui_element& rect, float elapsed_ms)
{
    // A full fade takes 200 ms whatever the frame rate: a 16 ms frame moves each value by 0.08.
    const float step = elapsed_ms / 200.0f;
    const bool over = rect.mouse_over();
    hover += over ? step : -step;
    // The order has to match the button indices passed to pointer_held below.
    float* buttons[3] = {&left, &middle, &right};
    // A button's value rises only while that button is held over the rectangle, and falls again
    // when the pointer leaves, even if the button stays down.
    for (int b = 0; b < 3; ++b) *buttons[b] += over && pointer_held(b) ? step : -step;
    // Clamped after all the steps, so a long frame just lands on the end: 500 ms gives a step of
    // 2.5, and the value stops at 1 or 0.
    for (float* v : {&hover, &left, &middle, &right}) *v = std::clamp(*v, 0.0f, 1.0f);
}

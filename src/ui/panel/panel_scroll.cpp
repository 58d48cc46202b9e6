// Panel scrolling: the wheel and right-drag input step of a scrollable panel
// whose content is larger than the panel, the soft fades at the edges where
// more content lies, and the overlay pass with the edge handles, the scroll
// bars (indicators only: there is no thumb to drag), the section index of
// the brush library's panels and the right-button hint.
#include <algorithm>
#include <cmath>

#include "foundation/services.h"
#include "render/display_frame.h"
#include "render/texture.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/icon.h"

namespace {

// Replaces the alpha and limits it to 0..255, so a computed value outside that range cannot wrap
// around in the byte.
cColor_rgba with_alpha(cColor_rgba c, int alpha)
{
    c.a = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
    return c;
}

// The null test comes first so that a null panel does not match a role that is itself null.
bool is_library_column_panel(const cTri_UI_Panel* p)
{
    const auto& roles = ui_main().panel_roles;
    return p && (p == roles.library_middle || p == roles.library_lower);
}

bool shown(const cTri_UI_Panel* p) { return p && p->conditions.check(); }

// The filled six-point polygon of the right-button hint: the first point in
// the hint colour, the others fading to nothing.
void hint_polygon(const cColor_rgba& q, const int (&px)[6], const int (&py)[6])
{
    // The colour is set per vertex: the solid first point blends into five transparent ones, which
    // gives the shape its soft outline. Callers therefore pass the middle of the base first.
    cUI_painter& p = ui_painter();
    p.begin(k_ui_polygon);
    p.colour(q);
    p.vertex(static_cast<float>(px[0]), static_cast<float>(py[0]));
    p.colour(with_alpha(q, 0));
    for (int i = 1; i < 6; ++i) p.vertex(static_cast<float>(px[i]), static_cast<float>(py[i]));
    p.end();
}

}  // namespace

// The content sizes are never below the panel's own, so content that fits compares equal and gives
// false. The input step, the fades, the bars and the hints all depend on this test.
bool cTri_UI_Panel::needs_scroll() const
{
    if (!scrollable || ui_main().panel_is_covered(this)) return false;
    return is_horizontal() ? content_width() > pixel_width() : content_height() > pixel_height();
}

// Runs from 0 at the start of the content to 1 at its end: a panel of 300 with content of 500 and
// an offset of -50 gives 50 / 200 = 0.25. Content that fits has a difference of 0, which is
// replaced by 1 to allow the division.
float cTri_UI_Panel::scroll_fraction() const
{
    const bool across = is_horizontal();
    int d = across ? content_width() - pixel_width() : content_height() - pixel_height();
    if (d == 0) d = 1;
    const int offset = across ? scroll_x : scroll_y;
    return static_cast<float>(-offset) / static_cast<float>(d);
}

void cTri_UI_Panel::scroll_input()
{
    // An element being dragged holds back scrolling once a panel has been recorded as scrolled.
    if (g_scrolled_panel && g_dragged_element) return;
    if (!needs_scroll()) return;
    const ui_element rect = pixel_rect();
    // The panel that already scrolls goes on doing so when the pointer leaves its rectangle.
    const bool dragging_this = g_scrolled_panel == this;
    if (!rect.mouse_over() && !dragging_this) return;

    // -1 on a fresh right press, -2 once it has been held over the panel for 200 ms.
    const float r = hover.right;
    // Halfway, at r = 0.5, the factor is -1.5. It is negative, so the content moves against the
    // delta, and wheel steps pass through it too.
    const float k = -2.0f * r - (1.0f - r);
    cPointer_tracker_base& pointer = ui_pointer();
    // Once this panel is the scrolled one the drag is measured over the whole window, before that
    // over the panel alone.
    const cScreen_point delta = dragging_this ? pointer.right_drag_delta(0, 0, g_window_width, g_window_height)
                                              : pointer.right_drag_delta(rect.x, rect.y, rect.w, rect.h);
    int dx = delta.x;
    int dy = delta.y;
    // The wheel counts only when there is no drag movement; a direction of 2 means that no step is
    // waiting.
    if (pointer.wheel_direction != 2 && dx == 0 && dy == 0) {
        // One wheel step is three and a half units, 70 pixels with a unit of 20, before the factor
        // k is applied.
        const int step = static_cast<int>(3.5f * static_cast<float>(ui_unit()));
        if (pointer.wheel_direction == 0) {
            dy = -step;
        } else if (pointer.wheel_direction == 1) {
            dy = step;
        }
        // Marks the step as used, so that it is not applied again by another panel or in the next
        // frame.
        pointer.wheel_direction = 2;
    }
    // A horizontal panel reads dx, which comes from the drag alone, as the wheel step goes into
    // dy.
    if (is_horizontal()) {
        if (dx == 0) return;
        scroll_by(static_cast<int16_t>(static_cast<float>(dx) * k), 0, true);
    } else {
        if (dy == 0) return;
        scroll_by(0, static_cast<int16_t>(static_cast<float>(dy) * k), true);
    }
    // Reached only after a movement along the panel's own axis, even if scroll_by() then cut it to
    // nothing at a limit.
    g_scrolled_panel = this;
}

void cTri_UI_Panel::draw_edge_fades()
{
    if (color_blending_off() || !needs_scroll()) return;
    // The fourth root makes the fade at the start appear soon after leaving it: at a fraction of
    // 0.0625, v is already 0.5 and both fades have alpha 100. At 0 the start fade is invisible and
    // the end fade has alpha 200; at 1 it is the other way round.
    const float v = std::sqrt(std::sqrt(scroll_fraction()));
    cColor_rgba c = g_ui_theme.base;
    shift_hue(c, g_ui_theme.group_hue);
    const int d = 2 * ui_unit();
    const ui_element r = pixel_rect();
    const cColor_rgba start = with_alpha(c, static_cast<int>(v * 200.0f));
    const cColor_rgba end = with_alpha(c, static_cast<int>((1.0f - v) * 200.0f));
    const cColor_rgba none = with_alpha(c, 0);
    if (is_horizontal()) {
        ui_element(r.x, r.y, d, r.h).fill_gradient_h(start, none);
        // The negative width begins at the far edge and runs inward, so the strong colour lies on
        // the edge and fades towards the content. The vertical case does the same with a negative
        // height.
        ui_element(r.x + r.w, r.y, -d, r.h).fill_gradient_h(end, none);
    } else {
        ui_element(r.x, r.y, r.w, d).fill_gradient_v(start, none);
        ui_element(r.x, r.y + r.h, r.w, -d).fill_gradient_v(end, none);
    }
}

void cTri_UI_Panel::draw_overlay()
{
    cUI_main_base& m = ui_main();
    if (!conditions.check() || !m.panel_accepts_input(this)) return;
    // While a popup is open, the popup itself and the help panel are the ones that keep their
    // overlay.
    if (m.popup_is_open() && this != &m.popup_panel && this != m.panel_roles.help) return;
    if (ui_host().pointer_busy_in_viewport()) return;
    // This call also performs the resize, so it comes before the drawing. An active handle ends
    // the pass, leaving out hints and bars while the edge moves.
    if (draw_edge_handles()) return;
    // Called before the hover test below, because the hints do their own tests and fade by
    // themselves.
    draw_scroll_hints();

    if (g_dragged_element || !needs_scroll() || hover.hover == 0.0f) return;
    const float p = scroll_fraction();
    const int t = ui_is_new_style() ? ui_unit() / 2 : m.metrics.thick_width();
    const ui_element r = pixel_rect();
    if (is_horizontal()) {
        // The visible part of the content, 300 / 500 = 0.6 for example. needs_scroll() was true
        // above, so the content is larger than the panel and the ratio stays below 1.
        const float ratio = static_cast<float>(r.w) / static_cast<float>(content_width());
        // The bars lie just outside the panel, one along either long side, and cover none of its
        // content.
        draw_scroll_bar(r.x, static_cast<int16_t>(r.y - t), r.w, static_cast<int16_t>(t), ratio, p, true, hover.hover);
        draw_scroll_bar(r.x, static_cast<int16_t>(r.y + r.h), r.w, static_cast<int16_t>(t), ratio, p, true,
                        hover.hover);
    } else {
        const float ratio = static_cast<float>(r.h) / static_cast<float>(content_height());
        // The brush editor's right panel lies against the library's left edge.
        if (!(is_library_column_panel(this) && shown(m.panel_roles.brush_editor_right)))
            draw_scroll_bar(static_cast<int16_t>(r.x - t), r.y, static_cast<int16_t>(t), r.h, ratio, p, false,
                            hover.hover);
        draw_scroll_bar(static_cast<int16_t>(r.x + r.w), r.y, static_cast<int16_t>(t), r.h, ratio, p, false,
                        hover.hover);
    }
}

// Draws the track and the thumb from the visible ratio and the scroll fraction; fade scales the
// thumb's alpha, and 0 draws nothing.
void draw_scroll_bar(int16_t x, int16_t y, int16_t w, int16_t h, float ratio, float fraction, bool horizontal,
                     float fade)
{
    if (fade == 0.0f) return;
    const int length = horizontal ? w : h;
    // A track of 300 with ratio 0.6 has a thumb of 180. The remaining 120 are its travel, so a
    // fraction of 0.25 starts it 30 pixels in, and a fraction of 1 ends it at the track's end.
    const int thumb = static_cast<int>(static_cast<float>(length) * ratio);
    const int start =
        static_cast<int>(static_cast<float>(length - thumb) * fraction + static_cast<float>(horizontal ? x : y));
    const ui_element track(x, y, w, h);
    const ui_element thumb_rect = horizontal ? ui_element(start, y, thumb, h) : ui_element(x, start, w, thumb);

    if (ui_is_new_style()) {
        cColor_rgba c = g_ui_theme.tinted_accent();
        if (!horizontal) c.a = static_cast<uint8_t>(static_cast<float>(c.a) * fade);
        g_ui_theme.draw_styled_rect(track, c, 0, true);
        const int k = ui_thick_line_width();
        // Insets the thumb by one thick line on all four sides, leaving the track visible around
        // it.
        const ui_element inner(thumb_rect.x + k, thumb_rect.y + k, thumb_rect.w - 2 * k, thumb_rect.h - 2 * k);
        cColor_rgba a = g_ui_theme.accent_color(255);
        a.a = static_cast<uint8_t>(static_cast<float>(a.a) * fade);
        g_ui_theme.draw_styled_rect(inner, a, 0, true);
        return;
    }

    const cUI_metrics& metrics = ui_metrics();
    cColor_rgba shadow = metrics.opaque_shadow_color;
    shadow.a = static_cast<uint8_t>(fade * 0.6f * static_cast<float>(shadow.a));
    track.fill(shadow);
    const cColor_rgba text = g_current_color_scheme.text;
    // With alpha 0 at this end, the two gradients below can overlap without hiding one another.
    const cColor_rgba background = with_alpha(metrics.background_color, 0);
    if (horizontal) {
        // Both long edges bright.
        const cColor_rgba bright = with_alpha(text, static_cast<int>(static_cast<float>(text.a) * fade * 0.4f));
        thumb_rect.fill_gradient_v(background, bright);
        thumb_rect.fill_gradient_v(bright, background);
    } else {
        const cColor_rgba bright = with_alpha(text, static_cast<int>(static_cast<float>(text.a) * fade * 0.7f));
        // The two gradients are each 70 percent of the width and overlap in the middle: with w =
        // 10 they cover 0 to 7 and 3 to 10.
        const int part = static_cast<int>(static_cast<float>(w) * 0.7f);
        ui_element(x, start, part, thumb).fill_gradient_h(bright, background);
        ui_element(x + w - part, start, part, thumb).fill_gradient_h(background, bright);
    }
}

void cTri_UI_Panel::draw_scroll_hints()
{
    cUI_main_base& m = ui_main();
    if (!m.panel_accepts_input(this)) return;
    // The right-button hint fades out as the button is held: hover 1 with right 0.5 leaves 0.5.
    // The section index below uses hover.hover instead and so stays visible during the drag.
    const float f = std::clamp(hover.hover - hover.right, 0.0f, 1.0f);
    if (m.popup_is_open() || !needs_scroll()) return;
    if (shown(m.panel_roles.brush_editor_header) && !m.brush_editor_follows_viewport) return;

    cColor_rgba q = ui_is_new_style() ? g_ui_theme.tinted_accent() : m.metrics.background_color;
    q.a = 255;
    const ui_element r = pixel_rect();
    const int u = ui_unit();
    const cColor_rgba text = g_current_color_scheme.text;

    if (!is_horizontal() && is_library_column_panel(this) && hover.hover != 0.0f && sections.size() >= 2) {
        cUI_text_metrics& metrics = ui_text_metrics();
        const int font = metrics.font_size();
        const float pitch = static_cast<float>(font) * 1.2f;
        const int n = static_cast<int>(sections.size());
        // Null and unnamed sections count as well, because a name's line is found from its index
        // in sections; they leave an empty line.
        const int th = static_cast<int>(static_cast<float>(n) * pitch);
        int tw = 4 * u;
        for (cTri_UI_Few_Elm_groups* s : sections)
            if (s) tw = std::max(tw, metrics.text_width(s->name_text));
        const int sw = tw + 2 * u;
        const int sx = r.x - sw;
        int sy = r.y;
        // Moves the strip up when it would pass the window's bottom: 200 pixels starting at 900 in
        // a window of 1000 start at 800 instead.
        if (sy + th > g_window_height) sy = g_window_height - th;
        const cColor_rgba strip = with_alpha(q, static_cast<int>(hover.hover * 255.0f));
        ui_element(sx, sy, sw, th).fill_bevel_gradient(strip, strip, strip, strip, 3, 0);

        const char* selected = ui_host().selected_brush_category();
        for (int i = 0; i < n; ++i) {
            const cTri_UI_Few_Elm_groups* s = sections[static_cast<size_t>(i)];
            if (!s || s->name_text[0] == 0) continue;
            const ui_element header = s->header_rect();
            const int bottom = s->conditions.check() ? s->y + s->h : s->y;
            const bool fully_visible = header.y >= r.y && bottom <= r.y + r.h;
            const bool is_selected = selected && text_equal(s->name_text, selected);
            cColor_rgba c = is_selected ? g_current_color_scheme.accent : text;
            // The selected name and the names of sections wholly inside the panel keep their full
            // alpha; the others drop to a third of the text's, 85 from 255.
            const float alpha = is_selected || fully_visible ? static_cast<float>(c.a) : static_cast<float>(text.a / 3);
            c.a = static_cast<uint8_t>(alpha * hover.hover);
            const int ty = static_cast<int>(static_cast<float>(i) * pitch + static_cast<float>(sy));
            ui_painter().text(sx + u, ty, s->name_text, 3, c);
        }
        // A second pass marks the embedded categories, after all names have been drawn. The marker
        // is centred left of the name, in the margin of one unit.
        for (int i = 0; i < n; ++i) {
            const cTri_UI_Few_Elm_groups* s = sections[static_cast<size_t>(i)];
            if (!s || s->name_text[0] == 0 || !ui_host().is_embedded_brush_category(s->name_text)) continue;
            const int half = static_cast<int>(static_cast<float>(font) / 2.2f);
            const int mx = static_cast<int>(static_cast<float>(sx + u) - static_cast<float>(font) * 0.6f);
            const int my = static_cast<int>(static_cast<float>(i) * pitch + static_cast<float>(sy) -
                                            static_cast<float>(font) / 6.0f);
            const cColor_rgba white{255, 255, 255, static_cast<uint8_t>(static_cast<float>(text.a / 3) * hover.hover)};
            sprite_draw_at(&g_texture_store.category_marker_cell, mx, my, half, white);
        }
    }

    if (g_dragged_element || f == 0.0f) return;
    int s = static_cast<int>(ui_line_width() * 16.0f);
    if (s == 0) s = 1;
    const cColor_rgba t = with_alpha(text, static_cast<int>(static_cast<float>(text.a) * f));
    // The shape grows as it fades in: with a unit of 20 it reaches 50 pixels at f = 0.5 and 100 at
    // f = 1.
    const int a_len = static_cast<int>(5.0f * static_cast<float>(u) * f);
    const float a = ui_host().pulse(80.0f);
    // The pulse moves the mouse picture by up to 2 x s per unit of a, which shows the scrolling
    // motion.
    const float slide = 2.0f * a * static_cast<float>(s);
    if (is_horizontal()) {
        const int cx = r.x + r.w / 2;
        const int half = static_cast<int>(static_cast<float>(r.w) * 0.5f);
        // The points run from the middle of the base over one corner and shoulder to the tip, then
        // back down the other side. With r.y = 100 and a_len = 60, the shoulders lie at 80 and the
        // tip at 40.
        const int px[6] = {cx, cx + half, cx + half / 2, cx, cx - half / 2, cx - half};
        const int py[6] = {r.y, r.y, r.y - a_len / 3, r.y - a_len, r.y - a_len / 3, r.y};
        hint_polygon(q, px, py);
        sprite_draw_at(&g_texture_store.mouse_cell, static_cast<int>(static_cast<float>(cx - s) + slide), r.y - 2 * s,
                       s, t);
        // This text stays still, half of s below the panel's top edge, while the picture above it
        // slides.
        ui_painter().text(cx, static_cast<int>(static_cast<float>(r.y) - 1.5f * static_cast<float>(s) +
                                               2.0f * static_cast<float>(s)),
                          "hold right button to scroll", 4, t);
    } else {
        // On the edge that faces the window's centre.
        const bool left_edge = r.x > g_window_width / 2;
        const int e = left_edge ? r.x : r.x + r.w;
        // Turns the shape away from the panel: -1 points left from a left edge, 1 points right
        // from a right edge.
        const int sigma = left_edge ? -1 : 1;
        const int half = static_cast<int>(static_cast<float>(r.h) * 0.5f);
        const int c = r.y + r.h / 2;
        const int px[6] = {e, e, e + sigma * a_len / 3, e + sigma * a_len, e + sigma * a_len / 3, e};
        const int py[6] = {c, c - half, c - half / 2, c, c + half / 2, c + half};
        hint_polygon(q, px, py);
        const int mx = e + sigma * 2 * s;
        sprite_draw_at(&g_texture_store.mouse_cell, mx, static_cast<int>(static_cast<float>(c - s) + slide), s, t);
        // Unlike the horizontal hint, the text takes the slide too and moves together with the
        // picture.
        ui_painter().text(mx, static_cast<int>(static_cast<float>(c) + 0.5f * static_cast<float>(s) + slide),
                          "scroll", 4, t);
    }
}

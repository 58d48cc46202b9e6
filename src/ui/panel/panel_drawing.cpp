// Panel drawing: the content pass (backdrop, splash image, background style,
// sections from the last to the first with their headers, rows with their
// backgrounds, switch-group frames and elements, the status line of the
// element under the mouse, the edge fades), the copy of a cached image to
// the screen, the halo drawn outside the cache, and the brush library's
// footer strip. Everything draws through the UI painter; only the cached
// copy reaches the framebuffer directly.
#include <algorithm>
#include <cmath>

#include "foundation/services.h"
#include "render/display_frame.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/texture.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/messages/hint_panel.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/button.h"
#include "ui/widgets/switch.h"

namespace {

cColor_rgba scaled(const cColor_rgba& c, float f)
{
    cColor_rgba out;
    c.scaled_rgb_clamped(out, f);
    return out;
}

// Four filled right triangles in the corners of the rectangle, legs d + 1
// (top-right: d): the old style's corner marks.
void corner_marks(const ui_element& r, const cColor_rgba& colour, int d)
{
    const float l = static_cast<float>(d) + 1.0f, s = static_cast<float>(d);
    const float x0 = r.x, y0 = r.y, x1 = static_cast<float>(r.x + r.w), y1 = static_cast<float>(r.y + r.h);
    const float corners[4][3][2] = {
        {{x0, y0}, {x0 + l, y0}, {x0, y0 + l}},
        {{x1, y0}, {x1, y0 + s}, {x1 - s, y0}},
        {{x1, y1}, {x1 - l, y1}, {x1, y1 - l}},
        {{x0, y1}, {x0, y1 - l}, {x0 + l, y1}},
    };
    cUI_painter& p = ui_painter();
    p.begin(k_ui_triangles);
    p.colour(colour);
    for (const auto& t : corners)
        for (const auto& v : t) p.vertex(v[0], v[1]);
    p.end();
}

// A true result also guarantees that the element is a ui3_Switch, which the cast in
// draw_switch_group_frame relies on. Null gives false.
bool is_framed_switch(const ui_element* e)
{
    if (!e || e->type_id() != ui_type_switch) return false;
    const auto* s = static_cast<const ui3_Switch*>(e);
    return s->style != ui_switch_header && s->style != ui_switch_header_marked;
}

// A whole-window backdrop: black in a dark UI, the grey of the panel colour
// (new style) or the scheme face (old style) in a light one.
uint8_t backdrop_grey()
{
    if (!ui_is_light()) return 0;
    const cColor_rgba c = ui_is_new_style() ? g_ui_theme.face_color() : g_current_color_scheme.face;
    return static_cast<uint8_t>((c.r + c.g + c.b) / 3);
}

void draw_splash()
{
    const int ww = g_window_width;
    const int wh = g_window_height;
    // A window without width or height would make the aspect ratio below divide by zero.
    if (ww == 0 || wh == 0) return;
    // The fade-in lasts four seconds, and the square root makes it quick at first: after one
    // second t is 0.25 and a is 0.5, which gives a side of 1.5 times cover and an alpha of 35.
    // From four seconds on it rests at cover and alpha 70.
    const float t = std::clamp(frame_services().running_seconds() * 0.25f, 0.0f, 1.0f);
    const float a = std::sqrt(t);
    // Above 1 when the window is narrower than 16:9, and the image then grows past the window
    // width. At 1024 x 768 the factor is about 1.33 and cover about 1365; at 2560 x 1080 it is
    // 0.75 and cover stays 2560.
    const float factor = 1.7777778f / (static_cast<float>(ww) / static_cast<float>(wh));
    const float cover = factor > 1.0f ? static_cast<float>(ww) * factor : static_cast<float>(ww);
    const int side = static_cast<int>((2.0f - a) * cover);
    const float x0 = static_cast<float>(ww / 2 - side / 2);
    const float y0 = static_cast<float>(wh / 2 - side / 2);
    const cColor_rgba tint{255, 255, 255, static_cast<uint8_t>(a * 70.0f)};
    ui_painter().sprite(g_texture_store.welcome_background_cell, x0, y0, x0 + static_cast<float>(side),
                        y0 + static_cast<float>(side), tint);
}

}  // namespace

bool color_blending_off() { return g_gl_context.color_blending == 0; }

// ---- theme colours of the panels --------------------------------------------------------------

cColor_rgba cUI_theme::tinted_accent() const
{
    // Works on a copy, so the theme's base colour is unchanged. The brightness step goes down in a
    // light theme and up in a dark one, and alpha is forced to opaque whatever base holds.
    cColor_rgba c = base;
    shift_hue(c, group_hue);
    c.add_brightness(light ? -5 : 5);
    c.a = 255;
    return c;
}

// ---- the panel ------------------------------------------------------------------------------

void panel_draw(cTri_UI_Panel& panel, bool from_cache)
{
    // Runs in two modes: panel_render_cache passes false to draw the content, while true copies
    // the finished image. Backdrop, scrolling and hover actions are common to both.
    cUI_main_base& m = ui_main();
    if (!panel.conditions.check() || !m.panel_accepts_input(&panel)) return;
    cUI_painter& painter = ui_painter();

    if (panel.backdrop) {
        const uint8_t g = backdrop_grey();
        painter.fill_rect(0, 0, g_window_width, g_window_height, cColor_rgba{g, g, g, 255});
        if (panel.splash) draw_splash();
    }
    // Comes before the rectangle and the clip are read, so anything it changes in them applies to
    // this same draw.
    panel.scroll_input();

    cColor_rgba mark;
    m.metrics.shadow_color.brightened(mark, -6);
    const ui_element rect = panel.pixel_rect();
    const bool clipped = panel.needs_scroll();
    // Null means that nothing is culled. The clip is a rejection test, not a scissor: an element
    // that partly overlaps the rectangle is drawn whole.
    const ui_element* clip = clipped ? &rect : nullptr;

    if (from_cache) {
        if (!panel.solid) {
            panel.cache.blit_to_screen(rect.x, rect.y, rect.w, rect.h);
        } else {
            panel.cache.draw_to_screen(rect.x, rect.y, rect.w, rect.h, cColor_rgba{255, 255, 255, 255}, false, true);
        }
    } else {
        // Emptied only in the content pass; a cached copy leaves the list from the last content
        // pass in place.
        panel.glows.clear();
        if (!panel.solid) g_ui_theme.fill_style(rect, panel.background_style);
        // Drawn ahead of the sections, so they lie over the strip.
        if (&panel == m.panel_roles.library_middle) panel.draw_library_footer();
        // Last to first: the first section lies on top where rectangles touch.
        for (auto it = panel.sections.rbegin(); it != panel.sections.rend(); ++it) {
            cTri_UI_Few_Elm_groups* s = *it;
            if (!s) continue;
            const bool expanded = s->conditions.check();
            if (expanded) s->draw_clipped(clip);
            // Tested after the section body, because a collapsed section still shows its header.
            if (!s->has_header || !s->header) continue;
            s->header->left_icon = s->header->is_on() ? &g_texture_store.arrow_down_cell
                                                      : &g_texture_store.arrow_right_cell;
            s->header->draw_if_visible(clip);
            if (!ui_is_new_style()) {
                const ui_element header = s->header_rect();
                // The marks enclose header and body together while the section is expanded, and
                // the header alone when it is collapsed.
                corner_marks(expanded ? ui_element(header, *s) : header, mark, m.metrics.corner_radius());
            }
        }
        // Has to follow the sections, as the fades lie over their content.
        panel.draw_edge_fades();
    }
    ui_hover_actions(rect, panel.on_use, panel.on_hold);
}

void cTri_UI_Panel::draw_outer()
{
    cUI_main_base& m = ui_main();
    if (!conditions.check() || !m.panel_accepts_input(this)) return;
    const ui_element rect = pixel_rect();
    if (!solid && !m.panel_overlaps_lower(this)) {
        // Outside the cache and under its image.
        rect.draw_band(g_ui_theme.group_color(0), g_ui_theme.group_color(50), 4.0f * ui_line_width(), 1.0f, 0.0f);
    }
    // Asks for another refresh while there is no usable image. A panel with no area is left out,
    // since panel_render_cache does not retry for an empty rectangle either.
    if (!cache.complete && rect.w > 0 && rect.h > 0) dirty = 1;
}

// The strip appears only while the library view is on, the brush editor header is not showing, the
// content fits the panel's height and no brush category is selected.
void cTri_UI_Panel::draw_library_footer()
{
    cUI_main_base& m = ui_main();
    if (!conditions.check() || m.brush_library_view == 0) return;
    const cTri_UI_Panel* header = m.panel_roles.brush_editor_header;
    if (header && header->conditions.check()) return;
    if (content_height() > pixel_height() || ui_host().brush_category_selected()) return;

    const int font = ui_font_height();
    const ui_element rect = pixel_rect();
    // Two font heights along the bottom edge. With a font height of 16 and a panel at y 100 that
    // is 400 high, the strip covers 468 to 500 and the text is placed at 484, its middle.
    const ui_element strip(rect.x, rect.y + rect.h - 2 * font, rect.w, 2 * font);
    // Contrast sets how far the strip departs from the base colour: 0 gives 10, 0.5 gives 17 after
    // truncation, 1 gives 25. It is darkened in a light theme and brightened in a dark one.
    const int n = static_cast<int>(ui_contrast() * 15.0f + 10.0f);
    cColor_rgba c;
    g_ui_theme.base.brightened(c, g_ui_theme.light ? -n : n);
    shift_hue(c, g_ui_theme.group_hue * 0.5f);
    c.a = 220;
    g_ui_theme.draw_styled_rect(strip, c, 0, false);
    text256 footer;
    fit_label(footer, m.library_footer_text, rect.w - font);
    ui_painter().text(rect.x + rect.w / 2, rect.y + rect.h - font, footer, 4, g_current_color_scheme.text);
}

// ---- sections ---------------------------------------------------------------------------------

void cTri_UI_Few_Elm_groups::draw() { draw_clipped(nullptr); }

// The clip reaches only the elements; the section's fill and the row backgrounds are drawn
// regardless of it. A section whose conditions fail draws nothing and runs no hover actions.
void cTri_UI_Few_Elm_groups::draw_clipped(const ui_element* clip)
{
    if (!conditions.check()) return;
    g_ui_theme.fill_style(*this, background_style);
    for (cTri_UI_Elm_group* r : rows) {
        if (!r) continue;
        r->draw_background();
        r->draw_elements(clip);
    }
    ui_hover_actions(*this, on_use, on_hold);
}

// ---- rows -------------------------------------------------------------------------------------

void cTri_UI_Elm_group::draw()
{
    draw_background();
    draw_elements(nullptr);
}

void cTri_UI_Elm_group::draw_background()
{
    const bool new_style = ui_is_new_style();
    g_ui_theme.fill_style(*this, background_style);
    // The gradient overlay is the fallback for when fill_style returns false for style 1.
    if (framed && !g_ui_theme.fill_style(*this, 1))
        draw_gradient_overlay(*this, g_current_color_scheme.well, g_current_color_scheme.faint_well, 0);

    // Belongs to the background step so that the switches are later drawn over their frame.
    if (group_switches) draw_switch_group_frame();

    // The cell size test also protects the division below.
    if (!new_style && mode == ui_row_grid && cell_w > 0 && cell_h > 0) {
        const cUI_metrics& metrics = ui_metrics();
        cColor_rgba c;
        metrics.shadow_color.lerp(c, g_current_color_scheme.face_dark, 0.2f);
        c.add_brightness(-15);
        c.a = 200;
        g_ui_theme.draw_styled_rect(*this, c, 0, false);
        // Fills the row's width with cells even beyond the set columns: a width of 330 with cells
        // of 64 gives 5 per line when columns is 4. Cells are drawn for each line whether or not
        // an element occupies them.
        const int per_line = std::max<int>(columns, w / cell_w);
        for (int line = 0; line < lines; ++line)
            for (int column = 0; column < per_line; ++column)
                draw_item_background(ui_element(x + column * cell_w, y + line * cell_h, cell_w, cell_h), false);
    }
}

void cTri_UI_Elm_group::draw_switch_group_frame()
{
    // The run of consecutive framed switches bound to one byte that ends the row.
    const ui_element* first = nullptr;
    // Together with first, target and run this describes the current run. Anything that is not a
    // framed switch, a null entry included, resets it, and a switch bound to another byte starts a
    // new one. Targets A A B B leave a run of 2 starting at the third switch; A A B leaves a run
    // of 1 and no frame.
    const ui_element* last = nullptr;
    const uint8_t* target = nullptr;
    int run = 0;
    for (const ui_element* e : elements) {
        if (!is_framed_switch(e)) {
            first = last = nullptr;
            run = 0;
            continue;
        }
        const auto* s = static_cast<const ui3_Switch*>(e);
        if (run > 0 && s->binding.target == target) {
            ++run;
        } else {
            first = e;
            target = s->binding.target;
            run = 1;
        }
        last = e;
    }
    // A lone switch gets no frame, nor does a run followed by another element.
    if (run < 2 || elements.empty() || elements.back() != last) return;
    // The last switch's check() decides for the whole group.
    if (!static_cast<const ui3_Switch*>(last)->check()) return;

    const ui_element group(*first, *last);
    // The bevels below are drawn only when the theme does not fill this style itself.
    if (g_ui_theme.fill_style(group, framed ? 5 : 4)) return;
    const cColor_rgba shadow = ui_metrics().shadow_color;
    // Without a row frame, a shadow channel of 100 gives 60 at the top and 70 at the bottom for
    // the outer bevel, then 54 and 63 for the inner one. In a framed row the top is black and the
    // bottom stays at a tenth.
    const float top = framed ? 0.0f : 0.6f;
    const float bottom = framed ? 0.1f : 0.7f;
    const cColor_rgba outer_top = scaled(shadow, top), outer_bottom = scaled(shadow, bottom);
    group.fill_bevel_gradient(outer_top, outer_top, outer_bottom, outer_bottom, 3, 2);
    const cColor_rgba inner_top = scaled(outer_top, 0.9f), inner_bottom = scaled(outer_bottom, 0.9f);
    group.fill_bevel_gradient(inner_top, inner_top, inner_bottom, inner_bottom, 3, 1);
}

void cTri_UI_Elm_group::draw_elements(const ui_element* clip)
{
    // Read once for the whole row: while a mouse button is held, elements are still drawn but none
    // of them sets the status line.
    const bool free_mouse = !ui_pointer().any_button_held();
    for (ui_element* e : elements) {
        if (!e) continue;
        if (clip && !e->intersects(*clip)) continue;
        e->draw();
        if (!free_mouse || !e->mouse_over()) continue;
        const char* label = e->name();
        const char* text = e->description();
        // Both texts are required, although only the description is shown.
        if (!label || !label[0] || !text || !text[0]) continue;
        // Keeps an element lying under something else from claiming the status line.
        if (ui_main().element_is_covered(*e)) continue;
        // The hotkey label in brackets, then the description.
        text256 key = {};
        // Without a hotkey the key text stays empty and the description is passed with it as is.
        if (has_hotkey(e)) e->element_hotkey_label(key);
        set_status_with_key(key, text);
    }
}

// The UI draw pass of every displayed frame (after the 3D scene): hint bar,
// info overlay, mode captions, messages, the panels with their glows and
// overlays, the drag ghost, the hint pointer or the status line, and the
// loading screen while the application starts. Also the status line's
// text and fade, and the loading fraction.
#include "app/main_ui.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/app_state.h"
#include "app/main_ui_services.h"
#include "app/startup.h"
#include "brushes/brush_library.h"
#include "foundation/services.h"
#include "render/display_frame.h"
#include "render/gl_context.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_colour.h"
#include "ui/element/ui_painter.h"
#include "ui/messages/hint_panel.h"
#include "ui/messages/ui_messages.h"
#include "ui/theme/color_scheme.h"

namespace {

uint8_t alpha_of(float opacity) { return static_cast<uint8_t>(std::clamp(opacity, 0.0f, 1.0f) * 255.0f); }

// The hint bar's rectangle: 40 % of the viewport wide, 15 % of the window
// high, centred at the viewport's middle and 80 % of the window height.
void place_hint_rect(cTri_UI_Main& m)
{
    const int l = m.viewport_left();
    const int r = m.viewport_right();
    const int h = g_window_height;
    const int width = static_cast<int>(static_cast<float>(r - l) * 0.4f);
    const int height = static_cast<int>(static_cast<float>(h) * 0.15f);
    const int cx = l + (r - l) / 2;
    const int cy = static_cast<int>(static_cast<float>(h) * 0.8f);
    m.hint_rect = ui_element(cx - width / 2, cy - height / 2, width, height);
    m.hint_rect.colour = {255, 255, 255, 255};
}

void draw_mode_captions(cTri_UI_Main& m)
{
    const int font = m.metrics.font_size;
    const int centre = m.viewport_rect.x + m.viewport_rect.w / 2;
    const int top = m.viewport_rect.y;
    const cColor_rgba colour = g_current_color_scheme.overlay_color();
    if (g_app_state.brush_preview_open && app_is_ready())
        ui_painter().text(centre, top + 4 * font, "BRUSH FULL PREVIEW", 4, colour);
    cMain_ui_services& s = main_ui_services();
    if (!s.workplane_by_points_mode()) return;
    if (g_app_state.draws_on_workplane()) {
        s.end_workplane_by_points_mode();
        return;
    }
    ui_painter().text(centre, top + 4 * font,
                      "WORKPLANE BY POINTS MODE. Click on object surface to set up to 3 points", 4, colour);
    ui_painter().text(centre, top + 6 * font, "[Q] to on/off this mode", 4, colour);
}

void draw_drag_ghost(cTri_UI_Main& m)
{
    ui_element* dragged = g_dragged_element;
    if (!dragged || !dragged->shows_drag_ghost()) return;
    const float d = ui_pointer().drag_progress();
    if (d < 0.25f && !m.drag_ghost_shown) return;
    m.drag_ghost_shown = 1;
    const cScreen_point offset = dragged->drag_offset();
    const ui_element ghost = dragged->rect_at_offset(offset.x, offset.y);
    ghost.fill(g_ui_theme.group_color(alpha_of(d)));
    dragged->draw_at(ghost.x, ghost.y);
    ghost.fill(g_ui_theme.accent_color(static_cast<uint8_t>(static_cast<int>(d * 50.0f))));
    g_ui_theme.draw_hover(ghost, true);
}

// Frames around the hint target pulsing with the UI pulse, and a short line
// from it towards the hint bar.
void draw_hint_pointer(cTri_UI_Main& m)
{
    const ui_element& target = *m.hint_target;
    const float p = g_app_state.pulse(200.0f);
    const int unit = m.metrics.unit;
    const cColor_rgba background = g_current_color_scheme.background_color();
    const cColor_rgba text = g_current_color_scheme.text;
    target.draw_band(background, background, static_cast<float>(static_cast<int>(unit * p * 1.25f)), 1.0f, 0.0f);
    target.draw_band(text, text,
                     static_cast<float>(static_cast<int>(2.0f * static_cast<float>(m.metrics.line_width()) * p)),
                     1.0f, 0.0f);
    const float cx = target.x + target.w / 2.0f;
    const float cy = target.y + target.h / 2.0f;
    const float hx = m.hint_rect.x + m.hint_rect.w / 2.0f;
    const float hy = m.hint_rect.y + m.hint_rect.h / 2.0f;
    const float length = std::hypot(hx - cx, hy - cy);
    if (length <= 0.0f) return;
    const float dx = (hx - cx) / length;
    const float dy = (hy - cy) / length;
    const float start = ((1.0f - p) * 0.2f + 0.2f) * std::hypot(static_cast<float>(target.w), static_cast<float>(target.h));
    const float end = start + 6.0f * static_cast<float>(unit);
    ui_painter().line_width(1.0f);
    ui_painter().line(static_cast<int>(cx + dx * start), static_cast<int>(cy + dy * start),
                      static_cast<int>(cx + dx * end), static_cast<int>(cy + dy * end), text);
}

void draw_status_line(cTri_UI_Main& m)
{
    const char* text = m.status_text;
    cUI_text_metrics& tm = ui_text_metrics();
    const int u = m.metrics.unit;
    const int f = std::max(1, m.metrics.font_size);
    const int font_height = tm.font_size();
    const int window_w = g_window_width;
    const int window_h = g_window_height;
    const float o = std::min(1.0f, m.status_fade);

    int x = ui_pointer().x + 2 * font_height;
    int y = ui_pointer().y;
    int w = 10 * u;
    // Characters that fit into w: w over half the font size, rounded up.
    const int fitting = static_cast<int>(std::ceil(static_cast<float>(w) / (0.5f * static_cast<float>(f))));
    const bool one_line = static_cast<int>(std::strlen(text)) < fitting;
    if (one_line) w = tm.text_width(text) + 2 * f;
    if (w > 3 * (window_w - x)) x = x - w - 2 * font_height;
    if (w > window_w - x) w = window_w - x;
    int lines = 1;
    if (!one_line) {
        const int line_w = w + font_height / 2;
        lines = line_w > 0 ? (tm.text_width(text) + line_w - 1) / line_w : 0;
    }
    if (lines * f > window_h - y) y = window_h - lines * f;

    const int a = static_cast<int>(static_cast<float>(f) * 0.4f);
    const int wrapped = tm.wrapped_line_count(w, text);
    const ui_element box(x - a, y - f / 2 - a, w + 2 * a, wrapped * f + 2 * a);
    const int shrink = m.metrics.thick_line * m.metrics.rounding_level / 2;
    ui_painter().soft_frame(box.x + shrink, box.y + shrink, box.w - 2 * shrink, box.h - 2 * shrink,
                            {0, 0, 0, 100}, std::max(1, u / 2));
    g_ui_theme.draw_styled_rect(box, with_alpha(g_current_color_scheme.text, alpha_of(o)), 0, false);
    ui_painter().text_wrapped(x, y, w, text, 0, g_ui_theme.group_color(alpha_of(o)));
}

void draw_loading_screen(cTri_UI_Main& m)
{
    const float seconds = g_app_state.running_seconds;
    const float t = std::pow(std::min(1.0f, std::max(0.0f, seconds * 2.0f)), 1.5f);
    const uint8_t alpha = g_app_state.loading_fade_in ? static_cast<uint8_t>(static_cast<int>((1.0f - t) * 255.0f)) : 255;
    const ui_element window(0, 0, g_window_width, g_window_height);
    window.fill(with_alpha(g_current_color_scheme.background_color(), alpha));
    text256 caption;
    text_join(caption, "Loading ", "Ovra");
    text_add(caption, " Vantry ");
    text_add(caption, k_product_version);
    text_copy(g_gl_context.progress_message, caption);
    g_gl_context.draw_loading_screen(m.loading_progress());
}

}  // namespace

// ---- status line ----

void cTri_UI_Main::set_status_with_key(const char* key_label, const char* description)
{
    // The toolkit forms "[key] description" and hands it to the shell's
    // status line, which is set_status_text.
    ::set_status_with_key(key_label, description);
}

void cTri_UI_Main::set_status_text(const char* text)
{
    if (!text || !text[0]) return;
    text_copy(status_text, text);
    const float fps = static_cast<float>(g_app_state.fps_average);
    const float frame_ms = fps > 0.0f ? 1000.0f / fps : 1000.0f;
    status_fade = std::clamp(status_fade + frame_ms / 50.0f, -4.0f, 1.0f);
    if (status_fade != 0.0f) status_set_this_frame = 1;
}

float cTri_UI_Main::loading_progress() const
{
    if (!app_is_ready())
        return g_hint_panel.help_progress.load(std::memory_order_relaxed) *
               std::clamp(g_brush_library.load_fraction, 0.0f, 1.0f);
    // Climbs from 0 to 0.99 in 6.67 s, then starts again.
    const int step = static_cast<int>(g_app_state.running_seconds * 100.0f * 0.15f);
    return static_cast<float>(step % 100) / 100.0f;
}

// ---- the draw pass ----

void ui_draw_pass()
{
    cTri_UI_Main& m = g_main_ui;
    if (!m.ui_active) return;
    m.metrics.refresh_colors();
    const cUI_rect& v = g_viewport_rect;
    m.viewport_rect = ui_element(v.x, v.y, v.w, v.h);
    place_hint_rect(m);
    cMain_ui_services& s = main_ui_services();
    s.draw_hint_bar();
    s.draw_info_overlay();
    draw_mode_captions(m);
    g_ui_messages.draw();
    ui_draw_panels();
    draw_drag_ghost(m);
    if (m.hint_target && !m.modal_panel())
        draw_hint_pointer(m);
    else if (!g_dragged_element && m.status_fade > 0.0f)
        draw_status_line(m);
    if (!app_is_ready()) draw_loading_screen(m);
}

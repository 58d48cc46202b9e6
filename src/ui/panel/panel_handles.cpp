// The edge-drag resize handles of a panel: a strip over the left edge and
// one over the top edge. A handle becomes active when the left button is held
// over it while nothing else is dragged, and stays active (it is the dragged
// element) until the button is released; while active the edge follows the
// pointer on the unit grid within the panel's limits, and the panels that
// share the edge follow with it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/services.h"
#include "render/display_frame.h"
#include "ui/element/pointer_tracker.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "render/texture.h"
#include "ui/theme/color_scheme.h"
#include "ui/widgets/icon.h"

namespace {

int nearest(double v) { return static_cast<int>(std::lround(v)); }

// A handle is active when it already holds the drag, or when the left
// button is held over it and nothing else is dragged.
bool handle_active(const ui_element& handle)
{
    if (g_dragged_element == &handle) return true;
    return !g_dragged_element && handle.mouse_over() && ui_pointer().buttons[pointer_left];
}

// One step of an active handle: it holds the drag and the release action.
void hold_drag(ui_element& handle, const cUI_action& on_release)
{
    g_dragged_element = &handle;
    ui_actions_add(g_release_actions, on_release, true);
}

// Two arrows pointing away from each other around the pointer, each a square
// of twice the icon half size of a one-unit box: white in a dark UI, black
// in a light one.
void draw_arrows(eIcon first, eIcon second, int mx, int my, int dx, int dy, int a)
{
    const cColor_rgba c = ui_is_light() ? cColor_rgba{0, 0, 0, 255} : cColor_rgba{255, 255, 255, 255};
    const cSprite_cell one = icon_cell(first);
    const cSprite_cell two = icon_cell(second);
    sprite_draw_at(&one, mx - dx, my - dy, a, c);
    sprite_draw_at(&two, mx + dx, my + dy, a, c);
}

void after_resize(const cUI_action& on_resize)
{
    if (ui_action_function f = ui_main().after_panel_resize) f();
    on_resize.run();
}

}  // namespace

bool cTri_UI_Panel::draw_edge_handles()
{
    cUI_main_base& m = ui_main();
    if (m.lock_panel_resize) return false;
    if (const cTri_UI_Panel* modal = m.modal_panel(); modal && modal != this) return false;
    if (m.panel_is_covered(this)) return false;

    const int u = ui_unit();
    const int t = std::max(1, static_cast<int>(static_cast<float>(u) * 0.7f));
    const ui_element r = pixel_rect();
    const int lw = ui_metrics().line_width();
    const int mx = ui_mouse_x();
    const int my = ui_mouse_y();
    const bool held = ui_pointer().buttons[pointer_left] != 0;
    const int a = ui_icon_half_size(u);
    bool any_active = false;

    if (left_handle_on) {
        left_handle.x = r.x;
        left_handle.y = r.y;
        left_handle.w = static_cast<int16_t>(t);
        left_handle.h = r.h;
    }
    const bool left_active = handle_active(left_handle);
    if (left_active) {
        any_active = true;
        hold_drag(left_handle, on_resize_end);
        std::vector<cTri_UI_Panel*> sharing;
        for (cTri_UI_Panel* p : m.panel_list)
            if (p && p != this && p->conditions.check() && p->left == left) sharing.push_back(p);
        int32_t v = left > 0 ? nearest(static_cast<double>(mx) / u)
                             : -nearest(static_cast<double>(g_window_width - mx) / u);
        if (v >= left_max)
            v = left_max;
        else if (v < left_min)
            v = left_min;
        left = v;
        layout();
        for (cTri_UI_Panel* p : sharing) {
            p->left = v;
            p->layout();
        }
        after_resize(on_resize);
    }
    if (left_active || left_handle.mouse_over()) {
        const ui_element strip(left_handle.x, left_handle.y, 3 * lw, left_handle.h);
        if (held) {
            if (ui_is_new_style())
                strip.fill(g_ui_theme.accent_color(255));
            else
                strip.fill_gradient_h_mirrored(g_current_color_scheme.text, ui_metrics().background_color);
        }
        draw_arrows(eIcon::edge_arrow_left, eIcon::edge_arrow_right, mx, my, a, 0, a);
    }

    if (top_handle_on) {
        top_handle.x = r.x;
        top_handle.y = r.y;
        top_handle.w = r.w;
        top_handle.h = static_cast<int16_t>(t);
        if (!ui_is_new_style()) {
            const ui_element grip(r.x, r.y - t, r.w, t);
            grip.fill(ui_metrics().opaque_shadow_color);
            cColor_rgba clear = g_current_color_scheme.face_light;
            clear.a = 0;
            grip.fill_fan_from(cScreen_point{static_cast<int16_t>(grip.x + grip.w / 2),
                                             static_cast<int16_t>(grip.y + grip.h / 2)},
                               g_current_color_scheme.face_light, clear);
        }
        const bool top_active = handle_active(top_handle);
        if (top_active) {
            any_active = true;
            hold_drag(top_handle, on_resize_end);
            set_top_from_y(my);
            after_resize(on_resize);
        }
        if (top_active || top_handle.mouse_over()) {
            const ui_element strip(top_handle.x, top_handle.y, top_handle.w, 3 * lw);
            if (held) {
                if (ui_is_new_style())
                    strip.fill(g_ui_theme.accent_color(255));
                else
                    strip.fill_gradient_v3(g_current_color_scheme.text, ui_metrics().background_color,
                                           g_current_color_scheme.text);
            }
            draw_arrows(eIcon::edge_arrow_up, eIcon::edge_arrow_down, mx, my, 0, a, a);
        }
    }
    return any_active;
}

// The main UI's two panel passes of every displayed frame: the refresh pass
// before the 3D scene (dirty shown panels render their caches) and the
// panels' part of the UI pass after it (halos, cached images, glows,
// overlays), both in panel-list order with current_panel set to the panel
// being rendered or drawn.
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"

void ui_refresh_dirty_panels()
{
    if (!frame_services().app_is_ready()) return;
    cUI_main_base& m = ui_main();
    // Drop targets change their look while something is dragged.
    if (g_dragged_element) m.mark_all_dirty(false);
    ui_metrics().refresh_colors();
    // By index: a render may add panels (a builder run by an action).
    for (size_t i = 0; i < m.panel_list.size(); ++i) {
        cTri_UI_Panel* p = m.panel_list[i];
        if (!p) continue;
        m.current_panel = p;
        if (p->dirty && p->conditions.check()) {
            // Cleared before the render, so that a render that could not
            // create its cache leaves the panel dirty for the next frame.
            p->dirty = 0;
            panel_render_cache(*p);
        }
        m.current_panel = nullptr;
    }
}

void ui_draw_panels()
{
    cUI_main_base& m = ui_main();
    for (size_t i = 0; i < m.panel_list.size(); ++i)
        if (cTri_UI_Panel* p = m.panel_list[i]) p->draw_outer();
    for (size_t i = 0; i < m.panel_list.size(); ++i) {
        cTri_UI_Panel* p = m.panel_list[i];
        if (!p) continue;
        m.current_panel = p;
        // Hover effects are rendered again while the mouse is over the panel.
        if (p->pixel_rect().mouse_over()) p->dirty = 1;
        panel_draw(*p, true);
        m.current_panel = nullptr;
    }
    if (ui_metrics().glow && g_gl_context.color_blending) draw_panel_glows_additive(m.panel_list);
    for (size_t i = 0; i < m.panel_list.size(); ++i)
        if (cTri_UI_Panel* p = m.panel_list[i]) p->draw_overlay();
}

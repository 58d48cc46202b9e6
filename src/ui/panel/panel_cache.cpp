// The panel cache: a panel's content rendered into an offscreen framebuffer
// of the panel's own size, so that a frame only copies the image unless the
// content changed or the mouse is over the panel. Elements keep drawing in
// window coordinates: the model-view is translated by the panel's corner
// and the text origin set to it while the content pass runs.
#include <GL/gl.h>

#include "render/gl_context.h"
#include "render/offscreen_framebuffer.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

namespace {

// What the cache is cleared to before the content is drawn.
cColor_rgba cache_clear_colour(const cTri_UI_Panel& panel)
{
    if (color_blending_off()) return cColor_rgba{61, 61, 61, 255};
    if (panel.solid) {
        cColor_rgba c = g_current_color_scheme.text;
        c.a = 0;
        return c;
    }
    if (ui_is_new_style()) return g_ui_theme.face_color();
    return cColor_rgba{0, 0, 0, 0};
}

}  // namespace

void panel_render_cache(cTri_UI_Panel& panel)
{
    cUI_main_base& m = ui_main();
    if (!m.panel_accepts_input(&panel)) return;
    const ui_element rect = panel.pixel_rect();
    cOffscreen_framebuffer& cache = panel.cache;
    cache.set_multisample(m.metrics.antialiasing && !panel.solid, m.metrics.samples);
    cache.create(rect.w, rect.h);

    if (cache.complete) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const cColor_rgba clear = cache_clear_colour(panel);
        cache.bind_2d(&clear);
        const int32_t origin_x = g_render_target_x;
        const int32_t origin_y = g_render_target_y;
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(static_cast<float>(-rect.x), static_cast<float>(-rect.y), 0.0f);
        g_render_target_x = rect.x;
        g_render_target_y = rect.y;
        panel_draw(panel, false);
        g_render_target_x = origin_x;
        g_render_target_y = origin_y;
        glPopMatrix();
        cache.unbind();
    }

    // Creation failed (or framebuffers are missing): the next refresh tries again.
    if (!cache.complete && rect.w > 0 && rect.h > 0) {
        panel.dirty = 1;
        cache.release();
    }
}

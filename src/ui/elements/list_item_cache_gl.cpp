// Rendering a list item into its framebuffer cache slot. Lists are drawn
// inside panel caches, so the framebuffer, viewport and matrices of the
// pass in progress are saved around the item's own pass.
#include "ui/elements/list_item_cache.h"

#include <GL/glew.h>

#include "render/gl_context.h"
#include "render/offscreen_framebuffer.h"
#include "render/view_controller.h"

void render_list_item_cache(ui_element& item)
{
    if (!g_gl_context.fbo_supported || item.w <= 0 || item.h <= 0) return;
    cFbo_cache_slot* slot = g_view_controller.fbo_cache_slot(&item);
    if (!slot || slot->owner != &item) return;
    cOffscreen_framebuffer& fbo = slot->framebuffer;
    fbo.create(item.w, item.h);
    if (!fbo.complete) return;

    GLint bound = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int32_t target_w = g_render_target_width, target_h = g_render_target_height;
    const int32_t origin_x = g_render_target_x, origin_y = g_render_target_y;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();

    const cColor_rgba clear{0, 0, 0, 0};
    fbo.bind_2d(&clear);
    glLoadIdentity();
    glTranslatef(static_cast<float>(-item.x), static_cast<float>(-item.y), 0.0f);
    g_render_target_x = item.x;
    g_render_target_y = item.y;
    item.draw();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    g_render_target_width = target_w;
    g_render_target_height = target_h;
    g_render_target_x = origin_x;
    g_render_target_y = origin_y;
}

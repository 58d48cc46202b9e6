// The glow spots of every shown panel, drawn on top of all panels with
// additive blending (source alpha, one); the normal blending (source alpha,
// one minus source alpha) is restored afterwards. The only GL state the
// panel passes change themselves.
#include <GL/glew.h>

#include <vector>

#include "ui/panel/ui_main_base.h"

void draw_panel_glows_additive(const std::vector<cTri_UI_Panel*>& panels)
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (const cTri_UI_Panel* p : panels) {
        if (!p || !p->conditions.check()) continue;
        for (const cUI_glow& g : p->glows) g.draw();
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

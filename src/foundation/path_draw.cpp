// GL drawing of paths as lines: the only GL code of the paths. Legacy
// fixed-function GL; main thread with a current context.
#include <GL/gl.h>

#include "foundation/gl_draw.h"
#include "foundation/path.h"

namespace {

void vertex(const cVec3& p) { glVertex3f(p.x, p.y, p.z); }

// Whole part of pressure x 255. The value is clamped to 0..255 before the
// conversion (not-a-number counts as 0): a pressure outside 0..1 must not
// reach an out-of-range float-to-int conversion.
int pressure_alpha_of(const cPath_point& p)
{
    float a = p.channel(ePath_channel::pressure) * 255.0f;
    if (!(a > 0.0f)) return 0;
    if (a > 255.0f) return 255;
    return static_cast<int>(a);
}

} // namespace

void cPath::draw(const cColor_rgba& colour, bool pressure_alpha) const
{
    if (points.empty()) return;
    const bool lit = gl_lighting_enabled();
    gl_disable_lighting();
    gl_line_style_smooth();
    if (pressure_alpha) {
        // One independent line per segment, each with its start point's pressure as opacity.
        glBegin(GL_LINES);
        for (size_t i = 1; i < points.size(); ++i) {
            gl_set_colour_alpha(colour, pressure_alpha_of(points[i - 1]));
            vertex(points[i - 1].frame.origin);
            vertex(points[i].frame.origin);
        }
        glEnd();
    } else {
        gl_set_colour(colour);
        glBegin(GL_LINE_STRIP);
        for (const cPath_point& p : points) vertex(p.frame.origin);
        glEnd();
    }
    if (lit) gl_set_lighting(true);
    gl_line_style_plain();
}

int cMulti_path::draw(const cColor_rgba& colour, bool pressure_alpha) const
{
    for (const cPath& p : paths) p.draw(colour, pressure_alpha);
    return count();
}

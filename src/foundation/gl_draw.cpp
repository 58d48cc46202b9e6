#include "foundation/gl_draw.h"

#include <GL/gl.h>

#include "foundation/services.h"

cGl_line_settings g_gl_line_settings;

namespace {

float scaled_width(float width)
{
    const cGl_line_settings& s = g_gl_line_settings;
    return s.scale_with_ui ? width * s.ui_scale : width;
}

void vertex(const cVec3& p) { glVertex3f(p.x, p.y, p.z); }

} // namespace

bool gl_lighting_enabled() { return glIsEnabled(GL_LIGHTING) == GL_TRUE; }

void gl_disable_lighting() { glDisable(GL_LIGHTING); }

void gl_set_lighting(bool on)
{
    if (on)
        glEnable(GL_LIGHTING);
    else
        glDisable(GL_LIGHTING);
}

void gl_line_style_smooth()
{
    if (!g_gl_line_settings.smooth_lines) {
        gl_line_style_plain();
        return;
    }
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glLineWidth(scaled_width(g_gl_line_settings.smooth_width));
    glEnable(GL_LINE_SMOOTH);
}

void gl_line_style_plain()
{
    glLineWidth(scaled_width(g_gl_line_settings.plain_width));
    glDisable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
}

void gl_set_colour(const cColor_rgba& colour) { glColor4ub(colour.r, colour.g, colour.b, colour.a); }

void gl_set_colour_alpha(const cColor_rgba& colour, int alpha)
{
    if (alpha < 0) alpha = 0;
    if (alpha > 255) alpha = 255;
    glColor4ub(colour.r, colour.g, colour.b, static_cast<GLubyte>(alpha));
}

void draw_box_corner_bracket(const cCoord_frame& frame, const cVec3& size, const cColor_rgba& colour, bool high_x,
                             bool high_y, bool high_z)
{
    cVec3 corner{frame.origin.x + (high_x ? size.x : -size.x) / 2.0f,
                 frame.origin.y + (high_y ? size.y : -size.y) / 2.0f,
                 frame.origin.z + (high_z ? size.z : -size.z) / 2.0f};
    // The default frame's X runs along world -X while Y and Z run along +Y and
    // +Z, so a stub reaches into the box along +X from a high-x corner and
    // along -Y / -Z from high-y / high-z corners.
    cVec3 sx = frame.x_axis(0.3f * size.x * (high_x ? 1.0f : -1.0f));
    cVec3 sy = frame.y_axis(0.3f * size.y * (high_y ? -1.0f : 1.0f));
    cVec3 sz = frame.z_axis(0.3f * size.z * (high_z ? -1.0f : 1.0f));
    glColor4ub(colour.r, colour.g, colour.b, 255);
    glBegin(GL_LINES);
    vertex(corner);
    vertex(corner + sx);
    vertex(corner);
    vertex(corner + sy);
    vertex(corner);
    vertex(corner + sz);
    glEnd();
}

cVec3 eye_from_modelview(const double m[16])
{
    // modelview = [R t]: the eye is -R^T t.
    double ex = -(m[0] * m[12] + m[1] * m[13] + m[2] * m[14]);
    double ey = -(m[4] * m[12] + m[5] * m[13] + m[6] * m[14]);
    double ez = -(m[8] * m[12] + m[9] * m[13] + m[10] * m[14]);
    return {static_cast<float>(ex), static_cast<float>(ey), static_cast<float>(ez)};
}

void draw_guides_to_box_walls(const cBox_bounds& box, const cPoint_list& points, const cColor_rgba& colour)
{
    if (points.points.empty()) return;
    cVec3 eye = eye_from_modelview(g_gl_matrices.modelview);
    gl_set_colour(colour);
    glBegin(GL_LINES);
    for (const cVec3& p : points.points) {
        // A wall faces away from the camera when the eye is not beyond it.
        const float lo[3] = {box.min.x, box.min.y, box.min.z};
        const float hi[3] = {box.max.x, box.max.y, box.max.z};
        const float e[3] = {eye.x, eye.y, eye.z};
        for (int axis = 0; axis < 3; ++axis) {
            for (int side = 0; side < 2; ++side) {
                float wall = side ? hi[axis] : lo[axis];
                bool away = side ? e[axis] <= wall : e[axis] >= wall;
                if (!away) continue;
                cVec3 q = p;
                (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = wall;
                vertex(p);
                vertex(q);
            }
        }
    }
    glEnd();
}

/*
 * Draws arrows, boxes, circles, axes and guide lines with immediate-mode OpenGL, so a context must
 * be current on the calling thread. The drawing functions set their colour, then send points
 * between glBegin and glEnd, and so must not be called inside a caller's own block. GL state is
 * changed without a stack: the arrow and the line with a point put lighting back as found but
 * leave width 1 and smoothing off, and the circle leaves the plain line style. The bracket, box,
 * guides and frame axes use whatever width and lighting the caller has set.
 */
#include "foundation/gl_draw.h"

#include <GL/gl.h>

#include "foundation/services.h"

// Read anew at every line style call, so a change shows from the next call on. The arrow and the
// line with a point take their width from the caller, without the UI scaling.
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
    // With smoothing switched off in the settings the plain style applies in full, its width
    // included.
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
    // Clamped before the cast because a byte wraps: 256 would become alpha 0.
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
    // The bracket is opaque whatever alpha the colour carries.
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

// The matrix is column-major, with the translation in m[12] to m[14]. The transpose equals the
// inverse only while the upper 3x3 part is a pure rotation; a scale in it would misplace the eye.
// With no rotation, a translation of (0, 0, -5) gives the eye (0, 0, 5).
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
                // For walls at x = 0 and x = 10, an eye at x = 20 keeps only the wall at 0, while
                // an eye at x = 5 keeps both. From inside the box each point therefore gets six
                // guides.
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

// Radius 2 gives 9 segments and radius 33 gives 53; the limits take over for small and large
// circles, so radius 0 gives 8 and radius 64 gives 64.
int circle_segment_count(float radius)
{
    int n = static_cast<int>((radius - 2.0f) * 88.0f / 62.0f + 9.0f);
    if (n < 8) n = 8;
    if (n > 64) n = 64;
    return n;
}

void draw_arrow_3d(const cVec3& from, const cVec3& to, const cColor_rgba& colour, float line_width,
                   float cone_length, float tip_ratio)
{
    const bool lit = gl_lighting_enabled();
    gl_disable_lighting();
    cVec3 d = to - from;
    // An arrow along Z, or one of no length, would make xy_len 0 and the division for phi
    // undefined; the small nudge keeps both finite.
    if (d.x == 0.0f && d.y == 0.0f) d.x = 0.0001f;
    const float len = d.length();
    float cone = cone_length;
    // A cone of length 0, or one not shorter than the arrow, becomes 28 percent of the arrow: 2.8
    // for a length of 10. This keeps len - cone positive for the base below.
    if (cone == 0.0f || cone >= len) cone = 0.28f * len;
    const float radius = cone * tip_ratio;
    // A point of the cone's base circle: offset from the axis in a direction
    // turned away from it, then carried round the axis below.
    const float theta = d.angle_to_z();
    const float xy_len = static_cast<float>(std::sqrt(static_cast<double>(d.x * d.x + d.y * d.y)));
    const float phi = static_cast<float>(acos_clamped(static_cast<double>(d.x / xy_len)));
    const double a = static_cast<double>(theta + 5.0f);
    const double b = static_cast<double>(phi + 5.0f);
    const float sa = static_cast<float>(std::sin(a)), ca = static_cast<float>(std::cos(a));
    const float sb = static_cast<float>(std::sin(b)), cb = static_cast<float>(std::cos(b));
    cVec3 base = d;
    base.set_length(len - cone);
    // The offset has length radius whatever the two angles are; from + base is the point on the
    // axis where the cone starts.
    const cVec3 q = cVec3{radius * sa * cb, radius * sa * sb, radius * ca} + from + base;

    glLineWidth(line_width);
    glEnable(GL_LINE_SMOOTH);
    gl_set_colour(colour);
    glBegin(GL_LINES);
    vertex(from);
    vertex(to);
    glEnd();
    glDisable(GL_LINE_SMOOTH);
    glLineWidth(1.0f);

    const float step = 360.0f / static_cast<float>(circle_segment_count(radius));
    glBegin(GL_TRIANGLE_STRIP);
    // Angles are cut to whole degrees, so 64 segments step by 5, not 5.625. The 64-segment limit
    // keeps the step above 1, without which the cut could stall the loop. Running past 360 closes
    // the strip.
    for (float angle = 0.0f; angle <= 360.0f + step; angle = static_cast<float>(static_cast<int>(angle + step))) {
        cVec3 p;
        q.rotate_about_line(p, from, to, angle);
        vertex(p);
        // Repeating the tip after each base point makes the strip act as a fan of cone sides.
        vertex(to);
    }
    glEnd();
    gl_set_lighting(lit);
}

void draw_line_with_point(const cVec3& from, const cVec3& to, const cColor_rgba& colour, float line_width,
                          float point_size)
{
    const bool lit = gl_lighting_enabled();
    gl_disable_lighting();
    gl_set_colour(colour);
    glLineWidth(line_width);
    glEnable(GL_LINE_SMOOTH);
    glBegin(GL_LINES);
    vertex(from);
    vertex(to);
    glEnd();
    glDisable(GL_LINE_SMOOTH);
    // Point size cannot change between glBegin and glEnd, so the end point needs its own block.
    glPointSize(point_size);
    glBegin(GL_POINTS);
    vertex(to);
    glEnd();
    glLineWidth(1.0f);
    glPointSize(1.0f);
    gl_set_lighting(lit);
}

namespace {

// One face of a box: the rectangle centre +- a u +- b v with normal n.
void box_face(const cVec3& centre, const cVec3& u, const cVec3& v, const cVec3& n, bool outline)
{
    glBegin(outline ? GL_LINE_LOOP : GL_QUADS);
    glNormal3f(n.x, n.y, n.z);
    vertex(centre - u - v);
    vertex(centre + u - v);
    vertex(centre + u + v);
    vertex(centre - u + v);
    glEnd();
}

} // namespace

void draw_box_in_frame(const cCoord_frame& frame, const cVec3& half_sizes, const cColor_rgba& colour, int outline)
{
    const cVec3 x = frame.x_axis(1.0f), y = frame.y_axis(1.0f), z = frame.z_axis(1.0f);
    const cVec3 hx = x * half_sizes.x, hy = y * half_sizes.y, hz = z * half_sizes.z;
    const cVec3& o = frame.origin;
    const bool lines = outline == 1;
    gl_set_colour(colour);
    box_face(o + hz, hx, hy, z, lines);
    box_face(o - hz, hx, hy, -z, lines);
    box_face(o + hx, hz, hy, x, lines);
    box_face(o - hx, hz, hy, -x, lines);
    // The four faces drawn so far already contain all twelve edges. Only outline 1 gets here;
    // other values give a solid box.
    if (lines) return;
    box_face(o + hy, hx, hz, y, false);
    box_face(o - hy, hx, hz, -y, false);
}

void draw_circle_3d(const cCoord_frame& frame, float radius, const cColor_rgba& colour, bool outline, int segments)
{
    const int n = segments > 0 ? segments : circle_segment_count(radius);
    // Whole degrees again, so the number of points can exceed n: 64 segments give a step of 5 and
    // 72 points.
    const int step = 360 / n;
    gl_set_colour(colour);
    gl_line_style_smooth();
    glBegin(outline ? GL_LINE_LOOP : GL_POLYGON);
    // A count above 360 gives a step of 0: one degree apart instead.
    for (int t = 0; t < 360; t += step > 0 ? step : 1)
        vertex(frame.origin + frame.x_axis(radius * cos_deg(static_cast<float>(t))) +
               frame.y_axis(radius * sin_deg(static_cast<float>(t))));
    glEnd();
    gl_line_style_plain();
}

void draw_frame_axes(const cCoord_frame& frame, float length)
{
    cGizmo_services& services = gizmo_services();
    const cVec3 ends[3] = {frame.x_axis(length), frame.y_axis(length), frame.z_axis(length)};
    glBegin(GL_LINES);
    for (int i = 0; i < 3; ++i) {
        // Colour may change inside the block, unlike line width, so one block serves all three
        // axes.
        gl_set_colour(services.axis_color(i));
        vertex(frame.origin);
        vertex(frame.origin + ends[i]);
    }
    glEnd();
}

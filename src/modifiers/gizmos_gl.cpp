// The GL form of the gizmo painter: fixed-function GL through the helpers
// of foundation/gl_draw.h. Main thread, with the GL context current.
#include <GL/gl.h>

#include "foundation/gl_draw.h"
#include "modifiers/gizmos.h"

namespace {

void vertex(const cVec3& p) { glVertex3f(p.x, p.y, p.z); }

// Each override issues its GL call immediately and stores nothing in the object. Depth test,
// lighting, line width and colour live in the GL context, so a change made here also affects later
// drawing until it is set again.
class cGl_gizmo_painter : public cGizmo_painter {
public:
    // Asks GL rather than a cached flag, so the answer also reflects changes made outside the
    // painter.
    bool depth_test_enabled() override { return glIsEnabled(GL_DEPTH_TEST) == GL_TRUE; }
    void set_depth_test(bool on) override
    {
        if (on)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
    }
    void set_lighting(bool on) override { gl_set_lighting(on); }
    void line_style_smooth() override { gl_line_style_smooth(); }
    void line_style_plain() override { gl_line_style_plain(); }
    void line_width(float width) override { glLineWidth(width); }
    // The primitive stays open until end_strip. In between only strip_point belongs: GL rejects
    // state changes such as glEnable or glLineWidth there.
    void begin_strip() override { glBegin(GL_LINE_STRIP); }
    void strip_point(const cVec3& p, const cColor_rgba& colour) override
    {
        // The colour comes first because glVertex captures the current colour.
        gl_set_colour(colour);
        vertex(p);
    }
    void end_strip() override { glEnd(); }
    void polyline(const cVec3* points, const cColor_rgba* colours, int count, bool closed) override
    {
        // A loop adds the segment from last point to first: four points give four segments closed,
        // three open.
        glBegin(closed ? GL_LINE_LOOP : GL_LINE_STRIP);
        for (int i = 0; i < count; ++i) {
            gl_set_colour(colours[i]);
            vertex(points[i]);
        }
        glEnd();
    }
    void arrow(const cVec3& from, const cVec3& to, const cColor_rgba& colour, float width, float cone,
               float tip_ratio) override
    {
        draw_arrow_3d(from, to, colour, width, cone, tip_ratio);
    }
    void line_with_point(const cVec3& from, const cVec3& to, const cColor_rgba& colour, float width,
                         float point_size) override
    {
        draw_line_with_point(from, to, colour, width, point_size);
    }
    void circle(const cCoord_frame& frame, float radius, const cColor_rgba& colour) override
    {
        draw_circle_3d(frame, radius, colour, true, 0);
    }
    void box(const cCoord_frame& frame, const cVec3& half_sizes, const cColor_rgba& colour, int option) override
    {
        draw_box_in_frame(frame, half_sizes, colour, option);
    }
    void frame_axes(const cCoord_frame& frame, float length) override { draw_frame_axes(frame, length); }
};

// Construction makes no GL call, so this can exist before a context does.
cGl_gizmo_painter g_gl_painter;

} // namespace

cGizmo_painter& gl_gizmo_painter() { return g_gl_painter; }

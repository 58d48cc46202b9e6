#pragma once
// Small GL drawing helpers shared by the lower layers and the renderer:
// lighting switches, the two line styles, colours, box corner brackets and
// guide lines to box walls. Legacy fixed-function GL; main thread only, with
// a current context.
#include "foundation/box_bounds.h"
#include "foundation/colour.h"
#include "foundation/coord_frame.h"

// The graphics settings the line styles read; the renderer owns the values
// and writes them whenever its settings change.
struct cGl_line_settings {
    uint8_t smooth_lines = 1;    // "Antialiased lines"
    float smooth_width = 1.0f;   // line width with smoothing
    float plain_width = 1.0f;    // line width without smoothing
    uint8_t scale_with_ui = 0;   // widths follow the UI scale
    float ui_scale = 1.0f;
};
extern cGl_line_settings g_gl_line_settings;

bool gl_lighting_enabled();
void gl_disable_lighting();
void gl_set_lighting(bool on);

// With line smoothing on in the settings: the smoothing hint, the smooth
// width and GL_LINE_SMOOTH; otherwise the plain style.
void gl_line_style_smooth();
// The plain width, line smoothing off, the smoothing hint at nicest.
void gl_line_style_plain();

void gl_set_colour(const cColor_rgba& colour);
void gl_set_colour_alpha(const cColor_rgba& colour, int alpha);

// The bracket of one box corner in GL lines, in the colour's red, green and
// blue at full opacity: the corner is the frame's origin -+ size / 2 per
// axis (+ where the flag is set), and three stubs of 0.3 x the size run
// along the frame's X, Y and Z axes, into the box for a frame with default axes.
void draw_box_corner_bracket(const cCoord_frame& frame, const cVec3& size, const cColor_rgba& colour, bool high_x,
                             bool high_y, bool high_z);

// Guide lines, in the colour, from every point to the walls of the box that
// face away from the camera (the eye taken from the saved modelview matrix).
void draw_guides_to_box_walls(const cBox_bounds& box, const cPoint_list& points, const cColor_rgba& colour);

// The camera eye in world coordinates from a rigid modelview matrix
// (column-major, as GL stores it).
cVec3 eye_from_modelview(const double modelview[16]);

// ---- Gizmo shapes ---------------------------------------------------------------

// The segment count of a circular shape of radius r given no count of its
// own: int((r - 2) * 88 / 62 + 9) clamped to 8..64 (r = 2 gives 9).
int circle_segment_count(float radius);

// A smooth line from `from` to `to` of the line width and a cone tip. A cone
// length of 0, or one not shorter than the arrow, becomes 0.28 of the
// arrow's length; the cone's radius is its length times the tip ratio. An
// arrow from a point to itself is drawn along (0.0001, 0, 0). Lighting is
// off while drawing and restored; the line width is left at 1.
void draw_arrow_3d(const cVec3& from, const cVec3& to, const cColor_rgba& colour, float line_width,
                   float cone_length, float tip_ratio);
// A smooth line and a GL point of the size at `to`; lighting off while
// drawing and restored, line width and point size back to 1.
void draw_line_with_point(const cVec3& from, const cVec3& to, const cColor_rgba& colour, float line_width,
                          float point_size);
// The faces of a box centred on the frame's origin along its unit axes, with
// the half sizes along X, Y and Z: filled, all six faces; with outline 1, the
// outlines of the two Z faces and the two X faces only, which together cover
// all twelve edges.
void draw_box_in_frame(const cCoord_frame& frame, const cVec3& half_sizes, const cColor_rgba& colour, int outline);
// A circle in the frame's XY plane around its origin: a line loop (outline)
// or a polygon through origin + X r cos t + Y r sin t for t = 0, k, 2k, ...
// below 360, k = 360 div n; n = circle_segment_count(r) when 0. Smooth line
// style while drawing, plain afterwards.
void draw_circle_3d(const cCoord_frame& frame, float radius, const cColor_rgba& colour, bool outline, int segments);
// Three lines of the length from the frame's origin along its X, Y and Z, in
// the axis colours 0, 1 and 2 of the gizmo services.
void draw_frame_axes(const cCoord_frame& frame, float length);

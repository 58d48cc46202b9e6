#pragma once
// The small immediate-mode shapes every overlay is built from: 3D lines,
// dashed lines, arrows and axis tripods for gizmos; rings, rectangles,
// bands and grids laid into a coordinate frame; spheres; and the 2D
// rectangles, triangles, gradients, soft frames and outlined icons of the UI.
// Free functions without state of their own. Every vertex, colour, line
// width and switch goes through the GL table mesh_gl() (src/mesh/mesh_gl.h),
// so tests record the shapes without a window.
//
// Shapes already kept by the foundation (src/foundation/gl_draw.h) are used
// from there: gl_set_colour / gl_set_colour_alpha, the lighting switches and
// line styles, draw_arrow_3d, draw_line_with_point, draw_circle_3d,
// draw_box_in_frame, draw_box_corner_bracket (the ticks of a box corner),
// draw_guides_to_box_walls (lines from points to the far box walls),
// draw_frame_axes and the segment rule circle_segment_count.
//
// Colours are four bytes; 2D positions are 16-bit window pixels of the
// current top-left 2D projection (y downwards); frames are cCoord_frame, read
// through their axes scaled to a length. Main thread, with a current context.
#include <cstdint>

#include "foundation/colour.h"
#include "foundation/coord_frame.h"
#include "foundation/gl_draw.h"
#include "foundation/vec3.h"

struct cSprite_cell;

// ---- colour and state ---------------------------------------------------------------

bool gl_is_enabled(uint32_t capability);
void gl_set_line_width(float width);
// Opaque black when the brightness int((r + g + b) / 765 x 255), taken as a
// byte, is at most 128, else opaque white.
cColor_rgba nearest_black_or_white(const cColor_rgba& colour);

// ---- 3D lines and arrows --------------------------------------------------------------

// A smooth line and a filled triangle head with its tip at `to`: head length
// L (0: a quarter of the arrow's length) and head width W (0: a fifth of the
// length). Line width back to 1 and smoothing off afterwards. An arrow from
// a point to itself has no direction: it draws its zero-length line only.
void draw_arrow_2d(int16_t from_x, int16_t from_y, int16_t to_x, int16_t to_y, const cColor_rgba& colour,
                   float line_width, float head_length, float head_width);
// A line strip a -> midpoint -> b: the ends in the colour, the midpoint with
// the middle alpha.
void draw_line_mid_alpha(const cVec3& a, const cVec3& b, const cColor_rgba& colour, uint8_t middle_alpha);
// Every other dash of length L from `from` towards `to` (L = 0: 0.015 x the
// view scale). Fewer than one or more than 128 dashes, or no usable length,
// give one solid segment. With own_batch the function opens and closes its
// run of GL lines; otherwise the caller has one open.
void draw_dashed_line(const cVec3& from, const cVec3& to, const cColor_rgba& colour, float dash_length,
                      bool own_batch);
// Opaque lines a-b and a-c, each as two halves meeting at its midpoint.
void draw_corner_lines(const cVec3& a, const cVec3& b, const cVec3& c, const cColor_rgba& colour);
void draw_quad_points(const cVec3& p1, const cVec3& p2, const cVec3& p3, const cVec3& p4,
                      const cColor_rgba& colour);
// A sphere of n slices and n stacks around the centre: quad strips with
// normals, or (wire) a line loop per stack ring and a line strip per slice.
// n below 2 draws nothing.
void draw_sphere(const cVec3& centre, float radius, const cColor_rgba& colour, bool wire, int n);
// Three arrows along the frame's axes (line width 1, automatic head, head
// radius factor 0.25), then a loop joining the axes at 0.3 x the length.
void draw_axis_tripod(const cCoord_frame& frame, float length, const cColor_rgba& colour_x,
                      const cColor_rgba& colour_y, const cColor_rgba& colour_z);
// The tripod in the UI's axis colours; the same with every alpha replaced.
void draw_axis_tripod_theme(const cCoord_frame& frame, float length);
void draw_axis_tripod_alpha(const cCoord_frame& frame, float length, uint8_t alpha);
// The letters X, Y and Z as strokes in the camera's plane beyond the frame's
// origin along world x, y and z: size s, offset t, pushed further out the
// more the axis points at the camera. Lighting off while drawing.
void draw_axis_letters(const cCoord_frame& frame, const cCoord_frame& camera_frame, float size, float offset,
                       bool show_x, bool show_y, bool show_z);

// ---- shapes in a frame (centred on its origin) -------------------------------------

// A quad strip between radii r1 and r2 in the frame's XY plane, the inner
// colour at the smaller radius: n segments (0: by the segment rule of the
// smaller radius) from s0 to s0 + 360 degrees, s0 half a step with
// half_step. Equal radii draw nothing.
void draw_ring_in_frame(const cCoord_frame& frame, int16_t r1, int16_t r2, const cColor_rgba& inner,
                        const cColor_rgba& outer, int segments, bool half_step);
// The rectangle origin -+ a X -+ b Y, normal Z: a line loop or a quad.
void draw_rect_in_frame(const cCoord_frame& frame, float half_width, float half_height, const cColor_rgba& colour,
                        bool outline);
// The band from the square of half size a in the frame plane to the square of
// half size b lifted by c along Z: a quad strip, or (as_lines) its five
// connecting segments. Nothing for a colour of alpha 0.
void draw_band_in_frame(const cCoord_frame& frame, float a, float b, float c, const cColor_rgba& colour,
                        bool as_lines);
void draw_band_with_outline(const cCoord_frame& frame, float a, float b, float c, const cColor_rgba& fill,
                            const cColor_rgba& line);
// 2n + 1 lines along each of the frame's X and Y, spanning -s..s, relative to
// the current model-view origin (the frame's origin is not added). n <= 0
// draws nothing.
void draw_grid_lines(const cCoord_frame& frame, const cColor_rgba& colour, int n, float half_size);
// A grid of c divisions each way over the square of half size a: lines
// weighted by their index (multiples of c/2, c/4, c/6 stronger) and fading to
// nothing at the edge, at opacity e (0..255); an optional centre cross, a
// border and a fill of the given alpha. c <= 0 draws nothing.
void draw_graded_grid(const cCoord_frame& frame, const cColor_rgba& colour, float half_size, uint8_t fill_alpha,
                      int divisions, bool border, float opacity, bool centre_cross);

// ---- 2D shapes (window pixels, y downwards) -----------------------------------------

// A line loop or polygon of n points on the circle (0: by the segment rule),
// coordinates truncated to integers; smooth line style while drawing.
void draw_circle_2d(int16_t cx, int16_t cy, float radius, const cColor_rgba& colour, bool outline, int segments);
// A fan from the centre (centre colour) to the rim (rim colour), closed.
void draw_disc_2d(int16_t x, int16_t y, float radius, const cColor_rgba& centre, const cColor_rgba& rim,
                  int segments);
// A square of side s at (x, y), or in modes 6..9 a right triangle with its
// right angle at (x, y) opening right-down (6), left-down (7), right-up (8)
// or left-up (9); filled modes 6, 8 and 9 take side s + 1.
void draw_rect_2d(int16_t x, int16_t y, int16_t size, int mode, const cColor_rgba& colour, bool outline);
// Four filled right triangles in the corners of the rectangle, legs d + 1
// (top-right: d).
void draw_rect_corner_marks(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& colour, int16_t d);
// One quad whose corner alphas are the colour's alpha times the factors,
// given top-left, top-right, bottom-left, bottom-right.
void draw_rect_corner_alpha(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& colour, float top_left,
                            float top_right, float bottom_left, float bottom_right);
void draw_gradient_rect_h(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& left,
                          const cColor_rgba& right);
void draw_gradient_rect_v(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& top,
                          const cColor_rgba& bottom);
// A strip around the rectangle fading from the colour to alpha 0 over b pixels.
void draw_soft_frame(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& colour, int16_t border);
void draw_line_2d(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const cColor_rgba& colour);
void draw_polyline_2d(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                      const cColor_rgba& colour);
// A rule of two UI line widths in colour 2 with its upper line width in
// colour 1; with colour blending off both are first made opaque over the
// colour scheme's base.
void draw_two_tone_rule(int16_t x, int16_t y, int16_t w, const cColor_rgba& colour_1, const cColor_rgba& colour_2);
// A sprite cell in the square of half size r around (x, y): in the theme
// text colour (black or white when asked; a third of its alpha unless
// keep_alpha) over a one-pixel outline of contrasting colour; with colour
// blending off, plain opaque white.
void draw_icon_outlined(const cSprite_cell& cell, int16_t x, int16_t y, int16_t r, bool keep_alpha,
                        bool black_or_white);

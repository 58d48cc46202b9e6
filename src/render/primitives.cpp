// The renderer's immediate-mode shapes. Everything goes through mesh_gl(),
// the one GL table, so that a recording table sees each vertex with the
// colour in force; only the arrows of the tripod are the foundation's own,
// which call GL directly.
#include "render/primitives.h"

#include <GL/gl.h>

#include <cmath>

#include "foundation/scalar.h"
#include "foundation/services.h"
#include "mesh/mesh_gl.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/texture.h"

namespace {

void vertex_2d(cMesh_gl& gl, float x, float y) { gl.vertex(cVec3{x, y, 0.0f}); }

// Clamping comes before the cast because a bare cast to a byte wraps: 256 would turn into 0 and
// make an opaque colour invisible.
cColor_rgba with_alpha(const cColor_rgba& colour, int alpha)
{
    if (alpha < 0) alpha = 0;
    if (alpha > 255) alpha = 255;
    return {colour.r, colour.g, colour.b, static_cast<uint8_t>(alpha)};
}

int brightness(const cColor_rgba& c)
{
    // int((r + g + b) / 765 x 255) taken as a byte: (r + g + b) / 3 exactly.
    return (c.r + c.g + c.b) / 3;
}

// Lighting off for the length of a shape, back as it was afterwards.
class cUnlit_scope {
public:
    // The current lighting state is read before it is switched off, so scopes can nest: an inner
    // one finds lighting off and leaves it off.
    cUnlit_scope() : gl_(mesh_gl()), lit_(gl_.lighting_enabled()) { gl_.set_lighting(false); }
    ~cUnlit_scope() { gl_.set_lighting(lit_); }
    // A copy would run the destructor a second time and set the lighting state again at the wrong
    // moment.
    cUnlit_scope(const cUnlit_scope&) = delete;
    cUnlit_scope& operator=(const cUnlit_scope&) = delete;

private:
    // gl_ has to stay declared before lit_. Members are initialised in declaration order, and lit_
    // is read through gl_.
    cMesh_gl& gl_;
    bool lit_;
};

} // namespace

// ---- colour and state ---------------------------------------------------------------

bool gl_is_enabled(uint32_t capability) { return mesh_gl().is_enabled(capability); }

void gl_set_line_width(float width) { mesh_gl().set_line_width(width); }

cColor_rgba nearest_black_or_white(const cColor_rgba& colour)
{
    // The limit itself counts as dark: grey 128 gives black, grey 129 gives white. The alpha of
    // the input is dropped; the result is opaque either way.
    return brightness(colour) <= 128 ? cColor_rgba{0, 0, 0, 255} : cColor_rgba{255, 255, 255, 255};
}

// ---- 3D lines and arrows --------------------------------------------------------------

void draw_arrow_2d(int16_t from_x, int16_t from_y, int16_t to_x, int16_t to_y, const cColor_rgba& colour,
                   float line_width, float head_length, float head_width)
{
    cMesh_gl& gl = mesh_gl();
    // Width and smoothing are set before begin, since GL accepts neither change between begin and
    // end.
    gl.set_line_width(line_width);
    gl.enable(GL_LINE_SMOOTH);
    gl.set_colour(colour);
    gl.begin(GL_LINES);
    vertex_2d(gl, from_x, from_y);
    vertex_2d(gl, to_x, to_y);
    gl.end();
    const float dx = static_cast<float>(to_x - from_x), dy = static_cast<float>(to_y - from_y);
    const float d = std::sqrt(dx * dx + dy * dy);
    // Without a direction the head has no orientation (and the unit vector
    // would divide by zero): the zero-length line is all there is.
    if (d > 0.0f) {
        // A head size of 0 means in proportion to the arrow: a quarter of its length long and a
        // fifth of it wide. From (0, 0) to (100, 0) that gives length 25 and half width 10.
        const float length = head_length != 0.0f ? head_length : 0.25f * d;
        const float half_width = (head_width != 0.0f ? head_width : 0.2f * d) / 2.0f;
        const float ux = dx / d, uy = dy / d;
        // (bx, by) is the middle of the head's base, and (-uy, ux) is the direction across the
        // shaft. In the example above the base is at (75, 0) and its corners are (75, 10) and (75,
        // -10).
        const float bx = to_x - ux * length, by = to_y - uy * length;
        gl.begin(GL_TRIANGLES);
        vertex_2d(gl, to_x, to_y);
        vertex_2d(gl, bx - uy * half_width, by + ux * half_width);
        vertex_2d(gl, bx + uy * half_width, by - ux * half_width);
        gl.end();
    }
    // The state goes to width 1 and no smoothing, not to what it was before the call. A caller
    // with its own line style has to set it again.
    gl.set_line_width(1.0f);
    gl.disable(GL_LINE_SMOOTH);
}

void draw_line_mid_alpha(const cVec3& a, const cVec3& b, const cColor_rgba& colour, uint8_t middle_alpha)
{
    cMesh_gl& gl = mesh_gl();
    // GL interpolates colour only between vertices, so the line needs a real vertex in the middle
    // to carry middle_alpha. The end colour is then set again before b, or the second half would
    // keep the middle alpha.
    const cVec3 middle = (a + b) * 0.5f;
    gl.begin(GL_LINE_STRIP);
    gl.set_colour(colour);
    gl.vertex(a);
    gl.set_colour(with_alpha(colour, middle_alpha));
    gl.vertex(middle);
    gl.set_colour(colour);
    gl.vertex(b);
    gl.end();
}

void draw_dashed_line(const cVec3& from, const cVec3& to, const cColor_rgba& colour, float dash_length,
                      bool own_batch)
{
    cMesh_gl& gl = mesh_gl();
    float dash = dash_length;
    // A dash length of 0 asks for one that follows the view scale.
    if (dash == 0.0f) dash = 0.015f * view_services().view_scale();
    const cVec3 d = to - from;
    // The count is judged in double before it becomes an int: a dash of no
    // usable length (a view scale of 0) would give an infinite count.
    const double count = dash > 0.0f ? static_cast<double>(d.length()) / static_cast<double>(dash) : 0.0;
    // With own_batch false the caller must already have a GL_LINES batch open and must end it. The
    // vertices below come in pairs, so many dashed lines can share one batch.
    if (own_batch) gl.begin(GL_LINES);
    gl.set_colour(colour);
    // Less than one dash, or more than 128, falls back to one solid line, which bounds the
    // vertices per call. The test is written as a negation so that a NaN count, which fails both
    // comparisons, also takes this branch.
    if (!(count >= 1.0 && count <= 128.0)) {
        gl.vertex(from);
        gl.vertex(to);
    } else {
        cVec3 step = d;
        step.set_length(dash);
        const int n = static_cast<int>(count);
        // Even steps are drawn and odd ones are gaps. Length 9.5 with dash 1 gives n = 9 and
        // dashes starting at 0, 2, 4, 6 and 8. As n is rounded down, the last dash ends at or
        // before the end point.
        for (int k = 0; k < n; k += 2) {
            const cVec3 p = from + step * static_cast<float>(k);
            gl.vertex(p);
            gl.vertex(p + step);
        }
    }
    if (own_batch) gl.end();
}

void draw_corner_lines(const cVec3& a, const cVec3& b, const cVec3& c, const cColor_rgba& colour)
{
    cMesh_gl& gl = mesh_gl();
    // Each of the two sides, a to b and a to c, is drawn as two halves that meet at its midpoint.
    // The alpha of the colour passed in is ignored and replaced by 255.
    const cVec3 mid_b = (a + b) * 0.5f, mid_c = (a + c) * 0.5f;
    gl.set_colour(with_alpha(colour, 255));
    gl.begin(GL_LINES);
    for (const cVec3* p : {&a, &mid_b, &mid_b, &b, &a, &mid_c, &mid_c, &c}) gl.vertex(*p);
    gl.end();
}

void draw_quad_points(const cVec3& p1, const cVec3& p2, const cVec3& p3, const cVec3& p4,
                      const cColor_rgba& colour)
{
    // The points must go round the outline in order, either way; a crosswise order would give a
    // folded quad.
    cMesh_gl& gl = mesh_gl();
    gl.set_colour(colour);
    gl.begin(GL_QUADS);
    for (const cVec3* p : {&p1, &p2, &p3, &p4}) gl.vertex(*p);
    gl.end();
}

namespace {

// The unit direction of stack j (0 at +Z, n at -Z) and slice i on a sphere
// of n stacks and n slices.
cVec3 sphere_direction(int stack, int slice, int n)
{
    // With n = 4, stack 2 has a polar angle of 90 degrees and a ring of radius 1, the equator.
    // Stacks 0 and n shrink to the poles, where all slices meet.
    const float polar = 180.0f * static_cast<float>(stack) / static_cast<float>(n);
    const float azimuth = 360.0f * static_cast<float>(slice) / static_cast<float>(n);
    const float ring = sin_deg(polar);
    return {ring * cos_deg(azimuth), ring * sin_deg(azimuth), cos_deg(polar)};
}

} // namespace

void draw_sphere(const cVec3& centre, float radius, const cColor_rgba& colour, bool wire, int n)
{
    // n is a divisor in sphere_direction, so 0 must not get through, and a single stack would join
    // pole to pole without enclosing anything.
    if (n < 2) return;
    cMesh_gl& gl = mesh_gl();
    gl.set_colour(colour);
    if (wire) {
        // The stack rings between the poles, then the slices pole to pole.
        for (int j = 1; j < n; ++j) {
            gl.begin(GL_LINE_LOOP);
            // The loop closes itself, so slice n, which equals slice 0, is left out here. The
            // filled strips below do not close and have to include it.
            for (int i = 0; i < n; ++i) {
                const cVec3 u = sphere_direction(j, i, n);
                // The direction doubles as the normal and stays independent of the radius. It has
                // to precede the vertex, because GL attaches the normal in force when the vertex
                // arrives.
                gl.normal(u);
                gl.vertex(centre + u * radius);
            }
            gl.end();
        }
        for (int i = 0; i < n; ++i) {
            gl.begin(GL_LINE_STRIP);
            for (int j = 0; j <= n; ++j) {
                const cVec3 u = sphere_direction(j, i, n);
                gl.normal(u);
                gl.vertex(centre + u * radius);
            }
            gl.end();
        }
        return;
    }
    // One strip per pair of neighbouring stacks: each slice adds a point on stack j and one on j +
    // 1. At the poles one edge of the strip collapses to a point.
    for (int j = 0; j < n; ++j) {
        gl.begin(GL_QUAD_STRIP);
        for (int i = 0; i <= n; ++i) {
            for (int s = 0; s < 2; ++s) {
                const cVec3 u = sphere_direction(j + s, i, n);
                gl.normal(u);
                gl.vertex(centre + u * radius);
            }
        }
        gl.end();
    }
}

void draw_axis_tripod(const cCoord_frame& frame, float length, const cColor_rgba& colour_x,
                      const cColor_rgba& colour_y, const cColor_rgba& colour_z)
{
    const cVec3& o = frame.origin;
    draw_arrow_3d(o, o + frame.x_axis(length), colour_x, 1.0f, 0.0f, 0.25f);
    draw_arrow_3d(o, o + frame.y_axis(length), colour_y, 1.0f, 0.0f, 0.25f);
    draw_arrow_3d(o, o + frame.z_axis(length), colour_z, 1.0f, 0.0f, 0.25f);
    // The loop joins the outer corners of three squares that lie between the axes, with sides 0.3
    // of the axis length. Neighbouring points differ by a single axis step, so each edge runs
    // parallel to an axis, including the closing one from z + x back to x.
    const float l = 0.3f * length;
    const cVec3 x = frame.x_axis(l), y = frame.y_axis(l), z = frame.z_axis(l);
    cMesh_gl& gl = mesh_gl();
    gl.begin(GL_LINE_LOOP);
    gl.set_colour(colour_x);
    gl.vertex(o + x);
    gl.vertex(o + x + y);
    gl.set_colour(colour_y);
    gl.vertex(o + y);
    gl.vertex(o + y + z);
    gl.set_colour(colour_z);
    gl.vertex(o + z);
    gl.vertex(o + z + x);
    gl.end();
}

void draw_axis_tripod_theme(const cCoord_frame& frame, float length)
{
    cGizmo_services& services = gizmo_services();
    draw_axis_tripod(frame, length, services.axis_color(0), services.axis_color(1), services.axis_color(2));
}

void draw_axis_tripod_alpha(const cCoord_frame& frame, float length, uint8_t alpha)
{
    cGizmo_services& services = gizmo_services();
    // The given alpha replaces that of the theme colours; it does not multiply it.
    draw_axis_tripod(frame, length, with_alpha(services.axis_color(0), alpha),
                     with_alpha(services.axis_color(1), alpha), with_alpha(services.axis_color(2), alpha));
}

void draw_axis_letters(const cCoord_frame& frame, const cCoord_frame& camera_frame, float size, float offset,
                       bool show_x, bool show_y, bool show_z)
{
    cMesh_gl& gl = mesh_gl();
    gl.enable(GL_LINE_SMOOTH);
    // Lighting stays off until the function returns, so all strokes show their plain colour.
    // Smoothing is not covered by this scope and is switched off by hand at the end.
    cUnlit_scope unlit;
    const cVec3 view = camera_frame.z_axis(1.0f);
    // The strokes are built from the camera's own axes, so the letters face the viewer however the
    // frame is turned. f is half the letter height and 0.85 f half its width: size 10 gives 8.5
    // and 7.225.
    const float f = 0.85f * size;
    const cVec3 across = camera_frame.x_axis(0.85f * f), up = camera_frame.y_axis(f);
    // Strokes of the letters in units of (across, up).
    struct cStroke {
        float u0, v0, u1, v1;
    };
    // Z has its diagonal from (1, -1) to (-1, 1), and Y has its fork at v = -1, so v = -1 is the
    // top edge of the letters.
    static const cStroke k_x[] = {{-1, -1, 1, 1}, {1, -1, -1, 1}};
    static const cStroke k_y[] = {{-1, -1, 0, 0}, {1, -1, -1, 1}};
    static const cStroke k_z[] = {{-1, -1, 1, -1}, {1, -1, -1, 1}, {-1, 1, 1, 1}};
    struct cLetter {
        bool shown;
        const cStroke* strokes;
        int count;
        cVec3 world_axis;
    };
    const cLetter letters[3] = {{show_x, k_x, 2, {1, 0, 0}}, {show_y, k_y, 2, {0, 1, 0}},
                                {show_z, k_z, 3, {0, 0, 1}}};
    cGizmo_services& services = gizmo_services();
    for (int k = 0; k < 3; ++k) {
        if (!letters[k].shown) continue;
        const cVec3 axis = k == 0 ? frame.x_axis(1.0f) : k == 1 ? frame.y_axis(1.0f) : frame.z_axis(1.0f);
        // The more the axis points at the camera, the further out its letter.
        const float push = static_cast<float>(pow_int(std::fabs(static_cast<double>(axis.dot(view))), 7)) * size * 9.0f;
        // The seventh power keeps the push near zero until the axis almost lines up with the view.
        // With size 1 and offset 0 the letter sits at 2 for an axis seen from the side, at about
        // 2.07 for a dot product of 0.5, and at 11 for one seen end on.
        const cVec3 at = frame.origin + letters[k].world_axis * (2.0f * size + offset + push);
        gl.set_colour(services.axis_color(k));
        gl.begin(GL_LINES);
        for (int s = 0; s < letters[k].count; ++s) {
            const cStroke& st = letters[k].strokes[s];
            gl.vertex(at + across * st.u0 + up * st.v0);
            gl.vertex(at + across * st.u1 + up * st.v1);
        }
        gl.end();
    }
    gl.disable(GL_LINE_SMOOTH);
}

// ---- shapes in a frame ------------------------------------------------------------------

void draw_ring_in_frame(const cCoord_frame& frame, int16_t r1, int16_t r2, const cColor_rgba& inner,
                        const cColor_rgba& outer, int segments, bool half_step)
{
    if (r1 == r2) return;
    // The radii may come in either order: the colour `inner` goes with the smaller one in both
    // cases.
    const float small = r1 < r2 ? r1 : r2, large = r1 < r2 ? r2 : r1;
    const int n = segments > 0 ? segments : circle_segment_count(small);
    int step = 360 / n;
    if (step < 1) step = 1;  // more than 360 segments: one degree apart
    // A half step turns the ring by half a segment: 12 segments step by 30 degrees and start at
    // 15.
    const int start = half_step ? step / 2 : 0;
    cMesh_gl& gl = mesh_gl();
    gl.begin(GL_QUAD_STRIP);
    // The strip closes on its first angle also when the step does not
    // divide 360 (11 segments step by 32 degrees and end at 352).
    for (int t = start;; t += step) {
        if (t > start + 360) t = start + 360;
        const float c = cos_deg(static_cast<float>(t)), s = sin_deg(static_cast<float>(t));
        gl.set_colour(inner);
        // Both edges use the same texture coordinate, so with texturing on the whole ring takes
        // one sample and shows no image.
        gl.tex_coord(0.5f, 0.5f);
        gl.vertex(frame.origin + frame.x_axis(small * c) + frame.y_axis(small * s));
        gl.set_colour(outer);
        gl.tex_coord(0.5f, 0.5f);
        gl.vertex(frame.origin + frame.x_axis(large * c) + frame.y_axis(large * s));
        // The exit test follows the vertices, so the pair at start + 360 is still sent and closes
        // the strip.
        if (t == start + 360) break;
    }
    gl.end();
}

void draw_rect_in_frame(const cCoord_frame& frame, float half_width, float half_height, const cColor_rgba& colour,
                        bool outline)
{
    cMesh_gl& gl = mesh_gl();
    const cVec3 a = frame.x_axis(half_width), b = frame.y_axis(half_height);
    const cVec3& o = frame.origin;
    gl.set_colour(colour);
    // The corners run round the rectangle, which suits both a closed loop and a quad.
    gl.begin(outline ? GL_LINE_LOOP : GL_QUADS);
    gl.normal(frame.z_axis(1.0f));
    gl.vertex(o - a - b);
    gl.vertex(o + a - b);
    gl.vertex(o + a + b);
    gl.vertex(o - a + b);
    gl.end();
}

void draw_band_in_frame(const cCoord_frame& frame, float a, float b, float c, const cColor_rgba& colour,
                        bool as_lines)
{
    // Alpha 0 skips the band entirely, so draw_band_with_outline can leave out its fill or its
    // lines through the colour alone.
    if (colour.a == 0) return;
    // The band is the side wall between a square of half size a in the frame's plane and one of
    // half size b lifted by c along z. The fifth corner repeats the first to close the strip.
    static const float k_corners[5][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {1, 1}};  // (x, y) signs
    const cVec3& o = frame.origin;
    const cVec3 lift = frame.z_axis(c);
    cMesh_gl& gl = mesh_gl();
    gl.set_colour(colour);
    gl.begin(as_lines ? GL_LINES : GL_QUAD_STRIP);
    for (const auto& k : k_corners) {
        // Each pass sends one lower and one upper point. As a strip they form the walls; as
        // GL_LINES each pair is one edge from the lower square to the upper.
        gl.vertex(o + frame.x_axis(a * k[0]) + frame.y_axis(a * k[1]));
        gl.vertex(o + lift + frame.x_axis(b * k[0]) + frame.y_axis(b * k[1]));
    }
    gl.end();
}

void draw_band_with_outline(const cCoord_frame& frame, float a, float b, float c, const cColor_rgba& fill,
                            const cColor_rgba& line)
{
    // The fill goes first so that the lines are drawn over it.
    draw_band_in_frame(frame, a, b, c, fill, false);
    draw_band_in_frame(frame, a, b, c, line, true);
}

void draw_grid_lines(const cCoord_frame& frame, const cColor_rgba& colour, int n, float half_size)
{
    if (n <= 0) return;  // the spacing s / n would divide by zero
    cMesh_gl& gl = mesh_gl();
    gl.line_style_smooth();
    gl.set_colour(colour);
    gl.begin(GL_LINES);
    const cVec3 xs = frame.x_axis(half_size), ys = frame.y_axis(half_size);
    // Both ends are included, giving 2n + 1 lines each way. With n = 2 and half_size 10 they lie
    // at -10, -5, 0, 5 and 10.
    for (int i = -n; i <= n; ++i) {
        const float t = static_cast<float>(i) * half_size / static_cast<float>(n);
        const cVec3 yt = frame.y_axis(t), xt = frame.x_axis(t);
        gl.vertex(yt - xs);
        gl.vertex(yt + xs);
        gl.vertex(xt - ys);
        gl.vertex(xt + ys);
    }
    gl.end();
    gl.line_style_plain();
}

namespace {

// The weight of grid line i (in 255ths): stronger on multiples of the
// intervals c/2, c/4 and c/6. An interval of 0 (fewer than 2, 4 or 6
// divisions) marks no line rather than dividing by zero.
int graded_weight(int i, int h2, int h4, int h6)
{
    if (h2 > 0 && i % h2 == 0) return 200;
    if (h4 > 0 && i % h4 == 0) return 150;
    if (h6 > 0 && i % h6 == 0) return 100;
    return 50;
}

} // namespace

void draw_graded_grid(const cCoord_frame& frame, const cColor_rgba& colour, float half_size, uint8_t fill_alpha,
                      int divisions, bool border, float opacity, bool centre_cross)
{
    const int c = divisions;
    if (c <= 0) return;
    const int h2 = c / 2, h4 = c / 4, h6 = c / 6;
    const cVec3& o = frame.origin;
    const cVec3 xa = frame.x_axis(half_size), ya = frame.y_axis(half_size);
    cMesh_gl& gl = mesh_gl();
    gl.begin(GL_LINES);
    for (int i = -c; i <= c; ++i) {
        // The centre lines are left to the wider cross drawn further down, so they are not blended
        // twice.
        if (i == 0 && centre_cross) continue;
        // The reach falls from c at the centre to 0 at the edge, so the outermost lines are fully
        // transparent and only `border` gives the grid a visible rim.
        const int reach = c - (i < 0 ? -i : i);
        // weight / 255 x e x (1 - |i| / c), as one quotient so that whole
        // results stay whole.
        const double alpha = static_cast<double>(graded_weight(i, h2, h4, h6)) * static_cast<double>(opacity) *
                             reach / (255.0 * c);
        gl.set_colour(with_alpha(colour, static_cast<int>(alpha)));
        const float u = half_size * static_cast<float>(i) / static_cast<float>(c);
        const cVec3 xu = frame.x_axis(u), yu = frame.y_axis(u);
        gl.vertex(o - xa + yu);
        gl.vertex(o + xa + yu);
        gl.vertex(o + xu - ya);
        gl.vertex(o + xu + ya);
    }
    gl.end();
    if (centre_cross) {
        // The width can only change between batches. It stays at 2 for the border as well when the
        // cross is drawn, and goes back to 1 after it.
        gl.set_line_width(2.0f);
        gl.set_colour(with_alpha(colour, static_cast<int>(static_cast<double>(opacity) * 220.0 / 255.0)));
        gl.begin(GL_LINES);
        gl.vertex(o - xa);
        gl.vertex(o + xa);
        gl.vertex(o - ya);
        gl.vertex(o + ya);
        gl.end();
    }
    if (border) {
        gl.set_colour(colour);
        gl.begin(GL_LINE_LOOP);
        gl.vertex(o - xa - ya);
        gl.vertex(o + xa - ya);
        gl.vertex(o + xa + ya);
        gl.vertex(o - xa + ya);
        gl.end();
    }
    gl.set_line_width(1.0f);
    if (fill_alpha != 0) {
        // The fill comes last and is blended over the lines. Its alpha replaces that of the
        // colour, and 0 means no fill.
        gl.set_colour(with_alpha(colour, fill_alpha));
        gl.begin(GL_QUADS);
        gl.vertex(o - xa - ya);
        gl.vertex(o + xa - ya);
        gl.vertex(o + xa + ya);
        gl.vertex(o - xa + ya);
        gl.end();
    }
}

// ---- 2D shapes ------------------------------------------------------------------------------

void draw_circle_2d(int16_t cx, int16_t cy, float radius, const cColor_rgba& colour, bool outline, int segments)
{
    const int n = segments > 0 ? segments : circle_segment_count(radius);
    const float step = 360.0f / static_cast<float>(n);
    cMesh_gl& gl = mesh_gl();
    gl.line_style_smooth();
    gl.set_colour(colour);
    gl.begin(outline ? GL_LINE_LOOP : GL_POLYGON);
    // Angle i x step rather than a running sum, which could creep below 360
    // once more and repeat the first point.
    for (int i = 0; i < n; ++i) {
        // The last angle is one step short of 360, because both the loop and the polygon close
        // themselves.
        const float d = static_cast<float>(i) * step;
        // The points are cut to whole pixels, towards zero: centre 100 and radius 10 at 45 degrees
        // gives 107.07, drawn at 107.
        vertex_2d(gl, static_cast<float>(static_cast<int>(cx + radius * cos_deg(d))),
                  static_cast<float>(static_cast<int>(cy + radius * sin_deg(d))));
    }
    gl.end();
    gl.line_style_plain();
}

void draw_disc_2d(int16_t x, int16_t y, float radius, const cColor_rgba& centre, const cColor_rgba& rim,
                  int segments)
{
    const int n = segments > 0 ? segments : circle_segment_count(radius);
    // The step is in whole degrees, so the disc can get more rim points than asked for: 11
    // segments step by 32 and place 12 points, the last at 352.
    int step = 360 / n;
    if (step < 1) step = 1;
    cMesh_gl& gl = mesh_gl();
    gl.begin(GL_TRIANGLE_FAN);
    // The fan's first vertex carries the centre colour and the others the rim colour, which makes
    // the gradient between them.
    gl.set_colour(centre);
    vertex_2d(gl, x, y);
    gl.set_colour(rim);
    for (int t = 0; t < 360; t += step)
        vertex_2d(gl, x + radius * cos_deg(static_cast<float>(t)), y + radius * sin_deg(static_cast<float>(t)));
    // The loop stops before 360, so the point at angle 0 is sent again; without it the last wedge
    // would be missing.
    vertex_2d(gl, x + radius, y);
    gl.end();
}

void draw_rect_2d(int16_t x, int16_t y, int16_t size, int mode, const cColor_rgba& colour, bool outline)
{
    // Filled triangles of modes 6, 8 and 9 are one pixel larger than asked; mode 7 and all
    // outlines keep the given size.
    const bool larger = !outline && (mode == 6 || mode == 8 || mode == 9);
    const float k = static_cast<float>(size) + (larger ? 1.0f : 0.0f);
    // In modes 6 to 9 the right angle lies at (x, y) and the mode picks the side the triangle
    // extends to. Filled mode 9 at (10, 10) with size 8 has k = 9 and the corners (10, 1), (10,
    // 10) and (1, 10). Other modes draw a square with its top left at (x, y).
    const float left = (mode == 7 || mode == 9) ? x - k : x;
    const float top = (mode == 8 || mode == 9) ? y - k : y;
    // Corners top-left, top-right, bottom-right, bottom-left; a triangle
    // mode leaves out the corner opposite its right angle.
    const float corners[4][2] = {{left, top}, {left + k, top}, {left + k, top + k}, {left, top + k}};
    const int left_out = mode == 6 ? 2 : mode == 7 ? 3 : mode == 8 ? 1 : mode == 9 ? 0 : -1;
    cMesh_gl& gl = mesh_gl();
    gl.set_colour(colour);
    gl.begin(outline ? GL_LINE_LOOP : GL_POLYGON);
    for (int i = 0; i < 4; ++i)
        if (i != left_out) vertex_2d(gl, corners[i][0], corners[i][1]);
    gl.end();
}

void draw_rect_corner_marks(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& colour, int16_t d)
{
    // The top-right mark has legs of d, the other three of d + 1: for d = 5 that is 5 against 6.
    const float l = static_cast<float>(d) + 1.0f, s = static_cast<float>(d);
    const float x0 = x, y0 = y, x1 = static_cast<float>(x + w), y1 = static_cast<float>(y + h);
    const float triangles[4][3][2] = {
        {{x0, y0}, {x0 + l, y0}, {x0, y0 + l}},  // top-left
        {{x1, y0}, {x1, y0 + s}, {x1 - s, y0}},  // top-right
        {{x1, y1}, {x1 - l, y1}, {x1, y1 - l}},  // bottom-right
        {{x0, y1}, {x0, y1 - l}, {x0 + l, y1}},  // bottom-left
    };
    cMesh_gl& gl = mesh_gl();
    gl.set_colour(colour);
    gl.begin(GL_TRIANGLES);
    for (const auto& t : triangles)
        for (const auto& p : t) vertex_2d(gl, p[0], p[1]);
    gl.end();
}

namespace {

// A quad through the corners top-left, top-right, bottom-right, bottom-left
// in the four colours.
void quad_2d(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& top_left, const cColor_rgba& top_right,
             const cColor_rgba& bottom_right, const cColor_rgba& bottom_left)
{
    // The sums are formed as int, so a right or bottom edge beyond the 16-bit range does not wrap.
    const float x1 = static_cast<float>(x + w), y1 = static_cast<float>(y + h);
    cMesh_gl& gl = mesh_gl();
    gl.begin(GL_QUADS);
    gl.set_colour(top_left);
    vertex_2d(gl, x, y);
    gl.set_colour(top_right);
    vertex_2d(gl, x1, y);
    gl.set_colour(bottom_right);
    vertex_2d(gl, x1, y1);
    gl.set_colour(bottom_left);
    vertex_2d(gl, x, y1);
    gl.end();
}

cColor_rgba scaled_alpha(const cColor_rgba& colour, float factor)
{
    // The factor scales the alpha the colour already has. Alpha 200 with 0.5 gives 100, and with 2
    // it gives 400, which with_alpha limits to 255.
    return with_alpha(colour, static_cast<int>(static_cast<float>(colour.a) * factor));
}

} // namespace

void draw_rect_corner_alpha(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& colour, float top_left,
                            float top_right, float bottom_left, float bottom_right)
{
    // The last two corners change places: the parameters name bottom left first, while quad_2d
    // goes round the outline and takes bottom right first.
    quad_2d(x, y, w, h, scaled_alpha(colour, top_left), scaled_alpha(colour, top_right),
            scaled_alpha(colour, bottom_right), scaled_alpha(colour, bottom_left));
}

void draw_gradient_rect_h(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& left,
                          const cColor_rgba& right)
{
    quad_2d(x, y, w, h, left, right, right, left);
}

void draw_gradient_rect_v(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& top,
                          const cColor_rgba& bottom)
{
    quad_2d(x, y, w, h, top, top, bottom, bottom);
}

void draw_soft_frame(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& colour, int16_t border)
{
    const float b = border, x0 = x, y0 = y, x1 = static_cast<float>(x + w), y1 = static_cast<float>(y + h);
    // Each corner with the point b further out diagonally.
    const float ring[5][4] = {{x0, y0, -b, -b}, {x1, y0, b, -b}, {x1, y1, b, b}, {x0, y1, -b, b}, {x0, y0, -b, -b}};
    // The outer edge keeps the same red, green and blue and loses only its alpha, so the frame
    // fades out without shifting towards another colour.
    const cColor_rgba clear = with_alpha(colour, 0);
    cMesh_gl& gl = mesh_gl();
    gl.begin(GL_TRIANGLE_STRIP);
    // Each pass sends an inner and an outer point, and the fifth repeats the first to close the
    // ring. The area inside is not painted. A corner at (10, 10) with border 8 fades out at (2,
    // 2).
    for (const auto& p : ring) {
        gl.set_colour(colour);
        vertex_2d(gl, p[0], p[1]);
        gl.set_colour(clear);
        vertex_2d(gl, p[0] + p[2], p[1] + p[3]);
    }
    gl.end();
}

void draw_line_2d(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const cColor_rgba& colour)
{
    cMesh_gl& gl = mesh_gl();
    gl.set_colour(colour);
    gl.begin(GL_LINES);
    vertex_2d(gl, x1, y1);
    vertex_2d(gl, x2, y2);
    gl.end();
}

void draw_polyline_2d(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t x3, int16_t y3,
                      const cColor_rgba& colour)
{
    cMesh_gl& gl = mesh_gl();
    gl.set_colour(colour);
    gl.begin(GL_LINE_STRIP);
    vertex_2d(gl, x1, y1);
    vertex_2d(gl, x2, y2);
    vertex_2d(gl, x3, y3);
    gl.end();
}

void draw_two_tone_rule(int16_t x, int16_t y, int16_t w, const cColor_rgba& colour_1, const cColor_rgba& colour_2)
{
    cFrame_services& ui = frame_services();
    int t = ui.ui_line_width();
    // A width below 1 would leave both quads without height and the rule invisible.
    if (t < 1) t = 1;
    cColor_rgba first = colour_1, second = colour_2;
    if (!g_gl_context.color_blending) {
        first = ui.opaque_over_scheme_base(first);
        second = ui.opaque_over_scheme_base(second);
    }
    // The second colour covers the full height of 2t and the first is then laid over the upper
    // half. With t = 2 the first takes the upper two pixels and the second the lower two; a
    // translucent first colour lets the second show through.
    quad_2d(x, y, w, static_cast<int16_t>(2 * t), second, second, second, second);
    quad_2d(x, y, w, static_cast<int16_t>(t), first, first, first, first);
}

void draw_icon_outlined(const cSprite_cell& cell, int16_t x, int16_t y, int16_t r, bool keep_alpha,
                        bool black_or_white)
{
    const float x0 = static_cast<float>(x - r), y0 = static_cast<float>(y - r);
    const float x1 = static_cast<float>(x + r), y1 = static_cast<float>(y + r);
    if (!g_gl_context.color_blending) {
        // Without colour blending the icon is drawn once in opaque white, with no outline and no
        // use of the text colour.
        cell.draw(x0, y0, x1, y1, cColor_rgba{255, 255, 255, 255});
        return;
    }
    cColor_rgba colour = frame_services().text_colour();
    if (black_or_white) colour = nearest_black_or_white(colour);
    // This has to follow the black-or-white step, which resets alpha to 255. In that case the icon
    // ends up with alpha 85.
    if (!keep_alpha) colour.a = static_cast<uint8_t>(colour.a / 3);
    // The outline contrasts with the icon: white behind a dark icon, black
    // behind a light one.
    const cColor_rgba inverse{static_cast<uint8_t>(255 - colour.r), static_cast<uint8_t>(255 - colour.g),
                              static_cast<uint8_t>(255 - colour.b), 255};
    // Grey 200 inverts to 55 and gets a black outline; grey 50 inverts to 205 and gets a white
    // one.
    const uint8_t level = brightness(inverse) > 128 ? 255 : 0;
    // The outline follows the icon's alpha but stops growing at 140: alpha 255 gives 51 and alpha
    // 85 gives 31.
    const int outline_alpha = static_cast<int>(static_cast<float>(colour.a < 140 ? colour.a : 140) / 2.7f);
    const cColor_rgba outline{level, level, level, static_cast<uint8_t>(outline_alpha)};
    static const float k_shifts[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // Four copies shifted by one pixel leave a rim around the icon. They must come before the icon
    // itself, which would otherwise be covered by them.
    for (const auto& d : k_shifts) cell.draw(x0 + d[0], y0 + d[1], x1 + d[0], y1 + d[1], outline);
    cell.draw(x0, y0, x1, y1, colour);
}

// The drawing helpers every element and every temporary rectangle uses:
// fills and frames with corner-cut (bevelled) shapes, gradients, ellipses,
// bands and the standard plates behind buttons and switches. Everything goes
// through the installed UI painter; colours come from the current scheme.
#include <cmath>

#include "foundation/gl_draw.h"
#include "render/gl_context.h"
#include "render/view_controller.h"
#include "ui/element/ui_colour.h"
#include "ui/element/ui_element.h"
#include "ui/element/ui_painter.h"
#include "ui/theme/color_scheme.h"

namespace {

// Returns the blend by value, so that colours can be mixed inside a call's argument list; lerp
// itself writes into its first argument.
cColor_rgba mixed(const cColor_rgba& from, const cColor_rgba& to, float t)
{
    cColor_rgba out;
    from.lerp(out, to, t);
    return out;
}

bool blending_off() { return g_gl_context.color_blending == 0; }

struct cGrown {
    float x0, y0, x1, y1;
};

// A negative grow shrinks the rectangle: x = 10, w = 20 and grow = -1 give edges 11 and 29. Grow
// applies to every side, so the size changes by twice its amount.
cGrown grown(const ui_element& e, int grow)
{
    return {static_cast<float>(e.x - grow), static_cast<float>(e.y - grow), static_cast<float>(e.x + e.w + grow),
            static_cast<float>(e.y + e.h + grow)};
}

// The corner-cut octagon, clockwise from the left end of the top-left cut;
// corner k (top-left, top-right, bottom-right, bottom-left) owns vertices
// 2k and 2k + 1.
void octagon(const cGrown& r, float b, float out[8][2])
{
    // With b = 3, a rectangle starting at (10, 10) begins with (10, 13) and (13, 10). Keep b
    // within half the shorter side, or the two cuts on a side pass each other. With b = 0 both
    // vertices of a corner coincide and the shape is a plain rectangle.
    const float p[8][2] = {{r.x0, r.y0 + b}, {r.x0 + b, r.y0}, {r.x1 - b, r.y0}, {r.x1, r.y0 + b},
                           {r.x1, r.y1 - b}, {r.x1 - b, r.y1}, {r.x0 + b, r.y1}, {r.x0, r.y1 - b}};
    for (int i = 0; i < 8; ++i) {
        out[i][0] = p[i][0];
        out[i][1] = p[i][1];
    }
}

}  // namespace

// ---- fills and frames -----------------------------------------------------------------

void ui_element::fill(const cColor_rgba& c, int grow) const
{
    ui_painter().fill_rect(x - grow, y - grow, w + 2 * grow, h + 2 * grow, c);
}

void ui_element::fill_framed(const cColor_rgba& frame, const cColor_rgba& inner, int frame_width) const
{
    // The frame is a full rectangle, not a ring, so the inner fill must come second; a translucent
    // inner colour lets the frame colour show through.
    fill(frame, 0);
    fill(inner, -frame_width);
}

void ui_element::fill_bevel_gradient(const cColor_rgba& top_left, const cColor_rgba& top_right,
                                     const cColor_rgba& bottom_left, const cColor_rgba& bottom_right, int bevel,
                                     int grow) const
{
    cUI_painter& p = ui_painter();
    // Without blending the shape is a plain rectangle: the bevel is ignored and so are top_right
    // and bottom_left, the gradient running vertically between the other two colours. The
    // single-colour fills built on this method become flat rectangles then.
    if (blending_off()) {
        p.gradient_v(x - grow, y - grow, w + 2 * grow, h + 2 * grow, top_left, bottom_right);
        return;
    }
    float v[8][2];
    octagon(grown(*this, grow), static_cast<float>(bevel), v);
    const cColor_rgba corner[4] = {top_left, top_right, bottom_right, bottom_left};
    p.begin(k_ui_polygon);
    for (int i = 0; i < 8; ++i) {
        // Vertices 0 and 1 take corner 0, 2 and 3 corner 1, and so on, so both ends of a cut have
        // one colour and the blend happens between corners. The i == 0 test below is needed: (0 -
        // 1) / 2 truncates to 0, so corner 0 would be compared with itself and the first colour
        // never sent.
        const int k = i / 2;
        // The colour is sent again only where it changes.
        if (i == 0 || !(corner[k] == corner[(i - 1) / 2])) p.colour(corner[k]);
        p.vertex(v[i][0], v[i][1]);
    }
    p.end();
}

void ui_element::fill_bevel(const cColor_rgba& c, int bevel, int grow) const
{
    fill_bevel_gradient(c, c, c, c, bevel, grow);
}

void ui_element::fill_bevel_framed(const cColor_rgba& frame, const cColor_rgba& inner, int bevel,
                                   int frame_width) const
{
    // Both shapes use the same bevel, so the frame is wider along the cuts than along the sides: a
    // frame_width of 1 leaves about 1.4 pixels across each cut. The frame has to be painted first,
    // as the inner shape covers its middle.
    fill_bevel(frame, bevel, 0);
    fill_bevel(inner, bevel, -frame_width);
}

void ui_element::fill_bevel_shade() const { fill_bevel(with_alpha(g_current_color_scheme.face, 120), 3, 0); }

// Only w gives the size; h plays no part.
void ui_element::fill_circle(const cColor_rgba& c) const { ui_painter().circle(x, y, w, c, false, 0); }

void ui_element::fill_hue_disc() const
{
    cUI_painter& p = ui_painter();
    const cColor_rgba red{255, 0, 0, 255};
    p.begin(k_ui_polygon);
    // The angles run 0, 11, ... 352, which makes 33 rim vertices; the polygon closes the last 8
    // degrees itself. There is no centre vertex, so the inside is coloured purely by interpolation
    // between the rim hues.
    for (int angle = 0; angle < 360; angle += 11) {
        cColor_rgba c;
        red.with_hue(c, static_cast<float>(angle) / 360.0f);
        p.colour(c);
        const cVec3 q = ellipse_point(static_cast<float>(angle));
        p.vertex(q.x, q.y);
    }
    p.end();
}

void ui_element::draw_ellipse_outline(const cColor_rgba& c) const
{
    const int n = circle_segment_count(static_cast<float>(w));
    // The division truncates, so the loop may place more points than n: n = 50 gives a step of 7
    // and 52 points. n must lie between 1 and 360, since a step of 0 would never end the loop. The
    // count follows w alone, even for a tall ellipse.
    const int step = 360 / n;
    cUI_painter& p = ui_painter();
    p.colour(c);
    p.begin(k_ui_line_loop);
    for (int angle = 0; angle < 360; angle += step) {
        const cVec3 q = ellipse_point(static_cast<float>(angle));
        p.vertex(q.x, q.y);
    }
    p.end();
}

cVec3 ui_element::ellipse_point(float angle_degrees) const
{
    // Here x and y are the centre and w and h the radii, unlike the box the rectangle helpers take
    // them for. Angle 0 gives (x + w, y), and 90 gives (x, y + h), the lowest point on screen.
    const double a = static_cast<double>(angle_degrees) * 3.14159265358979323846 / 180.0;
    return {static_cast<float>(x + std::cos(a) * w), static_cast<float>(y + std::sin(a) * h), 0.0f};
}

void ui_element::fill_gradient_h(const cColor_rgba& left, const cColor_rgba& right) const
{
    ui_painter().gradient_h(x, y, w, h, left, right);
}

void ui_element::fill_gradient_v(const cColor_rgba& top, const cColor_rgba& bottom) const
{
    ui_painter().gradient_v(x, y, w, h, top, bottom);
}

void ui_element::fill_gradient_h_mirrored(const cColor_rgba& outer, const cColor_rgba& middle) const
{
    cUI_painter& p = ui_painter();
    p.gradient_h(x, y, w / 2, h, outer, middle);
    p.gradient_h(x + w / 2, y, w / 2, h, middle, outer);
}

void ui_element::fill_gradient_v3(const cColor_rgba& top, const cColor_rgba& middle, const cColor_rgba& bottom) const
{
    cUI_painter& p = ui_painter();
    p.gradient_v(x, y, w, h / 2, top, middle);
    // The lower part takes h - h / 2, so an odd height is covered fully: h = 21 splits into 10 and
    // 11.
    p.gradient_v(x, y + h / 2, w, h - h / 2, middle, bottom);
}

void ui_element::fill_fan_from(const cScreen_point& point, const cColor_rgba& edge, const cColor_rgba& centre) const
{
    // The fan's triangles cover the rectangle without folding over each other only while the point
    // is inside, so nothing is drawn otherwise.
    if (!point.inside_rect(x, y, w, h)) return;
    const float x0 = x, y0 = y, x1 = static_cast<float>(x + w), y1 = static_cast<float>(y + h);
    // The first corner is repeated at the end because a triangle fan does not close itself;
    // without it the left side would stay open.
    const float rim[5][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
    cUI_painter& p = ui_painter();
    p.begin(k_ui_triangle_fan);
    p.colour(centre);
    p.vertex(point.x, point.y);
    p.colour(edge);
    for (const auto& q : rim) p.vertex(q[0], q[1]);
    p.end();
}

// ---- outlines -------------------------------------------------------------------------

void ui_element::draw_outline(const cColor_rgba& c, int grow) const
{
    const cGrown r = grown(*this, grow);
    cUI_painter& p = ui_painter();
    p.colour(c);
    p.begin(k_ui_line_loop);
    p.vertex(r.x0, r.y0);
    p.vertex(r.x1, r.y0);
    p.vertex(r.x1, r.y1);
    p.vertex(r.x0, r.y1);
    p.end();
}

void ui_element::draw_bevel_outline(const cColor_rgba& c, int bevel, int grow) const
{
    float v[8][2];
    // The same octagon as the bevelled fill, so equal bevel and grow make the line follow that
    // fill's edge. The cuts are kept even when blending is off and the fill is a plain rectangle.
    octagon(grown(*this, grow), static_cast<float>(bevel), v);
    cUI_painter& p = ui_painter();
    p.colour(c);
    p.begin(k_ui_line_loop);
    for (const auto& q : v) p.vertex(q[0], q[1]);
    p.end();
}

void ui_element::draw_band(const cColor_rgba& outer, const cColor_rgba& inner, float width, float outer_factor,
                           float inner_factor) const
{
    // Around the border clockwise from the top-left corner: each corner's
    // diagonal point, then the two ends of the following edge; the first
    // corner again closes the strip. (dx, dy) is the outward direction
    // scaled per unit of offset.
    constexpr float k = 0.7853982f;
    const float x0 = x, y0 = y, x1 = static_cast<float>(x + w), y1 = static_cast<float>(y + h);
    const float ring[13][4] = {{x0, y0, -k, -k}, {x0, y0, 0, -1}, {x1, y0, 0, -1}, {x1, y0, k, -k}, {x1, y0, 1, 0},
                               {x1, y1, 1, 0},   {x1, y1, k, k},  {x1, y1, 0, 1},  {x0, y1, 0, 1},  {x0, y1, -k, k},
                               {x0, y1, -1, 0},  {x0, y0, -1, 0}, {x0, y0, -k, -k}};
    // Positive offsets lie outside the border and negative ones inside. For width 10 and factor 1,
    // an edge point moves out by 10 and a corner's diagonal point by about 7.85 on both axes, some
    // 11.1 in a straight line, which rounds the corner.
    const float d_out = width * outer_factor, d_in = width * inner_factor;
    cUI_painter& p = ui_painter();
    p.begin(k_ui_quad_strip);
    // Each ring entry sends its outer vertex, then its inner one. Keep that order, since the strip
    // joins consecutive pairs into quads and the colour fades across the band.
    for (const auto& q : ring) {
        p.colour(outer);
        p.vertex(q[0] + q[2] * d_out, q[1] + q[3] * d_out);
        p.colour(inner);
        p.vertex(q[0] + q[2] * d_in, q[1] + q[3] * d_in);
    }
    p.end();
}

// The negative width turns the outward directions inward: width 4 gives offsets 0 and -4, a band
// from the border to 4 pixels inside it.
void ui_element::draw_inner_frame(const cColor_rgba& c, float width) const { draw_band(c, c, -width, 0.0f, 1.0f); }

// ---- standard plates ----------------------------------------------------------------------

void ui_element::draw_state_plate(bool pressed, bool hovered) const
{
    if (!pressed && !hovered) return;
    const cColor_scheme& s = g_current_color_scheme;
    fill_bevel(with_alpha(s.face_light, 40), 3, 0);
    // Pressed wins over hovered and moves the colour further towards the shade. The plate is inset
    // by one pixel, so the faint fill beneath remains visible as a rim.
    fill_bevel(with_alpha(mixed(s.face, s.shade, pressed ? 0.8f : 0.5f), 255), 3, -1);
}

void ui_element::draw_hover_plate() const
{
    const bool over = mouse_over();
    // Pressed means the left button is down over the element now; where the press began is not
    // checked, so a held pointer moved onto it also shows the pressed plate.
    draw_state_plate(over && mouse_over_pressed(), over);
}

void ui_element::draw_hover_plate(bool pressed, bool hovered) const { draw_state_plate(pressed, hovered); }

void ui_element::draw_button_plate(bool pressed, bool plain) const
{
    const cColor_scheme& s = g_current_color_scheme;
    const cColor_rgba clear = with_alpha(s.face_light, 0), shadow = with_alpha(s.face_light, 100);
    // The shadow reaches one pixel beyond the element and fades in towards the bottom. It must
    // precede the body, which is painted over all but that outer ring.
    fill_bevel_gradient(clear, clear, shadow, shadow, 3, 1);
    fill_bevel(s.shade, 3, 0);
    if (pressed) {
        fill_bevel(s.face_dark, 3, -1);
        return;
    }
    fill_bevel(plain ? s.face_light : mixed(s.face, s.face_light, 0.75f), 3, -1);
    ui_painter().fill_rect(x + 3, y + 1, w - 6, 1, with_alpha(s.text, 40));
}

void ui_element::draw_switch_plate(bool on) const
{
    const cColor_scheme& s = g_current_color_scheme;
    if (on) {
        // The insets of 1 and 2 leave a one-pixel accent ring, with the element's outermost pixels
        // left unpainted; the off state fills those too.
        fill_bevel(s.accent, 3, -1);
        fill_bevel(s.face, 3, -2);
        // A temporary element serves as the rectangle of the upper half; its shade fades from
        // alpha 80 at the top to 0 near the middle.
        const ui_element top(x, y, w, static_cast<int>(h * 0.5f));
        top.fill_bevel_gradient(with_alpha(s.shade, 80), with_alpha(s.shade, 80), with_alpha(s.shade, 0),
                                with_alpha(s.shade, 0), 3, -1);
        return;
    }
    fill_bevel(s.face_light, 3, 0);
    fill_bevel(with_alpha(mixed(s.face, s.shade, 0.5f), 255), 3, -1);
}

void ui_element::draw_cached_in_list(const ui_element& list)
{
    if (w <= 1 || h <= 1) return;
    cFbo_cache_slot* slot = g_view_controller.fbo_cache_slot(this);
    // An element without a slot of its own only requests one and draws nothing in this call. The
    // owner test also rejects a slot whose owner was cleared or is now another element.
    if (!slot || slot->owner != this) {
        fbo_cache_index = g_view_controller.add_fbo_cache_slot(this);
        return;
    }
    // Marked before the visibility test, so an element scrolled out of the list still counts its
    // slot as used.
    slot->used = 1;
    // Only the vertical extent is clipped. A list at y = 100 with h = 200 and an element at y = 80
    // with h = 50 give top 100 and bottom 130, so 30 rows are drawn; an element wholly above or
    // below ends with bottom <= top.
    const int top = y > list.y ? y : list.y;
    const int bottom = y + h < list.y + list.h ? y + h : list.y + list.h;
    if (bottom <= top) return;
    ui_painter().framebuffer_region(slot->framebuffer, x, y, w, h, x, static_cast<float>(top), w,
                                    static_cast<float>(bottom - top), cColor_rgba{255, 255, 255, 255});
}

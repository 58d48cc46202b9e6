// make_icons <folder>: draws the program's UI images into the "data" folder
// as PNG files, all from vector shapes:
// - "icons.png": the 16 x 16 sheet of 128-pixel icon cells, one picture for
//   every row of the icon cell table (src/render/icon_cells.h);
// - "Ovra_logo_white.png": the white logo on a clear ground;
// - "ovra_big_menu.png": the welcome buttons' pictures, one cell a start;
// - "uv_checker.png": the checker shown on unwrapped meshes;
// - "info_tablet_pen.png": the tablet-pen hint picture;
// - "viewport_box.png": 3 x 3 cells, the view cube's faces;
// - "viewport_bg.png": the background sphere's picture (longitude across,
//   sky at the top row, ground at the bottom);
// - "welcome_bg.png": the faint picture behind the welcome screen, light
//   lines on a ground that fades out towards the edges.
#include <cmath>
#include <cstdio>
#include <string>

#include "image_canvas.h"
#include "render/icon_cells.h"

namespace {

using canvas::cCanvas;
using canvas::cRgba;
using canvas::rgba;

const cRgba k_clear = {0, 0, 0, 0};
const cRgba k_white = rgba(255, 255, 255);
const cRgba k_cap_face = rgba(238, 238, 238);
const cRgba k_cap_edge = rgba(72, 72, 72);
const cRgba k_accent = rgba(255, 150, 40);

// ---- icon cells (x0, y0: the cell's top-left pixel; 128 pixels a side) ----

void key_cap(cCanvas& c, float x0, float y0, float x1, float y1)
{
    c.fill([&](float x, float y) { return canvas::sd_round_rect(x, y, x0, y0, x1, y1, 14); }, k_cap_edge);
    c.fill([&](float x, float y) { return canvas::sd_round_rect(x, y, x0 + 7, y0 + 6, x1 - 7, y1 - 12, 9); }, k_cap_face);
}

// The outline of a mouse seen from above, in the cell at (ox, oy).
struct cMouse_shape {
    float ox, oy;
    float x0() const { return ox + 28; }
    float x1() const { return ox + 100; }
    float y0() const { return oy + 8; }
    float y1() const { return oy + 120; }
    float split() const { return oy + 56; }
    float body(float x, float y) const { return canvas::sd_round_rect(x, y, x0(), y0(), x1(), y1(), 34); }
    float wheel(float x, float y) const { return canvas::sd_round_rect(x, y, ox + 56, oy + 22, ox + 72, oy + 48, 8); }
};

// A mouse seen from above; the button given (0 left, 1 middle, 2 right) lit.
void mouse(cCanvas& c, float ox, float oy, int lit)
{
    const cMouse_shape m{ox, oy};
    const float x0 = m.x0(), x1 = m.x1(), y0 = m.y0(), split = m.split();
    auto body = [&](float x, float y) { return m.body(x, y); };
    c.fill(body, k_white);
    // The lit button: the body's upper part on its side.
    if (lit == 0 || lit == 2) {
        const float bx0 = lit == 0 ? x0 : ox + 64, bx1 = lit == 0 ? ox + 64 : x1;
        c.fill([&](float x, float y) {
            const float in_box = canvas::sd_round_rect(x, y, bx0, y0 - 40, bx1, split, 1);
            return std::max(body(x, y) + 5, in_box + 2);
        }, k_accent);
    }
    // The split between the buttons and the line below them.
    c.fill([&](float x, float y) { return canvas::sd_capsule(x, y, ox + 64, y0, ox + 64, split, 2.5f); }, k_cap_edge);
    c.fill([&](float x, float y) {
        return std::max(canvas::sd_capsule(x, y, x0, split, x1, split, 2.5f), body(x, y));
    }, k_cap_edge);
    // The wheel.
    c.fill([&](float x, float y) { return m.wheel(x, y); }, lit == 1 ? k_accent : k_cap_edge);
    // Outline.
    c.fill([&](float x, float y) { return canvas::sd_ring(body(x, y), 5); }, k_cap_edge);
}

void human_figure(cCanvas& c, float ox, float oy)
{
    const cRgba skin = rgba(235, 235, 235);
    auto limb = [&](float ax, float ay, float bx, float by, float r) {
        c.fill([&](float x, float y) { return canvas::sd_capsule(x, y, ox + ax, oy + ay, ox + bx, oy + by, r); },
               skin);
    };
    c.fill([&](float x, float y) { return canvas::sd_circle(x, y, ox + 64, oy + 14, 10); }, skin);
    limb(64, 30, 64, 66, 11);  // trunk
    limb(52, 32, 76, 32, 6);   // shoulders
    limb(51, 34, 44, 70, 4.5f);
    limb(77, 34, 84, 70, 4.5f);
    limb(58, 66, 55, 122, 6);  // legs
    limb(70, 66, 73, 122, 6);
}

// The plain mouse, white lines only so that a tint colours all of it: the
// outline, the split between the buttons and the wheel.
void mouse_sprite(cCanvas& c, float ox, float oy)
{
    const cMouse_shape m{ox, oy};
    c.fill([&](float x, float y) { return canvas::sd_ring(m.body(x, y), 9); }, k_white);
    c.fill([&](float x, float y) {
        return std::min(canvas::sd_capsule(x, y, ox + 64, m.y0(), ox + 64, m.split(), 4),
                        canvas::sd_capsule(x, y, m.x0(), m.split(), m.x1(), m.split(), 4));
    }, k_white);
    c.fill([&](float x, float y) { return m.wheel(x, y); }, k_white);
}

// Shapes drawn pointing right and turned by quarter turns clockwise (0 right,
// 1 down, 2 left, 3 up) about the cell's centre: the pixel is turned back
// into the right-pointing drawing, which keeps distances.
template <class Shape>
void fill_turned(cCanvas& c, float ox, float oy, int quarter_turns, const Shape& right_pointing)
{
    c.fill([&](float x, float y) {
        float u = x - ox - 64, v = y - oy - 64;
        for (int i = 0; i < quarter_turns; ++i) {
            const float t = u;
            u = v;
            v = -t;
        }
        return right_pointing(u + 64, v + 64);
    }, k_white);
}

// A solid triangle with rounded corners (the section and menu arrows).
float sd_arrow_head(float x, float y, const float (&xs)[3], const float (&ys)[3], float rounding)
{
    float d = canvas::sd_convex(x, y, xs, ys, 3);
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        d = std::min(d, canvas::sd_capsule(x, y, xs[i], ys[i], xs[j], ys[j], rounding));
    }
    return d;
}

void arrow(cCanvas& c, float ox, float oy, int quarter_turns)
{
    static const float xs[3] = {46, 46, 90}, ys[3] = {30, 98, 64};
    fill_turned(c, ox, oy, quarter_turns, [](float x, float y) { return sd_arrow_head(x, y, xs, ys, 6); });
}

// The edge-drag arrow: a shaft and a wide head at the pointing end.
void edge_arrow(cCanvas& c, float ox, float oy, int quarter_turns)
{
    static const float xs[3] = {70, 70, 114}, ys[3] = {28, 100, 64};
    fill_turned(c, ox, oy, quarter_turns, [](float x, float y) {
        return std::min(canvas::sd_capsule(x, y, 16, 64, 80, 64, 10), sd_arrow_head(x, y, xs, ys, 4));
    });
}

// Any other button: a ring around a dot.
void generic_icon(cCanvas& c, float ox, float oy)
{
    c.fill([&](float x, float y) { return canvas::sd_ring(canvas::sd_circle(x, y, ox + 64, oy + 64, 46), 12); }, k_white);
    c.fill([&](float x, float y) { return canvas::sd_circle(x, y, ox + 64, oy + 64, 18); }, k_white);
}

// A bookmark: a band with a notch cut into its lower end.
void category_marker(cCanvas& c, float ox, float oy)
{
    const float xs[3] = {ox + 36, ox + 92, ox + 64}, ys[3] = {oy + 124, oy + 124, oy + 90};
    c.fill([&](float x, float y) {
        const float band = canvas::sd_round_rect(x, y, ox + 36, oy + 8, ox + 92, oy + 120, 6);
        return std::max(band, -canvas::sd_convex(x, y, xs, ys, 3));
    }, k_white);
}


// ---- drag-value buttons, brush library, modifier categories ----

// An arc of the circle (cx, cy, r) from angle a0 to a1 (radians, counter-
// clockwise on screen with y down taken as clockwise), of the given width.
float sd_arc(float x, float y, float cx, float cy, float r, float width, float a0, float a1)
{
    float a = std::atan2(y - cy, x - cx);
    while (a < a0) a += 6.2832f;
    if (a <= a1) return std::fabs(std::hypot(x - cx, y - cy) - r) - width * 0.5f;
    const float d0 = std::hypot(x - (cx + r * std::cos(a0)), y - (cy + r * std::sin(a0)));
    const float d1 = std::hypot(x - (cx + r * std::cos(a1)), y - (cy + r * std::sin(a1)));
    return std::min(d0, d1) - width * 0.5f;
}

// A small arrow head at (tx, ty) pointing along the angle.
float sd_head_at(float x, float y, float tx, float ty, float angle, float size)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float xs[3] = {tx + c * size, tx - c * size * 0.6f - s * size * 0.8f, tx - c * size * 0.6f + s * size * 0.8f};
    const float ys[3] = {ty + s * size, ty - s * size * 0.6f + c * size * 0.8f, ty - s * size * 0.6f - c * size * 0.8f};
    return canvas::sd_convex(x, y, xs, ys, 3);
}

// The workplane seen at a slant: a flat parallelogram outline.
float sd_plane(float x, float y, float ox, float oy)
{
    const float xs[4] = {ox + 30, ox + 118, ox + 98, ox + 10}, ys[4] = {oy + 76, oy + 76, oy + 112, oy + 112};
    return canvas::sd_ring(canvas::sd_convex(x, y, xs, ys, 4), 7);
}

void drag_icon(cCanvas& c, eIcon icon, float ox, float oy)
{
    const float mx = ox + 64, my = oy + 64;
    switch (icon) {
    case eIcon::drag_orbit:
        // A ring almost closed around a dot, an arrow head at its open end.
        c.fill([&](float x, float y) {
            return std::min({sd_arc(x, y, mx, my, 42, 11, -1.2f, 4.2f), sd_head_at(x, y, mx + 42 * std::cos(-1.2f),
                             my + 42 * std::sin(-1.2f), -1.2f - 1.5708f, 20), canvas::sd_circle(x, y, mx, my, 12)});
        }, k_white);
        break;
    case eIcon::drag_zoom:
        // A magnifier with a plus.
        c.fill([&](float x, float y) {
            return std::min({canvas::sd_ring(canvas::sd_circle(x, y, ox + 54, oy + 54, 34), 11),
                             canvas::sd_capsule(x, y, ox + 80, oy + 80, ox + 112, oy + 112, 9),
                             canvas::sd_capsule(x, y, ox + 40, oy + 54, ox + 68, oy + 54, 5),
                             canvas::sd_capsule(x, y, ox + 54, oy + 40, ox + 54, oy + 68, 5)});
        }, k_white);
        break;
    case eIcon::drag_pan:
        // Four arrows out of the centre.
        c.fill([&](float x, float y) {
            float d = std::min(canvas::sd_capsule(x, y, ox + 24, my, ox + 104, my, 6),
                               canvas::sd_capsule(x, y, mx, oy + 24, mx, oy + 104, 6));
            d = std::min(d, sd_head_at(x, y, ox + 108, my, 0.0f, 18));
            d = std::min(d, sd_head_at(x, y, ox + 20, my, 3.1416f, 18));
            d = std::min(d, sd_head_at(x, y, mx, oy + 108, 1.5708f, 18));
            return std::min(d, sd_head_at(x, y, mx, oy + 20, -1.5708f, 18));
        }, k_white);
        break;
    case eIcon::drag_move_xy:
        // The plane with a sideways double arrow above it.
        c.fill([&](float x, float y) {
            const float d = std::min(sd_plane(x, y, ox, oy), canvas::sd_capsule(x, y, ox + 30, oy + 44, ox + 98, oy + 44, 6));
            return std::min({d, sd_head_at(x, y, ox + 104, oy + 44, 0.0f, 18), sd_head_at(x, y, ox + 24, oy + 44, 3.1416f, 18)});
        }, k_white);
        break;
    case eIcon::drag_move_z:
        // The plane with an upright double arrow through it.
        c.fill([&](float x, float y) {
            const float d = std::min(sd_plane(x, y, ox, oy), canvas::sd_capsule(x, y, mx, oy + 24, mx, oy + 100, 6));
            return std::min({d, sd_head_at(x, y, mx, oy + 16, -1.5708f, 18), sd_head_at(x, y, mx, oy + 108, 1.5708f, 18)});
        }, k_white);
        break;
    case eIcon::drag_rotate:
        // The plane with a half-turn arrow above it.
        c.fill([&](float x, float y) {
            const float d = std::min(sd_plane(x, y, ox, oy), sd_arc(x, y, mx, oy + 60, 36, 9, 3.3f, 6.1f));
            return std::min(d, sd_head_at(x, y, mx + 36 * std::cos(6.1f), oy + 60 + 36 * std::sin(6.1f), 6.1f + 1.5708f, 16));
        }, k_white);
        break;
    default: break;
    }
}

// The brush library: three tiles of a preset grid, the last one lit.
void brush_library(cCanvas& c, float ox, float oy)
{
    for (int i = 0; i < 4; ++i) {
        const float tx = ox + 14 + (i % 2) * 54, ty = oy + 14 + (i / 2) * 54;
        auto tile = [&](float x, float y) { return canvas::sd_round_rect(x, y, tx, ty, tx + 46, ty + 46, 10); };
        if (i == 3)
            c.fill([&](float x, float y) { return canvas::sd_circle(x, y, tx + 23, ty + 23, 14); }, k_white);
        c.fill([&](float x, float y) { return canvas::sd_ring(tile(x, y), 7); }, k_white);
    }
}

// One symbol per modifier category.
void modifier_sprite(cCanvas& c, eIcon icon, float ox, float oy)
{
    const float mx = ox + 64, my = oy + 64;
    switch (icon) {
    case eIcon::modifier_create:  // a box
        c.fill([&](float x, float y) { return canvas::sd_ring(canvas::sd_round_rect(x, y, ox + 24, oy + 24, ox + 104, oy + 104, 8), 10); }, k_white);
        c.fill([&](float x, float y) { return std::min(canvas::sd_capsule(x, y, mx, oy + 44, mx, oy + 84, 6), canvas::sd_capsule(x, y, ox + 44, my, ox + 84, my, 6)); }, k_white);
        break;
    case eIcon::modifier_clone:  // three discs in a row
        for (int i = 0; i < 3; ++i)
            c.fill([&](float x, float y) { return canvas::sd_circle(x, y, ox + 28 + 36 * i, my, 15); }, k_white);
        break;
    case eIcon::modifier_mesh:  // a triangle of a mesh with its vertices
        c.fill([&](float x, float y) {
            return std::min({canvas::sd_capsule(x, y, ox + 20, oy + 104, ox + 108, oy + 104, 4), canvas::sd_capsule(x, y, ox + 20, oy + 104, mx, oy + 24, 4),
                             canvas::sd_capsule(x, y, ox + 108, oy + 104, mx, oy + 24, 4), canvas::sd_circle(x, y, ox + 20, oy + 104, 11),
                             canvas::sd_circle(x, y, ox + 108, oy + 104, 11), canvas::sd_circle(x, y, mx, oy + 24, 11)});
        }, k_white);
        break;
    case eIcon::modifier_transform:  // a square and its turned outline
        c.fill([&](float x, float y) { return canvas::sd_round_rect(x, y, ox + 22, oy + 50, ox + 78, oy + 106, 6); }, k_white);
        c.fill([&](float x, float y) {
            const float xs[4] = {ox + 86, ox + 114, ox + 86, ox + 58}, ys[4] = {oy + 14, oy + 42, oy + 70, oy + 42};
            return canvas::sd_ring(canvas::sd_convex(x, y, xs, ys, 4), 7);
        }, k_white);
        break;
    case eIcon::modifier_color:  // a drop
        c.fill([&](float x, float y) {
            const float xs[3] = {mx, ox + 96, ox + 32}, ys[3] = {oy + 14, oy + 74, oy + 74};
            return std::min(canvas::sd_circle(x, y, mx, oy + 80, 34), canvas::sd_convex(x, y, xs, ys, 3));
        }, k_white);
        break;
    case eIcon::modifier_deform:  // a wave
        c.fill([&](float x, float y) {
            const float wave = my + 26 * std::sin((x - ox) / 128.0f * 6.2832f);
            return std::max(std::fabs(y - wave) - 7, std::fabs(x - mx) - 50);
        }, k_white);
        break;
    case eIcon::modifier_uv_map:  // a checker of four squares
        for (int i = 0; i < 2; ++i)
            c.fill([&](float x, float y) {
                const float a = ox + 20 + 44 * i, b = oy + 20 + 44 * i;
                return canvas::sd_round_rect(x, y, a, b, a + 44, b + 44, 3);
            }, k_white);
        c.fill([&](float x, float y) { return canvas::sd_ring(canvas::sd_round_rect(x, y, ox + 20, oy + 20, ox + 108, oy + 108, 3), 6); }, k_white);
        break;
    case eIcon::modifier_voxel:  // a stack of cubes seen flat
        for (int i = 0; i < 3; ++i)
            c.fill([&](float x, float y) {
                const float a = ox + 16 + (i == 2 ? 24 : 48 * i), b = i == 2 ? oy + 20 : oy + 66;
                return canvas::sd_ring(canvas::sd_round_rect(x, y, a, b, a + 44, b + 44, 4), 8);
            }, k_white);
        break;
    case eIcon::modifier_select:  // a dashed selection frame
        c.fill([&](float x, float y) {
            const float frame = canvas::sd_ring(canvas::sd_round_rect(x, y, ox + 20, oy + 20, ox + 108, oy + 108, 4), 8);
            const float t = std::fmod((x - ox) + (y - oy), 32.0f);
            return t < 18.0f ? frame : std::max(frame, 4.0f);
        }, k_white);
        break;
    case eIcon::modifier_spline:  // a curve between two handles
        c.fill([&](float x, float y) {
            const float t = canvas::clamp01((x - ox - 20) / 88.0f);
            const float curve = oy + 100 - 76 * std::sin(t * 3.1416f * 0.5f) * (1.0f - 0.3f * t);
            const float d = std::max(std::fabs(y - curve) - 6, std::fabs(x - mx) - 44);
            return std::min({d, canvas::sd_circle(x, y, ox + 20, oy + 100, 11), canvas::sd_circle(x, y, ox + 108, oy + 100 - 76 * 0.7f, 11)});
        }, k_white);
        break;
    default: break;
    }
}

// ---- picture tiles, clearing and transposing ----

// The tile's load action: a picture frame with a plus sign inside.
void tile_action(cCanvas& c, float ox, float oy)
{
    c.fill([&](float x, float y) {
        return canvas::sd_ring(canvas::sd_round_rect(x, y, ox + 16, oy + 24, ox + 112, oy + 104, 10), 10);
    }, k_white);
    c.fill([&](float x, float y) {
        return std::min(canvas::sd_capsule(x, y, ox + 64, oy + 44, ox + 64, oy + 84, 7),
                        canvas::sd_capsule(x, y, ox + 44, oy + 64, ox + 84, oy + 64, 7));
    }, k_white);
}

// A cross of two rounded bars from corner to corner of the square (x0, y0)-(x1, y1).
float sd_cross(float x, float y, float x0, float y0, float x1, float y1, float radius)
{
    return std::min(canvas::sd_capsule(x, y, x0, y0, x1, y1, radius), canvas::sd_capsule(x, y, x1, y0, x0, y1, radius));
}

// The tile's corner button: a cross in a ring.
void tile_corner(cCanvas& c, float ox, float oy)
{
    c.fill([&](float x, float y) { return canvas::sd_ring(canvas::sd_circle(x, y, ox + 64, oy + 64, 50), 12); }, k_white);
    c.fill([&](float x, float y) { return sd_cross(x, y, ox + 42, oy + 42, ox + 86, oy + 86, 8); }, k_white);
}

// Clearing: a bold cross.
void clear_icon(cCanvas& c, float ox, float oy)
{
    c.fill([&](float x, float y) { return sd_cross(x, y, ox + 28, oy + 28, ox + 100, oy + 100, 11); }, k_white);
}

// Swapping width and height: an arrow along the top pointing right and one
// down the left side pointing down, meeting at the top-left corner.
void transpose_icon(cCanvas& c, float ox, float oy)
{
    const float right_x[3] = {ox + 88, ox + 88, ox + 118}, right_y[3] = {oy + 12, oy + 44, oy + 28};
    const float down_x[3] = {ox + 12, ox + 44, ox + 28}, down_y[3] = {oy + 88, oy + 88, oy + 118};
    c.fill([&](float x, float y) {
        float d = std::min(canvas::sd_capsule(x, y, ox + 28, oy + 28, ox + 92, oy + 28, 7),
                           canvas::sd_capsule(x, y, ox + 28, oy + 28, ox + 28, oy + 92, 7));
        d = std::min(d, sd_arrow_head(x, y, right_x, right_y, 3));
        return std::min(d, sd_arrow_head(x, y, down_x, down_y, 3));
    }, k_white);
    // The diagonal the picture is mirrored about, dotted.
    for (int k = 0; k < 4; ++k) {
        const float t = 60.0f + 18.0f * k;
        c.fill([&](float x, float y) { return canvas::sd_circle(x, y, ox + t, oy + t, 6); }, k_white);
    }
}

void draw_icon(cCanvas& c, eIcon icon, float ox, float oy)
{
    switch (icon) {
    case eIcon::wide_key_cap: key_cap(c, ox + 4, oy + 30, ox + 124, oy + 98); break;
    case eIcon::key_cap: key_cap(c, ox + 18, oy + 18, ox + 110, oy + 110); break;
    case eIcon::mouse_left: mouse(c, ox, oy, 0); break;
    case eIcon::mouse_middle: mouse(c, ox, oy, 1); break;
    case eIcon::mouse_right: mouse(c, ox, oy, 2); break;
    case eIcon::human_figure: human_figure(c, ox, oy); break;
    case eIcon::arrow_right: arrow(c, ox, oy, 0); break;
    case eIcon::arrow_down: arrow(c, ox, oy, 1); break;
    case eIcon::arrow_left: arrow(c, ox, oy, 2); break;
    case eIcon::arrow_up: arrow(c, ox, oy, 3); break;
    case eIcon::edge_arrow_right: edge_arrow(c, ox, oy, 0); break;
    case eIcon::edge_arrow_down: edge_arrow(c, ox, oy, 1); break;
    case eIcon::edge_arrow_left: edge_arrow(c, ox, oy, 2); break;
    case eIcon::edge_arrow_up: edge_arrow(c, ox, oy, 3); break;
    case eIcon::mouse: mouse_sprite(c, ox, oy); break;
    case eIcon::generic_icon: generic_icon(c, ox, oy); break;
    case eIcon::category_marker: category_marker(c, ox, oy); break;
    case eIcon::drag_orbit:
    case eIcon::drag_zoom:
    case eIcon::drag_pan:
    case eIcon::drag_move_xy:
    case eIcon::drag_move_z:
    case eIcon::drag_rotate: drag_icon(c, icon, ox, oy); break;
    case eIcon::brush_library: brush_library(c, ox, oy); break;
    case eIcon::modifier_create:
    case eIcon::modifier_clone:
    case eIcon::modifier_mesh:
    case eIcon::modifier_transform:
    case eIcon::modifier_color:
    case eIcon::modifier_deform:
    case eIcon::modifier_uv_map:
    case eIcon::modifier_voxel:
    case eIcon::modifier_select:
    case eIcon::modifier_spline: modifier_sprite(c, icon, ox, oy); break;
    case eIcon::tile_action: tile_action(c, ox, oy); break;
    case eIcon::tile_corner: tile_corner(c, ox, oy); break;
    case eIcon::clear: clear_icon(c, ox, oy); break;
    case eIcon::transpose: transpose_icon(c, ox, oy); break;
    case eIcon::count: break;
    }
}

bool write_icons(const std::string& folder)
{
    cCanvas c(k_icon_grid * k_icon_cell_pixels, k_icon_grid * k_icon_cell_pixels);
    c.clear(k_clear);
    for (const cIcon_cell_place& place : k_icon_cells) {
        const int x0 = (place.column - 1) * k_icon_cell_pixels, y0 = (place.row - 1) * k_icon_cell_pixels;
        // Each picture stays inside its own cell.
        c.set_clip(x0, y0, x0 + k_icon_cell_pixels, y0 + k_icon_cell_pixels);
        draw_icon(c, place.icon, static_cast<float>(x0), static_cast<float>(y0));
    }
    return c.write_png(folder + "/icons.png", 4);
}

// ---- the other images ----

bool write_logo(const std::string& folder)
{
    cCanvas c(256, 256);
    c.clear(k_clear);
    c.fill([](float x, float y) { return canvas::sd_ring(canvas::sd_circle(x, y, 128, 128, 104), 22); }, k_white);
    // A "V" in the ring.
    c.fill([](float x, float y) {
        return std::min(canvas::sd_capsule(x, y, 84, 82, 128, 178, 13), canvas::sd_capsule(x, y, 172, 82, 128, 178, 13));
    }, k_white);
    return c.write_png(folder + "/Ovra_logo_white.png", 4);
}

// The welcome buttons' pictures, 3 x 3 cells of 256 pixels: start k of the
// welcome panel takes the k-th cell of k_welcome_cells (row, column); the
// ninth cell stays clear.
constexpr int k_welcome_cells[8][2] = {{2, 1}, {1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}, {3, 3}};

// One welcome picture on a rounded plate of its own tint, in the cell at (ox, oy).
void welcome_picture(cCanvas& c, int start, float ox, float oy)
{
    constexpr float cell = 256;
    const float hue = static_cast<float>(start) / 8.0f;
    const cRgba tint = {0.45f + 0.35f * std::cos(6.2832f * hue), 0.45f + 0.35f * std::cos(6.2832f * (hue - 0.33f)),
                        0.45f + 0.35f * std::cos(6.2832f * (hue - 0.67f)), 1};
    c.fill([&](float x, float y) { return canvas::sd_round_rect(x, y, ox + 8, oy + 8, ox + cell - 8, oy + cell - 8, 28); }, tint);
    const cRgba ink = rgba(248, 248, 248);
    const float mx = ox + 128, my = oy + 128;
    switch (start) {
    case 0:  // depth mask drawing: strokes shaded from light (near) to dark (far)
        for (int k = 0; k < 4; ++k) {
            const float level = 1.0f - 0.2f * k;
            const float yk = oy + 70 + 38 * k;
            c.fill([&](float x, float y) {
                const float wave = yk + 14 * std::sin((x - ox) / 40.0f + k);
                return std::max(std::fabs(y - wave) - 12, std::fabs(x - mx) - 86);
            }, cRgba{level, level, level, 1});
        }
        break;
    case 1:  // plants: a stem with leaves
        c.fill([&](float x, float y) { return canvas::sd_capsule(x, y, mx, oy + 220, mx, oy + 60, 7); }, ink);
        for (int k = 0; k < 3; ++k) {
            const float ly = oy + 90 + 40 * k, side = (k % 2 == 0) ? 1.0f : -1.0f;
            c.fill([&](float x, float y) { return canvas::sd_ellipse(x, y, mx + side * 36, ly, 36, 15); }, ink);
        }
        break;
    case 2:  // buildings: three blocks with windows
        for (int k = 0; k < 3; ++k) {
            const float bx = ox + 40 + 62 * k, top = oy + 120 - 36 * (k % 2 == 0 ? 1 : 2);
            c.fill([&](float x, float y) { return canvas::sd_round_rect(x, y, bx, top, bx + 52, oy + 216, 3); }, ink);
            for (float wy = top + 14; wy < oy + 200; wy += 26)
                c.fill([&](float x, float y) { return canvas::sd_round_rect(x, y, bx + 14, wy, bx + 38, wy + 12, 2); }, tint);
        }
        break;
    case 3:  // creature: a body on four legs with a head
        c.fill([&](float x, float y) { return canvas::sd_ellipse(x, y, mx, my, 70, 32); }, ink);
        c.fill([&](float x, float y) { return canvas::sd_circle(x, y, mx + 84, my - 40, 26); }, ink);
        for (int k = 0; k < 4; ++k)
            c.fill([&](float x, float y) {
                const float lx = mx - 54 + 36 * k;
                return canvas::sd_capsule(x, y, lx, my + 10, lx + (k < 2 ? -8.0f : 8.0f), oy + 212, 9);
            }, ink);
        break;
    case 4:  // full library: a grid of preset tiles
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                c.fill([&](float x, float y) {
                    const float tx = ox + 44 + 60 * i, ty = oy + 44 + 60 * j;
                    return canvas::sd_round_rect(x, y, tx, ty, tx + 48, ty + 48, 9);
                }, ink);
        break;
    case 5:  // open model: a folder
        c.fill([&](float x, float y) {
            return std::min(canvas::sd_round_rect(x, y, ox + 40, oy + 84, ox + 216, oy + 204, 12),
                            canvas::sd_round_rect(x, y, ox + 40, oy + 62, ox + 120, oy + 100, 10));
        }, ink);
        break;
    case 6:  // variants: three overlapping rings of one shape
        for (int k = 0; k < 3; ++k)
            c.fill([&](float x, float y) { return canvas::sd_ring(canvas::sd_circle(x, y, ox + 84 + 44 * k, my, 52 - 8 * k), 10); }, ink);
        break;
    case 7:  // basic brushes: one thick stroke with its round tip
        c.fill([&](float x, float y) {
            const float wave = my + 40 * std::sin((x - ox - 40) / 176.0f * 6.2832f);
            return std::min(std::max(std::fabs(y - wave) - 16, std::fabs(x - mx) - 88), canvas::sd_circle(x, y, ox + 216, my, 16));
        }, ink);
        break;
    default: break;
    }
}

bool write_big_menu(const std::string& folder)
{
    constexpr int cell = 256;
    cCanvas c(3 * cell, 3 * cell);
    c.clear(k_clear);
    for (int start = 0; start < 8; ++start) {
        const int x0 = (k_welcome_cells[start][1] - 1) * cell, y0 = (k_welcome_cells[start][0] - 1) * cell;
        c.set_clip(x0, y0, x0 + cell, y0 + cell);
        welcome_picture(c, start, static_cast<float>(x0), static_cast<float>(y0));
    }
    c.clear_clip();
    return c.write_png(folder + "/ovra_big_menu.png", 4);
}

bool write_uv_checker(const std::string& folder)
{
    constexpr int size = 1024, squares = 8;
    cCanvas c(size, size);
    c.shade([&](float x, float y) {
        const int i = static_cast<int>(x) * squares / size, j = static_cast<int>(y) * squares / size;
        const float hue = static_cast<float>(i) / squares;
        const float light = ((i + j) % 2 == 0) ? 0.85f : 0.35f;
        const float v = static_cast<float>(j) / (squares - 1);
        return cRgba{light * (0.6f + 0.4f * std::cos(6.2832f * hue)), light * (0.6f + 0.4f * std::cos(6.2832f * (hue - 0.33f))),
                     light * (0.6f + 0.4f * v), 1};
    });
    // A small marker in each square's top-left corner shows the orientation.
    for (int j = 0; j < squares; ++j)
        for (int i = 0; i < squares; ++i) {
            const float ox = static_cast<float>(i * size / squares), oy = static_cast<float>(j * size / squares);
            c.fill([&](float x, float y) { return canvas::sd_circle(x, y, ox + 18, oy + 18, 8); }, k_white);
        }
    return c.write_png(folder + "/uv_checker.png", 3);
}

bool write_tablet_pen(const std::string& folder)
{
    cCanvas c(256, 512);
    c.clear(k_clear);
    const cRgba body = rgba(60, 64, 72), grip = rgba(30, 32, 36);
    c.fill([](float x, float y) { return canvas::sd_capsule(x, y, 128, 40, 128, 400, 26); }, body);
    c.fill([](float x, float y) { return canvas::sd_capsule(x, y, 128, 300, 128, 400, 28); }, grip);
    // Tip: a cone below the body.
    c.fill([](float x, float y) {
        const float t = (y - 400) / 90.0f;
        const float half = 26.0f * (1.0f - t);
        return std::max({std::fabs(x - 128) - half, 400 - y, y - 490});
    }, body);
    c.fill([](float x, float y) { return canvas::sd_circle(x, y, 128, 488, 5); }, k_white);
    // The two side buttons, the lower one lit.
    c.fill([](float x, float y) { return canvas::sd_round_rect(x, y, 118, 230, 138, 262, 8); }, rgba(140, 144, 150));
    c.fill([](float x, float y) { return canvas::sd_round_rect(x, y, 118, 272, 138, 304, 8); }, k_accent);
    return c.write_png(folder + "/info_tablet_pen.png", 4);
}

bool write_viewport_box(const std::string& folder)
{
    constexpr int cell = 128;
    cCanvas c(3 * cell, 3 * cell);
    c.clear(k_clear);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const float ox = static_cast<float>(col * cell), oy = static_cast<float>(row * cell);
            auto face = [&](float x, float y) { return canvas::sd_round_rect(x, y, ox + 2, oy + 2, ox + cell - 2, oy + cell - 2, 10); };
            c.fill(face, rgba(214, 218, 224, 235));
            c.fill([&](float x, float y) { return canvas::sd_ring(face(x, y) + 3, 4); }, rgba(90, 96, 108));
            // The cell's own mark: row + 1 dots across, col + 1 dots down.
            for (int a = 0; a <= row; ++a)
                for (int b = 0; b <= col; ++b) {
                    const float cx = ox + 64 + (a - row * 0.5f) * 20, cy = oy + 64 + (b - col * 0.5f) * 20;
                    c.fill([&](float x, float y) { return canvas::sd_circle(x, y, cx, cy, 6); }, rgba(90, 96, 108));
                }
        }
    return c.write_png(folder + "/viewport_box.png", 4);
}

bool write_viewport_bg(const std::string& folder)
{
    constexpr int w = 1024, h = 512;
    cCanvas c(w, h);
    const cRgba zenith = rgba(70, 92, 128), horizon = rgba(188, 198, 210), ground = rgba(92, 86, 78),
                nadir = rgba(40, 38, 36);
    c.shade([&](float, float y) {
        const float t = y / h;  // 0 top (zenith) .. 1 bottom (nadir)
        auto mix = [](cRgba a, cRgba b, float s) {
            return cRgba{a.r + (b.r - a.r) * s, a.g + (b.g - a.g) * s, a.b + (b.b - a.b) * s, 1};
        };
        if (t < 0.5f) return mix(zenith, horizon, std::pow(t / 0.5f, 1.6f));
        return mix(ground, nadir, std::pow((t - 0.5f) / 0.5f, 0.7f));
    });
    return c.write_png(folder + "/viewport_bg.png", 3);
}

// A wire sphere on a soft disc, its ground clear towards the edges: drawn
// zoomed and faint behind the welcome screen, so only large shapes.
bool write_welcome_background(const std::string& folder)
{
    constexpr int size = 1024;
    constexpr float mid = size * 0.5f, radius = 300.0f;
    cCanvas c(size, size);
    c.shade([&](float x, float y) {
        const float r = std::hypot(x - mid, y - mid) / mid;  // 0 centre .. 1 edge midpoints
        const float t = canvas::clamp01((r - 0.25f) / 0.75f);
        const float fade = 1.0f - t * t * (3.0f - 2.0f * t);
        return cRgba{0.55f, 0.6f, 0.68f, 0.55f * fade};
    });
    const cRgba line = rgba(235, 240, 248, 230);
    auto ring = [&](float cx, float cy, float rx, float ry, float width) {
        c.fill([&](float x, float y) { return canvas::sd_ring(canvas::sd_ellipse(x, y, cx, cy, rx, ry), width); }, line);
    };
    ring(mid, mid, radius, radius, 6);
    // Meridians, seen from a little to the side, and latitudes seen from a
    // little above.
    for (int k = 1; k < 4; ++k) ring(mid, mid, radius * std::cos(k * 0.3927f), radius, 3);
    c.fill([&](float x, float y) { return canvas::sd_capsule(x, y, mid, mid - radius, mid, mid + radius, 1.5f); }, line);
    for (int k = -3; k <= 3; ++k) {
        const float phi = k * 0.3927f;
        const float rx = radius * std::cos(phi);
        ring(mid, mid + radius * std::sin(phi), rx, rx * 0.22f, 3);
    }
    // The orbit around it.
    ring(mid, mid, radius * 1.42f, radius * 0.42f, 4);
    return c.write_png(folder + "/welcome_bg.png", 4);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icons <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!canvas::make_folder(folder)) return 1;
    const bool ok = write_icons(folder) && write_logo(folder) && write_big_menu(folder) && write_uv_checker(folder) &&
                    write_tablet_pen(folder) && write_viewport_box(folder) && write_viewport_bg(folder) &&
                    write_welcome_background(folder);
    return ok ? 0 : 1;
}

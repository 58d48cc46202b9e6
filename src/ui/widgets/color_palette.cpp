// The palette picker (hue ring with harmony markers, saturation/value square,
// current and second colour disks) and the colour channel bars. Both take
// their input while drawn. Input whose divisor is a size of the element
// (the square's side, the bar's width) is skipped while that size is not
// positive, and a pointer exactly at the ring's centre has no heading, so no
// NaN reaches the colours.
#include "ui/widgets/color_palette.h"

#include <cmath>

#include "foundation/app_state_base.h"
#include "foundation/vec3.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_painter.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

namespace {

constexpr uint8_t k_align_centre = 4;

cColor_rgba rgba_of(const cColor_hsv& c, float alpha)
{
    cColor_rgba out;
    color_from_hsv(out, c.h, c.s, c.v, alpha);
    return out;
}

// Circle outlines of the radii about the point, each in its colour.
void draw_rings(const cVec3& at, const int* radii, const cColor_rgba* colours, int count)
{
    for (int i = 0; i < count; ++i)
        ui_element(static_cast<int>(at.x), static_cast<int>(at.y), radii[i], radii[i]).draw_ellipse_outline(colours[i]);
}

// The heading of (px, py) about the centre in degrees; false at the centre itself.
bool heading_about(float cx, float cy, float px, float py, float& degrees)
{
    const cVec3 d{px - cx, py - cy, 0.0f};
    if (d.x == 0.0f && d.y == 0.0f) return false;
    degrees = d.heading_deg();
    return true;
}

} // namespace

// ---- palette ----

uie_color_pallete::uie_color_pallete(int px, int py, int pw, int ph, cColor_hsv* target)
    : ui_element(px, py, pw, ph), colour(target)
{
}

ui_element* uie_color_pallete::clone() const { return new uie_color_pallete(*this); }

ui_element uie_color_pallete::sv_square() const
{
    const int l = static_cast<int>(static_cast<float>(ui_unit()) * 0.3f * -6.5f);
    return ui_element(x - l + 4, y - l + 4, w + 2 * l - 8, h + 2 * l - 8);
}

int uie_color_pallete::disk_radius() const { return w / 12; }

cScreen_point uie_color_pallete::current_disk_centre() const
{
    const int v = disk_radius();
    cScreen_point k;
    k.set(x - 1 + v, y + v);
    return k;
}

void uie_color_pallete::draw()
{
    if (!colour) return;
    const cColor_scheme& scheme = g_current_color_scheme;
    cPointer_tracker_base& pointer = ui_pointer();
    const int unit = ui_unit();
    const int cx = x + w / 2;
    const int cy = y + h / 2;
    const int t = static_cast<int>(0.3f * static_cast<float>(unit));
    const int s = static_cast<int>(0.15f * static_cast<float>(unit));
    const float hue = colour->h;

    // Hue wheel, and the inner disk that leaves a ring of width 2t.
    ui_element(cx, cy, w / 2 - 2, h / 2 - 2).fill_hue_disc();
    const int inner = w / 2 - 2 - 2 * t;
    ui_element(cx, cy, inner, inner).fill_circle(scheme.face_dark);

    // Ring picking: only a drag that began on the ring.
    const float ring = static_cast<float>(w) * 0.5f - 4.0f;
    const float ring_inner = ring - 2.0f * (static_cast<float>(unit) * 0.3f) + 4.0f;
    const auto began_on_ring = [&](const cScreen_point& press) {
        const float dx = static_cast<float>(press.x - cx);
        const float dy = static_cast<float>(press.y - cy);
        const float d = std::sqrt(dx * dx + dy * dy);
        return ring > d && d > ring_inner;
    };
    const float fx = static_cast<float>(cx);
    const float fy = static_cast<float>(cy);
    float degrees = 0.0f;
    if (pointer.buttons[pointer_left] && began_on_ring(pointer.left_drag)) {
        if (heading_about(fx, fy, pointer.x, pointer.y, degrees)) colour->h = degrees / 360.0f;
    } else if (pointer.buttons[pointer_right] && mouse_over() && began_on_ring(pointer.right_drag)) {
        // The pointer's projection onto the ring has the pointer's own heading.
        if (heading_about(fx, fy, pointer.x, pointer.y, degrees)) harmony_angle = (degrees / 360.0f - hue) * 360.0f;
    }

    // Markers on the middle of the ring: the colour and its two harmonies.
    cColor_rgba a = scheme.text;
    a.a = 220;
    cColor_rgba b = scheme.face;
    b.a = 100;
    const ui_element middle(cx, cy, w / 2 - 2 - 2 * t + 2 * s, h / 2 - 2 - 2 * t + 2 * s);
    const cColor_rgba colours[3] = {a, b, b};
    const int hue_radii[3] = {t, t - 2, t - 4};
    draw_rings(middle.ellipse_point(360.0f * hue), hue_radii, colours, 3);
    draw_rings(middle.ellipse_point(360.0f * hue + harmony_angle), hue_radii, colours, 2);
    if (harmony_angle != 180.0f) draw_rings(middle.ellipse_point(360.0f * hue - harmony_angle), hue_radii, colours, 2);

    // Swatch disks: a click on the current-colour disk exchanges the two colours.
    cApp_state_base& state = app_state_base();
    const int v = disk_radius();
    const int m = w / 60;
    const cScreen_point k = current_disk_centre();
    const int jx = k.x + static_cast<int>(0.8f * static_cast<float>(v)) + m;
    const int jy = k.y + static_cast<int>(-0.5f * static_cast<float>(v)) + m;
    const float kdx = static_cast<float>(pointer.x - k.x);
    const float kdy = static_cast<float>(pointer.y - k.y);
    cColor_rgba rim = scheme.face;
    if (std::sqrt(kdx * kdx + kdy * kdy) <= static_cast<float>(v))
        rim = pointer.buttons[pointer_left] ? scheme.face_dark : scheme.face_light;
    if (ui_element(k.x - v / 2, k.y - v / 2, v, v).take_click()) {
        const cColor_hsv current = state.paint_color;
        state.paint_color = state.second_paint_color;
        state.second_paint_color = current;
    }
    cUI_painter& p = ui_painter();
    p.circle(jx, jy, static_cast<float>(v - 2 * m), rgba_of(state.second_paint_color, 1.0f), false, 0);
    p.circle(k.x, k.y, static_cast<float>(v), rim, false, 0);
    p.circle(k.x, k.y, static_cast<float>(v - 2), rgba_of(state.paint_color, 1.0f), false, 0);

    // The saturation/value square of the hue read at the start.
    const ui_element q = sv_square();
    const float qx = q.x, qy = q.y, qw = q.w;
    const cColor_rgba white{255, 255, 255, 255};
    const cColor_rgba black{0, 0, 0, 255};
    cColor_rgba pure;
    color_from_hsv(pure, hue, 1.0f, 1.0f, 1.0f);
    p.begin(k_ui_quads);
    p.colour(white);
    p.vertex(qx, qy);
    p.colour(pure);
    p.vertex(qx + qw, qy);
    p.colour(black);
    p.vertex(qx + qw, qy + qw);
    p.vertex(qx, qy + qw);
    p.end();
    const int mark_radii[2] = {4, 3};
    const cColor_rgba mark_colours[2] = {a, b};
    const cVec3 mark{std::trunc(qx + qw * colour->s), std::trunc(qy + q.h - q.h * colour->v), 0.0f};
    draw_rings(mark, mark_radii, mark_colours, 2);

    if (q.w > 0 && pointer.buttons[pointer_left] && q.press_inside() && q.mouse_over()) {
        colour->h = hue;
        colour->s = (static_cast<float>(pointer.x) - qx) / qw;
        colour->v = 1.0f - (static_cast<float>(pointer.y) - qy) / qw;
    }
}

// ---- colour spinner ----

uie_color_spinner::uie_color_spinner(const cScreen_point& position, const char* text, cColor_hsv* colour,
                                     uint8_t channel, int pw, int ph)
    : ui_element(position.x, position.y, pw, ph), target(colour), kind(channel)
{
    text_copy(label, text ? text : "");
    switch (kind) {
    case ui_channel_red: byte_channel = &working.r; break;
    case ui_channel_green: byte_channel = &working.g; break;
    case ui_channel_blue: byte_channel = &working.b; break;
    case ui_channel_saturation: float_channel = target ? &target->s : nullptr; break;
    case ui_channel_value: float_channel = target ? &target->v : nullptr; break;
    default: break;
    }
    if (byte_channel) maximum = 255.0f;
    if (float_channel) maximum = 1.0f;
}

uie_color_spinner::uie_color_spinner(const uie_color_spinner& other) : ui_element(other) { *this = other; }

uie_color_spinner& uie_color_spinner::operator=(const uie_color_spinner& other)
{
    ui_element::operator=(other);
    text_copy(label, other.label);
    target = other.target;
    working = other.working;
    float_channel = other.float_channel;
    minimum = other.minimum;
    maximum = other.maximum;
    kind = other.kind;
    // A channel into the other element's working colour would be written by
    // this element's drags and lost (or outlive that element).
    if (other.byte_channel == &other.working.r) {
        byte_channel = &working.r;
    } else if (other.byte_channel == &other.working.g) {
        byte_channel = &working.g;
    } else if (other.byte_channel == &other.working.b) {
        byte_channel = &working.b;
    } else {
        byte_channel = other.byte_channel;
    }
    return *this;
}

ui_element* uie_color_spinner::clone() const { return new uie_color_spinner(*this); }

ui_element uie_color_spinner::bar_rect() const
{
    const double d = static_cast<double>(ui_scale_pixels()) * 0.75;
    return ui_element(static_cast<int>(x + d) + 1, y + 1, static_cast<int>(w - 21.8 - d) - 2, h - 2);
}

float uie_color_spinner::channel_value() const
{
    if (float_channel) return *float_channel;
    if (byte_channel) return static_cast<float>(*byte_channel);
    return 0.0f;
}

void uie_color_spinner::draw()
{
    const cColor_scheme& scheme = g_current_color_scheme;
    cUI_painter& p = ui_painter();
    if (!ui_is_new_style()) fill_bevel(scheme.face_dark, 3);
    const ui_element outer = bar_rect();
    outer.fill(scheme.shade);
    const ui_element bar(outer.x + 1, outer.y + 1, outer.w - 2, outer.h - 2);

    // The channel's gradient over the current paint colour.
    const cColor_rgba c = rgba_of(app_state_base().paint_color, 1.0f);
    cColor_rgba left{0, 0, 0, 0}, right{0, 0, 0, 0};
    switch (kind) {
    case ui_channel_red: left = {0, c.g, c.b, 255}, right = {255, c.g, c.b, 255}; break;
    case ui_channel_green: left = {c.r, 0, c.b, 255}, right = {c.r, 255, c.b, 255}; break;
    case ui_channel_blue: left = {c.r, c.g, 0, 255}, right = {c.r, c.g, 255, 255}; break;
    case ui_channel_saturation:
        c.with_saturation(left, 0.0f);
        c.with_saturation(right, 1.0f);
        break;
    case ui_channel_value:
        c.with_value(left, 0.0f);
        c.with_value(right, 1.0f);
        break;
    default: break;
    }
    p.gradient_h(bar.x, bar.y, bar.w, bar.h, left, right);

    if (target) working = rgba_of(*target, target->a);
    const float value = channel_value();
    text256 shown = {};
    if (float_channel) {
        text_from_int(shown, static_cast<int>(value * 255.0f));
    } else if (byte_channel) {
        text_from_int(shown, *byte_channel);
    }

    // The knob; a range of one value puts it at the bar's left end.
    int k = static_cast<int>(ui_line_width() * 2.0f);
    if (k == 0) k = 1;
    const float range = maximum - minimum;
    const float fraction = range != 0.0f ? (value - minimum) / range : 0.0f;
    ui_element(static_cast<int>(fraction * static_cast<float>(bar.w) + static_cast<float>(bar.x)) - k / 2, bar.y, 2 * k,
               bar.h)
        .fill(scheme.face);

    // The drag: the press position follows the pointer clamped into the bar.
    const cScreen_point moved = ui_pointer().left_drag_delta(bar.x, bar.y, bar.w, bar.h);
    if (moved.x != 0 && bar.w > 0 && target) {
        const float picked =
            static_cast<float>(ui_press_x() - bar.x) * range / static_cast<float>(bar.w) + minimum;
        if (float_channel) {
            *float_channel = picked;
        } else if (byte_channel) {
            *byte_channel = static_cast<uint8_t>(picked);
            working.to_hsv(*target);
        }
    }

    const int mid = y + h / 2;
    p.text(static_cast<int>((bar.x + x) * 0.5f), mid, label, k_align_centre, scheme.text);
    p.text(static_cast<int>((x + w + bar.w + bar.x) * 0.5f), mid, shown, k_align_centre, scheme.text);
}

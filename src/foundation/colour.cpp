#include "foundation/colour.h"

#include <algorithm>
#include <cmath>

#include "foundation/scalar.h"

namespace {

// trunc(x * 255) for a unit value. In-range values (0..1) give exactly the
// truncated product; anything outside is clamped to 0..255 (and NaN gives 0)
// so a stray value never wraps into an unrelated byte or overflows the
// float-to-int conversion.
uint8_t byte_from_unit(float x)
{
    float p = x * 255.0f;
    if (!(p > 0.0f)) return 0;
    if (p >= 255.0f) return 255;
    return static_cast<uint8_t>(static_cast<int>(p));
}

// trunc(x) stored into a byte without clamping: the caller keeps x within
// 0..255, and an integer product outside that wraps as a byte store does.
// Only a value outside the int range (or NaN), whose conversion would be
// undefined, is stored as 0 (the low byte of truncate_to_int32's INT32_MIN).
uint8_t byte_wrapped(float x) { return static_cast<uint8_t>(truncate_to_int32(x)); }

// trunc(x) after clamping to 0..255 (NaN gives 0).
uint8_t byte_clamped(float x)
{
    if (!(x > 0.0f)) return 0;
    if (x >= 255.0f) return 255;
    return static_cast<uint8_t>(static_cast<int>(x));
}

uint8_t byte_add_clamped(uint8_t c, int n)
{
    // In 64 bits, so n near the int limits cannot overflow the sum.
    long long v = static_cast<long long>(c) + n;
    return static_cast<uint8_t>(std::clamp(v, 0LL, 255LL));
}

int channel_distance(uint8_t p, uint8_t q) { return std::abs(static_cast<int>(p) - static_cast<int>(q)); }

} // namespace

void color_to_rgb_floats(float out[3], const cColor_rgba& c)
{
    out[0] = static_cast<float>(c.r) / 255.0f;
    out[1] = static_cast<float>(c.g) / 255.0f;
    out[2] = static_cast<float>(c.b) / 255.0f;
}

void color_from_hsv(cColor_rgba& out, float h, float s, float v, float a)
{
    if (!std::isfinite(h)) h = 0.0f;
    float h6 = h * 6.0f;
    float sector = std::floor(h6);
    float f = h6 - sector;
    // A true modulo, so hues of 1 and above wrap onto 0..1 and a hue just
    // below 0 lands in the last sector instead of an undefined one.
    float wrapped = std::fmod(sector, 6.0f);
    if (wrapped < 0.0f) wrapped += 6.0f;
    int i = static_cast<int>(wrapped);

    float p = v * (1.0f - s);
    float q = v * (1.0f - f * s);
    float t = v * (1.0f - (1.0f - f) * s);

    float r, g, b;
    switch (i) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    out.r = byte_from_unit(r);
    out.g = byte_from_unit(g);
    out.b = byte_from_unit(b);
    out.a = byte_from_unit(a);
}

void cColor_rgba::to_hsv(cColor_hsv& out) const
{
    double dr = r / 255.0, dg = g / 255.0, db = b / 255.0;
    double vmax = std::max(dr, std::max(dg, db));
    double vmin = std::min(dr, std::min(dg, db));
    double d = vmax - vmin;
    if (vmax != 0.0 && d != 0.0) {
        double h;
        if (dr == vmax)
            h = 60.0 * ((dg - db) / d);
        else if (dg == vmax)
            h = 60.0 * ((db - dr) / d + 2.0);
        else
            h = 60.0 * ((dr - dg) / d + 4.0);
        if (h < 0.0) h += 360.0;
        out.h = static_cast<float>(h / 360.0);
        out.s = static_cast<float>(d / vmax);
        out.v = static_cast<float>(vmax);
        out.a = static_cast<float>(a / 255.0);
    } else {
        // Black and greys: no hue, and the alpha reads as opaque.
        out.h = 0.0f;
        out.s = 0.0f;
        out.v = static_cast<float>(vmax);
        out.a = 1.0f;
    }
}

float cColor_rgba::hue() const
{
    cColor_hsv hsv;
    to_hsv(hsv);
    return hsv.h;
}

float cColor_rgba::max_channel() const { return static_cast<float>(std::max(r, std::max(g, b))); }

void cColor_rgba::with_value(cColor_rgba& out, float v) const
{
    cColor_hsv hsv;
    to_hsv(hsv);
    color_from_hsv(out, hsv.h, hsv.s, v, hsv.a);
}

void cColor_rgba::with_saturation(cColor_rgba& out, float s) const
{
    cColor_hsv hsv;
    to_hsv(hsv);
    color_from_hsv(out, hsv.h, s, hsv.v, hsv.a);
}

void cColor_rgba::with_hue(cColor_rgba& out, float h) const
{
    if (r == g && g == b) {
        out = *this;
        return;
    }
    cColor_hsv hsv;
    to_hsv(hsv);
    if (h < 0.0f) h += 1.0f;
    color_from_hsv(out, h, hsv.s, hsv.v, static_cast<float>(a) / 255.0f);
}

void cColor_rgba::invert()
{
    r = static_cast<uint8_t>(255 - r);
    g = static_cast<uint8_t>(255 - g);
    b = static_cast<uint8_t>(255 - b);
}

void cColor_rgba::to_grey()
{
    uint8_t grey = static_cast<uint8_t>((r + g + b) / 3);
    r = g = b = grey;
}

void cColor_rgba::maximize()
{
    int top = std::max(r, std::max(g, b));
    if (top == 0) return;
    // trunc(255 / top * channel) evaluated exactly in integers: in float the
    // quotient rounds down for 32 of the 255 possible maxima (7, 14, 28, ...)
    // and the largest channel would end at 254 instead of 255.
    r = static_cast<uint8_t>(255 * r / top);
    g = static_cast<uint8_t>(255 * g / top);
    b = static_cast<uint8_t>(255 * b / top);
}

void cColor_rgba::scale_rgb(float f)
{
    r = byte_wrapped(static_cast<float>(r) * f);
    g = byte_wrapped(static_cast<float>(g) * f);
    b = byte_wrapped(static_cast<float>(b) * f);
}

void cColor_rgba::scale_rgb_clamped(float f)
{
    r = byte_clamped(static_cast<float>(r) * f);
    g = byte_clamped(static_cast<float>(g) * f);
    b = byte_clamped(static_cast<float>(b) * f);
}

void cColor_rgba::scaled_rgb_clamped(cColor_rgba& out, float f) const
{
    cColor_rgba c = *this;
    c.scale_rgb_clamped(f);
    out = c;
}

void cColor_rgba::add_brightness(int n)
{
    r = byte_add_clamped(r, n);
    g = byte_add_clamped(g, n);
    b = byte_add_clamped(b, n);
}

void cColor_rgba::brightened(cColor_rgba& out, int n) const
{
    cColor_rgba c = *this;
    c.add_brightness(n);
    out = c;
}

void cColor_rgba::lerp(cColor_rgba& out, const cColor_rgba& other, float t) const
{
    float u = 1.0f - t;
    // Computed into a temporary: out may be this colour or the other one.
    cColor_rgba c;
    c.r = byte_clamped(static_cast<float>(r) * u + static_cast<float>(other.r) * t);
    c.g = byte_clamped(static_cast<float>(g) * u + static_cast<float>(other.g) * t);
    c.b = byte_clamped(static_cast<float>(b) * u + static_cast<float>(other.b) * t);
    c.a = byte_clamped(static_cast<float>(a) * u + static_cast<float>(other.a) * t);
    out = c;
}

void cColor_rgba::average_with(const cColor_rgba& other) { color_average(*this, *this, other); }

int cColor_rgba::distance_rgb(const cColor_rgba& other) const
{
    return channel_distance(r, other.r) + channel_distance(g, other.g) + channel_distance(b, other.b);
}

int cColor_rgba::distance_rgba(const cColor_rgba& other) const
{
    return distance_rgb(other) + channel_distance(a, other.a);
}

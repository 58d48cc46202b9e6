#pragma once
// Colours: cColor_rgba (four bytes r, g, b, a; as a little-endian word
// 0xAABBGGRR) and cColor_hsv (four floats: hue as a fraction of a turn,
// saturation, value, alpha, each 0..1). Float-to-byte conversions multiply
// by 255 and truncate unless a clamp is stated: colours are stored in files
// and compared, so the exact truncations matter.
#include <cstdint>
#include <type_traits>

struct cColor_hsv {
    float h, s, v, a;
};

struct cColor_rgba {
    uint8_t r, g, b, a;

    static cColor_rgba from_word(uint32_t w)
    {
        return {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
                static_cast<uint8_t>(w >> 24)};
    }
    uint32_t to_word() const
    {
        return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16 |
               static_cast<uint32_t>(a) << 24;
    }

    void to_hsv(cColor_hsv& out) const;
    float hue() const;
    float max_channel() const;
    void with_value(cColor_rgba& out, float v) const;
    void with_saturation(cColor_rgba& out, float s) const;
    void with_hue(cColor_rgba& out, float h) const;
    void invert();
    void to_grey();
    void maximize();
    void scale_rgb(float f);
    void scale_rgb_clamped(float f);
    void scaled_rgb_clamped(cColor_rgba& out, float f) const;
    void add_brightness(int n);
    void brightened(cColor_rgba& out, int n) const;
    void lerp(cColor_rgba& out, const cColor_rgba& other, float t) const;
    void average_with(const cColor_rgba& other);
    int distance_rgb(const cColor_rgba& other) const;
    int distance_rgba(const cColor_rgba& other) const;
};
static_assert(sizeof(cColor_rgba) == 4 && std::is_trivial_v<cColor_rgba>);

inline bool operator==(const cColor_rgba& p, const cColor_rgba& q) { return p.to_word() == q.to_word(); }

// The default vertex colour (178, 178, 178, 255).
constexpr uint32_t k_default_vertex_colour = 0xffb2b2b2u;

void color_to_rgb_floats(float out[3], const cColor_rgba& c);
void color_from_hsv(cColor_rgba& out, float h, float s, float v, float a);
// Per-byte mean of a and b, rounded down. Inline: the mesh kernels average
// a colour for every vertex they create.
inline void color_average(cColor_rgba& out, const cColor_rgba& a, const cColor_rgba& b)
{
    cColor_rgba c;
    c.r = static_cast<uint8_t>((a.r + b.r) >> 1);
    c.g = static_cast<uint8_t>((a.g + b.g) >> 1);
    c.b = static_cast<uint8_t>((a.b + b.b) >> 1);
    c.a = static_cast<uint8_t>((a.a + b.a) >> 1);
    out = c;
}

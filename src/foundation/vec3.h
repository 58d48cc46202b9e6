#pragma once
// cVec3, the point and direction type of the whole system (three floats,
// world units, z up), and cScreen_point, an integer window position.
// Arithmetic is single precision; square roots, arc cosines, sines and
// cosines are evaluated in double and rounded to float. Angles passed in are
// degrees. Everything here is allocation-free and meant to be inlined into
// mesh loops.
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "foundation/scalar.h"

struct cVec3 {
    float x, y, z;

    void set(float nx, float ny, float nz) { x = nx; y = ny; z = nz; }
    void copy_from(const cVec3& o) { x = o.x; y = o.y; z = o.z; }
    void set_all(float v) { x = y = z = v; }
    // this = b - a, the vector from a to b.
    void set_difference(const cVec3& a, const cVec3& b) { x = b.x - a.x; y = b.y - a.y; z = b.z - a.z; }
    // this = b - a scaled to length; the zero vector when b equals a.
    void set_direction(const cVec3& a, const cVec3& b, float length) { set_difference(a, b); set_length(length); }
    void add(const cVec3& v) { x += v.x; y += v.y; z += v.z; }
    void subtract(const cVec3& v) { x -= v.x; y -= v.y; z -= v.z; }
    void scale(float s) { x *= s; y *= s; z *= s; }
    // A divisor of exactly 0 is replaced by the smallest normal float, so a
    // zero vector stays zero instead of becoming not-a-number.
    void divide(float s)
    {
        if (s == 0.0f) s = k_tiny_divisor;
        x /= s; y /= s; z /= s;
    }
    void absolute(cVec3& out) const { out.x = std::fabs(x); out.y = std::fabs(y); out.z = std::fabs(z); }
    float dot(const cVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    float length_sq() const { return x * x + y * y + z * z; }
    float length() const { return static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y + z * z))); }
    // Scales to unit length; a zero vector is left unchanged.
    void normalize()
    {
        float len = length();
        if (len == 0.0f) return;
        x /= len; y /= len; z /= len;
    }
    // Scales to the length (negative reverses); a zero vector is left unchanged.
    void set_length(float new_length)
    {
        float len = length();
        if (len == 0.0f) return;
        float k = new_length / len;
        x *= k; y *= k; z *= k;
    }
    // (-y, x, z): a quarter turn about +z, and the other way.
    void perp_ccw_xy(cVec3& out) const { float ox = -y, oy = x; out.x = ox; out.y = oy; out.z = z; }
    void perp_cw_xy(cVec3& out) const { float ox = y, oy = -x; out.x = ox; out.y = oy; out.z = z; }

    // Rotations (degrees, right-handed).
    // About z by angles.z, then about x by angles.x, then about y by angles.y.
    void rotate_euler(const cVec3& angles);
    void rotate_euler_about(const cVec3& angles, const cVec3& centre);
    // Rodrigues' rotation about an axis through the origin; the result keeps this vector's length.
    void rotate_about_axis(cVec3& out, const cVec3& axis, float angle) const;
    // Rotation of this point about the line through a and b.
    void rotate_about_line(cVec3& out, const cVec3& a, const cVec3& b, float angle) const;

    // Angles (not defined for zero vectors).
    float heading_deg() const;         // direction of the x, y part from +x, 0..360 ((1,0,0) gives 360)
    float angle_to_x_xy() const;       // radians, 0..pi
    float angle_to_x_deg_xy() const;   // degrees, 0..180
    float angle_to_z() const;          // radians, 0..pi
    float angle_to_z_deg() const;      // degrees, 0..180

    // Wrapping sum float_hash(z) + float_hash(y) + float_hash(x); 0 when skip.
    uint32_t hash(bool skip) const;

    // Geometry tests (geometry.cpp; see geometry.h for the tolerances).
    // Distance from this point to the segment a-b (Heron height, or the
    // nearer end when the point lies beyond the segment's widened box).
    float distance_to_segment(const cVec3& a, const cVec3& b) const;
    // True when this point is within 0.001 of the line a-b and between the
    // ends (ends included).
    bool on_segment(const cVec3& a, const cVec3& b) const;
    // This point becomes the foot of its perpendicular on the line a-b
    // (a itself when a equals b).
    void project_onto_line(const cVec3& a, const cVec3& b);
    // This point becomes its projection onto the plane through p0, p1, p2.
    void project_onto_plane(const cVec3& p0, const cVec3& p1, const cVec3& p2);
    // out = this point projected onto the quad's plane (through c0, normal
    // quad_normal); true when out lies in (c0, c1, c2) or (c0, c2, c3).
    bool projects_into_quad(const cVec3& c0, const cVec3& c1, const cVec3& c2, const cVec3& c3, cVec3& out) const;

    // Screen projection (screen_projection.cpp, main thread): with the
    // matrices and viewport of the last viewport set-up.
    // out = window (x, y from the top, depth 0..1) of this world point.
    void project_to_screen(cVec3& out) const;
    // out = the world point under window (x, y from the top) at depth z;
    // an orthographic viewport first reflects the point through the centre
    // of its rectangle.
    void unproject_from_screen(cVec3& out) const;
};
static_assert(sizeof(cVec3) == 12 && std::is_trivial_v<cVec3> && std::is_standard_layout_v<cVec3>,
              "cVec3 is three plain floats, embedded first in vertex and frame records");

inline cVec3 operator+(const cVec3& a, const cVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline cVec3 operator-(const cVec3& a, const cVec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline cVec3 operator-(const cVec3& a) { return {-a.x, -a.y, -a.z}; }
inline cVec3 operator*(const cVec3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline cVec3 operator*(float s, const cVec3& a) { return {a.x * s, a.y * s, a.z * s}; }
inline bool operator==(const cVec3& a, const cVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline float vec3_dot(const cVec3& a, const cVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline void vec3_cross(cVec3& out, const cVec3& a, const cVec3& b)
{
    cVec3 r{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    out = r;
}
inline cVec3 vec3_cross(const cVec3& a, const cVec3& b)
{
    cVec3 r;
    vec3_cross(r, a, b);
    return r;
}
inline void vec3_midpoint(cVec3& out, const cVec3& a, const cVec3& b)
{
    cVec3 r{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f, (a.z + b.z) / 2.0f};
    out = r;
}
// A unit copy of v (v itself when zero).
inline cVec3 vec3_unit(cVec3 v)
{
    v.normalize();
    return v;
}

// Distances and proximity.
inline float vec3_distance_sq(const cVec3& a, const cVec3& b)
{
    float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return dx * dx + dy * dy + dz * dz;
}
inline float vec3_distance(const cVec3& a, const cVec3& b)
{
    return static_cast<float>(std::sqrt(static_cast<double>(vec3_distance_sq(a, b))));
}
inline float vec3_distance_sq_xy(const cVec3& a, const cVec3& b)
{
    float dx = b.x - a.x, dy = b.y - a.y;
    return dx * dx + dy * dy;
}
inline bool vec3_farther_than(const cVec3& a, const cVec3& b, float r) { return vec3_distance_sq(a, b) > r * r; }
inline bool vec3_within_distance(const cVec3& a, const cVec3& b, float r) { return vec3_distance_sq(a, b) <= r * r; }
// True for points closer than 0.001 (squared distance at most 1.0000001e-6).
inline bool vec3_same_position(const cVec3& a, const cVec3& b) { return vec3_distance_sq(a, b) <= 1.0000001e-6f; }
// All three coordinates finite.
inline bool vec3_is_finite(const cVec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
// The largest absolute coordinate (the scale of a point for tolerances).
inline float vec3_largest_magnitude(const cVec3& p)
{
    const float x = std::fabs(p.x), y = std::fabs(p.y), z = std::fabs(p.z);
    return x > y ? (x > z ? x : z) : (y > z ? y : z);
}

// Angle between a and b in radians, 0..pi (not defined for zero vectors).
float vec3_angle_between(const cVec3& a, const cVec3& b);
// out = v turned in the plane of v and reference so that its angle to
// reference becomes a multiple of step degrees, keeping its length.
void vec3_snap_angle(cVec3& out, const cVec3& v, const cVec3& reference, float step);

// FNV-1a over the four bytes of the float as stored; +0 and -0 both give 1268118805.
uint32_t float_hash(float x);

// Acos of a value clamped to -1..1 (rounding can push a cosine just outside),
// evaluated in double.
inline double acos_clamped(double c) { return std::acos(c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c)); }

struct cScreen_point {
    int16_t x, y;

    void set(int nx, int ny) { x = static_cast<int16_t>(nx); y = static_cast<int16_t>(ny); }
    // this = b - a
    void set_difference(const cScreen_point& a, const cScreen_point& b)
    {
        x = static_cast<int16_t>(b.x - a.x);
        y = static_cast<int16_t>(b.y - a.y);
    }
    void minus(const cScreen_point& other, cScreen_point& out) const
    {
        out.x = static_cast<int16_t>(x - other.x);
        out.y = static_cast<int16_t>(y - other.y);
    }
    void plus(const cScreen_point& other, cScreen_point& out) const
    {
        out.x = static_cast<int16_t>(x + other.x);
        out.y = static_cast<int16_t>(y + other.y);
    }
    // sqrt(x*x + y*y), the squares summed as integers (64 bits: two squares
    // of -32768 do not fit a signed 32-bit sum).
    float length() const
    {
        int64_t sq = int64_t{x} * x + int64_t{y} * y;
        return static_cast<float>(std::sqrt(static_cast<double>(sq)));
    }
    // out = this scaled to the length, each part truncated towards zero and
    // kept to its low 16 bits; a part beyond the 32-bit range (or not a
    // number) becomes 0. out = this for (0, 0).
    void set_length(cScreen_point& out, float new_length) const;
    // Both edges included on both axes.
    bool inside_rect(int left, int top, int width, int height) const
    {
        return left <= x && x <= left + width && top <= y && y <= top + height;
    }
};
static_assert(sizeof(cScreen_point) == 4 && std::is_trivial_v<cScreen_point>);

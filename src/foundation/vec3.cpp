#include "foundation/vec3.h"

#include "foundation/fnv_hash.h"

namespace {

constexpr float k_rad_to_deg = 180.0f / k_pi_f;

float fcos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
float fsin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float facos(float c) { return static_cast<float>(acos_clamped(static_cast<double>(c))); }

// Truncation towards zero, keeping the low 16 bits. A float outside the
// 32-bit range (or a NaN) gives 0, the low bits of INT32_MIN.
int16_t truncate_to_int16(float v) { return static_cast<int16_t>(truncate_to_int32(v)); }

} // namespace

void cVec3::rotate_euler(const cVec3& angles)
{
    float c = cos_deg(angles.z), s = sin_deg(angles.z);
    float nx = c * x - s * y;
    float ny = s * x + c * y;
    x = nx;
    y = ny;

    c = cos_deg(angles.x);
    s = sin_deg(angles.x);
    ny = c * y - s * z;
    float nz = s * y + c * z;
    y = ny;
    z = nz;

    c = cos_deg(angles.y);
    s = sin_deg(angles.y);
    nz = c * z - s * x;
    nx = c * x + s * z;
    z = nz;
    x = nx;
}

void cVec3::rotate_euler_about(const cVec3& angles, const cVec3& centre)
{
    subtract(centre);
    rotate_euler(angles);
    add(centre);
}

void cVec3::rotate_about_axis(cVec3& out, const cVec3& axis, float angle) const
{
    cVec3 k = axis;
    k.normalize();
    float theta = angle * k_rad_per_deg;
    float c = fcos(theta), s = fsin(theta);
    cVec3 v = *this;
    float kv = k.dot(v);
    cVec3 along = k * kv;
    cVec3 across = v - along;
    cVec3 side = vec3_cross(k, v);
    cVec3 r = along + across * c + side * s;
    // Rescale to the exact input length so repeated rotations do not drift.
    float len = r.length();
    if (len != 0.0f) r.set_length(v.length());
    out = r;
}

void cVec3::rotate_about_line(cVec3& out, const cVec3& a, const cVec3& b, float angle) const
{
    cVec3 rel = *this - a;
    cVec3 axis = b - a;
    cVec3 turned;
    rel.rotate_about_axis(turned, axis, angle);
    out = a + turned;
}

float cVec3::heading_deg() const
{
    float lxy = static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y)));
    float a = facos(x / lxy) * k_rad_to_deg;
    return y > 0.0f ? a : 360.0f - a;
}

float cVec3::angle_to_x_xy() const
{
    float lxy = static_cast<float>(std::sqrt(static_cast<double>(x * x + y * y)));
    return facos(x / lxy);
}

float cVec3::angle_to_x_deg_xy() const { return angle_to_x_xy() * k_rad_to_deg; }

float cVec3::angle_to_z() const { return facos(z / length()); }

float cVec3::angle_to_z_deg() const { return angle_to_z() * k_rad_to_deg; }

uint32_t float_hash(float x)
{
    if (x == 0.0f) x = 0.0f; // -0 hashes as +0
    return fnv1a(&x, sizeof x);
}

uint32_t cVec3::hash(bool skip) const
{
    if (skip) return 0;
    return float_hash(z) + float_hash(y) + float_hash(x);
}

float vec3_angle_between(const cVec3& a, const cVec3& b)
{
    return facos(a.dot(b) / (a.length() * b.length()));
}

void vec3_snap_angle(cVec3& out, const cVec3& v, const cVec3& reference, float step)
{
    cVec3 axis = vec3_cross(reference, vec3_unit(v));
    float t = vec3_angle_between(v, reference) * k_rad_to_deg;
    float s = snap_to_step(t, step);
    if (s != 0.0f) {
        cVec3 r;
        v.rotate_about_axis(r, axis, s - t);
        out = r;
    } else {
        cVec3 r = reference;
        r.set_length(v.length());
        out = r;
    }
}

void cScreen_point::set_length(cScreen_point& out, float new_length) const
{
    if (x == 0 && y == 0) {
        out = *this;
        return;
    }
    float k = new_length / length();
    out.x = truncate_to_int16(static_cast<float>(x) * k);
    out.y = truncate_to_int16(static_cast<float>(y) * k);
}

#include "foundation/coord_frame.h"

namespace {

// Axis length every non-zero rotation about a line leaves behind.
constexpr float k_rotated_axis_length = 50.0f;

// Below this sine of the angle from opposite (about 0.017 degrees), a
// direction counts as opposite to the frame's Z for alignment. It matches the
// resolution of the arc cosine near 180 degrees in float, so the alignment
// error stays below about 0.04 degrees on either side of it.
constexpr float k_opposite_tolerance = 3e-4f;

// The measured Euler angle d (degrees) is mapped linearly so that 4.70682
// goes to 0 and 175.29318 to 180, then shifted by 4.966563.
constexpr float k_euler_low = 4.70682f;
constexpr float k_euler_high = 175.29318f;
constexpr float k_euler_shift = 4.966563f;

bool is_zero(const cVec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Unit direction from a to b; the zero vector when they coincide.
cVec3 unit_from_to(const cVec3& a, const cVec3& b) { return vec3_unit(b - a); }

// Angle between a and b in degrees; 0 when either is the zero vector (the
// angle is undefined there and would otherwise come out as not-a-number).
float angle_deg(const cVec3& a, const cVec3& b)
{
    if (is_zero(a) || is_zero(b)) return 0.0f;
    return vec3_angle_between(a, b) * k_deg_per_rad;
}

// Some unit vector perpendicular to the unit vector u, preferring the
// candidate (when non-zero) and otherwise crossing u with the world axis it
// is least aligned with.
cVec3 perpendicular_to(const cVec3& u, const cVec3& candidate)
{
    cVec3 c = vec3_unit(candidate - u * u.dot(candidate));
    if (!is_zero(c)) return c;
    float ax = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);
    cVec3 world = (ax <= ay && ax <= az) ? cVec3{1, 0, 0} : (ay <= az ? cVec3{0, 1, 0} : cVec3{0, 0, 1});
    return vec3_unit(vec3_cross(u, world));
}

// The axis and angle (degrees) that turn the unit direction from onto the
// direction to. For exactly opposite directions the cross product vanishes;
// the half turn is then made about a direction perpendicular to from (the
// preferred one when usable). Directions within opposite_tolerance (the
// length of the cross product of the two unit directions) of opposite are
// treated the same way: there the cross product is as small as its rounding
// error, its direction is noise, and turning about it by nearly 180 degrees
// would miss the target by several degrees. Returns false when no turn is
// needed or none is defined (a zero direction).
bool alignment_turn(const cVec3& from, const cVec3& to, const cVec3& preferred_axis, float opposite_tolerance,
                    cVec3& axis, float& angle)
{
    if (is_zero(from) || is_zero(to)) return false;
    const cVec3 c = vec3_cross(from, to);
    if (from.dot(to) < 0.0f && c.length() <= opposite_tolerance * to.length()) {
        axis = perpendicular_to(from, preferred_axis);
        angle = 180.0f;
        return true;
    }
    axis = vec3_unit(c);
    if (is_zero(axis)) return false; // parallel and already aligned
    angle = vec3_angle_between(from, to) * k_deg_per_rad;
    return angle != 0.0f;
}

// The measured angle after the remap and the reduction below 180.
float remap_euler(float d)
{
    float e = remap_range(d - k_euler_low, k_euler_low, k_euler_high, 0.0f, 180.0f) + k_euler_shift;
    if (e >= 180.0f) e -= 180.0f;
    return e;
}

// The three unit axis directions of a frame, computed once per operation.
struct Unit_axes {
    cVec3 x, y, z;
};

Unit_axes unit_axes(const cCoord_frame& f)
{
    return {unit_from_to(f.origin, f.x_end), unit_from_to(f.origin, f.y_end), unit_from_to(f.origin, f.z_end)};
}

// Local coordinates of p: each coordinate is the height of p over the plane
// of the other two axes, measured along its own axis (p minus its
// perpendicular projection onto that plane, dotted with the axis). For
// perpendicular axes this is the plain dot product of p - origin with the
// axis; for skewed ones it is what the axis actually sees.
cVec3 local_coordinates(const cVec3& origin, const Unit_axes& ax, const cVec3& p)
{
    const cVec3 rel = p - origin;
    auto height = [&](const cVec3& u, const cVec3& w, const cVec3& along) {
        cVec3 n = vec3_unit(vec3_cross(u, w));
        cVec3 q = p - n * rel.dot(n);
        return (p - q).dot(along);
    };
    return {height(ax.y, ax.z, ax.x), height(ax.x, ax.z, ax.y), height(ax.x, ax.y, ax.z)};
}

// p = origin + sum of factor_i * local_i * axis_i.
void scale_in(const cVec3& origin, const Unit_axes& ax, cVec3& p, const cVec3& factors)
{
    const cVec3 local = local_coordinates(origin, ax, p);
    p = origin + ax.x * (factors.x * local.x) + ax.y * (factors.y * local.y) + ax.z * (factors.z * local.z);
}

void turn_point(cVec3& p, const cVec3& a, const cVec3& b, float angle)
{
    cVec3 out;
    p.rotate_about_line(out, a, b, angle);
    p = out;
}

} // namespace

cCoord_frame& cCoord_frame::set_identity()
{
    origin = {0.0f, 0.0f, 0.0f};
    z_end = {0.0f, 0.0f, 1.0f};
    y_end = {0.0f, 1.0f, 0.0f};
    x_end = {-1.0f, 0.0f, 0.0f};
    return *this;
}

cCoord_frame& cCoord_frame::set_at_point(const cVec3& p)
{
    origin = p;
    z_end = p + cVec3{0.0f, 0.0f, 1.0f};
    y_end = p + cVec3{0.0f, 1.0f, 0.0f};
    update_x_end();
    return *this;
}

cCoord_frame& cCoord_frame::set_from_points(const cVec3& new_origin, const cVec3& new_z_end, const cVec3& new_y_end)
{
    cVec3 o = new_origin, z = new_z_end, y = new_y_end;
    origin = o;
    z_end = z;
    y_end = y;
    update_x_end();
    return *this;
}

cCoord_frame& cCoord_frame::set_look_at(const cVec3& eye, const cVec3& target)
{
    cVec3 e = eye, t = target;
    origin = e;
    z_end = t; // the whole eye-to-target distance stays in Z
    y_end = e + cVec3{0.0f, 0.0f, 1.0f};
    update_x_end();
    // Y = X x Z: one unit long, perpendicular to the view direction and as
    // close to world up as possible. x_end already lies one unit along X.
    // X is taken from its formula, not from x_end - origin, which has lost
    // the low bits of the axis when the eye is far from the world origin.
    const cVec3 z_hat = vec3_unit(t - e);
    const cVec3 x_hat = vec3_unit(vec3_cross(t - e, cVec3{0.0f, 0.0f, 1.0f}));
    y_end = e + vec3_cross(x_hat, z_hat);
    return *this;
}

cCoord_frame& cCoord_frame::set_moved_copy(const cCoord_frame& source, const cVec3& p)
{
    cCoord_frame f = source;
    f.translate(p - f.origin);
    f.update_x_end();
    *this = f;
    return *this;
}

cCoord_frame& cCoord_frame::set_orientation_from(const cCoord_frame& other)
{
    cVec3 keep = origin;
    cCoord_frame f = other;
    f.translate(keep - f.origin);
    *this = f;
    return *this;
}

void cCoord_frame::update_x_end()
{
    cVec3 a = origin - y_end;
    cVec3 b = origin - z_end;
    cVec3 c = vec3_cross(a, b);
    c.set_length(-1.0f); // (-Y) x (-Z) reversed is Z x Y; a zero vector stays zero
    x_end = origin + c;
}

cVec3 cCoord_frame::x_axis(float length) const { return unit_from_to(origin, x_end) * length; }

cVec3 cCoord_frame::y_axis(float length) const { return unit_from_to(origin, y_end) * length; }

cVec3 cCoord_frame::z_axis(float length) const { return unit_from_to(origin, z_end) * length; }

cVec3 cCoord_frame::to_local(const cVec3& p) const { return local_coordinates(origin, unit_axes(*this), p); }

void cCoord_frame::add_local_offset(cVec3& p, const cVec3& offset) const
{
    cVec3 d = x_axis(1.0f) * offset.x + y_axis(1.0f) * offset.y + z_axis(1.0f) * offset.z;
    p.add(d);
}

cCoord_frame cCoord_frame::local_frame_to_world(const cCoord_frame& local, float factor) const
{
    const Unit_axes ax = unit_axes(*this);
    const cVec3 xh = ax.x, yh = ax.y, zh = ax.z;
    auto map = [&](const cVec3& q) { return origin + xh * (q.x * factor) + yh * (q.y * factor) + zh * (q.z * factor); };
    cCoord_frame f;
    f.origin = map(local.origin);
    f.z_end = map(local.z_end);
    f.y_end = map(local.y_end);
    f.x_end = map(local.x_end);
    return f;
}

cVec3 cCoord_frame::euler_angles() const
{
    cVec3 xh = x_axis(1.0f), yh = y_axis(1.0f), zh = z_axis(1.0f);
    const cVec3 world_y{0.0f, 1.0f, 0.0f};
    const cVec3 default_x{-1.0f, 0.0f, 0.0f};
    // A projection that vanishes (Y along world X, or X along world Y or Z)
    // has no angle; it measures as 0 rather than not-a-number.
    float ax = remap_euler(angle_deg(world_y, {0.0f, yh.y, yh.z}));
    float ay = remap_euler(angle_deg(default_x, {xh.x, 0.0f, xh.z}));
    float az = remap_euler(angle_deg(default_x, {xh.x, xh.y, 0.0f}));
    if (zh.y < 0.0f) ax = -ax;
    if (xh.z < 0.0f) ay = -ay;
    if (xh.y > 0.0f) az = -az;
    return {ax, ay, az};
}

void cCoord_frame::translate(const cVec3& d)
{
    cVec3 off = d; // d may be one of this frame's own points
    origin.add(off);
    z_end.add(off);
    y_end.add(off);
    x_end.add(off);
}

void cCoord_frame::move_origin_to(const cVec3& p) { translate(p - origin); }

void cCoord_frame::move_local(const cVec3& v)
{
    cVec3 d{0.0f, 0.0f, 0.0f};
    add_local_offset(d, v);
    translate(d);
}

void cCoord_frame::move_in_frame(const cVec3& v, const cCoord_frame& other)
{
    cVec3 d{0.0f, 0.0f, 0.0f};
    other.add_local_offset(d, v);
    translate(d);
}

void cCoord_frame::rotate_about_line(const cVec3& a, const cVec3& b, float angle)
{
    if (angle == 0.0f) return;
    // Copies: callers pass this frame's own points as the line.
    cVec3 la = a, lb = b;
    // A line of zero length defines no rotation (the point rotation would
    // mirror the points through a for angles past a quarter turn).
    if (la == lb) return;
    turn_point(origin, la, lb, angle);
    turn_point(x_end, la, lb, angle);
    turn_point(y_end, la, lb, angle);
    turn_point(z_end, la, lb, angle);

    cVec3 x = vec3_cross(z_end - origin, y_end - origin);
    x.normalize();
    x_end = origin + x * k_rotated_axis_length;
    y_end = origin + unit_from_to(origin, y_end) * k_rotated_axis_length;
    z_end = origin + unit_from_to(origin, z_end) * k_rotated_axis_length;
}

void cCoord_frame::rotate_own_axes(float ax, float ay, float az)
{
    rotate_about_line(origin, x_end, ax);
    rotate_about_line(origin, y_end, ay);
    rotate_about_line(origin, z_end, az);
}

void cCoord_frame::rotate_own_axes_vec(const cVec3& angles) { rotate_own_axes(angles.x, angles.y, angles.z); }

cCoord_frame cCoord_frame::rotated_copy(float ax, float ay, float az) const
{
    cCoord_frame f = *this;
    f.rotate_own_axes(ax, ay, az);
    return f;
}

void cCoord_frame::rotate_about_frame_axes(const cVec3& angles, const cCoord_frame& other)
{
    // The other frame's lines as they are now, even when it is this frame.
    const cCoord_frame o = other;
    const cVec3 a = angles;
    rotate_about_line(o.origin, o.z_end, a.z);
    rotate_about_line(o.origin, o.x_end, a.x);
    rotate_about_line(o.origin, o.y_end, a.y);
}

void cCoord_frame::rotate_axes_euler(float ax, float ay, float az)
{
    const cVec3 angles{ax, ay, az};
    const cVec3 centre = origin;
    x_end.rotate_euler_about(angles, centre);
    z_end.rotate_euler_about(angles, centre);
    y_end.rotate_euler_about(angles, centre);
}

void cCoord_frame::rotate_euler_about_world_origin(const cVec3& angles)
{
    const cVec3 a = angles;
    origin.rotate_euler(a);
    z_end.rotate_euler(a);
    y_end.rotate_euler(a);
    x_end.rotate_euler(a);
}

void cCoord_frame::rotate_point_about_axes(cVec3& p, const cVec3& angles) const
{
    const cVec3 a = angles;
    const cVec3* ends[3] = {&x_end, &y_end, &z_end};
    const float turns[3] = {a.x, a.y, a.z};
    for (int i = 0; i < 3; ++i) {
        // A zero angle skips its step; so does a collapsed axis, which gives no line.
        if (turns[i] == 0.0f || *ends[i] == origin) continue;
        turn_point(p, origin, *ends[i], turns[i]);
    }
}

void cCoord_frame::orbit_about_z_end(float yaw, float pitch)
{
    // Zero angles move nothing (the point rotation would still round).
    if (yaw != 0.0f) {
        const cVec3 turn{0.0f, 0.0f, yaw};
        origin.rotate_euler_about(turn, z_end);
        y_end.rotate_euler_about(turn, z_end);
    }
    if (pitch != 0.0f) {
        cVec3 x_hat = vec3_unit(vec3_cross(z_end - origin, y_end - origin));
        if (!is_zero(x_hat)) {
            cVec3 b = z_end + x_hat;
            turn_point(origin, z_end, b, pitch);
            turn_point(y_end, z_end, b, pitch);
        }
    }
    update_x_end();
}

void cCoord_frame::align_z_to(const cVec3& direction)
{
    // An opposite direction (exactly, or within rounding of it) turns the
    // frame half way about its own X axis, which is perpendicular to Z by
    // construction; a zero direction or a collapsed Z leaves the frame as it is.
    cVec3 axis;
    float angle;
    if (!alignment_turn(z_axis(1.0f), direction, x_axis(1.0f), k_opposite_tolerance, axis, angle)) return;
    const cVec3 o = origin;
    rotate_about_line(o, o + axis, angle);
}

cCoord_frame cCoord_frame::aligned_z_copy(const cVec3& direction) const
{
    cCoord_frame f = *this;
    cVec3 axis;
    float angle;
    if (!alignment_turn(z_axis(1.0f), direction, x_axis(1.0f), k_opposite_tolerance, axis, angle)) return f;
    // Length-keeping point rotation of all four points; no 50-unit axes here.
    const cVec3 o = origin, b = origin + axis;
    turn_point(f.origin, o, b, angle);
    turn_point(f.z_end, o, b, angle);
    turn_point(f.y_end, o, b, angle);
    turn_point(f.x_end, o, b, angle);
    return f;
}

cCoord_frame cCoord_frame::rebuilt_unit() const
{
    cCoord_frame f; // the default frame, unit axes
    const cVec3 up{0.0f, 0.0f, 1.0f};
    const cVec3 zh = z_axis(1.0f);

    // Tilt the default Z onto this frame's Z. A Z pointing straight down is a
    // half turn about the default frame's X axis (world -X). The cross product
    // with world up is exact here (it only rearranges Z's components), so only
    // an exactly opposite Z needs the chosen axis.
    cVec3 axis;
    float angle;
    if (alignment_turn(up, zh, f.x_end, 0.0f, axis, angle)) {
        const cVec3 o = f.origin, b = f.origin + axis;
        turn_point(f.origin, o, b, angle);
        turn_point(f.z_end, o, b, angle);
        turn_point(f.y_end, o, b, angle);
        turn_point(f.x_end, o, b, angle);
    }
    f.translate(origin - f.origin);

    // Twist about the new Z so its X meets this frame's X; the sign follows
    // the side of g on which w lies, seen along Z.
    const cVec3 g = f.x_axis(1.0f);
    const cVec3 w = x_axis(1.0f);
    float twist = angle_deg(g, w);
    if (twist != 0.0f) {
        if (vec3_cross(g, w).dot(f.z_axis(1.0f)) < 0.0f) twist = -twist;
        f.rotate_about_line(f.origin, f.z_end, twist);
    }
    return f;
}

void cCoord_frame::scale_point_in(cVec3& p, const cVec3& factors) const
{
    scale_in(origin, unit_axes(*this), p, factors);
}

void cCoord_frame::scale_frame_in(cCoord_frame& other, const cVec3& factors) const
{
    if (factors.x == 1.0f && factors.y == 1.0f && factors.z == 1.0f) return;
    // The scaling frame is read once up front: other may be this frame,
    // whose axes would otherwise change between its own points.
    const cVec3 o = origin, k = factors;
    const Unit_axes ax = unit_axes(*this);
    scale_in(o, ax, other.origin, k);
    scale_in(o, ax, other.z_end, k);
    scale_in(o, ax, other.y_end, k);
    scale_in(o, ax, other.x_end, k);
}

cCoord_frame cCoord_frame::lerp(const cCoord_frame& other, float t) const
{
    float u = 1.0f - t;
    cCoord_frame f;
    f.origin = origin * u + other.origin * t;
    f.z_end = z_end * u + other.z_end * t;
    f.y_end = y_end * u + other.y_end * t;
    f.x_end = x_end * u + other.x_end * t;
    return f;
}

bool cCoord_frame::is_identity() const
{
    const cCoord_frame identity;
    return origin == identity.origin && z_end == identity.z_end && y_end == identity.y_end &&
           x_end == identity.x_end;
}

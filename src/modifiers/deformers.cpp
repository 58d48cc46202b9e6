// The parametric deformers and the alpha-map generator's symmetry and
// spherify step.
#include "modifiers/deformers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

#include "foundation/log.h"
#include "mesh/mesh_memory.h"
#include "mesh/voxel_grid.h"
#include "modifiers/catalogue.h"

namespace {

// Sine of an angle in radians, evaluated in double.
float sin_rad(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }

// "Axis (X/Y/Z)": 0 and below X, 1 Y, 2 and above Z.
int axis_of(int32_t value) { return value <= 0 ? 0 : (value == 1 ? 1 : 2); }

// Returns a reference into a, so the result must not outlive the axes it was taken from. Values
// other than 0 and 1 give z, and axis_of has already reduced the parameter to 0..2.
const cVec3& axis_direction(const cGizmo_axes& a, int axis) { return axis == 0 ? a.x : (axis == 1 ? a.y : a.z); }

// The reference is writable, which lets cMDF_flatten scale one coordinate of a local point in
// place.
float& component(cVec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

} // namespace

// ---- gizmo axes ---------------------------------------------------------------------

cGizmo_axes::cGizmo_axes(const cCoord_frame& frame)
    : origin(frame.origin),
      x(vec3_unit(frame.x_end - frame.origin)),
      y(vec3_unit(frame.y_end - frame.origin)),
      z(vec3_unit(frame.z_end - frame.origin))
{
    // These are perpendicular to pairs of axes, not copies of x, y and z, so they differ from them
    // once the frame is sheared. The order of the factors sets the sign: with x = (1, 0, 0) and z
    // = (0, 0, 1), ny is (0, -1, 0). Code that uses ny must not assume that it points along y.
    nx = vec3_unit(vec3_cross(y, z));
    ny = vec3_unit(vec3_cross(x, z));
    nz = vec3_unit(vec3_cross(x, y));
}

// Called from prepare and voxel_prepare, before points are deformed. It writes the state that get
// reads without a lock, so it must not run while another thread is deforming points.
void cGizmo_axes_cache::refresh(const cCoord_frame& frame)
{
    // The whole frame is kept as the key, so a later change to the gizmo shows up as a mismatch
    // instead of silently using old axes.
    key_ = frame;
    axes_ = cGizmo_axes(frame);
    valid_ = true;
}

// A false result costs time, not correctness: get and cMDF_bend::bend_frame then compute their
// answer afresh. valid_ is tested first, so the key counts only after a refresh.
bool cGizmo_axes_cache::matches(const cCoord_frame& frame) const
{
    // Bytes, not values: a frame with a NaN point never matches by value,
    // and +0 / -0 give different axes bits only through the same bytes.
    return valid_ && std::memcmp(&key_, &frame, sizeof frame) == 0;
}

// Never writes to the cache, so threads can share it. On a miss the axes go into the caller's
// scratch, and the reference returned then points there; scratch must therefore live as long as
// the reference is used.
const cGizmo_axes& cGizmo_axes_cache::get(const cCoord_frame& frame, cGizmo_axes& scratch) const
{
    if (matches(frame)) return axes_;
    scratch = cGizmo_axes(frame);
    return scratch;
}

// ---- Move smooth --------------------------------------------------------------------

cMDF_affect_region::cMDF_affect_region(const cCoord_frame& frame, float gizmo_size, float percent, int32_t axis)
    : cMDF_category_parametric_deformers(frame, gizmo_size)
{
    set_name_and_id("Move smooth", 2001);
    // The float parameters added here start at index 1, because deform_point reads index 0 as g,
    // the size handed to the base class.
    float_params.add_float_param(1, "Percent", percent, -5.0f, 5.0f);
    int_params.add_int_param(0, "Axis (X/Y/Z)", axis, 0, 2);
}

cModificator* cMDF_affect_region::clone() const { return new cMDF_affect_region(*this); }
// Nothing is read from the mesh or the grid. Both entry points refresh the axes so that
// deform_point finds them cached instead of normalising the frame again for each point.
void cMDF_affect_region::prepare(cMesh&) { axes_.refresh(gizmo); }
void cMDF_affect_region::voxel_prepare(cVoxel_grid&) { axes_.refresh(gizmo); }

// Shifts the point along one gizmo axis by an amount that is largest at the gizmo origin and falls
// linearly to zero at distance g.
void cMDF_affect_region::deform_point(cVec3& p)
{
    const float g = float_params[0].get();
    // With g 0 a point on the gizmo origin would give 0 / 0, and std::max returns a NaN that is
    // its first argument, so the position would become NaN.
    if (g == 0.0f) return;
    cGizmo_axes scratch;
    const cGizmo_axes& a = axes_.get(gizmo, scratch);
    const float d = (p - a.origin).length();
    // The falloff is clamped, not the offset: a negative Percent then moves
    // the inside the other way and still leaves points beyond G alone (a
    // clamp of the offset would keep the inside and move everything beyond
    // G by an amount growing with the distance). Both agree for Percent >= 0.
    const float falloff = std::max(1.0f - d / g, 0.0f);
    // The factor g makes the shift grow with the gizmo. With g = 2, Percent 0.5 and d = 0.5, the
    // falloff is 0.75 and b is 0.75; from d = 2 outwards b is 0.
    const float b = float_params[1].get() * falloff * g;
    p.add(axis_direction(a, axis_of(int_params[0].get())) * b);
}

// Percent 0 makes b zero, so this end of the preset leaves the shape as it is.
void cMDF_affect_region::help_preset_start() { float_params[1].set(0.0f); }
void cMDF_affect_region::help_preset_end() { float_params[1].set(1.0f); }
char* cMDF_affect_region::description(char* buffer)
{
    return text_copy(buffer, "smoothly moves part of mesh by selected axis.");
}

// ---- Bend ---------------------------------------------------------------------------

cMDF_bend::cMDF_bend(const cCoord_frame& frame, float gizmo_size, float bend_angle, float rotate, float skew,
                     bool two_side)
    : cMDF_category_parametric_deformers(frame, gizmo_size)
{
    set_name_and_id("Bend", 2007);
    float_params.add_float_param(1, "Bend angle", bend_angle, -360.0f, 360.0f);
    float_params.add_float_param(2, "Rotate", rotate, -360.0f, 360.0f);
    float_params.add_float_param(3, "Skew", skew, -360.0f, 360.0f);
    bool_params.add_bool_param(0, "2 side", two_side ? 1 : 0, 0, 1);
}

cModificator* cMDF_bend::clone() const { return new cMDF_bend(*this); }
void cMDF_bend::prepare(cMesh&) { refresh(); }
void cMDF_bend::voxel_prepare(cVoxel_grid&) { refresh(); }

// Updates the axes and the turned frame as a pair. bend_frame takes a match of axes_ as proof that
// turned_ came from the same gizmo, so refreshing one without the other would bend about an old
// frame.
void cMDF_bend::refresh()
{
    axes_.refresh(gizmo);
    turned_rotate_ = float_params[2].get();
    turned_ = gizmo;
    // The turn is applied to a copy. The gizmo itself stays unturned, because deform_point
    // measures local coordinates along its original axes.
    turned_.rotate_own_axes_vec({0.0f, 0.0f, turned_rotate_});
}

// Gives the gizmo turned by Rotate about its own z axis. It returns a copy and changes no member,
// so it can be called from parallel deform_point calls.
cCoord_frame cMDF_bend::bend_frame() const
{
    const float rotate = float_params[2].get();
    // Both inputs of the turned frame are checked, the gizmo through the axes cache and Rotate by
    // its bytes. If either has changed since refresh, the frame is rebuilt below: slower, with the
    // same result.
    if (axes_.matches(gizmo) && std::memcmp(&rotate, &turned_rotate_, sizeof rotate) == 0) return turned_;
    cCoord_frame f = gizmo;
    f.rotate_own_axes_vec({0.0f, 0.0f, rotate});
    return f;
}

// Takes the rotation angles from the point's place along the unturned gizmo axes, then rotates the
// point about the axes of the turned frame. Rotate therefore changes the direction of the bend and
// not how the distance along z is measured.
void cMDF_bend::deform_point(cVec3& p)
{
    const float g = float_params[0].get();
    // g divides all three local coordinates below, so 0 would give infinite or NaN angles.
    if (g == 0.0f) return;
    cGizmo_axes scratch;
    const cVec3 l = axes_.get(gizmo, scratch).local(p);
    float t = l.z / g;
    // Without "2 side" the points behind the gizmo origin get no bend: l.z = -1 with g = 2 gives t
    // = -0.5, raised to 0. Skew does not use t, so it still acts on them.
    if (!bool_params[0].get()) t = std::max(t, 0.0f);
    // The bend grows linearly with t: with g = 2, l.z = 1 and Bend angle 60, t is 0.5 and the y
    // angle 30. The skew averages the x and y fractions: l.x = l.y = 1 with g = 2 and Skew 90
    // gives (0.5 + 0.5) * 90 * 0.5 = 45.
    const cVec3 angles{0.0f, float_params[1].get() * t, (l.x / g + l.y / g) * float_params[3].get() * 0.5f};
    bend_frame().rotate_point_about_axes(p, angles);
}

void cMDF_bend::help_preset_start() { float_params[1].set(-60.0f); }
void cMDF_bend::help_preset_end()
{
    float_params[1].set(60.0f);
    float_params[2].set(90.0f);
}
char* cMDF_bend::description(char* buffer) { return text_copy(buffer, "Bends mesh along modificator direction."); }

// ---- Twist --------------------------------------------------------------------------

cMDF_twist::cMDF_twist(const cCoord_frame& frame, float gizmo_size, int32_t axis, float angle)
    : cMDF_category_parametric_deformers(frame, gizmo_size)
{
    set_name_and_id("Twist", 2004);
    int_params.add_int_param(0, "Axis (X/Y/Z)", axis, 0, 2);
    float_params.add_float_param(1, "Angle", angle, -360.0f, 360.0f);
}

cModificator* cMDF_twist::clone() const { return new cMDF_twist(*this); }
void cMDF_twist::prepare(cMesh&) { axes_.refresh(gizmo); }
void cMDF_twist::voxel_prepare(cVoxel_grid&) { axes_.refresh(gizmo); }

// Rotates the point about the chosen gizmo axis by an angle proportional to its local coordinate
// on that axis. Points where this coordinate is 0 get angle 0, and those at distance g get the
// full Angle.
void cMDF_twist::deform_point(cVec3& p)
{
    const float g = float_params[0].get();
    if (g == 0.0f) return;
    cGizmo_axes scratch;
    const cVec3 l = axes_.get(gizmo, scratch).local(p);
    const float angle = float_params[1].get();
    // The angle follows the point's local coordinate along the twist axis,
    // so the twist moves and turns with the gizmo. The X angle is negated:
    // the default frame's X is world -x, so with that frame at the origin
    // every axis twists as by the world coordinate.
    cVec3 angles{0.0f, 0.0f, 0.0f};
    // Only the chosen axis gets a non-zero angle. For Z with Angle 90, g = 2 and l.z = 1 the turn
    // is 45. The default branch stands for Z, since axis_of returns nothing but 0, 1 or 2.
    switch (axis_of(int_params[0].get())) {
    case 0: angles.x = -angle * l.x / g; break;
    case 1: angles.y = angle * l.y / g; break;
    default: angles.z = angle * l.z / g; break;
    }
    gizmo.rotate_point_about_axes(p, angles);
}

void cMDF_twist::help_preset_start() { float_params[1].set(-120.0f); }
void cMDF_twist::help_preset_end() { float_params[1].set(120.0f); }
char* cMDF_twist::description(char* buffer) { return text_copy(buffer, "twists mesh, like squeezing a cloth."); }

// ---- Taper --------------------------------------------------------------------------

cMDF_taper::cMDF_taper(const cCoord_frame& frame, float gizmo_size, float amount)
    : cMDF_category_parametric_deformers(frame, gizmo_size)
{
    set_name_and_id("Taper", 2008);
    // Amount has no practical limit, so the scale in deform_point can reach 0 or turn negative.
    float_params.add_float_param(1, "Amount", amount, -FLT_MAX, FLT_MAX);
}

cModificator* cMDF_taper::clone() const { return new cMDF_taper(*this); }
void cMDF_taper::prepare(cMesh&) { axes_.refresh(gizmo); }
void cMDF_taper::voxel_prepare(cVoxel_grid&) { axes_.refresh(gizmo); }

// Scales local x and y by a factor that changes linearly along local z, and leaves local z alone.
// The plane through the gizmo origin keeps its size.
void cMDF_taper::deform_point(cVec3& p)
{
    const float g = float_params[0].get();
    if (g == 0.0f) return;
    cGizmo_axes scratch;
    const cGizmo_axes& a = axes_.get(gizmo, scratch);
    const cVec3 l = a.local(p);
    // With Amount 0.5 and g = 2, a point at l.z = -2 is scaled by 2, one at 0 by 1, and one at 2
    // by 0, which puts it on the z axis. Further out the factor is negative and the point crosses
    // to the other side.
    const float f = 1.0f - 2.0f * float_params[1].get() * l.z / g;
    p = a.world({l.x * f, l.y * f, l.z});
}

void cMDF_taper::help_preset_start() { float_params[1].set(-0.3f); }
void cMDF_taper::help_preset_end() { float_params[1].set(0.3f); }
char* cMDF_taper::description(char* buffer)
{
    return text_copy(buffer, "Increases size from one side and on reduces from the other.");
}

// ---- Wave ---------------------------------------------------------------------------

cMDF_wave::cMDF_wave(const cCoord_frame& frame, float wave_length, float amplitude)
    : cMDF_category_parametric_deformers(frame, 1.0f)
{
    set_name_and_id("Wave", 2009);
    // One constructor value feeds both directions, here and for the amplitudes below. Afterwards X
    // and Y are separate parameters.
    float_params.add_float_param(1, "X - Wawe length", wave_length, 0.0f, 1.0f);
    float_params.add_float_param(2, "Y - Wawe length", wave_length, 0.0f, 1.0f);
    float_params.add_float_param(3, "X - Amplitude", amplitude, 0.0f, 1.0f);
    float_params.add_float_param(4, "Y - Amplitude", amplitude, 0.0f, 1.0f);
}

cModificator* cMDF_wave::clone() const { return new cMDF_wave(*this); }
void cMDF_wave::prepare(cMesh&) { axes_.refresh(gizmo); }
void cMDF_wave::voxel_prepare(cVoxel_grid&) { axes_.refresh(gizmo); }

// Scales the local height by a sine of local x, then scales that result by a sine of local y, so
// the two waves multiply. Points with l.z = 0 stay in place, as the height is only ever
// multiplied.
void cMDF_wave::deform_point(cVec3& p)
{
    // At G 0 the sine argument would be 0 * inf.
    const float g = float_params[0].get();
    if (g == 0.0f) return;
    cGizmo_axes scratch;
    const cGizmo_axes& a = axes_.get(gizmo, scratch);
    const cVec3 l = a.local(p);
    const float xl = float_params[1].get(), yl = float_params[2].get();
    const float xa = float_params[3].get(), ya = float_params[4].get();
    // g cancels out apart from rounding, so the angle is xl * l.x in radians and a larger value
    // packs the waves closer: at xl = 1 one wave spans about 6.28 units.
    const float a1 = sin_rad(xl * g * (l.x / g));
    // The height factor runs from 1 - xa at the sine's low point to 1 at its peak. With xa = 1 and
    // a1 = 0 the height is halved; with xa = 0 it is unchanged.
    const float z1 = (a1 + 1.0f) * l.z * 0.5f * xa + (1.0f - xa) * l.z;
    const float a2 = sin_rad(yl * g * (l.y / g));
    // Starts from z1, not l.z; otherwise the X wave would be lost.
    const float z2 = (a2 + 1.0f) * z1 * 0.5f * ya + (1.0f - ya) * z1;
    p = a.world({l.x, l.y, z2});
}

void cMDF_wave::help_preset_start()
{
    float_params[1].set(2.0f);
    float_params[2].set(0.0f);
}
void cMDF_wave::help_preset_end()
{
    float_params[1].set(0.35f);
    float_params[2].set(0.0f);
}
char* cMDF_wave::description(char* buffer) { return text_copy(buffer, "Simulates wawes by X and Y axises."); }

// ---- Spherify -----------------------------------------------------------------------

cMDF_spherify::cMDF_spherify(const cCoord_frame& frame, float gizmo_size, float percent)
    : cMDF_category_parametric_deformers(frame, gizmo_size)
{
    set_name_and_id("Spherify", 2005);
    float_params.add_float_param(1, "Percent", percent, -1.0f, 1.0f);
}

cModificator* cMDF_spherify::clone() const { return new cMDF_spherify(*this); }

// Blends the point with its projection on the sphere of radius g around the gizmo origin. At
// distance 4 with g = 10, Percent 0.5 gives 7, while Percent -0.3 moves it away from the sphere,
// to 2.2. It needs the origin but no axes, so there is no prepare to fill a cache.
void cMDF_spherify::deform_point(cVec3& p)
{
    const float g = float_params[0].get(), percent = float_params[1].get();
    const cVec3 v = p - gizmo.origin;
    // set_length works in place, and v is still needed unscaled for the blend.
    cVec3 s = v;
    s.set_length(g);
    p = gizmo.origin + v * (1.0f - percent) + s * percent;
}

void cMDF_spherify::help_preset_start() { float_params[1].set(-0.3f); }
void cMDF_spherify::help_preset_end() { float_params[1].set(0.7f); }
char* cMDF_spherify::description(char* buffer)
{
    return text_copy(buffer, "moves vertices to same distance from center.");
}

// ---- Spherify XYZ -------------------------------------------------------------------

cMDF_spherify_2::cMDF_spherify_2(const cCoord_frame& frame, float gizmo_size, float percent, float x, float y,
                                 float z)
    : cMDF_category_parametric_deformers(frame, gizmo_size)
{
    set_name_and_id("Spherify XYZ", 2010);
    float_params.add_float_param(1, "Percent", percent, -1.0f, 1.0f);
    float_params.add_float_param(2, "X", x, 0.0f, 1.0f);
    float_params.add_float_param(3, "Y", y, 0.0f, 1.0f);
    float_params.add_float_param(4, "Z", z, 0.0f, 1.0f);
}

cModificator* cMDF_spherify_2::clone() const { return new cMDF_spherify_2(*this); }
void cMDF_spherify_2::prepare(cMesh&) { axes_.refresh(gizmo); }
void cMDF_spherify_2::voxel_prepare(cVoxel_grid&) { axes_.refresh(gizmo); }

void cMDF_spherify_2::deform_point(cVec3& p)
{
    // Worked in the point's local coordinates, where the gizmo origin is 0:
    // the result moves and turns with the gizmo, and equals the world form
    // for the default frame at the world origin.
    const float g = float_params[0].get(), percent = float_params[1].get();
    const cVec3 f{float_params[2].get(), float_params[3].get(), float_params[4].get()};
    cGizmo_axes scratch;
    const cGizmo_axes& a = axes_.get(gizmo, scratch);
    const cVec3 l = a.local(p);
    // Weighting comes before the length is set, so an axis with weight 0 does not count towards
    // the distance. With weights 1, 1, 0 the point (3, 4, 7) gives q = (3, 4, 0), and for g = 10 s
    // = (6, 8, 0): a cylinder around z instead of a sphere.
    const cVec3 q{f.x * l.x, f.y * l.y, f.z * l.z};
    cVec3 s = q;
    s.set_length(g);
    // The weight fi picks between the blended value and the untouched coordinate li. In the
    // example above, with Percent 1, x and y become 6 and 8 and z stays 7.
    auto mix = [&](float qi, float si, float fi, float li) {
        return ((1.0f - percent) * qi + percent * si) * fi + (1.0f - fi) * li;
    };
    p = a.world({mix(q.x, s.x, f.x, l.x), mix(q.y, s.y, f.y, l.y), mix(q.z, s.z, f.z, l.z)});
}

void cMDF_spherify_2::help_preset_start()
{
    float_params[1].set(0.7f);
    float_params[4].set(0.2f);
}
void cMDF_spherify_2::help_preset_end()
{
    float_params[1].set(0.7f);
    float_params[3].set(0.2f);
}
char* cMDF_spherify_2::description(char* buffer)
{
    return text_copy(buffer, "moves vertices to same distance from center, but you can limit it by axises.");
}

// ---- Gravity ------------------------------------------------------------------------

cMDF_gravity::cMDF_gravity(const cCoord_frame& frame, float gizmo_size, float percent)
    : cMDF_category_parametric_deformers(frame, gizmo_size)
{
    set_name_and_id("Gravity", 2002);
    float_params.add_float_param(1, "Percent", percent, -3.0f, 3.0f);
}

cModificator* cMDF_gravity::clone() const { return new cMDF_gravity(*this); }

// Lowers the vertex along world z, whatever way the gizmo is turned; the gizmo gives just the
// centre and the size. The falloff is not clamped: with g = 2 and Percent 1 the vertex drops by 2
// at the centre, by 0 at distance 2, and rises by 2 at distance 4.
void cMDF_gravity::process_vertex(cMesh_vertex& v)
{
    const float g = float_params[0].get();
    // With g 0 a vertex away from the centre would get -inf * 0, a NaN height.
    if (g == 0.0f) return;
    const float d = (v.position - gizmo.origin).length();
    const float a = float_params[1].get() * (1.0f - d / g) * g;
    v.position.z -= a;
}

void cMDF_gravity::help_preset_start() { float_params[1].set(-0.5f); }
void cMDF_gravity::help_preset_end() { float_params[1].set(1.5f); }
char* cMDF_gravity::description(char* buffer) { return text_copy(buffer, "smoothly moves path of mesh down."); }

// ---- Inflat directional -------------------------------------------------------------

cMDF_windMesh::cMDF_windMesh(const cCoord_frame& frame, float front, float back)
    : cMDF_category_parametric_deformers(frame, 1.0f)
{
    set_name_and_id("Inflat directional", 2303);
    // This kind has its own meaning for float 0: it is an intensity here, not the size that the
    // neighbouring deformers read from that index.
    float_params.add_float_param(0, "Front Intensity (abs)", front, -FLT_MAX, FLT_MAX);
    float_params.add_float_param(1, "Back Intensity (abs)", back, -FLT_MAX, FLT_MAX);
}

cModificator* cMDF_windMesh::clone() const { return new cMDF_windMesh(*this); }
void cMDF_windMesh::prepare(cMesh&) { axes_.refresh(gizmo); }

// Moves the vertex along its normal, sharing the two intensities by how far the normal faces gizmo
// z. For a unit normal along z the distance is twice Front, for one across z it is Front + Back,
// and for one against z twice Back.
void cMDF_windMesh::process_vertex(cMesh_vertex& v)
{
    cGizmo_axes scratch;
    // Works on copies, because set_length would otherwise overwrite the vertex normal. Front and
    // back both start from the same n.
    const cVec3 n = v.normal;
    const float c = n.dot(axes_.get(gizmo, scratch).z);
    cVec3 front = n;
    front.set_length((c + 1.0f) * float_params[0].get());
    v.position.add(front);
    cVec3 back = n;
    back.set_length((1.0f - c) * float_params[1].get());
    v.position.add(back);
}

bool cMDF_windMesh::help_smooth_normals() { return false; }
void cMDF_windMesh::help_preset_start() { float_params[0].set(-0.1f); }
void cMDF_windMesh::help_preset_end() { float_params[0].set(0.1f); }
char* cMDF_windMesh::description(char* buffer)
{
    return text_copy(buffer, "Inflate modificator with dependency from modificator direction.");
}

// ---- Flatten ------------------------------------------------------------------------

cMDF_flatten::cMDF_flatten(const cCoord_frame& frame, float percent, int32_t axis)
{
    set_name_and_id("Flatten", 2003);
    // The base constructor is not given the frame here, so the gizmo is assigned by hand. There is
    // no size parameter, and float 0 is Percent.
    gizmo = frame;
    float_params.add_float_param(0, "Percent", percent, 0.0f, 1.0f);
    int_params.add_int_param(0, "Axis (X/Y/Z)", axis, 0, 2);
}

cModificator* cMDF_flatten::clone() const { return new cMDF_flatten(*this); }
void cMDF_flatten::prepare(cMesh&) { axes_.refresh(gizmo); }
void cMDF_flatten::voxel_prepare(cVoxel_grid&) { axes_.refresh(gizmo); }

void cMDF_flatten::deform_point(cVec3& p)
{
    cGizmo_axes scratch;
    const cGizmo_axes& a = axes_.get(gizmo, scratch);
    cVec3 l = a.local(p);
    // Percent 0.75 brings a local coordinate of 4 to 1, and Percent 1 puts the points on the plane
    // through the gizmo origin. The origin itself stays where it is.
    component(l, axis_of(int_params[0].get())) *= 1.0f - float_params[0].get();
    p = a.world(l);
}

void cMDF_flatten::help_preset_end() { float_params[0].set(0.9f); }
char* cMDF_flatten::description(char* buffer)
{
    return text_copy(buffer, "flattens mesh by one axis (inverse scale modifier).");
}

// ---- Inflat -------------------------------------------------------------------------

cMDF_inflat_abs::cMDF_inflat_abs(float intensity)
{
    set_name_and_id("Inflat", 2006);
    float_params.add_float_param(0, "Intensity (abs)", intensity, -FLT_MAX, FLT_MAX);
}

cModificator* cMDF_inflat_abs::clone() const { return new cMDF_inflat_abs(*this); }

void cMDF_inflat_abs::process_vertex(cMesh_vertex& v)
{
    // A copy, so the stored normal keeps its length. The distance moved comes from the parameter
    // in mesh units and does not depend on the size of the mesh.
    cVec3 d = v.normal;
    d.set_length(float_params[0].get());
    v.position.add(d);
}

bool cMDF_inflat_abs::help_smooth_normals() { return false; }
void cMDF_inflat_abs::help_preset_start() { float_params[0].set(-0.1f); }
void cMDF_inflat_abs::help_preset_end() { float_params[0].set(0.3f); }
char* cMDF_inflat_abs::description(char* buffer)
{
    return text_copy(buffer, "moves each vertex in the direction of its normal vector (perpendicular to the surface).");
}

// ---- Inflate details ----------------------------------------------------------------

namespace {

// The cell count along an extent: the whole part of extent / cell, 1 when
// that is 0 (or not a number); -1 when it does not fit a grid count.
int64_t detail_cell_count(float extent, float cell)
{
    const float n = std::trunc(extent / cell);
    // The test is written negated so that NaN, from 0 / 0, also lands on 1. An extent of 0.25 with
    // cell 0.1 gives 2 cells, as the part cell is dropped.
    if (!(n >= 1.0f)) return 1;
    if (n > 2147483647.0f) return -1;
    return static_cast<int64_t>(n);
}

// True when nx * ny * nz one-byte voxels fit the budget; the product is
// compared step by step so that it never overflows.
bool voxels_fit_budget(int64_t nx, int64_t ny, int64_t nz)
{
    // This also turns down the -1 that detail_cell_count returns, and it keeps the divisors below
    // above 0.
    if (nx < 1 || ny < 1 || nz < 1) return false;
    const uint64_t budget = mesh_memory_budget();
    uint64_t bytes = static_cast<uint64_t>(nx);
    if (bytes > budget) return false;
    // Dividing the budget replaces a multiplication that could wrap. For a budget of 1000 and 20 x
    // 10 x 6 voxels, 10 passes against 1000 / 20 = 50, then 6 fails against 1000 / 200 = 5.
    if (static_cast<uint64_t>(ny) > budget / bytes) return false;
    bytes *= static_cast<uint64_t>(ny);
    if (static_cast<uint64_t>(nz) > budget / bytes) return false;
    return true;
}

} // namespace

cMDF_inflate_details::cMDF_inflate_details()
{
    set_name_and_id("Inflate details", 2304);
    float_params.add_float_param(0, "Detail Size", 0.03f, 0.0f, 0.05f);
    float_params.add_float_param(1, "Height", 1.0f, -3.0f, 3.0f);
    show_preview = 1;
    work_mode = work_mode_per_vertex;
}

cModificator* cMDF_inflate_details::clone() const { return new cMDF_inflate_details(*this); }

// Pushes vertices along their normals by an amount taken from how crowded their surroundings are.
// Occupied voxels are marked first, then the density around each vertex sets its shift. Both
// failure exits come before any vertex has moved.
void cMDF_inflate_details::apply(cMesh& mesh)
{
    failed = 0;
    if (mesh.vertices.empty()) return;
    cBox_bounds box = mesh.bounds(true);
    // The lower bound keeps the cell above 0, since Detail Size 0 lies inside its range and c
    // divides the extents next. A diagonal of 100 with Detail Size 0.03 gives cells of 3.
    const float c = std::max(box.diagonal() * float_params[0].get(), 0.001f);
    const cVec3 size = box.size();
    // Counted from the original extents. A flat axis yields 1 here, which agrees with the single
    // cell of thickness it is given further down.
    const int64_t nx = detail_cell_count(size.x, c), ny = detail_cell_count(size.y, c),
                  nz = detail_cell_count(size.z, c);
    // Checked before resize, so an oversized grid is refused without trying to allocate it.
    if (!voxels_fit_budget(nx, ny, nz)) {
        mark_failed();
        return;
    }
    // An axis without extent (a flat mesh) gets one cell of edge c: over a
    // box of zero width no position has a voxel index, and every density
    // would be 0.
    if (box.max.x == box.min.x) box.max.x = box.min.x + c;
    if (box.max.y == box.min.y) box.max.y = box.min.y + c;
    if (box.max.z == box.min.z) box.max.z = box.min.z + c;
    cVoxel_grid grid;
    grid.box = box;
    grid.cell_size = c;
    grid.half_cell = c * 0.5f;
    if (!grid.resize(static_cast<int32_t>(nx), static_cast<int32_t>(ny), static_cast<int32_t>(nz), false)) {
        mark_failed();
        return;
    }
    // Marks the vertices at their old positions. The grid is not updated while they move, so the
    // result does not depend on the order of the loop.
    grid.mark_vertices(mesh);

    const float h = float_params[1].get();
    cMesh_vertex* v = mesh.vertices.data();
    const long long n = static_cast<long long>(mesh.vertices.size());
    // Each vertex reads the finished grid and writes only itself.
#pragma omp parallel for schedule(static) if (n > static_cast<long long>(k_parallel_vertices))
    for (long long i = 0; i < n; ++i) {
        cMesh_vertex& vertex = v[i];
        const float rho = grid.density_around(vertex.position, 1);
        // Height's sign picks which vertices move, not the direction: both branches push along the
        // normal. Positive values favour crowded places, negative ones sparse places. With c = 3
        // and rho = 1/3, Height 1 moves a unit normal's vertex by 1 and Height -1 by 2.
        if (h >= 0.0f)
            vertex.position.add(vertex.normal * h * c * rho);
        else
            vertex.position.add(vertex.normal * (-h) * c * (1.0f - rho));
    }
    // Marks the mesh for upload once the positions are final. The failure exits skip it because
    // they changed no vertex.
    mesh.vbo_current = 0;
}

void cMDF_inflate_details::help_preset_start()
{
    float_params[0].set(0.03f);
    float_params[1].set(-3.0f);
}
void cMDF_inflate_details::help_preset_end()
{
    float_params[0].set(0.03f);
    float_params[1].set(3.0f);
}
char* cMDF_inflate_details::description(char* buffer)
{
    return text_copy(buffer, "Inflate modificator for only small details at object.");
}

// ---- the alpha-map generator's step -------------------------------------------------------

namespace {

// The log message in apply_symmetry_and_spherify spells this number out, so the two must change
// together.
constexpr int32_t k_symmetry_id = 8002;

// The Symmetry kind's parameters by index: bools "X mirror", "Y mirror",
// "Z mirror", "Slice", "Inverted slice"; ints "X Radial", "Y Radial",
// "Z Radial"; float "Radial Percent".
bool set_symmetry_params(cModificator& m, int32_t radial_count)
{
    // Checked before the first set, so a kind with fewer parameters is neither indexed out of
    // range nor left half configured.
    if (m.bool_params.count < 5 || m.int_params.count < 3 || m.float_params.count < 1) return false;
    const uint8_t mirrors[5] = {0, 0, 1, 0, 0};
    for (uint32_t i = 0; i < 5; ++i) m.bool_params[i].set(mirrors[i]);
    m.int_params[0].set(1);
    m.int_params[1].set(radial_count);
    m.int_params[2].set(1);
    m.float_params[0].set(1.0f);
    return true;
}

} // namespace

// Runs three steps in a fixed order on the mesh in place: symmetry copies, spherify, then a turn
// by half a sector. All use the default frame, so they share one centre. If the first step is not
// available, it is logged and the other two still run.
void apply_symmetry_and_spherify(cMesh& mesh, int32_t radial_count, float spherify_percent, uint32_t flags)
{
    // The Symmetry is reached through the registry, as every kind can be.
    std::unique_ptr<cModificator> symmetry(create_modifier(k_symmetry_id));
    // The pointer is tested first, since set_symmetry_params takes a reference.
    if (symmetry && set_symmetry_params(*symmetry, radial_count)) {
        symmetry->gizmo = cCoord_frame();
        symmetry->apply(mesh);
    } else {
        log_error("apply_symmetry_and_spherify", "no Symmetry kind (8002) to copy the stroke with");
    }
    // At 0 the blend would give back the same positions, so the pass is skipped.
    if (spherify_percent != 0.0f) {
        // The radius is fixed at 100 around the default frame's origin: a percent of 1 puts the
        // vertices on that sphere, and smaller values part of the way there.
        cMDF_spherify spherify(cCoord_frame(), 100.0f, spherify_percent);
        spherify.apply(mesh);
    }
    // The turn is half the angle between neighbouring copies: 6 copies stand 60 degrees apart and
    // are turned by 30. Bit 0 of flags switches it off, and a count of 1 or less skips it, which
    // also keeps 0 out of the division.
    if (radial_count > 1 && (flags & 1u) == 0)
        mesh.rotate_in_frame(0.0f, 180.0f / static_cast<float>(radial_count), 0.0f, cCoord_frame());
}

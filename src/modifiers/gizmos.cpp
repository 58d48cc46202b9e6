// The handle toolkit of cModificator: axis handles, ring handles, the corner
// marks and the composites built from them, and the on-top pass.
#include "modifiers/gizmos.h"

#include <atomic>
#include <cmath>

#include "foundation/services.h"
#include "mesh/mesh_draw.h"
#include "modifiers/modificator.h"

// Draws the handles of a modifier and, in the same pass, turns pointer movement over them into
// parameter values. draw_gizmo_on_top runs both slots; their composites draw marks and call
// drag_axis_handle or drag_ring_handle, which do the picking in screen space. The handle that
// takes a press records itself in this shared state, and until active is cleared the other handles
// still draw but cannot start a drag. Handles are matched by parameter index and kind, so the
// record carries over from one drawn frame to the next without pointing at a modifier.
cGizmo_drag g_gizmo_drag;

namespace {

cGizmo_painter g_null_painter;
// Never holds null: install_gizmo_painter swaps a null for the do-nothing painter, so drawing code
// can use gizmo_painter() without a check.
std::atomic<cGizmo_painter*> g_painter{&g_null_painter};

constexpr float k_handle_width = 1.5f;
constexpr float k_axis_hover_pixels = 8.0f;
constexpr float k_ring_hover_pixels = 4.0f;
// A cosine: a ring counts as face-on when its axis is within about 23 degrees of the view axis, in
// either direction.
constexpr float k_ring_face_on = 0.92f;
const cColor_rgba k_passive_white{255, 255, 255, 100};

cVec3 to_screen(const cVec3& p)
{
    cVec3 out;
    p.project_to_screen(out);
    return out;
}

// A projected point cut to whole pixels, depth dropped.
cVec3 to_pixel(const cVec3& p)
{
    const cVec3 s = to_screen(p);
    return {static_cast<float>(static_cast<int>(s.x)), static_cast<float>(static_cast<int>(s.y)), 0.0f};
}

cVec3 pointer_point()
{
    int16_t x = 0, y = 0;
    gizmo_services().pointer_position(x, y);
    return {static_cast<float>(x), static_cast<float>(y), 0.0f};
}

void store_pointer_as_previous()
{
    // Ring drags measure movement from the position stored here, so it is refreshed at the end of
    // every frame in which a handle is being dragged.
    int16_t x = 0, y = 0;
    cGizmo_services& services = gizmo_services();
    services.pointer_position(x, y);
    services.set_previous_drag_position(x, y);
}

bool is_dragged(uint32_t index, eGizmo_param_kind kind)
{
    // The kind is compared as well because float, int and bool parameters are numbered separately:
    // float 0 and int 0 can both have a handle.
    return g_gizmo_drag.active && g_gizmo_drag.param_index == index && g_gizmo_drag.kind == kind;
}

cColor_rgba handle_colour(uint32_t index, bool highlighted)
{
    cGizmo_services& services = gizmo_services();
    // The remainder gives parameters 3, 4 and 5 the X, Y and Z colours of 0, 1 and 2, as rotation
    // rings that follow three offsets need.
    return highlighted ? services.axis_color_free() : services.axis_color(static_cast<int>(index % 3));
}

// The corner marks: line width 1.5 while drawing, then 1.
void xy_mark(const cVec3& p, const cVec3& x, const cVec3& y, float t)
{
    cGizmo_services& services = gizmo_services();
    const cColor_rgba c0 = services.axis_color(0), c1 = services.axis_color(1);
    const cVec3 points[3] = {p + x * t, p + x * t + y * t, p + y * t};
    const cColor_rgba colours[3] = {c0, c0, c1};
    cGizmo_painter& painter = gizmo_painter();
    painter.line_width(k_handle_width);
    painter.polyline(points, colours, 3, false);
    painter.line_width(1.0f);
}

void xyz_mark(const cVec3& p, const cVec3& x, const cVec3& y, const cVec3& z, float t, bool direct)
{
    cGizmo_services& services = gizmo_services();
    const cColor_rgba c0 = services.axis_color(0), c1 = services.axis_color(1), c2 = services.axis_color(2);
    cGizmo_painter& painter = gizmo_painter();
    painter.line_width(k_handle_width);
    // Handles that set a value directly get one closed outline through six points; factor handles
    // get two nested triangles, the inner at 0.7 of the size, so the two kinds can be told apart.
    if (direct) {
        const cVec3 points[6] = {p + x * t, p + x * t + y * t, p + y * t, p + y * t + z * t, p + z * t, p + x * t + z * t};
        const cColor_rgba colours[6] = {c0, c0, c1, c1, c2, c2};
        painter.polyline(points, colours, 6, true);
    } else {
        const cColor_rgba colours[3] = {c0, c1, c2};
        for (float k : {1.0f, 0.7f}) {
            const float u = t * k;
            const cVec3 points[3] = {p + x * u, p + y * u, p + z * u};
            painter.polyline(points, colours, 3, true);
        }
    }
    painter.line_width(1.0f);
}

// The in-plane directions of a ring about the axis: those of the frame at
// the origin looking along it. A look-at frame has no side direction for an
// axis along world Z (its X and Y collapse onto the origin), which would
// shrink the ring of an upright gizmo's Z to a point; that ring takes world
// Y and X = Z x Y instead, the directions of the default frame.
void ring_axes(const cVec3& origin, const cVec3& axis, cVec3& rx, cVec3& ry)
{
    cCoord_frame ring;
    ring.set_look_at(origin, origin + axis);
    rx = ring.x_axis(1.0f);
    ry = ring.y_axis(1.0f);
    if (rx.length_sq() != 0.0f && ry.length_sq() != 0.0f) return;
    ry = {0.0f, 1.0f, 0.0f};
    rx = vec3_unit(vec3_cross(axis, ry));
}

} // namespace

void reset_gizmo_drag()
{
    // Clearing active is what frees the handles, since every press test looks at it. The ring's
    // hit point, tangent and last sign keep their old values until the next ring drag writes them.
    g_gizmo_drag.active = 0;
    g_gizmo_drag.kind = gizmo_kind_none;
    g_gizmo_drag.param_index = 255;
}

float gizmo_screen_size(const cVec3& point)
{
    cGizmo_services& services = gizmo_services();
    const cCoord_frame camera = services.camera_frame();
    // Grows with the distance to the camera, so a handle keeps about the same size on screen: a
    // distance of 80 gives 10 units at a field of view of 45 and 20 at 90.
    return vec3_distance(camera.origin, point) * 0.125f * (services.camera_fov() / 45.0f);
}

void install_gizmo_painter(cGizmo_painter* painter) { g_painter.store(painter ? painter : &g_null_painter); }
cGizmo_painter& gizmo_painter() { return *g_painter.load(); }

// ---- the building blocks ------------------------------------------------------

bool cModificator::drag_axis_handle(const cCoord_frame& frame, const cVec3& direction, uint32_t index, bool direct,
                                    bool additive)
{
    // Composites pass fixed indexes, so one that the modifier does not have is refused before
    // anything is drawn.
    if (index >= float_params.records.size()) return false;
    const cVec3 origin = frame.origin;
    const float s = gizmo_screen_size(origin);
    // A camera sitting on the handle's origin leaves it no size: nothing to
    // draw or grab (the value would be divided by 0 below).
    if (!(s > 0.0f)) return false;
    cParam_float& param = float_params[index];
    // Read before the drag is handled, so the arrow drawn in this call shows the value from before
    // this frame's movement.
    const float v = param.get();

    // Screen points keep their depth as z; the pointer's point has z = 0.
    const cVec3 o = to_screen(origin);
    const cVec3 e = to_screen(origin + direction * s);
    const cVec3 g = e - o;
    const float g_len = g.length();
    // Turns pixels back into world units: a handle of 10 units covering 100 pixels gives 0.1, so a
    // pointer 50 pixels along it means 5 units. A handle seen exactly end-on has no length on
    // screen, and the 1 avoids dividing by 0.
    const float rho = g_len == 0.0f ? 1.0f : s / g_len;  // world units per pixel along the handle
    const cVec3 pointer = pointer_point();
    cVec3 m = pointer;
    // Only the part of the pointer's offset that lies along the handle counts; movement across it
    // changes nothing.
    m.project_onto_line(o, e);
    const cVec3 delta = m - o;

    const bool dragged = is_dragged(index, gizmo_kind_float);
    const cColor_rgba colour = handle_colour(index, dragged);
    float length = s;
    // The arrow reaches a little past the value so that it can still be seen and grabbed at 0:
    // with s = 12 it is 2.5 long at value 0 and 22.5 at value 20.
    if (!additive && direct) length = v + 1.25f * s / 6.0f;

    cGizmo_painter& painter = gizmo_painter();
    cVec3 drawn_end;
    if (direct) {
        drawn_end = origin + direction * length;
        painter.arrow(origin, drawn_end, colour, k_handle_width, s / 6.0f, 0.25f);
    } else {
        drawn_end = origin + direction * s;
        painter.line_with_point(origin, drawn_end, colour, k_handle_width, 8.0f);
    }
    cVec3 a = o, b = to_screen(drawn_end);
    // Depth is dropped so that the hover distance is measured in pixels alone.
    a.z = 0.0f;
    b.z = 0.0f;
    const bool hover = pointer.distance_to_segment(a, b) <= k_axis_hover_pixels;

    if (!additive && s > std::fabs(v)) {
        // Guide along the whole handle length while the value is shorter.
        const cVec3 points[2] = {origin, v < 0.0f ? origin - direction * s : origin + direction * s};
        const cColor_rgba colours[2] = {colour, colour};
        painter.line_style_smooth();
        painter.line_width(k_handle_width);
        painter.polyline(points, colours, 2, false);
        painter.line_width(1.0f);
        painter.line_style_plain();
    }

    cGizmo_services& services = gizmo_services();
    // Everything is drawn by now; the tests from here on decide only whether the value may change.
    // Holding Ctrl or Alt pauses a drag without giving it up, because active stays set.
    if (services.async_key_down(k_key_ctrl) || services.async_key_down(k_key_alt)) return false;
    if (services.is_mouse_over_ui()) return false;
    if (!services.left_button_held()) return false;
    // Either this handle already owns the drag, or none is active and the pointer is over it.
    // Where handles overlap, the first one called takes the press, as the later ones find active
    // set.
    if (!dragged && !(!g_gizmo_drag.active && hover)) return false;

    g_gizmo_drag.active = 1;
    g_gizmo_drag.kind = gizmo_kind_float;
    g_gizmo_drag.param_index = static_cast<uint8_t>(index);

    float w = delta.length();
    // A length has no sign, so the dot product tells which side of the origin the pointer is on;
    // behind it the value becomes negative.
    if (delta.dot(g) < 0.0f) w = -w;
    // Factor handles count in multiples of the handle length: 5 units along a handle of 10 store
    // 0.5.
    if (!direct) w = w / s;
    w = w * rho;
    // An additive handle starts at the point its value has already moved. With direct set, a
    // corner at 3 and the pointer 2 units beyond it store 5; the next frame measures from 5, so a
    // resting pointer adds nothing more.
    store_handle_value(param.value_ptr, additive ? v + w : w);
    store_pointer_as_previous();
    // True in every frame the drag is held, even if the stored value is the same as before.
    return true;
}

bool cModificator::drag_ring_handle(const cCoord_frame& frame, const cVec3& axis, uint32_t index,
                                    eGizmo_param_kind kind)
{
    // Each kind is checked against its own parameter list, because the branches further down index
    // that list without another test.
    switch (kind) {
    case gizmo_kind_bool: if (index >= bool_params.records.size()) return false; break;
    case gizmo_kind_float: if (index >= float_params.records.size()) return false; break;
    case gizmo_kind_int: if (index >= int_params.records.size()) return false; break;
    default: return false;
    }
    const cVec3 origin = frame.origin;
    const float r = gizmo_screen_size(origin);
    if (!(r > 0.0f)) return false;
    cGizmo_services& services = gizmo_services();
    const cCoord_frame camera = services.camera_frame();
    const cVec3 view = camera.z_axis(1.0f);
    const cVec3 unit_axis = vec3_unit(axis);
    cVec3 rx, ry;
    ring_axes(origin, axis, rx, ry);

    const bool dragged = is_dragged(index, kind);
    // Taken before anything below claims the drag, so the hover and press tests both see the state
    // at the start of this call.
    const bool idle = !g_gizmo_drag.active;
    const bool navigating = services.navigation_gesture_active();
    const bool face_on = std::fabs(view.dot(unit_axis)) >= k_ring_face_on;
    const cVec3 pointer = pointer_point();

    cGizmo_painter& painter = gizmo_painter();
    painter.line_style_smooth();
    painter.line_width(k_handle_width);
    painter.begin_strip();
    bool any_hover = false;
    cVec3 p = origin;
    // 0, 5, 10, ..., 365: the step of 5.625 is cut to whole degrees.
    for (float a = 0.0f; a < 365.625f; a = static_cast<float>(static_cast<int>(a + 5.625f))) {
        // Running past 360 to 365 overlaps the first step and so closes the ring.
        const cVec3 m = origin + rx * (cos_deg(a) * r) + ry * (sin_deg(a) * r);
        // Unless the ring is face-on, only the half whose offset from the centre runs against the
        // view axis is drawn. The other half is not tested for hover either, so it cannot be
        // grabbed.
        const bool visible = face_on || (m - origin).dot(view) <= 0.0f;
        if (visible) {
            const bool hover = pointer.distance_to_segment(to_pixel(p), to_pixel(m)) <= k_ring_hover_pixels;
            painter.strip_point(m, handle_colour(index, hover || dragged));
            if (hover) {
                any_hover = true;
                // The hit point and tangent follow the pointer only while nothing is dragged;
                // during a drag they stay where the ring was taken hold of, so the arrows do not
                // wander.
                if (!dragged && idle && !navigating) {
                    g_gizmo_drag.ring_hit = m;
                    g_gizmo_drag.ring_tangent = vec3_unit(m - p);
                }
            }
        } else {
            // A hidden point ends the strip, so that no line is drawn across the gap to the next
            // visible one.
            painter.end_strip();
            painter.begin_strip();
        }
        p = m;
    }
    painter.end_strip();
    painter.line_style_plain();

    // Starting a navigation gesture or letting go of the button stops changes here but leaves
    // active set.
    if (!services.left_button_held() || navigating) return false;
    if (!dragged && !(idle && any_hover)) return false;

    if (!g_gizmo_drag.active) g_gizmo_drag.param_index = static_cast<uint8_t>(index);
    g_gizmo_drag.kind = kind;
    g_gizmo_drag.active = 1;

    int16_t x = 0, y = 0, px = 0, py = 0;
    services.pointer_position(x, y);
    services.previous_drag_position(px, py);
    // Previous minus current: a pointer moving from x = 100 to 97 gives dx = 3.
    float dx = static_cast<float>(px - x);
    float dy = static_cast<float>(py - y);
    const cVec3 u = g_gizmo_drag.ring_hit - axis;
    if (u.dot(camera.y_axis(1.0f)) < 0.0f) dx = -dx;
    if (u.dot(camera.x_axis(1.0f)) < 0.0f) dy = -dy;
    float amount = dx + dy;
    // Seen from its other side a ring appears to turn the opposite way, so the sign flips with the
    // side its axis faces.
    if (unit_axis.dot(view) > 0.0f) amount = -amount;
    // Kept from the last real movement, so the highlighted arrow does not change while the pointer
    // rests.
    if (amount != 0.0f) g_gizmo_drag.last_sign = amount >= 0.0f ? 1 : 0;

    // Arrows along the ring at the hit point; the one the drag runs along is highlighted.
    const float half = gizmo_screen_size(gizmo.origin) / 2.0f;
    const cVec3 hit = g_gizmo_drag.ring_hit, tangent = g_gizmo_drag.ring_tangent;
    const cColor_rgba free = services.axis_color_free();
    painter.arrow(hit, hit - tangent * half, g_gizmo_drag.last_sign ? free : k_passive_white, 1.0f, 0.0f, 0.25f);
    painter.arrow(hit, hit + tangent * half, g_gizmo_drag.last_sign ? k_passive_white : free, 1.0f, 0.0f, 0.25f);

    // A still pointer (amount 0) changes nothing: stepping counts by one on
    // every drawn frame of a held drag would run them to their end while the
    // pointer rests.
    bool changed = false;
    if (amount != 0.0f) {
        switch (kind) {
        case gizmo_kind_bool: {
            cParam_bool& param = bool_params[index];
            // A switch follows the direction of the movement, on for positive and off for
            // negative, however far the pointer went.
            const uint8_t value = amount > 0.0f ? 1 : 0;
            changed = param.get() != value;
            store_handle_value(param.value_ptr, value);
            break;
        }
        case gizmo_kind_float: {
            cParam_float& param = float_params[index];
            // One unit for each pixel of signed movement.
            const float value = param.get() + amount;
            changed = value != param.get();
            store_handle_value(param.value_ptr, value);
            break;
        }
        default: {
            cParam_int& param = int_params[index];
            // Counts move by one per frame with movement, whatever the distance. The wider type
            // lets a value at the 32-bit limit step past it before the clamp: at a maximum of 196
            // the step to 197 comes back as 196 and nothing counts as changed.
            long long value = static_cast<long long>(param.get()) + (amount > 0.0f ? 1 : -1);
            if (value >= param.max)
                value = param.max;
            else if (value < param.min)
                value = param.min;
            changed = value != param.get();
            store_handle_value(param.value_ptr, static_cast<int32_t>(value));
            break;
        }
        }
    }
    // Also stored when no value changed, so the next frame's amount covers only the movement since
    // this one.
    store_pointer_as_previous();
    // Unlike an axis handle, a held ring reports true only in frames where its value changed.
    return changed;
}

// ---- composites -----------------------------------------------------------------

bool cModificator::ring_handle_x(uint32_t index, eGizmo_param_kind kind)
{
    return drag_ring_handle(gizmo, gizmo.x_axis(1.0f), index, kind);
}

bool cModificator::ring_handle_y(uint32_t index, eGizmo_param_kind kind)
{
    return drag_ring_handle(gizmo, gizmo.y_axis(1.0f), index, kind);
}

bool cModificator::ring_handle_z(uint32_t index, eGizmo_param_kind kind)
{
    return drag_ring_handle(gizmo, gizmo.z_axis(1.0f), index, kind);
}

bool cModificator::ring_handle_view(uint32_t index, eGizmo_param_kind kind)
{
    // The axis is the view axis itself, so the face-on test holds and the full circle is drawn and
    // can be grabbed.
    return drag_ring_handle(gizmo, gizmo_services().camera_frame().z_axis(1.0f), index, kind);
}

bool cModificator::rotation_rings(uint32_t x_index, uint32_t y_index, uint32_t z_index, eGizmo_param_kind kind)
{
    // Each ring is called into its own variable before the results are joined; writing the calls
    // straight into || would skip drawing the later rings as soon as one changed. The other
    // composites keep to the same pattern.
    const bool a = ring_handle_x(x_index, kind);
    const bool b = ring_handle_y(y_index, kind);
    const bool c = ring_handle_z(z_index, kind);
    cGizmo_services& services = gizmo_services();
    cGizmo_painter& painter = gizmo_painter();
    const cVec3 origin = gizmo.origin;
    const float s = gizmo_screen_size(origin);
    // The camera's own frame at the origin faces the camera; a look-at frame
    // along the view would collapse for a camera looking straight down.
    cCoord_frame facing;
    facing.set_moved_copy(services.camera_frame(), origin);
    painter.circle(facing, s, services.overlay_color());
    const cVec3 axes[3] = {gizmo.x_axis(0.4f * s), gizmo.y_axis(0.4f * s), gizmo.z_axis(0.4f * s)};
    // An axis arrow takes its colour only in frames where its ring changed the value, and is pale
    // white otherwise.
    const bool changed[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
        painter.arrow(origin, origin + axes[i], changed[i] ? services.axis_color(i) : k_passive_white, k_handle_width,
                      0.0f, 0.25f);
    return a || b || c;
}

bool cModificator::x_axis_handle(uint32_t index, bool direct)
{
    return drag_axis_handle(gizmo, gizmo.x_axis(1.0f), index, direct, false);
}

bool cModificator::xy_handles(uint32_t x_index, uint32_t y_index, bool direct)
{
    const cVec3 x = gizmo.x_axis(1.0f), y = gizmo.y_axis(1.0f);
    xy_mark(gizmo.origin, x, y, gizmo_screen_size(gizmo.origin) / 3.0f);
    const bool a = drag_axis_handle(gizmo, x, x_index, direct, false);
    const bool b = drag_axis_handle(gizmo, y, y_index, direct, false);
    return a || b;
}

bool cModificator::xyz_handles(uint32_t x_index, uint32_t y_index, uint32_t z_index, bool direct)
{
    const cVec3 x = gizmo.x_axis(1.0f), y = gizmo.y_axis(1.0f), z = gizmo.z_axis(1.0f);
    xyz_mark(gizmo.origin, x, y, z, gizmo_screen_size(gizmo.origin) / 3.0f, direct);
    const bool a = drag_axis_handle(gizmo, x, x_index, direct, false);
    const bool b = drag_axis_handle(gizmo, y, y_index, direct, false);
    const bool c = drag_axis_handle(gizmo, z, z_index, direct, false);
    return a || b || c;
}

bool cModificator::box_corner_handles(uint32_t x_index, uint32_t y_index, uint32_t z_index, bool direct)
{
    const size_t n = float_params.records.size();
    // The corner below reads all three values before drag_axis_handle makes its own index check,
    // so they are checked together here.
    if (x_index >= n || y_index >= n || z_index >= n) return false;
    const cVec3 x = gizmo.x_axis(1.0f), y = gizmo.y_axis(1.0f), z = gizmo.z_axis(1.0f);
    // Offsets of 2, 3 and 1 put the corner 2 along X, 3 along Y and 1 along Z of the gizmo's own
    // axes, not the world's.
    const cVec3 corner = gizmo.origin + x * float_params[x_index].get() + y * float_params[y_index].get() +
                         z * float_params[z_index].get();
    cCoord_frame at_corner;
    // Keeps the gizmo's directions but starts the three handles at the corner, which is what their
    // additive mode relies on.
    at_corner.set_moved_copy(gizmo, corner);
    xyz_mark(corner, x, y, z, gizmo_screen_size(corner) / 3.0f, direct);
    const bool a = drag_axis_handle(at_corner, x, x_index, direct, true);
    const bool b = drag_axis_handle(at_corner, y, y_index, direct, true);
    const bool c = drag_axis_handle(at_corner, z, z_index, direct, true);
    return a || b || c;
}

bool cModificator::size_box_handle(uint32_t index, bool direct, float* value)
{
    // Without a value from the caller the modifier's own size parameter is used; a modifier that
    // has none shows neither box nor handle.
    if (!value) value = size_param();
    if (!value) return false;
    const float half = *value;
    gizmo_painter().box(gizmo, {half, half, half}, handle_colour(index, false), 1);
    // The box is drawn from value while the drag writes parameter index, so a caller must pass the
    // two for the same parameter or the box will not follow the handle.
    return drag_axis_handle(gizmo, gizmo.z_axis(1.0f), index, direct, false);
}

bool cModificator::draw_gizmo_on_top()
{
    if (!gizmo_services().show_3d_interface()) return false;
    cGizmo_painter& painter = gizmo_painter();
    // Remembered because the depth test is switched off to draw the handles over the mesh, and
    // must come back on only if it was on. Lighting is instead restored from the view setting.
    const bool depth_was_on = painter.depth_test_enabled();
    painter.set_lighting(false);
    painter.set_depth_test(false);
    // Both slots run before the results are joined, so a change in the first does not keep the
    // second from being drawn.
    const bool b = draw_gizmo();
    const bool e = draw_gizmo_extra();
    if (depth_was_on) painter.set_depth_test(true);
    if (g_mesh_draw_settings.view_lighting) painter.set_lighting(true);
    return b || e;
}

// Base body of the primary slot: with show_preview, the gizmo's axes at half
// the handle size and the effect preview on a box of the kind's size.
bool cModificator::draw_gizmo()
{
    if (show_preview) {
        gizmo_painter().frame_axes(gizmo, gizmo_screen_size(gizmo.origin) / 2.0f);
        draw_effect_preview();
    }
    // The axes and the preview are only drawn and cannot be dragged, so no change is ever
    // reported.
    return false;
}

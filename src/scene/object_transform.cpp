// Moving, turning and scaling objects as a whole, and the Move, Rotate and
// Scale tools that drive it from their handles once per drawn frame.
//
// A drag records one undo step, before its first change. The modifiers'
// gizmos move with the object, and a mesh step would restore only the base
// mesh, leaving a Bend or a Symmetry acting from where the drag left it after
// an undo; so an object with a stack records its mesh and its stack.
//
// The handles are drawn with no lock held (they store their values under
// g_app_mutex themselves); the scene guard is taken only while the meshes
// and gizmos change.
#include "scene/object_transform.h"

#include <atomic>
#include <memory>
#include <vector>

#include "foundation/services.h"
#include "modifiers/modifier_services.h"
#include "modifiers/transforms.h"
#include "scene/scene_guard.h"
#include "scene/scene_object.h"
#include "scene/undo_history.h"

cTransform_tool_settings g_transform_tool_settings;

namespace {

constexpr float k_view_tilt = -25.5f;
// A rotation handle's angle beyond this snaps to the rotation step.
constexpr float k_step_threshold = 1.5f;

cTransform_handles g_default_handles;
std::atomic<cTransform_handles*> g_handles{&g_default_handles};

bool is_nonzero(const cVec3& v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f; }
bool is_unit_scale(const cVec3& s) { return s.x == 1.0f && s.y == 1.0f && s.z == 1.0f; }

cVec3 first_three_values(const cModificator& m)
{
    return {m.float_params[0].get(), m.float_params[1].get(), m.float_params[2].get()};
}

// This frame's factor of one scale value against the value the drag is at.
float drag_factor(float value, float& reached)
{
    if (reached == 0.0f) return 1.0f;
    const float f = value / reached;
    reached *= f;
    return f;
}

} // namespace

bool cTransform_handles::step(cModificator& handles) { return handles.draw_gizmo_on_top(); }

void install_transform_handles(cTransform_handles* handles)
{
    g_handles.store(handles ? handles : &g_default_handles);
}

cTransform_handles& transform_handles() { return *g_handles.load(); }

cCoord_frame transform_working_frame(const cCoord_frame& pivot, uint8_t system, const cCoord_frame& camera)
{
    cCoord_frame frame;
    if (system == k_transform_object) return pivot;
    if (system == k_transform_view) {
        frame.set_moved_copy(camera, pivot.origin);
        frame.z_end = frame.origin + vec3_cross(camera.x_axis(1.0f), camera.y_axis(1.0f));
        frame.update_x_end();
        frame.rotate_own_axes(k_view_tilt, 0.0f, 0.0f);
        return frame;
    }
    frame.move_origin_to(pivot.origin);
    return frame;
}

float stepped_rotation_angle(float angle, float step)
{
    if (step == 0.0f) return angle;
    if (angle > k_step_threshold) return step;
    if (angle < -k_step_threshold) return -step;
    return 0.0f;
}

void cScene_object::transform(const cCoord_frame& frame_in, const cVec3& move, const cVec3& rotate,
                              const cVec3& scale, bool pivot_only)
{
    // A copy: the frame may be the pivot, which changes below.
    const cCoord_frame frame = frame_in;
    const bool moves = is_nonzero(move), turns = is_nonzero(rotate), scales = !is_unit_scale(scale);
    if (!moves && !turns && !scales) return;
    if (!pivot_only) {
        if (!drag_undo_pushed) {
            g_undo_history.push_object_step(this, modifiers.count() > 0 ? eUndo_kind::mesh_and_stack : eUndo_kind::mesh);
            drag_undo_pushed = 1;
        }
        // The meshes go exactly where the pivot and the gizmos go. The kernel
        // takes the identity frame for the world axes (translate, turn about
        // world +X), while that frame's X is world -X: the move is handed over
        // as a world offset, the turn about X of the identity frame with its
        // sign reversed, and the turns one axis at a time, Z, then X, then Y.
        std::vector<std::unique_ptr<cModificator>> steps;
        if (moves) {
            cVec3 d{0.0f, 0.0f, 0.0f};
            frame.add_local_offset(d, move);
            steps.emplace_back(new cMDF_move(cCoord_frame(), d.x, d.y, d.z));
        }
        const float turn_x = frame.is_identity() ? -rotate.x : rotate.x;
        if (rotate.z != 0.0f) steps.emplace_back(new cMDF_rotate(frame, 0.0f, 0.0f, rotate.z));
        if (turn_x != 0.0f) steps.emplace_back(new cMDF_rotate(frame, turn_x, 0.0f, 0.0f));
        if (rotate.y != 0.0f) steps.emplace_back(new cMDF_rotate(frame, 0.0f, rotate.y, 0.0f));
        if (scales && scale.x == scale.y && scale.y == scale.z)
            steps.emplace_back(new cMDF_scale(frame, scale.x));
        else if (scales)
            steps.emplace_back(new cMDF_scale_XYZ(frame, scale));
        const cVec3 none{0.0f, 0.0f, 0.0f}, ones{1.0f, 1.0f, 1.0f};
        {
            cScene_guard guard;
            for (const auto& m : steps) m->apply(base_mesh);
            modifiers.transform_gizmo_frames(frame, moves ? move : none, turns ? rotate : none, scales ? scale : ones);
        }
        for (const auto& m : steps) m->apply(display_mesh);
    }
    if (moves) pivot.move_in_frame(move, frame);
    if (turns) pivot.rotate_about_frame_axes(rotate, frame);
}

void cScene_object::scale_recursive(const cVec3& factors)
{
    for (cScene_object* o : collect_objects(true, true)) {
        cMDF_scale_XYZ scaling(o->pivot, factors);
        cScene_guard guard;
        scaling.apply(o->base_mesh);
    }
}

void cScene_object::update_transform_tool()
{
    cGizmo_services& services = gizmo_services();
    if (!services.left_button_held()) {
        drag_undo_pushed = 0;
        move_started = 0;
        move_start = {0.0f, 0.0f, 0.0f};
        scale_started = 0;
        uniform_scale = 1.0f;
        axis_scale = {1.0f, 1.0f, 1.0f};
    }
    const uint8_t tool = modifier_services().tool_mode();
    if (tool != k_tool_move && tool != k_tool_rotate && tool != k_tool_scale) return;
    const cTransform_tool_settings& settings = g_transform_tool_settings;
    const cCoord_frame frame = transform_working_frame(pivot, settings.system, services.camera_frame());
    cTransform_handles& handles = transform_handles();
    cVec3 move{0.0f, 0.0f, 0.0f}, rotate{0.0f, 0.0f, 0.0f}, scale{1.0f, 1.0f, 1.0f};
    if (tool == k_tool_move) {
        cMDF_move handle(frame, 0.0f, 0.0f, 0.0f);
        if (!handles.step(handle)) return;
        const cVec3 values = first_three_values(handle);
        if (!move_started) {
            move_start = values;
            move_started = 1;
        }
        move = values - move_start;
    } else if (tool == k_tool_rotate) {
        cMDF_rotate handle(frame, 0.0f, 0.0f, 0.0f);
        if (!handles.step(handle)) return;
        const cVec3 angles = first_three_values(handle);
        const float step = settings.rotation_step;
        rotate = {stepped_rotation_angle(angles.x, step), stepped_rotation_angle(angles.y, step),
                  stepped_rotation_angle(angles.z, step)};
    } else if (settings.uniform_scale) {
        cMDF_scale handle(frame, 1.0f);
        if (!handles.step(handle)) return;
        const float value = handle.float_params[0].get();
        if (!scale_started) {
            uniform_scale = value;
            scale_started = 1;
        }
        const float f = drag_factor(value, uniform_scale);
        scale = {f, f, f};
    } else {
        cMDF_scale_XYZ handle(frame, {1.0f, 1.0f, 1.0f});
        if (!handles.step(handle)) return;
        const cVec3 values = first_three_values(handle);
        if (!scale_started) {
            axis_scale = values;
            scale_started = 1;
        }
        scale = {drag_factor(values.x, axis_scale.x), drag_factor(values.y, axis_scale.y),
                 drag_factor(values.z, axis_scale.z)};
    }
    transform(frame, move, rotate, scale, settings.edit_pivot_mode != 0);
}

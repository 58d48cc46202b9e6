#pragma once
// The transform tools' settings and their handle step. The transforms
// themselves are members of cScene_object (transform, scale_recursive,
// update_transform_tool), built in object_transform.cpp.
//
// The tools draw temporary transform modifiers (move, rotate, uniform and
// per-axis scale) as handles at a working frame, and turn the values the
// handles were dragged to into this frame's change of the object.
#include <cstdint>

#include "foundation/coord_frame.h"

class cModificator;

// Tool modes of the Move, Rotate and Scale tools.
constexpr uint8_t k_tool_move = 18;
constexpr uint8_t k_tool_rotate = 19;
constexpr uint8_t k_tool_scale = 20;

// The transform system of the working frame.
constexpr uint8_t k_transform_world = 0;
constexpr uint8_t k_transform_object = 1;
constexpr uint8_t k_transform_view = 2;

// Plain fields of the application state; the shell binds them to the tool
// panels and registers them in its settings store.
struct cTransform_tool_settings {
    uint8_t system = k_transform_world;  // World 0, Object 1, View 2
    float rotation_step = 0.0f;          // degrees; 0 "Free", 5 or 45
    uint8_t uniform_scale = 1;           // 1 "XYZ", 0 "X, Y, Z"
    uint8_t edit_pivot_mode = 0;         // "Edit Pivot Mode": only the pivot moves
};
extern cTransform_tool_settings g_transform_tool_settings;

// The handle step: draws the temporary modifier's handles
// (cModificator::draw_gizmo_on_top) and reports whether a handle changed one
// of its values. Tests install a scripted step. Main thread, no lock held
// (the handles store their values under g_app_mutex).
class cTransform_handles {
public:
    virtual ~cTransform_handles() = default;
    virtual bool step(cModificator& handles);
};
void install_transform_handles(cTransform_handles* handles);  // nullptr restores the default
cTransform_handles& transform_handles();

// The working frame of the transform system for an object's pivot: World,
// the identity frame at the pivot's origin; Object, the pivot; View, the
// camera's orientation at the pivot's origin with its z end re-set along x
// axis x y axis of that frame, turned by -25.5 degrees about its own x axis.
cCoord_frame transform_working_frame(const cCoord_frame& pivot, uint8_t system, const cCoord_frame& camera);

// An angle of a rotation handle under a rotation step: free (step 0) as it
// is; else +step or -step by its sign when |angle| > 1.5, and 0 otherwise.
float stepped_rotation_angle(float angle, float step);

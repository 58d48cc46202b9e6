// The viewport handles each modifier kind shows: the bodies of the two
// gizmo slots, built from the toolkit of gizmos.cpp. Kinds not listed keep
// the base bodies (the gizmo's axes; no secondary handles).
#include "modifiers/categories.h"
#include "modifiers/clone_modifiers.h"
#include "modifiers/deformers.h"
#include "modifiers/gizmos.h"
#include "modifiers/primitives.h"
#include "modifiers/profile_primitives.h"
#include "modifiers/transforms.h"

// ---- primitives ---------------------------------------------------------------

bool cMDF_create_plane::draw_gizmo() { return xy_handles(0, 1, true); }

bool cMDF_create_box::draw_gizmo() { return xyz_handles(0, 1, 2, true); }
bool cMDF_create_box_chamfered::draw_gizmo() { return xyz_handles(0, 1, 2, true); }
bool cMDF_create_tube::draw_gizmo() { return xyz_handles(0, 1, 2, true); }

// Its sizes are fields of its own, set by the builders; it shows no handles.
bool cMDF_create_tubepro::draw_gizmo() { return false; }

// The box of the radius and its Z handle; a ring about the view for the segments.
bool cMDF_create_sphere::draw_gizmo() { return size_box_handle(0, true); }
bool cMDF_create_sphere::draw_gizmo_extra() { return ring_handle_view(0, gizmo_kind_int); }

bool cMDF_create_circle::draw_gizmo() { return size_box_handle(0, true); }
bool cMDF_create_circle::draw_gizmo_extra() { return ring_handle_z(1, gizmo_kind_float); }

// Radius along X, height along Z; a ring about Z for the segments round.
bool cMDF_create_cylinder::draw_gizmo()
{
    const bool radius = drag_axis_handle(gizmo, gizmo.x_axis(1.0f), 0, true, false);
    const bool height = drag_axis_handle(gizmo, gizmo.z_axis(1.0f), 1, true, false);
    return radius || height;
}
bool cMDF_create_cylinder::draw_gizmo_extra() { return ring_handle_z(0, gizmo_kind_int); }

// ---- transforms -----------------------------------------------------------------

// The offset's corner, dragged additively so the corner follows the pointer.
bool cMDF_move::draw_gizmo() { return box_corner_handles(0, 1, 2, true); }

bool cMDF_rotate::draw_gizmo() { return rotation_rings(0, 1, 2, gizmo_kind_float); }

// Factors, in multiples of the handle length.
bool cMDF_scale_XYZ::draw_gizmo() { return xyz_handles(0, 1, 2, false); }

bool cMDF_scale::draw_gizmo() { return size_box_handle(0, true, float_params[0].value_ptr); }

// ---- clones ---------------------------------------------------------------------

bool cMDF_mesh_array::draw_gizmo() { return xyz_handles(0, 1, 2, true); }
bool cMDF_mesh_array::draw_gizmo_extra() { return rotation_rings(3, 4, 5, gizmo_kind_float); }

// ---- deformers ------------------------------------------------------------------

bool cMDF_category_parametric_deformers::draw_gizmo() { return size_box_handle(0, true); }

bool cMDF_affect_region::draw_gizmo_extra() { return x_axis_handle(1, false); }
bool cMDF_gravity::draw_gizmo_extra() { return x_axis_handle(1, false); }
bool cMDF_spherify::draw_gizmo_extra() { return x_axis_handle(1, false); }
bool cMDF_spherify_2::draw_gizmo_extra() { return x_axis_handle(1, false); }
bool cMDF_taper::draw_gizmo_extra() { return x_axis_handle(1, false); }

// The rings turn with the bend's own frame, the gizmo turned about its Z by
// "Rotate". They are drawn about a turned copy: the stored gizmo, which the
// recompute thread copies, is never changed, not even while drawing.
bool cMDF_bend::draw_gizmo_extra()
{
    cCoord_frame turned = gizmo;
    turned.rotate_own_axes_vec({0.0f, 0.0f, float_params[2].get()});
    const bool angle = drag_ring_handle(turned, turned.y_axis(1.0f), 1, gizmo_kind_float);
    const bool rotate = drag_ring_handle(turned, turned.z_axis(1.0f), 2, gizmo_kind_float);
    return angle || rotate;
}

bool cMDF_twist::draw_gizmo_extra()
{
    switch (int_params[0].get()) {
    case 0: return ring_handle_x(1, gizmo_kind_float);
    case 1: return ring_handle_y(1, gizmo_kind_float);
    case 2: return ring_handle_z(1, gizmo_kind_float);
    default: return false;
    }
}

bool cMDF_wave::draw_gizmo_extra() { return xy_handles(1, 2, false); }

bool cMDF_flatten::draw_gizmo() { return x_axis_handle(0, false); }
bool cMDF_inflat_abs::draw_gizmo() { return x_axis_handle(0, false); }

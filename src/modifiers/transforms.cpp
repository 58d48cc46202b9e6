// The transform modifiers. Five of them are one kernel transform each; the
// kernel transforms are all-or-nothing about memory except the normal
// rebuild of a non-uniform scale, so a failure there leaves scaled positions
// with their old normals, reported through `failed` and the one message.
#include "modifiers/transforms.h"

#include <exception>

#include "foundation/scalar.h"
#include "mesh/mesh_memory.h"

namespace {

// Runs a mesh transform in place of the pipeline; false when it ran out of
// memory. The mesh is marked for upload in every case, also when the
// transform had nothing to do and returned early.
template <typename Transform>
bool transform_ran(cMesh& mesh, Transform&& transform)
{
    // Stays true unless the catch below sees a memory failure, so a transform that returns early
    // with nothing to do still counts as having run.
    bool ran = true;
    try {
        transform();
    } catch (const std::exception& e) {
        // Only a memory failure becomes a false return. The bare throw passes any other exception
        // on with its own type, and mark_failed is then not reached.
        if (!is_memory_failure(e)) throw;
        ran = false;
    }
    // Placed after the catch so that success and a memory failure both get here. A scale that
    // failed while rebuilding normals has already moved its positions, so it needs the upload as
    // well.
    mesh.vbo_current = 0;
    return ran;
}

// Expects parameters 0 to 2 to exist already, as add_xyz_params leaves them. The rotate and scale
// presets use it because they define all three values.
void set_xyz(cParam_float_list& floats, float x, float y, float z)
{
    floats[0].set(x);
    floats[1].set(y);
    floats[2].set(z);
}

// Move, Rotate and Scale share this layout, and their apply methods read x, y and z back by the
// same indexes 0 to 2. One range serves all three axes.
void add_xyz_params(cParam_float_list& floats, float x, float y, float z, float min, float max)
{
    floats.add_float_param(0, "x", x, min, max);
    floats.add_float_param(1, "y", y, min, max);
    floats.add_float_param(2, "z", z, min, max);
}

} // namespace

// ---- Move ------------------------------------------------------------------------

cMDF_move::cMDF_move() : cMDF_move(cCoord_frame(), 0.0f, 0.0f, 0.0f) {}

cMDF_move::cMDF_move(const cCoord_frame& frame, float x, float y, float z) : cMDF_category_transform(frame)
{
    set_name_and_id("Move", 5001);
    // The range spans plus and minus k_largest_float because an offset is a length with no natural
    // limit, unlike the angles and factors below.
    add_xyz_params(float_params, x, y, z, -k_largest_float, k_largest_float);
}

// The implicit copy constructor does the work, so a field added to the class later is copied
// without a change here. The caller owns the new object. The other clone methods follow the same
// pattern.
cModificator* cMDF_move::clone() const { return new cMDF_move(*this); }

void cMDF_move::apply(cMesh& mesh)
{
    // Cleared first so that a failure from an earlier run does not survive a successful one.
    failed = 0;
    const float x = float_params[0].get(), y = float_params[1].get(), z = float_params[2].get();
    // Capturing by reference is fine here, because transform_ran calls the lambda before it
    // returns and keeps no copy of it.
    if (!transform_ran(mesh, [&] { mesh.translate_in_frame(x, y, z, gizmo); })) mark_failed();
}

// The offset is a length, so it follows a change of size: x = 1.5 with factor 2 becomes 3. Rotate,
// Scale and Radius have no such override, since angles and ratios do not depend on size.
void cMDF_move::scale_size_params(float factor)
{
    for (uint32_t i = 0; i < 3; ++i) float_params[i].set(float_params[i].get() * factor);
}

// Both presets write x alone, so y and z keep their current values. From the defaults the sample
// goes from -0.5 to 0.5 along x.
void cMDF_move::help_preset_start() { float_params[0].set(-0.5f); }
void cMDF_move::help_preset_end() { float_params[0].set(0.5f); }
char* cMDF_move::description(char* buffer) { return text_copy(buffer, "Moves object by x,y,z axises"); }

// ---- Rotate ----------------------------------------------------------------------

cMDF_rotate::cMDF_rotate() : cMDF_rotate(cCoord_frame(), 0.0f, 0.0f, 0.0f) {}

cMDF_rotate::cMDF_rotate(const cCoord_frame& frame, float x, float y, float z) : cMDF_category_transform(frame)
{
    set_name_and_id("Rotate", 5002);
    // The angles are in degrees, and the range allows one full turn either way.
    add_xyz_params(float_params, x, y, z, -360.0f, 360.0f);
}

cModificator* cMDF_rotate::clone() const { return new cMDF_rotate(*this); }

void cMDF_rotate::apply(cMesh& mesh)
{
    failed = 0;
    const float x = float_params[0].get(), y = float_params[1].get(), z = float_params[2].get();
    // The three angles are handed over together. The order in which the turns combine is settled
    // in rotate_in_frame, not here.
    if (!transform_ran(mesh, [&] { mesh.rotate_in_frame(x, y, z, gizmo); })) mark_failed();
}

// Unlike the Move presets, these also reset y and z, so earlier values cannot tilt the sample. It
// swings 45 degrees to either side of rest about x.
void cMDF_rotate::help_preset_start() { set_xyz(float_params, -45.0f, 0.0f, 0.0f); }
void cMDF_rotate::help_preset_end() { set_xyz(float_params, 45.0f, 0.0f, 0.0f); }
char* cMDF_rotate::description(char* buffer) { return text_copy(buffer, "Rotates object by x,y,z axises"); }

// ---- Scale -----------------------------------------------------------------------

cMDF_scale_XYZ::cMDF_scale_XYZ() : cMDF_scale_XYZ(cCoord_frame(), cVec3{1.0f, 1.0f, 1.0f}) {}

cMDF_scale_XYZ::cMDF_scale_XYZ(const cCoord_frame& frame, const cVec3& factors) : cMDF_category_transform(frame)
{
    set_name_and_id("Scale", 5003);
    // The range starts at 0, so the sliders offer no negative factors; turning a mesh over is left
    // to Mirror. The neutral value is 1, not 0.
    add_xyz_params(float_params, factors.x, factors.y, factors.z, 0.0f, k_largest_factor);
}

cModificator* cMDF_scale_XYZ::clone() const { return new cMDF_scale_XYZ(*this); }

void cMDF_scale_XYZ::apply(cMesh& mesh)
{
    failed = 0;
    const float x = float_params[0].get(), y = float_params[1].get(), z = float_params[2].get();
    if (!transform_ran(mesh, [&] { mesh.scale_in_frame(x, y, z, gizmo); })) mark_failed();
}

// No axis has the same factor in both presets: x goes from 1.5 to 1, y from 1 to 0.5 and z from
// 0.5 to 1.5, so the preview shows each axis changing on its own.
void cMDF_scale_XYZ::help_preset_start() { set_xyz(float_params, 1.5f, 1.0f, 0.5f); }
void cMDF_scale_XYZ::help_preset_end() { set_xyz(float_params, 1.0f, 0.5f, 1.5f); }
char* cMDF_scale_XYZ::description(char* buffer) { return text_copy(buffer, "Scale object by x,y,z axises"); }

// ---- Radius ----------------------------------------------------------------------

cMDF_scale::cMDF_scale() : cMDF_scale(cCoord_frame(), 1.0f) {}

cMDF_scale::cMDF_scale(const cCoord_frame& frame, float multiply) : cMDF_category_transform(frame)
{
    set_name_and_id("Radius", 5004);
    float_params.add_float_param(0, "multiply", multiply, 0.0f, k_largest_factor);
    // Starts at 0, so the multiply passed to the constructor is the whole factor until this one is
    // raised.
    float_params.add_float_param(1, "add to multiplier", 0.0f, 0.0f, k_largest_factor);
}

cModificator* cMDF_scale::clone() const { return new cMDF_scale(*this); }

void cMDF_scale::apply(cMesh& mesh)
{
    failed = 0;
    // The two parameters are summed, not multiplied: multiply 1.5 with an addition of 0.25 scales
    // by 1.75. Code that sets only parameter 0, as the presets do, still gets the addition on top.
    const float s = float_params[0].get() + float_params[1].get();
    if (!transform_ran(mesh, [&] { mesh.scale_uniform_in_frame(s, gizmo); })) mark_failed();
}

void cMDF_scale::help_preset_start() { float_params[0].set(0.5f); }
void cMDF_scale::help_preset_end() { float_params[0].set(1.5f); }
char* cMDF_scale::description(char* buffer) { return text_copy(buffer, "Scale object by all axises together"); }

// ---- Swap YZ World ---------------------------------------------------------------

cMDF_swap_axis::cMDF_swap_axis() { set_name_and_id("Swap YZ World", 5005); }

cModificator* cMDF_swap_axis::clone() const { return new cMDF_swap_axis(*this); }

// The whole swap happens here, once per run, because this class adds no process_vertex of its own.
void cMDF_swap_axis::prepare(cMesh& mesh) { mesh.swap_yz(); }

int cMDF_swap_axis::help_input_kind() { return 3; }

char* cMDF_swap_axis::description(char* buffer)
{
    return text_copy(buffer,
                     "Swap Y and Z coordinates of vertices. May be useful after import mesh from another 3d software.");
}

// ---- Center ----------------------------------------------------------------------

cMDF_pivot::cMDF_pivot()
{
    set_name_and_id("Center", 6001);
    // prepare takes the gizmo origin as the destination. A gizmo sitting at the centre of the
    // mesh's own box would make the offset zero and nothing would move.
    place_gizmo_at_target = 0;
}

cModificator* cMDF_pivot::clone() const { return new cMDF_pivot(*this); }

// Must run before the vertex pass, because the box has to be measured while the positions are
// still unmoved. With the gizmo at (0, 0, 0) and a box from (2, 0, 0) to (4, 2, 2), the centre is
// (3, 1, 1) and the offset is (-3, -1, -1).
void cMDF_pivot::prepare(cMesh& mesh) { offset = gizmo.origin - mesh.bounds(true).centre(); }

// Reads only the stored offset and changes only its own vertex, so the order of the vertices does
// not matter.
void cMDF_pivot::process_vertex(cMesh_vertex& v) { v.position.add(offset); }

int cMDF_pivot::help_input_kind() { return 3; }

char* cMDF_pivot::description(char* buffer) { return text_copy(buffer, "Allign object position by pivot"); }

// ---- Mirror ----------------------------------------------------------------------

cMDF_mirror::cMDF_mirror()
{
    set_name_and_id("Mirror", 5006);
    // All three axes start switched off, so a new Mirror flips nothing until one is chosen.
    bool_params.add_bool_param(0, "by X-axis", 0, 0, 1);
    bool_params.add_bool_param(1, "by Y-axis", 0, 0, 1);
    bool_params.add_bool_param(2, "by Z-axis", 0, 0, 1);
    show_preview = 1;
}

cModificator* cMDF_mirror::clone() const { return new cMDF_mirror(*this); }

void cMDF_mirror::apply(cMesh& mesh)
{
    failed = 0;
    const bool x = bool_params[0].get() != 0, y = bool_params[1].get() != 0, z = bool_params[2].get() != 0;
    if (!transform_ran(mesh, [&] { mesh.mirror(x, y, z, gizmo); })) mark_failed();
}

int cMDF_mirror::help_input_kind() { return 3; }

void cMDF_mirror::help_preset_start()
{
    for (uint32_t i = 0; i < 3; ++i) bool_params[i].set(0);
}

void cMDF_mirror::help_preset_end()
{
    // Goes from no axis to all three. Three is odd, so the end preset also turns the faces.
    for (uint32_t i = 0; i < 3; ++i) bool_params[i].set(1);
}

char* cMDF_mirror::description(char* buffer) { return text_copy(buffer, "Mirror object by x,y,z axises"); }

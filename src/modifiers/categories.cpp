// The category classes, their names, and which kinds a mesh may use and
// the add-modifier lists offer.
#include "modifiers/categories.h"

#include <algorithm>
#include <iterator>

#include "foundation/scalar.h"
#include "mesh/vertex_grid.h"
#include "modifiers/modifier_services.h"
#include "modifiers/primitives.h"

// Gives each modifier category its colour, name, id and defaults, and decides which kinds a mesh
// or an add-modifier list may use. The constructors all go through become_category(), and the
// category id set there reappears as parent_id in finished kinds, which the vertex limits and the
// short brush list test. Exceptions are picked out by kind id, so the ids written here must stay
// in step with the catalogue table.
char* modifier_category_name(char* buffer, int32_t category)
{
    static const char* const names[] = {"Create", "Clone",  "Mesh",  "Transform", "Color",
                                        "Deform", "UV Map", "Voxel", "Select",    "Spline"};
    // Both ends are checked because the value indexes the table directly.
    if (category < 0 || category > 9) return text_clear(buffer);
    return text_copy(buffer, names[category]);
}

namespace {

// Runs the category part of a kind's construction on a default base.
void become_category(cModificator& m, uint32_t colour_word, const char* category_name, int32_t category_id)
{
    m.ui_colour = cColor_rgba::from_word(colour_word);
    m.set_name_and_id(category_name, category_id);
}

} // namespace

cMDF_category_create::cMDF_category_create(const cCoord_frame& frame)
{
    become_category(*this, 0x40ff3232u, "Create", category_create);
    gizmo = frame;
    place_gizmo_at_target = 0;
}
int cMDF_category_create::help_input_kind() { return 0; }
char* cMDF_category_create::category_description(char* buffer)
{
    return text_copy(buffer, "Creates new mesh, simple primivite:");
}

cMDF_category_mesh_clone::cMDF_category_mesh_clone()
{
    become_category(*this, 0x407f7f00u, "Clone", category_clone);
    show_preview = 1;
}
int cMDF_category_mesh_clone::help_input_kind() { return 2; }

cMDF_category_mesh::cMDF_category_mesh()
{
    become_category(*this, 0x40ffff32u, "Mesh", category_mesh);
    show_preview = 0;
}

cMDF_category_transform::cMDF_category_transform(const cCoord_frame& frame)
{
    become_category(*this, 0x403232ffu, "Transform", category_transform);
    gizmo = frame;
    show_preview = 0;
}
// A derived kind has to override this, since the copy made here is a plain cMDF_category_transform
// whatever the object's real type.
cModificator* cMDF_category_transform::clone() const { return new cMDF_category_transform(*this); }

cMDF_category_color::cMDF_category_color()
{
    become_category(*this, 0x40ff32ffu, "Color", category_color);
    show_preview = 0;
}
void cMDF_category_color::make_help_input(cMesh& mesh)
{
    mesh.clear(true, true, false);
    cMDF_create_box box(cCoord_frame(), 1.0f, 1.0f, 1.0f, 15, 15, 15, 1.0f, true);
    box.apply(mesh);
    if (box.failed || mesh.vertices.empty()) return;
    // Blocks of a third of the box, so every one of the 27 shows its own colour.
    cVertex_grid grid;
    // These fields must agree: half_cell is half of cell_size, and the box is the mesh's own
    // bounds, from which the cell counts are derived.
    grid.box = mesh.bounds(true);
    grid.cell_size = 1.0f / 3.0f;
    grid.half_cell = 1.0f / 6.0f;
    const cVec3 size = grid.box.max - grid.box.min;
    // The cast drops the fraction, so an extent of 1.0 gives 3 cells and 0.9 gives 2; the lower
    // bound keeps one cell on a flat axis.
    auto count = [&](float extent) { return std::max(1, static_cast<int32_t>(extent / grid.cell_size)); };
    if (!grid.resize(count(size.x), count(size.y), count(size.z), true)) return;
    grid.fill_from_mesh(mesh);
    grid.paint_cell_colours(mesh);
}

char* cMDF_category_color::category_description(char* buffer) { return text_copy(buffer, "Change vertices color:"); }

cMDF_category_parametric_deformers::cMDF_category_parametric_deformers(const cCoord_frame& frame, float gizmo_size)
{
    become_category(*this, 0x4032ffffu, "Deform", category_deform);
    gizmo = frame;
    float_params.add_float_param(0, "Gizmo size", gizmo_size, 0.0f, k_largest_factor);
    normals_after = 1;
}
// Index 0 is the "Gizmo size" the constructor registers, so that parameter has to keep its place.
float* cMDF_category_parametric_deformers::size_param() { return float_params[0].value_ptr; }
char* cMDF_category_parametric_deformers::category_description(char* buffer)
{
    return text_copy(buffer, "Deforms mesh:");
}

// Shares colour, name and id with the class above, so parent_id tests treat both alike, but takes
// no frame and registers no size parameter.
cMDF_category_parametric_deformers_2::cMDF_category_parametric_deformers_2()
{
    become_category(*this, 0x4032ffffu, "Deform", category_deform);
    normals_after = 1;
}
char* cMDF_category_parametric_deformers_2::category_description(char* buffer)
{
    return text_copy(buffer, "Deforms mesh:");
}

cMDF_category_uv_maps::cMDF_category_uv_maps()
{
    become_category(*this, 0x40ffff32u, "UV Map", category_uv_map);
    show_preview = 1;
}
void cMDF_category_uv_maps::decorate_help_mesh(cMesh& mesh) { mesh.texture = modifier_services().help_texture(); }
char* cMDF_category_uv_maps::category_description(char* buffer)
{
    return text_copy(buffer, "Work with texture coordinates:");
}

cMDF_category_vox::cMDF_category_vox()
{
    become_category(*this, 0x40ff3232u, "Voxel", category_voxel);
    show_preview = 0;
}
char* cMDF_category_vox::category_description(char* buffer) { return text_copy(buffer, "Voxel effect:"); }

cMDF_category_splines::cMDF_category_splines()
{
    become_category(*this, 0x407f7f00u, "Spline", category_spline);
}

// ---- applicability ------------------------------------------------------------

bool cModificator::fits_vertex_limits(const cMesh* mesh) const
{
    // A null mesh is refused even when the limits are switched off.
    if (!mesh) return false;
    if (!modifier_services().limit_modifiers()) return true;
    const size_t n = mesh->vertex_count();
    // The tightest check that applies decides: 100,000 vertices pass the mesh category's 196,608
    // (0x30000) but fail if weld_before is set, whose limit is 98,304 (0x18000). A count equal to
    // a limit still passes.
    if (n > 0x1000000) return false;
    if ((id == 8004 || id == 8005) && n > 0x8000) return false;
    if ((id == 9307 || needs_smooth_normals_after()) && n > 0x12000) return false;
    if (parent_id == category_color && work_mode >= 2 && work_mode <= 5 && n > 0x30000) return false;
    if (parent_id == category_clone && n > 0x100000) return false;
    if (weld_before && n > 0x18000) return false;
    // The normals kinds 3001 and 3002 are exempt from this limit but not from those above.
    if (parent_id == category_mesh && id != 3001 && id != 3002 && n > 0x30000) return false;
    return true;
}

namespace {

template <size_t N>
bool listed(const int32_t (&ids)[N], int32_t id)
{
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

} // namespace

bool cModificator::offered_for_objects() const
{
    // 5001, 5002 and 5004 are hidden here yet stay available to brushes; 5003 is offered to both.
    static const int32_t hidden[] = {2304, 8003, 2251, 2201, 2202, 5001, 5002, 5004, 9305};
    return !listed(hidden, id);
}

bool cModificator::offered_for_brushes(bool form_as_one, bool form_as_zero) const
{
    static const int32_t never[] = {2304, 8003, 2251, 2201, 2202};
    if (listed(never, id)) return false;
    if (modifier_services().short_brush_list()) {
        // Clone and deform kinds need form_as_one set and form_as_zero clear; otherwise they are
        // dropped even if the list below names them.
        if ((!form_as_one || form_as_zero) && (parent_id == category_clone || parent_id == category_deform))
            return false;
        static const int32_t best[] = {8001, 8002, 5001, 5002, 5003, 5004, 2204, 2005, 2010, 2004, 2008};
        return listed(best, id);
    }
    // The full list ignores both form flags.
    static const int32_t hidden[] = {9305, 9311};
    return !listed(hidden, id);
}

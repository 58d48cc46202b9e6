// The modifier base: construction, the shared construction helpers and the
// base bodies of the simple virtual operations. The apply pipeline and the
// work-mode passes are in modificator_apply.cpp, hashing and parameter bytes
// in modifier_state.cpp, applicability in categories.cpp.
#include "modifiers/modificator.h"

#include <algorithm>

cModificator::cModificator()
{
    text_copy(name, "Modificator");
    text_copy(parent_name, "No parent");
}

// Clones made by copy_or_null come through here. The fields are listed by hand because the two
// names are copied with text_copy in the body, so a new field must be added to this list or clones
// will silently get its default. `failed` is carried over too, and `target` is copied as a bare
// pointer to the same mesh.
cModificator::cModificator(const cModificator& other)
    : cMesh_operations(other),
      failed(other.failed),
      id(other.id),
      parent_id(other.parent_id),
      ui_colour(other.ui_colour),
      enabled(other.enabled),
      frozen(other.frozen),
      bool_params(other.bool_params),
      float_params(other.float_params),
      int_params(other.int_params),
      gizmo(other.gizmo),
      output(other.output),
      target(other.target),
      work_mode(other.work_mode),
      align_to_box(other.align_to_box),
      weld_before(other.weld_before),
      normals_30(other.normals_30),
      grid_keeps_vertices(other.grid_keeps_vertices),
      grid_full_triangles(other.grid_full_triangles),
      show_preview(other.show_preview),
      normals_after(other.normals_after),
      replace_target(other.replace_target),
      output_holds_target(other.output_holds_target),
      relative_radius(other.relative_radius),
      place_gizmo_at_target(other.place_gizmo_at_target),
      radius_param_index(other.radius_param_index),
      divs_param_index(other.divs_param_index)
{
    text_copy(name, other.name);
    text_copy(parent_name, other.parent_name);
}

cModificator::~cModificator() = default;

// ---- construction helpers ---------------------------------------------------

void cModificator::set_name_and_id(const char* new_name, int32_t new_id)
{
    // The old name and id must be saved before they are overwritten. Each constructor in a chain
    // that calls this pushes the previous identity up one level, so a second call within one class
    // would make that class its own parent.
    text_copy(parent_name, name);
    parent_id = id;
    text_copy(name, new_name);
    id = new_id;
}

void cModificator::add_divs_param(eModifier_work_mode mode, uint32_t index, int32_t default_value)
{
    int_params.add_int_param(index, "Divs (resolution)", default_value, 4, 256);
    divs_param_index = static_cast<int32_t>(index);
    work_mode = mode;
    // This helper and add_relative_radius_param set the same flag and work mode, so when both are
    // called the later one decides how neighbour_radius works.
    relative_radius = 0;
}

void cModificator::add_relative_radius_param(eModifier_work_mode mode, uint32_t index, float default_value)
{
    float_params.add_float_param(index, "Relative radius", default_value, 0.01f, 0.5f);
    radius_param_index = index;
    work_mode = mode;
    relative_radius = 1;
}

// For a box of 2 x 4 x 1 the largest extent is 4: a relative radius of 0.05 gives 0.2, and 64
// divisions give 0.0625. A parameter index outside its list gives 0 instead of reading past the
// end.
float cModificator::neighbour_radius(const cBox_bounds& box) const
{
    const cVec3 s = box.size();
    const float m = std::max(s.x, std::max(s.y, s.z));
    if (m == 0.0f) return 0.0f;
    if (relative_radius) {
        if (radius_param_index >= float_params.count) return 0.0f;
        return float_params[radius_param_index].get() * m;
    }
    if (divs_param_index < 0 || static_cast<uint32_t>(divs_param_index) >= int_params.count) return 0.0f;
    return m / static_cast<float>(int_params[static_cast<uint32_t>(divs_param_index)].get());
}

void cModificator::reset_param_conditions()
{
    for (cParam_bool& p : bool_params.records) p.conditions.reset();
    for (cParam_float& p : float_params.records) p.conditions.reset();
    for (cParam_int& p : int_params.records) p.conditions.reset();
}

bool cModificator::needs_smooth_normals_after() const
{
    // The id alone is not enough: clearing normals_30 turns the smoothing off for these three
    // kinds as well.
    return normals_30 && (id == 1021 || id == 2204 || id == 9306);
}

// ---- base bodies of the virtual operations ----------------------------------

float* cModificator::size_param() { return nullptr; }
int cModificator::pass_count() { return 1; }
void cModificator::setup_param_conditions() {}

void cModificator::scale_size_params(float factor)
{
    // Writes straight through the pointer, so no parameter range is applied here. Kinds that keep
    // the null of size_param are left unchanged.
    if (float* p = size_param()) *p *= factor;
}

void cModificator::set_height(float) {}
void cModificator::grid_pass(cMesh&, cCell_grid&) {}
void cModificator::prepare(cMesh&) {}
void cModificator::finish() {}

// Carries the normal along by deforming its tip as a second point. If a deformation doubles Z, a
// vertex at (1, 0, 0) with normal (0.6, 0, 0.8) has its tip moved to (1.6, 0, 1.6), and the
// difference (0.6, 0, 1.6) is scaled to unit length. The tip must be computed before the position
// moves.
void cModificator::process_vertex(cMesh_vertex& v)
{
    cVec3 tip = v.position + v.normal;
    deform_point(v.position);
    deform_point(tip);
    cVec3 n = tip - v.position;
    n.normalize();
    v.normal = n;
}

void cModificator::deform_point(cVec3&) {}
void cModificator::process_face(cQuad_ref&, cMesh&) {}

void cModificator::deform_paths(cMulti_path& paths)
{
    for (cPath& path : paths.paths) deform_path(path);
}

void cModificator::deform_path(cPath& path)
{
    // The frame stores its axis ends as points, so deforming all four points carries the axes
    // along. Nothing here makes them unit length or perpendicular again.
    for (cPath_point& p : path.points) {
        deform_point(p.frame.origin);
        deform_point(p.frame.x_end);
        deform_point(p.frame.y_end);
        deform_point(p.frame.z_end);
    }
}

bool cModificator::draw_gizmo_extra() { return false; }
bool cModificator::reserved_21() { return false; }

// The vertex hooks fall back in a chain: connected to neighbours, neighbours to process_vertex,
// and that to deform_point. A kind that overrides only deform_point therefore still works when a
// pass calls one of the neighbour hooks.
void cModificator::process_vertex_neighbours(cMesh_vertex& v, const cVertex_neighbours&, float) { process_vertex(v); }

void cModificator::process_vertex_connected(cMesh_vertex& v, const cVertex_neighbours& links)
{
    // There is no radius for linked vertices, so the last argument is passed as a neutral weight
    // of 1.
    process_vertex_neighbours(v, links, 1.0f);
}

int cModificator::help_input_kind() { return 1; }
void cModificator::help_preset_start() {}
void cModificator::help_preset_end() {}
// make_help_input, decorate_help_mesh, make_help_mesh and
// help_smooth_normals live with the rest of the help previews in
// help_previews.cpp.
char* cModificator::category_description(char* buffer) { return text_clear(buffer); }
// A kind without its own text yields an empty string in the caller's buffer.
char* cModificator::description(char* buffer) { return text_clear(buffer); }
void cModificator::voxel_prepare(cVoxel_grid&) {}

bool mesh_has_masked_faces(const cMesh& mesh) { return mask_any_set(mesh.face_mask); }
bool mesh_has_masked_vertices(const cMesh& mesh) { return mask_any_set(mesh.vertex_mask); }

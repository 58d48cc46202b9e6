// Optimize, Unweld, Hardsmooth and Weld. Each is a short sequence of kernel
// operations; the kernel operations report their own memory failures.
#include "modifiers/mesh_ops_modifiers.h"

#include <utility>

#include "mesh/mesh_utilities.h"

// ---- Optimize ------------------------------------------------------------------------

cMDF_mesh_optimize::cMDF_mesh_optimize(int32_t iterations, bool recompute_normals, bool weld_before)
{
    set_name_and_id("Optimize", 9306);
    int_params.add_int_param(0, "Iterations", iterations, 0, 8);
    this->recompute_normals = recompute_normals ? 1 : 0;
    this->weld_before = weld_before ? 1 : 0;
    work_mode = work_mode_custom;
}

cMDF_mesh_optimize::~cMDF_mesh_optimize() = default;

cModificator* cMDF_mesh_optimize::clone() const { return new cMDF_mesh_optimize(*this); }

void cMDF_mesh_optimize::process(cMesh& mesh)
{
    const bool selection = mesh_has_masked_vertices(mesh) || mesh_has_masked_faces(mesh);
    const int32_t iterations = int_params[0].get();
    for (int32_t i = 0; i < iterations && !is_cancelled(); ++i) {
        // A negative strength selects the relax's nearest-neighbour mode (halfway).
        relax_vertices(mesh, -0.5f, 1);
        // Only the first iteration is limited to the selection.
        if (selection && i == 0) mesh.clear_masks(true, true);
        mesh.weld_coincident(false);
    }
    if (recompute_normals) mesh.compute_normals(true);
}

void cMDF_mesh_optimize::help_preset_start() { int_params[0].set(0); }
void cMDF_mesh_optimize::help_preset_end() { int_params[0].set(6); }
char* cMDF_mesh_optimize::description(char* buffer) { return text_copy(buffer, "Simplifies mesh"); }

// ---- Unweld ---------------------------------------------------------------------------

cMDF_mesh_unweld::cMDF_mesh_unweld()
{
    set_name_and_id("Unweld", 9303);
    float_params.add_float_param(0, "Z Bias", 0.0f, -10.0f, 10.0f);
    float_params.add_float_param(1, "Q Size", 1.0f, 0.0f, 5.0f);
    work_mode = work_mode_per_face;
    replace_target = 1;
}

cMDF_mesh_unweld::~cMDF_mesh_unweld() = default;

cModificator* cMDF_mesh_unweld::clone() const { return new cMDF_mesh_unweld(*this); }

void cMDF_mesh_unweld::prepare(cMesh& mesh)
{
    mesh.sync_mask_sizes();
    const size_t faces = mesh.face_count();
    const size_t selected = mask_count(mesh.face_mask);
    partial_selection = selected > 0 && selected < faces ? 1 : 0;
    // Without a partial selection the copies are the whole result; with one
    // the target keeps its other faces.
    replace_target = partial_selection ? 0 : 1;
    // Room for the faces the pass will visit: the selected ones, or all.
    const size_t copied = selected > 0 ? selected : faces;
    output.reserve_vertices(output.vertices.size() + 4 * copied);
    output.reserve_quads(output.quads.size() + 4 * copied);
}

void cMDF_mesh_unweld::process_face(cQuad_ref& face, cMesh&)
{
    // A face naming a vertex that does not exist has no corners to copy.
    if (!face.valid()) return;
    cMesh_vertex c[4];
    for (int k = 0; k < 4; ++k) c[k] = *face.corners[k];
    const float z_bias = float_params[0].get();
    const float q_size = float_params[1].get();
    if (q_size != 1.0f) {
        const cVec3 centre = face.centre(true);
        for (cMesh_vertex& v : c) v.position = centre + (v.position - centre) * q_size;
    }
    if (z_bias != 0.0f) {
        // Measured on the face as it is in the target, not on the shrunk copy.
        const float d = quad_mean_half_diagonal(face.corners[0]->position, face.corners[1]->position,
                                                face.corners[2]->position, face.corners[3]->position);
        cVec3 offset = face.average_normal();
        offset.set_length(z_bias * d);
        for (cMesh_vertex& v : c) v.position.add(offset);
    }
    output.add_quad_with_vertices(c[0], c[1], c[2], c[3], false);
}

void cMDF_mesh_unweld::finish()
{
    // The copies were appended after the target's faces, unselected; the
    // selected originals go now. The kernel posts its own memory message.
    if (partial_selection && target && !target->delete_masked_faces()) failed = 1;
}

void cMDF_mesh_unweld::help_preset_start()
{
    float_params[0].set(0.0f);
    float_params[1].set(1.0f);
}

void cMDF_mesh_unweld::help_preset_end()
{
    float_params[0].set(1.0f);
    float_params[1].set(0.5f);
}

char* cMDF_mesh_unweld::description(char* buffer) { return text_copy(buffer, "Divides polygons from each other."); }

// ---- Hardsmooth -------------------------------------------------------------------------

cMDF_fake_smooth_groups::cMDF_fake_smooth_groups()
{
    set_name_and_id("Hardsmooth", 9307);
    float_params.add_float_param(0, "angle thres", 30.0f, 0.0f, 180.0f);
    bool_params.add_bool_param(0, "weld before (very slow)", 0, 0, 1);
    bool_params[0].conditions.enabled = 0;
    weld_normals = 0;
}

cModificator* cMDF_fake_smooth_groups::clone() const { return new cMDF_fake_smooth_groups(*this); }

void cMDF_fake_smooth_groups::process(cMesh& mesh)
{
    const float angle = float_params[0].get();
    if (angle != 180.0f)
        mesh.smooth_normals_by_angle(angle, bool_params[0].get() != 0);
    else
        mesh.weld_coincident(true);  // one smoothing group
}

void cMDF_fake_smooth_groups::help_preset_start() { float_params[0].set(0.0f); }
void cMDF_fake_smooth_groups::help_preset_end() { float_params[0].set(180.0f); }
bool cMDF_fake_smooth_groups::help_smooth_normals() { return false; }

char* cMDF_fake_smooth_groups::description(char* buffer)
{
    return text_copy(buffer, "Breaks mesh to parts by angles (looks like smoothing groups, but it's not. default angle "
                             "thres for modifier is 30). Use 'Weld' to do vise versa");
}

// ---- Weld ---------------------------------------------------------------------------------

cMDF_weld::cMDF_weld(float radius, bool weld_normals)
{
    set_name_and_id("Weld", 9302);
    float_params.add_float_param(0, "radius", radius, 1.1754944e-38f, 100.0f);
    bool_params.add_bool_param(0, "relative", 0, 0, 1);
    this->weld_normals = weld_normals ? 1 : 0;
}

cModificator* cMDF_weld::clone() const { return new cMDF_weld(*this); }

void cMDF_weld::setup_param_conditions()
{
    float_params[0].conditions.enabled = 0;
    bool_params[0].conditions.enabled = 0;
}

void cMDF_weld::process(cMesh& mesh) { weld_by_distance(mesh, float_params[0].get(), true); }

void cMDF_weld::help_preset_start() { float_params[0].set(0.1f); }
void cMDF_weld::help_preset_end() { float_params[0].set(0.2f); }

char* cMDF_weld::description(char* buffer)
{
    return text_copy(buffer,
                     "Connects near vertices together. It can be used to reduce amount of polygons. Works slowly.");
}

bool unweld_faces_in_place(cMesh& mesh)
{
    cMesh scratch;
    scratch.swap_geometry(mesh);
    cMDF_mesh_unweld unweld;
    unweld.float_params[0].set(0.0f);
    unweld.float_params[1].set(1.0f);
    unweld.apply(scratch);
    mesh.swap_geometry(scratch);
    mesh.vbo_current = 0;
    mesh.sync_mask_sizes();
    return !unweld.failed;
}

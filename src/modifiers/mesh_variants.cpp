// Variants and MeshWire. Both are chains of other kinds (Elongate, Center,
// Symmetry; "To surface") applied through their whole pipelines, so a
// variant or a tube is exactly what those modifiers would make.
#include "modifiers/mesh_variants.h"

#include <algorithm>
#include <new>
#include <unordered_set>

#include "modifiers/plane_cuts.h"
#include "modifiers/surface_builders.h"
#include "modifiers/symmetry.h"
#include "modifiers/transforms.h"

namespace {

// The digits of the combination counter, digit 0 first.
enum : uint32_t {
    // Except for k_inverted and k_digit_count, each name is the first of three neighbouring
    // digits: the X digit, then Y at +1 and Z at +2. Thus k_mirror_x + 2 is digit 8, the Z mirror.
    // These positions have to match the order in which reset_counter adds its ranges.
    k_elongate_x = 0,   // 0..2
    k_offset_x = 3,     // 0..6
    k_mirror_x = 6,     // 0..1
    k_inverted = 9,     // 0..1
    k_turn_x = 10,      // 0..3
    k_digit_count = 13,
};

} // namespace

// ---- Variants ----------------------------------------------------------------------

cMDF_meshvariants::cMDF_meshvariants() : cMDF_meshvariants(cCoord_frame(), true, 0.0f) {}

cMDF_meshvariants::cMDF_meshvariants(const cCoord_frame& frame, bool fit, float randomize)
{
    set_name_and_id("Variants", 9404);
    gizmo = frame;
    show_preview = 1;
    float_params.add_float_param(0, "randomize", randomize, 0.0f, 1.0f);
    bool_params.add_bool_param(0, "fit orig z size", fit ? 1 : 0, 0, 1);
    bool_params.add_bool_param(1, "fit orig yz size", fit ? 1 : 0, 0, 1);
    bool_params.add_bool_param(2, "remake smoothing", 1, 0, 1);
    reset_counter();
}

cModificator* cMDF_meshvariants::clone() const { return copy_or_null(*this); }

void cMDF_meshvariants::setup_param_conditions() { float_params[0].conditions.enabled = 0; }

// Rebuilds the digits in the order of the enum above. The constructor and each process call run
// it, so no digit carries over from an earlier run. The ranges multiply to 3^3 x 7^3 x 2^4 x 4^3 =
// 9,483,264 combinations, so changing a range also changes which variant a stored value selects.
void cMDF_meshvariants::reset_counter()
{
    combination_counter.ranges.clear();
    combination_counter.ranges.reserve(k_digit_count);
    for (int k = 0; k < 3; ++k) combination_counter.add_range(0, 2);
    for (int k = 0; k < 3; ++k) combination_counter.add_range(0, 6);
    // Four on/off digits: the three mirrors and then the inverted flag.
    for (int k = 0; k < 4; ++k) combination_counter.add_range(0, 1);
    for (int k = 0; k < 3; ++k) combination_counter.add_range(0, 3);
    combination_counter.digit = 0;
}

void cMDF_meshvariants::process(cMesh& mesh)
{
    const bool fit_z = bool_params[0].get() != 0, fit_yz = bool_params[1].get() != 0;
    // The size has to be taken before the turn and the elongation, since both change the extents
    // along the gizmo axes.
    const cVec3 before = fit_z ? mesh.bounds_in_frame(gizmo, true).size() : cVec3{0.0f, 0.0f, 0.0f};

    reset_counter();
    combination_counter.select(float_params[0].get(), true);
    auto digit = [&](uint32_t k) { return static_cast<float>(combination_counter.ranges[k].current); };

    mesh.rotate_in_frame(digit(k_turn_x) * 90.0f, digit(k_turn_x + 1) * 90.0f, digit(k_turn_x + 2) * 90.0f, gizmo);

    // Elongation digits 0, 1, 2 become 0, 0.5 and 1. Offset digits 0..6 become -0.75..0.75 in
    // steps of 0.25, so digit 3 puts the plane at 0 and digit 5 at 0.5.
    cMDF_elongate elongate(gizmo, digit(k_elongate_x) * 0.5f, digit(k_elongate_x + 1) * 0.5f,
                           digit(k_elongate_x + 2) * 0.5f, digit(k_offset_x) * 0.25f - 0.75f,
                           digit(k_offset_x + 1) * 0.25f - 0.75f, digit(k_offset_x + 2) * 0.25f - 0.75f, false, false,
                           false);
    elongate.apply(mesh);
    // The failure of an inner modifier is passed on by hand, because it sets only its own flag.
    // The mesh has already been turned by then.
    if (elongate.failed) {
        failed = 1;
        return;
    }

    // "fit orig yz size" counts only while "fit orig z size" is on, and the centring below also
    // depends on the latter.
    if (fit_z) {
        const cVec3 after = mesh.bounds_in_frame(gizmo, true).size();
        if (fit_yz) {
            // The smallest of the three ratios keeps every axis within its old extent. A size of
            // 2, 2, 2 that became 4, 2, 3 gives ratios 0.5, 1 and 0.67, so the factor 0.5 makes it
            // 2, 1, 1.5. A zero extent skips the scaling, which would divide by it.
            if (after.x != 0.0f && after.y != 0.0f && after.z != 0.0f)
                mesh.scale_uniform_in_frame(
                    std::min(before.x / after.x, std::min(before.y / after.y, before.z / after.z)), gizmo);
        } else if (after.z != 0.0f) {
            // Only Z is matched here. The factor is uniform, so X and Y may end up larger or
            // smaller than before.
            mesh.scale_uniform_in_frame(before.z / after.z, gizmo);
        }
        // Centring comes before the mirror, because the mirror is placed by the same gizmo and a
        // mesh lying to one side of it could be cut away entirely.
        cMDF_pivot centre;
        centre.gizmo = gizmo;
        centre.apply(mesh);
    }

    // A sliced mirror can leave nothing (the mesh lies wholly on the cut
    // side): the other half is tried, then the mesh stays unmirrored.
    const bool mirror_x = digit(k_mirror_x) != 0.0f, mirror_y = digit(k_mirror_x + 1) != 0.0f;
    const bool mirror_z = digit(k_mirror_x + 2) != 0.0f, inverted = digit(k_inverted) != 0.0f;
    cMesh mirrored;
    for (const bool inverse : {inverted, !inverted}) {
        // Each try starts from a fresh copy, as the symmetry changes its target. The mesh itself
        // stays as it was until a try has left some vertices.
        if (!mirrored.assign_geometry(mesh)) {
            failed = 1;
            return;
        }
        cMDF_mesh_symmetry symmetry(gizmo, mirror_x, mirror_y, mirror_z, 1, 1, 1, 1.0f, true, inverse);
        symmetry.apply(mirrored);
        if (symmetry.failed) {
            failed = 1;
            return;
        }
        if (!mirrored.vertices.empty()) {
            // The result is taken over by exchanging the arrays rather than copying them.
            // vbo_current is cleared because the vertices changed without going through a mesh
            // method.
            std::swap(mesh.vertices, mirrored.vertices);
            std::swap(mesh.quads, mirrored.quads);
            std::swap(mesh.vertex_mask, mirrored.vertex_mask);
            std::swap(mesh.face_mask, mirrored.face_mask);
            mesh.vbo_current = 0;
            break;
        }
    }

    // Runs last so that the normals take in the mirrored half as well.
    if (bool_params[2].get()) mesh.smooth_normals_by_angle(30.0f, false);
}

void cMDF_meshvariants::help_preset_start()
{
    float_params[0].set(0.0f);
    bool_params[0].set(1);
}

void cMDF_meshvariants::help_preset_end()
{
    float_params[0].set(1.0f);
    bool_params[0].set(1);
}

void cMDF_meshvariants::set_variant(const cCoord_frame& frame, uint32_t index, uint32_t count)
{
    gizmo = frame;
    // With a count of 5 the indices 0..4 give 0, 0.25, 0.5, 0.75 and 1. The test for 1 or less
    // avoids a division by zero and the unsigned wrap of 0 - 1.
    float_params[0].set(count <= 1 ? 0.0f : static_cast<float>(index) / static_cast<float>(count - 1));
}

// ---- MeshWire --------------------------------------------------------------------

bool edge_tube(cMesh& out, const cVec3& p0, const cVec3& p1, const cVec3& n0, const cVec3& n1, float radius,
               int32_t sides, int32_t holes, bool hard)
{
    // The mean normal fixes how the tube is turned about its edge. With four sides, the 45 degree
    // turn below makes one flat side face this normal instead of a corner. The radius reaches to
    // the corners, so a radius of 0.1 gives sides about 0.141 wide.
    const cVec3 m = vec3_unit(n0 + n1);
    cCoord_frame frame;
    frame.set_from_points(p0, p1, p0 + m);
    frame.rotate_own_axes(0.0f, 0.0f, 45.0f);
    cVec3 q0 = p0, q1 = p1;
    frame.add_local_offset(q0, {-radius, 0.0f, 0.0f});
    frame.add_local_offset(q1, {-radius, 0.0f, 0.0f});

    cPath line;
    line.append_position(q0);
    line.append_position(q1);
    cMesh tube;
    tube.paths = cMulti_path::radial_copies(line, frame, sides);
    cMDF_create_surface surface(5, false, true, holes, false);
    surface.apply(tube);
    // Returning before the append leaves `out` untouched when the surface could not be built.
    if (surface.failed) return false;
    if (hard) tube.smooth_normals_by_angle(0.0f, false);
    tube.flip_faces();
    return out.append(tube, false);
}

cMDF_lattice::cMDF_lattice()
{
    set_name_and_id("MeshWire", 9601);
    work_mode = work_mode_custom;
    float_params.add_float_param(0, "radius", 0.0f, 0.0f, 10.0f);
    bool_params.add_bool_param(0, "keep orig.mesh", 1, 0, 1);
    bool_params.add_bool_param(1, "cap holes", 1, 0, 1);
}

cModificator* cMDF_lattice::clone() const { return copy_or_null(*this); }

void cMDF_lattice::process(cMesh& mesh)
{
    // Half a diagonal of 5 gives a radius of 0.1. As the result is stored, a later apply of the
    // same object keeps it even for a mesh of another size.
    if (float_params[0].get() == 0.0f) float_params[0].set(mesh.bounds(true).half_diagonal() * 0.02f);
    const float radius = float_params[0].get();
    const int32_t holes = bool_params[1].get() ? 2 : 0;

    // An edge and its reverse are one key: the smaller index in the high half.
    std::unordered_set<uint64_t> seen;
    // Four corners per face is the most edges there can be, so the set need not grow while it
    // fills.
    seen.reserve(mesh.quads.size());
    cMesh wire;
    const size_t faces = mesh.face_count(), n = mesh.vertices.size();
    for (size_t f = 0; f < faces; ++f) {
        const uint32_t* q = &mesh.quads[4 * f];
        // A removed face (or one reaching past the vertex array) has no edges.
        if (q[0] >= n || q[1] >= n || q[2] >= n || q[3] >= n) continue;
        for (int k = 0; k < 4; ++k) {
            const uint32_t a = q[k], b = q[(k + 1) & 3];
            // Edges 7-3 and 3-7 both give 3 in the high half and 7 in the low half. The cast must
            // come before the shift, since shifting a 32-bit value by 32 is undefined.
            const uint64_t key = (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
            if (!seen.insert(key).second) continue;
            const cMesh_vertex& va = mesh.vertices[a];
            const cMesh_vertex& vb = mesh.vertices[b];
            if (!edge_tube(wire, va.position, vb.position, va.normal, vb.normal, radius, 4, holes, true)) {
                failed = 1;
                return;
            }
        }
        // The tubes are collected in a local mesh, so a cancel here or a failure above leaves the
        // target's geometry unchanged.
        if (is_cancelled()) return;
    }
    wire.flip_normals(0);
    if (bool_params[0].get()) {
        if (!mesh.append(wire, false)) failed = 1;
    } else if (!mesh.assign_geometry(wire)) {
        failed = 1;
    }
}

int cMDF_lattice::help_input_kind() { return 2; }

void cMDF_lattice::help_preset_start()
{
    // A tiny radius instead of 0, because process takes exactly 0 as a request for the automatic
    // radius.
    float_params[0].set(1.1754944e-38f);
    bool_params[1].set(1);
}

void cMDF_lattice::help_preset_end()
{
    float_params[0].set(0.1f);
    bool_params[1].set(1);
}

char* cMDF_lattice::description(char* buffer) { return text_copy(buffer, "Make a lattice from mesh"); }

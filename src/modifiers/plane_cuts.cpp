// Cut, Slice, CutGrid and Elongate, and the bridging of tagged vertex pairs.
//
// The plane cuts run cMesh::cut_by_plane's loop through a cut session owned
// here: cut_by_plane rolls back and returns 0 when memory runs out, which a
// caller cannot tell from "nothing crossed the plane", and a Slice or a
// CutGrid needs to undo the cuts it already made when a later step fails.
// The session gives the same faces and vertices as cut_by_plane.
#include "modifiers/plane_cuts.h"

#include <climits>
#include <cmath>
#include <exception>
#include <new>
#include <utility>

#include "mesh/bit_vector.h"
#include "mesh/face_extract.h"
#include "mesh/mesh_memory.h"
#include "mesh/quad_cutting.h"
#include "mesh/vertex_grid.h"
#include "mesh/vertex_loop.h"
#include "mesh/vertex_tags.h"

namespace {

// Split mode tags the vertices closer than this to the plane as cut vertices.
constexpr float k_on_plane = 0.0009765625f;  // 2^-10

bool is_finite(const cVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float finite_or_zero(float value) { return std::isfinite(value) ? value : 0.0f; }

// The plane of a frame: its origin and unit Z axis. False for a frame whose
// Z axis has no length or which is not finite: such a frame has no plane.
bool plane_of(const cCoord_frame& frame, cVec3& point, cVec3& normal)
{
    point = frame.origin;
    normal = frame.z_axis(1.0f);
    return is_finite(point) && is_finite(normal) && normal.length_sq() > 0.0f;
}

// The frame with its axes exchanged so that its Z axis is the frame's axis
// `axis` (0 X, 1 Y, 2 Z): for X, z := X, y := Y, x := Z; for Y, z := Y,
// y := Z, x := X; for Z the frame itself. Only the origin and the Z axis
// matter to the cuts and moves made with it.
cCoord_frame axis_plane_frame(const cCoord_frame& g, int axis)
{
    cCoord_frame f = g;
    if (axis == 0) {
        f.z_end = g.x_end;
        f.y_end = g.y_end;
        f.x_end = g.z_end;
    } else if (axis == 1) {
        f.z_end = g.y_end;
        f.y_end = g.z_end;
        f.x_end = g.x_end;
    }
    return f;
}

// cMesh::cut_by_plane through the caller's session: every face the plane
// crosses (listed first, so the faces a cut adds are not cut again), one
// shared edge-vertex map, new vertices only inside the mesh's bounds.
// Throws std::bad_alloc / std::length_error when memory runs out; the
// caller rolls the session back.
size_t cut_in_session(cQuad_cut_session& session, const cVec3& point, const cVec3& normal, bool reuse_vertices)
{
    cMesh& mesh = session.mesh();
    cBit_vector crossing;
    mesh.quads_crossing_plane(point, normal, nullptr, &crossing);
    const cBox_bounds limits = mesh.bounds(true);
    cEdge_vertex_map map;
    size_t cut = 0;
    for (size_t f = 0; f < crossing.size(); ++f) {
        if (!crossing.get(f) || f >= mesh.face_count()) continue;
        if (session.cut(static_cast<int>(f), point, normal, map, limits, reuse_vertices)) ++cut;
    }
    mesh.vbo_current = 0;
    return cut;
}

// One plane cut on its own: all or nothing. Throws when memory runs out,
// with the mesh as it was.
size_t cut_at_plane(cMesh& mesh, const cVec3& point, const cVec3& normal, bool reuse_vertices)
{
    cQuad_cut_session session(mesh);
    try {
        return cut_in_session(session, point, normal, reuse_vertices);
    } catch (...) {
        session.rollback();
        throw;
    }
}

// A copy of a mesh's geometry, masks and paths, put back by swapping, which
// cannot fail. The texture stays with the mesh throughout.
class cGeometry_backup {
public:
    // False (the copy posted its message) when it does not fit.
    bool take(const cMesh& mesh)
    {
        if (!copy_.assign_geometry(mesh)) return false;
        try {
            copy_.paths = mesh.paths;
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) throw;
            copy_.clear(true, true, true);
            post_vertex_memory_error();
            return false;
        }
        return true;
    }
    void restore(cMesh& mesh) noexcept
    {
        mesh.vertices.swap(copy_.vertices);
        mesh.quads.swap(copy_.quads);
        std::swap(mesh.vertex_mask, copy_.vertex_mask);
        std::swap(mesh.face_mask, copy_.face_mask);
        std::swap(mesh.paths, copy_.paths);
        mesh.vbo_current = 0;
    }

private:
    cMesh copy_;
};

} // namespace

// ---- Cut ---------------------------------------------------------------------------

cMDF_slice::cMDF_slice() : cMDF_slice(cCoord_frame(), false) {}

cMDF_slice::cMDF_slice(const cCoord_frame& frame, bool less_vertices)
{
    set_name_and_id("Cut", 9401);
    gizmo = frame;
    bool_params.add_bool_param(0, "Less vtxs (very slow)", less_vertices ? 1 : 0, 0, 1);
    show_preview = 1;
}

cModificator* cMDF_slice::clone() const { return new cMDF_slice(*this); }

void cMDF_slice::process(cMesh& mesh)
{
    cVec3 point, normal;
    if (!plane_of(gizmo, point, normal)) return;
    try {
        cut_at_plane(mesh, point, normal, bool_params[0].get() != 0);
        mesh.sync_mask_sizes();
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        mark_failed();
    }
}

char* cMDF_slice::description(char* buffer)
{
    return text_copy(buffer, "Divides all polygons that intersect modifier plane.");
}

// ---- Slice -------------------------------------------------------------------------

cMDF_slice_and_deletehalf::cMDF_slice_and_deletehalf() : cMDF_slice_and_deletehalf(cCoord_frame(), false, false) {}

cMDF_slice_and_deletehalf::cMDF_slice_and_deletehalf(const cCoord_frame& frame, bool inverse, bool optimize)
{
    set_name_and_id("Slice", 9402);
    gizmo = frame;
    bool_params.add_bool_param(0, "Inverse", inverse ? 1 : 0, 0, 1);
    bool_params.add_bool_param(1, "Optimize (slow)", optimize ? 1 : 0, 0, 1);
    show_preview = 1;
}

cModificator* cMDF_slice_and_deletehalf::clone() const { return new cMDF_slice_and_deletehalf(*this); }

void cMDF_slice_and_deletehalf::process(cMesh& mesh)
{
    cVec3 point, normal;
    if (!plane_of(gizmo, point, normal)) return;
    const bool inverse = bool_params[0].get() != 0;
    const bool optimize = bool_params[1].get() != 0;
    // The cuts stay undoable until the deletion has succeeded.
    cQuad_cut_session session(mesh);
    try {
        cut_in_session(session, point, normal, optimize);
        mesh.sync_mask_sizes();
        cBit_vector marks;
        mesh.faces_behind_plane(point, normal, inverse, nullptr, &marks);
        if (!mask_any_set(marks)) {
            // Nothing to delete: the cut mesh stays as it is (a deletion
            // would rebuild it and drop its paths and unused vertices).
            mesh.clear_face_mask();
            return;
        }
        // The deletion keeps the unmarked faces; the target's own face mask
        // waits in `marks` in case the deletion fails.
        marks.invert_all();
        std::swap(mesh.face_mask, marks);
        cMesh kept;
        if (!mesh.extract_masked_faces(kept) || !replace_geometry_keeping_texture(mesh, kept)) {
            // The kernel posted its message and left the mesh as it was.
            std::swap(mesh.face_mask, marks);
            session.rollback();
            failed = 1;
            return;
        }
        mesh.clear_face_mask();
        mesh.sync_mask_sizes();
        mesh.shrink_to_fit(true);
        mesh.vbo_current = 0;
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        session.rollback();
        mark_failed();
    }
}

void cMDF_slice_and_deletehalf::help_preset_start() { bool_params[0].set(0); }
void cMDF_slice_and_deletehalf::help_preset_end() { bool_params[0].set(1); }

char* cMDF_slice_and_deletehalf::description(char* buffer)
{
    return text_copy(buffer, "Deletes half mesh at one side of plane");
}

// ---- CutGrid -----------------------------------------------------------------------

cMDF_cutgrid::cMDF_cutgrid() : cMDF_cutgrid(cCoord_frame(), 1.0f, 1.0f, 1.0f, 0, 0, 0) {}

cMDF_cutgrid::cMDF_cutgrid(const cCoord_frame& frame, float x_range, float y_range, float z_range, int32_t x_cuts,
                           int32_t y_cuts, int32_t z_cuts)
{
    set_name_and_id("CutGrid", 9406);
    gizmo = frame;
    float_params.add_float_param(0, "x range", x_range, 0.0f, 100.0f);
    float_params.add_float_param(1, "y range", y_range, 0.0f, 100.0f);
    float_params.add_float_param(2, "z range", z_range, 0.0f, 100.0f);
    int_params.add_int_param(0, "x cuts", x_cuts, 0, 25);
    int_params.add_int_param(1, "y cuts", y_cuts, 0, 25);
    int_params.add_int_param(2, "z cuts", z_cuts, 0, 25);
    show_preview = 1;
}

cModificator* cMDF_cutgrid::clone() const { return new cMDF_cutgrid(*this); }

void cMDF_cutgrid::process(cMesh& mesh)
{
    // One session for every cut, so a failing cut undoes the grid's earlier ones too.
    cQuad_cut_session session(mesh);
    try {
        for (int axis = 0; axis < 3; ++axis) {
            const long long c = int_params[static_cast<uint32_t>(axis)].get();
            if (c <= 0) continue;
            const float range = float_params[static_cast<uint32_t>(axis)].get();
            const cCoord_frame f0 = axis_plane_frame(gizmo, axis);
            for (long long k = 1; k <= c; ++k) {
                cCoord_frame f = f0;
                f.move_local({0.0f, 0.0f,
                              static_cast<float>(k) * range / static_cast<float>(c + 1) - range / 2.0f});
                cVec3 point, normal;
                if (!plane_of(f, point, normal)) continue;
                cut_in_session(session, point, normal, false);
            }
        }
        mesh.sync_mask_sizes();
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        session.rollback();
        mark_failed();
    }
}

void cMDF_cutgrid::help_preset_start()
{
    for (uint32_t i = 0; i < 3; ++i) {
        float_params[i].set(0.75f);
        int_params[i].set(0);
    }
}

void cMDF_cutgrid::help_preset_end()
{
    for (uint32_t i = 0; i < 3; ++i) {
        float_params[i].set(0.25f);
        int_params[i].set(12);
    }
}

char* cMDF_cutgrid::description(char* buffer) { return text_copy(buffer, "Add sections to mesh"); }

// ---- Elongate ----------------------------------------------------------------------

cMDF_elongate::cMDF_elongate() : cMDF_elongate(cCoord_frame(), 0, 0, 0, 0, 0, 0, false, false, false) {}

cMDF_elongate::cMDF_elongate(const cCoord_frame& frame, float x, float y, float z, float pos_x, float pos_y,
                             float pos_z, bool remake_smoothing, bool use_absolute_values, bool split_mode)
{
    set_name_and_id("Elongate", 9403);
    gizmo = frame;
    float_params.add_float_param(0, "x", x, -1.0f, 2.0f);
    float_params.add_float_param(1, "y", y, -1.0f, 2.0f);
    float_params.add_float_param(2, "z", z, -1.0f, 2.0f);
    float_params.add_float_param(3, "pos x", pos_x, -1.0f, 1.0f);
    float_params.add_float_param(4, "pos y", pos_y, -1.0f, 1.0f);
    float_params.add_float_param(5, "pos z", pos_z, -1.0f, 1.0f);
    bool_params.add_bool_param(0, "remake smoothing", remake_smoothing ? 1 : 0, 0, 1);
    bool_params.add_bool_param(1, "use absolute values", use_absolute_values ? 1 : 0, 0, 1);
    this->split_mode = split_mode ? 1 : 0;
    show_preview = 1;
    normals_after = 1;
}

cMDF_elongate::~cMDF_elongate() = default;

cModificator* cMDF_elongate::clone() const { return new cMDF_elongate(*this); }

void cMDF_elongate::process(cMesh& mesh)
{
    float stretch[3], pos[3];
    for (uint32_t i = 0; i < 3; ++i) {
        stretch[i] = finite_or_zero(float_params[i].get());
        pos[i] = finite_or_zero(float_params[i + 3].get());
    }
    if (stretch[0] == 0.0f && stretch[1] == 0.0f && stretch[2] == 0.0f) return;
    if (mesh.vertices.empty()) return;
    // Split mode works on the surface: a mesh without faces has none to split.
    if (split_mode && mesh.face_count() == 0) return;

    // The stretch moves vertices without allocating, so on its own it
    // cannot fail part-way; the split steps and the smoothing can.
    const bool remake_smoothing = bool_params[0].get() != 0;
    cGeometry_backup backup;
    const bool backed_up = split_mode || remake_smoothing;
    if (backed_up && !backup.take(mesh)) {
        failed = 1;  // the copy posted its message
        return;
    }
    try {
        if (split_mode) mesh.weld_coincident(true);
        cVec3 extent{1.0f, 1.0f, 1.0f};
        if (bool_params[1].get() == 0) extent = mesh.bounds(true).size();
        const float extents[3] = {extent.x, extent.y, extent.z};
        for (int axis = 0; axis < 3; ++axis) {
            cCoord_frame plane = axis_plane_frame(gizmo, axis);
            if (pos[axis] != 0.0f) plane.move_local({0.0f, 0.0f, pos[axis] * extents[axis] * 0.5f});
            elongate_at_plane(mesh, plane, stretch[axis] * extents[axis]);
        }
        if (remake_smoothing) mesh.smooth_normals_by_angle(30.0f, false);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        if (backed_up) backup.restore(mesh);
        output.clear(true, true, true);
        mark_failed();  // posts unless a kernel step posted already
    }
}

void cMDF_elongate::elongate_at_plane(cMesh& mesh, const cCoord_frame& frame, float amount)
{
    if (amount == 0.0f || !std::isfinite(amount)) return;
    cVec3 o, n;
    if (!plane_of(frame, o, n)) return;
    // A kernel step that returns false has posted its message: `failed` is
    // set first, so the caller's mark_failed does not post a second one.
    auto kernel_failed = [this]() {
        failed = 1;
        throw std::bad_alloc();
    };

    if (!split_mode) {
        const float h = amount * 0.5f;
        const cVec3 up = n * h, down = -n * h;
        cMesh_vertex* v = mesh.vertices.data();
        for_each_index(0, mesh.vertices.size(), k_parallel_vertices, [&](size_t i) {
            cVec3& p = v[i].position;
            const cVec3 q = p - n * (p - o).dot(n);  // p projected onto the plane
            cVec3 d = p - q;
            if (d.length() + h <= 0.0f) {
                p = q;  // inside the removed slab
                return;
            }
            d.normalize();
            p.add(n.dot(d) >= 0.0f ? up : down);  // a vertex on the plane counts as in front
        });
        mesh.set_all_tags(0, true);
        mesh.vbo_current = 0;
        return;
    }

    if (amount > 0.0f) {
        cut_at_plane(mesh, o, n, true);
        mesh.sync_mask_sizes();

        // Every vertex on the plane gets a tag of its own, taken from the
        // first face corner that reaches it; both copies made below keep it.
        mesh.set_all_tags(0, true);
        const size_t nv = mesh.vertices.size(), faces = mesh.face_count();
        // 10 face + corner + 1 while it fits a tag; the vertex number + 1
        // beyond (any one-to-one numbering pairs the same vertices).
        const bool by_face = faces <= static_cast<size_t>((INT32_MAX - 4) / 10);
        for (size_t f = 0; f < faces; ++f)
            for (int k = 0; k < 4; ++k) {
                const uint32_t index = mesh.quads[4 * f + static_cast<size_t>(k)];
                if (index >= nv) continue;
                cMesh_vertex& v = mesh.vertices[index];
                if (v.tag != 0 || v.link == 1) continue;
                v.link = 1;
                if (std::fabs((v.position - o).dot(n)) < k_on_plane)
                    v.tag = by_face ? static_cast<int32_t>(10 * f + static_cast<size_t>(k) + 1)
                                    : static_cast<int32_t>(index + 1);
            }
        for (cMesh_vertex& v : mesh.vertices) v.link = 0;

        // The faces strictly in front move to the output.
        mesh.faces_behind_plane(o, -n, false, nullptr, &mesh.face_mask);
        if (mask_any_set(mesh.face_mask) && !mesh.append_masked_faces_to(output, false)) kernel_failed();
        output.translate_in_frame(0.0f, 0.0f, amount / 2.0f, frame);
        mesh.translate_in_frame(0.0f, 0.0f, -amount / 2.0f, frame);
        if (!mesh.append(output, false)) kernel_failed();
        output.clear(true, true, true);
        if (!bridge_tagged_vertex_pairs(mesh)) throw std::bad_alloc();
        mesh.clear_face_mask();
        mesh.sync_mask_sizes();
        mesh.vbo_current = 0;
        return;
    }

    // amount < 0: the slab between P- and P+ goes.
    const float h = -amount / 2.0f;
    const cVec3 p_minus = o - n * h, p_plus = o + n * h;
    cMesh below, above;
    if (!below.assign_geometry(mesh) || !above.assign_geometry(mesh)) kernel_failed();
    cut_at_plane(below, p_minus, n, false);
    below.sync_mask_sizes();
    below.faces_behind_plane(p_minus, -n, false, nullptr, &below.face_mask);  // strictly in front of P-
    if (!below.delete_masked_faces()) kernel_failed();
    cut_at_plane(above, p_plus, n, false);
    above.sync_mask_sizes();
    above.faces_behind_plane(p_plus, n, false, nullptr, &above.face_mask);  // strictly behind P+
    if (!above.delete_masked_faces()) kernel_failed();
    below.translate_in_frame(0.0f, 0.0f, h, frame);
    above.translate_in_frame(0.0f, 0.0f, -h, frame);
    if (!below.append(above, false)) kernel_failed();
    below.clear_masks(true, true);
    below.sync_mask_sizes();
    // The mesh takes the joined parts; it keeps its texture and paths.
    mesh.vertices.swap(below.vertices);
    mesh.quads.swap(below.quads);
    std::swap(mesh.vertex_mask, below.vertex_mask);
    std::swap(mesh.face_mask, below.face_mask);
    mesh.vbo_current = 0;
}

void cMDF_elongate::help_preset_start()
{
    float_params[0].set(0.0f);
    float_params[1].set(0.0f);
    float_params[2].set(-0.3f);
    bool_params[0].set(1);
}

void cMDF_elongate::help_preset_end()
{
    float_params[0].set(0.0f);
    float_params[1].set(0.0f);
    float_params[2].set(0.3f);
    bool_params[0].set(1);
}

// ---- bridging ----------------------------------------------------------------------

bool bridge_tagged_vertex_pairs(cMesh& mesh)
{
    const size_t old_indices = mesh.quads.size();
    try {
        cVertex_ref_lists links;
        if (!build_vertex_links(links, mesh)) throw std::bad_alloc();
        // The later vertices of each tag, ascending; a vertex whose tag was
        // cleared meanwhile is skipped by the check of its current tag.
        const cTag_vertex_map by_tag(mesh);
        std::vector<cMesh_vertex>& v = mesh.vertices;
        const size_t n = std::min(v.size(), links.size());
        for (size_t i = 0; i < n; ++i) {
            const int32_t t = v[i].tag;
            if (t == 0) continue;
            for (const uint32_t j : by_tag.vertices_with(t)) {
                if (j <= i || j >= n || v[j].tag != t) continue;
                v[i].tag = 0;
                v[j].tag = 0;
                for (const uint32_t f : links[i]) {
                    if (f == i || f == j) continue;
                    const int32_t tf = v[f].tag;
                    if (tf == 0) continue;
                    for (const uint32_t m : links[j]) {
                        if (m == f || m == i || m == j || v[m].tag != tf) continue;
                        mesh.add_quad(static_cast<int32_t>(i), static_cast<int32_t>(f), static_cast<int32_t>(m),
                                      static_cast<int32_t>(j), true);
                    }
                }
            }
        }
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        mesh.quads.resize(old_indices);  // shrinking allocates nothing
        mesh.set_all_tags(0, true);
        mesh.vbo_current = 0;
        return false;
    }
    mesh.set_all_tags(0, true);
    return true;
}

// Subdivide and Tesselate Tris. The work is the kernel's (cMesh::subdivide,
// merge_subdivided_quads, split_quad_at_nearest_corner), which reports its
// own memory failures; what is here is the pass logic around it.
#include "modifiers/subdivide_modifiers.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "mesh/mesh_memory.h"
#include "mesh/mesh_utilities.h"
#include "modifiers/smoothing.h"

namespace {

// 4^16 faces exceed any mesh, so more merges than this cannot do more.
constexpr uint32_t k_max_merges = 16;

// |n| of a negative count, without the overflow of -INT_MIN, capped.
uint32_t merge_count(int32_t n)
{
    // Unsigned subtraction wraps, so -3 gives 3 and INT_MIN gives 2147483648, which the cap turns
    // into 16. The count must be negative: a positive 1 would wrap to 4294967295 and also end up
    // as 16.
    const uint32_t magnitude = 0u - static_cast<uint32_t>(n);
    return std::min(magnitude, k_max_merges);
}

} // namespace

// ---- the adaptive selection -----------------------------------------------------------

void mask_large_faces(cMesh& mesh, float threshold)
{
    const size_t faces = mesh.face_count();
    const size_t n_vertices = mesh.vertices.size();
    check_mesh_allocation(faces * sizeof(float));
    std::vector<float> sizes(faces);
    const long long n = static_cast<long long>(faces);
#pragma omp parallel for schedule(static) if (faces > k_parallel_faces)
    for (long long ff = 0; ff < n; ++ff) {
        const size_t f = static_cast<size_t>(ff);
        const uint32_t* q = mesh.quads.data() + 4 * f;
        // A face with an index outside the vertex array is never dereferenced. Its size 0 still
        // takes part in the minimum, so it ranks among the smallest faces.
        if (q[0] >= n_vertices || q[1] >= n_vertices || q[2] >= n_vertices || q[3] >= n_vertices) {
            sizes[f] = 0.0f;
            continue;
        }
        sizes[f] = quad_mean_half_diagonal(mesh.vertices[q[0]].position, mesh.vertices[q[1]].position,
                                           mesh.vertices[q[2]].position, mesh.vertices[q[3]].position);
    }
    float smin = 0.0f, smax = 0.0f;
    // Seeded from a real size: starting the minimum at 0 would keep it there and stretch the range
    // on meshes whose faces are all large.
    if (faces > 0) smin = smax = sizes[0];
    for (float s : sizes) {
        if (s < smin) smin = s;
        if (s > smax) smax = s;
    }
    // The mask has to match the face count before bits are set; the size test below stops the
    // function if it is still too short.
    mesh.sync_mask_sizes();
    mesh.face_mask.clear_all();
    // All faces alike: nothing is masked (and so the whole mesh is subdivided).
    if (!(smax > smin) || mesh.face_mask.size() < faces) return;
    // Sizes are compared relative to the spread: sizes 1, 2 and 5 give 0, 0.25 and 1, so a
    // threshold of 0.25 masks the second and third face, the limit itself included.
    const float range = smax - smin;
#pragma omp parallel for schedule(static) if (faces > k_parallel_faces)
    for (long long ff = 0; ff < n; ++ff) {
        const size_t f = static_cast<size_t>(ff);
        // Several threads write the one mask here, hence the atomic set.
        if (threshold <= (sizes[f] - smin) / range) mesh.face_mask.set_atomic(f);
    }
}

// ---- Subdivide ----------------------------------------------------------------------------

cMDF_mesh_tesselate::cMDF_mesh_tesselate(int32_t iterations, bool weld, bool relax, bool adaptive, float chamfer)
{
    set_name_and_id("Subdivide", 9301);
    int_params.add_int_param(0, "Iterations", iterations, 0, 3);
    bool_params.add_bool_param(0, "Weld", weld ? 1 : 0, 0, 1);
    bool_params.add_bool_param(1, "Relax", relax ? 1 : 0, 0, 1);
    bool_params.add_bool_param(2, "Adaptive (skip highpoly areas)", adaptive ? 1 : 0, 0, 1);
    float_params.add_float_param(0, "Chamfer", chamfer, 0.0f, 0.95f);
    work_mode = work_mode_custom;
    weld_before = 1;
}

cModificator* cMDF_mesh_tesselate::clone() const { return new cMDF_mesh_tesselate(*this); }

void cMDF_mesh_tesselate::setup_param_conditions()
{
    bool_params[0].conditions.enabled = 0;
    float_params[0].conditions.enabled = 0;
    // "Relax" only while "Weld" is on.
    bool_params[1].conditions.add_condition(make_byte_condition(bool_params[0].value_ptr, 0, ui_condition_non_zero, 0));
    // "Chamfer" from two iterations on, with "Relax" off.
    cUI_int_condition at_least_two;
    at_least_two.target = int_params[0].value_ptr;
    at_least_two.low = 2;
    // An open upper end turns the range test into "2 or more", the same limit at which process
    // runs chamfer_pass.
    at_least_two.high = INT32_MAX;
    at_least_two.op = ui_condition_between_inclusive;
    float_params[0].conditions.int_conditions.push_back(at_least_two);
    float_params[0].conditions.add_condition(make_byte_condition(bool_params[1].value_ptr, 0, ui_condition_equal, 0));
}

void cMDF_mesh_tesselate::clamp_params_to_ranges(const cParam_values& read)
{
    // The widget range stays 0..3; only the read accepts the merge counts.
    cParam_int& iterations = int_params[0];
    const int32_t widget_min = iterations.min;
    // Negative counts are meaningful to process, which merges instead of subdividing; with a
    // minimum of 0 a stored -2 would be lost on reading.
    iterations.min = -3;
    try {
        cModificator::clamp_params_to_ranges(read);
    } catch (...) {
        // The widget minimum is put back on the failing path too, otherwise the parameter would
        // keep the range meant for reading.
        iterations.min = widget_min;
        throw;
    }
    iterations.min = widget_min;
}

// Staying below 0.5 keeps a pulled corner nearer to its start than to the opposite corner:
// "Chamfer" 0.8 gives 0.45, while 0.3 stays 0.3.
float cMDF_mesh_tesselate::corner_chamfer_amount() const { return std::min(float_params[0].get(), 0.45f); }

void cMDF_mesh_tesselate::pull_lone_new_corner(cMesh& mesh, int face, float e)
{
    cQuad_ref r = mesh.quad_ref(face);
    if (!r.valid()) return;
    int lone = -1, edge_tagged = 0;
    for (int k = 0; k < 4; ++k) {
        const int32_t t = r.corners[k]->tag;
        if (t == k_chamfer_tag_inside) {
            // A second inside corner means that there is no lone one, and the face is left to the
            // edge loop of chamfer_pass.
            if (lone >= 0) return;
            lone = k;
        } else if (t == k_chamfer_tag_edge) {
            ++edge_tagged;
        }
    }
    // The other three corners must all carry the edge tag; a corner already moved through a
    // neighbouring face does not count.
    if (lone < 0 || edge_tagged != 3) return;
    cMesh_vertex& v = *r.corners[lone];
    // The diagonal corner, wrapping around: lone = 3 gives 5 & 3 = 1.
    const cVec3& opposite = r.corners[(lone + 2) & 3]->position;
    v.position = (1.0f - e) * v.position + e * opposite;
    // The new tag no longer matches the inside test, so other faces sharing this vertex do not
    // pull it again.
    v.tag = k_chamfer_tag_moved;
}

void cMDF_mesh_tesselate::chamfer_pass(cMesh& mesh)
{
    const float e = corner_chamfer_amount();
    const float amount = float_params[0].get();
    // quad_ref takes an int face number, so the count is capped rather than converted with
    // overflow.
    const int faces = static_cast<int>(std::min<size_t>(mesh.face_count(), INT_MAX));
    // All lone corners are handled before any edge. In a single combined loop an edge move in one
    // face could retag the lone corner of a later face, which would then miss its diagonal pull.
    // Both loops depend on tags written by earlier faces, so their order matters.
    for (int f = 0; f < faces; ++f) pull_lone_new_corner(mesh, f, e);
    for (int f = 0; f < faces; ++f) {
        cQuad_ref r = mesh.quad_ref(f);
        if (!r.valid()) continue;
        for (int k = 0; k < 4; ++k) {
            cMesh_vertex& a = *r.corners[k];
            cMesh_vertex& b = *r.corners[(k + 1) & 3];
            cMesh_vertex* moving = nullptr;
            const cMesh_vertex* toward = nullptr;
            // Only an edge with one inside end and one edge-tagged end moves anything, and it
            // moves the inside end. Edges with two equal tags or a moved end are passed over.
            if (a.tag == k_chamfer_tag_inside && b.tag == k_chamfer_tag_edge) {
                moving = &a;
                toward = &b;
            } else if (b.tag == k_chamfer_tag_inside && a.tag == k_chamfer_tag_edge) {
                moving = &b;
                toward = &a;
            }
            if (!moving) continue;
            // Uses the uncapped amount, unlike the diagonal pull: with 0.8 a vertex at 0 facing an
            // edge vertex at 10 goes to 8.
            moving->position = (1.0f - amount) * moving->position + amount * toward->position;
            // Retagging limits a vertex to one move, although several edges and faces share it.
            moving->tag = k_chamfer_tag_moved;
        }
    }
    mesh.vbo_current = 0;
}

void cMDF_mesh_tesselate::process(cMesh& mesh)
{
    const bool weld = bool_params[0].get() != 0;
    const bool relax = bool_params[1].get() != 0;
    const bool adaptive = bool_params[2].get() != 0;
    const bool chamfer = !relax && float_params[0].get() != 0.0f;
    // The parameter itself is zeroed, so a "Chamfer" value set while "Relax" is on does not return
    // when "Relax" is later switched off.
    if (!chamfer) float_params[0].set(0.0f);
    if (chamfer) {
        // The tags must be in place before the first subdivision, because new vertices derive
        // theirs from the ends of the edge they split.
        mesh.set_all_tags(0, true);
        mesh.set_all_tags(k_chamfer_tag_edge, false);
    }
    // The sign picks the work: -2 merges twice, 2 subdivides twice, and 0 does neither but still
    // runs the clean-up at the end.
    const int32_t n = int_params[0].get();
    if (n < 0) {
        const uint32_t merges = merge_count(n);
        for (uint32_t i = 0; i < merges; ++i)
            if (!mesh.merge_subdivided_quads()) {
                failed = 1;  // the kernel posted the message
                break;
            }
    } else {
        for (int32_t pass = 0; pass < n; ++pass) {
            // Chosen afresh in every pass, since the previous subdivision changed both the number
            // of faces and their sizes.
            if (adaptive) mask_large_faces(mesh, 0.25f);
            // New edge vertices keep the tag their ends share, centres get 0.
            if (!mesh.subdivide(weld)) {
                failed = 1;  // the kernel posted the message
                break;
            }
            if (!chamfer) {
                if (relax && weld) {
                    // Full strength, one iteration, and no weld of its own, as this branch is
                    // reached only after a subdivision with welding on.
                    cMDF_relax_new relaxer(1.0f, 1, false);
                    relaxer.show_progress = show_progress;
                    relaxer.apply(mesh);
                    if (relaxer.failed) {
                        failed = 1;  // the relax posted its own message
                        break;
                    }
                }
            } else if (n >= 2 && pass == n - 1) {
                // Runs once, on the finest mesh: with n = 3 passes 0 and 1 only subdivide and pass
                // 2 subdivides and then chamfers. With n = 1 the tags are set but no vertex is
                // moved.
                chamfer_pass(mesh);
            }
        }
    }
    // Reached after a failed pass as well, because the breaks leave only the loop; the selection
    // and the working tags do not stay on the mesh.
    if (adaptive) mesh.clear_masks(true, true);
    mesh.set_all_tags(0, true);
    // With "Weld" and "Relax" both on, the nested relax has its own normals pass, so none is
    // requested here; the request is made only for welding without relaxing.
    normals_after = weld && !relax ? 1 : 0;
    mesh.vbo_current = 0;
}

void cMDF_mesh_tesselate::help_preset_start() { int_params[0].set(0); }
void cMDF_mesh_tesselate::help_preset_end() { int_params[0].set(4); }
char* cMDF_mesh_tesselate::description(char* buffer) { return text_copy(buffer, "Divides quads to 4."); }

// ---- Tesselate Tris -----------------------------------------------------------------------

cMDF_mesh_tesselate_tris::cMDF_mesh_tesselate_tris()
{
    set_name_and_id("Tesselate Tris", 9305);
    work_mode = work_mode_per_face;
}

cModificator* cMDF_mesh_tesselate_tris::clone() const { return new cMDF_mesh_tesselate_tris(*this); }

void cMDF_mesh_tesselate_tris::process_face(cQuad_ref& face, cMesh& mesh)
{
    // The reference is used for its face number only: the split may move the vertices.
    if (!face.valid()) return;
    // Nothing may read the corners of `face` after this call, because pointers into the vertex
    // array do not survive a reallocation.
    mesh.split_quad_at_nearest_corner(face.face);
    mesh.vbo_current = 0;
}

char* cMDF_mesh_tesselate_tris::description(char* buffer)
{
    return text_copy(buffer, "Divides all quads to triangles.");
}

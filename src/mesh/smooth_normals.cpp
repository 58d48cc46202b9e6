// Smoothing normals by angle: the mesh is split into groups of faces whose
// neighbouring faces meet within the angle; every group is copied with
// vertices of its own, so its normals are smooth inside and the borders
// between groups are hard edges.
#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/log.h"
#include "mesh/face_groups.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "modifiers/mesh_ops_modifiers.h"

namespace {

// Appends one group of faces of the source to out with vertices of its own:
// the vertices its faces use, copied whole in index order, then the faces in
// face order through add_quad with orient (so each face is wound by its
// corner normals, and faces add_quad refuses are left out). The same faces
// and vertices as extracting the masked group, without a pass over the whole mesh per
// group. `faces` is sorted here; `remap` (one entry per source vertex, all
// k_removed_index) is restored before returning. Throws on memory failure.
void append_group_copy(const cMesh& source, std::vector<uint32_t>& faces, std::vector<uint32_t>& remap,
                        std::vector<uint32_t>& used, cMesh& out)
{
    std::sort(faces.begin(), faces.end());
    const size_t vertex_count = source.vertices.size();
    used.clear();
    struct cRestore {
        std::vector<uint32_t>& remap;
        const std::vector<uint32_t>& used;
        ~cRestore()
        {
            for (uint32_t v : used) remap[v] = k_removed_index;
        }
    } restore{remap, used};
    for (uint32_t f : faces)
        for (int k = 0; k < 4; ++k) {
            const uint32_t v = source.quads[4 * static_cast<size_t>(f) + static_cast<size_t>(k)];
            if (v < vertex_count && remap[v] == k_removed_index) {
                remap[v] = 0;
                used.push_back(v);
            }
        }
    std::sort(used.begin(), used.end());

    if (out.vertices.size() + used.size() > out.vertices.capacity())
        out.reserve_vertices(std::max(out.vertices.size() + used.size(), out.vertices.size() * 2));
    for (uint32_t v : used) {
        remap[v] = static_cast<uint32_t>(out.vertices.size());
        out.vertices.push_back(source.vertices[v]);
    }
    // Faces with fewer than three distinct corners never have an area and
    // are left out here. The rule against a triangle whose corners an
    // earlier face holds only concerns faces of this group, since copied
    // groups share no vertices: a group with triangles gets an index of its
    // own corner triples, other groups need none.
    auto usable = [&](const uint32_t* q) {
        return q[0] < vertex_count && q[1] < vertex_count && q[2] < vertex_count && q[3] < vertex_count &&
               !quad_indices_degenerate(q[0], q[1], q[2], q[3]);
    };
    bool triangles = false;
    for (uint32_t f : faces) {
        const uint32_t* q = &source.quads[4 * static_cast<size_t>(f)];
        triangles = triangles || (q[0] == q[3] && usable(q));
    }
    std::optional<cQuad_triples> triples;
    if (triangles) triples.emplace(cMesh());
    for (uint32_t f : faces) {
        const uint32_t* q = &source.quads[4 * static_cast<size_t>(f)];
        if (!usable(q)) continue;
        out.add_quad(static_cast<int32_t>(remap[q[0]]), static_cast<int32_t>(remap[q[1]]),
                     static_cast<int32_t>(remap[q[2]]), static_cast<int32_t>(remap[q[3]]), true,
                     triples ? &*triples : nullptr);
    }
}

// Angle 0: every face is its own group. The Unweld modifier, set up as its
// catalogue entry, copies every face with four vertices of its own. The face
// mask is cleared first, so a selection cannot limit the copy to the
// selected faces. When the modifier runs out of memory (it posts the
// message) the geometry stays as it was.
void smooth_normals_per_face(cMesh& mesh)
{
    mesh.sync_mask_sizes();
    mesh.face_mask.clear_all();
    if (!unweld_faces_in_place(mesh)) return;
    mesh.paths.clear();
    mesh.sync_mask_sizes();
    mesh.compute_normals(true);
}

} // namespace

void cMesh::smooth_normals_by_angle(float angle, bool weld_first)
{
    if (quads.size() < 4) return;
    if (!(angle > 0.0f)) angle = 0.0f;  // not-a-number too
    if (angle > 180.0f) angle = 180.0f;
    if (weld_first) weld_coincident(false);
    if (angle == 0.0f) {
        smooth_normals_per_face(*this);
        return;
    }

    sync_mask_sizes();
    face_mask.clear_all();
    const size_t faces = face_count();
    cBit_vector visited;
    cFace_group_builder builder;
    try {
        visited.resize(faces);
    } catch (const std::exception&) {
        log_message("Smoothing by angle: out of memory, mesh left as it is");
        post_vertex_memory_error();
        return;
    }
    if (!builder.build_adjacency(*this)) {
        log_message("Smoothing by angle: out of memory for the face adjacency, mesh left as it is");
        post_vertex_memory_error();
        return;
    }
    builder.compute_face_normals(angle, &visited);
    if (!builder.ok) {
        log_message("Smoothing by angle: out of memory for the face normals, mesh left as it is");
        post_vertex_memory_error();
        return;
    }

    cMesh grouped;
    grouped.texture = texture;  // the uv stay with the vertices, so the texture stays with the mesh
    try {
        check_mesh_allocation(vertices.size() * sizeof(uint32_t));
        std::vector<uint32_t> remap(vertices.size(), k_removed_index);
        std::vector<uint32_t> used;
        std::vector<uint32_t> group;
        for (size_t i = 0; i < faces; ++i) {
            if (visited.get(i)) continue;
            if (!builder.grow_group(i)) throw std::bad_alloc();
            group.assign(builder.group.begin(), builder.group.end());
            // The face mask holds this group only: its faces become visited
            // and leave the mask again once copied.
            for (uint32_t f : group) visited.set(f);
            append_group_copy(*this, group, remap, used, grouped);
            for (uint32_t f : group) face_mask.reset(f);
        }
    } catch (const std::bad_alloc&) {
        post_vertex_memory_error();
        face_mask.clear_all();
        return;
    } catch (const std::length_error&) {
        post_vertex_memory_error();
        face_mask.clear_all();
        return;
    }
    grouped.sync_mask_sizes();
    grouped.compute_normals(true);
    if (assign_geometry(grouped)) sync_mask_sizes();
}

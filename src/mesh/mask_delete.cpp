// Converting between the vertex and the face mask, and deleting the
// selected vertices or faces, the transparent faces, or splitting a mesh
// into face groups that share no vertices.
#include <algorithm>
#include <new>
#include <stdexcept>

#include "mesh/face_extract.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"

namespace {

// Removes the masked vertices, keeping the others in order, and lowers every
// face index by the number of removed vertices at or below it. A face that
// used a removed vertex is marked removed (all four corners -1) where it is,
// so face numbers, and with them the face mask, stay as they were; extraction
// or compaction drops it later. False (mesh unchanged, message posted) when
// memory runs out.
bool delete_masked_vertices(cMesh& mesh)
{
    const size_t n = mesh.vertices.size();
    const size_t masked_limit = std::min(n, mesh.vertex_mask.size());
    std::vector<uint32_t> remap;
    std::vector<cMesh_vertex> kept;
    try {
        size_t removed = 0;
        for (size_t i = 0; i < masked_limit; ++i)
            if (mesh.vertex_mask.get(i)) ++removed;
        check_mesh_allocation(n * sizeof(uint32_t));
        check_mesh_vertices(n - removed);
        remap.resize(n);
        kept.reserve(n - removed);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_vertex_memory_error();
        return false;
    }
    uint32_t removed_so_far = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i < masked_limit && mesh.vertex_mask.get(i)) {
            remap[i] = k_removed_index;
            ++removed_so_far;
        } else {
            remap[i] = static_cast<uint32_t>(i) - removed_so_far;
            kept.push_back(mesh.vertices[i]);
        }
    }
    const uint32_t removed_total = removed_so_far;

    // An index at or beyond the vertex count stays beyond the new count.
    auto lowered = [&](uint32_t b) {
        if (b == k_removed_index) return k_removed_index;
        return b < n ? remap[b] : b - removed_total;
    };
    std::vector<uint32_t>& quads = mesh.quads;
    const size_t faces = quads.size() / 4;
    const long long count = static_cast<long long>(faces);
#pragma omp parallel for schedule(static) if (faces > k_parallel_faces)
    for (long long f = 0; f < count; ++f) {
        uint32_t* q = &quads[static_cast<size_t>(f) * 4];
        uint32_t r[4];
        bool gone = false;
        for (int k = 0; k < 4; ++k) {
            r[k] = lowered(q[k]);
            if (q[k] < n && r[k] == k_removed_index) gone = true;
        }
        for (int k = 0; k < 4; ++k) q[k] = gone ? k_removed_index : r[k];
    }
    // Trailing indices that do not form a face are renumbered alike.
    for (size_t i = faces * 4; i < quads.size(); ++i) quads[i] = lowered(quads[i]);

    mesh.vertices.swap(kept);
    mesh.vertex_mask.clear_all();
    mesh.vertex_mask.resize(mesh.vertices.size());  // never larger: no allocation
    mesh.vbo_current = 0;
    return true;
}

} // namespace

void cMesh::face_mask_from_vertex_mask(cBit_vector& out)
{
    sync_mask_sizes();
    const size_t nv = std::min(vertices.size(), vertex_mask.size());
    const size_t nf = face_count();
    cBit_vector result;
    result.resize(nf);
    const long long count = static_cast<long long>(nf);
#pragma omp parallel for schedule(static) if (nf > k_parallel_faces)
    for (long long f = 0; f < count; ++f) {
        const uint32_t* q = &quads[static_cast<size_t>(f) * 4];
        bool all = true;
        for (int k = 0; k < 4 && all; ++k) all = q[k] < nv && vertex_mask.get(q[k]);
        if (all) result.set_atomic(static_cast<size_t>(f));
    }
    out = std::move(result);
}

void cMesh::vertex_mask_from_face_mask(cBit_vector& out)
{
    sync_mask_sizes();
    const size_t nv = vertices.size();
    const size_t nf = std::min(face_count(), face_mask.size());
    cBit_vector result;
    result.resize(nv);
    const long long count = static_cast<long long>(nf);
#pragma omp parallel for schedule(static) if (nf > k_parallel_faces)
    for (long long f = 0; f < count; ++f) {
        if (!face_mask.get(static_cast<size_t>(f))) continue;
        const uint32_t* q = &quads[static_cast<size_t>(f) * 4];
        for (int k = 0; k < 4; ++k)
            if (q[k] < nv) result.set_atomic(q[k]);
    }
    out = std::move(result);
}

void cMesh::delete_masked(bool vertex, bool face)
{
    sync_mask_sizes();
    // When the vertex step cannot run, the whole deletion is abandoned.
    if (vertex && mask_any_set(vertex_mask) && !delete_masked_vertices(*this)) return;
    if (face) {
        // Keep the unmasked faces: they become the masked ones for the extraction.
        face_mask.invert_all();
        cMesh kept;
        if (!extract_masked_faces(kept) || !replace_geometry_keeping_texture(*this, kept)) face_mask.invert_all();
    }
    sync_mask_sizes();
    shrink_to_fit(true);
    vbo_current = 0;
}

void cMesh::delete_transparent_faces()
{
    clear_face_mask();
    const size_t nv = vertices.size();
    const size_t nf = std::min(face_count(), face_mask.size());
    const long long count = static_cast<long long>(nf);
#pragma omp parallel for schedule(static) if (nf > k_parallel_faces)
    for (long long f = 0; f < count; ++f) {
        const uint32_t* q = &quads[static_cast<size_t>(f) * 4];
        bool clear = true;
        for (int k = 0; k < 4 && clear; ++k) clear = q[k] < nv && vertices[q[k]].colour.a == 0;
        if (clear) face_mask.set_atomic(static_cast<size_t>(f));
    }
    // Nothing transparent: nothing to delete, and the mesh keeps its paths,
    // winding and unused vertices, which the rebuild would drop.
    if (mask_any_set(face_mask)) delete_masked(false, true);
    clear_face_mask();
}

bool cMesh::split_into_face_groups(const std::vector<std::vector<uint32_t>>& groups)
{
    // Each group is extracted on its own (its faces ascending, each once,
    // as a face mask of the group would give them) and appended to R; the
    // face mask of this mesh is never touched, so a failure leaves the mesh
    // exactly as it was.
    cMesh result;
    std::vector<uint32_t> map;
    std::vector<uint32_t> faces;
    const size_t nf = face_count();
    try {
        check_mesh_allocation(vertices.size() * sizeof(uint32_t));
        map.assign(vertices.size(), k_removed_index);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_vertex_memory_error();
        return false;
    }
    for (const std::vector<uint32_t>& group : groups) {
        try {
            faces.clear();
            for (uint32_t f : group)
                if (f < nf) faces.push_back(f);
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) throw;
            post_vertex_memory_error();
            return false;
        }
        std::sort(faces.begin(), faces.end());
        faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
        if (faces.empty()) continue;
        cMesh fragment;
        if (!extract_face_list(*this, faces, map, fragment)) return false;
        if (!result.append(fragment, false)) return false;
    }
    // The groups share no vertices, so the normals break along their borders.
    result.compute_normals(false);
    if (!replace_geometry_keeping_texture(*this, result)) return false;
    clear_face_mask();
    return true;
}

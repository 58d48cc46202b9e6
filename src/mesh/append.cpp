// Appending one mesh, or a list of meshes, to another. The receiving mesh
// stays valid when memory runs out: each stage that fails leaves a defined
// state, the user is told, and the result is false.
#include <new>
#include <stdexcept>

#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/vertex_loop.h"

bool cMesh::append(const cMesh& other, bool reserve)
{
    if (other.vertices.empty() && other.paths.empty()) return true;
    if (&other == this) {
        // Inserting a vector's own range into it is undefined: append a copy.
        cMesh copy;
        try {
            check_mesh_vertices(vertices.size());
            check_mesh_indices(quads.size());
            copy.vertices = vertices;
            copy.quads = quads;
            copy.vertex_mask = vertex_mask;
            copy.paths = paths;
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) throw;
            post_merge_memory_error();
            return false;
        }
        return append(copy, reserve);
    }
    const size_t v = vertices.size();
    const size_t old_indices = quads.size();

    // Stage 1: B's faces must fit the budget as an array of their own (they
    // are copied straight into A's array, then offset in place).
    try {
        check_mesh_allocation(other.quads.size() * sizeof(uint32_t));
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_merge_memory_error();
        return false;
    }

    // Stage 2: room for the exact result.
    if (reserve) {
        try {
            reserve_vertices(v + other.vertices.size());
            reserve_quads(old_indices + other.quads.size());
            vertex_mask.reserve(v + other.vertices.size());
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) throw;
            shrink_to_fit(true);
            post_merge_memory_error();
            return false;
        }
    }

    // Stage 3: the geometry and the selection. B's faces are copied, then
    // their indices moved past A's vertices in place; removed corners stay
    // removed.
    bool inserted = true;
    try {
        check_mesh_vertices(v + other.vertices.size());
        check_mesh_indices(old_indices + other.quads.size());
        vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
        quads.insert(quads.end(), other.quads.begin(), other.quads.end());
        if (v != 0) {
            uint32_t* added = quads.data() + old_indices;
            const uint32_t offset = static_cast<uint32_t>(v);
            for_each_index(0, other.quads.size(), 4 * k_parallel_faces, [&](size_t j) {
                if (added[j] != k_removed_index) added[j] += offset;
            });
        }
        if (vertex_mask.size() != v) vertex_mask.resize(v);
        cBit_vector theirs = other.vertex_mask;
        theirs.resize(other.vertices.size());
        vertex_mask.append(theirs);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_merge_memory_error();
        // Cut back to exactly the old geometry.
        vertices.resize(v);
        quads.resize(old_indices);
        try {
            vertex_mask.resize(v);
        } catch (const std::exception&) {
        }
        inserted = false;
    }
    if (reserve) shrink_to_fit(true);
    sync_mask_sizes();
    vbo_current = 0;
    paths.append_all(other.paths);
    return inserted;
}

bool cMesh::append_all(const std::vector<const cMesh*>& list, bool shrink_at_end)
{
    size_t extra_vertices = 0, extra_indices = 0;
    for (const cMesh* m : list) {
        if (!m) continue;
        extra_vertices += m->vertices.size();
        extra_indices += m->quads.size();
    }
    try {
        reserve_vertices(vertices.size() + extra_vertices);
        reserve_quads(quads.size() + extra_indices);
        vertex_mask.reserve(vertices.size() + extra_vertices);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        shrink_to_fit(true);
        post_merge_memory_error();
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        const bool last = i + 1 == list.size();
        if (!append(*list[i], last && shrink_at_end)) return false;
    }
    return true;
}

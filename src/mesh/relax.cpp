// The vertex relax (moving vertices toward their quad-mates) and find_point,
// its nearest-entry search.
#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "mesh/mesh_memory.h"
#include "mesh/mesh_operations.h"
#include "mesh/vertex_grid.h"

// Pulls vertices toward the vertices they are linked to, over repeated passes. relax_vertices
// builds the link lists once, then each iteration computes a target per vertex and only afterwards
// blends positions toward those targets. Keeping the two loops apart means no target sees a
// half-moved neighbour, so thread order does not matter. The sign of strength picks the target:
// the average of the links, or the nearest link as found by find_point.
std::optional<uint32_t> find_point(const std::vector<cMesh_vertex>& vertices, std::span<const uint32_t> list,
                                   uint32_t query, bool skip_self)
{
    if (query >= vertices.size()) return std::nullopt;
    const cVec3& q = vertices[query].position;
    std::optional<uint32_t> best;
    float best_distance = 0.0f;
    for (uint32_t e : list) {
        if ((skip_self && e == query) || e >= vertices.size()) continue;
        const float d = vec3_distance(q, vertices[e].position);
        // Only a strictly nearer entry replaces the kept one; a NaN distance
        // is never nearer than a number.
        if (!best || d < best_distance || (std::isnan(best_distance) && !std::isnan(d))) {
            best = e;
            best_distance = d;
        }
    }
    // Empty when the list is empty or every entry was skipped; the caller then keeps the vertex
    // where it is.
    return best;
}

void cMesh_operations::relax_vertices(cMesh& mesh, float strength, int iterations)
{
    const size_t n = mesh.vertices.size();
    mesh.sync_mask_sizes();
    // A mask that could not be brought to size means memory ran out.
    if (mesh.vertex_mask.size() != n || mesh.face_mask.size() != mesh.face_count()) return;
    if (mask_none_set(mesh.vertex_mask)) mesh.vertex_mask_from_face_mask(mesh.vertex_mask);
    // With both masks empty this is false and every vertex moves.
    const bool use_mask = mask_any_set(mesh.vertex_mask);

    const bool nearest = strength < 0.0f;
    // The cap keeps mutually nearest vertices from passing each other: at x = 0 and x = 1, a
    // strength of -0.8 becomes 0.5 and both land on 0.5.
    if (nearest) strength = std::min(0.5f, -strength);

    cVertex_ref_lists links;
    std::vector<cVec3> targets;
    try {
        if (!build_vertex_links(links, mesh)) return;
        check_mesh_allocation(n * sizeof(cVec3));
        targets.resize(n);
    } catch (const std::exception& e) {
        // Running out of memory ends the call before any position has changed; other exceptions go
        // on to the caller.
        if (!is_memory_failure(e)) throw;
        return;
    }

    std::vector<cMesh_vertex>& v = mesh.vertices;
    const cBit_vector& mask = mesh.vertex_mask;
    const long long count = static_cast<long long>(n);
    const int32_t total = static_cast<int32_t>(std::min<size_t>(n, INT32_MAX));
    const float keep = 1.0f - strength;
    for (int it = 0; it < iterations && !is_cancelled(); ++it) {
        // Targets from the positions of the previous step, into their own array.
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
        for (long long s = 0; s < count; ++s) {
            const size_t i = static_cast<size_t>(s);
            const int32_t step = static_cast<int32_t>(std::min<long long>(s, INT32_MAX));
            if (progress_step_due(step, total)) report_progress(static_cast<float>(step), static_cast<float>(total));
            if (use_mask && !mask.get(i)) continue;
            const std::span<const uint32_t> list = links[i];
            // A vertex without links keeps its own position as target, so the blend leaves it in
            // place.
            cVec3 t = v[i].position;
            if (nearest) {
                if (std::optional<uint32_t> j = find_point(v, list, static_cast<uint32_t>(i), true))
                    t = v[*j].position;
            } else if (!list.empty()) {
                cVec3 sum{0.0f, 0.0f, 0.0f};
                for (uint32_t j : list) sum.add(v[j].position);
                const float c = static_cast<float>(list.size());
                t = {sum.x / c, sum.y / c, sum.z / c};
            }
            targets[i] = t;
        }
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
        for (long long s = 0; s < count; ++s) {
            const size_t i = static_cast<size_t>(s);
            const int32_t step = static_cast<int32_t>(std::min<long long>(s, INT32_MAX));
            if (progress_step_due(step, total)) report_progress(static_cast<float>(step), static_cast<float>(total));
            // Skips the same unmasked vertices as the first loop, whose targets were not written
            // in this pass. A parallel loop cannot break, so cancelling skips the remaining
            // vertices; those already blended stay moved.
            if (is_cancelled() || (use_mask && !mask.get(i))) continue;
            cVec3& p = v[i].position;
            const cVec3& t = targets[i];
            // With strength 0.25, p.x = 4 and t.x = 8 give 8 * 0.25 + 4 * 0.75 = 5.
            p = {t.x * strength + p.x * keep, t.y * strength + p.y * keep, t.z * strength + p.z * keep};
        }
        mesh.vbo_current = 0;
    }
}

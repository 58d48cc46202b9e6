// The bounding box of a mesh: its vertices (in parallel chunks for large
// meshes) and then the points of its paths.
#include <algorithm>
#include <cfloat>
#include <new>
#include <vector>

#include "foundation/app_state_base.h"
#include "mesh/mesh.h"

namespace {

// Grows a running extent from an inverted start, so the first finite point sets both corners.
// cMesh::bounds asks mesh_bounds_chunk_count how to split the vertices, fills one extent per chunk
// and merges them into a total. A single chunk or a failed allocation sends the serial loop into
// that same total.
struct cExtent {
    cVec3 lo{FLT_MAX, FLT_MAX, FLT_MAX};
    cVec3 hi{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    void add(const cVec3& p)
    {
        lo.x = std::min(lo.x, p.x);
        lo.y = std::min(lo.y, p.y);
        lo.z = std::min(lo.z, p.z);
        hi.x = std::max(hi.x, p.x);
        hi.y = std::max(hi.y, p.y);
        hi.z = std::max(hi.z, p.z);
    }
    void add(const cExtent& e)
    {
        // Needs an e that already holds a point: an untouched one would push FLT_MAX into hi and
        // -FLT_MAX into lo.
        add(e.lo);
        add(e.hi);
    }
};

} // namespace

int mesh_bounds_chunk_count(size_t vertex_count, int workers, bool parallel_allowed)
{
    if (!parallel_allowed || vertex_count < k_parallel_vertices) return 1;
    if (workers < 1) workers = 1;
    // Four vertices per worker keep every chunk non-empty, as merging extents requires.
    if (vertex_count < 4 * static_cast<size_t>(workers)) return 1;
    int k = static_cast<int>(std::min(static_cast<double>(workers), static_cast<double>(vertex_count)));
    return k > 1 ? k : 1;
}

cBox_bounds cMesh::bounds(bool parallel_allowed) const
{
    cBox_bounds box;
    // Path points are not consulted here, so a mesh with paths but no vertices gets the zero box.
    if (vertices.empty()) {
        box.min.set_all(0.0f);
        box.max.set_all(0.0f);
        return box;
    }
    const size_t n = vertices.size();
    cExtent total;
    const int k = mesh_bounds_chunk_count(n, app_state_base().worker_count, parallel_allowed);
    bool done = false;
    if (k > 1) {
        try {
            // Allocated before the parallel region, so a failure is caught below with total still
            // untouched.
            std::vector<cExtent> chunks(static_cast<size_t>(k));
            const size_t per = n / static_cast<size_t>(k);
#pragma omp parallel for schedule(static)
            for (int c = 0; c < k; ++c) {
                const size_t begin = static_cast<size_t>(c) * per;
                // The last chunk takes the remainder: 100003 vertices in 8 chunks give 12500 each
                // and 12503 in the last.
                const size_t end = c + 1 == k ? n : begin + per;
                cExtent e;
                for (size_t i = begin; i < end; ++i) e.add(vertices[i].position);
                chunks[static_cast<size_t>(c)] = e;
            }
            for (const cExtent& e : chunks) total.add(e);
            done = true;
        } catch (const std::bad_alloc&) {
            // Not enough memory for the chunk boxes: the serial walk below.
        }
    }
    if (!done)
        for (const cMesh_vertex& v : vertices) total.add(v.position);
    for (const cPath& path : paths.paths)
        for (const cPath_point& p : path.points) total.add(p.frame.origin);
    box.min = total.lo;
    box.max = total.hi;
    return box;
}

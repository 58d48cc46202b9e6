// Vertex normals from the faces that share a vertex, and face winding.
//
// The normal of a vertex sums the unit normals of its faces in face order
// (corner order within a face), as a serial pass over the faces adding to
// their corners would. Above the face threshold the sum is gathered instead:
// a table of the corner slots naming each vertex, built by a parallel
// counting sort and put in slot order, lets every vertex add its own faces in
// that same order, so the floats are the same at any thread count. With one
// thread the serial pass runs.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <vector>

#include "foundation/geometry.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/parallel_passes.h"

namespace {

cVec3 unit_face_normal(const std::vector<cMesh_vertex>& v, const uint32_t* q)
{
    cVec3 f{0.0f, 0.0f, 0.0f};
    quad_normal(f, v[q[0]].position, v[q[1]].position, v[q[2]].position, v[q[3]].position);
    f.normalize();
    return f;
}

// Sums the unit face normals at every vertex through the vertex-to-corner
// table and sets them to length -1. False, nothing changed, when the table
// does not fit in memory. Scratch: 4 bytes per vertex and per corner, no more
// than the mesh's own index array; each vertex works out the normals of its
// faces itself rather than reading them from a per-face array.
bool gather_face_normals(cMesh& mesh)
{
    std::vector<cMesh_vertex>& v = mesh.vertices;
    const std::vector<uint32_t>& quads = mesh.quads;
    const size_t n = v.size(), faces = quads.size() / 4;
    // Corner slots are stored as 32-bit numbers.
    if (4 * faces > 0xFFFFFFFFull) return false;
    const bool par_faces = faces > k_parallel_faces, par_vertices = n > k_parallel_vertices;
    const long long face_total = static_cast<long long>(faces), vertex_total = static_cast<long long>(n);
    // end[i] counts the corners of vertex i, then becomes the start of its
    // run of slots; filling advances it to the end of the run, where run i
    // starts at end[i - 1] (0 for i = 0).
    std::vector<uint32_t> end, slots;
    std::vector<size_t> offsets;
    // Nothing of the mesh changes before the last pass, which allocates nothing.
    try {
        check_mesh_allocation(n * sizeof(uint32_t));
        end.assign(n, 0);
#pragma omp parallel for schedule(static) if (par_faces)
        for (long long ff = 0; ff < face_total; ++ff) {
            const size_t f = static_cast<size_t>(ff);
            const uint32_t* q = &quads[4 * f];
            if (!quad_corners_below(q, n)) continue;
            for (int k = 0; k < 4; ++k) std::atomic_ref<uint32_t>(end[q[k]]).fetch_add(1, std::memory_order_relaxed);
        }
        // The counts become the starts of the runs: the corners of the vertices before.
        block_offsets(offsets, n, par_vertices, [&](size_t first, size_t last) {
            size_t s = 0;
            for (size_t i = first; i < last; ++i) s += end[i];
            return s;
        });
        const long long block_total = static_cast<long long>(offsets.size() - 1);
#pragma omp parallel for schedule(static) if (par_vertices)
        for (long long b = 0; b < block_total; ++b) {
            const size_t first = static_cast<size_t>(b) * k_scan_block, last = std::min(n, first + k_scan_block);
            uint32_t at = static_cast<uint32_t>(offsets[static_cast<size_t>(b)]);
            for (size_t i = first; i < last; ++i) {
                const uint32_t c = end[i];
                end[i] = at;
                at += c;
            }
        }
        check_mesh_allocation(offsets.back() * sizeof(uint32_t));
        slots.resize(offsets.back());
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        return false;
    }
#pragma omp parallel for schedule(static) if (par_faces)
    for (long long ff = 0; ff < face_total; ++ff) {
        const size_t f = static_cast<size_t>(ff);
        const uint32_t* q = &quads[4 * f];
        if (!quad_corners_below(q, n)) continue;
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t at = std::atomic_ref<uint32_t>(end[q[k]]).fetch_add(1, std::memory_order_relaxed);
            slots[at] = static_cast<uint32_t>(4 * f) + k;
        }
    }
#pragma omp parallel for schedule(static) if (par_vertices)
    for (long long ii = 0; ii < vertex_total; ++ii) {
        const size_t i = static_cast<size_t>(ii);
        uint32_t* first = slots.data() + (i == 0 ? 0 : end[i - 1]);
        uint32_t* last = slots.data() + end[i];
        // The threads filled the run in any order; slot order is face order.
        if (last - first > 24) {
            std::sort(first, last);
        } else {
            for (uint32_t* a = first + 1; a < last; ++a)
                for (uint32_t* b = a; b > first && b[-1] > b[0]; --b) std::swap(b[-1], b[0]);
        }
        cVec3 sum{0.0f, 0.0f, 0.0f};
        for (const uint32_t* s = first; s < last; ++s) sum.add(unit_face_normal(v, &quads[*s & ~3u]));
        sum.set_length(-1.0f);
        v[i].normal = sum;
    }
    return true;
}

} // namespace

void cMesh::compute_normals(bool keep_orientation)
{
    const size_t n = vertices.size();
    if (n == 0) return;
    const long long count = static_cast<long long>(n);
    std::vector<cVec3> old;
    if (keep_orientation) {
        old.resize(n);
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
        for (long long i = 0; i < count; ++i) old[static_cast<size_t>(i)] = vertices[static_cast<size_t>(i)].normal;
    }
    if (!quads.empty()) {
        // One vote per corner slot of every complete face: a triangle, whose
        // fourth corner repeats the first, counts twice at that vertex. The
        // face normals are unit vectors, so faces are weighted by count.
        // The gather costs more work than the serial pass and pays off only
        // when several threads share it.
        if (face_count() <= k_parallel_faces || omp_get_max_threads() == 1 || !gather_face_normals(*this)) {
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
            for (long long i = 0; i < count; ++i) vertices[static_cast<size_t>(i)].normal.set_all(0.0f);
            for (size_t i = 0; i + 3 < quads.size(); i += 4) {
                const uint32_t* q = &quads[i];
                if (!quad_corners_below(q, n)) continue;
                const cVec3 f = unit_face_normal(vertices, q);
                for (int k = 0; k < 4; ++k) vertices[q[k]].normal.add(f);
            }
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
            for (long long i = 0; i < count; ++i) vertices[static_cast<size_t>(i)].normal.set_length(-1.0f);
        }
    } else {
        // An outline or point ring: the turn from each position to the next.
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
        for (long long i = 0; i < count; ++i) {
            const size_t v = static_cast<size_t>(i);
            cVec3 c = vec3_cross(vertices[v].position, vertices[(v + 1) % n].position);
            c.normalize();
            vertices[v].normal = c;
        }
    }
    if (keep_orientation) {
        // kept - turned, summed over the vertices.
        long long balance = 0;
#pragma omp parallel for schedule(static) reduction(+ : balance) if (n > k_parallel_vertices)
        for (long long i = 0; i < count; ++i) {
            const size_t v = static_cast<size_t>(i);
            float d = old[v].dot(vertices[v].normal);
            balance += (d < 0.0f || d != d) ? -1 : 1;
        }
        if (balance < 0) flip_normals(0);
    }
    vbo_current = 0;
}

void cMesh::flip_faces()
{
    const long long faces = static_cast<long long>(face_count());
    // Always forked; each iteration swaps within its own face.
#pragma omp parallel for schedule(static)
    for (long long f = 0; f < faces; ++f) flip_quad(static_cast<size_t>(f) * 4);
    vbo_current = 0;
}

void cMesh::flip_quad(size_t first_index)
{
    std::swap(quads[first_index], quads[first_index + 3]);
    std::swap(quads[first_index + 1], quads[first_index + 2]);
}

void cMesh::set_all_normals(const cVec3& normal)
{
    const size_t n = vertices.size();
    const long long count = static_cast<long long>(n);
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
    for (long long i = 0; i < count; ++i) vertices[static_cast<size_t>(i)].normal = normal;
    vbo_current = 0;
}

void cMesh::flip_normals(size_t first_vertex)
{
    const size_t n = vertices.size();
    if (first_vertex < n) {
        const long long first = static_cast<long long>(first_vertex);
        const long long end = static_cast<long long>(n);
#pragma omp parallel for schedule(static) if (n - first_vertex > k_parallel_vertices)
        for (long long i = first; i < end; ++i) {
            cVec3& v = vertices[static_cast<size_t>(i)].normal;
            v = -v;
        }
    }
    vbo_current = 0;
}

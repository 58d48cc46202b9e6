// Vertex normals from the faces that share a vertex, and face winding.
//
// The normal of a vertex sums the unit normals of its faces in face order
// (corner order within a face), as a serial pass over the faces adding to
// their corners would. Above the face threshold each thread sums the
// vertices that only its own run of faces touches, and the few vertices on
// the borders between runs are summed after it in face order, so the floats
// are the same at any thread count. With one thread the serial pass runs.
#include <omp.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <vector>

#include "foundation/geometry.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"

namespace {

cVec3 unit_face_normal(const std::vector<cMesh_vertex>& v, const uint32_t* q)
{
    cVec3 f{0.0f, 0.0f, 0.0f};
    quad_normal(f, v[q[0]].position, v[q[1]].position, v[q[2]].position, v[q[3]].position);
    f.normalize();
    return f;
}

// Sums the unit face normals at every vertex and sets them to length -1.
// The faces are split into one run per thread. A vertex whose corners all lie
// in one run is summed by that run's thread in its own face order; a vertex
// touched by several runs (few: those on the borders between runs) is summed
// afterwards by one thread, going through the runs' faces that touch such
// vertices in face order. Either way each vertex adds its faces in the serial
// order from zero, so the floats are those of the serial pass. False when the
// scratch does not fit in memory (4 bytes per vertex, and 4 bytes per face
// touching a border vertex); the normals are then left part-summed for the
// serial pass to redo.
bool sum_face_normals_by_runs(cMesh& mesh)
{
    constexpr uint32_t k_untouched = 0xFFFFFFFFu, k_shared = 0xFFFFFFFEu;
    std::vector<cMesh_vertex>& v = mesh.vertices;
    const std::vector<uint32_t>& quads = mesh.quads;
    const size_t n = v.size(), faces = quads.size() / 4;
    std::unique_ptr<uint32_t[]> owner;
    std::vector<std::vector<uint32_t>> border;
    try {
        check_mesh_allocation(n * sizeof(uint32_t));
        owner = std::make_unique_for_overwrite<uint32_t[]>(n);
        border.resize(static_cast<size_t>(omp_get_max_threads()));
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        return false;
    }
    std::atomic<bool> out_of_memory{false};
#pragma omp parallel
    {
        const size_t runs = static_cast<size_t>(omp_get_num_threads()), run = static_cast<size_t>(omp_get_thread_num());
        const uint32_t me = static_cast<uint32_t>(run);
        const size_t first_vertex = n * run / runs, last_vertex = n * (run + 1) / runs;
        const size_t first_face = faces * run / runs, last_face = faces * (run + 1) / runs;
        for (size_t i = first_vertex; i < last_vertex; ++i) {
            owner[i] = k_untouched;
            v[i].normal.set_all(0.0f);
        }
#pragma omp barrier
        // The owner of a vertex: the one run touching it, or k_shared. It
        // only goes untouched -> a run -> shared, so the outcome does not
        // depend on the order in which the threads arrive.
        for (size_t f = first_face; f < last_face; ++f) {
            const uint32_t* q = &quads[4 * f];
            if (!quad_corners_below(q, n)) continue;
            for (int k = 0; k < 4; ++k) {
                std::atomic_ref<uint32_t> slot(owner[q[k]]);
                uint32_t held = slot.load(std::memory_order_relaxed);
                if (held == me || held == k_shared) continue;
                if (held == k_untouched && slot.compare_exchange_strong(held, me, std::memory_order_relaxed)) continue;
                slot.store(k_shared, std::memory_order_relaxed);
            }
        }
#pragma omp barrier
        std::vector<uint32_t>& list = border[run];
        try {
            for (size_t f = first_face; f < last_face; ++f) {
                const uint32_t* q = &quads[4 * f];
                if (!quad_corners_below(q, n)) continue;
                const cVec3 fn = unit_face_normal(v, q);
                bool shared = false;
                for (int k = 0; k < 4; ++k) {
                    const uint32_t o = owner[q[k]];
                    if (o == me)
                        v[q[k]].normal.add(fn);
                    else
                        shared = true;
                }
                if (shared) {
                    if (list.size() == list.capacity()) check_mesh_allocation(std::max<size_t>(64, 2 * list.size()) * sizeof(uint32_t));
                    list.push_back(static_cast<uint32_t>(f));
                }
            }
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) std::terminate();
            out_of_memory.store(true, std::memory_order_relaxed);
        }
    }
    if (out_of_memory.load()) return false;
    // The border vertices, their faces in face order: the runs in turn.
    for (const std::vector<uint32_t>& list : border)
        for (const uint32_t f : list) {
            const uint32_t* q = &quads[4 * static_cast<size_t>(f)];
            const cVec3 fn = unit_face_normal(v, q);
            for (int k = 0; k < 4; ++k)
                if (owner[q[k]] == k_shared) v[q[k]].normal.add(fn);
        }
    const long long vertex_total = static_cast<long long>(n);
#pragma omp parallel for schedule(static)
    for (long long i = 0; i < vertex_total; ++i) v[static_cast<size_t>(i)].normal.set_length(-1.0f);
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
        // Splitting into runs pays off only when several threads share it.
        if (face_count() <= k_parallel_faces || omp_get_max_threads() == 1 || !sum_face_normals_by_runs(*this)) {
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

// Vertex normals from the faces that share a vertex, and face winding.
//
// The normal of a vertex sums the unit normals of its faces in face order
// (corner order within a face), as a serial pass over the faces adding to
// their corners would. Above the face threshold each thread sums the
// vertices that only its own run of faces touches, and the few vertices on
// the borders between runs are summed after it in face order, so the floats
// are the same at any thread count. With one thread the serial pass runs.
#include <omp.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <vector>

#include "foundation/geometry.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"

namespace {

// Faces are measured four at a time: their unit normals are needed in
// every path below and the square roots and divisions dominate the work.
constexpr size_t k_face_batch = 4;

// The unit normals of faces first .. first + count - 1 (count at most
// k_face_batch): the normal of the face's diagonals, scaled to unit length
// twice (as quad_normal and a further normalize do; the second pass changes
// the last bits). A face with a corner outside the vertex array gets
// usable[i] false. The four lanes take the same IEEE steps as the scalar
// form: a float square root equals the double root rounded to float, and a
// zero length divides by 1, which leaves the vector as it is.
void unit_face_normals(const std::vector<cMesh_vertex>& v, const std::vector<uint32_t>& quads, size_t first,
                       size_t count, bool usable[k_face_batch], cVec3 out[k_face_batch])
{
    const size_t n = v.size();
    alignas(16) float x[k_face_batch] = {}, y[k_face_batch] = {}, z[k_face_batch] = {};
    for (size_t i = 0; i < count; ++i) {
        const uint32_t* q = &quads[4 * (first + i)];
        usable[i] = quad_corners_below(q, n);
        if (!usable[i]) continue;
        const cVec3 c = vec3_cross(v[q[2]].position - v[q[0]].position, v[q[3]].position - v[q[1]].position);
        x[i] = c.x;
        y[i] = c.y;
        z[i] = c.z;
    }
#if defined(__SSE2__)
    __m128 vx = _mm_load_ps(x), vy = _mm_load_ps(y), vz = _mm_load_ps(z);
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    for (int round = 0; round < 2; ++round) {
        const __m128 sq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz));
        const __m128 len = _mm_sqrt_ps(sq);
        const __m128 none = _mm_cmpeq_ps(len, zero);
        const __m128 d = _mm_or_ps(_mm_and_ps(none, one), _mm_andnot_ps(none, len));
        vx = _mm_div_ps(vx, d);
        vy = _mm_div_ps(vy, d);
        vz = _mm_div_ps(vz, d);
    }
    _mm_store_ps(x, vx);
    _mm_store_ps(y, vy);
    _mm_store_ps(z, vz);
    for (size_t i = 0; i < count; ++i) out[i] = {x[i], y[i], z[i]};
#else
    for (size_t i = 0; i < count; ++i) {
        out[i] = {x[i], y[i], z[i]};
        out[i].normalize();
        out[i].normalize();
    }
#endif
}

// Sums the unit face normals at every vertex and sets them to length -1.
// The faces are split into one run per thread. A vertex whose corners all lie
// in one run is summed by that run's thread in its own face order; a vertex
// touched by several runs (few: those on the borders between runs) is summed
// afterwards by the thread whose range of vertices holds it, going through
// the runs' faces that touch such vertices in face order. Either way each vertex adds its faces in the serial
// order from zero, so the floats are those of the serial pass. A run's first
// face at a vertex stores 0 + its normal rather than adding to a cleared sum
// (the same floats, -0 included), and untouched vertices are cleared in the
// closing pass, so the vertices are not swept once more to clear them first.
// False when the scratch does not fit in memory (1 byte per vertex, and 4
// bytes per face touching a border vertex); the normals are then left
// part-summed for the serial pass to redo.
bool sum_face_normals_by_runs(cMesh& mesh)
{
    // Owner bytes: a run's number, that number with k_started once its first
    // face has been stored, k_shared or k_untouched. A byte a vertex keeps
    // the table in the threads' caches; it allows up to k_most_runs runs.
    constexpr uint8_t k_untouched = 0xFF, k_shared = 0xFE, k_started = 0x80;
    constexpr int k_most_runs = 64;
    std::vector<cMesh_vertex>& v = mesh.vertices;
    const std::vector<uint32_t>& quads = mesh.quads;
    const size_t n = v.size(), faces = quads.size() / 4;
    const int team = std::min(omp_get_max_threads(), k_most_runs);
    std::unique_ptr<uint8_t[]> owner;
    std::vector<std::vector<uint32_t>> border;
    try {
        check_mesh_allocation(n);
        owner = std::make_unique_for_overwrite<uint8_t[]>(n);
        border.resize(static_cast<size_t>(team));
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        return false;
    }
    const cVec3 zero{0.0f, 0.0f, 0.0f};
    std::atomic<bool> out_of_memory{false};
#pragma omp parallel num_threads(team)
    {
        const size_t runs = static_cast<size_t>(omp_get_num_threads()), run = static_cast<size_t>(omp_get_thread_num());
        const uint8_t me = static_cast<uint8_t>(run), me_started = static_cast<uint8_t>(run | k_started);
        const size_t first_vertex = n * run / runs, last_vertex = n * (run + 1) / runs;
        const size_t first_face = faces * run / runs, last_face = faces * (run + 1) / runs;
        std::fill(owner.get() + first_vertex, owner.get() + last_vertex, k_untouched);
#pragma omp barrier
        // The owner of a vertex: the one run touching it, or k_shared. Every
        // run first writes its number at its corners; of several runs at a
        // vertex one number stays, so each of the others then reads a number
        // not its own and marks the vertex shared. Only plain stores race,
        // and the outcome does not depend on which of them lands last.
        for (size_t f = first_face; f < last_face; ++f) {
            const uint32_t* q = &quads[4 * f];
            if (!quad_corners_below(q, n)) continue;
            for (int k = 0; k < 4; ++k) std::atomic_ref<uint8_t>(owner[q[k]]).store(me, std::memory_order_relaxed);
        }
#pragma omp barrier
        for (size_t f = first_face; f < last_face; ++f) {
            const uint32_t* q = &quads[4 * f];
            if (!quad_corners_below(q, n)) continue;
            for (int k = 0; k < 4; ++k) {
                std::atomic_ref<uint8_t> slot(owner[q[k]]);
                if (slot.load(std::memory_order_relaxed) != me) slot.store(k_shared, std::memory_order_relaxed);
            }
        }
#pragma omp barrier
        // Only this run's faces touch the vertices it owns, so their owner
        // words are read and written here by this thread alone.
        std::vector<uint32_t>& list = border[run];
        try {
            bool usable[k_face_batch];
            cVec3 normal[k_face_batch];
            for (size_t batch = first_face; batch < last_face; batch += k_face_batch) {
                const size_t count = std::min(k_face_batch, last_face - batch);
                unit_face_normals(v, quads, batch, count, usable, normal);
                for (size_t i = 0; i < count; ++i) {
                    if (!usable[i]) continue;
                    const uint32_t* q = &quads[4 * (batch + i)];
                    const cVec3& fn = normal[i];
                    bool shared = false;
                    for (int k = 0; k < 4; ++k) {
                        uint8_t& o = owner[q[k]];
                        cVec3& sum = v[q[k]].normal;
                        if (o == me_started) {
                            sum.add(fn);
                        } else if (o == me) {
                            sum = zero;
                            sum.add(fn);
                            o = me_started;
                        } else {
                            shared = true;
                        }
                    }
                    if (shared) {
                        if (list.size() == list.capacity())
                            check_mesh_allocation(std::max<size_t>(64, 2 * list.size()) * sizeof(uint32_t));
                        list.push_back(static_cast<uint32_t>(batch + i));
                    }
                }
            }
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) std::terminate();
            out_of_memory.store(true, std::memory_order_relaxed);
        }
#pragma omp barrier
        if (!out_of_memory.load(std::memory_order_relaxed)) {
            // The border vertices in this thread's range of vertices, their
            // faces in face order: the runs' lists in turn, after one sweep
            // clearing them.
            auto mine = [&](uint32_t i) { return owner[i] == k_shared && i >= first_vertex && i < last_vertex; };
            for (const std::vector<uint32_t>& faces_of_run : border)
                for (const uint32_t f : faces_of_run) {
                    const uint32_t* q = &quads[4 * static_cast<size_t>(f)];
                    for (int k = 0; k < 4; ++k)
                        if (mine(q[k])) v[q[k]].normal = zero;
                }
            for (const std::vector<uint32_t>& faces_of_run : border)
                for (const uint32_t f : faces_of_run) {
                    const uint32_t* q = &quads[4 * static_cast<size_t>(f)];
                    if (!mine(q[0]) && !mine(q[1]) && !mine(q[2]) && !mine(q[3])) continue;
                    bool usable[k_face_batch];
                    cVec3 fn[k_face_batch];
                    unit_face_normals(v, quads, f, 1, usable, fn);
                    for (int k = 0; k < 4; ++k)
                        if (mine(q[k])) v[q[k]].normal.add(fn[0]);
                }
            // Every sum of this range is complete: those of owned vertices
            // before the barrier, those of border vertices just now.
            for (size_t i = first_vertex; i < last_vertex; ++i) {
                if (owner[i] == k_untouched)
                    v[i].normal = zero;
                else
                    v[i].normal.set_length(-1.0f);
            }
        }
    }
    if (out_of_memory.load()) return false;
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
            const size_t faces = quads.size() / 4;
            bool usable[k_face_batch];
            cVec3 normal[k_face_batch];
            for (size_t batch = 0; batch < faces; batch += k_face_batch) {
                const size_t in_batch = std::min(k_face_batch, faces - batch);
                unit_face_normals(vertices, quads, batch, in_batch, usable, normal);
                for (size_t i = 0; i < in_batch; ++i) {
                    if (!usable[i]) continue;
                    const uint32_t* q = &quads[4 * (batch + i)];
                    for (int k = 0; k < 4; ++k) vertices[q[k]].normal.add(normal[i]);
                }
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

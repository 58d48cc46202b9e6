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
void unit_face_normals(const cMesh_vertex* v, size_t n, const uint32_t* quads, size_t first, size_t count,
                       bool usable[k_face_batch], cVec3 out[k_face_batch])
{
    cVec3 c[k_face_batch] = {};
    for (size_t i = 0; i < count; ++i) {
        const uint32_t* q = &quads[4 * (first + i)];
        usable[i] = quad_corners_below(q, n);
        if (usable[i]) c[i] = vec3_cross(v[q[2]].position - v[q[0]].position, v[q[3]].position - v[q[1]].position);
    }
#if defined(__SSE2__)
    // Built in registers: lanes stored one by one and loaded as a vector
    // would wait for the stores.
    __m128 vx = _mm_setr_ps(c[0].x, c[1].x, c[2].x, c[3].x);
    __m128 vy = _mm_setr_ps(c[0].y, c[1].y, c[2].y, c[3].y);
    __m128 vz = _mm_setr_ps(c[0].z, c[1].z, c[2].z, c[3].z);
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
    alignas(16) float x[k_face_batch], y[k_face_batch], z[k_face_batch];
    _mm_store_ps(x, vx);
    _mm_store_ps(y, vy);
    _mm_store_ps(z, vz);
    for (size_t i = 0; i < count; ++i) out[i] = {x[i], y[i], z[i]};
#else
    for (size_t i = 0; i < count; ++i) {
        out[i] = c[i];
        out[i].normalize();
        out[i].normalize();
    }
#endif
}

// Summed normals waiting to be scaled to length -1, as cVec3::set_length(-1)
// does, four at a time: the square root and the division are the costly
// steps. The lanes take the scalar form's IEEE steps: (x² + y²) + z², a
// float square root (equal to the double root rounded to float), -1 / len
// and three products; a sum of length 0 is left as it is.
class cPending_normals {
public:
    void add(cVec3& n)
    {
        at_[count_++] = &n;
        if (count_ == 4) flush();
    }
    void flush()
    {
        if (count_ == 0) return;
#if defined(__SSE2__)
        alignas(16) float x[4] = {}, y[4] = {}, z[4] = {}, len[4];
        for (int i = 0; i < count_; ++i) {
            x[i] = at_[i]->x;
            y[i] = at_[i]->y;
            z[i] = at_[i]->z;
        }
        __m128 vx = _mm_load_ps(x), vy = _mm_load_ps(y), vz = _mm_load_ps(z);
        const __m128 l = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(vx, vx), _mm_mul_ps(vy, vy)), _mm_mul_ps(vz, vz)));
        const __m128 none = _mm_cmpeq_ps(l, _mm_setzero_ps());
        const __m128 k = _mm_div_ps(_mm_set1_ps(-1.0f), _mm_or_ps(_mm_and_ps(none, _mm_set1_ps(1.0f)), _mm_andnot_ps(none, l)));
        _mm_store_ps(len, l);
        _mm_store_ps(x, _mm_mul_ps(vx, k));
        _mm_store_ps(y, _mm_mul_ps(vy, k));
        _mm_store_ps(z, _mm_mul_ps(vz, k));
        for (int i = 0; i < count_; ++i)
            if (len[i] != 0.0f) *at_[i] = {x[i], y[i], z[i]};
#else
        for (int i = 0; i < count_; ++i) at_[i]->set_length(-1.0f);
#endif
        count_ = 0;
    }

private:
    cVec3* at_[4];
    int count_ = 0;
};

// Sums the unit face normals at every vertex and sets them to length -1, in
// one pass over the vertices' memory where the faces allow it.
//
// The faces are split into one run per thread. Every vertex first gets the
// last face that names it: each run stores its face numbers at its corners
// in increasing order, so of several runs at a vertex the stored number is
// some run's last face there; each run then marks shared every corner whose
// number lies outside its own faces. A vertex whose faces all lie in one run
// is summed by that run's thread in face order and scaled as soon as its last
// face has been added, while its memory is still at hand. A vertex touched by
// several runs (few: those on the borders between runs) is summed afterwards
// by the thread whose range of vertices holds it, going through the runs'
// faces that touch such vertices in face order. Either way each vertex adds
// its faces in the serial order from zero, so the floats are those of the
// serial pass at any thread count. A run's first face at a vertex stores
// 0 + its normal rather than adding to a cleared sum (the same floats, -0
// included), and untouched vertices are cleared in the closing sweep of the
// table, so the vertices are not swept to clear them first. With one run
// nothing is shared and the marking pass is left out.
// False when the scratch does not fit in memory (4 bytes per vertex, and 4
// bytes per face touching a border vertex); the normals are then left
// part-summed for the plain pass to redo.
bool sum_face_normals_by_runs(cMesh& mesh)
{
    // A vertex's word: its last face, with k_started once its owner has
    // stored its first face; k_shared or k_untouched. Face numbers stay below
    // 2^28 (the index limit), clear of those bits.
    constexpr uint32_t k_untouched = 0xFFFFFFFFu, k_shared = 0xFFFFFFFEu, k_started = 0x80000000u;
    cMesh_vertex* const vertex_data = mesh.vertices.data();
    const uint32_t* const quad_data = mesh.quads.data();
    const size_t n = mesh.vertices.size(), faces = mesh.quads.size() / 4;
    if (faces >= k_started) return false;
    const int team = static_cast<int>(std::min<size_t>(static_cast<size_t>(omp_get_max_threads()), faces));
    std::unique_ptr<uint32_t[]> last_words;
    std::vector<std::vector<uint32_t>> border;
    try {
        check_mesh_allocation(n * sizeof(uint32_t));
        last_words = std::make_unique_for_overwrite<uint32_t[]>(n);
        border.resize(static_cast<size_t>(team));
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        return false;
    }
    const cVec3 zero{0.0f, 0.0f, 0.0f};
    std::atomic<bool> out_of_memory{false};
#pragma omp parallel num_threads(team)
    {
        // The thread's own copies of the pointers, kept in registers.
        cMesh_vertex* const v = vertex_data;
        const uint32_t* const quads = quad_data;
        uint32_t* const last = last_words.get();
        const size_t runs = static_cast<size_t>(omp_get_num_threads()), run = static_cast<size_t>(omp_get_thread_num());
        const size_t first_vertex = n * run / runs, last_vertex = n * (run + 1) / runs;
        const uint32_t first_face = static_cast<uint32_t>(faces * run / runs);
        const uint32_t end_face = static_cast<uint32_t>(faces * (run + 1) / runs);
        std::fill(last + first_vertex, last + last_vertex, k_untouched);
#pragma omp barrier
        // Only plain stores race here, and a run's own stores at a vertex
        // come in increasing order, so the number left is the last face of
        // the run that stored last.
        for (uint32_t f = first_face; f < end_face; ++f) {
            const uint32_t* q = &quads[4 * static_cast<size_t>(f)];
            if (!quad_corners_below(q, n)) continue;
            for (int k = 0; k < 4; ++k) std::atomic_ref<uint32_t>(last[q[k]]).store(f, std::memory_order_relaxed);
        }
#pragma omp barrier
        if (runs > 1) {
            // A run that finds another run's face (or the mark) at one of its
            // corners shares that vertex; the run whose number stayed learns
            // it from the others' marks. Every store here is the mark.
            for (uint32_t f = first_face; f < end_face; ++f) {
                const uint32_t* q = &quads[4 * static_cast<size_t>(f)];
                if (!quad_corners_below(q, n)) continue;
                for (int k = 0; k < 4; ++k) {
                    std::atomic_ref<uint32_t> word(last[q[k]]);
                    const uint32_t w = word.load(std::memory_order_relaxed);
                    if ((w < first_face || w >= end_face) && w != k_shared) word.store(k_shared, std::memory_order_relaxed);
                }
            }
#pragma omp barrier
        }
        // Only this run's faces touch the vertices it owns, so their words
        // are read and written here by this thread alone; the words of shared
        // vertices are only read.
        std::vector<uint32_t>& list = border[run];
        try {
            bool usable[k_face_batch];
            cVec3 normal[k_face_batch];
            cPending_normals complete;
            for (uint32_t batch = first_face; batch < end_face; batch += k_face_batch) {
                const size_t count = std::min<size_t>(k_face_batch, end_face - batch);
                unit_face_normals(v, n, quads, batch, count, usable, normal);
                for (size_t i = 0; i < count; ++i) {
                    if (!usable[i]) continue;
                    const uint32_t f = batch + static_cast<uint32_t>(i);
                    const uint32_t* q = &quads[4 * static_cast<size_t>(f)];
                    const cVec3& fn = normal[i];
                    bool shared = false;
                    unsigned finished = 0;  // bit k: this is the last face at corner k's vertex
                    for (int k = 0; k < 4; ++k) {
                        uint32_t& w = last[q[k]];
                        if (w == k_shared) {
                            shared = true;
                            continue;
                        }
                        cVec3& sum = v[q[k]].normal;
                        if (w & k_started) {
                            sum.add(fn);
                        } else {
                            sum = zero;
                            sum.add(fn);
                            w |= k_started;
                        }
                        finished |= ((w & ~k_started) == f ? 1u : 0u) << k;
                    }
                    // A vertex whose last face this is is complete once all
                    // four corners are in; a vertex at two corners is scaled once.
                    for (int k = 0; finished != 0; ++k, finished >>= 1) {
                        if (!(finished & 1u)) continue;
                        if ((k > 0 && q[k] == q[0]) || (k > 1 && q[k] == q[1]) || (k > 2 && q[k] == q[2])) continue;
                        complete.add(v[q[k]].normal);
                    }
                    if (shared) {
                        if (list.size() == list.capacity())
                            check_mesh_allocation(std::max<size_t>(64, 2 * list.size()) * sizeof(uint32_t));
                        list.push_back(f);
                    }
                }
            }
            complete.flush();
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) std::terminate();
            out_of_memory.store(true, std::memory_order_relaxed);
        }
#pragma omp barrier
        if (!out_of_memory.load(std::memory_order_relaxed)) {
            // The border vertices in this thread's range of vertices, their
            // faces in face order: the runs' lists in turn, after one sweep
            // clearing them.
            auto mine = [&](uint32_t i) { return last[i] == k_shared && i >= first_vertex && i < last_vertex; };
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
                    unit_face_normals(v, n, quads, f, 1, usable, fn);
                    for (int k = 0; k < 4; ++k)
                        if (mine(q[k])) v[q[k]].normal.add(fn[0]);
                }
            // The owned sums of this range were scaled in the face pass; the
            // border sums are complete now, and untouched vertices get zero.
            cPending_normals complete;
            for (size_t i = first_vertex; i < last_vertex; ++i) {
                if (last[i] == k_untouched)
                    v[i].normal = zero;
                else if (last[i] == k_shared)
                    complete.add(v[i].normal);
            }
            complete.flush();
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
        // Small meshes and one thread take the plain pass (at one thread it
        // costs fewer steps than the runs' bookkeeping), as does any mesh
        // when the runs' scratch does not fit.
        if (face_count() <= k_parallel_faces || omp_get_max_threads() == 1 || !sum_face_normals_by_runs(*this)) {
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
            for (long long i = 0; i < count; ++i) vertices[static_cast<size_t>(i)].normal.set_all(0.0f);
            const size_t faces = quads.size() / 4;
            bool usable[k_face_batch];
            cVec3 normal[k_face_batch];
            for (size_t batch = 0; batch < faces; batch += k_face_batch) {
                const size_t in_batch = std::min(k_face_batch, faces - batch);
                unit_face_normals(vertices.data(), n, quads.data(), batch, in_batch, usable, normal);
                for (size_t i = 0; i < in_batch; ++i) {
                    if (!usable[i]) continue;
                    const uint32_t* q = &quads[4 * (batch + i)];
                    for (int k = 0; k < 4; ++k) vertices[q[k]].normal.add(normal[i]);
                }
            }
#pragma omp parallel if (n > k_parallel_vertices)
            {
                cPending_normals complete;
#pragma omp for schedule(static)
                for (long long i = 0; i < count; ++i) complete.add(vertices[static_cast<size_t>(i)].normal);
                complete.flush();
            }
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

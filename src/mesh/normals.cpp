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
#include <bit>
#include <exception>
#include <memory>
#include <vector>

#include "foundation/geometry.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/normal_lanes.h"

namespace {

// Adds a face normal row (x, y, z, 0) to the normal at p, or stores 0 + the
// row where not started (the vertex's first face: the same floats as a
// cleared sum, -0 included). The 16 bytes at p hold the normal and the
// colour beside it; the colour goes back unchanged.
alignas(16) constexpr uint32_t k_keep_sum[2][4] = {{0, 0, 0, 0}, {~0u, ~0u, ~0u, ~0u}};

inline void add_face_row(float* p, const float* row, bool started)
{
#if defined(__SSE2__)
    const __m128 old = _mm_loadu_ps(p);
    const __m128 kept = _mm_and_ps(old, _mm_load_ps(reinterpret_cast<const float*>(k_keep_sum[started ? 1 : 0])));
    _mm_storeu_ps(p, xyz_with_w(_mm_add_ps(kept, _mm_load_ps(row)), old));
#else
    for (int i = 0; i < 3; ++i) p[i] = (started ? p[i] : 0.0f) + row[i];
#endif
}

// The unit normal of one face, reading exactly the corners' positions (the
// border pass reads positions of vertices other threads are writing the
// normals of); the same floats as the lanes of unit_face_normal_block.
cVec3 unit_face_normal(const cMesh_vertex* v, const uint32_t* q)
{
    cVec3 c = vec3_cross(v[q[2]].position - v[q[0]].position, v[q[3]].position - v[q[1]].position);
    c.normalize();
    c.normalize();
    return c;
}

// Adds the unit normal of each face of `faces` (in their order) to those of
// its corners `mine` picks: a thread's share of the vertices that several
// runs of faces name, after the runs' own sums.
template <typename Mine>
void add_faces_to_mine(cMesh_vertex* v, const uint32_t* quads, const std::vector<uint32_t>& faces, Mine&& mine)
{
    for (const uint32_t f : faces) {
        const uint32_t* q = &quads[4 * static_cast<size_t>(f)];
        const bool m[4] = {mine(q[0]), mine(q[1]), mine(q[2]), mine(q[3])};
        if (!m[0] && !m[1] && !m[2] && !m[3]) continue;
        const cVec3 fn = unit_face_normal(v, q);
        for (int k = 0; k < 4; ++k)
            if (m[k]) v[q[k]].normal.add(fn);
    }
}

// How a parallel sum ended: done; not tried, the mesh not suiting it (the
// normals untouched); or given up for want of memory, the normals part-summed.
enum class cParallel_sum { done, unsuited, out_of_memory };

// Sets normals from..to - 1 to zero, their colours kept.
inline void clear_normals(cMesh_vertex* v, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i) v[i].normal = cVec3{0.0f, 0.0f, 0.0f};
}

// How many blocks ahead the range path asks for the vertex lines it will
// clear: about the time a fetch from memory takes, in blocks.
constexpr size_t k_prefetch_blocks = 4;

// The range path of the sum, for meshes whose faces come in about the order
// of their vertices (a grid in row order, a generated surface): each run of
// faces then names a range of vertices of its own, and neighbouring runs
// share only the vertices where their ranges overlap.
//
// A first pass over the faces alone finds the range of vertices every run
// names, and for each block of k_normal_block faces the highest vertex it
// names and the lowest that the run's later blocks name. The part of a run's
// range that no other run's range touches is its own: only its faces name
// those vertices. Each thread then goes through its run's blocks once: it
// clears its own vertices just before the first block that may name them,
// adds each face's unit normal to them in face order, and scales them as soon
// as no later block of the run names them, while they are still in cache;
// faces naming a vertex outside its own part go on a list. The vertices
// outside every run's own part (the overlaps, and vertices no face names) are
// then summed by the thread whose range of vertices holds them, from the
// runs' lists in face order. Each vertex adds its faces in the serial order
// from zero, so the floats are those of the serial pass at any thread count.
//
// Unsuited when the parts leave more than an eighth of the vertices
// outside (faces in no useful order): the lists would be long.
cParallel_sum sum_face_normals_by_ranges(cMesh& mesh)
{
    cMesh_vertex* const vertex_data = mesh.vertices.data();
    const uint32_t* const quad_data = mesh.quads.data();
    const size_t n = mesh.vertices.size(), faces = mesh.quads.size() / 4;
    if (n >= 0xFFFFFFFFu) return cParallel_sum::unsuited;
    const size_t blocks = (faces + k_normal_block - 1) / k_normal_block;
    const int team = static_cast<int>(std::min<size_t>(static_cast<size_t>(omp_get_max_threads()), blocks));
    if (team < 2) return cParallel_sum::unsuited;
    // Per block: the highest vertex it names, then the lowest the run's later
    // blocks name (at first the block's own lowest). Per run: its range and
    // its own part, half open.
    std::unique_ptr<uint32_t[]> block_high, later_low;
    std::vector<uint32_t> run_low, run_high, own_from, own_to;
    std::vector<std::pair<uint32_t, uint32_t>> parts;  // the runs' own parts in order
    std::vector<std::vector<uint32_t>> border;
    try {
        check_mesh_allocation(2 * blocks * sizeof(uint32_t));
        block_high = std::make_unique_for_overwrite<uint32_t[]>(blocks);
        later_low = std::make_unique_for_overwrite<uint32_t[]>(blocks);
        const size_t runs = static_cast<size_t>(team);
        run_low.resize(runs);
        run_high.resize(runs);
        own_from.resize(runs);
        own_to.resize(runs);
        parts.reserve(runs);
        border.resize(runs);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        return cParallel_sum::unsuited;
    }
    const uint32_t vertex_count = static_cast<uint32_t>(n);
    std::atomic<bool> out_of_memory{false};
    bool suited = true;
#pragma omp parallel num_threads(team)
    {
        cMesh_vertex* const v = vertex_data;
        const uint32_t* const quads = quad_data;
        const size_t runs = static_cast<size_t>(omp_get_num_threads()), run = static_cast<size_t>(omp_get_thread_num());
        const size_t first_block = blocks * run / runs, end_block = blocks * (run + 1) / runs;
        const size_t first_face = first_block * k_normal_block, end_face = std::min(faces, end_block * k_normal_block);
        // The vertices each block names; corners out of range name none.
        for (size_t b = first_block; b < end_block; ++b) {
            const size_t first = b * k_normal_block, count = std::min(k_normal_block, faces - first);
            vertex_number_bounds(quads + 4 * first, 4 * count, vertex_count, later_low[b], block_high[b]);
        }
        uint32_t low = 0xFFFFFFFFu, high = 0;
        for (size_t b = end_block; b-- > first_block;) {
            const uint32_t own = later_low[b];
            later_low[b] = low;
            low = std::min(low, own);
            high = std::max(high, block_high[b]);
        }
        run_low[run] = low;
        run_high[run] = high;
#pragma omp barrier
        {
            // This run's own part: its range less every other run's range
            // (of one that lies inside it, the larger side is kept).
            uint32_t from = low, to = low < vertex_count && low <= high ? high + 1 : low;
            for (size_t other = 0; other < runs && from < to; ++other) {
                const uint32_t other_from = run_low[other], other_to = run_high[other] + 1;
                if (other == run || other_from >= vertex_count || other_from >= other_to) continue;
                if (other_to <= from || other_from >= to) continue;
                if (other_from <= from)
                    from = std::min(to, other_to);
                else if (other_to >= to)
                    to = other_from;
                else if (other_from - from >= to - other_to)
                    to = other_from;
                else
                    from = other_to;
            }
            if (from >= to) from = to = 0;
            own_from[run] = from;
            own_to[run] = to;
        }
#pragma omp barrier
        // Every thread comes to the same answer from the same parts.
        size_t owned = 0;
        for (size_t r = 0; r < runs; ++r) owned += own_to[r] - own_from[r];
        const bool go_on = n - owned <= n / 8;
        if (run == 0) suited = go_on;
        if (go_on) {
            const uint32_t from = own_from[run], to = own_to[run], span = to - from;
            std::vector<uint32_t>& list = border[run];
            size_t first_complete = first_face;
            while (first_complete < end_face && !quad_corners_below(&quads[4 * first_complete], n)) ++first_complete;
            const uint32_t safe_vertex = first_complete < end_face ? quads[4 * first_complete] : 0;
            uint32_t cleared = from, scaled = from;
            try {
                cFace_normal_block block;
                for (size_t b = first_block; b < end_block; ++b) {
                    const size_t first = b * k_normal_block, count = std::min(k_normal_block, faces - first);
                    const uint32_t ahead = std::min(to, block_high[b] + 1);
                    if (ahead > cleared) {
                        clear_normals(v, cleared, ahead);
                        cleared = ahead;
                    }
                    // The lines a later block will clear are asked for now, so
                    // that their fetch overlaps the arithmetic in between.
                    if (b + k_prefetch_blocks < end_block) {
                        const uint32_t start = std::max(cleared, std::min(to, block_high[b + k_prefetch_blocks - 1] + 1));
                        const uint32_t next = std::min(to, block_high[b + k_prefetch_blocks] + 1);
                        if (start < next) {
                            const char* line = reinterpret_cast<const char*>(&v[start].normal);
                            const char* const end = reinterpret_cast<const char*>(v + next);
                            for (; line < end; line += 64) __builtin_prefetch(line, 1, 3);
                        }
                    }
                    if (first + count > first_complete) {
                        unit_face_normal_block(v, n, quads, first, count, safe_vertex, block);
                        for (uint64_t left = add_face_block(v, quads + 4 * first, block, from, span); left != 0;
                             left &= left - 1) {
                            if (list.size() == list.capacity())
                                check_mesh_allocation(std::max<size_t>(64, 2 * list.size()) * sizeof(uint32_t));
                            list.push_back(static_cast<uint32_t>(first) + static_cast<uint32_t>(std::countr_zero(left)));
                        }
                    }
                    // No later face of the run names a vertex below `done`.
                    const uint32_t done = std::min(to, later_low[b]);
                    if (done > cleared) {
                        clear_normals(v, cleared, done);
                        cleared = done;
                    }
                    if (done > scaled) {
                        scale_normals_in_range(v, scaled, done - scaled);
                        scaled = done;
                    }
                }
            } catch (const std::exception& e) {
                if (!is_memory_failure(e)) std::terminate();
                out_of_memory.store(true, std::memory_order_relaxed);
            }
            if (cleared < to) clear_normals(v, cleared, to);
            if (scaled < to) scale_normals_in_range(v, scaled, to - scaled);
#pragma omp single
            {
                for (size_t r = 0; r < runs; ++r)
                    if (own_from[r] < own_to[r]) parts.emplace_back(own_from[r], own_to[r]);
                std::sort(parts.begin(), parts.end());
            }
            if (!out_of_memory.load(std::memory_order_relaxed)) {
                // The vertices of no run's own part in this thread's range
                // of vertices: the gaps between the parts, in order.
                const uint32_t mine_from = static_cast<uint32_t>(n * run / runs);
                const uint32_t mine_to = static_cast<uint32_t>(n * (run + 1) / runs);
                auto each_gap = [&](auto&& use) {
                    uint32_t at = mine_from;
                    for (const auto& [part_from, part_to] : parts) {
                        if (part_to <= at) continue;
                        if (part_from >= mine_to) break;
                        if (part_from > at) use(at, part_from);
                        at = part_to;
                    }
                    if (at < mine_to) use(at, mine_to);
                };
                auto mine = [&](uint32_t i) {
                    if (i < mine_from || i >= mine_to) return false;
                    auto after = std::upper_bound(parts.begin(), parts.end(), std::make_pair(i, 0xFFFFFFFFu));
                    return after == parts.begin() || i >= std::prev(after)->second;
                };
                each_gap([&](uint32_t from_vertex, uint32_t to_vertex) { clear_normals(v, from_vertex, to_vertex); });
                // Only the runs whose range meets this thread's vertices.
                for (size_t r = 0; r < runs; ++r)
                    if (run_low[r] < mine_to && run_high[r] >= mine_from) add_faces_to_mine(v, quads, border[r], mine);
                each_gap([&](uint32_t from_vertex, uint32_t to_vertex) {
                    scale_normals_in_range(v, from_vertex, to_vertex - from_vertex);
                });
            }
        }
    }
    if (!suited) return cParallel_sum::unsuited;
    return out_of_memory.load() ? cParallel_sum::out_of_memory : cParallel_sum::done;
}

// Sums the unit face normals at every vertex and sets them to length -1.
//
// The faces are split into one run per thread. Every vertex first gets the
// last face that names it: each run stores its face numbers at its corners
// in increasing order, so of several runs at a vertex the stored number is
// some run's last face there; each run then marks shared every corner whose
// number lies outside its own faces. A vertex whose faces all lie in one run
// is summed by that run's thread in face order. A vertex touched by several
// runs (few: those on the borders between runs) is summed afterwards by the
// thread whose range of vertices holds it, going through the runs' faces
// that touch such vertices in face order. Either way each vertex adds its
// faces in the serial order from zero, so the floats are those of the serial
// pass at any thread count. A run's first face at a vertex stores 0 + its
// normal rather than adding to a cleared sum (the same floats, -0 included),
// so the vertices are not swept to clear them first; one closing sweep of
// each thread's range of vertices scales every sum and clears the untouched
// vertices. (Scaling each sum as its last face comes in, while its memory is
// at hand, cost more in bookkeeping at every corner than the sweep costs.)
// With one run nothing is shared and the marking pass is left out.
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
            const uint32_t span = end_face - first_face;  // w - first_face >= span: w lies outside
            for (uint32_t f = first_face; f < end_face; ++f) {
                const uint32_t* q = &quads[4 * static_cast<size_t>(f)];
                if (!quad_corners_below(q, n)) continue;
                for (int k = 0; k < 4; ++k) {
                    std::atomic_ref<uint32_t> word(last[q[k]]);
                    const uint32_t w = word.load(std::memory_order_relaxed);
                    if (w - first_face >= span && w != k_shared) word.store(k_shared, std::memory_order_relaxed);
                }
            }
#pragma omp barrier
        }
        // Only this run's faces touch the vertices it owns, so their words
        // and normals are read and written here by this thread alone; the
        // words of shared vertices are only read, and their normals (which
        // the 16-byte position reads of the face blocks overlap) are not
        // written before the next barrier.
        // A face with a corner out of range reads, instead of its corners,
        // a corner of the run's first complete face: one of this run's own
        // vertices or a shared one, both left alone by the other threads. A
        // run without a complete face has nothing to add.
        std::vector<uint32_t>& list = border[run];
        uint32_t first_complete = first_face;
        while (first_complete < end_face && !quad_corners_below(&quads[4 * static_cast<size_t>(first_complete)], n))
            ++first_complete;
        try {
            cFace_normal_block block;
            const uint32_t safe_vertex = first_complete < end_face ? quads[4 * static_cast<size_t>(first_complete)] : 0;
            for (uint32_t batch = first_complete; batch < end_face; batch += k_normal_block) {
                const size_t count = std::min<size_t>(k_normal_block, end_face - batch);
                unit_face_normal_block(v, n, quads, batch, count, safe_vertex, block);
                for (uint64_t left = block.usable; left != 0; left &= left - 1) {
                    const int i = std::countr_zero(left);
                    const uint32_t f = batch + static_cast<uint32_t>(i);
                    const uint32_t* q = &quads[4 * static_cast<size_t>(f)];
                    const uint32_t c[4] = {q[0], q[1], q[2], q[3]};
                    bool shared = false;
                    for (int k = 0; k < 4; ++k) {
                        const uint32_t w = last[c[k]];
                        if (w == k_shared) {
                            shared = true;
                            continue;
                        }
                        const bool started = (w & k_started) != 0;
                        add_face_row(&v[c[k]].normal.x, block.row[i], started);
                        if (!started) last[c[k]] = w | k_started;
                    }
                    if (shared) {
                        if (list.size() == list.capacity())
                            check_mesh_allocation(std::max<size_t>(64, 2 * list.size()) * sizeof(uint32_t));
                        list.push_back(f);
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
            auto mine = [&](uint32_t i) { return last[i] == k_shared && i >= first_vertex && i < last_vertex; };
            for (const std::vector<uint32_t>& faces_of_run : border)
                for (const uint32_t f : faces_of_run) {
                    const uint32_t* q = &quads[4 * static_cast<size_t>(f)];
                    for (int k = 0; k < 4; ++k)
                        if (mine(q[k])) v[q[k]].normal = zero;
                }
            for (const std::vector<uint32_t>& faces_of_run : border) add_faces_to_mine(v, quads, faces_of_run, mine);
            // Every sum of this range is complete now: all scaled (those of
            // untouched vertices too, whatever they held), then untouched
            // vertices get zero.
            scale_normals_in_range(v, first_vertex, last_vertex - first_vertex);
            for (size_t i = first_vertex; i < last_vertex; ++i)
                if (last[i] == k_untouched) v[i].normal = zero;
        }
    }
    if (out_of_memory.load()) return false;
    return true;
}

// The serial pass: clear, add every complete face's unit normal to its
// corners in face order, scale every sum.
void sum_face_normals_in_order(cMesh& mesh)
{
    cMesh_vertex* const v = mesh.vertices.data();
    const uint32_t* const quads = mesh.quads.data();
    const size_t n = mesh.vertices.size(), faces = mesh.quads.size() / 4;
    const long long count = static_cast<long long>(n);
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
    for (long long i = 0; i < count; ++i) v[i].normal.set_all(0.0f);
    cFace_normal_block block;
    for (size_t batch = 0; batch < faces; batch += k_normal_block) {
        unit_face_normal_block(v, n, quads, batch, std::min(k_normal_block, faces - batch), 0, block);
        for (uint64_t left = block.usable; left != 0; left &= left - 1) {
            const int i = std::countr_zero(left);
            const uint32_t* q = &quads[4 * (batch + static_cast<size_t>(i))];
            for (int k = 0; k < 4; ++k) add_normal_row(&v[q[k]].normal.x, block.row[i]);
        }
    }
#pragma omp parallel if (n > k_parallel_vertices)
    {
        const size_t parts = static_cast<size_t>(omp_get_num_threads()), part = static_cast<size_t>(omp_get_thread_num());
        const size_t first = n * part / parts;
        scale_normals_in_range(v, first, n * (part + 1) / parts - first);
    }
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
        // Large meshes on several threads take the range path, or where
        // their faces come in no useful order the runs with a word per
        // vertex. Small meshes and one thread take the serial pass (at one
        // thread it costs fewer steps than either's bookkeeping), as does any
        // mesh when the parallel scratch does not fit.
        bool summed = false;
        if (face_count() > k_parallel_faces && omp_get_max_threads() > 1) {
            const cParallel_sum by_ranges = sum_face_normals_by_ranges(*this);
            summed = by_ranges == cParallel_sum::done ||
                     (by_ranges == cParallel_sum::unsuited && sum_face_normals_by_runs(*this));
        }
        if (!summed) sum_face_normals_in_order(*this);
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

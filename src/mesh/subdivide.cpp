// Quad subdivision and its inverse.
//
// cMesh::subdivide works in two phases over the faces it visits (pass 1: the
// faces to subdivide; pass 2, selective mode only: the faces to keep).
//  1. Every new vertex gets its index in creation order (corner copies
//     first use, then the face's new midpoints and its centre), and every
//     face the range of new vertices it creates and of indices it writes.
//     Each point use has a code, its place in that order; first uses are
//     minimums of codes: of the corners through a lock-free minimum per
//     vertex, of the midpoints and centres through buckets of uses, one per
//     vertex, filled and sorted in parallel above 256 faces. The indices
//     follow from counts over fixed blocks of faces, so they do not depend
//     on the thread count. Kept border faces are then filled, serially, by
//     add_polygon_as_quads into a scratch list, so their index counts are
//     exact. Nothing of the mesh changes in this phase.
//  2. The totals are checked against the memory budget, the new arrays
//     allocated (their pages touched by all threads), and every face writes
//     its children and the vertices it created (each vertex by exactly one
//     face), in parallel above 256 faces.
// Only then do the new arrays replace the old ones, so a refusal at any
// point leaves the mesh as it was.
#include "mesh/subdivide.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>

#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/parallel_passes.h"

// ---- subdivision -------------------------------------------------------------------------

namespace {

constexpr uint32_t k_none = 0xFFFFFFFFu;
// Vertex indices stay below -1 (the removed-face marker).
constexpr uint64_t k_vertex_index_limit = 0xFFFFFFFFull;

void check_vertex_total(uint64_t count)
{
    if (count >= k_vertex_index_limit) throw std::length_error("subdivided vertices");
}

template <typename T>
void check_array(size_t count)
{
    if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::length_error("subdivide scratch");
    check_mesh_allocation(count * sizeof(T));
}

// The centre of a face: midpoint of (mid c0 c2) and (mid c1 c3), tag 0.
void make_centre(cMesh_vertex& out, const cMesh_vertex& c0, const cMesh_vertex& c1, const cMesh_vertex& c2,
                 const cMesh_vertex& c3)
{
    cMesh_vertex m02, m13;
    m02.init_midpoint(c0, c2);
    m13.init_midpoint(c1, c3);
    out.init_midpoint(m02, m13);
    out.tag = 0;
}

// The four children of a face, child k holding corner k at position k.
inline void write_children(uint32_t* out, uint32_t n0, uint32_t n1, uint32_t n2, uint32_t n3, uint32_t m01,
                           uint32_t m23, uint32_t m03, uint32_t m12, uint32_t ctr)
{
    const uint32_t children[16] = {n0, m01, ctr, m03, m01, n1, m12, ctr, ctr, m12, n2, m23, m03, ctr, m23, n3};
    std::copy(children, children + 16, out);
}

// The first uses of the edge midpoints and centres are found in buckets, one
// per vertex: a split face puts each of its edges into the bucket of the
// edge's smaller end and its centre into the bucket of its smallest corner.
// An entry is (x << 32 | code), x being the edge's larger end for a
// midpoint and a 32-bit mix of the face's two diagonals for a centre. A
// bucket sorted by entry value has every key's uses together in code order,
// so a key's first use is the first entry of its run; the buckets' contents,
// not the order the threads filled them in, decide every answer. Buckets
// keep the accesses of faces that lie near each other in the mesh near each
// other in memory.
struct cUse_buckets {
    const uint32_t* quads;
    const uint32_t* order;

    static bool is_centre(uint32_t code) { return code % 9 == 8; }
    static uint32_t code_of(uint64_t entry) { return static_cast<uint32_t>(entry); }
    static uint32_t x_of(uint64_t entry) { return static_cast<uint32_t>(entry >> 32); }
    static uint64_t entry(uint32_t x, uint32_t code) { return uint64_t{x} << 32 | code; }

    const uint32_t* face(uint32_t code) const { return quads + 4 * static_cast<size_t>(order[code / 9]); }
    cDiagonals_key centre_key(uint32_t code) const
    {
        const uint32_t* q = face(code);
        return {index_pair_key(q[0], q[2]), index_pair_key(q[1], q[3])};
    }
    static uint32_t centre_mix(const cDiagonals_key& key) { return static_cast<uint32_t>(key.slot(0xFFFFFFFFu)); }
    // True when two entries of one bucket with the same x name the same key.
    bool same_key(uint64_t a, uint64_t b) const
    {
        const uint32_t ca = code_of(a), cb = code_of(b);
        if (is_centre(ca) != is_centre(cb)) return false;
        return !is_centre(ca) || centre_key(ca) == centre_key(cb);
    }
};

// Sorts a bucket's entries ascending: insertion for the few of a usual
// vertex, std::sort for a vertex shared by many faces.
void sort_bucket(uint64_t* first, uint64_t* last)
{
    if (last - first > 16) {
        std::sort(first, last);
        return;
    }
    for (uint64_t* i = first + 1; i < last; ++i) {
        const uint64_t e = *i;
        uint64_t* j = i;
        for (; j > first && j[-1] > e; --j) *j = j[-1];
        *j = e;
    }
}

} // namespace

bool cMesh::subdivide(bool weld)
{
    const size_t face_total = face_count();
    // A vertex ring without faces would lose every vertex.
    if (face_total == 0) return true;
    const size_t vertex_total = vertices.size();
    const uint8_t vbo_before = vbo_current;
    bool selective = false;
    try {
        // Visiting order: pass 1 then pass 2; removed faces (a corner outside
        // the vertex array) are dropped and count as neither selected nor not.
        auto face_valid = [&](size_t f) {
            const uint32_t* q = quads.data() + 4 * f;
            return q[0] < vertex_total && q[1] < vertex_total && q[2] < vertex_total && q[3] < vertex_total;
        };
        auto face_selected = [&](size_t f) { return f < face_mask.size() && face_mask.get(f); };
        // Per fixed block of faces: its selected valid faces in the high
        // half of the count, its other valid faces in the low half (a block
        // has at most 1024 faces and the mesh fewer than 2^32, so the halves
        // never carry into each other).
        const bool parallel_faces = face_total > k_parallel_faces;
        std::vector<size_t> counts;
        block_offsets(counts, face_total, parallel_faces, [&](size_t from, size_t to) {
            size_t both = 0;
            for (size_t f = from; f < to; ++f)
                if (face_valid(f)) both += face_selected(f) ? size_t{1} << 32 : 1;
            return both;
        });
        auto selected_before = [&](size_t b) { return counts[b] >> 32; };
        auto others_before = [&](size_t b) { return counts[b] & 0xFFFFFFFFu; };
        const size_t face_blocks = counts.size() - 1;
        const size_t selected = selected_before(face_blocks), valid = selected + others_before(face_blocks);
        selective = selected > 0 && selected < valid;
        const bool all_selected = valid > 0 && selected == valid;

        check_array<uint32_t>(valid);
        std::vector<uint32_t> order(valid);
        const size_t split = selective ? selected : valid;
        const long long face_blocks_ll = static_cast<long long>(face_blocks);
#pragma omp parallel for schedule(static) if (parallel_faces)
        for (long long bb = 0; bb < face_blocks_ll; ++bb) {
            const size_t b = static_cast<size_t>(bb);
            // Pass 1 holds every valid face, or in selective mode the
            // selected ones; pass 2 the others after them.
            size_t first = selective ? selected_before(b) : selected_before(b) + others_before(b);
            size_t second = selected + others_before(b);
            const size_t from = b * k_scan_block, to = std::min(face_total, from + k_scan_block);
            for (size_t f = from; f < to; ++f) {
                if (!face_valid(f)) continue;
                if (!selective || face_selected(f))
                    order[first++] = static_cast<uint32_t>(f);
                else
                    order[second++] = static_cast<uint32_t>(f);
            }
        }
        const size_t visited = order.size();
        const long long visited_ll = static_cast<long long>(visited);

        std::vector<cMesh_vertex> new_vertices;
        std::vector<uint32_t> new_quads;
        const cMesh_vertex* old = vertices.data();

        if (weld) {
            // ---- phase 1: indices in creation order ----
            // Per visited face: its nine point indices (c0..c3, m01, m23,
            // m03, m12, centre; a kept face only its corners) and which of
            // them it created, so that phase 2 needs no lookups and writes
            // every vertex exactly once. Point s of visited face j has the
            // code 9 j + s, which is its place in creation order; a point is
            // created by its smallest code (its first use).
            const size_t kept = visited - split;
            const bool parallel = visited > k_parallel_faces;
            // Codes are 32-bit numbers; a split face puts five entries into the buckets.
            check_vertex_total(9 * uint64_t{visited});
            check_array<uint32_t>(vertex_total);
            std::vector<uint32_t> corner_first(vertex_total, k_none);
            std::vector<uint32_t> bucket_end(vertex_total, 0);
            // points and entries are written before they are read: left unset
            // by the allocation, their pages are touched by all threads.
            check_array<uint32_t>(9 * visited);
            std::unique_ptr<uint32_t[]> points_store(new uint32_t[9 * visited]);
            uint32_t* points = points_store.get();
            check_array<uint64_t>(5 * split);
            std::unique_ptr<uint64_t[]> entries(new uint64_t[5 * split]);
            check_array<uint16_t>(visited);
            std::unique_ptr<uint16_t[]> fresh(new uint16_t[visited]);
            touch_pages({{points, 9 * visited * sizeof(uint32_t)}, {entries.get(), 5 * split * sizeof(uint64_t)}},
                        parallel);
            check_array<uint64_t>(kept + 1);
            std::vector<uint64_t> kept_first(kept + 1);
            std::vector<uint8_t> polygon(kept, 0);
            std::vector<uint32_t> polygon_faces, polygon_indices, list;
            list.reserve(8);
            const cUse_buckets buckets{quads.data(), order.data()};
            auto face_of = [&](size_t j) { return quads.data() + 4 * static_cast<size_t>(order[j]); };
            auto code = [](size_t j, int s) { return static_cast<uint32_t>(9 * j + static_cast<size_t>(s)); };
            static constexpr int edge_ends[4][2] = {{0, 1}, {2, 3}, {0, 3}, {1, 2}};
            // The bucket of a split face's centre: its smallest corner.
            auto centre_vertex = [](const uint32_t* q) { return std::min(std::min(q[0], q[1]), std::min(q[2], q[3])); };
            auto bump = [](uint32_t& counter) {
                return std::atomic_ref<uint32_t>(counter).fetch_add(1, std::memory_order_relaxed);
            };

            // 1a: first uses of the corners, as minimums of codes, and the
            // size of every bucket.
#pragma omp parallel for schedule(dynamic, 2048) if (parallel)
            for (long long jj = 0; jj < visited_ll; ++jj) {
                const size_t j = static_cast<size_t>(jj);
                const uint32_t* q = face_of(j);
                for (int k = 0; k < 4; ++k) atomic_min_u32(corner_first[q[k]], code(j, k));
                if (j >= split) continue;
                for (const auto& e : edge_ends) bump(bucket_end[std::min(q[e[0]], q[e[1]])]);
                bump(bucket_end[centre_vertex(q)]);
            }
            // bucket_end[v] then holds where bucket v starts; placing an entry
            // moves it one on, so that once all are placed it is the bucket's end.
            {
                std::vector<size_t> starts;
                block_offsets(starts, vertex_total, vertex_total > k_parallel_vertices, [&](size_t from, size_t to) {
                    size_t sum = 0;
                    for (size_t v = from; v < to; ++v) sum += bucket_end[v];
                    return sum;
                });
                const long long blocks = static_cast<long long>(starts.size() - 1);
#pragma omp parallel for schedule(static) if (vertex_total > k_parallel_vertices)
                for (long long b = 0; b < blocks; ++b) {
                    uint32_t at = static_cast<uint32_t>(starts[static_cast<size_t>(b)]);
                    const size_t from = static_cast<size_t>(b) * k_scan_block;
                    const size_t to = std::min(vertex_total, from + k_scan_block);
                    for (size_t v = from; v < to; ++v) {
                        const uint32_t n = bucket_end[v];
                        bucket_end[v] = at;
                        at += n;
                    }
                }
            }
            auto bucket_first = [&](size_t v) { return v == 0 ? size_t{0} : size_t{bucket_end[v - 1]}; };
#pragma omp parallel for schedule(dynamic, 2048) if (parallel)
            for (long long jj = 0; jj < static_cast<long long>(split); ++jj) {
                const size_t j = static_cast<size_t>(jj);
                const uint32_t* q = face_of(j);
                for (int e = 0; e < 4; ++e) {
                    const uint32_t a = q[edge_ends[e][0]], b = q[edge_ends[e][1]];
                    entries[bump(bucket_end[std::min(a, b)])] = cUse_buckets::entry(std::max(a, b), code(j, 4 + e));
                }
                const uint32_t mix = cUse_buckets::centre_mix(buckets.centre_key(code(j, 8)));
                entries[bump(bucket_end[centre_vertex(q)])] = cUse_buckets::entry(mix, code(j, 8));
            }
            // 1b: every use of a midpoint or centre notes its key's first use.
            const long long vertex_ll = static_cast<long long>(vertex_total);
#pragma omp parallel for schedule(dynamic, 1024) if (parallel)
            for (long long vv = 0; vv < vertex_ll; ++vv) {
                const size_t v = static_cast<size_t>(vv);
                uint64_t* first = entries.get() + bucket_first(v);
                uint64_t* last = entries.get() + bucket_end[v];
                sort_bucket(first, last);
                uint64_t* run = first;
                for (uint64_t* e = first; e < last; ++e) {
                    if (cUse_buckets::x_of(*e) != cUse_buckets::x_of(*run)) run = e;
                    uint64_t* same = run;
                    while (same < e && !buckets.same_key(*same, *e)) ++same;
                    points[cUse_buckets::code_of(*e)] = cUse_buckets::code_of(*same);
                }
            }
            // 1c: what every face creates, counted over fixed blocks of faces.
            std::vector<size_t> offsets;
            block_offsets(offsets, visited, parallel, [&](size_t from, size_t to) {
                size_t made = 0;
                for (size_t j = from; j < to; ++j) {
                    const uint32_t* q = face_of(j);
                    unsigned bits = 0;
                    for (int k = 0; k < 4; ++k)
                        if (corner_first[q[k]] == code(j, k)) bits |= 1u << k;
                    if (j < split)
                        for (int s = 4; s < 9; ++s)
                            if (points[code(j, s)] == code(j, s)) bits |= 1u << s;
                    fresh[j] = static_cast<uint16_t>(bits);
                    made += static_cast<size_t>(std::popcount(bits));
                }
                return made;
            });
            const uint64_t created = offsets.back();
            check_vertex_total(created);
            // 1d: created points take their indices in code order; 1e: the
            // other uses copy the index of their first use, which 1d wrote.
            const long long blocks = static_cast<long long>(offsets.size() - 1);
#pragma omp parallel for schedule(dynamic, 2) if (parallel)
            for (long long b = 0; b < blocks; ++b) {
                uint32_t next = static_cast<uint32_t>(offsets[static_cast<size_t>(b)]);
                const size_t from = static_cast<size_t>(b) * k_scan_block, to = std::min(visited, from + k_scan_block);
                for (size_t j = from; j < to; ++j)
                    for (int s = 0; s < 9; ++s)
                        if (fresh[j] & 1u << s) points[9 * j + static_cast<size_t>(s)] = next++;
            }
#pragma omp parallel for schedule(dynamic, 2048) if (parallel)
            for (long long jj = 0; jj < visited_ll; ++jj) {
                const size_t j = static_cast<size_t>(jj);
                const uint32_t* q = face_of(j);
                uint32_t* p = points + 9 * j;
                for (int k = 0; k < 4; ++k)
                    if (!(fresh[j] & 1u << k)) p[k] = points[corner_first[q[k]]];
                if (j >= split) continue;
                for (int s = 4; s < 9; ++s)
                    if (!(fresh[j] & 1u << s)) p[s] = points[p[s]];
            }

            // 1f (selective mode): a kept face bordering subdivided ones
            // becomes a polygon through the midpoints they made on its edges.
            uint64_t indices = 16 * uint64_t{split};
            auto midpoint = [&](uint32_t a, uint32_t b) {
                const size_t v = std::min(a, b);
                const uint64_t* first = entries.get() + bucket_first(v);
                const uint64_t* last = entries.get() + bucket_end[v];
                for (const uint64_t* e = std::lower_bound(first, last, cUse_buckets::entry(std::max(a, b), 0));
                     e < last && cUse_buckets::x_of(*e) == std::max(a, b); ++e)
                    if (!cUse_buckets::is_centre(cUse_buckets::code_of(*e))) return points[cUse_buckets::code_of(*e)];
                return k_none;
            };
            for (size_t j = split; j < visited; ++j) {
                const uint32_t* q = face_of(j);
                const uint32_t* p = points + 9 * j;
                kept_first[j - split] = indices;
                const uint32_t m01 = midpoint(q[0], q[1]), m12 = midpoint(q[1], q[2]);
                const uint32_t m23 = midpoint(q[2], q[3]), m03 = midpoint(q[0], q[3]);
                if (m01 == k_none && m12 == k_none && m23 == k_none && m03 == k_none) {
                    indices += 4;
                    continue;
                }
                list.clear();
                list.push_back(p[0]);
                if (m01 != k_none) list.push_back(m01);
                list.push_back(p[1]);
                if (m12 != k_none) list.push_back(m12);
                list.push_back(p[2]);
                if (m23 != k_none) list.push_back(m23);
                list.push_back(p[3]);
                if (m03 != k_none) list.push_back(m03);
                const size_t before = polygon_indices.size();
                add_polygon_as_quads(list, false, false, &polygon_indices);
                indices += polygon_indices.size() - before;
                polygon[j - split] = 1;
                polygon_faces.push_back(static_cast<uint32_t>(j - split));
            }
            kept_first[kept] = indices;

            // ---- phase 2: the new arrays ----
            // The buckets and corner uses are done with; their room goes
            // before the new arrays take theirs.
            entries.reset();
            std::vector<uint32_t>().swap(bucket_end);
            std::vector<uint32_t>().swap(corner_first);
            check_mesh_vertices(static_cast<size_t>(created));
            check_mesh_indices(static_cast<size_t>(indices));
            resize_touched(new_vertices, static_cast<size_t>(created), new_quads, static_cast<size_t>(indices),
                           parallel);
            cMesh_vertex* nv = new_vertices.data();
            uint32_t* nq = new_quads.data();
#pragma omp parallel for schedule(dynamic, 2048) if (parallel)
            for (long long jj = 0; jj < visited_ll; ++jj) {
                const size_t j = static_cast<size_t>(jj);
                const uint32_t* q = face_of(j);
                const uint32_t* p = points + 9 * j;
                const unsigned made = fresh[j];
                for (int k = 0; k < 4; ++k)
                    if (made & 1u << k) nv[p[k]] = old[q[k]];
                if (j < split) {
                    if (made & 1u << 4) nv[p[4]].init_midpoint(old[q[0]], old[q[1]]);
                    if (made & 1u << 5) nv[p[5]].init_midpoint(old[q[2]], old[q[3]]);
                    if (made & 1u << 6) nv[p[6]].init_midpoint(old[q[0]], old[q[3]]);
                    if (made & 1u << 7) nv[p[7]].init_midpoint(old[q[1]], old[q[2]]);
                    if (made & 1u << 8) make_centre(nv[p[8]], old[q[0]], old[q[1]], old[q[2]], old[q[3]]);
                    write_children(nq + 16 * j, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
                } else if (!polygon[j - split]) {
                    uint32_t* out = nq + kept_first[j - split];
                    out[0] = p[0];
                    out[1] = p[1];
                    out[2] = p[2];
                    out[3] = p[3];
                }
            }
            size_t cursor = 0;
            for (uint32_t k : polygon_faces) {
                const size_t count = static_cast<size_t>(kept_first[k + 1] - kept_first[k]);
                std::copy(polygon_indices.begin() + static_cast<std::ptrdiff_t>(cursor),
                          polygon_indices.begin() + static_cast<std::ptrdiff_t>(cursor + count),
                          new_quads.begin() + static_cast<std::ptrdiff_t>(kept_first[k]));
                cursor += count;
            }
        } else {
            // Without weld every face has its own vertices: nine for a
            // subdivided face (c0..c3, m01, m23, m03, m12, centre), four for
            // a kept one, so every offset is known in advance.
            const uint64_t kept = visited - split;
            const uint64_t created = 9 * uint64_t{split} + 4 * kept;
            const uint64_t indices = 16 * uint64_t{split} + 4 * kept;
            check_vertex_total(created);
            check_mesh_vertices(static_cast<size_t>(created));
            check_mesh_indices(static_cast<size_t>(indices));
            resize_touched(new_vertices, static_cast<size_t>(created), new_quads, static_cast<size_t>(indices),
                           visited > k_parallel_faces);
            cMesh_vertex* nv = new_vertices.data();
            uint32_t* nq = new_quads.data();
#pragma omp parallel for schedule(dynamic, 2048) if (visited > k_parallel_faces)
            for (long long jj = 0; jj < visited_ll; ++jj) {
                const size_t j = static_cast<size_t>(jj);
                const uint32_t* q = quads.data() + 4 * static_cast<size_t>(order[j]);
                if (j < split) {
                    const uint32_t b = static_cast<uint32_t>(9 * j);
                    cMesh_vertex* v = nv + b;
                    for (int k = 0; k < 4; ++k) v[k] = old[q[k]];
                    v[4].init_midpoint(old[q[0]], old[q[1]]);
                    v[5].init_midpoint(old[q[2]], old[q[3]]);
                    v[6].init_midpoint(old[q[0]], old[q[3]]);
                    v[7].init_midpoint(old[q[1]], old[q[2]]);
                    make_centre(v[8], old[q[0]], old[q[1]], old[q[2]], old[q[3]]);
                    write_children(nq + 16 * j, b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8);
                } else {
                    const size_t k = j - split;
                    const uint32_t b = static_cast<uint32_t>(9 * split + 4 * k);
                    for (int c = 0; c < 4; ++c) nv[b + static_cast<uint32_t>(c)] = old[q[c]];
                    uint32_t* out = nq + 16 * split + 4 * k;
                    for (uint32_t c = 0; c < 4; ++c) out[c] = b + c;
                }
            }
        }

        // Masks: the vertex mask is cleared (its bits named the old
        // vertices); the face mask selects the children of the selected
        // faces in selective mode, every child when every face was
        // selected, none otherwise.
        cBit_vector new_vertex_mask, new_face_mask;
        new_vertex_mask.resize(new_vertices.size());
        new_face_mask.resize(new_quads.size() / 4);
        if (selective) {
            for (size_t f = 0; f < 4 * split; ++f) new_face_mask.set(f);
        } else if (all_selected) {
            new_face_mask.invert_all();
        }

        vertices.swap(new_vertices);
        quads.swap(new_quads);
        vertex_mask = std::move(new_vertex_mask);
        face_mask = std::move(new_face_mask);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        vbo_current = vbo_before;
        post_vertex_memory_error();
        return false;
    }
    // Children of subdivided faces are never degenerate, so removing the
    // degenerate kept faces leaves the selected children at the front.
    if (selective && has_degenerate_quads()) {
        remove_degenerate_quads();
        sync_mask_sizes();
    }
    vbo_current = 0;
    return true;
}

// ---- merging back ---------------------------------------------------------------------------

bool cMesh::merge_subdivided_quads()
{
    const size_t face_total = face_count();
    // As for subdivide: a vertex ring without faces is left as it is.
    if (face_total == 0) return true;
    const size_t groups = (face_total + 3) / 4;
    try {
        check_mesh_vertices(4 * groups);
        check_mesh_indices(4 * groups);
        std::vector<cMesh_vertex> new_vertices(4 * groups);
        std::vector<uint32_t> new_quads(4 * groups);
        cBit_vector new_vertex_mask, new_face_mask;
        new_vertex_mask.resize(4 * groups);
        new_face_mask.resize(groups);
        const long long n = static_cast<long long>(groups);
#pragma omp parallel for schedule(static) if (groups > k_parallel_faces)
        for (long long gg = 0; gg < n; ++gg) {
            const size_t g = static_cast<size_t>(gg);
            for (size_t k = 0; k < 4; ++k) {
                // A face past the end or with a removed corner gives the
                // invalid reference and its all-zero vertex.
                const cQuad_ref r = quad_ref(static_cast<int>(4 * g + k));
                new_vertices[4 * g + k] = *r.corners[k];
                new_quads[4 * g + k] = static_cast<uint32_t>(4 * g + k);
            }
        }
        // A merged face is selected when every face of its group that
        // exists was selected, so merging undoes a full subdivide's mask.
        for (size_t g = 0; g < groups; ++g) {
            bool all = true;
            for (size_t f = 4 * g; f < std::min(4 * g + 4, face_total); ++f)
                all = all && f < face_mask.size() && face_mask.get(f);
            if (all) new_face_mask.set(g);
        }
        vertices.swap(new_vertices);
        quads.swap(new_quads);
        vertex_mask = std::move(new_vertex_mask);
        face_mask = std::move(new_face_mask);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_vertex_memory_error();
        return false;
    }
    vbo_current = 0;
    return true;
}

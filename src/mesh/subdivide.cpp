// Quad subdivision and its inverse.
//
// cMesh::subdivide works in two phases over the faces it visits (pass 1: the
// faces to subdivide; pass 2, selective mode only: the faces to keep).
//  1. Every new vertex gets its place in creation order (corner copies
//     first use, then the face's new midpoints and its centre). Each point
//     use has a code, its place in that order; first uses are minimums of
//     codes: of the corners per vertex, of the midpoints and centres through
//     buckets of uses, one per vertex. Chunks of faces count into slots of
//     their own (no atomics), the buckets are filled from those counts and
//     sorted, all in parallel above 256 faces. The sorted buckets also give
//     the number of new vertices. Nothing of the mesh changes in this phase.
//  2. The totals are checked against the memory budget. Counts over fixed
//     blocks of faces give every created point its index, so that no index
//     depends on the thread count, and every use takes the index of its
//     first use; every face then writes its children and the vertices it
//     created (each vertex by exactly one face), in parallel above 256
//     faces. They write straight into the new arrays' reserved room, which
//     no thread zeroes first. Kept border faces (selective mode) are filled
//     serially, by add_polygon_as_quads into a scratch list, so their index
//     counts are exact.
// Only then do the new arrays replace the old ones, so a refusal at any
// point leaves the mesh as it was.
#include "mesh/subdivide.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <initializer_list>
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

// The buckets a split face's edges and centre go to. With m the face's
// smallest corner (the first of equal ones), the two edges at m and the
// centre go to bucket q[m], three entries in one step; each of the other
// two edges goes to the bucket of its smaller end. Slots: the code offset
// of the midpoint of the edge from corner k to corner k + 1 (m01, m12, m23,
// m03 are slots 4, 7, 5, 6).
struct cSplit_face {
    static constexpr int k_edge_slot[4] = {4, 7, 5, 6};
    uint32_t bucket;
    uint32_t own_end[2];  // the larger ends of the edges at m
    int own_slot[2];
    uint32_t other_bucket[2], other_end[2];
    int other_slot[2];

    explicit cSplit_face(const uint32_t* q)
    {
        int m = 0;
        for (int k = 1; k < 4; ++k)
            if (q[k] < q[m]) m = k;
        bucket = q[m];
        own_end[0] = q[(m + 1) & 3];
        own_slot[0] = k_edge_slot[m];
        own_end[1] = q[(m + 3) & 3];
        own_slot[1] = k_edge_slot[(m + 3) & 3];
        for (int e = 0; e < 2; ++e) {
            const int k = (m + 1 + e) & 3;
            const uint32_t a = q[k], b = q[(k + 1) & 3];
            other_bucket[e] = std::min(a, b);
            other_end[e] = std::max(a, b);
            other_slot[e] = k_edge_slot[k];
        }
    }
};

// The chunks of visited faces that phase 1 counts in: k_chunk_faces faces
// each, or a power of two times that.
constexpr size_t k_chunk_faces = 8 * k_scan_block;

// The vertices [lo, hi] a chunk of faces uses as corners; lo > hi when empty.
struct cWindow {
    uint32_t lo, hi;

    void add(uint32_t v)
    {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    cWindow join(const cWindow& other) const { return {std::min(lo, other.lo), std::max(hi, other.hi)}; }
    size_t size() const { return lo > hi ? 0 : size_t{hi} - lo + 1; }
};

// A chunk's slot for one vertex of its window: the first use of the vertex
// as a corner in the chunk (k_none if none) and the entries the chunk puts
// into the vertex's bucket (later the place of its next one).
struct cChunk_slot {
    uint32_t first, count;
};

// k_bits_below[w][s]: the set bits of the 9-bit mask w below bit s (s = 9:
// all of them), the rank of point s among the points a face creates.
struct cBits_below {
    uint8_t counts[512][10];
    constexpr cBits_below() : counts{}
    {
        for (unsigned w = 0; w < 512; ++w)
            for (unsigned s = 1; s < 10; ++s)
                counts[w][s] = static_cast<uint8_t>(counts[w][s - 1] + ((w >> (s - 1)) & 1u));
    }
    constexpr const uint8_t* operator[](unsigned w) const { return counts[w]; }
};
constexpr cBits_below k_bits_below;

// One pass of run_pass_chain: `blocks` blocks, run by block(b) in any order
// and on any thread; close, when set, runs once after the last block, on
// the thread that finished it.
struct cChain_pass {
    size_t blocks;
    std::function<void(size_t)> block;
    std::function<void()> close;
};

// Runs passes one after another in one parallel region (one thread when
// `parallel` is clear), the blocks of each pass handed out by cOwned_blocks,
// so that a thread runs about the same share of every pass. A pass starts
// on a thread once the pass before it is closed; threads that start late
// (woken from sleep) join whatever pass is current, and the others help with
// their shares. Nothing the blocks write depends on which thread ran them.
// An exception from a close skips every later block and is thrown again
// once the region has ended.
void run_pass_chain(bool parallel, std::initializer_list<cChain_pass> list)
{
    const cChain_pass* passes = list.begin();
    const size_t count = list.size();
    const size_t threads = parallel ? static_cast<size_t>(omp_get_max_threads()) : 1;
    // A pass of no blocks still has one (empty) task, so that it is closed.
    auto tasks = [&](size_t p) { return std::max<size_t>(passes[p].blocks, 1); };
    std::vector<cOwned_blocks> next;
    next.reserve(count);
    for (size_t p = 0; p < count; ++p) next.emplace_back(tasks(p), threads);
    std::unique_ptr<std::atomic<size_t>[]> done(new std::atomic<size_t>[count]);
    for (size_t p = 0; p < count; ++p) done[p].store(0, std::memory_order_relaxed);
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
#pragma omp parallel if (parallel) num_threads(static_cast<int>(threads))
    {
        // A team smaller than asked leaves no share behind: every thread
        // helps with the others' shares once its own is done.
        const size_t me = static_cast<size_t>(omp_get_thread_num()) % threads;
        for (size_t p = 0; p < count; ++p) {
            const cChain_pass& pass = passes[p];
            if (p > 0) wait_until([&] { return done[p - 1].load(std::memory_order_acquire) > tasks(p - 1); });
            for (;;) {
                const size_t b = next[p].next(me);
                if (b >= tasks(p)) break;
                const bool skip = failed.load(std::memory_order_acquire);
                if (b < pass.blocks && !skip) pass.block(b);
                if (done[p].fetch_add(1, std::memory_order_acq_rel) + 1 == tasks(p)) {
                    if (pass.close && !skip) {
                        try {
                            pass.close();
                        } catch (...) {
                            failure = std::current_exception();
                            failed.store(true, std::memory_order_release);
                        }
                    }
                    done[p].fetch_add(1, std::memory_order_release);
                }
            }
        }
    }
    if (failure) std::rethrow_exception(failure);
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
        const size_t face_blocks = scan_block_count(face_total);
        std::vector<size_t> counts(face_blocks + 1, 0);
        auto selected_before = [&](size_t b) { return counts[b] >> 32; };
        auto others_before = [&](size_t b) { return counts[b] & 0xFFFFFFFFu; };
        size_t selected = 0, valid = 0, split = 0;
        bool all_selected = false;
        // The visiting order has room for every face (the valid ones come first).
        check_array<uint32_t>(face_total);
        std::unique_ptr<uint32_t[]> order(new uint32_t[face_total]);
        // With weld: the first use of every corner and the size of every
        // bucket (see phase 1), set up by the same run of passes.
        if (weld) check_array<uint32_t>(2 * vertex_total);
        std::unique_ptr<uint32_t[]> corner_first(weld ? new uint32_t[vertex_total] : nullptr);
        std::unique_ptr<uint32_t[]> bucket_end(weld ? new uint32_t[vertex_total] : nullptr);
        const size_t vertex_blocks = weld ? scan_block_count(vertex_total) : 0;
        auto face_of = [&](size_t j) { return quads.data() + 4 * static_cast<size_t>(order[j]); };
        auto code = [](size_t j, int s) { return static_cast<uint32_t>(9 * j + static_cast<size_t>(s)); };
        // With weld: the corner window of every chunk of visited faces (see
        // phase 1), empty ones as (k_none, 0).
        const size_t chunk_slots = weld ? (face_total + k_chunk_faces - 1) / k_chunk_faces : 0;
        std::vector<cWindow> windows(chunk_slots, cWindow{k_none, 0});
        std::vector<cMesh_vertex> new_vertices;
        std::vector<uint32_t> new_quads;
        run_pass_chain(
            parallel_faces,
            {{face_blocks,
              [&](size_t b) {
                  const size_t from = b * k_scan_block, to = std::min(face_total, from + k_scan_block);
                  size_t both = 0;
                  for (size_t f = from; f < to; ++f)
                      if (face_valid(f)) both += face_selected(f) ? size_t{1} << 32 : 1;
                  counts[b + 1] = both;
              },
              [&] {
                  for (size_t b = 0; b < face_blocks; ++b) counts[b + 1] += counts[b];
                  selected = selected_before(face_blocks);
                  valid = selected + others_before(face_blocks);
                  selective = selected > 0 && selected < valid;
                  all_selected = valid > 0 && selected == valid;
                  split = selective ? selected : valid;
                  if (weld) {
                      // Codes are 32-bit numbers (see phase 1).
                      check_vertex_total(9 * uint64_t{valid});
                      if (!selective) check_mesh_indices(16 * split);
                  }
              }},
             {face_blocks + vertex_blocks,
              [&](size_t b) {
                  if (b >= face_blocks) {
                      const size_t from = (b - face_blocks) * k_scan_block;
                      const size_t to = std::min(vertex_total, from + k_scan_block);
                      std::fill(corner_first.get() + from, corner_first.get() + to, k_none);
                      std::fill(bucket_end.get() + from, bucket_end.get() + to, 0u);
                      return;
                  }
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
              },
              nullptr},
             // (With weld) the corner windows of the chunks. (The passes are
             // listed before the counts are known: this one has a block for
             // every k_chunk_faces faces, valid or not.)
             {chunk_slots,
              [&](size_t b) {
                  const size_t from = b * k_chunk_faces, to = std::min(valid, from + k_chunk_faces);
                  cWindow w{k_none, 0};
                  for (size_t j = from; j < to; ++j) {
                      const uint32_t* q = face_of(j);
                      for (int k = 0; k < 4; ++k) w.add(q[k]);
                  }
                  windows[b] = w;
              },
              nullptr}});
        const size_t visited = valid;
        const long long visited_ll = static_cast<long long>(visited);

        const cMesh_vertex* old = vertices.data();

        if (weld) {
            // ---- phase 1: first uses ----
            // Point s of visited face j (c0..c3, m01, m23, m03, m12, centre;
            // a kept face only its corners) has the code 9 j + s, its place
            // in creation order; a point is created by its smallest code (its
            // first use).
            const size_t kept = visited - split;
            const bool parallel = visited > k_parallel_faces;
            // The scratch arrays are written before they are read: left unset
            // by the allocation, their pages are touched by all threads.
            // firsts: the first-use code of every midpoint and centre use
            // (five a split face); made: per visited face, which of its
            // points it creates (bits 0..8) and how many the faces before it
            // in its block create (bits 9 up).
            check_array<uint32_t>(5 * split);
            std::unique_ptr<uint32_t[]> firsts(new uint32_t[5 * split]);
            check_array<uint64_t>(5 * split);
            std::unique_ptr<uint64_t[]> entries(new uint64_t[5 * split]);
            check_array<uint32_t>(visited);
            std::unique_ptr<uint32_t[]> made(new uint32_t[visited]);
            touch_pages({{firsts.get(), 5 * split * sizeof(uint32_t)},
                         {entries.get(), 5 * split * sizeof(uint64_t)},
                         {made.get(), visited * sizeof(uint32_t)}},
                        parallel);
            check_array<uint64_t>(kept + 1);
            std::vector<uint64_t> kept_first(kept + 1);
            std::vector<uint8_t> polygon(kept, 0);
            std::vector<uint32_t> polygon_faces, polygon_indices, list;
            list.reserve(8);
            const cUse_buckets buckets{quads.data(), order.get()};
            auto use_of = [](uint32_t c) { return 5 * static_cast<size_t>(c / 9) + c % 9 - 4; };
            const size_t face_blocks_visited = scan_block_count(visited);
            auto block_faces = [&](size_t b, size_t& from, size_t& to) {
                from = b * k_scan_block;
                to = std::min(visited, from + k_scan_block);
            };
            uint64_t indices = 16 * uint64_t{split};

            // 1a: first uses of the corners and the buckets' entries, counted
            // without atomics. Each chunk of visited faces counts into slots
            // of its own, one per vertex of its corner window (the faces of a
            // mesh in a usual order use a narrow band of vertices); chunks are
            // merged in pairs until the windows hold at most about two slots
            // a vertex. Per vertex, in chunk order (the order of the codes),
            // the first chunk that uses it as a corner gives its first use,
            // and the chunks' counts its bucket's size and where each chunk's
            // entries go in it. Which thread ran a chunk decides nothing: the
            // buckets are sorted before they are read.
            size_t chunk_faces = k_chunk_faces;
            size_t chunks = (visited + k_chunk_faces - 1) / k_chunk_faces;
            windows.resize(chunks);
            auto slots_of = [&] {
                size_t total = 0;
                for (const cWindow& w : windows) total += w.size();
                return total;
            };
            size_t slot_total = slots_of();
            while (chunks > 1 && slot_total > 2 * vertex_total + k_chunk_faces) {
                for (size_t c = 0; c < chunks; c += 2)
                    windows[c / 2] = c + 1 < chunks ? windows[c].join(windows[c + 1]) : windows[c];
                chunks = (chunks + 1) / 2;
                chunk_faces *= 2;
                windows.resize(chunks);
                slot_total = slots_of();
            }
            std::vector<size_t> slot_first(chunks + 1, 0);
            for (size_t c = 0; c < chunks; ++c) slot_first[c + 1] = slot_first[c] + windows[c].size();
            check_array<cChunk_slot>(slot_total);
            std::unique_ptr<cChunk_slot[]> slots(new cChunk_slot[slot_total]);
            auto slot = [&](size_t c, uint32_t v) -> cChunk_slot& { return slots[slot_first[c] + (v - windows[c].lo)]; };
            auto chunk_faces_of = [&](size_t c, size_t& from, size_t& to) {
                from = c * chunk_faces;
                to = std::min(visited, from + chunk_faces);
            };
            // Calls each(c, first, last) for the chunks in order whose windows
            // meet vertex block b, with the vertices [first, last) they share.
            auto chunks_at = [&](size_t b, auto&& each) {
                const uint32_t from = static_cast<uint32_t>(b * k_scan_block);
                const uint32_t last = static_cast<uint32_t>(std::min(vertex_total, b * k_scan_block + k_scan_block) - 1);
                for (size_t c = 0; c < chunks; ++c) {
                    const cWindow& w = windows[c];
                    if (w.size() == 0 || w.lo > last || w.hi < from) continue;
                    each(c, std::max(w.lo, from), std::min(w.hi, last) + 1);
                }
            };
            std::vector<size_t> bucket_starts(vertex_blocks + 1, 0);
            run_pass_chain(
                parallel,
                {{chunks,
                  [&](size_t c) {
                      std::fill(slots.get() + slot_first[c], slots.get() + slot_first[c + 1], cChunk_slot{k_none, 0});
                      size_t from, to;
                      chunk_faces_of(c, from, to);
                      for (size_t j = from; j < to; ++j) {
                          const uint32_t* q = face_of(j);
                          // Faces come in code order: a corner's first use in
                          // the chunk is the first one met.
                          for (int k = 0; k < 4; ++k) {
                              uint32_t& first = slot(c, q[k]).first;
                              if (first == k_none) first = code(j, k);
                          }
                          if (j >= split) continue;
                          const cSplit_face sf(q);
                          slot(c, sf.bucket).count += 3;
                          slot(c, sf.other_bucket[0]).count += 1;
                          slot(c, sf.other_bucket[1]).count += 1;
                      }
                  },
                  nullptr},
                 // The first uses of the corners and the bucket sizes.
                 {vertex_blocks,
                  [&](size_t b) {
                      chunks_at(b, [&](size_t c, uint32_t first, uint32_t last) {
                          for (uint32_t v = first; v < last; ++v) {
                              const cChunk_slot& sl = slot(c, v);
                              if (corner_first[v] == k_none) corner_first[v] = sl.first;
                              bucket_end[v] += sl.count;
                          }
                      });
                      size_t sum = 0;
                      for (size_t v = b * k_scan_block; v < std::min(vertex_total, (b + 1) * k_scan_block); ++v)
                          sum += bucket_end[v];
                      bucket_starts[b + 1] = sum;
                  },
                  [&] {
                      for (size_t b = 0; b < vertex_blocks; ++b) bucket_starts[b + 1] += bucket_starts[b];
                  }},
                 // Where each bucket, and each chunk's part of it, starts; a
                 // chunk's count becomes the place of its next entry, and
                 // bucket_end[v] ends as the end of bucket v.
                 {vertex_blocks,
                  [&](size_t b) {
                      uint32_t at = static_cast<uint32_t>(bucket_starts[b]);
                      for (size_t v = b * k_scan_block; v < std::min(vertex_total, (b + 1) * k_scan_block); ++v) {
                          const uint32_t n = bucket_end[v];
                          bucket_end[v] = at;
                          at += n;
                      }
                      chunks_at(b, [&](size_t c, uint32_t first, uint32_t last) {
                          for (uint32_t v = first; v < last; ++v) {
                              cChunk_slot& sl = slot(c, v);
                              const uint32_t n = sl.count;
                              sl.count = bucket_end[v];
                              bucket_end[v] += n;
                          }
                      });
                  },
                  nullptr},
                 // Every split face puts its uses into the buckets.
                 {chunks,
                  [&](size_t c) {
                      size_t from, to;
                      chunk_faces_of(c, from, to);
                      for (size_t j = from; j < std::min(to, split); ++j) {
                          const uint32_t* q = face_of(j);
                          const cSplit_face sf(q);
                          uint32_t& own = slot(c, sf.bucket).count;
                          uint64_t* at = entries.get() + own;
                          own += 3;
                          at[0] = cUse_buckets::entry(sf.own_end[0], code(j, sf.own_slot[0]));
                          at[1] = cUse_buckets::entry(sf.own_end[1], code(j, sf.own_slot[1]));
                          at[2] = cUse_buckets::entry(
                              cUse_buckets::centre_mix({index_pair_key(q[0], q[2]), index_pair_key(q[1], q[3])}), code(j, 8));
                          for (int e = 0; e < 2; ++e)
                              entries[slot(c, sf.other_bucket[e]).count++] =
                                  cUse_buckets::entry(sf.other_end[e], code(j, sf.other_slot[e]));
                      }
                  },
                  nullptr}});
            slots.reset();
            auto bucket_first = [&](size_t v) { return v == 0 ? size_t{0} : size_t{bucket_end[v - 1]}; };
            // 1b: every use of a midpoint or centre notes its key's first use;
            // the first uses of corners, midpoints and centres are counted
            // per block of vertices.
            std::vector<uint64_t> created_in(vertex_blocks, 0);
            auto sort_block = [&](size_t b) {
                uint64_t count = 0;
                for (size_t v = b * k_scan_block; v < std::min(vertex_total, (b + 1) * k_scan_block); ++v) {
                    uint64_t* first = entries.get() + bucket_first(v);
                    uint64_t* last = entries.get() + bucket_end[v];
                    sort_bucket(first, last);
                    uint64_t* run = first;
                    for (uint64_t* e = first; e < last; ++e) {
                        if (cUse_buckets::x_of(*e) != cUse_buckets::x_of(*run)) run = e;
                        uint64_t* same = run;
                        while (same < e && !buckets.same_key(*same, *e)) ++same;
                        firsts[use_of(cUse_buckets::code_of(*e))] = cUse_buckets::code_of(*same);
                        count += same == e ? 1 : 0;
                    }
                    count += corner_first[v] != k_none ? 1 : 0;
                }
                created_in[b] = count;
            };

            // ---- phase 2: indices and the new arrays ----
            // Once 1b has counted the new vertices, their array is reserved
            // (the face indices' array too, without selective mode). 1c
            // counts what every face creates over fixed blocks of faces, so
            // that the created points take their indices in code order; the
            // index of any use is then that of its first use, found from
            // `made` and the block offsets. Then every block writes its faces'
            // children (without selective mode) and the vertices they create
            // straight into the reserved room, which these writes fill in
            // full, so that nothing zeroes it first (take_reserved).
            std::vector<size_t> offsets(face_blocks_visited + 1, 0);
            auto index_of = [&](uint32_t first_code) {
                const size_t j = first_code / 9;
                const uint32_t w = made[j];
                return static_cast<uint32_t>(offsets[j / k_scan_block] + (w >> 9) +
                                             k_bits_below[w & 0x1FFu][first_code % 9]);
            };
            // Once the offsets are known, corner_first[v] becomes the index of
            // vertex v's copy.
            auto corner_index = [&](uint32_t v) { return corner_first[v]; };
            auto write_children_of = [&](size_t j, uint32_t* out) {
                const uint32_t* q = face_of(j);
                const uint32_t* f = firsts.get() + 5 * j;
                write_children(out, corner_index(q[0]), corner_index(q[1]), corner_index(q[2]), corner_index(q[3]),
                               index_of(f[0]), index_of(f[1]), index_of(f[2]), index_of(f[3]), index_of(f[4]));
            };
            size_t vertex_goal = 0;
            cMesh_vertex* nv_first = nullptr;
            uint32_t* nq_first = nullptr;
            run_pass_chain(
                parallel,
                {{vertex_blocks, sort_block,
                  [&] {
                      uint64_t created = 0;
                      for (uint64_t c : created_in) created += c;
                      check_vertex_total(created);
                      check_mesh_vertices(static_cast<size_t>(created));
                      vertex_goal = static_cast<size_t>(created);
                      new_vertices.reserve(vertex_goal);
                      nv_first = new_vertices.data();
                      if (!selective) {
                          new_quads.reserve(16 * split);
                          nq_first = new_quads.data();
                      }
                  }},
                 {face_blocks_visited,
                  [&](size_t b) {
                      size_t from, to;
                      block_faces(b, from, to);
                      uint32_t count = 0;
                      for (size_t j = from; j < to; ++j) {
                          const uint32_t* q = face_of(j);
                          uint32_t bits = 0;
                          for (int k = 0; k < 4; ++k)
                              if (corner_first[q[k]] == code(j, k)) bits |= 1u << k;
                          if (j < split)
                              for (int s = 4; s < 9; ++s)
                                  if (firsts[5 * j + static_cast<size_t>(s - 4)] == code(j, s)) bits |= 1u << s;
                          made[j] = bits | count << 9;
                          count += k_bits_below[bits][9];
                      }
                      offsets[b + 1] = count;
                  },
                  [&] {
                      for (size_t b = 0; b < face_blocks_visited; ++b) offsets[b + 1] += offsets[b];
                  }},
                 {scan_block_count(vertex_total),
                  [&](size_t b) {
                      const size_t from = b * k_scan_block, to = std::min(vertex_total, from + k_scan_block);
                      for (size_t v = from; v < to; ++v)
                          if (corner_first[v] != k_none) corner_first[v] = index_of(corner_first[v]);
                  },
                  nullptr},
                 {face_blocks_visited,
                  [&](size_t b) {
                      size_t from, to;
                      block_faces(b, from, to);
                      if (!selective)
                          for (size_t j = from; j < to; ++j) write_children_of(j, nq_first + 16 * j);
                      cMesh_vertex* nv = nv_first + offsets[b];
                      for (size_t j = from; j < to; ++j) {
                          const uint32_t* q = face_of(j);
                          const uint32_t bits = made[j];
                          for (int k = 0; k < 4; ++k)
                              if (bits & 1u << k) *nv++ = old[q[k]];
                          if (j >= split) continue;
                          if (bits & 1u << 4) (nv++)->init_midpoint(old[q[0]], old[q[1]]);
                          if (bits & 1u << 5) (nv++)->init_midpoint(old[q[2]], old[q[3]]);
                          if (bits & 1u << 6) (nv++)->init_midpoint(old[q[0]], old[q[3]]);
                          if (bits & 1u << 7) (nv++)->init_midpoint(old[q[1]], old[q[2]]);
                          if (bits & 1u << 8) make_centre(*nv++, old[q[0]], old[q[1]], old[q[2]], old[q[3]]);
                      }
                  },
                  nullptr}});
            take_reserved(new_vertices, vertex_goal);
            if (!selective) take_reserved(new_quads, 16 * split);

            if (selective) {
                // 1f: a kept face bordering subdivided ones becomes a polygon
                // through the midpoints they made on its edges.
                auto midpoint = [&](uint32_t a, uint32_t b) {
                    const size_t v = std::min(a, b);
                    const uint64_t* first = entries.get() + bucket_first(v);
                    const uint64_t* last = entries.get() + bucket_end[v];
                    for (const uint64_t* e = std::lower_bound(first, last, cUse_buckets::entry(std::max(a, b), 0));
                         e < last && cUse_buckets::x_of(*e) == std::max(a, b); ++e)
                        if (!cUse_buckets::is_centre(cUse_buckets::code_of(*e)))
                            return index_of(firsts[use_of(cUse_buckets::code_of(*e))]);
                    return k_none;
                };
                for (size_t j = split; j < visited; ++j) {
                    const uint32_t* q = face_of(j);
                    kept_first[j - split] = indices;
                    const uint32_t m01 = midpoint(q[0], q[1]), m12 = midpoint(q[1], q[2]);
                    const uint32_t m23 = midpoint(q[2], q[3]), m03 = midpoint(q[0], q[3]);
                    if (m01 == k_none && m12 == k_none && m23 == k_none && m03 == k_none) {
                        indices += 4;
                        continue;
                    }
                    list.clear();
                    list.push_back(corner_index(q[0]));
                    if (m01 != k_none) list.push_back(m01);
                    list.push_back(corner_index(q[1]));
                    if (m12 != k_none) list.push_back(m12);
                    list.push_back(corner_index(q[2]));
                    if (m23 != k_none) list.push_back(m23);
                    list.push_back(corner_index(q[3]));
                    if (m03 != k_none) list.push_back(m03);
                    const size_t before = polygon_indices.size();
                    add_polygon_as_quads(list, false, false, &polygon_indices);
                    indices += polygon_indices.size() - before;
                    polygon[j - split] = 1;
                    polygon_faces.push_back(static_cast<uint32_t>(j - split));
                }
                kept_first[kept] = indices;
                // The buckets are done with; their room goes before the
                // face array takes its own.
                entries.reset();
                // Every index is written below, straight into the reserved
                // room (take_reserved): the children, the kept faces' corners
                // and the polygons' quads.
                check_mesh_indices(static_cast<size_t>(indices));
                new_quads.reserve(static_cast<size_t>(indices));
                uint32_t* nq = new_quads.data();
#pragma omp parallel for schedule(dynamic, 2048) if (parallel)
                for (long long jj = 0; jj < visited_ll; ++jj) {
                    const size_t j = static_cast<size_t>(jj);
                    if (j < split) {
                        write_children_of(j, nq + 16 * j);
                    } else if (!polygon[j - split]) {
                        const uint32_t* q = face_of(j);
                        uint32_t* out = nq + kept_first[j - split];
                        for (int k = 0; k < 4; ++k) out[k] = corner_index(q[k]);
                    }
                }
                size_t cursor = 0;
                for (uint32_t k : polygon_faces) {
                    const size_t count = static_cast<size_t>(kept_first[k + 1] - kept_first[k]);
                    std::copy(polygon_indices.begin() + static_cast<std::ptrdiff_t>(cursor),
                              polygon_indices.begin() + static_cast<std::ptrdiff_t>(cursor + count),
                              nq + kept_first[k]);
                    cursor += count;
                }
                take_reserved(new_quads, static_cast<size_t>(indices));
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
            // Every vertex and index is written below, straight into the
            // reserved room (take_reserved).
            new_vertices.reserve(static_cast<size_t>(created));
            new_quads.reserve(static_cast<size_t>(indices));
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
            take_reserved(new_vertices, static_cast<size_t>(created));
            take_reserved(new_quads, static_cast<size_t>(indices));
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

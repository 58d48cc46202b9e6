// Welding: the exact weld (vertices at identical positions become one and the
// faces are rebuilt) and the distance weld (close vertices snap together,
// then the exact weld).
//
// Both are hash-based forms of simple pairwise searches and give the same
// results: the exact weld looks positions up by their bits instead of
// searching the kept vertices for a squared distance of 0, and a face set
// replaces the search of the kept faces for a repeat; the distance weld
// looks for neighbours in a grid of cells instead of among all vertices.
// One difference is accepted: two distinct positions so close that their
// squared distance underflows to 0 (coordinate differences below about
// 4e-23, so near the origin only) are not merged by the exact weld.
//
// The exact weld runs in parallel passes whose result does not depend on the
// thread count: every kept vertex and face is the first of its kind in
// corner (face) order, and "first" is a minimum over corner (face) numbers,
// found with atomic minimums in lock-free tables; the kept vertices and faces
// are then placed by prefix counts over fixed blocks of faces. The kept
// vertex list is allocated at its exact size.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "foundation/fnv_hash.h"
#include "foundation/scalar.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/mesh_operations.h"
#include "mesh/parallel_passes.h"

namespace {

size_t table_capacity(size_t items)
{
    size_t c = 16;
    while (c < items * 2) c <<= 1;
    return c;
}

// The bits of a coordinate with -0 taken as +0, so that the two zeros, whose
// squared difference is 0, land on one key.
inline uint32_t coordinate_key(float v) { return v == 0.0f ? 0u : std::bit_cast<uint32_t>(v); }

struct cPosition_key {
    uint32_t x, y, z;
    bool operator==(const cPosition_key&) const = default;
};

inline cPosition_key position_key(const cVec3& p) { return {coordinate_key(p.x), coordinate_key(p.y), coordinate_key(p.z)}; }

inline uint64_t hash_key(const cPosition_key& k)
{
    return mix64((static_cast<uint64_t>(k.x) << 32 | k.y) ^ mix64(k.z + 0x9e3779b97f4a7c15ull));
}

// A face by its smallest rotation: two faces with the same corners in the
// same cyclic order (the same face with the same winding) share it.
struct cFace_rotation {
    uint32_t v[4];
    bool operator==(const cFace_rotation&) const = default;
};

inline cFace_rotation face_rotation(const uint32_t* c)
{
    cFace_rotation best{{c[0], c[1], c[2], c[3]}};
    for (int r = 1; r < 4; ++r) {
        cFace_rotation t{{c[r], c[(r + 1) & 3], c[(r + 2) & 3], c[(r + 3) & 3]}};
        if (std::lexicographical_compare(t.v, t.v + 4, best.v, best.v + 4)) best = t;
    }
    return best;
}

inline uint64_t hash_rotation(const cFace_rotation& f)
{
    return mix64((static_cast<uint64_t>(f.v[0]) << 32 | f.v[1]) ^ mix64((static_cast<uint64_t>(f.v[2]) << 32 | f.v[3]) + 1));
}

// The faces of the exact weld's face table by the rotation of their corners'
// position slots (the marks of the corner words cleared).
struct cSlot_rotations {
    const uint32_t* words;
    uint32_t mask;
    cFace_rotation key(uint32_t f) const
    {
        const uint32_t* w = words + 4 * static_cast<size_t>(f);
        const uint32_t c[4] = {w[0] & mask, w[1] & mask, w[2] & mask, w[3] & mask};
        return face_rotation(c);
    }
    size_t slot(const cFace_rotation& r, size_t table_mask) const { return static_cast<size_t>(hash_rotation(r)) & table_mask; }
};

// Positions to the first corner at each, filled by many threads at once
// without locks. A position is searched by a 30-bit tag of its hash, which
// gives both its home slot and the bits a slot holds beside a corner. A
// slot is claimed from empty by compare-and-swap and then lowered as
// smaller corners at the same position arrive, so once every corner is in,
// each slot holds its position's first corner whatever the order of
// arrival. A search passing another position almost always tells it by the
// tag, without reading either position. Open addressing with
// linear probing over twice as many slots as positions at most (8 bytes a
// slot); slots are numbered below 2^30.
class cFirst_corners {
public:
    static constexpr uint64_t k_empty = ~uint64_t{0};
    static constexpr uint32_t k_maybe_first = 0x40000000u;
    // Set in what insert returns when the corner took an empty slot: the
    // first of its position to arrive, once per position.
    static constexpr uint32_t k_claimed = 0x80000000u;

    // Throws std::bad_alloc past the mesh memory budget.
    cFirst_corners(size_t positions, const cMesh_vertex* vertices, const uint32_t* quads) : vertices_(vertices), quads_(quads)
    {
        if (positions >= (size_t{1} << 29)) throw std::bad_alloc();
        capacity_ = std::max<size_t>(16, 2 * positions);
        check_mesh_allocation(capacity_ * sizeof(uint64_t));
        // Left unset by the allocation and emptied by all threads, so that
        // the pages of a large table are not first touched by one thread.
        slots_.reset(new uint64_t[capacity_]);
        const long long total = static_cast<long long>(capacity_);
#pragma omp parallel for schedule(static) if (capacity_ > k_parallel_table_slots)
        for (long long i = 0; i < total; ++i) slots_[static_cast<size_t>(i)] = k_empty;
    }
    // The tag of a position's hash (below k_maybe_first): its upper 30 bits.
    static uint32_t tag_of(uint64_t hash) { return static_cast<uint32_t>(hash >> 34); }
    // The home slot of a tag: the tag scaled to the capacity.
    uint32_t slot_of(uint32_t tag) const { return static_cast<uint32_t>((static_cast<uint64_t>(tag) * capacity_) >> 30); }
    void prefetch(uint32_t slot) const { prefetch_line(&slots_[slot]); }
    // Ahead of an insert, which writes the slot it finds.
    void prefetch_for_insert(uint32_t slot) const { prefetch_line_for_write(&slots_[slot]); }
    // Records a corner whose position has `tag`; returns its slot, with
    // k_maybe_first when the corner claimed or lowered it (a corner that
    // found a smaller one is never first) and k_claimed when it claimed it.
    // The corner's position is read only when a slot holds the same tag.
    // Safe against concurrent inserts.
    uint32_t insert(uint32_t corner, uint32_t tag)
    {
        const uint64_t mine = static_cast<uint64_t>(tag) << 32 | corner;
        for (size_t at = slot_of(tag);; at = at + 1 == capacity_ ? 0 : at + 1) {
            std::atomic_ref<uint64_t> slot(slots_[at]);
            uint64_t held = slot.load(std::memory_order_relaxed);
            if (held == k_empty && slot.compare_exchange_strong(held, mine, std::memory_order_relaxed))
                return static_cast<uint32_t>(at) | k_maybe_first | k_claimed;
            // held is the slot's entry (the winner's, when the exchange failed).
            if (((held ^ mine) & k_tag_bits) == 0 &&
                position_key(vertices_[quads_[static_cast<uint32_t>(held)]].position) ==
                    position_key(vertices_[quads_[corner]].position)) {
                // The same tag: the smaller entry holds the smaller corner.
                bool lowered = false;
                while (mine < held && !(lowered = slot.compare_exchange_weak(held, mine, std::memory_order_relaxed))) {
                }
                return static_cast<uint32_t>(at) | (lowered ? k_maybe_first : 0);
            }
        }
    }
    // The first corner at a slot's position.
    uint32_t first_at(uint32_t slot) const { return static_cast<uint32_t>(load(slot)); }

private:
    uint64_t load(uint32_t slot) const { return std::atomic_ref<uint64_t>(slots_[slot]).load(std::memory_order_relaxed); }
    static constexpr uint64_t k_tag_bits = 0xFFFFFFFF00000000ull;
    static constexpr size_t k_parallel_table_slots = size_t{1} << 16;
    const cMesh_vertex* vertices_;
    const uint32_t* quads_;
    std::unique_ptr<uint64_t[]> slots_;
    size_t capacity_ = 0;
};

// The keys a thread met last and their values, by hash, one per entry (a
// newer key takes the entry over): about the last few thousand keys a pass
// met, at hand in the thread's cache.
template <typename Key>
class cRecent {
public:
    static constexpr uint32_t k_none = 0xFFFFFFFFu;
    cRecent()
    {
        for (cEntry& e : entries_) e.value = k_none;
    }
    uint32_t find(const Key& key, uint64_t hash) const
    {
        const cEntry& e = entries_[index(hash)];
        return e.value != k_none && e.key == key ? e.value : k_none;
    }
    void note(const Key& key, uint64_t hash, uint32_t value) { entries_[index(hash)] = {key, value}; }

private:
    static constexpr size_t k_entries = 8192;
    static size_t index(uint64_t hash) { return static_cast<size_t>(hash ^ hash >> 32) & (k_entries - 1); }
    struct cEntry {
        Key key;
        uint32_t value;
    };
    cEntry entries_[k_entries];
};

} // namespace

// ---- exact weld -------------------------------------------------------------

int cMesh::weld_coincident(bool rebuild_normals)
{
    const size_t old_count = vertices.size();
    const size_t faces = face_count();
    // A mesh without faces keeps its vertices: vertex rings (stroke section
    // stamps, outlines) have no faces, and emptying them would lose them.
    if (faces == 0) return 0;
    const size_t corners = faces * 4;
    const bool par = faces > k_parallel_faces;
    const size_t blocks = scan_block_count(faces);
    // A corner's word, in a list beside the faces:
    //  - the slot of its position in the position table (below 2^30), with
    //    k_maybe_first set when the corner may be the first at its position
    //    (between the first two passes: an earlier corner at its position,
    //    below 2^30 as every corner is, or k_unknown with the tag of its
    //    position's hash); once the kept vertices are placed, the first
    //    corner of each group holds k_created | the group's kept index;
    //  - k_alone for a corner at a non-finite position, which never merges,
    //    not even with another corner of the same vertex (its squared
    //    distance to anything is not 0); later k_alone | its kept index;
    //  - k_unnamed in every corner of a face naming a vertex that does not
    //    exist (or of a removed face): it has no positions to weld and goes.
    constexpr uint32_t k_unnamed = 0xFFFFFFFFu, k_alone = 0x80000000u, k_none = cRecent<uint32_t>::k_none;
    constexpr uint32_t k_slot_bits = cFirst_corners::k_maybe_first - 1;
    // The mark of a group's first corner once it holds the kept index: the
    // bit of k_maybe_first, which by then only first corners keep.
    constexpr uint32_t k_created = cFirst_corners::k_maybe_first;
    // How many faces the face table's pass reads ahead of its searches, so
    // that their cache misses overlap.
    constexpr size_t k_ahead = 8;
    // How many corners the second pass reads ahead of its table searches.
    constexpr size_t k_corners_ahead = 64;
    // The faces of a run of the first two passes.
    constexpr size_t k_run_faces = 1024;
    // How many faces ahead the pass that places the kept vertices asks for
    // the vertices it will copy.
    constexpr size_t k_place_ahead = 16;

    std::vector<cMesh_vertex> kept;
    std::vector<size_t> offsets, face_offsets;
    try {
        check_mesh_indices(corners);
        // The working lists are allocated unset and first written by the
        // parallel passes, so that no single thread touches all their pages.
        std::unique_ptr<uint32_t[]> word_list(new uint32_t[corners]);
        uint32_t* const words = word_list.get();
        // Vertices at one position form a group, which the table keys by the
        // position's bits and names by its first corner: the corner that
        // creates the group's kept vertex. The first pass gives the threads
        // chains of runs of faces (consecutive runs, the chains shorter
        // towards the end, taken as the threads come free), each chain whole
        // and in order, so a corner at a position met before in its chain is
        // not first there. It finds those corners in the thread's recent
        // positions and writes them the earlier corner; every other corner is
        // counted (at least one per position, they bound the table's size)
        // and marked k_unknown beside its position's tag. The second pass
        // takes the same chains, each whole by one thread (the one that made
        // it, unless another comes free first), searches the table
        // for the k_unknown corners by their tags alone, reading a position
        // back only where a slot holds the same tag, and gives every other corner
        // the slot of the earlier one it names. Where the chains begin
        // depends on the timing, the result does not.
        constexpr uint32_t k_unknown = cFirst_corners::k_maybe_first;
        auto is_unknown = [](uint32_t w) { return (w & (k_alone | k_unknown)) == k_unknown; };
        const long long run_total = static_cast<long long>((faces + k_run_faces - 1) / k_run_faces);
        // The faces [first, end) of runs [r, end_run).
        auto run_faces = [&](long long r, long long end_run) {
            return std::pair<size_t, size_t>{static_cast<size_t>(r) * k_run_faces,
                                             std::min(faces, static_cast<size_t>(end_run) * k_run_faces)};
        };
        // The thread that took each run in the first pass. The schedule is
        // monotonic, so a chain is a stretch of runs taken by one thread, and
        // a run starts one where the run before it went to another. Every
        // later pass gives each thread the same runs (blocks), so the words,
        // positions and table lines a thread's earlier passes brought into
        // its caches are at hand, not in another core's.
        static_assert(k_run_faces == k_scan_block, "a run of the first passes is a block of the later ones");
        std::vector<uint16_t> run_thread(static_cast<size_t>(run_total), 0);
        int first_team = 1;
        size_t unknown = 0;
#pragma omp parallel if (par) reduction(+ : unknown)
        {
            const uint16_t me = static_cast<uint16_t>(omp_get_thread_num());
#pragma omp single nowait
            first_team = omp_get_num_threads();
            cRecent<cPosition_key> recent;
            long long previous = -2;
            uint32_t chain_first = 0;
#pragma omp for schedule(monotonic : guided)
            for (long long r = 0; r < run_total; ++r) {
                const auto [from, to] = run_faces(r, r + 1);
                // A run right after the thread's previous one continues its chain.
                if (r != previous + 1) chain_first = static_cast<uint32_t>(4 * from);
                previous = r;
                run_thread[static_cast<size_t>(r)] = me;
                for (size_t f = from; f < to; ++f) {
                    const uint32_t* q = &quads[4 * f];
                    uint32_t* w = &words[4 * f];
                    if (!quad_corners_below(q, old_count)) {
                        w[0] = w[1] = w[2] = w[3] = k_unnamed;
                        continue;
                    }
                    for (size_t k = 0; k < 4; ++k) {
                        const cVec3& p = vertices[q[k]].position;
                        if (!vec3_is_finite(p)) {
                            w[k] = k_alone;
                            continue;
                        }
                        const cPosition_key key = position_key(p);
                        const uint64_t hash = hash_key(key);
                        const uint32_t corner = static_cast<uint32_t>(4 * f + k);
                        // What the thread met in other chains (and k_none)
                        // lies outside [chain_first, corner).
                        const uint32_t seen = recent.find(key, hash);
                        if (seen - chain_first < corner - chain_first) {
                            w[k] = seen;
                            continue;
                        }
                        recent.note(key, hash, corner);
                        w[k] = k_unknown | cFirst_corners::tag_of(hash);
                        ++unknown;
                    }
                }
            }
        }
        // The first run of each chain, then the end.
        std::vector<long long> chains;
        for (long long r = 0; r < run_total; ++r)
            if (r == 0 || run_thread[static_cast<size_t>(r)] != run_thread[static_cast<size_t>(r) - 1]) chains.push_back(r);
        chains.push_back(run_total);
        const size_t chain_total = chains.size() - 1;
        // Items 0 .. count - 1 by the first pass's thread of each
        // (thread_of), each thread's in order: the shares of cOwned_blocks.
        auto by_thread = [&](size_t count, auto&& thread_of, std::vector<uint32_t>& order, std::vector<size_t>& from) {
            order.resize(count);
            from.assign(static_cast<size_t>(first_team) + 1, 0);
            for (size_t i = 0; i < count; ++i) ++from[thread_of(i) + 1u];
            for (size_t t = 0; t + 1 < from.size(); ++t) from[t + 1] += from[t];
            std::vector<size_t> at(from.begin(), from.end() - 1);
            for (size_t i = 0; i < count; ++i) order[at[thread_of(i)]++] = static_cast<uint32_t>(i);
        };
        // The runs by the thread that took them.
        std::vector<uint32_t> owned;
        std::vector<size_t> owned_from;
        by_thread(run_thread.size(), [&](size_t r) { return run_thread[r]; }, owned, owned_from);
        // Within a parallel region: job(b) for the runs (blocks) of `share`
        // this thread is handed, its own first.
        auto each_own_run = [&](cOwned_blocks& share, auto&& job) {
            const size_t me = static_cast<size_t>(omp_get_thread_num());
            for (size_t b; (b = share.next(me)) < share.blocks();) job(b);
        };
        // The chains the same way: each by the thread that made it.
        std::vector<uint32_t> chain_order;
        std::vector<size_t> chain_from;
        by_thread(chain_total, [&](size_t chain) { return run_thread[static_cast<size_t>(chains[chain])]; }, chain_order, chain_from);
        cOwned_blocks chain_share(chain_order, chain_from);
        cFirst_corners positions(unknown, vertices.data(), quads.data());
        // One kept vertex per position and per non-merging corner.
        size_t kept_count = 0;
#pragma omp parallel if (par) reduction(+ : kept_count)
        each_own_run(chain_share, [&](size_t chain) {
            const auto [run_from, run_to] = run_faces(chains[chain], chains[chain + 1]);
            // The table slots of the unknown corners are asked for a fixed
            // distance ahead of their searches (within the chain, whose
            // words no other thread writes), so that their cache misses
            // overlap; the tags in the words give the slots without reading
            // any position.
            const size_t first = 4 * run_from, end = 4 * run_to;
            auto ask = [&](size_t c) {
                if (c < end && is_unknown(words[c])) positions.prefetch_for_insert(positions.slot_of(words[c] & k_slot_bits));
            };
            for (size_t c = first; c < first + k_corners_ahead; ++c) ask(c);
            for (size_t c = first; c < end; ++c) {
                ask(c + k_corners_ahead);
                const uint32_t w = words[c];
                if (is_unknown(w)) {
                    const uint32_t found = positions.insert(static_cast<uint32_t>(c), w & k_slot_bits);
                    kept_count += found & cFirst_corners::k_claimed ? 1 : 0;
                    words[c] = found & ~cFirst_corners::k_claimed;
                } else if (w == k_alone) {
                    ++kept_count;
                } else if (w != k_unnamed) {
                    // An earlier corner of the chain, already given its slot.
                    words[c] = words[w] & k_slot_bits;
                }
            }
        });

        // Blocks of faces count the kept vertices they create: the first
        // corner of each group and every corner at a non-finite position.
        // Faces under three distinct corners go, and so does every face after
        // the first with the same corners in the same cyclic order: corners
        // merge exactly when their slots are equal, so the slots stand for
        // the kept vertices in both tests. Only a face that creates no vertex
        // can repeat an earlier one; when there is such a face, the face
        // table below finds the first of each kind.
        // After the count below, k_maybe_first is left only on the corners
        // that create their group's kept vertex.
        auto creates = [&](uint32_t corner) {
            const uint32_t w = words[corner];
            return w & k_alone ? w != k_unnamed : (w & cFirst_corners::k_maybe_first) != 0;
        };
        // How far ahead the passes over the corner words ask for their
        // table slots.
        constexpr size_t k_words_ahead = 512;
        // Only corners below `end` are read: a pass that rewrites its own
        // block's words passes the block's end, so that it never reads a word
        // another thread is writing. Only merging corners ask, those with the
        // first-corner bit set when `first` is true and clear when it is
        // false (k_maybe_first before the kept vertices are placed, k_created
        // after): a pass asks for no slot it will not read, as every extra
        // request in a pass over millions of corners costs.
        auto prefetch_slot = [&](size_t corner, size_t end, bool first) {
            const uint32_t wanted = first ? cFirst_corners::k_maybe_first : 0;
            if (corner < end && (words[corner] & (k_alone | cFirst_corners::k_maybe_first)) == wanted)
                positions.prefetch(words[corner] & k_slot_bits);
        };
        // Stand-ins for the kept corners of a named face: the slots, and
        // for a corner that never merges one apart from all else.
        auto stand_ins = [&](size_t f, uint32_t c[4]) {
            bool merging = true;
            for (uint32_t k = 0; k < 4; ++k) {
                const uint32_t w = words[4 * f + k];
                c[k] = w & k_alone ? k_alone | k : w & k_slot_bits;
                merging = merging && !(w & k_alone);
            }
            return merging;
        };
        auto usable = [&](size_t f) {
            if (words[4 * f] == k_unnamed) return false;
            uint32_t c[4];
            stand_ins(f, c);
            return !quad_indices_degenerate(c[0], c[1], c[2], c[3]);
        };
        // The kept vertex list, whose size the first passes found, is
        // reserved here; the pass that places the kept vertices writes every
        // one of them straight into that room (take_reserved), so nothing
        // zeroes it first, and its page faults fall to the writing threads.
        check_mesh_vertices(kept_count);
        // A creating corner's word takes its kept index beside k_created.
        if (kept_count >= k_created) throw std::bad_alloc();
        kept.reserve(kept_count);
        cMesh_vertex* const kept_data = kept.data();
        std::vector<uint8_t> may_repeat_in_block(blocks, 0);
        offsets.assign(blocks + 1, 0);
        cOwned_blocks mark_share(owned, owned_from);
#pragma omp parallel if (par)
        each_own_run(mark_share, [&](size_t b) {
            const size_t from = b * k_scan_block, to = std::min(faces, from + k_scan_block);
            size_t made = 0;
            bool may_repeat = false;
            for (size_t f = from; f < to; ++f) {
                for (size_t k = 0; k < 4; ++k)
                    prefetch_slot(4 * f + k + k_words_ahead, 4 * to, true);
                if (words[4 * f] == k_unnamed) continue;
                size_t made_here = 0;
                for (uint32_t k = 0; k < 4; ++k) {
                    const uint32_t corner = static_cast<uint32_t>(4 * f) + k;
                    uint32_t& w = words[corner];
                    if (!(w & k_alone) && (w & cFirst_corners::k_maybe_first) && positions.first_at(w & k_slot_bits) != corner)
                        w &= ~cFirst_corners::k_maybe_first;
                    made_here += creates(corner) ? 1 : 0;
                }
                made += made_here;
                if (made_here == 0 && !may_repeat) {
                    uint32_t c[4];
                    may_repeat = stand_ins(f, c) && !quad_indices_degenerate(c[0], c[1], c[2], c[3]);
                }
            }
            may_repeat_in_block[b] = may_repeat ? 1 : 0;
            offsets[b + 1] = made;
        });
        for (size_t b = 0; b < blocks; ++b) offsets[b + 1] += offsets[b];
        const bool repeats = std::find(may_repeat_in_block.begin(), may_repeat_in_block.end(), 1) != may_repeat_in_block.end();
        std::unique_ptr<uint32_t[]> face_slot;
        std::unique_ptr<cFirst_code_table<cSlot_rotations>> kept_faces;
        if (repeats) {
            check_mesh_allocation(faces * sizeof(uint32_t));
            face_slot.reset(new uint32_t[faces]);
            kept_faces = std::make_unique<cFirst_code_table<cSlot_rotations>>(faces, cSlot_rotations{words, k_slot_bits});
            const long long face_total = static_cast<long long>(faces);
#pragma omp parallel for schedule(static) if (par)
            for (long long ff = 0; ff < face_total; ++ff) {
                const uint32_t f = static_cast<uint32_t>(ff);
                if (ff + static_cast<long long>(k_ahead) < face_total && words[4 * (f + k_ahead)] != k_unnamed)
                    kept_faces->prefetch(f + k_ahead);
                uint32_t c[4];
                if (usable(f) && stand_ins(f, c)) face_slot[f] = static_cast<uint32_t>(kept_faces->insert(f));
            }
        }

        // Kept vertices in order of the corners that create them, written at
        // their blocks' offsets; each creating corner's word then holds its
        // kept index, with k_created for a group's first corner and k_alone
        // for a non-merging one. The table is left as the first passes made
        // it: written by every thread at spread-out slots, it would move its
        // lines from core to core. Meanwhile the blocks count the faces that
        // stay.
        auto stays = [&](size_t f) {
            if (!usable(f)) return false;
            uint32_t c[4];
            return !repeats || !stand_ins(f, c) || kept_faces->code_at(face_slot[f]) == f;
        };
        face_offsets.assign(blocks + 1, 0);
        cOwned_blocks place_share(owned, owned_from);
#pragma omp parallel if (par)
        each_own_run(place_share, [&](size_t b) {
            const size_t from = b * k_scan_block, to = std::min(faces, from + k_scan_block);
            size_t next = offsets[b], count = 0;
            for (size_t f = from; f < to; ++f) {
                // The vertices the block copies a few faces later are asked
                // for now (both lines a vertex may span), so that their
                // fetches overlap instead of following one another.
                for (uint32_t k = 0; k < 4; ++k) {
                    const size_t ahead = 4 * (f + k_place_ahead) + k;
                    if (ahead < 4 * to && creates(static_cast<uint32_t>(ahead))) {
                        const char* line = reinterpret_cast<const char*>(&vertices[quads[ahead]]);
                        prefetch_line(line);
                        prefetch_line(line + sizeof(cMesh_vertex) - 1);
                    }
                }
                if (words[4 * f] == k_unnamed) continue;
                count += stays(f) ? 1 : 0;
                for (uint32_t k = 0; k < 4; ++k) {
                    const uint32_t corner = static_cast<uint32_t>(4 * f) + k;
                    if (!creates(corner)) continue;
                    kept_data[next] = vertices[quads[corner]];
                    words[corner] = (words[corner] & k_alone ? k_alone : k_created) | static_cast<uint32_t>(next);
                    ++next;
                }
            }
            face_offsets[b + 1] = count;
        });
        for (size_t b = 0; b < blocks; ++b) face_offsets[b + 1] += face_offsets[b];
        take_reserved(kept, kept_count);
        // The kept faces with their kept corners move forward in the face
        // array, which is no longer read. From here on nothing allocates:
        // the kept vertices take the mesh's place, and one thread frees the
        // old ones meanwhile.
        vertices.swap(kept);
        cOwned_blocks remap_share(owned, owned_from);
#pragma omp parallel if (par)
        {
#pragma omp single nowait
            std::vector<cMesh_vertex>().swap(kept);
            // The kept indices of the slots the thread read last.
            cRecent<uint32_t> recent;
            each_own_run(remap_share, [&](size_t b) {
                const size_t from = b * k_scan_block, to = std::min(faces, from + k_scan_block);
                size_t out = 4 * face_offsets[b];
                for (size_t f = from; f < to; ++f) {
                    // Only the corners that name another one ask for its slot;
                    // this pass writes no words, so it reads past its block.
                    for (size_t k = 0; k < 4; ++k) prefetch_slot(4 * f + k + k_words_ahead, corners, false);
                    if (words[4 * f] == k_unnamed) continue;
                    // The kept corners: their own index, or that of the first
                    // corner at their position. Kept indices stand for the
                    // slots one for one, so the tests of the count above give
                    // the same answers on them.
                    uint32_t c[4];
                    bool merging = true;
                    for (size_t k = 0; k < 4; ++k) {
                        const uint32_t w = words[4 * f + k];
                        if (w & k_alone) {
                            c[k] = w & ~k_alone;
                            merging = false;
                        } else if (w & k_created) {
                            c[k] = w & ~k_created;
                        } else {
                            const uint32_t at = w & k_slot_bits;
                            uint32_t index = recent.find(at, at);
                            if (index == k_none) {
                                index = words[positions.first_at(at)] & ~k_created;
                                recent.note(at, at, index);
                            }
                            c[k] = index;
                        }
                    }
                    if (quad_indices_degenerate(c[0], c[1], c[2], c[3])) continue;
                    if (repeats && merging && kept_faces->code_at(face_slot[f]) != f) continue;
                    for (size_t k = 0; k < 4; ++k) quads[out++] = c[k];
                }
            });
        }
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_vertex_memory_error();
        return 0;
    }
    quads.resize(4 * face_offsets.back());
    const size_t new_count = vertices.size();
    if (rebuild_normals && new_count != old_count) compute_normals(true);
    vbo_current = 0;
    return static_cast<int>(static_cast<int64_t>(old_count) - static_cast<int64_t>(new_count));
}

int cMesh::weld(float distance, bool rebuild_normals)
{
    if (distance <= k_tiny_divisor) return weld_coincident(rebuild_normals);
    const size_t old_count = vertices.size();
    cMesh_operations operations;
    operations.weld_by_distance(*this, distance, true);
    return static_cast<int>(static_cast<int64_t>(old_count) - static_cast<int64_t>(vertices.size()));
}

// ---- distance weld --------------------------------------------------------------
//
// The pairwise form: for every vertex i in order, every vertex j != i not yet
// snapped moves onto p_i when |p_j - p_i|^2 <= d^2. Two facts let the grid
// form skip work without changing the result (the test is symmetric and
// depends only on the two positions):
// - A vertex not snapped by the end of its own step is never snapped later:
//   whoever could reach it later was itself within reach earlier and would
//   have been snapped or would have snapped it.
// - The step of a vertex snapped earlier (onto p_k at step k) moves
//   nothing: every vertex within reach of p_k was snapped at step k, except
//   k itself, which already sits at p_k and by the first fact never moves.
// So only vertices that are still unsnapped at their step gather, and after
// its step a vertex leaves the grid.

namespace {

class cSnap_grid {
public:
    // single: one cell holding every vertex without a NaN coordinate (for a
    // distance whose square overflows, which accepts pairs at any range);
    // otherwise the finite vertices in cells of edge about max(d, extent / 1024).
    void build(const std::vector<cMesh_vertex>& v, double distance, bool single)
    {
        const size_t n = v.size();
        single_ = single;
        check_mesh_allocation(n * (3 * sizeof(uint32_t)));
        cell_of_.assign(n, k_none);
        place_.assign(n, k_none);
        std::vector<uint32_t> key(n, k_none);
        if (!single) {
            double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
            bool any = false;
            for (const cMesh_vertex& m : v) {
                if (!vec3_is_finite(m.position)) continue;
                const double p[3] = {m.position.x, m.position.y, m.position.z};
                for (int a = 0; a < 3; ++a) {
                    if (!any || p[a] < lo[a]) lo[a] = p[a];
                    if (!any || p[a] > hi[a]) hi[a] = p[a];
                }
                any = true;
            }
            if (!any) return;
            const double extent = std::max(hi[0] - lo[0], std::max(hi[1] - lo[1], hi[2] - lo[2]));
            // At least the distance, so every vertex within it lies in the 27
            // cells around a point; at least extent / 1024, so a cell
            // coordinate fits 10 bits. The widening by 1/256 absorbs the
            // rounding of the float distance test and of the cell
            // coordinates: a pair that passes the test is never two cells apart.
            cell_ = std::max(distance, extent / 1024.0) * (1.0 + 1.0 / 256.0);
            reach_ = distance / cell_ + 1.0 / 256.0;
            size_t cells = 1;
            for (int a = 0; a < 3; ++a) {
                origin_[a] = lo[a];
                dims_[a] = std::min(k_top, static_cast<int>(std::floor((hi[a] - lo[a]) / cell_))) + 1;
                cells *= static_cast<size_t>(dims_[a]);
            }
            // Where the box holds few cells per vertex, a plain array of
            // cells is smaller than the hash table and keeps neighbouring
            // cells together in memory.
            if (cells <= std::max<size_t>(4 * n, 1u << 16)) {
                check_mesh_allocation(cells * sizeof(uint32_t));
                dense_.assign(cells, k_none);
            }
        }
        const long long count = static_cast<long long>(n);
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
        for (long long s = 0; s < count; ++s) {
            const size_t i = static_cast<size_t>(s);
            const cVec3& p = v[i].position;
            const bool in = single_ ? !(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) : vec3_is_finite(p);
            if (in) key[i] = locate(p).key;
        }
        // Cells numbered in order of first use, counted, then filled in
        // vertex order.
        size_t used = 0;
        for (size_t i = 0; i < n; ++i)
            if (key[i] != k_none) ++used;
        if (dense_.empty()) {
            const size_t capacity = table_capacity(std::max<size_t>(used, 1));
            check_mesh_allocation(capacity * sizeof(cCell_slot));
            cells_.assign(capacity, cCell_slot{k_none, 0});
            mask_ = capacity - 1;
        }
        check_mesh_allocation(4 * used * sizeof(uint32_t));
        for (size_t i = 0; i < n; ++i) {
            if (key[i] == k_none) continue;
            uint32_t& cell = cell_for(key[i]);
            if (cell == k_none) {
                cell = static_cast<uint32_t>(start_.size());
                start_.push_back(0);
            }
            cell_of_[i] = cell;
            ++start_[cell];
        }
        live_ = start_;
        uint32_t sum = 0;
        for (uint32_t& s : start_) {
            const uint32_t c = s;
            s = sum;
            sum += c;
        }
        entries_.resize(sum);
        std::vector<uint32_t> fill(start_);
        for (size_t i = 0; i < n; ++i) {
            if (cell_of_[i] == k_none) continue;
            place_[i] = fill[cell_of_[i]]++;
            entries_[place_[i]] = static_cast<uint32_t>(i);
        }
    }

    // Still in the grid: not snapped, not yet past its step, with a usable position.
    bool live(size_t i) const { return cell_of_[i] != k_none; }

    // Vertex i's step: snaps onto p_i every live vertex of the cells around
    // it that passes the test, then takes i out.
    void step(std::vector<cMesh_vertex>& v, size_t i, float d2)
    {
        const cVec3 p = v[i].position;
        if (single_) {
            gather_cell(v, i, p, d2, 0);
        } else {
            // Only the neighbour cells the reach can get into: on each axis
            // the lower one when p lies within reach of its cell's lower
            // face, the upper one likewise.
            const cLocation at = locate(p);
            int from[3], to[3];
            for (int a = 0; a < 3; ++a) {
                from[a] = at.c[a] - (at.frac[a] < reach_ ? 1 : 0);
                to[a] = at.c[a] + (at.frac[a] > 1.0 - reach_ ? 1 : 0);
                from[a] = std::max(from[a], 0);
                to[a] = std::min(to[a], dims_[a] - 1);
            }
            for (int x = from[0]; x <= to[0]; ++x)
                for (int y = from[1]; y <= to[1]; ++y)
                    for (int z = from[2]; z <= to[2]; ++z) {
                        const uint32_t cell = find(pack(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                                        static_cast<uint32_t>(z)));
                        if (cell != k_none) gather_cell(v, i, p, d2, cell);
                    }
        }
        take_out(i);
    }

private:
    static constexpr uint32_t k_none = 0xFFFFFFFFu;
    // Cell coordinates 0..1023 per axis, packed 10 bits each; cells are at
    // least extent / 1024, so a coordinate stays below about 1021.
    static constexpr int k_top = 1023;
    struct cCell_slot {
        uint32_t key;
        uint32_t cell;
    };
    struct cLocation {
        uint32_t key;
        int c[3];
        double frac[3];  // position inside the cell, 0..1
    };

    static uint32_t pack(uint32_t x, uint32_t y, uint32_t z) { return x | y << 10 | z << 20; }

    cLocation locate(const cVec3& p) const
    {
        cLocation l{0, {0, 0, 0}, {0.5, 0.5, 0.5}};
        if (single_) return l;
        const double q[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
            const double t = (q[a] - origin_[a]) / cell_;
            const double f = std::floor(t);
            l.c[a] = f <= 0.0 ? 0 : (f >= dims_[a] - 1 ? dims_[a] - 1 : static_cast<int>(f));
            l.frac[a] = t - l.c[a];
        }
        l.key = pack(static_cast<uint32_t>(l.c[0]), static_cast<uint32_t>(l.c[1]), static_cast<uint32_t>(l.c[2]));
        return l;
    }

    size_t dense_index(uint32_t key) const
    {
        const size_t x = key & 1023u, y = (key >> 10) & 1023u, z = key >> 20;
        return (z * static_cast<size_t>(dims_[1]) + y) * static_cast<size_t>(dims_[0]) + x;
    }

    size_t slot(uint32_t key) const
    {
        size_t at = static_cast<size_t>(mix64(key)) & mask_;
        while (cells_[at].key != key && cells_[at].key != k_none) at = (at + 1) & mask_;
        return at;
    }

    // The cell number of a key, k_none when no vertex is in that cell.
    uint32_t find(uint32_t key) const
    {
        if (single_) return 0;
        if (!dense_.empty()) return dense_[dense_index(key)];
        const cCell_slot& s = cells_[slot(key)];
        return s.key == key ? s.cell : k_none;
    }

    // The place of a key's cell number (k_none until the key is first seen).
    uint32_t& cell_for(uint32_t key)
    {
        if (single_) return single_cell_;
        if (!dense_.empty()) return dense_[dense_index(key)];
        cCell_slot& s = cells_[slot(key)];
        if (s.key == k_none) s = {key, k_none};
        return s.cell;
    }

    // Swaps vertex j with the last live one of its cell and shortens the live range.
    void take_out(size_t j)
    {
        const uint32_t cell = cell_of_[j];
        const uint32_t last = start_[cell] + --live_[cell];
        const uint32_t t = place_[j];
        const uint32_t other = entries_[last];
        entries_[t] = other;
        place_[other] = t;
        entries_[last] = static_cast<uint32_t>(j);
        place_[j] = last;
        cell_of_[j] = k_none;
    }

    void gather_cell(std::vector<cMesh_vertex>& v, size_t i, const cVec3& p, float d2, uint32_t cell)
    {
        uint32_t t = start_[cell];
        while (t < start_[cell] + live_[cell]) {
            const uint32_t j = entries_[t];
            if (j != i && vec3_distance_sq(v[j].position, p) <= d2) {
                v[j].position = p;
                take_out(j);  // the slot now holds another live vertex
                continue;
            }
            ++t;
        }
    }

    bool single_ = false;
    double cell_ = 1.0;
    double reach_ = 1.0;  // distance / cell plus slack, in cells
    double origin_[3] = {0, 0, 0};
    int dims_[3] = {1, 1, 1};           // cells per axis over the finite positions
    uint32_t single_cell_ = k_none;     // the cell number in single mode
    std::vector<uint32_t> dense_;       // per cell of the box: its number, or empty (hashed)
    std::vector<uint32_t> cell_of_;  // per vertex: its cell while live, else k_none
    std::vector<uint32_t> place_;    // per vertex: its slot in entries_
    std::vector<cCell_slot> cells_;
    size_t mask_ = 0;
    std::vector<uint32_t> start_;  // per cell: first slot in entries_
    std::vector<uint32_t> live_;   // per cell: live vertices at the front of its range
    std::vector<uint32_t> entries_;
};

} // namespace

void cMesh_operations::weld_by_distance(cMesh& mesh, float distance, bool weld_after)
{
    if (distance > k_tiny_divisor) {
        std::vector<cMesh_vertex>& v = mesh.vertices;
        const size_t n = v.size();
        const float d2 = distance * distance;
        cSnap_grid grid;
        try {
            grid.build(v, distance, !std::isfinite(d2));
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) throw;
            post_vertex_memory_error();
            return;
        }
        const int32_t total = static_cast<int32_t>(std::min<size_t>(n, INT32_MAX));
        for (size_t i = 0; i < n; ++i) {
            const int32_t at = static_cast<int32_t>(std::min<size_t>(i, INT32_MAX));
            if (progress_step_due(at, total)) report_progress(static_cast<float>(at), static_cast<float>(total));
            if (is_cancelled()) break;
            // A vertex outside the grid has a coordinate that makes its test
            // with every other vertex fail; a snapped one gathers nothing.
            if (grid.live(i)) grid.step(v, i, d2);
        }
        if (n) mesh.vbo_current = 0;
    }
    if (weld_after) mesh.weld_coincident(false);
    if (weld_normals) mesh.compute_normals(true);
}

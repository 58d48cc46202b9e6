#pragma once
// Quad subdivision and its inverse (the cMesh members of the "subdivision"
// section of mesh.h), and the index-pair table behind the welded lookups.
//
// cMesh::subdivide (weld):
//  - Selective mode when some but not all faces are selected: the selected
//    faces are subdivided (their children come first, and the face mask then
//    selects exactly them), the others are kept; with weld a kept face that
//    borders subdivided ones becomes the polygon c0 [m01] c1 [m12] c2 [m23]
//    c3 [m03] filled by add_polygon_as_quads, which closes the T-junctions.
//  - Every face is split into (c0, m01, ctr, m03), (m01, c1, m12, ctr),
//    (ctr, m12, c2, m23), (m03, ctr, m23, c3): child k keeps corner k. New
//    points are made by init_midpoint (uv 0, tag and link kept where both
//    ends agree), created per face in the order m01, m23, m03, m12, centre
//    (centre = midpoint of mid(c0, c2) and mid(c1, c3), tag 0).
//  - With weld, corners are copied once (first use) and a midpoint is made
//    once per edge, looked up by its (min, max) index pair; a centre is shared
//    only by faces with the same two diagonals (the same face, or its back
//    face). Without weld every face gets nine (or four) vertices of its own.
//  - The exact output is counted first and checked against the kernel's
//    memory budget; the result is built into new arrays and replaces the
//    mesh only when complete. A refusal posts "Error. Too many vertices, out
//    of memory limits." once, keeps the mesh bit for bit and returns false.
//  - Faces with a corner outside the vertex array (removed faces, -1) are
//    dropped; vertices no visited face uses are not carried over. A mesh
//    without faces (a vertex ring) is left as it is.
//  - Cost: O(faces). With weld, first uses are found in lock-free tables
//    and placed by counts over fixed blocks of faces; the vertices and faces
//    are then written, each by the face that created it; all in parallel
//    above 256 faces, with a result that does not depend on the thread
//    count. Kept border faces (selective mode) are filled serially.
//
// cMesh::merge_subdivided_quads: one quad from each group of four
// consecutive faces (corner k of face 4g + k; a missing or removed face
// gives the all-zero invalid vertex); every merged face has four vertices
// of its own. O(faces), parallel above 256 groups.
#include <cstddef>
#include <cstdint>
#include <vector>

// An open-addressing table from a key to a vertex index, with linear
// probing. Insertion order does not matter to lookups; the table never
// shrinks. Capacity is a power of two at least twice the expected count and
// doubles when the table fills beyond one half. Key gives empty() (a value no
// real key takes), operator== and slot(mask).
template <typename Key>
class cOpen_index_map {
public:
    static constexpr uint32_t k_none = 0xFFFFFFFFu;

    // Bytes a table for `expected` entries takes (for the budget check).
    static size_t bytes_for(size_t expected) { return capacity_for(expected) * sizeof(cSlot); }
    explicit cOpen_index_map(size_t expected) : slots_(capacity_for(expected)) {}

    // The value stored for the key, or k_none.
    uint32_t find(const Key& key) const
    {
        const size_t mask = slots_.size() - 1;
        for (size_t i = key.slot(mask);; i = (i + 1) & mask) {
            const cSlot& s = slots_[i];
            if (s.key == key) return s.value;
            if (s.key == Key::empty()) return k_none;
        }
    }
    // The value stored for the key; when there is none, `value` is stored
    // and returned, and `inserted` set. Growing checks the memory budget
    // (std::bad_alloc past it, the table unchanged).
    uint32_t find_or_insert(const Key& key, uint32_t value, bool& inserted)
    {
        const size_t mask = slots_.size() - 1;
        for (size_t i = key.slot(mask);; i = (i + 1) & mask) {
            cSlot& s = slots_[i];
            if (s.key == key) {
                inserted = false;
                return s.value;
            }
            if (s.key == Key::empty()) {
                s.key = key;
                s.value = value;
                inserted = true;
                if (2 * ++used_ > slots_.size()) grow();
                return value;
            }
        }
    }
    size_t size() const { return used_; }

private:
    struct cSlot {
        Key key = Key::empty();
        uint32_t value = k_none;
    };
    static size_t capacity_for(size_t expected)
    {
        size_t c = 16;
        while (c < 2 * expected) c *= 2;
        return c;
    }
    void grow();

    std::vector<cSlot> slots_;
    size_t used_ = 0;
};

// The (min, max) key of two vertex indices.
inline uint64_t index_pair_key(uint32_t i, uint32_t j)
{
    const uint64_t lo = i < j ? i : j, hi = i < j ? j : i;
    return lo << 32 | hi;
}

// One (min, max) vertex-index pair: an edge (16-byte slots).
struct cEdge_key {
    uint64_t pair;
    static cEdge_key empty() { return {~uint64_t{0}}; }
    bool operator==(const cEdge_key& other) const { return pair == other.pair; }
    size_t slot(size_t mask) const
    {
        uint64_t h = pair * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
        return static_cast<size_t>(h) & mask;
    }
};

// Two (min, max) pairs: a face's two diagonals, the key of its centre (no
// index pair has both parts -1, so all ones marks an empty slot).
struct cDiagonals_key {
    uint64_t a, b;
    static cDiagonals_key empty() { return {~uint64_t{0}, 0}; }
    bool operator==(const cDiagonals_key& other) const { return a == other.a && b == other.b; }
    size_t slot(size_t mask) const
    {
        uint64_t h = a * 0x9E3779B97F4A7C15ull ^ (b + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
        return static_cast<size_t>(h) & mask;
    }
};

using cEdge_index_map = cOpen_index_map<cEdge_key>;
using cIndex_pair_map = cOpen_index_map<cDiagonals_key>;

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
//  - Cost: one serial pass of hash lookups (O(faces)), then the vertices and
//    faces are written in parallel above 256 faces, each by the face that
//    created it, so the result does not depend on the thread count.
//
// cMesh::merge_subdivided_quads: one quad from each group of four
// consecutive faces (corner k of face 4g + k; a missing or removed face
// gives the all-zero invalid vertex); every merged face has four vertices
// of its own. O(faces), parallel above 256 groups.
#include <cstddef>
#include <cstdint>
#include <vector>

// An open-addressing table from one (min, max) vertex-index pair (an edge)
// to a vertex index; 16-byte slots, otherwise as cIndex_pair_map below.
class cEdge_index_map {
public:
    static constexpr uint32_t k_none = 0xFFFFFFFFu;

    static size_t bytes_for(size_t expected);
    explicit cEdge_index_map(size_t expected);

    uint32_t find(uint64_t key) const;
    uint32_t find_or_insert(uint64_t key, uint32_t value, bool& inserted);
    size_t size() const { return used_; }

private:
    struct cSlot {
        uint64_t key = ~uint64_t{0};  // ~0 = empty
        uint32_t value = k_none;
    };
    static size_t capacity_for(size_t expected);
    void grow();

    std::vector<cSlot> slots_;
    size_t used_ = 0;
};

// An open-addressing table from a pair of (min, max) vertex-index pairs to
// a vertex index (the centres: keyed by both diagonals). Insertion
// order does not matter to lookups; the table never shrinks. Capacity is
// fixed at construction (a power of two at least twice the expected count)
// and doubles when it fills beyond one half.
class cIndex_pair_map {
public:
    static constexpr uint32_t k_none = 0xFFFFFFFFu;

    // Bytes a table for `expected` entries takes (for the budget check).
    static size_t bytes_for(size_t expected);
    explicit cIndex_pair_map(size_t expected);

    // The value stored for the key, or k_none.
    uint32_t find(uint64_t a, uint64_t b) const;
    // The value stored for the key; when there is none, `value` is stored
    // and returned, and `inserted` set.
    uint32_t find_or_insert(uint64_t a, uint64_t b, uint32_t value, bool& inserted);
    size_t size() const { return used_; }

    // The (min, max) key of two vertex indices.
    static uint64_t pair_key(uint32_t i, uint32_t j)
    {
        const uint64_t lo = i < j ? i : j, hi = i < j ? j : i;
        return lo << 32 | hi;
    }

private:
    struct cSlot {
        uint64_t a = ~uint64_t{0};  // ~0 = empty (no index pair has both parts -1)
        uint64_t b = 0;
        uint32_t value = k_none;
    };
    static size_t capacity_for(size_t expected);
    static size_t slot_of(uint64_t a, uint64_t b, size_t mask);
    void grow();

    std::vector<cSlot> slots_;
    size_t used_ = 0;
};

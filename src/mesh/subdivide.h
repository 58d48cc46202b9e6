#pragma once
// Quad subdivision and its inverse (the cMesh members of the "subdivision"
// section of mesh.h), and the index-pair keys behind the welded lookups.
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
//  - Cost: O(faces), plus a sort of the uses shared by one vertex (a few
//    for a usual vertex). With weld, first uses are found per vertex (each
//    edge and centre goes to a bucket of one of its vertices, so nearby
//    faces work on nearby memory; chunks of faces count into slots over the
//    band of vertices they use, so no counter is shared, and a mesh whose
//    faces jump across the vertex array is counted in fewer, larger chunks)
//    and indices placed by counts over fixed blocks of faces; the vertices
//    and faces are then written, each by the face that created it, straight
//    into the new arrays' reserved room (nothing zeroes them first); all in
//    parallel above 256 faces, with a result that does not depend on the
//    thread count. Kept border faces (selective mode) are filled serially.
//
// cMesh::merge_subdivided_quads: one quad from each group of four
// consecutive faces (corner k of face 4g + k; a missing or removed face
// gives the all-zero invalid vertex); every merged face has four vertices
// of its own. O(faces), parallel above 256 groups.
#include <cstddef>
#include <cstdint>
#include <vector>

// The (min, max) key of two vertex indices.
inline uint64_t index_pair_key(uint32_t i, uint32_t j)
{
    const uint64_t lo = i < j ? i : j, hi = i < j ? j : i;
    return lo << 32 | hi;
}

// One (min, max) vertex-index pair: an edge.
struct cEdge_key {
    uint64_t pair;
    bool operator==(const cEdge_key& other) const { return pair == other.pair; }
    size_t slot(size_t mask) const
    {
        uint64_t h = pair * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
        return static_cast<size_t>(h) & mask;
    }
};

// Two (min, max) pairs: a face's two diagonals, the key of its centre.
struct cDiagonals_key {
    uint64_t a, b;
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

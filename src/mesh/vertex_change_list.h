#pragma once
// Three small records kept on top of meshes by the scene, undo and file code:
// the old states of the vertices a sculpt or stroke step changed, indices
// collected into numbered groups while a file is read, and the stitching of
// an n-sided polygon into quads.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh/mesh.h"

// The previous states of changed vertices of one mesh, so that undoing a step
// writes them back without a copy of the whole mesh. Vertices are kept by
// their index in the mesh's vertex array, which stays meaningful when the
// array is reallocated (an address would not).
class cVertex_change_list {
public:
    // Appends a copy of vertex `index` (all fields) and its index. False, and
    // nothing recorded, for an index outside the mesh. Out of memory
    // propagates to the caller with both lists unchanged.
    bool record(const cMesh& mesh, uint32_t index);
    // From the last entry to the first, writes every saved state whose index
    // lies inside the mesh's vertex array back into it, so the first recorded
    // state of a vertex recorded twice wins. Entries beyond the array are
    // skipped.
    void restore(cMesh& mesh) const;
    // Empties both lists, keeping their storage.
    void clear();
    // Empties both lists and frees their storage; the mesh is not touched.
    void release();
    size_t size() const { return targets.size(); }
    bool empty() const { return targets.empty(); }

    std::vector<uint32_t> targets;     // vertex indices, in the order recorded
    std::vector<cMesh_vertex> saved;   // saved[i] is the state of vertex targets[i] when recorded
};

// Indices collected into numbered groups while a file is read (for example the
// faces of each group of an OBJ file).
class cIndex_groups {
public:
    // Makes sure groups 0..g exist (new groups empty) and directs later adds
    // to group g. A negative g is ignored (logged). Out of memory sets failed.
    void begin_group(int32_t g);
    // Appends the index to the current group once a group was begun and
    // nothing failed; out of memory while appending loses the index.
    void add(uint32_t index);
    // The number of groups holding an index; 0 before a group was begun or
    // after a failure.
    int32_t non_empty_count() const;
    // Destroys all groups; count, current, failed and active become 0.
    void reset();

    int32_t count = 0;    // kept for the reader
    int32_t current = 0;  // the group that receives indices
    uint8_t failed = 0;   // growing the groups ran out of memory
    uint8_t active = 0;   // a group was begun
    std::vector<std::vector<uint32_t>> groups;
};

// Replaces the corner loop c0..c(n-1) of a polygon by quads stitched from both
// ends: while three or more corners remain, (first, second, second-to-last,
// last), then the first and last corners are dropped. Each quad keeps the
// polygon's direction; a last triangle repeats its middle corner, (c1, c2,
// c2, c3) for n = 5. Fewer than three corners give an empty list.
void polygon_to_quads(std::vector<uint32_t>& corners);

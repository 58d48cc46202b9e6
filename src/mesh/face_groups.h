#pragma once
// cFace_group_builder: the face adjacency of a mesh (faces that share at
// least one vertex index), one unit normal per face, and a flood fill that
// grows one angle-limited group of faces from a start face into the mesh's
// face mask. cMesh::smooth_normals_by_angle splits a mesh into such groups.
//
// Costs: build_adjacency goes through a table from index values to the
// faces holding them, O(F log F + sum of neighbour counts), never over all
// pairs of faces; compute_face_normals is O(F); grow_group is O(size of the
// group and its neighbour lists). One builder serves one mesh on one thread
// at a time; its loops fork OpenMP teams above 256 faces and give the same
// result at every thread count.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/vec3.h"
#include "mesh/bit_vector.h"
#include "modifiers/progress_info.h"

class cMesh;

class cFace_group_builder {
public:
    // Stores the mesh (not owned), sets ok and fills the adjacency: for each
    // face the other faces holding any of its index values, once each,
    // ascending. Index values are compared as they are, so faces sharing an
    // out-of-range or removed (-1) index are neighbours too, and a trailing
    // partial face is not a face. Reports progress per face when due and
    // skips the faces met once cancelled (their lists stay empty). Returns
    // ok: false (adjacency empty) when memory runs out or the arrays exceed
    // the mesh memory budget.
    bool build_adjacency(cMesh& target);

    // The neighbour list of a face after build_adjacency (empty for a face
    // out of range).
    std::span<const uint32_t> neighbours(size_t face) const;

    // Turns the angle test on: one quad_normal per face (zero for a face
    // with an index outside the vertex array), the threshold in degrees and
    // radians, and the faces the caller has already grouped (may be null).
    // Needs build_adjacency first; clears ok when memory runs out.
    void compute_face_normals(float angle, const cBit_vector* visited_faces);

    // Sets in the mesh's face mask the bits of the start face and of every
    // face reached from it through neighbours that are neither in `visited`
    // nor already in the face mask and, with the angle test on, whose normal
    // is within the threshold of the face they are reached from (so a group
    // may curve through many small steps). The faces set, in the order
    // reached, are left in `group`. False, nothing done, unless ok and the
    // start face exists.
    bool grow_group(size_t start_face);

    cSomething_with_progress_info progress;  // all zero: no reports, no cancel
    uint8_t ok = 0;                          // 1 after a complete adjacency build
    cMesh* mesh = nullptr;
    // The neighbour lists, one after another: the list of face i is
    // adjacency[adjacency_start[i] .. adjacency_start[i + 1]).
    std::vector<uint32_t> adjacency;
    std::vector<size_t> adjacency_start;
    uint8_t use_angle = 0;
    std::vector<cVec3> face_normals;
    float angle_degrees = 0.0f;
    float angle_radians = 0.0f;
    const cBit_vector* visited = nullptr;
    std::vector<uint32_t> group;  // the faces of the last grown group, in the order reached

private:
    cBit_vector queued_;  // faces put into `group` by the current walk
};

#pragma once
// Sculpting: a brush of type 1 deforms the current object's base mesh
// instead of adding geometry. Every sample adds per-vertex weights (one
// vector per symmetric copy, cBrush::sculpt_weights); the sculpt thread
// applies the brush's "Sculpt preset" with the accumulated weights to a
// fresh copy of the mesh as it was at stroke start (cBrush::sculpt_apply),
// so the result does not depend on how many passes ran; the release
// commits the result with one undo step (stroke_commit.cpp). The members of
// cBrush used here are declared in brush.h and defined in sculpt.cpp.
#include <cstdint>
#include <vector>

#include "mesh/mesh.h"

// The "Sculpt preset" byte.
enum eSculpt_type : uint8_t {
    k_sculpt_custom = 0,     // the brush's own modifier stack at the nearest path point
    k_sculpt_movetool = 1,   // moved by the path's displacement
    k_sculpt_claybuild = 2,  // along the path frame's Y axis
    k_sculpt_inflate = 3,    // along the vertex normal
    k_sculpt_flatten = 4,    // towards the stroke's flatten plane
    k_sculpt_subdiv = 5,     // faces under the weights subdivided
    k_sculpt_optimize = 6,   // optimised
    k_sculpt_relax = 7,      // relaxed
    k_sculpt_crease = 8,     // creased
};

// Meshes with at most this many faces are auto-subdivided after a sculpt.
constexpr size_t k_auto_subdivide_face_limit = 32768;

// One size per quad: (|a - c|^2 + |b - d|^2) / 2 of its corners a, b, c, d
// (squared diagonals, no root); a quad naming a missing vertex gets 0. In
// parallel above 256 quads, the same values at any thread count.
void compute_face_sizes(const cMesh& mesh, std::vector<float>& out);

#pragma once
// The arithmetic of vertex normals in vector lanes, for compute_normals:
// the unit normals of a block of faces, and summed normals scaled to length
// -1. Every lane takes the IEEE steps of the scalar form (the cross product
// of the diagonals, (x² + y²) + z², a correctly rounded square root,
// divisions, no fused multiply-add), so the floats are the same whichever
// lanes run: eight-float lanes where the processor has them, four-float
// lanes elsewhere.
#include <cstddef>
#include <cstdint>
#include "mesh/float_lanes.h"
#include "mesh/mesh.h"

// Adds a face normal row (x, y, z, 0) to a started (or cleared) normal at p.
// The 16 bytes at p hold the normal and the colour beside it; the colour
// float is put back from what was read, bit for bit (added to, the default
// colour, which reads as a signalling not-a-number, would change).
inline void add_normal_row(float* p, const float* row)
{
#if defined(__SSE2__)
    const __m128 old = _mm_loadu_ps(p);
    _mm_storeu_ps(p, xyz_with_w(_mm_add_ps(old, _mm_load_ps(row)), old));
#else
    for (int i = 0; i < 3; ++i) p[i] += row[i];
#endif
}

constexpr size_t k_normal_block = 64;  // faces per block

// The unit normals of faces first .. first + count - 1.
struct cFace_normal_block {
    alignas(16) float row[k_normal_block][4];  // x, y, z, 0 of face first + i
    uint64_t usable;                           // bit i: every corner of face first + i is below n
};

// Fills `block` for count (1 .. k_normal_block) faces from `first`: the
// normal of the face's diagonals, scaled to unit length twice (as
// quad_normal and a further normalize do); a zero normal stays zero. The
// positions are read 16 bytes at a time, the vertex's first normal float
// with them (and dropped): no other thread may write the normals of the
// corners of the usable faces meanwhile, nor that of safe_vertex (below n),
// which a face with a corner out of range reads at every corner instead.
void unit_face_normal_block(const cMesh_vertex* v, size_t n, const uint32_t* quads, size_t first, size_t count,
                            uint32_t safe_vertex, cFace_normal_block& block);

// Adds the unit normal of each usable face of `block` (face i's corners at
// q + 4 i) to those of its corners numbered from .. from + span - 1, in
// corner order, leaving the colour beside each normal unchanged; the faces
// with a corner outside those come back as bits.
uint64_t add_face_block(cMesh_vertex* v, const uint32_t* q, const cFace_normal_block& block, uint32_t from,
                        uint32_t span);

// Scales the normals of the count vertices from first to length -1 as
// cVec3::set_length(-1) does; a sum of length 0 is left as it is. The
// colour beside each normal is read and written back unchanged.
void scale_normals_in_range(cMesh_vertex* v, size_t first, size_t count);

// The lowest of count vertex numbers at q (0xFFFFFFFF when count is 0),
// and the highest of those below n (0 when none is).
void vertex_number_bounds(const uint32_t* q, size_t count, uint32_t n, uint32_t& low, uint32_t& high);

// Whether the eight-float lanes run: where the processor has them, unless
// turned off (tests compare both forms).
bool wide_normal_lanes();
void allow_wide_normal_lanes(bool allowed);

#pragma once
// cVertex_lattice: the corner table of a regular grid of cells, so that the
// faces laid on cells share one vertex per cell corner. Builders (voxel
// meshes, box and plane primitives, meshes from pixel grids) add faces of
// cells one at a time; the mesh keeps the vertices, the lattice only their
// indices, valid while the mesh's vertex array only grows.
//
// Corner (i, j, k), 0 <= i <= nx, 0 <= j <= ny, 0 <= k <= nz, is entry
// i + (nx + 1) * (j + (ny + 1) * k): x varies fastest; -1 means no vertex
// yet. Corner c_abc of cell (x, y, z) is corner (x + a, y + b, z + c), at
// ((x + a) dx, (y + b) dy, (z + c) dz) from the lattice origin.
//
// Face types, in the corner order they are added:
//   0 x = x0: c011 c010 c000 c001     6 x = x0: c001 c000 c010 c011
//   1 x = x1: c100 c110 c111 c101     7 x = x1: c101 c111 c110 c100
//   2 y = y0: c100 c101 c001 c000     8 y = y0: c000 c001 c101 c100
//   3 y = y1: c010 c011 c111 c110     9 y = y1: c110 c111 c011 c010
//   4 z = z1: c001 c101 c111 c011    10 z = z1: c011 c111 c101 c001
//   5 z = z0: c010 c110 c100 c000    11 z = z0: c000 c100 c110 c010
// Faces 0..5 lie on an empty cell against a filled neighbour (at -x, +x, -y,
// +y, +z, -z); faces 6..11 close a filled cell at the grid border (x = 0,
// x = nx - 1, y = 0, y = ny - 1, z = nz - 1, z = 0). Either way the
// right-hand normal over the listed order points into the filled cell.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/colour.h"

class cMesh;

// Corner offsets (a, b, c) of corner c_abc, four per face type, in order.
inline constexpr uint8_t k_lattice_face_corners[12][4][3] = {
    {{0, 1, 1}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}},  // 0: x = x0, filled neighbour at -x
    {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},  // 1: x = x1, at +x
    {{1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {0, 0, 0}},  // 2: y = y0, at -y
    {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},  // 3: y = y1, at +y
    {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},  // 4: z = z1, at +z
    {{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}},  // 5: z = z0, at -z
    {{0, 0, 1}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}},  // 6: x = 0 border of a filled cell
    {{1, 0, 1}, {1, 1, 1}, {1, 1, 0}, {1, 0, 0}},  // 7: x = nx - 1
    {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}},  // 8: y = 0
    {{1, 1, 0}, {1, 1, 1}, {0, 1, 1}, {0, 1, 0}},  // 9: y = ny - 1
    {{0, 1, 1}, {1, 1, 1}, {1, 0, 1}, {0, 0, 1}},  // 10: z = nz - 1
    {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},  // 11: z = 0
};

// Appends one 32-bit index to an index array. Growth is geometric and
// checked against the mesh index limits first: std::length_error or
// std::bad_alloc, the array unchanged, when it does not fit.
void push_index(std::vector<uint32_t>& list, uint32_t value);

class cVertex_lattice {
public:
    // Stores the counts (negative ones as 0) and fills the corner table with
    // -1. False, with counts 0 and no table, when the table exceeds the mesh
    // memory budget or cannot be allocated.
    bool init(int32_t cells_x, int32_t cells_y, int32_t cells_z);

    // The table entry of corner (i, j, k); the corner must be in range.
    size_t corner_slot(int32_t i, int32_t j, int32_t k) const
    {
        return static_cast<size_t>(i) +
               static_cast<size_t>(nx + 1) * (static_cast<size_t>(j) + static_cast<size_t>(ny + 1) * static_cast<size_t>(k));
    }

    // Adds face type `face` (0..11) of cell (x, y, z) as one quad: each of
    // its corners without a vertex gets a new one at the corner's position
    // (default normal and colour), the others reuse theirs. With a colour,
    // every corner of the cell that has a vertex then has that vertex's
    // colour averaged with it. Room for 4 vertices and 4 indices is made
    // first (geometric growth), so when memory runs out the error
    // (std::bad_alloc or std::length_error) propagates with nothing of the
    // face written. False, nothing written, for a face type or cell out of
    // range. Takes no lock: serial builders only.
    bool add_cell_face(int32_t x, int32_t y, int32_t z, cMesh& mesh, int face, float dx, float dy, float dz,
                       const cColor_rgba* colour);

    // add_cell_face with dx = dy = dz = size and no colour, inside the
    // program-wide critical section, so parallel builders may call it from
    // any thread. When memory runs out the mesh's storage is shrunk, the
    // face is left out (false) and the build goes on; the first such failure
    // of a lattice (since init) posts "Geometry merge/replace error (memory),
    // out of limits (too much polycount)." (error, 4 seconds).
    bool add_cell_face_guarded(int32_t x, int32_t y, int32_t z, cMesh& mesh, int face, float size);

    // Sets to -1 the eight corners of every cell (x, y, z) with
    // x0 <= x < x1, y0 <= y < y1, z0 <= z < z1 (clamped to the grid), so that
    // the next faces of those cells make new vertices.
    void clear_cell_range(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1);

    int32_t nx = 0, ny = 0, nz = 0;
    std::vector<int32_t> corners;

private:
    bool memory_error_posted_ = false;  // written under the critical section
};

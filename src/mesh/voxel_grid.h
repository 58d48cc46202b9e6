#pragma once
// cVoxel_grid: a block of 0/1 voxels over an axis-aligned box. Voxel objects
// of the scene hold one; strokes add and carve voxels, the voxel modifiers
// edit it, the voxel mesher turns it into quads, the occupancy colour
// modifiers build temporary ones, and the "Inflate details" deformer reads
// density_around.
//
// Voxels are stored cells[x][y][z] (x outermost, z innermost and
// contiguous); voxel (x, y, z) is element (x * ny + y) * nz + z. A position's
// voxel is found per axis with cell_index against `box`, clamped unless said
// otherwise, so a voxel's extent is (box size / count) per axis; it equals
// cell_size only when the box was set by a resize with set_box or divides
// evenly. Voxels hold 1 (filled) or 0 (empty) only.
//
// Sizes: every operation that resizes checks nx * ny * nz bytes against the
// kernel's memory budget first and is all-or-nothing. On false the grid is
// exactly as it was: no voxel lost, no shift, no box move, no cell-size
// change. A grid never built has counts 0.
//
// The voxels of a new or resized grid start from zeroed memory that is not
// written until a voxel is set (see cZeroed_bytes), so a large fresh
// grid costs no pass over its bytes and little resident memory.
//
// Copies are deep. Only from_cell_grid and the cell-grid fills inside
// add_mesh and subtract_mesh run in parallel; everything else is serial and
// expects exclusive access to the grid while it runs.
#include <cstddef>
#include <cstdint>

#include "foundation/box_bounds.h"
#include "foundation/vec3.h"
#include "mesh/grid_storage.h"

class cCell_grid;
class cMesh;

class cVoxel_grid {
public:
    int32_t nx() const { return nx_; }
    int32_t ny() const { return ny_; }
    int32_t nz() const { return nz_; }
    size_t voxel_count() const { return cells_.size(); }

    // Counts trunc(box size / cell_size) per axis, each at least 1 (a NaN or
    // negative size gives 1), cell_size stored with half_cell = cell_size / 2
    // (0 is stored as 1 and 0.5), the box copied unchanged; every voxel 0.
    // False, and the grid unchanged, when the counts do not fit the budget.
    bool init(const cBox_bounds& box, float cell_size);
    // Sizes the grid to nx slices of ny rows of nz voxels; voxels that
    // existed keep their values at the same (x, y, z), new ones are 0. With
    // set_box, box.max = box.min + (nx, ny, nz) * cell_size. False, and the
    // grid unchanged, for a negative count or a size above the budget.
    bool resize(int32_t nx, int32_t ny, int32_t nz, bool set_box);

    // This grid becomes a deep copy of the source (header and voxels).
    // Throws std::bad_alloc when the copy does not fit the budget or memory;
    // this grid is then unchanged.
    void copy_voxel_cells(const cVoxel_grid& source);
    // Releases the voxels; counts become 0, box and cell size stay.
    void release_voxel_cells();

    // This grid takes the cell grid's counts, cell size and box, and voxel
    // (x, y, z) = 1 where cell (x, y, z)'s state is non-zero. Parallel over x.
    // False, and this grid unchanged, when it does not fit the budget.
    bool from_cell_grid(const cCell_grid& grid);
    // out becomes a cell grid with this grid's counts (0 replaced by 1), cell
    // size (0 replaced by 1, half cell 0.5) and box, every cell empty and the
    // progress record zero. False, and out unchanged, when it does not fit.
    bool make_cell_grid(cCell_grid& out) const;

    // Rasterises the mesh's quads thick (offset +-0.75 * half_cell along the
    // triangle normals, so a flat sheet marks a layer of voxels) into a cell
    // grid of this grid's header; with `fill` also the cells enclosed inside
    // `box` (the layer of the box maximum excluded); then every voxel whose
    // cell was marked becomes 1. False, and no voxel changed, when the cell
    // grid does not fit the budget.
    bool add_mesh(const cMesh& mesh, const cBox_bounds& box, bool fill);
    // As add_mesh with the enclosed fill always on, but every marked voxel
    // becomes 0.
    bool subtract_mesh(const cMesh& mesh, const cBox_bounds& box);
    // Sets the voxel at every vertex position (clamped); returns the vertex count.
    size_t mark_vertices(const cMesh& mesh);

    // The undo snapshot of a region: the box grown by one cell_size on every
    // side; out gets this grid's voxels from the grown minimum's clamped
    // voxel to the grown maximum's, both included (at least one per axis),
    // the grown box and this grid's cell size (0 stored as 1). False, and out
    // unchanged, on a grid without voxels or when the region does not fit
    // the budget.
    bool extract_region(cVoxel_grid& out, const cBox_bounds& box) const;
    // Writes a region back: from the clamped voxel of the region's box
    // minimum to that of its maximum, both included, within the region's
    // counts. Restores exactly what extract_region took while this grid's
    // header is unchanged.
    void paste_region(const cVoxel_grid& region);

    // Grows the grid in whole voxels (by truncated unclamped index) until it
    // covers the box, moving the contents up by the growth on the minimum
    // sides and moving the box to match; the new box maximum is box.min +
    // counts * cell_size. A requested edge less than one voxel beyond the
    // grid does not grow it. False, and nothing changed, on a grid without
    // voxels or when the grown size does not fit (counts above the int32
    // range included).
    bool grow_to_include(const cBox_bounds& box);

    // Every voxel = value (any non-zero value stores 1).
    void fill(uint8_t value);

    // The fraction of set voxels among the in-range voxels of the block
    // (i - r .. i + r, j - r .. j + r, k - r .. k + r) around the position's
    // unclamped voxel (i, j, k); 0 when no voxel of the block is in range,
    // when r < 0, and for a position that has no voxel index (not finite, or
    // beyond the int range of indices). O(r^3).
    float density_around(const cVec3& position, int r) const;

    // Counts halved (integer division, but never below 1); voxel (i, j, k)
    // becomes the old (2i, 2j, 2k), or 0 with `clear`; cell_size and
    // half_cell doubled; the box unchanged. False, and nothing changed, on a
    // grid without voxels or when the new voxels cannot be allocated.
    bool halve_resolution(bool clear);
    // Counts doubled; each old voxel fills its eight new voxels (all 0 with
    // `clear`); cell_size and half_cell halved; the box unchanged. False, and
    // nothing changed, on a grid without voxels or when the doubled grid does
    // not fit the budget.
    bool double_resolution(bool clear);

    // ---- voxel access ---------------------------------------------------------
    bool in_range(int x, int y, int z) const { return x >= 0 && x < nx_ && y >= 0 && y < ny_ && z >= 0 && z < nz_; }
    size_t index_of(int x, int y, int z) const
    {
        return (static_cast<size_t>(x) * static_cast<size_t>(ny_) + static_cast<size_t>(y)) * static_cast<size_t>(nz_) +
               static_cast<size_t>(z);
    }
    // Unchecked: the indices must be in range.
    uint8_t get(int x, int y, int z) const { return cells_[index_of(x, y, z)]; }
    void set(int x, int y, int z, uint8_t value) { cells_[index_of(x, y, z)] = value ? 1 : 0; }
    // The clamped voxel indices of a position; false on a grid without voxels.
    bool voxel_indices(const cVec3& p, int& x, int& y, int& z) const;
    // All voxels in storage order (x outermost, z innermost).
    const cZeroed_bytes& cells() const { return cells_; }

    float cell_size = 0.0f;
    float half_cell = 0.0f;
    cBox_bounds box{};

private:
    void set_counts(int32_t nx, int32_t ny, int32_t nz)
    {
        nx_ = nx;
        ny_ = ny;
        nz_ = nz;
    }
    bool transfer_from_mesh(const cMesh& mesh, const cBox_bounds& box, bool fill, bool subtract);

    int32_t nx_ = 0, ny_ = 0, nz_ = 0;
    cZeroed_bytes cells_;
};

// Gives every axis of the box without extent (a flat mesh's) a thickness,
// so that every point has a voxel index on it (0 / 0 has none): the upper
// side moves up by `thickness`, or by the least step where that is lost.
void thicken_flat_axes(cBox_bounds& box, float thickness);

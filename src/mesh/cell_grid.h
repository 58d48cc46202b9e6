#pragma once
// cCell_grid: a regular grid of cells over an axis-aligned box. Each cell has
// a state byte and a short list of vertex references. It is the spatial
// index behind voxelising a mesh, the modifiers' cell-grid pass (remeshing),
// nearest-surface queries and the skeleton builder, which rasterises
// triangles and spheres into it directly.
//
// Cells are addressed cells[x][y][z] (x outermost, z innermost and
// contiguous); a cell is named by its element number, cell_of(x, y, z). The
// cell of a point is found per axis with cell_index(v, box.min, box.max, n)
// clamped to 0..n-1, so a point outside the box lands in the nearest border
// cell. Owners keep box.max = box.min + n * cell_size (resize with set_box),
// so that cell centres, box.min + (i + 0.5) * cell_size, agree with it.
//
// States: 0 empty; 1 crossed by a surface whose corner reference was
// non-zero; 2 marked without a reference (a surface rasterised without
// references, an enclosed cell filled, a sphere or a line setter).
//
// References are vertex indices plus one (0 = none), never addresses. They
// belong to the mesh last given to fill_from_quads (source_mesh), which must
// stay unchanged while the grid is queried.
//
// Item lists are kept in one counting layout: the references of all cells in
// cell order in one array, and where each cell's run starts. fill_from_quads
// builds it in bulk without locks (see there). Single appends (add_item and
// the rasterisers called on their own) copy the touched cell's list into a
// side table of changed cells, under one lock per call.
//
// Concurrency: every state write is one atomic byte store that sets the new
// state outright, and single appends are locked, so the marking functions
// (mark_sphere, the rasterisers, add_item, the line setters) may be called
// from parallel loops. fill_from_quads and fill_enclosed run their own OpenMP
// loops; their results, item lists included, do not depend on the thread
// count. Queries (states, items, is_open, nearest_surface_point) must not
// overlap a fill that appends items.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "foundation/box_bounds.h"
#include "foundation/vec3.h"
#include "modifiers/progress_info.h"

class cMesh;

constexpr uint8_t k_cell_empty = 0;
constexpr uint8_t k_cell_surface = 1;  // crossed by a surface with references
constexpr uint8_t k_cell_marked = 2;   // marked without a reference, or filled
constexpr size_t k_no_cell = static_cast<size_t>(-1);
// Whole-grid loops of the enclosure fill run in parallel above this many cells.
constexpr size_t k_parallel_cells = 32768;

// A read view of one cell's references.
struct cCell_items {
    const uint32_t* refs = nullptr;
    size_t count = 0;

    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    const uint32_t* begin() const { return refs; }
    const uint32_t* end() const { return refs + count; }
    uint32_t operator[](size_t i) const { return refs[i]; }
};

class cCell_grid {
public:
    cCell_grid();
    cCell_grid(cCell_grid&& other) noexcept;
    cCell_grid& operator=(cCell_grid&& other) noexcept;
    cCell_grid(const cCell_grid&) = delete;
    cCell_grid& operator=(const cCell_grid&) = delete;
    ~cCell_grid();

    int32_t nx() const { return nx_; }
    int32_t ny() const { return ny_; }
    int32_t nz() const { return nz_; }
    size_t cell_count() const { return states_.size(); }

    // Sizes the grid to nx slices of ny rows of nz cells. Cells that existed
    // keep their state and items at the same (x, y, z); new cells are empty.
    // With set_box, box.max = box.min + (nx, ny, nz) * cell_size. The cell
    // count is checked against the kernel's memory budget (one state byte per
    // cell, plus the item table where one exists) before anything changes:
    // false, and the grid exactly as it was, when it does not fit or a count
    // is negative.
    bool resize(int32_t nx, int32_t ny, int32_t nz, bool set_box);
    // Every state 0, every item list dropped; counts, box and cell size stay.
    void clear();

    bool in_range(int x, int y, int z) const { return x >= 0 && x < nx_ && y >= 0 && y < ny_ && z >= 0 && z < nz_; }
    // The element number of cell (x, y, z); the indices must be in range.
    size_t cell_of(int x, int y, int z) const
    {
        return (static_cast<size_t>(x) * static_cast<size_t>(ny_) + static_cast<size_t>(y)) * static_cast<size_t>(nz_) +
               static_cast<size_t>(z);
    }
    // The clamped cell indices of a point (a NaN coordinate gives 0); false,
    // and nothing written, on a grid without cells.
    bool cell_indices(const cVec3& p, int& x, int& y, int& z) const;
    // The cell of the point's clamped indices; k_no_cell on a grid without cells.
    size_t cell_at(const cVec3& p) const;
    // The centre of cell (i, j, k): box.min + (i, j, k) * cell_size + half_cell.
    cVec3 cell_centre(int i, int j, int k) const;

    uint8_t state(size_t cell) const;
    uint8_t state_at(int x, int y, int z) const { return state(cell_of(x, y, z)); }
    // All states in cell order, for bulk readers while no fill runs.
    const uint8_t* states() const { return states_.data(); }
    // The references of a cell in the order they were first added (empty
    // when it has none). Valid until the next append, resize or clear.
    cCell_items items(size_t cell) const;

    // Sets a non-zero state to 0.
    void clear_cell(size_t cell);
    // Line setters over the half-open run [a0, a1) of one axis line, clipped
    // to the grid: clear_* sets every non-zero state to 0, mark_* every state
    // to 2. A run with a0 >= a1 does nothing.
    void clear_x_run(int y, int z, int x0, int x1);
    void clear_y_run(int x, int z, int y0, int y1);
    void clear_z_run(int x, int y, int z0, int z1);
    void mark_x_run(int y, int z, int x0, int x1);
    void mark_y_run(int x, int z, int y0, int y1);
    void mark_z_run(int x, int y, int z0, int z1);
    // Sets one cell to state 2.
    void mark_cell(size_t cell);
    // Appends ref to the cell's list unless ref is 0 or already listed.
    // Running out of memory loses the reference silently.
    void add_item(size_t cell, uint32_t ref);

    // Marks the cells a triangle passes through. While a corner lies at
    // least half a cell from the centroid, the triangle is split at the
    // centroid into the sub-triangles (m, p0, p1), (m, p0, p2), (m, p2, p1)
    // of the corners that are that far (each checked against the corner it
    // leaves out); the centroid carries the reference of the left-out
    // corner. Each corner cell, and the centroid cell of every split, gets
    // state 1 when its reference is non-zero, else 2. With `record` each
    // marked corner cell also lists its reference, or with `to_all_corners`
    // (top level only) each corner cell lists all three. Cost: about the
    // triangle's area in half cells squared.
    void rasterise_triangle(const cVec3& p0, const cVec3& p1, const cVec3& p2, uint32_t r0, uint32_t r1, uint32_t r2,
                            bool record, bool to_all_corners);
    // The triangle rasterised twice, moved by +offset and by -offset.
    void rasterise_thick_triangle(const cVec3& p0, const cVec3& p1, const cVec3& p2, uint32_t r0, uint32_t r1,
                                  uint32_t r2, const cVec3& offset, bool record, bool to_all_corners);
    // Rasterises every quad (c0, c1, c2, c3) of the mesh as the triangles
    // (c0, c1, c2) and (c0, c3, c2), with the references index + 1; with
    // `thick`, each triangle twice, moved by +-0.75 * half_cell along its
    // normal. Faces with an index outside the vertex array are skipped.
    // Parallel over the quads; reports progress through `progress` and skips
    // the remaining quads once it is cancelled. Remembers the mesh as
    // source_mesh. Item lists come out in the order a serial pass would give:
    // fixed runs of quads collect their (cell, reference) pairs, each quad's
    // repeats dropped and the pairs sorted by cell range; each range of cells
    // then gathers its pairs run by run, keeps every reference's first
    // listing per cell, and the ranges are laid out one after the other. No
    // lock, no list per cell; the pairs and the layout are the only
    // storage. A fill that runs out of memory loses its references (the
    // lists stay as they were). False, with nothing done, when `record`
    // needs an item table that does not fit the memory budget; true
    // otherwise (also on a grid without cells, where nothing happens).
    bool fill_from_quads(const cMesh& mesh, bool thick, bool record, bool to_all_corners);

    // True when the cell is out of range, or when one of the six axis rays
    // from it (starting at the neighbouring cell) leaves the grid through
    // empty cells only. O(nx + ny + nz).
    bool is_open(int x, int y, int z) const;
    // Over the half-open index box (clipped to the grid), every empty cell
    // that is not open gets state 2. Parallel over x slabs on grids above
    // k_parallel_cells, with progress and cancel through `progress`. Each
    // axis line's first and last non-empty cells are found before the pass,
    // so the whole fill is O(cells).
    void fill_enclosed(int x0, int y0, int z0, int x1, int y1, int z1);
    // fill_enclosed from the clamped cells of box_min to those of box_max;
    // the layer of the maximum cell on each axis is not filled.
    void fill_box(const cVec3& box_min, const cVec3& box_max);

    // Every cell whose centre lies within radius of the centre (squared
    // distance at most radius^2) gets state 2. Safe inside parallel loops.
    void mark_sphere(const cVec3& centre, float radius);

    // Moves `point` onto the nearest triangle recorded in the grid and
    // returns true, or returns false and leaves it. The cells around the
    // point's cell are searched in growing cubic shells (3 x 3 x 3 first,
    // then the cells at Chebyshev distance 2, 3, ... up to max(n) + 1); the
    // first shell with a candidate ends the search. Each cell's list is read
    // as consecutive triples of references into source_mesh. Without `flag`
    // the candidate is the closest point of the triangle; with it, the
    // nearest of its three corners. A later candidate replaces the kept one
    // only when strictly nearer.
    bool nearest_surface_point(cVec3& point, bool flag) const;

    float cell_size = 0.0f;
    float half_cell = 0.0f;
    cBox_bounds box{};
    cSomething_with_progress_info progress;
    // The mesh whose vertex indices (plus one) the item lists hold.
    const cMesh* source_mesh = nullptr;

private:
    class cPair_sink;
    struct cFill_run;
    struct cRaster;

    void store_state(size_t cell, uint8_t value);
    void record_refs(size_t cell, const uint32_t* refs, int count, cPair_sink* sink);
    void raster_top(const cVec3& p0, const cVec3& p1, const cVec3& p2, uint32_t r0, uint32_t r1, uint32_t r2,
                    bool record, bool to_all_corners, const cRaster& raster);
    void raster_step(const cVec3& q0, const cVec3& q1, const cVec3& q2, uint32_t s0, uint32_t s1, uint32_t s2,
                     bool record, float h2, int depth, const cRaster& raster);
    bool ensure_item_table();
    void lay_out_items(std::vector<cFill_run>& runs, size_t range_cells);
    void fill_enclosed_by_rays(int x0, int y0, int z0, int x1, int y1, int z1);

    int32_t nx_ = 0, ny_ = 0, nz_ = 0;
    std::vector<uint8_t> states_;
    // The counting layout: cell c lists refs_[starts_[c], starts_[c + 1]).
    // Created (all lists empty) on the first append of any cell.
    std::vector<uint32_t> starts_;
    std::vector<uint32_t> refs_;
    // Whole lists of the cells changed by single appends since the layout
    // was built; they replace the layout's lists of those cells.
    std::unordered_map<size_t, std::vector<uint32_t>> changed_;
    std::mutex changed_lock_;
    std::atomic<bool> items_ready_{false};
};

/*
 * Stores and edits a dense block of 0/1 voxels: sizing, mesh rasterising, region snapshots,
 * growth, sampling and changes of resolution. Operations that need a new array build it apart
 * through allocate_voxels, swap it in once nothing can fail any more, and then update counts, cell
 * size and box. The array and the three counts must change together, because index_of works out
 * every offset from the counts. Mesh edits go through a temporary cell grid with the same counts,
 * whose marked cells are then copied onto the voxels. Positions are mapped through the box and the
 * counts, not through cell_size, so a change to either moves what a position hits.
 */
#include "mesh/voxel_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "foundation/scalar.h"
#include "mesh/cell_grid.h"
#include "mesh/grid_storage.h"
#include "mesh/mesh.h"

namespace {

// Counts are stored as int32_t but arrive here as int64_t, so that sums and doublings made by
// callers can be refused instead of wrapping.
constexpr int64_t k_max_count = std::numeric_limits<int32_t>::max();

// A zeroed voxel array of the given counts, or false when it does not fit
// the budget or memory. Its storage comes zeroed (cZeroed_bytes), so no byte
// of it is written here.
bool allocate_voxels(int64_t nx, int64_t ny, int64_t nz, cZeroed_bytes& out)
{
    if (nx > k_max_count || ny > k_max_count || nz > k_max_count) return false;
    size_t count = 0;
    if (!grid_cell_count(nx, ny, nz, count) || !grid_fits_budget(count, 1)) return false;
    try {
        // Built in a local and swapped, so a throwing allocation leaves out untouched.
        cZeroed_bytes fresh(count);
        out.swap(fresh);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The voxel index of v without clamping (cell_index's own formula), or false
// when the position has none: not a number, or beyond the int range.
bool unclamped_index(float v, float lo, float hi, int32_t n, int64_t& out)
{
    // Example: v = 3 in 0 .. 8 with n = 4 gives 0.375 / 0.25 = 1.5, so voxel 1. Truncation goes
    // towards zero: v = -1 gives -0.5 and so voxel 0, and only positions a whole voxel or more
    // below lo get a negative index.
    const float t = (v - lo) / (hi - lo) / (1.0f / static_cast<float>(n));
    // The check must come before the cast: converting a NaN or an out-of-range float to int is
    // undefined behaviour.
    if (!truncates_to_int32(t)) return false;
    out = static_cast<int>(t);
    return true;
}

} // namespace

bool cVoxel_grid::init(const cBox_bounds& b, float size)
{
    const float stored = size == 0.0f ? 1.0f : size;
    const float half = size == 0.0f ? 0.5f : size * 0.5f;
    const cVec3 extent = b.size();
    const int32_t cx = grid_count_from_float(extent.x / stored);
    const int32_t cy = grid_count_from_float(extent.y / stored);
    const int32_t cz = grid_count_from_float(extent.z / stored);
    cZeroed_bytes next;
    // The last step that can fail; everything after it only assigns, which keeps a refused init
    // from leaving a half-changed header.
    if (!allocate_voxels(cx, cy, cz, next)) return false;
    cells_.swap(next);
    set_counts(cx, cy, cz);
    cell_size = stored;
    half_cell = half;
    box = b;
    return true;
}

bool cVoxel_grid::resize(int32_t nx, int32_t ny, int32_t nz, bool set_box)
{
    // Equal counts skip the reallocation, but set_box below still applies, so a call with the
    // current counts can be used just to refit the box.
    if (nx != nx_ || ny != ny_ || nz != nz_) {
        cZeroed_bytes next;
        if (!allocate_voxels(nx, ny, nz, next)) return false;
        // Needs the old counts to find the rows in the old array, so it runs before set_counts.
        grid_move_cells(cells_, nx_, ny_, nz_, next, nx, ny, nz);
        cells_.swap(next);
        set_counts(nx, ny, nz);
    }
    if (set_box) {
        box.max.x = box.min.x + static_cast<float>(nx) * cell_size;
        box.max.y = box.min.y + static_cast<float>(ny) * cell_size;
        box.max.z = box.min.z + static_cast<float>(nz) * cell_size;
    }
    return true;
}

void cVoxel_grid::copy_voxel_cells(const cVoxel_grid& source)
{
    // A self-copy would only allocate a second array for the same contents.
    if (&source == this) return;
    check_mesh_allocation(source.cells_.size());
    cZeroed_bytes copy(source.cells_);  // may throw; nothing has changed yet
    cells_.swap(copy);
    set_counts(source.nx_, source.ny_, source.nz_);
    cell_size = source.cell_size;
    half_cell = source.half_cell;
    box = source.box;
}

void cVoxel_grid::release_voxel_cells()
{
    // Swapping with a temporary hands it the storage, which is freed at the end of the statement.
    cZeroed_bytes().swap(cells_);
    set_counts(0, 0, 0);
}

bool cVoxel_grid::voxel_indices(const cVec3& p, int& x, int& y, int& z) const
{
    // The outputs are not written in this case; callers that ignore the result set them to 0
    // beforehand.
    if (cells_.empty()) return false;
    x = cell_index(p.x, box.min.x, box.max.x, nx_, true);
    y = cell_index(p.y, box.min.y, box.max.y, ny_, true);
    z = cell_index(p.z, box.min.z, box.max.z, nz_, true);
    return true;
}

// ---- cell grids ------------------------------------------------------------------

bool cVoxel_grid::from_cell_grid(const cCell_grid& grid)
{
    cZeroed_bytes next;
    if (!allocate_voxels(grid.nx(), grid.ny(), grid.nz(), next)) return false;
    const uint8_t* states = grid.states();
    const int slabs = grid.nx();
    // Both grids are walked with the same linear index, x outermost, so whole x slabs can be
    // shared out and no two threads write the same voxel.
    const size_t slab = static_cast<size_t>(grid.ny()) * static_cast<size_t>(grid.nz());
#pragma omp parallel for schedule(static)
    for (int x = 0; x < slabs; ++x) {
        const size_t begin = static_cast<size_t>(x) * slab;
        // The fresh voxels are 0: only filled ones are written.
        for (size_t i = begin; i < begin + slab; ++i)
            if (states[i] != k_cell_empty) next[i] = 1;
    }
    cells_.swap(next);
    set_counts(grid.nx(), grid.ny(), grid.nz());
    cell_size = grid.cell_size;
    half_cell = grid.half_cell;
    box = grid.box;
    return true;
}

bool cVoxel_grid::make_cell_grid(cCell_grid& out) const
{
    // Filled in as a local and moved out last, so out keeps its contents when the resize fails.
    cCell_grid grid;
    grid.cell_size = cell_size == 0.0f ? 1.0f : cell_size;
    grid.half_cell = cell_size == 0.0f ? 0.5f : half_cell;
    grid.box = box;
    if (!grid.resize(nx_ == 0 ? 1 : nx_, ny_ == 0 ? 1 : ny_, nz_ == 0 ? 1 : nz_, false)) return false;
    out = std::move(grid);
    return true;
}

bool cVoxel_grid::transfer_from_mesh(const cMesh& mesh, const cBox_bounds& fill_box, bool fill, bool subtract)
{
    // No voxels means nothing to mark, which counts as success. Past this point all counts are at
    // least 1, so make_cell_grid replaces none of them and states[i] and cells_[i] are the same
    // place.
    if (cells_.empty()) return true;
    cCell_grid grid;
    if (!make_cell_grid(grid)) return false;
    grid.fill_from_quads(mesh, true, false, false);
    if (fill) grid.fill_box(fill_box.min, fill_box.max);
    const uint8_t* states = grid.states();
    // Unmarked cells are skipped below, so adding never clears a voxel and subtracting never sets
    // one.
    const uint8_t value = subtract ? 0 : 1;
    const int slabs = nx_;
    const size_t slab = static_cast<size_t>(ny_) * static_cast<size_t>(nz_);
#pragma omp parallel for schedule(static)
    for (int x = 0; x < slabs; ++x) {
        const size_t begin = static_cast<size_t>(x) * slab;
        for (size_t i = begin; i < begin + slab; ++i)
            if (states[i] != k_cell_empty) cells_[i] = value;
    }
    return true;
}

bool cVoxel_grid::add_mesh(const cMesh& mesh, const cBox_bounds& b, bool fill)
{
    return transfer_from_mesh(mesh, b, fill, false);
}

bool cVoxel_grid::subtract_mesh(const cMesh& mesh, const cBox_bounds& b)
{
    return transfer_from_mesh(mesh, b, true, true);
}

size_t cVoxel_grid::mark_vertices(const cMesh& mesh)
{
    int x = 0, y = 0, z = 0;
    // Clamping means a vertex outside the box marks a voxel of the border layer. The returned
    // count includes such vertices, and is the same on a grid without voxels.
    for (const cMesh_vertex& v : mesh.vertices)
        if (voxel_indices(v.position, x, y, z)) cells_[index_of(x, y, z)] = 1;
    return mesh.vertices.size();
}

// ---- regions -------------------------------------------------------------------------

bool cVoxel_grid::extract_region(cVoxel_grid& out, const cBox_bounds& b) const
{
    if (cells_.empty()) return false;
    cBox_bounds grown;
    grown.min = {b.min.x - cell_size, b.min.y - cell_size, b.min.z - cell_size};
    grown.max = {b.max.x + cell_size, b.max.y + cell_size, b.max.z + cell_size};
    int x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    // Both corners are clamped to this grid, so a box wholly beyond one side still yields the
    // border layer there. Example: x0 = 3 and x1 = 6 give four slices, 3 to 6.
    voxel_indices(grown.min, x0, y0, z0);
    voxel_indices(grown.max, x1, y1, z1);
    // The voxel of the grown maximum belongs to the region: edits beyond
    // the grid are clamped into its last layer, which the snapshot must hold.
    const int32_t cx = std::max(x1 + 1 - x0, 1), cy = std::max(y1 + 1 - y0, 1), cz = std::max(z1 + 1 - z0, 1);
    cVoxel_grid region;
    region.cell_size = cell_size == 0.0f ? 1.0f : cell_size;
    region.half_cell = cell_size == 0.0f ? 0.5f : half_cell;
    region.box = grown;
    // The box is not refitted to the counts: paste_region needs the grown box as it is to arrive
    // at the same clamped start voxel.
    if (!region.resize(cx, cy, cz, false)) return false;
    // Voxels along z are contiguous, so each (x, y) row is one copy of cz bytes.
    for (int i = 0; i < cx; ++i)
        for (int j = 0; j < cy; ++j)
            std::memcpy(&region.cells_[region.index_of(i, j, 0)], &cells_[index_of(x0 + i, y0 + j, z0)],
                        static_cast<size_t>(cz));
    out = std::move(region);
    return true;
}

void cVoxel_grid::paste_region(const cVoxel_grid& region)
{
    if (cells_.empty() || region.cells_.empty()) return;
    int x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
    voxel_indices(region.box.min, x0, y0, z0);
    voxel_indices(region.box.max, x1, y1, z1);
    // The ends become exclusive here and are cut to the region's counts, so the copy never reads
    // past the region's rows.
    x1 = std::min(x1 + 1, x0 + region.nx_);
    y1 = std::min(y1 + 1, y0 + region.ny_);
    z1 = std::min(z1 + 1, z0 + region.nz_);
    // A region box with its maximum below its minimum can give an empty z range; the negative
    // length would turn into a huge size_t in memcpy. The x and y loops simply do not run in that
    // case.
    if (z1 <= z0) return;
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            std::memcpy(&cells_[index_of(x, y, z0)], &region.cells_[region.index_of(x - x0, y - y0, 0)],
                        static_cast<size_t>(z1 - z0));
}

// ---- growing -------------------------------------------------------------------------

bool cVoxel_grid::grow_to_include(const cBox_bounds& req)
{
    if (cells_.empty()) return false;
    // Kept because box.max is recomputed from the counts below, before the old maximum is needed
    // again.
    const cVec3 old_max = box.max;
    const int64_t ix0 = cell_index(req.min.x, box.min.x, box.max.x, nx_, false);
    const int64_t iy0 = cell_index(req.min.y, box.min.y, box.max.y, ny_, false);
    const int64_t iz0 = cell_index(req.min.z, box.min.z, box.max.z, nz_, false);
    const int64_t ix1 = cell_index(req.max.x, box.min.x, box.max.x, nx_, false);
    const int64_t iy1 = cell_index(req.max.y, box.min.y, box.max.y, ny_, false);
    const int64_t iz1 = cell_index(req.max.z, box.min.z, box.max.z, nz_, false);
    // A negative index is the number of whole voxels missing on the minimum side; the old contents
    // move up by that many. 64 bits keep the negation and the sums below from overflowing, and
    // allocate_voxels refuses what does not fit.
    const int64_t sx = ix0 < 0 ? -ix0 : 0, sy = iy0 < 0 ? -iy0 : 0, sz = iz0 < 0 ? -iz0 : 0;
    const int64_t gx = std::max<int64_t>(nx_, ix1) + sx;
    const int64_t gy = std::max<int64_t>(ny_, iy1) + sy;
    const int64_t gz = std::max<int64_t>(nz_, iz1) + sz;

    // The grown voxels are built completely, contents already moved up by
    // the shifts, before anything of the grid changes.
    if (gx != nx_ || gy != ny_ || gz != nz_) {
        cZeroed_bytes next;
        if (!allocate_voxels(gx, gy, gz, next)) return false;
        grid_move_cells(cells_, nx_, ny_, nz_, next, static_cast<int32_t>(gx), static_cast<int32_t>(gy),
                        static_cast<int32_t>(gz), static_cast<int32_t>(sx), static_cast<int32_t>(sy),
                        static_cast<int32_t>(sz));
        cells_.swap(next);
        set_counts(static_cast<int32_t>(gx), static_cast<int32_t>(gy), static_cast<int32_t>(gz));
    }
    // This also runs when no count changed, so a box that did not divide evenly by cell_size is
    // refitted here.
    box.max.x = box.min.x + static_cast<float>(nx_) * cell_size;
    box.max.y = box.min.y + static_cast<float>(ny_) * cell_size;
    box.max.z = box.min.z + static_cast<float>(nz_) * cell_size;

    // Move the box down on the axes that grew at their minimum; where the
    // request stays below the box maximum, put the maximum back where it was.
    float* mins[3] = {&box.min.x, &box.min.y, &box.min.z};
    float* maxs[3] = {&box.max.x, &box.max.y, &box.max.z};
    const float req_min[3] = {req.min.x, req.min.y, req.min.z};
    const float req_max[3] = {req.max.x, req.max.y, req.max.z};
    const float kept_max[3] = {old_max.x, old_max.y, old_max.z};
    bool flagged[3] = {false, false, false};
    for (int a = 0; a < 3; ++a) {
        const float d = *mins[a] - req_min[a];
        if (d > 0.0f) {
            *mins[a] -= d;
            *maxs[a] -= d;
            if (req_max[a] < *maxs[a]) flagged[a] = true;
        }
    }
    for (int a = 0; a < 3; ++a)
        if (flagged[a]) {
            // Example on one axis: 4 voxels of size 1 over 0 .. 4, request -2.5 .. 3. The index -2
            // gives a shift of 2 and 6 voxels, so the maximum becomes 6. Moving down by 2.5 gives
            // -2.5 .. 3.5, and since 3 < 3.5 the box goes back up by 0.5 to -2 .. 4. The old
            // voxels then lie over 0 .. 4 again.
            const float move = kept_max[a] - *maxs[a];
            *mins[a] += move;
            *maxs[a] += move;
        }
    return true;
}

// Reducing to 0 or 1 matters beyond tidiness: density_around adds the bytes up as a count.
void cVoxel_grid::fill(uint8_t value) { std::fill(cells_.begin(), cells_.end(), value ? 1 : 0); }

float cVoxel_grid::density_around(const cVec3& p, int r) const
{
    if (r < 0 || cells_.empty()) return 0.0f;
    int64_t i, j, k;
    if (!unclamped_index(p.x, box.min.x, box.max.x, nx_, i) || !unclamped_index(p.y, box.min.y, box.max.y, ny_, j) ||
        !unclamped_index(p.z, box.min.z, box.max.z, nz_, k))
        return 0.0f;
    // The block is cut to the grid, and only the voxels left are counted in the divisor. Example:
    // r = 1 around voxel (0, 0, 0) of a larger grid covers 2 * 2 * 2 = 8 voxels, so 2 set ones
    // give 0.25.
    const int64_t xa = std::max<int64_t>(i - r, 0), xb = std::min<int64_t>(i + r, nx_ - 1);
    const int64_t ya = std::max<int64_t>(j - r, 0), yb = std::min<int64_t>(j + r, ny_ - 1);
    const int64_t za = std::max<int64_t>(k - r, 0), zb = std::min<int64_t>(k + r, nz_ - 1);
    // The position may lie so far outside that the cut block is empty; returning here also keeps
    // the divisor above 0.
    if (xa > xb || ya > yb || za > zb) return 0.0f;
    int64_t set = 0;
    for (int64_t x = xa; x <= xb; ++x)
        for (int64_t y = ya; y <= yb; ++y) {
            const uint8_t* row = &cells_[index_of(static_cast<int>(x), static_cast<int>(y), 0)];
            for (int64_t z = za; z <= zb; ++z) set += row[z];
        }
    const int64_t n = (xb - xa + 1) * (yb - ya + 1) * (zb - za + 1);
    return static_cast<float>(set) / static_cast<float>(n);
}

// ---- resolution ------------------------------------------------------------------------

bool cVoxel_grid::halve_resolution(bool clear)
{
    if (cells_.empty()) return false;
    // A count of 1 stays 1: halving it to 0 would leave a grid without voxels.
    const int32_t hx = std::max(nx_ / 2, 1), hy = std::max(ny_ / 2, 1), hz = std::max(nz_ / 2, 1);
    cZeroed_bytes next;
    if (!allocate_voxels(hx, hy, hz, next)) return false;
    if (!clear)
        for (int i = 0; i < hx; ++i)
            for (int j = 0; j < hy; ++j) {
                // The offset is written out because index_of still uses the old counts until
                // set_counts below.
                uint8_t* row = &next[(static_cast<size_t>(i) * static_cast<size_t>(hy) + static_cast<size_t>(j)) *
                                     static_cast<size_t>(hz)];
                const uint8_t* old = &cells_[index_of(2 * i, 2 * j, 0)];
                // One old voxel in eight is sampled, with no averaging: a detail lying only on odd
                // indices disappears. With nz = 5, hz is 2, old voxels 0 and 2 are kept and the
                // last layer is dropped.
                for (int k = 0; k < hz; ++k) row[k] = old[2 * k];
            }
    cells_.swap(next);
    set_counts(hx, hy, hz);
    cell_size *= 2.0f;
    half_cell *= 2.0f;
    return true;
}

bool cVoxel_grid::double_resolution(bool clear)
{
    if (cells_.empty()) return false;
    // Widened before doubling, since twice an int32_t count can overflow; allocate_voxels then
    // refuses it.
    const int64_t dx = int64_t{nx_} * 2, dy = int64_t{ny_} * 2, dz = int64_t{nz_} * 2;
    cZeroed_bytes next;
    if (!allocate_voxels(dx, dy, dz, next)) return false;
    if (!clear)
        for (int x = 0; x < nx_; ++x)
            for (int y = 0; y < ny_; ++y) {
                const uint8_t* old = &cells_[index_of(x, y, 0)];
                for (int a = 0; a < 2; ++a)
                    for (int b = 0; b < 2; ++b) {
                        uint8_t* row = &next[(static_cast<size_t>(2 * x + a) * static_cast<size_t>(dy) +
                                              static_cast<size_t>(2 * y + b)) *
                                             static_cast<size_t>(dz)];
                        // Old voxel z = 3 fills 6 and 7. As halve_resolution reads the even
                        // indices, halving after a doubling without clear brings the same voxels
                        // back.
                        for (int z = 0; z < nz_; ++z) row[2 * z] = row[2 * z + 1] = old[z];
                    }
            }
    cells_.swap(next);
    set_counts(static_cast<int32_t>(dx), static_cast<int32_t>(dy), static_cast<int32_t>(dz));
    cell_size *= 0.5f;
    half_cell *= 0.5f;
    return true;
}

void thicken_flat_axes(cBox_bounds& box, float thickness)
{
    auto thicken = [&](float lo, float& hi) {
        // An axis whose upper side lies below its lower side is treated like a flat one and also
        // ends up with hi above lo.
        if (hi > lo) return;
        hi = lo + thickness;
        // At large coordinates a small thickness is rounded away: floats near 1e8 are 8 apart, so
        // adding 0.001 changes nothing, and the next float above lo is taken instead.
        if (!(hi > lo)) hi = std::nextafter(lo, HUGE_VALF);
    };
    thicken(box.min.x, box.max.x);
    thicken(box.min.y, box.max.y);
    thicken(box.min.z, box.max.z);
}

// The bucket grid over face boxes shared by mesh cutting, contact tagging
// and the inside test.
#include "mesh/face_box_grid.h"

#include <algorithm>
#include <cmath>

#include "mesh/mesh_memory.h"

namespace {

// Sorts face numbers into a regular grid of buckets and gathers the ones near a query box.
// Building derives the domain and cell size from the finite boxes, then counts and fills the
// buckets; later inserts only ever widen a face's cell range. Building, inserting and querying all
// turn coordinates into cells through the same clamped mapping, which is what makes overlapping
// boxes meet in a shared cell. Faces that can't be confined to a limited range of cells go to a
// separate list that is appended to query results. A build must come first, because without cells
// inserts and queries do nothing.
bool finite_box(const cBox_bounds& b)
{
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

bool box_has_nan(const cBox_bounds& b)
{
    return std::isnan(b.min.x) || std::isnan(b.min.y) || std::isnan(b.min.z) || std::isnan(b.max.x) ||
           std::isnan(b.max.y) || std::isnan(b.max.z);
}

float coordinate(const cVec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

} // namespace

cBox_bounds face_guard_box(const cBox_bounds& corners_box)
{
    // scale_about_centre(k) spans k times the size on each side of the
    // centre, so 0.55 gives 1.1 times the size.
    cBox_bounds b = corners_box;
    b.scale_about_centre(0.55f);
    // Growing after scaling keeps the margin at 0.01 whatever the size: a side of 10 becomes 11,
    // then 11.02. A flat face has a zero side that scaling can't widen, so this step alone gives
    // it thickness, 0.02.
    b.grow(0.01f);
    return b;
}

void cFace_box_grid::build(std::span<const cBox_bounds> boxes, bool columns)
{
    cells_.clear();
    everywhere_.clear();
    ranges_.clear();
    state_.clear();

    // The domain: the union of the finite boxes; the cell size: about one
    // and a half mean box sizes, coarsened until there are at most a few
    // cells per face.
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    double size_sum = 0.0;
    size_t finite = 0;
    for (const cBox_bounds& b : boxes) {
        if (!finite_box(b)) continue;
        const double bl[3] = {b.min.x, b.min.y, b.min.z}, bh[3] = {b.max.x, b.max.y, b.max.z};
        double largest = 0.0;
        for (int a = 0; a < 3; ++a) {
            // The first finite box seeds the domain. Otherwise the initial zeros would stretch it
            // to the origin: boxes spanning 5 to 9 would get 0 to 9.
            if (finite == 0 || bl[a] < lo[a]) lo[a] = bl[a];
            if (finite == 0 || bh[a] > hi[a]) hi[a] = bh[a];
            largest = std::max(largest, bh[a] - bl[a]);
        }
        size_sum += largest;
        ++finite;
    }
    double extent[3];
    for (int a = 0; a < 3; ++a) extent[a] = std::max(0.0, hi[a] - lo[a]);
    if (columns) extent[2] = 0.0;

    const double target = 4.0 * static_cast<double>(std::max<size_t>(finite, 1)) + 64.0;
    double cell = finite ? 1.5 * size_sum / static_cast<double>(finite) : 0.0;
    const double largest_extent = std::max({extent[0], extent[1], extent[2]});
    // Reached when every finite box is a point, or there is none. Points spread over 8 units get
    // cells of 0.5. With no extent at all the grid still gets one cell, so cells_ is not empty
    // after a build, even of no boxes.
    if (!(cell > 0.0)) cell = largest_extent > 0.0 ? largest_extent / 16.0 : 1.0;
    int64_t count[3];
    for (int attempt = 0;; ++attempt) {
        double product = 1.0;
        for (int a = 0; a < 3; ++a) {
            double c = extent[a] > 0.0 ? std::ceil(extent[a] / cell) : 1.0;
            // Clamping before the cast keeps a huge quotient within the integer's range.
            c = std::clamp(c, 1.0, 1048576.0);
            count[a] = static_cast<int64_t>(c);
            product *= c;
        }
        if (product <= target || attempt > 64) break;
        // With 100 finite boxes the target is 464; a product of 3712 is 8 times that, so the cell
        // grows by 2 * 1.01 = 2.02. The cube root assumes three divided axes, so a flat or column
        // grid shrinks more slowly and may need more rounds.
        cell *= std::cbrt(product / target) * 1.01;
    }
    for (int a = 0; a < 3; ++a) {
        n_[a] = static_cast<int32_t>(count[a]);
        origin_[a] = static_cast<float>(lo[a]);
        // Uses the rounded count, not 1 / cell, so the cells exactly span the domain: extent 10
        // with cell 3 gives 4 cells of width 2.5. The zero for an undivided axis sends every
        // coordinate there to cell 0.
        inv_cell_[a] = extent[a] > 0.0 ? static_cast<float>(static_cast<double>(count[a]) / extent[a]) : 0.0f;
    }
    const size_t total = static_cast<size_t>(n_[0]) * static_cast<size_t>(n_[1]) * static_cast<size_t>(n_[2]);
    check_mesh_allocation(total * sizeof(std::vector<uint32_t>));
    cells_.resize(total);
    // Must be set before the loop below, since range_of compares against it. A grid of 64000 cells
    // allows 1000 per face.
    max_cells_per_face_ = std::max<size_t>(256, total / 64);

    check_mesh_allocation(boxes.size() * sizeof(cRange));
    ranges_.resize(boxes.size());
    state_.assign(boxes.size(), k_none);
    // A counting pass sizes every bucket once.
    std::vector<uint32_t> fill(total, 0u);
    std::vector<cRange> planned(boxes.size());
    for (size_t f = 0; f < boxes.size(); ++f) {
        const cBox_bounds& b = boxes[f];
        if (box_has_nan(b)) continue;
        cRange r;
        if (!finite_box(b) || !range_of(b, r)) {
            state_[f] = k_everywhere;
            continue;
        }
        planned[f] = r;
        state_[f] = k_cells;
        for (int x = r.lo[0]; x <= r.hi[0]; ++x)
            for (int y = r.lo[1]; y <= r.hi[1]; ++y)
                for (int z = r.lo[2]; z <= r.hi[2]; ++z) ++fill[flat(x, y, z)];
    }
    for (size_t c = 0; c < total; ++c) cells_[c].reserve(fill[c]);
    for (size_t f = 0; f < boxes.size(); ++f) {
        if (state_[f] == k_everywhere) {
            everywhere_.push_back(static_cast<uint32_t>(f));
            continue;
        }
        if (state_[f] != k_cells) continue;
        const cRange& r = planned[f];
        ranges_[f] = r;
        for (int x = r.lo[0]; x <= r.hi[0]; ++x)
            for (int y = r.lo[1]; y <= r.hi[1]; ++y)
                for (int z = r.lo[2]; z <= r.hi[2]; ++z) cells_[flat(x, y, z)].push_back(static_cast<uint32_t>(f));
    }
}

// Never decreases as v grows, and clamps outside values to the border cells. So if one box's min
// is at most another's max, their cells are in that order too, and a box that grew beyond the
// domain is still found.
int cFace_box_grid::cell_on_axis(float v, int axis) const
{
    const float t = (v - origin_[axis]) * inv_cell_[axis];
    if (!(t >= 0.0f)) return 0;  // below the domain, or not a number
    // Tested before the cast because converting a float too large for int is undefined.
    if (t >= static_cast<float>(n_[axis])) return n_[axis] - 1;
    const int c = static_cast<int>(t);
    return c < n_[axis] ? c : n_[axis] - 1;
}

// Fills out even when it returns false for too many cells. The caller must rule out infinite boxes
// first, as clamping would hide them.
bool cFace_box_grid::range_of(const cBox_bounds& box, cRange& out) const
{
    size_t cells = 1;
    for (int a = 0; a < 3; ++a) {
        out.lo[a] = cell_on_axis(coordinate(box.min, a), a);
        out.hi[a] = cell_on_axis(coordinate(box.max, a), a);
        // A box with min above max still gets one cell on that axis, so the count can't drop to
        // zero or below.
        if (out.hi[a] < out.lo[a]) out.hi[a] = out.lo[a];
        cells *= static_cast<size_t>(out.hi[a] - out.lo[a] + 1);
    }
    return cells <= max_cells_per_face_;
}

void cFace_box_grid::insert(uint32_t face, const cBox_bounds& box)
{
    if (cells_.empty()) return;
    if (face >= state_.size()) {
        ranges_.resize(static_cast<size_t>(face) + 1);
        state_.resize(static_cast<size_t>(face) + 1, k_none);
    }
    // A face already returned by every query has nothing to gain, and a box that is not a number
    // leaves the earlier entries as they are.
    if (state_[face] == k_everywhere || box_has_nan(box)) return;
    cRange r;
    const bool fits = finite_box(box) && range_of(box, r);
    if (state_[face] == k_cells && fits) {
        const cRange& old = ranges_[face];
        bool inside = true;
        for (int a = 0; a < 3; ++a) inside = inside && r.lo[a] >= old.lo[a] && r.hi[a] <= old.hi[a];
        if (inside) return;
        // One range per face must describe all its cells, so the union also takes in cells between
        // the two boxes: old 2..3 and new 5..6 on an axis give 2..6, including cell 4.
        cRange u;
        size_t cells = 1;
        for (int a = 0; a < 3; ++a) {
            u.lo[a] = std::min(r.lo[a], old.lo[a]);
            u.hi[a] = std::max(r.hi[a], old.hi[a]);
            cells *= static_cast<size_t>(u.hi[a] - u.lo[a] + 1);
        }
        // The union can exceed the limit even when the new box alone fits; the face then drops
        // through to the everywhere list.
        if (cells <= max_cells_per_face_) {
            // Only the cells of the widened range that do not list the face yet.
            for (int x = u.lo[0]; x <= u.hi[0]; ++x)
                for (int y = u.lo[1]; y <= u.hi[1]; ++y)
                    for (int z = u.lo[2]; z <= u.hi[2]; ++z) {
                        const bool listed = x >= old.lo[0] && x <= old.hi[0] && y >= old.lo[1] && y <= old.hi[1] &&
                                            z >= old.lo[2] && z <= old.hi[2];
                        if (!listed) cells_[flat(x, y, z)].push_back(face);
                    }
            // Stored only after the loop, because old refers to this same entry and the listed
            // test needs its former values.
            ranges_[face] = u;
            return;
        }
    } else if (state_[face] == k_none && fits) {
        for (int x = r.lo[0]; x <= r.hi[0]; ++x)
            for (int y = r.lo[1]; y <= r.hi[1]; ++y)
                for (int z = r.lo[2]; z <= r.hi[2]; ++z) cells_[flat(x, y, z)].push_back(face);
        ranges_[face] = r;
        state_[face] = k_cells;
        return;
    }
    // Infinite, or too large for the cells: returned by every query.
    everywhere_.push_back(face);
    state_[face] = k_everywhere;
}

void cFace_box_grid::query(const cBox_bounds& box, std::vector<uint32_t>& out) const
{
    out.clear();
    if (cells_.empty()) return;
    int lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = cell_on_axis(coordinate(box.min, a), a);
        hi[a] = cell_on_axis(coordinate(box.max, a), a);
        // A reversed query box still reads one cell per axis, matching how range_of places such
        // faces.
        if (hi[a] < lo[a]) hi[a] = lo[a];
    }
    for (int x = lo[0]; x <= hi[0]; ++x)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int z = lo[2]; z <= hi[2]; ++z) {
                const std::vector<uint32_t>& c = cells_[flat(x, y, z)];
                out.insert(out.end(), c.begin(), c.end());
            }
    out.insert(out.end(), everywhere_.begin(), everywhere_.end());
    // A face spanning several visited cells appears once for each, and inserts append out of
    // order, so sorting is needed before unique, which only removes adjacent repeats.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

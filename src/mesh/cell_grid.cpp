#include "mesh/cell_grid.h"
#include "mesh/mesh_utilities.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/scalar.h"
#include "mesh/grid_storage.h"
#include "mesh/mesh.h"
#include "mesh/parallel_passes.h"

namespace {

// Splitting stops at this depth whatever the sizes; legitimate triangles
// need far fewer levels (each level shrinks the triangle by about a third).
constexpr int k_max_raster_depth = 200;

// The item table is created once, by whichever append comes first.
std::mutex g_item_table_mutex;

// fill_from_quads: quads per run of the collecting pass, and the number of
// cell ranges of the layout pass. Both are fixed, so the work split (and
// with it every list) is the same at any thread count.
constexpr size_t k_fill_run_quads = 256;
constexpr size_t k_fill_ranges = 256;

cVec3 centroid(const cVec3& a, const cVec3& b, const cVec3& c)
{
    return {(a.x + b.x + c.x) / 3.0f, (a.y + b.y + c.y) / 3.0f, (a.z + b.z + c.z) / 3.0f};
}

bool finite_point(const cVec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

cVec3 nearest_corner(const cVec3& p, const cVec3& a, const cVec3& b, const cVec3& c)
{
    const cVec3* best = &a;
    float best_d = vec3_distance_sq(a, p);
    if (vec3_distance_sq(b, p) < best_d) {
        best = &b;
        best_d = vec3_distance_sq(b, p);
    }
    if (vec3_distance_sq(c, p) < best_d) best = &c;
    return *best;
}

} // namespace

// ---- storage ---------------------------------------------------------------

cCell_grid::cCell_grid() = default;

cCell_grid::cCell_grid(cCell_grid&& o) noexcept
    : cell_size(o.cell_size), half_cell(o.half_cell), box(o.box), progress(o.progress), source_mesh(o.source_mesh),
      nx_(o.nx_), ny_(o.ny_), nz_(o.nz_), states_(std::move(o.states_)), starts_(std::move(o.starts_)),
      refs_(std::move(o.refs_)), changed_(std::move(o.changed_)), items_ready_(o.items_ready_.load())
{
    o.nx_ = o.ny_ = o.nz_ = 0;
    o.states_.clear();
    o.starts_.clear();
    o.refs_.clear();
    o.changed_.clear();
    o.items_ready_.store(false);
}

cCell_grid& cCell_grid::operator=(cCell_grid&& o) noexcept
{
    if (this == &o) return *this;
    cell_size = o.cell_size;
    half_cell = o.half_cell;
    box = o.box;
    progress = o.progress;
    source_mesh = o.source_mesh;
    nx_ = o.nx_;
    ny_ = o.ny_;
    nz_ = o.nz_;
    states_ = std::move(o.states_);
    starts_ = std::move(o.starts_);
    refs_ = std::move(o.refs_);
    changed_ = std::move(o.changed_);
    items_ready_.store(o.items_ready_.load());
    o.nx_ = o.ny_ = o.nz_ = 0;
    o.states_.clear();
    o.starts_.clear();
    o.refs_.clear();
    o.changed_.clear();
    o.items_ready_.store(false);
    return *this;
}

cCell_grid::~cCell_grid() = default;

bool cCell_grid::resize(int32_t nx, int32_t ny, int32_t nz, bool set_box)
{
    size_t count = 0;
    if (!grid_cell_count(nx, ny, nz, count)) return false;
    const bool with_items = items_ready_.load(std::memory_order_acquire);
    if (!grid_fits_budget(count, 1)) return false;
    if (with_items && !grid_fits_budget(count + 1, sizeof(uint32_t))) return false;
    if (nx != nx_ || ny != ny_ || nz != nz_) {
        // The new arrays exist before anything moves, so a failure leaves
        // the grid untouched. The lists move with their cells: each new cell
        // learns its old cell number the way the states move.
        std::vector<uint8_t> states;
        std::vector<uint32_t> starts, refs;
        try {
            resize_touched(states, count, true);  // all k_cell_empty
            if (with_items) {
                std::vector<size_t> old_cell(states_.size()), from(count, k_no_cell);
                for (size_t c = 0; c < old_cell.size(); ++c) old_cell[c] = c;
                grid_move_cells(old_cell, nx_, ny_, nz_, from, nx, ny, nz);
                starts.assign(count + 1, 0);
                for (size_t c = 0; c < count; ++c)
                    starts[c + 1] = starts[c] + static_cast<uint32_t>(from[c] == k_no_cell ? 0 : items(from[c]).size());
                refs.resize(starts[count]);
                for (size_t c = 0; c < count; ++c)
                    if (from[c] != k_no_cell) std::copy(items(from[c]).begin(), items(from[c]).end(), refs.begin() + starts[c]);
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        grid_move_cells(states_, nx_, ny_, nz_, states, nx, ny, nz);
        states_.swap(states);
        starts_.swap(starts);
        refs_.swap(refs);
        changed_.clear();
        nx_ = nx;
        ny_ = ny;
        nz_ = nz;
    }
    if (set_box) {
        box.max.x = box.min.x + static_cast<float>(nx) * cell_size;
        box.max.y = box.min.y + static_cast<float>(ny) * cell_size;
        box.max.z = box.min.z + static_cast<float>(nz) * cell_size;
    }
    return true;
}

void cCell_grid::clear()
{
    std::fill(states_.begin(), states_.end(), k_cell_empty);
    std::vector<uint32_t>().swap(starts_);
    std::vector<uint32_t>().swap(refs_);
    changed_.clear();
    items_ready_.store(false);
}

bool cCell_grid::cell_indices(const cVec3& p, int& x, int& y, int& z) const
{
    if (nx_ <= 0 || ny_ <= 0 || nz_ <= 0) return false;
    x = cell_index(p.x, box.min.x, box.max.x, nx_, true);
    y = cell_index(p.y, box.min.y, box.max.y, ny_, true);
    z = cell_index(p.z, box.min.z, box.max.z, nz_, true);
    return true;
}

size_t cCell_grid::cell_at(const cVec3& p) const
{
    int x = 0, y = 0, z = 0;
    if (!cell_indices(p, x, y, z)) return k_no_cell;
    return cell_of(x, y, z);
}

cVec3 cCell_grid::cell_centre(int i, int j, int k) const
{
    return {box.min.x + static_cast<float>(i) * cell_size + half_cell,
            box.min.y + static_cast<float>(j) * cell_size + half_cell,
            box.min.z + static_cast<float>(k) * cell_size + half_cell};
}

uint8_t cCell_grid::state(size_t cell) const
{
    // The byte may be written by another thread at the same time; the atomic
    // load makes that read well defined (it is a plain load on the machine).
    return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(states_[cell])).load(std::memory_order_relaxed);
}

void cCell_grid::store_state(size_t cell, uint8_t value)
{
    std::atomic_ref<uint8_t>(states_[cell]).store(value, std::memory_order_relaxed);
}

cCell_items cCell_grid::items(size_t cell) const
{
    if (!items_ready_.load(std::memory_order_acquire) || cell >= states_.size()) return {};
    if (!changed_.empty()) {
        const auto found = changed_.find(cell);
        if (found != changed_.end()) return {found->second.data(), found->second.size()};
    }
    return {refs_.data() + starts_[cell], starts_[cell + 1] - starts_[cell]};
}

// ---- single cells and runs ---------------------------------------------------

void cCell_grid::clear_cell(size_t cell)
{
    if (cell < states_.size() && state(cell) != k_cell_empty) store_state(cell, k_cell_empty);
}

void cCell_grid::mark_cell(size_t cell)
{
    if (cell < states_.size() && state(cell) != k_cell_marked) store_state(cell, k_cell_marked);
}

// The runs are clipped to the grid: a run reaching past the border would
// otherwise write outside the cell array.
void cCell_grid::clear_x_run(int y, int z, int x0, int x1)
{
    if (y < 0 || y >= ny_ || z < 0 || z >= nz_) return;
    for (int x = std::max(x0, 0); x < std::min(x1, nx_); ++x) clear_cell(cell_of(x, y, z));
}

void cCell_grid::clear_y_run(int x, int z, int y0, int y1)
{
    if (x < 0 || x >= nx_ || z < 0 || z >= nz_) return;
    for (int y = std::max(y0, 0); y < std::min(y1, ny_); ++y) clear_cell(cell_of(x, y, z));
}

void cCell_grid::clear_z_run(int x, int y, int z0, int z1)
{
    if (x < 0 || x >= nx_ || y < 0 || y >= ny_) return;
    for (int z = std::max(z0, 0); z < std::min(z1, nz_); ++z) clear_cell(cell_of(x, y, z));
}

void cCell_grid::mark_x_run(int y, int z, int x0, int x1)
{
    if (y < 0 || y >= ny_ || z < 0 || z >= nz_) return;
    for (int x = std::max(x0, 0); x < std::min(x1, nx_); ++x) mark_cell(cell_of(x, y, z));
}

void cCell_grid::mark_y_run(int x, int z, int y0, int y1)
{
    if (x < 0 || x >= nx_ || z < 0 || z >= nz_) return;
    for (int y = std::max(y0, 0); y < std::min(y1, ny_); ++y) mark_cell(cell_of(x, y, z));
}

void cCell_grid::mark_z_run(int x, int y, int z0, int z1)
{
    if (x < 0 || x >= nx_ || y < 0 || y >= ny_) return;
    for (int z = std::max(z0, 0); z < std::min(z1, nz_); ++z) mark_cell(cell_of(x, y, z));
}

// ---- items ---------------------------------------------------------------------

bool cCell_grid::ensure_item_table()
{
    if (items_ready_.load(std::memory_order_acquire)) return true;
    std::lock_guard<std::mutex> lock(g_item_table_mutex);
    if (items_ready_.load(std::memory_order_relaxed)) return true;
    // Cell numbers are 32-bit in the fill's pairs.
    if (states_.size() >= UINT32_MAX || !grid_fits_budget(states_.size() + 1, sizeof(uint32_t))) return false;
    try {
        starts_.clear();
        resize_touched(starts_, states_.size() + 1, true);
    } catch (const std::bad_alloc&) {
        return false;
    }
    items_ready_.store(true, std::memory_order_release);
    return true;
}

void cCell_grid::add_item(size_t cell, uint32_t ref)
{
    if (ref == 0) return;
    record_refs(cell, &ref, 1, nullptr);
}

// One (cell, reference) pair of the collecting pass.
struct cCell_ref {
    uint32_t cell;
    uint32_t ref;
};

// The pairs one run of quads adds, sorted stably by cell range: range r
// holds pairs[range_starts[r], range_starts[r + 1]).
struct cCell_grid::cFill_run {
    std::vector<cCell_ref> pairs;
    std::vector<uint32_t> range_starts;
};

// Collects the appends of one quad in the order a serial fill makes them
// and keeps the first of each repeated (cell, reference) pair: a table of
// the quad's pairs, stamped with the quad's number instead of being
// emptied, tells a repeat in constant time. One sink per thread, its
// storage reused from quad to quad.
class cCell_grid::cPair_sink {
public:
    void start_quad()
    {
        quad_pairs_.clear();
        if (++stamp_ == 0) {
            std::fill(slots_.begin(), slots_.end(), cSlot{});
            stamp_ = 1;
        }
    }
    void add(size_t cell, uint32_t ref)
    {
        const uint64_t key = (static_cast<uint64_t>(cell) << 32) | ref;
        if (2 * (quad_pairs_.size() + 1) > slots_.size()) grow();
        const size_t mask = slots_.size() - 1;
        for (size_t at = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;; at = (at + 1) & mask) {
            cSlot& slot = slots_[at];
            if (slot.stamp != stamp_) {
                slot = {key, stamp_};
                quad_pairs_.push_back({static_cast<uint32_t>(cell), ref});
                return;
            }
            if (slot.key == key) return;
        }
    }
    const std::vector<cCell_ref>& quad_pairs() const { return quad_pairs_; }

private:
    struct cSlot {
        uint64_t key = 0;
        uint32_t stamp = 0;
    };
    // Doubles the table and puts the quad's pairs back in.
    void grow()
    {
        slots_.assign(std::max<size_t>(64, 2 * slots_.size()), cSlot{});
        stamp_ = 1;
        const size_t mask = slots_.size() - 1;
        for (const cCell_ref& p : quad_pairs_) {
            const uint64_t key = (static_cast<uint64_t>(p.cell) << 32) | p.ref;
            size_t at = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
            while (slots_[at].stamp == stamp_) at = (at + 1) & mask;
            slots_[at] = {key, stamp_};
        }
    }
    std::vector<cSlot> slots_;
    std::vector<cCell_ref> quad_pairs_;
    uint32_t stamp_ = 0;
};

// With a sink (fill_from_quads) the pairs go to it; otherwise the
// non-zero references not yet listed are appended under one lock, so a
// group of three (a whole triangle) stays together in the list even when
// other threads append to the same cell. Running out of memory loses them.
void cCell_grid::record_refs(size_t cell, const uint32_t* refs, int count, cPair_sink* sink)
{
    if (cell >= states_.size()) return;
    if (sink) {
        for (int k = 0; k < count; ++k)
            if (refs[k] != 0) sink->add(cell, refs[k]);
        return;
    }
    if (!ensure_item_table()) return;
    std::lock_guard<std::mutex> lock(changed_lock_);
    try {
        auto [it, added] = changed_.try_emplace(cell);
        std::vector<uint32_t>& list = it->second;
        if (added) {
            const uint32_t* first = refs_.data() + starts_[cell];
            list.assign(first, first + (starts_[cell + 1] - starts_[cell]));
        }
        for (int k = 0; k < count; ++k)
            if (refs[k] != 0 && std::find(list.begin(), list.end(), refs[k]) == list.end()) list.push_back(refs[k]);
    } catch (const std::bad_alloc&) {
        // Out of memory: the reference is lost, as documented.
    }
}

// The layout pass of fill_from_quads: every cell range, in parallel, counts
// its pairs per cell, gathers them run by run (so in the serial order of the
// fill) after the cell's earlier list, and keeps each reference's first
// listing per cell (a reference's last cell, noted per reference, tells a
// repeat). The ranges' lists are then placed one after the other.
void cCell_grid::lay_out_items(std::vector<cFill_run>& runs, size_t range_cells)
{
    const size_t cells = states_.size();
    const size_t vertex_refs = source_mesh ? source_mesh->vertices.size() + 1 : 1;
    // Without earlier lists the counts go straight into the table (all zero
    // then); otherwise into a new one, as the earlier lists are read meanwhile.
    const bool earlier = !refs_.empty() || !changed_.empty();
    std::vector<uint32_t> fresh;
    if (earlier) {
        try {
            fresh.assign(cells + 1, 0);
        } catch (const std::bad_alloc&) {
            return;
        }
    }
    std::vector<uint32_t>& starts = earlier ? fresh : starts_;
    auto give_up = [&] {
        if (!earlier) std::fill(starts_.begin(), starts_.end(), 0);
    };
    std::vector<std::vector<uint32_t>> range_refs(k_fill_ranges);
    bool failed = false;
#pragma omp parallel
    {
        std::vector<uint32_t> at, gathered;
        std::vector<size_t> last_cell;
        try {
            last_cell.assign(vertex_refs, k_no_cell);
        } catch (const std::bad_alloc&) {
#pragma omp atomic write
            failed = true;
        }
#pragma omp for schedule(dynamic, 1)
        for (long long rr = 0; rr < static_cast<long long>(k_fill_ranges); ++rr) {
            bool stop;
#pragma omp atomic read
            stop = failed;
            if (stop) continue;
            const size_t r = static_cast<size_t>(rr);
            const size_t first = std::min(cells, r * range_cells), last = std::min(cells, first + range_cells);
            if (first == last) continue;
            try {
                // Per cell: its earlier list, then how many pairs it gets.
                at.assign(last - first + 1, 0);
                if (earlier)
                    for (size_t c = first; c < last; ++c) at[c - first + 1] = static_cast<uint32_t>(items(c).size());
                for (const cFill_run& run : runs)
                    for (uint32_t i = run.range_starts[r]; i < run.range_starts[r + 1]; ++i)
                        ++at[run.pairs[i].cell - first + 1];
                for (size_t i = 1; i < at.size(); ++i) at[i] += at[i - 1];
                gathered.resize(at.back());
                if (earlier)
                    for (size_t c = first; c < last; ++c) {
                        const cCell_items listed = items(c);
                        std::copy(listed.begin(), listed.end(), gathered.begin() + at[c - first]);
                        at[c - first] += static_cast<uint32_t>(listed.size());
                    }
                for (const cFill_run& run : runs)
                    for (uint32_t i = run.range_starts[r]; i < run.range_starts[r + 1]; ++i) {
                        const cCell_ref& p = run.pairs[i];
                        gathered[at[p.cell - first]++] = p.ref;
                    }
                // at[c - first] is now the end of cell c's run, the start of the next.
                std::vector<uint32_t>& out = range_refs[r];
                out.clear();
                out.reserve(gathered.size());
                size_t begin = 0;
                for (size_t c = first; c < last; ++c) {
                    const size_t end = at[c - first];
                    const size_t before = out.size();
                    for (size_t i = begin; i < end; ++i) {
                        const uint32_t ref = gathered[i];
                        if (ref < vertex_refs) {
                            if (last_cell[ref] == c) continue;
                            last_cell[ref] = c;
                        } else if (std::find(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(), ref) !=
                                   out.end()) {
                            continue;  // a reference beyond the mesh (not made by this fill)
                        }
                        out.push_back(ref);
                    }
                    starts[c + 1] = static_cast<uint32_t>(out.size() - before);
                    begin = end;
                }
            } catch (const std::bad_alloc&) {
#pragma omp atomic write
                failed = true;
            }
        }
    }
    // The ranges' totals are checked against the 32-bit starts before
    // anything is placed; then each range turns its cells' counts into
    // starts from its own offset and copies its lists in.
    std::vector<uint64_t> offsets(k_fill_ranges + 1, 0);
    for (size_t r = 0; r < k_fill_ranges; ++r) offsets[r + 1] = offsets[r] + range_refs[r].size();
    std::vector<uint32_t> refs;
    if (!failed && offsets.back() <= UINT32_MAX) {
        try {
            resize_touched(refs, static_cast<size_t>(offsets.back()), true);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
    } else {
        failed = true;
    }
    if (failed) {
        give_up();
        return;
    }
#pragma omp parallel for schedule(static)
    for (long long rr = 0; rr < static_cast<long long>(k_fill_ranges); ++rr) {
        const size_t r = static_cast<size_t>(rr);
        const size_t first = std::min(cells, r * range_cells), last = std::min(cells, first + range_cells);
        uint32_t running = static_cast<uint32_t>(offsets[r]);
        for (size_t c = first; c < last; ++c) {
            running += starts[c + 1];
            starts[c + 1] = running;
        }
        std::copy(range_refs[r].begin(), range_refs[r].end(), refs.begin() + static_cast<std::ptrdiff_t>(offsets[r]));
    }
    if (earlier) starts_.swap(fresh);
    refs_.swap(refs);
    changed_.clear();
}

// ---- rasterising -------------------------------------------------------------

// What the rasterisers share: the pair sink of fill_from_quads (none for
// single appends) and the clamped cell of a point, cell_at's arithmetic
// with the per-axis constants formed once.
struct cCell_grid::cRaster {
    cPair_sink* sink;
    size_t ny, nz;
    float lo[3], range[3], step[3], top[3];
    size_t last[3];

    cRaster(const cCell_grid& g, cPair_sink* pair_sink)
        : sink(pair_sink), ny(static_cast<size_t>(g.ny_)), nz(static_cast<size_t>(g.nz_))
    {
        const float mins[3] = {g.box.min.x, g.box.min.y, g.box.min.z};
        const float maxs[3] = {g.box.max.x, g.box.max.y, g.box.max.z};
        const int counts[3] = {g.nx_, g.ny_, g.nz_};
        for (int a = 0; a < 3; ++a) {
            lo[a] = mins[a];
            range[a] = maxs[a] - mins[a];
            step[a] = 1.0f / static_cast<float>(counts[a]);
            top[a] = static_cast<float>(counts[a] - 1);
            last[a] = static_cast<size_t>(std::max(counts[a] - 1, 0));
        }
    }
    // cell_index(v, lo, hi, n, true) of one axis.
    size_t index(float v, int a) const
    {
        const float t = (v - lo[a]) / range[a] / step[a];
        if (std::isnan(t) || t < 0.0f) return 0;
        if (t > top[a]) return last[a];
        return static_cast<size_t>(static_cast<int>(t));
    }
    size_t cell(const cVec3& p) const { return (index(p.x, 0) * ny + index(p.y, 1)) * nz + index(p.z, 2); }
};

void cCell_grid::raster_step(const cVec3& q0, const cVec3& q1, const cVec3& q2, uint32_t s0, uint32_t s1,
                             uint32_t s2, bool record, float h2, int depth, const cRaster& raster)
{
    // Each sub-triangle lists two of these corners with their references
    // before this step lists its own; a corner listed that way would only
    // be listed again, which changes no list, so it is left out.
    bool listed0 = false, listed1 = false, listed2 = false;
    if (depth < k_max_raster_depth) {
        const cVec3 m = centroid(q0, q1, q2);
        if (vec3_distance_sq(q2, m) >= h2) {
            raster_step(m, q0, q1, s2, s0, s1, record, h2, depth + 1, raster);
            listed0 = listed1 = true;
        }
        if (vec3_distance_sq(q1, m) >= h2) {
            raster_step(m, q0, q2, s1, s0, s2, record, h2, depth + 1, raster);
            listed0 = listed2 = true;
        }
        if (vec3_distance_sq(q0, m) >= h2) {
            raster_step(m, q2, q1, s0, s2, s1, record, h2, depth + 1, raster);
            listed2 = listed1 = true;
        }
    }
    const size_t c0 = raster.cell(q0);
    store_state(c0, s0 != 0 ? k_cell_surface : k_cell_marked);
    if (record) {
        if (!listed0) record_refs(c0, &s0, 1, raster.sink);
        if (!listed1) record_refs(raster.cell(q1), &s1, 1, raster.sink);
        if (!listed2) record_refs(raster.cell(q2), &s2, 1, raster.sink);
    }
}

void cCell_grid::raster_top(const cVec3& p0, const cVec3& p1, const cVec3& p2, uint32_t r0, uint32_t r1, uint32_t r2,
                            bool record, bool to_all_corners, const cRaster& raster)
{
    if (cell_count() == 0) return;
    // Splitting needs a positive half cell (a zero one would split for ever)
    // and finite corners. Below a few float steps of the coordinates the
    // centroids cannot get nearer the corners, so the half cell used for the
    // test is at least four units in the last place of the largest coordinate.
    const bool can_split = half_cell > 0.0f && finite_point(p0) && finite_point(p1) && finite_point(p2);
    if (can_split) {
        float h2 = half_cell * half_cell;
        const float resolution =
            std::max(vec3_largest_magnitude(p0), std::max(vec3_largest_magnitude(p1), vec3_largest_magnitude(p2))) * 0x1p-21f;
        h2 = std::max(h2, resolution * resolution);
        const cVec3 m = centroid(p0, p1, p2);
        if (vec3_distance_sq(p2, m) >= h2) raster_step(m, p0, p1, r2, r0, r1, record, h2, 1, raster);
        if (vec3_distance_sq(p1, m) >= h2) raster_step(m, p0, p2, r1, r0, r2, record, h2, 1, raster);
        if (vec3_distance_sq(p0, m) >= h2) raster_step(m, p2, p1, r0, r2, r1, record, h2, 1, raster);
    }
    const size_t c0 = raster.cell(p0), c1 = raster.cell(p1), c2 = raster.cell(p2);
    store_state(c0, r0 != 0 ? k_cell_surface : k_cell_marked);
    store_state(c1, r1 != 0 ? k_cell_surface : k_cell_marked);
    store_state(c2, r2 != 0 ? k_cell_surface : k_cell_marked);
    if (record) {
        if (to_all_corners) {
            const uint32_t all[3] = {r0, r1, r2};
            record_refs(c0, all, 3, raster.sink);
            record_refs(c1, all, 3, raster.sink);
            record_refs(c2, all, 3, raster.sink);
        } else {
            record_refs(c0, &r0, 1, raster.sink);
            record_refs(c1, &r1, 1, raster.sink);
            record_refs(c2, &r2, 1, raster.sink);
        }
    }
}

void cCell_grid::rasterise_triangle(const cVec3& p0, const cVec3& p1, const cVec3& p2, uint32_t r0, uint32_t r1,
                                    uint32_t r2, bool record, bool to_all_corners)
{
    raster_top(p0, p1, p2, r0, r1, r2, record, to_all_corners, cRaster(*this, nullptr));
}

void cCell_grid::rasterise_thick_triangle(const cVec3& p0, const cVec3& p1, const cVec3& p2, uint32_t r0, uint32_t r1,
                                          uint32_t r2, const cVec3& offset, bool record, bool to_all_corners)
{
    const cRaster raster(*this, nullptr);
    raster_top(p0 + offset, p1 + offset, p2 + offset, r0, r1, r2, record, to_all_corners, raster);
    raster_top(p0 - offset, p1 - offset, p2 - offset, r0, r1, r2, record, to_all_corners, raster);
}

bool cCell_grid::fill_from_quads(const cMesh& mesh, bool thick, bool record, bool to_all_corners)
{
    if (nx_ == 0 || ny_ == 0 || nz_ == 0) return true;
    if (record && !ensure_item_table()) return false;
    source_mesh = &mesh;
    const std::vector<cMesh_vertex>& vertices = mesh.vertices;
    const std::vector<uint32_t>& quads = mesh.quads;
    const size_t vertex_count = vertices.size();
    const size_t n = mesh.face_count();
    const int32_t n32 = static_cast<int32_t>(n);
    const float offset_length = 0.75f * half_cell;
    const size_t cells = states_.size();
    const size_t range_cells = (cells + k_fill_ranges - 1) / k_fill_ranges;
    const size_t run_count = record ? (n + k_fill_run_quads - 1) / k_fill_run_quads : 0;
    std::vector<cFill_run> runs;
    try {
        runs.resize(run_count);
    } catch (const std::bad_alloc&) {
        return true;  // the references are lost, as documented
    }
    std::atomic<bool> out_of_memory{false};

    auto raster_quad = [&](size_t q, const cRaster& raster) {
        const uint32_t* c = &quads[q * 4];
        if (c[0] >= vertex_count || c[1] >= vertex_count || c[2] >= vertex_count || c[3] >= vertex_count) return;
        const cVec3& p0 = vertices[c[0]].position;
        const cVec3& p1 = vertices[c[1]].position;
        const cVec3& p2 = vertices[c[2]].position;
        const cVec3& p3 = vertices[c[3]].position;
        const uint32_t r0 = c[0] + 1, r1 = c[1] + 1, r2 = c[2] + 1, r3 = c[3] + 1;
        if (thick) {
            cVec3 n1, n2;
            triangle_normal(n1, p0, p1, p2);
            n1.scale(offset_length);
            raster_top(p0 + n1, p1 + n1, p2 + n1, r0, r1, r2, record, to_all_corners, raster);
            raster_top(p0 - n1, p1 - n1, p2 - n1, r0, r1, r2, record, to_all_corners, raster);
            triangle_normal(n2, p0, p3, p2);
            n2.scale(offset_length);
            raster_top(p0 + n2, p3 + n2, p2 + n2, r0, r3, r2, record, to_all_corners, raster);
            raster_top(p0 - n2, p3 - n2, p2 - n2, r0, r3, r2, record, to_all_corners, raster);
        } else {
            raster_top(p0, p1, p2, r0, r1, r2, record, to_all_corners, raster);
            raster_top(p0, p3, p2, r0, r3, r2, record, to_all_corners, raster);
        }
    };
    auto visit = [&](size_t q) {
        if (progress.is_cancelled()) return false;
        const int32_t q32 = static_cast<int32_t>(q);
        if (progress.progress_step_due(q32, n32))
            progress.report_progress(static_cast<float>(q32), static_cast<float>(n32));
        return !progress.is_cancelled();
    };

    if (!record) {
        const long long total = static_cast<long long>(n);
        const cRaster raster(*this, nullptr);
#pragma omp parallel for schedule(static)
        for (long long q = 0; q < total; ++q)
            if (visit(static_cast<size_t>(q))) raster_quad(static_cast<size_t>(q), raster);
        return true;
    }

    // Collecting pass: each run of quads keeps its pairs, each quad's
    // repeats dropped, then sorted stably by cell range.
#pragma omp parallel
    {
        cPair_sink sink;
        const cRaster raster(*this, &sink);
        std::vector<cCell_ref> collected;
        // Static: the calling thread's share of the quads, and with it the
        // progress it draws, is the same from fill to fill.
#pragma omp for schedule(static, 1)
        for (long long rr = 0; rr < static_cast<long long>(run_count); ++rr) {
            if (out_of_memory.load(std::memory_order_relaxed)) continue;
            const size_t r = static_cast<size_t>(rr);
            try {
                collected.clear();
                const size_t last = std::min(n, (r + 1) * k_fill_run_quads);
                for (size_t q = r * k_fill_run_quads; q < last; ++q) {
                    if (!visit(q)) continue;
                    sink.start_quad();
                    raster_quad(q, raster);
                    collected.insert(collected.end(), sink.quad_pairs().begin(), sink.quad_pairs().end());
                }
                cFill_run& run = runs[r];
                run.range_starts.assign(k_fill_ranges + 1, 0);
                for (const cCell_ref& p : collected) ++run.range_starts[p.cell / range_cells + 1];
                for (size_t i = 0; i < k_fill_ranges; ++i) run.range_starts[i + 1] += run.range_starts[i];
                run.pairs.resize(collected.size());
                std::vector<uint32_t> at(run.range_starts.begin(), run.range_starts.end() - 1);
                for (const cCell_ref& p : collected) run.pairs[at[p.cell / range_cells]++] = p;
            } catch (const std::bad_alloc&) {
                out_of_memory.store(true);
            }
        }
    }
    if (!out_of_memory.load()) lay_out_items(runs, range_cells);
    return true;
}

// ---- enclosure -------------------------------------------------------------------

bool cCell_grid::is_open(int x, int y, int z) const
{
    if (!in_range(x, y, z)) return true;
    for (int i = x + 1;; ++i) {
        if (i >= nx_) return true;
        if (state_at(i, y, z) != k_cell_empty) break;
    }
    for (int i = x - 1;; --i) {
        if (i < 0) return true;
        if (state_at(i, y, z) != k_cell_empty) break;
    }
    for (int i = y + 1;; ++i) {
        if (i >= ny_) return true;
        if (state_at(x, i, z) != k_cell_empty) break;
    }
    for (int i = y - 1;; --i) {
        if (i < 0) return true;
        if (state_at(x, i, z) != k_cell_empty) break;
    }
    for (int i = z + 1;; ++i) {
        if (i >= nz_) return true;
        if (state_at(x, y, i) != k_cell_empty) break;
    }
    for (int i = z - 1;; --i) {
        if (i < 0) return true;
        if (state_at(x, y, i) != k_cell_empty) break;
    }
    return false;
}

// The six ray walks per cell; used only when the line tables of the fast
// form cannot be allocated.
void cCell_grid::fill_enclosed_by_rays(int x0, int y0, int z0, int x1, int y1, int z1)
{
    const int slabs = x1 - x0;
#pragma omp parallel for schedule(static) if (states_.size() > k_parallel_cells)
    for (int s = 0; s < slabs; ++s) {
        if (progress.is_cancelled()) continue;
        if (progress.progress_step_due(s, slabs))
            progress.report_progress(static_cast<float>(s), static_cast<float>(slabs));
        const int x = x0 + s;
        for (int y = y0; y < y1; ++y)
            for (int z = z0; z < z1; ++z) {
                const size_t cell = cell_of(x, y, z);
                if (state(cell) == k_cell_empty && !is_open(x, y, z)) store_state(cell, k_cell_marked);
            }
    }
}

// A cell is open along +x when no non-empty cell of its x line lies beyond
// it, so it is enough to know each axis line's first and last non-empty
// cell. Cells marked during the pass are enclosed, so a ray they would block
// is already blocked further out: the tables taken before the pass give the
// same answer as walking the rays while cells are being marked.
void cCell_grid::fill_enclosed(int x0, int y0, int z0, int x1, int y1, int z1)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    z0 = std::max(z0, 0);
    x1 = std::min(x1, nx_);
    y1 = std::min(y1, ny_);
    z1 = std::min(z1, nz_);
    if (x0 >= x1 || y0 >= y1 || z0 >= z1) return;

    const size_t NX = static_cast<size_t>(nx_), NY = static_cast<size_t>(ny_), NZ = static_cast<size_t>(nz_);
    // First and last non-empty index of every line: z lines by (x, y), y
    // lines by (x, z), x lines by (y, z). "None" is n for the first and -1
    // for the last, so the blocking tests below fail on empty lines.
    std::vector<int32_t> z_first, z_last, y_first, y_last, x_first, x_last;
    try {
        z_first.assign(NX * NY, nz_);
        z_last.assign(NX * NY, -1);
        y_first.assign(NX * NZ, ny_);
        y_last.assign(NX * NZ, -1);
        x_first.assign(NY * NZ, nx_);
        x_last.assign(NY * NZ, -1);
    } catch (const std::bad_alloc&) {
        fill_enclosed_by_rays(x0, y0, z0, x1, y1, z1);
        return;
    }
    const uint8_t* s = states_.data();
    const bool parallel = states_.size() > k_parallel_cells;

#pragma omp parallel for schedule(static) if (parallel)
    for (int x = 0; x < nx_; ++x)
        for (int y = 0; y < ny_; ++y) {
            const uint8_t* row = s + cell_of(x, y, 0);
            int32_t first = nz_, last = -1;
            int32_t* yf = &y_first[static_cast<size_t>(x) * NZ];
            int32_t* yl = &y_last[static_cast<size_t>(x) * NZ];
            for (int z = 0; z < nz_; ++z) {
                if (row[z] == k_cell_empty) continue;
                if (first == nz_) first = z;
                last = z;
                if (yf[z] == ny_) yf[z] = y;
                yl[z] = y;
            }
            z_first[static_cast<size_t>(x) * NY + static_cast<size_t>(y)] = first;
            z_last[static_cast<size_t>(x) * NY + static_cast<size_t>(y)] = last;
        }

#pragma omp parallel for schedule(static) if (parallel)
    for (int y = 0; y < ny_; ++y) {
        int32_t* xf = &x_first[static_cast<size_t>(y) * NZ];
        int32_t* xl = &x_last[static_cast<size_t>(y) * NZ];
        for (int x = 0; x < nx_; ++x) {
            const uint8_t* row = s + cell_of(x, y, 0);
            for (int z = 0; z < nz_; ++z) {
                if (row[z] == k_cell_empty) continue;
                if (xf[z] == nx_) xf[z] = x;
                xl[z] = x;
            }
        }
    }

    const int slabs = x1 - x0;
#pragma omp parallel for schedule(static) if (parallel)
    for (int i = 0; i < slabs; ++i) {
        if (progress.is_cancelled()) continue;
        if (progress.progress_step_due(i, slabs))
            progress.report_progress(static_cast<float>(i), static_cast<float>(slabs));
        const int x = x0 + i;
        const int32_t* yf = &y_first[static_cast<size_t>(x) * NZ];
        const int32_t* yl = &y_last[static_cast<size_t>(x) * NZ];
        for (int y = y0; y < y1; ++y) {
            const size_t row_cell = cell_of(x, y, 0);
            const int32_t zf = z_first[static_cast<size_t>(x) * NY + static_cast<size_t>(y)];
            const int32_t zl = z_last[static_cast<size_t>(x) * NY + static_cast<size_t>(y)];
            const int32_t* xf = &x_first[static_cast<size_t>(y) * NZ];
            const int32_t* xl = &x_last[static_cast<size_t>(y) * NZ];
            for (int z = std::max(z0, zf + 1); z < std::min(z1, zl); ++z) {
                if (s[row_cell + static_cast<size_t>(z)] != k_cell_empty) continue;
                if (!(yf[z] < y && y < yl[z])) continue;
                if (!(xf[z] < x && x < xl[z])) continue;
                store_state(row_cell + static_cast<size_t>(z), k_cell_marked);
            }
        }
    }
}

void cCell_grid::fill_box(const cVec3& box_min, const cVec3& box_max)
{
    int ax = 0, ay = 0, az = 0, bx = 0, by = 0, bz = 0;
    if (!cell_indices(box_min, ax, ay, az) || !cell_indices(box_max, bx, by, bz)) return;
    fill_enclosed(std::max(ax, 0), std::max(ay, 0), std::max(az, 0), std::min(bx, nx_), std::min(by, ny_),
                  std::min(bz, nz_));
}

// ---- spheres -------------------------------------------------------------------

void cCell_grid::mark_sphere(const cVec3& centre, float radius)
{
    int cx = 0, cy = 0, cz = 0;
    if (!cell_indices(centre, cx, cy, cz)) return;
    const float gf = radius / cell_size + 1.0f;
    if (!(gf >= 0.0f)) return;  // no cell (negative reach), or not a number
    const int reach_limit = std::max(nx_, std::max(ny_, nz_)) + 1;
    const int g = gf >= static_cast<float>(reach_limit) ? reach_limit : static_cast<int>(gf);
    const float r2 = radius * radius;
    const int xa = std::max(cx - g, 0), xb = std::min(cx + g, nx_ - 1);
    const int ya = std::max(cy - g, 0), yb = std::min(cy + g, ny_ - 1);
    const int za = std::max(cz - g, 0), zb = std::min(cz + g, nz_ - 1);
    for (int x = xa; x <= xb; ++x)
        for (int y = ya; y <= yb; ++y)
            for (int z = za; z <= zb; ++z)
                if (vec3_distance_sq(cell_centre(x, y, z), centre) <= r2) mark_cell(cell_of(x, y, z));
}

// ---- nearest surface point ---------------------------------------------------

bool cCell_grid::nearest_surface_point(cVec3& point, bool flag) const
{
    int cx = 0, cy = 0, cz = 0;
    if (!cell_indices(point, cx, cy, cz) || !items_ready_.load(std::memory_order_acquire) || !source_mesh) return false;
    const std::vector<cMesh_vertex>& vertices = source_mesh->vertices;
    const cVec3 query = point;
    bool found = false;
    float best_d = 0.0f;
    cVec3 best{};

    auto scan = [&](int x, int y, int z) {
        const cCell_items list = items(cell_of(x, y, z));
        for (size_t t = 0; t + 3 <= list.size(); t += 3) {
            const uint32_t a = list[t], b = list[t + 1], c = list[t + 2];
            if (a == 0 || b == 0 || c == 0 || a > vertices.size() || b > vertices.size() || c > vertices.size())
                continue;
            const cVec3& pa = vertices[a - 1].position;
            const cVec3& pb = vertices[b - 1].position;
            const cVec3& pc = vertices[c - 1].position;
            const cVec3 candidate = flag ? nearest_corner(query, pa, pb, pc) : closest_point_on_triangle(query, pa, pb, pc);
            const float d = vec3_distance_sq(candidate, query);
            if (!found || d < best_d) {
                found = true;
                best_d = d;
                best = candidate;
            }
        }
    };

    const int last_r = std::max(nx_, std::max(ny_, nz_)) + 1;
    for (int r = 1; r <= last_r && !found; ++r) {
        const int xa = std::max(cx - r, 0), xb = std::min(cx + r, nx_ - 1);
        const int ya = std::max(cy - r, 0), yb = std::min(cy + r, ny_ - 1);
        const int za = std::max(cz - r, 0), zb = std::min(cz + r, nz_ - 1);
        for (int x = xa; x <= xb; ++x)
            for (int y = ya; y <= yb; ++y) {
                // The first block is the whole 3 x 3 x 3 cube; later shells
                // are the cells whose largest offset is exactly r.
                if (r == 1 || std::abs(x - cx) == r || std::abs(y - cy) == r) {
                    for (int z = za; z <= zb; ++z) scan(x, y, z);
                } else {
                    if (cz - r >= 0) scan(x, y, cz - r);
                    if (cz + r < nz_) scan(x, y, cz + r);
                }
            }
    }
    if (found) point = best;
    return found;
}

#include "mesh/cell_grid.h"
#include "mesh/mesh_utilities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>

#include "foundation/geometry.h"
#include "foundation/scalar.h"
#include "mesh/grid_storage.h"
#include "mesh/mesh.h"

// A cell's references and, while fill_from_quads records in parallel, the
// position each reference first had in the serial order of the fill (see
// cOrder). The keys are dropped once the lists are sorted.
struct cCell_grid::cItems {
    std::vector<uint32_t> refs;
    std::vector<uint64_t> keys;
};

// The serial position of an append inside fill_from_quads: the quad number in
// the high bits, the number of the append within that quad's rasterising in
// the low 36 bits. A serial fill appends in increasing key order, so sorting
// each list by the smallest key of every reference gives the serial lists
// whatever the thread count or timing.
struct cCell_grid::cOrder {
    uint64_t base;
    uint64_t step;
    uint64_t next()
    {
        constexpr uint64_t mask = (uint64_t{1} << 36) - 1;
        const uint64_t key = base | std::min(step, mask);
        ++step;
        return key;
    }
};

namespace {

// Splitting stops at this depth whatever the sizes; legitimate triangles
// need far fewer levels (each level shrinks the triangle by about a third).
constexpr int k_max_raster_depth = 200;

// Striped locks for item appends: one lock per group of cells, no lock per cell.
constexpr int k_item_stripes = 64;
std::array<std::mutex, k_item_stripes> g_item_stripes;
std::mutex g_item_table_mutex;

std::mutex& item_stripe(size_t cell)
{
    return g_item_stripes[static_cast<size_t>((static_cast<uint64_t>(cell) * 0x9E3779B97F4A7C15ull) >> 58)];
}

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
      nx_(o.nx_), ny_(o.ny_), nz_(o.nz_), states_(std::move(o.states_)), items_(std::move(o.items_)),
      items_ready_(o.items_ready_.load())
{
    o.nx_ = o.ny_ = o.nz_ = 0;
    o.states_.clear();
    o.items_.clear();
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
    items_ = std::move(o.items_);
    items_ready_.store(o.items_ready_.load());
    o.nx_ = o.ny_ = o.nz_ = 0;
    o.states_.clear();
    o.items_.clear();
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
    if (with_items && !grid_fits_budget(count, sizeof(std::unique_ptr<cItems>))) return false;
    if (nx != nx_ || ny != ny_ || nz != nz_) {
        // Both new arrays exist before anything moves, so a failure leaves
        // the grid untouched.
        std::vector<uint8_t> states;
        std::vector<std::unique_ptr<cItems>> items;
        try {
            states.assign(count, k_cell_empty);
            if (with_items) items.resize(count);
        } catch (const std::bad_alloc&) {
            return false;
        }
        grid_move_cells(states_, nx_, ny_, nz_, states, nx, ny, nz);
        if (with_items) grid_move_cells(items_, nx_, ny_, nz_, items, nx, ny, nz);
        states_.swap(states);
        items_.swap(items);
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
    std::vector<std::unique_ptr<cItems>>().swap(items_);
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

const std::vector<uint32_t>* cCell_grid::items(size_t cell) const
{
    if (!items_ready_.load(std::memory_order_acquire) || cell >= items_.size()) return nullptr;
    const cItems* list = items_[cell].get();
    return list && !list->refs.empty() ? &list->refs : nullptr;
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
    if (!grid_fits_budget(states_.size(), sizeof(std::unique_ptr<cItems>))) return false;
    try {
        items_.resize(states_.size());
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

// Appends the non-zero references not yet listed, all under one lock, so a
// group of three (a whole triangle) stays together in the list even when
// other threads append to the same cell.
void cCell_grid::record_refs(size_t cell, const uint32_t* refs, int count, cOrder* order)
{
    if (cell >= states_.size() || !ensure_item_table()) return;
    std::lock_guard<std::mutex> lock(item_stripe(cell));
    try {
        std::unique_ptr<cItems>& slot = items_[cell];
        if (!slot) slot = std::make_unique<cItems>();
        cItems& list = *slot;
        for (int k = 0; k < count; ++k) {
            const uint32_t ref = refs[k];
            const uint64_t key = order ? order->next() : 0;
            if (ref == 0) continue;
            const bool keyed = order != nullptr || !list.keys.empty();
            if (keyed && list.keys.size() < list.refs.size()) list.keys.resize(list.refs.size(), 0);
            size_t found = list.refs.size();
            for (size_t i = list.refs.size(); i-- > 0;)
                if (list.refs[i] == ref) {
                    found = i;
                    break;
                }
            if (found < list.refs.size()) {
                if (keyed && key < list.keys[found]) list.keys[found] = key;
                continue;
            }
            if (keyed) list.keys.reserve(list.refs.size() + 1);
            list.refs.push_back(ref);
            if (keyed) list.keys.push_back(key);
        }
    } catch (const std::bad_alloc&) {
        // Out of memory: the reference is lost, as documented.
    }
}

void cCell_grid::finish_ordered_items()
{
    if (!items_ready_.load(std::memory_order_acquire)) return;
    const int64_t n = static_cast<int64_t>(items_.size());
#pragma omp parallel for schedule(static) if (items_.size() > k_parallel_cells)
    for (int64_t c = 0; c < n; ++c) {
        cItems* list = items_[static_cast<size_t>(c)].get();
        if (!list || list->keys.empty()) continue;
        std::vector<uint32_t>& refs = list->refs;
        std::vector<uint64_t>& keys = list->keys;
        if (keys.size() != refs.size()) {
            // Not reached: once a list is keyed every append keeps both arrays equal.
            std::vector<uint64_t>().swap(keys);
            continue;
        }
        // Insertion sort on both arrays together: lists are short and no
        // allocation is needed. Keys of different references differ.
        for (size_t i = 1; i < refs.size(); ++i) {
            const uint64_t k = keys[i];
            const uint32_t r = refs[i];
            size_t j = i;
            for (; j > 0 && keys[j - 1] > k; --j) {
                keys[j] = keys[j - 1];
                refs[j] = refs[j - 1];
            }
            keys[j] = k;
            refs[j] = r;
        }
        std::vector<uint64_t>().swap(keys);
    }
}

// ---- rasterising -------------------------------------------------------------

void cCell_grid::mark_point(const cVec3& p, uint32_t ref)
{
    const size_t cell = cell_at(p);
    if (cell == k_no_cell) return;
    store_state(cell, ref != 0 ? k_cell_surface : k_cell_marked);
}

void cCell_grid::raster_step(const cVec3& q0, const cVec3& q1, const cVec3& q2, uint32_t s0, uint32_t s1,
                             uint32_t s2, bool record, float h2, int depth, cOrder* order)
{
    if (depth < k_max_raster_depth) {
        const cVec3 m = centroid(q0, q1, q2);
        if (vec3_distance_sq(q2, m) >= h2) raster_step(m, q0, q1, s2, s0, s1, record, h2, depth + 1, order);
        if (vec3_distance_sq(q1, m) >= h2) raster_step(m, q0, q2, s1, s0, s2, record, h2, depth + 1, order);
        if (vec3_distance_sq(q0, m) >= h2) raster_step(m, q2, q1, s0, s2, s1, record, h2, depth + 1, order);
    }
    mark_point(q0, s0);
    if (record) {
        record_refs(cell_at(q0), &s0, 1, order);
        record_refs(cell_at(q1), &s1, 1, order);
        record_refs(cell_at(q2), &s2, 1, order);
    }
}

void cCell_grid::raster_top(const cVec3& p0, const cVec3& p1, const cVec3& p2, uint32_t r0, uint32_t r1, uint32_t r2,
                            bool record, bool to_all_corners, cOrder* order)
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
        if (vec3_distance_sq(p2, m) >= h2) raster_step(m, p0, p1, r2, r0, r1, record, h2, 1, order);
        if (vec3_distance_sq(p1, m) >= h2) raster_step(m, p0, p2, r1, r0, r2, record, h2, 1, order);
        if (vec3_distance_sq(p0, m) >= h2) raster_step(m, p2, p1, r0, r2, r1, record, h2, 1, order);
    }
    mark_point(p0, r0);
    mark_point(p1, r1);
    mark_point(p2, r2);
    if (record) {
        if (to_all_corners) {
            const uint32_t all[3] = {r0, r1, r2};
            record_refs(cell_at(p0), all, 3, order);
            record_refs(cell_at(p1), all, 3, order);
            record_refs(cell_at(p2), all, 3, order);
        } else {
            record_refs(cell_at(p0), &r0, 1, order);
            record_refs(cell_at(p1), &r1, 1, order);
            record_refs(cell_at(p2), &r2, 1, order);
        }
    }
}

void cCell_grid::rasterise_triangle(const cVec3& p0, const cVec3& p1, const cVec3& p2, uint32_t r0, uint32_t r1,
                                    uint32_t r2, bool record, bool to_all_corners)
{
    raster_top(p0, p1, p2, r0, r1, r2, record, to_all_corners, nullptr);
}

void cCell_grid::rasterise_thick_triangle(const cVec3& p0, const cVec3& p1, const cVec3& p2, uint32_t r0, uint32_t r1,
                                          uint32_t r2, const cVec3& offset, bool record, bool to_all_corners)
{
    raster_top(p0 + offset, p1 + offset, p2 + offset, r0, r1, r2, record, to_all_corners, nullptr);
    raster_top(p0 - offset, p1 - offset, p2 - offset, r0, r1, r2, record, to_all_corners, nullptr);
}

bool cCell_grid::fill_from_quads(const cMesh& mesh, bool thick, bool record, bool to_all_corners)
{
    if (nx_ == 0 || ny_ == 0 || nz_ == 0) return true;
    if (record && !ensure_item_table()) return false;
    source_mesh = &mesh;
    const std::vector<cMesh_vertex>& vertices = mesh.vertices;
    const std::vector<uint32_t>& quads = mesh.quads;
    const size_t vertex_count = vertices.size();
    const int64_t n = static_cast<int64_t>(mesh.face_count());
    const int32_t n32 = static_cast<int32_t>(n);
    const float offset_length = 0.75f * half_cell;
#pragma omp parallel for schedule(static)
    for (int64_t q = 0; q < n; ++q) {
        if (progress.is_cancelled()) continue;
        const int32_t q32 = static_cast<int32_t>(q);
        if (progress.progress_step_due(q32, n32))
            progress.report_progress(static_cast<float>(q32), static_cast<float>(n32));
        if (progress.is_cancelled()) continue;
        const uint32_t* c = &quads[static_cast<size_t>(q) * 4];
        if (c[0] >= vertex_count || c[1] >= vertex_count || c[2] >= vertex_count || c[3] >= vertex_count) continue;
        const cVec3& p0 = vertices[c[0]].position;
        const cVec3& p1 = vertices[c[1]].position;
        const cVec3& p2 = vertices[c[2]].position;
        const cVec3& p3 = vertices[c[3]].position;
        const uint32_t r0 = c[0] + 1, r1 = c[1] + 1, r2 = c[2] + 1, r3 = c[3] + 1;
        cOrder order{static_cast<uint64_t>(q) << 36, 0};
        cOrder* op = record ? &order : nullptr;
        if (thick) {
            cVec3 n1, n2;
            triangle_normal(n1, p0, p1, p2);
            n1.scale(offset_length);
            raster_top(p0 + n1, p1 + n1, p2 + n1, r0, r1, r2, record, to_all_corners, op);
            raster_top(p0 - n1, p1 - n1, p2 - n1, r0, r1, r2, record, to_all_corners, op);
            triangle_normal(n2, p0, p3, p2);
            n2.scale(offset_length);
            raster_top(p0 + n2, p3 + n2, p2 + n2, r0, r3, r2, record, to_all_corners, op);
            raster_top(p0 - n2, p3 - n2, p2 - n2, r0, r3, r2, record, to_all_corners, op);
        } else {
            raster_top(p0, p1, p2, r0, r1, r2, record, to_all_corners, op);
            raster_top(p0, p3, p2, r0, r3, r2, record, to_all_corners, op);
        }
    }
    if (record) finish_ordered_items();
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
        const std::vector<uint32_t>* list = items(cell_of(x, y, z));
        if (!list) return;
        for (size_t t = 0; t + 3 <= list->size(); t += 3) {
            const uint32_t a = (*list)[t], b = (*list)[t + 1], c = (*list)[t + 2];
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

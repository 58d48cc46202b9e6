// The vertex grid (position buckets and radius queries) and the vertex links
// (quad-mates per vertex).
#include "mesh/vertex_grid.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>
#include <stdexcept>
#include <unordered_set>

#include "foundation/scalar.h"
#include "mesh/mesh_memory.h"

namespace {

// a * b * c for counts of at most 2^31 each, or false when the product of
// cells and bytes per cell does not fit a size_t.
bool cell_bytes(int32_t a, int32_t b, int32_t c, size_t per_cell, size_t& cells, size_t& bytes)
{
    // Three counts of up to 2^31 multiply to at most 2^93, which overflows 64 bits but not 128, so
    // the limit can be tested after multiplying. The cell count needs no test of its own, as it is
    // no larger than the byte total.
    unsigned __int128 n = static_cast<unsigned __int128>(a) * static_cast<unsigned __int128>(b);
    n *= static_cast<unsigned __int128>(c);
    unsigned __int128 total = n * per_cell;
    if (total > static_cast<unsigned __int128>(static_cast<size_t>(-1))) return false;
    cells = static_cast<size_t>(n);
    bytes = static_cast<size_t>(total);
    return true;
}

} // namespace

// ---- vertex grid ------------------------------------------------------------

bool cVertex_grid::resize(int32_t new_nx, int32_t new_ny, int32_t new_nz, bool set_box)
{
    new_nx = std::max(new_nx, 0);
    new_ny = std::max(new_ny, 0);
    new_nz = std::max(new_nz, 0);
    try {
        size_t count = 0, bytes = 0;
        // Cells are numbered in 32 bits while filling.
        if (!cell_bytes(new_nx, new_ny, new_nz, sizeof(cBucket), count, bytes) || count > 0xFFFFFFFFu)
            throw std::length_error("grid cells");
        check_mesh_allocation(bytes);
        // With unchanged dimensions the buckets and their contents stay as they are, and only the
        // box may be updated below.
        if (new_nx != nx || new_ny != ny || new_nz != nz) {
            // Built aside, so a failure leaves the grid as it was.
            std::vector<cBucket> next(count);
            // A kept bucket stays at the same (x, y, z), but its flat number changes with the new
            // ny and nz: in a grid with ny = 4 and nz = 5, cell (1, 2, 3) is (1 * 4 + 2) * 5 + 3 =
            // 33. Buckets outside the new dimensions are dropped with their indices. bucket()
            // still reads the old layout here, so nx, ny and nz may change only after the swap.
            if (!cells_.empty()) {
                const int kx = std::min(nx, new_nx), ky = std::min(ny, new_ny), kz = std::min(nz, new_nz);
                for (int x = 0; x < kx; ++x)
                    for (int y = 0; y < ky; ++y)
                        for (int z = 0; z < kz; ++z)
                            next[(static_cast<size_t>(x) * static_cast<size_t>(new_ny) + static_cast<size_t>(y)) *
                                     static_cast<size_t>(new_nz) +
                                 static_cast<size_t>(z)] = std::move(bucket(x, y, z));
            }
            cells_.swap(next);
        }
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        if (cells_.empty()) nx = ny = nz = 0;
        return false;
    }
    nx = new_nx;
    ny = new_ny;
    nz = new_nz;
    // The box grows or shrinks from its min corner while cell_size stays fixed: min.x = 1 with 10
    // cells of 0.5 gives max.x = 6.
    if (set_box) {
        box.max.x = box.min.x + static_cast<float>(nx) * cell_size;
        box.max.y = box.min.y + static_cast<float>(ny) * cell_size;
        box.max.z = box.min.z + static_cast<float>(nz) * cell_size;
    }
    return true;
}

void cVertex_grid::cell_of(const cVec3& p, int& x, int& y, int& z) const
{
    // fill_from_mesh turns these three indices into a flat cell number without a range check, so
    // each must lie inside the grid whenever the grid has cells.
    x = cell_index(p.x, box.min.x, box.max.x, nx, true);
    y = cell_index(p.y, box.min.y, box.max.y, ny, true);
    z = cell_index(p.z, box.min.z, box.max.z, nz, true);
}

// Appends every vertex of the mesh to the bucket of its cell. Existing bucket contents are kept,
// so a second fill of the same grid lists each vertex twice. The work goes in two passes, count
// then append, and a memory failure in the first leaves the contents untouched.
void cVertex_grid::fill_from_mesh(const cMesh& mesh)
{
    if (cells_.empty()) return;
    const size_t n = mesh.vertices.size();
    std::vector<uint32_t> cell;  // flat cell of each vertex
    try {
        check_mesh_allocation(n * sizeof(uint32_t) + cells_.size() * sizeof(uint32_t));
        cell.resize(n);
        std::vector<uint32_t> count(cells_.size(), 0);
        for (size_t i = 0; i < n; ++i) {
            int x, y, z;
            cell_of(mesh.vertices[i].position, x, y, z);
            cell[i] = static_cast<uint32_t>(flat(x, y, z));
            ++count[cell[i]];
        }
        // Every bucket gets its final size at once: nothing regrows while
        // appending, and nothing is added unless every bucket could grow.
        for (size_t c = 0; c < cells_.size(); ++c)
            if (count[c]) cells_[c].reserve(cells_[c].size() + count[c]);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        return;
    }
    // No append can allocate here, since the room was reserved above. Going through the vertices
    // in order leaves the new indices of each bucket ascending.
    for (size_t i = 0; i < n; ++i) cells_[cell[i]].push_back(static_cast<uint32_t>(i));
    // Returns spare capacity, including that of buckets left empty. Failing to shrink one does no
    // harm: it merely keeps its extra room.
    for (cBucket& b : cells_) {
        if (b.capacity() == b.size()) continue;
        try {
            if (b.empty())
                cBucket().swap(b);
            else
                b.shrink_to_fit();
        } catch (const std::bad_alloc&) {
        }
    }
}

// A cell outside the grid is ignored, and so is a memory failure while appending; the caller is
// not told in either case.
void cVertex_grid::add(uint32_t vertex, int x, int y, int z)
{
    if (!in_range(x, y, z)) return;
    try {
        bucket(x, y, z).push_back(vertex);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
    }
}

// Returns pointers into the grid itself, empty buckets included, in x, y, z order. They dangle
// once resize changes the dimensions, because that replaces the cell array.
std::vector<const cVertex_grid::cBucket*> cVertex_grid::buckets_in_cube(int x, int y, int z, int d) const
{
    std::vector<const cBucket*> out;
    if (d < 0 || cells_.empty()) return out;
    // The cube cut to the grid; 64-bit bounds, so x + d cannot overflow.
    const int x0 = static_cast<int>(std::max<int64_t>(int64_t{x} - d, 0));
    // With nx = 10, x = 1 and d = 2 the range is 0 to 3; with x = -5 the upper bound is -3, below
    // the lower bound 0, and the result is empty.
    const int x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + d, nx - 1));
    const int y0 = static_cast<int>(std::max<int64_t>(int64_t{y} - d, 0));
    const int y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + d, ny - 1));
    const int z0 = static_cast<int>(std::max<int64_t>(int64_t{z} - d, 0));
    const int z1 = static_cast<int>(std::min<int64_t>(int64_t{z} + d, nz - 1));
    if (x0 > x1 || y0 > y1 || z0 > z1) return out;
    try {
        // Reserving everything first makes the result all or nothing: a memory failure happens
        // here, before any pointer is added.
        out.reserve(static_cast<size_t>(x1 - x0 + 1) * static_cast<size_t>(y1 - y0 + 1) *
                    static_cast<size_t>(z1 - z0 + 1));
        for (int i = x0; i <= x1; ++i)
            for (int j = y0; j <= y1; ++j)
                for (int k = z0; k <= z1; ++k) out.push_back(&bucket(i, j, k));
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
    }
    return out;
}

// Gathers the vertices within radius (boundary included) in two steps: the cube of cells around
// the point gives candidates, then the exact squared distance decides. Buckets reflect the
// positions at fill time while the distance uses the present ones, so the grid has to be filled
// again after vertices move between cells.
void cVertex_grid::query_radius(const cMesh& mesh, const cVec3& point, float radius, std::vector<uint32_t>& out) const
{
    out.clear();
    if (cells_.empty()) return;
    int x, y, z;
    cell_of(point, x, y, z);
    // d = trunc(radius / cell_size + 1); beyond the largest count the cube
    // covers the whole grid anyway, so the conversion is kept in range.
    const float f = radius / cell_size + 1.0f;
    const int widest = std::max(nx, std::max(ny, nz));
    int d;
    if (std::isnan(f))
        return;  // no squared distance is at most a NaN
    else if (f >= static_cast<float>(widest))
        d = widest;
    else if (f <= -1.0f)
        return;
    else
        d = static_cast<int>(f);
    // The extra cell covers a point lying anywhere inside its own cell: radius 1.2 with cells of
    // 0.5 gives 1.2 / 0.5 + 1 = 3.4, so d = 3 cells to each side.
    if (d < 0) return;
    const int x0 = std::max(x - d, 0), x1 = std::min(x + d, nx - 1);
    const int y0 = std::max(y - d, 0), y1 = std::min(y + d, ny - 1);
    const int z0 = std::max(z - d, 0), z1 = std::min(z + d, nz - 1);
    const float r2 = radius * radius;
    const size_t n = mesh.vertices.size();
    try {
        // The candidate total is an upper bound for the matches, so the appends below never
        // reallocate; if the reserve fails, out stays empty.
        size_t candidates = 0;
        for (int i = x0; i <= x1; ++i)
            for (int j = y0; j <= y1; ++j)
                for (int k = z0; k <= z1; ++k) candidates += bucket(i, j, k).size();
        out.reserve(candidates);
        // Buckets may hold indices from a time when the mesh had more vertices, hence the test
        // against n before the position is read.
        for (int i = x0; i <= x1; ++i)
            for (int j = y0; j <= y1; ++j)
                for (int k = z0; k <= z1; ++k)
                    for (uint32_t v : bucket(i, j, k))
                        if (v < n && r2 >= vec3_distance_sq(point, mesh.vertices[v].position)) out.push_back(v);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
    }
}

std::vector<uint32_t> cVertex_grid::query_radius(const cMesh& mesh, const cVec3& point, float radius) const
{
    std::vector<uint32_t> out;
    query_radius(mesh, point, radius, out);
    // The candidate count was reserved; give back a large excess.
    if (out.capacity() > 2 * out.size() + 16) {
        try {
            out.shrink_to_fit();
        } catch (const std::bad_alloc&) {
        }
    }
    return out;
}

void cVertex_grid::paint_cell_colours(cMesh& mesh) const
{
    if (cells_.empty()) return;
    const size_t n = mesh.vertices.size();
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y)
            for (int z = 0; z < nz; ++z) {
                // The division truncates and the last cell stays below 255: nx = 4 gives red
                // values 0, 63, 127 and 191. No divisor can be zero, as the loops do not run for
                // an empty axis.
                const cColor_rgba c{static_cast<uint8_t>(static_cast<unsigned>(x) * 255u / static_cast<unsigned>(nx)),
                                    static_cast<uint8_t>(static_cast<unsigned>(y) * 255u / static_cast<unsigned>(ny)),
                                    static_cast<uint8_t>(static_cast<unsigned>(z) * 255u / static_cast<unsigned>(nz)),
                                    255};
                for (uint32_t v : bucket(x, y, z))
                    if (v < n) mesh.vertices[v].colour = c;
            }
    mesh.vbo_current = 0;
}

// ---- vertex links -------------------------------------------------------------

void cVertex_ref_lists::clear()
{
    std::vector<size_t>().swap(offsets_);
    std::vector<uint32_t>().swap(entries_);
}

namespace {

// The corners of the faces a vertex belongs to, each once, in first-seen
// order. Short lists are searched from the end, as the links of ordinary
// vertices are a dozen entries; a vertex shared by very many faces switches
// to a hash set so that it costs no quadratic time.
class cLink_collector {
public:
    // The vertex itself ends up in its own list, being a corner of each of its faces: an inner
    // vertex of a regular quad grid, with four faces, gets nine entries. Reusing one collector
    // keeps the list's storage from vertex to vertex.
    void collect(const uint32_t* quads, const uint32_t* faces, size_t face_count)
    {
        list.clear();
        seen_.clear();
        hashed_ = false;
        for (size_t f = 0; f < face_count; ++f) {
            const uint32_t* q = quads + static_cast<size_t>(faces[f]) * 4;
            for (int k = 0; k < 4; ++k) add(q[k]);
        }
    }
    std::vector<uint32_t> list;

private:
    static constexpr size_t k_linear_limit = 48;
    void add(uint32_t v)
    {
        if (hashed_) {
            if (!seen_.insert(v).second) return;
        } else {
            for (size_t i = list.size(); i-- > 0;)
                if (list[i] == v) return;
            // The 49th distinct corner triggers the switch and the set is seeded with all 49. The
            // list is still appended to in both modes, so the order does not depend on which one
            // is in use.
            if (list.size() + 1 > k_linear_limit) {
                seen_.insert(list.begin(), list.end());
                seen_.insert(v);
                hashed_ = true;
            }
        }
        list.push_back(v);
    }
    std::unordered_set<uint32_t> seen_;
    bool hashed_ = false;
};

} // namespace

// Builds the lists in two stages: first the faces around each vertex, then the distinct corners of
// those faces. Entries of vertex v lie from offsets_[v] up to offsets_[v + 1]. On a memory failure
// the lists are left empty and false is returned.
bool build_vertex_links(cVertex_ref_lists& lists, const cMesh& mesh)
{
    lists.clear();
    const size_t n = mesh.vertices.size();
    const size_t faces = mesh.face_count();
    const uint32_t* quads = mesh.quads.data();
    const long long face_end = static_cast<long long>(faces);
    const long long vertex_end = static_cast<long long>(n);
    try {
        check_mesh_allocation((n + 1) * sizeof(size_t));
        // One slot more than there are vertices, all zero, so a mesh without faces already has a
        // valid empty range for each vertex.
        lists.offsets_.assign(n + 1, 0);
        if (faces == 0 || n == 0) return true;

        // The faces of every vertex, in face order: counted, placed, sorted.
        check_mesh_allocation((n + 1) * sizeof(size_t) * 2 + faces * 4 * sizeof(uint32_t));
        // Counts go one slot to the right so that the running sum turns them into starts: 2, 0 and
        // 3 faces give 0, 2, 2, 5, and vertex 2 owns incident[2] to incident[4].
        std::vector<size_t> first(n + 1, 0);
#pragma omp parallel for schedule(static) if (faces > k_parallel_faces)
        for (long long f = 0; f < face_end; ++f) {
            const uint32_t* q = quads + static_cast<size_t>(f) * 4;
            if (!quad_corners_below(q, n)) continue;
            for (int k = 0; k < 4; ++k) {
                bool repeat = false;
                // A face that repeats a corner, such as a triangle stored as a quad, counts once
                // for that vertex. The placing pass has to apply the same tests, or its writes
                // would not match the room counted here.
                for (int j = 0; j < k; ++j) repeat = repeat || q[j] == q[k];
                if (!repeat) std::atomic_ref<size_t>(first[q[k] + 1]).fetch_add(1, std::memory_order_relaxed);
            }
        }
        for (size_t v = 0; v < n; ++v) first[v + 1] += first[v];
        std::vector<uint32_t> incident(first[n]);
        // A separate copy of the starts is advanced while placing, because first is still needed
        // unchanged as the range bounds.
        std::vector<size_t> cursor(first.begin(), first.end() - 1);
#pragma omp parallel for schedule(static) if (faces > k_parallel_faces)
        for (long long f = 0; f < face_end; ++f) {
            const uint32_t* q = quads + static_cast<size_t>(f) * 4;
            if (!quad_corners_below(q, n)) continue;
            for (int k = 0; k < 4; ++k) {
                bool repeat = false;
                for (int j = 0; j < k; ++j) repeat = repeat || q[j] == q[k];
                if (repeat) continue;
                // Threads can hold faces of the same vertex; the atomic add hands each one a slot
                // of its own, but in an order that depends on timing.
                const size_t at = std::atomic_ref<size_t>(cursor[q[k]]).fetch_add(1, std::memory_order_relaxed);
                incident[at] = static_cast<uint32_t>(f);
            }
        }
        std::vector<size_t>().swap(cursor);
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
        // Sorting restores face order within each vertex, which makes the first-seen order of the
        // links the same for any thread count.
        for (long long v = 0; v < vertex_end; ++v)
            std::sort(incident.begin() + static_cast<std::ptrdiff_t>(first[static_cast<size_t>(v)]),
                      incident.begin() + static_cast<std::ptrdiff_t>(first[static_cast<size_t>(v) + 1]));

        // Each vertex's links: counted in one pass, written in a second, so
        // the entry array is allocated once at its exact size.
        std::atomic<bool> failed{false};
        std::vector<size_t>& offsets = lists.offsets_;
#pragma omp parallel if (n > k_parallel_vertices)
        {
            cLink_collector links;
#pragma omp for schedule(dynamic, 256)
            for (long long v = 0; v < vertex_end; ++v) {
                // An exception must not leave an OpenMP region, so a failure is only flagged
                // inside; the remaining iterations then do nothing, and the exception is raised
                // again after the region.
                if (failed.load(std::memory_order_relaxed)) continue;
                const size_t i = static_cast<size_t>(v);
                try {
                    links.collect(quads, incident.data() + first[i], first[i + 1] - first[i]);
                    // Each vertex writes a slot of its own, so no atomic is needed; the running
                    // sum after the loop turns these lengths into offsets.
                    offsets[i + 1] = links.list.size();
                } catch (...) {
                    failed.store(true);
                }
            }
        }
        if (failed.load()) throw std::bad_alloc();
        for (size_t v = 0; v < n; ++v) offsets[v + 1] += offsets[v];
        check_mesh_allocation(offsets[n] * sizeof(uint32_t));
        lists.entries_.resize(offsets[n]);
        uint32_t* entries = lists.entries_.data();
#pragma omp parallel if (n > k_parallel_vertices)
        {
            cLink_collector links;
#pragma omp for schedule(dynamic, 256)
            for (long long v = 0; v < vertex_end; ++v) {
                if (failed.load(std::memory_order_relaxed)) continue;
                const size_t i = static_cast<size_t>(v);
                try {
                    // Collecting again from the same sorted faces yields exactly the length
                    // counted before, so each copy fills its vertex's range and threads never
                    // write to the same entry.
                    links.collect(quads, incident.data() + first[i], first[i + 1] - first[i]);
                    std::copy(links.list.begin(), links.list.end(), entries + offsets[i]);
                } catch (...) {
                    failed.store(true);
                }
            }
        }
        if (failed.load()) throw std::bad_alloc();
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        // Offsets may already be set while entries are missing or partly written, so both are
        // dropped before reporting failure.
        lists.clear();
        return false;
    }
    return true;
}

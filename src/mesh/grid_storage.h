#pragma once
// Storage helpers shared by the cell grid and the voxel grid. Both keep their
// cells in one array laid out as cells[x][y][z] (x outermost, z innermost and
// contiguous), so cell (x, y, z) is element (x * ny + y) * nz + z. Sizes are
// checked against the mesh kernel's memory budget before anything is
// allocated, and a resize builds the new array completely before it replaces
// the old one: it either succeeds or leaves the grid as it was.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "mesh/mesh_memory.h"

// A byte array that starts out all zero without a pass over its bytes: the
// storage comes from calloc, which hands out a large block as fresh pages
// the system zeroes on first touch, so a grid of a hundred million cells
// costs no fill and only the pages later written become resident. A sized
// array is only ever built whole (nothing grows in place); copies are deep.
// It offers what the grids need of a vector: size, data, indexing, pointer
// iterators, swap and comparison.
class cZeroed_bytes {
public:
    using value_type = uint8_t;
    using iterator = uint8_t*;
    using const_iterator = const uint8_t*;

    cZeroed_bytes() = default;
    // `count` zero bytes; throws std::bad_alloc when memory runs out.
    explicit cZeroed_bytes(size_t count) : data_(zeroed(count)), size_(count) {}
    // Throws std::bad_alloc when memory runs out; the source is unchanged.
    cZeroed_bytes(const cZeroed_bytes& other) : data_(copied(other)), size_(other.size_) {}
    cZeroed_bytes(cZeroed_bytes&& other) noexcept : data_(std::move(other.data_)), size_(other.size_)
    {
        other.size_ = 0;
    }
    // On std::bad_alloc this array is unchanged.
    cZeroed_bytes& operator=(const cZeroed_bytes& other)
    {
        if (&other != this) {
            cZeroed_bytes copy(other);
            swap(copy);
        }
        return *this;
    }
    cZeroed_bytes& operator=(cZeroed_bytes&& other) noexcept
    {
        cZeroed_bytes taken(std::move(other));
        swap(taken);
        return *this;
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    uint8_t* data() { return data_.get(); }
    const uint8_t* data() const { return data_.get(); }
    uint8_t& operator[](size_t i) { return data_[i]; }
    const uint8_t& operator[](size_t i) const { return data_[i]; }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }

    void swap(cZeroed_bytes& other) noexcept
    {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
    }
    friend bool operator==(const cZeroed_bytes& a, const cZeroed_bytes& b)
    {
        return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data(), b.data(), a.size_) == 0);
    }

private:
    struct cFree {
        void operator()(uint8_t* p) const noexcept { std::free(p); }
    };
    using cStorage = std::unique_ptr<uint8_t[], cFree>;

    static cStorage zeroed(size_t count)
    {
        if (count == 0) return nullptr;
        auto* p = static_cast<uint8_t*>(std::calloc(count, 1));
        if (!p) throw std::bad_alloc();
        return cStorage(p);
    }
    static cStorage copied(const cZeroed_bytes& other)
    {
        if (other.size_ == 0) return nullptr;
        auto* p = static_cast<uint8_t*>(std::malloc(other.size_));
        if (!p) throw std::bad_alloc();
        std::memcpy(p, other.data(), other.size_);
        return cStorage(p);
    }

    cStorage data_;
    size_t size_ = 0;
};

// nx * ny * nz in 64 bits. False for a negative count or for a product that
// no array could hold (above 2^62 cells).
inline bool grid_cell_count(int64_t nx, int64_t ny, int64_t nz, size_t& out)
{
    if (nx < 0 || ny < 0 || nz < 0) return false;
    constexpr uint64_t limit = uint64_t{1} << 62;
    uint64_t n = static_cast<uint64_t>(nx);
    if (ny != 0 && n > limit / static_cast<uint64_t>(ny)) return false;
    n *= static_cast<uint64_t>(ny);
    if (nz != 0 && n > limit / static_cast<uint64_t>(nz)) return false;
    n *= static_cast<uint64_t>(nz);
    out = static_cast<size_t>(n);
    return true;
}

// Whether an array of `cells` elements of `bytes_per_cell` bytes passes the
// kernel's memory budget.
inline bool grid_fits_budget(size_t cells, size_t bytes_per_cell)
{
    if (bytes_per_cell != 0 && cells > std::numeric_limits<size_t>::max() / bytes_per_cell) return false;
    try {
        check_mesh_allocation(cells * bytes_per_cell);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Moves the contents of a grid of counts (fx, fy, fz) into a grid of counts
// (tx, ty, tz), cell (x, y, z) going to (x + sx, y + sy, z + sz); cells that
// fall outside the target are dropped. The target's other cells are left as
// they are. Whole z rows are moved at once; nothing is touched when the
// source has no cells.
template <class Cells>
void grid_move_cells(Cells& from, int32_t fx, int32_t fy, int32_t fz, Cells& to, int32_t tx, int32_t ty, int32_t tz,
                     int32_t sx = 0, int32_t sy = 0, int32_t sz = 0)
{
    const int32_t x_end = std::min(fx, tx - sx);
    const int32_t y_end = std::min(fy, ty - sy);
    const int32_t z_len = std::min(fz, tz - sz);
    if (x_end <= 0 || y_end <= 0 || z_len <= 0) return;
    for (int32_t x = 0; x < x_end; ++x)
        for (int32_t y = 0; y < y_end; ++y) {
            const size_t src = (static_cast<size_t>(x) * static_cast<size_t>(fy) + static_cast<size_t>(y)) *
                               static_cast<size_t>(fz);
            const size_t dst = (static_cast<size_t>(x + sx) * static_cast<size_t>(ty) + static_cast<size_t>(y + sy)) *
                                   static_cast<size_t>(tz) +
                               static_cast<size_t>(sz);
            std::move(from.begin() + static_cast<std::ptrdiff_t>(src),
                      from.begin() + static_cast<std::ptrdiff_t>(src + static_cast<size_t>(z_len)),
                      to.begin() + static_cast<std::ptrdiff_t>(dst));
        }
}

// A count from a float quotient: truncated toward zero, at least 1 (a NaN
// gives 1) and at most the largest int32.
inline int32_t grid_count_from_float(float f)
{
    if (!(f >= 1.0f)) return 1;
    if (f >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(f);
}

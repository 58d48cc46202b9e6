#pragma once
// cFace_box_grid: a regular grid of buckets over the boxes of a mesh's faces,
// so that the pairwise face tests of cutting, contact tagging and the inside
// test look only at faces near the query instead of at every face. A face is
// listed in every cell its box meets; a query returns a superset of the
// faces whose boxes overlap the query box, in increasing face number, and
// the caller applies its exact box test to them. The answer therefore never
// depends on the cell size, only the speed does.
//
// Boxes may grow after insertion (a face cut into fragments, a new face in a
// freed slot): insert again and the face is added to the cells it did not
// yet meet. A face is never removed from a cell, so stale entries are
// filtered by the caller's exact test. A face whose box has an infinite
// coordinate, or meets very many cells, is kept in a list returned by every
// query; a face whose box is not a number is left out (no box test accepts
// it).
//
// Reads (query) are safe from parallel threads while nobody inserts.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/box_bounds.h"

class cFace_box_grid {
public:
    // Sizes the grid over the finite boxes (face i has boxes[i]) so that it
    // holds a few faces per cell, and inserts every face. With columns the
    // grid has one cell on z (vertical rays). Throws std::bad_alloc when
    // memory runs out.
    void build(std::span<const cBox_bounds> boxes, bool columns);
    // Adds the face to every cell its box meets that does not list it yet.
    void insert(uint32_t face, const cBox_bounds& box);
    // out := the faces listed in the cells the box meets, plus the faces kept
    // for every query; ascending, each once.
    void query(const cBox_bounds& box, std::vector<uint32_t>& out) const;

    size_t cell_count() const { return cells_.size(); }

private:
    struct cRange {
        int32_t lo[3];
        int32_t hi[3];
        bool empty() const { return lo[0] > hi[0]; }
    };
    enum : uint8_t { k_none = 0, k_cells = 1, k_everywhere = 2 };

    int cell_on_axis(float v, int axis) const;
    bool range_of(const cBox_bounds& box, cRange& out) const;
    size_t flat(int x, int y, int z) const
    {
        return (static_cast<size_t>(x) * static_cast<size_t>(n_[1]) + static_cast<size_t>(y)) *
                   static_cast<size_t>(n_[2]) +
               static_cast<size_t>(z);
    }

    float origin_[3] = {0, 0, 0};
    float inv_cell_[3] = {1, 1, 1};
    int32_t n_[3] = {0, 0, 0};
    size_t max_cells_per_face_ = 64;
    std::vector<std::vector<uint32_t>> cells_;
    std::vector<uint32_t> everywhere_;
    std::vector<cRange> ranges_;   // per face: the cells it is listed in
    std::vector<uint8_t> state_;  // per face: k_none, k_cells or k_everywhere
};

// Inclusive overlap of two boxes on all three axes (touching boxes overlap);
// false when a coordinate is not a number.
inline bool box_overlap_inclusive(const cBox_bounds& a, const cBox_bounds& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// The guard box of a face in the pairwise face tests: the box of its corners
// enlarged by 10 % about its centre, then by 0.01 on every side.
cBox_bounds face_guard_box(const cBox_bounds& corners_box);

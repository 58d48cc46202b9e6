#pragma once
// Two neighbourhood structures over a mesh's vertices, both holding plain
// 32-bit vertex indices (never addresses), valid while the mesh's vertex
// array is unchanged.
//
// cVertex_grid buckets vertex indices by position in a regular grid over a
// box and answers which vertices lie within a radius of a point.
// build_vertex_links lists, for every vertex, the vertices that share a quad
// with it (relax, topological neighbours, ambient-occlusion drafts).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "foundation/box_bounds.h"
#include "mesh/mesh.h"

// A regular grid of vertex buckets over `box`: cells[x][y][z], x outermost,
// z innermost (stored flat). A coordinate's cell on one axis is
// cell_index(v, box.min, box.max, n, clamp = true), so a point outside the
// box lands in the nearest border cell. Owners keep box.max = box.min +
// (nx, ny, nz) * cell_size (resize with set_box does that).
class cVertex_grid {
public:
    using cBucket = std::vector<uint32_t>;

    int32_t nx = 0, ny = 0, nz = 0;
    float cell_size = 0.0f;
    float half_cell = 0.0f;
    cBox_bounds box{};

    // Sizes the grid to nx * ny * nz buckets, keeping the buckets of cells
    // inside both the old and the new counts (new buckets empty); negative
    // counts are taken as 0. The cell count (at most 2^32 - 1) is checked
    // against the mesh memory budget first; the resize is all-or-nothing:
    // on failure the grid stays as it was (a grid without cells keeps counts
    // 0) and the result is false. With set_box, box.max = box.min + counts *
    // cell_size.
    bool resize(int32_t nx, int32_t ny, int32_t nz, bool set_box);
    bool in_range(int x, int y, int z) const { return x >= 0 && x < nx && y >= 0 && y < ny && z >= 0 && z < nz; }
    // The clamped cell of a point on each axis.
    void cell_of(const cVec3& p, int& x, int& y, int& z) const;

    cBucket& bucket(int x, int y, int z) { return cells_[flat(x, y, z)]; }
    const cBucket& bucket(int x, int y, int z) const { return cells_[flat(x, y, z)]; }

    // Puts every vertex of the mesh, in index order, into the bucket of its
    // position (appended after what the buckets already hold). Every bucket
    // is sized exactly once from a counting pass, so nothing regrows. Out of
    // memory while sizing adds no vertex at all. Serial; O(vertices + cells).
    void fill_from_mesh(const cMesh& mesh);
    // Appends a vertex index to bucket (x, y, z) (in range); out of memory is ignored.
    void add(uint32_t vertex, int x, int y, int z);
    // The buckets of every in-range cell of the cube (x - d .. x + d, ...),
    // inclusive, x outer, then y, then z. Out of memory while collecting
    // returns what was collected so far.
    std::vector<const cBucket*> buckets_in_cube(int x, int y, int z, int d) const;
    // The vertices (of the mesh the grid was filled from) whose squared
    // distance from the point is at most radius^2, in bucket order. The
    // candidates are the (2d + 1)^3 cells around the point's clamped cell,
    // d = trunc(radius / cell_size + 1), cut to the grid. Indices beyond the
    // mesh's vertex count are skipped. Serial; safe to call from parallel
    // readers while nobody writes the grid.
    std::vector<uint32_t> query_radius(const cMesh& mesh, const cVec3& point, float radius) const;
    // The same into a caller's list (cleared first), so a loop of queries
    // reuses one allocation.
    void query_radius(const cMesh& mesh, const cVec3& point, float radius, std::vector<uint32_t>& out) const;
    // Every vertex in bucket (x, y, z) gets colour (x * 255 / nx, y * 255 / ny,
    // z * 255 / nz, 255), unsigned integer division.
    void paint_cell_colours(cMesh& mesh) const;

    size_t cell_count() const { return cells_.size(); }

private:
    size_t flat(int x, int y, int z) const
    {
        return (static_cast<size_t>(x) * static_cast<size_t>(ny) + static_cast<size_t>(y)) * static_cast<size_t>(nz) +
               static_cast<size_t>(z);
    }
    std::vector<cBucket> cells_;
};

// For every vertex of a mesh, the list of vertices that share a quad with it,
// including the vertex itself, each once. A vertex in no quad has an empty
// list. Stored as one offset table and one entry array.
class cVertex_ref_lists {
public:
    size_t size() const { return offsets_.empty() ? 0 : offsets_.size() - 1; }
    std::span<const uint32_t> operator[](size_t v) const
    {
        return {entries_.data() + offsets_[v], static_cast<size_t>(offsets_[v + 1] - offsets_[v])};
    }
    size_t entry_count() const { return entries_.size(); }
    void clear();

private:
    friend bool build_vertex_links(cVertex_ref_lists& lists, const cMesh& mesh);
    std::vector<size_t> offsets_;  // vertex count + 1 entries
    std::vector<uint32_t> entries_;
};

// Fills the lists for the mesh: list v holds, in first-seen order, the
// corners of the quads v belongs to, taking the quads in order and each
// quad's corners 0, 1, 2, 3 in order (v itself among them). The order does
// not depend on the thread count (a counting pass, then a fill).
// Faces with a corner outside the vertex array contribute nothing. Per-face
// and per-vertex passes run in parallel above 256 faces / 512 vertices.
// False (lists cleared) when memory runs out.
bool build_vertex_links(cVertex_ref_lists& lists, const cMesh& mesh);

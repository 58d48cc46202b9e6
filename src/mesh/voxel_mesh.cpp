// The voxel mesher: boundary faces of the filled voxels through a vertex
// lattice, then normals and the optional deflate-and-relax.
//
// Why the scan and the adds are separate: the scan is the part that touches
// every voxel, so it runs in parallel, one x slab per item, each slab
// writing its faces to a list of its own. Adding the faces serially in slab
// order then gives exactly the mesh of a one-thread run (vertex numbers
// included) without a lock per face. Before any face is added, the corners
// the faces use are counted through the lattice's own table, so the vertex
// and index arrays are reserved once at their final sizes and checked
// against the memory budget as a whole: either every face goes in or none.
// voxel_grid_to_mesh, whose lattice is always fresh, takes the fully
// parallel build below instead, which needs no corner table at all.
#include "mesh/voxel_mesh.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/parallel_passes.h"
#include "mesh/vertex_lattice.h"
#include "mesh/voxel_grid.h"
#include "modifiers/deformers.h"
#include "modifiers/normals_modifiers.h"
#include "modifiers/smoothing.h"

namespace {

// One face found by the scan; the slab gives its x.
struct cFace_record {
    int32_t y;
    int32_t z;
    int32_t face;
};

// The plane of each face type (see vertex_lattice.h): the axis it is
// perpendicular to and whether it lies on the cell's high side. The four
// corners of the face are the cell corners on that plane.
constexpr uint8_t k_face_axis[12] = {0, 0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2};
constexpr uint8_t k_face_side[12] = {0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0};

// Calls fn on the lattice slot of each of the four corners of a face.
template <typename Fn>
void for_each_face_corner(cVertex_lattice& lattice, int32_t x, const cFace_record& r, Fn fn)
{
    const int axis = k_face_axis[r.face];
    const int side = k_face_side[r.face];
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v) {
            int32_t o[3];
            o[axis] = side;
            o[(axis + 1) % 3] = u;
            o[(axis + 2) % 3] = v;
            fn(lattice.corners[lattice.corner_slot(x + o[0], r.y + o[1], r.z + o[2])]);
        }
}

// Marks the lattice corners a face uses that have no vertex yet (-1 -> -2)
// and returns how many it marked.
size_t mark_face_corners(cVertex_lattice& lattice, int32_t x, const cFace_record& r)
{
    size_t marked = 0;
    for_each_face_corner(lattice, x, r, [&](int32_t& slot) {
        if (slot == -1) {
            slot = -2;
            ++marked;
        }
    });
    return marked;
}

// Puts the marks of a face's corners back (-2 -> -1), so that the lattice
// gives the corner its vertex when the face is added.
void unmark_face_corners(cVertex_lattice& lattice, int32_t x, const cFace_record& r)
{
    for_each_face_corner(lattice, x, r, [](int32_t& slot) {
        if (slot == -2) slot = -1;
    });
}

// Eight voxels along z at once, as one word.
uint64_t eight_cells(const uint8_t* cells)
{
    uint64_t w;
    std::memcpy(&w, cells, sizeof w);
    return w;
}

// True when none of the eight bytes of a word is 0.
bool no_zero_byte(uint64_t w)
{
    constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
    return ((w - ones) & ~w & highs) == 0;
}

// Bit k set when byte k of the word (voxel z + k) is not 0.
unsigned filled_bits(uint64_t w)
{
    w |= w >> 4;
    w |= w >> 2;
    w |= w >> 1;
    w &= 0x0101010101010101ull;
    // Byte k's low bit goes to bit 56 + k; no two products overlap.
    return static_cast<unsigned>((w * 0x0102040810204080ull) >> 56);
}

// Ors eight bits into a row of bits at bit z (the row has room past z + 7).
void mark_eight(uint64_t* row, int32_t z, unsigned bits)
{
    const unsigned shift = static_cast<unsigned>(z) & 63u;
    uint64_t* word = row + (static_cast<size_t>(z) >> 6);
    word[0] |= uint64_t{bits} << shift;
    if (shift > 56) word[1] |= uint64_t{bits} >> (64 - shift);
}

// The faces of slab x, in the order of the per-voxel rules. Away from the
// grid border, runs of eight voxels along z are taken a word at a time: a
// filled voxel there gives no face (only the border closes a filled voxel),
// an empty one a face towards each filled neighbour, so a run of filled
// voxels, or of empty ones among empty neighbours, is passed over, and the
// others give their faces voxel by voxel from bit masks of their six
// neighbours. The rest goes voxel by voxel. With `filled` (the slab's rows
// of row_words words, cleared), bit z of row y is set for each filled voxel.
void scan_slab(const cVoxel_grid& grid, int32_t x, std::vector<cFace_record>& out, uint64_t* filled = nullptr,
               size_t row_words = 0)
{
    const int32_t nx = grid.nx(), ny = grid.ny(), nz = grid.nz();
    const uint8_t* cells = grid.cells().data();
    const size_t sx = static_cast<size_t>(ny) * static_cast<size_t>(nz);
    const size_t sy = static_cast<size_t>(nz);
    for (int32_t y = 0; y < ny; ++y) {
        size_t i = grid.index_of(x, y, 0);
        uint64_t* filled_row = filled ? filled + static_cast<size_t>(y) * row_words : nullptr;
        // Runs z .. z + 7 with 0 < z and z + 8 < nz: inside the grid along z,
        // their neighbours at z - 1 and z + 8 included.
        const bool inner_row = x > 0 && x + 1 < nx && y > 0 && y + 1 < ny;
        for (int32_t z = 0; z < nz; ++z, ++i) {
            if (inner_row && z > 0 && z + 8 < nz) {
                const uint64_t run = eight_cells(cells + i);
                if (no_zero_byte(run)) {
                    if (filled_row) mark_eight(filled_row, z, 0xFFu);
                    z += 7;
                    i += 7;
                    continue;
                }
                if (filled_row && run != 0) mark_eight(filled_row, z, filled_bits(run));
                const uint64_t px = eight_cells(cells + i + sx), mx = eight_cells(cells + i - sx);
                const uint64_t py = eight_cells(cells + i + sy), my = eight_cells(cells + i - sy);
                const uint64_t pz = eight_cells(cells + i + 1), mz = eight_cells(cells + i - 1);
                if ((run | px | mx | py | my | pz | mz) != 0) {
                    // Faces 1, 0, 3, 2, 4, 5 of each empty voxel, z ascending.
                    const unsigned empty = ~filled_bits(run) & 0xFFu;
                    const unsigned towards[6] = {empty & filled_bits(px), empty & filled_bits(mx),
                                                 empty & filled_bits(py), empty & filled_bits(my),
                                                 empty & filled_bits(pz), empty & filled_bits(mz)};
                    static constexpr int32_t face_of[6] = {1, 0, 3, 2, 4, 5};
                    unsigned any = towards[0] | towards[1] | towards[2] | towards[3] | towards[4] | towards[5];
                    while (any) {
                        const int k = std::countr_zero(any);
                        any &= any - 1;
                        for (int d = 0; d < 6; ++d)
                            if (towards[d] >> k & 1u) out.push_back({y, z + k, face_of[d]});
                    }
                }
                z += 7;
                i += 7;
                continue;
            }
            if (cells[i]) {
                if (filled_row) filled_row[static_cast<size_t>(z) >> 6] |= uint64_t{1} << (static_cast<unsigned>(z) & 63u);
                if (x == nx - 1) out.push_back({y, z, 7});
                if (x == 0) out.push_back({y, z, 6});
                if (y == ny - 1) out.push_back({y, z, 9});
                if (y == 0) out.push_back({y, z, 8});
                if (z == nz - 1) out.push_back({y, z, 10});
                if (z == 0) out.push_back({y, z, 11});
            } else {
                if (x + 1 < nx && cells[i + sx]) out.push_back({y, z, 1});
                if (x > 0 && cells[i - sx]) out.push_back({y, z, 0});
                if (y + 1 < ny && cells[i + sy]) out.push_back({y, z, 3});
                if (y > 0 && cells[i - sy]) out.push_back({y, z, 2});
                if (z + 1 < nz && cells[i + 1]) out.push_back({y, z, 4});
                if (z > 0 && cells[i - 1]) out.push_back({y, z, 5});
            }
        }
    }
}

// ---- the parallel build on a fresh lattice --------------------------------------
//
// With no vertex made yet, the lattice's numbering is plain: vertices are
// numbered in order of first use, face by face in slab order, corner by
// corner. Slab x uses only the corner planes x and x + 1, so a corner is
// new in slab x unless it lies on plane x and slab x - 1 used it. That
// needs no corner table for the whole grid: per slab, one bit per corner
// of its upper plane says which corners it used (and, until the slab's new
// corners are counted, one per corner of its lower plane); a slab's new
// vertices follow those of the slabs before it (a prefix sum over the
// slabs), in the order its own walk first meets them; and a slab finds the numbers of
// the plane-x corners its left neighbour made by walking that slab again.
// Every slab runs by itself on any thread, and the vertices and faces land
// exactly where the serial adds would put them. Slabs are handed out one at
// a time: their work differs (the faces cluster where the surface is), and a
// thread held up elsewhere then delays one slab, not a run of them.

// The corner of face corner k of a face record: its plane (x + a) and its
// place in the plane.
struct cFace_corner {
    int32_t plane;
    size_t at;
};

class cSlab_corners {
public:
    cSlab_corners(int32_t ny, int32_t nz) : row_(static_cast<size_t>(nz) + 1),
        plane_size_(static_cast<size_t>(ny + 1LL) * static_cast<size_t>(nz + 1LL)) {}
    size_t plane_size() const { return plane_size_; }
    cFace_corner corner(int32_t x, const cFace_record& r, int k) const
    {
        const uint8_t* c = k_lattice_face_corners[r.face][k];
        return {x + c[0], static_cast<size_t>(r.y + c[1]) * row_ + static_cast<size_t>(r.z + c[2])};
    }

private:
    size_t row_, plane_size_;
};

// Per-thread scratch over two corner planes: which corners the current walk
// has met (a one-byte stamp per walk, so nothing is cleared between walks
// but once every 255 walks) and the number it gave each. Only the stamps
// start cleared: a number is written before it is read.
struct cWalk_scratch {
    std::vector<uint8_t> stamp[2];
    std::unique_ptr<uint32_t[]> local[2];
    std::unique_ptr<uint32_t[]> left_index;  // numbers of the plane-x corners made by slab x - 1
    uint8_t walk = 0;
    void init(size_t plane_size)
    {
        for (int p = 0; p < 2; ++p) {
            stamp[p].assign(plane_size, 0);
            local[p] = std::make_unique_for_overwrite<uint32_t[]>(plane_size);
        }
        left_index = std::make_unique_for_overwrite<uint32_t[]>(plane_size);
    }
    // The stamp of a new walk.
    uint8_t next_walk()
    {
        if (++walk == 0) {
            for (std::vector<uint8_t>& s : stamp) std::fill(s.begin(), s.end(), uint8_t{0});
            walk = 1;
        }
        return walk;
    }
};

bool bit_of(const std::vector<uint64_t>& bits, size_t i) { return (bits[i / 64] >> (i % 64)) & 1u; }

// Walks the faces of slab x in order and calls made(corner, local number) for
// each corner the slab makes, used(record index, k, corner, from_left, local
// number) for every face corner. left_used: the upper-plane bits of slab
// x - 1 (none for slab 0). Returns the number of corners made.
template <typename Made, typename Used>
uint32_t walk_slab(const cSlab_corners& corners, int32_t x, const std::vector<cFace_record>& faces,
                   const std::vector<uint64_t>* left_used, cWalk_scratch& scratch, Made&& made, Used&& used)
{
    const uint8_t stamp = scratch.next_walk();
    uint32_t count = 0;
    for (size_t f = 0; f < faces.size(); ++f)
        for (int k = 0; k < 4; ++k) {
            const cFace_corner c = corners.corner(x, faces[f], k);
            const int side = c.plane == x ? 0 : 1;
            if (side == 0 && left_used && bit_of(*left_used, c.at)) {
                used(f, k, c, true, 0u);
                continue;
            }
            if (scratch.stamp[side][c.at] != stamp) {
                scratch.stamp[side][c.at] = stamp;
                scratch.local[side][c.at] = count;
                made(c, count);
                ++count;
            }
            used(f, k, c, false, scratch.local[side][c.at]);
        }
    return count;
}

// The vertices of a fresh build as finish_volume_mesh leaves them before any
// relax, made in the build itself: moved by the grid box minimum, with their
// normals, and the faces reversed when `reverse` is set.
//
// The normals pass gives a vertex the sum of the unit normals of its faces,
// scaled to length -1. Every face of a voxel mesh lies across an axis; when
// its corner coordinates rise by steps well inside the float range (see
// corner_steps_regular), the cross product of its diagonals has one non-zero
// component, twice the product of two steps, and its unit normal is exactly
// that axis, pointing into the filled voxel. Summed, the zero components come
// out +0 and the others are small whole numbers, so every step of the sum and
// of its scaling is exact up to the square root and the division, whatever
// their order. The sum at a corner is fixed by its eight voxels (outside the
// grid counts as empty): along each axis the faces between the voxels on its
// low and high side add +1 for each filled voxel on the high side and -1 for
// each on the low side, and voxels alike on both sides make no face and add
// nothing. So the normal of a corner is looked up from those eight voxels.
struct cFinished_corners {
    cVec3 origin{0.0f, 0.0f, 0.0f};
    bool move = false;  // origin not all zero (moving by 0 leaves the mesh as it is)
    bool reverse = true;
    cVec3 normal[256];  // by corner_cells
    // The filled voxels as rows of bits (row (x, y) at (x ny + y) row_words,
    // z at bit z % 64 of word z / 64), set by the build's scan: the corners
    // read them there instead of the grid's bytes, 8 times the size.
    uint64_t* filled = nullptr;
    int32_t nx = 0, ny = 0, nz = 0;
    size_t row_words = 0;
};

// Bit a + 2b + 4c set when voxel (i - 1 + a, j - 1 + b, k - 1 + c) is
// filled, read from the grid's rows of bits (see cFinished_corners).
unsigned corner_cells(const cFinished_corners& finish, int32_t i, int32_t j, int32_t k)
{
    unsigned bits = 0;
    for (int a = 0; a < 2; ++a) {
        const int32_t x = i - 1 + a;
        if (x < 0 || x >= finish.nx) continue;
        for (int b = 0; b < 2; ++b) {
            const int32_t y = j - 1 + b;
            if (y < 0 || y >= finish.ny) continue;
            const uint64_t* row = finish.filled + (static_cast<size_t>(x) * static_cast<size_t>(finish.ny) +
                                                   static_cast<size_t>(y)) * finish.row_words;
            for (int c = 0; c < 2; ++c) {
                const int32_t z = k - 1 + c;
                if (z < 0 || z >= finish.nz) continue;
                const uint64_t bit = row[static_cast<size_t>(z) >> 6] >> (static_cast<unsigned>(z) & 63u) & 1u;
                bits |= static_cast<unsigned>(bit) << (a + 2 * b + 4 * c);
            }
        }
    }
    return bits;
}

// The normal of a corner for each set of filled voxels around it: the summed
// face normals scaled as the normals pass scales them (-1 / the length, a
// length of 0 leaving the zero sum).
void fill_corner_normals(cVec3 normal[256])
{
    for (unsigned bits = 0; bits < 256; ++bits) {
        int sum[3] = {0, 0, 0};
        for (unsigned cell = 0; cell < 8; ++cell)
            if (bits >> cell & 1u)
                for (unsigned axis = 0; axis < 3; ++axis) sum[axis] += (cell >> axis & 1u) ? 1 : -1;
        cVec3 n{static_cast<float>(sum[0]), static_cast<float>(sum[1]), static_cast<float>(sum[2])};
        const float length = std::sqrt((n.x * n.x + n.y * n.y) + n.z * n.z);
        if (length != 0.0f) {
            const float k = -1.0f / length;
            n = {n.x * k, n.y * k, n.z * k};
        }
        normal[bits] = n;
    }
}

// Whether the corner coordinates along an axis (c * size, then + origin, for
// c = 0 .. n) are finite and rise by steps from 2^-30 to 2^30: then no
// product of two steps, nor the square of twice one, leaves the range of
// normal floats, and every face normal is exact (see cFinished_corners).
bool corner_steps_regular(int32_t n, float size, float origin)
{
    float previous = 0.0f * size + origin;
    if (!std::isfinite(previous)) return false;
    for (int32_t c = 1; c <= n; ++c) {
        const float at = static_cast<float>(c) * size + origin;
        const float step = at - previous;
        if (!std::isfinite(at) || !(step >= 0x1p-30f && step <= 0x1p30f)) return false;
        previous = at;
    }
    return true;
}

// mesh_voxel_boundary with a lattice no face has used yet, in parallel. With
// `finish`, the mesh comes out as finish_volume_mesh without a relax would
// leave it (the caller has checked that it may): the vertices moved to the
// grid box and given their normals, every face reversed.
bool mesh_voxel_boundary_fresh(cMesh& mesh, const cVoxel_grid& grid, cFinished_corners* finish)
{
    const int32_t nx = grid.nx(), ny = grid.ny(), nz = grid.nz();
    if (nx == 0 || ny == 0 || nz == 0) return true;
    const cSlab_corners corners(ny, nz);
    const size_t plane = corners.plane_size(), words = (plane + 63) / 64;
    const size_t slabs_n = static_cast<size_t>(nx);
    const int threads = omp_get_max_threads();

    std::vector<std::vector<cFace_record>> slabs;
    std::vector<std::vector<uint64_t>> upper_used;  // per slab: the corners of plane x + 1 it uses
    std::vector<std::vector<uint64_t>> lower_used;  // per slab, until counted: the corners of plane x it uses
    std::vector<cWalk_scratch> scratch;
    std::vector<size_t> first_vertex(slabs_n + 1, 0), first_face(slabs_n + 1, 0);
    std::unique_ptr<uint64_t[]> filled;
    const size_t row_words = (static_cast<size_t>(nz) + 63) / 64;
    const size_t slab_words = static_cast<size_t>(ny) * row_words;
    std::atomic<bool> out_of_memory{false};
    try {
        if (finish) {
            check_mesh_allocation(slabs_n * slab_words * sizeof(uint64_t));
            filled = std::make_unique_for_overwrite<uint64_t[]>(slabs_n * slab_words);
            finish->filled = filled.get();
            finish->nx = nx;
            finish->ny = ny;
            finish->nz = nz;
            finish->row_words = row_words;
        }
        check_mesh_allocation(slabs_n * words * sizeof(uint64_t));
        check_mesh_allocation(plane * (3 * sizeof(uint32_t) + 2));
        slabs.resize(slabs_n);
        upper_used.resize(slabs_n);
        lower_used.resize(slabs_n);
        scratch.resize(static_cast<size_t>(threads));
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        out_of_memory.store(true);
    }

    // 1. Per slab: its faces, the corners they use on either plane, and
    //    (once the left neighbour's bits are in) how many corners it makes:
    //    those of its upper plane, and those of its lower plane that the
    //    left neighbour does not use.
    auto guarded = [&](auto&& body) {
        if (out_of_memory.load(std::memory_order_relaxed)) return;
        try {
            body();
        } catch (...) {
            // bad_alloc or length_error from a list: no exception may leave the region.
            out_of_memory.store(true);
        }
    };
    if (!out_of_memory.load()) {
#pragma omp parallel
        {
#pragma omp for schedule(dynamic, 1)
            for (int32_t x = 0; x < nx; ++x)
                guarded([&] {
                    const size_t s = static_cast<size_t>(x);
                    // Filled here and moved in at the end: the list heads of
                    // neighbouring slabs share cache lines, and each face
                    // added would take the line from the thread on the next slab.
                    std::vector<cFace_record> faces;
                    uint64_t* rows = nullptr;
                    if (filled) {
                        rows = filled.get() + s * slab_words;
                        std::fill(rows, rows + slab_words, uint64_t{0});
                    }
                    scan_slab(grid, x, faces, rows, row_words);
                    std::vector<uint64_t>& upper = upper_used[s];
                    std::vector<uint64_t>& lower = lower_used[s];
                    upper.assign(words, 0);
                    lower.assign(words, 0);
                    for (const cFace_record& r : faces)
                        for (int k = 0; k < 4; ++k) {
                            const cFace_corner c = corners.corner(x, r, k);
                            (c.plane != x ? upper : lower)[c.at / 64] |= uint64_t{1} << (c.at % 64);
                        }
                    slabs[s] = std::move(faces);
                });
#pragma omp for schedule(dynamic, 1)
            for (int32_t x = 0; x < nx; ++x)
                guarded([&] {
                    const size_t s = static_cast<size_t>(x);
                    // A slab uses few of its planes' corners: most words are 0.
                    size_t made = 0;
                    const uint64_t* upper = upper_used[s].data();
                    const uint64_t* lower = lower_used[s].data();
                    const uint64_t* left = x > 0 ? upper_used[s - 1].data() : nullptr;
                    for (size_t w = 0; w < words; ++w) {
                        const uint64_t own = lower[w] & ~(left ? left[w] : 0);
                        if ((upper[w] | own) == 0) continue;
                        made += static_cast<size_t>(std::popcount(upper[w]) + std::popcount(own));
                    }
                    first_vertex[s + 1] = made;
                    first_face[s + 1] = slabs[s].size();
                    std::vector<uint64_t>().swap(lower_used[s]);
                });
        }
    }
    if (out_of_memory.load()) {
        post_merge_memory_error();
        return false;
    }

    // 2. Where each slab's vertices and faces go, and room for all of them.
    const size_t base_vertices = mesh.vertices.size();
    const size_t base_indices = mesh.quads.size();
    for (size_t s = 0; s < slabs_n; ++s) {
        first_vertex[s + 1] += first_vertex[s];
        first_face[s + 1] += first_face[s];
    }
    const size_t new_vertices = first_vertex[slabs_n], faces = first_face[slabs_n];
    const size_t vertex_total = base_vertices + new_vertices, index_total = base_indices + 4 * faces;
    try {
        if (vertex_total > static_cast<size_t>(INT32_MAX)) throw std::length_error("voxel mesh vertices");
        if (faces > (k_max_quad_indices - base_indices) / 4) throw std::length_error("voxel mesh indices");
        check_mesh_vertices(vertex_total);
        check_mesh_indices(index_total);
        mesh.reserve_vertices(vertex_total);
        mesh.reserve_quads(index_total);
        touch_pages({{mesh.vertices.data() + base_vertices, new_vertices * sizeof(cMesh_vertex)},
                     {mesh.quads.data() + base_indices, 4 * faces * sizeof(uint32_t)}},
                    faces > k_parallel_faces);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_merge_memory_error();
        return false;
    }

    // 3. Per slab: the numbers of the corners its left neighbour made on
    //    plane x, then its own faces' corners into the mesh, and its
    //    vertices, each where its number first appears in the slab's walk
    //    (the walks number in order of first use, so the next number due is
    //    the only own number not seen before). They are written into the
    //    arrays' reserved room, which then becomes their elements
    //    (take_reserved): a resize would first zero every new element on one
    //    thread.
    const float size = grid.cell_size;
    cMesh_vertex* vertices = mesh.vertices.data();
    uint32_t* indices = mesh.quads.data();
#pragma omp parallel
    {
        cWalk_scratch& mine = scratch[static_cast<size_t>(omp_get_thread_num())];
        guarded([&] { mine.init(plane); });
#pragma omp for schedule(dynamic, 1)
        for (int32_t x = 0; x < nx; ++x) {
            if (out_of_memory.load(std::memory_order_relaxed)) continue;
            const size_t s = static_cast<size_t>(x);
            if (x > 0) {
                const uint32_t left_first = static_cast<uint32_t>(base_vertices + first_vertex[s - 1]);
                walk_slab(corners, x - 1, slabs[s - 1], s > 1 ? &upper_used[s - 2] : nullptr, mine,
                          [&](const cFace_corner& c, uint32_t local) {
                              if (c.plane == x) mine.left_index[c.at] = left_first + local;
                          },
                          [](size_t, int, const cFace_corner&, bool, uint32_t) {});
            }
            const std::vector<cFace_record>& list = slabs[s];
            const uint32_t own_first = static_cast<uint32_t>(base_vertices + first_vertex[s]);
            uint32_t* out = indices + base_indices + 4 * first_face[s];
            const bool reverse = finish && finish->reverse;
            uint32_t next = own_first;
            walk_slab(corners, x, list, x > 0 ? &upper_used[s - 1] : nullptr, mine,
                      [](const cFace_corner&, uint32_t) {},
                      [&](size_t f, int k, const cFace_corner& c, bool from_left, uint32_t local) {
                          const uint32_t number = from_left ? mine.left_index[c.at] : own_first + local;
                          out[4 * f + static_cast<size_t>(reverse ? 3 - k : k)] = number;
                          if (from_left || number != next) return;
                          const uint8_t* o = k_lattice_face_corners[list[f].face][k];
                          const int32_t i = x + o[0], j = list[f].y + o[1], h = list[f].z + o[2];
                          cVec3 p{static_cast<float>(i) * size, static_cast<float>(j) * size,
                                  static_cast<float>(h) * size};
                          if (finish) {
                              if (finish->move) p.add(finish->origin);
                              vertices[next].init_pos_normal(p, finish->normal[corner_cells(*finish, i, j, h)]);
                          } else {
                              vertices[next].init_pos(p);
                          }
                          ++next;
                      });
        }
    }
    if (out_of_memory.load()) {
        post_merge_memory_error();
        return false;
    }
    take_reserved(mesh.vertices, vertex_total);
    take_reserved(mesh.quads, index_total);
    mesh.vbo_current = 0;
    return true;
}

// The deflation and relax of finish_volume_mesh (when the strength is above
// 0), then every face reversed.
void relax_and_reverse(cMesh& mesh, const cVoxel_grid& grid, float relax_iterations, float relax_strength)
{
    // A strength at or below 0 (or NaN) skips the deflation and the relax:
    // the square root of a negative strength would make every position NaN.
    const float strength = relax_strength > 0.0f ? relax_strength : 0.0f;
    if (strength != 0.0f) {
        cMDF_inflat_abs inflat(-(grid.half_cell * static_cast<float>(std::sqrt(static_cast<double>(strength)))));
        inflat.apply(mesh);
        int32_t iterations = 0;
        if (relax_iterations >= static_cast<float>(INT32_MAX))
            iterations = INT32_MAX;
        else if (relax_iterations > 0.0f)
            iterations = static_cast<int32_t>(std::trunc(relax_iterations));
        if (iterations != 0) {
            cMDF_relax_new relax(strength, iterations, false);
            relax.apply(mesh);
        }
    }
    mesh.flip_faces();
}

} // namespace

bool mesh_voxel_boundary(cMesh& mesh, const cVoxel_grid& grid, cVertex_lattice& lattice)
{
    const int32_t nx = grid.nx(), ny = grid.ny(), nz = grid.nz();
    if (nx == 0 || ny == 0 || nz == 0) return true;
    if (lattice.nx != nx || lattice.ny != ny || lattice.nz != nz ||
        lattice.corners.size() != lattice.corner_slot(nx, ny, nz) + 1)
        return false;

    // 1. The parallel scan, one list per slab.
    std::vector<std::vector<cFace_record>> slabs;
    std::atomic<bool> out_of_memory{false};
    try {
        slabs.resize(static_cast<size_t>(nx));
    } catch (const std::bad_alloc&) {
        out_of_memory.store(true);
    }
    if (!out_of_memory.load()) {
#pragma omp parallel for schedule(static)
        for (int32_t x = 0; x < nx; ++x) {
            if (out_of_memory.load(std::memory_order_relaxed)) continue;
            try {
                // Filled apart and moved in (see mesh_voxel_boundary_fresh).
                std::vector<cFace_record> faces;
                scan_slab(grid, x, faces);
                slabs[static_cast<size_t>(x)] = std::move(faces);
            } catch (...) {
                // bad_alloc or length_error from a list: no exception may leave the region.
                out_of_memory.store(true);
            }
        }
    }
    if (out_of_memory.load()) {
        post_merge_memory_error();
        return false;
    }

    // 2. Count the faces and the corners that need a vertex, reserve both arrays.
    size_t faces = 0, new_vertices = 0;
    for (int32_t x = 0; x < nx; ++x)
        for (const cFace_record& r : slabs[static_cast<size_t>(x)]) {
            ++faces;
            new_vertices += mark_face_corners(lattice, x, r);
        }
    auto unmark_all = [&] {
        for (int32_t x = 0; x < nx; ++x)
            for (const cFace_record& r : slabs[static_cast<size_t>(x)]) unmark_face_corners(lattice, x, r);
    };
    const size_t base_vertices = mesh.vertices.size();
    const size_t base_indices = mesh.quads.size();
    try {
        // The lattice's add makes room for four more of each before every
        // face; the slack of four keeps that from growing the arrays again.
        const size_t vertex_total = base_vertices + new_vertices + 4;
        if (vertex_total > static_cast<size_t>(INT32_MAX)) throw std::length_error("voxel mesh vertices");
        if (faces > (k_max_quad_indices - base_indices) / 4) throw std::length_error("voxel mesh indices");
        check_mesh_vertices(vertex_total);
        check_mesh_indices(base_indices + 4 * faces + 4);
        mesh.reserve_vertices(vertex_total);
        mesh.reserve_quads(base_indices + 4 * faces + 4);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        unmark_all();
        post_merge_memory_error();
        return false;
    }

    // 3. The serial adds, in slab order.
    const float size = grid.cell_size;
    try {
        for (int32_t x = 0; x < nx; ++x) {
            std::vector<cFace_record>& list = slabs[static_cast<size_t>(x)];
            for (const cFace_record& r : list) {
                unmark_face_corners(lattice, x, r);
                lattice.add_cell_face(x, r.y, r.z, mesh, r.face, size, size, size, nullptr);
            }
            std::vector<cFace_record>().swap(list);
        }
    } catch (const std::exception& e) {
        // Not expected after the reservation; the mesh is put back regardless.
        if (!is_memory_failure(e)) throw;
        mesh.vertices.resize(base_vertices);
        mesh.quads.resize(base_indices);
        for (int32_t& slot : lattice.corners)
            if (slot == -2 || (slot >= 0 && static_cast<size_t>(slot) >= base_vertices)) slot = -1;
        post_merge_memory_error();
        return false;
    }

    // 4. Storage to size.
    mesh.shrink_to_fit(false);
    mesh.vbo_current = 0;
    return true;
}

void finish_volume_mesh(cMesh& mesh, const cVoxel_grid& grid, float relax_iterations, float relax_strength)
{
    if (grid.nx() == 0 || grid.ny() == 0 || grid.nz() == 0) return;
    mesh.translate(grid.box.min);
    cMDF_normals_mdf normals(true, false, false, false);
    normals.apply(mesh);
    relax_and_reverse(mesh, grid, relax_iterations, relax_strength);
}

void voxel_grid_to_mesh(cMesh& mesh, const cVoxel_grid& grid, float relax_iterations, float smooth)
{
    if (grid.nx() == 0 || grid.ny() == 0 || grid.nz() == 0) return;
    // The finished vertices are made in the build when the mesh has nothing
    // else whose normals the pass would touch and every face normal is exact.
    const cVec3 origin = grid.box.min;
    const float size = grid.cell_size;
    if (mesh.vertices.empty() && mesh.quads.empty() && corner_steps_regular(grid.nx(), size, origin.x) &&
        corner_steps_regular(grid.ny(), size, origin.y) && corner_steps_regular(grid.nz(), size, origin.z)) {
        cFinished_corners finish;
        finish.origin = origin;
        finish.move = !(origin.x == 0.0f && origin.y == 0.0f && origin.z == 0.0f);
        finish.reverse = !(smooth > 0.0f);
        fill_corner_normals(finish.normal);
        if (mesh_voxel_boundary_fresh(mesh, grid, &finish) && !finish.reverse)
            relax_and_reverse(mesh, grid, relax_iterations, smooth);
        return;
    }
    if (mesh_voxel_boundary_fresh(mesh, grid, nullptr)) finish_volume_mesh(mesh, grid, relax_iterations, smooth);
}

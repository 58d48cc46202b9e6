// Welding: the exact weld (vertices at identical positions become one and the
// faces are rebuilt) and the distance weld (close vertices snap together,
// then the exact weld).
//
// Both are hash-based forms of simple pairwise searches and give the same
// results: the exact weld looks positions up by their bits instead of
// searching the kept vertices for a squared distance of 0, and a face set
// replaces the search of the kept faces for a repeat; the distance weld
// looks for neighbours in a grid of cells instead of among all vertices.
// One difference is accepted: two distinct positions so close that their
// squared distance underflows to 0 (coordinate differences below about
// 4e-23, so near the origin only) are not merged by the exact weld.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "foundation/fnv_hash.h"
#include "foundation/scalar.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/mesh_operations.h"

namespace {

size_t table_capacity(size_t items)
{
    size_t c = 16;
    while (c < items * 2) c <<= 1;
    return c;
}

// The bits of a coordinate with -0 taken as +0, so that the two zeros, whose
// squared difference is 0, land on one key.
inline uint32_t coordinate_key(float v) { return v == 0.0f ? 0u : std::bit_cast<uint32_t>(v); }

struct cPosition_key {
    uint32_t x, y, z;
    bool operator==(const cPosition_key&) const = default;
};

inline cPosition_key position_key(const cVec3& p) { return {coordinate_key(p.x), coordinate_key(p.y), coordinate_key(p.z)}; }

inline uint64_t hash_key(const cPosition_key& k)
{
    return mix64((static_cast<uint64_t>(k.x) << 32 | k.y) ^ mix64(k.z + 0x9e3779b97f4a7c15ull));
}

// Finite positions to the index of the kept vertex at that position; open
// addressing with linear probing, sized once.
class cPosition_table {
public:
    explicit cPosition_table(size_t items)
    {
        const size_t cap = table_capacity(items);
        check_mesh_allocation(cap * sizeof(cSlot));
        slots_.assign(cap, cSlot{{0, 0, 0}, k_empty});
        mask_ = cap - 1;
    }
    void prefetch(const cPosition_key& key) const
    {
        __builtin_prefetch(&slots_[static_cast<size_t>(hash_key(key)) & mask_]);
    }
    // The index kept for the key, or `index` after recording it.
    uint32_t find_or_insert(const cPosition_key& key, uint32_t index, bool& inserted)
    {
        size_t at = static_cast<size_t>(hash_key(key)) & mask_;
        for (;;) {
            cSlot& s = slots_[at];
            if (s.index == k_empty) {
                s.key = key;
                s.index = index;
                inserted = true;
                return index;
            }
            if (s.key == key) {
                inserted = false;
                return s.index;
            }
            at = (at + 1) & mask_;
        }
    }

private:
    static constexpr uint32_t k_empty = 0xFFFFFFFFu;
    struct cSlot {
        cPosition_key key;
        uint32_t index;
    };
    std::vector<cSlot> slots_;
    size_t mask_ = 0;
};

// Kept faces, each by its smallest rotation: two faces with the same corners
// in the same cyclic order (the same face with the same winding) share it.
class cFace_set {
public:
    explicit cFace_set(size_t faces)
    {
        const size_t cap = table_capacity(faces);
        check_mesh_allocation(cap * sizeof(cFace));
        slots_.assign(cap, cFace{{k_empty, k_empty, k_empty, k_empty}});
        mask_ = cap - 1;
    }
    void prefetch(const uint32_t c[4]) const { __builtin_prefetch(&slots_[slot_of(smallest_rotation(c))]); }
    // False when the face (in some rotation) is already in the set.
    bool insert(const uint32_t c[4])
    {
        const cFace f = smallest_rotation(c);
        size_t at = slot_of(f);
        for (;;) {
            cFace& s = slots_[at];
            if (s.v[0] == k_empty) {
                s = f;
                return true;
            }
            if (s == f) return false;
            at = (at + 1) & mask_;
        }
    }

private:
    // Vertex indices stay below the vertex count, so all-ones marks an empty slot.
    static constexpr uint32_t k_empty = 0xFFFFFFFFu;
    struct cFace {
        uint32_t v[4];
        bool operator==(const cFace&) const = default;
    };
    size_t slot_of(const cFace& f) const
    {
        return static_cast<size_t>(mix64((static_cast<uint64_t>(f.v[0]) << 32 | f.v[1]) ^
                                         mix64((static_cast<uint64_t>(f.v[2]) << 32 | f.v[3]) + 1))) &
               mask_;
    }
    static cFace smallest_rotation(const uint32_t c[4])
    {
        cFace best{{c[0], c[1], c[2], c[3]}};
        for (int r = 1; r < 4; ++r) {
            cFace f{{c[r], c[(r + 1) & 3], c[(r + 2) & 3], c[(r + 3) & 3]}};
            if (std::lexicographical_compare(f.v, f.v + 4, best.v, best.v + 4)) best = f;
        }
        return best;
    }
    std::vector<cFace> slots_;
    size_t mask_ = 0;
};

} // namespace

// ---- exact weld -------------------------------------------------------------

int cMesh::weld_coincident(bool rebuild_normals)
{
    const size_t old_count = vertices.size();
    const size_t faces = face_count();
    // A mesh without faces keeps its vertices: vertex rings (stroke section
    // stamps, outlines) have no faces, and emptying them would lose them.
    if (faces == 0) return 0;
    const size_t corners = faces * 4;

    // A corner whose position has a non-finite coordinate never merges, not
    // even with another corner of the same vertex (its squared distance to
    // anything is not 0), so each such corner adds a vertex.
    size_t non_finite_corners = 0;
    for (size_t f = 0; f < faces; ++f) {
        const uint32_t* q = &quads[f * 4];
        if (!quad_corners_below(q, old_count)) continue;
        for (int k = 0; k < 4; ++k)
            if (!vec3_is_finite(vertices[q[k]].position)) ++non_finite_corners;
    }
    const size_t most = std::min(corners, old_count + non_finite_corners);

    std::vector<cMesh_vertex> kept;
    std::vector<uint32_t> kept_quads;
    try {
        check_mesh_vertices(most);
        check_mesh_indices(corners);
        check_mesh_allocation(old_count * sizeof(uint32_t));
        kept.reserve(most);
        kept_quads.resize(corners);
        cPosition_table positions(std::min(most, old_count));
        cFace_set kept_faces(faces);
        // The kept vertex of each old vertex with a finite position, once
        // known: later corners of the same vertex skip the hash lookup.
        std::vector<uint32_t> survivor(old_count, k_removed_index);

        // Pass 1: every corner's kept vertex. It depends only on the corners
        // before it, not on which faces are kept, so the faces are decided
        // afterwards. The table slot of a corner a little ahead is fetched
        // early, as the lookups are cache misses on large meshes.
        constexpr size_t k_ahead = 16;
        for (size_t f = 0; f < faces; ++f) {
            const uint32_t* q = &quads[f * 4];
            uint32_t* c = &kept_quads[f * 4];
            // A face naming a vertex that does not exist (or a removed face)
            // has no positions to weld; it is dropped in pass 2.
            if (!quad_corners_below(q, old_count)) {
                c[0] = c[1] = c[2] = c[3] = k_removed_index;
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                const size_t t = f * 4 + static_cast<size_t>(k);
                if (t + k_ahead < corners) {
                    const uint32_t ahead = quads[t + k_ahead];
                    if (ahead < old_count && survivor[ahead] == k_removed_index &&
                        vec3_is_finite(vertices[ahead].position))
                        positions.prefetch(position_key(vertices[ahead].position));
                }
                const uint32_t old = q[k];
                const cMesh_vertex& v = vertices[old];
                const uint32_t next = static_cast<uint32_t>(kept.size());
                if (!vec3_is_finite(v.position)) {
                    c[k] = next;
                    kept.push_back(v);
                    continue;
                }
                if (survivor[old] != k_removed_index) {
                    c[k] = survivor[old];
                    continue;
                }
                bool inserted = false;
                c[k] = positions.find_or_insert(position_key(v.position), next, inserted);
                survivor[old] = c[k];
                if (inserted) kept.push_back(v);
            }
        }

        // Pass 2: faces under three distinct corners go, and so does a face
        // the kept faces already hold with the same winding (a face with a
        // new corner is never such a repeat). Kept faces move forward in place.
        size_t out = 0;
        for (size_t f = 0; f < faces; ++f) {
            if (f + k_ahead < faces) {
                const uint32_t* a = &kept_quads[(f + k_ahead) * 4];
                if (a[0] != k_removed_index) kept_faces.prefetch(a);
            }
            const uint32_t c[4] = {kept_quads[f * 4], kept_quads[f * 4 + 1], kept_quads[f * 4 + 2],
                                   kept_quads[f * 4 + 3]};
            if (c[0] == k_removed_index) continue;
            if (quad_indices_degenerate(c[0], c[1], c[2], c[3])) continue;
            if (!kept_faces.insert(c)) continue;
            std::copy(c, c + 4, kept_quads.begin() + static_cast<std::ptrdiff_t>(out));
            out += 4;
        }
        kept_quads.resize(out);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_vertex_memory_error();
        return 0;
    }

    vertices.swap(kept);
    quads.swap(kept_quads);
    // The vertex list was reserved for the worst case; a large excess goes back.
    if (vertices.capacity() > vertices.size() + vertices.size() / 4) shrink_vertices();
    const size_t new_count = vertices.size();
    if (rebuild_normals && new_count != old_count) compute_normals(true);
    vbo_current = 0;
    return static_cast<int>(static_cast<int64_t>(old_count) - static_cast<int64_t>(new_count));
}

int cMesh::weld(float distance, bool rebuild_normals)
{
    if (distance <= k_tiny_divisor) return weld_coincident(rebuild_normals);
    const size_t old_count = vertices.size();
    cMesh_operations operations;
    operations.weld_by_distance(*this, distance, true);
    return static_cast<int>(static_cast<int64_t>(old_count) - static_cast<int64_t>(vertices.size()));
}

// ---- distance weld --------------------------------------------------------------
//
// The pairwise form: for every vertex i in order, every vertex j != i not yet
// snapped moves onto p_i when |p_j - p_i|^2 <= d^2. Two facts let the grid
// form skip work without changing the result (the test is symmetric and
// depends only on the two positions):
// - A vertex not snapped by the end of its own step is never snapped later:
//   whoever could reach it later was itself within reach earlier and would
//   have been snapped or would have snapped it.
// - The step of a vertex snapped earlier (onto p_k at step k) moves
//   nothing: every vertex within reach of p_k was snapped at step k, except
//   k itself, which already sits at p_k and by the first fact never moves.
// So only vertices that are still unsnapped at their step gather, and after
// its step a vertex leaves the grid.

namespace {

class cSnap_grid {
public:
    // single: one cell holding every vertex without a NaN coordinate (for a
    // distance whose square overflows, which accepts pairs at any range);
    // otherwise the finite vertices in cells of edge about max(d, extent / 1024).
    void build(const std::vector<cMesh_vertex>& v, double distance, bool single)
    {
        const size_t n = v.size();
        single_ = single;
        check_mesh_allocation(n * (3 * sizeof(uint32_t)));
        cell_of_.assign(n, k_none);
        place_.assign(n, k_none);
        std::vector<uint32_t> key(n, k_none);
        if (!single) {
            double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
            bool any = false;
            for (const cMesh_vertex& m : v) {
                if (!vec3_is_finite(m.position)) continue;
                const double p[3] = {m.position.x, m.position.y, m.position.z};
                for (int a = 0; a < 3; ++a) {
                    if (!any || p[a] < lo[a]) lo[a] = p[a];
                    if (!any || p[a] > hi[a]) hi[a] = p[a];
                }
                any = true;
            }
            if (!any) return;
            const double extent = std::max(hi[0] - lo[0], std::max(hi[1] - lo[1], hi[2] - lo[2]));
            // At least the distance, so every vertex within it lies in the 27
            // cells around a point; at least extent / 1024, so a cell
            // coordinate fits 10 bits. The widening by 1/256 absorbs the
            // rounding of the float distance test and of the cell
            // coordinates: a pair that passes the test is never two cells apart.
            cell_ = std::max(distance, extent / 1024.0) * (1.0 + 1.0 / 256.0);
            reach_ = distance / cell_ + 1.0 / 256.0;
            size_t cells = 1;
            for (int a = 0; a < 3; ++a) {
                origin_[a] = lo[a];
                dims_[a] = std::min(k_top, static_cast<int>(std::floor((hi[a] - lo[a]) / cell_))) + 1;
                cells *= static_cast<size_t>(dims_[a]);
            }
            // Where the box holds few cells per vertex, a plain array of
            // cells is smaller than the hash table and keeps neighbouring
            // cells together in memory.
            if (cells <= std::max<size_t>(4 * n, 1u << 16)) {
                check_mesh_allocation(cells * sizeof(uint32_t));
                dense_.assign(cells, k_none);
            }
        }
        const long long count = static_cast<long long>(n);
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
        for (long long s = 0; s < count; ++s) {
            const size_t i = static_cast<size_t>(s);
            const cVec3& p = v[i].position;
            const bool in = single_ ? !(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) : vec3_is_finite(p);
            if (in) key[i] = locate(p).key;
        }
        // Cells numbered in order of first use, counted, then filled in
        // vertex order.
        size_t used = 0;
        for (size_t i = 0; i < n; ++i)
            if (key[i] != k_none) ++used;
        if (dense_.empty()) {
            const size_t capacity = table_capacity(std::max<size_t>(used, 1));
            check_mesh_allocation(capacity * sizeof(cCell_slot));
            cells_.assign(capacity, cCell_slot{k_none, 0});
            mask_ = capacity - 1;
        }
        check_mesh_allocation(4 * used * sizeof(uint32_t));
        for (size_t i = 0; i < n; ++i) {
            if (key[i] == k_none) continue;
            uint32_t& cell = cell_for(key[i]);
            if (cell == k_none) {
                cell = static_cast<uint32_t>(start_.size());
                start_.push_back(0);
            }
            cell_of_[i] = cell;
            ++start_[cell];
        }
        live_ = start_;
        uint32_t sum = 0;
        for (uint32_t& s : start_) {
            const uint32_t c = s;
            s = sum;
            sum += c;
        }
        entries_.resize(sum);
        std::vector<uint32_t> fill(start_);
        for (size_t i = 0; i < n; ++i) {
            if (cell_of_[i] == k_none) continue;
            place_[i] = fill[cell_of_[i]]++;
            entries_[place_[i]] = static_cast<uint32_t>(i);
        }
    }

    // Still in the grid: not snapped, not yet past its step, with a usable position.
    bool live(size_t i) const { return cell_of_[i] != k_none; }

    // Vertex i's step: snaps onto p_i every live vertex of the cells around
    // it that passes the test, then takes i out.
    void step(std::vector<cMesh_vertex>& v, size_t i, float d2)
    {
        const cVec3 p = v[i].position;
        if (single_) {
            gather_cell(v, i, p, d2, 0);
        } else {
            // Only the neighbour cells the reach can get into: on each axis
            // the lower one when p lies within reach of its cell's lower
            // face, the upper one likewise.
            const cLocation at = locate(p);
            int from[3], to[3];
            for (int a = 0; a < 3; ++a) {
                from[a] = at.c[a] - (at.frac[a] < reach_ ? 1 : 0);
                to[a] = at.c[a] + (at.frac[a] > 1.0 - reach_ ? 1 : 0);
                from[a] = std::max(from[a], 0);
                to[a] = std::min(to[a], dims_[a] - 1);
            }
            for (int x = from[0]; x <= to[0]; ++x)
                for (int y = from[1]; y <= to[1]; ++y)
                    for (int z = from[2]; z <= to[2]; ++z) {
                        const uint32_t cell = find(pack(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                                        static_cast<uint32_t>(z)));
                        if (cell != k_none) gather_cell(v, i, p, d2, cell);
                    }
        }
        take_out(i);
    }

private:
    static constexpr uint32_t k_none = 0xFFFFFFFFu;
    // Cell coordinates 0..1023 per axis, packed 10 bits each; cells are at
    // least extent / 1024, so a coordinate stays below about 1021.
    static constexpr int k_top = 1023;
    struct cCell_slot {
        uint32_t key;
        uint32_t cell;
    };
    struct cLocation {
        uint32_t key;
        int c[3];
        double frac[3];  // position inside the cell, 0..1
    };

    static uint32_t pack(uint32_t x, uint32_t y, uint32_t z) { return x | y << 10 | z << 20; }

    cLocation locate(const cVec3& p) const
    {
        cLocation l{0, {0, 0, 0}, {0.5, 0.5, 0.5}};
        if (single_) return l;
        const double q[3] = {p.x, p.y, p.z};
        for (int a = 0; a < 3; ++a) {
            const double t = (q[a] - origin_[a]) / cell_;
            const double f = std::floor(t);
            l.c[a] = f <= 0.0 ? 0 : (f >= dims_[a] - 1 ? dims_[a] - 1 : static_cast<int>(f));
            l.frac[a] = t - l.c[a];
        }
        l.key = pack(static_cast<uint32_t>(l.c[0]), static_cast<uint32_t>(l.c[1]), static_cast<uint32_t>(l.c[2]));
        return l;
    }

    size_t dense_index(uint32_t key) const
    {
        const size_t x = key & 1023u, y = (key >> 10) & 1023u, z = key >> 20;
        return (z * static_cast<size_t>(dims_[1]) + y) * static_cast<size_t>(dims_[0]) + x;
    }

    size_t slot(uint32_t key) const
    {
        size_t at = static_cast<size_t>(mix64(key)) & mask_;
        while (cells_[at].key != key && cells_[at].key != k_none) at = (at + 1) & mask_;
        return at;
    }

    // The cell number of a key, k_none when no vertex is in that cell.
    uint32_t find(uint32_t key) const
    {
        if (single_) return 0;
        if (!dense_.empty()) return dense_[dense_index(key)];
        const cCell_slot& s = cells_[slot(key)];
        return s.key == key ? s.cell : k_none;
    }

    // The place of a key's cell number (k_none until the key is first seen).
    uint32_t& cell_for(uint32_t key)
    {
        if (single_) return single_cell_;
        if (!dense_.empty()) return dense_[dense_index(key)];
        cCell_slot& s = cells_[slot(key)];
        if (s.key == k_none) s = {key, k_none};
        return s.cell;
    }

    // Swaps vertex j with the last live one of its cell and shortens the live range.
    void take_out(size_t j)
    {
        const uint32_t cell = cell_of_[j];
        const uint32_t last = start_[cell] + --live_[cell];
        const uint32_t t = place_[j];
        const uint32_t other = entries_[last];
        entries_[t] = other;
        place_[other] = t;
        entries_[last] = static_cast<uint32_t>(j);
        place_[j] = last;
        cell_of_[j] = k_none;
    }

    void gather_cell(std::vector<cMesh_vertex>& v, size_t i, const cVec3& p, float d2, uint32_t cell)
    {
        uint32_t t = start_[cell];
        while (t < start_[cell] + live_[cell]) {
            const uint32_t j = entries_[t];
            if (j != i && vec3_distance_sq(v[j].position, p) <= d2) {
                v[j].position = p;
                take_out(j);  // the slot now holds another live vertex
                continue;
            }
            ++t;
        }
    }

    bool single_ = false;
    double cell_ = 1.0;
    double reach_ = 1.0;  // distance / cell plus slack, in cells
    double origin_[3] = {0, 0, 0};
    int dims_[3] = {1, 1, 1};           // cells per axis over the finite positions
    uint32_t single_cell_ = k_none;     // the cell number in single mode
    std::vector<uint32_t> dense_;       // per cell of the box: its number, or empty (hashed)
    std::vector<uint32_t> cell_of_;  // per vertex: its cell while live, else k_none
    std::vector<uint32_t> place_;    // per vertex: its slot in entries_
    std::vector<cCell_slot> cells_;
    size_t mask_ = 0;
    std::vector<uint32_t> start_;  // per cell: first slot in entries_
    std::vector<uint32_t> live_;   // per cell: live vertices at the front of its range
    std::vector<uint32_t> entries_;
};

} // namespace

void cMesh_operations::weld_by_distance(cMesh& mesh, float distance, bool weld_after)
{
    if (distance > k_tiny_divisor) {
        std::vector<cMesh_vertex>& v = mesh.vertices;
        const size_t n = v.size();
        const float d2 = distance * distance;
        cSnap_grid grid;
        try {
            grid.build(v, distance, !std::isfinite(d2));
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) throw;
            post_vertex_memory_error();
            return;
        }
        const int32_t total = static_cast<int32_t>(std::min<size_t>(n, INT32_MAX));
        for (size_t i = 0; i < n; ++i) {
            const int32_t at = static_cast<int32_t>(std::min<size_t>(i, INT32_MAX));
            if (progress_step_due(at, total)) report_progress(static_cast<float>(at), static_cast<float>(total));
            if (is_cancelled()) break;
            // A vertex outside the grid has a coordinate that makes its test
            // with every other vertex fail; a snapped one gathers nothing.
            if (grid.live(i)) grid.step(v, i, d2);
        }
        if (n) mesh.vbo_current = 0;
    }
    if (weld_after) mesh.weld_coincident(false);
    if (weld_normals) mesh.compute_normals(true);
}

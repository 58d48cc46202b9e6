#pragma once
// Whole-mesh checks for the tests of operations that must keep a closed
// surface closed (cutting, booleans, slicing, elongating, symmetry):
// - mesh_signed_volume: the enclosed volume over the faces as triangles
//   (c0, c1, c2) and (c0, c2, c3); positive for outward winding (a closed
//   1 x 1 x 1 box wound counter-clockwise seen from outside gives +1);
// - mesh_winding_number: the generalized winding number of a point, 1
//   inside a closed outward-wound surface, 0 outside, fractional near holes;
// - edge_manifold_report: after merging vertex positions within a radius
//   (1e-5 by default), whether every edge is shared by exactly two faces
//   running it in opposite directions.
// All sums are in double. Faces with a corner outside the vertex array are
// skipped. Header-only; meant for meshes of test size up to a few hundred
// thousand faces (hashing, no pairwise loops).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "mesh/mesh.h"

namespace mesh_checks_detail {

struct cDvec {
    double x, y, z;
};

inline cDvec to_d(const cVec3& v) { return {v.x, v.y, v.z}; }
inline cDvec sub(const cDvec& a, const cDvec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline double dot(const cDvec& a, const cDvec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline cDvec cross(const cDvec& a, const cDvec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const cDvec& a) { return std::sqrt(dot(a, a)); }

inline bool face_valid(const cMesh& mesh, size_t f)
{
    const uint32_t* q = &mesh.quads[4 * f];
    const size_t n = mesh.vertices.size();
    return q[0] < n && q[1] < n && q[2] < n && q[3] < n;
}

// Calls fn(a, b, c) for the two triangles of every valid face among the
// faces first_face .. end_face - 1.
template <class Fn>
void for_each_triangle(const cMesh& mesh, Fn&& fn, size_t first_face = 0, size_t end_face = SIZE_MAX)
{
    for (size_t f = first_face; f < std::min(end_face, mesh.face_count()); ++f) {
        if (!face_valid(mesh, f)) continue;
        const uint32_t* q = &mesh.quads[4 * f];
        const cDvec p0 = to_d(mesh.vertices[q[0]].position), p1 = to_d(mesh.vertices[q[1]].position);
        const cDvec p2 = to_d(mesh.vertices[q[2]].position), p3 = to_d(mesh.vertices[q[3]].position);
        fn(p0, p1, p2);
        fn(p0, p2, p3);
    }
}

inline uint32_t find_root(std::vector<uint32_t>& parent, uint32_t i)
{
    while (parent[i] != i) {
        parent[i] = parent[parent[i]];
        i = parent[i];
    }
    return i;
}

} // namespace mesh_checks_detail

// Sum over the triangles of p0 . (p1 x p2) / 6.
// The faces first_face .. end_face - 1 only when given (a block of copies).
inline double mesh_signed_volume(const cMesh& mesh, size_t first_face = 0, size_t end_face = SIZE_MAX)
{
    using namespace mesh_checks_detail;
    double volume = 0.0;
    for_each_triangle(
        mesh, [&](const cDvec& a, const cDvec& b, const cDvec& c) { volume += dot(a, cross(b, c)); }, first_face,
        end_face);
    return volume / 6.0;
}

// Sum of the solid angles of the triangles seen from the point, over 4 pi
// (Van Oosterom and Strackee).
inline double mesh_winding_number(const cMesh& mesh, const cVec3& point)
{
    using namespace mesh_checks_detail;
    const cDvec p = to_d(point);
    double total = 0.0;
    for_each_triangle(mesh, [&](const cDvec& a0, const cDvec& b0, const cDvec& c0) {
        const cDvec a = sub(a0, p), b = sub(b0, p), c = sub(c0, p);
        const double la = length(a), lb = length(b), lc = length(c);
        const double num = dot(a, cross(b, c));
        const double den = la * lb * lc + dot(a, b) * lc + dot(a, c) * lb + dot(b, c) * la;
        if (num == 0.0 && den == 0.0) return;
        total += 2.0 * std::atan2(num, den);
    });
    return total / (4.0 * 3.14159265358979323846);
}

// For every vertex, the smallest index of the vertices whose positions are
// chained to it by steps of at most `radius` (exact for radius below the
// spacing of distinct positions).
inline std::vector<uint32_t> merged_position_ids(const cMesh& mesh, double radius)
{
    using namespace mesh_checks_detail;
    const size_t n = mesh.vertices.size();
    std::vector<uint32_t> parent(n);
    std::iota(parent.begin(), parent.end(), 0u);
    const double cell = radius > 0.0 ? radius : 1e-12;
    struct cKey {
        int64_t x, y, z;
        bool operator==(const cKey&) const = default;
    };
    struct cKey_hash {
        size_t operator()(const cKey& k) const
        {
            uint64_t h = 1469598103934665603ull;
            for (int64_t v : {k.x, k.y, k.z}) h = (h ^ static_cast<uint64_t>(v)) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    std::unordered_map<cKey, std::vector<uint32_t>, cKey_hash> cells;
    auto key = [&](const cVec3& p, int dx, int dy, int dz) {
        return cKey{static_cast<int64_t>(std::floor(p.x / cell)) + dx, static_cast<int64_t>(std::floor(p.y / cell)) + dy,
                    static_cast<int64_t>(std::floor(p.z / cell)) + dz};
    };
    for (size_t i = 0; i < n; ++i) {
        const cVec3& p = mesh.vertices[i].position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    auto it = cells.find(key(p, dx, dy, dz));
                    if (it == cells.end()) continue;
                    for (uint32_t j : it->second) {
                        const cDvec d = sub(to_d(mesh.vertices[j].position), to_d(p));
                        if (dot(d, d) > radius * radius) continue;
                        const uint32_t ri = find_root(parent, static_cast<uint32_t>(i));
                        const uint32_t rj = find_root(parent, j);
                        if (ri == rj) continue;
                        if (ri < rj)
                            parent[rj] = ri;
                        else
                            parent[ri] = rj;
                    }
                }
        cells[key(p, 0, 0, 0)].push_back(static_cast<uint32_t>(i));
    }
    std::vector<uint32_t> ids(n);
    for (size_t i = 0; i < n; ++i) ids[i] = find_root(parent, static_cast<uint32_t>(i));
    return ids;
}

struct cEdge_manifold_report {
    size_t faces = 0;           // faces with at least three distinct merged corners
    size_t edges = 0;           // distinct undirected edges
    size_t boundary = 0;        // edges used by one face
    size_t over_shared = 0;     // edges used by more than two faces
    size_t same_direction = 0;  // edges used twice in the same direction

    bool manifold() const { return boundary == 0 && over_shared == 0 && same_direction == 0; }
    std::string describe() const
    {
        std::ostringstream s;
        s << faces << " faces, " << edges << " edges, " << boundary << " boundary, " << over_shared
          << " over-shared, " << same_direction << " same-direction";
        return s.str();
    }
};

// Faces whose merged corners hold fewer than three distinct vertices are
// left out; so are their edges. Edges between equal merged corners are not
// edges.
inline cEdge_manifold_report edge_manifold_report(const cMesh& mesh, double merge_radius = 1e-5)
{
    using namespace mesh_checks_detail;
    const std::vector<uint32_t> ids = merged_position_ids(mesh, merge_radius);
    struct cUse {
        int forward = 0;
        int backward = 0;
    };
    std::unordered_map<uint64_t, cUse> uses;
    cEdge_manifold_report report;
    for (size_t f = 0; f < mesh.face_count(); ++f) {
        if (!face_valid(mesh, f)) continue;
        const uint32_t* q = &mesh.quads[4 * f];
        const uint32_t r[4] = {ids[q[0]], ids[q[1]], ids[q[2]], ids[q[3]]};
        int distinct = 0;
        for (int k = 0; k < 4; ++k) {
            bool seen = false;
            for (int j = 0; j < k; ++j) seen = seen || r[j] == r[k];
            if (!seen) ++distinct;
        }
        if (distinct < 3) continue;
        ++report.faces;
        for (int k = 0; k < 4; ++k) {
            const uint32_t a = r[k], b = r[(k + 1) & 3];
            if (a == b) continue;
            const uint64_t key = a < b ? (uint64_t{a} << 32 | b) : (uint64_t{b} << 32 | a);
            cUse& u = uses[key];
            if (a < b)
                ++u.forward;
            else
                ++u.backward;
        }
    }
    report.edges = uses.size();
    for (const auto& [key, u] : uses) {
        const int total = u.forward + u.backward;
        if (total == 1)
            ++report.boundary;
        else if (total > 2)
            ++report.over_shared;
        else if (u.forward != 1)
            ++report.same_direction;
    }
    return report;
}

inline bool mesh_is_edge_manifold(const cMesh& mesh, double merge_radius = 1e-5)
{
    return edge_manifold_report(mesh, merge_radius).manifold();
}

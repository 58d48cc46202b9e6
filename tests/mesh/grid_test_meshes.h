#pragma once
// Small meshes for the grid tests: a cube whose faces are grids of unit-free
// quads (each face with its own vertices, optional holes) and a closed
// latitude-longitude sphere with triangle caps at the poles.
#include <cmath>
#include <functional>

#include "mesh/mesh.h"

namespace grid_test {

inline uint32_t add_point(cMesh& mesh, float x, float y, float z)
{
    cMesh_vertex v{};
    v.init_pos({x, y, z});
    mesh.vertices.push_back(v);
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

inline void push_quad(cMesh& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    mesh.quads.insert(mesh.quads.end(), {a, b, c, d});
}

// The surface of the cube [lo, hi]^3, every face cut into k x k quads.
// skip(axis, side, i, j) leaves out quad (i, j) of the face on `axis` at the
// low (side 0) or high (side 1) end.
inline cMesh cube_mesh(float lo, float hi, int k,
                       const std::function<bool(int, int, int, int)>& skip = [](int, int, int, int) { return false; })
{
    cMesh mesh;
    const float step = (hi - lo) / static_cast<float>(k);
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
            const float c = side ? hi : lo;
            for (int i = 0; i <= k; ++i)
                for (int j = 0; j <= k; ++j) {
                    float p[3];
                    p[axis] = c;
                    p[(axis + 1) % 3] = lo + static_cast<float>(i) * step;
                    p[(axis + 2) % 3] = lo + static_cast<float>(j) * step;
                    add_point(mesh, p[0], p[1], p[2]);
                }
            auto at = [&](int i, int j) { return first + static_cast<uint32_t>(i * (k + 1) + j); };
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j)
                    if (!skip(axis, side, i, j)) push_quad(mesh, at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return mesh;
}

// A closed sphere: `rings` latitude bands of `segments` quads, the two polar
// bands as triangles (pole, a, b, pole). rings * segments faces.
inline cMesh sphere_mesh(const cVec3& centre, float radius, int rings, int segments)
{
    cMesh mesh;
    const double pi = 3.14159265358979323846;
    const uint32_t north = add_point(mesh, centre.x, centre.y, centre.z + radius);
    for (int r = 1; r < rings; ++r) {
        const double phi = pi * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double theta = 2.0 * pi * s / segments;
            add_point(mesh, centre.x + static_cast<float>(radius * std::sin(phi) * std::cos(theta)),
                      centre.y + static_cast<float>(radius * std::sin(phi) * std::sin(theta)),
                      centre.z + static_cast<float>(radius * std::cos(phi)));
        }
    }
    const uint32_t south = add_point(mesh, centre.x, centre.y, centre.z - radius);
    auto ring = [&](int r, int s) { return 1 + static_cast<uint32_t>((r - 1) * segments + (s % segments)); };
    for (int s = 0; s < segments; ++s) push_quad(mesh, north, ring(1, s), ring(1, s + 1), north);
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) push_quad(mesh, ring(r, s), ring(r + 1, s), ring(r + 1, s + 1), ring(r, s + 1));
    for (int s = 0; s < segments; ++s) push_quad(mesh, ring(rings - 1, s + 1), ring(rings - 1, s), south, ring(rings - 1, s + 1));
    return mesh;
}

} // namespace grid_test

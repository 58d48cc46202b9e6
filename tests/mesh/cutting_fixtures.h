#pragma once
// Meshes for the cutting, inside-test and tag tests: hand-made quads,
// closed boxes with n x n faces per side, spheres made from them, loose
// random quads, and a byte-exact comparison of two meshes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "mesh/mesh.h"
#include "support/test_meshes.h"

namespace cutting_fixtures {

using ::vertex_at;

inline cMesh mesh_of(const std::vector<cVec3>& positions, const std::vector<uint32_t>& quads,
                     const cVec3& normal = {0, 0, 1})
{
    cMesh m;
    for (const cVec3& p : positions) m.vertices.push_back(vertex_at(p, normal));
    m.quads = quads;
    return m;
}

// The unit square (0,0,0) (1,0,0) (1,1,0) (0,1,0) as face (0, 1, 2, 3).
inline cMesh unit_square(const cVec3& normal = {0, 0, 1})
{
    return mesh_of({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 3}, normal);
}

// A closed box from `low` of the given size with n x n faces on every side,
// neighbouring sides sharing their border vertices, wound counter-clockwise
// seen from outside (signed volume = the box's volume). Vertex normals point
// away from the centre.
inline cMesh segmented_box(int n, const cVec3& low = {0, 0, 0}, const cVec3& size = {1, 1, 1})
{
    cMesh m;
    std::map<std::tuple<int, int, int>, uint32_t> index;
    const cVec3 centre = low + size * 0.5f;
    auto vertex = [&](int x, int y, int z) {
        auto key = std::make_tuple(x, y, z);
        auto it = index.find(key);
        if (it != index.end()) return it->second;
        const cVec3 p{low.x + size.x * static_cast<float>(x) / static_cast<float>(n),
                      low.y + size.y * static_cast<float>(y) / static_cast<float>(n),
                      low.z + size.z * static_cast<float>(z) / static_cast<float>(n)};
        cVec3 normal = p - centre;
        normal.normalize();
        m.vertices.push_back(vertex_at(p, normal));
        const uint32_t i = static_cast<uint32_t>(m.vertices.size() - 1);
        index[key] = i;
        return i;
    };
    // Each side: the fixed axis and its value, then the axes u and v with
    // u x v pointing outwards.
    struct cSide {
        int fixed, value, u, v;
    };
    const cSide sides[6] = {{0, 0, 2, 1}, {0, n, 1, 2}, {1, 0, 0, 2}, {1, n, 2, 0}, {2, 0, 1, 0}, {2, n, 0, 1}};
    for (const cSide& s : sides)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                auto corner = [&](int a, int b) {
                    int c[3];
                    c[s.fixed] = s.value;
                    c[s.u] = a;
                    c[s.v] = b;
                    return vertex(c[0], c[1], c[2]);
                };
                m.quads.insert(m.quads.end(), {corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)});
            }
    return m;
}

// A segmented box pushed onto a sphere: 6 n^2 quads.
inline cMesh box_sphere(int n, float radius, const cVec3& centre = {0, 0, 0})
{
    cMesh m = segmented_box(n, {-1, -1, -1}, {2, 2, 2});
    for (cMesh_vertex& v : m.vertices) {
        cVec3 d = v.position;
        d.normalize();
        v.position = centre + d * radius;
        v.normal = d;
    }
    return m;
}

// Loose quads: each a random parallelogram (a few bent, a few triangles
// (a, b, c, a)) of about the given size inside the cube [-1, 1]^3, with four
// vertices of its own.
inline cMesh random_quads(std::mt19937& rng, int count, float size)
{
    std::uniform_real_distribution<float> pos(-1.0f, 1.0f), edge(-size, size), bend(-0.3f * size, 0.3f * size);
    std::uniform_int_distribution<int> kind(0, 9);
    cMesh m;
    for (int f = 0; f < count; ++f) {
        const cVec3 o{pos(rng), pos(rng), pos(rng)};
        const cVec3 a{edge(rng), edge(rng), edge(rng)}, b{edge(rng), edge(rng), edge(rng)};
        cVec3 n = vec3_cross(a, b);
        n.normalize();
        const uint32_t first = static_cast<uint32_t>(m.vertices.size());
        const int k = kind(rng);
        cVec3 p3 = o + b;
        if (k == 0) p3 = p3 + cVec3{bend(rng), bend(rng), bend(rng)};
        for (const cVec3& p : {o, o + a, o + a + b, p3}) m.vertices.push_back(vertex_at(p, n));
        if (k == 1)
            m.quads.insert(m.quads.end(), {first, first + 1, first + 2, first});
        else
            m.quads.insert(m.quads.end(), {first, first + 1, first + 2, first + 3});
    }
    return m;
}

// Turns every vertex about the axis (1, 2, 3) by the angle (degrees) and moves it.
inline void turn_and_move(cMesh& m, float angle, const cVec3& offset)
{
    cVec3 axis{1, 2, 3};
    axis.normalize();
    for (cMesh_vertex& v : m.vertices) {
        cVec3 p, n;
        v.position.rotate_about_axis(p, axis, angle);
        v.normal.rotate_about_axis(n, axis, angle);
        v.position = p + offset;
        v.normal = n;
    }
}

} // namespace cutting_fixtures

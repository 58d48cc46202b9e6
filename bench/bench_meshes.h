#pragma once
// Meshes the benchmarks share, built directly (no modifier runs) so that a
// benchmark times only what it measures.
#include <omp.h>

#include <cmath>
#include <cstdint>

#include "mesh/mesh.h"

namespace bench_meshes {

inline uint32_t add_point(cMesh& mesh, double x, double y, double z)
{
    cMesh_vertex v{};
    v.init_pos({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
    mesh.vertices.push_back(v);
    return static_cast<uint32_t>(mesh.vertices.size() - 1);
}

// A closed latitude-longitude sphere of rings x segments faces: quads
// between the rings, triangles (pole, a, b, pole) in the two polar bands.
inline cMesh sphere_mesh(double radius, int rings, int segments)
{
    cMesh mesh;
    const double pi = 3.14159265358979323846;
    const uint32_t north = add_point(mesh, 0.0, 0.0, radius);
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const double phi = pi * r / rings, theta = 2.0 * pi * s / segments;
            add_point(mesh, radius * std::sin(phi) * std::cos(theta), radius * std::sin(phi) * std::sin(theta),
                      radius * std::cos(phi));
        }
    const uint32_t south = add_point(mesh, 0.0, 0.0, -radius);
    auto ring = [&](int r, int s) { return 1 + static_cast<uint32_t>((r - 1) * segments + s % segments); };
    auto quad = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) { mesh.quads.insert(mesh.quads.end(), {a, b, c, d}); };
    for (int s = 0; s < segments; ++s) quad(north, ring(1, s), ring(1, s + 1), north);
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) quad(ring(r, s), ring(r + 1, s), ring(r + 1, s + 1), ring(r, s + 1));
    for (int s = 0; s < segments; ++s) quad(ring(rings - 1, s + 1), ring(rings - 1, s), south, ring(rings - 1, s + 1));
    return mesh;
}

// An n x n grid of quads over (n + 1)^2 vertices at integer x, y, with the
// height height(i, j) and normals up, faces counter-clockwise from above.
template <typename Height>
cMesh height_grid(int n, Height height)
{
    cMesh m;
    m.vertices.reserve(static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            cMesh_vertex v;
            v.init_pos_normal({static_cast<float>(i), static_cast<float>(j), height(i, j)}, {0, 0, 1});
            m.vertices.push_back(v);
        }
    m.quads.reserve(static_cast<size_t>(n) * static_cast<size_t>(n) * 4);
    const uint32_t w = static_cast<uint32_t>(n + 1);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const uint32_t a = static_cast<uint32_t>(j) * w + static_cast<uint32_t>(i);
            m.quads.insert(m.quads.end(), {a, a + 1, a + w + 1, a + w});
        }
    return m;
}

// The OpenMP thread count for one scope: a count, or 0 for every processor.
struct cThreads {
    explicit cThreads(int threads) : saved(omp_get_max_threads())
    {
        omp_set_num_threads(threads > 0 ? threads : omp_get_num_procs());
    }
    ~cThreads() { omp_set_num_threads(saved); }
    cThreads(const cThreads&) = delete;
    cThreads& operator=(const cThreads&) = delete;
    int saved;
};

} // namespace bench_meshes

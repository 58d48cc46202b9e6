#pragma once
// Meshes the benchmarks share, built directly (no modifier runs) so that a
// benchmark times only what it measures.
#include <omp.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "foundation/fnv_hash.h"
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

// A bumpy square grid of side x side vertices from (x0, y0) in steps of
// `spacing`, z = 0.1 sin(7 x) cos(5 y), with its quads and normals.
inline cMesh wavy_grid(uint32_t side, float spacing, float x0 = 0.0f, float y0 = 0.0f)
{
    cMesh m;
    m.vertices.reserve(static_cast<size_t>(side) * side);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            cMesh_vertex v;
            const float fx = x0 + static_cast<float>(x) * spacing, fy = y0 + static_cast<float>(y) * spacing;
            v.init_pos_normal({fx, fy, 0.1f * std::sin(fx * 7.0f) * std::cos(fy * 5.0f)}, {0, 0, 1});
            m.vertices.push_back(v);
        }
    if (side > 1) m.quads.reserve(static_cast<size_t>(side - 1) * (side - 1) * 4);
    for (uint32_t y = 0; y + 1 < side; ++y)
        for (uint32_t x = 0; x + 1 < side; ++x) {
            const uint32_t i = y * side + x;
            m.quads.insert(m.quads.end(), {i, i + 1, i + side + 1, i + side});
        }
    m.compute_normals(false);
    return m;
}

// The wavy grid of about n vertices in steps of 0.01.
inline cMesh wavy_grid_of(size_t n)
{
    return wavy_grid(static_cast<uint32_t>(std::sqrt(static_cast<double>(n))), 0.01f);
}

// A side x side grid of quads that share nothing: four vertices each, the
// corners of neighbours at the same positions (what a stroke or a clone
// produces before welding). With jitter every vertex is moved by up to that
// much on each axis.
inline cMesh unshared_grid(int side, float spacing, float jitter)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> off(-jitter, jitter);
    cMesh m;
    m.vertices.reserve(static_cast<size_t>(side) * side * 4);
    m.quads.reserve(static_cast<size_t>(side) * side * 4);
    const int dx[4] = {0, 1, 1, 0}, dy[4] = {0, 0, 1, 1};
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            for (int k = 0; k < 4; ++k) {
                cMesh_vertex v;
                cVec3 p{(x + dx[k]) * spacing, (y + dy[k]) * spacing, 0.0f};
                if (jitter > 0) p = {p.x + off(rng), p.y + off(rng), off(rng)};
                v.init_pos_normal(p, {0, 0, 1});
                m.quads.push_back(static_cast<uint32_t>(m.vertices.size()));
                m.vertices.push_back(v);
            }
    return m;
}

// A frame looking along (3, -4, 12) from the origin and turned about its own
// axes, so that no axis lies along a world axis.
inline cCoord_frame turned_frame()
{
    cCoord_frame f;
    f.set_look_at({0.0f, 0.0f, 0.0f}, {3.0f, -4.0f, 12.0f});
    f.rotate_own_axes(10.0f, 20.0f, 30.0f);
    return f;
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

// Sets the OpenMP thread count from the benchmark's first argument (0 = every
// processor).
inline void use_threads(const benchmark::State& state)
{
    omp_set_num_threads(state.range(0) == 0 ? omp_get_num_procs() : static_cast<int>(state.range(0)));
}

// The vertex and index bytes of a mesh, for comparing results across runs.
inline uint32_t fingerprint(const cMesh& m)
{
    const uint32_t h = fnv1a(m.vertices.data(), m.vertices.size() * sizeof(cMesh_vertex));
    return fnv1a(m.quads.data(), m.quads.size() * sizeof(uint32_t), h);
}

// The last-level cache's size in bytes as the system reports it, 0 where
// it does not.
inline size_t last_level_cache_bytes()
{
    long bytes = sysconf(_SC_LEVEL3_CACHE_SIZE);
    if (bytes > 0) return static_cast<size_t>(bytes);
    std::ifstream in("/sys/devices/system/cpu/cpu0/cache/index3/size");
    size_t size = 0;
    char unit = 0;
    if (!(in >> size)) return 0;
    in >> unit;  // "307200K"
    if (unit == 'K') size <<= 10;
    if (unit == 'M') size <<= 20;
    return size;
}

// Writes a buffer of four times the last-level cache (at least 256 MiB) on
// all threads, so that what a pass read or wrote before is no longer in any
// cache: a pass timed after it takes its data from memory. Some server
// processors have a last-level cache of several hundred MiB, which holds a
// whole test mesh, and their adaptive replacement keeps part of the older
// lines through a single stream of twice the cache's size.
inline void evict_caches()
{
    static std::vector<uint64_t> buffer(std::max<size_t>(size_t{256} << 20, 4 * last_level_cache_bytes()) / 8);
    static uint64_t round = 0;
    ++round;
    const long long words = static_cast<long long>(buffer.size());
    // On every processor whatever the thread count being timed: one thread
    // alone takes many times as long to write the buffer.
#pragma omp parallel for schedule(static) num_threads(omp_get_num_procs())
    for (long long i = 0; i < words; i += 8) buffer[static_cast<size_t>(i)] = round;
    benchmark::DoNotOptimize(buffer.data());
}

// Marks the run as an error when a case's result differs from its first
// run (another thread count).
inline void check(benchmark::State& state, const std::string& name, uint32_t value)
{
    static std::map<std::string, uint32_t> first;
    auto [it, inserted] = first.emplace(name, value);
    if (!inserted && it->second != value) state.SkipWithError("the result differs between thread counts");
}

} // namespace bench_meshes

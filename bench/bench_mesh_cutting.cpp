// Mesh cutting timings, each at one thread (argument 1) and at all threads
// (argument 0): one mesh cut by another (two overlapping 128-segment
// spheres of 98,304 quads each; a 2,048-quad tube pushed into a
// 99,846-quad box), a plane cut of the box, the contact tagging that
// follows a cut, and inside tests of every face centre. The result of every
// run is compared with the first run of the same case, so a thread count
// that changes the output fails the benchmark.
#include <benchmark/benchmark.h>

#include <omp.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_cutting.h"
#include "mesh/vertex_tags.h"
#include "bench_meshes.h"

namespace {

// Builds quad meshes by formula and times cutting, contact tagging and inside tests on them. The
// input meshes are function-local statics, built on first use and then only read, so a benchmark
// that changes a mesh copies it while the timer is paused. After the timed call the outcome is
// reduced to a hash, and the last hash goes to check under a case name. Each benchmark sets its
// thread count before anything else, because the setting outlasts the run.
cMesh_vertex vertex_at(const cVec3& p, const cVec3& n)
{
    cMesh_vertex v;
    v.init_pos_normal(p, n);
    return v;
}

// A closed box with n x n quads a side, shared border vertices, wound outwards.
cMesh segmented_box(int n, const cVec3& low, const cVec3& size)
{
    cMesh m;
    // Keyed by integer grid position, so sides that meet at an edge or corner get the same vertex
    // instead of a duplicate, which keeps the box closed. The box ends up with 6 n^2 + 2 vertices.
    std::map<std::tuple<int, int, int>, uint32_t> index;
    const cVec3 centre = low + size * 0.5f;
    auto vertex = [&](int x, int y, int z) {
        // The 0 is a placeholder. A new entry gets its real index once the vertex has been
        // appended; a known position returns the stored one.
        auto [it, fresh] = index.emplace(std::make_tuple(x, y, z), 0u);
        if (!fresh) return it->second;
        const cVec3 p{low.x + size.x * static_cast<float>(x) / static_cast<float>(n),
                      low.y + size.y * static_cast<float>(y) / static_cast<float>(n),
                      low.z + size.z * static_cast<float>(z) / static_cast<float>(n)};
        // Points away from the box centre, not along a side's normal, since a border vertex
        // belongs to two or three sides.
        cVec3 normal = p - centre;
        normal.normalize();
        m.vertices.push_back(vertex_at(p, normal));
        it->second = static_cast<uint32_t>(m.vertices.size() - 1);
        return it->second;
    };
    struct cSide {
        // The side lies where axis `fixed` equals `value`; u and v are the axes that i and j run
        // along.
        int fixed, value, u, v;
    };
    // The order of u and v sets the winding: u cross v must point out of the box. For the first
    // side, z cross y gives -x, which is outwards at x = 0. Swapping the two would turn that side
    // inwards.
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

// 6 n^2 quads on a sphere. The radius keeps the faces well above the
// smallest triangle area the crossing tests accept (0.001).
cMesh box_sphere(int n, float radius, const cVec3& centre)
{
    // Centred on the origin, so each vertex position is also its direction from the centre. Only
    // positions and normals change below; the faces and the shared borders stay as they are.
    cMesh m = segmented_box(n, {-1, -1, -1}, {2, 2, 2});
    for (cMesh_vertex& v : m.vertices) {
        cVec3 d = v.position;
        d.normalize();
        v.position = centre + d * radius;
        v.normal = d;
    }
    return m;
}

// An open tube of `around` x `along` quads about the axis from a to b.
cMesh tube(int around, int along, float radius, const cVec3& a, const cVec3& b)
{
    cVec3 axis = b - a;
    axis.normalize();
    // The fixed vector must not be parallel to the axis, or the product has no length to
    // normalise. For long_tube, (10, 6, 30) crossed with it is about (-0.6, 0, 0.2).
    cVec3 u = vec3_cross(axis, {0.3f, 0.2f, 0.9f});
    u.normalize();
    const cVec3 w = vec3_cross(axis, u);
    cMesh m;
    // One more ring than there are rows of quads: 32 rows of 64 need 33 rings, 2,112 vertices.
    for (int j = 0; j <= along; ++j)
        for (int i = 0; i < around; ++i) {
            const float t = static_cast<float>(i) * 6.2831853f / static_cast<float>(around);
            const cVec3 out = u * std::cos(t) + w * std::sin(t);
            const cVec3 base = a + (b - a) * (static_cast<float>(j) / static_cast<float>(along));
            m.vertices.push_back(vertex_at(base + out * radius, out));
        }
    for (int j = 0; j < along; ++j)
        for (int i = 0; i < around; ++i) {
            const uint32_t i0 = static_cast<uint32_t>(j * around + i);
            // The modulo joins the last column to the first: with 64 around, i = 63 takes column 0
            // of the same ring, so the seam needs no duplicate vertices.
            const uint32_t i1 = static_cast<uint32_t>(j * around + (i + 1) % around);
            m.quads.insert(m.quads.end(), {i0, i1, i1 + static_cast<uint32_t>(around), i0 + static_cast<uint32_t>(around)});
        }
    return m;
}

using bench_meshes::check;
using bench_meshes::fingerprint;
using bench_meshes::use_threads;

const cMesh& sphere_a()
{
    // Faces are smallest at the cube's corners, about 0.125 x 0.125 / 5.2 = 0.003 per quad or
    // 0.0015 per triangle. A finer grid or a smaller radius can drop below the limit given at
    // box_sphere.
    static const cMesh m = box_sphere(128, 8.0f, {0, 0, 0});
    return m;
}

const cMesh& sphere_b()
{
    // The centres are about 5.5 apart and the radii add up to 16, so the surfaces cross.
    static const cMesh m = box_sphere(128, 8.0f, {5.0f, 2.0f, 1.0f});
    return m;
}

const cMesh& large_box()
{
    static const cMesh m = segmented_box(129, {0, 0, 0}, {20, 20, 20});
    return m;
}

const cMesh& long_tube()
{
    // Runs from z = -5 to z = 25 through a box spanning 0 to 20, so both open ends lie outside it.
    static const cMesh m = tube(64, 32, 3.0f, {4, 6, -5}, {14, 12, 25});
    return m;
}

// The name is the key under which check keeps the first result, so each case needs its own.
void run_cut_by_mesh(benchmark::State& state, const std::string& name, const cMesh& a, const cMesh& b)
{
    use_threads(state);
    uint64_t result = 0;
    size_t faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The cut changes the mesh, so each iteration starts from a fresh copy of a.
        cMesh m = a;
        state.ResumeTiming();
        const bool cut = m.cut_by_mesh(b, 14, true, nullptr, 0.1f);
        benchmark::DoNotOptimize(cut);
        state.PauseTiming();
        if (!cut) state.SkipWithError("nothing was cut");
        result = fingerprint(m);
        faces = m.face_count();
        state.ResumeTiming();
    }
    state.counters["faces_after"] = static_cast<double>(faces);
    check(state, name, result);
}

void cut_sphere_by_sphere(benchmark::State& state) { run_cut_by_mesh(state, "spheres", sphere_a(), sphere_b()); }

void cut_box_by_tube(benchmark::State& state) { run_cut_by_mesh(state, "box by tube", large_box(), long_tube()); }

void cut_tube_by_box(benchmark::State& state) { run_cut_by_mesh(state, "tube by box", long_tube(), large_box()); }

void cut_box_by_plane(benchmark::State& state)
{
    use_threads(state);
    uint64_t result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cMesh m = large_box();
        state.ResumeTiming();
        benchmark::DoNotOptimize(m.cut_by_plane({10, 10, 10}, {0.3f, 0.5f, 0.8f}, false));
        state.PauseTiming();
        result = fingerprint(m);
        state.ResumeTiming();
    }
    check(state, "plane", result);
}

void tag_contact_of_cut_spheres(benchmark::State& state)
{
    use_threads(state);
    // Cut once per process, outside the timed loop. Both cuts use the whole spheres, so cut_b does
    // not depend on cut_a.
    static const cMesh cut_a = [] {
        cMesh m = sphere_a();
        m.cut_by_mesh(sphere_b(), 0, false, nullptr, 0.1f);
        return m;
    }();
    static const cMesh cut_b = [] {
        cMesh m = sphere_b();
        m.cut_by_mesh(sphere_a(), 0, false, nullptr, 0.1f);
        return m;
    }();
    uint64_t result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cMesh a = cut_a, b = cut_b;
        state.ResumeTiming();
        tag_contact_vertices(a, b, 14, 0.1f);
        state.PauseTiming();
        // The factor 31 makes the two meshes count differently: exchanging them changes the value,
        // and equal hashes do not cancel to zero.
        result = fingerprint(a) ^ (fingerprint(b) * 31);
        state.ResumeTiming();
    }
    check(state, "contact", result);
}

void inside_test_of_face_centres(benchmark::State& state)
{
    use_threads(state);
    const cMesh& a = sphere_a();
    const cMesh& b = sphere_b();
    std::vector<cVec3> centres(a.face_count());
    for (size_t f = 0; f < a.face_count(); ++f) {
        const uint32_t* q = &a.quads[4 * f];
        centres[f] = (a.vertices[q[0]].position + a.vertices[q[1]].position + a.vertices[q[2]].position +
                      a.vertices[q[3]].position) *
                     0.25f;
    }
    uint64_t result = 0;
    for (auto _ : state) {
        // Built inside the timed loop, so the measurement covers setting up the test as well as
        // the queries.
        const cInside_test test(b);
        // One byte per face lets threads write neighbouring results without a race; vector<bool>
        // would pack several into one word.
        std::vector<uint8_t> inside(centres.size());
        const long long n = static_cast<long long>(centres.size());
#pragma omp parallel for schedule(dynamic, 256)
        for (long long f = 0; f < n; ++f)
            inside[static_cast<size_t>(f)] = test.contains_point(centres[static_cast<size_t>(f)]) ? 1 : 0;
        state.PauseTiming();
        uint64_t h = 1469598103934665603ull;
        // Runs serially in face order, so the hash does not depend on which thread handled which
        // chunk.
        for (uint8_t v : inside) h = (h ^ v) * 1099511628211ull;
        result = h;
        state.ResumeTiming();
    }
    check(state, "inside", result);
}

} // namespace

// The one-thread run is registered first, so in a full run its result is the reference for the run
// on all threads.
BENCHMARK(cut_sphere_by_sphere)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(cut_box_by_tube)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(cut_tube_by_box)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(cut_box_by_plane)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(tag_contact_of_cut_spheres)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(inside_test_of_face_centres)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

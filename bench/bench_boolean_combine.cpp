// Boolean combination at stroke sizes: union and subtract of two
// overlapping 128-segment spheres (98,304 quads each), and of a tube of
// about 2k quads pushed into an object of about 100k quads. Each runs on one
// thread and on all threads (argument 0); the thread-count independence of
// the result is checked by the tests on a smaller case.
#include <benchmark/benchmark.h>

#include <omp.h>

#include "mesh/boolean_combine.h"
#include "mesh/mesh.h"
#include "modifiers/primitives.h"

namespace {

cMesh sphere(float radius, int32_t segments, const cVec3& centre)
{
    cMesh mesh;
    cMDF_create_sphere make(cCoord_frame(), radius, segments);
    make.apply(mesh);
    mesh.translate(centre);
    return mesh;
}

// A closed cylinder: 64 around and 30 along, about 2k quads, through the
// middle of the object and out of both sides.
cMesh tube()
{
    cMesh mesh;
    cMDF_create_cylinder make(cCoord_frame(), 2.5f, 30.0f, 64, 30, false, 0.0f, 1.0f);
    make.apply(mesh);
    const cBox_bounds box = mesh.bounds(false);
    mesh.translate(cVec3{1.3f, 0.7f, 0.0f} - box.centre());
    return mesh;
}

void run(benchmark::State& state, const cMesh& a, const cMesh& b, eBoolean_mode mode)
{
    const int saved = omp_get_max_threads();
    const int threads = state.range(0) > 0 ? static_cast<int>(state.range(0)) : omp_get_num_procs();
    omp_set_num_threads(threads);
    size_t faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cMesh mesh(a);
        state.ResumeTiming();
        benchmark::DoNotOptimize(mesh.boolean_combine(b, mode, false));
        faces = mesh.face_count();
    }
    omp_set_num_threads(saved);
    state.counters["threads"] = threads;
    state.counters["faces in"] = static_cast<double>(a.face_count() + b.face_count());
    state.counters["faces out"] = static_cast<double>(faces);
}

const cMesh& sphere_a()
{
    static const cMesh m = sphere(10.0f, 128, {0, 0, 0});
    return m;
}

const cMesh& sphere_b()
{
    static const cMesh m = sphere(10.0f, 128, {7.1f, 4.3f, 2.9f});
    return m;
}

// 6 x 129^2 = 99,846 quads.
const cMesh& object_100k()
{
    static const cMesh m = sphere(10.0f, 129, {0, 0, 0});
    return m;
}

const cMesh& tube_2k()
{
    static const cMesh m = tube();
    return m;
}

void spheres_union(benchmark::State& state) { run(state, sphere_a(), sphere_b(), boolean_union); }
void spheres_subtract(benchmark::State& state) { run(state, sphere_a(), sphere_b(), boolean_subtract); }
void tube_into_object_union(benchmark::State& state) { run(state, object_100k(), tube_2k(), boolean_union); }
void tube_into_object_subtract(benchmark::State& state) { run(state, object_100k(), tube_2k(), boolean_subtract); }

} // namespace

BENCHMARK(spheres_union)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(spheres_subtract)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(tube_into_object_union)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(tube_into_object_subtract)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

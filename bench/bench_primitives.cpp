// Building primitives as the stroke system and the procedural builders do,
// one apply after another: the largest lattice box (128 segments per axis,
// shared corners and separate sides), the finest plane and the most cut
// cylinder (128 around, 128 along, chamfered and tapered).
#include <benchmark/benchmark.h>

#include "modifiers/primitives.h"

namespace {

template <typename Make>
void apply_primitive(benchmark::State& state, Make make)
{
    auto m = make();
    size_t vertices = 0;
    for (auto _ : state) {
        cMesh mesh;
        m.apply(mesh);
        vertices = mesh.vertex_count();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}

void box_128_shared(benchmark::State& state)
{
    apply_primitive(state, [] { return cMDF_create_box(cCoord_frame(), 1, 1, 1, 128, 128, 128, 1.0f, false); });
}

void box_128_separate(benchmark::State& state)
{
    apply_primitive(state, [] { return cMDF_create_box(cCoord_frame(), 1, 1, 1, 128, 128, 128, 1.0f, true); });
}

void plane_128(benchmark::State& state)
{
    apply_primitive(state, [] { return cMDF_create_plane(cCoord_frame(), 1, 1, 128, 128); });
}

void cylinder_128_by_128(benchmark::State& state)
{
    apply_primitive(state, [] { return cMDF_create_cylinder(cCoord_frame(), 1, 1, 128, 128, true, 0.5f, 2.0f); });
}

} // namespace

BENCHMARK(box_128_shared)->Unit(benchmark::kMillisecond);
BENCHMARK(box_128_separate)->Unit(benchmark::kMillisecond);
BENCHMARK(plane_128)->Unit(benchmark::kMillisecond);
BENCHMARK(cylinder_128_by_128)->Unit(benchmark::kMillisecond);

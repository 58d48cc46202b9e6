// cMesh::build_from_colour_grid on a noisy 512 x 512 grid: patches of a few
// colours with per-pixel noise and scattered transparent pixels, so that the
// squares stay small and the column merge has many faces to index.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "foundation/image_rgba.h"
#include "mesh/mesh.h"

namespace {

cImage_rgba noisy_grid(int32_t side)
{
    cImage_rgba grid;
    grid.set_size(side, side);
    std::mt19937 rng(12345);
    const cColor_rgba patches[] = {{200, 40, 40, 255}, {40, 200, 40, 255}, {40, 40, 200, 255}, {220, 220, 220, 255}};
    for (int32_t x = 0; x < side; ++x)
        for (int32_t y = 0; y < side; ++y) {
            cColor_rgba c = patches[((x / 37) + (y / 23)) % 4];
            c.r = static_cast<uint8_t>(c.r - rng() % 8);
            c.g = static_cast<uint8_t>(c.g - rng() % 8);
            if (rng() % 50 == 0) c.a = 0;
            grid.rows[static_cast<size_t>(x)][static_cast<size_t>(y)] = c.to_word();
        }
    return grid;
}

void bench_build_from_colour_grid(benchmark::State& state)
{
    const cImage_rgba source = noisy_grid(512);
    size_t faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cImage_rgba grid = source;
        cMesh mesh;
        state.ResumeTiming();
        mesh.build_from_colour_grid(grid, 10.0f, static_cast<int32_t>(state.range(0)));
        faces = mesh.face_count();
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["faces"] = static_cast<double>(faces);
}

} // namespace

// Argument: colour tolerance.
BENCHMARK(bench_build_from_colour_grid)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

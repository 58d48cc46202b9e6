// quad_quad_intersection, the inner test of the boolean and contact
// operations, over one million generated quad pairs: 1024 x 1024 pairs of
// planar quads of random position, size and orientation in a unit cube, so
// that crossing, touching and disjoint pairs all occur.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "foundation/geometry.h"

namespace {

struct cQuad {
    cVec3 c[4];
};

const std::vector<cQuad>& quads()
{
    static const std::vector<cQuad> pool = [] {
        std::mt19937 gen(20240601u);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f), axis(-0.3f, 0.3f);
        std::vector<cQuad> q(1024);
        for (cQuad& quad : q) {
            cVec3 centre{unit(gen), unit(gen), unit(gen)};
            cVec3 u{axis(gen), axis(gen), axis(gen)}, v{axis(gen), axis(gen), axis(gen)};
            quad.c[0] = centre - u - v;
            quad.c[1] = centre + u - v;
            quad.c[2] = centre + u + v;
            quad.c[3] = centre - u + v;
        }
        return q;
    }();
    return pool;
}

void quad_quad_intersection_1m(benchmark::State& state)
{
    const std::vector<cQuad>& q = quads();
    int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const cQuad& a : q)
            for (const cQuad& b : q) {
                cVec3 s0, s1;
                hits += quad_quad_intersection(a.c[0], a.c[1], a.c[2], a.c[3], b.c[0], b.c[1], b.c[2], b.c[3], s0, s1);
                benchmark::DoNotOptimize(s0);
            }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(q.size() * q.size()));
    state.counters["crossing_pairs"] = static_cast<double>(hits);
}
BENCHMARK(quad_quad_intersection_1m)->Unit(benchmark::kMillisecond);

} // namespace

// Modifier stacks at the rates brushes and scene drawing use them:
// - a brush stamp run: a linked stack of five modifiers (own-apply moves and
//   per-vertex deformers through the shared pipeline) applied as 200 stamps
//   along a line to a grid of about 2k vertices, on one thread and on all;
// - the change hash of 100 stacks of 10 modifiers, as scene drawing asks it
//   of every object each frame, and the naming hash of the same stacks, as
//   brush file names and sort numbers add it up; the counter "allocations"
//   must stay 0 for both.
#include <benchmark/benchmark.h>
#include <omp.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "modifiers/categories.h"
#include "modifiers/modifier_stack.h"

// Every allocation of the program is counted, so the hash benchmark can show
// that hashing allocates nothing.
namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t n)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The replacement pair is malloc/free underneath; GCC cannot see that.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// Moves the mesh by (x, y, z) in the gizmo frame; the size scales all three.
class cBench_move : public cMDF_category_transform {
public:
    cBench_move(float x, float y, float z)
    {
        set_name_and_id("Move", 5001);
        float_params.add_float_param(0, "x", x, -1e30f, 1e30f);
        float_params.add_float_param(1, "y", y, -1e30f, 1e30f);
        float_params.add_float_param(2, "z", z, -1e30f, 1e30f);
    }
    cModificator* clone() const override { return new cBench_move(*this); }
    void scale_size_params(float factor) override
    {
        for (cParam_float& p : float_params.records) p.set(p.get() * factor);
    }
    void apply(cMesh& mesh) override
    {
        mesh.translate_in_frame(float_params[0].get(), float_params[1].get(), float_params[2].get(), gizmo);
        mesh.vbo_current = 0;
    }
};

// Pulls points toward the gizmo origin within the gizmo size, by "amount":
// a per-vertex deformer through the shared pipeline.
class cBench_pinch : public cMDF_category_parametric_deformers {
public:
    explicit cBench_pinch(float amount) : cMDF_category_parametric_deformers(cCoord_frame(), 0.2f)
    {
        set_name_and_id("Pinch", 9901);
        float_params.add_float_param(1, "amount", amount, -1.0f, 1.0f);
    }
    cModificator* clone() const override { return new cBench_pinch(*this); }
    void deform_point(cVec3& p) override
    {
        const float r = float_params[0].get();
        const cVec3 d = gizmo.origin - p;
        const float dist = d.length();
        if (dist >= r || r <= 0.0f) return;
        const float w = 1.0f - dist / r;
        p.add(d * (float_params[1].get() * w * w));
    }
};

cMesh grid_mesh(uint32_t side)
{
    cMesh m;
    m.vertices.reserve(static_cast<size_t>(side) * side);
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            cMesh_vertex v{};
            v.init_pos_normal({static_cast<float>(x) * 0.02f, static_cast<float>(y) * 0.02f, 0.0f}, {0, 0, 1});
            m.vertices.push_back(v);
        }
    for (uint32_t y = 0; y + 1 < side; ++y)
        for (uint32_t x = 0; x + 1 < side; ++x) {
            const uint32_t i = y * side + x;
            m.quads.insert(m.quads.end(), {i, i + 1, i + side + 1, i + side});
        }
    return m;
}

void BM_apply_stamp_linked_stack(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    const int saved_threads = omp_get_max_threads();
    if (threads > 0) omp_set_num_threads(threads);

    Modificator_List_with_links stack;
    stack.add(new cBench_move(0.0f, 0.0f, 0.01f), false);
    stack.add(new cBench_pinch(0.3f), false);
    stack.add(new cBench_move(0.001f, 0.0f, 0.0f), false);
    stack.add(new cBench_pinch(-0.1f), false);
    stack.add(new cBench_move(0.0f, 0.0f, -0.005f), false);
    stack.set_link(0, 2, static_cast<uint8_t>(ePath_channel::pressure));
    stack.set_link(1, 1, static_cast<uint8_t>(ePath_channel::len_plus));
    stack.set_link(3, 0, static_cast<uint8_t>(ePath_channel::mid));

    const cMesh source = grid_mesh(45);  // 2025 vertices
    constexpr int k_stamps = 200;
    std::vector<cPath_point> points(k_stamps);
    for (int s = 0; s < k_stamps; ++s) {
        const float t = static_cast<float>(s) / (k_stamps - 1);
        points[static_cast<size_t>(s)].frame.translate({0.9f * t, 0.45f + 0.2f * std::sin(6.0f * t), 0.0f});
        points[static_cast<size_t>(s)].channel(ePath_channel::pressure) = 0.5f + 0.5f * t;
        points[static_cast<size_t>(s)].channel(ePath_channel::len_plus) = t;
        points[static_cast<size_t>(s)].channel(ePath_channel::mid) = 1.0f - std::fabs(2.0f * t - 1.0f);
    }

    for (auto _ : state) {
        cMesh mesh(source);
        for (const cPath_point& p : points) stack.apply_stamp(mesh, p.frame, 1.0f, p);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * k_stamps);
    omp_set_num_threads(saved_threads);
}
BENCHMARK(BM_apply_stamp_linked_stack)->Arg(1)->Arg(0)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

class cBench_params : public cMDF_category_mesh {
public:
    explicit cBench_params(int32_t kind_id)
    {
        set_name_and_id("Params", kind_id);
        for (uint32_t k = 0; k < 2; ++k) bool_params.add_bool_param(k, "flag", k & 1, 0, 1);
        for (uint32_t k = 0; k < 6; ++k) float_params.add_float_param(k, "amount", 0.1f * k, 0.0f, 1.0f);
        for (uint32_t k = 0; k < 2; ++k) int_params.add_int_param(k, "count", 4 + k, 1, 64);
    }
    cModificator* clone() const override { return new cBench_params(*this); }
};

// hash: &Modificator_List::change_hash or &Modificator_List::state_hash.
void hash_of_stacks(benchmark::State& state, uint32_t (Modificator_List::*hash)() const)
{
    std::vector<Modificator_List_with_links> stacks(100);
    for (size_t s = 0; s < stacks.size(); ++s)
        for (int k = 0; k < 10; ++k) {
            stacks[s].add(new cBench_params(static_cast<int32_t>(1000 + k)), false);
            stacks[s].set_link(k, k % 6, static_cast<uint8_t>((s + k) % 10));
        }
    const long long before = g_allocations.load();
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const Modificator_List_with_links& s : stacks) sum += (s.*hash)();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["allocations"] = static_cast<double>(g_allocations.load() - before);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(stacks.size()));
}

void BM_change_hash_of_stacks(benchmark::State& state) { hash_of_stacks(state, &Modificator_List::change_hash); }
void BM_state_hash_of_stacks(benchmark::State& state) { hash_of_stacks(state, &Modificator_List::state_hash); }
BENCHMARK(BM_change_hash_of_stacks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_state_hash_of_stacks)->Unit(benchmark::kMicrosecond);

} // namespace

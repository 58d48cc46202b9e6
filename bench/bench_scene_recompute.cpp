// One recompute pass of a scene object with a stack of five modifiers (move,
// rotate, bend, twist, scale per axis) on a wavy grid of about 1M vertices,
// on one thread and on eight: the lock-held copy of the base mesh and the
// stack, the evaluation of the copy outside the lock, and the hand-over into
// the display mesh. The result must be the same bytes on both thread counts.
#include <benchmark/benchmark.h>

#include "bench_meshes.h"
#include "modifiers/deformers.h"
#include "modifiers/transforms.h"
#include "scene/recompute_thread.h"
#include "scene/scene_document.h"

namespace {

void BM_scene_recompute_pass(benchmark::State& state)
{
    bench_meshes::use_threads(state);
    cScene_object& object = *g_scene.current;
    object.base_mesh = bench_meshes::wavy_grid_of(1000000);
    object.modifiers.delete_all();
    object.modifiers.add(new cMDF_move(cCoord_frame(), 0.5f, 0.25f, 0.0f), false);
    object.modifiers.add(new cMDF_rotate(cCoord_frame(), 10.0f, 20.0f, 30.0f), false);
    object.modifiers.add(new cMDF_bend(bench_meshes::turned_frame(), 10.0f, 45.0f), false);
    object.modifiers.add(new cMDF_twist(cCoord_frame(), 10.0f, 2, 30.0f), false);
    object.modifiers.add(new cMDF_scale_XYZ(cCoord_frame(), {1.5f, 1.0f, 0.5f}), false);
    for (auto _ : state) {
        // A changed mesh is queued again; the hash step is part of a request.
        object.base_mesh.vertices[0].position.z += 1.0f;
        object.request_recompute();
        process_recompute_queue();
        object.take_recompute_result();
        benchmark::DoNotOptimize(object.display_mesh.vertices.data());
    }
    object.base_mesh.vertices[0].position.z = 0.0f;
    object.request_recompute();
    process_recompute_queue();
    object.take_recompute_result();
    bench_meshes::check(state, "scene recompute", bench_meshes::fingerprint(object.display_mesh));
    state.counters["vertices"] = static_cast<double>(object.base_mesh.vertex_count());
}
BENCHMARK(BM_scene_recompute_pass)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace

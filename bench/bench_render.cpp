// The display frame of a one-million-quad object at 1280 x 720 in each
// render mode (0..7, "Subdivs (viewport preview)" 2, the refinement thread
// not running, so each mode shows its first result), the time of one frame
// also as a ratio to mode 0; and the buffer upload of 100k and 1M quads.
// Needs an X server (bench_window.h).
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_window.h"

#include "mesh/mesh.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/primitives.h"
#include "render/display_frame.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/render_services.h"
#include "render/render_worker.h"
#include "render/view_controller.h"
#include "scene/scene_document.h"

namespace {

constexpr int k_width = 1280;
constexpr int k_height = 720;

// The window and the render services, once; false without an X server.
bool window_ready() { return bench_window_ready("bench_render", k_width, k_height); }

// A square grid of n x n quads, 1000 units wide, in the XY plane.
cMesh grid_mesh(int n)
{
    cMesh mesh;
    Modificator_List make;
    make.add(new cMDF_create_plane(cCoord_frame{}, 1000.0f, 1000.0f, n, n), false);
    make.apply_copies(mesh);
    return mesh;
}

double g_mode_0_ms = 0.0;

void BM_display_frame_million_quads(benchmark::State& state)
{
    if (!window_ready()) {
        state.SkipWithError("no X server with GLX (run under Xvfb)");
        return;
    }
    static bool filled = false;
    if (!filled) {
        g_scene.new_scene();
        g_scene.current->base_mesh = grid_mesh(1000);
        filled = true;
    }
    current_viewport().camera = cCamera(cVec3{0.0f, -1200.0f, 900.0f}, cVec3{0.0f, 0.0f, 0.0f}, 35.0f);
    cRender_worker& worker = g_render_worker;
    worker.settings.subdivs_viewport = 2;
    worker.settings.mode = static_cast<uint8_t>(state.range(0));
    worker.rebuild_render_mesh(true);
    for (int i = 0; i < 5; ++i) display_frame();  // warm-up: uploads, the hand-over
    glFinish();
    double total_ms = 0.0;
    int frames = 0;
    for (auto _ : state) {
        const auto before = std::chrono::steady_clock::now();
        display_frame();
        glFinish();  // the driver's deferred drawing counts too
        total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - before).count();
        ++frames;
    }
    const double mean = frames > 0 ? total_ms / frames : 0.0;
    if (state.range(0) == 0) g_mode_0_ms = mean;
    state.counters["frame_ms"] = mean;
    if (g_mode_0_ms > 0.0) state.counters["ratio_to_mode_0"] = mean / g_mode_0_ms;
    worker.settings.mode = render_mode_default_gl;
    worker.rebuild_render_mesh(true);
}
BENCHMARK(BM_display_frame_million_quads)->DenseRange(0, 7)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_upload_vbos(benchmark::State& state)
{
    if (!window_ready()) {
        state.SkipWithError("no X server with GLX (run under Xvfb)");
        return;
    }
    const cMesh source = grid_mesh(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        cMesh mesh(source);
        state.ResumeTiming();
        mesh.upload_vbos();
        glFinish();
        state.PauseTiming();
        mesh.release_vbos();
        state.ResumeTiming();
    }
    state.counters["quads"] = static_cast<double>(source.face_count());
}
// 316 x 316 and 1000 x 1000 quads: 100k and 1M.
BENCHMARK(BM_upload_vbos)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

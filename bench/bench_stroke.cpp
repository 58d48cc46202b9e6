// Strokes at one thread and on eight: a builder pass of a tube stroke of 64
// samples with 8-way symmetry (mirrors X, Y, Z), and a 200-sample move
// stroke on a sphere of 500k vertices (the move tool's limit is 524,288):
// the time per sample (the weights of the first sample, then the path
// only) and per sculpt pass (the brush applied to a fresh copy of the
// mesh with the accumulated weights).
#include <benchmark/benchmark.h>
#include <omp.h>

#include <cmath>

#include "brushes/brush_library.h"
#include "brushes/drawing_settings.h"
#include "brushes/sculpt.h"
#include "brushes/stroke_state.h"
#include "modifiers/modifier_services.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"
#include "bench_meshes.h"

namespace {

class cBrush_tool : public cModifier_services {
public:
    uint8_t tool_mode() override { return 8; }
};

void set_threads(int64_t threads) { omp_set_num_threads(static_cast<int>(threads)); }

cPath_point sample_at(const cVec3& p)
{
    cPath_point s(cPath_point::no_draw_t{});
    s.frame.set_look_at(p, p - cVec3{1.0f, 0.0f, 0.0f});
    return s;
}

void end_stroke()
{
    g_stroke_state.finish();
    g_stroke_state.paths.clear();
    g_stroke_state.preview_mesh.clear(true, true, true);
    g_drawing_settings = cDrawing_settings{};
}

void BM_builder_pass_8_way(benchmark::State& state)
{
    set_threads(state.range(0));
    cBrush_tool tool;
    install_modifier_services(&tool);
    g_current_brush.reset(1);
    g_drawing_settings.workplane_mirror_x = g_drawing_settings.workplane_mirror_y =
        g_drawing_settings.workplane_mirror_z = 1;
    g_stroke_state.begin();
    for (int i = 0; i < 64; ++i)
        g_stroke_state.add_sample(sample_at({static_cast<float>(i) * 8.0f, 100.0f + 20.0f * std::sin(i * 0.2f), 50.0f}));
    size_t vertices = 0;
    for (auto _ : state) {
        g_stroke_state.draw_overlay();
        stroke_builder_pass();
        vertices = g_stroke_state.built_mesh.vertex_count();
    }
    g_stroke_state.draw_overlay();
    state.counters["vertices"] = static_cast<double>(vertices);
    g_stroke_state.active = 0;
    end_stroke();
    install_modifier_services(nullptr);
}
BENCHMARK(BM_builder_pass_8_way)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

const cMesh& sphere()
{
    static const cMesh mesh = bench_meshes::sphere_mesh(200.0, 708, 708);  // 500,558 vertices
    return mesh;
}

// A move stroke of 200 samples over the sphere's top.
void draw_move_stroke()
{
    for (int i = 0; i < 200; ++i) {
        const float t = static_cast<float>(i) * 0.25f;
        g_stroke_state.add_sample(sample_at({t, 0.0f, 200.0f + t * 0.1f}));
    }
}

void begin_move_stroke()
{
    {
        cScene_guard guard;
        g_scene.current->base_mesh = sphere();
    }
    g_current_brush.reset(3);
    g_current_brush.byte_params[k_brush_sculpt_preset].set(1);
    g_brush_library.set_shared_value(k_shared_radius, 50.0f);
    g_stroke_state.begin();
}

void BM_move_stroke_per_sample(benchmark::State& state)
{
    set_threads(state.range(0));
    cBrush_tool tool;
    install_modifier_services(&tool);
    for (auto _ : state) {
        state.PauseTiming();
        begin_move_stroke();
        state.ResumeTiming();
        draw_move_stroke();
        state.PauseTiming();
        g_stroke_state.active = 0;
        end_stroke();
        state.ResumeTiming();
    }
    // Samples per second; the time per sample is the iteration time / 200.
    state.SetItemsProcessed(state.iterations() * 200);
    install_modifier_services(nullptr);
}
BENCHMARK(BM_move_stroke_per_sample)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_move_stroke_pass(benchmark::State& state)
{
    set_threads(state.range(0));
    cBrush_tool tool;
    install_modifier_services(&tool);
    begin_move_stroke();
    draw_move_stroke();
    for (auto _ : state) {
        {
            cScene_guard guard;
            g_stroke_state.sculpt_requested = 1;
        }
        g_stroke_state.sculpt_step();
    }
    g_stroke_state.active = 0;
    end_stroke();
    install_modifier_services(nullptr);
}
BENCHMARK(BM_move_stroke_pass)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

// The pointer path of every mouse event: the motion handler with the
// tracker's update (histories, the point on the workplane, the trail and
// the symmetry preview), 100,000 events along a circle, with radial 8 and
// the three mirrors about the workplane and the world (so the preview holds
// hundreds of copies), against no symmetry.
#include <benchmark/benchmark.h>

#include <cmath>

#include "app/input/input_callbacks.h"
#include "app/input/input_state.h"
#include "app/input/pointer_tracker.h"
#include "brushes/drawing_settings.h"
#include "brushes/stroke_state.h"
#include "foundation/services.h"
#include "render/camera.h"
#include "render/view_controller.h"

namespace {

// No window: redisplay requests are dropped.
class cQuiet_platform : public cInput_platform {
public:
    int window_modifiers() override { return 0; }
    void post_redisplay() override {}
    void draw_frame_now() override {}
};

// The default camera's view in a 1280 x 720 window (column-major matrices).
void set_view()
{
    const cCamera& c = current_camera();
    const cVec3 eye = c.eye();
    const cVec3 f = vec3_unit(c.target() - eye);
    const cVec3 s = vec3_unit(vec3_cross(f, cVec3{0.0f, 0.0f, 1.0f}));
    const cVec3 u = vec3_cross(s, f);
    const double mv[16] = {s.x, u.x, -f.x, 0, s.y, u.y, -f.y, 0, s.z, u.z, -f.z, 0,
                           -vec3_dot(s, eye), -vec3_dot(u, eye), vec3_dot(f, eye), 1};
    const double n = 1.0, fa = 10000.0, aspect = 1280.0 / 720.0;
    const double t = 1.0 / std::tan(c.field_of_view * 3.14159265358979 / 360.0);
    const double p[16] = {t / aspect, 0, 0, 0, 0, t, 0, 0, 0, 0, (fa + n) / (n - fa), -1, 0, 0, 2 * fa * n / (n - fa), 0};
    for (int i = 0; i < 16; ++i) {
        g_gl_matrices.modelview[i] = mv[i];
        g_gl_matrices.projection[i] = p[i];
    }
    g_gl_matrices.viewport[0] = g_gl_matrices.viewport[1] = 0;
    g_gl_matrices.viewport[2] = 1280;
    g_gl_matrices.viewport[3] = 720;
    g_window_height = 720;
}

void set_symmetry(bool on)
{
    cDrawing_settings& d = g_drawing_settings;
    const uint8_t m = on ? 1 : 0;
    d.workplane_mirror_x = d.workplane_mirror_y = d.workplane_mirror_z = m;
    d.world_mirror_x = d.world_mirror_y = d.world_mirror_z = m;
    d.workplane_radial_z = on ? 8 : 0;
}

void motion_events(benchmark::State& state)
{
    cQuiet_platform platform;
    install_input_platform(&platform);
    set_view();
    set_symmetry(state.range(0) != 0);
    constexpr int k_events = 100000;
    for (auto _ : state) {
        for (int i = 0; i < k_events; ++i) {
            const double a = i * 0.001;
            on_motion(640 + static_cast<int>(300.0 * std::cos(a)), 360 + static_cast<int>(200.0 * std::sin(a)));
        }
        benchmark::DoNotOptimize(g_pointer_tracker.point_3d);
    }
    state.SetItemsProcessed(state.iterations() * k_events);
    state.counters["preview_points"] = static_cast<double>(g_stroke_state.cursor_points.vertices.size());
    set_symmetry(false);
    install_input_platform(nullptr);
}

}  // namespace

BENCHMARK(motion_events)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

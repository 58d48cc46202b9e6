// The six timers of the main thread: the 20 ms main tick, the 50 ms camera
// and scheme timer, the 200 ms installation timer, the seconds timer with
// autosave and the 10 ms keep-alive (the capture timer is in
// timers_records.cpp). Each routine re-arms itself through the host first,
// so a slow pass delays the next one by its own length only. While a
// progress screen is drawn or a scene file is written (drawing the progress
// lets freeglut deliver timers from inside the long operation) they only
// re-arm.
#include "app/timers.h"

#include <algorithm>

#include "app/app_state.h"
#include "app/main_ui.h"
#include "app/test_state_dump.h"
#include "render/display_frame.h"
#include "render/render_worker.h"

cTimer_state g_timer_state;

namespace {

constexpr int k_main_tick_ms = 20;
constexpr int k_camera_and_scheme_ms = 50;
constexpr int k_update_install_ms = 200;
constexpr int k_seconds_ms = 1000;
constexpr int k_keepalive_ms = 10;
constexpr float k_cycle_limit_seconds = 360.0f;
constexpr float k_preview_activity_limit = 0.1f;
constexpr int k_frame_rate_graph_limit = 3000;

// Main tick step 14: the brush-preview activity value (the fade of the
// preview strip, which drawing locks on) follows the previews waiting for a
// rebuild: up at twice the step to 0.1, down at the step to 0.
void step_brush_preview_activity(float seconds, bool waiting)
{
    float& a = g_preview_strip_fade;
    a = waiting ? std::min(k_preview_activity_limit, a + 2.0f * seconds) : std::max(0.0f, a - seconds);
}

// Main tick step 12: the reasons to draw a frame now.
bool frame_wanted(cTimer_host& host)
{
    if (g_preview_strip_fade != 0.0f) return true;
    if (g_app_state.library_pending) return true;
    if (g_app_state.redraw_requested.load(std::memory_order_acquire)) return true;
    return host.wants_frame();
}

void draw_one_frame_task() { timer_host().draw_frame(); }

} // namespace

void reset_timer_state() { g_timer_state = cTimer_state{}; }

void start_timers()
{
    timer_autosave(0);
    timer_main_tick(0);
    timer_camera_and_scheme(0);
    timer_update_install(0);
    timer_capture(0);
}

void reload_matcaps_task() { g_render_worker.reload_matcaps(); }

// ---- 20 ms ----------------------------------------------------------------------------

void timer_main_tick(int value)
{
    (void)value;
    cTimer_host& host = timer_host();
    cTimer_state& st = g_timer_state;
    cApp_state& app = g_app_state;
    // 1. The step since the previous tick; re-arm before the work.
    const int64_t now = timer_clock().now_ns();
    host.arm(k_main_tick_ms, timer_main_tick, 0);
    // Time spent in blocking work counts into the first step after it.
    if (host.blocking_work_active()) return;
    const int64_t elapsed_ns = st.first_tick_passed ? std::max<int64_t>(0, now - st.previous_tick_ns) : 0;
    st.previous_tick_ns = now;
    // The test build's state dump (nothing in other builds), before any
    // state moves.
    serve_test_state_dump();
    const float seconds = static_cast<float>(static_cast<double>(elapsed_ns) / 1e9);
    const int whole_ms = static_cast<int>(std::min<int64_t>(elapsed_ns / 1000000, 2147483647));
    const bool ready = app_is_ready();

    // 2-3. Time counters.
    if (st.first_tick_passed) app.running_seconds += seconds;
    app.cycle_seconds += seconds;
    if (app.cycle_seconds > k_cycle_limit_seconds) app.cycle_seconds = 0.0f;
    // 4. The main UI's delayed redraw.
    float& delayed = g_main_ui.delayed_redraw;
    if (delayed > 0.0f) {
        delayed += seconds;
        if (delayed > 1.0f) {
            delayed = 0.0f;
            host.post_task(draw_one_frame_task);
        }
    }
    // 5-6. Finished threads, deferred tasks.
    host.reap_finished_threads();
    host.run_deferred_tasks(whole_ms);
    // 7. UI and generator ticks.
    if (ready) host.frame_update(whole_ms);
    // 8-9. The workplane's fade and its own step.
    host.workplane_step(whole_ms);
    // 10-11. Modifier keys and how long Ctrl and Alt are held.
    host.poll_modifier_keys();
    st.ctrl_hold_seconds = host.ctrl_only() ? st.ctrl_hold_seconds + seconds : 0.0f;
    st.alt_hold_seconds = host.alt_only() ? st.alt_hold_seconds + seconds : 0.0f;
    // 12. Redraw decision.
    if (host.second_stage_started() && frame_wanted(host)) {
        host.draw_frame();
        app.redraw_requested.store(0, std::memory_order_release);
        host.frame_drawn(app.library_pending != 0);
    }
    // 13-15. Help display timers, brush-preview activity, timed overlay.
    host.help_display_step(seconds);
    step_brush_preview_activity(seconds, host.brush_preview_waiting());
    host.overlay_step(whole_ms);
    // 16-17.
    if (!ready) host.post_redisplay();
    st.first_tick_passed = 1;
}

// ---- 50 ms ----------------------------------------------------------------------------

void timer_camera_and_scheme(int value)
{
    (void)value;
    cTimer_host& host = timer_host();
    if (app_is_ready() && !host.blocking_work_active()) camera_and_scheme_pass();
    host.arm(k_camera_and_scheme_ms, timer_camera_and_scheme, 0);
}

// ---- 200 ms ---------------------------------------------------------------------------

void timer_update_install(int value)
{
    (void)value;
    cTimer_host& host = timer_host();
    cApp_state& app = g_app_state;
    if (!host.blocking_work_active()) {
        // 1-2. Staged files.
        install_staged_update();
        install_staged_matcaps();
        // 3. Average frame rate.
        if (app_is_ready()) {
            app.fps_sum += static_cast<int32_t>(host.current_frame_rate());
            app.fps_samples += 1;
            app.fps_average = app.fps_sum / app.fps_samples;
        }
        // 4. The frame rate of the frames drawn since the last pass.
        double frames = 0.0, ms_sum = 0.0;
        host.take_frame_timing(frames, ms_sum);
        if (frames > 0.0 && ms_sum > 0.0) {
            const double fps = frames * 1000.0 / ms_sum;
            if (fps < k_frame_rate_graph_limit) host.add_frame_rate_sample(static_cast<int>(fps));
        }
    }
    // 5.
    host.arm(k_update_install_ms, timer_update_install, 0);
}

// ---- 1 s ------------------------------------------------------------------------------

void timer_autosave(int value)
{
    (void)value;
    cTimer_host& host = timer_host();
    cTimer_state& st = g_timer_state;
    cApp_state& app = g_app_state;
    // 1.
    host.arm(k_seconds_ms, timer_autosave, 0);
    if (host.blocking_work_active()) return;
    const bool ready = app_is_ready();
    // 2. The keep-alive, once, when pen pressure works.
    if (ready && !st.keepalive_started) {
        st.keepalive_started = 1;
        if (host.pen_pressure_available()) timer_keepalive(0);
    }
    // 3. The schedule moves on every second; only a ready program with
    // autosave on writes.
    const bool due = autosave_due(app.running_seconds, app.autosave_minutes);
    if (due && ready && app.autosave_enabled) autosave_now(app.running_seconds);
}

// ---- 10 ms ----------------------------------------------------------------------------

void timer_keepalive(int value)
{
    (void)value;
    timer_host().arm(k_keepalive_ms, timer_keepalive, 0);
}

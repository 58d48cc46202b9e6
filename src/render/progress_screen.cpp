// The progress screen: the frames a long operation on the main thread draws
// from inside its loop, so that the window does not freeze.
//
// Reports go through the foundation's progress gate, which keeps the latest
// state, throttles to one frame per 33.333 ms and calls the draw callback on
// the main thread only; this file is that callback and the two looks it
// draws. No throttle of its own, and no lock: callers inside parallel loops
// hold the program-wide critical section around their reports.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "foundation/gl_draw.h"
#include "foundation/services.h"
#include "render/frame_services.h"
#include "render/gl_context.h"

namespace {

int16_t to_int16(int v)
{
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

uint8_t clamp_byte(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// done / total clamped to 0..1: 1 or more (infinity too) gives 1, a negative
// result and 0 / 0 give 0.
float progress_fraction(float total, float done)
{
    float f = done / total;
    if (!(f > 0.0f)) return 0.0f;
    return f >= 1.0f ? 1.0f : f;
}

} // namespace

// ---- reports -----------------------------------------------------------------------

void cGl_context::report_progress(const char* message, float total, float done, int style, int step, int steps)
{
    progress_gate().report(message, total, done, style, step, steps);
}

void cGl_context::report_progress_count(const char* message, int style)
{
    progress_gate().report_count(message, style);
}

void cGl_context::show_progress_state(const cProgress_state& state)
{
    // The counting form cycles 0, 2, 4, ... 98 per cent by frames drawn.
    const uint32_t count = progress_draw_count.load();
    float total = 1.0f;
    float done = state.fraction;
    if (state.counting) {
        total = 100.0f;
        done = static_cast<float>((2u * count) % 100u);
    }
    progress_draw_count.store(count + 1);
    text_copy(progress_message, state.text);
    progress_active.store(1);
    if (progress_frame_painter)
        progress_frame_painter(total, done, state.style);
    else
        draw_progress_frame(total, done, state.style);
    progress_active.store(0);
}

void install_progress_drawing()
{
    progress_gate().set_draw_callback([](const cProgress_state& state) { g_gl_context.show_progress_state(state); });
    progress_gate().set_main_thread(std::this_thread::get_id());
}

int upload_progress_callback(void*, int64_t download_total, int64_t download_done, int64_t upload_total,
                             int64_t upload_done)
{
    g_gl_context.report_progress("uploading", static_cast<float>(download_total + upload_total),
                                 static_cast<float>(download_done + upload_done), 1, 1, 1);
    return 0;  // the transfer goes on
}

// ---- frames ------------------------------------------------------------------------

void cGl_context::draw_progress_frame(float total, float done, int style)
{
    const int width = frame_services().window_width();
    const int height = g_window_height;
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
    draw_progress(total, done, style);
    frame_services().swap_buffers();
}

void cGl_context::draw_progress(float total, float done, int style)
{
    const bool lit = gl_lighting_enabled();
    gl_disable_lighting();
    const float fraction = progress_fraction(total, done);
    if (style != 0) {
        draw_loading_screen(fraction);
    } else {
        cFrame_services& ui = frame_services();
        const bool light = ui_services().light_theme();
        const int window_width = ui.window_width();
        ui.fill({0, 0, to_int16(window_width), g_window_height}, {0, 0, 0, 3}, 0);

        // The bar in the middle of the 3D viewport, or over the brush preset
        // tile clicked last.
        const int u = ui.ui_unit();
        const cUI_rect v = ui.main_viewport();
        const int bar_w = std::min(20 * u, v.w / 4);
        const int bar_h = u / 2;
        cUI_rect bar{to_int16(v.x + (v.w / 2 - bar_w / 2)), to_int16(v.y + (v.h / 2 - bar_h / 2)), to_int16(bar_w),
                     to_int16(bar_h)};
        cUI_rect element;
        int type = 0;
        if (ui.last_input_element(element, type) && type == k_ui_type_brush_preset) bar = element;

        const cColor_rgba base = ui.theme_base_colour();
        const int raise = static_cast<int>((ui.ui_contrast() * 20.0f + 15.0f) * (light ? -1.0f : 1.0f));
        ui.fill_styled_rect(bar, {clamp_byte(base.r + raise), clamp_byte(base.g + raise), clamp_byte(base.b + raise), 50},
                            0, true);

        const int t = ui.ui_thick_line_width();
        cUI_rect inner{to_int16(bar.x + t), to_int16(bar.y + t),
                       to_int16(static_cast<int>(static_cast<float>(bar.w - 2 * t) * fraction)), to_int16(bar.h - 2 * t)};
        const uint8_t level = light ? 0 : 255;
        ui.fill_styled_rect(inner, {level, level, level, 200}, 0, true);
    }
    if (lit) gl_set_lighting(true);
}

void cGl_context::draw_loading_screen(float fraction)
{
    cFrame_services& ui = frame_services();
    const bool light = ui_services().light_theme();
    const float clear = light ? 1.0f : 0.0f;
    glClearColor(clear, clear, clear, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    const int u = ui.ui_unit();
    const int d = static_cast<int16_t>(12 * u);
    const int width = ui.window_width();
    const int cy = g_window_height / 2 - d / 9;
    const uint8_t level = light ? 0 : 255;

    const int x = static_cast<int>(static_cast<float>(width / 2) - 0.75f * static_cast<float>(d));
    const int w = static_cast<int>(1.5f * static_cast<float>(d));
    int h = u / 3;
    if (h == 0) h = 1;
    ui.fill_styled_rect({to_int16(x), to_int16(cy), to_int16(w), to_int16(h)}, {level, level, level, 40}, 0, true);

    const int m = h / 8;
    ui.fill_styled_rect({to_int16(x + m), to_int16(cy + m),
                         to_int16(static_cast<int>(static_cast<float>(w) * fraction) - 2 * m), to_int16(h - 2 * m)},
                        {level, level, level, 255}, 0, true);
}

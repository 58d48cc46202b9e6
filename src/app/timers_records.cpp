// Screen-recording frames: their names, counting and clearing, and the
// capture timer that writes them.
//
// The records folder may be a folder of the user's choice, so only files
// named like frames (five or more digits, then ".tga", ".jpg" or ".png")
// are counted or deleted; anything else there stays.
//
// A frame is captured by the next display frame (the back buffer holds the
// finished image only between drawing and the swap), so the timer posts a
// capture request and counts the frame when the request reports it written.
// A slow write lengthens the next period by s x s seconds (s the time from
// the request to the written file) instead of sleeping on the main thread:
// the recording rate drops the same way while input and drawing go on.
#include <cctype>
#include <cmath>

#include "app/app_state.h"
#include "app/timers.h"
#include "foundation/text.h"

namespace {

constexpr int k_frame_digits = 5;
constexpr int k_frames_per_conversion = 200;

bool extension_is(const char* ext, const char* wanted)
{
    for (int i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(ext[i])) != wanted[i]) return false;
    return true;
}

// Every frame file of the folder, deleted or counted.
int for_each_frame(bool delete_them)
{
    text256 folder;
    g_app_state.records_folder(folder);
    if (!folder[0]) return 0;
    cTimer_files& files = timer_files();
    const cName_list names = files.list_files(folder, "*.*");
    int frames = 0;
    for (int i = 0; i < names.count(); ++i) {
        if (!is_recorded_frame_name(names[i])) continue;
        ++frames;
        if (delete_them) {
            text256 path;
            text_join(path, folder, names[i]);
            files.delete_file(path);
        }
    }
    return frames;
}

void frame_written(bool written)
{
    cTimer_state& st = g_timer_state;
    st.capture_in_flight = 0;
    const double seconds = static_cast<double>(timer_clock().now_ns() - st.capture_requested_ns) / 1e9;
    const double extra = seconds > 0.0 ? seconds * seconds * 1000.0 : 0.0;
    st.capture_extra_ms = extra < 60000.0 ? static_cast<int32_t>(extra) : 60000;
    if (!written) return;
    g_app_state.recorded_frames += 1;
    if (g_app_state.recorded_frames % k_frames_per_conversion == 0) g_app_state.convert_pending = 1;
}

} // namespace

bool is_recorded_frame_name(const char* name)
{
    const int n = text_length(name);
    const int digits = n - 4;
    if (digits < k_frame_digits) return false;
    for (int i = 0; i < digits; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    const char* ext = name + digits;
    return extension_is(ext, ".tga") || extension_is(ext, ".jpg") || extension_is(ext, ".png");
}

int count_recorded_frames() { return for_each_frame(false); }

void clear_recorded_frames()
{
    g_app_state.recorded_frames = 0;
    for_each_frame(true);
}

char* recorded_frame_name(char* dst, int n) { return text_from_int_padded(dst, n, k_frame_digits); }

int capture_period_ms(float record_speed, float factor, int32_t extra_ms)
{
    const double base = static_cast<double>(record_speed) * static_cast<double>(factor) * 1000.0 / 30.0;
    // Bad loaded values (the spinners hold 0.5..4) must not stop the timer or
    // make it spin: at least 1 ms, at most a minute.
    double period = std::isfinite(base) ? std::trunc(base) : 1.0;
    period += extra_ms > 0 ? extra_ms : 0;
    if (!(period >= 1.0)) period = 1.0;
    if (period > 60000.0) period = 60000.0;
    return static_cast<int>(period);
}

void timer_capture(int value)
{
    (void)value;
    cTimer_host& host = timer_host();
    cApp_state& app = g_app_state;
    cTimer_state& st = g_timer_state;
    if (!host.blocking_work_active()) {
        // 1. Conversion once no button is held.
        if (app.convert_pending && !host.mouse_button_held()) {
            host.convert_recorded_frames();
            app.convert_pending = 0;
        }
        // 2. One frame per period; a request still waiting for its frame is
        // not doubled.
        if (app.recording && !st.capture_in_flight && host.record_this_frame()) {
            text256 folder, name, path;
            app.records_folder(folder);
            recorded_frame_name(name, app.recorded_frames);
            text_join(path, folder, name);
            text_add(path, ".tga");
            st.capture_in_flight = 1;
            st.capture_requested_ns = timer_clock().now_ns();
            host.request_frame_capture(path, frame_written);
        }
    }
    // 3. The next period.
    float factor = 1.0f;
    if (host.mouse_over_ui())
        factor = app.record_speed_over_ui;
    else if (!host.left_button_held())
        factor = app.record_speed_idle;
    const int period = capture_period_ms(app.record_speed, factor, st.capture_extra_ms);
    st.capture_extra_ms = 0;
    host.arm(period, timer_capture, 0);
}

// Autosave on the seconds timer: the scene is written in turn to nine files
// "autosave/AUTOSAVE_0.obj" .. "_8.obj" every period.
//
// The timer fires about once a second, but the seconds counter is advanced by
// the 20 ms tick, so the checks land at fractional times (899.6, 900.6...).
// Testing "the whole second is a multiple of the period" at each check would
// miss a period whose multiple falls between two checks and save twice when
// two checks share one whole second; the check instead asks whether a
// multiple was reached since the previous check, which saves exactly once
// per period however the checks fall.
#include <cmath>

#include "app/timers.h"
#include "foundation/app_state_base.h"
#include "foundation/log.h"
#include "foundation/services.h"

namespace {
constexpr int32_t k_autosave_files = 9;
constexpr float k_autosave_message_seconds = 4.0f;
} // namespace

int64_t autosave_period_seconds(float minutes)
{
    const double seconds = static_cast<double>(minutes) * 60.0;
    // NaN and values below one second give the floor; huge ones stay finite.
    if (!(seconds >= 1.0)) return 1;
    if (seconds > 1e15) return static_cast<int64_t>(1e15);
    return static_cast<int64_t>(seconds);
}

bool autosave_due(float running_seconds, float minutes)
{
    const int64_t period = autosave_period_seconds(minutes);
    const double now = std::isfinite(running_seconds) ? std::floor(static_cast<double>(running_seconds)) : 0.0;
    const int64_t second = now > 0.0 ? static_cast<int64_t>(now) : 0;
    const int64_t previous = g_timer_state.autosave_checked_second;
    g_timer_state.autosave_checked_second = second;
    // The next due time after the previous check: the first multiple above it.
    const int64_t next_due = (previous / period + 1) * period;
    return second >= next_due;
}

bool autosave_now(float running_seconds)
{
    int32_t& index = g_timer_state.autosave_index;
    if (index < 0 || index >= k_autosave_files) index = 0;
    text256 folder;
    text_join(folder, app_state_base().base_folder, "autosave/");
    text256 path;
    text_join(path, folder, "AUTOSAVE_");
    text_add_int(path, index);
    text_add(path, ".obj");

    timer_files().create_folder(folder);
    text256 line;
    if (!timer_files().save_scene_copy(path)) {
        text_join(line, "Autosave error: ", path);
        log_and_notify(line, k_message_error, k_autosave_message_seconds);
        return false;
    }
    index = (index + 1) % k_autosave_files;
    text_join_float(line, "Autosave at", running_seconds);
    text_add(line, " sec");
    log_done(line);
    text_join(line, "Autosave success to: ", path);
    post_ui_message(line, k_message_success, k_autosave_message_seconds);
    return true;
}

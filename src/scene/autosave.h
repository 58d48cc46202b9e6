#pragma once
// Autosave: the shell's 1-second timer calls autosave_tick with its seconds
// counter; every interval the whole scene is written as a copy (the
// document's path and the recent list stay) to
// "<program folder>autosave/AUTOSAVE_<n>.obj", n cycling through 0..8 so
// nine files are reused in turn. Main thread.
#include <cstdint>

// Plain fields the shell registers in its settings store.
struct cAutosave_settings {
    uint8_t enabled = 1;              // "Enable autosave."
    int32_t interval_minutes = 5;     // an interval <= 0 writes nothing
};
extern cAutosave_settings g_autosave_settings;

// The number of the next autosave file, 0..8.
extern int32_t g_autosave_counter;

// When autosave is enabled, the application is past its start-up, the
// interval is positive and seconds is a whole multiple of interval x 60:
// writes the autosave file, advances the counter (8 wraps to 0), logs
// "Autosave at" + seconds + " sec" and, only when the file was written,
// posts "Autosave success to: " + path (success, 4 s). True when it saved.
bool autosave_tick(int64_t seconds, bool past_startup);

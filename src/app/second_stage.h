#pragma once
// The second stage of start-up: what needs a window that has already drawn
// (brush previews, the workplane grid, the modifier help meshes use
// framebuffers) and the background threads, which must not start before the
// GL context, the scene and the library exist. The display frame runs it once
// the frame-rate graph holds two values; at its end g_app_ready goes to 1 and
// input, timers and workers begin their work.
#include <atomic>
#include <cstdint>

// 0 until the second stage has finished, then 1 for the rest of the run.
// Written once on the main thread (release); any thread reads it (acquire).
extern std::atomic<uint8_t> g_app_ready;

// Main thread, from the display frame; a second call does nothing.
void second_stage_init();
// True once second_stage_init has begun (the main tick's redraw decision
// waits for it).
bool second_stage_started();
// The swap interval from the vsync setting; posted as a deferred task.
void apply_vsync_setting();

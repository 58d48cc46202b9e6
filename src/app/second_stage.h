#pragma once
// The second stage of start-up: what needs a window that has already drawn
// (brush previews, the workplane grid, the modifier help meshes use
// framebuffers) and the background threads, which must not start before the
// GL context, the scene and the library exist. The display frame runs it once
// the frame-rate graph holds two values; at its end g_app_ready goes to 1 and
// input, timers and workers begin their work.
// g_app_ready (app_state.h) is set at its very end.

// Main thread, from the display frame; a second call does nothing.
void second_stage_init();
// True once second_stage_init has begun (the main tick's redraw decision
// waits for it).
bool second_stage_started();
// The swap interval from the vsync setting; posted as a deferred task.
void apply_vsync_setting();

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

// Readiness. The display frame starts the second stage once two 200 ms
// windows have had frames drawn in them. The 200 ms timer reports each window
// that had frames; the frame-rate graph cannot serve as the gate, since a
// window whose frames are very fast adds no graph sample. Main thread.
void note_frame_window_drawn();
// The windows reported so far (what the display frame's gate compares with 1).
int frame_windows_drawn();

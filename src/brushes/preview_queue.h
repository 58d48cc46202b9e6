#pragma once
// The brush-preview queue, the form-preview thread and the per-frame
// preview work of the library: handing built samples back to their
// brushes, upkeep of the brushes that still need a preview, the tiles of
// freshly rendered previews and their pictures in the previews folder.
//
// The queue (cBrush_library::queue_preview) holds, per entry, a copy of the
// brush with the placement values and the preview path taken on the main
// thread, the brush's list index (or g_current_brush) and the serial the
// brush was given when queued. The thread builds on the copy and leaves the
// result in the entry; it never reads the brush list, which clone and
// delete change under it. check_brush_previews takes finished entries out
// and gives each result to the brush that still carries the entry's serial
// (found once in the list, wherever it moved); a result whose brush is gone,
// or whose serial two records now share, is dropped and the brush is queued
// again later. The queue is guarded by the program-wide critical section;
// code holding g_app_mutex never calls into this file.
#include <cstdint>
#include <functional>

#include "foundation/colour.h"

class cBrush;

// Once per frame while the application is ready (main thread): takes back
// finished builds, clears stale preview bytes, runs the upkeep of every
// complete brush that needs a preview and is not queued (a built-in
// sculpting brush is just marked done), then that of g_current_brush. True
// when it started work for some list brush.
bool check_brush_previews();

// True when some brush's picture waits to be saved (the frame then shows
// its "Rendering brush previews" strip).
bool any_brush_preview_dirty();
// Main thread, 2D pass: the tile of every brush whose picture waits, laid
// out in rows of window width div 128 tiles of 128 pixels; a temporary
// brush only has its flag cleared.
void draw_preview_tiles();
// Main thread: the pictures of tiles drawn in an earlier frame are saved to
// the previews folder (not for failed previews), and their flags cleared.
void save_rendered_previews();

// Opaque black.
cColor_rgba preview_clear_colour();

// The form-preview thread's body: builds queued samples until
// background_threads_stopping(); waits 200 ms while workers may not run,
// and between passes 5 ms while g_current_brush is a sculpting brush, else
// 200 ms (queueing wakes it at once).
void build_form_previews_thread();
// Starts it as a background thread (joined by join_all_background_threads).
void start_form_preview_thread();
// One pass over the entries not yet taken: false when there were none.
bool build_form_previews_pass();

// ---- tests -------------------------------------------------------------------
// Called on the preview thread before each build, outside every lock, with
// the entry's brush copy (an empty function removes it).
void set_preview_build_hook(std::function<void(const cBrush& copy)> hook);
// Entries queued and not yet taken back.
int preview_queue_length();
// Drops every entry; only while no preview thread runs.
void clear_preview_queue();

#pragma once
// The brush pick request: another panel's brush-library button asks the
// library to store the next picked brush's index into one of its slots and
// to call it back afterwards, and opens the preset picker for that. The pick
// itself (the library's brush selection) writes the slot, closes the picker
// and queues the callback. Main thread only.
#include <cstdint>

// The slot that receives the next picked brush index, or null.
extern uint32_t* g_brush_pick_target;
// Called once, deferred, after a pick (null: none).
extern void (*g_brush_pick_callback)();
// The brush library is open for picking a brush into a slot.
extern uint8_t g_brush_picker_open;

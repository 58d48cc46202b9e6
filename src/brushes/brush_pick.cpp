// The brush pick request's state.
#include "brushes/brush_pick.h"

uint32_t* g_brush_pick_target = nullptr;
void (*g_brush_pick_callback)() = nullptr;
uint8_t g_brush_picker_open = 0;

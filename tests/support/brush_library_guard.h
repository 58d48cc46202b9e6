#pragma once
// Keeps the brush library's list, selection, own author ids and the current
// brush as a test found them, and puts them back when it ends.
#include <vector>

#include "brushes/brush_library.h"

struct cBrush_library_guard {
    cBrush_library_guard()
        : brushes(g_brush_library.brushes),
          current_index(g_brush_library.current_index),
          own_identifiers(g_brush_library.own_identifiers),
          current(g_current_brush)
    {
    }
    ~cBrush_library_guard()
    {
        g_brush_library.brushes = brushes;
        g_brush_library.current_index = current_index;
        g_brush_library.own_identifiers = own_identifiers;
        g_current_brush = current;
    }
    cBrush_library_guard(const cBrush_library_guard&) = delete;
    cBrush_library_guard& operator=(const cBrush_library_guard&) = delete;

    std::vector<cBrush> brushes;
    int current_index;
    cName_list own_identifiers;
    cBrush current;
};

#pragma once
// Unit edges to pixels, shared by the panel's placement and layout files.
#include <cstdint>

#include "ui/panel/panel.h"

// A left or top edge: v x unit from the near window edge, or from the far
// edge (size + v x unit) when v is negative.
inline int panel_near_edge_pixels(int32_t v, int size, int unit)
{
    int p = v * unit;
    if (v < 0) p += size;
    return p;
}

// A right or bottom edge: as above, and the edge value is the window's edge.
inline int panel_far_edge_pixels(int32_t v, int size, int unit)
{
    if (v == k_panel_window_edge) return size;
    return panel_near_edge_pixels(v, size, unit);
}

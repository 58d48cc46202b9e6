#pragma once
// The drawing settings that strokes read: the smoothing of samples drawn on
// surfaces, the modelling/bone mode, and the symmetry of the stroke (mirrors
// and radial counts about the workplane frame and about the world origin,
// the slice switch and the random radial factor). One record, written by the
// settings panels on the main thread; the stroke builder reads the symmetry
// part under the stroke lock, so panel writes of it hold cBrush_write_guard
// (stroke_lock.h).
#include <cstdint>

struct cDrawing_settings {
    float surface_smoothing = 0.8f;  // "Smoothing": weight of the previous point on surfaces, at most 0.9
    uint8_t modelling_mode = 1;      // 1 modelling and drawing, 0 the bone mode
    uint8_t workplane_mirror_x = 0, workplane_mirror_y = 0, workplane_mirror_z = 0;
    uint8_t workplane_radial_x = 0, workplane_radial_y = 0, workplane_radial_z = 0;
    uint8_t world_mirror_x = 0, world_mirror_y = 0, world_mirror_z = 0;
    uint8_t world_radial_x = 0, world_radial_y = 0, world_radial_z = 0;
    uint8_t symmetry_slice = 0;           // 0 "Full", 1 "Slice" (the mesh symmetry of a stroke)
    uint8_t symmetry_random_count = 0;    // the radial counts are the maximum of a random count
    float symmetry_random_minimum = 0.5f; // lowest random factor
    float symmetry_random_factor = 1.0f;  // drawn at each stroke start; multiplies the mesh radial counts
    float symmetry_radial_percent = 1.0f; // the part of the full turn radial copies spread over
};

extern cDrawing_settings g_drawing_settings;

#pragma once
// The settings the scene objects read. Plain fields: the shell binds them to
// its panels and registers them in its settings store.
#include <cstdint>

struct cScene_settings {
    // The remesh panel's "Divs": also the voxel divisions of a new voxel
    // object (cell size = half diagonal of the mesh bounds / divs).
    int32_t remesh_divs = 50;
    // The voxel-effect scaling switch, factor and mode: with the switch on,
    // collapsing a voxel object's stack runs each modifier's effect near its
    // gizmo, within the bounds' half diagonal times the factor.
    uint8_t voxel_effect_scaling = 0;
    float voxel_effect_scale = 1.0f;
    float voxel_effect_mode = 0.0f;
};
extern cScene_settings g_scene_settings;

/*
 * Holds the file-work busy byte and turns a preset number into settings by copying one row of a
 * constant table.
 */
#include "scene/scene_file_format.h"

std::atomic<uint8_t> g_file_busy{0};

void set_loader_preset(cLoader_settings& settings, int32_t preset)
{
    struct cRow {
        uint8_t swap_yz;
        float unit_scale;
        uint8_t auto_smooth, modifier_settings;
    };
    // The preset number is the index, so the row order must match eLoader_preset.
    static const cRow rows[] = {
        {1, 1.0f, 0, 1},    // default
        {1, 2.0f, 1, 0},    // 3ds max
        {1, 30.0f, 1, 0},   // zbrush
        {1, 100.0f, 1, 0},  // modo
        {0, 1.0f, 1, 0},    // unreal engine
        {1, 25.0f, 1, 0},   // blender
    };
    // The bound follows the table's length: with six rows, 6 returns before indexing past the end.
    if (preset < 0 || preset >= static_cast<int32_t>(sizeof rows / sizeof rows[0])) return;
    const cRow& r = rows[preset];
    settings.swap_yz = r.swap_yz;
    settings.unit_scale = r.unit_scale;
    settings.auto_smooth = r.auto_smooth;
    settings.modifier_settings = r.modifier_settings;
}

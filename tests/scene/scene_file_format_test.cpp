/*
 * Checks the default loader settings, the values that each numbered preset writes over them, and
 * that an unknown preset number changes nothing.
 */
#include <gtest/gtest.h>

#include "scene/scene_document.h"
#include "scene/scene_file_format.h"

TEST(loader_settings, defaults_and_the_six_presets)
{
    cLoader_settings s;
    EXPECT_EQ(s.swap_yz, 1);
    EXPECT_EQ(s.unit_scale, 1.0f);
    EXPECT_EQ(s.create_mtl, 0);
    EXPECT_EQ(s.auto_smooth, 0);
    EXPECT_EQ(s.import_smoothing_groups, 1);
    EXPECT_EQ(s.modifier_settings, 1);
    EXPECT_EQ(s.write_vertex_colors, 1);
    EXPECT_EQ(s.write_object_records, 1);
    EXPECT_EQ(s.colors_as_texture, 1);
    EXPECT_EQ(s.texture_format, 2);

    struct cRow {
        int32_t preset;
        int swap_yz;
        float unit_scale;
        int auto_smooth, modifier_settings;
    };
    const cRow rows[] = {
        {5, 1, 25.0f, 1, 0}, {0, 1, 1.0f, 0, 1}, {1, 1, 2.0f, 1, 0},
        {2, 1, 30.0f, 1, 0}, {3, 1, 100.0f, 1, 0}, {4, 0, 1.0f, 1, 0},
    };
    for (const cRow& r : rows) {
        SCOPED_TRACE(r.preset);
        set_loader_preset(s, r.preset);
        EXPECT_EQ(s.swap_yz, r.swap_yz);
        EXPECT_EQ(s.unit_scale, r.unit_scale);
        EXPECT_EQ(s.auto_smooth, r.auto_smooth);
        EXPECT_EQ(s.modifier_settings, r.modifier_settings);
    }
    // Other numbers change nothing; the other fields are never touched.
    for (int32_t preset : {-1, 6, 1000}) {
        set_loader_preset(s, preset);
        // Still the 0 left by preset 4; a fall back to the defaults would give 1.
        EXPECT_EQ(s.swap_yz, 0);
        EXPECT_EQ(s.unit_scale, 1.0f);
    }
    EXPECT_EQ(s.texture_format, 2);
    EXPECT_EQ(s.import_smoothing_groups, 1);
}

TEST(loader_settings, the_document_holds_the_defaults)
{
    // Reads the global scene without a reset, so no earlier test may leave changed loader settings
    // behind.
    EXPECT_EQ(g_scene.loader.swap_yz, 1);
    EXPECT_EQ(g_scene.loader.texture_format, 2);
}

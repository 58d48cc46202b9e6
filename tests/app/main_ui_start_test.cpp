// The start-up panel builder: the main settings file's name and its 18
// values in file order, the panels it builds itself, the brush library
// column and the double layout.
#include "support/main_ui_fixture.h"
#include "support/scene_recorders.h"
#include "support/temp_folder.h"
#include "support/test_meshes.h"

#include "brushes/brush_library.h"
#include "render/texture.h"
#include "scene/scene_document.h"
#include "ui/widgets/button.h"
#include "ui/widgets/switch.h"
#include "ui/widgets/welcome_button.h"

// Checks what build_start_panels() leaves in the global g_main_ui: the settings registry, the
// welcome screen, the library column, and the conditions that decide when a panel shows. The
// fixture runs the builder before each of its tests, which then read the result or change a global
// and ask the panel's conditions again. All of this state outlives a test, so the fixture undoes
// the builder's main effects and a test that changes other globals mostly puts them back itself.
// The callbacks test at the end needs no built panels and works on a fresh scene instead.
class main_ui_start : public cMain_ui_test {
protected:
    void SetUp() override
    {
        cMain_ui_test::SetUp();
        // Read before the builder runs and before a test can change it; the help panel test sets
        // this byte to 0 and relies on TearDown to write it back.
        saved_help_at_start_ = g_main_ui.help_at_start;
        build_start_panels();
    }
    void TearDown() override
    {
        cTri_UI_Main& m = g_main_ui;
        m.help_at_start = saved_help_at_start_;
        // The contents and the conditions go separately: clear() empties a panel, while reset()
        // drops the conditions that a test may have altered, such as the predicate removed in the
        // bone hints test.
        for (cTri_UI_Panel* p : {&m.welcome_panel, &m.sculpt_options_panel, &m.bone_hints_panel}) {
            p->clear();
            p->conditions.reset();
        }
        for (cTri_UI_Panel* p : {&m.brush_library_top_panel, &m.brush_library_middle_panel, &m.brush_library_lower_panel})
            p->left_handle_on = 0;
        // The base class goes last, mirroring SetUp, so its own clean-up runs after this fixture
        // has finished with the panels.
        cMain_ui_test::TearDown();
    }

    uint8_t saved_help_at_start_ = 1;
};

TEST_F(main_ui_start, names_the_settings_file_below_the_program_folder)
{
    const cValue_registry& r = g_main_ui.settings_registry;
    // With two char pointers EXPECT_EQ compares addresses, not text. The registry therefore has to
    // point at the base folder buffer itself; a copy with the same characters would fail here.
    EXPECT_EQ(r.folder, static_cast<const char*>(g_app_state.base_folder));
    EXPECT_STREQ(r.file_name, "user/settings_6_072.txt");
}

// The registration order is the file format: the 18 values written in a
// golden file, each set to a value of its own first.
TEST_F(main_ui_start, registers_the_eighteen_values_in_file_order)
{
    cTri_UI_Main& m = g_main_ui;
    cValue_registry& r = m.settings_registry;
    // The four counts add up to 18 (7 + 8 + 1 + 2). They are asserted before any global is
    // changed, so a mismatch ends the test with nothing to restore.
    ASSERT_EQ(r.byte_count(), 7);
    ASSERT_EQ(r.int_count(), 8);
    ASSERT_EQ(r.float_count(), 1);
    ASSERT_EQ(r.text_count(), 2);

    // The default member initialisers take the snapshot at the moment `saved` is constructed, so
    // it has to be declared before the first assignment below. The two texts are copied separately
    // after it.
    struct cSaved {
        uint8_t auto_performance = g_app_state.auto_performance;
        int32_t installed_update = g_app_state.installed_update;
        uint8_t channel = g_main_ui.dependency_channel;
        int32_t size_offset = g_main_ui.metrics.size_offset;
        int32_t preset_size = g_main_ui.preset_size;
        uint8_t view = g_main_ui.brush_library_view;
        uint8_t quick = g_main_ui.quick_actions_view;
        uint8_t official = g_main_ui.official_brushes_open;
        uint8_t other = g_main_ui.other_brushes_open;
        uint8_t records_mode = g_app_state.records_path_mode;
        text256 background;
        text256 records;
    } saved;
    text_copy(saved.background, g_texture_store.background.path);
    text_copy(saved.records, g_app_state.records_custom_path);

    // Bytes get 11 to 17 and ints 21 to 28 in file order, three of them negative. Two swapped
    // registrations thus show up as swapped numbers in the file, and the negative ints also check
    // that the sign is written.
    g_app_state.auto_performance = 11;
    g_app_state.installed_update = 21;
    m.dependency_channel = 12;
    m.metrics.size_offset = 22;
    m.brush_library_middle_panel.bottom = 23;
    m.brush_library_lower_panel.top = 24;
    m.brush_library_top_panel.left = -25;
    m.brush_library_middle_panel.left = -26;
    m.brush_library_lower_panel.left = -27;
    m.preset_size = 28;
    m.brush_library_view = 13;
    m.quick_actions_view = 14;
    m.official_brushes_open = 15;
    m.other_brushes_open = 16;
    text_copy(g_texture_store.background.path, "sky.png");
    g_app_state.records_path_mode = 17;
    text_copy(g_app_state.records_custom_path, "/home/me/recs");

    cTemp_folder temp;
    // The result is only kept here. A failing ASSERT returns from the test at once, so asserting
    // before the restore below would leave the test values in the globals.
    const bool saved_ok = r.save_to(temp.file("settings.txt").c_str());

    g_app_state.auto_performance = saved.auto_performance;
    g_app_state.installed_update = saved.installed_update;
    m.dependency_channel = saved.channel;
    m.metrics.size_offset = saved.size_offset;
    m.preset_size = saved.preset_size;
    m.brush_library_view = saved.view;
    m.quick_actions_view = saved.quick;
    m.official_brushes_open = saved.official;
    m.other_brushes_open = saved.other;
    g_app_state.records_path_mode = saved.records_mode;
    text_copy(g_texture_store.background.path, saved.background);
    text_copy(g_app_state.records_custom_path, saved.records);

    ASSERT_TRUE(saved_ok);
    // The file is grouped by kind: bytes, float, ints, then texts, each group in registration
    // order. Plant quality is not set above, so 1.5 is the value it already holds.
    EXPECT_EQ(cTemp_folder::read(temp.file("settings.txt")),
              "U 11\n"  // automatic performance check
              "U 12\n"  // channel of the modifier dependency menus
              "U 13\n"  // brush library display mode
              "U 14\n"  // quick actions view
              "U 15\n"  // official brushes group open
              "U 16\n"  // "Other brushes" group open
              "U 17\n"  // records folder choice
              "F 1.5\n"  // plant quality
              "I 21\n"  // installed update number
              "I 22\n"  // user size offset
              "I 23\n"  // bottom of the brush library middle panel
              "I 24\n"  // top of the brush library lower panel
              "I -25\n"  // left edges: top, middle, lower panel
              "I -26\n"
              "I -27\n"
              "I 28\n"  // brush preset size
              "T sky.png\n"
              "T /home/me/recs\n");
}

TEST_F(main_ui_start, the_defaults_fill_the_file_and_a_second_build_registers_nothing_more)
{
    cTri_UI_Main& m = g_main_ui;
    // SetUp has already built once, so this is the second build. If it registered its values
    // again, the counts would be 14 and 16 instead of 7 and 8.
    build_start_panels();
    EXPECT_EQ(m.settings_registry.byte_count(), 7);
    EXPECT_EQ(m.settings_registry.int_count(), 8);
    // The column edges and sizes at their initial values.
    EXPECT_EQ(m.settings_registry.int_default(2), 13);
    // Index 3 is the lower panel's top and index 2 the middle panel's bottom. Both default to 13,
    // so the two panels meet without a gap.
    EXPECT_EQ(m.settings_registry.int_default(3), 13);
    EXPECT_EQ(m.settings_registry.int_default(4), -23);
    EXPECT_EQ(m.settings_registry.int_default(7), 2);
    // Indices count within one kind, from 0: byte 0 is the performance check, 2 the library
    // display mode, 4 the official group and 5 the other group, which starts closed.
    EXPECT_EQ(m.settings_registry.byte_default(0), 1);
    EXPECT_EQ(m.settings_registry.byte_default(2), 2);
    EXPECT_EQ(m.settings_registry.byte_default(4), 1);
    EXPECT_EQ(m.settings_registry.byte_default(5), 0);
}

TEST_F(main_ui_start, an_older_file_fills_the_values_by_position_per_kind)
{
    cTri_UI_Main& m = g_main_ui;
    // Copied before the load, because loading writes straight into the live variables that the
    // registry is bound to.
    const int32_t size_offset = m.metrics.size_offset;
    const int32_t preset_size = m.preset_size;
    const uint8_t channel = m.dependency_channel;
    cTemp_folder temp;
    // Two bytes and two ints only: the rest keep their values.
    temp.write("old.txt", "U 0\nU 5\nI 3\nI 4\n");
    ASSERT_TRUE(m.settings_registry.load_from(temp.file("old.txt").c_str()));
    EXPECT_EQ(g_app_state.auto_performance, 0);
    EXPECT_EQ(m.dependency_channel, 5);
    EXPECT_EQ(g_app_state.installed_update, 3);
    EXPECT_EQ(m.metrics.size_offset, 4);
    // The preset size is the eighth int and the file holds two, so the load never reaches it. New
    // values can be added at the end of a kind without breaking older files; inserting one earlier
    // would shift those after it.
    EXPECT_EQ(m.preset_size, preset_size);
    g_app_state.auto_performance = 1;
    g_app_state.installed_update = 0;
    m.dependency_channel = channel;
    m.metrics.size_offset = size_offset;
}

TEST_F(main_ui_start, builds_the_modal_welcome_screen_with_its_seven_starts)
{
    const cTri_UI_Panel& w = g_main_ui.welcome_panel;
    // The backdrop is what makes a shown panel modal, so clicks meant for the panels behind it are
    // refused.
    EXPECT_EQ(w.backdrop, 1);
    EXPECT_EQ(w.splash, 1);
    EXPECT_EQ(w.solid, 0);
    ASSERT_EQ(w.sections.size(), 1u);
    const auto& rows = w.sections[0]->rows;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->mode, ui_row_down);
    ASSERT_EQ(rows[0]->elements.size(), 2u);
    const auto* logo = dynamic_cast<const ui3_Button*>(rows[0]->elements[0]);
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->kind, ui_button_big_icon);
    EXPECT_EQ(logo->icon, &g_texture_store.logo_cell);
    EXPECT_EQ(logo->action.function, open_web_site);

    EXPECT_EQ(rows[1]->mode, ui_row_across);
    ASSERT_EQ(rows[1]->elements.size(), 7u);
    // The start numbers do not follow the button positions: the first button carries 7 and the
    // last 2, and 5 does not occur. Reordering the row means changing this list too.
    const int32_t starts[] = {7, 1, 0, 4, 6, 3, 2};
    for (size_t i = 0; i < 7; ++i) {
        // The cast gives null for any other widget type, so the assertion after it checks the type
        // and also guards the member reads.
        const auto* b = dynamic_cast<const ui3_Welcomescrbig_button*>(rows[1]->elements[i]);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->start, starts[i]);
        EXPECT_STREQ(b->name_text, "");
    }
    ASSERT_EQ(rows[2]->elements.size(), 2u);
    const auto* author = dynamic_cast<const ui3_Button*>(rows[2]->elements[1]);
    ASSERT_NE(author, nullptr);
    EXPECT_STREQ(author->name_text, "Vaskel");
    EXPECT_EQ(author->kind, ui_button_big_icon);
    EXPECT_EQ(author->icon, nullptr);
    EXPECT_EQ(author->action.function, open_author_page);
}

TEST_F(main_ui_start, with_the_welcome_screen_shown_no_other_panel_receives_a_click)
{
    cTri_UI_Main& m = g_main_ui;
    // The taker counts the clicks that reach the File panel. The panel is really shown, so a count
    // of 0 means the click was held back, not that there was nothing to hit.
    cClick_taker& file = show_with_taker(m.file_panel);
    show(m.welcome_panel);
    press_at(100, 100);
    EXPECT_EQ(file.clicks, 0);
}

TEST_F(main_ui_start, sets_up_the_library_column_hides_the_browser_and_the_popup_text)
{
    cTri_UI_Main& m = g_main_ui;
    for (const cTri_UI_Panel* p : {&m.brush_library_top_panel, &m.brush_library_middle_panel, &m.brush_library_lower_panel}) {
        EXPECT_EQ(p->left_handle_on, 1);
        // These limit how far the left edge can be dragged. The top panel's default left edge of
        // -23 lies inside the range, and all three panels share it.
        EXPECT_EQ(p->left_min, -45);
        EXPECT_EQ(p->left_max, -17);
        EXPECT_EQ(p->on_resize.function, refill_recent_brushes_row);
    }
    EXPECT_EQ(m.brush_browser_panel.conditions.enabled, 0);
    EXPECT_EQ(m.popup_text_panel.conditions.enabled, 0);
    // Built once, then rebuilt in each of the two layout passes.
    EXPECT_EQ(services.help_builds, 3);
}

TEST_F(main_ui_start, shows_the_help_panel_by_the_help_at_start_byte_once_it_has_content)
{
    cTri_UI_Main& m = g_main_ui;
    // Nothing built in it: an empty panel would block the viewport's middle.
    ASSERT_TRUE(m.help_panel.sections.empty());
    EXPECT_EQ(m.help_panel.conditions.enabled, 0);

    // From here the builder finds help content, so help_at_start alone decides: the panel is shown
    // for 1 and hidden for 0.
    services.help_content = true;
    build_start_panels();
    EXPECT_EQ(m.help_panel.conditions.enabled, 1);
    m.help_at_start = 0;
    build_start_panels();
    EXPECT_EQ(m.help_panel.conditions.enabled, 0);
    services.help_content = false;
    // The flag and the contents are both put back, since this test itself starts by asserting that
    // the help panel is empty.
    m.help_panel.clear();
}

TEST_F(main_ui_start, the_sculpt_options_show_only_for_a_sculpt_brush_with_the_brush_editor_hidden)
{
    cTri_UI_Main& m = g_main_ui;
    cBrush& brush = g_brush_library.current_brush();
    const uint8_t saved_type = brush.byte(k_brush_type);
    // Tool mode, brush type and the hidden brush editor header must all hold. The checks below
    // reach the passing state, then break one condition at a time.
    g_app_state.tool_mode = tool_brush;
    m.sculpt_options_panel.conditions.enabled = 1;
    brush.byte_params[k_brush_type].set(0);
    EXPECT_FALSE(m.sculpt_options_panel.conditions.check());
    brush.byte_params[k_brush_type].set(1);
    EXPECT_TRUE(m.sculpt_options_panel.conditions.check());
    m.brush_editor_header_panel.conditions.enabled = 1;
    EXPECT_FALSE(m.sculpt_options_panel.conditions.check());
    m.brush_editor_header_panel.conditions.enabled = 0;
    g_app_state.tool_mode = 0;
    EXPECT_FALSE(m.sculpt_options_panel.conditions.check());
    // Put back before the assertions below, which could end the test early and leave the shared
    // brush with a changed type.
    brush.byte_params[k_brush_type].set(saved_type);

    const auto& rows = m.sculpt_options_panel.sections.at(0)->rows;
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[1]->elements.size(), 4u);
    const auto* backfaces = dynamic_cast<const ui3_Switch*>(rows[1]->elements[2]);
    ASSERT_NE(backfaces, nullptr);
    EXPECT_STREQ(backfaces->name_text, "Sculpt backfaces");
    EXPECT_EQ(backfaces->binding.target, &g_app_state.sculpt_backfaces);
    const auto* subdivide = dynamic_cast<const ui3_Switch*>(rows[1]->elements[3]);
    ASSERT_NE(subdivide, nullptr);
    EXPECT_EQ(subdivide->binding.target, &g_brush_library.auto_subdivide);
    // The switch depends on the callback tested further down, which holds up to 32768 quads.
    EXPECT_EQ(subdivide->predicate, object_is_lowpoly);
}

TEST_F(main_ui_start, the_bone_hints_show_in_bone_mode_only)
{
    cTri_UI_Main& m = g_main_ui;
    const auto& rows = m.bone_hints_panel.sections.at(0)->rows;
    ASSERT_EQ(rows.size(), 3u);
    for (const cTri_UI_Elm_group* row : rows) {
        EXPECT_EQ(row->mode, ui_row_across);
        EXPECT_EQ(row->height, 2.0f);
        EXPECT_EQ(row->equal_size, 0);
        EXPECT_EQ(row->stretch_index, 1);
    }
    m.bone_hints_panel.conditions.predicate = nullptr;  // manual editing belongs to the generators
    m.bone_hints_panel.conditions.enabled = 1;
    // The byte reads the other way round from the test's name: 1 hides the hints and 0 is the mode
    // in which they show.
    g_app_state.normal_mode = 1;
    EXPECT_FALSE(m.bone_hints_panel.conditions.check());
    g_app_state.normal_mode = 0;
    EXPECT_TRUE(m.bone_hints_panel.conditions.check());
}

TEST(main_ui_start_callbacks, lowpoly_means_at_most_32768_quads_and_flip_turns_the_normals)
{
    cScene_reset scene;
    EXPECT_TRUE(object_is_lowpoly());  // the new scene's empty "mesh"
    cMesh& mesh = g_scene.current->base_mesh;
    // The array is flat with four entries per quad, so 4 * 32768 = 131072 entries are exactly
    // 32768 quads, the last count that passes. One quad more fails.
    mesh.quads.assign(4 * 32768, 0);
    EXPECT_TRUE(object_is_lowpoly());
    mesh.quads.assign(4 * 32769, 0);
    EXPECT_FALSE(object_is_lowpoly());
    mesh.quads.clear();

    mesh.add_vertex(vertex_at({0, 0, 0}, {0, 0, 1}));
    flip_current_normals();
    EXPECT_EQ(mesh.vertices[0].normal.z, -1.0f);
}

TEST_F(main_ui_start, releasing_the_panel_contents_empties_every_panel_and_closes_the_popup)
{
    cTri_UI_Main& m = g_main_ui;
    show_with_taker(m.file_panel);
    // A preference page is filled as well, so the release has to reach the end of the panel list
    // and not just the named panels.
    show_with_taker(m.preference_pages[3]);
    m.open_popup(&m.file_panel, nullptr);
    ui_release_panel_contents();
    EXPECT_FALSE(m.popup_is_open());
    for (const cTri_UI_Panel* p : m.panel_list) EXPECT_TRUE(p->sections.empty());
}

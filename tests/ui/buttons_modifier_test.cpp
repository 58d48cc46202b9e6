// Modifier buttons over the real catalogue and scene: a catalogue click adds
// a sized and placed copy to the current object's stack, blocked objects get
// nothing, stack buttons select or switch their modifier, the preview plays
// back and forth, and a stack replaced under a button leaves nothing
// dangling.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brushes/brush_actions.h"
#include "foundation/app_state_base.h"
#include "modifiers/catalogue.h"
#include "modifiers/modificator.h"
#include "render/workplane.h"
#include "ui/messages/hint_panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/modifier_button.h"
#include "support/scene_recorders.h"
#include "support/test_meshes.h"
#include "support/ui_widget_fixture.h"

namespace {

constexpr int32_t k_box_id = 1003;
constexpr int32_t k_twist_id = 2004;

class cPanel_host : public cWidget_host {
public:
    int modifier_panels = 0;
    int dirty_marks = 0;
    bool list_view = false;
    void rebuild_object_modifiers_panel() override { ++modifier_panels; }
    void mark_ui_dirty() override { ++dirty_marks; }
    bool modifier_catalogue_list_view() override { return list_view; }
};

class ModifierButtonTest : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        ui_main().deferred_actions.clear();
        saved_edit_ = app_state_base().edit_position_with_workplane;
        saved_fade_ = g_mdf_preview_fade;
        object = g_scene.add_object("target");
        g_scene.select_object(object);
        ASSERT_EQ(g_scene.current, object);
    }
    void TearDown() override
    {
        ui_main().deferred_actions.clear();
        app_state_base().edit_position_with_workplane = saved_edit_;
        g_mdf_preview_fade = saved_fade_;
        g_hint_panel.help_previews.clear();
        cWidget_test::TearDown();
    }

    static int catalogue_index(int32_t id)
    {
        const int i = g_modifier_catalogue().index_of_id(id);
        EXPECT_GE(i, 0) << id;
        return i;
    }
    // A catalogue button 200 x 40 at (0, 0) for the kind.
    static ui3_Button_of_mdf catalogue_button(int32_t id)
    {
        ui3_Button_of_mdf b(&g_modifier_catalogue(), nullptr, static_cast<uint32_t>(catalogue_index(id)),
                            ui_modifier_catalogue);
        b.place(0, 0, 200, 40, 0);
        return b;
    }
    void click(ui_element& e, int px, int py)
    {
        pointer.press(px, py);
        EXPECT_TRUE(e.handle_mouse());
        pointer.release();
    }
    // Fifteen empty frames for the catalogue entry of the kind.
    cHelp_frame_list& give_preview(int32_t id)
    {
        g_hint_panel.help_previews.resize(static_cast<size_t>(g_modifier_catalogue().count()));
        cHelp_frame_list& frames = g_hint_panel.help_previews[static_cast<size_t>(catalogue_index(id))];
        frames.resize(15);
        return frames;
    }

    cScene_reset scene;
    cRecording_scene_render_services render_services;
    cPanel_host shell;
    cScene_object* object = nullptr;

private:
    uint8_t saved_edit_ = 0;
    int32_t saved_fade_ = 0;
};

float param(const cModificator* m, uint32_t i) { return m->float_params[i].get(); }

} // namespace

TEST_F(ModifierButtonTest, a_catalogue_click_on_an_empty_object_adds_a_copy_of_size_25)
{
    ui3_Button_of_mdf b = catalogue_button(k_box_id);
    const cModificator* entry = g_modifier_catalogue()[catalogue_index(k_box_id)];
    ASSERT_EQ(param(entry, 0), 1.0f);  // the box's x scale
    EXPECT_STREQ(b.name_text, entry->name);
    click(b, 100, 20);
    ASSERT_EQ(object->modifiers.count(), 1);
    const cModificator* added = object->modifiers[0];
    EXPECT_NE(added, entry);
    EXPECT_EQ(added->id, k_box_id);
    EXPECT_EQ(object->modifiers.selected, 0);
    EXPECT_EQ(param(added, 0), 25.0f);
    EXPECT_EQ(param(added, 1), 25.0f);
    EXPECT_EQ(param(added, 2), 25.0f);
    EXPECT_EQ(added->cancel_by_key, 1);
    EXPECT_EQ(g_modifier_catalogue().selected, k_no_selection);
    ASSERT_EQ(render_services.previews.size(), 1u);
    EXPECT_EQ(render_services.previews[0], object);
    // The actions follow the input: the object changed, its modifier panel
    // rebuilt, the panels marked.
    EXPECT_EQ(ui_main().deferred_actions.size(), 3u);
    ui_run_deferred_actions();
    EXPECT_EQ(shell.modifier_panels, 1);
    EXPECT_EQ(shell.dirty_marks, 1);
}

TEST_F(ModifierButtonTest, a_copy_added_to_a_2_by_4_by_6_mesh_gets_half_its_mean_extent)
{
    object->base_mesh = closed_box({0, 0, 0}, {2, 4, 6});
    ui3_Button_of_mdf box = catalogue_button(k_box_id);
    click(box, 100, 20);
    ASSERT_EQ(object->modifiers.count(), 1);
    // (2 + 4 + 6) / 3 x 0.5 = 2.
    EXPECT_EQ(param(object->modifiers[0], 0), 2.0f);
    EXPECT_EQ(param(object->modifiers[0], 2), 2.0f);

    // A modifier that places its gizmo: at the bounds' centre (1, 2, 3), z
    // one unit up, y one unit along +y.
    ui3_Button_of_mdf twist = catalogue_button(k_twist_id);
    ASSERT_EQ(g_modifier_catalogue()[catalogue_index(k_twist_id)]->place_gizmo_at_target, 1);
    click(twist, 100, 20);
    ASSERT_EQ(object->modifiers.count(), 2);
    const cCoord_frame& f = object->modifiers[1]->gizmo;
    EXPECT_EQ(f.origin, (cVec3{1, 2, 3}));
    EXPECT_EQ(f.z_end, (cVec3{1, 2, 4}));
    EXPECT_EQ(f.y_end, (cVec3{1, 3, 3}));
    EXPECT_EQ(object->modifiers.selected, 1);
}

TEST_F(ModifierButtonTest, with_edit_position_on_the_new_modifier_takes_the_workplane_frame)
{
    object->base_mesh = closed_box({0, 0, 0}, {2, 4, 6});
    app_state_base().edit_position_with_workplane = 1;
    ui3_Button_of_mdf twist = catalogue_button(k_twist_id);
    ASSERT_EQ(g_modifier_catalogue()[catalogue_index(k_twist_id)]->place_gizmo_at_target, 1);
    click(twist, 100, 20);
    ASSERT_EQ(object->modifiers.count(), 1);
    const cCoord_frame expected = g_workplane.get_frame();
    const cCoord_frame& f = object->modifiers[0]->gizmo;
    EXPECT_EQ(f.origin, expected.origin);
    EXPECT_EQ(f.z_end, expected.z_end);
    EXPECT_EQ(f.y_end, expected.y_end);
    EXPECT_EQ(f.x_end, expected.x_end);
}

TEST_F(ModifierButtonTest, an_object_with_children_is_blocked_adds_nothing_and_shows_frame_14_greyed)
{
    object->add_child(nullptr, "child");
    ASSERT_FALSE(object->children.empty());
    ui3_Button_of_mdf b = catalogue_button(k_box_id);
    EXPECT_TRUE(b.is_blocked());
    click(b, 100, 20);
    EXPECT_EQ(object->modifiers.count(), 0);
    EXPECT_EQ(ui_main().deferred_actions.size(), 3u);  // the actions still run

    cHelp_frame_list& frames = give_preview(k_box_id);
    g_mdf_preview_fade = 100;
    shell.clock = 0.25;  // would be frame 5 when not blocked
    b.draw();
    ASSERT_EQ(painter.framebuffers.size(), 1u);
    EXPECT_EQ(painter.framebuffers[0].framebuffer, &frames[14]);
    // Grey at a tenth of the fade (101 after this draw raised it, 100 read before).
    EXPECT_EQ(painter.framebuffers[0].tint, (cColor_rgba{128, 128, 128, 10}));
    // Landscape: into the square (0, 0, 40, 40).
    EXPECT_EQ(painter.framebuffers[0].x, 0);
    EXPECT_EQ(painter.framebuffers[0].w, 40);
    EXPECT_EQ(g_mdf_preview_fade, 101);
}

TEST_F(ModifierButtonTest, without_a_current_object_a_catalogue_click_adds_nothing)
{
    {
        cScene_guard guard;
        g_scene.current = nullptr;
    }
    ui3_Button_of_mdf b = catalogue_button(k_box_id);
    EXPECT_TRUE(b.is_blocked());
    click(b, 100, 20);
    EXPECT_EQ(object->modifiers.count(), 0);
    EXPECT_EQ(b.target_list, nullptr);
}

TEST_F(ModifierButtonTest, the_preview_plays_30_steps_per_one_and_a_half_seconds_back_and_forth)
{
    struct {
        double seconds;
        int frame;
    } const rows[] = {
        {0.0, 0}, {0.25, 5}, {0.5, 10}, {0.75, 14}, {1.0, 9}, {1.25, 4}, {1.5, 0}, {2.0, 10},
    };
    for (const auto& row : rows) EXPECT_EQ(modifier_preview_frame(row.seconds, false), row.frame) << row.seconds;
    EXPECT_EQ(modifier_preview_frame(0.25, true), 14);
}

TEST_F(ModifierButtonTest, the_fade_in_stops_at_240_and_a_portrait_button_cuts_the_frame_to_its_height)
{
    cHelp_frame_list& frames = give_preview(k_box_id);
    ui3_Button_of_mdf b = catalogue_button(k_box_id);
    b.place(10, 20, 40, 60, 0);
    g_mdf_preview_fade = 239;
    shell.clock = 0.5;  // frame 10
    b.draw();
    EXPECT_EQ(g_mdf_preview_fade, 240);
    b.draw();
    EXPECT_EQ(g_mdf_preview_fade, 240);
    ASSERT_EQ(painter.framebuffers.size(), 2u);
    const cRecorded_framebuffer& f = painter.framebuffers[1];
    EXPECT_EQ(f.framebuffer, &frames[10]);
    // Over the width, from one pixel below the top to one above the bottom.
    EXPECT_EQ(f.x, 10);
    EXPECT_EQ(f.y, 21);
    EXPECT_EQ(f.w, 40);
    EXPECT_EQ(f.h, 58);
    // White in the new style, at the fade.
    EXPECT_EQ(f.tint, (cColor_rgba{255, 255, 255, 240}));
    // Fewer than 15 frames: no preview.
    painter.clear();
    frames.resize(14);
    b.draw();
    EXPECT_TRUE(painter.framebuffers.empty());
}

TEST_F(ModifierButtonTest, the_list_view_shows_the_category_sprite_instead)
{
    give_preview(k_box_id);
    shell.list_view = true;
    ui3_Button_of_mdf b = catalogue_button(k_box_id);
    b.draw();
    EXPECT_TRUE(painter.framebuffers.empty());
    // The create category's sprite (row 10, column 1), half size 40 / 4 at (20, 20).
    ASSERT_EQ(painter.sprites.size(), 1u);
    EXPECT_EQ(painter.sprites[0].row, 10);
    EXPECT_EQ(painter.sprites[0].column, 1);
    EXPECT_EQ(painter.sprites[0].x0, 10);
    EXPECT_EQ(painter.sprites[0].x1, 30);
}

TEST_F(ModifierButtonTest, a_stack_list_numbers_its_entries_only_with_two_or_more)
{
    Modificator_List& stack = object->modifiers;
    stack.add(g_modifier_catalogue().clone_by_id(k_box_id), false);
    const std::string box = stack[0]->name;
    {
        ui3_Button_of_mdf only(&stack, nullptr, 0, ui_modifier_object_stack);
        only.place(0, 0, 200, 20, 0);
        only.draw();
        EXPECT_NE(text(box), nullptr);
    }
    stack.add(g_modifier_catalogue().clone_by_id(k_twist_id), false);
    const std::string twist = stack[1]->name;
    painter.clear();
    ui3_Button_of_mdf first(&stack, nullptr, 0, ui_modifier_object_stack);
    ui3_Button_of_mdf second(&stack, nullptr, 1, ui_modifier_object_stack);
    first.place(0, 0, 200, 20, 0);
    second.place(0, 20, 200, 20, 0);
    first.draw();
    second.draw();
    EXPECT_NE(text("1. " + box), nullptr);
    EXPECT_NE(text("2. " + twist), nullptr);
    // The label starts after the check box: x + h + 2 + the box's width.
    EXPECT_EQ(text("1. " + box)->x, 42);
    // A catalogue button never numbers.
    painter.clear();
    ui3_Button_of_mdf entry = catalogue_button(k_box_id);
    entry.draw();
    EXPECT_NE(text(box), nullptr);
}

TEST_F(ModifierButtonTest, a_stack_button_selects_its_modifier_and_its_check_box_switches_it)
{
    Modificator_List& stack = object->modifiers;
    stack.add(g_modifier_catalogue().clone_by_id(k_box_id), false);
    stack.add(g_modifier_catalogue().clone_by_id(k_twist_id), false);
    stack.selected = 0;
    ui3_Button_of_mdf b(&stack, nullptr, 1, ui_modifier_object_stack);
    b.place(0, 0, 200, 20, 0);
    ASSERT_EQ(b.has_switch, 1);
    // The check box is the square (0, 0, 20, 20).
    EXPECT_EQ(b.enabled_switch.w, 20);
    click(b, 100, 10);
    EXPECT_EQ(stack.selected, 1);
    EXPECT_EQ(stack[1]->enabled, 1);
    ui_main().deferred_actions.clear();
    click(b, 10, 10);
    EXPECT_EQ(stack[1]->enabled, 0);
    // The box's action (the brush refresh) and the button's three.
    EXPECT_EQ(ui_main().deferred_actions.size(), 4u);
    click(b, 10, 10);
    EXPECT_EQ(stack[1]->enabled, 1);
    EXPECT_EQ(stack.count(), 2);  // nothing added
    EXPECT_EQ(b.type_id(), 7);
}

TEST_F(ModifierButtonTest, a_stack_replaced_under_a_button_leaves_nothing_dangling)
{
    Modificator_List& stack = object->modifiers;
    stack.add(g_modifier_catalogue().clone_by_id(k_box_id), false);
    stack.add(g_modifier_catalogue().clone_by_id(k_twist_id), false);
    ui3_Button_of_mdf second(&stack, nullptr, 1, ui_modifier_object_stack);
    ui3_Button_of_mdf first(&stack, nullptr, 0, ui_modifier_object_stack);
    second.place(0, 0, 200, 20, 0);
    first.place(0, 20, 200, 20, 0);
    // An undo puts back a stack of one new modifier: the old ones are freed.
    Modificator_List restored;
    restored.add(g_modifier_catalogue().clone_by_id(k_twist_id), false);
    stack.copy_from(restored);
    ASSERT_EQ(stack.count(), 1);
    // The button past the end draws and clicks without touching anything.
    second.draw();
    click(second, 10, 10);
    EXPECT_EQ(second.enabled_switch.binding.target, nullptr);
    // The other one now switches the new modifier.
    first.draw();
    click(first, 10, 30);
    EXPECT_EQ(stack[0]->enabled, 0);
    EXPECT_EQ(first.enabled_switch.binding.target, &stack[0]->enabled);
}

TEST_F(ModifierButtonTest, a_brush_catalogue_button_adds_to_its_target_stack_unsized)
{
    Modificator_List brush_stack;
    const int box = catalogue_index(k_box_id);
    ui3_Button_of_mdf b(&g_modifier_catalogue(), &brush_stack, static_cast<uint32_t>(box), ui_modifier_brush_stack);
    b.place(0, 0, 200, 40, 0);
    EXPECT_EQ(b.has_switch, 0);  // a target list: no check box
    click(b, 100, 20);
    ASSERT_EQ(brush_stack.count(), 1);
    EXPECT_EQ(brush_stack[0]->id, k_box_id);
    EXPECT_EQ(param(brush_stack[0], 0), 1.0f);  // only object additions are sized
    EXPECT_EQ(object->modifiers.count(), 0);
    // The brush refresh, the brush editor and the panels.
    const std::vector<ui_action_function>& queued = ui_main().deferred_actions;
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0], &schedule_brush_refresh);
}

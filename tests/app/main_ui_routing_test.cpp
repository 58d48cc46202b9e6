// Mouse routing, the pointer questions, the left column switch, the
// viewport rectangle with the strip and the view cube, the brush editor and
// sculpt options placement, and the drop rules with the drops they carry out.
#include "support/main_ui_fixture.h"
#include "support/brush_library_guard.h"
#include "support/scene_recorders.h"
#include "support/test_meshes.h"

#include "brushes/brush_library.h"
#include "scene/scene_document.h"
#include "ui/widgets/switch.h"

namespace {
int g_action_runs = 0;
void count_action() { ++g_action_runs; }
}  // namespace

// ---- routing ----

class main_ui_routing : public cMain_ui_test {
protected:
    void SetUp() override
    {
        cMain_ui_test::SetUp();
        // The counter is a global shared by all tests in the process, so each one has to start
        // from zero.
        g_action_runs = 0;
    }
};

// The File and Record panels share the left column: x 40..280 at unit 20.
TEST_F(main_ui_routing, the_later_of_two_overlapping_panels_receives_the_click_even_when_it_takes_nothing)
{
    // The second press repeats the first with a taker in the Record panel, which shows that the
    // zero before it came from the panel order: File lies under the same point both times and gets
    // neither click.
    cTri_UI_Main& m = g_main_ui;
    cClick_taker& file = show_with_taker(m.file_panel);
    show(m.record_panel);  // empty: none of its elements takes the click
    press_at(100, 100);
    EXPECT_EQ(file.clicks, 0);
    pointer.release();

    cClick_taker& record = show_with_taker(m.record_panel);
    press_at(100, 100);
    EXPECT_EQ(record.clicks, 1);
    EXPECT_EQ(file.clicks, 0);
    EXPECT_EQ(m.last_input_element, &record);
}

TEST_F(main_ui_routing, a_modal_panel_takes_clicks_on_it_and_swallows_those_outside)
{
    cTri_UI_Main& m = g_main_ui;
    cClick_taker& file = show_with_taker(m.file_panel);
    // The help panel (x 360..920, y 60..660) made modal; a later page over it.
    cClick_taker& help = show_with_taker(m.help_panel);
    // The backdrop flag is what makes the panel modal. The point (100, 100) is over File but
    // outside Help, so that click is swallowed. The point (500, 300) is inside Help, which wins
    // even though a later page was shown over it.
    m.help_panel.backdrop = 1;
    cClick_taker& page = show_with_taker(m.preference_pages[0]);
    press_at(100, 100);
    pointer.release();
    EXPECT_EQ(file.clicks, 0);
    press_at(500, 300);
    EXPECT_EQ(help.clicks, 1);
    EXPECT_EQ(page.clicks, 0);
}

TEST_F(main_ui_routing, a_click_in_the_viewport_changes_nothing_not_even_the_viewport_rectangle)
{
    cTri_UI_Main& m = g_main_ui;
    show_with_taker(m.file_panel);
    // This rectangle is one that no layout produces, so finding it intact proves the viewport was
    // not placed again.
    g_viewport_rect = {1, 2, 3, 4};
    m.queue_action(count_action);
    press_at(700, 300);
    EXPECT_EQ(g_viewport_rect.x, 1);
    EXPECT_EQ(g_viewport_rect.w, 3);
    EXPECT_EQ(g_action_runs, 0);
    // The action is still waiting in the queue: it was neither run nor dropped.
    EXPECT_EQ(m.deferred_actions.size(), 1u);
}

TEST_F(main_ui_routing, a_taken_click_runs_the_queued_actions_closes_the_popup_and_places_the_viewport)
{
    cTri_UI_Main& m = g_main_ui;
    show_with_taker(m.file_panel);
    // The popup closes because the clicked panel carries this flag. The click itself lands at x
    // 100, outside the popup's 280..520.
    m.file_panel.closes_popup = 1;
    m.open_popup(&m.palette_panel, nullptr);  // x 280..520, clear of the click
    g_viewport_rect = {1, 2, 3, 4};
    m.queue_action(count_action);
    press_at(100, 100);
    EXPECT_EQ(g_action_runs, 1);
    EXPECT_FALSE(m.popup_is_open());
    // File shown: the viewport starts at the Layers column's right edge (14 units).
    EXPECT_EQ(g_viewport_rect.x, 280);
    EXPECT_EQ(g_viewport_rect.h, 720);
}

TEST_F(main_ui_routing, a_click_not_taken_places_the_viewport_but_runs_nothing)
{
    cTri_UI_Main& m = g_main_ui;
    // File is shown without a taker, so the click hits a panel but no element accepts it. That is
    // the middle case between a viewport click, which changes nothing, and a taken click, which
    // also runs the queue.
    show(m.file_panel);
    m.queue_action(count_action);
    g_viewport_rect = {1, 2, 3, 4};
    press_at(100, 100);
    EXPECT_EQ(g_action_runs, 0);
    EXPECT_EQ(g_viewport_rect.x, 280);
}

TEST_F(main_ui_routing, nothing_is_routed_while_starting_with_the_ui_off_or_during_a_drag)
{
    cTri_UI_Main& m = g_main_ui;
    cClick_taker& file = show_with_taker(m.file_panel);
    g_app_ready.store(0);
    press_at(100, 100);
    // Each refused press is released before the next condition is set up, so that the next one
    // counts as a new press.
    pointer.release();
    g_app_ready.store(1);
    m.ui_active = 0;
    press_at(100, 100);
    pointer.release();
    m.ui_active = 1;
    ui_element dragged;
    g_dragged_element = &dragged;
    // Naming the dragged element here lets the check below notice if routing reset or replaced the
    // last input element during the drag.
    m.last_input_element = &dragged;
    press_at(100, 100);
    pointer.release();
    EXPECT_EQ(file.clicks, 0);
    // The drag keeps the element that took the last input.
    EXPECT_EQ(m.last_input_element, &dragged);
    g_dragged_element = nullptr;
    // The same press now reaches the taker, so the zero above came from the three blocking
    // conditions and not from a misplaced click.
    press_at(100, 100);
    EXPECT_EQ(file.clicks, 1);
}

TEST_F(main_ui_routing, a_press_hides_the_status_line_at_once_even_over_the_viewport)
{
    cTri_UI_Main& m = g_main_ui;
    m.status_fade = 1.0f;
    pointer.move_to(700, 300);
    ui_route_mouse();
    // Routing without a press leaves the fade alone. The press below moves it from 1 to -4, under
    // zero, although the point is over no panel.
    EXPECT_EQ(m.status_fade, 1.0f);
    press_at(700, 300);
    EXPECT_EQ(m.status_fade, -4.0f);
}

// ---- pointer questions ----

TEST_F(main_ui_routing, the_pointer_is_over_the_ui_over_a_panel_a_modal_screen_a_drag_or_the_view_cube)
{
    cTri_UI_Main& m = g_main_ui;
    show(m.file_panel);
    pointer.move_to(280, 100);  // the panel's right edge, included
    EXPECT_TRUE(m.mouse_over_ui(true));
    pointer.move_to(700, 300);
    EXPECT_FALSE(m.mouse_over_ui(false));
    // The argument narrows the question. With true, a hovered view cube or a panel being scrolled
    // does not count; with false, both do, even when the pointer is at (700, 300) over no panel.
    m.view_cube.hovered = 1;
    EXPECT_TRUE(m.mouse_over_ui(false));
    EXPECT_FALSE(m.mouse_over_ui(true));
    m.view_cube.hovered = 0;
    g_scrolled_panel = &m.file_panel;
    EXPECT_TRUE(m.mouse_over_ui(false));
    EXPECT_FALSE(m.mouse_over_ui(true));
    g_scrolled_panel = nullptr;
    m.help_panel.backdrop = 1;
    show(m.help_panel);
    // This point is near the window's corner, far outside Help's 360..920 by 60..660. It counts as
    // UI because a shown modal panel claims the whole window.
    pointer.move_to(1270, 710);
    EXPECT_TRUE(m.mouse_over_ui(true));
}

TEST_F(main_ui_routing, the_press_position_decides_whether_a_held_press_began_over_the_ui)
{
    cTri_UI_Main& m = g_main_ui;
    show(m.file_panel);
    // No button is held yet, so there is no press to judge and the answer is false.
    EXPECT_FALSE(m.press_began_over_ui());
    pointer.move_to(100, 100);
    pointer.press(100, 100);
    pointer.move_to(700, 300);
    // The press was at (100, 100) over File while the pointer is now at (700, 300) over the
    // viewport: the answer follows the press. A drag begun on a panel therefore does not become a
    // viewport action when it leaves the panel.
    EXPECT_TRUE(m.press_began_over_ui());
    EXPECT_EQ(pointer.x, 700);  // the pointer is given back
    EXPECT_FALSE(pointer_busy_in_viewport());
    pointer.release();
    pointer.press(700, 300);
    pointer.move_to(100, 100);
    EXPECT_FALSE(m.press_began_over_ui());
    // The reverse case: a press that began in the viewport keeps the pointer busy there even after
    // it has moved over File.
    EXPECT_TRUE(pointer_busy_in_viewport());
}

TEST_F(main_ui_routing, the_window_test_includes_its_edges)
{
    pointer.move_to(0, 0);
    EXPECT_TRUE(mouse_inside_window());
    // Both far edges count as inside, so x 1280 passes in a window 1280 wide; one pixel beyond, as
    // with y 721, does not.
    pointer.move_to(1280, 720);
    EXPECT_TRUE(mouse_inside_window());
    pointer.move_to(-1, 10);
    EXPECT_FALSE(mouse_inside_window());
    pointer.move_to(10, 721);
    EXPECT_FALSE(mouse_inside_window());
}

// ---- left column ----

TEST_F(main_ui_routing, switching_render_on_hides_the_other_left_panels_and_off_shows_layers)
{
    cTri_UI_Main& m = g_main_ui;
    show(m.file_panel);
    show(m.layers_panel);
    m.render_panel.conditions.enabled = 1;  // its switch toggled it on
    // switch_left_panel reads the state the switch has already toggled, so the flag must be set
    // before the call. Enabled means keep this panel and hide the others in the column; disabled
    // means fall back to Layers.
    m.switch_left_panel(&m.render_panel);
    EXPECT_EQ(m.render_panel.conditions.enabled, 1);
    EXPECT_EQ(m.file_panel.conditions.enabled, 0);
    EXPECT_EQ(m.record_panel.conditions.enabled, 0);
    EXPECT_EQ(m.layers_panel.conditions.enabled, 0);
    m.render_panel.conditions.enabled = 0;  // toggled off again
    m.switch_left_panel(&m.render_panel);
    EXPECT_EQ(m.render_panel.conditions.enabled, 0);
    EXPECT_EQ(m.layers_panel.conditions.enabled, 1);
    EXPECT_EQ(g_viewport_rect.x, 280);
    // Layers itself switched off leaves the column empty.
    m.layers_panel.conditions.enabled = 0;
    m.switch_left_panel(&m.layers_panel);
    EXPECT_EQ(m.layers_panel.conditions.enabled, 0);
    // With the column empty the viewport starts at x 40, two units in, instead of at 280.
    EXPECT_EQ(g_viewport_rect.x, 40);
}

// ---- viewport rectangle, strip and view cube (unit 20, window 1280 x 720) ----

TEST_F(main_ui_routing, without_a_right_panel_the_strip_sits_one_unit_left_of_the_tool_bar_in_the_view_tool)
{
    cTri_UI_Main& m = g_main_ui;
    m.update_viewport_rect();
    // Negative edges count units back from the window's right or bottom edge. Left -5 is 1280 -
    // 100 = 1180 and right -3 is 1220, one unit short of the tool bar at 1240. Top 5 and bottom -7
    // give y 100 to 580.
    EXPECT_EQ(m.drawing_settings_panel.left, -5);
    EXPECT_EQ(m.drawing_settings_panel.right, -3);
    EXPECT_EQ(m.drawing_settings_panel.top, 5);
    EXPECT_EQ(m.drawing_settings_panel.bottom, -7);
    // View cube: 4 units, x = strip left 1180 + 80 / 8 - 80 / 2, y = unit / 2.
    EXPECT_EQ(m.view_cube.size, 80);
    EXPECT_EQ(m.view_cube.x, 1150);
    EXPECT_EQ(m.view_cube.y, 10);
    EXPECT_EQ(g_viewport_rect.x, 40);
    EXPECT_EQ(g_viewport_rect.y, 0);
    EXPECT_EQ(g_viewport_rect.w, 1200);
    EXPECT_EQ(g_viewport_rect.h, 720);
}

TEST_F(main_ui_routing, with_another_tool_the_strip_sits_beside_a_standard_right_panel)
{
    cTri_UI_Main& m = g_main_ui;
    g_app_state.tool_mode = tool_brush;
    m.update_viewport_rect();
    // A standard right panel is 14 units wide and starts at x 1000. The strip keeps its one unit
    // gap and its width of two units: right -15 is 980, left -17 is 940.
    EXPECT_EQ(m.drawing_settings_panel.left, -17);
    EXPECT_EQ(m.drawing_settings_panel.right, -15);
    // The Lathe panel itself is hidden: the viewport still reaches the tool bar.
    EXPECT_EQ(g_viewport_rect.w, 1200);
}

TEST_F(main_ui_routing, the_strip_and_the_viewport_follow_the_right_column_panels_in_their_order)
{
    cTri_UI_Main& m = g_main_ui;
    show(m.brush_library_top_panel);
    show(m.brush_library_middle_panel);
    m.update_viewport_rect();
    // The library column is 23 units wide, 460 pixels. One unit of gap and two of strip put the
    // strip's left edge at -26.
    EXPECT_EQ(m.drawing_settings_panel.left, -26);
    EXPECT_EQ(g_viewport_rect.x + g_viewport_rect.w, 1280 - 460);

    show(m.quick_actions_panel);  // the object modifiers panel's edge
    m.update_viewport_rect();
    // The brush library panels are still shown, so the viewport's edge must stay at 820 when
    // another panel of the right column joins them.
    EXPECT_EQ(g_viewport_rect.x + g_viewport_rect.w, 820);

    // The library panels have to be hidden first; left on, their edge would still decide and the
    // building panels could not be seen to matter.
    m.brush_library_top_panel.conditions.enabled = 0;
    m.brush_library_middle_panel.conditions.enabled = 0;
    m.quick_actions_panel.conditions.enabled = 0;
    show(m.building_panel);
    show(m.building_sections_panel);
    m.update_viewport_rect();
    // The sections list reaches 20 units in, to x 880, so the strip runs from -23 to -21. Once the
    // list is hidden, the viewport grows to the building panel's own edge at 14 units, x 1000.
    EXPECT_EQ(m.drawing_settings_panel.left, -23);  // beside the sections list
    EXPECT_EQ(g_viewport_rect.x + g_viewport_rect.w, 1280 - 400);
    m.building_sections_panel.conditions.enabled = 0;
    m.update_viewport_rect();
    EXPECT_EQ(g_viewport_rect.x + g_viewport_rect.w, 1280 - 280);

    show(m.transform_panel);  // the last anchor check wins
    show(m.lathe_panel);
    m.update_viewport_rect();
    // The building panel is still shown, yet the strip is back at the standard position of -17.
    EXPECT_EQ(m.drawing_settings_panel.left, -17);
    // The Lathe panel comes before the building panel in the edge order.
    EXPECT_EQ(g_viewport_rect.x + g_viewport_rect.w, 1280 - 280);
}

TEST_F(main_ui_routing, bone_mode_anchors_the_strip_at_the_bone_edit_panel)
{
    cTri_UI_Main& m = g_main_ui;
    // Zero here means bone mode. The tool is not changed, so the strip's move from the view tool's
    // -5 to -17 comes from the mode alone.
    g_app_state.normal_mode = 0;
    m.update_viewport_rect();
    EXPECT_EQ(m.drawing_settings_panel.left, -17);
    EXPECT_EQ(m.drawing_settings_panel.right, -15);
}

TEST_F(main_ui_routing, the_inner_viewport_is_four_line_widths_in_on_each_side)
{
    cTri_UI_Main& m = g_main_ui;
    // The pixel values below hold for a line width of 1, so this is asserted first. Four lines on
    // each side turn 280 into 284 and the width of 960 into 952.
    ASSERT_EQ(m.metrics.line_width(), 1);
    show(m.layers_panel);
    EXPECT_EQ(m.viewport_left(), 280);
    EXPECT_EQ(m.viewport_right(), 1240);
    EXPECT_EQ(m.viewport_width(), 960);
    EXPECT_EQ(m.inner_viewport_left(), 284);
    EXPECT_EQ(m.inner_viewport_width(), 952);
    EXPECT_EQ(inner_viewport_margin(), -4);
}

TEST_F(main_ui_routing, the_brush_editor_is_placed_at_the_viewports_bottom_right)
{
    cTri_UI_Main& m = g_main_ui;
    // The rectangle is set by hand, so the expected numbers depend on nothing but this input: x
    // 280 is 14 units and the right edge at 820 is 41.
    m.viewport_rect = ui_element(280, 0, 540, 720);  // right edge 820: 41 units
    m.place_brush_editor_panels();
    EXPECT_EQ(m.brush_library_lower_panel.conditions.enabled, 1);
    const cTri_UI_Panel& h = m.brush_editor_header_panel;
    EXPECT_EQ(h.left, 14);
    // The header ends five units before the viewport's right edge: 41 - 5 = 36. It stops at -11,
    // where the left part begins, and the left part stops at 20, where the right part begins, so
    // the pieces meet without gaps.
    EXPECT_EQ(h.right, 36);
    EXPECT_EQ(h.top, -16);
    EXPECT_EQ(h.bottom, -11);
    const cTri_UI_Panel& l = m.brush_editor_left_panel;
    EXPECT_EQ(l.left, 14);
    EXPECT_EQ(l.right, 20);
    EXPECT_EQ(l.top, -11);
    EXPECT_EQ(l.bottom, -1);
    const cTri_UI_Panel& r = m.brush_editor_right_panel;
    EXPECT_EQ(r.left, 20);
    EXPECT_EQ(r.right, 36);
    EXPECT_EQ(m.brush_library_middle_panel.bottom, -1);
    // Left -23 is 1280 - 460 = 820, the right edge of the viewport set above.
    EXPECT_EQ(m.brush_library_middle_panel.left, -23);
    EXPECT_EQ(m.brush_library_lower_panel.top, -1);
    EXPECT_EQ(m.brush_library_lower_panel.bottom, 32767);
}

TEST_F(main_ui_routing, the_sculpt_options_sit_above_the_messages_right_of_the_layers_column)
{
    cTri_UI_Main& m = g_main_ui;
    // No message drawn yet: an empty area at the origin.
    m.place_sculpt_options();
    // In pixels, 19 units is x 380, five units right of the Layers column's edge at 280. Top -3
    // and bottom -1 are y 660 and 700.
    EXPECT_EQ(m.sculpt_options_panel.left, 19);
    EXPECT_EQ(m.sculpt_options_panel.right, 19);
    EXPECT_EQ(m.sculpt_options_panel.top, -3);
    EXPECT_EQ(m.sculpt_options_panel.bottom, -1);
    EXPECT_EQ(m.bone_hints_panel.solid, 1);
}

// ---- drop rules and drops ----

class main_ui_drops : public cMain_ui_test {
protected:
    void SetUp() override
    {
        cMain_ui_test::SetUp();
        // Scene: root [ mesh, A [ a1 ], B (one vertex), C [ c1, c2 ] ].
        a = g_scene.add_object("A");
        a1 = a->add_child(nullptr, "a1");
        // Vertices go to a1, B, c1 and c2 but not to A or C, which act as groups. The tests rely
        // on this: a drop on B merges, a drop on C regroups, and A is left empty once a1 moves
        // out.
        a1->base_mesh.add_vertex(vertex_at({1, 0, 0}));
        b = g_scene.add_object("B");
        b->base_mesh.add_vertex(vertex_at({0, 1, 0}));
        c = g_scene.add_object("C");
        c1 = c->add_child(nullptr, "c1");
        c1->base_mesh.add_vertex(vertex_at({0, 0, 1}));
        c2 = c->add_child(nullptr, "c2");
        c2->base_mesh.add_vertex(vertex_at({1, 1, 1}));
        for (cScene_object* o : {a, a1, b, c, c1, c2, &g_scene.root}) layer_for(o);
        // Two brushes: 0 someone else's, 1 own.
        g_brush_library.brushes.clear();
        g_brush_library.brushes.emplace_back(1);
        g_brush_library.brushes.emplace_back(1);
        g_brush_library.own_identifiers.add("MINE00000001");
        text_copy(g_brush_library.brushes[0].author_id, "SOMEONE");
        text_copy(g_brush_library.brushes[1].author_id, "MINE00000001");
        // Starting at the foreign brush makes it visible when a drop switches to the own one at
        // index 1.
        g_brush_library.current_index = 0;
        services.presets[&foreign_preset] = 0;
        services.presets[&own_preset] = 1;
        text_copy(category.name_text, "Stones");
        category.category = 1;
    }
    cTyped_element& layer_for(cScene_object* o)
    {
        // The elements are held by pointer because services.layers and layer_of_ keep their raw
        // addresses, which must stay valid when the vector grows.
        layers_.push_back(std::make_unique<cTyped_element>(ui_type_layer_item));
        services.layers[layers_.back().get()] = o;
        layer_of_[o] = layers_.back().get();
        return *layers_.back();
    }
    const ui_element* layer(cScene_object* o) { return layer_of_[o]; }
    // The cast is sound because layer_for created each element as non-const; just the map's type
    // adds the const.
    ui_element* layer_mut(cScene_object* o) { return const_cast<ui_element*>(layer_of_[o]); }
    bool allowed(const ui_element* d, const ui_element* t, std::string* reason = nullptr)
    {
        // The starting text lets a test tell a refusal that wrote a reason from one that left the
        // buffer alone.
        text256 buffer = "untouched";
        const bool result = ui_drop_allowed(d, t, buffer);
        if (reason) *reason = buffer;
        return result;
    }
    // Drags d and releases it over a copy of t placed in the File panel at (100, 100).
    void drop(ui_element* d, const ui_element* t)
    {
        cTri_UI_Panel& p = g_main_ui.file_panel;
        p.clear();
        built_.push_back(&p);
        // The target in the panel is a new element with a new address, so whatever ties the
        // original to a scene object or a preset has to be registered again for the copy. The
        // category switch is cloned instead, which carries over its name and category number.
        ui_element* placed = t == &category ? category.clone() : new cTyped_element(t->type_id());
        if (cScene_object* o = services.layer_object(t)) services.layers[placed] = o;
        if (services.presets.count(t)) services.presets[placed] = services.presets[t];
        p.add_element(placed);
        p.conditions.enabled = 1;
        // Layout must run before the drop, since the target is found by the pointer's position.
        p.layout();
        pointer.move_to(100, 100);
        g_dragged_element = d;
        // Clearing the flags on all panels first means that a dirty panel afterwards was marked by
        // this drop.
        for (cTri_UI_Panel* q : g_main_ui.panel_list) q->dirty = 0;
        ui_drop_dragged();
        // The dragged element is a global and d belongs to the fixture, so a pointer left here
        // would dangle in the next test.
        g_dragged_element = nullptr;
    }

    cScene_reset scene;
    cBrush_library_guard brushes;
    cScene_object* a = nullptr;
    cScene_object* a1 = nullptr;
    cScene_object* b = nullptr;
    cScene_object* c = nullptr;
    cScene_object* c1 = nullptr;
    cScene_object* c2 = nullptr;
    cTyped_element foreign_preset{ui_type_brush_preset};
    cTyped_element own_preset{ui_type_brush_preset};
    cTyped_element add_buttons{ui_type_brush_add_buttons};
    cTyped_element section_editor{ui_type_section_editor};
    ui3_Switch category{nullptr, 1, ui_switch_toggle, "Stones", nullptr, "", 0};

private:
    std::vector<std::unique_ptr<cTyped_element>> layers_;
    std::map<const cScene_object*, const ui_element*> layer_of_;
};

TEST_F(main_ui_drops, a_layer_may_not_go_onto_itself_its_parent_or_below_itself)
{
    std::string reason;
    EXPECT_FALSE(allowed(layer(a1), layer(a1), &reason));
    EXPECT_EQ(reason, "untouched");
    EXPECT_FALSE(allowed(nullptr, layer(a1)));
    EXPECT_FALSE(allowed(layer(a1), nullptr));
    EXPECT_FALSE(allowed(layer(a1), layer(a), &reason));
    EXPECT_EQ(reason, "untouched");  // already its parent: no reason given
    // Moving A under its own child would make a cycle in the tree. Unlike the two refusals above,
    // this one gives a reason.
    EXPECT_FALSE(allowed(layer(a), layer(a1), &reason));
    EXPECT_EQ(reason, "Recursive error");
    EXPECT_TRUE(allowed(layer(a1), layer(b)));
    EXPECT_TRUE(allowed(layer(a1), layer(c)));
}

TEST_F(main_ui_drops, a_frozen_object_on_either_side_locks_the_drop)
{
    std::string reason;
    // The flag is tried on the dragged object first and then on the target, each time with the
    // other one unfrozen, so either side alone is shown to be enough.
    a1->frozen = 1;
    EXPECT_FALSE(allowed(layer(a1), layer(b), &reason));
    EXPECT_EQ(reason, "Objects are locked");
    a1->frozen = 0;
    b->frozen = 1;
    EXPECT_FALSE(allowed(layer(a1), layer(b), &reason));
    EXPECT_EQ(reason, "Objects are locked");
    // Refused drops change nothing but mark the panels dirty.
    drop(layer_mut(a1), layer_mut(b));
    EXPECT_EQ(a1->parent, a);
    EXPECT_TRUE(services.merged.empty());
    // The Palette panel took no part in the drop, so its flag shows that the marking reaches
    // beyond the panel that was hit.
    EXPECT_EQ(g_main_ui.palette_panel.dirty, 1);
}

TEST_F(main_ui_drops, layer_targets_of_the_brush_editor_and_presets)
{
    EXPECT_TRUE(allowed(layer(a1), &add_buttons));
    EXPECT_FALSE(allowed(layer(a), &section_editor));  // a group
    EXPECT_TRUE(allowed(layer(b), &section_editor));
    // This object has neither vertices nor children, so there is no shape to make a brush from and
    // the drop is refused.
    g_scene.add_object("empty");
    cScene_object* empty = g_scene.root.children.back();
    EXPECT_FALSE(allowed(&layer_for(empty), &add_buttons));
    EXPECT_FALSE(allowed(layer(b), &own_preset));
    EXPECT_TRUE(allowed(&section_editor, layer(b)));
    EXPECT_FALSE(allowed(&section_editor, &add_buttons));
    EXPECT_TRUE(allowed(&own_preset, &category));
    EXPECT_FALSE(allowed(&foreign_preset, &category));
    // The same own preset was accepted when the switch had category 1, so the refusal depends on
    // the category number and not on the preset.
    category.category = 2;
    EXPECT_FALSE(allowed(&own_preset, &category));
    // Of the layers, the root accepts an own preset while the single object B does not. A foreign
    // preset is refused even at the root.
    EXPECT_TRUE(allowed(&own_preset, layer(&g_scene.root)));
    EXPECT_FALSE(allowed(&own_preset, layer(b)));
    EXPECT_FALSE(allowed(&foreign_preset, layer(&g_scene.root)));
}

TEST_F(main_ui_drops, a_layer_dropped_on_a_single_object_merges_and_deletes_the_group_it_left_empty)
{
    drop(layer_mut(a1), layer_mut(b));
    EXPECT_TRUE(b->contains(a1));
    ASSERT_EQ(services.merged.size(), 1u);
    EXPECT_EQ(services.merged[0], b);
    EXPECT_EQ(g_scene.current, b);
    // A is gone from the tree, and the message says so.
    for (const cScene_object* o : g_scene.root.children) EXPECT_NE(o, a);
    const auto messages = g_ui_messages.entries();
    ASSERT_FALSE(messages.empty());
    EXPECT_STREQ(messages.back().text, "Scene regrouped, empty groups was deleted");
    EXPECT_EQ(messages.back().type, ui_message_success);
    EXPECT_FLOAT_EQ(messages.back().duration, 4.0f);
}

TEST_F(main_ui_drops, a_failed_merge_keeps_the_layer_below_the_object_and_the_old_group)
{
    // Regrouping comes before merging and is not undone when the merge fails: a1 stays under B.
    // Deleting the emptied group A and posting the message are left out in that case.
    services.merge_succeeds = false;
    drop(layer_mut(a1), layer_mut(b));
    EXPECT_TRUE(b->contains(a1));
    bool a_present = false;
    for (const cScene_object* o : g_scene.root.children) a_present = a_present || o == a;
    EXPECT_TRUE(a_present);
    EXPECT_TRUE(g_ui_messages.entries().empty());
}

TEST_F(main_ui_drops, a_layer_dropped_on_a_group_regroups_without_merging)
{
    drop(layer_mut(a1), layer_mut(c));
    // C already holds c1 and c2, so a1 simply joins them as another child and no merge is
    // requested.
    EXPECT_EQ(a1->parent, c);
    EXPECT_TRUE(services.merged.empty());
}

TEST_F(main_ui_drops, a_layer_makes_brushes_or_a_form_and_the_edited_form_lands_beside_a_layer)
{
    drop(layer_mut(b), &add_buttons);
    // The dropped layer's object also becomes the scene's current one.
    EXPECT_EQ(g_scene.current, b);
    ASSERT_EQ(services.brush_groups.size(), 1u);
    EXPECT_EQ(services.brush_groups[0], 7);

    drop(layer_mut(b), &section_editor);
    EXPECT_EQ(services.forms_from_object, 1);

    cScene_object* made = g_scene.add_object("form");
    // The services hand this object back as the result of the drop. It starts under the root, so
    // finding it under C proves that it was moved beside c1, to the same parent and not below c1
    // itself.
    services.dropped_object = made;
    drop(&section_editor, layer_mut(c1));
    EXPECT_EQ(services.edited_forms_dropped, 1);
    EXPECT_EQ(made->parent, c);
}

TEST_F(main_ui_drops, an_own_preset_on_a_category_switch_becomes_current_and_moves_there)
{
    drop(&own_preset, &category);
    // The index moved from 0, set in SetUp, to the own brush. The category arrives by name, taken
    // from the clone of the switch.
    EXPECT_EQ(g_brush_library.current_index, 1);
    ASSERT_EQ(services.categories.size(), 1u);
    EXPECT_EQ(services.categories[0], "Stones");
}

TEST_F(main_ui_drops, an_own_preset_on_the_root_layer_drops_its_first_form)
{
    drop(&own_preset, layer_mut(&g_scene.root));
    ASSERT_EQ(services.preset_forms_dropped.size(), 1u);
    // The value matches the index that SetUp gave to own_preset.
    EXPECT_EQ(services.preset_forms_dropped[0], 1);
}

TEST_F(main_ui_drops, the_drop_target_is_looked_up_in_the_popups_drop_down_first)
{
    cTri_UI_Main& m = g_main_ui;
    // The drop-down (the Record panel's contents, hidden) shown by the popup.
    cTri_UI_Panel& dropdown = m.record_panel;
    dropdown.clear();
    built_.push_back(&dropdown);
    dropdown.add_element(new cTyped_element(ui_type_brush_add_buttons));
    dropdown.layout();
    // The drop-down is never enabled as a panel; being the open popup is what makes it a candidate
    // for the drop.
    m.open_popup(&dropdown, nullptr);
    // Layers shares the left column with the drop-down, so (100, 100) lies over both. A brush
    // group can come only from the add-buttons element, so one entry below proves that the
    // drop-down was searched before the panel.
    show_with_taker(m.layers_panel);
    pointer.move_to(100, 100);
    g_dragged_element = layer_mut(b);
    ui_drop_dragged();
    g_dragged_element = nullptr;
    ASSERT_EQ(services.brush_groups.size(), 1u);
}

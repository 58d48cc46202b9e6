// Mouse routing, drag and drop, and the viewport rectangle: which single
// panel receives a mouse event, what a drop of a dragged element does, the
// pointer questions the other parts ask, and where the viewport, the
// drawing settings strip, the view cube, the brush editor and the sculpt
// options sit around the panels that are shown.
#include "app/main_ui.h"

#include <cstring>

#include "app/app_state.h"
#include "app/main_ui_services.h"
#include "brushes/brush_actions.h"
#include "brushes/brush_library.h"
#include "brushes/brush_shell_services.h"
#include "foundation/services.h"
#include "render/display_frame.h"
#include "scene/scene_document.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_host.h"
#include "ui/messages/ui_messages.h"
#include "ui/widgets/switch.h"

namespace {

// Hit tests and layout both read the panels' visibility conditions and pixel rectangles in
// g_main_ui, so a change of a panel's flag has to be followed by update_viewport_rect before the
// viewport is right again. Routing does this itself after handing the event to one panel. A drop
// runs in two stages: drop_target finds the element under the pointer, ui_drop_allowed judges the
// pair by their type ids, and ui_drop_dragged repeats the same type tests to pick the command.
// Commands mostly act on the current object or brush, so the dragged item is selected before they
// are called.
bool shown(const cTri_UI_Panel& p) { return p.conditions.check() != 0; }

// Both edges count as inside: with x 10 and w 20, pointer positions 10 to 30 all hit, so two
// touching rectangles share their border.
bool pointer_in_closed_rect(const ui_element& r)
{
    const cPointer_tracker_base& t = ui_pointer();
    return r.x <= t.x && t.x <= r.x + r.w && r.y <= t.y && t.y <= r.y + r.h;
}

// Null gives -1, which lets callers compare types without a null test of their own.
int type_of(const ui_element* e) { return e ? e->type_id() : -1; }

// Elements of another type give null without reaching the services, so a null result means either
// no layer item or a layer item without an object.
cScene_object* layer_object(const ui_element* e)
{
    return type_of(e) == ui_type_layer_item ? main_ui_services().layer_object(e) : nullptr;
}

// A switch of the brush library that brush presets drop onto.
bool is_category_switch(const ui_element* e)
{
    return type_of(e) == ui_type_switch && static_cast<const ui3_Switch*>(e)->category == 1;
}

void write_reason(char* buffer, const char* reason)
{
    if (buffer) text_copy(buffer, reason);
}

// Also rejects the -1 that preset_brush_index returns for a preset without a brush; the size_t
// casts made after this check depend on that.
bool brush_index_valid(int index)
{
    return index >= 0 && index < static_cast<int>(g_brush_library.brushes.size());
}

}  // namespace

// ---- routing ----

void ui_route_mouse()
{
    cTri_UI_Main& m = g_main_ui;
    if (!m.ui_active || !app_is_ready()) return;
    if (ui_pointer().any_button_held()) m.status_fade = -4.0f;
    // The element or panel that started a drag carries it on.
    if (m.ui_drag_active()) return;
    // Cleared only after the drag test above, so the element that started a drag stays recorded
    // until the drag ends.
    m.last_input_element = nullptr;

    cTri_UI_Panel* receiver = m.modal_panel();
    if (receiver) {
        // While a modal panel is up, a pointer outside it ends the routing here: the event does
        // not fall through to the panels below.
        if (!receiver->mouse_over()) return;
    } else {
        // The list is in drawing order, so walking it backwards finds the topmost panel under the
        // pointer first.
        for (auto it = m.panel_list.rbegin(); it != m.panel_list.rend(); ++it) {
            if (*it && (*it)->mouse_over()) {
                receiver = *it;
                break;
            }
        }
        if (!receiver) return;
    }
    // Only this one panel is asked, even when none of its elements takes it.
    if (!panel_route_input(*receiver)) {
        // Nothing took the event, so an open popup stays open and the deferred actions are not run
        // on this path.
        m.update_viewport_rect();
        return;
    }
    if (receiver->closes_popup) m.close_popup();
    ui_run_deferred_actions();
    // Comes last, so that the rectangle is computed from the panels as the deferred actions left
    // them.
    m.update_viewport_rect();
}

// The panel's own enabled flag on entry is the wanted state. Passing file_panel with its flag at 1
// leaves File alone in the column; passing it with 0 brings Layers back.
void cTri_UI_Main::switch_left_panel(cTri_UI_Panel* panel)
{
    if (!panel) return;
    // Read before the four flags are cleared, because the panel is normally one of those four and
    // its state would be lost.
    const uint8_t state = panel->conditions.enabled ? 1 : 0;
    file_panel.conditions.enabled = 0;
    record_panel.conditions.enabled = 0;
    render_panel.conditions.enabled = 0;
    layers_panel.conditions.enabled = 0;
    panel->conditions.enabled = state;
    // The left column is never empty: Layers is its default.
    if (panel != &layers_panel && state == 0) layers_panel.conditions.enabled = 1;
    update_viewport_rect();
}

// ---- pointer questions ----

bool cTri_UI_Main::mouse_over_ui(bool panels_only) const
{
    // A modal panel claims the whole window, wherever the pointer is, even with panels_only set.
    if (modal_panel()) return true;
    if (!panels_only && (ui_drag_active() || view_cube.hovered)) return true;
    for (const cTri_UI_Panel* p : panel_list)
        if (p && p->mouse_over()) return true;
    return false;
}

// Answers for the place where the left button went down, not for where the pointer is now; false
// when the button is up.
bool cTri_UI_Main::press_began_over_ui()
{
    cPointer_tracker_base& t = ui_pointer();
    if (!t.buttons[pointer_left]) return false;
    const int16_t x = t.x;
    const int16_t y = t.y;
    // The shared tracker is moved to the press point for the length of one hit test. Any exit
    // added between here and the restore below would leave the pointer displaced for everything
    // else that reads it.
    t.x = t.left_drag.x;
    t.y = t.left_drag.y;
    const bool over = mouse_over_ui(false);
    t.x = x;
    t.y = y;
    return over;
}

bool pointer_busy_in_viewport()
{
    // A left press that started on a panel does not count as viewport work, even if the pointer
    // has since been dragged out over the viewport.
    if (ui_pointer().buttons[pointer_left] && !g_main_ui.press_began_over_ui()) return true;
    return g_app_state.camera_gesture_active() || g_app_state.workplane_gesture_active();
}

bool mouse_inside_window()
{
    const cPointer_tracker_base& t = ui_pointer();
    return 0 <= t.x && t.x <= g_window_width && 0 <= t.y && t.y <= g_window_height;
}

bool current_brush_editable() { return !brush_shell_services().brush_locked(); }

bool brush_category_selected() { return g_brush_library.category_filter[0] != 0; }

int window_height() { return g_window_height; }

// ---- viewport geometry ----

int cTri_UI_Main::viewport_left() const
{
    // The four panels share one column, so the edge of Layers stands for all of them, even while
    // Layers itself is hidden.
    if (shown(file_panel) || shown(record_panel) || shown(render_panel) || shown(layers_panel))
        return layers_panel.pixel_left() + layers_panel.pixel_width();
    return menu_bar_panel.pixel_width();
}

// The order of the tests is a priority: the first shown panel sets the edge, and with none shown
// the tool bar does.
int cTri_UI_Main::viewport_right() const
{
    if (shown(quick_actions_panel) || shown(object_modifiers_panel)) return object_modifiers_panel.pixel_left();
    const cTri_UI_Panel* const column[] = {&basic_brushes_panel, &brush_library_middle_panel, &lathe_panel,
                                           &creature_generator_panel, &plant_panel, &mesh_variants_panel};
    for (const cTri_UI_Panel* p : column)
        if (shown(*p)) return p->pixel_left();
    // When the sections list is open beside the building panel, its left edge is the one that
    // bounds the viewport.
    if (shown(building_panel))
        return shown(building_sections_panel) ? building_sections_panel.pixel_left() : building_panel.pixel_left();
    if (shown(transform_panel)) return transform_panel.pixel_left();
    if (shown(bone_edit_panel)) return bone_edit_panel.pixel_left();
    return g_window_width - tool_bar_panel.pixel_width();
}

int cTri_UI_Main::inner_viewport_left() const { return viewport_left() + 4 * metrics.line_width(); }

// Takes four line widths off each side. With edges at 200 and 1000 and a line width of 2, the
// inner area starts at 208 and is 784 wide.
int cTri_UI_Main::inner_viewport_width() const
{
    return viewport_right() - viewport_left() - 8 * metrics.line_width();
}

int inner_viewport_margin() { return -4 * g_main_ui.metrics.line_width(); }

void cTri_UI_Main::update_viewport_rect()
{
    // The panel whose left edge places the drawing settings strip.
    const cTri_UI_Panel* anchor = &tool_bar_panel;
    // The first matching branch wins in this chain, but the separate tests after it override its
    // choice, so the transform panel, tested last, beats every other anchor.
    if (shown(brush_library_top_panel))
        anchor = &brush_library_top_panel;
    else if (shown(quick_actions_panel) || shown(object_modifiers_panel))
        anchor = &object_modifiers_panel;
    else if ((g_app_state.normal_mode == 0) || shown(bone_edit_panel))
        anchor = &bone_edit_panel;
    // The Lathe panel has the standard right-column placement: the strip
    // sits there for any tool but the view tool when nothing else is shown.
    if (shown(lathe_panel) || (anchor == &tool_bar_panel && g_app_state.tool_mode != 0))
        anchor = &lathe_panel;
    if (shown(building_sections_panel)) anchor = &building_sections_panel;
    if (shown(transform_panel)) anchor = &transform_panel;

    // This is the placement in layout units, not pixels. The strip is two units wide and ends one
    // unit short of the anchor.
    const int left = anchor->left;
    drawing_settings_panel.set_placement(static_cast<int16_t>(left - 3), static_cast<int16_t>(left - 1), 5, -7);

    const int unit = metrics.unit;
    view_cube.size = static_cast<int16_t>(static_cast<int>(static_cast<float>(unit) * 4.0f));
    // Reads the strip's pixel position, so it must follow set_placement above. With a unit of 20
    // the cube is 80 wide and starts 10 - 40 = 30 pixels left of the strip's left edge.
    view_cube.x = static_cast<int16_t>(drawing_settings_panel.pixel_left() + view_cube.size / 8 - view_cube.size / 2);
    view_cube.y = static_cast<int16_t>(unit / 2);

    const int l = viewport_left();
    g_viewport_rect = {static_cast<int16_t>(l), 0, static_cast<int16_t>(viewport_right() - l), g_window_height};
}

void cTri_UI_Main::place_brush_editor_panels()
{
    brush_library_lower_panel.conditions.enabled = 1;
    // A unit of zero, as before the metrics are set, would divide by zero below.
    const int unit = metrics.unit > 0 ? metrics.unit : 1;
    // The viewport's right edge in whole units. At pixel 1500 with a unit of 20 it is 75: the
    // header spans 48 to 70, the left part 48 to 54 and the right part 54 to 70, so the two parts
    // together match the header's width.
    const int r = (viewport_rect.x + viewport_rect.w) / unit;
    const auto u16 = [](int v) { return static_cast<int16_t>(v); };
    brush_editor_header_panel.set_placement(u16(r - 27), u16(r - 5), -16, -11);
    brush_editor_left_panel.set_placement(u16(r - 27), u16(r - 21), -11, -1);
    brush_editor_right_panel.set_placement(u16(r - 21), u16(r - 5), -11, -1);
    cTri_UI_Panel& middle = brush_library_middle_panel;
    // The middle panel's bottom and the lower panel's top are both set to -1, so the two meet
    // without a gap.
    middle.set_placement(u16(middle.left), u16(middle.right), u16(middle.top), -1);
    cTri_UI_Panel& lower = brush_library_lower_panel;
    lower.set_placement(u16(lower.left), u16(lower.right), -1, k_panel_window_edge);
}

void cTri_UI_Main::place_sculpt_options()
{
    const int u = metrics.unit > 0 ? metrics.unit : 1;
    const cUI_rect m = g_ui_messages.area();
    const int left = layers_panel.right + 5;
    // Never less than left, so a narrow message area gives a panel of zero width rather than a
    // negative one. With Layers ending at 13, a unit of 20 and the area ending at pixel 900, the
    // panel runs from 18 to 40.
    const int right = std::max(left, (m.x + m.w) / u - 5);
    const int top = m.y / u - 3;
    const int bottom = m.y / u - 1;
    sculpt_options_panel.set_placement(static_cast<int16_t>(left), static_cast<int16_t>(right),
                                       static_cast<int16_t>(top), static_cast<int16_t>(bottom));
    bone_hints_panel.solid = 1;
}

// ---- drag and drop ----

bool brush_preset_is_own(const ui_element* preset)
{
    if (type_of(preset) != ui_type_brush_preset) return false;
    const int index = main_ui_services().preset_brush_index(preset);
    return brush_index_valid(index) && g_brush_library.is_own(g_brush_library.brushes[static_cast<size_t>(index)]);
}

// The buffer may be null. It is written only for locked objects and for recursion; the other
// refusals leave it untouched, so a caller that shows it has to empty it first.
bool ui_drop_allowed(const ui_element* d, const ui_element* t, char* buffer)
{
    if (!d || !t || d == t) return false;
    const int dt = d->type_id();
    const int tt = t->type_id();
    if (dt == ui_type_layer_item) {
        const cScene_object* o = layer_object(d);
        if (tt == ui_type_layer_item) {
            const cScene_object* p = layer_object(t);
            if (!o || !p) return false;
            if (o->frozen || p->frozen) {
                write_reason(buffer, "Objects are locked");
                return false;
            }
            // Moving an object into its own descendant would make the tree a loop.
            if (o->contains(p)) {
                write_reason(buffer, "Recursive error");
                return false;
            }
            // Dropping on the present parent would change nothing, so it is refused without a
            // reason.
            return p != o->parent;
        }
        if (tt == ui_type_brush_add_buttons) return o && !o->is_empty();
        if (tt == ui_type_section_editor) return o && o->children.empty() && !o->is_empty();
        return false;
    }
    if (dt == ui_type_brush_preset && is_category_switch(t)) return brush_preset_is_own(d);
    if (dt == ui_type_section_editor) return tt == ui_type_layer_item;
    if (dt == ui_type_brush_preset && tt == ui_type_layer_item) {
        const cScene_object* p = layer_object(t);
        // For a preset, only the layer item of the scene root counts as a target, and only for the
        // user's own brushes.
        return p == &g_scene.root && brush_preset_is_own(d);
    }
    return false;
}

namespace {

// The element under the pointer that a drop lands on: searched from the
// bottom of the drawing order up, the popup's drop-down first while it is
// open.
ui_element* drop_target()
{
    cTri_UI_Main& m = g_main_ui;
    const int16_t x = ui_pointer().x;
    const int16_t y = ui_pointer().y;
    for (size_t i = 0; i < m.panel_list.size(); ++i) {
        const cTri_UI_Panel* p = m.panel_list[i];
        if (!p || !p->conditions.check()) continue;
        // Tested without a rectangle check, since a drop-down can reach outside the panel that
        // opened it.
        if (m.popup_is_open() && m.popup_source_panel)
            if (ui_element* found = m.popup_source_panel->element_at(x, y)) return found;
        if (pointer_in_closed_rect(p->pixel_rect()))
            if (ui_element* found = p->element_at(x, y)) return found;
    }
    return nullptr;
}

// A layer dropped on another layer: regrouping, or merging into a single object.
void drop_layer_on_layer(cScene_object* o, cScene_object* p)
{
    // The old parent and the target's lack of children must both be read before move_object, which
    // changes them: afterwards the target holds at least the dropped object.
    cScene_object* old_parent = o->parent;
    const bool regrouping = !p->children.empty();
    g_scene.move_object(o, p, true);
    if (!regrouping) {
        g_scene.select_object(p);
        // The emptied group is deleted only when the merge succeeded; a failed merge leaves the
        // old parent in place.
        if (main_ui_services().merge_object_subs(p) && old_parent && old_parent->is_empty()) {
            g_scene.delete_scene_object(old_parent);
            g_ui_messages.add("Scene regrouped, empty groups was deleted", ui_message_success, 4.0f);
        }
    }
    g_main_ui.refresh_hierarchy_list();
}

void drop_preset_on_category(const ui_element* preset, const ui3_Switch* category)
{
    const int index = main_ui_services().preset_brush_index(preset);
    // The move below takes no index and works on the current brush, so the dropped preset has to
    // become current first.
    if (g_brush_library.current_record() && brush_index_valid(index)) g_brush_library.select(index);
    main_ui_services().move_brush_to_category(category->name_text);
    ui_host().rebuild_brush_editor();
    schedule_brush_refresh();
}

}  // namespace

void ui_drop_dragged()
{
    ui_element* d = g_dragged_element;
    if (!d) return;
    ui_element* t = drop_target();
    // Also rejects a null target, which is why t can be dereferenced below without another test.
    if (ui_drop_allowed(d, t, nullptr)) {
        cMain_ui_services& s = main_ui_services();
        const int dt = d->type_id();
        const int tt = t->type_id();
        if (dt == ui_type_layer_item && tt == ui_type_layer_item) {
            drop_layer_on_layer(layer_object(d), layer_object(t));
        } else if (dt == ui_type_layer_item && tt == ui_type_brush_add_buttons) {
            g_scene.select_object(layer_object(d));
            s.make_brushes_from_object(s.add_buttons_group(t));
        } else if (dt == ui_type_layer_item && tt == ui_type_section_editor) {
            g_scene.select_object(layer_object(d));
            s.object_to_brush_form();
        } else if (dt == ui_type_brush_preset && is_category_switch(t)) {
            drop_preset_on_category(d, static_cast<const ui3_Switch*>(t));
        } else if (dt == ui_type_section_editor && tt == ui_type_layer_item) {
            cScene_object* target = layer_object(t);
            cScene_object* added = s.drop_edited_form_to_scene();
            // The new object becomes a sibling of the layer it was dropped on, not its child. The
            // root has no parent, so a drop there leaves the object where the service put it.
            if (added && target && target->parent) g_scene.move_object(added, target->parent, false);
        } else if (dt == ui_type_brush_preset && tt == ui_type_layer_item) {
            s.drop_preset_form_to_scene(s.preset_brush_index(d));
        }
    }
    // Runs after a refused drop as well, so the panels are redrawn however the drag ended.
    g_main_ui.mark_all_dirty(false);
}

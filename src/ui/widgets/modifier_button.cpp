// ui3_Button_of_mdf: clicks add a copy of a catalogue modifier to a stack or
// select a stack entry; the draw plays the modifier's help preview.
//
// The check box is re-bound from (list, index) before every draw and click:
// a stack replaced since the button was built (an undo, a reload) would
// otherwise leave it pointing into freed modifiers.
#include "ui/widgets/modifier_button.h"

#include <algorithm>
#include <cstdio>

#include "brushes/brush_actions.h"
#include "foundation/app_state_base.h"
#include "modifiers/catalogue.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"
#include "render/texture.h"
#include "render/workplane.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"
#include "scene/scene_object.h"
#include "scene/scene_services.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/messages/hint_panel.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/button.h"
#include "ui/widgets/element_buttons.h"
#include "ui/widgets/icon.h"

// Counted per preview drawn, not per frame: with eight previews visible it reaches 240 in 30
// frames. Nothing here lowers it, so buttons built later start fully faded in.
int32_t g_mdf_preview_fade = 0;

namespace {

constexpr int32_t k_fade_limit = 240;
// Matches modifier_preview_frame(), whose results run from 0 to 14; a shorter list must not be
// indexed with them.
constexpr size_t k_preview_frames = 15;
constexpr float k_empty_mesh_size = 25.0f;

// The actions after a click, as plain functions for the action queue.
void object_changed() { g_scene.current_object_changed(); }
void rebuild_object_modifiers() { ui_host().rebuild_object_modifiers_panel(); }
void rebuild_brush_editor() { ui_host().rebuild_brush_editor(); }

// Relies on the three stack kinds being consecutive in the enum; the catalogue kind, 0, falls
// outside.
bool stack_kind(uint8_t kind) { return kind >= ui_modifier_object_stack && kind <= ui_modifier_form_stack; }

// The static sprite of a modifier category (list view).
const cSprite_cell* category_sprite(int32_t category)
{
    // Built on the first call and kept, so the returned pointers stay valid. The order of the
    // cells is the category numbering and must not change by itself.
    static const cSprite_cell cells[10] = {
        icon_cell(eIcon::modifier_create),    icon_cell(eIcon::modifier_clone),  icon_cell(eIcon::modifier_mesh),
        icon_cell(eIcon::modifier_transform), icon_cell(eIcon::modifier_color),  icon_cell(eIcon::modifier_deform),
        icon_cell(eIcon::modifier_uv_map),    icon_cell(eIcon::modifier_voxel),  icon_cell(eIcon::modifier_select),
        icon_cell(eIcon::modifier_spline)};
    // sprite_draw_at() accepts the null and draws nothing.
    if (category < 0 || category >= 10) return nullptr;
    return &cells[category];
}

// The colour's channels scaled so that the largest is 255 (the landed
// maximize); black, which has no hue to keep, becomes white.
cColor_rgba full_brightness(cColor_rgba c)
{
    // {85, 51, 0} becomes {255, 153, 0}: the largest channel reaches 255 and the others keep their
    // proportion.
    if (c.r == 0 && c.g == 0 && c.b == 0) return {255, 255, 255, c.a};
    c.maximize();
    return c;
}

} // namespace

int modifier_preview_frame(double seconds, bool blocked)
{
    if (blocked) return 14;
    // Twenty steps a second make a cycle of 1.5 seconds: 0.5 s gives frame 10, 1.0 s gives m = 20
    // and frame 9. The end frames 14 and 0 each last two steps. The remainder is taken in long
    // long, so a long running time does not overflow the int.
    const int m = static_cast<int>(static_cast<long long>(seconds * 20.0) % 30);
    return m >= 15 ? 29 - m : m;
}

ui3_Button_of_mdf::ui3_Button_of_mdf(Modificator_List* modifier_list, Modificator_List* add_to,
                                     uint32_t modifier_index, uint8_t button_kind)
    : enabled_switch(nullptr, 1, ui_switch_toggle, "", nullptr, "", ui_switch_check_box), index(modifier_index),
      list(modifier_list), target_list(add_to), kind(button_kind)
{
    // A button with a list to add to has no entry of its own to switch on or off, so it gets no
    // check box.
    has_switch = (!target_list && stack_kind(kind)) ? 1 : 0;
    bind_switch();
    // The change notice goes into the list ahead of the panel rebuild, and the redraw mark, which
    // every kind gets, comes last.
    if (kind == ui_modifier_catalogue || kind == ui_modifier_object_stack) {
        ui_actions_add(actions, make_function_action(&object_changed), true);
        ui_actions_add(actions, make_function_action(&rebuild_object_modifiers), true);
    } else if (kind == ui_modifier_brush_stack || kind == ui_modifier_form_stack) {
        ui_actions_add(actions, make_function_action(&schedule_brush_refresh), true);
        ui_actions_add(actions, make_function_action(&rebuild_brush_editor), true);
    }
    ui_actions_add(actions, make_function_action(&mark_ui_dirty), true);
    // The texts are copied once, here, and draw_label() uses the copy; a button whose index lies
    // outside the list keeps them empty.
    if (cModificator* m = modifier()) {
        text_copy(name_text, m->name);
        text256 line;
        set_description(m->description(line));
    }
    if (has_switch) enabled_switch.action = make_function_action(&schedule_brush_refresh);
}

// The copied check box points at the modifier's byte, not into the original button, and is bound
// again at the next use.
ui_element* ui3_Button_of_mdf::clone() const { return new ui3_Button_of_mdf(*this); }

int ui3_Button_of_mdf::type_id() const { return ui_type_modifier_button; }

// The box is as wide as the button is high; draw_preview() and draw_label() shift their content by
// that width.
void ui3_Button_of_mdf::relayout() { enabled_switch.place_over(ui_element(x, y, h, h), 0); }

cModificator* ui3_Button_of_mdf::modifier() const
{
    // A stack that has become shorter than the index gives null, so every caller has to test the
    // result.
    if (!list || index >= static_cast<uint32_t>(list->count())) return nullptr;
    return (*list)[static_cast<int>(index)];
}

void ui3_Button_of_mdf::bind_switch()
{
    cModificator* m = modifier();
    // The address holds only as long as the stack keeps this modifier, which is why draw() and
    // handle_mouse() both call this first.
    enabled_switch.binding.target = m ? &m->enabled : nullptr;
}

bool ui3_Button_of_mdf::is_blocked() const
{
    const cScene_object* object = g_scene.current;
    if (!object || !object->children.empty()) return true;
    // Here the index counts in the global catalogue, not in list, so the answer has a meaning only
    // for a catalogue button.
    const Modificator_List& catalogue = g_modifier_catalogue();
    if (index >= static_cast<uint32_t>(catalogue.count())) return true;
    return !catalogue[static_cast<int>(index)]->fits_vertex_limits(&object->base_mesh);
}

void ui3_Button_of_mdf::add_copy()
{
    Modificator_List& catalogue = g_modifier_catalogue();
    if (index >= static_cast<uint32_t>(catalogue.count())) return;
    // The stack receives a clone found by id; the catalogue entry remains as the pattern for later
    // clicks.
    cModificator* copy = catalogue.clone_by_id(catalogue[static_cast<int>(index)]->id);
    if (!copy) return;
    // Brush and form stacks leave object null: their copy is added as it is, without the placing
    // and scaling below.
    cScene_object* object = kind == ui_modifier_catalogue ? g_scene.current : nullptr;
    {
        // The recompute thread reads the stacks under the same lock.
        cScene_guard guard;
        // The lock is held until the gizmo and sizes are set, so the recompute thread cannot read
        // a half-prepared modifier. The early returns release it through the guard's destructor.
        target_list->add(copy, false);
        catalogue.select_none();
        if (!object) return;
        // The copy was added at the end, so selecting the last entry finds it again. This needs
        // target_list to be this object's own stack, as handle_mouse() sets it.
        object->modifiers.select_last();
        cModificator* added = object->modifiers.selected_modifier();
        if (!added) return;
        float size = k_empty_mesh_size;
        cBox_bounds bounds{};
        if (!object->base_mesh.is_empty()) {
            bounds = object->base_mesh.bounds(true);
            const cVec3 extent = bounds.max - bounds.min;
            // Half the mean edge of the bounds: extents 40, 20 and 30 give 90 / 3 * 0.5 = 15. An
            // empty mesh keeps the fixed 25.
            size = (extent.x + extent.y + extent.z) / 3.0f * 0.5f;
        }
        // The workplane setting takes precedence over the modifier's own wish to sit at the
        // target. With neither, the gizmo stays as cloned.
        if (app_state_base().edit_position_with_workplane) {
            added->gizmo = g_workplane.get_frame();
        } else if (added->place_gizmo_at_target) {
            const cVec3 centre = bounds.centre();
            // The axis ends are points, not directions: centre (5, 0, 2) puts z_end at (5, 0, 3)
            // and y_end at (5, 1, 2). The x end is derived from the others and therefore comes
            // last.
            added->gizmo.origin = centre;
            added->gizmo.z_end = centre + cVec3{0.0f, 0.0f, 1.0f};
            added->gizmo.y_end = centre + cVec3{0.0f, 1.0f, 0.0f};
            added->gizmo.update_x_end();
        }
        added->scale_size_params(size);
        added->cancel_by_key = 1;
    }
    // Runs after the guard's scope has closed, so the lock is not held by this function during the
    // preview.
    scene_render_services().render_layer_preview(*object);
}

bool ui3_Button_of_mdf::handle_mouse()
{
    if (!take_click()) return false;
    bind_switch();
    // Chosen anew at each click, since the current object may have changed. When blocked it is
    // null: the click adds nothing, but is still taken and runs the actions.
    if (kind == ui_modifier_catalogue)
        target_list = (g_scene.current && !is_blocked()) ? &g_scene.current->modifiers : nullptr;
    // take_click() has already taken the click for the whole button, so the byte is flipped here
    // instead of through the check box's own input. Returning early keeps a click on the box from
    // also selecting the row.
    if (has_switch && enabled_switch.mouse_over()) {
        if (cModificator* m = modifier()) m->enabled = m->enabled == 0 ? 1 : 0;
        enabled_switch.action.run_deferred();
        ui_actions_run_deferred(actions);
        return true;
    }
    if (target_list)
        add_copy();
    else if (stack_kind(kind) && list && index < static_cast<uint32_t>(list->count()))
        list->selected = static_cast<uint8_t>(index);
    ui_actions_run_deferred(actions);
    return true;
}

void ui3_Button_of_mdf::draw_preview(bool blocked, const cColor_rgba& colour)
{
    const cModificator* m = modifier();
    if (!m) return;
    const bool landscape = h < w;
    const int switch_width = has_switch ? enabled_switch.w : 0;
    // The list view returns before the fade counter, so its static sprites do not advance it.
    if (landscape && kind == ui_modifier_catalogue && ui_host().modifier_catalogue_list_view()) {
        sprite_draw_at(category_sprite(m->parent_id), x + h / 2, y + h / 2, h / 4, colour);
        return;
    }
    // The previews are stored in catalogue order. Looking up by id lets a stack entry, whose index
    // is its place in the stack, find the preview of its catalogue original.
    const int entry = g_modifier_catalogue().index_of_id(m->id);
    if (entry < 0 || static_cast<size_t>(entry) >= g_hint_panel.help_previews.size()) return;
    cHelp_frame_list& frames = g_hint_panel.help_previews[static_cast<size_t>(entry)];
    // Without a full set of frames nothing is drawn and the fade does not rise, so it begins with
    // the first preview that can be shown.
    if (frames.size() < k_preview_frames) return;
    g_mdf_preview_fade = std::min(k_fade_limit, g_mdf_preview_fade + 1);
    cOffscreen_framebuffer& frame =
        frames[static_cast<size_t>(modifier_preview_frame(ui_host().clock_seconds(), blocked))];
    if (landscape) {
        ui_painter().framebuffer(frame, x + switch_width, y, h, h, colour);
    } else {
        // The square frame over the width, centred, cut to the height less 2.
        const float fx = x, fy = y + (h - w) / 2.0f, side = w;
        // For w = 60, h = 100, y = 0 the frame lies at 20 to 80 and the limits 1 to 99 cut
        // nothing. For a square button the frame fills the height, and the first and last pixel
        // rows are cut.
        ui_painter().framebuffer_region(frame, fx, fy, side, side, fx, y + 1.0f, side, h - 2.0f, colour);
    }
}

void ui3_Button_of_mdf::draw_label(bool blocked, const cColor_rgba& preview_colour)
{
    text256 label = {};
    // Places are counted from 1 and shown for stacks of two or more entries: index 0 reads "1. "
    // before the name.
    if (list && list->count() > 1 && !target_list && kind != ui_modifier_catalogue) {
        text_from_int(label, static_cast<int>(index) + 1);
        text_add(label, ". ");
    }
    text_add(label, name_text);
    text256 shown;
    // A label cut to the width ends in a dot in place of its last character: "Displa" becomes
    // "Displ.". The test for an empty text keeps a very narrow button from showing a lone dot.
    if (fit_label(shown, label, w) && shown[0]) {
        text_drop_last(shown);
        text_add_char(shown, '.');
    }
    cColor_rgba c = g_current_color_scheme.text;
    // The blocked label takes the preview's reduced alpha, so both fade in together.
    if (blocked) c.a = preview_colour.a;
    const int switch_width = has_switch ? enabled_switch.w : 0;
    // Beside the preview the text starts after its square and the check box: x = 0, h = 20 and a
    // box of 20 give 42.
    if (h < w)
        ui_painter().text(x + h + 2 + switch_width, y + h / 2, shown, 3, c);
    else
        ui_painter().text(x + w / 2 + switch_width, y + h - ui_font_height() / 2, shown, 4, c);
}

void ui3_Button_of_mdf::draw()
{
    bind_switch();
    const cModificator* m = modifier();
    // Two cases share the dimmed look: a stack entry that is switched off, and a catalogue entry
    // that cannot be added now.
    const bool blocked =
        (has_switch && m && m->enabled == 0) || (kind == ui_modifier_catalogue && is_blocked());
    // A local byte is enough: the row switch bound to it below is a temporary that draws once and
    // is gone before the function returns.
    uint8_t selected = (has_switch && list && list->selected == index) ? 1 : 0;
    if (kind == ui_modifier_catalogue) {
        ui3_Button face(cUI_action{ui_action_call_function, nullptr, 1, nullptr}, "", nullptr, "", ui_button_plain);
        face.place_over(*this, 0);
        face.draw();
        draw_item_background(*this, true);
    } else {
        ui3_Switch row(&selected, 1, ui_switch_select, "", nullptr, "", ui_switch_header_marked);
        row.place_over(*this, 0);
        row.draw();
    }
    // White leaves the preview frames in their own colours; the other style tints them with the
    // accent at full brightness.
    cColor_rgba colour = ui_is_new_style() ? cColor_rgba{255, 255, 255, 255}
                                           : full_brightness(g_current_color_scheme.accent);
    colour.a = static_cast<uint8_t>(std::clamp(g_mdf_preview_fade, 0, 255));
    // At the full fade of 240 a blocked preview has alpha 24.
    if (blocked) colour = cColor_rgba{128, 128, 128, static_cast<uint8_t>(colour.a / 10)};
    // The colour was taken before this call raises the counter, so a step of the fade shows in the
    // next button drawn.
    draw_preview(blocked, colour);
    draw_label(blocked, colour);
    if (has_switch) enabled_switch.draw();
}

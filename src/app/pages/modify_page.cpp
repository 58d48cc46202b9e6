// The Modify page (the selected object's name and its modifier stack zone)
// and the switches of a stack modifier's boolean parameters.
#include <algorithm>

#include "app/panel_set.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_stack.h"
#include "render/view_controller.h"
#include "scene/scene_document.h"
#include "ui/elements/primitive_elements.h"
#include "ui/widgets/switch.h"
#include "ui/widgets/text_edit.h"

namespace {

// The fraction is cut off, not rounded, so 43.6 gives 43.
int ip(float v) { return static_cast<int>(v); }

// The builder is looked up at call time, so the page's hooks reach whichever builders are
// installed by then.
void object_changed() { panel_page_builders().object_changed_callback(); }

}  // namespace

void cPanel_set::build_modify_panel()
{
    const cPanel_metrics m = panel_metrics();
    const float u = m.u;
    g_view_controller.clear_fbo_cache();

    cPanel_page& p = page(9);
    p.set_name("Modify",
               "Almost all actions with objects making through modificators: creating new primitives, move, rotate, "
               "scale, deformations, etc");
    p.on_open = object_changed;
    p.on_refresh = object_changed;
    // Dropped before the zones are cleared, so that no pointer to a removed zone is left behind
    // while the page is rebuilt.
    object_stack_list = nullptr;
    p.top_list.clear();
    p.zones.clear();

    // Without a selected object the field has no text and does not edit.
    char* name = g_scene.current ? g_scene.current->name : nullptr;
    auto* field = new uie_text_edit(0, 0, name, true, ip(8 * u), ip(u), false, false, ui_text_filter_none, 3,
                                    nullptr, false);
    text_copy(field->name_text, "Name");
    field->set_description("Selected scene object name, click to edit.");
    p.add_element(field);

    uie_scrollable_arr stack(0, 0, m.cw - 4, 0);
    p.add_zone(stack, "Modifs");
    p.zones.tabs.back().set_description(
        "Modificator stack for selected object. You can add multiple modifiers, and continue to draw, even without "
        "applying them. For example to draw, using modificator 'Quick remesh' as a dynamic topology.");
    // This must point at the zone held by the page, because the local `stack` is gone once the
    // function returns.
    object_stack_list = &p.zones.zones.back();

    panel_page_builders().build_pivot_panel(*this);
}

void add_bool_param_switches(int index, Modificator_List_with_links& stack, uie_scrollable_arr& list, int x, int y)
{
    // An index outside the stack, such as a negative one, leaves the list untouched.
    if (index < 0 || index >= stack.count()) return;
    cModificator* modifier = stack[index];
    if (!modifier) return;
    const float u = panel_metrics().u;
    const cParam_bool_list& bools = modifier->bool_params;
    // The text needs all three kinds of parameter to be absent. A modifier with float parameters
    // alone gets neither the text nor a switch.
    if (bools.count == 0 && modifier->float_params.count == 0 && modifier->int_params.count == 0)
        list.add_item(new uie_text(ip(static_cast<float>(x) + 13.6f), y, "No parameters", 3), 2);
    // The smaller number wins, so a count of 5 with 4 records gives 4 switches and no read past
    // the records.
    const uint32_t n = std::min(bools.count, static_cast<uint32_t>(bools.records.size()));
    for (uint32_t i = 0; i < n; ++i) {
        const cParam_bool& param = modifier->bool_params[i];
        // Three switches fill a row. With u = 30, i = 4 lands in column 1 of row 1, at x + 60 and
        // y + 30.
        list.add_item(new uie_switch(x + static_cast<int>(i % 3) * ip(2 * u), y + static_cast<int>(i / 3) * ip(u),
                                     ip(2 * u), ip(u), param.name, 1, param.value_ptr, ui_switch_toggle,
                                     ui_align_centre, nullptr),
                      2);
    }
}

void add_selected_bool_param_switches(Modificator_List_with_links& stack, uie_scrollable_arr& list, int x, int y)
{
    // No check is needed here, since the callee does the range test on `selected`.
    add_bool_param_switches(stack.selected, stack, list, x, y);
}

// The hover tracking of the hint panel: the reports elements, groups and
// tabs make while they draw, the tick that turns them into the fade and
// the hold time, and the status line of a hovered element.
#include "ui/messages/hint_panel.h"

#include "foundation/text.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_element.h"
#include "ui/element/ui_host.h"

namespace {

// Seconds the UI keeps redrawing after a report of an element or a group.
constexpr float k_hover_fade_seconds = 0.1f;
// The hold time runs at this fraction of the elapsed time while the
// pointer's fifth button byte is set.
constexpr float k_button5_hold_rate = 0.125f;
constexpr int k_button5_byte = 4;

} // namespace

void cHint_panel::hover_element(const ui_element_with_name_n_description* element)
{
    if (!element) return;
    hovered_element = element;
    fade = k_hover_fade_seconds;
}

void cHint_panel::hover_group(const ui_element_with_name_n_description* group)
{
    if (!group) return;
    hovered_group = group;
    fade = k_hover_fade_seconds;
}

void cHint_panel::hover_tab(const uie_tab* tab)
{
    if (tab) hovered_tab = tab;
}

void cHint_panel::tick(float elapsed)
{
    fade -= elapsed;
    if (fade < 0.0f) fade = 0.0f;
    const cHover_identity now{hovered_tab, hovered_group, hovered_element, false};
    const cPointer_tracker_base& pointer = ui_pointer();
    const bool button5 = pointer.buttons[k_button5_byte] != 0;
    if (!(now == hover_identity) || pointer.any_button_held()) {
        hover_identity = now;
        hold_time = 0.0f;
    } else {
        hold_time += button5 ? elapsed * k_button5_hold_rate : elapsed;
    }
}

void ui_element_with_name_n_description::report_hover() { g_hint_panel.hover_element(this); }

void ui_element_with_name_n_description::report_group_hover() { g_hint_panel.hover_group(this); }

void set_status_with_key(const char* key_label, const char* description)
{
    const char* key = key_label ? key_label : "";
    if (!description || !description[0] || text_equal(description, key)) return;
    text256 status;
    if (key[0]) {
        text_join(status, "[", key);
        text_add(status, "] ");
        text_add(status, description);
    } else {
        text_copy(status, description);
    }
    ui_host().set_status_line(status);
}

// The hover tracking of the hint panel: the reports elements, groups and
// tabs make while they draw, and the tick that turns them into the fade and
// the hold time.
#include "ui/messages/hint_panel.h"

namespace {

// Seconds the UI keeps redrawing after a report of an element or a group.
constexpr float k_hover_fade_seconds = 0.1f;
// The hold time runs at this fraction of the elapsed time while the
// pointer's button-5 byte is set.
constexpr float k_button5_hold_rate = 0.125f;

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
    const bool button_held = false;
    const bool button5 = false;
    if (!(now == hover_identity) || button_held) {
        hover_identity = now;
        hold_time = 0.0f;
    } else {
        hold_time += button5 ? elapsed * k_button5_hold_rate : elapsed;
    }
}

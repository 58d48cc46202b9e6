// The group of scroll zones: one zone shown at a time, chosen by a column
// of tabs bound to the group's current index.
#include "ui/elements/scroll_zone_group.h"

#include "ui/element/pointer_tracker.h"
#include "ui/elements/element_menu.h"
#include "ui/messages/hint_panel.h"
#include "ui/theme/color_scheme.h"
#include "ui/widgets/element_buttons.h"

uie_group_of_scrollzones::uie_group_of_scrollzones(int px, int py, int pw, int ph, int tab_width, uint8_t orientation)
    : ui_element_with_name_n_description(px, py, pw, ph), tab_column_width(static_cast<int16_t>(tab_width)),
      tab_orientation(orientation)
{
}

// Defined here because the header only declares uie_tab, and destroying the vector of tabs needs
// the complete type.
uie_group_of_scrollzones::~uie_group_of_scrollzones() = default;

ui_element* uie_group_of_scrollzones::clone() const
{
    // The tab width of 0 makes the copy a group without a tab column, whatever the source had.
    auto* copy = new uie_group_of_scrollzones(x, y, w, h, 0, 0);
    text_copy(copy->name_text, name_text);
    text_copy(copy->description_text, description_text);
    return copy;
}

void uie_group_of_scrollzones::point_tabs_at_index()
{
    // Zones and tabs live in arrays held by value: a moved or copied group
    // renews the tabs' target before they are used.
    for (uie_tab& tab : tabs) tab.target = &current_zone;
}

void uie_group_of_scrollzones::add_zone(const uie_scrollable_arr& list, const char* tab_name)
{
    // The tab count before the append is the new zone's index, since with a tab column both
    // vectors grow together. It is stored in a byte.
    const int n = static_cast<int>(tabs.size());
    const int a = tab_column_width;
    if (a > 0 && tab_orientation == 0) {
        // With the group at y = 40, the third tab (n = 2) starts at 40 + 1 + 32 = 73.
        tabs.emplace_back(x + 1, y + 1 + 16 * n, a - 1, 16, tab_name, static_cast<uint8_t>(n), &current_zone, 0);
    } else if (a > 0) {
        int below = 0;
        // Vertical tabs get no height from here, so the next position is the sum of the heights
        // already there.
        for (const uie_tab& tab : tabs) below += tab.h;
        tabs.emplace_back(x + 1, y + 1 + below, tab_name, static_cast<uint8_t>(n), &current_zone, 1);
    } else {
        for (uie_scrollable_arr& zone : zones) zone.clear();
        zones.clear();
    }
    uie_scrollable_arr zone = list;
    zone.w = static_cast<int16_t>(w - a - 1);
    zone.h = static_cast<int16_t>(h - 2);
    // Moving by the difference, instead of assigning x and y, carries the shared items along and
    // keeps their place within the list.
    zone.move_by(x + a - zone.x, y + 1 - zone.y);
    zones.push_back(std::move(zone));
}

void uie_group_of_scrollzones::clear()
{
    for (uie_scrollable_arr& zone : zones) zone.clear();
    zones.clear();
    tabs.clear();
    current_zone = 0;
}

void uie_group_of_scrollzones::move_by(int dx, int dy)
{
    ui_element::move_by(dx, dy);
    for (uie_scrollable_arr& zone : zones) zone.move_by(dx, dy);
    for (uie_tab& tab : tabs) tab.move_by(dx, dy);
}

bool uie_group_of_scrollzones::handle_mouse()
{
    point_tabs_at_index();
    // The zone's answer is not passed on: the return value speaks for the tabs alone.
    if (current_zone < zones.size()) zones[current_zone].handle_mouse();
    bool taken = false;
    for (uie_tab& tab : tabs) {
        // A press on a tab closes the open drop-down; the tab still takes
        // its click, which selects its zone.
        const bool pressed_here = tab.mouse_over_pressed();
        if (pressed_here) uie_menu::close_all();
        // Once one tab has taken the event the later ones get no handle_mouse, though their press
        // test still runs.
        if (!taken && tab.handle_mouse()) taken = true;
        if (pressed_here) taken = true;
    }
    if (external_index) *external_index = current_zone;
    return taken;
}

void uie_group_of_scrollzones::draw()
{
    if (zones.empty()) return;
    if (mouse_over()) {
        g_hint_panel.hover_group(this);
        for (const uie_tab& tab : tabs)
            if (tab.mouse_over()) g_hint_panel.hover_tab(&tab);
    }
    if (tab_column_width > 0 && !tabs.empty()) {
        ui_element column(x, y, tabs[0].w + 1, h);
        column.fill(g_current_color_scheme.face_dark);
        point_tabs_at_index();
        for (uie_tab& tab : tabs) tab.draw();
    }
    // An index without a zone still leaves the tab column drawn, so another zone can be chosen.
    if (current_zone >= zones.size()) return;
    uie_scrollable_arr& zone = zones[current_zone];
    zone.draw();
    // The tab stands in for its zone, which has no name or description of its own. Coming after
    // the zone's draw, this report replaces any element the items reported while drawing.
    if (zone.mouse_over() && current_zone < tabs.size()) g_hint_panel.hover_element(&tabs[current_zone]);
}

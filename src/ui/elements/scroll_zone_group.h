#pragma once
// uie_group_of_scrollzones: several scroll lists (zones) in one rectangle,
// with a column of tabs that chooses the zone shown. Without a tab column
// the group shows exactly one zone. An external byte may follow the current
// zone index. Zones and tabs are held by value; each zone shares its items
// with the list it was added from. Main thread only.
#include <cstdint>
#include <vector>

#include "ui/element/ui_element.h"
#include "ui/elements/scroll_list.h"

class uie_tab;

class uie_group_of_scrollzones : public ui_element_with_name_n_description {
public:
    std::vector<uie_scrollable_arr> zones;
    std::vector<uie_tab> tabs;
    uint8_t current_zone = 0;
    int16_t tab_column_width = 0;  // 0: no tabs
    uint8_t tab_orientation = 0;   // 0 horizontal tabs 16 pixels apart, 1 vertical tabs
    uint8_t* external_index = nullptr;  // receives the current index after each input

    uie_group_of_scrollzones(int px, int py, int pw, int ph, int tab_width, uint8_t orientation);
    // Destroys the tabs and the zones.
    ~uie_group_of_scrollzones() override;
    // The rectangle, name and description only: no zones, no tabs.
    ui_element* clone() const override;
    void move_by(int dx, int dy) override;
    bool handle_mouse() override;
    void draw() override;

    // A tab for the zone (with a tab column), the list resized to the group
    // right of the column and added as a zone sharing its items. Without a
    // tab column every earlier zone is emptied and dropped first.
    void add_zone(const uie_scrollable_arr& list, const char* tab_name);
    // Releases every zone's items, drops zones and tabs; index 0.
    void clear();

private:
    void point_tabs_at_index();
};

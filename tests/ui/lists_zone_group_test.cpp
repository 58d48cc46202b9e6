// Groups of scroll zones: the tab column's placement (horizontal and
// vertical tabs), the zone a tab click shows with the external index
// following, a single zone without tabs, copies and clearing.
#include <gtest/gtest.h>

#include <memory>

#include "ui/elements/element_menu.h"
#include "ui/elements/scroll_zone_group.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/element_buttons.h"
#include "support/ui_widget_fixture.h"

namespace {

class cDrawn_element : public ui_element {
public:
    cDrawn_element(int px, int py, int pw, int ph) : ui_element(px, py, pw, ph) {}
    void draw() override { ++drawn; }
    int drawn = 0;
};

class ListsZoneGroup : public cWidget_test {
protected:
    void TearDown() override
    {
        g_open_menu_list = nullptr;
        ui_main().deferred_actions.clear();
        cWidget_test::TearDown();
    }
    // A list at (0, 0) holding one 50 x 20 item at its corner.
    static uie_scrollable_arr list_with(std::shared_ptr<cDrawn_element>& item)
    {
        uie_scrollable_arr list(0, 0, 60, 60);
        item = std::make_shared<cDrawn_element>(0, 0, 50, 20);
        list.add_item(item, 0);
        return list;
    }
};

}  // namespace

TEST_F(ListsZoneGroup, horizontal_tabs_stack_16_pixels_apart_and_zones_fill_the_rest)
{
    uie_group_of_scrollzones group(10, 20, 200, 100, 40, 0);
    std::shared_ptr<cDrawn_element> items[3];
    for (int i = 0; i < 3; ++i) group.add_zone(list_with(items[i]), i == 0 ? "one" : i == 1 ? "two" : "three");
    ASSERT_EQ(group.tabs.size(), 3u);
    ASSERT_EQ(group.zones.size(), 3u);
    EXPECT_EQ(group.tabs[2].y, 53);  // y + 1 + 16 x 2
    EXPECT_EQ(group.tabs[2].x, 11);
    EXPECT_EQ(group.tabs[2].w, 39);
    EXPECT_EQ(group.tabs[2].h, 16);
    EXPECT_EQ(group.tabs[2].on_value, 2);
    EXPECT_STREQ(group.tabs[2].name(), "three");
    const uie_scrollable_arr& zone = group.zones[1];
    EXPECT_EQ(zone.x, 50);
    EXPECT_EQ(zone.y, 21);
    EXPECT_EQ(zone.w, 159);
    EXPECT_EQ(zone.h, 98);
    // The zone shares the list's item, moved with it.
    EXPECT_EQ(zone.items[0].get(), items[1].get());
    EXPECT_EQ(items[1]->x, 50);
    EXPECT_EQ(items[1]->y, 21);

    group.move_by(5, 5);
    EXPECT_EQ(group.tabs[2].y, 58);
    EXPECT_EQ(group.zones[1].x, 55);
    EXPECT_EQ(items[1]->y, 26);
}

TEST_F(ListsZoneGroup, vertical_tabs_stack_by_their_text_widths)
{
    uie_group_of_scrollzones group(0, 0, 200, 200, 17, 1);
    std::shared_ptr<cDrawn_element> a, b, c;
    group.add_zone(list_with(a), "abc");  // 3 characters of 8 pixels: 24 high
    group.add_zone(list_with(b), "de");
    group.add_zone(list_with(c), "f");
    EXPECT_EQ(group.tabs[0].y, 1);
    EXPECT_EQ(group.tabs[0].h, 24);
    EXPECT_EQ(group.tabs[0].w, 16);
    EXPECT_EQ(group.tabs[1].y, 25);
    EXPECT_EQ(group.tabs[2].y, 41);
    EXPECT_EQ(group.tabs[2].orientation, 1);
}

TEST_F(ListsZoneGroup, clicking_a_tab_shows_its_zone_and_the_external_index_follows)
{
    uie_group_of_scrollzones group(0, 0, 200, 100, 40, 0);
    uint8_t shown = 9;
    group.external_index = &shown;
    std::shared_ptr<cDrawn_element> items[3];
    for (int i = 0; i < 3; ++i) group.add_zone(list_with(items[i]), "tab");
    uie_scrollable_arr open_list;
    g_open_menu_list = &open_list;

    pointer.press(20, 40);  // the third tab: (1, 33, 39, 16)
    EXPECT_TRUE(group.handle_mouse());
    EXPECT_EQ(group.current_zone, 2);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(g_open_menu_list, nullptr) << "a tab press closes the open drop-down";
    pointer.release();

    pointer.move_to(300, 300);
    group.draw();
    EXPECT_EQ(items[0]->drawn, 0);
    EXPECT_EQ(items[2]->drawn, 1);

    // Another tab takes the next click.
    pointer.press(20, 10);  // the first tab
    EXPECT_TRUE(group.handle_mouse());
    EXPECT_EQ(group.current_zone, 0);
    EXPECT_EQ(shown, 0);
    pointer.release();
    // Away from the tabs: the zone gets the event, the group reports none.
    pointer.press(100, 50);
    EXPECT_FALSE(group.handle_mouse());
    EXPECT_EQ(shown, 0);
}

TEST_F(ListsZoneGroup, without_a_tab_column_the_group_keeps_only_the_last_zone)
{
    uie_group_of_scrollzones group(0, 0, 100, 100, 0, 0);
    std::shared_ptr<cDrawn_element> first, second;
    group.add_zone(list_with(first), "a");
    group.add_zone(list_with(second), "b");
    EXPECT_TRUE(group.tabs.empty());
    ASSERT_EQ(group.zones.size(), 1u);
    EXPECT_EQ(group.zones[0].items[0].get(), second.get());
    EXPECT_EQ(first.use_count(), 1) << "the dropped zone released its item";
    EXPECT_EQ(group.zones[0].x, 0);
    EXPECT_EQ(group.zones[0].y, 1);
    EXPECT_EQ(group.zones[0].w, 99);
}

TEST_F(ListsZoneGroup, copies_carry_the_rectangle_and_texts_only_and_clear_releases_everything)
{
    uie_group_of_scrollzones group(3, 4, 100, 90, 20, 0);
    text_copy(group.name_text, "Panels");
    std::shared_ptr<cDrawn_element> item;
    group.add_zone(list_with(item), "a");
    group.current_zone = 0;
    std::unique_ptr<ui_element> copy(group.clone());
    auto* g = static_cast<uie_group_of_scrollzones*>(copy.get());
    EXPECT_EQ(g->x, 3);
    EXPECT_EQ(g->h, 90);
    EXPECT_STREQ(g->name(), "Panels");
    EXPECT_TRUE(g->zones.empty());
    EXPECT_TRUE(g->tabs.empty());
    painter.clear();
    g->draw();
    EXPECT_TRUE(painter.empty()) << "no zones: nothing drawn";

    group.current_zone = 3;
    group.clear();
    EXPECT_TRUE(group.zones.empty());
    EXPECT_TRUE(group.tabs.empty());
    EXPECT_EQ(group.current_zone, 0);
    EXPECT_EQ(item.use_count(), 1);
}

// The panel columns' exclusive items and the element-list helper.
#include <gtest/gtest.h>

#include <vector>

#include "ui/element/ui_element.h"
#include "ui/panel/panel_columns.h"

namespace {

// Counts its destructions, so the test sees every record freed once.
int g_destroyed = 0;
struct cCounted_element : ui_element {
    ~cCounted_element() override { ++g_destroyed; }
};

struct cColumn {
    uint8_t shown = 1;
    uint8_t auto_hide = 0;
};

}  // namespace

TEST(panel_columns, clearing_the_selection_closes_only_the_auto_hide_columns)
{
    cColumn top, tools, drop_a, drop_b;
    drop_a.auto_hide = 1;
    drop_b.auto_hide = 1;
    const size_t before = exclusive_item_count();
    for (cColumn* c : {&top, &tools, &drop_a, &drop_b}) register_exclusive_item(&c->shown, &c->auto_hide);
    // Registering a column twice keeps one entry.
    register_exclusive_item(&drop_b.shown, &drop_b.auto_hide);
    ASSERT_EQ(exclusive_item_count(), before + 4);

    clear_exclusive_selection();
    EXPECT_EQ(top.shown, 1);
    EXPECT_EQ(tools.shown, 1);
    EXPECT_EQ(drop_a.shown, 0);
    EXPECT_EQ(drop_b.shown, 0);

    // A group header opens its own column after the clear: only it stays open.
    drop_a.shown = 1;
    clear_exclusive_selection();
    drop_b.shown = 1;
    EXPECT_EQ(drop_a.shown, 0);
    EXPECT_EQ(drop_b.shown, 1);

    // An unregistered column is no longer touched.
    unregister_exclusive_item(&drop_b.shown);
    clear_exclusive_selection();
    EXPECT_EQ(drop_b.shown, 1);
    for (cColumn* c : {&top, &tools, &drop_a}) unregister_exclusive_item(&c->shown);
    EXPECT_EQ(exclusive_item_count(), before);
}

TEST(panel_columns, freeing_an_element_list_destroys_each_record_once_and_empties_it)
{
    g_destroyed = 0;
    std::vector<ui_element*> list{new cCounted_element, nullptr, new cCounted_element, new cCounted_element};
    element_list_free(list);
    EXPECT_EQ(g_destroyed, 3);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.capacity(), 0u);
    element_list_free(list);
    EXPECT_EQ(g_destroyed, 3);
}

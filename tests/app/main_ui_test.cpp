// The main UI object: its panels, their drawing order and initial values.
#include "app/main_ui.h"

#include <gtest/gtest.h>

TEST(main_ui, panels_are_registered_in_drawing_order)
{
    const auto& list = g_main_ui.panel_list;
    ASSERT_EQ(list.size(), 46u);
    EXPECT_EQ(list.front(), &g_main_ui.drawing_settings_panel);
    EXPECT_EQ(list[35], &g_main_ui.popup_panel);
    EXPECT_EQ(list[36], &g_main_ui.popup_text_panel);
    EXPECT_EQ(list[37], &g_main_ui.preference_pages[0]);
    EXPECT_EQ(list.back(), &g_main_ui.preference_pages[8]);
}

// Scroll lists and element menus: shared items, the widened pointer test,
// right-drag and bar scrolling with their end limits, the clipped drawing of
// partly visible items, the bar's hint box; the one open drop-down.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/services.h"
#include "render/view_controller.h"
#include "ui/elements/element_menu.h"
#include "ui/elements/primitive_elements.h"
#include "ui/elements/scroll_list.h"
#include "ui/messages/hint_panel.h"
#include "ui/panel/ui_main_base.h"
#include "support/ui_widget_fixture.h"

namespace {

// An element that counts the events it is offered and takes them when asked.
class cCounting_element : public ui_element {
public:
    cCounting_element(int px, int py, int pw, int ph, bool takes) : ui_element(px, py, pw, ph), takes_(takes) {}
    bool handle_mouse() override
    {
        ++offered;
        return takes_;
    }
    void draw() override { ++drawn; }
    int offered = 0;
    int drawn = 0;

private:
    bool takes_;
};

class ListsScroll : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        saved_size_ = g_ui_size;
        saved_hold_ = g_hint_panel.hold_time;
        g_ui_size = 0;  // S = 15: the bar is 11 pixels wide
        g_hint_panel.hold_time = 0.0f;
        g_current_color_scheme.shade = {3, 4, 5, 255};
    }
    void TearDown() override
    {
        g_ui_size = saved_size_;
        g_hint_panel.hold_time = saved_hold_;
        g_open_menu_list = nullptr;
        g_view_controller.clear_fbo_cache();
        ui_main().deferred_actions.clear();
        cWidget_test::TearDown();
    }
    // Items 40 high at y = 0, 40, ... relative to the list, added with margin 2:
    // (2, 40 i + 2, 86, 40) in a list at (0, 0, 100, 100).
    static void fill(uie_scrollable_arr& list, int count)
    {
        for (int i = 0; i < count; ++i) list.add_item(new cCounting_element(0, 40 * i, 90, 44, false), 2);
    }
    // Some vertex in the shade's red, green and blue: fades, track or grips.
    bool drew_shade() const
    {
        for (const cPrimitive_run& run : painter.gl.runs)
            for (const cPrimitive_vertex& v : run.vertices)
                if (v.colour.r == 3 && v.colour.g == 4 && v.colour.b == 5) return true;
        return false;
    }

private:
    int32_t saved_size_ = 0;
    float saved_hold_ = 0.0f;
};

}  // namespace

TEST_F(ListsScroll, empty_list_draws_nothing_and_never_scrolls)
{
    uie_scrollable_arr list(0, 0, 100, 100);
    EXPECT_EQ(list.content_top(), 32767);
    EXPECT_EQ(list.content_bottom(), 0);
    EXPECT_FALSE(list.content_overflows());
    pointer.press(50, 50, pointer_right);
    pointer.move_to(50, 90);
    list.draw();
    list.scroll_by(20);
    EXPECT_TRUE(painter.empty());
    EXPECT_TRUE(list.items.empty());
}

TEST_F(ListsScroll, items_are_placed_relative_to_the_list_and_shared_by_copies)
{
    uie_scrollable_arr list(10, 20, 100, 100);
    auto item = std::make_shared<cCounting_element>(0, 5, 50, 30, false);
    list.add_item(item, 2);
    EXPECT_EQ(item->x, 12);
    EXPECT_EQ(item->y, 27);
    EXPECT_EQ(item->w, 46);
    EXPECT_EQ(item->h, 26);
    {
        std::unique_ptr<ui_element> copy(list.clone());
        EXPECT_EQ(static_cast<uie_scrollable_arr*>(copy.get())->items[0].get(), item.get());
        list.clear();
        EXPECT_EQ(item.use_count(), 2);  // this test and the copy
    }
    EXPECT_EQ(item.use_count(), 1);
    list.add_item(item, 0);
    list.move_by(5, -5);
    EXPECT_EQ(list.x, 15);
    EXPECT_EQ(item->x, 27);
    EXPECT_EQ(item->y, 42);
}

TEST_F(ListsScroll, fitting_list_ignores_a_right_drag_and_shows_no_bar_or_fades)
{
    uie_scrollable_arr list(0, 0, 100, 100);
    fill(list, 2);  // bottom 82
    pointer.press(50, 50, pointer_right);
    pointer.move_to(50, 90);
    list.draw();
    EXPECT_EQ(list.items[0]->y, 2);
    EXPECT_EQ(list.items[1]->y, 42);
    EXPECT_FALSE(drew_shade());
    EXPECT_EQ(static_cast<cCounting_element*>(list.items[0].get())->drawn, 1);
}

TEST_F(ListsScroll, right_drag_moves_the_content_two_and_a_half_times_the_pointer)
{
    uie_scrollable_arr list(0, 0, 100, 100);
    fill(list, 5);  // content 2 .. 202
    ASSERT_TRUE(list.content_overflows());
    EXPECT_FLOAT_EQ(list.scroll_fraction(), 0.0f);
    pointer.press(50, 50, pointer_right);
    pointer.move_to(50, 40);  // 10 up: the content 25 up
    list.draw();
    EXPECT_EQ(list.items[0]->y, -23);
    // Dragging down past the top stops the first item at y + 2.
    pointer.move_to(50, 90);
    list.draw();
    EXPECT_EQ(list.items[0]->y, 2);
    EXPECT_TRUE(drew_shade());
}

TEST_F(ListsScroll, bar_drag_to_the_end_puts_the_last_bottom_at_y_plus_h_minus_2_then_refuses)
{
    uie_scrollable_arr list(0, 0, 100, 100);
    fill(list, 5);
    // Track (87, 2, 11, 96); thumb 48 high (100 / 200 of the track) at 2.
    pointer.press(92, 10);
    pointer.move_to(92, 110);  // 100 down: 100 x 96 / 48 = 200 pixels of content
    list.draw();
    EXPECT_EQ(list.content_bottom(), 98);
    EXPECT_EQ(list.items[0]->y, -102);
    EXPECT_FLOAT_EQ(list.scroll_fraction(), 1.0f);
    list.scroll_by(-10);
    EXPECT_EQ(list.content_bottom(), 98);
    list.scroll_by(30);
    EXPECT_EQ(list.items[0]->y, -72);
}

TEST_F(ListsScroll, content_left_past_an_end_is_clamped_back_in_one_draw)
{
    uie_scrollable_arr list(0, 0, 100, 100);
    fill(list, 5);
    list.move_items(0, 300);  // the first top far below y + 2
    list.draw();
    EXPECT_EQ(list.items[0]->y, 2);
    list.move_items(0, -1000);  // the last bottom far above y + h - 2
    list.draw();
    EXPECT_EQ(list.content_bottom(), 98);
}

TEST_F(ListsScroll, pointer_test_widens_left_and_up_and_skips_the_bar_strip_and_hidden_items)
{
    uie_scrollable_arr list(0, 0, 100, 100);
    auto visible = std::make_shared<cCounting_element>(0, 0, 90, 40, true);
    auto hidden = std::make_shared<cCounting_element>(0, 300, 90, 40, true);
    list.add_item(hidden, 0);
    list.add_item(visible, 0);
    pointer.move_to(-60, -40);  // left and above the list, within its own size
    EXPECT_TRUE(list.handle_mouse());
    EXPECT_EQ(hidden->offered, 0);
    EXPECT_EQ(visible->offered, 1);
    pointer.move_to(-120, 50);
    EXPECT_FALSE(list.handle_mouse());
    // Overflowing (content 0 .. 340): the 15-pixel bar strip at the right is excluded.
    pointer.move_to(90, 50);
    EXPECT_FALSE(list.handle_mouse());
    pointer.move_to(85, 50);
    EXPECT_TRUE(list.handle_mouse());
}

TEST_F(ListsScroll, partly_visible_item_is_drawn_from_its_cache_slot_clipped_to_the_list)
{
    uie_scrollable_arr list(0, 0, 100, 100);
    fill(list, 5);
    list.move_items(0, -22);  // first item (2, -20, 86, 40): half visible
    auto* first = static_cast<cCounting_element*>(list.items[0].get());
    list.draw();  // requests the slot
    EXPECT_EQ(first->drawn, 0);
    EXPECT_GE(first->fbo_cache_index, 0);
    painter.clear();
    list.draw();
    ASSERT_FALSE(painter.framebuffers.empty());
    const cRecorded_framebuffer& part = painter.framebuffers[0];
    EXPECT_FLOAT_EQ(part.y, 0.0f);
    EXPECT_FLOAT_EQ(part.h, 20.0f);
    EXPECT_FLOAT_EQ(part.x, 2.0f);
    EXPECT_FLOAT_EQ(part.w, 86.0f);
    EXPECT_EQ(first->drawn, 0);
    EXPECT_EQ(static_cast<cCounting_element*>(list.items[1].get())->drawn, 2);
}

TEST_F(ListsScroll, bar_hint_box_shows_after_a_rest_of_more_than_a_second_and_a_half)
{
    uie_scrollable_arr list(0, 0, 100, 100);
    fill(list, 5);
    pointer.move_to(92, 80);  // over the track, below the thumb
    g_hint_panel.hold_time = 1.5f;
    list.draw();
    EXPECT_EQ(text("You can hold"), nullptr);
    g_hint_panel.hold_time = 1.6f;
    list.draw();
    // Centred at x + w / 2 - b = 39, y + h / 2 - 16, y + h / 2, y + h / 2 + 16.
    ASSERT_NE(text("You can hold"), nullptr);
    EXPECT_EQ(text("You can hold")->x, 39);
    EXPECT_EQ(text("You can hold")->y, 34);
    ASSERT_NE(text("Right Mouse Button"), nullptr);
    EXPECT_EQ(text("Right Mouse Button")->y, 50);
    ASSERT_NE(text("to scroll"), nullptr);
    EXPECT_EQ(text("to scroll")->y, 66);
}

namespace {

void menu_clicked() {}

class ListsMenu : public ListsScroll {
protected:
    void SetUp() override
    {
        ListsScroll::SetUp();
        saved_window_ = g_window_height;
        g_window_height = 600;
    }
    void TearDown() override
    {
        g_window_height = saved_window_;
        ListsScroll::TearDown();
    }
    void click(int px, int py)
    {
        pointer.press(px, py);
        pointer.release();
        pointer.press(px, py);
    }

private:
    int16_t saved_window_ = 1;
};

}  // namespace

TEST_F(ListsMenu, menu_items_stack_in_the_drop_down_whose_height_fits_the_window)
{
    uie_menu menu(0, 0, 100, 20, "Create", menu_clicked);
    menu.list = uie_scrollable_arr(0, 30, 100, 0);
    auto first = std::make_shared<uie_line_hor>(0, 0, 50, 20);
    menu.add_item(first);
    menu.add_item(new uie_line_hor(0, 20, 50, 20));
    EXPECT_EQ(first->x, 2);
    EXPECT_EQ(first->y, 2);
    EXPECT_EQ(first->w, 96);
    EXPECT_EQ(menu.list.items[1]->y, 22);
    menu.open();
    EXPECT_EQ(g_open_menu_list, &menu.list);
    EXPECT_EQ(menu.list.h, 48);  // content 40 + 8
    uie_menu::close_all();
    g_window_height = 60;
    menu.open();
    EXPECT_EQ(menu.list.h, 30);  // window 60 - list y 30
    menu.list.h = 5;
    menu.open();  // already open: nothing
    EXPECT_EQ(menu.list.h, 5);
}

TEST_F(ListsMenu, second_click_on_any_menu_closes_the_open_drop_down_without_opening_another)
{
    uie_menu a(0, 0, 100, 20, "A", menu_clicked), b(0, 30, 100, 20, "B", nullptr);
    a.list = uie_scrollable_arr(0, 20, 100, 0);
    b.list = uie_scrollable_arr(0, 50, 100, 0);
    click(50, 10);
    EXPECT_TRUE(a.handle_mouse());
    EXPECT_EQ(g_open_menu_list, &a.list);
    ASSERT_EQ(ui_main().deferred_actions.size(), 1u);
    EXPECT_EQ(ui_main().deferred_actions[0], &menu_clicked);
    click(50, 10);
    EXPECT_TRUE(a.handle_mouse());
    EXPECT_EQ(g_open_menu_list, nullptr);
    click(50, 10);
    EXPECT_TRUE(a.handle_mouse());
    click(50, 40);
    EXPECT_TRUE(b.handle_mouse());
    EXPECT_EQ(g_open_menu_list, nullptr) << "the click on B only closed A's drop-down";
    // Moving a menu closes the open drop-down and carries its list along.
    a.open();
    a.move_by(0, 10);
    EXPECT_EQ(g_open_menu_list, nullptr);
    EXPECT_EQ(a.list.y, 30);
}

TEST_F(ListsMenu, destroying_the_menu_of_the_open_drop_down_clears_it)
{
    auto menu = std::make_unique<uie_menu>(0, 0, 100, 20, "A", nullptr);
    menu->open();
    ASSERT_EQ(g_open_menu_list, &menu->list);
    std::unique_ptr<ui_element> copy(menu->clone());
    copy.reset();
    EXPECT_EQ(g_open_menu_list, &menu->list) << "a copy's drop-down is not the open one";
    menu.reset();
    EXPECT_EQ(g_open_menu_list, nullptr);
}

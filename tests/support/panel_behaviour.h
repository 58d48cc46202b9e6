#pragma once
// What the panel behaviour tests (drawing, input, menus, scrolling) share: a
// main UI object of its own for each test with a 1920 x 1080 window and a
// unit of 20 pixels, restored afterwards; an element that takes a pending
// click and counts it, with a hotkey field, a name and a description; and
// function actions that count their calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/services.h"
#include "support/ui_recorders.h"
#include "render/display_frame.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_element.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"

class cPanel_behaviour_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_width_ = g_window_width;
        saved_height_ = g_window_height;
        set_window(1920, 1080);
        main_ = std::make_unique<cUI_main_base>();
        main_->metrics.unit = 20;
        ui_pointer().reset();
    }
    void TearDown() override
    {
        main_.reset();
        g_dragged_element = nullptr;
        g_scrolled_panel = nullptr;
        ui_pointer().reset();
        g_window_width = saved_width_;
        g_window_height = saved_height_;
    }

    static void set_window(int w, int h)
    {
        g_window_width = static_cast<int16_t>(w);
        g_window_height = static_cast<int16_t>(h);
    }
    cUI_main_base& main() { return *main_; }

private:
    std::unique_ptr<cUI_main_base> main_;
    int16_t saved_width_ = 0;
    int16_t saved_height_ = 0;
};

class cClick_taker : public ui_element_with_name_n_description {
public:
    explicit cClick_taker(const char* label = "", const char* text = "", int key = 0)
        : ui_element_with_name_n_description(0, 0, 0, 0, label, text), hotkey_code(key)
    {
    }

    bool handle_mouse() override
    {
        if (!take_click()) return false;
        ++clicks;
        return true;
    }
    void draw() override
    {
        ++draws;
        if (draw_log) draw_log->push_back(this);
    }
    int* hotkey() override { return &hotkey_code; }
    void tick(int elapsed_ms) override { ticked_ms += elapsed_ms; }

    int hotkey_code = 0;
    int clicks = 0;
    int draws = 0;
    int ticked_ms = 0;
    std::vector<const ui_element*>* draw_log = nullptr;  // each draw appends the element
};

// Call counters for function actions; reset them at the start of a test.
struct cAction_counts {
    static inline int use = 0;
    static inline int hold = 0;
    static inline int menu = 0;
    static void reset() { use = hold = menu = 0; }
    static void count_use() { ++use; }
    static void count_hold() { ++hold; }
    static void count_menu() { ++menu; }
};

// The behaviour fixture with a scripted pointer and a routed left click;
// the action counters start at zero.
class cPanel_click_test : public cPanel_behaviour_test {
protected:
    void SetUp() override
    {
        cPanel_behaviour_test::SetUp();
        cAction_counts::reset();
    }

    // A left click at (px, py) routed to the panel, the button released afterwards.
    bool click(cTri_UI_Panel& panel, int px, int py)
    {
        pointer.move_to(px, py);
        pointer.press(px, py);
        const bool taken = panel_route_input(panel);
        pointer.release();
        return taken;
    }

    cScripted_pointer pointer;
};

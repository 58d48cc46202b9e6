#pragma once
// The set-up of the input tests: a scripted platform (the event's modifier
// bits, the asynchronous modifiers, Caps Lock, counted redisplays), the
// application ready, the key tables, the tracker, the navigation scheme and
// the view controller fresh, and the hotkeys file in a temporary folder.
// Everything global is put back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/app_state.h"
#include "app/main_ui.h"
#include "app/input/input_state.h"
#include "app/input/navigation_scheme.h"
#include "app/input/pointer_tracker.h"
#include "app/platform/key_state.h"
#include "foundation/app_state_base.h"
#include "foundation/text.h"
#include "render/view_controller.h"
#include "ui/widgets/text_edit.h"
#include "support/recorders.h"
#include "support/temp_folder.h"

// The event's modifier bits and counted redisplays; the asynchronous
// modifiers and Caps Lock through the platform's key state.
class cScripted_input_platform : public cInput_platform, public cKey_state_source {
public:
    int window_modifiers() override { return modifiers; }
    void post_redisplay() override { ++redisplays; }
    void draw_frame_now() override { ++frames_drawn; }
    bool key_held(int vk) override
    {
        return (vk == k_vk_control && async.ctrl) || (vk == k_vk_alt && async.alt) ||
               (vk == k_vk_shift && async.shift);
    }
    bool caps_lock_toggled() override { return caps_lock; }

    int modifiers = 0;
    cModifier_keys async;
    bool caps_lock = false;
    int redisplays = 0;
    int frames_drawn = 0;
};

class cInput_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        install_input_platform(&platform);
        install_key_state_source(&platform);
        // Presses noted by earlier tests are taken.
        for (int vk : {k_vk_control, k_vk_alt, k_vk_shift}) (void)async_key_down(vk);
        saved_ready_ = g_app_ready.load();
        g_app_ready.store(1);
        clear_key_state();
        g_pointer_tracker.reset_tracker();
        install_pointer_tracker(&g_pointer_tracker);  // a scripted pointer of another test may have replaced it
        g_navigation_scheme.type = 0;
        g_view_controller = cView_controller();
        text_copy(saved_base_, app_state_base().base_folder);
        folder.make_folder("user");
        text_copy(app_state_base().base_folder, folder.path().c_str());
        // The main UI's panels hidden: the pointer is in the viewport
        // wherever a test puts it, unless the test shows a panel.
        for (cTri_UI_Panel* p : g_main_ui.panel_list) {
            shown_.push_back({p, p->conditions.enabled});
            p->conditions.enabled = 0;
        }
    }
    void TearDown() override
    {
        for (const auto& [p, enabled] : shown_)
            if (std::find(g_main_ui.panel_list.begin(), g_main_ui.panel_list.end(), p) != g_main_ui.panel_list.end())
                p->conditions.enabled = enabled;
        shown_.clear();
        g_active_text_edit = nullptr;
        g_view_controller = cView_controller();
        g_pointer_tracker.reset_tracker();
        clear_key_state();
        text_copy(app_state_base().base_folder, saved_base_);
        g_app_ready.store(saved_ready_);
        for (int vk : {k_vk_control, k_vk_alt, k_vk_shift}) (void)async_key_down(vk);
        install_key_state_source(nullptr);
        install_input_platform(nullptr);
    }

    cScripted_input_platform platform;
    cRecording_ui_services messages;
    cTemp_folder folder;

private:
    std::vector<std::pair<cTri_UI_Panel*, uint8_t>> shown_;
    uint8_t saved_ready_ = 0;
    text256 saved_base_ = {};
};

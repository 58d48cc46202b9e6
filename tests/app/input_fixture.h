#pragma once
// The set-up of the input tests: a scripted platform (the event's modifier
// bits, the asynchronous modifiers, Caps Lock, counted redisplays), the
// application ready, the key tables, the tracker, the navigation scheme and
// the view controller fresh, and the hotkeys file in a temporary folder.
// Everything global is put back afterwards.
#include <gtest/gtest.h>

#include "app/app_state.h"
#include "app/input/input_state.h"
#include "app/input/navigation_scheme.h"
#include "app/input/pointer_tracker.h"
#include "foundation/app_state_base.h"
#include "foundation/text.h"
#include "render/view_controller.h"
#include "ui/widgets/text_edit.h"
#include "support/recorders.h"
#include "support/temp_folder.h"

class cScripted_input_platform : public cInput_platform {
public:
    int window_modifiers() override { return modifiers; }
    cModifier_keys async_modifiers() override { return async; }
    bool caps_lock_on() override { return caps_lock; }
    void post_redisplay() override { ++redisplays; }
    void draw_frame_now() override { ++frames_drawn; }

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
        saved_ready_ = g_app_ready.load();
        g_app_ready.store(1);
        clear_key_state();
        g_pointer_tracker.reset_tracker();
        g_navigation_scheme.type = 0;
        g_view_controller = cView_controller();
        text_copy(saved_base_, app_state_base().base_folder);
        folder.make_folder("user");
        text_copy(app_state_base().base_folder, folder.path().c_str());
    }
    void TearDown() override
    {
        g_active_text_edit = nullptr;
        g_view_controller = cView_controller();
        g_pointer_tracker.reset_tracker();
        clear_key_state();
        text_copy(app_state_base().base_folder, saved_base_);
        g_app_ready.store(saved_ready_);
        install_input_platform(nullptr);
    }

    cScripted_input_platform platform;
    cRecording_ui_services messages;
    cTemp_folder folder;

private:
    uint8_t saved_ready_ = 0;
    text256 saved_base_ = {};
};

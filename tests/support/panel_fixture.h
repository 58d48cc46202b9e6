#pragma once
// A main UI object of its own for each panel test, a window of a known size,
// a known UI unit and a pointer at rest; everything restored afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "foundation/services.h"
#include "render/display_frame.h"
#include "ui/element/pointer_tracker.h"
#include "ui/panel/ui_main_base.h"

class cPanel_test : public ::testing::Test {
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
    void set_unit(int u) { main_->metrics.unit = u; }

private:
    std::unique_ptr<cUI_main_base> main_;
    int16_t saved_width_ = 0;
    int16_t saved_height_ = 0;
};

#pragma once
// Recording versions of the services of higher layers, installed for the
// length of a test and removed again by their destructors.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "foundation/services.h"

struct cRecorded_message {
    std::string text;
    int type;
    float seconds;
    std::string link;
};

class cRecording_ui_services : public cUI_services {
public:
    cRecording_ui_services() { install_ui_services(this); }
    ~cRecording_ui_services() override { install_ui_services(nullptr); }

    void post_message(const char* text, int type, float seconds, const char* link) override;
    bool light_theme() override { return light; }
    cColor_rgba box_outline_colour() override { return box_outline; }
    cColor_rgba guide_colour() override { return guide; }

    std::vector<cRecorded_message> messages() const;
    // Exactly one message was posted, with this text, type and duration.
    ::testing::AssertionResult posted_once(const std::string& text, int type, float seconds) const;

    bool light = false;
    cColor_rgba box_outline{255, 255, 255, 255};
    cColor_rgba guide{255, 255, 255, 200};

private:
    mutable std::mutex mutex_;
    std::vector<cRecorded_message> messages_;
};

// A viewport of fixed flag and rectangle with a chosen view scale.
class cFixed_view_services : public cView_services {
public:
    cFixed_view_services() { install_view_services(this); }
    ~cFixed_view_services() override { install_view_services(nullptr); }

    bool viewport_is_ortho() override { return ortho; }
    void viewport_rect(int16_t& l, int16_t& t, int16_t& w, int16_t& h) override
    {
        l = left;
        t = top;
        w = width;
        h = height;
    }
    float view_scale() override { return scale; }

    bool ortho = false;
    int16_t left = 0, top = 0, width = 64, height = 64;
    float scale = 1.0f;
};

class cRecording_brush_services : public cBrush_services {
public:
    cRecording_brush_services() { install_brush_services(this); }
    ~cRecording_brush_services() override { install_brush_services(nullptr); }
    void set_worker_count(uint32_t count) override { counts.push_back(count); }
    std::vector<uint32_t> counts;
};

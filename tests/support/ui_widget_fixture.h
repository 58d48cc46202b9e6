#pragma once
// The common set-up of the widget tests: the recording painter, a fixed text
// advance of 8 pixels (font 12), a scripted pointer and a shell table whose
// hotkey showing mode a test switches, the pointer away from the widgets; a known text palette, colour blending
// on, the new UI style and the icon cells of the texture store. Everything
// global is put back afterwards.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "render/gl_context.h"
#include "render/text_font.h"
#include "render/texture.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "support/ui_recorders.h"

class cWidget_host : public cFake_ui_host {
public:
    bool hotkey_showing_mode() override { return showing_hotkeys; }
    bool showing_hotkeys = false;
};

class cWidget_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_scheme_ = g_current_color_scheme;
        saved_theme_ = g_ui_theme;
        saved_new_style_ = ui_metrics().new_style;
        saved_blending_ = g_gl_context.color_blending;
        saved_font_size_ = g_ui_font.size;
        g_current_color_scheme.text = {200, 200, 200, 255};
        g_current_color_scheme.text_dim = {120, 120, 120, 255};
        g_ui_theme.light = 0;
        ui_metrics().new_style = 1;
        g_gl_context.color_blending = 1;
        g_ui_font.size = 12;
        set_texture_store_cells();
        pointer.move_to(1000, 1000);  // over nothing
    }
    void TearDown() override
    {
        g_current_color_scheme = saved_scheme_;
        g_ui_theme = saved_theme_;
        ui_metrics().new_style = saved_new_style_;
        g_gl_context.color_blending = saved_blending_;
        g_ui_font.size = saved_font_size_;
    }

    // Some vertex of the recorded shapes has exactly this colour.
    bool drew_colour(const cColor_rgba& c) const
    {
        for (const cPrimitive_run& run : painter.gl.runs)
            for (const cPrimitive_vertex& v : run.vertices)
                if (v.colour == c) return true;
        return false;
    }
    // The recorded text with these characters, or null.
    const cRecorded_text* text(const std::string& characters) const
    {
        for (const cRecorded_text& t : painter.texts)
            if (t.text == characters) return &t;
        return nullptr;
    }

    cRecording_ui_painter painter;
    cFixed_text_metrics metrics{8, 12};
    cScripted_pointer pointer;
    cWidget_host host;

private:
    cColor_scheme saved_scheme_;
    cUI_theme saved_theme_;
    uint8_t saved_new_style_ = 1;
    uint8_t saved_blending_ = 1;
    int32_t saved_font_size_ = 12;
};

// gtest prints colours as four numbers.
inline std::ostream& operator<<(std::ostream& out, const cColor_rgba& c)
{
    return out << '(' << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

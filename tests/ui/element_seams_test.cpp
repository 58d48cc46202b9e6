// The toolkit's seams: the headless painter draws nothing, installing
// nullptr restores each default, and the shell table's quiet answers.
#include <gtest/gtest.h>

#include <string>

#include "support/ui_recorders.h"
#include "ui/element/ui_element.h"

// Each case reaches a seam through its accessor, so it sees whichever object is installed at that
// moment. The recorders install themselves when constructed and give way again when destroyed, so
// their scope decides how long a replacement lasts. A case that checks a default therefore keeps
// no recorder of that kind alive.
TEST(ElementSeams, the_default_painter_draws_nothing)
{
    cPrimitive_recorder gl;  // would see any vertex sent to GL
    ASSERT_EQ(&ui_painter(), &ui_painter());
    const ui_element e(0, 0, 20, 20);
    e.fill(cColor_rgba{255, 0, 0, 255}, 0);
    e.fill_bevel(cColor_rgba{255, 0, 0, 255}, 3, 0);
    e.draw_ellipse_outline(cColor_rgba{255, 0, 0, 255});
    EXPECT_TRUE(gl.runs.empty());
    EXPECT_TRUE(gl.loose.empty());
}

TEST(ElementSeams, installing_nullptr_restores_the_defaults)
{
    // Taken before any replacement exists, so these are the addresses that must come back after
    // the scope below.
    cUI_painter* base = &ui_painter();
    cUI_text_metrics* font = &ui_text_metrics();
    cPointer_tracker_base* pointer = &ui_pointer();
    cUI_host* host = &ui_host();
    {
        cRecording_ui_painter recording;
        cFixed_text_metrics fixed(7, 10);
        cScripted_pointer scripted;
        cFake_ui_host fake;
        EXPECT_EQ(&ui_painter(), &recording);
        // Three characters of width 7 make 21.
        EXPECT_EQ(ui_text_metrics().text_width("abc"), 21);
        EXPECT_EQ(ui_text_metrics().font_size(), 10);
        // A width of 10 holds one 7-wide character but not two (14), so "abc" takes three lines.
        EXPECT_EQ(ui_text_metrics().wrapped_line_count(10, "abc"), 3);
        EXPECT_EQ(&ui_pointer(), &scripted);
        EXPECT_EQ(&ui_host(), &fake);
    }
    EXPECT_EQ(&ui_painter(), base);
    EXPECT_EQ(&ui_text_metrics(), font);
    EXPECT_EQ(&ui_pointer(), pointer);
    EXPECT_EQ(&ui_host(), host);
}

TEST(ElementSeams, the_host_answers_quietly)
{
    cUI_host& host = ui_host();
    EXPECT_FLOAT_EQ(host.pulse(150.0f), 0.0f);
    EXPECT_FALSE(host.modal_open());
    EXPECT_FALSE(host.ui_drop_allowed(nullptr, nullptr));
    EXPECT_TRUE(host.os_uses_dark_theme());  // unreadable counts as dark
    EXPECT_FALSE(host.drop_highlight());
    // Two readings may be equal; the clock just must not run backwards.
    const double t0 = host.clock_seconds();
    EXPECT_GE(host.clock_seconds(), t0);

    // The status line keeps a bounded copy.
    const std::string long_text(300, 's');
    host.set_status_line(long_text.c_str());
    // Of 300 characters the first 255 remain.
    EXPECT_EQ(std::string(host.status_line()), std::string(255, 's'));
    // A null text clears the line.
    host.set_status_line(nullptr);
    EXPECT_STREQ(host.status_line(), "");
}

TEST(ElementSeams, pointer_reset_and_wheel)
{
    cScripted_pointer pointer;
    EXPECT_EQ(pointer.wheel_direction, 2);
    pointer.wheel(1);
    pointer.press(4, 5);
    // A second button is held, so reset has to release both.
    pointer.press(6, 7, pointer_middle);
    EXPECT_TRUE(pointer.any_button_held());
    pointer.reset();
    EXPECT_EQ(pointer.wheel_direction, 2);
    EXPECT_FALSE(pointer.any_button_held());
    EXPECT_FALSE(pointer.pending_press());
    EXPECT_EQ(pointer.left_drag.x, 0);
    EXPECT_FALSE(is_mouse_over_ui());  // no shell: never over the UI
}

// The colour palette and the colour channel bars: ring picking only from a
// press on the ring, the harmony angle and its markers, the saturation/value
// square, the swap disks, the channel drags with the HSV recomputed, the
// shown values, copies, and elements too small for their divisors.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/app_state_base.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/color_palette.h"
#include "support/ui_widget_fixture.h"

namespace {

// Unit 20 (ring width 2 x 6, marker radius 6), line width 1, UI scale 15;
// the application state's paint colours are put back afterwards.
class PaletteTest : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        main_ui.metrics.unit = 20;
        saved_first_ = app_state_base().paint_color;
        saved_second_ = app_state_base().second_paint_color;
        ASSERT_EQ(ui_unit(), 20);
        ASSERT_EQ(ui_line_width(), 1.0f);
        ASSERT_EQ(ui_scale_pixels(), 15);
    }
    void TearDown() override
    {
        app_state_base().paint_color = saved_first_;
        app_state_base().second_paint_color = saved_second_;
        cWidget_test::TearDown();
    }
    void frame(ui_element& e)
    {
        painter.clear();
        e.draw();
    }
    // Circle outlines drawn in the marker colour A (text at alpha 220).
    int outlines_in_marker_colour() const
    {
        const cColor_rgba a{200, 200, 200, 220};
        int n = 0;
        for (const cPrimitive_run& run : painter.gl.runs)
            if (run.mode == k_ui_line_loop && !run.vertices.empty() && run.vertices[0].colour == a) ++n;
        return n;
    }

    cUI_main_base main_ui;

private:
    cColor_hsv saved_first_{};
    cColor_hsv saved_second_{};
};

void expect_colour(const cColor_hsv& c, float h, float s, float v, float a)
{
    EXPECT_FLOAT_EQ(c.h, h);
    EXPECT_FLOAT_EQ(c.s, s);
    EXPECT_FLOAT_EQ(c.v, v);
    EXPECT_FLOAT_EQ(c.a, a);
}

// The palette below is 200 x 200 at the origin: centre (100, 100), picking
// ring 88 < d < 96, square (43, 43, 114, 114), current disk at (15, 16) with
// radius 16.

} // namespace

TEST_F(PaletteTest, a_left_drag_from_the_ring_sets_the_hue_from_the_pointer_heading)
{
    cColor_hsv c{0.0f, 0.5f, 0.5f, 1.0f};
    uie_color_pallete palette(0, 0, 200, 200, &c);
    pointer.press(100, 192);  // d = 92, straight down: 90 degrees
    frame(palette);
    EXPECT_FLOAT_EQ(c.h, 0.25f);
    pointer.move_to(8, 100);  // the drag goes on wherever the pointer is
    frame(palette);
    EXPECT_FLOAT_EQ(c.h, 0.5f);
    pointer.move_to(100, 20);
    frame(palette);
    EXPECT_FLOAT_EQ(c.h, 0.75f);
    EXPECT_FLOAT_EQ(c.s, 0.5f);
    EXPECT_FLOAT_EQ(c.v, 0.5f);
}

TEST_F(PaletteTest, a_drag_from_the_inner_disk_or_outside_the_ring_changes_nothing)
{
    cColor_hsv c{0.1f, 0.5f, 0.5f, 1.0f};
    uie_color_pallete palette(0, 0, 200, 200, &c);
    for (int py : {170, 187, 197}) {  // inside the disk below the square; d = 87; d = 97
        pointer.reset();
        pointer.press(100, py);
        frame(palette);
        pointer.move_to(100, 192);  // onto the ring
        frame(palette);
        pointer.move_to(100, 100);  // into the square
        frame(palette);
        expect_colour(c, 0.1f, 0.5f, 0.5f, 1.0f);
    }
}

TEST_F(PaletteTest, the_harmony_angle_follows_a_right_drag_and_180_shows_two_markers)
{
    cColor_hsv c{1.0f / 6.0f, 0.5f, 0.5f, 1.0f};  // hue at 60 degrees
    uie_color_pallete palette(0, 0, 200, 200, &c);
    EXPECT_EQ(palette.harmony_angle, 30.0f);
    frame(palette);
    EXPECT_EQ(outlines_in_marker_colour(), 4);  // hue, two harmonies, square marker

    pointer.press(100, 192, pointer_right);  // 90 degrees: 30 ahead of the hue
    palette.harmony_angle = 0.0f;
    frame(palette);
    EXPECT_NEAR(palette.harmony_angle, 30.0f, 1e-4f);
    EXPECT_FLOAT_EQ(c.h, 1.0f / 6.0f);

    c.h = 0.25f;             // hue at 90: the opposite side is 270
    pointer.move_to(100, 8);
    frame(palette);
    EXPECT_EQ(palette.harmony_angle, 180.0f);
    EXPECT_EQ(outlines_in_marker_colour(), 3);

    pointer.move_to(300, 8);  // off the element: no change
    frame(palette);
    EXPECT_EQ(palette.harmony_angle, 180.0f);
}

TEST_F(PaletteTest, the_square_sets_saturation_and_value_only_while_the_pointer_is_over_it)
{
    cColor_hsv c{0.3f, 1.0f, 1.0f, 1.0f};
    uie_color_pallete palette(0, 0, 200, 200, &c);
    const ui_element q = palette.sv_square();
    EXPECT_EQ(q.x, 43);
    EXPECT_EQ(q.y, 43);
    EXPECT_EQ(q.w, 114);
    EXPECT_EQ(q.h, 114);

    pointer.press(100, 100);
    frame(palette);
    expect_colour(c, 0.3f, 0.5f, 0.5f, 1.0f);
    pointer.move_to(43, 43);
    frame(palette);
    expect_colour(c, 0.3f, 0.0f, 1.0f, 1.0f);
    pointer.move_to(20, 20);  // left the square: nothing changes
    frame(palette);
    expect_colour(c, 0.3f, 0.0f, 1.0f, 1.0f);
    pointer.move_to(100, 100);
    frame(palette);
    expect_colour(c, 0.3f, 0.5f, 0.5f, 1.0f);
}

TEST_F(PaletteTest, clicking_the_current_colour_disk_swaps_the_two_paint_colours_and_back)
{
    cApp_state_base& state = app_state_base();
    state.paint_color = {0.1f, 0.2f, 0.3f, 0.4f};
    state.second_paint_color = {0.5f, 0.6f, 0.7f, 0.8f};
    uie_color_pallete palette(0, 0, 200, 200, &state.paint_color);
    EXPECT_EQ(palette.disk_radius(), 16);
    EXPECT_EQ(palette.current_disk_centre().x, 15);
    EXPECT_EQ(palette.current_disk_centre().y, 16);

    pointer.press(15, 16);
    frame(palette);
    expect_colour(state.paint_color, 0.5f, 0.6f, 0.7f, 0.8f);
    expect_colour(state.second_paint_color, 0.1f, 0.2f, 0.3f, 0.4f);
    frame(palette);  // one click per press
    expect_colour(state.paint_color, 0.5f, 0.6f, 0.7f, 0.8f);

    pointer.release();
    pointer.press(15, 16);
    frame(palette);
    expect_colour(state.paint_color, 0.1f, 0.2f, 0.3f, 0.4f);
    expect_colour(state.second_paint_color, 0.5f, 0.6f, 0.7f, 0.8f);
}

TEST_F(PaletteTest, a_ten_pixel_palette_stores_no_nan)
{
    cColor_hsv c{0.2f, 0.4f, 0.6f, 1.0f};
    uie_color_pallete palette(0, 0, 10, 10, &c);
    // The picking ring reaches down to the centre; the square has no size.
    for (int button : {pointer_left, pointer_right}) {
        for (int px = 0; px <= 10; ++px) {
            pointer.reset();
            pointer.press(5, 5, button);
            frame(palette);
            pointer.move_to(px, 5);
            frame(palette);
            pointer.release(button);
            EXPECT_FALSE(std::isnan(c.h) || std::isnan(c.s) || std::isnan(c.v)) << px;
            EXPECT_FALSE(std::isnan(palette.harmony_angle)) << px;
        }
    }
    EXPECT_FLOAT_EQ(c.s, 0.4f);
    EXPECT_FLOAT_EQ(c.v, 0.6f);
}

// The colour spinners below are 293 x 20 at the origin: with d = 11.25 the
// shaded bar is (12, 1, int(293 - 21.8 - 11.25) - 2 = 257, 18) and the bar
// inside it (13, 2, 255, 16), so a press x of 13 + n picks n of 255.

TEST_F(PaletteTest, a_red_drag_to_the_end_gives_255_and_recomputes_the_colour)
{
    cColor_hsv c{0.0f, 0.0f, 0.4f, 1.0f};  // grey (102, 102, 102)
    app_state_base().paint_color = c;
    uie_color_spinner red(cScreen_point{0, 0}, "R", &c, ui_channel_red, 293, 20);
    const ui_element outer = red.bar_rect();
    EXPECT_EQ(outer.x, 12);
    EXPECT_EQ(outer.y, 1);
    EXPECT_EQ(outer.w, 257);
    EXPECT_EQ(outer.h, 18);
    EXPECT_EQ(red.maximum, 255.0f);
    EXPECT_EQ(red.float_channel, nullptr);

    frame(red);
    EXPECT_NE(text("102"), nullptr);
    EXPECT_NE(text("R"), nullptr);
    EXPECT_EQ(text("R")->x, 6);
    EXPECT_EQ(text("102")->x, 280);  // (0 + 293 + 255 + 13) / 2
    EXPECT_TRUE(drew_colour({0, 102, 102, 255}));
    EXPECT_TRUE(drew_colour({255, 102, 102, 255}));

    pointer.press(100, 10);
    frame(red);  // a press alone changes nothing
    expect_colour(c, 0.0f, 0.0f, 0.4f, 1.0f);
    pointer.move_to(100, 15);  // nor does a vertical move
    frame(red);
    expect_colour(c, 0.0f, 0.0f, 0.4f, 1.0f);
    pointer.move_to(900, 10);  // clamped to the bar's right end: (268 - 13) of 255
    frame(red);
    EXPECT_EQ(red.working.r, 255);
    expect_colour(c, 0.0f, 0.6f, 1.0f, 1.0f);
}

TEST_F(PaletteTest, saturation_and_value_spinners_show_0_to_255_and_drag_their_float)
{
    cColor_hsv c{0.5f, 0.5f, 1.0f, 1.0f};
    uie_color_spinner saturation(cScreen_point{0, 0}, "S", &c, ui_channel_saturation, 293, 20);
    uie_color_spinner value(cScreen_point{0, 30}, "B", &c, ui_channel_value, 293, 20);
    EXPECT_EQ(saturation.float_channel, &c.s);
    EXPECT_EQ(value.float_channel, &c.v);
    EXPECT_EQ(saturation.byte_channel, nullptr);
    EXPECT_EQ(saturation.maximum, 1.0f);
    frame(saturation);
    EXPECT_NE(text("127"), nullptr);  // 0.5 x 255 = 127.5, truncated
    frame(value);
    EXPECT_NE(text("255"), nullptr);

    pointer.press(100, 40);
    frame(value);
    pointer.move_to(-50, 40);  // the left end
    frame(value);
    expect_colour(c, 0.5f, 0.5f, 0.0f, 1.0f);
}

TEST_F(PaletteTest, a_copied_channel_bar_edits_through_its_own_working_colour)
{
    cColor_hsv c{0.0f, 0.0f, 0.4f, 1.0f};
    auto* green = new uie_color_spinner(cScreen_point{0, 0}, "G", &c, ui_channel_green, 293, 20);
    ui_element* copy = green->clone();
    delete green;  // the copy must not reach into it
    auto* spinner = dynamic_cast<uie_color_spinner*>(copy);
    ASSERT_NE(spinner, nullptr);
    EXPECT_EQ(spinner->byte_channel, &spinner->working.g);
    pointer.press(100, 10);
    copy->draw();
    pointer.move_to(900, 10);
    copy->draw();
    EXPECT_EQ(spinner->working.g, 255);
    EXPECT_FLOAT_EQ(c.h, 1.0f / 3.0f);  // (102, 255, 102) is green
    EXPECT_FLOAT_EQ(c.v, 1.0f);
    delete copy;
}

TEST_F(PaletteTest, channel_bars_without_a_channel_or_without_width_change_nothing)
{
    cColor_hsv c{0.2f, 0.4f, 0.6f, 1.0f};
    uie_color_spinner none(cScreen_point{0, 0}, "X", &c, 9, 293, 20);
    uie_color_spinner narrow(cScreen_point{0, 0}, "R", &c, ui_channel_red, 38, 20);
    EXPECT_EQ(narrow.bar_rect().w, 2);  // int(38 - 33.05) - 2: the inner bar has width 0
    for (uie_color_spinner* s : {&none, &narrow}) {
        pointer.reset();
        pointer.press(13, 10);
        frame(*s);
        pointer.move_to(20, 10);
        frame(*s);
        pointer.move_to(900, 10);
        frame(*s);
        expect_colour(c, 0.2f, 0.4f, 0.6f, 1.0f);
    }
}

// The two looks of the progress screen, their rectangles recorded by the
// frame-services double, and the frame's projection and swap.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "foundation/services.h"
#include "render/gl_context.h"
#include "support/frame_services_double.h"
#include "support/gl_context.h"
#include "support/recorders.h"

namespace {

class progress_looks : public cGl_test {
protected:
    void SetUp() override
    {
        cGl_test::SetUp();
        saved_height_ = g_window_height;
        g_window_height = 600;
        frame.width = 800;
        frame.viewport = {0, 0, 800, 600};
    }
    void TearDown() override
    {
        g_window_height = saved_height_;
        cGl_test::TearDown();
    }
    static void expect_rect(const cUI_rect& r, int x, int y, int w, int h)
    {
        EXPECT_EQ(r.x, x);
        EXPECT_EQ(r.y, y);
        EXPECT_EQ(r.w, w);
        EXPECT_EQ(r.h, h);
    }
    static void expect_colour(const cColor_rgba& c, int r, int g, int b, int a)
    {
        EXPECT_EQ(c.to_word(), (cColor_rgba{uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)}.to_word()));
    }

    cRecording_ui_services ui;
    cFrame_services_double frame;

private:
    int16_t saved_height_ = 1;
};

} // namespace

TEST_F(progress_looks, the_overlay_bar_sits_in_the_middle_of_the_viewport)
{
    frame.unit = 20;
    frame.viewport = {100, 40, 600, 500};
    glEnable(GL_LIGHTING);
    g_gl_context.draw_progress(10, 5, 0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    ASSERT_EQ(frame.fills.size(), 3u);
    // The veil over the window.
    expect_rect(frame.fills[0].rect, 0, 0, 800, 600);
    expect_colour(frame.fills[0].colour, 0, 0, 0, 3);
    // bw = min(20 x 20, 600 / 4) = 150, bh = 10: x = 100 + 300 - 75, y = 40 + 250 - 5.
    expect_rect(frame.fills[1].rect, 325, 285, 150, 10);
    // Base grey 60 raised by (1 x 20 + 15) on a dark theme, alpha 50.
    expect_colour(frame.fills[1].colour, 95, 95, 95, 50);
    EXPECT_TRUE(frame.fills[1].styled);
    // Inside by the thick line width 3, half of 144 wide, white at alpha 200.
    expect_rect(frame.fills[2].rect, 328, 288, 72, 4);
    expect_colour(frame.fills[2].colour, 255, 255, 255, 200);
}

TEST_F(progress_looks, a_light_theme_darkens_the_frame_and_draws_a_black_bar)
{
    ui.light = true;
    frame.unit = 20;
    frame.contrast = 2.0f;
    glDisable(GL_LIGHTING);
    g_gl_context.draw_progress(4, 8, 0);  // more than done: a full bar
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    ASSERT_EQ(frame.fills.size(), 3u);
    // bw = min(400, 200) = 200: x = 400 - 100, y = 300 - 5.
    expect_rect(frame.fills[1].rect, 300, 295, 200, 10);
    expect_colour(frame.fills[1].colour, 5, 5, 5, 50);  // 60 - (2 x 20 + 15)
    expect_rect(frame.fills[2].rect, 303, 298, 194, 4);
    expect_colour(frame.fills[2].colour, 0, 0, 0, 200);
}

TEST_F(progress_looks, the_bar_covers_the_brush_preset_tile_clicked_last)
{
    frame.unit = 20;
    frame.has_last_input_element = true;
    frame.last_element_rect = {40, 50, 64, 64};
    frame.last_element_type = 8;  // a layer item: the bar stays in the viewport
    g_gl_context.draw_progress(1, 0, 0);
    ASSERT_EQ(frame.fills.size(), 3u);
    expect_rect(frame.fills[1].rect, 300, 295, 200, 10);

    frame.fills.clear();
    frame.last_element_type = k_ui_type_brush_preset;
    g_gl_context.draw_progress(1, 0, 0);
    ASSERT_EQ(frame.fills.size(), 3u);
    expect_rect(frame.fills[1].rect, 40, 50, 64, 64);
    expect_rect(frame.fills[2].rect, 43, 53, 0, 58);  // empty bar
}

TEST_F(progress_looks, the_loading_screen_clears_and_draws_a_bar_above_the_centre)
{
    frame.unit = 10;
    gl().clear(0.5f, 0.5f, 0.5f, 1.0f);
    g_gl_context.draw_progress(4, 1, 1);
    EXPECT_EQ(gl().pixel(32, 32).to_word(), (cColor_rgba{0, 0, 0, 255}.to_word()));
    ASSERT_EQ(frame.fills.size(), 2u);
    // d = 120, y = 300 - 120 / 9 = 287, x = 400 - 90, w = 180, h = 10 / 3.
    expect_rect(frame.fills[0].rect, 310, 287, 180, 3);
    expect_colour(frame.fills[0].colour, 255, 255, 255, 40);
    // m = 3 / 8 = 0: a quarter of the width.
    expect_rect(frame.fills[1].rect, 310, 287, 45, 3);
    expect_colour(frame.fills[1].colour, 255, 255, 255, 255);

    ui.light = true;
    frame.fills.clear();
    frame.unit = 30;
    g_gl_context.draw_progress(0, 0, 1);  // 0 / 0: empty
    EXPECT_EQ(gl().pixel(32, 32).to_word(), (cColor_rgba{255, 255, 255, 255}.to_word()));
    ASSERT_EQ(frame.fills.size(), 2u);
    // d = 360, y = 300 - 40, x = 400 - 270, w = 540, h = 10, m = 1.
    expect_rect(frame.fills[0].rect, 130, 260, 540, 10);
    expect_colour(frame.fills[0].colour, 0, 0, 0, 40);
    expect_rect(frame.fills[1].rect, 131, 261, -2, 8);
}

TEST_F(progress_looks, a_frame_sets_a_window_projection_and_swaps)
{
    frame.unit = 20;
    g_gl_context.draw_progress_frame(10, 5, 0);
    EXPECT_EQ(frame.swaps, 1);
    GLint mode = 0, viewport[4] = {};
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(mode, GL_PROJECTION);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);
    GLfloat m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    // x 0..800 to -1..1, y 0..600 to 1..-1 (y grows downwards).
    EXPECT_FLOAT_EQ(m[0], 2.0f / 800.0f);
    EXPECT_FLOAT_EQ(m[5], -2.0f / 600.0f);
    EXPECT_FLOAT_EQ(m[12], -1.0f);
    EXPECT_FLOAT_EQ(m[13], 1.0f);
    EXPECT_EQ(frame.fills.size(), 3u);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

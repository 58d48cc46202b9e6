// The caption line and the corner frame through the recording painter.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "render/gl_context.h"
#include "support/ui_recorders.h"
#include "ui/elements/primitive_elements.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

namespace {

class ElementPrimitives : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The theme code gets pointers to the fixture's own members, so a test changes a setting
        // by assigning to metrics or values.
        install_ui_metrics(&metrics);
        install_theme_colour_values(&values);
        saved_scheme_ = g_current_color_scheme;
        g_current_color_scheme.text = {230, 220, 210, 255};
        g_current_color_scheme.shade = {10, 20, 30, 255};
        // The expected colours depend on blending being on. A failed ASSERT here makes the
        // framework skip the test body.
        ASSERT_EQ(g_gl_context.color_blending, 1);
    }
    void TearDown() override
    {
        g_current_color_scheme = saved_scheme_;
        // The pointers are withdrawn while the members still exist; otherwise they would dangle
        // once the fixture is destroyed.
        install_theme_colour_values(nullptr);
        install_ui_metrics(nullptr);
    }
    cUI_metrics metrics;
    cTheme_colour_values values;
    cRecording_ui_painter painter;

private:
    cColor_scheme saved_scheme_;
};

void expect_vertex(const cPrimitive_vertex& v, float x, float y, uint8_t alpha)
{
    EXPECT_FLOAT_EQ(v.position.x, x);
    EXPECT_FLOAT_EQ(v.position.y, y);
    // Alpha is checked with the position because the corner frame's shape shows in its fade, not
    // in its corners alone.
    EXPECT_EQ(v.colour.a, alpha);
}

}  // namespace

TEST_F(ElementPrimitives, caption_old_style_sits_above_a_two_tone_rule)
{
    // Set before the caption is built and drawn, so the old style holds for both.
    metrics.new_style = 0;
    uie_line_hor_txt caption("Brushes");
    // The constructor takes just the text, so this is the default size that the positions below
    // are derived from.
    EXPECT_EQ(caption.w, 128);
    EXPECT_EQ(caption.h, 32);
    caption.draw();
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].text, "Brushes");
    EXPECT_EQ(painter.texts[0].x, 64);
    EXPECT_EQ(painter.texts[0].y, 14);  // (32 - 4) / 2
    EXPECT_EQ(painter.texts[0].alignment, 4);
    EXPECT_EQ(painter.texts[0].colour, (cColor_rgba{230, 220, 210, 255}));
    // The rule at y + h - 4: two line widths of the inverted shade at alpha
    // 16, its upper line width in the shade.
    ASSERT_EQ(painter.gl.runs.size(), 2u);
    // The rule starts at 32 - 4 = 28, and the text above is centred in the remaining 28 rows.
    expect_vertex(painter.gl.runs[0].vertices[0], 0.0f, 28.0f, 16);
    // Inverting subtracts each channel from 255: 245, 235 and 225. The alpha is set separately.
    EXPECT_EQ(painter.gl.runs[0].vertices[0].colour, (cColor_rgba{245, 235, 225, 16}));
    expect_vertex(painter.gl.runs[0].vertices[2], 128.0f, 30.0f, 16);
    EXPECT_EQ(painter.gl.runs[1].vertices[0].colour, (cColor_rgba{10, 20, 30, 255}));
    // The opaque upper half ends at 28 + 1 = 29, while the faint run below it reaches 30.
    expect_vertex(painter.gl.runs[1].vertices[2], 128.0f, 29.0f, 255);
}

TEST_F(ElementPrimitives, caption_new_style_centres_its_text_on_a_plate)
{
    metrics.new_style = 1;
    uie_line_hor_txt caption("Layers");
    caption.move_by(10, 20);
    values.theme_contrast = 0.5f;
    caption.draw();
    ASSERT_EQ(painter.texts.size(), 1u);
    // Centred on the moved plate: 10 + 64 = 74 and 20 + 16 = 36. The new style keeps no rows free
    // for a rule.
    EXPECT_EQ(painter.texts[0].x, 74);
    EXPECT_EQ(painter.texts[0].y, 36);
    EXPECT_EQ(painter.texts[0].colour, (cColor_rgba{230, 220, 210, 255}));

    // Contrast above 1 (x 0.25 > 0.25): the text inverted.
    painter.clear();
    // 1.5 x 0.25 = 0.375 passes the limit of 0.25, while the 0.5 used before gives 0.125. The same
    // caption is drawn again, so the colour is chosen at each draw.
    values.theme_contrast = 1.5f;
    caption.draw();
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].colour, (cColor_rgba{25, 35, 45, 255}));
}

TEST_F(ElementPrimitives, caption_text_is_bounded)
{
    const std::string long_text(400, 'c');
    // 400 characters are cut to 255, which leaves room for the terminator.
    const uie_line_hor_txt caption(long_text.c_str());
    EXPECT_EQ(std::string(caption.text), std::string(255, 'c'));
}

TEST_F(ElementPrimitives, corner_frame_draws_a_soft_and_a_sharp_pass_of_kites)
{
    metrics.thick_line = 2;
    const cColor_rgba red{255, 0, 0, 200};
    // The frame keeps the address of the colour, not a copy, so the colour has to outlive it.
    uie_rect_frame_corners frame(0, 0, 40, 20, &red);
    frame.draw();
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    const cPrimitive_run& quads = painter.gl.runs[0];
    EXPECT_EQ(quads.mode, static_cast<uint32_t>(GL_QUADS));
    // Two passes of four corners with four vertices each, all in a single run.
    ASSERT_EQ(quads.vertices.size(), 32u);
    // Soft pass: alpha 100, arm 8 (limited to (20 - 4) / 2 = 8), inset 2.
    // Top-left reaches 2 + 8; the other corners one pixel further.
    expect_vertex(quads.vertices[0], 0, 0, 100);
    expect_vertex(quads.vertices[1], 10, 0, 0);
    expect_vertex(quads.vertices[2], 2, 2, 100);
    expect_vertex(quads.vertices[3], 0, 10, 0);
    expect_vertex(quads.vertices[4], 40, 0, 100);  // top-right
    // 40 - 10 - 1 = 29: the extra pixel applies to the corners on the right and at the bottom.
    expect_vertex(quads.vertices[5], 29, 0, 0);
    expect_vertex(quads.vertices[6], 38, 2, 100);
    expect_vertex(quads.vertices[7], 40, 11, 0);
    expect_vertex(quads.vertices[9], 29, 20, 0);  // bottom-right
    expect_vertex(quads.vertices[10], 38, 18, 100);
    expect_vertex(quads.vertices[14], 2, 18, 100);  // bottom-left
    // 20 - 10 - 1 = 9, measured up from the bottom edge.
    expect_vertex(quads.vertices[15], 0, 9, 0);
    // Sharp pass: full alpha, arm = inset = 2.
    expect_vertex(quads.vertices[16], 0, 0, 200);
    // 2 + 2 = 4 from the left, and 40 - 4 - 1 = 35 for the matching tip on the right.
    expect_vertex(quads.vertices[17], 4, 0, 0);
    expect_vertex(quads.vertices[21], 35, 0, 0);
    EXPECT_EQ(quads.vertices[16].colour, red);

    // Without a colour nothing is drawn.
    painter.clear();
    // A null colour is a valid way to switch the frame off.
    uie_rect_frame_corners none(0, 0, 40, 20, nullptr);
    none.draw();
    EXPECT_TRUE(painter.empty());
}

TEST_F(ElementPrimitives, corner_frame_arms_shrink_on_small_rectangles)
{
    metrics.thick_line = 3;
    const cColor_rgba white{255, 255, 255, 255};
    // The shorter side, 14, sets the limit, although there is plenty of height. Without it the
    // arms of 12 would run far past each other.
    uie_rect_frame_corners frame(0, 0, 14, 30, &white);
    frame.draw();
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    // Arm 12 limited to (14 - 6) / 2 = 4: the top-left reaches 3 + 4.
    expect_vertex(painter.gl.runs[0].vertices[1], 7, 0, 0);
    // Clones keep the rectangle and the colour pointer.
    std::unique_ptr<ui_element> copy(frame.clone());
    // The cast holds because clone returns the same derived type. The copy shares the pointer, so
    // both frames depend on the same colour object.
    EXPECT_EQ(static_cast<uie_rect_frame_corners*>(copy.get())->corner_colour, &white);
}

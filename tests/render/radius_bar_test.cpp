// The brush-radius bar of the 2D pass without GL: its bar and fill through
// the frame services' fills, the labels around it, the channel button row
// while Space is held, the hit test of that row and the click that changes
// the dependency channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "render/display_frame.h"
#include "render/radius_bar.h"
#include "render/text_font.h"
#include "support/frame_services_double.h"

namespace {

// Every printable character 10 pixels wide, the font put back afterwards.
class radius_bar : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::copy(std::begin(g_ui_font.glyphs), std::end(g_ui_font.glyphs), saved_glyphs_);
        saved_scale_ = g_ui_font.atlas_scale;
        for (int c = 33; c <= 126; ++c) g_ui_font.glyphs[c].advance_x = 20;
        g_ui_font.atlas_scale = 2.0f;
        services.unit = 10;
        services.radius_drag = true;
        services.can_draw = true;
        // Radius 30 in 10..60: two fifths of the range.
        cRadius_bar_state& s = services.radius_bar;
        s.anchor_x = 500;
        s.anchor_y = 300;
        s.radius = 30.0f;
        s.minimum = 10.0f;
        s.maximum = 60.0f;
        s.has_dependency_channel = true;
        s.channel = 1;  // "speed"
    }
    void TearDown() override
    {
        std::copy(std::begin(saved_glyphs_), std::end(saved_glyphs_), g_ui_font.glyphs);
        g_ui_font.atlas_scale = saved_scale_;
    }
    static std::vector<std::string> label_texts(const cRadius_bar_layout& layout)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < layout.label_count; ++i) texts.emplace_back(layout.labels[i].text);
        return texts;
    }

    cFrame_services_double services;

private:
    cGlyph_metrics saved_glyphs_[256];
    float saved_scale_ = 4.0f;
};

void expect_rect(const cUI_rect& r, int x, int y, int w, int h)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
}

} // namespace

TEST_F(radius_bar, the_bar_spans_twice_the_maximum_and_fills_by_the_radius_share)
{
    draw_ui_pass();
    ASSERT_EQ(services.fills.size(), 2u);
    // 120 wide (2 x 60) and 20 high (2 units), centred on (500, 300).
    expect_rect(services.fills[0].rect, 440, 290, 120, 20);
    EXPECT_EQ(services.fills[0].colour, services.theme_base);
    // f = 0.4: 48 pixels of accent at alpha 255 x (1 - 0.08) = 234.6, rounded.
    expect_rect(services.fills[1].rect, 440, 290, 48, 20);
    EXPECT_EQ(services.fills[1].colour, (cColor_rgba{255, 160, 40, 235}));
}

TEST_F(radius_bar, the_fill_fades_as_it_grows_and_to_a_quarter_while_space_is_held)
{
    struct cRow {
        float radius;
        bool space;
        int inner_width;
        uint8_t alpha;
    };
    // alpha = 255 x (1 - 0.2 f), a quarter of it with Space, rounded; f 0, 0.4, 1.
    const cRow rows[] = {
        {10.0f, false, 0, 255}, {30.0f, false, 48, 235}, {60.0f, false, 120, 204},
        {10.0f, true, 0, 64},   {30.0f, true, 48, 59},   {60.0f, true, 120, 51},
        {90.0f, false, 120, 204},  // beyond the maximum: a full bar
    };
    for (const cRow& row : rows) {
        cRadius_bar_state s = services.radius_bar;
        s.radius = row.radius;
        s.space_held = row.space;
        const cRadius_bar_layout layout = radius_bar_layout(s, services.accent, 10);
        EXPECT_EQ(layout.bar.w, 120) << row.radius;
        EXPECT_EQ(layout.inner.w, row.inner_width) << row.radius << " " << row.space;
        EXPECT_EQ(layout.inner_colour.a, row.alpha) << row.radius << " " << row.space;
    }
}

TEST_F(radius_bar, labels_name_the_radius_its_value_and_the_dependency)
{
    cRadius_bar_state s = services.radius_bar;
    cRadius_bar_layout layout = radius_bar_layout(s, services.accent, 10);
    EXPECT_EQ(label_texts(layout), (std::vector<std::string>{"Radius", "30", "dependency: speed",
                                                             "hold [Space] for more options"}));
    // "Radius" above the anchor, the value below it, the dependency above
    // "Radius", the hint under the value; all centred on the anchor.
    EXPECT_EQ(layout.labels[0].y, 280);
    EXPECT_EQ(layout.labels[1].y, 320);
    EXPECT_EQ(layout.labels[2].y, 260);
    EXPECT_EQ(layout.labels[3].y, 340);
    for (int i = 0; i < layout.label_count; ++i) EXPECT_EQ(layout.labels[i].x, 500);
    EXPECT_EQ(layout.button_count, 0);

    // Space held: the button row instead of the hint.
    s.space_held = true;
    layout = radius_bar_layout(s, services.accent, 10);
    EXPECT_EQ(label_texts(layout), (std::vector<std::string>{"Radius", "30", "dependency: speed"}));
    EXPECT_EQ(layout.button_count, 10);

    // A brush without a dependency channel: the radius labels only.
    s.has_dependency_channel = false;
    s.radius = 12.5f;
    layout = radius_bar_layout(s, services.accent, 10);
    EXPECT_EQ(label_texts(layout), (std::vector<std::string>{"Radius", "12.5"}));
    EXPECT_EQ(layout.button_count, 0);
}

TEST_F(radius_bar, space_shows_one_button_per_channel_the_current_lit_the_hovered_faint)
{
    services.radius_bar.space_held = true;
    // The pointer over the fourth button ("...").
    services.radius_bar.pointer_x = 340;
    services.radius_bar.pointer_y = 335;
    draw_ui_pass();
    // The bar, its fill and ten buttons.
    ASSERT_EQ(services.fills.size(), 12u);
    // The widest name, "0101..", is 60 pixels: buttons 80 x 20, 2 apart, the
    // row of 818 centred on x 500, its top 3 units under the anchor.
    for (int i = 0; i < 10; ++i) expect_rect(services.fills[2 + i].rect, 91 + 82 * i, 330, 80, 20);
    EXPECT_EQ(services.fills[2 + 1].colour, services.accent);  // "speed", the current one
    EXPECT_EQ(services.fills[2 + 0].colour, services.theme_base);
    EXPECT_EQ(services.fills[2 + 3].colour, (cColor_rgba{60, 60, 60, 80}));
    EXPECT_EQ(services.fills[2 + 4].colour, services.theme_base);
}

TEST_F(radius_bar, the_bar_waits_for_a_radius_drag_that_could_start_a_stroke)
{
    services.can_draw = false;
    draw_ui_pass();
    EXPECT_TRUE(services.fills.empty());
    services.can_draw = true;
    services.radius_drag = false;
    draw_ui_pass();
    EXPECT_TRUE(services.fills.empty());
}

TEST_F(radius_bar, the_hit_test_finds_the_button_under_the_pointer)
{
    cRadius_bar_state s = services.radius_bar;
    s.space_held = true;
    struct cRow {
        int x, y, channel;
    };
    const cRow rows[] = {
        {91, 330, 0},  {170, 349, 0}, {171, 340, -1}, {172, 340, -1}, {173, 340, 1}, {90, 340, -1},
        {829, 340, 9}, {908, 340, 9}, {909, 340, -1}, {200, 329, -1}, {200, 350, -1}, {500, 300, -1},
    };
    for (const cRow& row : rows) EXPECT_EQ(radius_bar_channel_at(s, 10, row.x, row.y), row.channel) << row.x << "," << row.y;
    // Without Space, or for a brush without a dependency channel, no row.
    s.space_held = false;
    EXPECT_EQ(radius_bar_channel_at(s, 10, 173, 340), -1);
    s.space_held = true;
    s.has_dependency_channel = false;
    EXPECT_EQ(radius_bar_channel_at(s, 10, 173, 340), -1);
}

TEST_F(radius_bar, a_click_on_a_button_sets_the_channel_and_nothing_else_does)
{
    services.radius_bar.space_held = true;
    EXPECT_TRUE(radius_bar_click(260, 335));  // the third button, "angle"
    EXPECT_FALSE(radius_bar_click(171, 335));  // the gap
    EXPECT_EQ(services.dependency_channels_set, (std::vector<int>{2}));
    // No drag, or no stroke possible: the click is not the bar's.
    services.radius_drag = false;
    EXPECT_FALSE(radius_bar_click(260, 335));
    services.radius_drag = true;
    services.can_draw = false;
    EXPECT_FALSE(radius_bar_click(260, 335));
    EXPECT_EQ(services.dependency_channels_set, (std::vector<int>{2}));
}

// ui3_Text_simple (sources in order, the last present one shows; alignment;
// bounded prefix + name + suffix) and ui3_Progressbar_with_value (track and
// bar by the fraction).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <string>

#include "ui/widgets/progress_bar.h"
#include "ui/widgets/text_simple.h"
#include "support/ui_widget_fixture.h"

namespace {

// Draws text and progress-bar widgets into a recording painter, then checks the recorded texts,
// positions, colours and vertices. The fixture sets the interface unit to 20 for each test and
// puts the earlier value back, because the bar's geometry depends on it. Text cases start from one
// prepared widget and vary its sources or alignment. Bar cases set a shared fraction, draw, and
// measure the shapes by colour, so the painter has to be cleared between draws that are measured
// separately.
class TextProgressTest : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        // Read after the base set-up and restored before the base tear-down, so the base fixture
        // gets back the unit it left.
        saved_unit_ = ui_metrics().unit;
        ui_metrics().unit = 20;
    }
    void TearDown() override
    {
        ui_metrics().unit = saved_unit_;
        cWidget_test::TearDown();
    }

    // The bounding box (x0, y0, x1, y1) of every recorded vertex of the colour.
    std::array<float, 4> box_of(const cColor_rgba& c) const
    {
        // The box starts inside out, so the first matching vertex replaces all four bounds. With
        // no match it stays inverted and cannot equal a real rectangle.
        std::array<float, 4> b = {1e9f, 1e9f, -1e9f, -1e9f};
        for (const cPrimitive_run& run : painter.gl.runs)
            for (const cPrimitive_vertex& v : run.vertices)
                if (v.colour == c) {
                    b[0] = std::min(b[0], v.position.x);
                    b[1] = std::min(b[1], v.position.y);
                    b[2] = std::max(b[2], v.position.x);
                    b[3] = std::max(b[3], v.position.y);
                }
        return b;
    }

private:
    int32_t saved_unit_ = 20;
};

// Gives every text the box (10, 20, 100, 30) that the expected positions are worked out from. The
// null colour selects the default one, and with no source set the name stays "label".
ui3_Text_simple make_text(uint8_t alignment, const char* prefix = "", const char* suffix = "")
{
    ui3_Text_simple t("label", "", alignment, prefix, suffix, nullptr);
    t.x = 10;
    t.y = 20;
    t.w = 100;
    t.h = 30;
    return t;
}

// The bar takes a plain function whose only argument is the bar, so a test passes its fraction
// through this global and must set it before each draw.
float fraction_value = 0.0f;
float fraction(ui3_Progressbar_with_value&) { return fraction_value; }

} // namespace

// ---- text ----

TEST_F(TextProgressTest, a_text_with_an_int_and_a_float_source_shows_the_float)
{
    int32_t count = 7;
    float value = 2.5f;
    ui3_Text_simple t = make_text(4, "x = ", " mm");
    t.int_source = &count;
    t.float_source = &value;
    t.draw();
    // The name receives only the formatted value; prefix and suffix are joined on for the painted
    // text alone.
    EXPECT_STREQ(t.name_text, "2.5");
    EXPECT_NE(text("x = 2.5 mm"), nullptr);
}

TEST_F(TextProgressTest, each_present_source_overwrites_the_one_before)
{
    const char* words = "words";
    int32_t first = 11, second = -12;
    int16_t small = 13;
    ui3_Text_simple t = make_text(4);
    // Sources are never unset between the steps, so each draw has the earlier ones still present
    // and proves that the newest takes precedence: text, int, second int, short.
    t.text_source = words;
    t.draw();
    EXPECT_STREQ(t.name_text, "words");
    t.int_source = &first;
    t.draw();
    EXPECT_STREQ(t.name_text, "11");
    t.second_int_source = &second;
    t.draw();
    EXPECT_STREQ(t.name_text, "-12");
    t.short_source = &small;
    t.draw();
    EXPECT_STREQ(t.name_text, "13");
    // No source at all: the name stays what it was given.
    ui3_Text_simple plain = make_text(4);
    plain.draw();
    EXPECT_STREQ(plain.name_text, "label");
}

TEST_F(TextProgressTest, the_alignment_places_the_text_centred_left_or_right)
{
    // The expected 13 and 101 both contain this width (10 + 3 and 110 - 9), so another line width
    // stops the test here instead of failing in the rows.
    ASSERT_EQ(ui_thick_line_width(), 3);  // line width 1
    struct {
        uint8_t alignment;
        int x;
    } const rows[] = {
        {4, 60},   // 10 + 100 / 2
        {3, 13},   // 10 + the thick line width
        {5, 101},  // 10 + 100 - 3 x 3
        {0, 101},  // any other value is right-aligned
    };
    for (const auto& row : rows) {
        painter.clear();
        ui3_Text_simple t = make_text(row.alignment);
        t.draw();
        // The cast makes a failure print the number; a uint8_t would be streamed as a character.
        ASSERT_EQ(painter.texts.size(), 1u) << int(row.alignment);
        EXPECT_EQ(painter.texts[0].x, row.x) << int(row.alignment);
        // The vertical middle of the box: 20 + 30 / 2.
        EXPECT_EQ(painter.texts[0].y, 35);
        EXPECT_EQ(painter.texts[0].alignment, row.alignment);
        EXPECT_EQ(painter.texts[0].colour, (cColor_rgba{200, 200, 200, 255}));
    }
    // A colour given is used as it is.
    painter.clear();
    const cColor_rgba red{255, 0, 0, 128};
    ui3_Text_simple t("", "", 4, "", "", &red);
    t.draw();
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].colour, red);
}

TEST_F(TextProgressTest, a_long_prefix_name_and_suffix_join_within_255_characters)
{
    const std::string prefix(200, 'p'), name(200, 'n'), suffix(200, 's');
    ui3_Text_simple t = make_text(4, prefix.c_str(), suffix.c_str());
    t.text_source = name.c_str();
    t.draw();
    ASSERT_EQ(painter.texts.size(), 1u);
    // The parts total 600 characters. The prefix takes 200 of the 255, which leaves 55 for the
    // name and none for the suffix.
    EXPECT_EQ(painter.texts[0].text, prefix + std::string(55, 'n'));
    std::unique_ptr<ui_element> copy(t.clone());
    // Compares addresses, not characters: the clone points at the same string, which must
    // therefore outlive both widgets.
    EXPECT_EQ(static_cast<ui3_Text_simple*>(copy.get())->text_source, name.c_str());
    EXPECT_EQ(t.type_id(), 0);
}

// ---- progress bar ----

TEST_F(TextProgressTest, a_progress_bar_at_0_draws_the_track_only_and_at_1_fills_it_exactly)
{
    // 100 x 20 at (0, 0), unit 20: e = 5, track (5, 7.5 -> 7, 90, 5).
    ui3_Progressbar_with_value bar(&fraction);
    bar.w = 100;
    bar.h = 20;
    const cColor_rgba track_colour = g_ui_theme.group_color(g_ui_theme.base.a);
    const cColor_rgba bar_colour = g_current_color_scheme.text;
    // The shapes are told apart by colour alone, so equal colours would make the measurements
    // below meaningless.
    ASSERT_NE(track_colour, bar_colour);
    const std::array<float, 4> track = {5, 7, 95, 12};
    // Square corners, so that the shapes' vertices are the rectangles'.
    const int32_t rounding = ui_metrics().rounding_level;
    ui_metrics().rounding_level = 0;

    fraction_value = 0.0f;
    bar.draw();
    EXPECT_EQ(box_of(track_colour), track);
    EXPECT_FALSE(drew_colour(bar_colour));

    // Recorded runs accumulate. Without this the full bar would still be in the box measured for
    // the half bar, which would reach 95 instead of 50.
    painter.clear();
    fraction_value = 1.0f;
    bar.draw();
    EXPECT_EQ(box_of(track_colour), track);
    EXPECT_EQ(box_of(bar_colour), track);

    painter.clear();
    fraction_value = 0.5f;
    bar.draw();
    // The bar grows from the track's left edge: 5 + 0.5 x 90 = 50.
    EXPECT_EQ(box_of(bar_colour), (std::array<float, 4>{5, 7, 50, 12}));

    // A negative fraction draws no bar.
    painter.clear();
    fraction_value = -0.5f;
    bar.draw();
    EXPECT_FALSE(drew_colour(bar_colour));
    EXPECT_EQ(bar.type_id(), 15);

    // With rounded corners the full bar still covers the track's shape.
    painter.clear();
    ui_metrics().rounding_level = 2;
    fraction_value = 1.0f;
    bar.draw();
    EXPECT_EQ(box_of(bar_colour), box_of(track_colour));
    // The fixture restores only the unit, so the rounding is put back here. A failing EXPECT does
    // not leave the test, so this line is still reached.
    ui_metrics().rounding_level = rounding;
}

TEST_F(TextProgressTest, a_progress_bar_without_a_function_draws_nothing)
{
    ui3_Progressbar_with_value bar(nullptr);
    // A real size leaves the null function as the reason that nothing is drawn.
    bar.w = 100;
    bar.h = 20;
    bar.draw();
    EXPECT_TRUE(painter.empty());
}

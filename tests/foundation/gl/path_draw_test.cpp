/*
 * Draws paths into a 64 x 64 test context and reads the pixels back to check colour, opacity and
 * the GL state left behind. The fixture fixes the view, the blending and the global line settings,
 * and the helpers turn pixel rows and columns into coordinates at pixel centres, so a path can be
 * aimed at one exact row. The tests then look at that row and at the rows around it. They cover
 * the plain and the pressure-driven way of drawing, paths too short to have a segment, and several
 * paths drawn by one call.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "foundation/gl_draw.h"
#include "foundation/path.h"
#include "support/gl_context.h"

namespace {

// x, y in -1..1 seen from +z, with alpha blending on and a black background.
// Line styles are switched to plain one-pixel lines so covered pixels take
// the exact colour; the previous settings come back afterwards.
class cPath_draw_test : public cGl_test {
protected:
    void SetUp() override
    {
        cGl_test::SetUp();
        // Saved before the changes below, because the line settings are global and outlive the
        // test.
        saved_settings_ = g_gl_line_settings;
        g_gl_line_settings.smooth_lines = 0;
        g_gl_line_settings.plain_width = 1.0f;
        g_gl_line_settings.smooth_width = 1.0f;
        g_gl_line_settings.scale_with_ui = 0;
        gl().clear(0, 0, 0, 1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        // Over the black background this blend leaves colour x alpha, which lets the pressure
        // tests read the opacity back from a pixel.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override
    {
        g_gl_line_settings = saved_settings_;
        cGl_test::TearDown();
    }

private:
    cGl_line_settings saved_settings_;
};

// The y in -1..1 through the centres of the pixels of row `row_from_top`.
float row_y(int row_from_top) { return 1.0f - (static_cast<float>(row_from_top) + 0.5f) / 32.0f; }
// The x in -1..1 of the centre of pixel column `column`.
float column_x(int column) { return (static_cast<float>(column) + 0.5f) / 32.0f - 1.0f; }

bool is_colour(const cColor_rgba& p, int r, int g, int b) { return p.r == r && p.g == g && p.b == b; }
bool is_black(const cColor_rgba& p) { return is_colour(p, 0, 0, 0); }

// Every pixel of rows first..last (from the top) is black.
bool rows_black(const cTest_gl_context& gl, int first, int last)
{
    for (int y = first; y <= last; ++y)
        for (int x = 0; x < gl.width(); ++x)
            if (!is_black(gl.pixel(x, y))) return false;
    return true;
}

// Spaces the points evenly, both ends included: 4 points from column 2 to 62 fall on 2, 22, 42 and
// 62. It needs at least 2 points, since a single one would divide 0 by 0.
cPath horizontal_path(int row, int from_column, int to_column, int points)
{
    cPath p;
    for (int i = 0; i < points; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(points - 1);
        p.append_position({column_x(from_column) + t * (column_x(to_column) - column_x(from_column)), row_y(row), 0});
    }
    return p;
}

float gl_line_width()
{
    GLfloat w = 0;
    glGetFloatv(GL_LINE_WIDTH, &w);
    return w;
}

} // namespace

TEST_F(cPath_draw_test, a_horizontal_path_colours_its_row_and_nothing_above)
{
    glEnable(GL_LIGHTING);
    cPath p = horizontal_path(40, 8, 56, 4);
    p.draw({255, 128, 0, 255}, false);

    EXPECT_TRUE(gl_lighting_enabled()) << "lighting is restored";
    for (int x = 10; x <= 54; x += 4) EXPECT_TRUE(is_colour(gl().pixel(x, 40), 255, 128, 0)) << "column " << x;
    // Rows 39 and 41 stay unchecked as a margin around the line.
    EXPECT_TRUE(rows_black(gl(), 0, 38)) << "nothing above the row";
    EXPECT_TRUE(rows_black(gl(), 42, 63)) << "nothing below the row";
    EXPECT_TRUE(is_black(gl().pixel(2, 40))) << "nothing before the start";
    EXPECT_TRUE(is_black(gl().pixel(61, 40))) << "nothing past the end";
}

TEST_F(cPath_draw_test, lighting_stays_off_when_it_was_off)
{
    glDisable(GL_LIGHTING);
    cPath p = horizontal_path(20, 8, 56, 2);
    p.draw({0, 255, 0, 255}, false);
    EXPECT_FALSE(gl_lighting_enabled());
    // The pressure-driven way of drawing has to leave lighting off as well.
    p.draw({0, 255, 0, 255}, true);
    EXPECT_FALSE(gl_lighting_enabled());
    EXPECT_TRUE(is_colour(gl().pixel(32, 20), 0, 255, 0));
}

TEST_F(cPath_draw_test, pressure_alpha_gives_each_segment_its_start_pressure_as_opacity)
{
    glEnable(GL_LIGHTING);
    // Three segments along row 30: pressures 0, 1 and 0.5 at their start points.
    cPath p = horizontal_path(30, 2, 62, 4);
    // The points lie on columns 2, 22, 42 and 62, so the columns 10, 30 and 52 read below fall
    // into one segment each.
    p.points[0].channel(ePath_channel::pressure) = 0.0f;
    p.points[1].channel(ePath_channel::pressure) = 1.0f;
    p.points[2].channel(ePath_channel::pressure) = 0.5f;
    p.points[3].channel(ePath_channel::pressure) = 0.0f; // an end point starts no segment
    // The colour's own alpha is replaced by the pressure.
    p.draw({255, 0, 255, 0}, true);

    EXPECT_TRUE(gl_lighting_enabled());
    // The opacity is flat along a segment. If it ran from one point's pressure to the next, column
    // 10 would be 0.4 opaque and column 30 only 0.8.
    EXPECT_TRUE(is_black(gl().pixel(10, 30))) << "pressure 0 leaves the background";
    EXPECT_TRUE(is_colour(gl().pixel(30, 30), 255, 0, 255)) << "pressure 1 draws the colour";
    // 0.5 x 255 = 127.5, cut to 127: half the colour over black.
    cColor_rgba half = gl().pixel(52, 30);
    EXPECT_EQ(half.r, 127);
    EXPECT_EQ(half.g, 0);
    EXPECT_EQ(half.b, 127);
    EXPECT_TRUE(rows_black(gl(), 0, 28));
}

TEST_F(cPath_draw_test, pressure_alpha_is_clamped_to_the_opacity_range)
{
    cPath p = horizontal_path(12, 2, 62, 3);
    // Without the clamp, 7 x 255 = 1785 and -3 x 255 = -765 do not fit a byte; their lowest bytes
    // would be 249 and 3 instead of 255 and 0.
    p.points[0].channel(ePath_channel::pressure) = 7.0f;
    p.points[1].channel(ePath_channel::pressure) = -3.0f;
    p.draw({0, 0, 255, 255}, true);
    EXPECT_TRUE(is_colour(gl().pixel(16, 12), 0, 0, 255)) << "above 1 is full opacity";
    EXPECT_TRUE(is_black(gl().pixel(48, 12))) << "below 0 is transparent";
}

TEST_F(cPath_draw_test, short_paths_draw_nothing_but_a_one_point_path_still_sets_the_styles)
{
    glEnable(GL_LIGHTING);
    // Neither line style uses width 7 here, so a changed width shows that a style was applied.
    glLineWidth(7.0f);
    cPath empty;
    empty.draw({255, 255, 255, 255}, true);
    EXPECT_EQ(gl_line_width(), 7.0f) << "an empty path leaves the GL state alone";

    cPath one;
    one.append_position({0, 0, 0});
    one.draw({255, 255, 255, 255}, true);
    EXPECT_TRUE(gl_lighting_enabled()) << "lighting switched back on";
    EXPECT_EQ(gl_line_width(), 1.0f) << "the plain line style is set afterwards";
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));

    // The marker width is set again because the first draw replaced it.
    glLineWidth(7.0f);
    one.draw({255, 255, 255, 255}, false);
    EXPECT_TRUE(gl_lighting_enabled());
    EXPECT_EQ(gl_line_width(), 1.0f);
    EXPECT_TRUE(rows_black(gl(), 0, 63)) << "nothing drawn";
}

TEST_F(cPath_draw_test, lines_are_drawn_in_the_smooth_style_and_end_in_the_plain_one)
{
    // Different widths for the two styles tell which of them was applied last.
    g_gl_line_settings.smooth_lines = 1;
    g_gl_line_settings.smooth_width = 7.0f;
    g_gl_line_settings.plain_width = 2.0f;
    cPath p = horizontal_path(32, 8, 56, 2);
    p.draw({255, 255, 255, 255}, false);
    // Width 7 reaches 3.5 pixels to each side of the centre of row 32, so rows 29 and 35 are the
    // outermost ones covered. Smoothing may cover them only in part, hence the check for not black
    // instead of an exact colour.
    EXPECT_FALSE(is_black(gl().pixel(32, 29))) << "a wide smooth line covers rows beside its own";
    EXPECT_FALSE(is_black(gl().pixel(32, 35)));
    EXPECT_EQ(gl_line_width(), 2.0f);
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
}

TEST_F(cPath_draw_test, a_multi_path_draws_every_path_and_counts_them)
{
    cMulti_path m;
    m.paths.push_back(horizontal_path(10, 8, 56, 3));
    m.paths.push_back(horizontal_path(50, 8, 56, 2));
    EXPECT_EQ(m.draw({255, 255, 0, 255}, false), 2);
    EXPECT_TRUE(is_colour(gl().pixel(32, 10), 255, 255, 0));
    EXPECT_TRUE(is_colour(gl().pixel(32, 50), 255, 255, 0));
    // The end of one path must not be joined to the start of the next; such a line would cross
    // these rows.
    EXPECT_TRUE(rows_black(gl(), 12, 48));
    EXPECT_EQ(cMulti_path{}.draw({255, 255, 0, 255}, false), 0);
}

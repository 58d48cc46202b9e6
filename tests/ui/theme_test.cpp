// The theme, metrics and colour schemes: the scheme derivation from two
// colours and from explicit colours, the built-in list, the presets and the
// palette they derive, the metrics table, the axis and overlay colours and
// the per-frame refresh. Expected values are worked out by hand from the
// byte rules (every float step truncates).
#include <gtest/gtest.h>

#include <cstring>

#include "../support/frame_services_double.h"
#include "render/render_worker.h"
#include "render/text_font.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

namespace {

// Compares channel by channel, so a failure shows which channel is off and by how much. None of
// the checks stops the test, and the remaining channels are still reported.
void expect_colour(const cColor_rgba& c, int r, int g, int b, int a)
{
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

// Fresh metrics and colour values installed, the theme, the current scheme,
// the render settings and the font size restored afterwards.
class Theme_test : public ::testing::Test {
protected:
    // Installs this test's own metrics and colour values. The style is not fixed here, so tests
    // that depend on the old or new style set new_style themselves.
    void SetUp() override
    {
        install_ui_metrics(&metrics);
        install_theme_colour_values(&values);
    }
    // Withdraws the two installed pointers before their targets are destroyed, then puts back the
    // globals that the tests write to directly, so no test depends on the one before it.
    void TearDown() override
    {
        install_ui_metrics(nullptr);
        install_theme_colour_values(nullptr);
        g_ui_theme = saved_theme;
        g_current_color_scheme = saved_scheme;
        g_render_worker.settings = saved_render;
        // Needed because metrics.compute changes the global font size as a side effect.
        g_ui_font.set_size(saved_font_size);
    }

    cUI_metrics metrics;
    cTheme_colour_values values;
    // Counts the redraw requests, starting from zero in every test.
    cFrame_services_double frame;
    // The saved copies are taken while the fixture is constructed, before SetUp or a test body can
    // change the globals.
    cUI_theme saved_theme = g_ui_theme;
    cColor_scheme saved_scheme = g_current_color_scheme;
    cRender_settings saved_render = g_render_worker.settings;
    int saved_font_size = g_ui_font.size;
};

// ---- schemes -----------------------------------------------------------------------

TEST_F(Theme_test, two_colour_scheme_takes_its_shades_from_the_first_colour)
{
    metrics.new_style = 0;
    // The shade is the first colour divided by twice the last argument: 255 / 1.4 = 182.1,
    // truncated to 182. The lighter face is already at 255 and has to stay there instead of
    // wrapping.
    cColor_scheme white("w", {255, 255, 255, 255}, {255, 0, 0, 255}, 0.7f);
    expect_colour(white.face_light, 255, 255, 255, 200);
    expect_colour(white.shade, 182, 182, 182, 255);
    expect_colour(white.face_dark, 248, 248, 248, 200);
    expect_colour(white.text, 0, 0, 0, 255);  // a light face_light takes black text
    expect_colour(white.spare, 61, 61, 61, 255);

    // With a factor of 1 the shade is plain half, and 5 / 2 truncates to 2. The face raises the
    // weak green from 5 to 15. The other two follow from that face: minus 10 gives (10, 5, 30),
    // plus 25 gives (45, 40, 65).
    cColor_scheme dark("d", {20, 5, 40, 255}, {255, 0, 0, 255}, 1.0f);
    expect_colour(dark.shade, 10, 2, 20, 255);
    expect_colour(dark.face, 20, 15, 40, 255);
    expect_colour(dark.face_dark, 10, 5, 30, 200);
    expect_colour(dark.face_light, 45, 40, 65, 200);
    expect_colour(dark.text, 255, 255, 255, 255);
    EXPECT_STREQ(dark.name, "d");
}

TEST_F(Theme_test, derive_fills_every_slot_from_the_own_colours)
{
    metrics.new_style = 0;
    // Mode 0 makes the grid follow the scheme's own background. The custom background takes over
    // in mode 1, checked at the end.
    g_render_worker.settings.background_mode = 0;
    // The constructor derives the remaining slots itself, so no separate call to derive is needed
    // before the checks.
    cColor_scheme s("d", {20, 5, 40, 255}, {255, 0, 0, 255}, 1.0f);
    expect_colour(s.background, 5, 5, 5, 255);       // (10 + 5 + 30) / 3 - 10
    expect_colour(s.deep_background, 1, 1, 1, 220);  // 5 / 5
    expect_colour(s.grid, 25, 25, 25, 255);          // average 5: brightened by 20
    expect_colour(s.faint_grid, 25, 25, 25, 100);
    // Half way between face and face_light: (20 + 45) / 2 = 32.5, truncated to 32, and likewise 27
    // and 52.
    expect_colour(s.face_middle, 32, 27, 52, 255);
    expect_colour(s.overlay, 255, 255, 255, 140);
    expect_colour(s.wire, 255, 255, 255, 140);
    expect_colour(s.text_dim, 255, 255, 255, 165);   // 255 x 0.65
    expect_colour(s.well, 8, 8, 8, 45);              // 25 x 0.35
    expect_colour(s.faint_well, 8, 8, 8, 20);
    expect_colour(s.text_grey, 255, 255, 255, 25);
    expect_colour(s.clear_text_grey, 255, 255, 255, 0);
    expect_colour(s.contrast_mark, 255, 255, 255, 235);
    expect_colour(s.preview_clear, 30, 30, 30, 0);
    expect_colour(s.light_grey, 200, 200, 200, 255);
    expect_colour(s.opposite_accent, 0, 255, 255, 180);  // red turned half way
    // Three quarters of a turn from red, between blue and magenta, where the red channel is half
    // of 255 and truncates to 127.
    expect_colour(s.turned_accent, 127, 0, 255, 180);
    expect_colour(s.back_accent, 127, 0, 255, 200);
    expect_colour(s.strong_accent, 255, 0, 0, 240);
    expect_colour(s.soft_accent, 255, 0, 0, 128);
    expect_colour(s.orange_mark, 255, 50, 0, 255);

    // A bright face with a bright grid background.
    s.face = {210, 210, 210, 255};
    s.face_dark = {150, 150, 150, 200};
    s.derive();
    // The average of face_dark less 10: 150 - 10 = 140. That is bright enough for the grid to be
    // darkened, 140 x 0.65 = 91, instead of lifted by 20.
    expect_colour(s.background, 140, 140, 140, 255);
    expect_colour(s.grid, 91, 91, 91, 255);  // average 140: scaled by 0.65
    // The mark has turned from white to black because the face is now a light one.
    expect_colour(s.contrast_mark, 0, 0, 0, 235);

    // The custom background mode grids over the custom colour.
    g_render_worker.settings.background_mode = 1;
    g_render_worker.settings.custom_background = {30, 40, 50, 255};
    s.derive();
    // The custom colour averages 40 and counts as dark, so 20 is added to each channel and its
    // tint is kept.
    expect_colour(s.grid, 50, 60, 70, 255);
}

TEST_F(Theme_test, a_dark_face_dark_gives_a_black_background_not_a_wrapped_one)
{
    metrics.new_style = 0;
    cColor_scheme s;
    // 3 - 10 is below zero. Stored in a byte without a limit it would wrap to 249, giving an
    // almost white background.
    s.face_dark = {3, 3, 3, 255};
    s.derive();
    expect_colour(s.background, 0, 0, 0, 255);
}

TEST_F(Theme_test, adjust_without_change_keeps_colours_and_blackens_text_on_a_light_face)
{
    metrics.new_style = 0;
    cColor_scheme s;
    s.face = {200, 190, 180, 230};
    s.accent = {10, 200, 40, 210};
    s.text = {255, 255, 255, 200};
    // No hue turn and a factor of 1. The face and the accent pass through unchanged, alpha
    // included, but the text is still judged against the face: 200 is light, so white text becomes
    // opaque black.
    s.adjust(0.0f, 1.0f);
    expect_colour(s.face, 200, 190, 180, 230);
    expect_colour(s.accent, 10, 200, 40, 210);
    expect_colour(s.text, 0, 0, 0, 255);

    s.face = {100, 20, 20, 255};
    s.text = {255, 255, 255, 255};
    // The text is chosen after scaling. The face starts at 100, which would still count as dark,
    // and reaches 200 through the factor of 2.
    s.adjust(0.0f, 2.0f);
    expect_colour(s.face, 200, 40, 40, 255);
    expect_colour(s.text, 0, 0, 0, 255);  // 200 is above 115

    // Turning a red face by a third of a turn makes it green, alpha kept.
    s.face = {200, 0, 0, 77};
    s.shift_hue(1.0f / 3.0f);
    EXPECT_EQ(s.face.r, 0);
    EXPECT_EQ(s.face.b, 0);
    // Going through hue and back may lose one step to truncation, so 199 is accepted next to 200.
    EXPECT_GE(s.face.g, 199);
    EXPECT_EQ(s.face.a, 77);
}

TEST_F(Theme_test, the_builtin_list_holds_26_schemes_with_opaque_face_and_text)
{
    // Schemes are selected by their index in this list, so the order matters as much as the
    // contents. Inserting or moving one would change what a stored index means.
    ASSERT_EQ(g_color_schemes.size(), 26u);
    EXPECT_STREQ(g_color_schemes[0].name, "Enceladus");
    EXPECT_STREQ(g_color_schemes[3].name, "Triton");
    // The same name as the entry before it, so a name does not identify a scheme uniquely.
    EXPECT_STREQ(g_color_schemes[4].name, "Triton");
    EXPECT_STREQ(g_color_schemes[11].name, "Titan");
    EXPECT_STREQ(g_color_schemes[12].name, "Pluto");
    EXPECT_STREQ(g_color_schemes[14].name, "Glise 581");
    EXPECT_STREQ(g_color_schemes[25].name, "Black");
    for (size_t i = 0; i < g_color_schemes.size(); ++i) {
        EXPECT_EQ(g_color_schemes[i].face.a, 255) << i;
        EXPECT_EQ(g_color_schemes[i].text.a, 255) << i;
    }

    // The shade is not a fraction of the grey face here, so this scheme is built from explicit
    // colours. The background is still derived from face_dark: 34 - 10 = 24.
    const cColor_scheme& ceres = g_color_schemes[18];
    expect_colour(ceres.shade, 28, 22, 22, 255);
    expect_colour(ceres.face, 49, 49, 49, 255);
    expect_colour(ceres.face_dark, 34, 34, 34, 235);
    expect_colour(ceres.face_light, 72, 72, 72, 200);
    expect_colour(ceres.accent, 0, 172, 230, 200);
    expect_colour(ceres.text, 245, 245, 247, 255);
    expect_colour(ceres.background, 24, 24, 24, 255);

    // Built by the two-colour rules: 83 / 1.9 = 43.7 gives 43, and 106.75 gives 106. The
    // background is again face_dark less 10, 64 - 10 = 54.
    const cColor_scheme& gray = g_color_schemes[13];
    expect_colour(gray.shade, 43, 43, 43, 255);   // 83 / 1.9
    expect_colour(gray.face, 83, 83, 83, 255);
    expect_colour(gray.face_dark, 64, 64, 64, 200);
    expect_colour(gray.face_light, 106, 106, 106, 200);  // 83 + 23.75
    expect_colour(gray.accent, 200, 200, 200, 240);
    expect_colour(gray.text, 255, 255, 255, 255);
    expect_colour(gray.background, 54, 54, 54, 255);

    const cColor_scheme& theia = g_color_schemes[15];
    expect_colour(theia.face_light, 76, 79, 66, 255);
    expect_colour(theia.shade, 39, 40, 30, 255);
    expect_colour(theia.face_dark, 50, 50, 47, 200);

    const cColor_scheme& titan = g_color_schemes[11];
    expect_colour(titan.accent, 102, 230, 112, 220);
    expect_colour(titan.text, 255, 255, 255, 255);
}

TEST_F(Theme_test, scheme_queries_follow_the_style_and_the_render_mode)
{
    cColor_scheme s;
    // The fields are set by hand without calling derive, so the queries below answer from exactly
    // these values.
    s.background = {20, 20, 20, 255};
    s.overlay = {1, 2, 3, 4};
    s.face = {120, 10, 10, 255};

    g_render_worker.settings.background_mode = 1;
    g_render_worker.settings.custom_background = {250, 250, 250, 255};
    // In this render mode the overlay is the scheme's own colour, even over a light custom
    // background.
    g_render_worker.settings.mode = render_mode_matcap;
    expect_colour(s.overlay_color(), 1, 2, 3, 4);
    // The flat mode ignores the stored overlay and picks black or white by the background in use:
    // black over the custom 250, and white over the scheme's own 20 once mode 0 is set.
    g_render_worker.settings.mode = render_mode_flat_2d;
    expect_colour(s.overlay_color(), 0, 0, 0, 140);  // black on the light custom background
    expect_colour(s.background_color(), 250, 250, 250, 255);
    g_render_worker.settings.background_mode = 0;
    expect_colour(s.overlay_color(), 255, 255, 255, 140);
    expect_colour(s.background_color(), 20, 20, 20, 255);

    expect_colour(cColor_scheme::preview_background(), 159, 159, 159, 0);
    expect_colour(cColor_scheme::wire_color(true), 0, 0, 0, 255);
    expect_colour(cColor_scheme::wire_color(false), 0, 0, 0, 80);

    metrics.new_style = 0;
    EXPECT_TRUE(s.is_light());  // largest face channel 120
    // The limit itself still counts as dark: 115 is not light, while 120 above was.
    s.face.r = 115;
    EXPECT_FALSE(s.is_light());
    metrics.new_style = 1;
    // The face is still at 115, so in the new style it is the theme's flag that answers and not
    // the face.
    g_ui_theme.light = 1;
    EXPECT_TRUE(s.is_light());

    s.text = {40, 50, 60, 200};
    g_ui_theme.light = 0;
    // For the scheme's own text colour the result is a fixed one, grey 50 in the dark theme and
    // white in the light, whatever the text's channels are.
    expect_colour(s.opaque_variant(s.text), 50, 50, 50, 255);
    g_ui_theme.light = 1;
    expect_colour(s.opaque_variant(s.text), 255, 255, 255, 255);
    // The alpha of 30 must not enter the mix, as the face counts as opaque. With t = 0.498, red is
    // 100 + 0.498 x 100 = 149.8 and alpha is 255 - 0.498 x 128 = 191.3, both truncated.
    s.face = {100, 100, 100, 30};
    // Half way from the opaque face to (200, 0, 0, 127) at t = 127 / 255.
    expect_colour(s.opaque_variant({200, 0, 0, 127}), 149, 50, 50, 191);
}

// ---- theme and presets ----------------------------------------------------------------

TEST_F(Theme_test, preset_0_is_dark_and_keeps_the_group_hue)
{
    // A value set beforehand, to show that the preset leaves it alone while it replaces the
    // brightness and contrast.
    g_ui_theme.group_hue = 0.33f;
    g_ui_theme.apply_preset(0);
    EXPECT_EQ(g_ui_theme.preset, 0);
    EXPECT_EQ(g_ui_theme.light, 0);
    EXPECT_FLOAT_EQ(g_ui_theme.group_hue, 0.33f);
    EXPECT_FLOAT_EQ(values.theme_contrast, 0.05f);
    EXPECT_FLOAT_EQ(values.theme_brightness, 0.05f);
    EXPECT_EQ(frame.mark_all_dirty_calls, 1);

    // 12.75 truncates to 12. The dark palette moves up from this base: the face adds 1 + 15 and
    // gets 28, while face_dark and shade stay at the base.
    expect_colour(g_ui_theme.base, 12, 12, 12, 255);  // 0.05 x 255
    const cColor_scheme& s = g_current_color_scheme;
    expect_colour(s.face, 28, 28, 28, 255);           // + 0.05 x 20 + 15
    expect_colour(s.background, 28, 28, 28, 255);
    expect_colour(s.face_dark, 12, 12, 12, 255);
    expect_colour(s.shade, 12, 12, 12, 255);
    expect_colour(s.text, 255, 255, 255, 255);
    expect_colour(s.text_dim, 255, 255, 255, 165);
    expect_colour(s.grid, 255, 255, 255, 30);
    expect_colour(s.deep_background, 0, 0, 0, 200);
    expect_colour(s.contrast_mark, 255, 255, 255, 255);

    expect_colour(g_ui_theme.raised_color(), 22, 22, 22, 255);  // + 10.75
    expect_colour(g_ui_theme.style_color(0), 0, 0, 0, 0);
    expect_colour(g_ui_theme.style_color(3), 255, 255, 255, 5);
    expect_colour(g_ui_theme.style_color(5), 15, 15, 15, 255);
    // The offset from black is 55 plus 30 times the contrast of 0.05, so 56.5 becomes 56.
    expect_colour(g_ui_theme.style_color(6), 56, 56, 56, 255);  // 55 + 1.5
    expect_colour(g_ui_theme.style_color(7), 0, 0, 0, 255);
    expect_colour(g_ui_theme.style_color(9), 28, 28, 28, 255);

    // Without an accent the colour is a fixed grey, and the alpha passed in has no effect: 90 goes
    // in and 255 comes back.
    g_ui_theme.accent_on = 0;
    expect_colour(g_ui_theme.accent_color(90), 210, 210, 210, 255);
}

TEST_F(Theme_test, preset_19_is_light_through_its_brightness)
{
    // Cleared first, so that a flag of 1 afterwards can come from nothing but the preset.
    g_ui_theme.light = 0;
    g_ui_theme.group_hue = -0.1f;
    g_ui_theme.apply_preset(19);
    EXPECT_EQ(g_ui_theme.preset, 19);
    EXPECT_EQ(g_ui_theme.light, 1);
    EXPECT_FLOAT_EQ(g_ui_theme.accent_saturation, 0.4f);
    EXPECT_FLOAT_EQ(values.theme_contrast, 1.7f);
    EXPECT_FLOAT_EQ(g_ui_theme.accent_hue, -0.04f);
    EXPECT_FLOAT_EQ(g_ui_theme.group_hue, -0.1f);

    const cColor_scheme& s = g_current_color_scheme;
    expect_colour(g_ui_theme.base, 255, 255, 255, 255);
    // A light base is darkened instead: 1.7 x 20 + 15 = 49, and 255 - 49 = 206.
    expect_colour(s.face, 206, 206, 206, 255);  // - (1.7 x 20 + 15)
    expect_colour(s.background, 206, 206, 206, 255);
    expect_colour(s.text, 0, 0, 0, 255);
    expect_colour(s.text_dim, 0, 0, 0, 165);
    expect_colour(s.grid, 0, 0, 0, 40);
    expect_colour(s.deep_background, 0, 0, 0, 255);
    expect_colour(s.face_dark, 255, 255, 255, 255);
    expect_colour(g_ui_theme.style_color(6), 149, 149, 149, 255);  // 255 - 55 - 51
    expect_colour(g_ui_theme.style_color(3), 0, 0, 0, 5);
    // The light theme halves the accent for this slot. The expected value is taken from the live
    // accent, so it holds for whatever hue and saturation the preset sets.
    EXPECT_EQ(s.strong_accent.r, g_ui_theme.accent_color(255).r / 2);

    g_ui_theme.accent_on = 0;
    expect_colour(g_ui_theme.accent_color(9), 180, 180, 180, 255);
}

TEST_F(Theme_test, an_out_of_range_preset_takes_the_last_one)
{
    // Numbers beyond either end are brought to the nearest valid preset: 250 becomes 19, and -3
    // becomes 0. The stored preset is the corrected number.
    g_ui_theme.apply_preset(250);
    EXPECT_EQ(g_ui_theme.preset, 19);
    EXPECT_EQ(g_ui_theme.light, 1);
    g_ui_theme.apply_preset(-3);
    EXPECT_EQ(g_ui_theme.preset, 0);
    EXPECT_EQ(g_ui_theme.light, 0);
}

TEST_F(Theme_test, the_old_style_leaves_the_palette_to_the_scheme)
{
    metrics.new_style = 0;
    g_current_color_scheme.clear();
    // Marker values that no palette rule gives. They survive the preset because in the old style
    // the derived palette is not written over the scheme.
    g_current_color_scheme.face = {1, 2, 3, 4};
    g_ui_theme.apply_preset(19);
    expect_colour(g_current_color_scheme.face, 1, 2, 3, 4);
}

// ---- metrics ----------------------------------------------------------------------------

TEST_F(Theme_test, metrics_follow_the_smaller_window_side)
{
    // One window size with its offset and the expected results. In all the rows the line scale is
    // the unit over 20, and the font is 0.6 of the unit, truncated: a unit of 26 gives 1.3 and 15.
    struct cRow {
        int w, h, offset, unit, font, thick;
        float line_scale;
        int line_width;
    };
    const cRow rows[] = {
        {1920, 1080, 2, 26, 15, 3, 1.3f, 1},
        {800, 600, 2, 15, 9, 2, 0.75f, 1},
        {50, 50, 2, 4, 2, 0, 0.2f, 1},
        {40, 40, -10, 2, 1, 0, 0.1f, 1},
        {3840, 2160, 2, 50, 30, 7, 2.5f, 2},
    };
    for (const cRow& row : rows) {
        // The offset has to be set before compute, as it goes into the unit and through it into
        // all the other sizes.
        metrics.size_offset = row.offset;
        metrics.compute(row.w, row.h);
        EXPECT_EQ(metrics.unit, row.unit) << row.w;
        EXPECT_EQ(metrics.font_size, row.font) << row.w;
        // compute sets the size of the global font too, not just the metrics field.
        EXPECT_EQ(g_ui_font.size, row.font) << row.w;
        EXPECT_EQ(metrics.thick_line, row.thick) << row.w;
        EXPECT_FLOAT_EQ(metrics.line_width_scale, row.line_scale) << row.w;
        EXPECT_EQ(metrics.line_width(), row.line_width) << row.w;
        EXPECT_EQ(ui_unit(), row.unit);
        EXPECT_EQ(ui_font_height(), row.font);
    }
    // Starts over from the 1920 x 1080 case, since the loop left the metrics at the largest
    // window.
    metrics.size_offset = 2;
    metrics.compute(1920, 1080);
    EXPECT_EQ(metrics.thick_width(), 3);  // 3 x 1.3
    EXPECT_EQ(metrics.corner_radius(), 6);
    EXPECT_EQ(ui_thick_line_width(), 3);
    EXPECT_FLOAT_EQ(ui_line_width(), 1.0f);
    metrics.rounding_level = 7;
    // The level is capped: the radius becomes 3 x 3 = 9 and not 7 x 3 = 21.
    EXPECT_EQ(metrics.corner_radius(), 9);
    metrics.compute(40, 40);
    // The width used for drawing is at least 1, although the thick_line field may be 0, as in the
    // two smallest rows above.
    EXPECT_EQ(metrics.thick_width(), 1);  // int(0.6) is 0
    EXPECT_EQ(ui_row_margin(), -2);
}

TEST_F(Theme_test, icon_half_size_grows_with_the_box)
{
    metrics.size_offset = 2;
    metrics.compute(1920, 1080);  // unit 26, line width 1
    EXPECT_EQ(ui_icon_half_size(26), 11);  // 13 - 2
    EXPECT_EQ(ui_icon_half_size(40), 14);  // above 39: 20 - 6
    // 6 / 2 - 2 would leave 1, so the lower limit of 5 applies. An icon in a very small box is
    // therefore larger than the box.
    EXPECT_EQ(ui_icon_half_size(6), 5);    // at least 2 / 2 + 4
}

// ---- axis colours and the frame refresh ---------------------------------------------------

TEST_F(Theme_test, axis_colours_with_coloured_axes_on_and_off)
{
    metrics.colored_axes = 1;
    expect_colour(axis_color(0), 255, 0, 0, 255);
    expect_colour(axis_color(1), 0, 255, 0, 255);
    expect_colour(axis_color(2), 0, 0, 255, 255);
    // An index past the three axes gets white instead of a colour of its own.
    expect_colour(axis_color(3), 255, 255, 255, 255);
    expect_colour(axis_color_free(), 255, 255, 0, 255);

    // With coloured axes off the index no longer matters. The theme picks one grey for all, dark
    // 45 on light and bright 210 on dark, and the free axis takes full black or white.
    metrics.colored_axes = 0;
    g_ui_theme.light = 1;
    expect_colour(axis_color(0), 45, 45, 45, 255);
    expect_colour(axis_color(2), 45, 45, 45, 255);
    expect_colour(axis_color_free(), 0, 0, 0, 255);
    g_ui_theme.light = 0;
    expect_colour(axis_color(1), 210, 210, 210, 255);
    expect_colour(axis_color_free(), 255, 255, 255, 255);
}

TEST_F(Theme_test, refresh_copies_the_selected_scheme_and_sets_the_shadows)
{
    metrics.new_style = 0;
    values.old_ui_scheme = 18;  // "Ceres"
    // A hue of zero keeps the scheme's colours unturned, so they can be compared with the list
    // entry directly.
    values.theme_hue = 0.0f;
    g_render_worker.settings.background_grey = 0;
    g_render_worker.settings.background_mode = 0;
    metrics.refresh_colors();
    const cColor_scheme& s = g_current_color_scheme;
    EXPECT_STREQ(s.name, "Ceres");
    expect_colour(s.face, 49, 49, 49, 255);
    expect_colour(s.text, 245, 245, 247, 255);
    expect_colour(metrics.shadow_color, 26, 26, 26, 230);
    // Same colour as the shadow, but with full alpha.
    expect_colour(metrics.opaque_shadow_color, 26, 26, 26, 255);
    expect_colour(metrics.background_color, 24, 24, 24, 255);
    expect_colour(metrics.background_color_copy, 24, 24, 24, 255);

    g_render_worker.settings.background_grey = 1;
    g_render_worker.settings.custom_background = {10, 20, 60, 255};
    // The custom background is replaced in the settings by its average, (10 + 20 + 60) / 3 = 30.
    // The change is written back, so the original tint is gone after the refresh.
    metrics.refresh_colors();
    expect_colour(g_render_worker.settings.custom_background, 30, 30, 30, 255);
}

TEST_F(Theme_test, the_loaded_hue_survives_the_first_refresh_and_a_new_scheme_resets_it)
{
    metrics.new_style = 0;
    // Stands for a hue loaded from the settings. The first refresh sees scheme 13 for the first
    // time, and that must not count as a change of scheme, which would reset the hue.
    values.theme_hue = 0.25f;
    values.old_brightness_factor = 0.5f;
    values.old_ui_scheme = 13;
    metrics.refresh_colors();
    EXPECT_FLOAT_EQ(values.theme_hue, 0.25f);
    // Hue has no effect on a grey, so the face shows the brightness factor alone: 83 x 0.5 = 41.5,
    // truncated to 41.
    expect_colour(g_current_color_scheme.face, 41, 41, 41, 255);  // grey 83 halved
    metrics.refresh_colors();
    EXPECT_FLOAT_EQ(values.theme_hue, 0.25f);

    values.old_ui_scheme = 18;
    // The index differs from that of the last refresh, so hue and brightness go back to 0 and 1
    // before the new scheme is shown. The face is therefore the unchanged 49.
    metrics.refresh_colors();
    EXPECT_FLOAT_EQ(values.theme_hue, 0.0f);
    EXPECT_FLOAT_EQ(values.old_brightness_factor, 1.0f);
    expect_colour(g_current_color_scheme.face, 49, 49, 49, 255);
}

TEST_F(Theme_test, the_new_style_palette_overwrites_the_refreshed_scheme)
{
    metrics.new_style = 1;
    values.theme_hue = 0.0f;
    values.theme_saturation = 0.0f;
    // The brightness and contrast of preset 19, so the palette has to match that preset, with a
    // face of 255 - 49 = 206. The light flag also follows from this brightness.
    values.theme_brightness = 1.0f;
    values.theme_contrast = 1.7f;
    // The scheme's own face would be 49. Finding 206 shows that the palette is written after the
    // scheme has been copied.
    values.old_ui_scheme = 18;
    metrics.refresh_colors();
    EXPECT_EQ(g_ui_theme.light, 1);
    expect_colour(g_current_color_scheme.face, 206, 206, 206, 255);
    expect_colour(g_current_color_scheme.text, 0, 0, 0, 255);
    EXPECT_TRUE(ui_is_light());
}

} // namespace

// Text metrics without GL: the atlas pixel size, widths from glyph advances,
// characters per line, word wrapping with hard breaks, and shortening to fit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/app_state_base.h"
#include "foundation/name_list.h"
#include "foundation/services.h"
#include "render/display_frame.h"
#include "render/gl_context.h"
#include "render/text_font.h"
#include "render/texture.h"
#include "support/frame_services_double.h"
#include "support/primitive_recorder.h"
#include "support/recorders.h"
#include "support/temp_folder.h"

namespace {

// g_ui_font, the context's preferences and the window size as the case
// needs them, all put back afterwards.
class text_font : public ::testing::Test {
protected:
    // The values are saved before any of them is set, or TearDown would put the case's own
    // settings back. The font is copied whole, so a case may change its fields freely.
    void SetUp() override
    {
        saved_font_ = std::make_unique<cText_font>(g_ui_font);
        saved_resolution_ = g_gl_context.font_resolution;
        saved_blending_ = g_gl_context.color_blending;
        saved_ratio_ = g_gl_context.pixel_ratio;
        saved_width_ = g_window_width;
        saved_height_ = g_window_height;
        g_gl_context.font_resolution = 0;
        g_gl_context.color_blending = 1;
        g_gl_context.pixel_ratio = 1;
        set_window(1920, 1080);
        // Advances from before the case would otherwise enter the widths it measures. The size of
        // 12 set below also decides the wrapping, which counts half the size for a character.
        for (cGlyph_metrics& m : g_ui_font.glyphs) m = cGlyph_metrics{};
        g_ui_font.size = 12;
    }
    void TearDown() override
    {
        g_ui_font = *saved_font_;
        g_gl_context.font_resolution = saved_resolution_;
        g_gl_context.color_blending = saved_blending_;
        g_gl_context.pixel_ratio = saved_ratio_;
        g_window_width = saved_width_;
        g_window_height = saved_height_;
    }
    static void set_window(int16_t width, int16_t height)
    {
        g_window_width = width;
        g_window_height = height;
    }
    // Every printable character advances by the same atlas pixels.
    static void set_advances(int32_t advance, float scale)
    {
        // The blank (32) and '|' (124) keep their reset metrics, so the strings measured with
        // these advances use neither.
        for (int c = 33; c <= 126; ++c)
            if (c != 124) g_ui_font.glyphs[c].advance_x = advance;
        g_ui_font.atlas_scale = scale;
    }
    static std::vector<std::string> wrapped(int32_t width, const char* text)
    {
        cName_list lines;
        g_ui_font.wrap_lines(width, text, lines);
        std::vector<std::string> out;
        for (int i = 0; i < lines.count(); ++i) out.emplace_back(lines[i]);
        return out;
    }

    cFrame_services_double ui_;

private:
    std::unique_ptr<cText_font> saved_font_;
    uint8_t saved_resolution_ = 0, saved_blending_ = 1;
    uint32_t saved_ratio_ = 1;
    int16_t saved_width_ = 0, saved_height_ = 0;
};

} // namespace

TEST_F(text_font, pixel_size_follows_size_window_and_preferences)
{
    // The pixel size is the even part of the size times the scale, and not below 12. Size 15 at
    // scale 1 gives 14; size 5 at scale 2 gives 4 x 2 = 8, raised to 12.
    struct {
        int32_t size;
        int16_t window_w, window_h;
        uint8_t resolution, blending;
        uint32_t ratio;
        float scale;
        int32_t pixel_size;
    } const cases[] = {
        {12, 1920, 1080, 0, 1, 1, 4.0f, 48},  // not larger than 1920 x 1080: 4
        {12, 2560, 1440, 0, 1, 1, 2.0f, 24},
        {12, 2560, 1080, 0, 1, 1, 4.0f, 48},  // wider only
        {10, 1920, 1080, 0, 1, 1, 2.0f, 20},  // below 12: 2
        {11, 1920, 1080, 0, 1, 1, 2.0f, 20},  // even part 10
        {13, 1920, 1080, 0, 1, 1, 4.0f, 48},  // even part 12
        {12, 1920, 1080, 0, 0, 1, 1.0f, 12},  // no colour blending: 1
        {15, 1920, 1080, 0, 0, 1, 1.0f, 14},
        {12, 1920, 1080, 0, 1, 2, 2.0f, 24},  // pixel ratio above 1
        {12, 1920, 1080, 2, 1, 1, 2.0f, 24},  // "x 2"
        {5, 1920, 1080, 2, 1, 1, 2.0f, 12},   // at least 12
        {20, 1920, 1080, 1, 0, 1, 1.0f, 20},  // "1:1"
    };
    for (const auto& c : cases) {
        set_window(c.window_w, c.window_h);
        g_gl_context.font_resolution = c.resolution;
        g_gl_context.color_blending = c.blending;
        g_gl_context.pixel_ratio = c.ratio;
        g_ui_font.update_pixel_size(c.size);
        EXPECT_FLOAT_EQ(g_ui_font.atlas_scale, c.scale) << "size " << c.size << " at " << c.window_w;
        EXPECT_EQ(g_ui_font.pixel_size, c.pixel_size) << "size " << c.size << " at " << c.window_w;
    }
}

TEST_F(text_font, only_a_changed_pixel_size_dirties_the_atlas)
{
    // This call settles the pixel size at 48 and may raise the flag itself, so the flag is cleared
    // after it. Size 13 then has the even part 12 and comes to 48 again, which leaves the flag
    // alone; size 10 comes to 20 and raises it.
    g_ui_font.update_pixel_size(12);
    g_ui_font.atlas_dirty = 0;
    g_ui_font.update_pixel_size(13);  // 48 again
    EXPECT_EQ(g_ui_font.atlas_dirty, 0);
    g_ui_font.set_size(10);
    EXPECT_EQ(g_ui_font.size, 10);
    EXPECT_EQ(g_ui_font.pixel_size, 20);
    EXPECT_EQ(g_ui_font.atlas_dirty, 1);
}

TEST_F(text_font, width_sums_advances_and_skips_bytes_without_glyphs)
{
    g_ui_font.atlas_scale = 4.0f;
    g_ui_font.glyphs['a'].advance_x = 30;   // 7.5
    g_ui_font.glyphs['b'].advance_x = 25;   // 6.25
    // Never filled by the atlas; set here to show they are not read.
    g_ui_font.glyphs['|'].advance_x = 0;
    g_ui_font.glyphs[200].advance_x = 40;
    EXPECT_EQ(font_text_width(""), 0);
    EXPECT_EQ(font_text_width("a"), 7);
    EXPECT_EQ(font_text_width("b"), 6);
    EXPECT_EQ(font_text_width("ab"), 13);   // truncated once, at the end
    // Here the single cut at the end shows: 7.5 + 7.5 + 6.25 = 21.25 gives 21, while cutting each
    // character first would give 7 + 7 + 6 = 20.
    EXPECT_EQ(font_text_width("aab"), 21);  // 21.25
    EXPECT_EQ(font_text_width("|"), 0);
    EXPECT_EQ(font_text_width("\xc8"), 0);  // byte 200 is looked up as 0
    // The literal is split because b is a hex digit, and \x7fb would be read as one escape. Bytes
    // 1 and 127 add nothing, so the width stays that of "ab".
    EXPECT_EQ(font_text_width("a\x01\x7f" "b"), 13);
}

TEST_F(text_font, characters_per_line_at_half_the_size)
{
    // A character counts as half the font size, whatever its glyph advances: 100 / 6 = 16.67 is
    // rounded up to 17, 96 / 6 is 16 exactly, and size 20 gives 100 / 10 = 10.
    EXPECT_EQ(chars_per_line(100), 17);  // 16.67 up
    EXPECT_EQ(chars_per_line(96), 16);
    EXPECT_EQ(chars_per_line(0), 0);
    g_ui_font.size = 20;
    EXPECT_EQ(chars_per_line(100), 10);
}

TEST_F(text_font, wrapping_cuts_at_blanks_and_breaks_over_long_words)
{
    // Width 60 at size 12: ten characters a line.
    using lines = std::vector<std::string>;
    // The first ten characters are "one two th", so the cut goes back to the blank after "two" and
    // that blank is dropped. The rest, "three four", is ten characters long and just fits.
    EXPECT_EQ(wrapped(60, "one two three four"), (lines{"one two", "three four"}));
    EXPECT_EQ(wrapped(60, "abcdefghij"), (lines{"abcdefghij"}));
    EXPECT_EQ(wrapped(60, "abcdefghijklmnopqrstuvwxyz"), (lines{"abcdefghij", "klmnopqrst", "uvwxyz"}));
    // The blank after "a" ends the first line. No blank lies within the next ten characters, so
    // the word is cut hard after j, and its tail shares a line with "b".
    EXPECT_EQ(wrapped(60, "a abcdefghijklmno b"), (lines{"a", "abcdefghij", "klmno b"}));
    EXPECT_EQ(wrapped(60, ""), (lines{""}));
    // No room at all: one character a line rather than no progress.
    EXPECT_EQ(wrapped(0, "abc"), (lines{"a", "b", "c"}));
    EXPECT_EQ(wrapped_line_count(60, "one two three four"), 2);
    EXPECT_EQ(wrapped_line_count(60, "abcdefghij"), 1);
    EXPECT_EQ(wrapped_line_count(60, "abcdefghijklmnopqrstuvwxyz"), 3);
    EXPECT_EQ(wrapped_line_count(60, "a abcdefghijklmno b"), 3);
}

TEST_F(text_font, line_count_by_width)
{
    set_advances(10, 2.0f);  // 5 pixels a character
    // Here the summed advances count, not half the font size: 3 x 5 = 15 pixels. Width 0 is
    // answered with 0 lines.
    EXPECT_EQ(text_line_count(0, "abc"), 0);
    EXPECT_EQ(text_line_count(7, "abc"), 3);   // 15 / 7 up
    EXPECT_EQ(text_line_count(15, "abc"), 1);
}

TEST_F(text_font, fitting_drops_characters_from_the_end)
{
    set_advances(5, 1.0f);  // 5 pixels a character; limit 12 x factor + a + b
    text256 out;
    // Limit 12 holds two characters of 5 pixels. The dot takes the place of the second one, so the
    // result has no more characters than the plain cut.
    EXPECT_STREQ(text_fit_width(out, "wwww", 0, 0, 1.0f, true), "w.");
    EXPECT_STREQ(text_fit_width(out, "wwww", 0, 0, 1.0f, false), "ww");
    EXPECT_STREQ(text_fit_width(out, "ww", 0, 0, 1.0f, true), "ww");  // fits: no dot
    EXPECT_STREQ(text_fit_width(out, "wwww", 5, 0, 0.0f, true), "w");  // one left: no dot
    // 12 + 3 + 4 = 19 holds three characters (15 pixels); the third gives way to the dot. With a
    // limit of 0 the result is empty.
    EXPECT_STREQ(text_fit_width(out, "wwww", 3, 4, 1.0f, true), "ww.");  // limit 19: 3
    EXPECT_STREQ(text_fit_width(out, "wwww", 0, 0, 0.0f, true), "");
}

TEST_F(text_font, a_missing_font_is_reported_and_leaves_text_off)
{
    cTemp_folder folder;
    text256 saved;
    text_copy(saved, app_state_base().base_folder);
    // The temporary folder holds no font, so opening one must fail. The real folder goes back
    // before the checks.
    text_copy(app_state_base().base_folder, folder.path().c_str());
    cRecording_ui_services messages;
    ::testing::internal::CaptureStderr();
    const bool ready = init_freetype_text();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    text_copy(app_state_base().base_folder, saved);
    EXPECT_FALSE(ready);
    EXPECT_EQ(g_freetype_ready, 0);
    EXPECT_EQ(errors, "Could not open font\n");
    EXPECT_TRUE(messages.posted_once("ERROR Freetype: Could not open font", k_message_error, 9.0f));
    EXPECT_EQ(g_freetype_text.library, nullptr);
    EXPECT_EQ(g_freetype_text.face, nullptr);
    // Without FreeType the atlas is never rendered.
    g_ui_font.atlas_dirty = 1;
    g_ui_font.rebuild_atlas();
    EXPECT_EQ(g_ui_font.atlas_dirty, 1);
    EXPECT_EQ(g_ui_font.atlas.width, 0);
}

TEST_F(text_font, hint_label_icon_square_follows_its_kind_and_opacity)
{
    cTexture sheet;
    g_texture_store.hint_icons[0] = cSprite_cell{&sheet, 16, 1, 1};
    g_texture_store.hint_icons[2] = cSprite_cell{&sheet, 16, 1, 3};
    cPrimitive_recorder gl;
    // An opacity of 0.5 becomes alpha 127, as 127.5 is cut. Kind 7 adds no run, so three calls
    // leave two.
    draw_hint_label(100, 50, "Pan", 0, "", 0.5f, 5);
    draw_hint_label(100, 50, "Orbit", 2, "", 1.0f, 5);
    draw_hint_label(100, 50, "None", 7, "", 1.0f, 5);
    ASSERT_EQ(gl.runs.size(), 2u);
    // Kind 0: half size 24 around (x, y + 4), white at half opacity.
    const auto& wide = gl.runs[0].vertices;
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_FLOAT_EQ(wide[0].position.x, 76.0f);
    EXPECT_FLOAT_EQ(wide[0].position.y, 30.0f);
    EXPECT_FLOAT_EQ(wide[2].position.x, 124.0f);
    EXPECT_FLOAT_EQ(wide[2].position.y, 78.0f);
    EXPECT_EQ(wide[0].colour, (cColor_rgba{255, 255, 255, 127}));
    // Kind 2: half size 16.
    const auto& mouse = gl.runs[1].vertices;
    EXPECT_FLOAT_EQ(mouse[0].position.x, 84.0f);
    EXPECT_FLOAT_EQ(mouse[2].position.y, 70.0f);
    EXPECT_EQ(mouse[0].colour.a, 255);
    // The cells point at the local sheet and the store outlives it, so they are emptied before the
    // case ends.
    g_texture_store.hint_icons[0] = cSprite_cell{};
    g_texture_store.hint_icons[2] = cSprite_cell{};
}

TEST_F(text_font, plate_spans_the_text_width_and_the_width_of_a)
{
    set_advances(20, 2.0f);  // 10 pixels a character
    const cColor_rgba plate{10, 20, 30, 200};
    // Three characters of 10 pixels make the plate 30 wide; its height is the width of one
    // character, 10.
    draw_text_on_plate(7, 9, "abc", plate, cColor_rgba{255, 255, 255, 255});
    ASSERT_EQ(ui_.bevels, 1);
    ASSERT_EQ(ui_.fills.size(), 1u);
    EXPECT_EQ(ui_.fills[0].rect.x, 7);
    EXPECT_EQ(ui_.fills[0].rect.y, 9);
    EXPECT_EQ(ui_.fills[0].rect.w, 30);
    EXPECT_EQ(ui_.fills[0].rect.h, 10);
    EXPECT_EQ(ui_.fills[0].colour, plate);
}

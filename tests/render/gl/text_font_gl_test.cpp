// Text drawn for real: FreeType, the text shaders and the font copied into
// the build's "data" folder fill the atlas; strings are drawn into a
// framebuffer and their ink measured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <GL/glew.h>

#include <fstream>
#include <string>
#include <vector>

#include "foundation/app_state_base.h"
#include "render/gl_context.h"
#include "render/offscreen_framebuffer.h"
#include "render/text_font.h"
#include "support/gl_context.h"
#include "support/program_folder.h"
#include "support/temp_folder.h"

namespace {

constexpr int k_width = 200;
constexpr int k_height = 64;

// The columns and rows where a drawn surface has ink (red above a threshold).
struct cInk {
    // A value of -1 means no pixel passed the threshold; both columns are inclusive, so a width is
    // right + 1 - left.
    int left = -1, right = -1;
    std::vector<bool> rows;
    // Counts separate runs of inked rows: a row starts a band when it is inked and the row above
    // is not, and row 0 has no row above. Rows 0, 1, 1, 0, 1 give 2.
    int bands() const
    {
        int n = 0;
        for (size_t y = 0; y < rows.size(); ++y)
            if (rows[y] && (y == 0 || !rows[y - 1])) ++n;
        return n;
    }
};

class text_font_gl : public cGl_test {
protected:
    void SetUp() override
    {
        cGl_test::SetUp();
        read_gl_capabilities();
        ASSERT_TRUE(g_gl_context.fbo_supported);
        // The test programs are built beside the program folders.
        ASSERT_TRUE(use_test_program_folder());
        // The program folder must be set first, since the shaders and the font are looked up below
        // it.
        ASSERT_TRUE(init_freetype_text());
        ASSERT_EQ(g_freetype_ready, 1);
        g_ui_font.size = 12;
        g_ui_font.atlas_dirty = 1;
        g_ui_font.rebuild_atlas();
        ASSERT_EQ(g_ui_font.atlas_dirty, 0);
        ASSERT_GT(g_ui_font.atlas.width, 0);
        ASSERT_TRUE(target_.create(k_width, k_height));
        const cColor_rgba black{0, 0, 0, 255};
        // The surface starts out black, so red found later by ink() can only come from text.
        target_.bind_2d(&black);
    }
    void TearDown() override
    {
        target_.unbind();
        target_.release();
        g_ui_font.atlas.release();
        // The released atlas is marked stale so that the next use has to build it again.
        g_ui_font.atlas_dirty = 1;
        cGl_test::TearDown();
    }
    cInk ink()
    {
        std::vector<uint8_t> rgba(static_cast<size_t>(k_width * k_height * 4));
        glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
        glReadPixels(0, 0, k_width, k_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        cInk out;
        out.rows.assign(k_height, false);
        for (int gl_row = 0; gl_row < k_height; ++gl_row) {
            // glReadPixels delivers the bottom row first: gl_row 0 becomes y 63, so the rows in
            // cInk count from the top.
            const int y = k_height - 1 - gl_row;
            for (int x = 0; x < k_width; ++x) {
                // Only red is tested, so strings must be drawn in a colour with strong red; faint
                // edge pixels below 64 do not count.
                if (rgba[static_cast<size_t>((gl_row * k_width + x) * 4)] < 64) continue;
                out.rows[static_cast<size_t>(y)] = true;
                if (out.left < 0 || x < out.left) out.left = x;
                if (x > out.right) out.right = x;
            }
        }
        return out;
    }

    cOffscreen_framebuffer target_;
};

} // namespace

TEST_F(text_font_gl, hello_inks_its_measured_width)
{
    const int width = font_text_width("Hello");
    ASSERT_GT(width, 20);
    draw_text_coloured(20, 30, "Hello", 3, cColor_rgba{255, 255, 255, 255});
    const cInk drawn = ink();
    ASSERT_GE(drawn.left, 0) << "no ink";
    EXPECT_NEAR(drawn.right + 1 - drawn.left, width, 2);
    EXPECT_NEAR(drawn.left, 20, 2);
}

TEST_F(text_font_gl, a_bar_has_no_glyph_and_inks_nothing)
{
    EXPECT_EQ(font_text_width("|"), 0);
    draw_text_coloured(20, 30, "|||", 3, cColor_rgba{255, 255, 255, 255});
    EXPECT_EQ(ink().left, -1);
}

TEST_F(text_font_gl, an_over_long_word_is_drawn_on_as_many_lines_as_counted)
{
    // Ten characters a line at width 60: 26 letters break hard into three.
    const char* word = "xxxxxxxxxxxxxxxxxxxxxxxxxx";
    ASSERT_EQ(wrapped_line_count(60, word), 3);
    draw_text_wrapped(4, 10, 60, word, 3, cColor_rgba{255, 255, 255, 255});
    // The letter x has neither ascender nor descender, so blank rows part the lines and each line
    // gives one band.
    EXPECT_EQ(ink().bands(), 3);
}

TEST_F(text_font_gl, missing_shaders_leave_text_off)
{
    // The font alone, without the shaders beside it.
    const std::string build_folder = app_state_base().base_folder;
    cTemp_folder folder;
    folder.make_folder("data");
    {
        // The inner scope closes both streams, so the copied font is complete on disk before the
        // text setup opens it.
        std::ifstream from(build_folder + "data/symb.dat", std::ios::binary);
        std::ofstream to(folder.file("data/symb.dat"), std::ios::binary);
        to << from.rdbuf();
    }
    text_copy(app_state_base().base_folder, folder.path().c_str());
    ::testing::internal::CaptureStderr();
    // SetUp has already made text ready, so this second call has to turn the ready flag back to 0,
    // not merely leave it there.
    const bool ready = init_freetype_text();
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // The shared base folder is put back from the string copy before the checks, so later code
    // finds the real data again.
    text_copy(app_state_base().base_folder, build_folder.c_str());
    EXPECT_FALSE(ready);
    EXPECT_EQ(g_freetype_ready, 0);
    EXPECT_NE(errors.find("Error opening " + folder.file("data/text.v.glsl") + ": "), std::string::npos) << errors;
    EXPECT_EQ(g_freetype_text.face, nullptr);
    EXPECT_EQ(g_freetype_text.program, 0u);
}

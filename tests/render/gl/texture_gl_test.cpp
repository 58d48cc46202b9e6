// Textures against a real GL: uploads with mipmaps, the halved upload of an
// image wider than the texture limit, drawing a loaded image into the
// framebuffer, and the matcap slots filled from files.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "render/gl_context.h"
#include "render/texture.h"
#include "support/gl_context.h"
#include "support/recorders.h"
#include "support/temp_folder.h"
#include "support/texture_files.h"

namespace {

class TextureGlTest : public cGl_test {
protected:
    void SetUp() override
    {
        cGl_test::SetUp();
        g_gl_bind_cache.reset();
        saved_limit_ = g_gl_context.max_texture_size;
    }
    void TearDown() override
    {
        g_gl_context.max_texture_size = saved_limit_;
        g_gl_bind_cache.reset();
        cGl_test::TearDown();
    }

    // Size of level 0 of the texture.
    static void level_size(uint32_t name, GLint& w, GLint& h)
    {
        glBindTexture(GL_TEXTURE_2D, name);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        g_gl_bind_cache.reset();
    }

    cTemp_folder folder;
    cRecording_ui_services messages;

private:
    int32_t saved_limit_ = 0;
};

TEST_F(TextureGlTest, image_wider_than_the_limit_keeps_its_pixels_and_uploads_halved)
{
    GLint real_limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &real_limit);
    ASSERT_GE(real_limit, 256);
    g_gl_context.max_texture_size = 128;

    const std::string path = folder.file("wide.png");
    ASSERT_TRUE(write_test_png(path, 300, 40, [](int x, int) {
        return cColor_rgba{static_cast<uint8_t>(x < 150 ? 255 : 0), 0, static_cast<uint8_t>(x < 150 ? 0 : 255), 255};
    }));
    cTexture t;
    ASSERT_TRUE(t.load_file(path.c_str(), 0));
    EXPECT_TRUE(messages.messages().empty());
    // The copy in memory is whole.
    EXPECT_EQ(t.image->width, 300);
    EXPECT_EQ(t.image->height, 40);
    ASSERT_NE(t.image->pixels, nullptr);
    EXPECT_EQ(t.image->pixels[299 * 4 + 2], 255);
    // The GL holds 300 x 40 -> 150 x 20 -> 75 x 10.
    ASSERT_NE(t.image->gl_id, 0u);
    GLint w = 0, h = 0;
    level_size(t.image->gl_id, w, h);
    EXPECT_EQ(w, 75);
    EXPECT_EQ(h, 10);
    // With mipmaps: level 0 of the chain down to 1 x 1 exists, so the
    // default minifying filter samples a complete texture.
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, t.image->gl_id);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    GLint last_w = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH, &last_w);
    g_gl_bind_cache.reset();
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(last_w, 1);  // 75 -> 37 -> 18 -> 9 -> 4 -> 2 -> 1
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    t.release_image();
    EXPECT_EQ(t.image->gl_id, 0u);
}

TEST_F(TextureGlTest, drawn_image_keeps_its_top_row_at_the_top)
{
    // 8 x 8: the top half red, the bottom half blue.
    const std::string path = folder.file("halves.png");
    ASSERT_TRUE(write_test_png(path, 8, 8, [](int, int y) {
        return y < 4 ? cColor_rgba{255, 0, 0, 255} : cColor_rgba{0, 0, 255, 255};
    }));
    cTexture t;
    ASSERT_TRUE(t.load_file(path.c_str(), 2));

    gl().clear(0, 0, 0, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 64, 64, 0, -1, 1);  // window y from the top
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    t.draw_image(0, 0, 64, 64, cColor_rgba{255, 255, 255, 255});
    const cColor_rgba top = gl().pixel(32, 8);
    const cColor_rgba bottom = gl().pixel(32, 56);
    EXPECT_GT(top.r, 200);
    EXPECT_LT(top.b, 50);
    EXPECT_GT(bottom.b, 200);
    EXPECT_LT(bottom.r, 50);
    t.release_image();
}

TEST_F(TextureGlTest, fifty_matcaps_with_a_broken_one_fill_47_slots_without_a_gap)
{
    cName_list names;
    for (int i = 0; i < 50; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "cap%02d.png", i);
        names.add(name);
        if (i == 20 || i >= 48) {
            // Broken: a try of files 48 or 49 would post a message of its own.
            folder.write(name, "not a picture");
        } else {
            ASSERT_TRUE(write_test_png(folder.file(name), 4, 4, [i](int, int) {
                return cColor_rgba{static_cast<uint8_t>(i), 1, 2, 255};
            }));
        }
    }
    for (cTexture_slot& slot : g_texture_store.matcaps) slot.texture.release_image();

    EXPECT_EQ(load_matcap_slots(folder.path().c_str(), names), 47);
    EXPECT_EQ(messages.messages().size(), 1u);
    for (int slot = 0; slot < 47; ++slot) {
        const cTexture& t = g_texture_store.matcaps[slot].texture;
        ASSERT_FALSE(t.empty()) << slot;
        EXPECT_NE(t.image->gl_id, 0u) << slot;
        EXPECT_EQ(t.image->pixels[0], slot < 20 ? slot : slot + 1) << slot;
    }
    EXPECT_TRUE(g_texture_store.matcaps[47].texture.empty());
    EXPECT_EQ(g_texture_store.matcaps[47].texture.image->gl_id, 0u);
    for (cTexture_slot& slot : g_texture_store.matcaps) {
        slot.texture.release_image();
        text_clear(slot.path);
    }
}

} // namespace

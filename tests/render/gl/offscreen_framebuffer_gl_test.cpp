// The offscreen framebuffer against a real GL (Mesa's llvmpipe under Xvfb):
// creation refusals, the sample limit, copies to the window (blit, quad,
// scaled copies of a multisampled image, glow), the atlas cells, the saved
// projection of the camera bind and the read-back into image files.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/services.h"
#include "render/camera.h"
#include "render/gl_context.h"
#include "render/offscreen_framebuffer.h"
#include "render/screenshots.h"
#include "render/texture.h"
#include "support/gl_window.h"
#include "support/log_capture.h"
#include "support/temp_folder.h"

namespace {

// Drawing goes to the hidden test window (framebuffer 0, double-buffered),
// whose back buffer the tests read.
class FramebufferGlTest : public cGl_window_test {
protected:
    void SetUp() override
    {
        cGl_window_test::SetUp();
        g_gl_bind_cache.reset();
        ASSERT_TRUE(g_gl_context.fbo_supported);
        saved_height_ = g_window_height;
        g_window_height = static_cast<int16_t>(window().height);
        window_2d();
    }
    void TearDown() override
    {
        for (cOffscreen_framebuffer* f : {&fb, &other}) f->release();
        g_window_height = saved_height_;
        g_gl_bind_cache.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The window bound with a top-left 2D projection, cleared to the colour.
    void window_2d(float r = 0, float g = 0, float b = 1, float a = 1)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, window().width, window().height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, window().width, window().height, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glClearColor(r, g, b, a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // Pixels of the window's back buffer, y from the top.
    cColor_rgba pixel(int x, int y) const
    {
        cColor_rgba p{0, 0, 0, 0};
        read(x, y, 1, 1, &p);
        return p;
    }
    // The top-left 64 x 64 pixels, rows from the top.
    std::vector<cColor_rgba> corner() const
    {
        std::vector<cColor_rgba> rows(64 * 64);
        for (int y = 0; y < 64; ++y) read(0, y, 64, 1, &rows[static_cast<size_t>(y) * 64]);
        return rows;
    }
    void read(int x, int y, int w, int h, cColor_rgba* out) const
    {
        glFinish();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, window().height - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
    }

    // A filled rectangle in the current 2D projection.
    static void rect(float x0, float y0, float x1, float y1, cColor_rgba c)
    {
        glColor4ub(c.r, c.g, c.b, c.a);
        glBegin(GL_QUADS);
        glVertex2f(x0, y0);
        glVertex2f(x1, y0);
        glVertex2f(x1, y1);
        glVertex2f(x0, y1);
        glEnd();
    }

    // fb at the size, top-left quarter red on green (y from the top).
    void quarter_pattern(int w, int h)
    {
        ASSERT_TRUE(fb.create(w, h));
        const cColor_rgba green{0, 255, 0, 255};
        fb.bind_2d(&green);
        rect(0, 0, w / 2.0f, h / 2.0f, {255, 0, 0, 255});
        fb.unbind();
    }

    static bool near(cColor_rgba p, cColor_rgba q, int tolerance)
    {
        return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
               std::abs(p.b - q.b) <= tolerance && std::abs(p.a - q.a) <= tolerance;
    }

    cOffscreen_framebuffer fb;
    cOffscreen_framebuffer other;
    cTemp_folder folder;

private:
    int16_t saved_height_ = 0;
};

::testing::AssertionResult same_colour(cColor_rgba p, cColor_rgba q)
{
    if (p == q) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a)
                                         << ") != (" << int(q.r) << "," << int(q.g) << "," << int(q.b) << ","
                                         << int(q.a) << ")";
}

constexpr cColor_rgba k_red{255, 0, 0, 255};
constexpr cColor_rgba k_green{0, 255, 0, 255};
constexpr cColor_rgba k_blue{0, 0, 255, 255};
constexpr cColor_rgba k_white{255, 255, 255, 255};

struct cDecoded {
    int width = 0, height = 0;
    std::vector<cColor_rgba> pixels;
    cColor_rgba at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

cDecoded decode(const std::string& path)
{
    cDecoded d;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &d.width, &d.height, &channels, 4);
    if (!data) return d;
    for (int i = 0; i < d.width * d.height; ++i)
        d.pixels.push_back({data[4 * i], data[4 * i + 1], data[4 * i + 2], data[4 * i + 3]});
    stbi_image_free(data);
    return d;
}

} // namespace

// ---- life cycle -----------------------------------------------------------------

TEST_F(FramebufferGlTest, create_refuses_empty_negative_and_unchanged_sizes)
{
    EXPECT_FALSE(fb.create(0, 10));
    EXPECT_FALSE(fb.create(-5, 10));
    EXPECT_EQ(fb.framebuffer, 0u);
    EXPECT_EQ(fb.width, 0);

    ASSERT_TRUE(fb.create(32, 16));
    EXPECT_EQ(fb.complete, 1);
    EXPECT_NE(fb.framebuffer, 0u);
    EXPECT_NE(fb.color_texture, 0u);
    EXPECT_NE(fb.depth_buffer, 0u);
    const uint32_t names[3] = {fb.framebuffer, fb.color_texture, fb.depth_buffer};

    // Refusals keep the existing objects.
    for (auto size : {std::pair{32, 16}, std::pair{0, 10}, std::pair{-5, 10}}) {
        EXPECT_FALSE(fb.create(size.first, size.second)) << size.first;
        EXPECT_EQ(fb.framebuffer, names[0]);
        EXPECT_EQ(fb.color_texture, names[1]);
        EXPECT_EQ(fb.depth_buffer, names[2]);
        EXPECT_EQ(fb.width, 32);
        EXPECT_EQ(fb.height, 16);
        EXPECT_EQ(fb.complete, 1);
    }
    EXPECT_TRUE(glIsFramebuffer(names[0]));

    fb.release();
    EXPECT_EQ(fb.width, 0);
    EXPECT_EQ(fb.height, 0);
    EXPECT_EQ(fb.complete, 0);
    EXPECT_FALSE(glIsFramebuffer(names[0]));
    EXPECT_FALSE(glIsTexture(names[1]));
    // An empty framebuffer reads nothing back.
    EXPECT_FALSE(fb.save_to_file(folder.file("empty.png").c_str(), false));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FramebufferGlTest, released_depth_buffer_keeps_the_colour_image_and_the_complete_flag)
{
    quarter_pattern(16, 16);
    const uint32_t framebuffer = fb.framebuffer;
    const uint32_t texture = fb.color_texture;
    const uint32_t depth = fb.depth_buffer;
    ASSERT_NE(depth, 0u);

    fb.release_depth_buffer();
    EXPECT_EQ(fb.depth_buffer, 0u);
    EXPECT_FALSE(glIsRenderbuffer(depth));
    EXPECT_EQ(fb.complete, 1);
    EXPECT_EQ(fb.width, 16);
    EXPECT_EQ(fb.height, 16);
    EXPECT_EQ(fb.framebuffer, framebuffer);
    EXPECT_EQ(fb.color_texture, texture);
    // The binding of the caller is kept.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    // Nothing is attached as depth any more.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLint attached = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                          &attached);
    EXPECT_EQ(attached, GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The image still copies (quad) and reads back: red top-left quarter.
    window_2d(0, 0, 0, 1);
    fb.draw_to_screen(0, 0, 16, 16, {255, 255, 255, 254}, false, false);
    EXPECT_TRUE(near(pixel(2, 2), k_red, 2));
    EXPECT_TRUE(near(pixel(12, 12), k_green, 2));
    const std::string path = folder.file("no_depth.png");
    ASSERT_TRUE(fb.save_to_file(path.c_str(), false));
    const cDecoded d = decode(path);
    ASSERT_EQ(d.width, 16);
    EXPECT_TRUE(same_colour(d.at(2, 2), k_red));
    EXPECT_TRUE(same_colour(d.at(12, 12), k_green));

    // A second release finds nothing; the full release still frees the rest.
    fb.release_depth_buffer();
    EXPECT_EQ(fb.depth_buffer, 0u);
    fb.release();
    EXPECT_FALSE(glIsFramebuffer(framebuffer));
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(fb.complete, 0);
    // An empty record is left alone.
    fb.release_depth_buffer();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FramebufferGlTest, sample_count_is_capped_by_the_limit_and_kept_until_the_flag_changes)
{
    GLint limit = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &limit);
    ASSERT_EQ(limit, 4) << "llvmpipe offers four samples";
    ASSERT_TRUE(fb.create(40, 30));

    fb.set_multisample(true, 64);
    EXPECT_EQ(fb.samples, 4);
    EXPECT_EQ(fb.multisample, 1);
    EXPECT_EQ(fb.width, 40);  // re-created at its size
    EXPECT_EQ(fb.height, 30);
    EXPECT_EQ(fb.complete, 1);
    GLint samples = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, fb.framebuffer);
    glGetIntegerv(GL_SAMPLES, &samples);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(samples, 4);

    const uint32_t name = fb.framebuffer;
    fb.set_multisample(true, 2);  // same flag: nothing happens
    EXPECT_EQ(fb.samples, 4);
    EXPECT_EQ(fb.framebuffer, name);

    fb.set_multisample(false, 2);
    EXPECT_EQ(fb.multisample, 0);
    EXPECT_EQ(fb.width, 40);
    EXPECT_EQ(fb.complete, 1);
}

TEST_F(FramebufferGlTest, incomplete_framebuffer_is_reported_once_and_left_empty)
{
    const uint8_t saved = g_gl_context.fbo_error_logged;
    g_gl_context.fbo_error_logged = 0;
    {
        cLog_capture log;
        // More samples than the driver has: no storage, an incomplete attachment.
        fb.multisample = 1;
        fb.samples = 64;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(fb.create(16, 16));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Framebuffer Error\n");
        EXPECT_EQ(fb.width, 0);
        EXPECT_EQ(fb.height, 0);
        EXPECT_EQ(fb.framebuffer, 0u);
        EXPECT_EQ(fb.complete, 0);
        EXPECT_EQ(log.content(), cLog_capture::header() + "Framebuffer Error 36054\n");

        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(fb.create(8, 8));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(log.content(), cLog_capture::header() + "Framebuffer Error 36054\n");
        EXPECT_EQ(g_gl_context.fbo_error_logged, 1);
    }
    // An empty framebuffer binds and draws nothing: drawing stays on the window.
    window_2d();
    fb.bind_2d(&k_red);
    fb.draw_to_screen(0, 0, 16, 16, k_white, false, true);
    EXPECT_TRUE(same_colour(pixel(4, 4), k_blue));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    g_gl_context.fbo_error_logged = saved;
}

// ---- copies to the window -----------------------------------------------------------------

TEST_F(FramebufferGlTest, scaled_copies_of_a_multisampled_image_show_it_at_twice_its_size)
{
    fb.set_multisample(true, 4);
    quarter_pattern(16, 16);
    ASSERT_EQ(fb.multisample, 1);

    // A scaled blit, then a textured quad of the same image: both resolve first.
    for (int way = 0; way < 2; ++way) {
        window_2d();
        if (way == 0)
            fb.blit_to_screen(0, 0, 32, 32);
        else
            fb.draw_to_screen(0, 0, 32, 32, k_white, false, true);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << way;
        // The 32 x 32 copy: top-left quarter red, the rest green; outside it
        // the window's blue.
        EXPECT_TRUE(same_colour(pixel(4, 4), k_red)) << way;
        EXPECT_TRUE(same_colour(pixel(12, 12), k_red)) << way;
        EXPECT_TRUE(same_colour(pixel(24, 4), k_green)) << way;
        EXPECT_TRUE(same_colour(pixel(4, 24), k_green)) << way;
        EXPECT_TRUE(same_colour(pixel(28, 28), k_green)) << way;
        EXPECT_TRUE(same_colour(pixel(40, 10), k_blue)) << way;
        EXPECT_TRUE(same_colour(pixel(10, 40), k_blue)) << way;
    }
    // At its own size the multisampled image blits straight to the window.
    window_2d();
    fb.blit_to_screen(8, 8, 16, 16);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(same_colour(pixel(8, 8), k_red));
    EXPECT_TRUE(same_colour(pixel(15, 15), k_red));
    EXPECT_TRUE(same_colour(pixel(16, 16), k_green));
    EXPECT_TRUE(same_colour(pixel(7, 7), k_blue));
    EXPECT_TRUE(same_colour(pixel(24, 24), k_blue));
}

TEST_F(FramebufferGlTest, draw_to_screen_blits_only_opaque_white_at_full_size)
{
    // Half-transparent orange: a blit copies it as it is, a blended quad
    // lays it half over the window's black (the window keeps no alpha).
    ASSERT_TRUE(fb.create(16, 16));
    const cColor_rgba orange{200, 100, 50, 128};
    fb.bind_2d(&orange);
    fb.unbind();
    const cColor_rgba copied{200, 100, 50, 255};
    const cColor_rgba blended{100, 50, 25, 255};
    const struct {
        cColor_rgba colour;
        int16_t size;
        bool blit;
    } cases[] = {
        {{255, 255, 255, 255}, 16, true},
        {{255, 255, 255, 254}, 16, false},
        {{255, 255, 255, 255}, 24, false},
    };
    for (const auto& c : cases) {
        window_2d(0, 0, 0, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        fb.draw_to_screen(4, 4, c.size, c.size, c.colour, false, true);
        glDisable(GL_BLEND);
        const cColor_rgba p = pixel(10, 10);
        if (c.blit) {
            EXPECT_TRUE(same_colour(p, copied));
        } else {
            EXPECT_TRUE(near(p, blended, 2)) << int(p.r) << " " << int(p.g) << " " << int(p.b);
        }
        // The copy covers exactly the rectangle asked for.
        EXPECT_NE(pixel(4 + c.size - 1, 4 + c.size - 1).r, 0) << c.size;
        EXPECT_TRUE(same_colour(pixel(4 + c.size, 4 + c.size), {0, 0, 0, 255})) << c.size;
        EXPECT_TRUE(same_colour(pixel(3, 3), {0, 0, 0, 255}));
    }
}

TEST_F(FramebufferGlTest, glow_of_radius_zero_is_the_plain_copy)
{
    quarter_pattern(16, 16);
    for (cColor_rgba colour : {k_white, cColor_rgba{255, 255, 255, 200}, cColor_rgba{90, 180, 250, 255}}) {
        window_2d();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        fb.draw_glow(8, 8, 16, 16, colour, false, 0.0f);
        const std::vector<cColor_rgba> glow = corner();
        window_2d();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        fb.draw_to_screen(8, 8, 16, 16, colour, false, true);
        EXPECT_EQ(corner(), glow) << int(colour.a);
        glDisable(GL_BLEND);
    }
    // A real glow leaves the centre of the rectangle to the copies around it:
    // radius 2 draws 12 x 12 copies offset by 2 around (10, 10).
    window_2d(0, 0, 0, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    fb.draw_glow(8, 8, 16, 16, k_white, false, 2.0f);
    glDisable(GL_BLEND);
    // Alpha 255 / 4 = 63 per copy: every copy is faint, none is the image itself.
    const cColor_rgba centre = pixel(14, 14);
    EXPECT_GT(centre.r, 0);
    EXPECT_LT(centre.r, 255);
    EXPECT_TRUE(same_colour(pixel(5, 5), {0, 0, 0, 255}));
}

// ---- the glyph atlas -------------------------------------------------------------------------

TEST_F(FramebufferGlTest, atlas_cells_are_counted_from_the_top_left)
{
    // A 64 x 64 atlas of 16 x 16 cells of 4 pixels: cell (row 0, column 0)
    // white, (0, 1) red, (1, 0) green, the bottom-left cell (15, 0) blue.
    ASSERT_TRUE(fb.create(64, 64));
    fb.bind_2d(nullptr);
    rect(0, 0, 4, 4, k_white);
    rect(4, 0, 8, 4, k_red);
    rect(0, 4, 4, 8, k_green);
    rect(0, 60, 4, 64, k_blue);
    fb.unbind();
    const struct {
        uint32_t row_plus_one, column;
        cColor_rgba shown;
    } cases[] = {
        {1, 0, k_white}, {1, 1, k_red}, {2, 0, k_green}, {16, 0, k_blue},
        {1, 16, k_green},  // one past the last column: the next row's first cell
    };
    for (const auto& c : cases) {
        window_2d();
        fb.draw_atlas_cell(0, 0, 16, 16, 16, c.row_plus_one, c.column, k_white, false);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(same_colour(pixel(8, 8), c.shown)) << c.row_plus_one << " " << c.column;
        EXPECT_TRUE(same_colour(pixel(20, 8), k_blue));  // nothing outside the quad
    }
    // In a batch: one bind, the batch's colour for every cell.
    window_2d();
    fb.begin_glyph_batch({255, 0, 255, 255});
    fb.draw_atlas_cell(0, 0, 16, 16, 16, 1, 0, k_green, true);
    fb.draw_atlas_cell(16, 0, 32, 16, 16, 2, 0, k_green, true);
    fb.end_glyph_batch();
    EXPECT_TRUE(same_colour(pixel(8, 8), {255, 0, 255, 255}));  // white cell tinted
    EXPECT_TRUE(same_colour(pixel(24, 8), {0, 0, 0, 255}));      // green cell tinted magenta: black
}

TEST_F(FramebufferGlTest, without_colour_blending_dark_text_is_drawn_white)
{
    ASSERT_TRUE(fb.create(64, 64));
    fb.bind_2d(nullptr);
    rect(0, 0, 4, 4, k_white);
    fb.unbind();
    const uint8_t saved = g_gl_context.color_blending;
    const struct {
        uint8_t blending;
        cColor_rgba colour, shown;
    } cases[] = {
        {1, {20, 20, 20, 255}, {20, 20, 20, 255}},
        {0, {20, 20, 20, 255}, k_white},
        {0, {128, 129, 129, 255}, k_white},          // brightness 128
        {0, {129, 129, 129, 255}, {129, 129, 129, 255}},  // brightness 129
    };
    for (const auto& c : cases) {
        g_gl_context.color_blending = c.blending;
        window_2d();
        fb.draw_atlas_cell(0, 0, 16, 16, 16, 1, 0, c.colour, false);
        EXPECT_TRUE(same_colour(pixel(8, 8), c.shown)) << int(c.blending) << " " << int(c.colour.r);
    }
    g_gl_context.color_blending = saved;
}

// ---- binds -------------------------------------------------------------------------------------

TEST_F(FramebufferGlTest, camera_bind_saves_the_projection_the_screen_points_use)
{
    ASSERT_TRUE(fb.create(64, 32));
    const cCamera camera;  // eye (0, 600, 80), target (0, 0, 30)
    fb.bind_for_camera(camera, false, nullptr);
    EXPECT_EQ(g_gl_matrices.viewport[0], 0);
    EXPECT_EQ(g_gl_matrices.viewport[1], 0);
    EXPECT_EQ(g_gl_matrices.viewport[2], 64);
    EXPECT_EQ(g_gl_matrices.viewport[3], 32);
    // The target lands in the middle of the framebuffer (window y from the
    // top: 480 - 16 = 464 with the 480-row test window).
    ASSERT_EQ(g_window_height, 480);
    cVec3 at;
    camera.target().project_to_screen(at);
    EXPECT_NEAR(at.x, 32.0f, 0.01f);
    EXPECT_NEAR(at.y, 464.0f, 0.01f);
    // Something drawn at the target is in the framebuffer's centre.
    glDisable(GL_LIGHTING);
    glPointSize(3);
    glColor4ub(255, 0, 0, 255);
    glBegin(GL_POINTS);
    glVertex3f(0, 0, 30);
    glEnd();
    std::vector<cColor_rgba> centre(1);
    glReadPixels(32, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre.data());
    EXPECT_TRUE(same_colour(centre[0], {255, 0, 0, 255}));
    fb.unbind();

    // Orthographic: the viewing distance across the width.
    fb.bind_for_camera(camera, true, &k_green);
    const float d = camera.viewing_distance();
    cVec3 right_edge;
    (camera.target() + camera.frame.x_axis(d / 2)).project_to_screen(right_edge);
    EXPECT_NEAR(right_edge.x, 64.0f, 0.05f);
    fb.unbind();
}

// ---- reading back ---------------------------------------------------------------------------------

TEST_F(FramebufferGlTest, saved_image_keeps_its_shape_and_top_row)
{
    // 256 x 128: a red band along the top 8 rows, a blue square at the right
    // end of the bottom, the rest transparent black.
    ASSERT_TRUE(fb.create(256, 128));
    fb.bind_2d(nullptr);
    rect(0, 0, 256, 8, k_red);
    rect(240, 112, 256, 128, k_blue);
    fb.unbind();
    const std::string path = folder.file("wide.png");
    ASSERT_TRUE(fb.save_to_file(path.c_str(), false));
    cDecoded d = decode(path);
    ASSERT_EQ(d.width, 256);
    ASSERT_EQ(d.height, 128);
    EXPECT_TRUE(same_colour(d.at(0, 0), k_red));
    EXPECT_TRUE(same_colour(d.at(255, 7), k_red));
    EXPECT_TRUE(same_colour(d.at(0, 8), {0, 0, 0, 255}));  // keep alpha off: alpha 255
    EXPECT_TRUE(same_colour(d.at(250, 120), k_blue));
    EXPECT_TRUE(same_colour(d.at(10, 120), {0, 0, 0, 255}));
    for (const cColor_rgba& p : d.pixels) ASSERT_EQ(p.a, 255);

    // Keeping alpha, the cleared pixels stay transparent; a ".tga" path
    // writes a TGA.
    const std::string tga = folder.file("wide.tga");
    ASSERT_TRUE(fb.save_to_file(tga.c_str(), true));
    const std::string bytes = cTemp_folder::read(tga);
    ASSERT_GT(bytes.size(), 18u);
    EXPECT_TRUE(bytes[2] == 2 || bytes[2] == 10);
    cDecoded t = decode(tga);
    ASSERT_EQ(t.width, 256);
    EXPECT_TRUE(same_colour(t.at(0, 0), k_red));
    EXPECT_TRUE(same_colour(t.at(0, 8), {0, 0, 0, 0}));

    // A multisampled framebuffer is resolved before it is read.
    other.set_multisample(true, 4);
    ASSERT_TRUE(other.create(32, 16));
    other.bind_2d(&k_green);
    rect(0, 0, 32, 4, k_red);
    other.unbind();
    ASSERT_TRUE(other.save_to_file(folder.file("resolved.png").c_str(), false));
    cDecoded r = decode(folder.file("resolved.png"));
    ASSERT_EQ(r.width, 32);
    ASSERT_EQ(r.height, 16);
    EXPECT_TRUE(same_colour(r.at(5, 1), k_red));
    EXPECT_TRUE(same_colour(r.at(5, 10), k_green));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FramebufferGlTest, saving_into_an_unwritable_folder_fails_and_leaves_no_file)
{
    ASSERT_TRUE(fb.create(16, 16));
    fb.bind_2d(&k_red);
    fb.unbind();
    // Running as root a folder's permissions do not stop a write: a path
    // below a plain file cannot be written by anyone.
    folder.write("plain_file", "x");
    EXPECT_FALSE(fb.save_to_file(folder.file("plain_file/out.png").c_str(), false));
    EXPECT_FALSE(fb.save_to_file(folder.file("missing/out.tga").c_str(), false));
    EXPECT_FALSE(fb.save_to_file("", false));
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(folder.path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(FramebufferGlTest, square_image_read_back_as_a_texture_keeps_the_view_orientation)
{
    // The alpha-map view: orthographic from +y towards the origin, up +z, so
    // world +x is on the left. A red square at x 0..100, z 0..100 (upper
    // left of the view) and a green one at x -100..0, z -100..0 (lower right).
    ASSERT_TRUE(fb.create(32, 32));
    fb.bind_ortho_look_at({0, 0, 0, 255}, 100.0f, {0, 1, 0}, {0, 0, 0});
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    glColor4ub(255, 0, 0, 255);
    glVertex3f(0, 0, 0);
    glVertex3f(100, 0, 0);
    glVertex3f(100, 0, 100);
    glVertex3f(0, 0, 100);
    glColor4ub(0, 255, 0, 255);
    glVertex3f(-100, 0, -100);
    glVertex3f(0, 0, -100);
    glVertex3f(0, 0, 0);
    glVertex3f(-100, 0, 0);
    glEnd();
    fb.unbind();
    EXPECT_EQ(g_render_target_width, 32);
    EXPECT_EQ(g_render_target_height, 32);

    // The viewport shows the framebuffer upright (draw_to_screen).
    window_2d();
    fb.draw_to_screen(0, 0, 32, 32, k_white, false, true);
    EXPECT_TRUE(same_colour(pixel(4, 4), k_red));
    EXPECT_TRUE(same_colour(pixel(28, 28), k_green));

    const std::string path = folder.file("alpha.png");
    ASSERT_TRUE(fb.save_to_file(path.c_str(), false));
    cTexture t;
    ASSERT_TRUE(t.load_file(path.c_str(), 0));
    ASSERT_EQ(t.image->width, 32);
    ASSERT_EQ(t.image->height, 32);
    const uint8_t* top_left = t.image->pixels + (4 * 32 + 4) * 4;
    const uint8_t* bottom_right = t.image->pixels + (28 * 32 + 28) * 4;
    EXPECT_EQ(top_left[0], 255);
    EXPECT_EQ(top_left[1], 0);
    EXPECT_EQ(bottom_right[0], 0);
    EXPECT_EQ(bottom_right[1], 255);
    t.release_image();
}

// ---- window captures --------------------------------------------------------------------------------

TEST_F(FramebufferGlTest, window_captures_read_the_drawn_image)
{
    // The window: red top half, blue bottom half (y from the top).
    ASSERT_EQ(window().height, 480);
    window_2d();
    rect(0, 0, 640, 240, k_red);
    const std::string tga = folder.file("00000.tga");
    ASSERT_TRUE(save_window_tga(tga.c_str(), 0, 208, 64, 64));
    const std::string bytes = cTemp_folder::read(tga);
    ASSERT_EQ(bytes.size(), 18u + 64u * 64u * 3u);
    // Bottom row first, blue-green-red: the first pixel is blue, the last red.
    EXPECT_EQ(static_cast<uint8_t>(bytes[18]), 255);
    EXPECT_EQ(static_cast<uint8_t>(bytes[20]), 0);
    EXPECT_EQ(static_cast<uint8_t>(bytes[bytes.size() - 1]), 255);
    EXPECT_EQ(static_cast<uint8_t>(bytes[bytes.size() - 3]), 0);

    // Rows 224..255 as a PNG, top row first: 16 red rows over 16 blue ones.
    const std::string png = folder.file("edge.png");
    ASSERT_EQ(save_window_image(png.c_str(), 8, 224, 16, 32, k_image_format_png), 1);
    cDecoded d = decode(png);
    ASSERT_EQ(d.width, 16);
    ASSERT_EQ(d.height, 32);
    EXPECT_TRUE(same_colour(d.at(0, 0), k_red));
    EXPECT_TRUE(same_colour(d.at(15, 15), k_red));
    EXPECT_TRUE(same_colour(d.at(0, 16), k_blue));
    EXPECT_TRUE(same_colour(d.at(15, 31), k_blue));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

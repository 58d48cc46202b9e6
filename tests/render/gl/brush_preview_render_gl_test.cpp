// The brush-preview renders against a real GL: the built-in "Round" brush's
// three renders and its form render get framebuffers of the preview sizes
// for a UI unit of 10 on their first draw, keep them afterwards, and the
// tile shows the stroke over its opaque black background.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "brushes/builtin_brushes.h"
#include "brushes/placement.h"
#include "mesh/mesh_gl.h"
#include "render/brush_preview_render.h"
#include "render/gl_context.h"
#include "support/gl_context.h"
#include "render_gl_fixture.h"

namespace {

class BrushPreviewRenderGlTest : public cRender_gl_test {
protected:
    void SetUp() override
    {
        cRender_gl_test::SetUp();
        install_brush_preview_renderer(&brush_preview_renderer_gl());
        g_brush_library.brushes.clear();
        g_brush_library.brushes.reserve(32);
        create_builtin_brushes();
        const int round = g_brush_library.builtin_round_index;
        ASSERT_GE(round, 0);
        brush_ = &g_brush_library.brushes[static_cast<size_t>(round)];
        brush_->build_sample_mesh(sample_, nullptr, true, nullptr, 24.0f, take_placement_snapshot(true));
        ASSERT_GT(sample_.vertex_count(), 0u);
    }
    void TearDown() override
    {
        g_brush_library.brushes.clear();
        brush_preview_renderer_gl().release_all();
        install_brush_preview_renderer(nullptr);
        cRender_gl_test::TearDown();
    }

    static cOffscreen_framebuffer& framebuffer(cFramebuffer_handle handle)
    {
        cOffscreen_framebuffer* fb = brush_preview_renderer_gl().framebuffer(handle);
        EXPECT_NE(fb, nullptr);
        static cOffscreen_framebuffer empty;
        return fb ? *fb : empty;
    }

    cBrush* brush_ = nullptr;
    cMesh sample_;
};

TEST_F(BrushPreviewRenderGlTest, the_renders_get_framebuffers_of_the_preview_sizes_on_first_draw)
{
    ASSERT_EQ(brush_->stroke_preview_fb, 0u);
    ASSERT_TRUE(brush_->render_preview(sample_));
    restore_target();
    // U = 10 + 15: (13 U - 3) x 3.5 = 1127 by 14 U = 350; 350 square; 128 square.
    const cOffscreen_framebuffer& stroke = framebuffer(brush_->stroke_preview_fb);
    EXPECT_EQ(stroke.width, 1127);
    EXPECT_EQ(stroke.height, 350);
    const cOffscreen_framebuffer& forms = framebuffer(brush_->form_preview_fb);
    EXPECT_EQ(forms.width, 350);
    EXPECT_EQ(forms.height, 350);
    const cOffscreen_framebuffer& tile = framebuffer(brush_->tile_fb);
    EXPECT_EQ(tile.width, 128);
    EXPECT_EQ(tile.height, 128);
    // Drawn again: the same framebuffers.
    const cFramebuffer_handle handles[3] = {brush_->stroke_preview_fb, brush_->form_preview_fb, brush_->tile_fb};
    const uint32_t stroke_name = stroke.framebuffer;
    ASSERT_TRUE(brush_->render_preview(sample_));
    restore_target();
    EXPECT_EQ(brush_->stroke_preview_fb, handles[0]);
    EXPECT_EQ(brush_->form_preview_fb, handles[1]);
    EXPECT_EQ(brush_->tile_fb, handles[2]);
    EXPECT_EQ(framebuffer(brush_->stroke_preview_fb).framebuffer, stroke_name);
    // The form render: 42 U = 1050 square.
    ASSERT_FALSE(brush_->forms.empty());
    EXPECT_TRUE(brush_->forms[0].render_preview());
    restore_target();
    const cOffscreen_framebuffer& form = framebuffer(brush_->forms[0].preview_fb);
    EXPECT_EQ(form.width, 1050);
    EXPECT_EQ(form.height, 1050);
    // A released handle frees its framebuffer.
    cFramebuffer_handle tile_handle = brush_->tile_fb;
    brush_preview_renderer().release_framebuffer(tile_handle);
    EXPECT_EQ(tile_handle, 0u);
    EXPECT_EQ(brush_preview_renderer_gl().framebuffer(brush_->tile_fb), nullptr);
    brush_->tile_fb = 0;
}

TEST_F(BrushPreviewRenderGlTest, the_round_tile_shows_the_stroke_on_opaque_black)
{
    ASSERT_TRUE(brush_->render_preview(sample_));
    restore_target();
    const cOffscreen_framebuffer& tile = framebuffer(brush_->tile_fb);
    ASSERT_EQ(tile.width, 128);
    std::vector<cColor_rgba> pixels(128 * 128);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, tile.framebuffer);
    glReadPixels(0, 0, 128, 128, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(fixture_target_));
    int inked = 0;
    for (const cColor_rgba& p : pixels)
        if (p.r + p.g + p.b > 60) ++inked;
    EXPECT_GT(inked, 128 * 128 / 50);  // the stroke crosses the tile
    EXPECT_LT(inked, 128 * 128);       // over a background
    // A corner keeps the tile's opaque black.
    EXPECT_EQ(pixels.front().a, 255);
}

}  // namespace

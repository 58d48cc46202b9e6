// The panel cache against a real GL (Mesa under Xvfb): the clear colours,
// multisampling, and a failed creation that leaves the panel dirty.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>

#include "foundation/services.h"
#include "render/display_frame.h"
#include "render/gl_context.h"
#include "render/offscreen_framebuffer.h"
#include "render/texture.h"
#include "support/gl_window.h"
#include "ui/element/ui_painter.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/ui_theme.h"

namespace {

// The cases render a panel into its offscreen cache with panel_render_cache, then check the
// cache's fields or read its pixels back. Panel edges are given in grid units, which the fixture's
// unit of 20 turns into pixels. Window size, theme, colour values and GL capability flags are
// globals that steer the rendering, so the fixture sets or saves them before a case and puts them
// back afterwards. Panels are locals of the test bodies and are gone before TearDown drops main_.
class panel_cache_gl : public cGl_window_test {
protected:
    void SetUp() override
    {
        cGl_window_test::SetUp();
        g_gl_bind_cache.reset();
        ASSERT_TRUE(g_gl_context.fbo_supported);
        saved_width_ = g_window_width;
        saved_height_ = g_window_height;
        saved_theme_ = g_ui_theme;
        saved_values_ = theme_colour_values();
        g_window_width = 640;
        g_window_height = 480;
        main_ = std::make_unique<cUI_main_base>();
        // With 20 pixels per unit, a panel spanning 0 to 4 by 0 to 3 gets a cache of 80 x 60.
        main_->metrics.unit = 20;
        // Off unless a case asks for it; the multisampling case switches it on itself.
        main_->metrics.antialiasing = 0;
    }
    void TearDown() override
    {
        main_.reset();
        // Cases set these two flags to 0. Restoring them here also covers a case that an ASSERT
        // ends early.
        g_gl_context.color_blending = 1;
        g_gl_context.fbo_supported = 1;
        g_window_width = saved_width_;
        g_window_height = saved_height_;
        g_ui_theme = saved_theme_;
        theme_colour_values() = saved_values_;
        g_gl_bind_cache.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // The cache's pixel at (x, y) from its bottom-left corner.
    static cColor_rgba cache_pixel(const cOffscreen_framebuffer& cache, int x, int y)
    {
        cColor_rgba p{0, 0, 0, 0};
        // Only the read binding changes, so the draw framebuffer stays as the render left it.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, cache.framebuffer);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return p;
    }

    std::unique_ptr<cUI_main_base> main_;

private:
    int16_t saved_width_ = 0;
    int16_t saved_height_ = 0;
    cUI_theme saved_theme_;
    cTheme_colour_values saved_values_;
};

// Fills its rectangle in opaque red.
class cRed_block : public ui_element {
public:
    void draw() override { fill(cColor_rgba{255, 0, 0, 255}); }
};

TEST_F(panel_cache_gl, elements_draw_in_window_pixels_into_the_cache_at_the_panels_corner)
{
    // The default painter draws nothing, so without this the block would leave no red in the
    // cache.
    install_ui_painter(&gl_ui_painter());
    // 80 x 60 at (40, 20); the block one pixel inside: window (41, 21) to (119, 79).
    cTri_UI_Panel p("", "", 2, 6, 1, 4);
    auto* block = new cRed_block();
    p.add_element(block);
    // The block is created without a rectangle. Layout gives it one, so it has to run before the
    // render: 2 * 20 + 1 = 41 across, 1 * 20 + 1 = 21 down.
    p.layout();
    ASSERT_EQ(block->x, 41);
    ASSERT_EQ(block->y, 21);
    panel_render_cache(p);
    install_ui_painter(nullptr);
    ASSERT_EQ(p.cache.complete, 1);
    const cColor_rgba red{255, 0, 0, 255};
    // Rows read from the bottom: cache row r from the top is GL row 59 - r.
    EXPECT_EQ(cache_pixel(p.cache, 1, 59 - 1), red);
    // The block's last pixel is window (118, 78). Less the panel's corner (40, 20) that is cache
    // (78, 58), which GL stores in row 1.
    EXPECT_EQ(cache_pixel(p.cache, 78, 59 - 58), red);
    // The outermost pixels on both corners lie in the one-pixel margin, so red here would mean a
    // shifted or oversized block.
    EXPECT_NE(cache_pixel(p.cache, 0, 59 - 0), red);
    EXPECT_NE(cache_pixel(p.cache, 79, 59 - 59), red);
    // The render target offset must be back at zero, or later drawing would be shifted by the
    // panel's corner.
    EXPECT_EQ(g_render_target_x, 0);
    EXPECT_EQ(g_render_target_y, 0);
}

TEST_F(panel_cache_gl, without_colour_blending_every_cache_is_opaque_grey)
{
    cTri_UI_Panel p("", "", 0, 4, 0, 3);
    g_gl_context.color_blending = 0;
    panel_render_cache(p);
    ASSERT_EQ(p.cache.complete, 1);
    EXPECT_EQ(p.cache.width, 80);
    EXPECT_EQ(p.cache.height, 60);
    EXPECT_EQ(cache_pixel(p.cache, 10, 10), (cColor_rgba{61, 61, 61, 255}));
    EXPECT_EQ(cache_pixel(p.cache, 79, 59), (cColor_rgba{61, 61, 61, 255}));
}

TEST_F(panel_cache_gl, new_style_panels_clear_to_the_panel_colour_and_solid_ones_to_transparent)
{
    g_ui_theme.base = cColor_rgba{40, 50, 60, 255};
    g_ui_theme.light = 0;
    theme_colour_values().theme_contrast = 0.05f;  // brightened by 16
    cTri_UI_Panel p("", "", 0, 4, 0, 3);
    panel_render_cache(p);
    // Each colour channel rises by 16 (40 to 56, 50 to 66, 60 to 76) while alpha stays 255.
    EXPECT_EQ(cache_pixel(p.cache, 10, 10), (cColor_rgba{56, 66, 76, 255}));

    cTri_UI_Panel solid("", "", 0, 4, 0, 3);
    solid.solid = 1;
    panel_render_cache(solid);
    // Only alpha is checked; the colour behind a transparent clear is left open.
    EXPECT_EQ(cache_pixel(solid.cache, 10, 10).a, 0);
}

TEST_F(panel_cache_gl, caches_are_multisampled_unless_the_panel_is_solid)
{
    main_->metrics.antialiasing = 1;
    cTri_UI_Panel p("", "", 0, 4, 0, 3);
    panel_render_cache(p);
    EXPECT_EQ(p.cache.multisample, 1);
    EXPECT_EQ(p.cache.complete, 1);
    cTri_UI_Panel solid("", "", 0, 4, 0, 3);
    // Antialiasing is still on, so the solid flag alone accounts for the difference.
    solid.solid = 1;
    panel_render_cache(solid);
    EXPECT_EQ(solid.cache.multisample, 0);
}

TEST_F(panel_cache_gl, a_failed_creation_stays_dirty_and_the_next_refresh_tries_again)
{
    cTri_UI_Panel p("", "", 0, 4, 0, 3);
    // Cleared by hand, so the 1 expected below can only come from the failed render.
    p.dirty = 0;
    g_gl_context.fbo_supported = 0;
    panel_render_cache(p);
    EXPECT_EQ(p.cache.complete, 0);
    EXPECT_EQ(p.cache.width, 0);
    EXPECT_EQ(p.dirty, 1);

    g_gl_context.fbo_supported = 1;
    // Cleared again to show that a successful render does not set it.
    p.dirty = 0;
    panel_render_cache(p);
    EXPECT_EQ(p.cache.complete, 1);
    EXPECT_EQ(p.dirty, 0);
}

TEST_F(panel_cache_gl, nothing_renders_while_another_panel_is_modal)
{
    cTri_UI_Panel p("", "", 0, 4, 0, 3);
    cTri_UI_Panel modal("", "", 10, 14, 0, 3);
    // Nothing hands this panel to p. The render of p finds it through shared state and stops
    // before creating a cache, hence the width of 0.
    modal.backdrop = 1;
    panel_render_cache(p);
    EXPECT_EQ(p.cache.width, 0);
    // The modal panel itself is not held back: 10 to 14 is 4 units, or 80 pixels.
    panel_render_cache(modal);
    EXPECT_EQ(modal.cache.width, 80);
}

}  // namespace

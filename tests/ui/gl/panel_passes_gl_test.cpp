// The main UI's panel passes against a real GL: the refresh pass renders the
// caches of the shown dirty panels in list order with the current panel set,
// a failed creation leaves the panel dirty for the next frame, nothing runs
// before the application is ready; the UI pass marks the panel under the
// mouse dirty and restores the normal blending after the glows.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/services.h"
#include "mesh/mesh_gl.h"
#include "render/display_frame.h"
#include "render/gl_context.h"
#include "support/frame_services_double.h"
#include "support/gl_window.h"
#include "ui/element/pointer_tracker.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"

namespace {

// Runs the dirty-panel refresh and the UI draw pass on a real GL context and checks the dirty
// flags, cache sizes and blend state they leave. The fixture fixes the window, the unit of 20 and
// the antialiasing, so that sizes can be worked out by hand, and it holds the cUI_main_base the
// panels are drawn for. Test bodies build their panels after SetUp and call the passes, which find
// the panels without being handed them. Tests that render release the caches by hand at the end of
// the body, while the context still exists.
class panel_passes_gl : public cGl_window_test {
protected:
    void SetUp() override
    {
        cGl_window_test::SetUp();
        g_gl_bind_cache.reset();
        ASSERT_TRUE(g_gl_context.fbo_supported);
        saved_width_ = g_window_width;
        saved_height_ = g_window_height;
        g_window_width = 640;
        g_window_height = 480;
        main_ = std::make_unique<cUI_main_base>();
        main_->metrics.unit = 20;
        main_->metrics.antialiasing = 0;
        ui_pointer().reset();
    }
    void TearDown() override
    {
        main_.reset();
        // The dragged element lives on a test's stack, so the global pointer must not survive the
        // body.
        g_dragged_element = nullptr;
        g_gl_context.fbo_supported = 1;
        g_window_width = saved_width_;
        g_window_height = saved_height_;
        ui_pointer().reset();
        g_gl_bind_cache.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    std::unique_ptr<cUI_main_base> main_;

private:
    int16_t saved_width_ = 0;
    int16_t saved_height_ = 0;
};

// Notes which panel was current each time it was drawn.
class cCurrent_panel_probe : public ui_element {
public:
    explicit cCurrent_panel_probe(std::vector<const cTri_UI_Panel*>* log) : seen(log) {}
    void draw() override { seen->push_back(ui_main().current_panel); }
    std::vector<const cTri_UI_Panel*>* seen;
};

TEST_F(panel_passes_gl, refresh_renders_shown_dirty_panels_in_list_order)
{
    std::vector<const cTri_UI_Panel*> seen;
    cTri_UI_Panel a("", "", 0, 4, 0, 3);
    cTri_UI_Panel hidden("", "", 4, 8, 0, 3);
    cTri_UI_Panel clean("", "", 8, 12, 0, 3);
    cTri_UI_Panel b("", "", 12, 16, 0, 3);
    for (cTri_UI_Panel* p : {&a, &hidden, &clean, &b}) {
        // Every panel gets a probe, including the two that should be skipped, so a wrongly
        // rendered one would show up in seen.
        p->add_element(new cCurrent_panel_probe(&seen));
        p->layout();
    }
    hidden.conditions.enabled = 0;
    clean.dirty = 0;
    ui_refresh_dirty_panels();
    EXPECT_EQ(seen, (std::vector<const cTri_UI_Panel*>{&a, &b}));
    EXPECT_EQ(main_->current_panel, nullptr);
    EXPECT_EQ(a.dirty, 0);
    EXPECT_EQ(a.cache.complete, 1);
    // Four units of 20 pixels give a width of 80.
    EXPECT_EQ(a.cache.width, 80);
    // A skipped hidden panel keeps its flag, so its pending redraw isn't lost.
    EXPECT_EQ(hidden.dirty, 1);
    EXPECT_EQ(hidden.cache.width, 0);
    EXPECT_EQ(clean.cache.width, 0);
    for (cTri_UI_Panel* p : {&a, &hidden, &clean, &b}) p->cache.release();
}

TEST_F(panel_passes_gl, while_an_element_is_dragged_every_shown_panel_is_rendered)
{
    cTri_UI_Panel a("", "", 0, 4, 0, 3);
    cTri_UI_Panel b("", "", 4, 8, 0, 3);
    // Both flags are cleared first, so the drag is the one reason left for rendering.
    a.dirty = 0;
    b.dirty = 0;
    ui_element dragged;
    // The element was added to neither panel; a non-null pointer is enough to have both rendered.
    g_dragged_element = &dragged;
    ui_refresh_dirty_panels();
    EXPECT_EQ(a.cache.complete, 1);
    EXPECT_EQ(b.cache.complete, 1);
    EXPECT_EQ(a.dirty, 0);
    g_dragged_element = nullptr;
    a.cache.release();
    b.cache.release();
}

TEST_F(panel_passes_gl, a_failed_creation_leaves_the_panel_dirty_for_the_next_refresh)
{
    cTri_UI_Panel p("", "", 0, 4, 0, 3);
    // Without framebuffer support the cache can't be created. The flag must survive this, or the
    // second refresh would pass the panel over.
    g_gl_context.fbo_supported = 0;
    ui_refresh_dirty_panels();
    EXPECT_EQ(p.cache.complete, 0);
    EXPECT_EQ(p.dirty, 1);
    g_gl_context.fbo_supported = 1;
    ui_refresh_dirty_panels();
    EXPECT_EQ(p.cache.complete, 1);
    EXPECT_EQ(p.dirty, 0);
    p.cache.release();
}

TEST_F(panel_passes_gl, nothing_is_refreshed_before_the_application_is_ready)
{
    cFrame_services_double services;
    services.ready = false;
    cTri_UI_Panel p("", "", 0, 4, 0, 3);
    ui_refresh_dirty_panels();
    EXPECT_EQ(p.dirty, 1);
    EXPECT_EQ(p.cache.width, 0);
}

TEST_F(panel_passes_gl, the_ui_pass_marks_the_panel_under_the_mouse_and_restores_blending)
{
    cTri_UI_Panel under("", "", 0, 4, 0, 3);
    cTri_UI_Panel away("", "", 10, 14, 0, 3);
    // Cleans both panels first; otherwise a dirty flag seen after the UI pass would prove nothing.
    ui_refresh_dirty_panels();
    ASSERT_EQ(under.dirty, 0);
    ASSERT_EQ(away.dirty, 0);
    main_->metrics.glow = 1;
    cUI_glow g;
    g.x = 10;
    g.y = 10;
    g.radius = 8;
    g.intensity = 1.0f;
    under.glows.push_back(g);
    // The point (30, 30) is inside the first panel, which is 4 x 20 = 80 pixels wide, and left of
    // the second, which starts at 10 x 20 = 200.
    ui_pointer().move_to(30, 30);
    ui_draw_panels();
    EXPECT_EQ(under.dirty, 1);
    EXPECT_EQ(away.dirty, 0);
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_SRC_ALPHA);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    under.cache.release();
    away.cache.release();
}

}  // namespace

// A scroll list against a real GL (Mesa under Xvfb): an item that the list
// shows only in part is drawn from its framebuffer cache slot with exactly
// its visible rows, the right ones of the item.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>

#include "render/gl_context.h"
#include "render/offscreen_framebuffer.h"
#include "render/view_controller.h"
#include "support/gl_window.h"
#include "ui/element/ui_painter.h"
#include "ui/elements/scroll_list.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

namespace {

const cColor_rgba k_red{255, 0, 0, 255};
const cColor_rgba k_green{0, 255, 0, 255};
const cColor_rgba k_black{0, 0, 0, 255};

// Its upper half red, its lower half green.
class cTwo_tone_item : public ui_element {
public:
    cTwo_tone_item(int px, int py, int pw, int ph) : ui_element(px, py, pw, ph) {}
    void draw() override
    {
        ui_painter().fill_rect(x, y, w, h / 2, k_red);
        ui_painter().fill_rect(x, y + h / 2, w, h - h / 2, k_green);
    }
};

class lists_clip_gl : public cGl_window_test {
protected:
    void SetUp() override
    {
        cGl_window_test::SetUp();
        g_gl_bind_cache.reset();
        ASSERT_TRUE(g_gl_context.fbo_supported);
        saved_scheme_ = g_current_color_scheme;
        g_current_color_scheme.shade = k_black;
        main_ = std::make_unique<cUI_main_base>();
        install_ui_painter(&gl_ui_painter());
        ASSERT_TRUE(target_.create(100, 200));
    }
    void TearDown() override
    {
        install_ui_painter(nullptr);
        g_view_controller.clear_fbo_cache();
        target_.release();
        main_.reset();
        g_current_color_scheme = saved_scheme_;
        g_gl_bind_cache.reset();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // One frame of the list into the target, cleared to black first.
    void draw_frame(uie_scrollable_arr& list)
    {
        target_.bind_2d(&k_black);
        list.draw();
        target_.unbind();
    }
    // The target's pixel at window row y (from the top).
    cColor_rgba pixel(int x, int y)
    {
        cColor_rgba p{0, 0, 0, 0};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.framebuffer);
        glReadPixels(x, 199 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        return p;
    }

    cOffscreen_framebuffer target_;
    std::unique_ptr<cUI_main_base> main_;

private:
    cColor_scheme saved_scheme_;
};

}  // namespace

TEST_F(lists_clip_gl, partly_visible_items_show_only_their_visible_rows)
{
    uie_scrollable_arr list(0, 0, 100, 100);
    // Across the top edge (rows -20 .. 20) and across the bottom edge (80 .. 120).
    list.add_item(new cTwo_tone_item(0, -20, 60, 40), 0);
    list.add_item(new cTwo_tone_item(0, 80, 60, 40), 0);
    draw_frame(list);  // requests the cache slots
    draw_frame(list);
    ASSERT_GE(list.items[0]->fbo_cache_index, 0);
    ASSERT_EQ(list.items[0]->y, -20) << "not scrolled";
    // The top item shows its lower, green half; the bottom item its upper, red half.
    EXPECT_EQ(pixel(30, 12), k_green);
    EXPECT_EQ(pixel(30, 19), k_green);
    EXPECT_EQ(pixel(30, 80), k_red);
    EXPECT_EQ(pixel(30, 85), k_red);
    EXPECT_EQ(pixel(30, 90), k_red);  // the bottom fade begins below
    // Nothing outside the list: the bottom item's green half stays hidden.
    EXPECT_EQ(pixel(30, 100), k_black);
    EXPECT_EQ(pixel(30, 110), k_black);
    EXPECT_EQ(pixel(30, 119), k_black);
    // Between the items, and right of them, nothing either.
    EXPECT_EQ(pixel(30, 50), k_black);
    EXPECT_EQ(pixel(70, 85), k_black);
}

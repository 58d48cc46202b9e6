// The GL painter for real: an element's bevelled fill reaches the
// framebuffer with its corners cut, and a disc fills around its centre.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include "render/gl_context.h"
#include "support/gl_context.h"
#include "ui/element/ui_element.h"
#include "ui/element/ui_painter.h"

namespace {

class element_painter_gl : public cGl_test {
protected:
    void SetUp() override
    {
        cGl_test::SetUp();
        install_ui_painter(&gl_ui_painter());
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 64, 64, 0, -1, 1);  // window pixels, y downwards
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        gl().clear(0, 0, 0, 1);
    }
    void TearDown() override
    {
        install_ui_painter(nullptr);
        cGl_test::TearDown();
    }
};

}  // namespace

TEST_F(element_painter_gl, bevelled_fill_covers_the_rectangle_but_its_cut_corners)
{
    ASSERT_EQ(g_gl_context.color_blending, 1);
    const ui_element e(8, 8, 40, 30);
    e.fill_bevel(cColor_rgba{200, 40, 20, 255}, 6, 0);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(gl().pixel(28, 22), (cColor_rgba{200, 40, 20, 255}));
    EXPECT_EQ(gl().pixel(9, 20), (cColor_rgba{200, 40, 20, 255}));   // left edge, between the cuts
    EXPECT_EQ(gl().pixel(9, 9), (cColor_rgba{0, 0, 0, 255}));        // inside the top-left cut
    EXPECT_EQ(gl().pixel(46, 36), (cColor_rgba{0, 0, 0, 255}));      // inside the bottom-right cut
    EXPECT_EQ(gl().pixel(50, 20), (cColor_rgba{0, 0, 0, 255}));      // outside
}

TEST_F(element_painter_gl, disc_fills_around_its_centre)
{
    const ui_element e(32, 32, 10, 0);  // centre (32, 32), radius w
    e.fill_circle(cColor_rgba{20, 200, 40, 255});
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(gl().pixel(32, 32), (cColor_rgba{20, 200, 40, 255}));
    EXPECT_EQ(gl().pixel(36, 28), (cColor_rgba{20, 200, 40, 255}));
    EXPECT_EQ(gl().pixel(32, 45), (cColor_rgba{0, 0, 0, 255}));
}

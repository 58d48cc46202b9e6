// The full-screen toggle on the shared hidden window: the same window and GL
// context on both sides, the reshape handler told the new size.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glx.h>

#include "foundation/services.h"
#include "render/gl_context.h"
#include "support/frame_services_double.h"
#include "support/gl_window.h"

using fullscreen = cGl_window_test;

TEST_F(fullscreen, toggling_twice_keeps_the_window_and_its_objects)
{
    cFrame_services_double frame;
    ASSERT_EQ(g_gl_context.game_mode, 0);
    const int id = glutGetWindow();
    const GLXContext context = glXGetCurrentContext();
    ASSERT_NE(context, nullptr);
    // GL objects made before the toggle: a texture and a program.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    GLuint program = glCreateProgram();

    g_gl_context.toggle_fullscreen();
    EXPECT_EQ(g_gl_context.game_mode, 1);
    ASSERT_EQ(frame.reshapes, 1);
    EXPECT_EQ(frame.reshape_width, 1280);  // the test server's screen
    EXPECT_EQ(frame.reshape_height, 1024);
    glutMainLoopEvent();

    g_gl_context.toggle_fullscreen();
    EXPECT_EQ(g_gl_context.game_mode, 0);
    ASSERT_EQ(frame.reshapes, 2);
    EXPECT_EQ(frame.reshape_width, window().width);
    EXPECT_EQ(frame.reshape_height, window().height);
    EXPECT_EQ(frame.atlas_dirty_marks, 2);
    glutMainLoopEvent();

    EXPECT_EQ(glutGetWindow(), id);
    EXPECT_EQ(glXGetCurrentContext(), context);
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_TRUE(glIsProgram(program));
    glDeleteProgram(program);
    glDeleteTextures(1, &texture);
}

TEST_F(fullscreen, the_window_draws_and_reads_back_its_back_buffer)
{
    // Whatever context another test left current, the fixture's is current now.
    const int16_t saved_height = g_window_height;
    g_window_height = static_cast<int16_t>(window().height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window().width, window().height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, window().height - 1, window().width, 1);  // the top row
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glReadBuffer(GL_BACK);
    glFinish();
    EXPECT_EQ(read_pixel_rgba(5, 0).to_word(), (cColor_rgba{255, 0, 0, 255}.to_word()));
    EXPECT_EQ(read_pixel_rgba(5, 1).to_word(), (cColor_rgba{0, 0, 255, 255}.to_word()));
    g_window_height = saved_height;
}

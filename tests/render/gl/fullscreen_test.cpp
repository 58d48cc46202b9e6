// The full-screen toggle on the shared hidden window: the same window and GL
// context on both sides, the reshape handler told the new size.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <unistd.h>

#include <string>

#include "foundation/services.h"
#include "foundation/app_state_base.h"
#include "render/gl_context.h"
#include "render/text_font.h"
#include "render/texture.h"
#include "support/frame_services_double.h"
#include "support/gl_window.h"
#include "support/program_folder.h"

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
    // The UI images, FreeType and the text program, loaded from the program
    // folders the build lays out beside the test programs.
    ASSERT_TRUE(use_test_program_folder());
    load_ui_textures();
    const uint32_t icons = g_texture_store.icons.image->gl_id;
    ASSERT_NE(icons, 0u);
    ASSERT_TRUE(init_freetype_text());
    const cFreetype_text freetype = g_freetype_text;
    ASSERT_NE(freetype.program, 0u);
    g_ui_font.size = 12;
    g_ui_font.atlas_dirty = 1;
    g_ui_font.rebuild_atlas();
    ASSERT_EQ(g_ui_font.atlas_dirty, 0);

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
    EXPECT_EQ(g_ui_font.atlas_dirty, 1);
    glutMainLoopEvent();

    EXPECT_EQ(glutGetWindow(), id);
    EXPECT_EQ(glXGetCurrentContext(), context);
    EXPECT_TRUE(glIsTexture(texture));
    EXPECT_TRUE(glIsProgram(program));
    // Nothing of the text or the UI images was made again.
    EXPECT_EQ(g_texture_store.icons.image->gl_id, icons);
    EXPECT_TRUE(glIsTexture(icons));
    EXPECT_EQ(g_freetype_text.library, freetype.library);
    EXPECT_EQ(g_freetype_text.face, freetype.face);
    EXPECT_EQ(g_freetype_text.program, freetype.program);
    EXPECT_TRUE(glIsProgram(freetype.program));
    // The next frame draws its glyphs again, and text has its width.
    g_ui_font.rebuild_atlas();
    EXPECT_EQ(g_ui_font.atlas_dirty, 0);
    EXPECT_GT(g_ui_font.text_width("Hello"), 0);

    // The atlas and the UI images belong to this window's context: other
    // tests make their own.
    g_ui_font.atlas.release();
    g_ui_font.atlas_dirty = 1;
    for (cTexture* t : {&g_texture_store.logo, &g_texture_store.big_menu, &g_texture_store.uv_checker,
                        &g_texture_store.pen_info, &g_texture_store.view_box, &g_texture_store.background.texture,
                        &g_texture_store.icons, &g_texture_store.welcome_background})
        t->release_image();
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

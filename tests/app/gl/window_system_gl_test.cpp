/*
 * Checks the window system calls against what the X server, freeglut and GLX report themselves.
 * The fixture supplies the hidden window and its current GL context, without which
 * glXGetCurrentDisplay would return null.
 */
#include <gtest/gtest.h>

#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstring>

#include "app/platform/window_system.h"
#include "support/gl_window.h"

namespace {

using Window_system_gl = cGl_window_test;

// The default window system over the hidden test window ("Ovra Vantry tests").
TEST_F(Window_system_gl, the_current_gl_drawable_is_the_window_found_by_its_title)
{
    cWindow_system system;
    EXPECT_TRUE(system.maximize_window("Ovra Vantry tests"));
    EXPECT_FALSE(system.maximize_window("Ovra Vantry 6.072"));
}

TEST_F(Window_system_gl, screen_size_is_the_x_screens)
{
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(screen_width(), DisplayWidth(d, DefaultScreen(d)));
    EXPECT_EQ(screen_height(), DisplayHeight(d, DefaultScreen(d)));
    XCloseDisplay(d);
}

TEST_F(Window_system_gl, the_cursor_is_hidden_and_given_back)
{
    hide_cursor();
    EXPECT_EQ(glutGet(GLUT_WINDOW_CURSOR), GLUT_CURSOR_NONE);
    show_cursor();
    EXPECT_EQ(glutGet(GLUT_WINDOW_CURSOR), GLUT_CURSOR_INHERIT);
}

TEST_F(Window_system_gl, the_swap_interval_is_set_where_the_server_offers_swap_control)
{
    Display* d = glXGetCurrentDisplay();
    ASSERT_NE(d, nullptr);
    const char* list = glXQueryExtensionsString(d, DefaultScreen(d));
    ASSERT_NE(list, nullptr);
    cWindow_system system;
    // The names in the list are separated by spaces; the trailing space keeps a longer name such
    // as GLX_EXT_swap_control_tear from matching.
    if (std::strstr(list, "GLX_EXT_swap_control ") || std::strstr(list, "GLX_MESA_swap_control ")) {
        EXPECT_TRUE(system.set_swap_interval(1));
        EXPECT_TRUE(system.set_swap_interval(0));
    } else {
        EXPECT_FALSE(system.set_swap_interval(1));
    }
    // A negative interval must be refused whichever branch ran above, so it is checked outside
    // both.
    EXPECT_FALSE(system.set_swap_interval(-1));
}

} // namespace

#pragma once
// The hidden freeglut window of the window-level "gl" tests: glutInit once
// per process, one hidden double-buffered RGBA window with a depth buffer,
// GLEW initialised, the graphics capabilities read and the render services
// installed, all once. Tests that need no window use cGl_test
// (support/gl_context.h). A missing window is a failure, never a skip.
#include <gtest/gtest.h>

#include <string>

struct cTest_gl_window {
    bool ok = false;
    std::string error;
    int window = 0;       // the freeglut window id
    int width = 0;        // the size it was created at
    int height = 0;
};

// The process's window, created on the first call; later calls make its
// context current again (another test's context may have replaced it).
cTest_gl_window& test_gl_window();

class cGl_window_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        cTest_gl_window& w = test_gl_window();
        ASSERT_TRUE(w.ok) << "no GL window: " << w.error;
    }
    const cTest_gl_window& window() const { return test_gl_window(); }
};

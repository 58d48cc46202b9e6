#pragma once
// The one window of a GL benchmark program: freeglut, GLEW and the render
// services, created on first use at the given size, with the main viewport
// covering it. Without an X server (DISPLAY unset) or when a step fails the
// benchmarks that ask skip themselves. Needs an X server with GLX (Xvfb
// with llvmpipe serves); fix the driver's thread count with LP_NUM_THREADS
// for comparable runs.
#include <GL/glew.h>
#include <GL/freeglut.h>

#include <cstdlib>

#include "render/display_frame.h"
#include "render/gl_context.h"
#include "render/render_services.h"
#include "render/view_controller.h"

// True once the window exists; the first call creates it (later sizes are ignored).
inline bool bench_window_ready(const char* title, int width, int height)
{
    static int state = 0;  // 0 not tried, 1 ready, 2 failed
    if (state == 0) {
        state = 2;
        const char* display = std::getenv("DISPLAY");
        if (!display || !display[0]) return false;
        int argc = 1;
        char name[] = "bench";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
        glutInitWindowSize(width, height);
        if (glutCreateWindow(title) <= 0) return false;
        glutDisplayFunc([] {});
        glutMainLoopEvent();
        glewExperimental = GL_TRUE;
        const GLenum glew = glewInit();
        if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) return false;
        read_gl_capabilities();
        install_render_services();
        on_reshape(width, height);
        cViewport& v = current_viewport();
        v.x = 0;
        v.y = 0;
        v.w = static_cast<int16_t>(width);
        v.h = static_cast<int16_t>(height);
        state = 1;
    }
    return state == 1;
}

#include "support/gl_window.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glx.h>

#include <cstdlib>

#include "mesh/mesh_gl.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/render_services.h"
#include "support/gl_context.h"

namespace {

constexpr int k_width = 640;
constexpr int k_height = 480;

struct cWindow_context {
    Display* display = nullptr;
    GLXDrawable drawable = 0;
    GLXContext context = nullptr;
};

void create_window(cTest_gl_window& w, cWindow_context& glx)
{
    const char* display = std::getenv("DISPLAY");
    // freeglut ends the process when it cannot open the display: ask first.
    if (!display || !display[0]) {
        w.error = "DISPLAY is not set (the gl tests run under ./test, which starts Xvfb)";
        return;
    }
    int argc = 1;
    char name[] = "ovra_gl_tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowSize(k_width, k_height);
    w.window = glutCreateWindow("Ovra Vantry tests");
    if (w.window <= 0) {
        w.error = "glutCreateWindow failed";
        return;
    }
    glutDisplayFunc([] {});
    glutReshapeFunc([](int, int) {});
    glutHideWindow();
    glutMainLoopEvent();
    pin_loaded_libraries();

    glewExperimental = GL_TRUE;
    GLenum glew = glewInit();
    // GLEW reports "no GLX display" on some builds although GL calls work.
    if (glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) {
        w.error = std::string("glewInit failed: ") + reinterpret_cast<const char*>(glewGetErrorString(glew));
        return;
    }
    glx.display = glXGetCurrentDisplay();
    glx.drawable = glXGetCurrentDrawable();
    glx.context = glXGetCurrentContext();
    if (!glx.context) {
        w.error = "the window has no current GL context";
        return;
    }
    w.width = k_width;
    w.height = k_height;
    read_gl_capabilities();
    install_render_services();
    // The window size as the reshape handler stores it.
    cFrame_services defaults;
    defaults.reshape(k_width, k_height);
    w.ok = true;
}

} // namespace

cTest_gl_window& test_gl_window()
{
    static cTest_gl_window window;
    static cWindow_context glx;
    static bool created = false;
    if (!created) {
        created = true;
        create_window(window, glx);
        return window;
    }
    if (window.ok && glXGetCurrentContext() != glx.context) {
        // Another test's context was current: take the window's back, and
        // forget the bindings the cache knew of that other context.
        glXMakeCurrent(glx.display, glx.drawable, glx.context);
        glutSetWindow(window.window);
        g_gl_bind_cache.reset();
    }
    return window;
}

// The window system's default: freeglut for the screen and the cursor, the
// shell's X11 query connection for the window manager and the bell, GLX for
// the swap interval. freeglut makes its X window the current GLX drawable,
// so the current drawable is the main window while its context is current.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>

#include "app/platform/window_system.h"
#include "app/platform/x11_display.h"

namespace {

// The extension name stands as a whole word in the space-separated list.
bool has_extension(const char* list, const char* name)
{
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n) {
        const bool starts = p == list || p[-1] == ' ';
        const bool ends = p[n] == 0 || p[n] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

template <class F>
F glx_function(const char* name)
{
    return reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

} // namespace

int cWindow_system::screen_width() { return glutGet(GLUT_INIT_STATE) ? glutGet(GLUT_SCREEN_WIDTH) : 0; }
int cWindow_system::screen_height() { return glutGet(GLUT_INIT_STATE) ? glutGet(GLUT_SCREEN_HEIGHT) : 0; }

void cWindow_system::set_cursor_visible(bool visible)
{
    if (glutGet(GLUT_INIT_STATE) && glutGetWindow() != 0) glutSetCursor(visible ? GLUT_CURSOR_INHERIT : GLUT_CURSOR_NONE);
}

bool cWindow_system::maximize_window(const char* title)
{
    const Window window = glXGetCurrentDrawable();
    if (window == None) return false;
    cX11_query_display query;
    Display* d = query.display();
    if (!d) return false;
    char* name = nullptr;
    const bool named = XFetchName(d, window, &name) && name && std::strcmp(name, title) == 0;
    if (name) XFree(name);
    if (!named) return false;
    // The EWMH request: add both maximised states (source: a normal application).
    XEvent ev = {};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = 1;  // _NET_WM_STATE_ADD
    ev.xclient.data.l[1] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    ev.xclient.data.l[2] = static_cast<long>(XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    ev.xclient.data.l[3] = 1;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    XFlush(d);
    return true;
}

bool cWindow_system::set_swap_interval(int interval)
{
    Display* d = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!d || drawable == None || interval < 0) return false;
    const char* list = glXQueryExtensionsString(d, DefaultScreen(d));
    if (has_extension(list, "GLX_EXT_swap_control")) {
        using fn = void (*)(Display*, GLXDrawable, int);
        if (fn f = glx_function<fn>("glXSwapIntervalEXT")) return f(d, drawable, interval), true;
    }
    if (has_extension(list, "GLX_MESA_swap_control")) {
        using fn = int (*)(unsigned);
        if (fn f = glx_function<fn>("glXSwapIntervalMESA")) return f(static_cast<unsigned>(interval)) == 0;
    }
    // The SGI form cannot switch vertical sync off.
    if (interval > 0 && has_extension(list, "GLX_SGI_swap_control")) {
        using fn = int (*)(int);
        if (fn f = glx_function<fn>("glXSwapIntervalSGI")) return f(interval) == 0;
    }
    return false;
}

void cWindow_system::bell(int frequency_hz, int duration_ms)
{
    cX11_query_display query;
    Display* d = query.display();
    if (!d) return;
    // The bell's pitch and duration are the keyboard's: set them for this
    // ring and put the user's back afterwards.
    XKeyboardState saved;
    XGetKeyboardControl(d, &saved);
    XKeyboardControl ring;
    ring.bell_pitch = frequency_hz;
    ring.bell_duration = duration_ms;
    XChangeKeyboardControl(d, KBBellPitch | KBBellDuration, &ring);
    XBell(d, 0);
    XKeyboardControl back;
    back.bell_pitch = static_cast<int>(saved.bell_pitch);
    back.bell_duration = static_cast<int>(saved.bell_duration);
    XChangeKeyboardControl(d, KBBellPitch | KBBellDuration, &back);
    XFlush(d);
}

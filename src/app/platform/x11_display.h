#pragma once
// The shell's own connection to the X server for queries outside freeglut's
// event loop (key state, clipboard reads, the bell, window hints): opened
// on first use, kept for the process's life, used behind one mutex.
#include <X11/Xlib.h>

#include <mutex>

// Protocol errors on the connection (a requestor window that is gone by
// the time the clipboard answers it) are ignored instead of ending the
// process, as Xlib's default handler would; errors on other connections
// (freeglut's) still go to the handler that was installed before.
void ignore_x_errors_on(Display* display);
// Before the connection is closed.
void stop_ignoring_x_errors_on(Display* display);

class cX11_query_display {
public:
    // Locks the connection for the scope; display() is null when no X
    // server can be reached (it is tried again on the next use).
    cX11_query_display();
    Display* display() const { return display_; }

private:
    std::unique_lock<std::mutex> lock_;
    Display* display_ = nullptr;
};

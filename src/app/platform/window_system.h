#pragma once
// The main window's part of the platform glue: screen size, the mouse
// cursor, maximising, the swap interval, the bell and the current folder.
// Main thread. The windowing calls go through cWindow_system, whose default
// methods are freeglut, X11 and GLX (glut_window_system.cpp); tests install
// a recorder.

class cWindow_system {
public:
    virtual ~cWindow_system() = default;
    // The screen size in pixels (0 before the windowing library is up).
    virtual int screen_width();
    virtual int screen_height();
    // Shows the window's inherited cursor or none.
    virtual void set_cursor_visible(bool visible);
    // Asks the window manager to maximise the current GL window when its
    // title is the text; false when there is no such window.
    virtual bool maximize_window(const char* title);
    // Sets the buffer-swap interval of the current GL window when the GLX
    // swap-control extensions allow it; false when none does.
    virtual bool set_swap_interval(int interval);
    // Rings the bell at the pitch for the duration.
    virtual void bell(int frequency_hz, int duration_ms);
};
void install_window_system(cWindow_system* system);  // nullptr restores the default

int screen_width();
int screen_height();
// Hide the mouse pointer over the window, or give it back. Each is a no-op
// when the pointer already is in that state (it starts shown).
void hide_cursor();
void show_cursor();
// Maximises the main window, found by its title "Ovra Vantry 6.072"; nothing
// when it is not there.
void maximize_main_window();
// Widens the main window's size limits. X11 window managers set no maximum
// size of their own, so there is nothing to widen.
void query_window_limits();
// 0 off, 1 vertical sync (2 and more: every n-th); nothing without the extension.
void set_swap_interval(int interval);
// A bell; the scene export rings 1000 Hz for 500 ms when it finishes.
void beep(int frequency_hz, int duration_ms);
// Makes the path the process's current folder; true on success.
bool set_current_folder(const char* path);

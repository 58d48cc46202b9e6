/*
 * Forwards the free windowing calls to the installed cWindow_system, and filters cursor calls
 * through a flag so that only a change of state reaches it.
 */
#include "app/platform/window_system.h"

#include <atomic>
#include <unistd.h>

#include "app/startup.h"
#include "foundation/text.h"

namespace {
cWindow_system g_default_system;
std::atomic<cWindow_system*> g_system{&g_default_system};
bool g_cursor_shown = true;

cWindow_system& window_system() { return *g_system.load(); }
} // namespace

void install_window_system(cWindow_system* system)
{
    // Null selects the built-in system, so window_system() never dereferences null. The installed
    // object is not owned here.
    g_system.store(system ? system : &g_default_system);
    // A stale false from the previous system would make the next hide_cursor() return early.
    g_cursor_shown = true;
}

int screen_width() { return window_system().screen_width(); }
int screen_height() { return window_system().screen_height(); }

void hide_cursor()
{
    if (!g_cursor_shown) return;
    g_cursor_shown = false;
    window_system().set_cursor_visible(false);
}

void show_cursor()
{
    if (g_cursor_shown) return;
    g_cursor_shown = true;
    window_system().set_cursor_visible(true);
}

void maximize_main_window()
{
    text256 title;
    text_join(title, "Ovra", " Vantry ");
    text_add(title, k_product_version);
    window_system().maximize_window(title);
}

void query_window_limits() {}

void set_swap_interval(int interval) { window_system().set_swap_interval(interval); }

void beep(int frequency_hz, int duration_ms) { window_system().bell(frequency_hz, duration_ms); }

// A null path gives false without reaching chdir.
bool set_current_folder(const char* path) { return path && chdir(path) == 0; }

/*
 * Shares one lazily opened X connection under a mutex, and filters Xlib's process-wide error
 * handler by connection: errors on displays listed in g_quiet are dropped, others are passed on.
 */
#include "app/platform/x11_display.h"

#include <atomic>

namespace {

std::mutex g_query_mutex;
Display* g_query_display = nullptr;

// The shell's own connections: the query connection and the clipboard
// owner's (a new one for each owner thread, so a few slots, reused).
constexpr int k_quiet_slots = 8;
std::atomic<Display*> g_quiet[k_quiet_slots];
std::mutex g_handler_mutex;
XErrorHandler g_previous_handler = nullptr;
bool g_handler_installed = false;

int quiet_error_handler(Display* display, XErrorEvent* error)
{
    for (std::atomic<Display*>& slot : g_quiet)
        if (slot.load() == display) return 0;
    return g_previous_handler ? g_previous_handler(display, error) : 0;
}

} // namespace

void ignore_x_errors_on(Display* display)
{
    std::lock_guard<std::mutex> lock(g_handler_mutex);
    // Installed once only: a second XSetErrorHandler call would return quiet_error_handler itself
    // as the previous handler, and forwarding would recurse without end.
    if (!g_handler_installed) {
        g_previous_handler = XSetErrorHandler(quiet_error_handler);
        g_handler_installed = true;
    }
    for (std::atomic<Display*>& slot : g_quiet) {
        if (slot.load() == display) return;
    }
    for (std::atomic<Display*>& slot : g_quiet) {
        Display* empty = nullptr;
        if (slot.compare_exchange_strong(empty, display)) return;
    }
}

void stop_ignoring_x_errors_on(Display* display)
{
    for (std::atomic<Display*>& slot : g_quiet) {
        // A failed exchange overwrites mine with the slot's value, so each slot needs a fresh
        // copy.
        Display* mine = display;
        slot.compare_exchange_strong(mine, nullptr);
    }
}

// The lock lasts as long as the object, so one thread must not hold two at once.
cX11_query_display::cX11_query_display() : lock_(g_query_mutex)
{
    if (!g_query_display) {
        g_query_display = XOpenDisplay(nullptr);
        if (g_query_display) ignore_x_errors_on(g_query_display);
    }
    display_ = g_query_display;
}

#include "app/platform/x11_display.h"

namespace {
std::mutex g_query_mutex;
Display* g_query_display = nullptr;
}

cX11_query_display::cX11_query_display() : lock_(g_query_mutex)
{
    if (!g_query_display) g_query_display = XOpenDisplay(nullptr);
    display_ = g_query_display;
}

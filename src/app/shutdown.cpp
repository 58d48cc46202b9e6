// The way out: one shutdown for every exit path. The window's close
// callback, the Exit command, exit handlers and the return of the main loop
// all call shutdown_program; the first call does the work, the others return.
//
// Order: the settings first (the one thing the user would lose), then the
// background threads, stopped and joined with no lock held (a std::thread
// still joinable when its vector is destroyed at exit would end the process
// with terminate), then the GL objects, freed only while this thread holds
// the window's context (after the main loop has returned freeglut has
// destroyed it, and the driver frees them with the context).
#include "app/startup.h"

#include <GL/glew.h>
#include <GL/glx.h>

#include <atomic>
#include <cstdlib>

#include "app/main_ui.h"
#include "foundation/threads.h"
#include "render/display_frame.h"
#include "render/render_worker.h"
#include "render/view_controller.h"
#include "ui/messages/hint_panel.h"

namespace {

std::atomic<bool> g_shutdown_started{false};

void free_gl_caches()
{
    if (!glXGetCurrentContext()) return;
    g_view_controller.clear_fbo_cache();
    g_scene_framebuffer.release();
    g_hint_panel.release_help_previews();
}

} // namespace

bool shutdown_started() { return g_shutdown_started.load(std::memory_order_acquire); }

void shutdown_program()
{
    // Taken before the work, not after it: an exit handler reached from
    // inside the save (a failing write that ends the process) must not save
    // a second time.
    if (g_shutdown_started.exchange(true, std::memory_order_acq_rel)) return;
    save_settings_on_close();
    join_all_background_threads();
    g_render_worker.stop_thread();
    free_gl_caches();
}

void quit_program()
{
    shutdown_program();
    std::exit(0);
}

// The second stage of start-up, run once from the display frame after the
// window has drawn. It loads the brush library, prepares the workplane and
// the modifier help meshes, starts the seven background threads in their
// fixed order and only then marks the application ready, so no worker sees a
// half-built scene or library.
#include "app/second_stage.h"

#include "app/app_state.h"
#include "app/deferred_tasks.h"
#include "app/main_ui.h"
#include "app/platform/window_system.h"

#include "brushes/brush_library.h"
#include "brushes/brush_storage.h"
#include "brushes/preview_queue.h"
#include "brushes/stroke_state.h"
#include "foundation/app_state_base.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "foundation/threads.h"
#include "render/gl_context.h"
#include "render/render_worker.h"
#include "render/workplane.h"
#include "scene/recompute_thread.h"
#include "ui/messages/hint_panel.h"

namespace {

bool g_second_stage_started = false;

// The two threads whose subsystems come later: the web thread runs its
// sequence once and reports itself finished; the skeleton preview rebuilder
// waits until the program ends.
void web_thread_main() { post_thread_finished(); }

void skeleton_preview_loop()
{
    while (!background_threads_stopping()) wait_unless_stopping(200);
}

void start_threads()
{
    start_background_thread(web_thread_main);
    g_render_worker.start_thread();
    start_background_thread(stroke_builder_thread);
    start_recompute_thread();
    start_background_thread(skeleton_preview_loop);
    start_form_preview_thread();
    start_background_thread(sculpt_loop_thread);
}

// The driver's swap state is cycled 2, 1, 0 before the user's setting.
void swap_interval_2() { set_swap_interval(2); }
void swap_interval_1() { set_swap_interval(1); }
void swap_interval_0() { set_swap_interval(0); }

void post_swap_interval_tasks()
{
    for (void (*task)() : {swap_interval_2, swap_interval_1, swap_interval_0, apply_vsync_setting})
        g_deferred_tasks.add(cDeferred_task{task, 0, 0}, true);
}

} // namespace

bool second_stage_started() { return g_second_stage_started; }

void apply_vsync_setting() { set_swap_interval(g_app_state.vsync_mode); }

void second_stage_init()
{
    if (g_second_stage_started) return;
    g_second_stage_started = true;
    g_main_ui.wire_modifier_panels();
    g_main_ui.build_file_panel();
    apply_vsync_setting();
    g_gl_context.clear_spare_mesh();
    text256 previews{};
    text_join(previews, app_state_base().base_folder, "brushes/previews");
    create_folder(previews);
    load_brush_library(true);
    ui_relayout_all();
    g_workplane.rebuild_grid = 1;
    g_workplane.rebuild_grid_meshes();
    log_done("workplane init");
    g_workplane.update_placement(false, true);
    log_done("help mdf meshes generation start");
    build_mdf_help_meshes();
    start_threads();
    post_swap_interval_tasks();
    g_app_state.auto_performance = 0;
    g_app_ready.store(1, std::memory_order_release);
    log_done("app ready");
}

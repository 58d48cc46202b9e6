// The refresh after a brush or form change: the panels that show the
// current brush rebuild, the current brush is marked changed with the shared
// stroke values written into it, and it is stored back into the list, whose
// entry keeps its forms' undo lists. Brush actions call it at their end; the
// editor's controls queue it 100 ms later, once, so typing or dragging a
// spinner refreshes after the change rather than at every step.
#include "brushes/brush_actions.h"
#include "brushes/brush_library.h"
#include "brushes/brush_shell_services.h"
#include "brushes/stroke_lock.h"
#include "scene/scene_services.h"

namespace {
constexpr int k_refresh_delay_ms = 100;
}  // namespace

void refresh_current_brush()
{
    brush_shell_services().rebuild_panels(k_panel_brush_editor | k_panel_brush_library | k_panel_brush_tools);
    cBrush_library& library = g_brush_library;
    {
        cBrush_write_guard guard;
        cBrush& brush = library.current_brush();
        brush.force_image_forms_cloning();
        brush.touch();
        brush.invalidate_preview(false);
        library.apply_shared_params(brush);
        if (cBrush_form* form = library.current_form()) form->smooth_pending = 0;
    }
    // store_current takes the write guard itself.
    library.store_current();
}

void schedule_brush_refresh() { scene_shell_services().add_deferred_task(&refresh_current_brush, k_refresh_delay_ms, true); }

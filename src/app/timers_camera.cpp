// The 50 ms timer's work: the camera animation of screen recordings, the
// timed Optimize, colour-scheme editing, the text caret and the old-theme
// switch, then the pointer's moved flag is cleared for the capture timer.
#include <memory>

#include "app/app_state.h"
#include "app/input/pointer_tracker.h"
#include "app/main_ui.h"
#include "app/timers.h"
#include "modifiers/catalogue.h"
#include "modifiers/modificator.h"
#include "render/view_controller.h"
#include "render/workplane.h"
#include "scene/scene_document.h"
#include "scene/undo_history.h"
#include "ui/element/ui_host.h"
#include "ui/theme/color_scheme.h"
#include "ui/widgets/text_edit.h"

namespace {

constexpr int32_t k_optimize_modifier_id = 9306;
constexpr size_t k_optimize_vertex_limit = 32768;

void animate_recording_camera(const cApp_state& app)
{
    cCamera& camera = current_camera();
    const float orbit = app.anim_orbit_speed * 0.5f;
    if (app.anim_orbit[0]) camera.orbit(orbit, 0.0f);
    if (app.anim_orbit[1]) camera.orbit(-orbit, 0.0f);
    if (app.anim_orbit[2]) camera.orbit(0.0f, -orbit);
    if (app.anim_orbit[3]) camera.orbit(0.0f, orbit);
    const float pan = g_workplane.view_scale() * app.anim_speed * 0.005f;
    if (app.anim_pan[0]) camera.pan(0.0f, -pan);
    if (app.anim_pan[1]) camera.pan(0.0f, pan);
    if (app.anim_pan[2]) camera.pan(-pan, 0.0f);
    if (app.anim_pan[3]) camera.pan(pan, 0.0f);
    if (app.anim_zoom_in) camera.dolly(1.5f * pan);
    if (app.anim_zoom_out) camera.dolly(-1.5f * pan);
}

// On a recording the mesh seems to dissolve.
void timed_optimize(const cApp_state& app)
{
    cScene_object* object = g_scene.current;
    if (!app_is_ready() || !object || object->base_mesh.vertex_count() == 0) return;
    const bool light = object->modifiers.count() == 0 &&
                       (!app.limit_modifiers || object->base_mesh.vertex_count() < k_optimize_vertex_limit);
    std::unique_ptr<cModificator> optimize(light ? create_modifier(k_optimize_modifier_id) : nullptr);
    if (optimize)
        optimize->apply(object->base_mesh);
    else
        object->base_mesh.clear(false, false, false);
    object->base_mesh.vbo_current = 0;
    g_undo_history.clear();
    destroy_undo_steps(g_undo_history.redo_steps);
}

// The scheme's first and second base colours are the face and accent it is
// built from; the extra colour is its spare slot, which the rebuild sets to
// its default grey and the derivation leaves alone.
void edit_color_scheme(const cApp_state& app)
{
    cColor_scheme& scheme = g_current_color_scheme;
    cColor_rgba paint;
    color_from_hsv(paint, app.paint_color.h, app.paint_color.s, app.paint_color.v, 1.0f);
    paint.a = 255;
    if (app.scheme_edit_active == 1) scheme.face = paint;
    if (app.scheme_edit_active == 2) scheme.accent = paint;
    if (app.scheme_edit_active == 3) scheme.spare = paint;
    const cColor_rgba extra = scheme.spare;
    const cColor_scheme rebuilt("name", scheme.face, scheme.accent, app.scheme_edit_value);
    scheme = rebuilt;
    if (app.scheme_edit_active == 3) scheme.spare = extra;
    scheme.derive();
    ui_host().mark_ui_dirty();
}

} // namespace

void camera_and_scheme_pass()
{
    cApp_state& app = g_app_state;
    cTimer_state& st = g_timer_state;
    // 1-2.
    animate_recording_camera(app);
    if (app.anim_optimize) timed_optimize(app);
    // 3.
    if (app.scheme_edit_active) edit_color_scheme(app);
    // 4. The caret blinks at this rate.
    if (g_active_text_edit) {
        ui_host().mark_ui_dirty();
        timer_host().draw_frame();
    }
    // 5. The first pass takes the loaded index as applied: start-up has
    // already set the theme, which the old scheme must not replace.
    const int32_t index = app.ui_theme_old;
    if (st.applied_scheme_index < 0) st.applied_scheme_index = index;
    if (index != st.applied_scheme_index) {
        if (index >= 0 && static_cast<size_t>(index) < g_color_schemes.size()) {
            g_current_color_scheme = g_color_schemes[static_cast<size_t>(index)];
            st.applied_scheme_index = index;
        }
        ui_host().mark_ui_dirty();
    }
    // 6. The capture timer records a frame only after the pointer moved.
    g_pointer_tracker.moved = 0;
}

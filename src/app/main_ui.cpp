// The main UI object: its construction (every panel placed, empty, and
// registered in drawing order), the action queue's task, the per-frame
// update, the redraw decision, the relayout and the main settings file.
#include "app/main_ui.h"

#include <algorithm>

#include "app/app_state.h"
#include "app/deferred_tasks.h"
#include "app/main_ui_services.h"
#include "app/preferences.h"
#include "app/startup.h"
#include "brushes/brush_actions.h"
#include "brushes/brush_library.h"
#include "foundation/files.h"
#include "foundation/path.h"
#include "foundation/services.h"
#include "render/display_frame.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_host.h"
#include "ui/messages/ui_messages.h"
#include "ui/widgets/spinner.h"

cUI_rect g_viewport_rect;
cBrush_radius_record g_brush_radius_record;

namespace {

const char* const k_layers_description =
    "It's a window with list of all objects (layers) in scene. Any object may have sub-objects, in such case, "
    "it's a group. You can change object using tools (see top window) or using modifiers (look at Object window "
    "at right side)";
const char* const k_palette_description =
    "Here you can choose brush color. Or color to fill object. Use modifier 'Brush Color' from 'Color' category "
    "for that (it's included to new brushes by default)";

// A panel with its placement in units, not yet in the panel list: the
// constructor registers every panel itself, in drawing order.
cTri_UI_Panel placed(float left, float right, float top, float bottom, const char* name = "",
                     const char* description = "")
{
    return cTri_UI_Panel(name, description, left, right, top, bottom, panel_grow_none, panel_vertical, 0, 0, false);
}

// The preference pages, each built as a temporary and copied in.
std::array<cTri_UI_Panel, 9> preference_page_set()
{
    const cTri_UI_Panel page = placed(17, -11, 10, -20);
    return {page, page, page, page, page, page, page, page, page};
}

}  // namespace

cTri_UI_Main::cTri_UI_Main()
    : cUI_main_base(false, true),
      drawing_settings_panel(placed(-26, -24, 11, 31)),
      brush_library_middle_panel(placed(-23, -2, 9, 13)),
      brush_library_lower_panel(placed(-23, -2, 13, k_panel_window_edge)),
      brush_library_top_panel(placed(-23, -2, 0, 9)),
      basic_brushes_panel(placed(-14, -2, 0, k_panel_window_edge)),
      quick_actions_panel(placed(-23, -2, 0, k_panel_window_edge)),
      object_modifiers_panel(placed(-23, -2, 0, k_panel_window_edge)),
      brush_editor_left_panel(placed(-39, -33, 11, 31)),
      brush_editor_right_panel(placed(-33, -23, 11, 31)),
      brush_editor_header_panel(placed(-39, -23, 6, 11)),
      lathe_panel(placed(-14, -2, 0, k_panel_window_edge)),
      bone_edit_panel(placed(-14, -2, 0, 25)),
      rig_panel(placed(-14, -2, 13, 19)),
      creature_generator_panel(placed(-14, -2, 0, k_panel_window_edge)),
      sweep_panel(placed(-14, -2, 18, 25)),
      transform_panel(placed(-14, -2, 0, 25)),
      plant_panel(placed(-14, -2, 0, k_panel_window_edge)),
      mesh_variants_panel(placed(-14, -2, 0, k_panel_window_edge)),
      building_sections_panel(placed(-20, -14, 5, 10)),
      building_panel(placed(-14, -2, 0, k_panel_window_edge)),
      brush_browser_panel(placed(3, -3, 1, -1)),
      file_panel(placed(2, 14, 0, k_panel_window_edge, "File")),
      record_panel(placed(2, 14, 0, k_panel_window_edge, "Record")),
      render_panel(placed(2, 14, 0, k_panel_window_edge, "Render")),
      layers_panel(placed(2, 14, 0, -4, "Layers", k_layers_description)),
      layers_manage_panel(placed(2, 14, -4, k_panel_window_edge, "Layers Manage", k_layers_description)),
      palette_panel(placed(14, 26, 0, 19, "Palette", k_palette_description)),
      alpha_exporter_panel(placed(14, 26, 0, 19)),
      tool_bar_panel(placed(-2, k_panel_window_edge, 0, k_panel_window_edge)),
      menu_bar_panel(placed(0, 2, 0, k_panel_window_edge)),
      welcome_panel(placed(0, k_panel_window_edge, 0, k_panel_window_edge)),
      help_panel(placed(18, -18, 3, -3)),
      preference_pages(preference_page_set()),
      preferences_tabs_panel(placed(11, 17, 11, -19)),
      sculpt_options_panel(placed(1, -5, -5, -3)),
      bone_hints_panel(placed(39, -11, -8, -2)),
      popup_text_panel(placed(30, -30, 20, -20)),
      scene_framebuffer(g_scene_framebuffer)
{
    cUI_main_base::drawing_settings_panel = &drawing_settings_panel;
    cTri_UI_Panel* const order[] = {
        &drawing_settings_panel,   &brush_library_middle_panel, &brush_library_lower_panel,
        &brush_library_top_panel,  &basic_brushes_panel,        &quick_actions_panel,
        &object_modifiers_panel,   &brush_editor_left_panel,    &brush_editor_right_panel,
        &brush_editor_header_panel, &lathe_panel,               &bone_edit_panel,
        &rig_panel,                &creature_generator_panel,   &sweep_panel,
        &transform_panel,          &plant_panel,                &mesh_variants_panel,
        &building_sections_panel,  &building_panel,             &brush_browser_panel,
        &file_panel,               &record_panel,               &render_panel,
        &layers_panel,             &layers_manage_panel,        &palette_panel,
        &alpha_exporter_panel,     &tool_bar_panel,             &menu_bar_panel,
        &welcome_panel,            &help_panel,                 &preferences_tabs_panel,
        &sculpt_options_panel,     &bone_hints_panel,           &popup_panel,
        &popup_text_panel,
    };
    for (cTri_UI_Panel* p : order) p->register_panel();
    for (cTri_UI_Panel& page : preference_pages) page.register_panel();

    panel_roles.help = &help_panel;
    panel_roles.library_middle = &brush_library_middle_panel;
    panel_roles.library_lower = &brush_library_lower_panel;
    panel_roles.brush_editor_header = &brush_editor_header_panel;
    panel_roles.brush_editor_right = &brush_editor_right_panel;

    path_channel_names(channel_names);
}

cTri_UI_Main::~cTri_UI_Main()
{
    if (cUI_main_base::drawing_settings_panel == &drawing_settings_panel)
        cUI_main_base::drawing_settings_panel = nullptr;
}

cTri_UI_Main g_main_ui;

// ---- the table of later parts ----

namespace {
cMain_ui_services g_quiet_main_ui_services;
cMain_ui_services* g_main_ui_services = &g_quiet_main_ui_services;
}  // namespace

void install_main_ui_services(cMain_ui_services* services)
{
    g_main_ui_services = services ? services : &g_quiet_main_ui_services;
}

cMain_ui_services& main_ui_services() { return *g_main_ui_services; }

// ---- marks ----

void cTri_UI_Main::mark_workplane_menu_dirty()
{
    if (!workplane_menu_panel) return;
    workplane_menu_panel->dirty = 1;
    popup_panel.dirty = 1;
}

// ---- deferred actions and the per-frame update ----

void run_deferred_actions_task() { ui_run_deferred_actions(); }

void begin_ui_frame() { g_main_ui.status_set_this_frame = 0; }

void ui_frame_update(int elapsed_ms)
{
    cTri_UI_Main& m = g_main_ui;
    if (!m.ui_active) return;
    if (app_is_ready()) g_ui_messages.update(static_cast<float>(elapsed_ms));
    // Actions queued by a click still held wait for the release.
    if (!ui_pointer().any_button_held()) g_deferred_tasks.add({run_deferred_actions_task, 1, 0}, true);
    // By index: a tick may rebuild panels.
    for (size_t i = 0; i < m.panel_list.size(); ++i)
        if (cTri_UI_Panel* p = m.panel_list[i]) p->tick(elapsed_ms);
    if (!m.mouse_over_ui(false)) m.status_fade = -4.0f;
    if (!m.status_set_this_frame)
        m.status_fade = std::min(1.0f, std::max(-4.0f, m.status_fade - static_cast<float>(elapsed_ms) / 200.0f));
}

bool cTri_UI_Main::needs_redraw()
{
    const bool ready = app_is_ready();
    if (ui_animation_time != 0.0f) return true;
    if (!g_dragged_element && status_set_this_frame) return true;
    if (!ready) return true;
    if (g_app_state.redraw_requested.load(std::memory_order_acquire)) return true;
    if (welcome_panel.conditions.check()) return true;
    if (hint_target) return true;
    if (ui_drag_active()) return true;
    if (main_ui_services().plant_countdown() != 0) return true;
    if (quick_actions_panel.conditions.check()) {
        quick_actions_panel.dirty = 1;
        return true;
    }
    if (brush_editor_left_panel.conditions.check()) {
        brush_editor_left_panel.dirty = 1;
        return true;
    }
    if (ready && g_brush_library.current_brush().preview_dirty) {
        brush_editor_header_panel.dirty = 1;
        return true;
    }
    return false;
}

// ---- layout ----

void ui_relayout_all()
{
    cTri_UI_Main& m = g_main_ui;
    m.close_popup();
    m.place_brush_editor_panels();
    // The second pass lays out again with the viewport and the strip that
    // the first one placed.
    for (int pass = 0; pass < 2; ++pass) {
        m.metrics.compute(g_window_width, g_window_height);
        for (size_t i = 0; i < m.panel_list.size(); ++i)
            if (cTri_UI_Panel* p = m.panel_list[i]) p->refresh_layout();
        main_ui_services().build_help_panel();
        m.update_viewport_rect();
        m.mark_all_dirty(false);
    }
    // 200 line widths: ten units.
    g_brush_radius_record.maximum = 200.0f * m.metrics.line_width_scale;
}

// ---- the main settings file ----

void save_settings_on_close()
{
    if (!g_save_preferences_at_exit) return;
    g_main_ui.settings_registry.save();
}

bool reset_settings(bool quit)
{
    const cValue_registry& r = g_main_ui.settings_registry;
    text256 path;
    text_join(path, r.folder ? r.folder : "", r.file_name);
    const bool deleted = file_delete(path);
    // The deleted settings are not written again at exit.
    g_save_preferences_at_exit = 0;
    if (quit) quit_program();
    return deleted;
}

// ---- small operations of the builders ----

void set_tool_modifiers() { g_app_state.tool_mode = tool_mesh_select; }

void refresh_brush_and_editor()
{
    schedule_brush_refresh();
    ui_host().rebuild_brush_editor();
}

uint8_t selected_brush_catalogue_entry()
{
    return main_ui_services().brush_catalogue_selection(g_brush_library.current_brush().is_sculpting());
}

void cTri_UI_Main::add_brush_radius_spinner(cTri_UI_Panel& panel)
{
    static float no_radius = 0.0f;
    cBrush_radius_record& r = g_brush_radius_record;
    auto* spinner = new ui3_Spinner<float>(
        r.value ? r.value : &no_radius, r.minimum, r.maximum, r.name,
        "Brush radius can depend from pen pressure, cursor speed, stroke length or many other values. Try menu at "
        "right side to change radius dependency.",
        1, 0);
    panel.add_element(spinner);
    spinner->snapping = ui_spinner_snap_never;
    spinner->predicate = always_true;
}

bool always_true() { return true; }

// Builders of panels whose contents come with later work.
void cTri_UI_Main::init_object_modifiers_panel() {}
void cTri_UI_Main::wire_modifier_panels() {}
int cTri_UI_Main::build_file_panel() { return 0; }
void cTri_UI_Main::rebuild_quick_actions_panel() {}
void cTri_UI_Main::build_bone_edit_panel() {}
void cTri_UI_Main::refresh_hierarchy_list() {}

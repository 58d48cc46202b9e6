// The main UI object: its construction (every panel placed, empty, and
// registered in drawing order), the action queue's task, the per-frame
// update, the redraw decision, the relayout and the main settings file.
#include "app/main_ui.h"

#include "foundation/path.h"
#include "render/display_frame.h"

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

void cTri_UI_Main::mark_workplane_menu_dirty() {}
bool cTri_UI_Main::needs_redraw() { return false; }
bool cTri_UI_Main::mouse_over_ui(bool) const { return false; }
bool cTri_UI_Main::press_began_over_ui() { return false; }
void cTri_UI_Main::switch_left_panel(cTri_UI_Panel*) {}
void cTri_UI_Main::update_viewport_rect() {}
int cTri_UI_Main::viewport_left() const { return 0; }
int cTri_UI_Main::viewport_right() const { return 0; }
int cTri_UI_Main::inner_viewport_left() const { return 0; }
int cTri_UI_Main::inner_viewport_width() const { return 0; }
void cTri_UI_Main::place_brush_editor_panels() {}
void cTri_UI_Main::place_sculpt_options() {}
void cTri_UI_Main::set_status_with_key(const char*, const char*) {}
void cTri_UI_Main::set_status_text(const char*) {}
float cTri_UI_Main::loading_progress() const { return 0.0f; }
void cTri_UI_Main::add_brush_radius_spinner(cTri_UI_Panel&) {}
void cTri_UI_Main::init_object_modifiers_panel() {}
void cTri_UI_Main::rebuild_quick_actions_panel() {}
void cTri_UI_Main::build_bone_edit_panel() {}
void cTri_UI_Main::refresh_hierarchy_list() {}

void run_deferred_actions_task() { ui_run_deferred_actions(); }
void ui_frame_update(int) {}
void ui_relayout_all() {}
void save_settings_on_close() {}
bool reset_settings(bool) { return false; }
void set_tool_modifiers() {}
void refresh_brush_and_editor() {}
uint8_t selected_brush_catalogue_entry() { return 0; }
void ui_route_mouse() {}
void ui_drop_dragged() {}
bool ui_drop_allowed(const ui_element*, const ui_element*, char*) { return false; }
bool brush_preset_is_own(const ui_element*) { return false; }
bool pointer_busy_in_viewport() { return false; }
bool mouse_inside_window() { return false; }
bool current_brush_editable() { return false; }
bool brush_category_selected() { return false; }
int inner_viewport_margin() { return 0; }
int window_height() { return 0; }
void ui_draw_pass() {}
void build_start_panels() {}
void settings_file_name(const char*, char* out) { out[0] = 0; }
void open_web_site() {}
void open_author_page() {}
void flip_current_normals() {}
void weld_subparts() {}
bool object_is_lowpoly() { return false; }
bool sculpt_options_visible() { return false; }
void refill_recent_brushes_row() {}
bool always_true() { return true; }

// The start-up panel builder: names the main settings file and registers
// the values it keeps (their order is the file's format), runs the builders
// of the main window's panels in their fixed order, builds the welcome
// screen, the sculpt options and the bone editor's mouse hints, sets up the
// resizable brush library column and lays the window out twice.
#include "app/main_ui.h"

#include <cstdlib>

#include "app/app_state.h"
#include "app/main_ui_services.h"
#include "app/startup.h"
#include "brushes/brush_library.h"
#include "foundation/files.h"
#include "modifiers/mesh_ops_modifiers.h"
#include "render/texture.h"
#include "scene/scene_document.h"
#include "ui/elements/primitive_elements.h"
#include "ui/widgets/button.h"
#include "ui/widgets/icon.h"
#include "ui/widgets/spinner.h"
#include "ui/widgets/switch.h"
#include "ui/widgets/welcome_button.h"

namespace {

const char* const k_web_site_address = "https://www.ovravantry.com/";
const char* const k_author_page_address = "https://www.ovravantry.com/author/";

// The plant generator's "quality (polycount)" until the generator lands
// with its own record.
float g_plant_quality = 1.5f;

constexpr int32_t k_lowpoly_quads = 32768;

// The bone editor's hints show while manual editing of the skeleton is on.
bool creature_manual_edit() { return app_state_inputs().creature_manual_edit(); }

bool quick_action_target() { return main_ui_services().quick_action_target_32k(); }

// The values of the main settings file, in file order.
void register_settings_values(cTri_UI_Main& m)
{
    cValue_registry& r = m.settings_registry;
    r.add_byte(&g_app_state.auto_performance);
    r.add_int(&g_app_state.installed_update);
    r.add_byte(&m.dependency_channel);
    r.add_int(&m.metrics.size_offset);
    r.add_int(&m.brush_library_middle_panel.bottom);
    r.add_int(&m.brush_library_lower_panel.top);
    r.add_int(&m.brush_library_top_panel.left);
    r.add_int(&m.brush_library_middle_panel.left);
    r.add_int(&m.brush_library_lower_panel.left);
    r.add_int(&m.preset_size);
    r.add_byte(&m.brush_library_view);
    r.add_byte(&m.quick_actions_view);
    r.add_byte(&m.official_brushes_open);
    r.add_byte(&m.other_brushes_open);
    r.add_text(g_texture_store.background.path);
    r.add_float(&g_plant_quality);
    r.add_byte(&g_app_state.records_path_mode);
    r.add_text(g_app_state.records_custom_path);
}

void build_welcome_panel(cTri_UI_Panel& p)
{
    p.clear();
    p.backdrop = 1;
    p.splash = 1;
    p.solid = 0;
    p.add_row(ui_row_down, 1.0f, 1, -1);
    p.add_element(new ui3_Button(open_web_site, "", &g_texture_store.logo_cell, "", ui_button_big_icon));
    p.add_element(new ui_element());
    p.add_row(ui_row_across, 1.0f, 1, -1);
    const int32_t starts[] = {ui_welcome_basic_brushes, ui_welcome_plants,   ui_welcome_depth_mask_drawing,
                              ui_welcome_full_library,  ui_welcome_variants, ui_welcome_creature,
                              ui_welcome_buildings};
    for (int32_t start : starts) {
        auto* button = new ui3_Welcomescrbig_button();
        button->start = start;
        p.add_element(button);
    }
    p.add_row(ui_row_down, 1.0f, 1, -1);
    p.add_element(new ui_element());
    p.add_element(new ui3_Button(open_author_page, "Vaskel", nullptr, "", ui_button_big_icon));
}

void build_sculpt_options_panel(cTri_UI_Panel& p)
{
    p.clear();
    p.conditions.predicate = sculpt_options_visible;
    p.add_row(ui_row_across, 1.0f, 1, -1);
    float* intensity = g_brush_library.shared_params[k_shared_intensity].value_ptr;
    p.add_element(new ui3_Spinner<float>(intensity, -4.0f, 4.0f, "Sculpt.Intensity", "", 1, 0));
    p.add_element(new uie_text("hold [CTRL] for inverse sculpting", 4));

    p.add_row(ui_row_across, 1.0f, 1, -1);
    p.add_element(new ui3_Button(flip_current_normals, "Flip normals", nullptr, "Use if object surface inverted/black",
                                 ui_button_plain));
    auto* weld = new ui3_Button(weld_subparts, "Weld subparts", nullptr,
                                "weld identical vertices. use before sculpt if the surface has subparts. you can use "
                                "hardsmooth modifier to break surface to parts again after sculpt",
                                ui_button_plain);
    weld->predicate = quick_action_target;
    p.add_element(weld);
    p.add_element(new ui3_Switch(&g_app_state.sculpt_backfaces, 1, ui_switch_toggle, "Sculpt backfaces", nullptr,
                                 "Sculpting option. Sculpt affect back side of mesh (under cursor) or not.", 0));
    auto* subdivide = new ui3_Switch(&g_brush_library.auto_subdivide, 1, ui_switch_toggle, "Auto-subdivide", nullptr,
                                     "Subdivide quads that became too large after sculpt (lowpoly only)", 0);
    subdivide->predicate = object_is_lowpoly;
    p.add_element(subdivide);
}

void add_mouse_hint(cTri_UI_Panel& p, const cSprite_cell& icon, const char* caption)
{
    p.add_row(ui_row_across, 2.0f, 0, 1);
    auto* mouse = new ui3_Icon();
    mouse->sprite = &icon;
    mouse->scale = 1.0f;
    p.add_element(mouse);
    p.add_element(new uie_text(caption, 3));
}

void build_bone_hints_panel(cTri_UI_Panel& p)
{
    p.clear();
    p.conditions.require_byte(&g_app_state.normal_mode, 0);
    p.conditions.predicate = creature_manual_edit;
    const cSprite_cell* mouse_buttons = &g_texture_store.hint_icons[2];  // left, middle, right
    add_mouse_hint(p, mouse_buttons[0], "at empty space |: Create node");
    add_mouse_hint(p, mouse_buttons[2], "over node |: Select / drag (move) node");
    add_mouse_hint(p, mouse_buttons[2], "over node + [ TAB ] |: Change node radius");
}

}  // namespace

void settings_file_name(const char* version, char* out)
{
    text256 v;
    text_copy(v, version ? version : "");
    for (char* c = v; *c; ++c)
        if (*c == '.') *c = '_';
    text_join(out, "user/settings_", v);
    text_add(out, ".txt");
}

void ui_release_panel_contents()
{
    cTri_UI_Main& m = g_main_ui;
    // The popup only shares a drop-down's sections: forgotten first.
    m.close_popup();
    for (size_t i = 0; i < m.panel_list.size(); ++i)
        if (cTri_UI_Panel* p = m.panel_list[i]) p->clear();
    for (cTri_UI_Panel& page : m.preference_pages) page.clear();
}

void build_start_panels()
{
    cTri_UI_Main& m = g_main_ui;
    // g_main_ui is built before the renderer's and the toolkit's globals
    // that its elements unregister from (the view controller's hotkey table
    // and frame caches), so it is destroyed after them: its contents go at
    // exit while those still exist. A handler registered now runs before
    // every static destructor.
    static const bool release_at_exit = std::atexit(ui_release_panel_contents) == 0;
    (void)release_at_exit;
    cMain_ui_services& s = main_ui_services();
    s.build_drawing_settings_panel();
    m.brush_browser_panel.conditions.enabled = 0;

    m.settings_registry.folder = g_app_state.base_folder;
    settings_file_name(k_product_version, m.settings_registry.file_name);
    register_settings_values(m);

    s.build_preferences_tabs();
    m.popup_text_panel.conditions.enabled = 0;

    s.build_palette_panel();
    s.build_top_menu();
    m.init_object_modifiers_panel();
    s.wire_brush_panels();
    s.build_lathe_panel();
    m.build_bone_edit_panel();
    s.build_bone_tool_panels();
    s.setup_transform_panel();
    s.build_plant_panel();
    s.build_mesh_variants_panel();
    s.build_building_section_list();
    s.build_layers_panel();

    // The brush library column: its width follows the left edge handle.
    for (cTri_UI_Panel* p : {&m.brush_library_top_panel, &m.brush_library_middle_panel, &m.brush_library_lower_panel}) {
        p->left_handle_on = 1;
        p->left_min = -45;
        p->left_max = -17;
        p->on_resize = make_function_action(refill_recent_brushes_row);
    }

    build_welcome_panel(m.welcome_panel);
    s.build_help_panel();
    m.help_panel.conditions.enabled = m.help_at_start ? 1 : 0;
    build_sculpt_options_panel(m.sculpt_options_panel);
    build_bone_hints_panel(m.bone_hints_panel);

    // A panel that nothing was built into would only be a blank block over
    // the window that takes every press on it (over the viewport's middle,
    // for the help panel): it stays hidden until something builds and
    // shows it.
    for (cTri_UI_Panel* p : m.panel_list)
        if (p && p->sections.empty()) p->conditions.enabled = 0;

    ui_relayout_all();
}

// ---- callbacks and predicates of the panels built here ----

void open_web_site() { shell_open(k_web_site_address); }

void open_author_page() { shell_open(k_author_page_address); }

void flip_current_normals()
{
    cScene_object* object = g_scene.current;
    if (!object) return;
    object->base_mesh.flip_normals(0);
    g_scene.current_object_changed();
}

void weld_subparts()
{
    // The smallest normal float as the radius: only identical vertices weld.
    cMDF_weld weld(1.1754944e-38f, true);
    weld.apply_quick_action();
}

bool object_is_lowpoly()
{
    const cScene_object* object = g_scene.current;
    return object && object->base_mesh.face_count() <= static_cast<size_t>(k_lowpoly_quads);
}

bool sculpt_options_visible()
{
    return g_app_state.is_brush_tool() && g_brush_library.current_brush().is_sculpting() &&
           !g_main_ui.brush_editor_header_panel.conditions.check();
}

void refill_recent_brushes_row() { main_ui_services().rebuild_recent_brushes_row(); }

// The Top panel builder: it runs once at start-up, fills the Settings,
// Images and Drawing pages itself, runs the File and Modify page builders
// and the builders of the other pages, then gives the columns their
// rectangles, attaches every page, fills the view controller's column list
// and lays the window out. The settings of its pages are registered after
// everything the start-up registered and read from the settings file a
// second time, so they survive a restart like the rest.
#include "app/app_state.h"
#include "app/panel_set.h"
#include "brushes/brush_library.h"
#include "brushes/brush_storage.h"
#include "foundation/services.h"
#include "render/display_frame.h"
#include "render/texture.h"
#include "render/view_controller.h"
#include "render/workplane.h"
#include "ui/element/ui_host.h"
#include "ui/elements/picture_tile.h"
#include "ui/elements/primitive_elements.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/widgets/switch.h"

namespace {

int ip(float v) { return static_cast<int>(v); }

// A switch of the page tables: no hotkey, no icon unless given; a blank
// description takes the label.
uie_switch* page_switch(float px, float py, float pw, float ph, const char* label, uint8_t* bound, int32_t mode,
                        uint8_t value, const char* description, ui_action_function function = nullptr,
                        const cSprite_cell* icon = nullptr)
{
    return new uie_switch(0, description, ip(px), ip(py), label, value, bound, icon, mode, ip(pw), ip(ph),
                          function);
}

// "Preview Resize": the workplane's image preview takes the size of the
// workplane as the camera sees it (field of view x 0.7 x eye distance / 35).
void resize_workplane_preview() { g_workplane.image_size = g_workplane.view_scale(); }

void drop_textured_plane() { g_workplane.merge_textured_plane(); }

void enter_bone_mode_action() { ui_host().enter_bone_mode(); }

}  // namespace

// ---- the pages built here ----

void cPanel_set::build_settings_page()
{
    const cPanel_metrics m = panel_metrics();
    const float u = m.u;
    cPanel_page& p = page(5);
    p.set_name("Settings");
    uie_scrollable_arr list(0, 0, m.cw - 4, 0);
    list.add_item(page_switch(0, 2 * u, 7.5f * u, u, "Edit hotkeys mode", &g_view_controller.hotkey_edit_mode,
                              ui_switch_toggle, 1, " "),
                  2);
    list.add_item(page_switch(0, 10 * u, 4.5f * u, u, "Enable Wintab", &g_app_state.wintab_enabled, ui_switch_toggle,
                              1, "Use when Helmix works slowly and you don't need pen pressure."),
                  2);
    list.add_item(page_switch(4.5f * u, 10 * u, 3 * u, u, "Fix cursor", &g_app_state.fix_cursor, ui_switch_toggle, 1,
                              "Use when you have problems with tablet cursor position (it disables pressure)."),
                  2);
    auto* caption = new uie_line_hor_txt("... Multithread detach ...");
    caption->x = 0;
    caption->y = static_cast<int16_t>(ip(12 * u));
    caption->w = static_cast<int16_t>(ip(7 * u));
    caption->h = static_cast<int16_t>(ip(u));
    list.add_item(caption, 2);
    list.add_item(page_switch(0, 13 * u, 3.75f * u, u, "Off", &g_app_state.multithreaded_drawing, ui_switch_select,
                              0, "Disable brush drawing multithreading (slow)"),
                  2);
    list.add_item(page_switch(3.75f * u, 13 * u, 3.75f * u, u, "On (best)", &g_app_state.multithreaded_drawing,
                              ui_switch_select, 1, "Enable brush drawing multithreading (recommended)"),
                  2);
    p.add_zone(list, "Helmix settings");
    p.zones.tabs.back().set_description("Program settings.");
}

void cPanel_set::build_images_page()
{
    const cPanel_metrics m = panel_metrics();
    const float S = m.S, u = m.u;
    cPanel_page& p = page(7);
    p.set_name("Images", "You can use textures for workplane background or assign it to objects.");
    p.add_element(new uie_line_hor(0, -1, 1, 2));

    cColor_scheme& scheme = g_current_color_scheme;
    const int t = ip(5 * S - 2);
    uie_scrollable_arr references(0, 0, m.cw - 4, 0);
    for (int i = 0; i < k_reference_images; ++i) {
        references.add_item(new uie_rect_solid_rounded(0, i * t, ip(15 * S - 4), t, &scheme.shade, &scheme.face_dark),
                            2);
        if (i == 0) {
            references.add_item(new uie_button(0, "Resize texture preview to workplane size.", t, 4,
                                               &g_texture_store.generic_icon_cell, "Preview Resize",
                                               resize_workplane_preview, ip(u), ip(u)),
                                2);
            references.add_item(new uie_button(0, "Drop to scene as textured plane", ip(5 * S - 2 + u), 4, nullptr,
                                               "Drop to scene", drop_textured_plane, ip(3.5f * u), ip(u)),
                                2);
        }
        references.add_item(new uie_texture(0, i * t, t, t, &g_texture_store.reference_images[i], 1, 0), 2);
    }
    p.add_zone(references, "References");

    uie_scrollable_arr slots(0, 0, m.cw - 4, 0);
    slots.add_item(new uie_button(0,
                                  "Assign selected texture to selected object. Use modificators from UV-category "
                                  "after to edit texture coordinates.",
                                  ip(S), 0, nullptr, "Assign to selected object", apply_current_texture_to_object,
                                  ip(6 * u), ip(u)),
                   2);
    for (int k = 0; k < k_user_textures; ++k) {
        auto* tile = new uie_texture((k % 3) * t, (k / 3) * t + ip(u), t, t, &g_texture_store.user_textures[k], 1, 0);
        tile->show_in_scene = 1;
        slots.add_item(tile, 2);
    }
    p.add_zone(slots, "Texture slots");
    p.zones.tabs.back().set_description(
        "All images loaded to Helmix. Click 'Replace' when empty item selected to load new image or to change already "
        "loaded image. When image using as texture for some objects 'in scene' label will be displayed.");
}

void cPanel_set::build_drawing_page()
{
    const cPanel_metrics m = panel_metrics();
    const float u = m.u;
    page(22).set_name("Library");
    cPanel_page& p = page(17);
    p.set_name("Drawing");
    p.add_element(page_switch(u, 0, 6.5f * u, u, "Switch to bone mode", &g_app_state.tool_mode, ui_switch_select,
                              35,
                              "Bones is a uiversal tool for more accurate drawing, creating base meshes and deforming.",
                              enter_bone_mode_action, &g_texture_store.generic_icon_cell));
    page(15).shown = 0;
    page(16).shown = 0;
}

// ---- the columns ----

void cPanel_set::set_up_columns()
{
    const cPanel_metrics m = panel_metrics();
    const float S = m.S, u = m.u;
    const int cw = m.cw;
    const int W = g_window_width;
    const int H = g_window_height;
    cPanel_column* C = columns.data();

    C[0].set_rect(0, 0, W, ip(4 * S + 3));
    C[1].set_rect(0, ip(5 * u), ip(10 * u), 6);
    C[2].set_rect(0, 0, cw, ip(6 * u + 2));
    C[3].set_rect(0, 0, cw, ip(1.5f * u + 4));
    C[4].set_rect(0, 0, cw, ip(4 * u));
    C[5].set_rect(ip(9 * u + S + 4), ip(3 * u + 1), top_bar_free_width(), 720 - ip(3 * u + 1));
    C[6].set_rect(0, 0, cw, ip(4 * u));
    C[9].set_rect(0, 0, cw, ip(15 * u));
    C[10].set_rect(0, 0, cw, ip(10.25f * u));
    C[11].set_rect(0, 0, cw, ip(14.5f * u));
    C[12].set_rect(0, 0, cw, ip(13.25f * u));
    C[13].set_rect(0, 0, cw, ip(14.5f * u - 4));
    C[14].set_rect(0, 0, cw, ip(9 * u));
    C[15].set_rect(0, 0, cw, ip(15 * u));
    C[16].set_rect(0, 0, cw, ip(16.5f * u + 2));
    for (int i : {5, 9, 10, 11, 12, 13, 14, 15, 16}) C[i].set_exclusive(true);
    C[2].below = &C[3];
    C[3].above = &C[2];
    C[3].below = &C[4];
    C[4].above = &C[3];

    register_brush_page();
    layout_panels();

    // The pages in tab order, column by column (18 and 19 stay unattached).
    const struct {
        int column;
        int page;
    } attach[] = {{0, 0},  {2, 10}, {3, 17},  {3, 16},  {4, 11},  {5, 22}, {6, 12}, {6, 15}, {6, 8}, {6, 9},
                  {7, 20}, {8, 21}, {9, 5},   {10, 2},  {10, 3},  {11, 6}, {12, 1}, {13, 4}, {14, 7},
                  {15, 14}, {16, 13}};
    for (const auto& a : attach) C[a.column].add_page(&page(a.page));

    g_view_controller.panel_columns.clear();
    for (int i : {2, 3, 4, 6, 7, 8, 1, 0, 9, 10, 11, 12, 13, 14, 15, 16, 5})
        g_view_controller.panel_columns.push_back(&C[i]);

    // The narrow tool columns beside the viewport.
    const int tool_h = H - C[0].h + static_cast<int>(S) + 3;
    C[7].w = static_cast<int16_t>(ip(u + 4));
    C[7].h = static_cast<int16_t>(tool_h);
    C[8].w = static_cast<int16_t>(ip(u + 4));
    C[8].h = static_cast<int16_t>(tool_h);
    C[7].fill_width();
    C[8].fill_width();
    panel_page_builders().build_viewports_section(*this);
    layout_panels();
}

// ---- the settings of the pages ----

// In the order the widgets were added: the File page's switches and upload
// texts (the token stays out of the settings file), then the Settings
// page's switches.
void cPanel_set::register_page_settings()
{
    cValue_registry& registry = ui_main().settings_registry;
    // The switches toggle between 0 and 1: a file's other values are clamped into that.
    registry.add_byte(&g_app_state.autosave_enabled, 0, 1);
    registry.add_byte(&g_app_state.copy_path_on_save, 0, 1);
    for (uie_scrollable_arr& zone : page(3).zones.zones)
        for (const std::shared_ptr<ui_element>& item : zone.items) item->register_value(registry);
    registry.add_byte(&g_app_state.wintab_enabled, 0, 1);
    registry.add_byte(&g_app_state.fix_cursor, 0, 1);
}

// ---- the builder ----

void cPanel_set::build_top_panel()
{
    if (built) return;
    cValue_registry& registry = ui_main().settings_registry;
    const cValue_counts before = registry.counts();

    apply_current_color_scheme();
    page(0).set_name("Top panel");
    panel_page_builders().build_workplane_page(*this);
    build_file_panel();
    build_settings_page();
    page(6).set_name("Record", "");
    page(8).set_name("Symmetry",
                     "Contains settings of stroke trajectory, it can be copied symmetrically or smoothed during "
                     "drawing.");
    build_modify_panel();
    build_images_page();
    list_brush_files();
    build_drawing_page();
    panel_page_builders().build_color_picker_section(*this);
    set_up_columns();

    // The start-up read the settings file before these were registered:
    // only they are read again, each kind's lines by position.
    register_page_settings();
    registry.load_from(registry.file_name, before);
    built = 1;
}

// ---- the colour scheme ----

void apply_current_color_scheme()
{
    g_panel_set.column(5).open = 0;
    const uint8_t index = g_app_state.ui_theme_old;
    if (index < g_color_schemes.size()) {
        g_current_color_scheme = g_color_schemes[index];
        g_app_state.theme_values.last_applied_scheme = index;
    }
    g_workplane.update_placement(true, true);
    mark_ui_dirty();
    g_view_controller.clear_fbo_cache();
    g_brush_library.current_brush().invalidate_preview(false);
}

#pragma once
// cTri_UI_Main: the main window's UI object. It holds every panel of the
// window as a member (placed at construction, empty until the builders fill
// them), registers them in the toolkit's panel list in a fixed order (that
// order is the drawing order: first drawn lowest), and adds to the toolkit's
// main UI base (ui/panel/ui_main_base.h: panel list, action queue, popup,
// settings registry, metrics, covering tests) what the shell needs: the
// per-frame update and redraw decision, mouse routing and drag and drop,
// the viewport rectangle between the panel columns, the draw pass with the
// status line and the loading screen, the start-up builder and the main
// settings file.
//
// Exactly one instance exists, g_main_ui, built during static
// initialisation. Main thread only: worker threads reach the UI through the
// deferred task list and the message list, never through this object.
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/name_list.h"
#include "foundation/text.h"
#include "foundation/value_registry.h"
#include "render/frame_services.h"
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"

class ui_element;
class ui3_Menu;
class cTri_UI_Elm_group;

// The 3D viewport rectangle between the panel columns, in window pixels
// (always the full window height). Written by update_viewport_rect, read by
// the display frame and the render code.
extern cUI_rect g_viewport_rect;

// The brush radius record: the current brush radius with its range and name,
// bound by the radius spinners. The main UI sets its maximum to 200 line
// widths at every relayout.
struct cBrush_radius_record {
    float* value = nullptr;
    float minimum = 0.0f;
    float maximum = 200.0f;
    text256 name = {};
};
extern cBrush_radius_record g_brush_radius_record;

// Where the navigation cube sits and whether the pointer is over it: the
// main UI places it beside the drawing settings strip; the renderer's cube
// draws itself there and sets hovered.
struct cView_cube_place {
    int16_t x = 0;
    int16_t y = 0;
    int16_t size = 0;  // side in pixels: 4 units
    uint8_t hovered = 0;
};

class cTri_UI_Main : public cUI_main_base {
public:
    // Every member with its initial value, every panel placed and empty, the
    // panels registered in drawing order (the nine preference pages last).
    cTri_UI_Main();
    // The panels leave the panel list in reverse declaration order.
    ~cTri_UI_Main();
    cTri_UI_Main(const cTri_UI_Main&) = delete;
    cTri_UI_Main& operator=(const cTri_UI_Main&) = delete;

    // ---- members, in table order (the base holds the settings registry,
    //      metrics, panel list, action queue, builder cursors, current
    //      panel, popup, lock of the edge handles, radial spinners) ----
    uint8_t ui_active = 1;            // 0: routing, hotkeys and draw pass do nothing
    uint8_t hotkey_showing_mode = 0;  // every element shows its hotkey
    cValue_registry values_registry;  // the per-machine values file
    ui_element* selected_preset_element = nullptr;  // tile the current brush came from
    float ui_animation_time = 0.0f;   // seconds left; the frame is redrawn while non-zero
    text256 popup_link = {};          // link of the popup text window

    // 2-unit strip left of the right column: drawing settings, symmetry and
    // workplane menus (re-placed by update_viewport_rect). The base's
    // drawing_settings_panel pointer points at it.
    cTri_UI_Panel drawing_settings_panel;

    // Builder cursors: elements and panels kept by builders for later updates.
    ui_element* brush_category_menu = nullptr;        // the brush library's two category menus
    ui_element* brush_category_menu_other = nullptr;
    cTri_UI_Elm_group* recent_brushes_row = nullptr;  // the recently used brush presets
    cTri_UI_Panel* record_panel_link = nullptr;       // the Record panel as the menu strip built it
    ui_element* drawing_settings_menu = nullptr;      // the menu of the drawing settings strip
    ui_element* overlay_fps_element = nullptr;        // read by the info overlay
    ui_element* overlay_polycount_element = nullptr;
    ui_element* overlay_memory_element = nullptr;
    ui_element* overlay_time_element = nullptr;
    ui_element* radius_spinner = nullptr;             // read by the brush radius code
    ui_element* radius_dependency_menu = nullptr;
    ui_element* radius_label = nullptr;
    ui_element* radius_row = nullptr;

    uint8_t graphics_mouse_byte = 0;  // set by the display frame, read by the mouse callback
    uint8_t brush_panel_byte = 0;     // bound by the brush panels
    int32_t preset_size = 2;          // brush preset tile size 1..4; registered
    // brush_library_view (base): 0..4, registered
    uint8_t your_brushes_open = 1;      // group "Your brushes"
    uint8_t other_brushes_open = 0;     // group "Other brushes"; registered
    uint8_t official_brushes_open = 1;  // the official brushes; registered
    uint8_t remember_author_tabs = 1;
    uint8_t preset_names_always = 0;
    // heavy_brush_warning (base)
    uint8_t brush_corner_icons = 0;
    text256 brush_library_text = {};  // cleared text of the brush library builders
    uint8_t layer_item_height = 0;    // 0 automatic, 1..4
    uint8_t building_sections_shown = 0;  // byte condition of the building sections panel
    uint8_t building_options[3] = {0, 0, 0};

    cTri_UI_Panel brush_library_middle_panel;
    cTri_UI_Panel brush_library_lower_panel;
    cTri_UI_Panel brush_library_top_panel;
    cTri_UI_Panel basic_brushes_panel;
    cTri_UI_Panel quick_actions_panel;
    cTri_UI_Panel object_modifiers_panel;
    cTri_UI_Panel brush_editor_left_panel;
    cTri_UI_Panel brush_editor_right_panel;
    cTri_UI_Panel brush_editor_header_panel;
    cTri_UI_Panel lathe_panel;

    uint8_t quick_actions_view = 0;  // 1 list, 0 grid; registered

    cTri_UI_Panel bone_edit_panel;
    cTri_UI_Panel rig_panel;
    cTri_UI_Panel creature_generator_panel;
    cTri_UI_Panel sweep_panel;
    cTri_UI_Panel transform_panel;
    cTri_UI_Panel plant_panel;
    cTri_UI_Panel mesh_variants_panel;
    cTri_UI_Panel building_sections_panel;
    cTri_UI_Panel building_panel;
    cTri_UI_Panel brush_browser_panel;
    cTri_UI_Panel file_panel;
    cTri_UI_Panel record_panel;
    cTri_UI_Panel render_panel;
    cTri_UI_Panel layers_panel;
    cTri_UI_Panel layers_manage_panel;
    cTri_UI_Panel palette_panel;
    cTri_UI_Panel alpha_exporter_panel;
    cTri_UI_Panel tool_bar_panel;
    cTri_UI_Panel menu_bar_panel;
    cTri_UI_Panel welcome_panel;
    cTri_UI_Panel help_panel;

    // The pages of the preferences window: built as temporaries, copied
    // here, registered after every other panel.
    std::array<cTri_UI_Panel, 9> preference_pages;

    cTri_UI_Panel preferences_tabs_panel;
    cTri_UI_Panel sculpt_options_panel;
    cTri_UI_Panel bone_hints_panel;
    // popup_panel (base) follows the bone hints in the drawing order.
    cTri_UI_Panel popup_text_panel;

    // popup_source_panel, popup_source_menu (base)
    cTri_UI_Panel* file_panel_target = nullptr;     // the panel the file panel is built into
    cTri_UI_Panel* workplane_menu_panel = nullptr;  // drop-down of the strip's workplane menu

    cView_cube_place view_cube;
    text256 status_text = {};
    float status_fade = -4.0f;         // -4..1; the status line shows above 0
    uint8_t status_set_this_frame = 0;  // cleared by the display frame before the UI pass
    ui_element viewport_rect;           // copied from g_viewport_rect by the draw pass
    ui_element hint_rect;               // the hint bar's rectangle
    ui_element* hint_target = nullptr;  // the element the hint bar points at
    // The 3D scene's framebuffer is the display frame's g_scene_framebuffer.
    cOffscreen_framebuffer& scene_framebuffer;
    uint8_t scene_scale_screen = 1;  // scene framebuffer size multiplier, screen
    uint8_t scene_scale_render = 1;  // and render to file
    float fit_distance = 3.0f;       // camera fitting distance factor ("dist")
    uint8_t experimental_tools = 0;
    uint8_t beta_warnings = 1;
    uint8_t help_tips = 1;
    uint8_t navigation_tips = 1;  // 0 never, 1 during navigation drags, 2 always
    uint8_t drop_highlight = 1;
    uint8_t open_rendered_images = 0;
    uint8_t speed_tip = 0;
    cName_list channel_names;  // the path input channel names
    uint8_t dependency_channel = 0;  // channel chosen in the modifier dependency menus; registered
    uint8_t drag_ghost_shown = 0;
    // The dragged element, the scrolled panel and the release actions are
    // the toolkit's g_dragged_element, g_scrolled_panel, g_release_actions;
    // lock_panel_resize and drag_button_kind are in the base.
    uint8_t help_at_start = 1;       // shows the help panel at start-up
    uint8_t preference_page = 0;     // the page of the preferences window shown
    uint8_t creature_panel_tab = 6;  // creature generator tab, 0..6
    // radial_spinners, radial_spinner_limit (base)
    ui_element* alpha_author_label = nullptr;    // labels of the alpha-map exporter's menus
    ui_element* alpha_category_label = nullptr;

    // ---- marks ----
    // Marks the workplane menu's drop-down and the popup dirty.
    void mark_workplane_menu_dirty();

    // ---- per-frame ----
    // The main tick draws a frame when this holds (the first reason that holds
    // wins; reasons 9 to 11 also mark their panel dirty).
    bool needs_redraw();

    // ---- routing and pointer questions ----
    // A modal panel is open; or (unless panels_only) a UI drag runs or the
    // view cube is hovered; or the pointer is over a shown panel.
    bool mouse_over_ui(bool panels_only) const;
    // mouse_over_ui(false) at the last press position while the left button is held.
    bool press_began_over_ui();
    // The left menu bar's File, Record, Render and Layers switches: one of
    // them shown at most, Layers when the others are off.
    void switch_left_panel(cTri_UI_Panel* panel);

    // ---- viewport geometry (window pixels) ----
    void update_viewport_rect();
    int viewport_left() const;
    int viewport_right() const;
    int viewport_width() const { return viewport_right() - viewport_left(); }
    int inner_viewport_left() const;
    int inner_viewport_width() const;
    void place_brush_editor_panels();
    void place_sculpt_options();

    // ---- status line and loading ----
    // "[key] description" (or the description alone); nothing when the
    // description is empty or equals the key label.
    void set_status_with_key(const char* key_label, const char* description);
    // Copies the text and raises the fade by one frame's milliseconds / 50.
    void set_status_text(const char* text);
    // Before ready: help-mesh progress x brush-library load fraction; after:
    // a value cycling 0..0.99 every 6.67 s.
    float loading_progress() const;

    // ---- builders ----
    // Appends a float spinner bound to the brush radius record.
    void add_brush_radius_spinner(cTri_UI_Panel& panel);
    // Builders of later panels; empty until their panels land.
    void init_object_modifiers_panel();
    // The modifier panels follow the current tool (second stage of start-up).
    void wire_modifier_panels();
    // Rebuilds the File panel's content into file_panel_target; 0 when there
    // is none, else the layout's result.
    int build_file_panel();
    void rebuild_quick_actions_panel();
    void build_bone_edit_panel();
    void refresh_hierarchy_list();

    // ---- added by other areas ----
    // ---- timers: the delayed redraw ----
    // When above 0 the 20 ms tick raises it by its step in seconds and draws
    // one frame once it passes 1 (0.5 draws a frame about half a second later).
    float delayed_redraw = 0.0f;
};

extern cTri_UI_Main g_main_ui;

// ---- deferred actions and the per-frame update ----
// The deferred task body that runs the queued UI actions.
void run_deferred_actions_task();
// The start of a displayed frame, before the panel caches render: no status
// text has been set in it yet.
void begin_ui_frame();
// The 20 ms tick's update: messages aged, queued actions posted once no
// button is held, panels ticked, the status fade moved.
void ui_frame_update(int elapsed_ms);

// ---- layout and settings file ----
// Closes the popup, places the brush editor, then twice: metrics, panel
// layouts, help panel, viewport rectangle, all dirty; radius max 200 line widths.
void ui_relayout_all();
// Writes the main settings file when saving at exit is on.
void save_settings_on_close();
// Deletes the main settings file and stops the save at exit; quits when asked.
// Returns what the delete returned.
bool reset_settings(bool quit);

// ---- small operations of the builders ----
void set_tool_modifiers();
void refresh_brush_and_editor();
uint8_t selected_brush_catalogue_entry();

// ---- routing, drag and drop, pointer questions ----
void ui_route_mouse();
void ui_drop_dragged();
// Whether the dragged element may be dropped on the target; a refusal with a
// reason writes it into buffer (a text256) when given.
bool ui_drop_allowed(const ui_element* dragged, const ui_element* target, char* buffer);
bool brush_preset_is_own(const ui_element* preset);
bool pointer_busy_in_viewport();
bool mouse_inside_window();
bool current_brush_editable();
bool brush_category_selected();
int inner_viewport_margin();
int window_height();

// ---- draw pass ----
// Hint bar, overlay, captions, messages, panels, glows, overlays, drag
// ghost, hint pointer or status line, loading screen.
void ui_draw_pass();

// ---- start-up builder ----
// Names the main settings file, registers its 18 values, runs the builders
// in order, builds the welcome, sculpt options and bone hints panels, and
// lays the window out twice.
void build_start_panels();
// Empties every panel (their elements destroyed) while the globals the
// elements unregister from still exist; build_start_panels makes it run at
// exit, before the static destructors.
void ui_release_panel_contents();
// The main settings file name for a version: "user/settings_6_072.txt".
void settings_file_name(const char* version, char* out);
void open_web_site();
void open_author_page();
void flip_current_normals();
void weld_subparts();
bool object_is_lowpoly();
bool sculpt_options_visible();
void refill_recent_brushes_row();
bool always_true();

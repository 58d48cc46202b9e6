#pragma once
// cApp_state (g_app_state): the one global record of the running program.
// It holds the current tool (eTool_mode) and where strokes go
// (eDraw_target), the normal/bone mode switch, the drawing options every
// tool reads, the folders, the paint colours and swatches, the recording,
// web, update and upload hand-over values, the time counters and the thread
// list (in cApp_state_base), and answers the questions input, drawing and
// the panels ask many times per frame.
//
// Values that a lower layer already keeps (the stroke symmetry and mode in
// g_drawing_settings, the theme values the toolkit binds, the gizmo drag of
// the modifier system, the finished-stroke counter) are reached through
// references here, so every reader sees one copy (a second cApp_state, as
// tests build, shares those records with g_app_state).
//
// The record is written on the main thread. Fields that other threads write
// or poll (online, newest_version, update_ready, matcaps_ready, idle_ready,
// redraw_requested) are atomics; background threads read other fields as
// whole values, once per pass.
//
// What the queries read of the subsystems around the state (the pointer,
// the navigation gestures, the panels, the brush library, the scene, the
// workplane, the generators) comes through cApp_state_inputs, which the
// shell fills with the live subsystems and tests replace.
#include <atomic>
#include <cstdint>

#include "brushes/drawing_settings.h"
#include "foundation/app_state_base.h"
#include "foundation/colour.h"
#include "foundation/name_list.h"
#include "foundation/path.h"
#include "foundation/text.h"
#include "modifiers/gizmos.h"
#include "ui/theme/ui_theme.h"

// The current tool. Names as tool_mode_name returns them: see there.
enum eTool_mode : uint8_t {
    tool_view = 0,
    tool_mesh_select = 1,
    tool_rig_mesh_to_bones = 2,
    tool_surface = 3,
    tool_bone_remesher = 4,
    tool_pipes = 5,
    tool_mesh_select_vertices = 6,
    tool_mesh_select_quads = 7,
    tool_brush = 8,  // the 3D brush, the default tool
    tool_workplane_9 = 9,    // two tools without a name text, both on the workplane
    tool_workplane_10 = 10,
    tool_quad_strip = 11,
    tool_brush_1 = 12,  // tool brushes, one library brush each
    tool_brush_2 = 13,
    tool_brush_3 = 14,
    tool_brush_4 = 15,
    tool_lathe = 16,
    tool_free_lathe = 17,
    tool_move = 18,
    tool_rotate = 19,
    tool_scale = 20,
    tool_color_picker = 34,
    tool_bones = 35,
    tool_plants_generator = 36,
    tool_buildings_generator = 37,
    tool_mesh_variants = 38,
};

// Where strokes are placed.
enum eDraw_target : uint8_t {
    draw_target_workplane = 0,      // "W-plane": the cursor projected to the workplane
    draw_target_surface = 1,        // "Free": the cursor projected to the objects' surfaces
    draw_target_surface_start = 2,  // "Start": start at an object, continue at that distance
};

// The application-ready byte: 0 until second-stage initialisation has
// started every background thread, then 1 for good. Any thread.
extern std::atomic<uint8_t> g_app_ready;

// Three bytes kept by another record (x, y, z), indexed like an array.
struct cByte_triple_ref {
    uint8_t& x;
    uint8_t& y;
    uint8_t& z;
    uint8_t& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    uint8_t operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
};

// What the state's queries read of the subsystems around it. The base class
// answers from the landed subsystems where they exist (pointer, panels,
// brush library, scene, workplane, graphics context, view controller) and
// quietly (false, 0) for the parts that come later (navigation scheme
// gestures, generators, the 20 ms tick's preview activity). Main thread.
class cApp_state_inputs {
public:
    virtual ~cApp_state_inputs() = default;

    // ---- brushes ----
    // The brush the tool uses is a sculpting brush.
    virtual bool tool_brush_is_sculpt(uint8_t tool);
    // The brush the tool uses allows Boolean drawing.
    virtual bool tool_brush_supports_boolean(uint8_t tool);
    // The selected object's vertex count is below the sculpt limit of the
    // tool's brush kind (false without a selected object).
    virtual bool sculpt_allows_selected_object(uint8_t tool);
    // Brush previews are being rendered (the 20 ms tick's activity value is
    // not 0) and "lock when brush render" is on.
    virtual bool brush_render_locks_drawing();

    // ---- scene ----
    virtual bool object_selected();
    virtual bool selected_object_visible();
    virtual bool selected_object_frozen();
    virtual bool selected_object_waiting_for_recompute();

    // ---- workplane and view ----
    virtual bool workplane_set_by_points();  // the "set position by points" switch
    virtual bool view_2d();                  // the "2D" view mode
    virtual bool camera_looks_along_workplane();
    virtual bool view_element_in_hand();     // the view controller holds an element
    virtual int render_worker_mode();        // 6 the alpha-map view
    virtual bool file_dialog_open();
    virtual bool texture_loading();

    // ---- pointer, keys and gestures ----
    virtual bool left_button_held();
    virtual bool middle_button_held();
    virtual bool right_button_held();
    virtual bool pointer_moved();            // the tracker's moved flag
    virtual bool orbit_active();
    virtual bool zoom_active();
    virtual bool pan_active();
    virtual bool workplane_rotate_active();
    virtual bool workplane_move_normal_active();
    virtual bool workplane_move_plane_active();
    virtual bool escape_key_held();
    virtual bool shift_ctrl_down();          // Shift and Ctrl held, Alt not
    virtual bool ctrl_key_down();            // from the keyboard state

    // ---- main UI ----
    virtual bool pointer_over_main_ui();
    virtual bool panel_drag_active();        // a panel drag or resize is under way
    virtual bool ui_element_under_press();   // an element lies under the left press position
    virtual bool minimum_radius_condition(); // the main window's minimum-radius record holds
    virtual bool settings_or_navigation_panel_shown();
    virtual bool record_panel_shown();
    virtual bool theme_is_dark();
    // The brush panel's radius spinner shows the value; with refresh the
    // two panel cache flags are set and the brush panels refreshed.
    virtual void show_brush_radius(float radius, bool refresh);

    // ---- generators ----
    virtual int skeleton_tool_sub_mode();    // 4: the creature generator
    virtual bool creature_manual_edit();
};
// nullptr restores the default.
void install_app_state_inputs(cApp_state_inputs* inputs);
cApp_state_inputs& app_state_inputs();

class cApp_state : public cApp_state_base {
public:
    cApp_state();

    // ---- queries (none changes state) ----
    bool is_ready() const;
    bool is_brush_tool() const;        // tool 8 or 12..15
    bool is_select_tool() const;       // tool 1, 6 or 7
    bool is_lathe_tool() const;        // tool 16 or 17
    bool is_lathe() const;             // tool 16
    bool lathe_around_origin() const;  // tool 16 and lathe_pivot_at_origin
    float lathe_axis_angle() const;    // 90 for lathe_axis 1, else 0
    bool brush_or_bone_mode() const;
    bool brush_cursor_active() const;
    bool generator_tool_active() const;
    bool tool_uses_workplane() const;
    bool draws_on_workplane() const;
    bool draws_on_surface() const;
    bool draws_from_surface_start() const;
    // The field brush_preview_open answers "open"; this is its negation.
    bool brush_preview_closed() const { return !brush_preview_open; }
    bool workers_may_run() const;
    bool camera_gesture_active() const;
    bool workplane_gesture_active() const;
    bool navigation_gesture_active() const;
    bool align_keys_down() const;
    bool radius_drag_active() const;
    // May a press start a stroke now: ten tests in order, false at the
    // first that fails.
    bool can_draw_now() const;
    // The first of can_draw_now's ten tests that stops drawing (1..10), 0 when none does.
    int draw_blocking_test() const;
    bool can_draw_with_tool() const;   // tool 8..17, can_draw_now, press not over empty space
    // |sin(cycle_seconds x speed)|, the angle in degrees: 0..1.
    float pulse(float speed) const;
    const char* mode_name() const;
    // Writes the frames folder ending with "/" (at most 255 characters).
    void records_folder(char* out) const;
    bool record_this_frame() const;
    cColor_rgba theme_contrast_color() const;

    // ---- commands ----
    // Boolean drawing off (with a message) when the tool or brush cannot use it.
    void check_boolean_mode();
    // The twelve symmetry switches off, random count off, min 0.5, arc 1.
    void reset_symmetry();

    // ---- fields, in the order of the record (the base holds the folders,
    // worker count, single_cpu, thread lists, paint colours and swatches) ----
    cName_list own_author_ids;
    std::atomic<uint8_t> online{1};
    uint8_t auto_performance = 1;
    std::atomic<float> newest_version{0.0f};
    uint8_t wintab_enabled = 0;
    text256 update_paths[9] = {};
    std::atomic<uint8_t> update_ready{0};
    std::atomic<uint8_t> matcaps_ready{0};
    text256 upload_texts[8] = {};
    uint8_t upload_private = 0;
    uint8_t upload_published = 1;

    // The theme values the toolkit binds (the shell installs them at start-up).
    cTheme_colour_values theme_values;
    uint8_t& ui_theme_old = theme_values.old_ui_scheme;   // 12
    float& theme_hue = theme_values.theme_hue;            // 0.5
    float& theme_value = theme_values.old_brightness_factor;  // 1.0
    float& theme_brightness = theme_values.theme_brightness;  // 0.05
    float& theme_saturation = theme_values.theme_saturation;  // 0.0
    float& theme_contrast = theme_values.theme_contrast;      // 0.05
    uint8_t fix_cursor = 0;
    uint8_t scheme_edit_active = 0;
    float scheme_edit_value = 1.0f;

    text256 base_folder_copy = {};
    text256 program_path = {};
    uint8_t autosave_enabled = 0;
    float autosave_minutes = 15.0f;
    uint8_t copy_path_on_save = 0;

    // Symmetry of strokes (kept in g_drawing_settings, which the stroke
    // builder reads under the stroke lock).
    cByte_triple_ref symmetry_local{g_drawing_settings.workplane_mirror_x, g_drawing_settings.workplane_mirror_y,
                                    g_drawing_settings.workplane_mirror_z};
    cByte_triple_ref radial_local{g_drawing_settings.workplane_radial_x, g_drawing_settings.workplane_radial_y,
                                  g_drawing_settings.workplane_radial_z};
    cByte_triple_ref symmetry_world{g_drawing_settings.world_mirror_x, g_drawing_settings.world_mirror_y,
                                    g_drawing_settings.world_mirror_z};
    cByte_triple_ref radial_world{g_drawing_settings.world_radial_x, g_drawing_settings.world_radial_y,
                                  g_drawing_settings.world_radial_z};
    uint8_t& symmetry_slice = g_drawing_settings.symmetry_slice;             // 0 "Full", 1 "Slice"
    uint8_t& radial_random_count = g_drawing_settings.symmetry_random_count; // 0
    float& radial_random_min = g_drawing_settings.symmetry_random_minimum;   // 0.5
    float& radial_random_factor = g_drawing_settings.symmetry_random_factor; // 1.0
    float& radial_count_scale = g_drawing_settings.symmetry_radial_percent;  // 1.0
    uint8_t reset_symmetry_on_tool_change = 1;
    uint8_t inertia = 0;
    float inertia_weight = 0.85f;
    uint8_t drawing_delay = 1;
    uint8_t stroke_path_simplify = 0;
    uint8_t stroke_simplify_angle = 10;
    float stroke_corner_cut = 0.25f;
    float sample_spacing = 0.0f;
    float& smoothing = g_drawing_settings.surface_smoothing;  // 0.8
    uint8_t grid_cells = 0;
    uint8_t grid_snap_mode = 0;
    uint8_t auto_align_degrees = 0;  // 0, 1, 5, 10, 15, 30 or 45
    // link_workplane_rotation: in the base.
    uint8_t tool_mode = tool_brush;
    uint8_t transform_system = 1;    // "World", "Object", "View"
    uint8_t transform_axes = 1;
    uint8_t remember_pivot = 0;
    uint8_t edit_pivot_mode = 0;
    uint8_t quick_rotate_degrees = 90;
    uint8_t rotation_snap = 5;
    text256 transform_text = {};
    uint8_t& normal_mode = g_drawing_settings.modelling_mode;  // 1 normal, 0 bone mode
    uint8_t reset_workplane_on_tool_change = 1;
    uint8_t brush_tool_library = 0;
    uint8_t boolean_mode = 0;
    uint8_t boolean_any_brush = 0;
    uint8_t stroke_finish_option = 0;
    uint8_t sculpt_voxel_option = 0;
    uint8_t stroke_merge_option = 0;
    uint8_t swap_stroke_yz = 0;
    uint8_t sculpt_backfaces = 1;
    uint8_t modifier_list_short = 1;
    uint8_t brush_edit_lock = 0;
    // reset_view_on_brush_preview: in the base.
    uint8_t press_taken = 0;
    // The modifier system's gizmo drag: state (active), axis (255 none) and data.
    uint8_t& gizmo_drag_state = g_gizmo_drag.active;
    uint8_t& gizmo_axis = g_gizmo_drag.param_index;
    cGizmo_drag& gizmo_drag_data = g_gizmo_drag;
    uint8_t color_picker_source = 0;  // "Vertex" or "Screen"
    uint8_t draw_target = draw_target_workplane;
    int32_t surface_offset = 0;       // -400..400
    uint8_t depth_pick_enabled = 1;
    float lathe_simplify_value = 3.0f;
    uint8_t lathe_pivot_at_origin = 1;
    uint8_t lathe_simplify = 1;
    uint8_t lathe_min_angle_step = 5;
    int32_t lathe_chamfer_1 = 0;
    float lathe_chamfer_1_value = 0.25f;
    int32_t lathe_chamfer_2 = 0;
    float lathe_chamfer_2_value = 0.5f;
    uint8_t lathe_holes = 1;
    uint8_t lathe_surface_smooth = 1;
    uint8_t lathe_local = 0;
    uint8_t lathe_both_sides = 0;
    uint8_t lathe_axis = 2;           // 0 X, 1 Y, 2 Z
    int32_t lathe_radial_segments = 64;
    int32_t pivot_edit_state = 16;
    uint8_t stroke_start_option = 2;
    uint8_t remesh_option_1 = 0;
    uint8_t remesh_option_2 = 0;
    uint8_t remesh_project = 0;
    float remesh_relax = 0.5f;
    int32_t remesh_divs = 50;
    uint8_t remesh_auto_divs = 0;
    uint8_t object_option = 0;
    float object_scale_1 = 1.0f;
    float object_scale_2 = 1.0f;
    uint8_t limit_modifiers = 1;
    // edit_position_with_workplane: in the base.
    uint8_t select_brush_after_apply = 0;
    uint8_t auto_apply_on_exit = 1;
    uint8_t no_backface_select = 0;
    uint8_t select_full_part = 1;
    uint8_t ground_shadow = 1;
    uint8_t ground_shadow_color = 0;
    uint8_t ground_shadow_all_tools = 0;
    uint8_t ground_shadow_big = 0;
    uint8_t ground_shadow_under_geometry = 1;
    uint8_t grid_visible = 1;
    uint8_t grid_axes = 0;
    uint8_t grid_hide_with_ground = 1;
    float pan_speed = 1.0f;  // orbit_speed, zoom_speed: in the base
    float light_ambient = 0.0f;
    float light_diffuse = 1.0f;
    float light_specular = 0.5f;
    float light_shininess = 30.0f;
    float cycle_seconds = 0.0f;
    float tip_random = 0.0f;
    float running_seconds = 0.0f;
    int32_t fps_sum = 0;
    int32_t fps_samples = 0;
    int32_t fps_average = 0;
    int32_t own_brush_count = 0;
    int32_t recorded_frames = 0;
    int32_t saved_render_mode = 0;
    uint8_t convert_pending = 0;
    uint8_t records_path_mode = 0;    // 0 "records" under base_folder, 1 records_custom_path
    text256 records_custom_path = {}; // "<home>/ovravantry_recs"
    uint8_t recording = 0;
    uint8_t clear_records_at_start = 1;
    uint8_t clear_records_on_layer_clear = 0;
    uint8_t clear_records_on_undo = 1;
    uint8_t record_when_still = 0;
    uint8_t skip_when_panel_open = 1;
    uint8_t skip_when_settings_open = 1;
    uint8_t anim_orbit[4] = {0, 0, 0, 0};  // right, left, up, down
    uint8_t anim_pan[4] = {0, 0, 0, 0};    // "^", "v", "<", ">"
    uint8_t anim_zoom_in = 0;
    uint8_t anim_zoom_out = 0;
    uint8_t anim_optimize = 0;
    float anim_orbit_speed = 1.0f;
    float anim_speed = 1.0f;
    float record_speed = 1.0f;
    float record_speed_over_ui = 1.0f;
    float record_speed_idle = 1.0f;
    std::atomic<int32_t>& stroke_counter = g_finished_stroke_count;
    uint8_t nothing_under_cursor = 1;
    uint8_t press_on_surface = 0;
    uint8_t press_in_empty_space = 0;
    uint8_t silhouettes = 0;
    // brush_preview_open: in the base.
    uint8_t viewport_layout = 0;
    uint8_t scene_pass_flag = 1;
    uint8_t frame_delay = 1;
    uint8_t vsync_mode = 0;
    uint8_t gsync_allowed = 1;
    uint8_t sync_to_vblank = 1;
    uint8_t gl_yield = 0;
    uint8_t show_3d_ui = 1;
    std::atomic<uint8_t> redraw_requested{0};
    uint8_t overlay_cap_on = 0;
    int32_t overlay_cap = 500;
    uint8_t copies_enabled = 1;
    float copies_distance = 1.0f;
    uint8_t human_figure = 0;
    float human_figure_size = 25.0f;
    float human_figure_x = 0.0f;
    float human_figure_y = 0.5f;
    float human_figure_z = 0.0f;
    uint8_t human_figure_color = 0;
    uint8_t human_figure_alpha = 200;
    uint8_t texture_dialog_flag = 1;
    uint8_t grid_flag = 255;
    int32_t ui_size = 0;
    float bar_scale = 2.5f;
    uint8_t library_pending = 1;
    uint8_t library_loaded = 0;
    text256 machine_id = {};
    text256 extra_author_ids[3] = {};
    uint8_t extra_author_ids_enabled[3] = {0, 0, 0};
    std::atomic<uint8_t> idle_ready{1};
    uint8_t multithreaded_drawing = 1;
    // threads, finished_thread_ids: in the base.

    // ---- mainui: values the main settings file keeps and the loading screen reads ----
    int32_t installed_update = 0;  // number of the installed program update (the update installer sets it)
    uint8_t loading_fade_in = 0;   // the loading screen fades the window in instead of covering it
};

extern cApp_state g_app_state;

// ---- free queries ----
bool app_is_starting();  // g_app_ready is 0
bool app_is_ready();     // g_app_ready is 1
// The name text of a tool mode; "" for modes without one.
const char* tool_mode_name(int mode);
bool ground_shadow_visible();
bool ctrl_key_down();

// ---- brush radius ----
// The minimum-radius condition lifts the radius to at least 5; the value is
// written to the library's shared radius and limited to its range (the
// maximum wins when the limits cross); the shared values go into the current
// brush; the radius spinner shows it; refresh also refreshes the brush panels.
void set_brush_radius(float radius, uint8_t refresh);

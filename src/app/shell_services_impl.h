#pragma once
// The classes behind install_shell_services (shell_services.h): one per
// lower interface, each over the part a lower layer already answers.
// Only the shell's service files (and their tests) include this.
#include <cstdint>

#include "app/shell_services.h"
#include "brushes/brush_record_services.h"
#include "render/layer_services.h"
#include "scene/scene_modifier_services.h"
#include "ui/panel/ui_install.h"

// Counts the 200 ms windows in which a frame was drawn: note() once per
// frame with the steady clock's milliseconds; it answers the count so far.
class cFrame_window_counter {
public:
    int note(int64_t now_ms);

private:
    int64_t last_window_ = -1;
    int windows_ = 0;
};

class cShell_frame_services : public cUI_frame_services {
public:
    bool workers_may_run() override;
    bool app_is_ready() override;
    int tool_mode() override;
    bool generator_tool_active() override;
    bool is_select_tool() override;
    bool draws_on_workplane() override;
    bool bone_mode() override;
    bool brush_preview_closed() override;
    bool radius_drag_active() override;
    bool can_draw_now() override;
    float pulse(float period) override;
    float running_seconds() override;
    int view_layout() override;
    cConcept_sheet concept_sheet() override;
    int frame_sleep_setting() override;
    bool silhouettes() override;
    cNavigation_settings navigation_settings() override;
    cUI_rect main_viewport() override;
    int inner_viewport_left() override;
    int inner_viewport_width() override;
    void second_stage_init() override;
    // Until the statistics overlay keeps its frame-rate graph: the number of
    // 200 ms windows of the steady clock in which a frame asked, which is
    // what readiness waits for (two windows with frames; frames too short
    // for the graph count too).
    int frame_rate_history_size() override;
    void pick_depth_under_cursor() override;
    void clear_surface_under_cursor() override;
    void ui_draw_pass() override;
    bool mouse_over_ui() override;
    void choose_open_file(char* buffer, int filter, const char* title) override;
    void choose_save_file(char* buffer, int filter) override;
    bool draws_on_surface() override;
    void clear_gizmo_drag() override;
    bool tool_uses_workplane() override;
    bool workplane_gesture_active() override;
    bool workplane_rotate_active() override;
    bool camera_gesture_active() override;
    bool ui_element_dragged() override;
    bool lathe_around_origin() override;
    float lathe_rotation() override;
    bool first_frames_drawn() override;
    bool edit_position_with_workplane() override;
    // ---- startup: the layout after a reshape ----
    void refresh_layout(int width, int height) override;
    // ---- mainui: the frame start before the panel caches, the UI switch ----
    void refresh_dirty_panels() override;
    bool ui_shown() override;

private:
    cFrame_window_counter frame_windows_;
};

class cShell_ui_host : public cUI_host {
public:
    float pulse(float speed) override;
    bool modal_open() override;
    bool ui_drop_allowed(const ui_element* dragged, const ui_element* target) override;
    bool os_uses_dark_theme() override;
    bool drop_highlight() override;
    bool hotkey_showing_mode() override;
    bool newer_version_found() override;
    void place_sculpt_options() override;
    bool pointer_busy_in_viewport() override;
    void rebuild_quick_actions_panel() override;
    void read_clipboard_text(char* out) override;
    double timer_seconds() override;
    void show_gizmos() override;
    bool hotkey_edit_mode() override;
    void draw_hotkey_edit_overlay(ui_element& element) override;
    // ---- mainui: the status line and the brush category ----
    void set_status_line(const char* text) override;
    const char* status_line() override;
    bool brush_category_selected() override;
    // ---- startup: the panels shown at start close ----
    void close_welcome_panel() override;
    void close_help_panel() override;
};

class cShell_gizmo_services : public cGizmo_services_render {
public:
    void pointer_position(int16_t& x, int16_t& y) override;
    void previous_drag_position(int16_t& x, int16_t& y) override;
    void set_previous_drag_position(int16_t x, int16_t y) override;
    bool left_button_held() override;
    cVec3 pointer_world_point() override;
    bool navigation_gesture_active() override;
    bool is_mouse_over_ui() override;
    bool async_key_down(int key) override;
    cColor_rgba axis_color(int index) override;
    cColor_rgba axis_color_free() override;
    cColor_rgba overlay_color() override;
    bool show_3d_interface() override;

private:
    int16_t drag_x_ = 0;
    int16_t drag_y_ = 0;
};

class cShell_modifier_services : public cScene_modifier_services {
public:
    uint8_t tool_mode() override;
    bool limit_modifiers() override;
    bool short_brush_list() override;
    cColor_hsv drawing_colour() override;
    cColor_hsv second_colour() override;
    // The renderer's checker texture.
    cTexture* help_texture() override;
};

class cShell_scene_services : public cScene_shell_services {
public:
    void add_deferred_task(void (*task)(), int delay_ms, bool unique) override;
    void queue_hierarchy_refresh() override;
    int32_t recorder_frame() override;
    bool recording_clears_on_undo() override;
    void delete_last_recorded_frames(int32_t count) override;
    void set_recorder_frame(int32_t frame) override;
    void set_clipboard_text(const char* text) override;
};

class cShell_brush_services : public cBrush_shell_services_render {
public:
    bool workers_may_run() override;
    void library_load_started() override;
    void library_load_finished() override;
    bool stroke_tool_ready() override;
    bool shift_held() override;
    bool tab_held() override;
    cVec3 first_drag_sample() override;
    int view_layout() override;
    bool swap_yz_in_stroke() override;
    bool draws_on_workplane() override;
    bool workplane_gesture_active() override;
    bool choose_file(char* out, const char* filter) override;
    bool choose_folder(char* out) override;
    float ui_unit() override;
    int boolean_mode() override;
    bool boolean_any_brush() override;
    bool brush_locked() override;
    void close_popup() override;
    void reset_stroke_transients() override;
};

class cShell_brush_record_services : public cBrush_record_services {
public:
    // The machine identifier start-up read into the state (read from the
    // system while the state has none).
    void machine_identifier(char* out) override;
    // The library's shared radius, spacing and intensity.
    void apply_shared_params(cBrush& brush) override;
};

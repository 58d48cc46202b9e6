/*
 * Replaces the renderer's service interface so that render code can run in a test without the real
 * UI, shell or generators. Questions are answered from fields the test sets beforehand, while
 * actions raise a counter and in some cases keep their arguments for the test to read afterwards.
 * The fill, reshape and buffer swap methods can also pass the call on to the base class when a
 * flag is set; they record first, so the record exists either way. Nothing here resets the
 * counters or lists between frames, and the fields have no lock around them.
 */
#pragma once
// A scriptable stand-in for the renderer's frame services, installed for its
// lifetime: every answer is a public field a test sets, every call is
// counted, and the arguments of the last call are kept.
#include <string>
#include <vector>

#include "render/frame_services.h"

class cFrame_services_double : public cFrame_services {
public:
    // Registration happens in the constructor's body, when the fields already have their defaults,
    // so a call that arrives right afterwards gets a defined answer.
    cFrame_services_double() { install_frame_services(this); }
    // Installs null and not whatever was there before. With two doubles alive at once, the end of
    // either would leave none installed, so a test keeps one at a time.
    ~cFrame_services_double() override { install_frame_services(nullptr); }
    // The installed pointer refers to this very object. A copy would not be the installed one, yet
    // its destructor would still uninstall the original.
    cFrame_services_double(const cFrame_services_double&) = delete;
    cFrame_services_double& operator=(const cFrame_services_double&) = delete;

    struct cFill {
        cUI_rect rect;
        cColor_rgba colour;
        // Holds grow for fill and fill_bevel, and inset for fill_styled_rect; styled says which of
        // the two it is. The outline flag and the bevel size are not kept.
        int grow_or_inset;
        bool styled;
    };

    // ---- UI toolkit ----
    cColor_rgba background = {70, 70, 70, 255};
    cColor_rgba overlay = {255, 255, 255, 255};
    cColor_rgba theme_base = {60, 60, 60, 255};
    float contrast = 1.0f;
    cColor_rgba accent = {255, 160, 40, 255};
    cColor_rgba grid = {128, 128, 128, 255};
    cColor_rgba selection = {80, 140, 255, 255};
    cColor_rgba reference = {255, 255, 255, 255};
    cColor_rgba projection = {0, 0, 0, 255};
    cColor_rgba strip_background = {0, 0, 0, 160};
    cColor_rgba strip_foreground = {255, 160, 40, 255};
    cColor_rgba strip_text = {255, 255, 255, 255};
    cColor_rgba brush_preview_background = {159, 159, 159, 0};
    int unit = 10;
    int line_width = 1;
    int thick_line_width = 3;
    bool fills_draw = false;  // also draw the fills with the default rectangles
    // Entries stay in call order and pile up over the whole test. To look at a single frame, a
    // test clears the list or notes its size first.
    std::vector<cFill> fills;
    int panel_refreshes = 0;
    int mark_all_dirty_calls = 0;
    bool has_last_input_element = false;
    cUI_rect last_element_rect;
    int last_element_type = 0;
    int layout_refreshes = 0;
    int layout_width = 0;
    int layout_height = 0;
    int ui_draw_passes = 0;

    // Like the other answers, this reads its field on each call, so a test can change the colour
    // between two draws without installing a new double.
    cColor_rgba background_colour() override { return background; }
    cColor_rgba overlay_colour() override { return overlay; }
    cColor_rgba theme_base_colour() override { return theme_base; }
    float ui_contrast() override { return contrast; }
    cColor_rgba accent_colour() override { return accent; }
    cColor_rgba grid_colour() override { return grid; }
    cColor_rgba selection_colour() override { return selection; }
    cColor_rgba reference_colour() override { return reference; }
    cColor_rgba projection_colour() override { return projection; }
    cColor_rgba strip_background_colour() override { return strip_background; }
    cColor_rgba strip_foreground_colour() override { return strip_foreground; }
    cColor_rgba strip_text_colour() override { return strip_text; }
    cColor_rgba preview_background() override { return brush_preview_background; }
    int ui_unit() override { return unit; }
    int ui_line_width() override { return line_width; }
    int ui_thick_line_width() override { return thick_line_width; }
    void fill(const cUI_rect& r, const cColor_rgba& colour, int grow) override
    {
        fills.push_back({r, colour, grow, false});
        // The qualified name calls the base version directly. A plain fill(...) would come back to
        // this override, record again and never end.
        if (fills_draw) cFrame_services::fill(r, colour, grow);
    }
    void fill_styled_rect(const cUI_rect& r, const cColor_rgba& colour, int inset, bool outline) override
    {
        fills.push_back({r, colour, inset, true});
        if (fills_draw) cFrame_services::fill_styled_rect(r, colour, inset, outline);
    }
    void refresh_dirty_panels() override { ++panel_refreshes; }
    void mark_all_dirty(bool keep) override
    {
        // Only calls with keep false are counted: one call with true and one with false give 1,
        // not 2.
        if (!keep) ++mark_all_dirty_calls;
    }
    bool last_input_element(cUI_rect& rect, int& type) override
    {
        // On false, rect and type keep whatever the caller had in them, so the caller has to test
        // the result before reading either.
        if (!has_last_input_element) return false;
        rect = last_element_rect;
        type = last_element_type;
        return true;
    }
    void refresh_layout(int width, int height) override
    {
        // The counter covers all calls but the size only the last: (800, 600) followed by (400,
        // 300) leaves 2, 400 and 300.
        ++layout_refreshes;
        layout_width = width;
        layout_height = height;
    }
    void ui_draw_pass() override { ++ui_draw_passes; }
    cColor_rgba text = {255, 255, 255, 255};
    int bevels = 0;  // fill_bevel calls, also kept in fills (styled false)
    cColor_rgba text_colour() override { return text; }
    void fill_bevel(const cUI_rect& r, const cColor_rgba& colour, int bevel, int grow) override
    {
        ++bevels;
        // Recorded just like a plain fill, so bevels is what tells them apart: one fill and one
        // fill_bevel give two unstyled entries in fills and a bevels count of 1.
        fills.push_back({r, colour, grow, false});
        if (fills_draw) cFrame_services::fill_bevel(r, colour, bevel, grow);
    }

    // ---- Application shell ----
    bool workers_may_run_value = true;
    // The defaults describe an app at rest: ready, on the workplane, with the brush preview closed
    // and the tool flags off. A test changes only what it is about.
    bool ready = true;
    int tool = 0;
    bool generator_tool = false;
    bool select_tool = false;
    bool on_workplane = true;
    bool bones = false;
    bool preview_closed = true;
    bool radius_drag = false;
    bool can_draw = false;
    // pulse() ignores its argument and returns this, and running_seconds() returns the field
    // below, so animated drawing stands still until a test moves it.
    float pulse_value = 0.0f;
    float seconds = 0.0f;
    int layout = 0;
    cConcept_sheet sheet;
    int frame_sleep = 0;
    bool statistics = false;
    bool legacy_options = false;
    bool texture_grid = false;
    bool silhouettes_on = false;
    cNavigation_settings navigation;
    // The viewport, inner_width and the window's width further down agree on 800 by default but
    // are separate fields. A test that narrows one to 400 has to set the others too if the code
    // under test reads them.
    cUI_rect viewport = {0, 0, 800, 600};
    int inner_left = 0;
    int inner_width = 800;
    int second_stage_inits = 0;
    int frame_rate_entries = 0;
    float frame_rate_value = 60.0f;
    int depth_picks = 0;
    int surface_clears = 0;
    int caption_lines = 0;
    bool over_ui = false;
    std::string open_file_answer;
    std::string save_file_answer;
    int open_dialogs = 0;
    int save_dialogs = 0;
    bool swaps_forward = false;  // also swap the real window
    int swaps = 0;
    bool has_selection_drag = false;
    cUI_rect selection_rect;

    bool workers_may_run() override { return workers_may_run_value; }
    bool app_is_ready() override { return ready; }
    int tool_mode() override { return tool; }
    bool generator_tool_active() override { return generator_tool; }
    bool is_select_tool() override { return select_tool; }
    bool draws_on_workplane() override { return on_workplane; }
    bool bone_mode() override { return bones; }
    bool brush_preview_closed() override { return preview_closed; }
    bool radius_drag_active() override { return radius_drag; }
    bool can_draw_now() override { return can_draw; }
    float pulse(float) override { return pulse_value; }
    float running_seconds() override { return seconds; }
    int view_layout() override { return layout; }
    cConcept_sheet concept_sheet() override { return sheet; }
    int frame_sleep_setting() override { return frame_sleep; }
    bool show_statistics() override { return statistics; }
    bool legacy_render_options() override { return legacy_options; }
    bool texture_view_grid() override { return texture_grid; }
    bool silhouettes() override { return silhouettes_on; }
    cNavigation_settings navigation_settings() override { return navigation; }
    cUI_rect main_viewport() override { return viewport; }
    int inner_viewport_left() override { return inner_left; }
    int inner_viewport_width() override { return inner_width; }
    void second_stage_init() override { ++second_stage_inits; }
    int frame_rate_history_size() override { return frame_rate_entries; }
    float frame_rate() override { return frame_rate_value; }
    void pick_depth_under_cursor() override { ++depth_picks; }
    void clear_surface_under_cursor() override { ++surface_clears; }
    void draw_caption_line(bool) override { ++caption_lines; }
    bool mouse_over_ui() override { return over_ui; }
    void choose_open_file(char* buffer, int, const char*) override
    {
        ++open_dialogs;
        copy_answer(buffer, open_file_answer);
    }
    void choose_save_file(char* buffer, int) override
    {
        ++save_dialogs;
        copy_answer(buffer, save_file_answer);
    }
    void swap_buffers() override
    {
        ++swaps;
        if (swaps_forward) cFrame_services::swap_buffers();
    }
    bool selection_drag(cUI_rect& rect) override
    {
        // Without a drag the caller's rect is left as it was; only the returned flag says whether
        // it was filled in.
        if (has_selection_drag) rect = selection_rect;
        return has_selection_drag;
    }
    bool uses_workplane = true;
    bool workplane_gesture = false;
    bool workplane_rotate = false;
    bool camera_gesture = false;
    bool element_dragged = false;
    bool lathe_origin = false;
    float lathe_angle = 0.0f;
    bool first_frames = false;
    bool bone_remesh = false;
    bool tool_uses_workplane() override { return uses_workplane; }
    bool workplane_gesture_active() override { return workplane_gesture; }
    bool workplane_rotate_active() override { return workplane_rotate; }
    bool camera_gesture_active() override { return camera_gesture; }
    bool ui_element_dragged() override { return element_dragged; }
    bool lathe_around_origin() override { return lathe_origin; }
    float lathe_rotation() override { return lathe_angle; }
    bool first_frames_drawn() override { return first_frames; }
    bool bone_remesh_tool() override { return bone_remesh; }

    // -- camera and workplane questions --
    cColor_rgba workplane = {200, 200, 200, 255};
    cColor_rgba workplane_colour() override { return workplane; }
    bool sizes_workplane_image = false;
    bool texture_choice_sizes_workplane_image() override { return sizes_workplane_image; }
    cRadius_bar_state radius_bar;
    std::vector<int> dependency_channels_set;  // every set_dependency_channel, in order
    bool pivot_with_workplane = false;
    bool bones_with_workplane = false;
    int workplane_panel_refreshes = 0;
    cRadius_bar_state radius_bar_state() override { return radius_bar; }
    // Keeps repeats as well: setting the same channel twice gives two entries, so a test can check
    // the exact sequence of switches.
    void set_dependency_channel(int channel) override { dependency_channels_set.push_back(channel); }
    bool edit_position_with_workplane() override { return pivot_with_workplane; }
    bool bones_follow_workplane() override { return bones_with_workplane; }
    void refresh_workplane_panel() override { ++workplane_panel_refreshes; }

    // ---- Generators ----
    int skeleton_updates = 0;
    int skeleton_draws = 0;
    int height_map_previews = 0;
    int height_map_draws = 0;
    int skeleton_rebuild_requests = 0;
    bool colorized = false;
    int alpha_map_changes = 0;

    // This and the other generator actions don't reach the base class. No skeleton or height map
    // work is done, and a rebuild request doesn't raise skeleton_updates.
    void skeleton_update() override { ++skeleton_updates; }
    void skeleton_draw() override { ++skeleton_draws; }
    void height_map_render_preview() override { ++height_map_previews; }
    void height_map_draw_on_workplane(bool, bool) override { ++height_map_draws; }
    void request_skeleton_rebuild() override { ++skeleton_rebuild_requests; }
    bool plant_colorized() override { return colorized; }
    void set_alpha_map_image_changed() override { ++alpha_map_changes; }

    // ---- Online ----
    bool brush_download_finished = true;
    int brush_download_calls = 0;
    bool finish_brush_download() override
    {
        // Counted whatever the answer. A test can set brush_download_finished to false, run a few
        // frames, check that the code kept asking, then set it to true and watch it go on.
        ++brush_download_calls;
        return brush_download_finished;
    }

    // ---- Later render capabilities ----
    int reshapes = 0;
    int reshape_width = 0;
    int reshape_height = 0;
    bool reshape_forward = false;  // also run the default reshape
    int scene_extras = 0;
    int world_grids = 0;
    int brush_cursors = 0;
    int workplane_hints = 0;
    int view_cube_renders = 0;
    int view_cube_draws = 0;
    int layer_atlas_builds = 0;
    int renders_to_file = 0;

    void reshape(int width, int height) override
    {
        // Records the new size without changing any answer: after reshape(1024, 768),
        // window_width() still returns 800 and main_viewport() is still 800 by 600 unless the test
        // updates them.
        ++reshapes;
        reshape_width = width;
        reshape_height = height;
        if (reshape_forward) cFrame_services::reshape(width, height);
    }
    void draw_scene_extras() override { ++scene_extras; }
    void draw_world_grid() override { ++world_grids; }
    void draw_brush_cursor_3d() override { ++brush_cursors; }
    void draw_workplane_hints() override { ++workplane_hints; }
    void render_view_cube() override { ++view_cube_renders; }
    void draw_view_cube_to_screen() override { ++view_cube_draws; }
    void build_layer_atlas() override { ++layer_atlas_builds; }
    // Writes no file and drops its arguments, so a test can tell how often it was called but not
    // with which path.
    void render_to_file(bool, int, const char*) override { ++renders_to_file; }
    int width = 800;
    int window_width() override { return width; }
    float view_scale = 1.0f;
    int jpg = 95;
    float workplane_view_scale() override { return view_scale; }
    int jpg_quality() override { return jpg; }

    // ---- entries of the display frame and object drawing ----
    bool shown = true;
    bool gizmo_editing = true;
    cColor_rgba line = {200, 200, 200, 255};
    cColor_rgba second_line = {120, 120, 120, 255};
    bool preview_theme_background = false;
    bool on_surface = false;
    bool mode_2d = false;
    int edit_position_clears = 0;
    int gizmo_drag_clears = 0;
    int cursor_frame_picks = 0;
    bool render_mesh_refresh = false;
    int panel_scroll_clamps = 0;

    bool ui_shown() override { return shown; }
    bool gizmo_editing_allowed() override { return gizmo_editing; }
    cColor_rgba line_colour() override { return line; }
    cColor_rgba second_line_colour() override { return second_line; }
    bool layer_preview_theme_background() override { return preview_theme_background; }
    bool draws_on_surface() override { return on_surface; }
    bool view_2d() override { return mode_2d; }
    void clear_edit_position() override { ++edit_position_clears; }
    void clear_gizmo_drag() override { ++gizmo_drag_clears; }
    void pick_cursor_frame() override { ++cursor_frame_picks; }
    bool take_render_mesh_refresh() override
    {
        // Taking the request also clears it, so the old value is saved first. After a test sets
        // the flag, the first call returns true and the second false.
        const bool was = render_mesh_refresh;
        render_mesh_refresh = false;
        return was;
    }
    void clamp_panel_scroll(int, int) override { ++panel_scroll_clamps; }

private:
    static void copy_answer(char* buffer, const std::string& answer)
    {
        // A null buffer gets no answer, though the caller has already counted the dialog.
        if (!buffer) return;
        // At most 255 characters are taken, which with the terminator fills 256 bytes. A
        // 300-character answer is cut to 255 and the zero goes to index 255; a 5-character one
        // puts it at index 5.
        size_t n = answer.size() < 255 ? answer.size() : 255;
        answer.copy(buffer, n);
        // std::string::copy writes no terminator, so it is added here; without it the reader would
        // run on into old buffer contents.
        buffer[n] = '\0';
    }
};

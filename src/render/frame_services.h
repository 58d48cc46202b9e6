#pragma once
// What the renderer needs of the subsystems above it (the UI toolkit, the
// application shell, the generators, the online services) and of its own
// later parts (overlays, view cube, render to file, text), as one
// replaceable table. Those subsystems fill it when they exist; until then,
// and in tests, the quiet defaults below serve: no UI, nothing under the
// pointer, an application that is ready and in the view tool.
//
// Each section belongs to the subsystem that fills it; new entries go at the
// end of their section, each with a quiet default. Main thread only, except
// where an entry says otherwise.
#include <cstdint>

#include "foundation/colour.h"

struct cUI_rect {
    int16_t x = 0;
    int16_t y = 0;
    int16_t w = 0;
    int16_t h = 0;
};

// UI element type ids the renderer asks about.
constexpr int k_ui_type_brush_preset = 9;

// The shell's "Concept sheet" values.
struct cConcept_sheet {
    int copies = 1;            // 1..8
    float dist = 0.0f;         // 0..2, times the larger side of the render mesh
    uint8_t show_human_figure = 0;
    float figure_size = 180.0f;
    float figure_x = 0.5f;     // position factors over the render mesh bounds
    float figure_y = 0.5f;
    uint8_t figure_grey = 128; // "color"
    uint8_t figure_alpha = 255;
};

// The shell's right-drag of the brush radius, as the 2D pass draws its bar:
// where the drag started, the radius record (value, minimum, maximum), Space
// held, whether the tool is a brush tool whose brush has a dependency
// channel, that channel's index (into path_channel_names) and the pointer.
struct cRadius_bar_state {
    int16_t anchor_x = 0;
    int16_t anchor_y = 0;
    float radius = 0.0f;
    float minimum = 0.0f;
    float maximum = 0.0f;
    bool space_held = false;
    bool has_dependency_channel = false;
    int channel = 0;
    int16_t pointer_x = 0;
    int16_t pointer_y = 0;
};

// The shell's navigation settings read by the camera and view code.
struct cNavigation_settings {
    float orbit_speed = 1.0f;   // -5..5
    float zoom_speed = 1.0f;    // -5..5
    float pan_speed = 1.0f;     // -5..5
    float camera_fov = 35.0f;   // "Camera FOV", 10..120
    float fit_factor = 1.0f;    // "dist", 0.1..4
};

class cFrame_services {
public:
    virtual ~cFrame_services() = default;

    // ---- UI toolkit ------------------------------------------------------------
    // Colours of the current scheme beyond cUI_services.
    virtual cColor_rgba background_colour();      // viewport background: (70, 70, 70, 255)
    virtual cColor_rgba overlay_colour();         // over the viewport: (255, 255, 255, 255)
    virtual cColor_rgba theme_base_colour();      // panel base: (60, 60, 60, 255)
    virtual float ui_contrast();                  // 0..2: 1
    virtual cColor_rgba accent_colour();          // (255, 160, 40, 255)
    virtual cColor_rgba grid_colour();            // (128, 128, 128, 255)
    virtual cColor_rgba selection_colour();       // (80, 140, 255, 255)
    virtual cColor_rgba reference_colour();       // reference-plane tint: white
    virtual cColor_rgba projection_colour();      // silhouettes: (0, 0, 0, 255)
    virtual cColor_rgba strip_background_colour(); // preview strip: (0, 0, 0, 160)
    virtual cColor_rgba strip_foreground_colour(); // (255, 160, 40, 255)
    virtual cColor_rgba strip_text_colour();       // white
    virtual cColor_rgba preview_background();      // brush renders: grey 159, alpha 0
    // The UI unit in pixels (10), the line width (1) and thick line width (3).
    virtual int ui_unit();
    virtual int ui_line_width();
    virtual int ui_thick_line_width();
    // Fills in window pixels (y from the top). The defaults draw plain
    // rectangles with the current GL state.
    virtual void fill(const cUI_rect& r, const cColor_rgba& colour, int grow);
    virtual void fill_styled_rect(const cUI_rect& r, const cColor_rgba& colour, int inset, bool outline);
    // Panel caches: re-render the dirty ones; mark all for re-rendering
    // (nothing when keep is set).
    virtual void refresh_dirty_panels();
    virtual void mark_all_dirty(bool keep);
    // The element that last accepted a pointer event: false when there is
    // none; else its rectangle and type id.
    virtual bool last_input_element(cUI_rect& rect, int& type);
    // The layout refresh for a new window size (both sides non-zero).
    virtual void refresh_layout(int width, int height);
    // The main UI's draw pass: panels, messages and overlays.
    virtual void ui_draw_pass();
    // The main UI's ui_shown byte: the normal window with panels (true), or
    // only the scene (render to file without the UI). Default true.
    virtual bool ui_shown();
    // The gizmo-editing working conditions hold: the selected modifier's
    // handles are drawn and dragged. Default true.
    virtual bool gizmo_editing_allowed();
    // The theme's line colour (200, 200, 200, 255) and second line colour
    // (120, 120, 120, 255), of the brush form renders.
    virtual cColor_rgba line_colour();
    virtual cColor_rgba second_line_colour();
    // The theme text colour of the current scheme: opaque white.
    virtual cColor_rgba text_colour();
    // A corner-cut rectangle in one colour, grown by grow pixels; the
    // default fills the plain rectangle.
    virtual void fill_bevel(const cUI_rect& r, const cColor_rgba& colour, int bevel, int grow);
    // The colour made opaque over the scheme's base: the base at full alpha
    // moved towards the colour by the colour's alpha / 255 (all four channels).
    virtual cColor_rgba opaque_over_scheme_base(const cColor_rgba& colour);

    // ---- Application shell -----------------------------------------------------
    // Background work may run: the application is ready, no dialog or file
    // work is open and no progress frame is drawn. The default asks the
    // graphics context's flags only. Any thread.
    virtual bool workers_may_run();
    virtual bool app_is_ready();                  // true
    virtual int tool_mode();                      // eTool_mode: 0 view
    virtual bool generator_tool_active();         // false
    virtual bool is_select_tool();                // false
    virtual bool draws_on_workplane();            // true (strokes go to the workplane)
    virtual bool bone_mode();                     // false
    virtual bool brush_preview_closed();          // true
    virtual bool radius_drag_active();            // false
    virtual bool can_draw_now();                  // false
    virtual float pulse(float period);            // 0
    virtual float running_seconds();              // the graphics context's clock
    virtual int view_layout();                    // eView_layout: 0 single
    virtual cConcept_sheet concept_sheet();
    virtual int frame_sleep_setting();            // 0 none
    virtual bool show_statistics();               // "Show statistics and info": false
    virtual bool legacy_render_options();         // false
    virtual bool texture_view_grid();             // false
    virtual bool silhouettes();                   // false
    virtual cNavigation_settings navigation_settings();
    // Layout: the main viewport rectangle and the area between the side panels.
    virtual cUI_rect main_viewport();             // (0, 0, 800, 600)
    virtual int inner_viewport_left();            // 0
    virtual int inner_viewport_width();           // 800
    // The once-only second-stage start; the info overlay's frame-rate history.
    virtual void second_stage_init();
    virtual int frame_rate_history_size();        // 0
    virtual float frame_rate();                   // 60
    // Depth pick under the pointer (into the pointer tracker's cursor point
    // and frame), or clearing its surface-under-cursor flag.
    virtual void pick_depth_under_cursor();
    virtual void clear_surface_under_cursor();
    // The caption line of the 2D pass.
    virtual void draw_caption_line(bool ui_shown);
    // The pointer is over a visible panel (= cGizmo_services::is_mouse_over_ui).
    virtual bool mouse_over_ui();
    // File dialogs: the chosen path into buffer (256 bytes), empty when
    // cancelled. The default cancels.
    virtual void choose_open_file(char* buffer, int filter, const char* title);
    virtual void choose_save_file(char* buffer, int filter);
    // Swaps the window's buffers; the default swaps the current freeglut
    // window when there is one.
    virtual void swap_buffers();
    // The rectangle-selection drag under way: false when none.
    virtual bool selection_drag(cUI_rect& rect);
    // Layer previews clear to the theme's background (the preview-background
    // option) instead of (61, 61, 61). Default false.
    virtual bool layer_preview_theme_background();
    // Strokes go onto object surfaces (cApp_state::draws_on_surface). Default false.
    virtual bool draws_on_surface();
    // The "2D" view mode (the height map shows on the workplane). Default false.
    virtual bool view_2d();
    // The modifier panel's "edit position" switch goes off.
    virtual void clear_edit_position();
    // The modifier-gizmo drag state of the modifier system and the shell is
    // cleared (no handle held, axis 255); the pass calls it while the left
    // button is up.
    virtual void clear_gizmo_drag();
    // The 3D cursor frame picked from the depth under the pointer and rebuilt
    // from the stroke state's last point frame (3D pass, surface strokes).
    virtual void pick_cursor_frame();
    // The document's render-mesh refresh request, taken: true once per request.
    virtual bool take_render_mesh_refresh();
    // The main panel column's scroll clamped to a new window size, unless
    // panel scrolling is locked.
    virtual void clamp_panel_scroll(int width, int height);
    // What the camera, the workplane and the render modes ask of the tools
    // and gestures: the tool uses the workplane (true); a workplane, a
    // workplane-rotate or a camera gesture is held, a UI element is dragged
    // (false); the Lathe tool turns about the origin (false) by its rotation
    // (0); the first frames have been drawn (false); the bone tool is
    // "Boneremesh" (false).
    virtual bool tool_uses_workplane();
    virtual bool workplane_gesture_active();
    virtual bool workplane_rotate_active();
    virtual bool camera_gesture_active();
    virtual bool ui_element_dragged();
    virtual bool lathe_around_origin();
    virtual float lathe_rotation();
    virtual bool first_frames_drawn();
    virtual bool bone_remesh_tool();
    // The theme's workplane colour: (200, 200, 200, 255).
    virtual cColor_rgba workplane_colour();
    // A texture chosen in the file dialog becomes the workplane's image, so
    // the textured plane takes the current view scale as its size. False.
    virtual bool texture_choice_sizes_workplane_image();
    // The radius drag for the radius bar: no drag (all zero) by default.
    virtual cRadius_bar_state radius_bar_state();
    // Makes the channel the current brush's dependency channel and posts the
    // refresh task. Nothing by default.
    virtual void set_dependency_channel(int channel);
    // The selected modifier's pivot follows the workplane (the shell's
    // "workplane" switch of the pivot options). False.
    virtual bool edit_position_with_workplane();
    // The bone tools follow the workplane, so a stored placement rebuilds
    // the skeleton. False.
    virtual bool bones_follow_workplane();
    // The workplane panel shows the stored placement. Nothing by default.
    virtual void refresh_workplane_panel();

    // ---- Generators ------------------------------------------------------------
    virtual void skeleton_update();               // update_and_convert + bones_drag_node
    virtual void skeleton_draw();
    virtual void height_map_render_preview();
    virtual void height_map_draw_on_workplane(bool mirror_x, bool mirror_y);
    virtual void request_skeleton_rebuild();
    virtual bool plant_colorized();               // false
    virtual void set_alpha_map_image_changed();

    // ---- Online ----------------------------------------------------------------
    // Finishes the brush download once it has ended; true once it has run
    // (the default has nothing to finish: true).
    virtual bool finish_brush_download();

    // ---- Later render capabilities -----------------------------------------------
    // The reshape handler of the display frame; the default is on_reshape
    // (display_frame.h), sizes clamped to 0..32767.
    virtual void reshape(int width, int height);
    // Overlays: the 3D extras pass, the world grid, the 3D brush cursor and
    // the workplane hints of the 2D pass.
    virtual void draw_scene_extras();
    virtual void draw_world_grid();
    virtual void draw_brush_cursor_3d();
    virtual void draw_workplane_hints();
    // The view cube into its framebuffer, and onto the window (alpha 220 or 255).
    virtual void render_view_cube();
    virtual void draw_view_cube_to_screen();
    // The scene package's pending layer atlas (2D pass).
    virtual void build_layer_atlas();
    // Render to file (turntable frames, target path or null for the dialog).
    virtual void render_to_file(bool turntable, int frames, const char* path);
    // The window width: the default gives g_window_width once a reshape
    // stored it, else the current freeglut window's, else 0.
    virtual int window_width();
    // The workplane's view scale (1) and the render worker's JPG quality (95).
    virtual float workplane_view_scale();
    virtual int jpg_quality();
};

// nullptr restores the quiet defaults.
void install_frame_services(cFrame_services* services);
cFrame_services& frame_services();

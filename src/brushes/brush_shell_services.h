#pragma once
// What the brushes and strokes need of the layers above them: the shell's
// input state and options, the UI's unit and panels, the renderer's
// workplane, render mode and matcap, the texture store's icons and image
// files, and the tools that live elsewhere (Boolean mode, lathe strokes,
// the 2D height map, the online brush sync). One interface with a quiet
// default: no key held, drawing on a default workplane at the world
// origin, render mode 0, no panels, no dialogs, Boolean mode off, nothing
// uploaded. The shell installs the real one at start-up; tests install
// doubles. Installing nullptr restores the default.
//
// Calls come from the main thread unless a method says otherwise;
// `workers_may_run` and the swap option are also read by the worker
// threads, so implementations keep those two cheap and thread-safe.
// Camera, Ctrl and Alt come from cGizmo_services, the tool mode and the
// drawing colours from cModifier_services, deferred tasks and the
// recorder frame from cScene_shell_services.
#include <cstdint>

#include "foundation/colour.h"
#include "foundation/coord_frame.h"
#include "foundation/vec3.h"

class cMesh;
class cTexture;
class cImage_rgba;
struct cPath_point;

// Panels a brush change asks the shell to rebuild.
enum eBrush_panel : uint32_t {
    k_panel_brush_editor = 1u << 0,  // the brush editor and its form list
    k_panel_brush_library = 1u << 1, // the library browser and preset grid
    k_panel_basic_brushes = 1u << 2, // the basic-brushes panel
    k_panel_brush_tools = 1u << 3,   // the tool panels that show the current brush
};

class cBrush_shell_services {
public:
    virtual ~cBrush_shell_services() = default;

    // ---- shell: state and options ------------------------------------------
    // Background work is allowed (any thread). Default true.
    virtual bool workers_may_run();
    // The tool modes 8..17 with drawing possible now. Default: the tool
    // mode of cModifier_services is in 8..17.
    virtual bool stroke_tool_ready();
    // Seconds since the program started (a steady clock).
    virtual double running_time();
    // Held keys beyond Ctrl and Alt.
    virtual bool shift_held();
    virtual bool tab_held();
    // The first sample of the current drag (the pointer tracker's), in world space.
    virtual cVec3 first_drag_sample();
    // The view layout (2: height-map painting) and the "2D" view mode.
    virtual int view_layout();
    virtual bool view_2d();
    // The "Swap Y and Z axis in stroke" option (any thread).
    virtual bool swap_yz_in_stroke();
    // The current tool draws on the workplane (not on a surface). Default true.
    virtual bool draws_on_workplane();
    // A workplane gesture is in progress.
    virtual bool workplane_gesture_active();
    // The main UI's transient toggle and animation timer go back to 0 at stroke start.
    virtual void reset_stroke_transients();
    // The brush editor window is open.
    virtual bool brush_editor_open();
    // The current object is drawn translucent or unlit.
    virtual bool current_object_translucent();
    // The two drawing colours for a preview render; the shell restores its own after.
    virtual void set_drawing_colours(const cColor_hsv& first, const cColor_hsv& second);
    // Rebuild the panels named by eBrush_panel bits.
    virtual void rebuild_panels(uint32_t panels);
    // The library's load begins (background work then waits for it) and
    // ends (the library is there). Default nothing.
    virtual void library_load_started();
    virtual void library_load_finished();
    // Dialogs: a file (filter such as "*.obj") or a folder; false when cancelled.
    virtual bool choose_file(char* out, const char* filter);
    virtual bool choose_folder(char* out);

    // ---- UI ----------------------------------------------------------------
    // The UI unit in pixels. Default 10.
    virtual float ui_unit();

    // ---- rendering -----------------------------------------------------------
    // The workplane frame and its cursor orientation frame. Default: identity.
    // The stroke builder reads workplane_frame too, holding the stroke lock
    // (its placement snapshot and drawing symmetry), so it must be thread-safe.
    virtual cCoord_frame workplane_frame();
    virtual cCoord_frame workplane_cursor_frame();
    // The render mode (0 DefaultGL, 1 Matcap + Sun, 2 Gray + Sun, ...).
    virtual int render_mode();
    virtual void set_render_mode(int mode);
    // The render mode draws with a matcap; the matcap colours a mesh (any thread).
    virtual bool render_mode_uses_matcap();
    virtual void apply_matcap(cMesh& mesh);
    // Draws a frame at once.
    virtual void redraw_now();

    // ---- textures --------------------------------------------------------------
    // The icon sheet's cell; null headless.
    virtual const cTexture* icon_cell(int index);
    // Loads an image file as a texture of the store; null on failure.
    virtual const cTexture* load_icon_image(const char* path);
    // Reads an image file into pixels; false on failure.
    virtual bool load_image_file(const char* path, cImage_rgba& out);

    // ---- other tools -------------------------------------------------------------
    // The Boolean drawing mode, re-checked (0 off). Default 0.
    virtual int boolean_mode();
    // The "allow to use boolean with any brushes" option.
    virtual bool boolean_any_brush();
    // Lathe strokes: a sample of tool modes 16/17, the lathe mesh rebuild and
    // the lathe steps of the commit.
    virtual void lathe_add_sample(const cPath_point& sample);
    virtual void lathe_rebuild();
    virtual void lathe_commit();
    // The 2D height map: paint a mesh into it (in the workplane frame when
    // asked), and its mesh in the workplane frame (false when there is none),
    // then a reset to 512 x 512.
    virtual void height_map_paint(const cMesh& mesh, bool in_workplane_frame);
    virtual bool height_map_take_mesh(cMesh& out);
    // The online brush sync: start the upload of own brushes in the background.
    virtual void start_brush_upload();

    // ---- brush actions: the editor's and the browser's state ------------------------
    // The brush editor's brush-lock byte: the current brush cannot be edited,
    // cloned or removed. Default false.
    virtual bool brush_locked();
    // The library browser groups its brushes by category (any view but
    // "ungrouped"). Default false.
    virtual bool brush_browser_grouped();
    // The main-UI option under which the browser's group filter follows a
    // brush that was created or filed. Default false.
    virtual bool category_filter_follows_brush();
    // Closes the open pop-up menu.
    virtual void close_popup();
    // Shows or hides the brush editor's panels.
    virtual void show_brush_editor();
    virtual void hide_brush_editor();
    // Clears the modifier catalogue's selection.
    virtual void clear_catalogue_selection();
    // The online brush library can be reached (save all then uploads own brushes). Default false.
    virtual bool online_library_available();

    // ---- brush previews ------------------------------------------------------------
    // The number of tiles the library's "Last brushes" row shows (1 when it
    // does not exist), and the queued refill of that row.
    virtual int last_brushes_capacity();
    virtual void refill_last_brushes_row();
};

void install_brush_shell_services(cBrush_shell_services* services);  // nullptr restores the default
cBrush_shell_services& brush_shell_services();

#pragma once
// The view controller g_view_controller: the eight named viewports with
// their cameras, rectangles and projection flags, the current viewport
// (whose camera is the camera the whole program works with), the cache of
// framebuffers that scrolled UI lists draw their elements from, and the
// hotkey table with its file "user/helmix_hotkeys.txt". Built at static
// initialisation; main thread only (worker threads copy the current camera
// at the start of a job).
#include <array>
#include <cstdint>
#include <vector>

#include "foundation/text.h"
#include "foundation/value_registry.h"
#include "render/camera.h"
#include "render/offscreen_framebuffer.h"

// What the view controller needs of a UI element: its name and description
// (null when it has none), its 16-bit key code (null when it carries no
// hotkey) and the index of its slot in the framebuffer cache (-1: none). The
// UI toolkit's elements derive from it.
// ---- panels: the shell's panel set types, held by pointer only ----
class cPanel_column;
class cPanel_page;

class cView_element {
public:
    virtual ~cView_element() = default;
    virtual const char* name() { return nullptr; }
    virtual const char* description() { return nullptr; }
    virtual uint16_t* key_code() { return nullptr; }

    int32_t fbo_cache_index = -1;

    // ---- hotkeys: the int code of the ui3_ family (null when it carries
    // none); the table and the registry bind through whichever code holder
    // the element has, the 16-bit one first. ----
    virtual int* hotkey() { return nullptr; }
    // Set once the element is in the hotkeys registry: its destructor then
    // takes it out of the table (hotkey_forget).
    uint8_t hotkey_registered = 0;
};

// One view: its camera, whether it may be orbited (and framed), whether it
// projects orthographically, and its rectangle in window pixels (y from the
// top of the window).
struct cViewport {
    text256 name = {};
    cCamera camera;
    uint8_t free_orbit = 0;
    uint8_t orthographic = 0;
    int16_t x = 0, y = 0, w = 0, h = 0;

    // Both edges included.
    bool contains(int16_t px, int16_t py) const;

    // ---- panels: the frame the panels' gizmo handles are shown in ----
    // The identity frame for a viewport that may be orbited; otherwise the
    // camera's frame moved to the world origin (its orientation only).
    cCoord_frame view_frame() const;
};

// The view layouts of the "1V" / "4V" switches and the special 2D views.
enum eView_layout : uint8_t {
    k_view_layout_single = 0,
    k_view_layout_quad = 1,
    k_view_layout_paint_2d = 2,
    k_view_layout_uv_unwrap = 3,
    k_view_layout_texture_view = 4,
};

// The viewports in the controller's order.
enum eViewport_index : uint8_t {
    k_viewport_perspective = 0,
    k_viewport_top = 1,
    k_viewport_front = 2,
    k_viewport_right = 3,
    k_viewport_back = 4,
    k_viewport_paint_2d = 5,
    k_viewport_uv_unwrap = 6,
    k_viewport_texture_view = 7,
};
constexpr int k_viewport_count = 8;
constexpr int k_hotkey_slot_count = 512;

// The projection a viewport sets up: the GL viewport (x, y from the bottom,
// w, h), and either the orthographic box or the perspective (field of view,
// aspect) with the near and far planes.
struct cViewport_projection {
    int32_t gl_x = 0, gl_y = 0, gl_w = 0, gl_h = 0;
    uint8_t orthographic = 0;
    double left = 0, right = 0, bottom = 0, top = 0;
    double field_of_view = 0, aspect = 1;
    double near_plane = 0, far_plane = 0;
};

// A cached rendering of an element inside a scrolled list.
struct cFbo_cache_slot {
    cOffscreen_framebuffer framebuffer;
    cView_element* owner = nullptr;
    uint8_t used = 1;
};

class cView_controller {
public:
    cView_controller();
    // The global one marks itself gone: elements destroyed after it at exit
    // (the main UI's, built before it) then leave its hotkey table alone.
    ~cView_controller();
    cView_controller(const cView_controller&) = default;
    cView_controller& operator=(const cView_controller&) = default;

    std::vector<cFbo_cache_slot> fbo_cache_slots;
    std::array<cViewport, k_viewport_count> viewports;
    std::array<cView_element*, k_hotkey_slot_count> hotkey_table{};
    cValue_registry hotkeys_registry;
    uint8_t hotkey_edit_mode = 0;
    cView_element* hotkey_edit_element = nullptr;
    uint8_t current_index = k_viewport_perspective;  // never outside the viewports

    cViewport& current_viewport() { return viewports[current_index]; }

    // The viewport under the pointer by the layout (eView_layout), chosen
    // only while no mouse button is held so that a drag keeps its camera.
    // No matching rectangle keeps the current viewport.
    void choose_viewport(int layout, int16_t pointer_x, int16_t pointer_y, bool any_button_held);
    // Viewport 0 gets the area; 1 to 4 the cells of its 2 x 2 split ("Top"
    // top-left, "Front" top-right, "Right" bottom-left, "Back" bottom-right);
    // 5 to 7 the top-left cell.
    void layout_viewports(int16_t x0, int16_t y0, int16_t w0, int16_t h0);

    // ---- framebuffer cache ----
    // Appends a slot with an empty framebuffer for the owner; its index.
    int32_t add_fbo_cache_slot(cView_element* owner);
    // The slot at the owner's stored index; null when that is outside the list.
    cFbo_cache_slot* fbo_cache_slot(const cView_element* owner);
    // Every owner's index becomes -1, every framebuffer is released, the list
    // empties and the UI panels are marked for redraw.
    void clear_fbo_cache();

    // ---- hotkeys ----
    // Table slot of a key code: the code below 255, code + 1 from 255 up;
    // -1 for codes whose slot lies outside the table (and for code 0).
    static int hotkey_slot(int code);
    // Registers a named hotkey element with its current code, so that it is
    // saved and loaded; its code takes its table slot.
    void hotkey_register(cView_element* element);
    // Gives the element the code (0 unbinds): the table and the registry
    // follow; with save the hotkeys file is rewritten.
    void hotkey_bind(cView_element* element, int code, bool save);
    // A key pressed in hotkey-edit mode: a free slot goes to the element
    // under edit (and the file is saved); a slot held by a named element
    // posts "Hotkey is busy by: <name> ; <description>" (error, 4 s). The
    // element under edit is cleared in every case.
    void hotkey_assign(int code);
    // Reads "user/helmix_hotkeys.txt" of the program folder and applies
    // each stored code to the element registered under its name; a missing
    // file leaves every hotkey as it is (false).
    bool hotkeys_load();
    // Writes the registered elements whose code is not 0; false (logged by
    // the store) when the file cannot be written.
    bool hotkeys_save();

    // ---- hotkeys: registration under a key of the shell's choosing ----
    // Registers the element under the registry key (a name the file keeps:
    // more than 5 characters, no blanks) with its current code, unless it is
    // registered already. When an entry of that key lost its element (the
    // panel was rebuilt), the element takes the entry over and is given the
    // entry's code, so assignments survive a rebuild. False when the key is
    // held by another live element or the element has no code holder.
    bool hotkey_register(cView_element* element, const char* key);
    // The entry index of the key in the registry, -1 when none.
    int hotkey_entry(const char* key) const;
    // The element is going away: its table slots, its registry owner (the
    // entry and its code stay) and the element under edit forget it.
    void hotkey_forget(const cView_element* element);
    // The element's code through its holder; 0 without one.
    static int hotkey_code_of(cView_element* element);

private:
    void point_registry_at_user_folder();
    text256 user_folder_ = {};

public:
    // ---- panels: the main window's panel columns (the shell's panel set) ----
    // The columns in drawing and hit-testing order, the page whose brush
    // controls are current, and the column that scrolls with the window's
    // height. The shell owns all of them; pointers only, never followed here.
    std::vector<cPanel_column*> panel_columns;
    cPanel_page* current_brush_page = nullptr;
    cPanel_column* head_column = nullptr;
};
extern cView_controller g_view_controller;

// The current viewport and its camera: the camera the program works with.
cViewport& current_viewport();
cCamera& current_camera();

// A copy of the current camera for worker threads: published on the main
// thread (the display frame does so as it starts), read from any thread.
void publish_current_camera();
cCamera published_camera();

// The projection of a viewport in a window of the given height.
cViewport_projection viewport_projection(const cViewport& viewport, int window_height);
// Sets up the GL viewport, projection and model-view (the camera's look-at)
// of the viewport in the window (g_window_height) and stores the matrices
// in g_gl_matrices for the screen projections.
void apply_viewport_projection(const cViewport& viewport);
// Reads the current GL matrices and viewport into g_gl_matrices.
void store_gl_matrices();

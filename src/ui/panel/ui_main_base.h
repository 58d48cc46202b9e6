#pragma once
// cUI_main_base: the part of the main UI object that the toolkit itself
// relies on. The shell's main UI object derives from it and adds its panels,
// strips and builders; the toolkit reaches the one live object through
// ui_main().
//
// It holds the panel list (the drawing order: first drawn lowest, the last is
// the top-most; offered the mouse in reverse), the deferred action queue, the
// builders' cursors (last added element, menu being filled), the element that
// took the last mouse event, the popup panel with the drop-down and menu it
// shows, the main settings registry, the metrics, the lock of the panels'
// edge handles, and the covering tests between panels.
//
// The drag pointers and the release actions are plain globals
// (g_dragged_element, g_scrolled_panel, g_release_actions): one of each for
// the program.
//
// Main thread only. The object is not polymorphic; derived objects are never
// destroyed through a base pointer.
#include <cstdint>
#include <vector>

#include "foundation/value_registry.h"
#include "ui/element/ui_action.h"
#include "ui/panel/panel.h"
#include "ui/theme/ui_theme.h"

class ui_element;
class ui3_Menu;

// The element holding the left-button drag (drag and drop sources and the
// pointer capture of value-dragging widgets), or null.
extern ui_element* g_dragged_element;
// The panel being scrolled with the right button, or null.
extern cTri_UI_Panel* g_scrolled_panel;
// Actions run once at left-button release (then emptied).
extern std::vector<cUI_action> g_release_actions;

class cUI_main_base {
public:
    // Becomes the live object (ui_main()) until it is destroyed; the one it
    // replaced is live again afterwards. With install_metrics its metrics are
    // the toolkit's (ui_metrics()) for as long. The popup panel (placement
    // 0, 1, 0, 1, hidden) is registered at once unless register_popup is
    // false: a derived object registers it itself at its place in the
    // drawing order.
    explicit cUI_main_base(bool register_popup = true, bool install_metrics = true);
    ~cUI_main_base();
    cUI_main_base(const cUI_main_base&) = delete;
    cUI_main_base& operator=(const cUI_main_base&) = delete;

private:
    // Declared first so that it is built first and destroyed last: the
    // members' constructors and destructors (the popup panel's) already and
    // still see this object as the live one.
    struct cLive_guard {
        explicit cLive_guard(cUI_main_base* self);
        ~cLive_guard();
        cUI_main_base* self;
        cUI_main_base* previous;
        uint8_t installed_metrics = 0;
    } live_guard_;

public:
    cValue_registry settings_registry;  // the main settings file
    cUI_metrics metrics;
    std::vector<cTri_UI_Panel*> panel_list;  // not owned
    std::vector<ui_action_function> deferred_actions;
    ui_element* last_added_element = nullptr;  // builder cursor
    ui_element* last_input_element = nullptr;  // took the last mouse event
    int32_t last_input_type = 0;               // its type id
    ui3_Menu* menu_being_filled = nullptr;
    cTri_UI_Panel* current_panel = nullptr;  // being rendered or drawn; glows go to it
    cTri_UI_Panel popup_panel;
    cTri_UI_Panel* popup_source_panel = nullptr;  // the drop-down the popup shows
    ui_element* popup_source_menu = nullptr;      // the menu that opened it
    uint8_t lock_panel_resize = 0;                // "lock panels resize"
    // Called on every step of an edge drag, after the panels took their new
    // edges: the shell recomputes the viewport rectangle and re-places the
    // panels that follow it (null: nothing).
    ui_action_function after_panel_resize = nullptr;

    // ---- deferred actions ----
    // Appends the function unless it is null or already queued.
    void queue_action(ui_action_function function);

    // ---- panel list and marks ----
    void mark_all_dirty(bool skip = false);
    // The first shown panel (from the first) with the backdrop flag, or null.
    cTri_UI_Panel* modal_panel() const;
    // False for null; true when no modal panel is open or it is the modal one.
    bool panel_accepts_input(const cTri_UI_Panel* panel) const;
    // Appends to the current panel's glows when the metrics' glow byte is on.
    void add_glow_rect(const cUI_glow& glow);

    // ---- popup ----
    // The popup becomes a copy of the source (sharing its sections), shown,
    // with a released cache, dirty; returns the menu.
    ui_element* open_popup(cTri_UI_Panel* source, ui_element* menu);
    // Hides the popup, forgets the drop-down and menu, and forgets the
    // sections it shared with the drop-down (they may be destroyed or
    // rebuilt while the popup is closed).
    void close_popup();
    bool popup_is_open() const;

    // ---- covering and pointer tests (window pixels) ----
    // A shown panel after p in the list whose shrunk rectangle (x + 1, y + 1,
    // w - 2, h - 2) overlaps r, edges included.
    bool rect_covered_after(const ui_element& r, const cTri_UI_Panel* p) const;
    bool panel_is_covered(const cTri_UI_Panel* p) const;
    // Against the current panel; false without one.
    bool element_is_covered(const ui_element& e) const;
    // A shown panel before p whose shrunk rectangle meets p's.
    bool panel_overlaps_lower(const cTri_UI_Panel* p) const;
    // The pointer lies over an enabled edge handle of the current panel.
    bool mouse_on_panel_edge() const;
    // An element is dragged or a panel is scrolled.
    bool ui_drag_active() const;

    // Drawing, input, menus and scrolling
    // The shell's panels whose drawing and scrolling differ (null: none).
    struct cPanel_roles {
        cTri_UI_Panel* help = nullptr;                 // its overlay shows while a popup is open
        cTri_UI_Panel* library_middle = nullptr;       // brush library: footer strip, section index
        cTri_UI_Panel* library_lower = nullptr;        // brush library: section index
        cTri_UI_Panel* brush_editor_header = nullptr;  // shown: no footer; hints only while following
        cTri_UI_Panel* brush_editor_right = nullptr;   // shown: no left bar on the library panels
    } panel_roles;
    uint8_t brush_editor_follows_viewport = 1;
    uint8_t brush_library_view = 2;  // 0 hides the library footer
    text256 library_footer_text = {};

    // Spinners and settings strips the toolkit's widgets reach.
    std::vector<ui_element*> radial_spinners;  // the radial symmetry spinners, not owned
    uint8_t radial_spinner_limit = 16;          // their common maximum
    uint8_t heavy_brush_warning = 1;            // the very-heavy-form notice of the brush preview
    uint8_t drag_button_kind = 0;               // drag-value button being operated, 1..6; 0 none
    cTri_UI_Panel* drawing_settings_panel = nullptr;  // the drawing settings strip, not owned
};

// The live main UI object: the most recently constructed one still alive, or
// a toolkit default built on first use when there is none (it keeps the
// built-in metrics record).
cUI_main_base& ui_main();

// Runs every queued function in order (functions queued meanwhile run in the
// same pass), empties the queue and marks every panel dirty; nothing for an
// empty queue.
void ui_run_deferred_actions();

// The refresh pass before the 3D scene: every shown dirty panel renders its
// cache, in list order, with current_panel set to it (every panel is marked
// dirty first while an element is dragged).
void ui_refresh_dirty_panels();
// The panels' part of the UI pass: halos and cache checks, the cached images
// (a panel under the mouse is marked dirty), the glows, the overlays.
void ui_draw_panels();
// The glow spots of every shown panel of the list, blended additively (GL).
void draw_panel_glows_additive(const std::vector<cTri_UI_Panel*>& panels);

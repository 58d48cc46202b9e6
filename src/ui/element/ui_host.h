#pragma once
// What the UI toolkit asks of the application shell that sits above it: the
// pulse and the clock, the modal flag, the status line, the drop test, the
// operating system's theme. One replaceable table with quiet defaults; the
// shell installs its own, tests install fakes. Main thread only, except
// clock_seconds (any thread).
#include <cstdint>

#include "foundation/text.h"

class ui_element;

class cUI_host {
public:
    virtual ~cUI_host() = default;

    // |sin(running time x speed)|, the angle in degrees: 0..1 (default 0).
    virtual float pulse(float speed);
    // Monotonic seconds since an arbitrary start (default: the steady clock).
    virtual double clock_seconds();
    // A modal panel takes all input (default false).
    virtual bool modal_open();
    // The status line text of this frame: set keeps a bounded copy.
    virtual void set_status_line(const char* text);
    virtual const char* status_line();
    // Dropping the dragged element on the target is allowed (default false).
    virtual bool ui_drop_allowed(const ui_element* dragged, const ui_element* target);
    // The desktop prefers dark windows; an unreadable setting counts as dark
    // (default true).
    virtual bool os_uses_dark_theme();
    // The main UI's "highlight places for drag & drop" option (default false).
    virtual bool drop_highlight();

    // ---- widgets ----
    // The main UI's hotkey showing mode: buttons and switches show their
    // hotkey labels (default false).
    virtual bool hotkey_showing_mode() { return false; }

protected:
    text256 status_ = {};

public:
    // ---- asked by the message list (ui/messages) ----
    // The version check found a program version newer than the running one
    // (default false).
    virtual bool newer_version_found();
    // The message area changed: the main UI places its sculpt options panel
    // above it again (default nothing).
    virtual void place_sculpt_options();

    // ---- asked by the theme's hover marks and the panels' drawing and scrolling ----
    // The pointer is busy in the viewport: a left press that began outside
    // the UI is held, or a camera or workplane gesture runs; no hover marks,
    // scroll bars or hints then (default false).
    virtual bool pointer_busy_in_viewport() { return false; }
    // The brush library's selected category: "" when none (default "").
    virtual const char* selected_brush_category() { return ""; }
    // A brush category is selected in the brush library (default false).
    virtual bool brush_category_selected() { return false; }
    // The category stands in the downloaded list of embedded brush
    // categories (default false).
    virtual bool is_embedded_brush_category(const char*) { return false; }

    // ---- asked by the hint panel (ui/messages) ----
    // The main UI rebuilds its quick actions panel (after a help-preview run
    // whose framebuffers could not all be made). Default: nothing.
    virtual void rebuild_quick_actions_panel();

public:
    // ---- asked by the text edit (widgets/text_edit) ----
    // The clipboard's text, written into the 256-character buffer, at most
    // 255 characters (default: empty).
    virtual void read_clipboard_text(char* out) { out[0] = 0; }
    // The running seconds of the 20 ms timer, wrapping to 0 after 360 s:
    // the caret blinks by it (default: the clock modulo 360).
    virtual double timer_seconds();
    // ---- asked by the brush-library, welcome, modifier and drag-value buttons (ui/widgets) ----
    // The bone-mesh editor's refresh after a brush was picked into one of its
    // slots (default nothing).
    virtual void bone_record_brush_chosen() {}
    // The brush library's preset tile of the brush at the index, a square of
    // the side centred at (cx, cy) (default nothing).
    virtual void draw_brush_preset_tile(int brush_index, int cx, int cy, int side)
    {
        (void)brush_index, (void)cx, (void)cy, (void)side;
    }
    // Tool and mode changes of the welcome buttons (defaults: nothing).
    virtual void set_tool_mode(int32_t tool) { (void)tool; }
    virtual void enter_mesh_mode() {}
    virtual void enter_bone_mode() {}
    virtual void leave_bone_mode_for_drawing() {}
    virtual void set_bone_tool_mode(uint8_t mode) { (void)mode; }
    virtual void basic_brushes_mode_on() {}
    virtual void basic_brushes_mode_off() {}
    // The replace-scene file dialog and load.
    virtual void cmd_replace_scene() {}
    // The application state's gizmo-display flag is set.
    virtual void show_gizmos() {}
    virtual void close_help_panel() {}
    virtual void close_welcome_panel() {}
    // The render worker's depth-mask mode unless it already is in it, and
    // the render mode that suits the tool (defaults: the render worker's).
    virtual void switch_to_depth_mask_mode();
    virtual void auto_switch_render_mode();
    // Shared panel callbacks: the selected object's modifier panel and the
    // brush editor rebuilt (defaults nothing), every panel marked dirty
    // (default: the main UI's mark_all_dirty).
    virtual void rebuild_object_modifiers_panel() {}
    virtual void rebuild_brush_editor() {}
    virtual void mark_ui_dirty();
    // The modifier catalogue shows its list view: static sprites instead of
    // the animated previews in landscape buttons (default false).
    virtual bool modifier_catalogue_list_view() { return false; }
    // The active navigation scheme's mouse button (0 left, 1 middle, 2 right)
    // and modifier-key text ("+ alt") of a drag kind's gesture (defaults 0, "").
    virtual int navigation_button(int drag_kind) { return (void)drag_kind, 0; }
    virtual const char* navigation_keys(int drag_kind) { return (void)drag_kind, ""; }

    // ---- asked by the brush section editor (ui/elements) ----
    // The shown byte of the panel set's form editing column, or null when the
    // shell has none (default null).
    virtual uint8_t* form_column_shown() { return nullptr; }

    // ---- asked by the element buttons and switches (widgets/element_buttons) ----
    // The hotkey edit mode: keys are assigned to the hovered element instead
    // of being dispatched or typed (default false).
    virtual bool hotkey_edit_mode() { return false; }
    // The shell's overlay of that mode over an element carrying a key code:
    // it pulses, clears the key on a right click and shows the key's name
    // (default: nothing).
    virtual void draw_hotkey_edit_overlay(ui_element&) {}
};

// nullptr restores the quiet defaults.
void install_ui_host(cUI_host* host);
cUI_host& ui_host();

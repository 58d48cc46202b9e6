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

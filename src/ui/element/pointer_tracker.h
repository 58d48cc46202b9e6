#pragma once
// The pointer state the UI toolkit reads: position, buttons, press and drag
// positions, the pending-press latch and the wheel step, with the click and
// drag queries built on them. The shell's pointer tracker derives from this
// base and installs itself; until then (and in headless tests) a default
// instance serves, which tests script through its fields or the event
// helpers. Main thread only.
#include <cstdint>

#include "foundation/vec3.h"

enum ePointer_button : uint8_t {
    pointer_left = 0,
    pointer_middle = 1,
    pointer_right = 2,
    pointer_left_latch = 3,   // a left press not yet consumed by a click
    pointer_right_latch = 4,
};

class cPointer_tracker_base {
public:
    virtual ~cPointer_tracker_base() = default;

    // 0 wheel up, 1 wheel down, 2 idle (the step has been taken).
    uint8_t wheel_direction = 2;
    int16_t x = 0;
    int16_t y = 0;
    // The last left press; then the clamped drag position of left_drag_delta.
    cScreen_point left_drag{0, 0};
    cScreen_point right_drag{0, 0};
    // Held: left, middle, right; then the left- and right-press latches.
    uint8_t buttons[5] = {0, 0, 0, 0, 0};

    // ---- events (the mouse callback, or a test) ----
    void move_to(int px, int py);
    // A button (0 left, 1 middle, 2 right) goes down or up at (px, py). A left
    // press sets the left latch (clears it when it is still set) and the press
    // position, a right press the right latch and position; every other button
    // event clears both latches.
    void button_event(int button, bool down, int px, int py);
    // The latch and press-position part of button_event alone, for the
    // shell's mouse callback, which records the buttons itself.
    void press_latch_event(int button, bool down, int px, int py);
    // A wheel step: 0 up, 1 down.
    void wheel(uint8_t direction) { wheel_direction = direction; }
    // Everything back to the initial state.
    void reset();

    // ---- queries ----
    // px in [l, l + w), py in [t, t + h).
    bool is_inside(int l, int t, int w, int h) const;
    // While the left button is held and left_drag lies in the half-open
    // rectangle: left_drag minus the current position, and left_drag follows
    // the pointer clamped to [l, l + w] x [t, t + h]; (0, 0) otherwise.
    cScreen_point left_drag_delta(int l, int t, int w, int h);
    // The same for the right button, with the rectangle closed on all sides.
    cScreen_point right_drag_delta(int l, int t, int w, int h);
    // The current position within [cx - w, cx + w] x [cy - h, cy + h], the
    // press strictly inside (cx, cx + w) x (cy, cy + h) and the left latch
    // set: true, and the latch is cleared (one click per press).
    bool take_click_in_rect(int cx, int cy, int w, int h);
    // (|press - position| - line width) / (1.5 units - line width), 0..1.
    float drag_progress() const;
    bool pending_press() const { return buttons[pointer_left_latch] != 0; }
    bool any_button_held() const { return buttons[0] || buttons[1] || buttons[2]; }
};

// nullptr restores the default instance.
void install_pointer_tracker(cPointer_tracker_base* tracker);
cPointer_tracker_base& ui_pointer();

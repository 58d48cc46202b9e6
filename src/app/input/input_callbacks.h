#pragma once
// The six windowing-layer input callbacks and what they share: every key,
// mouse, wheel and motion event enters here. They keep the key tables and
// the modifier flags, feed the pointer tracker, edit the active text field,
// change the brush radius, dispatch or assign hotkeys, route clicks to the
// panels, drive the camera and workplane gestures of the navigation scheme,
// and start, sample and finish strokes. Main thread only.
//
// Gates: nothing happens while a scene file is written or a progress screen
// is drawn (motion checks only the progress screen); the key callbacks wait
// for the application to be ready; the mouse callback records buttons only
// once it is.
#include <cstdint>

// What a character key means after Caps Lock and Ctrl are folded in.
struct cKey_translation {
    uint8_t held = 0;      // the key-held table entry
    int hotkey = 0;        // the code dispatched (with ctrl) or assigned
    bool ctrl = false;     // the Ctrl flag of the dispatch; assignments add 255
    bool dispatch = true;  // false: neither dispatched nor assigned
};

// Caps Lock swaps the case of letters only (the platform delivers them
// already swapped, so this gives back what the key says); a control
// character 1..26 with Ctrl alone held is its letter with Ctrl, whatever
// Caps Lock says, and with more modifiers (Ctrl+Shift) nothing. Any other
// character with Ctrl alone held is offset by 96, as the hotkey table
// stores Ctrl codes. Backspace, Tab and Enter are never dispatched.
cKey_translation translate_key(uint8_t character, bool caps_lock, bool ctrl_only);

void on_keyboard(unsigned char character, int x, int y);
void on_keyboard_up(unsigned char character, int x, int y);
void on_special_key(int key, int x, int y);
void on_special_key_up(int key, int x, int y);
// button 0 left, 1 middle, 2 right, 3 wheel up, 4 wheel down (5..8, the
// side buttons, are ignored); state 0 pressed, 1 released.
void on_mouse(int button, int state, int x, int y);
void on_motion(int x, int y);

// A wheel step (0 up, 1 down): the camera dollies by the window height / 32
// unless the pointer is over the UI, which scrolls with it.
void wheel_zoom_step(uint8_t direction);

// The shared brush radius times the factor, clamped by the radius setter.
void scale_brush_radius(float factor);

// The special-key codes of the windowing layer that the callbacks name.
constexpr int k_special_left = 100;
constexpr int k_special_up = 101;
constexpr int k_special_right = 102;
constexpr int k_special_down = 103;

// Registers the six callbacks with freeglut (motion for both dragged and
// passive motion).
void register_input_callbacks();

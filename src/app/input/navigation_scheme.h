#pragma once
// cNavigation_scheme (g_navigation_scheme): which mouse button and which
// modifier keys move the camera (orbit, pan, zoom) and the workplane
// (rotate, move in its plane, move along its normal) under each of the nine
// presets, whether such a gesture is held right now, and the short labels
// the hint bar and the help texts show. The table is data
// (navigation_scheme.cpp); every test reads the current buttons and keys, so
// the record holds nothing but the scheme byte. Main thread only. (The
// "Kitbash allign" test lives with the stroke state, which reads it.)
#include <cstdint>

// The six gestures, in the order of the scheme table's columns.
enum eNavigation_gesture : uint8_t {
    k_gesture_orbit = 0,
    k_gesture_pan = 1,
    k_gesture_zoom = 2,
    k_gesture_workplane_rotate = 3,
    k_gesture_workplane_move_xy = 4,
    k_gesture_workplane_move_z = 5,
};
constexpr int k_navigation_gesture_count = 6;
constexpr int k_navigation_scheme_count = 9;
// The button code of the wheel: a gesture on it is never held as a drag.
constexpr uint8_t k_navigation_wheel = 4;

// What the gesture tests read: the three mouse buttons, Space (it stands in
// for the middle button), the modifier keys by the asynchronous key state,
// and the letter keys scheme 2 ("Softimage") adds.
struct cGesture_inputs {
    bool left = false, middle = false, right = false;
    bool space = false;
    bool ctrl = false, alt = false, shift = false;
    bool key_s = false, key_d = false;
};

// The one-button test of the pointer tracker: button 0 left held, middle and
// right not; 1 left and right not held and the middle button or Space held;
// 2 right held, left and middle not; any other value (the wheel) false.
bool only_button_held(const cGesture_inputs& in, int button);

// The scheme table: the gesture is held under the scheme (0..8) with these
// inputs; false for any other scheme value.
bool navigation_gesture_held(int scheme, eNavigation_gesture gesture, const cGesture_inputs& in);
// The gesture's button code (0 left, 1 middle, 2 right, 4 wheel); 0 outside 0..8.
int navigation_gesture_button(int scheme, eNavigation_gesture gesture);
// The gesture's label ("+ alt", "wheel only"...); "" where no key is needed
// and outside 0..8.
const char* navigation_gesture_label(int scheme, eNavigation_gesture gesture);

class cNavigation_scheme {
public:
    uint8_t type = 0;  // 0..8 (the help panel's radio switches)

    int orbit_button() const { return navigation_gesture_button(type, k_gesture_orbit); }
    int pan_button() const { return navigation_gesture_button(type, k_gesture_pan); }
    int zoom_button() const { return navigation_gesture_button(type, k_gesture_zoom); }
    int workplane_rotate_button() const { return navigation_gesture_button(type, k_gesture_workplane_rotate); }
    int workplane_move_xy_button() const { return navigation_gesture_button(type, k_gesture_workplane_move_xy); }
    int workplane_move_z_button() const { return navigation_gesture_button(type, k_gesture_workplane_move_z); }

    // Each writes its label into a 256-character text and returns it.
    char* orbit_label(char* out) const { return label(k_gesture_orbit, out); }
    char* pan_label(char* out) const { return label(k_gesture_pan, out); }
    char* zoom_label(char* out) const { return label(k_gesture_zoom, out); }
    char* workplane_rotate_label(char* out) const { return label(k_gesture_workplane_rotate, out); }
    char* workplane_move_xy_label(char* out) const { return label(k_gesture_workplane_move_xy, out); }
    char* workplane_move_z_label(char* out) const { return label(k_gesture_workplane_move_z, out); }

    // With the live buttons (g_pointer_tracker), Space and letters
    // (g_keys_held) and modifier keys (asynchronous key state).
    bool orbit_active() const { return active(k_gesture_orbit); }
    bool pan_active() const { return active(k_gesture_pan); }
    bool zoom_active() const { return active(k_gesture_zoom); }
    bool workplane_rotate_active() const { return active(k_gesture_workplane_rotate); }
    bool workplane_move_xy_active() const { return active(k_gesture_workplane_move_xy); }
    bool workplane_move_z_active() const { return active(k_gesture_workplane_move_z); }
    bool active(eNavigation_gesture gesture) const;
    char* label(eNavigation_gesture gesture, char* out) const;

    // The "fit" (frame selected) key: 'z' for scheme 1, 'o' for 4, 'a' for 6
    // and 7, 'f' otherwise; its label upper case ("Z").
    int frame_selected_key() const;
    char* frame_selected_key_label(char* out) const;

    // Backspace, Tab and Enter are never hotkeys.
    static bool is_never_hotkey(int code) { return code == 8 || code == 9 || code == 13; }
};
extern cNavigation_scheme g_navigation_scheme;

// The live inputs of the gesture tests.
cGesture_inputs live_gesture_inputs();

// Modifier tests on the asynchronous key state (a key counts as down when
// it is down or was pressed since the last query).
bool no_modifier_down();
bool alt_only_down();
bool ctrl_only_down();
bool shift_only_down();
bool ctrl_alt_only_down();
// Ctrl, Alt and Shift each down or up as the bytes say.
bool modifiers_exactly(bool ctrl, bool alt, bool shift);
// Shift and Ctrl down, Alt up (the camera-align click, the hint bar).
bool shift_ctrl_down();
// Esc by the key-held table.
bool escape_key_held();

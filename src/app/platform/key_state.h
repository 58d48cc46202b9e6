#pragma once
// The asynchronous key state: which keys are down outside the input
// callbacks, and Caps Lock. By default read from the X server
// (x11_key_state.cpp: XQueryKeymap and the Caps Lock indicator, on the
// shell's query connection); tests install a fake source. Any thread.
#include <cstdint>

// Virtual key codes (letters and digits are their upper-case characters).
constexpr int k_vk_backspace = 0x08;
constexpr int k_vk_tab = 0x09;
constexpr int k_vk_enter = 0x0D;
constexpr int k_vk_shift = 0x10;
constexpr int k_vk_control = 0x11;
constexpr int k_vk_alt = 0x12;
constexpr int k_vk_caps_lock = 0x14;
constexpr int k_vk_escape = 0x1B;
constexpr int k_vk_space = 0x20;
constexpr int k_vk_left = 0x25;
constexpr int k_vk_up = 0x26;
constexpr int k_vk_right = 0x27;
constexpr int k_vk_down = 0x28;
constexpr int k_vk_delete = 0x2E;
constexpr int k_vk_f1 = 0x70;  // F1..F12 are 0x70..0x7B
constexpr int k_vk_count = 256;

// Where the key state comes from. The default methods ask the X server;
// without one every key is up and Caps Lock off.
class cKey_state_source {
public:
    virtual ~cKey_state_source() = default;
    // The key is held now (either Shift, Ctrl or Alt for the three).
    virtual bool key_held(int vk);
    // The Caps Lock indicator is on (Caps Lock toggled on).
    virtual bool caps_lock_toggled();
};
void install_key_state_source(cKey_state_source* source);  // nullptr restores the X server

// 1 when the key is down now or was pressed (note_key_pressed) since the
// previous query of that key, else 0. The query takes the "pressed" mark.
int async_key_down(int vk);
// The keyboard callbacks report each press here, so that a key pressed and
// released between two queries still counts once. Codes outside 0..255 are
// ignored.
void note_key_pressed(int vk);
// Caps Lock is toggled on or its key is held now.
bool caps_lock_on();

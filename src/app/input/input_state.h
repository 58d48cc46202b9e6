#pragma once
// The keyboard half of the input state: the key-held tables, the modifier
// flags, and what the callbacks need of the windowing layer (the modifier
// bits of the event being handled, redisplay requests) behind one small
// replaceable table that tests fake. The keyboard beyond the events (the
// asynchronous key state, Caps Lock) is the platform's key state
// (platform/key_state.h). Main thread only.
#include <cstdint>

// 1 while the key with this character code is held (written by the key
// callbacks; Caps Lock and Ctrl folded as the hotkeys see them).
extern uint8_t g_keys_held[256];
// 1 while the special key (the windowing layer's code, below 256) is held.
// Apart from g_keys_held: the special codes 100..117 would otherwise stand
// for letters (Shift_L 112 'p', Ctrl_R 115 's').
extern uint8_t g_special_keys_held[256];
// In callbacks: this modifier and no other is reported for the event; every
// 20 ms: the plain key-down state of the modifier.
extern uint8_t g_shift_only;
extern uint8_t g_ctrl_only;
extern uint8_t g_alt_only;

// The windowing layer's modifier bits of an event (as freeglut reports them).
constexpr int k_window_shift = 1;
constexpr int k_window_ctrl = 2;
constexpr int k_window_alt = 4;

struct cModifier_keys {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

class cInput_platform {
public:
    virtual ~cInput_platform() = default;
    // The modifier bits of the event being handled (k_window_*); the
    // default asks freeglut, which knows them only inside its callbacks.
    virtual int window_modifiers();
    // A frame is wanted soon (glutPostRedisplay), or drawn at once.
    virtual void post_redisplay();
    virtual void draw_frame_now();
};
// nullptr restores the default.
void install_input_platform(cInput_platform* platform);
cInput_platform& input_platform();

// Ctrl, Alt and Shift by the asynchronous key state (down, or pressed since
// the last query).
cModifier_keys async_modifier_keys();
// What the keyboard callbacks tell the asynchronous key state of a press:
// a character key and a special key of the windowing layer.
void note_character_pressed(unsigned char character);
void note_special_key_pressed(int key);

// The three flags from the event's modifier bits: each set when its
// modifier is the only one reported. Every key, special-key and mouse event
// starts with it.
void refresh_modifier_flags();
// The 20 ms tick's refresh: each flag = its modifier is down by the
// asynchronous key state.
void poll_modifier_keys();

// Both key tables and the flags cleared (tests, and a lost keyboard focus).
void clear_key_state();

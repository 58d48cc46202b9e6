// The key tables, the modifier flags and the platform table's defaults.
#include "app/input/input_state.h"

#include <GL/freeglut.h>

#include "app/platform/key_state.h"
#include "render/display_frame.h"

#include <algorithm>
#include <iterator>

// Holds the key tables and modifier flags that the input code shares, and turns key events into
// virtual codes for the asynchronous key state. The flags have two writers with different
// meanings: refresh_modifier_flags sets one only when its modifier is alone, poll_modifier_keys
// sets each independently, so the last call decides what a reader sees. Windowing calls go through
// a replaceable cInput_platform.
uint8_t g_keys_held[256] = {};
uint8_t g_special_keys_held[256] = {};
uint8_t g_shift_only = 0;
uint8_t g_ctrl_only = 0;
uint8_t g_alt_only = 0;

int cInput_platform::window_modifiers() { return glutGetModifiers(); }


void cInput_platform::post_redisplay()
{
    // glutPostRedisplay marks the current window, so with none (glutGetWindow gives 0) the request
    // is dropped.
    if (glutGetWindow() != 0) glutPostRedisplay();
}

void cInput_platform::draw_frame_now() { display_frame(); }

namespace {
cInput_platform g_default_platform;
cInput_platform* g_platform = &g_default_platform;
}  // namespace

// The pointer is borrowed: the object must outlive its installation. Falling back on null keeps
// g_platform valid for input_platform to dereference.
void install_input_platform(cInput_platform* platform) { g_platform = platform ? platform : &g_default_platform; }

cInput_platform& input_platform() { return *g_platform; }

cModifier_keys async_modifier_keys()
{
    cModifier_keys k;
    k.ctrl = async_key_down(k_vk_control) != 0;
    k.alt = async_key_down(k_vk_alt) != 0;
    k.shift = async_key_down(k_vk_shift) != 0;
    return k;
}

void note_character_pressed(unsigned char character)
{
    int vk = -1;
    // Letters map to their capitals, so 'a' and 'A' both give 65. Control character 19 gives 65 +
    // 19 - 1 = 83, 'S'.
    if (character >= 'a' && character <= 'z')
        vk = character - 'a' + 'A';
    else if ((character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9'))
        vk = character;
    else if (character >= 1 && character <= 26 && character != 8 && character != 9 && character != 13)
        vk = 'A' + character - 1;  // a Ctrl letter
    else if (character == 8 || character == 9 || character == 13 || character == 27 || character == ' ')
        vk = character;  // the virtual codes of these keys are their characters
    if (vk >= 0) note_key_pressed(vk);
}

void note_special_key_pressed(int key)
{
    // freeglut's codes: F1..F12 1..12, arrows 100..103, Shift 112/113,
    // Ctrl 114/115, Alt 116/117, Delete 127.
    if (key >= 1 && key <= 12)
        note_key_pressed(k_vk_f1 + key - 1);
    else if (key >= 100 && key <= 103) {
        // The order must follow the codes from 100 up: key 102 picks index 2, right.
        const int arrows[4] = {k_vk_left, k_vk_up, k_vk_right, k_vk_down};
        note_key_pressed(arrows[key - 100]);
    } else if (key == 112 || key == 113)
        note_key_pressed(k_vk_shift);
    else if (key == 114 || key == 115)
        note_key_pressed(k_vk_control);
    else if (key == 116 || key == 117)
        note_key_pressed(k_vk_alt);
    else if (key == 127)
        note_key_pressed(k_vk_delete);
}

void refresh_modifier_flags()
{
    const int m = input_platform().window_modifiers();
    // The mask drops other bits before the comparison. Shift with Ctrl gives 3, which equals no
    // single bit, so all three flags become 0.
    const int all = k_window_shift | k_window_ctrl | k_window_alt;
    g_shift_only = (m & all) == k_window_shift ? 1 : 0;
    g_ctrl_only = (m & all) == k_window_ctrl ? 1 : 0;
    g_alt_only = (m & all) == k_window_alt ? 1 : 0;
}

void poll_modifier_keys()
{
    const cModifier_keys k = async_modifier_keys();
    g_ctrl_only = k.ctrl ? 1 : 0;
    g_shift_only = k.shift ? 1 : 0;
    g_alt_only = k.alt ? 1 : 0;
}

void clear_key_state()
{
    // The asynchronous key state is not touched here, so a later poll can set the flags again.
    std::fill(std::begin(g_keys_held), std::end(g_keys_held), uint8_t{0});
    std::fill(std::begin(g_special_keys_held), std::end(g_special_keys_held), uint8_t{0});
    g_shift_only = g_ctrl_only = g_alt_only = 0;
}

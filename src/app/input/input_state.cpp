// The key tables, the modifier flags and the platform table's defaults.
#include "app/input/input_state.h"

#include <GL/freeglut.h>

#include "render/display_frame.h"

#include <algorithm>
#include <iterator>

uint8_t g_keys_held[256] = {};
uint8_t g_special_keys_held[256] = {};
uint8_t g_shift_only = 0;
uint8_t g_ctrl_only = 0;
uint8_t g_alt_only = 0;

int cInput_platform::window_modifiers() { return glutGetModifiers(); }

cModifier_keys cInput_platform::async_modifiers()
{
    cModifier_keys k;
    k.ctrl = g_ctrl_only != 0;
    k.alt = g_alt_only != 0;
    k.shift = g_shift_only != 0;
    return k;
}

bool cInput_platform::caps_lock_on() { return false; }

void cInput_platform::post_redisplay()
{
    if (glutGetWindow() != 0) glutPostRedisplay();
}

void cInput_platform::draw_frame_now() { display_frame(); }

namespace {
cInput_platform g_default_platform;
cInput_platform* g_platform = &g_default_platform;
}  // namespace

void install_input_platform(cInput_platform* platform) { g_platform = platform ? platform : &g_default_platform; }

cInput_platform& input_platform() { return *g_platform; }

cModifier_keys async_modifier_keys() { return input_platform().async_modifiers(); }

void refresh_modifier_flags()
{
    const int m = input_platform().window_modifiers();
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
    std::fill(std::begin(g_keys_held), std::end(g_keys_held), uint8_t{0});
    std::fill(std::begin(g_special_keys_held), std::end(g_special_keys_held), uint8_t{0});
    g_shift_only = g_ctrl_only = g_alt_only = 0;
}

// The key state from the X server: the keyboard map of XQueryKeymap for the
// keys held, the Caps Lock indicator of XKB for its toggle. Virtual keys
// become key codes through their key symbols; a key without a key code on
// this keyboard is never down.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "app/platform/key_state.h"
#include "app/platform/x11_display.h"

namespace {

// The key symbols of a virtual key: up to two (left and right modifiers).
int key_symbols(int vk, KeySym out[2])
{
    if (vk >= 'A' && vk <= 'Z') return out[0] = XK_a + (vk - 'A'), 1;
    if (vk >= '0' && vk <= '9') return out[0] = XK_0 + (vk - '0'), 1;
    if (vk >= k_vk_f1 && vk < k_vk_f1 + 12) return out[0] = XK_F1 + (vk - k_vk_f1), 1;
    switch (vk) {
    case k_vk_shift: out[0] = XK_Shift_L, out[1] = XK_Shift_R; return 2;
    case k_vk_control: out[0] = XK_Control_L, out[1] = XK_Control_R; return 2;
    case k_vk_alt: out[0] = XK_Alt_L, out[1] = XK_Alt_R; return 2;
    case k_vk_caps_lock: out[0] = XK_Caps_Lock; return 1;
    case k_vk_escape: out[0] = XK_Escape; return 1;
    case k_vk_space: out[0] = XK_space; return 1;
    case k_vk_backspace: out[0] = XK_BackSpace; return 1;
    case k_vk_tab: out[0] = XK_Tab; return 1;
    case k_vk_enter: out[0] = XK_Return; return 1;
    case k_vk_left: out[0] = XK_Left; return 1;
    case k_vk_up: out[0] = XK_Up; return 1;
    case k_vk_right: out[0] = XK_Right; return 1;
    case k_vk_down: out[0] = XK_Down; return 1;
    case k_vk_delete: out[0] = XK_Delete; return 1;
    default: return 0;
    }
}

} // namespace

bool cKey_state_source::key_held(int vk)
{
    KeySym syms[2];
    const int n = key_symbols(vk, syms);
    if (n == 0) return false;
    cX11_query_display query;
    Display* d = query.display();
    if (!d) return false;
    char keys[32];
    XQueryKeymap(d, keys);
    for (int i = 0; i < n; ++i) {
        const KeyCode code = XKeysymToKeycode(d, syms[i]);
        if (code != 0 && (keys[code >> 3] >> (code & 7)) & 1) return true;
    }
    return false;
}

bool cKey_state_source::caps_lock_toggled()
{
    cX11_query_display query;
    Display* d = query.display();
    if (!d) return false;
    // The indicator named "Caps Lock"; keyboards that name none have it first.
    int index = 0;
    Bool on = False;
    if (XkbGetNamedIndicator(d, XInternAtom(d, "Caps Lock", False), &index, &on, nullptr, nullptr)) return on;
    unsigned int state = 0;
    if (XkbGetIndicatorState(d, XkbUseCoreKbd, &state) != Success) return false;
    return (state & 1u) != 0;
}

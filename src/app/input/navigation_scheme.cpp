// The navigation schemes as one table: per scheme and gesture a button and
// an exact modifier condition (Alt means Alt down with Ctrl and Shift up,
// none means all three up), from which the tests and the labels follow.
#include "app/input/navigation_scheme.h"

#include "app/input/input_state.h"
#include "app/input/pointer_tracker.h"
#include "foundation/text.h"

// Answers which mouse gesture is held under a navigation scheme, from one constant table, so that
// a gesture's test, button and label come from the same cell. A live query gathers buttons and
// keys into one cGesture_inputs, then requires the cell's button alone and its exact key
// condition. Schemes outside the table give false, button 0 or an empty label. The modifier tests
// at the end compare the same asynchronous key state directly, without the table.
cNavigation_scheme g_navigation_scheme;

namespace {

// The key condition of one gesture; the label follows from it.
enum eGesture_keys : uint8_t {
    keys_none,       // no modifier down
    keys_alt,
    keys_ctrl,
    keys_shift,
    keys_ctrl_alt,
    keys_alt_shift,
    keys_letter_s,   // no modifier down and 's' held
    keys_letter_d,   // no modifier down and 'd' held
    keys_wheel,      // the wheel alone: never held as a drag
};

struct cGesture_cell {
    uint8_t button;
    eGesture_keys keys;
};

// The first three match the cases of only_button_held. W has no case there, so a wheel cell
// already fails on its button.
constexpr uint8_t L = 0, M = 1, R = 2, W = k_navigation_wheel;

// Rows: schemes 0..8; columns: orbit, pan, zoom, workplane rotate, move xy, move z.
constexpr cGesture_cell k_table[k_navigation_scheme_count][k_navigation_gesture_count] = {
    {{L, keys_alt}, {M, keys_alt}, {R, keys_alt}, {L, keys_ctrl}, {M, keys_ctrl}, {R, keys_ctrl}},
    {{M, keys_alt}, {M, keys_none}, {M, keys_ctrl_alt}, {R, keys_alt}, {R, keys_none}, {R, keys_ctrl_alt}},
    {{R, keys_letter_s}, {L, keys_letter_s}, {M, keys_letter_s}, {R, keys_letter_d}, {L, keys_letter_d},
     {M, keys_letter_d}},
    {{R, keys_none}, {R, keys_shift}, {R, keys_ctrl}, {M, keys_none}, {M, keys_shift}, {M, keys_ctrl}},
    {{L, keys_alt}, {M, keys_alt}, {R, keys_alt}, {L, keys_ctrl}, {M, keys_ctrl}, {R, keys_ctrl}},
    {{M, keys_none}, {M, keys_shift}, {M, keys_ctrl}, {R, keys_none}, {R, keys_shift}, {R, keys_ctrl}},
    {{R, keys_none}, {R, keys_alt}, {R, keys_ctrl}, {M, keys_none}, {M, keys_alt}, {M, keys_ctrl}},
    {{L, keys_alt}, {L, keys_alt_shift}, {L, keys_ctrl_alt}, {R, keys_alt}, {R, keys_alt_shift},
     {R, keys_ctrl_alt}},
    {{R, keys_none}, {M, keys_none}, {W, keys_wheel}, {L, keys_ctrl}, {M, keys_ctrl}, {R, keys_ctrl}},
};

// Callers must check for nullptr, which stands for a scheme or gesture outside the table. The
// gesture is unsigned, so it needs only the upper bound.
const cGesture_cell* cell(int scheme, eNavigation_gesture gesture)
{
    if (scheme < 0 || scheme >= k_navigation_scheme_count || gesture >= k_navigation_gesture_count) return nullptr;
    return &k_table[scheme][gesture];
}

bool keys_hold(eGesture_keys keys, const cGesture_inputs& in)
{
    // Shared by the plain and letter conditions: with Ctrl down as well, holding S no longer
    // satisfies keys_letter_s.
    const bool none = !in.ctrl && !in.alt && !in.shift;
    switch (keys) {
    case keys_none: return none;
    case keys_alt: return in.alt && !in.ctrl && !in.shift;
    case keys_ctrl: return in.ctrl && !in.alt && !in.shift;
    case keys_shift: return in.shift && !in.ctrl && !in.alt;
    case keys_ctrl_alt: return in.ctrl && in.alt && !in.shift;
    case keys_alt_shift: return in.alt && in.shift && !in.ctrl;
    case keys_letter_s: return none && in.key_s;
    case keys_letter_d: return none && in.key_d;
    case keys_wheel: return false;
    }
    return false;
}

const char* keys_label(eGesture_keys keys)
{
    // A new key condition needs a case here and in keys_hold, or it gets an empty label and never
    // holds. The literals last for the whole run, so the returned pointer stays valid.
    switch (keys) {
    case keys_none: return "";
    case keys_alt: return "+ alt";
    case keys_ctrl: return "+ ctrl";
    case keys_shift: return "+ shift";
    case keys_ctrl_alt: return "+ alt + ctrl";
    case keys_alt_shift: return "+ alt + shift";
    case keys_letter_s: return "+ S";
    case keys_letter_d: return "+ D";
    case keys_wheel: return "wheel only";
    }
    return "";
}

}  // namespace

bool only_button_held(const cGesture_inputs& in, int button)
{
    switch (button) {
    case 0: return in.left && !in.middle && !in.right;
    // Space counts even with no mouse button pressed. The left and right cases ignore it, so Space
    // with a left drag is still a left drag.
    case 1: return !in.left && !in.right && (in.middle || in.space);
    case 2: return in.right && !in.left && !in.middle;
    default: return false;
    }
}

bool navigation_gesture_held(int scheme, eNavigation_gesture gesture, const cGesture_inputs& in)
{
    const cGesture_cell* c = cell(scheme, gesture);
    // The null check must come first. Under scheme 1, a middle drag with Alt passes the button
    // test for both orbit and pan, but only orbit's keys_alt holds; pan needs no modifier.
    return c && only_button_held(in, c->button) && keys_hold(c->keys, in);
}

int navigation_gesture_button(int scheme, eNavigation_gesture gesture)
{
    const cGesture_cell* c = cell(scheme, gesture);
    // The fallback 0 is also the left button's code, so the result alone cannot reveal an unknown
    // scheme.
    return c ? c->button : 0;
}

const char* navigation_gesture_label(int scheme, eNavigation_gesture gesture)
{
    const cGesture_cell* c = cell(scheme, gesture);
    return c ? keys_label(c->keys) : "";
}

// ---- the live record ----------------------------------------------------------

cGesture_inputs live_gesture_inputs()
{
    // The tracker fills only the buttons and Space. The modifiers and letters must be added below,
    // or conditions that need them would never hold.
    cGesture_inputs in = g_pointer_tracker.gesture_inputs();
    const cModifier_keys keys = async_modifier_keys();
    in.ctrl = keys.ctrl;
    in.alt = keys.alt;
    in.shift = keys.shift;
    // Only the lower-case entries are read, so this depends on how the key callbacks fold Caps
    // Lock before writing the table.
    in.key_s = g_keys_held[static_cast<uint8_t>('s')] != 0;
    in.key_d = g_keys_held[static_cast<uint8_t>('d')] != 0;
    return in;
}

bool cNavigation_scheme::active(eNavigation_gesture gesture) const
{
    return navigation_gesture_held(type, gesture, live_gesture_inputs());
}

char* cNavigation_scheme::label(eNavigation_gesture gesture, char* out) const
{
    return text_copy(out, navigation_gesture_label(type, gesture));
}

int cNavigation_scheme::frame_selected_key() const
{
    switch (type) {
    case 1: return 'z';
    case 4: return 'o';
    case 6:
    case 7: return 'a';
    // Any type without its own case, including one above 8, gets 'f'.
    default: return 'f';
    }
}

char* cNavigation_scheme::frame_selected_key_label(char* out) const
{
    // The shift to upper case works because every key returned above is a lower-case letter: 'z'
    // is 122 - 97 + 65 = 90, 'Z'. The second element ends the text.
    const char label[2] = {static_cast<char>(frame_selected_key() - 'a' + 'A'), 0};
    return text_copy(out, label);
}

// ---- modifier tests -------------------------------------------------------------

bool modifiers_exactly(bool ctrl, bool alt, bool shift)
{
    const cModifier_keys k = async_modifier_keys();
    // Equality also rejects extra modifiers: ctrl_only_down is false while Shift is down too.
    return k.ctrl == ctrl && k.alt == alt && k.shift == shift;
}

bool no_modifier_down() { return modifiers_exactly(false, false, false); }
bool alt_only_down() { return modifiers_exactly(false, true, false); }
bool ctrl_only_down() { return modifiers_exactly(true, false, false); }
bool shift_only_down() { return modifiers_exactly(false, false, true); }
bool ctrl_alt_only_down() { return modifiers_exactly(true, true, false); }
// The arguments run ctrl, alt, shift, so the middle false is what rules out Alt.
bool shift_ctrl_down() { return modifiers_exactly(true, false, true); }
// 27 is the Esc character. Unlike the modifier tests this reads the event-driven table, so
// clear_key_state also ends a held Esc.
bool escape_key_held() { return g_keys_held[27] != 0; }

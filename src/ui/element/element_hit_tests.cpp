// The pointer and rectangle tests of elements, and the hotkey texts.
// Positions come from the installed pointer base (pointer_tracker.h).
#include "render/frame_services.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_element.h"

// ---- texts --------------------------------------------------------------------------------

char* key_code_text(char* buffer, int code, bool compact)
{
    buffer[0] = 0;
    if (code == 0) return buffer;
    text256 parts = {};
    // Ctrl is stored as an offset of 255, taken off before the key is named: 352 leaves 97, 'a',
    // and reads " [Ctrl + A]", or "c+A" when compact. The order matters, as 260 must become 5 to
    // be named F5.
    if (code >= 255) {
        text_add(parts, compact ? "c+" : "Ctrl + ");
        code -= 255;
    }
    // A lower-case code is the bare key, shown as a capital; an upper-case code means the key with
    // Shift.
    if (code >= 'a' && code <= 'z') {
        text_add_char(parts, static_cast<char>(code - 32));
    } else if (code >= 'A' && code <= 'Z') {
        text_add(parts, compact ? "s+" : "Shift + ");
        text_add_char(parts, static_cast<char>(code));
    } else if (code >= 1 && code <= 12) {
        text_add_char(parts, 'F');
        text_add_int(parts, code);
    } else if (code == 27) {
        text_add(parts, "ESC");
    }
    if (compact) return text_copy(buffer, parts);
    text_copy(buffer, " [");
    text_add(buffer, parts);
    text_add(buffer, "]");
    return buffer;
}

char* ui_element::element_hotkey_label(char* buffer)
{
    buffer[0] = 0;
    const int* key = hotkey();
    // No hotkey pointer and a code of 0 both leave the buffer empty, so callers need not tell them
    // apart.
    if (!key || *key == 0) return buffer;
    const int code = *key;
    if (code >= 1 && code <= 12) {
        text_join_int(buffer, "F", code);
    } else if (code >= 255) {
        text_copy(buffer, "Ctrl+");
        // For 352 the offset leaves 97, 'a', and taking off 32 gives 65, 'A'.
        text_add_char(buffer, static_cast<char>(((code - 255) & 0xFF) - 32));
    } else {
        text_add_char(buffer, static_cast<char>((code & 0xFF) - 32));
    }
    return buffer;
}

// ---- pointer tests --------------------------------------------------------------------------

int ui_mouse_x() { return ui_pointer().x; }
int ui_mouse_y() { return ui_pointer().y; }
int ui_press_x() { return ui_pointer().left_drag.x; }
int ui_press_y() { return ui_pointer().left_drag.y; }

bool is_mouse_over_ui() { return frame_services().mouse_over_ui(); }

bool ui_element::mouse_over() const { return ui_pointer().is_inside(x, y, w, h); }

bool ui_element::mouse_over_pressed() const { return mouse_over() && ui_pointer().buttons[pointer_left]; }

bool ui_element::mouse_over_middle_pressed() const { return mouse_over() && ui_pointer().buttons[pointer_middle]; }

// Unlike mouse_over_pressed, this is also false while an element is being dragged or a panel
// scrolled.
bool ui_element::mouse_over_pressed_free() const { return mouse_over_free() && ui_pointer().buttons[pointer_left]; }

bool ui_element::press_inside() const { return ui_pointer().left_drag.inside_rect(x, y, w, h); }

bool ui_element::take_click() const { return ui_pointer().take_click_in_rect(x, y, w, h); }

cScreen_point ui_element::drag_offset() const
{
    cScreen_point d;
    // Signed, from the press to the pointer: a press at (100, 50) and a pointer at (90, 70) give
    // (-10, 20).
    d.set(ui_mouse_x() - ui_press_x(), ui_mouse_y() - ui_press_y());
    return d;
}

float ui_element::mouse_fraction_x() const
{
    // 0 at x + 1 and 1 at x + w - 2: with x = 10 and w = 103, pointer 11 gives 0 and 111 gives 1.
    // The result is not clamped, so a pointer further out falls outside 0..1, and w must differ
    // from 3.
    return static_cast<float>(ui_mouse_x() - (x + 1)) / static_cast<float>(w - 3);
}

float ui_element::mouse_fraction_y() const
{
    return static_cast<float>(ui_mouse_y() - (y + 1)) / static_cast<float>(h - 3);
}

// ---- rectangle tests ----------------------------------------------------------------------

bool rects_overlap(const ui_element& a, const ui_element& b)
{
    // Touching edges count as overlap: a rectangle from 0 to 10 overlaps one that starts at 10.
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

bool ui_element::lies_inside(const ui_element& o) const
{
    // Shared edges are allowed, so a rectangle lies inside itself.
    return x >= o.x && x + w <= o.x + o.w && y >= o.y && y + h <= o.y + o.h;
}

bool ui_element::intersects(const ui_element& other) const { return rects_overlap(*this, other); }

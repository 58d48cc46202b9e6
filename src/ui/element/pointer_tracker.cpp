// The pointer base: button latches, click and drag queries. The press
// position doubles as the drag position of left_drag_delta, which moves it
// along with the pointer, as the shell's tracker keeps it.
#include "ui/element/pointer_tracker.h"

#include "ui/theme/ui_theme.h"

#include <algorithm>
#include <iterator>

void cPointer_tracker_base::move_to(int px, int py)
{
    x = static_cast<int16_t>(px);
    y = static_cast<int16_t>(py);
}

void cPointer_tracker_base::button_event(int button, bool down, int px, int py)
{
    move_to(px, py);
    if (button >= pointer_left && button <= pointer_right) buttons[button] = down ? 1 : 0;
    press_latch_event(button, down, px, py);
}

void cPointer_tracker_base::press_latch_event(int button, bool down, int px, int py)
{
    if (down && button == pointer_left) {
        // A second press while the first is still unconsumed cancels it.
        buttons[pointer_left_latch] = buttons[pointer_left_latch] ? 0 : 1;
        buttons[pointer_right_latch] = 0;
        left_drag.set(px, py);
        return;
    }
    if (down && button == pointer_right) {
        buttons[pointer_right_latch] = 1;
        buttons[pointer_left_latch] = 0;
        right_drag.set(px, py);
        return;
    }
    buttons[pointer_left_latch] = 0;
    buttons[pointer_right_latch] = 0;
}

void cPointer_tracker_base::reset()
{
    wheel_direction = 2;
    x = y = 0;
    left_drag.set(0, 0);
    right_drag.set(0, 0);
    std::fill(std::begin(buttons), std::end(buttons), uint8_t{0});
}

bool cPointer_tracker_base::is_inside(int l, int t, int w, int h) const
{
    return l <= x && x < l + w && t <= y && y < t + h;
}

namespace {
// The stored drag position minus the pointer, then the stored position
// follows the pointer clamped into the closed rectangle.
cScreen_point follow_drag(cScreen_point& drag, int px, int py, int l, int t, int w, int h)
{
    cScreen_point delta;
    delta.set(drag.x - px, drag.y - py);
    drag.set(std::clamp(px, l, l + w), std::clamp(py, t, t + h));
    return delta;
}
}  // namespace

cScreen_point cPointer_tracker_base::left_drag_delta(int l, int t, int w, int h)
{
    const bool inside = l <= left_drag.x && left_drag.x < l + w && t <= left_drag.y && left_drag.y < t + h;
    if (!buttons[pointer_left] || !inside) return {0, 0};
    return follow_drag(left_drag, x, y, l, t, w, h);
}

cScreen_point cPointer_tracker_base::right_drag_delta(int l, int t, int w, int h)
{
    if (!buttons[pointer_right] || !right_drag.inside_rect(l, t, w, h)) return {0, 0};
    return follow_drag(right_drag, x, y, l, t, w, h);
}

bool cPointer_tracker_base::take_click_in_rect(int cx, int cy, int w, int h)
{
    if (!buttons[pointer_left_latch]) return false;
    if (x < cx - w || x > cx + w || y < cy - h || y > cy + h) return false;
    if (left_drag.x <= cx || left_drag.x >= cx + w || left_drag.y <= cy || left_drag.y >= cy + h) return false;
    buttons[pointer_left_latch] = 0;
    return true;
}

float cPointer_tracker_base::drag_progress() const
{
    cScreen_point d;
    d.set(left_drag.x - x, left_drag.y - y);
    const float lw = ui_line_width();
    const float t = (d.length() - lw) / (1.5f * static_cast<float>(ui_unit()) - lw);
    return std::clamp(t, 0.0f, 1.0f);
}

namespace {
cPointer_tracker_base g_default_tracker;
cPointer_tracker_base* g_tracker = &g_default_tracker;
}  // namespace

void install_pointer_tracker(cPointer_tracker_base* tracker) { g_tracker = tracker ? tracker : &g_default_tracker; }

cPointer_tracker_base& ui_pointer() { return *g_tracker; }

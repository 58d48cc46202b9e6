// The scroll list: item placement and measures, scrolling with its end
// limits, the right-drag and the scroll bar, and the clipped drawing of
// partly visible items.
//
// The content is clamped into its ends with one move to the nearer limit;
// stepping a pixel at a time would reach the same positions after as many
// passes over the items as pixels.
#include "ui/elements/scroll_list.h"

#include <algorithm>
#include <utility>

#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_painter.h"
#include "ui/elements/element_menu.h"
#include "ui/elements/list_item_cache.h"
#include "ui/messages/hint_panel.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

namespace {

// The content follows a right-drag at this multiple of the pointer's move.
constexpr float k_right_drag_scroll_factor = 2.5f;
// Seconds the pointer rests on the bar before the hint box shows.
constexpr float k_bar_hint_seconds = 1.5f;

}  // namespace

uie_scrollable_arr::uie_scrollable_arr(int px, int py, int pw, int ph) : ui_element(px, py, pw, ph) {}

uie_scrollable_arr::~uie_scrollable_arr()
{
    // A destroyed list that is still the open drop-down would leave the global pointer dangling.
    // The address test keeps the destruction of a mere copy from closing the menu.
    if (g_open_menu_list == this) g_open_menu_list = nullptr;
}

// Because the items are shared and hold the scroll position, scrolling or moving the clone moves
// what the source list shows too.
ui_element* uie_scrollable_arr::clone() const { return new uie_scrollable_arr(*this); }

void uie_scrollable_arr::move_by(int dx, int dy)
{
    ui_element::move_by(dx, dy);
    // Items carry absolute positions, so they must shift by the same amount as the rectangle. The
    // distance from y to content_top(), which is the scroll state, then stays unchanged.
    move_items(dx, dy);
}

void uie_scrollable_arr::add_item(ui_element* element, int margin)
{
    // The list becomes an owner here, so the raw pointer must not belong to another shared_ptr
    // already, or the element would be deleted twice. A null pointer ends in the check of the
    // other overload.
    add_item(std::shared_ptr<ui_element>(element), margin);
}

void uie_scrollable_arr::add_item(std::shared_ptr<ui_element> element, int margin)
{
    if (!element) return;
    // The offset is taken from the list's corner, not from the scrolled content. With the list at
    // (100, 50) and margin 2, an 80 x 16 element built at (0, 20) lands at (102, 72) and becomes
    // 76 x 12.
    element->move_by(x + margin, y + margin);
    element->w = static_cast<int16_t>(element->w - 2 * margin);
    element->h = static_cast<int16_t>(element->h - 2 * margin);
    items.push_back(std::move(element));
}

void uie_scrollable_arr::clear() { items.clear(); }

void uie_scrollable_arr::move_items(int dx, int dy)
{
    if (dx == 0 && dy == 0) return;
    for (const std::shared_ptr<ui_element>& item : items) item->move_by(dx, dy);
}

// ---- measures ----

int uie_scrollable_arr::content_top() const
{
    int top = 32767;
    for (const std::shared_ptr<ui_element>& item : items) top = std::min<int>(top, item->y);
    return top;
}

int uie_scrollable_arr::content_bottom() const
{
    // Without this an empty list would return the -32768 starting value of the search.
    if (items.empty()) return 0;
    int bottom = -32768;
    for (const std::shared_ptr<ui_element>& item : items) bottom = std::max(bottom, item->y + item->h);
    return bottom;
}

int uie_scrollable_arr::content_height() const { return content_bottom() - content_top(); }

// Needs overflowing content: the range is then at least 5, while a content height of h - 4 would
// divide by zero. For y = 0, h = 100 and a content height of 200 the range is 104; a bottom at 202
// gives 1 - 104/104 = 0, a bottom at 98 gives 1 - 0/104 = 1. Content past its limits gives values
// outside 0 to 1.
float uie_scrollable_arr::scroll_fraction() const
{
    const int below = content_bottom() - y - h + 2;
    const int range = content_height() - h + 4;
    return 1.0f - static_cast<float>(below) / static_cast<float>(range);
}

bool uie_scrollable_arr::content_overflows() const { return !items.empty() && content_height() > h; }

// ---- scrolling ----

void uie_scrollable_arr::scroll_by(int16_t delta)
{
    if (delta == 0 || !content_overflows()) return;
    int d = delta;
    // At most a second pass corrects an overshoot at the bottom. With y = 0, h = 100, content
    // height 200 and the top at 2, a delta of -150 puts the bottom at 52; gap_below is 46, and the
    // next pass moves the content back down to a bottom of 98.
    for (;;) {
        const float p = scroll_fraction();
        if ((p <= 0.0f && d > 0) || (p >= 1.0f && d < 0)) return;
        move_items(0, d);
        // The first item's top never rests below y + 2 ...
        const int gap_above = content_top() - y - 2;
        if (gap_above > 0) move_items(0, -gap_above);
        // ... nor the last item's bottom above y + h - 2.
        const int gap_below = y + h - content_bottom() - 2;
        if (gap_below <= 0) return;
        d = gap_below;
    }
}

void uie_scrollable_arr::scroll_and_clamp()
{
    if (mouse_over()) {
        const cScreen_point drag = ui_pointer().right_drag_delta(x, y, w, h);
        scroll_by(static_cast<int16_t>(-(k_right_drag_scroll_factor * drag.y)));
    }
    // This runs even without a drag, because items added or resized since the last draw can leave
    // the content off its limits. Content that fits is left where the builder placed it.
    if (!content_overflows()) return;
    const int top = content_top(), bottom = content_bottom();
    if (top > y + 2)
        move_items(0, y + 2 - top);
    else if (bottom < y + h - 2)
        move_items(0, y + h - 2 - bottom);
}

// ---- input ----

bool uie_scrollable_arr::handle_mouse()
{
    const int mx = ui_mouse_x(), my = ui_mouse_y();
    const int bar = content_overflows() ? ui_scale_pixels() : 0;
    if (mx < x - w - bar || mx > x + w - bar || my < y - h || my > y + h) return false;
    // Items scrolled out of the list are skipped, so they cannot take a click meant for something
    // drawn above or below it. Among the visible ones, list order decides.
    for (const std::shared_ptr<ui_element>& item : items)
        if (item->intersects(*this) && item->handle_mouse()) return true;
    return false;
}

// ---- drawing ----

void uie_scrollable_arr::draw_items()
{
    for (const std::shared_ptr<ui_element>& item : items) {
        if (item->lies_inside(*this)) {
            item->draw();
        } else if (item->intersects(*this)) {
            if (item->w < 2 || item->h < 2) continue;
            // The cache slot must be filled before the clipped draw on the next line reads it.
            render_list_item_cache(*item);
            item->draw_cached_in_list(*this);
        }
    }
}

void uie_scrollable_arr::draw_edge_fades(float p) const
{
    const cColor_scheme& s = g_current_color_scheme;
    const int f = std::min<int>(h, static_cast<int>(ui_scale_pixels() * 0.6f));
    // Both ends share the shade's colour and differ only in alpha. At p = 0.25 the top edge gets
    // alpha 50 and the bottom edge 150, so a fade vanishes at the end that is reached.
    cColor_rgba top = s.shade, clear = s.shade;
    top.a = static_cast<uint8_t>(std::clamp(p, 0.0f, 1.0f) * 200.0f);
    clear.a = 0;
    cUI_painter& painter = ui_painter();
    painter.gradient_v(x + 2, y - 1, w - 4, f, top, clear);
    cColor_rgba bottom = s.shade;
    bottom.a = static_cast<uint8_t>((1.0f - std::clamp(p, 0.0f, 1.0f)) * 200.0f);
    // The negative height makes the gradient start at the bottom edge and run upwards.
    painter.gradient_v(x + 2, y + h, w - 4, -f, bottom, clear);
}

void uie_scrollable_arr::draw_scroll_bar()
{
    const cColor_scheme& s = g_current_color_scheme;
    cUI_painter& painter = ui_painter();
    const int b = static_cast<int>(ui_scale_pixels() - 4.0f);
    ui_element track(x + w - b - 2, y + 2, b, h - 4);
    track.fill_bevel_framed(s.shade, s.face_dark, 3, 1);

    if (track.mouse_over() && g_hint_panel.hold_time > k_bar_hint_seconds && track.h > 64) {
        ui_element box(x + 2, y + track.h / 2 - 24, w - b - 4, h - track.h + 48);
        box.fill_bevel_framed(s.back_accent, s.face, 3, 1);
        const int cx = x + w / 2 - b, cy = y + h / 2;
        painter.text(cx, cy - 16, "You can hold", 4, s.text);
        painter.text(cx, cy, "Right Mouse Button", 4, s.text);
        painter.text(cx, cy + 16, "to scroll", 4, s.text);
    }

    const float p = scroll_fraction();
    // The thumb takes the visible share of the content: h = 100 and a content height of 200 give a
    // 96 pixel track and a 48 pixel thumb.
    const int th = std::min<int>(track.h, static_cast<int>(static_cast<float>(h) / content_height() * track.h));
    const int ty = static_cast<int>(p * (track.h - th) + track.y);
    ui_element thumb(track.x + 1, ty + 1, b - 2, th - 2);
    thumb.fill_bevel_framed(s.face_dark, thumb.mouse_over() ? s.face_light : s.face, 3, 1);
    for (const int dy : {-2, 0, 2}) painter.two_tone_rule(track.x + 3, ty + th / 2 + dy, b - 6, s.shade, s.face_light);

    // A thumb under 1 pixel gives no drag ratio.
    if (th <= 0) return;
    const cScreen_point drag = ui_pointer().left_drag_delta(track.x, ty, b, th);
    // Thumb pixels are scaled up to content pixels: with a 96 pixel track and a 48 pixel thumb,
    // one pixel of drag scrolls by 2.
    if (drag.y != 0) scroll_by(static_cast<int16_t>(drag.y * track.h / th));
}

void uie_scrollable_arr::draw()
{
    if (w == 0 || h == 0) return;
    draw_items();
    // Scrolling comes after the items are drawn, so a drag shows in the items at the next draw,
    // while the fades and the bar below already use the new positions.
    scroll_and_clamp();
    if (!content_overflows()) return;
    draw_edge_fades(scroll_fraction());
    draw_scroll_bar();
}

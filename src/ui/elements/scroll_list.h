#pragma once
// uie_scrollable_arr: a vertical list of shared elements that scrolls when
// its content is taller than itself, by a right-button drag anywhere over it
// (the content follows at 2.5 times the pointer's speed) or by its scroll
// bar. Items wholly inside are drawn as they are; partly visible ones are
// drawn from their framebuffer cache slot, clipped to the list. Faded edges
// show content above or below.
//
// The scroll position lives only in the items' positions. Items are shared
// (std::shared_ptr): a copy of the list, a zone group or a builder may hold
// them too, and an item lives while any holder does. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/element/ui_element.h"

class uie_scrollable_arr : public ui_element {
public:
    std::vector<std::shared_ptr<ui_element>> items;

    uie_scrollable_arr() = default;
    uie_scrollable_arr(int px, int py, int pw, int ph);
    // The copy shares the items.
    uie_scrollable_arr(const uie_scrollable_arr& other) = default;
    uie_scrollable_arr& operator=(const uie_scrollable_arr& other) = default;
    // Closes the open drop-down when it is this list.
    ~uie_scrollable_arr() override;
    ui_element* clone() const override;
    // Moves itself, relayouts, then every item by the same amount.
    void move_by(int dx, int dy) override;
    // The first item meeting the list that takes the event; the pointer must
    // lie within the list widened left and up by its own size (the bar strip
    // excluded when the content overflows).
    bool handle_mouse() override;
    void draw() override;

    // The element (built relative to the list) moves by (x + margin, y +
    // margin), shrinks by 2 x margin each way and is appended. The raw
    // pointer form takes ownership.
    void add_item(ui_element* element, int margin);
    void add_item(std::shared_ptr<ui_element> element, int margin);
    // Releases every item.
    void clear();
    // Every item by (dx, dy); nothing for (0, 0).
    void move_items(int dx, int dy);
    // Moves the content by delta pixels (positive: down), refused at the
    // ends; the first top never goes below y + 2 nor the last bottom above
    // y + h - 2. Nothing for an empty list or one whose content fits.
    void scroll_by(int16_t delta);
    // The right-drag scrolling of a draw, then the clamp of an overflowing
    // content into its ends (one move to the nearer limit).
    void scroll_and_clamp();

    // ---- measures ----
    // The smallest item y (32767 when empty).
    int content_top() const;
    // The largest item y + h (0 when empty).
    int content_bottom() const;
    int content_height() const;
    // 0 when the first top is at y + 2, 1 when the last bottom is at y + h - 2.
    float scroll_fraction() const;
    bool content_overflows() const;

private:
    void draw_items();
    void draw_edge_fades(float p) const;
    void draw_scroll_bar();
};

// The element base: constructors, placement, the base virtual operations and
// the named variant's texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/value_registry.h"
#include "ui/element/ui_element.h"

namespace {

// Counts relayouts and draws, and where the draw happened.
class cCounting_element : public ui_element {
public:
    using ui_element::ui_element;
    // Replaces the base relayout with a bare count, so a test sees how often placement code asks
    // for one.
    void relayout() override { ++relayouts; }
    void draw() override
    {
        // The position is captured during the draw because draw_at moves the element back before
        // returning.
        ++draws;
        drawn_x = x;
        drawn_y = y;
    }
    // Returns a writable field, so one element can pose as several types in turn.
    int type_id() const override { return type; }
    int relayouts = 0;
    int draws = 0;
    int drawn_x = 0, drawn_y = 0;
    int type = ui_type_plain;
};

}  // namespace

TEST(ElementBase, constructors_keep_rectangle_and_colour)
{
    const ui_element d;
    // A default element is empty but not invisible by colour: its colour starts as opaque white.
    EXPECT_EQ(d.w, 0);
    EXPECT_EQ(d.colour, (cColor_rgba{255, 255, 255, 255}));
    ui_element a(1, 2, 3, 4);
    a.colour = {1, 2, 3, 4};
    a.fbo_cache_index = 7;
    const ui_element copy(a);
    EXPECT_EQ(copy.x, 1);
    EXPECT_EQ(copy.h, 4);
    EXPECT_EQ(copy.colour, (cColor_rgba{1, 2, 3, 4}));
    EXPECT_EQ(copy.fbo_cache_index, -1);  // a copy has no cache slot of its own
}

TEST(ElementBase, spanning_constructor_measures_from_the_first_rectangle)
{
    const ui_element a(10, 10, 5, 5), b(20, 30, 4, 6);
    // The far edge comes from b and the near edge from a: 20 + 4 - 10 = 14 wide, 30 + 6 - 10 = 26
    // high.
    const ui_element span(a, b);
    EXPECT_EQ(span.x, 10);
    EXPECT_EQ(span.y, 10);
    EXPECT_EQ(span.w, 14);
    EXPECT_EQ(span.h, 26);
    // b left of a: x is b's, but the width still runs from a.x.
    const ui_element left(ui_element(10, 10, 5, 5), ui_element(2, 20, 4, 4));
    EXPECT_EQ(left.x, 2);
    EXPECT_EQ(left.y, 10);
    // 2 + 4 - 10 = -4. A negative width is kept rather than clamped, so callers must pass the
    // rectangles in order to get a usable size.
    EXPECT_EQ(left.w, -4);
    EXPECT_EQ(left.h, 14);
}

TEST(ElementBase, place_over_with_an_odd_margin_moves_by_half_truncated)
{
    cCounting_element e(0, 0, 5, 5);
    const ui_element other(10, 20, 30, 40);
    // The position moves by 3 / 2 = 1 while the size grows by the full 3: x is 10 - 1 = 9 and w is
    // 30 + 3 = 33.
    e.place_over(other, 3);
    EXPECT_EQ(e.x, 9);
    EXPECT_EQ(e.y, 19);
    EXPECT_EQ(e.w, 33);
    EXPECT_EQ(e.h, 43);
    EXPECT_EQ(e.relayouts, 2);  // by the move and after the resize
    e.place_over(other, -3);    // -3 / 2 truncates to -1
    // Starts again from the other rectangle, not from the last placement: 10 + 1 = 11, and 30 - 3
    // = 27 wide.
    EXPECT_EQ(e.x, 11);
    EXPECT_EQ(e.w, 27);
}

TEST(ElementBase, draw_at_draws_there_and_moves_back)
{
    cCounting_element e(5, 6, 10, 10);
    e.draw_at(100, 200);
    EXPECT_EQ(e.drawn_x, 100);
    EXPECT_EQ(e.drawn_y, 200);
    EXPECT_EQ(e.x, 5);
    EXPECT_EQ(e.y, 6);
}

TEST(ElementBase, draw_if_visible_skips_elements_outside_the_clip)
{
    cCounting_element e(0, 0, 10, 10);
    const ui_element touching(10, 10, 5, 5), apart(11, 0, 5, 5);
    // A null clip means no clipping, so this draws. The touching rectangle shares just the corner
    // (10, 10) and still counts as visible; the one starting at x 11 is skipped, which leaves two
    // draws.
    e.draw_if_visible(nullptr);
    e.draw_if_visible(&touching);
    e.draw_if_visible(&apart);
    EXPECT_EQ(e.draws, 2);
}

TEST(ElementBase, base_operations_are_quiet)
{
    ui_element e(1, 2, 3, 4);
    EXPECT_FALSE(e.handle_mouse());
    EXPECT_EQ(e.key_code(), nullptr);
    EXPECT_EQ(e.name(), nullptr);
    EXPECT_EQ(e.description(), nullptr);
    EXPECT_EQ(e.hotkey(), nullptr);
    EXPECT_EQ(e.type_id(), 0);
    EXPECT_FALSE(e.is_draggable());
    // Pre-filled so that handing the buffer back untouched would fail the next check.
    char buffer[256] = "old";
    EXPECT_STREQ(e.drop_text(buffer, &e), "");
    cValue_registry registry;
    e.register_value(registry);
    EXPECT_EQ(registry.byte_count() + registry.int_count() + registry.float_count() + registry.text_count(), 0);
    const ui_element moved = e.rect_at_offset(10, -2);
    EXPECT_EQ(moved.x, 11);
    EXPECT_EQ(moved.y, 0);
    EXPECT_EQ(e.x, 1);
    // The clone is heap-allocated and belongs to the caller, hence the unique_ptr.
    std::unique_ptr<ui_element> copy(e.clone());
    EXPECT_EQ(copy->w, 3);
}

TEST(ElementBase, drag_ghost_only_for_drag_and_drop_sources)
{
    cCounting_element e;
    const int without[] = {ui_type_plain, ui_type_drag_value_button, ui_type_spinner, ui_type_number_field};
    // The type is streamed into the failure message, since the loop would otherwise hide which one
    // failed.
    for (int t : without) {
        e.type = t;
        EXPECT_FALSE(e.shows_drag_ghost()) << t;
    }
    const int with[] = {ui_type_button, ui_type_switch, ui_type_layer_item, ui_type_brush_preset,
                        ui_type_section_editor, ui_type_element_section};
    for (int t : with) {
        e.type = t;
        EXPECT_TRUE(e.shows_drag_ghost()) << t;
    }
}

TEST(ElementBase, named_element_texts_are_bounded)
{
    ui_element_with_name_n_description e(0, 0, 10, 10, "Open", "Opens a file");
    EXPECT_STREQ(e.name(), "Open");
    EXPECT_STREQ(e.description(), "Opens a file");
    // Longer than the 256-byte text, which keeps 255 characters and the terminator.
    const std::string long_text(300, 'x');
    e.set_description(long_text.c_str());
    EXPECT_EQ(std::string(e.description()), std::string(255, 'x'));
    // The constructor cuts the name in the same way as the setter, and a null description is
    // stored as an empty text.
    const ui_element_with_name_n_description long_name(0, 0, 1, 1, long_text.c_str(), nullptr);
    EXPECT_EQ(std::string(long_name.name_text).size(), 255u);
    EXPECT_STREQ(long_name.description_text, "");
}

// Pointer tests of elements, the pointer base's click and drag queries, and
// the hotkey texts.
#include <gtest/gtest.h>

#include <string>

#include "support/ui_recorders.h"
#include "ui/element/ui_element.h"

namespace {

class cHotkey_element : public ui_element {
public:
    // Stores the code unchanged, so a test can pass plain characters, function keys and Ctrl codes
    // alike.
    explicit cHotkey_element(int code) : key(code) {}
    int* hotkey() override { return &key; }
    int key;
};

std::string key_text(int code, bool compact)
{
    text256 buffer;
    // The std::string result holds its own copy of the text, which is needed because the buffer
    // ends with this function.
    return key_code_text(buffer, code, compact);
}

std::string hotkey_label(int code)
{
    cHotkey_element e(code);
    text256 buffer;
    return e.element_hotkey_label(buffer);
}

}  // namespace

TEST(ElementPointer, mouse_over_is_half_open_and_press_inside_closed)
{
    cScripted_pointer pointer;
    ui_element e(0, 0, 10, 10);
    pointer.move_to(9, 9);
    EXPECT_TRUE(e.mouse_over());
    // The right edge is at 0 + 10 = 10: hovering stops before it, so neighbours sharing that edge
    // are not both hovered.
    pointer.move_to(10, 5);
    EXPECT_FALSE(e.mouse_over());
    pointer.press(10, 5);
    // The same x of 10 counts for a press, and 11 is the first column outside.
    EXPECT_TRUE(e.press_inside());
    pointer.release();
    pointer.press(11, 5);
    EXPECT_FALSE(e.press_inside());
}

TEST(ElementPointer, take_click_consumes_the_press_for_the_first_asker)
{
    cScripted_pointer pointer;
    ui_element e(0, 0, 10, 10), other(0, 0, 10, 10);
    pointer.press(5, 5);
    // take_click checks the press point and the current pointer separately. The press is fine
    // here, but the pointer has left, so the click is refused and stays available.
    pointer.move_to(11, 5);  // one pixel right of the right edge
    EXPECT_FALSE(e.take_click());
    EXPECT_TRUE(pointer.pending_press());  // left untouched
    pointer.move_to(-9, 5);  // up to one element width to the left
    // Taking the click clears the pending press, so the element asking next at the same place gets
    // nothing. The order of asking therefore decides between overlapping elements.
    EXPECT_TRUE(e.take_click());
    EXPECT_FALSE(pointer.pending_press());
    EXPECT_FALSE(other.take_click());
}

TEST(ElementPointer, take_click_needs_the_press_strictly_inside)
{
    cScripted_pointer pointer;
    ui_element e(0, 0, 10, 10);
    // Stricter than press_inside, which accepts the edges: of the columns 0 to 10, a click needs 1
    // to 9.
    pointer.press(0, 5);  // on the left edge
    EXPECT_FALSE(e.take_click());
    pointer.release();
    pointer.press(10, 5);  // on the right edge
    EXPECT_FALSE(e.take_click());
    pointer.release();
    pointer.press(1, 9);
    EXPECT_TRUE(e.take_click());
}

TEST(ElementPointer, press_latch_follows_button_events)
{
    cScripted_pointer pointer;
    pointer.press(5, 5);
    EXPECT_TRUE(pointer.pending_press());
    pointer.release();  // the next button event clears it
    EXPECT_FALSE(pointer.pending_press());
    pointer.press(5, 5, pointer_right);
    // The right button has its own latch, so its press does not look like a pending left click.
    EXPECT_EQ(pointer.buttons[pointer_right_latch], 1);
    EXPECT_FALSE(pointer.pending_press());
    pointer.press(6, 6);
    // A left press clears the right latch as well; the two are not set together.
    EXPECT_EQ(pointer.buttons[pointer_right_latch], 0);
    EXPECT_TRUE(pointer.pending_press());
}

TEST(ElementPointer, left_drag_delta_is_half_open_and_right_drag_delta_closed)
{
    cScripted_pointer pointer;
    pointer.press(10, 5);  // exactly on the right edge of (0, 0, 10, 10)
    pointer.move_to(4, 5);
    // The pointer moved 6 pixels, but a press at x 10 is outside the half-open rectangle, so no
    // drag is reported.
    EXPECT_EQ(pointer.left_drag_delta(0, 0, 10, 10).x, 0);
    pointer.release();

    pointer.press(10, 5, pointer_right);
    pointer.move_to(4, 5);
    // The delta is the earlier position minus the current one, 10 - 4 = 6, so a move to the left
    // comes out positive.
    const cScreen_point d = pointer.right_drag_delta(0, 0, 10, 10);
    EXPECT_EQ(d.x, 6);
    EXPECT_EQ(d.y, 0);
    EXPECT_EQ(pointer.right_drag.x, 4);  // the drag position follows the pointer
    pointer.move_to(30, -7);
    const cScreen_point e = pointer.right_drag_delta(0, 0, 10, 10);
    // Measured from the position stored by the last call: 4 - 30 = -26 and 5 - (-7) = 12. The
    // delta uses the real pointer position, while the stored one is clamped to (10, 0), so later
    // deltas start from the edge.
    EXPECT_EQ(e.x, -26);
    EXPECT_EQ(e.y, 12);
    EXPECT_EQ(pointer.right_drag.x, 10);  // clamped into the rectangle
    EXPECT_EQ(pointer.right_drag.y, 0);
    pointer.release(pointer_right);
    EXPECT_EQ(pointer.right_drag_delta(0, 0, 10, 10).x, 0);  // button up
}

TEST(ElementPointer, drag_offset_and_mouse_fractions)
{
    cScripted_pointer pointer;
    ui_element e(10, 20, 23, 13);
    pointer.press(12, 25);
    pointer.move_to(21, 16);
    // Here the sign follows the movement, unlike right_drag_delta: 21 - 12 = 9 and 16 - 25 = -9.
    const cScreen_point d = e.drag_offset();
    EXPECT_EQ(d.x, 9);
    EXPECT_EQ(d.y, -9);
    // The track starts 1 pixel in and is 3 shorter than the side: 23 - 3 = 20 wide and 13 - 3 = 10
    // high. The result is not clamped, so a pointer above the element gives a negative fraction.
    EXPECT_FLOAT_EQ(e.mouse_fraction_x(), 0.5f);  // (21 - 11) / 20
    EXPECT_FLOAT_EQ(e.mouse_fraction_y(), -0.5f);  // (16 - 21) / 10
}

TEST(ElementTexts, key_code_text_in_full_and_compact_form)
{
    // 115 is the code of a small s, shown as a capital. The full form has a leading space and
    // brackets, so it can follow a caption directly.
    EXPECT_EQ(key_text(255 + 115, false), " [Ctrl + S]");
    EXPECT_EQ(key_text(255 + 115, true), "c+S");
    // A capital letter's own code means Shift is held, so no offset is needed as for Ctrl.
    EXPECT_EQ(key_text(65, false), " [Shift + A]");
    EXPECT_EQ(key_text(65, true), "s+A");
    EXPECT_EQ(key_text(5, true), "F5");
    EXPECT_EQ(key_text(12, false), " [F12]");
    EXPECT_EQ(key_text(27, false), " [ESC]");
    // Zero means no key and leaves out the brackets too, unlike the unnamed code 49 below, which
    // keeps them empty.
    EXPECT_EQ(key_text(0, false), "");
    EXPECT_EQ(key_text(49, false), " []");
}

TEST(ElementTexts, hotkey_label_of_an_element)
{
    EXPECT_EQ(hotkey_label(3), "F3");
    // This label spells out Ctrl but has no brackets, a third form beside the two of
    // key_code_text.
    EXPECT_EQ(hotkey_label(255 + 100), "Ctrl+D");
    EXPECT_EQ(hotkey_label('q'), "Q");
    EXPECT_EQ(hotkey_label(0), "");
    ui_element plain;
    text256 buffer;
    // The base hotkey() returns null, which yields an empty label just as a zero code does.
    EXPECT_STREQ(plain.element_hotkey_label(buffer), "");
}

TEST(ElementRects, overlap_includes_touching_edges)
{
    const ui_element a(0, 0, 10, 10);
    // The two rectangles share the single point (10, 10), and that is enough.
    EXPECT_TRUE(rects_overlap(a, ui_element(10, 10, 5, 5)));
    EXPECT_FALSE(rects_overlap(a, ui_element(11, 0, 5, 5)));
    EXPECT_TRUE(a.intersects(ui_element(-5, -5, 5, 5)));
    // 2 + 8 = 10 reaches the edge of a and still lies inside; one pixel more in width is out.
    EXPECT_TRUE(ui_element(2, 2, 8, 8).lies_inside(a));
    EXPECT_FALSE(ui_element(2, 2, 9, 8).lies_inside(a));
}

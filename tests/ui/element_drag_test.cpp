// Picking elements up for drag and drop, the drop mark, the hotkey label,
// and the references an element clears when it is destroyed.
#include <gtest/gtest.h>

#include <string>

#include "render/gl_context.h"
#include "support/ui_recorders.h"
#include "ui/element/ui_element.h"
#include "ui/panel/menus.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

namespace {

class cDraggable : public ui_element_with_name_n_description {
public:
    cDraggable(int px, int py, int pw, int ph) : ui_element_with_name_n_description(px, py, pw, ph) {}
    bool is_draggable() const override { return draggable; }
    // Copies the test's text into the caller's buffer; draw_drop_target then puts the brackets
    // around it.
    char* drop_text(char* buffer, const ui_element*) override { return text_copy(buffer, drop.c_str()); }
    // Hands out the address of the field, so a test changes the hotkey by writing to key.
    int* hotkey() override { return &key; }
    bool draggable = true;
    std::string drop;
    int key = 0;
};

class ElementDrag : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_scheme_ = g_current_color_scheme;
        // These are globals shared by all tests in the program; a leftover dragged element would
        // block pick-ups and hide hotkey labels here.
        g_dragged_element = nullptr;
        g_scrolled_panel = nullptr;
    }
    void TearDown() override
    {
        // Runs while the fixture's members still exist, so the globals are reset before main_ui,
        // the pointer and the host go away.
        g_dragged_element = nullptr;
        g_scrolled_panel = nullptr;
        g_current_color_scheme = saved_scheme_;
    }
    // Elements are not handed this object, yet their destructors clear references held in it, as
    // the last two tests check.
    cUI_main_base main_ui;
    cScripted_pointer pointer;
    cFake_ui_host host;
    cRecording_ui_painter painter;

private:
    cColor_scheme saved_scheme_;
};

}  // namespace

TEST_F(ElementDrag, a_pressed_element_is_picked_up_while_the_pointer_stays_on_it)
{
    cDraggable e(0, 0, 20, 20);
    pointer.press(5, 5);
    e.try_start_drag();
    EXPECT_TRUE(e.is_dragged());
    EXPECT_EQ(g_dragged_element, &e);
    // Being over the element matters for starting a drag, not for keeping it: (50, 50) is far
    // outside the 20 x 20 square.
    pointer.move_to(50, 50);
    e.try_start_drag();  // stays dragged
    EXPECT_EQ(g_dragged_element, &e);

    // Another element is not picked up while one is dragged.
    cDraggable other(40, 40, 20, 20);
    // Releasing the button does not clear g_dragged_element by itself, so e still holds the drag
    // when the new press lands on the other element.
    pointer.release();
    pointer.press(45, 45);
    other.try_start_drag();
    EXPECT_EQ(g_dragged_element, &e);
    // While something is dragged, the mouse is reserved for the dragged element.
    EXPECT_FALSE(other.accepts_mouse());
    EXPECT_TRUE(e.accepts_mouse());
}

TEST_F(ElementDrag, nothing_is_picked_up_without_the_press_on_the_element)
{
    cDraggable e(0, 0, 20, 20);
    // Press and position are both right here, so the refusal comes from is_draggable alone.
    e.draggable = false;
    pointer.press(5, 5);
    e.try_start_drag();
    EXPECT_EQ(g_dragged_element, nullptr);

    // Pressed, then moved off before the frame.
    e.draggable = true;
    // The press at (5, 5) is still held, but the pointer is now at x 30, past the right edge at
    // 20.
    pointer.move_to(30, 5);
    e.try_start_drag();
    EXPECT_EQ(g_dragged_element, nullptr);

    // Pressed elsewhere, then moved onto the element.
    pointer.release();
    // The reverse case: the pointer ends inside, but the press point at x 30 lies outside. Both
    // points have to be on the element.
    pointer.press(30, 5);
    pointer.move_to(5, 5);
    e.try_start_drag();
    EXPECT_EQ(g_dragged_element, nullptr);

    // Not held any more.
    pointer.press(5, 5);
    // Press point and pointer are both inside, so the released button is what prevents the
    // pick-up.
    pointer.release();
    e.try_start_drag();
    EXPECT_EQ(g_dragged_element, nullptr);
}

TEST_F(ElementDrag, drop_mark_under_the_pointer_shows_the_drop_text_in_brackets)
{
    g_current_color_scheme.text = {240, 240, 240, 255};
    cDraggable source(100, 100, 10, 10), target(0, 0, 40, 20);
    g_dragged_element = &source;
    pointer.move_to(10, 10);
    // The pointer is over the target and a source is set, so the host's refusal is the one thing
    // that stops the mark.
    target.draw_drop_target();  // not allowed by the host
    EXPECT_TRUE(painter.empty());

    host.drop_allowed = true;
    target.drop = "move layer";
    target.draw_drop_target();
    ASSERT_FALSE(painter.gl.runs.empty());
    // The plate is drawn before the text, so its colour is in the first recorded run.
    EXPECT_EQ(painter.gl.runs[0].vertices[0].colour, g_ui_theme.group_color(220));
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].text, "[ move layer ]");
    // The text is anchored at the middle of the target: 40 / 2 = 20 and 20 / 2 = 10.
    EXPECT_EQ(painter.texts[0].x, 20);
    EXPECT_EQ(painter.texts[0].y, 10);
    EXPECT_EQ(painter.texts[0].alignment, 4);
    EXPECT_EQ(painter.texts[0].colour, (cColor_rgba{240, 240, 240, 255}));

    // The base drop text: only the brackets; a long one stays bounded.
    painter.clear();
    target.drop = "";
    target.draw_drop_target();
    ASSERT_EQ(painter.texts.size(), 1u);
    // Both inner spaces remain, because the brackets are added without looking at the text between
    // them.
    EXPECT_EQ(painter.texts[0].text, "[  ]");
    painter.clear();
    // The opening bracket and space take 2 of the 255 characters, leaving room for 253 of the 254
    // letters. The last letter and the closing bracket are cut off.
    target.drop = std::string(254, 'd');
    target.draw_drop_target();
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].text, "[ " + std::string(253, 'd'));
}

TEST_F(ElementDrag, drop_highlight_fades_in_with_the_drag_progress)
{
    main_ui.metrics.unit = 20;  // 1.5 units = 30 pixels; line width 1
    cDraggable source(100, 100, 10, 10), target(0, 0, 40, 20);
    pointer.press(105, 105);
    g_dragged_element = &source;
    host.drop_allowed = true;
    // The pointer has not moved since the press, but the option is what is tested here: with it
    // off, a permitted drop draws no highlight.
    target.draw_drop_target();  // highlight option off
    EXPECT_TRUE(painter.empty());

    host.highlight = true;
    // The pointer has moved 8 pixels, giving 7 / 29 = 0.241. The fade starts at a quarter of the
    // full distance, so nothing is drawn yet.
    pointer.move_to(105, 113);  // progress (8 - 1) / 29 < 0.25
    target.draw_drop_target();
    EXPECT_TRUE(painter.empty());

    // 14 / 29 = 0.4827, less the quarter is 0.2327. Dividing by the remaining 0.75 stretches the
    // fade so that it reaches full alpha at progress 1.
    pointer.move_to(105, 120);  // progress (15 - 1) / 29, alpha int(0.2327 / 0.75 x 255) = 79
    target.draw_drop_target();
    ASSERT_FALSE(painter.gl.runs.empty());
    EXPECT_EQ(painter.gl.runs[0].vertices[0].colour.a, 79);
    // The pointer is far from the target, so the highlight appears without the bracketed mark,
    // which needs the pointer over it.
    EXPECT_TRUE(painter.texts.empty());
}

TEST_F(ElementDrag, hotkey_label_picks_text_ink_against_the_plate)
{
    g_current_color_scheme.accent = {255, 0, 0, 255};  // turned by half: cyan, bright
    ASSERT_EQ(g_gl_context.color_blending, 1);
    cDraggable e(0, 0, 40, 20);
    // Codes above 255 carry Ctrl, with the plain character code added on top; the label uses the
    // compact form.
    e.key = 255 + 's';
    e.draw_hotkey_label();
    ASSERT_EQ(painter.gl.runs.size(), 1u);
    EXPECT_EQ(painter.gl.runs[0].vertices[0].colour, (cColor_rgba{0, 255, 255, 220}));
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].text, "c+S");
    EXPECT_EQ(painter.texts[0].colour, (cColor_rgba{0, 0, 0, 255}));  // blending on: black on bright
    EXPECT_EQ(painter.texts[0].x, 20);

    painter.clear();
    g_gl_context.color_blending = 0;
    e.draw_hotkey_label("F9");
    // Restored before the assertions, because a failing ASSERT leaves the test at once and this
    // fixture does not reset the blending flag.
    g_gl_context.color_blending = 1;
    ASSERT_EQ(painter.texts.size(), 1u);
    // The given text replaces the one made from the key, which is still Ctrl and S.
    EXPECT_EQ(painter.texts[0].text, "F9");
    EXPECT_EQ(painter.texts[0].colour, (cColor_rgba{255, 255, 255, 255}));

    // Nothing while something is dragged.
    painter.clear();
    // The element itself is the dragged one, so the label is hidden even for the drag's own
    // source.
    g_dragged_element = &e;
    e.draw_hotkey_label();
    EXPECT_TRUE(painter.empty());
}

TEST_F(ElementDrag, destroyed_elements_leave_no_references_behind)
{
    // Allocated by hand so that the test decides when the destructor runs, with the pointers
    // already planted.
    auto* e = new cDraggable(0, 0, 10, 10);
    g_dragged_element = e;
    main_ui.last_input_element = e;
    main_ui.last_added_element = e;
    main_ui.popup_source_menu = e;
    cDraggable keep(0, 0, 5, 5);
    g_release_actions.clear();
    delete e;
    EXPECT_EQ(g_dragged_element, nullptr);
    EXPECT_EQ(main_ui.last_input_element, nullptr);
    EXPECT_EQ(main_ui.last_added_element, nullptr);
    EXPECT_EQ(main_ui.popup_source_menu, nullptr);

    // Others' references stay.
    g_dragged_element = &keep;
    main_ui.last_input_element = &keep;
    {
        // Destroying an element that nothing refers to has to leave the pointers alone: the
        // destructor compares before it clears.
        cDraggable passing(0, 0, 1, 1);
    }
    EXPECT_EQ(g_dragged_element, &keep);
    EXPECT_EQ(main_ui.last_input_element, &keep);
}

TEST_F(ElementDrag, a_destroyed_menu_is_no_longer_being_filled)
{
    {
        ui3_Menu menu("File", 10, 1, 0, nullptr, 0, 0);
        // Constructing the menu is enough to make it the one being filled; the end of the scope
        // then destroys it.
        ASSERT_EQ(main_ui.menu_being_filled, &menu);
    }
    EXPECT_EQ(main_ui.menu_being_filled, nullptr);
}

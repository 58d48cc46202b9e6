// Number fields: the halves step by one percent of the value, the square
// drags by field heights scaled by the range's quarter (or the start value
// when unbounded), every change goes through the "%g" text and a commit,
// and typed numbers are clamped to the range.
#include <gtest/gtest.h>

#include <cfloat>

#include "foundation/value_registry.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/number_field.h"
#include "support/ui_widget_fixture.h"

namespace {

// Sets up a field at the fixed coordinates of place() and changes it by click() on a half, by
// typing into its text part, by drag() or by set_value(). Each change ends in the inner text_edit,
// whose commit clamps the number, stores it and queues the action. The drag is worked out in
// draw(), so drag() presses once and then draws after each move. TearDown clears the dragged
// element and the active edit, globals that could otherwise point at a field of a finished test.
int g_changes = 0;
void count_change() { ++g_changes; }

// At (10, 10), 120 x 20: the square is (110, 10, 20, 20), the up half
// (110, 10, 20, 10), the down half (110, 21, 20, 9).
void place(ui3_Number_field<float>& f)
{
    f.x = 10;
    f.y = 10;
    f.w = 120;
    f.h = 20;
    // The edit, the square and the halves are derived from the rectangle, so relayout() has to
    // follow any change of it.
    f.relayout();
}

class NumberFieldTest : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        g_changes = 0;
    }
    void TearDown() override
    {
        g_dragged_element = nullptr;
        g_active_text_edit = nullptr;
        cWidget_test::TearDown();
    }
    bool click(ui3_Number_field<float>& f, int px, int py)
    {
        pointer.move_to(px, py);
        pointer.press(px, py);
        const bool taken = f.handle_mouse();
        pointer.release();
        return taken;
    }
    // Press on the square's lower half at (120, 25), then draw at each
    // position with the button held.
    void drag(ui3_Number_field<float>& f, std::initializer_list<std::pair<int, int>> positions)
    {
        // (120, 25) is the zero point of the drag distances. The button stays down on return, so a
        // test can go on moving and drawing.
        pointer.move_to(120, 25);
        pointer.press(120, 25);
        for (const auto& p : positions) {
            pointer.move_to(p.first, p.second);
            f.draw();
        }
    }

    cUI_main_base main_ui;
};

ui3_Number_field<float> make_field(float* value, float min, float max)
{
    ui3_Number_field<float> f(value, min, max, "Size", make_function_action(count_change), "");
    place(f);
    // If the return copies the field, the inner edit must be bound to the copy's own text and not
    // to that of the dying local. The step test checks this.
    return f;
}

} // namespace

TEST_F(NumberFieldTest, relayout_splits_the_square_into_halves_a_pixel_apart)
{
    float v = 0.0f;
    ui3_Number_field<float> f = make_field(&v, 0, 100);
    // The square's side is the field's height, which leaves 120 - 20 = 100 for the text.
    EXPECT_EQ((std::array<int, 4>{f.text_edit.x, f.text_edit.y, f.text_edit.w, f.text_edit.h}),
              (std::array<int, 4>{10, 10, 100, 20}));
    EXPECT_EQ((std::array<int, 4>{f.square.x, f.square.y, f.square.w, f.square.h}),
              (std::array<int, 4>{110, 10, 20, 20}));
    EXPECT_EQ((std::array<int, 4>{f.up_half.x, f.up_half.y, f.up_half.w, f.up_half.h}),
              (std::array<int, 4>{110, 10, 20, 10}));
    // 10 pixels for the upper half and one for the gap put the lower half at 21; its 9 pixels end
    // at 30, level with the field.
    EXPECT_EQ((std::array<int, 4>{f.down_half.x, f.down_half.y, f.down_half.w, f.down_half.h}),
              (std::array<int, 4>{110, 21, 20, 9}));
}

TEST_F(NumberFieldTest, the_halves_step_by_one_percent_of_the_magnitude_and_one_at_zero)
{
    // The step is 2 at 200 and 0.5 at -50, so up from -50 gives -49.5. At 0 one percent would
    // never move the value, so the step is 1. With a minimum of 0, the step down to -1 is clamped
    // back to 0.
    struct {
        float start, min;
        bool up;
        float after;
    } const rows[] = {
        {200, -1000, true, 202},  {200, -1000, false, 198}, {0, -1000, true, 1},
        {0, -1000, false, -1},    {0, 0, false, 0},         {-50, -1000, true, -49.5f},
    };
    for (const auto& row : rows) {
        float v = row.start;
        ui3_Number_field<float> f = make_field(&v, row.min, 1000);
        ASSERT_TRUE(click(f, 120, row.up ? 14 : 25));
        EXPECT_EQ(v, row.after) << row.start << (row.up ? " up" : " down");
        EXPECT_EQ(f.text_edit.bound_text, f.text_edit.own_text);
        // Run inside the loop, so that each row's action is counted by itself and does not merge
        // with one still waiting.
        ui_run_deferred_actions();
    }
    EXPECT_EQ(g_changes, 6);  // each step fired once
}

TEST_F(NumberFieldTest, every_change_passes_through_its_g_text_and_a_commit)
{
    float v = 1.0f;
    ui3_Number_field<float> f = make_field(&v, -10, 10);
    // "%g" keeps six significant digits, and the stored number is read back from that text, so
    // 0.1234567 becomes 0.123457.
    f.set_value(0.1234567f, false);
    EXPECT_EQ(v, 0.123457f);
    EXPECT_STREQ(f.text_edit.bound_text, "0.123457");
    f.set_value(25.0f, true);  // clamped
    EXPECT_EQ(v, 10.0f);
    // The text is rewritten with the clamped number and does not keep the 25.
    EXPECT_STREQ(f.text_edit.bound_text, "10");
    ui_run_deferred_actions();
    EXPECT_EQ(g_changes, 1);  // the commit's copy of the action runs with it once
}

TEST_F(NumberFieldTest, a_typed_number_is_clamped_to_the_range_on_commit)
{
    float v = 50.0f;
    ui3_Number_field<float> f = make_field(&v, 0, 100);
    ASSERT_TRUE(click(f, 50, 20));  // the text part
    ASSERT_EQ(g_active_text_edit, &f.text_edit);
    // An exponent can be typed, and it takes the number far above the maximum of 100.
    for (char c : {'1', 'e', '9'}) text_edit_feed_key(c, false);
    text_edit_feed_key(13, false);
    EXPECT_EQ(v, 100.0f);
    ui_run_deferred_actions();
    EXPECT_EQ(g_changes, 1);
}

TEST_F(NumberFieldTest, a_drag_starts_only_past_3_pixels)
{
    float v = 50.0f;
    ui3_Number_field<float> f = make_field(&v, 0, 100);
    drag(f, {{120, 22}});  // exactly 3 pixels
    EXPECT_EQ(g_dragged_element, nullptr);
    EXPECT_EQ(v, 50.0f);
    pointer.move_to(120, 21);
    // The distance counts from the press, so the 3 pixels that did not yet start the drag are
    // included.
    f.draw();  // 4 pixels up: 50 + 25 x 4 / 20
    EXPECT_EQ(g_dragged_element, &f);
    EXPECT_EQ(v, 55.0f);
}

TEST_F(NumberFieldTest, one_field_height_up_adds_a_quarter_of_the_range)
{
    float v = 50.0f;
    ui3_Number_field<float> f = make_field(&v, 0, 100);
    // The first position only starts the drag. The second is 20 pixels above the press and gives
    // 50 + 25 x 20 / 20 = 75, counted from the value at the press and not added to an earlier
    // step.
    drag(f, {{120, 21}, {120, 5}});
    EXPECT_EQ(v, 75.0f);
    EXPECT_STREQ(f.text_edit.bound_text, "75");
    drag(f, {{120, 45}});  // still captured: two heights down from the press
    EXPECT_EQ(v, 25.0f);
}

TEST_F(NumberFieldTest, an_unbounded_field_drags_by_its_start_value)
{
    // Both maxima count as unbounded. The difference between either one and -FLT_MAX overflows a
    // float, so a quarter of the range would be no usable scale. From 8, one height up adds 8.
    for (float max : {FLT_MAX, FLT_MAX / 2}) {
        float v = 8.0f;
        ui3_Number_field<float> f = make_field(&v, -FLT_MAX, max);
        drag(f, {{120, 21}, {120, 5}});
        EXPECT_EQ(v, 16.0f) << max;
        // The field dies at the end of this pass, so the capture must not stay on it.
        g_dragged_element = nullptr;
    }
    float zero = 0.0f;
    ui3_Number_field<float> f = make_field(&zero, -FLT_MAX, FLT_MAX);
    drag(f, {{120, 21}, {120, 5}});
    EXPECT_EQ(zero, 1.0f);  // from 0 the scale is 1
}

TEST_F(NumberFieldTest, a_diagonal_drag_up_and_right_leaves_the_value)
{
    float v = 50.0f;
    ui3_Number_field<float> f = make_field(&v, 0, 100);
    // The first move is 3 pixels on each axis and still starts the drag, so both axes count
    // together. At (140, 5), 20 pixels up and 20 to the right cancel out.
    drag(f, {{123, 22}, {140, 5}});
    EXPECT_EQ(g_dragged_element, &f);
    EXPECT_EQ(v, 50.0f);
}

TEST_F(NumberFieldTest, a_field_without_a_value_takes_no_clicks_and_stores_nothing)
{
    ui3_Number_field<float> f = make_field(nullptr, 0, 100);
    EXPECT_FALSE(click(f, 120, 14));
    // With no value to take a percentage of, the step falls back to 1.
    EXPECT_EQ(f.step(), 1.0f);
    // Drawing under a held button and set_value() below must both cope with the null value; the
    // empty queue shows that neither fired the action.
    drag(f, {{120, 21}, {120, 5}});
    f.set_value(5.0f, true);
    EXPECT_TRUE(main_ui.deferred_actions.empty());
    cValue_registry registry;
    f.register_value(registry);
    EXPECT_EQ(registry.float_count(), 0);
}

TEST_F(NumberFieldTest, a_captured_field_without_height_skips_the_drag)
{
    float v = 50.0f;
    ui3_Number_field<float> f = make_field(&v, 0, 100);
    // The drag distance is divided by the height, so 0 must be caught before the division.
    f.h = 0;
    f.relayout();
    // Captured by hand, so draw() reaches its drag branch without a press on the square.
    g_dragged_element = &f;
    pointer.press(120, 25);
    pointer.move_to(120, 5);
    f.draw();
    EXPECT_EQ(v, 50.0f);
}

TEST_F(NumberFieldTest, the_field_registers_its_float_and_its_edit_registers_nothing)
{
    float v = 12.0f;
    ui3_Number_field<float> f = make_field(&v, 0, 100);
    cValue_registry registry;
    f.register_value(registry);
    // Asked separately, because a value registered by both the field and its edit would be saved
    // twice.
    f.text_edit.register_value(registry);
    EXPECT_EQ(registry.float_count(), 1);
    EXPECT_EQ(registry.text_count(), 0);
    EXPECT_EQ(f.type_id(), ui_type_number_field);
}

TEST_F(NumberFieldTest, a_clone_edits_through_its_own_text)
{
    float v = 3.0f;
    // The clone outlives its source, so set_value() below works only if the clone's edit writes to
    // its own text.
    ui_element* copy = nullptr;
    {
        ui3_Number_field<float> f = make_field(&v, 0, 100);
        copy = f.clone();
    }
    auto* field = static_cast<ui3_Number_field<float>*>(copy);
    field->set_value(4.0f, false);
    EXPECT_EQ(v, 4.0f);
    EXPECT_STREQ(field->text_edit.own_text, "4");
    delete copy;
}

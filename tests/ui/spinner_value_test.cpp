// Spinners: the value rules of set_value (step, rounding, the 5-snap at the
// angle maxima, clamping, the deferred action), the value texts, the drag
// and middle-click input done in draw, disabled and unbound spinners, the
// single-value range, the balance spinner and the radial limit.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/value_registry.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/spinner.h"
#include "support/ui_widget_fixture.h"

namespace {

// File-level because the action holds a plain function pointer, which cannot carry a counter of
// its own. SetUp sets it back to 0, so each test counts from its own start.
int g_fired = 0;
void count_fire() { ++g_fired; }

// A spinner at (0, 0) of width 107 and height 20: with a line width of 1 its
// bar is (2, 0, 103, 20) and the pointer fraction is (mouse x - 3) / 100.
class SpinnerTest : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        g_fired = 0;
        // The capture is a global pointer to a spinner, and the spinners here are locals of the
        // tests. It is cleared before and after each test so that no test starts with the address
        // of a destroyed spinner.
        g_dragged_element = nullptr;
        // The bar geometry and so every pointer x in these tests hold only for a line width of 1;
        // any other width stops the test here instead of giving misleading values.
        ASSERT_EQ(ui_line_width(), 1.0f);
    }
    void TearDown() override
    {
        g_dragged_element = nullptr;
        cWidget_test::TearDown();
    }
    // Sets the size only; the position stays as constructed. Tests that call set_value alone can
    // skip it, since no pointer position is involved there.
    template <typename T>
    static void place(ui3_Spinner<T>& s)
    {
        s.w = 107;
        s.h = 20;
    }
    // One frame: the spinner draws (and takes its input).
    template <typename T>
    void frame(ui3_Spinner<T>& s)
    {
        // Emptied first, so that the texts and vertices a test looks at come from this one draw
        // and not from an earlier frame.
        painter.clear();
        s.draw();
    }

    // Holds the deferred action queue and the radial spinner list that the tests read. As a
    // fixture member it is new for each test but outlives the spinners declared in the test body.
    cUI_main_base main_ui;
};

// The trailing 1, 0 are show_number and colour_ramp, in the order used by the constructor that
// takes an action. A null v is allowed and gives an unbound spinner.
ui3_Spinner<float> float_spinner(float* v, float lo, float hi)
{
    return ui3_Spinner<float>(v, lo, hi, "Size", make_function_action(count_fire), "", 1, 0);
}

} // namespace

// With snapping at 3, the default, only the maxima 90, 180, 360 and 720 among these rows snap to
// multiples of five. 0 turns the snap off even at 180, and 1 applies it at any maximum, so 3 in a
// range up to 7 becomes 5.
TEST_F(SpinnerTest, the_five_snap_applies_at_the_angle_maxima_or_always_and_never_by_the_snapping_byte)
{
    struct {
        float maximum;
        uint8_t snapping;
        float given, stored;
    } const rows[] = {
        {360.0f, 3, 92.4f, 90.0f},
        {360.0f, 3, 93.0f, 95.0f},
        {360.0f, 3, 92.5f, 90.0f},  // a tie goes to the lower multiple
        {90.0f, 3, 43.0f, 45.0f},
        {180.0f, 3, 12.0f, 10.0f},
        {720.0f, 3, 718.0f, 720.0f},
        {100.0f, 3, 92.4f, 92.4f},
        {180.0f, 0, 92.4f, 92.4f},
        {100.0f, 1, 92.4f, 90.0f},
        {7.0f, 1, 3.0f, 5.0f},
    };
    for (const auto& row : rows) {
        float v = 0.0f;
        ui3_Spinner<float> s = float_spinner(&v, 0.0f, row.maximum);
        s.snapping = row.snapping;
        s.set_value(row.given, false);
        EXPECT_EQ(v, row.stored) << row.maximum << " snapping " << int(row.snapping) << " given " << row.given;
    }
}

// The angle maxima 360 and 720 do not fit in a byte, which leaves 90 and 180. At 200 and 255 the
// 93 is stored as given.
TEST_F(SpinnerTest, a_byte_spinner_snaps_to_five_at_the_maxima_90_and_180_only)
{
    struct {
        uint8_t maximum;
        float given;
        uint8_t stored;
    } const rows[] = {{180, 92.4f, 90}, {180, 93.0f, 95}, {90, 88.0f, 90}, {200, 93.0f, 93}, {255, 93.0f, 93}};
    for (const auto& row : rows) {
        uint8_t v = 0;
        ui3_Spinner<uint8_t> s(&v, 0, row.maximum, "Count", "", 0, 1);
        s.set_value(row.given, false);
        // The cast makes the maximum print as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(v, row.stored) << int(row.maximum) << " given " << row.given;
    }
}

TEST_F(SpinnerTest, the_step_snaps_first_ties_towards_zero_and_the_five_snap_then_applies_on_top)
{
    float v = 0.0f;
    ui3_Spinner<float> s = float_spinner(&v, -10.0f, 10.0f);
    // 0.25 is exact in binary, so 0.625 is a true tie at 2.5 steps. The tie goes to 2 steps, and
    // the same on the negative side: -0.625 gives -0.5, not -0.75. The maximum of 10 keeps the
    // five-snap out of these cases.
    s.step = 0.25f;
    s.set_value(0.6f, false);
    EXPECT_EQ(v, 0.5f);
    s.set_value(0.625f, false);  // halfway between 0.5 and 0.75
    EXPECT_EQ(v, 0.5f);
    s.set_value(-0.625f, false);
    EXPECT_EQ(v, -0.5f);

    float angle = 0.0f;
    ui3_Spinner<float> a = float_spinner(&angle, 0.0f, 360.0f);
    a.step = 0.25f;
    a.set_value(96.2f, false);  // 96.25 by the step, then 95
    EXPECT_EQ(angle, 95.0f);
}

// Integer rounding treats ties the other way from the step of a float spinner: 2.5 moves out to 3
// and -2.5 to -3, while 2.4 goes to 2. -10.4 rounds to -10 and is then already in range.
TEST_F(SpinnerTest, int_spinners_round_halves_away_from_zero_before_clamping)
{
    int32_t v = 0;
    ui3_Spinner<int32_t> s(&v, -10, 10, "Count", "", 0, 1);
    s.set_value(2.5f, false);
    EXPECT_EQ(v, 3);
    s.set_value(-2.5f, false);
    EXPECT_EQ(v, -3);
    s.set_value(2.4f, false);
    EXPECT_EQ(v, 2);
    s.set_value(-10.4f, false);
    EXPECT_EQ(v, -10);
    s.set_value(1e9f, false);
    EXPECT_EQ(v, 10);

    int32_t w = 5;
    ui3_Spinner<int32_t> positive(&w, 0, 10, "Count", "", 0, 1);
    positive.set_value(-2.5f, false);  // -3, then clamped
    EXPECT_EQ(w, 0);

    int32_t big = 0;
    // The minimum is written as -2147483647 - 1 because 2147483648 does not fit in an int. With
    // the full int32 range as limits, 3e9 and -3e9 must end at the limits; converting such a float
    // straight to int32_t would be undefined.
    ui3_Spinner<int32_t> unbounded(&big, -2147483647 - 1, 2147483647, "Seed", "", 0, 1);
    unbounded.set_value(3e9f, false);
    EXPECT_EQ(big, 2147483647);
    unbounded.set_value(-3e9f, false);
    EXPECT_EQ(big, -2147483647 - 1);
}

TEST_F(SpinnerTest, set_value_clamps_fires_deferred_and_does_nothing_without_a_variable)
{
    float v = 0.5f;
    ui3_Spinner<float> s = float_spinner(&v, 0.0f, 2.0f);
    // Both stores ask for the action, one clamped at each end, yet the queue ends up with a single
    // entry.
    s.set_value(3.0f, true);
    EXPECT_EQ(v, 2.0f);
    s.set_value(-1.0f, true);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(g_fired, 0);  // deferred: queued once, not run yet
    ASSERT_EQ(main_ui.deferred_actions.size(), 1u);
    ui_run_deferred_actions();
    EXPECT_EQ(g_fired, 1);

    // An empty queue here shows two things: the run above removed its entry, and a store with
    // false as its second argument adds none.
    s.set_value(1.0f, false);
    EXPECT_TRUE(main_ui.deferred_actions.empty());

    // With a null variable the store is dropped and queues nothing, even though the action was
    // requested. The readers fall back to 0 rather than following the pointer.
    ui3_Spinner<float> unbound = float_spinner(nullptr, 0.0f, 2.0f);
    unbound.set_value(1.0f, true);
    EXPECT_TRUE(main_ui.deferred_actions.empty());
    EXPECT_EQ(unbound.display_value(), 0.0f);
    EXPECT_EQ(unbound.value_fraction(), 0.0f);
    EXPECT_EQ(unbound.default_value, 0.0f);
    frame(unbound);  // drawable, shows 0
    EXPECT_NE(text("0"), nullptr);
}

TEST_F(SpinnerTest, constructors_order_their_option_bytes_and_share_the_defaults)
{
    float v = 0.75f;
    ui3_Spinner<float> with_action(&v, 0.0f, 4.0f, "A", make_function_action(count_fire), "desc", 1, 2);
    // Without an action the two option bytes come in the reverse order, colour_ramp before
    // show_number. Here 2, 1 therefore means the same as 1, 2 above; mixing them up compiles
    // without complaint, which is why both are compared field by field.
    ui3_Spinner<float> without(&v, 0.0f, 4.0f, "A", "desc", 2, 1);
    for (const ui3_Spinner<float>* s : {&with_action, &without}) {
        EXPECT_EQ(s->show_number, 1);
        EXPECT_EQ(s->colour_ramp, 2);
        EXPECT_EQ(s->draws_bar, 1);
        EXPECT_EQ(s->display_mode, ui_spinner_automatic);
        EXPECT_EQ(s->step, 0.0f);
        EXPECT_EQ(s->snapping, 3);
        EXPECT_EQ(s->default_value, 0.75f);
        EXPECT_STREQ(s->name_text, "A");
        EXPECT_STREQ(s->description_text, "desc");
        EXPECT_EQ(s->type_id(), ui_type_spinner);
    }
    EXPECT_EQ(with_action.action.function, &count_fire);
    EXPECT_EQ(without.action.kind, ui_action_call_function);
    // The action keeps the call-function kind with a null function, so the kind alone does not
    // tell whether there is anything to call.
    EXPECT_EQ(without.action.function, nullptr);

    cParam_float param;
    param.value = 3.0f;
    param.min = 1.0f;
    param.max = 8.0f;
    text_copy(param.name, "Radius");
    // This form binds to the value inside param and takes limits, name and default from it, so
    // param has to outlive the spinner. Its option bytes are in the order show_number,
    // colour_ramp.
    ui3_Spinner<float> from_param(param, "desc", 1, 2);
    EXPECT_EQ(from_param.value, &param.value);
    EXPECT_EQ(from_param.minimum, 1.0f);
    EXPECT_EQ(from_param.maximum, 8.0f);
    EXPECT_EQ(from_param.default_value, 3.0f);
    EXPECT_STREQ(from_param.name_text, "Radius");
    EXPECT_EQ(from_param.show_number, 1);
    EXPECT_EQ(from_param.colour_ramp, 2);
    EXPECT_EQ(from_param.action.function, nullptr);

    int32_t n = -4;
    // The two factory functions take one option byte, the colour ramp; show_number comes out as 1
    // for both. The caller owns the result and deletes it.
    ui3_Spinner<int32_t>* heap_int = new_spinner_int(&n, -5, 5, "N", "d", 1);
    float f = 0.25f;
    ui3_Spinner<float>* heap_float = new_spinner_float(&f, 0.0f, 1.0f, "F", "d", 2);
    EXPECT_EQ(heap_int->show_number, 1);
    EXPECT_EQ(heap_int->colour_ramp, 1);
    EXPECT_EQ(heap_int->default_value, -4);
    EXPECT_EQ(heap_float->show_number, 1);
    EXPECT_EQ(heap_float->colour_ramp, 2);
    EXPECT_EQ(heap_float->action.function, nullptr);
    delete heap_int;
    delete heap_float;

    // The default stays what the variable held at construction.
    v = 2.0f;
    EXPECT_EQ(without.default_value, 0.75f);
    // The clone shares the variable but takes over the stored default. Reading the default anew
    // from v would give 2 instead of 0.75.
    ui_element* copy = without.clone();
    auto* spinner_copy = dynamic_cast<ui3_Spinner<float>*>(copy);
    ASSERT_NE(spinner_copy, nullptr);
    EXPECT_EQ(spinner_copy->value, &v);
    EXPECT_EQ(spinner_copy->default_value, 0.75f);
    delete copy;
}

TEST_F(SpinnerTest, the_value_text_shows_percent_over_zero_to_one_and_rounds_up_to_hundredths)
{
    struct {
        float lo, hi, v;
        uint8_t mode;
        const char* shown;
    } const rows[] = {
        {0.0f, 1.0f, 0.5f, ui_spinner_automatic, "50 %"},
        {0.0f, 2.0f, 0.5f, ui_spinner_automatic, "0.5"},
        {0.0f, 1.0f, 0.5f, ui_spinner_plain, "0.5"},
        {0.0f, 2.0f, 0.5f, ui_spinner_percent, "50 %"},
        {0.0f, 1.0f, 0.257f, ui_spinner_automatic, "25 %"},  // 25.7 truncated to 25
        {0.0f, 2.0f, 0.333f, ui_spinner_automatic, "0.34"},  // raised to the next hundredth
        {0.0f, 2.0f, 0.3f, ui_spinner_automatic, "0.3"},     // 0.3f lies just above 0.3: no raise
        {0.0f, 2.0f, 0.07f, ui_spinner_automatic, "0.07"},
        {0.0f, 2.0f, 1.25f, ui_spinner_automatic, "1.25"},
    };
    for (const auto& row : rows) {
        float v = row.v;
        ui3_Spinner<float> s = float_spinner(&v, row.lo, row.hi);
        s.display_mode = row.mode;
        place(s);
        frame(s);
        EXPECT_NE(text(row.shown), nullptr) << row.shown;
        EXPECT_NE(text("Size"), nullptr);
    }

    int32_t n = 1;
    ui3_Spinner<int32_t> automatic(&n, 0, 1, "N", "", 0, 1);  // int spinners stay plain in automatic
    place(automatic);
    frame(automatic);
    EXPECT_NE(text("1"), nullptr);
    automatic.display_mode = ui_spinner_percent;
    frame(automatic);
    EXPECT_NE(text("100 %"), nullptr);

    float hidden = 0.5f;
    // The last 0 is show_number in this constructor, so the frame draws no value text.
    ui3_Spinner<float> quiet(&hidden, 0.0f, 2.0f, "Size", "", 0, 0);
    place(quiet);
    frame(quiet);
    EXPECT_EQ(text("0.5"), nullptr);
}

TEST_F(SpinnerTest, a_drag_sets_the_value_from_the_pointer_and_keeps_the_capture_past_the_ends)
{
    float v = 0.0f;
    ui3_Spinner<float> s = float_spinner(&v, 0.0f, 100.0f);
    place(s);
    pointer.press(53, 10);
    // handle_mouse reports whether the pointer is on the spinner; the value is stored and the
    // capture taken in the draw that follows.
    EXPECT_TRUE(s.handle_mouse());
    frame(s);
    EXPECT_EQ(v, 50.0f);  // (53 - 3) / 100 of the range
    EXPECT_EQ(g_dragged_element, &s);

    pointer.move_to(28, 300);  // off the spinner: the capture keeps the drag
    // False because y = 300 is below the spinner, yet the draw still stores (28 - 3) / 100 = 0.25
    // of the range, as the captured element goes on following x.
    EXPECT_FALSE(s.handle_mouse());
    frame(s);
    EXPECT_EQ(v, 25.0f);

    pointer.move_to(900, 10);  // past the right end: the maximum, the bar within its rectangle
    frame(s);
    EXPECT_EQ(v, 100.0f);
    // The bar's right edge is 2 + 103 = 105. No vertex may lie beyond it although the pointer is
    // at 900, so the fill has to use the clamped fraction.
    const ui_element bar = s.bar_rect();
    for (const cPrimitive_run& run : painter.gl.runs)
        for (const cPrimitive_vertex& p : run.vertices) EXPECT_LE(p.position.x, bar.x + bar.w);
    pointer.move_to(-500, 10);
    frame(s);
    EXPECT_EQ(v, 0.0f);

    // Four frames stored four different values, but the action is still queued just once.
    ASSERT_EQ(main_ui.deferred_actions.size(), 1u);  // one queued run for the whole drag
    ui_run_deferred_actions();
    EXPECT_EQ(g_fired, 1);
}

TEST_F(SpinnerTest, a_press_outside_the_bar_is_no_drag)
{
    float v = 10.0f;
    ui3_Spinner<float> s = float_spinner(&v, 0.0f, 100.0f);
    place(s);
    // x = 1 is inside the element but left of the bar, which starts at 2. Where the press began
    // decides: moving onto the bar with the button still down does not start a drag.
    pointer.press(1, 10);  // on the element, left of the bar
    frame(s);
    pointer.move_to(60, 10);
    frame(s);
    EXPECT_EQ(v, 10.0f);
    EXPECT_EQ(g_dragged_element, nullptr);
}

TEST_F(SpinnerTest, a_middle_click_restores_the_value_at_construction_and_queues_the_action_once)
{
    float v = 0.25f;
    ui3_Spinner<float> s = float_spinner(&v, 0.0f, 1.0f);
    place(s);
    // Changed after construction, so the click has something to undo: the default stays at the
    // 0.25 read by the constructor.
    v = 0.8f;
    pointer.press(40, 10, pointer_middle);
    frame(s);
    EXPECT_EQ(v, 0.25f);
    frame(s);  // still held
    EXPECT_EQ(v, 0.25f);
    ASSERT_EQ(main_ui.deferred_actions.size(), 1u);
    ui_run_deferred_actions();
    EXPECT_EQ(g_fired, 1);

    // The button has to go up first, or the next press would not count as a new click. That press
    // is at y = 60, below the 20-pixel height, and leaves the 0.6 alone.
    pointer.release(pointer_middle);
    v = 0.6f;
    pointer.press(40, 60, pointer_middle);  // below the spinner
    frame(s);
    EXPECT_EQ(v, 0.6f);
}

TEST_F(SpinnerTest, a_disabled_spinner_draws_its_variable_and_ignores_drags_and_middle_clicks)
{
    float v = 30.0f;
    ui3_Spinner<float> s = float_spinner(&v, 0.0f, 100.0f);
    place(s);
    s.enabled = 0;
    // On an enabled spinner this press would store (80 - 3) / 100 of the range, that is 77.
    pointer.press(80, 10);
    frame(s);
    EXPECT_EQ(v, 30.0f);
    EXPECT_EQ(g_dragged_element, nullptr);
    EXPECT_NE(text("30"), nullptr);
    pointer.release();
    pointer.press(80, 10, pointer_middle);
    // Moved away from the default of 30, so a middle click that got through would show as a change
    // back to 30.
    v = 40.0f;
    frame(s);
    EXPECT_EQ(v, 40.0f);
    EXPECT_TRUE(main_ui.deferred_actions.empty());
}

// With equal limits the fraction would be a division by zero, so it is defined as 0. Stores still
// work and clamp to the one value: 9 becomes 5, and so does a press in the middle of the bar.
TEST_F(SpinnerTest, a_single_value_range_stores_that_value_and_shows_an_empty_bar)
{
    float v = 5.0f;
    ui3_Spinner<float> s = float_spinner(&v, 5.0f, 5.0f);
    place(s);
    EXPECT_EQ(s.value_fraction(), 0.0f);
    s.set_value(9.0f, false);
    EXPECT_EQ(v, 5.0f);
    pointer.press(53, 10);
    frame(s);
    frame(s);
    EXPECT_EQ(v, 5.0f);
    EXPECT_NE(text("5"), nullptr);

    ui3_spinner_of_balance balance(&v, 5.0f, 5.0f);
    EXPECT_EQ(balance.knob_fraction(), 0.0f);

    int32_t n = 2;
    ui3_Spinner<int32_t> single(&n, 2, 2, "N", "", 0, 1);
    EXPECT_EQ(single.value_fraction(), 0.0f);
}

TEST_F(SpinnerTest, a_bar_of_three_pixels_or_less_takes_no_drag_and_stores_no_nan)
{
    // The bar is the element's width less 4, and the pointer fraction divides by the bar's width
    // less 3, which is 100 for the usual 103. These widths make that divisor 0, -1 and -3, so the
    // drag has to be refused before dividing.
    for (int width : {7, 6, 4}) {  // bars of 3, 2 and 0 pixels
        float v = 20.0f;
        ui3_Spinner<float> s = float_spinner(&v, 0.0f, 100.0f);
        s.w = static_cast<int16_t>(width);
        s.h = 20;
        pointer.reset();
        pointer.press(3, 10);
        frame(s);
        pointer.move_to(4, 10);
        frame(s);
        EXPECT_EQ(v, 20.0f) << width;
        EXPECT_FALSE(std::isnan(v));
        // The spinner ends with this pass of the loop, so a capture must not carry over to the
        // next one.
        g_dragged_element = nullptr;
    }
}

TEST_F(SpinnerTest, spinners_register_their_variable_by_type)
{
    float f = 0.0f;
    int32_t i = 0;
    uint8_t b = 0;
    ui3_Spinner<float> sf(&f, 0.0f, 1.0f, "", "", 0, 0);
    ui3_Spinner<int32_t> si(&i, 0, 1, "", "", 0, 0);
    ui3_Spinner<uint8_t> sb(&b, 0, 1, "", "", 0, 0);
    ui3_Spinner<float> unbound(nullptr, 0.0f, 1.0f, "", "", 0, 0);
    ui3_spinner_of_balance balance(&f, -1.0f, 1.0f);
    cValue_registry registry;
    sf.register_value(registry);
    si.register_value(registry);
    sb.register_value(registry);
    unbound.register_value(registry);
    // Two float spinners were registered but only one is counted, as the one with a null variable
    // adds nothing.
    EXPECT_EQ(registry.float_count(), 1);
    EXPECT_EQ(registry.int_count(), 1);
    EXPECT_EQ(registry.byte_count(), 1);
    cValue_registry other;
    balance.register_value(other);
    EXPECT_EQ(other.float_count(), 1);
    EXPECT_EQ(other.byte_count() + other.int_count(), 0);
}

TEST_F(SpinnerTest, the_balance_spinner_lays_out_its_inner_spinner_and_drags_through_it)
{
    float v = 0.0f;
    ui3_spinner_of_balance balance(&v, -1.0f, 1.0f);
    EXPECT_EQ(balance.type_id(), ui_type_balance_spinner);
    EXPECT_EQ(balance.inner.draws_bar, 0);
    EXPECT_EQ(balance.inner.show_number, 0);
    EXPECT_EQ(balance.inner.colour_ramp, 0);
    EXPECT_EQ(balance.inner.action.function, nullptr);
    EXPECT_STREQ(balance.inner.name_text, "");

    // The condition set on the balance spinner also reaches the inner one, which is what takes the
    // drag. Once place has run, the inner spinner has both the rectangle and the condition.
    uint8_t mode = 0;
    balance.require_byte(&mode, 1);
    balance.place(10, 30, 107, 20, 0);
    EXPECT_EQ(balance.inner.x, 10);
    EXPECT_EQ(balance.inner.y, 30);
    EXPECT_EQ(balance.inner.w, 107);
    EXPECT_EQ(balance.inner.h, 20);
    EXPECT_EQ(balance.inner.byte_conditions.size(), 1u);

    // The inner bar starts at 12 now that x is 10, hence the 13 in the fraction. While mode is 0
    // the required 1 is not met, and the draw neither stores nor draws any text.
    pointer.press(88, 40);  // (88 - 13) / 100 = 0.75 of -1..1
    balance.draw();
    EXPECT_EQ(v, 0.0f);  // its condition fails
    EXPECT_TRUE(painter.texts.empty());

    mode = 1;
    pointer.reset();
    pointer.press(88, 40);
    EXPECT_TRUE(balance.handle_mouse());
    balance.draw();
    // -1 + 0.75 x 2 = 0.5. The knob's fraction is the way back: (0.5 + 1) / 2 = 0.75.
    EXPECT_EQ(v, 0.5f);
    EXPECT_EQ(balance.knob_fraction(), 0.75f);
    EXPECT_TRUE(painter.texts.empty());  // no bar, no texts

    // (3 + 1) / 2 = 2, so code that uses knob_fraction must expect results outside 0 to 1, unlike
    // value_fraction, which stops at 1.
    v = 3.0f;  // beyond the range: the knob's fraction is not clamped
    EXPECT_EQ(balance.knob_fraction(), 2.0f);

    // The clone is a plain element with the same width, not a second balance spinner, so it has no
    // inner spinner to drag.
    ui_element* copy = balance.clone();
    EXPECT_EQ(copy->type_id(), ui_type_plain);
    EXPECT_EQ(copy->w, 107);
    delete copy;
}

TEST_F(SpinnerTest, the_radial_limit_changes_only_the_maxima_until_the_next_store_clamps)
{
    uint8_t first = 40, second = 3, other = 40;
    ui3_Spinner<uint8_t> a(&first, 1, 128, "Radial", "", 0, 1);
    ui3_Spinner<uint8_t> b(&second, 1, 128, "Radial", "", 0, 1);
    ui3_Spinner<uint8_t> unlisted(&other, 1, 128, "Other", "", 0, 1);
    main_ui.radial_spinners = {&a, &b};
    main_ui.radial_spinner_limit = 16;
    // Only the spinners in the list get the new maximum. The variable stays at 40, above the limit
    // of 16, until something stores through the spinner; unclamped, its fraction would be 39 / 15
    // = 2.6.
    apply_radial_spinner_limit();
    EXPECT_EQ(a.maximum, 16);
    EXPECT_EQ(b.maximum, 16);
    EXPECT_EQ(unlisted.maximum, 128);
    EXPECT_EQ(first, 40);
    EXPECT_EQ(a.default_value, 40);
    EXPECT_EQ(a.value_fraction(), 1.0f);  // the bar shows full
    a.set_value(40.0f, false);
    EXPECT_EQ(first, 16);

    // Raising the limit again gives back the range but not the old value: the 40 was lost when the
    // store clamped it to 16.
    main_ui.radial_spinner_limit = 128;
    apply_radial_spinner_limit();
    EXPECT_EQ(a.maximum, 128);
    EXPECT_EQ(first, 16);
    // The list holds pointers to spinners local to this test, while main_ui lives on until the
    // fixture is destroyed.
    main_ui.radial_spinners.clear();
}

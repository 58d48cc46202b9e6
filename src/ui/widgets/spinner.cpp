// Spinners: the value rules of set_value, the drag and middle-click input
// done in draw, the bar with its value text, the balance spinner's knob
// track and the radial spinners' common limit.
#include "ui/widgets/spinner.h"

#include <algorithm>
#include <cmath>

#include "foundation/number_format.h"
#include "foundation/scalar.h"
#include "foundation/value_registry.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/ui_theme.h"

namespace {

// The maxima at which snapping 3 rounds to multiples of 5 (angles in degrees).
bool is_angle_maximum(float max_value)
{
    // The match is exact: a maximum of 359 or 100 doesn't snap.
    return max_value == 90.0f || max_value == 180.0f || max_value == 360.0f || max_value == 720.0f;
}

// (v - lo) / (hi - lo); 0 for a single-value range, whose bar would otherwise divide by zero.
float range_fraction(float v, float lo, float hi) { return hi == lo ? 0.0f : (v - lo) / (hi - lo); }

// The bar is too narrow for mouse_fraction_x (which divides by its width less 3).
constexpr int k_min_input_bar_width = 4;

} // namespace

// default_value is read from the target during construction, so the variable must already hold its
// wanted default by then. A null target gives 0.
template <typename T>
ui3_Spinner<T>::ui3_Spinner(T* target, T min_value, T max_value, const char* label, const cUI_action& change_action,
                            const char* text, uint8_t show_value, uint8_t ramp)
    : value(target),
      minimum(min_value),
      maximum(max_value),
      default_value(target ? *target : T{}),
      action(change_action),
      show_number(show_value),
      colour_ramp(ramp)
{
    text_copy(name_text, label ? label : "");
    set_description(text ? text : "");
}

// The fifth argument, action or text, selects the overload. The last two arguments are both bytes,
// so passing them in the other form's order compiles without complaint and swaps the ramp with the
// number display.
template <typename T>
ui3_Spinner<T>::ui3_Spinner(T* target, T min_value, T max_value, const char* label, const char* text, uint8_t ramp,
                            uint8_t show_value)
    : ui3_Spinner(target, min_value, max_value, label, make_function_action(nullptr), text, show_value, ramp)
{
}

// The spinner binds directly to the parameter's variable but copies its range and name, so later
// changes to param.min or param.max don't reach it.
template <typename T>
template <typename P>
    requires std::is_same_v<T, float> && std::is_same_v<P, cParam_float>
ui3_Spinner<T>::ui3_Spinner(P& param, const char* text, uint8_t show_value, uint8_t ramp)
    : ui3_Spinner(param.value_ptr, param.min, param.max, param.name, make_function_action(nullptr), text, show_value,
                  ramp)
{
}

template <typename T>
ui_element* ui3_Spinner<T>::clone() const
{
    return new ui3_Spinner<T>(*this);
}

template <typename T>
bool ui3_Spinner<T>::handle_mouse()
{
    return mouse_over_pressed();
}

template <typename T>
int ui3_Spinner<T>::type_id() const
{
    return ui_type_spinner;
}

template <typename T>
void ui3_Spinner<T>::register_value(cValue_registry& registry)
{
    if (!value) return;
    // The branch is chosen at compile time, because each registry call takes a different pointer
    // type and the others would not compile for this T.
    if constexpr (std::is_same_v<T, float>) {
        registry.add_float(value);
    } else if constexpr (std::is_same_v<T, int32_t>) {
        registry.add_int(value);
    } else {
        registry.add_byte(value);
    }
}

template <typename T>
void ui3_Spinner<T>::set_value(float v, bool fire)
{
    // The order matters: step, whole number, multiple of 5, then the clamp, so that snapping can't
    // push the value out of the range. With step 4 and range 0 to 7, an input of 7 snaps to 8 and
    // is stored as 7.
    if (step != 0.0f) v = snap_to_step(v, step);
    // The cast further down cuts off the fraction, so without this 7.9 would be stored as 7.
    if constexpr (!std::is_same_v<T, float>) v = std::round(v);
    const float max_value = static_cast<float>(maximum);
    // An int spinner with maximum 360 turns 47.6 into 48 and then into 50. Any snapping value
    // other than never and always goes through the angle test.
    if (snapping == ui_spinner_snap_always || (snapping != ui_spinner_snap_never && is_angle_maximum(max_value)))
        v = snap_to_step(v, 5.0f);
    if (!value) return;
    // The ends are stored as they are, so a maximum of the int range is never
    // converted back from a float that lies beyond it.
    if (v >= max_value) {
        *value = maximum;
    } else if (!(v > static_cast<float>(minimum))) {
        *value = minimum;
    } else {
        *value = static_cast<T>(v);
    }
    // The old value isn't compared, so the action also runs when the stored number stays the same.
    if (fire) action.run_deferred();
}

template <typename T>
bool ui3_Spinner<T>::shows_percent() const
{
    if (display_mode == ui_spinner_percent) return true;
    if constexpr (std::is_same_v<T, float>) {
        // Only floats switch to percent on their own; an int spinner over 0 to 1 stays plain
        // unless display_mode asks for percent.
        return display_mode == ui_spinner_automatic && minimum == 0.0f && maximum == 1.0f;
    } else {
        return false;
    }
}

template <typename T>
float ui3_Spinner<T>::display_value() const
{
    if (!value) return 0.0f;
    const float v = static_cast<float>(*value);
    if (!shows_percent()) return v;
    if constexpr (std::is_same_v<T, float>) {
        // Truncation drops the fraction toward zero: 0.456 shows as 45, not 46.
        return std::trunc(v * 100.0f);
    } else {
        return v * 100.0f;
    }
}

template <typename T>
float ui3_Spinner<T>::value_fraction() const
{
    const float v = value ? static_cast<float>(*value) : 0.0f;
    // The variable can lie outside the range, for instance after the maximum was lowered, and the
    // clamp keeps the bar within its track. A value of 30 in 20 to 60 gives 0.25.
    return std::clamp(range_fraction(v, static_cast<float>(minimum), static_cast<float>(maximum)), 0.0f, 1.0f);
}

template <typename T>
ui_element ui3_Spinner<T>::bar_rect() const
{
    const float l = ui_line_width();
    return ui_element(static_cast<int>(x + 2.0f * l), y, static_cast<int>(w - 4.0f * l), h);
}

template <typename T>
void ui3_Spinner<T>::draw()
{
    const ui_element bar = bar_rect();
    // On a bar that is too narrow t is only a placeholder, so the drag below skips set_value
    // rather than jumping to the minimum.
    const bool input_width = bar.w >= k_min_input_bar_width;
    const float t = input_width ? bar.mouse_fraction_x() : 0.0f;
    // A running drag is tested first, so it continues after the pointer has left the bar. Only a
    // new one needs a click on it.
    const bool dragging = is_dragged() || (accepts_mouse() && bar.take_click());
    const bool enabled = check();
    // The conditions are asked in every draw, so a drag stops changing the value as soon as they
    // fail.
    if (enabled) {
        if (dragging) {
            set_dragged();
            if (input_width) {
                const float lo = static_cast<float>(minimum);
                // For 20 to 60, t 0.25 gives 30. Beyond the bar's end, t 1.2 gives 68, which
                // set_value clamps to 60.
                set_value(lo + (static_cast<float>(maximum) - lo) * t, true);
            }
        } else if (bar.mouse_over_middle_pressed()) {
            set_value(static_cast<float>(default_value), true);
        }
    }
    // This comes after the input so that a spinner without a bar still reacts to the mouse.
    if (!draws_bar) return;

    // During a drag the filled part follows the pointer, not the stored value: with snapping the
    // bar moves smoothly while the number jumps in steps.
    const float f = dragging && enabled && input_width ? std::clamp(t, 0.0f, 1.0f) : value_fraction();
    text256 number = {};
    if (show_number) {
        if constexpr (std::is_same_v<T, float>) {
            text_from_float(number, round_up_to_hundredth(display_value()));
        } else {
            text_from_int(number, static_cast<int>(display_value()));
        }
        if (shows_percent()) text_add(number, " %");
    }
    cSlider_bar slider;
    // The slider points at the local bar, so it must be drawn before this function returns.
    slider.element = &bar;
    // The maximum with 0 covers an element narrower than four line widths, whose bar width is
    // negative.
    slider.filled_width = std::max(0, static_cast<int>(static_cast<float>(bar.w) * f));
    slider.active = dragging;
    slider.enabled = enabled;
    slider.left_text = name_text;
    slider.right_text = number;
    slider.colour_ramp = colour_ramp;
    draw_slider_bar(slider);
}

// The member definitions are visible only in this file, so each T needs a line here, an extern
// template line in the header and a place in its static_assert.
template class ui3_Spinner<float>;
template class ui3_Spinner<int32_t>;
template class ui3_Spinner<uint8_t>;
// Instantiating the class doesn't instantiate its member templates, so this constructor needs its
// own line or callers in other files won't link.
template ui3_Spinner<float>::ui3_Spinner(cParam_float& param, const char* text, uint8_t show_value, uint8_t ramp);

ui3_Spinner<int32_t>* new_spinner_int(int32_t* target, int32_t min_value, int32_t max_value, const char* label,
                                      const char* text, uint8_t ramp)
{
    return new ui3_Spinner<int32_t>(target, min_value, max_value, label, text, ramp, 1);
}

ui3_Spinner<float>* new_spinner_float(float* target, float min_value, float max_value, const char* label,
                                      const char* text, uint8_t ramp)
{
    return new ui3_Spinner<float>(target, min_value, max_value, label, text, ramp, 1);
}

// ---- balance spinner ----

ui3_spinner_of_balance::ui3_spinner_of_balance(float* target, float min_value, float max_value)
    : inner(target, min_value, max_value, "", "", 0, 0)
{
    // The inner draw then handles input and returns before painting.
    inner.draws_bar = 0;
}

bool ui3_spinner_of_balance::handle_mouse() { return inner.handle_mouse(); }

int ui3_spinner_of_balance::type_id() const { return ui_type_balance_spinner; }

void ui3_spinner_of_balance::register_value(cValue_registry& registry) { inner.register_value(registry); }

void ui3_spinner_of_balance::relayout()
{
    // The offset comes from the inner spinner's old position, so the move must precede anything
    // else that changes it. Its own relayout runs last of the geometry steps, once the size is
    // set.
    inner.move_by(x - inner.x, y - inner.y);
    inner.w = w;
    inner.h = h;
    inner.relayout();
    // Input obeys these copies, so after a change to the wrapper's conditions a relayout must run
    // before the inner spinner follows them.
    inner.enabled = enabled;
    inner.byte_conditions = byte_conditions;
    inner.int_conditions = int_conditions;
    inner.predicate = predicate;
}

float ui3_spinner_of_balance::knob_fraction() const
{
    // For -1 to 1 a value of 0 gives 0.5, and a value of 3 gives 2, so the result may lie beyond
    // the track.
    return range_fraction(inner.value ? *inner.value : 0.0f, inner.minimum, inner.maximum);
}

void ui3_spinner_of_balance::draw()
{
    // The input runs first so that the knob shows the value set in this same frame.
    inner.draw();
    draw_knob_slider(*this, knob_fraction(), check());
}

// ---- radial limit ----

void apply_radial_spinner_limit()
{
    cUI_main_base& main = ui_main();
    // List entries that are not byte spinners are skipped. A value of 12 under a new limit of 8
    // stays 12 and draws a full bar until the next set_value clamps it.
    for (ui_element* e : main.radial_spinners)
        if (auto* spinner = dynamic_cast<ui3_Spinner<uint8_t>*>(e)) spinner->maximum = main.radial_spinner_limit;
}

#pragma once
// Spinners: the toolkit's slider for one number of the program. ui3_Spinner
// is a bar whose filled part shows where the bound float, int or byte lies
// between its minimum and maximum, with the name at the left and optionally
// the value at the right. Dragging across the bar sets the value from the
// pointer, a middle click restores the value the variable had when the
// spinner was built, and every change fires the action. All input happens in
// draw (the spinner holds the pointer capture while the left button is
// held); handle_mouse only claims the pointer. ui3_spinner_of_balance wraps
// a float spinner without a bar and draws a thin track with a knob.
// Main thread only.
#include <cstdint>
#include <type_traits>

#include "foundation/working_conditions.h"
#include "modifiers/params.h"
#include "ui/element/ui_action.h"
#include "ui/element/ui_element.h"

// How the value is shown.
enum eUI_spinner_display : uint8_t {
    ui_spinner_plain = 0,
    ui_spinner_percent = 1,    // the value times 100
    ui_spinner_automatic = 2,  // percent for a float spinner over exactly 0..1, else plain
};

// When a stored value snaps to multiples of 5.
enum eUI_spinner_snapping : uint8_t {
    ui_spinner_snap_never = 0,
    ui_spinner_snap_always = 1,
    ui_spinner_snap_angles = 3,  // only with a maximum of 90, 180, 360 or 720
};

// T is float, int32_t or uint8_t (instantiated in spinner.cpp).
template <typename T>
class ui3_Spinner : public ui_element_with_name_n_description, public cSmthing_with_working_conditions {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, int32_t> || std::is_same_v<T, uint8_t>);

public:
    uint8_t draws_bar = 1;  // 0: input only (the balance spinner's inner spinner)
    T* value = nullptr;
    uint8_t display_mode = ui_spinner_automatic;
    float step = 0.0f;  // 0: no step
    T minimum{};
    T maximum{};
    T default_value{};  // the variable's value at construction
    cUI_action action;  // fired on every change
    uint8_t show_number = 0;
    uint8_t snapping = ui_spinner_snap_angles;
    uint8_t colour_ramp = 0;  // 1 green to red, 2 red to green while dragged

    // With a change action.
    ui3_Spinner(T* target, T min_value, T max_value, const char* label, const cUI_action& change_action,
                const char* text, uint8_t show_value, uint8_t ramp);
    // With an action that does nothing; the two option bytes come in the
    // reverse order of the first form.
    ui3_Spinner(T* target, T min_value, T max_value, const char* label, const char* text, uint8_t ramp,
                uint8_t show_value);
    // A modifier parameter's float: its value pointer, range and name. A
    // member template, so that explicitly instantiating the int and byte
    // spinners leaves it out.
    template <typename P>
        requires std::is_same_v<T, float> && std::is_same_v<P, cParam_float>
    ui3_Spinner(P& param, const char* text, uint8_t show_value, uint8_t ramp);

    ~ui3_Spinner() override = default;
    ui_element* clone() const override;
    // True while the left button is held over the spinner; changes nothing.
    bool handle_mouse() override;
    // The drag or middle-click input, then the bar.
    void draw() override;
    int type_id() const override;
    // The bound variable as a float, int or byte.
    void register_value(cValue_registry& registry) override;

    // Snaps v to the step, rounds it for int and byte spinners (halves away
    // from zero), snaps it to 5 by the snapping rule, stores it clamped to
    // the range and, with fire, runs the action deferred. Nothing without a
    // variable.
    void set_value(float v, bool fire);
    // The value shown: times 100 in percent display (whole numbers), else
    // the value; 0 without a variable.
    float display_value() const;
    // Percent display: mode 1, or mode 2 on a float spinner over exactly 0..1.
    bool shows_percent() const;
    // Where the value lies in the range, clamped to 0..1; 0 without a
    // variable or when the minimum equals the maximum.
    float value_fraction() const;
    // The bar: the element narrowed by twice the line width on both sides.
    ui_element bar_rect() const;
};

extern template class ui3_Spinner<float>;
extern template class ui3_Spinner<int32_t>;
extern template class ui3_Spinner<uint8_t>;

using ui3_Spinner_float = ui3_Spinner<float>;
using ui3_Spinner_int = ui3_Spinner<int32_t>;
using ui3_Spinner_byte = ui3_Spinner<uint8_t>;

// Heap spinners (owned by the caller) with the do-nothing action and the number shown.
ui3_Spinner<int32_t>* new_spinner_int(int32_t* target, int32_t min_value, int32_t max_value, const char* label,
                                      const char* text, uint8_t ramp);
ui3_Spinner<float>* new_spinner_float(float* target, float min_value, float max_value, const char* label,
                                      const char* text, uint8_t ramp);

// A float spinner drawn as a thin track with a knob. Its conditions are
// copied into the inner spinner at every relayout; a clone is a plain
// rectangle.
class ui3_spinner_of_balance : public ui_element_with_name_n_description, public cSmthing_with_working_conditions {
public:
    ui3_Spinner<float> inner;

    ui3_spinner_of_balance(float* target, float min_value, float max_value);
    ~ui3_spinner_of_balance() override = default;

    bool handle_mouse() override;
    // The inner spinner's input, then the knob track.
    void draw() override;
    int type_id() const override;
    void register_value(cValue_registry& registry) override;
    // The inner spinner takes this rectangle, then the enabled byte, the
    // condition lists and the predicate.
    void relayout() override;

    // (value - minimum) / (maximum - minimum), not clamped; 0 without a
    // variable or when the minimum equals the maximum.
    float knob_fraction() const;
};

// Copies the main UI's radial_spinner_limit into the maximum of every byte
// spinner of its radial_spinners list, in order; values and defaults stay.
void apply_radial_spinner_limit();

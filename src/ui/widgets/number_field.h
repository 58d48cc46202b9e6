#pragma once
// ui3_Number_field: a float without a useful fixed range on a slider. A
// text edit in which the number is typed, and at its right end a square
// whose upper and lower halves step the value by one percent of itself, or,
// pressed and dragged, change it continuously (one field height per unit of
// the range's quarter, or of the start value when unbounded). Every change
// is clamped, passes through its "%g" text and a commit, and fires the
// field's action. The drag is handled in draw. Main thread only.
#include "foundation/working_conditions.h"
#include "ui/element/ui_action.h"
#include "ui/element/ui_element.h"
#include "ui/widgets/text_edit.h"

template <typename T>
class ui3_Number_field;

template <>
class ui3_Number_field<float> : public ui_element_with_name_n_description, public cSmthing_with_working_conditions {
public:
    float* value = nullptr;
    float drag_start = 0.0f;
    // A maximum of the largest float or half of it marks a field without an
    // upper bound.
    float minimum = 0.0f;
    float maximum = 0.0f;
    cUI_action action;
    uie_text_edit text_edit;  // bound to the value; its commit actions hold a copy of the action
    ui_element square;        // kept by relayout
    ui_element up_half;
    ui_element down_half;

    ui3_Number_field(float* target, float min_value, float max_value, const char* label,
                     const cUI_action& field_action, const char* text);

    ~ui3_Number_field() override = default;
    ui_element* clone() const override;
    // Clicks on the halves step; anything else goes to the text edit.
    bool handle_mouse() override;
    // The press overlay, the drag, the text edit and the two halves.
    void draw() override;
    int type_id() const override;
    // The float, when there is one.
    void register_value(cValue_registry& registry) override;
    void relayout() override;

    // Stores v clamped (fire: the action deferred), then writes the value
    // as "%g" into the edit's text and commits it.
    void set_value(float v, bool fire);
    // |value x 0.01|, or 1 at 0 and without a value.
    float step() const;
    bool unbounded() const;

private:
    float clamped(float v) const;
    void refresh_text();
};

using ui3_Number_field_float = ui3_Number_field<float>;

// ui3_Number_field<float>: the steps and the drag both end in the same
// store: clamp, fire, write "%g", commit. The commit goes through the text
// edit, which clamps to the field's range as well, so a typed number never
// leaves the range either.
#include "ui/widgets/number_field.h"

#include <cmath>

#include "foundation/scalar.h"
#include "foundation/value_registry.h"
#include "render/texture.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/button.h"

namespace {

constexpr float k_drag_threshold = 3.0f;  // pixels the pointer moves before a press becomes a drag

} // namespace

ui3_Number_field<float>::ui3_Number_field(float* target, float min_value, float max_value, const char* label,
                                          const cUI_action& field_action, const char* text)
    : value(target), minimum(min_value), maximum(max_value), action(field_action), text_edit(target, false)
{
    // A null label or text becomes an empty string here, so name_text is ready before the text
    // edit takes its copy of it.
    text_copy(name_text, label ? label : "");
    set_description(text ? text : "");
    text_copy(text_edit.name_text, name_text);
    // The edit gets its own copies of the action and, below, of both limits. Code that later
    // changes action, minimum or maximum on the field must change them in text_edit as well, or
    // typed numbers keep the old ones.
    text_edit.actions.push_back(action);
    text_edit.minimum = minimum;
    text_edit.maximum = maximum;
}

ui_element* ui3_Number_field<float>::clone() const { return new ui3_Number_field<float>(*this); }

int ui3_Number_field<float>::type_id() const { return ui_type_number_field; }

void ui3_Number_field<float>::register_value(cValue_registry& registry)
{
    if (value) registry.add_float(value);
}

void ui3_Number_field<float>::relayout()
{
    // The square takes h pixels at the right end and the edit the rest. With w 120 and h 20 the
    // edit is 100 wide, up_half is 10 high, and down_half starts 11 below the top and is 9 high,
    // leaving a one-pixel gap.
    text_edit.x = x;
    text_edit.y = y;
    text_edit.w = static_cast<int16_t>(w - h);
    text_edit.h = h;
    square = ui_element(x + w - h, y, h, h);
    up_half = ui_element(square.x, square.y, square.w, square.h / 2);
    down_half = ui_element(square.x, square.y + square.h / 2 + 1, square.w, square.h / 2 - 1);
}

bool ui3_Number_field<float>::unbounded() const
{
    // The comparison is exact, so only these two constants count. A maximum of 1e30 is treated as
    // a real bound and sets the drag scale.
    return maximum == k_largest_float || maximum == k_largest_float * 0.5f;
}

float ui3_Number_field<float>::clamped(float v) const
{
    if (v >= maximum) return maximum;
    return v > minimum ? v : minimum;  // NaN gives the minimum
}

float ui3_Number_field<float>::step() const
{
    if (!value || *value == 0.0f) return 1.0f;
    // The absolute value keeps the upper half increasing for negative numbers: -40 gives 0.4 and
    // steps up to -39.6. At 0 one percent would be 0 and the value could never leave it, hence the
    // 1 above.
    return std::fabs(*value * 0.01f);
}

void ui3_Number_field<float>::refresh_text()
{
    // The text must be written before the commit, which works from it. As "%g" keeps six
    // significant digits, 1234.567 is committed as 1234.57.
    if (!text_edit.bound_text || !value) return;
    text_set_float(text_edit.bound_text, *value);
    text_edit.commit();
}

void ui3_Number_field<float>::set_value(float v, bool fire)
{
    if (value) {
        *value = clamped(v);
        if (fire) action.run_deferred();
    }
    refresh_text();
}

bool ui3_Number_field<float>::handle_mouse()
{
    if (!value) return false;
    // The edit has conditions of its own, so the field's are copied in before each use, here and
    // in draw.
    text_edit.conditions = static_cast<const cSmthing_with_working_conditions&>(*this);
    // While this field is being dragged, the halves take no clicks, so the drag isn't mixed with
    // steps.
    if (g_dragged_element != this) {
        if (up_half.take_click()) {
            set_value(*value + step(), true);
            return true;
        }
        if (down_half.take_click()) {
            set_value(*value - step(), true);
            return true;
        }
    }
    return text_edit.handle_mouse();
}

void ui3_Number_field<float>::draw()
{
    text_edit.conditions = static_cast<const cSmthing_with_working_conditions&>(*this);
    // Once captured, the drag goes on wherever the pointer is. The square and the threshold matter
    // only for starting it.
    const bool captured = g_dragged_element == this;
    bool dragging = captured;
    if (!dragging && accepts_mouse() && square.mouse_over_pressed()) {
        const cScreen_point d = drag_offset();
        // An offset of (2, 2) is 2.83 pixels and still a press; (3, 1) is 3.16 and starts the
        // drag.
        dragging = std::sqrt(static_cast<float>(d.x) * d.x + static_cast<float>(d.y) * d.y) > k_drag_threshold;
    }
    g_ui_theme.draw_press_overlay(dragging || square.mouse_over() ? square : static_cast<const ui_element&>(*this));
    // A field without height has no drag scale: the drag is skipped.
    if (dragging && h > 0) {
        if (!captured) {
            // Later frames compute from this start value, not from the last result, so rounding
            // and clamping don't add up and returning the pointer to the press point restores the
            // start.
            drag_start = value ? *value : 0.0f;
            set_dragged();
        }
        // The travel since the press is measured in field heights, with both axes added. With h
        // 20, moving 30 pixels straight up gives 1.5.
        const float d = static_cast<float>(ui_press_x() - ui_mouse_x()) / h +
                        static_cast<float>(ui_press_y() - ui_mouse_y()) / h;
        // Without an upper bound a start of 8 gains 8 per field height; a start of 0 uses 1, or
        // the drag would have no effect. A range of 0 to 100 gives 25 per height.
        float k = drag_start != 0.0f ? std::fabs(drag_start) : 1.0f;
        if (!unbounded()) k = std::fabs(maximum - minimum) * 0.25f;
        if (value) {
            *value = clamped(drag_start + k * d);
            // This runs in every drawn frame of the drag, even when the pointer rests.
            action.run_deferred();
        }
        refresh_text();
    }
    text_edit.draw();
    const cSprite_cell* up = &g_texture_store.arrow_up_cell;
    const cSprite_cell* down = &g_texture_store.arrow_down_cell;
    if (dragging) {
        draw_button_face(up_half, true, true, true, "", up, ui_button_plain);
        draw_button_face(down_half, true, true, true, "", down, ui_button_plain);
    } else {
        draw_button_face_auto(up_half, "", up, ui_button_plain);
        draw_button_face_auto(down_half, "", down, ui_button_plain);
    }
}

#pragma once
// ui3_Text_simple: a label whose text can follow program variables every
// frame (a text, two ints, a short, a float: the last present one wins),
// drawn between a prefix and a suffix. Main thread only.
#include <cstdint>

#include "ui/element/ui_element.h"

class ui3_Text_simple : public ui_element_with_name_n_description {
public:
    const char* text_source = nullptr;        // not owned; each must outlive the widget
    const int32_t* int_source = nullptr;
    const int32_t* second_int_source = nullptr;
    const int16_t* short_source = nullptr;
    const float* float_source = nullptr;
    uint8_t alignment = 4;                    // 4 centred, 3 left, anything else right
    text256 prefix = {};
    text256 suffix = {};
    const cColor_rgba* text_colour = nullptr;  // null: the scheme's text colour, opaque

    // All sources null; the texts are bounded copies.
    ui3_Text_simple(const char* label, const char* text, uint8_t text_alignment, const char* prefix_text,
                    const char* suffix_text, const cColor_rgba* colour_source);

    ~ui3_Text_simple() override = default;
    ui_element* clone() const override;
    // The name refreshed from the sources, then prefix + name + suffix.
    void draw() override;

    // The name from the sources in order, each present one replacing the
    // result of the one before.
    void refresh_name();
};

#pragma once
// Small passive elements that builders place into rows: a caption line
// with its text, and a frame of four fading corner brackets.
#include "foundation/colour.h"
#include "foundation/text.h"
#include "ui/element/ui_element.h"

// A caption: new style a header plate with the text centred on it; old
// style the text above a two-tone rule along the bottom.
class uie_line_hor_txt : public ui_element {
public:
    text256 text = {};

    // At (0, 0), 128 x 32; the text copied bounded.
    explicit uie_line_hor_txt(const char* caption);
    ~uie_line_hor_txt() override = default;
    ui_element* clone() const override;
    void draw() override;
};

// Four corner brackets, each fading along its two arms: a soft wide pass in
// half alpha, then a short sharp one. The colour is not owned.
class uie_rect_frame_corners : public ui_element {
public:
    const cColor_rgba* corner_colour = nullptr;

    uie_rect_frame_corners() = default;
    uie_rect_frame_corners(int px, int py, int pw, int ph, const cColor_rgba* c);
    ~uie_rect_frame_corners() override = default;
    ui_element* clone() const override;
    // Nothing without a colour.
    void draw() override;
};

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

class cOffscreen_framebuffer;

// A line of text in the rectangle, vertically centred: alignment 4 centres
// it, 5 ends it half a font height before the right edge, anything else
// (3, left) starts it half a font height after the left edge.
class uie_text : public ui_element {
public:
    text256 text = {};
    int32_t alignment = 3;  // 3 left, 4 centre, 5 right

    // 13 x 16 at (px, py); the text copied bounded.
    uie_text(int px, int py, const char* caption, int align);
    // 13 x 16 at (0, 0).
    uie_text(const char* caption, int align);
    ~uie_text() override = default;
    ui_element* clone() const override;
    void draw() override;
};

// A horizontal rule one pixel high at the rectangle's top, whatever the
// rectangle's height: the colour halfway from the dark colour to the shade.
class uie_line_hor : public ui_element {
public:
    uie_line_hor() = default;
    uie_line_hor(int px, int py, int pw, int ph);
    ~uie_line_hor() override = default;
    ui_element* clone() const override;
    void draw() override;
};

// The rectangle filled with a colour it does not own (nothing without one).
class uie_rect_solid : public ui_element {
public:
    const cColor_rgba* fill_colour = nullptr;

    uie_rect_solid() = default;
    uie_rect_solid(int px, int py, int pw, int ph, const cColor_rgba* c);
    ~uie_rect_solid() override = default;
    ui_element* clone() const override;
    void draw() override;
};

// One stored colour of the palette's swatches, acted on while it is drawn
// under the pointer: the left button picks it as the paint colour, the right
// button stores the paint colour into it, the middle button empties it
// (alpha 0). A stored change writes the swatch file once; holding a button
// over frames that change nothing writes nothing more.
class uie_color_swatch : public ui_element {
public:
    cColor_rgba* swatch = nullptr;  // not owned: one of the application state's swatches

    // 12 x 12 at (-2, -2).
    explicit uie_color_swatch(cColor_rgba* stored);
    ~uie_color_swatch() override = default;
    ui_element* clone() const override;
    void draw() override;
};

// An offscreen framebuffer shown in the rectangle at its own aspect: a wide
// one keeps the element's height and is centred (it may overhang the
// sides). Neither the framebuffer nor the colours are owned.
class uie_fbo : public ui_element {
public:
    uint8_t option = 0;  // kept for builders, read by nothing here
    cOffscreen_framebuffer* framebuffer = nullptr;
    const cColor_rgba* tint = nullptr;        // null: white
    const cColor_rgba* background = nullptr;  // null: nothing under the image

    // The size is (pw, ph) when both are non-zero, else the framebuffer's own.
    uie_fbo(int px, int py, cOffscreen_framebuffer* fb, int pw, int ph, const cColor_rgba* tint_colour,
            uint8_t option_byte, const cColor_rgba* background_colour);
    ~uie_fbo() override = default;
    ui_element* clone() const override;
    void draw() override;
};

// A group frame with a label strip below (mode 0) or at the right (mode 1)
// of its body. Clicking the strip toggles the state byte (a panel column's
// shown byte): opening one clears every exclusive selection first, so one
// column is open at a time.
class uie_rect_with_label : public ui_element_with_name_n_description {
public:
    ui_element body;
    uint8_t label_mode = 0;  // 0 label below, 1 label at the right
    uint8_t* state = nullptr;

    // The rectangle (px - 2, py - 1, pw, ph) grown by the strip (S = UI scale
    // + 15 pixels) and 4 pixels across; the body keeps (pw, ph) at the same
    // top-left. Other modes keep the rectangle and an empty body at (0, 0).
    uie_rect_with_label(int px, int py, const char* label, int pw, int ph, uint8_t* state_byte, uint8_t mode);
    ~uie_rect_with_label() override = default;
    ui_element* clone() const override;
    void move_by(int dx, int dy) override;
    bool handle_mouse() override;
    void draw() override;
};

// ---- panels: the rounded plate of the main window's picture pages ----
// A rounded plate: a bevelled fill (bevel 3) in the outer colour with the
// rectangle shrunk by 1 in the inner colour over it, and, when a third
// colour is given, the rectangle shrunk by 2 filled in that. The colours are
// not owned and are read at drawing time; without an outer or an inner
// colour nothing is drawn.
class uie_rect_solid_rounded : public ui_element {
public:
    const cColor_rgba* outer_colour = nullptr;
    const cColor_rgba* inner_colour = nullptr;
    const cColor_rgba* third_colour = nullptr;  // optional

    uie_rect_solid_rounded() = default;
    uie_rect_solid_rounded(int px, int py, int pw, int ph, const cColor_rgba* outer, const cColor_rgba* inner,
                           const cColor_rgba* third = nullptr);
    ~uie_rect_solid_rounded() override = default;
    // A copy sharing the colours.
    ui_element* clone() const override;
    void draw() override;
};

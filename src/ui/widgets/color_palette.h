#pragma once
// The colour picker of the palette panel and its channel bars.
// uie_color_pallete edits an HSV colour through a hue ring (with markers for
// the colour and its two harmonies), a saturation/value square and two
// swatch disks that exchange the application state's current and second
// paint colours. uie_color_spinner is a bar for one channel (red, green,
// blue, saturation or value) of a colour, its background the gradient of
// that channel. Both read the pointer and change the colour while they are
// drawn; neither overrides handle_mouse. Main thread only.
#include <cstdint>

#include "foundation/colour.h"
#include "foundation/text.h"
#include "ui/element/ui_element.h"

class uie_color_pallete : public ui_element {
public:
    cColor_hsv* colour = nullptr;  // the colour edited, not owned
    float harmony_angle = 30.0f;   // degrees, may be negative

    uie_color_pallete(int px, int py, int pw, int ph, cColor_hsv* target);
    ~uie_color_pallete() override = default;
    ui_element* clone() const override;
    // The ring, markers, square and disks, and their input.
    void draw() override;

    // The saturation/value square: inset by |trunc(unit x 0.3 x -6.5)| + 4.
    ui_element sv_square() const;
    // The current-colour disk: centre (x - 1 + w/12, y + w/12), radius w/12.
    int disk_radius() const;
    cScreen_point current_disk_centre() const;
};

// The channel a colour spinner edits.
enum eUI_color_channel : uint8_t {
    ui_channel_red = 2,
    ui_channel_green = 3,
    ui_channel_blue = 4,
    ui_channel_saturation = 5,
    ui_channel_value = 6,
};

class uie_color_spinner : public ui_element {
public:
    text256 label = {};
    cColor_hsv* target = nullptr;         // not owned
    cColor_rgba working{0, 0, 0, 0};      // the target as RGBA, refreshed every draw
    float* float_channel = nullptr;       // into the target (saturation, value)
    uint8_t* byte_channel = nullptr;      // into the working colour (red, green, blue)
    float minimum = 0.0f;
    float maximum = 0.0f;                 // 255 red, green, blue; 1 saturation, value
    uint8_t kind = 0;                     // an eUI_color_channel; other kinds edit nothing

    uie_color_spinner(const cScreen_point& position, const char* text, cColor_hsv* colour, uint8_t channel, int pw,
                      int ph);
    // A copy's byte channel points into its own working colour.
    uie_color_spinner(const uie_color_spinner& other);
    uie_color_spinner& operator=(const uie_color_spinner& other);
    ~uie_color_spinner() override = default;
    ui_element* clone() const override;
    // The gradient bar with its knob and texts, and the drag input.
    void draw() override;

    // The bar: (int(x + d) + 1, y + 1, int(w - 21.8 - d) - 2, h - 2), d = 0.75 x UI scale.
    ui_element bar_rect() const;
    // The channel's value: the float, the byte, or 0.
    float channel_value() const;
};

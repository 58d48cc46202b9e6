#pragma once
// Icons: the sprite-drawing helpers every widget uses to put a cell of a
// sprite sheet at a point (a square of twice the half size around it), and
// ui3_Icon, a passive sprite placed in its rectangle by a fit rule. All of it
// draws through the UI painter. Main thread only.
#include <cstdint>

#include "foundation/colour.h"
#include "foundation/vec3.h"
#include "ui/element/ui_element.h"

struct cSprite_cell;

// ---- sprite cells at a point (null cells draw nothing) ----
// The cell as the square (cx - d, cy - d) to (cx + d, cy + d), d = half size,
// tinted by the colour.
void sprite_draw_at(const cSprite_cell* cell, int cx, int cy, int half_size, const cColor_rgba& colour);
// The same with the centre given as a point.
void sprite_draw_centered(const cSprite_cell* cell, const cScreen_point& centre, int half_size,
                          const cColor_rgba& colour);
// The same in white with the given alpha.
void sprite_draw_white(const cSprite_cell* cell, int cx, int cy, int half_size, uint8_t alpha);

// ---- ui3_Icon ----

// How an icon's half size follows its rectangle; the centre is always
// (x + w / 2, y + h / 2).
enum eUI_icon_fit : uint8_t {
    ui_icon_fit_standard = 0,  // ui_icon_half_size (h)
    ui_icon_fit_inside = 1,    // min (w, h) / 2
    ui_icon_fit_cover = 2,     // max (w, h) / 2
    ui_icon_fit_scaled = 3,    // min (w, h) x scale, not halved
};

class ui3_Icon : public ui_element {
public:
    float scale = 1.0f;                          // fit scaled
    const cColor_rgba* icon_colour = nullptr;    // null: the scheme's text colour
    uint8_t tint = 0;                            // the colour mixed half-way into the text colour
    int16_t centre_x = 0;                        // by relayout
    int16_t centre_y = 0;
    int16_t half_size = 0;
    uint8_t fit = ui_icon_fit_standard;
    const cSprite_cell* sprite = nullptr;        // null draws nothing

    ~ui3_Icon() override = default;
    void draw() override;
    // Centre and half size by the fit rule.
    void relayout() override;
};

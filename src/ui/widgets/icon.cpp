// The sprite helpers and ui3_Icon: a sprite cell drawn as a square around a
// centre point, in a colour, through the UI painter.
#include "ui/widgets/icon.h"

#include <algorithm>

#include "render/texture.h"
#include "ui/element/ui_painter.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

void sprite_draw_at(const cSprite_cell* cell, int cx, int cy, int half_size, const cColor_rgba& colour)
{
    // The other two helpers end here as well, so this one test covers null cells for all three.
    if (!cell) return;
    // Centre (50, 40) with half size 8 covers (42, 32) to (58, 48).
    const float d = static_cast<float>(half_size);
    ui_painter().sprite(*cell, static_cast<float>(cx) - d, static_cast<float>(cy) - d, static_cast<float>(cx) + d,
                        static_cast<float>(cy) + d, colour);
}

void sprite_draw_centered(const cSprite_cell* cell, const cScreen_point& centre, int half_size,
                          const cColor_rgba& colour)
{
    sprite_draw_at(cell, centre.x, centre.y, half_size, colour);
}

void sprite_draw_white(const cSprite_cell* cell, int cx, int cy, int half_size, uint8_t alpha)
{
    sprite_draw_at(cell, cx, cy, half_size, cColor_rgba{255, 255, 255, alpha});
}

void ui3_Icon::relayout()
{
    // draw() uses these stored values, so a change of rectangle, fit or scale shows only after
    // another relayout().
    centre_x = static_cast<int16_t>(x + w / 2);
    centre_y = static_cast<int16_t>(y + h / 2);
    // For 40 x 20, inside gives 10, cover 20, and scaled at 1.0 also 20, as it is not halved.
    // Unknown rules use the standard size.
    switch (fit) {
    case ui_icon_fit_inside: half_size = static_cast<int16_t>(std::min(w, h) / 2); break;
    case ui_icon_fit_cover: half_size = static_cast<int16_t>(std::max(w, h) / 2); break;
    case ui_icon_fit_scaled: half_size = static_cast<int16_t>(static_cast<float>(std::min(w, h)) * scale); break;
    default: half_size = static_cast<int16_t>(ui_icon_half_size(h)); break;
    }
}

void ui3_Icon::draw()
{
    if (!sprite) return;
    const cColor_rgba& text = g_current_color_scheme.text;
    // Without a colour of its own the icon takes the text colour, and tint has no effect.
    if (!icon_colour) {
        sprite_draw_at(sprite, centre_x, centre_y, half_size, text);
        return;
    }
    cColor_rgba c = *icon_colour;
    // The mix goes into the local copy, leaving the caller's colour untouched: channels 200 and
    // 100 give 150.
    if (tint) text.lerp(c, *icon_colour, 0.5f);
    sprite_draw_at(sprite, centre_x, centre_y, half_size, c);
}

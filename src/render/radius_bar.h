#pragma once
// The brush-radius bar of the 2D pass, shown while a right-drag changes the
// radius: a bar twice the radius maximum wide around the drag anchor, filled
// by the radius's share of its range, with the labels around it and, for a
// brush with a dependency channel, the channel's name and (Space held) a row
// of buttons that choose another channel. The layout is a pure function of
// the drag state, the UI unit and the font's widths, so the drawing and the
// shell's click handling agree on where every button is. Main thread.
#include <cstdint>

#include "foundation/colour.h"
#include "foundation/path.h"
#include "foundation/text.h"
#include "render/frame_services.h"

struct cRadius_bar_label {
    text256 text;
    int16_t x = 0;   // centre
    int16_t y = 0;   // vertical centre of the glyphs
};

struct cRadius_bar_layout {
    cUI_rect bar;                 // the whole range
    cUI_rect inner;               // the radius's share of it
    cColor_rgba inner_colour;     // the accent colour, faded as the bar fills
    float fraction = 0.0f;        // (radius - minimum) / (maximum - minimum), 0..1
    int label_count = 0;
    cRadius_bar_label labels[4];  // "Radius", the value, the dependency, the hint
    int button_count = 0;         // 0, or one per path channel while Space is held
    cUI_rect buttons[k_path_channel_count];
};

// The bar for the drag state with the accent colour and the UI unit (its
// height is two units). A range of zero or less leaves the bar empty.
cRadius_bar_layout radius_bar_layout(const cRadius_bar_state& state, const cColor_rgba& accent, int unit);
// The channel button under (x, y), or -1 where no button is (also whenever
// the row is not shown).
int radius_bar_channel_at(const cRadius_bar_state& state, int unit, int x, int y);
// The shell's mouse handler: a click at (x, y) while the bar is shown. On a
// channel button the channel becomes the dependency channel (through the
// frame services, which also post the refresh task) and the click is taken:
// true. False, with nothing changed, anywhere else.
bool radius_bar_click(int x, int y);
// Draws the bar while the drag is active and a stroke could start.
void draw_radius_bar();

// The caption line and the corner frame.
#include "ui/elements/primitive_elements.h"

#include <algorithm>

#include "ui/element/ui_painter.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

uie_line_hor_txt::uie_line_hor_txt(const char* caption) : ui_element(0, 0, 128, 32)
{
    text_copy(text, caption ? caption : "");
}

ui_element* uie_line_hor_txt::clone() const { return new uie_line_hor_txt(*this); }

void uie_line_hor_txt::draw()
{
    const cColor_scheme& s = g_current_color_scheme;
    cUI_painter& p = ui_painter();
    if (ui_is_new_style()) {
        draw_header_background(*this);
        cColor_rgba c = s.text;
        if (ui_contrast() * 0.25f > 0.25f) c.invert();
        p.text(x + w / 2, y + h / 2, text, 4, c);
        return;
    }
    p.text(x + w / 2, y + (h - 4) / 2, text, 4, s.text);
    cColor_rgba inverted = s.shade;
    inverted.invert();
    inverted.a = 16;
    p.two_tone_rule(x, y + h - 4, w, s.shade, inverted);
}

uie_rect_frame_corners::uie_rect_frame_corners(int px, int py, int pw, int ph, const cColor_rgba* c)
    : ui_element(px, py, pw, ph), corner_colour(c)
{
}

ui_element* uie_rect_frame_corners::clone() const { return new uie_rect_frame_corners(*this); }

namespace {

// One pass over the four corners (top-left, top-right, bottom-right,
// bottom-left). Each corner is a kite: the corner point and the point b in
// along both edges lie on its diagonal and are opaque; the two points b + a
// along the edges are transparent. Right and bottom corners reach one pixel
// further (a + 1), so the frame looks even on pixel centres.
void corner_pass(const ui_element& e, const cColor_rgba& c, int a, int b)
{
    a = std::min(a, (std::min<int>(e.w, e.h) - 2 * b) / 2);
    cColor_rgba clear = c;
    clear.a = 0;
    const int corners[4][4] = {{e.x, e.y, 1, 1},
                               {e.x + e.w, e.y, -1, 1},
                               {e.x + e.w, e.y + e.h, -1, -1},
                               {e.x, e.y + e.h, 1, -1}};
    cUI_painter& p = ui_painter();
    for (int k = 0; k < 4; ++k) {
        const float cx = static_cast<float>(corners[k][0]), cy = static_cast<float>(corners[k][1]);
        const float sx = static_cast<float>(corners[k][2]), sy = static_cast<float>(corners[k][3]);
        const float reach = static_cast<float>(b + (k == 0 ? a : a + 1));
        p.colour(c);
        p.vertex(cx, cy);
        p.colour(clear);
        p.vertex(cx + sx * reach, cy);
        p.colour(c);
        p.vertex(cx + sx * static_cast<float>(b), cy + sy * static_cast<float>(b));
        p.colour(clear);
        p.vertex(cx, cy + sy * reach);
    }
}

}  // namespace

void uie_rect_frame_corners::draw()
{
    if (!corner_colour) return;
    const int thick = ui_metrics().thick_line;
    cColor_rgba soft = *corner_colour;
    soft.a = static_cast<uint8_t>(soft.a * 0.5f);
    ui_painter().begin(k_ui_quads);
    corner_pass(*this, soft, thick > 0 ? 4 * thick : 1, thick);
    corner_pass(*this, *corner_colour, thick, thick);
    ui_painter().end();
}

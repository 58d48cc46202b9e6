// The UI painter that draws with GL: the renderer's 2D shapes, text and
// sprites, and immediate-mode runs through mesh_gl(), so a recording mesh_gl
// sees every vertex the UI draws.
#include "mesh/mesh_gl.h"
#include "render/offscreen_framebuffer.h"
#include "render/primitives.h"
#include "render/text_font.h"
#include "render/texture.h"
#include "ui/element/ui_painter.h"

namespace {

// Keeps the low 16 bits, so window coordinates hold between -32768 and 32767; 40000 would become
// -25536.
int16_t px16(int v) { return static_cast<int16_t>(v); }
// The text calls get y through this unsigned form, where a negative y wraps: -5 becomes 65531.
uint16_t py16(int v) { return static_cast<uint16_t>(v); }

// Holds no fields: each override hands its arguments straight on, so one shared instance can serve
// the whole UI. Integer pixels are narrowed to 16 bits on the way, while float coordinates pass
// unchanged.
class cGl_ui_painter : public cUI_painter {
public:
    // The mode needs no translation, because the k_ui_* constants already hold GL's values.
    // mesh_gl() is asked again in each of these calls, so the object behind it must stay the same
    // from begin to end or the run is split.
    void begin(uint32_t mode) override { mesh_gl().begin(mode); }
    void colour(const cColor_rgba& c) override { mesh_gl().set_colour(c); }
    // The toolkit is flat, so each vertex lies at depth 0.
    void vertex(float vx, float vy) override { mesh_gl().vertex({vx, vy, 0.0f}); }
    void end() override { mesh_gl().end(); }
    // GL rejects a width change inside a begin/end pair, so set the width before the run starts.
    void line_width(float width) override { gl_set_line_width(width); }

    void fill_rect(int x, int y, int w, int h, const cColor_rgba& c) override
    {
        // A flat fill is a vertical gradient with the same colour at both ends.
        draw_gradient_rect_v(px16(x), px16(y), px16(w), px16(h), c, c);
    }
    void gradient_h(int x, int y, int w, int h, const cColor_rgba& left, const cColor_rgba& right) override
    {
        draw_gradient_rect_h(px16(x), px16(y), px16(w), px16(h), left, right);
    }
    void gradient_v(int x, int y, int w, int h, const cColor_rgba& top, const cColor_rgba& bottom) override
    {
        draw_gradient_rect_v(px16(x), px16(y), px16(w), px16(h), top, bottom);
    }
    void rect_corner_alpha(int x, int y, int w, int h, const cColor_rgba& c, float tl, float tr, float bl,
                           float br) override
    {
        draw_rect_corner_alpha(px16(x), px16(y), px16(w), px16(h), c, tl, tr, bl, br);
    }
    void circle(int cx, int cy, float radius, const cColor_rgba& c, bool outline, int segments) override
    {
        draw_circle_2d(px16(cx), px16(cy), radius, c, outline, segments);
    }
    void disc(int cx, int cy, float radius, const cColor_rgba& centre, const cColor_rgba& rim,
              int segments) override
    {
        draw_disc_2d(px16(cx), px16(cy), radius, centre, rim, segments);
    }
    void line(int x1, int y1, int x2, int y2, const cColor_rgba& c) override
    {
        draw_line_2d(px16(x1), px16(y1), px16(x2), px16(y2), c);
    }
    void two_tone_rule(int x, int y, int w, const cColor_rgba& c1, const cColor_rgba& c2) override
    {
        draw_two_tone_rule(px16(x), px16(y), px16(w), c1, c2);
    }
    void soft_frame(int x, int y, int w, int h, const cColor_rgba& c, int border) override
    {
        // The border is narrowed like the coordinates, so it has the same 16-bit range.
        draw_soft_frame(px16(x), px16(y), px16(w), px16(h), c, px16(border));
    }

    void text(int x, int y, const char* t, uint8_t alignment, const cColor_rgba& c) override
    {
        draw_text_coloured(px16(x), py16(y), t, alignment, c);
    }
    void text_vertical(int x, int y, const char* t, uint8_t alignment, const cColor_rgba& c) override
    {
        // This renderer call takes the colour by address, unlike the other two text calls.
        draw_text_vertical(px16(x), py16(y), t, alignment, &c);
    }
    void text_wrapped(int x, int y, int width, const char* t, uint8_t alignment, const cColor_rgba& c) override
    {
        // Only the position is narrowed; the wrap width stays a full int.
        draw_text_wrapped(px16(x), py16(y), width, t, alignment, c);
    }

    void sprite(const cSprite_cell& cell, float x0, float y0, float x1, float y1, const cColor_rgba& c) override
    {
        // The cell draws itself between two float corners, so fractions of a pixel survive here,
        // unlike in icon_outlined.
        cell.draw(x0, y0, x1, y1, c);
    }
    void icon_outlined(const cSprite_cell& cell, int x, int y, int r, bool keep_alpha, bool black_or_white) override
    {
        draw_icon_outlined(cell, px16(x), px16(y), px16(r), keep_alpha, black_or_white);
    }
    void framebuffer(cOffscreen_framebuffer& fbo, int x, int y, int w, int h, const cColor_rgba& tint) override
    {
        fbo.draw_to_screen(px16(x), px16(y), px16(w), px16(h), tint, false, false);
    }
    void framebuffer_region(cOffscreen_framebuffer& fbo, float area_x, float area_y, float area_w, float area_h,
                            float x, float y, float w, float h, const cColor_rgba& tint) override
    {
        // The target area comes first and the part of the framebuffer second. All eight values are
        // floats, so the compiler would not notice the two groups being swapped.
        fbo.draw_region(area_x, area_y, area_w, area_h, x, y, w, h, tint);
    }
};

}  // namespace

cUI_painter& gl_ui_painter()
{
    // Built on the first call and kept until the program ends, so the pointer given to
    // install_ui_painter stays valid. Each call returns this same object.
    static cGl_ui_painter painter;
    return painter;
}

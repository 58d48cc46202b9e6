#pragma once
// cUI_painter: every shape, text and image the UI toolkit draws, behind one
// replaceable table. The base draws nothing (the headless default); the GL
// painter (ui_painter_gl.cpp) calls the renderer's 2D shapes, text and sprite
// drawing, all of which reach GL through mesh_gl(), so tests record them by
// installing a recording mesh_gl; a recording painter in the tests keeps the
// texts and sprites as well. Window pixels of the top-left 2D projection (y
// downwards). Main thread, with a current context for the GL painter.
//
// Modes of begin are GL's own values (passed as uint32_t so that this header
// needs no GL header); the k_ui_* constants name the ones the toolkit uses.
#include <cstdint>

#include "foundation/colour.h"

struct cSprite_cell;
class cOffscreen_framebuffer;

constexpr uint32_t k_ui_lines = 0x0001;
constexpr uint32_t k_ui_line_loop = 0x0002;
constexpr uint32_t k_ui_line_strip = 0x0003;
constexpr uint32_t k_ui_triangles = 0x0004;
constexpr uint32_t k_ui_triangle_strip = 0x0005;
constexpr uint32_t k_ui_triangle_fan = 0x0006;
constexpr uint32_t k_ui_quads = 0x0007;
constexpr uint32_t k_ui_quad_strip = 0x0008;
constexpr uint32_t k_ui_polygon = 0x0009;

class cUI_painter {
public:
    virtual ~cUI_painter() = default;

    // ---- immediate mode: a run of vertices, each in the colour last set ----
    virtual void begin(uint32_t) {}
    virtual void colour(const cColor_rgba&) {}
    virtual void vertex(float, float) {}
    virtual void end() {}
    virtual void line_width(float) {}

    // ---- the renderer's 2D shapes ----
    // One quad in one colour.
    virtual void fill_rect(int, int, int, int, const cColor_rgba&) {}
    virtual void gradient_h(int, int, int, int, const cColor_rgba&, const cColor_rgba&) {}
    virtual void gradient_v(int, int, int, int, const cColor_rgba&, const cColor_rgba&) {}
    // One quad whose corner alphas are the colour's alpha times the factors
    // (top-left, top-right, bottom-left, bottom-right).
    virtual void rect_corner_alpha(int, int, int, int, const cColor_rgba&, float, float, float, float) {}
    // A circle of the radius (outline or filled), segments 0: the segment rule.
    virtual void circle(int, int, float, const cColor_rgba&, bool, int) {}
    // A fan from the centre colour to the rim colour.
    virtual void disc(int, int, float, const cColor_rgba&, const cColor_rgba&, int) {}
    virtual void line(int, int, int, int, const cColor_rgba&) {}
    // The two-tone rule of the old style at (x, y), width w.
    virtual void two_tone_rule(int, int, int, const cColor_rgba&, const cColor_rgba&) {}
    // A strip around the rectangle fading from the colour to nothing over b pixels.
    virtual void soft_frame(int, int, int, int, const cColor_rgba&, int) {}

    // ---- texts (alignment 4 centres on x, 5 puts the right end at x; y is
    // the glyphs' vertical centre) ----
    virtual void text(int, int, const char*, uint8_t, const cColor_rgba&) {}
    // Reading upwards (the renderer's vertical text).
    virtual void text_vertical(int, int, const char*, uint8_t, const cColor_rgba&) {}
    // Word-wrapped to the width.
    virtual void text_wrapped(int, int, int, const char*, uint8_t, const cColor_rgba&) {}

    // ---- images ----
    // A sprite cell over (x0, y0)-(x1, y1) in the colour.
    virtual void sprite(const cSprite_cell&, float, float, float, float, const cColor_rgba&) {}
    // A sprite cell in the text colour over a contrasting outline, half size r.
    virtual void icon_outlined(const cSprite_cell&, int, int, int, bool, bool) {}
    // A framebuffer's colour texture over the rectangle, tinted.
    virtual void framebuffer(cOffscreen_framebuffer&, int, int, int, int, const cColor_rgba&) {}
    // The part (x, y, w, h) of a framebuffer drawn over the area
    // (area_x, area_y, area_w, area_h): the renderer's clipped draw.
    virtual void framebuffer_region(cOffscreen_framebuffer&, float, float, float, float, float, float, float, float,
                                    const cColor_rgba&)
    {
    }
};

// nullptr restores the base, which draws nothing.
void install_ui_painter(cUI_painter* painter);
cUI_painter& ui_painter();
// The painter that draws with GL; the shell installs it.
cUI_painter& gl_ui_painter();

// Text sizes: the base measures with the UI font (g_ui_font); tests install a
// fixed-advance fake. Main thread only.
class cUI_text_metrics {
public:
    virtual ~cUI_text_metrics() = default;
    // Width in pixels of the text drawn in the UI font.
    virtual int text_width(const char* text);
    // The drawn cell size of the UI font.
    virtual int font_size();
    // The lines the text takes when word-wrapped to the width.
    virtual int wrapped_line_count(int width, const char* text);
};

// nullptr restores the UI font's metrics.
void install_ui_text_metrics(cUI_text_metrics* metrics);
cUI_text_metrics& ui_text_metrics();

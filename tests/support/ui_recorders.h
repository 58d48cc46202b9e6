#pragma once
// Test versions of the UI toolkit's seams, each installed for its lifetime:
// - cRecording_ui_painter: shapes go through the GL painter into its
//   recording GL table (`gl`, every run with its vertices and colours), texts,
//   sprites and framebuffer draws are kept as records (never sent to GL);
// - cFixed_text_metrics: a fixed advance per character;
// - cScripted_pointer: the pointer base, driven by press / move / release;
// - cFake_ui_host: the shell table with settable answers.
#include <cstring>
#include <string>
#include <vector>

#include "primitive_recorder.h"
#include "render/texture.h"
#include "ui/element/pointer_tracker.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"

struct cRecorded_text {
    std::string text;
    int x, y;
    uint8_t alignment;
    cColor_rgba colour;
    int kind;   // 0 plain, 1 vertical, 2 wrapped
    int width;  // wrapped texts
};

struct cRecorded_sprite {
    int32_t grid, row, column;
    float x0, y0, x1, y1;
    cColor_rgba colour;
};

struct cRecorded_framebuffer {
    const cOffscreen_framebuffer* framebuffer;
    float x, y, w, h;  // the drawn part
    cColor_rgba tint;
};

class cRecording_ui_painter : public cUI_painter {
public:
    cRecording_ui_painter() { install_ui_painter(this); }
    ~cRecording_ui_painter() override { install_ui_painter(nullptr); }

    cPrimitive_recorder gl;  // the vertex sink of every shape
    std::vector<cRecorded_text> texts;
    std::vector<cRecorded_sprite> sprites;
    std::vector<cRecorded_framebuffer> framebuffers;

    void begin(uint32_t mode) override { gl_ui_painter().begin(mode); }
    void colour(const cColor_rgba& c) override { gl_ui_painter().colour(c); }
    void vertex(float x, float y) override { gl_ui_painter().vertex(x, y); }
    void end() override { gl_ui_painter().end(); }
    void line_width(float w) override { gl_ui_painter().line_width(w); }
    void fill_rect(int x, int y, int w, int h, const cColor_rgba& c) override
    {
        gl_ui_painter().fill_rect(x, y, w, h, c);
    }
    void gradient_h(int x, int y, int w, int h, const cColor_rgba& a, const cColor_rgba& b) override
    {
        gl_ui_painter().gradient_h(x, y, w, h, a, b);
    }
    void gradient_v(int x, int y, int w, int h, const cColor_rgba& a, const cColor_rgba& b) override
    {
        gl_ui_painter().gradient_v(x, y, w, h, a, b);
    }
    void rect_corner_alpha(int x, int y, int w, int h, const cColor_rgba& c, float tl, float tr, float bl,
                           float br) override
    {
        gl_ui_painter().rect_corner_alpha(x, y, w, h, c, tl, tr, bl, br);
    }
    void circle(int cx, int cy, float r, const cColor_rgba& c, bool outline, int segments) override
    {
        gl_ui_painter().circle(cx, cy, r, c, outline, segments);
    }
    void disc(int cx, int cy, float r, const cColor_rgba& centre, const cColor_rgba& rim, int segments) override
    {
        gl_ui_painter().disc(cx, cy, r, centre, rim, segments);
    }
    void line(int x1, int y1, int x2, int y2, const cColor_rgba& c) override
    {
        gl_ui_painter().line(x1, y1, x2, y2, c);
    }
    void two_tone_rule(int x, int y, int w, const cColor_rgba& a, const cColor_rgba& b) override
    {
        gl_ui_painter().two_tone_rule(x, y, w, a, b);
    }
    void soft_frame(int x, int y, int w, int h, const cColor_rgba& c, int border) override
    {
        gl_ui_painter().soft_frame(x, y, w, h, c, border);
    }
    void text(int x, int y, const char* t, uint8_t alignment, const cColor_rgba& c) override
    {
        texts.push_back({t ? t : "", x, y, alignment, c, 0, 0});
    }
    void text_vertical(int x, int y, const char* t, uint8_t alignment, const cColor_rgba& c) override
    {
        texts.push_back({t ? t : "", x, y, alignment, c, 1, 0});
    }
    void text_wrapped(int x, int y, int width, const char* t, uint8_t alignment, const cColor_rgba& c) override
    {
        texts.push_back({t ? t : "", x, y, alignment, c, 2, width});
    }
    void sprite(const cSprite_cell& cell, float x0, float y0, float x1, float y1, const cColor_rgba& c) override
    {
        sprites.push_back({cell.grid, cell.row, cell.column, x0, y0, x1, y1, c});
    }
    void icon_outlined(const cSprite_cell& cell, int x, int y, int r, bool, bool) override
    {
        sprites.push_back({cell.grid, cell.row, cell.column, static_cast<float>(x - r), static_cast<float>(y - r),
                           static_cast<float>(x + r), static_cast<float>(y + r), cColor_rgba{255, 255, 255, 255}});
    }
    void framebuffer(cOffscreen_framebuffer& fbo, int x, int y, int w, int h, const cColor_rgba& tint) override
    {
        framebuffers.push_back({&fbo, static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                                static_cast<float>(h), tint});
    }
    void framebuffer_region(cOffscreen_framebuffer& fbo, float, float, float, float, float x, float y, float w,
                            float h, const cColor_rgba& tint) override
    {
        framebuffers.push_back({&fbo, x, y, w, h, tint});
    }

    // Everything recorded so far is forgotten.
    void clear()
    {
        gl.runs.clear();
        gl.loose.clear();
        texts.clear();
        sprites.clear();
        framebuffers.clear();
    }
    int vertex_count() const { return gl.vertex_count(); }
    // Nothing at all was drawn.
    bool empty() const { return gl.runs.empty() && texts.empty() && sprites.empty() && framebuffers.empty(); }
};

// Every character `advance` pixels wide; font size `size`; a text wraps into
// ceil(width of the text / width) lines (at least one for a non-empty text).
class cFixed_text_metrics : public cUI_text_metrics {
public:
    explicit cFixed_text_metrics(int char_advance = 8, int font = 12) : advance(char_advance), size(font)
    {
        install_ui_text_metrics(this);
    }
    ~cFixed_text_metrics() override { install_ui_text_metrics(nullptr); }

    int text_width(const char* text) override { return text ? advance * static_cast<int>(std::strlen(text)) : 0; }
    int font_size() override { return size; }
    int wrapped_line_count(int width, const char* text) override
    {
        const int w = text_width(text);
        if (w == 0 || width <= 0) return 0;
        return (w + width - 1) / width;
    }

    int advance;
    int size;
};

// The pointer base, installed; starts at (0, 0) with nothing held.
class cScripted_pointer : public cPointer_tracker_base {
public:
    cScripted_pointer() { install_pointer_tracker(this); }
    ~cScripted_pointer() override { install_pointer_tracker(nullptr); }

    void press(int px, int py, int button = pointer_left) { button_event(button, true, px, py); }
    void release(int button = pointer_left) { button_event(button, false, x, y); }
};

// The shell table with answers a test sets.
class cFake_ui_host : public cUI_host {
public:
    cFake_ui_host() { install_ui_host(this); }
    ~cFake_ui_host() override { install_ui_host(nullptr); }

    float pulse(float) override { return pulse_value; }
    double clock_seconds() override { return clock; }
    bool modal_open() override { return modal; }
    bool ui_drop_allowed(const ui_element*, const ui_element*) override { return drop_allowed; }
    bool os_uses_dark_theme() override { return dark; }
    bool drop_highlight() override { return highlight; }

    float pulse_value = 0.0f;
    double clock = 0.0;
    bool modal = false;
    bool drop_allowed = false;
    bool dark = true;
    bool highlight = false;
};

#pragma once
// Text: one glyph atlas, a square offscreen framebuffer of 16 x 16 cells (one
// per byte value) into which FreeType renders the printable characters of
// the font "data/symb.dat" once, through the shaders "data/text.v.glsl" and
// "data/text.f.glsl". Strings are then drawn as one textured quad per
// character cut from the atlas, independent of FreeType. The atlas is
// rendered at 1, 2 or 4 times the drawn size (sharper glyphs) and again
// whenever that pixel size changes; bold text draws the same quads twice.
//
// Only the bytes 32..126 except 124 ('|') have a glyph: every other byte
// takes no width and draws an empty cell. Bytes from 128 up are looked up as 0.
// Main thread only, with a current GL context for everything that draws.
#include <cstdint>

#include "foundation/colour.h"
#include "foundation/text.h"
#include "render/offscreen_framebuffer.h"

class cName_list;

struct cGlyph_metrics {
    int32_t left = 0;     // horizontal bearing, atlas pixels
    int32_t top = 0;      // vertical bearing
    int32_t width = 0;    // of the glyph bitmap
    int32_t rows = 0;
    int32_t advance_x = 0;  // FreeType advance in atlas pixels (26.6 >> 6)
    int32_t advance_y = 0;
};

class cText_font {
public:
    int32_t size = 12;          // drawn cell size in window pixels (even part used)
    int32_t pixel_size = 48;    // cell size in the atlas
    float atlas_scale = 4.0f;   // pixel_size / drawn size
    cOffscreen_framebuffer atlas;
    cGlyph_metrics glyphs[256];
    cColor_rgba text_color{255, 255, 255, 255};
    uint8_t bold = 1;           // extra passes for bold text
    uint8_t atlas_dirty = 1;

    // Stores a new size and recomputes the pixel size.
    void set_size(int32_t new_size);
    // atlas_scale and pixel_size for the size: the graphics context's font
    // resolution when 1..16, else automatic (2 below size 12; 1 without colour
    // blending; 2 with a pixel ratio above 1 or a window above 1920 x 1080;
    // else 4); pixel_size = max(12, even(size) x scale). A changed pixel size
    // marks the atlas dirty.
    void update_pixel_size(int32_t for_size);
    // Renders every glyph into the atlas (only with FreeType ready and the
    // atlas dirty); at the start of a frame, with the render-target origin 0.
    void rebuild_atlas();

    // The sum of the advances / atlas_scale, truncated at the end.
    int32_t text_width(const char* text) const;

    // One string in text_color; x may be negative, y is the glyphs' vertical centre.
    void draw_string(int16_t x, uint16_t y, const char* text);
    // A batch of strings in text_color (one atlas bind).
    void begin_strings();
    void draw_string_in_batch(int16_t x, uint16_t y, const char* text);
    void end_strings();

    // The lines a block of the width takes when word-wrapped at
    // chars_per_line (width) characters: cut at the last blank that fits (the
    // blank dropped), a word longer than a line cut hard. A text that fits
    // is one line. draw_text_wrapped draws exactly these lines.
    void wrap_lines(int32_t width, const char* text, cName_list& lines) const;

private:
    // Bold passes: bold + 1 at size 12 and up with colour blending on, else 1.
    int passes() const;
    cColor_rgba batch_colour_{255, 255, 255, 255};  // of the open batch
};
extern cText_font g_ui_font;

// FreeType, the text shader program and its vertex buffer.
struct FT_LibraryRec_;
struct FT_FaceRec_;
struct cFreetype_text {
    FT_LibraryRec_* library = nullptr;
    FT_FaceRec_* face = nullptr;
    uint32_t program = 0;
    int32_t attribute_coord = -1;
    int32_t uniform_tex = -1;
    int32_t uniform_color = -1;
    uint32_t vbo = 0;
};
extern cFreetype_text g_freetype_text;
extern uint8_t g_freetype_ready;

// Opens FreeType, the face "symb.dat" of the data folder and the text shader
// program. False, with the failure on the error stream, in the log and
// shown to the user for 9 seconds, when any step fails. Sets g_freetype_ready.
bool init_freetype_text();
// Draws a string with FreeType through the text shader at clip position
// (x, y) with sx, sy clip units per pixel, storing each glyph's metrics in
// g_ui_font (used only to fill the atlas). Nothing without a face.
void render_glyph_run(const char* text, float x, float y, float sx, float sy);

// ---- labels over g_ui_font ----
// Alignment byte: 4 centres on x, 5 puts the right end at x, others the left
// end. Nothing is drawn for a colour of alpha 0 (except by draw_text_lines).
void draw_text(int16_t x, uint16_t y, const char* text, uint8_t alignment);
void draw_text_coloured(int16_t x, uint16_t y, const char* text, uint8_t alignment, const cColor_rgba& colour);
// The value in "%g" form in the theme text colour.
void draw_number(int16_t x, uint16_t y, float value, uint8_t alignment);
// The lines in one batch, each aligned on x by its own width, int(1.2 x size) apart.
void draw_text_lines(int16_t x, uint16_t y, const cName_list& lines, uint8_t alignment, const cColor_rgba& colour);
// The text word-wrapped to the width (g_ui_font.wrap_lines), size apart;
// with alignment 4 centred on x + width / 2.
void draw_text_wrapped(int16_t x, uint16_t y, int32_t width, const char* text, uint8_t alignment,
                       const cColor_rgba& colour);
// ceil(text width / width); 0 for a width of 0.
int32_t text_line_count(int32_t width, const char* text);
// int(ceil(width / (0.5 x size))).
int32_t chars_per_line(int32_t width);
// The number of lines draw_text_wrapped draws for the text.
int32_t wrapped_line_count(int32_t width, const char* text);
// The text reading upwards, rotated about (x + 1, y - d): d = the width for
// alignment 3, half of it for 4, else 0. With colour null, the theme text colour.
void draw_text_vertical(int16_t x, uint16_t y, const char* text, uint8_t alignment, const cColor_rgba* colour);
// A bevelled plate over (x, y, text width, width of "A"), the text on it.
void draw_text_on_plate(int16_t x, uint16_t y, const char* text, const cColor_rgba& plate, const cColor_rgba& colour);
// A hint icon (kinds 0..4: wide key cap, key cap, left, middle, right mouse
// button), the text centred on x in black, and an optional note: "- " + note
// to the right (placement 5) or the note below (placement 2).
void draw_hint_label(int16_t x, uint16_t y, const char* text, int icon_kind, const char* note, float opacity,
                     int placement);
// The text shortened from the end until it fits size x factor + a + b, the
// last character replaced by "." when asked and more than one is left.
char* text_fit_width(char* destination, const char* text, int32_t a, int32_t b, float factor, bool end_with_dot);
// text_width of g_ui_font.
int32_t font_text_width(const char* text);

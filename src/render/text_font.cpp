// The UI font: FreeType renders the printable characters once into a glyph
// atlas; strings are quads cut from it. Measuring and wrapping need no GL.
#include "render/text_font.h"

#include <GL/glew.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>

#include "foundation/app_state_base.h"
#include "foundation/log.h"
#include "foundation/name_list.h"
#include "foundation/services.h"
#include "mesh/mesh_gl.h"
#include "render/display_frame.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/shaders.h"
#include "render/texture.h"

// Turns strings into textured quads in two stages. init_freetype_text opens the face and links the
// shader program, then rebuild_atlas renders the glyphs into a grid texture and records their
// advances in g_ui_font. Measuring and drawing read only that texture and those advances, so
// widths are 0 until the first rebuild. Strings are drawn between begin_strings, which fixes the
// colour, and end_strings. The label functions work on the shared g_ui_font and leave their colour
// in its text_color.
cText_font g_ui_font;
cFreetype_text g_freetype_text;
uint8_t g_freetype_ready = 0;

namespace {

// 16 x 16 gives 256 cells, so a byte value is its own cell number. rebuild_atlas and
// draw_string_in_batch each derive row and column from this constant and have to agree.
constexpr int k_atlas_cells = 16;

// Only these byte values get a glyph; 124 ('|') is left out with the rest.
bool has_glyph(int c) { return c >= 32 && c <= 126 && c != 124; }

// Characters are read as signed bytes clamped to 0..255: bytes from 128 up
// are looked up as 0, which has no glyph.
int glyph_index(char ch)
{
    // The explicit signed cast gives the same result on platforms where plain char is unsigned:
    // byte 233 becomes -23 and then 0. The index therefore stays in 0..127, inside the glyphs
    // array.
    const int c = static_cast<signed char>(ch);
    return c < 0 ? 0 : c;
}

// The x at which a text of the width starts for the alignment byte.
int16_t aligned_x(int16_t x, int32_t width, uint8_t alignment)
{
    // With x = 100 and a width of 31, centring starts at 100 - 15 = 85, because the halving
    // truncates; right alignment starts at 69.
    if (alignment == 4) return static_cast<int16_t>(x - width / 2);
    if (alignment == 5) return static_cast<int16_t>(x - width);
    return x;
}

void fail(const char* stream_text, const char* shown_text)
{
    std::fputs(stream_text, stderr);
    log_and_notify(shown_text, k_message_error, 9.0f);
}

// Also used on a half-finished init, so each object is released only if it exists.
void release_freetype_text()
{
    cFreetype_text& ft = g_freetype_text;
    // The face goes before the library: FT_Done_FreeType destroys the faces still open in it, so
    // the opposite order would release the face twice.
    if (ft.face) FT_Done_Face(ft.face);
    if (ft.library) FT_Done_FreeType(ft.library);
    // GLEW entry points are null pointers until GLEW has loaded them, hence the test of the
    // function itself.
    if (ft.program && glDeleteProgram) glDeleteProgram(ft.program);
    if (ft.vbo && glDeleteBuffers) {
        glDeleteBuffers(1, &ft.vbo);
        // GL may hand out a deleted name again. If the cache still held it as bound, a later bind
        // of the new buffer could be skipped.
        g_gl_bind_cache.forget_buffer(ft.vbo);
    }
    // Resetting the fields puts the locations back to -1 and makes a second release do nothing.
    ft = cFreetype_text{};
}

// Acts on whatever texture is bound to the active unit, so the caller binds first.
void set_linear_filters()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// The blend function is set even when blending is switched off, which also undoes the separate
// factors rebuild_atlas uses.
void set_blending_by_preference()
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (g_gl_context.color_blending)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
}

// The atlas texture with linear filters.
void filter_atlas_linear(const cOffscreen_framebuffer& atlas)
{
    // Without an atlas texture the filters would be set on some other texture.
    if (!atlas.color_texture) return;
    g_gl_context.bind_texture(GL_TEXTURE_2D, atlas.color_texture);
    set_linear_filters();
}

// Uploads one glyph at a time into a temporary texture, draws it as a quad and moves the pen on.
// The caller has already bound the target, put the text program in use and set the face's pixel
// size. The metrics of each loaded glyph are written to the font as a side effect, which is how
// rebuild_atlas fills them.
void render_glyph_run_into(cText_font& font, const char* text, float x, float y, float sx, float sy)
{
    cFreetype_text& ft = g_freetype_text;
    if (!ft.face) return;
    g_gl_context.set_active_texture(GL_TEXTURE0);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // The fresh name may equal one deleted earlier that the cache still believes is bound.
    g_gl_bind_cache.forget_texture(texture);
    g_gl_context.bind_texture(GL_TEXTURE_2D, texture);
    glUniform1i(ft.uniform_tex, 0);
    // Bitmap rows are not padded to four bytes. With GL's default alignment of 4, a glyph 5 pixels
    // wide would be read at 8 bytes a row and come out sheared.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    set_linear_filters();

    const GLuint coord = static_cast<GLuint>(ft.attribute_coord);
    glEnableVertexAttribArray(coord);
    g_gl_context.bind_buffer(GL_ARRAY_BUFFER, ft.vbo);
    // Each vertex is four floats: clip x, clip y, texture u, texture v. The null pointer is an
    // offset into the buffer bound just above, so that bind has to come first.
    glVertexAttribPointer(coord, 4, GL_FLOAT, GL_FALSE, 0, nullptr);

    for (const char* p = text; *p; ++p) {
        const int c = glyph_index(*p);
        // A non-zero result is an error. The character is skipped, the pen stays put, and its
        // metrics keep the zeros rebuild_atlas gave them.
        if (FT_Load_Char(ft.face, static_cast<FT_ULong>(c), FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot g = ft.face->glyph;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, static_cast<GLsizei>(g->bitmap.width),
                     static_cast<GLsizei>(g->bitmap.rows), 0, GL_ALPHA, GL_UNSIGNED_BYTE, g->bitmap.buffer);
        cGlyph_metrics& m = font.glyphs[c];
        m.left = g->bitmap_left;
        m.top = g->bitmap_top;
        m.width = static_cast<int32_t>(g->bitmap.width);
        m.rows = static_cast<int32_t>(g->bitmap.rows);
        // FreeType advances are in 64ths of a pixel: 1504 >> 6 is 23, the half pixel dropped.
        m.advance_x = static_cast<int32_t>(g->advance.x >> 6);
        m.advance_y = static_cast<int32_t>(g->advance.y >> 6);
        // bitmap_top is the height of the bitmap's first row above the baseline, and clip y grows
        // upwards, so y2 is the quad's upper edge and the rows extend down to y2 - h.
        const float x2 = x + static_cast<float>(m.left) * sx, y2 = y + static_cast<float>(m.top) * sy;
        const float w = static_cast<float>(m.width) * sx, h = static_cast<float>(m.rows) * sy;
        // Strip order: upper left, upper right, lower left, lower right. v = 0 is the bitmap's
        // first row, which belongs at the top.
        const GLfloat box[4][4] = {{x2, y2, 0, 0}, {x2 + w, y2, 1, 0}, {x2, y2 - h, 0, 1}, {x2 + w, y2 - h, 1, 1}};
        glBufferData(GL_ARRAY_BUFFER, sizeof box, box, GL_DYNAMIC_DRAW);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        x += static_cast<float>(m.advance_x) * sx;
        y += static_cast<float>(m.advance_y) * sy;
    }

    glDisableVertexAttribArray(coord);
    glDeleteTextures(1, &texture);
    g_gl_bind_cache.forget_texture(texture);
    g_gl_context.unbind_texture(GL_TEXTURE_2D);
    set_linear_filters();
}

} // namespace

// ---- sizes ---------------------------------------------------------------------------------

void cText_font::set_size(int32_t new_size)
{
    // An unchanged size returns early; a changed one dirties the atlas only if the pixel size
    // differs too. At a fixed scale, going from 12 to 13 keeps the atlas, since both use 12.
    if (new_size == size) return;
    size = new_size;
    update_pixel_size(size);
}

// The first matching case wins, so an explicit resolution beats the small-size rule, and that rule
// beats the blending test. Size 15 at scale 4 gives 14 x 4 = 56 pixels; size 11 in automatic mode
// gives 10 x 2 = 20.
void cText_font::update_pixel_size(int32_t for_size)
{
    const cGl_context& gl = g_gl_context;
    float scale;
    if (gl.font_resolution >= 1 && gl.font_resolution <= 16)
        scale = gl.font_resolution;
    else if (for_size < 12)
        scale = 2.0f;
    else if (!gl.color_blending)
        scale = 1.0f;
    else if (gl.pixel_ratio > 1)
        scale = 2.0f;
    else if (g_window_width > 1920 && g_window_height > 1080)
        scale = 2.0f;
    else
        scale = 4.0f;
    atlas_scale = scale;
    // The extra + 2 and % 2 make the remainder 0 or 1 for negative sizes as well: -3 becomes -4.
    const int32_t even = for_size - ((for_size % 2) + 2) % 2;  // the even number at or below
    int32_t pixels = static_cast<int32_t>(static_cast<float>(even) * scale);
    if (pixels < 12) pixels = 12;
    // Compared before pixel_size is overwritten, otherwise no change would be seen.
    if (pixels != pixel_size) atlas_dirty = 1;
    pixel_size = pixels;
}

// ---- the atlas -----------------------------------------------------------------------------

void cText_font::rebuild_atlas()
{
    // While FreeType is not ready the dirty flag stays set, so the first call after a successful
    // init still builds the atlas.
    if (!g_freetype_ready || !atlas_dirty) return;
    // The resolution setting, blending or window size may have changed since the size was set.
    update_pixel_size(size);
    const int32_t p = pixel_size;
    // A character FreeType cannot load at this size keeps no width from an
    // earlier one.
    for (cGlyph_metrics& m : glyphs) m = cGlyph_metrics{};
    atlas.create(k_atlas_cells * p, k_atlas_cells * p);
    // Without an atlas (no framebuffer objects, or an incomplete one) the
    // glyphs would land in whatever surface is bound: nothing is rendered.
    if (atlas.width == 0) {
        // Clearing the flag stops a failed creation from being tried again at every call; the next
        // change of pixel size sets it again. All advances are 0 by now, so text measures as 0
        // wide.
        atlas_dirty = 0;
        return;
    }
    const cColor_rgba clear =
        g_gl_context.color_blending ? cColor_rgba{255, 255, 255, 0} : cColor_rgba{61, 61, 61, 255};
    atlas.bind_2d(&clear);
    // Coverage is kept as the atlas alpha: with the colour's blend factors
    // for alpha too it would be squared and the glyphs would thin out.
    glEnable(GL_BLEND);
    // Over a clear alpha of 0, a fragment of alpha 0.5 is stored as 0.5; GL_SRC_ALPHA in the third
    // place would store 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const cFreetype_text& ft = g_freetype_text;
    // A width of 0 tells FreeType to use the same value as the height.
    FT_Set_Pixel_Sizes(ft.face, 0, static_cast<FT_UInt>(p));
    const float w = static_cast<float>(g_render_target_width), h = static_cast<float>(g_render_target_height);
    for (int c = 0; c < 256; ++c) {
        if (!has_glyph(c)) continue;
        // 'A' is 65: column 1, row 4. With 48-pixel cells its left edge is at 48 and its baseline
        // at 192 + 36 = 228 pixels. On a 768-pixel target with origin 0 that is clip x = -0.875
        // and y = 0.40625.
        const int column = c % k_atlas_cells, row = c / k_atlas_cells;
        const char one[2] = {static_cast<char>(c), 0};
        // glUniform calls act on the program in use, so it is selected before the colour is set
        // and before render_glyph_run_into sets its sampler.
        glUseProgram(ft.program);
        glUniform4f(ft.uniform_color, 1.0f, 1.0f, 1.0f, 1.0f);
        // The cell's left edge and a baseline three quarters of a cell down.
        const float x = static_cast<float>(column * p - g_render_target_x) * 2.0f / w - 1.0f;
        const float y =
            1.0f - (static_cast<float>(row * p - g_render_target_y) + 0.75f * static_cast<float>(p)) * 2.0f / h;
        // Twice at the same place: the antialiased edges come out stronger.
        render_glyph_run_into(*this, one, x, y, 2.0f / w, 2.0f / h);
        // Over a clear alpha of 0, a fragment of alpha 0.5 ends at 0.5 + 0.5 x 0.5 = 0.75, while
        // full coverage stays at 1.
        render_glyph_run_into(*this, one, x, y, 2.0f / w, 2.0f / h);
        glUseProgram(0);
    }
    set_blending_by_preference();
    atlas.unbind();
    frame_services().mark_all_dirty(false);
    atlas_dirty = 0;
}

void render_glyph_run(const char* text, float x, float y, float sx, float sy)
{
    render_glyph_run_into(g_ui_font, text, x, y, sx, sy);
}

// Each failure path releases what was built so far, and the ready flag is raised only at the very
// end, so rebuild_atlas does not run on a partial setup.
bool init_freetype_text()
{
    // A second call starts afresh rather than leaking the first objects.
    release_freetype_text();
    g_freetype_ready = 0;
    log_section("Freetype (font library) init");
    cFreetype_text& ft = g_freetype_text;
    if (FT_Init_FreeType(&ft.library)) {
        // After a failure the pointer is cleared so that a later release does not pass it to
        // FreeType.
        ft.library = nullptr;
        fail("Could not init freetype library\n", "ERROR Freetype: Could not init freetype library");
        return false;
    }
    const char* folder = app_state_base().base_folder;
    text256 path;
    text_join(path, folder, "data/symb.dat");
    if (FT_New_Face(ft.library, path, 0, &ft.face)) {
        ft.face = nullptr;
        fail("Could not open font\n", "ERROR Freetype: Could not open font");
        release_freetype_text();
        return false;
    }
    text256 vertex_path, fragment_path;
    text_join(vertex_path, folder, "data/text.v.glsl");
    text_join(fragment_path, folder, "data/text.f.glsl");
    const GLuint vertex_shader = load_shader(vertex_path, GL_VERTEX_SHADER);
    // The fragment shader is loaded only after the vertex shader succeeded, so on failure the
    // vertex shader is the only one that can be left to delete. load_shader has already printed
    // the reason.
    const GLuint fragment_shader = vertex_shader ? load_shader(fragment_path, GL_FRAGMENT_SHADER) : 0;
    if (!vertex_shader || !fragment_shader) {
        if (vertex_shader) glDeleteShader(vertex_shader);
        release_freetype_text();
        return false;
    }
    ft.program = glCreateProgram();
    glAttachShader(ft.program, vertex_shader);
    glAttachShader(ft.program, fragment_shader);
    glLinkProgram(ft.program);
    // The program keeps what it linked; the shader objects go.
    glDeleteShader(vertex_shader);
    glDeleteShader(fragment_shader);
    GLint linked = GL_FALSE;
    glGetProgramiv(ft.program, GL_LINK_STATUS, &linked);
    if (!linked) {
        std::fputs("glLinkProgram:", stderr);
        // The log is read from the program object, so it has to be printed before the release
        // deletes it.
        print_shader_log(ft.program);
        release_freetype_text();
        return false;
    }
    // GL also returns -1 for an attribute the shader declares but does not use. The uniforms below
    // behave the same way.
    ft.attribute_coord = glGetAttribLocation(ft.program, "coord");
    if (ft.attribute_coord == -1) {
        std::fprintf(stderr, "Could not bind attribute %s\n", "coord");
        log_and_notify("ERROR Freetype: Could not bind attribute", k_message_error, 9.0f);
        release_freetype_text();
        return false;
    }
    // The first letter picks the field that receives the location, so a further name beginning
    // with 't' would overwrite uniform_tex.
    for (const char* name : {"tex", "color"}) {
        const GLint location = glGetUniformLocation(ft.program, name);
        if (location == -1) {
            std::fprintf(stderr, "Could not bind uniform %s\n", name);
            log_and_notify("ERROR Freetype: Could not bind uniform", k_message_error, 9.0f);
            release_freetype_text();
            return false;
        }
        (name[0] == 't' ? ft.uniform_tex : ft.uniform_color) = location;
    }
    glGenBuffers(1, &ft.vbo);
    g_gl_bind_cache.forget_buffer(ft.vbo);
    log_done("Freetype init");
    g_freetype_ready = 1;
    return true;
}

// ---- measuring -----------------------------------------------------------------------------

int32_t cText_font::text_width(const char* text) const
{
    // Advances are in atlas pixels, and dividing by atlas_scale gives window pixels. At scale 4,
    // advances of 27 and 26 add up to 6.75 + 6.5 = 13.25, returned as 13; truncating each glyph
    // would lose more.
    float sum = 0.0f;
    for (const char* p = text; *p; ++p) sum += static_cast<float>(glyphs[glyph_index(*p)].advance_x) / atlas_scale;
    return static_cast<int32_t>(sum);
}

int cText_font::passes() const { return size >= 12 && g_gl_context.color_blending ? bold + 1 : 1; }

// ---- drawing strings -----------------------------------------------------------------------

void cText_font::draw_string(int16_t x, uint16_t y, const char* text)
{
    begin_strings();
    draw_string_in_batch(x, y, text);
    end_strings();
}

// The colour is captured here: changing text_color while the batch is open has no effect on its
// strings.
void cText_font::begin_strings()
{
    set_blending_by_preference();
    filter_atlas_linear(atlas);
    cColor_rgba colour = text_color;
    // Two passes turn alpha 255 into 255 / 1.4 = 182. A single pass must skip the division, since
    // 255 / 0.7 would not fit in a byte.
    const int n = passes();
    // The passes lay the same glyph over itself: each gets part of the alpha.
    if (n > 1) colour.a = static_cast<uint8_t>(static_cast<float>(colour.a) / (static_cast<float>(n) * 0.7f));
    batch_colour_ = colour;
    atlas.begin_glyph_batch(colour);
}

// Call between begin_strings and end_strings. The pen is a float and advances by the same amounts
// text_width sums, so aligned strings end where they were measured and rounding does not build up.
void cText_font::draw_string_in_batch(int16_t x, uint16_t y, const char* text)
{
    const int n = passes();
    const int32_t h = size / 2;
    float pen = x;
    for (const char* p = text; *p; ++p) {
        const int c = glyph_index(*p);
        // The centre as an unsigned 16-bit value: a glyph left of the
        // surface wraps far to the right and is not seen.
        const int32_t cx = static_cast<uint16_t>(static_cast<int32_t>(pen + static_cast<float>(h)));
        // Cell c of the 16 x 16 grid, in the atlas's own row and column terms.
        const uint32_t row = static_cast<uint32_t>((c - 1) / k_atlas_cells + 1);
        // 'A' (65) gives row 5 and column 1 here. Byte 0 gives row 1 and column 0, because C++
        // division truncates towards zero and -1 % 16 is -1.
        const uint32_t column = static_cast<uint32_t>((c - 1) % k_atlas_cells + 1);
        for (int k = 0; k < n; ++k)
            atlas.draw_atlas_cell(cx - h, y - h, cx + h, y + h, k_atlas_cells, row, column, batch_colour_, true);
        pen += static_cast<float>(glyphs[c].advance_x) / atlas_scale;
    }
}

void cText_font::end_strings()
{
    atlas.end_glyph_batch();
    filter_atlas_linear(atlas);
    set_blending_by_preference();
}

// ---- wrapping ------------------------------------------------------------------------------

void cText_font::wrap_lines(int32_t width, const char* text, cName_list& lines) const
{
    // Whatever the caller's list held is discarded.
    lines.clear();
    // The limit is a count of characters derived from g_ui_font.size, even when this method runs
    // on another font object; glyph widths play no part.
    const int32_t n = chars_per_line(width);
    text256 rest;
    text_copy(rest, text);
    // An empty text yields one empty line here when n is 0 or more, rather than no line.
    if (text_length(rest) <= n) {
        lines.add(rest);
        return;
    }
    // At least one character a line, so that every step consumes the text.
    const int32_t per_line = n < 1 ? 1 : (n > k_text256_max ? k_text256_max : n);
    text256 line;
    while (rest[0]) {
        text_take_line(rest, line, per_line);
        // No blank to cut at: the word is longer than a line and is cut hard.
        if (!line[0]) text_take_first(rest, line, per_line);
        lines.add(line);
    }
}

// Takes half the font size as the width of a character. Width 100 at size 12 gives 100 / 6 = 16.7,
// rounded up to 17.
int32_t chars_per_line(int32_t width)
{
    const int32_t size = g_ui_font.size;
    // Prevents a division by zero; wrap_lines turns the 0 into one character a line.
    if (size <= 0) return 0;
    return static_cast<int32_t>(std::ceil(static_cast<double>(width) / (0.5 * size)));
}

int32_t wrapped_line_count(int32_t width, const char* text)
{
    cName_list lines;
    g_ui_font.wrap_lines(width, text, lines);
    return lines.count();
}

// Works from the measured width and ignores word breaks, so it can differ from wrapped_line_count.
// A text 250 wide in a width of 100 gives 3; an empty text gives 0.
int32_t text_line_count(int32_t width, const char* text)
{
    if (width == 0) return 0;
    return static_cast<int32_t>(std::ceil(static_cast<double>(g_ui_font.text_width(text)) / width));
}

int32_t font_text_width(const char* text) { return g_ui_font.text_width(text); }

char* text_fit_width(char* destination, const char* text, int32_t a, int32_t b, float factor, bool end_with_dot)
{
    text_copy(destination, text);
    // At size 12 with factor 5 and a + b = 10 the limit is 70 window pixels.
    const float limit = static_cast<float>(g_ui_font.size) * factor + static_cast<float>(a + b);
    bool shortened = false;
    // The test for an empty string ends the loop when the limit is negative, which even a width of
    // 0 exceeds.
    while (destination[0] && static_cast<float>(g_ui_font.text_width(destination)) > limit) {
        text_drop_last(destination);
        shortened = true;
    }
    const int length = text_length(destination);
    // The dot takes the place of the last kept character, so the character count does not grow. A
    // single remaining character is left as it is.
    if (shortened && end_with_dot && length > 1) destination[length - 1] = '.';
    return destination;
}

// ---- labels --------------------------------------------------------------------------------

void draw_text_coloured(int16_t x, uint16_t y, const char* text, uint8_t alignment, const cColor_rgba& colour)
{
    // Returns before text_color is touched, so an invisible label leaves the previous colour in
    // place.
    if (colour.a == 0) return;
    g_ui_font.text_color = colour;
    g_ui_font.draw_string(aligned_x(x, g_ui_font.text_width(text), alignment), y, text);
}

void draw_text(int16_t x, uint16_t y, const char* text, uint8_t alignment)
{
    draw_text_coloured(x, y, text, alignment, frame_services().text_colour());
}

void draw_number(int16_t x, uint16_t y, float value, uint8_t alignment)
{
    text256 number;
    text_from_float(number, value);
    draw_text(x, y, number, alignment);
}

void draw_text_lines(int16_t x, uint16_t y, const cName_list& lines, uint8_t alignment, const cColor_rgba& colour)
{
    cText_font& font = g_ui_font;
    // Size 12 gives 14.4, truncated to 14 pixels between lines.
    const uint16_t step = static_cast<uint16_t>(static_cast<int32_t>(1.2f * static_cast<float>(font.size)));
    font.text_color = colour;
    font.begin_strings();
    for (int k = 0; k < lines.count(); ++k)
        font.draw_string_in_batch(aligned_x(x, font.text_width(lines[k]), alignment),
                                  static_cast<uint16_t>(y + k * step), lines[k]);
    font.end_strings();
}

void draw_text_wrapped(int16_t x, uint16_t y, int32_t width, const char* text, uint8_t alignment,
                       const cColor_rgba& colour)
{
    if (text_length(text) <= chars_per_line(width)) {
        draw_text_coloured(x, y, text, alignment, colour);
        return;
    }
    // Only centring moves the anchor: x = 100 and width 80 give 140. With alignment 5 the lines
    // end at x itself.
    const int16_t anchor = alignment == 4 ? static_cast<int16_t>(x + width / 2) : x;
    cName_list lines;
    g_ui_font.wrap_lines(width, text, lines);
    for (int k = 0; k < lines.count(); ++k)
        draw_text_coloured(anchor, static_cast<uint16_t>(y + k * g_ui_font.size), lines[k], alignment, colour);
}

void draw_text_vertical(int16_t x, uint16_t y, const char* text, uint8_t alignment, const cColor_rgba* colour)
{
    const cColor_rgba c = colour ? *colour : frame_services().text_colour();
    // Leaves before the matrix is pushed, so pushes and pops stay balanced.
    if (c.a == 0) return;
    const int32_t width = g_ui_font.text_width(text);
    const int32_t d = alignment == 3 ? width : alignment == 4 ? width / 2 : 0;
    // draw_string opens and closes its own batch, so the whole string is handled while this matrix
    // is in force.
    glPushMatrix();
    glTranslatef(static_cast<float>(x + 1), static_cast<float>(y - d), 0.0f);
    glRotatef(-90.0f, 0.0f, 0.0f, 1.0f);
    g_ui_font.text_color = c;
    g_ui_font.draw_string(static_cast<int16_t>(-width), 0, text);
    glPopMatrix();
}

void draw_text_on_plate(int16_t x, uint16_t y, const char* text, const cColor_rgba& plate, const cColor_rgba& colour)
{
    // An invisible text colour suppresses the plate as well.
    if (colour.a == 0) return;
    const cUI_rect rect{x, static_cast<int16_t>(y), static_cast<int16_t>(g_ui_font.text_width(text)),
                        static_cast<int16_t>(g_ui_font.text_width("A"))};
    frame_services().fill_bevel(rect, plate, 3, 0);
    draw_text_coloured(static_cast<int16_t>(x + 10.2f), static_cast<uint16_t>(y + 8), text, 3, colour);
}

void draw_hint_label(int16_t x, uint16_t y, const char* text, int icon_kind, const char* note, float opacity,
                     int placement)
{
    static const int k_half_sizes[5] = {24, 22, 16, 16, 16};
    const bool has_icon = icon_kind >= 0 && icon_kind <= 4;
    // An unknown kind draws no icon, but the note is still placed as if the half size were 16.
    const int e = has_icon ? k_half_sizes[icon_kind] : 16;
    if (has_icon) {
        const cSprite_cell& cell = g_texture_store.hint_icons[icon_kind];
        // Clamped before the conversion to a byte; an opacity of 0.5 gives 127.5, stored as 127.
        const float alpha = opacity < 0.0f ? 0.0f : (opacity > 1.0f ? 255.0f : opacity * 255.0f);
        const cColor_rgba white{255, 255, 255, static_cast<uint8_t>(alpha)};
        cell.draw(static_cast<float>(x - e), static_cast<float>(y + 4 - e), static_cast<float>(x + e),
                  static_cast<float>(y + 4 + e), white);
    }
    // The caption keeps its fixed alpha of 240; opacity affects only the icon and the note.
    draw_text_coloured(x, y, text, 4, cColor_rgba{0, 0, 0, 240});
    if (!note || !note[0]) return;
    cColor_rgba c = frame_services().text_colour();
    c.a = static_cast<uint8_t>(static_cast<int>(static_cast<float>(c.a) * opacity));
    if (c.a == 0) return;
    // Other placement values draw no note. With x = 100 and a half size of 24, the note on the
    // right starts at 134.2, cut to 134; the one below is 36 pixels down.
    if (placement == 5) {
        text256 line;
        text_join(line, "- ", note);
        draw_text_coloured(static_cast<int16_t>(static_cast<int>(x + e + 10.2f)), y, line, 3, c);
    } else if (placement == 2) {
        draw_text_coloured(x, static_cast<uint16_t>(static_cast<int>(y + 1.5f * e)), note, 4, c);
    }
}

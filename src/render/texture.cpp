// Textures and the texture store. An image is decoded once by stb_image
// into RGBA bytes (rows top first, as the decoder delivers them) and that
// copy is uploaded as a GL texture with mipmaps; no resize to powers of two.
//
// Image files are untrusted (matcaps are downloaded), so the header is read
// first and an image whose pixel count or side would exhaust memory is
// refused before any pixel is decoded. A side above the GL's texture limit
// is not refused: the pixel copy stays whole (the samplers of the scene read
// it) and only the uploaded copy is halved until the GL accepts it.
//
// Drawing is immediate mode through mesh_gl(), binds through the graphics
// context's cache. Main thread only.
#include "render/texture.h"

#include <GL/glew.h>
#include <stb_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/app_state_base.h"
#include "foundation/log.h"
#include "foundation/progress.h"
#include "foundation/services.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/icon_cells.h"
#include "render/workplane.h"
#include "scene/scene_document.h"

cTexture_store g_texture_store;

namespace {

// stb_image's own side limit (its default; the library is built with it).
#ifdef STBI_MAX_DIMENSIONS
constexpr int64_t k_decoder_max_side = STBI_MAX_DIMENSIONS;
#else
constexpr int64_t k_decoder_max_side = int64_t{1} << 24;
#endif

constexpr float k_error_seconds = 9.0f;
constexpr int k_image_file_filter = 1;  // the shell's open-file filter for images

cTexture_gl g_default_texture_gl;
std::atomic<cTexture_gl*> g_texture_gl{&g_default_texture_gl};

void post_load_error(const char* text)
{
    post_ui_message(text && text[0] ? text : "Unable to load image", k_message_error, k_error_seconds);
}

// One 2 x 2 box step: each side halves (at least 1), edge pixels repeat.
std::vector<uint8_t> halve_rgba(const uint8_t* src, int32_t w, int32_t h, int32_t& out_w, int32_t& out_h)
{
    out_w = std::max(1, w / 2);
    out_h = std::max(1, h / 2);
    std::vector<uint8_t> dst(static_cast<size_t>(out_w) * static_cast<size_t>(out_h) * 4);
    for (int32_t y = 0; y < out_h; ++y) {
        const int32_t y0 = std::min(2 * y, h - 1);
        const int32_t y1 = std::min(2 * y + 1, h - 1);
        for (int32_t x = 0; x < out_w; ++x) {
            const int32_t x0 = std::min(2 * x, w - 1);
            const int32_t x1 = std::min(2 * x + 1, w - 1);
            const uint8_t* p[4] = {src + (static_cast<size_t>(y0) * w + x0) * 4, src + (static_cast<size_t>(y0) * w + x1) * 4,
                                   src + (static_cast<size_t>(y1) * w + x0) * 4, src + (static_cast<size_t>(y1) * w + x1) * 4};
            uint8_t* d = dst.data() + (static_cast<size_t>(y) * out_w + x) * 4;
            for (int c = 0; c < 4; ++c) d[c] = static_cast<uint8_t>((p[0][c] + p[1][c] + p[2][c] + p[3][c] + 2) / 4);
        }
    }
    return dst;
}

// Uploads the pixels, halved first until both sides fit the GL limit.
uint32_t upload_fitting(const uint8_t* pixels, int32_t width, int32_t height)
{
    cTexture_gl& gl = texture_gl();
    const int limit = gl.max_texture_size();
    if (limit <= 0 || (width <= limit && height <= limit)) return gl.upload_rgba(pixels, width, height);
    std::vector<uint8_t> smaller;
    const uint8_t* src = pixels;
    int32_t w = width, h = height;
    while (w > limit || h > limit) {
        int32_t nw = 0, nh = 0;
        std::vector<uint8_t> next = halve_rgba(src, w, h, nw, nh);
        smaller.swap(next);
        src = smaller.data();
        w = nw;
        h = nh;
    }
    log_int("Texture upload halved to width", w, "");
    return gl.upload_rgba(src, w, h);
}

// A textured quad with corners a, b, c, d and their texture coordinates.
struct cQuad_corner {
    cVec3 p;
    float u, v;
};

void emit_quad(const cQuad_corner (&corners)[4])
{
    cMesh_gl& gl = mesh_gl();
    for (const cQuad_corner& c : corners) {
        gl.tex_coord(c.u, c.v);
        gl.vertex(c.p);
    }
}

// The screen rectangle (x0, y0)-(x1, y1) with texture coordinates u0..u1,
// v0..v1; y grows downwards on screen, as v grows down the image.
void screen_quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1)
{
    emit_quad({{{x0, y0, 0.0f}, u0, v0}, {{x1, y0, 0.0f}, u1, v0}, {{x1, y1, 0.0f}, u1, v1}, {{x0, y1, 0.0f}, u0, v1}});
}

// A quad in the frame's x/y plane spanning +-a along x and +-b along y; the
// corners at -y take v1, those at +y v0.
void frame_quad(const cCoord_frame& frame, float a, float b, float u0, float v0, float u1, float v1)
{
    const cVec3 o = frame.origin;
    const cVec3 xa = frame.x_axis(a);
    const cVec3 yb = frame.y_axis(b);
    emit_quad({{o - xa - yb, u0, v1}, {o + xa - yb, u1, v1}, {o + xa + yb, u1, v0}, {o - xa + yb, u0, v0}});
}

char* program_path(char* dst, const char* file) { return text_join(dst, app_state_base().base_folder, file); }

} // namespace

// ---- GL side ----------------------------------------------------------------

void install_texture_gl(cTexture_gl* gl) { g_texture_gl.store(gl ? gl : &g_default_texture_gl); }
cTexture_gl& texture_gl() { return *g_texture_gl.load(); }

int cTexture_gl::max_texture_size()
{
    GLint limit = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
    const int32_t own = g_gl_context.max_texture_size;
    if (own > 0 && (limit <= 0 || own < limit)) return own;
    return limit;
}

uint32_t cTexture_gl::upload_rgba(const uint8_t* pixels, int32_t width, int32_t height)
{
    // Errors left by earlier calls are not this upload's (a bounded drain:
    // a lost context may report its error again).
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return 0;
    // A new name may reuse a deleted one the cache still remembers.
    g_gl_bind_cache.forget_texture(name);
    g_gl_context.bind_texture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Without the framebuffer entry point the GL 1.4 switch builds the levels.
    if (!glGenerateMipmap) glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    if (glGenerateMipmap) glGenerateMipmap(GL_TEXTURE_2D);
    if (glGetError() != GL_NO_ERROR) {
        delete_texture(name);
        return 0;
    }
    return name;
}

void cTexture_gl::delete_texture(uint32_t name)
{
    if (name == 0) return;
    GLuint n = name;
    glDeleteTextures(1, &n);
    g_gl_bind_cache.forget_texture(name);
}

uint32_t cRender_mesh_gl::texture_name(const cTexture* texture)
{
    return texture && texture->image ? texture->image->gl_id : 0;
}

void cRender_mesh_gl::apply_wrap_mode(const cTexture* texture)
{
    if (texture) texture->apply_wrap_mode();
}

// ---- cTexture -----------------------------------------------------------------

cTexture::cTexture() : image(new cTexture_image) {}

cTexture::cTexture(const cTexture& other) : wrap_mode(other.wrap_mode), image(new cTexture_image) {}

// Textures live until exit, past the GL context: the GL name is left to the
// driver's clean-up, only the memory is freed.
cTexture::~cTexture()
{
    if (image) std::free(image->pixels);
    delete image;
}

// The GL name goes with the pixels: a reload (matcaps, user textures) would
// otherwise leave one texture behind in the GL per image it replaced.
void cTexture::release_image()
{
    if (image) {
        texture_gl().delete_texture(image->gl_id);
        std::free(image->pixels);
        delete image;
    }
    image = new cTexture_image;
}

bool cTexture::load_file(const char* path, uint8_t blend)
{
    if (!path || !path[0]) return false;
    if (image->pixels || image->gl_id) release_image();
    blend_mode = blend;
    g_gl_context.file_work_active.store(1);

    bool ok = false;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info(path, &w, &h, &channels)) {
        post_load_error(stbi_failure_reason());
    } else if (w <= 0 || h <= 0 || w > k_decoder_max_side || h > k_decoder_max_side ||
               int64_t{w} * int64_t{h} > k_texture_max_pixels) {
        text256 message;
        text_join_int(message, "Image too large: ", w);
        text_add(message, " x ");
        text_add_int(message, h);
        post_ui_message(message, k_message_error, k_error_seconds);
    } else if (uint8_t* pixels = stbi_load(path, &w, &h, &channels, 4)) {
        image->pixels = pixels;
        image->width = w;
        image->height = h;
        image->gl_id = upload_fitting(pixels, w, h);
        if (image->gl_id) {
            ok = true;
        } else {
            post_load_error("The image could not be uploaded to the graphics card");
        }
    } else {
        post_load_error(stbi_failure_reason());
    }

    g_gl_context.file_work_active.store(0);
    return ok;
}

void cTexture::begin_draw(const cColor_rgba& colour)
{
    cMesh_gl& gl = mesh_gl();
    const bool blend = blend_mode == 1 || (blend_mode == 0 && g_gl_context.color_blending);
    if (blend) {
        gl.enable(GL_BLEND);
    } else {
        gl.disable(GL_BLEND);
    }
    gl.set_colour(colour);
    gl.enable(GL_TEXTURE_2D);
    // Every sheet, the icon sheet too, is bound whatever the blending: a
    // quad drawn with the previous texture would show a stray picture.
    g_gl_context.bind_texture(GL_TEXTURE_2D, image->gl_id);
    apply_wrap_mode();
    gl.begin(GL_QUADS);
}

void cTexture::end_draw()
{
    cMesh_gl& gl = mesh_gl();
    gl.end();
    gl.disable(GL_TEXTURE_2D);
    if (g_gl_context.color_blending) {
        gl.enable(GL_BLEND);
    } else {
        gl.disable(GL_BLEND);
    }
}

void cTexture::draw_image(float x, float y, float w, float h, const cColor_rgba& colour)
{
    if (colour.a == 0) return;
    begin_draw(colour);
    screen_quad(x, y, x + w, y + h, 0.0f, 0.0f, 1.0f, 1.0f);
    end_draw();
}

void cTexture::draw_sprite_cell(float x0, float y0, float x1, float y1, int32_t grid, int32_t row, int32_t column,
                                const cColor_rgba& colour)
{
    if (colour.a == 0 || grid <= 0) return;
    const float g = static_cast<float>(grid);
    begin_draw(colour);
    screen_quad(x0, y0, x1, y1, static_cast<float>(column - 1) / g, static_cast<float>(row - 1) / g,
                static_cast<float>(column) / g, static_cast<float>(row) / g);
    end_draw();
}

void cTexture::draw_region(float ax, float ay, float aw, float ah, float x, float y, float w, float h,
                           const cColor_rgba& colour)
{
    if (colour.a == 0) return;
    begin_draw(colour);
    screen_quad(x, y, x + w, y + h, (x - ax) / aw, (y - ay) / ah, (x + w - ax) / aw, (y + h - ay) / ah);
    end_draw();
}

void cTexture::draw_halo(float x, float y, float w, float h, const cColor_rgba& colour, float blur)
{
    if (blur == 0.0f) {
        draw_image(x, y, w, h, colour);
        return;
    }
    cColor_rgba quarter = colour;
    quarter.a = static_cast<uint8_t>(colour.a / 4);
    const float c = std::ceil(blur);
    const float cw = w - 2.0f * blur;
    const float ch = h - 2.0f * blur;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            draw_image(x + c + static_cast<float>(dx) * blur, y + c + static_cast<float>(dy) * c, cw, ch, quarter);
        }
}

void cTexture::draw_on_frame(const cCoord_frame& frame, float a, float b, float offset_x, float offset_y,
                             float scale_x, float scale_y, const cColor_rgba& colour)
{
    if (colour.a == 0) return;
    const float u0 = -offset_x * scale_x;
    const float v0 = offset_y * scale_y;
    begin_draw(colour);
    frame_quad(frame, a, b, u0, v0, u0 + scale_x, v0 + scale_y);
    end_draw();
}

float cTexture::aspect() const
{
    if (empty()) return 1.0f;
    return static_cast<float>(image->width) / static_cast<float>(image->height);
}

float cTexture::width_factor() const
{
    const float a = aspect();
    return a <= 1.0f ? a : 1.0f;
}

float cTexture::height_factor() const
{
    const float a = aspect();
    return a > 1.0f ? 1.0f / a : 1.0f;
}

void cTexture::apply_wrap_mode() const { set_texture_wrap(wrap_mode); }

const uint32_t* cTexture::pixel_mirrored(int32_t x, int32_t y) const
{
    if (!image || !image->pixels) return nullptr;
    const size_t index = static_cast<size_t>(y) * static_cast<size_t>(image->width) +
                         static_cast<size_t>(image->width - 1 - x);
    return reinterpret_cast<const uint32_t*>(image->pixels) + index;
}

// ---- cSprite_cell ---------------------------------------------------------------

void cSprite_cell::draw(float x0, float y0, float x1, float y1, const cColor_rgba& colour) const
{
    if (texture) texture->draw_sprite_cell(x0, y0, x1, y1, grid, row, column, colour);
}

void cSprite_cell::draw_on_frame(const cCoord_frame& frame, float size, const cColor_rgba& colour) const
{
    if (!texture || colour.a == 0 || grid <= 0) return;
    const float g = static_cast<float>(grid);
    const float half = size * 0.5f;
    texture->begin_draw(colour);
    frame_quad(frame, half, half, static_cast<float>(column - 1) / g, static_cast<float>(row - 1) / g,
               static_cast<float>(column) / g, static_cast<float>(row) / g);
    texture->end_draw();
}

// ---- the store --------------------------------------------------------------------

cSprite_cell icon_cell(int32_t row, int32_t column)
{
    return cSprite_cell{&g_texture_store.icons, k_icon_grid, row, column};
}

cSprite_cell icon_cell(eIcon icon) { return icon_cell(icon_place(icon).row, icon_place(icon).column); }

void set_texture_store_cells()
{
    cTexture_store& s = g_texture_store;
    for (int i = 0; i < k_matcap_slots; ++i) s.matcap_cells[i] = cSprite_cell{&s.matcaps[i].texture, 1, 1, 1};
    s.logo_cell = cSprite_cell{&s.logo, 1, 1, 1};
    s.pen_info_cell = cSprite_cell{&s.pen_info, 1, 1, 1};
    static constexpr int32_t k_view_box[6][2] = {{2, 2}, {1, 2}, {2, 1}, {2, 3}, {1, 1}, {1, 3}};
    for (int i = 0; i < 6; ++i) s.view_box_cells[i] = cSprite_cell{&s.view_box, 3, k_view_box[i][0], k_view_box[i][1]};
    static constexpr int32_t k_big_menu[8][2] = {{2, 1}, {1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {3, 2}, {3, 3}};
    for (int i = 0; i < 8; ++i) s.big_menu_cells[i] = cSprite_cell{&s.big_menu, 3, k_big_menu[i][0], k_big_menu[i][1]};
    static constexpr eIcon k_hints[5] = {eIcon::wide_key_cap, eIcon::key_cap, eIcon::mouse_left, eIcon::mouse_middle,
                                         eIcon::mouse_right};
    for (int i = 0; i < 5; ++i) s.hint_icons[i] = icon_cell(k_hints[i]);
    s.human_figure_cell = icon_cell(eIcon::human_figure);
    s.arrow_right_cell = icon_cell(eIcon::arrow_right);
    s.arrow_down_cell = icon_cell(eIcon::arrow_down);
    s.arrow_up_cell = icon_cell(eIcon::arrow_up);
    s.arrow_left_cell = icon_cell(eIcon::arrow_left);
    static constexpr eIcon k_edge_arrows[4] = {eIcon::edge_arrow_left, eIcon::edge_arrow_right, eIcon::edge_arrow_up,
                                               eIcon::edge_arrow_down};
    for (int i = 0; i < 4; ++i) s.edge_arrow_cells[i] = icon_cell(k_edge_arrows[i]);
    s.mouse_cell = icon_cell(eIcon::mouse);
    s.generic_icon_cell = icon_cell(eIcon::generic_icon);
    s.category_marker_cell = icon_cell(eIcon::category_marker);
    s.welcome_background_cell = cSprite_cell{&s.welcome_background, 1, 1, 1};
}

void load_ui_textures()
{
    cTexture_store& s = g_texture_store;
    set_texture_store_cells();
    text256 path;
    s.logo.load_file(program_path(path, "data/Ovra_logo_white.png"), 1);
    static const char* const k_reference_names[k_reference_images] = {"Workplane", "Front", "Right", "Back",
                                                                       "Left",      "Top",   "Bottom"};
    for (int i = 0; i < k_reference_images; ++i) text_copy(s.reference_images[i].name, k_reference_names[i]);
    s.big_menu.load_file(program_path(path, "data/ovra_big_menu.png"), 0);
    s.uv_checker.load_file(program_path(path, "data/uv_checker.png"), 0);
    s.pen_info.load_file(program_path(path, "data/info_tablet_pen.png"), 1);
    s.view_box.load_file(program_path(path, "data/viewport_box.png"), 1);
    s.background.texture.load_file(program_path(path, "data/viewport_bg.png"), 1);
    text_copy(s.background.path, path);
    s.background.texture.wrap_mode = 1;
    s.icons.load_file(program_path(path, "data/icons.png"), 0);
    s.icons.wrap_mode = 1;
    s.welcome_background.load_file(program_path(path, "data/welcome_bg.png"), 1);
    s.welcome_background.wrap_mode = 1;
}

bool choose_texture_file()
{
    cTexture_store& s = g_texture_store;
    cTexture_slot* slot = s.pending_slot;
    if (!slot) return false;
    text256 chosen = {};
    frame_services().choose_open_file(chosen, k_image_file_filter, "Please Select a File");
    chosen[255] = 0;
    if (!chosen[0]) {
        s.pending_slot = nullptr;
        return false;
    }
    slot->texture.release_image();
    const bool ok = slot->texture.load_file(chosen, 0);
    if (ok) {
        text_copy(slot->path, chosen);
    } else {
        text_clear(slot->path);
    }
    if (frame_services().texture_choice_sizes_workplane_image()) g_workplane.image_size = g_workplane.view_scale();
    if (g_scene.current) g_scene.current->base_mesh.vbo_current = 0;
    s.pending_slot = nullptr;
    return ok;
}

void apply_current_texture_to_object()
{
    cTexture_store& s = g_texture_store;
    if (!s.current_texture || !g_scene.current) return;
    g_scene.current->base_mesh.texture = s.current_texture;
    g_scene.current->base_mesh.vbo_current = 0;
}

int load_matcap_slots(const char* folder, const cName_list& names)
{
    const int tried = std::min(names.count(), k_matcap_slots);
    int filled = 0;
    text256 path;
    for (int i = 0; i < tried; ++i) {
        report_progress("", names.count(), i, 0, 0, 0);
        cTexture_slot& slot = g_texture_store.matcaps[filled];
        text_join(path, folder, names[i]);
        slot.texture.load_file(path, 0);
        if (slot.texture.empty()) {
            slot.texture.release_image();
            text_clear(slot.path);
            continue;
        }
        text_copy(slot.path, path);
        ++filled;
    }
    // Slots past the last image keep no path of an earlier listing.
    for (int j = filled; j < k_matcap_slots; ++j)
        if (g_texture_store.matcaps[j].texture.empty()) text_clear(g_texture_store.matcaps[j].path);
    return filled;
}

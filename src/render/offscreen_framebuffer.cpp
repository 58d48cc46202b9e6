// The offscreen framebuffer: creation and release of its GL objects, the
// four ways of binding it, the copies to the window, the glyph-atlas quads
// and the read-back into an image file.
//
// A multisampled framebuffer cannot be sampled as a 2D texture, and the GL
// refuses a blit from it into a rectangle of another size
// (GL_INVALID_OPERATION, nothing copied). Every textured copy, scaled blit
// and read-back of a multisampled framebuffer therefore first resolves it
// into a single-sample framebuffer of the same size, made on first use and
// released with the record; an unscaled blit resolves straight into the
// window.
#include "render/offscreen_framebuffer.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "foundation/gl_draw.h"
#include "foundation/log.h"
#include "foundation/services.h"
#include "foundation/text.h"
#include "mesh/mesh_draw.h"
#include "mesh/mesh_gl.h"
#include "mesh/mesh_utilities.h"
#include "render/camera.h"
#include "render/gl_context.h"

int32_t g_render_target_width = 1280;
int32_t g_render_target_height = 720;
int32_t g_render_target_x = 0;
int32_t g_render_target_y = 0;

namespace {

// Debug builds report every GL error left by a framebuffer operation.
void check_gl_errors(const char* where)
{
#ifndef NDEBUG
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        text256 line;
        std::snprintf(line, sizeof line, "GL error 0x%x in %s", static_cast<unsigned>(e), where);
        log_message(line);
    }
#else
    (void)where;
#endif
}

void delete_texture(uint32_t& name)
{
    if (!name) return;
    const GLuint n = name;
    glDeleteTextures(1, &n);
    g_gl_bind_cache.forget_texture(name);
    name = 0;
}

// Separate blending: colour by source alpha, alpha accumulated so that a
// transparent target takes the copy's coverage.
void blend_separate() { glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); }

// A camera from the eye to the target with its up point above the eye; a
// line of sight along Z takes +Y as its up direction instead, since an up
// point on the line of sight gives no look-at at all.
cCamera look_at_camera(const cVec3& eye, const cVec3& target, float field_of_view)
{
    cCamera camera(eye, target, field_of_view);
    const cVec3 d = target - eye;
    const float across = d.x * d.x + d.y * d.y;
    if (across <= 1e-12f * (across + d.z * d.z)) camera.frame.set_from_points(eye, target, eye + cVec3{0, 1, 0});
    camera.previous_frame = camera.frame;
    return camera;
}

// The glyph colour: without colour blending, a dark colour (brightness up to
// 128) is drawn white, so that text stays readable on the dark atlas quads.
cColor_rgba glyph_colour(const cColor_rgba& colour)
{
    if (g_gl_context.color_blending) return colour;
    const int brightness = static_cast<int>((colour.r + colour.g + colour.b) / 765.0f * 255.0f);
    if (static_cast<uint8_t>(brightness) > 128) return colour;
    return cColor_rgba{255, 255, 255, 255};
}

constexpr cColor_rgba k_opaque_white{255, 255, 255, 255};

// One textured quad given by its screen corners in the order top-left,
// top-right, bottom-right, bottom-left (y grows downwards), with the texture
// coordinates of each corner.
struct cQuad_corner {
    float x, y, u, v;
};

void emit_quad(const cQuad_corner (&corners)[4])
{
    glBegin(GL_QUADS);
    for (const cQuad_corner& c : corners) {
        glTexCoord2f(c.u, c.v);
        glVertex2f(c.x, c.y);
    }
    glEnd();
}

} // namespace

// ---- life cycle -----------------------------------------------------------------

void cOffscreen_framebuffer::release()
{
    complete = 0;
    release_resolve_target();
    if (width == 0 && height == 0) return;
    if (framebuffer) {
        const GLuint n = framebuffer;
        glDeleteFramebuffers(1, &n);
    }
    delete_texture(color_texture);
    if (depth_buffer) {
        const GLuint n = depth_buffer;
        glDeleteRenderbuffers(1, &n);
    }
    framebuffer = 0;
    depth_buffer = 0;
    width = 0;
    height = 0;
}

void cOffscreen_framebuffer::release_depth_buffer()
{
    if (!depth_buffer) return;
    // Detached first, so the framebuffer never refers to a deleted name (a
    // name the GL may hand out again for another renderbuffer).
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    const GLuint n = depth_buffer;
    glDeleteRenderbuffers(1, &n);
    depth_buffer = 0;
    check_gl_errors("framebuffer release_depth_buffer");
}

void cOffscreen_framebuffer::release_resolve_target()
{
    if (resolve_framebuffer) {
        const GLuint n = resolve_framebuffer;
        glDeleteFramebuffers(1, &n);
        resolve_framebuffer = 0;
    }
    delete_texture(resolve_texture);
}

bool cOffscreen_framebuffer::create(int32_t new_width, int32_t new_height)
{
    if (!g_gl_context.fbo_supported) return false;
    if (new_width <= 0 || new_height <= 0) return false;
    if (new_width == width && new_height == height) return false;

    release();
    width = new_width;
    height = new_height;

    GLuint names[3] = {0, 0, 0};
    glGenFramebuffers(1, &names[0]);
    glGenTextures(1, &names[1]);
    glGenRenderbuffers(1, &names[2]);
    framebuffer = names[0];
    color_texture = names[1];
    depth_buffer = names[2];
    g_gl_bind_cache.forget_texture(color_texture);  // the name may be a reused one
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);

    const uint32_t target = multisample ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
    g_gl_context.bind_texture(target, color_texture);
    if (multisample) {
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA, width, height, GL_TRUE);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // A multisample texture has no filters (it is never sampled as such);
        // setting them on GL_TEXTURE_2D would change whatever texture is
        // bound there.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, target, color_texture, 0);

    glBindRenderbuffer(GL_RENDERBUFFER, depth_buffer);
    if (multisample)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    g_gl_context.unbind_texture(target);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    if (status == GL_FRAMEBUFFER_COMPLETE) {
        complete = 1;
        check_gl_errors("framebuffer create");
        return true;
    }
    if (!g_gl_context.fbo_error_logged) {
        std::fputs("Framebuffer Error\n", stderr);
        text256 line;
        std::snprintf(line, sizeof line, "Framebuffer Error %u", static_cast<unsigned>(status));
        log_message(line);
        g_gl_context.fbo_error_logged = 1;
    }
    release();
    // The failed objects may have left an error; it is reported above.
    while (glGetError() != GL_NO_ERROR) {
    }
    return false;
}

void cOffscreen_framebuffer::set_multisample(bool on, int32_t requested_samples)
{
    if (static_cast<uint8_t>(on) == multisample) return;
    int32_t limit = g_gl_context.max_samples;
    if (limit <= 0 && g_gl_context.fbo_supported) {
        GLint n = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &n);
        limit = n;
    }
    if (limit <= 0) limit = 4;
    // A multisampled image needs at least one sample: zero would fail every
    // create with "Framebuffer Error".
    samples = std::max(1, std::min(requested_samples, limit));
    multisample = on ? 1 : 0;
    const int32_t w = width;
    const int32_t h = height;
    release();
    if (w > 0 && h > 0) create(w, h);
}

// ---- binding ------------------------------------------------------------------------

bool cOffscreen_framebuffer::bind_target()
{
    if (width == 0 || height == 0 || !g_gl_context.fbo_supported) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    return true;
}

void cOffscreen_framebuffer::bind_2d(const cColor_rgba* colour)
{
    if (!bind_target()) return;
    if (colour)
        glClearColor(colour->r / 255.0f, colour->g / 255.0f, colour->b / 255.0f, colour->a / 255.0f);
    else
        glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, width, height, 0);
    glMatrixMode(GL_MODELVIEW);
    gl_set_lighting(false);
    g_render_target_width = width;
    g_render_target_height = height;
    check_gl_errors("framebuffer bind_2d");
}

void cOffscreen_framebuffer::bind_look_at(const cColor_rgba& colour, float field_of_view, const cVec3& eye,
                                          const cVec3& target)
{
    if (!bind_target()) return;
    glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const cCamera camera = look_at_camera(eye, target, field_of_view);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(field_of_view, static_cast<double>(width) / height, camera_near_plane(&camera),
                   camera_far_plane(&camera));
    camera.apply_look_at();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The look-at lives in the projection matrix, so world and eye space
    // agree: the light is given with the identity model-view the drawing uses.
    if (place_camera_light) set_preview_light_near(camera);
    check_gl_errors("framebuffer bind_look_at");
}

void cOffscreen_framebuffer::bind_for_camera(const cCamera& camera, bool orthographic, const cColor_rgba* colour)
{
    if (!bind_target()) return;
    if (colour)
        glClearColor(colour->r / 255.0f, colour->g / 255.0f, colour->b / 255.0f, 0);
    else
        glClearColor(0.2f, 0.2f, 0.2f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glGetIntegerv(GL_VIEWPORT, g_gl_matrices.viewport);

    const double a = static_cast<double>(width) / height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (orthographic) {
        const double d = camera.viewing_distance();
        glOrtho(-d / 2, d / 2, -d / (2 * a), d / (2 * a), -2 * d, 3 * d);
    } else {
        gluPerspective(camera.field_of_view, a, camera_near_plane(&camera), camera_far_plane(&camera));
    }
    glGetDoublev(GL_PROJECTION_MATRIX, g_gl_matrices.projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    camera.apply_look_at();
    glGetDoublev(GL_MODELVIEW_MATRIX, g_gl_matrices.modelview);
    gl_set_lighting(g_mesh_draw_settings.view_lighting != 0);
    set_preview_light(camera);
    check_gl_errors("framebuffer bind_for_camera");
}

void cOffscreen_framebuffer::bind_ortho_look_at(const cColor_rgba& colour, float half_size, const cVec3& eye,
                                                const cVec3& target)
{
    if (!bind_target()) return;
    glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const double s = half_size;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-s, s, -s, s, -s, s);
    look_at_camera(eye, target, 45.0f).apply_look_at();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    g_render_target_width = width;
    g_render_target_height = height;
    check_gl_errors("framebuffer bind_ortho_look_at");
}

void cOffscreen_framebuffer::unbind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

// ---- resolving ------------------------------------------------------------------------

uint32_t cOffscreen_framebuffer::resolved_framebuffer()
{
    if (!multisample) return framebuffer;
    if (!resolve_framebuffer) {
        GLuint fb = 0;
        GLuint tex = 0;
        glGenFramebuffers(1, &fb);
        glGenTextures(1, &tex);
        resolve_framebuffer = fb;
        resolve_texture = tex;
        g_gl_bind_cache.forget_texture(resolve_texture);
        GLint previous = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_framebuffer);
        g_gl_context.bind_texture(GL_TEXTURE_2D, resolve_texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolve_texture, 0);
        g_gl_context.unbind_texture(GL_TEXTURE_2D);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previous));
    }
    GLint read_previous = 0;
    GLint draw_previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_previous);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_framebuffer);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_previous));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_previous));
    check_gl_errors("framebuffer resolve");
    return resolve_framebuffer;
}

uint32_t cOffscreen_framebuffer::sampling_texture()
{
    if (!multisample) return color_texture;
    resolved_framebuffer();
    return resolve_texture;
}

// ---- copies to the screen ---------------------------------------------------------------

void cOffscreen_framebuffer::blit_to_screen(int16_t x, int16_t y, int16_t w, int16_t h)
{
    if (width == 0 || height == 0 || !g_gl_context.fbo_supported) return;
    const bool same_size = w == width && h == height;
    const uint32_t source = same_size ? framebuffer : resolved_framebuffer();
    const int H = g_window_height;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBlitFramebuffer(0, 0, width, height, x, H - y - h, x + w, H - y, GL_COLOR_BUFFER_BIT,
                      same_size ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    check_gl_errors("framebuffer blit_to_screen");
}

bool cOffscreen_framebuffer::begin_textured(const cColor_rgba& colour)
{
    if (width == 0 || height == 0 || !g_gl_context.fbo_supported) return false;
    const uint32_t texture = sampling_texture();
    glEnable(GL_TEXTURE_2D);
    g_gl_context.bind_texture(GL_TEXTURE_2D, texture);
    gl_set_colour(colour);
    return true;
}

void cOffscreen_framebuffer::end_textured(const char* where)
{
    g_gl_context.unbind_texture(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_2D);
    check_gl_errors(where);
}

void cOffscreen_framebuffer::draw_to_screen(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& colour,
                                            bool separate_blending, bool allow_blit)
{
    if (width == 0 || height == 0) return;
    if (allow_blit && !separate_blending && colour == k_opaque_white && w == width && h == height) {
        blit_to_screen(x, y, w, h);
        return;
    }
    if (separate_blending) blend_separate();
    if (!begin_textured(colour)) return;
    const float l = x, t = y, r = static_cast<float>(x + w), b = static_cast<float>(y + h);
    emit_quad({{l, t, 0, 1}, {r, t, 1, 1}, {r, b, 1, 0}, {l, b, 0, 0}});
    end_textured("framebuffer draw_to_screen");
}

void cOffscreen_framebuffer::draw_glow(int16_t x, int16_t y, int16_t w, int16_t h, const cColor_rgba& colour,
                                       bool separate_blending, float radius)
{
    if (width == 0 || height == 0) return;
    if (radius == 0) {
        draw_to_screen(x, y, w, h, colour, separate_blending, true);
        return;
    }
    const float r = radius;
    const float c = std::ceil(r);
    const int cx = static_cast<int>(x + c);
    const int cy = static_cast<int>(y + c);
    const int16_t gw = static_cast<int16_t>(static_cast<int>(w - 2 * r));
    const int16_t gh = static_cast<int16_t>(static_cast<int>(h - 2 * r));
    cColor_rgba faint = colour;
    faint.a = static_cast<uint8_t>(colour.a / 4);
    // Horizontal offsets by the radius, vertical ones by its ceiling.
    const int at[8][2] = {
        {static_cast<int>(cx - r), static_cast<int>(cy - c)}, {static_cast<int>(cx + r), static_cast<int>(cy + c)},
        {static_cast<int>(cx - r), static_cast<int>(cy + c)}, {static_cast<int>(cx + r), static_cast<int>(cy - c)},
        {static_cast<int>(cx - r), cy},                       {static_cast<int>(cx + r), cy},
        {cx, static_cast<int>(cy - c)},                       {cx, static_cast<int>(cy + c)},
    };
    for (const auto& p : at)
        draw_to_screen(static_cast<int16_t>(p[0]), static_cast<int16_t>(p[1]), gw, gh, faint, separate_blending, false);
}

void cOffscreen_framebuffer::draw_region(float area_x, float area_y, float area_w, float area_h, float x, float y,
                                         float w, float h, const cColor_rgba& colour)
{
    if (width == 0 || height == 0 || area_w == 0 || area_h == 0) return;
    blend_separate();
    if (!begin_textured(colour)) return;
    const float u0 = (x - area_x) / area_w;
    const float u1 = (x + w - area_x) / area_w;
    // The colour texture's rows run bottom-up: the area's top row is v = 1.
    const float v_top = 1 - (y - area_y) / area_h;
    const float v_bottom = 1 - (y + h - area_y) / area_h;
    const float l = static_cast<int16_t>(x), t = static_cast<int16_t>(y);
    const float r = static_cast<int16_t>(x + w), b = static_cast<int16_t>(y + h);
    emit_quad({{l, t, u0, v_top}, {r, t, u1, v_top}, {r, b, u1, v_bottom}, {l, b, u0, v_bottom}});
    end_textured("framebuffer draw_region");
}

void cOffscreen_framebuffer::draw_window(int16_t area_x, int16_t area_y, int16_t window_x, int16_t window_y,
                                         int16_t area_w, int16_t area_h, int16_t window_w, int16_t window_h,
                                         const cColor_rgba* colour)
{
    if (width == 0 || height == 0 || area_w == 0 || area_h == 0) return;
    blend_separate();
    if (!begin_textured(colour ? *colour : k_opaque_white)) return;
    const float dx = static_cast<float>(window_x - area_x);
    const float dy = static_cast<float>(window_y - area_y);
    const float u0 = dx / area_w;
    const float u1 = (dx + window_w) / area_w;
    const float v_top = 1 - dy / area_h;
    const float v_bottom = 1 - (dy + window_h) / area_h;
    const float l = window_x, t = window_y;
    const float r = static_cast<float>(window_x + window_w), b = static_cast<float>(window_y + window_h);
    emit_quad({{l, t, u0, v_top}, {r, t, u1, v_top}, {r, b, u1, v_bottom}, {l, b, u0, v_bottom}});
    end_textured("framebuffer draw_window");
}

void cOffscreen_framebuffer::draw_with_uv(float x, float y, float w, float h, float ua, float va, float ub, float vb,
                                          const cColor_rgba* colour)
{
    if (!begin_textured(colour ? *colour : k_opaque_white)) return;
    emit_quad({{x, y, ua, 1 - va}, {x + w, y, ub, 1 - va}, {x + w, y + h, ub, 1 - vb}, {x, y + h, ua, 1 - vb}});
    end_textured("framebuffer draw_with_uv");
}

void cOffscreen_framebuffer::draw_quad_3d(const cVec3& centre, int16_t half_a, int16_t half_b,
                                          const cColor_rgba& colour)
{
    if (width == 0 || height == 0) return;
    blend_separate();
    if (!begin_textured(colour)) return;
    // The quad lies in the model-view's XY plane through the centre, turned
    // half a turn about its z axis.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(centre.x, centre.y, centre.z);
    glRotatef(180.0f, 0, 0, 1);
    const float a = half_a, b = half_b;
    glBegin(GL_QUADS);
    glTexCoord2f(1, 0);
    glVertex3f(-a, -b, 0);
    glTexCoord2f(0, 0);
    glVertex3f(a, -b, 0);
    glTexCoord2f(0, 1);
    glVertex3f(a, b, 0);
    glTexCoord2f(1, 1);
    glVertex3f(-a, b, 0);
    glEnd();
    glPopMatrix();
    end_textured("framebuffer draw_quad_3d");
}

// ---- glyph atlas -------------------------------------------------------------------------

void cOffscreen_framebuffer::begin_glyph_batch(const cColor_rgba& colour)
{
    if (width == 0 || height == 0 || !g_gl_context.fbo_supported) return;
    gl_set_colour(glyph_colour(colour));
    glEnable(GL_TEXTURE_2D);
    g_gl_context.bind_texture(GL_TEXTURE_2D, sampling_texture());
    blend_separate();
    glBegin(GL_QUADS);
}

void cOffscreen_framebuffer::end_glyph_batch()
{
    if (width == 0 || height == 0 || !g_gl_context.fbo_supported) return;
    glEnd();
    end_textured("framebuffer glyph batch");
}

void cOffscreen_framebuffer::draw_atlas_cell(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t cells_per_row,
                                             uint32_t row, uint32_t column, const cColor_rgba& colour, bool in_batch)
{
    if (width == 0 || height == 0 || !g_gl_context.fbo_supported || cells_per_row == 0) return;
    // Row r counts from the top starting at 1 (the text code passes row + 1),
    // and a column one past the last is the first cell of the next row. The
    // cell is addressed by in-range coordinates of that same cell, so the
    // atlas needs no repeat wrap and linear filtering never reaches across
    // the image's edge.
    const int64_t n = cells_per_row;
    int64_t index = (static_cast<int64_t>(row) - 1) * n + column;
    index = ((index % (n * n)) + n * n) % (n * n);
    const float k = 1.0f / static_cast<float>(n);
    const float c = static_cast<float>(index % n);
    const float r = static_cast<float>(index / n);
    const float u0 = c * k, u1 = (c + 1) * k;
    const float v_top = 1 - r * k, v_bottom = 1 - (r + 1) * k;
    if (!in_batch) begin_glyph_batch(colour);
    glTexCoord2f(u0, v_top);
    glVertex2i(x0, y0);
    glTexCoord2f(u1, v_top);
    glVertex2i(x1, y0);
    glTexCoord2f(u1, v_bottom);
    glVertex2i(x1, y1);
    glTexCoord2f(u0, v_bottom);
    glVertex2i(x0, y1);
    if (!in_batch) end_glyph_batch();
}

// ---- reading back --------------------------------------------------------------------------

bool cOffscreen_framebuffer::save_to_file(const char* path, bool keep_alpha)
{
    if (width == 0 || height == 0 || !path || !path[0] || !g_gl_context.fbo_supported) return false;
    const size_t row_bytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> gl_rows;
    std::vector<uint8_t> image;
    try {
        gl_rows.resize(row_bytes * static_cast<size_t>(height));
        image.resize(gl_rows.size());
    } catch (const std::bad_alloc&) {
        log_error("framebuffer", "out of memory for the read-back");
        return false;
    }
    const uint32_t source = resolved_framebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, source);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, gl_rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    check_gl_errors("framebuffer save_to_file");

    // GL rows run from the bottom; the file starts with the top row.
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* from = gl_rows.data() + row_bytes * static_cast<size_t>(height - 1 - y);
        uint8_t* to = image.data() + row_bytes * static_cast<size_t>(y);
        std::copy(from, from + row_bytes, to);
    }
    if (!keep_alpha)
        for (size_t i = 3; i < image.size(); i += 4) image[i] = 255;
    return save_pixels_image(image.data(), width, height, 4, path, image_type_from_path(path));
}

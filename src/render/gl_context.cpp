// The graphics context: the clock, the binds (through the mesh layer's one
// binding cache), the capabilities read once the window exists, the light and
// material presets, the texture wrap mode and one-pixel reads.
//
// The context is built at static initialisation, before any GL context
// exists, so its constructor makes no GL call; everything that talks to GL
// runs on the main thread later.
#include "render/gl_context.h"

#include <GL/glew.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "foundation/gl_draw.h"
#include "foundation/log.h"
#include "foundation/path.h"
#include "foundation/services.h"
#include "mesh/mesh_draw.h"
#include "mesh/mesh_gl.h"

cGl_context g_gl_context;
cLight_values g_user_light_values;

namespace {

int64_t wall_clock_ms()
{
    auto t = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(t).count();
}

void set_light_colour(GLenum which, float v)
{
    const GLfloat c[4] = {v, v, v, 1.0f};
    glLightfv(GL_LIGHT0, which, c);
}

void set_material_colour(GLenum which, float v)
{
    const GLfloat c[4] = {v, v, v, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, which, c);
}

void set_light_position(const cVec3& p)
{
    const GLfloat pos[4] = {p.x, p.y, p.z, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, pos);
}

// What every light set-up switches on: light 0, colour tracking of the
// diffuse material and lighting itself.
void enable_light_zero()
{
    glEnable(GL_LIGHT0);
    glColorMaterial(GL_FRONT_AND_BACK, GL_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
}

} // namespace

cGl_context::cGl_context()
{
    world_frame.set_identity();
    // Read last, so that the clock starts once everything else is in place.
    start_time_ms = wall_clock_ms();
}

// ---- binding ----------------------------------------------------------------------

void cGl_context::set_active_texture(uint32_t unit)
{
    if (unit == active_texture) return;
    if (glActiveTexture) glActiveTexture(unit);
    active_texture = unit;
    // The bind cache knows the textures of the active unit only; on another
    // unit none of that holds, so the next bind of every target goes through.
    g_gl_bind_cache.reset();
}

void cGl_context::bind_buffer(uint32_t target, uint32_t id) { g_gl_bind_cache.bind_buffer(target, id); }

void cGl_context::bind_texture(uint32_t target, uint32_t id) { g_gl_bind_cache.bind_texture(target, id); }

void cGl_context::unbind_texture(uint32_t target) { g_gl_bind_cache.bind_texture(target, 0); }

// ---- queries ----------------------------------------------------------------------

float cGl_context::random_table_value(int32_t a, int32_t b) const { return ::random_table_value(a, b); }

float cGl_context::seconds_since_start() const
{
    return static_cast<float>(wall_clock_ms() - start_time_ms) / 1000.0f;
}

void cGl_context::sync_line_settings() const
{
    cGl_line_settings& s = g_gl_line_settings;
    s.smooth_lines = antialiased_lines;
    s.smooth_width = smooth_line_width;
    s.plain_width = line_width;
    s.scale_with_ui = thicker_lines;
    s.ui_scale = static_cast<float>(pixel_ratio ? pixel_ratio : 1u);
}

bool cGl_context::vbo_available() { return g_mesh_draw_settings.buffer_objects_available != 0; }

// ---- drawing shortcuts ------------------------------------------------------------

void cGl_context::draw_mesh_view_style(cMesh& mesh) { ::draw_mesh_view_style(mesh); }

void cGl_context::draw_mesh_view_style_unlit_opt(cMesh& mesh, bool unlit)
{
    ::draw_mesh_view_style_unlit_opt(mesh, unlit);
}

void cGl_context::clear_spare_mesh() { spare_mesh.clear(true, true, false); }

// ---- capabilities -----------------------------------------------------------------

float gl_version_from_text(const char* text)
{
    if (!text) return 1.0f;
    // "4.5 (Compatibility Profile) Mesa 22.3.6": the leading major.minor.
    int major = 0;
    int minor = 0;
    if (std::sscanf(text, "%d.%d", &major, &minor) < 1 || major <= 0) return 1.0f;
    float v = static_cast<float>(major);
    float scale = 0.1f;
    for (int m = minor; m >= 10; m /= 10) scale *= 0.1f;
    return v + static_cast<float>(minor) * scale;
}

void read_gl_capabilities()
{
    cGl_context& c = g_gl_context;
    c.gl_version = gl_version_from_text(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    g_mesh_draw_settings.buffer_objects_available = (GLEW_VERSION_1_5 || GLEW_ARB_vertex_buffer_object) ? 1 : 0;

    // Framebuffer objects are usable when the status query exists and answers.
    c.fbo_supported = 0;
    if (glCheckFramebufferStatus && (GLEW_VERSION_3_0 || GLEW_ARB_framebuffer_object)) {
        GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        c.fbo_supported = status != 0 ? 1 : 0;
    }
    GLint samples = 0;
    if (c.fbo_supported) glGetIntegerv(GL_MAX_SAMPLES, &samples);
    c.max_samples = samples;
    GLint texture_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture_size);
    c.max_texture_size = texture_size;

    if (c.gl_version < 3.0f) {
        char text[128];
        std::snprintf(text, sizeof text, "Your OpenGL version is too old (%g). Please update to 3 or newer!",
                      static_cast<double>(c.gl_version));
        log_message(text);
    }
}

// ---- lights and materials ---------------------------------------------------------

void apply_light_values(float light_ambient, float material_ambient, float diffuse, float specular, float shininess)
{
    enable_light_zero();
    set_light_colour(GL_AMBIENT, light_ambient);
    set_light_colour(GL_DIFFUSE, diffuse);
    set_light_colour(GL_SPECULAR, specular);
    set_material_colour(GL_AMBIENT, material_ambient);
    set_material_colour(GL_DIFFUSE, diffuse);
    set_material_colour(GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
}

void apply_user_lights()
{
    const cLight_values& u = g_user_light_values;
    apply_light_values(0.0f, u.ambient, u.diffuse, u.specular, u.shininess);
}

void apply_frozen_object_lights()
{
    if (g_gl_context.fade_frozen_objects)
        apply_light_values(0.65f, 0.25f, 0.4f, 0.2f, 9.0f);
    else
        apply_user_lights();
}

void set_light_at_with_user_values(const cVec3& position)
{
    set_light_position(position);
    apply_user_lights();
}

void set_default_light_at(const cVec3& position)
{
    enable_light_zero();
    glEnable(GL_NORMALIZE);
    set_light_colour(GL_AMBIENT, 0.0f);
    set_light_colour(GL_DIFFUSE, 1.0f);
    set_light_colour(GL_SPECULAR, 0.4f);
    set_light_position(position);
    set_material_colour(GL_AMBIENT, 0.0f);
    set_material_colour(GL_DIFFUSE, 1.0f);
    set_material_colour(GL_SPECULAR, 0.4f);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 35.0f);
}

// ---- textures and pixels ----------------------------------------------------------

uint32_t texture_wrap_gl_mode(int mode)
{
    switch (mode) {
    case 0: return GL_CLAMP_TO_BORDER;
    case 1: return GL_CLAMP_TO_EDGE;
    case 3: return GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
    }
}

void set_texture_wrap(int mode)
{
    const GLint wrap = static_cast<GLint>(texture_wrap_gl_mode(mode));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

int gl_row_from_window_y(int y) { return g_window_height - 1 - y; }

cColor_rgba read_pixel_rgba(int x, int y)
{
    GLubyte p[4] = {0, 0, 0, 0};
    glReadPixels(x, gl_row_from_window_y(y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

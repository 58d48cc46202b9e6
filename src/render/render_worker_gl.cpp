// The render worker's main-thread parts that use the view: the background
// sphere and the ground fog layers (GL drawing), the camera reset of the
// depth-mask mode.
#include <GL/gl.h>

#include <cmath>

#include "foundation/gl_draw.h"
#include "mesh/mesh_draw.h"
#include "render/camera.h"
#include "render/frame_services.h"
#include "render/render_worker.h"

void cRender_worker::set_depth_mask_mode()
{
    reset_current_camera();
    {
        std::lock_guard<std::mutex> lock(mutex);
        settings.mode = render_mode_depth_mask;
    }
    rebuild_render_mesh(true);
}

void cRender_worker::draw_sky_sphere(const cCamera& camera)
{
    float a = settings.sky_alpha;
    if (!vbo_available() || !g_mesh_draw_settings.use_vbo_if_supported) {
        // The thread copies the settings under the lock.
        std::lock_guard<std::mutex> lock(mutex);
        settings.sky_alpha = 0.0f;
        a = 0.0f;
    }
    if (a <= 0.0f || !sky_built) return;
    cFrame_services& shell = frame_services();
    float shade = 1.0f;
    if (!shell.brush_preview_closed())
        shade = 0.25f;
    else if (settings.darken_in_view_mode && !(shell.tool_uses_workplane() && shell.draws_on_workplane()))
        shade = 0.5f;
    const uint8_t grey = static_cast<uint8_t>(static_cast<float>(settings.sky_grey) * shade);
    const cColor_rgba colour{grey, grey, grey, static_cast<uint8_t>(std::fmin(a, 255.0f))};

    glDepthMask(GL_FALSE);
    const bool lit = gl_lighting_enabled();
    gl_disable_lighting();
    glPushMatrix();
    const float s = 0.75f * camera_far_plane(&camera);
    glScalef(s, s, s);
    // Faces only, in the one colour; lighting stays off (the sphere is a
    // backdrop, its normals face the viewer).
    cMesh_draw_options options;
    options.faces = 1;
    options.wire = 0;
    options.lighting = 0;
    options.face_colour = &colour;
    sky_mesh.draw(options);
    glPopMatrix();
    gl_set_lighting(lit);
    glDepthMask(GL_TRUE);
}

void cRender_worker::draw_ground_fog(const cCamera& camera, float view_scale)
{
    if (!settings.ground_fog) return;
    const int n = static_cast<int>(settings.fog_height * 128.0f);
    if (n <= 0) return;
    const bool lit = gl_lighting_enabled();
    gl_disable_lighting();
    const float s = 8.0f * view_scale;
    const float low = render_bounds.min.z;
    const float step = (render_bounds.max.z - low) * settings.fog_height / static_cast<float>(n);
    cColor_rgba colour = frame_services().background_colour();
    gl_set_colour_alpha(colour, settings.fog_alpha);
    const float eye_z = camera.eye().z;
    // Layers below the eye from the bottom up, then those above it from the
    // top down, so the layers nearest the eye are drawn last.
    glBegin(GL_QUADS);
    auto layer = [&](int i) {
        const float z = low + static_cast<float>(i) * step;
        glVertex3f(-s, -s, z);
        glVertex3f(s, -s, z);
        glVertex3f(s, s, z);
        glVertex3f(-s, s, z);
    };
    for (int i = 0; i < n; ++i)
        if (low + static_cast<float>(i) * step < eye_z) layer(i);
    for (int i = n - 1; i >= 0; --i)
        if (low + static_cast<float>(i) * step >= eye_z) layer(i);
    glEnd();
    gl_set_lighting(lit);
}

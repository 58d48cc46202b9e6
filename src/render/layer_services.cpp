// The render layer's side of the lower layers' service interfaces.
#include "render/layer_services.h"

#include "render/display_frame.h"
#include "render/render_worker.h"
#include "render/texture.h"
#include "render/view_controller.h"
#include "render/workplane.h"

// Forwards requests from the lower layers to the renderer's global state: texture store, current
// camera, workplane and render worker. The three render-mode methods share the worker's settings
// and take its mutex for each access. The accessors at the end each hand out one lazily built
// instance.
cTexture* cModifier_services_render::help_texture() { return &g_texture_store.uv_checker; }

cCoord_frame cGizmo_services_render::camera_frame() { return current_camera().frame; }

float cGizmo_services_render::camera_fov() { return current_camera().field_of_view; }

cCoord_frame cBrush_shell_services_render::workplane_frame() { return published_workplane_frame(); }

cCoord_frame cBrush_shell_services_render::workplane_cursor_frame() { return g_workplane.cursor_frame; }

int cBrush_shell_services_render::render_mode()
{
    std::lock_guard<std::mutex> lock(g_render_worker.mutex);
    return g_render_worker.settings.mode;
}

void cBrush_shell_services_render::set_render_mode(int mode)
{
    // Out-of-range modes leave the setting unchanged. The test precedes the narrowing to uint8_t,
    // which would otherwise turn 256 into mode 0.
    if (mode < 0 || mode >= k_render_mode_count) return;
    std::lock_guard<std::mutex> lock(g_render_worker.mutex);
    g_render_worker.settings.mode = static_cast<uint8_t>(mode);
}

bool cBrush_shell_services_render::render_mode_uses_matcap()
{
    std::lock_guard<std::mutex> lock(g_render_worker.mutex);
    // The leading :: selects the free function; the unqualified name would find this member, which
    // takes no argument. It runs with the mutex held, so it must not lock that mutex again.
    return ::render_mode_uses_matcap(g_render_worker.settings);
}

void cBrush_shell_services_render::apply_matcap(cMesh& mesh) { apply_matcap_to_mesh(mesh); }

void cBrush_shell_services_render::redraw_now() { display_frame(); }

cRender_mesh_gl& render_mesh_gl()
{
    // Allocated once and never deleted, so the reference stays valid even while other static
    // objects are destroyed at exit.
    static cRender_mesh_gl* const gl = new cRender_mesh_gl;
    return *gl;
}

cModifier_services_render& modifier_services_render()
{
    static cModifier_services_render* const services = new cModifier_services_render;
    return *services;
}

cGizmo_services_render& gizmo_services_render()
{
    static cGizmo_services_render* const services = new cGizmo_services_render;
    return *services;
}

cBrush_shell_services_render& brush_shell_services_render()
{
    static cBrush_shell_services_render* const services = new cBrush_shell_services_render;
    return *services;
}

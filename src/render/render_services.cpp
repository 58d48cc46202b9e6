// The renderer's side of the lower layers' service interfaces, one installer
// per lower layer. What the renderer does not own yet it reads through the
// frame services.
#include "render/render_services.h"

#include <thread>

#include "brushes/brush_record_services.h"
#include "brushes/brush_shell_services.h"
#include "foundation/services.h"
#include "mesh/mesh_gl.h"
#include "modifiers/modifier_services.h"
#include "render/brush_preview_render.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/layer_services.h"
#include "render/object_drawing.h"
#include "scene/scene_services.h"

namespace {

// ---- foundation ----------------------------------------------------------------------

// The viewport questions stay the foundation's defaults until the view
// controller answers them.
class cRender_view_services : public cView_services {
public:
    float view_scale() override { return frame_services().workplane_view_scale(); }
    int jpg_quality() override { return frame_services().jpg_quality(); }
};
cRender_view_services g_render_view_services;

// g_gl_matrices stays the foundation's record, written by the viewport
// set-up; g_window_height is written by the reshape handler.
void install_foundation_services()
{
    g_gl_context.sync_line_settings();
    install_view_services(&g_render_view_services);
    install_progress_drawing();
}

// ---- mesh kernel, modifiers, scene, brushes -----------------------------------------

// Mesh drawing reads texture names and wrap modes from cTexture.
void install_mesh_services()
{
    install_mesh_gl(&render_mesh_gl());
    set_gl_thread(std::this_thread::get_id());
}

// The help meshes' checker texture and the viewport handles' camera.
void install_modifier_services_render()
{
    install_modifier_services(&modifier_services_render());
    install_gizmo_services(&gizmo_services_render());
}

// Layer previews, the render worker's rebuild, the workplane and camera
// resets, the user's lights.
void install_scene_services() { install_scene_render_services(&scene_render_services_gl()); }

// The workplane, the render mode and matcap, and the preview renderer.
void install_brush_services_render()
{
    install_brush_shell_services(&brush_shell_services_render());
    install_brush_preview_renderer(&brush_preview_renderer_gl());
}

} // namespace

void install_render_services()
{
    install_foundation_services();
    install_mesh_services();
    install_modifier_services_render();
    install_scene_services();
    install_brush_services_render();
}

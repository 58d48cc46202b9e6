#pragma once
// What the render layer serves the layers below it, one class per lower
// interface (the mesh kernel's GL table is cRender_mesh_gl of texture.h):
// the modifier system's help texture and the viewport handles' camera, and
// the brushes' workplane, render mode and matcap. Each overrides only the entries the renderer owns; the shell's
// implementations derive from these and add the rest.
// install_render_services() installs them (render_services.h).
#include "brushes/brush_shell_services.h"
#include "foundation/services.h"
#include "modifiers/modifier_services.h"
#include "render/texture.h"

class cModifier_services_render : public cModifier_services {
public:
    // The texture store's UV checker.
    cTexture* help_texture() override;
};

class cGizmo_services_render : public cGizmo_services {
public:
    // The current camera's frame and field of view.
    cCoord_frame camera_frame() override;
    float camera_fov() override;
};

class cBrush_shell_services_render : public cBrush_shell_services {
public:
    // The workplane's frame as it last published it (the stroke builder
    // asks from its own thread).
    cCoord_frame workplane_frame() override;
    cCoord_frame workplane_cursor_frame() override;
    int render_mode() override;
    void set_render_mode(int mode) override;
    bool render_mode_uses_matcap() override;
    void apply_matcap(cMesh& mesh) override;
    // A whole display frame at once.
    void redraw_now() override;
};

cRender_mesh_gl& render_mesh_gl();
cModifier_services_render& modifier_services_render();
cGizmo_services_render& gizmo_services_render();
cBrush_shell_services_render& brush_shell_services_render();

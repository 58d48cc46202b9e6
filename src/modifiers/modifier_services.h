#pragma once
// What the modifier system needs of the scene and the shell: the mesh a
// quick action changes for the selected object and its undo step, the tool
// mode, the "limit modifiers" and "short (best)" settings, the colour
// panel's two colours ("Fill") and the renderer's help texture. Quiet
// defaults (no selected object, tool mode 0, settings off, opaque white and
// opaque black, no texture); the shell installs the real ones at start-up
// and tests install fakes.
#include <cstdint>

#include "foundation/colour.h"

class cMesh;
class cTexture;

// The tool modes that change the modifier passes.
constexpr uint8_t k_tool_mesh_select_vtxs = 6;
constexpr uint8_t k_tool_mesh_select_quads = 7;

class cModifier_services {
public:
    virtual ~cModifier_services() = default;
    // The mesh a quick action changes for the selected scene object, or null.
    virtual cMesh* selected_object_mesh();
    // The quick action is done with that mesh: applied, or cancelled or
    // failed (then the mesh is as it was handed out). The scene hands out a
    // working copy and takes it over here.
    virtual void finish_selected_object_mesh(bool applied);
    // Captures an undo step of kind 5 (mesh and modifier stack) for the
    // selected object and pushes it onto the history.
    virtual void push_selected_object_undo();
    virtual uint8_t tool_mode();
    virtual bool limit_modifiers();
    virtual bool short_brush_list();
    // The colour panel's current drawing colour and its second colour (hue
    // 0..1, saturation, value, alpha). Defaults: opaque white, opaque black.
    virtual cColor_hsv drawing_colour();
    virtual cColor_hsv second_colour();
    // The renderer's checker texture that the help meshes of the UV-map
    // kinds show; owned by the texture store. Null headless.
    virtual cTexture* help_texture();
};
void install_modifier_services(cModifier_services* services);  // nullptr restores the default
cModifier_services& modifier_services();

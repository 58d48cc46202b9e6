#pragma once
// What the render worker asks of the shell and the toolkit above it (the
// shell's predicates and options, the generators' plant option, the
// panels): one interface with quiet defaults. Tests install doubles;
// installing nullptr restores the default.
#include "foundation/colour.h"

class cRender_shell {
public:
    virtual ~cRender_shell() = default;
    // Background work is allowed (any thread; cheap and thread-safe). Default true.
    virtual bool workers_may_run();
    // The legacy render options switch. Default false.
    virtual bool legacy_render_options();
    // "color blending". Default true.
    virtual bool color_blending();
    // Bone mode, and its "Boneremesh" tool. Default false.
    virtual bool bone_mode();
    virtual bool bone_remesh_tool();
    // The plant generator's "colorized" option. Default false.
    virtual bool plants_colorized();
    // The current tool uses the workplane and draws on it. Default true.
    virtual bool tool_uses_workplane();
    virtual bool draws_on_workplane();
    // The brush preview is open. Default false.
    virtual bool brush_preview_open();
    // Marks every panel for a redraw.
    virtual void mark_all_dirty();
    // The viewport background colour. Default (70, 70, 70, 255).
    virtual cColor_rgba background_colour();
};
void install_render_shell(cRender_shell* shell);
cRender_shell& render_shell();

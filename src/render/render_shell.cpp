// The quiet default of the render worker's shell interface.
#include "render/render_shell.h"

namespace {
cRender_shell g_default_render_shell;
// Never null: it starts at the default object and the installer replaces null with it, so
// render_shell can dereference it unchecked.
cRender_shell* g_render_shell = &g_default_render_shell;
}  // namespace

bool cRender_shell::workers_may_run() { return true; }
bool cRender_shell::legacy_render_options() { return false; }
bool cRender_shell::color_blending() { return true; }
bool cRender_shell::bone_mode() { return false; }
bool cRender_shell::bone_remesh_tool() { return false; }
bool cRender_shell::plants_colorized() { return false; }
bool cRender_shell::tool_uses_workplane() { return true; }
bool cRender_shell::draws_on_workplane() { return true; }
bool cRender_shell::brush_preview_open() { return false; }
void cRender_shell::mark_all_dirty() {}
cColor_rgba cRender_shell::background_colour() { return cColor_rgba{70, 70, 70, 255}; }

// Keeps the bare pointer without owning it, so the shell must outlive its installation. The swap
// takes no lock; install before other threads call render_shell.
void install_render_shell(cRender_shell* shell) { g_render_shell = shell != nullptr ? shell : &g_default_render_shell; }
cRender_shell& render_shell() { return *g_render_shell; }

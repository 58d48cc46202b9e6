#include "scene/scene_services.h"

#include <atomic>

namespace {

// The defaults are built on first use and the installed pointers start null,
// so the document, which runs a new scene during static initialisation,
// reaches working defaults whatever the order of initialisation.
template <class Services>
class cService_slot {
public:
    void install(Services* services) { installed_.store(services); }
    Services& get()
    {
        Services* s = installed_.load();
        if (s) return *s;
        static Services quiet_default;
        return quiet_default;
    }

private:
    std::atomic<Services*> installed_{nullptr};
};

cService_slot<cScene_render_services> g_render;
cService_slot<cScene_shell_services> g_shell;
cService_slot<cScene_brush_services> g_brush;
cService_slot<cScene_generator_services> g_generator;

} // namespace

void cScene_render_services::render_layer_preview(cScene_object&) {}
void cScene_render_services::rebuild_render_mesh() {}
void cScene_render_services::reset_workplane() {}
void cScene_render_services::reset_camera(const cVec3&, const cVec3&, const cVec3&, float) {}
cLight_values cScene_render_services::light_values() { return cLight_values{}; }
void install_scene_render_services(cScene_render_services* services) { g_render.install(services); }
cScene_render_services& scene_render_services() { return g_render.get(); }

void cScene_shell_services::add_deferred_task(void (*)(), int, bool) {}
void cScene_shell_services::queue_hierarchy_refresh() {}
void cScene_shell_services::queue_modify_panels_refresh() {}
void cScene_shell_services::rebuild_pivot_panel() {}
int32_t cScene_shell_services::recorder_frame() { return 0; }
bool cScene_shell_services::recording_clears_on_undo() { return false; }
void cScene_shell_services::delete_last_recorded_frames(int32_t) {}
void cScene_shell_services::set_recorder_frame(int32_t) {}
void cScene_shell_services::queue_file_panel_refresh() {}
void cScene_shell_services::set_clipboard_text(const char*) {}
void install_scene_shell_services(cScene_shell_services* services) { g_shell.install(services); }
cScene_shell_services& scene_shell_services() { return g_shell.get(); }

cMesh* cScene_brush_services::sculpt_display_mesh() { return nullptr; }
void cScene_brush_services::remember_stroke_start() {}
std::shared_ptr<cUndo_path_baker> cScene_brush_services::current_path_baker() { return nullptr; }
void install_scene_brush_services(cScene_brush_services* services) { g_brush.install(services); }
cScene_brush_services& scene_brush_services() { return g_brush.get(); }

void cScene_generator_services::request_skeleton_rebuild() {}
void cScene_generator_services::merge_bones_now() {}
void install_scene_generator_services(cScene_generator_services* services) { g_generator.install(services); }
cScene_generator_services& scene_generator_services() { return g_generator.get(); }

/*
 * Routes the scene's calls to higher layers through file-local slots, one per service interface.
 * An install function stores a plain pointer in its slot, and the matching accessor reads that
 * slot anew on each call. A later install therefore shows at the next accessor call, while a
 * reference handed out earlier still refers to the earlier object. Ownership stays with the
 * installer: nothing here deletes an installed object, so it has to outlive its use or be replaced
 * first.
 */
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
        // Loaded once into a local, so the null test and the returned reference use the same
        // pointer even when an install falls in between.
        Services* s = installed_.load();
        if (s) return *s;
        // The static belongs to the class instantiation, so each Services type gets its own
        // default, which stays available for a later install of nullptr.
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
cService_slot<cScene_undo_services> g_undo;

} // namespace

void cScene_render_services::render_layer_preview(cScene_object&) {}
void cScene_render_services::rebuild_render_mesh() {}
void cScene_render_services::reset_workplane() {}
void cScene_render_services::reset_camera(const cVec3&, const cVec3&, const cVec3&, float) {}
void install_scene_render_services(cScene_render_services* services) { g_render.install(services); }
cScene_render_services& scene_render_services() { return g_render.get(); }

void cScene_shell_services::add_deferred_task(void (*)(), int, bool) {}
void cScene_shell_services::queue_hierarchy_refresh() {}
void cScene_shell_services::queue_modify_panels_refresh() {}
void install_scene_shell_services(cScene_shell_services* services) { g_shell.install(services); }
cScene_shell_services& scene_shell_services() { return g_shell.get(); }

cMesh* cScene_brush_services::sculpt_display_mesh() { return nullptr; }
void install_scene_brush_services(cScene_brush_services* services) { g_brush.install(services); }
cScene_brush_services& scene_brush_services() { return g_brush.get(); }

void cScene_generator_services::request_skeleton_rebuild() {}
void install_scene_generator_services(cScene_generator_services* services) { g_generator.install(services); }
cScene_generator_services& scene_generator_services() { return g_generator.get(); }

void cScene_undo_services::push_current_object_step(int32_t) {}
void cScene_undo_services::destroy_all_steps() {}
void install_scene_undo_services(cScene_undo_services* services) { g_undo.install(services); }
cScene_undo_services& scene_undo_services() { return g_undo.get(); }

// The stroke state record, its small queries of the last stroke, and the
// services the scene asks of the strokes (the sculpt working mesh shown in
// place of the current object, the stroke start after an undo, the path
// baker of undo steps).
#include "brushes/stroke_state.h"

#include "brushes/brush_library.h"
#include "brushes/brush_shell_services.h"
#include "modifiers/modifier_services.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"
#include "scene/scene_services.h"
#include "scene/undo_history.h"

namespace {

class cStroke_scene_services : public cScene_brush_services {
public:
    cMesh* sculpt_display_mesh() override;
    void remember_stroke_start() override { g_stroke_state.remember_start(); }
    std::shared_ptr<cUndo_path_baker> current_path_baker() override
    {
        return make_path_baker(g_brush_library.current_tool_brush());
    }
};

cStroke_scene_services g_stroke_scene_services;

// Installs the services during static construction of the stroke state,
// after the services object above (same file, constructed first).
struct cInstaller {
    cInstaller() { install_stroke_scene_services(); }
};

}  // namespace

cStroke_state g_stroke_state;
cStroke_test_seams g_stroke_test_seams;

namespace {
cInstaller g_installer;
}

void install_stroke_scene_services() { install_scene_brush_services(&g_stroke_scene_services); }

bool is_brush_tool_mode(uint8_t mode) { return mode == k_tool_brush || (mode >= 12 && mode <= 15); }

cMesh* cStroke_scene_services::sculpt_display_mesh()
{
    cStroke_state& s = g_stroke_state;
    if (!s.active || s.sculpt_working_mesh.vertices.empty()) return nullptr;
    if (!g_scene.current || g_scene.current->id() != s.start_object_id) return nullptr;
    const uint8_t tool = modifier_services().tool_mode();
    if (!is_brush_tool_mode(tool) || !g_brush_library.current_tool_brush(tool).is_sculpting()) return nullptr;
    return &s.sculpt_working_mesh;
}

void cStroke_state::remember_start()
{
    start_tool = modifier_services().tool_mode();
    if (cScene_object* object = g_scene.current) {
        start_face_count = static_cast<int32_t>(object->base_mesh.face_count());
    } else {
        start_face_count = 0;
        start_object_id = 0;
    }
}

bool cStroke_state::select_last_stroke_faces(bool select_object)
{
    if (select_object) {
        if (cScene_object* object = g_scene.find_object_by_id(start_object_id)) g_scene.select_object(object);
    }
    cScene_object* object = g_scene.current;
    if (!object) return false;
    cMesh& mesh = object->base_mesh;
    cScene_guard guard;
    mesh.sync_mask_sizes();
    mesh.clear_face_mask();
    bool marked = false;
    const size_t first = start_face_count > 0 ? static_cast<size_t>(start_face_count) : 0;
    for (size_t f = first; f < mesh.face_count(); ++f) {
        mesh.face_mask.set(f);
        marked = true;
    }
    mesh.vbo_current = 0;
    return marked;
}

float current_brush_radius() { return g_brush_library.current_brush().value(k_brush_radius); }

float current_brush_scaled_radius() { return g_brush_library.current_brush().scaled_radius(); }

void bake_height_map()
{
    cScene_object* object = g_scene.current;
    cMesh mesh;
    if (!brush_shell_services().height_map_take_mesh(mesh) || !object) return;
    mesh.paths.clear();
    // The join runs on a copy outside the guard and is swapped in under it.
    cMesh joined;
    joined.assign_geometry(object->base_mesh);
    if (!joined.append(mesh, true)) return;
    cScene_guard guard;
    object->base_mesh.swap_geometry(joined);
    object->base_mesh.vbo_current = 0;
}

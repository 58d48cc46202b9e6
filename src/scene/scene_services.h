#pragma once
// Services of higher layers that the scene calls: the renderer (layer
// previews, the render worker's rebuild, the workplane and the document's
// camera), the shell (deferred tasks and panel refreshes), the brushes (the
// sculpt working mesh), the generators (the skeleton) and the scene's own
// undo history, which lands later. Each is a small interface with a quiet
// default that does nothing; the shell installs the real ones at start-up
// and tests install recorders. Installing nullptr restores the default.
// Main thread only.
#include <cstdint>

#include "foundation/vec3.h"

class cMesh;
class cScene_object;

// ---- Rendering ------------------------------------------------------------------

class cScene_render_services {
public:
    virtual ~cScene_render_services() = default;
    // Renders the object's layer-panel preview (children first) into its
    // preview image, creating the image on first use.
    virtual void render_layer_preview(cScene_object& object);
    // The render worker rebuilds its render mesh from the scene.
    virtual void rebuild_render_mesh();
    // The global workplane becomes a default one with its origin at the world origin.
    virtual void reset_workplane();
    // The document's camera: eye, target, up point and field of view in
    // degrees; its previous frame equals its current frame.
    virtual void reset_camera(const cVec3& eye, const cVec3& target, const cVec3& up_point, float fov);
};
void install_scene_render_services(cScene_render_services* services);
cScene_render_services& scene_render_services();

// ---- Shell ------------------------------------------------------------------------

class cScene_shell_services {
public:
    virtual ~cScene_shell_services() = default;
    // Adds a task for the 20 ms tick, run on the main thread after the
    // delay; with `unique` a task of the same function that is still waiting
    // is not added again.
    virtual void add_deferred_task(void (*task)(), int delay_ms, bool unique);
    // Queue the main UI's hierarchy-list refresh and modify-panel refresh,
    // each at most once until it has run.
    virtual void queue_hierarchy_refresh();
    virtual void queue_modify_panels_refresh();
};
void install_scene_shell_services(cScene_shell_services* services);
cScene_shell_services& scene_shell_services();

// ---- Brushes ------------------------------------------------------------------------

class cScene_brush_services {
public:
    virtual ~cScene_brush_services() = default;
    // The stroke state's sculpt working mesh while it is shown in place of
    // the current object's mesh (sculpting active, the current tool's brush
    // a sculpting brush, the working mesh not empty); null otherwise.
    virtual cMesh* sculpt_display_mesh();
};
void install_scene_brush_services(cScene_brush_services* services);
cScene_brush_services& scene_brush_services();

// ---- Generators -----------------------------------------------------------------------

class cScene_generator_services {
public:
    virtual ~cScene_generator_services() = default;
    // Sets the skeleton's rebuild-request byte.
    virtual void request_skeleton_rebuild();
};
void install_scene_generator_services(cScene_generator_services* services);
cScene_generator_services& scene_generator_services();

// ---- Undo history ---------------------------------------------------------------------

// Undo step kind: the current object's base mesh and modifier stack.
constexpr int32_t k_undo_mesh_and_stack = 5;

class cScene_undo_services {
public:
    virtual ~cScene_undo_services() = default;
    // Captures an undo step of the kind for the current object and pushes it.
    virtual void push_current_object_step(int32_t kind);
    // Destroys every undo and redo step without merging them (a scene was opened).
    virtual void destroy_all_steps();
};
void install_scene_undo_services(cScene_undo_services* services);
cScene_undo_services& scene_undo_services();

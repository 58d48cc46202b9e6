#pragma once
// Services of higher layers that the scene calls: the renderer (layer
// previews, the render worker's rebuild, the workplane and the document's
// camera), the shell (deferred tasks and panel refreshes), the brushes (the
// sculpt working mesh, the stroke start, the path baker of undo steps) and
// the generators (the skeleton). Each is a small interface with a quiet
// default that does nothing; the shell installs the real ones at start-up
// and tests install recorders. Installing nullptr restores the default.
// Main thread only.
#include <cstdint>

#include "foundation/vec3.h"

#include <memory>

class cMesh;
class cScene_object;
class cUndo_path_baker;

// ---- Rendering ------------------------------------------------------------------

// The user's light values of the graphics context, with their defaults.
struct cLight_values {
    float ambient = 0.0f;
    float diffuse = 1.0f;
    float specular = 0.5f;
    float shininess = 30.0f;
};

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
    // The user's light values (the MTL file of a baked texture reads them).
    virtual cLight_values light_values();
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
    // Rebuilds the pivot panel.
    virtual void rebuild_pivot_panel();
    // The screen recorder: its frame counter; whether it is recording with
    // "Clear when undo" on; deleting the last `count` frame files of the
    // records folder (in name order) and setting the counter.
    virtual int32_t recorder_frame();
    virtual bool recording_clears_on_undo();
    virtual void delete_last_recorded_frames(int32_t count);
    virtual void set_recorder_frame(int32_t frame);
    // Queue the file panel's rebuild (its recent-scenes list).
    virtual void queue_file_panel_refresh();
    // Places the text on the clipboard.
    virtual void set_clipboard_text(const char* text);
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
    // The stroke state notes the tool mode and the current object's face
    // count again (after an undo).
    virtual void remember_stroke_start();
    // Bakes paths with a copy of the current brush, for undo steps that
    // carry stroke paths; null while there is no brush.
    virtual std::shared_ptr<cUndo_path_baker> current_path_baker();
};
void install_scene_brush_services(cScene_brush_services* services);
cScene_brush_services& scene_brush_services();

// ---- Generators -----------------------------------------------------------------------

class cScene_generator_services {
public:
    virtual ~cScene_generator_services() = default;
    // Sets the skeleton's rebuild-request byte.
    virtual void request_skeleton_rebuild();
    // Merges a pending skeleton mesh into the current object (the saves run
    // it first); refused for a frozen object. Clears the undo history when
    // it merges.
    virtual void merge_bones_now();
};
void install_scene_generator_services(cScene_generator_services* services);
cScene_generator_services& scene_generator_services();

#pragma once
// Drawing scene objects. Drawing an object is where a changed base mesh is
// uploaded and queued for the modifier recompute, where a finished recompute
// result becomes the display mesh, where a group loses any modifier stack,
// and where the current object's modifier handles and transform-tool handles
// are drawn and dragged. The same drawing renders each object's layer-panel
// preview into the object's own framebuffer. Main thread only, with the GL
// context current.
//
// The scene layer declares the record (scene/scene_object.h) and runs
// without GL; it reaches the preview render through cScene_render_services,
// which cScene_render_services_gl below implements.
#include <cstdint>

#include "render/offscreen_framebuffer.h"
#include "scene/scene_object.h"
#include "scene/scene_services.h"

class cCamera;

// The object's layer-panel framebuffer, held in cScene_object::preview.
// Destroying it releases its GL objects.
class cLayer_preview_framebuffer : public cLayer_preview {
public:
    ~cLayer_preview_framebuffer() override;
    cOffscreen_framebuffer framebuffer;
};

// Draws the object (first its children when `recurse`): nothing for a
// hidden object; a group with an enabled modifier loses its stack; a leaf
// uploads a changed base mesh and queues its recompute, takes a finished
// result over, and draws the mesh of the display rule unless `skip_meshes`
// (not at all while a recompute is pending without an enabled modifier).
// With `skip_meshes` unset and the UI shown, the normals, the box brackets,
// the base mesh's selection and the transform tool follow.
void draw_object(cScene_object& object, bool faces, bool wireframe, bool lighting, bool recurse, bool skip_meshes);
// draw_object with faces, wireframe and lighting from the view toggles
// (lighting off for an unlit object).
void draw_object_with_settings(cScene_object& object, bool recurse, bool skip_meshes);
// The masked vertices as points of size 5 in the selection colour, then the
// masked faces again, lit, with the selection colour at alpha 70 (wire) and
// 40 (faces). Nothing for a mesh without vertices.
void draw_object_selection(cMesh& mesh);
// The side of a layer preview: 16 * (UI unit + 15) pixels.
int32_t layer_preview_side(float ui_unit);
// Renders the layer preview of the object's children, then its own: the
// framebuffer is created square at layer_preview_side on first use; a copy
// of `camera` focuses on the centre of the object's bounds from a distance
// set by the box diagonal; the object is drawn shown (even when hidden),
// with its children. The UI is marked dirty.
void render_object_preview(cScene_object& object, const cCamera& camera);
// The object's preview framebuffer, or null before its first preview.
cOffscreen_framebuffer* layer_preview_framebuffer(const cScene_object& object);

// What the scene asks of the renderer: layer previews through the current
// camera, the render worker's rebuild, the workplane and camera resets and
// the user's light values.
class cScene_render_services_gl : public cScene_render_services {
public:
    void render_layer_preview(cScene_object& object) override;
    void rebuild_render_mesh() override;
    void reset_workplane() override;
    void reset_camera(const cVec3& eye, const cVec3& target, const cVec3& up_point, float fov) override;
    cLight_values light_values() override;
};

// The instance install_render_services() installs.
cScene_render_services_gl& scene_render_services_gl();
// The camera stored with the scene document (reset by a new scene); never
// the one the viewport draws with.
cCamera& document_camera();

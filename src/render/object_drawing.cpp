// Drawing scene objects and their layer previews. The draw is also the
// main thread's side of the modifier recompute: it queues a changed base
// mesh, takes finished results over and empties the stack of a group (a
// group has no geometry of its own for a stack to act on). The hand-over
// bytes are written by the recompute thread under g_app_mutex, so they are
// read here under a cScene_guard and never held across a draw.
#include "render/object_drawing.h"

#include <GL/glew.h>

#include <algorithm>

#include "foundation/gl_draw.h"
#include "foundation/services.h"
#include "mesh/mesh_draw.h"
#include "modifiers/modifier_services.h"
#include "render/camera.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/render_worker.h"
#include "render/view_controller.h"
#include "render/workplane.h"
#include "scene/object_transform.h"
#include "scene/scene_document.h"
#include "scene/scene_guard.h"

namespace {

constexpr uint8_t k_tool_mesh_select = 1;
constexpr float k_normal_line_length = 2.5f;
constexpr float k_normal_point_size = 2.5f;
constexpr float k_selection_point_size = 5.0f;
constexpr float k_preview_field_of_view = 45.0f;
const cColor_rgba k_preview_clear{61, 61, 61, 255};

bool recompute_pending(const cScene_object& object)
{
    cScene_guard guard;
    return object.recompute_pending != 0;
}

void mark_base_mesh_changed(cScene_object& object)
{
    cScene_guard guard;
    object.base_mesh.vbo_current = 0;
}

// The mesh of the display rule, translucent or with the object's wire
// colour, then its selection.
void draw_display_mesh(cScene_object& object, bool faces, bool wireframe, bool lighting, const cColor_rgba& wire)
{
    cMesh& mesh = *object.displayed_mesh();
    if (object.translucent) {
        mesh.draw_translucent(faces, wireframe, lighting);
    } else {
        cMesh_draw_options options;
        options.faces = faces;
        options.wire = wireframe;
        options.lighting = lighting;
        options.wire_colour = &wire;
        mesh.draw(options);
    }
    draw_object_selection(mesh);
}

// A voxel object without an enabled modifier meshes its grid itself when
// its base mesh changed and no recompute owns the result.
void remesh_changed_voxels(cScene_object& object)
{
    if (!object.is_voxel || object.base_mesh.vbo_current) return;
    object.mesh_voxels();
    cMesh meshed;
    {
        cScene_guard guard;
        if (object.recompute_pending) return;
    }
    // No recompute is pending and only this thread queues one, so the result
    // stays as mesh_voxels left it while it is copied.
    if (!meshed.assign_geometry(object.recompute_result)) return;
    cScene_guard guard;
    object.base_mesh.swap_geometry(meshed);
    object.base_mesh.vbo_current = 0;
}

// The selected modifier's handles for the current object; a changed value
// marks the base mesh changed and queues the recompute.
void draw_selected_modifier_gizmo(cScene_object& object, bool current)
{
    Modificator_List& stack = object.modifiers;
    if (stack.selected >= stack.count()) {
        cScene_guard guard;
        stack.select_last();
        return;
    }
    cModificator* selected = stack.selected_modifier();
    if (!current || !selected || !selected->enabled) return;
    if (!frame_services().gizmo_editing_allowed() || !gizmo_services().show_3d_interface()) return;
    bool changed = false;
    {
        // A drag changes the modifier's values, which the recompute thread copies.
        cScene_guard guard;
        changed = selected->draw_gizmo_on_top();
    }
    if (!changed) return;
    mark_base_mesh_changed(object);
    object.request_recompute();
    frame_services().mark_all_dirty(false);
}

void draw_normals(const cMesh& mesh, const cColor_rgba& colour)
{
    const bool lit = gl_lighting_enabled();
    gl_set_lighting(false);
    gl_set_colour(colour);
    glBegin(GL_LINES);
    for (const cMesh_vertex& v : mesh.vertices) {
        const cVec3 end = v.position + v.normal * k_normal_line_length;
        glVertex3f(v.position.x, v.position.y, v.position.z);
        glVertex3f(end.x, end.y, end.z);
    }
    glEnd();
    glEnable(GL_POINT_SMOOTH);
    glPointSize(k_normal_point_size);
    glBegin(GL_POINTS);
    for (const cMesh_vertex& v : mesh.vertices) glVertex3f(v.position.x, v.position.y, v.position.z);
    glEnd();
    glPointSize(1.0f);
    glDisable(GL_POINT_SMOOTH);
    gl_set_lighting(lit);
}

// Normals, box brackets, the base mesh's selection and the transform tool:
// the extras of the normal window with panels.
void draw_object_extras(cScene_object& object, bool current, const cColor_rgba& wire)
{
    const uint8_t tool = modifier_services().tool_mode();
    if (g_gl_context.show_normals) draw_normals(object.base_mesh, wire);
    if (g_gl_context.show_bbox || (current && (tool == k_tool_move || tool == k_tool_scale))) {
        if (object.is_voxel) {
            object.voxels.box.draw_corners();
        } else {
            object.update_bounds();
            object.bounds.draw_corners();
        }
    }
    draw_object_selection(object.base_mesh);
    if (current) object.update_transform_tool();
}

}  // namespace

cLayer_preview_framebuffer::~cLayer_preview_framebuffer() { framebuffer.release(); }

void draw_object(cScene_object& object, bool faces, bool wireframe, bool lighting, bool recurse, bool skip_meshes)
{
    if (!object.visible) return;
    if (object.frozen)
        apply_frozen_object_lights();
    else
        apply_user_lights();
    if (modifier_services().tool_mode() != k_tool_mesh_select) frame_services().clear_edit_position();
    if (recurse)
        for (cScene_object* child : object.children) draw_object(*child, faces, wireframe, lighting, true, skip_meshes);

    const bool leaf = object.children.empty();
    if (leaf && !object.is_voxel && object.base_mesh.vbo_current == 0 && !object.is_empty()) g_scene.scene_changed = 1;
    const bool current = &object == g_scene.current;
    const cColor_rgba wire = ui_services().wire_colour(current);

    if (object.modifiers.has_enabled_modifier()) {
        if (!leaf) {
            cScene_guard guard;
            object.modifiers.delete_all();
        } else {
            if (object.base_mesh.vbo_current == 0) {
                object.base_mesh.upload_vbos();
                object.request_recompute();
            }
            if (object.take_recompute_result()) g_scene.scene_changed = 1;
            if (!skip_meshes) draw_display_mesh(object, faces, wireframe, lighting, wire);
            draw_selected_modifier_gizmo(object, current);
        }
    } else if (!skip_meshes) {
        if (!recompute_pending(object)) {
            remesh_changed_voxels(object);
            draw_display_mesh(object, faces, wireframe, lighting, wire);
        }
    }

    if (skip_meshes || !frame_services().ui_shown()) return;
    draw_object_extras(object, current, wire);
}

void draw_object_with_settings(cScene_object& object, bool recurse, bool skip_meshes)
{
    const cMesh_draw_settings& s = g_mesh_draw_settings;
    draw_object(object, s.view_faces != 0, s.view_wire != 0, s.view_lighting != 0 && !object.unlit, recurse,
                skip_meshes);
}

void draw_object_selection(cMesh& mesh)
{
    if (mesh.vertices.empty()) return;
    const cColor_rgba selection = frame_services().selection_colour();
    const size_t n = std::min(mesh.vertex_mask.size(), mesh.vertex_count());
    bool any = false;
    for (size_t i = 0; i < n && !any; ++i) any = mesh.vertex_mask.get(i);
    if (any) {
        const bool lit = gl_lighting_enabled();
        gl_set_lighting(false);
        glEnable(GL_POINT_SMOOTH);
        glPointSize(k_selection_point_size);
        gl_set_colour(selection);
        glBegin(GL_POINTS);
        for (size_t i = 0; i < n; ++i) {
            if (!mesh.vertex_mask.get(i)) continue;
            const cVec3& p = mesh.vertices[i].position;
            glVertex3f(p.x, p.y, p.z);
        }
        glEnd();
        glPointSize(1.0f);
        glDisable(GL_POINT_SMOOTH);
        gl_set_lighting(lit);
    }
    const cColor_rgba wire{selection.r, selection.g, selection.b, 70};
    const cColor_rgba face{selection.r, selection.g, selection.b, 40};
    cMesh_draw_options options;
    options.faces = 1;
    options.wire = 1;
    options.lighting = 1;
    options.wire_colour = &wire;
    options.face_colour = &face;
    options.masked_only = 1;
    mesh.draw(options);
}

int32_t layer_preview_side(float ui_unit) { return static_cast<int32_t>(16.0f * (ui_unit + 15.0f)); }

cOffscreen_framebuffer* layer_preview_framebuffer(const cScene_object& object)
{
    auto* holder = dynamic_cast<cLayer_preview_framebuffer*>(object.preview.get());
    return holder ? &holder->framebuffer : nullptr;
}

void render_object_preview(cScene_object& object, const cCamera& camera)
{
    for (cScene_object* child : object.children) render_object_preview(*child, camera);
    if (!layer_preview_framebuffer(object)) object.preview = std::make_unique<cLayer_preview_framebuffer>();
    cOffscreen_framebuffer& fb = *layer_preview_framebuffer(object);
    if (fb.width == 0 || fb.height == 0) {
        const int32_t side = layer_preview_side(static_cast<float>(frame_services().ui_unit()));
        fb.create(side, side);
    }
    object.update_bounds();
    cCamera fitted = camera;
    fitted.focus_on_point(object.bounds.centre(), object.bounds.diagonal());
    const cColor_rgba clear = frame_services().layer_preview_theme_background() ? frame_services().background_colour()
                                                                                 : k_preview_clear;
    fb.bind_look_at(clear, k_preview_field_of_view, fitted.eye(), fitted.target());
    const uint8_t visible = object.visible;
    object.visible = 1;
    const cMesh_draw_settings& s = g_mesh_draw_settings;
    draw_object(object, s.view_faces != 0, s.view_wire != 0, s.view_lighting != 0 && !object.unlit, true, false);
    object.visible = visible;
    fb.unbind();
    frame_services().mark_all_dirty(false);
}

// ---- the scene's render services ----------------------------------------------------------

void cScene_render_services_gl::render_layer_preview(cScene_object& object)
{
    render_object_preview(object, current_camera());
}

void cScene_render_services_gl::rebuild_render_mesh() { g_render_worker.rebuild_render_mesh(false); }

// A new scene starts on a default workplane at the world origin, not on the
// reset of the current one (that snaps to the grid cell it stands in).
void cScene_render_services_gl::reset_workplane()
{
    g_workplane.fine_grid_mesh.release_vbos();
    g_workplane.coarse_grid_mesh.release_vbos();
    g_workplane = cWorkplane();
    g_workplane.publish_frame();
}

cCamera& document_camera()
{
    static cCamera camera;
    return camera;
}

// The scene document keeps a camera of its own, which a new scene resets.
// Drawing uses the current viewport's camera, so a new scene leaves the
// view where the user (or start-up) put it.
void cScene_render_services_gl::reset_camera(const cVec3& eye, const cVec3& target, const cVec3& up_point, float fov)
{
    cCamera& camera = document_camera();
    camera.frame.origin = eye;
    camera.frame.z_end = target;
    camera.frame.y_end = up_point;
    camera.frame.update_x_end();
    camera.field_of_view = fov;
    camera.previous_frame = camera.frame;
}

cLight_values cScene_render_services_gl::light_values() { return g_user_light_values; }

cScene_render_services_gl& scene_render_services_gl()
{
    static cScene_render_services_gl* const services = new cScene_render_services_gl;
    return *services;
}

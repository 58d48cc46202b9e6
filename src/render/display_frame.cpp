// The display frame and its passes. The 3D scene is drawn once into the
// scene framebuffer and copied to the window, so the 2D pass and the panel
// caches never redraw it. What belongs to later subsystems (the UI toolkit,
// the shell, the generators, the online sync, the overlays and the view
// cube) is reached through frame_services().
//
// Two orders matter beyond the steps themselves: the first-use matcap
// loading waits for a window of non-zero size (its progress frames swap,
// which a minimised window must not do), and captures (recording frames,
// render-to-file images, the layer atlas) read the back buffer after the
// brush previews are saved and before the swap, since the back buffer is
// undefined after a swap and the front buffer reads black without a
// compositor.
#include "render/display_frame.h"

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "brushes/brush_library.h"
#include "brushes/preview_queue.h"
#include "brushes/stroke_state.h"
#include "foundation/gl_draw.h"
#include "foundation/services.h"
#include "mesh/mesh_draw.h"
#include "modifiers/modifier_services.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/primitives.h"
#include "modifiers/uv_modifiers.h"
#include "render/camera.h"
#include "render/frame_services.h"
#include "render/gl_context.h"
#include "render/object_drawing.h"
#include "render/primitives.h"
#include "render/radius_bar.h"
#include "render/render_worker.h"
#include "render/screenshots.h"
#include "render/text_font.h"
#include "render/texture.h"
#include "render/view_controller.h"
#include "render/workplane.h"
#include "scene/scene_document.h"

int16_t g_window_width = 0;
int32_t g_current_viewport_x = 0;
int32_t g_current_viewport_y = 0;
cColor_rgba g_frame_background{70, 70, 70, 255};
cColor_rgba g_frame_overlay_colour{255, 255, 255, 255};
cOffscreen_framebuffer g_scene_framebuffer;
uint8_t g_render_scale = 1;
cFrame_timing g_frame_timing;
float g_preview_strip_fade = 0.0f;

namespace {

constexpr uint8_t k_tool_view = 0;
constexpr int k_strip_height = 16;
constexpr float k_strip_fade_full = 0.1f;

// The brush download is finished once; the frame stops asking after that.
bool g_brush_download_finished = false;

int64_t steady_now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void set_culling(bool on)
{
    if (on)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

void culling_by_preference() { set_culling(g_mesh_draw_settings.back_face_culling != 0); }

void set_clear_colour(const cColor_rgba& c)
{
    glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

void set_current_viewport(int x, int y, int w, int h)
{
    g_current_viewport_x = x;
    g_current_viewport_y = y;
    g_render_target_width = w;
    g_render_target_height = h;
}

// A glyph-atlas rebuild waits only while FreeType can render one: without a
// font the atlas stays dirty for good, and the matcaps must load anyway.
bool glyph_atlas_rebuild_pending() { return g_freetype_ready && g_ui_font.atlas_dirty; }

// ---- step 1: the matcaps ----------------------------------------------------------

void load_matcaps_on_first_use()
{
    cRender_worker& worker = g_render_worker;
    if (worker.matcap_names.empty() || glyph_atlas_rebuild_pending() || worker.matcaps_loaded ||
        !cGl_context::vbo_available())
        return;
    text256 folder{};
    load_matcap_slots(matcap_folder_path(folder), worker.matcap_names);
    worker.matcaps_loaded = 1;
    frame_services().mark_all_dirty(false);
}

// ---- step 23: the brush-preview strip ----------------------------------------------

void draw_preview_strip()
{
    if (g_preview_strip_fade == 0.0f && !any_brush_preview_dirty()) return;
    const float a = std::clamp(g_preview_strip_fade / k_strip_fade_full, 0.0f, 1.0f);
    cFrame_services& fs = frame_services();
    const int x = fs.inner_viewport_left();
    const int w = fs.inner_viewport_width();
    const int y = g_window_height - k_strip_height;
    auto faded = [a](cColor_rgba c) {
        c.a = static_cast<uint8_t>(static_cast<float>(c.a) * a);
        return c;
    };
    glDisable(GL_TEXTURE_2D);
    gl_set_colour(faded(fs.strip_background_colour()));
    glRecti(x, y, x + w, y + k_strip_height);
    const int pulse_w = static_cast<int>(static_cast<float>(w) * fs.pulse(20.0f));
    gl_set_colour(faded(fs.strip_foreground_colour()));
    glRecti(x, y, x + pulse_w, y + k_strip_height);
    draw_text_coloured(static_cast<int16_t>(x + w / 2), static_cast<uint16_t>(y + k_strip_height / 2),
                       "Rendering brush previews", 4, faded(fs.strip_text_colour()));
}

// ---- render_scene, step 7: the UV and texture layouts ----------------------------------

// A plane of w x h in one segment each way with texture coordinates over it.
cMesh textured_plane(float w, float h)
{
    cMesh plane;
    Modificator_List stack;
    stack.add(new cMDF_create_plane(cCoord_frame{}, w, h, 1, 1), false);
    stack.add(new cMDF_uv_plane(w, h), false);
    stack.apply_copies(plane);
    return plane;
}

// ---- render_scene, step 8: the normal scene --------------------------------------------

std::vector<cScene_object*> visible_objects() { return g_scene.root.collect_objects(true, false); }

void draw_unlit_opaque(const std::vector<cScene_object*>& objects)
{
    for (cScene_object* o : objects)
        if (o->unlit && !o->translucent) draw_object_with_settings(*o, false, false);
}

// Each concept-sheet copy shows the matcap as seen from its own angle: the
// camera moved by the copy's offset and orbited against its turn.
void aim_matcap_from_copy(const cCamera& camera, const cVec3& offset, int turn_degrees)
{
    cCamera seen = camera;
    seen.frame.translate(offset);
    seen.orbit(static_cast<float>(turn_degrees), 0.0f);
    Modificator_List stack;
    stack.add(new cMDF_uv_matcap(seen.frame.rebuilt_unit()), false);
    stack.apply_copies(g_render_worker.display);
}

// The human-figure sprite standing on the render mesh bounds, turned to
// face the camera against the copy's own turn.
void draw_human_figure(const cConcept_sheet& sheet, const cCamera& camera, const cBox_bounds& bounds, int turn)
{
    const cVec3 size = bounds.size();
    glPushMatrix();
    glTranslatef(bounds.min.x + sheet.figure_x * size.x, bounds.min.y + sheet.figure_y * size.y,
                 sheet.figure_size / 2.0f);
    glPushMatrix();
    const cVec3 view = camera.frame.z_axis(1.0f);
    const float heading = std::atan2(view.y, view.x) * 57.2957795f;
    glRotatef(heading + 90.0f - static_cast<float>(turn), 0.0f, 0.0f, 1.0f);
    glPushMatrix();
    glRotatef(180.0f, 0.0f, 1.0f, 0.0f);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glDepthMask(GL_FALSE);
    const bool lit = gl_lighting_enabled();
    gl_set_lighting(false);
    // A flat sprite turned to the camera: the matcap modes cull back faces,
    // and these turns leave its winding facing away, so culling is off for it.
    const bool culled = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    set_culling(false);
    const float h = sheet.figure_size / 2.0f;
    const uint8_t grey = sheet.figure_grey;
    g_texture_store.human_figure_cell.draw(-h, -h, h, h, cColor_rgba{grey, grey, grey, sheet.figure_alpha});
    set_culling(culled);
    gl_set_lighting(lit);
    glDepthMask(GL_TRUE);
    glPopMatrix();
    glPopMatrix();
    glPopMatrix();
}

// The concept sheet: n copies of the worker's display mesh along the
// camera's right direction, copy k turned by -360 k / n degrees.
void draw_concept_copies(const std::vector<cScene_object*>& objects, const cCamera& camera, const cBox_bounds& bounds)
{
    cRender_worker& worker = g_render_worker;
    const cConcept_sheet sheet = frame_services().concept_sheet();
    const int n = std::clamp(sheet.copies, 1, 8);
    const cVec3 size = bounds.size();
    const float s = std::clamp(sheet.dist, 0.0f, 2.0f) * std::max(size.x, size.y);
    const cVec3 side = camera.frame.x_axis(1.0f);
    const bool matcap = render_mode_uses_matcap(worker.settings);
    for (int k = 0; k < n; ++k) {
        const int turn = -360 * k / n;
        const cVec3 offset = side * (static_cast<float>(k) * s);
        glPushMatrix();
        glTranslatef(offset.x, offset.y, offset.z);
        glPushMatrix();
        glRotatef(static_cast<float>(turn), 0.0f, 0.0f, 1.0f);
        if (n > 1 && matcap) aim_matcap_from_copy(camera, offset, -turn);
        cMesh_draw_options options;
        options.faces = 1;
        options.wire = 0;
        options.lighting = worker.settings.mode == render_mode_subdivided ? 1 : 0;
        worker.display.draw(options);
        if (g_mesh_draw_settings.view_wire) {
            cMesh_draw_options wire;
            wire.faces = 0;
            wire.wire = 1;
            wire.lighting = 0;
            for (cScene_object* o : objects) o->displayed_mesh()->draw(wire);
        }
        if (sheet.show_human_figure) draw_human_figure(sheet, camera, bounds, turn);
        glPopMatrix();
        glPopMatrix();
    }
}

void draw_sun_direction()
{
    const cRender_settings& settings = g_render_worker.settings;
    // The dome light's own sun: +Z tilted about X, then turned about Z.
    cVec3 u{0.0f, 0.0f, 1.0f};
    u.rotate_euler({-settings.sun_tilt, 0.0f, 0.0f});
    u.rotate_euler({0.0f, 0.0f, -settings.sun_position});
    u.normalize();
    const float l = g_workplane.view_scale();
    cColor_rgba colour = settings.sun_colour;
    colour.invert();
    draw_arrow_3d(u * (2.25f * l), u * (1.75f * l), colour, 1.0f, 0.0f, 0.25f);
    draw_line_with_point(u * (2.25f * l), cVec3{0.0f, 0.0f, 0.0f}, colour, 1.0f, 12.0f);
}

void draw_normal_scene(cViewport& viewport)
{
    cRender_worker& worker = g_render_worker;
    cFrame_services& fs = frame_services();
    if (fs.brush_preview_closed()) {
        std::vector<cScene_object*> objects = visible_objects();
        if (worker.settings.mode == render_mode_default_gl) {
            draw_unlit_opaque(objects);
            for (cScene_object* o : objects)
                if (!o->unlit && !o->translucent) draw_object_with_settings(*o, false, false);
        } else {
            if (render_mode_uses_matcap(worker.settings)) set_culling(true);
            draw_unlit_opaque(objects);
            for (cScene_object* o : objects)
                if (!o->unlit && !o->translucent) draw_object_with_settings(*o, false, true);
            const cBox_bounds bounds = worker.render_bounds;
            worker.take_result();
            draw_concept_copies(objects, viewport.camera, bounds);
        }
        for (cScene_object* o : objects) draw_object_selection(*o->displayed_mesh());
        objects.clear();
        glDepthMask(GL_FALSE);
        worker.draw_ground_fog(viewport.camera, g_workplane.view_scale());
        if (worker.settings.show_sun_direction) draw_sun_direction();
        glDepthMask(GL_TRUE);
        culling_by_preference();

        fs.skeleton_update();
        if (fs.view_2d()) fs.height_map_draw_on_workplane(false, false);

        const bool on_workplane = fs.draws_on_workplane();
        if (!on_workplane) {
            glDepthMask(GL_FALSE);
            set_culling(true);
        }
        g_stroke_state.draw_overlay();
        if (!on_workplane) {
            culling_by_preference();
            glDepthMask(GL_TRUE);
        }
        for (cScene_object* o : visible_objects())
            if (o->translucent) draw_object_with_settings(*o, false, false);
    }
    if (!gizmo_services().left_button_held()) fs.clear_gizmo_drag();
    if (fs.take_render_mesh_refresh()) refresh_render_mesh();
    worker.track_camera(current_camera().frame);
    fs.draw_scene_extras();
}

void draw_uv_layout()
{
    cScene_object* current = g_scene.current;
    if (!current) return;
    draw_object_with_settings(*current, false, true);
    cMesh unwrapped(*current->displayed_mesh());
    cMesh plane = textured_plane(200.0f, 200.0f);
    plane.texture = current->displayed_mesh()->texture;
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -1.0f);
    glPushMatrix();
    glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
    if (plane.texture) {
        const cColor_rgba fill{255, 255, 255, 128};
        plane.fill_colour(fill);
        cMesh_draw_options options;
        options.faces = 1;
        options.wire = 0;
        plane.draw(options);
    }
    cColor_rgba grid{};
    g_frame_overlay_colour.lerp(grid, g_frame_background, 0.4f);
    draw_grid_lines(cCoord_frame{}, grid, 12, 100.0f);
    Modificator_List flatten;
    flatten.add(new cMDF_uv_to_crd, false);
    flatten.apply_copies(unwrapped);
    unwrapped.fill_colour(cColor_rgba{255, 255, 255, 255});
    cMesh_draw_options wire;
    wire.faces = 0;
    wire.wire = 1;
    wire.lighting = 0;
    wire.wire_colour = &g_frame_overlay_colour;
    unwrapped.draw(wire);
    glPopMatrix();
    glPopMatrix();
    gl_set_lighting(g_mesh_draw_settings.view_lighting != 0);
}

void draw_texture_layout()
{
    cTexture* texture = g_texture_store.current_texture;
    const float w = 200.0f * (texture ? texture->width_factor() : 1.0f);
    const float h = 200.0f * (texture ? texture->height_factor() : 1.0f);
    cMesh plane = textured_plane(w, h);
    plane.texture = texture;
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -1.0f);
    glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
    if (texture && !texture->empty()) {
        plane.fill_colour(cColor_rgba{255, 255, 255, 255});
        cMesh_draw_options options;
        options.faces = 1;
        options.wire = 0;
        plane.draw(options);
    }
    glPopMatrix();
    gl_set_lighting(false);
    if (frame_services().texture_view_grid()) draw_grid_lines(cCoord_frame{}, frame_services().grid_colour(), 4, 100.0f);
}

// Steps 9 to 17 of the 3D pass: the workplane, the grids, the skeleton,
// the depth under the cursor and the 3D brush cursor, fog restored.
void draw_scene_guides()
{
    cFrame_services& fs = frame_services();
    gl_set_lighting(false);
    const bool fog = glIsEnabled(GL_FOG) == GL_TRUE;
    glDisable(GL_FOG);
    set_culling(false);
    glDepthMask(GL_FALSE);
    const int layout = fs.view_layout();
    const bool normal_layout = layout <= 2;
    // The workplane with its grid patch (it keeps out of layouts 3 and 4 itself).
    if (fs.ui_shown() && normal_layout && (fs.draws_on_workplane() || fs.show_statistics())) g_workplane.draw();
    if (fs.brush_preview_closed()) fs.draw_world_grid();
    culling_by_preference();
    glDisable(GL_DEPTH_TEST);
    fs.skeleton_draw();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    if (fs.draws_on_surface() && !fs.mouse_over_ui()) fs.pick_cursor_frame();
    fs.draw_brush_cursor_3d();
    if (fog) glEnable(GL_FOG);
    gl_set_lighting(g_mesh_draw_settings.view_lighting != 0);
}

// The plane through the world origin perpendicular to the axis, its image
// upright (world Z up on the two vertical planes).
cCoord_frame reference_plane_frame(int axis)
{
    static const cVec3 normals[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    static const cVec3 ups[3] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}};
    cCoord_frame frame;
    frame.origin = cVec3{0.0f, 0.0f, 0.0f};
    frame.z_end = normals[axis];
    frame.y_end = ups[axis];
    frame.update_x_end();
    return frame;
}

// The current object flattened onto three planes beside the camera target,
// one per axis, on the side away from the object's box centre, with the
// stroke cursor and its symmetric copies as small circles on each plane.
void draw_silhouettes(const cCamera& camera, float h, const std::array<uint8_t, 3>& alpha)
{
    cScene_object* object = g_scene.current;
    if (!object) return;
    object->update_bounds();
    const cVec3 centre = object->bounds.centre();
    const cVec3 target = camera.target();
    const float c[3] = {centre.x, centre.y, centre.z};
    const float t[3] = {target.x, target.y, target.z};
    const cColor_rgba projection = frame_services().projection_colour();
    const cMesh& cursor = g_stroke_state.cursor_points;
    for (int axis = 0; axis < 3; ++axis) {
        const float at = t[axis] + (c[axis] >= t[axis] ? -h : h);
        const cColor_rgba colour{projection.r, projection.g, projection.b, alpha[axis]};
        float move[3] = {0.0f, 0.0f, 0.0f};
        float scale[3] = {1.0f, 1.0f, 1.0f};
        move[axis] = at;
        scale[axis] = 0.0f;
        glPushMatrix();
        glTranslatef(move[0], move[1], move[2]);
        glScalef(scale[0], scale[1], scale[2]);
        cMesh_draw_options options;
        options.faces = 1;
        options.wire = 0;
        options.lighting = 0;
        options.face_colour = &colour;
        object->displayed_mesh()->draw(options);
        glPopMatrix();
        for (size_t i = 0; i < cursor.vertices.size(); ++i) {
            cCoord_frame frame = reference_plane_frame(axis);
            cVec3 p = cursor.vertices[i].position;
            (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = at;
            frame.move_origin_to(p);
            draw_circle_3d(frame, 0.003f * h * (i == 0 ? 2.0f : 1.0f), colour, true, 0);
        }
    }
}

// The rectangle-selection drag: filled in the selection colour at alpha
// 100 and framed, while Alt is up, the pointer is off the panels and the
// select tool is active.
void draw_selection_rectangle()
{
    cFrame_services& fs = frame_services();
    cUI_rect r;
    if (gizmo_services().async_key_down(k_key_alt) || fs.mouse_over_ui() || !fs.is_select_tool() ||
        !fs.selection_drag(r))
        return;
    cColor_rgba colour = fs.selection_colour();
    colour.a = 100;
    fs.fill(r, colour, 0);
    colour.a = 255;
    gl_set_colour(colour);
    glBegin(GL_LINE_LOOP);
    glVertex2i(r.x, r.y);
    glVertex2i(r.x + r.w, r.y);
    glVertex2i(r.x + r.w, r.y + r.h);
    glVertex2i(r.x, r.y + r.h);
    glEnd();
}

void apply_fog()
{
    const cGl_context& c = g_gl_context;
    if (!c.fog_enabled) {
        glDisable(GL_FOG);
        return;
    }
    const GLint modes[3] = {GL_EXP, GL_EXP2, GL_LINEAR};
    glFogi(GL_FOG_MODE, modes[c.fog_mode < 3 ? c.fog_mode : 0]);
    const GLfloat colour[4] = {g_frame_background.r / 255.0f, g_frame_background.g / 255.0f,
                               g_frame_background.b / 255.0f, g_frame_background.a / 255.0f};
    glFogfv(GL_FOG_COLOR, colour);
    glFogf(GL_FOG_DENSITY, static_cast<float>(c.fog_density) / 51000.0f);
    glHint(GL_FOG_HINT, GL_FASTEST);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, c.fog_distance);
    glEnable(GL_FOG);
}

}  // namespace

// ---- the passes -------------------------------------------------------------------------

bool scene_multisample_wanted()
{
    if (!g_gl_context.antialiasing) return false;
    cFrame_services& fs = frame_services();
    const bool needs_depth_pick = fs.tool_mode() != k_tool_view && !fs.generator_tool_active() &&
                                  !fs.is_select_tool() && fs.draws_on_surface() && !fs.bone_mode();
    return !needs_depth_pick;
}

void scene_framebuffer_size(int viewport_x, int viewport_width, int viewport_height, bool ui_shown, int scale,
                            int32_t& width, int32_t& height)
{
    width = (ui_shown ? viewport_x + viewport_width : viewport_width) * scale;
    height = viewport_height * scale;
}

void render_viewport(cViewport& viewport)
{
    apply_viewport_projection(viewport);
    set_current_viewport(viewport.x, viewport.y, viewport.w, viewport.h);
    gl_set_lighting(g_mesh_draw_settings.view_lighting != 0);
    set_preview_light(viewport.camera);
    render_scene(viewport);
}

void render_scene(cViewport& viewport)
{
    cFrame_services& fs = frame_services();
    g_frame_background = fs.background_colour();
    g_frame_overlay_colour = fs.overlay_colour();
    set_culling(false);
    glDisable(GL_DEPTH_TEST);
    g_render_worker.draw_sky_sphere(viewport.camera);
    glEnable(GL_DEPTH_TEST);
    draw_reference_planes(viewport);
    culling_by_preference();
    apply_fog();
    glDisable(GL_BLEND);
    gl_set_lighting(false);
    if (g_gl_context.color_blending) glEnable(GL_BLEND);
    gl_set_lighting(g_mesh_draw_settings.view_lighting != 0);
    const int layout = fs.view_layout();
    if (layout == k_view_layout_uv_unwrap)
        draw_uv_layout();
    else if (layout == k_view_layout_texture_view)
        draw_texture_layout();
    else
        draw_normal_scene(viewport);
    draw_scene_guides();
}

void draw_reference_planes(cViewport& viewport)
{
    cFrame_services& fs = frame_services();
    const int layout = fs.view_layout();
    if (layout != 0 && layout != 1) return;
    const bool quad = layout == 1;
    glDepthMask(GL_FALSE);
    gl_set_lighting(false);
    const cCamera& camera = viewport.camera;
    const float h = current_camera().viewing_distance() / 2.0f;
    const cVec3 v = camera.frame.z_axis(1.0f);
    const uint8_t ax = quad ? 255 : static_cast<uint8_t>(std::fabs(v.x) * 255.0f);
    const uint8_t ay = quad ? 255 : static_cast<uint8_t>(std::fabs(v.y) * 255.0f);
    const uint8_t az = quad ? 255 : static_cast<uint8_t>(std::fabs(v.z) * 255.0f);
    struct cPlane {
        int slot;
        bool shown;
        cCoord_frame frame;
        uint8_t alpha;
        bool mirrored;
    };
    // The store's slots: 0 "Workplane", 1 "Front", 2 "Right", 3 "Back",
    // 4 "Left", 5 "Top", 6 "Bottom".
    const cPlane planes[6] = {
        {4, v.x < 0, reference_plane_frame(0), ax, false}, {2, v.x > 0, reference_plane_frame(0), ax, false},
        {1, v.y < 0, reference_plane_frame(1), ay, false}, {3, v.y > 0, reference_plane_frame(1), ay, false},
        {6, v.z > 0, reference_plane_frame(2), az, true},  {5, v.z < 0, reference_plane_frame(2), az, true},
    };
    const cColor_rgba tint = fs.reference_colour();
    for (const cPlane& p : planes) {
        if (!p.shown) continue;
        cTexture_slot& slot = g_texture_store.reference_images[p.slot];
        if (slot.texture.empty()) continue;
        const float a = 200.0f * slot.texture.width_factor() * (p.mirrored ? -1.0f : 1.0f);
        const float b = 200.0f * slot.texture.height_factor();
        const float scale = 1.0f - slot.zoom;
        slot.texture.draw_on_frame(p.frame, a, b, slot.offset_x, slot.offset_y, scale, scale,
                                   cColor_rgba{tint.r, tint.g, tint.b, p.alpha});
    }
    if (fs.silhouettes() && !quad) draw_silhouettes(camera, h, {ax, ay, az});
    glDepthMask(GL_TRUE);
}

void draw_ui_pass()
{
    cFrame_services& fs = frame_services();
    glDisable(GL_DEPTH_TEST);
    gl_set_lighting(false);
    if (!g_gl_context.progress_active.load()) fs.draw_caption_line(fs.ui_shown());
    fs.ui_draw_pass();
    draw_radius_bar();
    fs.draw_workplane_hints();
    draw_selection_rectangle();
    fs.build_layer_atlas();
    glEnable(GL_DEPTH_TEST);
}

void on_reshape(int width, int height)
{
    cFrame_services& fs = frame_services();
    fs.clamp_panel_scroll(width, height);
    g_window_width = static_cast<int16_t>(width);
    g_window_height = static_cast<int16_t>(height);
    if (g_window_width != 0 && g_window_height != 0) fs.refresh_layout(width, height);
}

// ---- the frame ----------------------------------------------------------------------------

int display_frame()
{
    cFrame_services& fs = frame_services();
    // 1-2. A minimised window loads nothing, draws nothing and does not swap.
    if (g_window_width == 0 || g_window_height == 0) return 0;
    load_matcaps_on_first_use();
    // 3-8. First-use work and the panel caches.
    const int64_t start = steady_now_ns();
    if (glyph_atlas_rebuild_pending()) g_ui_font.rebuild_atlas();
    if (!fs.app_is_ready() && fs.frame_rate_history_size() > 1) fs.second_stage_init();
    if (!g_brush_download_finished) g_brush_download_finished = fs.finish_brush_download();
    if (fs.app_is_ready() && check_brush_previews()) fs.mark_all_dirty(false);
    fs.refresh_dirty_panels();
    fs.height_map_render_preview();
    // GL buffers the render worker let go of, and its fall-back's main-thread part.
    g_render_worker.serve_main_thread();
    // 9-11. The window cleared, the view cube, culling.
    const cColor_rgba background = fs.background_colour();
    set_clear_colour(background);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    fs.render_view_cube();
    culling_by_preference();
    // 12-15. The scene into its framebuffer.
    cViewport& viewport = current_viewport();
    const bool ui = fs.ui_shown();
    g_scene_framebuffer.set_multisample(scene_multisample_wanted(), g_gl_context.antialiasing_samples);
    int32_t fb_width = 0, fb_height = 0;
    scene_framebuffer_size(viewport.x, viewport.w, viewport.h, ui, g_render_scale, fb_width, fb_height);
    g_scene_framebuffer.create(fb_width, fb_height);
    g_scene_framebuffer.bind_for_camera(viewport.camera, false, &background);
    if (ui)
        render_viewport(viewport);
    else
        render_scene(viewport);
    // 16. The depth under the cursor.
    if (fs.draws_on_surface() && !fs.mouse_over_ui())
        fs.pick_depth_under_cursor();
    else
        fs.clear_surface_under_cursor();
    // 17-21. Back to the window in 2D; the scene and the view cube copied in.
    g_scene_framebuffer.unbind();
    set_culling(false);
    glViewport(0, 0, g_window_width, g_window_height);
    set_current_viewport(0, 0, g_window_width, g_window_height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, g_window_width, g_window_height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const bool lit = gl_lighting_enabled();
    gl_set_lighting(false);
    if (ui)
        g_scene_framebuffer.blit_to_screen(0, static_cast<int16_t>(viewport.y),
                                           static_cast<int16_t>(g_scene_framebuffer.width),
                                           static_cast<int16_t>(g_scene_framebuffer.height));
    else
        g_scene_framebuffer.blit_to_screen(static_cast<int16_t>(viewport.x), static_cast<int16_t>(viewport.y),
                                           static_cast<int16_t>(viewport.w),
                                           static_cast<int16_t>(viewport.h));
    if (ui) fs.draw_view_cube_to_screen();
    gl_set_lighting(lit);
    // 22-24. The 2D pass, the brush-preview strip and tiles.
    draw_ui_pass();
    draw_preview_strip();
    draw_preview_tiles();
    gl_set_lighting(true);
    // 25. Frame timing.
    const double dt = static_cast<double>(steady_now_ns() - start);
    g_frame_timing.frame_ns_total += dt;
    const double ms = dt / 1000.0 / 1000.0;
    if (ms < 1000.0) {
        g_frame_timing.frames += 1.0;
        g_frame_timing.frame_ms_sum += ms;
    }
    // 26. Pictures read from the back buffer before the swap: the brush
    // previews, then the captures requested since the last frame.
    save_rendered_previews();
    serve_pending_captures();
    // 27-28. The optional sleep, the swap.
    const int sleep = fs.frame_sleep_setting();
    if (sleep == 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(0));
    else if (sleep == 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fs.swap_buffers();
    return 0;
}

// The render modes' stacks: what apply_render_mode_stack does to the merged
// scene copy in each mode, the depth mask, the matcap files and selection,
// the automatic mode switch on tool changes and the background sphere.
//
// Nothing here draws: the stacks run on the worker thread (on its private
// copy) as well as on the main thread (a rebuild), so they read the camera
// only from the settings they are given, never the live camera.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/app_state_base.h"
#include "foundation/files.h"
#include "foundation/services.h"
#include "mesh/mesh_draw.h"
#include "modifiers/colour_modifiers.h"
#include "modifiers/colour_neighbourhood.h"
#include "modifiers/dome_light.h"
#include "modifiers/primitives.h"
#include "modifiers/subdivide_modifiers.h"
#include "modifiers/uv_modifiers.h"
#include "render/gl_context.h"
#include "render/frame_services.h"
#include "render/render_worker.h"
#include "render/texture.h"
#include "scene/scene_services.h"

namespace {

// Indexed by the mode number, so the order must follow the render_mode values. An entry left out
// at the end would be a null pointer, which render_mode_caption would hand on.
const char* const k_mode_captions[k_render_mode_count] = {
    "DefaultGL", "Matcap + Sun", "Gray + Sun", "Flat 2d", "Pencil", "Matcap", "Depth mask (y-axis)",
    "Subdivided (slow)",
};

constexpr const char* k_auto_switch_message =
    "Viewport rendermode was changed automatically to suit better with chosen tool. See 'Image' menu for details";

// Tool modes the automatic switch knows.
constexpr int k_tool_view = 0;
constexpr int k_tool_mesh_select = 1;
constexpr int k_tool_vertex_select = 6;
constexpr int k_tool_quad_select = 7;
constexpr int k_tool_brush_3d = 8;
constexpr int k_tool_lathe = 16;
constexpr int k_tool_plants = 36;
constexpr int k_tool_buildings = 37;

// Compared byte for byte with the slots' file names, so case and extension must match the files in
// the matcap folder.
constexpr const char* k_default_matcap = "ovra__default.png";
constexpr const char* k_plant_matcap = "ovra_sss_000G.png";

// Mode 7: how many times the quad index count k must be multiplied by 4
// to pass the limit (0 when it already does).
int subdivisions_to_limit(size_t k)
{
    // The count must not be zero: multiplying by 4 would never get past the limit. The caller
    // turns away meshes with less than one quad first.
    int c = 0;
    while (k <= k_subdivided_index_limit) {
        k *= 4;
        ++c;
    }
    return c;
}

// Step 2: the subdivision of mode 7. True when it subdivided as far as the
// limit allows.
bool subdivide_to_level(cMesh& mesh, int level)
{
    // Counts whole quads only: 10 indices count as 8.
    const size_t k = mesh.quads.size() & ~static_cast<size_t>(3);
    if (k < 4) return false;
    const int c = subdivisions_to_limit(k);
    // Level 1 leaves the mesh as it is and each further level adds one pass, up to c. With c = 3,
    // level 2 gives one pass, and level 4 gives three and returns true. A mesh already past the
    // limit has c = 0, so level 1 reports the maximum without touching it.
    const int it = std::min(level - 1, c);
    if (it > 0) cMDF_mesh_tesselate(it, true, true, false, 0.0f).apply(mesh);
    return it == c;
}

cVec3 view_direction(const cCoord_frame& camera)
{
    cVec3 d = camera.z_end - camera.origin;
    d.normalize();
    return d;
}

void apply_pencil_stack(cMesh& mesh, const cRender_settings& settings, int level, const cBox_bounds& bounds)
{
    // (140, 135, 135) x 1.2, clamped.
    mesh.fill_colour(cColor_rgba{168, 162, 162, 255});
    cMDF_clr_ao_HX_1_6 ao;
    ao.float_params[0].set(0.006f);
    ao.float_params[1].set(0.7f);
    ao.apply(mesh);
    cMDF_clr_edges_lighten(1.7f, 0.5f).apply(mesh);
    const cVec3 view = view_direction(settings.camera_frame);
    // The view vector runs from the frame's origin along its z axis; negated, it points from the
    // model back to the viewer.
    const cVec3 towards_eye = -view;
    // The size limit shrinks as the level rises: a diagonal of 10 gives 5 at level 4 and 1 at
    // level 20. The floor of 1 keeps a zero level from dividing by zero.
    const float size = 2.0f * bounds.diagonal() / static_cast<float>(std::max(level, 1));
    mesh.refine_large_quads(size, &towards_eye, 12);
    cMDF_clr_drawing_renderstyle drawing;
    drawing.light_direction = view;
    drawing.stroke_count = level;
    drawing.apply(mesh);
}

void apply_colour_adjustments(cMesh& mesh, cRender_settings& settings)
{
    // The zeros go into the caller's settings. rebuild_render_mesh copies them back into the
    // worker's own, so the adjustments stay off there, while a refinement step changes only its
    // job's copy.
    if (!render_colour_adjust_active(settings)) {
        settings.saturation = 0.0f;
        settings.hue_bias = 0.0f;
        settings.hue_variety = 0.0f;
        return;
    }
    if (settings.hue_bias != 0.0f || settings.saturation != 0.0f)
        cMDF_clr_hsb(settings.hue_bias, settings.saturation, 0.0f).apply(mesh);
    if (settings.hue_variety != 0.0f) {
        cMDF_clr_contrast_HSB variety;
        variety.float_params[0].set(settings.hue_variety);
        variety.apply(mesh);
    }
}

void apply_matcap_from(cMesh& mesh, const cCoord_frame& camera)
{
    // Bakes the camera into the texture coordinates, so they hold for this one view; track_camera
    // brings about a new mapping when the camera moves. The mesh gets a pointer to the slot's
    // texture, not an image of its own.
    cMDF_uv_matcap(camera.rebuilt_unit()).apply(mesh);
    mesh.texture = current_matcap_texture();
}

}  // namespace

const char* render_mode_caption(int mode)
{
    return mode >= 0 && mode < k_render_mode_count ? k_mode_captions[mode] : "";
}

float render_mode_max_level(const cRender_settings& settings)
{
    // The worker multiplies its level by 1.5 up to this cap. With the default of 4, a start at 2
    // goes to 3 and then 4, which in the subdivided mode means at most three passes.
    switch (settings.mode) {
    case render_mode_matcap_sun:
    case render_mode_gray_sun:
    case render_mode_pencil:
        return static_cast<float>(settings.subdivs_viewport);
    default:
        return 4.0f;
    }
}

bool vbo_available() { return cGl_context::vbo_available(); }

bool render_mode_uses_matcap(const cRender_settings& settings)
{
    return settings.mode == render_mode_matcap || settings.mode == render_mode_matcap_sun;
}

bool render_colour_adjust_active(const cRender_settings& settings)
{
    return settings.mode != render_mode_default_gl && frame_services().legacy_render_options();
}

bool render_blending_active(const cRender_settings& settings)
{
    if (!g_gl_context.color_blending) return false;
    // The depth mask is the one mode with a blending switch of its own; both switches must be on
    // for it to blend.
    return !(settings.mode == render_mode_depth_mask && settings.depth_blend == 0);
}

bool apply_render_mode_stack(cMesh& mesh, cRender_settings& settings, int level, const cBox_bounds& bounds)
{
    // 1. Matcap modes need buffer objects; without them the rest runs as mode 0.
    if (!vbo_available() && render_mode_uses_matcap(settings)) settings.mode = render_mode_default_gl;
    // Read after the fallback above, so the steps below see DefaultGL when a matcap mode was
    // replaced.
    const uint8_t mode = settings.mode;

    // 2. Subdivision.
    bool at_maximum = false;
    if (mode == render_mode_subdivided) at_maximum = subdivide_to_level(mesh, level);

    // 3. The dome-lit modes.
    if (mode == render_mode_gray_sun) mesh.fill_colour(cColor_rgba{200, 200, 200, 255});
    // Gray + Sun has just overwritten the objects' colours, so the light falls on even grey;
    // Matcap + Sun lights the colours the mesh came with. The edge pass must precede the dome, and
    // is left out at the starting level of 2.
    if (mode == render_mode_gray_sun || mode == render_mode_matcap_sun) {
        if (level > 2) cMDF_clr_edges_lighten(1.7f, 1.5f).apply(mesh);
        cMDF_clr_light_dome(level, settings.sun_colour, settings.sky_colour, settings.sun_tilt,
                            settings.sun_position, settings.skybox_brightness, true)
            .apply(mesh);
    }

    // 4. The pencil drawing.
    if (mode == render_mode_pencil) apply_pencil_stack(mesh, settings, level, bounds);

    // 5. Colour adjustments.
    apply_colour_adjustments(mesh, settings);

    // 6. The matcap.
    if (render_mode_uses_matcap(settings)) apply_matcap_from(mesh, settings.camera_frame);

    // 7. The depth mask.
    if (mode == render_mode_depth_mask) apply_depth_mask(mesh, bounds, settings.depth_axis, settings.depth_contrast);
    // True only from the subdivided mode. The worker then sets its level to the maximum, which
    // ends the refinement although the level itself had not risen that far.
    return at_maximum;
}

void apply_depth_mask(cMesh& mesh, const cBox_bounds& bounds, int axis, float contrast)
{
    // An axis outside 0 to 2 leaves the colours as they are. Otherwise every vertex colour is
    // replaced, so this runs after the colour adjustments.
    if (axis < 0 || axis > 2) return;
    const float low = axis == 0 ? bounds.min.x : axis == 1 ? bounds.min.y : bounds.min.z;
    const float high = axis == 0 ? bounds.max.x : axis == 1 ? bounds.max.y : bounds.max.z;
    const float range = high - low;
    const long long n = static_cast<long long>(mesh.vertices.size());
    cMesh_vertex* vertices = mesh.vertices.data();
    // Each vertex writes only itself: the bytes do not depend on the thread count.
#pragma omp parallel for schedule(static) if (static_cast<size_t>(n) > k_parallel_vertices)
    for (long long i = 0; i < n; ++i) {
        cMesh_vertex& v = vertices[i];
        const float p = axis == 0 ? v.position.x : axis == 1 ? v.position.y : v.position.z;
        // With bounds from 2 to 6, a vertex at 3 gives t = 0.25; contrast 2 turns that into
        // 0.0625, a grey of about 16. A mesh flat along the axis gives t = 0 instead of dividing
        // by zero.
        float t = range != 0.0f ? (p - low) / range : 0.0f;
        // Vertices can lie outside the given bounds. A negative t with a fractional contrast would
        // make pow return NaN.
        t = std::clamp(t, 0.0f, 1.0f);
        const float g = 255.0f * static_cast<float>(std::pow(static_cast<double>(t), static_cast<double>(contrast)));
        const uint8_t grey = colour_byte_saturated(g);
        v.colour = cColor_rgba{grey, grey, grey, 255};
    }
    // Colours changed in memory only; clearing the flag makes the next draw upload them.
    mesh.vbo_current = 0;
}

// ---- matcaps ------------------------------------------------------------------------

char* matcap_folder_path(char* dst) { return text_join(dst, app_state_base().base_folder, "matcaps/"); }

cName_list list_matcap_files()
{
    text256 folder;
    return dir_list(matcap_folder_path(folder), "*.*", false);
}

cTexture* current_matcap_texture()
{
    // The stored index may be out of range; clamping it means callers get a slot's texture and
    // never null, though the slot may hold no image.
    const int index = std::clamp(static_cast<int>(g_texture_store.current_matcap), 0, k_matcap_slots - 1);
    return &g_texture_store.matcaps[index].texture;
}

void apply_matcap_to_mesh(cMesh& mesh)
{
    cCoord_frame camera;
    {
        // Holds the lock just for the copy, not for the mapping of the whole mesh. The mutex is
        // not recursive, so a caller must not hold it already; on_camera_changed releases it
        // first.
        std::lock_guard<std::mutex> lock(g_render_worker.mutex);
        camera = g_render_worker.settings.camera_frame;
    }
    apply_matcap_from(mesh, camera);
}

void switch_to_matcap_mode()
{
    cRender_worker& worker = g_render_worker;
    // Matcap + Sun already shows the matcap and is kept; any other mode becomes plain Matcap. The
    // rebuild is queued in both cases, so a new slot shows even when the mode stays.
    if (!render_mode_uses_matcap(worker.settings)) {
        std::lock_guard<std::mutex> lock(worker.mutex);
        worker.settings.mode = render_mode_matcap;
    }
    scene_shell_services().add_deferred_task(refresh_render_mesh, 0, true);
}

void select_matcap_slot(int index)
{
    // The slot is set before the rebuild is queued, because the rebuild reads the current slot
    // when it maps the matcap.
    g_texture_store.current_matcap = std::clamp(index, 0, k_matcap_slots - 1);
    switch_to_matcap_mode();
}

bool select_matcap_by_name(const char* name)
{
    // The first filled slot with this exact file name wins. When none matches, slot and mode stay
    // as they were and no rebuild is queued, so callers must supply their own fallback.
    for (int i = 0; i < k_matcap_slots; ++i) {
        cTexture_slot& slot = g_texture_store.matcaps[i];
        if (slot.texture.empty()) continue;
        text256 file;
        path_file_name(slot.path, file, true);
        if (std::strcmp(file, name) != 0) continue;
        select_matcap_slot(i);
        return true;
    }
    return false;
}

void refresh_render_mesh() { g_render_worker.rebuild_render_mesh(true); }

void frame_rate_rebuild_check()
{
    // At 60 frames a second or more the mesh stays as it is; below that it starts again from level
    // 2.
    if (frame_services().frame_rate() < 60.0f) g_render_worker.rebuild_render_mesh(true);
}

void auto_switch_render_mode()
{
    cRender_worker& worker = g_render_worker;
    // Both are saved up front because selecting a matcap below writes the worker's mode and the
    // current slot directly. The comparison at the end needs the values from before.
    const uint8_t old_mode = worker.settings.mode;
    const int32_t old_matcap = g_texture_store.current_matcap;
    uint8_t mode = old_mode;
    bool refresh = false;
    bool allow_gray = true;
    cFrame_services& shell = frame_services();
    const int tool = shell.tool_mode();

    if (!vbo_available()) {
        mode = render_mode_default_gl;
        refresh = true;
    } else {
        if (!shell.bone_mode()) {
            switch (tool) {
            case k_tool_view:
                mode = render_mode_matcap;
                refresh = true;
                break;
            case k_tool_mesh_select:
            case k_tool_vertex_select:
            case k_tool_quad_select:
            case k_tool_brush_3d:
            case k_tool_lathe:
                mode = render_mode_default_gl;
                break;
            case k_tool_plants:
                // Selecting a matcap switches to a matcap mode itself.
                if (select_matcap_by_name(shell.plant_colorized() ? k_plant_matcap : k_default_matcap))
                    mode = worker.settings.mode;
                break;
            case k_tool_buildings:
                mode = render_mode_default_gl;
                g_mesh_draw_settings.back_face_culling = 0;
                // Stops the grey matcap rule below from turning DefaultGL back into Matcap for
                // this tool.
                allow_gray = false;
                break;
            default:
                break;
            }
        } else if (shell.bone_remesh_tool()) {
            mode = render_mode_default_gl;
            refresh = true;
            allow_gray = false;
        }
        // Also applies when the mode was DefaultGL already and the tool left it alone. If the
        // default matcap is not loaded, the mode still becomes Matcap, with the slot that is
        // current.
        if (mode == render_mode_default_gl && worker.gray_matcap_auto && tool != k_tool_lathe && allow_gray) {
            mode = render_mode_matcap;
            if (select_matcap_by_name(k_default_matcap)) mode = worker.settings.mode;
            refresh = true;
        }
    }
    {
        std::lock_guard<std::mutex> lock(worker.mutex);
        worker.settings.mode = mode;
    }
    // A detour that ends where it began stays silent: from Matcap on the default file, the 3D
    // brush picks DefaultGL, the grey rule returns to Matcap, and no message appears.
    if (mode == old_mode && g_texture_store.current_matcap == old_matcap) return;
    if (refresh) scene_shell_services().add_deferred_task(refresh_render_mesh, 0, true);
    post_ui_message(k_auto_switch_message, k_message_success, 4.0f);
}

// ---- the background sphere ------------------------------------------------------------

void cRender_worker::build_sky_sphere()
{
    // 1. A unit sphere, mapped by direction.
    sky_mesh.clear(false, true, true);
    cMDF_create_sphere(cCoord_frame(), 1.0f, 16).apply(sky_mesh);
    cMDF_uv_sphere().apply(sky_mesh);

    // 2. The seam: the quads at y = 0 on the +x side, whose corners on the
    // seam got u = 0 from one side and u near 1 from the other, are mapped
    // again on their own and their seam corners set to u = 1.
    sky_mesh.sync_mask_sizes();
    sky_mesh.clear_face_mask();
    sky_mesh.sync_mask_sizes();
    const size_t faces = sky_mesh.face_count();
    for (size_t f = 0; f < faces; ++f) {
        const uint32_t* q = &sky_mesh.quads[f * 4];
        if (!quad_corners_below(q, sky_mesh.vertices.size())) continue;
        bool on_seam = false;
        cVec3 centre{0.0f, 0.0f, 0.0f};
        for (int k = 0; k < 4; ++k) {
            const cVec3& p = sky_mesh.vertices[q[k]].position;
            // An exact comparison: only corners lying precisely on the plane y = 0 count as seam
            // corners.
            if (p.y == 0.0f) on_seam = true;
            centre.add(p);
        }
        // The centre is an undivided sum of the corners, since only its signs matter. The x test
        // drops the quads at y = 0 on the opposite side; the y test keeps one of the two columns
        // that meet at the seam.
        if (on_seam && centre.x >= 0.0f && centre.y >= 0.0f) sky_mesh.face_mask.set(f);
    }
    cMesh seam;
    // The quads need vertices of their own: a shared corner has one u, yet must be 0 for one
    // neighbour and 1 for the other. They are copied out before the originals are deleted.
    if (sky_mesh.extract_masked_faces(seam)) {
        cMDF_uv_sphere().apply(seam);
        for (cMesh_vertex& v : seam.vertices)
            if (std::fabs(v.uv[0]) < 1.0f / 64.0f) v.uv[0] = 1.0f;
        sky_mesh.delete_masked_faces();
        sky_mesh.append(seam, true);
    }

    // 3. Seen from inside.
    sky_mesh.sync_mask_sizes();
    sky_mesh.clear_face_mask();
    // Winding and normals must turn together, or culling and lighting would disagree about which
    // side faces the viewer.
    sky_mesh.flip_faces();
    sky_mesh.flip_normals(0);
    sky_mesh.texture = &g_texture_store.background.texture;
    sky_built = 1;
}

void cRender_worker::reload_matcaps()
{
    // Releases only the images. The slots stay in place, so texture pointers that meshes took from
    // current_matcap_texture still point at a slot.
    for (cTexture_slot& slot : g_texture_store.matcaps) slot.texture.release_image();
    matcap_names = list_matcap_files();
    matcaps_loaded = 0;
}

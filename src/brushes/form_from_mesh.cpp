// A scene mesh made into a brush form. Forms are drawn thousands of times
// per stroke, so a mesh above the brush's polygon limit is reduced first:
// remeshed toward the limit when the library says so for its size, then
// optimised pass by pass. An Optimize pass lowers nothing on a mesh it
// cannot simplify (a vertex outline without faces, a mesh already at its
// simplest), so the passes stop there and the form keeps the smallest mesh
// reached, with a log line saying it stayed above the limit.
#include "brushes/form_from_mesh.h"

#include <cmath>

#include "brushes/brush_actions.h"
#include "brushes/brush_library.h"
#include "brushes/brush_shell_services.h"
#include "foundation/log.h"
#include "foundation/services.h"
#include "modifiers/mesh_ops_modifiers.h"
#include "modifiers/remesh.h"
#include "modifiers/transforms.h"
#include "scene/scene_document.h"

namespace {

constexpr int k_message_warning = 3;
constexpr size_t k_midpoly_vertices = 131072;
constexpr int32_t k_form_remesh_min_divisions = 24;

// Auto-rotate: Y more than twice X turns the mesh about Z, then X more than
// twice Z turns it about Y, so its long side lies along X and it lies flat.
void turn_long_side_along_x(cMesh& mesh)
{
    const cCoord_frame world;
    cVec3 size = mesh.bounds(true).size();
    if (size.x == size.y) return;
    if (size.y > 2.0f * size.x) {
        mesh.rotate_in_frame(0.0f, 0.0f, 90.0f, world);
        size = mesh.bounds(true).size();
    }
    if (size.x > 2.0f * size.z) mesh.rotate_in_frame(0.0f, 90.0f, 0.0f, world);
}

// Half a bounding diagonal of 1 about the origin, normals negated, winding reversed.
void normalise_form_mesh(cMesh& mesh)
{
    const float half = mesh.bounds(true).half_diagonal();
    if (half > 0.0f && std::isfinite(half)) mesh.scale_uniform_in_frame(1.0f / half, cCoord_frame());
    mesh.flip_normals(0);
    mesh.flip_faces();
}

}  // namespace

bool optimize_form_passes(cMesh& mesh, size_t above, bool keep_smallest)
{
    while (mesh.vertex_count() > above) {
        cMesh before(mesh);
        cMDF_mesh_optimize optimize(1, true, true);
        optimize.apply(mesh);
        if (mesh.vertex_count() < before.vertex_count()) continue;
        if (keep_smallest) mesh.swap_geometry(before);
        return false;
    }
    return true;
}

void brush_form_from_mesh(cBrush_form& form, const cMesh& source)
{
    const int32_t limit = g_brush_library.polygon_limit(form.owner);
    const size_t limit_vertices = static_cast<size_t>(limit);
    const double start = brush_shell_services().running_time();

    cMesh& mesh = form.mesh;
    mesh.clear(true, true, true);
    mesh.append(source, true);

    if (mesh.vertex_count() > limit_vertices || mesh.face_count() > 2 * limit_vertices) {
        const bool midpoly = mesh.vertex_count() <= k_midpoly_vertices;
        const uint8_t choice = midpoly ? g_brush_library.midpoly_optimize : g_brush_library.highpoly_optimize;
        if (choice == 0)
            remesh_to_vertex_count(mesh, limit, false, false, false, 0.5f, 1, true);
        if (!optimize_form_passes(mesh, limit_vertices, true))
            log_int("Brush form vertices", static_cast<int>(mesh.vertex_count()),
                    "stay above the polygon limit: optimizing lowers them no further");
        post_ui_message("Too many polygons to use this mesh inside brush! Mesh was remeshed", k_message_warning, 4.0f);
    }

    normalise_form_mesh(mesh);
    if (g_brush_library.auto_rotate) turn_long_side_along_x(mesh);

    const int seconds = static_cast<int>(brush_shell_services().running_time() - start);
    text256 message, number;
    text_from_int(number, seconds);
    text_join(message, "Making brush form from mesh completed, it took ", number);
    text_add(message, " sec");
    post_ui_message(message, k_message_info, 4.0f);
}

void fit_form_mesh(cMesh& mesh)
{
    cMDF_pivot centre;
    centre.apply(mesh);
    const float half = mesh.bounds(true).half_diagonal();
    if (!(half > 0.0f) || !std::isfinite(half)) return;
    cMDF_scale radius(cCoord_frame(), std::sqrt(2.0f) / half);
    radius.apply(mesh);
}

bool import_mesh_file_as_form(const char* path)
{
    cMesh merged;
    {
        cScene_object scratch;
        if (!g_scene.read_file(path, scratch, nullptr, false)) return false;
        scratch.merge_into(&merged, 1, true);
    }
    const bool made = make_current_form_from_mesh(merged, [](cBrush_form& form) {
        if (form.byte(k_form_as) == 0) {
            form.byte_params[k_form_as].set(2);
            form.byte_params[k_form_deform].set(0);
            form.byte_params[k_form_keep_proportions].set(1);
        }
    });
    if (!made) return false;
    if (g_brush_library.fit_and_center) {
        cmd_save_form_state();
        log_message("Brush form size fit");
        edit_current_form_mesh(fit_form_mesh);
    }
    refresh_current_brush();
    return true;
}

// Drawing the workplane: the reference image on the plane, the red and green
// axis strips, the move handles, the grid patch (from the two grid meshes,
// or as line rulers while the plane is rolled), its cross and the angle
// ticks. Everything goes through the GL table mesh_gl(), in world
// coordinates, so tests record the shapes without a window.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "brushes/stroke_state.h"
#include "foundation/gl_draw.h"
#include "foundation/services.h"
#include "mesh/mesh_gl.h"
#include "render/gl_context.h"
#include "render/primitives.h"
#include "render/texture.h"
#include "render/view_controller.h"
#include "render/frame_services.h"
#include "render/workplane.h"

namespace {

// Clamping comes before the cast because converting an out-of-range float to uint8_t is undefined.
// The cast drops the fraction: a grid alpha of 18 at a share of 0.6 is 10.8 and becomes 10.
cColor_rgba with_alpha(cColor_rgba c, float alpha)
{
    c.a = static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f));
    return c;
}

// The grid mesh's cell edges, each once, mapped from plane coordinates
// (offset by the grid offset) into the frame.
void draw_grid_mesh(const cMesh& mesh, const cCoord_frame& frame, float offset_x, float offset_y,
                    const cColor_rgba& colour)
{
    if (colour.a == 0 || mesh.face_count() == 0) return;
    const cVec3 o = frame.origin, x = frame.x_axis(1.0f), y = frame.y_axis(1.0f);
    // The mesh's own z is ignored, so the lines lie in the plane whatever the vertices hold.
    auto world = [&](const cVec3& p) { return o + x * (p.x + offset_x) + y * (p.y + offset_y); };
    std::vector<uint64_t> edges;
    edges.reserve(mesh.quads.size());
    for (size_t q = 0; q + 3 < mesh.quads.size(); q += 4)
        for (size_t k = 0; k < 4; ++k) {
            // Neighbouring quads may run along a shared edge in opposite directions. Putting the
            // smaller index in the high half gives both the same key: 7 to 3 and 3 to 7 each
            // become 3 << 32 | 7. Sorting then brings equal keys together for unique; left in, a
            // doubled edge would blend twice and look stronger than the rest.
            const uint64_t a = mesh.quads[q + k], b = mesh.quads[q + (k + 1) % 4];
            edges.push_back(a < b ? (a << 32 | b) : (b << 32 | a));
        }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    cMesh_gl& gl = mesh_gl();
    gl.set_colour(colour);
    gl.begin(GL_LINES);
    for (uint64_t e : edges) {
        gl.vertex(world(mesh.vertices[static_cast<size_t>(e >> 32)].position));
        gl.vertex(world(mesh.vertices[static_cast<size_t>(e & 0xFFFFFFFFu)].position));
    }
    gl.end();
}

// Rulers of a rolled plane: for each sign of both plane axes and both line
// directions, lines at the step out to the reach.
void draw_grid_rulers(const cCoord_frame& frame, float step, float reach, const cColor_rgba& colour)
{
    if (colour.a == 0 || !(step > 0.0f) || !(reach > 0.0f)) return;
    // The cap bounds the loop and keeps the quotient within int when the step is tiny against the
    // reach; lines then stop short of the reach.
    const int count = static_cast<int>(std::min(reach / step, 4096.0f));
    const cVec3 o = frame.origin, x = frame.x_axis(1.0f), y = frame.y_axis(1.0f);
    cMesh_gl& gl = mesh_gl();
    gl.set_colour(colour);
    gl.begin(GL_LINES);
    for (float sa : {1.0f, -1.0f})
        for (float sb : {1.0f, -1.0f})
            for (int along_x = 0; along_x < 2; ++along_x)
                for (int i = 0; i <= count; ++i) {
                    // Each line starts d away from the centre along v and runs the full reach
                    // along u. With step 10 and reach 35, count is 3 and the offsets are 0, 10, 20
                    // and 30, which makes 32 lines over the eight combinations. The lines at
                    // offset 0 lie on the axes and are drawn once for each sign of v.
                    const float d = static_cast<float>(i) * step;
                    const cVec3 u = along_x ? x * sa : y * sa, v = along_x ? y * sb : x * sb;
                    gl.vertex(o + v * d);
                    gl.vertex(o + v * d + u * reach);
                }
    gl.end();
}

// A strip from the centre along the axis out to the reach, in minor steps.
void draw_axis_strip(const cVec3& centre, const cVec3& axis, float step, float reach, const cColor_rgba& colour)
{
    if (!(step > 0.0f) || !(reach > 0.0f)) return;
    const int count = static_cast<int>(std::min(reach / step, 4096.0f));
    cMesh_gl& gl = mesh_gl();
    gl.set_colour(colour);
    gl.begin(GL_LINE_STRIP);
    // The strip ends at the last whole step, not at the reach: step 10 and reach 35 end it at 30.
    for (int i = 0; i <= count; ++i) gl.vertex(centre + axis * (static_cast<float>(i) * step));
    gl.end();
}

} // namespace

// Each call leaves 40% of the remaining distance, so the grid glides to the cursor instead of
// jumping. With a snapped value of 20 and an offset of 0, successive calls give 12, 16.8 and
// 18.72. The pace therefore depends on how often this is called.
void cWorkplane::follow_cursor(const cVec3& cursor_point)
{
    cFrame_services& services = frame_services();
    if (services.camera_gesture_active() || services.workplane_gesture_active() || services.mouse_over_ui()) return;
    if (!(minor_step > 0.0f)) return;
    const cVec3 local = get_frame().rebuilt_unit().to_local(cursor_point);
    grid_offset_x = snap_to_step(local.x, minor_step) * 0.6f + grid_offset_x * 0.4f;
    grid_offset_y = snap_to_step(local.y, minor_step) * 0.6f + grid_offset_y * 0.4f;
}

// Also updates state: the grid steps, the meshes when due, and frame_dirty. An early return
// touches none of these, so a frame change made while the plane is hidden stays marked until it is
// next drawn.
void cWorkplane::draw()
{
    cFrame_services& services = frame_services();
    // Not in the 2D views, nor for the View tool or a generator tool.
    if (services.view_layout() >= k_view_layout_uv_unwrap || services.tool_mode() == 0 ||
        services.generator_tool_active())
        return;
    const float scale = view_scale();
    // Must come before anything below reads minor_step, major_step or grid_extent, which would
    // otherwise belong to the previous view.
    update_grid_steps(scale);
    const cCoord_frame frame = get_frame();
    const cVec3 x_dir = frame.x_axis(1.0f), y_dir = frame.y_axis(1.0f);
    // Proportional to the view scale, so the handle keeps about the same size on screen. At
    // distance 100 and field of view 35 the scale is 70 and the handle 5.6.
    const float handle = scale * 0.08f;
    const bool gesture = services.workplane_gesture_active();

    cColor_rgba colour = services.workplane_colour();
    if (ui_services().light_theme()) {
        colour.r = static_cast<uint8_t>(colour.r / 2);
        colour.g = static_cast<uint8_t>(colour.g / 2);
        colour.b = static_cast<uint8_t>(colour.b / 2);
    }
    // Replaces the theme's colour too, so it has to follow the halving. The alpha kept here has no
    // effect, as each later use sets its own through with_alpha.
    if (!g_gl_context.color_blending) colour = {100, 100, 100, colour.a};
    float fine = 0.6f, coarse = 0.3f, cross = 1.0f;
    if (g_stroke_state.is_shape_drag()) fine = coarse = cross = 0.15f;
    // Follows the shape drag test so that the cross stays at 0 in both cases. With both active the
    // grid shares fall to 0.045; a grid alpha of 18 then truncates to 0 and the grid is skipped.
    if (services.bone_mode()) {
        cross = 0.0f;
        fine *= 0.3f;
        coarse *= 0.3f;
    }

    const bool lit = gl_lighting_enabled();
    gl_disable_lighting();

    if (image_texture && !image_texture->empty() && image_shown) {
        const float w = static_cast<float>(image_texture->image->width);
        const float h = static_cast<float>(image_texture->image->height);
        // The longer side gets the full image_size and the other shrinks with the aspect: 200 x
        // 100 pixels at size 100 pass 100 and 50.
        const float sx = w >= h ? 1.0f : w / h, sy = w >= h ? h / w : 1.0f;
        image_texture->draw_on_frame(frame.rebuilt_unit(), image_size * sx, image_size * sy, 0.0f, 0.0f, 1.0f, 1.0f,
                                     {255, 255, 255, plane_alpha});
    }

    if (services.draws_on_workplane()) {
        draw_axis_strip(frame.origin, x_dir, minor_step, scale, {255, 0, 0, 80});
        draw_axis_strip(frame.origin, y_dir, minor_step, scale, {0, 255, 0, 80});
        if (gesture) {
            const cColor_rgba c = with_alpha(services.overlay_colour(), 255.0f);
            draw_axis_tripod(frame.rebuilt_unit(), handle, c, c, c);
        }
        if (!fix_at_origin) {
            const cColor_rgba c = with_alpha(services.overlay_colour(), gesture ? 255.0f : 75.0f);
            draw_circle_3d(frame.rebuilt_unit(), handle, c, true, 0);
            draw_circle_3d(frame.rebuilt_unit(), handle, with_alpha(c, c.a / 3.0f), false, 0);
        }
    }

    if (services.tool_uses_workplane()) {
        const float alpha = static_cast<float>(grid_alpha);
        // The meshes serve only a roll of exactly 0. The rulers start at the frame's origin and do
        // not use the grid offset, so they do not follow the cursor.
        if (roll == 0.0f) {
            rebuild_grid_meshes();
            draw_grid_mesh(fine_grid_mesh, frame, grid_offset_x, grid_offset_y, with_alpha(colour, alpha * fine));
            draw_grid_mesh(coarse_grid_mesh, frame, grid_offset_x, grid_offset_y, with_alpha(colour, alpha * coarse));
        } else {
            draw_grid_rulers(frame, major_step, scale, with_alpha(colour, alpha * fine));
            draw_grid_rulers(frame, minor_step, scale, with_alpha(colour, alpha * coarse));
        }
        const cColor_rgba cross_colour = with_alpha(colour, alpha * cross);
        if (cross_colour.a != 0) {
            const float half = grid_extent / 2.0f;
            cMesh_gl& gl = mesh_gl();
            gl.set_colour(cross_colour);
            gl.begin(GL_LINES);
            gl.vertex(frame.origin - x_dir * half);
            gl.vertex(frame.origin + x_dir * half);
            gl.vertex(frame.origin - y_dir * half);
            gl.vertex(frame.origin + y_dir * half);
            gl.end();
        }
        // A step of 0 would never advance the loop below. A step of 15 gives 24 ticks.
        if (angle_step > 1) {
            // A radial tick every step degrees, brighter on the side facing the camera.
            const cVec3 eye = current_camera().eye();
            cMesh_gl& gl = mesh_gl();
            gl.begin(GL_LINES);
            for (int a = 0; a < 360; a += angle_step) {
                const cVec3 dir = x_dir * cos_deg(static_cast<float>(a)) + y_dir * sin_deg(static_cast<float>(a));
                // Positive when the tick points towards the eye's side of the centre. With the eye
                // straight above the centre the product is 0 and the ticks take the dimmer alpha.
                const bool near_side = (eye - frame.origin).dot(dir) > 0.0f;
                gl.set_colour(with_alpha(colour, near_side ? 200.0f : 80.0f));
                gl.vertex(frame.origin + dir * (0.9f * handle));
                gl.vertex(frame.origin + dir * handle);
            }
            gl.end();
        }
    }
    frame_dirty = 0;
    gl_set_lighting(lit);
}

// The start of a stroke and its sampling: every pointer sample is smoothed
// towards the previous point (on surfaces), aligned (straight drags),
// filtered (nothing hit, a jump too far) and appended to one path per
// symmetric copy. The paths change only under the stroke lock, which the
// builder thread holds while it copies path 0; the sculpt weights change
// under g_app_mutex (sculpt_thread.cpp).
#include <algorithm>
#include <cmath>
#include <limits>

#include "brushes/brush_library.h"
#include "brushes/brush_shell_services.h"
#include "brushes/drawing_settings.h"
#include "brushes/placement.h"
#include "brushes/sculpt.h"
#include "brushes/stroke_state.h"
#include "foundation/random.h"
#include "foundation/scalar.h"
#include "foundation/services.h"
#include "modifiers/modifier_services.h"
#include "modifiers/symmetry.h"
#include "scene/scene_document.h"
#include "scene/scene_services.h"
#include "scene/undo_history.h"

const char* const k_message_draw_at_group = "You can't draw at group, please select object!";
const char* const k_message_draw_faster = "Advice: Draw faster to make more clear (less noisy) strokes";
const char* const k_message_simple_render =
    "You can draw only in simple render modes. It was switched automatically.";
const char* const k_message_sculpt_voxels = "You can't sculpt in voxel layer, please convert object to mesh.";

// Changed here on the main thread (random factor, smoothing floor). The builder does not read it
// directly: draw_overlay captures a copy with each build request.
cDrawing_settings g_drawing_settings;

namespace {

constexpr int k_message_warning = 3;
// Smoothing weights below this count as off, and add_sample writes the zero back into the setting.
constexpr float k_smoothing_floor = 0.01f;
constexpr double k_slow_draw_seconds = 2.0;
constexpr float k_slow_draw_message_seconds = 2.5f;

uint8_t tool_mode() { return modifier_services().tool_mode(); }

// The symmetry copies of a point about one frame, the point itself when the
// settings give none.
void copies_about(const cVec3& p, const cCoord_frame& frame, const uint8_t mirrors[3], const uint8_t radials[3],
                  std::vector<cVec3>& out)
{
    symmetry_images(p, frame, mirrors[0] != 0, mirrors[1] != 0, mirrors[2] != 0, radials[0], radials[1], radials[2],
                    out, g_drawing_settings.symmetry_radial_percent);
}

// The way back from to_local: walks the local offset along the frame's axes, starting at its
// origin.
cVec3 frame_point(const cCoord_frame& frame, const cVec3& local)
{
    cVec3 p = frame.origin;
    frame.add_local_offset(p, local);
    return p;
}

}  // namespace

// ---- symmetry ---------------------------------------------------------------------

void symmetric_point_copies(const cVec3& point, std::vector<cVec3>& out)
{
    const cDrawing_settings& s = g_drawing_settings;
    const uint8_t wp_mirrors[3] = {s.workplane_mirror_x, s.workplane_mirror_y, s.workplane_mirror_z};
    const uint8_t wp_radials[3] = {s.workplane_radial_x, s.workplane_radial_y, s.workplane_radial_z};
    const uint8_t w_mirrors[3] = {s.world_mirror_x, s.world_mirror_y, s.world_mirror_z};
    const uint8_t w_radials[3] = {s.world_radial_x, s.world_radial_y, s.world_radial_z};
    // Symmetry runs in two stages: first about the workplane, then each of those images about the
    // world frame. One mirror in each set gives 2 points, then 2 x 2 = 4.
    std::vector<cVec3> about_workplane;
    copies_about(point, brush_shell_services().workplane_frame(), wp_mirrors, wp_radials, about_workplane);
    // Cleared once before the loop, because each call below adds its images to the same list.
    out.clear();
    const cCoord_frame world;
    for (const cVec3& p : about_workplane) copies_about(p, world, w_mirrors, w_radials, out);
}

int cStroke_state::copy_count() const
{
    const cDrawing_settings& s = g_drawing_settings;
    const uint64_t a = symmetry_image_count(s.workplane_mirror_x, s.workplane_mirror_y, s.workplane_mirror_z,
                                            s.workplane_radial_x, s.workplane_radial_y, s.workplane_radial_z);
    const uint64_t b = symmetry_image_count(s.world_mirror_x, s.world_mirror_y, s.world_mirror_z, s.world_radial_x,
                                            s.world_radial_y, s.world_radial_z);
    // Each count is at most 32^3 x 8, so the product fits 64 bits.
    const uint64_t n = a * b;
    // 32^3 x 8 is 2^18, so the product can reach 2^36, beyond an int; the upper clamp keeps the
    // cast valid. The lower clamp ensures that callers get at least one path.
    return static_cast<int>(std::clamp<uint64_t>(n, 1, static_cast<uint64_t>(std::numeric_limits<int>::max())));
}

std::vector<cPath_point> cStroke_state::symmetric_copies(const cPath_point& sample) const
{
    // The origin and the three axis ends are copied as separate points, so a mirrored frame comes
    // out mirrored too. All four calls use the same settings, so index i means the same copy in
    // each list.
    std::vector<cVec3> o, z, y, x;
    symmetric_point_copies(sample.frame.origin, o);
    symmetric_point_copies(sample.frame.z_end, z);
    symmetric_point_copies(sample.frame.y_end, y);
    symmetric_point_copies(sample.frame.x_end, x);
    const size_t n = o.size();
    // For a drawing brush, path 0 keeps the sample as it is: the builder meshes only path 0 and
    // applies the symmetry to the finished mesh. A sculpting brush applies each path with its own
    // weights, so there entry 0 is a symmetry copy as well.
    const bool raw_first = is_brush_tool_mode(tool_mode()) && !g_brush_library.current_tool_brush().is_sculpting();
    std::vector<cPath_point> out(n, sample);
    for (size_t i = 0; i < n; ++i) {
        if (raw_first && i == 0) continue;
        const size_t c = raw_first ? i - 1 : i;
        out[i].frame.origin = o[c];
        out[i].frame.z_end = z[c];
        out[i].frame.y_end = y[c];
        out[i].frame.x_end = x[c];
    }
    return out;
}

// ---- paths ---------------------------------------------------------------------------

void cStroke_state::set_path_count(int n)
{
    const float r = g_brush_library.current_tool_brush().scaled_radius();
    std::lock_guard<std::mutex> hold(lock);
    // A negative count is treated as 0. Paths that stay keep their points; only the tail is
    // removed or extended, so calling this on every sample does not disturb the stroke.
    const size_t want = static_cast<size_t>(std::max(n, 0));
    while (paths.paths.size() > want) paths.paths.pop_back();
    while (paths.paths.size() < want) {
        cPath p;
        p.radius = r;
        paths.paths.push_back(std::move(p));
    }
}

int cStroke_state::reset_paths(bool clear_preview)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        // Only the points go; the paths themselves stay, so the returned count is the same as
        // before the reset. Code that asks whether a stroke has points must use
        // first_path_point_count.
        for (cPath& p : paths.paths) p.points.clear();
    }
    if (clear_preview) preview_mesh.clear(true, true, false);
    return paths.count();
}

int cStroke_state::first_path_point_count() const { return paths.empty() ? 0 : paths.paths[0].count(); }

cCoord_frame cStroke_state::point_frame_from_end(int n) const
{
    if (paths.empty() || paths.paths[0].empty()) return cCoord_frame();
    const std::vector<cPath_point>& pts = paths.paths[0].points;
    // n counts back from the newest point and stops at the first: with 5 points, n = 0 gives index
    // 4 and n = 9 gives index 0.
    const int i = std::max(static_cast<int>(pts.size()) - 1 - n, 0);
    return pts[static_cast<size_t>(i)].frame;
}

// ---- drags ------------------------------------------------------------------------------

bool cStroke_state::is_shape_drag_for(bool with_gesture) const
{
    // Modelling mode is required for both cases below, the workplane gesture included.
    if (!g_drawing_settings.modelling_mode) return false;
    if (tool_mode() == k_tool_brush && (snap_non_kitbash || g_brush_library.current_brush().is_shape_brush())) return true;
    return with_gesture && brush_shell_services().workplane_gesture_active();
}

bool cStroke_state::is_shape_drag() const { return is_shape_drag_for(true); }

bool cStroke_state::kitbash_align_active() const
{
    // capture_build_inputs repeats these three conditions for the builder's straightening, so a
    // change here has to be made there too.
    if (kitbash_align_mode == 0) return true;
    if (kitbash_align_always && g_brush_library.current_brush().is_shape_brush()) return true;
    return brush_shell_services().shift_held();
}

// Snaps the position to the workplane grid first, then turns the drag about the workplane normal
// so that its angle falls on a step. The turn keeps the drag's length, so after it the end point
// need not lie on the grid any more.
void cStroke_state::align_sample(cVec3& position) const
{
    cBrush_shell_services& shell = brush_shell_services();
    if (!kitbash_align_active() || !shell.draws_on_workplane()) return;
    const cCoord_frame wp = shell.workplane_frame();
    if (align_grid_step > 0) {
        cVec3 local = wp.to_local(position);
        const float g = align_grid_step;
        local = {snap_to_step(local.x, g), snap_to_step(local.y, g), snap_to_step(local.z, g)};
        position = frame_point(wp, local);
    }
    const cVec3 s = shell.first_drag_sample();
    const cVec3 d = position - s;
    // The drag in workplane axes; only the sign of its y is used, to tell which side of the x axis
    // it points to.
    const cVec3 l = wp.to_local(position) - wp.to_local(s);
    const cVec3 u = vec3_unit(d);
    const float step = align_angle_step;
    const float a1 = vec3_angle_between(u, wp.x_axis(1.0f)) * k_deg_per_rad;
    const float a2 = vec3_angle_between(u, wp.y_axis(1.0f)) * k_deg_per_rad;
    // The correction in degrees from the measured angle to its snapped value: with a step of 15,
    // an angle of 50 snaps to 45 and gives -5.
    const float d1 = snap_to_step(a1, step) - a1;
    const float d2 = snap_to_step(a2, step) - a2;
    float turn;
    // The angles are unsigned (0 to 180), so the side has to supply the direction of the turn.
    // With a step of 15, drags at 75 to 105 degrees from x are corrected by their x angle, with
    // the sign taken from l.y. Others use the y angle: 55 degrees from x is 35 from y, which snaps
    // to 30, so d2 is -5 and the turn is -5.
    if (a1 >= 90.0f - step && a1 <= 90.0f + step)
        turn = l.y >= 0.0f ? -d1 : d1;
    else
        turn = a1 > 90.0f ? -d2 : d2;
    cVec3 turned{0.0f, 0.0f, 0.0f};
    d.rotate_about_axis(turned, wp.z_axis(1.0f), turn);
    // A drag of zero length has no direction to turn, so the position stays as it was.
    if (turned.length() > 0.0f) position = s + turned;
}

cCoord_frame cStroke_state::cursor_frame(const cVec3& sample_point) const
{
    cCoord_frame f = brush_shell_services().workplane_cursor_frame();
    const bool has_first = !paths.empty() && !paths.paths[0].empty();
    // Once the stroke has a point the cursor stays at its start; before that it follows the
    // sample. The orientation comes from the workplane cursor in both cases.
    f.move_origin_to(has_first ? paths.paths[0].points[0].frame.origin : sample_point);
    return f;
}

float tool9_height()
{
    cGizmo_services& g = gizmo_services();
    if (!g.left_button_held()) return 16.0f * g_radius_scale;
    int16_t x = 0, y = 0, px = 0, py = 0;
    g.pointer_position(x, y);
    g.previous_drag_position(px, py);
    // The horizontal and vertical pointer travel are added, not combined as a diagonal: 30 pixels
    // across and 15 up give 45 / 3 = 15. The direction does not matter, so the height is never
    // negative.
    return static_cast<float>(std::abs(x - px) + std::abs(y - py)) / 3.0f;
}

// ---- begin ---------------------------------------------------------------------------------

void cStroke_state::begin()
{
    cBrush_shell_services& shell = brush_shell_services();
    const uint8_t tool = tool_mode();
    start_time = static_cast<float>(shell.running_time());
    start_tool = tool;
    shell.reset_stroke_transients();
    {
        // The builder copies the shared stroke values under the stroke lock, so the new seed is
        // drawn with that lock held.
        cBrush_write_guard guard;
        g_brush_library.draw_stroke_seed();
    }
    shell.boolean_mode();
    if (cScene_object* object = g_scene.current) {
        start_face_count = static_cast<int32_t>(object->base_mesh.face_count());
        start_object_id = object->id();
    }
    cDrawing_settings& s = g_drawing_settings;
    // Drawn once per stroke, so every rebuild of the stroke uses the same radial counts. The
    // builder multiplies and truncates: a count of 8 with a factor of 0.6 becomes 4.
    s.symmetry_random_factor = s.symmetry_random_count ? random_float(s.symmetry_random_minimum, 1.0f) : 1.0f;
    cBrush& brush = g_brush_library.current_tool_brush(tool);
    {
        const cPlacement_snapshot values = take_placement_snapshot(false);
        // The builder and the sculpt thread copy this brush under these locks, so its forms must
        // not change outside them.
        cBrush_write_guard guard;
        brush.randomize_forms(values);
    }

    const bool sculpting = is_brush_tool_mode(tool) && brush.is_sculpting();
    // The object's geometry is copied outside the guard (only the main
    // thread writes it) and swapped in under it.
    cMesh start, working;
    if (sculpting && g_scene.current) {
        start.assign_geometry(g_scene.current->base_mesh);
        // Two copies are needed: each sculpt pass starts again from the start mesh, while the
        // working mesh is what is shown and later committed.
        working.assign_geometry(start);
    }
    {
        cScene_guard guard;
        const int mode = shell.render_mode();
        // Modes 1 and 2 are left for any stroke. A sculpting brush leaves every mode but 0, so
        // mode 3, for example, stays only for a drawing brush.
        if (mode == 1 || mode == 2 || (brush.is_sculpting() && mode != 0)) {
            shell.set_render_mode(0);
            scene_render_services().rebuild_render_mesh();
            post_ui_message(k_message_simple_render, k_message_info, 4.0f);
        }
        active = 1;
        // Counted under the scene guard, the same guard under which sculpt_step reads it and
        // compares it before publishing.
        ++stroke_serial;
        start_recorder_frame = scene_shell_services().recorder_frame();
        {
            cBrush_write_guard write;
            g_brush_library.apply_shared_params(brush);
        }
        sculpt_result_mesh.clear(true, true, false);
        sculpt_result_pending = 0;
        sculpt_requested = 0;
        if (sculpting) {
            const int n = copy_count();
            // A lathe with a profile keeps its paths here; add_sample then works with a single
            // path.
            if (!(tool == k_tool_lathe && !profile_path.empty())) set_path_count(n);
            // One weight list per symmetric copy, matched to the paths by index in both
            // sculpt_sample and sculpt_step.
            sculpt_weights.assign(static_cast<size_t>(n), std::vector<float>());
            sculpt_start_mesh.swap_geometry(start);
            sculpt_working_mesh.swap_geometry(working);
            // This guard must end with the block: the stroke lock is not recursive and is taken
            // again below. The scene guard inside it may nest in the outer one.
            cBrush_write_guard write;
            brush.prepare_sculpt(sculpt_working_mesh);
        } else {
            sculpt_weights.clear();
        }
        std::lock_guard<std::mutex> hold(lock);
        // Withdraws a request left from the previous stroke and drops a finished mesh that no
        // frame has collected, so that draw_overlay does not show it in the new stroke.
        rebuild_requested = 0;
        if (built_ready) {
            preview_mesh.clear(true, true, false);
            built_mesh.clear(true, true, false);
            built_ready = 0;
        }
    }
    // While this is 0, sculpt_sample returns before it asks for a pass; the first non-zero weight
    // sets it.
    sculpt_touched = 0;
}

// ---- samples ---------------------------------------------------------------------------------

void cStroke_state::add_sample(const cPath_point& input)
{
    cBrush_shell_services& shell = brush_shell_services();
    const uint8_t tool = tool_mode();
    cScene_object* object = g_scene.current;
    // An object with children takes no strokes: each such sample also empties the paths and the
    // preview, so nothing is left to commit.
    if (object && !object->children.empty()) {
        post_ui_message(k_message_draw_at_group, k_message_error, 4.0f);
        reset_paths(true);
        return;
    }
    cBrush& brush = g_brush_library.current_tool_brush(tool);
    const bool brush_tool = is_brush_tool_mode(tool);
    // Read before this sample is added; the uses of points.back() below rely on it.
    const bool has_points = first_path_point_count() > 0;
    if (brush_tool && !brush.is_shape_brush() && has_points &&
        shell.running_time() - static_cast<double>(start_time) > k_slow_draw_seconds)
        post_ui_message(k_message_draw_faster, k_message_warning, k_slow_draw_message_seconds);

    cPath_point sample = input;
    const bool on_workplane = shell.draws_on_workplane();
    if (brush_tool && has_points) {
        // A reference, so the rounding down to 0 stays in the settings. The weight is the share of
        // the way back to the last point: with 0.25, a sample at 10 after a point at 6 lands at 9.
        float& w = g_drawing_settings.surface_smoothing;
        if (w < k_smoothing_floor) w = 0.0f;
        if (!on_workplane && w != 0.0f) sample.frame = sample.frame.lerp(paths.paths[0].points.back().frame, w);
    }
    // Alignment comes after smoothing, so the blend cannot pull a snapped position off its step.
    if (is_shape_drag()) {
        cVec3 p = sample.frame.origin;
        align_sample(p);
        sample.frame.move_origin_to(p);
    }
    const float r = g_brush_library.current_brush().scaled_radius();
    if (!on_workplane) {
        const cVec3 eye = gizmo_services().camera_frame().origin;
        // Truncation makes this true for any squared distance below 1: a sample 0.9 from the eye
        // gives 0.81, then 0, and is dropped.
        if (truncate_to_int32(vec3_distance_sq(eye, sample.frame.origin)) == 0) return;
        if (has_points) {
            const cPath_point& last = paths.paths[0].points.back();
            // The limit is the square of the radius, compared with the distance.
            if (vec3_farther_than(sample.frame.origin, last.frame.origin, r * r)) return;
            // The move tool drags in the plane through the last point that faces the camera: local
            // z is the depth along the view, and setting it to 0 keeps the grabbed surface from
            // jumping nearer or farther.
            if (brush.is_sculpt_move_tool()) {
                cCoord_frame facing;
                facing.set_look_at(last.frame.origin, eye);
                cVec3 local = facing.to_local(sample.frame.origin);
                local.z = 0.0f;
                sample.frame.move_origin_to(frame_point(facing, local));
            }
        }
    }

    const int n = copy_count();
    const float scaled = brush.scaled_radius();
    const bool lathe_path = tool == k_tool_free_lathe || (tool == k_tool_lathe && !profile_path.empty());
    if (lathe_path) {
        set_path_count(1);
        {
            std::lock_guard<std::mutex> hold(lock);
            paths.paths[0].push_point(sample, false);
        }
        shell.lathe_add_sample(sample);
    } else {
        set_path_count(n);
        // The copies, the height and the workplane are worked out before the lock is taken, which
        // keeps the builder's wait short.
        const std::vector<cPath_point> copies = symmetric_copies(sample);
        const float height = tool == k_tool_height ? tool9_height() : 0.0f;
        const cCoord_frame wp = shell.workplane_frame();
        std::lock_guard<std::mutex> hold(lock);
        // Checks both sizes, as the number of copies and the number of paths come from separate
        // calculations.
        for (size_t i = 0; i < copies.size() && i < paths.paths.size(); ++i) {
            cPath& path = paths.paths[i];
            path.push_point(copies[i], true);
            path.update_channels();
            const int k = path.count();
            // For the height tool, the sampled points only serve as a count from the second one
            // on: the path is replaced by a straight line from its first point along the workplane
            // normal.
            if (tool != k_tool_height || k < 2) continue;
            cPath_point a = path.points[0];
            a.frame.set_moved_copy(wp, a.frame.origin);
            cPath_point b = a;
            b.frame.set_moved_copy(wp, a.frame.origin + wp.z_axis(1.0f) * height);
            cPath two;
            two.radius = scaled;
            two.points = {a, b};
            // The line is divided by one more than the point count: a height of 30 with k = 2 asks
            // for a spacing of 10.
            const float spacing = vec3_distance(a.frame.origin, b.frame.origin) / static_cast<float>(k + 1);
            cPath resampled = two.resample(spacing, false, 0.75f, 2);
            // The resampled path replaces the old one whole, so its flag and tag have to be
            // carried over.
            resampled.flag = path.flag;
            resampled.tag = path.tag;
            resampled.radius = scaled;
            path = std::move(resampled);
        }
    }
    {
        // Set again on every sample, so a radius changed during the stroke reaches all its paths
        // and the lathe profile.
        std::lock_guard<std::mutex> hold(lock);
        profile_path.radius = scaled;
        for (cPath& p : paths.paths) p.radius = scaled;
    }
    // Must follow the appended point, since it weighs the last point of each path, and must run
    // outside the stroke lock, which it takes itself.
    if (brush.is_sculpting()) sculpt_sample();
    if (tool == k_tool_lathe && profile_path.count() >= 2) shell.lathe_rebuild();
}

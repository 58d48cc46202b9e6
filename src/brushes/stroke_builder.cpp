// The stroke builder: a background thread that turns path 0 of the stroke
// into the stroke mesh with a copy of the current brush, then applies the
// drawing symmetry to the whole mesh, and the frame's hand-over of its
// result into the preview mesh.
//
// Everything the builder reads of the shared state it copies under the
// stroke lock: the tool brush, path 0, the placement values, and the
// inputs the frame captured on the main thread when it asked for the build
// (tool mode, the drag and alignment state, the symmetry settings, the
// workplane), so the builder never calls into the shell's main-thread
// state. All mesh building runs outside the lock; builds never queue.
#include <algorithm>
#include <cmath>

#include "brushes/brush_library.h"
#include "brushes/brush_shell_services.h"
#include "brushes/drawing_settings.h"
#include "brushes/placement.h"
#include "brushes/stroke_state.h"
#include "foundation/scalar.h"
#include "foundation/services.h"
#include "foundation/threads.h"
#include "modifiers/modifier_services.h"
#include "modifiers/symmetry.h"
#include "scene/undo_history.h"

namespace {

constexpr int64_t k_check_pause_ms = 10;
constexpr int64_t k_idle_pause_ms = 50;
constexpr int k_noise_passes = 16;

// What the frame hands the builder with each request (under the stroke lock).
struct cBuild_inputs {
    uint8_t tool = 8;
    bool shape_drag = false;
    bool straighten = false;      // kitbash straightening of non-shape brushes
    bool noise_allowed = false;   // the tool draws on the workplane with a non-shape brush
    bool view_2d = false;
    bool matcap = false;
    bool swap_yz = false;
    uint8_t length_step = 0;  // the straight drag's length step (0 off)
    float noise_depth = 0.0f; // 0 without depth noise, else in scaled radii
    cCoord_frame workplane;
    cDrawing_settings settings;
};
cBuild_inputs g_build_inputs;  // under the stroke lock

int32_t scaled_count(uint8_t count, float factor) { return truncate_to_int32(static_cast<float>(count) * factor); }

// The modifier is set up in place: its gizmo, mirrors, radial counts (each
// times the random factor, truncated), percent and slice.
void set_symmetry(cMDF_mesh_symmetry& out, const cCoord_frame& frame, const uint8_t mirrors[3], const uint8_t radials[3],
                  const cDrawing_settings& s)
{
    out.gizmo = frame;
    for (uint32_t a = 0; a < 3; ++a) {
        out.bool_params[a].set(mirrors[a] ? 1 : 0);
        out.int_params[a].set(scaled_count(radials[a], s.symmetry_random_factor));
    }
    out.bool_params[3].set(s.symmetry_slice ? 1 : 0);
    out.bool_params[4].set(0);
    out.float_params[0].set(s.symmetry_radial_percent);
}

void symmetry_from(cMDF_mesh_symmetry& out, const cDrawing_settings& s, const cCoord_frame& workplane, bool world)
{
    if (world) {
        const uint8_t mirrors[3] = {s.world_mirror_x, s.world_mirror_y, s.world_mirror_z};
        const uint8_t radials[3] = {s.world_radial_x, s.world_radial_y, s.world_radial_z};
        set_symmetry(out, cCoord_frame(), mirrors, radials, s);
    } else {
        const uint8_t mirrors[3] = {s.workplane_mirror_x, s.workplane_mirror_y, s.workplane_mirror_z};
        const uint8_t radials[3] = {s.workplane_radial_x, s.workplane_radial_y, s.workplane_radial_z};
        set_symmetry(out, workplane, mirrors, radials, s);
    }
}

bool has_symmetry(const cDrawing_settings& s, bool world)
{
    if (world) return s.world_mirror_x || s.world_mirror_y || s.world_mirror_z || s.world_radial_x > 1 ||
                      s.world_radial_y > 1 || s.world_radial_z > 1;
    return s.workplane_mirror_x || s.workplane_mirror_y || s.workplane_mirror_z || s.workplane_radial_x > 1 ||
           s.workplane_radial_y > 1 || s.workplane_radial_z > 1;
}

void apply_symmetry(cMesh& mesh, const cDrawing_settings& s, const cCoord_frame& workplane, bool world)
{
    if (!has_symmetry(s, world)) return;
    cMDF_mesh_symmetry m;
    symmetry_from(m, s, workplane, world);
    m.apply(mesh);
}

// Depth noise: the noise channel smoothed 16 times (inner points, in
// place), then every point moved along the workplane normal.
void add_depth_noise(cPath& p, float depth, const cCoord_frame& workplane)
{
    const size_t n = p.points.size();
    std::vector<float> noise(n);
    for (size_t i = 0; i < n; ++i) noise[i] = p.points[i].channel(ePath_channel::noise);
    for (int pass = 0; pass < k_noise_passes; ++pass)
        for (size_t i = 1; i + 1 < n; ++i) noise[i] = (noise[i - 1] + noise[i + 1]) * 0.5f;
    for (size_t i = 0; i < n; ++i) {
        const float mid = p.points[i].channel(ePath_channel::mid);
        const float lift = (noise[i] * depth - depth * 0.5f) * std::sqrt(std::max(mid, 0.0f));
        p.points[i].frame.move_in_frame({0.0f, 0.0f, lift}, workplane);
    }
    p.update_frames(true);
}

// Kitbash straightening: every point on the blend of the end frames at its
// "len+" value.
void straighten(cPath& p)
{
    if (p.points.size() < 2) return;
    const cCoord_frame a = p.points.front().frame;
    const cCoord_frame b = p.points.back().frame;
    for (cPath_point& q : p.points) q.frame = a.lerp(b, q.channel(ePath_channel::len_plus));
    p.update_frames(false);
}

cBuild_inputs capture_build_inputs(const cStroke_state& s)
{
    cBrush_shell_services& shell = brush_shell_services();
    cBuild_inputs in;
    in.tool = modifier_services().tool_mode();
    const bool shape = g_brush_library.current_brush().is_shape_brush();
    in.shape_drag = s.is_shape_drag();
    const bool align = s.kitbash_align_mode == 0 || (s.kitbash_align_always && shape) || shell.shift_held();
    in.straighten = g_drawing_settings.modelling_mode && in.tool == k_tool_brush && !shape && align;
    in.noise_allowed = shell.draws_on_workplane() && !shape;
    in.view_2d = shell.view_2d();
    in.matcap = shell.render_mode_uses_matcap();
    in.swap_yz = shell.swap_yz_in_stroke();
    in.length_step = s.align_length_step;
    in.noise_depth = s.noise_on ? static_cast<float>(s.noise_depth) : 0.0f;
    in.workplane = shell.workplane_frame();
    in.settings = g_drawing_settings;
    return in;
}

// Placement with a copy of the brush and of the shared values it was drawn with.
class cBrush_path_baker : public cUndo_path_baker {
public:
    explicit cBrush_path_baker(const cBrush& brush) : brush_(brush), values_(take_placement_snapshot(false)) {}
    void mesh_along_path(const cPath& path, cMesh& out) override { out = brush_.mesh_along_path(path, 0, values_); }

private:
    cBrush brush_;
    cPlacement_snapshot values_;
};

}  // namespace

void snap_straight_drag(cPath& path, float step)
{
    if (path.points.size() < 2) return;
    const cPath_point o = path.points.front();
    cPath_point v = path.points.back();
    const cVec3 d = v.frame.origin - o.frame.origin;
    const float len = snap_to_step(d.length(), step);
    v.frame.move_origin_to(o.frame.origin + vec3_unit(d) * len);
    path.points = {o, v};
}

std::shared_ptr<cUndo_path_baker> make_path_baker(const cBrush& brush)
{
    return std::make_shared<cBrush_path_baker>(brush);
}

void make_workplane_symmetry(cMDF_mesh_symmetry& out)
{
    symmetry_from(out, g_drawing_settings, brush_shell_services().workplane_frame(), false);
}

void make_world_symmetry(cMDF_mesh_symmetry& out)
{
    symmetry_from(out, g_drawing_settings, cCoord_frame(), true);
}

void apply_drawing_symmetry(cMesh& mesh, bool world, bool workplane)
{
    const cCoord_frame frame = brush_shell_services().workplane_frame();
    if (workplane) apply_symmetry(mesh, g_drawing_settings, frame, false);
    if (world) apply_symmetry(mesh, g_drawing_settings, frame, true);
}

// ---- the builder ------------------------------------------------------------------------------

bool stroke_builder_pass()
{
    cStroke_state& s = g_stroke_state;
    std::unique_ptr<cBrush> brush;
    cPath p;
    cPlacement_snapshot values;
    cBuild_inputs in;
    float r = 0.0f;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        if (!s.rebuild_requested || s.paths.empty()) return false;
        in = g_build_inputs;
        brush = std::make_unique<cBrush>(g_brush_library.current_tool_brush(in.tool));
        brush->rotate_stamps_90 = in.swap_yz ? 1 : 0;
        r = g_brush_library.current_brush().scaled_radius();
        p = s.paths.paths[0];
        values = take_placement_snapshot(false);
        if (in.shape_drag && in.length_step != 0 && p.count() >= 2) snap_straight_drag(p, in.length_step);
        if (g_stroke_test_seams.builder_holding_lock) g_stroke_test_seams.builder_holding_lock();
    }
    const float depth = r * in.noise_depth;
    if (depth > 0.0f && in.noise_allowed) add_depth_noise(p, depth, in.workplane);
    if (in.straighten) straighten(p);
    cMesh built = brush->mesh_along_path(p, 0, values);
    apply_symmetry(built, in.settings, in.workplane, false);
    if (!in.view_2d) apply_symmetry(built, in.settings, in.workplane, true);
    {
        std::lock_guard<std::mutex> hold(s.lock);
        s.built_mesh.append(built, true);
        s.built_mesh.texture = nullptr;
        if (in.matcap) brush_shell_services().apply_matcap(s.built_mesh);
        s.rebuild_requested = 0;
        s.built_ready = 1;
    }
    if (g_stroke_test_seams.build_published) g_stroke_test_seams.build_published();
    return true;
}

void stroke_builder_thread()
{
    while (!background_threads_stopping()) {
        if (!brush_shell_services().workers_may_run()) {
            wait_unless_stopping(k_idle_pause_ms);
            continue;
        }
        if (!stroke_builder_pass()) wait_unless_stopping(k_check_pause_ms);
    }
}

// ---- the frame's hand-over --------------------------------------------------------------------

namespace {

// Tool mode 11: each path's points as a strip of quads (i, i + 1, i + 3,
// i + 2), facing the camera, in the drawing colour.
void build_quad_strip(const cMulti_path& paths, cMesh& out)
{
    out.clear(true, true, false);
    const cVec3 facing = -gizmo_services().camera_frame().z_axis(1.0f);
    const cColor_hsv c = modifier_services().drawing_colour();
    cColor_rgba colour{};
    color_from_hsv(colour, c.h, c.s, c.v, 1.0f);
    colour.a = 255;
    for (const cPath& path : paths.paths) {
        cMesh part;
        for (const cPath_point& point : path.points) {
            cMesh_vertex v{};
            v.init_pos_normal_colour(point.frame.origin, facing, colour);
            part.add_vertex(v);
        }
        for (uint32_t i = 0; i + 3 < static_cast<uint32_t>(path.count()); i += 2)
            part.quads.insert(part.quads.end(), {i, i + 1, i + 3, i + 2});
        part.sync_mask_sizes();
        part.compute_normals(true);
        out.append(part, true);
    }
}

}  // namespace

void cStroke_state::draw_overlay()
{
    cBrush_shell_services& shell = brush_shell_services();
    if (shell.brush_editor_open()) {
        reset_paths(true);
        return;
    }
    const uint8_t tool = modifier_services().tool_mode();
    if (tool == k_tool_quad_strip) {
        build_quad_strip(paths, preview_mesh);
        return;
    }
    if (!(is_brush_tool_mode(tool) || tool == k_tool_height) || g_brush_library.current_tool_brush(tool).is_sculpting()) return;
    if (first_path_point_count() == 0) {
        reset_paths(true);
        return;
    }
    const cBuild_inputs in = capture_build_inputs(*this);
    std::lock_guard<std::mutex> hold(lock);
    g_build_inputs = in;
    rebuild_requested = 1;
    if (built_ready) {
        preview_mesh.swap_geometry(built_mesh);
        built_mesh.clear(true, true, false);
        built_ready = 0;
    }
}

// The workplane's placement: its frame from centre and angles, the pending
// move of the gestures, angle steps and the camera link, the reset, the
// grid steps and meshes, the grid snap, the definition by picked points,
// the placement history and the textured plane.
#include "render/workplane.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "foundation/geometry.h"
#include "foundation/scalar.h"
#include "foundation/services.h"
#include "render/view_controller.h"
#include "render/frame_services.h"
#include "scene/scene_document.h"
#include "scene/scene_object.h"

namespace {

// Defined before g_workplane, whose constructor publishes its first frame.
std::mutex g_published_frame_mutex;
// Written by publish_frame and copied out by published_workplane_frame, both under the mutex, so a
// reader on another thread gets one whole frame and not a mix of two.
cCoord_frame g_published_frame;

} // namespace

cWorkplane g_workplane;

namespace {

constexpr float k_full_turn = 360.0f;
// Picked points closer than this to a stored one are ignored.
constexpr float k_point_spacing = 10.0f;
// The adaptive snap step stays within these bounds, so its halving and
// doubling loops end for any view scale.
constexpr float k_smallest_snap_step = 1.0f / 1048576.0f;  // 2^-20
constexpr float k_largest_snap_step = 1048576.0f;          // 2^20

bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_bits(const cVec3& a, const cVec3& b) { return same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z); }

cVec3 camera_view_direction() { return current_camera().frame.z_axis(1.0f); }

// Each coordinate to step x trunc((c +- step / 2) / step): halves away from zero.
float snap_away_from_zero(float c, float step, int32_t& index)
{
    // The half step takes the sign of c because trunc cuts towards zero. With step 100, 149 gives
    // trunc(1.99) = 1 and so 100, while -50 gives trunc(-1) = -1 and so -100.
    const float k = std::trunc((c + (c < 0.0f ? -step : step) / 2.0f) / step);
    index = truncate_to_int32(k);
    // Multiplies the float count, not the integer index, so the conversion to 32 bits does not
    // affect the coordinate.
    return step * k;
}

// A flat grid of cells x cells quads, extent wide, centred on the origin in
// the z = 0 plane, corners shared.
void build_grid_plane(cMesh& mesh, float extent, int cells)
{
    // Cleared before the check of cells, so a count below 1 leaves an empty mesh and not the
    // previous grid.
    mesh.clear(true, true, false);
    if (cells < 1) return;
    const float cell = extent / static_cast<float>(cells);
    const float half = extent / 2.0f;
    const cVec3 up{0.0f, 0.0f, 1.0f};
    // One more vertex than cells along each side: 2 cells give 3 x 3 = 9 shared vertices and 4
    // quads, which is 16 indices.
    const size_t side = static_cast<size_t>(cells) + 1;
    mesh.reserve_vertices_exact(side * side);
    for (size_t j = 0; j < side; ++j)
        for (size_t i = 0; i < side; ++i) {
            cMesh_vertex v{};
            v.init_pos_normal({-half + cell * static_cast<float>(i), -half + cell * static_cast<float>(j), 0.0f}, up);
            mesh.add_vertex(v);
        }
    mesh.quads.reserve(static_cast<size_t>(cells) * static_cast<size_t>(cells) * 4);
    for (size_t j = 0; j < static_cast<size_t>(cells); ++j)
        for (size_t i = 0; i < static_cast<size_t>(cells); ++i) {
            // Index of the cell's lowest corner, rows being side vertices apart. With 2 cells
            // (side 3), cell i = 1, j = 1 has a = 4 and the quad 4, 5, 8, 7, counter-clockwise
            // seen from +z like the normal.
            const uint32_t a = static_cast<uint32_t>(j * side + i);
            const uint32_t s = static_cast<uint32_t>(side);
            for (uint32_t k : {a, a + 1, a + 1 + s, a + s}) mesh.quads.push_back(k);
        }
}

} // namespace

bool cWorkplane_placement::same_as(const cWorkplane_placement& o) const
{
    return same_bits(centre, o.centre) && same_bits(pending_move, o.pending_move) && same_bits(tilt, o.tilt) &&
           same_bits(rotation, o.rotation) && same_bits(roll, o.roll);
}

// The result lies within -360 to 360, both ends included, and keeps the sign of the input: 750
// becomes 30 and -450 becomes -90.
float wrap_workplane_angle(float a)
{
    // Not a number or infinite: no angle to keep; the plane goes back to 0.
    if (!std::isfinite(a)) return 0.0f;
    // Whole turns off, as repeated subtraction would leave them: 720 stays a full turn.
    if (a > k_full_turn) {
        a = std::fmod(a, k_full_turn);
        if (a == 0.0f) a = k_full_turn;
    } else if (a < -k_full_turn) {
        a = std::fmod(a, k_full_turn);
        if (a == 0.0f) a = -k_full_turn;
    }
    return a;
}

cWorkplane::cWorkplane()
{
    // g_workplane is built during static initialisation, when the frame
    // services of another file may not exist yet, and no panel or skeleton
    // exists to be told: its first placement only goes into the history.
    record_placement();
    publish_frame();
}

void cWorkplane::publish_frame() const
{
    // Other instances may compute frames too, but the published one belongs to the global
    // workplane.
    if (this != &g_workplane) return;
    // Computed before the lock is taken, so readers wait no longer than the copy lasts.
    const cCoord_frame f = get_frame();
    std::lock_guard<std::mutex> lock(g_published_frame_mutex);
    g_published_frame = f;
}

cCoord_frame published_workplane_frame()
{
    std::lock_guard<std::mutex> lock(g_published_frame_mutex);
    return g_published_frame;
}

// Builds the frame afresh from the placement on each call. The order counts: the turns do not
// commute, and the pending move comes last so that it runs along the axes already turned.
cCoord_frame cWorkplane::get_frame() const
{
    cCoord_frame f;
    f.translate(centre);
    // Tilt is stored with an offset of 90 degrees: at tilt 90 this turn is zero, at tilt 0 it is a
    // quarter turn back about the x axis. apply_definition_points relies on the same offset.
    f.rotate_own_axes(tilt - 90.0f, 0.0f, 0.0f);
    if (roll != 0.0f) f.rotate_own_axes(0.0f, 0.0f, roll);
    if (rotation != 0.0f) f.rotate_axes_euler(0.0f, 0.0f, rotation);
    // With nothing pending the camera is not read, so the frame then depends on the placement
    // alone. Otherwise the shift grows with the view scale, and update_placement must use the same
    // factor.
    if (pending_move.x != 0.0f || pending_move.y != 0.0f || pending_move.z != 0.0f)
        f.move_local(pending_move * (view_scale() * 0.5f));
    return f;
}

float cWorkplane::view_scale() const
{
    const cCamera& camera = current_camera();
    // Proportional to the eye's distance from the centre and to the field of view: at distance
    // 100, a field of view of 35 gives 70 and one of 70 gives 140. The pending move is not
    // counted.
    return vec3_distance(camera.eye(), centre) * 0.7f * camera.field_of_view / 35.0f;
}

// Brings the placement into its settled form: wraps the angles, applies the origin and lathe
// constraints, folds the pending move into the centre, then passes the result to the modifier
// pivot and the published frame. Before the application is ready it changes nothing.
void cWorkplane::update_placement(bool skip_move, bool rebuild_grid_meshes)
{
    cFrame_services& services = frame_services();
    if (!services.app_is_ready()) return;
    frame_dirty = 1;
    // While a rotate gesture runs, the angles are not wrapped here and the pending move stays
    // pending; a later call after the gesture settles both.
    const bool rotating = services.workplane_rotate_active();
    if (!rotating) {
        tilt = wrap_workplane_angle(tilt);
        rotation = wrap_workplane_angle(rotation);
        roll = wrap_workplane_angle(roll);
    }
    // This path publishes the angles but leaves centre, pending move, modifier pivot and grid
    // request as they are.
    if (skip_move) {
        publish_frame();
        return;
    }
    const bool lathe = services.lathe_around_origin();
    // Both cases pin the plane to the origin and drop the pending move. The lathe also overrides
    // the angles, after the wrapping above, so its rotation is taken as delivered.
    if (fix_at_origin || lathe) {
        centre = {0.0f, 0.0f, 0.0f};
        pending_move = {0.0f, 0.0f, 0.0f};
        if (lathe) {
            tilt = 0.0f;
            roll = 0.0f;
            rotation = services.lathe_rotation();
        }
    }
    if (!rotating) {
        // Taken out and zeroed before get_frame, which would otherwise include the shift in the
        // frame.
        const cVec3 move = pending_move;
        pending_move = {0.0f, 0.0f, 0.0f};
        const cCoord_frame f = get_frame();
        // Measured once, before the centre changes, because view_scale depends on the centre; all
        // three axes thus share one unit. At view scale 70 the unit is 35, so a pending x of 2
        // moves the centre 70 along the plane's x axis.
        const float unit = view_scale() * 0.5f;
        if (move.x != 0.0f) centre.add(f.x_axis(unit * move.x));
        if (move.y != 0.0f) centre.add(f.y_axis(unit * move.y));
        if (move.z != 0.0f) centre.add(f.z_axis(unit * move.z));
    }
    pivot_modifier_to_frame();
    // Raises a request; the meshes are built when rebuild_grid_meshes next runs outside a gesture.
    if (rebuild_grid_meshes) rebuild_grid = 1;
    publish_frame();
}

void cWorkplane::rotate(float t, float r, float l)
{
    // A positive t lowers the tilt while r and l raise their angles: tilt 10 with t = 30 becomes
    // -20.
    tilt = wrap_workplane_angle(tilt - t);
    rotation = wrap_workplane_angle(rotation + r);
    roll = wrap_workplane_angle(roll + l);
    if (t != 0.0f || r != 0.0f || l != 0.0f) {
        frame_dirty = 1;
        publish_frame();
    }
    pivot_modifier_to_frame();
}

void cWorkplane::pivot_modifier_to_frame() const
{
    // Does nothing unless the position is being edited with the workplane and the scene has a
    // current object.
    if (!frame_services().edit_position_with_workplane() || !g_scene.current) return;
    g_scene.current->set_modifier_pivot(get_frame());
}

// The order matters: angle steps are applied first, the camera link then overrides what they set,
// and the frame is published last so that readers see the outcome of both.
void cWorkplane::tick(float elapsed_ms)
{
    const bool gesture = frame_services().workplane_gesture_active();
    // Snapping waits until neither a workplane gesture nor a UI drag is running, so the angles can
    // move freely meanwhile; a step of 0 turns it off.
    if (!gesture && !frame_services().ui_element_dragged() && angle_step != 0) {
        const float step = angle_step;
        for (float* a : {&tilt, &rotation, &roll}) {
            const float snapped = snap_to_step(*a, step);
            if (snapped != *a) frame_dirty = 1;
            *a = snapped;
        }
    }
    if (link_rotation_to_camera) {
        const cVec3 view = camera_view_direction();
        // Roll and rotation are set before front_facing is asked, since it rebuilds the frame from
        // them. If the plane then faces away, the tilt keeps its value.
        roll = 0.0f;
        rotation = view.heading_deg() + 90.0f;
        if (front_facing()) {
            const float elevation = view.angle_to_z_deg();
            // Tries one sign of the tilt and takes the mirrored one if the plane would turn its
            // back to the camera: an angle of 120 degrees to z gives 30, or else -30.
            tilt = elevation - 90.0f;
            if (!front_facing()) tilt = 90.0f - elevation;
        }
        frame_dirty = 1;
    }
    // A full fade in or out takes 200 ms: a tick of 50 ms changes the value by 0.25. The clamp
    // absorbs long ticks.
    fade += (gesture ? 1.0f : -1.0f) * elapsed_ms / 200.0f;
    fade = std::clamp(fade, 0.0f, 1.0f);
    if (frame_dirty) publish_frame();
}

void cWorkplane::reset()
{
    cFrame_services& services = frame_services();
    if (!services.tool_uses_workplane() || !services.draws_on_workplane()) return;
    // Within 10 degrees of flat: stand it up.
    const cVec3 normal = get_frame().z_axis(1.0f);
    // The absolute value treats a plane facing down like one facing up.
    if (std::fabs(normal.z) > cos_deg(10.0f)) tilt += 90.0f;

    // The centre goes to its grid point if cells are shown and it is more than 0.1 away, otherwise
    // to the origin. With a step of 100, a centre at x = 130 goes to 100 on the first reset and to
    // 0 on the next.
    const cVec3 snapped = grid_snap(centre);
    if (cells_shown && vec3_farther_than(centre, snapped, 0.1f))
        centre = snapped;
    else
        centre = {0.0f, 0.0f, 0.0f};
    pending_move = {0.0f, 0.0f, 0.0f};
    grid_offset_x = grid_offset_y = 0.0f;

    // Signs are dropped before snapping, so -90 and 90 both end as 90.
    tilt = snap_to_step(std::fabs(tilt), 90.0f);
    rotation = snap_to_step(std::fabs(rotation), 90.0f);
    roll = snap_to_step(std::fabs(roll), 90.0f);
    // Seen at a grazing angle after the reset: a quarter turn more.
    if (camera_facing() < 0.5f) rotation += 90.0f;

    // Runs before store_placement so that the history receives the settled placement.
    update_placement(false, true);
    store_placement();
}

void cWorkplane::set_distance(float d)
{
    // Slides the centre along the line from the eye through it until it is d away; the angles stay
    // as they are.
    const cVec3 eye = current_camera().eye();
    cVec3 dir;
    dir.set_direction(eye, centre, d);
    centre = eye + dir;
}

cVec3 cWorkplane::project_point(const cVec3& point) const
{
    const cCoord_frame f = get_frame();
    cVec3 out;
    // Intersects the line from the eye through the point with the plane spanned by the frame's
    // origin and two axis ends, so the result covers the point on screen.
    line_plane_intersection(out, f.origin, f.x_end, f.y_end, current_camera().eye(), point);
    return out;
}

// ---- grid ----

cVec3 cWorkplane::grid_snap(const cVec3& point)
{
    // A cell size other than 0 fixes the step at 50 units per size: 3 gives 150. Size 0 selects
    // the adaptive step below.
    float step = static_cast<float>(cell_size) * 50.0f;
    if (step == 0.0f) {
        step = 100.0f;
        // Starting at 100, the step is halved until it is no larger than half the view scale, then
        // doubled until it is no smaller. For 30 it runs 100, 50, 25 and back to 50; for 300 it
        // runs 200, 400.
        const float half_view = view_scale() * 0.5f;
        // Once the application runs (its first frames drawn), the step follows the view.
        if (frame_services().app_is_ready() && std::isfinite(half_view) && half_view > 0.0f) {
            while (step > half_view && step > k_smallest_snap_step) step *= 0.5f;
            while (step < half_view && step < k_largest_snap_step) step *= 2.0f;
        }
    }
    // The point and its step counts are also kept in members, so each call, including the one from
    // reset, replaces the previous result.
    snapped_point = {snap_away_from_zero(point.x, step, snapped_index[0]),
                     snap_away_from_zero(point.y, step, snapped_index[1]),
                     snap_away_from_zero(point.z, step, snapped_index[2])};
    return snapped_point;
}

void cWorkplane::update_grid_steps(float view_scale_now)
{
    drawn_view_scale = view_scale_now;
    // Each grid level halves the scale the steps are chosen for. The cap at 30 keeps the shift
    // within 32 bits.
    scaled_view = view_scale_now / static_cast<float>(1u << std::min<uint8_t>(grid_level, 30));
    // Becomes the first power of two not below the scaled view, and at least 1. View scale 100 at
    // level 2 gives 25, so the major step is 32 and the minor step 16.
    major_step = 1.0f;
    // Bounded: a huge or non-finite view scale stops at 2^30.
    for (int i = 0; i < 30 && major_step < scaled_view; ++i) major_step *= 2.0f;
    minor_step = major_step / 2.0f;
    // Continuing that example, 200 - 32 = 168 snaps to an extent of 160, which makes 5 cells.
    grid_extent = snap_to_step(2.0f * view_scale_now - major_step, major_step);
    const float cells = grid_extent / major_step;
    // The clamp keeps the count within 16 bits. A very small view can make the extent negative; it
    // then counts as 0 cells and the fine mesh comes out empty.
    grid_cells = static_cast<int16_t>(std::clamp(cells, 0.0f, 32767.0f));
}

bool cWorkplane::rebuild_grid_meshes()
{
    cFrame_services& services = frame_services();
    // During a camera or workplane gesture the request stays set, so the rebuild is put off and
    // not lost.
    if (!rebuild_grid || services.camera_gesture_active() || services.workplane_gesture_active()) return false;
    build_grid_plane(fine_grid_mesh, grid_extent, grid_cells);
    float coarse_extent = grid_extent;
    // Twice the cells over the same extent, so each is one minor step wide: 5 major cells over 160
    // become 10 cells of 16.
    int coarse_cells = 2 * grid_cells;
    // If there is room, the mesh grows by one major step in all, half on each side. Two more cells
    // keep the cell size: 160 <= 168 gives an extent of 192 with 12 cells of 16.
    if (grid_extent <= 2.0f * drawn_view_scale - major_step) {
        coarse_extent += major_step;
        coarse_cells += 2;
    }
    build_grid_plane(coarse_grid_mesh, coarse_extent, coarse_cells);
    rebuild_grid = 0;
    return true;
}

// ---- definition by points ----

void cWorkplane::add_definition_point(const cCoord_frame& surface_frame)
{
    for (const cCoord_frame& p : definition_points)
        if (vec3_within_distance(p.origin, surface_frame.origin, k_point_spacing)) return;
    // A fourth distinct point starts a new definition with itself as the first. The distance check
    // comes before this, so a repeated pick leaves a complete set alone.
    if (definition_points.size() >= 3) definition_points.clear();
    definition_points.push_back(surface_frame);
}

// One point gives the plane of its surface frame, two or three give a plane through them. The
// order of the points decides which way the normal faces.
cCoord_frame cWorkplane::frame_from_points() const
{
    const std::vector<cCoord_frame>& p = definition_points;
    cCoord_frame f;
    if (p.empty()) return f;
    cVec3 origin, normal;
    if (p.size() == 1) {
        origin = p[0].origin;
        normal = p[0].z_axis(1.0f);
    } else if (p.size() == 2) {
        vec3_midpoint(origin, p[0].origin, p[1].origin);
        cVec3 third;
        // Two points leave the plane free to turn about their line, so the middle between the
        // first frame's x and y axis ends serves as the third.
        vec3_midpoint(third, p[0].y_end, p[0].x_end);
        triangle_normal(normal, p[0].origin, p[1].origin, third);
    } else {
        origin = (p[0].origin + p[1].origin + p[2].origin) * (1.0f / 3.0f);
        triangle_normal(normal, p[0].origin, p[1].origin, p[2].origin);
    }
    f.set_look_at(origin, origin + normal);
    return f;
}

cCoord_frame cWorkplane::preview_frame(const cVec3& candidate)
{
    // Once three points are stored, the candidate has no influence.
    if (definition_points.size() >= 3) return frame_from_points();
    cCoord_frame c;
    c.set_at_point(candidate);
    // Added for the calculation and removed again below, so the stored points are unchanged on
    // return. This is why the method cannot be const.
    definition_points.push_back(c);
    const cCoord_frame f = frame_from_points();
    definition_points.pop_back();
    return f;
}

void cWorkplane::apply_definition_points()
{
    const cCoord_frame f = frame_from_points();
    const cVec3 normal = f.z_axis(1.0f);
    centre = f.origin;
    pending_move = {0.0f, 0.0f, 0.0f};
    // Inverse of the offset in get_frame: a normal pointing up gives a tilt of about 90, a
    // horizontal one about 0.
    tilt = 90.0f - vec3_angle_between({0.00001f, 0.0f, 1.0f}, normal) * k_deg_per_rad;
    // A plane normal straight up or down leaves the look-at frame without an
    // x axis, whose Euler angle would read as a stray -4.97 degrees: such a
    // plane keeps rotation 0.
    const cVec3 x = f.x_axis(1.0f);
    rotation = (x.x == 0.0f && x.y == 0.0f && x.z == 0.0f) ? 0.0f : f.euler_angles().z;
    roll = 0.0f;
    store_placement();
    update_placement(false, true);
}

// ---- history ----

cWorkplane_placement cWorkplane::placement() const { return {centre, pending_move, tilt, rotation, roll}; }

void cWorkplane::store_placement()
{
    record_placement();
    cFrame_services& services = frame_services();
    services.refresh_workplane_panel();
    if (services.bones_follow_workplane()) services.request_skeleton_rebuild();
}

void cWorkplane::record_placement()
{
    const cWorkplane_placement now = placement();
    // Reset even when the placement equals the last entry and nothing is added.
    gesture_counter = 0;
    // Compares with the newest entry alone, so returning to an older placement is recorded again.
    if (!history.empty() && history.back().same_as(now)) return;
    history.push_back(now);
    // Drops the oldest entry, so the history never grows past the limit.
    if (history.size() > k_workplane_history_limit) history.erase(history.begin());
}

void cWorkplane::restore(const cWorkplane_placement& p)
{
    centre = p.centre;
    pending_move = p.pending_move;
    tilt = p.tilt;
    rotation = p.rotation;
    roll = p.roll;
    // Settles the placement without storing it, so restoring adds no history entry of its own.
    update_placement(false, true);
}

void cWorkplane::undo_placement()
{
    // Makes the current placement the newest entry, so the first restore and pop remove it and the
    // second reaches the one before. With history A, B and the plane at C, this gives A, B, C,
    // then restores B and leaves A. The next undo stores B again and reaches A.
    store_placement();
    if (history.empty()) return;
    restore(history.back());
    history.pop_back();
    if (history.empty()) return;
    restore(history.back());
    history.pop_back();
}

// ---- the textured plane ----

void cWorkplane::build_textured_plane(cMesh& out) const
{
    out.clear(true, true, false);
    // An image without width or height yields an empty mesh; the divisions below need both to be
    // above 0.
    if (image_width == 0 || image_height == 0) return;
    const float w = static_cast<float>(image_width), h = static_cast<float>(image_height);
    // The longer side gets the full image_size as its half extent and the other shrinks in
    // proportion: a 400 x 200 image at size 50 gives a plane of 100 x 50.
    const float sx = w >= h ? 1.0f : w / h;
    const float sy = w >= h ? h / w : 1.0f;
    const cCoord_frame f = get_frame();
    const cVec3 ax = f.x_axis(image_size * sx), ay = f.y_axis(image_size * sy);
    const cVec3 normal = f.z_axis(1.0f);
    const cVec3 corners[4] = {centre - ax - ay, centre + ax - ay, centre + ax + ay, centre - ax + ay};
    // Matches the corners one by one: the corner at minus x, minus y takes (0, 0) and the opposite
    // one (1, 1).
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        cMesh_vertex v{};
        v.init_full(corners[i], normal, {255, 255, 255, 255}, uv[i][0], uv[i][1], 0, 0);
        out.add_vertex(v);
    }
    for (uint32_t k : {0u, 1u, 2u, 3u}) out.quads.push_back(k);
    out.texture = image_texture;
}

void cWorkplane::merge_textured_plane()
{
    cScene_object* object = g_scene.add_object("Plane");
    if (object) build_textured_plane(object->base_mesh);
    post_ui_message("Textured plane merged to scene", k_message_info, 4.0f);
}

// ---- facing ----

float cWorkplane::camera_facing() const { return std::fabs(camera_view_direction().dot(get_frame().z_axis(1.0f))); }

// A negative product means that the normal points against the viewing direction, towards the
// viewer.
bool cWorkplane::front_facing() const { return get_frame().z_axis(1.0f).dot(camera_view_direction()) < 0.0f; }

float camera_workplane_facing() { return g_workplane.camera_facing(); }

// 0.4 is the sine of about 24 degrees, so the plane counts as edge-on when the viewing direction
// is within that angle of lying in it.
bool workplane_is_edge_on() { return camera_workplane_facing() < 0.4f; }

bool workplane_front_facing() { return g_workplane.front_facing(); }

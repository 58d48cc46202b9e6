// The render modes' colour modifiers: dome lighting and the drawing style.
#include "modifiers/dome_light.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <vector>

#include "foundation/geometry.h"
#include "foundation/random.h"
#include "foundation/text.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/voxel_grid.h"
#include "modifiers/colour_neighbourhood.h"

namespace {

// Lights a mesh's vertices by marching rays through a voxel copy of it, and gives a mesh a
// pen-drawn look. The dome's apply turns the mesh so that the key light falls straight down -Z,
// builds the grid in that pose, and runs cast_light once per direction over blackened colours. It
// then multiplies the result into the saved colours and turns the mesh back. The grid and the
// vertices must be in the same pose whenever cast_light runs. The drawing style works in one pass:
// it places strokes with add_hatch_stroke first, and only then moves and shades the vertices.
constexpr int32_t k_min_subdivs = 4;
constexpr int32_t k_max_subdivs = 196;
// The drawing style gives up placing strokes after this many picks per stroke.
constexpr int32_t k_picks_per_stroke = 20;

bool finite_vec(const cVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// True when the march from voxel (fx, fy, fz) along -d reaches a set voxel
// after having left the solid part it starts in.
bool shadowed(const cVoxel_grid& grid, float fx, float fy, float fz, const cVec3& d, long long max_steps)
{
    // A vertex starts inside the voxels of its own surface, so set voxels count as blockers only
    // after one empty voxel. Cells read as set, set, empty, set give shadow at the fourth; set,
    // set, empty and then the grid's edge give light.
    bool in_solid = true;
    for (long long step = 0; step < max_steps; ++step) {
        // The step comes before the test, so the starting voxel itself is never read.
        fx -= d.x;
        fy -= d.y;
        fz -= d.z;
        // Leaving the grid (below 0 once truncated, or at or above a count) means lit.
        if (fx <= -1.0f || fy <= -1.0f || fz <= -1.0f) return false;
        // The cast cuts towards zero, so a coordinate of -0.5 still counts as cell 0. That is why
        // the test above compares with -1 and not with 0.
        const int i = static_cast<int>(fx), j = static_cast<int>(fy), l = static_cast<int>(fz);
        if (!grid.in_range(i, j, l)) return false;
        const bool set = grid.get(i, j, l) != 0;
        if (in_solid) {
            if (!set) in_solid = false;
        } else if (set) {
            return true;
        }
    }
    return false;
}

} // namespace

void cast_light(const cVec3& direction, const cVoxel_grid& grid, cMesh& mesh, const cColor_rgba& light, float amount,
                bool scale_only)
{
    const long long count = static_cast<long long>(mesh.vertices.size());
    const float largest = std::max({std::fabs(direction.x), std::fabs(direction.y), std::fabs(direction.z)});
    // Every step moves at least `largest` voxels along one axis, so this
    // many steps leave the grid; a zero or broken direction lights nothing.
    const bool can_march = grid.voxel_count() > 0 && finite_vec(direction) && largest > 0.0f;
    // For a grid of 100 x 100 x 50 the sum is 253: a largest component of 1 allows 255 steps, one
    // of 0.5 allows 508. The added 3 and 2 cover rounding and the starting cell.
    const long long max_steps =
        can_march ? static_cast<long long>(static_cast<float>(grid.nx() + grid.ny() + grid.nz() + 3) / largest) + 2
                  : 0;
    // Rays end after very different numbers of steps, so the work is handed out in small chunks.
    // The pointer stays valid because nothing in the loop resizes the vertex array.
    cMesh_vertex* vertices = mesh.vertices.data();
#pragma omp parallel for schedule(dynamic, 256) if (count > static_cast<long long>(k_parallel_vertices))
    for (long long n = 0; n < count; ++n) {
        cMesh_vertex& v = vertices[n];
        float f = 0.0f;
        if (can_march) {
            int x = 0, y = 0, z = 0;
            // The march starts from whole voxel indices, so all vertices in one voxel follow the
            // same ray for a given direction.
            grid.voxel_indices(v.position, x, y, z);
            // The direction is not normalised, so f can exceed 1. For (1, 1, -0.25), of length
            // about 1.44, a normal facing straight against it gives f of about 1.44 before amount
            // scales it.
            f = -v.normal.dot(direction);
            // Written as a negation so that a NaN is also treated as unlit. It stands before the
            // march, so vertices turned away from the light cost no steps.
            if (!(f > 0.0f) ||
                shadowed(grid, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), direction, max_steps))
                f = 0.0f;
        }
        // The two modes differ for unlit vertices: with f at 0, scaling turns r, g and b black,
        // while the blend leaves the colour as it was.
        if (scale_only)
            v.colour.scale_rgb_clamped(f * amount);
        else
            v.colour.lerp(v.colour, light, f * amount);
    }
    mesh.vbo_current = 0;
}

void add_hatch_stroke(cMesh& output, cCoord_frame frame, float width_factor, float length)
{
    // Both passes can stretch the stroke, together up to 2.25 times its length.
    for (int k = 0; k < 2; ++k)
        if (random_int(0, 100) > 90) length *= random_float(1.0f, 1.5f);
    const float half_width = random_float(0.25f, 0.5f);
    const float k = random_float(1.0f, 1.5f);
    const float total = width_factor * length * k;
    // The factor k is in both total and segments, so it cancels out of step: a larger k adds quads
    // and does not lengthen them. With width_factor 1, k = 1 gives 9 quads, and k = 1.5 gives 13.5
    // segments, which the loop rounds up to 14 quads.
    const float segments = (width_factor * 8.0f + 1.0f) * k;
    // The angle starts within -16..16, grows to at most 24 either way, and with the occasional
    // last factor to at most 96.
    float angle = random_float(0.0f, 32.0f) - 16.0f;
    angle *= random_float(1.0f, 1.5f);
    if (random_int(0, 10) > 6) angle *= random_float(0.1f, 4.0f);
    if (!(segments > 0.0f)) return;

    const float step = total / segments;
    const float turn = angle / segments;
    cMesh strip;
    const cVec3 zero{0.0f, 0.0f, 0.0f};
    for (int t = 0; static_cast<float>(t) < segments; ++t) {
        const cVec3 y_hat = frame.y_axis(1.0f);
        const cVec3 z_hat = frame.z_axis(1.0f);
        const float tf = static_cast<float>(t);
        const cVec3 side = y_hat * half_width;
        // Distances are measured from the frame's origin along the already turned Z axis, not from
        // the end of the previous quad.
        const cVec3 near = z_hat * (tf * step);
        const cVec3 far = z_hat * ((tf + 1.0f) * step);
        // The divisor is one more than segments, so the last quad still shows: with 9 segments
        // alpha runs from 255 at t = 0 to about 51 at t = 8.
        const float alpha = (1.0f - tf / (segments + 1.0f)) * 255.0f;
        const cColor_rgba colour{0, 0, 0, static_cast<uint8_t>(std::clamp(alpha, 0.0f, 255.0f))};
        cMesh_vertex p, q, r, s;
        p.init_pos_normal_colour(frame.origin + side + near, zero, colour);
        q.init_pos_normal_colour(frame.origin + side + far, zero, colour);
        r.init_pos_normal_colour(frame.origin - side + far, zero, colour);
        s.init_pos_normal_colour(frame.origin - side + near, zero, colour);
        strip.add_quad_with_vertices(s, r, q, p, true);
        frame.rotate_own_axes(turn, 0.0f, 0.0f);
    }
    output.append(strip, false);
}

// ---- Dome Light ------------------------------------------------------------------------

cMDF_clr_light_dome::cMDF_clr_light_dome()
    : cMDF_clr_light_dome(k_max_subdivs, cColor_rgba{255, 220, 210, 255}, cColor_rgba{150, 180, 255, 255}, 15.0f,
                          -45.0f, 0.25f, true)
{
}

cMDF_clr_light_dome::cMDF_clr_light_dome(int32_t subdivs, const cColor_rgba& key, const cColor_rgba& dome, float tilt,
                                         float rotation, float around_brightness, bool blur_after)
    : dome_colour(dome), key_colour(key)
{
    set_name_and_id("Dome Light HX 1.6", 7502);
    // The indexes given here are the ones apply reads, so a change of order must be made in both
    // places.
    int_params.add_int_param(0, "Subdivs", subdivs, k_min_subdivs, k_max_subdivs);
    float_params.add_float_param(0, "Dome height", 0.25f, 0.0f, 1.0f);
    float_params.add_float_param(1, "Light angle tilt", tilt, -90.0f, 90.0f);
    float_params.add_float_param(2, "Light angle rotation", rotation, -180.0f, 180.0f);
    float_params.add_float_param(3, "Aroung Light brightness", around_brightness, 0.0f, 1.0f);
    bool_params.add_bool_param(0, "Blur after", blur_after ? 1 : 0, 0, 1);
    set_work_mode(work_mode_per_vertex);
}

cModificator* cMDF_clr_light_dome::clone() const { return new cMDF_clr_light_dome(*this); }

void cMDF_clr_light_dome::apply(cMesh& mesh)
{
    // Cleared before the early return, so a failure of an earlier run does not linger on an empty
    // mesh.
    failed = 0;
    if (mesh.vertices.empty()) return;

    cVec3 light{0.0f, 0.0f, 1.0f};
    // Tilt has to come before rotation: turning the untilted (0, 0, 1) about Z would leave it
    // where it is.
    light.rotate_euler({-float_params[1].get(), 0.0f, 0.0f});
    light.rotate_euler({0.0f, 0.0f, -float_params[2].get()});
    light.normalize();
    const cCoord_frame identity;
    // The turn is a component of the unit vector times 45, so it stays within 45 either way. Tilt
    // 15 without rotation gives a light.y of size 0.259 and a turn of about 11.6.
    const float turn_x = light.x * 45.0f, turn_y = light.y * 45.0f;
    // Undoes the two turns in reverse order, since rotations about different axes do not commute.
    auto turn_back = [&] {
        mesh.rotate_in_frame(0.0f, -turn_y, 0.0f, identity);
        mesh.rotate_in_frame(-turn_x, 0.0f, 0.0f, identity);
    };
    mesh.rotate_in_frame(turn_x, 0.0f, 0.0f, identity);
    mesh.rotate_in_frame(0.0f, turn_y, 0.0f, identity);

    // Measured after the turn, because the grid's axes are those of the turned pose.
    cBox_bounds box = mesh.bounds(true);
    const int32_t subdivs = std::clamp(int_params[0].get(), k_min_subdivs, k_max_subdivs);
    const float cell = box.diagonal() / static_cast<float>(subdivs);
    // A flat mesh has an axis without extent, on which no voxel index is
    // defined (0 / 0); one voxel's thickness gives every vertex index 0 there.
    const float thickness = cell > 0.0f ? cell : 1.0f;
    thicken_flat_axes(box, thickness);
    cVoxel_grid grid;
    std::vector<cColor_rgba> saved;
    try {
        if (!grid.init(box, cell) || !grid.add_mesh(mesh, box, false)) {
            turn_back();
            mark_failed();
            return;
        }
        // A mesh of one point has no extent: refining to a zero cell would
        // split every quad on every pass.
        const cVec3 up{0.0f, 0.0f, 1.0f};
        if (cell > 0.0f) mesh.refine_large_quads(cell, &up, 12);
        check_mesh_allocation(mesh.vertices.size() * sizeof(cColor_rgba));
        saved.resize(mesh.vertices.size());
        // Copied after refining, which can add vertices: the final multiply pairs saved[i] with
        // vertices[i].
        for (size_t i = 0; i < saved.size(); ++i) saved[i] = mesh.vertices[i].colour;
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        turn_back();
        mark_failed();
        return;
    }
    // The lights build up from black. This waits until the copy above is complete, because the old
    // colours are needed again for the multiply.
    for (cMesh_vertex& v : mesh.vertices) v.colour = cColor_rgba{0, 0, 0, 255};

    const float brightness = float_params[3].get();
    if (brightness != 0.0f) {
        const float h = float_params[0].get();
        // Four directions run along the axes and four along the diagonals. Dome height 0 makes
        // them horizontal; 1 makes the first four fall at 45 degrees.
        const cVec3 directions[8] = {{1, 0, -h},  {-1, 0, -h}, {0, 1, -h},  {0, -1, -h},
                                     {1, 1, -h},  {-1, -1, -h}, {-1, 1, -h}, {1, -1, -h}};
        for (const cVec3& d : directions) cast_light(d, grid, mesh, dome_colour, brightness, false);
    }
    // The key light comes last because each call blends over the result so far: where f is 1 it
    // replaces the dome light entirely, and in its shadow the dome light stays.
    cast_light({0.0f, 0.0f, -1.0f}, grid, mesh, key_colour, 1.0f, false);

    for (size_t i = 0; i < saved.size(); ++i) {
        cColor_rgba& lit = mesh.vertices[i].colour;
        const cColor_rgba& old = saved[i];
        // The lit colour acts as a factor of lit / 255, rounded down: old 200 and lit 128 give
        // 100, and lit 255 keeps the old value.
        lit.r = static_cast<uint8_t>(static_cast<int>(old.r) * lit.r / 255);
        lit.g = static_cast<uint8_t>(static_cast<int>(old.g) * lit.g / 255);
        lit.b = static_cast<uint8_t>(static_cast<int>(old.b) * lit.b / 255);
        lit.a = old.a;
    }
    turn_back();

    if (bool_params[0].get()) {
        cMDF_clr_blur blur;
        blur.float_params[0].set(0.015f);
        blur.float_params[1].set(1.0f);
        blur.apply(mesh);
        // A failed blur is reported although the lighting is already in the mesh.
        if (blur.failed) failed = 1;
    }
    grid.release_voxel_cells();
    mesh.vbo_current = 0;
}

char* cMDF_clr_light_dome::description(char* buffer) { return text_copy(buffer, "fill with dome lighting."); }

// ---- Drawing style -----------------------------------------------------------------------

cMDF_clr_drawing_renderstyle::cMDF_clr_drawing_renderstyle()
{
    set_name_and_id("Drawing 1.6", 7113);
    set_work_mode(work_mode_per_vertex);
}

cModificator* cMDF_clr_drawing_renderstyle::clone() const { return new cMDF_clr_drawing_renderstyle(*this); }

void cMDF_clr_drawing_renderstyle::process(cMesh& mesh)
{
    if (mesh.vertices.empty() || mesh.quads.empty() || stroke_count < 4) return;
    light_direction.normalize();
    const cVec3 l = light_direction;
    const cBox_bounds box = mesh.bounds(true);
    // More strokes make each one shorter: a diagonal of 100 with 400 strokes gives 100 / 20 * 0.5
    // = 2.5.
    const float length = box.diagonal() / static_cast<float>(std::sqrt(static_cast<double>(stroke_count))) * 0.5f;

    const int faces = static_cast<int>(mesh.face_count());
    // Widened before multiplying, since a large stroke count times 20 can pass the 32-bit range.
    const long long max_picks = static_cast<long long>(stroke_count) * k_picks_per_stroke;
    int32_t placed = 0;
    for (long long pick = 0; pick < max_picks && placed < stroke_count; ++pick) {
        const int face = random_int(0, faces - 1);
        const uint32_t index = mesh.quads[4 * static_cast<size_t>(face)];
        if (index >= mesh.vertices.size()) continue;  // a removed face
        cMesh_vertex& v = mesh.vertices[index];
        v.normal.normalize();
        const cVec3 n = v.normal;
        const float f = n.dot(l);
        // Rejected faces still use up a pick, so a mesh with few suitable normals ends the loop at
        // max_picks with fewer strokes.
        if (!(f >= -0.7f && f <= 0.2f)) continue;
        const cVec3 p = v.position;
        cVec3 t;
        // The triangle's edges from p run along l and n, so t is perpendicular to both. The range
        // test above has already ruled out normals parallel to the light, for which the triangle
        // would have no area.
        triangle_normal(t, p, p + l, p + n);
        cCoord_frame frame;
        frame.set_from_points(p, p + t, p + n);
        // The width factor runs from 0.3 at f = -0.7 to 1.2 at f = 0.2, so strokes get longer as
        // the normal turns along l.
        add_hatch_stroke(output, frame, std::fabs(f + 1.0f), length);
        ++placed;
    }

    // Runs after the strokes are placed, so they keep the old surface positions and stand one unit
    // outside the sunken mesh.
    for (cMesh_vertex& v : mesh.vertices) {
        cVec3 unit = v.normal;
        unit.normalize();
        v.position.subtract(unit);
        const float e = v.normal.dot(l);
        // An e of 0.3 scales the colour by about 0.22, while from 0.4 upwards it is left alone.
        if (std::fabs(e) < 0.4f) {
            // e^1.25 has no real value below 0; those vertices go black.
            const float factor = e >= 0.0f ? static_cast<float>(std::pow(static_cast<double>(e), 1.25)) : 0.0f;
            v.colour.scale_rgb_clamped(factor);
        }
        // The blend grows from 0 at e = -0.95 to 0.2 at e = -1, so the strongest highlight is a
        // fifth of the way to white.
        if (e < -0.95f) v.colour.lerp(v.colour, cColor_rgba{255, 255, 255, 255}, (e + 0.95f) / -0.050000012f * 0.2f);
        v.colour.a = 255;
    }
    mesh.vbo_current = 0;
}

char* cMDF_clr_drawing_renderstyle::description(char* buffer) { return text_copy(buffer, "tst HX 1.6"); }

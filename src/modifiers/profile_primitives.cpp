// RectTube, Tube and Chmf.Box.
//
// A RectTube is a profile of closed rounded-rectangle rings, one path each,
// stacked along the frame's Z: for a hollow tube outer bottom rim, outer
// lower wall, outer upper wall, outer top rim, inner top rim, inner upper
// wall, inner lower wall, inner bottom rim. "To surface" joins neighbouring
// rings, and with the loop the inner bottom rim back to the outer one, so
// the tube is closed. A solid block has no inner rings; its rings are turned
// into paths across them (one per ring position, bottom to top) and capped.
//
// Memory: the kernel's out-of-memory errors propagate out of `process`; the
// apply pipeline catches them, marks the modifier failed and keeps the
// target as it was.
#include "modifiers/profile_primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "foundation/scalar.h"
#include "modifiers/plane_cuts.h"
#include "modifiers/primitives.h"
#include "modifiers/surface_builders.h"

namespace {

constexpr float k_smallest_normal = 1.1754944e-38f;

// One closed rounded rectangle centred on the local Z axis, as a new path;
// corner_starts as cPath::append_rounded_rect gives them.
void add_ring(cMulti_path& rings, float z, float w, float d, float r, int32_t segments, int* corner_starts)
{
    rings.paths.emplace_back();
    rings.paths.back().append_rounded_rect(0.0f, 0.0f, z, w, d, r, segments, true, corner_starts);
}

// ---- rims of no width ----------------------------------------------------------------
//
// Where the inner widths plus both rims make the outer width on an axis, the
// inner rim ring runs on the outer rim ring along the two straight sides
// across that axis: the rim there has no width. Its face along such a side
// has its four corners on one line and no area, so the surface leaves it out
// and the mesh is open: the outer chamfer's edge along the side is longer
// than the inner chamfer's, and the two short rim edges between them have no
// second face. Every ring therefore gets two more points on that side, so
// that all rings keep one layout: on the rings of the side with the longer
// rim edge they cut the side where the shorter rim edge ends (the rim ring
// itself takes the shorter rim ring's end points), and the rings of the
// other side repeat their end points. Rim faces along the side then have at
// most two distinct corners and go without opening anything, every other
// face along it shares its edges, and the shape stays as the rings give it.
// With no chamfers the inner wall lies on the outer wall along such a side;
// those faces are paired and left out afterwards.

// The places of a hollow profile's rings in the multi-path. outer holds the
// bottom rim, lower wall, upper wall and top rim; inner the top rim, upper
// wall, lower wall and bottom rim; outer[k] faces inner[3 - k]. A profile
// without its lower part has -1 for the outer bottom rim and lower wall.
struct cProfile_places {
    std::array<int, 4> outer;
    std::array<int, 4> inner;
};

float coordinate(const cVec3& p, int axis) { return axis == 0 ? p.x : p.y; }
void set_coordinate(cVec3& p, int axis, float value) { (axis == 0 ? p.x : p.y) = value; }

// One straight side of every ring, from point end - 1 to point end.
// Returns true when it laid an inner wall onto the outer one there.
bool meet_rims_on_side(cMulti_path& rings, const cProfile_places& places, size_t end, int across, float tolerance)
{
    const int along = 1 - across;
    const size_t i = end - 1, j = end;
    auto ring = [&](int k) -> std::vector<cPath_point>& { return rings.paths[static_cast<size_t>(k)].points; };
    auto at = [](const std::vector<cPath_point>& r, size_t k) -> const cVec3& { return r[k].frame.origin; };
    auto straight = [&](const std::vector<cPath_point>& r) {
        return coordinate(at(r, i), across) == coordinate(at(r, j), across);
    };
    // Writes one coordinate of an end point; the ring's first point and its
    // closing copy stay one.
    auto set_end = [](std::vector<cPath_point>& r, size_t k, int axis, float value) {
        set_coordinate(r[k].frame.origin, axis, value);
        if (k == 0 || k + 1 == r.size()) {
            set_coordinate(r.front().frame.origin, axis, value);
            set_coordinate(r.back().frame.origin, axis, value);
        }
    };
    auto near = [&](float a, float b) { return std::fabs(a - b) <= tolerance; };

    const std::vector<cPath_point>& outer_rim = ring(places.outer[3]);
    const std::vector<cPath_point>& inner_rim = ring(places.inner[0]);
    if (!straight(outer_rim) || !straight(inner_rim)) return false;
    if (!near(coordinate(at(inner_rim, i), across), coordinate(at(outer_rim, i), across))) return false;

    // Inner rings on the outer ones' side line are put exactly onto it.
    bool walls_on_each_other = false;
    for (int k = 0; k < 4; ++k) {
        const int o = places.outer[static_cast<size_t>(k)], n = places.inner[static_cast<size_t>(3 - k)];
        if (o < 0 || !straight(ring(o)) || !straight(ring(n))) continue;
        const float line = coordinate(at(ring(o), i), across);
        if (!near(coordinate(at(ring(n), i), across), line)) continue;
        set_end(ring(n), i, across, line);
        set_end(ring(n), j, across, line);
        walls_on_each_other = walls_on_each_other || k == 2;
    }

    const float outer_length = std::fabs(coordinate(at(outer_rim, j), along) - coordinate(at(outer_rim, i), along));
    const float inner_length = std::fabs(coordinate(at(inner_rim, j), along) - coordinate(at(inner_rim, i), along));
    if (near(outer_length, inner_length)) {
        // The rim edges end together: facing rings on one line take the same end points.
        for (int k = 0; k < 4; ++k) {
            const int o = places.outer[static_cast<size_t>(k)], n = places.inner[static_cast<size_t>(3 - k)];
            if (o < 0) continue;
            for (const size_t e : {i, j}) {
                const cVec3& p = at(ring(o), e);
                const cVec3& q = at(ring(n), e);
                if (coordinate(q, across) == coordinate(p, across) && near(coordinate(q, along), coordinate(p, along)))
                    set_end(ring(n), e, along, coordinate(p, along));
            }
        }
        return walls_on_each_other;
    }

    const bool outer_longer = outer_length > inner_length;
    const std::vector<cPath_point>& shorter_rim = outer_longer ? inner_rim : outer_rim;
    const float cut_i = coordinate(at(shorter_rim, i), along), cut_j = coordinate(at(shorter_rim, j), along);
    auto is_outer = [&](int k) { return std::find(places.outer.begin(), places.outer.end(), k) != places.outer.end(); };
    // The rim ring facing a rim ring, when the profile has it; -1 for the others.
    auto facing_rim = [&](int k) {
        if (k == places.outer[3]) return places.inner[0];
        if (k == places.inner[0]) return places.outer[3];
        if (k == places.outer[0]) return places.inner[3];
        if (k == places.inner[3]) return places.outer[0];
        return -1;
    };
    // Every cut is worked out before any ring grows.
    std::vector<std::array<cVec3, 2>> cuts(rings.paths.size());
    for (size_t k = 0; k < rings.paths.size(); ++k) {
        const int r = static_cast<int>(k);
        const std::vector<cPath_point>& points = ring(r);
        std::array<cVec3, 2>& cut = cuts[k];
        cut = {at(points, i), at(points, j)};
        if (is_outer(r) != outer_longer) continue;  // the shorter side repeats its end points
        const int facing = facing_rim(r);
        if (facing >= 0) {
            // A rim ring takes the facing rim's end points themselves (at its own height).
            for (size_t e = 0; e < 2; ++e) {
                const cVec3& q = at(ring(facing), e == 0 ? i : j);
                cut[e].x = q.x;
                cut[e].y = q.y;
            }
            continue;
        }
        const float lo = std::min(coordinate(cut[0], along), coordinate(cut[1], along));
        const float hi = std::max(coordinate(cut[0], along), coordinate(cut[1], along));
        set_coordinate(cut[0], along, std::clamp(cut_i, lo, hi));
        set_coordinate(cut[1], along, std::clamp(cut_j, lo, hi));
    }
    for (size_t k = 0; k < rings.paths.size(); ++k) {
        cPath& path = rings.paths[k];
        cPath_point first = path.points[i], second = path.points[j];
        first.frame.origin = cuts[k][0];
        second.frame.origin = cuts[k][1];
        path.points.insert(path.points.begin() + static_cast<std::ptrdiff_t>(j), {first, second});
        for (size_t e = j; e <= j + 2; ++e) path.update_frame(static_cast<int>(e));
    }
    return walls_on_each_other;
}

// Leaves out every pair of faces with the same corners facing opposite
// ways, and the vertices no face uses any more. Sorting: O(F log F).
void drop_faces_lying_on_each_other(cMesh& mesh)
{
    const size_t n = mesh.vertices.size();
    struct cCandidate {
        std::array<cVec3, 4> corners;  // sorted
        cVec3 normal;
        size_t face;
    };
    auto before = [](const cVec3& a, const cVec3& b) {
        if (a.x != b.x) return a.x < b.x;
        if (a.y != b.y) return a.y < b.y;
        return a.z < b.z;
    };
    auto key_before = [&](const cCandidate& a, const cCandidate& b) {
        return std::lexicographical_compare(a.corners.begin(), a.corners.end(), b.corners.begin(), b.corners.end(),
                                            before);
    };
    std::vector<cCandidate> faces;
    faces.reserve(mesh.face_count());
    for (size_t f = 0; f < mesh.face_count(); ++f) {
        const uint32_t* q = &mesh.quads[4 * f];
        if (q[0] >= n || q[1] >= n || q[2] >= n || q[3] >= n) continue;
        cCandidate c;
        for (size_t k = 0; k < 4; ++k) c.corners[k] = mesh.vertices[q[k]].position;
        c.normal = vec3_cross(c.corners[2] - c.corners[0], c.corners[3] - c.corners[1]);
        c.face = f;
        std::sort(c.corners.begin(), c.corners.end(), before);
        faces.push_back(c);
    }
    std::sort(faces.begin(), faces.end(), [&](const cCandidate& a, const cCandidate& b) {
        if (key_before(a, b)) return true;
        if (key_before(b, a)) return false;
        return a.face < b.face;
    });
    bool dropped = false;
    std::vector<size_t> with, against;
    for (size_t start = 0; start < faces.size();) {
        size_t stop = start + 1;
        while (stop < faces.size() && !key_before(faces[start], faces[stop])) ++stop;
        // Faces facing as the group's first one and those facing the other
        // way, paired off in face order.
        with.clear();
        against.clear();
        for (size_t c = start; c < stop; ++c)
            (vec3_dot(faces[c].normal, faces[start].normal) > 0.0f ? with : against).push_back(faces[c].face);
        for (size_t k = 0; k < std::min(with.size(), against.size()); ++k)
            for (const size_t f : {with[k], against[k]}) {
                for (size_t c = 0; c < 4; ++c) mesh.quads[4 * f + c] = k_removed_index;
                dropped = true;
            }
        start = stop;
    }
    if (dropped) mesh.compact();
}

// The sign of the volume the faces enclose (positive when they are wound
// counter-clockwise seen from outside). Degenerate faces add nothing.
double enclosed_volume_sign(const cMesh& mesh)
{
    const size_t n = mesh.vertices.size();
    double sum = 0.0;
    for (size_t i = 0; i + 3 < mesh.quads.size(); i += 4) {
        const uint32_t* q = &mesh.quads[i];
        if (q[0] >= n || q[1] >= n || q[2] >= n || q[3] >= n) continue;
        const cVec3& a = mesh.vertices[q[0]].position;
        const cVec3& b = mesh.vertices[q[1]].position;
        const cVec3& c = mesh.vertices[q[2]].position;
        const cVec3& d = mesh.vertices[q[3]].position;
        sum += static_cast<double>(vec3_dot(a, vec3_cross(b, c))) + static_cast<double>(vec3_dot(a, vec3_cross(c, d)));
    }
    return sum;
}

// True when the vertex normals point, on the whole, to the side the faces'
// winding turns away from.
bool normals_against_winding(const cMesh& mesh)
{
    const size_t n = mesh.vertices.size();
    double sum = 0.0;
    for (size_t i = 0; i + 3 < mesh.quads.size(); i += 4) {
        const uint32_t* q = &mesh.quads[i];
        if (q[0] >= n || q[1] >= n || q[2] >= n || q[3] >= n) continue;
        const cMesh_vertex* v[4] = {&mesh.vertices[q[0]], &mesh.vertices[q[1]], &mesh.vertices[q[2]],
                                    &mesh.vertices[q[3]]};
        const cVec3 face = vec3_cross(v[2]->position - v[0]->position, v[3]->position - v[1]->position);
        const cVec3 normals = v[0]->normal + v[1]->normal + v[2]->normal + v[3]->normal;
        sum += static_cast<double>(vec3_dot(face, normals));
    }
    return sum < 0.0;
}

// Adds a mesh built apart to the target; false when the append ran out of
// memory (it posts its own message and keeps the target).
bool append_built(cMesh& target, const cMesh& built) { return target.append(built, false); }

} // namespace

// ---- RectTube ----------------------------------------------------------------------

cMDF_create_tubepro::cMDF_create_tubepro(const cCoord_frame& frame) : cMDF_category_create(frame)
{
    set_name_and_id("RectTube", 1008);
    declare_params();
}

cMDF_create_tubepro::cMDF_create_tubepro(const cMDF_create_tubepro& other) : cMDF_create_tubepro(other.gizmo)
{
    for (int k = 0; k < 4; ++k) corner_refs[k] = other.corner_refs[k];
    width_x_outer = other.width_x_outer;
    width_y_outer = other.width_y_outer;
    width_x_inner = other.width_x_inner;
    width_y_inner = other.width_y_inner;
    height = other.height;
    rounding_outer = other.rounding_outer;
    rounding_inner = other.rounding_inner;
    chamfer_outer = other.chamfer_outer;
    chamfer_inner = other.chamfer_inner;
    rounding_segments = other.rounding_segments;
    // A clone stands for the same entry of a stack: it stays switched off
    // or frozen when the source was.
    enabled = other.enabled;
    frozen = other.frozen;
}

cMDF_create_tubepro::~cMDF_create_tubepro() = default;

void cMDF_create_tubepro::declare_params()
{
    float_params.add_bound_float_param("width x (outer)", &width_x_outer, 0.0f, 200.0f);
    float_params.add_bound_float_param("width y (outer)", &width_y_outer, 0.0f, 200.0f);
    float_params.add_bound_float_param("width x (inner)", &width_x_inner, 0.0f, 200.0f);
    float_params.add_bound_float_param("width y (inner)", &width_y_inner, 0.0f, 200.0f);
    float_params.add_bound_float_param("height", &height, 0.0f, 200.0f);
    float_params.add_bound_float_param("chamfer (outer)", &chamfer_outer, 0.0f, 10.0f);
    float_params.add_bound_float_param("chamfer (inner)", &chamfer_inner, 0.0f, 10.0f);
    float_params.add_bound_float_param("rounding (outer)", &rounding_outer, 0.0f, 200.0f);
    float_params.add_bound_float_param("rounding (inner)", &rounding_inner, 0.0f, 200.0f);
    // The int list has no bound declaration: declare, then aim the record at the field.
    int_params.add_int_param(0, "rounding segments", rounding_segments, 0, 32);
    int_params[0].value_ptr = &rounding_segments;
}

cModificator* cMDF_create_tubepro::clone() const { return copy_or_null(*this); }

void cMDF_create_tubepro::process(cMesh&)
{
    output.clear(false, true, false);
    if (!(width_x_outer > 0.0f) || !(width_y_outer > 0.0f)) return;

    // The stored values are clamped, so the panel shows what is built.
    rounding_inner = std::min(rounding_inner, 0.499f * std::min(width_x_inner, width_y_inner));
    rounding_outer = std::min(rounding_outer, 0.499f * std::min(width_x_outer, width_y_outer) - chamfer_outer);
    const float rim = 2.0f * (chamfer_inner + chamfer_outer);
    width_x_inner = std::min(width_x_inner, width_x_outer - rim);
    width_y_inner = std::min(width_y_inner, width_y_outer - rim);

    const float h = height, co = chamfer_outer, ci = chamfer_inner, ro = rounding_outer, ri = rounding_inner;
    const int32_t n = rounding_segments;
    const bool solid = !(width_x_inner > k_smallest_normal && width_y_inner > k_smallest_normal);
    const bool quad = corner_refs[0] && corner_refs[1] && corner_refs[2] && corner_refs[3];

    cMulti_path rings;
    rings.paths.reserve(full_profile ? 8 : 6);
    // Every axis-aligned ring has this layout of corner arcs.
    int corner_starts[4] = {0, 0, 0, 0};
    // An outer ring: a rim (shrunk by the chamfer) or a wall ring.
    auto outer_ring = [&](float z, bool rim_ring) {
        if (quad) {
            rings.paths.emplace_back();
            rings.paths.back().append_rounded_quad_offset(*corner_refs[0], *corner_refs[1], *corner_refs[2],
                                                          *corner_refs[3], rim_ring ? -co : 0.0f, z, ro, n, true);
        } else {
            const float shrink = rim_ring ? 2.0f * co : 0.0f;
            add_ring(rings, z, width_x_outer - shrink, width_y_outer - shrink, ro, n, corner_starts);
        }
    };
    auto inner_ring = [&](float z, float grow) {
        const float w = width_x_inner + grow, d = width_y_inner + grow;
        if (quad) {
            rings.paths.emplace_back();
            rings.paths.back().append_rounded_rect_in_frame(gizmo, 0.0f, 0.0f, z, w, d, ri, n, true);
        } else {
            add_ring(rings, z, w, d, ri, n, corner_starts);
        }
    };
    if (full_profile) {
        outer_ring(-h / 2.0f, true);
        outer_ring(co - h / 2.0f, false);
    }
    outer_ring(h / 2.0f - co, false);
    outer_ring(h / 2.0f, true);
    if (!solid) {
        inner_ring(h / 2.0f, 2.0f * ci);
        inner_ring(h / 2.0f - ci, 0.0f);
        inner_ring(ci - h / 2.0f, 0.0f);
        inner_ring(-h / 2.0f, 2.0f * ci);
    }
    if (solid) {
        cMulti_path across;
        rings.cross_paths(across);
        across.reverse_order();
        rings = std::move(across);
    }
    // Rims of no width along straight sides (see above); the quadrilateral
    // outline has sides of its own directions and is left as it is.
    bool walls_on_each_other = false;
    if (!solid && !quad) {
        const int lower = full_profile ? 2 : 0;
        const cProfile_places places{{full_profile ? 0 : -1, full_profile ? 1 : -1, lower, lower + 1},
                                     {lower + 2, lower + 3, lower + 4, lower + 5}};
        const float tolerance =
            8.0f * std::numeric_limits<float>::epsilon() * std::max(width_x_outer, width_y_outer);
        const size_t count = rings.paths.front().points.size();
        // The sides after the four corners: top, left, bottom (to the next
        // corner's first point) and right (to the closing copy), from the
        // last, so the earlier ones keep their place.
        const size_t ends[4] = {static_cast<size_t>(corner_starts[1]), static_cast<size_t>(corner_starts[2]),
                                static_cast<size_t>(corner_starts[3]), count - 1};
        for (int side = 3; side >= 0; --side)
            if (ends[side] > 0 && meet_rims_on_side(rings, places, ends[side], side % 2 == 0 ? 1 : 0, tolerance))
                walls_on_each_other = true;
    }

    cMesh scratch;
    scratch.paths = std::move(rings);
    const bool loop = full_profile && loop_profile && !solid;
    cMDF_create_surface surface(0, false, loop, solid ? 1 : 0, true);
    surface.apply(scratch);
    scratch.paths.clear();
    if (surface.failed) {
        failed = 1;
        return;
    }
    if (walls_on_each_other) drop_faces_lying_on_each_other(scratch);
    if (!gizmo.is_identity() && !quad) {
        scratch.transform_by_frame(gizmo, true, 1.0f);
        scratch.flip_faces();
    }
    // The rings run counter-clockwise about the frame's Z and the profile
    // climbs the outer wall, so the surface comes out wound inwards, and
    // where rings coincide (no chamfer, no rounding) the normals can end on
    // either side of it. A closed shape is turned to face out, like the Box,
    // and the normals follow the winding.
    const bool closed = solid || loop;
    if (closed && enclosed_volume_sign(scratch) < 0.0) scratch.flip_faces();
    if (normals_against_winding(scratch)) scratch.flip_normals(0);
    if (!append_built(output, scratch)) failed = 1;
}

void cMDF_create_tubepro::help_preset_start()
{
    width_x_outer = 1.0f;
    width_y_outer = 1.0f;
    width_x_inner = 0.1f;
    width_y_inner = 0.1f;
    height = 0.05f;
    rounding_outer = 0.2f;
    rounding_inner = 0.2f;
    chamfer_outer = 0.05f;
    chamfer_inner = 0.05f;
    rounding_segments = 4;
}

void cMDF_create_tubepro::help_preset_end()
{
    width_x_outer = 1.0f;
    width_y_outer = 1.0f;
    width_x_inner = 0.5f;
    width_y_inner = 0.5f;
    height = 1.0f;
    rounding_outer = 0.2f;
    rounding_inner = 0.2f;
    chamfer_outer = 0.05f;
    chamfer_inner = 0.05f;
    rounding_segments = 2;
}

// ---- Tube ------------------------------------------------------------------------

cMDF_create_tube::cMDF_create_tube() : cMDF_create_tube(cCoord_frame(), 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 8) {}

cMDF_create_tube::cMDF_create_tube(const cCoord_frame& frame, float outer, float inner, float height, float factor,
                                   float relative_chamfer, int32_t radial_segments)
    : cMDF_category_create(frame)
{
    set_name_and_id("Tube", 1007);
    float_params.add_float_param(0, "radius outer", outer * factor, 0.0f, k_largest_float);
    float_params.add_float_param(1, "radius inner", inner * factor, 0.0f, k_largest_float);
    float_params.add_float_param(2, "height", height * factor, 0.0f, k_largest_float);
    float_params.add_float_param(3, "chamfer", factor * relative_chamfer, 0.0f, 20.0f);
    int_params.add_int_param(0, "segments radial", radial_segments, 0, 32);
}

cModificator* cMDF_create_tube::clone() const { return copy_or_null(*this); }

void cMDF_create_tube::scale_size_params(float factor)
{
    for (uint32_t i = 0; i < 3; ++i) float_params[i].set(float_params[i].get() * factor);
}

void cMDF_create_tube::set_height(float new_height) { float_params[2].set(new_height); }

void cMDF_create_tube::process(cMesh& mesh)
{
    if (float_params[1].get() > float_params[0].get()) {
        const float inner = float_params[1].get();
        float_params[1].set(float_params[0].get());
        float_params[0].set(inner);
    }
    const float ro = float_params[0].get(), ri = float_params[1].get(), h = float_params[2].get();
    const float c = float_params[3].get();
    const int32_t n = int_params[0].get();
    // With straight corners (no segments) the outline is a square standing
    // on a corner; the turn sets it back on the axes.
    const cCoord_frame frame = n != 0 ? gizmo : gizmo.rotated_copy(0.0f, 0.0f, 45.0f);
    cMDF_create_tubepro tube(frame);
    tube.width_x_outer = ro;
    tube.width_y_outer = ro;
    tube.width_x_inner = ri;
    tube.width_y_inner = ri;
    tube.height = h;
    tube.rounding_outer = k_largest_float;
    tube.rounding_inner = k_largest_float;
    tube.chamfer_outer = std::min(c, 0.5f * std::min(ro, h));
    tube.chamfer_inner = tube.chamfer_outer;
    tube.rounding_segments = n;
    tube.apply(mesh);
    if (tube.failed) failed = 1;
}

void cMDF_create_tube::help_preset_start()
{
    float_params[0].set(1.0f);
    float_params[1].set(0.5f);
    float_params[2].set(0.0f);
    float_params[3].set(0.025f);
}

void cMDF_create_tube::help_preset_end()
{
    float_params[0].set(1.0f);
    float_params[1].set(0.5f);
    float_params[2].set(1.0f);
    float_params[3].set(0.025f);
}

char* cMDF_create_tube::description(char* buffer) { return text_copy(buffer, "tube ch."); }

// ---- Chmf.Box ----------------------------------------------------------------------

cMDF_create_box_chamfered::cMDF_create_box_chamfered()
    : cMDF_create_box_chamfered(cCoord_frame(), 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0, 0, 0, 0)
{
}

cMDF_create_box_chamfered::cMDF_create_box_chamfered(const cCoord_frame& frame, float x, float y, float z,
                                                     float factor, float relative_chamfer,
                                                     int32_t chamfer_segments, int32_t x_segments,
                                                     int32_t y_segments, int32_t z_segments)
    : cMDF_category_create(frame)
{
    set_name_and_id("Chmf.Box", 1006);
    float_params.add_float_param(0, "x scale", x * factor, 0.0f, k_largest_float);
    float_params.add_float_param(1, "y scale", y * factor, 0.0f, k_largest_float);
    float_params.add_float_param(2, "z scale", z * factor, 0.0f, k_largest_float);
    float_params.add_float_param(3, "chamfer", factor * relative_chamfer, 0.0f, 20.0f);
    int_params.add_int_param(0, "chamfer segments", chamfer_segments, 0, 16);
    int_params.add_int_param(1, "x segments", x_segments, 0, 32);
    int_params.add_int_param(2, "y segments", y_segments, 0, 32);
    int_params.add_int_param(3, "z segments", z_segments, 0, 32);
}

cModificator* cMDF_create_box_chamfered::clone() const { return copy_or_null(*this); }

void cMDF_create_box_chamfered::scale_size_params(float factor)
{
    for (uint32_t i = 0; i < 3; ++i) float_params[i].set(float_params[i].get() * factor);
}

void cMDF_create_box_chamfered::set_height(float new_height) { float_params[2].set(new_height); }

float cMDF_create_box_chamfered::chamfer_radius() const
{
    const float x = float_params[0].get(), y = float_params[1].get(), z = float_params[2].get();
    return std::min(float_params[3].get(), 0.5f * std::min(x, std::min(y, z)));
}

cMDF_create_tubepro cMDF_create_box_chamfered::chamfered_block(float r) const
{
    cMDF_create_tubepro block(gizmo);
    block.width_x_outer = float_params[0].get();
    block.width_y_outer = float_params[1].get();
    block.width_x_inner = 0.0f;
    block.width_y_inner = 0.0f;
    block.height = float_params[2].get();
    block.rounding_outer = r;
    block.rounding_inner = 0.0f;
    block.chamfer_outer = r;
    block.chamfer_inner = 0.0f;
    block.rounding_segments = 0;
    return block;
}

void cMDF_create_box_chamfered::process(cMesh& mesh)
{
    const float x = float_params[0].get(), y = float_params[1].get(), z = float_params[2].get();
    const float c = float_params[3].get();
    const int32_t k = int_params[0].get();

    // Built apart and appended: the weld and the cuts below must not reach
    // the geometry the target already holds.
    cMesh built;
    if (c == 0.0f) {
        cMDF_create_box box(gizmo, x, y, z, 1, 1, 1, 1.0f, true);
        box.apply(built);
        if (box.failed || !append_built(mesh, built)) failed = 1;
        return;
    }
    const float r = chamfer_radius();
    if (k <= 0) {
        cMDF_create_tubepro block = chamfered_block(r);
        block.apply(built);
        if (block.failed) {
            failed = 1;
            return;
        }
    } else {
        cMDF_create_sphere sphere(gizmo, r, std::clamp(k + 1, 2, 128));
        sphere.apply(built);
        cMDF_elongate elongate(gizmo, x - 2.0f * r, y - 2.0f * r, z - 2.0f * r, 0.0f, 0.0f, 0.0f, false, true, true);
        if (!sphere.failed) elongate.apply(built);
        if (sphere.failed || elongate.failed) {
            failed = 1;
            return;
        }
        built.weld_coincident(false);
        // Elongate rebuilds the normals from the faces, which leaves them
        // against the winding (inward here). The cuts below wind every fragment
        // they add to follow its corner normals, so the fragments would come out
        // reversed against their uncut neighbours: the normals are turned to
        // follow the winding first, as the block construction leaves them.
        if (normals_against_winding(built)) built.flip_normals(0);
    }
    // The cut ranges use the chamfer as stored, not the clamped radius.
    cMDF_cutgrid grid(gizmo, x - 2.0f * c, y - 2.0f * c, z - 2.0f * c, int_params[1].get(), int_params[2].get(),
                      int_params[3].get());
    grid.apply(built);
    if (grid.failed || !append_built(mesh, built)) failed = 1;
}

void cMDF_create_box_chamfered::help_preset_start()
{
    float_params[0].set(1.0f);
    float_params[1].set(1.0f);
    float_params[2].set(0.0f);
    float_params[3].set(0.1f);
}

void cMDF_create_box_chamfered::help_preset_end()
{
    for (uint32_t i = 0; i < 3; ++i) float_params[i].set(1.0f);
    float_params[3].set(0.1f);
}

char* cMDF_create_box_chamfered::description(char* buffer) { return text_copy(buffer, "chamfered box"); }

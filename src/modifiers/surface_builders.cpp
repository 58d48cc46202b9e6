// "To surface" and the builders that make paths for it: tubes along paths
// and surfaces of revolution.
#include "modifiers/surface_builders.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include "foundation/random.h"
#include "foundation/scalar.h"
#include "foundation/vec3.h"

namespace {

// Row i of the surface: its first vertex and its point count.
struct cSurface_row {
    uint32_t first;
    uint32_t count;
};

// Quads joining row a to row b over the first min(count) points of both,
// each row from its own first vertex. For rows of equal counts this is the
// plain grid (i a + j, (i + 1) a + j, ...); for unequal ones no index can
// leave its row.
void join_rows(std::vector<uint32_t>& quads, const cSurface_row& a, const cSurface_row& b)
{
    const uint32_t m = std::min(a.count, b.count);
    for (uint32_t j = 0; j + 1 < m; ++j)
        quads.insert(quads.end(), {a.first + j, b.first + j, b.first + j + 1, a.first + j + 1});
}

} // namespace

// ---- To surface --------------------------------------------------------------------

cMDF_create_surface::cMDF_create_surface() : cMDF_create_surface(5, false, false, 0, true) {}

cMDF_create_surface::cMDF_create_surface(int32_t optimization_threshold, bool smooth, bool loop, int32_t holes,
                                         bool normals)
{
    set_name_and_id("To surface", 1021);
    int_params.add_int_param(0, "optimization thres", optimization_threshold, 1, 30);
    bool_params.add_bool_param(0, "smooth", smooth ? 1 : 0, 0, 1);
    bool_params.add_bool_param(1, "loop", loop ? 1 : 0, 0, 1);
    int_params.add_int_param(1, "holes", holes, 0, 2);
    show_preview = 1;
    normals_30 = normals ? 1 : 0;
}

cModificator* cMDF_create_surface::clone() const { return copy_or_null(*this); }

void cMDF_create_surface::process(cMesh& mesh)
{
    cMulti_path& paths = mesh.paths;
    if (bool_params[0].get()) paths = paths.to_bezier();
    const size_t n = paths.paths.size();
    if (n < 2 || paths.paths.front().points.size() < 2) return;
    const bool loop = bool_params[1].get() != 0;
    int32_t holes = int_params[1].get();
    if (holes < 0 || holes > 3) holes = 0;

    const size_t total = static_cast<size_t>(paths.total_points());
    cMesh scratch;
    scratch.reserve_vertices(total);
    scratch.reserve_quads(4 * total);

    // Rows of vertices, one per path.
    std::vector<cSurface_row> rows(n);
    std::vector<uint32_t> firsts, lasts;
    if (holes != 0) {
        firsts.reserve(n);
        lasts.reserve(n);
    }
    const float u_divisor = static_cast<float>(n - 1);
    for (size_t i = 0; i < n; ++i) {
        const std::vector<cPath_point>& points = paths.paths[i].points;
        const size_t c = points.size();
        rows[i] = {static_cast<uint32_t>(scratch.vertices.size()), static_cast<uint32_t>(c)};
        const float u = static_cast<float>(i) / u_divisor;
        // A one-point row has no length to spread v over: it gets 0.
        const float v_divisor = c > 1 ? static_cast<float>(c - 1) : 1.0f;
        for (size_t j = 0; j < c; ++j) {
            cMesh_vertex v;
            v.init_pos(points[j].frame.origin);
            v.uv[0] = u;
            v.uv[1] = c > 1 ? static_cast<float>(j) / v_divisor : 0.0f;
            scratch.vertices.push_back(v);
        }
        if (holes != 0 && c > 0) {
            firsts.push_back(rows[i].first);
            lasts.push_back(rows[i].first + rows[i].count - 1);
        }
    }

    // Caps of their own: copies of the end vertices, so the cap edges stay hard.
    if (holes == 2) {
        scratch.reserve_vertices(scratch.vertices.size() + firsts.size() + lasts.size());
        for (std::vector<uint32_t>* list : {&firsts, &lasts})
            for (uint32_t& index : *list) {
                const cMesh_vertex copy = scratch.vertices[index];
                index = static_cast<uint32_t>(scratch.vertices.size());
                scratch.vertices.push_back(copy);
            }
    }
    if (holes == 1 || holes == 2) {
        scratch.add_polygon_as_quads(firsts, true, false, nullptr);
        scratch.add_polygon_as_quads(lasts, false, false, nullptr);
    } else if (holes == 3) {
        scratch.bridge_loops(firsts, lasts, false, false);
    }

    for (size_t i = 0; i + 1 < n; ++i) join_rows(scratch.quads, rows[i], rows[i + 1]);
    if (loop) join_rows(scratch.quads, rows[n - 1], rows[0]);
    scratch.sync_mask_sizes();

    scratch.compute_normals(false);
    if (paths.mean_path().runs_against_box())
        scratch.flip_faces();
    else
        scratch.flip_normals(0);

    mesh.append(scratch, false);
    paths.clear();
}

// ---- rings -------------------------------------------------------------------------

void append_ellipse_to_path(cPath& path, const cCoord_frame& frame, float radius, int32_t count, float start_angle,
                            float x_factor, float y_factor)
{
    // The integer angle steps by whole part of (g + 360 / k): a count above
    // 360 would step by 0 and a negative one backwards, neither ending.
    if (count <= 0) return;
    count = std::min(count, 360);
    const float step = 360.0f / static_cast<float>(count);
    const cVec3 x_axis = frame.x_axis(1.0f), y_axis = frame.y_axis(1.0f);
    const float rx = radius * x_factor, ry = radius * y_factor;
    path.points.reserve(path.points.size() + static_cast<size_t>(count) + 1);
    for (int32_t g = 0; g < 361; g = static_cast<int32_t>(static_cast<float>(g) + step)) {
        const float a = static_cast<float>(g) + start_angle;
        cVec3 p = frame.origin;
        p.add(x_axis * (cos_deg(a) * rx));
        p.add(y_axis * (sin_deg(a) * ry));
        // Every channel 1 without a noise draw: rings are made inside the
        // parallel tube loop, where the shared engine must not be drawn.
        cPath_point point(cPath_point::no_draw_t{});
        point.frame.origin = p;
        point.frame.z_end = p + cVec3{0.0f, 0.0f, 1.0f};
        point.frame.y_end = p + cVec3{0.0f, 1.0f, 0.0f};
        point.frame.update_x_end();
        point.weight = 1.0f;
        path.points.push_back(point);
    }
}

// ---- tubes -------------------------------------------------------------------------

namespace {

// The ring of a tube at one frame, corner-cut when both cut values are set.
void append_tube_ring(cPath& ring, const cCoord_frame& frame, float radius, int32_t segments, float x_factor,
                      float y_factor, float cut_amount, int32_t cut_passes)
{
    append_ellipse_to_path(ring, frame, radius, segments, 45.0f, x_factor, y_factor);
    if (cut_amount != 0.0f && cut_passes != 0) ring.cut_corners(cut_amount, cut_passes, 2);
}

// The tube of make_tube_along_path with the random end factor already drawn
// (1 without "random end"), so parallel callers can draw it from their own
// streams.
void build_tube(cMesh& out, const cPath& path, float radius, int32_t segments, int32_t holes, bool hard_edges,
                float x_factor, float y_factor, float cut_amount, int32_t cut_passes, bool end_rings,
                float end_length, float end_factor, float end_draw)
{
    const size_t n = path.points.size();
    if (n < 2) return;
    const bool ends = end_rings && end_length != 0.0f;
    cMesh scratch;
    std::vector<cPath>& rings = scratch.paths.paths;
    rings.reserve(n + (ends ? 2 : 0));
    for (size_t i = 0; i < n; ++i) {
        const cCoord_frame& frame = path.points[i].frame;
        rings.emplace_back();
        if (ends && i == 0) {
            cVec3 back;
            back.set_direction(path.points[1].frame.origin, frame.origin, end_length * radius * end_draw);
            cCoord_frame moved = frame;
            moved.translate(back);
            append_tube_ring(rings.back(), moved, radius * end_factor, segments, x_factor, y_factor, cut_amount,
                             cut_passes);
            rings.emplace_back();
        }
        append_tube_ring(rings.back(), frame, radius, segments, x_factor, y_factor, cut_amount, cut_passes);
        if (ends && i + 1 == n) {
            rings.emplace_back();
            append_tube_ring(rings.back(), frame, radius * end_factor, segments, x_factor, y_factor, cut_amount,
                             cut_passes);
        }
    }
    cMulti_path across;
    scratch.paths.cross_paths(across);
    scratch.paths = std::move(across);

    cMDF_create_surface surface(5, false, false, holes, false);
    surface.apply(scratch);
    if (hard_edges) scratch.smooth_normals_by_angle(0.0f, false);
    scratch.flip_faces();
    out.append(scratch, false);
}

} // namespace

void make_tube_along_path(cMesh& out, const cPath& path, float radius, int32_t ring_segments, int32_t holes,
                          bool hard_edges, float x_factor, float y_factor, float corner_cut_amount,
                          int32_t corner_cut_passes, bool end_rings, float end_length, float end_radius_factor,
                          bool random_end_length)
{
    if (path.points.size() < 2) return;
    const bool ends = end_rings && end_length != 0.0f;
    const float draw = ends && random_end_length ? random_unit() : 1.0f;
    build_tube(out, path, radius, ring_segments, holes, hard_edges, x_factor, y_factor, corner_cut_amount,
               corner_cut_passes, end_rings, end_length, end_radius_factor, draw);
}

void make_tubes_along_paths(cMesh& out, const cMulti_path& paths, float radius, int32_t ring_segments,
                            int32_t holes, bool hard_edges, float x_factor, float y_factor, float corner_cut_amount,
                            int32_t corner_cut_passes, bool end_rings, float end_length, float end_radius_factor,
                            bool random_end_length)
{
    const size_t n = paths.paths.size();
    if (n == 0) return;
    const bool draws = random_end_length && end_rings && end_length != 0.0f;
    // One seed per path, drawn in path order before the loop: every path's
    // end length is the same whichever thread builds it.
    std::vector<uint32_t> seeds(draws ? n : 0);
    for (uint32_t& seed : seeds) seed = random_engine_draw();
    std::vector<cMesh> meshes(n);
    std::exception_ptr error;
    const long long count = static_cast<long long>(n);
#pragma omp parallel for schedule(static)
    for (long long i = 0; i < count; ++i) {
        const size_t k = static_cast<size_t>(i);
        try {
            float draw = 1.0f;
            if (draws) {
                // The path's own stream: the same draw whichever thread builds it.
                cRandom_stream_scope stream(seeds[k]);
                draw = random_unit();
            }
            build_tube(meshes[k], paths.paths[k], radius, ring_segments, holes, hard_edges, x_factor, y_factor,
                       corner_cut_amount, corner_cut_passes, end_rings, end_length, end_radius_factor, draw);
        } catch (...) {
            // An exception must not leave an OpenMP loop; the first one is
            // rethrown after it, with nothing appended.
#pragma omp critical(surface_builders_tube_error)
            if (!error) error = std::current_exception();
        }
    }
    if (error) std::rethrow_exception(error);
    std::vector<const cMesh*> list;
    list.reserve(n);
    for (const cMesh& m : meshes) list.push_back(&m);
    out.append_all(list, false);
}

// ---- surfaces of revolution ----------------------------------------------------

namespace {

// The revolution axis as 0 (X), 1 (Y) or 2 (Z, also for any other value).
int32_t revolution_axis(int32_t axis) { return axis == 0 || axis == 1 ? axis : 2; }

// The stored threshold of the temporary "To surface": the whole part of t,
// 0 where that is not an int (never read, only carried).
int32_t stored_threshold(float t)
{
    if (!(t > -2147483648.0f && t < 2147483648.0f)) return 0;
    return static_cast<int32_t>(t);
}

// One path per profile vertex following the first path: at every point
// (x, y, z) each profile vertex p is scaled by the point's distance measure
// J and takes the point's coordinate along the axis.
cMulti_path profile_paths(const cPath& first, const cMesh& profile, int32_t axis)
{
    cMulti_path out;
    out.paths.resize(profile.vertices.size());
    for (cPath& p : out.paths) p.points.reserve(first.points.size());
    for (const cPath_point& point : first.points) {
        const cVec3& w = point.frame.origin;
        const float j = axis == 2 ? std::fabs(w.x + w.y) : axis == 1 ? std::fabs(w.z + w.x) : std::fabs(w.z + w.y);
        for (size_t k = 0; k < profile.vertices.size(); ++k) {
            cVec3 p = profile.vertices[k].position * j;
            if (axis == 2)
                p.z = w.z;
            else if (axis == 0)
                p.x = w.x;
            else
                p.y = w.y;
            out.paths[k].append_position(p);
        }
    }
    return out;
}

} // namespace

void make_revolved_surface(cMesh& mesh, const cCoord_frame& frame, int32_t copy_count, int32_t axis, int32_t holes,
                           bool simplify, float threshold, int32_t corner_cut_passes, float corner_cut_amount,
                           bool mirror, const cMesh* profile_mesh, int32_t outline_smoothing_passes,
                           float outline_smoothing_ratio, float snap_angle, bool normals)
{
    axis = revolution_axis(axis);
    cMDF_create_surface surface(stored_threshold(threshold), false, true, holes, normals);
    surface.gizmo = frame;
    cCoord_frame& aimed = surface.gizmo;
    if (axis == 0) std::swap(aimed.z_end, aimed.x_end);
    if (axis == 1) std::swap(aimed.z_end, aimed.y_end);

    std::vector<cPath>& paths = mesh.paths.paths;
    if (simplify)
        for (cPath& path : paths) {
            cPath thinned = path.simplify_by_angle(threshold, false);
            thinned.radius = path.radius;
            path = std::move(thinned);
            if (corner_cut_passes != 0) path.cut_corners(corner_cut_amount, corner_cut_passes, 2);
        }

    if (snap_angle != 0.0f && !paths.empty() && paths.front().points.size() > 1) {
        const cPath& first = paths.front();
        cVec3 direction = aimed.z_axis(1.0f);
        const float rise = aimed.to_local(first.points[1].frame.origin).z - aimed.to_local(first.points[0].frame.origin).z;
        if (rise < 0.0f) direction = direction * -1.0f;
        paths.front().snap_segment_angles(direction, snap_angle);
    }

    if (mirror) mesh.paths.mirror_in_frame(aimed, false);

    if (!paths.empty()) {
        if (profile_mesh && !profile_mesh->vertices.empty()) {
            cMesh profile(*profile_mesh);
            if (axis != 2)
                for (cMesh_vertex& v : profile.vertices) {
                    if (axis == 0) std::swap(v.position.x, v.position.z);
                    if (axis == 1) std::swap(v.position.y, v.position.z);
                }
            // On a budget failure the message is posted and the profile
            // stays as it was; it is used unsmoothed.
            profile.smooth_outline(outline_smoothing_ratio, outline_smoothing_passes);
            mesh.paths = profile_paths(paths.front(), profile, axis);
        } else {
            mesh.paths = cMulti_path::radial_copies(paths.front(), aimed, copy_count);
        }
    }

    surface.apply(mesh);
}

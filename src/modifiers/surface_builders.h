#pragma once
// Surfaces from paths. "To surface" turns the paths a mesh carries into a
// quad surface: each path becomes one row of vertices and neighbouring rows
// are joined by quads, optionally closed around (the last row joined back
// to the first) and capped at both ends. The builders below prepare paths
// for it and run it: a tube swept along a path (one ring per path point),
// the same for every path of a multi-path in parallel, and a surface of
// revolution (a profile turned about an axis, or an outline swept along it).
//
// Memory: the kernel's out-of-memory errors propagate out of `process` and
// the builders; the apply pipeline catches those of a modifier application.
#include <cstdint>

#include "foundation/coord_frame.h"
#include "foundation/path.h"
#include "mesh/mesh.h"
#include "modifiers/categories.h"

// "To surface" (1021, category "Spline", not in the catalogue): int 0
// "optimization thres" (1..30; stored with the modifier, never read), int 1
// "holes" (0..2), bool 0 "smooth", bool 1 "loop".
//
// `process` reads the target's paths (replaced by their Bezier curves first
// with "smooth"), appends one vertex per path point (u = row / (rows - 1),
// v = point / (points - 1), 0 for a one-point row) and joins row i to row
// i + 1 with quads over the first min(c_i, c_i+1) points of both, each row
// starting at its own first vertex; "loop" joins the last row to the first
// the same way. "holes": 0 open ends; 1 caps both ends on the rows' first
// and last vertices; 2 caps them with vertices of their own (hard cap
// edges); 3 (outside the declared range, for code) joins the first and the
// last vertices of the rows with a band instead; any other value counts as
// 0. The surface is oriented by the mean path (runs_against_box: faces
// reversed, otherwise normals negated), appended to the target, and the
// target's paths are cleared. Fewer than two paths, or a first path of
// fewer than two points, change nothing (the paths stay). O(points).
class cMDF_create_surface : public cMDF_category_splines {
public:
    // Threshold 5, smooth and loop off, holes 0, 30-degree normals on.
    cMDF_create_surface();
    // The normals flag goes into normals_30: the pipeline smooths the
    // target's normals at 30 degrees after the pass when it is set.
    cMDF_create_surface(int32_t optimization_threshold, bool smooth, bool loop, int32_t holes, bool normals);
    cModificator* clone() const override;
    void process(cMesh& mesh) override;
};

// Appends one ring of points to the path: at the integer angles g = 0, then
// g = whole part of (g + 360 / k), while g < 361, the point O + X (cos(g +
// start) r fx) + Y (sin(g + start) r fy) of the frame's origin O and unit
// axes X and Y, with world-aligned axes (z end +z, y end +y), every channel
// 1 and weight 1. k dividing 360 gives k + 1 points, the last repeating the
// first; k = 7 gives the angles 0, 51, ..., 357. A count below 1 appends
// nothing; counts above 360 count as 360. No random draws (any thread).
void append_ellipse_to_path(cPath& path, const cCoord_frame& frame, float radius, int32_t count, float start_angle,
                            float x_factor, float y_factor);

// Sweeps an elliptic ring of `ring_segments` along the path and appends the
// tube to `out`: one ring per path point (radius r, start angle 45, corner
// cut by (cut amount, cut passes) when both are non-zero), crossed into
// longitudinal paths and made into a surface by "To surface" (holes as
// given, no loop). With end rings (and an end length other than 0) a ring of
// radius r * end factor is put before the first point, moved back along the
// first segment by end length * r (times a random_unit draw with "random
// end"), and another at the last point. Hard edges give every face its own
// vertices. A path of fewer than two points adds nothing.
void make_tube_along_path(cMesh& out, const cPath& path, float radius, int32_t ring_segments, int32_t holes,
                          bool hard_edges, float x_factor, float y_factor, float corner_cut_amount,
                          int32_t corner_cut_passes, bool end_rings, float end_length, float end_radius_factor,
                          bool random_end_length);

// make_tube_along_path for every path, one mesh per path built in parallel
// (always forked, one iteration per path, static schedule), appended to
// `out` in path order. The random end lengths come from one stream per path
// seeded from the shared engine before the loop, in path order, so the
// result does not depend on the thread count.
void make_tubes_along_paths(cMesh& out, const cMulti_path& paths, float radius, int32_t ring_segments,
                            int32_t holes, bool hard_edges, float x_factor, float y_factor, float corner_cut_amount,
                            int32_t corner_cut_passes, bool end_rings, float end_length, float end_radius_factor,
                            bool random_end_length);

// Builds a surface from the mesh's own paths with a closed "To surface"
// (loop on; threshold, holes and normals flag as given) placed at `frame`.
// The axis (0: the frame's X, 1: its Y, otherwise its Z) becomes the
// revolution axis by swapping the frame's z end with its x or y end. With
// "simplify" every path is thinned by angle (threshold) and corner-cut
// (cut passes, cut amount); a snap angle other than 0 snaps the first
// path's segment angles about the axis; "mirror" mirrors the paths in the
// re-aimed frame (the originals kept). Then, with a profile mesh that has
// vertices, one path per profile vertex follows the first path (the profile
// smoothed as an outline, scaled by the point's distance measure and placed
// at the point's coordinate along the axis); without one, `copy_count`
// copies of the first path are turned about the axis. The surface is
// appended to the mesh and the mesh's paths are cleared (with fewer than two
// rows nothing is added and the paths stay, as for "To surface").
void make_revolved_surface(cMesh& mesh, const cCoord_frame& frame, int32_t copy_count, int32_t axis, int32_t holes,
                           bool simplify, float threshold, int32_t corner_cut_passes, float corner_cut_amount,
                           bool mirror, const cMesh* profile_mesh, int32_t outline_smoothing_passes,
                           float outline_smoothing_ratio, float snap_angle, bool normals);

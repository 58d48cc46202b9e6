#pragma once
// Geometric questions about points, segments, lines, triangles and quads
// given as cVec3 positions: distances, projections, containment and
// intersections, including the crossing segment of two quads used by the
// boolean and contact operations. A quad is four corners c0..c3 in order;
// wherever it is split into triangles the split is (c0, c1, c2) and
// (c0, c2, c3), and a triangle given as a quad repeats c0 as its fourth
// corner. Every function here is pure, allocation-free and safe to call from
// parallel mesh loops. Optional outputs are pointers that may be null.
//
// Heron's formula gives heights and areas: for sides p, q, r and
// s = (p + q + r) / 2, area = sqrt((s - p) s (s - q) (s - r)). When rounding
// makes the product negative the root is not a number and comparisons with
// it fail; each function says what follows.
#include "foundation/vec3.h"

// Tolerances shared by mesh and modifier code.
constexpr float k_collapse_tolerance_sq = 1.0000001e-6f;  // edges and point pairs within 0.001 are collapsed
constexpr float k_on_line_tolerance = 0.001f;              // a point this close is on a segment, triangle or quad
constexpr float k_min_triangle_area = 0.001f;              // the segment test refuses triangles of at most this area
constexpr float k_parallel_normals = 0.99999f;             // unit normals with at least this dot face the same way
constexpr float k_far_point_limit_sq = 2147483648.0f;      // intersection points at or beyond |p|^2 = 2^31 are refused

// Heron's area of a triangle with side lengths p, q, r (not a number when
// rounding makes the product negative).
float heron_area(float p, float q, float r);

// ---- Distances and projections ---------------------------------------------

// Distance from p to the triangle a, b, c. Collapsed edges reduce it to a
// segment distance; inside the triangle it is the distance to its plane,
// otherwise the smallest distance to its three edges.
float point_triangle_distance(const cVec3& p, const cVec3& a, const cVec3& b, const cVec3& c);
// True when d is greater than the distance from p to the nearer of the
// quad's two triangles.
bool point_near_quad(const cVec3& p, const cVec3& c0, const cVec3& c1, const cVec3& c2, const cVec3& c3, float d);
// |(p - q) . n| times |n|: the distance from p to the plane through q with
// unit normal n.
float point_plane_distance(const cVec3& p, const cVec3& q, const cVec3& n);
// out = the point of the quad's four edges nearest to p: per edge the foot of
// the perpendicular when it lies on the edge, else the nearer end.
void closest_point_on_quad_outline(cVec3& out, const cVec3& p, const cVec3& c0, const cVec3& c1, const cVec3& c2,
                                   const cVec3& c3);
// out[0..3] = the corners, each moved away from the quad's centre (the mean
// of the corners) by d; a corner at the centre stays, a negative d moves
// inwards. out may alias the corners.
void quad_expand_corners(const cVec3& c0, const cVec3& c1, const cVec3& c2, const cVec3& c3, float d, cVec3 out[4]);

// ---- Normals -----------------------------------------------------------------

// out = unit((b - a) x (c - a)); the zero vector for a degenerate triangle.
void triangle_normal(cVec3& out, const cVec3& a, const cVec3& b, const cVec3& c);
// out = unit((c2 - c0) x (c3 - c1)), the normal of the diagonals; zero when
// they are parallel.
void quad_normal(cVec3& out, const cVec3& c0, const cVec3& c1, const cVec3& c2, const cVec3& c3);
// True when both triangles of the quad have a Heron area of at most 0 (a
// product made negative by rounding gives no area and does not count).
bool quad_is_degenerate(const cVec3& c0, const cVec3& c1, const cVec3& c2, const cVec3& c3);

// ---- Containment -------------------------------------------------------------

// Barycentric test on p's projection onto the triangle's plane: edges a-b and
// a-c count as inside, edge b-c as outside. Three equal corners accept only
// that exact point; two equal corners reduce the test to on_segment.
bool point_in_triangle(const cVec3& p, const cVec3& a, const cVec3& b, const cVec3& c);
// Edge-plane test for a point already in the triangle's plane with unit
// normal n: all three edges count as inside. A zero normal (no plane) gives
// false.
bool point_in_triangle_planes(const cVec3& p, const cVec3& a, const cVec3& b, const cVec3& c, const cVec3& n);
// True when the directions from p to a and from p to b form an obtuse angle
// (false when p equals a or b).
bool is_between_points(const cVec3& a, const cVec3& b, const cVec3& p);

// ---- Lines, segments and planes ----------------------------------------------

// out = where the line through a and b meets the plane through p0, p1, p2
// (a line parallel to the plane gives a point far away or not a number);
// *normal_out = the plane's unit normal unit((p1 - p0) x (p2 - p0)).
void line_plane_intersection(cVec3& out, const cVec3& p0, const cVec3& p1, const cVec3& p2, const cVec3& a,
                             const cVec3& b, cVec3* normal_out = nullptr);
// For the plane through q with normal n: hit = true and out = the crossing of
// the line a-b, or hit = false and out = q when the line is parallel to it.
void line_plane_hit(cVec3& out, const cVec3& q, const cVec3& n, const cVec3& a, const cVec3& b, bool& hit);
// out = the crossing of the line a-b with the triangle's plane (always
// written); true when it is nearer the origin than the far-point limit and
// inside the triangle (point_in_triangle_planes).
bool line_triangle_intersection(const cVec3& a, const cVec3& b, const cVec3& t0, const cVec3& t1, const cVec3& t2,
                                cVec3& out, cVec3* normal_out = nullptr);
// line_triangle_intersection with (c0, c1, c2), then with (c0, c2, c3).
bool line_quad_intersection(const cVec3& a, const cVec3& b, const cVec3& c0, const cVec3& c1, const cVec3& c2,
                            const cVec3& c3, cVec3& out, cVec3* normal_out = nullptr);
bool line_crosses_quad(const cVec3& a, const cVec3& b, const cVec3& c0, const cVec3& c1, const cVec3& c2,
                       const cVec3& c3);
// The segment a-b crosses the triangle strictly between its ends. Refused for
// a collapsed segment or edge and for a triangle of Heron area at most 0.001.
// out (and *normal_out) are written only when the crossing lies inside the
// triangle.
bool segment_triangle_intersection(const cVec3& a, const cVec3& b, const cVec3& t0, const cVec3& t1,
                                   const cVec3& t2, cVec3& out, cVec3* normal_out = nullptr);
// segment_triangle_intersection with (c0, c1, c2), then with (c0, c2, c3).
bool segment_quad_intersection(const cVec3& a, const cVec3& b, const cVec3& c0, const cVec3& c1, const cVec3& c2,
                               const cVec3& c3, cVec3& out, cVec3* normal_out = nullptr);
bool segment_crosses_quad(const cVec3& a, const cVec3& b, const cVec3& c0, const cVec3& c1, const cVec3& c2,
                          const cVec3& c3);
// True when the point (the crossing of the line a-b with the plane of t0, t1,
// t2 when none is given) lies strictly between a and b.
bool point_between_segment_ends(const cVec3& t0, const cVec3& t1, const cVec3& t2, const cVec3& a, const cVec3& b,
                                const cVec3* point = nullptr);
// True with the crossing segment out_a-out_b of quads q and r: two crossing
// points of edges and triangles, else one crossing and a corner lying on the
// other quad, else a diagonal of one quad lying on the other (coplanar
// contact). Up to 16 segment-triangle tests.
bool quad_quad_intersection(const cVec3& q0, const cVec3& q1, const cVec3& q2, const cVec3& q3, const cVec3& r0,
                            const cVec3& r1, const cVec3& r2, const cVec3& r3, cVec3& out_a, cVec3& out_b);
// True when two quads facing the same way (normals nq, nr, or quad_normal of
// each when not given) overlap: a line through some corner along nq crosses
// the other quad.
bool quads_overlap_coplanar(const cVec3& q0, const cVec3& q1, const cVec3& q2, const cVec3& q3, const cVec3& r0,
                            const cVec3& r1, const cVec3& r2, const cVec3& r3, const cVec3* nq = nullptr,
                            const cVec3* nr = nullptr);

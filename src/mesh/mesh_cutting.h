#pragma once
// Cutting meshes and telling inside from outside on quad meshes without a
// volume representation. The cMesh members are declared in mesh.h
// ("cutting"): face_boxes, oriented_face_normal, nonplanar_faces,
// faces_touching_mesh, contains_point, cut_by_plane and cut_by_mesh. This
// header adds the shared face-pair test and cInside_test for many inside
// queries against one mesh.
//
// Pairwise face tests are guarded by face_guard_box (face_box_grid.h): the
// box of a face's corners enlarged by 10 % and 0.01. faces_touching_mesh
// and cut_by_mesh find the guarded pairs through a grid of face boxes and
// visit them in increasing face number, so they give exactly the results of
// testing every pair in order.
//
// cut_by_mesh (this mesh A, other mesh B, tag v, link flag, box, tolerance t):
// for every face f of B in order with at least three distinct corners, its
// plane n = oriented_face_normal(f) through corner c0; for every face i of A
// that existed when f began, in increasing order, with at least three
// distinct corners and a guard box meeting f's:
// - when the faces cross (quad_quad_intersection), i is cut by f's plane
//   (without reusing vertices), and something counts as cut;
// - else when they overlap in a common plane (faces_overlap_in_plane), i
//   and each fragment made from it are cut by the four planes through f's
//   edges (edge start, normal n x unit(edge); edges of at most the smallest
//   normal float skipped), something counting as cut when A gained vertices;
// - every vertex made meanwhile that lies closer than t to f
//   (point_near_quad) gets tag v and, with link, link f.
// Each plane of f has its own edge-vertex map, shared by all faces of A that
// plane cuts, so the cut loop stays closed across A's edges.
#include <cstdint>
#include <vector>

#include "foundation/box_bounds.h"
#include "foundation/vec3.h"
#include "mesh/face_box_grid.h"
#include "mesh/mesh.h"

// True when quads q and r lie in parallel planes (either facing: q's normal
// is turned to r's side) and overlap there: quads_overlap_coplanar with
// q's normal and r's unit normal nr. A face flush against another from
// outside overlaps it as much as one lying on it from inside.
bool faces_overlap_in_plane(const cVec3& q0, const cVec3& q1, const cVec3& q2, const cVec3& q3, const cVec3& r0,
                            const cVec3& r1, const cVec3& r2, const cVec3& r3, const cVec3& nr);

// The inside test of one mesh for many points: a grid of vertical columns
// over the face boxes, so each point costs the faces above and below it
// instead of every face. contains_point gives exactly
// mesh.contains_point(point). The mesh must not change while the test
// lives; queries may run on parallel threads. Building costs O(faces);
// when memory runs out the test answers through cMesh::contains_point.
class cInside_test {
public:
    explicit cInside_test(const cMesh& mesh);
    bool contains_point(const cVec3& point) const;

private:
    const cMesh& mesh_;
    std::vector<cBox_bounds> boxes_;
    cFace_box_grid grid_;
    float top_ = 0.0f;
    bool indexed_ = false;
};

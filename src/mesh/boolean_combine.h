#pragma once
// Boolean combination of closed quad meshes without a volume representation:
// both meshes are cut along their intersection, the vertices on the cut are
// tagged, the faces of each mesh are classified as inside or outside the
// other, the parts that do not belong to the result are deleted and the rest
// is appended. cMesh::boolean_combine is declared in mesh.h ("boolean
// combination").
//
// Vertex tags used here: 14 on the cut or in contact with the other mesh,
// 12 outside (pre-classified outside the other's bounds, or classified), 11
// inside.
//
// Fragments lying on a face of the other mesh (the centre within 0.001 of it,
// the faces' winding normals parallel: |dot| >= 0.99999) cannot be told
// inside from outside by the inside test; they are classified by the
// direction of the two normals instead:
//   same direction:      union keeps this mesh's fragment and deletes the
//                        other's; subtract deletes both;
//   opposite direction:  union deletes both; subtract keeps this mesh's
//                        fragment and deletes the other's.
// So two cubes sharing a top plane keep one top surface, and a box flush on
// another loses both touching faces in a union.
#include <cstdint>

#include "mesh/mesh.h"

// The stroke boolean mode byte.
enum eBoolean_mode : uint8_t {
    boolean_none = 0,
    boolean_union = 1,
    boolean_subtract = 2,  // the other mesh is removed from this one
    boolean_imprint = 3,   // this mesh is only cut along the intersection
};

// Which input of the combination a classified mesh is: the mesh the other
// is combined into (A), or the other (B).
enum eBoolean_input : uint8_t {
    boolean_input_this = 0,
    boolean_input_other = 1,
};

// For every face of A that is not tagged outside on all four corners nor
// inside on all four, the mean of its corners is classified against B and
// the four corners get inside_tag (B contains the point) or outside_tag.
// With mode union or subtract, a fragment lying on a face of B is classified
// by the normal rule above for the given input; mode none (and imprint)
// uses the inside test alone. Parallel over A's faces: the decisions are
// made from the tags as they are on entry and applied in face order, so the
// result does not depend on the thread count. Costs a face grid over B and
// one vertical-ray query per face.
void classify_faces_by_inside(cMesh& a, const cMesh& b, int32_t outside_tag, int32_t inside_tag,
                              eBoolean_mode mode = boolean_none, eBoolean_input input = boolean_input_this);

// Leaves the faces of A that lie outside B in A's face mask: the faces with
// a corner tagged 14 get their own vertices (the Unweld modifier), the faces
// are classified (outside 12, inside 11; faces already tagged 12 or 11 on
// all corners keep their tags), a mesh touching B with nothing classified
// outside gets 12 for its untagged vertices, and the mask becomes the faces
// with a corner tagged 12 and none tagged 11. Changes A's tags, masks and
// vertex sharing.
void mark_faces_outside_mesh(cMesh& a, const cMesh& b, eBoolean_mode mode = boolean_none,
                             eBoolean_input input = boolean_input_this);

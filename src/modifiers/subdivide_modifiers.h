#pragma once
// The mesh modifiers that refine faces: "Subdivide" (every face, or the
// large ones, into four, pass after pass, with optional relaxing and a
// chamfer band along the edges the faces had) and "Tesselate Tris" (every
// face split at one corner).
#include "modifiers/categories.h"

// Vertex tags of the chamfer mode: on an edge of the faces as they were
// before subdividing, inside such a face, already moved by the chamfer.
constexpr int32_t k_chamfer_tag_edge = 16;
constexpr int32_t k_chamfer_tag_inside = 0;
constexpr int32_t k_chamfer_tag_moved = 17;

// The adaptive selection: face f is masked when threshold <= (s_f - smin) /
// (smax - smin), s = quad_mean_half_diagonal (0 for a face with a corner
// outside the vertex array), smin and smax over all faces. When smax = smin
// (all faces alike, or one face) no face is masked. The sizes and the mask
// are computed in parallel above 256 faces; O(faces).
void mask_large_faces(cMesh& mesh, float threshold);

// "Subdivide" (9301): int 0 "Iterations" (0..3; files may hold -3..3),
// bool 0 "Weld", bool 1 "Relax", bool 2 "Adaptive (skip highpoly areas)",
// float 0 "Chamfer" (0..0.95). Custom work mode, the pipeline welds first.
//  - n = "Iterations" > 0: n passes of cMesh::subdivide (the large faces
//    only in adaptive mode), each followed by one Relax (strength 1, one
//    iteration) when "Relax" and "Weld" are on. Runs the count it is given;
//    a pass the memory budget refuses ends the passes (no Relax, no
//    chamfer) and sets `failed` (the message is posted by the kernel, once).
//  - n < 0: |n| merges back (at most 16), counted without overflow.
//  - Chamfer mode ("Relax" off, "Chamfer" not 0): after the last of at
//    least two passes the new vertices next to the original edges are
//    pulled towards them (chamfer_pass). With "Relax" on, "Chamfer" is set to 0.
//  - The vertex tags and links end cleared; normals_after = Weld and not Relax.
class cMDF_mesh_tesselate : public cMDF_category_mesh {
public:
    explicit cMDF_mesh_tesselate(int32_t iterations = 1, bool weld = true, bool relax = true, bool adaptive = false,
                                 float chamfer = 0.0f);
    cModificator* clone() const override;
    void setup_param_conditions() override;
    void process(cMesh& mesh) override;
    void help_preset_start() override;  // "Iterations" 0
    void help_preset_end() override;    // "Iterations" 4, beyond the range on purpose
    char* description(char* buffer) override;
    // "Iterations" is read within -3..3, so stored negative counts still merge back.
    void clamp_params_to_ranges(const cParam_values& read) override;

    // min("Chamfer", 0.45): how far a lone inside corner moves along its diagonal.
    float corner_chamfer_amount() const;
    // Every face: pull_lone_new_corner with corner_chamfer_amount; then every
    // face's edges (c0 c1, c1 c2, c2 c3, c3 c0): an end tagged 0 whose other
    // end is tagged 16 moves by "Chamfer" towards it and is tagged 17. Tags
    // are read anew at each step, so a vertex moves at most once. Serial.
    void chamfer_pass(cMesh& mesh);
    // When exactly one corner of the face is tagged 0 and the others 16, that
    // corner becomes (1 - e) p + e q, q the diagonally opposite corner, and
    // is tagged 17. Faces with a corner outside the vertex array are skipped.
    void pull_lone_new_corner(cMesh& mesh, int face, float e);
};

// "Tesselate Tris" (9305): no parameters; per-face work mode. Each face that
// existed when the pass began (the selected ones when some are) is split by
// cMesh::split_quad_at_nearest_corner.
class cMDF_mesh_tesselate_tris : public cMDF_category_mesh {
public:
    cMDF_mesh_tesselate_tris();
    cModificator* clone() const override;
    void process_face(cQuad_ref& face, cMesh& mesh) override;
    char* description(char* buffer) override;
};

#pragma once
// The mesh modifiers that work with planes of the gizmo frame: "Cut" (cut
// every face the gizmo's XY plane crosses), "Slice" (cut there and delete
// the faces behind), "CutGrid" (evenly spaced cuts along the gizmo's three
// axes) and "Elongate" (stretch or shrink a mesh across planes through the
// gizmo origin). A plane is a frame's origin and its unit Z axis n; a face
// lies behind it when its centre c has n . (c - origin) < 0.
//
// Degenerate planes: a frame whose Z axis has no length, or whose origin or
// axis is not finite, has no plane; the step that would use it does nothing
// (a NaN plane would otherwise count every face as crossed).
//
// Memory: every kind leaves its target as it was and sets `failed` when the
// kernel runs out of memory (one message posted). The plane cuts run
// through a cut session so that a failing cut is rolled back and reported
// rather than silently skipped; Elongate keeps a copy of the target's
// geometry while it works in split mode or smooths afterwards (the plain
// stretch allocates nothing once it has begun, so it cannot fail part-way).
#include <cstdint>

#include "modifiers/categories.h"

// "Cut" (9401): bool 0 "Less vtxs (very slow)" (the cut reuses existing
// vertices within 0.001). Cuts the target along the gizmo plane; the masks
// are sized afterwards. The catalogue passes the identity frame and 0.
class cMDF_slice : public cMDF_category_mesh {
public:
    cMDF_slice();
    cMDF_slice(const cCoord_frame& frame, bool less_vertices);
    cModificator* clone() const override;
    void process(cMesh& mesh) override;
    char* description(char* buffer) override;
};

// "Slice" (9402): bool 0 "Inverse", bool 1 "Optimize (slow)" (the cut's
// vertex reuse). Cuts at the gizmo plane, then deletes the faces whose
// centre lies strictly behind it (with "Inverse" all the others) and clears
// the face mask. Nothing to delete leaves the cut mesh as it is. Symmetry
// slices with it.
class cMDF_slice_and_deletehalf : public cMDF_category_mesh {
public:
    cMDF_slice_and_deletehalf();
    cMDF_slice_and_deletehalf(const cCoord_frame& frame, bool inverse, bool optimize);
    cModificator* clone() const override;
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "CutGrid" (9406, not listed): float 0..2 "x range", "y range", "z range"
// (0..100), int 0..2 "x cuts", "y cuts", "z cuts" (0..25). For each axis
// X, Y, Z with c cuts, the planes across that gizmo axis at
// k range / (c + 1) - range / 2 from the origin, k = 1..c: they split the
// range evenly and never lie on its ends. All cuts of one apply succeed or
// none is kept. The default instance has ranges 1 and no cuts.
class cMDF_cutgrid : public cMDF_category_mesh {
public:
    cMDF_cutgrid();
    cMDF_cutgrid(const cCoord_frame& frame, float x_range, float y_range, float z_range, int32_t x_cuts,
                 int32_t y_cuts, int32_t z_cuts);
    cModificator* clone() const override;
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Elongate" (9403): float 0..2 "x", "y", "z" (relative stretch, -1..2),
// float 3..5 "pos x", "pos y", "pos z" (plane offsets, -1..1), bool 0
// "remake smoothing", bool 1 "use absolute values". The stretch along each
// gizmo axis is that value times the target's extent on the world axis of
// the same name (1 with absolute values), at a plane across the axis moved
// from the gizmo origin by "pos" times half that extent. The smoothing at
// 30 degrees follows when asked; the pipeline rebuilds the normals after.
// Values that are not finite count as 0.
class cMDF_elongate : public cMDF_category_mesh {
public:
    cMDF_elongate();
    cMDF_elongate(const cCoord_frame& frame, float x, float y, float z, float pos_x, float pos_y, float pos_z,
                  bool remake_smoothing, bool use_absolute_values, bool split_mode);
    ~cMDF_elongate() override;
    cModificator* clone() const override;
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;

    // Stretches the mesh by `amount` across the plane of the frame (origin O,
    // unit Z axis n). An amount of 0, not finite, or a plane without a
    // direction does nothing.
    // - Stretch mode: every vertex in front of the plane (or on it) moves by
    //   n amount / 2, every vertex behind by -n amount / 2; with a negative
    //   amount the vertices within |amount| / 2 of the plane land on it.
    //   Parallel above 512 vertices; tags and links end at 0.
    // - Split mode, amount > 0: the mesh is cut at the plane, the part in
    //   front moves by n amount / 2, the rest by -n amount / 2, and the two
    //   copies of the cut loop are bridged by new faces
    //   (bridge_tagged_vertex_pairs). The output mesh is scratch.
    // - Split mode, amount < 0: the slab within |amount| / 2 of the plane is
    //   cut away and the two parts close the gap; their cut loops touch but
    //   are not welded.
    // Throws std::bad_alloc / std::length_error when memory runs out; the
    // mesh may then be part-way (process restores it).
    void elongate_at_plane(cMesh& mesh, const cCoord_frame& frame, float amount);

    uint8_t split_mode = 0;
};

// Bridges pairs of vertices that carry the same non-zero tag: for every
// vertex i in index order with tag t, and every later vertex j still tagged
// t, the tags of i and j are cleared and, for every vertex f sharing a face
// with i that still carries a tag, and every vertex m sharing a face with j
// with f's tag (f, m, i, j distinct), the face (i, f, m, j) is added
// (add_quad, oriented by the corner normals). Afterwards every tag and link
// is 0. A tag-to-vertex map finds the j of each i, so the cost is the
// neighbour lists plus O(V log V), not a scan of all later vertices.
// False when memory ran out: no face was added, tags and links are 0.
bool bridge_tagged_vertex_pairs(cMesh& mesh);

#pragma once
// The profile-built primitives (Create category): stacks of rounded-rectangle
// rings joined into a surface by "To surface".
//
// - "RectTube" (1008): a rectangular tube with separate outer and inner
//   widths, rounded corners and chamfered rims; a solid rounded block when
//   the inner size is (nearly) zero.
// - "Tube" (1007): a round tube, a RectTube whose corners are rounded as far
//   as they go.
// - "Chmf.Box" (1006): a plain box, a RectTube block or a rounded sphere
//   stretched into a box, then flat-side segments from grid cuts.
//
// RectTube keeps its values in fields of its own, bound to its float
// parameters, so builders (bolts, generators) set them by name; applying it
// clamps the stored values, so the panel shows what was built. Tube and
// Chmf.Box build temporary modifiers for one call and add their result to
// the target themselves; their own `output` stays empty.
#include <cstdint>

#include "modifiers/categories.h"

// "RectTube" (1008). Float parameters, bound to the fields in this order:
// 0 "width x (outer)", 1 "width y (outer)", 2 "width x (inner)", 3 "width y
// (inner)", 4 "height" (each 0..200), 5 "chamfer (outer)", 6 "chamfer
// (inner)" (0..10), 7 "rounding (outer)", 8 "rounding (inner)" (0..200);
// int 0 "rounding segments" (0..32), bound to `rounding_segments`. The file
// order is not the order of the builders' argument lists: code sets the
// fields by name.
class cMDF_create_tubepro : public cMDF_category_create {
public:
    // Outer widths 120 x 120, inner widths 30 x 50, height 20, roundings 5
    // and 5, chamfers 2 and 2, 2 rounding segments, both profile bytes 1.
    explicit cMDF_create_tubepro(const cCoord_frame& frame = cCoord_frame());
    // A fresh RectTube on the source's gizmo frame with the source's corner
    // references and ten values (and its enabled and frozen bytes); the two
    // profile bytes are 1 again. The parameters stay bound to this object's
    // own fields.
    cMDF_create_tubepro(const cMDF_create_tubepro& other);
    ~cMDF_create_tubepro() override;
    cModificator* clone() const override;
    // Clamps the stored values (rounding inner, rounding outer, then the
    // inner widths), builds the profile rings, joins them with "To surface"
    // and adds the result to `output` (appended to the target by the
    // pipeline). A closed shape (a looped full profile, or a solid block)
    // faces out, wound counter-clockwise seen from outside; the normals
    // follow the winding. Where the inner widths plus both rims make the
    // outer width on an axis, the rim along the sides across it has no
    // width: the faces there share their edges, and without chamfers the
    // inner wall and the outer wall it lies on are left out there (inner
    // widths equal to the outer ones add nothing). An outer width of 0 or
    // less (or NaN) adds nothing.
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    // No handles: nothing is drawn (not the gizmo's axes either); false.
    bool draw_gizmo() override;

    // Corner points (not owned). When all four are set, the outer rings
    // follow the quadrilateral they span, in world coordinates.
    const cVec3* corner_refs[4] = {nullptr, nullptr, nullptr, nullptr};
    float width_x_outer = 120.0f;
    float width_y_outer = 120.0f;
    float width_x_inner = 30.0f;
    float width_y_inner = 50.0f;
    float height = 20.0f;
    float rounding_outer = 5.0f;
    float rounding_inner = 5.0f;
    float chamfer_outer = 2.0f;
    float chamfer_inner = 2.0f;
    int32_t rounding_segments = 2;
    uint8_t loop_profile = 1;  // joins the last ring back to the first
    uint8_t full_profile = 1;  // includes the bottom rim and the lower outer wall

private:
    void declare_params();
};

// "Tube" (1007): float 0 "radius outer" 1, 1 "radius inner" 0.5, 2 "height"
// 1 (0..FLT_MAX), 3 "chamfer" 1 (0..20); int 0 "segments radial" 8 (0..32).
// A RectTube with both outer widths "radius outer", both inner widths
// "radius inner", roundings as large as they go and chamfers min(chamfer,
// 0.5 min(radius outer, height)). An inner radius above the outer one swaps
// the two stored values. With 0 segments the square outline is turned by 45
// degrees about the gizmo Z.
class cMDF_create_tube : public cMDF_category_create {
public:
    cMDF_create_tube();
    // Stores the radii and the height times the factor and "chamfer" =
    // factor x relative chamfer.
    cMDF_create_tube(const cCoord_frame& frame, float outer, float inner, float height, float factor,
                     float relative_chamfer, int32_t radial_segments);
    cModificator* clone() const override;
    void scale_size_params(float factor) override;  // floats 0, 1, 2
    void set_height(float height) override;         // float 2
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
    // Direct handles along the gizmo's X, Y and Z for floats 0, 1 and 2.
    bool draw_gizmo() override;
};

// "Chmf.Box" (1006): float 0..2 "x scale", "y scale", "z scale" 1
// (0..FLT_MAX), 3 "chamfer" 1 (0..20); int 0 "chamfer segments" 0 (0..16),
// 1..3 "x segments", "y segments", "z segments" 0 (0..32).
// Chamfer 0: a Box of 1 x 1 x 1 segments with separate sides. Otherwise,
// with r = chamfer_radius(): no chamfer segments, a solid RectTube block cut
// by r at its vertical edges and rims; chamfer segments k, a Sphere of
// radius r (k + 1 segments, within 2..128) split and stretched into the box
// by Elongate and welded. Then CutGrid over the ranges size - 2 chamfer (the
// chamfer as stored) adds the flat-side segments. The shape is built apart
// and appended, so what the target held is neither cut nor welded.
class cMDF_create_box_chamfered : public cMDF_category_create {
public:
    cMDF_create_box_chamfered();
    // Stores the sizes times the factor and "chamfer" = factor x relative chamfer.
    cMDF_create_box_chamfered(const cCoord_frame& frame, float x, float y, float z, float factor,
                              float relative_chamfer, int32_t chamfer_segments, int32_t x_segments,
                              int32_t y_segments, int32_t z_segments);
    cModificator* clone() const override;
    void scale_size_params(float factor) override;  // floats 0, 1, 2
    void set_height(float height) override;         // float 2
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
    // Direct handles along the gizmo's X, Y and Z for floats 0, 1 and 2.
    bool draw_gizmo() override;

    // min(chamfer, 0.5 min(x, y, z)).
    float chamfer_radius() const;
    // The RectTube block of the chamfered box without chamfer segments, for
    // the chamfer radius r: outer widths x and y, inner 0, height z,
    // rounding and chamfer outer r, inner 0, no rounding segments.
    cMDF_create_tubepro chamfered_block(float r) const;
};

#pragma once
// The clone modifiers: Array (translated and rotated copies of the target
// along the gizmo's axes), Scatter (scaled copies of a 10-unit seed box
// on random faces or vertices, level after level on the growing mesh) and
// Bolts (a ring of RectTube bolts about the gizmo Z axis).
//
// Array's copies go to `output`, which the pipeline appends to the target;
// Scatter appends each level's copies to the target itself, so a level also
// scatters onto the copies of the levels before it.
#include "modifiers/categories.h"

// "Array" (8001): float 0..2 "X move", "Y move", "Z move" (-500..500),
// float 3..5 "X rotate", "Y rotate", "Z rotate" (degrees, -360..360), int 0
// "Iterations" (0..64), bool 0..2 "X center", "Y center", "Z center". Copy i
// is moved by i times the move along the gizmo's axes and turned by i times
// the angles about a frame that walks along with the moves; the centre flags
// shift the row back by half its length on that axis.
class cMDF_mesh_array : public cMDF_category_mesh_clone {
public:
    cMDF_mesh_array();
    cMDF_mesh_array(int32_t iterations, float x_move, float y_move, float z_move, float x_rotate, float y_rotate,
                    float z_rotate, bool x_center, bool y_center, bool z_center);
    cModificator* clone() const override;
    bool draw_gizmo() override;
    bool draw_gizmo_extra() override;
    void scale_size_params(float factor) override;  // the three moves
    void process(cMesh& mesh) override;
    void help_preset_end() override;
    // A 0.2 box moved to x -1, so the row of copies runs across the preview.
    void make_help_input(cMesh& mesh) override;
    char* description(char* buffer) override;
};

// "Scatter" (8003): bool 0 "quad/vtx" (on: faces, off: vertices), int 0
// "fractalize" (levels, 1..3), float 0 "scale" (0..3), float 1 "amount"
// (0..1). Level i places min(1024, n x amount) copies of the seed box scaled
// by scale^i, each centred on a different random face (facing along its
// normal) or vertex of the n the mesh has when the level starts.
class cMDF_mesh_fractal : public cMDF_category_mesh_clone {
public:
    cMDF_mesh_fractal();
    cModificator* clone() const override;
    void process(cMesh& mesh) override;
    // One level: copies of `seed` scaled by `factor` about their own centre
    // onto mesh's faces or vertices, appended to the mesh. False when the
    // append ran out of memory (the message is posted, the mesh kept).
    bool scatter_level(cMesh& mesh, const cMesh& seed, float factor);
    void help_preset_end() override;
    char* description(char* buffer) override;

    cMesh seed_box;  // every copy is taken from this mesh
};

// ---- Bolts ---------------------------------------------------------------------

// "Bolts" (8006): float 0 "radial position" (0..FLT_MAX), 1 "vertical
// position" (-FLT_MAX..FLT_MAX), 2 "radius", 3 "height" (0..1.7014117e38),
// 4 "chamfer" (0.01..0.99), 5 "hole" (0..1), 6 "overall rotation"
// (degrees, -360..360), 7 "tilt" (degrees, -90..90), 8 "tilt variation",
// 9 "radius variation", 10 "skip" (0..1); int 0 "count" (1..16), 1 "segm"
// (0..5); bool 0 "random rotation", 1 "vertical symmetry", 2 "even overall
// rot.".
// Bolt i of n stands on the gizmo frame turned by i 360 / n degrees (plus the
// overall rotation, plus half a step when even), moved out by the radial and
// up by the vertical position and tilted; it is a RectTube whose corner
// radius is its radius, so it is round. Random draws come from the
// process-wide engine, per bolt in this order: the skip draw (only when
// "skip" > 0), the two tilt draws (only with a tilt variation), the
// rotation draw (only with random rotation), the radius draw (only with a
// radius variation). At most 16 bolts, whatever "count" holds. Every output
// vertex takes the colour of the target's first vertex (178, 178, 178, 255
// for an empty target).
class cMDF_bolts : public cMDF_category_mesh_clone {
public:
    explicit cMDF_bolts(const cCoord_frame& frame = cCoord_frame());
    float* size_param() override;  // "radial position"
    cModificator* clone() const override;
    // radial and vertical position, radius, height and hole
    void scale_size_params(float factor) override;
    void process(cMesh& mesh) override;
    int help_input_kind() override;  // 0: no input mesh
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

#pragma once
// The mesh modifiers that change how faces share vertices: "Optimize"
// (relax toward the nearest neighbour and merge what comes to coincide),
// "Unweld" (every face, or every selected face, gets vertices of its own),
// "Hardsmooth" (smoothing groups by the angle between faces) and "Weld"
// (merge vertices closer than a radius).
#include "modifiers/categories.h"

// "Optimize" (9306): int 0 "Iterations". Each iteration relaxes every vertex
// halfway toward its nearest quad-mate and merges coincident vertices; the
// first iteration honours the selection (vertex mask, or the corners of the
// masked faces) and then clears both masks. With recompute_normals the
// normals are rebuilt at the end (keeping their side); the pipeline smooths
// them at 30 degrees afterwards. The catalogue passes 1, on, on.
class cMDF_mesh_optimize : public cMDF_category_mesh {
public:
    explicit cMDF_mesh_optimize(int32_t iterations = 1, bool recompute_normals = true, bool weld_before = true);
    ~cMDF_mesh_optimize() override;
    cModificator* clone() const override;
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;

    uint8_t recompute_normals = 1;
};

// "Unweld" (9303): float 0 "Z Bias", float 1 "Q Size"; per-face work mode.
// Every visited face (all of them, or the selected ones when some are
// selected) is copied into the output with four vertices of its own, shrunk
// toward the face centre by "Q Size" and pushed along its mean corner normal
// by "Z Bias" times its mean half diagonal. Without a partial selection the
// copies replace the target; with one the target keeps its other faces, the
// selected ones are deleted by finish and the copies appended. A face whose
// copy has no area (Q Size 0) is not added but its four vertices are, so
// every face collapses to its centre point. Faces naming a vertex that does
// not exist are skipped. Linear in the faces.
class cMDF_mesh_unweld : public cMDF_category_mesh {
public:
    cMDF_mesh_unweld();
    ~cMDF_mesh_unweld() override;
    cModificator* clone() const override;
    // Sizes the masks, decides partial_selection and replace_target and
    // reserves the output for the faces to be copied (out of memory: a
    // memory failure of the pipeline, target unchanged).
    void prepare(cMesh& mesh) override;
    void process_face(cQuad_ref& face, cMesh& mesh) override;
    void finish() override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;

    uint8_t partial_selection = 0;  // some but not all faces selected; decided by prepare
};

// "Hardsmooth" (9307): float 0 "angle thres" (degrees), bool 0 "weld before
// (very slow)" (shown disabled). Below 180 degrees the mesh is split into
// smoothing groups by that angle (0: every face its own group); at exactly
// 180 coincident vertices are merged instead and the normals rebuilt.
class cMDF_fake_smooth_groups : public cMDF_category_mesh {
public:
    cMDF_fake_smooth_groups();
    cModificator* clone() const override;
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    bool help_smooth_normals() override;  // false
    char* description(char* buffer) override;
};

// "Weld" (9302): float 0 "radius", bool 0 "relative" (no effect). Vertices
// within the radius of a vertex snap onto it, coincident vertices are then
// merged, and with weld_normals the normals are rebuilt. With the smallest
// radius (the catalogue's and "Weld subparts"') only coincident vertices
// merge. The catalogue passes the smallest normal float and weld_normals 1.
class cMDF_weld : public cMDF_category_mesh {
public:
    explicit cMDF_weld(float radius = 1.1754944e-38f, bool weld_normals = true);
    cModificator* clone() const override;
    // Both parameters are shown disabled.
    void setup_param_conditions() override;
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// Gives every face, or every selected face when some are selected, vertices
// of its own in place (the Unweld kind at its defaults, "Z Bias" 0 and
// "Q Size" 1). The geometry is moved into a scratch mesh that owns no GL
// buffers, so the mesh's buffers are not touched; vbo_current is cleared.
// False, with the message posted and the geometry as it was, when memory
// runs out. Callers in the kernel use it for smoothing groups and booleans.
bool unweld_faces_in_place(cMesh& mesh);

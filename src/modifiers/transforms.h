#pragma once
// The transform modifiers: move, rotate, scale (per axis and uniformly),
// mirror, swap Y and Z, and re-centre a whole mesh in the frame of the gizmo.
//
// Move, Rotate, Scale, Radius and Mirror replace the whole apply pipeline by
// one mesh transform: no backup, weld, progress, cancel, normal fixing or
// restore; they only clear the mesh's vbo_current (the kernel transforms
// leave it set when they have nothing to do). "Swap YZ World" and "Center"
// run through the shared pipeline (prepare, then the per-vertex pass).
//
// The default constructors build the catalogue entries (identity gizmo,
// neutral values); the frame-taking constructors serve code that transforms
// meshes directly (the object scaling handle, the stroke builder's turn).
#include "modifiers/categories.h"

class cMDF_move : public cMDF_category_transform {
public:
    cMDF_move();
    // float 0..2 "x", "y", "z": the offset along the frame's axes.
    cMDF_move(const cCoord_frame& frame, float x, float y, float z);
    cModificator* clone() const override;
    bool draw_gizmo() override;
    void apply(cMesh& mesh) override;
    // x, y and z times the factor.
    void scale_size_params(float factor) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

class cMDF_rotate : public cMDF_category_transform {
public:
    cMDF_rotate();
    // float 0..2 "x", "y", "z": angles in degrees about the frame's axes.
    cMDF_rotate(const cCoord_frame& frame, float x, float y, float z);
    cModificator* clone() const override;
    bool draw_gizmo() override;
    void apply(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

class cMDF_scale_XYZ : public cMDF_category_transform {
public:
    cMDF_scale_XYZ();
    // float 0..2 "x", "y", "z": factors along the frame's axes about its origin.
    cMDF_scale_XYZ(const cCoord_frame& frame, const cVec3& factors);
    cModificator* clone() const override;
    bool draw_gizmo() override;
    void apply(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Radius": one factor, "multiply" + "add to multiplier", about the gizmo origin.
class cMDF_scale : public cMDF_category_transform {
public:
    cMDF_scale();
    cMDF_scale(const cCoord_frame& frame, float multiply);
    cModificator* clone() const override;
    bool draw_gizmo() override;
    void apply(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Swap YZ World": prepare swaps Y and Z of every position and normal; the
// per-vertex pass that follows only re-normalises the normals.
class cMDF_swap_axis : public cMDF_category_transform {
public:
    cMDF_swap_axis();
    cModificator* clone() const override;
    void prepare(cMesh& mesh) override;
    int help_input_kind() override;
    char* description(char* buffer) override;
};

// "Center": moves the mesh so that the centre of its bounding box lands on
// the gizmo origin. The offset is taken from the whole mesh in prepare, so in
// the vertex and quad selection tool modes the masked vertices move by it
// alone. Normals and paths stay as they are.
class cMDF_pivot : public cMDF_category_transform {
public:
    cMDF_pivot();
    cModificator* clone() const override;
    void prepare(cMesh& mesh) override;
    void process_vertex(cMesh_vertex& v) override;
    int help_input_kind() override;
    char* description(char* buffer) override;

    cVec3 offset{0.0f, 0.0f, 0.0f};  // gizmo origin - box centre, set by prepare
};

// "Mirror": bool 0..2 "by X-axis", "by Y-axis", "by Z-axis" about the gizmo
// frame; an odd number of mirrored axes also turns the faces.
class cMDF_mirror : public cMDF_category_transform {
public:
    cMDF_mirror();
    cModificator* clone() const override;
    void apply(cMesh& mesh) override;
    int help_input_kind() override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

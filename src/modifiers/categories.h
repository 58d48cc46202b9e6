#pragma once
// The category classes between cModificator and the concrete kinds. Each
// sets its colour, its name and id (through set_name_and_id, so finished
// kinds carry the category as their parent) and the defaults its kinds
// share. eModifier_category is stored in parent_id.
#include "modifiers/modificator.h"

enum eModifier_category : int32_t {
    category_create = 0,
    category_clone = 1,
    category_mesh = 2,
    category_transform = 3,
    category_color = 4,
    category_deform = 5,
    category_uv_map = 6,
    category_voxel = 7,
    category_select = 8,  // a name only
    category_spline = 9,
};

// "Create", "Clone", "Mesh", "Transform", "Color", "Deform", "UV Map", "Voxel",
// "Select", "Spline" for 0..9, the empty text otherwise; returns the buffer.
char* modifier_category_name(char* buffer, int32_t category);

class cMDF_category_create : public cModificator {
public:
    explicit cMDF_category_create(const cCoord_frame& frame = cCoord_frame());
    int help_input_kind() override;
    char* category_description(char* buffer) override;
};

class cMDF_category_mesh_clone : public cModificator {
public:
    cMDF_category_mesh_clone();
    int help_input_kind() override;
};

class cMDF_category_mesh : public cModificator {
public:
    cMDF_category_mesh();
};

class cMDF_category_transform : public cModificator {
public:
    explicit cMDF_category_transform(const cCoord_frame& frame = cCoord_frame());
    cModificator* clone() const override;
};

class cMDF_category_color : public cModificator {
public:
    cMDF_category_color();
    // The shared help sample: a 1 x 1 x 1 box of 15 segments per axis with
    // separate sides, coloured in 3 x 3 x 3 blocks by position.
    void make_help_input(cMesh& mesh) override;
    char* category_description(char* buffer) override;
};

class cMDF_category_parametric_deformers : public cModificator {
public:
    explicit cMDF_category_parametric_deformers(const cCoord_frame& frame = cCoord_frame(), float gizmo_size = 1.0f);
    float* size_param() override;  // "Gizmo size"
    // The size box of "Gizmo size" with its Z arrow.
    bool draw_gizmo() override;
    char* category_description(char* buffer) override;
};

class cMDF_category_parametric_deformers_2 : public cModificator {
public:
    cMDF_category_parametric_deformers_2();
    char* category_description(char* buffer) override;
};

// The texture-coordinate kinds (uv_modifiers.h). Their help meshes show the
// renderer's help texture, so that the mapped coordinates are visible.
class cMDF_category_uv_maps : public cModificator {
public:
    cMDF_category_uv_maps();
    void decorate_help_mesh(cMesh& mesh) override;
    char* category_description(char* buffer) override;
};

class cMDF_category_vox : public cModificator {
public:
    cMDF_category_vox();
    char* category_description(char* buffer) override;
};

class cMDF_category_splines : public cModificator {
public:
    cMDF_category_splines();
};

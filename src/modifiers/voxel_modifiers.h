#pragma once
// The Voxel category (7): seven modifiers that edit a voxel object's grid
// in place through apply_voxels instead of a mesh. The scene runs them in
// stack order on a copy of the object's grid and meshes the result. All run
// serially on the calling thread; every one has the description "Slice.".
//
// Voxel (x, y, z) has the centre box.min + (x, y, z) * cell_size +
// half_cell; a column is the voxels (x, y, 0 .. nz - 1); the relative
// height of layer z is (z * cell_size + half_cell) / (box.max.z - box.min.z).
#include "modifiers/categories.h"

// "Voxel_slice" (9501): bool 0 "top fill" 1, 1 "top flip" 1, 2 "btm fill" 0,
// 3 "btm flip" 0. A voxel whose centre lies on the gizmo's positive-Z side
// is set by "top fill" and then inverted by "top flip"; the others likewise
// by the "btm" pair. The defaults empty the positive-Z side.
class cMDF_vox_effect_1 : public cMDF_category_vox {
public:
    explicit cMDF_vox_effect_1(const cCoord_frame& frame = cCoord_frame());
    cModificator* clone() const override;
    char* description(char* buffer) override;
    void apply_voxels(cVoxel_grid& grid) override;
};

// "Invert" (9502), no parameters: every voxel inverted.
class cMDF_vox_effect_2 : public cMDF_category_vox {
public:
    cMDF_vox_effect_2();
    cModificator* clone() const override;
    char* description(char* buffer) override;
    void apply_voxels(cVoxel_grid& grid) override;
};

// "Canyon (Z falls)" (9503): int 0 "count" 25 (0..150). Each column with a
// set voxel becomes a pillar from the bottom up to h = trunc(cell_start(top,
// 0, nz, count)), its highest set voxel quantised down to a multiple of
// nz / count (voxels below h set, the rest cleared). Count 0 (or below)
// changes nothing.
class cMDF_vox_effect_3 : public cMDF_category_vox {
public:
    cMDF_vox_effect_3();
    cModificator* clone() const override;
    char* description(char* buffer) override;
    void apply_voxels(cVoxel_grid& grid) override;
};

// "Canyon (Posterize)" (9504): int 0 "count" 10 (0..50), float 0 "noise" 0
// (0..1). a = nz / count; each column (x outer, y inner) draws u from the
// process-wide engine and is left alone when "noise" > u; otherwise it is
// cut from the bottom into blocks of a voxels (a shorter last block stays),
// and a block less than half set is cleared, any other filled. Count 0 (or
// below) and a = 0 change nothing and draw nothing.
class cMDF_vox_effect_4 : public cMDF_category_vox {
public:
    cMDF_vox_effect_4();
    cModificator* clone() const override;
    char* description(char* buffer) override;
    void apply_voxels(cVoxel_grid& grid) override;
};

// "Water level" (9505): float 0 "watel level" 0 (0..1). Every voxel whose
// relative height is below the level is set. A box of zero height changes
// nothing.
class cMDF_vox_effect_5 : public cMDF_category_vox {
public:
    cMDF_vox_effect_5();
    cModificator* clone() const override;
    char* description(char* buffer) override;
    void apply_voxels(cVoxel_grid& grid) override;
};

// "Air level" (9506): float 0 "watel level" 1 (0..1). Every voxel whose
// relative height is above the level is cleared. A box of zero height
// changes nothing.
class cMDF_vox_effect_6 : public cMDF_category_vox {
public:
    cMDF_vox_effect_6();
    cModificator* clone() const override;
    char* description(char* buffer) override;
    void apply_voxels(cVoxel_grid& grid) override;
};

// "Slime and Drill" (9507): float 2 "x slime", 3 "y slime", 4 "z slime",
// 5 "x drill", 6 "y drill", 7 "z drill" (0..1, default 0); float 0 and 1 are
// the default records the list makes. It leaves every grid unchanged; its
// values are carried, saved and linked like any others.
class cMDF_vox_effect_7 : public cMDF_category_vox {
public:
    cMDF_vox_effect_7();
    cModificator* clone() const override;
    char* description(char* buffer) override;
    void apply_voxels(cVoxel_grid& grid) override;
};

// The voxel modifiers.
#include "modifiers/voxel_modifiers.h"

#include <cmath>

#include "foundation/random.h"
#include "foundation/scalar.h"
#include "mesh/voxel_grid.h"

namespace {

// Shared by every kind in the list below, so the description does not tell them apart; the name
// and id do.
const char* const k_voxel_description = "Slice.";

// The relative height of a layer, or false for a box of zero (or
// not-a-number) height, where no layer has one.
bool relative_height(const cVoxel_grid& grid, int z, float& out)
{
    // Taken from the box rather than from the layer count, so the result is relative to the box's
    // own extent.
    const float height = grid.box.max.z - grid.box.min.z;
    // The isnan test is needed as well, because not-a-number compares unequal to 0 and would pass
    // the first test.
    if (!(height != 0.0f) || std::isnan(height)) return false;
    // Measures to the middle of the layer. With cell_size 0.1, half_cell 0.05 and height 1, layer
    // 0 gives 0.05 and layer 9 gives 0.95, so the lowest layer lies above 0.
    out = (static_cast<float>(z) * grid.cell_size + grid.half_cell) / height;
    return true;
}

} // namespace

// ---- Voxel_slice -----------------------------------------------------------------

cMDF_vox_effect_1::cMDF_vox_effect_1(const cCoord_frame& frame)
{
    set_name_and_id("Voxel_slice", 9501);
    // With these defaults the top side is filled and then flipped, which empties it, while the
    // bottom side stays as it was: a plain cut along the gizmo plane.
    bool_params.add_bool_param(0, "top fill", 1, 0, 1);
    bool_params.add_bool_param(1, "top flip", 1, 0, 1);
    bool_params.add_bool_param(2, "btm fill", 0, 0, 1);
    bool_params.add_bool_param(3, "btm flip", 0, 0, 1);
    gizmo = frame;
    show_preview = 1;
}

cModificator* cMDF_vox_effect_1::clone() const { return new cMDF_vox_effect_1(*this); }
char* cMDF_vox_effect_1::description(char* buffer) { return text_copy(buffer, k_voxel_description); }

void cMDF_vox_effect_1::apply_voxels(cVoxel_grid& grid)
{
    const bool top_fill = bool_params[0].get() != 0, top_flip = bool_params[1].get() != 0;
    const bool btm_fill = bool_params[2].get() != 0, btm_flip = bool_params[3].get() != 0;
    for (int x = 0; x < grid.nx(); ++x)
        for (int y = 0; y < grid.ny(); ++y)
            for (int z = 0; z < grid.nz(); ++z) {
                // The centre of the cell in the coordinates of the box, as the gizmo test needs a
                // point. For box.min.x = -1, cell_size 0.5 and half_cell 0.25, x = 2 gives 0.25.
                const cVec3 c{grid.box.min.x + static_cast<float>(x) * grid.cell_size + grid.half_cell,
                              grid.box.min.y + static_cast<float>(y) * grid.cell_size + grid.half_cell,
                              grid.box.min.z + static_cast<float>(z) * grid.cell_size + grid.half_cell};
                // The gizmo's local z = 0 plane divides the grid. A centre exactly on the plane
                // counts as bottom.
                const bool top = gizmo.to_local(c).z > 0.0f;
                uint8_t v = grid.get(x, y, z);
                // Fill has to come before flip. Neither keeps the cell, fill alone makes it solid,
                // flip alone inverts it, and both together empty it; in the other order both
                // together would make it solid.
                if (top ? top_fill : btm_fill) v = 1;
                if (top ? top_flip : btm_flip) v = v ? 0 : 1;
                grid.set(x, y, z, v);
            }
}

// ---- Invert -----------------------------------------------------------------------

cMDF_vox_effect_2::cMDF_vox_effect_2() { set_name_and_id("Invert", 9502); }
cModificator* cMDF_vox_effect_2::clone() const { return new cMDF_vox_effect_2(*this); }
char* cMDF_vox_effect_2::description(char* buffer) { return text_copy(buffer, k_voxel_description); }

void cMDF_vox_effect_2::apply_voxels(cVoxel_grid& grid)
{
    // Any nonzero cell counts as solid and the result is 0 or 1. Each cell depends only on itself,
    // so it can be changed in place, and a second run brings back the solid and empty pattern.
    for (int x = 0; x < grid.nx(); ++x)
        for (int y = 0; y < grid.ny(); ++y)
            for (int z = 0; z < grid.nz(); ++z) grid.set(x, y, z, grid.get(x, y, z) ? 0 : 1);
}

// ---- Canyon (Z falls) -------------------------------------------------------------

cMDF_vox_effect_3::cMDF_vox_effect_3()
{
    set_name_and_id("Canyon (Z falls)", 9503);
    int_params.add_int_param(0, "count", 25, 0, 150);
}

cModificator* cMDF_vox_effect_3::clone() const { return new cMDF_vox_effect_3(*this); }
char* cMDF_vox_effect_3::description(char* buffer) { return text_copy(buffer, k_voxel_description); }

void cMDF_vox_effect_3::apply_voxels(cVoxel_grid& grid)
{
    const int32_t count = int_params[0].get();
    // Count 0 would quantise to steps of infinite width.
    if (count <= 0) return;
    const int nz = grid.nz();
    for (int x = 0; x < grid.nx(); ++x)
        for (int y = 0; y < grid.ny(); ++y) {
            int top = -1;
            // Searches downwards and stops at the first solid cell, so top is the highest one in
            // the column.
            for (int z = nz - 1; z >= 0 && top < 0; --z)
                if (grid.get(x, y, z)) top = z;
            // An empty column has no surface to lower and stays empty.
            if (top < 0) continue;
            // Lowers the surface to the start of the step it falls in, with nz divided into count
            // steps; trunc makes it a whole number of layers.
            const float h = std::trunc(cell_start(static_cast<float>(top), 0.0f, static_cast<float>(nz), count));
            // Rewrites the whole column, so hollows under the surface are filled too. With h = 8,
            // layers 0 to 7 become solid and the rest empty; with h = 0 the column is cleared.
            for (int z = 0; z < nz; ++z) grid.set(x, y, z, static_cast<float>(z) < h ? 1 : 0);
        }
}

// ---- Canyon (Posterize) -----------------------------------------------------------

cMDF_vox_effect_4::cMDF_vox_effect_4()
{
    set_name_and_id("Canyon (Posterize)", 9504);
    int_params.add_int_param(0, "count", 10, 0, 50);
    float_params.add_float_param(0, "noise", 0.0f, 0.0f, 1.0f);
}

cModificator* cMDF_vox_effect_4::clone() const { return new cMDF_vox_effect_4(*this); }
char* cMDF_vox_effect_4::description(char* buffer) { return text_copy(buffer, k_voxel_description); }

void cMDF_vox_effect_4::apply_voxels(cVoxel_grid& grid)
{
    const int32_t count = int_params[0].get();
    if (count <= 0) return;  // a block height of nz / 0
    const int nz = grid.nz();
    // Integer division, so layers can be left over at the top. With nz = 64 and count = 10, a is
    // 6, the ten blocks cover layers 0 to 59, and layers 60 to 63 keep their cells.
    const int a = nz / count;
    // A count above nz gives a = 0, and the block loop below would then never advance.
    if (a <= 0) return;  // no whole block in any column
    const float noise = float_params[0].get();
    for (int x = 0; x < grid.nx(); ++x)
        for (int y = 0; y < grid.ny(); ++y) {
            // One draw per column, taken even when noise is 0, so a run uses the same number of
            // random values whatever the setting.
            const float u = random_float(0.0f, 1.0f);
            // A skipped column keeps its original cells in full. Noise 0 skips none, and a higher
            // noise leaves more columns untouched.
            if (noise > u) continue;
            for (int b = 0; b + a <= nz; b += a) {
                int set = 0;
                for (int z = b; z < b + a; ++z) set += grid.get(x, y, z) ? 1 : 0;
                // The majority decides, and a tie goes to solid: 3 solid cells of 6 give 0.5 and
                // fill the block, 2 of 6 clear it.
                const uint8_t value = static_cast<float>(set) / static_cast<float>(a) < 0.5f ? 0 : 1;
                for (int z = b; z < b + a; ++z) grid.set(x, y, z, value);
            }
        }
}

// ---- Water level and Air level ------------------------------------------------------

cMDF_vox_effect_5::cMDF_vox_effect_5()
{
    set_name_and_id("Water level", 9505);
    float_params.add_float_param(0, "watel level", 0.0f, 0.0f, 1.0f);
}

cModificator* cMDF_vox_effect_5::clone() const { return new cMDF_vox_effect_5(*this); }
char* cMDF_vox_effect_5::description(char* buffer) { return text_copy(buffer, k_voxel_description); }

void cMDF_vox_effect_5::apply_voxels(cVoxel_grid& grid)
{
    const float level = float_params[0].get();
    for (int z = 0; z < grid.nz(); ++z) {
        float h = 0.0f;
        // The height is the same for every layer, so this can only fail at z = 0, before any cell
        // has been written.
        if (!relative_height(grid, z, h)) return;
        // Strictly below the level, judged by the layer's middle. With layer middles at 0.05,
        // 0.15, 0.25 and so on, level 0.3 fills layers 0 to 2. The default level 0 fills nothing
        // in a box of positive height.
        if (!(h < level)) continue;
        for (int x = 0; x < grid.nx(); ++x)
            for (int y = 0; y < grid.ny(); ++y) grid.set(x, y, z, 1);
    }
}

cMDF_vox_effect_6::cMDF_vox_effect_6()
{
    set_name_and_id("Air level", 9506);
    // Defaults to 1 where Water level has 0, so a new modifier clears nothing as long as the layer
    // middles lie inside the box.
    float_params.add_float_param(0, "watel level", 1.0f, 0.0f, 1.0f);
}

cModificator* cMDF_vox_effect_6::clone() const { return new cMDF_vox_effect_6(*this); }
char* cMDF_vox_effect_6::description(char* buffer) { return text_copy(buffer, k_voxel_description); }

void cMDF_vox_effect_6::apply_voxels(cVoxel_grid& grid)
{
    const float level = float_params[0].get();
    for (int z = 0; z < grid.nz(); ++z) {
        float h = 0.0f;
        if (!relative_height(grid, z, h)) return;
        // The counterpart of the Water level test: layers whose middle is strictly above the level
        // are emptied and the rest are kept. With layer middles 0.1 apart from 0.05, level 0.7
        // clears those at 0.75, 0.85 and 0.95.
        if (!(h > level)) continue;
        for (int x = 0; x < grid.nx(); ++x)
            for (int y = 0; y < grid.ny(); ++y) grid.set(x, y, z, 0);
    }
}

// ---- Slime and Drill ------------------------------------------------------------------

cMDF_vox_effect_7::cMDF_vox_effect_7()
{
    set_name_and_id("Slime and Drill", 9507);
    // Declaring index 2 first makes the list's default records 0 and 1, as
    // the saved files of this kind have always held them.
    float_params.add_float_param(2, "x slime", 0.0f, 0.0f, 1.0f);
    // The indexes run on from 2 to 7. They place the values in the saved records, so renumbering
    // or reordering them would make stored values land on other parameters.
    float_params.add_float_param(3, "y slime", 0.0f, 0.0f, 1.0f);
    float_params.add_float_param(4, "z slime", 0.0f, 0.0f, 1.0f);
    float_params.add_float_param(5, "x drill", 0.0f, 0.0f, 1.0f);
    float_params.add_float_param(6, "y drill", 0.0f, 0.0f, 1.0f);
    float_params.add_float_param(7, "z drill", 0.0f, 0.0f, 1.0f);
}

// Copying matters even though apply_voxels changes nothing, since the values are all this kind
// holds.
cModificator* cMDF_vox_effect_7::clone() const { return new cMDF_vox_effect_7(*this); }
char* cMDF_vox_effect_7::description(char* buffer) { return text_copy(buffer, k_voxel_description); }

// Does nothing, by design: the kind only carries its values.
void cMDF_vox_effect_7::apply_voxels(cVoxel_grid&) {}

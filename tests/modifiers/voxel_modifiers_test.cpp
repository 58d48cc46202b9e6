// The voxel modifiers (Voxel category).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <random>
#include <vector>

#include "foundation/random.h"
#include "mesh/voxel_grid.h"
#include "modifiers/catalogue.h"
#include "modifiers/voxel_modifiers.h"
#include "support/test_meshes.h"
#include "param_table.h"

namespace {

// nx x ny x nz unit voxels over a box starting at (1, 2, 3), about 40 % set.
cVoxel_grid sample_grid(int nx, int ny, int nz, unsigned seed = 3u)
{
    cVoxel_grid g;
    g.cell_size = 1.0f;
    // Just the box's lower corner and the cell size are set, and before resize; the level tests
    // count on a box nz high, so its upper corner has to follow from that call.
    g.half_cell = 0.5f;
    g.box.min = {1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(g.resize(nx, ny, nz, true));
    // A fixed seed and a fixed x, y, z loop order give the same pattern on each run; changing the
    // order would change the grid.
    std::mt19937 rng(seed);
    std::bernoulli_distribution set(0.4);
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y)
            for (int z = 0; z < nz; ++z) g.set(x, y, z, set(rng) ? 1 : 0);
    return g;
}

std::unique_ptr<cModificator> kind(int32_t id)
{
    std::unique_ptr<cModificator> m(create_modifier(id));
    // Reports a missing kind with its id but still returns the null pointer, so a caller that
    // needs to stop must assert for itself.
    EXPECT_NE(m, nullptr) << id;
    return m;
}

// One column as a string of 0 and 1, z upward.
std::string column(const cVoxel_grid& g, int x, int y)
{
    std::string s;
    // Character i stands for layer z = i, so the leftmost character of an expected string is the
    // bottom of the column.
    for (int z = 0; z < g.nz(); ++z) s += g.get(x, y, z) ? '1' : '0';
    return s;
}

void set_column(cVoxel_grid& g, int x, int y, const std::string& bits)
{
    // bits needs at least nz characters. Columns that are not set here keep the random fill from
    // sample_grid.
    for (int z = 0; z < g.nz(); ++z) g.set(x, y, z, bits[static_cast<size_t>(z)] == '1');
}

} // namespace

TEST(voxel_modifiers, names_parameters_and_texts_of_every_kind)
{
    using cRow = cParam_row;
    const struct {
        int32_t id;
        const char* name;
        uint8_t show_preview;
        std::vector<cRow> params;
        // Parameter counts for the three arrays, stated apart from the rows. For 9507 the first
        // slime value sits at index 2 and the last drill value at 7, so the float count is 8.
        uint32_t bools, ints, floats;
    } kinds[] = {
        {9501, "Voxel_slice", 1,
         {{'b', 0, "top fill", 1, 0, 1}, {'b', 1, "top flip", 1, 0, 1}, {'b', 2, "btm fill", 0, 0, 1},
          {'b', 3, "btm flip", 0, 0, 1}},
         4, 0, 0},
        {9502, "Invert", 0, {}, 0, 0, 0},
        {9503, "Canyon (Z falls)", 0, {{'i', 0, "count", 25, 0, 150}}, 0, 1, 0},
        {9504, "Canyon (Posterize)", 0, {{'i', 0, "count", 10, 0, 50}, {'f', 0, "noise", 0, 0, 1}}, 0, 1, 1},
        {9505, "Water level", 0, {{'f', 0, "watel level", 0, 0, 1}}, 0, 0, 1},
        {9506, "Air level", 0, {{'f', 0, "watel level", 1, 0, 1}}, 0, 0, 1},
        {9507, "Slime and Drill", 0,
         {{'f', 0, "", 0, 0, 0}, {'f', 1, "", 0, 0, 0}, {'f', 2, "x slime", 0, 0, 1}, {'f', 3, "y slime", 0, 0, 1},
          {'f', 4, "z slime", 0, 0, 1}, {'f', 5, "x drill", 0, 0, 1}, {'f', 6, "y drill", 0, 0, 1},
          {'f', 7, "z drill", 0, 0, 1}},
         0, 0, 8},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<cModificator> m = kind(k.id);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->name, k.name);
        EXPECT_STREQ(m->parent_name, "Voxel");
        EXPECT_EQ(m->parent_id, 7);
        EXPECT_EQ(m->show_preview, k.show_preview);
        EXPECT_EQ(m->bool_params.count, k.bools);
        EXPECT_EQ(m->int_params.count, k.ints);
        EXPECT_EQ(m->float_params.count, k.floats);
        expect_params(*m, k.params);
        text256 text;
        EXPECT_STREQ(m->description(text), "Slice.");
        EXPECT_STREQ(m->category_description(text), "Voxel effect:");
        // Cloned through the base pointer, so id and parameter count must survive without the
        // caller knowing the kind.
        std::unique_ptr<cModificator> copy(m->clone());
        EXPECT_EQ(copy->id, k.id);
        EXPECT_EQ(copy->float_params.count, k.floats);
    }
}

TEST(voxel_modifiers, invert_flips_every_voxel_and_twice_is_the_identity)
{
    const cVoxel_grid original = sample_grid(5, 4, 6);
    cVoxel_grid g = original;
    std::unique_ptr<cModificator> m = kind(9502);
    m->apply_voxels(g);
    // 1 - value describes a flip only while cells hold exactly 0 or 1, so this also fails if a
    // cell gets another non-zero value.
    for (size_t i = 0; i < g.cells().size(); ++i) ASSERT_EQ(g.cells()[i], 1 - original.cells()[i]) << i;
    m->apply_voxels(g);
    EXPECT_EQ(g.cells(), original.cells());
}

TEST(voxel_modifiers, water_and_air_levels_set_and_clear_by_relative_height)
{
    // Six layers of a box 6 high: relative heights 1/12, 3/12, ... 11/12.
    const struct {
        int32_t id;
        float level;
        const char* expected;  // the column after, from "010011"; "same" for unchanged
    } cases[] = {
        {9505, 0.0f, "010011"}, {9505, 0.5f, "111011"}, {9505, 1.0f, "111111"},
        {9506, 1.0f, "010011"}, {9506, 0.5f, "010000"}, {9506, 0.0f, "000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.level);
        cVoxel_grid g = sample_grid(2, 2, 6);
        // Overwrites the random fill in all four columns, so a single expected string serves for
        // the whole grid.
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y) set_column(g, x, y, "010011");
        std::unique_ptr<cModificator> m = kind(c.id);
        // At level 0.5 the layers at 1/12, 3/12 and 5/12 lie below and the other three above.
        // Water sets the lower three, turning "010011" into "111011"; air clears the upper three,
        // giving "010000".
        m->float_params[0].set(c.level);
        m->apply_voxels(g);
        for (int x = 0; x < 2; ++x)
            for (int y = 0; y < 2; ++y) EXPECT_EQ(column(g, x, y), c.expected);
    }
    // A box of zero height changes nothing.
    for (int32_t id : {9505, 9506}) {
        cVoxel_grid g = sample_grid(3, 3, 3);
        // The three layers stay, but a relative height would now mean dividing by zero, so the
        // grid has to come through unchanged.
        g.box.max.z = g.box.min.z;
        const cVoxel_grid before = g;
        std::unique_ptr<cModificator> m = kind(id);
        // A level of 0.5 is set because the defaults change nothing anyway and would hide a
        // missing check for zero height.
        m->float_params[0].set(0.5f);
        m->apply_voxels(g);
        EXPECT_EQ(g.cells(), before.cells()) << id;
    }
    // The defaults change nothing; Air level 0 empties the grid.
    for (int32_t id : {9505, 9506}) {
        cVoxel_grid g = sample_grid(4, 3, 5);
        const cVoxel_grid before = g;
        kind(id)->apply_voxels(g);
        EXPECT_EQ(g.cells(), before.cells()) << id;
    }
    cVoxel_grid g = sample_grid(4, 3, 5);
    std::unique_ptr<cModificator> air = kind(9506);
    air->float_params[0].set(0.0f);
    air->apply_voxels(g);
    // Even the lowest layer centre, at 0.5 / 5 = 0.1, lies above level 0, so no voxel survives.
    EXPECT_EQ(voxel_set_count(g), 0u);
}

TEST(voxel_modifiers, z_falls_turns_columns_into_quantised_pillars)
{
    // The top set voxel's index is rounded down to a multiple of nz / count; layers below that
    // height are set and the rest cleared. With count 4 over 8 layers the step is 2, so top 5
    // becomes 4 and four voxels are set. With count 2 the step is 4, so top 2 becomes 0 and the
    // column ends empty.
    const struct {
        int32_t count;
        const char* before;
        const char* after;
    } cases[] = {
        {8, "01001000", "11110000"},  // count = nz: h = top (4), the top voxel itself cleared
        {8, "00000001", "11111110"},
        {4, "01001100", "11110000"},  // top 5 quantised down to 4
        {2, "00100000", "00000000"},  // top 2 quantised down to 0
        {8, "00000000", "00000000"},  // an empty column is left alone
        {0, "01001000", "01001000"},  // count 0 changes nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.before);
        cVoxel_grid g = sample_grid(2, 1, 8);
        set_column(g, 0, 0, c.before);
        // An empty neighbour shows that each column is handled by itself: a pillar must not spill
        // over into it.
        set_column(g, 1, 0, "00000000");
        std::unique_ptr<cModificator> m = kind(9503);
        m->int_params[0].set(c.count);
        m->apply_voxels(g);
        EXPECT_EQ(column(g, 0, 0), c.after);
        EXPECT_EQ(column(g, 1, 0), "00000000");
    }
}

TEST(voxel_modifiers, posterize_fills_or_clears_whole_blocks_of_each_column)
{
    // The block size is nz / count in whole numbers. For "10011100" and count 4 the blocks are 10,
    // 01, 11, 00; the first three are at least half set and filled, the last is cleared. Seven
    // layers with count 2 give blocks of 3 and a single layer over, which keeps its value.
    const struct {
        int32_t count;
        float noise;
        const char* before;
        const char* after;
    } cases[] = {
        {4, 0.0f, "10011100", "11111100"},   // blocks of 2: half set is filled, none set cleared
        {2, 0.0f, "10000111", "00001111"},   // blocks of 4: 1 of 4 cleared, 3 of 4 filled
        {2, 0.0f, "1000110", "0001110"},     // blocks of 3 over 7: the short last block stays
        {9, 0.0f, "10011100", "10011100"},   // count > nz: a = 0, nothing
        {0, 0.0f, "10011100", "10011100"},   // count 0: nothing
        {4, 1.0f, "10011100", "10011100"},   // noise 1 > every draw below 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << c.before);
        cSeeded_random seeded(99u);
        // The grid takes its height from the string, which is how the table can mix columns of 7
        // and 8 layers.
        cVoxel_grid g = sample_grid(1, 1, static_cast<int>(std::strlen(c.before)));
        set_column(g, 0, 0, c.before);
        std::unique_ptr<cModificator> m = kind(9504);
        m->int_params[0].set(c.count);
        m->float_params[0].set(c.noise);
        m->apply_voxels(g);
        EXPECT_EQ(column(g, 0, 0), c.after);
    }
}

TEST(voxel_modifiers, posterize_draws_one_value_per_column_from_the_shared_engine)
{
    // Half noise: with the same seed the same columns are skipped, and the
    // engine moves on by exactly one draw per column.
    cSeeded_random seeded(7u);
    // b is copied before either grid is processed, so both runs start from the same voxels.
    cVoxel_grid a = sample_grid(6, 5, 8, 11u), b = a;
    std::unique_ptr<cModificator> m = kind(9504);
    m->int_params[0].set(4);
    m->float_params[0].set(0.5f);
    random_seed_for_tests(7u);
    m->apply_voxels(a);
    // The first draw after apply marks how far the engine has moved.
    const float next_a = random_float(0.0f, 1.0f);
    random_seed_for_tests(7u);
    m->apply_voxels(b);
    EXPECT_EQ(a.cells(), b.cells());
    random_seed_for_tests(7u);
    // Skips 6 * 5 = 30 draws by hand; the next one must equal next_a. One draw per voxel would
    // have used 240 and ended elsewhere in the sequence.
    for (int i = 0; i < 6 * 5; ++i) random_float(0.0f, 1.0f);
    EXPECT_EQ(random_float(0.0f, 1.0f), next_a);
}

TEST(voxel_modifiers, voxel_slice_defaults_empty_the_positive_z_side_of_the_gizmo)
{
    cVoxel_grid g = sample_grid(4, 4, 6);
    const cVoxel_grid before = g;
    cMDF_vox_effect_1 slice;
    slice.gizmo.move_origin_to({0.0f, 0.0f, 6.0f});  // centres at z = 3.5 .. 8.5: layers 3..5 above
    slice.apply_voxels(g);
    // With "top fill" and "top flip" both on by default, the upper side is first set and then
    // inverted, so it ends at 0 whatever it held. Layers 0..2 must keep their old values.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            for (int z = 0; z < 6; ++z) ASSERT_EQ(g.get(x, y, z), z >= 3 ? 0 : before.get(x, y, z)) << x << y << z;

    // The bottom pair: "btm fill" then "btm flip" empties the lower side too.
    slice.bool_params[2].set(1);
    slice.bool_params[3].set(1);
    // Starts again from the untouched grid, because in g the upper side is already empty and would
    // prove nothing about the two pairs working together.
    cVoxel_grid h = before;
    slice.apply_voxels(h);
    EXPECT_EQ(voxel_set_count(h), 0u);
}

TEST(voxel_modifiers, counts_of_zero_and_slime_and_drill_leave_the_grid_unchanged)
{
    const cVoxel_grid before = sample_grid(5, 5, 7);
    for (int32_t id : {9503, 9504}) {
        cVoxel_grid g = before;
        std::unique_ptr<cModificator> m = kind(id);
        // Zero has to be set explicitly: the defaults are 25 and 10.
        m->int_params[0].set(0);
        m->apply_voxels(g);
        EXPECT_EQ(g.cells(), before.cells()) << id;
    }
    cVoxel_grid g = before;
    std::unique_ptr<cModificator> m = kind(9507);
    // Indices 2 to 7 are the slime and drill values; they go to their upper limit of 1, where an
    // effect would be the easiest to see.
    for (uint32_t i = 2; i < 8; ++i) m->float_params[i].set(1.0f);
    m->apply_voxels(g);
    EXPECT_EQ(g.cells(), before.cells());
    EXPECT_EQ(g.nx(), 5);
}

/*
 * Exercises cVoxel_grid, a dense block of voxels with a box and a cell size, through its public
 * calls: building, copying, conversion to and from a cell grid, meshes, regions, growing, density
 * and resolution. Most tests start from unit_voxels, fill it by hand or with randomise, keep a
 * copy, run one operation and compare against the copy or against counts worked out by hand.
 * Failure is provoked with cBudget_guard, which makes larger grids unobtainable, and
 * expect_same_grid then demands that the old grid is still there in full. With unit voxels
 * starting at the origin, a coordinate truncates straight to its voxel index, which is how the
 * expected indices can be read off the inputs.
 */
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <limits>
#include <new>
#include <random>
#include <vector>

#include "grid_test_meshes.h"
#include "mesh/cell_grid.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/voxel_grid.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

namespace {

using grid_test::add_point;
using grid_test::cube_mesh;
using grid_test::push_quad;

// A grid of unit voxels over [0, n] on each axis.
cVoxel_grid unit_voxels(int nx, int ny, int nz)
{
    cVoxel_grid g;
    cBox_bounds b;
    b.min = {0.0f, 0.0f, 0.0f};
    b.max = {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz)};
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns a grid.
    EXPECT_TRUE(g.init(b, 1.0f));
    return g;
}

// Sets voxels with a chance of 0.4 from a fixed seed, so a run can be repeated. The distribution's
// output may differ between standard libraries, so callers compare with a copy of the grid and not
// with written-out voxels.
void randomise(cVoxel_grid& g, unsigned seed)
{
    std::mt19937 rng(seed);
    std::bernoulli_distribution set(0.4);
    for (int x = 0; x < g.nx(); ++x)
        for (int y = 0; y < g.ny(); ++y)
            for (int z = 0; z < g.nz(); ++z) g.set(x, y, z, set(rng) ? 1 : 0);
}

// Sums the voxel bytes, which equals the number of set voxels only while they hold 0 or 1. A stray
// value such as 2 would therefore also upset the expected counts.
size_t set_count(const cVoxel_grid& g)
{
    size_t n = 0;
    for (uint8_t v : g.cells()) n += v;
    return n;
}

// Compares the floats exactly, without a tolerance: an operation that fails must leave the header
// untouched, not recompute it to nearly the same value.
void expect_same_grid(const cVoxel_grid& a, const cVoxel_grid& b)
{
    EXPECT_EQ(a.nx(), b.nx());
    EXPECT_EQ(a.ny(), b.ny());
    EXPECT_EQ(a.nz(), b.nz());
    EXPECT_EQ(a.cell_size, b.cell_size);
    EXPECT_EQ(a.half_cell, b.half_cell);
    EXPECT_EQ(a.box.min, b.box.min);
    EXPECT_EQ(a.box.max, b.box.max);
    // The arrays are compared inside EXPECT_TRUE so that a mismatch does not print their contents.
    EXPECT_TRUE(a.cells() == b.cells());
}

} // namespace

// ---- building ------------------------------------------------------------------

TEST(voxel_grid, init_takes_truncated_counts_of_at_least_one)
{
    // Each count is extent / cell cut to a whole number and raised to at least 1. In the first row
    // 10 / 1 gives 10, 0.5 / 1 gives 0 and so 1, and 3.7 / 1 gives 3; in the third, 10 / 2.5 gives
    // 4.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct cRow {
        cVec3 min, max;
        float cell;
        int nx, ny, nz;
        float stored, half;
    } rows[] = {
        {{0, 0, 0}, {10, 0.5f, 3.7f}, 1.0f, 10, 1, 3, 1.0f, 0.5f},     // a thin axis gives 1
        {{0, 0, 0}, {10, 0.5f, 3.7f}, 0.0f, 10, 1, 3, 1.0f, 0.5f},     // cell 0 is stored as 1
        {{-5, -5, -5}, {5, 5, 5}, 2.5f, 4, 4, 4, 2.5f, 1.25f},
        {{5, 0, 0}, {0, 2, 2}, 1.0f, 1, 2, 2, 1.0f, 0.5f},             // an inverted axis gives 1
        {{nan, 0, 0}, {4, 3, 2}, 1.0f, 1, 3, 2, 1.0f, 0.5f},           // not a number gives 1
    };
    for (const cRow& r : rows) {
        cVoxel_grid g;
        cBox_bounds b{r.min, r.max};
        ASSERT_TRUE(g.init(b, r.cell));
        EXPECT_EQ(g.nx(), r.nx);
        EXPECT_EQ(g.ny(), r.ny);
        EXPECT_EQ(g.nz(), r.nz);
        EXPECT_EQ(g.cell_size, r.stored);
        EXPECT_EQ(g.half_cell, r.half);
        // The maximum is not snapped to the voxels: in the first row y has one voxel reaching to
        // 1.0, yet the box still ends at 0.5.
        EXPECT_EQ(g.box.max.y, r.max.y);  // the box keeps the given maximum
        EXPECT_EQ(g.voxel_count(), static_cast<size_t>(r.nx * r.ny * r.nz));
        EXPECT_EQ(set_count(g), 0u);
    }
}

TEST(voxel_grid, resize_keeps_voxels_at_their_indices)
{
    // The voxels must be moved by (x, y, z), not as one run of bytes: where a voxel lies in the
    // array depends on the counts, which the resize changes.
    cVoxel_grid g = unit_voxels(3, 4, 5);
    g.set(2, 3, 4, 1);
    g.set(0, 1, 2, 1);
    ASSERT_TRUE(g.resize(5, 4, 6, true));
    EXPECT_EQ(g.get(2, 3, 4), 1);
    EXPECT_EQ(g.get(0, 1, 2), 1);
    EXPECT_EQ(set_count(g), 2u);
    // The last argument, true, sets the maximum anew from the counts: 5, 4 and 6 voxels of edge 1
    // from the origin.
    EXPECT_EQ(g.box.max, (cVec3{5.0f, 4.0f, 6.0f}));
    // Shrinking to 1 x 2 x 3 keeps (0, 1, 2), the last voxel in range, and drops (2, 3, 4). With
    // false the box stays as the previous resize left it, so it no longer matches the counts.
    ASSERT_TRUE(g.resize(1, 2, 3, false));
    EXPECT_EQ(g.get(0, 1, 2), 1);
    EXPECT_EQ(set_count(g), 1u);
    EXPECT_EQ(g.box.max, (cVec3{5.0f, 4.0f, 6.0f}));
}

TEST(voxel_grid, a_fresh_grid_reads_as_all_zero_also_in_memory_used_before)
{
    // A grid's memory is handed back and taken again by the next grid of the
    // same size: the filled voxels of the first must not show in the second.
    const struct {
        int n;
        size_t count;
    } sizes[] = {{16, 4096}, {64, 262144}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.n);
        {
            // The inner block ends this grid's life before the next one is built; were both alive
            // together, the second could not be given the first one's memory.
            cVoxel_grid dirty = unit_voxels(size.n, size.n, size.n);
            dirty.fill(1);
            // Confirms that the memory really was filled with ones, since otherwise the zero count
            // below would prove nothing.
            ASSERT_EQ(set_count(dirty), size.count);
        }
        const cVoxel_grid again = unit_voxels(size.n, size.n, size.n);
        ASSERT_EQ(again.voxel_count(), size.count);
        EXPECT_EQ(set_count(again), 0u);
    }

    cVoxel_grid resized;
    // Set by hand because this grid skips init: resize derives the box maximum from the cell size
    // it finds, here 64 voxels of 1.
    resized.cell_size = 1.0f;
    ASSERT_TRUE(resized.resize(64, 64, 64, true));
    EXPECT_EQ(set_count(resized), 0u);
    EXPECT_EQ(resized.box.max, (cVec3{64.0f, 64.0f, 64.0f}));

    // 400 x 300 x 350 voxels, far beyond what the heap hands out in pieces.
    const cVoxel_grid large = unit_voxels(400, 300, 350);
    ASSERT_EQ(large.voxel_count(), 42000000u);
    EXPECT_EQ(set_count(large), 0u);
    // The very last voxel, so the zeroed range must reach the end of the array.
    EXPECT_EQ(large.get(399, 299, 349), 0);
}

TEST(voxel_grid, a_large_grid_resized_from_empty_and_again_keeps_its_voxels)
{
    cVoxel_grid g;
    g.cell_size = 1.0f;
    ASSERT_TRUE(g.resize(300, 200, 250, true));
    ASSERT_EQ(g.voxel_count(), 15000000u);
    EXPECT_EQ(set_count(g), 0u);
    // First, middle and last voxel: together they show a wrong stride or a copy that stops early.
    g.set(0, 0, 0, 1);
    g.set(150, 100, 125, 1);
    g.set(299, 199, 249, 1);

    // All three counts grow, so each voxel but the first changes its place in the array. The false
    // keeps the box maximum at 300, 200, 250.
    ASSERT_TRUE(g.resize(320, 210, 260, false));
    ASSERT_EQ(g.voxel_count(), 17472000u);
    EXPECT_EQ(g.get(0, 0, 0), 1);
    EXPECT_EQ(g.get(150, 100, 125), 1);
    EXPECT_EQ(g.get(299, 199, 249), 1);
    EXPECT_EQ(g.get(319, 209, 259), 0);
    EXPECT_EQ(set_count(g), 3u);
    EXPECT_EQ(g.box.max, (cVec3{300.0f, 200.0f, 250.0f}));

    // Shrinking drops the voxel beyond the new counts only.
    ASSERT_TRUE(g.resize(200, 200, 200, true));
    ASSERT_EQ(g.voxel_count(), 8000000u);
    EXPECT_EQ(g.get(0, 0, 0), 1);
    EXPECT_EQ(g.get(150, 100, 125), 1);
    // (299, 199, 249) lies beyond 200 on x and z and is gone; the other two voxels remain.
    EXPECT_EQ(set_count(g), 2u);
    EXPECT_EQ(g.box.max, (cVec3{200.0f, 200.0f, 200.0f}));

    const cVoxel_grid copy = g;
    EXPECT_EQ(copy.get(150, 100, 125), 1);
    EXPECT_EQ(set_count(copy), 2u);
}

TEST(voxel_grid, a_failed_resize_keeps_the_grid)
{
    cVoxel_grid g = unit_voxels(4, 4, 4);
    randomise(g, 3);
    // Taken before the budget is lowered, as a full copy to compare with after each refused call.
    const cVoxel_grid before = g;
    cBudget_guard budget(100);  // bytes: 64 voxels fit, 512 do not
    EXPECT_FALSE(g.resize(8, 8, 8, true));
    expect_same_grid(g, before);
    // A negative count is refused as well, and must not reach the size calculation as a huge
    // unsigned number.
    EXPECT_FALSE(g.resize(-1, 4, 4, false));
    expect_same_grid(g, before);
    cBox_bounds big{{0, 0, 0}, {10, 10, 10}};
    // Needs 10 * 10 * 10 = 1000 voxels. Init replaces box, counts and cell size, so it may write
    // them only once the memory has been obtained.
    EXPECT_FALSE(g.init(big, 1.0f));
    expect_same_grid(g, before);

    // A grid never built keeps its zero counts.
    cVoxel_grid fresh;
    EXPECT_FALSE(fresh.init(big, 1.0f));
    EXPECT_EQ(fresh.nx(), 0);
    EXPECT_EQ(fresh.voxel_count(), 0u);
}

TEST(voxel_grid, copies_are_deep_and_a_copy_over_the_budget_changes_nothing)
{
    cVoxel_grid source = unit_voxels(4, 3, 2);
    randomise(source, 5);
    cVoxel_grid copy;
    copy.copy_voxel_cells(source);
    expect_same_grid(copy, source);
    // Flips one voxel of the copy; if the two grids shared their storage, the source would flip
    // too and the next check would fail.
    copy.set(0, 0, 0, !source.get(0, 0, 0));
    EXPECT_NE(copy.get(0, 0, 0), source.get(0, 0, 0));

    cVoxel_grid target = unit_voxels(2, 2, 2);
    target.fill(1);
    const cVoxel_grid before = target;
    {
        cBudget_guard budget(10);
        // The source has 4 * 3 * 2 = 24 voxels against a budget of 10. Unlike init and resize,
        // which return false, this call reports the shortage by throwing, and the target must
        // still hold its old voxels and header.
        EXPECT_THROW(target.copy_voxel_cells(source), std::bad_alloc);
    }
    expect_same_grid(target, before);

    target.release_voxel_cells();
    EXPECT_EQ(target.nx(), 0);
    EXPECT_EQ(target.voxel_count(), 0u);
    // Release drops the voxels and the counts but leaves the cell size.
    EXPECT_EQ(target.cell_size, 1.0f);
}

TEST(voxel_grid, cell_grid_conversions_keep_the_header_and_the_marked_cells)
{
    cCell_grid cells;
    cells.cell_size = 0.5f;
    cells.half_cell = 0.25f;
    cells.box.min = {-1.0f, 2.0f, 3.0f};
    ASSERT_TRUE(cells.resize(3, 4, 5, true));
    cells.mark_cell(cells.cell_of(2, 3, 4));
    // A triangle shrunk to one point touches a single cell: (-0.9 + 1) / 0.5 = 0.2 on x, and
    // likewise on y and z, so cell (0, 0, 0). It gives the grid a surface cell beside the marked
    // one, the two kinds that must both turn into set voxels.
    cells.rasterise_triangle({-0.9f, 2.1f, 3.1f}, {-0.9f, 2.1f, 3.1f}, {-0.9f, 2.1f, 3.1f}, 1, 1, 1, false, false);
    ASSERT_EQ(cells.state_at(0, 0, 0), k_cell_surface);

    cVoxel_grid v;
    ASSERT_TRUE(v.from_cell_grid(cells));
    EXPECT_EQ(v.nx(), 3);
    EXPECT_EQ(v.ny(), 4);
    EXPECT_EQ(v.nz(), 5);
    EXPECT_EQ(v.cell_size, 0.5f);
    EXPECT_EQ(v.half_cell, 0.25f);
    EXPECT_EQ(v.box.min, cells.box.min);
    EXPECT_EQ(v.box.max, cells.box.max);
    EXPECT_EQ(v.get(2, 3, 4), 1);
    EXPECT_EQ(v.get(0, 0, 0), 1);
    // The sum is 2 only if both kinds of cell are stored as 1 and the remaining cells as 0, not as
    // their state codes.
    EXPECT_EQ(set_count(v), 2u);

    cCell_grid back;
    ASSERT_TRUE(v.make_cell_grid(back));
    EXPECT_EQ(back.nx(), 3);
    EXPECT_EQ(back.nz(), 5);
    EXPECT_EQ(back.cell_size, 0.5f);
    EXPECT_EQ(back.box.max, cells.box.max);
    // The way back carries counts, cell size and box but not the contents: voxel (2, 3, 4) is set
    // in v, yet its cell comes out empty.
    EXPECT_EQ(back.state_at(2, 3, 4), k_cell_empty);
    EXPECT_EQ(back.progress.show_progress, 0);

    // Zero counts and a zero cell size become 1.
    cVoxel_grid empty;
    ASSERT_TRUE(empty.make_cell_grid(back));
    EXPECT_EQ(back.cell_count(), 1u);
    EXPECT_EQ(back.cell_size, 1.0f);
    EXPECT_EQ(back.half_cell, 0.5f);

    cVoxel_grid kept = unit_voxels(2, 2, 2);
    cBudget_guard budget(10);
    // 3 * 4 * 5 = 60 voxels exceed the budget of 10, so the conversion returns false and the old
    // counts stay.
    EXPECT_FALSE(kept.from_cell_grid(cells));
    EXPECT_EQ(kept.nx(), 2);
}

// ---- meshes ---------------------------------------------------------------------

TEST(voxel_grid, add_mesh_fills_a_closed_surface_and_subtract_mesh_carves_it)
{
    // Faces at 1.5 and 6.5, rasterised 0.375 to both sides: a shell in
    // voxels 1 and 6, the inside 2..5.
    const cMesh cube = cube_mesh(1.5f, 6.5f, 5);
    // Both ends are included, so in(x, 1, 6) covers six voxels.
    auto in = [](int v, int a, int b) { return v >= a && v <= b; };
    for (bool fill : {false, true}) {
        cVoxel_grid g = unit_voxels(8, 8, 8);
        ASSERT_TRUE(g.add_mesh(cube, g.box, fill));
        int wrong = 0;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                for (int z = 0; z < 8; ++z) {
                    // The offsets reach from 1.125 to 1.875 and from 6.125 to 6.875, so each face
                    // stays within one layer of voxels. The block has 6^3 = 216 voxels and the
                    // inside 4^3 = 64; without fill only the shell of 152 is set.
                    const bool block = in(x, 1, 6) && in(y, 1, 6) && in(z, 1, 6);
                    const bool inside = in(x, 2, 5) && in(y, 2, 5) && in(z, 2, 5);
                    const bool expected = block && (fill || !inside);
                    // Mismatches are counted, so a broken fill gives one failure with a number
                    // instead of up to 512 messages.
                    wrong += g.get(x, y, z) != (expected ? 1 : 0);
                }
        EXPECT_EQ(wrong, 0) << "fill " << fill;
    }
    cVoxel_grid g = unit_voxels(8, 8, 8);
    g.fill(1);
    ASSERT_TRUE(g.subtract_mesh(cube, g.box));
    // Subtracting takes no fill flag: it clears the shell and the inside together, 216 voxels out
    // of 512.
    EXPECT_EQ(set_count(g), 512u - 216u);
    EXPECT_EQ(g.get(0, 4, 4), 1);
    EXPECT_EQ(g.get(3, 3, 3), 0);
    // Voxels already set stay set.
    cVoxel_grid h = unit_voxels(8, 8, 8);
    h.set(0, 0, 0, 1);
    h.add_mesh(cube, h.box, true);
    EXPECT_EQ(h.get(0, 0, 0), 1);
}

TEST(voxel_grid, an_open_sheet_with_fill_marks_its_layer_only)
{
    // A sheet over the whole cross-section at z = 5: offsets 4.625 and 5.375.
    cMesh sheet;
    // j runs innermost, so point (i, j) gets index i * 9 + j; the quads below rely on this order.
    for (int i = 0; i <= 8; ++i)
        for (int j = 0; j <= 8; ++j) add_point(sheet, static_cast<float>(i), static_cast<float>(j), 5.0f);
    for (uint32_t i = 0; i < 8; ++i)
        for (uint32_t j = 0; j < 8; ++j) push_quad(sheet, i * 9 + j, (i + 1) * 9 + j, (i + 1) * 9 + j + 1, i * 9 + j + 1);
    cVoxel_grid g = unit_voxels(8, 8, 8);
    ASSERT_TRUE(g.add_mesh(sheet, g.box, true));
    int wrong = 0;
    // The offsets 4.625 and 5.375 fall into layers 4 and 5. The sheet spans the grid and encloses
    // nothing, so fill must leave the voxels on both sides of it at 0.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            for (int z = 0; z < 8; ++z) wrong += g.get(x, y, z) != ((z == 4 || z == 5) ? 1 : 0);
    EXPECT_EQ(wrong, 0);
}

TEST(voxel_grid, add_mesh_is_identical_at_one_thread_and_all)
{
    const cMesh sphere = grid_test::sphere_mesh({20.0f, 21.0f, 22.0f}, 15.0f, 40, 80);
    // Created before the first omp_set_num_threads, so that guard.saved is the count from before
    // this test changed it.
    cThread_count_guard guard;
    auto build = [&](int threads) {
        omp_set_num_threads(threads);
        cVoxel_grid g = unit_voxels(48, 48, 48);
        EXPECT_TRUE(g.add_mesh(sphere, g.box, true));
        return g;
    };
    const cVoxel_grid one = build(1);
    // Asks for at least four threads, so that the comparison with one thread still means something
    // where the saved count is small.
    const cVoxel_grid all = build(std::max(4, guard.saved));
    EXPECT_TRUE(one.cells() == all.cells());
    // The sphere's centre can only be set by the fill, as the surface is 15 voxels away. (2, 2, 2)
    // is about 33 from the centre and so outside.
    EXPECT_EQ(one.get(20, 21, 22), 1);
    EXPECT_EQ(one.get(2, 2, 2), 0);
    // A loose lower bound: a ball of radius 15 has a volume of about 14137, while a bare shell
    // would hold far fewer voxels.
    EXPECT_GT(set_count(one), 10000u);
}

TEST(voxel_grid, mark_vertices_sets_the_clamped_voxel_of_every_vertex)
{
    cVoxel_grid g = unit_voxels(4, 4, 4);
    cMesh mesh;
    add_point(mesh, 1.5f, 2.5f, 3.5f);
    add_point(mesh, -7.0f, 9.0f, 0.2f);  // outside: the border voxel (0, 3, 0)
    add_point(mesh, 1.6f, 2.4f, 3.9f);   // the same voxel as the first
    // The result counts vertices, not distinct voxels: three are handled although two of them
    // share voxel (1, 2, 3), hence the set count of 2 below.
    EXPECT_EQ(g.mark_vertices(mesh), 3u);
    EXPECT_EQ(g.get(1, 2, 3), 1);
    EXPECT_EQ(g.get(0, 3, 0), 1);
    EXPECT_EQ(set_count(g), 2u);
}

// ---- regions -----------------------------------------------------------------------

TEST(voxel_grid, extract_edit_paste_restores_the_region)
{
    // The snapshot covers the request widened by one cell on each side and clamped to the grid. In
    // the first row x 3.2 to 6.7 becomes 2.2 to 7.7, voxels 2 to 7, so six. In the second, 7.5 to
    // 9.5 becomes 6.5 to 10.5, cut at voxel 9, so four. A request wholly outside still yields the
    // nearest border voxel.
    struct cRow {
        cVec3 min, max;
        int x0, y0, z0, nx, ny, nz;  // the voxels the snapshot holds
    } rows[] = {
        {{3.2f, 3.2f, 3.2f}, {6.7f, 5.1f, 4.0f}, 2, 2, 2, 6, 5, 4},
        {{7.5f, 0.2f, 4.0f}, {9.5f, 0.9f, 12.0f}, 6, 0, 3, 4, 2, 7},  // reaching past the last layers
        {{-3.0f, -3.0f, -3.0f}, {-2.0f, -2.0f, -2.0f}, 0, 0, 0, 1, 1, 1},
        {{20.0f, 20.0f, 20.0f}, {30.0f, 30.0f, 30.0f}, 9, 9, 9, 1, 1, 1},
    };
    for (const cRow& r : rows) {
        cVoxel_grid g = unit_voxels(10, 10, 10);
        randomise(g, 11);
        const cVoxel_grid original = g;
        cVoxel_grid region;
        ASSERT_TRUE(g.extract_region(region, {r.min, r.max}));
        EXPECT_EQ(region.nx(), r.nx);
        EXPECT_EQ(region.ny(), r.ny);
        EXPECT_EQ(region.nz(), r.nz);
        EXPECT_EQ(region.cell_size, 1.0f);
        // The region's box is the widened request itself, neither snapped to voxels nor clamped:
        // 2.2 in the first row, although the first voxel held starts at 2.
        EXPECT_EQ(region.box.min, (cVec3{r.min.x - 1.0f, r.min.y - 1.0f, r.min.z - 1.0f}));
        EXPECT_EQ(region.box.max, (cVec3{r.max.x + 1.0f, r.max.y + 1.0f, r.max.z + 1.0f}));
        for (int i = 0; i < r.nx; ++i)
            for (int j = 0; j < r.ny; ++j)
                for (int k = 0; k < r.nz; ++k) ASSERT_EQ(region.get(i, j, k), g.get(r.x0 + i, r.y0 + j, r.z0 + k));
        // An edit of everything the region holds, as a stroke clamped into
        // the border voxels would make.
        for (int i = 0; i < r.nx; ++i)
            for (int j = 0; j < r.ny; ++j)
                for (int k = 0; k < r.nz; ++k) g.set(r.x0 + i, r.y0 + j, r.z0 + k, !g.get(r.x0 + i, r.y0 + j, r.z0 + k));
        // Paste is given nothing but the region, so the place to write to must follow from what
        // the region carries. As the edit inverted each voxel held, one that paste misses shows,
        // and so does a write outside the region.
        g.paste_region(region);
        expect_same_grid(g, original);
    }
}

TEST(voxel_grid, a_region_over_the_budget_leaves_out_unchanged)
{
    cVoxel_grid g = unit_voxels(10, 10, 10);
    cVoxel_grid out = unit_voxels(2, 2, 2);
    out.fill(1);
    const cVoxel_grid before = out;
    cBudget_guard budget(100);
    // Widened by one cell, the request spans indices 0 to 9 on each axis: 1000 voxels against a
    // budget of 100.
    EXPECT_FALSE(g.extract_region(out, {{1, 1, 1}, {8, 8, 8}}));
    expect_same_grid(out, before);
}

// ---- growing -------------------------------------------------------------------------

TEST(voxel_grid, growing_two_voxels_on_minus_x_moves_the_contents_up)
{
    // Two new layers in front turn index x into x + 2, so (0, 0, 0) becomes (2, 0, 0). The box
    // minimum moves down by 2 as well, and each voxel therefore stays where it was in space.
    cVoxel_grid g = unit_voxels(4, 4, 4);
    g.set(0, 0, 0, 1);
    g.set(3, 3, 3, 1);
    ASSERT_TRUE(g.grow_to_include({{-2.0f, 0.0f, 0.0f}, {4.0f, 4.0f, 4.0f}}));
    EXPECT_EQ(g.nx(), 6);
    EXPECT_EQ(g.ny(), 4);
    EXPECT_EQ(g.nz(), 4);
    EXPECT_EQ(g.get(2, 0, 0), 1);
    EXPECT_EQ(g.get(5, 3, 3), 1);
    EXPECT_EQ(g.get(0, 0, 0), 0);
    EXPECT_EQ(set_count(g), 2u);
    EXPECT_EQ(g.box.min, (cVec3{-2.0f, 0.0f, 0.0f}));
    EXPECT_EQ(g.box.max, (cVec3{4.0f, 4.0f, 4.0f}));
}

TEST(voxel_grid, growing_on_several_axes_shifts_every_voxel_by_the_growth)
{
    cVoxel_grid g = unit_voxels(4, 5, 6);
    randomise(g, 17);
    const cVoxel_grid old = g;
    // Minimum indices -2, -1, -3; maximum index 7 on x (beyond the 4 voxels).
    ASSERT_TRUE(g.grow_to_include({{-2.0f, -1.0f, -3.0f}, {7.0f, 2.0f, 3.0f}}));
    // On x, 2 new voxels in front plus 7 up to the requested maximum give 9. On y and z the
    // request ends below the old 5 and 6, so only the front grows: 5 + 1 = 6 and 6 + 3 = 9.
    ASSERT_EQ(g.nx(), 9);
    ASSERT_EQ(g.ny(), 6);
    ASSERT_EQ(g.nz(), 9);
    for (int x = 0; x < g.nx(); ++x)
        for (int y = 0; y < g.ny(); ++y)
            for (int z = 0; z < g.nz(); ++z) {
                const int ox = x - 2, oy = y - 1, oz = z - 3;
                // A voxel with no counterpart in the old grid is new and must read 0; the range
                // test keeps get from being asked for an index outside the old grid.
                const uint8_t expected = old.in_range(ox, oy, oz) ? old.get(ox, oy, oz) : 0;
                ASSERT_EQ(g.get(x, y, z), expected) << x << " " << y << " " << z;
            }
    // x grew at both ends: moved by -2 from min + 9; y and z keep their maxima.
    EXPECT_EQ(g.box.min, (cVec3{-2.0f, -1.0f, -3.0f}));
    EXPECT_EQ(g.box.max, (cVec3{7.0f, 5.0f, 6.0f}));
}

TEST(voxel_grid, growth_is_in_whole_voxels_and_keeps_the_maximum_the_request_stays_below)
{
    struct cRow {
        cBox_bounds request;
        cVec3 min, max;
    } rows[] = {
        // A fraction beyond the minimum with the maximum inside: box kept.
        {{{-0.5f, 0.0f, 0.0f}, {3.0f, 4.0f, 4.0f}}, {0, 0, 0}, {4, 4, 4}},
        {{{0.0f, 0.0f, 0.0f}, {4.9f, 4.5f, 4.0f}}, {0, 0, 0}, {4, 4, 4}},
        // 2.5 beyond the minimum grows two voxels; the maximum stays at 4.
        {{{-2.5f, 0.0f, 0.0f}, {3.0f, 4.0f, 4.0f}}, {-2, 0, 0}, {4, 4, 4}},
    };
    for (const cRow& r : rows) {
        cVoxel_grid g = unit_voxels(4, 4, 4);
        g.set(1, 1, 1, 1);
        ASSERT_TRUE(g.grow_to_include(r.request));
        EXPECT_EQ(g.box.min, r.min);
        EXPECT_EQ(g.box.max, r.max);
        // Only x grows in these rows, so one shift is enough: a minimum of -2 gives 2, hence 6
        // voxels on x and the marker moved from (1, 1, 1) to (3, 1, 1).
        const int shift = static_cast<int>(-r.min.x);
        EXPECT_EQ(g.nx(), 4 + shift);
        EXPECT_EQ(g.get(1 + shift, 1, 1), 1);
    }
}

TEST(voxel_grid, a_failed_grow_keeps_box_contents_and_cell_size)
{
    cVoxel_grid g = unit_voxels(4, 4, 4);
    randomise(g, 23);
    const cVoxel_grid before = g;
    {
        cBudget_guard budget(100);
        // Three more voxels on each axis make 7^3 = 343, over the budget. Contents and box have to
        // move together, so neither may change before the memory is there.
        EXPECT_FALSE(g.grow_to_include({{-3.0f, -3.0f, -3.0f}, {4.0f, 4.0f, 4.0f}}));
        expect_same_grid(g, before);
    }
    // Counts beyond any budget: refused, not wrapped.
    EXPECT_FALSE(g.grow_to_include({{0.0f, 0.0f, 0.0f}, {2.0e9f, 2.0e9f, 4.0f}}));
    // Each count of 2e9 still fits an int, but the product with 4 layers, 1.6e19, is beyond a
    // signed 64-bit number.
    expect_same_grid(g, before);
    cVoxel_grid empty;
    // A grid without voxels has nothing to grow from and is refused.
    EXPECT_FALSE(empty.grow_to_include({{0, 0, 0}, {1, 1, 1}}));
}

// ---- density -----------------------------------------------------------------------------

TEST(voxel_grid, density_around_is_the_set_fraction_of_the_in_range_block)
{
    // Set for x 0 and 1 and empty for x 2 and 3. Around voxel (1, 1, 1) with radius 1 the block
    // takes x 0 to 2, two set layers of three, so 18 / 27; a radius of 1000 is cut to the whole
    // grid, 32 / 64.
    cVoxel_grid half = unit_voxels(4, 4, 4);
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 4; ++y)
            for (int z = 0; z < 4; ++z) half.set(x, y, z, 1);
    cVoxel_grid full = unit_voxels(5, 5, 5);
    full.fill(1);
    // NaN and 1e30 have no int value, and converting them would be undefined behaviour, so they
    // must be caught before an index is formed.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct cRow {
        const cVoxel_grid* grid;
        cVec3 p;
        int r;
        float expected;
    } rows[] = {
        {&full, {2.5f, 2.5f, 2.5f}, 1, 1.0f},          // the middle of a full block
        {&full, {-5.0f, 2.5f, 2.5f}, 1, 0.0f},         // outside, the block out of range
        {&half, {1.5f, 1.5f, 1.5f}, 1, 18.0f / 27.0f},
        {&half, {0.5f, 0.5f, 0.5f}, 1, 1.0f},          // 8 voxels in range, all set
        {&half, {3.5f, 3.5f, 3.5f}, 1, 0.0f},
        {&half, {1.5f, 1.5f, 1.5f}, 0, 1.0f},
        {&half, {1.5f, 1.5f, 1.5f}, 1000, 0.5f},
        {&half, {-0.5f, 1.5f, 1.5f}, 1, 1.0f},         // truncation toward zero: voxel 0
        {&half, {1.5f, 1.5f, 1.5f}, -1, 0.0f},
        {&half, {nan, 1.5f, 1.5f}, 1, 0.0f},
        {&half, {1.0e30f, 1.5f, 1.5f}, 1, 0.0f},       // no voxel index at all
    };
    for (const cRow& r : rows) EXPECT_FLOAT_EQ(r.grid->density_around(r.p, r.r), r.expected) << r.p.x << " r " << r.r;
    // With zero counts no voxel is in range, and the result must be 0 and not 0 / 0.
    EXPECT_EQ(cVoxel_grid().density_around({0, 0, 0}, 1), 0.0f);
}

// ---- resolution ----------------------------------------------------------------------

TEST(voxel_grid, double_then_halve_gives_back_the_same_grid)
{
    cVoxel_grid g = unit_voxels(3, 4, 5);
    // Moves the box off the origin while keeping it in step with the counts: 0.25 + 3, -1 + 4 and
    // 2 + 5 give the maximum. Doubling and halving must leave this box as it is.
    g.box.min = {0.25f, -1.0f, 2.0f};
    g.box.max = {3.25f, 3.0f, 7.0f};
    randomise(g, 31);
    const cVoxel_grid original = g;
    ASSERT_TRUE(g.double_resolution(false));
    EXPECT_EQ(g.nx(), 6);
    EXPECT_EQ(g.ny(), 8);
    EXPECT_EQ(g.nz(), 10);
    EXPECT_EQ(g.cell_size, 0.5f);
    EXPECT_EQ(g.half_cell, 0.25f);
    EXPECT_EQ(g.box.max, original.box.max);
    // Each voxel becomes a 2 x 2 x 2 block of equal ones, so the integer division by 2 leads back
    // to its source: x 4 and 5 both come from 2.
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 8; ++y)
            for (int z = 0; z < 10; ++z) ASSERT_EQ(g.get(x, y, z), original.get(x / 2, y / 2, z / 2));
    ASSERT_TRUE(g.halve_resolution(false));
    // Halving loses nothing here, because the voxel it picks from each block equals the other
    // seven.
    expect_same_grid(g, original);
}

TEST(voxel_grid, halving_takes_every_second_voxel_and_keeps_counts_of_one)
{
    // One count of 1, one even and one odd: 1 / 2 gives 0 and is raised to 1, 4 gives 2, and 5
    // gives 2, which drops the last z layer.
    cVoxel_grid g = unit_voxels(1, 4, 5);
    randomise(g, 37);
    const cVoxel_grid old = g;
    ASSERT_TRUE(g.halve_resolution(false));
    EXPECT_EQ(g.nx(), 1);
    EXPECT_EQ(g.ny(), 2);
    EXPECT_EQ(g.nz(), 2);
    EXPECT_EQ(g.cell_size, 2.0f);
    EXPECT_EQ(g.half_cell, 1.0f);
    // The voxel at the even index is taken as it is; its neighbours have no say, so a set voxel at
    // an odd index vanishes.
    for (int y = 0; y < 2; ++y)
        for (int z = 0; z < 2; ++z) EXPECT_EQ(g.get(0, y, z), old.get(0, 2 * y, 2 * z));
    ASSERT_TRUE(g.halve_resolution(false));
    EXPECT_EQ(g.nx(), 1);
    EXPECT_EQ(g.ny(), 1);
    EXPECT_EQ(g.nz(), 1);
    EXPECT_EQ(g.get(0, 0, 0), old.get(0, 0, 0));

    cVoxel_grid c = unit_voxels(4, 4, 4);
    c.fill(1);
    // With true the counts change as usual, 4 to 2 and back to 4 below, but the voxels come out
    // cleared.
    ASSERT_TRUE(c.halve_resolution(true));
    EXPECT_EQ(set_count(c), 0u);
    c.fill(1);
    ASSERT_TRUE(c.double_resolution(true));
    EXPECT_EQ(c.nx(), 4);
    EXPECT_EQ(set_count(c), 0u);
    cVoxel_grid empty;
    EXPECT_FALSE(empty.halve_resolution(false));
    EXPECT_FALSE(empty.double_resolution(false));
}

TEST(voxel_grid, a_failed_doubling_keeps_box_contents_and_cell_size)
{
    cVoxel_grid g = unit_voxels(4, 4, 4);
    randomise(g, 41);
    const cVoxel_grid before = g;
    cBudget_guard budget(300);  // 64 voxels fit, 512 do not
    EXPECT_FALSE(g.double_resolution(false));
    expect_same_grid(g, before);
    // Halving needs only 2^3 = 8 voxels, so it succeeds under the same budget and shows that the
    // failed doubling left a usable grid.
    EXPECT_TRUE(g.halve_resolution(false));
}

/*
 * Tests a grid of cells that holds a state and a list of references for each cell. Triangles and
 * quads are rasterised into surface cells (state 1), enclosed empty cells are then filled with
 * state 2, and the recorded lists serve the search for the nearest surface point. The order
 * matters: a grid needs its cell size and cells before a fill, and the surface before the
 * enclosure pass. Expected results come from hand-counted cells, a closed cube and a plain ray
 * walk; parallel fills must match the single-threaded one in states and in list order.
 */
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/progress.h"
#include "grid_test_meshes.h"
#include "mesh/cell_grid.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "modifiers/progress_info.h"
#include "support/recorders.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

namespace {

using grid_test::add_point;
using grid_test::cube_mesh;
using grid_test::push_quad;

// A grid of unit cells over [0, n] on each axis.
cCell_grid unit_grid(int nx, int ny, int nz)
{
    cCell_grid g;
    // cell_size, half_cell and box.min are set before resize, which derives box.max from them: 4
    // cells of size 1 from 0 end at 4. resize does not set half_cell itself, so it is given by
    // hand.
    g.cell_size = 1.0f;
    g.half_cell = 0.5f;
    g.box.min = {0.0f, 0.0f, 0.0f};
    // An EXPECT, because ASSERT returns without a value and cannot stand in a function that
    // returns a grid.
    EXPECT_TRUE(g.resize(nx, ny, nz, true));
    return g;
}

std::vector<uint8_t> all_states(const cCell_grid& g) { return std::vector<uint8_t>(g.states(), g.states() + g.cell_count()); }

std::vector<uint32_t> items_of(const cCell_grid& g, int x, int y, int z)
{
    // The list order is kept, so comparisons also check which reference came first.
    const cCell_items list = g.items(g.cell_of(x, y, z));
    return std::vector<uint32_t>(list.begin(), list.end());
}

int marked_count(const cCell_grid& g)
{
    int n = 0;
    // Counts both non-empty states, 1 and 2; tests that care which one it is must look at the
    // cell.
    for (size_t c = 0; c < g.cell_count(); ++c) n += g.state(c) != k_cell_empty;
    return n;
}

// The enclosure fill in its plain form: cells visited in x, y, z order, each
// empty cell tested with six ray walks over the grid as it stands (cells
// marked earlier in the pass block later rays).
std::vector<uint8_t> ray_walk_fill(std::vector<uint8_t> s, int nx, int ny, int nz, int x0, int y0, int z0, int x1,
                                   int y1, int z1)
{
    // z runs fastest and x slowest. In a 12 x 9 x 7 grid, cell (1, 2, 3) is (1 x 9 + 2) x 7 + 3 =
    // 80. The result is compared directly with the grid's own state array, so both must use this
    // layout.
    auto at = [&](int x, int y, int z) -> uint8_t& { return s[(static_cast<size_t>(x) * ny + y) * nz + z]; };
    auto open = [&](int x, int y, int z) {
        const int d[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (const auto& v : d) {
            int a = x + v[0], b = y + v[1], c = z + v[2];
            for (;;) {
                // Running off the grid means the border is seen, and one such direction is enough.
                // The walk covers the whole grid, not just the box being filled.
                if (a < 0 || a >= nx || b < 0 || b >= ny || c < 0 || c >= nz) return true;
                if (at(a, b, c) != 0) break;
                a += v[0];
                b += v[1];
                c += v[2];
            }
        }
        return false;
    };
    // s is a copy, so the caller's states stay as they were. Marking during the pass does not
    // change the outcome: a ray that meets a freshly filled cell would have been stopped further
    // on, since that cell's own ray in the same direction is blocked.
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            for (int z = z0; z < z1; ++z)
                if (at(x, y, z) == 0 && !open(x, y, z)) at(x, y, z) = 2;
    return s;
}

// What a closed cube [8.5, 23.5]^3 leaves in a 32^3 grid: its surface in
// cells 8 and 23, its inside in 9..22.
uint8_t closed_cube_state(int x, int y, int z)
{
    auto in = [](int v, int a, int b) { return v >= a && v <= b; };
    // The inside is tested first because it is also part of the wider range 8..23.
    if (in(x, 9, 22) && in(y, 9, 22) && in(z, 9, 22)) return 2;
    if (in(x, 8, 23) && in(y, 8, 23) && in(z, 8, 23)) return 1;
    return 0;
}

} // namespace

// ---- addressing and storage ---------------------------------------------------

TEST(cell_grid, points_outside_the_box_land_in_the_nearest_border_cell)
{
    cCell_grid g = unit_grid(4, 5, 6);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The upper border counts as inside, so 4.0 in four cells gives index 3. Infinities go to the
    // border on their side, and NaN goes to index 0.
    struct cRow {
        cVec3 p;
        int x, y, z;
    } rows[] = {
        {{-3.0f, 2.5f, 2.5f}, 0, 2, 2},   {{10.0f, 2.5f, 2.5f}, 3, 2, 2}, {{1.5f, -1.0f, 7.0f}, 1, 0, 5},
        {{inf, -inf, 2.5f}, 3, 0, 2},     {{nan, 1.5f, 100.0f}, 0, 1, 5}, {{3.99f, 4.99f, 5.99f}, 3, 4, 5},
        {{4.0f, 5.0f, 6.0f}, 3, 4, 5},
    };
    for (const cRow& r : rows) {
        // -1 is no valid index, so a value that cell_indices failed to write would show.
        int x = -1, y = -1, z = -1;
        ASSERT_TRUE(g.cell_indices(r.p, x, y, z));
        EXPECT_EQ(x, r.x) << r.p.x;
        EXPECT_EQ(y, r.y) << r.p.y;
        EXPECT_EQ(z, r.z) << r.p.z;
        EXPECT_EQ(g.cell_at(r.p), g.cell_of(r.x, r.y, r.z));
    }
    // A grid without cells has no nearest cell; callers must handle the false result and
    // k_no_cell.
    cCell_grid empty;
    int x, y, z;
    EXPECT_FALSE(empty.cell_indices({0, 0, 0}, x, y, z));
    EXPECT_EQ(empty.cell_at({0, 0, 0}), k_no_cell);
}

TEST(cell_grid, resize_keeps_cells_and_sets_the_box)
{
    cCell_grid g = unit_grid(4, 4, 4);
    // The cell has to move in storage when the grid grows: (1, 2, 3) is index 1 x 16 + 2 x 4 + 3 =
    // 27 in 4 x 4 x 4 but 1 x 20 + 2 x 4 + 3 = 31 in 6 x 5 x 4. State and list must both follow
    // it.
    g.mark_cell(g.cell_of(1, 2, 3));
    g.add_item(g.cell_of(1, 2, 3), 7);
    ASSERT_TRUE(g.resize(6, 5, 4, true));
    EXPECT_EQ(g.cell_count(), 120u);
    EXPECT_EQ(g.box.max.x, 6.0f);
    EXPECT_EQ(g.box.max.y, 5.0f);
    EXPECT_EQ(g.box.max.z, 4.0f);
    EXPECT_EQ(g.state_at(1, 2, 3), k_cell_marked);
    EXPECT_EQ(items_of(g, 1, 2, 3), std::vector<uint32_t>{7});
    EXPECT_EQ(marked_count(g), 1);
    // Shrinking drops what lies outside; without set_box the box stays.
    ASSERT_TRUE(g.resize(2, 2, 2, false));
    EXPECT_EQ(g.box.max.x, 6.0f);
    // Cell (1, 2, 3) lies outside 2 x 2 x 2 because of its y and z.
    EXPECT_EQ(marked_count(g), 0);
    // A negative size is refused before anything changes, so the grid keeps its two cells per
    // axis.
    EXPECT_FALSE(g.resize(-1, 2, 2, false));
    EXPECT_EQ(g.nx(), 2);
}

TEST(cell_grid, a_resize_beyond_the_memory_budget_changes_nothing)
{
    cCell_grid g = unit_grid(4, 4, 4);
    g.mark_cell(g.cell_of(3, 3, 3));
    {
        // The budget holds until the end of this block. The 512 cells of the larger grid exceed it
        // even at one byte each.
        cBudget_guard budget(100);  // bytes
        EXPECT_FALSE(g.resize(8, 8, 8, true));
        EXPECT_EQ(g.nx(), 4);
        EXPECT_EQ(g.cell_count(), 64u);
        EXPECT_EQ(g.box.max.x, 4.0f);
        EXPECT_EQ(g.state_at(3, 3, 3), k_cell_marked);
        // The item table (four bytes a cell) does not fit either: a
        // recording fill refuses and marks nothing.
        cMesh mesh = cube_mesh(0.5f, 3.5f, 3);
        EXPECT_FALSE(g.fill_from_quads(mesh, false, true, false));
        // The one marked cell is (3, 3, 3) from before, so the refusal came ahead of any marking.
        EXPECT_EQ(marked_count(g), 1);
        // Without recording the same fill runs.
        EXPECT_TRUE(g.fill_from_quads(mesh, false, false, false));
        EXPECT_GT(marked_count(g), 1);
    }
    cCell_grid fresh;
    fresh.cell_size = 1.0f;
    {
        cBudget_guard budget(10);
        // A first allocation that fails must leave the grid without cells, not with sizes that
        // have no storage behind them.
        EXPECT_FALSE(fresh.resize(4, 4, 4, false));
    }
    EXPECT_EQ(fresh.nx(), 0);
    EXPECT_EQ(fresh.cell_count(), 0u);
}

// ---- items and line setters ---------------------------------------------------

TEST(cell_grid, add_item_keeps_each_reference_once_in_first_added_order)
{
    cCell_grid g = unit_grid(2, 2, 2);
    const size_t c = g.cell_of(1, 0, 1);
    // Reference 0 stands for no reference and is dropped, and a repeated one keeps its first
    // place: 5, 7, 5, 0, 7, 9 becomes 5, 7, 9.
    for (uint32_t ref : {5u, 7u, 5u, 0u, 7u, 9u}) g.add_item(c, ref);
    EXPECT_EQ(items_of(g, 1, 0, 1), (std::vector<uint32_t>{5, 7, 9}));
    // Here 0 is the very first reference given to the cell, and it must not start a list.
    g.add_item(g.cell_of(0, 0, 0), 0);
    EXPECT_TRUE(g.items(g.cell_of(0, 0, 0)).empty());
    // Items never change a state.
    EXPECT_EQ(marked_count(g), 0);
}

TEST(cell_grid, line_setters_touch_exactly_their_half_open_run)
{
    // a and b are the two other indices in x, y, z order: (y, z) for axis 0, (x, z) for axis 1 and
    // (x, y) for axis 2.
    struct cRow {
        int axis;
        int a, b;        // the fixed indices of the line
        int lo, hi;      // the run
        int expected;    // cells marked on the line
    } rows[] = {
        {0, 2, 3, 1, 4, 3}, {1, 4, 6, 0, 2, 2}, {2, 0, 5, 3, 7, 4},
        {0, 1, 1, 3, 3, 0}, {1, 0, 0, 5, 2, 0},  // empty runs
        {2, 4, 5, -3, 100, 7},                   // clipped to the line
        {0, 9, 0, 0, 5, 0},                      // a line outside the grid
    };
    for (const cRow& r : rows) {
        // Three different lengths, so a mix-up of two axes shows up in the counts or the cells.
        cCell_grid g = unit_grid(5, 6, 7);
        auto cell = [&](int i) {
            return r.axis == 0 ? g.cell_of(i, r.a, r.b) : r.axis == 1 ? g.cell_of(r.a, i, r.b) : g.cell_of(r.a, r.b, i);
        };
        if (r.axis == 0) g.mark_x_run(r.a, r.b, r.lo, r.hi);
        if (r.axis == 1) g.mark_y_run(r.a, r.b, r.lo, r.hi);
        if (r.axis == 2) g.mark_z_run(r.a, r.b, r.lo, r.hi);
        EXPECT_EQ(marked_count(g), r.expected) << "axis " << r.axis;
        // An empty run has no middle to clear.
        if (r.expected == 0) continue;
        const int line_length = r.axis == 0 ? 5 : r.axis == 1 ? 6 : 7;
        for (int i = 0; i < line_length; ++i)
            EXPECT_EQ(g.state(cell(i)), i >= r.lo && i < r.hi ? k_cell_marked : k_cell_empty) << i;
        // Clearing the middle of the run leaves its ends.
        const int mid = (std::max(r.lo, 0) + std::min(r.hi, line_length)) / 2;
        // mid is taken from the clipped run: -3..100 on a line of 7 cells gives (0 + 7) / 2 = 3.
        // Just that one cell is cleared, so the count drops by one.
        if (r.axis == 0) g.clear_x_run(r.a, r.b, mid, mid + 1);
        if (r.axis == 1) g.clear_y_run(r.a, r.b, mid, mid + 1);
        if (r.axis == 2) g.clear_z_run(r.a, r.b, mid, mid + 1);
        EXPECT_EQ(g.state(cell(mid)), k_cell_empty);
        EXPECT_EQ(marked_count(g), r.expected - 1);
    }
}

// ---- rasterising ----------------------------------------------------------------

TEST(cell_grid, a_triangle_within_half_a_cell_marks_only_its_corner_cells)
{
    // The centroid (2.067, 2.067) lies in cell (2, 2), which no corner holds.
    const cVec3 p0{1.95f, 1.95f, 1.5f}, p1{2.3f, 1.95f, 1.5f}, p2{1.95f, 2.3f, 1.5f};
    // The reference decides the state: with 0 the cells become 2 and get no list, with a real
    // reference they become 1 and each lists its own corner.
    for (uint32_t ref : {0u, 4u}) {
        cCell_grid g = unit_grid(4, 4, 4);
        // For ref 0 all three corners get 0; adding 1 and 2 there would turn two of them into
        // surface corners.
        g.rasterise_triangle(p0, p1, p2, ref, ref ? ref + 1 : 0, ref ? ref + 2 : 0, true, false);
        const uint8_t expected = ref ? k_cell_surface : k_cell_marked;
        EXPECT_EQ(marked_count(g), 3);
        EXPECT_EQ(g.state_at(1, 1, 1), expected);
        EXPECT_EQ(g.state_at(2, 1, 1), expected);
        EXPECT_EQ(g.state_at(1, 2, 1), expected);
        // The triangle is small enough to need no split, so its centroid is never used as a corner
        // and this cell stays empty.
        EXPECT_EQ(g.state_at(2, 2, 1), k_cell_empty);
        if (ref) {
            EXPECT_EQ(items_of(g, 1, 1, 1), std::vector<uint32_t>{4});
            EXPECT_EQ(items_of(g, 2, 1, 1), std::vector<uint32_t>{5});
            EXPECT_EQ(items_of(g, 1, 2, 1), std::vector<uint32_t>{6});
        }
    }
}

TEST(cell_grid, a_split_centroid_carries_the_reference_of_the_left_out_corner)
{
    // p0 and p1 lie within half a cell of the centroid, p2 beyond it: one
    // split, (m, p0, p1), whose centroid m = (1.25, 1.5, 0.5) takes p2's
    // reference and sits in cell (1, 1, 0), between the corners' cells.
    const cVec3 p0{0.85f, 1.45f, 0.5f}, p1{0.85f, 1.55f, 0.5f}, p2{2.05f, 1.5f, 0.5f};
    // The first three numbers are the references of p0, p1 and p2. A cell holding corners both
    // with and without a reference ends as 1, and a corner without one leaves no entry in its
    // list.
    struct cRow {
        uint32_t r0, r1, r2;
        uint8_t corner_state, centroid_state, far_state;
        std::vector<uint32_t> corner_items, centroid_items, far_items;
    } rows[] = {
        {11, 12, 13, 1, 1, 1, {11, 12}, {13}, {13}},
        {11, 12, 0, 1, 2, 2, {11, 12}, {}, {}},
        {0, 12, 13, 1, 1, 1, {12}, {13}, {13}},  // p0's 2, then p1's 1
        {0, 0, 0, 2, 2, 2, {}, {}, {}},
    };
    // One split is enough: the new triangle (m, p0, p1) has its centroid near (0.983, 1.5, 0.5),
    // within 0.5 of all three corners. That gives three cells: p0 and p1 share one, m and p2 have
    // one each.
    for (const cRow& r : rows) {
        cCell_grid g = unit_grid(4, 4, 4);
        g.rasterise_triangle(p0, p1, p2, r.r0, r.r1, r.r2, true, false);
        EXPECT_EQ(marked_count(g), 3);
        EXPECT_EQ(g.state_at(0, 1, 0), r.corner_state);
        EXPECT_EQ(g.state_at(1, 1, 0), r.centroid_state);
        EXPECT_EQ(g.state_at(2, 1, 0), r.far_state);
        EXPECT_EQ(items_of(g, 0, 1, 0), r.corner_items);
        EXPECT_EQ(items_of(g, 1, 1, 0), r.centroid_items);
        EXPECT_EQ(items_of(g, 2, 1, 0), r.far_items);
    }
}

TEST(cell_grid, a_zero_cell_size_marks_the_corners_without_splitting)
{
    cCell_grid g;
    // With a cell size of 0 the box cannot follow from the cell counts, so both corners are given
    // and resize leaves them alone.
    g.box.min = {0, 0, 0};
    g.box.max = {4, 4, 4};
    ASSERT_TRUE(g.resize(4, 4, 4, false));  // cell_size and half_cell 0
    // With half_cell 0 the corners of this triangle could never come close enough to a centroid to
    // end the splitting, so the grid must mark the three corner cells and stop.
    g.rasterise_triangle({0.5f, 0.5f, 0.5f}, {3.5f, 0.5f, 0.5f}, {0.5f, 3.5f, 0.5f}, 1, 2, 3, false, false);
    EXPECT_EQ(marked_count(g), 3);
}

TEST(cell_grid, a_thick_triangle_marks_the_layers_on_both_sides)
{
    cCell_grid g = unit_grid(6, 6, 8);
    // Half cell 0.5, offset 0.375 along z: the sheet at z = 4 marks cells 3 and 4.
    cMesh mesh;
    // The corners at 1.2 and 4.8 fall in cells 1 and 4, which gives the 1..4 range below. The
    // shifted sheets lie at z = 3.625 and z = 4.375, so in cells 3 and 4.
    const uint32_t a = add_point(mesh, 1.2f, 1.2f, 4.0f), b = add_point(mesh, 4.8f, 1.2f, 4.0f),
                   c = add_point(mesh, 4.8f, 4.8f, 4.0f), d = add_point(mesh, 1.2f, 4.8f, 4.0f);
    push_quad(mesh, a, b, c, d);
    ASSERT_TRUE(g.fill_from_quads(mesh, true, false, false));
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            for (int z = 0; z < 8; ++z) {
                // All cells are checked, so a third layer or a rim one cell too wide would fail as
                // well.
                const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 4 && (z == 3 || z == 4);
                EXPECT_EQ(g.state_at(x, y, z), inside ? k_cell_surface : k_cell_empty) << x << y << z;
            }
}

TEST(cell_grid, fill_from_quads_records_vertex_index_plus_one)
{
    // A quad smaller than half a cell whose corners sit in four cells.
    cMesh mesh;
    add_point(mesh, 1.9f, 1.9f, 1.5f);
    add_point(mesh, 2.1f, 1.9f, 1.5f);
    add_point(mesh, 2.1f, 2.1f, 1.5f);
    add_point(mesh, 1.9f, 2.1f, 1.5f);
    push_quad(mesh, 0, 1, 2, 3);
    push_quad(mesh, 0, 1, 2, 99);                       // an index beyond the vertices: skipped
    push_quad(mesh, k_removed_index, 1, 2, 3);          // a removed face: skipped
    // Each number is a vertex index plus one, since 0 means no reference. With to_all_corners a
    // triangle lists all its corners in each of its cells. The quad is cut from vertex 0 to vertex
    // 2, so vertex 1 belongs to one triangle and its cell lacks 4, while the cell of vertex 3
    // lacks 2.
    struct cRow {
        bool to_all_corners;
        std::vector<uint32_t> c00, c10, c11, c01;
    } rows[] = {
        {false, {1}, {2}, {3}, {4}},
        {true, {1, 2, 3, 4}, {1, 2, 3}, {1, 2, 3, 4}, {1, 4, 3}},
    };
    for (const cRow& r : rows) {
        cCell_grid g = unit_grid(4, 4, 4);
        ASSERT_TRUE(g.fill_from_quads(mesh, false, true, r.to_all_corners));
        // The grid keeps the address of the mesh, not a copy, so the mesh has to outlive any use
        // of this pointer.
        EXPECT_EQ(g.source_mesh, &mesh);
        EXPECT_EQ(marked_count(g), 4);
        EXPECT_EQ(items_of(g, 1, 1, 1), r.c00);
        EXPECT_EQ(items_of(g, 2, 1, 1), r.c10);
        EXPECT_EQ(items_of(g, 2, 2, 1), r.c11);
        EXPECT_EQ(items_of(g, 1, 2, 1), r.c01);
    }
    // Without record nothing is listed, the cells are still marked 1.
    cCell_grid g = unit_grid(4, 4, 4);
    ASSERT_TRUE(g.fill_from_quads(mesh, false, false, false));
    EXPECT_TRUE(g.items(g.cell_of(1, 1, 1)).empty());
    EXPECT_EQ(g.state_at(1, 1, 1), k_cell_surface);
}

TEST(cell_grid, a_grid_without_cells_ignores_every_fill)
{
    cCell_grid g;
    cMesh mesh = cube_mesh(0.5f, 3.5f, 3);
    // True although nothing was marked: having no cells is not a failure, unlike a refused
    // allocation.
    EXPECT_TRUE(g.fill_from_quads(mesh, true, true, true));
    g.rasterise_triangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1, 2, 3, true, true);
    g.mark_sphere({0, 0, 0}, 3.0f);
    g.fill_box({0, 0, 0}, {4, 4, 4});
    // Index 0 is already out of range here and must be ignored.
    g.add_item(0, 3);
    cVec3 p{1, 1, 1};
    EXPECT_FALSE(g.nearest_surface_point(p, false));
    EXPECT_EQ(g.cell_count(), 0u);
}

TEST(cell_grid, parallel_fills_are_identical_on_1_2_and_all_threads)
{
    // 1152 quads: five runs of the collecting pass, over 256 cell ranges.
    const cMesh mesh = grid_test::sphere_mesh({16.0f, 16.0f, 16.0f}, 12.0f, 24, 48);
    // Pins the mesh size (24 x 48), because a smaller mesh would not split into as many runs and
    // would test less.
    ASSERT_EQ(mesh.face_count(), 1152u);
    auto build = [&](int threads) {
        // The thread count is a global setting, so the guard below is created before the first
        // call of build.
        omp_set_num_threads(threads);
        cCell_grid g = unit_grid(32, 32, 32);
        EXPECT_TRUE(g.fill_from_quads(mesh, false, true, true));
        // The enclosure pass is part of the comparison, so both parallel stages are covered.
        g.fill_box(g.box.min, g.box.max);
        return g;
    };
    cThread_count_guard guard;
    const cCell_grid one = build(1);
    size_t listed = 0;
    for (size_t c = 0; c < one.cell_count(); ++c) listed += one.items(c).size();
    // Makes sure the list comparison below does not just compare empty lists.
    EXPECT_GT(listed, 1000u);
    // At least four threads, even on a machine with fewer.
    for (int threads : {2, std::max(4, guard.saved)}) {
        SCOPED_TRACE(threads);
        const cCell_grid many = build(threads);
        EXPECT_EQ(all_states(one), all_states(many));
        for (size_t c = 0; c < one.cell_count(); ++c) {
            const cCell_items a = one.items(c), b = many.items(c);
            // Order counts too: the merged lists must look as if the quads had been handled one
            // after the other.
            ASSERT_EQ(std::vector<uint32_t>(a.begin(), a.end()), std::vector<uint32_t>(b.begin(), b.end())) << c;
        }
    }
    // The sphere is closed: its inside is filled.
    EXPECT_EQ(one.state_at(16, 16, 16), k_cell_marked);
    EXPECT_EQ(one.state_at(1, 1, 1), k_cell_empty);
}

TEST(cell_grid, fill_lists_keep_the_first_quad_to_list_a_reference_across_runs_and_earlier_lists)
{
    // Vertices 4..7 stand where 0..3 stand: the corners of a quad smaller
    // than half a cell in the cells (1, 1), (2, 1), (2, 2), (1, 2) of layer 1.
    // 300 quads (two runs of the collecting pass): quad 0 and quad 299 use
    // one set, the 298 between use the other.
    cMesh mesh;
    // The second copy puts a second vertex, with a reference 4 higher, into each of the four
    // cells: 1 and 5, 2 and 6, 3 and 7, 4 and 8.
    for (int copy = 0; copy < 2; ++copy) {
        add_point(mesh, 1.9f, 1.9f, 1.5f);
        add_point(mesh, 2.1f, 1.9f, 1.5f);
        add_point(mesh, 2.1f, 2.1f, 1.5f);
        add_point(mesh, 1.9f, 2.1f, 1.5f);
    }
    struct cRow {
        bool later_first;  // quad 0 and quad 299 use vertices 4..7
        std::vector<uint32_t> c00, c10, c11, c01;
    } rows[] = {
        {false, {1, 5}, {2, 6}, {3, 7}, {4, 8}},
        {true, {5, 1}, {6, 2}, {7, 3}, {8, 4}},
    };
    cThread_count_guard guard;
    for (const cRow& r : rows)
        for (int threads : {1, 2, std::max(4, guard.saved)}) {
            SCOPED_TRACE(threads);
            omp_set_num_threads(threads);
            cMesh m = mesh;
            for (uint32_t q = 0; q < 300; ++q) {
                // With later_first false, quads 0 and 299 take base 0 and the others 4, so cell
                // (1, 1, 1) lists 1 and then 5. With true the sets swap and 5 comes first. Quad
                // 299 repeats the references of quad 0 from a later run and must add nothing.
                const uint32_t base = (q == 0 || q == 299) == r.later_first ? 4 : 0;
                push_quad(m, base, base + 1, base + 2, base + 3);
            }
            cCell_grid g = unit_grid(4, 4, 4);
            ASSERT_TRUE(g.fill_from_quads(m, false, true, false));
            EXPECT_EQ(items_of(g, 1, 1, 1), r.c00);
            EXPECT_EQ(items_of(g, 2, 1, 1), r.c10);
            EXPECT_EQ(items_of(g, 2, 2, 1), r.c11);
            EXPECT_EQ(items_of(g, 1, 2, 1), r.c01);
        }
    // Lists made before a fill stay in front of it; a second fill of the
    // same quads adds nothing, and single appends after it still land.
    cMesh m = mesh;
    push_quad(m, 0, 1, 2, 3);
    cCell_grid g = unit_grid(4, 4, 4);
    // Reference 1 is listed by hand before the fill brings vertex 0, which has the same reference,
    // so the fill must find it and leave the list at 9, 1.
    g.add_item(g.cell_of(1, 1, 1), 9);
    g.add_item(g.cell_of(1, 1, 1), 1);
    g.add_item(g.cell_of(3, 3, 3), 7);
    ASSERT_TRUE(g.fill_from_quads(m, false, true, false));
    EXPECT_EQ(items_of(g, 1, 1, 1), (std::vector<uint32_t>{9, 1}));
    EXPECT_EQ(items_of(g, 2, 1, 1), std::vector<uint32_t>{2});
    // A cell that the fill does not touch must keep its list even when the lists are rebuilt
    // around it.
    EXPECT_EQ(items_of(g, 3, 3, 3), std::vector<uint32_t>{7});
    // Now all corners are recorded, so cell (2, 1, 1) is offered 1, 2, 3. It already holds 2,
    // which leaves 2, 1, 3.
    ASSERT_TRUE(g.fill_from_quads(m, false, true, true));
    EXPECT_EQ(items_of(g, 1, 1, 1), (std::vector<uint32_t>{9, 1, 2, 3, 4}));
    EXPECT_EQ(items_of(g, 2, 1, 1), (std::vector<uint32_t>{2, 1, 3}));
    g.add_item(g.cell_of(2, 1, 1), 5);
    // The duplicate check must also work on a list that the fill has written: 5 is appended and 2
    // is not.
    g.add_item(g.cell_of(2, 1, 1), 2);
    EXPECT_EQ(items_of(g, 2, 1, 1), (std::vector<uint32_t>{2, 1, 3, 5}));
    EXPECT_EQ(items_of(g, 1, 1, 1), (std::vector<uint32_t>{9, 1, 2, 3, 4}));
}

// ---- progress and cancel ----------------------------------------------------------

class cell_grid_progress : public ::testing::Test {
protected:
    // The progress gate and the escape key are shared by the whole test program, so both are put
    // back before and after each test. Otherwise a key left down could cancel a later fill.
    void SetUp() override
    {
        progress_gate().reset();
        note_escape_key(false);
        escape_key_down();
    }
    void TearDown() override
    {
        progress_gate().reset();
        note_escape_key(false);
        escape_key_down();
    }
};

TEST_F(cell_grid_progress, a_cancelled_record_skips_every_quad_and_slab)
{
    cMesh mesh = cube_mesh(8.5f, 23.5f, 15);
    cCell_grid g = unit_grid(32, 32, 32);
    g.progress.show_progress = 1;
    g.progress.cancelled = 1;
    // A cancelled fill still returns true. Callers that need to know whether it ran must ask the
    // progress object.
    EXPECT_TRUE(g.fill_from_quads(mesh, false, false, false));
    EXPECT_EQ(marked_count(g), 0);
    // The fills do not clear the flag themselves, so it is lowered by hand before the fill that
    // has to run.
    g.progress.cancelled = 0;
    g.fill_from_quads(mesh, false, false, false);
    const int surface = marked_count(g);
    g.progress.cancelled = 1;
    g.fill_box(g.box.min, g.box.max);
    // The cube is closed, so a pass that ignored the flag would add its 14 x 14 x 14 = 2744 inside
    // cells.
    EXPECT_EQ(marked_count(g), surface);
}

TEST_F(cell_grid_progress, escape_cancels_the_fill_once_with_the_message)
{
    cRecording_ui_services ui;
    cMesh mesh = grid_test::sphere_mesh({16.0f, 16.0f, 16.0f}, 12.0f, 64, 64);
    // The same fill without a cancel gives the number that the cancelled one has to stay below.
    cCell_grid full = unit_grid(32, 32, 32);
    full.fill_from_quads(mesh, false, false, false);

    cCell_grid g = unit_grid(32, 32, 32);
    g.progress.cancel_by_key = 1;
    // The key is down before the fill starts and released only after it, so the result does not
    // depend on timing.
    note_escape_key(true);
    EXPECT_TRUE(g.fill_from_quads(mesh, false, false, false));
    note_escape_key(false);
    EXPECT_TRUE(g.progress.is_cancelled());
    EXPECT_LT(marked_count(g), marked_count(full));
    const std::vector<cRecorded_message> messages = ui.messages();
    // Exactly one message, although many quads are left to skip once the cancel is noticed.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Calculation calceled by user");
    EXPECT_EQ(messages[0].type, k_message_error);
}

TEST_F(cell_grid_progress, a_shown_fill_reports_calculation)
{
    cMesh mesh = cube_mesh(8.5f, 23.5f, 15);
    cCell_grid g = unit_grid(32, 32, 32);
    g.progress.show_progress = 1;
    g.fill_from_quads(mesh, false, false, false);
    // The text is read after the fill has returned, so the gate must keep the last report.
    EXPECT_EQ(std::string(progress_gate().latest().text), "Calculation..");
    EXPECT_FALSE(g.progress.is_cancelled());
}

// ---- enclosure ----------------------------------------------------------------------

TEST(cell_grid, a_closed_cube_fills_inside_with_2_keeps_its_surface_1_and_outside_0)
{
    cMesh mesh = cube_mesh(8.5f, 23.5f, 15);
    cCell_grid g = unit_grid(32, 32, 32);
    ASSERT_TRUE(g.fill_from_quads(mesh, false, false, false));
    g.fill_box(g.box.min, g.box.max);
    // Mismatches are counted and checked once, which avoids up to 32768 separate failure messages.
    int wrong = 0;
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            for (int z = 0; z < 32; ++z) wrong += g.state_at(x, y, z) != closed_cube_state(x, y, z);
    EXPECT_EQ(wrong, 0);
}

TEST(cell_grid, cells_that_see_the_border_through_a_gap_stay_empty)
{
    // The top face (z = 23.5) loses its 3 x 3 middle quads (x, y in 14.5 ..
    // 17.5): the cells in columns x, y = 15..16 see the border along +z.
    cMesh mesh = cube_mesh(8.5f, 23.5f, 15, [](int axis, int side, int i, int j) {
        // The z face's first in-plane axis is x, the second y.
        return axis == 2 && side == 1 && i >= 6 && i <= 8 && j >= 6 && j <= 8;
    });
    // The removed quads 6..8 span 8.5 + 6 = 14.5 to 8.5 + 9 = 17.5. The rim quads still mark cells
    // 14 and 17, which leaves just 15 and 16 open.
    cCell_grid g = unit_grid(32, 32, 32);
    ASSERT_TRUE(g.fill_from_quads(mesh, false, false, false));
    g.fill_box(g.box.min, g.box.max);
    int wrong = 0;
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            for (int z = 0; z < 32; ++z) {
                // Enclosure means blocked along the six axis directions, not cut off from the
                // outside. Cell (14, 15, 15) touches the open column and is still filled, as its
                // own rays all end at a surface. The column reaches up to z = 23, where the
                // missing quads leave the surface cells empty too.
                const bool column = x >= 15 && x <= 16 && y >= 15 && y <= 16 && z >= 9 && z <= 23;
                const uint8_t expected = column ? 0 : closed_cube_state(x, y, z);
                wrong += g.state_at(x, y, z) != expected;
            }
    EXPECT_EQ(wrong, 0);

    // With a whole face gone every inside cell sees the border.
    cMesh open_box = cube_mesh(8.5f, 23.5f, 15, [](int axis, int side, int, int) { return axis == 0 && side == 0; });
    cCell_grid h = unit_grid(32, 32, 32);
    h.fill_from_quads(open_box, false, false, false);
    h.fill_box(h.box.min, h.box.max);
    // The ray along -x leaves the grid from every inside cell, so no cell may reach state 2.
    for (size_t c = 0; c < h.cell_count(); ++c) ASSERT_NE(h.state(c), k_cell_marked);
}

TEST(cell_grid, fill_box_leaves_the_layer_of_its_maximum_cell)
{
    cMesh mesh = cube_mesh(8.5f, 23.5f, 15);
    cCell_grid g = unit_grid(32, 32, 32);
    g.fill_from_quads(mesh, false, false, false);
    // The maximum corner lies in cell x = 16: only x < 16 is filled.
    g.fill_box({-5.0f, -5.0f, -5.0f}, {16.3f, 40.0f, 40.0f});
    int wrong = 0;
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y)
            for (int z = 0; z < 32; ++z) {
                uint8_t expected = closed_cube_state(x, y, z);
                // Inside cells from x = 16 on stay at 0; the surface cells there were marked by
                // the earlier fill and keep their 1.
                if (expected == 2 && x >= 16) expected = 0;
                wrong += g.state_at(x, y, z) != expected;
            }
    EXPECT_EQ(wrong, 0);
}

TEST(cell_grid, fast_fill_enclosed_equals_the_ray_walk_on_random_grids)
{
    // The grids that are one cell thick can never enclose anything, because a ray across the thin
    // axis leaves at once.
    struct cShape {
        int nx, ny, nz;
    } shapes[] = {{12, 12, 12}, {12, 9, 7}, {1, 12, 12}, {3, 1, 5}};
    // Besides the whole grid there is an inner box, a single y layer that starts below 0 in x, and
    // a box with no x range. The limits go past the grid on purpose.
    struct cBox {
        int x0, y0, z0, x1, y1, z1;
    } boxes[] = {{0, 0, 0, 99, 99, 99}, {2, 1, 3, 10, 11, 9}, {-4, 5, 0, 6, 6, 99}, {5, 5, 5, 5, 8, 8}};
    // A fixed seed keeps a failing grid repeatable.
    std::mt19937 rng(20261221);
    int filled_somewhere = 0;
    for (const cShape& s : shapes)
        for (double density : {0.05, 0.15, 0.3, 0.5, 0.8})
            for (int trial = 0; trial < 4; ++trial)
                for (const cBox& b : boxes) {
                    cCell_grid g = unit_grid(s.nx, s.ny, s.nz);
                    std::bernoulli_distribution occupied(density);
                    for (size_t c = 0; c < g.cell_count(); ++c)
                        if (occupied(rng)) g.mark_cell(c);
                    // Taken before the pass, since fill_enclosed changes the grid in place.
                    const std::vector<uint8_t> before = all_states(g);
                    // The plain form indexes its array without a bounds check, so it needs the
                    // clipped box. The grid gets the raw limits below and has to clip them itself.
                    // In a grid one cell wide, x0 = 2 and x1 = 1 simply give an empty loop.
                    const int x0 = std::max(b.x0, 0), y0 = std::max(b.y0, 0), z0 = std::max(b.z0, 0);
                    const int x1 = std::min(b.x1, s.nx), y1 = std::min(b.y1, s.ny), z1 = std::min(b.z1, s.nz);
                    const std::vector<uint8_t> expected = ray_walk_fill(before, s.nx, s.ny, s.nz, x0, y0, z0, x1, y1, z1);
                    g.fill_enclosed(b.x0, b.y0, b.z0, b.x1, b.y1, b.z1);
                    ASSERT_EQ(all_states(g), expected) << s.nx << "x" << s.ny << "x" << s.nz << " density " << density;
                    filled_somewhere += expected != before;
                    // is_open agrees with the ray walk on the grid before the pass.
                    if (&b != &boxes[0]) continue;
                    // g has been filled by now, so the starting grid is rebuilt for the is_open
                    // check.
                    cCell_grid h = unit_grid(s.nx, s.ny, s.nz);
                    for (size_t c = 0; c < h.cell_count(); ++c)
                        if (before[c]) h.mark_cell(c);
                    for (int x = x0; x < x1; ++x)
                        for (int y = y0; y < y1; ++y)
                            for (int z = z0; z < z1; ++z) {
                                const size_t c = h.cell_of(x, y, z);
                                if (before[c] == 0) {
                                    // An empty cell that the pass left at 0 must be open, and a
                                    // filled one must not be. Comparing with the state after the
                                    // pass works because marks made on the way never block a ray
                                    // that was open before.
                                    ASSERT_EQ(h.is_open(x, y, z), expected[c] == 0);
                                }
                            }
                }
    // Guards against random grids in which nothing was ever enclosed and both forms agree
    // trivially.
    EXPECT_GT(filled_somewhere, 50);
    cCell_grid g = unit_grid(3, 3, 3);
    // Indices outside the grid count as open, on either side: -1 is below it and 3 is one past the
    // last cell.
    EXPECT_TRUE(g.is_open(-1, 0, 0));
    EXPECT_TRUE(g.is_open(1, 1, 3));
}

// ---- spheres ------------------------------------------------------------------------

TEST(cell_grid, mark_sphere_marks_the_cells_whose_centres_lie_within_the_radius)
{
    // The radius is inclusive and measured between centres. From a cell's own centre, 1.0 reaches
    // the 6 face neighbours (7 in all), just above the root of 2 adds 12 edge neighbours (19),
    // just above the root of 3 adds 8 corners (27), and 2.0 adds 6 more (33). In the grid's corner
    // cell, 3 of the 6 neighbours exist, which gives 4.
    struct cRow {
        cVec3 centre;
        float radius;
        int expected;
    } rows[] = {
        {{4.5f, 4.5f, 4.5f}, 0.0f, 1},     {{4.5f, 4.5f, 4.5f}, 0.99f, 1},   {{4.5f, 4.5f, 4.5f}, 1.0f, 7},
        {{4.5f, 4.5f, 4.5f}, 1.4143f, 19}, {{4.5f, 4.5f, 4.5f}, 1.7321f, 27}, {{4.5f, 4.5f, 4.5f}, 2.0f, 33},
        {{0.5f, 0.5f, 0.5f}, 1.0f, 4},     {{-20.0f, 4.5f, 4.5f}, 3.0f, 0},  {{4.5f, 4.5f, 4.5f}, -2.0f, 0},
        {{4.5f, 4.5f, 4.5f}, 100.0f, 729},
    };
    for (const cRow& r : rows) {
        cCell_grid g = unit_grid(9, 9, 9);
        g.mark_sphere(r.centre, r.radius);
        EXPECT_EQ(marked_count(g), r.expected) << r.radius;
        // Spheres carry no reference, so their cells must end as 2 and never as surface.
        for (size_t c = 0; c < g.cell_count(); ++c) ASSERT_NE(g.state(c), k_cell_surface);
    }
}

TEST(cell_grid, mark_sphere_is_safe_inside_parallel_loops)
{
    std::vector<cVec3> centres;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(0.0f, 24.0f);
    // The points are drawn before the parallel loop, as the generator keeps a state that threads
    // must not share.
    for (int i = 0; i < 2000; ++i) centres.push_back({u(rng), u(rng), u(rng)});
    cCell_grid serial = unit_grid(24, 24, 24);
    for (const cVec3& c : centres) serial.mark_sphere(c, 1.3f);
    cCell_grid parallel = unit_grid(24, 24, 24);
#pragma omp parallel for schedule(dynamic, 7)
    // With 2000 spheres in 24 x 24 x 24 cells, many overlap and several threads mark the same
    // cell. Every mark writes the same state, so neither order nor repetition may change the
    // result.
    for (int i = 0; i < 2000; ++i) parallel.mark_sphere(centres[static_cast<size_t>(i)], 1.3f);
    EXPECT_EQ(all_states(serial), all_states(parallel));
}

// ---- nearest surface point -----------------------------------------------------

TEST(cell_grid, nearest_surface_point_on_an_empty_grid_is_false_and_leaves_the_point)
{
    cCell_grid g = unit_grid(6, 6, 6);
    cMesh mesh;
    // The fill gives the grid a mesh but no recorded cells, so the search has to end without a hit
    // instead of running on.
    g.fill_from_quads(mesh, false, true, true);
    cVec3 p{2.5f, 1.0f, 3.0f};
    EXPECT_FALSE(g.nearest_surface_point(p, false));
    EXPECT_EQ(p, (cVec3{2.5f, 1.0f, 3.0f}));
}

TEST(cell_grid, nearest_surface_point_moves_onto_the_recorded_triangle)
{
    // One triangle (the quad (0, 1, 2, 0)) in the plane z = 2.
    cMesh mesh;
    add_point(mesh, 2.0f, 2.0f, 2.0f);
    add_point(mesh, 6.0f, 2.0f, 2.0f);
    add_point(mesh, 2.0f, 6.0f, 2.0f);
    // Vertex 0 appears twice, so the second triangle of this quad has no area and must not disturb
    // the search.
    push_quad(mesh, 0, 1, 2, 0);
    cCell_grid g = unit_grid(8, 8, 8);
    ASSERT_TRUE(g.fill_from_quads(mesh, false, true, true));
    // The long edge lies on x + y = 8, so (7, 7, 2) drops to (4, 4, 2). Without the flag, (5.5,
    // 2.5, 3) would go straight down to (5.5, 2.5, 2), which is on that edge; with it the point
    // snaps to the corner (6, 2, 2).
    struct cRow {
        cVec3 query;
        bool flag;
        cVec3 expected;
    } rows[] = {
        {{3.0f, 3.0f, 5.0f}, false, {3.0f, 3.0f, 2.0f}},      // above the inside: the plane projection
        {{7.0f, 7.0f, 2.0f}, false, {4.0f, 4.0f, 2.0f}},      // beyond the long edge: its foot
        {{1.0f, 1.0f, 1.0f}, false, {2.0f, 2.0f, 2.0f}},      // beyond a corner: the corner
        {{100.0f, 100.0f, 100.0f}, false, {4.0f, 4.0f, 2.0f}}, // far outside: found in a later shell
        {{5.5f, 2.5f, 3.0f}, true, {6.0f, 2.0f, 2.0f}},       // with the flag: the nearest corner
    };
    for (const cRow& r : rows) {
        // The search overwrites the point it is given, so each row works on a copy.
        cVec3 p = r.query;
        ASSERT_TRUE(g.nearest_surface_point(p, r.flag));
        EXPECT_FLOAT_EQ(p.x, r.expected.x);
        EXPECT_FLOAT_EQ(p.y, r.expected.y);
        EXPECT_FLOAT_EQ(p.z, r.expected.z);
    }
}

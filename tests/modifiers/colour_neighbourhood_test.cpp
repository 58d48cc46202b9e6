// The neighbourhood and occlusion colour modifiers: Blur Volume, Blur
// Surface, Edges, AO fast, AO slow, AO draft and Noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/random.h"
#include "mesh/mesh_memory.h"
#include "modifiers/colour_neighbourhood.h"
#include "support/recorders.h"
#include "colour_test_support.h"
#include "support/test_meshes.h"

using namespace colour_tests;

namespace {

::testing::AssertionResult same_colour(const cColor_rgba& got, const cColor_rgba& want)
{
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", "
                                         << int(got.a) << ") want (" << int(want.r) << ", " << int(want.g) << ", "
                                         << int(want.b) << ", " << int(want.a) << ")";
}

// A 6 x 6 grid with a wavy height and a different colour on every vertex.
cMesh wavy_grid()
{
    // The grid spans 5 units in x and y, and the heights repeat 0, 0.3 and 0.6. The largest extent
    // is therefore 5, the number that relative radii are multiplied by in the tests below.
    cMesh m = flat_grid(6, 6, {0, 0, 0, 0});
    const std::vector<cColor_rgba> colours = colour_spread(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        m.vertices[i].colour = colours[i];
        m.vertices[i].position.z = static_cast<float>(i % 3) * 0.3f;
    }
    return m;
}

// A lattice of n^3 loose vertices, spacing 1, all of one colour.
cMesh lattice(int n, const cColor_rgba& colour)
{
    cMesh m;
    // z runs fastest, so vertex (x, y, z) has the index x * n * n + y * n + z. Tests that pick a
    // vertex by number rely on this order.
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            for (int z = 0; z < n; ++z)
                m.vertices.push_back(
                    coloured_vertex({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}, colour));
    m.sync_mask_sizes();
    return m;
}

} // namespace

// ---- identity and parameters -----------------------------------------------------

TEST(colour_neighbourhood, each_kind_has_its_name_id_description_work_mode_and_parameter_records)
{
    // The number after the description is the work mode. It is 5 for Blur Volume, AO slow and
    // Noise, the three kinds checked for a radius below. AO fast also has a "Relative radius"
    // parameter but runs in mode 1 and is not among them.
    const std::vector<cKind_row> rows = {
        {[] { return new cMDF_clr_blur(); }, 7101, "Blur Volume", "mixes colors of near vertices between each other.",
         5, {{'f', 0, "Relative radius", 0.015f, 0.01f, 0.5f}, {'f', 1, "Amount", 1.0f, 0.0f, 1.0f}}},
        {[] { return new cMDF_clr_blur_surface(); }, 7107, "Blur Surface",
         "mixes colors of connected vertices between each other.", 1, {{'i', 0, "Iters", 1, 0, 10}}},
        {[] { return new cMDF_clr_edges_lighten(); }, 7108, "Edges", "lightens edges of object..", 2,
         {{'f', 0, "Curve", 2.0f, 1.0f, 2.5f}, {'f', 1, "Intensity", 1.0f, 0.0f, 2.0f}}},
        {[] { return new cMDF_clr_ao_HX_1_6(); }, 7106, "AO fast", "darkens corners and small details of object.", 1,
         {{'f', 0, "Relative radius", 0.01f, 0.0f, 0.05f}, {'f', 1, "Intensity", 0.9f, 0.0f, 1.0f}}},
        {[] { return new cMDF_clr_ao(); }, 7102, "AO slow", "darkens corners and small details of object.", 5,
         {{'f', 0, "Relative radius", 0.015f, 0.01f, 0.5f}, {'f', 1, "Amount", 1.0f, 0.0f, 1.0f}}},
        {[] { return new cMDF_ao_fast(); }, 7109, "AO draft",
         "Fastest vtxs color AO made by comparing normals of connected vtxs", 0,
         {{'f', 0, "Pow", 2.0f, 0.0f, 10.0f}, {'f', 1, "Brightness", 2.5f, 0.0f, 10.0f}}},
        {[] { return new cMDF_clr_noise(); }, 7103, "Noise", "add color noise.", 5,
         {{'b', 0, "RGB", 1, 0, 1},
          {'b', 1, "Alpha", 0, 0, 1},
          {'f', 0, "Relative radius", 0.015f, 0.01f, 0.5f},
          {'f', 1, "Amount", 0.5f, 0.0f, 5.0f}}},
    };
    for (const cKind_row& row : rows) expect_kind_matches(row);
    // The radius kinds select the relative radius at float 0.
    std::unique_ptr<cModificator> radius_kinds[] = {std::make_unique<cMDF_clr_blur>(), std::make_unique<cMDF_clr_ao>(),
                                                     std::make_unique<cMDF_clr_noise>()};
    for (const auto& m : radius_kinds) {
        EXPECT_EQ(m->radius_param_index, 0u) << m->name;
        EXPECT_EQ(m->relative_radius, 1) << m->name;
    }
    const cMDF_clr_edges_lighten edges(1.7f, 0.5f);
    // The constructor takes the curve first and the intensity second, the same order as the
    // records.
    EXPECT_EQ(edges.float_params[0].get(), 1.7f);
    EXPECT_EQ(edges.float_params[1].get(), 0.5f);
}

TEST(colour_neighbourhood, help_presets_set_the_start_and_end_values)
{
    struct cRow {
        std::function<cModificator*()> make;
        float start[2], end[2];
    };
    // Both values are given in float_params order. Blur Surface has no row because its one
    // parameter is an int. Some kinds animate a single value: AO fast holds the radius at 0.04 and
    // moves the intensity from 0 to 1.
    const cRow rows[] = {
        {[] { return new cMDF_clr_blur(); }, {0.1f, 0}, {0.5f, 1}},
        {[] { return new cMDF_clr_edges_lighten(); }, {0.5f, 0}, {2.5f, 2}},
        {[] { return new cMDF_clr_ao_HX_1_6(); }, {0.04f, 0}, {0.04f, 1}},
        {[] { return new cMDF_clr_ao(); }, {0.1f, 1}, {0.25f, 1}},
        {[] { return new cMDF_ao_fast(); }, {1, 2.5f}, {1, 4}},
        {[] { return new cMDF_clr_noise(); }, {0.05f, 1}, {0.2f, 1}},
    };
    for (const cRow& row : rows) {
        std::unique_ptr<cModificator> s(row.make()), e(row.make());
        SCOPED_TRACE(s->name);
        s->help_preset_start();
        e->help_preset_end();
        for (uint32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(s->float_params[i].get(), row.start[i]) << i;
            EXPECT_EQ(e->float_params[i].get(), row.end[i]) << i;
        }
    }
}

// ---- Blur Volume ---------------------------------------------------------------------

TEST(colour_neighbourhood, blur_volume_amount_0_keeps_and_amount_1_takes_the_running_mean_in_vertex_order)
{
    cMesh still = wavy_grid();
    const std::vector<cColor_rgba> before = colours_of(still);
    cMDF_clr_blur none;
    // The radius is large enough to reach neighbours, so it is the amount of 0 alone that keeps
    // the colours.
    none.float_params[0].set(0.3f);
    none.float_params[1].set(0.0f);
    none.apply(still);
    EXPECT_EQ(colours_of(still), before);

    cMesh mesh = wavy_grid();
    cMesh reference = wavy_grid();
    cMDF_clr_blur blur;
    blur.float_params[0].set(0.3f);
    blur.apply(mesh);
    EXPECT_EQ(blur.failed, 0);
    // Serial reference: each vertex, in order, takes the truncated mean of
    // the colours within r (r = 0.3 x the largest extent 5) as they are then.
    const float r = 0.3f * 5.0f;
    // The loop writes into the mesh it reads from, so later vertices average colours that are
    // already blurred. With r * r = 2.25, a diagonal neighbour 0.3 higher is in (1 + 1 + 0.09 =
    // 2.09) and one 0.6 higher is out (2.36).
    for (cMesh_vertex& v : reference.vertices) {
        uint32_t sum[4] = {0, 0, 0, 0}, n = 0;
        for (const cMesh_vertex& u : reference.vertices)
            if ((u.position - v.position).length_sq() <= r * r) {
                sum[0] += u.colour.r, sum[1] += u.colour.g, sum[2] += u.colour.b, sum[3] += u.colour.a;
                ++n;
            }
        // n is at least 1 because a vertex is at distance 0 from itself, so the division is always
        // defined. Integer division gives the truncation that the kind must match.
        v.colour = {static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                    static_cast<uint8_t>(sum[2] / n), static_cast<uint8_t>(sum[3] / n)};
    }
    // The match is exact, so the kind has to visit vertices in index order and in place. Averaging
    // from a saved copy of the old colours, or visiting vertices in another order, would give
    // other bytes.
    EXPECT_EQ(colours_of(mesh), colours_of(reference));
    EXPECT_NE(colours_of(mesh), before);
}

// ---- Blur Surface --------------------------------------------------------------------

namespace {

// A single quad over the first four vertices, corners in index order, so a test can name corner
// and vertex by the same number.
cMesh one_quad(const std::vector<cColor_rgba>& colours)
{
    cMesh m = mesh_of_colours(colours);
    m.quads = {0, 1, 2, 3};
    m.sync_mask_sizes();
    return m;
}

} // namespace

TEST(colour_neighbourhood, blur_surface_mixes_three_pairs_of_a_quad_per_iteration)
{
    const std::vector<cColor_rgba> in = {{0, 0, 0, 0}, {100, 200, 50, 255}, {255, 255, 255, 255}, {10, 20, 30, 40}};
    struct cRow {
        int iterations;
        std::vector<cColor_rgba> out;
    };
    // A pair changes its first corner only, and that corner is written before the next pair
    // starts. In the first pass red goes (0 + 100) / 2 = 50, (100 + 255) / 2 = 177, (255 + 10) / 2
    // = 132. The last corner is never first in a pair and keeps its colour. The second pass starts
    // from these values: (50 + 177) / 2 = 113.
    const cRow rows[] = {
        {0, in},
        {1, {{50, 100, 25, 127}, {177, 227, 152, 255}, {132, 137, 142, 147}, {10, 20, 30, 40}}},
        {2, {{113, 163, 88, 191}, {154, 182, 147, 201}, {71, 78, 86, 93}, {10, 20, 30, 40}}},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.iterations);
        cMesh mesh = one_quad(in);
        cMDF_clr_blur_surface blur;
        blur.int_params[0].set(row.iterations);
        blur.apply(mesh);
        for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(same_colour(mesh.vertices[i].colour, row.out[i])) << i;
    }
}

TEST(colour_neighbourhood, blur_surface_walks_across_quads_and_skips_removed_corners)
{
    const std::vector<cColor_rgba> in = {{0, 0, 0, 0}, {100, 200, 50, 255}, {255, 255, 255, 255}, {10, 20, 30, 40}};
    // The last corner of a quad mixes with the first of the next: 3 with 2.
    cMesh two = one_quad(in);
    // The corners are walked as one list, 0 1 2 3 2 3 0 1, whose eight entries give seven pairs.
    // The fourth pair crosses from one quad into the next, which is how vertex 3 gets changed at
    // all.
    two.quads.insert(two.quads.end(), {2, 3, 0, 1});
    cMDF_clr_blur_surface blur;
    blur.apply(two);
    // Pairs in order: (0,1) (1,2) (2,3) (3,2) (2,3) (3,0) (0,1).
    cMesh expected = one_quad(in);
    const std::pair<int, int> pairs[] = {{0, 1}, {1, 2}, {2, 3}, {3, 2}, {2, 3}, {3, 0}, {0, 1}};
    // The reference repeats the walk by hand. average_with changes the vertex it is called on, so
    // the order of the pairs decides the outcome.
    for (auto [a, b] : pairs) expected.vertices[a].colour.average_with(expected.vertices[b].colour);
    EXPECT_EQ(colours_of(two), colours_of(expected));

    // A removed face (-1 corners) waits for compaction: its pairs are skipped.
    cMesh removed = one_quad(in);
    // The list is now 0 1 2 3 -1 1 2 -1. A pair with -1 on either side must be passed over, since
    // it would index outside the vertices, yet the valid pair (1, 2) between the two removed
    // corners is still mixed.
    removed.quads.insert(removed.quads.end(), {k_removed_index, 1, 2, k_removed_index});
    cMesh plain = one_quad(in);
    cMDF_clr_blur_surface skip;
    skip.apply(removed);
    // (3, -1) and (-1, 1) skipped, then (1, 2) and (2, -1) skipped.
    skip.apply(plain);
    // This pair comes last in the walk, so it is added after the normal blur. Vertex 1 then mixes
    // with vertex 2 as the first quad left it.
    plain.vertices[1].colour.average_with(plain.vertices[2].colour);
    EXPECT_EQ(colours_of(removed), colours_of(plain));
}

// ---- Edges ---------------------------------------------------------------------------

TEST(colour_neighbourhood, edges_leave_a_flat_grid_and_brighten_convex_cube_corners)
{
    cMesh flat = flat_grid(5, 5, {100, 100, 100, 100});
    // The normals get length 3 on purpose: the colours must not depend on that length, and the
    // normals must come back with length 1.
    for (cMesh_vertex& v : flat.vertices) v.normal = {0, 0, 3};
    cMDF_clr_edges_lighten edges;
    edges.apply(flat);
    for (const cMesh_vertex& v : flat.vertices) {
        EXPECT_TRUE(same_colour(v.colour, {100, 100, 100, 100}));
        EXPECT_EQ(v.normal, (cVec3{0, 0, 1}));  // normalised in place
    }

    // A cube corner: s = 0.597 (seven quad-mates, three along the edges and
    // three across the faces); d = (2 s)^2 = 1.426; factor 2.426.
    cMesh cube = joined_cube(1, {100, 100, 100, 100});
    // The figures above need one shared vertex per cube corner, with a normal pointing along the
    // diagonal. Separate vertices per side would give 24 vertices and a different result.
    ASSERT_EQ(cube.vertices.size(), 8u);
    cMDF_clr_edges_lighten corner;
    corner.apply(cube);
    // The 0.597 can be checked by hand: three edge directions meet the corner normal at 0.577 and
    // three face diagonals at 0.816, and their sum of 4.18 over 7 is 0.597. Then 100 x 2.426 =
    // 242.6 is cut to 242, while alpha stays at 100.
    for (const cMesh_vertex& v : cube.vertices) EXPECT_TRUE(same_colour(v.colour, {242, 242, 242, 100}));
}

TEST(colour_neighbourhood, edges_change_concave_points_only_for_a_curve_of_one)
{
    struct cRow {
        float curve;
        uint8_t out;
    };
    // Normals turned inwards make every corner concave: s = -0.597.
    const cRow rows[] = {{1.0f, 159}, {2.0f, 100}, {2.5f, 100}, {1.5f, 100}};
    // The value 159 is 100 x (1 + 0.597) cut to a whole number; the other curves must leave the
    // colour as it was. The curves 1.5 and 2.5 matter because std::pow of a negative base with a
    // fractional exponent is NaN.
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.curve);
        cMesh cube = joined_cube(1, {100, 100, 100, 100});
        cube.flip_normals(0);
        cMDF_clr_edges_lighten edges(row.curve, 1.0f);
        edges.apply(cube);
        for (const cMesh_vertex& v : cube.vertices) EXPECT_TRUE(same_colour(v.colour, {row.out, row.out, row.out, 100}));
    }
}

// ---- AO fast -------------------------------------------------------------------------

TEST(colour_neighbourhood, ao_fast_on_a_point_sized_mesh_darkens_by_one_minus_intensity)
{
    cMesh mesh;
    // All vertices share one position, so the box has no extent to derive a cell size from. The
    // mesh counts as fully occluded and is scaled by 1 - 0.9 = 0.1, which takes 200 to 20; alpha
    // is kept.
    for (int i = 0; i < 5; ++i) mesh.vertices.push_back(coloured_vertex({1, 2, 3}, {200, 100, 50, 77}));
    // Set to 1 beforehand so that the 0 at the end can only come from apply.
    mesh.vbo_current = 1;
    cMDF_clr_ao_HX_1_6 ao;  // Intensity 0.9
    ao.apply(mesh);
    EXPECT_EQ(ao.failed, 0);
    for (const cMesh_vertex& v : mesh.vertices) EXPECT_TRUE(same_colour(v.colour, {20, 10, 5, 77}));
    EXPECT_EQ(mesh.vbo_current, 0);
}

TEST(colour_neighbourhood, ao_fast_darkens_by_the_occupied_fraction_of_the_block)
{
    // A flat sheet: the axis without extent gets one voxel layer, so the
    // sheet is occluded like any surface. 11 x 11 vertices of spacing 1:
    // cell 0.05 x diagonal = 0.707, 14 voxels over 0..10 on x and y.
    cMesh sheet = flat_grid(11, 11, {180, 180, 180, 255});
    cMDF_clr_ao_HX_1_6 ao;
    // A position p falls into voxel p x 14 / 10, cut down: 4 goes to 5, 5 to 7 and 6 to 8. Around
    // voxel 7 the block spans 6 to 8, where 7 and 8 are set on both axes, which makes 4 of 9.
    ao.float_params[0].set(0.05f);
    ao.float_params[1].set(1.0f);
    ao.apply(sheet);
    // Vertex (5, 5) is voxel (7, 7); its neighbours' voxels 5 and 8 per
    // axis: 4 of the 3 x 3 x 1 in-range block are set, 180 * (1 - 4/9).
    EXPECT_TRUE(same_colour(sheet.vertices[5 * 11 + 5].colour, {100, 100, 100, 255}));
    // Vertex (0, 0): voxels 0 and 1 on both axes, the whole 2 x 2 x 1 block.
    EXPECT_TRUE(same_colour(sheet.vertices[0].colour, {0, 0, 0, 255}));
}

TEST(colour_neighbourhood, ao_fast_with_relative_radius_0_on_100k_vertices_stays_within_a_small_budget)
{
    cRecording_ui_services ui;
    cMesh mesh = lattice(47, {200, 200, 200, 255});  // 103823 vertices
    cBudget_guard budget(64u << 20);
    cMDF_clr_ao_HX_1_6 ao;
    // A relative radius of 0 would mean a cell of size 0 and a grid without limit. The kind has to
    // fall back to a smallest cell, and the budget above checks that the resulting grid stays
    // affordable.
    ao.float_params[0].set(0.0f);
    ao.apply(mesh);
    EXPECT_EQ(ao.failed, 0);
    // Vertex 50000 is the lattice point (22, 29, 39), well inside, so its whole block of 27 voxels
    // is in range and only its own voxel is set. 200 x (1 - 0.0333) = 193.3 is cut to 193.
    EXPECT_TRUE(ui.messages().empty());
    // Cell L / 512: each vertex alone in its 3 x 3 x 3 block, 200 * (1 - 0.9 / 27).
    EXPECT_TRUE(same_colour(mesh.vertices[50000].colour, {193, 193, 193, 255}));
}

TEST(colour_neighbourhood, ao_fast_with_a_refused_grid_keeps_the_colours_and_says_so_once)
{
    cRecording_ui_services ui;
    cMesh mesh = lattice(10, {200, 200, 200, 255});
    const std::vector<cColor_rgba> before = colours_of(mesh);
    // The mesh and the saved colours are made before the limit applies, so it is the grid that
    // gets refused. 11 x 11 x 11 is 1331, more than the 1000 allowed.
    cBudget_guard budget(1000);  // the grid needs 11^3 voxels
    cMDF_clr_ao_HX_1_6 ao;
    ao.float_params[0].set(0.05f);
    ao.apply(mesh);
    EXPECT_EQ(ao.failed, 1);
    // A refusal must come before the first colour is written, or the mesh would be left half
    // darkened.
    EXPECT_EQ(colours_of(mesh), before);
    const std::vector<cRecorded_message> messages = ui.messages();
    // An ASSERT, because the lines after it read messages[0].
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Error. Too many vertices, out of memory limits.");
    EXPECT_EQ(messages[0].type, 1);
}

// ---- AO slow -------------------------------------------------------------------------

TEST(colour_neighbourhood, ao_slow_darkens_where_the_neighbourhood_mean_is_off_centre)
{
    cMesh grid = flat_grid(5, 5, {200, 200, 200, 99});
    cMDF_clr_ao ao;
    ao.float_params[0].set(0.5f);  // r = 2
    // x is 1 minus the distance from the vertex to the mean of its neighbourhood, divided by r.
    // For the corner the mean is 0.943 away, and 1 - 0.943 / 2 = 0.5286. The points at distance
    // exactly 2 count as inside. 200 x 0.1477 = 29.5 is cut to 29.
    ao.apply(grid);
    // The centre's neighbourhood is symmetric: x = 1, unchanged.
    EXPECT_TRUE(same_colour(grid.vertices[12].colour, {200, 200, 200, 99}));
    // A corner: six points within 2, mean (2/3, 2/3): x = 0.5286, x^3 = 0.1477.
    EXPECT_TRUE(same_colour(grid.vertices[0].colour, {29, 29, 29, 99}));

    cMesh half = flat_grid(5, 5, {200, 200, 200, 99});
    cMDF_clr_ao amount;
    amount.float_params[0].set(0.5f);
    amount.float_params[1].set(0.5f);
    amount.apply(half);
    // The amount blends between no change and the full darkening: 0.1477 x 0.5 + 0.5 = 0.574, and
    // 200 times that is 114.8, cut to 114.
    EXPECT_TRUE(same_colour(half.vertices[0].colour, {114, 114, 114, 99}));  // 0.1477 / 2 + 0.5
}

TEST(colour_neighbourhood, ao_slow_and_noise_with_a_zero_radius_leave_the_colours)
{
    struct cCase {
        const char* what;
        std::function<cMesh()> mesh;
        float relative_radius;
    };
    // Two ways to reach a radius of 0: a factor of 0 on a mesh with size, and a factor of 0.2 on a
    // mesh whose extent is 0. Distances divided by such a radius would be 0 / 0.
    const cCase cases[] = {
        {"relative radius 0", wavy_grid, 0.0f},
        {"point-sized mesh",
         [] {
             cMesh m = mesh_of_colours(colour_spread(6));
             for (cMesh_vertex& v : m.vertices) v.position = {3, 3, 3};
             return m;
         },
         0.2f},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<cModificator> kinds[] = {std::make_unique<cMDF_clr_ao>(), std::make_unique<cMDF_clr_noise>()};
        for (auto& m : kinds) {
            SCOPED_TRACE(m->name);
            // The case stores a function and not a mesh, so each kind starts from fresh colours.
            cMesh mesh = c.mesh();
            const std::vector<cColor_rgba> before = colours_of(mesh);
            m->float_params[0].set(c.relative_radius);
            // The count tells the kinds apart: AO slow has no second bool to set.
            if (m->bool_params.count > 1) m->bool_params[1].set(1);  // Noise: alpha too
            m->apply(mesh);
            EXPECT_EQ(m->failed, 0);
            EXPECT_EQ(colours_of(mesh), before);
        }
    }
}

// ---- AO draft ------------------------------------------------------------------------

TEST(colour_neighbourhood, ao_draft_on_a_flat_grid_gives_every_vertex_157)
{
    cMesh grid = flat_grid(6, 4, {10, 20, 30, 44});
    grid.vbo_current = 1;
    cMDF_ao_fast ao;  // Pow 2, Brightness 2.5: trunc(0.25 * 255) = 63, then 157
    ao.apply(grid);
    EXPECT_EQ(ao.failed, 0);
    // On a flat mesh the base is 0.5, squared 0.25. The brightness then gives 63 x 2.5 = 157.5,
    // cut to 157. The old r, g and b do not enter the result, only alpha survives. Equal values
    // are not stretched down to 0 here.
    for (const cMesh_vertex& v : grid.vertices) EXPECT_TRUE(same_colour(v.colour, {157, 157, 157, 44}));
    EXPECT_EQ(grid.vbo_current, 0);
}

TEST(colour_neighbourhood, ao_draft_clamps_cube_corners_to_255_before_the_stretch)
{
    // Corners give 307 at Pow 2; clamped to 255 they stay the brightest
    // vertices, and the stretch maps lo..255 onto 0..255 - lo.
    cMesh cube = joined_cube(2, {1, 2, 3, 200});
    // A cube with two quads along each edge has 3 x 3 x 3 lattice points, minus the one in the
    // middle.
    ASSERT_EQ(cube.vertices.size(), 26u);
    cMDF_ao_fast ao;
    ao.float_params[1].set(1.0f);  // no brightness step
    ao.apply(cube);
    uint8_t top = 0, bottom = 255;
    for (const cMesh_vertex& v : cube.vertices) {
        top = std::max(top, v.colour.r);
        bottom = std::min(bottom, v.colour.r);
        EXPECT_EQ(v.colour.g, v.colour.r);
        EXPECT_EQ(v.colour.b, v.colour.r);
        EXPECT_EQ(v.colour.a, 200);
    }
    EXPECT_EQ(bottom, 0);
    // lo is the face centres' 63: the corners end at 255 - 63.
    EXPECT_EQ(top, 192);
    int corners = 0;
    for (const cMesh_vertex& v : cube.vertices) {
        if (!is_cube_corner(v.position)) continue;
        ++corners;
        EXPECT_EQ(v.colour.r, 192);
    }
    // Without this count the check above could pass by finding no corner at all.
    EXPECT_EQ(corners, 8);
}

TEST(colour_neighbourhood, ao_draft_takes_a_negative_base_as_zero)
{
    // Inward normals: the mean is +0.597, the base 1 - 1.097 < 0.
    for (float power : {2.0f, 2.5f}) {
        SCOPED_TRACE(power);
        cMesh cube = joined_cube(1, {1, 2, 3, 200});
        cube.flip_normals(0);
        cMDF_ao_fast ao;
        ao.float_params[0].set(power);
        ao.apply(cube);
        for (const cMesh_vertex& v : cube.vertices) EXPECT_TRUE(same_colour(v.colour, {0, 0, 0, 200}));
    }
}

TEST(colour_neighbourhood, own_apply_kinds_mark_the_mesh_for_upload_and_keep_geometry)
{
    std::unique_ptr<cModificator> kinds[] = {std::make_unique<cMDF_clr_blur_surface>(),
                                             std::make_unique<cMDF_clr_ao_HX_1_6>(), std::make_unique<cMDF_ao_fast>()};
    for (auto& m : kinds) {
        SCOPED_TRACE(m->name);
        cMesh mesh = joined_cube(3, {90, 120, 150, 255});
        // Without one vertex of another colour, Blur Surface would average equal colours and the
        // final check for a change would fail.
        mesh.vertices[5].colour = {255, 0, 0, 255};
        // The copy is taken before apply, so geometry and colours can be compared vertex by vertex
        // afterwards.
        const cMesh before = mesh;
        mesh.vbo_current = 1;
        m->apply(mesh);
        EXPECT_EQ(mesh.vbo_current, 0);
        ASSERT_EQ(mesh.vertices.size(), before.vertices.size());
        EXPECT_EQ(mesh.quads, before.quads);
        bool changed = false;
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            EXPECT_EQ(mesh.vertices[i].position, before.vertices[i].position);
            EXPECT_EQ(mesh.vertices[i].normal, before.vertices[i].normal);
            changed = changed || !(mesh.vertices[i].colour == before.vertices[i].colour);
        }
        EXPECT_TRUE(changed);
    }
}

// ---- Noise ---------------------------------------------------------------------------

TEST(colour_neighbourhood, noise_amount_0_keeps_and_the_same_seed_repeats)
{
    cSeeded_random seeded(1234);
    cMesh still = wavy_grid();
    const std::vector<cColor_rgba> before = colours_of(still);
    cMDF_clr_noise none;
    none.float_params[0].set(0.3f);
    none.float_params[1].set(0.0f);
    // Alpha noise is off by default. It is switched on so that the amount of 0 is shown to hold
    // for all four channels.
    none.bool_params[1].set(1);
    none.apply(still);
    EXPECT_EQ(colours_of(still), before);

    std::vector<cColor_rgba> runs[2];
    for (auto& run : runs) {
        // Seeding inside the loop gives both runs the same stream. Seeded once before the loop,
        // the second run would go on where the first stopped and produce other colours.
        random_seed_for_tests(77);
        cMesh mesh = wavy_grid();
        cMDF_clr_noise noise;
        noise.float_params[0].set(0.3f);
        noise.float_params[1].set(2.0f);
        noise.apply(mesh);
        run = colours_of(mesh);
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NE(runs[0], before);
}

TEST(colour_neighbourhood, noise_draws_its_values_also_where_it_leaves_the_vertex)
{
    cSeeded_random seeded(99);
    cMesh mesh = wavy_grid();
    cMDF_clr_noise noise;
    noise.float_params[0].set(0.0f);  // r = 0: no vertex changes
    // RGB noise is on by default, so with alpha the 36 vertices take 4 x 36 = 144 draws.
    noise.bool_params[1].set(1);      // four draws per vertex
    noise.apply(mesh);
    // One more draw shows where the engine stands after the pass. Skipping the draws for unchanged
    // vertices would leave it at an earlier point, and then the radius would decide what later
    // users of the engine receive.
    const uint32_t after_noise = random_engine_draw();
    random_seed_for_tests(99);
    // Replays the same number of draws with the same call from the same seed. The values are
    // thrown away, since only the engine's position matters.
    for (size_t i = 0; i < 4 * mesh.vertices.size(); ++i) random_float(-0.5f, 0.5f);
    EXPECT_EQ(random_engine_draw(), after_noise);
}

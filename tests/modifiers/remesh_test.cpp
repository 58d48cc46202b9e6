// The Remesh modifier and the remesh to a wanted vertex count.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "foundation/progress.h"
#include "foundation/random.h"
#include "mesh/cell_grid.h"
#include "mesh/mesh_memory.h"
#include "modifiers/catalogue.h"
#include "modifiers/progress_info.h"
#include "modifiers/remesh.h"
#include "param_table.h"
#include "support/mesh_checks.h"
#include "support/recorders.h"
#include "test_kinds.h"

using namespace test_kinds;

namespace {

void push_point(cMesh& m, float x, float y, float z)
{
    cMesh_vertex v;
    v.init_pos({x, y, z});
    m.vertices.push_back(v);
}

// The surface of the box [lo, hi], every side cut into k x k quads with
// vertices of its own (the rasteriser does not need shared corners).
cMesh box_mesh(const cVec3& lo, const cVec3& hi, int k)
{
    // Six sides give 6 * (k + 1)^2 vertices and 6 * k^2 quads: k = 2 makes 54 and 24. A corner of
    // the box is therefore stored three times, once per side that meets there.
    cMesh m;
    const float l[3] = {lo.x, lo.y, lo.z}, h[3] = {hi.x, hi.y, hi.z};
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const uint32_t first = static_cast<uint32_t>(m.vertices.size());
            const int a = (axis + 1) % 3, b = (axis + 2) % 3;
            for (int i = 0; i <= k; ++i)
                for (int j = 0; j <= k; ++j) {
                    float p[3];
                    p[axis] = side ? h[axis] : l[axis];
                    p[a] = l[a] + (h[a] - l[a]) * static_cast<float>(i) / static_cast<float>(k);
                    p[b] = l[b] + (h[b] - l[b]) * static_cast<float>(j) / static_cast<float>(k);
                    push_point(m, p[0], p[1], p[2]);
                }
            auto at = [&](int i, int j) { return first + static_cast<uint32_t>(i * (k + 1) + j); };
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j) m.quads.insert(m.quads.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    m.sync_mask_sizes();
    return m;
}

// A closed latitude-longitude sphere of radius 1 at the origin.
cMesh sphere_mesh(int rings, int segments)
{
    // Vertex 0 is the north pole, rings 1 to rings - 1 follow, and the south pole comes last: 12
    // rings of 24 segments give 2 + 11 * 24 = 266 vertices.
    cMesh m;
    const double pi = 3.14159265358979323846;
    push_point(m, 0, 0, 1);
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const double phi = pi * r / rings, theta = 2.0 * pi * s / segments;
            push_point(m, static_cast<float>(std::sin(phi) * std::cos(theta)),
                       static_cast<float>(std::sin(phi) * std::sin(theta)), static_cast<float>(std::cos(phi)));
        }
    push_point(m, 0, 0, -1);
    const uint32_t south = static_cast<uint32_t>(m.vertices.size() - 1);
    // The ring vertices start at 1, behind the pole. s % segments closes the seam: with 24
    // segments ring(2, 24) is 1 + 24 + 0 = 25, the same as ring(2, 0).
    auto ring = [&](int r, int s) { return 1 + static_cast<uint32_t>((r - 1) * segments + (s % segments)); };
    // A triangle at the pole is stored as a quad that names the pole twice.
    for (int s = 0; s < segments; ++s) m.quads.insert(m.quads.end(), {0, ring(1, s), ring(1, s + 1), 0});
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s)
            m.quads.insert(m.quads.end(), {ring(r, s), ring(r + 1, s), ring(r + 1, s + 1), ring(r, s + 1)});
    for (int s = 0; s < segments; ++s)
        m.quads.insert(m.quads.end(), {ring(rings - 1, s + 1), ring(rings - 1, s), south, south});
    m.sync_mask_sizes();
    return m;
}

std::vector<std::string> texts(const cRecording_ui_services& ui)
{
    std::vector<std::string> out;
    for (const cRecorded_message& m : ui.messages()) out.push_back(m.text);
    return out;
}

bool finite_positions(const cMesh& m)
{
    for (const cMesh_vertex& v : m.vertices)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y) || !std::isfinite(v.position.z)) return false;
    return true;
}

// Mean distance of the vertices from the unit sphere, inside and outside counted alike. An empty
// mesh gives 1e9, so a lost result fails an upper limit instead of dividing by zero.
double mean_sphere_error(const cMesh& m)
{
    double sum = 0.0;
    for (const cMesh_vertex& v : m.vertices) sum += std::fabs(static_cast<double>(v.position.length()) - 1.0);
    return m.vertices.empty() ? 1e9 : sum / static_cast<double>(m.vertices.size());
}

// A cell grid of unit cells over [0, n) per axis with surface cells (state 1) at the given cells.
void surface_cells(cCell_grid& g, int nx, int ny, int nz, const std::vector<std::array<int, 3>>& cells)
{
    g.cell_size = 1.0f;
    g.half_cell = 0.5f;
    g.box.min = {0, 0, 0};
    ASSERT_TRUE(g.resize(nx, ny, nz, true));
    for (const auto& c : cells) {
        const cVec3 p = g.cell_centre(c[0], c[1], c[2]);
        // With legs of 0.01 from the centre of a unit cell the triangle cannot reach a neighbour,
        // so one call marks one cell.
        g.rasterise_triangle(p, p + cVec3{0.01f, 0, 0}, p + cVec3{0, 0.01f, 0}, 1, 2, 3, false, false);
    }
}

std::vector<uint8_t> states(const cCell_grid& g)
{
    return std::vector<uint8_t>(g.states(), g.states() + g.cell_count());
}

// Gives each test a reset progress gate and a fixed random seed. The guards are members, so their
// destructors run after TearDown, also when an ASSERT ends the test early; a thread count set
// inside a test is left to them.
class remesh : public ::testing::Test {
protected:
    void SetUp() override
    {
        progress_gate().reset();
        // exchange stores true and returns the old choice in one step, for TearDown to put back.
        saved_engine_mode = use_mersenne_twister.exchange(true);
        random_seed_for_tests(12345u);
    }
    void TearDown() override
    {
        progress_gate().reset();
        use_mersenne_twister.store(saved_engine_mode);
    }
    bool saved_engine_mode = false;
    cEscape_guard escape;
    cThread_count_guard threads;
    cBudget_guard budget;
};

} // namespace

TEST_F(remesh, parameters_flags_presets_and_texts_match_the_catalogue_entry)
{
    std::unique_ptr<cModificator> m(create_modifier(9311));
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->name, "Remesh");
    EXPECT_STREQ(m->parent_name, "Mesh");
    EXPECT_EQ(m->parent_id, 2);
    EXPECT_EQ(m->work_mode, work_mode_cell_grid);
    EXPECT_EQ(m->divs_param_index, 0);
    EXPECT_EQ(m->relative_radius, 0);
    EXPECT_EQ(m->align_to_box, 1);
    EXPECT_EQ(m->grid_keeps_vertices, 1);
    EXPECT_EQ(m->grid_full_triangles, 1);
    // Each row holds type letter, index within that type, name, default, minimum and maximum.
    // Later tests address the floats by these indices: 1 is z melt, 2 to 4 slime, 5 to 7 drill.
    expect_params(*m, {
                          {'i', 0, "Divs (resolution)", 64, 4, 256}, {'i', 1, "relax iters", 5, 0, 16},
                          {'b', 0, "colors", 0, 0, 1},               {'b', 1, "2 passes", 0, 0, 1},
                          {'b', 2, "projection", 0, 0, 1},           {'f', 0, "relax", 0.5f, 0, 2},
                          {'f', 1, "z melt", 0, 0, 1},               {'f', 2, "slime (local-x)", 0, 0, 1},
                          {'f', 3, "slime (local-y) ", 0, 0, 1},     {'f', 4, "slime (local-z)", 0, 0, 1},
                          {'f', 5, "drill (local-x)", 0, 0, 1},      {'f', 6, "drill (local-y)", 0, 0, 1},
                          {'f', 7, "drill (local-z)", 0, 0, 1},
                      });
    m->setup_param_conditions();
    EXPECT_EQ(m->bool_params[0].conditions.enabled, 0);
    EXPECT_EQ(m->bool_params[1].conditions.enabled, 0);
    EXPECT_EQ(m->bool_params[2].conditions.enabled, 1);
    EXPECT_EQ(m->float_params[1].conditions.enabled, 0);
    EXPECT_EQ(m->float_params[0].conditions.enabled, 1);
    m->help_preset_start();
    EXPECT_EQ(m->int_params[0].get(), 4);
    m->help_preset_end();
    EXPECT_EQ(m->int_params[0].get(), 16);
    text256 text;
    EXPECT_STREQ(m->description(text),
                 "Creates new object with a uniform polygon distribution based on the old model. Use to connect "
                 "meshes together or change amount of details.");
    std::unique_ptr<cModificator> copy(m->clone());
    EXPECT_EQ(copy->int_params[0].get(), 16);
    EXPECT_EQ(copy->id, 9311);
}

TEST_F(remesh, a_closed_box_gives_a_closed_surface_within_two_cells_of_it)
{
    const cVec3 lo{-1.0f, -0.5f, 0.0f}, hi{1.0f, 0.5f, 0.75f};
    // The longest side is 2 and gets 16 divisions, so a cell is 0.125 and the bounds may be off by
    // 0.25.
    const float cell = 2.0f / 16.0f;
    for (bool projection : {false, true}) {
        SCOPED_TRACE(projection);
        cMesh mesh = box_mesh(lo, hi, 3);
        cMDF_remesh m(16, false, false, projection, 0.5f);
        m.apply(mesh);
        EXPECT_EQ(m.failed, 0);
        ASSERT_GT(mesh.face_count(), 100u);
        ASSERT_TRUE(finite_positions(mesh));
        const cBox_bounds b = mesh.bounds(false);
        EXPECT_NEAR(b.min.x, lo.x, 2 * cell);
        EXPECT_NEAR(b.min.y, lo.y, 2 * cell);
        EXPECT_NEAR(b.min.z, lo.z, 2 * cell);
        EXPECT_NEAR(b.max.x, hi.x, 2 * cell);
        EXPECT_NEAR(b.max.y, hi.y, 2 * cell);
        EXPECT_NEAR(b.max.z, hi.z, 2 * cell);
        if (!projection) {
            // The edge check needs faces that share corners, so a copy is welded first; the mesh
            // itself stays as apply left it.
            cMesh welded = mesh;
            welded.weld_coincident(false);
            const cEdge_manifold_report report = edge_manifold_report(welded);
            EXPECT_TRUE(report.manifold()) << report.describe();
            // Half the box's volume of 1.5. A surface turned inside out would give a negative
            // volume and fail too.
            EXPECT_GT(mesh_signed_volume(welded), 0.5 * 2.0 * 1.0 * 0.75);
        } else {
            // Projected onto the box's faces: every vertex on its surface.
            for (const cMesh_vertex& v : mesh.vertices) {
                // Distance to the nearest of the six side planes; the limit is 0.2 * 0.125 =
                // 0.025. The planes are endless here, so it is the bounds check above that catches
                // a vertex far off along one.
                const cVec3 p = v.position;
                const float d = std::min({std::fabs(p.x - lo.x), std::fabs(p.x - hi.x), std::fabs(p.y - lo.y),
                                          std::fabs(p.y - hi.y), std::fabs(p.z - lo.z), std::fabs(p.z - hi.z)});
                ASSERT_LT(d, 0.2f * cell) << p.x << " " << p.y << " " << p.z;
            }
        }
    }
}

// The cell grid's lists (read by the projection) and every pass after it
// are parallel: the same bytes on 1, 2 and all threads, relaxed and
// projected (864 quads: several runs of the grid's collecting pass).
TEST_F(remesh, gives_the_same_bytes_on_1_2_and_all_threads)
{
    const cMesh source = box_mesh({-1.0f, -0.5f, 0.0f}, {1.0f, 0.5f, 0.75f}, 12);
    ASSERT_EQ(source.face_count(), 864u);
    for (bool projection : {false, true}) {
        SCOPED_TRACE(projection);
        std::vector<uint8_t> first;
        // At least 4 threads are asked for even on a smaller machine, so the third run differs
        // from the second.
        for (int count : {1, 2, std::max(4, threads.saved)}) {
            SCOPED_TRACE(count);
            omp_set_num_threads(count);
            cMesh mesh = source;
            cMDF_remesh m(32, false, false, projection, 0.5f);
            m.apply(mesh);
            ASSERT_EQ(m.failed, 0);
            ASSERT_GT(mesh.face_count(), 500u);
            if (first.empty()) first = mesh_bits(mesh);
            else EXPECT_EQ(mesh_bits(mesh), first);
        }
    }
}

TEST_F(remesh, an_open_sheet_becomes_a_thin_closed_shell)
{
    cMesh mesh = grid_mesh(5, 4);  // a 4 x 3 sheet in the plane z = 0
    cMDF_remesh m(16, false, false, false, 0.5f);
    m.apply(mesh);
    ASSERT_GT(mesh.face_count(), 50u);
    cMesh welded = mesh;
    welded.weld_coincident(false);
    EXPECT_TRUE(edge_manifold_report(welded).manifold()) << edge_manifold_report(welded).describe();
    const cBox_bounds b = mesh.bounds(false);
    // The longest side of 4 over 16 divisions makes cells of 0.25, so the shell may be two cells,
    // 0.5, thick.
    EXPECT_LE(b.max.z - b.min.z, 2.0f * 4.0f / 16.0f);
    EXPECT_GT(b.max.x - b.min.x, 3.0f);
    EXPECT_GT(mesh_signed_volume(welded), 0.0);
}

TEST_F(remesh, drill_1_clears_every_line_and_empties_the_target)
{
    for (uint32_t drill : {5u, 6u, 7u}) {
        SCOPED_TRACE(drill);
        cMesh mesh = box_mesh({0, 0, 0}, {1, 1, 1}, 2);
        cMDF_remesh m(8);
        m.float_params[drill].set(1.0f);
        m.apply(mesh);
        // An empty result counts as success: the target is emptied and failed stays 0, whereas a
        // cancel puts the target back.
        EXPECT_EQ(m.failed, 0);
        EXPECT_TRUE(mesh.vertices.empty());
        EXPECT_TRUE(mesh.quads.empty());
    }
}

TEST_F(remesh, slime_pairs_surface_cells_in_order_along_each_axis)
{
    // Surface cells at 0, 2 and 4 of a line of six: the first two pair and
    // fill [0, 2); the third waits for a fourth that never comes.
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        cCell_grid g;
        int n[3] = {1, 1, 1};
        n[axis] = 6;
        std::vector<std::array<int, 3>> cells;
        for (int w : {0, 2, 4}) {
            std::array<int, 3> c{0, 0, 0};
            c[axis] = w;
            cells.push_back(c);
        }
        surface_cells(g, n[0], n[1], n[2], cells);
        cMesh target = grid_mesh(2, 2);
        cMDF_remesh m(8);
        m.float_params[2 + static_cast<uint32_t>(axis)].set(1.0f);
        m.grid_pass(target, g);
        // The pair 0 and 2 turns cells 0 and 1 into filled ones (2); cell 2 closes the pair but
        // lies outside the half-open range and stays a surface cell (1), as does the unpaired cell
        // 4.
        const std::vector<uint8_t> expected = {2, 2, 1, 0, 1, 0};
        EXPECT_EQ(states(g), expected);
        EXPECT_TRUE(target.vertices.empty());        // the target is cleared
        // A block of 3 x 1 x 1 cells shows 2 * (3 + 3 + 1) = 14 faces and a single cell 6; faces
        // between neighbouring cells are not made.
        EXPECT_EQ(m.output.face_count(), 14u + 6u);  // blocks [0, 3) and [4, 5)
    }
}

TEST_F(remesh, z_melt_marks_down_from_each_non_empty_cell_but_never_the_bottom_layer)
{
    // With six layers the expected rows follow v = melt * (6 - cell_z), and cells are marked
    // downwards while fewer than v are done. For cell 3 at 0.5, v = 1.5 marks cells 3 and 2; for
    // cell 2 at 1.0, v = 4 would reach below the grid, but marking ends at cell 1.
    const struct {
        int cell_z;
        float melt;
        std::vector<uint8_t> expected;  // z = 0 .. 5
    } cases[] = {
        {5, 1.0f, {0, 0, 0, 0, 0, 2}},    // v = 1: the cell itself
        {2, 1.0f, {0, 2, 2, 0, 0, 0}},    // v = 4, stopped above z = 0
        {3, 0.5f, {0, 0, 2, 2, 0, 0}},    // v = 1.5
        {0, 1.0f, {1, 0, 0, 0, 0, 0}},    // the bottom cell stays a surface cell
        {4, 0.25f, {0, 0, 0, 0, 2, 0}},   // v = 0.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cell_z << " " << c.melt);
        cCell_grid g;
        surface_cells(g, 1, 1, 6, {{0, 0, c.cell_z}});
        cMesh target = grid_mesh(2, 2);
        cMDF_remesh m(8);
        m.float_params[1].set(c.melt);
        m.grid_pass(target, g);
        EXPECT_EQ(states(g), c.expected);
    }
}

TEST_F(remesh, projection_and_slime_do_not_mix_and_an_empty_target_is_left_alone)
{
    // With projection on the volume edits are skipped.
    cCell_grid g;
    // Cells 0 and 2 would pair and give 2, 2, 1 under slime alone; with projection on, the states
    // must come out as they went in.
    surface_cells(g, 6, 1, 1, {{0, 0, 0}, {2, 0, 0}});
    cMesh target = grid_mesh(2, 2);
    cMDF_remesh m(8, false, false, true);
    m.float_params[2].set(1.0f);
    m.float_params[1].set(1.0f);
    m.grid_pass(target, g);
    EXPECT_EQ(states(g), (std::vector<uint8_t>{1, 0, 1, 0, 0, 0}));

    cCell_grid h;
    surface_cells(h, 2, 1, 1, {{0, 0, 0}});
    cMesh empty;
    cMDF_remesh n(8);
    // The grid does hold a surface cell, but with a target that has no vertices the pass makes no
    // output from it.
    n.grid_pass(empty, h);
    EXPECT_TRUE(n.output.vertices.empty());
}

TEST_F(remesh, projection_lands_nearer_the_input_than_relax_alone)
{
    double error[2] = {0, 0};
    for (int projection = 0; projection < 2; ++projection) {
        cMesh mesh = sphere_mesh(12, 24);
        cMDF_remesh m(16, false, false, projection != 0, 0.5f);
        m.apply(mesh);
        ASSERT_GT(mesh.vertices.size(), 300u);
        ASSERT_TRUE(finite_positions(mesh));
        error[projection] = mean_sphere_error(mesh);
    }
    // The input is itself a polyhedron: a 15 degree chord passes at cos(7.5 degrees) = 0.991 from
    // the origin, so even vertices lying exactly on it measure a small error. 0.02 leaves room for
    // that and is still far less than a cell of about 0.125.
    EXPECT_LT(error[1], 0.02);
    EXPECT_LT(error[1] * 3.0, error[0]);
}

TEST_F(remesh, escape_at_any_progress_report_restores_the_target_and_tells_once)
{
    for (bool projection : {false, true}) {
        SCOPED_TRACE(projection);
        // Every report is drawn (the clock moves 100 ms per look) and counted.
        int draws = 0, press_at = -1;
        double clock = 0.0;
        progress_gate().reset();
        progress_gate().set_main_thread(std::this_thread::get_id());
        progress_gate().set_clock([&] { return clock += 100.0; });
        progress_gate().set_draw_callback([&](const cProgress_state&) {
            // draws counts from 1 after the increment, so press_at = -1 matches no draw and the
            // first run goes through undisturbed.
            if (++draws == press_at) note_escape_key(true);
        });
        auto run = [&](cMesh& mesh) {
            cMDF_remesh m(12, false, false, projection, 0.5f);
            m.cancel_by_key = 1;
            m.show_progress = 1;
            m.apply(mesh);
            return m.is_cancelled();
        };
        cMesh plain = box_mesh({0, 0, 0}, {1, 1, 1}, 2);
        EXPECT_FALSE(run(plain));
        const int total = draws;
        ASSERT_GT(total, 3);
        ASSERT_GT(plain.vertices.size(), 512u);  // the projection loop runs in parallel
        // The set drops positions that coincide for a small total. A press during the last draw
        // must still cancel, so the key has to be read after that draw.
        std::set<int> presses = {1, 2, 3, total / 4, total / 2, 3 * total / 4, total - 1, total};
        for (int k : presses) {
            SCOPED_TRACE(k);
            cRecording_ui_services ui;
            // A key left down from the round before would cancel this run too early, and draws
            // must restart for k to mean the same report.
            cEscape_guard::clear();
            draws = 0;
            press_at = k;
            cMesh mesh = box_mesh({0, 0, 0}, {1, 1, 1}, 2);
            const std::vector<uint8_t> before = mesh_bits(mesh);
            EXPECT_TRUE(run(mesh));
            EXPECT_EQ(mesh_bits(mesh), before);
            EXPECT_EQ(texts(ui), std::vector<std::string>{k_message_calculation_cancelled});
        }
        cEscape_guard::clear();
    }
    // The callbacks refer to locals of the loop body, which are gone here.
    progress_gate().reset();
}

TEST_F(remesh, divisions_for_a_trial_count_follow_the_power_rule_with_its_bounds)
{
    const struct {
        const char* what;
        size_t trial;
        int32_t wanted;
        bool projection, clamp;
        int32_t divisions;
    } cases[] = {
        {"empty trial", 0, 5000, false, false, 1},
        {"empty trial, clamped", 0, 5000, false, true, 24},
        {"empty trial, clamped with projection", 0, 5000, true, true, 96},
        {"one vertex keeps the trial", 1, 5000, false, false, 0},
        {"h = 2", 4096, 10000, false, false, 100},
        {"h = 2, above the clamp", 4096, 10000, true, true, 100},
        {"h = 2, below the clamp", 4096, 400, false, true, 24},
        {"a power far beyond the grid", 2, 1000000000, false, false, 65536},
        {"a negative wanted count", 4096, -5, false, false, 1},
        {"wanted 0", 4096, 0, false, true, 24},
    };
    // The trial ran at 64 divisions, so its count is taken as 64^h: 4096 gives h = 2, and 10000
    // wanted gives 10000^(1/2) = 100. A trial of 1 makes h = 0 with no root to take, and 0 stands
    // for keeping the trial. A trial of 2 has h = 1/6, so 10^9 becomes 10^54 and is cut to 65536.
    // The clamp is a lower bound, 24 or 96 with projection: 400 gives 20 and is raised to 24,
    // while 100 stays.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(remesh_divisions_for(c.trial, c.wanted, c.projection, c.clamp), c.divisions);
    }
}

TEST_F(remesh, remesh_to_vertex_count_lands_within_a_factor_of_two)
{
    for (int32_t wanted : {3000}) {
        SCOPED_TRACE(wanted);
        cMesh mesh = sphere_mesh(12, 24);
        remesh_to_vertex_count(mesh, wanted, false, false, false, 0.0f, 0, false);
        // For 3000 wanted the result must lie between 1500 and 6000.
        EXPECT_GT(mesh.vertices.size(), static_cast<size_t>(wanted / 2));
        EXPECT_LT(mesh.vertices.size(), static_cast<size_t>(wanted * 2));
    }
    // No faces: the trial is empty, d = 1, and the result is empty too.
    cMesh points = point_mesh(10);
    remesh_to_vertex_count(points, 1000, false, false, false, 0.0f, 0, false);
    EXPECT_TRUE(points.vertices.empty());
}

TEST_F(remesh, a_grid_beyond_the_budget_posts_once_and_leaves_the_target_bit_identical)
{
    cRecording_ui_services ui;
    cMesh mesh = box_mesh({0, 0, 0}, {1, 1, 1}, 2);
    add_path(mesh);
    const std::vector<uint8_t> before = mesh_bits(mesh);
    // The trial at 64 divisions fits; a grid of thousands of cells per axis does not.
    {
        // This guard hides the fixture's member of the same name and ends with the block, before
        // the mesh is compared. A trial of about 6 * 64^2 = 24576 vertices gives h near 2.4, and
        // 10^9 then asks for roughly 5000 divisions.
        cBudget_guard budget(8u << 20);
        remesh_to_vertex_count(mesh, 1000000000, false, false, false, 0.5f, 0, false);
    }
    EXPECT_EQ(texts(ui), std::vector<std::string>{k_message_vertex_memory});
    // The trial has already succeeded when the large grid fails, so its result must not have
    // replaced the input.
    EXPECT_EQ(mesh_bits(mesh), before);
}

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "mesh/mesh_memory.h"
#include "mesh/vertex_grid.h"
#include "mesh/voxel_grid.h"
#include "modifiers/modificator.h"
#include "modifiers/primitives.h"
#include "modifiers/progress_info.h"
#include "support/recorders.h"
#include "test_kinds.h"

using namespace test_kinds;

namespace {

bool same_vec(const cVec3& a, const cVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

std::vector<std::string> message_texts(const cRecording_ui_services& ui)
{
    std::vector<std::string> texts;
    for (const cRecorded_message& m : ui.messages()) texts.push_back(m.text);
    return texts;
}

// A mesh with faces, both masks partly set and a path, about n vertices.
cMesh busy_mesh(int cols, int rows)
{
    cMesh m = grid_mesh(cols, rows);
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        m.vertices[i].position.z = static_cast<float>((i * 7) % 11) * 0.125f;
        m.vertices[i].colour = {static_cast<uint8_t>(i), 10, 20, 255};
    }
    if (m.vertices.size() > 2) m.vertex_mask.set(2);
    if (m.face_count() > 1) m.face_mask.set(1);
    add_path(m);
    return m;
}

// The per-vertex passes, in the order the probe would walk them.
class pipeline : public ::testing::Test {
protected:
    void SetUp() override { progress_gate().reset(); }
    void TearDown() override { progress_gate().reset(); }
    cEscape_guard escape;
    cThread_count_guard threads;
    cBudget_guard budget;
};

} // namespace

TEST_F(pipeline, per_vertex_pass_is_serial_below_512_and_parallel_from_512_with_the_same_result)
{
    for (size_t n : {size_t{511}, size_t{512}, size_t{1500}}) {
        SCOPED_TRACE(n);
        cMesh mesh = point_mesh(n);
        const std::vector<cMesh_vertex> before = mesh.vertices;
        auto log = std::make_shared<cPass_log>();
        cTest_probe m(log);
        m.offset = {0.5f, -1.0f, 2.0f};
        m.apply(mesh);
        EXPECT_EQ(log->deepest_omp_level.load() > 0, n >= 512);
        EXPECT_EQ(log->vertex_calls.load(), static_cast<int>(n));
        ASSERT_EQ(mesh.vertices.size(), n);
        for (size_t i = 0; i < n; ++i) {
            ASSERT_TRUE(same_vec(mesh.vertices[i].position, before[i].position + m.offset)) << i;
            ASSERT_EQ(mesh.vertices[i].tag, 1) << i;
        }
        EXPECT_EQ(m.failed, 0);
        EXPECT_EQ(mesh.vbo_current, 0);
        EXPECT_EQ(m.target, &mesh);
    }
}

TEST_F(pipeline, selection_tool_modes_process_masked_vertices_around_their_centroid)
{
    const struct {
        const char* what;
        uint8_t tool;
        size_t n;
        std::vector<size_t> masked;  // empty: nothing masked
    } cases[] = {
        {"two masked vertices", k_tool_mesh_select_vtxs, 20, {3, 10}},
        {"nothing masked: every vertex", k_tool_mesh_select_vtxs, 20, {}},
        {"parallel masked loop", k_tool_mesh_select_vtxs, 1200, {0, 5, 512, 700, 1199}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cFake_modifier_services services;
        services.tool = c.tool;
        cMesh mesh = point_mesh(c.n);
        for (size_t i : c.masked) mesh.vertex_mask.set(i);
        cMesh copy = mesh;
        int count = 0;
        const cVec3 centre = copy.masked_centre(&count);
        const std::vector<cMesh_vertex> before = mesh.vertices;

        auto log = std::make_shared<cPass_log>();
        cTest_probe m(log);
        m.record_gizmo = true;
        m.gizmo.move_origin_to({5, 5, 5});
        const cCoord_frame saved = m.gizmo;
        m.apply(mesh);

        cCoord_frame moved = saved;
        moved.move_origin_to(centre);
        const cVec3 expected_gizmo = c.masked.empty() ? saved.origin : moved.origin;
        ASSERT_FALSE(log->gizmo_seen.empty());
        for (const cVec3& g : log->gizmo_seen) ASSERT_TRUE(same_vec(g, expected_gizmo));
        EXPECT_TRUE(same_vec(m.gizmo.origin, saved.origin));
        EXPECT_TRUE(same_vec(m.gizmo.z_end, saved.z_end));
        EXPECT_TRUE(same_vec(m.gizmo.y_end, saved.y_end));
        EXPECT_TRUE(same_vec(m.gizmo.x_end, saved.x_end));
        for (size_t i = 0; i < c.n; ++i) {
            const bool processed = c.masked.empty() || std::find(c.masked.begin(), c.masked.end(), i) != c.masked.end();
            ASSERT_EQ(mesh.vertices[i].tag, processed ? 1 : 0) << i;
            ASSERT_TRUE(same_vec(mesh.vertices[i].position, processed ? before[i].position + m.offset : before[i].position))
                << i;
        }
        EXPECT_EQ(set_bits(mesh.vertex_mask), c.masked);
    }
}

TEST_F(pipeline, vertex_mask_is_unchanged_in_every_tool_and_work_mode)
{
    // A 4 x 4 grid: face 4 is the middle quad, with corners 5, 6, 10, 9.
    const struct {
        uint8_t tool;
        uint8_t mode;
        std::vector<size_t> processed_vertices;
        std::vector<int32_t> faces;
    } cases[] = {
        {0, work_mode_per_vertex, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {}},
        {k_tool_mesh_select_vtxs, work_mode_per_vertex, {1, 14}, {}},
        {k_tool_mesh_select_quads, work_mode_per_vertex, {5, 6, 9, 10}, {4}},
        {0, work_mode_per_face, {}, {4}},
        {k_tool_mesh_select_vtxs, work_mode_per_face, {}, {4}},
        {k_tool_mesh_select_quads, work_mode_per_face, {}, {4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << int(c.tool) << " mode " << int(c.mode));
        cFake_modifier_services services;
        services.tool = c.tool;
        cMesh mesh = grid_mesh(4, 4);
        mesh.vertex_mask.set(1);
        mesh.vertex_mask.set(14);
        mesh.face_mask.set(4);
        const std::vector<uint32_t> mask_words = mesh.vertex_mask.words();
        auto log = std::make_shared<cPass_log>();
        cTest_probe m(log);
        m.set_work_mode(static_cast<eModifier_work_mode>(c.mode));
        m.apply(mesh);
        EXPECT_EQ(mesh.vertex_mask.size(), 16u);
        EXPECT_EQ(mesh.vertex_mask.words(), mask_words);
        EXPECT_EQ(set_bits(mesh.face_mask), std::vector<size_t>{4});
        std::vector<size_t> processed;
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
            if (mesh.vertices[i].tag) processed.push_back(i);
        EXPECT_EQ(processed, c.processed_vertices);
        EXPECT_EQ(log->faces, c.faces);
        // During the face phase the vertex mask holds the selected faces' corners.
        for (const std::vector<size_t>& during : log->vertex_mask_during_faces)
            EXPECT_EQ(during, (std::vector<size_t>{5, 6, 9, 10}));
    }
}

TEST_F(pipeline, per_face_pass_visits_every_face_or_only_the_selected_ones)
{
    const struct {
        std::vector<size_t> selected;
        std::vector<int32_t> visited;
    } cases[] = {{{}, {0, 1, 2, 3}}, {{1, 3}, {1, 3}}, {{0}, {0}}};
    for (const auto& c : cases) {
        cMesh mesh = grid_mesh(3, 3);
        for (size_t f : c.selected) mesh.face_mask.set(f);
        auto log = std::make_shared<cPass_log>();
        cTest_probe m(log);
        m.set_work_mode(work_mode_per_face);
        m.apply(mesh);
        EXPECT_EQ(log->faces, c.visited);
        EXPECT_EQ(log->vertex_calls.load(), 0);
    }
}

TEST_F(pipeline, cell_grid_mode_sizes_its_grid_from_the_radius)
{
    const struct {
        const char* what;
        std::vector<cVec3> points;
        bool divs;
        int32_t n[3];
        float cell, half;
    } cases[] = {
        {"empty mesh: cell 1, one cell", {}, false, {1, 1, 1}, 1.0f, 0.5f},
        {"relative radius 0.5 of 2", {{0, 0, 0}, {2, 1, 0}}, false, {2, 1, 1}, 1.0f, 0.5f},
        {"4 divisions of 2", {{0, 0, 0}, {2, 1, 0}}, true, {4, 2, 1}, 0.5f, 0.25f},
        {"a point-sized box", {{3, 3, 3}, {3, 3, 3}}, false, {1, 1, 1}, 1.0f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cMesh mesh;
        for (const cVec3& p : c.points) mesh.vertices.push_back(vertex_at(p.x, p.y, p.z));
        auto log = std::make_shared<cPass_log>();
        cTest_grid_probe m(log);
        if (c.divs) m.add_divs_param(work_mode_cell_grid, 0, 4);
        m.apply(mesh);
        EXPECT_EQ(m.failed, 0);
        EXPECT_EQ(log->grid_n[0], c.n[0]);
        EXPECT_EQ(log->grid_n[1], c.n[1]);
        EXPECT_EQ(log->grid_n[2], c.n[2]);
        EXPECT_EQ(log->grid_cell, c.cell);
        EXPECT_EQ(log->grid_half, c.half);
        const cBox_bounds box = mesh.bounds(false);
        EXPECT_TRUE(same_vec(log->grid_box.min, box.min));
        EXPECT_TRUE(same_vec(log->grid_box.max, box.max));  // the box is not changed to n * cell
    }
}

TEST_F(pipeline, cell_grid_mode_that_cannot_get_its_cells_fails_and_restores)
{
    cRecording_ui_services ui;
    cMesh mesh = busy_mesh(6, 6);
    const std::vector<uint8_t> before = mesh_bits(mesh);
    auto log = std::make_shared<cPass_log>();
    cTest_grid_probe m(log);
    m.add_divs_param(work_mode_cell_grid, 0, 4);
    m.int_params[0].set(100000);  // 100000^2 cells
    m.apply(mesh);
    EXPECT_EQ(m.failed, 1);
    EXPECT_EQ(log->grid_n[0], -1);  // the pass did not run
    EXPECT_EQ(mesh_bits(mesh), before);
    EXPECT_EQ(message_texts(ui), std::vector<std::string>{k_message_vertex_memory});
}

TEST_F(pipeline, near_vertices_mode_hands_each_vertex_its_neighbours_within_the_radius)
{
    const struct {
        const char* what;
        std::vector<float> xs;
        float radius;
        std::vector<std::vector<uint32_t>> neighbours;
        int32_t nx;
        float cell;
    } cases[] = {
        {"0.15 of an extent of 10", {0, 1, 2, 3, 10}, 1.5f, {{0, 1}, {0, 1, 2}, {1, 2, 3}, {2, 3}, {4}}, 6, 1.5f},
        {"a point-sized box: radius 0", {4, 4, 4}, 0.0f, {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, 1, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cMesh mesh;
        for (float x : c.xs) mesh.vertices.push_back(vertex_at(x, 0, 0));
        auto log = std::make_shared<cPass_log>();
        cTest_near_probe m(log);
        m.apply(mesh);
        EXPECT_EQ(m.failed, 0);
        EXPECT_EQ(log->neighbours, c.neighbours);
        ASSERT_EQ(log->radii.size(), c.xs.size());
        for (float r : log->radii) EXPECT_EQ(r, c.radius);
        EXPECT_EQ(log->grid_n[0], c.nx);
        EXPECT_EQ(log->grid_n[1], 1);
        EXPECT_EQ(log->grid_n[2], 1);
        EXPECT_EQ(log->grid_cell, c.cell);
        EXPECT_EQ(log->grid_half, 0.5f * c.cell);
    }
}

TEST_F(pipeline, process_on_its_own_runs_the_connected_pass_over_the_mesh_it_is_given)
{
    cMesh stale = grid_mesh(2, 2);
    cMesh mesh = grid_mesh(4, 4);
    mesh.vertices[5].position.z = 4.0f;
    cTest_average m(1);
    m.target = &stale;  // left from some earlier use
    m.process(mesh);
    EXPECT_GT(mesh.vertices[0].position.z, 0.0f);
    EXPECT_EQ(stale.vertices[0].position.z, 0.0f);
}

TEST_F(pipeline, connected_pass_reads_neighbours_from_before_each_repetition_on_any_thread_count)
{
    cMesh source = busy_mesh(30, 20);  // 600 vertices
    source.vertex_mask.clear_all();
    source.face_mask.clear_all();

    // The expected result: three rounds of "every vertex to the mean of its
    // quad-mates as they were at the start of the round".
    cVertex_ref_lists lists;
    ASSERT_TRUE(build_vertex_links(lists, source));
    std::vector<cMesh_vertex> expected = source.vertices;
    for (int round = 0; round < 3; ++round) {
        const std::vector<cMesh_vertex> start = expected;
        for (size_t i = 0; i < expected.size(); ++i) {
            cVec3 sum{0, 0, 0};
            for (uint32_t j : lists[i]) sum = sum + start[j].position;
            const float n = static_cast<float>(lists[i].size());
            expected[i].position = {sum.x / n, sum.y / n, sum.z / n};
        }
    }

    for (int t : {1, omp_get_num_procs(), 7}) {
        SCOPED_TRACE(t);
        omp_set_num_threads(t);
        cMesh mesh = source;
        cTest_average m(3);
        m.apply(mesh);
        ASSERT_EQ(mesh.vertices.size(), expected.size());
        EXPECT_EQ(std::memcmp(mesh.vertices.data(), expected.data(), expected.size() * sizeof(cMesh_vertex)), 0);
    }
}

TEST_F(pipeline, connected_pass_moves_only_the_selection_and_puts_the_mask_back)
{
    // No vertex selected: the corners of the selected face are the selection.
    cMesh mesh = grid_mesh(4, 4);
    mesh.vertices[5].position.z = 4.0f;
    mesh.face_mask.set(0);  // corners 0, 1, 5, 4
    const std::vector<cMesh_vertex> before = mesh.vertices;
    cTest_average m(1);
    m.apply(mesh);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const bool corner = i == 0 || i == 1 || i == 4 || i == 5;
        if (!corner) {
            EXPECT_TRUE(same_vec(mesh.vertices[i].position, before[i].position)) << i;
        }
    }
    EXPECT_GT(mesh.vertices[0].position.z, 0.0f);  // pulled up by vertex 5
    EXPECT_TRUE(set_bits(mesh.vertex_mask).empty());
    EXPECT_EQ(mesh.vertex_mask.size(), 16u);

    // With vertices selected, only those move.
    cMesh selected = grid_mesh(4, 4);
    selected.vertices[5].position.z = 4.0f;
    selected.vertex_mask.set(6);
    selected.face_mask.set(0);
    cTest_average n(1);
    n.apply(selected);
    for (size_t i = 0; i < selected.vertices.size(); ++i)
        if (i != 6 && i != 5) {
            EXPECT_EQ(selected.vertices[i].position.z, 0.0f) << i;
        }
    EXPECT_GT(selected.vertices[6].position.z, 0.0f);
    EXPECT_EQ(set_bits(selected.vertex_mask), std::vector<size_t>{6});
}

TEST_F(pipeline, apply_voxels_moves_each_set_voxel_to_the_cell_of_its_moved_centre)
{
    cBox_bounds box;
    box.set_from_two({0, 0, 0}, {4, 4, 4});
    const int set[][3] = {{0, 1, 2}, {3, 0, 0}, {1, 3, 3}};
    const struct {
        cVec3 offset;
        std::vector<std::array<int, 3>> expected;
    } cases[] = {
        {{0, 0, 0}, {{0, 1, 2}, {1, 3, 3}, {3, 0, 0}}},
        {{1, 0, 0}, {{1, 1, 2}, {2, 3, 3}, {3, 0, 0}}},
        {{1000, 0, 0}, {{3, 0, 0}, {3, 1, 2}, {3, 3, 3}}},  // far away: the border layer only
        {{-1000, 1000, -1000}, {{0, 3, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset.x);
        cVoxel_grid grid;
        ASSERT_TRUE(grid.init(box, 1.0f));
        for (const auto& s : set) grid.set(s[0], s[1], s[2], 1);
        cTest_shift m(c.offset);
        m.apply_voxels(grid);
        EXPECT_EQ(grid.nx(), 4);
        EXPECT_EQ(grid.ny(), 4);
        EXPECT_EQ(grid.nz(), 4);
        EXPECT_EQ(grid.cell_size, 1.0f);
        EXPECT_EQ(grid.half_cell, 0.5f);
        std::vector<std::array<int, 3>> found;
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 4; ++y)
                for (int z = 0; z < 4; ++z)
                    if (grid.get(x, y, z)) found.push_back({x, y, z});
        EXPECT_EQ(found, c.expected);
        EXPECT_EQ(m.calls.load(), 3);  // empty voxels are not moved
    }
}

TEST_F(pipeline, deform_voxels_near_gizmo_moves_cells_within_the_radius_by_at_most_part_of_a_cell)
{
    // Four voxels of extent 0.5 on x (box 0..2) with cell size 1: a voxel's
    // centre x + 0.5 lies in voxel 2x + 1, so a step of 0.375 crosses cells.
    const struct {
        float radius;
        std::vector<int> expected;  // set voxels along x
        int moved;                  // deform_point calls
    } cases[] = {
        {1.0f, {1}, 1},        // only voxel 0 is near the gizmo at the origin
        {100.0f, {3}, 3},      // voxel 0 -> 1, visited again -> 3, which stays at the border
        {0.5f, {0}, 0},        // nothing within the radius
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        cVoxel_grid grid;
        grid.box.set_from_two({0, 0, 0}, {2, 1, 1});
        ASSERT_TRUE(grid.resize(4, 1, 1, false));
        grid.cell_size = 1.0f;
        grid.half_cell = 0.5f;
        grid.set(0, 0, 0, 1);
        cTest_shift m({100, 0, 0});
        m.deform_voxels_near_gizmo(grid, c.radius, 0.0f);
        std::vector<int> found;
        for (int x = 0; x < 4; ++x)
            if (grid.get(x, 0, 0)) found.push_back(x);
        EXPECT_EQ(found, c.expected);
        EXPECT_EQ(m.calls.load(), c.moved);
    }
}

TEST_F(pipeline, output_is_appended_or_replaces_the_target)
{
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        cMesh mesh = grid_mesh(2, 2);
        add_path(mesh);
        const std::vector<cMesh_vertex> before = mesh.vertices;
        cTest_output m;
        m.replace_target = replace ? 1 : 0;
        m.apply(mesh);
        cTest_output reference;
        reference.prepare(mesh);  // what the output was
        const cMesh& out = reference.output;
        EXPECT_TRUE(m.output.vertices.empty());
        if (replace) {
            ASSERT_EQ(mesh.vertices.size(), out.vertices.size());
            EXPECT_EQ(std::memcmp(mesh.vertices.data(), out.vertices.data(), out.vertices.size() * sizeof(cMesh_vertex)), 0);
            EXPECT_EQ(mesh.quads, out.quads);
            EXPECT_TRUE(mesh.paths.empty());
        } else {
            ASSERT_EQ(mesh.vertices.size(), before.size() + out.vertices.size());
            EXPECT_EQ(mesh.quads, (std::vector<uint32_t>{0, 1, 3, 2, 4, 5, 6, 7}));
            EXPECT_EQ(mesh.paths.count(), 1);
        }
    }
}

TEST_F(pipeline, normals_after_recomputes_the_normals_of_the_result)
{
    for (bool after : {false, true}) {
        cMesh mesh;
        cTest_output m;
        m.normals_after = after ? 1 : 0;
        m.apply(mesh);
        ASSERT_EQ(mesh.vertices.size(), 4u);
        for (const cMesh_vertex& v : mesh.vertices) {
            EXPECT_EQ(v.normal.x, 0.0f);
            EXPECT_EQ(v.normal.y, 0.0f);
            EXPECT_EQ(std::fabs(v.normal.z), after ? 1.0f : 0.0f);
        }
    }
}

TEST_F(pipeline, align_to_box_runs_the_pass_on_the_aligned_mesh_and_turns_it_back)
{
    cMesh mesh;
    const float lo[3] = {0, 0, 0}, hi[3] = {4, 1, 1};
    for (int k = 0; k < 8; ++k)
        mesh.vertices.push_back(vertex_at(k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]));
    const cCoord_frame world;
    mesh.rotate_in_frame(0, 0, 30, world);
    const std::vector<cMesh_vertex> before = mesh.vertices;
    const cVec3 turned = mesh.bounds(false).size();
    ASSERT_GT(turned.x * turned.y * turned.z, 8.0f);

    auto log = std::make_shared<cPass_log>();
    cTest_probe m(log);
    m.offset = {0, 0, 0};
    m.align_to_box = 1;
    m.apply(mesh);
    const cVec3 aligned = log->bounds_in_prepare.size();
    EXPECT_NEAR(aligned.x * aligned.y * aligned.z, 4.0f, 1e-3f);
    EXPECT_EQ(log->prepare_calls, 1);
    EXPECT_EQ(log->finish_calls, 1);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(mesh.vertices[i].position.x, before[i].position.x, 1e-4f) << i;
        EXPECT_NEAR(mesh.vertices[i].position.y, before[i].position.y, 1e-4f) << i;
        EXPECT_NEAR(mesh.vertices[i].position.z, before[i].position.z, 1e-4f) << i;
    }
}

// ---- failures ----------------------------------------------------------------------

TEST_F(pipeline, escape_after_the_first_report_cancels_and_restores_the_mesh_exactly)
{
    for (int cols : {7, 8, 40}) {  // 511 (serial), 512 and 2000 vertices (parallel)
        const int rows = cols == 7 ? 73 : cols == 8 ? 64 : 50;
        SCOPED_TRACE(cols * rows);
        cRecording_ui_services ui;
        cEscape_guard::clear();
        cMesh mesh = busy_mesh(cols, rows);
        const std::vector<uint8_t> before = mesh_bits(mesh);
        auto log = std::make_shared<cPass_log>();
        cTest_probe m(log);
        m.cancel_by_key = 1;
        m.escape_at = 0;  // the hook of vertex 0 runs right after the first report
        m.apply(mesh);
        EXPECT_EQ(m.cancelled.load(), 1);
        EXPECT_EQ(m.failed, 0);
        EXPECT_EQ(mesh_bits(mesh), before);
        EXPECT_EQ(mesh.vbo_current, 0);
        EXPECT_EQ(log->finish_calls, 0);
        EXPECT_TRUE(m.output.vertices.empty());
        const std::vector<cRecorded_message> messages = ui.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, k_message_calculation_cancelled);
        EXPECT_EQ(messages[0].type, k_message_error);
        if (cols == 7) {
            // Serial: vertices 0 .. 30 before the next report (every 511 / 16 = 31) sees Esc.
            EXPECT_EQ(log->vertex_calls.load(), 31);
        }
        // A later apply starts afresh.
        cEscape_guard::clear();
        m.escape_at = -1;
        m.apply(mesh);
        EXPECT_EQ(m.cancelled.load(), 0);
        EXPECT_NE(mesh_bits(mesh), before);
    }
}

TEST_F(pipeline, out_of_memory_in_a_hook_restores_the_backup_and_reports_once)
{
    const struct {
        const char* what;
        int cols, rows;
        uint8_t cancel_by_key;
        int32_t id;
    } cases[] = {
        {"serial, cancel by key", 10, 10, 1, 99002},
        {"parallel pass of 600", 30, 20, 1, 99002},
        {"parallel pass of 2000", 40, 50, 1, 99002},
        {"Symmetry always backs up", 30, 20, 0, 8002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cRecording_ui_services ui;
        cMesh mesh = busy_mesh(c.cols, c.rows);
        const std::vector<uint8_t> before = mesh_bits(mesh);
        auto log = std::make_shared<cPass_log>();
        cTest_probe m(log);
        m.id = c.id;
        m.cancel_by_key = c.cancel_by_key;
        m.throw_at = static_cast<long>(mesh.vertices.size() / 2);
        m.what = cTest_probe::throw_bad_alloc;
        m.apply(mesh);
        EXPECT_EQ(m.failed, 1);
        EXPECT_EQ(m.cancelled.load(), 0);
        EXPECT_EQ(mesh_bits(mesh), before);
        EXPECT_EQ(log->finish_calls, 0);
        const std::vector<cRecorded_message> messages = ui.messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, k_message_vertex_memory);
        EXPECT_EQ(messages[0].type, k_message_error);
        EXPECT_EQ(messages[0].seconds, 4.0f);
    }
}

TEST_F(pipeline, out_of_memory_without_a_backup_sets_failed)
{
    cRecording_ui_services ui;
    cMesh mesh = busy_mesh(10, 10);
    cTest_probe m;
    m.throw_at = 3;
    m.what = cTest_probe::throw_bad_alloc;
    m.apply(mesh);
    EXPECT_EQ(m.failed, 1);
    EXPECT_EQ(message_texts(ui), std::vector<std::string>{k_message_vertex_memory});
}

TEST_F(pipeline, a_failing_copy_or_append_keeps_its_input_and_is_reported_once)
{
    // 100 vertices (4400 bytes); the output has 100 more, so the append
    // needs 8800 bytes of vertices, the backup and the restore 4400.
    const struct {
        const char* what;
        uint8_t cancel_by_key;
        size_t budget;
        bool pass_ran;
        uint8_t replace_target;
    } cases[] = {
        {"append fails, backup restored", 1, 6000, true, 0},
        {"append fails, no backup", 0, 6000, true, 0},
        {"the backup itself does not fit", 1, 4000, false, 0},
        // The output (4400 bytes of vertices) would replace the target: the
        // target is set aside, not thrown away, until the append succeeds.
        {"a replacing append fails, no backup", 0, 3000, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cRecording_ui_services ui;
        cMesh mesh = busy_mesh(10, 10);
        const std::vector<uint8_t> before = mesh_bits(mesh);
        cTest_output m;
        m.extra_vertices = 96;
        m.cancel_by_key = c.cancel_by_key;
        m.replace_target = c.replace_target;
        {
            cBudget_guard budget(c.budget);
            m.apply(mesh);
        }
        EXPECT_EQ(m.failed, 1);
        EXPECT_EQ(mesh_bits(mesh), before);
        EXPECT_TRUE(m.output.vertices.empty());
        EXPECT_EQ(message_texts(ui), std::vector<std::string>{k_message_merge_memory});
    }
}

namespace {

// A kind whose pass is one kernel step that tells the user itself when it
// runs out of memory and keeps its mesh.
class cTest_kernel_step : public cModificator {
public:
    enum eStep { weld, smooth, cut };
    explicit cTest_kernel_step(eStep s) : step(s) { set_name_and_id("Test kernel step", 99010); }
    cModificator* clone() const override { return new cTest_kernel_step(*this); }
    void process(cMesh& mesh) override
    {
        if (step == weld) mesh.weld_coincident(false);
        if (step == smooth) mesh.smooth_normals_by_angle(30.0f, false);
        if (step == cut) mesh.cut_by_plane({0.1f, 0.0f, 0.0f}, {1.0f, 0.3f, 0.0f}, false, nullptr);
    }
    eStep step;
};

} // namespace

TEST_F(pipeline, a_kernel_step_that_reports_its_own_memory_failure_fails_the_pass_once)
{
    for (const auto step : {cTest_kernel_step::weld, cTest_kernel_step::smooth, cTest_kernel_step::cut}) {
        SCOPED_TRACE(static_cast<int>(step));
        // A welded box: its sharp edges split when smoothed, a cut adds vertices.
        cMesh mesh;
        cMDF_create_box box(cCoord_frame(), 1, 1, 1, 2, 2, 2, 1.0f, false);
        box.apply(mesh);
        mesh.shrink_to_fit(true);
        cRecording_ui_services ui;
        const std::vector<uint8_t> before = mesh_bits(mesh);
        cTest_kernel_step m(step);
        {
            cBudget_guard budget(64);
            m.apply(mesh);
        }
        EXPECT_EQ(m.failed, 1);
        EXPECT_EQ(mesh_bits(mesh), before);
        EXPECT_EQ(message_texts(ui), std::vector<std::string>{k_message_vertex_memory});
    }
    // A step that has room succeeds as before.
    cRecording_ui_services ui;
    cMesh mesh = busy_mesh(10, 10);
    cTest_kernel_step m(cTest_kernel_step::weld);
    m.apply(mesh);
    EXPECT_EQ(m.failed, 0);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(pipeline, a_failure_without_a_backup_still_turns_the_mesh_back_from_the_alignment)
{
    cRecording_ui_services ui;
    cMesh mesh = grid_mesh(10, 10);
    for (cMesh_vertex& v : mesh.vertices) v.position.x *= 3.0f;
    const cCoord_frame world;
    mesh.rotate_in_frame(0, 0, 30, world);
    const std::vector<cMesh_vertex> before = mesh.vertices;
    cTest_output m;
    m.extra_vertices = 96;
    m.align_to_box = 1;
    {
        cBudget_guard budget(6000);
        m.apply(mesh);
    }
    EXPECT_EQ(m.failed, 1);
    ASSERT_EQ(mesh.vertices.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(mesh.vertices[i].position.x, before[i].position.x, 1e-3f) << i;
        EXPECT_NEAR(mesh.vertices[i].position.y, before[i].position.y, 1e-3f) << i;
    }
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST_F(pipeline, out_of_memory_in_the_face_phase_puts_the_vertex_mask_back)
{
    for (uint8_t tool : {uint8_t{0}, k_tool_mesh_select_quads}) {
        SCOPED_TRACE(int(tool));
        cRecording_ui_services ui;
        cFake_modifier_services services;
        services.tool = tool;
        cMesh mesh = grid_mesh(4, 4);
        mesh.vertex_mask.set(1);
        mesh.face_mask.set(4);
        auto log = std::make_shared<cPass_log>();
        cTest_probe m(log);
        m.set_work_mode(tool ? work_mode_per_vertex : work_mode_per_face);
        m.throw_at_face = 4;
        m.apply(mesh);
        EXPECT_EQ(m.failed, 1);
        EXPECT_EQ(set_bits(mesh.vertex_mask), std::vector<size_t>{1});
        EXPECT_EQ(log->vertex_calls.load(), 0);  // the vertex phase is skipped
        EXPECT_EQ(message_texts(ui), std::vector<std::string>{k_message_vertex_memory});
    }
}

TEST_F(pipeline, other_exceptions_of_a_hook_pass_through_with_mask_and_gizmo_restored)
{
    for (int cols : {10, 30}) {  // serial and parallel
        SCOPED_TRACE(cols);
        cFake_modifier_services services;
        services.tool = k_tool_mesh_select_quads;
        cMesh mesh = grid_mesh(cols, 20);
        mesh.vertex_mask.set(1);
        mesh.face_mask.set(0);
        mesh.face_mask.set(5);
        cTest_probe m;
        m.gizmo.move_origin_to({-2.1f, 3.3f, 4.7f});
        const cCoord_frame saved = m.gizmo;
        m.throw_at = 1 + cols;  // a corner of face 0
        m.what = cTest_probe::throw_runtime_error;
        EXPECT_THROW(m.apply(mesh), std::runtime_error);
        EXPECT_EQ(set_bits(mesh.vertex_mask), std::vector<size_t>{1});
        EXPECT_TRUE(same_vec(m.gizmo.origin, saved.origin));
        EXPECT_TRUE(same_vec(m.gizmo.z_end, saved.z_end));
    }
}

// ---- quick action ------------------------------------------------------------------------

TEST_F(pipeline, quick_action_pushes_undo_first_and_reports_only_a_finished_run)
{
    const struct {
        const char* what;
        bool press_escape;
        bool throw_bad_alloc;
        std::vector<std::string> messages;
        bool changed;
    } cases[] = {
        {"finished", false, false, {std::string(k_message_quick_action) + "Test probe"}, true},
        {"cancelled", true, false, {k_message_calculation_cancelled}, false},
        {"out of memory", false, true, {k_message_vertex_memory}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cRecording_ui_services ui;
        cFake_modifier_services services;
        cEscape_guard::clear();
        cMesh mesh = busy_mesh(30, 20);
        const std::vector<uint8_t> before = mesh_bits(mesh);
        services.selected = &mesh;
        cTest_probe m;
        if (c.press_escape) m.escape_at = 0;
        if (c.throw_bad_alloc) {
            m.throw_at = 100;
            m.what = cTest_probe::throw_bad_alloc;
        }
        m.apply_quick_action();
        EXPECT_EQ(m.cancel_by_key, 1);
        EXPECT_EQ(m.show_progress, 1);
        ASSERT_EQ(services.undo_snapshots.size(), 1u);
        EXPECT_EQ(services.undo_snapshots[0], before);  // captured before the change
        ASSERT_EQ(services.events.size(), 3u);
        EXPECT_STREQ(services.events[0], "undo");
        EXPECT_STREQ(services.events[1], "mesh");
        EXPECT_STREQ(services.events[2], c.changed ? "finish applied" : "finish dropped");
        EXPECT_EQ(message_texts(ui), c.messages);
        EXPECT_EQ(mesh_bits(mesh) != before, c.changed);
        if (c.messages.size() == 1 && !c.press_escape && !c.throw_bad_alloc) {
            EXPECT_EQ(ui.messages()[0].type, k_message_success);
            EXPECT_EQ(ui.messages()[0].seconds, 4.0f);
        }
    }
}

TEST_F(pipeline, quick_action_without_a_selected_object_posts_nothing)
{
    cRecording_ui_services ui;
    cFake_modifier_services services;
    cTest_probe m;
    m.apply_quick_action();
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(m.target, nullptr);
    // Without a mesh there is nothing to finish.
    ASSERT_EQ(services.events.size(), 2u);
    EXPECT_STREQ(services.events[0], "undo");
    EXPECT_STREQ(services.events[1], "mesh");
}

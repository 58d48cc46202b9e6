// The smoothing deformers, taken from the catalogue as the program takes
// them (or built with their constructors), applied through the pipeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <omp.h>
#include <typeinfo>
#include <vector>

#include "mesh/vertex_grid.h"
#include "modifiers/catalogue.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/smoothing.h"
#include "support/test_meshes.h"
#include "param_table.h"
#include "support/thread_count_guard.h"

namespace {

std::unique_ptr<cModificator> from_catalogue(int32_t id)
{
    return std::unique_ptr<cModificator>(g_modifier_catalogue().clone_by_id(id));
}

// (n + 1) x (n + 1) vertices at integer x, y (row by row), n x n quads
// wound counter-clockwise seen from +z, corners shared; z from the function.
template <typename Height>
cMesh grid(int n, Height height)
{
    cMesh m;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const float x = static_cast<float>(i), y = static_cast<float>(j);
            m.vertices.push_back(vertex_at({x, y, height(i, j)}));
        }
    const uint32_t row = static_cast<uint32_t>(n) + 1;
    for (uint32_t j = 0; j < static_cast<uint32_t>(n); ++j)
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
            const uint32_t a = j * row + i;
            m.quads.insert(m.quads.end(), {a, a + 1, a + row + 1, a + row});
        }
    m.compute_normals(false);
    return m;
}

cMesh flat_grid(int n)
{
    return grid(n, [](int, int) { return 0.0f; });
}

// The same quads, every face with four vertices of its own.
cMesh unshared(const cMesh& shared)
{
    cMesh m;
    for (uint32_t index : shared.quads) {
        m.quads.push_back(static_cast<uint32_t>(m.vertices.size()));
        m.vertices.push_back(shared.vertices[index]);
    }
    return m;
}

std::vector<cVec3> positions(const cMesh& m)
{
    std::vector<cVec3> p;
    for (const cMesh_vertex& v : m.vertices) p.push_back(v.position);
    return p;
}

bool has_position(const cMesh& m, const cVec3& p)
{
    return std::any_of(m.vertices.begin(), m.vertices.end(), [&](const cMesh_vertex& v) { return v.position == p; });
}

// ---- golden tables ----

const char* const k_connected_text =
    "Smoothes or moves apart vertices connected to each other. Use to highlight the details.";

} // namespace

TEST(smoothing_modifiers, catalogue_entries_carry_their_parameters_modes_and_texts)
{
    struct cRow {
        int32_t id;
        const char* name;
        int slot;  // in the add-modifier panels
        std::vector<cParam_row> params;
        uint8_t work_mode, weld_before;
        const char* description;
        std::vector<float> preset_start, preset_end;  // floats, ints, bools in order
    };
    const cRow rows[] = {
        {2201,
         "Sharp/Relax|OUTDATED",
         32,
         {{'f', 0, "Sharp/Relax", 0, -0.5f, 1}, {'i', 0, "Iterations", 1, 0, 16}},
         work_mode_connected_vertices,
         0,
         k_connected_text,
         {-1.5f, 1},
         {1.5f, 1}},
        {2203,
         "Relax",
         33,
         {{'f', 0, "Relax", 0, 0, 1},
          {'i', 0, "Iterations", 1, 0, 16},
          {'b', 0, "Weld subparts before relax (slow)", 0, 0, 1}},
         work_mode_custom,
         0,
         "",
         {0, 1, 1},
         {1.5f, 1, 1}},
        {2204,
         "Crease",
         34,
         {{'f', 0, "Crease", 0.25f, 0, 0.5f}, {'i', 0, "Iterations", 4, 0, 16}},
         work_mode_custom,
         1,
         "",
         {0, 0},
         {0.5f, 5}},
        {2251,
         "Topology Relax",
         35,
         {{'f', 0, "Value", 1, -1, 1}, {'f', 1, "Threshold", 0.9f, 0, 1}, {'i', 0, "Iterations", 8, 0, 16}},
         work_mode_connected_vertices,
         0,
         k_connected_text,
         {-1.5f, 0.9f, 8},
         {1.5f, 0.9f, 8}},
        {2202,
         "Sharp/Relax|volume",
         36,
         {{'f', 0, "Relative radius", 0.015f, 0.01f, 0.5f}, {'f', 1, "Sharp/Relax", 0, -1, 1}},
         work_mode_near_vertices,
         0,
         "Smoothes or moves apart near vertices. Don't depend from vertex connections. Can be used to highlight "
         "the details",
         {0.25f, -0.8f},
         {0.25f, 0.8f}},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = from_catalogue(row.id);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(kind_row_in_slot(row.id, row.slot));
        EXPECT_STREQ(m->name, row.name);
        EXPECT_EQ(m->id, row.id);
        EXPECT_STREQ(m->parent_name, "Deform");
        EXPECT_EQ(m->parent_id, 5);
        EXPECT_EQ(m->ui_colour.to_word(), 0x4032ffffu);
        EXPECT_EQ(m->size_param(), nullptr);  // the second deformer class has no "Gizmo size"
        expect_params(*m, row.params);
        EXPECT_EQ(m->work_mode, row.work_mode);
        EXPECT_EQ(m->weld_before, row.weld_before);
        EXPECT_EQ(m->normals_after, 1);
        EXPECT_EQ(m->replace_target, 0);
        EXPECT_EQ(m->needs_smooth_normals_after(), row.id == 2204);
        EXPECT_EQ(m->relative_radius, 1);
        EXPECT_EQ(m->radius_param_index, 0u);
        text256 text;
        EXPECT_STREQ(m->description(text), row.description);
        EXPECT_STREQ(m->category_description(text), "Deforms mesh:");

        expect_clone_and_presets(*m, row.preset_start, row.preset_end);
    }
}

TEST(smoothing_modifiers, constructors_store_their_arguments)
{
    const cMDF_relax_new relax(0.5f, 3, true);
    EXPECT_EQ(relax.float_params[0].get(), 0.5f);
    EXPECT_EQ(relax.int_params[0].get(), 3);
    EXPECT_EQ(relax.bool_params[0].get(), 1);
    const cMDF_relax_topo topo(-0.25f, 2, 0.5f);
    EXPECT_EQ(topo.float_params[0].get(), -0.25f);
    EXPECT_EQ(topo.int_params[0].get(), 2);
    EXPECT_EQ(topo.float_params[1].get(), 0.5f);
}

TEST(smoothing_modifiers, sharp_relax_outdated_at_1_puts_each_vertex_at_its_connection_mean_on_any_thread_count)
{
    // 32 x 32 vertices with an uneven height: the connected pass is forked.
    auto height = [](int i, int j) { return static_cast<float>((i * 7 + j * 13) % 5) * 0.25f; };
    const cMesh start = grid(31, height);
    cVertex_ref_lists lists;
    ASSERT_TRUE(build_vertex_links(lists, start));
    ASSERT_EQ(lists.size(), start.vertices.size());

    // One repetition at 1: the mean of the list (the vertex itself and its
    // quad-mates), from the positions before the pass.
    {
        auto m = from_catalogue(2201);
        m->float_params[0].set(1.0f);
        cMesh mesh = start;
        m->apply(mesh);
        ASSERT_EQ(mesh.vertices.size(), start.vertices.size());
        for (size_t v = 0; v < lists.size(); ++v) {
            cVec3 mean{0, 0, 0};
            for (uint32_t k : lists[v]) mean.add(start.vertices[k].position);
            mean.divide(static_cast<float>(lists[v].size()));
            ASSERT_EQ(mesh.vertices[v].position, mean) << v;
        }
    }

    // Three repetitions at 0.7: each reads only the one before, so one
    // thread and all threads agree exactly, and both equal that reference.
    std::vector<cVec3> expected = positions(start);
    for (int repetition = 0; repetition < 3; ++repetition) {
        const std::vector<cVec3> before = expected;
        for (size_t v = 0; v < lists.size(); ++v) {
            cVec3 mean{0, 0, 0};
            for (uint32_t k : lists[v]) mean.add(before[k]);
            mean.divide(static_cast<float>(lists[v].size()));
            expected[v] = mean * 0.7f + before[v] * 0.3f;
        }
    }
    cThread_count_guard guard;
    std::vector<cMesh> results;
    for (int threads : {1, std::max(guard.saved, 4)}) {
        omp_set_num_threads(threads);
        auto m = from_catalogue(2201);
        m->float_params[0].set(0.7f);
        m->int_params[0].set(3);
        EXPECT_EQ(m->pass_count(), 3);
        cMesh mesh = start;
        m->apply(mesh);
        EXPECT_EQ(m->failed, 0);
        results.push_back(mesh);
    }
    ASSERT_EQ(results[0].vertices.size(), results[1].vertices.size());
    EXPECT_EQ(std::memcmp(results[0].vertices.data(), results[1].vertices.data(),
                          results[0].vertices.size() * sizeof(cMesh_vertex)),
              0);
    for (size_t v = 0; v < expected.size(); ++v) {
        EXPECT_FLOAT_EQ(results[0].vertices[v].position.x, expected[v].x) << v;
        EXPECT_FLOAT_EQ(results[0].vertices[v].position.y, expected[v].y) << v;
        EXPECT_FLOAT_EQ(results[0].vertices[v].position.z, expected[v].z) << v;
    }
}

TEST(smoothing_modifiers, sharp_relax_outdated_leaves_vertices_without_faces_and_pushes_apart_below_0)
{
    cMesh mesh = flat_grid(2);
    mesh.vertices[4].position.z = 1.0f;  // the centre, raised
    mesh.vertices.push_back(vertex_at({7, 7, 7}));  // in no face: an empty list
    auto m = from_catalogue(2201);
    m->float_params[0].set(-0.5f);
    m->apply(mesh);
    // The centre's list is all nine vertices: mean z 1/9; z = 1/9 * -0.5 + 1 * 1.5.
    EXPECT_FLOAT_EQ(mesh.vertices[4].position.z, (1.0f / 9.0f) * -0.5f + 1.5f);
    EXPECT_EQ(mesh.vertices[9].position, (cVec3{7, 7, 7}));
}

TEST(smoothing_modifiers, topology_relax_position_is_the_mean_of_opposite_pair_midpoints)
{
    struct cRow {
        const char* what;
        float value;
        int32_t iterations;
        float threshold;
        std::vector<cVec3> entries;  // besides the vertex itself, at the origin
        cVec3 expected;
    };
    // Directions at an angle whose cosine is -0.95: opposite for t = 0.9
    // (1 iteration), not for t = 0.9^(1/8) = 0.98692.
    const float s = std::sqrt(1.0f - 0.95f * 0.95f);
    const cVec3 a{-1, 0, 0}, b{2 * 0.95f, 2 * s, 0};
    const cVec3 ab{0.45f, 0.3122499f, 0};  // their midpoint: s = sqrt(0.0975) = 0.3122499
    const std::vector<cVec3> cross = {{-1, 0, 0}, {3, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    const cRow rows[] = {
        // Pairs (-1,0,0)/(3,0,0) -> (1,0,0) and (0,-1,0)/(0,1,0) -> (0,0,0).
        {"two opposite pairs, value 1", 1.0f, 1, 0.9f, cross, {0.5f, 0, 0}},
        {"two opposite pairs, value 0.5", 0.5f, 1, 0.9f, cross, {0.25f, 0, 0}},
        {"two opposite pairs, value -1", -1.0f, 1, 0.9f, cross, {-0.5f, 0, 0}},
        {"two opposite pairs, value 0", 0.0f, 1, 0.9f, cross, {0, 0, 0}},
        {"a pair at cosine -0.95 with t 0.9", 1.0f, 1, 0.9f, {a, b}, ab},
        {"the same pair with t 0.9^(1/8)", 1.0f, 8, 0.9f, {a, b}, {0, 0, 0}},
        {"0 iterations take the threshold itself", 1.0f, 0, 0.9f, {a, b}, ab},
        {"a corner: no pair nearly opposite", 1.0f, 1, 0.9f, {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {0, 0, 0}},
        {"an entry on the vertex has no direction", 1.0f, 1, 0.0f, {{0, 0, 0}, {1, 0, 0}}, {0, 0, 0}},
        {"threshold 1 admits no pair", 1.0f, 1, 1.0f, cross, {0, 0, 0}},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.what);
        cMDF_relax_topo m(row.value, row.iterations, row.threshold);
        std::vector<cMesh_vertex> vertices = {vertex_at({0, 0, 0})};
        for (const cVec3& e : row.entries) vertices.push_back(vertex_at(e));
        std::vector<uint32_t> indices;
        for (uint32_t i = 0; i < vertices.size(); ++i) indices.push_back(i);  // the vertex itself first
        const cVec3 p = m.relaxed_position(vertices[0], cVertex_neighbours{vertices.data(), indices});
        EXPECT_NEAR(p.x, row.expected.x, 1e-6f);
        EXPECT_NEAR(p.y, row.expected.y, 1e-6f);
        EXPECT_NEAR(p.z, row.expected.z, 1e-6f);
    }
}

TEST(smoothing_modifiers, topology_relax_moves_a_grid_vertex_to_its_pair_midpoints_and_0_iterations_change_nothing)
{
    // 2 x 2 quads, the centre raised by 0.05: its four opposite pairs (two
    // along the edges, two along the diagonals) all have their midpoint at
    // (1, 1, 0). Border vertices have one pair whose midpoint is themselves;
    // corners have none.
    const cMesh start = grid(2, [](int i, int j) { return i == 1 && j == 1 ? 0.05f : 0.0f; });
    struct cRow {
        float value;
        int32_t iterations;
        float centre_z;
    };
    for (const cRow& row : {cRow{1.0f, 1, 0.0f}, cRow{0.5f, 1, 0.025f}, cRow{1.0f, 8, 0.0f}, cRow{1.0f, 0, 0.05f}}) {
        SCOPED_TRACE(row.value);
        SCOPED_TRACE(row.iterations);
        cMDF_relax_topo m(row.value, row.iterations, 0.9f);
        cMesh mesh = start;
        m.apply(mesh);
        EXPECT_EQ(m.failed, 0);
        ASSERT_EQ(mesh.vertices.size(), 9u);
        for (size_t v = 0; v < 9; ++v) {
            const cVec3 was = start.vertices[v].position;
            const cVec3 now = mesh.vertices[v].position;
            EXPECT_EQ(now.x, was.x) << v;
            EXPECT_EQ(now.y, was.y) << v;
            EXPECT_FLOAT_EQ(now.z, v == 4 ? row.centre_z : 0.0f) << v;
        }
        if (row.iterations == 0) {
            EXPECT_EQ(std::memcmp(mesh.vertices.data(), start.vertices.data(), 9 * sizeof(cMesh_vertex)), 0);
        }
    }
}

TEST(smoothing_modifiers, topology_relax_gives_the_same_result_on_one_and_all_threads)
{
    auto height = [](int i, int j) { return static_cast<float>((i * 5 + j * 3) % 7) * 0.01f; };
    const cMesh start = grid(40, height);
    cThread_count_guard guard;
    std::vector<cMesh> results;
    for (int threads : {1, std::max(guard.saved, 4)}) {
        omp_set_num_threads(threads);
        cMDF_relax_topo m(0.8f, 4, 0.5f);
        cMesh mesh = start;
        m.apply(mesh);
        results.push_back(mesh);
    }
    ASSERT_EQ(results[0].vertices.size(), start.vertices.size());
    EXPECT_EQ(std::memcmp(results[0].vertices.data(), results[1].vertices.data(),
                          start.vertices.size() * sizeof(cMesh_vertex)),
              0);
    EXPECT_NE(positions(results[0]), positions(start));
}

TEST(smoothing_modifiers, relax_welds_subparts_first_only_when_asked)
{
    // Nine faces with vertices of their own. Without the weld each vertex's
    // quad-mates are its own face's corners, so strength 1 pulls all four to
    // the face centre; with it the grid relaxes as a whole.
    const cMesh start = unshared(flat_grid(3));
    {
        cMDF_relax_new m(1.0f, 1, false);
        cMesh mesh = start;
        m.apply(mesh);
        ASSERT_EQ(mesh.vertices.size(), 36u);
        for (size_t f = 0; f < 9; ++f) {
            const cVec3 centre = (start.vertices[4 * f].position + start.vertices[4 * f + 2].position) * 0.5f;
            for (size_t k = 0; k < 4; ++k) EXPECT_EQ(mesh.vertices[4 * f + k].position, centre) << f;
        }
    }
    {
        cMDF_relax_new m(1.0f, 1, true);
        cMesh mesh = start;
        m.apply(mesh);
        ASSERT_EQ(mesh.vertices.size(), 16u);
        EXPECT_TRUE(has_position(mesh, {1, 1, 0}));        // an inner vertex: the mean of its 3 x 3 block
        EXPECT_TRUE(has_position(mesh, {0.5f, 0.5f, 0}));  // the corner (0, 0): the mean of its face
        EXPECT_FALSE(has_position(mesh, {0, 0, 0}));
    }
}

TEST(smoothing_modifiers, crease_at_0_5_with_0_iterations_only_welds)
{
    // The pipeline welds the 36 face corners into 16 vertices and smooths
    // the normals at 30 degrees (one flat group); the positions stay on the
    // grid points unless an iteration runs.
    const cMesh start = unshared(flat_grid(3));
    const cVec3 face_normal = start.vertices[0].normal;  // from the winding
    struct cRow {
        float crease;
        int32_t iterations;
        bool on_grid;
    };
    for (const cRow& row : {cRow{0.5f, 0, true}, cRow{0.0f, 4, true}, cRow{0.5f, 1, false}}) {
        SCOPED_TRACE(row.crease);
        SCOPED_TRACE(row.iterations);
        auto m = from_catalogue(2204);
        m->float_params[0].set(row.crease);
        m->int_params[0].set(row.iterations);
        cMesh mesh = start;
        m->apply(mesh);
        EXPECT_EQ(m->failed, 0);
        bool all_on_grid = true;
        for (int j = 0; j <= 3; ++j)
            for (int i = 0; i <= 3; ++i)
                all_on_grid = all_on_grid && has_position(mesh, {static_cast<float>(i), static_cast<float>(j), 0});
        EXPECT_EQ(all_on_grid, row.on_grid);
        if (!row.on_grid) continue;
        ASSERT_EQ(mesh.vertices.size(), 16u);
        EXPECT_EQ(mesh.face_count(), 9u);
        for (const cMesh_vertex& v : mesh.vertices) EXPECT_EQ(v.normal, face_normal);
    }
}

TEST(smoothing_modifiers, sharp_relax_volume_blends_with_the_vertices_within_the_radius_in_index_order)
{
    // Extent 10 and relative radius 0.5: radius 5. A and B see each other,
    // C and D see nobody. The pass is serial: B sees A already moved.
    cMesh start;
    for (const cVec3& p : {cVec3{0, 0, 0}, cVec3{1, 0, 0}, cVec3{10, 10, 0}, cVec3{10, 10, 10}})
        start.vertices.push_back(vertex_at(p));
    for (float s : {1.0f, -1.0f, 0.0f}) {
        SCOPED_TRACE(s);
        auto m = from_catalogue(2202);
        m->float_params[0].set(0.5f);
        m->float_params[1].set(s);
        cMesh mesh = start;
        m->apply(mesh);
        EXPECT_EQ(m->failed, 0);
        ASSERT_EQ(mesh.vertices.size(), 4u);
        // A: the mean of A, B and A once more.
        const float mean_a = (0.0f + 1.0f + 0.0f) / 3.0f;
        const float a = 0.0f * (1.0f - s) + mean_a * s;
        const float mean_b = (a + 1.0f + 1.0f) / 3.0f;
        const float b = 1.0f * (1.0f - s) + mean_b * s;
        EXPECT_EQ(mesh.vertices[0].position, (cVec3{a, 0, 0}));
        EXPECT_EQ(mesh.vertices[1].position, (cVec3{b, 0, 0}));
        EXPECT_EQ(mesh.vertices[2].position, start.vertices[2].position);
        EXPECT_EQ(mesh.vertices[3].position, start.vertices[3].position);
    }
}

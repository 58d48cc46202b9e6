// Array, Scatter and Bolts: their records, where the copies land, the guards
// on counts from files and links, and running out of memory.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/random.h"
#include "mesh/mesh_memory.h"
#include "modifiers/catalogue.h"
#include "modifiers/clone_modifiers.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/primitives.h"
#include "modifiers/profile_primitives.h"
#include "support/mesh_checks.h"
#include "support/recorders.h"
#include "test_kinds.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"
#include "param_table.h"

using test_kinds::mesh_bits;

namespace {

// A separate-sided box of the given size centred at the origin: 24 vertices, 6 faces.
cMesh box_mesh(float size = 1.0f)
{
    cMesh mesh;
    cMDF_create_box box(cCoord_frame(), size, size, size, 1, 1, 1, 1.0f, true);
    box.apply(mesh);
    return mesh;
}

cVec3 block_centre(const cMesh& mesh, size_t first, size_t count)
{
    cVec3 sum{0, 0, 0};
    for (size_t i = first; i < first + count; ++i) sum = sum + mesh.vertices[i].position;
    const float n = static_cast<float>(count);
    return {sum.x / n, sum.y / n, sum.z / n};
}

} // namespace

TEST(clone_modifiers, records_names_texts_and_catalogue_entries)
{
    text256 text;
    std::unique_ptr<cModificator> array(g_modifier_catalogue().clone_by_id(8001));
    ASSERT_NE(array, nullptr);
    EXPECT_STREQ(array->name, "Array");
    EXPECT_STREQ(array->parent_name, "Clone");
    EXPECT_EQ(array->show_preview, 1);
    EXPECT_STREQ(array->description(text), "Creating multiple copies in a certain direction, rotatably.");
    expect_params(*array, {{'f', 0, "X move", 0, -500, 500},
                           {'f', 1, "Y move", 0, -500, 500},
                           {'f', 2, "Z move", 0, -500, 500},
                           {'f', 3, "X rotate", 0, -360, 360},
                           {'f', 4, "Y rotate", 0, -360, 360},
                           {'f', 5, "Z rotate", 0, -360, 360},
                           {'i', 0, "Iterations", 0, 0, 64},
                           {'b', 0, "X center", 0, 0, 1},
                           {'b', 1, "Y center", 0, 0, 1},
                           {'b', 2, "Z center", 0, 0, 1}});

    std::unique_ptr<cModificator> scatter(g_modifier_catalogue().clone_by_id(8003));
    ASSERT_NE(scatter, nullptr);
    EXPECT_STREQ(scatter->name, "Scatter");
    EXPECT_STREQ(scatter->parent_name, "Clone");
    EXPECT_STREQ(scatter->description(text), "Adds a copy of itself to each vertex or polygon recursively.");
    expect_params(*scatter, {{'b', 0, "quad/vtx", 1, 0, 1},
                             {'i', 0, "fractalize", 1, 1, 3},
                             {'f', 0, "scale", 0.5f, 0, 3},
                             {'f', 1, "amount", 1, 0, 1}});

    // The constructor fills the parameters in order; scaling touches the moves only.
    cMDF_mesh_array a(3, 1, 2, 3, 10, 20, 30, true, false, true);
    a.scale_size_params(2.0f);
    const float expected[] = {2, 4, 6, 10, 20, 30};
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(a.float_params[i].get(), expected[i]) << i;
    EXPECT_EQ(a.int_params[0].get(), 3);
    EXPECT_EQ(a.bool_params[0].get(), 1);
    EXPECT_EQ(a.bool_params[1].get(), 0);
    EXPECT_EQ(a.bool_params[2].get(), 1);
    std::unique_ptr<cModificator> c(a.clone());
    EXPECT_EQ(c->float_params[1].get(), 4.0f);

    // Help: the end presets, and Array's own sample (a 0.2 box at x -1).
    a.help_preset_end();
    EXPECT_EQ(a.float_params[0].get(), 0.4f);
    EXPECT_EQ(a.float_params[3].get(), 180.0f);
    EXPECT_EQ(a.int_params[0].get(), 10);
    cMesh sample;
    a.make_help_input(sample);
    ASSERT_EQ(sample.vertices.size(), 24u);
    const cBox_bounds b = sample.bounds(false);
    EXPECT_NEAR(b.centre().x, -1.0f, 1e-6f);
    EXPECT_NEAR(b.size().x, 0.2f, 1e-6f);
    scatter->help_preset_end();
    EXPECT_EQ(scatter->int_params[0].get(), 4);
    EXPECT_EQ(scatter->float_params[0].get(), 0.5f);
}

TEST(clone_modifiers, array_places_each_copy_by_its_move_turn_and_centring)
{
    // Copies are appended after the target's 24 vertices; block centres
    // show where each copy went. Moves run along the gizmo's axes: in a
    // gizmo lifted off the origin its X is world -x, while the exact default
    // frame takes the kernel's world-axis shortcut (as Move does), so there
    // local x is world x.
    cCoord_frame lifted;
    lifted.translate({0, 0, 5});
    struct cCase {
        const char* what;
        cCoord_frame gizmo;
        int32_t iterations;
        cVec3 move, turn;
        bool x_center;
        std::vector<cVec3> centres;  // one per copy, world
    };
    const cCase cases[] = {
        {"no iterations: nothing", cCoord_frame(), 0, {1, 0, 0}, {0, 0, 0}, false, {}},
        {"one copy in place", cCoord_frame(), 1, {0, 0, 0}, {0, 0, 0}, false, {{0, 0, 0}}},
        {"x centred row of four, lifted gizmo", lifted, 4, {1, 0, 0}, {0, 0, 0}, true,
         {{2, 0, 0}, {1, 0, 0}, {0, 0, 0}, {-1, 0, 0}}},
        {"x centred row of four, default gizmo", cCoord_frame(), 4, {1, 0, 0}, {0, 0, 0}, true,
         {{-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}}},
        {"z steps", lifted, 3, {0, 0, 2}, {0, 0, 0}, false, {{0, 0, 0}, {0, 0, 2}, {0, 0, 4}}},
        // The walking frame carries the pivot along the row: copy 1 moves to
        // z 1 and turns about the frame's origin, already at z 1.
        {"move and turn", cCoord_frame(), 2, {0, 0, 1}, {90, 0, 0}, false, {{0, 0, 0}, {0, 0, 1}}},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.what);
        cMesh mesh = box_mesh();
        cMDF_mesh_array array(c.iterations, c.move.x, c.move.y, c.move.z, c.turn.x, c.turn.y, c.turn.z, c.x_center,
                              false, false);
        array.gizmo = c.gizmo;
        array.apply(mesh);
        EXPECT_EQ(array.failed, 0);
        ASSERT_EQ(mesh.vertices.size(), 24u * (1 + c.centres.size()));
        EXPECT_EQ(mesh.face_count(), 6u * (1 + c.centres.size()));
        for (size_t i = 0; i < c.centres.size(); ++i) {
            const cVec3 got = block_centre(mesh, 24 * (i + 1), 24);
            EXPECT_NEAR(got.x, c.centres[i].x, 1e-5f) << i;
            EXPECT_NEAR(got.y, c.centres[i].y, 1e-5f) << i;
            EXPECT_NEAR(got.z, c.centres[i].z, 1e-5f) << i;
        }
    }
}

TEST(clone_modifiers, array_turns_copy_i_by_i_times_the_angles)
{
    // A single vertex quad at (0, 1, 0); Z rotate 90 about the default frame:
    // copy 1 turned a quarter, copy 2 half-way round (0, -1, 0).
    cMesh mesh;
    cMesh_vertex v;
    v.init_pos_normal({0, 1, 0}, {0, 0, 1});
    mesh.vertices.push_back(v);
    mesh.quads.insert(mesh.quads.end(), {0, 0, 0, 0});
    cMDF_mesh_array array(3, 0, 0, 0, 0, 0, 90, false, false, false);
    array.apply(mesh);
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_NEAR(mesh.vertices[2].position.x * mesh.vertices[2].position.x, 1.0f, 1e-5f);
    EXPECT_NEAR(mesh.vertices[2].position.y, 0.0f, 1e-5f);
    EXPECT_NEAR(mesh.vertices[3].position.x, 0.0f, 1e-5f);
    EXPECT_NEAR(mesh.vertices[3].position.y, -1.0f, 1e-5f);
}

// Copy i is the target moved by i steps in the gizmo frame, then turned by
// i steps in the frame walked i steps along: built here with the kernel's
// own moves and turns one copy at a time, and appended after the target
// with its selection. Array must give those bytes on 1, 2 and all threads
// (a 130 x 130 grid: every copy is large enough for the parallel passes, and
// its 16,900 vertices and 66,564 corners each span more than one of the
// pass's runs, 16,384 vertices and 65,536 corners long).
TEST(clone_modifiers, array_is_the_kernel_moves_and_turns_copy_by_copy_on_1_2_and_all_threads)
{
    constexpr uint32_t side = 130, side_vertices = side * side, side_faces = (side - 1) * (side - 1);
    cMesh grid;
    for (uint32_t j = 0; j < side; ++j)
        for (uint32_t i = 0; i < side; ++i)
            grid.vertices.push_back(vertex_at({0.1f * i, 0.1f * j, 0.01f * static_cast<float>(i * j)}));
    for (uint32_t j = 0; j + 1 < side; ++j)
        for (uint32_t i = 0; i + 1 < side; ++i) {
            const uint32_t a = j * side + i;
            grid.quads.insert(grid.quads.end(), {a, a + 1, a + side + 1, a + side});
        }
    grid.compute_normals(false);
    for (int k = 4; k < 8; ++k) grid.quads[k] = k_removed_index;  // a removed face stays removed in every copy
    grid.vertex_mask.resize(grid.vertices.size());
    for (size_t i = 0; i < grid.vertices.size(); i += 7) grid.vertex_mask.set(i);
    grid.face_mask.resize(grid.face_count());
    grid.face_mask.set(3);  // the target's face selection stays; the copies' faces are clear
    cCoord_frame gizmo;
    gizmo.set_from_points({1, 2, 3}, {2, 2, 4}, {1, 3, 3});
    const cVec3 move{0.5f, -1.0f, 2.0f}, turn{10.0f, 20.0f, 30.0f};
    const int copies = 5;
    const cVec3 centre{copies * move.x * 0.5f, 0.0f, copies * move.z * 0.5f};  // X and Z centred

    cMesh expected = grid;
    cCoord_frame walker = gizmo;
    for (int i = 0; i < copies; ++i) {
        const float k = static_cast<float>(i);
        cMesh copy;
        ASSERT_TRUE(copy.assign_geometry(grid));
        copy.translate_in_frame(k * move.x - centre.x, k * move.y - centre.y, k * move.z - centre.z, gizmo);
        copy.rotate_in_frame(k * turn.x, k * turn.y, k * turn.z, walker);
        walker.move_local(move - centre);
        ASSERT_TRUE(expected.append(copy, false));
    }
    ASSERT_EQ(expected.vertices.size(), side_vertices * 6u);

    cThread_count_guard guard;
    for (int threads : {1, 2, std::max(4, guard.saved)}) {
        SCOPED_TRACE(threads);
        omp_set_num_threads(threads);
        cMesh mesh = grid;
        cMDF_mesh_array array(copies, move.x, move.y, move.z, turn.x, turn.y, turn.z, true, false, true);
        array.gizmo = gizmo;
        array.apply(mesh);
        EXPECT_EQ(array.failed, 0);
        EXPECT_EQ(mesh_bits(mesh), mesh_bits(expected));
        EXPECT_EQ(mesh.quads[4 + 4 * side_faces * 3], k_removed_index);
        EXPECT_EQ(mesh.quads[4 * side_faces * 2], side_vertices * 2);  // the third block's first face starts at its first vertex
        EXPECT_TRUE(mesh.vertex_mask.get(side_vertices * 4 + 7));
        EXPECT_FALSE(mesh.vertex_mask.get(side_vertices * 4 + 8));
        ASSERT_EQ(mesh.face_mask.size(), side_faces * 6u);
        EXPECT_TRUE(mesh.face_mask.get(3));
        EXPECT_FALSE(mesh.face_mask.get(side_faces + 3));
        EXPECT_TRUE(array.output.vertices.empty());
    }
}

TEST(clone_modifiers, array_counts_beyond_the_range_and_beyond_memory)
{
    {
        // 100 set in code (or read through a link) makes at most 64 copies.
        cMesh mesh = box_mesh();
        cMDF_mesh_array array(100, 1, 0, 0, 0, 0, 0, false, false, false);
        array.apply(mesh);
        EXPECT_EQ(mesh.vertices.size(), 24u * 65);
    }
    {
        // The copies do not fit: nothing is copied, the target stays, one message.
        cRecording_ui_services ui;
        cMesh mesh = box_mesh();
        const std::vector<uint8_t> before = mesh_bits(mesh);
        cMDF_mesh_array array(64, 1, 0, 0, 0, 0, 0, false, false, false);
        {
            cBudget_guard budget(24 * sizeof(cMesh_vertex) * 10);
            array.apply(mesh);
        }
        EXPECT_EQ(array.failed, 1);
        EXPECT_EQ(mesh_bits(mesh), before);
        EXPECT_TRUE(array.output.vertices.empty());
        ASSERT_EQ(ui.messages().size(), 1u);
        EXPECT_EQ(ui.messages()[0].text, k_message_vertex_memory);
    }
}

TEST(clone_modifiers, scatter_puts_one_copy_on_each_chosen_face_and_never_one_twice)
{
    cSeeded_random seed(5);
    cMesh mesh = box_mesh();
    std::set<std::tuple<float, float, float>> face_centres;
    for (int f = 0; f < 6; ++f) {
        const cVec3 c = mesh.quad_ref(f).centre(true);
        face_centres.insert({std::round(c.x * 1e4f), std::round(c.y * 1e4f), std::round(c.z * 1e4f)});
    }
    cMDF_mesh_fractal scatter;  // faces, one level, scale 0.5, amount 1
    scatter.apply(mesh);
    EXPECT_EQ(scatter.failed, 0);
    ASSERT_EQ(mesh.face_count(), 6u + 6 * 6);
    // Every copy is the 10-unit seed box at scale 0.5 (5 units), centred on
    // a face centre, and the six centres are six different faces.
    std::set<std::tuple<float, float, float>> used;
    for (size_t k = 0; k < 6; ++k) {
        const size_t first = 24 + 24 * k;
        cBox_bounds b;
        b.set_point(mesh.vertices[first].position);
        for (size_t i = first; i < first + 24; ++i) b.add_point(mesh.vertices[i].position);
        EXPECT_NEAR(b.size().x, 5.0f, 1e-4f);
        EXPECT_NEAR(b.size().z, 5.0f, 1e-4f);
        const cVec3 c = b.centre();
        used.insert({std::round(c.x * 1e4f), std::round(c.y * 1e4f), std::round(c.z * 1e4f)});
    }
    EXPECT_EQ(used, face_centres);
    for (uint32_t w : mesh.face_mask.words()) EXPECT_EQ(w, 0u);
}

TEST(clone_modifiers, scatter_levels_grow_on_the_copies_and_stop_at_1024_per_level)
{
    // Faces after each level: 6 -> 6 + 36 = 42 -> 42 + 252 = 294 -> 294 +
    // 1764 = 2058 -> 2058 + 1024 * 6 = 8202 (the fourth level is capped).
    cSeeded_random seed(11);
    cMesh mesh = box_mesh();
    cMDF_mesh_fractal scatter;
    scatter.help_preset_end();  // "fractalize" 4, beyond the range on purpose
    scatter.apply(mesh);
    EXPECT_EQ(scatter.failed, 0);
    EXPECT_EQ(mesh.face_count(), 8202u);
}

TEST(clone_modifiers, scatter_amounts_and_modes)
{
    struct cCase {
        const char* what;
        bool faces;
        float amount;
        bool empty;
        size_t added_vertices;
    };
    const cCase cases[] = {
        {"amount 0 places nothing", true, 0.0f, false, 0},
        {"NaN amount places nothing", true, std::nanf(""), false, 0},
        {"an empty target stays empty", true, 1.0f, true, 0},
        {"amount 5 (a link product) takes every face once", true, 5.0f, false, 6 * 24},
        {"half the faces", true, 0.5f, false, 3 * 24},
        {"vertex mode: one copy per vertex", false, 1.0f, false, 24 * 24},
    };
    for (const cCase& c : cases) {
        SCOPED_TRACE(c.what);
        cSeeded_random seed(3);
        cMesh mesh = c.empty ? cMesh() : box_mesh();
        const size_t before = mesh.vertices.size();
        cMDF_mesh_fractal scatter;
        scatter.bool_params[0].set(c.faces ? 1 : 0);
        scatter.float_params[1].set(c.amount);
        scatter.apply(mesh);
        EXPECT_EQ(scatter.failed, 0);
        EXPECT_EQ(mesh.vertices.size(), before + c.added_vertices);
    }
    {
        // Vertex mode centres each copy on a different vertex position.
        cSeeded_random seed(8);
        cMesh mesh;
        cMesh_vertex v;
        for (float x : {0.0f, 10.0f, 20.0f}) {
            v.init_pos_normal({x, 0, 0}, {0, 0, 1});
            mesh.vertices.push_back(v);
        }
        cMDF_mesh_fractal scatter;
        scatter.bool_params[0].set(0);
        scatter.apply(mesh);
        ASSERT_EQ(mesh.vertices.size(), 3u + 3 * 24);
        std::set<int> xs;
        for (int k = 0; k < 3; ++k) xs.insert(static_cast<int>(std::lround(block_centre(mesh, 3 + 24 * k, 24).x)));
        EXPECT_EQ(xs, (std::set<int>{0, 10, 20}));
    }
}

TEST(clone_modifiers, a_scatter_amount_beyond_the_range_read_from_bytes_still_ends)
{
    // Stored values are taken as read: "amount" 5 comes back as 5, and the
    // level places every face once instead of drawing forever.
    cMDF_mesh_fractal stored;
    stored.float_params[1].set(5.0f);
    std::vector<uint8_t> bytes;
    stored.write_param_bytes(bytes);
    cMDF_mesh_fractal scatter;
    ASSERT_TRUE(scatter.read_param_bytes(bytes));
    EXPECT_EQ(scatter.float_params[1].get(), 5.0f);
    cSeeded_random seed(9);
    cMesh mesh = box_mesh();
    scatter.apply(mesh);
    EXPECT_EQ(mesh.face_count(), 6u + 6 * 6);
}

TEST(clone_modifiers, a_scatter_level_that_does_not_fit_adds_nothing_and_keeps_earlier_levels)
{
    cSeeded_random seed(2);
    cRecording_ui_services ui;
    cMesh mesh = box_mesh();
    cMDF_mesh_fractal scatter;
    scatter.int_params[0].set(2);
    {
        // Level 1 (42 faces, 168 indices) fits; level 2 would need 294 faces.
        cBudget_guard budget(200 * sizeof(cMesh_vertex));
        scatter.apply(mesh);
    }
    EXPECT_EQ(scatter.failed, 1);
    EXPECT_EQ(mesh.face_count(), 42u);
    EXPECT_EQ(ui.messages().size(), 1u);
}

// ---- Bolts -----------------------------------------------------------------------

namespace {

// Bolts applied to a copy of the target; the bolts are what was appended.
cMesh bolts_on(cMDF_bolts& bolts, const cMesh& target = cMesh())
{
    cMesh mesh = target;
    bolts.apply(mesh);
    cMesh added;
    added.vertices.assign(mesh.vertices.begin() + static_cast<std::ptrdiff_t>(target.vertices.size()),
                          mesh.vertices.end());
    return added;
}

size_t one_bolt_vertices(cMDF_bolts bolts)
{
    bolts.int_params[0].set(1);
    bolts.float_params[10].set(0.0f);
    return bolts_on(bolts).vertices.size();
}

} // namespace

TEST(clone_modifiers, bolts_record_slot_texts_and_presets)
{
    EXPECT_TRUE(kind_row_in_slot(8006, 62));
    text256 text;
    std::unique_ptr<cModificator> bolts(g_modifier_catalogue().clone_by_id(8006));
    ASSERT_NE(bolts, nullptr);
    EXPECT_STREQ(bolts->name, "Bolts");
    EXPECT_STREQ(bolts->parent_name, "Clone");
    EXPECT_EQ(bolts->show_preview, 1);
    EXPECT_EQ(bolts->help_input_kind(), 0);
    EXPECT_STREQ(bolts->description(text), "Make simple bolts");
    const float big = 3.4028235e38f, half_big = 1.7014117e38f;
    expect_params(*bolts, {{'f', 0, "radial position", 1, 0, big},
                           {'f', 1, "vertical position", 0, -big, big},
                           {'f', 2, "radius", 0.2f, 0, half_big},
                           {'f', 3, "height", 0.2f, 0, half_big},
                           {'f', 4, "chamfer", 0.15f, 0.01f, 0.99f},
                           {'f', 5, "hole", 0, 0, 1},
                           {'f', 6, "overall rotation", 0, -360, 360},
                           {'f', 7, "tilt", 0, -90, 90},
                           {'f', 8, "tilt variation", 0, 0, 1},
                           {'f', 9, "radius variation", 0, 0, 1},
                           {'f', 10, "skip", 0, 0, 1},
                           {'i', 0, "count", 8, 1, 16},
                           {'i', 1, "segm", 2, 0, 5},
                           {'b', 0, "random rotation", 0, 0, 1},
                           {'b', 1, "vertical symmetry", 0, 0, 1},
                           {'b', 2, "even overall rot.", 0, 0, 1}});
    EXPECT_EQ(bolts->size_param(), bolts->float_params[0].value_ptr);

    // Scaling: the positions, the radius, the height and the hole.
    cMDF_bolts b;
    b.float_params[1].set(0.5f);
    b.float_params[5].set(0.25f);
    b.float_params[7].set(10.0f);
    b.scale_size_params(2.0f);
    const float scaled[] = {2, 1, 0.4f, 0.4f, 0.15f, 0.5f, 0, 10, 0, 0, 0};
    for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(b.float_params[i].get(), scaled[i]) << i;

    b.help_preset_start();
    const std::pair<uint32_t, float> start[] = {{0, 0.2f}, {1, 0}, {2, 0.15f}, {3, 0.05f}, {4, 0.01f}};
    for (const auto& [i, v] : start) EXPECT_EQ(b.float_params[i].get(), v) << i;
    EXPECT_EQ(b.int_params[0].get(), 3);
    b.help_preset_end();
    const std::pair<uint32_t, float> end[] = {{0, 0.6f}, {1, 0}, {2, 0.15f}, {3, 0.05f}, {4, 0.01f}};
    for (const auto& [i, v] : end) EXPECT_EQ(b.float_params[i].get(), v) << i;
    EXPECT_EQ(b.int_params[0].get(), 6);
}

TEST(clone_modifiers, bolts_stand_in_a_ring_about_the_gizmo_z)
{
    struct cRow {
        const char* what;
        int32_t count;
        float rotation;
        bool even;
        float first_angle;
    };
    const cRow rows[] = {
        {"four", 4, 0, false, 0},
        {"turned", 4, 30, false, 30},
        {"even", 4, 0, true, 45},
        {"three, turned and even", 3, 10, true, 70},
    };
    cCoord_frame frame;
    frame.set_at_point({1, 2, 3});
    frame.rotate_own_axes(0, 0, 20);
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.what);
        cMDF_bolts bolts(frame);
        bolts.int_params[0].set(row.count);
        bolts.float_params[0].set(2.0f);
        bolts.float_params[1].set(0.5f);
        bolts.float_params[6].set(row.rotation);
        bolts.bool_params[2].set(row.even ? 1 : 0);
        const cMesh added = bolts_on(bolts);
        EXPECT_FALSE(bolts.failed);
        const size_t per_bolt = one_bolt_vertices(bolts);
        ASSERT_GT(per_bolt, 0u);
        ASSERT_EQ(added.vertices.size(), per_bolt * static_cast<size_t>(row.count));
        for (int32_t i = 0; i < row.count; ++i) {
            cBox_bounds box;
            box.set_point(added.vertices[per_bolt * static_cast<size_t>(i)].position);
            for (size_t k = 0; k < per_bolt; ++k) box.add_point(added.vertices[per_bolt * static_cast<size_t>(i) + k].position);
            const cVec3 local = frame.to_local(box.centre());
            // A positive turn about the frame's own Z carries its X towards its -Y.
            const float a = (row.first_angle + static_cast<float>(i) * 360.0f / static_cast<float>(row.count)) *
                            3.1415927f / 180.0f;
            expect_near(local, {2.0f * std::cos(a), -2.0f * std::sin(a), 0.5f}, 1e-3f, std::to_string(i));
        }
    }
}

TEST(clone_modifiers, bolts_skip_draws_only_when_asked)
{
    // Skip 1 leaves every bolt out.
    {
        cSeeded_random seed(4);
        cMDF_bolts bolts;
        bolts.float_params[10].set(1.0f);
        cMesh target = closed_box({0, 0, 0}, {1, 1, 1});
        const cMesh before = target;
        bolts.apply(target);
        EXPECT_TRUE(same_geometry(target, before));
    }
    // Skip 0 makes no draw of its own: the engine ends where building the
    // same tubes alone leaves it (the ring points of a tube draw their noise
    // channel). A skip above 0 draws one value per bolt.
    uint32_t expected;
    {
        cSeeded_random seed(9);
        for (int i = 0; i < 8; ++i) {
            cMDF_create_tubepro tube;
            tube.width_x_outer = tube.width_y_outer = 0.2f;
            tube.width_x_inner = tube.width_y_inner = 0.0f;
            tube.height = 0.2f;
            tube.rounding_outer = tube.rounding_inner = 0.2f;
            tube.chamfer_outer = tube.chamfer_inner = 0.15f * 0.5f * 0.2f;
            tube.rounding_segments = 2;
            cMesh mesh;
            tube.apply(mesh);
        }
        expected = random_engine_draw();
    }
    const size_t per_bolt = one_bolt_vertices(cMDF_bolts());
    for (const float skip : {0.0f, 1e-30f}) {
        SCOPED_TRACE(skip);
        cSeeded_random seed(9);
        cMDF_bolts bolts;
        bolts.float_params[10].set(skip);
        EXPECT_EQ(bolts_on(bolts).vertices.size(), 8 * per_bolt);
        if (skip == 0.0f)
            EXPECT_EQ(random_engine_draw(), expected);
        else
            EXPECT_NE(random_engine_draw(), expected);
    }
}

TEST(clone_modifiers, bolts_take_the_colour_of_the_first_vertex)
{
    cMDF_bolts bolts;
    bolts.int_params[0].set(2);
    const cMesh grey = bolts_on(bolts);
    ASSERT_FALSE(grey.vertices.empty());
    for (const cMesh_vertex& v : grey.vertices) EXPECT_EQ(v.colour.to_word(), cColor_rgba({178, 178, 178, 255}).to_word());

    cMesh target = closed_box({0, 0, 0}, {1, 1, 1});
    const cColor_rgba red{200, 10, 20, 128};
    target.vertices[0].colour = red;
    target.vertices[1].colour = {1, 2, 3, 4};
    const cMesh coloured = bolts_on(bolts, target);
    ASSERT_FALSE(coloured.vertices.empty());
    for (const cMesh_vertex& v : coloured.vertices) EXPECT_EQ(v.colour.to_word(), red.to_word());
}

TEST(clone_modifiers, bolts_without_a_hole_are_solid)
{
    for (const float hole : {0.0f, 0.5f}) {
        SCOPED_TRACE(hole);
        cMDF_bolts bolts;
        bolts.int_params[0].set(1);
        bolts.float_params[5].set(hole);
        bolts.float_params[2].set(0.4f);
        cMesh mesh;
        bolts.apply(mesh);
        mesh.weld_coincident(false);
        EXPECT_TRUE(mesh_is_edge_manifold(mesh));
        // Bolt 0 stands at local (radial position, 0, 0): world -x in the default frame.
        const cVec3 centre{-1, 0, 0};
        EXPECT_NEAR(std::fabs(mesh_winding_number(mesh, centre)), hole == 0.0f ? 1.0 : 0.0, 1e-3);
    }
}

TEST(clone_modifiers, bolts_vertical_symmetry_mirrors_the_ring_across_the_gizmo_plane)
{
    for (const float vertical : {0.5f, -0.5f}) {
        SCOPED_TRACE(vertical);
        cMDF_bolts bolts;
        bolts.int_params[0].set(3);
        bolts.float_params[1].set(vertical);
        const size_t single = bolts_on(bolts).vertices.size();
        bolts.bool_params[1].set(1);
        const cMesh both = bolts_on(bolts);
        EXPECT_EQ(both.vertices.size(), 2 * single);
        cBox_bounds box;
        box.set_point(both.vertices[0].position);
        for (const cMesh_vertex& v : both.vertices) box.add_point(v.position);
        EXPECT_NEAR(box.min.z, -box.max.z, 1e-5f);
        EXPECT_NEAR(box.max.z, 0.5f + 0.1f, 1e-4f);
    }
}

TEST(clone_modifiers, bolts_count_is_guarded_where_it_is_used)
{
    cMDF_bolts bolts;
    const size_t per_bolt = one_bolt_vertices(bolts);
    bolts.int_params[0].set(1000);  // from a file or a link
    EXPECT_EQ(bolts_on(bolts).vertices.size(), 16 * per_bolt);
    for (const int32_t count : {0, -3}) {
        bolts.int_params[0].set(count);
        EXPECT_TRUE(bolts_on(bolts).vertices.empty()) << count;
    }
}

TEST(clone_modifiers, bolts_variations_repeat_with_the_seed)
{
    auto run = [](uint32_t s) {
        cSeeded_random seed(s);
        cMDF_bolts bolts;
        bolts.float_params[8].set(0.5f);
        bolts.float_params[9].set(0.5f);
        bolts.float_params[10].set(0.3f);
        bolts.bool_params[0].set(1);
        cMesh mesh;
        bolts.apply(mesh);
        return mesh;
    };
    const cMesh a = run(21), b = run(21), c = run(22);
    ASSERT_FALSE(a.vertices.empty());
    EXPECT_TRUE(same_geometry(a, b));
    EXPECT_FALSE(same_geometry(a, c));
}

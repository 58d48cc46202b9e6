#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_transforms.h"
#include "support/thread_count_guard.h"
#include "transform_fixtures.h"

using namespace transform_fixtures;

namespace {

cCoord_frame frame_at(const cVec3& p)
{
    cCoord_frame f;
    f.set_at_point(p);
    return f;
}

// A frame whose Z is world +x and Y world +z, so X = Z x Y is world -y.
cCoord_frame frame_z_along_x()
{
    cCoord_frame f;
    f.set_from_points({0, 0, 0}, {1, 0, 0}, {0, 0, 1});
    return f;
}

cMesh turned_copy(cMesh m, float ax, float ay, float az)
{
    m.rotate_positions_euler(ax, ay, az);
    return m;
}

} // namespace

// ---- placing into a frame --------------------------------------------------------

TEST(mesh_transforms, transform_by_frame_maps_local_coordinates_into_the_frame)
{
    struct Row {
        const char* name;
        cCoord_frame frame;
        float scale;
        cVec3 expected;  // of the local point (1, 2, 3)
    };
    const Row rows[] = {
        {"default frame mirrors x", cCoord_frame(), 1.0f, {-1, 2, 3}},
        {"moved frame, scale 2", frame_at({10, 20, 30}), 2.0f, {8, 24, 36}},
        {"z along world x", frame_z_along_x(), 1.0f, {3, -1, 2}},
    };
    for (const Row& row : rows) {
        cMesh m;
        m.add_vertex(vertex_at({1, 2, 3}, {1, 0, 0}));
        m.vbo_current = 1;
        m.transform_by_frame(row.frame, true, row.scale);
        expect_near(m.vertices[0].position, row.expected, 1e-5f, row.name);
        // The normal turns with the frame and stays a unit vector.
        expect_near(m.vertices[0].normal, vec3_unit(row.frame.x_axis(1.0f)), 1e-6f, row.name);
        EXPECT_EQ(m.vbo_current, 1) << row.name << ": left to the caller";
    }
}

TEST(mesh_transforms, transform_by_frame_without_normals_points_them_at_the_frame_origin)
{
    cMesh m;
    m.add_vertex(vertex_at({0, 0, 5}, {1, 0, 0}));
    m.transform_by_frame(frame_at({1, 1, 1}), false, 1.0f);
    expect_near(m.vertices[0].position, {1, 1, 6}, 1e-6f);
    expect_near(m.vertices[0].normal, {0, 0, -1}, 1e-6f);
}

// ---- rotation ----------------------------------------------------------------------

TEST(mesh_transforms, rotate_in_frame_by_zero_angles_changes_nothing)
{
    cCoord_frame turned;
    turned.set_from_points({1, 2, 3}, {2, 2, 4}, {1, 3, 3});
    const cCoord_frame frames[] = {cCoord_frame(), frame_at({5, 0, 0}), turned};
    for (const cCoord_frame& frame : frames) {
        cMesh m = make_box({0, 0, 0}, {1, 2, 3});
        m.vbo_current = 1;
        const cMesh before(m);
        m.rotate_in_frame(0.0f, 0.0f, 0.0f, frame);
        EXPECT_TRUE(same_vertex_bytes(m, before));
        EXPECT_EQ(m.vbo_current, 1);
    }
}

TEST(mesh_transforms, rotate_in_frame_turns_positions_and_normals_about_the_frame_axes)
{
    struct Row {
        const char* name;
        cCoord_frame frame;
        cVec3 angles;
        cVec3 position, normal;           // before
        cVec3 new_position, new_normal;   // after
    };
    const Row rows[] = {
        // The default frame turns about the world axes with cVec3::rotate_euler.
        {"world z", cCoord_frame(), {0, 0, 90}, {2, 0, 1}, {1, 0, 0}, {0, 2, 1}, {0, 1, 0}},
        {"world x", cCoord_frame(), {90, 0, 0}, {0, 2, 0}, {0, 0, 1}, {0, 0, 2}, {0, -1, 0}},
        // Another frame turns about its own axis lines through its origin.
        {"frame z line", frame_at({1, 0, 0}), {0, 0, 90}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
        // Its x axis points along world -x, so +90 about it is -90 about world x.
        {"frame x line", frame_at({0, 0, 1}), {90, 0, 0}, {0, 1, 1}, {0, 1, 0}, {0, 0, 0}, {0, 0, -1}},
    };
    for (const Row& row : rows) {
        cMesh m;
        m.add_vertex(vertex_at(row.position, row.normal));
        m.vbo_current = 1;
        m.rotate_in_frame(row.angles.x, row.angles.y, row.angles.z, row.frame);
        expect_near(m.vertices[0].position, row.new_position, 1e-5f, row.name);
        expect_near(m.vertices[0].normal, row.new_normal, 1e-5f, row.name);
        EXPECT_EQ(m.vbo_current, 0) << row.name;
    }
}

TEST(mesh_transforms, a_quarter_turn_keeps_every_normal_of_unit_length)
{
    cMesh m = make_random_mesh(600, 11);
    m.add_vertex(vertex_at({3, 4, 5}));  // no normal: stays zero
    m.rotate_in_frame(0.0f, 0.0f, 90.0f, cCoord_frame());
    for (size_t i = 0; i + 1 < m.vertex_count(); ++i) EXPECT_NEAR(m.vertices[i].normal.length(), 1.0f, 1e-6f) << i;
    EXPECT_EQ(m.vertices.back().normal, (cVec3{0, 0, 0}));
}

TEST(mesh_transforms, rotate_positions_euler_leaves_normals_alone)
{
    cMesh m;
    m.add_vertex(vertex_at({1, 0, 0}, {0, 0, 1}));
    m.vbo_current = 1;
    m.rotate_positions_euler(0.0f, 0.0f, 90.0f);
    expect_near(m.vertices[0].position, {0, 1, 0}, 1e-6f);
    EXPECT_EQ(m.vertices[0].normal, (cVec3{0, 0, 1}));
    EXPECT_EQ(m.vbo_current, 0);
}

namespace {

// A frame turned from the world's, and one whose y axis has collapsed (no
// y line: a turn about it is skipped).
void make_turn_frames(cCoord_frame& turned, cCoord_frame& collapsed)
{
    turned = cCoord_frame();
    turned.set_look_at({1, -2, 3}, {4, 5, -6});
    turned.rotate_own_axes(10, 20, 30);
    collapsed = frame_at({1, 1, 1});
    collapsed.y_end = collapsed.origin;
}

} // namespace

TEST(mesh_transforms, rotations_match_the_vector_and_frame_operations_bit_for_bit)
{
    cCoord_frame turned, collapsed;
    make_turn_frames(turned, collapsed);
    const cMesh source = make_random_mesh(700, 13);
    for (const cCoord_frame& frame : {cCoord_frame(), turned, collapsed}) {
        for (const cVec3& angles : {cVec3{10, 20, 30}, cVec3{0, -45, 0}, cVec3{200, 0, 7}}) {
            cMesh m = source;
            m.rotate_in_frame(angles.x, angles.y, angles.z, frame);
            cMesh positions_only = source;
            positions_only.rotate_positions_euler(angles.x, angles.y, angles.z);
            for (size_t i = 0; i < m.vertex_count(); ++i) {
                cVec3 p = source.vertices[i].position;
                cVec3 tip = p + source.vertices[i].normal;
                if (frame.is_identity()) {
                    p.rotate_euler(angles);
                    tip.rotate_euler(angles);
                } else {
                    frame.rotate_point_about_axes(p, angles);
                    frame.rotate_point_about_axes(tip, angles);
                }
                ASSERT_EQ(m.vertices[i].position, p) << i;
                ASSERT_EQ(m.vertices[i].normal, vec3_unit(tip - p)) << i;
                cVec3 q = source.vertices[i].position;
                q.rotate_euler(angles);
                ASSERT_EQ(positions_only.vertices[i].position, q) << i;
            }
        }
    }
}

// place_run turns four vertices at a time in vector lanes; every float it
// writes, of every vertex, must be the bits place writes for that vertex:
// whatever the run's length (the last vertices go one by one), in place or
// into another array, for special values as for plain ones.
TEST(mesh_transforms, a_run_of_placements_writes_the_bits_of_placing_each_vertex)
{
    cCoord_frame turned, collapsed;
    make_turn_frames(turned, collapsed);
    const cCoord_frame world;
    // Each placement moves in and turns about the same frame.
    auto placement = [](const cVec3& move, const cVec3& angles, const cCoord_frame& frame) {
        return cVertex_placement(move, frame, angles, frame);
    };
    const std::pair<const char*, cVertex_placement> cases[] = {
        {"move only", placement({5.5f, -1, 0.25f}, {0, 0, 0}, world)},
        {"world turn", placement({0, 0, 0}, {10, 20, 30}, world)},
        {"world turn and move", placement({5.5f, 0, 0}, {0, 0, 12}, world)},
        {"one frame turn", placement({0, 0, 0}, {0, 0, 12}, turned)},
        {"three frame turns and a move", placement({1, 2, 3}, {200, -45, 7}, turned)},
        {"a collapsed axis", placement({0, 0, 0}, {30, 40, 50}, collapsed)},
    };
    // Random vertices, then the special ones: a zero normal, negative
    // zeros, coordinates whose squares underflow (length 0) or overflow
    // (length infinite), a not-a-number, and the default colour's bits.
    cMesh source = make_random_mesh(40, 21);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 3e38f;
    const cMesh_vertex special[] = {
        vertex_at({1, 2, 3}, {0, 0, 0}),
        vertex_at({-0.0f, 0.0f, -0.0f}, {-0.0f, -0.0f, 0.0f}),
        vertex_at({1e-30f, -1e-30f, 1e-30f}, {1e-30f, 0, 0}),
        vertex_at({huge, huge, -huge}, {huge, 0, huge}),
        vertex_at({nan, 1, 2}, {0, 1, 0}),
        vertex_at({3, 4, 5}, {nan, 0, 0}),
        cMesh_vertex{},
    };
    for (int round = 0; round < 2; ++round)
        for (const cMesh_vertex& v : special) source.add_vertex(v);
    for (size_t i = 0; i < source.vertices.size(); ++i) {
        source.vertices[i].tag = static_cast<int32_t>(i) - 3;
        source.vertices[i].link = static_cast<int32_t>(7 * i);
        source.vertices[i].uv[0] = 0.5f * static_cast<float>(i);
        source.vertices[i].uv[1] = -static_cast<float>(i);
    }
    const std::vector<cMesh_vertex>& in = source.vertices;
    for (const auto& [name, place] : cases) {
        std::vector<cMesh_vertex> expected(in.size());
        for (size_t i = 0; i < in.size(); ++i) place.place(in[i], expected[i]);
        // Every length from 0 to the whole array, from every start of a
        // group of four (and one past it).
        for (size_t start : {size_t{0}, size_t{1}, size_t{3}}) {
            for (size_t count = 0; start + count <= in.size(); ++count) {
                std::vector<cMesh_vertex> out(in.size());
                std::memset(out.data(), 0xAB, out.size() * sizeof(cMesh_vertex));
                place.place_run(in.data() + start, out.data() + start, count);
                std::vector<cMesh_vertex> again = in;
                place.place_run(again.data() + start, again.data() + start, count);
                for (size_t i = start; i < start + count; ++i) {
                    ASSERT_EQ(std::memcmp(&out[i], &expected[i], sizeof(cMesh_vertex)), 0)
                        << name << ", vertex " << i << " of a run of " << count << " from " << start;
                    ASSERT_EQ(std::memcmp(&again[i], &expected[i], sizeof(cMesh_vertex)), 0)
                        << name << " in place, vertex " << i << " of a run of " << count << " from " << start;
                }
                // Nothing outside the run is written.
                if (start > 0) {
                    ASSERT_EQ(std::memcmp(&again[start - 1], &in[start - 1], sizeof(cMesh_vertex)), 0) << name;
                    const unsigned char* before = reinterpret_cast<const unsigned char*>(&out[start - 1]);
                    for (size_t b = 0; b < sizeof(cMesh_vertex); ++b) ASSERT_EQ(before[b], 0xAB) << name;
                }
                if (start + count < in.size()) {
                    ASSERT_EQ(std::memcmp(&again[start + count], &in[start + count], sizeof(cMesh_vertex)), 0)
                        << name;
                    const unsigned char* after = reinterpret_cast<const unsigned char*>(&out[start + count]);
                    for (size_t b = 0; b < sizeof(cMesh_vertex); ++b) ASSERT_EQ(after[b], 0xAB) << name;
                }
            }
        }
    }
    // By hand: a move adds to the position alone; a turn leaves a zero
    // normal zero, and one too short to measure (its squares underflow)
    // unscaled, where place gives them as they are.
    cMesh_vertex out[4];
    const cVertex_placement move_only({5.5f, -1, 0.25f}, world, {0, 0, 0}, world);
    move_only.place_run(&in[40], out, 4);
    EXPECT_EQ(out[0].position, (cVec3{6.5f, 1, 3.25f}));
    EXPECT_EQ(out[0].normal, (cVec3{0, 0, 0}));
    const cVertex_placement world_turn({0, 0, 0}, world, {10, 20, 30}, world);
    world_turn.place_run(&in[40], out, 4);
    EXPECT_EQ(out[0].normal, (cVec3{0, 0, 0}));
    EXPECT_NE(out[2].normal, (cVec3{0, 0, 0}));
    EXPECT_LT(std::fabs(out[2].normal.x) + std::fabs(out[2].normal.y) + std::fabs(out[2].normal.z), 1e-20f);
}

// ---- scaling -----------------------------------------------------------------------

TEST(mesh_transforms, scale_world_rebuilds_normals_only_for_unequal_factors)
{
    struct Row {
        cVec3 factors;
        bool normals_rebuilt;
        bool vbo_cleared;
    };
    const Row rows[] = {
        {{2, 2, 2}, false, true},
        {{-1, -1, -1}, false, true},
        {{2, 1, 1}, true, true},
        {{1, 1, 1}, false, false},
    };
    for (const Row& row : rows) {
        // Zero normals show a rebuild: compute_normals makes them unit vectors.
        cMesh m = make_box({1, 2, 3}, {2, 4, 6});
        m.set_all_normals({0, 0, 0});
        m.vbo_current = 1;
        const cMesh before(m);
        m.scale_world(row.factors.x, row.factors.y, row.factors.z);
        for (size_t i = 0; i < m.vertex_count(); ++i) {
            const cVec3& p = before.vertices[i].position;
            EXPECT_EQ(m.vertices[i].position, (cVec3{p.x * row.factors.x, p.y * row.factors.y, p.z * row.factors.z}));
            EXPECT_NEAR(m.vertices[i].normal.length(), row.normals_rebuilt ? 1.0f : 0.0f, 1e-6f);
        }
        EXPECT_EQ(m.quads, before.quads) << "the winding is never changed";
        EXPECT_EQ(m.vbo_current, row.vbo_cleared ? 0 : 1);
    }
}

TEST(mesh_transforms, scale_world_by_minus_one_mirrors_through_the_origin_keeping_normals)
{
    cMesh m = make_box({1, 2, 3}, {2, 4, 6});
    const cMesh before(m);
    m.scale_world(-1.0f, -1.0f, -1.0f);
    for (size_t i = 0; i < m.vertex_count(); ++i) {
        EXPECT_EQ(m.vertices[i].position, -before.vertices[i].position);
        EXPECT_EQ(m.vertices[i].normal, before.vertices[i].normal);
    }
    EXPECT_EQ(m.quads, before.quads);
}

TEST(mesh_transforms, scale_in_frame_scales_about_the_frame_origin_along_its_axes)
{
    struct Row {
        const char* name;
        cCoord_frame frame;
        cVec3 factors;
        cVec3 point, expected;
    };
    const Row rows[] = {
        {"world", cCoord_frame(), {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
        {"moved", frame_at({1, 1, 1}), {2, 3, 4}, {2, 2, 2}, {3, 4, 5}},
        // Local z is world x, local x world -y, local y world z.
        {"turned", frame_z_along_x(), {2, 3, 4}, {1, 1, 1}, {4, 2, 3}},
    };
    for (const Row& row : rows) {
        cMesh m;
        m.add_vertex(vertex_at(row.point, {0, 0, 1}));
        m.scale_in_frame(row.factors.x, row.factors.y, row.factors.z, row.frame);
        expect_near(m.vertices[0].position, row.expected, 1e-5f, row.name);
    }
    // Uniform scaling about a frame keeps normals and faces.
    cMesh m = make_box({0, 0, 0}, {1, 1, 1});
    const cMesh before(m);
    m.scale_uniform_in_frame(3.0f, frame_at({1, 1, 1}));
    expect_near(m.vertices[0].position, {-2, -2, -2}, 1e-5f, "uniform");
    for (size_t i = 0; i < m.vertex_count(); ++i) EXPECT_EQ(m.vertices[i].normal, before.vertices[i].normal);
    // A non-uniform factor rebuilds the normals from the faces.
    cMesh flat = make_box({0, 0, 0}, {1, 1, 1});
    flat.set_all_normals({0, 0, 0});
    flat.vbo_current = 1;
    flat.scale_in_frame(1.0f, 1.0f, 1.0f, frame_at({1, 1, 1}));
    EXPECT_EQ(flat.vbo_current, 1) << "all factors 1 do nothing";
    flat.scale_in_frame(1.0f, 1.0f, 2.0f, frame_at({1, 1, 1}));
    EXPECT_NEAR(flat.vertices[0].normal.length(), 1.0f, 1e-6f);
    EXPECT_EQ(flat.vbo_current, 0);
}

TEST(mesh_transforms, scale_in_frame_matches_the_frame_operation_bit_for_bit)
{
    cCoord_frame skewed;
    skewed.set_look_at({1, -2, 3}, {4, 5, -6});
    skewed.rotate_own_axes(10, 20, 30);
    skewed.y_end = skewed.y_end + cVec3{0.3f, 0.1f, 0.0f};  // axes no longer perpendicular
    const cMesh source = make_random_mesh(700, 14);
    for (const cCoord_frame& frame : {frame_z_along_x(), skewed}) {
        for (const cVec3& factors : {cVec3{2, 3, 4}, cVec3{-1, -1, -1}, cVec3{0.5f, 1, 1}}) {
            cMesh m = source;
            m.scale_in_frame(factors.x, factors.y, factors.z, frame);
            for (size_t i = 0; i < m.vertex_count(); ++i) {
                cVec3 p = source.vertices[i].position;
                frame.scale_point_in(p, factors);
                ASSERT_EQ(m.vertices[i].position, p) << i;
            }
        }
    }
}

// ---- swapping y and z -----------------------------------------------------------------

TEST(mesh_transforms, swap_yz_swaps_axes_and_flips_faces_and_twice_restores)
{
    cMesh m = make_random_mesh(40, 3);
    const cMesh before(m);
    m.swap_yz();
    EXPECT_EQ(m.vertices[5].position, (cVec3{before.vertices[5].position.x, before.vertices[5].position.z,
                                             before.vertices[5].position.y}));
    EXPECT_EQ(m.vertices[5].normal, (cVec3{before.vertices[5].normal.x, before.vertices[5].normal.z,
                                           before.vertices[5].normal.y}));
    EXPECT_EQ((std::vector<uint32_t>(m.quads.begin(), m.quads.begin() + 4)), (std::vector<uint32_t>{3, 2, 1, 0}));
    m.swap_yz();
    EXPECT_TRUE(same_vertex_bytes(m, before));
    EXPECT_EQ(m.quads, before.quads);
}

// ---- bending along a path -----------------------------------------------------------

namespace {

cPath path_through(std::initializer_list<cVec3> points)
{
    cPath path;
    for (const cVec3& p : points) path.append_position(p);
    return path;
}

} // namespace

TEST(mesh_transforms, bend_along_a_straight_path_lays_the_height_along_it)
{
    // Travelling +x, the point frames have X = +y (left), Y = +z (up) and Z
    // pointing back along the path, so z is also added backwards: (x, y, z)
    // goes to (2z - z, 2x, 2y).
    const cPath path = path_through({{0, 0, 0}, {20, 0, 0}});
    cMesh m = make_box({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 10});
    m.vbo_current = 1;
    m.bend_along_path(path, 1.0f);
    const cVec3 expected[8] = {{0, -1, -1}, {0, 1, -1},  {0, 1, 1},  {0, -1, 1},
                               {10, -1, -1}, {10, 1, -1}, {10, 1, 1}, {10, -1, 1}};
    for (int i = 0; i < 8; ++i) expect_near(m.vertices[static_cast<size_t>(i)].position, expected[i], 1e-5f);
    EXPECT_EQ(m.vbo_current, 1) << "left to the caller";
}

TEST(mesh_transforms, bend_along_a_bent_path_follows_its_corner)
{
    const cPath path = path_through({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    cMesh m = make_box({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 10}, 5);
    m.bend_along_path(path, 1.0f);
    // Half way up lies the corner (10, 0, 0), whose frame still looks back along -x.
    expect_near(m.vertices[8].position, {5, -1, -1}, 1e-5f, "middle ring");
    // The top lies at the end (10, 10, 0), looking back along -y with X = -x.
    expect_near(m.vertices[16].position, {11, 0, -1}, 1e-5f, "top ring");
    expect_near(m.vertices[18].position, {9, 0, 1}, 1e-5f, "top ring");
}

TEST(mesh_transforms, bend_scales_each_vertex_of_a_large_mesh_by_the_weight_where_it_lands)
{
    // Along +x through (0,0,0), (10,0,0), (20,0,0) with weights 1, 0.5 and
    // 0.25, scale 0.75. The mesh: 81 levels z = 0, 0.125 .. 10 of 8 vertices
    // (648, the parallel loop). z lands at distance 2z, path parameter z / 5,
    // so (x, y, z) goes to (2z - z, 2wx, 2wy), w = 0.75 x the weight there.
    cPath path = path_through({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    path.points[0].weight = 1.0f;
    path.points[1].weight = 0.5f;
    path.points[2].weight = 0.25f;
    const float section[8][2] = {{0.5f, -0.25f}, {-0.5f, 0.25f}, {0.25f, 0.5f}, {-0.25f, -0.5f},
                                 {0.5f, 0.5f},   {-0.5f, -0.5f}, {0.0f, 0.25f}, {0.25f, 0.0f}};
    cMesh m;
    for (int k = 0; k <= 80; ++k)
        for (const auto& xy : section)
            m.add_vertex(vertex_at({xy[0], xy[1], 0.125f * static_cast<float>(k)}, {0, 1, 0}));
    ASSERT_GT(m.vertex_count(), k_parallel_vertices);
    m.bend_along_path(path, 0.75f);

    // (0.5, -0.25) at z = 0, 2.5, 5, 7.5 and 10: weights 1, 0.75, 0.5, 0.375, 0.25.
    expect_near(m.vertices[0].position, {0, 0.75f, -0.375f}, 1e-5f, "z = 0");
    expect_near(m.vertices[20 * 8].position, {2.5f, 0.5625f, -0.28125f}, 1e-5f, "z = 2.5");
    expect_near(m.vertices[40 * 8].position, {5, 0.375f, -0.1875f}, 1e-5f, "z = 5, on the middle point");
    expect_near(m.vertices[60 * 8].position, {7.5f, 0.28125f, -0.140625f}, 1e-5f, "z = 7.5");
    expect_near(m.vertices[80 * 8].position, {10, 0.1875f, -0.09375f}, 1e-5f, "z = 10, the last point");
    for (int k = 0; k <= 80; ++k) {
        const float z = 0.125f * static_cast<float>(k), p = z / 5.0f;
        const float w = 0.75f * (p <= 1.0f ? 1.0f - 0.5f * p : 0.5f - 0.25f * (p - 1.0f));
        for (size_t j = 0; j < 8; ++j) {
            const cMesh_vertex& v = m.vertices[static_cast<size_t>(k) * 8 + j];
            const std::string where = "level " + std::to_string(k) + " vertex " + std::to_string(j);
            expect_near(v.position, {z, 2 * w * section[j][0], 2 * w * section[j][1]}, 1e-4f, where.c_str());
            ASSERT_EQ(v.normal, (cVec3{0, 1, 0})) << "normals are left for the caller";
        }
    }
}

TEST(mesh_transforms, bend_without_height_puts_the_mesh_at_the_path_start)
{
    const cPath path = path_through({{0, 0, 0}, {20, 0, 0}});
    cMesh m;
    m.add_vertex(vertex_at({0.5f, 0.25f, 3}));
    m.add_vertex(vertex_at({-0.5f, 0.0f, 3}));
    m.bend_along_path(path, 1.0f);
    // Everything goes to the start (0, 0, 0), whose Z points back along -x:
    // (x, y, z) gives (-z, 2x, 2y).
    expect_near(m.vertices[0].position, {-3, 1, 0.5f}, 1e-5f);
    expect_near(m.vertices[1].position, {-3, -1, 0}, 1e-5f);
    // A given flat box does the same.
    cMesh n = make_box({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 10});
    cBox_bounds flat;
    flat.set_from_two({0, 0, 2}, {1, 1, 2});
    n.bend_along_path(path, 1.0f, &flat);
    for (const cMesh_vertex& v : n.vertices) EXPECT_FALSE(std::isnan(v.position.x));
    expect_near(n.vertices[4].position, {-10, -1, -1}, 1e-5f, "top corner at the start");
}

TEST(mesh_transforms, bend_along_a_given_box_and_an_empty_path)
{
    const cPath path = path_through({{0, 0, 0}, {20, 0, 0}});
    cMesh m = make_box({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 10});
    const cMesh before(m);
    m.bend_along_path(cPath(), 1.0f);
    EXPECT_TRUE(same_vertex_bytes(m, before)) << "no points, no change";
    cBox_bounds box;
    box.set_from_two({0, 0, 0}, {1, 1, 20});  // twice the mesh height: the top reaches mid-path
    m.bend_along_path(path, 0.5f, &box);
    expect_near(m.vertices[4].position, {0, -0.5f, -0.5f}, 1e-5f);
}

// ---- bounds in a frame --------------------------------------------------------------

TEST(mesh_transforms, bounds_in_frame_gives_the_extents_along_the_frame_axes)
{
    cMesh m = make_box({0, 0, 0}, {10, 2, 1});
    const cBox_bounds world = m.bounds_in_frame(cCoord_frame(), true);
    expect_near(world.min, {0, 0, 0}, 0.0f, "identity: the world box");
    expect_near(world.max, {10, 2, 1}, 0.0f, "identity: the world box");
    // The mesh is 10 long along world x, the frame's Z.
    const cBox_bounds local = m.bounds_in_frame(frame_z_along_x(), false);
    expect_near(local.min, {-2, 0, 0}, 1e-5f, "local");
    expect_near(local.max, {0, 1, 10}, 1e-5f, "local");
    // Path points count as in cMesh::bounds.
    m.paths.paths.push_back(path_through({{0, 0, 5}, {0, 0, 6}}));
    EXPECT_NEAR(m.bounds_in_frame(frame_z_along_x(), true).max.y, 6.0f, 1e-5f);
    // Many vertices: parallel and serial agree.
    const cMesh big = make_random_mesh(5000, 8);
    const cBox_bounds a = big.bounds_in_frame(frame_z_along_x(), true);
    const cBox_bounds b = big.bounds_in_frame(frame_z_along_x(), false);
    EXPECT_EQ(a.min, b.min);
    EXPECT_EQ(a.max, b.max);
    EXPECT_EQ(cMesh().bounds_in_frame(frame_z_along_x(), true).max, (cVec3{0, 0, 0}));
}

// ---- smallest bounding box ------------------------------------------------------------

TEST(mesh_transforms, best_rotation_angle_counts_orientations_below_a_full_turn)
{
    struct Row {
        float step;
        long long count;
    };
    const Row rows[] = {{5, 72}, {7, 52}, {0, 360}, {1, 360}, {360, 1}, {400, 1}, {-5, 0},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Row& row : rows) EXPECT_EQ(best_rotation_orientation_count(row.step), row.count) << row.step;
}

TEST(mesh_transforms, best_rotation_angle_at_step_7_tries_52_orientations)
{
    // Turned by -357 degrees about z, the box is axis-aligned at 357, the
    // 52nd orientation; at 364 (a 53rd) it is not reached, and 273 (one
    // degree short modulo a quarter turn) is the best of the 52.
    const cMesh box = make_box({0, 0, 0}, {10, 3, 1});
    EXPECT_EQ(turned_copy(box, 0, 0, -357.0f).best_rotation_angle(7.0f, 2, 128), 357.0f);
    EXPECT_EQ(turned_copy(box, 0, 0, -364.0f).best_rotation_angle(7.0f, 2, 128), 273.0f);
}

TEST(mesh_transforms, best_rotation_angle_finds_the_turn_about_each_axis)
{
    const cMesh box = make_box({0, 0, 0}, {10, 3, 1});
    const cMesh turned[3] = {turned_copy(box, -20.0f, 0, 0), turned_copy(box, 0, -20.0f, 0),
                             turned_copy(box, 0, 0, -20.0f)};
    for (int axis = 0; axis < 3; ++axis) {
        // Every quarter turn gives the same box; the angle is found modulo 90.
        const float angle = turned[axis].best_rotation_angle(5.0f, axis, 128);
        EXPECT_EQ(std::fmod(angle, 90.0f), 20.0f) << axis;
    }
    // Any other axis turns nothing: every volume is equal and the first wins.
    EXPECT_EQ(turned[2].best_rotation_angle(5.0f, 3, 128), 0.0f);
    // Fewer than two vertices.
    cMesh one;
    one.add_vertex(vertex_at({1, 2, 3}));
    EXPECT_EQ(one.best_rotation_angle(5.0f, 2, 128), 0.0f);
}

TEST(mesh_transforms, best_rotation_angle_samples_large_meshes_and_ignores_paths)
{
    // A turned box of 100 rings (400 vertices) is measured on every third
    // vertex, which reaches all four corners of the rings.
    cMesh big = make_box({0, 0, 0}, {3, 1, 40}, 100);
    big.rotate_positions_euler(0, 0, -35.0f);
    EXPECT_EQ(std::fmod(big.best_rotation_angle(5.0f, 2, 128), 90.0f), 35.0f);
    EXPECT_EQ(std::fmod(big.best_rotation_angle(5.0f, 2, 0), 90.0f), 35.0f) << "0 samples: all vertices";
    // Path points far around the mesh would make every box the same size.
    cMesh with_paths = turned_copy(make_box({0, 0, 0}, {10, 3, 1}), 0, 0, -20.0f);
    with_paths.paths.paths.push_back(path_through({{-100, -100, 0}, {100, 100, 0}, {100, -100, 0}}));
    EXPECT_EQ(std::fmod(with_paths.best_rotation_angle(5.0f, 2, 128), 90.0f), 20.0f);
}

TEST(mesh_transforms, align_to_min_bounds_then_undo_alignment_restores_positions)
{
    // A long box turned about all three axes, plus a few points off its
    // surface so that no two turns are equivalent.
    cMesh base = make_box({-5, -1, -0.5f}, {5, 1, 0.5f}, 3);
    base.add_vertex(vertex_at({4, 0.8f, 0.4f}, {0, 0, 1}));
    for (bool upright : {false, true}) {
        for (const cVec3& turn : {cVec3{30, 0, 0}, cVec3{12, -25, 40}, cVec3{0, 0, 0}}) {
            cMesh m = base;
            m.rotate_in_frame(turn.x, turn.y, turn.z, cCoord_frame());
            const cMesh before(m);
            const cVec3 angles = m.align_to_min_bounds(upright);
            if (upright) {
                const cVec3 size = m.bounds(true).size();
                EXPECT_GE(size.z, size.x);
                EXPECT_GE(size.z, size.y);
            }
            m.undo_alignment(angles);
            for (size_t i = 0; i < m.vertex_count(); ++i) {
                expect_near(m.vertices[i].position, before.vertices[i].position, 1e-4f);
                expect_near(m.vertices[i].normal, before.vertices[i].normal, 1e-4f);
            }
        }
    }
}

TEST(mesh_transforms, align_to_min_bounds_turns_a_box_onto_the_axes)
{
    cMesh m = make_box({-5, -1, -0.5f}, {5, 1, 0.5f});
    m.rotate_in_frame(0, 0, 30.0f, cCoord_frame());
    const cVec3 angles = m.align_to_min_bounds(false);
    EXPECT_EQ(std::fmod(angles.z, 90.0f), 60.0f);
    const cVec3 size = m.bounds(true).size();
    EXPECT_NEAR(size.x * size.y * size.z, 20.0f, 1e-3f);
    // Upright: the longest extent becomes the vertical one.
    cMesh u = make_box({-5, -1, -0.5f}, {5, 1, 0.5f});
    u.align_to_min_bounds(true);
    const cVec3 upright = u.bounds(true).size();
    EXPECT_NEAR(upright.z, 10.0f, 1e-4f);
    EXPECT_NEAR(upright.x + upright.y, 3.0f, 1e-4f);
}

// ---- masked centre --------------------------------------------------------------------

TEST(mesh_transforms, masked_centre_averages_masked_vertices_below_the_vertex_count)
{
    cMesh m;
    for (int i = 0; i < 4; ++i) m.add_vertex(vertex_at({static_cast<float>(i), 2.0f * static_cast<float>(i), 1}));
    int count = -1;
    EXPECT_EQ(m.masked_centre(&count), (cVec3{0, 0, 0}));
    EXPECT_EQ(count, 0);
    m.vertex_mask.resize(6);
    m.vertex_mask.set(1);
    m.vertex_mask.set(3);
    m.vertex_mask.set(5);  // beyond the vertices: ignored
    EXPECT_EQ(m.masked_centre(&count), (cVec3{2, 4, 1}));
    EXPECT_EQ(count, 2);
    // A large mask: the same centre on one thread and on four.
    cMesh big = make_random_mesh(3000, 2);
    big.vertex_mask.resize(3000);
    for (size_t i = 0; i < 3000; i += 3) big.vertex_mask.set(i);
    cThread_count_guard guard;
    omp_set_num_threads(1);
    int serial_count = 0;
    const cVec3 serial = big.masked_centre(&serial_count);
    omp_set_num_threads(4);
    int parallel_count = 0;
    const cVec3 parallel = big.masked_centre(&parallel_count);
    EXPECT_EQ(serial, parallel);
    EXPECT_EQ(serial_count, 1000);
    EXPECT_EQ(parallel_count, 1000);
}

// ---- one thread and many ----------------------------------------------------------------

TEST(mesh_transforms, every_transform_gives_the_same_vertices_on_one_thread_and_on_four)
{
    cCoord_frame frame;
    frame.set_from_points({1, 2, 3}, {2, 2, 4}, {1, 3, 3});
    const cPath path = path_through({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    struct Op {
        const char* name;
        std::function<void(cMesh&)> edit;
        bool per_vertex;  // the result of a vertex depends on that vertex alone
    };
    const Op ops[] = {
        {"transform_by_frame", [&](cMesh& m) { m.transform_by_frame(frame, true, 1.5f); }, true},
        {"rotate_in_frame world", [](cMesh& m) { m.rotate_in_frame(10, 20, 30, cCoord_frame()); }, true},
        {"rotate_in_frame frame", [&](cMesh& m) { m.rotate_in_frame(10, 20, 30, frame); }, true},
        {"rotate_positions_euler", [](cMesh& m) { m.rotate_positions_euler(10, 20, 30); }, true},
        {"scale_world uniform", [](cMesh& m) { m.scale_world(2, 2, 2); }, true},
        {"scale_world", [](cMesh& m) { m.scale_world(2, 1, 3); }, false},
        {"scale_in_frame", [&](cMesh& m) { m.scale_in_frame(2, 1, 3, frame); }, false},
        {"swap_yz", [](cMesh& m) { m.swap_yz(); }, true},
        {"bend_along_path", [&](cMesh& m) { m.bend_along_path(path, 1.0f); }, false},
    };
    for (const Op& op : ops) {
        const cMesh above = make_random_mesh(513, 21);
        const cMesh at = make_random_mesh(512, 21);
        expect_same_on_one_and_four_threads(above, op.edit, op.name);
        expect_same_on_one_and_four_threads(at, op.edit, op.name);
        if (op.per_vertex) {
            // 512 vertices run on one thread, 513 on the team: the shared
            // vertices come out the same.
            cMesh a = above, b = at;
            op.edit(a);
            op.edit(b);
            expect_same_prefix(a, b, op.name);
        }
    }
}

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <omp.h>
#include <vector>

#include "foundation/geometry.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "support/recorders.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"

namespace {

// A unit cube centred on the origin, normals pointing out. Shared: 8
// corners used by all six faces; unshared: every face has 4 corners of its own.
const int k_cube_faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};

cVec3 cube_corner(int i) { return {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f}; }

cMesh cube(bool shared, const cVec3& offset = {0, 0, 0})
{
    cMesh m;
    if (shared) {
        for (int i = 0; i < 8; ++i) m.vertices.push_back(vertex_at(cube_corner(i) + offset, vec3_unit(cube_corner(i))));
        for (const auto& f : k_cube_faces)
            for (int k = 0; k < 4; ++k) m.quads.push_back(static_cast<uint32_t>(f[k]));
    } else {
        for (const auto& f : k_cube_faces)
            for (int k = 0; k < 4; ++k) {
                m.quads.push_back(static_cast<uint32_t>(m.vertices.size()));
                m.vertices.push_back(vertex_at(cube_corner(f[k]) + offset, vec3_unit(cube_corner(f[k]))));
            }
    }
    return m;
}

// n x n unit quads in the z = 0 plane, corners shared, normals +z.
cMesh flat_grid(int n)
{
    cMesh m;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            m.vertices.push_back(vertex_at({static_cast<float>(i), static_cast<float>(j), 0.0f}, {0, 0, 1}));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const uint32_t a = static_cast<uint32_t>(j * (n + 1) + i);
            m.quads.insert(m.quads.end(), {a, a + 1, a + static_cast<uint32_t>(n) + 2, a + static_cast<uint32_t>(n) + 1});
        }
    return m;
}

// n x n quads, every fourth column of vertices raised by 1: between the
// flat, rising and falling strips of faces the surface folds by 45 or 90
// degrees.
cMesh ridged_grid(int n)
{
    cMesh m = flat_grid(n);
    for (cMesh_vertex& v : m.vertices)
        if (static_cast<int>(v.position.x) % 4 == 2) v.position.z = 1.0f;
    return m;
}

} // namespace

TEST(smooth_normals, a_flat_grid_stays_one_group_with_equal_normals)
{
    for (float angle : {0.5f, 30.0f, 180.0f}) {
        cMesh m = flat_grid(4);
        m.smooth_normals_by_angle(angle, false);
        ASSERT_EQ(m.vertex_count(), 25u) << angle;
        ASSERT_EQ(m.face_count(), 16u) << angle;
        for (const cMesh_vertex& v : m.vertices) {
            EXPECT_EQ(v.normal.x, 0.0f);
            EXPECT_EQ(v.normal.y, 0.0f);
            EXPECT_EQ(v.normal.z, 1.0f);  // the side the normals had
        }
        EXPECT_EQ(m.face_mask.size(), 16u);
        EXPECT_EQ(m.vertex_mask.size(), 25u);
    }
}

TEST(smooth_normals, a_cube_splits_into_faces_at_30_and_stays_whole_at_100)
{
    const float inv_sqrt3 = 1.0f / std::sqrt(3.0f);
    {
        cMesh m = cube(true);
        m.smooth_normals_by_angle(30.0f, false);
        ASSERT_EQ(m.vertex_count(), 24u);
        ASSERT_EQ(m.face_count(), 6u);
        for (size_t f = 0; f < 6; ++f) {
            const uint32_t* q = &m.quads[4 * f];
            cVec3 centre = (m.vertices[q[0]].position + m.vertices[q[2]].position) * 0.5f;
            for (int k = 0; k < 4; ++k) {
                const cVec3& n = m.vertices[q[k]].normal;
                // Perpendicular to its face, pointing out of the cube.
                EXPECT_NEAR(n.x, centre.x * 2.0f, 1e-6f) << f;
                EXPECT_NEAR(n.y, centre.y * 2.0f, 1e-6f) << f;
                EXPECT_NEAR(n.z, centre.z * 2.0f, 1e-6f) << f;
                for (int j = k + 1; j < 4; ++j) EXPECT_NE(q[j], q[k]);
            }
            for (size_t g = 0; g < f; ++g)
                for (int k = 0; k < 4; ++k)
                    for (int j = 0; j < 4; ++j) EXPECT_NE(m.quads[4 * g + j], q[k]);  // no shared vertex
        }
    }
    {
        cMesh m = cube(true);
        m.smooth_normals_by_angle(100.0f, false);
        ASSERT_EQ(m.vertex_count(), 8u);
        ASSERT_EQ(m.face_count(), 6u);
        for (const cMesh_vertex& v : m.vertices) {
            EXPECT_NEAR(v.normal.x, std::copysign(inv_sqrt3, v.position.x), 1e-6f);
            EXPECT_NEAR(v.normal.y, std::copysign(inv_sqrt3, v.position.y), 1e-6f);
            EXPECT_NEAR(v.normal.z, std::copysign(inv_sqrt3, v.position.z), 1e-6f);
        }
    }
}

TEST(smooth_normals, angles_above_180_act_as_180_one_group_per_connected_island)
{
    // Two separate cubes and a pair of faces folded flat onto each other
    // (opposite normals): at 180 every vertex-connected island is one group.
    cMesh m = cube(true);
    cMesh second = cube(true, {3, 0, 0});
    ASSERT_TRUE(m.append(second, false));
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (const cVec3& p : {cVec3{10, 0, 0}, cVec3{11, 0, 0}, cVec3{11, 1, 0}, cVec3{10, 1, 0}, cVec3{10.5f, 0, 0},
                           cVec3{10.5f, 1, 0}})
        m.vertices.push_back(vertex_at(p, {0, 0, 1}));
    m.quads.insert(m.quads.end(), {base, base + 1, base + 2, base + 3, base + 2, base + 1, base + 4, base + 5});

    cMesh at_180 = m, at_400 = m, at_179 = m;
    at_180.smooth_normals_by_angle(180.0f, false);
    at_400.smooth_normals_by_angle(400.0f, false);
    at_179.smooth_normals_by_angle(179.0f, false);
    EXPECT_EQ(at_180.vertex_count(), 22u);
    EXPECT_EQ(at_180.face_count(), 14u);
    EXPECT_TRUE(same_geometry(at_180, at_400));
    EXPECT_EQ(at_179.vertex_count(), 24u);  // the folded pair comes apart
    // One group per island: the cubes keep their 8 shared corners each.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(std::fabs(at_180.vertices[i].normal.x), 1.0f / std::sqrt(3.0f), 1e-6f);
}

TEST(smooth_normals, weld_first_joins_coincident_corners_before_grouping)
{
    struct cCase {
        bool weld_first;
        float angle;
        size_t vertices;
    };
    for (const cCase& c : {cCase{true, 100.0f, 8}, cCase{false, 100.0f, 24}, cCase{true, 30.0f, 24}}) {
        cMesh m = cube(false);
        m.smooth_normals_by_angle(c.angle, c.weld_first);
        EXPECT_EQ(m.vertex_count(), c.vertices) << c.weld_first << " " << c.angle;
        EXPECT_EQ(m.face_count(), 6u);
    }
}

TEST(smooth_normals, a_mesh_with_fewer_than_four_indices_is_left_alone)
{
    cMesh ring;
    for (const cVec3& p : {cVec3{0, 0, 0}, cVec3{0, 0, 0}, cVec3{1, 0, 0}}) ring.vertices.push_back(vertex_at(p, {1, 0, 0}));
    cMesh with_three = ring;
    with_three.quads = {0, 1, 2};
    for (cMesh* m : {&ring, &with_three}) {
        const cMesh before = *m;
        m->smooth_normals_by_angle(30.0f, true);
        EXPECT_TRUE(same_geometry(*m, before));
    }
}

TEST(smooth_normals, angle_zero_and_below_give_every_face_four_vertices_of_its_own)
{
    // Below 0 and not-a-number are taken as 0. Face f keeps its corner order
    // on vertices 4f .. 4f + 3; the normals are rebuilt per face, outward.
    for (float angle : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(angle);
        cMesh m = cube(true);
        m.paths.paths.emplace_back();
        const cMesh before = m;
        m.smooth_normals_by_angle(angle, false);
        ASSERT_EQ(m.vertex_count(), 24u);
        ASSERT_EQ(m.face_count(), 6u);
        for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(m.quads[i], i);
        for (size_t f = 0; f < 6; ++f) {
            const cVec3 centre = (m.vertices[4 * f].position + m.vertices[4 * f + 2].position) * 0.5f;
            for (size_t k = 0; k < 4; ++k) {
                const cMesh_vertex& v = m.vertices[4 * f + k];
                EXPECT_EQ(v.position, before.vertices[before.quads[4 * f + k]].position) << f << " " << k;
                EXPECT_NEAR(v.normal.x, centre.x * 2.0f, 1e-6f) << f;
                EXPECT_NEAR(v.normal.y, centre.y * 2.0f, 1e-6f) << f;
                EXPECT_NEAR(v.normal.z, centre.z * 2.0f, 1e-6f) << f;
            }
        }
        EXPECT_EQ(m.face_mask.size(), 6u);
        EXPECT_EQ(m.vertex_mask.size(), 24u);
        EXPECT_TRUE(m.paths.paths.empty());
    }
}

TEST(smooth_normals, angle_zero_with_two_of_ten_faces_selected_splits_every_face)
{
    // A strip of ten quads sharing its 22 vertices. The selection does not
    // limit the split: the result equals the one without a selection.
    cMesh strip;
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j < 2; ++j)
            strip.vertices.push_back(vertex_at({static_cast<float>(i), static_cast<float>(j), 0.0f}, {0, 0, 1}));
    for (uint32_t i = 0; i < 10; ++i) strip.quads.insert(strip.quads.end(), {2 * i, 2 * i + 2, 2 * i + 3, 2 * i + 1});
    int texture_stand_in = 0;
    strip.texture = reinterpret_cast<cTexture*>(&texture_stand_in);
    cMesh selected = strip;
    selected.sync_mask_sizes();
    selected.face_mask.set(3);
    selected.face_mask.set(7);

    strip.smooth_normals_by_angle(0.0f, false);
    selected.smooth_normals_by_angle(0.0f, false);
    ASSERT_EQ(selected.vertex_count(), 40u);
    ASSERT_EQ(selected.face_count(), 10u);
    for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(selected.quads[i], i);
    for (uint32_t f = 0; f < 10; ++f) {
        EXPECT_EQ(selected.vertices[4 * f].position, (cVec3{static_cast<float>(f), 0, 0})) << f;
        EXPECT_EQ(selected.vertices[4 * f + 2].position, (cVec3{static_cast<float>(f + 1), 1, 0})) << f;
    }
    EXPECT_TRUE(same_geometry(selected, strip));
    ASSERT_EQ(selected.face_mask.size(), 10u);
    EXPECT_FALSE(mask_any_set(selected.face_mask));
    EXPECT_EQ(selected.texture, reinterpret_cast<cTexture*>(&texture_stand_in));
    strip.texture = selected.texture = nullptr;
}

TEST(smooth_normals, angle_zero_out_of_memory_keeps_the_geometry_and_posts_once)
{
    cRecording_ui_services ui;
    cMesh m = cube(true);
    m.paths.paths.emplace_back();
    const cMesh before = m;
    {
        cBudget_guard budget(16);
        m.smooth_normals_by_angle(0.0f, false);
    }
    EXPECT_TRUE(same_geometry(m, before));
    EXPECT_EQ(m.paths.paths.size(), 1u);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].text, "Error. Too many vertices, out of memory limits.");
    m.smooth_normals_by_angle(0.0f, false);
    EXPECT_EQ(m.vertex_count(), 24u);
}

TEST(smooth_normals, faces_with_unusable_corners_are_dropped_and_the_texture_stays)
{
    cMesh m = flat_grid(2);  // 9 vertices, 4 faces
    m.quads.insert(m.quads.end(), {0, 1, 40, 3});                 // out of range
    m.quads.insert(m.quads.end(), {k_removed_index, 1, 4, 3});    // removed
    m.quads.insert(m.quads.end(), {4, 5, 4, 5});                  // two distinct corners
    m.quads.insert(m.quads.end(), {0, 1, 4, 0});                  // a triangle face 0 holds
    m.quads.insert(m.quads.end(), {0, 1, 5, 0});                  // a triangle of its own: kept
    int texture_stand_in = 0;
    m.texture = reinterpret_cast<cTexture*>(&texture_stand_in);
    m.smooth_normals_by_angle(30.0f, false);
    EXPECT_EQ(m.face_count(), 5u);
    EXPECT_EQ(m.vertex_count(), 9u);
    EXPECT_EQ(std::vector<uint32_t>(m.quads.end() - 4, m.quads.end()), (std::vector<uint32_t>{0, 1, 5, 0}));
    for (uint32_t index : m.quads) EXPECT_LT(index, 9u);
    EXPECT_EQ(m.texture, reinterpret_cast<cTexture*>(&texture_stand_in));
    m.texture = nullptr;
}

TEST(smooth_normals, a_group_is_copied_whole_with_its_vertex_data)
{
    // A ridge: two quads meeting at 90 degrees over a shared edge, each
    // vertex tagged and coloured. At 30 degrees the edge's two vertices are
    // copied once per group, with everything they carried.
    cMesh m;
    const cVec3 points[6] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 1}, {1, 1, 1}};
    for (int i = 0; i < 6; ++i) {
        cMesh_vertex v;
        v.init_full(points[i], {0, 0, 1}, {static_cast<uint8_t>(10 * i), 1, 2, 3}, 0.1f * static_cast<float>(i), 0.5f,
                    100 + i, 200 + i);
        m.vertices.push_back(v);
    }
    m.quads = {0, 1, 2, 3, 1, 4, 5, 2};
    m.smooth_normals_by_angle(30.0f, false);
    ASSERT_EQ(m.vertex_count(), 8u);
    // Group of face 0: vertices 0, 1, 2, 3; then face 1's: 1, 2, 4, 5.
    const int source[8] = {0, 1, 2, 3, 1, 2, 4, 5};
    for (int i = 0; i < 8; ++i) {
        const cMesh_vertex& v = m.vertices[static_cast<size_t>(i)];
        EXPECT_EQ(v.tag, 100 + source[i]) << i;
        EXPECT_EQ(v.link, 200 + source[i]) << i;
        EXPECT_EQ(v.colour.r, 10 * source[i]) << i;
        EXPECT_FLOAT_EQ(v.uv[0], 0.1f * static_cast<float>(source[i])) << i;
    }
    EXPECT_EQ(m.quads, (std::vector<uint32_t>{0, 1, 2, 3, 4, 6, 7, 5}));
}

TEST(smooth_normals, running_out_of_memory_keeps_the_geometry)
{
    // 16 bytes: the face adjacency cannot be built. 2400 bytes: the
    // adjacency fits, the 81 vertices of the result do not. Either way the
    // user is told once.
    struct cCase {
        size_t budget;
        size_t messages;
    };
    for (const cCase& c : {cCase{16, 1}, cCase{2400, 1}}) {
        cRecording_ui_services ui;
        cMesh m = flat_grid(8);
        const cMesh before = m;
        {
            cBudget_guard budget(c.budget);
            m.smooth_normals_by_angle(30.0f, false);
        }
        EXPECT_TRUE(same_geometry(m, before)) << c.budget;
        ASSERT_EQ(ui.messages().size(), c.messages) << c.budget;
        if (c.messages) {
            EXPECT_EQ(ui.messages()[0].text, "Error. Too many vertices, out of memory limits.");
            EXPECT_EQ(ui.messages()[0].type, 1);
        }
        m.smooth_normals_by_angle(30.0f, false);  // with room again it goes through
        EXPECT_EQ(m.vertex_count(), 81u);
    }
}

TEST(smooth_normals, results_do_not_depend_on_the_thread_count)
{
    // 576 faces: the per-face loops run forked. At 30 degrees every strip
    // is a group: 43 columns of 25 vertices.
    cThread_count_guard guard;
    cMesh one = ridged_grid(24), all = ridged_grid(24);
    omp_set_num_threads(1);
    one.smooth_normals_by_angle(30.0f, false);
    omp_set_num_threads(std::max(guard.saved, 4));
    all.smooth_normals_by_angle(30.0f, false);
    EXPECT_EQ(one.vertex_count(), 43u * 25u);
    EXPECT_EQ(one.face_count(), 576u);
    EXPECT_TRUE(same_geometry(one, all));
}

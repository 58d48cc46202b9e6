#pragma once
// Small meshes and guards shared by the mesh and modifier tests:
// - vertex_at: a vertex at a position with a normal (up by default);
// - closed_box: an 8-vertex box from lo to hi, faces wound counter-clockwise
//   seen from outside with outward normals, as the Box primitive makes them
//   (compute_normals alone would point them inward, and operations that
//   re-add faces oriented by their normals would then turn the faces);
// - same_geometry: vertices bit for bit and the same quads (says what differs);
// - voxel_set_count: the number of filled voxels of a grid;
// - expect_near: three coordinates within a tolerance;
// - cBudget_guard: lowers the mesh memory budget for one scope;
// - cSeeded_random: the process-wide engine, seeded, for one scope.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/random.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/voxel_grid.h"

// Coordinate `axis` (0 x, 1 y, 2 z) of v, named member by member: indexing
// past &v.x is undefined, and clang's optimiser does drop such writes.
inline float& component(cVec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

inline cMesh_vertex vertex_at(const cVec3& p, const cVec3& n = {0, 0, 1})
{
    cMesh_vertex v;
    v.init_pos_normal(p, n);
    return v;
}

// Corner i at (bit 0 ? hi.x : lo.x, bit 1 ? hi.y : lo.y, bit 2 ? hi.z : lo.z).
inline cMesh closed_box(const cVec3& lo, const cVec3& hi)
{
    cMesh m;
    for (int i = 0; i < 8; ++i)
        m.add_vertex(vertex_at({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    m.quads = {0, 2, 3, 1, 4, 5, 7, 6, 0, 1, 5, 4, 2, 6, 7, 3, 0, 4, 6, 2, 1, 3, 7, 5};
    m.compute_normals(false);
    m.flip_normals(0);
    return m;
}

inline ::testing::AssertionResult same_geometry(const cMesh& a, const cMesh& b)
{
    if (a.vertices.size() != b.vertices.size())
        return ::testing::AssertionFailure() << "vertex counts " << a.vertices.size() << " and " << b.vertices.size();
    if (a.quads != b.quads) return ::testing::AssertionFailure() << "faces differ (" << a.face_count() << " and "
                                                                 << b.face_count() << ")";
    for (size_t i = 0; i < a.vertices.size(); ++i)
        if (std::memcmp(&a.vertices[i], &b.vertices[i], sizeof(cMesh_vertex)) != 0)
            return ::testing::AssertionFailure() << "vertex " << i << " differs";
    return ::testing::AssertionSuccess();
}

inline size_t voxel_set_count(const cVoxel_grid& grid)
{
    size_t n = 0;
    for (uint8_t v : grid.cells()) n += v;
    return n;
}

inline void expect_near(const cVec3& actual, const cVec3& expected, float tolerance, const std::string& what = "")
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Without a size it only restores the default when the scope ends.
struct cBudget_guard {
    cBudget_guard() = default;
    explicit cBudget_guard(size_t bytes) { set_mesh_memory_budget(bytes); }
    ~cBudget_guard() { set_mesh_memory_budget(0); }
    cBudget_guard(const cBudget_guard&) = delete;
    cBudget_guard& operator=(const cBudget_guard&) = delete;
};

struct cSeeded_random {
    explicit cSeeded_random(uint32_t seed) : saved(use_mersenne_twister.exchange(true)) { random_seed_for_tests(seed); }
    ~cSeeded_random() { use_mersenne_twister.store(saved); }
    cSeeded_random(const cSeeded_random&) = delete;
    cSeeded_random& operator=(const cSeeded_random&) = delete;
    bool saved;
};

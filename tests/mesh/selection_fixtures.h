#pragma once
// Small meshes for the selection and deletion tests: flat grids and unit
// cubes whose corner normals agree with their winding, so that re-adding a
// face with orient keeps it as it was.
#include <cstdint>
#include <vector>

#include "mesh/mesh.h"
#include "support/test_meshes.h"

namespace selection_fixtures {

inline cMesh_vertex vertex_at(float x, float y, float z, const cVec3& normal)
{
    cMesh_vertex v;
    v.init_pos_normal({x, y, z}, normal);
    return v;
}

inline void add_face(cMesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    m.quads.insert(m.quads.end(), {a, b, c, d});
}

// nx by ny unit quads in the plane z = 0, normals +z. Vertex (i, j) is
// j * (nx + 1) + i; face (i, j) is j * nx + i, wound counter-clockwise.
inline cMesh grid(int nx, int ny)
{
    cMesh m;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            m.add_vertex(vertex_at(static_cast<float>(i), static_cast<float>(j), 0.0f, {0, 0, 1}));
    auto v = [&](int i, int j) { return static_cast<uint32_t>(j * (nx + 1) + i); };
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) add_face(m, v(i, j), v(i + 1, j), v(i + 1, j + 1), v(i, j + 1));
    m.sync_mask_sizes();
    return m;
}

// Appends a unit cube at (ox, 0, 0): 8 vertices (corner i at bits x, y, z of
// i), 6 outward faces, corner normals pointing away from the centre.
inline void add_cube(cMesh& m, float ox)
{
    const uint32_t base = static_cast<uint32_t>(m.vertices.size());
    for (int i = 0; i < 8; ++i) {
        const float x = static_cast<float>(i & 1), y = static_cast<float>((i >> 1) & 1),
                    z = static_cast<float>((i >> 2) & 1);
        cVec3 n{x - 0.5f, y - 0.5f, z - 0.5f};
        n.normalize();
        m.add_vertex(vertex_at(ox + x, y, z, n));
    }
    const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& f : faces) add_face(m, base + f[0], base + f[1], base + f[2], base + f[3]);
    m.sync_mask_sizes();
}

inline std::vector<uint32_t> set_bits(const cBit_vector& bits)
{
    std::vector<uint32_t> list;
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits.get(i)) list.push_back(static_cast<uint32_t>(i));
    return list;
}

inline void select_faces(cMesh& m, const std::vector<uint32_t>& faces)
{
    m.clear_face_mask();
    for (uint32_t f : faces) m.face_mask.set(f);
}

inline std::vector<cVec3> positions(const cMesh& m)
{
    std::vector<cVec3> list;
    for (const cMesh_vertex& v : m.vertices) list.push_back(v.position);
    return list;
}

inline const char* const k_vertex_memory_text = "Error. Too many vertices, out of memory limits.";

} // namespace selection_fixtures

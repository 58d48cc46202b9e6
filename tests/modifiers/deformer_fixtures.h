/*
 * Builds the inputs of the deformer tests and compares their results. The mesh builders return
 * finished meshes by value, one with bare points and one with a closed box whose faces wind
 * outward, so a test can copy an input, deform the copy and hold the two against each other. The
 * comparisons look at raw bytes, which demands equal bits rather than close values. The fake of
 * the modifier services lets a test choose the tool mode while the fake is alive.
 */
#pragma once
// Small meshes, frames and comparisons for the deformer tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "mesh/mesh.h"
#include "support/test_meshes.h"
#include "mesh/mesh_memory.h"
#include "modifiers/modifier_services.h"
#include "support/thread_count_guard.h"

namespace deformer_fixtures {

using ::vertex_at;

// Loose vertices (no faces) at the points, each with its normal.
inline cMesh point_mesh(const std::vector<cVec3>& points, const std::vector<cVec3>& normals = {})
{
    // A missing normal becomes +z, so a normal list shorter than the point list is allowed; extra
    // normals are ignored.
    cMesh m;
    for (size_t i = 0; i < points.size(); ++i)
        m.add_vertex(vertex_at(points[i], i < normals.size() ? normals[i] : cVec3{0, 0, 1}));
    return m;
}

// A closed box lo..hi whose six sides are separate n x n vertex lattices
// ((n - 1)^2 quads each), wound outward, normals from compute_normals.
inline cMesh lattice_box(const cVec3& lo, const cVec3& hi, int n)
{
    // n must be at least 2, because the lattice parameters divide by n - 1. The sides share no
    // vertices, so the box has 6 * n * n of them: 54 for n = 3.
    cMesh m;
    const cVec3 centre = (lo + hi) * 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const uint32_t first = static_cast<uint32_t>(m.vertices.size());
            const int u_axis = (axis + 1) % 3, v_axis = (axis + 2) % 3;
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    float c[3];
                    const float lo_c[3] = {lo.x, lo.y, lo.z}, hi_c[3] = {hi.x, hi.y, hi.z};
                    c[axis] = side ? hi_c[axis] : lo_c[axis];
                    const float s = static_cast<float>(i) / static_cast<float>(n - 1);
                    const float t = static_cast<float>(j) / static_cast<float>(n - 1);
                    c[u_axis] = lo_c[u_axis] + (hi_c[u_axis] - lo_c[u_axis]) * s;
                    c[v_axis] = lo_c[v_axis] + (hi_c[v_axis] - lo_c[v_axis]) * t;
                    m.add_vertex(vertex_at({c[0], c[1], c[2]}));
                }
            for (int j = 0; j + 1 < n; ++j)
                for (int i = 0; i + 1 < n; ++i) {
                    const uint32_t a = first + static_cast<uint32_t>(j * n + i), b = a + 1;
                    const uint32_t d = a + static_cast<uint32_t>(n), c = d + 1;
                    const cVec3& p0 = m.vertices[a].position;
                    const cVec3& p1 = m.vertices[b].position;
                    const cVec3& p2 = m.vertices[c].position;
                    const cVec3& p3 = m.vertices[d].position;
                    // compute_normals takes the negated cross of the diagonals.
                    const cVec3 raw = vec3_cross(p2 - p0, p3 - p1);
                    const cVec3 mid = (p0 + p1 + p2 + p3) * 0.25f;
                    // Reversing the corner order negates the cross of the diagonals. A quad whose
                    // raw cross points away from the centre is therefore stored backwards, so that
                    // the negated cross points outward.
                    if (raw.dot(mid - centre) > 0.0f)
                        m.quads.insert(m.quads.end(), {d, c, b, a});
                    else
                        m.quads.insert(m.quads.end(), {a, b, c, d});
                }
        }
    m.compute_normals(false);
    return m;
}

// A frame turned about its own axes and moved off the world origin.
inline cCoord_frame turned_frame(const cVec3& angles, const cVec3& origin)
{
    // The turn comes first, while the origin is still at zero; the translation then only shifts
    // the frame.
    cCoord_frame f;
    f.rotate_own_axes(angles.x, angles.y, angles.z);
    f.translate(origin);
    return f;
}

inline bool same_positions(const cMesh& a, const cMesh& b)
{
    if (a.vertices.size() != b.vertices.size()) return false;
    // A byte comparison tells 0.0 from -0.0 and accepts a NaN with the same bits, unlike
    // operator== on floats.
    for (size_t i = 0; i < a.vertices.size(); ++i)
        if (std::memcmp(&a.vertices[i].position, &b.vertices[i].position, sizeof(cVec3)) != 0) return false;
    return true;
}

inline bool same_vertices(const cMesh& a, const cMesh& b)
{
    // The emptiness test keeps memcmp away from the data pointer of an empty vector, which may be
    // null.
    return a.vertices.size() == b.vertices.size() && a.quads == b.quads &&
           (a.vertices.empty() ||
            std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(cMesh_vertex)) == 0);
}

using ::expect_near;

// The destructor installs null, not whatever was installed before, so two of these should not
// overlap in one test.
class cFake_tool_services : public cModifier_services {
public:
    cFake_tool_services() { install_modifier_services(this); }
    ~cFake_tool_services() override { install_modifier_services(nullptr); }
    uint8_t tool_mode() override { return tool; }
    uint8_t tool = 0;
};

} // namespace deformer_fixtures

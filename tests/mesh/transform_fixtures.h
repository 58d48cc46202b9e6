#pragma once
// Small meshes and helpers shared by the transform and whole-mesh edit tests.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <functional>
#include <random>

#include "mesh/mesh.h"
#include "support/thread_count_guard.h"

namespace transform_fixtures {

inline cMesh_vertex vertex_at(const cVec3& p, const cVec3& n = {0, 0, 0})
{
    cMesh_vertex v;
    v.init_pos_normal(p, n);
    return v;
}

// Adds the face a, b, c, d wound so that compute_normals makes its normal
// point away from `inside`.
inline void add_face_outward(cMesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d, const cVec3& inside)
{
    const cVec3& p0 = m.vertices[a].position;
    const cVec3& p1 = m.vertices[b].position;
    const cVec3& p2 = m.vertices[c].position;
    const cVec3& p3 = m.vertices[d].position;
    const cVec3 raw = vec3_cross(p2 - p0, p3 - p1);  // compute_normals negates this
    const cVec3 face_centre = (p0 + p1 + p2 + p3) * 0.25f;
    if (raw.dot(face_centre - inside) > 0.0f)
        m.quads.insert(m.quads.end(), {d, c, b, a});
    else
        m.quads.insert(m.quads.end(), {a, b, c, d});
}

// A closed box of lo..hi, cut into `rings` - 1 slices along z, with outward
// normals from compute_normals. Vertices ring by ring from the bottom, each
// ring (lo.x, lo.y), (hi.x, lo.y), (hi.x, hi.y), (lo.x, hi.y).
inline cMesh make_box(const cVec3& lo, const cVec3& hi, int rings = 2)
{
    cMesh m;
    for (int r = 0; r < rings; ++r) {
        const float z = lo.z + (hi.z - lo.z) * static_cast<float>(r) / static_cast<float>(rings - 1);
        m.add_vertex(vertex_at({lo.x, lo.y, z}));
        m.add_vertex(vertex_at({hi.x, lo.y, z}));
        m.add_vertex(vertex_at({hi.x, hi.y, z}));
        m.add_vertex(vertex_at({lo.x, hi.y, z}));
    }
    const cVec3 inside = (lo + hi) * 0.5f;
    for (int r = 0; r + 1 < rings; ++r) {
        const uint32_t b = static_cast<uint32_t>(4 * r), t = b + 4;
        for (uint32_t k = 0; k < 4; ++k) {
            const uint32_t k1 = (k + 1) % 4;
            add_face_outward(m, b + k, b + k1, t + k1, t + k, inside);
        }
    }
    const uint32_t top = static_cast<uint32_t>(4 * (rings - 1));
    add_face_outward(m, 0, 1, 2, 3, inside);
    add_face_outward(m, top, top + 1, top + 2, top + 3, inside);
    m.compute_normals(false);
    return m;
}

// `count` vertices at seeded random positions and unit normals, with faces
// over consecutive vertices.
inline cMesh make_random_mesh(size_t count, unsigned seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
    cMesh m;
    for (size_t i = 0; i < count; ++i) {
        cVec3 n{coordinate(engine), coordinate(engine), coordinate(engine) + 0.01f};
        n.normalize();
        cMesh_vertex v = vertex_at({coordinate(engine), coordinate(engine), coordinate(engine)}, n);
        v.colour = cColor_rgba{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13), 255};
        m.add_vertex(v);
    }
    for (uint32_t i = 0; i + 3 < count; i += 4) m.quads.insert(m.quads.end(), {i, i + 1, i + 2, i + 3});
    return m;
}

inline bool same_vertex_bytes(const cMesh& a, const cMesh& b)
{
    return a.vertices.size() == b.vertices.size() &&
           (a.vertices.empty() ||
            std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(cMesh_vertex)) == 0);
}

// Runs the edit on a copy with one OpenMP thread and on a copy with four,
// and expects byte-identical vertices and faces.
inline void expect_same_on_one_and_four_threads(const cMesh& source, const std::function<void(cMesh&)>& edit,
                                                const char* name)
{
    cMesh serial(source), parallel(source);
    {
        cThread_count_guard guard(1);
        edit(serial);
    }
    {
        cThread_count_guard guard(4);
        edit(parallel);
    }
    EXPECT_TRUE(same_vertex_bytes(serial, parallel)) << name << " at " << source.vertex_count() << " vertices";
    EXPECT_EQ(serial.quads, parallel.quads) << name;
}

// Expects the first `prefix` vertices of `whole` byte-identical to those of `part`.
inline void expect_same_prefix(const cMesh& whole, const cMesh& part, const char* name)
{
    ASSERT_LE(part.vertex_count(), whole.vertex_count());
    EXPECT_EQ(std::memcmp(whole.vertices.data(), part.vertices.data(), part.vertex_count() * sizeof(cMesh_vertex)), 0)
        << name;
}

inline void expect_near(const cVec3& actual, const cVec3& expected, float tolerance, const char* what = "")
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

} // namespace transform_fixtures

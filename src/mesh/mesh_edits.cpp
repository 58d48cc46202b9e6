// Small edits of every vertex of a mesh: mirroring about a frame, filling
// vertex colours, moving all positions, raising positions by brightness.
#include <atomic>
#include <cstddef>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_transforms.h"
#include "mesh/vertex_loop.h"

namespace {

// A listed index may appear twice and land in two threads' ranges; the
// colour is then stored as one atomic word (a plain store on the machines
// we build for) so that the two equal writes do not race.
static_assert(offsetof(cMesh_vertex, colour) % 4 == 0 && alignof(cMesh_vertex) >= 4);
static_assert(std::atomic_ref<cColor_rgba>::required_alignment <= 4);

void store_colour(cColor_rgba& target, const cColor_rgba& colour)
{
    std::atomic_ref<cColor_rgba>(target).store(colour, std::memory_order_relaxed);
}

} // namespace

void cMesh::mirror(bool mirror_x, bool mirror_y, bool mirror_z, const cCoord_frame& frame)
{
    const int n = int{mirror_x} + int{mirror_y} + int{mirror_z};
    if (n == 0) return;
    const cVec3 factors{mirror_x ? -1.0f : 1.0f, mirror_y ? -1.0f : 1.0f, mirror_z ? -1.0f : 1.0f};
    // Positions are scaled by -1 on the mirrored axes about the frame, as
    // cMesh::scale_in_frame does it. The normals are mirrored the same way as
    // directions: rebuilding them from the faces and keeping the side that
    // most old normals had (what a non-uniform scale does) picks the wrong
    // side for a flat mesh mirrored on the two axes of its plane, or on the
    // axis across it, and would smooth away normals not taken from faces.
    cMesh_vertex* v = vertices.data();
    if (frame.is_identity()) {
        for_each_index(0, vertices.size(), k_parallel_vertices, [&](size_t i) {
            cVec3& p = v[i].position;
            cVec3& d = v[i].normal;
            p.x *= factors.x;
            p.y *= factors.y;
            p.z *= factors.z;
            d.x *= factors.x;
            d.y *= factors.y;
            d.z *= factors.z;
        });
    } else {
        const cFrame_scaling scaling(frame, factors);
        for_each_index(0, vertices.size(), k_parallel_vertices, [&](size_t i) {
            scaling.apply(v[i].position);
            // Through the frame origin on all three axes: exactly the negation.
            if (n == 3)
                v[i].normal = -v[i].normal;
            else
                scaling.apply_to_direction(v[i].normal);
        });
    }
    // An odd number of mirrored axes turns the faces inside out.
    if (n % 2 == 1) flip_faces();
    vbo_current = 0;
}

void cMesh::fill_colour(const cColor_rgba& colour, const std::vector<uint32_t>* list)
{
    const cColor_rgba c = colour;
    cMesh_vertex* v = vertices.data();
    const size_t count = vertices.size();
    if (list) {
        const uint32_t* indices = list->data();
        // Indices beyond the vertex array are skipped.
        for_each_index(0, list->size(), k_parallel_vertices, [&](size_t k) {
            const uint32_t i = indices[k];
            if (i < count) store_colour(v[i].colour, c);
        });
    } else {
        for_each_index(0, count, k_parallel_vertices, [&](size_t i) { v[i].colour = c; });
    }
    vbo_current = 0;
}

void cMesh::fill_colour_from(const cColor_rgba& colour, size_t first)
{
    const cColor_rgba c = colour;
    cMesh_vertex* v = vertices.data();
    for_each_index(first, vertices.size(), k_parallel_vertices, [&](size_t i) { v[i].colour = c; });
}

void cMesh::translate(const cVec3& offset, size_t first_vertex)
{
    const cVec3 d = offset;  // the argument may be one of this mesh's positions
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return;
    cMesh_vertex* v = vertices.data();
    for_each_index(first_vertex, vertices.size(), k_parallel_vertices, [&](size_t i) { v[i].position.add(d); });
    vbo_current = 0;
}

void cMesh::translate_in_frame(float x, float y, float z, const cCoord_frame& frame, size_t first_vertex)
{
    if (x == 0.0f && y == 0.0f && z == 0.0f) return;
    if (frame.is_identity()) {
        translate({x, y, z}, first_vertex);
        return;
    }
    // The local offset of cCoord_frame::add_local_offset, formed once.
    const cVec3 d = frame.x_axis(1.0f) * x + frame.y_axis(1.0f) * y + frame.z_axis(1.0f) * z;
    cMesh_vertex* v = vertices.data();
    for_each_index(first_vertex, vertices.size(), k_parallel_vertices, [&](size_t i) { v[i].position.add(d); });
    vbo_current = 0;
}

void cMesh::raise_by_brightness(float amount)
{
    cMesh_vertex* v = vertices.data();
    for_each_index(0, vertices.size(), k_parallel_vertices, [&](size_t i) {
        const cColor_rgba& c = v[i].colour;
        const int sum = int{c.r} + int{c.g} + int{c.b};
        v[i].position.z += static_cast<float>(sum) / 765.0f * amount;
    });
}

#pragma once
// Small meshes for the drawing tests.
#include <cmath>
#include <vector>

#include "mesh/mesh.h"

// columns x rows square faces of side `cell` from (x0, y0) in the z = 0
// plane, counter-clockwise seen from +z, face f = row * columns + column with
// row 0 at the bottom. Every face has its own four vertices (normal +z) in
// colours[f % size] (the default vertex colour without colours).
inline cMesh face_grid(int columns, int rows, float x0, float y0, float cell,
                       const std::vector<cColor_rgba>& colours = {})
{
    cMesh mesh;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const size_t f = static_cast<size_t>(row * columns + column);
            const cColor_rgba c = colours.empty() ? cColor_rgba::from_word(k_default_vertex_colour)
                                                  : colours[f % colours.size()];
            const float x = x0 + cell * static_cast<float>(column);
            const float y = y0 + cell * static_cast<float>(row);
            const cVec3 corners[4] = {{x, y, 0}, {x + cell, y, 0}, {x + cell, y + cell, 0}, {x, y + cell, 0}};
            const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
            for (const cVec3& p : corners) {
                cMesh_vertex v;
                v.init_pos_normal_colour(p, {0, 0, 1}, c);
                mesh.add_vertex(v);
            }
            for (uint32_t k = 0; k < 4; ++k) mesh.quads.push_back(first + k);
        }
    return mesh;
}

// n vertices on a circle of the radius around the origin, no faces: an outline ring.
inline cMesh outline_ring(int n, float radius)
{
    cMesh mesh;
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        cMesh_vertex v;
        v.init_pos({radius * std::cos(a), radius * std::sin(a), 0});
        mesh.add_vertex(v);
    }
    return mesh;
}

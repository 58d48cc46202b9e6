#pragma once
// Small meshes the seed writers of the scene and brush-library fuzz targets
// put in their files.
#include "mesh/mesh.h"

inline cMesh_vertex seed_vertex(float x, float y, float z, cColor_rgba colour)
{
    cMesh_vertex v{};
    v.position = {x, y, z};
    v.normal = {0, 0, 1};
    v.colour = colour;
    return v;
}

// A box of six quads from (lo, lo, lo) to (hi, hi, hi), grey.
inline void add_seed_box(cMesh& mesh, float lo, float hi)
{
    const cColor_rgba grey{178, 178, 178, 255};
    for (int k = 0; k < 8; ++k) mesh.add_vertex(seed_vertex(k & 1 ? hi : lo, k & 2 ? hi : lo, k & 4 ? hi : lo, grey));
    mesh.quads = {0, 2, 3, 1, 4, 5, 7, 6, 0, 1, 5, 4, 2, 6, 7, 3, 0, 4, 6, 2, 1, 3, 7, 5};
}

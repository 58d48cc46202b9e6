// The vertex lattice: cell faces with corners shared through a corner table.
//
// A face is written whole or not at all. Room for its four vertices and four
// indices is made before anything is written, so a failure can never leave
// a partial quad that would shift the corners of every later face.
#include "mesh/vertex_lattice.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <new>
#include <stdexcept>

#include "foundation/threads.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"

namespace {

// Make room for `extra` more vertices or indices, doubling when they have to
// grow; the mesh's reserve checks the grown size against its limits.
void reserve_vertex_room(cMesh& mesh, size_t extra)
{
    const size_t need = mesh.vertices.size() + extra;
    if (need > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("lattice vertex indices");
    if (need > mesh.vertices.capacity()) mesh.reserve_vertices(std::max(need, mesh.vertices.size() * 2));
}

void reserve_index_room(cMesh& mesh, size_t extra)
{
    const size_t need = mesh.quads.size() + extra;
    if (need > mesh.quads.capacity())
        mesh.reserve_quads(std::max(need, std::min(mesh.quads.size() * 2, k_max_quad_indices)));
}

} // namespace

void push_index(std::vector<uint32_t>& list, uint32_t value)
{
    if (list.size() == list.capacity()) {
        const size_t need = list.size() + 1;
        check_mesh_indices(need);
        const size_t grown = std::min(std::max<size_t>(list.size() * 2, 16), k_max_quad_indices);
        check_mesh_indices(grown);
        list.reserve(grown);
    }
    list.push_back(value);
}

bool cVertex_lattice::init(int32_t cells_x, int32_t cells_y, int32_t cells_z)
{
    nx = std::max(cells_x, 0);
    ny = std::max(cells_y, 0);
    nz = std::max(cells_z, 0);
    memory_error_posted_ = false;
    const size_t count = static_cast<size_t>(nx + 1LL) * static_cast<size_t>(ny + 1LL) * static_cast<size_t>(nz + 1LL);
    try {
        if (count > std::numeric_limits<size_t>::max() / sizeof(int32_t)) throw std::length_error("lattice corners");
        check_mesh_allocation(count * sizeof(int32_t));
        corners.assign(count, -1);
    } catch (const std::exception&) {
        nx = ny = nz = 0;
        std::vector<int32_t>().swap(corners);
        return false;
    }
    return true;
}

bool cVertex_lattice::add_cell_face(int32_t x, int32_t y, int32_t z, cMesh& mesh, int face, float dx, float dy,
                                    float dz, const cColor_rgba* colour)
{
    if (face < 0 || face > 11 || x < 0 || y < 0 || z < 0 || x >= nx || y >= ny || z >= nz) return false;
    if (corners.size() != corner_slot(nx, ny, nz) + 1) return false;
    reserve_vertex_room(mesh, 4);
    reserve_index_room(mesh, 4);
    for (int k = 0; k < 4; ++k) {
        const uint8_t* c = k_lattice_face_corners[face][k];
        int32_t& slot = corners[corner_slot(x + c[0], y + c[1], z + c[2])];
        if (slot == -1) {
            cMesh_vertex v;
            v.init_pos({static_cast<float>(x + c[0]) * dx, static_cast<float>(y + c[1]) * dy,
                        static_cast<float>(z + c[2]) * dz});
            slot = static_cast<int32_t>(mesh.vertices.size());
            mesh.vertices.push_back(v);
        }
        push_index(mesh.quads, static_cast<uint32_t>(slot));
    }
    if (colour) {
        for (int a = 0; a < 2; ++a)
            for (int b = 0; b < 2; ++b)
                for (int c = 0; c < 2; ++c) {
                    const int32_t slot = corners[corner_slot(x + a, y + b, z + c)];
                    if (slot >= 0 && static_cast<size_t>(slot) < mesh.vertices.size())
                        mesh.vertices[static_cast<size_t>(slot)].colour.average_with(*colour);
                }
    }
    mesh.vbo_current = 0;
    return true;
}

bool cVertex_lattice::add_cell_face_guarded(int32_t x, int32_t y, int32_t z, cMesh& mesh, int face, float size)
{
    bool post = false;
    {
        cCritical_section_guard guard;
        try {
            return add_cell_face(x, y, z, mesh, face, size, size, size, nullptr);
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
        mesh.shrink_to_fit(true);
        post = !memory_error_posted_;
        memory_error_posted_ = true;
    }
    // One message per build: a parallel build that runs out of room fails
    // on every later face too.
    if (post) post_merge_memory_error();
    return false;
}

void cVertex_lattice::clear_cell_range(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    z0 = std::max(z0, 0);
    x1 = std::min(x1, nx);
    y1 = std::min(y1, ny);
    z1 = std::min(z1, nz);
    if (x0 >= x1 || y0 >= y1 || z0 >= z1 || corners.empty()) return;
    // The corners of cells x0 .. x1 - 1 are corners x0 .. x1.
    for (int32_t k = z0; k <= z1; ++k)
        for (int32_t j = y0; j <= y1; ++j)
            for (int32_t i = x0; i <= x1; ++i) corners[corner_slot(i, j, k)] = -1;
}

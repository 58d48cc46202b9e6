// The voxel mesher: boundary faces of the filled voxels through a vertex
// lattice, then normals and the optional deflate-and-relax.
//
// Why the scan and the adds are separate: the scan is the part that touches
// every voxel, so it runs in parallel, one x slab per item, each slab
// writing its faces to a list of its own. Adding the faces serially in slab
// order then gives exactly the mesh of a one-thread run (vertex numbers
// included) without a lock per face. Before any face is added, the corners
// the faces use are counted through the lattice's own table, so the vertex
// and index arrays are reserved once at their final sizes and checked
// against the memory budget as a whole: either every face goes in or none.
#include "mesh/voxel_mesh.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstddef>
#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "mesh/vertex_lattice.h"
#include "mesh/voxel_grid.h"
#include "modifiers/deformers.h"
#include "modifiers/normals_modifiers.h"
#include "modifiers/smoothing.h"

namespace {

// One face found by the scan; the slab gives its x.
struct cFace_record {
    int32_t y;
    int32_t z;
    int32_t face;
};

// The plane of each face type (see vertex_lattice.h): the axis it is
// perpendicular to and whether it lies on the cell's high side. The four
// corners of the face are the cell corners on that plane.
constexpr uint8_t k_face_axis[12] = {0, 0, 1, 1, 2, 2, 0, 0, 1, 1, 2, 2};
constexpr uint8_t k_face_side[12] = {0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 0};

// Calls fn on the lattice slot of each of the four corners of a face.
template <typename Fn>
void for_each_face_corner(cVertex_lattice& lattice, int32_t x, const cFace_record& r, Fn fn)
{
    const int axis = k_face_axis[r.face];
    const int side = k_face_side[r.face];
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v) {
            int32_t o[3];
            o[axis] = side;
            o[(axis + 1) % 3] = u;
            o[(axis + 2) % 3] = v;
            fn(lattice.corners[lattice.corner_slot(x + o[0], r.y + o[1], r.z + o[2])]);
        }
}

// Marks the lattice corners a face uses that have no vertex yet (-1 -> -2)
// and returns how many it marked.
size_t mark_face_corners(cVertex_lattice& lattice, int32_t x, const cFace_record& r)
{
    size_t marked = 0;
    for_each_face_corner(lattice, x, r, [&](int32_t& slot) {
        if (slot == -1) {
            slot = -2;
            ++marked;
        }
    });
    return marked;
}

// Puts the marks of a face's corners back (-2 -> -1), so that the lattice
// gives the corner its vertex when the face is added.
void unmark_face_corners(cVertex_lattice& lattice, int32_t x, const cFace_record& r)
{
    for_each_face_corner(lattice, x, r, [](int32_t& slot) {
        if (slot == -2) slot = -1;
    });
}

// The faces of slab x, in the order of the per-voxel rules.
void scan_slab(const cVoxel_grid& grid, int32_t x, std::vector<cFace_record>& out)
{
    const int32_t nx = grid.nx(), ny = grid.ny(), nz = grid.nz();
    const uint8_t* cells = grid.cells().data();
    const size_t sx = static_cast<size_t>(ny) * static_cast<size_t>(nz);
    const size_t sy = static_cast<size_t>(nz);
    for (int32_t y = 0; y < ny; ++y) {
        size_t i = grid.index_of(x, y, 0);
        for (int32_t z = 0; z < nz; ++z, ++i) {
            if (cells[i]) {
                if (x == nx - 1) out.push_back({y, z, 7});
                if (x == 0) out.push_back({y, z, 6});
                if (y == ny - 1) out.push_back({y, z, 9});
                if (y == 0) out.push_back({y, z, 8});
                if (z == nz - 1) out.push_back({y, z, 10});
                if (z == 0) out.push_back({y, z, 11});
            } else {
                if (x + 1 < nx && cells[i + sx]) out.push_back({y, z, 1});
                if (x > 0 && cells[i - sx]) out.push_back({y, z, 0});
                if (y + 1 < ny && cells[i + sy]) out.push_back({y, z, 3});
                if (y > 0 && cells[i - sy]) out.push_back({y, z, 2});
                if (z + 1 < nz && cells[i + 1]) out.push_back({y, z, 4});
                if (z > 0 && cells[i - 1]) out.push_back({y, z, 5});
            }
        }
    }
}

} // namespace

bool mesh_voxel_boundary(cMesh& mesh, const cVoxel_grid& grid, cVertex_lattice& lattice)
{
    const int32_t nx = grid.nx(), ny = grid.ny(), nz = grid.nz();
    if (nx == 0 || ny == 0 || nz == 0) return true;
    if (lattice.nx != nx || lattice.ny != ny || lattice.nz != nz ||
        lattice.corners.size() != lattice.corner_slot(nx, ny, nz) + 1)
        return false;

    // 1. The parallel scan, one list per slab.
    std::vector<std::vector<cFace_record>> slabs;
    std::atomic<bool> out_of_memory{false};
    try {
        slabs.resize(static_cast<size_t>(nx));
    } catch (const std::bad_alloc&) {
        out_of_memory.store(true);
    }
    if (!out_of_memory.load()) {
#pragma omp parallel for schedule(static)
        for (int32_t x = 0; x < nx; ++x) {
            if (out_of_memory.load(std::memory_order_relaxed)) continue;
            try {
                scan_slab(grid, x, slabs[static_cast<size_t>(x)]);
            } catch (...) {
                // bad_alloc or length_error from a list: no exception may leave the region.
                out_of_memory.store(true);
            }
        }
    }
    if (out_of_memory.load()) {
        post_merge_memory_error();
        return false;
    }

    // 2. Count the faces and the corners that need a vertex, reserve both arrays.
    size_t faces = 0, new_vertices = 0;
    for (int32_t x = 0; x < nx; ++x)
        for (const cFace_record& r : slabs[static_cast<size_t>(x)]) {
            ++faces;
            new_vertices += mark_face_corners(lattice, x, r);
        }
    auto unmark_all = [&] {
        for (int32_t x = 0; x < nx; ++x)
            for (const cFace_record& r : slabs[static_cast<size_t>(x)]) unmark_face_corners(lattice, x, r);
    };
    const size_t base_vertices = mesh.vertices.size();
    const size_t base_indices = mesh.quads.size();
    try {
        // The lattice's add makes room for four more of each before every
        // face; the slack of four keeps that from growing the arrays again.
        const size_t vertex_total = base_vertices + new_vertices + 4;
        if (vertex_total > static_cast<size_t>(INT32_MAX)) throw std::length_error("voxel mesh vertices");
        if (faces > (k_max_quad_indices - base_indices) / 4) throw std::length_error("voxel mesh indices");
        check_mesh_vertices(vertex_total);
        check_mesh_indices(base_indices + 4 * faces + 4);
        mesh.reserve_vertices(vertex_total);
        mesh.reserve_quads(base_indices + 4 * faces + 4);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        unmark_all();
        post_merge_memory_error();
        return false;
    }

    // 3. The serial adds, in slab order.
    const float size = grid.cell_size;
    try {
        for (int32_t x = 0; x < nx; ++x) {
            std::vector<cFace_record>& list = slabs[static_cast<size_t>(x)];
            for (const cFace_record& r : list) {
                unmark_face_corners(lattice, x, r);
                lattice.add_cell_face(x, r.y, r.z, mesh, r.face, size, size, size, nullptr);
            }
            std::vector<cFace_record>().swap(list);
        }
    } catch (const std::exception& e) {
        // Not expected after the reservation; the mesh is put back regardless.
        if (!is_memory_failure(e)) throw;
        mesh.vertices.resize(base_vertices);
        mesh.quads.resize(base_indices);
        for (int32_t& slot : lattice.corners)
            if (slot == -2 || (slot >= 0 && static_cast<size_t>(slot) >= base_vertices)) slot = -1;
        post_merge_memory_error();
        return false;
    }

    // 4. Storage to size.
    mesh.shrink_to_fit(false);
    mesh.vbo_current = 0;
    return true;
}

void finish_volume_mesh(cMesh& mesh, const cVoxel_grid& grid, float relax_iterations, float relax_strength)
{
    if (grid.nx() == 0 || grid.ny() == 0 || grid.nz() == 0) return;
    mesh.translate(grid.box.min);
    cMDF_normals_mdf normals(true, false, false, false);
    normals.apply(mesh);
    // A strength at or below 0 (or NaN) skips the deflation and the relax:
    // the square root of a negative strength would make every position NaN.
    const float strength = relax_strength > 0.0f ? relax_strength : 0.0f;
    if (strength != 0.0f) {
        cMDF_inflat_abs inflat(-(grid.half_cell * static_cast<float>(std::sqrt(static_cast<double>(strength)))));
        inflat.apply(mesh);
        int32_t iterations = 0;
        if (relax_iterations >= static_cast<float>(INT32_MAX))
            iterations = INT32_MAX;
        else if (relax_iterations > 0.0f)
            iterations = static_cast<int32_t>(std::trunc(relax_iterations));
        if (iterations != 0) {
            cMDF_relax_new relax(strength, iterations, false);
            relax.apply(mesh);
        }
    }
    mesh.flip_faces();
}

void voxel_grid_to_mesh(cMesh& mesh, const cVoxel_grid& grid, float relax_iterations, float smooth)
{
    if (grid.nx() == 0 || grid.ny() == 0 || grid.nz() == 0) return;
    cVertex_lattice lattice;
    if (!lattice.init(grid.nx(), grid.ny(), grid.nz())) {
        post_merge_memory_error();
        return;
    }
    if (mesh_voxel_boundary(mesh, grid, lattice)) finish_volume_mesh(mesh, grid, relax_iterations, smooth);
}

// Cell volume to surface mesh.
#include "modifiers/cell_volume_mesh.h"

#include "mesh/cell_grid.h"
#include "mesh/mesh_memory.h"
#include "mesh/voxel_grid.h"
#include "mesh/voxel_mesh.h"

// Converts a cell volume to a voxel grid and builds the surface mesh from that, leaving the mesh
// untouched when either grid has an empty axis or conversion fails.
void cell_grid_to_mesh(cMesh& mesh, const cCell_grid& grid, float relax_iterations, float relax_strength)
{
    if (grid.nx() == 0 || grid.ny() == 0 || grid.nz() == 0) return;
    cVoxel_grid voxels;
    if (!voxels.from_cell_grid(grid)) {
        post_merge_memory_error();
        return;
    }
    if (voxels.nx() != 0 && voxels.ny() != 0 && voxels.nz() != 0)
        voxel_grid_to_mesh(mesh, voxels, relax_iterations, relax_strength);
}

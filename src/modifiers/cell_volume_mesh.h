#pragma once
// The closed quad surface of the filled cells of a cell grid: the voxel
// mesher (mesh/voxel_mesh.h) run on a voxel copy of the grid in which every
// cell whose state is not 0 (surface cells and filled cells alike) is a
// filled voxel. Remesh builds its result this way; so does the skeleton
// mesh builder.
class cCell_grid;
class cMesh;

// Appends the surface to `mesh`: the boundary of the non-empty cells, moved
// to the grid box, with normals, deflated and relaxed when relax_strength
// is above 0 (see finish_volume_mesh), faces wound outward. Nothing when a
// grid count is 0. A voxel copy beyond the memory budget posts
// "Geometry merge/replace error (memory), out of limits (too much
// polycount)." and leaves the mesh. Cost: the voxel copy (parallel over x)
// plus the mesher.
void cell_grid_to_mesh(cMesh& mesh, const cCell_grid& grid, float relax_iterations, float relax_strength);

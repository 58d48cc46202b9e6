#pragma once
// The display mesh of a voxel grid: one quad on every face between a filled
// and an empty voxel (or the grid border), corners shared through a vertex
// lattice, then normals and, on request, a softened shape. Voxel objects
// rebuild their mesh with it; the cell-volume mesher (Remesh, the skeleton
// builder) uses it through cell_grid_to_mesh.
//
// The two stages can be called by themselves:
// - mesh_voxel_boundary adds the boundary faces. The scan runs in parallel
//   over x slabs, each slab into a list of its own; the faces are then added
//   serially in slab order, so the mesh is the same on any thread count.
//   Storage is reserved once, from the counted faces and corners.
// - finish_volume_mesh moves the faces to the grid box, gives them normals
//   (the "Normals" modifier, Generate on), deflates and relaxes them when
//   relax_strength is above 0 ("Inflat" by -half_cell * sqrt(strength), then
//   "Relax" with the strength and the truncated iterations), and reverses
//   every face, so the right-hand rule points out of the filled voxels and
//   the vertex normals point outward too.
//
// Both append to the mesh they are given (normally an empty one); the
// finish works on the whole mesh. Cost: one pass over the voxels plus a
// pass over the faces; the finish is linear in the faces per relax round.
#include <cstdint>

class cMesh;
class cVertex_lattice;
class cVoxel_grid;

// Adds the boundary faces of the filled voxels to the mesh, vertices shared
// through the lattice (initialised with the grid's counts). Per voxel (x, y,
// z), y and z ascending within a slab: a filled voxel adds its border faces
// 7, 6, 9, 8, 10, 11 (x = nx - 1, x = 0, y = ny - 1, y = 0, z = nz - 1,
// z = 0); an empty one adds faces 1, 0, 3, 2, 4, 5 towards its filled
// neighbours at +x, -x, +y, -y, +z, -z. Returns true when the faces were
// added (also for a grid with a zero count, where nothing happens). When
// the mesh's arrays do not fit the memory budget (or memory runs out), posts
// "Geometry merge/replace error (memory), out of limits (too much
// polycount)." once and returns false with the mesh exactly as passed.
// Finally shrinks the vertex and index arrays to their sizes.
bool mesh_voxel_boundary(cMesh& mesh, const cVoxel_grid& grid, cVertex_lattice& lattice);

// Moves the mesh by the grid box minimum, rebuilds its normals, deflates and
// relaxes it when relax_strength > 0 (0, negative and NaN strengths skip
// both; negative or NaN iterations count as 0, and 0 skips the relax), then
// reverses every face. Nothing when a voxel count is 0.
void finish_volume_mesh(cMesh& mesh, const cVoxel_grid& grid, float relax_iterations, float relax_strength);

// mesh_voxel_boundary through a fresh lattice with the grid's counts, then
// (when the faces were added) finish_volume_mesh with `smooth` as the
// strength. Nothing when a count is 0. The boundary is built without a
// corner table for the whole grid (see voxel_mesh.cpp): every stage runs in
// parallel over x slabs, with the same bytes as the serial adds on any
// thread count; besides the faces it holds one bit per corner of a plane
// per slab (two while the corners are counted), five planes of 32-bit
// scratch per thread and, until they are written out, the four corner
// numbers of every face. Into an empty mesh whose corner coordinates rise
// by steps from 2^-30 to 2^30 along every axis, the build itself makes the
// vertices the finish would leave (moved, with their normals, read from one
// bit per voxel that the scan sets) and, unless smooth > 0 asks for the
// deflation and relax before it, the faces reversed; the bytes are those of
// the two stages.
void voxel_grid_to_mesh(cMesh& mesh, const cVoxel_grid& grid, float relax_iterations, float smooth);

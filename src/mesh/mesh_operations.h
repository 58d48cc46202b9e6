#pragma once
// cMesh_operations: the mesh operations that report progress and can be
// cancelled through the progress record they carry (every modifier derives
// from it), and find_point, the nearest-entry search of the relax.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "mesh/mesh.h"
#include "modifiers/progress_info.h"

class cMesh_operations : public cSomething_with_progress_info {
public:
    // With it set, weld_by_distance ends with compute_normals (keep orientation).
    uint8_t weld_normals = 0;

    // Snaps close vertices together: for every vertex i in order, every
    // vertex j != i not yet snapped whose squared distance to p_i (as p_i
    // stands at step i) is at most distance^2 moves onto p_i. Snapped
    // vertices are not moved again, but still gather their own neighbours at
    // their step, so snapping does not chain. A vertex with a non-finite
    // coordinate neither snaps nor gathers. Distances at or below the
    // smallest normal float snap nothing. Then, with weld_after, the exact
    // weld (no normal rebuild); then normals when weld_normals is set.
    // Cost: a grid of cell edge max(distance, extent / 1024) over the finite
    // positions (a hash table of the occupied cells, or a plain array where
    // the box holds few cells per vertex); a step looks at most at the 27
    // cells around p_i, and only vertices not yet snapped take a step: about
    // linear in the vertex count for ordinary meshes. Serial. Reports
    // progress per vertex; once cancelled the remaining vertices do not
    // gather. When the grid cannot be allocated,
    // "Error. Too many vertices, out of memory limits." is posted and the
    // mesh is left unchanged.
    void weld_by_distance(cMesh& mesh, float distance, bool weld_after);

    // Moves vertices toward their neighbours (the quad-mates of
    // build_vertex_links), `iterations` times. strength >= 0: each vertex
    // moves toward the mean of its links (its own position when it has
    // none) by strength; strength < 0: toward the nearest link other than
    // itself, by min(0.5, -strength). With some vertex-mask bit set only
    // masked vertices move; with none set, the vertex mask is first filled
    // from the corners of the masked faces. Normals are not rebuilt. Parallel
    // above 512 vertices; reports progress; once cancelled no further vertex
    // changes. Out of memory ends the operation quietly.
    void relax_vertices(cMesh& mesh, float strength, int iterations);
};

// The entry of the list whose position is nearest (Euclidean distance) to
// the query vertex's, the first one on a tie; with skip_self the entry equal
// to the query vertex is passed over. None for an empty list (or when every
// entry was skipped). Entries and query index the vertex array.
std::optional<uint32_t> find_point(const std::vector<cMesh_vertex>& vertices, std::span<const uint32_t> list,
                                   uint32_t query, bool skip_self);

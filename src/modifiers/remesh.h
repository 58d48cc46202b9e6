#pragma once
// "Remesh" (9311, Mesh): replaces a mesh by one of evenly spread quads. The
// target's faces are rasterised into a uniform cell grid (the base's
// cell-grid pass: cell edge = largest extent / "Divs (resolution)"), the
// enclosed space is filled, optional random slime, drill and z-melt edits
// change the filled volume, the boundary of the non-empty cells becomes a
// closed quad surface (cell_grid_to_mesh), and that surface is relaxed or
// projected back onto the target's faces. The target is cleared and the
// pipeline appends the result; a cancel or a failure leaves the target as
// it was (the pipeline's backup).
#include <cstddef>
#include <cstdint>

#include "modifiers/categories.h"

// Parameters: int 0 "Divs (resolution)" (4..256), 1 "relax iters" (0..16);
// bool 0 "colors", 1 "2 passes", 2 "projection"; float 0 "relax" (0..2),
// 1 "z melt", 2 "slime (local-x)", 3 "slime (local-y) " (the trailing blank
// is part of the name), 4 "slime (local-z)", 5..7 "drill (local-x/y/z)"
// (all 0..1). "colors" and "2 passes" have no effect. The grid follows the
// object's main axes (align_to_box); each rasterised triangle records its
// corner references in all its corner cells.
class cMDF_remesh : public cMDF_category_mesh {
public:
    // The catalogue entry is (64, off, off, off, 0.5). The divisions are
    // stored as given (remesh_to_vertex_count goes beyond 4..256).
    explicit cMDF_remesh(int32_t divisions = 64, bool colors = false, bool two_passes = false,
                         bool projection = false, float relax = 0.5f);
    cModificator* clone() const override;
    // "colors", "2 passes" and "z melt" are shown disabled.
    void setup_param_conditions() override;
    // Fill, edit, mesh, relax or project; then clears the target. Returns
    // early, leaving the target, on an empty target, a grid with a zero
    // count, or a cancel seen at any busy report.
    void grid_pass(cMesh& mesh, cCell_grid& grid) override;
    void help_preset_start() override;  // "Divs (resolution)" 4
    void help_preset_end() override;    // "Divs (resolution)" 16
    char* description(char* buffer) override;
};

// Remeshes `mesh` so that its vertex count comes near `wanted`: a trial run
// at 64 divisions (projection off, relax 0) measures h = ln(vertices) /
// ln(64); the final run (from the original mesh) uses d = wanted^(1/h)
// divisions, at least 96 with projection or 24 without when
// clamp_divisions is set. With h = 0 (one vertex) the trial result stays.
// d is computed in double; NaN and values below 1 become 1 (so an empty
// trial result gives d = 1 before the clamp), values above 65,536 become
// 65,536. A grid beyond the memory budget fails the final run with the
// memory message and the mesh is restored. A trial that is cancelled or
// fails ends the call with the mesh restored.
void remesh_to_vertex_count(cMesh& mesh, int32_t wanted, bool colors, bool two_passes, bool projection, float relax,
                            uint8_t show_progress, bool clamp_divisions);

// The division count of the final run for the trial's vertex count (the
// rule above); 0 when h = 0 and the trial result stays.
int32_t remesh_divisions_for(size_t trial_vertices, int32_t wanted, bool projection, bool clamp_divisions);

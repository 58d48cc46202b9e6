#pragma once
// The exact weld that cMesh::smooth_normals_by_angle runs first when asked
// (weld_first). It is cMesh::weld_coincident without normal rebuilding as
// soon as cMesh has that member; until then the weld installed here is
// called, and with none installed the weld step is left out with a log line.
class cMesh;

// Merges the vertices at identical positions and rebuilds the faces; returns
// how many vertices went.
using tSmoothing_weld = int (*)(cMesh& mesh);
// Installs the weld (nullptr removes it). Install before smoothing starts.
void set_smoothing_weld(tSmoothing_weld weld);

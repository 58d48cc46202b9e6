#pragma once
// Colour modifiers whose result for a vertex depends on other vertices: two
// blurs, an edge lightener, three ambient-occlusion approximations and a
// noise. They change only vertex colours; every byte store saturates at
// 0..255 and truncates.
//
// "Blur Volume", "AO slow" and "Noise" run in work mode 5 (serial, each
// vertex with the vertices within r = "Relative radius" times the largest
// box extent, itself included; neighbours earlier in the order are already
// changed). "Edges" runs in work mode 2 (parallel per vertex, neighbours
// read as they were before the pass). "Blur Surface", "AO fast" and "AO
// draft" replace apply: no backup, weld or normals; they mark the mesh for
// upload when they are done.
#include "modifiers/categories.h"

// "Blur Volume": float 0 "Relative radius" 0.015 (0.01..0.5), 1 "Amount" 1
// (0..1). Each channel moves towards the neighbourhood's mean colour by
// Amount.
class cMDF_clr_blur : public cMDF_category_color {
public:
    cMDF_clr_blur();
    cModificator* clone() const override;
    void process_vertex_neighbours(cMesh_vertex& v, const cVertex_neighbours& neighbours, float radius) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Blur Surface": int 0 "Iters" 1 (0..10, at most 10 run). Walks the flat
// quad index array: colour of index[j] = average_with(colour of index[j + 1])
// for j = 0 .. count - 2, in order, so each quad mixes along its edges 0-1,
// 1-2, 2-3 and its last corner with the next quad's first. A pair with an
// index outside the vertex array (a removed face) is skipped. O(iters * F).
class cMDF_clr_blur_surface : public cMDF_category_color {
public:
    cMDF_clr_blur_surface();
    cModificator* clone() const override;
    void apply(cMesh& mesh) override;
    char* description(char* buffer) override;
};

// "Edges": float 0 "Curve" 2 (1..2.5), 1 "Intensity" 1 (0..2). Work mode 2.
// s = the mean of -(unit(p_u - p_v) . n) over the vertex's quad-mates (the
// vertex itself counted, contributing 0; n its normal, normalised in place);
// d = sign(s) * (Curve * s)^Curve in double; when d >= 0 (NaN fails), r, g,
// b are multiplied by |d| * Intensity + 1, clamped. Convex points brighten.
class cMDF_clr_edges_lighten : public cMDF_category_color {
public:
    cMDF_clr_edges_lighten();
    cMDF_clr_edges_lighten(float curve, float intensity);
    cModificator* clone() const override;
    void process_vertex_connected(cMesh_vertex& v, const cVertex_neighbours& links) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "AO fast": float 0 "Relative radius" 0.01 (0..0.05), 1 "Intensity" 0.9
// (0..1). Marks the voxel of every vertex in a temporary voxel grid over
// the bounds with cell = max(L * "Relative radius", L / vertex count,
// L / 512), L the bounds' diagonal (so at most 512 voxels per axis), then
// multiplies r, g, b by 1 - density * Intensity, clamped, with density the
// set fraction of the 3 x 3 x 3 voxels around the vertex. An axis of zero
// extent gets one voxel's thickness. A grid that does not fit the memory
// budget leaves the colours, sets `failed` and posts the memory message.
// O(V + voxels); the colour loop is parallel from 512 vertices.
class cMDF_clr_ao_HX_1_6 : public cMDF_category_color {
public:
    cMDF_clr_ao_HX_1_6();
    cModificator* clone() const override;
    void apply(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "AO slow": float 0 "Relative radius" 0.015 (0.01..0.5), 1 "Amount" 1
// (0..1). x = 1 - |p - mean position of the neighbourhood| / r; r, g, b are
// multiplied by x^3 * Amount + (1 - Amount). r = 0 leaves the vertex.
class cMDF_clr_ao : public cMDF_category_color {
public:
    cMDF_clr_ao();
    cModificator* clone() const override;
    void process_vertex_neighbours(cMesh_vertex& v, const cVertex_neighbours& neighbours, float radius) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "AO draft": float 0 "Pow" 2 (0..10), 1 "Brightness" 2.5 (0..10). From the
// quad-mates of each vertex: f = sum of unit(p_u - p_v) . n over the list;
// red = trunc(max(0, 1 - (f / count + 0.5))^Pow * 255), clamped to 0..255
// before the store; the reds are stretched to 0..255 - lo, scaled by
// Brightness (clamped) and copied to green and blue; alpha kept. A vertex
// in no quad keeps its red. Without memory for the lists nothing changes,
// `failed` is set and the memory message posted. O(V + F); the per-vertex
// loops are parallel from 512 vertices.
class cMDF_ao_fast : public cMDF_category_color {
public:
    cMDF_ao_fast();
    cModificator* clone() const override;
    void apply(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Noise": bool 0 "RGB" 1, 1 "Alpha" 0; float 0 "Relative radius" 0.015
// (0.01..0.5), 1 "Amount" 0.5 (0..5). t = |p - mean position of the
// neighbourhood| / r; with "RGB" three draws u of random_float(-Amount,
// Amount) add u * t * 255 to r, g, b; with "Alpha" one more to a. Draws come
// from the shared random engine in vertex order; r = 0 still draws the
// values but leaves the vertex.
class cMDF_clr_noise : public cMDF_category_color {
public:
    cMDF_clr_noise();
    cModificator* clone() const override;
    void process_vertex_neighbours(cMesh_vertex& v, const cVertex_neighbours& neighbours, float radius) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

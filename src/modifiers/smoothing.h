#pragma once
// The smoothing deformers: they pull every vertex towards an average of other
// vertices (relax) or push it away (sharpen). They differ in which vertices
// make the average: the vertices sharing a quad with it ("Sharp/Relax|OUTDATED",
// "Topology Relax"), the kernel's vertex relax ("Relax", "Crease"), or every
// vertex within a radius ("Sharp/Relax|volume"). All five recompute normals
// after the pass (the category's normals_after); the pipeline smooths
// Crease's normals at 30 degrees on top.
#include <vector>

#include "modifiers/categories.h"

// "Sharp/Relax|OUTDATED" (2201): float 0 "Sharp/Relax" a, int 0 "Iterations".
// Per vertex and repetition, p := m * a + p * (1 - a) with m the mean position
// of its connection list (the vertex itself and every vertex sharing a quad
// with it). The lists are read from the connected pass's copy of the
// vertices as they were before the repetition, so the result does not depend
// on the thread count; negative values push vertices apart.
class cMDF_relax_old : public cMDF_category_parametric_deformers_2 {
public:
    cMDF_relax_old();
    cModificator* clone() const override;
    int pass_count() override;  // "Iterations"
    void process_vertex_connected(cMesh_vertex& v, const cVertex_neighbours& links) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Relax" (2203): float 0 "Relax" (strength), int 0 "Iterations", bool 0
// "Weld subparts before relax (slow)". Welds coincident vertices first when
// the switch is on, then runs the kernel's vertex relax (toward the mean of
// the quad-mates). The catalogue passes 0, 1, off.
class cMDF_relax_new : public cMDF_category_parametric_deformers_2 {
public:
    explicit cMDF_relax_new(float relax = 0.0f, int32_t iterations = 1, bool weld = false);
    cModificator* clone() const override;
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
};

// "Crease" (2204): float 0 "Crease", int 0 "Iterations". The kernel's vertex
// relax in its nearest-neighbour mode (strength -"Crease"); the pipeline has
// welded the mesh before (weld_before) and smooths its normals at 30 degrees
// afterwards.
class cMDF_crease_new : public cMDF_category_parametric_deformers_2 {
public:
    cMDF_crease_new();
    cModificator* clone() const override;
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
};

// "Topology Relax" (2251): float 0 "Value" V, int 0 "Iterations", float 1
// "Threshold". Replaces the connected pass: "Iterations" rounds, each moving
// every vertex to relaxed_position of the previous round's positions. Every
// round reads only the previous round, so the vertices of one round are
// computed in parallel (above 512 vertices) with the serial result. The
// catalogue passes 1, 8, 0.9.
class cMDF_relax_topo : public cMDF_category_parametric_deformers_2 {
public:
    explicit cMDF_relax_topo(float value = 1.0f, int32_t iterations = 8, float threshold = 0.9f);
    cModificator* clone() const override;
    // Nothing without a target or when the lists do not match its vertices.
    // Out of memory for the scratch positions: `failed`, the message, no change.
    void connected_vertices_pass(const cVertex_ref_lists& lists) override;
    // The new position of a vertex with its connection list (entries that are
    // the vertex itself are passed over): the mean m of the midpoints of every
    // ordered pair of entries lying nearly opposite each other as seen from
    // the vertex (cosine of their angle below -t, t = "Threshold" ^ (1 /
    // "Iterations"), or "Threshold" at 0 iterations), then p (1 - V) + m V.
    // A vertex without such a pair keeps its position. Quadratic in the list
    // length only.
    cVec3 relaxed_position(const cMesh_vertex& v, const cVertex_neighbours& links) const;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;

    std::vector<cVec3> new_positions;  // one round's results, scratch
};

// "Sharp/Relax|volume" (2202): float 0 "Relative radius", float 1
// "Sharp/Relax" s. Every vertex, in index order on one thread, with the
// vertices within the radius (itself included): the vertex is counted once
// more, m = the mean position of them all, p := p (1 - s) + m s. Vertices
// later in the order see the moved positions of earlier ones.
class cMDF_crd_blur : public cMDF_category_parametric_deformers_2 {
public:
    cMDF_crd_blur();
    cModificator* clone() const override;
    void process_vertex_neighbours(cMesh_vertex& v, const cVertex_neighbours& neighbours,
                                   float radius_or_weight) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

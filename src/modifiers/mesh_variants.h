#pragma once
// Two mesh modifiers built from other kinds: "Variants" turns a mesh into one
// of 9,483,264 deterministic variants (quarter turns, elongations, mirrors)
// picked by a value, and "MeshWire" replaces every edge of a mesh by a
// square tube.
#include <cstdint>

#include "mesh/mesh_utilities.h"
#include "modifiers/categories.h"

// "Variants" (9404): float 0 "randomize" (0..1, disabled in the panel: the
// mesh-variants generator and stored values drive it); bool 0 "fit orig z
// size", 1 "fit orig yz size" (both the fit flag), 2 "remake smoothing" 1.
// The combination counter has 13 digits, digit 0 fastest: elongation X, Y,
// Z (0..2, Elongate "x".."z" = d / 2), elongation plane offsets X, Y, Z
// (0..6, "pos" = d / 4 - 0.75), mirrors X, Y, Z (0..1), inverted slice
// (0..1), quarter turns about X, Y, Z (0..3). The combination is
// floor(N h / 2^32), exact in integers, with h the FNV-1a hash of the bits of
// "randomize", so the same value always gives the same variant and 0 is not
// the identity.
class cMDF_meshvariants : public cMDF_category_mesh {
public:
    cMDF_meshvariants();
    cMDF_meshvariants(const cCoord_frame& frame, bool fit, float randomize);
    cModificator* clone() const override;
    void setup_param_conditions() override;
    // Turns, elongates, fits the size back (when asked) and centres the
    // target on the gizmo, then mirrors it with a sliced Symmetry; a mirror
    // that leaves nothing is retried with the other half, and then skipped.
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;

    // Variant `index` of `count` in a row: the gizmo becomes the frame and
    // "randomize" index / (count - 1), or 0 for a count of 1 or less.
    void set_variant(const cCoord_frame& frame, uint32_t index, uint32_t count);

    // The digits of the last process, in the order above.
    cRange_odometer combination_counter;

private:
    void reset_counter();
};

// "MeshWire" (9601, work mode custom): float 0 "radius" (0..10, the
// distance of a tube's corner lines from its edge; 0 = automatic: half the
// diagonal of the target's bounds x 0.02, written into the parameter);
// bool 0 "keep orig.mesh" 1, 1 "cap holes" 1. One 4-sided tube per unique
// edge (an edge and its reverse are one), in the order the faces first
// reach the edges; the tubes are appended to the target, or replace it.
// A hash set of the edges: linear in the corner count, plus one surface
// build per tube.
class cMDF_lattice : public cMDF_category_mesh {
public:
    cMDF_lattice();
    cModificator* clone() const override;
    void process(cMesh& mesh) override;
    int help_input_kind() override;  // 2: a one-segment box with separate sides
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// A tube of `sides` straight sides from p0 to p1, appended to `out`: the
// line from p0 to p1 moved by `radius` across it and turned about it in
// steps of 360 / sides degrees, the first corner line lying 45 degrees off
// the plane of the edge and the mean of its end normals n0, n1. Joined
// closed around by "To surface" with its "holes" (0 open, 1 or 2 capped);
// with hard edges every face gets its own normals. Two equal ends give a
// tube of zero length. False when memory ran out (the message is posted,
// `out` keeps what it had).
bool edge_tube(cMesh& out, const cVec3& p0, const cVec3& p1, const cVec3& n0, const cVec3& n1, float radius,
               int32_t sides, int32_t holes, bool hard);

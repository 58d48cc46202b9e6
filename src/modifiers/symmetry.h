#pragma once
// The symmetry modifiers of the Clone category: Symmetry copies a mesh by
// mirrors across the gizmo's X, Y and Z planes and by radial turns about its
// X, Y and Z axes (optionally slicing away first the half or wedge that the
// copies fill again); ArrSymm repeats a Z mirror along the gizmo Z axis;
// BendSymm repeats an X mirror on a frame that turns a little further at
// every step, so the copies bend around.
//
// Symmetry replaces its target by the output (replace_target); the pipeline
// always backs up the target of id 8002 and restores it when the modifier
// fails. ArrSymm and BendSymm apply Symmetries to their target in place.
#include <cstdint>
#include <vector>

#include "modifiers/categories.h"

// The message of a symmetry whose copies would not fit the vertex or index
// arrays or the memory budget: "Too much symmetry count, out of vtx count limits."
extern const char* const k_message_symmetry_limit;

// Appends to `images` the copies of `point` under the radial and mirror
// settings, in a fixed order that the face flipping of Symmetry relies on:
//  1. the radial images: about the line through the frame origin along its
//     X axis a count n > 1 gives the images at j * (percent * 360 / n) -
//     percent * 180 degrees for j = 0 .. n - 1 (a count of 1 or less, or not
//     a number, leaves the axis out); each of those is then turned about Y
//     with the Y count, and each result about Z with the Z count;
//  2. for each mirror flag that is set, in the order X, Y, Z, a reflection of
//     every image so far in the frame plane across that axis (the local
//     coordinate along the axis negated).
// With m mirror flags set the images form 2^m equal blocks; block b holds
// the radial images reflected by the mirrors whose bits are set in b (the
// mirrors that are on, in the order X, Y, Z, as bits 0, 1, 2). A fractional
// count n > 1 gives floor(n) images, spaced by 360 / n. Entries already in
// the list are kept. Cost: the image count times the turns of one image;
// std::length_error or std::bad_alloc when the images do not fit.
void symmetry_images(const cVec3& point, const cCoord_frame& frame, bool mirror_x, bool mirror_y, bool mirror_z,
                     float radial_x, float radial_y, float radial_z, std::vector<cVec3>& images, float percent);

// The number of images of one point, by arithmetic: the product of
// max(1, count) over the three radial counts, times 2 for every mirror flag
// set. Saturates at UINT64_MAX.
uint64_t symmetry_image_count(bool mirror_x, bool mirror_y, bool mirror_z, int64_t radial_x, int64_t radial_y,
                              int64_t radial_z);

// One cut of Symmetry's slicing: a Slice ("Optimize (slow)" off) at the
// plane through the frame's origin across its Z axis, deleting the faces
// whose centre lies strictly behind it, or with `inverse` all the others.
struct cSymmetry_cut {
    cCoord_frame plane;
    bool inverse;
};

// The cuts that leave the half or wedge the copies fill again, in order:
// one per mirror (X, Y, Z; the plane across that gizmo axis, `inverse` as
// `inverted`), then two per radial count above 1 (X, Y, Z), on the gizmo
// turned about its own axis by K / n + o and by o + 180 - K / n degrees with
// K = trunc(percent * 180), o = 180 inverted / 0 otherwise (270 / 90 about
// Z), the plane across the turned Y axis (about X) or X (about Y and Z),
// `inverse` on.
std::vector<cSymmetry_cut> symmetry_slice_cuts(const cCoord_frame& gizmo, bool mirror_x, bool mirror_y, bool mirror_z,
                                               int32_t radial_x, int32_t radial_y, int32_t radial_z, float percent,
                                               bool inverted);

// "Symmetry" (8002): bool 0..4 "X mirror", "Y mirror", "Z mirror", "Slice",
// "Inverted slice"; int 0..2 "X Radial", "Y Radial", "Z Radial" (1..32; code
// passes 0 for no radial copies, counts of 1 or less mean none, larger
// counts are used as given); float 0 "Radial Percent" (0..1).
class cMDF_mesh_symmetry : public cMDF_category_mesh_clone {
public:
    cMDF_mesh_symmetry();
    cMDF_mesh_symmetry(const cCoord_frame& frame, bool mirror_x, bool mirror_y, bool mirror_z, int32_t radial_x,
                       int32_t radial_y, int32_t radial_z, float radial_percent, bool slice, bool inverted_slice);
    cModificator* clone() const override;
    // "Inverted slice" works only while "Slice" is on.
    void setup_param_conditions() override;
    // Slices the target when asked, then writes the L images of every vertex
    // (vertex k's images at k * L .. k * L + L - 1) and L blocks of the faces
    // into `output`, the blocks made by an odd number of mirrors reversed,
    // and turns the output by half a step about each axis with an odd count.
    // O(L * (vertices + indices)), in parallel above 512 vertices; the same
    // result on any number of threads. When L x vertices or L x indices does
    // not fit, posts k_message_symmetry_limit (error, 4 s), sets `failed` and
    // leaves the output empty (the pipeline restores the target).
    void process(cMesh& mesh) override;
    void help_preset_start() override;  // "Z Radial" 0
    void help_preset_end() override;    // "Z Radial" 12
    // A 0.2 box with separate sides, moved by (1, 0, 0).
    void make_help_input(cMesh& mesh) override;
    char* description(char* buffer) override;
};

// "ArrSymm" (8004): int 0 "segments" (1..16), float 0 "distance" (0..1, a
// fraction of the target's extent along the gizmo Z axis). Each segment
// moves a frame by the distance along its Z and applies a sliced Z mirror
// there; then vertices closer than 0.001 are welded and the normals are
// smoothed at 30 degrees.
class cMDF_mesh_mirrorarray : public cMDF_category_mesh_clone {
public:
    explicit cMDF_mesh_mirrorarray(const cCoord_frame& frame = cCoord_frame());
    cModificator* clone() const override;
    // When a Symmetry fails, the target goes back to what it was and
    // `failed` is set (the Symmetry has told the user).
    void process(cMesh& mesh) override;
    int help_input_kind() override;  // 4, the cylinder sample
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "BendSymm" (8005): float 0 "angle" (-90..90), float 1 "direction"
// (-90..90), float 2 "distance" (0..1), int 0 "segments" (1..16). An angle
// of 0 changes nothing; otherwise each segment moves and turns a frame and
// applies a sliced X mirror there, then the weld and the normals as ArrSymm.
class cMDF_mesh_mirrorbend : public cMDF_category_mesh_clone {
public:
    cMDF_mesh_mirrorbend();
    cMDF_mesh_mirrorbend(const cCoord_frame& frame, float angle, float direction, float distance, int32_t segments);
    cModificator* clone() const override;
    // Failure as ArrSymm.
    void process(cMesh& mesh) override;
    int help_input_kind() override;  // 4, the cylinder sample
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

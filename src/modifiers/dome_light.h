#pragma once
// Two colour modifiers of the render modes, not listed in the catalogue:
// dome lighting baked into vertex colours by rays through a voxelised copy
// of the mesh, and a pen-drawing look (shading plus hatch strokes).
//
// Both change vertex colours with saturating byte stores; the drawing style
// also moves the vertices and adds geometry through `output`.
#include <cstdint>

#include "foundation/colour.h"
#include "foundation/coord_frame.h"
#include "foundation/vec3.h"
#include "modifiers/categories.h"

class cMesh;
class cVoxel_grid;

// One directional light into the vertex colours. For each vertex: from its
// clamped voxel, step by -direction (voxel units, not normalised) until the
// grid is left (lit) or, after the first empty voxel, a set voxel is met
// (shadowed). F = -(normal . direction), 0 when shadowed or not positive.
// With scale_only r, g, b are multiplied by F * amount; otherwise the colour
// becomes lerp(colour, light, F * amount), all four channels; both saturate
// at 0..255. Marks the mesh for upload. Parallel from 512 vertices (each
// vertex writes only itself). O(V * grid side); a grid without voxels or a
// direction that is zero or not finite gives F = 0 everywhere.
void cast_light(const cVec3& direction, const cVoxel_grid& grid, cMesh& mesh, const cColor_rgba& light, float amount,
                bool scale_only);

// One hatch stroke into `output`: a strip of quads along the frame's Z axis,
// half a random width wide across its Y axis, black with an alpha fading
// along it, curling about the frame's X axis by a random angle. Draws from
// the shared random engine.
void add_hatch_stroke(cMesh& output, cCoord_frame frame, float width_factor, float length);

// "Dome Light HX 1.6" (7502), work mode 1, own apply. int 0 "Subdivs"
// (4..196; values set in code outside the range are clamped when used);
// float 0 "Dome height" 0.25 (0..1), 1 "Light angle tilt" (-90..90), 2
// "Light angle rotation" (-180..180), 3 "Aroung Light brightness" (0..1);
// bool 0 "Blur after". Turns the mesh towards the light, voxelises its
// surface at diagonal / Subdivs, refines quads larger than a voxel, lights
// it from eight dome directions (dome_colour, when the brightness is not 0)
// and the key light (key_colour), multiplies the lit colour into the old
// one (alpha kept), turns it back and optionally blurs ("Blur Volume",
// radius 0.015, amount 1). A grid that does not fit the memory budget
// leaves the mesh as it was, sets `failed` and posts the memory message.
class cMDF_clr_light_dome : public cMDF_category_color {
public:
    // The render settings' defaults: Subdivs 196, sun (255, 220, 210), sky
    // (150, 180, 255), tilt 15, rotation -45, brightness 0.25, blur after on.
    cMDF_clr_light_dome();
    cMDF_clr_light_dome(int32_t subdivs, const cColor_rgba& key_colour, const cColor_rgba& dome_colour, float tilt,
                        float rotation, float around_brightness, bool blur_after);
    cModificator* clone() const override;
    void apply(cMesh& mesh) override;
    char* description(char* buffer) override;

    cColor_rgba dome_colour{0, 0, 0, 0};
    cColor_rgba key_colour{0, 0, 0, 0};
};

// "Drawing 1.6" (7113), work mode 1, no parameters; set `light_direction`
// and `stroke_count` before applying. Nothing happens for a mesh without
// vertices or quads or for fewer than 4 strokes. Picks random faces (at
// most 20 x stroke_count picks) and adds a hatch stroke at the first corner
// of each whose normal n lies in -0.7 <= n . L <= 0.2 (normalising that
// normal in place), until stroke_count strokes are placed; then moves every
// vertex one unit against its normal and shades it by e = normal . L:
// |e| < 0.4 scales r, g, b by e^1.25 (0 for negative e), e < -0.95 blends
// towards white; alpha 255.
class cMDF_clr_drawing_renderstyle : public cMDF_category_color {
public:
    cMDF_clr_drawing_renderstyle();
    cModificator* clone() const override;
    void process(cMesh& mesh) override;
    char* description(char* buffer) override;

    cVec3 light_direction{0.0f, 0.0f, 1.0f};
    int32_t stroke_count = 0;
};

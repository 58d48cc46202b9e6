#pragma once
// The texture-coordinate kinds: plane, sphere, box and cylinder projections
// that write each vertex's uv, the matcap mapping from normals, and "UV to
// CRD", which lays a mesh out flat by its uv. None is listed in the
// catalogue: the help previews map their sample meshes with the box and the
// cylinder, the renderer maps its texture plane, its matcaps, its background
// sphere and its UV view with the others.
//
// Every kind runs through the shared pipeline in the per-vertex work mode:
// process_vertex reads only the vertex, the gizmo frame, the parameters and
// (matcap) the two axes its prepare stored, so the pass runs in parallel from
// 512 vertices without locks. Positions and normals are left alone except by
// "UV to CRD", which moves positions.
//
// In the formulas, (x, y, z) is the vertex position in the gizmo frame
// (cCoord_frame::to_local) and O, X, Y, Z are the frame's origin and unit
// axes. A scale or height of 0 writes 0 to the coordinate it would divide.
// Scales are not clamped: the renderer and the help presets go beyond the
// slider ranges on purpose.
#include "modifiers/categories.h"

// "UV Map Plane" (9101): float 0 "x scale" w, 1 "y scale" h (0..1);
// u = 1 - (x + w/2) / w, v = 1 - (y + h/2) / h.
class cMDF_uv_plane : public cMDF_category_uv_maps {
public:
    cMDF_uv_plane();  // scales 1, 1
    cMDF_uv_plane(float x_scale, float y_scale);
    cModificator* clone() const override;
    void scale_size_params(float factor) override;  // both scales
    void process_vertex(cMesh_vertex& v) override;
    void help_preset_start() override;  // 0, 0
    void help_preset_end() override;    // 3, 3
    char* description(char* buffer) override;
};

// "UV Map Sphere" (9102), no parameters: with d = p - O in world axes (the
// frame's orientation is not used), u = 1 - heading(d) / 360 and v = the angle
// of d from +z / 180. A point on the vertical axis through O has no heading
// and gets u = 0; O itself also gets v = 0.
class cMDF_uv_sphere : public cMDF_category_uv_maps {
public:
    explicit cMDF_uv_sphere(const cCoord_frame& frame = cCoord_frame());
    cModificator* clone() const override;
    void process_vertex(cMesh_vertex& v) override;
    char* description(char* buffer) override;
};

// "UV Map Box" (9103): float 0..2 "x scale", "y scale", "z scale" (0..1).
// Each vertex is projected along the frame axis its normal is closest to:
// Z when |n.Z| beats both others (s = x, t = y), else X when |n.X| beats both
// others (s = (p - O).(-Z), t = (p - O).Y), else Y, which takes every
// remaining tie (s = (p - O).(-X), t = (p - O).Z); u = (s + hs) / (2 hs),
// v = (t + ht) / (2 ht) with hs, ht half the scales of the axes s and t run along.
class cMDF_uv_box : public cMDF_category_uv_maps {
public:
    cMDF_uv_box();  // scales 1, 1, 1
    cMDF_uv_box(float x_scale, float y_scale, float z_scale);
    cModificator* clone() const override;
    void scale_size_params(float factor) override;  // all three scales
    void process_vertex(cMesh_vertex& v) override;
    void help_preset_start() override;  // 1, 1, 1
    void help_preset_end() override;    // 3, 3, 3
    char* description(char* buffer) override;
};

// "UV Map Cylinder" (9104): float 0 "height" H (1, 0..1) along the frame's Z;
// u = (z + H/2) / H, v = 1 - heading(x, y) / 360. A point on the axis has no
// heading: it is taken as 0, so v = 1. Its help sample is the cylinder (kind 4).
class cMDF_uv_cylinder : public cMDF_category_uv_maps {
public:
    cMDF_uv_cylinder();
    cModificator* clone() const override;
    void scale_size_params(float factor) override;  // the height
    void process_vertex(cMesh_vertex& v) override;
    int help_input_kind() override;
    void help_preset_start() override;  // 0
    void help_preset_end() override;    // 3
    char* description(char* buffer) override;
};

// "UV to CRD" (9130): float 0 "radius" r (100, 0..100), 1 "mix" (1, 0..1,
// not used by the mapping); p := (u r - r/2, v r - r/2, 0), so uv in 0..1
// become an r x r square centred on the origin in the xy plane.
class cMDF_uv_to_crd : public cMDF_category_uv_maps {
public:
    cMDF_uv_to_crd();
    float* size_param() override;  // "radius"
    cModificator* clone() const override;
    void process_vertex(cMesh_vertex& v) override;
    char* description(char* buffer) override;
};

// "UV Matcap" (9140), no parameters: prepare stores the frame's unit X and Y
// (the frame is the camera the renderer built it from); then
// u = (n . matcap_x) 0.5 + 0.5 and v = 0.5 - (n . matcap_y) 0.5, with the
// normal as stored (unit normals give 0..1).
class cMDF_uv_matcap : public cMDF_category_uv_maps {
public:
    explicit cMDF_uv_matcap(const cCoord_frame& frame = cCoord_frame());
    cModificator* clone() const override;
    void prepare(cMesh& mesh) override;
    void process_vertex(cMesh_vertex& v) override;

    cVec3 matcap_x{0.0f, 0.0f, 0.0f};
    cVec3 matcap_y{0.0f, 0.0f, 0.0f};
};

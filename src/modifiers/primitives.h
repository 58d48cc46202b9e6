#pragma once
// The primitive (Create category) modifiers built on the vertex lattice and
// on rings of vertices: the plane, the box, the sphere, the circle and the
// cylinder.
//
// A primitive adds a new mesh instead of changing the target's vertices:
// `process` fills the modifier's `output` mesh from the current parameter
// values and the shared apply pipeline appends it to the target. Nothing is
// kept between applications. The plane and the box are built in the gizmo
// frame's local coordinates and mapped into the world at the end
// (`cMesh::transform_by_frame`); the circle and the cylinder place their
// points in world coordinates from the gizmo origin and its unit axes.
//
// Loop counts are clamped on reading only, and code may set any value: a
// count below 1 adds nothing (the box would address lattice cell -1, the
// ring step would be 0 or negative), and a ring count above 360 is read as
// 360 (one degree per vertex, the finest integer step).
//
// The default constructors build the catalogue entries; the others are the
// ones code that builds geometry directly calls: the frame first, then the
// parameters in declaration order.
#include <cstddef>
#include <cstdint>

#include "modifiers/categories.h"

// "Plane" (1002): float 0 "x scale", 1 "y scale" (0..FLT_MAX); int 0
// "x segs", 1 "y segs" (1..128). A lattice of x segs x y segs quads in the
// frame's XY plane, centred on the gizmo origin.
class cMDF_create_plane : public cMDF_category_create {
public:
    cMDF_create_plane();
    cMDF_create_plane(const cCoord_frame& frame, float x_scale, float y_scale, int32_t x_segs, int32_t y_segs);
    cModificator* clone() const override;
    bool draw_gizmo() override;
    void scale_size_params(float factor) override;  // both scales
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Box" (1003): float 0..2 "x scale", "y scale", "z scale" (0..FLT_MAX); int
// 0..2 "x segs", "y segs", "z segs" (1..128); bool 0 "Separate mesh of sides".
// A closed box centred on the gizmo origin with flat normals: shared corners
// (a welded box) or, with separate sides, one vertex set per pair of
// opposite sides (hard edges). 2(nx ny + ny nz + nx nz) quads.
class cMDF_create_box : public cMDF_category_create {
public:
    cMDF_create_box();
    // Stores x, y and z times the factor.
    cMDF_create_box(const cCoord_frame& frame, float x, float y, float z, int32_t x_segs, int32_t y_segs,
                    int32_t z_segs, float factor, bool separate);
    cModificator* clone() const override;
    bool draw_gizmo() override;
    void scale_size_params(float factor) override;  // the three scales
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Sphere" (1004): float 0 "Radius" (0..FLT_MAX); int 0 "segments"
// (2..128). A welded box of side Radius with n segments per edge, spherified
// onto the radius about the gizmo origin O, normals from O: 6n^2 quads and
// 6n^2 + 2 vertices. Texture coordinates from the direction of p - O (u the
// heading / 360, v the angle to Z / 180), so a sphere maps the same
// wherever it stands; the poles and a zero radius, whose heading is
// undefined, get 0.
class cMDF_create_sphere : public cMDF_category_create {
public:
    cMDF_create_sphere();
    cMDF_create_sphere(const cCoord_frame& frame, float radius, int32_t segments);
    float* size_param() override;  // "Radius"
    cModificator* clone() const override;
    bool draw_gizmo() override;
    bool draw_gizmo_extra() override;
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Circle" (1001, not in the catalogue): float 0 "Radius" (0..FLT_MAX), 1
// "Z Rotate" (0..360); int 0 "Segments" (1..128). A flat disc in the frame's
// XY plane through the gizmo origin: a ring of vertices at the integer angle
// step (ring_vertex_count), closed by fill_ring_with_quads, normals along
// the frame's Z.
class cMDF_create_circle : public cMDF_category_create {
public:
    cMDF_create_circle();
    cMDF_create_circle(const cCoord_frame& frame, float radius, int32_t segments, float z_rotate);
    float* size_param() override;  // "Radius"
    cModificator* clone() const override;
    bool draw_gizmo() override;
    bool draw_gizmo_extra() override;
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Cylinder" (1005): float 0 "Radius", 1 "Height" (0..FLT_MAX), 2 "Taper"
// (0..1), 3 "Taper pow" (0..4); int 0 "Segments R" (3..128), 1 "Segments H"
// (1..128); bool 0 "Chamfered". Two rings stitched by build_cylinder_faces,
// cut into height segments, turned by -180/n degrees about the frame's Z so
// that a flat side faces the frame's X, optionally chamfered and tapered,
// welded and smoothed at 30 degrees.
class cMDF_create_cylinder : public cMDF_category_create {
public:
    cMDF_create_cylinder();
    cMDF_create_cylinder(const cCoord_frame& frame, float radius, float height, int32_t segments_r, int32_t segments_h,
                         bool chamfered, float taper, float taper_pow);
    cModificator* clone() const override;
    bool draw_gizmo() override;
    bool draw_gizmo_extra() override;
    void scale_size_params(float factor) override;  // radius and height
    void process(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// The integer angle step of a ring of `segments` (360 div n, with n clamped
// to 360 from above), 0 for a count below 1.
int32_t ring_angle_step(int32_t segments);
// Vertices of that ring: the angles 0, s, 2s, ... below 360, that is
// ceil(360 / s) (7 segments: s = 51, 8 vertices); 0 for a count below 1.
size_t ring_vertex_count(int32_t segments);

// Closes the ring of the mesh's V vertices (indices 0..V-1) with quads
// stitched from both ends: (i, i+1, V-2-i, V-1-i) for i < V/2. The last
// quad is degenerate for an even V ((V/2-1, V/2, V/2-1, V/2)) and a
// triangle for an odd V; one vertex gives nothing. The quads are written as
// they are, degenerate ones included (welding drops those later). Room is
// reserved first: on running out of memory the error propagates and the
// faces are unchanged.
void fill_ring_with_quads(cMesh& mesh);

// The faces of two rings of k = V/2 vertices each (bottom 0..k-1, top
// k..2k-1): the bottom cap (c, c+1, k-2-c, k-1-c) for c < V/4 when V >= 4,
// the sides (e, e+k, e+k+1, e+1) for e = 0..k-2 and the closing (k-1, 2k-1,
// k, 0) when k != 1, and the top cap (2k-1-u, 2k-2-u, k+1+u, k+u) for
// u < V/4. Written as they are, like fill_ring_with_quads.
void build_cylinder_faces(cMesh& mesh);

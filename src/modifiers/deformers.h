#pragma once
// The parametric deformers: modifiers of the "Deform" category that move
// every vertex by a closed formula of its position or normal, placed and
// scaled by the gizmo frame. "Inflate details" first measures how densely
// the vertices lie around each vertex.
//
// Notation of the comments below: O is the gizmo origin, X, Y, Z its unit
// axes, (x, y, z) the local coordinates of a point (cCoord_frame::to_local),
// "back to world" is O + X x' + Y y' + Z z', G is "Gizmo size" (float 0 of
// the category), angles are in degrees.
//
// All but "Inflate details" run through the shared apply pipeline in the
// per-vertex work mode; the pipeline recomputes the normals afterwards
// (normals_after of the category). The kinds that override deform_point also
// bend the mesh's paths (the base deform_path moves every path frame point
// through deform_point). deform_point and process_vertex are called from the
// pipeline's parallel loop: they read the parameters, the gizmo and the
// axes cached by prepare, and write only the point or vertex given.
//
// A "Gizmo size" of 0 leaves the points of Move smooth, Bend, Twist, Taper,
// Wave and Gravity unchanged (their formulas divide by G).
//
// Every class is usable as a temporary: construct it, set parameters and
// gizmo, apply it to a mesh.
#include <cstdint>

#include "modifiers/categories.h"

class cVoxel_grid;

// The gizmo's origin, unit axes and the normals of its three axis planes,
// formed once per application instead of at every point. local() gives the
// same bits as cCoord_frame::to_local; world() maps local coordinates back
// (O + X x + Y y + Z z).
struct cGizmo_axes {
    cVec3 origin{0, 0, 0};
    cVec3 x{0, 0, 0}, y{0, 0, 0}, z{0, 0, 0};
    cVec3 nx{0, 0, 0}, ny{0, 0, 0}, nz{0, 0, 0};

    cGizmo_axes() = default;
    explicit cGizmo_axes(const cCoord_frame& frame);

    cVec3 local(const cVec3& p) const
    {
        const cVec3 rel = p - origin;
        auto height = [&](const cVec3& n, const cVec3& along) {
            const cVec3 q = p - n * rel.dot(n);
            return (p - q).dot(along);
        };
        return {height(nx, x), height(ny, y), height(nz, z)};
    }
    cVec3 world(const cVec3& l) const { return origin + x * l.x + y * l.y + z * l.z; }
};

// The axes of the frame the cache was last refreshed with. get() hands out
// the cached axes while the gizmo is still that frame and otherwise forms
// them into the scratch record (the pipeline moves the gizmo to the selection
// centre after prepare in the selection tool modes; the voxel passes call
// deform_point without prepare). refresh runs on one thread, before the loop.
class cGizmo_axes_cache {
public:
    void refresh(const cCoord_frame& frame);
    bool matches(const cCoord_frame& frame) const;
    const cGizmo_axes& get(const cCoord_frame& frame, cGizmo_axes& scratch) const;

private:
    cCoord_frame key_;
    cGizmo_axes axes_;
    bool valid_ = false;
};

// "Move smooth" 2001: d = |p - O|; p += Percent * max(1 - d / G, 0) * G
// along X, Y or Z ("Axis (X/Y/Z)" 0, 1, 2). The gizmo origin moves by
// Percent * G, points at distance G or more stay put.
class cMDF_affect_region : public cMDF_category_parametric_deformers {
public:
    // float 1 "Percent" (-5..5), int 0 "Axis (X/Y/Z)" (0..2).
    explicit cMDF_affect_region(const cCoord_frame& frame = cCoord_frame(), float gizmo_size = 1.0f,
                                float percent = 0.0f, int32_t axis = 2);
    cModificator* clone() const override;
    bool draw_gizmo_extra() override;
    void prepare(cMesh& mesh) override;
    void voxel_prepare(cVoxel_grid& grid) override;
    void deform_point(cVec3& p) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;

private:
    cGizmo_axes_cache axes_;
};

// "Bend" 2007: t = z / G (at least 0 with "2 side" off); F = the gizmo turned
// about its own Z by "Rotate"; p turns about F's axis lines by
// (0, "Bend angle" * t, (x / G + y / G) * "Skew" * 0.5).
class cMDF_bend : public cMDF_category_parametric_deformers {
public:
    // float 1 "Bend angle", 2 "Rotate", 3 "Skew" (each -360..360), bool 0 "2 side".
    explicit cMDF_bend(const cCoord_frame& frame = cCoord_frame(), float gizmo_size = 1.0f, float bend_angle = 0.0f,
                       float rotate = 0.0f, float skew = 0.0f, bool two_side = true);
    cModificator* clone() const override;
    bool draw_gizmo_extra() override;
    void prepare(cMesh& mesh) override;
    void voxel_prepare(cVoxel_grid& grid) override;
    void deform_point(cVec3& p) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;

private:
    void refresh();
    // F for the current gizmo and "Rotate": the cached one when they are unchanged.
    cCoord_frame bend_frame() const;

    cGizmo_axes_cache axes_;
    cCoord_frame turned_;
    float turned_rotate_ = 0.0f;
};

// "Twist" 2004: p turns about the gizmo's axis lines by (-Angle * x / G, 0, 0)
// for axis 0, (0, Angle * y / G, 0) for axis 1, (0, 0, Angle * z / G) for
// axis 2, with (x, y, z) the point's local coordinates; for the default
// frame at the world origin this is the world form (local x = world -x).
class cMDF_twist : public cMDF_category_parametric_deformers {
public:
    // int 0 "Axis (X/Y/Z)" (0..2), float 1 "Angle" (-360..360).
    explicit cMDF_twist(const cCoord_frame& frame = cCoord_frame(), float gizmo_size = 1.0f, int32_t axis = 2,
                        float angle = 0.0f);
    cModificator* clone() const override;
    bool draw_gizmo_extra() override;
    void prepare(cMesh& mesh) override;
    void voxel_prepare(cVoxel_grid& grid) override;
    void deform_point(cVec3& p) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;

private:
    cGizmo_axes_cache axes_;
};

// "Taper" 2008: f = 1 - 2 * Amount * z / G; back to world with (x f, y f, z).
class cMDF_taper : public cMDF_category_parametric_deformers {
public:
    // float 1 "Amount" (-FLT_MAX..FLT_MAX).
    explicit cMDF_taper(const cCoord_frame& frame = cCoord_frame(), float gizmo_size = 1.0f, float amount = 1.0f);
    cModificator* clone() const override;
    bool draw_gizmo_extra() override;
    void prepare(cMesh& mesh) override;
    void voxel_prepare(cVoxel_grid& grid) override;
    void deform_point(cVec3& p) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;

private:
    cGizmo_axes_cache axes_;
};

// "Wave" 2009: the height z is scaled by the sines of the wave lengths times
// x and y: z1 = (sin(XL G (x / G)) + 1) z 0.5 XA + (1 - XA) z, likewise z2
// from z1 with YL, y and YA; back to world with (x, y, z2).
class cMDF_wave : public cMDF_category_parametric_deformers {
public:
    // G 1; float 1 "X - Wawe length", 2 "Y - Wawe length" = wave_length,
    // 3 "X - Amplitude", 4 "Y - Amplitude" = amplitude (each 0..1).
    explicit cMDF_wave(const cCoord_frame& frame = cCoord_frame(), float wave_length = 1.0f, float amplitude = 0.5f);
    cModificator* clone() const override;
    bool draw_gizmo_extra() override;
    void prepare(cMesh& mesh) override;
    void voxel_prepare(cVoxel_grid& grid) override;
    void deform_point(cVec3& p) override;
    // The start preset's wave length 2 lies outside the range: presets are not clamped.
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;

private:
    cGizmo_axes_cache axes_;
};

// "Spherify" 2005: v = p - O, s = v at length G (a zero v stays zero);
// p = O + v (1 - Percent) + s Percent. At Percent 1 every point lies on the
// sphere of radius G about O. The Sphere primitive and the alpha-map
// generator apply temporary ones.
class cMDF_spherify : public cMDF_category_parametric_deformers {
public:
    // float 1 "Percent" (-1..1).
    explicit cMDF_spherify(const cCoord_frame& frame = cCoord_frame(), float gizmo_size = 1.0f, float percent = 0.0f);
    cModificator* clone() const override;
    bool draw_gizmo_extra() override;
    void deform_point(cVec3& p) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Spherify XYZ" 2010, in the point's local coordinates l: q = (fx lx,
// fy ly, fz lz), s = q at length G, l'_i = ((1 - P) q_i + P s_i) f_i +
// (1 - f_i) l_i; back to world. With all three factors 1 it is Spherify.
class cMDF_spherify_2 : public cMDF_category_parametric_deformers {
public:
    // float 1 "Percent" (-1..1), 2 "X", 3 "Y", 4 "Z" (each 0..1).
    explicit cMDF_spherify_2(const cCoord_frame& frame = cCoord_frame(), float gizmo_size = 1.0f,
                             float percent = 0.0f, float x = 1.0f, float y = 1.0f, float z = 1.0f);
    cModificator* clone() const override;
    bool draw_gizmo_extra() override;
    void prepare(cMesh& mesh) override;
    void voxel_prepare(cVoxel_grid& grid) override;
    void deform_point(cVec3& p) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;

private:
    cGizmo_axes_cache axes_;
};

// "Gravity" 2002: d = |p - O|; the position moves by (0, 0, -Percent (1 -
// d / G) G) in world coordinates, without a clamp (points farther than G
// move up). The normal is left to the pipeline.
class cMDF_gravity : public cMDF_category_parametric_deformers {
public:
    // float 1 "Percent" (-3..3).
    explicit cMDF_gravity(const cCoord_frame& frame = cCoord_frame(), float gizmo_size = 1.0f, float percent = 0.0f);
    cModificator* clone() const override;
    bool draw_gizmo_extra() override;
    void process_vertex(cMesh_vertex& v) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Inflat directional" 2303: with c = n . Z, the position moves along the
// normal n by (c + 1) Front, then by (1 - c) Back (each as a length). Float
// 0 is "Front Intensity (abs)" in place of "Gizmo size" (and is what
// scale_size_params scales).
class cMDF_windMesh : public cMDF_category_parametric_deformers {
public:
    // float 0 "Front Intensity (abs)", 1 "Back Intensity (abs)" (each -FLT_MAX..FLT_MAX).
    explicit cMDF_windMesh(const cCoord_frame& frame = cCoord_frame(), float front = 0.0f, float back = 0.0f);
    cModificator* clone() const override;
    void prepare(cMesh& mesh) override;
    void process_vertex(cMesh_vertex& v) override;
    bool help_smooth_normals() override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;

private:
    cGizmo_axes_cache axes_;
};

// "Flatten" 2003: the local coordinate of the axis ("Axis (X/Y/Z)" 0, 1, 2)
// times 1 - Percent; back to world. The stroke flattening applies temporary
// ones at the flatten frame.
class cMDF_flatten : public cMDF_category_parametric_deformers_2 {
public:
    // float 0 "Percent" (0..1), int 0 "Axis (X/Y/Z)" (0..2).
    explicit cMDF_flatten(const cCoord_frame& frame = cCoord_frame(), float percent = 0.0f, int32_t axis = 2);
    cModificator* clone() const override;
    bool draw_gizmo() override;
    void prepare(cMesh& mesh) override;
    void voxel_prepare(cVoxel_grid& grid) override;
    void deform_point(cVec3& p) override;
    void help_preset_end() override;
    char* description(char* buffer) override;

private:
    cGizmo_axes_cache axes_;
};

// "Inflat" 2006: the position moves along its normal by "Intensity (abs)"
// (negative inward; a zero normal moves nothing). The gizmo stays the
// default frame.
class cMDF_inflat_abs : public cMDF_category_parametric_deformers_2 {
public:
    // float 0 "Intensity (abs)" (-FLT_MAX..FLT_MAX).
    explicit cMDF_inflat_abs(float intensity = 0.0f);
    cModificator* clone() const override;
    bool draw_gizmo() override;
    void process_vertex(cMesh_vertex& v) override;
    bool help_smooth_normals() override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// "Inflate details" 2304: replaces the pipeline. With D the diagonal of the
// mesh's bounds (paths included) and c = max(D * "Detail Size", 0.001), the
// vertices are marked in a voxel grid of cells of edge c over the bounds;
// each vertex then moves along its normal n (as stored) by n H c rho for
// "Height" H >= 0 and by n (-H) c (1 - rho) for H < 0, rho being the
// fraction of marked voxels in the 3 x 3 x 3 block around its voxel. An axis
// of zero extent gets one cell of edge c. A grid beyond the memory budget
// leaves the mesh unchanged, sets `failed` and posts the memory message.
// Linear in the vertex count plus the grid size; parallel from 512 vertices.
class cMDF_inflate_details : public cMDF_category_parametric_deformers_2 {
public:
    // float 0 "Detail Size" (0..0.05), 1 "Height" (-3..3).
    cMDF_inflate_details();
    cModificator* clone() const override;
    void apply(cMesh& mesh) override;
    void help_preset_start() override;
    void help_preset_end() override;
    char* description(char* buffer) override;
};

// The symmetry and spherify step of the alpha-map generator on its working
// mesh: a Symmetry (id 8002) with the default frame, "Z mirror" on and
// "Y Radial" = radial_count (the other mirrors off, the other radials 1,
// percent 1, no slice); then, when spherify_percent is not 0, a Spherify
// with the default frame, "Gizmo size" 100 and "Percent" spherify_percent;
// then, when radial_count > 1 and bit 0 of flags is clear, a turn of the
// mesh by 180 / radial_count degrees about Y (half a radial sector).
void apply_symmetry_and_spherify(cMesh& mesh, int32_t radial_count, float spherify_percent, uint32_t flags);

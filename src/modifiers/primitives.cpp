// The plane, box, sphere, circle and cylinder primitives, the ring stitching they
// share and the circle outline of a mesh.
//
// Memory: the builders let the kernel's out-of-memory errors propagate out
// of `process`; the apply pipeline catches them, marks the modifier failed
// and appends nothing, so the target keeps what it had.
#include "modifiers/primitives.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "foundation/scalar.h"
#include "foundation/geometry.h"
#include "mesh/mesh_memory.h"
#include "mesh/vertex_lattice.h"
#include "modifiers/deformers.h"
#include "modifiers/normals_modifiers.h"

namespace {

// The pipeline empties `output` after every apply; a leftover of a direct
// call that stopped half way must not be flipped or mapped a second time.
void start_output(cMesh& output) { output.clear(false, true, false); }

void init_lattice(cVertex_lattice& lattice, int32_t nx, int32_t ny, int32_t nz)
{
    if (!lattice.init(nx, ny, nz)) throw std::bad_alloc();
}

// One normal for the four corners of the mesh's last quad (corners outside
// the vertex array are skipped). A later face sharing a corner overwrites it.
void set_last_quad_normal(cMesh& mesh, const cVec3& normal)
{
    if (mesh.quads.size() < 4) return;
    const uint32_t* q = &mesh.quads[mesh.quads.size() - 4];
    for (int k = 0; k < 4; ++k)
        if (q[k] < mesh.vertices.size()) mesh.vertices[q[k]].normal = normal;
}

// Appends the four indices as they are: the ring builders keep their
// degenerate closing quads, which cMesh::add_quad would refuse.
inline void push_quad(cMesh& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    mesh.quads.insert(mesh.quads.end(), {a, b, c, d});
}

// cMesh::compact changes nothing (beyond storage) when every vertex is a
// corner of some complete face and no face is removed; that is the usual
// state after a cut, and checking it costs one pass without allocations.
bool compact_would_change(const cMesh& mesh, std::vector<uint8_t>& used)
{
    if (mesh.quads.size() % 4 != 0) return true;
    used.assign(mesh.vertices.size(), 0);
    for (uint32_t index : mesh.quads) {
        if (index == k_removed_index) return true;
        if (index < used.size()) used[index] = 1;
    }
    return std::find(used.begin(), used.end(), 0) != used.end();
}

// (base)^(exponent) in double, rounded to float.
float power(float base, float exponent)
{
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(exponent)));
}

} // namespace

// ---- rings ------------------------------------------------------------------------

int32_t ring_angle_step(int32_t segments)
{
    if (segments < 1) return 0;
    return 360 / std::min(segments, 360);
}

size_t ring_vertex_count(int32_t segments)
{
    const int32_t s = ring_angle_step(segments);
    if (s == 0) return 0;
    return static_cast<size_t>((360 + s - 1) / s);
}

void fill_ring_with_quads(cMesh& mesh)
{
    const size_t v = mesh.vertices.size();
    if (v > 0xFFFFFFFFu) throw std::length_error("ring vertex indices");
    const uint32_t n = static_cast<uint32_t>(v);
    mesh.reserve_quads(mesh.quads.size() + static_cast<size_t>(n / 2) * 4);
    for (uint32_t i = 0; i < n / 2; ++i) push_quad(mesh, i, i + 1, n - 2 - i, n - 1 - i);
    mesh.vbo_current = 0;
}

void build_cylinder_faces(cMesh& mesh)
{
    const size_t v = mesh.vertices.size();
    if (v > 0xFFFFFFFFu) throw std::length_error("ring vertex indices");
    const uint32_t total = static_cast<uint32_t>(v), k = total / 2;
    if (k == 0) return;
    const uint32_t caps = total >= 4 ? total / 4 : 0;
    const uint32_t sides = k != 1 ? k : 0;
    const uint32_t top = total / 4;
    mesh.reserve_quads(mesh.quads.size() + (static_cast<size_t>(caps) + sides + top) * 4);
    for (uint32_t c = 0; c < caps; ++c) push_quad(mesh, c, c + 1, k - 2 - c, k - 1 - c);
    if (sides) {
        for (uint32_t e = 0; e + 1 < k; ++e) push_quad(mesh, e, e + k, e + k + 1, e + 1);
        push_quad(mesh, k - 1, 2 * k - 1, k, 0);
    }
    for (uint32_t u = 0; u < top; ++u) push_quad(mesh, 2 * k - 1 - u, 2 * k - 2 - u, k + 1 + u, k + u);
    mesh.vbo_current = 0;
}

// ---- Plane ------------------------------------------------------------------------

cMDF_create_plane::cMDF_create_plane() : cMDF_create_plane(cCoord_frame(), 1.0f, 1.0f, 1, 1) {}

cMDF_create_plane::cMDF_create_plane(const cCoord_frame& frame, float x_scale, float y_scale, int32_t x_segs,
                                     int32_t y_segs)
    : cMDF_category_create(frame)
{
    set_name_and_id("Plane", 1002);
    float_params.add_float_param(0, "x scale", x_scale, 0.0f, k_largest_float);
    float_params.add_float_param(1, "y scale", y_scale, 0.0f, k_largest_float);
    int_params.add_int_param(0, "x segs", x_segs, 1, 128);
    int_params.add_int_param(1, "y segs", y_segs, 1, 128);
}

cModificator* cMDF_create_plane::clone() const { return copy_or_null(*this); }

void cMDF_create_plane::scale_size_params(float factor)
{
    for (uint32_t i = 0; i < 2; ++i) float_params[i].set(float_params[i].get() * factor);
}

void cMDF_create_plane::process(cMesh&)
{
    start_output(output);
    const int32_t nx = int_params[0].get(), ny = int_params[1].get();
    if (nx < 1 || ny < 1) return;
    const float x = float_params[0].get(), y = float_params[1].get();
    const float dx = x / static_cast<float>(nx), dy = y / static_cast<float>(ny);
    cVertex_lattice lattice;
    init_lattice(lattice, nx, ny, 1);
    output.reserve_vertices((static_cast<size_t>(nx) + 1) * (static_cast<size_t>(ny) + 1));
    output.reserve_quads(static_cast<size_t>(nx) * static_cast<size_t>(ny) * 4);
    for (int32_t i = 0; i < nx; ++i)
        for (int32_t j = 0; j < ny; ++j) lattice.add_cell_face(i, j, 0, output, 4, dx, dy, 0.0f, nullptr);
    output.flip_faces();
    output.compute_normals(false);
    output.translate({-x / 2.0f, -y / 2.0f, 0.0f});
    output.transform_by_frame(gizmo, true, 1.0f);
}

void cMDF_create_plane::help_preset_start()
{
    float_params[0].set(0.0f);
    float_params[1].set(1.0f);
    int_params[0].set(1);
    int_params[1].set(1);
}

void cMDF_create_plane::help_preset_end()
{
    float_params[0].set(1.0f);
    float_params[1].set(1.0f);
    int_params[0].set(5);
    int_params[1].set(5);
}

char* cMDF_create_plane::description(char* buffer) { return text_copy(buffer, "flat plane."); }

// ---- Box --------------------------------------------------------------------------

cMDF_create_box::cMDF_create_box() : cMDF_create_box(cCoord_frame(), 1.0f, 1.0f, 1.0f, 1, 1, 1, 1.0f, true) {}

cMDF_create_box::cMDF_create_box(const cCoord_frame& frame, float x, float y, float z, int32_t x_segs, int32_t y_segs,
                                 int32_t z_segs, float factor, bool separate)
    : cMDF_category_create(frame)
{
    set_name_and_id("Box", 1003);
    float_params.add_float_param(0, "x scale", x * factor, 0.0f, k_largest_float);
    float_params.add_float_param(1, "y scale", y * factor, 0.0f, k_largest_float);
    float_params.add_float_param(2, "z scale", z * factor, 0.0f, k_largest_float);
    int_params.add_int_param(0, "x segs", x_segs, 1, 128);
    int_params.add_int_param(1, "y segs", y_segs, 1, 128);
    int_params.add_int_param(2, "z segs", z_segs, 1, 128);
    bool_params.add_bool_param(0, "Separate mesh of sides", separate ? 1 : 0, 0, 1);
}

cModificator* cMDF_create_box::clone() const { return copy_or_null(*this); }

void cMDF_create_box::scale_size_params(float factor)
{
    for (uint32_t i = 0; i < 3; ++i) float_params[i].set(float_params[i].get() * factor);
}

void cMDF_create_box::process(cMesh&)
{
    start_output(output);
    const int32_t nx = int_params[0].get(), ny = int_params[1].get(), nz = int_params[2].get();
    if (nx < 1 || ny < 1 || nz < 1) return;
    const float x = float_params[0].get(), y = float_params[1].get(), z = float_params[2].get();
    const float dx = x / static_cast<float>(nx), dy = y / static_cast<float>(ny), dz = z / static_cast<float>(nz);
    const bool separate = bool_params[0].get() != 0;
    const size_t sx = static_cast<size_t>(nx), sy = static_cast<size_t>(ny), sz = static_cast<size_t>(nz);

    // Each normal is the face's outward axis in the frame's own coordinates;
    // the final transform maps it into the world together with the points.
    // With separate sides every pair of opposite sides has its own lattice
    // and mesh, so corners are shared only inside the pair.
    cVertex_lattice lattice;
    init_lattice(lattice, nx, ny, nz);
    cMesh z_sides, x_sides, y_sides;
    cMesh& zm = separate ? z_sides : output;
    cMesh& xm = separate ? x_sides : output;
    cMesh& ym = separate ? y_sides : output;
    if (separate) {
        z_sides.reserve_vertices(2 * (sx + 1) * (sy + 1));
        z_sides.reserve_quads(8 * sx * sy);
    } else {
        output.reserve_vertices((sx + 1) * (sy + 1) * (sz + 1) - (sx - 1) * (sy - 1) * (sz - 1));
        output.reserve_quads(8 * (sx * sy + sy * sz + sx * sz));
    }
    for (int32_t i = 0; i < nx; ++i)
        for (int32_t j = 0; j < ny; ++j) {
            lattice.add_cell_face(i, j, 0, zm, 5, dx, dy, dz, nullptr);
            set_last_quad_normal(zm, {0.0f, 0.0f, -1.0f});
            lattice.add_cell_face(i, j, nz - 1, zm, 4, dx, dy, dz, nullptr);
            set_last_quad_normal(zm, {0.0f, 0.0f, 1.0f});
        }
    if (separate) {
        init_lattice(lattice, nx, ny, nz);
        x_sides.reserve_vertices(2 * (sy + 1) * (sz + 1));
        x_sides.reserve_quads(8 * sy * sz);
    }
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t k = 0; k < nz; ++k) {
            lattice.add_cell_face(0, j, k, xm, 0, dx, dy, dz, nullptr);
            set_last_quad_normal(xm, {-1.0f, 0.0f, 0.0f});
            lattice.add_cell_face(nx - 1, j, k, xm, 1, dx, dy, dz, nullptr);
            set_last_quad_normal(xm, {1.0f, 0.0f, 0.0f});
        }
    if (separate) {
        init_lattice(lattice, nx, ny, nz);
        y_sides.reserve_vertices(2 * (sx + 1) * (sz + 1));
        y_sides.reserve_quads(8 * sx * sz);
    }
    for (int32_t i = 0; i < nx; ++i)
        for (int32_t k = 0; k < nz; ++k) {
            lattice.add_cell_face(i, 0, k, ym, 2, dx, dy, dz, nullptr);
            set_last_quad_normal(ym, {0.0f, -1.0f, 0.0f});
            lattice.add_cell_face(i, ny - 1, k, ym, 3, dx, dy, dz, nullptr);
            set_last_quad_normal(ym, {0.0f, 1.0f, 0.0f});
        }
    if (separate) {
        // cMesh::append reports its own failure; the pipeline then appends nothing.
        if (!output.append_all({&z_sides, &x_sides, &y_sides}, false)) {
            failed = 1;
            return;
        }
    }
    output.flip_faces();
    output.translate({-x / 2.0f, -y / 2.0f, -z / 2.0f});
    output.transform_by_frame(gizmo, true, 1.0f);
}

void cMDF_create_box::help_preset_start()
{
    float_params[0].set(1.0f);
    float_params[1].set(1.0f);
    float_params[2].set(0.0f);
    for (uint32_t i = 0; i < 3; ++i) int_params[i].set(1);
}

void cMDF_create_box::help_preset_end()
{
    for (uint32_t i = 0; i < 3; ++i) {
        float_params[i].set(1.0f);
        int_params[i].set(5);
    }
}

char* cMDF_create_box::description(char* buffer) { return text_copy(buffer, "box."); }

// ---- Sphere -------------------------------------------------------------------------

cMDF_create_sphere::cMDF_create_sphere() : cMDF_create_sphere(cCoord_frame(), 1.0f, 6) {}

cMDF_create_sphere::cMDF_create_sphere(const cCoord_frame& frame, float radius, int32_t segments)
    : cMDF_category_create(frame)
{
    set_name_and_id("Sphere", 1004);
    float_params.add_float_param(0, "Radius", radius, 0.0f, k_largest_float);
    int_params.add_int_param(0, "segments", segments, 2, 128);
}

float* cMDF_create_sphere::size_param() { return float_params[0].value_ptr; }

cModificator* cMDF_create_sphere::clone() const { return copy_or_null(*this); }

void cMDF_create_sphere::process(cMesh&)
{
    start_output(output);
    const float radius = float_params[0].get();
    const int32_t n = int_params[0].get();
    if (n < 1) return;

    // Each step runs its own full pipeline on the output mesh; a failed step
    // has posted its message already and the sphere appends nothing.
    cMDF_create_box box(gizmo, radius, radius, radius, n, n, n, 1.0f, false);
    box.apply(output);
    if (box.failed) {
        failed = 1;
        return;
    }
    cMDF_spherify spherify(gizmo, radius, 1.0f);
    spherify.apply(output);
    cMDF_nrm_from_crd normals(gizmo);
    normals.apply(output);
    if (spherify.failed || normals.failed) {
        failed = 1;
        return;
    }

    const cVec3 o = gizmo.origin;
    for (cMesh_vertex& v : output.vertices) {
        const cVec3 d = v.position - o;
        const float u = d.x == 0.0f && d.y == 0.0f ? 0.0f : d.heading_deg() / 360.0f;
        const float w = d.x == 0.0f && d.y == 0.0f && d.z == 0.0f ? 0.0f : d.angle_to_z_deg() / 180.0f;
        v.uv[0] = std::isfinite(u) ? u : 0.0f;
        v.uv[1] = std::isfinite(w) ? w : 0.0f;
    }
}

void cMDF_create_sphere::help_preset_start()
{
    float_params[0].set(0.0f);
    int_params[0].set(2);
}

void cMDF_create_sphere::help_preset_end()
{
    float_params[0].set(0.7f);
    int_params[0].set(12);
}

char* cMDF_create_sphere::description(char* buffer) { return text_copy(buffer, "sphere."); }

// ---- Circle -----------------------------------------------------------------------

cMDF_create_circle::cMDF_create_circle() : cMDF_create_circle(cCoord_frame(), 1.0f, 12, 0.0f) {}

cMDF_create_circle::cMDF_create_circle(const cCoord_frame& frame, float radius, int32_t segments, float z_rotate)
    : cMDF_category_create(frame)
{
    set_name_and_id("Circle", 1001);
    float_params.add_float_param(0, "Radius", radius, 0.0f, k_largest_float);
    float_params.add_float_param(1, "Z Rotate", z_rotate, 0.0f, 360.0f);
    int_params.add_int_param(0, "Segments", segments, 1, 128);
}

float* cMDF_create_circle::size_param() { return float_params[0].value_ptr; }

cModificator* cMDF_create_circle::clone() const { return copy_or_null(*this); }

void cMDF_create_circle::process(cMesh&)
{
    start_output(output);
    const int32_t step = ring_angle_step(int_params[0].get());
    if (step == 0) return;
    const float radius = float_params[0].get(), turn = float_params[1].get();
    const cVec3 o = gizmo.origin, ax = gizmo.x_axis(1.0f), ay = gizmo.y_axis(1.0f), az = gizmo.z_axis(1.0f);
    output.reserve_vertices(ring_vertex_count(int_params[0].get()));
    for (int32_t a = 0; a < 360; a += step) {
        const float angle = turn + static_cast<float>(a);
        cMesh_vertex v;
        v.init_pos_normal(o + ax * (cos_deg(angle) * radius) + ay * (sin_deg(angle) * radius), az);
        output.add_vertex(v);
    }
    fill_ring_with_quads(output);
}

void cMDF_create_circle::help_preset_start()
{
    float_params[0].set(0.7f);
    float_params[1].set(0.0f);
    int_params[0].set(3);
}

void cMDF_create_circle::help_preset_end()
{
    float_params[0].set(0.7f);
    float_params[1].set(45.0f);
    int_params[0].set(12);
}

char* cMDF_create_circle::description(char* buffer) { return text_copy(buffer, "flat circle."); }

// ---- the circle outline of a mesh ---------------------------------------------------

void cMesh::set_circle_outline(int32_t segments)
{
    clear(true, true, true);
    cMDF_create_circle circle(cCoord_frame(), 1.0f, segments, 45.0f);
    circle.apply(*this);
    // The faces keep their indices: the stitching (i, i+1, V-2-i, V-1-i) read
    // over the reversed ring is the same fill wound the other way.
    std::reverse(vertices.begin(), vertices.end());
    vbo_current = 0;
}

// ---- Cylinder ---------------------------------------------------------------------

cMDF_create_cylinder::cMDF_create_cylinder() : cMDF_create_cylinder(cCoord_frame(), 1.0f, 1.0f, 8, 1, false, 0.0f, 1.0f)
{
}

cMDF_create_cylinder::cMDF_create_cylinder(const cCoord_frame& frame, float radius, float height, int32_t segments_r,
                                           int32_t segments_h, bool chamfered, float taper, float taper_pow)
    : cMDF_category_create(frame)
{
    set_name_and_id("Cylinder", 1005);
    float_params.add_float_param(0, "Radius", radius, 0.0f, k_largest_float);
    float_params.add_float_param(1, "Height", height, 0.0f, k_largest_float);
    float_params.add_float_param(2, "Taper", taper, 0.0f, 1.0f);
    float_params.add_float_param(3, "Taper pow", taper_pow, 0.0f, 4.0f);
    int_params.add_int_param(0, "Segments R", segments_r, 3, 128);
    int_params.add_int_param(1, "Segments H", segments_h, 1, 128);
    bool_params.add_bool_param(0, "Chamfered", chamfered ? 1 : 0, 0, 1);
}

cModificator* cMDF_create_cylinder::clone() const { return copy_or_null(*this); }

void cMDF_create_cylinder::scale_size_params(float factor)
{
    for (uint32_t i = 0; i < 2; ++i) float_params[i].set(float_params[i].get() * factor);
}

void cMDF_create_cylinder::process(cMesh&)
{
    start_output(output);
    const int32_t segments = int_params[0].get(), m = int_params[1].get();
    const int32_t step = ring_angle_step(segments);
    if (step == 0 || m < 1) return;
    const int32_t n = std::min(segments, 360);
    const float radius = float_params[0].get(), height = float_params[1].get();
    const float taper = float_params[2].get(), taper_pow = float_params[3].get();
    const bool chamfered = bool_params[0].get() != 0;
    const cVec3 o = gizmo.origin, ax = gizmo.x_axis(1.0f), ay = gizmo.y_axis(1.0f), az = gizmo.z_axis(1.0f);

    // Two rings, bottom then top, with normals from the mid-height centre.
    const cVec3 centre = o + az * (height / 2.0f);
    output.reserve_vertices(2 * ring_vertex_count(segments));
    for (int ring = 0; ring < 2; ++ring)
        for (int32_t a = 0; a < 360; a += step) {
            const float angle = static_cast<float>(a);
            cVec3 q = o + ax * (cos_deg(angle) * radius) + ay * (sin_deg(angle) * radius);
            if (ring == 1) q = q + az * height;
            cMesh_vertex v;
            v.init_pos_normal(q, vec3_unit(q - centre));
            output.add_vertex(v);
        }
    build_cylinder_faces(output);

    // Height segments: each cut adds one ring across the sides.
    const float h = height / static_cast<float>(m);
    std::vector<uint8_t> used;
    for (int32_t j = 1; j < m; ++j) {
        output.cut_by_plane(o + az * (static_cast<float>(j) * h), az, false, nullptr);
        if (compact_would_change(output, used)) output.compact();
    }

    cMDF_normals_mdf normals(true, true, false, false);
    normals.apply(output);

    // The top ring faces straight up. The rings lie at the heights j h, so
    // "above the last cut (m - 1) h" is tested half a segment higher: the
    // ring of the last cut sits on the threshold itself, and in a moved or
    // turned frame its rounded local z would put some of its vertices above
    // it (their normals along Z wind the faces above them inwards when the
    // normals are smoothed).
    const float top = (static_cast<float>(m) - 0.5f) * h;
    for (cMesh_vertex& v : output.vertices)
        if (gizmo.to_local(v.position).z > top) v.normal = az;

    // A flat side, not a corner, faces the frame's X.
    output.rotate_in_frame(0.0f, 0.0f, -180.0f / static_cast<float>(n), gizmo);

    // Chamfer: the end rings move in by one height segment (45 degrees).
    // Taper: J = z / H (0 for a flat cylinder, whose z / H is undefined).
    const bool chamfer = chamfered && radius != 0.0f && h / radius != 0.0f && m >= 3;
    const float reach = 0.9f * h, shrink = chamfer ? 1.0f - h / radius : 1.0f;
    for (cMesh_vertex& v : output.vertices) {
        const float z = gizmo.to_local(v.position).z;
        if (chamfer && (z < reach || z > height - reach)) gizmo.scale_point_in(v.position, {shrink, shrink, 1.0f});
        float t = height != 0.0f ? z / height : 0.0f;
        t = t > 0.0f ? std::min(t, 1.0f) : 0.0f;  // NaN gives 0 too
        float f;
        if (taper_pow > 1.0f)
            f = 1.0f - taper * power(t, taper_pow);
        else
            f = taper * power(std::max(1.0f - taper * t, 0.0f), 1.0f / taper_pow) + (1.0f - taper);
        // A factor of 1 leaves the point where it is (the frame round trip would move its low bits).
        if (f != 1.0f) gizmo.scale_point_in(v.position, {f, f, 1.0f});
    }

    output.weld_coincident(false);
    output.smooth_normals_by_angle(30.0f, false);
}

void cMDF_create_cylinder::help_preset_start()
{
    float_params[0].set(0.25f);
    float_params[1].set(0.5f);
    int_params[0].set(12);
    int_params[1].set(4);
}

void cMDF_create_cylinder::help_preset_end()
{
    float_params[0].set(0.5f);
    float_params[1].set(0.5f);
    int_params[0].set(12);
    int_params[1].set(4);
}

char* cMDF_create_cylinder::description(char* buffer) { return text_copy(buffer, "cylinder."); }

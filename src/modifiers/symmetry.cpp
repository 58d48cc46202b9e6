// The symmetry modifiers: Symmetry, ArrSymm and BendSymm, and the images of
// a point under mirror and radial symmetry.
//
// Symmetry never lists the images of one point to learn how many there are:
// the count is arithmetic, and the output sizes are checked in 64 bits
// before anything is reserved. The images of each vertex are written
// straight into its slots of the output, so the work is linear in the
// output size and no scratch list grows with the image count.
#include "modifiers/symmetry.h"

#include <atomic>
#include <bit>
#include <cmath>
#include <exception>
#include <memory>
#include <new>

#include "foundation/log.h"
#include "foundation/services.h"
#include "foundation/threads.h"
#include "mesh/mesh_memory.h"
#include "modifiers/catalogue.h"

const char* const k_message_symmetry_limit = "Too much symmetry count, out of vtx count limits.";

namespace {

constexpr int32_t k_id_symmetry = 8002;
constexpr int32_t k_id_mirror_array = 8004;
constexpr int32_t k_id_mirror_bend = 8005;
// The kinds Symmetry builds from the registry: the half-space cut and the
// help sample's box.
constexpr int32_t k_id_slice = 9402;
constexpr int32_t k_id_box = 1003;

// The repeaters' clean-up: the weld distance and the smoothing angle.
constexpr float k_repeat_weld_distance = 0.001f;
constexpr float k_repeat_smoothing_angle = 30.0f;

// Output vertex indices are 32-bit and all bits set marks a removed corner,
// so the output may hold at most this many vertices.
constexpr uint64_t k_max_output_vertices = 0xFFFFFFFFull;

uint64_t saturating_product(uint64_t a, uint64_t b)
{
    uint64_t r;
    return __builtin_mul_overflow(a, b, &r) ? UINT64_MAX : r;
}

// Images one radial axis contributes for a count given as a float: j runs
// over 0 .. n - 1, so a count n > 1 gives floor(n) of them.
uint64_t radial_images_of(float n)
{
    if (!(n > 1.0f)) return 1;
    if (!(n < 1.8446744e19f)) return UINT64_MAX;
    return static_cast<uint64_t>(n);
}

// The images of points under one set of symmetry settings. The sines and
// cosines of every radial angle and the unit axes are formed once; each turn
// is cVec3::rotate_about_line about the frame's axis line, step for step, so
// the images are bit for bit those of the turn applied point by point.
class cSymmetry_image_maker {
public:
    // radials: the counts the angles are spaced by; images: how many images
    // each axis gives (1 for an axis left out).
    cSymmetry_image_maker(const cCoord_frame& frame, const bool mirrors[3], const float radials[3],
                          const uint64_t images[3], float percent)
        : origin_(frame.origin)
    {
        const cVec3 ends[3] = {frame.x_end, frame.y_end, frame.z_end};
        for (int a = 0; a < 3; ++a) {
            cAxis& axis = axes_[a];
            axis.unit = vec3_unit(ends[a] - frame.origin);
            axis.mirror = mirrors[a];
            axis.images = images[a];
            if (axis.images > 1) {
                const float n = radials[a];
                const float step = percent * 360.0f / n;
                const float start = percent * 180.0f;
                axis.cosines.resize(axis.images);
                axis.sines.resize(axis.images);
                for (uint64_t j = 0; j < axis.images; ++j) {
                    const float angle = static_cast<float>(j) * step - start;
                    const float theta = angle * k_rad_per_deg;
                    axis.cosines[j] = static_cast<float>(std::cos(static_cast<double>(theta)));
                    axis.sines[j] = static_cast<float>(std::sin(static_cast<double>(theta)));
                }
            }
            count_ = saturating_product(count_, axis.images);
            if (axis.mirror) count_ = saturating_product(count_, 2);
        }
    }

    uint64_t count() const { return count_; }

    // Writes the count() images of p in their order through at(i), which
    // returns the slot of image i. Entries are turned in place from the back
    // (entry e's images go to e * n .. e * n + n - 1, never below e), then
    // the mirror blocks are appended.
    template <class At>
    void make(const cVec3& p, At&& at) const
    {
        at(0) = p;
        size_t size = 1;
        for (const cAxis& axis : axes_) {
            if (axis.images <= 1) continue;
            const size_t n = static_cast<size_t>(axis.images);
            for (size_t e = size; e-- > 0;) {
                const cVec3 q = at(e);
                for (size_t j = 0; j < n; ++j) at(e * n + j) = turned(q, axis, j);
            }
            size *= n;
        }
        for (const cAxis& axis : axes_) {
            if (!axis.mirror) continue;
            for (size_t e = 0; e < size; ++e) at(size + e) = reflected(at(e), axis.unit);
            size *= 2;
        }
    }

private:
    struct cAxis {
        cVec3 unit;
        bool mirror = false;
        uint64_t images = 1;
        std::vector<float> cosines, sines;
    };

    // cVec3::rotate_about_line (origin, origin + axis, angle j) with the
    // axis normalised and the angle's cosine and sine formed beforehand.
    cVec3 turned(const cVec3& q, const cAxis& axis, size_t j) const
    {
        const cVec3& k = axis.unit;
        const cVec3 v = q - origin_;
        const float kv = k.dot(v);
        const cVec3 along = k * kv;
        const cVec3 across = v - along;
        const cVec3 side = vec3_cross(k, v);
        cVec3 r = along + across * axis.cosines[j] + side * axis.sines[j];
        if (r.length() != 0.0f) r.set_length(v.length());
        return origin_ + r;
    }

    // The reflection in the frame plane through the origin across the unit
    // axis: the local coordinate along that axis negated.
    cVec3 reflected(const cVec3& q, const cVec3& unit) const
    {
        return q - unit * (2.0f * (q - origin_).dot(unit));
    }

    cVec3 origin_;
    cAxis axes_[3];
    uint64_t count_ = 1;
};

// A frame at the origin of f whose Z end is f's `z`, Y end `y` and X end `x`:
// the axis exchanges that put a chosen axis of f across a cutting plane.
cCoord_frame exchanged_axes(const cCoord_frame& f, const cVec3& z, const cVec3& y, const cVec3& x)
{
    cCoord_frame p = f;
    p.z_end = z;
    p.y_end = y;
    p.x_end = x;
    return p;
}
// Normal along the frame's X axis (z := X, y := Y, x := Z).
cCoord_frame normal_along_x(const cCoord_frame& f) { return exchanged_axes(f, f.x_end, f.y_end, f.z_end); }
// Normal along the frame's Y axis (z := Y, y := Z, x := X).
cCoord_frame normal_along_y(const cCoord_frame& f) { return exchanged_axes(f, f.y_end, f.z_end, f.x_end); }

// Cuts the mesh at the plane through the frame's origin across its Z axis
// and deletes the faces behind the plane (those in front with `inverse`),
// with a Slice of the registry ("Optimize (slow)" off). False when the Slice
// failed; it has told the user.
bool slice_half(cMesh& mesh, const cCoord_frame& plane, bool inverse)
{
    std::unique_ptr<cModificator> slice(create_modifier(k_id_slice));
    if (!slice || slice->bool_params.count < 2) {
        static std::atomic<bool> logged{false};
        if (!logged.exchange(true)) log_error("Symmetry", "no Slice modifier kind to cut with: the mesh is not sliced");
        return true;
    }
    slice->gizmo = plane;
    slice->bool_params[0].set(inverse ? 1 : 0);
    slice->bool_params[1].set(0);
    slice->apply(mesh);
    return slice->failed == 0;
}

// The extent of the mesh along the frame's Z axis.
float extent_along_z(const cMesh& mesh, const cCoord_frame& frame)
{
    const cBox_bounds box = mesh.bounds_in_frame(frame, true);
    return box.max.z - box.min.z;
}

// A copy of the target taken before the repeaters change it, so that a
// failing Symmetry half-way leaves the target as it was.
class cTarget_backup {
public:
    bool take(const cMesh& mesh)
    {
        if (!copy_.assign_geometry(mesh)) return false;
        paths_ = mesh.paths;
        return true;
    }
    // False when memory ran out for the restore (the mesh is then whatever
    // the failed step left).
    bool restore(cMesh& mesh)
    {
        try {
            if (!mesh.assign_geometry(copy_)) return false;
            mesh.paths = std::move(paths_);
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) throw;
            return false;
        }
        return true;
    }

private:
    cMesh copy_;
    cMulti_path paths_;
};

// Applies the Symmetries of ArrSymm and BendSymm one after another to the
// mesh: `step` moves or turns the frame and returns it, and `mirror_z`
// chooses the mirror (Z with the slice inverted, else X). Then the weld and
// the smoothing. False when a Symmetry failed; the mesh is then restored.
template <class Step>
bool repeat_mirrors(cMesh& mesh, int32_t count, bool mirror_z, Step&& step)
{
    cTarget_backup backup;
    if (count > 0 && !backup.take(mesh)) throw std::bad_alloc();
    for (int32_t i = 0; i < count; ++i) {
        const cCoord_frame frame = step();
        cMDF_mesh_symmetry symmetry(frame, !mirror_z, false, mirror_z, 0, 0, 0, 1.0f, true, mirror_z);
        symmetry.apply(mesh);
        if (symmetry.failed) {
            if (!backup.restore(mesh)) mesh.shrink_to_fit(true);
            return false;
        }
    }
    mesh.weld(k_repeat_weld_distance, false);
    mesh.smooth_normals_by_angle(k_repeat_smoothing_angle, false);
    return true;
}

} // namespace

// ---- images ---------------------------------------------------------------------

void symmetry_images(const cVec3& point, const cCoord_frame& frame, bool mirror_x, bool mirror_y, bool mirror_z,
                     float radial_x, float radial_y, float radial_z, std::vector<cVec3>& images, float percent)
{
    const bool mirrors[3] = {mirror_x, mirror_y, mirror_z};
    const float radials[3] = {radial_x, radial_y, radial_z};
    const uint64_t counts[3] = {radial_images_of(radial_x), radial_images_of(radial_y), radial_images_of(radial_z)};
    const cSymmetry_image_maker maker(frame, mirrors, radials, counts, percent);
    const uint64_t n = maker.count();
    if (n > images.max_size() - images.size()) throw std::length_error("symmetry images");
    const size_t first = images.size();
    images.resize(first + static_cast<size_t>(n));
    cVec3* out = images.data() + first;
    const cVec3 p = point;  // the point may be an entry of the list
    maker.make(p, [out](size_t i) -> cVec3& { return out[i]; });
}

uint64_t symmetry_image_count(bool mirror_x, bool mirror_y, bool mirror_z, int64_t radial_x, int64_t radial_y,
                              int64_t radial_z)
{
    uint64_t n = 1;
    for (int64_t c : {radial_x, radial_y, radial_z})
        if (c > 1) n = saturating_product(n, static_cast<uint64_t>(c));
    for (bool m : {mirror_x, mirror_y, mirror_z})
        if (m) n = saturating_product(n, 2);
    return n;
}

std::vector<cSymmetry_cut> symmetry_slice_cuts(const cCoord_frame& gizmo, bool mirror_x, bool mirror_y, bool mirror_z,
                                               int32_t radial_x, int32_t radial_y, int32_t radial_z, float percent,
                                               bool inverted)
{
    std::vector<cSymmetry_cut> cuts;
    if (mirror_x) cuts.push_back({normal_along_x(gizmo), inverted});
    if (mirror_y) cuts.push_back({normal_along_y(gizmo), inverted});
    if (mirror_z) cuts.push_back({gizmo, inverted});
    const float k = std::trunc(percent * 180.0f);
    const int32_t radials[3] = {radial_x, radial_y, radial_z};
    for (int a = 0; a < 3; ++a) {
        const int32_t n = radials[a];
        if (n <= 1) continue;
        const float o = a == 2 ? (inverted ? 270.0f : 90.0f) : (inverted ? 180.0f : 0.0f);
        const float share = k / static_cast<float>(n);
        const float turns[2] = {share + o, o + 180.0f - share};
        for (float t : turns) {
            const cCoord_frame r = gizmo.rotated_copy(a == 0 ? t : 0.0f, a == 1 ? t : 0.0f, a == 2 ? t : 0.0f);
            // About X the plane lies across the turned Y axis, about Y and Z across the turned X.
            cuts.push_back({a == 0 ? normal_along_y(r) : normal_along_x(r), true});
        }
    }
    return cuts;
}

// ---- Symmetry -------------------------------------------------------------------

cMDF_mesh_symmetry::cMDF_mesh_symmetry()
    : cMDF_mesh_symmetry(cCoord_frame(), false, false, false, 1, 1, 1, 1.0f, false, false)
{
}

cMDF_mesh_symmetry::cMDF_mesh_symmetry(const cCoord_frame& frame, bool mirror_x, bool mirror_y, bool mirror_z,
                                       int32_t radial_x, int32_t radial_y, int32_t radial_z, float radial_percent,
                                       bool slice, bool inverted_slice)
{
    set_name_and_id("Symmetry", k_id_symmetry);
    gizmo = frame;
    bool_params.add_bool_param(0, "X mirror", mirror_x ? 1 : 0, 0, 1);
    bool_params.add_bool_param(1, "Y mirror", mirror_y ? 1 : 0, 0, 1);
    bool_params.add_bool_param(2, "Z mirror", mirror_z ? 1 : 0, 0, 1);
    bool_params.add_bool_param(3, "Slice", slice ? 1 : 0, 0, 1);
    bool_params.add_bool_param(4, "Inverted slice", inverted_slice ? 1 : 0, 0, 1);
    int_params.add_int_param(0, "X Radial", radial_x, 1, 32);
    int_params.add_int_param(1, "Y Radial", radial_y, 1, 32);
    int_params.add_int_param(2, "Z Radial", radial_z, 1, 32);
    float_params.add_float_param(0, "Radial Percent", radial_percent, 0.0f, 1.0f);
    normals_after = 0;
    replace_target = 1;
    place_gizmo_at_target = 0;
}

cModificator* cMDF_mesh_symmetry::clone() const { return new cMDF_mesh_symmetry(*this); }

void cMDF_mesh_symmetry::setup_param_conditions()
{
    bool_params[4].conditions.add_condition(make_byte_condition(bool_params[3].value_ptr, 0, ui_condition_non_zero, 0));
}

void cMDF_mesh_symmetry::process(cMesh& mesh)
{
    const bool mirrors[3] = {bool_params[0].get() != 0, bool_params[1].get() != 0, bool_params[2].get() != 0};
    const int32_t radials[3] = {int_params[0].get(), int_params[1].get(), int_params[2].get()};
    const float percent = float_params[0].get();

    if (bool_params[3].get()) {
        const std::vector<cSymmetry_cut> cuts =
            symmetry_slice_cuts(gizmo, mirrors[0], mirrors[1], mirrors[2], radials[0], radials[1], radials[2], percent,
                                bool_params[4].get() != 0);
        for (const cSymmetry_cut& cut : cuts)
            if (!slice_half(mesh, cut.plane, cut.inverse)) {
                failed = 1;
                return;
            }
    }

    output.clear(true, true, true);
    const size_t vertex_count = mesh.vertices.size();
    // Faces without vertices have nothing to copy: the output stays empty.
    if (vertex_count == 0) return;

    const uint64_t images = symmetry_image_count(mirrors[0], mirrors[1], mirrors[2], radials[0], radials[1], radials[2]);
    const size_t index_count = mesh.quads.size();
    const uint64_t out_vertices = saturating_product(images, vertex_count);
    const uint64_t out_indices = saturating_product(images, index_count);

    std::vector<cMesh_vertex> vertices;
    std::vector<uint32_t> quads;
    bool fits = out_vertices <= k_max_output_vertices && out_indices <= k_max_quad_indices;
    if (fits) {
        try {
            check_mesh_vertices(static_cast<size_t>(out_vertices));
            check_mesh_indices(static_cast<size_t>(out_indices));
            vertices.resize(static_cast<size_t>(out_vertices));
            quads.resize(static_cast<size_t>(out_indices));
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) throw;
            fits = false;
        }
    }
    if (!fits) {
        {
            cCritical_section_guard guard;
            post_ui_message(k_message_symmetry_limit, k_message_error, 4.0f);
        }
        failed = 1;
        return;
    }

    const float radial_floats[3] = {static_cast<float>(radials[0]), static_cast<float>(radials[1]),
                                    static_cast<float>(radials[2])};
    uint64_t counts[3];
    for (int a = 0; a < 3; ++a) counts[a] = radials[a] > 1 ? static_cast<uint64_t>(radials[a]) : 1;
    const cSymmetry_image_maker maker(gizmo, mirrors, radial_floats, counts, percent);
    const size_t L = static_cast<size_t>(images);

    // Vertex k's images at k * L + i: positions, and normals as the images
    // of the normal's tip less the image of the position.
    {
        const cMesh_vertex* source = mesh.vertices.data();
        cMesh_vertex* out = vertices.data();
        const long long n = static_cast<long long>(vertex_count);
#pragma omp parallel for schedule(static) if (vertex_count > k_parallel_vertices)
        for (long long kk = 0; kk < n; ++kk) {
            const size_t k = static_cast<size_t>(kk);
            const cMesh_vertex& v = source[k];
            cMesh_vertex* block = out + k * L;
            maker.make(v.position, [block](size_t i) -> cVec3& { return block[i].position; });
            maker.make(v.position + v.normal, [block](size_t i) -> cVec3& { return block[i].normal; });
            for (size_t i = 0; i < L; ++i) {
                cMesh_vertex& w = block[i];
                w.normal = w.normal - w.position;
                w.colour = v.colour;
                w.uv[0] = v.uv[0];
                w.uv[1] = v.uv[1];
                w.tag = 0;
                w.link = 0;
            }
        }
    }

    // Image j's copy of the faces is block j of the index list, with every
    // index v replaced by v * L + j. With m mirrors the L images form 2^m
    // blocks of L / 2^m; the faces of a block made by an odd number of
    // mirrors are written reversed (cMesh::flip_quad's order), so that they
    // keep facing out. Removed corners and corners outside the vertex array
    // stay removed.
    {
        const int mirror_count = int{mirrors[0]} + int{mirrors[1]} + int{mirrors[2]};
        const size_t radial_block = L >> mirror_count;
        const uint32_t* source = mesh.quads.data();
        uint32_t* out = quads.data();
        const size_t face_indices = index_count - index_count % 4;
        auto image_index = [&](uint32_t v, size_t j) -> uint32_t {
            if (v >= vertex_count) return k_removed_index;
            return static_cast<uint32_t>(static_cast<size_t>(v) * L + j);
        };
        const long long blocks = static_cast<long long>(L);
        const long long faces = static_cast<long long>(face_indices / 4);
#pragma omp parallel for collapse(2) schedule(static) if (out_indices > k_parallel_vertices)
        for (long long jj = 0; jj < blocks; ++jj)
            for (long long ff = 0; ff < faces; ++ff) {
                const size_t j = static_cast<size_t>(jj);
                const size_t f = static_cast<size_t>(ff) * 4;
                const bool reversed = (std::popcount(j / radial_block) & 1) != 0;
                const uint32_t* q = source + f;
                uint32_t* w = out + j * index_count + f;
                if (reversed) {
                    w[0] = image_index(q[3], j);
                    w[1] = image_index(q[2], j);
                    w[2] = image_index(q[1], j);
                    w[3] = image_index(q[0], j);
                } else {
                    w[0] = image_index(q[0], j);
                    w[1] = image_index(q[1], j);
                    w[2] = image_index(q[2], j);
                    w[3] = image_index(q[3], j);
                }
            }
        // A trailing partial face, copied as it is.
        for (size_t j = 0; j < L; ++j)
            for (size_t t = face_indices; t < index_count; ++t)
                out[j * index_count + t] = image_index(source[t], j);
    }

    output.vertices = std::move(vertices);
    output.quads = std::move(quads);

    // The radial angles start at -180 degrees, so an odd count would leave
    // no image where the target was: turn the output by half a step.
    float half_steps[3] = {0.0f, 0.0f, 0.0f};
    for (int a = 0; a < 3; ++a)
        if (radials[a] > 1 && radials[a] % 2 == 1) half_steps[a] = 360.0f / static_cast<float>(radials[a]) * 0.5f;
    if (half_steps[0] != 0.0f || half_steps[1] != 0.0f || half_steps[2] != 0.0f)
        output.rotate_in_frame(half_steps[0], half_steps[1], half_steps[2], gizmo);
    output.vbo_current = 0;
}

void cMDF_mesh_symmetry::help_preset_start() { int_params[2].set(0); }
void cMDF_mesh_symmetry::help_preset_end() { int_params[2].set(12); }

void cMDF_mesh_symmetry::make_help_input(cMesh& mesh)
{
    mesh.clear(true, true, false);
    std::unique_ptr<cModificator> box(create_modifier(k_id_box));
    if (!box || box->float_params.count < 3 || box->int_params.count < 3 || box->bool_params.count < 1) {
        log_error("Symmetry", "no Box modifier kind for the help sample");
        return;
    }
    box->gizmo = cCoord_frame();
    for (uint32_t i = 0; i < 3; ++i) {
        box->float_params[i].set(0.2f);
        box->int_params[i].set(1);
    }
    box->bool_params[0].set(1);
    box->apply(mesh);
    mesh.translate({1.0f, 0.0f, 0.0f});
}

char* cMDF_mesh_symmetry::description(char* buffer)
{
    return text_copy(buffer, "Copying with mirror and radial symmetry.");
}

// ---- ArrSymm ----------------------------------------------------------------------

cMDF_mesh_mirrorarray::cMDF_mesh_mirrorarray(const cCoord_frame& frame)
{
    set_name_and_id("ArrSymm", k_id_mirror_array);
    gizmo = frame;
    int_params.add_int_param(0, "segments", 3, 1, 16);
    float_params.add_float_param(0, "distance", 0.1f, 0.0f, 1.0f);
}

cModificator* cMDF_mesh_mirrorarray::clone() const { return new cMDF_mesh_mirrorarray(*this); }

void cMDF_mesh_mirrorarray::process(cMesh& mesh)
{
    float d = float_params[0].get();
    if (d != 0.0f) d = d * extent_along_z(mesh, gizmo);
    cCoord_frame frame = gizmo;
    const bool ran = repeat_mirrors(mesh, int_params[0].get(), true, [&] {
        frame.move_local({0.0f, 0.0f, d});
        return frame;
    });
    if (!ran) failed = 1;
}

int cMDF_mesh_mirrorarray::help_input_kind() { return 4; }
void cMDF_mesh_mirrorarray::help_preset_start() { float_params[0].set(0.0f); }
void cMDF_mesh_mirrorarray::help_preset_end() { float_params[0].set(0.1f); }

char* cMDF_mesh_mirrorarray::description(char* buffer)
{
    return text_copy(buffer, "Copying mesh using mirror symmetry");
}

// ---- BendSymm ---------------------------------------------------------------------

cMDF_mesh_mirrorbend::cMDF_mesh_mirrorbend() : cMDF_mesh_mirrorbend(cCoord_frame(), 90.0f, 90.0f, 0.0f, 4) {}

cMDF_mesh_mirrorbend::cMDF_mesh_mirrorbend(const cCoord_frame& frame, float angle, float direction, float distance,
                                           int32_t segments)
{
    set_name_and_id("BendSymm", k_id_mirror_bend);
    gizmo = frame;
    float_params.add_float_param(0, "angle", angle, -90.0f, 90.0f);
    float_params.add_float_param(1, "direction", direction, -90.0f, 90.0f);
    float_params.add_float_param(2, "distance", distance, 0.0f, 1.0f);
    int_params.add_int_param(0, "segments", segments, 1, 16);
}

cModificator* cMDF_mesh_mirrorbend::clone() const { return new cMDF_mesh_mirrorbend(*this); }

void cMDF_mesh_mirrorbend::process(cMesh& mesh)
{
    const float angle = float_params[0].get();
    const float direction = float_params[1].get();
    const float distance = float_params[2].get();
    const int32_t n = int_params[0].get();
    float b = 0.0f;
    if (distance != 0.0f) b = extent_along_z(mesh, gizmo) * distance;
    if (angle > 0.0f) b = -b;
    if (n != 0) b = b / static_cast<float>(n);
    if (angle == 0.0f) return;

    cCoord_frame frame = gizmo;
    frame.rotate_own_axes(0.0f, 0.0f, direction);
    frame.rotate_own_axes(180.0f, 90.0f, 0.0f);
    const float s = n != 0 ? angle * 0.5f / static_cast<float>(n) : 0.0f;
    const bool ran = repeat_mirrors(mesh, n, false, [&] {
        frame.move_local({0.0f, 0.0f, b});
        frame.rotate_own_axes(0.0f, s, 0.0f);
        return frame;
    });
    if (!ran) failed = 1;
}

int cMDF_mesh_mirrorbend::help_input_kind() { return 4; }

void cMDF_mesh_mirrorbend::help_preset_start()
{
    float_params[0].set(-45.0f);
    float_params[1].set(0.0f);
}

void cMDF_mesh_mirrorbend::help_preset_end()
{
    float_params[0].set(45.0f);
    float_params[1].set(0.0f);
}

char* cMDF_mesh_mirrorbend::description(char* buffer)
{
    return text_copy(buffer, "Bends mesh using mirror symmetry");
}

// Placing brush forms along a stroke path (placement.h). One function per
// placement kind, each building the form's mesh from stamps or from one
// piece; cBrush_form::place_stamp, build_stamp and apply_stacks_at make the
// stamps, finish_mesh fixes the normals afterwards. Stamps are appended
// into storage reserved once, section rings are joined by four indices per
// ring vertex without any search.
//
// Everything the placement reads outside the brush and the path comes from
// the cPlacement_snapshot: the main thread changes the library's shared
// stack and options while strokes are built, so reading them live would
// race with it.
#include "brushes/placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>

#include "brushes/brush.h"
#include "brushes/brush_form.h"
#include "brushes/brush_shell_services.h"
#include "foundation/random.h"
#include "foundation/scalar.h"
#include "mesh/mesh_memory.h"
#include "modifiers/mesh_variants.h"
#include "modifiers/normals_modifiers.h"
#include "modifiers/plane_cuts.h"
#include "modifiers/smoothing.h"
#include "modifiers/subdivide_modifiers.h"
#include "modifiers/transforms.h"

namespace {

enum eForm_placement : uint8_t { k_place_section = 0, k_place_cloning = 1, k_place_one_piece = 2, k_place_once = 3 };

constexpr uint8_t k_preview_grey = 246;
constexpr int k_shared_turn_index = 2;                // "Rotate 180 by X" in the shared stack
constexpr float k_range_unit = 5.0f;                  // "real range" counts in five stroke radii
constexpr float k_bent_stamp_weight = 1.75f;
constexpr float k_bent_min_step = 0.1f;
constexpr float k_largest_radius = 200.0f;            // the top of the brush's "Radius" range
constexpr float k_slices_per_unit = 0.03125f;         // one slice per 32 units at one segment
constexpr float k_relax_after_slicing = 0.1f;
constexpr size_t k_stamp_vertex_limit = 97612893;     // 4 GiB of 44-byte vertices
constexpr size_t k_variants_vertex_limit = 16384;

using cModifier_clone = std::unique_ptr<cModificator>;

// The channel a link byte names; a byte naming no channel counts as "const".
float linked_channel(const cPath_point& point, uint8_t link)
{
    return link < k_path_channel_count ? point.channels[link] : 1.0f;
}

bool is_stretch(const cBrush_form& form)
{
    return form.byte(k_form_as) == k_place_one_piece && form.byte(k_form_deform) == 1;
}

// A radius used as a divisor: 0 becomes the smallest positive float.
float divisor_radius(float radius) { return radius == 0.0f ? std::numeric_limits<float>::min() : radius; }

// The shared stack as plain clones at the frame: no links, no size. Its
// third modifier (the half turn about X) only when asked. The stack itself
// is not touched.
void apply_shared_stack(cMesh& mesh, const Modificator_List& stack, const cCoord_frame& frame, bool with_turn)
{
    for (int i = 0; i < stack.count(); ++i) {
        const cModificator* m = stack[i];
        if (!m || !m->enabled || (i == k_shared_turn_index && !with_turn)) continue;
        cModifier_clone copy(m->clone());
        if (!copy) continue;
        copy->gizmo = frame;
        copy->apply(mesh);
    }
}

// The stamp path R: the path resampled every `spacing`, cut to the form's
// range (distances in five radii with "real range", else fractions of R's
// length; channels kept as they were on the whole of R), every point at
// the mean weight.
cPath stamp_path(const cBrush_form& form, const cPath& path, float spacing, float radius)
{
    cPath r = path.resample(spacing, false, 0.0f, 0);
    const float start = form.value(k_form_range_start), end = form.value(k_form_range_end);
    if (start != 0.0f || end != 1.0f) {
        if (form.byte(k_form_real_range) == 1)
            r = r.sub_path(start * k_range_unit * radius, end * k_range_unit * radius, false);
        else
            r = r.sub_path_fraction(start, end, false);
    }
    r.average_weights();
    return r;
}

// The path a row or a stretched piece is bent along: the stamp path with
// its weights scaled by the brush's "Radius link" channel.
cPath bending_path(const cBrush_form& form, const cPath& path, float spacing, float radius)
{
    cPath r = stamp_path(form, path, spacing, radius);
    const uint8_t link = form.owner->byte(k_brush_radius_link);
    if (link < k_path_channel_count) r.weight_by_channel(static_cast<ePath_channel>(link));
    return r;
}

// Room for `stamps` copies of the working mesh (sections: plus the four
// join indices per ring vertex). False when that exceeds the container
// limits or the memory budget; the form then contributes nothing.
bool reserve_stamps(cMesh& result, const cMesh& work, size_t stamps, bool section)
{
    if (stamps == 0) return true;
    const size_t vertices = work.vertex_count();
    const size_t indices = section ? std::max(work.quads.size(), 4 * vertices) : work.quads.size();
    if (vertices > k_stamp_vertex_limit / stamps || indices > k_max_quad_indices / stamps) return false;
    try {
        result.reserve_vertices_exact(vertices * stamps);
        result.reserve_quads(indices * stamps);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        return false;
    }
    return true;
}

// Appends a section ring and joins it to the ring before it. With nK the
// vertex count before and n the ring size, quad i (1..n) is (nK - i,
// nK - 1 - j, nK - 1 + n - j, nK - i + n) with j = i, except that the last
// one (i = n) closes the ring (j = 0) only when `closed`, and is left out
// otherwise. A ring of another size, or fewer than n vertices before it, is
// appended without joining, so no face can name a vertex outside the mesh.
// The ring goes in first: a failed append leaves no face behind.
bool append_section_ring(cMesh& mesh, const cMesh& ring, size_t n, bool closed)
{
    const size_t nk = mesh.vertex_count();
    const bool join = n > 0 && nk >= n && ring.vertex_count() == n;
    if (!mesh.append(ring, false)) return false;
    if (!join) return true;
    mesh.reserve_quads(mesh.quads.size() + 4 * n);
    for (size_t i = 1; i <= n; ++i) {
        size_t j = i;
        if (i == n) {
            if (!closed) break;
            j = 0;
        }
        const uint32_t q[4] = {static_cast<uint32_t>(nk - i), static_cast<uint32_t>(nk - 1 - j),
                               static_cast<uint32_t>(nk - 1 + n - j), static_cast<uint32_t>(nk - i + n)};
        mesh.quads.insert(mesh.quads.end(), q, q + 4);
    }
    mesh.vbo_current = 0;
    return true;
}

// An image form's stamp before placement: a flat grid of the image (its
// resolution lowered by "autores" and, while the brush is not at full image
// resolution, by the radius), raised by brightness times the linked
// "displace", normals from the faces negated, turned 1 degree about X and
// with Y and Z swapped.
void build_image_relief(cMesh& out, const cBrush_form& form, const cBrush& brush, const cPath_point& point)
{
    const uint8_t radius_link = brush.byte(k_brush_radius_link);
    float e = form.value(k_form_res);
    if (form.byte(k_form_autores) == 1) e *= linked_channel(point, radius_link);
    if (brush.full_image_resolution == 0)
        e *= std::min(1.0f, std::max(0.0f, 1.5f * brush.value(k_brush_radius) / k_largest_radius));
    const float w = static_cast<float>(form.image.row_count);
    if (!(w > 0.0f)) return;
    out.build_from_image(form.image, 2.0f, std::trunc(w * e) / w, false, form.byte(k_form_image_alpha));
    out.raise_by_brightness(-form.value(k_form_displace) * linked_channel(point, form.byte(k_form_displace_link)));
    out.compute_normals(false);
    out.flip_normals(0);
    out.rotate_in_frame(1.0f, 0.0f, 0.0f, cCoord_frame());
    out.swap_yz();
}

// ---- the placement kinds ---------------------------------------------------------------------

struct cPlacement {
    const cBrush_form& form;
    const cPath& path;
    float radius;
    bool real_stroke;
    const cMesh& work;  // the form's mesh, or its stroke_mesh on real paths
    float spacing;      // the stamp distance U
    const cPlacement_snapshot& values;
};

// Sections and plain cloning: one stamp per point of the stamp path.
cMesh stamps_along_path(const cPlacement& p)
{
    cMesh result;
    const cPath r = stamp_path(p.form, p.path, p.spacing, p.radius);
    if (!reserve_stamps(result, p.work, r.points.size(), p.form.byte(k_form_as) == k_place_section)) return result;
    for (const cPath_point& point : r.points) p.form.place_stamp(result, point, p.radius, p.real_stroke, p.work, p.values);
    return result;
}

// Cloning bent along the path: a row of stamps stacked along Z at the
// relative step, each with the channels of its share of the path, then the
// whole row bent along the stamp path.
cMesh bent_row(const cPlacement& p)
{
    cMesh result;
    const float s = p.spacing / divisor_radius(p.radius);
    const float step = std::max(k_bent_min_step, p.radius * s);
    const float m = std::trunc(p.path.length() / step);
    if (m <= 1.0f) {
        cPath_point point = p.path.point_at_fraction(0.5f);
        point.frame.set_identity();
        p.form.place_stamp(result, point, k_bent_stamp_weight, p.real_stroke, p.work, p.values);
    } else {
        if (!(m < static_cast<float>(std::numeric_limits<int32_t>::max()))) return result;
        const int32_t count = static_cast<int32_t>(m);
        if (!reserve_stamps(result, p.work, static_cast<size_t>(count), false)) return result;
        for (int32_t i = 0; i < count; ++i) {
            const float f = std::clamp(static_cast<float>(i) / (m - 1.0f), 0.0f, 1.0f);
            cPath_point point = p.path.point_at_fraction(f);
            point.frame.set_at_point({0.0f, 0.0f, static_cast<float>(i) * s});
            p.form.place_stamp(result, point, k_bent_stamp_weight, p.real_stroke, p.work, p.values);
        }
    }
    result.rotate_in_frame(180.0f, 0.0f, 180.0f, cCoord_frame());
    result.bend_along_path(bending_path(p.form, p.path, p.spacing, p.radius), p.radius * 0.5f);
    return result;
}

// Length slices of a stretched piece: n = trunc(length x segments / 32)
// planes across Z, evenly spaced over the box, cut the piece n - 1 times;
// then the optional relax.
void slice_along_length(cMesh& piece, const cBrush_form& form, const cBox_bounds& box, float length,
                        const cStroke_options& o)
{
    if (!o.length_slices) return;
    const bool small_form = form.mesh.vertex_count() < static_cast<size_t>(std::max(0, o.slicer_vertex_limit));
    if (!small_form && !o.slice_highpoly) return;
    const float n = std::trunc(length * o.segments_count * k_slices_per_unit);
    if (!(n >= 1.0f) || !(n < static_cast<float>(std::numeric_limits<int32_t>::max()))) return;
    const float dz = box.size().z / n;
    cVec3 point = box.bottom_centre();
    for (int32_t k = 1; k < static_cast<int32_t>(n); ++k) {
        point.z += dz;
        piece.cut_by_plane(point, {0.0f, 0.0f, 1.0f}, o.optimize_after_slicing != 0);
    }
    if (o.relax_after_slicing && !(o.randomizer && o.randomize_mesh_form))
        cMDF_relax_new(k_relax_after_slicing, 1, false).apply(piece);
}

// Stretch: the whole working mesh, its stacks run once at the path's mean
// point, normalised to run from -0.5 to 0.5 along Z, sliced, and bent along
// the stamp path.
cMesh stretched_piece(const cPlacement& p)
{
    cMesh result;
    result.append(p.work, true);
    p.form.apply_stacks_at(result, p.path.mean_point(false), p.real_stroke, p.values);
    const cPath r = bending_path(p.form, p.path, p.spacing, p.radius);
    const float length = r.length();
    if (p.form.byte(k_form_keep_proportions) == 1) {
        const float k = length / divisor_radius(p.radius);
        result.scale_world(k, k, 1.0f);
    }
    cBox_bounds box = result.bounds(true);
    result.translate({0.0f, 0.0f, -box.centre().z});
    // A piece without height stays flat rather than going to infinity.
    if (const float h = box.size().z; h != 0.0f) result.scale_world(1.0f, 1.0f, 1.0f / h);
    box = result.bounds(true);
    // The cross section is normalised by its smaller side; a piece flat in
    // one cross direction by the other side, a line by nothing.
    const cVec3 d = box.size();
    float side = std::min(d.x, d.y);
    if (side == 0.0f) side = std::max(d.x, d.y);
    const float s = side == 0.0f ? 1.0f : 1.0f / side;
    slice_along_length(result, p.form, box, length, p.values.options);
    result.bend_along_path(r, p.radius * s, &box);
    return result;
}

// Kitbash: the working mesh fitted between the two ends of the form's range.
cMesh kitbash_piece(const cPlacement& p)
{
    cMesh result;
    result.append(p.work, true);
    const cBrush_form& form = p.form;
    const float start = form.value(k_form_range_start), end = form.value(k_form_range_end);
    float d0 = 0.0f, d1 = 0.0f;
    if (form.byte(k_form_real_range) == 1) {
        d0 = p.radius * start * k_range_unit;
        d1 = p.radius * end * k_range_unit;
    } else {
        const float length = p.path.length();
        d0 = start * length;
        d1 = end * length;
    }
    cPath q;
    q.radius = p.values.current_scaled_radius;
    q.push_point(p.path.point_at_param(p.path.param_at_distance(d0), 0.0f), true);
    q.push_point(p.path.point_at_param(p.path.param_at_distance(d1), 0.0f), true);
    const float chord = q.length();
    cCoord_frame f = q.frame_at_param(q.param_at_distance(chord * 0.5f));

    // One unit of height; a flat piece keeps its size.
    const cBox_bounds box = result.bounds(true);
    result.translate({0.0f, 0.0f, -box.centre().z});
    if (const float h = box.size().z; h != 0.0f) result.scale_world(1.0f / h, 1.0f / h, 1.0f / h);

    if (!p.values.preview) {
        const cCoord_frame& w = p.values.workplane;
        cCoord_frame swapped;
        swapped.set_from_points(w.origin, w.y_end, w.z_end);
        swapped.move_origin_to(f.origin);
        f = swapped;
    } else {
        f.rotate_own_axes(0.0f, 0.0f, 90.0f);
    }
    f.align_z_to(q.points[1].position() - q.points[0].position());

    const float k = chord / divisor_radius(p.radius);
    if (p.values.options.use_elongate && !form.stack.has_enabled_generator() && !p.values.preview)
        cMDF_elongate(cCoord_frame(), 0.0f, 0.0f, (chord - p.radius) / divisor_radius(p.radius), 0.0f, 0.0f, 0.0f,
                      false, false, false)
            .apply(result);
    else if (form.byte(k_form_keep_proportions) == 1)
        result.scale_world(k, k, k);
    else
        result.scale_world(1.0f, 1.0f, k);
    result.transform_by_frame(f, !form.rebuilds_normals(), p.radius);

    cPath_point mean = p.path.mean_point(false);
    mean.frame = f;
    const float size = chord / 2.0f == 0.0f ? 1.0f : chord / 2.0f;
    form.apply_stacks_at(result, mean, p.real_stroke, p.values, &size, &chord);
    result.flip_faces();
    return result;
}

// Placed once: the form's own mesh with its stacks in the form's own space
// (a point whose channels are all 1, so the links leave every value as it
// is), mapped into the path's frame at "position". The piece always takes
// the shared stack, previews too: only stamps are greyed in previews.
cMesh placed_once(const cPlacement& p)
{
    cMesh result;
    result.append(p.form.mesh, true);
    const cPath_point own(cPath_point::no_draw_t{});
    const float size = p.form.owner->value(k_brush_radius);
    p.form.apply_stacks_at(result, own, true, p.values, &size);
    const cCoord_frame f = p.path.frame_at_param(p.path.param_at_fraction(p.form.value(k_form_position)));
    result.transform_by_frame(f, !p.form.rebuilds_normals(), p.radius);
    return result;
}

cMesh place_by_kind(const cPlacement& p)
{
    const uint8_t deform = p.form.byte(k_form_deform);
    switch (p.form.byte(k_form_as)) {
    case k_place_section: return stamps_along_path(p);
    case k_place_cloning:
        if (deform == 0 || (deform == 1 && p.form.is_image_form())) return stamps_along_path(p);
        if (deform == 1) return bent_row(p);
        return cMesh();
    case k_place_one_piece:
        if (deform == 1) return stretched_piece(p);
        if (deform == 0) return kitbash_piece(p);
        return cMesh();
    case k_place_once: return placed_once(p);
    default: return cMesh();
    }
}

// Which forms take part in a stroke: existence 0 always; 1 when the form's
// random value is at least 0.5; and the form whose index is the drawn one
// of the k forms in mode 2 (the first form when no form is in mode 2).
std::array<bool, k_brush_form_count> forms_in_stroke(const std::vector<cBrush_form>& forms, int32_t counter)
{
    int32_t k = 0;
    for (const cBrush_form& f : forms)
        if (f.byte(k_form_existence) == 2) ++k;
    const float r = random_table_value(k, counter) * static_cast<float>(k);
    const int32_t chosen = static_cast<int32_t>(std::trunc(r));
    std::array<bool, k_brush_form_count> taking{};
    for (int32_t j = 0; j < k_brush_form_count; ++j) {
        const uint8_t existence = forms[static_cast<size_t>(j)].byte(k_form_existence);
        float weight = 0.0f;
        if (existence == 0) weight = 1.0f;
        else if (existence == 1) weight = random_table_value(8 + 8 * j, counter);
        if (j == chosen) weight = 1.0f;
        taking[static_cast<size_t>(j)] = weight >= 0.5f;
    }
    return taking;
}

}  // namespace

// ---- the library's stroke values -----------------------------------------------------------------

void cBrush_library::draw_stroke_seed() { stroke_seed = random_unit(); }

cPath cBrush_library::make_preview_path()
{
    cPath path;
    path.append_sample_curve(-256.0f, -16.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    return path;
}

cPlacement_snapshot take_placement_snapshot(bool preview)
{
    cPlacement_snapshot s;
    s.shared_stack.copy_from(g_brush_library.shared_stack);
    s.options = g_brush_library.stroke_options;
    s.stroke_seed = g_brush_library.stroke_seed;
    s.stroke_counter = g_finished_stroke_count.load(std::memory_order_relaxed);
    s.workplane = brush_shell_services().workplane_frame();
    s.current_scaled_radius = g_current_brush.scaled_radius();
    s.preview = preview;
    return s;
}

// ---- stamps ------------------------------------------------------------------------------------------

void cBrush_form::apply_stacks_at(cMesh& mesh, const cPath_point& point, bool real_stroke,
                                  const cPlacement_snapshot& values, const float* size, const float* height) const
{
    if (!owner) return;
    const cBrush& brush = *owner;
    const float s = size ? *size : brush.value(k_brush_radius);
    if (real_stroke)
        apply_shared_stack(mesh, values.shared_stack, point.frame, brush.is_shape_brush());
    else
        mesh.fill_colour(cColor_rgba{k_preview_grey, k_preview_grey, k_preview_grey, 255});
    brush.param_stack.apply_stamp(mesh, point.frame, s, point, height);
    stack.apply_stamp(mesh, point.frame, s, point, height);
    if (brush.rotate_stamps_90 == 1) mesh.rotate_in_frame(0.0f, 0.0f, 90.0f, point.frame);
}

void cBrush_form::build_stamp(cMesh& out, const cPath_point& point, float size, bool real_stroke,
                              const cMesh& work_mesh, const cPlacement_snapshot& values) const
{
    out.clear(true, true, false);
    if (!owner) return;
    const cBrush& brush = *owner;
    // The stamp's frame travels to the stacks with the point's channels.
    cPath_point stamp = point;
    if (byte(k_form_fixed_pivot) == 1) {
        stamp.frame = values.workplane;
        stamp.frame.move_origin_to(point.frame.origin);
    }
    const float scale = point.weight * size * linked_channel(point, brush.byte(k_brush_radius_link));
    if (is_image_form())
        build_image_relief(out, *this, brush, point);
    else
        out.init_copy_of(work_mesh, byte(k_form_as) != k_place_section, false);
    out.transform_by_frame(stamp.frame, !rebuilds_normals(), scale);
    apply_stacks_at(out, stamp, real_stroke, values);
}

bool cBrush_form::place_stamp(cMesh& mesh, const cPath_point& point, float size, bool real_stroke,
                              const cMesh& work_mesh, const cPlacement_snapshot& values) const
{
    cMesh stamp;
    build_stamp(stamp, point, size, real_stroke, work_mesh, values);
    if (stamp.vertex_count() == 0) return false;
    if (byte(k_form_as) != k_place_section) return stamp.face_count() != 0 && mesh.append(stamp, false);
    const size_t n = work_mesh.vertex_count();
    return append_section_ring(mesh, stamp, n, byte(k_form_loop_section) == 1 && n >= 3);
}

void cBrush_form::finish_mesh(cMesh& mesh, const cStroke_options& options) const
{
    const uint8_t as = byte(k_form_as);
    // A section is subdivided before its normals are made: the subdivision's
    // relax pass rebuilds the normals from the faces, which turns them to the
    // side opposite to the one chosen below (a tube's would point into it,
    // and it would draw black under the view light). Relaxing moves vertices
    // by their neighbours alone, so the order leaves the geometry as it is.
    if (as == k_place_section && options.subdivision_allowed && options.section_subdivision != 0)
        cMDF_mesh_tesselate(options.section_subdivision, true, true, false, 0.0f).apply(mesh);
    // Sections, stretched and bent pieces always get new normals.
    const bool generate = rebuilds_normals();
    const bool flip_byte = byte(k_form_normals_flip) != 0;
    const bool flip = is_stretch(*this) ? flip_byte : !flip_byte;
    if (generate || flip) cMDF_normals_mdf(generate, flip, false, false).apply(mesh);
}

// ---- forms and brushes ------------------------------------------------------------------------------

cMesh place_form_along_path(const cBrush_form& form, const cPath& path, float radius, bool real_stroke,
                            const cPlacement_snapshot& values)
{
    if (!form.owner || !form.is_used() || path.empty()) return cMesh();
    const cBrush& brush = *form.owner;
    cMesh result;
    try {
        cMesh work;
        const bool stroke_form = !values.preview && !form.stroke_mesh.is_empty();
        work.init_copy_of(stroke_form ? form.stroke_mesh : form.mesh, true, false);
        const float spacing = form.value(k_form_spacing) * brush.value(k_brush_spacing) * radius *
                              path.points.front().weight * brush.stroke_spacing;
        result = place_by_kind({form, path, radius, real_stroke, work, spacing, values});
        form.finish_mesh(result, values.options);
        if (form.byte(k_form_as) == k_place_one_piece) result.flip_faces();
        result.shrink_to_fit(true);
    } catch (const std::exception& e) {
        // Out of memory on the way: this form contributes nothing, the
        // stroke goes on with the others.
        if (!is_memory_failure(e)) throw;
        return cMesh();
    }
    return result;
}

cMesh cBrush::mesh_along_path(const cPath& path, uint8_t reverse_winding, const cPlacement_snapshot& values) const
{
    cMesh result;
    if (is_sculpting() || !is_complete_record()) return result;
    for (const cBrush_form& f : forms)
        if (f.owner != this) return result;
    const auto taking = forms_in_stroke(forms, values.stroke_counter);
    for (size_t j = 0; j < forms.size(); ++j) {
        if (!taking[j]) continue;
        const cBrush_form& form = forms[j];
        cMesh m = place_form_along_path(form, path, value(k_brush_radius), true, values);
        if (reverse_winding && (form.byte(k_form_as) == k_place_section || is_stretch(form))) {
            m.flip_faces();
            if (is_stretch(form)) m.flip_normals(0);
        }
        result.append(m, true);
    }
    return result;
}

void center_and_tilt_form_mesh(cMesh& mesh, bool apply)
{
    if (!apply) return;
    cMDF_pivot().apply(mesh);
    const cVec3 d = mesh.bounds(true).size();
    if (d.z < d.x || d.z < d.y) mesh.rotate_in_frame(90.0f, 0.0f, 0.0f, cCoord_frame());
}

void cBrush::randomize_forms(const cPlacement_snapshot& values)
{
    for (cBrush_form& f : forms) f.stroke_mesh.init_copy_of(f.mesh, true, false);
    const cStroke_options& o = values.options;
    if (!o.randomizer || built_in || forms.empty()) return;
    const cBrush_form& first = forms[0];
    const bool variants = o.randomize_mesh_form && !first.stack.has_enabled_generator() &&
                          (is_sculpting() || first.byte(k_form_as) != k_place_section);
    const bool shape = is_shape_brush();
    const float angle = snap_to_step_min(values.stroke_seed * 360.0f, static_cast<float>(o.rotation_step));
    for (cBrush_form& f : forms) {
        if (f.stroke_mesh.vertex_count() == 0) continue;
        if (variants && f.stroke_mesh.vertex_count() < k_variants_vertex_limit) {
            cMDF_meshvariants(cCoord_frame(), false, values.stroke_seed).apply(f.stroke_mesh);
            center_and_tilt_form_mesh(f.stroke_mesh, shape);
        }
        if (o.random_rotation) f.stroke_mesh.rotate_in_frame(0.0f, 0.0f, angle, cCoord_frame());
    }
}

void cBrush::auto_hardsmooth(int32_t vertex_limit, cMesh& mesh, const cStroke_options& options) const
{
    if (built_in || forms.empty() || is_sculpting()) return;
    const cBrush_form& first = forms[0];
    const bool section = first.byte(k_form_as) == k_place_section && options.hardsmooth_sections;
    const bool stretch = is_stretch(first) && options.hardsmooth_stretch &&
                         mesh.vertex_count() < static_cast<size_t>(std::max(0, vertex_limit));
    if (section || stretch) mesh.smooth_normals_by_angle(static_cast<float>(options.angle_threshold), false);
}

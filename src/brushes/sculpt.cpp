// The sculpt operations of a brush: the weights one sample adds, the nine
// presets applied with a copy's weights, the sculpting stack applied to a
// single vertex, and the preparation before and the clean-up after a
// sculpt stroke. Everything here works on the meshes and the brush it is
// given (the sculpt thread passes its own copies); no lock is taken.
//
// Determinism: every parallel loop writes only its own vertex (or face),
// so the result is the same at any thread count.
#include "brushes/sculpt.h"

#include <algorithm>
#include <cmath>

#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "brushes/brush_shell_services.h"
#include "foundation/scalar.h"
#include "modifiers/categories.h"
#include "modifiers/deformers.h"
#include "modifiers/mesh_ops_modifiers.h"
#include "modifiers/smoothing.h"
#include "modifiers/subdivide_modifiers.h"

namespace {

// Loops over this many vertices or fewer stay on the calling thread; the team of threads starts at
// 513.
constexpr long long k_parallel_sculpt_vertices = 512;
constexpr long long k_parallel_face_sizes = 256;
// Face sizes are squared lengths, so 2.25 means a face whose diagonals have grown to 1.5 times
// their length at stroke start.
constexpr float k_grown_face_factor = 2.25f;
constexpr float k_small_face_fraction = 0.016f;

uint8_t preset_of(const cBrush& brush) { return brush.byte(k_brush_sculpt_preset); }

// The limits are inclusive, and a NaN coordinate fails every comparison and counts as outside. A
// box with no extent on one axis admits only points exactly on that plane, which is why
// sculpt_deform thickens such boxes first.
bool in_box(const cBox_bounds& b, const cVec3& p)
{
    return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z &&
           p.z <= b.max.z;
}

// The squared size below which a face is too small to subdivide: (half the
// diagonal of the mesh bounds x 0.016)^2.
float small_face_size(const cMesh& mesh)
{
    // The result is squared so that it compares directly with face_size. A half diagonal of 10
    // gives 0.16, hence a threshold of 0.0256.
    const float h = mesh.bounds(true).half_diagonal() * k_small_face_fraction;
    return h * h;
}

// A square of side s gives 2 s^2, since both squared diagonals are 2 s^2 and the result is their
// mean. Callers that want the squared side take half of it.
float face_size(const cMesh& mesh, size_t f)
{
    const uint32_t* q = &mesh.quads[4 * f];
    if (!quad_corners_below(q, mesh.vertices.size())) return 0.0f;
    const cVec3& a = mesh.vertices[q[0]].position;
    const cVec3& b = mesh.vertices[q[1]].position;
    const cVec3& c = mesh.vertices[q[2]].position;
    const cVec3& d = mesh.vertices[q[3]].position;
    return (vec3_distance_sq(a, c) + vec3_distance_sq(b, d)) * 0.5f;
}

// A quad that names a missing vertex also answers true, so sculpt_apply drops it from the
// subdivision. Only neighbouring corners are compared, the fourth with the first through the & 3;
// two opposite corners in the same place are not noticed.
bool consecutive_corners_coincide(const cMesh& mesh, size_t f)
{
    const uint32_t* q = &mesh.quads[4 * f];
    if (!quad_corners_below(q, mesh.vertices.size())) return true;
    for (int k = 0; k < 4; ++k)
        if (mesh.vertices[q[k]].position == mesh.vertices[q[(k + 1) & 3]].position) return true;
    return false;
}

bool any_face_masked(const cMesh& mesh)
{
    for (uint32_t w : mesh.face_mask.words())
        if (w != 0) return true;
    return false;
}

// Saves every float parameter of the stack, then scales them for one stamp:
// linked values by the point's channels, all by the "Intensity link"
// channel x strength and by the brush's stroke intensity.
void scale_stack_for_stamp(const cBrush& brush, Modificator_List_with_links& stack, std::vector<float>& saved,
                           const cPath_point& point, float strength)
{
    saved.clear();
    // The link byte is an index into the point's channels; a value past the last channel falls
    // back to channel 0 instead of reading beyond the array.
    int link = brush.byte(k_brush_intensity_link);
    if (link >= k_path_channel_count) link = 0;
    // With a channel of 0.5, a strength of 0.8 and a stroke intensity of 1, k is 0.4 and a
    // parameter of 2.0 becomes 0.8 for this stamp.
    const float k = point.channels[link] * strength * brush.stroke_intensity;
    for (int i = 0; i < stack.count(); ++i) {
        cModificator* m = stack[i];
        if (!m) continue;
        // The values are saved before the links overwrite them. Disabled modifiers are saved and
        // scaled as well, because restore_stack_params skips only null entries and would otherwise
        // lose its place in the flat list.
        for (uint32_t j = 0; j < m->float_params.count; ++j) saved.push_back(m->float_params[j].get());
        if (const std::vector<uint8_t>* links = stack.links_of(i)) apply_link_values(*m, point, *links);
        for (uint32_t j = 0; j < m->float_params.count; ++j) m->float_params[j].set(m->float_params[j].get() * k);
    }
}

// Walks the stack in the same order as scale_stack_for_stamp, so modifiers and their parameter
// counts must not change in between. Only float parameters come back; a gizmo placed for the stamp
// stays where it was put.
void restore_stack_params(Modificator_List_with_links& stack, const std::vector<float>& saved)
{
    size_t at = 0;
    for (int i = 0; i < stack.count(); ++i) {
        cModificator* m = stack[i];
        if (!m) continue;
        for (uint32_t j = 0; j < m->float_params.count && at < saved.size(); ++j) m->float_params[j].set(saved[at++]);
    }
}

// The sculpting stack of one stamp on one vertex: every enabled modifier
// placed at the point's frame runs its per-vertex operation, with its
// parameters scaled for the stamp and restored afterwards. `stack` is the
// brush's own or a copy of it (each thread of a parallel pass has one).
void sculpt_vertex_with(const cBrush& brush, Modificator_List_with_links& stack, cMesh_vertex& vertex,
                        const cPath_point& point, float strength)
{
    std::vector<float> saved;
    scale_stack_for_stamp(brush, stack, saved, point, strength);
    for (int i = 0; i < stack.count(); ++i) {
        cModificator* m = stack[i];
        if (!m || !m->enabled) continue;
        m->gizmo = point.frame;
        if (m->parent_id == category_transform) {
            // Move, Rotate, Scale and the other transforms do their work in
            // apply (one transform of the whole mesh): here the mesh is the
            // one vertex.
            cMesh one;
            one.vertices.push_back(vertex);
            m->apply(one);
            // The vertex is taken back only when the modifier succeeded and still left exactly one
            // vertex; otherwise it keeps the value it had before this modifier.
            if (!m->failed && one.vertices.size() == 1) vertex = one.vertices[0];
        } else {
            m->process_vertex(vertex);
        }
    }
    restore_stack_params(stack, saved);
}

}  // namespace

void compute_face_sizes(const cMesh& mesh, std::vector<float>& out)
{
    const long long n = static_cast<long long>(mesh.face_count());
    // The vector gets its full size before the loop, so the threads write to separate elements of
    // storage that no longer moves.
    out.assign(static_cast<size_t>(n), 0.0f);
#pragma omp parallel for schedule(static) if (n > k_parallel_face_sizes)
    for (long long f = 0; f < n; ++f) out[static_cast<size_t>(f)] = face_size(mesh, static_cast<size_t>(f));
}

// ---- weights -------------------------------------------------------------------------

void cBrush::sculpt_weights(const cMesh& mesh, std::vector<float>& weights, const cPath_point& point, float radius,
                            float factor) const
{
    const size_t nv = mesh.vertices.size();
    // Weights build up over the samples of a stroke, so existing values are kept and only newly
    // added entries start at 0.
    if (weights.size() != nv) weights.resize(nv, 0.0f);
    const float big_r = linked_radius(radius, point);
    // A stamp without extent reaches no vertex (d / R would be 0 / 0).
    if (!(big_r > 0.0f)) return;
    // Softness is both a divisor and an exponent below. Zero would divide by zero for the move
    // tool and give the other presets a weight of 1 right out to the rim, so it counts as 1.
    float s = value(k_brush_softness);
    if (s == 0.0f) s = 1.0f;
    const bool move = is_sculpt_move_tool();
    const uint8_t preset = byte(k_brush_sculpt_preset);
    const bool clay = is_sculpting() && preset == k_sculpt_claybuild;
    const bool inflate = is_sculpting() && preset == k_sculpt_inflate;
    const cCoord_frame& frame = point.frame;
    const cVec3 centre = frame.origin;
    // This is a squared distance, to match e below. The move tool reaches beyond the radius: with
    // s = 1 it stops at about 1.73 R, and a larger s pulls the limit in.
    const float reach = move ? big_r * big_r * 3.0f / s : big_r * big_r;
    const cImage_rgba* stamp = nullptr;
    if (!forms.empty() && !forms[0].image.is_fully_transparent()) stamp = &forms[0].image;
    const int32_t stamp_rows = stamp ? static_cast<int32_t>(stamp->rows.size()) : 0;
    const int32_t stamp_width = stamp && !stamp->rows.empty() ? static_cast<int32_t>(stamp->rows[0].size()) : 0;
    int link = byte(k_brush_intensity_link);
    if (link >= k_path_channel_count) link = 0;
    // The move tool ignores both the intensity channel and the stroke intensity here; its weight
    // is the plain falloff.
    const float scale = move ? 1.0f : point.channels[link] * stroke_intensity;
    const long long n = static_cast<long long>(nv);
#pragma omp parallel for schedule(static) if (n > k_parallel_sculpt_vertices)
    for (long long i = 0; i < n; ++i) {
        const cVec3& p = mesh.vertices[static_cast<size_t>(i)].position;
        const float e = vec3_distance_sq(p, centre);
        // Written as a negated comparison so that a NaN distance is skipped too and never enters
        // the weights.
        if (!(e <= reach)) continue;
        const float d = std::sqrt(e);
        float w;
        if (move) {
            w = gaussian(d / radius * 2.0f, 0.0f, 1.0f / s);
        } else {
            // The weight is 1 at the centre and 0 at the radius. At a quarter of the radius the
            // root is 0.5, so softness 1 gives 0.5 and softness 2 gives 0.25. The clamp keeps the
            // base of the power from going negative.
            w = std::pow(1.0f - std::sqrt(std::clamp(d / big_r, 0.0f, 1.0f)), s);
        }
        if (clay || stamp) {
            const cVec3 local = frame.to_local(p);
            // Clay favours the low side of the stamp's local Y: a vertex half a radius up gets
            // half the weight, one half a radius down gets 1.5 times, which fills hollows before
            // it raises peaks.
            if (clay) w *= 1.0f - local.y / big_r;
            if (stamp) {
                // The image covers local X and Z from -R/2 to R/2, and vertices further out take
                // the border pixels. A local x of 0.25 R gives u = 0.75. At u = 1 the column
                // equals the width, one past the last, so the lookup has to be the clamping one.
                const float u = std::clamp(local.x / big_r + 0.5f, 0.0f, 1.0f);
                const float v = std::clamp(local.z / big_r + 0.5f, 0.0f, 1.0f);
                const uint32_t px = stamp->pixel_value_clamped(static_cast<int32_t>(static_cast<float>(stamp_rows) * v),
                                                               static_cast<int32_t>(static_cast<float>(stamp_width) * u));
                const float sum = static_cast<float>((px & 0xFFu) + ((px >> 8) & 0xFFu) + ((px >> 16) & 0xFFu));
                // The weight is multiplied by the mean of the three low bytes as a fraction: 255
                // in each gives 1, while 200, 100 and 0 give 300 / 765, about 0.39. The top byte
                // plays no part.
                w *= sum / 765.0f;
            }
        }
        w *= scale;
        float& out = weights[static_cast<size_t>(i)];
        if (move) {
            // Move weights add up without the factor and without a limit.
            out += w;
        } else {
            out += w * factor;
            // Overlapping samples saturate at 1, and a negative factor cannot take a weight below
            // 0. From 0.8, adding 0.5 gives 1.0; for inflate it stays 1.3, so going over a spot
            // again keeps swelling it.
            if (!inflate) out = std::clamp(out, 0.0f, 1.0f);
        }
    }
}

// ---- one copy's pass -----------------------------------------------------------------------

void cBrush::sculpt_apply(cMesh& mesh, const std::vector<float>& weights, const cPath& path, float intensity)
{
    const uint8_t preset = preset_of(*this);
    const size_t nv = std::min(mesh.vertices.size(), weights.size());
    // The presets up to flatten only move existing vertices and return from this branch without
    // touching the masks. Those after it turn the weights into a face mask and run a mesh modifier
    // on it, so the order of the enum values matters here.
    if (preset <= k_sculpt_flatten) {
        cCoord_frame flat;
        if (preset == k_sculpt_flatten) {
            cVec3 normal{0.0f, 0.0f, 0.0f};
            // Each vertex with a nonzero weight counts equally, however small its weight.
            for (size_t i = 0; i < nv; ++i)
                if (weights[i] != 0.0f) normal = normal + mesh.vertices[i].normal;
            normal = vec3_unit(normal);
            flat = path.mean_frame().rebuilt_unit().aligned_z_copy(normal);
            // Starting from 0 means the plane can only move down its own Z or stay. If the lowest
            // weighted vertex lies at -0.8, the plane goes to -0.2; if all of them lie above it,
            // it does not move.
            float lowest = 0.0f;
            for (size_t i = 0; i < nv; ++i)
                if (weights[i] != 0.0f) lowest = std::min(lowest, flat.to_local(mesh.vertices[i].position).z);
            flat.move_local({0.0f, 0.0f, lowest * 0.25f});
        }
        sculpt_deform(mesh, weights, path, 0, nv, intensity, flat);
        mesh.vbo_current = 0;
        return;
    }
    mesh.masks_from_weights(&weights, nullptr);
    mesh.face_mask_from_vertex_mask(mesh.face_mask);
    mesh.clear_vertex_mask();
    if (preset == k_sculpt_subdiv) {
        const float t = small_face_size(mesh);
        for (size_t f = 0; f < mesh.face_count(); ++f) {
            if (!mesh.face_mask.get(f)) continue;
            // Half the face size is the squared side of a square face, so with a half diagonal of
            // 10 squares with sides under 0.16 are left alone. This bounds how fine repeated
            // strokes can make the mesh.
            if (t > 0.5f * face_size(mesh, f) || consecutive_corners_coincide(mesh, f))
                mesh.face_mask.reset(f);
        }
    }
    if (any_face_masked(mesh)) {
        switch (preset) {
        case k_sculpt_subdiv: {
            cMDF_mesh_tesselate m(1, true, true, false, 0.0f);
            m.apply(mesh);
            break;
        }
        case k_sculpt_optimize: {
            cMDF_mesh_optimize m(1, true, false);
            m.apply(mesh);
            break;
        }
        case k_sculpt_relax: {
            cMDF_relax_new m(1.0f, 1, false);
            m.apply(mesh);
            break;
        }
        case k_sculpt_crease: {
            cMDF_crease_new m;
            m.float_params[0].set(0.25f);
            m.float_params[0].min = 0.0f;
            m.float_params[0].max = 0.5f;
            m.int_params[0].set(4);
            m.int_params[0].min = 0;
            m.int_params[0].max = 16;
            m.set_work_mode(work_mode_custom);
            m.apply(mesh);
            break;
        }
        default: break;
        }
    }
    // The mask served only to select faces for this pass, so it is cleared even when no modifier
    // ran.
    mesh.clear_face_mask();
    mesh.vbo_current = 0;
}

// Handles the vertices from first up to but not including end. Each is moved at most once per
// call, from its own position and weight and the shared reduced path, so the order in which they
// are visited does not matter.
void cBrush::sculpt_deform(cMesh& mesh, const std::vector<float>& weights, const cPath& path, size_t first,
                           size_t end, float intensity, const cCoord_frame& flatten_frame)
{
    // Path points far outside the mesh (a sample that hit the background)
    // are left out. A flat mesh (a plane) has no extent across itself, and
    // every frame point off its plane would be left out with it; such an
    // axis gets the box's largest side (at least the radius) first.
    cBox_bounds box = mesh.bounds(true);
    const float thickness = std::max(box.largest_side(), scaled_radius());
    const cVec3 c = box.centre();
    // A 4 x 4 plane with a brush radius of 1 gets a thickness of 4 on its flat axis, from -2 to 2
    // about the plane, and the tenfold scaling below widens that to -20 to 20.
    if (box.max.x == box.min.x) box = {{c.x - thickness * 0.5f, box.min.y, box.min.z}, {c.x + thickness * 0.5f, box.max.y, box.max.z}};
    if (box.max.y == box.min.y) box = {{box.min.x, c.y - thickness * 0.5f, box.min.z}, {box.max.x, c.y + thickness * 0.5f, box.max.z}};
    if (box.max.z == box.min.z) box = {{box.min.x, box.min.y, c.z - thickness * 0.5f}, {box.max.x, box.max.y, c.z + thickness * 0.5f}};
    box.scale_about_centre(10.0f);
    cPath reduced;
    reduced.radius = path.radius;
    for (const cPath_point& p : path.points) {
        const cCoord_frame& f = p.frame;
        // A point stays only if its origin and all three axis ends lie inside the box.
        if (in_box(box, f.origin) && in_box(box, f.z_end) && in_box(box, f.y_end) && in_box(box, f.x_end))
            reduced.points.push_back(p);
    }
    // Besides leaving the mesh unchanged when no point is left, this protects the mean, front and
    // back points taken below.
    if (reduced.empty()) return;
    const float r = scaled_radius();
    const bool move = is_sculpt_move_tool();
    const float rd = move ? r : linked_radius(r, reduced.mean_point(false));
    const uint8_t preset = preset_of(*this);
    // Measured between the first and last points that were kept. With a single point it is zero
    // and the move tool moves nothing.
    const cVec3 displacement = reduced.points.back().frame.origin - reduced.points.front().frame.origin;
    end = std::min({end, mesh.vertices.size(), weights.size()});
    if (first >= end) return;
    const long long lo = static_cast<long long>(first), hi = static_cast<long long>(end);
    const bool parallel = hi - lo > k_parallel_sculpt_vertices;
#pragma omp parallel if (parallel)
    {
        // Stacks and the flatten modifier change while they run: each thread
        // works with its own.
        Modificator_List_with_links stack;
        cMDF_flatten flatten(flatten_frame, 0.0f, 2);
        bool ready = true;
        try {
            if (preset == k_sculpt_custom) stack.copy_from(modifier_stack);
            if (preset == k_sculpt_flatten) flatten.prepare(mesh);
        } catch (...) {
            // An exception must not leave an OpenMP parallel region. The thread records the
            // failure instead and still enters the shared loop, as every thread of the team has
            // to, but skips its vertices.
            ready = false;
        }
#pragma omp for schedule(static)
        for (long long i = lo; i < hi; ++i) {
            const float f = weights[static_cast<size_t>(i)];
            if (f == 0.0f || !ready) continue;
            const float w = f * intensity;
            cMesh_vertex& v = mesh.vertices[static_cast<size_t>(i)];
            switch (preset) {
            case k_sculpt_custom: {
                const float t = reduced.nearest_param(v.position);
                sculpt_vertex_with(*this, stack, v, reduced.point_at_param(t, 0.0f), w);
                break;
            }
            case k_sculpt_movetool: v.position = v.position + displacement * w; break;
            case k_sculpt_claybuild: {
                const cCoord_frame at = reduced.frame_at_param(reduced.nearest_param(v.position));
                // At full weight and intensity a vertex rises by a quarter of the linked radius:
                // 0.5 for a radius of 2.
                v.position = v.position + at.y_axis(w * rd * 0.25f);
                break;
            }
            // Uses the brush radius without the point's channels. A weight of 1 at intensity 1 and
            // radius 2 moves the vertex by 0.06; accumulated weights above 1 move it further.
            case k_sculpt_inflate: v.position = v.position + vec3_unit(v.normal) * (f * intensity * r * 0.03f); break;
            case k_sculpt_flatten:
                // The strength is written into the modifier for each vertex, so one instance
                // shared between threads would mix up their weights.
                flatten.float_params[0].set(w);
                flatten.deform_point(v.position);
                break;
            default: break;
            }
        }
    }
    mesh.vbo_current = 0;
}

void cBrush::sculpt_after_pass(cMesh& mesh, bool normals)
{
    for (int i = 0; i < modifier_stack.count(); ++i) {
        cModificator* m = modifier_stack[i];
        if (!m || !m->enabled) continue;
        // Puts back 1 where prepare_sculpt wrote the brush radius.
        if (float* size = m->size_param()) *size = 1.0f;
    }
    if (normals) mesh.compute_normals(true);
}

// ---- stroke start and end ------------------------------------------------------------------

bool cBrush::auto_subdivides(const cMesh& mesh) const
{
    // Asked both before and after the stroke. If the answer turns from no to yes in between,
    // face_sizes is still empty and post_sculpt marks no face.
    const uint8_t preset = byte(k_brush_sculpt_preset);
    return mesh.face_count() <= k_auto_subdivide_face_limit && g_brush_library.auto_subdivide != 0 &&
           (preset == k_sculpt_inflate || preset == k_sculpt_movetool);
}

bool cBrush::supports_boolean() const
{
    if (brush_shell_services().boolean_any_brush()) return true;
    return built_in && !forms.empty() && forms[0].stack.has_enabled_generator();
}

void cBrush::prepare_sculpt(cMesh& mesh)
{
    // Records the sizes before any deformation; post_sculpt measures growth against them, face by
    // face.
    if (auto_subdivides(mesh)) compute_face_sizes(mesh, face_sizes);
    const float r = scaled_radius();
    for (int i = 0; i < modifier_stack.count(); ++i) {
        cModificator* m = modifier_stack[i];
        if (!m || !m->enabled) continue;
        m->prepare(mesh);
        if (float* size = m->size_param()) *size = r;
    }
}

void cBrush::post_sculpt(cMesh& mesh)
{
    if (auto_subdivides(mesh)) {
        mesh.clear_face_mask();
        mesh.sync_mask_sizes();
        std::vector<float> sizes;
        compute_face_sizes(mesh, sizes);
        const float t = small_face_size(mesh);
        const long long n = static_cast<long long>(std::min(sizes.size(), face_sizes.size()));
        // mark_grown_faces: each face writes its own bit.
#pragma omp parallel for schedule(static) if (n > k_parallel_face_sizes)
        for (long long f = 0; f < n; ++f) {
            const size_t k = static_cast<size_t>(f);
            // Neighbouring faces share a word of the mask, so the bit has to be set atomically. A
            // face that started at 0.04 is marked from 0.09 on, provided it is also at least t.
            if (sizes[k] >= k_grown_face_factor * face_sizes[k] && sizes[k] >= t) mesh.face_mask.set_atomic(k);
        }
        mesh.unmask_collapsed_faces();
        if (any_face_masked(mesh)) {
            cMDF_mesh_tesselate m(1, true, true, false, 0.0f);
            m.apply(mesh);
            mesh.clear_masks(true, true);
        }
    }
    if (has_alpha_modifier(modifier_stack)) {
        mesh.delete_transparent_faces();
        mesh.compact();
        if (g_brush_library.sharp_eraser) {
            // Deleting and compacting changed the element counts, so the masks are resized before
            // bits are set by vertex index.
            mesh.sync_mask_sizes();
            mesh.clear_vertex_mask();
            bool any = false;
            for (size_t i = 0; i < mesh.vertices.size(); ++i) {
                // What is left below full opacity is the rim of the erased area. Those vertices
                // are masked for the relaxation and then made opaque, which turns a faded edge
                // into a hard one.
                if (mesh.vertices[i].colour.a == 255) continue;
                mesh.vertex_mask.set(i);
                any = true;
            }
            if (any) {
                cMDF_relax_new relax(0.75f, 2, false);
                relax.apply(mesh);
                for (cMesh_vertex& v : mesh.vertices) v.colour.a = 255;
                mesh.clear_vertex_mask();
            }
            mesh.compute_normals(true);
        }
    }
    // The sizes belong to one stroke; emptied, they cannot be compared with the faces of a later
    // mesh.
    face_sizes.clear();
    mesh.vbo_current = 0;
}

// ---- the sculpting stack on one vertex -----------------------------------------------------

void cBrush::prepare_sculpt_stamp(std::vector<float>& saved, const std::vector<const cMesh_vertex*>* vertices,
                                  cPath_point& point, bool align, float strength)
{
    if (align && vertices && !vertices->empty()) {
        cVec3 n{0.0f, 0.0f, 0.0f};
        for (const cMesh_vertex* v : *vertices) n = n + v->normal;
        // Normals that cancel out give no direction, and the point then keeps its frame.
        if (n.length() > 0.0f) point.frame = point.frame.aligned_z_copy(vec3_unit(n));
    }
    // The brush's own stack stays scaled on return; the caller holds the original values in saved.
    scale_stack_for_stamp(*this, modifier_stack, saved, point, strength);
}

void cBrush::sculpt_vertex(cMesh_vertex& vertex, const cPath_point& point, float strength)
{
    // Works on the brush's own stack, whose parameters change during the call, so two threads must
    // not call this on the same brush at once.
    sculpt_vertex_with(*this, modifier_stack, vertex, point, strength);
}

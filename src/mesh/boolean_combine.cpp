// Boolean combination: cut both meshes along their intersection, classify
// the fragments of each against the other, delete what does not belong to the
// result and append the rest.
#include "mesh/boolean_combine.h"

#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/geometry.h"
#include "mesh/face_box_grid.h"
#include "mesh/mesh_cutting.h"
#include "mesh/mesh_memory.h"
#include "mesh/vertex_tags.h"
#include "modifiers/mesh_ops_modifiers.h"

namespace {

constexpr int32_t k_tag_inside = 11;
constexpr int32_t k_tag_outside = 12;
constexpr int32_t k_tag_contact = 14;
constexpr float k_contact_tolerance = 0.1f;
// A fragment's centre this close to a face of the other mesh lies on it.
constexpr float k_on_face_distance = 0.001f;

cVec3 winding_normal(const cMesh& mesh, size_t face)
{
    const uint32_t* q = &mesh.quads[4 * face];
    cVec3 n;
    quad_normal(n, mesh.vertices[q[0]].position, mesh.vertices[q[1]].position, mesh.vertices[q[2]].position,
                mesh.vertices[q[3]].position);
    return n;
}

bool point_in_box(const cVec3& p, const cBox_bounds& b)
{
    return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z && p.z <= b.max.z;
}

// The faces of a mesh that a fragment of the other mesh can lie on: a grid of
// their boxes grown by the on-face distance, and their winding normals.
// Faces with a corner out of range or a zero normal are left out. Queries
// may run on parallel threads.
class cFace_contact_index {
public:
    explicit cFace_contact_index(const cMesh& mesh) : mesh_(mesh)
    {
        const size_t count = mesh.face_count();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        std::vector<cBox_bounds> boxes(count, cBox_bounds{{nan, nan, nan}, {nan, nan, nan}});
        normals_.assign(count, cVec3{0, 0, 0});
        const long long n = static_cast<long long>(count);
#pragma omp parallel for schedule(static) if (count > k_parallel_faces)
        for (long long f = 0; f < n; ++f) {
            const size_t i = static_cast<size_t>(f);
            if (!quad_corners_below(&mesh.quads[4 * i], mesh.vertices.size())) continue;
            const cVec3 normal = winding_normal(mesh, i);
            if (normal.x == 0.0f && normal.y == 0.0f && normal.z == 0.0f) continue;
            const uint32_t* q = &mesh.quads[4 * i];
            cBox_bounds b;
            b.set_from_four(mesh.vertices[q[0]].position, mesh.vertices[q[1]].position, mesh.vertices[q[2]].position,
                            mesh.vertices[q[3]].position);
            b.grow(k_on_face_distance);
            boxes[i] = b;
            normals_[i] = normal;
        }
        boxes_ = std::move(boxes);
        grid_.build(boxes_, false);
    }

    // The winding normal of the first face (in face order) that the point
    // lies on (strictly within the on-face distance) and whose normal is
    // parallel to n, either way; nullopt when there is none.
    std::optional<cVec3> parallel_face_under(const cVec3& p, const cVec3& n) const
    {
        thread_local std::vector<uint32_t> candidates;
        cBox_bounds query;
        query.set_point(p);
        grid_.query(query, candidates);
        for (uint32_t f : candidates) {
            if (!point_in_box(p, boxes_[f])) continue;
            const cVec3& nf = normals_[f];
            if (!(std::fabs(vec3_dot(n, nf)) >= k_parallel_normals)) continue;
            const uint32_t* q = &mesh_.quads[4 * static_cast<size_t>(f)];
            if (point_near_quad(p, mesh_.vertices[q[0]].position, mesh_.vertices[q[1]].position,
                                mesh_.vertices[q[2]].position, mesh_.vertices[q[3]].position, k_on_face_distance))
                return nf;
        }
        return std::nullopt;
    }

private:
    const cMesh& mesh_;
    std::vector<cBox_bounds> boxes_;
    std::vector<cVec3> normals_;
    cFace_box_grid grid_;
};

// Whether a fragment lying on a face of the other mesh stays outside (true)
// or counts as inside (false); see boolean_combine.h. Subtract keeps the
// other mesh's fragments that are inside, so deleting one of them means
// classifying it outside.
bool coplanar_fragment_outside(eBoolean_mode mode, eBoolean_input input, bool same_direction)
{
    if (input == boolean_input_this) return mode == boolean_union ? same_direction : !same_direction;
    return mode != boolean_union;
}

// The face mask := the faces with a corner tagged outside and none tagged inside.
void mask_outside_faces(cMesh& mesh)
{
    mesh.sync_mask_sizes();
    cBit_vector outside = mesh.faces_with_tag(k_tag_outside);
    mask_and_not(outside, mesh.faces_with_tag(k_tag_inside));
    mesh.face_mask = std::move(outside);
}

} // namespace

void classify_faces_by_inside(cMesh& a, const cMesh& b, int32_t outside_tag, int32_t inside_tag, eBoolean_mode mode,
                              eBoolean_input input)
{
    const size_t count = a.face_count();
    if (count == 0) return;
    const cInside_test inside(b);
    std::optional<cFace_contact_index> contact;
    if (mode == boolean_union || mode == boolean_subtract) contact.emplace(b);

    // 0: left as it is, 1: outside, 2: inside. Decided from the tags on
    // entry, so every thread sees the same tags and the writes below can
    // follow face order.
    std::vector<uint8_t> decision(count, 0);
    const long long n = static_cast<long long>(count);
#pragma omp parallel for schedule(dynamic, 64)
    for (long long f = 0; f < n; ++f) {
        const size_t i = static_cast<size_t>(f);
        if (!quad_corners_below(&a.quads[4 * i], a.vertices.size())) continue;
        const uint32_t* q = &a.quads[4 * i];
        const cMesh_vertex* c[4] = {&a.vertices[q[0]], &a.vertices[q[1]], &a.vertices[q[2]], &a.vertices[q[3]]};
        bool all_outside = true, all_inside = true;
        for (const cMesh_vertex* v : c) {
            all_outside = all_outside && v->tag == outside_tag;
            all_inside = all_inside && v->tag == inside_tag;
        }
        if (all_outside || all_inside) continue;
        const cVec3 centre = (c[0]->position + c[1]->position + c[2]->position + c[3]->position) * 0.25f;
        bool is_outside = false;
        std::optional<cVec3> under;
        if (contact) {
            const cVec3 normal = winding_normal(a, i);
            if (normal.x != 0.0f || normal.y != 0.0f || normal.z != 0.0f)
                under = contact->parallel_face_under(centre, normal);
            if (under) is_outside = coplanar_fragment_outside(mode, input, vec3_dot(normal, *under) > 0.0f);
        }
        if (!under) is_outside = !inside.contains_point(centre);
        decision[i] = is_outside ? 1 : 2;
    }
    for (size_t i = 0; i < count; ++i)
        if (decision[i] != 0) a.set_quad_tag(static_cast<int>(i), decision[i] == 1 ? outside_tag : inside_tag);
}

void mark_faces_outside_mesh(cMesh& a, const cMesh& b, eBoolean_mode mode, eBoolean_input input)
{
    a.select_faces_with_tag(k_tag_contact, true);
    // Only the faces at the cut get vertices of their own; with none of
    // them there is nothing to unweld (the modifier would unweld every
    // face when nothing is selected).
    if (mask_any_set(a.face_mask)) unweld_faces_in_place(a);
    a.sync_mask_sizes();
    a.clear_face_mask();
    classify_faces_by_inside(a, b, k_tag_outside, k_tag_inside, mode, input);
    if (a.has_tag(k_tag_contact) && !a.has_tag(k_tag_outside)) a.replace_tag(0, k_tag_outside);
    mask_outside_faces(a);
}

bool cMesh::boolean_combine(const cMesh& other_in, eBoolean_mode mode, bool skip_cutting)
{
    if (mode != boolean_union && mode != boolean_subtract && mode != boolean_imprint) return false;
    try {
        // Combining a mesh with itself reads the other as it was.
        std::optional<cMesh> own_copy;
        const cMesh* other_ptr = &other_in;
        if (&other_in == this) other_ptr = &own_copy.emplace(*this);
        const cMesh& other = *other_ptr;

        const cBox_bounds box_a = bounds(true);
        const cBox_bounds box_b = other.bounds(true);
        if (!boxes_overlap(box_a, box_b)) {
            if (mode == boolean_union) return append(other, false);
            return false;
        }

        // Clean copies; vertices outside the other's bounds are outside.
        auto clean_copy = [](const cMesh& source, const cBox_bounds& other_box) {
            cMesh copy(source);
            copy.paths.clear();
            copy.set_all_tags(0, true);
            copy.sync_mask_sizes();
            copy.clear_face_mask();
            for (cMesh_vertex& v : copy.vertices)
                if (!point_in_box(v.position, other_box)) v.tag = k_tag_outside;
            return copy;
        };
        const cMesh a0 = clean_copy(*this, box_b);
        const cMesh b0 = clean_copy(other, box_a);

        // The faces touching the other mesh are made planar, so the cut
        // planes of their faces describe them exactly.
        cMesh s(a0);
        cMesh t(b0);
        {
            const cBit_vector touching = s.faces_touching_mesh(b0, true);
            s.triangulate_non_planar(&touching);
        }
        {
            const cBit_vector touching = t.faces_touching_mesh(a0, true);
            t.triangulate_non_planar(&touching);
        }

        if (mode == boolean_imprint) {
            const bool cut = s.cut_by_mesh(b0, k_tag_contact, true, nullptr, k_contact_tolerance);
            s.set_all_tags(0, true);
            if (!assign_geometry(s)) return false;
            return cut;
        }

        bool result = true;
        if (!skip_cutting) {
            const bool cut_s = s.cut_by_mesh(b0, k_tag_contact, true, &box_a, k_contact_tolerance);
            const bool cut_t = t.cut_by_mesh(a0, k_tag_contact, true, &box_b, k_contact_tolerance);
            if (!cut_s && !cut_t) {
                // Apart, side by side or nested: the meshes stay as they are.
                if (!assign_geometry(a0)) return false;
                const bool appended = mode == boolean_union && append(b0, false);
                set_all_tags(0, true);
                return appended;
            }
            result = cut_s;
        }

        tag_contact_vertices(s, t, k_tag_contact, k_contact_tolerance);

        mark_faces_outside_mesh(s, b0, mode, boolean_input_this);
        s.sync_mask_sizes();
        s.invert_face_mask();
        if (!s.delete_masked_faces()) return false;

        mark_faces_outside_mesh(t, a0, mode, boolean_input_other);
        t.sync_mask_sizes();
        if (mode == boolean_union) t.invert_face_mask();
        if (!t.delete_masked_faces()) return false;
        if (mode == boolean_subtract) {
            // The part of the other mesh inside this one becomes the wall of the hole.
            t.flip_faces();
            t.flip_normals(0);
        }

        if (!assign_geometry(s)) return false;
        append(t, false);
        set_all_tags(0, true);
        return result;
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_vertex_memory_error();
        return false;
    }
}

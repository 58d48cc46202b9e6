// The mesh of an object read from a file: the reader's accumulators turned
// into a cMesh (vertex and texture numbers made 0-based within the object,
// faces that name a vertex outside it dropped, axes, normals and scale as
// the format settings say, smoothing groups split apart or the normals
// split at 30 degrees), then swapped into the object's base mesh.
#include "scene/scene_document.h"

#include <utility>

#include "foundation/log.h"
#include "mesh/mesh_memory.h"
#include "scene/scene_guard.h"

namespace {

constexpr float k_auto_smooth_angle = 30.0f;

// A number as read becomes 1-based within the object: a non-negative one
// counts from the start of the file, a negative one back from the last
// element read. 0 when it lies outside 1..count.
int64_t object_number(int32_t read, int64_t before, int64_t count)
{
    const int64_t n = read >= 0 ? int64_t{read} - before : count + int64_t{read} + 1;
    return n >= 1 && n <= count ? n : 0;
}

// The smoothing groups in quad numbers of the built mesh (kept[q] is the new
// number of read quad q, -1 for a dropped one). Quads no group holds (read
// before the first "s" line) become one group of their own, so the split
// keeps them.
std::vector<std::vector<uint32_t>> groups_of_kept_quads(const cIndex_groups& read, const std::vector<int64_t>& kept,
                                                        size_t quad_count)
{
    std::vector<std::vector<uint32_t>> groups;
    std::vector<uint8_t> grouped(quad_count, 0);
    for (const std::vector<uint32_t>& group : read.groups) {
        std::vector<uint32_t> faces;
        for (uint32_t q : group) {
            if (q >= kept.size() || kept[q] < 0) continue;
            faces.push_back(static_cast<uint32_t>(kept[q]));
            grouped[static_cast<size_t>(kept[q])] = 1;
        }
        if (!faces.empty()) groups.push_back(std::move(faces));
    }
    std::vector<uint32_t> rest;
    for (size_t f = 0; f < quad_count; ++f)
        if (!grouped[f]) rest.push_back(static_cast<uint32_t>(f));
    if (!rest.empty()) groups.push_back(std::move(rest));
    return groups;
}

} // namespace

void cScene_document::reset_loader_accumulators()
{
    cLoader_accumulators& a = reader;
    a.positions_before += static_cast<int64_t>(a.positions.size());
    a.texture_coords_before += static_cast<int64_t>(a.texture_coords.size());
    std::vector<cVec3>().swap(a.positions);
    std::vector<cVec3>().swap(a.texture_coords);
    std::vector<cVec3>().swap(a.normals);
    std::vector<cColor_rgba>().swap(a.colours);
    std::vector<int32_t>().swap(a.vertex_numbers);
    std::vector<int32_t>().swap(a.texture_numbers);
    a.smoothing.reset();
    a.face_counter = 0;
}

void cScene_document::build_loaded_mesh(cScene_object& object)
{
    const cLoader_accumulators& a = reader;
    const bool foreign = !a.own_file;
    const size_t n = a.positions.size();
    const int64_t count = static_cast<int64_t>(n);
    const int64_t uv_count = static_cast<int64_t>(a.texture_coords.size());

    cMesh mesh;
    check_mesh_vertices(n);
    mesh.vertices.resize(n);
    // Normals are taken by vertex order, and only when every position has one.
    const bool with_normals = a.normals.size() == n;
    const cColor_rgba grey{178, 178, 178, 255};
    const cVec3 zero{0.0f, 0.0f, 0.0f};
    for (size_t k = 0; k < n; ++k)
        mesh.vertices[k].init_full(a.positions[k], with_normals ? a.normals[k] : zero,
                                   k < a.colours.size() ? a.colours[k] : grey, 0.0f, 0.0f, 0, 0);

    check_mesh_indices(a.vertex_numbers.size());
    mesh.quads.reserve(a.vertex_numbers.size());
    const size_t read_quads = a.vertex_numbers.size() / 4;
    std::vector<int64_t> kept;
    if (a.smoothing.active) kept.assign(read_quads, -1);
    // A vertex takes the texture coordinate of the first corner that names it.
    std::vector<uint8_t> has_uv(n, 0);
    int64_t dropped = 0;
    size_t quads_kept = 0;
    for (size_t q = 0; q < read_quads; ++q) {
        int64_t v[4];
        bool inside = true;
        for (int k = 0; k < 4; ++k) {
            v[k] = object_number(a.vertex_numbers[4 * q + static_cast<size_t>(k)], a.positions_before, count);
            inside = inside && v[k] != 0;
        }
        if (!inside) {
            ++dropped;
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            const size_t vertex = static_cast<size_t>(v[k] - 1);
            mesh.quads.push_back(static_cast<uint32_t>(vertex));
            const size_t corner = 4 * q + static_cast<size_t>(k);
            if (has_uv[vertex] || corner >= a.texture_numbers.size()) continue;
            const int64_t t = object_number(a.texture_numbers[corner], a.texture_coords_before, uv_count);
            if (t == 0) continue;
            const cVec3& uv = a.texture_coords[static_cast<size_t>(t - 1)];
            mesh.vertices[vertex].uv[0] = uv.x;
            mesh.vertices[vertex].uv[1] = uv.y;
            has_uv[vertex] = 1;
        }
        if (!kept.empty()) kept[q] = static_cast<int64_t>(quads_kept);
        ++quads_kept;
    }
    reader.faces_dropped = dropped;
    if (dropped > 0) log_int("Scene reader: faces naming a vertex outside the object dropped", static_cast<int>(dropped), "");

    if (loader.swap_yz) mesh.swap_yz();
    if (!with_normals) {
        mesh.compute_normals(false);
        mesh.flip_normals(0);
    }
    mesh.scale_world(loader.unit_scale, loader.unit_scale, loader.unit_scale);
    bool split = false;
    if (foreign && loader.import_smoothing_groups && a.smoothing.non_empty_count() >= 2)
        split = mesh.split_into_face_groups(groups_of_kept_quads(a.smoothing, kept, quads_kept));
    mesh.remove_degenerate_quads();
    if (foreign && !split && loader.auto_smooth && mesh.vertex_count() < k_auto_smooth_vertex_limit)
        mesh.smooth_normals_by_angle(k_auto_smooth_angle, false);

    object.base_mesh.release_vbos();
    cScene_guard guard;
    object.base_mesh.swap_geometry(mesh);
    object.base_mesh.vbo_current = 0;
}

void cScene_document::take_pending_modifiers(cScene_object& object)
{
    {
        cScene_guard guard;
        object.modifiers.swap(pending_modifiers);
    }
    pending_modifiers.delete_all();
}

// Face adjacency, per-face normals and angle-limited face groups.
//
// The adjacency goes through a table from index values to the faces that
// hold them: two faces are neighbours exactly when some index value is in
// both, so the neighbours of a face are the union of the table rows of its
// values. That gives the same sets as comparing every pair of faces at the
// cost of the output instead of the square of the face count. Lists are
// sorted, so they do not depend on the thread count.
#include "mesh/face_groups.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <stdexcept>

#include "foundation/geometry.h"
#include "foundation/scalar.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"

namespace {

// The distinct values among a face's four corners, in corner order.
int distinct_corners(const uint32_t* q, uint32_t out[4])
{
    int n = 0;
    for (int k = 0; k < 4; ++k) {
        bool seen = false;
        for (int m = 0; m < n; ++m) seen = seen || out[m] == q[k];
        if (!seen) out[n++] = q[k];
    }
    return n;
}

// Index values mapped to dense keys: a value below the vertex count is its
// own key; every other value (out of range, or a removed corner's -1) gets
// the vertex count plus its rank among the distinct such values. Faces may
// hold any 32-bit value, so the table cannot simply be sized by value.
class cValue_keys {
public:
    cValue_keys(const std::vector<uint32_t>& quads, size_t faces, size_t vertex_count) : vertex_count_(vertex_count)
    {
        for (size_t i = 0; i < faces * 4; ++i)
            if (quads[i] >= vertex_count) others_.push_back(quads[i]);
        std::sort(others_.begin(), others_.end());
        others_.erase(std::unique(others_.begin(), others_.end()), others_.end());
    }
    size_t count() const { return vertex_count_ + others_.size(); }
    size_t key(uint32_t value) const
    {
        if (value < vertex_count_) return value;
        return vertex_count_ + static_cast<size_t>(std::lower_bound(others_.begin(), others_.end(), value) -
                                                   others_.begin());
    }

private:
    size_t vertex_count_;
    std::vector<uint32_t> others_;
};

// For each key, the faces holding that value, ascending (each face once per
// distinct value it holds).
struct cValue_table {
    std::vector<size_t> start;   // key k's faces are faces[start[k] .. start[k + 1])
    std::vector<uint32_t> faces;
};

void build_value_table(const std::vector<uint32_t>& quads, size_t face_count, const cValue_keys& keys,
                       cValue_table& table)
{
    const size_t key_count = keys.count();
    check_mesh_allocation((key_count + 1) * sizeof(size_t));
    table.start.assign(key_count + 1, 0);
    size_t total = 0;
    for (size_t f = 0; f < face_count; ++f) {
        uint32_t v[4];
        const int n = distinct_corners(&quads[4 * f], v);
        for (int k = 0; k < n; ++k) ++table.start[keys.key(v[k]) + 1];
        total += static_cast<size_t>(n);
    }
    for (size_t k = 0; k < key_count; ++k) table.start[k + 1] += table.start[k];
    check_mesh_allocation(total * sizeof(uint32_t));
    table.faces.resize(total);
    // Filling advances start[k] to the end of row k; shifting by one row
    // brings the starts back.
    for (size_t f = 0; f < face_count; ++f) {
        uint32_t v[4];
        const int n = distinct_corners(&quads[4 * f], v);
        for (int k = 0; k < n; ++k) table.faces[table.start[keys.key(v[k])]++] = static_cast<uint32_t>(f);
    }
    for (size_t k = key_count; k > 0; --k) table.start[k] = table.start[k - 1];
    table.start[0] = 0;
}

// The neighbours of face f, ascending and once each, into out.
void gather_neighbours(const std::vector<uint32_t>& quads, size_t f, const cValue_keys& keys,
                       const cValue_table& table, std::vector<uint32_t>& out)
{
    out.clear();
    uint32_t v[4];
    const int n = distinct_corners(&quads[4 * f], v);
    for (int k = 0; k < n; ++k) {
        const size_t key = keys.key(v[k]);
        for (size_t e = table.start[key]; e < table.start[key + 1]; ++e)
            if (table.faces[e] != f) out.push_back(table.faces[e]);
    }
    // One row is already ascending and free of repeats; several may overlap.
    if (n > 1) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
}

} // namespace

bool cFace_group_builder::build_adjacency(cMesh& target)
{
    mesh = &target;
    ok = 1;
    progress.show_progress = 0;
    use_angle = 0;
    std::vector<uint32_t>().swap(adjacency);
    std::vector<size_t>().swap(adjacency_start);
    std::vector<cVec3>().swap(face_normals);
    std::vector<uint32_t>().swap(group);

    const std::vector<uint32_t>& quads = target.quads;
    const size_t faces = target.face_count();
    try {
        const cValue_keys keys(quads, faces, target.vertices.size());
        cValue_table table;
        build_value_table(quads, faces, keys, table);

        check_mesh_allocation((faces + 1) * sizeof(size_t));
        adjacency_start.assign(faces + 1, 0);
        const long long n = static_cast<long long>(faces);
        const int32_t n32 = static_cast<int32_t>(faces);
        std::atomic<bool> failed{false};

        // Pass 1: the length of every list.
#pragma omp parallel if (faces > k_parallel_faces)
        {
            std::vector<uint32_t> scratch;
#pragma omp for schedule(static)
            for (long long i = 0; i < n; ++i) {
                if (failed.load(std::memory_order_relaxed)) continue;
                const size_t f = static_cast<size_t>(i);
                if (progress.progress_step_due(static_cast<int32_t>(i), n32))
                    progress.report_progress(static_cast<float>(i), static_cast<float>(n32));
                if (progress.is_cancelled()) continue;
                try {
                    gather_neighbours(quads, f, keys, table, scratch);
                    adjacency_start[f + 1] = scratch.size();
                } catch (const std::exception&) {
                    failed.store(true, std::memory_order_relaxed);
                }
            }
        }
        if (failed.load()) throw std::bad_alloc();
        for (size_t f = 0; f < faces; ++f) adjacency_start[f + 1] += adjacency_start[f];
        check_mesh_allocation(adjacency_start[faces] * sizeof(uint32_t));
        adjacency.resize(adjacency_start[faces]);

        // Pass 2: the lists themselves, each into its own range. A face
        // skipped by a cancel has a length of 0 and stays empty.
#pragma omp parallel if (faces > k_parallel_faces)
        {
            std::vector<uint32_t> scratch;
#pragma omp for schedule(static)
            for (long long i = 0; i < n; ++i) {
                const size_t f = static_cast<size_t>(i);
                if (failed.load(std::memory_order_relaxed) || adjacency_start[f] == adjacency_start[f + 1]) continue;
                try {
                    gather_neighbours(quads, f, keys, table, scratch);
                    std::copy(scratch.begin(), scratch.end(),
                              adjacency.begin() + static_cast<std::ptrdiff_t>(adjacency_start[f]));
                } catch (const std::exception&) {
                    failed.store(true, std::memory_order_relaxed);
                }
            }
        }
        if (failed.load()) throw std::bad_alloc();

        // The walk's own storage, so grow_group never allocates.
        check_mesh_allocation(faces * sizeof(uint32_t));
        queued_.resize(0);
        queued_.resize(faces);
        group.reserve(faces);
    } catch (const std::exception&) {
        ok = 0;
        std::vector<uint32_t>().swap(adjacency);
        std::vector<size_t>().swap(adjacency_start);
        std::vector<uint32_t>().swap(group);
        queued_.resize(0);
        queued_.shrink_to_fit();
    }
    return ok != 0;
}

std::span<const uint32_t> cFace_group_builder::neighbours(size_t face) const
{
    if (face + 1 >= adjacency_start.size()) return {};
    return {adjacency.data() + adjacency_start[face], adjacency_start[face + 1] - adjacency_start[face]};
}

void cFace_group_builder::compute_face_normals(float angle, const cBit_vector* visited_faces)
{
    use_angle = 1;
    angle_degrees = angle;
    visited = visited_faces;
    angle_radians = angle * k_pi_f / 180.0f;
    const size_t faces = adjacency_start.empty() ? 0 : adjacency_start.size() - 1;
    try {
        check_mesh_allocation(faces * sizeof(cVec3));
        face_normals.assign(faces, cVec3{0.0f, 0.0f, 0.0f});
    } catch (const std::exception&) {
        ok = 0;
        std::vector<cVec3>().swap(face_normals);
        return;
    }
    if (!mesh || mesh->quads.size() < faces * 4) return;
    const std::vector<uint32_t>& quads = mesh->quads;
    const std::vector<cMesh_vertex>& verts = mesh->vertices;
    const size_t vertex_count = verts.size();
    const long long n = static_cast<long long>(faces);
    const int32_t n32 = static_cast<int32_t>(faces);
#pragma omp parallel for schedule(static) if (faces > k_parallel_faces)
    for (long long i = 0; i < n; ++i) {
        if (progress.progress_step_due(static_cast<int32_t>(i), n32))
            progress.report_progress(static_cast<float>(i), static_cast<float>(n32));
        if (progress.is_cancelled()) continue;
        const uint32_t* q = &quads[4 * static_cast<size_t>(i)];
        if (q[0] >= vertex_count || q[1] >= vertex_count || q[2] >= vertex_count || q[3] >= vertex_count) continue;
        quad_normal(face_normals[static_cast<size_t>(i)], verts[q[0]].position, verts[q[1]].position,
                    verts[q[2]].position, verts[q[3]].position);
    }
}

bool cFace_group_builder::grow_group(size_t start_face)
{
    if (!ok || !mesh) return false;
    const size_t faces = adjacency_start.empty() ? 0 : adjacency_start.size() - 1;
    if (start_face >= faces || queued_.size() != faces) return false;
    if (mesh->face_mask.size() != mesh->face_count()) mesh->sync_mask_sizes();
    cBit_vector& mask = mesh->face_mask;
    if (mask.size() < faces) return false;
    const bool angle_test = use_angle && face_normals.size() == faces;

    // Breadth first; a face enters the queue once, the first time it passes
    // the tests from some face of the group. A face refused from one face
    // may still be reached later from another.
    group.clear();
    group.push_back(static_cast<uint32_t>(start_face));
    queued_.set(start_face);
    for (size_t head = 0; head < group.size(); ++head) {
        const uint32_t f = group[head];
        mask.set(f);
        const std::span<const uint32_t> list = neighbours(f);
        const int32_t count = static_cast<int32_t>(list.size());
        for (int32_t k = 0; k < count; ++k) {
            if (progress.progress_step_due(k, count))
                progress.report_progress(static_cast<float>(k), static_cast<float>(count));
            if (progress.is_cancelled()) break;
            const uint32_t g = list[static_cast<size_t>(k)];
            if (queued_.get(g)) continue;
            if (visited && g < visited->size() && visited->get(g)) continue;
            if (mask.get(g)) continue;
            if (angle_test && vec3_angle_between(face_normals[g], face_normals[f]) > angle_radians) continue;
            queued_.set(g);
            group.push_back(g);
        }
    }
    for (uint32_t f : group) queued_.reset(f);
    return true;
}

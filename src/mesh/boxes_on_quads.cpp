// One box per quad: the quad is the bottom of its box, the top is the quad
// pushed out along its corner normals by a random amount that grows toward
// the quad's lowest corner, then drawn in a little.
//
// The boxes are shaped in parallel into a scratch mesh per thread and copied
// straight into their slots of the result (box i owns vertices and indices
// 24 i .. 24 i + 23), which is what appending the boxes one by one gives
// without holding every box at once. Random values come from a small
// counter-based stream per quad, seeded from one draw of the process-wide
// engine, so the boxes do not depend on the thread count or timing.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "foundation/box_bounds.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "modifiers/primitives.h"

namespace {

constexpr size_t k_box_vertices = 24;  // six faces of four vertices each after the split
constexpr size_t k_box_indices = 24;
constexpr size_t k_parallel_quads = 32;  // forked above this many quads

// splitmix64 over (seed, quad): independent, cheap streams per index.
class cQuad_stream {
public:
    cQuad_stream(uint32_t seed, size_t quad)
        : state_((static_cast<uint64_t>(seed) << 32) ^ (static_cast<uint64_t>(quad) * 0xD1B54A32D192ED03ull))
    {
    }
    // Uniform in [0, 1], both ends included.
    float unit()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<float>(static_cast<double>(z >> 11) / 9007199254740991.0);
    }

private:
    uint64_t state_;
};

// The welded unit box of the box primitive: bottom ring 0..3, top ring 4..7.
bool make_unit_box(cMesh& box)
{
    cMDF_create_box primitive(cCoord_frame(), 1.0f, 1.0f, 1.0f, 1, 1, 1, 1.0f, false);
    primitive.apply(box);
    return !primitive.failed && box.vertices.size() == 8 && box.quads.size() == 24;
}

// Box i from quad i: bottom = the quad's corners (box vertices 3, 2, 1, 0),
// top = the moved corners (4, 5, 6, 7).
void shape_box(cMesh& box, const cMesh& unit_box, const cMesh& mesh, size_t face, uint32_t seed)
{
    box.vertices = unit_box.vertices;
    box.quads = unit_box.quads;
    box.vertex_mask.clear_all();
    box.face_mask.clear_all();
    box.sync_mask_sizes();

    const uint32_t* q = &mesh.quads[4 * face];
    const size_t n = mesh.vertices.size();
    cMesh_vertex corners[4];
    for (int k = 0; k < 4; ++k) {
        // A removed face (-1 corner) reads as the origin, like an invalid quad reference.
        if (q[k] < n)
            corners[k] = mesh.vertices[q[k]];
        else
            corners[k] = cMesh_vertex{};
    }
    cMesh_vertex moved[4] = {corners[0], corners[1], corners[2], corners[3]};

    cBox_bounds range;
    range.set_from_four(corners[0].position, corners[1].position, corners[2].position, corners[3].position);
    const float zmin = range.min.z, zmax = range.max.z;
    const float extent = zmax - zmin;

    cQuad_stream stream(seed, face);
    for (int k = 0; k < 4; ++k) {
        // A flat quad (no z extent) would give 0 / 0: it counts as the top of the mesh.
        const float t = extent > 0.0f ? 1.0f - (corners[k].position.z - zmin) / extent : 0.0f;
        const float u = stream.unit();
        const float b = u * 1.4f * t;
        cVec3 push = moved[k].normal;
        push.set_length((t * 1.0f + 1.0f) * (1.0f - b) + b * 0.0f);
        moved[k].position.add(push);
    }
    cVec3 mean{0.0f, 0.0f, 0.0f};
    for (const cMesh_vertex& v : moved) mean.add(v.position);
    mean.divide(4.0f);
    for (cMesh_vertex& v : moved) v.position.add((mean - v.position) * 0.1f);

    for (int k = 0; k < 4; ++k) {
        box.vertices[static_cast<size_t>(3 - k)] = corners[k];
        box.vertices[static_cast<size_t>(4 + k)] = moved[k];
    }
    box.vbo_current = 0;
}

} // namespace

float boxes_on_quads_unit(uint32_t seed, size_t quad, int corner)
{
    cQuad_stream stream(seed, quad);
    float u = stream.unit();
    for (int k = 0; k < corner; ++k) u = stream.unit();
    return u;
}

void cMesh::boxes_on_quads(float size)
{
    if (size != 0.0f) refine_large_quads(size, nullptr, 12);
    const size_t n = face_count();

    cMesh unit_box;
    if (!make_unit_box(unit_box)) {
        log_error("boxes on quads", "the unit box could not be built");
        return;
    }
    const uint32_t seed = random_engine_draw();

    std::vector<cMesh_vertex> out_vertices;
    std::vector<uint32_t> out_quads;
    try {
        check_mesh_vertices(n * k_box_vertices);
        check_mesh_indices(n * k_box_indices);
        out_vertices.resize(n * k_box_vertices);
        out_quads.resize(n * k_box_indices);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_merge_memory_error();
        return;
    }

    std::atomic<bool> failed{false};
    const long long count = static_cast<long long>(n);
#pragma omp parallel if (n > k_parallel_quads)
    {
        cMesh box;  // this thread's scratch box
#pragma omp for schedule(static)
        for (long long i = 0; i < count; ++i) {
            if (failed.load(std::memory_order_relaxed)) continue;
            const size_t face = static_cast<size_t>(i);
            try {
                shape_box(box, unit_box, *this, face, seed);
                box.smooth_normals_by_angle(0.0f, false);
            } catch (const std::exception&) {
                failed.store(true, std::memory_order_relaxed);
                continue;
            }
            // Smoothing that ran out of memory keeps the welded box.
            if (box.vertices.size() != k_box_vertices || box.quads.size() != k_box_indices) {
                failed.store(true, std::memory_order_relaxed);
                continue;
            }
            const size_t first = face * k_box_vertices;
            for (size_t k = 0; k < k_box_vertices; ++k) out_vertices[first + k] = box.vertices[k];
            for (size_t k = 0; k < k_box_indices; ++k)
                out_quads[face * k_box_indices + k] = box.quads[k] + static_cast<uint32_t>(first);
        }
    }
    if (failed.load()) {
        post_merge_memory_error();
        return;
    }

    // The geometry is replaced as assign_geometry replaces it (the texture
    // of the box list, none; paths cleared; buffer names forgotten), but by
    // moving the finished arrays in rather than copying them.
    vertices.swap(out_vertices);
    quads.swap(out_quads);
    vertex_mask.clear_all();
    face_mask.clear_all();
    sync_mask_sizes();
    texture = nullptr;
    paths.clear();
    vbo_vertices = vbo_indices = 0;
    vbo_created = 0;
    vbo_current = 0;
}

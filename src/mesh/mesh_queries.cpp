// Read-only questions asked of a mesh: its content and geometry hashes, the
// vertex nearest to a screen point, the mean normal, colour and topology
// tests, whether a face exists, the corners of a face's edges and the list of
// distinct vertex colours.
#include <atomic>
#include <unordered_set>

#include "foundation/fnv_hash.h"
#include "foundation/services.h"
#include "foundation/progress.h"
#include "mesh/mesh.h"
#include "mesh/mesh_utilities.h"

// All arithmetic wraps at 32 bits. Brush file names and sort numbers are
// derived from this value, so it must stay exactly as it is: vertex colours
// weighted by their number, the face indices weighted by their position, and
// the two counts. Positions and normals do not enter (see geometry_hash).
uint32_t cMesh::content_hash() const
{
    uint32_t h = 0;
    const size_t v_count = vertices.size();
    for (size_t i = 0; i < v_count; ++i) h += static_cast<uint32_t>(i + 1) * vertices[i].hash();
    const size_t n = quads.size();
    for (size_t j = 0; j < n; ++j) h += fnv1a_word(quads[j] * static_cast<uint32_t>(j + 1));
    return h + fnv1a_word(static_cast<uint32_t>(v_count)) + fnv1a_word(static_cast<uint32_t>(n));
}

// The vertex term of content_hash over the bytes that say where a vertex is
// and how it is shaded (position, normal, uv), so a moved vertex changes it
// while a recoloured one does not. It is taken on every change check of the
// modifier passes, so large meshes hash in parallel.
uint32_t cMesh::geometry_hash() const
{
    static_assert(offsetof(cMesh_vertex, normal) + sizeof(cVec3) == offsetof(cMesh_vertex, colour));
    uint32_t h = 0;
    const size_t v_count = vertices.size();
    const cMesh_vertex* vs = vertices.data();
    // A wrapping sum: the threads' partial sums add up to the serial value.
#pragma omp parallel for schedule(static) reduction(+ : h) if (v_count > k_parallel_vertices)
    for (size_t i = 0; i < v_count; ++i) {
        const cMesh_vertex& v = vs[i];
        uint32_t f = fnv1a(&v.position, offsetof(cMesh_vertex, colour));  // position and normal
        f = fnv1a(v.uv, sizeof v.uv, f);
        h += static_cast<uint32_t>(i + 1) * f;
    }
    return h + fnv1a_word(static_cast<uint32_t>(v_count));
}

cMesh_vertex* cMesh::nearest_vertex_to_screen_point(int16_t x, int16_t y)
{
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    cMesh_vertex* best = nullptr;
    float best_sq = 0.0f;
    for (cMesh_vertex& v : vertices) {
        cVec3 s;
        v.position.project_to_screen(s);
        const float dx = s.x - fx, dy = s.y - fy;
        const float d = dx * dx + dy * dy;
        if (!best || d < best_sq) {
            best = &v;
            best_sq = d;
        }
    }
    return best;
}

cVec3 cMesh::mean_normal() const
{
    cVec3 sum{0, 0, 0};
    if (vertices.empty()) return sum;
    for (const cMesh_vertex& v : vertices) sum.add(v.normal);
    sum.divide(static_cast<float>(vertices.size()));
    return sum;
}

bool cMesh::has_uniform_colour() const
{
    if (vertices.empty()) return true;
    const cColor_rgba first = vertices[0].colour;
    for (const cMesh_vertex& v : vertices)
        if (!(v.colour == first)) return false;
    return true;
}

bool cMesh::has_default_colour() const
{
    for (const cMesh_vertex& v : vertices)
        if (v.colour.to_word() != k_default_vertex_colour) return false;
    return true;
}

bool cMesh::same_topology(const cMesh& other) const
{
    return vertices.size() == other.vertices.size() && quads == other.quads;
}

bool cMesh::has_quad(int32_t a, int32_t b, int32_t c, int32_t d) const
{
    if (a == -1 || b == -1 || c == -1 || d == -1) return false;
    const uint32_t q[4] = {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c),
                           static_cast<uint32_t>(d)};
    const uint32_t sum = q[0] + q[1] + q[2] + q[3];
    const uint32_t* faces = quads.data();
    const long long face_total = static_cast<long long>(quads.size() / 4);
    // One flag for all threads; once it is set the others skip their faces.
    std::atomic<bool> found{false};
#pragma omp parallel for schedule(static) if (face_total > static_cast<long long>(k_parallel_faces))
    for (long long f = 0; f < face_total; ++f) {
        if (found.load(std::memory_order_relaxed)) continue;
        const uint32_t* p = faces + f * 4;
        if (p[0] + p[1] + p[2] + p[3] != sum) continue;
        for (int r = 0; r < 4; ++r) {
            if (q[0] == p[r] && q[1] == p[(r + 1) & 3] && q[2] == p[(r + 2) & 3] && q[3] == p[(r + 3) & 3]) {
                found.store(true, std::memory_order_relaxed);
                break;
            }
        }
    }
    return found.load();
}

namespace {

// Corner slots of edges 0..3 (the sides) and 4, 5 (the diagonals).
constexpr int k_edge_start[6] = {0, 1, 2, 3, 0, 1};
constexpr int k_edge_end[6] = {1, 2, 3, 0, 2, 3};

} // namespace

// Edge numbers outside 0..5 and faces outside the mesh give -1 instead of
// reading past the tables.
uint32_t cMesh::edge_start_corner(int face, int edge) const
{
    if (edge < 0 || edge > 5 || face < 0 || static_cast<size_t>(face) >= face_count()) return k_removed_index;
    return quads[static_cast<size_t>(face) * 4 + static_cast<size_t>(k_edge_start[edge])];
}

uint32_t cMesh::edge_end_corner(int face, int edge) const
{
    if (edge < 0 || edge > 5 || face < 0 || static_cast<size_t>(face) >= face_count()) return k_removed_index;
    return quads[static_cast<size_t>(face) * 4 + static_cast<size_t>(k_edge_end[edge])];
}

void cMesh::collect_vertex_colours(std::vector<cColor_rgba>& list) const
{
    const size_t n = vertices.size();
    list.reserve(n);
    // The colours already in the list (as opaque words), so that a vertex of a
    // known colour costs a lookup instead of a walk of the whole list; only a
    // new colour walks it to find its place.
    std::unordered_set<uint32_t> present;
    present.reserve(list.size() + 64);
    for (const cColor_rgba& c : list)
        if (c.a == 255) present.insert(c.to_word());
    for (size_t i = 0; i < n; ++i) {
        cColor_rgba c = vertices[i].colour;
        c.a = 255;
        if (present.count(c.to_word())) continue;
        // Absent, so it goes in front of its most similar entry (as
        // colour_list_insert_near places it, without its presence walk).
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(colour_list_nearest(list, c)), c);
        present.insert(c.to_word());
        report_progress("Vertex colors -> Texture", static_cast<double>(n), static_cast<double>(i), 0, 1, 1);
    }
    list.shrink_to_fit();
}

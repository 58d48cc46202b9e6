// Vertex tags: setting, replacing and reading them, the faces they select,
// contact tagging against another mesh's faces, and spreading a tag to
// nearby vertices within one mesh and across two.
#include "mesh/vertex_tags.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <new>
#include <unordered_map>

#include "foundation/geometry.h"
#include "mesh/face_box_grid.h"

// ---- setting and reading tags ----------------------------------------------------------

void cMesh::set_all_tags(int32_t value, bool also_link) { set_tags_from(0, value, also_link); }

// Vertices below `first` keep their tags, so with 120 vertices and `first` = 100 only 100 to 119
// change. A `first` at or past the end changes no vertex.
void cMesh::set_tags_from(size_t first, int32_t value, bool also_link)
{
    const size_t count = vertices.size();
    if (first < count) {
        const long long begin = static_cast<long long>(first), end = static_cast<long long>(count);
#pragma omp parallel for schedule(static) if (count - first > k_parallel_vertices)
        for (long long i = begin; i < end; ++i) {
            cMesh_vertex& v = vertices[static_cast<size_t>(i)];
            v.tag = value;
            // The link receives the tag value itself here, whereas tag_vertices_on_faces stores a
            // face number in the same field.
            if (also_link) v.link = value;
        }
    }
    vbo_current = 0;
}

// Tags live on vertices, so tagging one quad also marks corners that neighbouring quads share.
// Corners outside the vertex array are skipped and the remaining ones still get the tag.
void cMesh::set_quad_tag(int face, int32_t value)
{
    if (face < 0 || static_cast<size_t>(face) >= face_count()) return;
    const uint32_t* q = &quads[4 * static_cast<size_t>(face)];
    for (int k = 0; k < 4; ++k)
        if (q[k] < vertices.size()) vertices[q[k]].tag = value;
}

// If `new_value` is already in use, the two groups merge and can't be told apart afterwards.
void cMesh::replace_tag(int32_t old_value, int32_t new_value)
{
    const size_t count = vertices.size();
    const long long n = static_cast<long long>(count);
#pragma omp parallel for schedule(static) if (count > k_parallel_vertices)
    for (long long i = 0; i < n; ++i) {
        cMesh_vertex& v = vertices[static_cast<size_t>(i)];
        if (v.tag == old_value) v.tag = new_value;
    }
    vbo_current = 0;
}

bool cMesh::has_tag(int32_t value) const
{
    for (const cMesh_vertex& v : vertices)
        if (v.tag == value) return true;
    return false;
}

// All four corners must exist and carry the tag; a single missing corner gives false.
// faces_with_tag is looser and accepts a face on one tagged corner.
bool cMesh::quad_all_tagged(int face, int32_t value) const
{
    if (face < 0 || static_cast<size_t>(face) >= face_count()) return false;
    const uint32_t* q = &quads[4 * static_cast<size_t>(face)];
    for (int k = 0; k < 4; ++k)
        if (q[k] >= vertices.size() || vertices[q[k]].tag != value) return false;
    return true;
}

cBit_vector cMesh::faces_with_tag(int32_t value) const
{
    const size_t count = face_count();
    cBit_vector out;
    out.resize(count);
    const size_t nv = vertices.size();
    const long long n = static_cast<long long>(count);
#pragma omp parallel for schedule(static) if (count > k_parallel_faces)
    for (long long f = 0; f < n; ++f) {
        const uint32_t* q = &quads[4 * static_cast<size_t>(f)];
        // A removed corner (-1) or one outside the array carries no tag.
        for (int k = 0; k < 4; ++k)
            if (q[k] < nv && vertices[q[k]].tag == value) {
                // Different threads handle neighbouring faces, whose bits can share one storage
                // word, so a plain set could lose another thread's bit.
                out.set_atomic(static_cast<size_t>(f));
                break;
            }
    }
    return out;
}

void cMesh::select_faces_with_tag(int32_t value, bool reset)
{
    sync_mask_sizes();
    if (reset) clear_masks(true, true);
    // The mask is assigned rather than merged, so it holds exactly the faces of this tag whether
    // or not `reset` was given.
    face_mask = faces_with_tag(value);
}

bool cMesh::has_tagged_vertex_near(const cVec3& point, int32_t value, float distance) const
{
    const size_t count = vertices.size();
    std::atomic<bool> found{false};
    const long long n = static_cast<long long>(count);
#pragma omp parallel for schedule(static) if (count > k_parallel_vertices)
    for (long long i = 0; i < n; ++i) {
        // An OpenMP loop can't be left early, so once a hit is known the remaining iterations just
        // fall through. Relaxed order is enough: the flag only ever goes from false to true, and
        // the loop's closing barrier comes before the final load.
        if (found.load(std::memory_order_relaxed)) continue;
        const cMesh_vertex& v = vertices[static_cast<size_t>(i)];
        if (v.tag == value && vec3_distance(v.position, point) <= distance) found.store(true, std::memory_order_relaxed);
    }
    return found.load();
}

// ---- contact tagging ----------------------------------------------------------------------

void cMesh::tag_vertices_on_faces(const cMesh& other, int32_t value, float distance, bool link)
{
    // point_near_quad needs the distance above a distance, which is never negative.
    if (!(distance > 0.0f) || vertices.empty() || other.face_count() == 0) return;
    const size_t faces = other.face_count();
    const size_t nv = other.vertices.size();
    auto valid = [&](size_t g) {
        const uint32_t* q = &other.quads[4 * g];
        return q[0] < nv && q[1] < nv && q[2] < nv && q[3] < nv;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // Each face's corner box grown by the distance; the first face in order
    // that holds a vertex and lies nearer than the distance tags it.
    std::vector<cBox_bounds> boxes;
    cFace_box_grid grid;
    // Becomes true only after both the boxes and the grid are complete. If memory runs out before
    // that, every vertex is tested against every face instead, which is slower but uses the same
    // test.
    bool indexed = false;
    try {
        boxes.resize(faces);
        const long long n = static_cast<long long>(faces);
#pragma omp parallel for schedule(static) if (faces > k_parallel_faces)
        for (long long g = 0; g < n; ++g) {
            const size_t i = static_cast<size_t>(g);
            // A face with a bad corner keeps this not-a-number box instead of being dropped, so
            // box i still belongs to face i.
            cBox_bounds b{{nan, nan, nan}, {nan, nan, nan}};
            if (valid(i)) {
                const uint32_t* q = &other.quads[4 * i];
                b.set_from_four(other.vertices[q[0]].position, other.vertices[q[1]].position,
                                other.vertices[q[2]].position, other.vertices[q[3]].position);
                b.grow(distance);
            }
            boxes[i] = b;
        }
        grid.build(boxes, false);
        indexed = true;
    } catch (const std::bad_alloc&) {
        boxes.clear();
    }

    // Tests run from cheap to costly: usable corners, then the grown box, then the distance to the
    // quad. The box is computed the same way with or without the index, so both paths accept the
    // same faces.
    auto holds = [&](size_t g, const cVec3& p) {
        if (!valid(g)) return false;
        const uint32_t* q = &other.quads[4 * g];
        const cVec3& c0 = other.vertices[q[0]].position;
        const cVec3& c1 = other.vertices[q[1]].position;
        const cVec3& c2 = other.vertices[q[2]].position;
        const cVec3& c3 = other.vertices[q[3]].position;
        cBox_bounds b;
        if (indexed) {
            b = boxes[g];
        } else {
            b.set_from_four(c0, c1, c2, c3);
            b.grow(distance);
        }
        // Written as a negated "inside" test so that a not-a-number coordinate, which fails every
        // comparison, counts as outside.
        if (!(b.min.x <= p.x && p.x <= b.max.x && b.min.y <= p.y && p.y <= b.max.y && b.min.z <= p.z &&
              p.z <= b.max.z))
            return false;
        return point_near_quad(p, c0, c1, c2, c3, distance);
    };

    const size_t count = vertices.size();
    const long long n = static_cast<long long>(count);
#pragma omp parallel if (count > k_parallel_vertices)
    {
        // One list per thread, declared inside the parallel region, so queries don't share it and
        // its storage can be reused from vertex to vertex.
        std::vector<uint32_t> candidates;
#pragma omp for schedule(dynamic, 256)
        for (long long i = 0; i < n; ++i) {
            cMesh_vertex& v = vertices[static_cast<size_t>(i)];
            // A vertex that already carries the value is left alone, so it keeps its existing link
            // too.
            if (v.tag == value) continue;
            const cVec3 p = v.position;
            bool listed = false;
            if (indexed) {
                // An exception must not leave an OpenMP region, so a failed query is caught here
                // and only this vertex falls back to the full scan.
                try {
                    grid.query({p, p}, candidates);
                    listed = true;
                } catch (const std::bad_alloc&) {
                }
            }
            int64_t first = -1;
            if (listed) {
                // Stopping at the first hit matches the full scan below, which finds the lowest
                // face number, only as long as the query lists faces in ascending order.
                for (uint32_t g : candidates)
                    if (holds(g, p)) {
                        first = g;
                        break;
                    }
            } else {
                for (size_t g = 0; g < faces; ++g)
                    if (holds(g, p)) {
                        first = static_cast<int64_t>(g);
                        break;
                    }
            }
            if (first < 0) continue;
            v.tag = value;
            // The link records which face of `other` was touched, so it is meaningful only
            // together with that mesh and its current face order.
            if (link) v.link = static_cast<int32_t>(first);
        }
    }
    vbo_current = 0;
}

// ---- spreading ----------------------------------------------------------------------------

namespace {

// The tagged vertices of one mesh bucketed by position in cells at least as
// large as the distance, so every vertex within it lies in the 27 cells
// around a point. Vertices whose position is not finite are left out: no
// finite distance reaches them. With an infinite distance every tagged
// vertex is a candidate and the list is scanned instead.
class cTagged_points {
public:
    // The cell is slightly larger than the distance, so rounding can't push a vertex within reach
    // beyond the neighbouring cells. The lower bound keeps a distance of 0 from dividing by zero
    // in cell(). The mesh is held by reference and must outlive this object.
    cTagged_points(const cMesh& mesh, float distance) : mesh_(mesh), distance_(distance)
    {
        everywhere_ = !std::isfinite(distance);
        if (!everywhere_) cell_ = std::max(static_cast<double>(distance) * 1.001, 1e-6);
    }

    // Only the index is stored and near() reads the position from the mesh again, so positions
    // must not change while the buckets are in use.
    void add(uint32_t i)
    {
        if (everywhere_) {
            list_.push_back(i);
            return;
        }
        const cVec3& p = mesh_.vertices[i].position;
        if (!vec3_is_finite(p)) return;
        cells_[{cell(p.x), cell(p.y), cell(p.z)}].push_back(i);
    }

    // With distance 1 the cell is 1.001, so x = 2.5 falls in cell 2 and cells 1 to 3 are searched.
    // They span 1.001 to 4.004, which covers the reach of 1.5 to 3.5. Nothing is modified, so
    // threads may call this together while nobody calls add().
    bool near(const cVec3& p) const
    {
        if (everywhere_) {
            for (uint32_t i : list_)
                if (vec3_distance(mesh_.vertices[i].position, p) <= distance_) return true;
            return false;
        }
        if (!vec3_is_finite(p)) return false;
        const int64_t cx = cell(p.x), cy = cell(p.y), cz = cell(p.z);
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    auto it = cells_.find({cx + dx, cy + dy, cz + dz});
                    if (it == cells_.end()) continue;
                    for (uint32_t i : it->second)
                        if (vec3_distance(mesh_.vertices[i].position, p) <= distance_) return true;
                }
        return false;
    }

private:
    struct cKey {
        int64_t x, y, z;
        bool operator==(const cKey&) const = default;
    };
    // Equality on the full key decides a match, so a hash collision costs time but never gives a
    // wrong bucket. The arithmetic is unsigned because it is meant to wrap, and negative cells
    // convert to unsigned in a defined way.
    struct cKey_hash {
        size_t operator()(const cKey& k) const
        {
            uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
            h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full + (h << 6) + (h >> 2);
            h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull + (h << 6) + (h >> 2);
            h ^= h >> 31;
            return static_cast<size_t>(h);
        }
    };
    int64_t cell(float v) const
    {
        // Rounding down rather than toward zero puts -0.5 and 0.5 in different cells when the cell
        // is 1 wide; truncation would make cell 0 twice as wide.
        const double t = std::floor(static_cast<double>(v) / cell_);
        // The clamp keeps the conversion to a 64-bit integer defined and leaves room for the -1
        // and +1 steps in near(). Far points may share a border cell, but the distance test still
        // separates them.
        return static_cast<int64_t>(std::clamp(t, -1e15, 1e15));
    }

    const cMesh& mesh_;
    float distance_;
    bool everywhere_ = false;
    double cell_ = 1.0;
    std::unordered_map<cKey, std::vector<uint32_t>, cKey_hash> cells_;
    std::vector<uint32_t> list_;
};

} // namespace

void cMesh::spread_tag(int32_t value, float distance)
{
    // No distance is negative, so no vertex is within a negative (or
    // not-a-number) one.
    if (!(distance >= 0.0f)) return;
    const size_t count = vertices.size();
    // Declared outside the try block so that the fallback can resume at the vertex where the flood
    // stopped.
    size_t i = 0;
    try {
        cTagged_points tagged(*this, distance);
        bool any = false;
        for (size_t j = 0; j < count; ++j)
            if (vertices[j].tag == value) {
                tagged.add(static_cast<uint32_t>(j));
                any = true;
            }
        if (!any) return;
        // Index order: a vertex tagged here counts for every later one.
        for (; i < count; ++i) {
            // One pass in index order, so the result depends on numbering. With distance 1 and
            // vertices 0, 1, 2 at x = 0, 1, 2, a tag on vertex 0 reaches 1 and then 2. A tag on
            // vertex 2 reaches 1 only, because vertex 0 was already passed.
            cMesh_vertex& v = vertices[i];
            if (v.tag == value || !tagged.near(v.position)) continue;
            // The tag is set before add(), which may throw. The fallback then skips this vertex as
            // already tagged, and its search reads tags from the mesh, so the vertex still counts
            // as a source.
            v.tag = value;
            tagged.add(static_cast<uint32_t>(i));
        }
    } catch (const std::bad_alloc&) {
        // Without room for the buckets: the pairwise search, from where the
        // flood stopped (the tags set so far are in the mesh).
        for (; i < count; ++i)
            if (vertices[i].tag != value && has_tagged_vertex_near(vertices[i].position, value, distance))
                vertices[i].tag = value;
    }
    vbo_current = 0;
}

void spread_tag_from(cMesh& a, const cMesh& b, int32_t value, float distance)
{
    // The parallel loop below relies on the source tags not changing while it runs. With one mesh
    // they would, so that case goes to the serial flood.
    if (&a == &b) {
        a.spread_tag(value, distance);
        return;
    }
    if (!(distance >= 0.0f) || !b.has_tag(value)) return;
    const size_t count = a.vertices.size();
    const long long n = static_cast<long long>(count);
    try {
        // The buckets are filled serially and only read once the parallel loop starts.
        cTagged_points tagged(b, distance);
        for (size_t j = 0; j < b.vertices.size(); ++j)
            if (b.vertices[j].tag == value) tagged.add(static_cast<uint32_t>(j));
        // B's tags stay as they are, so every vertex of A decides alone.
#pragma omp parallel for schedule(static) if (count > k_parallel_vertices)
        for (long long i = 0; i < n; ++i) {
            cMesh_vertex& v = a.vertices[static_cast<size_t>(i)];
            if (v.tag != value && tagged.near(v.position)) v.tag = value;
        }
    } catch (const std::bad_alloc&) {
        // This loop is serial, but each search may itself run in parallel over B's vertices.
        for (size_t i = 0; i < count; ++i) {
            cMesh_vertex& v = a.vertices[i];
            if (v.tag != value && b.has_tagged_vertex_near(v.position, value, distance)) v.tag = value;
        }
    }
    a.vbo_current = 0;
}

// The order matters. Face contact supplies the first tags in both meshes, each mesh then floods
// from its own, and only then do tags cross over. The last call also sees the vertices of `a`
// tagged by the call before it. Links are written only by the two contact steps, so vertices
// reached by spreading keep the link they had.
void tag_contact_vertices(cMesh& a, cMesh& b, int32_t value, float distance)
{
    a.tag_vertices_on_faces(b, value, distance, true);
    b.tag_vertices_on_faces(a, value, distance, true);
    a.spread_tag(value, distance);
    b.spread_tag(value, distance);
    spread_tag_from(a, b, value, distance);
    spread_tag_from(b, a, value, distance);
}

// ---- tag -> vertex map --------------------------------------------------------------------

cTag_vertex_map::cTag_vertex_map(const cMesh& mesh, bool include_zero)
{
    // Tags 5, 0, 5, 2 without zero give the sorted pairs (2,3), (5,0), (5,2). From these come
    // tags_ = {2, 5}, first_ = {0, 1, 3} and vertices_ = {3, 0, 2}.
    std::vector<std::pair<int32_t, uint32_t>> pairs;
    pairs.reserve(mesh.vertices.size());
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const int32_t t = mesh.vertices[i].tag;
        if (t != 0 || include_zero) pairs.emplace_back(t, static_cast<uint32_t>(i));
    }
    // Pairs compare by tag and then by index, so equal tags become one run and the vertices within
    // a run are ascending.
    std::sort(pairs.begin(), pairs.end());
    vertices_.reserve(pairs.size());
    for (size_t k = 0; k < pairs.size(); ++k) {
        if (k == 0 || pairs[k].first != pairs[k - 1].first) {
            tags_.push_back(pairs[k].first);
            first_.push_back(k);
        }
        vertices_.push_back(pairs[k].second);
    }
    // The closing entry lets vertices_with() read first_[k + 1] for the last tag too.
    first_.push_back(pairs.size());
}

// Relies on tags_ being sorted and free of duplicates, as the constructor leaves it. For tag 5 in
// the example above, k = 1 gives two entries from position 1: vertices 0 and 2. The span points
// into this map's own storage, so it must not outlive the map.
std::span<const uint32_t> cTag_vertex_map::vertices_with(int32_t tag) const
{
    auto it = std::lower_bound(tags_.begin(), tags_.end(), tag);
    if (it == tags_.end() || *it != tag) return {};
    const size_t k = static_cast<size_t>(it - tags_.begin());
    return {vertices_.data() + first_[k], first_[k + 1] - first_[k]};
}

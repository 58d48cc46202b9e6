// Quad cutting, splitting and refinement: the edge-to-vertex map, the
// plane-crossing test, cutting one quad by a plane (six cases), cut
// sessions, splitting a quad in two, refining large quads and the quad
// shape score.
#include "mesh/quad_cutting.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "foundation/fnv_hash.h"
#include "foundation/geometry.h"
#include "mesh/mesh_memory.h"

// ---- vertex interpolation ---------------------------------------------------------

cMesh_vertex& cMesh_vertex::lerp_toward(const cMesh_vertex& other, float t)
{
    // A t of 0 keeps this vertex and 1 takes the other; t is not clamped here. The blended normal
    // is not made a unit vector again.
    const float u = 1.0f - t;
    position = position * u + other.position * t;
    normal = normal * u + other.normal * t;
    uv[0] = uv[0] * u + other.uv[0] * t;
    uv[1] = uv[1] * u + other.uv[1] * t;
    colour.lerp(colour, other.colour, t);
    return *this;
}

// ---- edge-to-vertex map -------------------------------------------------------------

uint64_t cEdge_vertex_map::pair_key(int32_t a, int32_t b)
{
    // Ordering the pair makes an edge the same key from both of its faces: (7, 3) and (3, 7) both
    // give 3 in the high half and 7 in the low half. The step through uint32_t stops a negative
    // index from spreading its sign bits over the other half.
    const int32_t lo = std::min(a, b), hi = std::max(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(lo)) << 32) | static_cast<uint32_t>(hi);
}

// A negative front marks a free slot, so key 0 remains usable. The size must be a power of two for
// the mask, and the probe relies on record and reserve_more leaving free slots to end on.
const cEdge_vertex_map::cSlot* cEdge_vertex_map::lookup(const std::vector<cSlot>& slots, uint64_t key)
{
    if (slots.empty()) return nullptr;
    const size_t mask = slots.size() - 1;
    for (size_t i = mix64(key) & mask;; i = (i + 1) & mask) {
        const cSlot& s = slots[i];
        if (s.front < 0) return nullptr;
        if (s.key == key) return &s;
    }
}

// The size becomes the smallest power of two from 16 up that holds want. Slots are copied whole,
// which keeps both the first and the latest entry of a key.
void cEdge_vertex_map::rehash(std::vector<cSlot>& slots, size_t want)
{
    size_t size = 16;
    while (size < want) size *= 2;
    std::vector<cSlot> fresh(size, cSlot{0, -1, -1});
    const size_t mask = size - 1;
    for (const cSlot& s : slots) {
        if (s.front < 0) continue;
        size_t i = mix64(s.key) & mask;
        while (fresh[i].front >= 0) i = (i + 1) & mask;
        fresh[i] = s;
    }
    slots.swap(fresh);
}

void cEdge_vertex_map::record(std::vector<cSlot>& slots, size_t& used, uint64_t key, int32_t entry)
{
    // Kept at most half full.
    if ((used + 1) * 2 > slots.size()) rehash(slots, std::max<size_t>(16, slots.size() * 2));
    const size_t mask = slots.size() - 1;
    for (size_t i = mix64(key) & mask;; i = (i + 1) & mask) {
        cSlot& s = slots[i];
        if (s.front < 0) {
            // front keeps the first entry added under a key, while back moves on to the latest
            // one.
            s = cSlot{key, entry, entry};
            ++used;
            return;
        }
        if (s.key == key) {
            s.back = entry;
            return;
        }
    }
}

// Makes room so that the next n calls of add allocate nothing; cut_quad depends on this once it
// has begun to change the mesh. Each add brings at most one new key to either table. With 6 keys
// in 16 slots and n = 4, 20 slots are needed and the table goes to 32.
void cEdge_vertex_map::reserve_more(size_t n)
{
    const size_t need = entries_.size() + n;
    if (need > entries_.capacity()) entries_.reserve(std::max(need, entries_.size() * 2));
    if ((pairs_used_ + n) * 2 > pairs_.size()) rehash(pairs_, std::max((pairs_used_ + n) * 2, pairs_.size() * 2));
    if ((firsts_used_ + n) * 2 > firsts_.size())
        rehash(firsts_, std::max((firsts_used_ + n) * 2, firsts_.size() * 2));
}

// A pair added again gets a further entry instead of replacing the old one. The second table is
// keyed by a alone, so there the direction in which the edge was given matters.
void cEdge_vertex_map::add(int32_t a, int32_t b, int32_t v)
{
    const int32_t entry = static_cast<int32_t>(entries_.size());
    entries_.push_back({a, b, v});
    record(pairs_, pairs_used_, pair_key(a, b), entry);
    record(firsts_, firsts_used_, static_cast<uint32_t>(a), entry);
}

// Returns the vertex of the first entry for the pair. The answer -1 can mean an unknown pair or
// one recorded with -1, and contains tells the two apart.
int32_t cEdge_vertex_map::find(int32_t a, int32_t b) const
{
    const cSlot* s = lookup(pairs_, pair_key(a, b));
    return s ? entries_[static_cast<size_t>(s->front)].v : -1;
}

// Gives the latest entry for the pair, where find uses the first. The pointer leads into entries_,
// so a later add, reserve_more or clear may end its use.
const cEdge_vertex_map::cEntry* cEdge_vertex_map::find_entry(int32_t a, int32_t b) const
{
    const cSlot* s = lookup(pairs_, pair_key(a, b));
    return s ? &entries_[static_cast<size_t>(s->back)] : nullptr;
}

bool cEdge_vertex_map::contains(int32_t a, int32_t b) const { return lookup(pairs_, pair_key(a, b)) != nullptr; }

const cEdge_vertex_map::cEntry* cEdge_vertex_map::find_by_first(int32_t a) const
{
    const cSlot* s = lookup(firsts_, static_cast<uint32_t>(a));
    return s ? &entries_[static_cast<size_t>(s->back)] : nullptr;
}

void cEdge_vertex_map::clear()
{
    entries_.clear();
    pairs_.clear();
    firsts_.clear();
    // The counts have to drop with the tables, since record and reserve_more decide on growth from
    // them. The emptied tables grow again at the next record.
    pairs_used_ = 0;
    firsts_used_ = 0;
}

// ---- the plane-crossing test -------------------------------------------------------

bool quad_crosses_plane(const cVec3& p0, const cVec3& p1, const cVec3& p2, const cVec3& p3, const cVec3& point,
                        const cVec3& normal)
{
    // These are distances along the normal multiplied by its length, so the tolerance below means
    // 0.001 units only when the normal has unit length.
    const float d0 = vec3_dot(p0 - point, normal), d1 = vec3_dot(p1 - point, normal);
    const float d2 = vec3_dot(p2 - point, normal), d3 = vec3_dot(p3 - point, normal);
    // A face that touches the plane or lies in it does not cross: distances 0.0005, 0, 2 and 3 are
    // all in front. A face needs corners beyond the tolerance on both sides, such as -0.5 and 2.
    const bool all_front = d0 >= -0.001f && d1 >= -0.001f && d2 >= -0.001f && d3 >= -0.001f;
    const bool all_back = d0 <= 0.001f && d1 <= 0.001f && d2 <= 0.001f && d3 <= 0.001f;
    return !(all_front || all_back);
}

void cMesh::quads_crossing_plane(const cVec3& point, const cVec3& normal, std::vector<cQuad_ref>* refs,
                                 cBit_vector* marks)
{
    if (!refs && !marks) return;
    const size_t count = face_count();
    const size_t nv = vertices.size();
    cBit_vector crossing;
    crossing.resize(count);
    const long long n = static_cast<long long>(count);
#pragma omp parallel for schedule(static) if (count > k_parallel_faces)
    for (long long f = 0; f < n; ++f) {
        const uint32_t* q = &quads[4 * static_cast<size_t>(f)];
        if (q[0] >= nv || q[1] >= nv || q[2] >= nv || q[3] >= nv) continue;
        if (quad_crosses_plane(vertices[q[0]].position, vertices[q[1]].position, vertices[q[2]].position,
                               vertices[q[3]].position, point, normal))
            crossing.set_atomic(static_cast<size_t>(f));
    }
    // References are collected after the parallel pass, in one thread, so they come out in face
    // order. Their pointers into vertices last until that array is reallocated.
    if (refs) {
        refs->clear();
        refs->reserve(mask_count(crossing));
        for (size_t f = 0; f < count; ++f)
            if (crossing.get(f)) refs->push_back(quad_ref(static_cast<int>(f)));
    }
    // The marks are moved out last because the references above are built from them.
    if (marks) *marks = std::move(crossing);
}

// ---- cut sessions --------------------------------------------------------------------

namespace {

// Vertex positions bucketed in cells of 0.002, so the search for a vertex
// within 0.001 (squared 1.0000001e-6) looks at 27 cells. Answers as
// cMesh::find_or_add_vertex's scan from the end does: the highest index.
class cPosition_hash {
public:
    // Indexes the vertices appended since the last call. Vertices already indexed must keep their
    // position and index, or a search would look in the wrong cells; after vertices are removed,
    // reset has to come first.
    void sync(const cMesh& mesh)
    {
        for (; indexed_ < mesh.vertices.size(); ++indexed_) {
            const cVec3& p = mesh.vertices[indexed_].position;
            // A position that is not finite is never within reach of anything.
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
            cells_[key_of(cell(p.x), cell(p.y), cell(p.z))].push_back(static_cast<uint32_t>(indexed_));
        }
    }
    int32_t find(const cMesh& mesh, const cVec3& p) const
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return -1;
        const int64_t cx = cell(p.x), cy = cell(p.y), cz = cell(p.z);
        int64_t best = -1;
        // The reach of 0.001 is half a cell, so a match lies in the same cell or a neighbour.
        // Positions 0.0019 and 0.0021 fall in cells 0 and 1 and are still compared. The distance
        // test decides, as a cell also holds vertices that are too far away.
        for (int64_t dx = -1; dx <= 1; ++dx)
            for (int64_t dy = -1; dy <= 1; ++dy)
                for (int64_t dz = -1; dz <= 1; ++dz) {
                    auto it = cells_.find(key_of(cx + dx, cy + dy, cz + dz));
                    if (it == cells_.end()) continue;
                    for (uint32_t i : it->second)
                        if (static_cast<int64_t>(i) > best &&
                            vec3_distance_sq(mesh.vertices[i].position, p) <= 1.0000001e-6f)
                            best = i;
                }
        return static_cast<int32_t>(best);
    }
    // Both members go back together: cells without their count, or a count without its cells,
    // would break the next sync.
    void reset()
    {
        cells_.clear();
        indexed_ = 0;
    }

private:
    struct cKey {
        int64_t x, y, z;
        bool operator==(const cKey&) const = default;
    };
    struct cKey_hash {
        size_t operator()(const cKey& k) const
        {
            // Keys that share a hash are still told apart by operator==, so a collision costs time
            // but does not change an answer.
            return static_cast<size_t>(mix64(static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull ^
                                             static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full ^
                                             static_cast<uint64_t>(k.z)));
        }
    };
    static int64_t cell(float v)
    {
        // Rounding down, not towards zero, keeps the cells equally wide around the origin: -0.001
        // goes to cell -1 and 0.001 to cell 0.
        const double t = std::floor(static_cast<double>(v) / 0.002);
        // The clamp keeps the conversion to int64_t and the neighbour steps in range for huge
        // coordinates. Far positions may then share a cell, where the distance test still
        // separates them.
        return static_cast<int64_t>(std::clamp(t, -1e15, 1e15));
    }
    static cKey key_of(int64_t x, int64_t y, int64_t z) { return {x, y, z}; }

    std::unordered_map<cKey, std::vector<uint32_t>, cKey_hash> cells_;
    size_t indexed_ = 0;
};

// The corners that a face slot held just before a cut overwrote it.
struct cJournal_entry {
    uint32_t slot;
    uint32_t corners[4];
};

} // namespace

// The two sizes mark where the session began, and rollback cuts the arrays back to them. The
// triple index is built when the first triangle needs it, and the position hash fills as vertices
// are looked up.
struct cQuad_cut_session::cState {
    size_t start_vertices = 0;
    size_t start_indices = 0;
    std::vector<cJournal_entry> journal;
    std::optional<cQuad_triples> triples;
    cPosition_hash positions;
};

// The session refers to the mesh without owning it, so the mesh must outlive it. One session may
// run many cuts, which share its indexes and its journal.
cQuad_cut_session::cQuad_cut_session(cMesh& mesh) : mesh_(mesh), state_(std::make_unique<cState>())
{
    state_->start_vertices = mesh.vertices.size();
    state_->start_indices = mesh.quads.size();
}

// Defined here because destroying the state needs the complete type. Ending a session does not
// undo its cuts; that takes a call of rollback.
cQuad_cut_session::~cQuad_cut_session() = default;

// The caller's edge map is not touched and may still name vertices that are removed here, so it
// must be cleared before further use. Start sizes are kept, so the session can go on cutting
// afterwards.
void cQuad_cut_session::rollback()
{
    cState& s = *state_;
    std::vector<uint32_t>& q = mesh_.quads;
    // Newest first, because one slot can be cut several times: its oldest entry holds the original
    // corners and has to be written last.
    for (size_t i = s.journal.size(); i-- > 0;) {
        const cJournal_entry& e = s.journal[i];
        const size_t first = static_cast<size_t>(e.slot) * 4;
        if (first + 3 < q.size()) std::copy(e.corners, e.corners + 4, q.begin() + static_cast<std::ptrdiff_t>(first));
    }
    if (q.size() > s.start_indices) q.resize(s.start_indices);
    if (mesh_.vertices.size() > s.start_vertices) mesh_.vertices.resize(s.start_vertices);
    s.journal.clear();
    // Both indexes describe faces and vertices that are now gone and are built afresh when next
    // needed.
    s.triples.reset();
    s.positions.reset();
    mesh_.vbo_current = 0;
}

// ---- cutting one quad -----------------------------------------------------------------

namespace {

using cState = cQuad_cut_session::cState;

// The capacity to ask for before adding `extra` to an array of `size`:
// doubling, so a long run of cuts reallocates only log n times.
size_t doubled(size_t size, size_t capacity, size_t extra)
{
    if (size + extra <= capacity) return capacity;
    return std::max(size + extra, size * 2);
}

// Room for one cut (four edge vertices and one corner vertex, three faces,
// four map entries, one journal entry), so that the cut itself allocates
// nothing outside a session's indexes. Doubling first; when the doubled
// size is over the budget, the exact size. Throws when even that fails.
void reserve_for_cut(cMesh& mesh, cEdge_vertex_map& map, cState* state)
{
    auto grow = [](auto&& reserve, size_t size, size_t capacity, size_t extra) {
        const size_t want = doubled(size, capacity, extra);
        if (want == capacity) return;
        try {
            reserve(want);
        } catch (const std::exception& e) {
            // Only a memory failure is tried again, and only if the doubled size was more than the
            // cut needs; other errors go on to the caller.
            if (!is_memory_failure(e) || want == size + extra) throw;
            reserve(size + extra);
        }
    };
    grow([&](size_t n) { mesh.reserve_vertices(n); }, mesh.vertices.size(), mesh.vertices.capacity(), 5);
    grow([&](size_t n) { mesh.reserve_quads(n); }, mesh.quads.size(), mesh.quads.capacity(), 12);
    map.reserve_more(4);
    if (state) {
        std::vector<cJournal_entry>& j = state->journal;
        // The journal entry is pushed after the new faces are in the mesh, where a failed
        // allocation would leave a cut that rollback could not undo.
        if (j.size() == j.capacity()) j.reserve(std::max<size_t>(16, j.size() * 2));
    }
}

// The bounds belong to the box. A NaN coordinate fails the comparisons and counts as outside.
bool inside_box(const cBox_bounds& box, const cVec3& p)
{
    return box.min.x <= p.x && p.x <= box.max.x && box.min.y <= p.y && p.y <= box.max.y && box.min.z <= p.z &&
           p.z <= box.max.z;
}

// cMesh::find_or_add_vertex, through the session's position hash when
// vertices are reused.
int32_t add_cut_vertex(cMesh& mesh, const cMesh_vertex& v, bool reuse, const cBox_bounds& box, cState* state)
{
    // Without a session a reused vertex is found by scanning the mesh, and without reuse no search
    // is needed.
    if (!reuse || !state) return mesh.find_or_add_vertex(v, !reuse, &box);
    if (!inside_box(box, v.position)) return -1;
    // Vertices added since the last search, including those of the current cut, must be indexed
    // before looking.
    state->positions.sync(mesh);
    const int32_t found = state->positions.find(mesh, v.position);
    if (found >= 0) return found;
    mesh.add_vertex(v);
    return static_cast<int32_t>(mesh.vertices.size() - 1);
}

// cMesh::add_quad_checked, through the session's triple index when there
// is one.
bool add_cut_quad(cMesh& mesh, int32_t i0, int32_t i1, int32_t i2, int32_t i3, bool orient, cState* state)
{
    // This test comes first so that -1 and out-of-range corners reach neither the triple index nor
    // the building of it.
    if (mesh.quad_is_unusable(i0, i1, i2, i3)) return false;
    if (!state) return mesh.add_quad(i0, i1, i2, i3, orient);
    const bool triangle = i0 == i3 && i0 != i1 && i1 != i2 && i0 != i2;
    if (triangle && !state->triples) state->triples.emplace(mesh);
    // Once the index exists, quads are passed on with it too, since a later triangle may repeat
    // three of their corners.
    cQuad_triples* triples = state->triples ? &*state->triples : nullptr;
    if (triangle && triples->contains(static_cast<uint32_t>(i0), static_cast<uint32_t>(i1),
                                      static_cast<uint32_t>(i2))) {
        // The index still lists the corners of faces the cuts replaced, so a
        // hit is confirmed by add_quad's own scan of the faces.
        if (!mesh.add_quad(i0, i1, i2, i3, orient)) return false;
        const uint32_t* q = &mesh.quads[mesh.quads.size() - 4];
        triples->add_face(q[0], q[1], q[2], q[3]);
        return true;
    }
    // Faces replaced by a cut stay listed, so the index can report too much but not too little: a
    // miss here needs no scan of the faces.
    return mesh.add_quad(i0, i1, i2, i3, orient, triples);
}

bool cut_quad(cMesh& mesh, int face, const cVec3& point, const cVec3& normal, cEdge_vertex_map& map,
              const cBox_bounds& box, bool reuse, cState* state)
{
    // Just the corner indices are used from here on, because the reserves below may move the
    // vertices that the pointers lead to.
    const cQuad_ref ref = mesh.quad_ref(face);
    if (!ref.valid()) return false;
    // In a session a memory failure goes to the caller, who can roll the earlier cuts back.
    // Without one it becomes a false result, and at this point nothing but capacity has changed.
    if (state) {
        reserve_for_cut(mesh, map, state);
    } else {
        try {
            reserve_for_cut(mesh, map, nullptr);
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) throw;
            return false;
        }
    }
    const int32_t c[4] = {static_cast<int32_t>(ref.corner_indices[0]), static_cast<int32_t>(ref.corner_indices[1]),
                          static_cast<int32_t>(ref.corner_indices[2]), static_cast<int32_t>(ref.corner_indices[3])};
    const cVec3 n = vec3_unit(normal);

    // Where each edge's line meets the plane, and whether that lies strictly
    // between the edge's corners.
    cVec3 x[4];
    bool crosses[4];
    for (int k = 0; k < 4; ++k) {
        const cVec3 a = mesh.vertices[static_cast<size_t>(c[k])].position;
        const cVec3 b = mesh.vertices[static_cast<size_t>(c[(k + 1) & 3])].position;
        const cVec3 d = vec3_unit(b - a);
        const float den = vec3_dot(n, d);
        crosses[k] = false;
        x[k] = a;
        if (den == 0.0f) continue;  // parallel (or a collapsed edge)
        // For an edge from (0, 0, 0) to (4, 0, 0) and the plane x = 1 with its normal along x, den
        // is 1 and the point is (1, 0, 0).
        x[k] = a + d * (vec3_dot(point - a, n) / den);
        // The vectors from the point to both corners oppose each other only when it lies between
        // them: 1 and 3 units away on opposite sides give -3. A plane through a corner gives 0 and
        // does not count as a crossing.
        crosses[k] = vec3_dot(a - x[k], b - x[k]) < 0.0f;
    }

    int32_t m[4] = {-1, -1, -1, -1};
    for (int k = 0; k < 4; ++k) {
        if (!crosses[k]) continue;
        const int32_t u = c[k], v = c[(k + 1) & 3];
        // The neighbour across this edge may have been cut already, and taking its vertex keeps
        // the two faces joined. The stored vertex is not compared with x[k], so a map must not be
        // shared between different planes.
        if (map.contains(u, v)) {
            m[k] = map.find(u, v);
            continue;
        }
        cMesh_vertex made;
        made.interpolate(mesh.vertices[static_cast<size_t>(u)], mesh.vertices[static_cast<size_t>(v)], x[k]);
        m[k] = add_cut_vertex(mesh, made, reuse, box, state);
        // A result of -1, for a point outside the box, is recorded as well, so the neighbour gets
        // the same answer.
        map.add(u, v, m[k]);
    }

    // Set before the cases are tried, because the loop above may have added vertices even if the
    // face is then left whole.
    mesh.vbo_current = 0;
    bool counts[4];
    for (int k = 0; k < 4; ++k) counts[k] = crosses[k] && inside_box(box, x[k]);

    // The vertex between the two edge vertices of a corner cut.
    auto corner_vertex = [&](int32_t a, int32_t b) {
        const cMesh_vertex va = mesh.vertices[static_cast<size_t>(a)];
        const cMesh_vertex vb = mesh.vertices[static_cast<size_t>(b)];
        cMesh_vertex mid;
        mid.init_midpoint(va, vb);
        return add_cut_vertex(mesh, mid, reuse, box, state);
    };

    int accepted = 0;
    auto add = [&](int32_t i0, int32_t i1, int32_t i2, int32_t i3, bool orient) {
        if (add_cut_quad(mesh, i0, i1, i2, i3, orient, state)) ++accepted;
    };
    const int32_t c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3];
    const int32_t m01 = m[0], m12 = m[1], m23 = m[2], m30 = m[3];
    // Opposite edges: two quads side by side. Missing vertices need no test of their own here,
    // since both quads use both edge vertices and add_cut_quad refuses -1, which leaves accepted
    // at 0.
    if (counts[0] && counts[2]) {
        add(c0, m01, m23, c3, true);
        add(m01, c1, c2, m23, true);
    } else if (counts[1] && counts[3]) {
        add(c0, c1, m12, m30, true);
        add(m30, m12, c2, c3, true);
    } else if (counts[0] && counts[3]) {
        // corner_vertex reads both vertices by index, so -1 has to be caught before it.
        if (m01 == -1 || m30 == -1) return false;
        // On a square with corners (0, 0), (4, 0), (4, 4), (0, 4) cut at (2, 0) and (0, 2), k is
        // (1, 1). The three quads around k are the cut corner and two that share the edge from k
        // to the opposite corner c2. The other three corner cuts follow the same pattern, turned.
        const int32_t k = corner_vertex(m01, m30);
        add(c0, m01, k, m30, false);
        add(m01, c1, c2, k, true);
        add(c2, c3, m30, k, true);
    } else if (counts[0] && counts[1]) {
        if (m01 == -1 || m12 == -1) return false;
        const int32_t k = corner_vertex(m01, m12);
        add(c1, m12, k, m01, false);
        add(c0, m01, k, c3, true);
        add(c3, k, m12, c2, true);
    } else if (counts[1] && counts[2]) {
        if (m12 == -1 || m23 == -1) return false;
        const int32_t k = corner_vertex(m12, m23);
        add(c2, m23, k, m12, false);
        add(c0, k, m23, c3, true);
        add(c0, c1, m12, k, true);
    } else if (counts[2] && counts[3]) {
        if (m23 == -1 || m30 == -1) return false;
        const int32_t k = corner_vertex(m23, m30);
        add(m30, k, m23, c3, false);
        add(c0, c1, k, m30, true);
        add(c1, c2, m23, k, true);
    } else {
        // The plane through one corner and across one of the two edges away
        // from it (an earlier cut left a vertex on this face's diagonal).
        // The neighbour across the crossed edge is split at its vertex, so
        // this face is split from that vertex to the corner too: left whole
        // it would leave a crack along the edge.
        int single = -1, crossing = 0;
        for (int k = 0; k < 4; ++k)
            if (crosses[k]) {
                ++crossing;
                single = k;
            }
        // Exactly one edge must be crossed, at a point inside the box and with a vertex to split
        // at.
        if (crossing != 1 || !counts[single] || m[single] == -1) return false;
        // The crossed edge runs from a to b; p follows b and q precedes a, so in ring order the
        // face is a, b, p, q.
        const int32_t a = c[single], b = c[(single + 1) & 3], p = c[(single + 2) & 3], q = c[(single + 3) & 3];
        auto off_plane = [&](int32_t i) {
            return std::fabs(vec3_dot(mesh.vertices[static_cast<size_t>(i)].position - point, n));
        };
        const float dp = off_plane(p), dq = off_plane(q);
        const int32_t mk = m[single];
        // The nearer of the two corners takes the cut, and p wins a tie. The face becomes a
        // triangle and a quad, the triangle written with its first corner repeated at the end.
        if (dp <= k_on_line_tolerance && dp <= dq) {
            add(mk, b, p, mk, true);
            add(a, mk, p, q, true);
        } else if (dq <= k_on_line_tolerance) {
            add(a, mk, q, a, true);
            add(mk, b, p, q, true);
        } else {
            return false;
        }
    }
    // With no piece accepted the face stays as it was, though vertices and map entries made above
    // remain.
    if (accepted == 0) return false;

    // The last face (the last one just added) takes the cut face's slot.
    std::vector<uint32_t>& q = mesh.quads;
    const size_t slot = static_cast<size_t>(face) * 4;
    // The corners are saved before the copy below overwrites them.
    if (state) {
        cJournal_entry e;
        e.slot = static_cast<uint32_t>(face);
        std::copy(q.begin() + static_cast<std::ptrdiff_t>(slot), q.begin() + static_cast<std::ptrdiff_t>(slot) + 4,
                  e.corners);
        state->journal.push_back(e);
    }
    // Of 10 faces, cutting face 3 in two appends faces 10 and 11; face 11 then moves to slot 3 and
    // 11 faces are left. The other faces keep their index, so a caller can hold on to face numbers
    // while cutting.
    const size_t last = q.size() - 4;
    std::copy(q.begin() + static_cast<std::ptrdiff_t>(last), q.end(), q.begin() + static_cast<std::ptrdiff_t>(slot));
    q.resize(last);
    return true;
}

} // namespace

bool cMesh::cut_quad_by_plane(int face, const cVec3& point, const cVec3& normal, cEdge_vertex_map& map,
                              const cBox_bounds& box, bool reuse_vertices)
{
    // Without session state there is no journal to undo the cut, and the searches for reusable
    // vertices and doubled triangles scan the mesh.
    return cut_quad(*this, face, point, normal, map, box, reuse_vertices, nullptr);
}

bool cQuad_cut_session::cut(int face, const cVec3& point, const cVec3& normal, cEdge_vertex_map& map,
                            const cBox_bounds& box, bool reuse_vertices)
{
    return cut_quad(mesh_, face, point, normal, map, box, reuse_vertices, state_.get());
}

// ---- splitting and refinement -----------------------------------------------------------

bool cMesh::split_quad_in_two(int face)
{
    const cQuad_ref ref = quad_ref(face);
    if (!ref.valid()) return false;
    const uint32_t c0 = ref.corner_indices[0], c1 = ref.corner_indices[1], c2 = ref.corner_indices[2],
                   c3 = ref.corner_indices[3];
    // Each midpoint starts as a copy of its edge's first corner and is then moved halfway to the
    // second. They are complete before the vertices are moved or extended.
    cMesh_vertex m01 = vertices[c0], m12 = vertices[c1], m23 = vertices[c2], m30 = vertices[c3];
    m01.lerp_toward(vertices[c1], 0.5f);
    m12.lerp_toward(vertices[c2], 0.5f);
    m23.lerp_toward(vertices[c3], 0.5f);
    m30.lerp_toward(vertices[c0], 0.5f);
    try {
        // Doubling, so that refining many quads reallocates only log n times.
        const size_t nv = doubled(vertices.size(), vertices.capacity(), 2);
        const size_t ni = doubled(quads.size(), quads.capacity(), 4);
        try {
            reserve_vertices(nv);
            reserve_quads(ni);
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) throw;
            // The doubled sizes may fail where the exact ones still fit. If these fail too, the
            // face is left whole and the result is false.
            reserve_vertices(vertices.size() + 2);
            reserve_quads(quads.size() + 4);
        }
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        return false;
    }
    const uint32_t first = static_cast<uint32_t>(vertices.size());
    // Taken after the reserves, which may have moved the array.
    uint32_t* q = &quads[static_cast<size_t>(face) * 4];
    // The distance between the midpoints of two opposite edges is the length of the quad in that
    // direction. A 4 by 1 quad with its long side along c0 to c1 compares 4 with 1 and becomes two
    // quads of 2 by 1. Equal lengths take the other branch.
    if (vec3_distance(m30.position, m12.position) > vec3_distance(m01.position, m23.position)) {
        // Longer along c0 -> c1: cut across it through m01 and m23.
        vertices.push_back(m01);
        vertices.push_back(m23);
        // The old slot keeps the half with c0 and c3, and the appended face takes c1 and c2. Both
        // run in the original direction, so the winding is kept.
        q[1] = first;
        q[2] = first + 1;
        quads.insert(quads.end(), {first, c1, c2, first + 1});
    } else {
        vertices.push_back(m12);
        vertices.push_back(m30);
        q[2] = first;
        q[3] = first + 1;
        // Here the old slot keeps c0 and c1, and the appended half holds c2 and c3.
        quads.insert(quads.end(), {first + 1, first, c2, c3});
    }
    vbo_current = 0;
    return true;
}

void cMesh::refine_large_quads(float size, const cVec3* direction, int passes)
{
    const float limit = size * size;
    for (int pass = 0; pass < passes; ++pass) {
        // Quads split in this pass append their second half; those wait.
        const size_t count = face_count();
        bool result = false;
        for (size_t j = 0; j < count; ++j) {
            // Fetched anew for each face, since a split may have moved the vertices. Invalid faces
            // are passed over.
            const cQuad_ref r = quad_ref(static_cast<int>(j));
            if (!r.valid()) continue;
            const cVec3& p0 = r.corners[0]->position;
            const cVec3& p1 = r.corners[1]->position;
            const cVec3& p2 = r.corners[2]->position;
            const cVec3& p3 = r.corners[3]->position;
            // A quarter of the sum of both squared diagonals is the squared side of a square, and
            // (w * w + h * h) / 2 for a rectangle. A 2 by 1 quad gives 2.5, which is split for
            // size 1 but not for size 2, where the limit is 4.
            const float half_diagonals = (vec3_distance_sq(p1, p3) + vec3_distance_sq(p0, p2)) * 0.5f * 0.5f;
            // A quad exactly at the limit is split as well.
            if (limit > half_diagonals) continue;
            if (direction) {
                const cVec3 facing = vec3_unit(r.average_normal());
                // With a unit direction this leaves out quads that face more than about 104
                // degrees away from it, so those seen edge-on are still refined.
                if (direction->dot(facing) < -0.25f) continue;
            }
            result = split_quad_in_two(static_cast<int>(j));
        }
        if (!result) break;
    }
    vbo_current = 0;
}

float cMesh::quad_shape_score(int32_t a, int32_t b, int32_t c, int32_t d) const
{
    // Bad indices get 1, the worst score, so a search for the lowest score does not prefer them.
    const size_t n = vertices.size();
    if (a < 0 || b < 0 || c < 0 || d < 0 || static_cast<size_t>(a) >= n || static_cast<size_t>(b) >= n ||
        static_cast<size_t>(c) >= n || static_cast<size_t>(d) >= n)
        return 1.0f;
    const cVec3& pa = vertices[static_cast<size_t>(a)].position;
    const cVec3& pb = vertices[static_cast<size_t>(b)].position;
    const cVec3& pc = vertices[static_cast<size_t>(c)].position;
    const cVec3& pd = vertices[static_cast<size_t>(d)].position;
    // Opposite sides are compared in pairs. They run in opposite directions around the ring, and
    // the absolute value below makes -1 count as parallel too.
    const float cos1 = vec3_dot(vec3_unit(pd - pc), vec3_unit(pb - pa));
    const float cos2 = vec3_dot(vec3_unit(pd - pa), vec3_unit(pc - pb));
    // The score is 0 when both pairs are parallel, as in a rectangle, and 1 when both are at right
    // angles. Corners (0, 0), (4, 0), (3, 1), (1, 1) have one parallel pair and one at right
    // angles, which gives 0.5. Size and side ratio play no part.
    return ((1.0f - std::fabs(cos1)) + (1.0f - std::fabs(cos2))) / 2.0f;
}

// Face access and face building: quad references, the one routine every
// face goes through (add_quad), vertex adding, triangulation and notching.
#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "foundation/geometry.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"

// ---- quad references --------------------------------------------------------

namespace {

// The corner every invalid reference points at: all fields zero.
cMesh_vertex g_zero_vertex{};

cVec3 midpoint(const cVec3& a, const cVec3& b)
{
    cVec3 m;
    vec3_midpoint(m, a, b);
    return m;
}

} // namespace

// The corner pointers lead to one shared zero vertex, so code that reads corners without testing
// valid() gets zeros instead of following a null pointer. A write through them would show up in
// the other invalid references too.
cQuad_ref cQuad_ref::invalid()
{
    cQuad_ref r;
    for (int k = 0; k < 4; ++k) {
        r.corners[k] = &g_zero_vertex;
        r.corner_indices[k] = 0;
    }
    r.face = -1;
    return r;
}

// With both_diagonals false this is the midpoint of corners 0 and 2, otherwise the mean of the
// four corners. Corners (0, 0), (4, 0), (4, 2), (0, 6) give (2, 1) in the first case and (2, 2) in
// the second, halfway between (2, 1) and (2, 3).
cVec3 cQuad_ref::centre(bool both_diagonals) const
{
    if (!valid()) return {0, 0, 0};
    cVec3 m02 = midpoint(corners[0]->position, corners[2]->position);
    if (!both_diagonals) return m02;
    return midpoint(m02, midpoint(corners[1]->position, corners[3]->position));
}

// Distances are measured from the midpoint of corners 0 and 2, so those two tie up to rounding.
// The tests run in corner order and accept equality, which gives a tie to the lowest corner. NaN
// distances fail the four tests and end at 0.
int cQuad_ref::nearest_corner_to_centre() const
{
    cVec3 c = centre(false);
    float a = vec3_distance(corners[0]->position, c);
    float b = vec3_distance(corners[1]->position, c);
    float d = vec3_distance(corners[2]->position, c);
    float e = vec3_distance(corners[3]->position, c);
    if (a <= b && a <= d && a <= e) return 0;
    if (a >= b && b <= d && b <= e) return 1;
    if (a >= d && b >= d && d <= e) return 2;
    if (a >= e && b >= e && d >= e) return 3;
    return 0;
}

// The sum is divided by four but not normalized, so corner normals that disagree give a shorter
// vector. A caller that compares angles has to make it a unit vector first.
cVec3 cQuad_ref::average_normal() const
{
    if (!valid()) return {0, 0, 0};
    cVec3 sum = corners[0]->normal + corners[1]->normal + corners[2]->normal + corners[3]->normal;
    return sum * 0.25f;
}

// The pointers in the result lead into vertices and stop being usable when that array is
// reallocated, so code that adds vertices must go on with corner_indices instead. A negative face,
// a face past the list and a face with an index outside vertices come back invalid.
cQuad_ref cMesh::quad_ref(int face)
{
    if (face < 0) return cQuad_ref::invalid();
    const size_t first = static_cast<size_t>(face) * 4;
    if (first + 3 >= quads.size()) return cQuad_ref::invalid();
    cQuad_ref r;
    for (int k = 0; k < 4; ++k) {
        uint32_t index = quads[first + static_cast<size_t>(k)];
        if (index >= vertices.size()) return cQuad_ref::invalid();
        r.corner_indices[k] = index;
        r.corners[k] = &vertices[index];
    }
    r.face = face;
    return r;
}

// Unlike quad_ref this checks nothing: the face must exist and its four indices must lie inside
// vertices.
std::array<cMesh_vertex*, 4> cMesh::quad_corners(int face)
{
    const size_t first = static_cast<size_t>(face) * 4;
    return {&vertices[quads[first]], &vertices[quads[first + 1]], &vertices[quads[first + 2]],
            &vertices[quads[first + 3]]};
}

// ---- corner-triple index ----------------------------------------------------

namespace {
// Marks a free slot through its first corner. add_face puts the smallest of three distinct indices
// there, which is at most 0xFFFFFFFD, so a stored triple cannot be taken for a free slot.
constexpr uint32_t k_empty_slot = 0xFFFFFFFFu;
}

// The mask is the table size less one, and the size has to be a power of two for the final AND to
// reach the whole table. Corners must arrive sorted, since another order hashes to another slot.
size_t cQuad_triples::slot_of(const cTriple& t, size_t mask)
{
    uint64_t h = (static_cast<uint64_t>(t.a) * 0x9E3779B97F4A7C15ull) ^ (static_cast<uint64_t>(t.b) << 21) ^
                 (static_cast<uint64_t>(t.c) * 0xC2B2AE3D27D4EB4Full);
    // The shifts fold high bits into the low ones, which are the bits the mask keeps.
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<size_t>(h) & mask;
}

// The table goes from nothing to 64 slots and doubles from there. Triples have to be inserted
// again because their slot depends on the mask.
void cQuad_triples::grow()
{
    std::vector<cTriple> old;
    old.swap(slots_);
    size_t size = old.empty() ? 64 : old.size() * 2;
    slots_.assign(size, cTriple{k_empty_slot, k_empty_slot, k_empty_slot});
    // insert counts the triples again as it puts them back.
    used_ = 0;
    for (const cTriple& t : old)
        if (t.a != k_empty_slot) insert(t);
}

void cQuad_triples::insert(const cTriple& t)
{
    // Kept at most half full, so probes stay short.
    if ((used_ + 1) * 2 > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    // Linear probing ends at the triple itself or at a free slot. A free slot exists because the
    // table is at most half full, and triples are not removed one by one, so the first free slot
    // proves the triple absent.
    for (size_t i = slot_of(t, mask);; i = (i + 1) & mask) {
        if (slots_[i] == t) return;
        if (slots_[i].a == k_empty_slot) {
            slots_[i] = t;
            ++used_;
            return;
        }
    }
}

cQuad_triples::cQuad_triples(const cMesh& mesh)
{
    // A face holds at most four triples, so eight slots for each face keep the table half full
    // without growing during the fill. A mesh of 100 faces asks for 800 slots and gets 1024, for
    // at most 400 triples.
    size_t want = 64;
    while (want < mesh.face_count() * 8) want *= 2;
    slots_.assign(want, cTriple{k_empty_slot, k_empty_slot, k_empty_slot});
    for (size_t i = 0; i + 3 < mesh.quads.size(); i += 4)
        add_face(mesh.quads[i], mesh.quads[i + 1], mesh.quads[i + 2], mesh.quads[i + 3]);
}

void cQuad_triples::add_face(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    // Every set of three distinct corners the face holds.
    uint32_t v[4] = {a, b, c, d};
    // Sorting gives one form to the same corners in whatever order or winding they come. Four
    // distinct corners then yield four triples, a triangle with its repeated corner yields one,
    // and fewer than three yield none.
    std::sort(v, v + 4);
    uint32_t* end = std::unique(v, v + 4);
    const int n = static_cast<int>(end - v);
    if (n < 3) return;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            for (int k = j + 1; k < n; ++k) insert({v[i], v[j], v[k]});
}

// The three corners must be distinct, as in the triples add_face stores; their order does not
// matter.
bool cQuad_triples::contains(uint32_t a, uint32_t b, uint32_t c) const
{
    uint32_t v[3] = {a, b, c};
    std::sort(v, v + 3);
    const cTriple t{v[0], v[1], v[2]};
    if (slots_.empty()) return false;
    const size_t mask = slots_.size() - 1;
    for (size_t i = slot_of(t, mask);; i = (i + 1) & mask) {
        if (slots_[i] == t) return true;
        if (slots_[i].a == k_empty_slot) return false;
    }
}

// ---- adding faces -----------------------------------------------------------

namespace {

bool face_holds(const uint32_t* q, uint32_t v) { return q[0] == v || q[1] == v || q[2] == v || q[3] == v; }

// The capacity to reserve before adding `extra` entries to an array of
// `size`: `size + extra` when that fits, otherwise doubling (so a run of
// single adds reallocates only log n times), capped at `limit` so that the
// doubling alone never exceeds a limit the array itself stays under.
size_t grown_capacity(size_t size, size_t capacity, size_t extra, size_t limit)
{
    const size_t needed = size + extra;
    if (needed <= capacity) return capacity;
    // An array of 1000 entries that is full and needs 4 more gets 2000, or 1500 under a limit of
    // 1500. When the needed size itself is over the limit it is returned as it is.
    return std::max(needed, std::min(size * 2, limit));
}

} // namespace

// A face whose last corner repeats its first is a triangle. Refusals come before the append, so a
// false result leaves the mesh unchanged. With triples given, the index must cover the faces
// already in the mesh, or a doubled triangle goes unnoticed.
bool cMesh::add_quad(int32_t i0, int32_t i1, int32_t i2, int32_t i3, bool orient, cQuad_triples* triples)
{
    if (i0 == -1 || i1 == -1 || i2 == -1 || i3 == -1) return false;
    const uint32_t a = static_cast<uint32_t>(i0), b = static_cast<uint32_t>(i1), c = static_cast<uint32_t>(i2),
                   d = static_cast<uint32_t>(i3);
    if (a == d) {
        // A triangle that an existing face already holds would double it.
        if (triples && a != b && b != c && a != c) {
            if (triples->contains(a, b, c)) return false;
        } else {
            // This scan visits the whole mesh for one triangle. It also serves triangles with
            // repeated corners, which the index cannot answer for because it holds distinct
            // corners only.
            for (size_t i = 0; i + 3 < quads.size(); i += 4) {
                const uint32_t* q = &quads[i];
                if (face_holds(q, a) && face_holds(q, b) && face_holds(q, c)) return false;
            }
        }
    }
    const size_t n = vertices.size();
    if (a >= n || b >= n || c >= n || d >= n) return false;
    const cVec3& p0 = vertices[a].position;
    const cVec3& p1 = vertices[b].position;
    const cVec3& p2 = vertices[c].position;
    const cVec3& p3 = vertices[d].position;
    if (quad_is_degenerate(p0, p1, p2, p3)) return false;

    reserve_quads(grown_capacity(quads.size(), quads.capacity(), 4, k_max_quad_indices));
    bool reverse = false;
    if (orient) {
        cVec3 sum = vertices[b].normal + vertices[a].normal + vertices[c].normal;
        // In a triangle d is a again, and adding it would count that corner's normal twice.
        if (a != d) sum.add(vertices[d].normal);
        sum.normalize();
        cVec3 face;
        if (a == d)
            triangle_normal(face, p0, p1, p2);
        else
            quad_normal(face, p0, p1, p2, p3);
        // The face is turned when its own normal points against the summed corner normals; a dot
        // product of exactly zero keeps the given order. Turning the triangle (5, 6, 7, 5) gives
        // (5, 7, 6, 5), which still ends on its first corner.
        reverse = 0.0f > face.dot(sum);
    }
    if (reverse)
        quads.insert(quads.end(), {d, c, b, a});
    else
        quads.insert(quads.end(), {a, b, c, d});
    // Triples are stored sorted, so the given order serves for a turned face as well.
    if (triples) triples->add_face(a, b, c, d);
    vbo_current = 0;
    return true;
}

// Applies the index and shape tests of add_quad without changing the mesh, but not its search for
// a triangle that already exists.
bool cMesh::quad_is_unusable(int32_t i0, int32_t i1, int32_t i2, int32_t i3) const
{
    if (i0 == -1 || i1 == -1 || i2 == -1 || i3 == -1) return true;
    const size_t n = vertices.size();
    if (static_cast<uint32_t>(i0) >= n || static_cast<uint32_t>(i1) >= n || static_cast<uint32_t>(i2) >= n ||
        static_cast<uint32_t>(i3) >= n)
        return true;
    return quad_is_degenerate(vertices[static_cast<size_t>(i0)].position, vertices[static_cast<size_t>(i1)].position,
                              vertices[static_cast<size_t>(i2)].position, vertices[static_cast<size_t>(i3)].position);
}

bool cMesh::add_quad_checked(int32_t i0, int32_t i1, int32_t i2, int32_t i3, bool orient)
{
    // Testing first spares an unusable triangle the scan of the faces, which add_quad makes before
    // it looks at index range and shape.
    if (quad_is_unusable(i0, i1, i2, i3)) return false;
    return add_quad(i0, i1, i2, i3, orient);
}

bool cMesh::add_quad_with_vertices(const cMesh_vertex& v0, const cMesh_vertex& v1, const cMesh_vertex& v2,
                                   const cMesh_vertex& v3, bool orient)
{
    // The reserve may move the vertices, so the four arguments must not be elements of this mesh's
    // own array. If add_quad refuses the face, the four new vertices stay in the mesh.
    reserve_vertices(grown_capacity(vertices.size(), vertices.capacity(), 4, static_cast<size_t>(-1)));
    const int32_t first = static_cast<int32_t>(vertices.size());
    vertices.push_back(v0);
    vertices.push_back(v1);
    vertices.push_back(v2);
    vertices.push_back(v3);
    return add_quad(first, first + 1, first + 2, first + 3, orient);
}

// Returns -1 for a position outside the box, whose bounds themselves count as inside. With
// always_add the search is skipped and a new vertex is made even at an occupied position.
int32_t cMesh::find_or_add_vertex(const cMesh_vertex& v, bool always_add, const cBox_bounds* box)
{
    const cVec3& p = v.position;
    if (box && (p.x < box->min.x || p.x > box->max.x || p.y < box->min.y || p.y > box->max.y ||
                p.z < box->min.z || p.z > box->max.z))
        return -1;
    if (!always_add) {
        // Running from the end makes the highest matching index win. The address test finds a
        // vertex that is already an element of this array whatever its position holds. The limit
        // is a squared distance, so positions up to about 0.001 apart are merged.
        for (size_t i = vertices.size(); i-- > 0;)
            if (&vertices[i] == &v || vec3_distance_sq(vertices[i].position, p) <= 1.0000001e-6f)
                return static_cast<int32_t>(i);
    }
    add_vertex(v);
    return static_cast<int32_t>(vertices.size() - 1);
}

// Appends one vertex and one corner index, so four calls in a row make a face. In between, the
// length of quads is no multiple of four, and the loops here ignore such an unfinished end.
int32_t cMesh::add_vertex_index(const cMesh_vertex& v)
{
    // Both arrays grow first, so a failure changes nothing.
    try {
        reserve_vertices(grown_capacity(vertices.size(), vertices.capacity(), 1, static_cast<size_t>(-1)));
        reserve_quads(grown_capacity(quads.size(), quads.capacity(), 1, k_max_quad_indices));
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (const std::length_error&) {
        return -1;
    }
    const uint32_t index = static_cast<uint32_t>(vertices.size());
    vertices.push_back(v);
    quads.push_back(index);
    return static_cast<int32_t>(index);
}

// ---- triangulation and notches ----------------------------------------------

void cMesh::triangulate_quads(const cBit_vector& faces)
{
    const size_t count = face_count();
    const size_t limit = std::min(count, faces.size());
    // Room for every new triangle first, so running out of memory throws
    // before any face has changed.
    size_t chosen = 0;
    for (size_t f = 0; f < limit; ++f)
        if (faces.get(f)) ++chosen;
    reserve_quads(quads.size() + 4 * chosen);
    for (size_t f = 0; f < limit; ++f) {
        if (!faces.get(f)) continue;
        const uint32_t c0 = quads[4 * f], c2 = quads[4 * f + 2], c3 = quads[4 * f + 3];
        // Already a triangle (c0, c1, c2, c0): its second half (c0, c2, c0, c0)
        // is one that face q itself holds, which add_quad always refuses, and
        // the overwrite below changes nothing. Skipping it spares add_quad's
        // scan of every face.
        if (c0 == c3) continue;
        add_quad(static_cast<int32_t>(c0), static_cast<int32_t>(c2), static_cast<int32_t>(c3),
                 static_cast<int32_t>(c3), false);
        quads[4 * f + 3] = c0;
    }
    vbo_current = 0;
}

bool cMesh::quad_has_collapsed_corners(int face) const
{
    // A face past the list, or one with a removed or out-of-range corner, has
    // no shape: it counts as collapsed instead of being read outside the arrays.
    if (face < 0 || static_cast<size_t>(face) >= face_count()) return true;
    const size_t first = static_cast<size_t>(face) * 4;
    const uint32_t* q = &quads[first];
    if (quad_indices_degenerate(q[0], q[1], q[2], q[3])) return true;
    const size_t n = vertices.size();
    if (q[0] >= n || q[1] >= n || q[2] >= n || q[3] >= n) return true;
    // The fourth step compares corner 3 with corner 0, so a triangle stored as (a, b, c, a) counts
    // as collapsed and triangulate_non_planar passes it over.
    for (int k = 0; k < 4; ++k)
        if (vec3_within_distance(vertices[q[k]].position, vertices[q[(k + 1) & 3]].position, 1.1754944e-38f))
            return true;
    return false;
}

void cMesh::triangulate_non_planar(const cBit_vector* faces)
{
    const size_t count = face_count();
    cBit_vector chosen;
    chosen.resize(count);
    const long long n = static_cast<long long>(count);
    // Always forked: each iteration decides one face; marks share words.
#pragma omp parallel for schedule(static)
    for (long long f = 0; f < n; ++f) {
        const size_t i = static_cast<size_t>(f);
        if (faces && (i >= faces->size() || !faces->get(i))) continue;
        const uint32_t* q = &quads[4 * i];
        if (q[0] >= vertices.size() || q[1] >= vertices.size() || q[2] >= vertices.size() ||
            q[3] >= vertices.size())
            continue;
        if (quad_has_collapsed_corners(static_cast<int>(i))) continue;
        cVec3 n1, n2;
        triangle_normal(n1, vertices[q[0]].position, vertices[q[1]].position, vertices[q[2]].position);
        triangle_normal(n2, vertices[q[0]].position, vertices[q[2]].position, vertices[q[3]].position);
        // The two normals belong to the halves on either side of the diagonal from corner 0 to
        // corner 2, the one triangulate_quads splits along. For unit normals 0.999 is an angle of
        // about 2.6 degrees. Faces are only marked here, because splitting them appends to the
        // array the threads read.
        if (n1.dot(n2) < 0.999f) chosen.set_atomic(i);
    }
    triangulate_quads(chosen);
}

void cMesh::split_quad_corner(int face, int k, int m)
{
    cQuad_ref r = quad_ref(face);
    if (!r.valid()) return;
    cMesh_vertex m01, m23, centre;
    m01.init_midpoint(*r.corners[0], *r.corners[1]);
    m23.init_midpoint(*r.corners[2], *r.corners[3]);
    centre.init_midpoint(m01, m23);
    const int k1 = (k + 1) & 3;
    cMesh_vertex added = centre;
    // The new vertex sits one fifth of the way from the centre to corner k + 1: with the centre at
    // (0, 0, 0) and the corner at (10, 0, 0) it lands at (2, 0, 0).
    added.position = centre.position * 0.8f + r.corners[k1]->position * 0.2f;
    const uint32_t before[4] = {r.corner_indices[0], r.corner_indices[1], r.corner_indices[2],
                                r.corner_indices[3]};
    // Room for the face is made before the vertex is added, so a failure here leaves the mesh as
    // it was. The corner pointers in r are not used after add_vertex, which may move the vertices.
    reserve_quads(grown_capacity(quads.size(), quads.capacity(), 4, k_max_quad_indices));
    add_vertex(added);
    const uint32_t w = static_cast<uint32_t>(vertices.size() - 1);
    quads[static_cast<size_t>(face) * 4 + static_cast<size_t>(k1)] = w;
    quads.insert(quads.end(), {before[(m + 2) & 3], before[(m + 3) & 3], before[m & 3], w});
    vbo_current = 0;
}

void cMesh::split_quad_at_nearest_corner(int face)
{
    cQuad_ref r = quad_ref(face);
    if (!r.valid()) return;
    const int c = r.nearest_corner_to_centre();
    // With c = 0 the face (0, 1, 2, 3) becomes (0, w, 2, 3) and the new face is (0, 1, 2, w),
    // where w is the added vertex. Passing m = c + 2 is what makes the new face fill the notch
    // exactly.
    split_quad_corner(face, c, (c + 2) & 3);
}

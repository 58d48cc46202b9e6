// The quad mesh record: vertices, construction, copying, clearing, masks,
// degenerate faces, compaction and whole-geometry replacement.
#include "mesh/mesh.h"

#include <algorithm>
#include <utility>
#include <new>
#include <stdexcept>

#include "mesh/mesh_gl.h"
#include "mesh/mesh_memory.h"

// ---- vertices -------------------------------------------------------------------

namespace {

const cColor_rgba k_default_colour = cColor_rgba::from_word(k_default_vertex_colour);

// Position, normal and colour come from the caller; uv, tag and link start at zero. The init
// methods below assign this result over the whole vertex, so they reset it rather than update it:
// a uv or tag set earlier is lost.
cMesh_vertex blank_vertex(const cVec3& p, const cVec3& n, const cColor_rgba& c)
{
    cMesh_vertex v;
    v.position = p;
    v.normal = n;
    v.colour = c;
    v.uv[0] = 0.0f;
    v.uv[1] = 0.0f;
    v.tag = 0;
    v.link = 0;
    return v;
}

} // namespace

cMesh_vertex& cMesh_vertex::init_pos(const cVec3& p) { return *this = blank_vertex(p, {0, 0, 0}, k_default_colour); }

cMesh_vertex& cMesh_vertex::init_pos_normal(const cVec3& p, const cVec3& n)
{
    return *this = blank_vertex(p, n, k_default_colour);
}

cMesh_vertex& cMesh_vertex::init_pos_normal_colour(const cVec3& p, const cVec3& n, const cColor_rgba& c)
{
    return *this = blank_vertex(p, n, c);
}

// Starts from a blank vertex and then overwrites the four fields blank_vertex zeroes, so it agrees
// with the shorter init methods when u, v, t and l are all 0.
cMesh_vertex& cMesh_vertex::init_full(const cVec3& p, const cVec3& n, const cColor_rgba& c, float u, float v,
                                      int32_t t, int32_t l)
{
    *this = blank_vertex(p, n, c);
    uv[0] = u;
    uv[1] = v;
    tag = t;
    link = l;
    return *this;
}

cMesh_vertex& cMesh_vertex::assign(const cMesh_vertex& v) { return *this = v; }

// Without new_tag the copy keeps the tag of v; a tag of 0 passed explicitly does replace it, which
// a plain integer with 0 as "none" could not express.
cMesh_vertex& cMesh_vertex::copy_with_tag(const cMesh_vertex& v, std::optional<int32_t> new_tag)
{
    *this = v;
    if (new_tag) tag = *new_tag;
    return *this;
}

// Only the colour takes part, so vertices that differ in position, normal or uv share a hash, and
// equal hashes do not mean equal vertices. The channels are summed, so their order does not count
// either: (1, 2, 3, 4) and (4, 3, 2, 1) give the same value. The unsigned arithmetic wraps modulo
// 2^32.
uint32_t cMesh_vertex::hash() const
{
    const uint32_t basis = 2166136261u;
    uint32_t sum = (colour.r ^ basis) + (colour.g ^ basis) + (colour.b ^ basis) + (colour.a ^ basis);
    return sum * 16777619u;
}

// ---- construction and lifetime ----------------------------------------------

cMesh::cMesh(const cMesh& other)
    : vertices(other.vertices),
      quads(other.quads),
      texture(other.texture),
      vertex_mask(other.vertex_mask),
      face_mask(other.face_mask),
      paths(other.paths)
{
}

// The copy is built before anything here changes, so running out of memory leaves this mesh as it
// was.
cMesh& cMesh::operator=(const cMesh& other)
{
    if (this == &other) return *this;
    cMesh copy(other);
    // The copy holds no GL buffers; this mesh's own names are forgotten, as
    // when it is cleared without releasing them (the caller may be a worker).
    *this = std::move(copy);
    return *this;
}

cMesh::cMesh(cMesh&& other) noexcept { *this = std::move(other); }

// Ownership of the GL buffers moves along with the arrays. The names this mesh held before are
// overwritten without a delete call.
cMesh& cMesh::operator=(cMesh&& other) noexcept
{
    if (this == &other) return *this;
    vertices = std::move(other.vertices);
    quads = std::move(other.quads);
    texture = other.texture;
    vbo_vertices = other.vbo_vertices;
    vbo_indices = other.vbo_indices;
    vbo_created = other.vbo_created;
    vbo_current = other.vbo_current;
    vertex_mask = std::move(other.vertex_mask);
    face_mask = std::move(other.face_mask);
    paths = std::move(other.paths);
    // A moved-from vector has unspecified contents, so the source is emptied explicitly.
    other.vertices.clear();
    other.quads.clear();
    other.texture = nullptr;
    other.vbo_vertices = other.vbo_indices = 0;
    // With vbo_created at zero the destructor of the source deletes nothing; otherwise it would
    // delete the buffers that now belong to this mesh.
    other.vbo_created = other.vbo_current = 0;
    other.vertex_mask.resize(0);
    other.face_mask.resize(0);
    return *this;
}

cMesh::~cMesh() { clear(true, true, true); }

// Both masks end up empty, not copied, so sync_mask_sizes has to run before they are indexed.
// Without with_paths the paths already held here stay. Copying a mesh onto itself can only drop
// its quads, but still resets the masks and forgets the buffer names.
void cMesh::init_copy_of(const cMesh& source, bool with_quads, bool with_paths)
{
    if (this != &source) {
        check_mesh_vertices(source.vertices.size());
        vertices = source.vertices;
        texture = source.texture;
        if (with_quads) {
            check_mesh_indices(source.quads.size());
            quads = source.quads;
        } else {
            quads.clear();
        }
        if (with_paths) paths = source.paths;
    } else if (!with_quads) {
        quads.clear();
    }
    vertex_mask.resize(0);
    face_mask.resize(0);
    vbo_vertices = vbo_indices = 0;
    vbo_created = vbo_current = 0;
}

void cMesh::clear(bool release_gl, bool clear_paths, bool shrink)
{
    vertices.clear();
    quads.clear();
    // Runs after the arrays are emptied, so that both masks are sized to zero elements.
    sync_mask_sizes();
    if (release_gl) release_vbos();
    if (clear_paths) paths.clear();
    if (shrink) shrink_to_fit(true);
    // Without release_gl the names are dropped with no GL call, which is what a thread without the
    // GL context needs.
    if (!release_gl) vbo_vertices = vbo_indices = 0;
    vbo_created = 0;
    vbo_current = 0;
}

void cMesh::shrink_to_fit(bool masks)
{
    try {
        vertices.shrink_to_fit();
        quads.shrink_to_fit();
        if (masks) {
            vertex_mask.shrink_to_fit();
            face_mask.shrink_to_fit();
        }
    } catch (const std::bad_alloc&) {
        // The storage stays as it was.
    }
}

void cMesh::release_vbos()
{
    // GL is reached only when buffers were created, so a mesh that was never drawn can be
    // destroyed without it. The zeroing below makes a second call do nothing.
    if (vbo_created) mesh_gl().delete_buffers(vbo_vertices, vbo_indices);
    vbo_vertices = vbo_indices = 0;
    vbo_created = 0;
    vbo_current = 0;
}

void cMesh::add_vertex(const cMesh_vertex& v)
{
    // The budget is asked only when the array is full, and about a doubled size: 100 full vertices
    // ask for 200, an empty array for 16. A refusal throws before the vertex is added.
    if (vertices.size() == vertices.capacity()) check_mesh_vertices(std::max<size_t>(vertices.size() * 2, 16));
    vertices.push_back(v);
}

void cMesh::reserve_vertices(size_t n)
{
    if (n <= vertices.capacity()) return;
    check_mesh_vertices(n);
    vertices.reserve(n);
}

void cMesh::reserve_vertices_exact(size_t n)
{
    // A request below the current count is raised to it: with 100 vertices, n = 40 becomes 100.
    // Unlike reserve_vertices this can also lower the capacity. Old and new arrays exist side by
    // side until the swap.
    if (n < vertices.size()) n = vertices.size();
    if (vertices.capacity() == n) return;
    check_mesh_vertices(n);
    std::vector<cMesh_vertex> exact;
    exact.reserve(n);
    exact.insert(exact.end(), vertices.begin(), vertices.end());
    vertices.swap(exact);
}

// n counts indices, not faces: room for 10 faces is n = 40.
void cMesh::reserve_quads(size_t n)
{
    if (n <= quads.capacity()) return;
    check_mesh_indices(n);
    quads.reserve(n);
}

// Quads are not consulted, and a mesh holding only paths is not empty.
bool cMesh::is_empty() const { return vertices.empty() && paths.empty(); }

// ---- masks ------------------------------------------------------------------

void cMesh::sync_mask_sizes()
{
    // If the vertex mask fails to resize, the face mask is not tried either. Loops over a mask
    // therefore stop at the smaller of its size and the element count.
    try {
        if (vertex_mask.size() != vertices.size()) vertex_mask.resize(vertices.size());
        if (face_mask.size() != face_count()) face_mask.resize(face_count());
    } catch (const std::exception&) {
        // A mask that cannot grow keeps its old size.
    }
}

void cMesh::clear_masks(bool vertex, bool face)
{
    sync_mask_sizes();
    if (vertex) vertex_mask.clear_all();
    if (face) face_mask.clear_all();
}

void cMesh::invert_masks(bool vertex, bool face)
{
    // Sized first, so that the inversion also covers elements added since the last sync.
    sync_mask_sizes();
    if (vertex) vertex_mask.invert_all();
    if (face) face_mask.invert_all();
}

// ---- degenerate and removed faces -------------------------------------------

bool cMesh::has_degenerate_quads() const
{
    // Written as i + 3 < size because size - 3 would wrap around for an empty list. With 6 indices
    // only the first four are tested.
    for (size_t i = 0; i + 3 < quads.size(); i += 4)
        if (quad_indices_degenerate(quads[i], quads[i + 1], quads[i + 2], quads[i + 3])) return true;
    return false;
}

// Returns the number of faces removed, and also 0 when memory runs out. Later faces move down, so
// face numbers held elsewhere no longer match after a non-zero result.
int cMesh::remove_degenerate_quads()
{
    std::vector<uint32_t> kept;
    try {
        check_mesh_indices(quads.size());
        // Room for the whole list up front, so the inserts below never reallocate.
        kept.reserve(quads.size());
    } catch (const std::exception&) {
        return 0;
    }
    int removed = 0;
    size_t i = 0;
    for (; i + 3 < quads.size(); i += 4) {
        if (quad_indices_degenerate(quads[i], quads[i + 1], quads[i + 2], quads[i + 3])) {
            ++removed;
            continue;
        }
        kept.insert(kept.end(), quads.begin() + static_cast<std::ptrdiff_t>(i),
                    quads.begin() + static_cast<std::ptrdiff_t>(i + 4));
    }
    // A trailing partial group is not a face; it stays as it was.
    kept.insert(kept.end(), quads.begin() + static_cast<std::ptrdiff_t>(i), quads.end());
    if (removed) {
        quads.swap(kept);
        vbo_current = 0;
    }
    return removed;
}

namespace {

// The complete faces of a list without a -1 corner, in order.
std::vector<uint32_t> faces_without_removed(const std::vector<uint32_t>& quads)
{
    // One removed corner is enough to drop a face. A trailing partial group is dropped too, unlike
    // in remove_degenerate_quads.
    std::vector<uint32_t> kept;
    kept.reserve(quads.size());
    for (size_t i = 0; i + 3 < quads.size(); i += 4) {
        if (quads[i] == k_removed_index || quads[i + 1] == k_removed_index || quads[i + 2] == k_removed_index ||
            quads[i + 3] == k_removed_index)
            continue;
        kept.insert(kept.end(), quads.begin() + static_cast<std::ptrdiff_t>(i),
                    quads.begin() + static_cast<std::ptrdiff_t>(i + 4));
    }
    return kept;
}

} // namespace

void cMesh::drop_removed_quads()
{
    // In place: the kept faces move down, so no memory is needed.
    size_t out = 0;
    // out never passes i, so no unread face is overwritten. With three faces and the middle one
    // removed, out goes 4, 4, 8: the third face lands at 4 to 7 and the list is cut to 8.
    for (size_t i = 0; i + 3 < quads.size(); i += 4) {
        if (quads[i] == k_removed_index || quads[i + 1] == k_removed_index || quads[i + 2] == k_removed_index ||
            quads[i + 3] == k_removed_index)
            continue;
        for (size_t k = 0; k < 4; ++k) quads[out + k] = quads[i + k];
        out += 4;
    }
    quads.resize(out);
    vbo_current = 0;
}

void cMesh::compact()
{
    // Built aside and swapped in, so running out of memory leaves the mesh as it was.
    try {
        std::vector<uint32_t> faces = faces_without_removed(quads);
        const size_t n = vertices.size();
        // An entry is k_removed_index for an unused vertex, 0 for a used one, and finally the new
        // number. If faces use vertices 1, 3 and 4 of five, the map ends as removed, 0, removed,
        // 1, 2.
        std::vector<uint32_t> remap(n, k_removed_index);
        for (uint32_t index : faces)
            if (index < n) remap[index] = 0;
        std::vector<cMesh_vertex> used;
        size_t used_count = 0;
        for (size_t i = 0; i < n; ++i)
            if (remap[i] == 0) ++used_count;
        check_mesh_vertices(used_count);
        used.reserve(used_count);
        for (size_t i = 0; i < n; ++i) {
            if (remap[i] != 0) continue;
            // The first used vertex gets number 0, the same value as the mark; that is harmless
            // because each entry is read before it is written and not visited again in this loop.
            remap[i] = static_cast<uint32_t>(used.size());
            used.push_back(vertices[i]);
        }
        for (uint32_t& index : faces)
            if (index < n) index = remap[index];
        // Vertex numbers change, so the old vertex selection is not carried over. The new mask is
        // allocated before the swaps, while a failure can still leave the mesh intact.
        cBit_vector mask;
        mask.resize(used.size());
        vertices.swap(used);
        quads.swap(faces);
        vertex_mask = std::move(mask);
        vbo_current = 0;
        shrink_to_fit(false);
    } catch (const std::bad_alloc&) {
        post_vertex_memory_error();
    } catch (const std::length_error&) {
        post_vertex_memory_error();
    }
}

void cMesh::shrink_vertices()
{
    if (vertices.empty()) {
        // Swapping with a temporary surely frees the storage, while shrink_to_fit is only a
        // request.
        std::vector<cMesh_vertex>().swap(vertices);
        return;
    }
    try {
        vertices.shrink_to_fit();
    } catch (const std::bad_alloc&) {
    }
}

// Texture, paths and GL buffer state stay with their own mesh.
void cMesh::swap_geometry(cMesh& other) noexcept
{
    vertices.swap(other.vertices);
    quads.swap(other.quads);
    std::swap(vertex_mask, other.vertex_mask);
    std::swap(face_mask, other.face_mask);
}

bool cMesh::assign_geometry(const cMesh& other)
{
    // Assigning a mesh to itself still clears the paths and forgets the buffers, as the general
    // case does.
    if (&other == this) {
        paths.clear();
        vbo_vertices = vbo_indices = 0;
        vbo_created = vbo_current = 0;
        return true;
    }
    // Everything that can fail fills these locals first; the swaps after the try block then cannot
    // fail.
    std::vector<cMesh_vertex> v;
    std::vector<uint32_t> q;
    cBit_vector vm, fm;
    try {
        check_mesh_vertices(other.vertices.size());
        check_mesh_indices(other.quads.size());
        v = other.vertices;
        q = other.quads;
        vm = other.vertex_mask;
        fm = other.face_mask;
    } catch (const std::exception&) {
        post_merge_memory_error();
        // Only spare capacity is given back here; the geometry and masks keep their contents.
        shrink_to_fit(true);
        return false;
    }
    vertices.swap(v);
    quads.swap(q);
    vertex_mask = std::move(vm);
    face_mask = std::move(fm);
    // The texture pointer is taken over as well, which is why replace_geometry_keeping_texture
    // saves its own and puts it back.
    texture = other.texture;
    paths.clear();
    // The buffer names are forgotten, not deleted: a worker thread may run this.
    vbo_vertices = vbo_indices = 0;
    vbo_created = 0;
    vbo_current = 0;
    return true;
}

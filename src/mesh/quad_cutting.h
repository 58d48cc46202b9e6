#pragma once
// Adding vertices inside existing faces: cutting quads where a plane crosses
// them, splitting a quad in two across its longer direction, refining every
// quad above a size, and the quad shape score of the polygon filler. The
// cMesh members are declared in mesh.h ("cutting"); this header holds the
// edge-to-vertex map the cuts share, the plane-crossing test and the cut
// session that makes long runs of cuts on one mesh cheap.
//
// A new vertex on an edge is recorded in a cEdge_vertex_map under the
// edge's two corner indices, so the face on the other side of the edge,
// cut later by the same plane, reuses it and the cut stays closed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/box_bounds.h"
#include "foundation/vec3.h"
#include "mesh/mesh.h"

// Entries (a, b, v) in the order they were added; an entry stands for the
// unordered edge {a, b}, and v may be -1 (no vertex could be made there).
// Lookups are hashed (constant time) but answer exactly as a linear search
// of the list would: find from the front, find_entry and contains from the
// back, find_by_first the last entry with that first index.
class cEdge_vertex_map {
public:
    struct cEntry {
        int32_t a, b, v;
    };

    void add(int32_t a, int32_t b, int32_t v);
    // v of the first entry (from the front) whose pair is {a, b}; -1 when none.
    int32_t find(int32_t a, int32_t b) const;
    // The last entry whose pair is {a, b}; null when absent. Valid until the next add.
    const cEntry* find_entry(int32_t a, int32_t b) const;
    bool contains(int32_t a, int32_t b) const;
    // The last entry whose first index is a; null when absent.
    const cEntry* find_by_first(int32_t a) const;

    size_t size() const { return entries_.size(); }
    const std::vector<cEntry>& entries() const { return entries_; }
    void clear();
    // Room for n more entries, so that the next n adds allocate nothing.
    // Throws std::bad_alloc when memory runs out.
    void reserve_more(size_t n);

private:
    // Open addressing; a slot with front -1 is empty.
    struct cSlot {
        uint64_t key;
        int32_t front;  // first entry with the key
        int32_t back;   // last entry with the key
    };
    static uint64_t pair_key(int32_t a, int32_t b);
    static const cSlot* lookup(const std::vector<cSlot>& slots, uint64_t key);
    static void record(std::vector<cSlot>& slots, size_t& used, uint64_t key, int32_t entry);
    static void rehash(std::vector<cSlot>& slots, size_t want);

    std::vector<cEntry> entries_;
    std::vector<cSlot> pairs_;
    std::vector<cSlot> firsts_;
    size_t pairs_used_ = 0;
    size_t firsts_used_ = 0;
};

// False when all four signed distances dot(p - point, normal) are >= -0.001,
// or all are <= 0.001; true otherwise (the normal is used as given).
bool quad_crosses_plane(const cVec3& p0, const cVec3& p1, const cVec3& p2, const cVec3& p3, const cVec3& point,
                        const cVec3& normal);

// Shared state of a run of cuts on one mesh (cut_by_plane, cut_by_mesh, or a
// caller cutting many faces itself). Cuts made through a session give
// exactly the results of cMesh::cut_quad_by_plane, but
// - a new triangle (corner 0 = corner 3) asks an index of corner triples,
//   not a scan of every face, whether a face already holds its corners;
// - with reuse_vertices the nearest-vertex search is a hash of positions,
//   not a scan of every vertex;
// - every face slot the cuts overwrite is journaled, so rollback() restores
//   the mesh as it was when the session began.
// While a session lives, vertex positions must not change and faces must be
// added or replaced only through it; new vertices may be added by anyone.
// Session cuts throw std::bad_alloc / std::length_error when memory runs out
// (the caller rolls back); the mesh is then still well-formed.
class cQuad_cut_session {
public:
    explicit cQuad_cut_session(cMesh& mesh);
    ~cQuad_cut_session();
    cQuad_cut_session(const cQuad_cut_session&) = delete;
    cQuad_cut_session& operator=(const cQuad_cut_session&) = delete;

    // cMesh::cut_quad_by_plane through the session.
    bool cut(int face, const cVec3& point, const cVec3& normal, cEdge_vertex_map& map, const cBox_bounds& box,
             bool reuse_vertices);
    // Restores the vertex and face arrays of the start of the session.
    void rollback();

    cMesh& mesh() { return mesh_; }

    struct cState;  // the indexes and the journal (quad_cutting.cpp)

private:
    cMesh& mesh_;
    std::unique_ptr<cState> state_;
};

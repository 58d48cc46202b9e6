#pragma once
// Vertex tags and contact between meshes. The tag and link words of every
// vertex are scratch fields that multi-step algorithms classify vertices
// with (the boolean combination marks cut and contact vertices, inside and
// outside parts; modifiers mark vertices to work on). The cMesh members are
// declared in mesh.h ("cutting"): set_all_tags, set_tags_from,
// set_quad_tag, replace_tag, has_tag, quad_all_tagged, faces_with_tag,
// select_faces_with_tag, has_tagged_vertex_near, tag_vertices_on_faces and
// spread_tag. This header adds the two-mesh operations and a tag-to-vertex
// map.
//
// Distances: "near a tagged vertex" is inclusive (|p - q| <= d, as
// vec3_distance computes it); "on a face" is strict (point_near_quad: the
// distance to the nearer triangle is below d).
//
// Costs: contact tagging and spreading look only at faces or tagged
// vertices in grid cells around each vertex, and give exactly the results
// of testing every pair in the stated order.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "mesh/mesh.h"

// When B has a vertex tagged value: every vertex of A not tagged value with
// a vertex of B tagged value within the distance (inclusive) gets the tag.
// Parallel over A's vertices above 512 (B's tags do not change meanwhile).
// With A and B the same mesh this is A.spread_tag.
void spread_tag_from(cMesh& a, const cMesh& b, int32_t value, float distance);

// The two-way contact tagging, in this order: A's vertices on B's faces (with
// link), B's vertices on A's faces (with link), spread_tag on A, then on B,
// then spread_tag_from (A, B) and (B, A).
void tag_contact_vertices(cMesh& a, cMesh& b, int32_t value, float distance);

// The vertices carrying each tag, ascending, from the tags of the moment it
// is built (tag 0 is left out unless asked for). Later tag changes are not
// seen: callers that clear tags as they go check the vertex's current tag.
class cTag_vertex_map {
public:
    explicit cTag_vertex_map(const cMesh& mesh, bool include_zero = false);
    std::span<const uint32_t> vertices_with(int32_t tag) const;
    size_t tag_count() const { return tags_.size(); }

private:
    std::vector<int32_t> tags_;      // distinct tags, ascending
    std::vector<size_t> first_;      // tags_.size() + 1 offsets into vertices_
    std::vector<uint32_t> vertices_;
};

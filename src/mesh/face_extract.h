#pragma once
// Building a new mesh from chosen faces of another: the common core of
// extraction, splitting off, deletion and face-group splitting.
#include <cstdint>
#include <vector>

#include "mesh/mesh.h"

// out := a new mesh of the listed faces of source (ascending face numbers,
// no repeats, each below the face count). The vertices those faces use are
// copied in index order; the faces are re-added through add_quad with
// orient (faces it refuses are dropped). Masks sized and clear; no paths,
// texture or GL buffers.
// vertex_map is scratch of one entry per source vertex, every entry
// k_removed_index on entry and again on return, so that many extractions
// from one mesh cost their own faces only.
// When memory runs out: posts "Error. Too many vertices, out of memory
// limits.", out is empty and the result false. Cost: O(listed faces) plus a
// sort or scan of the used vertices.
bool extract_face_list(const cMesh& source, const std::vector<uint32_t>& faces, std::vector<uint32_t>& vertex_map,
                       cMesh& out);

// Replaces the geometry of mesh by other's (assign_geometry: paths cleared,
// GL buffers forgotten) but keeps mesh's own texture: the faces that remain
// keep their uvs. False and unchanged when memory runs out.
bool replace_geometry_keeping_texture(cMesh& mesh, const cMesh& other);

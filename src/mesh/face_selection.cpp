// Face selection: mask housekeeping, growing a selection over shared
// vertices, selecting the faces behind a plane, and copying, splitting off
// or deleting the selected faces as a mesh of their own.
#include <algorithm>
#include <bit>
#include <new>
#include <optional>
#include <stdexcept>

#include "mesh/face_extract.h"
#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"

namespace {

// Bit i := (weights[i] != 0) for i below n; a NaN weight sets its bit.
// Each parallel iteration owns one 32-bit word, so no mark is lost.
void assign_bits_from_weights(cBit_vector& bits, const std::vector<float>& weights, size_t threshold)
{
    const size_t n = std::min(bits.size(), weights.size());
    const long long words = static_cast<long long>((n + 31) / 32);
#pragma omp parallel for schedule(static) if (n > threshold)
    for (long long w = 0; w < words; ++w) {
        const size_t first = static_cast<size_t>(w) * 32;
        const size_t end = std::min(n, first + 32);
        for (size_t i = first; i < end; ++i) bits.assign(i, weights[i] != 0.0f);
    }
}

// The faces below `limit` whose bit is set, ascending.
std::vector<uint32_t> set_bits_below(const cBit_vector& bits, size_t limit)
{
    std::vector<uint32_t> list;
    const std::vector<uint32_t>& words = bits.words();
    size_t count = 0;
    for (uint32_t w : words) count += static_cast<size_t>(std::popcount(w));
    list.reserve(std::min(count, limit));
    for (size_t wi = 0; wi < words.size(); ++wi) {
        uint32_t w = words[wi];
        while (w) {
            const size_t i = wi * 32 + static_cast<size_t>(std::countr_zero(w));
            if (i >= limit) return list;
            list.push_back(static_cast<uint32_t>(i));
            w &= w - 1;
        }
    }
    return list;
}

} // namespace

// ---- extraction core ------------------------------------------------------------

bool extract_face_list(const cMesh& source, const std::vector<uint32_t>& faces, std::vector<uint32_t>& vertex_map,
                       cMesh& out)
{
    const size_t n = source.vertices.size();
    const uint32_t* q = source.quads.data();
    cMesh fragment;
    // The source vertices marked in vertex_map; every one of them is reset
    // before returning, whatever happens.
    std::vector<uint32_t> used;
    bool ok = true;
    try {
        used.reserve(std::min(n, faces.size() * 4));
        for (uint32_t f : faces) {
            for (int k = 0; k < 4; ++k) {
                const uint32_t v = q[4 * static_cast<size_t>(f) + static_cast<size_t>(k)];
                if (v >= n || vertex_map[v] != k_removed_index) continue;
                used.push_back(v);
                vertex_map[v] = 0;
            }
        }
        // Index order: a scan of the map when most vertices are used, a sort otherwise.
        if (used.size() * 16 >= n) {
            used.clear();  // refilled to the same size: no reallocation
            for (size_t v = 0; v < n; ++v)
                if (vertex_map[v] != k_removed_index) used.push_back(static_cast<uint32_t>(v));
        } else {
            std::sort(used.begin(), used.end());
        }

        fragment.reserve_vertices(used.size());
        fragment.reserve_quads(faces.size() * 4);
        for (size_t i = 0; i < used.size(); ++i) {
            vertex_map[used[i]] = static_cast<uint32_t>(i);
            fragment.vertices.push_back(source.vertices[used[i]]);
        }
        // Only a triangle (corner 0 = corner 3) asks whether a face already
        // holds its corners, so the triple index is built at the first one,
        // over the faces added so far, and kept up to date from then on.
        std::optional<cQuad_triples> triples;
        for (uint32_t f : faces) {
            int32_t c[4];
            for (int k = 0; k < 4; ++k) {
                const uint32_t v = q[4 * static_cast<size_t>(f) + static_cast<size_t>(k)];
                // A removed or out-of-range corner becomes -1, which add_quad refuses.
                c[k] = v < n ? static_cast<int32_t>(vertex_map[v]) : -1;
            }
            if (!triples && c[0] == c[3] && c[0] != -1) triples.emplace(fragment);
            fragment.add_quad(c[0], c[1], c[2], c[3], true, triples ? &*triples : nullptr);
        }
        fragment.vertex_mask.resize(fragment.vertices.size());
        fragment.face_mask.resize(fragment.face_count());
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) {
            for (uint32_t v : used) vertex_map[v] = k_removed_index;
            throw;
        }
        ok = false;
    }
    for (uint32_t v : used) vertex_map[v] = k_removed_index;
    if (!ok) {
        post_vertex_memory_error();
        out = cMesh();
        return false;
    }
    if (fragment.quads.capacity() > fragment.quads.size()) fragment.shrink_to_fit(false);
    fragment.vbo_current = 0;
    out = std::move(fragment);
    return true;
}

bool replace_geometry_keeping_texture(cMesh& mesh, const cMesh& other)
{
    cTexture* own = mesh.texture;
    if (!mesh.assign_geometry(other)) return false;
    mesh.texture = own;
    return true;
}

// ---- masks ------------------------------------------------------------------------

void cMesh::invert_face_mask() { invert_masks(false, true); }

void cMesh::clear_face_mask() { clear_masks(false, true); }

void cMesh::clear_vertex_mask() { clear_masks(true, false); }

void cMesh::masks_from_weights(const std::vector<float>* vertex_weights, const std::vector<float>* face_weights)
{
    sync_mask_sizes();
    if (vertex_weights) assign_bits_from_weights(vertex_mask, *vertex_weights, k_parallel_vertices);
    if (face_weights) assign_bits_from_weights(face_mask, *face_weights, k_parallel_faces);
}

std::vector<cQuad_ref> cMesh::all_quad_refs()
{
    const size_t count = face_count();
    std::vector<cQuad_ref> refs(count);
    const long long n = static_cast<long long>(count);
#pragma omp parallel for schedule(static) if (count > k_parallel_faces)
    for (long long f = 0; f < n; ++f) refs[static_cast<size_t>(f)] = quad_ref(static_cast<int>(f));
    return refs;
}

void cMesh::select_connected_faces()
{
    sync_mask_sizes();
    const size_t nv = vertices.size();
    const size_t nf = std::min(face_count(), face_mask.size());
    if (!mask_any_set(face_mask)) return;
    try {
        // Vertex -> face table: the faces of vertex v are faces[first[v] .. first[v + 1]).
        // A corner that repeats an earlier one of its face is listed once.
        check_mesh_allocation((nv + 1) * sizeof(uint32_t));
        check_mesh_allocation(nf * 4 * sizeof(uint32_t));
        std::vector<uint32_t> first(nv + 1, 0u);
        auto listed = [&](size_t f, int k) {
            const uint32_t* c = &quads[4 * f];
            const uint32_t v = c[k];
            if (v >= nv) return false;
            for (int j = 0; j < k; ++j)
                if (c[j] == v) return false;
            return true;
        };
        for (size_t f = 0; f < nf; ++f)
            for (int k = 0; k < 4; ++k)
                if (listed(f, k)) ++first[quads[4 * f + static_cast<size_t>(k)] + 1];
        for (size_t v = 0; v < nv; ++v) first[v + 1] += first[v];
        std::vector<uint32_t> table(first[nv]);
        for (size_t f = 0; f < nf; ++f)
            for (int k = 0; k < 4; ++k)
                if (listed(f, k)) table[first[quads[4 * f + static_cast<size_t>(k)]]++] = static_cast<uint32_t>(f);
        // The fill moved every start to the next vertex's start; move them back.
        for (size_t v = nv; v > 0; --v) first[v] = first[v - 1];
        first[0] = 0;

        cBit_vector spread;
        spread.resize(nv);
        // Every face enters the work list once (selected at the start, or
        // when first reached), so this reservation is all the walk needs and
        // the walk itself cannot fail half-way.
        std::vector<uint32_t> work = set_bits_below(face_mask, nf);
        work.reserve(nf);

        // Each corner of a reached face spreads the selection to every face
        // of that vertex, once per vertex: linear in the faces reached.
        while (!work.empty()) {
            const size_t j = work.back();
            work.pop_back();
            for (int k = 0; k < 4; ++k) {
                const uint32_t v = quads[4 * j + static_cast<size_t>(k)];
                if (v >= nv || spread.get(v)) continue;
                spread.set(v);
                for (uint32_t e = first[v]; e < first[v + 1]; ++e) {
                    const uint32_t f = table[e];
                    if (face_mask.get(f)) continue;
                    face_mask.set(f);
                    work.push_back(f);
                }
            }
        }
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        // Nothing was marked yet: the selection stays as it was.
        post_vertex_memory_error();
    }
}

void cMesh::faces_behind_plane(const cVec3& point, const cVec3& normal, bool invert, std::vector<cQuad_ref>* refs,
                               cBit_vector* marks)
{
    if (!refs && !marks) return;
    const size_t count = face_count();
    cBit_vector behind;
    behind.resize(count);
    const long long n = static_cast<long long>(count);
#pragma omp parallel for schedule(static) if (count > k_parallel_faces)
    for (long long f = 0; f < n; ++f) {
        const cQuad_ref r = quad_ref(static_cast<int>(f));
        const cVec3 c = r.centre(true);
        bool marked = normal.dot(c - point) < 0.0f;
        if (invert) marked = !marked;
        if (marked) behind.set_atomic(static_cast<size_t>(f));
    }
    if (refs) {
        refs->clear();
        refs->reserve(mask_count(behind));
        for (size_t f = 0; f < count; ++f)
            if (behind.get(f)) refs->push_back(quad_ref(static_cast<int>(f)));
    }
    if (marks) *marks = std::move(behind);
}

void cMesh::unmask_collapsed_faces()
{
    sync_mask_sizes();
    const size_t nv = vertices.size();
    const size_t nf = std::min(face_count(), face_mask.size());
    const long long words = static_cast<long long>((nf + 31) / 32);
    // Each iteration owns one word of the mask.
#pragma omp parallel for schedule(static) if (nf > k_parallel_faces)
    for (long long w = 0; w < words; ++w) {
        const size_t begin = static_cast<size_t>(w) * 32;
        const size_t end = std::min(nf, begin + 32);
        for (size_t f = begin; f < end; ++f) {
            if (!face_mask.get(f)) continue;
            const uint32_t* c = &quads[4 * f];
            // An invalid reference has every corner on one shared vertex: collapsed.
            const bool invalid = c[0] >= nv || c[1] >= nv || c[2] >= nv || c[3] >= nv;
            if (invalid || c[3] == c[0] || c[0] == c[1] || c[1] == c[2] || c[2] == c[3]) face_mask.reset(f);
        }
    }
}

// ---- extraction, splitting off and deletion ---------------------------------------

bool cMesh::extract_masked_faces(cMesh& out) const
{
    std::vector<uint32_t> faces;
    std::vector<uint32_t> map;
    try {
        faces = set_bits_below(face_mask, face_count());
        if (faces.empty()) {
            out = cMesh();
            return true;
        }
        check_mesh_allocation(vertices.size() * sizeof(uint32_t));
        map.assign(vertices.size(), k_removed_index);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_vertex_memory_error();
        out = cMesh();
        return false;
    }
    return extract_face_list(*this, faces, map, out);
}

bool cMesh::split_off_masked_faces(cMesh& out)
{
    sync_mask_sizes();
    cMesh taken, rest;
    bool ok = extract_masked_faces(taken);
    if (ok) {
        face_mask.invert_all();
        ok = extract_masked_faces(rest);
        face_mask.invert_all();
    }
    if (ok) ok = replace_geometry_keeping_texture(*this, rest);
    out = ok ? std::move(taken) : cMesh();
    return ok;
}

bool cMesh::delete_masked_faces()
{
    sync_mask_sizes();
    face_mask.invert_all();
    cMesh kept;
    if (extract_masked_faces(kept) && replace_geometry_keeping_texture(*this, kept)) return true;
    face_mask.invert_all();
    return false;
}

bool cMesh::append_masked_faces_to(cMesh& out, bool copy)
{
    sync_mask_sizes();
    cMesh taken;
    if (!extract_masked_faces(taken)) return false;
    if (copy) return out.append(taken, false);

    cMesh rest;
    face_mask.invert_all();
    const bool ok = extract_masked_faces(rest);
    face_mask.invert_all();
    if (!ok) return false;
    if (&out == this) {
        // Split off and appended back onto itself.
        if (!replace_geometry_keeping_texture(*this, rest)) return false;
        return append(taken, false);
    }
    const size_t old_vertices = out.vertices.size();
    const size_t old_indices = out.quads.size();
    if (!out.append(taken, false)) return false;
    if (!replace_geometry_keeping_texture(*this, rest)) {
        // The faces stay here, so they leave the output again.
        out.vertices.resize(old_vertices);
        out.quads.resize(old_indices);
        out.sync_mask_sizes();
        out.vbo_current = 0;
        return false;
    }
    return true;
}

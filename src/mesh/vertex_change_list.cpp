// The vertex change list of undo steps, the index groups of file readers and
// polygon stitching.
#include "mesh/vertex_change_list.h"

#include <new>
#include <stdexcept>

#include "foundation/log.h"
#include "mesh/mesh_memory.h"

// ---- vertex change list -------------------------------------------------------

bool cVertex_change_list::record(const cMesh& mesh, uint32_t index)
{
    if (index >= mesh.vertices.size()) return false;
    saved.push_back(mesh.vertices[index]);
    // The two lists are parallel, so a failed second append has to take back the first; otherwise
    // saved would be one entry longer and later states would pair with the wrong vertex.
    try {
        targets.push_back(index);
    } catch (...) {
        saved.pop_back();
        throw;
    }
    return true;
}

void cVertex_change_list::restore(cMesh& mesh) const
{
    const size_t n = mesh.vertices.size();
    if (n == 0 || targets.empty()) return;
    bool written = false;
    // Walking backwards leaves the oldest state in place: with vertex 7 recorded as A and later as
    // B, B is written first and A over it.
    for (size_t i = targets.size(); i-- > 0;) {
        if (targets[i] >= n) continue;
        mesh.vertices[targets[i]] = saved[i];
        written = true;
    }
    if (written) mesh.vbo_current = 0;
}

void cVertex_change_list::clear()
{
    targets.clear();
    saved.clear();
}

void cVertex_change_list::release()
{
    // Swapping with a temporary gives the storage up; a plain clear() on the vector would keep its
    // capacity.
    std::vector<uint32_t>().swap(targets);
    std::vector<cMesh_vertex>().swap(saved);
}

// ---- index groups ---------------------------------------------------------------

void cIndex_groups::begin_group(int32_t g)
{
    if (g < 0) {
        log_error("index groups", "negative group number ignored");
        return;
    }
    const size_t needed = static_cast<size_t>(g) + 1;
    if (groups.size() < needed) {
        try {
            check_mesh_allocation(needed * sizeof(std::vector<uint32_t>));
            groups.resize(needed);
        } catch (const std::bad_alloc&) {
            failed = 1;
            return;
        } catch (const std::length_error&) {
            failed = 1;
            return;
        }
    }
    // Set only once group g exists, so add can index with current unchecked. A failure returns
    // earlier and leaves both fields as they were, while failed stays set until reset and blocks
    // add and non_empty_count.
    active = 1;
    current = g;
}

void cIndex_groups::add(uint32_t index)
{
    if (!active || failed) return;
    try {
        groups[static_cast<size_t>(current)].push_back(index);
    } catch (const std::bad_alloc&) {
        // The index is lost; the reader goes on.
    } catch (const std::length_error&) {
    }
}

int32_t cIndex_groups::non_empty_count() const
{
    if (!active || failed) return 0;
    int32_t n = 0;
    for (const std::vector<uint32_t>& group : groups)
        if (!group.empty()) ++n;
    return n;
}

void cIndex_groups::reset()
{
    std::vector<std::vector<uint32_t>>().swap(groups);
    count = 0;
    current = 0;
    failed = 0;
    active = 0;
}

// ---- polygon stitching ------------------------------------------------------------

void polygon_to_quads(std::vector<uint32_t>& corners)
{
    const size_t n = corners.size();
    std::vector<uint32_t> quads;
    if (n >= 3) {
        // The exact final size: n = 6 gives corners (0, 1, 4, 5) and (1, 2, 3, 4), and 5 / 2 * 4 =
        // 8 entries; n = 3 gives the single quad (0, 1, 1, 2).
        quads.reserve((n - 1) / 2 * 4);
        size_t lo = 0, hi = n - 1;
        while (hi - lo >= 2) {
            quads.push_back(corners[lo]);
            quads.push_back(corners[lo + 1]);
            quads.push_back(corners[hi - 1]);
            quads.push_back(corners[hi]);
            ++lo;
            --hi;
        }
    }
    corners.swap(quads);
}

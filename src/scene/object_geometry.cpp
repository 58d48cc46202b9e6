// What a scene object does with its geometry as a whole: the state hash that
// tells drawing whether to queue a recompute, collapsing the modifier stack
// into the base mesh, turning the object into a voxel object, merging a
// subtree into one mesh, bounds, storage and the pivot.
//
// Everything that replaces the base mesh, the stack or the voxel grid builds
// the replacement outside the scene guard, from the object's own data (the
// main thread is the only writer, so reading it needs no lock), and only
// exchanges it under the guard; the old contents are freed after the guard
// ends. The recompute thread's copy therefore never meets a half-made change,
// and no modifier, progress report or voxel mesher runs under g_app_mutex.
#include <bit>
#include <cmath>
#include <new>
#include <stdexcept>

#include "foundation/fnv_hash.h"
#include "mesh/mesh_memory.h"
#include "mesh/voxel_mesh.h"
#include "scene/scene_guard.h"
#include "scene/scene_object.h"
#include "scene/scene_settings.h"

namespace {

// The relax iterations of the full-resolution voxel meshing (collapse,
// make_voxel, mesh_voxels).
constexpr float k_voxel_mesh_relax = 3.0f;

uint32_t fnv_word(uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return fnv1a(bytes, 4);
}

// The sum over the mask's bits of FNV-1a of (i + 1) for a set bit i and of
// 0 for a clear one. The clear bits share one term, so only set bits are visited.
uint32_t mask_bits_hash(const cBit_vector& mask)
{
    uint32_t sum = 0;
    size_t set = 0;
    const std::vector<uint32_t>& words = mask.words();
    for (size_t w = 0; w < words.size(); ++w)
        for (uint32_t bits = words[w]; bits; bits &= bits - 1) {
            const size_t i = w * 32 + static_cast<size_t>(std::countr_zero(bits));
            sum += fnv_word(static_cast<uint32_t>(i + 1));
            ++set;
        }
    return sum + static_cast<uint32_t>(mask.size() - set) * fnv_word(0);
}

// A stack of clones of every modifier, for work that must not touch the
// stored ones (the recompute thread may be cloning them meanwhile).
Modificator_List working_copy(const Modificator_List& stack)
{
    Modificator_List copy;
    copy_stack_within_budget(copy, stack);
    return copy;
}

bool has_spare_storage(const cMesh& m)
{
    return m.vertices.capacity() > m.vertices.size() || m.quads.capacity() > m.quads.size() ||
           m.vertex_mask.words().capacity() > m.vertex_mask.words().size() ||
           m.face_mask.words().capacity() > m.face_mask.words().size();
}

// Shrinks a base mesh's storage without reallocating it under the reader's
// feet: tight copies are made outside the guard and exchanged under it. When
// the copies do not fit, the storage stays as it was.
void shrink_shared_mesh(cMesh& mesh)
{
    if (!has_spare_storage(mesh)) return;
    cMesh tight;
    try {
        tight.vertices = mesh.vertices;
        tight.quads = mesh.quads;
        tight.vertex_mask = mesh.vertex_mask;
        tight.face_mask = mesh.face_mask;
        tight.shrink_to_fit(true);
    } catch (const std::bad_alloc&) {
        return;
    }
    cScene_guard guard;
    mesh.swap_geometry(tight);
}

} // namespace

// ---- state hash ---------------------------------------------------------------------------

uint32_t cScene_object::state_hash() const
{
    return modifiers.change_hash() + base_mesh.content_hash() + base_mesh.geometry_hash() +
           mask_bits_hash(base_mesh.vertex_mask) + mask_bits_hash(base_mesh.face_mask);
}

// ---- collapsing ------------------------------------------------------------------------------

void cScene_object::collapse_stack()
{
    if (modifiers.count() == 0) return;
    for (cScene_object* child : children) child->collapse_stack();
    if (is_voxel)
        collapse_voxel_stack();
    else
        collapse_mesh_stack();
    display_mesh.clear(true, true, true);
}

void cScene_object::collapse_voxel_stack()
{
    cVoxel_grid grid;
    cMesh mesh;
    try {
        Modificator_List work = working_copy(modifiers);
        grid.copy_voxel_cells(voxels);
        const bool scaled = g_scene_settings.voxel_effect_scaling != 0;
        const float radius = bounds.half_diagonal() * g_scene_settings.voxel_effect_scale;
        for (int i = 0; i < work.count(); ++i) {
            if (!work[i]) continue;
            if (scaled)
                work[i]->deform_voxels_near_gizmo(grid, radius, g_scene_settings.voxel_effect_mode);
            else
                work[i]->apply_voxels(grid);
        }
        voxel_grid_to_mesh(mesh, grid, k_voxel_mesh_relax, voxel_smoothing);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_merge_memory_error();
        return;
    }
    Modificator_List emptied;
    base_mesh.release_vbos();
    {
        cScene_guard guard;
        std::swap(voxels, grid);
        base_mesh.swap_geometry(mesh);
        base_mesh.paths.clear();
        base_mesh.vbo_current = 0;
        modifiers.swap(emptied);
    }
}

void cScene_object::collapse_mesh_stack()
{
    // The display mesh already holds the finished result of the current base
    // mesh when the object is idle and its base mesh unchanged since.
    uint8_t pending, taken;
    read_hand_over(pending, taken);
    const bool finished = modifiers.has_enabled_modifier() && !pending && taken && base_mesh.vbo_current;
    cMesh work;
    Modificator_List remaining;
    if (finished) {
        display_mesh.shrink_to_fit(true);
        work.swap_geometry(display_mesh);
    } else {
        try {
            copy_mesh_within_budget(work, base_mesh);
            copy_stack_within_budget(remaining, modifiers);
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) throw;
            post_merge_memory_error();
            return;
        }
        remaining.collapse(work);
        work.shrink_to_fit(true);
    }
    {
        cScene_guard guard;
        base_mesh.swap_geometry(work);
        if (!finished) {
            base_mesh.paths.paths.swap(work.paths.paths);
            base_mesh.texture = work.texture;
        }
        base_mesh.vbo_current = 0;
        modifiers.swap(remaining);
    }
    if (modifiers.count() > 0)
        display_mesh.shrink_to_fit(true);
    else
        display_mesh.clear(true, true, true);
    update_bounds();
}

void cScene_object::collapse_to_mesh()
{
    collapse_stack();
    cScene_guard guard;
    voxels.release_voxel_cells();
    is_voxel = 0;
    base_mesh.vbo_current = 0;
}

void cScene_object::collapse_all()
{
    for (cScene_object* child : children) child->collapse_all();
    collapse_to_mesh();
}

// ---- voxels --------------------------------------------------------------------------------------

void cScene_object::make_voxel()
{
    collapse_stack();
    cBox_bounds box;
    if (base_mesh.vertices.empty())
        box.set_from_two({-100.0f, -100.0f, -100.0f}, {100.0f, 100.0f, 100.0f});
    else
        box = base_mesh.bounds(true);
    float cell = box.half_diagonal() / static_cast<float>(g_scene_settings.remesh_divs);
    // A "Divs" of 0 (the automatic range) would give an infinite cell.
    if (!(cell > 0.0f) || !std::isfinite(cell)) cell = 1.0f;
    cVoxel_grid grid;
    if (!grid.init(box, cell) || !grid.add_mesh(base_mesh, box, false)) {
        post_vertex_memory_error();
        return;
    }
    cMesh mesh;
    voxel_grid_to_mesh(mesh, grid, k_voxel_mesh_relax, voxel_smoothing);
    cScene_guard guard;
    std::swap(voxels, grid);
    // While a recompute is pending the thread owns the result mesh; the
    // change mark then has the next draw mesh the new grid.
    if (!recompute_pending) {
        recompute_result.swap_geometry(mesh);
        recompute_result.paths.clear();
        recompute_result.vbo_current = 0;
    }
    is_voxel = 1;
    base_mesh.vbo_current = 0;
}

void cScene_object::mesh_voxels()
{
    cMesh mesh;
    voxel_grid_to_mesh(mesh, voxels, k_voxel_mesh_relax, voxel_smoothing);
    cScene_guard guard;
    if (recompute_pending) return;
    recompute_result.swap_geometry(mesh);
    recompute_result.paths.clear();
    recompute_result.vbo_current = 0;
}

// ---- merging, bounds, storage, pivot ------------------------------------------------------------

bool cScene_object::merge_into(cMesh* target, int mode, bool clear_first)
{
    if (!target) return false;
    if (clear_first && !target->is_empty()) target->clear(true, true, true);
    bool ok = true;
    for (cScene_object* o : collect_objects(true, true)) {
        const bool taken = mode == 1 || (mode == 0 && o->visible);
        if (taken && !target->append(*o->displayed_mesh(), true)) ok = false;
    }
    target->shrink_to_fit(true);
    return ok;
}

void cScene_object::update_bounds()
{
    bounds = (modifiers.has_enabled_modifier() ? display_mesh : base_mesh).bounds(true);
    for (cScene_object* child : children) {
        child->update_bounds();
        bounds.add_point(child->bounds.min);
        bounds.add_point(child->bounds.max);
    }
}

void cScene_object::shrink_own_storage()
{
    shrink_shared_mesh(base_mesh);
    if (modifiers.count() > 0)
        display_mesh.shrink_to_fit(true);
    else
        display_mesh.clear(true, true, true);
}

void cScene_object::shrink_storage()
{
    for (cScene_object* o : collect_objects(true, true)) o->shrink_own_storage();
}

void cScene_object::set_pivot(const cCoord_frame& frame) { pivot = frame; }

void cScene_object::move_pivot_to_centre() { pivot.move_origin_to(base_mesh.bounds(true).centre()); }

void cScene_object::set_modifier_pivot(const cCoord_frame& frame)
{
    if (modifiers.count() == 0) return;
    cModificator* selected = modifiers.selected_modifier();
    if (!selected) return;
    {
        cScene_guard guard;
        selected->gizmo = frame;
    }
    base_mesh.vbo_current = 0;
}

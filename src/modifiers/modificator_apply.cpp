// The apply pipeline every modifier shares, the work-mode passes, the voxel
// passes and the quick action.
//
// Memory: every step of apply catches running out of memory; the target is
// then restored from the backup when one was made, `failed` is set and one
// message is posted (by the kernel call that failed when it tells the user
// itself, as the copy and the append do, otherwise by mark_failed). No
// exception leaves an OpenMP region: the passes catch inside the loop body,
// record what was thrown and skip the remaining items; after the region
// running out of memory becomes `failed`, and any other exception is thrown
// again once the mesh's vertex mask and the gizmo are back.
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <exception>
#include <new>
#include <stdexcept>
#include <utility>

#include "foundation/log.h"
#include "foundation/scalar.h"
#include "foundation/services.h"
#include "mesh/cell_grid.h"
#include "mesh/mesh_memory.h"
#include "mesh/vertex_grid.h"
#include "mesh/voxel_grid.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_services.h"

const char* const k_message_quick_action = "Quick action was applied to the selected object: ";

namespace {

// Per-vertex passes run in parallel from this many items (511 stays serial).
constexpr size_t k_parallel_pass_items = 512;

bool is_nan(const cVec3& v) { return std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z); }

// A grid dimension from an extent and a cell size: the whole part, 1 when
// that is 0; clamped before conversion (NaN gives 1).
int32_t grid_dimension(float extent, float cell)
{
    const float n = std::trunc(extent / cell);
    if (!(n >= 1.0f)) return 1;
    if (n > static_cast<float>(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(n);
}

// x, y, z of a voxel grid's cell number, x fastest.
void voxel_xyz(long long i, int32_t nx, int32_t ny, int& x, int& y, int& z)
{
    const long long layer = static_cast<long long>(nx) * ny;
    z = static_cast<int>(i / layer);
    y = static_cast<int>((i - z * layer) / nx);
    x = static_cast<int>(i - z * layer - static_cast<long long>(y) * nx);
}

cVec3 voxel_centre(const cVoxel_grid& g, int x, int y, int z)
{
    return {static_cast<float>(x) * g.cell_size + g.half_cell + g.box.min.x,
            static_cast<float>(y) * g.cell_size + g.half_cell + g.box.min.y,
            static_cast<float>(z) * g.cell_size + g.half_cell + g.box.min.z};
}

void clamped_voxel(const cVoxel_grid& g, const cVec3& p, int& x, int& y, int& z)
{
    x = cell_index(p.x, g.box.min.x, g.box.max.x, g.nx(), true);
    y = cell_index(p.y, g.box.min.y, g.box.max.y, g.ny(), true);
    z = cell_index(p.z, g.box.min.z, g.box.max.z, g.nz(), true);
}

// Whether a result of the output's size passes the limits that appending
// `added_indices` of its indices would check (the added faces as an array of
// their own, then the whole vertex and index arrays); posts the merge
// message when it does not.
bool result_fits_as_appended(const cMesh& result, size_t added_indices)
{
    try {
        check_mesh_allocation(added_indices * sizeof(uint32_t));
        check_mesh_vertices(result.vertices.size());
        check_mesh_indices(result.quads.size());
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_merge_memory_error();
        return false;
    }
    return true;
}

// After the target took the output's arrays: the selections sized to them
// (new bits clear) and the output's paths after the target's.
void take_output_masks_and_paths(cMesh& mesh, const cMesh& output)
{
    mesh.vertex_mask.resize(mesh.vertices.size());
    mesh.sync_mask_sizes();
    mesh.paths.append_all(output.paths);
    mesh.vbo_current = 0;
}

} // namespace

void cModificator::mark_failed()
{
    if (failed) return;
    failed = 1;
    post_vertex_memory_error();
}

void cModificator::progress_step(size_t i, size_t n)
{
    const int32_t ii = static_cast<int32_t>(std::min<size_t>(i, INT32_MAX));
    const int32_t nn = static_cast<int32_t>(std::min<size_t>(n, INT32_MAX));
    if (progress_step_due(ii, nn)) report_progress(static_cast<float>(i), static_cast<float>(n));
}

// ---- apply --------------------------------------------------------------------

void cModificator::apply(cMesh& mesh)
{
    target = &mesh;
    cancelled.store(0);
    failed = 0;
    cMesh backup;
    cMulti_path backup_paths;
    bool have_backup = false;
    bool aligned = false;
    cVec3 angles{0, 0, 0};
    // A kernel step that ran out of memory, kept its mesh and told the user
    // returns normally; the pass still failed, and says so without a second message.
    const size_t messages_before = mesh_memory_messages_posted();
    auto note_kernel_failures = [&] {
        if (mesh_memory_messages_posted() != messages_before) failed = 1;
    };
    try {
        if (cancel_by_key || id == 8002 || work_mode == work_mode_cell_grid || work_mode == work_mode_near_vertices) {
            // assign_geometry tells the user itself when the copy does not
            // fit, so only `failed` is set here: one message per failure.
            if (backup.assign_geometry(mesh)) {
                backup_paths = mesh.paths;
                have_backup = true;
            } else {
                failed = 1;
            }
        }
        if (!failed) {
            if (weld_before) mesh.weld_coincident(false);
            if (align_to_box) {
                angles = mesh.align_to_min_bounds(false);
                aligned = true;
            }
            output_holds_target = 0;
            prepare(mesh);
            process(mesh);
            deform_paths(mesh.paths);
            note_kernel_failures();
        }
        if (!failed && !is_cancelled()) {
            // A failing append keeps the mesh and posts its own message. The
            // target that the output replaces is set aside (swapped, nothing
            // copied) and comes back when the append fails, so the user's
            // geometry is never lost.
            cMesh set_aside;
            if (replace_target) {
                set_aside.swap_geometry(mesh);
                std::swap(set_aside.paths, mesh.paths);
                mesh.clear(true, true, true);
            }
            if (output_holds_target && !replace_target && !output.vertices.empty()) {
                // The output is the target followed by what the pass added:
                // the target takes its arrays, keeping its own face selection
                // and paths, as appending the added part would (and under
                // the same limits).
                const size_t added = output.quads.size() - std::min(output.quads.size(), mesh.quads.size());
                if (result_fits_as_appended(output, added)) {
                    cBit_vector faces;
                    std::swap(faces, mesh.face_mask);
                    mesh.swap_geometry(output);
                    std::swap(mesh.face_mask, faces);
                    take_output_masks_and_paths(mesh, output);
                } else {
                    failed = 1;
                }
            } else if (replace_target && !output.vertices.empty()) {
                // The emptied target takes the output's arrays as they are:
                // what appending them would give, without copying them.
                if (result_fits_as_appended(output, output.quads.size())) {
                    mesh.swap_geometry(output);
                    mesh.face_mask = cBit_vector();
                    take_output_masks_and_paths(mesh, output);
                } else {
                    failed = 1;
                    mesh.swap_geometry(set_aside);
                    std::swap(mesh.paths, set_aside.paths);
                }
            } else if (!mesh.append(output, false)) {
                failed = 1;
                if (replace_target) {
                    mesh.swap_geometry(set_aside);
                    std::swap(mesh.paths, set_aside.paths);
                }
            }
        }
        if (!failed && !is_cancelled()) {
            output.clear(true, true, true);
            if (normals_after) mesh.compute_normals(false);
            finish();
            if (aligned) mesh.undo_alignment(angles);
            aligned = false;
            if (needs_smooth_normals_after()) {
                try {
                    mesh.smooth_normals_by_angle(30.0f, false);
                } catch (const std::exception& e) {
                    if (!is_memory_failure(e)) throw;
                    mesh.shrink_to_fit(true);
                    mark_failed();
                }
            }
            note_kernel_failures();
        }
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        mark_failed();
    }
    output.clear(true, true, true);
    if (have_backup && (is_cancelled() || failed)) {
        try {
            if (mesh.assign_geometry(backup)) {
                mesh.paths = std::move(backup_paths);
            } else {
                // The copy posted its message and left the mesh as it was.
                mesh.shrink_to_fit(true);
                failed = 1;
            }
        } catch (const std::exception& e) {
            if (!is_memory_failure(e)) throw;
            mesh.shrink_to_fit(true);
            mark_failed();
        }
    } else if (failed || is_cancelled()) {
        // No backup: what failed was all-or-nothing and left its input; the
        // mesh is at least turned back from the alignment of the pass.
        if (aligned) mesh.undo_alignment(angles);
        if (failed) mesh.shrink_to_fit(true);
    }
    mesh.vbo_current = 0;
}

// ---- the work-mode dispatch ------------------------------------------------------

namespace {

// What went wrong inside a pass whose items may run on OpenMP workers: no
// exception may leave a parallel region, so the loop bodies record it here
// and the remaining items are skipped. Running out of memory becomes
// `failed`; any other exception is thrown again once the pass has put the
// mesh's mask and the gizmo back.
struct cPass_failure {
    std::atomic<bool> out_of_memory{false};
    std::atomic<bool> other{false};
    std::exception_ptr error;

    bool stopped() const
    {
        return out_of_memory.load(std::memory_order_relaxed) || other.load(std::memory_order_relaxed);
    }
    // Called from inside a catch block.
    void record() noexcept
    {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            out_of_memory.store(true);
        } catch (const std::length_error&) {
            out_of_memory.store(true);
        } catch (...) {
            bool expected = false;
            if (other.compare_exchange_strong(expected, true)) error = std::current_exception();
        }
    }
    void rethrow_other() const
    {
        if (other.load()) std::rethrow_exception(error);
    }
};

// Runs body(i) for i in 0..n-1 with the progress steps of the passes: serial
// below 512 items (cancel checked every item, the count re-read every item
// through `count`), parallel from 512 (a thread looks at the cancel only
// after a step that reported). A body that throws ends the loop (the
// remaining items are skipped) and leaves the reason in `failure`.
template <typename Count, typename Body>
void vertex_loop(cModificator& m, Count count, Body body, cPass_failure& failure,
                 void (cModificator::*step)(size_t, size_t))
{
    const size_t n = count();
    if (n < k_parallel_pass_items) {
        for (size_t i = 0; i < count(); ++i) {
            (m.*step)(i, count());
            if (m.is_cancelled()) continue;
            try {
                body(i);
            } catch (...) {
                failure.record();
                return;
            }
        }
        return;
    }
    const long long total = static_cast<long long>(n);
#pragma omp parallel
    {
        bool stopped = false;
#pragma omp for schedule(static)
        for (long long ii = 0; ii < total; ++ii) {
            if (stopped || failure.stopped()) continue;
            const size_t i = static_cast<size_t>(ii);
            try {
                if (m.progress_step_due(static_cast<int32_t>(std::min<size_t>(i, INT32_MAX)),
                                        static_cast<int32_t>(std::min<size_t>(n, INT32_MAX)))) {
                    m.report_progress(static_cast<float>(i), static_cast<float>(n));
                    if (m.is_cancelled()) {
                        stopped = true;
                        continue;
                    }
                }
                body(i);
            } catch (...) {
                failure.record();
            }
        }
    }
}

} // namespace

void cModificator::process(cMesh& mesh)
{
    const uint8_t tool = modifier_services().tool_mode();
    const bool face_phase =
        work_mode == work_mode_per_face || (tool == k_tool_mesh_select_quads && work_mode != work_mode_custom);
    cBit_vector set_aside;
    bool mask_swapped = false;
    cPass_failure failure;

    if (face_phase) {
        mesh.sync_mask_sizes();
        cBit_vector derived;
        mesh.vertex_mask_from_face_mask(derived);
        set_aside = std::move(mesh.vertex_mask);
        mesh.vertex_mask = std::move(derived);
        mask_swapped = true;
        const bool has_faces = mask_any_set(mesh.face_mask);
        const size_t n = mesh.face_mask.size();
        try {
            for (size_t i = 0; i < n; ++i) {
                if (has_faces && (i >= mesh.face_mask.size() || !mesh.face_mask.get(i) || i >= mesh.face_count()))
                    continue;
                progress_step(i, n);
                if (is_cancelled()) continue;
                cQuad_ref face = mesh.quad_ref(static_cast<int>(i));
                process_face(face, mesh);
            }
        } catch (...) {
            failure.record();
        }
    }

    if (work_mode == work_mode_per_vertex && !failure.stopped()) {
        bool masked_done = false;
        if (tool == k_tool_mesh_select_vtxs || tool == k_tool_mesh_select_quads) {
            int masked = 0;
            const cVec3 centre = mesh.masked_centre(&masked);
            if (masked > 0) {
                // The whole frame is kept and put back, so the gizmo ends
                // exactly where it was (moving the origin back would round).
                const cCoord_frame saved = gizmo;
                if (!is_nan(centre)) gizmo.move_origin_to(centre);
                vertex_loop(
                    *this, [&] { return mesh.vertex_mask.size(); },
                    [&](size_t i) {
                        if (mesh.vertex_mask.get(i) && i < mesh.vertices.size()) process_vertex(mesh.vertices[i]);
                    },
                    failure, &cModificator::progress_step);
                gizmo = saved;
                masked_done = true;
            }
        }
        if (!masked_done)
            vertex_loop(
                *this, [&] { return mesh.vertices.size(); }, [&](size_t i) { process_vertex(mesh.vertices[i]); },
                failure, &cModificator::progress_step);
    }

    if (mask_swapped) mesh.vertex_mask = std::move(set_aside);
    failure.rethrow_other();
    if (failure.out_of_memory.load()) {
        mark_failed();
        return;
    }
    report_busy();
    if (is_cancelled()) return;

    if (work_mode == work_mode_cell_grid || work_mode == work_mode_near_vertices) {
        const cBox_bounds box = mesh.bounds(true);
        float r = neighbour_radius(box);
        float cell = r;
        if (r == 0.0f) {
            cell = 1.0f;
            r = 1.0f;
        }
        const cVec3 size = box.size();
        const int32_t nx = grid_dimension(size.x, r), ny = grid_dimension(size.y, r), nz = grid_dimension(size.z, r);
        if (work_mode == work_mode_near_vertices) {
            cVertex_grid grid;
            grid.cell_size = cell;
            grid.half_cell = 0.5f * cell;
            grid.box = box;
            if (!grid.resize(nx, ny, nz, false)) {
                mark_failed();
                return;
            }
            grid.fill_from_mesh(mesh);
            near_vertices_pass(mesh, grid);
        } else {
            cCell_grid grid;
            grid.cell_size = cell;
            grid.half_cell = 0.5f * cell;
            grid.box = box;
            if (!grid.resize(nx, ny, nz, false)) {
                mark_failed();
                return;
            }
            // Esc does not cancel the filling; only the display is shared.
            grid.progress = cSomething_with_progress_info();
            grid.progress.show_progress = show_progress;
            if (!grid.fill_from_quads(mesh, true, grid_keeps_vertices != 0, grid_full_triangles != 0)) {
                mark_failed();
                return;
            }
            if (grid.progress.is_cancelled()) cancelled.store(1);
            if (is_cancelled()) return;
            grid_pass(mesh, grid);
        }
    }

    if (work_mode == work_mode_connected_vertices) {
        cVertex_ref_lists lists;
        if (!build_vertex_links(lists, mesh)) {
            mark_failed();
            return;
        }
        // The lists index this mesh's vertices, and the pass works on `target`.
        target = &mesh;
        connected_vertices_pass(lists);
    }
}

void cModificator::connected_vertices_pass(const cVertex_ref_lists& lists)
{
    if (!target) return;
    cMesh& mesh = *target;
    mesh.sync_mask_sizes();
    bool masked = mask_any_set(mesh.vertex_mask);
    cBit_vector set_aside;
    bool swapped = false;
    if (!masked) {
        cBit_vector derived;
        mesh.vertex_mask_from_face_mask(derived);
        if (mask_any_set(derived)) {
            set_aside = std::move(mesh.vertex_mask);
            mesh.vertex_mask = std::move(derived);
            swapped = true;
            masked = true;
        }
    }
    cPass_failure failure;
    for (int repetition = 0; repetition < pass_count() && !failure.stopped(); ++repetition) {
        // Neighbours are read from the vertices as they were before this
        // repetition, whatever other threads write meanwhile.
        std::vector<cMesh_vertex> before;
        try {
            check_mesh_vertices(mesh.vertices.size());
            before = mesh.vertices;
        } catch (...) {
            failure.record();
            break;
        }
        const long long n = static_cast<long long>(std::min(lists.size(), mesh.vertices.size()));
        const size_t count = static_cast<size_t>(n);
#pragma omp parallel for schedule(static)
        for (long long ii = 0; ii < n; ++ii) {
            if (failure.stopped()) continue;
            const size_t i = static_cast<size_t>(ii);
            if (masked && (i >= mesh.vertex_mask.size() || !mesh.vertex_mask.get(i))) continue;
            try {
                cVertex_neighbours links{before.data(), lists[i]};
                process_vertex_connected(mesh.vertices[i], links);
                progress_step(i, count);
            } catch (...) {
                failure.record();
            }
        }
    }
    if (swapped) mesh.vertex_mask = std::move(set_aside);
    failure.rethrow_other();
    if (failure.out_of_memory.load()) mark_failed();
}

void cModificator::near_vertices_pass(cMesh& mesh, cVertex_grid& grid)
{
    if (grid.nx == 0 || grid.ny == 0 || grid.nz == 0) return;
    const float r = neighbour_radius(grid.box);
    std::vector<uint32_t> found;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        progress_step(i, mesh.vertices.size());
        if (is_cancelled()) continue;
        grid.query_radius(mesh, mesh.vertices[i].position, r, found);
        cVertex_neighbours neighbours{mesh.vertices.data(), found};
        process_vertex_neighbours(mesh.vertices[i], neighbours, r);
    }
}

// ---- voxels ---------------------------------------------------------------------

void cModificator::apply_voxels(cVoxel_grid& grid)
{
    voxel_prepare(grid);
    cVoxel_grid result;
    result.cell_size = grid.cell_size;
    result.half_cell = grid.half_cell;
    result.box = grid.box;
    if (!result.resize(grid.nx(), grid.ny(), grid.nz(), false)) {
        mark_failed();
        return;
    }
    const long long n = static_cast<long long>(grid.nx()) * grid.ny() * grid.nz();
    for (long long i = 0; i < n; ++i) {
        int x, y, z;
        voxel_xyz(i, grid.nx(), grid.ny(), x, y, z);
        process_voxel(grid, result, grid.get(x, y, z), i);
    }
    grid = std::move(result);
}

void cModificator::process_voxel(const cVoxel_grid& source, cVoxel_grid& destination, uint8_t value, long long index)
{
    if (value == 0) return;
    int x, y, z;
    voxel_xyz(index, source.nx(), source.ny(), x, y, z);
    cVec3 c = voxel_centre(source, x, y, z);
    deform_point(c);
    clamped_voxel(destination, c, x, y, z);
    destination.set(x, y, z, 1);
}

void cModificator::deform_voxels_near_gizmo(cVoxel_grid& grid, float radius, float)
{
    const long long n = static_cast<long long>(grid.nx()) * grid.ny() * grid.nz();
    const float reach = 0.75f * grid.half_cell;
    for (long long i = 0; i < n; ++i) {
        int x, y, z;
        voxel_xyz(i, grid.nx(), grid.ny(), x, y, z);
        if (!grid.get(x, y, z)) continue;
        const cVec3 c = voxel_centre(grid, x, y, z);
        if (!(vec3_distance_sq(c, gizmo.origin) < radius * radius)) continue;
        cVec3 d = c;
        deform_point(d);
        grid.set(x, y, z, 0);
        cVec3 s = d - c;
        if (s.length() > reach) s.set_length(reach);
        int tx, ty, tz;
        clamped_voxel(grid, c + s, tx, ty, tz);
        grid.set(tx, ty, tz, 1);
    }
}

// ---- quick action -----------------------------------------------------------------

void cModificator::apply_quick_action()
{
    cModifier_services& services = modifier_services();
    services.push_selected_object_undo();
    cancel_by_key = 1;
    show_progress = 1;
    cMesh* mesh = services.selected_object_mesh();
    if (!mesh) return;
    apply(*mesh);
    const bool applied = !is_cancelled() && !failed;
    services.finish_selected_object_mesh(applied);
    if (!applied) return;
    text256 message;
    text_join(message, k_message_quick_action, name);
    post_ui_message(message, k_message_success, 4.0f);
}

// The Remesh modifier and the remesh to a wanted vertex count.
#include "modifiers/remesh.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/random.h"
#include "mesh/cell_grid.h"
#include "modifiers/cell_volume_mesh.h"
#include "modifiers/smoothing.h"

namespace {

constexpr uint32_t k_divs = 0, k_relax_iters = 1;
constexpr uint32_t k_colors = 0, k_two_passes = 1, k_projection = 2;
constexpr uint32_t k_relax = 0, k_z_melt = 1, k_slime_x = 2, k_slime_y = 3, k_slime_z = 4, k_drill_x = 5,
                   k_drill_y = 6, k_drill_z = 7;

// The index of the axis walked along a line, and of the two that pick the
// line (outer, inner), for lines along x, y and z.
struct cLine_axes {
    int walk, outer, inner;
};
constexpr cLine_axes k_line_axes[3] = {{0, 1, 2}, {1, 0, 2}, {2, 0, 1}};

int count_of(const cCell_grid& grid, int axis) { return axis == 0 ? grid.nx() : axis == 1 ? grid.ny() : grid.nz(); }

void mark_run(cCell_grid& grid, int walk, int a, int b, int from, int to)
{
    // a and b are the outer and inner line coordinates of k_line_axes.
    if (walk == 0) grid.mark_x_run(a, b, from, to);
    else if (walk == 1) grid.mark_y_run(a, b, from, to);
    else grid.mark_z_run(a, b, from, to);
}

void clear_run(cCell_grid& grid, int walk, int a, int b, int from, int to)
{
    if (walk == 0) grid.clear_x_run(a, b, from, to);
    else if (walk == 1) grid.clear_y_run(a, b, from, to);
    else grid.clear_z_run(a, b, from, to);
}

// Slime and drill along one axis. For every line (outer coordinate, then
// inner), the cells of state exactly 1 are taken in pairs in walk order;
// each pair draws r and, when slime > r, is filled from its first cell
// (included) to its second (excluded). After the line a new r is drawn and,
// when drill > r, the whole line is cleared. The draws come from the
// process-wide engine in exactly this order.
void slime_and_drill(cCell_grid& grid, int axis, float slime, float drill)
{
    const cLine_axes& l = k_line_axes[axis];
    const int n_walk = count_of(grid, l.walk), n_outer = count_of(grid, l.outer), n_inner = count_of(grid, l.inner);
    int c[3] = {0, 0, 0};
    for (int a = 0; a < n_outer; ++a)
        for (int b = 0; b < n_inner; ++b) {
            c[l.outer] = a;
            c[l.inner] = b;
            int first = -1;
            for (int w = 0; w < n_walk; ++w) {
                c[l.walk] = w;
                if (grid.state_at(c[0], c[1], c[2]) != k_cell_surface) continue;
                if (first < 0) {
                    first = w;
                    continue;
                }
                const float r = random_float(0.0f, 1.0f);
                if (slime > r) mark_run(grid, l.walk, a, b, first, w);
                first = -1;
            }
            const float r = random_float(0.0f, 1.0f);
            if (drill > r) clear_run(grid, l.walk, a, b, 0, n_walk);
        }
}

// Z melt: walking every column down from the top, a non-empty cell at z
// restarts a running value at (nz - z) * m; while it is above 0 each cell
// (the restarting one included) is marked and the value drops by 1. The
// bottom layer is never marked.
void z_melt(cCell_grid& grid, float m)
{
    const int nx = grid.nx(), ny = grid.ny(), nz = grid.nz();
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y) {
            float v = 0.0f;
            for (int z = nz - 1; z >= 0; --z) {
                const size_t cell = grid.cell_of(x, y, z);
                if (grid.state(cell) != k_cell_empty) v = static_cast<float>(nz - z) * m;
                if (v > 0.0f && z != 0) {
                    grid.mark_cell(cell);
                    v -= 1.0f;
                }
            }
        }
}

} // namespace

cMDF_remesh::cMDF_remesh(int32_t divisions, bool colors, bool two_passes, bool projection, float relax)
{
    set_name_and_id("Remesh", 9311);
    add_divs_param(work_mode_cell_grid, k_divs, divisions);
    int_params.add_int_param(k_relax_iters, "relax iters", 5, 0, 16);
    bool_params.add_bool_param(k_colors, "colors", colors ? 1 : 0, 0, 1);
    bool_params.add_bool_param(k_two_passes, "2 passes", two_passes ? 1 : 0, 0, 1);
    bool_params.add_bool_param(k_projection, "projection", projection ? 1 : 0, 0, 1);
    float_params.add_float_param(k_relax, "relax", relax, 0.0f, 2.0f);
    float_params.add_float_param(k_z_melt, "z melt", 0.0f, 0.0f, 1.0f);
    float_params.add_float_param(k_slime_x, "slime (local-x)", 0.0f, 0.0f, 1.0f);
    float_params.add_float_param(k_slime_y, "slime (local-y) ", 0.0f, 0.0f, 1.0f);
    float_params.add_float_param(k_slime_z, "slime (local-z)", 0.0f, 0.0f, 1.0f);
    float_params.add_float_param(k_drill_x, "drill (local-x)", 0.0f, 0.0f, 1.0f);
    float_params.add_float_param(k_drill_y, "drill (local-y)", 0.0f, 0.0f, 1.0f);
    float_params.add_float_param(k_drill_z, "drill (local-z)", 0.0f, 0.0f, 1.0f);
    align_to_box = 1;
    grid_keeps_vertices = 1;
    grid_full_triangles = 1;
}

cModificator* cMDF_remesh::clone() const { return new cMDF_remesh(*this); }

void cMDF_remesh::setup_param_conditions()
{
    bool_params[k_colors].conditions.enabled = 0;
    bool_params[k_two_passes].conditions.enabled = 0;
    float_params[k_z_melt].conditions.enabled = 0;
}

void cMDF_remesh::grid_pass(cMesh& mesh, cCell_grid& grid)
{
    if (mesh.is_empty() || grid.nx() == 0 || grid.ny() == 0 || grid.nz() == 0) return;
    report_busy();
    if (is_cancelled()) return;

    grid.fill_enclosed(0, 0, 0, grid.nx(), grid.ny(), grid.nz());
    if (grid.progress.is_cancelled()) {
        cancelled.store(1);
        return;
    }

    const bool projection = bool_params[k_projection].get() != 0;
    if (!projection) {
        for (int axis = 0; axis < 3; ++axis) {
            const float slime = float_params[k_slime_x + static_cast<uint32_t>(axis)].get();
            const float drill = float_params[k_drill_x + static_cast<uint32_t>(axis)].get();
            if (slime != 0.0f || drill != 0.0f) slime_and_drill(grid, axis, slime, drill);
        }
        const float melt = float_params[k_z_melt].get();
        if (melt != 0.0f) z_melt(grid, melt);
    }

    report_busy();
    if (is_cancelled()) return;
    const float relax = float_params[k_relax].get();
    const int32_t relax_iters = int_params[k_relax_iters].get();
    if (projection)
        cell_grid_to_mesh(output, grid, 0.0f, 0.0f);
    else
        cell_grid_to_mesh(output, grid, static_cast<float>(relax_iters), relax);

    if (projection) {
        // Every vertex onto the nearest recorded triangle of the target;
        // each thread writes only its own vertices. After a cancel the
        // remaining vertices are skipped (the result is dropped anyway).
        // The search costs more far from the surface, so the vertices are
        // dealt out in small runs in turn (a fixed deal: the calling
        // thread's share, and the progress it draws, stay the same).
        const size_t n = output.vertices.size();
        const long long count = static_cast<long long>(n);
        const int32_t n32 = static_cast<int32_t>(std::min<size_t>(n, INT32_MAX));
        cMesh_vertex* v = output.vertices.data();
#pragma omp parallel for schedule(static, 64) if (n > k_parallel_vertices)
        for (long long ii = 0; ii < count; ++ii) {
            if (is_cancelled()) continue;
            const int32_t i32 = static_cast<int32_t>(std::min<long long>(ii, INT32_MAX));
            if (progress_step_due(i32, n32)) report_progress(static_cast<float>(ii), static_cast<float>(n));
            grid.nearest_surface_point(v[ii].position, false);
        }
        report_busy();
        if (is_cancelled()) return;
        output.compute_normals(false);
        output.flip_normals(0);
        report_busy();
        if (is_cancelled()) return;
        output.weld_coincident(false);
        report_busy();
        if (is_cancelled()) return;
        output.compute_normals(false);
        output.flip_normals(0);
    } else {
        report_busy();
        if (is_cancelled()) return;
        cMDF_relax_new relax_pass(relax, relax_iters, false);
        relax_pass.show_progress = show_progress;
        relax_pass.apply(output);
    }

    report_busy();
    if (is_cancelled()) return;
    if (projection) {
        cMDF_relax_new settle(0.15f, 1, false);
        settle.apply(output);
    }
    mesh.clear(true, true, true);
}

void cMDF_remesh::help_preset_start() { int_params[k_divs].set(4); }
void cMDF_remesh::help_preset_end() { int_params[k_divs].set(16); }

char* cMDF_remesh::description(char* buffer)
{
    return text_copy(buffer,
                     "Creates new object with a uniform polygon distribution based on the old model. Use to connect "
                     "meshes together or change amount of details.");
}

// ---- remesh to a vertex count ----------------------------------------------------

int32_t remesh_divisions_for(size_t trial_vertices, int32_t wanted, bool projection, bool clamp_divisions)
{
    const float h = static_cast<float>(std::log(static_cast<double>(trial_vertices)) / std::log(64.0));
    if (h == 0.0f) return 0;
    const float inverse = 1.0f / h;
    // In double, and bounded before the conversion: a huge power, or NaN
    // from a negative count, would make the conversion undefined. An empty
    // trial (h = -inf) gives the power 1.
    double d = std::pow(static_cast<double>(wanted), static_cast<double>(inverse));
    if (!(d >= 1.0)) d = 1.0;
    if (d > 65536.0) d = 65536.0;
    int32_t divisions = static_cast<int32_t>(std::trunc(d));
    if (clamp_divisions)
        divisions = static_cast<int32_t>(
            std::trunc(std::max(static_cast<float>(divisions), projection ? 96.0f : 24.0f)));
    return divisions;
}

void remesh_to_vertex_count(cMesh& mesh, int32_t wanted, bool colors, bool two_passes, bool projection, float relax,
                            uint8_t show_progress, bool clamp_divisions)
{
    cMesh original;
    if (!original.assign_geometry(mesh)) return;  // the copy told the user
    original.paths = mesh.paths;

    cMDF_remesh trial(64, false, two_passes, false, 0.0f);
    trial.show_progress = show_progress;
    trial.apply(mesh);
    // A cancelled or failed trial has been undone by the pipeline.
    if (trial.is_cancelled() || trial.failed) return;

    const int32_t divisions = remesh_divisions_for(mesh.vertices.size(), wanted, projection, clamp_divisions);
    if (divisions == 0) return;  // one vertex: the trial result stays

    if (!mesh.assign_geometry(original)) return;
    mesh.paths = std::move(original.paths);
    cMDF_remesh final_run(divisions, colors, two_passes, projection, relax);
    final_run.show_progress = show_progress;
    final_run.apply(mesh);
}

// Array, Scatter and Bolts. Array and Scatter build their copies with the
// kernel's copy and transform operations and the transform kinds (Radius,
// Center), so a copy is placed exactly as those modifiers would place it;
// Bolts builds each bolt with a RectTube.
#include "modifiers/clone_modifiers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

#include "foundation/box_bounds.h"
#include "foundation/random.h"
#include "foundation/scalar.h"
#include "foundation/text.h"
#include "mesh/mesh_memory.h"
#include "mesh/mesh_transforms.h"
#include "mesh/parallel_passes.h"
#include "mesh/vertex_loop.h"
#include "modifiers/primitives.h"
#include "modifiers/profile_primitives.h"
#include "modifiers/symmetry.h"
#include "modifiers/transforms.h"

namespace {

// Counts taken from parameters are guarded where they are used: files and
// links can hold any value, and these bound the work of one pass.
constexpr int32_t k_array_max_copies = 64;
constexpr int32_t k_scatter_max_levels = 16;
constexpr int64_t k_scatter_max_copies = 1024;

// The room `copies` copies of the mesh need, in 64 bits; false (with the
// message) when that exceeds the kernel's limits, so nothing is copied.
bool room_for_copies(const cMesh& mesh, int32_t copies)
{
    const uint64_t n = static_cast<uint64_t>(copies);
    const uint64_t vertices = static_cast<uint64_t>(mesh.vertices.size()) * n;
    const uint64_t indices = static_cast<uint64_t>(mesh.quads.size()) * n;
    try {
        if (vertices > SIZE_MAX / sizeof(cMesh_vertex) || indices > SIZE_MAX / sizeof(uint32_t))
            throw std::bad_alloc();
        check_mesh_vertices(static_cast<size_t>(vertices));
        check_mesh_indices(static_cast<size_t>(indices));
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_vertex_memory_error();
        return false;
    }
    return true;
}

} // namespace

// ---- Array -----------------------------------------------------------------------

cMDF_mesh_array::cMDF_mesh_array() : cMDF_mesh_array(0, 0, 0, 0, 0, 0, 0, false, false, false) {}

cMDF_mesh_array::cMDF_mesh_array(int32_t iterations, float x_move, float y_move, float z_move, float x_rotate,
                                 float y_rotate, float z_rotate, bool x_center, bool y_center, bool z_center)
{
    set_name_and_id("Array", 8001);
    float_params.add_float_param(0, "X move", x_move, -500.0f, 500.0f);
    float_params.add_float_param(1, "Y move", y_move, -500.0f, 500.0f);
    float_params.add_float_param(2, "Z move", z_move, -500.0f, 500.0f);
    float_params.add_float_param(3, "X rotate", x_rotate, -360.0f, 360.0f);
    float_params.add_float_param(4, "Y rotate", y_rotate, -360.0f, 360.0f);
    float_params.add_float_param(5, "Z rotate", z_rotate, -360.0f, 360.0f);
    int_params.add_int_param(0, "Iterations", iterations, 0, 64);
    bool_params.add_bool_param(0, "X center", x_center ? 1 : 0, 0, 1);
    bool_params.add_bool_param(1, "Y center", y_center ? 1 : 0, 0, 1);
    bool_params.add_bool_param(2, "Z center", z_center ? 1 : 0, 0, 1);
}

cModificator* cMDF_mesh_array::clone() const { return new cMDF_mesh_array(*this); }

void cMDF_mesh_array::scale_size_params(float factor)
{
    for (uint32_t i = 0; i < 3; ++i) float_params[i].set(float_params[i].get() * factor);
}

void cMDF_mesh_array::process(cMesh& mesh)
{
    const int32_t n = std::min(int_params[0].get(), k_array_max_copies);
    if (n < 1) return;
    if (!room_for_copies(mesh, n)) {
        failed = 1;
        return;
    }
    const cVec3 move{float_params[0].get(), float_params[1].get(), float_params[2].get()};
    const cVec3 turn{float_params[3].get(), float_params[4].get(), float_params[5].get()};
    const float count = static_cast<float>(n);
    const cVec3 centre{bool_params[0].get() ? count * move.x * 0.5f : 0.0f,
                       bool_params[1].get() ? count * move.y * 0.5f : 0.0f,
                       bool_params[2].get() ? count * move.z * 0.5f : 0.0f};
    // Every copy lands straight in the output, whose arrays are sized once
    // and written in place by all threads (never zeroed first): copy i is the mesh
    // moved by i steps in the gizmo frame, then turned by i steps about the
    // frame walked i steps along. The walk is serial and cheap; each copy is
    // read from the mesh, moved, turned and written once, in parallel over
    // its vertices. An empty output starts with the target itself, so that
    // the pipeline takes the result over without copying it again.
    const size_t nv = mesh.vertices.size(), ni = mesh.quads.size();
    if (nv == 0) return;  // nothing to copy (a mesh of paths only brings none)
    const bool with_target = output.vertices.empty() && output.quads.empty();
    if (with_target) output.clear(false, true, false);
    const size_t blocks = static_cast<size_t>(n) + (with_target ? 1 : 0);
    const size_t base_vertices = output.vertices.size(), base_indices = output.quads.size();
    try {
        check_mesh_vertices(base_vertices + nv * blocks);
        check_mesh_indices(base_indices + ni * blocks);
        output.sync_mask_sizes();
        output.vertex_mask.reserve(base_vertices + nv * blocks);
        // Each block's vertices keep the mesh's selection (a clear one needs no copying).
        cBit_vector block_mask = mesh.vertex_mask;
        block_mask.resize(nv);
        const bool selected = mask_any_set(block_mask);
        if (!selected) output.vertex_mask.resize(base_vertices + nv * blocks);
        std::vector<cVertex_placement> placements;
        placements.reserve(blocks);
        const cVec3 still{0.0f, 0.0f, 0.0f};
        cCoord_frame walker = gizmo;
        for (size_t b = 0; b < blocks; ++b) {
            if (selected) output.vertex_mask.append(block_mask);
            if (with_target && b == 0) {
                placements.emplace_back(still, gizmo, still, gizmo);
                continue;
            }
            const float k = static_cast<float>(with_target ? b - 1 : b);
            const cVec3 step_move{k * move.x - centre.x, k * move.y - centre.y, k * move.z - centre.z};
            placements.emplace_back(step_move, gizmo, turn * k, walker);
            walker.move_local(move - centre);
        }
        // One parallel pass over fixed runs of every block: vertices placed,
        // and face corners renumbered to the block's own vertices (removed
        // corners stay removed), written straight into the output's reserved
        // room, which these runs fill in full.
        const cMesh_vertex* from = mesh.vertices.data();
        const uint32_t* source = mesh.quads.data();
        // Long runs (720 KB of vertices, 256 KB of corners) leave each thread
        // long stretches of the output to write in order: measured at 8
        // threads, runs a quarter as long took 10 % longer. The jobs take
        // one run of the mesh into every block before the next run, so the
        // threads at work read the same run, still in the shared cache,
        // instead of reading the whole mesh again for each block while the
        // output's writes push it out.
        constexpr size_t vertex_run = 16384, index_run = 65536;
        const size_t vertex_runs = (nv + vertex_run - 1) / vertex_run, index_runs = (ni + index_run - 1) / index_run;
        const long long jobs = static_cast<long long>(blocks * (vertex_runs + index_runs));
        const size_t total_vertices = base_vertices + nv * blocks, total_indices = base_indices + ni * blocks;
        auto run_of = [&](long long job, size_t& b, size_t& first, size_t& last) {
            const size_t j = static_cast<size_t>(job);
            const bool vertex_job = j < blocks * vertex_runs;
            const size_t r = vertex_job ? j : j - blocks * vertex_runs;
            const size_t items = vertex_job ? nv : ni;
            b = r % blocks;
            const size_t length = vertex_job ? vertex_run : index_run;
            first = (r / blocks) * length;
            last = std::min(items, first + length);
            return vertex_job;
        };
        fill_new_elements(
            output.vertices, total_vertices, output.quads, total_indices, jobs,
            blocks * (nv + ni) > k_parallel_vertices, [&](long long job, cMesh_vertex* vertices, uint32_t* quads) {
                size_t b, first, last;
                if (run_of(job, b, first, last)) {
                    const cVertex_placement& place = placements[b];
                    cMesh_vertex* out = vertices + base_vertices + b * nv;
                    place.place_run(from + first, out + first, last - first);
                } else {
                    const uint32_t offset = static_cast<uint32_t>(base_vertices + b * nv);
                    uint32_t* out = quads + base_indices + b * ni;
                    for (size_t i = first; i < last; ++i)
                        out[i] = source[i] == k_removed_index ? source[i] : source[i] + offset;
                }
            });
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        post_merge_memory_error();
        failed = 1;
    }
    if (failed) {
        output.clear(true, true, true);
        return;
    }
    output.sync_mask_sizes();
    output.vbo_current = 0;
    output_holds_target = with_target ? 1 : 0;
}

void cMDF_mesh_array::help_preset_end()
{
    float_params[0].set(0.4f);
    float_params[3].set(180.0f);
    int_params[0].set(10);
}

void cMDF_mesh_array::make_help_input(cMesh& mesh)
{
    cMDF_create_box box(cCoord_frame(), 0.2f, 0.2f, 0.2f, 1, 1, 1, 1.0f, true);
    box.apply(mesh);
    cMDF_move move(cCoord_frame(), -1.0f, 0.0f, 0.0f);
    move.apply(mesh);
}

char* cMDF_mesh_array::description(char* buffer)
{
    return text_copy(buffer, "Creating multiple copies in a certain direction, rotatably.");
}

// ---- Scatter ---------------------------------------------------------------------

cMDF_mesh_fractal::cMDF_mesh_fractal()
{
    set_name_and_id("Scatter", 8003);
    bool_params.add_bool_param(0, "quad/vtx", 1, 0, 1);
    int_params.add_int_param(0, "fractalize", 1, 1, 3);
    float_params.add_float_param(0, "scale", 0.5f, 0.0f, 3.0f);
    float_params.add_float_param(1, "amount", 1.0f, 0.0f, 1.0f);
}

cModificator* cMDF_mesh_fractal::clone() const { return new cMDF_mesh_fractal(*this); }

void cMDF_mesh_fractal::process(cMesh& mesh)
{
    const float h = mesh.bounds(true).half_diagonal();
    seed_box.clear(true, true, true);
    cMDF_create_box box(gizmo, 1.0f, 1.0f, 1.0f, 1, 1, 1, 10.0f, h != 0.0f);
    box.apply(seed_box);
    if (box.failed) {
        failed = 1;
        return;
    }
    const int32_t levels = std::min(int_params[0].get(), k_scatter_max_levels);
    for (int32_t i = 1; i <= levels; ++i) {
        const float factor = static_cast<float>(pow_int(float_params[0].get(), i));
        if (!scatter_level(mesh, seed_box, factor)) {
            failed = 1;
            return;
        }
        if (is_cancelled()) return;
    }
}

bool cMDF_mesh_fractal::scatter_level(cMesh& mesh, const cMesh& seed, float factor)
{
    const bool faces = bool_params[0].get() != 0;
    const int64_t n = static_cast<int64_t>(faces ? mesh.face_count() : mesh.vertices.size());
    // "amount" from a file or a link can lie beyond 1 (or be NaN); at most
    // every item once, or the draws below would never find a free one.
    const double amount = float_params[1].get();
    int64_t k = 0;
    if (amount > 0.0) k = static_cast<int64_t>(std::min(static_cast<double>(k_scatter_max_copies), n * amount));
    k = std::min(k, n);
    mesh.sync_mask_sizes();
    cBit_vector& mask = faces ? mesh.face_mask : mesh.vertex_mask;
    mask.clear_all();
    output.clear(true, true, false);
    cMesh copy;
    bool complete = true;
    for (int64_t placed = 0; placed < k && complete; ++placed) {
        int32_t item;
        do {
            item = random_int(0, static_cast<int>(n - 1));
        } while (mask.get(static_cast<size_t>(item)));

        if (!copy.assign_geometry(seed)) {
            complete = false;
            break;
        }
        cCoord_frame at_centre;
        at_centre.set_at_point(copy.bounds(true).centre());
        cMDF_scale scale(at_centre, factor);
        scale.apply(copy);

        cCoord_frame target;
        if (faces) {
            const cQuad_ref face = mesh.quad_ref(item);
            const cVec3 c = face.centre(true);
            target.set_look_at(c, c + face.average_normal());
        } else {
            target.set_at_point(mesh.vertices[static_cast<size_t>(item)].position);
        }
        cMDF_pivot centre;
        centre.gizmo = target;
        centre.apply(copy);

        if (scale.failed || centre.failed || !output.append(copy, false)) {
            complete = false;
            break;
        }
        mask.set(static_cast<size_t>(item));
    }
    mask.clear_all();
    // A level that could not be finished adds nothing: the copies made so
    // far go with the output, and the levels before stay.
    if (complete) complete = mesh.append(output, false);
    output.clear(true, true, true);
    return complete;
}

void cMDF_mesh_fractal::help_preset_end()
{
    int_params[0].set(4);
    float_params[0].set(0.5f);
}

char* cMDF_mesh_fractal::description(char* buffer)
{
    return text_copy(buffer, "Adds a copy of itself to each vertex or polygon recursively.");
}

// ---- Bolts -----------------------------------------------------------------------

namespace {

constexpr int32_t k_bolts_max_count = 16;

} // namespace

cMDF_bolts::cMDF_bolts(const cCoord_frame& frame)
{
    set_name_and_id("Bolts", 8006);
    gizmo = frame;
    const float largest = k_largest_float;
    float_params.add_float_param(0, "radial position", 1.0f, 0.0f, largest);
    float_params.add_float_param(1, "vertical position", 0.0f, -largest, largest);
    float_params.add_float_param(2, "radius", 0.2f, 0.0f, k_largest_factor);
    float_params.add_float_param(3, "height", 0.2f, 0.0f, k_largest_factor);
    float_params.add_float_param(4, "chamfer", 0.15f, 0.01f, 0.99f);
    float_params.add_float_param(5, "hole", 0.0f, 0.0f, 1.0f);
    float_params.add_float_param(6, "overall rotation", 0.0f, -360.0f, 360.0f);
    float_params.add_float_param(7, "tilt", 0.0f, -90.0f, 90.0f);
    float_params.add_float_param(8, "tilt variation", 0.0f, 0.0f, 1.0f);
    float_params.add_float_param(9, "radius variation", 0.0f, 0.0f, 1.0f);
    float_params.add_float_param(10, "skip", 0.0f, 0.0f, 1.0f);
    int_params.add_int_param(0, "count", 8, 1, 16);
    int_params.add_int_param(1, "segm", 2, 0, 5);
    bool_params.add_bool_param(0, "random rotation", 0, 0, 1);
    bool_params.add_bool_param(1, "vertical symmetry", 0, 0, 1);
    bool_params.add_bool_param(2, "even overall rot.", 0, 0, 1);
}

float* cMDF_bolts::size_param() { return float_params[0].value_ptr; }

cModificator* cMDF_bolts::clone() const { return new cMDF_bolts(*this); }

void cMDF_bolts::scale_size_params(float factor)
{
    for (uint32_t i : {0u, 1u, 2u, 3u, 5u}) float_params[i].set(float_params[i].get() * factor);
}

void cMDF_bolts::process(cMesh& mesh)
{
    const cColor_rgba colour = mesh.vertices.empty() ? cColor_rgba{178, 178, 178, 255} : mesh.vertices[0].colour;
    const int32_t n = std::min(int_params[0].get(), k_bolts_max_count);
    if (n <= 0) return;
    const float radial = float_params[0].get(), vertical = float_params[1].get();
    const float radius = float_params[2].get(), bolt_height = float_params[3].get();
    const float chamfer = float_params[4].get() * 0.5f * std::min(radius, bolt_height);
    const float hole = float_params[5].get(), rotation = float_params[6].get(), tilt = float_params[7].get();
    const float tilt_variation = float_params[8].get(), radius_variation = float_params[9].get();
    const float skip = float_params[10].get();
    const bool random_rotation = bool_params[0].get() != 0, even = bool_params[2].get() != 0;
    const float step = 360.0f / static_cast<float>(n);

    for (int32_t i = 0; i < n; ++i) {
        if (skip > 0.0f && skip >= random_unit()) continue;
        float a = static_cast<float>(i) * step + rotation;
        if (even) a += step * 0.5f;
        cCoord_frame frame = gizmo.rotated_copy(0.0f, 0.0f, a);
        frame.move_local({radial, 0.0f, vertical});
        frame.rotate_own_axes(0.0f, -tilt, 0.0f);
        if (tilt_variation != 0.0f) {
            const float u = random_float(-90.0f, 90.0f);
            const float w = random_float(-90.0f, 90.0f);
            frame.rotate_own_axes(w * tilt_variation, u * tilt_variation, 0.0f);
        }
        if (random_rotation) frame.rotate_own_axes(0.0f, 0.0f, random_float(-360.0f, 360.0f));
        float r = radius;
        if (radius_variation != 0.0f)
            r = radius * random_float(1.0f - radius_variation / 2.0f, 1.0f + radius_variation / 2.0f);

        cMDF_create_tubepro bolt(frame);
        bolt.width_x_outer = r;
        bolt.width_y_outer = r;
        bolt.width_x_inner = hole * r;
        bolt.width_y_inner = hole * r;
        bolt.height = bolt_height;
        bolt.rounding_outer = r;
        bolt.rounding_inner = r;
        bolt.chamfer_outer = chamfer;
        bolt.chamfer_inner = chamfer;
        bolt.rounding_segments = int_params[1].get();
        bolt.apply(output);
        if (bolt.failed) {
            failed = 1;
            return;
        }
    }
    if (bool_params[1].get()) {
        cMDF_mesh_symmetry symmetry(gizmo, false, false, true, 0, 0, 0, 1.0f, true, vertical < 0.0f);
        symmetry.apply(output);
        if (symmetry.failed) {
            failed = 1;
            return;
        }
    }
    output.fill_colour(colour);
}

int cMDF_bolts::help_input_kind() { return 0; }

void cMDF_bolts::help_preset_start()
{
    float_params[0].set(0.2f);
    float_params[2].set(0.15f);
    float_params[3].set(0.05f);
    float_params[4].set(0.01f);
    float_params[1].set(0.0f);
    int_params[0].set(3);
}

void cMDF_bolts::help_preset_end()
{
    float_params[0].set(0.6f);
    float_params[2].set(0.15f);
    float_params[3].set(0.05f);
    float_params[4].set(0.01f);
    float_params[1].set(0.0f);
    int_params[0].set(6);
}

char* cMDF_bolts::description(char* buffer) { return text_copy(buffer, "Make simple bolts"); }

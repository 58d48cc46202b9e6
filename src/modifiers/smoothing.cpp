// The smoothing deformers. Float arithmetic follows the blend formulas term
// by term (m * a + p * (1 - a) and p * (1 - s) + m * s are not the same
// rounding), and every mean is a sum in list order divided by the count.
#include "modifiers/smoothing.h"

#include <cmath>
#include <exception>

#include "mesh/mesh_memory.h"
#include "mesh/vertex_grid.h"

namespace {

const char* const k_connected_description =
    "Smoothes or moves apart vertices connected to each other. Use to highlight the details.";

// a * m + (1 - a) * p, per component, in the order the formulas give.
cVec3 blend_mean_first(const cVec3& m, const cVec3& p, float a)
{
    // Both blends move p along the line to m: with p.x = 4, m.x = 8 and a = 0.25 the result is 8 *
    // 0.25 + 4 * 0.75 = 5. A negative a makes keep larger than 1 and pushes away from the mean: a
    // = -0.5 gives -4 + 6 = 2.
    const float keep = 1.0f - a;
    return {m.x * a + p.x * keep, m.y * a + p.y * keep, m.z * a + p.z * keep};
}

cVec3 blend_position_first(const cVec3& p, const cVec3& m, float a)
{
    const float keep = 1.0f - a;
    return {p.x * keep + m.x * a, p.y * keep + m.y * a, p.z * keep + m.z * a};
}

} // namespace

// ---- Sharp/Relax|OUTDATED -----------------------------------------------------------

cMDF_relax_old::cMDF_relax_old()
{
    set_name_and_id("Sharp/Relax|OUTDATED", 2201);
    float_params.add_float_param(0, "Sharp/Relax", 0.0f, -0.5f, 1.0f);
    int_params.add_int_param(0, "Iterations", 1, 0, 16);
    work_mode = work_mode_connected_vertices;
}

cModificator* cMDF_relax_old::clone() const { return new cMDF_relax_old(*this); }

// process_vertex_connected makes one blend and does not read "Iterations", so the count takes
// effect only through this answer.
int cMDF_relax_old::pass_count() { return int_params[0].get(); }

void cMDF_relax_old::process_vertex_connected(cMesh_vertex& v, const cVertex_neighbours& links)
{
    const size_t n = links.size();
    // An empty list would divide by zero below; the vertex keeps its position instead.
    if (n == 0) return;
    cVec3 m{0.0f, 0.0f, 0.0f};
    for (size_t k = 0; k < n; ++k) m.add(links[k].position);
    // The vertex's own entry is part of the mean and holds it back: a vertex at 0 listed with
    // neighbours at 3 and 6 gets the mean 3, not 4.5.
    m.divide(static_cast<float>(n));
    v.position = blend_mean_first(m, v.position, float_params[0].get());
}

void cMDF_relax_old::help_preset_start() { float_params[0].set(-1.5f); }
void cMDF_relax_old::help_preset_end() { float_params[0].set(1.5f); }
char* cMDF_relax_old::description(char* buffer) { return text_copy(buffer, k_connected_description); }

// ---- Relax ----------------------------------------------------------------------

cMDF_relax_new::cMDF_relax_new(float relax, int32_t iterations, bool weld)
{
    set_name_and_id("Relax", 2203);
    float_params.add_float_param(0, "Relax", relax, 0.0f, 1.0f);
    int_params.add_int_param(0, "Iterations", iterations, 0, 16);
    bool_params.add_bool_param(0, "Weld subparts before relax (slow)", weld ? 1 : 0, 0, 1);
    work_mode = work_mode_custom;
}

cModificator* cMDF_relax_new::clone() const { return new cMDF_relax_new(*this); }

void cMDF_relax_new::process(cMesh& mesh)
{
    // Welding has to come first: the relax averages over quad-mates, so faces that only touch by
    // position, without shared vertices, would be relaxed separately and could drift apart.
    if (bool_params[0].get()) mesh.weld_coincident(false);
    relax_vertices(mesh, float_params[0].get(), int_params[0].get());
}

void cMDF_relax_new::help_preset_start()
{
    float_params[0].set(0.0f);
    bool_params[0].set(1);
}

void cMDF_relax_new::help_preset_end()
{
    float_params[0].set(1.5f);
    bool_params[0].set(1);
}

// ---- Crease ---------------------------------------------------------------------

cMDF_crease_new::cMDF_crease_new()
{
    set_name_and_id("Crease", 2204);
    float_params.add_float_param(0, "Crease", 0.25f, 0.0f, 0.5f);
    int_params.add_int_param(0, "Iterations", 4, 0, 16);
    work_mode = work_mode_custom;
    // process goes straight to the relax and has no weld switch like the one of "Relax", so
    // joining coincident vertices is left to this flag.
    weld_before = 1;
}

cModificator* cMDF_crease_new::clone() const { return new cMDF_crease_new(*this); }

// A negative strength selects the relax's nearest-neighbour mode.
void cMDF_crease_new::process(cMesh& mesh) { relax_vertices(mesh, -float_params[0].get(), int_params[0].get()); }

void cMDF_crease_new::help_preset_start()
{
    float_params[0].set(0.0f);
    int_params[0].set(0);
}

void cMDF_crease_new::help_preset_end()
{
    float_params[0].set(0.5f);
    int_params[0].set(5);
}

// ---- Topology Relax --------------------------------------------------------------

cMDF_relax_topo::cMDF_relax_topo(float value, int32_t iterations, float threshold)
{
    set_name_and_id("Topology Relax", 2251);
    float_params.add_float_param(0, "Value", value, -1.0f, 1.0f);
    int_params.add_int_param(0, "Iterations", iterations, 0, 16);
    float_params.add_float_param(1, "Threshold", threshold, 0.0f, 1.0f);
    work_mode = work_mode_connected_vertices;
}

cModificator* cMDF_relax_topo::clone() const { return new cMDF_relax_topo(*this); }

void cMDF_relax_topo::connected_vertices_pass(const cVertex_ref_lists& lists)
{
    // lists[j] belongs to vertex j, so equal sizes are what make the indexing in the loop below
    // valid.
    if (!target || target->vertices.size() != lists.size()) return;
    cMesh& mesh = *target;
    const size_t n = mesh.vertices.size();
    const int32_t rounds = int_params[0].get();
    // With this return, relaxed_position is never called from here with 0 iterations; its own
    // handling of 0 serves direct calls.
    if (rounds <= 0 || n == 0) return;
    try {
        // The scratch is obtained before any position is written, so a memory failure leaves the
        // mesh exactly as it was. Other exceptions are passed on.
        check_mesh_allocation(n * sizeof(cVec3));
        new_positions.clear();
        new_positions.resize(n);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        new_positions.clear();
        new_positions.shrink_to_fit();
        mark_failed();
        return;
    }
    // A signed counter, because older OpenMP versions accept no unsigned loop variable.
    const long long count = static_cast<long long>(n);
    for (int32_t round = 0; round < rounds; ++round) {
        // Each round takes two loops: the first fills the scratch from unmoved positions, the
        // second copies it back. Writing straight into the mesh would let a vertex see neighbours
        // already moved in the same round, and the result would depend on the thread timing.
        const cMesh_vertex* before = mesh.vertices.data();
        // Reads only the vertex array, writes only its own entry of the scratch list.
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
        for (long long jj = 0; jj < count; ++jj) {
            const size_t j = static_cast<size_t>(jj);
            progress_step(j, n);
            // The vertex and its neighbours must come from the same array, since relaxed_position
            // recognises the vertex's own entries by address. Passing a copy of the vertex would
            // make it count as its own neighbour.
            new_positions[j] = relaxed_position(mesh.vertices[j], cVertex_neighbours{before, lists[j]});
        }
#pragma omp parallel for schedule(static) if (n > k_parallel_vertices)
        // The barrier implied at the end of the first parallel loop guarantees that the whole
        // scratch is filled before copying starts.
        for (long long jj = 0; jj < count; ++jj)
            mesh.vertices[static_cast<size_t>(jj)].position = new_positions[static_cast<size_t>(jj)];
    }
    // The scratch is a member and clone() copies the whole object, so it is released here instead
    // of being carried along.
    new_positions.clear();
    new_positions.shrink_to_fit();
    mesh.vbo_current = 0;
}

cVec3 cMDF_relax_topo::relaxed_position(const cMesh_vertex& v, const cVertex_neighbours& links) const
{
    const cVec3 p = v.position;
    const float threshold = float_params[1].get();
    const int32_t iterations = int_params[0].get();
    // More iterations make the test stricter: threshold 0.9 with 8 iterations gives t = 0.9 ^
    // 0.125, about 0.987, so only neighbours more than about 170.7 degrees apart form a pair. With
    // 1 iteration t stays 0.9, about 154 degrees.
    const float t = iterations != 0 ? std::pow(threshold, 1.0f / static_cast<float>(iterations)) : threshold;
    // While t is below 1 the span is positive, so dividing by it scales h without changing its
    // sign, and the sign is all that is used.
    const float span = 1.0f - t;

    // The direction to every entry is needed once per pair: computed once per
    // entry for lists of ordinary length.
    constexpr size_t k_cached = 64;
    const size_t n = links.size();
    const bool cached = n <= k_cached;
    // A stack array lets every worker thread have its own cache without allocating. Longer lists
    // recompute the same directions for every pair, which is slower but gives the same values.
    cVec3 units[k_cached];
    auto direction = [&](size_t k) { return vec3_unit(links[k].position - p); };
    // The vertex's own entry is filled as well, from a zero difference, but both loops below pass
    // over it, so its value is never used.
    if (cached)
        for (size_t k = 0; k < n; ++k) units[k] = direction(k);

    cVec3 sum{0.0f, 0.0f, 0.0f};
    size_t pairs = 0;
    for (size_t i = 0; i < n; ++i) {
        // The comparison is by address, not by position: a different vertex lying at the same
        // place is not passed over here.
        if (&links[i] == &v) continue;
        const cVec3 w = cached ? units[i] : direction(i);
        // k runs over the whole list, so each opposite pair is met twice, as (i, k) and (k, i),
        // and counts twice in both sum and pairs. Starting at i + 1 would give the same mean
        // mathematically but add in another order and could round differently.
        for (size_t k = 0; k < n; ++k) {
            if (k == i || &links[k] == &v) continue;
            const cVec3 u = cached ? units[k] : direction(k);
            // Above 0 when the cosine of the angle between the two directions
            // is below -t: the two neighbours lie nearly opposite each other.
            const float h = (-u.dot(w) - t) / span;
            if (h > 0.0f) {
                cVec3 mid;
                vec3_midpoint(mid, links[i].position, links[k].position);
                sum.add(mid);
                ++pairs;
            }
        }
    }
    // Avoids 0 / 0 and pins corners: the corner of a lone square sees its quad-mates within 90
    // degrees, finds no opposite pair and stays in place.
    if (pairs == 0) return p;
    sum.divide(static_cast<float>(pairs));
    return blend_position_first(p, sum, float_params[0].get());
}

void cMDF_relax_topo::help_preset_start() { float_params[0].set(-1.5f); }
void cMDF_relax_topo::help_preset_end() { float_params[0].set(1.5f); }
char* cMDF_relax_topo::description(char* buffer) { return text_copy(buffer, k_connected_description); }

// ---- Sharp/Relax|volume ------------------------------------------------------------

cMDF_crd_blur::cMDF_crd_blur()
{
    set_name_and_id("Sharp/Relax|volume", 2202);
    // The radius takes float slot 0, so the strength sits in slot 1, unlike in the other smoothing
    // modifiers.
    add_relative_radius_param(work_mode_near_vertices, 0, 0.015f);
    float_params.add_float_param(1, "Sharp/Relax", 0.0f, -1.0f, 1.0f);
}

cModificator* cMDF_crd_blur::clone() const { return new cMDF_crd_blur(*this); }

void cMDF_crd_blur::process_vertex_neighbours(cMesh_vertex& v, const cVertex_neighbours& neighbours, float)
{
    // The list holds the vertex itself already; it is counted once more.
    cVec3 m{0.0f, 0.0f, 0.0f};
    for (size_t k = 0; k < neighbours.size(); ++k) m.add(neighbours[k].position);
    // For a list of the vertex itself at 0 and one neighbour at 3 the sum is 0 + 3 + 0 and the
    // mean 3 / 3 = 1; strength 0.5 then moves the vertex to 0.5. The extra count also keeps the
    // divisor at 1 or more, even for an empty list.
    m.add(v.position);
    m.divide(static_cast<float>(neighbours.size() + 1));
    // This writes into the vertex that later calls may read as a neighbour, so the order of the
    // calls is part of the result.
    v.position = blend_position_first(v.position, m, float_params[1].get());
}

void cMDF_crd_blur::help_preset_start()
{
    // Both presets use the same radius, much larger than the default 0.015, so only the strength
    // differs between them.
    float_params[0].set(0.25f);
    float_params[1].set(-0.8f);
}

void cMDF_crd_blur::help_preset_end()
{
    float_params[0].set(0.25f);
    float_params[1].set(0.8f);
}

char* cMDF_crd_blur::description(char* buffer)
{
    return text_copy(buffer, "Smoothes or moves apart near vertices. Don't depend from vertex connections. Can be "
                             "used to highlight the details");
}

// The neighbourhood and occlusion colour modifiers: Blur Volume, Blur
// Surface, Edges, AO fast, AO slow, AO draft and Noise.
#include "modifiers/colour_neighbourhood.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "foundation/random.h"
#include "mesh/mesh_memory.h"
#include "mesh/vertex_grid.h"
#include "mesh/voxel_grid.h"
#include "modifiers/colour_modifiers.h"

namespace {

// Per-vertex loops of the own-apply kinds run in parallel from this many
// vertices; each iteration writes only its own vertex.
constexpr long long k_parallel_vertices_from = 512;

// Per channel the mean of the neighbours' bytes, truncated (as the kernel's
// average_vertex_colour, over indices instead of addresses). Not empty.
cColor_rgba mean_colour(const cVertex_neighbours& list)
{
    uint64_t r = 0, g = 0, b = 0, a = 0;
    for (size_t k = 0; k < list.size(); ++k) {
        const cColor_rgba& c = list[k].colour;
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
    }
    const uint64_t n = list.size();
    return {static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n),
            static_cast<uint8_t>(a / n)};
}

// The mean position of the neighbours (as average_vertex_position). Not empty.
cVec3 mean_position(const cVertex_neighbours& list)
{
    cVec3 sum{0, 0, 0};
    for (size_t k = 0; k < list.size(); ++k) sum.add(list[k].position);
    sum.divide(static_cast<float>(list.size()));
    return sum;
}

// The unit vector from `from` to `to`; zero when they coincide.
cVec3 unit_towards(const cVec3& from, const cVec3& to)
{
    cVec3 d = to - from;
    d.normalize();
    return d;
}

uint8_t blend_channel(uint8_t c, uint8_t m, float amount)
{
    const float cf = static_cast<float>(c);
    return colour_byte_saturated(cf + (static_cast<float>(m) - cf) * amount);
}

} // namespace

// ---- Blur Volume -----------------------------------------------------------------

cMDF_clr_blur::cMDF_clr_blur()
{
    set_name_and_id("Blur Volume", 7101);
    add_relative_radius_param(work_mode_near_vertices, 0, 0.015f);
    float_params.add_float_param(1, "Amount", 1.0f, 0.0f, 1.0f);
}

cModificator* cMDF_clr_blur::clone() const { return new cMDF_clr_blur(*this); }

void cMDF_clr_blur::process_vertex_neighbours(cMesh_vertex& v, const cVertex_neighbours& neighbours, float)
{
    // The radius query always finds the vertex itself; an empty list comes
    // only from a position that is not a number, whose colour stays.
    if (neighbours.size() == 0) return;
    const cColor_rgba m = mean_colour(neighbours);
    const float amount = float_params[1].get();
    v.colour.r = blend_channel(v.colour.r, m.r, amount);
    v.colour.g = blend_channel(v.colour.g, m.g, amount);
    v.colour.b = blend_channel(v.colour.b, m.b, amount);
    v.colour.a = blend_channel(v.colour.a, m.a, amount);
}

void cMDF_clr_blur::help_preset_start()
{
    float_params[0].set(0.1f);
    float_params[1].set(0.0f);
}

void cMDF_clr_blur::help_preset_end()
{
    float_params[0].set(0.5f);
    float_params[1].set(1.0f);
}

char* cMDF_clr_blur::description(char* buffer)
{
    return text_copy(buffer, "mixes colors of near vertices between each other.");
}

// ---- Blur Surface ----------------------------------------------------------------

cMDF_clr_blur_surface::cMDF_clr_blur_surface()
{
    set_name_and_id("Blur Surface", 7107);
    int_params.add_int_param(0, "Iters", 1, 0, 10);
    set_work_mode(work_mode_per_vertex);
}

cModificator* cMDF_clr_blur_surface::clone() const { return new cMDF_clr_blur_surface(*this); }

void cMDF_clr_blur_surface::apply(cMesh& mesh)
{
    failed = 0;
    const size_t vertex_count = mesh.vertices.size();
    const size_t index_count = mesh.quads.size();
    if (vertex_count > 0 && index_count >= 2) {
        // Stored or linked counts beyond the range run the range's end.
        const int iterations = std::clamp(int_params[0].get(), 0, 10);
        for (int it = 0; it < iterations; ++it)
            for (size_t j = 0; j + 1 < index_count; ++j) {
                const uint32_t a = mesh.quads[j], b = mesh.quads[j + 1];
                // Removed faces (-1 corners) waiting for compaction.
                if (a >= vertex_count || b >= vertex_count) continue;
                mesh.vertices[a].colour.average_with(mesh.vertices[b].colour);
            }
    }
    mesh.vbo_current = 0;
}

char* cMDF_clr_blur_surface::description(char* buffer)
{
    return text_copy(buffer, "mixes colors of connected vertices between each other.");
}

// ---- Edges -----------------------------------------------------------------------

cMDF_clr_edges_lighten::cMDF_clr_edges_lighten() : cMDF_clr_edges_lighten(2.0f, 1.0f) {}

cMDF_clr_edges_lighten::cMDF_clr_edges_lighten(float curve, float intensity)
{
    set_name_and_id("Edges", 7108);
    float_params.add_float_param(0, "Curve", curve, 1.0f, 2.5f);
    float_params.add_float_param(1, "Intensity", intensity, 0.0f, 2.0f);
    set_work_mode(work_mode_connected_vertices);
}

cModificator* cMDF_clr_edges_lighten::clone() const { return new cMDF_clr_edges_lighten(*this); }

void cMDF_clr_edges_lighten::process_vertex_connected(cMesh_vertex& v, const cVertex_neighbours& links)
{
    if (links.size() == 0) return;
    v.normal.normalize();
    const cVec3 n = v.normal;
    float sum = 0.0f;
    for (size_t k = 0; k < links.size(); ++k) sum += unit_towards(v.position, links[k].position).dot(n);
    const float s = -sum / static_cast<float>(links.size());
    const double curve = float_params[0].get();
    const double sign = s >= 0.0f ? 1.0 : -1.0;
    // A negative base with a fractional exponent gives NaN, which fails
    // the test below: concave points change only when Curve is whole.
    const double d = sign * std::pow(curve * static_cast<double>(s), curve);
    if (!(d >= 0.0)) return;
    v.colour.scale_rgb_clamped(static_cast<float>(std::fabs(d)) * float_params[1].get() + 1.0f);
}

void cMDF_clr_edges_lighten::help_preset_start()
{
    float_params[0].set(0.5f);
    float_params[1].set(0.0f);
}

void cMDF_clr_edges_lighten::help_preset_end()
{
    float_params[0].set(2.5f);
    float_params[1].set(2.0f);
}

char* cMDF_clr_edges_lighten::description(char* buffer) { return text_copy(buffer, "lightens edges of object.."); }

// ---- AO fast ---------------------------------------------------------------------

cMDF_clr_ao_HX_1_6::cMDF_clr_ao_HX_1_6()
{
    set_name_and_id("AO fast", 7106);
    float_params.add_float_param(0, "Relative radius", 0.01f, 0.0f, 0.05f);
    float_params.add_float_param(1, "Intensity", 0.9f, 0.0f, 1.0f);
    set_work_mode(work_mode_per_vertex);
}

cModificator* cMDF_clr_ao_HX_1_6::clone() const { return new cMDF_clr_ao_HX_1_6(*this); }

void cMDF_clr_ao_HX_1_6::apply(cMesh& mesh)
{
    failed = 0;
    const size_t n = mesh.vertices.size();
    if (n == 0) return;
    cBox_bounds box = mesh.bounds(true);
    const float diagonal = box.diagonal();
    // L / vertex count alone allows up to V^3 voxels ("Relative radius" 0
    // lies inside its range); L / 512 caps each axis at 512 voxels. A NaN
    // or negative relative cell is passed over.
    float cell = std::max(diagonal / static_cast<float>(n), diagonal / 512.0f);
    const float relative_cell = diagonal * float_params[0].get();
    if (relative_cell > cell) cell = relative_cell;
    // An axis without extent would put every vertex at 0 / 0 of it, which
    // has no voxel index; one voxel's thickness gives them all index 0.
    const float thickness = cell > 0.0f ? cell : 1.0f;
    thicken_flat_axes(box, thickness);

    cVoxel_grid grid;
    try {
        if (!grid.init(box, cell)) {
            mark_failed();
            return;
        }
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
        mark_failed();
        return;
    }
    grid.mark_vertices(mesh);
    const float intensity = float_params[1].get();
    const long long count = static_cast<long long>(n);
    cMesh_vertex* vertices = mesh.vertices.data();
#pragma omp parallel for schedule(static) if (count >= k_parallel_vertices_from)
    for (long long i = 0; i < count; ++i) {
        cMesh_vertex& v = vertices[i];
        const float density = grid.density_around(v.position, 1);
        v.colour.scale_rgb_clamped(1.0f - density * intensity);
    }
    mesh.vbo_current = 0;
}

void cMDF_clr_ao_HX_1_6::help_preset_start()
{
    float_params[0].set(0.04f);
    float_params[1].set(0.0f);
}

void cMDF_clr_ao_HX_1_6::help_preset_end()
{
    float_params[0].set(0.04f);
    float_params[1].set(1.0f);
}

char* cMDF_clr_ao_HX_1_6::description(char* buffer)
{
    return text_copy(buffer, "darkens corners and small details of object.");
}

// ---- AO slow ---------------------------------------------------------------------

cMDF_clr_ao::cMDF_clr_ao()
{
    set_name_and_id("AO slow", 7102);
    add_relative_radius_param(work_mode_near_vertices, 0, 0.015f);
    float_params.add_float_param(1, "Amount", 1.0f, 0.0f, 1.0f);
}

cModificator* cMDF_clr_ao::clone() const { return new cMDF_clr_ao(*this); }

void cMDF_clr_ao::process_vertex_neighbours(cMesh_vertex& v, const cVertex_neighbours& neighbours, float radius)
{
    // r = 0 (a point-sized mesh, or a relative radius of 0 from a file or
    // a link) would make delta / r = 0 / 0.
    if (!(radius > 0.0f) || neighbours.size() == 0) return;
    const float delta = (v.position - mean_position(neighbours)).length();
    const float x = 1.0f - delta / radius;
    const float amount = float_params[1].get();
    // Within 0..1 for in-range amounts (the mean of points within r lies
    // within r), so the saturating store changes nothing there.
    v.colour.scale_rgb_clamped(x * x * x * amount + (1.0f - amount));
}

void cMDF_clr_ao::help_preset_start()
{
    float_params[0].set(0.1f);
    float_params[1].set(1.0f);
}

void cMDF_clr_ao::help_preset_end()
{
    float_params[0].set(0.25f);
    float_params[1].set(1.0f);
}

char* cMDF_clr_ao::description(char* buffer) { return text_copy(buffer, "darkens corners and small details of object."); }

// ---- AO draft --------------------------------------------------------------------

cMDF_ao_fast::cMDF_ao_fast()
{
    set_name_and_id("AO draft", 7109);
    float_params.add_float_param(0, "Pow", 2.0f, 0.0f, 10.0f);
    float_params.add_float_param(1, "Brightness", 2.5f, 0.0f, 10.0f);
    set_work_mode(work_mode_custom);
}

cModificator* cMDF_ao_fast::clone() const { return new cMDF_ao_fast(*this); }

void cMDF_ao_fast::apply(cMesh& mesh)
{
    failed = 0;
    cVertex_ref_lists lists;
    bool built = false;
    try {
        built = build_vertex_links(lists, mesh);
    } catch (const std::exception& e) {
        if (!is_memory_failure(e)) throw;
    }
    if (!built) {
        mark_failed();
        return;
    }
    const float power = float_params[0].get();
    const float brightness = float_params[1].get();
    const long long count = static_cast<long long>(std::min(lists.size(), mesh.vertices.size()));
    cMesh_vertex* vertices = mesh.vertices.data();

#pragma omp parallel for schedule(static) if (count >= k_parallel_vertices_from)
    for (long long i = 0; i < count; ++i) {
        const std::span<const uint32_t> links = lists[static_cast<size_t>(i)];
        if (links.empty()) continue;
        cMesh_vertex& v = vertices[i];
        cVec3 n = v.normal;
        n.normalize();
        float f = 0.0f;
        for (uint32_t u : links) f += unit_towards(v.position, vertices[u].position).dot(n);
        // Past a mean of 0.5 the base would be negative (its power not a
        // number for a fractional Pow): it is taken as 0. Below -0.5 the
        // power exceeds 1 (a cube corner gives 307 at Pow 2): the red is
        // clamped to 255 before its byte store instead of wrapping.
        float base = 1.0f - (f / static_cast<float>(links.size()) + 0.5f);
        if (!(base > 0.0f)) base = 0.0f;
        v.colour.r = colour_byte_saturated(std::pow(base, power) * 255.0f);
    }

    uint8_t lo = 255, hi = 0;
    for (long long i = 0; i < count; ++i) {
        lo = std::min(lo, vertices[i].colour.r);
        hi = std::max(hi, vertices[i].colour.r);
    }
    const bool stretch = lo != hi;
    const float stretch_factor = stretch ? static_cast<float>(255 - lo) / static_cast<float>(hi - lo) : 1.0f;
    const bool brighten = brightness != 1.0f;

#pragma omp parallel for schedule(static) if (count >= k_parallel_vertices_from)
    for (long long i = 0; i < count; ++i) {
        cColor_rgba& c = vertices[i].colour;
        if (stretch) c.r = colour_byte_saturated(stretch_factor * static_cast<float>(c.r - lo));
        if (brighten) c.r = colour_byte_saturated(static_cast<float>(c.r) * brightness);
        c.g = c.r;
        c.b = c.r;
    }
    mesh.vbo_current = 0;
}

void cMDF_ao_fast::help_preset_start()
{
    float_params[0].set(1.0f);
    float_params[1].set(2.5f);
}

void cMDF_ao_fast::help_preset_end()
{
    float_params[0].set(1.0f);
    float_params[1].set(4.0f);
}

char* cMDF_ao_fast::description(char* buffer)
{
    return text_copy(buffer, "Fastest vtxs color AO made by comparing normals of connected vtxs");
}

// ---- Noise -----------------------------------------------------------------------

cMDF_clr_noise::cMDF_clr_noise()
{
    set_name_and_id("Noise", 7103);
    bool_params.add_bool_param(0, "RGB", 1, 0, 1);
    bool_params.add_bool_param(1, "Alpha", 0, 0, 1);
    add_relative_radius_param(work_mode_near_vertices, 0, 0.015f);
    float_params.add_float_param(1, "Amount", 0.5f, 0.0f, 5.0f);
}

cModificator* cMDF_clr_noise::clone() const { return new cMDF_clr_noise(*this); }

void cMDF_clr_noise::process_vertex_neighbours(cMesh_vertex& v, const cVertex_neighbours& neighbours, float radius)
{
    const bool rgb = bool_params[0].get() != 0, alpha = bool_params[1].get() != 0;
    const float amount = float_params[1].get();
    // Drawn whatever happens to this vertex, so the sequence the later
    // vertices see stays the same.
    float u[4] = {0, 0, 0, 0};
    if (rgb)
        for (int k = 0; k < 3; ++k) u[k] = random_float(-amount, amount);
    if (alpha) u[3] = random_float(-amount, amount);
    if (!(radius > 0.0f) || neighbours.size() == 0) return;
    const float t = (v.position - mean_position(neighbours)).length() / radius;
    auto add = [&](uint8_t c, float draw) { return colour_byte_saturated(static_cast<float>(c) + draw * t * 255.0f); };
    if (rgb) {
        v.colour.r = add(v.colour.r, u[0]);
        v.colour.g = add(v.colour.g, u[1]);
        v.colour.b = add(v.colour.b, u[2]);
    }
    if (alpha) v.colour.a = add(v.colour.a, u[3]);
}

void cMDF_clr_noise::help_preset_start()
{
    float_params[0].set(0.05f);
    float_params[1].set(1.0f);
}

void cMDF_clr_noise::help_preset_end()
{
    float_params[0].set(0.2f);
    float_params[1].set(1.0f);
}

char* cMDF_clr_noise::description(char* buffer) { return text_copy(buffer, "add color noise."); }

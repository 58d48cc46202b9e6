// Mesh drawing: from two static GL buffers per mesh (the vertex array and the
// quad index array) when the graphics context allows buffer objects, else in
// immediate mode. Every GL call goes through mesh_gl(), every bind through
// g_gl_bind_cache.
#include "mesh/mesh_draw.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <vector>

#include "foundation/services.h"
#include "mesh/mesh.h"
#include "mesh/mesh_gl.h"

cMesh_draw_settings g_mesh_draw_settings;

namespace {

constexpr int k_stride = static_cast<int>(sizeof(cMesh_vertex));

cColor_rgba wire_colour_of(const cMesh_draw_options& options)
{
    return options.wire_colour ? *options.wire_colour : ui_services().wire_colour(true);
}

// A face whose four corners are real vertices. Removed faces (-1 corners)
// and indices past the vertex array are skipped, so drawing never reads
// outside the vertices.
bool face_is_drawable(const uint32_t* q, size_t vertex_count)
{
    return q[0] < vertex_count && q[1] < vertex_count && q[2] < vertex_count && q[3] < vertex_count;
}

// Uploads vertices and the complete faces. A face with a corner outside the
// vertex array goes up as (0, 0, 0, 0), which draws nothing, so GL never
// reads past the vertex buffer and face numbering (the masked runs) is kept.
// False when that corrected copy cannot get memory.
bool upload_arrays(cMesh& mesh)
{
    cMesh_gl& gl = mesh_gl();
    const size_t vertex_count = mesh.vertices.size();
    const size_t index_count = mesh.face_count() * 4;
    const uint32_t* indices = mesh.quads.data();
    std::vector<uint32_t> corrected;
    const bool all_drawable =
        std::all_of(mesh.quads.begin(), mesh.quads.begin() + static_cast<std::ptrdiff_t>(index_count),
                    [vertex_count](uint32_t i) { return i < vertex_count; });
    if (!all_drawable) {
        try {
            corrected.assign(mesh.quads.begin(), mesh.quads.begin() + static_cast<std::ptrdiff_t>(index_count));
        } catch (const std::exception&) {
            return false;
        }
        for (size_t i = 0; i < index_count; i += 4)
            if (!face_is_drawable(&corrected[i], vertex_count)) std::fill_n(&corrected[i], 4, 0u);
        indices = corrected.data();
    }
    g_gl_bind_cache.bind_buffer(GL_ARRAY_BUFFER, mesh.vbo_vertices);
    gl.buffer_data(GL_ARRAY_BUFFER, vertex_count * sizeof(cMesh_vertex), mesh.vertices.data(), GL_STATIC_DRAW);
    g_gl_bind_cache.bind_buffer(GL_ELEMENT_ARRAY_BUFFER, mesh.vbo_indices);
    gl.buffer_data(GL_ELEMENT_ARRAY_BUFFER, index_count * sizeof(uint32_t), indices, GL_STATIC_DRAW);
    return true;
}

enum class eBuffers {
    ready,      // both buffers hold the current geometry
    immediate,  // this mesh is drawn in immediate mode
    not_ready,  // nothing to upload (no vertices or no faces)
};

// Buffer creation and upload (steps shared by cMesh::draw and cMesh::upload_vbos).
eBuffers prepare_buffers(cMesh& mesh)
{
    cMesh_gl& gl = mesh_gl();
    cMesh_draw_settings& settings = g_mesh_draw_settings;
    if (!mesh.vbo_created) {
        uint32_t names[2] = {0, 0};
        gl.gen_buffers(2, names);
        // A new name may reuse a deleted one that the cache still lists.
        g_gl_bind_cache.forget_buffer(names[0]);
        g_gl_bind_cache.forget_buffer(names[1]);
        mesh.vbo_vertices = names[0];
        mesh.vbo_indices = names[1];
        mesh.vbo_created = 1;
        if ((names[0] == 0 || names[1] == 0) && !settings.ignore_vbo_errors) {
            // One name may have come back good: it is given back, since the
            // mesh forgets both.
            if (names[0] != 0 || names[1] != 0) gl.delete_buffers(names[0], names[1]);
            mesh.vbo_vertices = mesh.vbo_indices = 0;
            mesh.vbo_created = 0;
            mesh.vbo_current = 0;
            // Buffer objects are off for the rest of the run, so this is posted once.
            settings.buffer_objects_available = 0;
            post_ui_message(k_vbo_init_error_text, k_message_error, k_vbo_init_error_seconds, "");
            return eBuffers::immediate;
        }
    }
    // Never draw from buffer 0: with "ignore VBO errors" a mesh that got a
    // zero name keeps its names and is drawn in immediate mode.
    if (mesh.vbo_vertices == 0 || mesh.vbo_indices == 0) return eBuffers::immediate;
    if (!mesh.vbo_current) {
        mesh.sync_mask_sizes();
        if (!mesh.vertices.empty() && mesh.face_count() > 0) {
            if (!upload_arrays(mesh)) return eBuffers::immediate;
            mesh.vbo_current = 1;
        }
    }
    return mesh.vbo_current ? eBuffers::ready : eBuffers::not_ready;
}

// The faces from the bound index buffer: the masked runs, or one call for all.
void draw_indexed_faces(cMesh& mesh, bool masked_only)
{
    if (masked_only)
        mesh.draw_masked_runs();
    else
        mesh_gl().draw_elements(GL_QUADS, static_cast<int>(mesh.face_count() * 4), GL_UNSIGNED_INT, 0);
}

void draw_from_buffers(cMesh& mesh, const cMesh_draw_options& options)
{
    cMesh_gl& gl = mesh_gl();
    const bool textured = mesh.texture != nullptr;
    const bool one_colour = options.face_colour != nullptr;

    g_gl_bind_cache.bind_buffer(GL_ARRAY_BUFFER, mesh.vbo_vertices);
    gl.vertex_pointer(3, GL_FLOAT, k_stride, offsetof(cMesh_vertex, position));
    gl.enable_client_state(GL_VERTEX_ARRAY);
    gl.normal_pointer(GL_FLOAT, k_stride, offsetof(cMesh_vertex, normal));
    gl.enable_client_state(GL_NORMAL_ARRAY);
    if (one_colour) {
        gl.set_colour(*options.face_colour);
    } else {
        gl.colour_pointer(4, GL_UNSIGNED_BYTE, k_stride, offsetof(cMesh_vertex, colour));
        gl.enable_client_state(GL_COLOR_ARRAY);
    }
    if (textured) {
        gl.tex_coord_pointer(2, GL_FLOAT, k_stride, offsetof(cMesh_vertex, uv));
        gl.enable_client_state(GL_TEXTURE_COORD_ARRAY);
        gl.enable(GL_TEXTURE_2D);
        g_gl_bind_cache.bind_texture(GL_TEXTURE_2D, gl.texture_name(mesh.texture));
        gl.apply_wrap_mode(mesh.texture);
    }
    gl.line_style_smooth();
    switch (options.shade_mode) {
    case k_shade_follow_setting:
        gl.shade_model(g_mesh_draw_settings.smooth_shading ? GL_SMOOTH : GL_FLAT);
        break;
    case k_shade_flat: gl.shade_model(GL_FLAT); break;
    case k_shade_smooth: gl.shade_model(GL_SMOOTH); break;
    default: break;  // the shade model in place is kept
    }

    if (options.faces) {
        const bool lit = gl.lighting_enabled();
        gl.set_lighting(options.lighting != 0);
        g_gl_bind_cache.bind_buffer(GL_ELEMENT_ARRAY_BUFFER, mesh.vbo_indices);
        draw_indexed_faces(mesh, options.masked_only != 0);
        gl.set_lighting(lit);
    }
    // Without faces the outlines are drawn, so a mesh never vanishes.
    if (options.wire || !options.faces) {
        const bool lit = gl.lighting_enabled();
        gl.set_lighting(false);
        gl.disable_client_state(GL_COLOR_ARRAY);
        gl.set_colour(wire_colour_of(options));
        gl.polygon_mode(GL_FRONT_AND_BACK, GL_LINE);
        g_gl_bind_cache.bind_buffer(GL_ELEMENT_ARRAY_BUFFER, mesh.vbo_indices);
        draw_indexed_faces(mesh, options.masked_only != 0);
        gl.polygon_mode(GL_FRONT_AND_BACK, GL_FILL);
        gl.set_lighting(lit);
    }

    gl.disable_client_state(GL_VERTEX_ARRAY);
    gl.disable_client_state(GL_NORMAL_ARRAY);
    if (!one_colour) gl.disable_client_state(GL_COLOR_ARRAY);
    if (textured) gl.disable_client_state(GL_TEXTURE_COORD_ARRAY);
    gl.polygon_mode(GL_FRONT_AND_BACK, GL_FILL);
    if (textured) gl.disable(GL_TEXTURE_2D);
    gl.line_style_plain();
    gl.shade_model(GL_SMOOTH);
}

// A mesh without faces (an outline ring) as one closed line through its
// vertices in order.
void draw_outline_loop(const cMesh& mesh, const cMesh_draw_options& options)
{
    if (mesh.vertices.empty()) return;
    cMesh_gl& gl = mesh_gl();
    gl.set_colour(wire_colour_of(options));
    gl.begin(GL_LINE_LOOP);
    for (const cMesh_vertex& v : mesh.vertices) gl.vertex(v.position);
    gl.end();
}

} // namespace

void cMesh::draw(const cMesh_draw_options& options)
{
    const cMesh_draw_settings& settings = g_mesh_draw_settings;
    if (!settings.buffer_objects_available || !settings.use_vbo_if_supported) {
        draw_immediate(options);
        return;
    }
    if (!paths.empty()) mesh_gl().draw_paths(paths, ui_services().path_colour());
    if (face_count() == 0) {
        draw_outline_loop(*this, options);
        return;
    }
    if (vertices.empty()) return;
    // A mesh whose buffers cannot be used (the creation just failed, a zero
    // name kept under "ignore VBO errors", no memory for the upload) is drawn
    // in immediate mode in this same call rather than missing from the frame.
    if (prepare_buffers(*this) != eBuffers::ready) {
        draw_immediate(options);
        return;
    }
    draw_from_buffers(*this, options);
}

void cMesh::upload_vbos()
{
    if (!g_mesh_draw_settings.buffer_objects_available || vertices.empty() || face_count() == 0) return;
    prepare_buffers(*this);
}

void cMesh::draw_masked_runs()
{
    cMesh_gl& gl = mesh_gl();
    const size_t n = std::min(face_mask.size(), face_count());
    const std::vector<uint32_t>& words = face_mask.words();
    size_t f = 0;
    while (f < n) {
        if ((f & 31) == 0 && words[f >> 5] == 0) {  // 32 clear faces at once
            f += 32;
            continue;
        }
        if (!face_mask.get(f)) {
            ++f;
            continue;
        }
        const size_t first = f;
        while (f < n && face_mask.get(f)) ++f;
        gl.draw_elements(GL_QUADS, static_cast<int>((f - first) * 4), GL_UNSIGNED_INT, first * 4 * sizeof(uint32_t));
    }
}

void cMesh::draw_immediate(const cMesh_draw_options& options)
{
    if (vertices.empty()) return;
    if (options.masked_only) sync_mask_sizes();
    cMesh_gl& gl = mesh_gl();

    // A mesh of one colour sets it once instead of at every corner.
    cColor_rgba uniform{};
    const cColor_rgba* face_colour = options.face_colour;
    if (!face_colour && has_uniform_colour()) {
        uniform = vertices.front().colour;
        face_colour = &uniform;
    }
    const bool textured = texture != nullptr;
    const size_t vertex_count = vertices.size();
    const size_t faces = face_count();
    const bool masked = options.masked_only != 0;
    auto face_wanted = [&](size_t f) {
        if (masked && (f >= face_mask.size() || !face_mask.get(f))) return false;
        return face_is_drawable(&quads[f * 4], vertex_count);
    };

    const bool lit = gl.lighting_enabled();
    gl.set_lighting(options.lighting != 0);
    if (textured) {
        gl.enable(GL_TEXTURE_2D);
        g_gl_bind_cache.bind_texture(GL_TEXTURE_2D, gl.texture_name(texture));
        gl.apply_wrap_mode(texture);
    }
    if (options.faces) {
        if (face_colour) gl.set_colour(*face_colour);
        gl.polygon_mode(GL_FRONT, GL_FILL);
        if (faces > 0) {
            gl.begin(GL_QUADS);
            for (size_t f = 0; f < faces; ++f) {
                if (!face_wanted(f)) continue;
                for (int k = 0; k < 4; ++k) {
                    const cMesh_vertex& v = vertices[quads[f * 4 + k]];
                    if (!face_colour) gl.set_colour(v.colour);
                    if (textured) gl.tex_coord(v.uv[0], v.uv[1]);
                    gl.normal(v.normal);
                    gl.vertex(v.position);
                }
            }
            gl.end();
        }
    }
    if (textured) gl.disable(GL_TEXTURE_2D);
    gl.set_lighting(false);
    if (options.wire) {
        gl.line_style_smooth();
        gl.set_colour(wire_colour_of(options));
        gl.polygon_mode(GL_FRONT, GL_LINE);
        if (faces > 0) {
            gl.begin(GL_QUADS);
            for (size_t f = 0; f < faces; ++f) {
                if (!face_wanted(f)) continue;
                for (int k = 0; k < 4; ++k) gl.vertex(vertices[quads[f * 4 + k]].position);
            }
            gl.end();
        }
        gl.line_style_plain();
    }
    gl.polygon_mode(GL_FRONT_AND_BACK, GL_FILL);
    gl.set_lighting(lit);
}

void cMesh::draw_translucent(bool faces, bool wire, bool lighting)
{
    cMesh_gl& gl = mesh_gl();
    // Black on a light theme, white on a dark one.
    const cColor_rgba colour = ui_services().light_theme() ? cColor_rgba{0, 0, 0, 120} : cColor_rgba{255, 255, 255, 120};
    gl.enable(GL_CULL_FACE);
    cMesh_draw_options options;
    options.faces = faces;
    options.wire = wire;
    options.lighting = lighting;
    options.wire_colour = nullptr;
    options.face_colour = &colour;
    options.masked_only = 0;
    options.shade_mode = k_shade_follow_setting;
    draw(options);
    if (!g_mesh_draw_settings.back_face_culling) gl.disable(GL_CULL_FACE);
}

void draw_mesh_view_style(cMesh& mesh) { draw_mesh_view_style_unlit_opt(mesh, false); }

void draw_mesh_view_style_unlit_opt(cMesh& mesh, bool unlit)
{
    const cMesh_draw_settings& settings = g_mesh_draw_settings;
    cMesh_draw_options options;
    options.faces = settings.view_faces != 0;
    options.wire = settings.view_wire != 0;
    options.lighting = !unlit && settings.view_lighting != 0;
    options.wire_colour = nullptr;
    options.face_colour = nullptr;
    options.masked_only = 0;
    options.shade_mode = k_shade_follow_setting;
    mesh.draw(options);
}

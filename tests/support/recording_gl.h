#pragma once
// The recording GL table of the drawing tests, installed for its lifetime.
// It keeps the GL state that drawing sets (lighting, polygon modes, shade
// model, capabilities, client arrays, colour, line width, bindings) as the
// calls arrive, and records every element draw with the state in force and
// every immediate-mode run with the state at its start and each vertex with
// the colour and texture coordinate in force at it. Buffer uploads, array
// pointers, raw binds, deletions and path draws are kept as well.
//
// Headless tests use it alone (buffer names are handed out by the recorder);
// GL tests let it pass every call on to the real GL as well, and then the
// state of each draw is read from GL.
// The recorder names only GL 1.1 calls and constants, so it serves files that
// include GL/gl.h before it as well as those that use GLEW: GLEW when no GL
// header came first (GLEW must precede GL/gl.h), else the header already there.
#ifndef __gl_h_
#include <GL/glew.h>
#endif
#include <GL/gl.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "foundation/path.h"
#include "mesh/mesh_gl.h"

struct cRecorded_state {
    uint32_t polygon_front = GL_FILL;
    uint32_t polygon_back = GL_FILL;
    bool lighting = false;
    uint32_t shade_model = GL_SMOOTH;
    bool cull_face = false;
    bool texture_2d = false;
    bool blend = false;
    bool colour_array = false;
    cColor_rgba colour{255, 255, 255, 255};
    uint32_t array_buffer = 0;
    uint32_t element_buffer = 0;
    uint32_t bound_texture = 0;  // the last texture name bound
};

struct cRecorded_vertex {
    cVec3 position;
    cColor_rgba colour;  // in force at the vertex
    float u, v;          // texture coordinate in force at the vertex
};

// One immediate-mode run, begin to end.
struct cRecorded_block {
    uint32_t mode;
    float line_width;       // at begin
    cRecorded_state state;  // at begin
    std::vector<cRecorded_vertex> vertices;
    int colours = 0;        // colour calls inside the run
    int tex_coords = 0;
    int normals = 0;
};

struct cRecorded_elements {
    uint32_t mode;
    int count;
    uint32_t type;
    size_t offset;
    cRecorded_state state;
};

struct cRecorded_pointer {
    char array;  // 'v' vertex, 'n' normal, 'c' colour, 't' texture coordinates
    int size;
    uint32_t type;
    int stride;
    size_t offset;
    bool operator==(const cRecorded_pointer&) const = default;
};

struct cRecorded_upload {
    uint32_t target;
    uint32_t buffer;  // bound to the target at the time
    size_t bytes;
    uint32_t usage;
    std::vector<uint32_t> indices;  // the data, for index uploads
};

class cRecording_gl : public cMesh_gl {
public:
    explicit cRecording_gl(bool forward_to_gl = false) : forward_(forward_to_gl) { install_mesh_gl(this); }
    ~cRecording_gl() override { install_mesh_gl(nullptr); }
    cRecording_gl(const cRecording_gl&) = delete;
    cRecording_gl& operator=(const cRecording_gl&) = delete;

    // The next this many gen_buffers calls give 0 for the slots chosen
    // (zero_slot 0: vertex name, 1: index name, -1: both).
    int zero_generations = 0;
    int zero_slot = -1;
    uint32_t texture_gl_name = 0;  // what texture_name answers

    cRecorded_state state;
    cColor_rgba& colour = state.colour;  // the current colour
    bool& lighting = state.lighting;
    float line_width = 1.0f;             // the current line width
    std::set<uint32_t> enabled;          // capabilities switched on

    std::vector<cRecorded_block> runs;
    std::vector<cRecorded_vertex> loose;  // vertices outside any run
    std::vector<cRecorded_elements> elements;
    std::vector<cRecorded_upload> uploads;
    std::vector<cRecorded_pointer> pointers;
    std::vector<std::pair<uint32_t, uint32_t>> buffer_binds;   // raw binds (target, name)
    std::vector<std::pair<uint32_t, uint32_t>> texture_binds;  // raw binds (target, name)
    std::vector<float> line_widths;                            // every width set, in order
    std::vector<uint32_t> deleted;
    int generations = 0;
    int wrap_modes_applied = 0;
    int path_draws = 0;
    cColor_rgba path_colour{0, 0, 0, 0};
    int smooth_styles = 0;  // line_style_smooth calls
    int plain_styles = 0;   // line_style_plain calls

    // The records emptied; the state kept.
    void clear_records()
    {
        runs.clear();
        loose.clear();
        elements.clear();
        uploads.clear();
        pointers.clear();
        buffer_binds.clear();
        texture_binds.clear();
        line_widths.clear();
        deleted.clear();
        generations = 0;
        wrap_modes_applied = 0;
        path_draws = 0;
        smooth_styles = 0;
        plain_styles = 0;
    }
    // The number of vertices recorded inside runs.
    int vertex_count() const
    {
        int n = 0;
        for (const cRecorded_block& r : runs) n += static_cast<int>(r.vertices.size());
        return n;
    }
    bool client_array_enabled(uint32_t array) const { return client_arrays_.count(array) != 0; }

    // ---- buffers ----
    void delete_buffers(uint32_t a, uint32_t b) override
    {
        for (uint32_t n : {a, b})
            if (n) deleted.push_back(n);
        if (forward_) cMesh_gl::delete_buffers(a, b);
    }
    void gen_buffers(int count, uint32_t* names) override
    {
        ++generations;
        if (forward_)
            cMesh_gl::gen_buffers(count, names);
        else
            for (int i = 0; i < count; ++i) names[i] = next_name_++;
        if (zero_generations > 0) {
            --zero_generations;
            for (int i = 0; i < count; ++i) {
                if (zero_slot >= 0 && zero_slot != i) continue;
                // A real name that the test throws away goes back to GL.
                if (forward_ && names[i]) cMesh_gl::delete_buffers(names[i], 0);
                names[i] = 0;
            }
        }
    }
    void bind_buffer(uint32_t target, uint32_t name) override
    {
        buffer_binds.emplace_back(target, name);
        (target == GL_ARRAY_BUFFER ? state.array_buffer : state.element_buffer) = name;
        if (forward_) cMesh_gl::bind_buffer(target, name);
    }
    void buffer_data(uint32_t target, size_t bytes, const void* data, uint32_t usage) override
    {
        cRecorded_upload u{target, target == GL_ARRAY_BUFFER ? state.array_buffer : state.element_buffer, bytes,
                           usage, {}};
        if (target == GL_ELEMENT_ARRAY_BUFFER) {
            u.indices.resize(bytes / 4);
            if (bytes) std::memcpy(u.indices.data(), data, bytes);
        }
        uploads.push_back(std::move(u));
        if (forward_) cMesh_gl::buffer_data(target, bytes, data, usage);
    }

    // ---- textures ----
    void bind_texture(uint32_t target, uint32_t name) override
    {
        texture_binds.emplace_back(target, name);
        state.bound_texture = name;
        if (forward_) cMesh_gl::bind_texture(target, name);
    }
    uint32_t texture_name(const cTexture*) override { return texture_gl_name; }
    void apply_wrap_mode(const cTexture*) override { ++wrap_modes_applied; }

    // ---- switches ----
    void enable(uint32_t cap) override
    {
        set_capability(cap, true);
        if (forward_) cMesh_gl::enable(cap);
    }
    void disable(uint32_t cap) override
    {
        set_capability(cap, false);
        if (forward_) cMesh_gl::disable(cap);
    }
    bool is_enabled(uint32_t cap) override { return forward_ ? cMesh_gl::is_enabled(cap) : enabled.count(cap) != 0; }
    void enable_client_state(uint32_t array) override
    {
        client_arrays_.insert(array);
        if (forward_) cMesh_gl::enable_client_state(array);
    }
    void disable_client_state(uint32_t array) override
    {
        client_arrays_.erase(array);
        if (forward_) cMesh_gl::disable_client_state(array);
    }
    void shade_model(uint32_t mode) override
    {
        state.shade_model = mode;
        if (forward_) cMesh_gl::shade_model(mode);
    }
    void polygon_mode(uint32_t face, uint32_t mode) override
    {
        if (face == GL_FRONT || face == GL_FRONT_AND_BACK) state.polygon_front = mode;
        if (face == GL_BACK || face == GL_FRONT_AND_BACK) state.polygon_back = mode;
        if (forward_) cMesh_gl::polygon_mode(face, mode);
    }
    bool lighting_enabled() override { return forward_ ? cMesh_gl::lighting_enabled() : state.lighting; }
    void set_lighting(bool on) override
    {
        state.lighting = on;
        if (forward_) cMesh_gl::set_lighting(on);
    }
    void line_style_smooth() override
    {
        ++smooth_styles;
        if (forward_) cMesh_gl::line_style_smooth();
    }
    void line_style_plain() override
    {
        ++plain_styles;
        if (forward_) cMesh_gl::line_style_plain();
    }
    void set_colour(const cColor_rgba& c) override
    {
        state.colour = c;
        if (open_) ++runs.back().colours;
        if (forward_) cMesh_gl::set_colour(c);
    }
    void set_line_width(float width) override
    {
        line_width = width;
        line_widths.push_back(width);
        if (forward_) cMesh_gl::set_line_width(width);
    }
    void set_point_size(float size) override
    {
        if (forward_) cMesh_gl::set_point_size(size);
    }

    // ---- arrays and element draws ----
    void vertex_pointer(int size, uint32_t type, int stride, size_t offset) override
    {
        pointers.push_back({'v', size, type, stride, offset});
        if (forward_) cMesh_gl::vertex_pointer(size, type, stride, offset);
    }
    void normal_pointer(uint32_t type, int stride, size_t offset) override
    {
        pointers.push_back({'n', 3, type, stride, offset});
        if (forward_) cMesh_gl::normal_pointer(type, stride, offset);
    }
    void colour_pointer(int size, uint32_t type, int stride, size_t offset) override
    {
        pointers.push_back({'c', size, type, stride, offset});
        if (forward_) cMesh_gl::colour_pointer(size, type, stride, offset);
    }
    void tex_coord_pointer(int size, uint32_t type, int stride, size_t offset) override
    {
        pointers.push_back({'t', size, type, stride, offset});
        if (forward_) cMesh_gl::tex_coord_pointer(size, type, stride, offset);
    }
    void draw_elements(uint32_t mode, int count, uint32_t type, size_t offset) override
    {
        elements.push_back({mode, count, type, offset, current_state()});
        if (forward_) cMesh_gl::draw_elements(mode, count, type, offset);
    }

    // ---- immediate mode ----
    void begin(uint32_t mode) override
    {
        cRecorded_block b;
        b.mode = mode;
        b.line_width = line_width;
        b.state = current_state();  // read before glBegin, where GL queries are allowed
        runs.push_back(std::move(b));
        open_ = true;
        if (forward_) cMesh_gl::begin(mode);
    }
    void end() override
    {
        open_ = false;
        if (forward_) cMesh_gl::end();
    }
    void tex_coord(float u, float v) override
    {
        u_ = u;
        v_ = v;
        if (open_) ++runs.back().tex_coords;
        if (forward_) cMesh_gl::tex_coord(u, v);
    }
    void normal(const cVec3& n) override
    {
        if (open_) ++runs.back().normals;
        if (forward_) cMesh_gl::normal(n);
    }
    void vertex(const cVec3& p) override
    {
        (open_ ? runs.back().vertices : loose).push_back({p, state.colour, u_, v_});
        if (forward_) cMesh_gl::vertex(p);
    }
    void draw_paths(const cMulti_path& paths, const cColor_rgba& c) override
    {
        path_draws += paths.count();
        path_colour = c;
        if (forward_) cMesh_gl::draw_paths(paths, c);
    }

private:
    void set_capability(uint32_t cap, bool on)
    {
        if (on)
            enabled.insert(cap);
        else
            enabled.erase(cap);
        if (cap == GL_CULL_FACE) state.cull_face = on;
        if (cap == GL_TEXTURE_2D) state.texture_2d = on;
        if (cap == GL_BLEND) state.blend = on;
    }
    // The state in force: kept from the calls, or read from GL when forwarding.
    cRecorded_state current_state() const
    {
        cRecorded_state s = state;
        s.colour_array = client_array_enabled(GL_COLOR_ARRAY);
        if (!forward_) return s;
        GLint modes[2] = {0, 0};
        glGetIntegerv(GL_POLYGON_MODE, modes);
        s.polygon_front = static_cast<uint32_t>(modes[0]);
        s.polygon_back = static_cast<uint32_t>(modes[1]);
        s.lighting = glIsEnabled(GL_LIGHTING) == GL_TRUE;
        GLint shade = 0;
        glGetIntegerv(GL_SHADE_MODEL, &shade);
        s.shade_model = static_cast<uint32_t>(shade);
        s.cull_face = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
        s.texture_2d = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
        s.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
        s.colour_array = glIsEnabled(GL_COLOR_ARRAY) == GL_TRUE;
        GLint buffer = 0;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        s.array_buffer = static_cast<uint32_t>(buffer);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &buffer);
        s.element_buffer = static_cast<uint32_t>(buffer);
        return s;
    }

    bool forward_;
    bool open_ = false;
    float u_ = 0.0f, v_ = 0.0f;
    uint32_t next_name_ = 1;
    std::set<uint32_t> client_arrays_;
};

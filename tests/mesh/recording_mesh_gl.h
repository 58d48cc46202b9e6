/*
 * Lets a test run mesh drawing code and then inspect the calls it made. The constructor installs
 * the object as the current table; each override first notes the call in the running state or in a
 * list, and when forwarding passes it on to the base class. Draws and blocks copy the state
 * through current_state, so later changes do not alter what was recorded. Between begin and end,
 * the per-vertex calls add to the last entry of blocks.
 */
#pragma once
// A recording GL table for the mesh drawing tests, installed for its
// lifetime. It keeps the GL state that drawing sets (lighting, polygon modes,
// shade model, capabilities, client arrays, colour, bindings) as the calls
// arrive, and records every element draw and immediate-mode block with the
// state in force. Headless tests use it alone; GL tests let it forward every
// call to the real GL as well (and read the state from GL at each draw).
#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "foundation/path.h"
#include "mesh/mesh_gl.h"

// The defaults are GL's own initial values, so a table used alone starts out like a new context.
struct cRecorded_state {
    uint32_t polygon_front = GL_FILL;
    uint32_t polygon_back = GL_FILL;
    bool lighting = false;
    uint32_t shade_model = GL_SMOOTH;
    bool cull_face = false;
    bool texture_2d = false;
    // Filled in by current_state for each record; the overrides do not update it in the running
    // state.
    bool colour_array = false;
    cColor_rgba colour{255, 255, 255, 255};
    uint32_t array_buffer = 0;
    uint32_t element_buffer = 0;
};

struct cRecorded_elements {
    uint32_t mode;
    int count;
    uint32_t type;
    // Byte offset into the bound index buffer, not an index number.
    size_t offset;
    cRecorded_state state;
};

struct cRecorded_block {
    uint32_t mode;
    cRecorded_state state;  // at begin
    int vertices = 0;
    // A colour set before begin is not counted here but appears in state.colour.
    int colours = 0;        // colour calls inside the block
    int tex_coords = 0;
    int normals = 0;
    std::vector<cVec3> positions;
};

// Comparison goes member by member, so a test can hold a whole expected entry against a recorded
// one.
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
    // Stays empty for other targets, where only the size is kept.
    std::vector<uint32_t> indices;  // the data, for index uploads
};

class cRecording_mesh_gl : public cMesh_gl {
public:
    // Installation lasts as long as the object. The destructor installs null and not the table
    // that was there before, so the lifetimes of two recorders must not overlap.
    explicit cRecording_mesh_gl(bool forward_to_gl = false) : forward_(forward_to_gl) { install_mesh_gl(this); }
    ~cRecording_mesh_gl() override { install_mesh_gl(nullptr); }

    // The next this many gen_buffers calls give 0 for the slots chosen
    // (zero_slot 0: vertex name, 1: index name, -1: both).
    int zero_generations = 0;
    int zero_slot = -1;
    uint32_t texture_gl_name = 0;  // what texture_name answers

    cRecorded_state state;
    std::vector<cRecorded_elements> elements;
    std::vector<cRecorded_block> blocks;
    std::vector<cRecorded_upload> uploads;
    std::vector<cRecorded_pointer> pointers;
    std::vector<std::pair<uint32_t, uint32_t>> buffer_binds;   // raw binds (target, name)
    std::vector<std::pair<uint32_t, uint32_t>> texture_binds;  // raw binds (target, name)
    std::vector<uint32_t> deleted;
    int generations = 0;
    int wrap_modes_applied = 0;
    int path_draws = 0;
    cColor_rgba path_colour{0, 0, 0, 0};

    // Empties the records but keeps state, the client arrays, the name counter, path_colour and
    // any pending zero_generations, so the next draw is still recorded with the state in force.
    // Must not run between begin and end, because the calls in a block write to blocks.back().
    void clear_records()
    {
        elements.clear();
        blocks.clear();
        uploads.clear();
        pointers.clear();
        buffer_binds.clear();
        texture_binds.clear();
        deleted.clear();
        generations = 0;
        wrap_modes_applied = 0;
        path_draws = 0;
    }

    void delete_buffers(uint32_t a, uint32_t b) override
    {
        // 0 names no buffer and GL ignores it on deletion, so it is left out of the list.
        for (uint32_t n : {a, b})
            if (n) deleted.push_back(n);
        if (forward_) cMesh_gl::delete_buffers(a, b);
    }
    void gen_buffers(int count, uint32_t* names) override
    {
        // Counts calls, not names: one call for two buffers adds 1.
        ++generations;
        if (forward_)
            cMesh_gl::gen_buffers(count, names);
        else
            for (int i = 0; i < count; ++i) names[i] = next_name_++;
        // The names are made first and then zeroed, so the counter moves on all the same. With
        // zero_generations 1 and zero_slot 1, a first call for two names gives 1, 0 and the next
        // gives 3, 4.
        if (zero_generations > 0) {
            --zero_generations;
            for (int i = 0; i < count; ++i) {
                if (zero_slot >= 0 && zero_slot != i) continue;
                // A real name that the test throws away goes back to GL.
                if (forward_ && names[i]) {
                    GLuint n = names[i];
                    glDeleteBuffers(1, &n);
                }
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
            // Indices are read as 32-bit values, so bytes must be a multiple of 4: 24 bytes give 6
            // indices. An empty upload skips the copy, so its data pointer may be null.
            u.indices.resize(bytes / 4);
            if (bytes) std::memcpy(u.indices.data(), data, bytes);
        }
        uploads.push_back(std::move(u));
        if (forward_) cMesh_gl::buffer_data(target, bytes, data, usage);
    }
    void bind_texture(uint32_t target, uint32_t name) override
    {
        texture_binds.emplace_back(target, name);
        if (forward_) cMesh_gl::bind_texture(target, name);
    }
    // Gives the same answer for every texture, without looking at the argument.
    uint32_t texture_name(const cTexture*) override { return texture_gl_name; }
    void apply_wrap_mode(const cTexture*) override { ++wrap_modes_applied; }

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
    bool client_array_enabled(uint32_t array) const { return client_arrays_.count(array) != 0; }
    void shade_model(uint32_t mode) override
    {
        state.shade_model = mode;
        if (forward_) cMesh_gl::shade_model(mode);
    }
    void polygon_mode(uint32_t face, uint32_t mode) override
    {
        // GL_FRONT_AND_BACK matches both lines and sets both sides.
        if (face == GL_FRONT || face == GL_FRONT_AND_BACK) state.polygon_front = mode;
        if (face == GL_BACK || face == GL_FRONT_AND_BACK) state.polygon_back = mode;
        if (forward_) cMesh_gl::polygon_mode(face, mode);
    }
    // When forwarding, GL is asked, so a change made outside this table is seen too.
    bool lighting_enabled() override { return forward_ ? cMesh_gl::lighting_enabled() : state.lighting; }
    void set_lighting(bool on) override
    {
        state.lighting = on;
        if (forward_) cMesh_gl::set_lighting(on);
    }
    void line_style_smooth() override
    {
        if (forward_) cMesh_gl::line_style_smooth();
    }
    void line_style_plain() override
    {
        if (forward_) cMesh_gl::line_style_plain();
    }
    void set_colour(const cColor_rgba& c) override
    {
        state.colour = c;
        // The block's own state keeps the colour from begin; later colours only raise this count.
        if (in_block_) ++blocks.back().colours;
        if (forward_) cMesh_gl::set_colour(c);
    }
    void vertex_pointer(int size, uint32_t type, int stride, size_t offset) override
    {
        pointers.push_back({'v', size, type, stride, offset});
        if (forward_) cMesh_gl::vertex_pointer(size, type, stride, offset);
    }
    void normal_pointer(uint32_t type, int stride, size_t offset) override
    {
        // A normal always has three components, so the GL call takes no size and 3 is filled in
        // for the record.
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
        // Recorded before the call is forwarded, so the state is the one the draw starts with.
        elements.push_back({mode, count, type, offset, current_state()});
        if (forward_) cMesh_gl::draw_elements(mode, count, type, offset);
    }
    void begin(uint32_t mode) override
    {
        cRecorded_block b;
        b.mode = mode;
        // Has to be read before begin is forwarded: GL does not allow state queries between
        // glBegin and glEnd.
        b.state = current_state();
        blocks.push_back(b);
        in_block_ = true;
        if (forward_) cMesh_gl::begin(mode);
    }
    void end() override
    {
        in_block_ = false;
        if (forward_) cMesh_gl::end();
    }
    void tex_coord(float u, float v) override
    {
        if (in_block_) ++blocks.back().tex_coords;
        if (forward_) cMesh_gl::tex_coord(u, v);
    }
    void normal(const cVec3& n) override
    {
        if (in_block_) ++blocks.back().normals;
        if (forward_) cMesh_gl::normal(n);
    }
    void vertex(const cVec3& p) override
    {
        // A vertex sent outside a block belongs to no record and is not kept.
        if (in_block_) {
            ++blocks.back().vertices;
            blocks.back().positions.push_back(p);
        }
        if (forward_) cMesh_gl::vertex(p);
    }
    void draw_paths(const cMulti_path& paths, const cColor_rgba& colour) override
    {
        // Adds the number of paths, not of calls: one call with three paths adds 3.
        path_draws += paths.count();
        path_colour = colour;
        if (forward_) cMesh_gl::draw_paths(paths, colour);
    }

private:
    void set_capability(uint32_t cap, bool on)
    {
        // Only these two capabilities are tracked. Others change nothing here but are still
        // forwarded; lighting comes through set_lighting.
        if (cap == GL_CULL_FACE) state.cull_face = on;
        if (cap == GL_TEXTURE_2D) state.texture_2d = on;
    }
    // The state in force: kept from the calls, or read from GL when forwarding.
    cRecorded_state current_state() const
    {
        // Starts from the tracked state even when forwarding, because the colour is not read back
        // from GL and keeps the value of the last set_colour.
        cRecorded_state s = state;
        s.colour_array = client_array_enabled(GL_COLOR_ARRAY);
        if (!forward_) return s;
        // GL_POLYGON_MODE returns two values, front then back, so the array needs both places.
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
        s.colour_array = glIsEnabled(GL_COLOR_ARRAY) == GL_TRUE;
        GLint buffer = 0;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &buffer);
        s.array_buffer = static_cast<uint32_t>(buffer);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &buffer);
        s.element_buffer = static_cast<uint32_t>(buffer);
        return s;
    }

    bool forward_;
    bool in_block_ = false;
    // Starts at 1 because 0 means no buffer. Used only when not forwarding.
    uint32_t next_name_ = 1;
    // Holds the arrays now enabled; enabling one twice leaves a single entry, so one disable turns
    // it off, as in GL.
    std::set<uint32_t> client_arrays_;
};

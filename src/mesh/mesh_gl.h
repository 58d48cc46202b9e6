#pragma once
// The GL calls of mesh drawing and buffer management, behind one replaceable
// table: the default calls GL (legacy fixed-function GL and GLEW's buffer
// entry points) and the foundation's GL helpers; tests install a version that
// counts or records the calls, or records and forwards them. Main thread only,
// with a current context.
//
// Enumerations (targets, modes, capabilities) are GL's own values, passed as
// uint32_t so that this header needs no GL header.
#include <cstddef>
#include <cstdint>
#include <thread>

#include "foundation/colour.h"
#include "foundation/vec3.h"

class cTexture;  // owned by the texture store of the renderer
class cMulti_path;

class cMesh_gl {
public:
    virtual ~cMesh_gl() = default;

    // ---- buffers ----
    // Deletes both names (0 is ignored) and forgets them in g_gl_bind_cache,
    // since GL unbinds a deleted buffer from every target.
    virtual void delete_buffers(uint32_t vertex_buffer, uint32_t index_buffer);
    // Generates count buffer names into names; a name of 0 means failure
    // (also when the driver offers no buffer objects).
    virtual void gen_buffers(int count, uint32_t* names);
    // The raw bind; drawing binds through g_gl_bind_cache, which calls this.
    virtual void bind_buffer(uint32_t target, uint32_t name);
    virtual void buffer_data(uint32_t target, size_t bytes, const void* data, uint32_t usage);

    // ---- textures ----
    // The raw bind; drawing binds through g_gl_bind_cache.
    virtual void bind_texture(uint32_t target, uint32_t name);
    // The GL name of the texture's image, and its wrap mode applied to the
    // bound texture. The texture type belongs to the renderer, which installs
    // a table overriding these two; the defaults give name 0 and do nothing.
    virtual uint32_t texture_name(const cTexture* texture);
    virtual void apply_wrap_mode(const cTexture* texture);

    // ---- switches and state ----
    virtual void enable(uint32_t capability);
    virtual void disable(uint32_t capability);
    virtual void enable_client_state(uint32_t array);
    virtual void disable_client_state(uint32_t array);
    virtual void shade_model(uint32_t mode);
    virtual void polygon_mode(uint32_t face, uint32_t mode);
    // gl_lighting_enabled / gl_set_lighting of the foundation.
    virtual bool lighting_enabled();
    virtual void set_lighting(bool on);
    // gl_line_style_smooth / gl_line_style_plain of the foundation.
    virtual void line_style_smooth();
    virtual void line_style_plain();
    // The current colour (gl_set_colour).
    virtual void set_colour(const cColor_rgba& colour);

    // ---- arrays from the bound vertex buffer (offsets in bytes) ----
    virtual void vertex_pointer(int size, uint32_t type, int stride, size_t offset);
    virtual void normal_pointer(uint32_t type, int stride, size_t offset);
    virtual void colour_pointer(int size, uint32_t type, int stride, size_t offset);
    virtual void tex_coord_pointer(int size, uint32_t type, int stride, size_t offset);
    // Indices from the bound index buffer, starting at the byte offset.
    virtual void draw_elements(uint32_t mode, int count, uint32_t type, size_t offset);

    // ---- immediate mode ----
    virtual void begin(uint32_t mode);
    virtual void end();
    virtual void tex_coord(float u, float v);
    virtual void normal(const cVec3& n);
    virtual void vertex(const cVec3& p);

    // ---- paths ----
    // The paths as lines in pressure-alpha mode (cMulti_path::draw (colour, true)).
    virtual void draw_paths(const cMulti_path& paths, const cColor_rgba& colour);

    // ---- overlay drawing (the renderer's drawing primitives) ----
    // glLineWidth, glPointSize and glIsEnabled.
    virtual void set_line_width(float width);
    virtual void set_point_size(float size);
    virtual bool is_enabled(uint32_t capability);
};

void install_mesh_gl(cMesh_gl* gl);  // nullptr restores the default
cMesh_gl& mesh_gl();
// The thread that owns the GL context (the renderer sets it at start-up). In
// builds with tests, mesh_gl() called from any other thread aborts with a
// message, so a GL call off the main thread shows up at once; until a thread
// is set nothing is checked. The program's own build checks nothing.
void set_gl_thread(std::thread::id id);

// The binding state cache of the graphics context: what is bound to each
// buffer target and each texture target of the active texture unit, so that
// repeated binds of the same name to the same target skip the GL call. The
// cache is keyed on the target as well as the name: one buffer name bound to
// GL_ARRAY_BUFFER says nothing about GL_ELEMENT_ARRAY_BUFFER.
//
// This is the program's one binding cache: the renderer's graphics context
// binds through it too (its bind_buffer and bind_texture forward here), so
// the cache never disagrees with a second copy. Raw binds go through
// mesh_gl(). Main thread only.
class cGl_bind_cache {
public:
    void bind_buffer(uint32_t target, uint32_t name);
    void bind_texture(uint32_t target, uint32_t name);
    // A deleted name: GL unbinds it from every target, so the cache forgets it.
    // A newly generated name is forgotten too (it may reuse a deleted one).
    void forget_buffer(uint32_t name);
    void forget_texture(uint32_t name);
    // Nothing is known any more: the next bind of every target reaches GL. For
    // a new context, or after code outside the cache changed the bindings.
    void reset();

private:
    struct cEntry {
        uint32_t target;
        uint32_t name;
    };
    static constexpr int k_slots = 8;
    static bool bind(cEntry* entries, int& count, uint32_t target, uint32_t name);
    static void forget(cEntry* entries, int& count, uint32_t name);
    cEntry buffers_[k_slots] = {};
    int buffer_count_ = 0;
    cEntry textures_[k_slots] = {};
    int texture_count_ = 0;
};
extern cGl_bind_cache g_gl_bind_cache;

// The default GL table of mesh drawing, and the binding state cache.
#include "mesh/mesh_gl.h"

#include <GL/glew.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "foundation/gl_draw.h"
#include "foundation/path.h"

namespace {
cMesh_gl g_default_gl;
// Never null: it starts at the default table and install_mesh_gl swaps a null argument for that
// table, so mesh_gl() dereferences it unchecked.
std::atomic<cMesh_gl*> g_gl{&g_default_gl};
std::atomic<std::thread::id> g_gl_thread{};

// Byte offsets into the bound buffer travel as pointers in the GL API.
const void* buffer_offset(size_t offset) { return reinterpret_cast<const void*>(offset); }
} // namespace

// Only the pointer is kept, so the caller owns the table and must keep it alive until another is
// installed. Bindings already listed in g_gl_bind_cache stay listed and are not repeated to the
// new table.
void install_mesh_gl(cMesh_gl* gl) { g_gl.store(gl ? gl : &g_default_gl); }
void set_gl_thread(std::thread::id id) { g_gl_thread.store(id, std::memory_order_relaxed); }

cMesh_gl& mesh_gl()
{
#ifdef OVRA_CHECK_GL_THREAD
    const std::thread::id owner = g_gl_thread.load(std::memory_order_relaxed);
    // A default-constructed id equals no running thread's id, so it can stand for "no owner set
    // yet".
    if (owner != std::thread::id() && owner != std::this_thread::get_id()) {
        std::fputs("GL call from a thread that does not own the GL context\n", stderr);
        std::abort();
    }
#endif
    return *g_gl.load();
}

// The buffer entry points are GLEW's function pointers: null until GLEW is
// initialised or when the driver lacks buffer objects, so each is checked.

void cMesh_gl::delete_buffers(uint32_t vertex_buffer, uint32_t index_buffer)
{
    GLuint names[2] = {vertex_buffer, index_buffer};
    if (glDeleteBuffers) glDeleteBuffers(2, names);
    // GL may hand a deleted name out again. If 5 were deleted, generated anew and still listed
    // here, binding the new 5 would be skipped and its target would stay unbound.
    g_gl_bind_cache.forget_buffer(vertex_buffer);
    g_gl_bind_cache.forget_buffer(index_buffer);
}

void cMesh_gl::gen_buffers(int count, uint32_t* names)
{
    // Zeroed first, so a missing entry point leaves the zeros that prepare_buffers takes as
    // failure.
    for (int i = 0; i < count; ++i) names[i] = 0;
    if (glGenBuffers && count > 0) glGenBuffers(count, names);
}

void cMesh_gl::bind_buffer(uint32_t target, uint32_t name)
{
    if (glBindBuffer) glBindBuffer(target, name);
}

void cMesh_gl::buffer_data(uint32_t target, size_t bytes, const void* data, uint32_t usage)
{
    // Fills whichever buffer is bound to target, so the bind has to come first.
    if (glBufferData) glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
}

void cMesh_gl::bind_texture(uint32_t target, uint32_t name) { glBindTexture(target, name); }
uint32_t cMesh_gl::texture_name(const cTexture*) { return 0; }
void cMesh_gl::apply_wrap_mode(const cTexture*) {}

void cMesh_gl::enable(uint32_t capability) { glEnable(capability); }
void cMesh_gl::disable(uint32_t capability) { glDisable(capability); }
void cMesh_gl::enable_client_state(uint32_t array) { glEnableClientState(array); }
void cMesh_gl::disable_client_state(uint32_t array) { glDisableClientState(array); }
void cMesh_gl::shade_model(uint32_t mode) { glShadeModel(mode); }
void cMesh_gl::polygon_mode(uint32_t face, uint32_t mode) { glPolygonMode(face, mode); }
bool cMesh_gl::lighting_enabled() { return gl_lighting_enabled(); }
void cMesh_gl::set_lighting(bool on) { gl_set_lighting(on); }
void cMesh_gl::line_style_smooth() { gl_line_style_smooth(); }
void cMesh_gl::line_style_plain() { gl_line_style_plain(); }
void cMesh_gl::set_colour(const cColor_rgba& colour) { gl_set_colour(colour); }

void cMesh_gl::vertex_pointer(int size, uint32_t type, int stride, size_t offset)
{
    // GL notes the buffer bound to GL_ARRAY_BUFFER at this call, so the vertex buffer must be
    // bound before any of the pointer calls.
    glVertexPointer(size, type, stride, buffer_offset(offset));
}

void cMesh_gl::normal_pointer(uint32_t type, int stride, size_t offset)
{
    glNormalPointer(type, stride, buffer_offset(offset));
}

void cMesh_gl::colour_pointer(int size, uint32_t type, int stride, size_t offset)
{
    glColorPointer(size, type, stride, buffer_offset(offset));
}

void cMesh_gl::tex_coord_pointer(int size, uint32_t type, int stride, size_t offset)
{
    glTexCoordPointer(size, type, stride, buffer_offset(offset));
}

void cMesh_gl::draw_elements(uint32_t mode, int count, uint32_t type, size_t offset)
{
    // count is in indices but offset is in bytes: a run of 3 quads from face 10 passes count 12
    // and offset 10 * 4 * 4 = 160.
    glDrawElements(mode, count, type, buffer_offset(offset));
}

void cMesh_gl::begin(uint32_t mode) { glBegin(mode); }
void cMesh_gl::end() { glEnd(); }
void cMesh_gl::tex_coord(float u, float v) { glTexCoord2f(u, v); }
void cMesh_gl::normal(const cVec3& n) { glNormal3f(n.x, n.y, n.z); }
// Emits the corner with the colour, normal and texture coordinate current at this moment, so those
// are set before it.
void cMesh_gl::vertex(const cVec3& p) { glVertex3f(p.x, p.y, p.z); }

void cMesh_gl::draw_paths(const cMulti_path& paths, const cColor_rgba& colour) { paths.draw(colour, true); }

void cMesh_gl::set_line_width(float width) { glLineWidth(width); }
void cMesh_gl::set_point_size(float size) { glPointSize(size); }
bool cMesh_gl::is_enabled(uint32_t capability) { return glIsEnabled(capability) == GL_TRUE; }

// ---- binding cache ----------------------------------------------------------

cGl_bind_cache g_gl_bind_cache;

// Returns true when the caller must make the GL call. The scan updates a target's entry in place,
// so each target has at most one entry.
bool cGl_bind_cache::bind(cEntry* entries, int& count, uint32_t target, uint32_t name)
{
    for (int i = 0; i < count; ++i) {
        if (entries[i].target != target) continue;
        if (entries[i].name == name) return false;
        entries[i].name = name;
        return true;
    }
    // A target beyond the slots is simply not cached: every bind reaches GL.
    if (count < k_slots) entries[count++] = {target, name};
    return true;
}

void cGl_bind_cache::forget(cEntry* entries, int& count, uint32_t name)
{
    // The target's entry goes, so its next bind reaches GL whatever the name.
    // Name 0 is never forgotten: deleting 0 does nothing.
    if (name == 0) return;
    // The last entry fills the gap and i stays put, since the moved entry may match too.
    // Forgetting 5 in names {5, 7, 5}: the last 5 moves to slot 0, matches again, then 7 moves
    // there and count ends at 1.
    for (int i = 0; i < count;) {
        if (entries[i].name == name)
            entries[i] = entries[--count];
        else
            ++i;
    }
}

void cGl_bind_cache::bind_buffer(uint32_t target, uint32_t name)
{
    // The index buffer bound for the faces and again for the wire in draw_from_buffers reaches GL
    // once.
    if (bind(buffers_, buffer_count_, target, name)) mesh_gl().bind_buffer(target, name);
}

void cGl_bind_cache::bind_texture(uint32_t target, uint32_t name)
{
    if (bind(textures_, texture_count_, target, name)) mesh_gl().bind_texture(target, name);
}

void cGl_bind_cache::forget_buffer(uint32_t name) { forget(buffers_, buffer_count_, name); }
void cGl_bind_cache::forget_texture(uint32_t name) { forget(textures_, texture_count_, name); }

void cGl_bind_cache::reset()
{
    // Clearing the counts is enough: lookups stop at the count, and old slots are overwritten
    // before they are read again.
    buffer_count_ = 0;
    texture_count_ = 0;
}

#include "mesh/mesh_gl.h"

#include <GL/glew.h>

#include <atomic>

namespace {
cMesh_gl g_default_gl;
std::atomic<cMesh_gl*> g_gl{&g_default_gl};
} // namespace

void install_mesh_gl(cMesh_gl* gl) { g_gl.store(gl ? gl : &g_default_gl); }
cMesh_gl& mesh_gl() { return *g_gl.load(); }

void cMesh_gl::delete_buffers(uint32_t vertex_buffer, uint32_t index_buffer)
{
    GLuint names[2] = {vertex_buffer, index_buffer};
    if (glDeleteBuffers) glDeleteBuffers(2, names);
}

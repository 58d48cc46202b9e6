#pragma once
// The GL calls of mesh drawing and buffer management, behind one replaceable
// table: the default calls GL (through GLEW's entry points), tests install a
// version that counts or records the calls. Main thread only.
#include <cstdint>

class cMesh_gl {
public:
    virtual ~cMesh_gl() = default;
    virtual void delete_buffers(uint32_t vertex_buffer, uint32_t index_buffer);
};

void install_mesh_gl(cMesh_gl* gl);  // nullptr restores the default
cMesh_gl& mesh_gl();

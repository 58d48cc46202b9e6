#pragma once
// Recorders for the texture tests: a GL side that hands out texture names
// without a context and keeps the sizes it was given, and a mesh GL table
// that keeps the quads drawn in immediate mode. Both are installed for their
// lifetime.
#include <GL/glew.h>

#include <cstdint>
#include <vector>

#include "mesh/mesh_gl.h"
#include "render/texture.h"

class cRecording_texture_gl : public cTexture_gl {
public:
    cRecording_texture_gl() { install_texture_gl(this); }
    ~cRecording_texture_gl() override { install_texture_gl(nullptr); }

    struct cUpload {
        uint32_t name;
        int32_t width, height;
        std::vector<uint8_t> pixels;
    };

    int max_texture_size() override { return limit; }
    uint32_t upload_rgba(const uint8_t* pixels, int32_t width, int32_t height) override
    {
        const uint32_t name = next_name++;
        uploads.push_back({name, width, height,
                           std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(width) * height * 4)});
        return name;
    }
    void delete_texture(uint32_t name) override
    {
        if (name) deleted.push_back(name);
    }

    int limit = 16384;
    uint32_t next_name = 1;
    std::vector<cUpload> uploads;
    std::vector<uint32_t> deleted;
};

struct cRecorded_uv_vertex {
    float u, v;
    float x, y, z;
};

struct cRecorded_quad_block {
    uint32_t mode;
    cColor_rgba colour;      // the current colour at begin
    uint32_t bound_texture;  // the texture bound at begin
    std::vector<cRecorded_uv_vertex> vertices;
};

class cQuad_recording_gl : public cMesh_gl {
public:
    cQuad_recording_gl() { install_mesh_gl(this); }
    ~cQuad_recording_gl() override { install_mesh_gl(nullptr); }

    void bind_texture(uint32_t, uint32_t name) override
    {
        bound = name;
        ++texture_binds;
    }
    void enable(uint32_t capability) override { set(capability, true); }
    void disable(uint32_t capability) override { set(capability, false); }
    void set_colour(const cColor_rgba& c) override { colour = c; }
    void begin(uint32_t mode) override { blocks.push_back({mode, colour, bound, {}}); }
    void end() override {}
    void tex_coord(float u, float v) override
    {
        u_ = u;
        v_ = v;
    }
    void vertex(const cVec3& p) override
    {
        if (!blocks.empty()) blocks.back().vertices.push_back({u_, v_, p.x, p.y, p.z});
    }

    std::vector<cRecorded_quad_block> blocks;
    cColor_rgba colour{0, 0, 0, 0};
    uint32_t bound = 0;
    int texture_binds = 0;
    bool blend = false;
    bool texture_2d = false;

private:
    void set(uint32_t capability, bool on)
    {
        if (capability == GL_BLEND) blend = on;
        if (capability == GL_TEXTURE_2D) texture_2d = on;
    }
    float u_ = 0.0f, v_ = 0.0f;
};

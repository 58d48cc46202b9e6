#pragma once
// The texture tests' GL side: it hands out texture names without a context
// and keeps the sizes it was given; installed for its lifetime. The quads
// the textures draw are recorded by support/recording_gl.h.
#include <GL/glew.h>

#include <cstdint>
#include <vector>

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

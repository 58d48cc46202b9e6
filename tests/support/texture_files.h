#pragma once
// Image files for the texture tests: small PNGs of known pixels, broken
// files, and headers that claim a huge image without holding its pixels.
#include <stb_image_write.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/colour.h"

// Writes a width x height RGBA PNG whose pixel (x, y) (y = 0 the top row) is
// colour_at(x, y). False when the file cannot be written.
template <class Colour_at>
bool write_test_png(const std::string& path, int width, int height, const Colour_at& colour_at)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const cColor_rgba c = colour_at(x, y);
            uint8_t* p = &bytes[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    return stbi_write_png(path.c_str(), width, height, 4, bytes.data(), width * 4) != 0;
}

inline bool write_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The PNG signature and an RGBA 8-bit IHDR chunk claiming width x height,
// with no image data after it: the header reads, the pixels never decode.
inline bool write_png_header_only(const std::string& path, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
    for (uint8_t v : {8, 6, 0, 0, 0}) b.push_back(v);  // depth 8, RGBA, deflate, filter 0, no interlace
    for (int i = 0; i < 4; ++i) b.push_back(0);        // CRC (not checked by the reader)
    return write_bytes(path, b);
}

// An 18-byte uncompressed true-colour TGA header claiming width x height
// (each below 65536) at 32 bits, with no pixels after it.
inline bool write_tga_header_only(const std::string& path, uint16_t width, uint16_t height)
{
    std::vector<uint8_t> b(18, 0);
    b[2] = 2;  // uncompressed true colour
    b[12] = static_cast<uint8_t>(width);
    b[13] = static_cast<uint8_t>(width >> 8);
    b[14] = static_cast<uint8_t>(height);
    b[15] = static_cast<uint8_t>(height >> 8);
    b[16] = 32;
    b[17] = 8;  // alpha bits
    return write_bytes(path, b);
}

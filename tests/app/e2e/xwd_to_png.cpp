// Turns an XWD screen dump (what Xvfb keeps in its -fbdir file) into a PNG,
// so the end-to-end test's snapshots can be kept as artefacts and compared.
// Reads 24/32-bit ZPixmap dumps only, the form Xvfb writes for a 24-bit
// screen. Usage: xwd_to_png <dump.xwd> <out.png>; status 0 on success.
#include <cstdint>
#include <cstdio>
#include <vector>

#include <stb_image_write.h>

namespace {

uint32_t read_be32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The shift that brings a channel mask's lowest set bit to bit 0.
int mask_shift(uint32_t mask)
{
    int s = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

bool read_file(const char* path, std::vector<unsigned char>& out)
{
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    unsigned char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
    std::fclose(f);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: xwd_to_png <dump.xwd> <out.png>\n");
        return 2;
    }
    std::vector<unsigned char> data;
    if (!read_file(argv[1], data) || data.size() < 100) {
        std::fprintf(stderr, "xwd_to_png: cannot read %s\n", argv[1]);
        return 1;
    }
    // The header: 25 big-endian 32-bit fields, then the window name.
    const unsigned char* h = data.data();
    const uint32_t header_size = read_be32(h + 0);
    const uint32_t format = read_be32(h + 8);
    const uint32_t width = read_be32(h + 16);
    const uint32_t height = read_be32(h + 20);
    const uint32_t byte_order = read_be32(h + 28);
    const uint32_t bits_per_pixel = read_be32(h + 44);
    const uint32_t bytes_per_line = read_be32(h + 48);
    const uint32_t red_mask = read_be32(h + 56);
    const uint32_t green_mask = read_be32(h + 60);
    const uint32_t blue_mask = read_be32(h + 64);
    const uint32_t colour_count = read_be32(h + 76);
    const uint64_t pixels_at = uint64_t(header_size) + uint64_t(colour_count) * 12;
    if (format != 2 || bits_per_pixel != 32 || width == 0 || height == 0 || width > 16384 || height > 16384 ||
        bytes_per_line < width * 4 || pixels_at + uint64_t(bytes_per_line) * height > data.size()) {
        std::fprintf(stderr, "xwd_to_png: %s is not a 32-bit ZPixmap dump\n", argv[1]);
        return 1;
    }
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char* row = data.data() + pixels_at + uint64_t(y) * bytes_per_line;
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = row + x * 4;
            // byte_order 0: least significant byte first.
            const uint32_t v = byte_order == 0
                                   ? (uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24))
                                   : read_be32(p);
            unsigned char* out = &rgb[(size_t(y) * width + x) * 3];
            out[0] = static_cast<unsigned char>((v & red_mask) >> mask_shift(red_mask));
            out[1] = static_cast<unsigned char>((v & green_mask) >> mask_shift(green_mask));
            out[2] = static_cast<unsigned char>((v & blue_mask) >> mask_shift(blue_mask));
        }
    }
    if (!stbi_write_png(argv[2], int(width), int(height), 3, rgb.data(), int(width) * 3)) {
        std::fprintf(stderr, "xwd_to_png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

// The end-to-end test's snapshot tool over XWD screen dumps (what Xvfb keeps
// in its -fbdir file), reading the 32-bit ZPixmap form Xvfb writes for a
// 24-bit screen:
//   xwd_tool png DUMP OUT.png             the dump as a PNG artefact
//   xwd_tool colours DUMP X Y W H         prints how many distinct colours the rectangle holds
//   xwd_tool dominant DUMP X Y W H        prints the share of its most common colour, in per mille
//   xwd_tool differ DUMP_A DUMP_B X Y W H prints how many pixels of the rectangle differ
// Status 0 on success, 1 on a bad or unreadable dump, 2 on bad arguments.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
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

// A dump turned into rows of RGB bytes.
struct cImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(uint32_t x, uint32_t y) const { return &rgb[(size_t(y) * width + x) * 3]; }
};

bool read_dump(const char* path, cImage& image)
{
    std::vector<unsigned char> data;
    if (!read_file(path, data) || data.size() < 100) {
        std::fprintf(stderr, "xwd_tool: cannot read %s\n", path);
        return false;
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
        std::fprintf(stderr, "xwd_tool: %s is not a 32-bit ZPixmap dump\n", path);
        return false;
    }
    image.width = width;
    image.height = height;
    image.rgb.assign(size_t(width) * height * 3, 0);
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char* row = data.data() + pixels_at + uint64_t(y) * bytes_per_line;
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = row + x * 4;
            // byte_order 0: least significant byte first.
            const uint32_t v = byte_order == 0
                                   ? (uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24))
                                   : read_be32(p);
            unsigned char* out = &image.rgb[(size_t(y) * width + x) * 3];
            out[0] = static_cast<unsigned char>((v & red_mask) >> mask_shift(red_mask));
            out[1] = static_cast<unsigned char>((v & green_mask) >> mask_shift(green_mask));
            out[2] = static_cast<unsigned char>((v & blue_mask) >> mask_shift(blue_mask));
        }
    }
    return true;
}

// The rectangle of the arguments, clipped to the image; false when nothing is left.
bool read_rect(char** args, const cImage& image, uint32_t& x0, uint32_t& y0, uint32_t& x1, uint32_t& y1)
{
    const long x = std::strtol(args[0], nullptr, 10), y = std::strtol(args[1], nullptr, 10);
    const long w = std::strtol(args[2], nullptr, 10), h = std::strtol(args[3], nullptr, 10);
    if (x < 0 || y < 0 || w <= 0 || h <= 0) return false;
    x0 = uint32_t(x);
    y0 = uint32_t(y);
    x1 = uint32_t(std::min<long>(x + w, long(image.width)));
    y1 = uint32_t(std::min<long>(y + h, long(image.height)));
    return x0 < x1 && y0 < y1;
}

int write_png(const char* dump, const char* out)
{
    cImage image;
    if (!read_dump(dump, image)) return 1;
    if (!stbi_write_png(out, int(image.width), int(image.height), 3, image.rgb.data(), int(image.width) * 3)) {
        std::fprintf(stderr, "xwd_tool: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

int count_colours(const char* dump, char** rect)
{
    cImage image;
    if (!read_dump(dump, image)) return 1;
    uint32_t x0, y0, x1, y1;
    if (!read_rect(rect, image, x0, y0, x1, y1)) return 2;
    std::set<uint32_t> colours;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x) {
            const unsigned char* p = image.at(x, y);
            colours.insert((uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]);
        }
    std::printf("%zu\n", colours.size());
    return 0;
}

int dominant_share(const char* dump, char** rect)
{
    cImage image;
    if (!read_dump(dump, image)) return 1;
    uint32_t x0, y0, x1, y1;
    if (!read_rect(rect, image, x0, y0, x1, y1)) return 2;
    std::map<uint32_t, long> counts;
    long most = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x) {
            const unsigned char* p = image.at(x, y);
            most = std::max(most, ++counts[(uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]]);
        }
    const long total = long(x1 - x0) * long(y1 - y0);
    std::printf("%ld\n", most * 1000 / total);
    return 0;
}

int count_differences(const char* dump_a, const char* dump_b, char** rect)
{
    cImage a, b;
    if (!read_dump(dump_a, a) || !read_dump(dump_b, b)) return 1;
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "xwd_tool: the dumps differ in size\n");
        return 1;
    }
    uint32_t x0, y0, x1, y1;
    if (!read_rect(rect, a, x0, y0, x1, y1)) return 2;
    long differing = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x)
            if (std::memcmp(a.at(x, y), b.at(x, y), 3) != 0) ++differing;
    std::printf("%ld\n", differing);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "png") == 0) return write_png(argv[2], argv[3]);
    if (argc == 7 && std::strcmp(argv[1], "colours") == 0) return count_colours(argv[2], argv + 3);
    if (argc == 7 && std::strcmp(argv[1], "dominant") == 0) return dominant_share(argv[2], argv + 3);
    if (argc == 8 && std::strcmp(argv[1], "differ") == 0) return count_differences(argv[2], argv[3], argv + 4);
    std::fprintf(stderr,
                 "usage: xwd_tool png DUMP OUT.png | colours DUMP X Y W H | dominant DUMP X Y W H |\n"
                 "       differ DUMP_A DUMP_B X Y W H\n");
    return 2;
}


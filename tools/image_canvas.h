#pragma once
// A small RGBA canvas for the build's image generators: shapes given as
// signed distance functions (negative inside, in pixels) are filled with a
// one-pixel antialiased edge and composited "over" what is there. Written as
// PNG through stb_image_write. Build tools only; never part of the program.
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace canvas {

struct cRgba {
    float r, g, b, a;  // straight colour, 0..1
};

inline cRgba rgba(int r, int g, int b, int a = 255) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

inline float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// ---- distances (point p = (x, y) in pixels) ----

inline float sd_circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Rectangle (x0, y0)-(x1, y1) with corners rounded by radius.
inline float sd_round_rect(float x, float y, float x0, float y0, float x1, float y1, float radius)
{
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

// A segment from (ax, ay) to (bx, by) widened by radius (a capsule).
inline float sd_capsule(float x, float y, float ax, float ay, float bx, float by, float radius)
{
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0.0f ? clamp01((px * dx + py * dy) / len2) : 0.0f;
    return std::hypot(px - dx * t, py - dy * t) - radius;
}

// Ellipse with centre (cx, cy) and radii rx, ry (approximate distance, exact
// on the axes, enough for a smooth edge).
inline float sd_ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    const float nx = (x - cx) / rx, ny = (y - cy) / ry;
    const float k = std::hypot(nx, ny);
    if (k == 0.0f) return -std::min(rx, ry);
    // (k - 1) over the gradient length of k.
    return (k - 1.0f) * k / std::hypot(nx / rx, ny / ry);
}

// A convex polygon of n corners (xs[i], ys[i]) in either winding: the
// largest distance to the lines of its edges, exact inside and along the
// edges, short of the true distance only beyond the corners (enough for a
// one-pixel edge).
inline float sd_convex(float x, float y, const float* xs, const float* ys, int n)
{
    float area = 0.0f;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        area += xs[i] * ys[j] - xs[j] * ys[i];
    }
    const float winding = area >= 0.0f ? 1.0f : -1.0f;
    float d = -1e30f;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const float ex = xs[j] - xs[i], ey = ys[j] - ys[i];
        const float len = std::hypot(ex, ey);
        if (len <= 0.0f) continue;
        // The outward normal of edge i -> j for the polygon's winding.
        const float nx = winding * ey / len, ny = -winding * ex / len;
        d = std::max(d, (x - xs[i]) * nx + (y - ys[i]) * ny);
    }
    return d;
}

// An outline of width w along the zero line of a distance.
inline float sd_ring(float d, float w) { return std::fabs(d) - w * 0.5f; }

class cCanvas {
public:
    cCanvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height)
    {
        clear_clip();
    }

    int width() const { return width_; }
    int height() const { return height_; }

    void clear(const cRgba& c) { std::fill(pixels_.begin(), pixels_.end(), c); }
    cRgba& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Fills the shape given by the distance function over the pixel box
    // (bx0, by0)-(bx1, by1), clipped to the canvas.
    template <class Sdf>
    void fill(const Sdf& sd, const cRgba& colour, int bx0, int by0, int bx1, int by1)
    {
        bx0 = std::max(bx0, 0);
        by0 = std::max(by0, 0);
        bx1 = std::min(bx1, width_);
        by1 = std::min(by1, height_);
        for (int y = by0; y < by1; ++y)
            for (int x = bx0; x < bx1; ++x) {
                const float coverage = clamp01(0.5f - sd(x + 0.5f, y + 0.5f));
                if (coverage > 0.0f) blend(at(x, y), colour, coverage);
            }
    }
    // Fills within the clip box (the whole canvas unless set).
    template <class Sdf>
    void fill(const Sdf& sd, const cRgba& colour)
    {
        fill(sd, colour, clip_[0], clip_[1], clip_[2], clip_[3]);
    }
    void set_clip(int x0, int y0, int x1, int y1)
    {
        clip_[0] = x0;
        clip_[1] = y0;
        clip_[2] = x1;
        clip_[3] = y1;
    }
    void clear_clip() { set_clip(0, 0, width_, height_); }

    // Shades every pixel by a function of its position.
    template <class Shader>
    void shade(const Shader& f)
    {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) at(x, y) = f(x + 0.5f, y + 0.5f);
    }

    // Writes the canvas as an 8-bit PNG with channels 4 (RGBA) or 3 (RGB).
    bool write_png(const std::string& path, int channels) const
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(width_) * height_ * channels);
        for (size_t i = 0; i < pixels_.size(); ++i) {
            const cRgba& p = pixels_[i];
            const float v[4] = {p.r, p.g, p.b, p.a};
            for (int c = 0; c < channels; ++c)
                bytes[i * channels + c] = static_cast<uint8_t>(std::lround(clamp01(v[c]) * 255.0f));
        }
        if (!stbi_write_png(path.c_str(), width_, height_, channels, bytes.data(), width_ * channels)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
        return true;
    }

private:
    static void blend(cRgba& dst, const cRgba& src, float coverage)
    {
        const float sa = src.a * coverage;
        const float out_a = sa + dst.a * (1.0f - sa);
        if (out_a <= 0.0f) {
            dst = {0, 0, 0, 0};
            return;
        }
        dst.r = (src.r * sa + dst.r * dst.a * (1.0f - sa)) / out_a;
        dst.g = (src.g * sa + dst.g * dst.a * (1.0f - sa)) / out_a;
        dst.b = (src.b * sa + dst.b * dst.a * (1.0f - sa)) / out_a;
        dst.a = out_a;
    }

    int width_, height_;
    int clip_[4] = {};
    std::vector<cRgba> pixels_;
};

// Makes the output folder (given as the program's first argument).
inline bool make_folder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
    return !error;
}

} // namespace canvas

#pragma once
// Outlines that make the ear clipper work for its choices: concave corners,
// runs of collinear points, repeated positions and a ring naming one vertex
// twice, small (scanned whole) and long (searched through the box tree).
// Each case is a mesh of points in the xy plane, with or without a little
// height, and the ring of vertex indices to fill.
#include <cmath>
#include <cstdint>
#include <vector>

#include "mesh/mesh.h"

struct cOutline_case {
    const char* name;
    std::vector<cVec3> points;
    std::vector<uint32_t> ring;
    bool reverse = false;
    bool best_ear = false;
};

inline cMesh outline_mesh(const cOutline_case& c)
{
    cMesh m;
    for (const cVec3& p : c.points) {
        cMesh_vertex v;
        v.init_pos_normal(p, {0, 0, 0});
        m.add_vertex(v);
    }
    return m;
}

inline std::vector<uint32_t> outline_iota(size_t n)
{
    std::vector<uint32_t> r(n);
    for (size_t i = 0; i < n; ++i) r[i] = static_cast<uint32_t>(i);
    return r;
}

// A comb: teeth of the given count along +y over a base bar, every edge cut
// into `cuts` collinear pieces.
inline std::vector<cVec3> comb_points(int teeth, int cuts)
{
    std::vector<cVec3> corners;
    corners.push_back({0, 0, 0});
    corners.push_back({static_cast<float>(2 * teeth - 1), 0, 0});
    for (int t = teeth - 1; t >= 0; --t) {
        const float x = static_cast<float>(2 * t);
        corners.push_back({x + 1, 3, 0});
        corners.push_back({x, 3, 0});
        if (t > 0) {
            corners.push_back({x, 1, 0});
            corners.push_back({x - 1, 1, 0});
        }
    }
    // Close: the last corner (0, 3) goes back down to (0, 0).
    std::vector<cVec3> out;
    for (size_t i = 0; i < corners.size(); ++i) {
        const cVec3 a = corners[i], b = corners[(i + 1) % corners.size()];
        for (int k = 0; k < cuts; ++k) {
            const float s = static_cast<float>(k) / static_cast<float>(cuts);
            out.push_back({a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, 0});
        }
    }
    return out;
}

// A star of `points` tips, radii 1 and `inner`, with every second inner
// corner repeated (two vertices at one position) and a gentle bend in z.
inline std::vector<cVec3> star_points(int points, float inner, float bend)
{
    std::vector<cVec3> out;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = 3.141592653589793 * i / points;
        const float r = i % 2 ? inner : 1.0f;
        const cVec3 p{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)),
                      static_cast<float>(bend * std::sin(2.0 * a))};
        out.push_back(p);
        if (i % 4 == 1) out.push_back(p);
    }
    return out;
}

// A regular polygon of `sides` corners with every edge cut into `cuts`
// collinear pieces.
inline std::vector<cVec3> cut_polygon_points(int sides, int cuts)
{
    std::vector<cVec3> out;
    for (int i = 0; i < sides; ++i) {
        const double a = 2.0 * 3.141592653589793 * i / sides, b = 2.0 * 3.141592653589793 * (i + 1) / sides;
        for (int k = 0; k < cuts; ++k) {
            const double s = static_cast<double>(k) / cuts;
            out.push_back({static_cast<float>((1 - s) * std::cos(a) + s * std::cos(b)),
                           static_cast<float>((1 - s) * std::sin(a) + s * std::sin(b)), 0});
        }
    }
    return out;
}

// A ring of n points whose radius wobbles by up to `bumps` (a fixed
// integer hash, the same on every platform), lifted by lift sin(3 angle).
inline std::vector<cVec3> bumpy_ring_points(int n, float bumps, float lift)
{
    std::vector<cVec3> out;
    for (int i = 0; i < n; ++i) {
        const uint32_t h = (static_cast<uint32_t>(i) * 2654435761u) >> 16;
        const double a = 2.0 * 3.141592653589793 * i / n;
        const double r = 1.0 + bumps * ((h % 2001) / 1000.0 - 1.0);
        out.push_back({static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)),
                       static_cast<float>(lift * std::sin(3.0 * a))});
    }
    return out;
}

inline std::vector<cOutline_case> outline_cases()
{
    std::vector<cOutline_case> cases;
    const std::vector<cVec3> ell = {{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 4, 0}, {0, 4, 0}};
    cases.push_back({"ell", ell, outline_iota(ell.size())});
    cases.push_back({"ell reversed best", ell, outline_iota(ell.size()), true, true});
    const std::vector<cVec3> strip = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 1, 0},
                                      {3, 2, 0}, {2, 2, 0}, {1, 2, 0}, {0, 2, 0}, {0, 1, 0}};
    cases.push_back({"collinear strip", strip, outline_iota(strip.size())});
    cases.push_back({"collinear strip best", strip, outline_iota(strip.size()), false, true});
    const std::vector<cVec3> doubled = {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 1, 0}, {0, 2, 0}, {0, 2, 0}};
    cases.push_back({"repeated positions", doubled, outline_iota(doubled.size())});
    // A bow tie naming its waist vertex twice.
    const std::vector<cVec3> bow = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    cases.push_back({"one vertex twice", bow, {0, 1, 2, 3, 1, 4}});
    const std::vector<cVec3> comb = comb_points(5, 3);
    cases.push_back({"comb", comb, outline_iota(comb.size())});
    cases.push_back({"comb best", comb, outline_iota(comb.size()), false, true});
    cases.push_back({"comb reversed", comb, outline_iota(comb.size()), true, false});
    const std::vector<cVec3> star = star_points(20, 0.4f, 0.1f);
    cases.push_back({"star", star, outline_iota(star.size())});
    cases.push_back({"star best", star, outline_iota(star.size()), false, true});
    // The star's ring in a scrambled vertex order: entries far apart in the
    // ring sit next to each other in the vertex array.
    std::vector<cVec3> scrambled(star.size());
    std::vector<uint32_t> scrambled_ring(star.size());
    for (size_t i = 0; i < star.size(); ++i) {
        const size_t at = (i * 7 + 3) % star.size();
        scrambled[at] = star[i];
        scrambled_ring[i] = static_cast<uint32_t>(at);
    }
    cases.push_back({"star scrambled", scrambled, scrambled_ring});
    const std::vector<cVec3> cut = cut_polygon_points(16, 3);
    cases.push_back({"cut polygon", cut, outline_iota(cut.size())});
    cases.push_back({"cut polygon best", cut, outline_iota(cut.size()), false, true});
    const std::vector<cVec3> bumpy = bumpy_ring_points(240, 0.08f, 0.0f);
    cases.push_back({"bumpy ring", bumpy, outline_iota(bumpy.size())});
    cases.push_back({"bumpy ring best", bumpy, outline_iota(bumpy.size()), false, true});
    const std::vector<cVec3> bent = bumpy_ring_points(240, 0.08f, 0.2f);
    cases.push_back({"bent bumpy ring", bent, outline_iota(bent.size())});
    cases.push_back({"bent bumpy ring reversed best", bent, outline_iota(bent.size()), true, true});
    return cases;
}

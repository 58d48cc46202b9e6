// make_matcaps <folder>: writes the program's matcaps, 512 x 512 pictures
// of a lit sphere seen from the front, as PNG files into the folder. A mesh
// shaded with a matcap takes, for each vertex, the colour at its view-space
// normal, so each picture is the shading model of one material: a base
// colour under a key light from the upper left, a fill from below, a
// specular highlight and a rim. Pixels outside the sphere repeat the rim so
// filtered lookups at the silhouette stay clean.
//
// The files sort by name in the matcaps folder and take slots in that order:
// "ovra__default.png" (neutral grey) sorts first and is slot 0.
#include <cmath>
#include <cstdio>
#include <string>

#include "image_canvas.h"

namespace {

using canvas::cRgba;

constexpr int k_size = 512;

struct cVec {
    float x, y, z;
};
cVec normalised(cVec v)
{
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / l, v.y / l, v.z / l};
}
float dot(cVec a, cVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

struct cMaterial {
    const char* file;
    cRgba base;        // diffuse colour
    cRgba shadow;      // colour the unlit side tends to
    cRgba highlight;   // specular colour
    float specular;    // highlight strength
    float shininess;   // highlight exponent
    float wrap;        // light wrapping round the terminator (0 hard, 1 soft: translucent looks)
    cRgba rim;         // colour added at grazing angles
    float rim_power;
    int bands;         // > 0: diffuse quantised into this many bands (toon)
    float mirror;      // 0..1: share of a sky/ground reflection (metals)
};

cRgba mix(cRgba a, cRgba b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1}; }
cRgba add(cRgba a, cRgba b, float t) { return {a.r + b.r * t, a.g + b.g * t, a.b + b.b * t, 1}; }

// The colour of the sphere point with view-space normal n (x right, y up,
// z towards the viewer).
cRgba shade(const cMaterial& m, cVec n)
{
    const cVec key = normalised({-0.55f, 0.65f, 0.55f});
    const cVec fill = normalised({0.5f, -0.6f, 0.4f});
    const cVec view = {0, 0, 1};

    float diffuse = (dot(n, key) + m.wrap) / (1.0f + m.wrap);
    diffuse = canvas::clamp01(diffuse);
    if (m.bands > 0) diffuse = std::floor(diffuse * m.bands + 0.5f) / m.bands;
    const float fill_light = canvas::clamp01(dot(n, fill)) * 0.25f;

    cRgba c = mix(m.shadow, m.base, canvas::clamp01(diffuse + fill_light));

    if (m.mirror > 0.0f) {
        // Reflected view direction: the sky above the horizon, the ground below.
        const float ry = 2.0f * n.z * n.y;  // y of reflect(-view, n)
        const cRgba sky = mix(canvas::rgba(120, 130, 145), canvas::rgba(235, 240, 250), canvas::clamp01(ry));
        const cRgba ground = mix(canvas::rgba(70, 62, 55), canvas::rgba(25, 22, 20), canvas::clamp01(-ry));
        cRgba env = ry >= 0.0f ? sky : ground;
        env = {env.r * m.base.r * 1.4f, env.g * m.base.g * 1.4f, env.b * m.base.b * 1.4f, 1};
        c = mix(c, env, m.mirror);
    }

    const cVec half = normalised({key.x + view.x, key.y + view.y, key.z + view.z});
    const float spec = std::pow(canvas::clamp01(dot(n, half)), m.shininess) * m.specular;
    c = add(c, m.highlight, spec);

    const float rim = std::pow(1.0f - canvas::clamp01(n.z), m.rim_power);
    c = add(c, m.rim, rim);
    return {canvas::clamp01(c.r), canvas::clamp01(c.g), canvas::clamp01(c.b), 1};
}

bool write_matcap(const std::string& folder, const cMaterial& m)
{
    canvas::cCanvas image(k_size, k_size);
    const float radius = k_size * 0.5f;
    image.shade([&](float px, float py) {
        float x = (px - radius) / radius;
        float y = (radius - py) / radius;  // image rows go down, y up
        float r2 = x * x + y * y;
        if (r2 > 0.998f) {
            // Outside the sphere: the colour just inside its rim.
            const float k = std::sqrt(0.998f / r2);
            x *= k;
            y *= k;
            r2 = 0.998f;
        }
        return shade(m, {x, y, std::sqrt(1.0f - r2)});
    });
    return image.write_png(folder + "/" + m.file, 3);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_matcaps <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!canvas::make_folder(folder)) return 1;

    using canvas::rgba;
    const cRgba none = rgba(0, 0, 0);
    const cMaterial materials[] = {
        {"ovra__default.png", rgba(182, 182, 182), rgba(44, 44, 44), rgba(255, 255, 255), 0.25f, 24.0f, 0.15f,
         rgba(40, 40, 40), 3.0f, 0, 0.0f},
        {"ovra_sss_000G.png", rgba(118, 176, 62), rgba(30, 62, 18), rgba(230, 255, 200), 0.18f, 16.0f, 0.8f,
         rgba(70, 90, 20), 2.5f, 0, 0.0f},
        {"ovra_clay_red.png", rgba(196, 96, 72), rgba(58, 22, 16), rgba(255, 225, 210), 0.12f, 10.0f, 0.25f,
         rgba(50, 20, 15), 3.0f, 0, 0.0f},
        {"ovra_chrome.png", rgba(190, 195, 205), rgba(20, 20, 24), rgba(255, 255, 255), 1.0f, 90.0f, 0.0f,
         rgba(60, 60, 70), 2.5f, 0, 0.85f},
        {"ovra_gold.png", rgba(230, 175, 70), rgba(50, 30, 8), rgba(255, 240, 190), 0.9f, 60.0f, 0.0f,
         rgba(80, 50, 10), 2.5f, 0, 0.6f},
        {"ovra_jade.png", rgba(80, 170, 130), rgba(14, 54, 40), rgba(220, 255, 240), 0.6f, 70.0f, 0.6f,
         rgba(40, 110, 80), 2.0f, 0, 0.0f},
        {"ovra_skin.png", rgba(226, 170, 140), rgba(96, 40, 34), rgba(255, 235, 225), 0.15f, 20.0f, 0.5f,
         rgba(150, 60, 50), 2.5f, 0, 0.0f},
        {"ovra_plastic_blue.png", rgba(60, 110, 205), rgba(10, 20, 52), rgba(255, 255, 255), 0.7f, 80.0f, 0.1f,
         rgba(30, 50, 90), 3.0f, 0, 0.0f},
        {"ovra_toon_white.png", rgba(245, 245, 240), rgba(90, 95, 110), rgba(255, 255, 255), 0.0f, 1.0f, 0.0f,
         none, 1.0f, 3, 0.0f},
        {"ovra_wax_white.png", rgba(236, 230, 214), rgba(120, 104, 88), rgba(255, 255, 250), 0.2f, 14.0f, 0.9f,
         rgba(60, 40, 30), 2.0f, 0, 0.0f},
    };
    for (const cMaterial& m : materials)
        if (!write_matcap(folder, m)) return 1;
    return 0;
}

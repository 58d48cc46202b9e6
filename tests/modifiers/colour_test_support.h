#pragma once
// Fixtures of the colour modifier tests: a palette fake of the modifier
// services, small coloured meshes, a joined cube and a check of a kind's
// identity and parameter records against a golden table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mesh/mesh.h"
#include "mesh/mesh_memory.h"
#include "modifiers/modificator.h"
#include "modifiers/modifier_services.h"
#include "support/test_meshes.h"
#include "param_table.h"

namespace colour_tests {

// The modifier services with a chosen palette, installed for a test.
class cPalette_services : public cModifier_services {
public:
    cPalette_services() { install_modifier_services(this); }
    ~cPalette_services() override { install_modifier_services(nullptr); }
    cColor_hsv drawing_colour() override { return drawing; }
    cColor_hsv second_colour() override { return second; }

    cColor_hsv drawing{0.0f, 1.0f, 1.0f, 1.0f};  // opaque red
    cColor_hsv second{0.5f, 1.0f, 1.0f, 1.0f};   // opaque cyan
};

inline cMesh_vertex coloured_vertex(const cVec3& p, const cColor_rgba& c)
{
    cMesh_vertex v;
    v.init_pos_normal_colour(p, {0, 0, 1}, c);
    return v;
}

// One loose vertex per colour, vertex i at (i, 0, 0).
inline cMesh mesh_of_colours(const std::vector<cColor_rgba>& colours)
{
    cMesh m;
    for (size_t i = 0; i < colours.size(); ++i)
        m.vertices.push_back(coloured_vertex({static_cast<float>(i), 0, 0}, colours[i]));
    m.sync_mask_sizes();
    return m;
}

inline std::vector<cColor_rgba> colours_of(const cMesh& m)
{
    std::vector<cColor_rgba> out;
    for (const cMesh_vertex& v : m.vertices) out.push_back(v.colour);
    return out;
}

// A spread of colours that covers every hue sector, greys, black, white and
// several alphas; entry i is a fixed function of i.
inline std::vector<cColor_rgba> colour_spread(size_t n)
{
    std::vector<cColor_rgba> out;
    for (size_t i = 0; i < n; ++i)
        out.push_back({static_cast<uint8_t>(i * 37 % 256), static_cast<uint8_t>(i * 91 % 256),
                       static_cast<uint8_t>(i * 53 % 256), static_cast<uint8_t>(255 - i * 29 % 256)});
    return out;
}

// A flat cols x rows grid in the xy plane (spacing 1), normals +z, all of
// one colour; vertex (c, r) is r * cols + c.
inline cMesh flat_grid(int cols, int rows, const cColor_rgba& colour)
{
    cMesh m;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m.vertices.push_back(coloured_vertex({static_cast<float>(c), static_cast<float>(r), 0}, colour));
    const uint32_t w = static_cast<uint32_t>(cols);
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c) {
            const uint32_t a = static_cast<uint32_t>(r) * w + static_cast<uint32_t>(c);
            m.quads.insert(m.quads.end(), {a, a + 1, a + 1 + w, a + w});
        }
    m.sync_mask_sizes();
    return m;
}

// A 1 x 1 x 1 cube centred on the origin with `segments` quads along each
// edge of every side, the sides joined (coincident vertices welded), one
// colour, normals computed and pointing outwards.
inline cMesh joined_cube(int segments, const cColor_rgba& colour)
{
    cMesh m;
    const cVec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            const cVec3 n = axes[axis] * side;
            // u x w = n, so every side winds the same way seen from outside.
            cVec3 u = axes[(axis + 1) % 3];
            cVec3 w = axes[(axis + 2) % 3];
            if (side < 0.0f) std::swap(u, w);
            const uint32_t first = static_cast<uint32_t>(m.vertices.size());
            for (int j = 0; j <= segments; ++j)
                for (int i = 0; i <= segments; ++i) {
                    const float a = static_cast<float>(i) / static_cast<float>(segments) - 0.5f;
                    const float b = static_cast<float>(j) / static_cast<float>(segments) - 0.5f;
                    m.vertices.push_back(coloured_vertex(n * 0.5f + u * a + w * b, colour));
                }
            const uint32_t row = static_cast<uint32_t>(segments + 1);
            for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j)
                for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
                    const uint32_t q = first + j * row + i;
                    m.quads.insert(m.quads.end(), {q, q + 1, q + 1 + row, q + row});
                }
        }
    m.sync_mask_sizes();
    m.weld_coincident(false);
    m.compute_normals(false);
    // Which way the kernel turns the normals depends on the winding; the
    // tests need them outwards.
    const cMesh_vertex& v = m.vertices[0];
    if (v.normal.dot(v.position) < 0.0f) m.flip_normals(0);
    return m;
}

inline bool is_cube_corner(const cVec3& p)
{
    return std::fabs(std::fabs(p.x) - 0.5f) < 1e-6f && std::fabs(std::fabs(p.y) - 0.5f) < 1e-6f &&
           std::fabs(std::fabs(p.z) - 0.5f) < 1e-6f;
}

// ---- golden identity and parameter tables -----------------------------------------

struct cKind_row {
    std::function<cModificator*()> make;
    int32_t id;
    const char* name;
    const char* description;
    uint8_t work_mode;
    std::vector<cParam_row> params;
};

inline void expect_kind_matches(const cKind_row& row)
{
    SCOPED_TRACE(row.name);
    std::unique_ptr<cModificator> m(row.make());
    EXPECT_EQ(m->id, row.id);
    EXPECT_STREQ(m->name, row.name);
    EXPECT_STREQ(m->parent_name, "Color");
    EXPECT_EQ(m->parent_id, 4);
    EXPECT_EQ(m->ui_colour.to_word(), 0x40ff32ffu);
    EXPECT_EQ(m->show_preview, 0);
    EXPECT_EQ(m->work_mode, row.work_mode);
    text256 text;
    EXPECT_STREQ(m->description(text), row.description);
    EXPECT_STREQ(m->category_description(text), "Change vertices color:");
    expect_params(*m, row.params);
    // A clone is the same kind with the same values.
    std::unique_ptr<cModificator> c(m->clone());
    EXPECT_EQ(c->id, m->id);
    EXPECT_EQ(c->change_hash(), m->change_hash());
}

} // namespace colour_tests

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "colour_test_support.h"
#include "foundation/random.h"
#include "mesh/mesh.h"
#include "mesh/voxel_grid.h"
#include "modifiers/catalogue.h"
#include "modifiers/dome_light.h"
#include "modifiers/modifier_stack.h"
#include "param_table.h"

using namespace colour_tests;

namespace {

// A flat square quad of side s at height z, normals up, one colour.
void add_up_quad(cMesh& m, float s, float z, const cColor_rgba& c)
{
    const uint32_t first = static_cast<uint32_t>(m.vertices.size());
    for (const cVec3& p : {cVec3{0, 0, z}, cVec3{s, 0, z}, cVec3{s, s, z}, cVec3{0, s, z}})
        m.vertices.push_back(coloured_vertex(p, c));
    m.quads.insert(m.quads.end(), {first, first + 1, first + 2, first + 3});
    m.sync_mask_sizes();
}

cMesh_vertex vertex_with_normal(const cVec3& p, const cVec3& n, const cColor_rgba& c)
{
    cMesh_vertex v;
    v.init_pos_normal_colour(p, n, c);
    return v;
}

// A dome without the blur, lit only by the key light, straight down.
cMDF_clr_light_dome key_only_dome(int32_t subdivs, const cColor_rgba& key)
{
    return cMDF_clr_light_dome(subdivs, key, cColor_rgba{90, 90, 90, 255}, 0.0f, 0.0f, 0.0f, false);
}

uint8_t times(uint8_t saved, uint8_t lit) { return static_cast<uint8_t>(saved * lit / 255); }

} // namespace

TEST(DomeLight, identity_and_parameter_tables_of_both_kinds)
{
    const std::vector<cKind_row> rows = {
        {[] { return new cMDF_clr_light_dome(); },
         7502,
         "Dome Light HX 1.6",
         "fill with dome lighting.",
         1,
         {{'i', 0, "Subdivs", 196, 4, 196},
          {'f', 0, "Dome height", 0.25f, 0, 1},
          {'f', 1, "Light angle tilt", 15, -90, 90},
          {'f', 2, "Light angle rotation", -45, -180, 180},
          {'f', 3, "Aroung Light brightness", 0.25f, 0, 1},
          {'b', 0, "Blur after", 1, 0, 1}}},
        {[] { return new cMDF_clr_drawing_renderstyle(); }, 7113, "Drawing 1.6", "tst HX 1.6", 1, {}},
    };
    for (const cKind_row& row : rows) expect_kind_matches(row);

    // The constructor values land in their records; clones keep the own fields.
    cMDF_clr_light_dome dome(64, {1, 2, 3, 4}, {5, 6, 7, 8}, -30.0f, 120.0f, 0.5f, false);
    EXPECT_EQ(dome.int_params[0].get(), 64);
    EXPECT_EQ(dome.float_params[1].get(), -30.0f);
    EXPECT_EQ(dome.float_params[2].get(), 120.0f);
    EXPECT_EQ(dome.float_params[3].get(), 0.5f);
    EXPECT_EQ(dome.bool_params[0].get(), 0);
    std::unique_ptr<cModificator> copy(dome.clone());
    auto* dome_copy = dynamic_cast<cMDF_clr_light_dome*>(copy.get());
    ASSERT_NE(dome_copy, nullptr);
    EXPECT_EQ(dome_copy->key_colour, (cColor_rgba{1, 2, 3, 4}));
    EXPECT_EQ(dome_copy->dome_colour, (cColor_rgba{5, 6, 7, 8}));

    cMDF_clr_drawing_renderstyle drawing;
    drawing.light_direction = {1, 2, 3};
    drawing.stroke_count = 17;
    std::unique_ptr<cModificator> drawing_copy(drawing.clone());
    auto* d = dynamic_cast<cMDF_clr_drawing_renderstyle*>(drawing_copy.get());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->stroke_count, 17);
    EXPECT_EQ(d->light_direction.z, 3.0f);
}

TEST(DomeLight, both_kinds_are_registered_but_not_listed)
{
    for (int32_t id : {7502, 7113}) {
        std::unique_ptr<cModificator> m(create_modifier(id));
        ASSERT_NE(m, nullptr) << id;
        EXPECT_EQ(m->id, id);
        EXPECT_TRUE(kind_row_in_slot(id, 0));
        std::unique_ptr<cModificator> listed(g_modifier_catalogue().clone_by_id(id));
        EXPECT_EQ(listed, nullptr) << id;
    }
}

TEST(DomeLight, cast_light_marches_through_the_solid_part_then_stops_at_the_next_set_voxel)
{
    // A column of five voxels above the vertex's voxel 0; the key light
    // from above marches up the column.
    struct cCase {
        const char* column;  // voxels z = 0 .. 4
        bool lit;
    } cases[] = {
        {"10000", true},  {"11000", true},  {"11110", true}, {"10100", false},
        {"11011", false}, {"00100", false}, {"01000", true}, {"00001", false},
    };
    for (const cCase& c : cases) {
        cVoxel_grid grid;
        cBox_bounds box;
        box.set_from_two({0, 0, 0}, {1, 1, 5});
        ASSERT_TRUE(grid.init(box, 1.0f));
        ASSERT_EQ(grid.nz(), 5);
        for (int z = 0; z < 5; ++z) grid.set(0, 0, z, c.column[z] == '1');
        cMesh m;
        m.vertices.push_back(vertex_with_normal({0.5f, 0.5f, 0.5f}, {0, 0, 1}, {0, 0, 0, 255}));
        cast_light({0, 0, -1}, grid, m, {200, 150, 100, 255}, 1.0f, false);
        const cColor_rgba expected = c.lit ? cColor_rgba{200, 150, 100, 255} : cColor_rgba{0, 0, 0, 255};
        EXPECT_EQ(m.vertices[0].colour, expected) << c.column;
    }
}

TEST(DomeLight, cast_light_saturates_when_the_factor_exceeds_one)
{
    // A diagonal direction of length sqrt 2 against a normal along it: F = sqrt 2.
    cVoxel_grid grid;
    cBox_bounds box;
    box.set_from_two({-1, -1, -1}, {1, 1, 1});
    ASSERT_TRUE(grid.init(box, 0.5f));
    const cVec3 d{1, 1, 0};
    cVec3 n = -d;
    n.normalize();

    cMesh blend;
    blend.vertices.push_back(vertex_with_normal({0, 0, 0}, n, {250, 10, 128, 255}));
    cast_light(d, grid, blend, {255, 0, 128, 255}, 1.0f, false);
    // 250 (1 - F) + 255 F = 257 and 10 (1 - F) = -4 would wrap to 1 and 252.
    EXPECT_EQ(blend.vertices[0].colour, (cColor_rgba{255, 0, 128, 255}));
    EXPECT_EQ(blend.vbo_current, 0);

    cMesh scaled;
    scaled.vertices.push_back(vertex_with_normal({0, 0, 0}, n, {250, 10, 128, 77}));
    cast_light(d, grid, scaled, {0, 0, 0, 0}, 1.0f, true);
    EXPECT_EQ(scaled.vertices[0].colour.r, 255);
    EXPECT_EQ(scaled.vertices[0].colour.g, 14);
    EXPECT_EQ(scaled.vertices[0].colour.b, 181);
    EXPECT_EQ(scaled.vertices[0].colour.a, 77);

    // A vertex facing away from the light gets F = 0.
    cMesh away;
    away.vertices.push_back(vertex_with_normal({0, 0, 0}, d, {250, 10, 128, 255}));
    cast_light(d, grid, away, {255, 0, 128, 255}, 1.0f, true);
    EXPECT_EQ(away.vertices[0].colour, (cColor_rgba{0, 0, 0, 255}));
}

TEST(DomeLight, key_light_only_multiplies_an_up_facing_quad_by_the_key_colour)
{
    cMesh m;
    add_up_quad(m, 1.0f, 0.0f, {200, 100, 50, 77});
    cMDF_clr_light_dome dome = key_only_dome(8, {255, 128, 255, 255});
    dome.apply(m);
    EXPECT_EQ(dome.failed, 0);
    ASSERT_GT(m.vertices.size(), 4u);  // refined to the voxel size
    for (const cMesh_vertex& v : m.vertices) {
        // F = 1: the lit colour is the key colour itself.
        EXPECT_EQ(v.colour, (cColor_rgba{200, times(100, 128), 50, 77}));
        EXPECT_FLOAT_EQ(v.position.z, 0.0f);
    }
}

TEST(DomeLight, key_light_only_leaves_covered_vertices_black)
{
    cMesh m;
    add_up_quad(m, 10.0f, 0.0f, {200, 200, 200, 255});  // floor
    add_up_quad(m, 10.0f, 5.0f, {100, 150, 200, 255});  // roof over all of it
    cMDF_clr_light_dome dome = key_only_dome(16, {255, 255, 255, 255});
    dome.apply(m);
    EXPECT_EQ(dome.failed, 0);
    size_t floor = 0, roof = 0;
    for (const cMesh_vertex& v : m.vertices) {
        if (v.position.z < 2.5f) {
            ++floor;
            EXPECT_EQ(v.colour, (cColor_rgba{0, 0, 0, 255}));
        } else {
            ++roof;
            EXPECT_EQ(v.colour, (cColor_rgba{100, 150, 200, 255}));
        }
    }
    EXPECT_GT(floor, 4u);
    EXPECT_GT(roof, 4u);
}

TEST(DomeLight, dome_directions_add_light_and_subdivs_out_of_range_are_clamped)
{
    cMesh base = joined_cube(2, {200, 200, 200, 255});
    cMesh key_only = base;
    key_only_dome(8, {255, 255, 255, 255}).apply(key_only);
    cMesh with_dome = base;
    cMDF_clr_light_dome(8, {255, 255, 255, 255}, {255, 255, 255, 255}, 0.0f, 0.0f, 1.0f, false).apply(with_dome);
    ASSERT_EQ(key_only.vertices.size(), with_dome.vertices.size());
    size_t brighter = 0;
    for (size_t i = 0; i < key_only.vertices.size(); ++i) {
        EXPECT_GE(with_dome.vertices[i].colour.r, key_only.vertices[i].colour.r);
        if (with_dome.vertices[i].colour.r > key_only.vertices[i].colour.r) ++brighter;
    }
    EXPECT_GT(brighter, 0u);  // the sides facing the dome directions

    // Subdivs set in code beyond 196 (or below 4) run as the range's end: a
    // small quad and a lone far vertex that sets the bounds' diagonal, so
    // that only 196 or more voxels along it split the quad.
    cMesh strip;
    add_up_quad(strip, 0.01f, 0.0f, {200, 200, 200, 255});
    strip.vertices.push_back(coloured_vertex({1, 1, 1}, {200, 200, 200, 255}));
    strip.sync_mask_sizes();
    for (const auto& [outside, inside] : {std::pair{1000, 196}, std::pair{-3, 4}}) {
        cMesh a = strip, b = strip;
        key_only_dome(outside, {255, 255, 255, 255}).apply(a);
        key_only_dome(inside, {255, 255, 255, 255}).apply(b);
        ASSERT_EQ(a.vertices.size(), b.vertices.size()) << outside;
        if (inside == 196) {
            EXPECT_GT(a.vertices.size(), 5u);
        }
        EXPECT_EQ(0, std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(cMesh_vertex)));
    }
}

TEST(DomeLight, tilted_light_turns_the_mesh_back_and_blur_after_runs)
{
    cMesh base = joined_cube(2, {200, 200, 200, 255});
    cMesh m = base;
    cMDF_clr_light_dome dome(8, {255, 255, 255, 255}, {150, 180, 255, 255}, 30.0f, -45.0f, 0.25f, true);
    dome.apply(m);
    EXPECT_EQ(dome.failed, 0);
    // The first vertices are the cube's own (refinement appends new ones).
    for (size_t i = 0; i < base.vertices.size(); ++i) {
        EXPECT_NEAR(m.vertices[i].position.x, base.vertices[i].position.x, 1e-4f);
        EXPECT_NEAR(m.vertices[i].position.y, base.vertices[i].position.y, 1e-4f);
        EXPECT_NEAR(m.vertices[i].position.z, base.vertices[i].position.z, 1e-4f);
    }
    EXPECT_EQ(m.vbo_current, 0);
    cMesh empty;
    dome.apply(empty);
    EXPECT_TRUE(empty.vertices.empty());
}

TEST(DrawingStyle, fewer_than_four_strokes_leave_the_mesh_untouched)
{
    cMesh m = joined_cube(2, {200, 100, 50, 128});
    const cMesh before = m;
    cMDF_clr_drawing_renderstyle drawing;
    drawing.light_direction = {1, 0, 0};
    drawing.stroke_count = 3;
    drawing.apply(m);
    ASSERT_EQ(m.vertices.size(), before.vertices.size());
    EXPECT_EQ(0, std::memcmp(m.vertices.data(), before.vertices.data(), m.vertices.size() * sizeof(cMesh_vertex)));
    EXPECT_EQ(m.quads, before.quads);
}

TEST(DrawingStyle, no_face_in_the_band_still_finishes_and_shades)
{
    // Every normal faces the light (n . L = 1, above the band).
    cMesh m;
    add_up_quad(m, 2.0f, 0.0f, {200, 100, 50, 128});
    cMDF_clr_drawing_renderstyle drawing;
    drawing.light_direction = {0, 0, 5};  // normalised and stored back
    drawing.stroke_count = 50;
    drawing.apply(m);
    EXPECT_FLOAT_EQ(drawing.light_direction.z, 1.0f);
    ASSERT_EQ(m.vertices.size(), 4u);  // no stroke
    for (const cMesh_vertex& v : m.vertices) {
        EXPECT_FLOAT_EQ(v.position.z, -1.0f);  // one unit against the normal
        EXPECT_EQ(v.colour, (cColor_rgba{200, 100, 50, 255}));
    }
}

TEST(DrawingStyle, shading_by_the_light_facing_and_strokes_at_faces_in_the_band)
{
    // One quad per facing e = n . L, L = +z.
    const float facings[] = {1.0f, 0.3f, 0.0f, -0.2f, -0.5f, -1.0f};
    cMesh m;
    const cColor_rgba grey{200, 200, 200, 100};
    for (size_t k = 0; k < std::size(facings); ++k) {
        const float e = facings[k];
        const cVec3 n{static_cast<float>(std::sqrt(1.0 - e * e)), 0.0f, e};
        const uint32_t first = static_cast<uint32_t>(m.vertices.size());
        const float x = 10.0f * static_cast<float>(k);
        for (const cVec3& p : {cVec3{x, 0, 0}, cVec3{x + 1, 0, 0}, cVec3{x + 1, 1, 0}, cVec3{x, 1, 0}})
            m.vertices.push_back(vertex_with_normal(p, n, grey));
        m.quads.insert(m.quads.end(), {first, first + 1, first + 2, first + 3});
    }
    m.sync_mask_sizes();
    const cMesh before = m;
    random_seed_for_tests(3);
    cMDF_clr_drawing_renderstyle drawing;
    drawing.light_direction = {0, 0, 1};
    drawing.stroke_count = 4;
    drawing.apply(m);

    // e = 1 and -0.5: |e| >= 0.4 and e >= -0.95, the colour stays. e = 0.3:
    // 200 x 0.3^1.25 = 200 x 0.22202 = 44.4 -> 44. e = 0: 0^1.25 = 0.
    // e = -0.2: e^1.25 has no value below 0: black. e = -1: the white blend
    // at t = (-1 + 0.95) / -0.05 x 0.2 = 0.2, 200 x 0.8 + 255 x 0.2 = 211.
    const uint8_t expected_r[] = {200, 44, 0, 0, 200, 211};
    for (size_t k = 0; k < std::size(facings); ++k)
        for (size_t c = 0; c < 4; ++c) {
            const cMesh_vertex& v = m.vertices[4 * k + c];
            const cMesh_vertex& old = before.vertices[4 * k + c];
            EXPECT_EQ(v.colour.r, expected_r[k]) << "facing " << facings[k];
            EXPECT_EQ(v.colour.a, 255);
            EXPECT_NEAR(v.position.x, old.position.x - old.normal.x, 1e-5f);
            EXPECT_NEAR(v.position.z, old.position.z - old.normal.z, 1e-5f);
        }
    // Four strokes were placed at faces with -0.7 <= e <= 0.2 (three of the
    // six): black strips with zero normals appended after the mesh.
    ASSERT_GT(m.vertices.size(), before.vertices.size());
    for (size_t i = before.vertices.size(); i < m.vertices.size(); ++i) {
        EXPECT_EQ(m.vertices[i].colour.r, 0);
        EXPECT_EQ(m.vertices[i].normal.length(), 0.0f);
    }
    EXPECT_EQ(drawing.output.vertices.size(), 0u);  // handed over to the target
}

TEST(DrawingStyle, hatch_stroke_is_a_strip_fading_along_the_frame_z_axis)
{
    random_seed_for_tests(9);
    cMesh out;
    cCoord_frame frame;
    frame.set_from_points({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    add_hatch_stroke(out, frame, 1.0f, 4.0f);
    // (1 * 8 + 1) * k segments for k in 1..1.5: 9 to 14 quads.
    ASSERT_GE(out.face_count(), 9u);
    ASSERT_LE(out.face_count(), 14u);
    EXPECT_EQ(out.vertices.size(), 4 * out.face_count());
    EXPECT_EQ(out.vertices[0].colour, (cColor_rgba{0, 0, 0, 255}));
    for (size_t f = 1; f < out.face_count(); ++f)
        EXPECT_LE(out.vertices[4 * f].colour.a, out.vertices[4 * (f - 1)].colour.a);
    // Half widths 0.25 .. 0.5 across the frame's Y axis.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_GE(std::fabs(out.vertices[i].position.y), 0.25f);
        EXPECT_LE(std::fabs(out.vertices[i].position.y), 0.5f);
    }
    // At most w * s * k = 1 * (4 * 1.5 * 1.5) * 1.5 long.
    for (const cMesh_vertex& v : out.vertices) EXPECT_LE(v.position.length(), 13.5f + 0.5f + 1e-4f);
}

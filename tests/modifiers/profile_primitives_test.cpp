// RectTube, Tube and Chmf.Box: their records, the clamping of the stored
// values, closed shapes with the volumes their widths give, and the three
// constructions of the chamfered box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "modifiers/catalogue.h"
#include "modifiers/clone_modifiers.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/primitives.h"
#include "modifiers/profile_primitives.h"
#include "param_table.h"
#include "support/mesh_checks.h"
#include "support/test_meshes.h"

namespace {

using cModifier_ptr = std::unique_ptr<cModificator>;

constexpr float k_big = 3.4028235e38f;

cModifier_ptr from_catalogue(int32_t id) { return cModifier_ptr(g_modifier_catalogue().clone_by_id(id)); }

cMesh built(cModificator& m)
{
    cMesh mesh;
    m.apply(mesh);
    return mesh;
}

// A copy with coincident vertices merged, as the closedness checks want it.
cMesh welded(const cMesh& m)
{
    cMesh copy = m;
    copy.weld_coincident(false);
    return copy;
}

bool has_nan(const cMesh& m)
{
    for (const cMesh_vertex& v : m.vertices)
        if (std::isnan(v.position.x) || std::isnan(v.position.y) || std::isnan(v.position.z) ||
            std::isnan(v.normal.x) || std::isnan(v.normal.y) || std::isnan(v.normal.z))
            return true;
    return false;
}

// The share of corners whose normal lies on the side the face's winding
// faces (counter-clockwise seen from that side), over faces of some area.
// With a positive volume that side is the outside.
double share_of_normals_pointing_out(const cMesh& mesh)
{
    int checked = 0, out = 0;
    for (size_t i = 0; i + 3 < mesh.quads.size(); i += 4) {
        const uint32_t* q = &mesh.quads[i];
        const cVec3 face = vec3_cross(mesh.vertices[q[2]].position - mesh.vertices[q[0]].position,
                                      mesh.vertices[q[3]].position - mesh.vertices[q[1]].position);
        if (vec3_dot(face, face) < 1e-12f) continue;
        for (int k = 0; k < 4; ++k) {
            ++checked;
            if (vec3_dot(face, mesh.vertices[q[k]].normal) > 0.0f) ++out;
        }
    }
    return checked ? static_cast<double>(out) / checked : 0.0;
}

cMDF_create_tubepro rect_tube(float wxo, float wyo, float wxi, float wyi, float h, float co, float ci, float ro,
                              float ri, int32_t segments, const cCoord_frame& frame = cCoord_frame())
{
    cMDF_create_tubepro t(frame);
    t.width_x_outer = wxo;
    t.width_y_outer = wyo;
    t.width_x_inner = wxi;
    t.width_y_inner = wyi;
    t.height = h;
    t.chamfer_outer = co;
    t.chamfer_inner = ci;
    t.rounding_outer = ro;
    t.rounding_inner = ri;
    t.rounding_segments = segments;
    return t;
}

} // namespace

// ---- records -----------------------------------------------------------------------

TEST(profile_primitives, catalogue_entries_carry_their_records_texts_and_slots)
{
    struct cRow {
        int32_t id;
        const char* name;
        int slot;
        std::vector<cParam_row> params;
        const char* description;
    };
    const cRow rows[] = {
        {1007,
         "Tube",
         3,
         {
             {'f', 0, "radius outer", 1, 0, k_big},
             {'f', 1, "radius inner", 0.5f, 0, k_big},
             {'f', 2, "height", 1, 0, k_big},
             {'f', 3, "chamfer", 1, 0, 20},
             {'i', 0, "segments radial", 8, 0, 32}
         },
         "tube ch."},
        {1006,
         "Chmf.Box",
         6,
         {
             {'f', 0, "x scale", 1, 0, k_big},
             {'f', 1, "y scale", 1, 0, k_big},
             {'f', 2, "z scale", 1, 0, k_big},
             {'f', 3, "chamfer", 1, 0, 20},
             {'i', 0, "chamfer segments", 0, 0, 16},
             {'i', 1, "x segments", 0, 0, 32},
             {'i', 2, "y segments", 0, 0, 32},
             {'i', 3, "z segments", 0, 0, 32}
         },
         "chamfered box"},
        {1008,
         "RectTube",
         7,
         {
             {'f', 0, "width x (outer)", 120, 0, 200},
             {'f', 1, "width y (outer)", 120, 0, 200},
             {'f', 2, "width x (inner)", 30, 0, 200},
             {'f', 3, "width y (inner)", 50, 0, 200},
             {'f', 4, "height", 20, 0, 200},
             {'f', 5, "chamfer (outer)", 2, 0, 10},
             {'f', 6, "chamfer (inner)", 2, 0, 10},
             {'f', 7, "rounding (outer)", 5, 0, 200},
             {'f', 8, "rounding (inner)", 5, 0, 200},
             {'i', 0, "rounding segments", 2, 0, 32}
         },
         ""},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(kind_row_in_slot(row.id, row.slot));
        cModifier_ptr m = from_catalogue(row.id);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->name, row.name);
        EXPECT_STREQ(m->parent_name, "Create");
        EXPECT_EQ(m->parent_id, 0);
        EXPECT_EQ(m->place_gizmo_at_target, 0);
        EXPECT_EQ(m->help_input_kind(), 0);
        text256 text;
        EXPECT_STREQ(m->description(text), row.description);
        EXPECT_STREQ(m->category_description(text), "Creates new mesh, simple primivite:");
        expect_params(*m, row.params);
    }
}

TEST(profile_primitives, rect_tube_parameters_are_its_fields_and_a_clone_binds_its_own)
{
    cMDF_create_tubepro t;
    EXPECT_EQ(t.loop_profile, 1);
    EXPECT_EQ(t.full_profile, 1);
    for (const cVec3* p : t.corner_refs) EXPECT_EQ(p, nullptr);
    float* fields[] = {&t.width_x_outer, &t.width_y_outer, &t.width_x_inner, &t.width_y_inner, &t.height,
                       &t.chamfer_outer, &t.chamfer_inner, &t.rounding_outer, &t.rounding_inner};
    for (uint32_t i = 0; i < 9; ++i) {
        t.float_params[i].set(100.0f + static_cast<float>(i));
        EXPECT_EQ(*fields[i], 100.0f + static_cast<float>(i)) << i;
    }
    t.int_params[0].set(7);
    EXPECT_EQ(t.rounding_segments, 7);

    const cVec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int k = 0; k < 4; ++k) t.corner_refs[k] = &corners[k];
    t.loop_profile = 0;
    t.full_profile = 0;
    t.enabled = 0;
    t.gizmo.set_at_point({1, 2, 3});
    std::unique_ptr<cModificator> copy(t.clone());
    auto* c = dynamic_cast<cMDF_create_tubepro*>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->loop_profile, 1);
    EXPECT_EQ(c->full_profile, 1);
    EXPECT_EQ(c->enabled, 0);
    expect_near(c->gizmo.origin, {1, 2, 3}, 0.0f);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c->corner_refs[k], &corners[k]);
    EXPECT_EQ(c->rounding_segments, 7);
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(c->float_params[i].get(), 100.0f + static_cast<float>(i)) << i;
    // The clone's records read and write the clone's fields, not the source's.
    c->float_params[4].set(5.0f);
    c->int_params[0].set(3);
    EXPECT_EQ(c->height, 5.0f);
    EXPECT_EQ(t.height, 104.0f);
    EXPECT_EQ(c->rounding_segments, 3);
    EXPECT_EQ(t.rounding_segments, 7);
}

TEST(profile_primitives, sizes_scale_and_set_height_writes_float_two)
{
    cMDF_create_tube tube(cCoord_frame(), 2, 1, 3, 2.0f, 0.5f, 6);
    const float tube_values[] = {4, 2, 6, 1};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(tube.float_params[i].get(), tube_values[i]) << i;
    EXPECT_EQ(tube.int_params[0].get(), 6);
    tube.scale_size_params(0.5f);
    const float tube_scaled[] = {2, 1, 3, 1};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(tube.float_params[i].get(), tube_scaled[i]) << i;
    tube.set_height(7.0f);
    EXPECT_EQ(tube.float_params[2].get(), 7.0f);

    cMDF_create_box_chamfered box(cCoord_frame(), 1, 2, 3, 2.0f, 0.25f, 4, 5, 6, 7);
    const float box_values[] = {2, 4, 6, 0.5f};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(box.float_params[i].get(), box_values[i]) << i;
    const int32_t box_ints[] = {4, 5, 6, 7};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(box.int_params[i].get(), box_ints[i]) << i;
    box.scale_size_params(3.0f);
    const float box_scaled[] = {6, 12, 18, 0.5f};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(box.float_params[i].get(), box_scaled[i]) << i;
    box.set_height(9.0f);
    EXPECT_EQ(box.float_params[2].get(), 9.0f);
}

TEST(profile_primitives, help_presets_set_the_named_values)
{
    cMDF_create_tubepro t;
    t.help_preset_start();
    const float start[] = {1, 1, 0.1f, 0.1f, 0.05f, 0.05f, 0.05f, 0.2f, 0.2f};
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(t.float_params[i].get(), start[i]) << i;
    EXPECT_EQ(t.rounding_segments, 4);
    t.help_preset_end();
    const float end[] = {1, 1, 0.5f, 0.5f, 1, 0.05f, 0.05f, 0.2f, 0.2f};
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(t.float_params[i].get(), end[i]) << i;
    EXPECT_EQ(t.rounding_segments, 2);

    cMDF_create_tube tube;
    tube.float_params[0].set(9);
    tube.help_preset_start();
    const float tube_start[] = {1, 0.5f, 0, 0.025f};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(tube.float_params[i].get(), tube_start[i]) << i;
    tube.help_preset_end();
    const float tube_end[] = {1, 0.5f, 1, 0.025f};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(tube.float_params[i].get(), tube_end[i]) << i;
    EXPECT_EQ(tube.int_params[0].get(), 8);

    cMDF_create_box_chamfered box;
    box.help_preset_start();
    const float box_start[] = {1, 1, 0, 0.1f};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(box.float_params[i].get(), box_start[i]) << i;
    box.help_preset_end();
    const float box_end[] = {1, 1, 1, 0.1f};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(box.float_params[i].get(), box_end[i]) << i;
}

// ---- RectTube ------------------------------------------------------------------------

TEST(profile_primitives, rect_tubes_without_roundings_or_chamfers_enclose_their_widths)
{
    struct cRow {
        float wxo, wyo, wxi, wyi, h;
        int32_t segments;
    };
    const cRow rows[] = {
        {4, 3, 2, 1, 2, 0},  // hollow, straight corners
        {4, 3, 2, 1, 2, 3},  // hollow, corners of zero radius with segments
        {5, 2, 1, 0.5f, 1, 1},
        {4, 3, 0, 0, 2, 0},  // solid, capped at both ends
        {4, 3, 0, 0, 2, 2},
    };
    for (const cRow& r : rows) {
        SCOPED_TRACE(testing::Message() << r.wxo << " x " << r.wyo << " / " << r.wxi << " x " << r.wyi << " h "
                                        << r.h << " segs " << r.segments);
        cMDF_create_tubepro t = rect_tube(r.wxo, r.wyo, r.wxi, r.wyi, r.h, 0, 0, 0, 0, r.segments);
        const cMesh mesh = built(t);
        ASSERT_FALSE(mesh.quads.empty());
        EXPECT_FALSE(t.failed);
        EXPECT_FALSE(has_nan(mesh));
        const cMesh closed = welded(mesh);
        EXPECT_TRUE(mesh_is_edge_manifold(closed));
        const double expected = (static_cast<double>(r.wxo) * r.wyo - static_cast<double>(r.wxi) * r.wyi) * r.h;
        EXPECT_NEAR(mesh_signed_volume(closed), expected, 1e-4 * expected);
        EXPECT_EQ(share_of_normals_pointing_out(mesh), 1.0);
        const cBox_bounds box = mesh.bounds(false);
        expect_near(box.min, {-r.wxo / 2, -r.wyo / 2, -r.h / 2}, 1e-5f, "min");
        expect_near(box.max, {r.wxo / 2, r.wyo / 2, r.h / 2}, 1e-5f, "max");
    }
}

TEST(profile_primitives, rounded_and_chamfered_rect_tubes_are_closed_with_outward_normals)
{
    struct cRow {
        float wxo, wyo, wxi, wyi, h, co, ci, ro, ri;
        int32_t segments;
    };
    const cRow rows[] = {
        {120, 120, 30, 50, 20, 2, 2, 5, 5, 2},  // the catalogue defaults
        {1, 1, 0.5f, 0.5f, 1, 0.05f, 0.05f, 0.2f, 0.2f, 2},
        {2, 1, 0, 0, 1, 0.1f, 0, 0.3f, 0, 4},  // solid
    };
    for (const cRow& r : rows) {
        SCOPED_TRACE(testing::Message() << r.wxo << " x " << r.wyo << " / " << r.wxi << " x " << r.wyi);
        cMDF_create_tubepro t = rect_tube(r.wxo, r.wyo, r.wxi, r.wyi, r.h, r.co, r.ci, r.ro, r.ri, r.segments);
        const cMesh mesh = built(t);
        ASSERT_FALSE(mesh.quads.empty());
        EXPECT_FALSE(has_nan(mesh));
        const cMesh closed = welded(mesh);
        EXPECT_TRUE(mesh_is_edge_manifold(closed));
        // Rounded corners and chamfers only take volume away from the plain tube.
        const double plain = (static_cast<double>(r.wxo) * r.wyo - static_cast<double>(r.wxi) * r.wyi) * r.h;
        const double volume = mesh_signed_volume(closed);
        EXPECT_GT(volume, 0.5 * plain);
        EXPECT_LT(volume, plain);
        EXPECT_EQ(share_of_normals_pointing_out(mesh), 1.0);
    }
}

TEST(profile_primitives, rect_tube_clamps_its_stored_values_in_order)
{
    // Rounding inner against the inner widths as given (before they are
    // clamped), rounding outer against the outer widths less the outer
    // chamfer, then the inner widths against the outer widths less both rims.
    // Outer 4 x 3, inner 10 x 2.5, chamfers 0.5 and 0.25, roundings 9:
    // rounding inner 0.499 x 2.5 = 1.2475; rounding outer 0.499 x 3 - 0.5 =
    // 0.997; both rims 2 x (0.25 + 0.5) = 1.5, so the inner widths become
    // 4 - 1.5 = 2.5 and 3 - 1.5 = 1.5.
    cMDF_create_tubepro t = rect_tube(4, 3, 10, 2.5f, 1, 0.5f, 0.25f, 9, 9, 1);
    const cMesh mesh = built(t);
    EXPECT_FLOAT_EQ(t.rounding_inner, 1.2475f);
    EXPECT_FLOAT_EQ(t.rounding_outer, 0.997f);
    EXPECT_EQ(t.width_x_inner, 2.5f);
    EXPECT_EQ(t.width_y_inner, 1.5f);
    // The parameters show the clamped values.
    EXPECT_EQ(t.float_params[2].get(), 2.5f);
    EXPECT_EQ(t.float_params[3].get(), 1.5f);
    EXPECT_FALSE(mesh.quads.empty());

    // Values inside their limits are kept as they are.
    cMDF_create_tubepro kept = rect_tube(4, 3, 2, 1, 1, 0.1f, 0.1f, 0.3f, 0.2f, 1);
    built(kept);
    EXPECT_EQ(kept.rounding_inner, 0.2f);
    EXPECT_EQ(kept.rounding_outer, 0.3f);
    EXPECT_EQ(kept.width_x_inner, 2.0f);
    EXPECT_EQ(kept.width_y_inner, 1.0f);
}

TEST(profile_primitives, rect_tube_without_outer_width_adds_nothing)
{
    for (const float w : {0.0f, -1.0f, std::nanf("")}) {
        SCOPED_TRACE(w);
        cMDF_create_tubepro a = rect_tube(w, 3, 1, 1, 1, 0, 0, 0, 0, 0);
        cMDF_create_tubepro b = rect_tube(3, w, 1, 1, 1, 0, 0, 0, 0, 0);
        cMesh target = closed_box({0, 0, 0}, {1, 1, 1});
        const cMesh before = target;
        a.apply(target);
        b.apply(target);
        EXPECT_TRUE(same_geometry(target, before));
        // Nothing was clamped either.
        EXPECT_EQ(a.width_x_inner, 1.0f);
    }
}

TEST(profile_primitives, an_inner_width_below_the_smallest_normal_float_makes_a_solid_block)
{
    cMDF_create_tubepro t = rect_tube(2, 2, 1e-39f, 1, 1, 0, 0, 0, 0, 0);
    const cMesh closed = welded(built(t));
    EXPECT_TRUE(mesh_is_edge_manifold(closed));
    EXPECT_NEAR(mesh_signed_volume(closed), 4.0, 1e-4);
    // Capped: the centre lies inside.
    EXPECT_NEAR(mesh_winding_number(closed, {0, 0, 0}), 1.0, 1e-3);
}

TEST(profile_primitives, a_hollow_tube_leaves_its_axis_outside)
{
    cMDF_create_tubepro t = rect_tube(2, 2, 1, 1, 1, 0.1f, 0.1f, 0.2f, 0.2f, 2);
    const cMesh closed = welded(built(t));
    EXPECT_NEAR(mesh_winding_number(closed, {0, 0, 0}), 0.0, 1e-3);
    EXPECT_NEAR(mesh_winding_number(closed, {0.75f, 0, 0}), 1.0, 1e-3);
}

TEST(profile_primitives, rect_tube_follows_its_gizmo_frame)
{
    cCoord_frame frame;
    frame.set_at_point({1, -2, 3});
    frame.rotate_own_axes(20, 30, 40);
    cMDF_create_tubepro at_origin = rect_tube(2, 1, 1, 0.5f, 1, 0.1f, 0.1f, 0.2f, 0.2f, 2);
    cMDF_create_tubepro moved = rect_tube(2, 1, 1, 0.5f, 1, 0.1f, 0.1f, 0.2f, 0.2f, 2, frame);
    const cMesh a = built(at_origin), b = built(moved);
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    const cMesh closed = welded(b);
    EXPECT_TRUE(mesh_is_edge_manifold(closed));
    EXPECT_NEAR(mesh_signed_volume(closed), mesh_signed_volume(welded(a)), 1e-4);
    EXPECT_EQ(share_of_normals_pointing_out(b), 1.0);
    // The moved tube in the frame's local coordinates is the tube built at
    // the default frame (which is not mapped: its coordinates are local).
    for (size_t i = 0; i < a.vertices.size(); i += 7)
        expect_near(frame.to_local(b.vertices[i].position), a.vertices[i].position, 1e-4f, std::to_string(i));
}

TEST(profile_primitives, rect_tube_on_corner_references_follows_the_quadrilateral)
{
    const cVec3 corners[4] = {{3, 1, 0}, {-3, 1, 0}, {-3, -1, 0}, {3, -1, 0}};
    cMDF_create_tubepro t = rect_tube(1, 1, 0, 0, 2, 0, 0, 0, 0, 0);
    for (int k = 0; k < 4; ++k) t.corner_refs[k] = &corners[k];
    const cMesh mesh = built(t);
    ASSERT_FALSE(mesh.vertices.empty());
    const cBox_bounds box = mesh.bounds(false);
    expect_near(box.min, {-3, -1, -1}, 1e-5f);
    expect_near(box.max, {3, 1, 1}, 1e-5f);
}

// ---- Tube ----------------------------------------------------------------------

TEST(profile_primitives, tube_swaps_an_inner_radius_above_the_outer_one)
{
    cMDF_create_tube tube(cCoord_frame(), 0.5f, 0.8f, 1.0f, 1.0f, 0.05f, 8);
    const cMesh mesh = built(tube);
    EXPECT_EQ(tube.float_params[0].get(), 0.8f);
    EXPECT_EQ(tube.float_params[1].get(), 0.5f);
    EXPECT_TRUE(tube.output.vertices.empty());
    const cMesh closed = welded(mesh);
    EXPECT_TRUE(mesh_is_edge_manifold(closed));
    // The outer diameter is "radius outer"; the axis lies outside the wall.
    const cBox_bounds box = mesh.bounds(false);
    EXPECT_NEAR(box.size().x, 0.8f, 1e-4f);
    EXPECT_NEAR(box.size().y, 0.8f, 1e-4f);
    EXPECT_NEAR(box.size().z, 1.0f, 1e-5f);
    EXPECT_NEAR(mesh_winding_number(closed, {0, 0, 0}), 0.0, 1e-3);
    EXPECT_NEAR(mesh_winding_number(closed, {0.325f, 0, 0}), 1.0, 1e-3);
}

TEST(profile_primitives, a_tube_without_segments_is_a_square_on_the_axes)
{
    cMDF_create_tube tube(cCoord_frame(), 1.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0);
    const cMesh mesh = built(tube);
    ASSERT_FALSE(mesh.vertices.empty());
    const cBox_bounds box = mesh.bounds(false);
    // Corners rounded as far as they go with one straight step each make a
    // diamond (points half a width out on the axes); the 45-degree turn
    // stands it on its sides again, every point near a corner of a square.
    EXPECT_NEAR(box.size().x, 0.70710678f, 2e-3f);
    EXPECT_NEAR(box.size().y, 0.70710678f, 2e-3f);
    for (const cMesh_vertex& v : mesh.vertices)
        EXPECT_NEAR(std::fabs(v.position.x), std::fabs(v.position.y), 2e-3f);
    EXPECT_TRUE(mesh_is_edge_manifold(welded(mesh)));
}

// ---- Chmf.Box ------------------------------------------------------------------------

TEST(profile_primitives, chamfered_box_without_chamfer_is_the_separate_sided_box)
{
    cMDF_create_box_chamfered chamfered(cCoord_frame(), 1, 2, 3, 1.0f, 0.0f, 3, 2, 2, 2);
    cMDF_create_box box(cCoord_frame(), 1, 2, 3, 1, 1, 1, 1.0f, true);
    EXPECT_TRUE(same_geometry(built(chamfered), built(box)));
}

TEST(profile_primitives, chamfer_radius_is_at_most_half_the_smallest_side)
{
    struct cRow {
        float x, y, z, chamfer, radius;
    };
    const cRow rows[] = {{1, 1, 1, 5, 0.5f}, {1, 1, 1, 1, 0.5f}, {2, 3, 4, 0.25f, 0.25f}, {2, 3, 0.4f, 1, 0.2f}};
    for (const cRow& r : rows) {
        cMDF_create_box_chamfered box(cCoord_frame(), r.x, r.y, r.z, 1.0f, r.chamfer, 0, 0, 0, 0);
        EXPECT_EQ(box.chamfer_radius(), r.radius) << r.x << " " << r.y << " " << r.z << " " << r.chamfer;
    }
}

TEST(profile_primitives, chamfered_box_of_the_catalogue_defaults_is_the_block_with_a_negative_rounding)
{
    cModifier_ptr m = from_catalogue(1006);
    ASSERT_NE(m, nullptr);
    auto* box = dynamic_cast<cMDF_create_box_chamfered*>(m.get());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->chamfer_radius(), 0.5f);
    cMDF_create_tubepro block = box->chamfered_block(box->chamfer_radius());
    const cMesh alone = built(block);
    // 0.499 x 1 - 0.5: the rounded outline receives it unchanged.
    EXPECT_NEAR(block.rounding_outer, -0.001f, 1e-7f);
    EXPECT_EQ(block.chamfer_outer, 0.5f);

    const cMesh mesh = built(*box);
    EXPECT_TRUE(same_geometry(mesh, alone));
    const cBox_bounds bounds = mesh.bounds(false);
    expect_near(bounds.min, {-0.5f, -0.5f, -0.5f}, 1e-3f);
    expect_near(bounds.max, {0.5f, 0.5f, 0.5f}, 1e-3f);
    EXPECT_FALSE(has_nan(mesh));
}

TEST(profile_primitives, chamfered_box_shapes_are_closed_and_fill_their_box)
{
    struct cRow {
        float x, y, z, chamfer;
        int32_t segments, sx, sy, sz;
    };
    const cRow rows[] = {
        {2, 1.5f, 1, 0.2f, 0, 0, 0, 0},  // RectTube block
        {2, 1.5f, 1, 0.2f, 0, 2, 1, 3},  // block with flat-side cuts
        {2, 1.5f, 1, 0.2f, 3, 0, 0, 0},  // rounded sphere stretched into the box
        {2, 1.5f, 1, 0.2f, 2, 0, 0, 0},  // an odd sphere: no vertex on the face centres
        {1, 1, 1, 5, 3, 0, 0, 0},        // r 0.5: the plain sphere
    };
    for (const cRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "chamfer " << r.chamfer << " segments " << r.segments << " cuts " << r.sx
                                        << r.sy << r.sz);
        cMDF_create_box_chamfered box(cCoord_frame(), r.x, r.y, r.z, 1.0f, r.chamfer, r.segments, r.sx, r.sy, r.sz);
        const cMesh mesh = built(box);
        ASSERT_FALSE(mesh.quads.empty());
        EXPECT_FALSE(box.failed);
        EXPECT_FALSE(has_nan(mesh));
        const cMesh closed = welded(mesh);
        EXPECT_TRUE(mesh_is_edge_manifold(closed));
        const double full = static_cast<double>(r.x) * r.y * r.z;
        const double volume = mesh_signed_volume(closed);
        EXPECT_GT(volume, 0.4 * full);
        EXPECT_LT(volume, full * 1.0001);
        const cBox_bounds bounds = mesh.bounds(false);
        // A sphere of an odd segment count has no vertex where its sides are
        // furthest out, so its box falls a little short.
        const float odd = r.segments > 0 && (r.segments + 1) % 2 == 1 ? 0.05f : 0.0f;
        expect_near(bounds.size(), {r.x - odd / 2, r.y - odd / 2, r.z - odd / 2}, 2e-3f + odd / 2);
    }
}

TEST(profile_primitives, chamfered_box_cuts_add_faces_only_to_the_new_box)
{
    // What the target held is neither cut nor welded by the chamfered box.
    cMesh target = closed_box({-1, -1, -1}, {1, 1, 1});
    const cMesh before = target;
    cMDF_create_box_chamfered box(cCoord_frame(), 1, 1, 1, 1.0f, 0.1f, 2, 3, 3, 3);
    box.apply(target);
    ASSERT_GT(target.vertices.size(), before.vertices.size());
    for (size_t i = 0; i < before.vertices.size(); ++i)
        EXPECT_EQ(0, std::memcmp(&target.vertices[i], &before.vertices[i], sizeof(cMesh_vertex))) << i;
    for (size_t i = 0; i < before.quads.size(); ++i) EXPECT_EQ(target.quads[i], before.quads[i]) << i;
}

// The volume of a box of X × Y × Z with every edge rounded by r: the inner
// box, its six faces pushed out by r, twelve quarter cylinders and eight
// eighth spheres.
double rounded_box_volume(double x, double y, double z, double r)
{
    const double a = x - 2.0 * r, b = y - 2.0 * r, c = z - 2.0 * r;
    const double pi = 3.14159265358979323846;
    return a * b * c + 2.0 * r * (a * b + a * c + b * c) + pi * r * r * (a + b + c) + 4.0 / 3.0 * pi * r * r * r;
}

TEST(profile_primitives, flat_side_cuts_keep_the_rounded_chamfered_box_closed_with_its_volume)
{
    // The stretched sphere is cut on its flat sides: the fragments must be wound
    // like the faces around them, and planar cuts leave the volume as it was.
    struct cRow {
        float x, y, z, chamfer;
        int32_t segments, sx, sy, sz;
        bool near_rounded_box;  // an even sphere of enough segments: within 1 %
    };
    const cRow rows[] = {
        {2, 1.5f, 1, 0.2f, 3, 1, 0, 0, true},
        {2, 1.5f, 1, 0.2f, 3, 0, 1, 0, true},
        {2, 1.5f, 1, 0.2f, 3, 0, 0, 1, true},
        {2, 1.5f, 1, 0.2f, 3, 2, 1, 3, true},
        {2, 1.5f, 1, 0.05f, 7, 4, 5, 6, true},
        {3, 2, 1, 0.3f, 5, 8, 8, 8, true},
        {2, 1.5f, 1, 0.2f, 2, 1, 0, 0, false},  // an odd sphere: its flat sides sit inside the box
        {1, 1, 1, 0.2f, 1, 1, 1, 1, false},     // the coarsest sphere
        {2, 1.5f, 1, 0.6f, 3, 2, 2, 1, false},  // r 0.5: no flat side in z, the z cut meets the equator
    };
    for (const cRow& r : rows) {
        SCOPED_TRACE(testing::Message() << "chamfer " << r.chamfer << " segments " << r.segments << " cuts " << r.sx
                                        << r.sy << r.sz);
        cMDF_create_box_chamfered uncut(cCoord_frame(), r.x, r.y, r.z, 1.0f, r.chamfer, r.segments, 0, 0, 0);
        cMDF_create_box_chamfered cut(cCoord_frame(), r.x, r.y, r.z, 1.0f, r.chamfer, r.segments, r.sx, r.sy, r.sz);
        const cMesh plain = built(uncut), mesh = built(cut);
        ASSERT_FALSE(cut.failed);
        ASSERT_GT(mesh.face_count(), plain.face_count());
        const cMesh closed = welded(mesh);
        const cEdge_manifold_report report = edge_manifold_report(closed);
        EXPECT_TRUE(report.manifold()) << report.describe();
        const double before = mesh_signed_volume(welded(plain)), after = mesh_signed_volume(closed);
        EXPECT_GT(before, 0.0);
        EXPECT_NEAR(after, before, 1e-4 * before);
        if (r.near_rounded_box) {
            const double expected = rounded_box_volume(r.x, r.y, r.z, cut.chamfer_radius());
            EXPECT_NEAR(after, expected, 0.01 * expected);
        }
        // The normals face out, as the winding does.
        EXPECT_EQ(share_of_normals_pointing_out(mesh), 1.0);
    }
}

// With odd x and y cut counts the block's caps are cut by x = 0 and then
// y = 0. The first cut puts a vertex at the cap centre, on a diagonal of the
// cap faces; the second plane then passes through that corner and crosses
// the opposite edge: the face must be split from the corner, or its
// neighbour's split leaves a crack (12 open edges for cuts 1, 1, 0).
TEST(profile_primitives, block_cuts_through_the_cap_centre_keep_it_closed)
{
    cMDF_create_box_chamfered box(cCoord_frame(), 2, 1.5f, 1, 1.0f, 0.2f, 0, 1, 1, 0);
    const cEdge_manifold_report report = edge_manifold_report(welded(built(box)));
    EXPECT_TRUE(report.manifold()) << report.describe();
}

namespace {

cMesh rect_tube_mesh(float wxo, float wyo, float wxi, float wyi, float h, float co, float ci, float ro, float ri,
                     int32_t segments)
{
    cMDF_create_tubepro t = rect_tube(wxo, wyo, wxi, wyi, h, co, ci, ro, ri, segments);
    return built(t);
}

// The catalogue RectTube with other inner widths.
cMesh catalogue_tube(float inner_x, float inner_y)
{
    cModifier_ptr m = from_catalogue(1008);
    auto* t = dynamic_cast<cMDF_create_tubepro*>(m.get());
    if (!t) return cMesh();
    t->width_x_inner = inner_x;
    t->width_y_inner = inner_y;
    return built(*t);
}

} // namespace

// Where the inner widths plus both rims make the outer width on an axis
// (clamped there or given so), the inner rim ring runs on the outer one
// along the two sides across that axis: the rim there has no width. The
// faces along such a side must share their edges (no face of no area left
// out, no T-junction), and without chamfers the inner wall, lying on the
// outer wall there, goes with the part of the outer wall under it.
TEST(profile_primitives, rims_of_no_width_keep_the_tube_closed)
{
    struct cRow {
        const char* name;
        cMesh (*build)();
        // By hand where the outline is exact; 0: nothing is added; below 0:
        // only a positive volume is asked for.
        double volume;
    };
    // The catalogue RectTube: outer 120 x 120, inner 30 x 50, height 20,
    // chamfers 2, roundings 5, 2 rounding segments.
    // Inner x 130 and 112 both end at 120 - 2 x (2 + 2) = 112. Each corner is
    // three 30-degree chords of radius 5, which take r^2 = 25 off the ring's
    // rectangle; between rings the solid is a prismatoid, h/6 (A0 + 4 Am +
    // A1). Outside: 16 x 14375 + 2 x 2/6 (14375 + 4 x 13899 + 13431)
    // = 285601.33; the hole for inner 112 x 50: 16 x 5575 + 2 x 2/6 (5575 +
    // 4 x 5903 + 6239) = 112817.33; for 112 x 112: 16 x 12519 + 2 x 2/6
    // (12519 + 4 x 12971 + 13431) = 252193.33.
    const cRow rows[] = {
        {"catalogue, inner x 130", [] { return catalogue_tube(130, 50); }, 172784.0},
        {"catalogue, inner x 112", [] { return catalogue_tube(112, 50); }, 172784.0},
        // Inner 3 x 1 after the clamp, chamfers 0.25, no rounding: the
        // outside 4 x 3 x 0.5 + 2 x 0.25/6 (12 + 4 x 3.75 x 2.75 + 3.5 x 2.5)
        // less the hole 3 x 1 x 0.5 + 2 x 0.25/6 (3 + 4 x 3.25 x 1.25 + 3.5 x 1.5).
        {"chamfered, no rounding", [] { return rect_tube_mesh(4, 3, 10, 1, 1, 0.25f, 0.25f, 0, 0, 1); }, 7.625},
        // No rims: two blocks of 4 x 1 x 1 on either side of the hole.
        {"no chamfers, inner x = outer x", [] { return rect_tube_mesh(4, 3, 5, 1, 1, 0, 0, 0, 0, 1); }, 8.0},
        {"no chamfers, inner = outer", [] { return rect_tube_mesh(4, 3, 5, 4, 1, 0, 0, 0, 0, 1); }, 0.0},
        {"chamfered and rounded", [] { return rect_tube_mesh(4, 3, 10, 1, 1, 0.25f, 0.25f, 0.5f, 0.3f, 2); }, -1.0},
        // 1 - 2 x (0.025 + 0.025) = 0.9 on both axes.
        {"Tube, inner 0.9",
         [] {
             cMDF_create_tube tube(cCoord_frame(), 1.0f, 0.9f, 1.0f, 1.0f, 0.025f, 8);
             return built(tube);
         },
         -1.0},
        // Hole 1: the inner widths are the bolt's, clamped by both rims.
        {"Bolts, hole 1",
         [] {
             cMDF_bolts bolts;
             bolts.float_params[5].set(1.0f);
             return built(bolts);
         },
         -1.0},
        // The inner rounding is clamped against the inner widths as given,
        // so the inner rings' corners (radius 1.2475 on 2.5 x 1.5, 1 on the
        // rim) differ from the outer ones (0.997) on both axes.
        {"both axes, other corner radii", [] { return rect_tube_mesh(4, 3, 10, 2.5f, 1, 0.5f, 0.25f, 9, 9, 1); }, -1.0},
        {"catalogue, inner 130 x 130", [] { return catalogue_tube(130, 130); }, 33408.0},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(row.name);
        const cMesh mesh = row.build();
        EXPECT_FALSE(has_nan(mesh));
        if (row.volume == 0.0) {
            EXPECT_TRUE(mesh.quads.empty());
            EXPECT_TRUE(mesh.vertices.empty());
            continue;
        }
        ASSERT_FALSE(mesh.quads.empty());
        const cMesh closed = welded(mesh);
        const cEdge_manifold_report report = edge_manifold_report(closed);
        EXPECT_TRUE(report.manifold()) << report.describe();
        const double volume = mesh_signed_volume(closed);
        if (row.volume > 0.0)
            EXPECT_NEAR(volume, row.volume, 1e-6 * row.volume);
        else
            EXPECT_GT(volume, 0.0);
    }
}

// The transform modifiers, taken as the program takes them: cloned by id
// from the catalogue (or built with the constructors other code uses).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <typeinfo>
#include <vector>

#include "foundation/progress.h"
#include "mesh/mesh_memory.h"
#include "modifiers/catalogue.h"
#include "modifiers/modifier_services.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/transforms.h"
#include "support/recorders.h"
#include "support/mesh_checks.h"
#include "support/test_meshes.h"
#include "param_table.h"

namespace {

// Wraps the raw pointer from clone_by_id in a unique_ptr at once, so the clone is freed however
// the test ends. The result can be tested for null, and the callers do that with ASSERT_NE before
// they dereference it.
std::unique_ptr<cModificator> from_catalogue(int32_t id)
{
    return std::unique_ptr<cModificator>(g_modifier_catalogue().clone_by_id(id));
}

// Reads the parameters in record order, so comparing the result with a literal list checks the
// count, the order and the exact values in one go. A kind without float parameters gives an empty
// list.
std::vector<float> float_values(const cModificator& m)
{
    std::vector<float> v;
    for (const cParam_float& p : m.float_params.records) v.push_back(p.get());
    return v;
}

// Registers itself for its own lifetime, so it has to be a local of the test that needs it. Use
// one at a time: the destructor installs nullptr whatever is installed by then, so the end of a
// second instance would also disconnect the first.
class cFake_tool_services : public cModifier_services {
public:
    cFake_tool_services() { install_modifier_services(this); }
    ~cFake_tool_services() override { install_modifier_services(nullptr); }
    // Returns the field as it is at the moment of the call, so a test can change `tool` between
    // two applies without installing the services again.
    uint8_t tool_mode() override { return tool; }
    uint8_t tool = 0;
};

constexpr int32_t k_transform_ids[] = {5001, 5002, 5003, 5004, 5005, 6001, 5006};
// Leaves out 5005 and 6001, which have no neutral setting: a swap of Y and Z changes the mesh
// without any parameter, and Center moves it unless the box centre is already at the gizmo.
constexpr int32_t k_own_apply_ids[] = {5001, 5002, 5003, 5004, 5006};

} // namespace

TEST(transform_modifiers, catalogue_entries_carry_their_names_parameters_and_texts)
{
    struct Param {
        const char* name;
        float value, min, max;
    };
    struct Row {
        int32_t id;
        const char* name;
        std::vector<Param> floats;
        std::vector<const char*> bools;  // each 0 in 0..1
        uint8_t show_preview, place_gizmo_at_target;
        int help_input_kind;
        const char* description;
    };
    // The first is the largest finite float, the second half of it. Offsets may use the whole
    // range in both directions, while factors start at 0 and so can't turn negative.
    const float big = 3.4028235e38f, factor = 1.7014117e38f;
    // The three numbers after the switches are show_preview, place_gizmo_at_target and
    // help_input_kind. Mirror is the only row with the preview on, and Center the only one that
    // doesn't ask for the gizmo at the target.
    const Row rows[] = {
        {5001, "Move", {{"x", 0, -big, big}, {"y", 0, -big, big}, {"z", 0, -big, big}}, {}, 0, 1, 1,
         "Moves object by x,y,z axises"},
        {5002, "Rotate", {{"x", 0, -360, 360}, {"y", 0, -360, 360}, {"z", 0, -360, 360}}, {}, 0, 1, 1,
         "Rotates object by x,y,z axises"},
        {5003, "Scale", {{"x", 1, 0, factor}, {"y", 1, 0, factor}, {"z", 1, 0, factor}}, {}, 0, 1, 1,
         "Scale object by x,y,z axises"},
        {5004, "Radius", {{"multiply", 1, 0, factor}, {"add to multiplier", 0, 0, factor}}, {}, 0, 1, 1,
         "Scale object by all axises together"},
        {5005, "Swap YZ World", {}, {}, 0, 1, 3,
         "Swap Y and Z coordinates of vertices. May be useful after import mesh from another 3d software."},
        {6001, "Center", {}, {}, 0, 0, 3, "Allign object position by pivot"},
        {5006, "Mirror", {}, {"by X-axis", "by Y-axis", "by Z-axis"}, 1, 1, 3, "Mirror object by x,y,z axises"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = from_catalogue(row.id);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->name, row.name);
        EXPECT_EQ(m->id, row.id);
        EXPECT_STREQ(m->parent_name, "Transform");
        EXPECT_EQ(m->parent_id, 3);
        EXPECT_EQ(m->ui_colour.to_word(), 0x403232ffu);
        EXPECT_EQ(m->work_mode, work_mode_per_vertex);
        EXPECT_EQ(m->show_preview, row.show_preview);
        EXPECT_EQ(m->place_gizmo_at_target, row.place_gizmo_at_target);
        EXPECT_EQ(m->frozen, 0);
        EXPECT_TRUE(m->gizmo.is_identity());
        EXPECT_EQ(m->help_input_kind(), row.help_input_kind);
        // Both texts go through this one buffer, so each returned string is compared before the
        // next call is made.
        text256 text;
        EXPECT_STREQ(m->description(text), row.description);
        EXPECT_STREQ(m->category_description(text), "");
        // Floats and switches are numbered separately, so the index starts again at 0 for the
        // second loop. Swap YZ World and Center pass an empty list.
        std::vector<cParam_row> params;
        for (uint32_t i = 0; i < row.floats.size(); ++i)
            params.push_back({'f', i, row.floats[i].name, row.floats[i].value, row.floats[i].min, row.floats[i].max});
        for (uint32_t i = 0; i < row.bools.size(); ++i) params.push_back({'b', i, row.bools[i], 0, 0, 1});
        expect_params(*m, params);
    }
}

TEST(transform_modifiers, frame_constructors_store_the_frame_and_the_values)
{
    // The frame is away from the origin and turned by 30 degrees, so a constructor that kept only
    // the origin, only the axes or a default frame would fail the comparison below.
    cCoord_frame frame;
    frame.set_from_points({1, 2, 3}, {1, 2, 4}, {1, 3, 3});
    frame.rotate_own_axes(0, 0, 30);
    struct Row {
        std::unique_ptr<cModificator> m;
        const char* name;
        int32_t id;
        std::vector<float> floats;
    };
    // Class names and display names cross here: cMDF_scale is the kind shown as "Radius" (5004),
    // cMDF_scale_XYZ the one shown as "Scale" (5003). cMDF_scale takes a single factor, which goes
    // into the first parameter; the second stays at its 0.
    Row rows[] = {
        {std::make_unique<cMDF_move>(frame, 1.0f, 2.0f, 3.0f), "Move", 5001, {1, 2, 3}},
        {std::make_unique<cMDF_rotate>(frame, 10.0f, -20.0f, 30.0f), "Rotate", 5002, {10, -20, 30}},
        {std::make_unique<cMDF_scale>(frame, 2.5f), "Radius", 5004, {2.5f, 0}},
        {std::make_unique<cMDF_scale_XYZ>(frame, cVec3{2, 3, 4}), "Scale", 5003, {2, 3, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(row.m->name, row.name);
        EXPECT_EQ(row.m->id, row.id);
        EXPECT_STREQ(row.m->parent_name, "Transform");
        EXPECT_EQ(row.m->parent_id, 3);
        EXPECT_EQ(float_values(*row.m), row.floats);
        // A byte comparison is stricter than comparing floats: a 0 stored as -0, or a last digit
        // changed by recomputing the axes, would fail.
        EXPECT_EQ(std::memcmp(&row.m->gizmo, &frame, sizeof frame), 0);
    }
}

TEST(transform_modifiers, clones_keep_their_kind_and_fields)
{
    for (int32_t id : k_transform_ids) {
        auto m = from_catalogue(id);
        ASSERT_NE(m, nullptr) << id;
        m->gizmo.move_origin_to({4, 5, 6});
        std::unique_ptr<cModificator> copy(m->clone());
        const cModificator& copied = *copy;
        const cModificator& original = *m;
        // Applied to references of a polymorphic type, typeid gives the dynamic type. A kind that
        // inherited clone() from its parent class would return an object of the parent type and be
        // caught here.
        EXPECT_EQ(typeid(copied), typeid(original)) << id;
        EXPECT_EQ(copy->id, id);
        EXPECT_EQ(copy->gizmo.origin, (cVec3{4, 5, 6})) << id;
        EXPECT_EQ(copy->float_params.count, m->float_params.count) << id;
    }
    // `offset` is a plain field outside the parameter tables, so the loop above wouldn't notice a
    // clone that lost it.
    cMDF_pivot centre;
    centre.offset = {1, -2, 3};
    std::unique_ptr<cModificator> copy(centre.clone());
    EXPECT_EQ(static_cast<cMDF_pivot&>(*copy).offset, (cVec3{1, -2, 3}));
}

TEST(transform_modifiers, neutral_values_leave_the_mesh_unchanged)
{
    // The catalogue's values: no offset, no angles, factors 1, no mirror axis.
    for (int32_t id : k_own_apply_ids) {
        auto m = from_catalogue(id);
        ASSERT_NE(m, nullptr) << id;
        cMesh mesh = closed_box({1, 2, 3}, {2, 4, 7});
        const cMesh before(mesh);
        // Raised only after the `before` copy is taken. Starting from 1 makes the later check for
        // 0 meaningful: apply has to clear the flag even when no vertex moves.
        mesh.vbo_current = 1;
        m->apply(mesh);
        EXPECT_TRUE(same_geometry(mesh, before)) << m->name;
        EXPECT_EQ(mesh.vbo_current, 0) << m->name;
        EXPECT_EQ(m->failed, 0) << m->name;
    }
}

TEST(transform_modifiers, move_rotate_and_scale_place_a_vertex_as_the_gizmo_says)
{
    cCoord_frame at_one;
    // With X pointing to world -X, a move by (1, 2, 3) takes the vertex (1, 1, 1) to (1 - 1, 1 +
    // 2, 1 + 3) = (0, 3, 4). A move along world axes would give (2, 3, 4).
    at_one.set_at_point({1, 1, 1});
    struct Row {
        const char* name;
        std::unique_ptr<cModificator> m;
        cVec3 position, normal;  // before
        cVec3 new_position;
        std::optional<cVec3> new_normal;  // a non-uniform scale rebuilds normals from faces
    };
    // The scale rows work on the distance from the gizmo. Per axis, (2, 2, 3) lies (1, 1, 2) from
    // (1, 1, 1); times (2, 3, 0.5) that is (2, 3, 1), so the result is (3, 4, 2). The flipped X
    // axis has no influence there, because a factor acts the same in both directions of an axis.
    Row rows[] = {
        // The frame's X axis is world -X (X = Z x Y).
        {"move along the gizmo axes", std::make_unique<cMDF_move>(at_one, 1.0f, 2.0f, 3.0f), {1, 1, 1}, {0, 0, 1},
         {0, 3, 4}, cVec3{0, 0, 1}},
        {"rotate a quarter turn about world z", std::make_unique<cMDF_rotate>(cCoord_frame(), 0.0f, 0.0f, 90.0f),
         {2, 0, 1}, {1, 0, 0}, {0, 2, 1}, cVec3{0, 1, 0}},
        {"scale per axis about the gizmo origin", std::make_unique<cMDF_scale_XYZ>(at_one, cVec3{2, 3, 0.5f}),
         {2, 2, 3}, {0, 0, 1}, {3, 4, 2}, std::nullopt},
        {"radius about the gizmo origin", std::make_unique<cMDF_scale>(at_one, 3.0f), {2, 0, 1}, {0, 0, 1},
         {4, -2, 1}, cVec3{0, 0, 1}},
    };
    for (Row& row : rows) {
        cMesh mesh;
        mesh.add_vertex(vertex_at(row.position, row.normal));
        mesh.vbo_current = 1;
        row.m->apply(mesh);
        expect_near(mesh.vertices[0].position, row.new_position, 1e-5f, row.name);
        // The per-axis scale is skipped: this mesh is a single vertex without faces, so there is
        // nothing to rebuild a normal from.
        if (row.new_normal) expect_near(mesh.vertices[0].normal, *row.new_normal, 1e-5f, row.name);
        EXPECT_EQ(mesh.vbo_current, 0) << row.name;
    }
}

TEST(transform_modifiers, radius_scales_by_multiply_plus_add_about_the_gizmo_origin)
{
    auto m = from_catalogue(5004);
    ASSERT_NE(m, nullptr);
    // With multiply at 1 and add at 0.5 the factor is the sum, 1.5; a product would give 0.5. The
    // corner (0, 0, 0) lies (-1, -2, -3) from the gizmo and so ends at (-0.5, -1, -1.5).
    m->float_params[0].set(1.0f);
    m->float_params[1].set(0.5f);
    const cVec3 g{1, 2, 3};
    m->gizmo.move_origin_to(g);
    cMesh mesh = closed_box({0, 0, 0}, {2, 1, 4});
    const cMesh before(mesh);
    m->apply(mesh);
    for (size_t i = 0; i < mesh.vertex_count(); ++i) {
        const cVec3 expected = g + (before.vertices[i].position - g) * 1.5f;
        expect_near(mesh.vertices[i].position, expected, 1e-5f, "corner");
        EXPECT_EQ(mesh.vertices[i].normal, before.vertices[i].normal) << i;  // uniform: normals stay
    }
    EXPECT_EQ(mesh.quads, before.quads);
}

TEST(transform_modifiers, center_moves_the_box_centre_to_the_gizmo_origin)
{
    struct Row {
        const char* name;
        cVec3 lo, hi, gizmo;
    };
    // The first box has its centre at (2, 4, 3.5), so the offset is (-2, -4, -3.5). The second
    // gives (5, -3, 0.5), and the last two give zero. These values are exact in binary, which is
    // why the checks below can use equality instead of a tolerance.
    const Row rows[] = {
        {"box away from the gizmo", {1, 2, 3}, {3, 6, 4}, {0, 0, 0}},
        {"gizmo elsewhere", {-1, -1, -1}, {1, 3, 1}, {5, -2, 0.5f}},
        {"centre already at the gizmo", {-2, -1, -3}, {2, 1, 3}, {0, 0, 0}},
        {"centre already at a moved gizmo", {1, 1, 1}, {3, 5, 7}, {2, 3, 4}},
    };
    for (const Row& row : rows) {
        auto m = from_catalogue(6001);
        ASSERT_NE(m, nullptr);
        m->gizmo.move_origin_to(row.gizmo);
        cMesh mesh = closed_box(row.lo, row.hi);
        const cMesh before(mesh);
        m->apply(mesh);
        const cVec3 offset = row.gizmo - (row.lo + row.hi) * 0.5f;
        // apply leaves the offset it worked out in the modifier, so the test can compare that
        // value itself as well as its effect on the vertices.
        EXPECT_EQ(static_cast<cMDF_pivot&>(*m).offset, offset) << row.name;
        for (size_t i = 0; i < mesh.vertex_count(); ++i) {
            EXPECT_EQ(mesh.vertices[i].position, before.vertices[i].position + offset) << row.name << " " << i;
            EXPECT_EQ(mesh.vertices[i].normal, before.vertices[i].normal) << row.name << " " << i;
        }
        const cBox_bounds box = mesh.bounds(false);
        EXPECT_EQ(box.centre(), row.gizmo) << row.name;
        EXPECT_EQ(mesh.quads, before.quads) << row.name;
        // The gizmo is the target of the move and has to stay where it was; if it moved along with
        // the mesh, the box centre would no longer meet it.
        EXPECT_EQ(m->gizmo.origin, row.gizmo) << row.name;
    }
}

TEST(transform_modifiers, center_in_the_selection_tool_modes_moves_only_the_selection_by_the_whole_offset)
{
    // Lives for the whole test, so the rows share it and the services are disconnected again
    // before another test runs.
    cFake_tool_services services;
    // The whole box's centre is (1, 2, 3); the gizmo is at the world origin.
    const cVec3 offset{-1, -2, -3};
    // The offset comes from the box of the whole mesh, even when only part of it is selected. A
    // selected corner at (2, 4, 6) therefore goes to (1, 2, 3), and an unselected one stays.
    struct Row {
        const char* name;
        uint8_t tool;
        std::vector<size_t> masked_vertices;
        std::vector<size_t> masked_faces;
        std::vector<size_t> moved;
    };
    const Row rows[] = {
        {"two selected vertices", k_tool_mesh_select_vtxs, {0, 7}, {}, {0, 7}},
        {"one selected quad", k_tool_mesh_select_quads, {}, {1}, {4, 5, 6, 7}},
    };
    for (const Row& row : rows) {
        services.tool = row.tool;
        auto m = from_catalogue(6001);
        ASSERT_NE(m, nullptr);
        cMesh mesh = closed_box({0, 0, 0}, {2, 4, 6});
        // The masks are matched to the mesh before bits are set in them: vertex 7 needs a mask of
        // at least eight bits.
        mesh.sync_mask_sizes();
        for (size_t i : row.masked_vertices) mesh.vertex_mask.set(i);
        for (size_t f : row.masked_faces) mesh.face_mask.set(f);
        const cMesh before(mesh);
        m->apply(mesh);
        for (size_t i = 0; i < mesh.vertex_count(); ++i) {
            const bool moved = std::find(row.moved.begin(), row.moved.end(), i) != row.moved.end();
            const cVec3 expected = before.vertices[i].position + (moved ? offset : cVec3{0, 0, 0});
            EXPECT_EQ(mesh.vertices[i].position, expected) << row.name << " " << i;
        }
        EXPECT_TRUE(m->gizmo.is_identity()) << row.name;
        // The selection has to survive the apply, so that the user can go on working with the same
        // vertices. In the quad row this also shows that no vertex bits are left behind from the
        // selected face.
        for (size_t i = 0; i < mesh.vertex_count(); ++i)
            EXPECT_EQ(mesh.vertex_mask.get(i), before.vertex_mask.get(i)) << row.name << " " << i;
    }
}

TEST(transform_modifiers, swap_yz_world_swaps_the_axes_turns_the_faces_and_normalises_the_normals)
{
    auto m = from_catalogue(5005);
    ASSERT_NE(m, nullptr);
    cMesh mesh;
    // Two of the normals are deliberately not of unit length. (3, 4, 0) becomes (3, 0, 4) by the
    // swap and (0.6, 0, 0.8) after division by its length 5; a swap without normalising would
    // fail.
    mesh.add_vertex(vertex_at({1, 2, 3}, {0, 0, 2}));
    mesh.add_vertex(vertex_at({4, 5, 6}, {3, 4, 0}));
    mesh.add_vertex(vertex_at({7, 8, 9}, {0, 1, 0}));
    mesh.add_vertex(vertex_at({1, 8, 6}, {0, 1, 0}));
    mesh.quads = {0, 1, 2, 3};
    mesh.vbo_current = 1;
    m->apply(mesh);
    const cVec3 positions[] = {{1, 3, 2}, {4, 6, 5}, {7, 9, 8}, {1, 6, 8}};
    const cVec3 normals[] = {{0, 1, 0}, {0.6f, 0, 0.8f}, {0, 0, 1}, {0, 0, 1}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.vertices[i].position, positions[i]) << i;
        expect_near(mesh.vertices[i].normal, normals[i], 1e-6f, "normal");
    }
    // Swapping two axes is a reflection, which turns a face inside out. Reversing its corners
    // restores the facing. The comparison is exact, so the starting corner counts too: 2, 1, 0, 3
    // has the same winding but would fail.
    EXPECT_EQ(mesh.quads, (std::vector<uint32_t>{3, 2, 1, 0}));
    EXPECT_EQ(mesh.vbo_current, 0);
}

TEST(transform_modifiers, mirror_reflects_about_the_gizmo_and_keeps_the_signed_volume)
{
    struct Row {
        uint8_t x, y, z;
        cVec3 gizmo;
        cVec3 lo, hi;  // expected box after
    };
    // The box 1..2 x 2..4 x 3..6: volume 6.
    const Row rows[] = {
        {0, 0, 0, {0, 0, 0}, {1, 2, 3}, {2, 4, 6}},     {1, 0, 0, {0, 0, 0}, {-2, 2, 3}, {-1, 4, 6}},
        {0, 1, 0, {0, 0, 0}, {1, -4, 3}, {2, -2, 6}},   {0, 0, 1, {0, 0, 0}, {1, 2, -6}, {2, 4, -3}},
        {1, 1, 0, {0, 0, 0}, {-2, -4, 3}, {-1, -2, 6}}, {1, 0, 1, {0, 0, 0}, {-2, 2, -6}, {-1, 4, -3}},
        {0, 1, 1, {0, 0, 0}, {1, -4, -6}, {2, -2, -3}}, {1, 1, 1, {0, 0, 0}, {-2, -4, -6}, {-1, -2, -3}},
        {1, 0, 0, {1, 0, 0}, {0, 2, 3}, {1, 4, 6}},     {0, 1, 1, {0, 5, 1}, {1, 6, -4}, {2, 8, -1}},
    };
    // A mirrored coordinate is twice the gizmo's minus the old one, so the old maximum becomes the
    // new minimum. In the last row y 2..4 about 5 gives 6..8, and z 3..6 about 1 gives -4..-1.
    for (const Row& row : rows) {
        // The switches are uint8_t, which a stream would write as characters, hence the conversion
        // to int.
        SCOPED_TRACE(testing::Message() << int{row.x} << int{row.y} << int{row.z} << " gizmo at " << row.gizmo.x
                                        << "," << row.gizmo.y << "," << row.gizmo.z);
        auto m = from_catalogue(5006);
        ASSERT_NE(m, nullptr);
        m->bool_params[0].set(row.x);
        m->bool_params[1].set(row.y);
        m->bool_params[2].set(row.z);
        m->gizmo.move_origin_to(row.gizmo);
        cMesh mesh = closed_box({1, 2, 3}, {2, 4, 6});
        const cMesh before(mesh);
        // A positive volume here shows that the faces of the box point outwards to begin with; the
        // check after the apply relies on that.
        ASSERT_NEAR(mesh_signed_volume(before), 6.0, 1e-9);
        mesh.vbo_current = 1;
        m->apply(mesh);
        // One or three mirrored axes reverse the orientation, so the faces must be turned or the
        // volume would be -6. Two axes amount to a half turn and need no net change of winding.
        // The table has rows of both sorts.
        EXPECT_NEAR(mesh_signed_volume(mesh), 6.0, 1e-5);
        const cBox_bounds box = mesh.bounds(false);
        expect_near(box.min, row.lo, 1e-5f, "min");
        expect_near(box.max, row.hi, 1e-5f, "max");
        EXPECT_EQ(mesh.vbo_current, 0);
        if (!row.x && !row.y && !row.z) {
            EXPECT_TRUE(same_geometry(mesh, before));
        }
    }
}

TEST(transform_modifiers, any_non_zero_switch_byte_mirrors)
{
    auto m = from_catalogue(5006);
    ASSERT_NE(m, nullptr);
    // A test for exactly 1 would ignore this value and leave y at 1..2. Mirrored about the gizmo
    // at the origin, the range is -2..-1.
    m->bool_params[1].set(7);
    cMesh mesh = closed_box({0, 1, 0}, {1, 2, 1});
    m->apply(mesh);
    EXPECT_EQ(mesh.bounds(false).min.y, -2.0f);
}

TEST(transform_modifiers, help_presets_set_the_start_and_end_values)
{
    struct Row {
        int32_t id;
        std::vector<float> start_floats, end_floats;
        std::vector<uint8_t> start_bools, end_bools;
    };
    const Row rows[] = {
        {5001, {-0.5f, 0, 0}, {0.5f, 0, 0}, {}, {}},
        {5002, {-45, 0, 0}, {45, 0, 0}, {}, {}},
        {5003, {1.5f, 1, 0.5f}, {1, 0.5f, 1.5f}, {}, {}},
        {5004, {0.5f, 0}, {1.5f, 0}, {}, {}},
        {5005, {}, {}, {}, {}},
        {6001, {}, {}, {}, {}},
        {5006, {}, {}, {0, 0, 0}, {1, 1, 1}},
    };
    auto bools = [](const cModificator& m) {
        std::vector<uint8_t> v;
        for (const cParam_bool& p : m.bool_params.records) v.push_back(p.get());
        return v;
    };
    // Both presets run on the same object, so the end preset must overwrite what the start preset
    // set. For Scale, (1.5, 1, 0.5) has to become (1, 0.5, 1.5), with no value left over. The
    // kinds without parameters must accept both calls and stay empty.
    for (const Row& row : rows) {
        auto m = from_catalogue(row.id);
        ASSERT_NE(m, nullptr) << row.id;
        m->help_preset_start();
        EXPECT_EQ(float_values(*m), row.start_floats) << row.id;
        EXPECT_EQ(bools(*m), row.start_bools) << row.id;
        m->help_preset_end();
        EXPECT_EQ(float_values(*m), row.end_floats) << row.id;
        EXPECT_EQ(bools(*m), row.end_bools) << row.id;
    }
}

TEST(transform_modifiers, scale_size_params_scales_the_move_offset_only)
{
    struct Row {
        int32_t id;
        std::vector<float> values, scaled;
    };
    // Only the values of Move are lengths and grow with the size of the model. Angles and factors
    // mean the same at any size, so scaling them would change the effect of the modifier.
    const Row rows[] = {
        {5001, {1, 0, -1}, {2, 0, -2}},
        {5002, {10, 20, 30}, {10, 20, 30}},
        {5003, {2, 3, 4}, {2, 3, 4}},
        {5004, {1.5f, 0.25f}, {1.5f, 0.25f}},
    };
    for (const Row& row : rows) {
        auto m = from_catalogue(row.id);
        ASSERT_NE(m, nullptr) << row.id;
        for (uint32_t i = 0; i < row.values.size(); ++i) m->float_params[i].set(row.values[i]);
        m->scale_size_params(2.0f);
        EXPECT_EQ(float_values(*m), row.scaled) << row.id;
    }
}

namespace {

// Esc held, cancelling by key on, and a mesh memory budget too small for a
// backup copy: the shared pipeline fails at its backup, the own transforms
// are not touched by any of it.
class transform_without_pipeline : public ::testing::Test {
protected:
    // Holds Esc down for the whole test; it only matters to a modifier whose cancel_by_key is set,
    // which the test does itself.
    void SetUp() override { note_escape_key(true); }
    // The budget is lowered for the apply alone: building meshes needs it.
    static void apply_without_memory(cModificator& m, cMesh& mesh)
    {
        // The guard's scope ends with this function, so the meshes copied and compared by the
        // caller are outside the lowered budget.
        cBudget_guard budget(16);
        m.apply(mesh);
    }
    // Runs even when an ASSERT ends the test early. Releasing the key is not enough:
    // escape_key_down is called afterwards to use up a press that is still pending, which could
    // otherwise cancel work in a later test.
    void TearDown() override
    {
        note_escape_key(false);
        escape_key_down();
    }
    // As a member it is built before SetUp and destroyed after TearDown, so it is in place for
    // everything the test does.
    cRecording_ui_services ui;
};

} // namespace

TEST_F(transform_without_pipeline, own_apply_kinds_make_no_backup_ignore_the_cancel_and_clear_vbo_current)
{
    struct Row {
        int32_t id;
        std::vector<float> floats;
        std::vector<uint8_t> bools;
        cVec3 expected_min;  // of the box 0..1 after the transform
    };
    // The half turn about z takes x and y from 0..1 to -1..0 and leaves z alone. Both scale rows
    // keep the minimum at 0, since that corner lies on the gizmo; Radius has the factor 2 + 1 = 3,
    // so its box grows to 0..3. For these two, only the geometry comparison below shows that the
    // transform ran.
    const Row rows[] = {
        {5001, {1, 2, 3}, {}, {1, 2, 3}},
        {5002, {0, 0, 180}, {}, {-1, -1, 0}},
        {5003, {2, 2, 2}, {}, {0, 0, 0}},
        {5004, {2, 1}, {}, {0, 0, 0}},
        {5006, {}, {1, 0, 0}, {-1, 0, 0}},
    };
    for (const Row& row : rows) {
        auto m = from_catalogue(row.id);
        ASSERT_NE(m, nullptr) << row.id;
        for (uint32_t i = 0; i < row.floats.size(); ++i) m->float_params[i].set(row.floats[i]);
        for (uint32_t i = 0; i < row.bools.size(); ++i) m->bool_params[i].set(row.bools[i]);
        m->cancel_by_key = 1;
        m->show_progress = 1;
        cMesh mesh = closed_box({0, 0, 0}, {1, 1, 1});
        const cMesh before(mesh);
        mesh.vbo_current = 1;
        apply_without_memory(*m, mesh);
        EXPECT_FALSE(same_geometry(mesh, before)) << m->name;
        expect_near(mesh.bounds(false).min, row.expected_min, 1e-5f, m->name);
        EXPECT_EQ(m->failed, 0) << m->name;
        EXPECT_EQ(m->cancelled.load(), 0) << m->name;
        EXPECT_EQ(mesh.vbo_current, 0) << m->name;
    }
    // Checked before the swap below, so it speaks for the five kinds in the table alone: none of
    // them reported anything, even with show_progress on.
    EXPECT_TRUE(ui.messages().empty());

    // The same conditions stop a kind of the shared pipeline at its backup.
    auto swap = from_catalogue(5005);
    // This is the counter-check for the loop: if the budget had no effect, the rows above would
    // pass without proving anything.
    ASSERT_NE(swap, nullptr);
    swap->cancel_by_key = 1;
    cMesh mesh = closed_box({0, 0, 0}, {1, 2, 3});
    const cMesh before(mesh);
    apply_without_memory(*swap, mesh);
    EXPECT_EQ(swap->failed, 1);
    // A failed backup has to stop the modifier before it touches a vertex. The sides 1, 2 and 3
    // differ, so a swap that ran after all would change the box.
    EXPECT_TRUE(same_geometry(mesh, before));
}

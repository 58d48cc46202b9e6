// The plane, box, sphere, circle and cylinder primitives, their ring builders and
// the circle outline, taken as the program takes them: from the catalogue
// (or the registry for the unlisted circle) and through the constructors
// that geometry builders call, applied through the shared pipeline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "foundation/geometry.h"
#include "mesh/mesh_memory.h"
#include "modifiers/catalogue.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/primitives.h"
#include "support/recorders.h"
#include "support/mesh_checks.h"
#include "support/test_meshes.h"
#include "param_table.h"

namespace {

using cModifier_ptr = std::unique_ptr<cModificator>;

cModifier_ptr from_registry(int32_t id)
{
    if (cModificator* listed = g_modifier_catalogue().clone_by_id(id)) return cModifier_ptr(listed);
    return cModifier_ptr(create_modifier(id));
}

cMesh built(cModificator& m)
{
    cMesh mesh;
    m.apply(mesh);
    return mesh;
}

std::vector<uint32_t> quad(const cMesh& m, size_t face)
{
    return {m.quads.begin() + static_cast<std::ptrdiff_t>(4 * face),
            m.quads.begin() + static_cast<std::ptrdiff_t>(4 * face + 4)};
}

// The default frame turned a quarter turn about world Z and moved to
// (2, 3, 4): its X axis is world -y, its Y axis world -x.
cCoord_frame turned_frame()
{
    cCoord_frame f;
    f.set_from_points({2, 3, 4}, {2, 3, 5}, {1, 3, 4});
    return f;
}

// A frame moved and tilted about all three of its axes.
cCoord_frame tilted_frame()
{
    cCoord_frame f;
    f.set_at_point({1.0f, -2.0f, 3.0f});
    f.rotate_own_axes(20.0f, 30.0f, 40.0f);
    return f;
}

float local_radius(const cCoord_frame& f, const cVec3& p)
{
    const cVec3 l = f.to_local(p);
    return std::hypot(l.x, l.y);
}

// Local z of every vertex, grouped to 1e-4.
std::map<long, std::vector<const cMesh_vertex*>> by_level(const cMesh& m, const cCoord_frame& f)
{
    std::map<long, std::vector<const cMesh_vertex*>> levels;
    for (const cMesh_vertex& v : m.vertices) levels[std::lround(f.to_local(v.position).z * 1e4f)].push_back(&v);
    return levels;
}

size_t distinct_positions(const cMesh& m)
{
    std::set<std::tuple<float, float, float>> s;
    for (const cMesh_vertex& v : m.vertices) s.insert({v.position.x, v.position.y, v.position.z});
    return s.size();
}

} // namespace

// ---- the classes -------------------------------------------------------------------

TEST(primitive_modifiers, registry_entries_carry_their_names_parameters_and_texts)
{
    struct Param {
        const char* name;
        float value, min, max;
    };
    struct Int_param {
        const char* name;
        int32_t value, min, max;
    };
    struct Bool_param {
        const char* name;
        uint8_t value;
    };
    struct Row {
        int32_t id;
        const char* name;
        std::vector<Param> floats;
        std::vector<Int_param> ints;
        std::vector<Bool_param> bools;
        const char* description;
    };
    const float big = 3.4028235e38f;
    const Row rows[] = {
        {1002, "Plane", {{"x scale", 1, 0, big}, {"y scale", 1, 0, big}}, {{"x segs", 1, 1, 128}, {"y segs", 1, 1, 128}},
         {}, "flat plane."},
        {1003,
         "Box",
         {{"x scale", 1, 0, big}, {"y scale", 1, 0, big}, {"z scale", 1, 0, big}},
         {{"x segs", 1, 1, 128}, {"y segs", 1, 1, 128}, {"z segs", 1, 1, 128}},
         {{"Separate mesh of sides", 1}},
         "box."},
        {1004, "Sphere", {{"Radius", 1, 0, big}}, {{"segments", 6, 2, 128}}, {}, "sphere."},
        {1005,
         "Cylinder",
         {{"Radius", 1, 0, big}, {"Height", 1, 0, big}, {"Taper", 0, 0, 1}, {"Taper pow", 1, 0, 4}},
         {{"Segments R", 8, 3, 128}, {"Segments H", 1, 1, 128}},
         {{"Chamfered", 0}},
         "cylinder."},
        {1001, "Circle", {{"Radius", 1, 0, big}, {"Z Rotate", 0, 0, 360}}, {{"Segments", 12, 1, 128}}, {},
         "flat circle."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        cModifier_ptr m = from_registry(row.id);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->name, row.name);
        EXPECT_EQ(m->id, row.id);
        EXPECT_STREQ(m->parent_name, "Create");
        EXPECT_EQ(m->parent_id, 0);
        EXPECT_EQ(m->ui_colour.to_word(), 0x40ff3232u);
        EXPECT_EQ(m->place_gizmo_at_target, 0);
        EXPECT_EQ(m->weld_before, 0);
        EXPECT_EQ(m->normals_after, 0);
        EXPECT_EQ(m->replace_target, 0);
        EXPECT_EQ(m->frozen, 0);
        EXPECT_TRUE(m->gizmo.is_identity());
        EXPECT_EQ(m->help_input_kind(), 0);
        text256 text;
        EXPECT_STREQ(m->description(text), row.description);
        EXPECT_STREQ(m->category_description(text), "Creates new mesh, simple primivite:");
        std::vector<cParam_row> params;
        for (uint32_t i = 0; i < row.floats.size(); ++i)
            params.push_back({'f', i, row.floats[i].name, row.floats[i].value, row.floats[i].min, row.floats[i].max});
        for (uint32_t i = 0; i < row.ints.size(); ++i)
            params.push_back({'i', i, row.ints[i].name, static_cast<double>(row.ints[i].value),
                              static_cast<double>(row.ints[i].min), static_cast<double>(row.ints[i].max)});
        for (uint32_t i = 0; i < row.bools.size(); ++i)
            params.push_back({'b', i, row.bools[i].name, static_cast<double>(row.bools[i].value), 0, 1});
        expect_params(*m, params);
    }
}

TEST(primitive_modifiers, catalogue_slots_and_the_unlisted_circle)
{
    const std::pair<int32_t, int> expected[] = {{1004, 1}, {1005, 2}, {1002, 4}, {1003, 5}, {1001, 0}};
    for (const auto& [id, slot] : expected) EXPECT_TRUE(kind_row_in_slot(id, slot));
    EXPECT_EQ(g_modifier_catalogue().clone_by_id(1001), nullptr);
}

TEST(primitive_modifiers, constructors_take_the_frame_then_the_parameters_in_order)
{
    const cCoord_frame frame = tilted_frame();
    struct Row {
        cModifier_ptr m;
        std::vector<float> floats;
        std::vector<int32_t> ints;
        std::vector<uint8_t> bools;
    };
    Row rows[] = {
        {std::make_unique<cMDF_create_plane>(frame, 2.0f, 3.0f, 4, 5), {2, 3}, {4, 5}, {}},
        // The box stores its sizes times the factor.
        {std::make_unique<cMDF_create_box>(frame, 1.0f, 2.0f, 3.0f, 4, 5, 6, 2.5f, false), {2.5f, 5, 7.5f}, {4, 5, 6},
         {0}},
        {std::make_unique<cMDF_create_sphere>(frame, 0.5f, 9), {0.5f}, {9}, {}},
        {std::make_unique<cMDF_create_circle>(frame, 0.5f, 7, 30.0f), {0.5f, 30}, {7}, {}},
        {std::make_unique<cMDF_create_cylinder>(frame, 2.0f, 3.0f, 6, 4, true, 0.25f, 2.0f), {2, 3, 0.25f, 2}, {6, 4},
         {1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.m->name);
        EXPECT_EQ(std::memcmp(&row.m->gizmo, &frame, sizeof frame), 0);
        for (uint32_t i = 0; i < row.floats.size(); ++i) EXPECT_EQ(row.m->float_params[i].get(), row.floats[i]) << i;
        for (uint32_t i = 0; i < row.ints.size(); ++i) EXPECT_EQ(row.m->int_params[i].get(), row.ints[i]) << i;
        for (uint32_t i = 0; i < row.bools.size(); ++i) EXPECT_EQ(row.m->bool_params[i].get(), row.bools[i]) << i;
        EXPECT_STREQ(row.m->parent_name, "Create");
    }
}

TEST(primitive_modifiers, size_scaling_touches_only_the_listed_sizes_and_set_height_is_the_base)
{
    struct Row {
        int32_t id;
        std::vector<float> before, after_scale_2;
        bool has_size_param;
    };
    const Row rows[] = {
        {1002, {1, 1}, {2, 2}, false},
        {1003, {1, 1, 1}, {2, 2, 2}, false},
        {1004, {1}, {2}, true},
        {1005, {1, 1, 0.5f, 3}, {2, 2, 0.5f, 3}, false},
        {1001, {1, 30}, {2, 30}, true},
    };
    for (const Row& row : rows) {
        cModifier_ptr m = from_registry(row.id);
        SCOPED_TRACE(m->name);
        for (uint32_t i = 0; i < row.before.size(); ++i) m->float_params[i].set(row.before[i]);
        std::vector<int32_t> ints;
        for (const cParam_int& p : m->int_params.records) ints.push_back(p.get());
        m->scale_size_params(2.0f);
        for (uint32_t i = 0; i < row.before.size(); ++i) EXPECT_EQ(m->float_params[i].get(), row.after_scale_2[i]) << i;
        m->set_height(9.0f);
        for (uint32_t i = 0; i < row.before.size(); ++i) EXPECT_EQ(m->float_params[i].get(), row.after_scale_2[i]) << i;
        for (uint32_t i = 0; i < ints.size(); ++i) EXPECT_EQ(m->int_params[i].get(), ints[i]) << i;
        if (row.has_size_param)
            EXPECT_EQ(m->size_param(), m->float_params[0].value_ptr);
        else
            EXPECT_EQ(m->size_param(), nullptr);
    }
}

TEST(primitive_modifiers, help_presets_set_the_named_values)
{
    struct Row {
        int32_t id;
        std::vector<float> start_floats, end_floats;
        std::vector<int32_t> start_ints, end_ints;
    };
    const Row rows[] = {
        {1002, {0, 1}, {1, 1}, {1, 1}, {5, 5}},
        {1003, {1, 1, 0}, {1, 1, 1}, {1, 1, 1}, {5, 5, 5}},
        {1004, {0}, {0.7f}, {2}, {12}},
        {1005, {0.25f, 0.5f}, {0.5f, 0.5f}, {12, 4}, {12, 4}},
        {1001, {0.7f, 0}, {0.7f, 45}, {3}, {12}},
    };
    for (const Row& row : rows) {
        cModifier_ptr m = from_registry(row.id);
        SCOPED_TRACE(m->name);
        m->help_preset_start();
        for (uint32_t i = 0; i < row.start_floats.size(); ++i) EXPECT_EQ(m->float_params[i].get(), row.start_floats[i]);
        for (uint32_t i = 0; i < row.start_ints.size(); ++i) EXPECT_EQ(m->int_params[i].get(), row.start_ints[i]);
        m->help_preset_end();
        for (uint32_t i = 0; i < row.end_floats.size(); ++i) EXPECT_EQ(m->float_params[i].get(), row.end_floats[i]);
        for (uint32_t i = 0; i < row.end_ints.size(); ++i) EXPECT_EQ(m->int_params[i].get(), row.end_ints[i]);
    }
}

TEST(primitive_modifiers, clones_keep_their_kind_frame_and_values)
{
    for (int32_t id : {1001, 1002, 1003, 1004, 1005}) {
        cModifier_ptr m = from_registry(id);
        m->gizmo = tilted_frame();
        m->float_params[0].set(4.5f);
        m->int_params[0].set(7);
        cModifier_ptr copy(m->clone());
        ASSERT_NE(copy, nullptr) << id;
        const cModificator& copied = *copy;
        const cModificator& original = *m;
        EXPECT_EQ(typeid(copied), typeid(original)) << id;
        EXPECT_EQ(std::memcmp(&copy->gizmo, &m->gizmo, sizeof m->gizmo), 0) << id;
        EXPECT_EQ(copy->float_params[0].get(), 4.5f) << id;
        EXPECT_EQ(copy->int_params[0].get(), 7) << id;
        // The copy's parameters are its own.
        copy->float_params[0].set(1.0f);
        EXPECT_EQ(m->float_params[0].get(), 4.5f) << id;
    }
}

// ---- what they build -----------------------------------------------------------------

TEST(primitive_modifiers, primitive_cases_give_their_vertex_and_face_counts)
{
    struct Row {
        const char* what;
        std::function<cModifier_ptr()> make;
        size_t vertices, faces;
        std::vector<std::vector<uint32_t>> first_faces;  // checked from face 0
        std::optional<std::vector<uint32_t>> last_face;
    };
    const cCoord_frame id;
    const Row rows[] = {
        {"plane 1 x 1", [&] { return std::make_unique<cMDF_create_plane>(id, 1.0f, 1.0f, 1, 1); }, 4, 1, {{3, 2, 1, 0}},
         {}},
        {"plane 3 x 2", [&] { return std::make_unique<cMDF_create_plane>(id, 3.0f, 2.0f, 3, 2); }, 12, 6, {}, {}},
        {"box shared", [&] { return std::make_unique<cMDF_create_box>(id, 1, 1, 1, 1, 1, 1, 1.0f, false); }, 8, 6, {}, {}},
        {"box separate", [&] { return std::make_unique<cMDF_create_box>(id, 1, 1, 1, 1, 1, 1, 1.0f, true); }, 24, 6, {},
         {}},
        // (3+1)(4+1)(5+1) - 2*3*4 corners; 2(12 + 20 + 15) quads.
        {"box 3 x 4 x 5 shared", [&] { return std::make_unique<cMDF_create_box>(id, 1, 1, 1, 3, 4, 5, 1.0f, false); },
         96, 94, {}, {}},
        // Sides 2*4*5 + 2*5*6 + 2*4*6 vertices.
        {"box 3 x 4 x 5 separate", [&] { return std::make_unique<cMDF_create_box>(id, 1, 1, 1, 3, 4, 5, 1.0f, true); },
         148, 94, {}, {}},
        {"box flat in z", [&] { return std::make_unique<cMDF_create_box>(id, 1, 1, 0, 1, 1, 1, 1.0f, false); }, 8, 6, {},
         {}},
        // 6 n^2 quads, 6 n^2 + 2 vertices.
        {"sphere default", [&] { return std::make_unique<cMDF_create_sphere>(id, 1.0f, 6); }, 218, 216, {}, {}},
        {"sphere 2", [&] { return std::make_unique<cMDF_create_sphere>(id, 1.0f, 2); }, 26, 24, {}, {}},
        {"sphere 0 segments", [&] { return std::make_unique<cMDF_create_sphere>(id, 1.0f, 0); }, 0, 0, {}, {}},
        {"circle 3", [&] { return std::make_unique<cMDF_create_circle>(id, 1.0f, 3, 0.0f); }, 3, 1, {{0, 1, 1, 2}}, {}},
        {"circle 12", [&] { return std::make_unique<cMDF_create_circle>(id, 1.0f, 12, 0.0f); }, 12, 6,
         {{0, 1, 10, 11}}, std::vector<uint32_t>{5, 6, 5, 6}},
        {"circle 7 (step 51)", [&] { return std::make_unique<cMDF_create_circle>(id, 1.0f, 7, 0.0f); }, 8, 4, {},
         std::vector<uint32_t>{3, 4, 3, 4}},
        {"circle 100 (step 3)", [&] { return std::make_unique<cMDF_create_circle>(id, 1.0f, 100, 0.0f); }, 120, 60, {},
         {}},
        {"circle 1000 counts as 360", [&] { return std::make_unique<cMDF_create_circle>(id, 1.0f, 1000, 0.0f); }, 360,
         180, {}, {}},
        {"circle 1", [&] { return std::make_unique<cMDF_create_circle>(id, 1.0f, 1, 0.0f); }, 1, 0, {}, {}},
        // Caps: three quads each once welding drops the degenerate (3,4,3,4);
        // 30-degree smoothing gives each cap and each side face its own corners.
        {"cylinder 8 / 1", [&] { return std::make_unique<cMDF_create_cylinder>(id, 1, 1, 8, 1, false, 0, 1); }, 48, 14,
         {}, {}},
        // One vertex per ring makes no faces; compaction after a cut removes the unused vertices.
        {"cylinder 1 around", [&] { return std::make_unique<cMDF_create_cylinder>(id, 1, 1, 1, 1, false, 0, 1); }, 2, 0,
         {}, {}},
        {"cylinder 1 around, cut", [&] { return std::make_unique<cMDF_create_cylinder>(id, 1, 1, 1, 2, false, 0, 1); },
         0, 0, {}, {}},
        {"plane 0 segs", [&] { return std::make_unique<cMDF_create_plane>(id, 1.0f, 1.0f, 0, 1); }, 0, 0, {}, {}},
        {"plane -3 segs", [&] { return std::make_unique<cMDF_create_plane>(id, 1.0f, 1.0f, 1, -3); }, 0, 0, {}, {}},
        {"box 0 segs", [&] { return std::make_unique<cMDF_create_box>(id, 1, 1, 1, 1, 1, 0, 1.0f, false); }, 0, 0, {},
         {}},
        {"box -3 segs", [&] { return std::make_unique<cMDF_create_box>(id, 1, 1, 1, -3, 1, 1, 1.0f, true); }, 0, 0, {},
         {}},
        {"circle 0", [&] { return std::make_unique<cMDF_create_circle>(id, 1.0f, 0, 0.0f); }, 0, 0, {}, {}},
        {"circle -3", [&] { return std::make_unique<cMDF_create_circle>(id, 1.0f, -3, 0.0f); }, 0, 0, {}, {}},
        {"cylinder 0 around", [&] { return std::make_unique<cMDF_create_cylinder>(id, 1, 1, 0, 1, false, 0, 1); }, 0, 0,
         {}, {}},
        {"cylinder -3 around", [&] { return std::make_unique<cMDF_create_cylinder>(id, 1, 1, -3, 1, false, 0, 1); }, 0,
         0, {}, {}},
        {"cylinder 0 along", [&] { return std::make_unique<cMDF_create_cylinder>(id, 1, 1, 8, 0, false, 0, 1); }, 0, 0,
         {}, {}},
        {"cylinder -3 along", [&] { return std::make_unique<cMDF_create_cylinder>(id, 1, 1, 8, -3, false, 0, 1); }, 0,
         0, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        cModifier_ptr m = row.make();
        cMesh mesh;
        mesh.vbo_current = 1;
        m->apply(mesh);
        EXPECT_EQ(m->failed, 0);
        EXPECT_EQ(mesh.vertex_count(), row.vertices);
        EXPECT_EQ(mesh.face_count(), row.faces);
        EXPECT_EQ(mesh.vbo_current, 0);
        for (size_t f = 0; f < row.first_faces.size() && f < mesh.face_count(); ++f)
            EXPECT_EQ(quad(mesh, f), row.first_faces[f]) << f;
        if (row.last_face && mesh.face_count() > 0) {
            EXPECT_EQ(quad(mesh, mesh.face_count() - 1), *row.last_face);
        }
        EXPECT_TRUE(m->output.vertices.empty());
    }
}

TEST(primitive_modifiers, a_primitive_is_appended_to_what_the_target_holds)
{
    cMDF_create_plane plane(cCoord_frame(), 1.0f, 1.0f, 1, 1);
    cMesh target = built(plane);
    const cMesh before(target);
    cMDF_create_box box(cCoord_frame(), 1, 1, 1, 1, 1, 1, 1.0f, false);
    box.apply(target);
    ASSERT_EQ(target.vertex_count(), 4u + 8u);
    ASSERT_EQ(target.face_count(), 1u + 6u);
    EXPECT_EQ(std::memcmp(target.vertices.data(), before.vertices.data(), 4 * sizeof(cMesh_vertex)), 0);
    EXPECT_EQ(quad(target, 0), quad(before, 0));
    for (size_t i = 4; i < target.quads.size(); ++i) EXPECT_GE(target.quads[i], 4u) << i;
}

TEST(primitive_modifiers, the_plane_lies_centred_in_the_frame_xy_plane_facing_its_z)
{
    for (const cCoord_frame& frame : {cCoord_frame(), tilted_frame()}) {
        cMDF_create_plane plane(frame, 2.0f, 4.0f, 1, 1);
        const cMesh mesh = built(plane);
        ASSERT_EQ(mesh.face_count(), 1u);
        // (x0, y1), (x1, y1), (x1, y0), (x0, y0) in the frame's coordinates.
        const cVec3 corners[4] = {{-1, 2, 0}, {1, 2, 0}, {1, -2, 0}, {-1, -2, 0}};
        for (int k = 0; k < 4; ++k) {
            const cMesh_vertex& v = mesh.vertices[mesh.quads[static_cast<size_t>(k)]];
            expect_near(frame.to_local(v.position), corners[k], 1e-5f, "corner " + std::to_string(k));
            expect_near(v.normal, frame.z_axis(1.0f), 1e-5f, "normal " + std::to_string(k));
        }
    }
}

TEST(primitive_modifiers, box_normals_are_the_outward_axes_in_any_frame)
{
    struct Row {
        const char* what;
        cCoord_frame frame;
    };
    const Row frames[] = {{"default frame", cCoord_frame()}, {"turned a quarter about z", turned_frame()},
                          {"tilted", tilted_frame()}};
    for (const Row& row : frames)
        for (bool separate : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (separate ? ", separate sides" : ", shared corners"));
            cMDF_create_box box(row.frame, 1.0f, 2.0f, 3.0f, 2, 3, 4, 1.0f, separate);
            const cMesh mesh = built(box);
            ASSERT_EQ(mesh.face_count(), 2u * (6 + 12 + 8));
            const cVec3 o = row.frame.origin;
            expect_near(mesh.bounds(false).centre(), o, 1e-5f, "centre");
            EXPECT_NEAR(mesh_signed_volume(mesh), 6.0, 1e-4);
            for (size_t f = 0; f < mesh.face_count(); ++f) {
                cVec3 c{0, 0, 0};
                for (int k = 0; k < 4; ++k) c.add(mesh.vertices[mesh.quads[4 * f + static_cast<size_t>(k)]].position);
                // The face's outward axis: the one along which its centre lies farthest out.
                const cVec3 l = row.frame.to_local(c * 0.25f);
                const cVec3 half{0.5f, 1.0f, 1.5f};
                const cVec3 axes[3] = {row.frame.x_axis(1.0f), row.frame.y_axis(1.0f), row.frame.z_axis(1.0f)};
                const float along[3] = {l.x / half.x, l.y / half.y, l.z / half.z};
                int a = 0;
                for (int i = 1; i < 3; ++i)
                    if (std::fabs(along[i]) > std::fabs(along[a])) a = i;
                const cVec3 outward = axes[a] * (along[a] > 0 ? 1.0f : -1.0f);
                for (int k = 0; k < 4; ++k) {
                    const cMesh_vertex& v = mesh.vertices[mesh.quads[4 * f + static_cast<size_t>(k)]];
                    if (separate) {
                        expect_near(v.normal, outward, 1e-5f, "face " + std::to_string(f));
                    } else {
                        // A corner keeps the normal of the last face that set it:
                        // some outward axis of the box.
                        EXPECT_NEAR(v.normal.length(), 1.0f, 1e-5f);
                        EXPECT_GT(v.normal.dot(v.position - o), 0.0f) << f;
                        float largest = 0.0f;
                        for (const cVec3& axis : axes) largest = std::max(largest, std::fabs(v.normal.dot(axis)));
                        EXPECT_NEAR(largest, 1.0f, 1e-5f) << f;
                    }
                }
            }
        }
}

TEST(primitive_modifiers, separate_box_sides_have_the_normals_their_faces_give)
{
    for (const cCoord_frame& frame : {cCoord_frame(), turned_frame(), tilted_frame()}) {
        cMDF_create_box box(frame, 1.0f, 2.0f, 3.0f, 2, 3, 4, 1.0f, true);
        const cMesh mesh = built(box);
        cMesh recomputed(mesh);
        recomputed.compute_normals(true);
        ASSERT_EQ(recomputed.vertex_count(), mesh.vertex_count());
        for (size_t i = 0; i < mesh.vertex_count(); ++i)
            expect_near(recomputed.vertices[i].normal, mesh.vertices[i].normal, 1e-5f, "vertex " + std::to_string(i));
    }
}

TEST(primitive_modifiers, a_closed_unit_box_encloses_volume_one)
{
    for (bool separate : {false, true}) {
        cMDF_create_box box(cCoord_frame(), 1, 1, 1, 1, 1, 1, 1.0f, separate);
        EXPECT_NEAR(mesh_signed_volume(built(box)), 1.0, 1e-6) << separate;
    }
}

TEST(primitive_modifiers, primitives_follow_their_gizmo_frame)
{
    // The same primitive in the default frame at the origin and in a moved,
    // tilted frame: every vertex and normal is the same local point.
    const cCoord_frame home, away = tilted_frame();
    struct Row {
        const char* what;
        std::function<cModifier_ptr(const cCoord_frame&)> make;
    };
    const Row rows[] = {
        {"plane", [](const cCoord_frame& f) { return std::make_unique<cMDF_create_plane>(f, 2.0f, 3.0f, 2, 3); }},
        {"box", [](const cCoord_frame& f) { return std::make_unique<cMDF_create_box>(f, 1, 2, 3, 2, 2, 2, 1.5f, false); }},
        {"sphere", [](const cCoord_frame& f) { return std::make_unique<cMDF_create_sphere>(f, 1.5f, 4); }},
        {"circle", [](const cCoord_frame& f) { return std::make_unique<cMDF_create_circle>(f, 2.0f, 5, 30.0f); }},
        {"cylinder", [](const cCoord_frame& f) {
             return std::make_unique<cMDF_create_cylinder>(f, 1.5f, 3.0f, 8, 3, true, 0.3f, 2.0f);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        cModifier_ptr a = row.make(home), b = row.make(away);
        const cMesh at_home = built(*a), moved = built(*b);
        ASSERT_EQ(moved.vertex_count(), at_home.vertex_count());
        ASSERT_GT(moved.vertex_count(), 0u);
        EXPECT_EQ(moved.quads, at_home.quads);
        for (size_t i = 0; i < moved.vertex_count(); ++i) {
            const std::string what = "vertex " + std::to_string(i);
            expect_near(away.to_local(moved.vertices[i].position), home.to_local(at_home.vertices[i].position), 1e-4f,
                        what);
            expect_near(away.to_local(away.origin + moved.vertices[i].normal),
                        home.to_local(home.origin + at_home.vertices[i].normal), 1e-4f, what + " normal");
        }
    }
}

// ---- circle ----------------------------------------------------------------------------

TEST(primitive_modifiers, sphere_points_lie_on_the_radius_with_normals_and_uvs_from_the_centre)
{
    const float radius = 1.5f;
    cMDF_create_sphere at_origin(cCoord_frame(), radius, 6);
    const cMesh reference = built(at_origin);
    ASSERT_EQ(reference.vertex_count(), 218u);
    for (const cCoord_frame& frame : {cCoord_frame(), turned_frame(), tilted_frame()}) {
        cMDF_create_sphere sphere(frame, radius, 6);
        const cMesh mesh = built(sphere);
        ASSERT_EQ(mesh.vertex_count(), 218u);
        EXPECT_EQ(sphere.failed, 0);
        for (size_t i = 0; i < mesh.vertex_count(); ++i) {
            const cMesh_vertex& v = mesh.vertices[i];
            const cVec3 d = v.position - frame.origin;
            EXPECT_NEAR(d.length(), radius, 1e-5f * radius) << i;
            expect_near(v.normal, vec3_unit(d), 1e-5f, "normal " + std::to_string(i));
            EXPECT_TRUE(std::isfinite(v.uv[0]) && std::isfinite(v.uv[1])) << i;
            EXPECT_GE(v.uv[0], 0.0f);
            EXPECT_LE(v.uv[0], 1.0f);
            EXPECT_GE(v.uv[1], 0.0f);
            EXPECT_LE(v.uv[1], 1.0f);
        }
    }
    // Moved without turning, the sphere keeps its texture coordinates.
    cCoord_frame moved;
    moved.set_at_point({5.0f, -7.0f, 3.0f});
    cMDF_create_sphere away(moved, radius, 6);
    const cMesh shifted = built(away);
    ASSERT_EQ(shifted.vertex_count(), reference.vertex_count());
    for (size_t i = 0; i < shifted.vertex_count(); ++i) {
        EXPECT_NEAR(shifted.vertices[i].uv[0], reference.vertices[i].uv[0], 1e-4f) << i;
        EXPECT_NEAR(shifted.vertices[i].uv[1], reference.vertices[i].uv[1], 1e-4f) << i;
    }
    // The uvs follow the direction: v runs from 0 at +Z to 1 at -Z.
    for (const cMesh_vertex& v : reference.vertices) {
        EXPECT_NEAR(v.uv[1], std::acos(std::clamp(v.position.z / radius, -1.0f, 1.0f)) / 3.14159265f, 1e-4f);
        if (v.position.x == 0.0f && v.position.y == 0.0f) {
            EXPECT_EQ(v.uv[0], 0.0f);
        }
    }
}

TEST(primitive_modifiers, a_sphere_of_radius_zero_collapses_onto_its_centre)
{
    cCoord_frame frame;
    frame.set_at_point({1.0f, 2.0f, 3.0f});
    cMDF_create_sphere sphere(frame, 0.0f, 2);
    const cMesh mesh = built(sphere);
    EXPECT_EQ(sphere.failed, 0);
    ASSERT_GT(mesh.vertex_count(), 0u);
    for (const cMesh_vertex& v : mesh.vertices) {
        expect_near(v.position, frame.origin, 0.0f, "position");
        EXPECT_TRUE(std::isfinite(v.uv[0]) && std::isfinite(v.uv[1]));
    }
}

TEST(primitive_modifiers, circle_vertices_sit_at_the_integer_angle_steps_plus_the_z_rotation)
{
    struct Row {
        int32_t segments;
        float rotate;
        std::vector<float> angles;
    };
    const Row rows[] = {
        {3, 0.0f, {0, 120, 240}},
        {7, 0.0f, {0, 51, 102, 153, 204, 255, 306, 357}},
        {4, 45.0f, {45, 135, 225, 315}},
    };
    const cCoord_frame frame = tilted_frame();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.segments);
        cMDF_create_circle circle(frame, 2.0f, row.segments, row.rotate);
        const cMesh mesh = built(circle);
        ASSERT_EQ(mesh.vertex_count(), row.angles.size());
        for (size_t i = 0; i < row.angles.size(); ++i) {
            const float a = row.angles[i];
            expect_near(frame.to_local(mesh.vertices[i].position), {2.0f * cos_deg(a), 2.0f * sin_deg(a), 0.0f}, 1e-5f,
                        "vertex " + std::to_string(i));
            expect_near(mesh.vertices[i].normal, frame.z_axis(1.0f), 1e-6f, "normal");
            EXPECT_EQ(mesh.vertices[i].uv[0], 0.0f);
            EXPECT_EQ(mesh.vertices[i].colour.to_word(), cMesh_vertex().init_pos({0, 0, 0}).colour.to_word());
        }
    }
}

TEST(primitive_modifiers, ring_steps_and_counts)
{
    const std::tuple<int32_t, int32_t, size_t> rows[] = {
        {-3, 0, 0}, {0, 0, 0}, {1, 360, 1}, {3, 120, 3}, {7, 51, 8}, {12, 30, 12}, {100, 3, 120}, {128, 2, 180},
        {360, 1, 360}, {361, 1, 360}, {1000, 1, 360},
    };
    for (const auto& [segments, step, count] : rows) {
        EXPECT_EQ(ring_angle_step(segments), step) << segments;
        EXPECT_EQ(ring_vertex_count(segments), count) << segments;
    }
}

TEST(primitive_modifiers, fill_ring_with_quads_stitches_from_both_ends)
{
    struct Row {
        size_t vertices;
        std::vector<uint32_t> quads;
    };
    const Row rows[] = {
        {0, {}},
        {1, {}},
        {2, {0, 1, 0, 1}},
        {3, {0, 1, 1, 2}},
        {5, {0, 1, 3, 4, 1, 2, 2, 3}},
        {6, {0, 1, 4, 5, 1, 2, 3, 4, 2, 3, 2, 3}},
    };
    for (const Row& row : rows) {
        cMesh mesh;
        mesh.vertices.resize(row.vertices);
        fill_ring_with_quads(mesh);
        EXPECT_EQ(mesh.quads, row.quads) << row.vertices;
    }
}

TEST(primitive_modifiers, cylinder_faces_of_two_rings_of_eight)
{
    cMesh mesh;
    mesh.vertices.resize(16);
    build_cylinder_faces(mesh);
    const std::vector<uint32_t> expected = {
        // bottom cap
        0, 1, 6, 7, 1, 2, 5, 6, 2, 3, 4, 5, 3, 4, 3, 4,
        // sides
        0, 8, 9, 1, 1, 9, 10, 2, 2, 10, 11, 3, 3, 11, 12, 4, 4, 12, 13, 5, 5, 13, 14, 6, 6, 14, 15, 7, 7, 15, 8, 0,
        // top cap
        15, 14, 9, 8, 14, 13, 10, 9, 13, 12, 11, 10, 12, 11, 12, 11};
    EXPECT_EQ(mesh.quads, expected);

    // Rings of three (a triangle each cap), of one (nothing) and none.
    cMesh three;
    three.vertices.resize(6);
    build_cylinder_faces(three);
    EXPECT_EQ(three.quads, (std::vector<uint32_t>{0, 1, 1, 2, 0, 3, 4, 1, 1, 4, 5, 2, 2, 5, 3, 0, 5, 4, 4, 3}));
    for (size_t n : {0u, 1u, 2u}) {
        cMesh small;
        small.vertices.resize(n);
        build_cylinder_faces(small);
        EXPECT_TRUE(small.quads.empty()) << n;
    }
}

// ---- cylinder ---------------------------------------------------------------------------

TEST(primitive_modifiers, cylinder_height_segments_cut_rings_across_the_sides)
{
    const cCoord_frame frame = tilted_frame();
    cMDF_create_cylinder cylinder(frame, 1.0f, 0.5f, 8, 4, false, 0.0f, 1.0f);
    const cMesh mesh = built(cylinder);
    const auto levels = by_level(mesh, frame);
    std::vector<long> heights;
    for (const auto& level : levels) heights.push_back(level.first);
    EXPECT_EQ(heights, (std::vector<long>{0, 1250, 2500, 3750, 5000}));
    EXPECT_EQ(distinct_positions(mesh), 5u * 8u);
    for (const cMesh_vertex& v : mesh.vertices) {
        EXPECT_NEAR(local_radius(frame, v.position), 1.0f, 1e-5f);
        // The whole cylinder is turned by -180/8 degrees about its axis.
        const cVec3 l = frame.to_local(v.position);
        const float angle = std::atan2(l.y, l.x) * 57.29578f;
        const float off = std::fmod(angle + 22.5f + 360.0f, 45.0f);
        EXPECT_TRUE(off < 1e-3f || off > 45.0f - 1e-3f) << angle;
    }
    // Octagon area 2 sqrt 2 r^2 times the height; closed and wound outward.
    EXPECT_NEAR(mesh_signed_volume(mesh), 2.0 * std::sqrt(2.0) * 0.5, 1e-4);
    EXPECT_EQ(mesh.face_count(), 2u * 3u + 8u * 4u);
}

TEST(primitive_modifiers, cylinder_normals_point_out_with_hard_edges_at_caps_and_sides)
{
    // In a moved, tilted frame the rings of the cuts round to local heights
    // a little above or below their planes; the top ring alone faces up.
    const cCoord_frame frame = tilted_frame();
    const cVec3 z = frame.z_axis(1.0f);
    for (int32_t along = 1; along <= 4; ++along) {
        SCOPED_TRACE(along);
        cMDF_create_cylinder cylinder(frame, 1.0f, 2.0f, 8, along, false, 0.0f, 1.0f);
        const cMesh mesh = built(cylinder);
        int caps = 0, sides = 0;
        for (const cMesh_vertex& v : mesh.vertices) {
            const cVec3 l = frame.to_local(v.position);
            const float up = v.normal.dot(z);
            if (std::fabs(up) > 0.9999f) {
                ++caps;
                EXPECT_TRUE(std::fabs(l.z) < 1e-5f || std::fabs(l.z - 2.0f) < 1e-5f) << l.z;
                EXPECT_EQ(up > 0, l.z > 1.0f) << l.z;
            } else {
                ++sides;
                EXPECT_NEAR(up, 0.0f, 1e-5f);
                const cVec3 radial = vec3_unit(v.position - (frame.origin + z * l.z));
                EXPECT_GT(v.normal.dot(radial), 0.92f);
            }
        }
        // Each cap is one smoothing group of 8 corners, each side (all its
        // height segments) one group of 2 (along + 1) corners.
        EXPECT_EQ(caps, 16);
        EXPECT_EQ(sides, 8 * 2 * (along + 1));
        EXPECT_NEAR(mesh_signed_volume(mesh), 2.0 * std::sqrt(2.0) * 2.0, 1e-4);
    }
}

TEST(primitive_modifiers, cylinder_chamfer_pulls_the_end_rings_in_by_one_segment)
{
    struct Row {
        const char* what;
        float height;
        int32_t along;
        bool chamfered;
        std::vector<float> radii;  // by level, bottom up
    };
    const Row rows[] = {
        {"three segments", 3.0f, 3, true, {1.0f, 2.0f, 2.0f, 1.0f}},
        {"two segments are too few", 2.0f, 2, true, {2.0f, 2.0f, 2.0f}},
        {"off", 3.0f, 3, false, {2.0f, 2.0f, 2.0f, 2.0f}},
    };
    const cCoord_frame frame = tilted_frame();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        cMDF_create_cylinder cylinder(frame, 2.0f, row.height, 8, row.along, row.chamfered, 0.0f, 1.0f);
        const cMesh mesh = built(cylinder);
        const auto levels = by_level(mesh, frame);
        ASSERT_EQ(levels.size(), row.radii.size());
        size_t i = 0;
        for (const auto& level : levels) {
            for (const cMesh_vertex* v : level.second) EXPECT_NEAR(local_radius(frame, v->position), row.radii[i], 1e-4f);
            ++i;
        }
    }
}

TEST(primitive_modifiers, cylinder_taper_follows_its_power_curve)
{
    struct Row {
        const char* what;
        float height, taper, power;
        std::vector<float> radii;  // at J = 0, 0.5, 1 (one level for a flat cylinder)
    };
    const Row rows[] = {
        {"no taper", 1.0f, 0.0f, 3.0f, {1.0f, 1.0f, 1.0f}},
        {"cone", 1.0f, 1.0f, 1.0f, {1.0f, 0.5f, 0.0f}},
        {"power above 1: 1 - T J^P", 1.0f, 0.5f, 2.0f, {1.0f, 0.875f, 0.5f}},
        {"power up to 1: T (1 - T J)^(1/P) + 1 - T", 1.0f, 0.5f, 0.5f, {1.0f, 0.78125f, 0.625f}},
        {"power 0 stays finite", 1.0f, 0.5f, 0.0f, {1.0f, 0.5f, 0.5f}},
        {"flat: J = 0", 0.0f, 0.5f, 1.0f, {1.0f}},
    };
    // The default frame keeps the bottom ring at exactly z = 0, where the
    // power 0 row switches between 1 and 1 - T.
    const cCoord_frame frame;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        cMDF_create_cylinder cylinder(frame, 1.0f, row.height, 8, 2, false, row.taper, row.power);
        const cMesh mesh = built(cylinder);
        for (const cMesh_vertex& v : mesh.vertices) {
            EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z));
            EXPECT_TRUE(std::isfinite(v.normal.x) && std::isfinite(v.normal.y) && std::isfinite(v.normal.z));
        }
        const auto levels = by_level(mesh, frame);
        ASSERT_EQ(levels.size(), row.radii.size());
        size_t i = 0;
        for (const auto& level : levels) {
            for (const cMesh_vertex* v : level.second) EXPECT_NEAR(local_radius(frame, v->position), row.radii[i], 1e-5f);
            ++i;
        }
    }
}

TEST(primitive_modifiers, cylinder_rings_above_360_segments_count_as_360)
{
    cMDF_create_cylinder cylinder(cCoord_frame(), 1.0f, 1.0f, 1000, 1, false, 0.0f, 1.0f);
    const cMesh mesh = built(cylinder);
    EXPECT_EQ(distinct_positions(mesh), 720u);
}

// ---- the circle outline ---------------------------------------------------------------

TEST(primitive_modifiers, circle_outline_is_the_turned_unit_circle_in_reverse_order)
{
    struct Row {
        int32_t segments;
        size_t vertices;
    };
    for (const Row& row : {Row{7, 8}, Row{4, 4}, Row{12, 12}, Row{1000, 360}, Row{0, 0}}) {
        SCOPED_TRACE(row.segments);
        cMesh mesh;
        cMDF_create_plane plane(cCoord_frame(), 1, 1, 1, 1);
        plane.apply(mesh);  // replaced
        mesh.paths.paths.resize(1);
        mesh.vbo_current = 1;
        mesh.set_circle_outline(row.segments);
        ASSERT_EQ(mesh.vertex_count(), row.vertices);
        EXPECT_TRUE(mesh.paths.paths.empty());
        EXPECT_EQ(mesh.vbo_current, 0);
        cMDF_create_circle circle(cCoord_frame(), 1.0f, row.segments, 45.0f);
        const cMesh forward = built(circle);
        EXPECT_EQ(mesh.quads, forward.quads);
        for (size_t i = 0; i < row.vertices; ++i)
            EXPECT_EQ(std::memcmp(&mesh.vertices[i], &forward.vertices[row.vertices - 1 - i], sizeof(cMesh_vertex)), 0)
                << i;
        if (row.vertices > 0) {
            // The last vertex is the one at 45 degrees (world (-x, y): the frame's X is world -x).
            expect_near(mesh.vertices.back().position, {-cos_deg(45.0f), sin_deg(45.0f), 0.0f}, 1e-6f, "last");
        }
    }
}

// ---- memory --------------------------------------------------------------------------

TEST(primitive_modifiers, running_out_of_memory_fails_and_leaves_the_target)
{
    cRecording_ui_services ui;
    const cCoord_frame id;
    std::vector<cModifier_ptr> kinds;
    kinds.push_back(std::make_unique<cMDF_create_plane>(id, 1.0f, 1.0f, 8, 8));
    kinds.push_back(std::make_unique<cMDF_create_box>(id, 1, 1, 1, 8, 8, 8, 1.0f, false));
    kinds.push_back(std::make_unique<cMDF_create_box>(id, 1, 1, 1, 8, 8, 8, 1.0f, true));
    kinds.push_back(std::make_unique<cMDF_create_sphere>(id, 1.0f, 8));
    kinds.push_back(std::make_unique<cMDF_create_circle>(id, 1.0f, 64, 0.0f));
    kinds.push_back(std::make_unique<cMDF_create_cylinder>(id, 1, 1, 64, 4, false, 0, 1));
    size_t failures = 0;
    for (cModifier_ptr& m : kinds) {
        SCOPED_TRACE(m->name);
        cMDF_create_plane plane(id, 1.0f, 1.0f, 1, 1);
        cMesh target = built(plane);
        const cMesh before(target);
        {
            cBudget_guard budget(64);
            m->apply(target);
        }
        EXPECT_EQ(m->failed, 1);
        ++failures;
        ASSERT_EQ(target.vertex_count(), before.vertex_count());
        EXPECT_EQ(std::memcmp(target.vertices.data(), before.vertices.data(), 4 * sizeof(cMesh_vertex)), 0);
        EXPECT_EQ(target.quads, before.quads);
        EXPECT_TRUE(m->output.vertices.empty());
    }
    const auto messages = ui.messages();
    ASSERT_EQ(messages.size(), failures);
    for (const cRecorded_message& message : messages) EXPECT_EQ(message.text, k_message_vertex_memory);
}

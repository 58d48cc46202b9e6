// The texture-coordinate kinds: their records, the mappings' values, the
// help hooks and the parallel per-vertex pass.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "modifiers/catalogue.h"
#include "modifiers/modifier_services.h"
#include "modifiers/uv_modifiers.h"
#include "param_table.h"
#include "support/test_meshes.h"
#include "support/thread_count_guard.h"
#include "test_kinds.h"

namespace {

// Ids passed to create_modifier. Tests that loop over this array pick up a new kind once its id is
// added here, but the expectation tables further down list their ids separately and need a row of
// their own.
constexpr int32_t k_uv_ids[] = {9101, 9102, 9103, 9104, 9130, 9140};

// Takes ownership of the raw pointer from create_modifier, so a test's modifier is deleted when it
// goes out of scope. Nothing is checked here: the records test asserts that the result is not
// null, while the later tests dereference it straight away.
std::unique_ptr<cModificator> made(int32_t id) { return std::unique_ptr<cModificator>(create_modifier(id)); }

// The uv one vertex gets from a modifier applied through the pipeline.
std::array<float, 2> mapped(cModificator& m, const cVec3& p, const cVec3& n = {0, 0, 1})
{
    // A mesh of one vertex stays far below the 512 at which the pass goes parallel, so these value
    // checks run in the serial loop. The modifier comes in by non-const reference because apply
    // may store state in it: the matcap test reads matcap_x and matcap_y from the same object
    // afterwards.
    cMesh mesh;
    mesh.add_vertex(vertex_at(p, n));
    m.apply(mesh);
    return {mesh.vertices[0].uv[0], mesh.vertices[0].uv[1]};
}

// A cube -0.5..0.5 with separate sides: four vertices per side, the side's normal on each.
cMesh separate_sided_cube()
{
    cMesh m;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-0.5f, 0.5f}) {
            cVec3 n{0, 0, 0};
            // Doubling -0.5 or 0.5 gives -1 or 1, and the other two components are 0, so the
            // normal has unit length without a normalize call.
            component(n, axis) = side * 2.0f;
            for (int k = 0; k < 4; ++k) {
                cVec3 p{0, 0, 0};
                component(p, axis) = side;
                // Over k = 0..3 the two in-plane coordinates run (-,-), (+,-), (+,+), (-,+), which
                // walks round the side. The quad f..f+3 therefore follows the outline; counting in
                // plain binary order would give a quad that crosses itself. The modulo wraps the
                // neighbouring axes, so axis 2 uses 0 and 1.
                component(p, (axis + 1) % 3) = (k == 1 || k == 2) ? 0.5f : -0.5f;
                component(p, (axis + 2) % 3) = k >= 2 ? 0.5f : -0.5f;
                m.add_vertex(vertex_at(p, n));
            }
            // Taken after the four vertices are added, so size - 4 is the index of this side's
            // first one. The box test relies on the same layout when it reads side * 4 + k.
            const uint32_t f = static_cast<uint32_t>(m.vertices.size() - 4);
            m.quads.insert(m.quads.end(), {f, f + 1, f + 2, f + 3});
        }
    return m;
}

// 40 x 40 vertices (1600, well past the parallel threshold) with varied
// positions, normals and uv.
cMesh varied_mesh()
{
    cMesh m;
    for (int j = 0; j < 40; ++j)
        for (int i = 0; i < 40; ++i) {
            const float x = static_cast<float>(i) * 0.05f - 1.0f, y = static_cast<float>(j) * 0.05f - 1.0f;
            cVec3 n{std::sin(x * 3.0f), std::cos(y * 2.0f), 0.5f + x * y};
            n.normalize();
            cMesh_vertex v = vertex_at({x, y, 0.3f * std::sin(x * y * 5.0f)}, n);
            // Dividing by the last index, 39, makes uv run from 0 to 1 inclusive. The input uv
            // matters for cMDF_uv_to_crd, which computes positions from it, and it gives the
            // projections old values to overwrite.
            v.uv[0] = static_cast<float>(i) / 39.0f;
            v.uv[1] = static_cast<float>(j) / 39.0f;
            m.add_vertex(v);
        }
    return m;
}

class cTexture_services : public cModifier_services {
public:
    // Construction installs the object and destruction installs null again, so the registered
    // pointer does not outlive a local instance. An instance must stay in scope for as long as its
    // texture is to be found.
    cTexture_services() { install_modifier_services(this); }
    ~cTexture_services() override { install_modifier_services(nullptr); }
    cTexture* help_texture() override { return texture; }
    cTexture* texture = nullptr;
};

void expect_uv(const std::array<float, 2>& uv, float u, float v, const char* what)
{
    // The tolerance is absolute, which suits values in 0..1: it absorbs a few float rounding steps
    // but still catches a wrong formula.
    EXPECT_NEAR(uv[0], u, 1e-6f) << what;
    EXPECT_NEAR(uv[1], v, 1e-6f) << what;
}

} // namespace

// ---- records ---------------------------------------------------------------------------

TEST(uv_modifiers, kinds_carry_their_names_parameters_and_texts)
{
    // size_is_radius says what size_param must return: the address of the first float parameter
    // when true, null when false.
    struct Row {
        int32_t id;
        const char* name;
        std::vector<cParam_row> params;
        int help_input_kind;
        bool size_is_radius;
        const char* description;
    };
    // The numbers in a parameter row are the default, then the lower and upper limit: "radius"
    // starts at 100 within 0..100. Names and descriptions are compared character for character.
    const Row rows[] = {
        {9101, "UV Map Plane", {{'f', 0, "x scale", 1, 0, 1}, {'f', 1, "y scale", 1, 0, 1}}, 1, false,
         "using plane projection."},
        {9102, "UV Map Sphere", {}, 1, false, "using spherical projection."},
        {9103, "UV Map Box", {{'f', 0, "x scale", 1, 0, 1}, {'f', 1, "y scale", 1, 0, 1}, {'f', 2, "z scale", 1, 0, 1}},
         1, false, "using box projection."},
        {9104, "UV Map Cylinder", {{'f', 0, "height", 1, 0, 1}}, 4, false, "using cylinder projection."},
        {9130, "UV to CRD", {{'f', 0, "radius", 100, 0, 100}, {'f', 1, "mix", 1, 0, 1}}, 1, true,
         "turn UV coordites to 3D space coordinates."},
        {9140, "UV Matcap", {}, 1, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = made(row.id);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->name, row.name);
        EXPECT_EQ(m->id, row.id);
        EXPECT_STREQ(m->parent_name, "UV Map");
        EXPECT_EQ(m->parent_id, 6);
        // The word holds red in its lowest byte and alpha in its highest: 0x32 = 50, 0xff = 255,
        // 0xff = 255, 0x40 = 64. Checking the word and the four channels together pins that order.
        EXPECT_EQ(m->ui_colour.to_word(), 0x40ffff32u);
        EXPECT_EQ(m->ui_colour.r, 50);
        EXPECT_EQ(m->ui_colour.g, 255);
        EXPECT_EQ(m->ui_colour.b, 255);
        EXPECT_EQ(m->ui_colour.a, 64);
        EXPECT_EQ(m->work_mode, work_mode_per_vertex);
        EXPECT_EQ(m->show_preview, 1);
        EXPECT_EQ(m->normals_after, 0);
        EXPECT_EQ(m->weld_before, 0);
        EXPECT_TRUE(m->gizmo.is_identity());
        EXPECT_EQ(m->help_input_kind(), row.help_input_kind);
        text256 text;
        EXPECT_STREQ(m->description(text), row.description);
        EXPECT_STREQ(m->category_description(text), "Work with texture coordinates:");
        expect_params(*m, row.params);
        // The comparison is between addresses, not values: scaling through size_param has to
        // change the stored parameter itself.
        if (row.size_is_radius)
            EXPECT_EQ(m->size_param(), m->float_params[0].value_ptr);
        else
            EXPECT_EQ(m->size_param(), nullptr);
    }
}

TEST(uv_modifiers, none_is_listed_in_the_catalogue)
{
    for (int32_t id : k_uv_ids) EXPECT_TRUE(kind_row_in_slot(id, 0));
}

TEST(uv_modifiers, constructors_store_their_scales_and_frames)
{
    // The plane mapping test builds its 200 x 200 rectangle through this constructor, so clamping
    // to the record's 0..1 range would change its results as well.
    cMDF_uv_plane plane(200.0f, 150.0f);
    EXPECT_EQ(plane.float_params[0].get(), 200.0f);  // beyond the range: not clamped
    EXPECT_EQ(plane.float_params[1].get(), 150.0f);
    cMDF_uv_box box(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(box.float_params[0].get(), 1.0f);
    EXPECT_EQ(box.float_params[1].get(), 2.0f);
    EXPECT_EQ(box.float_params[2].get(), 3.0f);

    cCoord_frame camera;
    camera.set_look_at({3, -4, 2}, {0, 0, 0});
    cMDF_uv_sphere sphere(camera);
    // A byte comparison demands that the frame was copied as it is; a frame rebuilt from its axes
    // could differ in the last bit.
    EXPECT_EQ(std::memcmp(&sphere.gizmo, &camera, sizeof camera), 0);
    cMDF_uv_matcap matcap(camera);
    EXPECT_EQ(std::memcmp(&matcap.gizmo, &camera, sizeof camera), 0);
    EXPECT_EQ(matcap.show_preview, 1);
    EXPECT_EQ(matcap.matcap_x, (cVec3{0, 0, 0}));
    EXPECT_EQ(matcap.matcap_y, (cVec3{0, 0, 0}));

    // A clone is the whole modifier: parameters, frame and the matcap's axes.
    cMesh mesh;
    mesh.add_vertex(vertex_at({0, 0, 0}));
    // Applying first gives the matcap its axes, which were zero until now. A clone taken earlier
    // would compare zero with zero and could not show that the axes were lost.
    matcap.apply(mesh);
    std::unique_ptr<cModificator> copy(matcap.clone());
    // The cast succeeds only if clone made an object of the derived kind, not a bare base object.
    auto* m = dynamic_cast<cMDF_uv_matcap*>(copy.get());
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->matcap_x, matcap.matcap_x);
    EXPECT_EQ(m->matcap_y, matcap.matcap_y);
    EXPECT_EQ(std::memcmp(&m->gizmo, &camera, sizeof camera), 0);
    std::unique_ptr<cModificator> plane_copy(plane.clone());
    EXPECT_NE(dynamic_cast<cMDF_uv_plane*>(plane_copy.get()), nullptr);
    EXPECT_EQ(plane_copy->float_params[0].get(), 200.0f);
    EXPECT_EQ(plane_copy->float_params[1].get(), 150.0f);
}

TEST(uv_modifiers, size_scaling_and_help_presets_touch_their_own_parameters)
{
    struct Row {
        int32_t id;
        std::vector<float> scaled_by_2;  // from the defaults
        std::vector<float> start, end;
    };
    const Row rows[] = {
        {9101, {2, 2}, {0, 0}, {3, 3}},
        {9102, {}, {}, {}},
        {9103, {2, 2, 2}, {1, 1, 1}, {3, 3, 3}},
        {9104, {2}, {0}, {3}},
        {9130, {200, 1}, {100, 1}, {100, 1}},  // the radius through size_param; "mix" stays
        {9140, {}, {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        auto m = made(row.id);
        m->scale_size_params(2.0f);
        EXPECT_EQ(param_values(*m), row.scaled_by_2);
        // A fresh object is needed because the presets of 9130 are expected to give its defaults
        // {100, 1}; on the scaled object a radius of 200 could still be there.
        m = made(row.id);
        m->help_preset_start();
        EXPECT_EQ(param_values(*m), row.start);
        // Runs on top of the start preset, so the expected values are those after both calls in
        // this order.
        m->help_preset_end();
        EXPECT_EQ(param_values(*m), row.end);
    }
}

TEST(uv_modifiers, help_meshes_show_the_renderers_help_texture)
{
    // A made-up address is enough, as the pointer is just stored and compared here and no texture
    // object has to exist.
    auto* texture = reinterpret_cast<cTexture*>(0x1000);
    for (int32_t id : k_uv_ids) {
        SCOPED_TRACE(id);
        auto m = made(id);
        cMesh mesh;
        // The mesh starts with a texture so that the null expected below shows the hook
        // overwriting the field, not leaving it alone.
        mesh.texture = texture;
        m->decorate_help_mesh(mesh);
        EXPECT_EQ(mesh.texture, nullptr) << "headless: no help texture";
        // Lives until the end of this loop pass, so the next kind starts with no services
        // installed and its headless check holds.
        cTexture_services services;
        services.texture = texture;
        m->decorate_help_mesh(mesh);
        EXPECT_EQ(mesh.texture, texture);
    }
}

// ---- mappings ------------------------------------------------------------------------------

TEST(uv_modifiers, plane_maps_its_scaled_rectangle_onto_0_to_1)
{
    // The default frame's X is world -x, so u runs with world x.
    cMDF_uv_plane plane(200.0f, 200.0f);
    // v runs against world y. With both scales 200, u = 0.5 + x / 200 and v = 0.5 - y / 200, so
    // (-100, -100) gives 0 and 1, and (50, -25) gives 0.75 and 0.625.
    expect_uv(mapped(plane, {-100, -100, 0}), 0.0f, 1.0f, "low corner");
    expect_uv(mapped(plane, {100, 100, 0}), 1.0f, 0.0f, "high corner");
    expect_uv(mapped(plane, {0, 0, 7}), 0.5f, 0.5f, "centre, any height");
    expect_uv(mapped(plane, {50, -25, 0}), 0.75f, 0.625f, "inside");
    cMDF_uv_plane moved(2.0f, 4.0f);
    moved.gizmo.set_at_point({10, 10, 0});
    // Offsets count from the frame's origin: (1, 2) from (10, 10) with scales 2 and 4 gives u =
    // 0.5 + 1 / 2 = 1 and v = 0.5 - 2 / 4 = 0.
    expect_uv(mapped(moved, {11, 12, 0}), 1.0f, 0.0f, "in the moved frame");
    cMDF_uv_plane flat(0.0f, 200.0f);
    expect_uv(mapped(flat, {30, 100, 0}), 0.0f, 0.0f, "a zero scale writes 0");
    // A zero x scale leaves the other direction working: y = 0 still lands on v = 0.5.
    EXPECT_EQ(mapped(flat, {30, 0, 0})[1], 0.5f);
}

TEST(uv_modifiers, sphere_maps_heading_and_polar_angle_about_its_origin)
{
    struct Case {
        cVec3 d;
        float u, v;
        const char* what;
    };
    // u = 1 - heading / 360, the heading counted from +x towards +y, and v = polar angle from +z /
    // 180. So +y at heading 90 gives 0.75, and (1, 0, 1) at 45 degrees from the pole gives 0.25.
    // +x counts as 360, not 0, which makes its u 0. The lengths 2 and 3 show that distance does
    // not enter.
    const Case cases[] = {
        {{1, 0, 0}, 0.0f, 0.5f, "+x: heading 360"},
        {{0, 1, 0}, 0.75f, 0.5f, "+y"},
        {{-1, 0, 0}, 0.5f, 0.5f, "-x"},
        {{0, -2, 0}, 0.25f, 0.5f, "-y"},
        {{1, 0, 1}, 0.0f, 0.25f, "45 degrees up"},
        {{0, 0, 1}, 0.0f, 0.0f, "the +z pole: on the axis, u = 0"},
        {{0, 0, -3}, 0.0f, 1.0f, "the -z pole"},
        {{0, 0, 0}, 0.0f, 0.0f, "the origin itself"},
    };
    // The frame's orientation is not used: only its origin.
    cCoord_frame frame;
    frame.set_at_point({2, 3, 4});
    frame.rotate_own_axes(30, 40, 50);
    cMDF_uv_sphere sphere(frame);
    for (const Case& c : cases) {
        // The direction is added in world axes although the frame is rotated; a mapping that used
        // the frame's axes would miss these values.
        const auto uv = mapped(sphere, frame.origin + c.d);
        expect_uv(uv, c.u, c.v, c.what);
        // At the poles and the origin the heading has no direction, and at the origin there is no
        // length to divide by, so NaN gets a check of its own.
        EXPECT_FALSE(std::isnan(uv[0]) || std::isnan(uv[1])) << c.what;
    }
}

TEST(uv_modifiers, cylinder_maps_height_and_heading_in_its_frame)
{
    // Local (x, y, z) in the default frame is world (-x, y, z).
    struct Case {
        cVec3 local;
        float height, u, v;
        const char* what;
    };
    // u = z / height + 0.5 and v = 1 - heading / 360, measured in the local frame. For z = 1.5 and
    // height 3, u = 0.5 + 0.5 = 1. On the axis the heading is 0, so v is 1, whereas local +x
    // counts as 360 and gives 0.
    const Case cases[] = {
        {{0, 1, 0.5f}, 1, 1.0f, 0.75f, "top, local +y"},
        {{0, -1, -0.5f}, 1, 0.0f, 0.25f, "bottom, local -y"},
        {{1, 0, 0}, 1, 0.5f, 0.0f, "local +x: heading 360"},
        {{-1, 0, 0.25f}, 1, 0.75f, 0.5f, "local -x"},
        {{0, 0, 0.25f}, 1, 0.75f, 1.0f, "on the axis: heading 0"},
        {{0, 1, 1.5f}, 3, 1.0f, 0.75f, "height 3"},
        {{0, 1, 0.5f}, 0, 0.0f, 0.75f, "height 0 writes u = 0"},
    };
    for (const Case& c : cases) {
        cMDF_uv_cylinder cylinder;
        // The height of 3 lies above the record's upper limit of 1 and must be stored as given:
        // limited to 1, the same vertex would get u = 2.
        cylinder.float_params[0].set(c.height);
        expect_uv(mapped(cylinder, {-c.local.x, c.local.y, c.local.z}), c.u, c.v, c.what);
    }
}

TEST(uv_modifiers, box_projects_along_the_dominant_axis_and_ties_go_to_y)
{
    // Every side of a unit cube gets the full 0..1 range in both directions.
    cMesh cube = separate_sided_cube();
    cMDF_uv_box unit(1, 1, 1);
    unit.apply(cube);
    for (size_t side = 0; side < 6; ++side) {
        SCOPED_TRACE(side);
        // The start values lie outside 0..1 on the far side, so the first vertex replaces both of
        // them.
        float lo[2] = {9, 9}, hi[2] = {-9, -9};
        for (size_t k = 0; k < 4; ++k)
            for (int c = 0; c < 2; ++c) {
                lo[c] = std::min(lo[c], cube.vertices[side * 4 + k].uv[c]);
                hi[c] = std::max(hi[c], cube.vertices[side * 4 + k].uv[c]);
            }
        // Exact comparison works because the corners are at -0.5 and 0.5: (-0.5 + 0.5) / 1 and
        // (0.5 + 0.5) / 1 have no rounding.
        EXPECT_EQ(lo[0], 0.0f);
        EXPECT_EQ(hi[0], 1.0f);
        EXPECT_EQ(lo[1], 0.0f);
        EXPECT_EQ(hi[1], 1.0f);
    }

    // One point, scales 1, 2, 4 (half sizes 0.5, 1, 2), default frame (X = world -x):
    // case 1 (Z): u = (-0.2 + 0.5) / 1, v = (0.3 + 1) / 2
    // case 2 (X): u = (-0.4 + 2) / 4,   v = (0.3 + 1) / 2
    // case 3 (Y): u = (0.2 + 0.5) / 1,  v = (0.4 + 2) / 4
    const float h = 0.70710677f;
    struct Case {
        cVec3 n;
        float u, v;
        const char* what;
    };
    // The point stays the same and the normal alone picks the case. In the tie rows both
    // components come from the one constant h, so they are equal to the bit; these rows and the
    // zero normal must fall through to the Y projection.
    const Case cases[] = {
        {{0, 0, 1}, 0.3f, 0.65f, "Z dominant"},
        {{0.2f, 0.1f, -0.9f}, 0.3f, 0.65f, "-Z dominant"},
        {{1, 0, 0}, 0.4f, 0.65f, "X dominant"},
        {{0, 1, 0}, 0.7f, 0.6f, "Y dominant"},
        {{h, 0, h}, 0.7f, 0.6f, "X and Z tie: 45 degrees"},
        {{h, h, 0}, 0.7f, 0.6f, "X and Y tie"},
        {{0, h, h}, 0.7f, 0.6f, "Y and Z tie"},
        {{0, 0, 0}, 0.7f, 0.6f, "no normal"},
    };
    cMDF_uv_box box(1, 2, 4);
    for (const Case& c : cases) expect_uv(mapped(box, {0.2f, 0.3f, 0.4f}, c.n), c.u, c.v, c.what);
    cMDF_uv_box flat(0, 2, 4);
    // The Z case takes u from the x scale and v from the y scale, so u becomes 0 while v stays
    // (0.3 + 1) / 2 = 0.65.
    expect_uv(mapped(flat, {0.2f, 0.3f, 0.4f}, {0, 0, 1}), 0.0f, 0.65f, "a zero scale writes 0");
}

TEST(uv_modifiers, matcap_reads_the_normal_against_the_frames_axes)
{
    cMDF_uv_matcap matcap;  // X = world -x, Y = world +y
    struct Case {
        cVec3 n;
        float u, v;
    };
    // u = 0.5 + 0.5 * (n . X) and v = 0.5 - 0.5 * (n . Y). For (-0.6, 0.8, 0) the products are 0.6
    // and 0.8, giving 0.8 and 0.1. A normal along z is perpendicular to both axes and lands in the
    // centre.
    const Case cases[] = {
        {{-1, 0, 0}, 1.0f, 0.5f}, {{1, 0, 0}, 0.0f, 0.5f},  {{0, 1, 0}, 0.5f, 0.0f},
        {{0, -1, 0}, 0.5f, 1.0f}, {{0, 0, 1}, 0.5f, 0.5f},  {{-0.6f, 0.8f, 0}, 0.8f, 0.1f},
    };
    for (const Case& c : cases) expect_uv(mapped(matcap, {5, 6, 7}, c.n), c.u, c.v, "");
    // Readable only after an apply, which copies the frame's axes into these two fields.
    EXPECT_EQ(matcap.matcap_x, (cVec3{-1, 0, 0}));
    EXPECT_EQ(matcap.matcap_y, (cVec3{0, 1, 0}));

    // A camera frame: the normal along its X maps to u = 1.
    cCoord_frame camera;
    camera.set_look_at({3, -4, 2}, {0, 0, 0});
    cMDF_uv_matcap seen(camera);
    expect_uv(mapped(seen, {0, 0, 0}, camera.x_axis(1.0f)), 1.0f, 0.5f, "camera X");
    expect_uv(mapped(seen, {0, 0, 0}, camera.y_axis(1.0f)), 0.5f, 0.0f, "camera Y");
}

TEST(uv_modifiers, uv_to_crd_lays_the_mesh_out_flat_by_its_uv)
{
    cMDF_uv_to_crd to_crd;
    cMesh mesh;
    cMesh_vertex v = vertex_at({7, 8, 9}, {0, 1, 0});
    v.uv[0] = 0.25f;
    v.uv[1] = 0.75f;
    mesh.add_vertex(v);
    v.uv[0] = 1.0f;
    v.uv[1] = 0.0f;
    mesh.add_vertex(v);
    to_crd.apply(mesh);
    // Each coordinate is (uv - 0.5) * radius with the default radius 100: 0.25 gives -25 and 0.75
    // gives 25. The old position (7, 8, 9) plays no part, and z becomes 0.
    EXPECT_EQ(mesh.vertices[0].position, (cVec3{-25, 25, 0}));
    EXPECT_EQ(mesh.vertices[1].position, (cVec3{50, -50, 0}));
    EXPECT_EQ(mesh.vertices[0].normal, (cVec3{0, 1, 0}));
    EXPECT_EQ(mesh.vertices[0].uv[0], 0.25f);
    to_crd.float_params[1].set(0.0f);  // "mix" does not enter
    to_crd.float_params[0].set(2.0f);
    to_crd.apply(mesh);
    // The second apply starts from the same uv, which the first left untouched: (0.25 - 0.5) * 2 =
    // -0.5.
    EXPECT_EQ(mesh.vertices[0].position, (cVec3{-0.5f, 0.5f, 0}));
}

TEST(uv_modifiers, projections_write_only_the_texture_coordinates)
{
    const cMesh source = varied_mesh();
    // 9130 is left out because it writes positions, which the byte comparison below would report.
    for (int32_t id : {9101, 9102, 9103, 9104, 9140}) {
        SCOPED_TRACE(id);
        cMesh mesh = source;
        made(id)->apply(mesh);
        bool uv_changed = false;
        for (size_t i = 0; i < mesh.vertices.size(); ++i) {
            cMesh_vertex a = mesh.vertices[i], b = source.vertices[i];
            // Must come before the next line, which zeroes uv in both copies so that memcmp covers
            // everything in the vertex except uv.
            uv_changed = uv_changed || a.uv[0] != b.uv[0] || a.uv[1] != b.uv[1];
            a.uv[0] = a.uv[1] = b.uv[0] = b.uv[1] = 0.0f;
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
        }
        EXPECT_TRUE(uv_changed);
        EXPECT_EQ(mesh.quads, source.quads);
    }
}

namespace {

using test_kinds::cParallel_probe;

struct cRun {
    std::vector<cMesh_vertex> vertices;
    bool parallel;
};

template <typename Kind>
cRun run_with_threads(const cMesh& source, size_t vertex_count, int threads)
{
    // The setting outlasts this function, so a caller keeps a cThread_count_guard in scope around
    // its runs.
    omp_set_num_threads(threads);
    cCoord_frame camera;
    camera.set_look_at({3, -4, 2}, {0, 0, 0});
    cParallel_probe<Kind> m;
    m.gizmo = camera;
    cMesh mesh = source;
    // Cuts the mesh to the wanted count. varied_mesh has no quads, so no index is left pointing at
    // a removed vertex.
    mesh.vertices.resize(vertex_count);
    m.apply(mesh);
    // The flag is read after apply has returned, when the worker threads are done with the pass.
    return {mesh.vertices, m.in_parallel->load()};
}

bool same_vertex_bytes(const std::vector<cMesh_vertex>& a, const std::vector<cMesh_vertex>& b)
{
    // The sizes are compared first, so memcmp is not reached when one array is shorter and would
    // be read past its end.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(cMesh_vertex)) == 0;
}

template <typename Kind>
void expect_thread_count_independent(const cMesh& source)
{
    SCOPED_TRACE(Kind().name);
    cThread_count_guard guard;
    // With a single processor four threads are asked for anyway, since a team of one would not
    // count as parallel and the checks below would fail.
    const int all = omp_get_num_procs() > 1 ? omp_get_num_procs() : 4;
    const cRun serial = run_with_threads<Kind>(source, source.vertices.size(), 1);
    const cRun parallel = run_with_threads<Kind>(source, source.vertices.size(), all);
    // Uses the full thread count, so a serial result here comes from the vertex count and not from
    // the OpenMP setting.
    const cRun below = run_with_threads<Kind>(source, 511, all);
    const cRun at = run_with_threads<Kind>(source, 512, all);
    EXPECT_FALSE(serial.parallel);
    EXPECT_TRUE(parallel.parallel);
    EXPECT_TRUE(same_vertex_bytes(serial.vertices, parallel.vertices));
    EXPECT_FALSE(same_vertex_bytes(serial.vertices, source.vertices)) << "the kind did something";
    EXPECT_FALSE(below.parallel) << "511 vertices take the serial loop";
    EXPECT_TRUE(at.parallel);
}

} // namespace

TEST(uv_modifiers, the_pass_is_parallel_from_512_vertices_and_gives_the_same_bytes_on_any_thread_count)
{
    const cMesh source = varied_mesh();
    // With fewer vertices the full run would stay serial, and resize(512) would pad the mesh with
    // default vertices instead of cutting it.
    ASSERT_GE(source.vertex_count(), 512u);
    expect_thread_count_independent<cMDF_uv_plane>(source);
    expect_thread_count_independent<cMDF_uv_sphere>(source);
    expect_thread_count_independent<cMDF_uv_box>(source);
    expect_thread_count_independent<cMDF_uv_cylinder>(source);
    expect_thread_count_independent<cMDF_uv_to_crd>(source);
    expect_thread_count_independent<cMDF_uv_matcap>(source);
}

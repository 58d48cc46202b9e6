// The symmetry modifiers (Symmetry, ArrSymm, BendSymm) and the images of a
// point under mirror and radial symmetry.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

#include "mesh/mesh_memory.h"
#include "modifiers/catalogue.h"
#include "modifiers/modifier_stack.h"
#include "modifiers/symmetry.h"
#include "support/recorders.h"
#include "support/mesh_checks.h"
#include "support/test_meshes.h"
#include "param_table.h"
#include "support/thread_count_guard.h"

namespace {

// Hands the caller its own clone of the catalogue entry, so a test can change parameters and gizmo
// on an object it owns. The tests that loop over ids check the result for null before they use it.
std::unique_ptr<cModificator> from_catalogue(int32_t id)
{
    return std::unique_ptr<cModificator>(g_modifier_catalogue().clone_by_id(id));
}

// Creates an instance just to see whether the id is known; the temporary unique_ptr deletes it
// again at the end of the expression. Tests that depend on another kind call this first, so that a
// missing kind is reported by name and not as a wrong volume or vertex count.
bool kind_registered(int32_t id) { return std::unique_ptr<cModificator>(create_modifier(id)) != nullptr; }

// Builds a mesh of loose vertices without faces, in list order and with one shared normal. An
// empty list gives an empty mesh.
cMesh points(const std::vector<cVec3>& list, const cVec3& normal = {0, 0, 1})
{
    cMesh m;
    for (const cVec3& p : list) m.add_vertex(vertex_at(p, normal));
    return m;
}

// A side x side grid of vertices with its quads, slightly curved.
cMesh grid(uint32_t side)
{
    cMesh m;
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x) {
            // For side 48 the patch runs from 0.3 to 0.77 in x and from 0 to 0.47 in y. The sine
            // and cosine give it height differences, so the normals computed below are not all the
            // same.
            const float fx = 0.3f + 0.01f * static_cast<float>(x), fy = 0.01f * static_cast<float>(y);
            m.add_vertex(vertex_at({fx, fy, 0.1f * std::sin(fx * 7.0f) * std::cos(fy * 5.0f)}));
        }
    // Written as y + 1 < side because side is unsigned: side - 1 would wrap round for 0. A side of
    // 0 or 1 yields no quads.
    for (uint32_t y = 0; y + 1 < side; ++y)
        for (uint32_t x = 0; x + 1 < side; ++x) {
            const uint32_t i = y * side + x;
            // The corners go round the cell, not row by row. With side 3, the cell at x = 1, y = 0
            // has i = 1 and corners 1, 2, 5, 4.
            m.quads.insert(m.quads.end(), {i, i + 1, i + side + 1, i + side});
        }
    m.compute_normals(false);
    return m;
}

// A frame with a shifted origin and tilted axes. Code that mixes up world and gizmo coordinates,
// or forgets the origin, can still pass in the default frame but not in this one.
cCoord_frame turned_frame()
{
    cCoord_frame f;
    f.set_look_at({0.5f, -1.0f, 2.0f}, {3.0f, -4.0f, 12.0f});
    f.rotate_own_axes(10.0f, 20.0f, 30.0f);
    return f;
}

// A Symmetry from the catalogue with the given settings.
std::unique_ptr<cModificator> symmetry(bool mx, bool my, bool mz, int32_t rx, int32_t ry, int32_t rz,
                                       float percent = 1.0f, bool slice = false, bool inverted = false)
{
    // The parameter indices here follow the golden table further down: bools 0 to 2 are the
    // mirrors, 3 the slice and 4 its inversion, ints 0 to 2 the radial counts. The gizmo is left
    // as the catalogue has it; tests that need another frame set it afterwards.
    auto m = from_catalogue(8002);
    m->bool_params[0].set(mx);
    m->bool_params[1].set(my);
    m->bool_params[2].set(mz);
    m->bool_params[3].set(slice);
    m->bool_params[4].set(inverted);
    m->int_params[0].set(rx);
    m->int_params[1].set(ry);
    m->int_params[2].set(rz);
    m->float_params[0].set(percent);
    return m;
}

// The images of the literal algorithm, one stage after the other, with the
// point turns of the vector type and the mirror as the negated local
// coordinate (cCoord_frame::to_local) put back along the unit axes.
std::vector<cVec3> reference_images(const cVec3& p, const cCoord_frame& f, const bool mirrors[3],
                                    const int radials[3], float percent)
{
    // The far ends of the three axes. Together with the origin they give rotate_about_line the
    // line to turn about.
    const cVec3 ends[3] = {f.x_end, f.y_end, f.z_end};
    std::vector<cVec3> list;
    for (int a = 0; a < 3; ++a) {
        const int n = radials[a];
        // A count of 1 has to be skipped, not computed: the angle formula would give -180 degrees
        // for its single copy and turn the point half way round.
        if (n <= 1) continue;
        std::vector<cVec3> next;
        // The first radial stage starts from the point itself, later ones from what the stage
        // before produced. The counts therefore multiply, and the last axis varies fastest: for
        // counts 3, 2, 5 the image of turns jx, jy, jz has the index (jx * 2 + jy) * 5 + jz.
        const std::vector<cVec3> current = list.empty() ? std::vector<cVec3>{p} : list;
        for (const cVec3& e : current)
            for (int j = 0; j < n; ++j) {
                // The turns start at minus half the fan and go up in equal steps. Count 4 with
                // percent 0.5 has steps of 45 degrees and gives -90, -45, 0 and 45. There is no
                // half step for odd counts here, so count 3 gives -180, -60 and 60.
                const float angle =
                    static_cast<float>(j) * (percent * 360.0f / static_cast<float>(n)) - percent * 180.0f;
                cVec3 out;
                e.rotate_about_line(out, f.origin, ends[a], angle);
                next.push_back(out);
            }
        // Replaces the list instead of adding to it: the unturned inputs of a stage are not images
        // themselves.
        list = next;
    }
    const cVec3 axes[3] = {f.x_axis(1.0f), f.y_axis(1.0f), f.z_axis(1.0f)};
    for (int a = 0; a < 3; ++a) {
        if (!mirrors[a]) continue;
        // Without radial stages the list is still empty, and the unmirrored point has to be its
        // first entry before the doubling starts.
        if (list.empty()) list.push_back(p);
        // The size is taken before the loop because the loop appends to the same list. Testing
        // against list.size() would mirror the new entries too and never end.
        const size_t size = list.size();
        for (size_t e = 0; e < size; ++e) {
            cVec3 local = f.to_local(list[e]);
            component(local, a) = -component(local, a);
            // Puts the negated local coordinate back into world space along unit axes. Appending
            // after the existing entries makes blocks: with X and Y mirrors the order is original,
            // X, Y, then X and Y together.
            list.push_back(f.origin + axes[0] * local.x + axes[1] * local.y + axes[2] * local.z);
        }
    }
    // With no radial count above 1 and no mirror, the point is its own single image; the result is
    // never empty.
    if (list.empty()) list.push_back(p);
    return list;
}

// Symmetry's result on a mesh (through the pipeline).
cMesh symmetric(const cMesh& input, cModificator& m)
{
    // Works on a copy, so the caller can go on comparing the result with the untouched input.
    cMesh mesh(input);
    m.apply(mesh);
    // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
    // After a failure the mesh is still returned and the caller's size checks run on it.
    EXPECT_EQ(m.failed, 0);
    return mesh;
}

} // namespace

// ---- parameters, settings, texts -----------------------------------------------------

TEST(symmetry_modifiers, catalogue_entries_declare_the_golden_parameter_table)
{
    using Param = cParam_row;
    struct Row {
        int32_t id;
        std::vector<Param> params;
    };
    // Each parameter row gives the kind, the index within that kind, the name, the default and
    // then the lowest and highest value. Indices count separately per kind, which is why b, i and
    // f each start at 0.
    const Row rows[] = {
        {8002,
         {{'b', 0, "X mirror", 0, 0, 1},
          {'b', 1, "Y mirror", 0, 0, 1},
          {'b', 2, "Z mirror", 0, 0, 1},
          {'b', 3, "Slice", 0, 0, 1},
          {'b', 4, "Inverted slice", 0, 0, 1},
          {'i', 0, "X Radial", 1, 1, 32},
          {'i', 1, "Y Radial", 1, 1, 32},
          {'i', 2, "Z Radial", 1, 1, 32},
          {'f', 0, "Radial Percent", 1, 0, 1}}},
        {8004, {{'i', 0, "segments", 3, 1, 16}, {'f', 0, "distance", 0.1f, 0, 1}}},
        {8005,
         {{'f', 0, "angle", 90, -90, 90},
          {'f', 1, "direction", 90, -90, 90},
          {'f', 2, "distance", 0, 0, 1},
          {'i', 0, "segments", 4, 1, 16}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        auto m = from_catalogue(row.id);
        // Stops the test here, since the next line dereferences the pointer.
        ASSERT_NE(m, nullptr);
        expect_params(*m, row.params);
    }
}

TEST(symmetry_modifiers, catalogue_entries_carry_their_names_settings_texts_and_presets)
{
    struct Row {
        int32_t id;
        const char* name;
        uint8_t normals_after, replace_target, place_gizmo_at_target;
        int help_input_kind;
        const char* description;
    };
    const Row rows[] = {
        {8002, "Symmetry", 0, 1, 0, 2, "Copying with mirror and radial symmetry."},
        {8004, "ArrSymm", 0, 0, 1, 4, "Copying mesh using mirror symmetry"},
        {8005, "BendSymm", 0, 0, 1, 4, "Bends mesh using mirror symmetry"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto m = from_catalogue(row.id);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->name, row.name);
        EXPECT_EQ(m->id, row.id);
        EXPECT_STREQ(m->parent_name, "Clone");
        EXPECT_EQ(m->parent_id, 1);
        EXPECT_EQ(m->ui_colour.to_word(), 0x407f7f00u);
        EXPECT_EQ(m->show_preview, 1);
        EXPECT_EQ(m->normals_after, row.normals_after);
        EXPECT_EQ(m->replace_target, row.replace_target);
        EXPECT_EQ(m->place_gizmo_at_target, row.place_gizmo_at_target);
        EXPECT_EQ(m->weld_before, 0);
        EXPECT_TRUE(m->gizmo.is_identity());
        EXPECT_EQ(m->help_input_kind(), row.help_input_kind);
        text256 text;
        EXPECT_STREQ(m->description(text), row.description);
        std::unique_ptr<cModificator> copy(m->clone());
        // typeid applied to a reference of polymorphic type gives the dynamic type. The check thus
        // shows that clone() made the same derived class, which comparing ids alone would not.
        const cModificator& copied = *copy;
        const cModificator& original = *m;
        EXPECT_EQ(typeid(copied), typeid(original));
        EXPECT_EQ(copy->id, row.id);
    }

    auto s = from_catalogue(8002);
    s->help_preset_start();
    // The start preset stores 0 for Z Radial, below the table's minimum of 1. Counts of 1 or less
    // add no copies, so the help animation begins with the plain object and ends with 12 copies.
    EXPECT_EQ(s->int_params[2].get(), 0);
    s->help_preset_end();
    EXPECT_EQ(s->int_params[2].get(), 12);
    auto a = from_catalogue(8004);
    // A value that is neither the default nor a preset, so that the 0 read below must come from
    // the preset call.
    a->float_params[0].set(0.7f);
    a->help_preset_start();
    EXPECT_EQ(a->float_params[0].get(), 0.0f);
    a->help_preset_end();
    EXPECT_EQ(a->float_params[0].get(), 0.1f);
    auto b = from_catalogue(8005);
    b->help_preset_start();
    EXPECT_EQ(b->float_params[0].get(), -45.0f);
    EXPECT_EQ(b->float_params[1].get(), 0.0f);
    // Direction is already 0 after the start preset. Moving it to 30 first shows that the end
    // preset resets it by itself and does not rely on the start preset having run.
    b->float_params[1].set(30.0f);
    b->help_preset_end();
    EXPECT_EQ(b->float_params[0].get(), 45.0f);
    EXPECT_EQ(b->float_params[1].get(), 0.0f);
}

TEST(symmetry_modifiers, constructors_store_the_frame_and_the_values_in_order)
{
    const cCoord_frame f = turned_frame();
    const cMDF_mesh_symmetry s(f, true, false, true, 3, 0, 5, 0.25f, true, false);
    // Compares the raw bytes, so the frame has to be stored exactly as given, without being
    // rebuilt or normalised on the way.
    EXPECT_EQ(std::memcmp(&s.gizmo, &f, sizeof f), 0);
    // The constructor's flags in storage order: X, Y and Z mirror, slice, inverted. The mixed
    // pattern makes most swaps of two arguments visible, as do the differing counts 3, 0 and 5.
    const int bools[] = {1, 0, 1, 1, 0};
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(s.bool_params[i].get(), bools[i]) << i;
    EXPECT_EQ(s.int_params[0].get(), 3);
    // A count of 0 is stored as it is and not raised to the table's minimum of 1; the image code
    // is what treats it as 1.
    EXPECT_EQ(s.int_params[1].get(), 0);
    EXPECT_EQ(s.int_params[2].get(), 5);
    EXPECT_EQ(s.float_params[0].get(), 0.25f);
    EXPECT_EQ(s.replace_target, 1);

    const cMDF_mesh_mirrorbend b(f, -30.0f, 12.0f, 0.5f, 7);
    EXPECT_EQ(std::memcmp(&b.gizmo, &f, sizeof f), 0);
    EXPECT_EQ(b.float_params[0].get(), -30.0f);
    EXPECT_EQ(b.float_params[1].get(), 12.0f);
    EXPECT_EQ(b.float_params[2].get(), 0.5f);
    EXPECT_EQ(b.int_params[0].get(), 7);

    const cMDF_mesh_mirrorarray a(f);
    EXPECT_EQ(std::memcmp(&a.gizmo, &f, sizeof f), 0);
    // Given a frame alone, the constructor leaves the segments at the default from the table.
    EXPECT_EQ(a.int_params[0].get(), 3);
}

TEST(symmetry_modifiers, inverted_slice_works_only_while_slice_is_on)
{
    auto m = from_catalogue(8002);
    m->reset_param_conditions();
    m->setup_param_conditions();
    EXPECT_FALSE(m->bool_params[4].conditions.check());
    // Setting the parameter is enough to change the answer below. The condition looks at the
    // current value of Slice when it is checked and does not need setting up again.
    m->bool_params[3].set(1);
    EXPECT_TRUE(m->bool_params[4].conditions.check());
    for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(m->bool_params[i].conditions.check()) << i;
}

// ---- images ---------------------------------------------------------------------------

TEST(symmetry_images, image_count_is_the_product_of_the_counts_times_two_per_mirror)
{
    struct Row {
        bool mx, my, mz;
        int64_t rx, ry, rz;
        uint64_t expected;
    };
    // For X and Z mirrors with counts 2, 3 and 4 the result is 2 * 3 * 4 * 2 * 2 = 96. In the last
    // row the product is near 8e28, far beyond 64 bits; a wrapped result could look like a small
    // count that fits, so the function must return UINT64_MAX instead.
    const Row rows[] = {
        {false, false, false, 1, 1, 1, 1},
        {true, false, false, 1, 1, 1, 2},
        {true, true, true, 1, 1, 1, 8},
        {false, false, false, 3, 1, 1, 3},
        {false, false, false, 0, -2, 1, 1},   // counts of 1 or less count as 1
        {false, false, false, 1, 1, 40, 40},  // no upper clamp
        {true, false, true, 2, 3, 4, 96},
        {false, false, true, 8, 1, 1, 16},
        {true, true, true, 2147483647, 2147483647, 2147483647, UINT64_MAX},  // saturates
    };
    for (const Row& r : rows)
        EXPECT_EQ(symmetry_image_count(r.mx, r.my, r.mz, r.rx, r.ry, r.rz), r.expected)
            << r.rx << " " << r.ry << " " << r.rz;
}

TEST(symmetry_images, radial_images_are_the_point_turns_bit_for_bit_in_axis_order)
{
    const cCoord_frame f = turned_frame();
    const cVec3 p{1.25f, -0.5f, 3.0f};
    const bool none[3] = {false, false, false};
    const int radials[3] = {3, 2, 5};
    std::vector<cVec3> images;
    symmetry_images(p, f, false, false, false, 3.0f, 2.0f, 5.0f, images, 0.8f);
    const std::vector<cVec3> expected = reference_images(p, f, none, radials, 0.8f);
    // 3 * 2 * 5 images. Both sizes are asserted before the loop, which indexes the two lists
    // together.
    ASSERT_EQ(images.size(), 30u);
    ASSERT_EQ(expected.size(), 30u);
    // Exact equality, without a tolerance: the reference turns the point with rotate_about_line,
    // stage by stage. Another formula, or another order of the axes, would already show in the
    // last digits.
    for (size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(images[i].x, expected[i].x) << i;
        EXPECT_EQ(images[i].y, expected[i].y) << i;
        EXPECT_EQ(images[i].z, expected[i].z) << i;
    }
}

TEST(symmetry_images, mirrors_double_the_list_in_blocks_after_the_radial_images)
{
    const cVec3 p{0.75f, 1.5f, -2.0f};
    struct Row {
        bool mirrors[3];
        int radials[3];
        float percent;
        size_t count;
    };
    // The counts are the radial product times two per mirror: in the fourth row 1 * 4 * 3 * 2 * 2
    // = 48.
    const Row rows[] = {
        {{true, false, false}, {1, 1, 1}, 1.0f, 2},
        {{false, true, true}, {1, 1, 1}, 1.0f, 4},
        {{true, true, true}, {1, 1, 1}, 1.0f, 8},
        {{true, false, true}, {1, 4, 3}, 0.6f, 48},
        {{false, true, false}, {2, 1, 1}, 1.0f, 4},
    };
    for (const cCoord_frame& f : {cCoord_frame(), turned_frame()})
        for (const Row& r : rows) {
            std::vector<cVec3> images;
            symmetry_images(p, f, r.mirrors[0], r.mirrors[1], r.mirrors[2], static_cast<float>(r.radials[0]),
                            static_cast<float>(r.radials[1]), static_cast<float>(r.radials[2]), images, r.percent);
            const std::vector<cVec3> expected = reference_images(p, f, r.mirrors, r.radials, r.percent);
            ASSERT_EQ(images.size(), r.count);
            ASSERT_EQ(expected.size(), r.count);
            // A tolerance is needed here, unlike for pure turns, because the reference mirrors by
            // going to local coordinates and back, which rounds. Comparing entry by entry also
            // checks the block order.
            for (size_t i = 0; i < images.size(); ++i) expect_near(images[i], expected[i], 2e-5f, std::to_string(i));
        }
    // In the default frame a mirror negates the world coordinate exactly.
    std::vector<cVec3> images;
    symmetry_images(p, cCoord_frame(), true, true, false, 1.0f, 1.0f, 1.0f, images, 1.0f);
    ASSERT_EQ(images.size(), 4u);
    // The position in the list reads like a bit mask: bit 0 stands for the X mirror, bit 1 for the
    // Y mirror. Entry 3 has both bits set and negates both coordinates.
    const cVec3 exact[4] = {p, {-p.x, p.y, p.z}, {p.x, -p.y, p.z}, {-p.x, -p.y, p.z}};
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(images[i] == exact[i]) << i;
}

TEST(symmetry_images, entries_already_listed_are_kept_and_counts_of_one_or_less_add_one_image)
{
    const cVec3 p{1, 2, 3};
    // A point that belongs to no image of p, so it shows at once if the call clears or transforms
    // what was in the list.
    std::vector<cVec3> images = {{9, 9, 9}};
    // The NaN count has to behave like a count of 1. Comparisons with NaN are false, so a careless
    // test or a conversion to an integer could give something else.
    symmetry_images(p, turned_frame(), false, false, false, 1.0f, 0.0f, std::nanf(""), images, 1.0f);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_TRUE(images[0] == (cVec3{9, 9, 9}));
    EXPECT_TRUE(images[1] == p);
    // The mirror may double only what this call added. The list holds 2 entries and the call adds
    // p and its mirror image, making 4; doubling the whole list would give 6.
    symmetry_images(p, cCoord_frame(), true, false, false, -2.0f, 1.0f, 1.0f, images, 1.0f);
    ASSERT_EQ(images.size(), 4u);
    EXPECT_TRUE(images[1] == p);
    EXPECT_TRUE(images[2] == p);
    EXPECT_TRUE(images[3] == (cVec3{-1, 2, 3}));
}

// ---- Symmetry: images and faces ---------------------------------------------------------

TEST(symmetry_modifier, x_mirror_doubles_the_vertices_and_every_block_keeps_the_volume)
{
    // The box lies wholly on one side of the mirror plane x = 0, so the two copies do not touch
    // and the volumes can simply be added.
    const cMesh box = closed_box({0.5f, 0.0f, 0.0f}, {1.5f, 1.0f, 1.0f});
    const double volume = mesh_signed_volume(box);
    ASSERT_NEAR(volume, 1.0, 1e-9);
    auto m = symmetry(true, false, false, 1, 1, 1);
    const cMesh out = symmetric(box, *m);
    ASSERT_EQ(out.vertices.size(), 16u);
    ASSERT_EQ(out.quads.size(), 48u);
    // The images of one vertex lie next to each other: with 2 images, vertex k has its original at
    // 2k and its mirror image at 2k + 1. Faces are laid out differently, with one whole block per
    // image.
    for (size_t k = 0; k < 8; ++k) {
        const cMesh_vertex& v = box.vertices[k];
        const cMesh_vertex& a = out.vertices[2 * k];
        const cMesh_vertex& b = out.vertices[2 * k + 1];
        EXPECT_TRUE(a.position == v.position) << k;
        // Exact, because in the default frame the mirror just changes the sign. The normals are
        // compared with a tolerance.
        EXPECT_TRUE(b.position == (cVec3{-v.position.x, v.position.y, v.position.z})) << k;
        expect_near(a.normal, v.normal, 1e-6f, "normal " + std::to_string(k));
        expect_near(b.normal, {-v.normal.x, v.normal.y, v.normal.z}, 1e-6f, "mirrored normal " + std::to_string(k));
        EXPECT_EQ(a.colour.to_word(), v.colour.to_word());
        EXPECT_EQ(b.colour.to_word(), v.colour.to_word());
    }
    // Quads 0 to 5 are the original and 6 to 11 the mirrored copy. Mirroring turns the faces
    // inside out, so without reversed corners the second block would have volume -1 and the total
    // would be 0.
    EXPECT_NEAR(mesh_signed_volume(out, 0, 6), volume, 1e-6);
    EXPECT_NEAR(mesh_signed_volume(out, 6, 12), volume, 1e-6);
    EXPECT_NEAR(mesh_signed_volume(out), 2.0 * volume, 1e-6);
}

TEST(symmetry_modifier, with_x_and_z_mirrors_blocks_1_and_2_are_reversed_and_block_3_is_not)
{
    const cMesh box = closed_box({0.5f, 0.25f, 0.5f}, {1.5f, 1.0f, 2.0f});
    auto m = symmetry(true, false, true, 1, 1, 1);
    const cMesh out = symmetric(box, *m);
    const size_t L = 4, I = box.quads.size();
    ASSERT_EQ(out.vertices.size(), L * 8);
    ASSERT_EQ(out.quads.size(), L * I);
    // Block 0 has no mirror, 1 the X mirror, 2 the Z mirror and 3 both. An odd number of mirrors
    // flips the winding; two mirrors cancel out, so block 3 keeps the corner order.
    const bool reversed[4] = {false, true, true, false};
    for (size_t j = 0; j < L; ++j) {
        SCOPED_TRACE(j);
        for (size_t f = 0; f < I; f += 4)
            for (size_t c = 0; c < 4; ++c) {
                // Reversing reads the corners of the quad from last to first: 3, 2, 1, 0.
                const uint32_t source = box.quads[f + (reversed[j] ? 3 - c : c)];
                // Image j of source vertex v has the index v * L + j, so vertex 5 in block 2 is 5
                // * 4 + 2 = 22.
                EXPECT_EQ(out.quads[j * I + f + c], source * L + j);
            }
        EXPECT_NEAR(mesh_signed_volume(out, j * I / 4, (j + 1) * I / 4), mesh_signed_volume(box), 1e-6);
    }
}

TEST(symmetry_modifier, radial_copies_lie_at_the_listed_angles)
{
    struct Row {
        int count;
        float percent;
        std::vector<float> angles;  // degrees about Z, image order
    };
    // Odd counts are shifted by half a step so that one copy lies at 0 degrees. Count 5 has steps
    // of 72, so the start moves from -180 to -144. Even counts need no shift: for 4, the third
    // copy is at 0 anyway.
    const Row rows[] = {
        {3, 1.0f, {-120, 0, 120}},  // -180, -60, 60, then half a step
        {4, 1.0f, {-180, -90, 0, 90}},
        {4, 0.5f, {-90, -45, 0, 45}},
        {2, 1.0f, {-180, 0}},
        {5, 1.0f, {-144, -72, 0, 72, 144}},
    };
    // The point lies on the X axis at radius 2 with its normal pointing outwards, so the angle of
    // each image about Z is the turn itself, for position and normal alike.
    const cMesh input = points({{2, 0, 0.5f}}, {1, 0, 0});
    for (const Row& r : rows) {
        SCOPED_TRACE(r.count);
        SCOPED_TRACE(r.percent);
        auto m = symmetry(false, false, false, 1, 1, r.count, r.percent);
        const cMesh out = symmetric(input, *m);
        ASSERT_EQ(out.vertices.size(), r.angles.size());
        for (size_t i = 0; i < r.angles.size(); ++i) {
            const float a = r.angles[i] * k_rad_per_deg;
            expect_near(out.vertices[i].position, {2 * std::cos(a), 2 * std::sin(a), 0.5f}, 2e-5f,
                        "position " + std::to_string(i));
            expect_near(out.vertices[i].normal, {std::cos(a), std::sin(a), 0}, 2e-5f, "normal " + std::to_string(i));
        }
    }
}

TEST(symmetry_modifier, an_odd_count_keeps_one_copy_where_the_target_was_about_every_axis)
{
    const cVec3 p{0.7f, -1.1f, 2.3f};
    for (const cCoord_frame& f : {cCoord_frame(), turned_frame()})
        for (int axis = 0; axis < 3; ++axis)
            for (int32_t n : {3, 5, 7, 4}) {
                SCOPED_TRACE("axis " + std::to_string(axis) + " count " + std::to_string(n));
                int32_t radials[3] = {1, 1, 1};
                radials[axis] = n;
                auto m = symmetry(false, false, false, radials[0], radials[1], radials[2]);
                m->gizmo = f;
                const cMesh out = symmetric(points({p}), *m);
                ASSERT_EQ(out.vertices.size(), static_cast<size_t>(n));
                // Larger than any distance that occurs here, so the first vertex replaces it. The
                // search does not assume which image is the one at the target.
                float nearest = 1e9f;
                for (const cMesh_vertex& v : out.vertices) nearest = std::min(nearest, vec3_distance(v.position, p));
                EXPECT_LT(nearest, 1e-4f);
            }
}

TEST(symmetry_modifier, counts_of_one_or_less_add_no_copies_and_large_counts_are_not_clamped)
{
    const cMesh box = closed_box({0.5f, 0, 0}, {1.5f, 1, 1});
    // Mixes 0, negative values and 1. Each must count as a single image; if 0 went into the
    // product as it is, the result would have no vertices.
    for (auto [rx, ry, rz] : {std::tuple{0, -2, 1}, std::tuple{1, 1, 1}, std::tuple{-5, 0, 0}}) {
        SCOPED_TRACE(rx);
        auto m = symmetry(false, false, false, rx, ry, rz);
        const cMesh out = symmetric(box, *m);
        ASSERT_EQ(out.vertices.size(), box.vertices.size());
        EXPECT_EQ(out.quads, box.quads);
        for (size_t k = 0; k < box.vertices.size(); ++k) {
            EXPECT_TRUE(out.vertices[k].position == box.vertices[k].position) << k;
            expect_near(out.vertices[k].normal, box.vertices[k].normal, 1e-6f, std::to_string(k));
        }
    }
    {
        // The same low counts together with a mirror: they must not cancel its doubling, so
        // exactly two images remain.
        auto m = symmetry(true, false, false, 0, -2, 0);
        EXPECT_EQ(symmetric(box, *m).vertices.size(), 2 * box.vertices.size());
    }
    // "Z Radial" 40, past the slider's 32: 40 images, 9 degrees apart from -180.
    auto m = symmetry(false, false, false, 1, 1, 40);
    const cMesh one = points({{1, 0, 0}});
    const cMesh out = symmetric(one, *m);
    ASSERT_EQ(out.vertices.size(), 40u);
    for (size_t i = 0; i < 40; ++i) {
        const float a = (-180.0f + 9.0f * static_cast<float>(i)) * k_rad_per_deg;
        expect_near(out.vertices[i].position, {std::cos(a), std::sin(a), 0}, 2e-5f, std::to_string(i));
    }
    EXPECT_EQ(symmetric(box, *m).quads.size(), 40 * box.quads.size());
}

TEST(symmetry_modifier, the_result_is_the_same_on_one_thread_and_on_all)
{
    const cMesh input = grid(48);  // 2304 vertices, parallel passes
    // One mirror and counts 1, 2 and 3 make 12 images, 27648 vertices in all. Mirror, turns and
    // partial percent are combined so that one comparison covers these paths together.
    auto m = symmetry(true, false, false, 1, 2, 3, 0.7f);
    m->gizmo = turned_frame();
    // omp_set_num_threads goes on working after the test that calls it, hence the guard around the
    // two runs.
    cThread_count_guard guard;
    omp_set_num_threads(1);
    const cMesh serial = symmetric(input, *m);
    // At least two threads, so that a machine with one processor still compares a serial run with
    // a parallel one.
    omp_set_num_threads(std::max(2, omp_get_num_procs()));
    const cMesh parallel = symmetric(input, *m);
    ASSERT_EQ(serial.vertices.size(), 12 * input.vertices.size());
    EXPECT_TRUE(same_geometry(serial, parallel));
}

TEST(symmetry_modifier, removed_and_out_of_range_corners_stay_removed_in_every_copy)
{
    cMesh input = points({{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}});
    // Three quads: a valid one, one wholly removed, and one whose corner 9 lies past the four
    // vertices.
    input.quads = {0, 1, 2, 3, k_removed_index, k_removed_index, k_removed_index, k_removed_index, 0, 1, 9, 3};
    auto m = symmetry(true, false, false, 1, 1, 1);
    cMesh mesh(input);
    // Calls process() directly, so the corner list can be read from the modifier's own output.
    m->process(mesh);
    ASSERT_EQ(m->failed, 0);
    // Valid corners become v * 2 + image: 0, 1, 2, 3 turn into 0, 2, 4, 6, and reversed in block 1
    // into 7, 5, 3, 1. The removed mark must bypass this formula, or it would turn into some other
    // index. In the last quad the mark stays at its corner, which is the second one after
    // reversing.
    const std::vector<uint32_t> expected = {0, 2, 4, 6, k_removed_index, k_removed_index, k_removed_index,
                                            k_removed_index, 0, 2, k_removed_index, 6,
                                            // block 1, reversed
                                            7, 5, 3, 1, k_removed_index, k_removed_index, k_removed_index,
                                            k_removed_index, 7, k_removed_index, 3, 1};
    EXPECT_EQ(m->output.quads, expected);
}

// ---- Symmetry: limits -------------------------------------------------------------------

TEST(symmetry_modifier, copies_that_do_not_fit_leave_the_target_and_post_the_message)
{
    struct Row {
        const char* what;
        cMesh input;
        int32_t radials[3];
        size_t budget;  // 0: the default
    };
    // The X mirror is on for each row, so the radial product is doubled again: 65536 * 65536 * 2
    // is 2^33 images in the second row. The second and third rows run with the default budget, so
    // they do not depend on a lowered memory limit.
    const Row rows[] = {
        // 2 x 8 vertices need 704 bytes: over a 500-byte budget (the backup of 352 fits).
        {"memory budget", closed_box({0.5f, 0, 0}, {1.5f, 1, 1}), {1, 1, 1}, 500},
        // 2^32 images of one vertex: more than 32-bit vertex indices can address.
        {"index range", points({{1, 0, 0}}), {65536, 65536, 1}, 0},
        // The product passes 64 bits: saturated, never wrapped.
        {"64-bit product", closed_box({0.5f, 0, 0}, {1.5f, 1, 1}), {2147483647, 2147483647, 2147483647}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Created before apply() so that it is in place when the message is posted.
        cRecording_ui_services ui;
        auto m = symmetry(true, false, false, r.radials[0], r.radials[1], r.radials[2]);
        cMesh mesh(r.input);
        {
            // The inner block ends the budget right after apply(), so the small limit covers the
            // modifier's work and not the comparisons that follow.
            cBudget_guard budget(r.budget);
            m->apply(mesh);
        }
        EXPECT_EQ(m->failed, 1);
        EXPECT_TRUE(same_geometry(mesh, r.input));
        // A failed run must not leave a half-filled output behind, besides leaving the target as
        // it was.
        EXPECT_TRUE(m->output.vertices.empty());
        const std::vector<cRecorded_message> messages = ui.messages();
        // Exactly one message, asserted before element 0 is read.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Too much symmetry count, out of vtx count limits.");
        EXPECT_EQ(messages[0].type, k_message_error);
        EXPECT_EQ(messages[0].seconds, 4.0f);
    }
}

// ---- slicing --------------------------------------------------------------------------------

TEST(symmetry_slicing, cuts_lie_across_the_mirror_axes_and_around_the_radial_wedge)
{
    struct Cut {
        cVec3 normal;
        bool inverse;
    };
    struct Row {
        const char* what;
        bool mirrors[3];
        int32_t radials[3];
        float percent;
        bool inverted;
        std::vector<Cut> cuts;
    };
    // The sine and cosine of 45 degrees, for the planes of the Z Radial 4 rows. There the two cuts
    // keep what is behind both: x - y < 0 and x + y < 0, the 90-degree wedge around -x. The
    // inverted normals have the opposite signs and leave the wedge around +x.
    const float h = std::sqrt(0.5f);
    const Row rows[] = {
        {"X mirror", {true, false, false}, {1, 1, 1}, 1.0f, false, {{{-1, 0, 0}, false}}},
        {"Y mirror inverted", {false, true, false}, {1, 1, 1}, 1.0f, true, {{{0, 1, 0}, true}}},
        {"Z mirror", {false, false, true}, {0, 0, 0}, 1.0f, false, {{{0, 0, 1}, false}}},
        {"all mirrors", {true, true, true}, {1, 1, 1}, 1.0f, false,
         {{{-1, 0, 0}, false}, {{0, 1, 0}, false}, {{0, 0, 1}, false}}},
        // Turns of 135 and 225 degrees about Z; the planes across the turned X.
        {"Z Radial 4", {false, false, false}, {1, 1, 4}, 1.0f, false, {{{h, -h, 0}, true}, {{h, h, 0}, true}}},
        {"Z Radial 4 inverted", {false, false, false}, {1, 1, 4}, 1.0f, true,
         {{{-h, h, 0}, true}, {{-h, -h, 0}, true}}},
        {"no cuts", {false, false, false}, {1, 0, -3}, 1.0f, false, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<cSymmetry_cut> cuts =
            symmetry_slice_cuts(cCoord_frame(), r.mirrors[0], r.mirrors[1], r.mirrors[2], r.radials[0], r.radials[1],
                                r.radials[2], r.percent, r.inverted);
        ASSERT_EQ(cuts.size(), r.cuts.size());
        for (size_t i = 0; i < cuts.size(); ++i) {
            expect_near(cuts[i].plane.origin, {0, 0, 0}, 1e-6f, "origin " + std::to_string(i));
            // A cut's plane is a whole frame; its Z axis is the normal, and the inverse flag tells
            // which side stays.
            expect_near(cuts[i].plane.z_axis(1.0f), r.cuts[i].normal, 1e-5f, "normal " + std::to_string(i));
            EXPECT_EQ(cuts[i].inverse, r.cuts[i].inverse) << i;
        }
    }
}

// What the radial cuts keep, filled out again by the copies, covers the
// circle (or the fan of "Radial Percent") exactly once: points a quarter
// degree past every degree are kept or dropped as the cuts' Slices would keep or drop a
// face centre there, and the kept ones are copied.
TEST(symmetry_slicing, the_kept_wedge_and_its_copies_cover_the_turn_exactly_once)
{
    struct Row {
        int axis;
        int32_t count;
        float percent;
        bool inverted;
    };
    std::vector<Row> rows;
    // 24 full-circle rows, then two half fans. Count 3 leaves a wedge of 120 degrees and count 6
    // one of 60.
    for (int axis = 0; axis < 3; ++axis)
        for (int32_t n : {3, 4, 5, 6})
            for (bool inverted : {false, true}) rows.push_back({axis, n, 1.0f, inverted});
    rows.push_back({2, 4, 0.5f, false});
    rows.push_back({0, 4, 0.5f, true});
    const cVec3 world[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE("axis " + std::to_string(r.axis) + " count " + std::to_string(r.count) + " percent " +
                     std::to_string(r.percent) + (r.inverted ? " inverted" : ""));
        // The two world axes across the turning axis, taken in cyclic order: Y and Z for X, Z and
        // X for Y, X and Y for Z. Angles from u towards w therefore run the same way round for
        // each axis.
        const cVec3 u = world[(r.axis + 1) % 3], w = world[(r.axis + 2) % 3];
        int32_t radials[3] = {1, 1, 1};
        radials[r.axis] = r.count;
        const std::vector<cSymmetry_cut> cuts = symmetry_slice_cuts(
            cCoord_frame(), false, false, false, radials[0], radials[1], radials[2], r.percent, r.inverted);
        ASSERT_EQ(cuts.size(), 2u);
        std::vector<cVec3> kept;
        for (int k = 0; k < 360; ++k) {
            // The wedge edges lie on whole or half degrees, for example 157.5 and 202.5 for count
            // 4 at half percent. The quarter degree keeps the samples off the cut planes, where
            // rounding would decide, and away from the borders of the one-degree bins below.
            const float a = (static_cast<float>(k) + 0.25f) * k_rad_per_deg;
            const cVec3 p = u * std::cos(a) + w * std::sin(a);
            bool keep = true;
            for (const cSymmetry_cut& cut : cuts) {
                const bool behind = (p - cut.plane.origin).dot(cut.plane.z_axis(1.0f)) < 0.0f;
                // A point must pass both cuts. With inverse set the side behind the plane stays,
                // otherwise the side in front of it.
                keep = keep && (cut.inverse ? behind : !behind);
            }
            if (keep) kept.push_back(p);
        }
        // Slice stays off here: the wedge has already been picked by hand, and the modifier only
        // has to copy it.
        auto m = symmetry(false, false, false, radials[0], radials[1], radials[2], r.percent);
        const cMesh out = symmetric(points(kept), *m);
        std::vector<int> hits(360, 0);
        for (const cMesh_vertex& v : out.vertices) {
            float deg = std::atan2(v.position.dot(w), v.position.dot(u)) * k_deg_per_rad;
            // atan2 returns -180 to 180; adding 360 to negative values moves -90 to 270, so each
            // direction has one bin.
            if (deg < 0.0f) deg += 360.0f;
            // The modulo catches a tiny negative angle that rounds up to exactly 360 in the line
            // above and would index past the end.
            ++hits[static_cast<size_t>(std::floor(deg)) % 360];
        }
        const int covered = static_cast<int>(std::count(hits.begin(), hits.end(), 1));
        // A maximum of 1 rules out overlapping copies, and the next check rules out gaps. Count 4
        // at half percent keeps 45 samples, and its 4 copies must fill exactly 180 bins.
        EXPECT_EQ(*std::max_element(hits.begin(), hits.end()), 1);
        EXPECT_EQ(covered, static_cast<int>(std::lround(360.0f * r.percent)));
    }
}

TEST(symmetry_slicing, a_sliced_x_mirror_of_an_off_centre_box_is_closed_after_the_weld)
{
    ASSERT_TRUE(kind_registered(9402)) << "the Slice kind (9402), which the slicing uses, is not registered";
    // The mirror plane x = 0 cuts through the box and leaves 0.25 on one side and 0.75 on the
    // other. The inverted slice keeps the wider part, which gives 2 * 0.75 = 1.5.
    const cMesh box = closed_box({-0.25f, 0, 0}, {0.75f, 1, 1});
    for (bool inverted : {false, true}) {
        SCOPED_TRACE(inverted);
        auto m = symmetry(true, false, false, 1, 1, 1, 1.0f, true, inverted);
        const cMesh out = symmetric(box, *m);
        // Not inverted keeps the side of the gizmo's X axis (world -x): 0.25 wide, mirrored to 0.5.
        EXPECT_NEAR(mesh_signed_volume(out), inverted ? 1.5 : 0.5, 1e-5);
        // Volume alone would not show an open seam. Here the cut edges of both halves must be
        // joined, so that each edge is shared as in a closed surface.
        EXPECT_TRUE(mesh_is_edge_manifold(out));
    }
}

// ---- ArrSymm and BendSymm ------------------------------------------------------------------

TEST(symmetry_repeaters, arrsymm_repeats_the_z_mirror_along_the_gizmo_z_axis)
{
    ASSERT_TRUE(kind_registered(9402)) << "the Slice kind (9402), which the slicing uses, is not registered";
    const cMesh box = closed_box({0, 0, 0}, {1, 1, 1});
    auto m = from_catalogue(8004);  // 3 segments, distance 0.1 of the height
    cMesh mesh(box);
    m->apply(mesh);
    ASSERT_EQ(m->failed, 0);
    const cBox_bounds b = mesh.bounds(false);
    EXPECT_NEAR(b.min.z, 0.0f, 1e-5f);
    EXPECT_NEAR(b.max.z, 0.6f, 1e-5f);
    // The 30-degree smoothing winds the faces by their normals (add_quad's
    // orient), whichever way they ran before: the size of the volume counts.
    EXPECT_NEAR(std::fabs(mesh_signed_volume(mesh)), 0.6, 1e-4);
    EXPECT_TRUE(mesh_is_edge_manifold(mesh));
}

TEST(symmetry_repeaters, bendsymm_with_angle_0_changes_nothing)
{
    const cMesh box = closed_box({0.5f, 0, 0}, {1.5f, 1, 1});
    // Distance 0 is the default; 0.5 shows that angle 0 switches the whole effect off, whatever
    // the distance says.
    for (float distance : {0.0f, 0.5f}) {
        auto m = from_catalogue(8005);
        m->float_params[0].set(0.0f);
        m->float_params[2].set(distance);
        cMesh mesh(box);
        m->apply(mesh);
        EXPECT_EQ(m->failed, 0);
        EXPECT_TRUE(same_geometry(mesh, box)) << distance;
    }
}

TEST(symmetry_repeaters, a_failing_symmetry_leaves_the_target_as_it_was)
{
    // Each step doubles what the last one left; a budget of 40 vertices lets
    // the first steps through and stops a later one.
    const cMesh box = closed_box({0, 0, 0}, {1, 1, 1});
    for (int32_t id : {8004, 8005}) {
        SCOPED_TRACE(id);
        cRecording_ui_services ui;
        auto m = from_catalogue(id);
        // The highest segment count in the table, so the doubling has many steps in which to run
        // over the budget.
        m->int_params[0].set(16);
        if (id == 8005) m->float_params[2].set(0.5f);
        cMesh mesh(box);
        {
            cBudget_guard budget(40 * sizeof(cMesh_vertex));
            m->apply(mesh);
        }
        EXPECT_EQ(m->failed, 1);
        // The steps that did succeed must not show in the target: the result is either complete or
        // the mesh as it was before.
        EXPECT_TRUE(same_geometry(mesh, box));
        const std::vector<cRecorded_message> messages = ui.messages();
        // Asserted before the first element is read. Unlike the test for Symmetry itself, this one
        // does not fix the number of messages.
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages[0].type, k_message_error);
    }
}

TEST(symmetry_help, the_help_sample_is_a_small_box_moved_by_one_along_x)
{
    ASSERT_TRUE(kind_registered(1003)) << "the Box kind (1003), which makes the help sample, is not registered";
    auto m = from_catalogue(8002);
    // Starts with an unrelated box far away. If it were left in, the sample would have 8 vertices
    // too many and its bounds would reach out to 6.
    cMesh sample = closed_box({5, 5, 5}, {6, 6, 6});  // emptied first
    m->make_help_input(sample);
    // Builds the same box directly with the Box kind, as a reference for the sample's size and
    // position.
    std::unique_ptr<cModificator> box(create_modifier(1003));
    for (uint32_t i = 0; i < 3; ++i) {
        box->float_params[i].set(0.2f);
        box->int_params[i].set(1);
    }
    box->bool_params[0].set(1);
    cMesh plain;
    box->apply(plain);
    // Six sides with four corners of their own make 24; with shared corners there would be 8.
    ASSERT_EQ(sample.vertices.size(), 24u);  // separate sides
    ASSERT_EQ(plain.vertices.size(), 24u);
    const cBox_bounds a = sample.bounds(false), b = plain.bounds(false);
    expect_near(a.size(), {0.2f, 0.2f, 0.2f}, 1e-6f, "size");
    // Compared with the plain box and not with fixed coordinates, so the test holds wherever the
    // Box kind places its box relative to the origin.
    expect_near(a.centre(), b.centre() + cVec3{1, 0, 0}, 1e-6f, "centre");
}

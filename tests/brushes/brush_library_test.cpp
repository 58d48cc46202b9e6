/*
 * Checks the brush library's defaults, sample planes, tool brushes, selection, filtering,
 * categories, mesh limits and locking, mostly through the one global g_brush_library. Selecting
 * copies a list record into g_current_brush, and storing copies it back, so many cases compare the
 * two sides. Because that state outlives a case, the fixture empties the list before and after
 * each one and puts the current brush back. Cases that change shared values, categories or the
 * worker count write the old values back themselves. The last groups run without the fixture, on
 * local brushes and libraries or on single saved values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "brushes/brush_doubles.h"
#include "brushes/brush_library.h"
#include "brushes/stroke_lock.h"
#include "foundation/app_state_base.h"
#include "foundation/services.h"

namespace {

// Restores the library's brush list, selection and options after a case.
class Library_test : public ::testing::Test {
protected:
    // The current brush is copied before the case can select over it. The list then starts empty,
    // so the indices that add_brush produces count from 0 in each case.
    void SetUp() override
    {
        saved_current = g_current_brush;
        g_brush_library.brushes.clear();
        g_brush_library.current_index = 0;
    }
    // Runs even after a failed ASSERT has left the case early, so the option and the own
    // identifiers set by a case do not reach the next one.
    void TearDown() override
    {
        g_brush_library.brushes.clear();
        g_brush_library.current_index = 0;
        g_brush_library.private_full_mesh = 0;
        g_brush_library.own_identifiers.clear();
        g_current_brush = saved_current;
    }
    // Appends a record and returns a reference into the library's own list, valid only while that
    // record stays there. Writing tags[0] relies on a new brush of this kind already having a
    // first tag.
    cBrush& add_brush(const char* name, const char* author, const char* tag, uint8_t built_in = 0)
    {
        g_brush_library.brushes.emplace_back(1);
        cBrush& b = g_brush_library.brushes.back();
        text_copy(b.name, name);
        text_copy(b.author_id, author);
        text_copy(b.tags[0].data(), tag);
        b.built_in = built_in;
        return b;
    }
    // No case calls it by name. As a member it is alive from before SetUp until after TearDown, so
    // the whole case sees the same machine identifier, which the ownership tests use as the author
    // of own brushes.
    cFixed_brush_record_services services;  // machine identifier "0123456789AB"
    cBrush saved_current;
};

// Reads the global library as it stands, so it holds only while other cases put their changes
// back. For example, a shared radius left at 50 by another case would fail the 32 expected here.
TEST_F(Library_test, defaults_of_the_shared_values_and_lists)
{
    const cBrush_library& lib = g_brush_library;
    EXPECT_EQ(lib.remove_copied_private, 1);
    EXPECT_EQ(lib.official_only, 1);
    EXPECT_EQ(lib.private_full_mesh, 0);
    EXPECT_EQ(lib.midpoly_optimize, 1);
    EXPECT_EQ(lib.highpoly_optimize, 0);

    // The count is asserted, not just expected, because the loop below indexes all three entries.
    ASSERT_EQ(lib.shared_params.count, 3u);
    const char* names[3] = {"Radius", "Spacing", "Intensity"};
    const float values[3] = {32.0f, 1.0f, 1.0f}, mins[3] = {1.0f, 0.1f, -4.0f}, maxs[3] = {200.0f, 4.0f, 4.0f};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(lib.shared_params[i].name, names[i]);
        EXPECT_EQ(lib.shared_params[i].get(), values[i]);
        EXPECT_EQ(lib.shared_params[i].min, mins[i]);
        EXPECT_EQ(lib.shared_params[i].max, maxs[i]);
    }
    EXPECT_EQ(lib.shared_radius_link, 2);
    EXPECT_EQ(lib.shared_second_byte, 1);
    EXPECT_EQ(lib.shared_third_byte, 1);
    EXPECT_EQ(lib.shared_float, 32.0f);

    ASSERT_EQ(lib.shared_stack.count(), 3);
    EXPECT_STREQ(lib.shared_stack[0]->name, "Fill");
    EXPECT_EQ(lib.shared_stack[0]->id, 7001);
    EXPECT_EQ(lib.shared_stack[0]->float_params[1].get(), 1.0f);  // base color
    EXPECT_EQ(lib.shared_stack[0]->float_params[0].get(), 0.0f);  // second color
    EXPECT_STREQ(lib.shared_stack[1]->name, "Alpha");
    EXPECT_EQ(lib.shared_stack[1]->id, 7004);
    EXPECT_EQ(lib.shared_stack[1]->float_params[0].get(), 1.0f);
    EXPECT_EQ(lib.shared_stack[1]->int_params[0].get(), 0);
    EXPECT_STREQ(lib.shared_stack[2]->name, "Rotate 180 by X");
    EXPECT_EQ(lib.shared_stack[2]->id, 5002);
    EXPECT_EQ(lib.shared_stack[2]->float_params[0].get(), 180.0f);
    EXPECT_EQ(lib.shared_stack[2]->float_params[1].get(), 0.0f);
    EXPECT_EQ(lib.shared_stack[2]->float_params[2].get(), 0.0f);
    // One link entry is expected for each of the three modifiers in the stack.
    ASSERT_EQ(lib.shared_stack.links.size(), 3u);

    ASSERT_EQ(lib.categories.count(), 2);
    EXPECT_STREQ(lib.categories[0], "( Unsorted )");
    EXPECT_STREQ(lib.categories[1], "( Sculpting )");
    ASSERT_EQ(lib.brush_kinds.count(), 4);
    EXPECT_STREQ(lib.brush_kinds[0], "3D-Stroke");
    EXPECT_STREQ(lib.brush_kinds[3], "Kitbash");
    EXPECT_EQ(lib.loaded, 0);
    // Compares addresses: the library points at the global current brush itself and does not hold
    // a copy of it.
    EXPECT_EQ(lib.current, &g_current_brush);
}

// Plane k is a grid of 2^k by 2^k quads and so has (2^k + 1)^2 vertices. For k = 3 that is 8 x 8 =
// 64 faces and 9 x 9 = 81 vertices.
TEST_F(Library_test, seven_grey_sample_planes_twisted_about_x)
{
    const auto& planes = g_brush_library.sample_meshes;
    ASSERT_EQ(planes.size(), 7u);
    ASSERT_TRUE(g_brush_library.has_sample_meshes());
    const size_t vertices[7] = {4, 9, 25, 81, 289, 1089, 4225};
    const size_t faces[7] = {1, 4, 16, 64, 256, 1024, 4096};
    for (size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(planes[k].vertex_count(), vertices[k]) << k;
        EXPECT_EQ(planes[k].face_count(), faces[k]) << k;
        // The start values lie far outside the plane, so the first vertex replaces both. Every
        // plane must span the same -152 to 152: a higher index refines the grid and does not
        // enlarge it.
        float min_x = 1e9f, max_x = -1e9f;
        for (const cMesh_vertex& v : planes[k].vertices) {
            EXPECT_EQ(v.colour.r, 246);
            EXPECT_EQ(v.colour.g, 246);
            EXPECT_EQ(v.colour.b, 246);
            EXPECT_EQ(v.colour.a, 255);
            min_x = std::min(min_x, v.position.x);
            max_x = std::max(max_x, v.position.x);
        }
        EXPECT_NEAR(min_x, -152.0f, 1e-3f);
        EXPECT_NEAR(max_x, 152.0f, 1e-3f);
    }
    // Plane 1 (2 x 2): the middle column stays flat, and the edge columns
    // (|x| = 152) turn by 25 * 152 / 256 = 14.84375 degrees about X, in
    // opposite senses: |z| = 56 * sin(14.84375 deg) = 14.3463.
    for (const cMesh_vertex& v : planes[1].vertices) {
        // The turn also shortens y, from 56 to 56 * cos(14.84375 deg), about 54.13, which the
        // tolerance of 0.5 admits. The edge vertices of the middle row lie on the axis at y = 0
        // and match neither branch.
        if (std::fabs(v.position.x) < 1e-3f) {
            EXPECT_NEAR(v.position.z, 0.0f, 1e-3f);
        } else if (std::fabs(std::fabs(v.position.y) - 54.162f) < 0.5f) {
            EXPECT_NEAR(std::fabs(v.position.z), 14.3463f, 2e-3f);
        }
    }
    // The corner at (+152, +y) and the one at (-152, +y) lift to opposite sides.
    float z_right = 0.0f, z_left = 0.0f;
    // Plane 0 has only its four corners, so each condition picks exactly one vertex. The checks
    // below fix the height and the opposite signs, but not which side goes up.
    for (const cMesh_vertex& v : planes[0].vertices) {
        if (v.position.y > 0.0f && v.position.x > 0.0f) z_right = v.position.z;
        if (v.position.y > 0.0f && v.position.x < 0.0f) z_left = v.position.z;
    }
    EXPECT_NEAR(std::fabs(z_right), 14.3463f, 2e-3f);
    EXPECT_NEAR(z_left, -z_right, 1e-4f);
}

// The lathe brush and tool brush 12 are of type 0, and only the latter brings a mesh, in its first
// form. The other three are of type 1 and work through a single modifier each.
TEST_F(Library_test, the_five_tool_brushes)
{
    const cBrush_library& lib = g_brush_library;
    EXPECT_EQ(lib.lathe_brush.byte(k_brush_type), 0);
    EXPECT_EQ(lib.lathe_brush.param_stack.count(), 0);
    EXPECT_EQ(lib.lathe_brush.forms[0].mesh.vertex_count(), 0u);

    EXPECT_EQ(lib.tool_brush_12.byte(k_brush_type), 0);
    EXPECT_EQ(lib.tool_brush_12.forms[0].mesh.vertex_count(), 3u);  // a triangle
    EXPECT_EQ(lib.tool_brush_12.forms[1].mesh.vertex_count(), 0u);

    const cBrush* sculpt[3] = {&lib.tool_brush_13, &lib.tool_brush_14, &lib.tool_brush_15};
    const char* modifier[3] = {"Fill", "Alpha", "Move"};
    const float softness[3] = {1.0f, 1.0f, 5.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sculpt[i]->byte(k_brush_type), 1) << i;
        EXPECT_EQ(sculpt[i]->value(k_brush_softness), softness[i]) << i;
        // Asserted because the next line, and the checks after the loop, read entry 0 of this
        // stack.
        ASSERT_EQ(sculpt[i]->modifier_stack.count(), 1) << i;
        EXPECT_STREQ(sculpt[i]->modifier_stack[0]->name, modifier[i]);
    }
    EXPECT_EQ(lib.tool_brush_13.modifier_stack[0]->float_params[1].get(), 1.0f);
    EXPECT_EQ(lib.tool_brush_13.modifier_stack[0]->float_params[0].get(), 0.0f);
    EXPECT_EQ(lib.tool_brush_14.modifier_stack[0]->float_params[0].get(), 1.0f);
    EXPECT_EQ(lib.tool_brush_14.modifier_stack[0]->int_params[0].get(), 0);
    const cModificator* move = lib.tool_brush_15.modifier_stack[0];
    EXPECT_EQ(move->float_params[0].get(), 0.0f);
    EXPECT_EQ(move->float_params[1].get(), 4.0f);
    EXPECT_EQ(move->float_params[2].get(), 0.0f);
}

// Shows that the current brush is a working copy. An edit reaches the list only through
// store_current, which writes to the record at current_index and leaves the others alone.
TEST_F(Library_test, select_and_store_current_round_trip)
{
    add_brush("first", "0123456789AB", "Rock");
    add_brush("second", "0123456789AB", "Tree");
    g_brush_library.brushes[1].float_params[k_brush_radius].set(77.0f);

    g_brush_library.select(1);
    EXPECT_EQ(g_brush_library.current_index, 1);
    EXPECT_STREQ(g_current_brush.name, "second");
    EXPECT_EQ(g_current_brush.value(k_brush_radius), 77.0f);
    // The pointer must lead to the record in the list, not to the working copy in g_current_brush.
    ASSERT_EQ(g_brush_library.current_record(), &g_brush_library.brushes[1]);

    g_current_brush.float_params[k_brush_radius].set(12.0f);
    text_copy(g_current_brush.name, "edited");
    EXPECT_EQ(g_brush_library.brushes[1].value(k_brush_radius), 77.0f);  // not stored yet
    g_brush_library.store_current();
    EXPECT_EQ(g_brush_library.brushes[1].value(k_brush_radius), 12.0f);
    EXPECT_STREQ(g_brush_library.brushes[1].name, "edited");
    EXPECT_STREQ(g_brush_library.brushes[0].name, "first");

    // An index past the end (or below 0) changes nothing.
    g_brush_library.select(2);
    // With two brushes the valid indices are 0 and 1. Both rejected calls must leave the index and
    // the working copy as they were, so the name is still "edited" and not reloaded.
    g_brush_library.select(-1);
    EXPECT_EQ(g_brush_library.current_index, 1);
    EXPECT_STREQ(g_current_brush.name, "edited");

    g_brush_library.select(0);
    EXPECT_STREQ(g_current_brush.name, "first");
    EXPECT_STREQ(g_brush_library.brushes[1].name, "edited");

    // store_current outside the list stores nothing.
    g_brush_library.current_index = 5;
    // The index was set directly, past the check in select. With 5 and only two records,
    // current_record answers null and store_current must return without writing.
    EXPECT_EQ(g_brush_library.current_record(), nullptr);
    g_brush_library.store_current();
    EXPECT_STREQ(g_brush_library.brushes[0].name, "first");
}

// Modes 12 to 16 have a tool brush of their own, and the other listed modes fall back to the
// user's current brush. Modes 17 and 18 test the upper edge of that range.
TEST_F(Library_test, current_tool_brush_per_tool_mode)
{
    cBrush_library& lib = g_brush_library;
    struct Case {
        uint8_t mode;
        const cBrush* brush;
    };
    const Case cases[] = {{16, &lib.lathe_brush},   {12, &lib.tool_brush_12}, {13, &lib.tool_brush_13},
                          {14, &lib.tool_brush_14}, {15, &lib.tool_brush_15}, {8, &g_current_brush},
                          {9, &g_current_brush},    {0, &g_current_brush},    {17, &g_current_brush},
                          {18, &g_current_brush}};
    // Addresses are compared, so an equal copy would not pass. The mode is widened to int because
    // a uint8_t would be printed as a character.
    for (const Case& c : cases) EXPECT_EQ(&lib.current_tool_brush(c.mode), c.brush) << int{c.mode};
}

// The brush starts with 3, 3 and 7, which differ from the shared values, so a field that is not
// written shows up. The radius and its link go into the declared parameters, while spacing and
// intensity go into separate stroke factors.
TEST_F(Library_test, apply_shared_params_writes_radius_link_spacing_and_intensity)
{
    cBrush brush(1);
    brush.stroke_spacing = 3.0f;
    brush.stroke_intensity = 3.0f;
    brush.byte_params[k_brush_radius_link].set(7);
    // The three values lie inside the declared ranges: 50 in 1 to 200, 2.5 in 0.1 to 4 and -1.5 in
    // -4 to 4.
    g_brush_library.set_shared_value(k_shared_radius, 50.0f);
    g_brush_library.set_shared_value(k_shared_spacing, 2.5f);
    g_brush_library.set_shared_value(k_shared_intensity, -1.5f);
    g_brush_library.apply_shared_params(brush);
    EXPECT_EQ(brush.value(k_brush_radius), 50.0f);
    EXPECT_EQ(brush.byte(k_brush_radius_link), 2);
    EXPECT_EQ(brush.stroke_spacing, 2.5f);
    EXPECT_EQ(brush.stroke_intensity, -1.5f);
    EXPECT_EQ(brush.value(k_brush_spacing), 0.7f);  // the brush's own spacing stays

    // A brush without declared values only takes the factors.
    cBrush bare(1);
    // A count of 0 declares no values, yet slot 0 can still be set and read. The 9 and the 4
    // placed there must survive, which shows that apply_shared_params respects the count.
    bare.float_params.count = 0;
    bare.byte_params.count = 0;
    bare.float_params[0].set(9.0f);
    bare.byte_params[0].set(4);
    g_brush_library.apply_shared_params(bare);
    EXPECT_EQ(bare.float_params[0].get(), 9.0f);
    EXPECT_EQ(bare.byte_params[0].get(), 4);
    EXPECT_EQ(bare.stroke_spacing, 2.5f);

    g_current_brush.float_params[k_brush_radius].set(3.0f);
    g_brush_library.apply_shared_params_to_current();
    EXPECT_EQ(g_current_brush.value(k_brush_radius), 50.0f);

    // The fixture does not reset the shared values, and the test of the defaults reads them, so
    // they go back to 32, 1 and 1 here.
    g_brush_library.set_shared_value(k_shared_radius, 32.0f);
    g_brush_library.set_shared_value(k_shared_spacing, 1.0f);
    g_brush_library.set_shared_value(k_shared_intensity, 1.0f);
}

// Class 0 takes all authors, 1 own brushes, 2 those that are not own, 3 built-in ones and 4
// official ones; other numbers give an empty list. Without the prefix flag the tag must match
// whole, so "Rock" misses "Rock.v2". The result holds list indices in ascending order.
TEST_F(Library_test, filter_brushes_by_author_class_and_tag)
{
    add_brush("own rock", "0123456789AB", "Rock");                 // 0: own
    add_brush("official rock", k_official_author_id, "Rock.v2");   // 1: official
    add_brush("other tree", "AAAAAAAAAAAA", "Tree");               // 2: another user
    add_brush("premade", "0123456789AB", "( Unsorted )", 1);       // 3: built-in
    add_brush("second own", "BBBBBBBBBBBB", "Rock");               // 4: a further own id
    // This makes brush 4 count as own although its author differs from the machine identifier.
    g_brush_library.own_identifiers.add("BBBBBBBBBBBB");

    using V = std::vector<int>;
    struct Case {
        const char* tag;
        int author_class;
        bool prefix, official_excluded;
        V expected;
    };
    // Classes 2 and 3 take the built-in brush whatever its tag, while class 0 tests the tag and
    // leaves it out. Tracing "Rock", class 2, with prefix: 0 and 4 are own, 1 matches by prefix, 2
    // has another tag and 3 is built-in, which gives 1 and 3.
    const Case cases[] = {
        {"Rock", 0, false, false, V{0, 4}},
        {"Rock", 0, true, false, V{0, 1, 4}},
        {"Rock", 1, true, false, V{0, 4}},
        {"Rock", 2, true, false, V{1, 3}},  // the built-in brush is not own
        {"Rock", 2, true, true, V{3}},
        {"Tree", 2, false, false, V{2, 3}},
        {"Rock", 3, false, false, V{3}},
        {"Anything", 3, true, true, V{3}},
        {"Rock.v2", 4, false, false, V{1}},
        {"Tree", 4, false, false, V{}},
        {"Rock", 5, true, false, V{}},
        {"Rock", -1, true, false, V{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g_brush_library.filter_brushes(c.tag, c.author_class, c.prefix, c.official_excluded), c.expected)
            << c.tag << " class " << c.author_class << " prefix " << c.prefix;
}

// Each name is the part of a category before "_", "-" or ".", listed once and in sorted order. The
// five categories give four names, because "Tree_Oak" and "Tree-Pine" both shorten to "Tree".
TEST_F(Library_test, category_names_find_category_and_category_of)
{
    // A full copy, because cats below refers to the library's own list and adds to it.
    cName_list saved = g_brush_library.categories;
    cName_list& cats = g_brush_library.categories;
    for (const char* c : {"Tree_Oak", "Tree-Pine", "Rock.v2"}) cats.add(c);
    g_brush_library.rebuild_category_names();
    const cName_list& names = g_brush_library.category_names;
    ASSERT_EQ(names.count(), 4);
    EXPECT_STREQ(names[0], "( Sculpting )");
    EXPECT_STREQ(names[1], "( Unsorted )");
    EXPECT_STREQ(names[2], "Rock");
    EXPECT_STREQ(names[3], "Tree");
    cats.add("Trees");
    g_brush_library.rebuild_category_names();
    // "Trees" has no separator but starts with the listed "Tree", and it adds no fifth name. The
    // reference names sees each rebuild without being fetched again.
    EXPECT_EQ(names.count(), 4);

    ASSERT_NE(g_brush_library.find_category("Tree"), nullptr);
    // Goes from the short name back to a full category. Two of them begin with "Tree", and the one
    // added first is returned.
    EXPECT_STREQ(g_brush_library.find_category("Tree"), "Tree_Oak");
    EXPECT_STREQ(g_brush_library.find_category("Rock"), "Rock.v2");
    EXPECT_EQ(g_brush_library.find_category(""), nullptr);
    EXPECT_EQ(g_brush_library.find_category("Stone"), nullptr);

    cBrush& b = add_brush("b", "0123456789AB", "Tree_Oak");
    EXPECT_STREQ(g_brush_library.category_of(b), "Tree");
    text_copy(b.tags[0].data(), "Stone");
    // EXPECT_STREQ tells null from "", so a brush with an unlisted tag, or with no tags at all,
    // must yield a real empty string.
    EXPECT_STREQ(g_brush_library.category_of(b), "");
    b.tags.clear();
    EXPECT_STREQ(g_brush_library.category_of(b), "");

    g_brush_library.categories = saved;
    // The names are derived from the categories, so restoring the list alone would leave the names
    // of this case behind.
    g_brush_library.rebuild_category_names();
}

// The limit is 32768, and eight times that, 262144, only for a private brush while
// private_full_mesh is on. A null brush gets the small limit.
TEST_F(Library_test, polygon_limit_and_mesh_fit)
{
    cBrush_library& lib = g_brush_library;
    cBrush priv(1), shared(1);
    priv.byte_params[k_brush_private].set(1);
    shared.byte_params[k_brush_private].set(0);

    EXPECT_EQ(lib.polygon_limit(&priv), 32768);
    EXPECT_EQ(lib.polygon_limit(&shared), 32768);
    EXPECT_EQ(lib.polygon_limit(nullptr), 32768);
    lib.private_full_mesh = 1;
    EXPECT_EQ(lib.polygon_limit(&priv), 262144);
    EXPECT_EQ(lib.polygon_limit(&shared), 32768);
    EXPECT_EQ(lib.polygon_limit(nullptr), 32768);
    lib.private_full_mesh = 0;

    cMesh mesh;
    mesh.vertices.resize(32767);
    // The vertex count must stay below the limit: 32767 fits and 32768 does not.
    EXPECT_TRUE(lib.mesh_fits_limit(&shared, &mesh));
    mesh.vertices.resize(32768);
    EXPECT_FALSE(lib.mesh_fits_limit(&shared, &mesh));
    mesh.vertices.resize(10);
    // Four indices make one face, so this is 65535 faces. The face bound is twice the vertex limit
    // and also exclusive, as 65536 no longer fits.
    mesh.quads.assign(65535 * 4, 0);
    EXPECT_TRUE(lib.mesh_fits_limit(&shared, &mesh));
    mesh.quads.assign(65536 * 4, 0);
    EXPECT_FALSE(lib.mesh_fits_limit(&shared, &mesh));
    // A missing brush or mesh never fits, although polygon_limit itself accepts a null brush.
    EXPECT_FALSE(lib.mesh_fits_limit(nullptr, &mesh));
    EXPECT_FALSE(lib.mesh_fits_limit(&shared, nullptr));
}

// A writer started while another thread holds the stroke lock has taken
// g_app_mutex first and waits for the stroke lock; it finishes once the
// lock is released.
TEST_F(Library_test, writers_take_the_app_mutex_then_the_stroke_lock)
{
    add_brush("first", "0123456789AB", "Rock");
    add_brush("second", "0123456789AB", "Rock");
    // Starts at index 0, so that the index of 1 at the end proves that the select writer did its
    // work.
    g_brush_library.select(0);

    // Plain function pointers suffice because the lambdas capture nothing and reach only globals.
    struct Writer {
        const char* what;
        void (*write)();
    };
    const Writer writers[] = {
        {"select", [] { g_brush_library.select(1); }},
        {"store_current", [] { g_brush_library.store_current(); }},
        {"apply_shared_params_to_current", [] { g_brush_library.apply_shared_params_to_current(); }},
        {"set_shared_value", [] { g_brush_library.set_shared_value(k_shared_radius, 32.0f); }},
    };
    for (const Writer& w : writers) {
        std::atomic<bool> done{false};
        // Taken before the thread starts, so the writer cannot finish until this thread lets go.
        stroke_lock().lock();
        std::thread writer([&] {
            w.write();
            done = true;
        });
        // Wait until the writer holds g_app_mutex (it then waits on the stroke lock).
        bool app_mutex_taken = false;
        // A successful try_lock means that the writer does not hold the mutex yet, so it is
        // released at once to let the writer in. The bounded count turns a writer that never takes
        // the mutex into a failed check instead of an endless loop.
        for (long spin = 0; spin < 100000000 && !app_mutex_taken; ++spin) {
            if (g_app_mutex.try_lock()) {
                g_app_mutex.unlock();
                std::this_thread::yield();
            } else {
                app_mutex_taken = true;
            }
        }
        // EXPECT and not ASSERT: returning here would leave the stroke lock held and destroy a
        // thread that is still joinable, which ends the program.
        EXPECT_TRUE(app_mutex_taken) << w.what;
        EXPECT_FALSE(done) << w.what;
        stroke_lock().unlock();
        // Must come after the unlock, or both threads would wait for each other. It also ends the
        // use of done and w, which the thread holds by reference.
        writer.join();
        EXPECT_TRUE(done) << w.what;
        // Both locks are free afterwards.
        ASSERT_TRUE(g_app_mutex.try_lock()) << w.what;
        g_app_mutex.unlock();
        ASSERT_TRUE(stroke_lock().try_lock()) << w.what;
        stroke_lock().unlock();
    }
    EXPECT_EQ(g_brush_library.current_index, 1);
}

}  // namespace

namespace {

// Works on a local library, so disabling its modifier does not touch the shared stack of the
// program. A modifier that is present but disabled counts as absent.
TEST(Brush_library_records, the_alpha_query_sees_only_an_enabled_alpha_modifier)
{
    cBrush_library lib;
    ASSERT_EQ(lib.shared_stack[1]->id, 7004);
    EXPECT_TRUE(has_alpha_modifier(lib.shared_stack));
    lib.shared_stack[1]->enabled = 0;
    EXPECT_FALSE(has_alpha_modifier(lib.shared_stack));
    EXPECT_FALSE(has_alpha_modifier(lib.tool_brush_13.modifier_stack));  // "Fill" only
    EXPECT_TRUE(has_alpha_modifier(lib.tool_brush_14.modifier_stack));
}

}  // namespace

namespace {

TEST(Brush_library_records, the_program_library_receives_the_worker_count)
{
    const uint32_t saved = g_brush_library.worker_count.load();
    brush_services().set_worker_count(12);
    EXPECT_EQ(g_brush_library.worker_count.load(), 12u);
    cBrush_library local;  // only the program's library installs itself
    // If constructing local had redirected the service, this 3 would land there and the program's
    // library would still show 12.
    brush_services().set_worker_count(3);
    EXPECT_EQ(g_brush_library.worker_count.load(), 3u);
    EXPECT_EQ(local.worker_count.load(), 1u);
    g_brush_library.worker_count.store(saved);
}

}  // namespace

namespace {

// A tag is specific when it is not part of the name of a brush kind. The category index is 0 both
// for a brush without tags and for an unlisted first tag, so 0 does not prove a match.
TEST(Brush_library_records, tag_and_form_queries_of_a_brush)
{
    cFixed_brush_record_services services;
    cBrush brush(1);
    brush.tags.clear();
    EXPECT_FALSE(brush.has_specific_tag());  // no tags
    EXPECT_EQ(brush.first_tag_category_index(), 0);

    std::array<char, 256> tag{};
    text_copy(tag.data(), "Kit");  // part of "Kitbash": a kind, not a category
    brush.tags.push_back(tag);
    text_copy(tag.data(), "Image");  // part of "Image-based"
    brush.tags.push_back(tag);
    EXPECT_FALSE(brush.has_specific_tag());
    // A kind name must contain the tag: no kind contains "( Sculpting )".
    text_copy(tag.data(), "( Sculpting )");
    brush.tags.push_back(tag);
    EXPECT_TRUE(brush.has_specific_tag());
    // Drops the two kind tags, so that "( Sculpting )" becomes the first tag, the one that
    // first_tag_category_index looks up.
    brush.tags.erase(brush.tags.begin(), brush.tags.begin() + 2);

    cBrush sculpt(3);
    sculpt.tags.clear();
    EXPECT_TRUE(sculpt.has_specific_tag());

    // "( Sculpting )" is the second category of the program's library.
    ASSERT_GE(g_brush_library.categories.count(), 2);
    ASSERT_STREQ(g_brush_library.categories[1], "( Sculpting )");
    EXPECT_EQ(brush.first_tag_category_index(), 1);
    text_copy(brush.tags[0].data(), "Not listed");
    EXPECT_EQ(brush.first_tag_category_index(), 0);

    EXPECT_TRUE(is_official_author(k_official_author_id));
    EXPECT_FALSE(is_official_author("0123456789AB"));
}

// Form 0 of the first brush is a section until its form-as value becomes 1. The built-in flag then
// overrides that, and a brush with no forms at all still answers true.
TEST(Brush_library_records, a_form_mesh_is_editable_unless_built_in_generated_or_a_section)
{
    cFixed_brush_record_services services;
    cBrush section(1);
    EXPECT_FALSE(section.has_editable_form_mesh());
    section.forms[0].byte_params[k_form_as].set(1);
    EXPECT_TRUE(section.has_editable_form_mesh());
    section.built_in = 1;
    EXPECT_FALSE(section.has_editable_form_mesh());
    cBrush sculpt(3);
    EXPECT_TRUE(sculpt.has_editable_form_mesh());
    cBrush none(5);
    none.forms.clear();
    EXPECT_TRUE(none.has_editable_form_mesh());
}

}  // namespace

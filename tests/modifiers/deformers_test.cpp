// The parametric deformers, taken as the program takes them: cloned by id
// from the catalogue, or built with the constructors other code uses, and
// applied through the shared pipeline.
#include <gtest/gtest.h>
#include <omp.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "deformer_fixtures.h"
#include "modifiers/catalogue.h"
#include "modifiers/deformers.h"
#include "modifiers/modifier_stack.h"
#include "param_table.h"
#include "support/recorders.h"

using namespace deformer_fixtures;

namespace {

// The caller owns the clone. The tests assert that it is not null before they use it, since an
// unknown id may yield nothing.
std::unique_ptr<cModificator> from_catalogue(int32_t id)
{
    return std::unique_ptr<cModificator>(g_modifier_catalogue().clone_by_id(id));
}

// The golden table below must have as many rows as this list, so a new kind needs an entry in
// both.
constexpr int32_t k_deformer_ids[] = {2001, 2007, 2002, 2003, 2006, 2304, 2303, 2005, 2010, 2008, 2004, 2009};
// The kinds whose formulas divide by "Gizmo size".
constexpr int32_t k_sized_formula_ids[] = {2001, 2007, 2004, 2008, 2009, 2002};

// A deformer of each kind but Inflate details with values that make every
// part of its formula count, on the given gizmo.
std::vector<std::unique_ptr<cModificator>> busy_deformers(const cCoord_frame& f)
{
    // Two calls return the same kinds with the same settings in the same order, so tests pair the
    // lists of two gizmos by index. Inflat is the one entry built without the gizmo.
    std::vector<std::unique_ptr<cModificator>> list;
    list.push_back(std::make_unique<cMDF_affect_region>(f, 1.5f, 0.8f, 1));
    list.push_back(std::make_unique<cMDF_bend>(f, 1.2f, 50.0f, 30.0f, 20.0f, true));
    list.push_back(std::make_unique<cMDF_gravity>(f, 1.3f, 0.7f));
    list.push_back(std::make_unique<cMDF_flatten>(f, 0.6f, 0));
    list.push_back(std::make_unique<cMDF_inflat_abs>(0.15f));
    list.push_back(std::make_unique<cMDF_windMesh>(f, 0.1f, -0.05f));
    list.push_back(std::make_unique<cMDF_spherify>(f, 0.9f, 0.6f));
    list.push_back(std::make_unique<cMDF_spherify_2>(f, 0.9f, 0.7f, 0.3f, 1.0f, 0.6f));
    list.push_back(std::make_unique<cMDF_taper>(f, 1.1f, 0.3f));
    // Twist appears once per axis, which gives three entries with the same id and name; the traces
    // add the index to tell them apart.
    for (int axis = 0; axis < 3; ++axis) list.push_back(std::make_unique<cMDF_twist>(f, 1.4f, axis, 70.0f));
    // The constructor writes one wave length and one amplitude to both X and Y. The three sets
    // below make the values 1.3, 0.8, 0.6, 0.7, 0.4, so that X and Y differ and a mix-up of the
    // two would show.
    auto wave = std::make_unique<cMDF_wave>(f, 0.8f, 0.7f);
    wave->float_params[0].set(1.3f);
    wave->float_params[2].set(0.6f);
    wave->float_params[4].set(0.4f);
    list.push_back(std::move(wave));
    return list;
}

// Works on a copy, so one input can serve many deformers. The check on failed is not fatal: the
// mesh is returned either way and the caller's comparisons still run.
cMesh applied(cModificator& m, const cMesh& input)
{
    cMesh mesh = input;
    m.apply(mesh);
    EXPECT_EQ(m.failed, 0) << m.name;
    return mesh;
}

// The tolerance grows with the size of the coordinates, as float rounding does, but never drops
// below 1e-5. A scale of 4 gives 4e-5, a scale of 0.2 gives 1e-5.
float relative_tolerance(float scale) { return 1e-5f * std::max(1.0f, scale); }

} // namespace

// ---- the golden table ------------------------------------------------------------

TEST(deformers, catalogue_entries_match_the_golden_table)
{
    // One expected record per kind. with_size names the base class, which is not the same as
    // having a "Gizmo size" parameter: 2303 has the class but no such parameter.
    struct Row {
        int32_t id;
        const char* name;
        int slot;
        bool with_size;  // cMDF_category_parametric_deformers, else the second class
        std::vector<cParam_row> params;
        bool help_smooth_normals;
        const char* description;
    };
    // size_max is half of FLT_MAX, the upper limit of "Gizmo size"; big stands for a parameter
    // without a practical limit.
    const float big = FLT_MAX, size_max = 1.7014117e38f;
    // A parameter row holds the type letter, the index among the parameters of that type, the
    // label, the starting value and the range. The index counts per type, which is why "Axis" is
    // index 0 although it follows float parameters.
    const cParam_row g{'f', 0, "Gizmo size", 1, 0, size_max};
    const cParam_row axis{'i', 0, "Axis (X/Y/Z)", 2, 0, 2};
    const Row rows[] = {
        {2001, "Move smooth", 30, true, {g, {'f', 1, "Percent", 0, -5, 5}, axis}, true,
         "smoothly moves part of mesh by selected axis."},
        {2007, "Bend", 31, true,
         {g, {'f', 1, "Bend angle", 0, -360, 360}, {'f', 2, "Rotate", 0, -360, 360}, {'f', 3, "Skew", 0, -360, 360},
          {'b', 0, "2 side", 1, 0, 1}},
         true, "Bends mesh along modificator direction."},
        {2002, "Gravity", 37, true, {g, {'f', 1, "Percent", 0, -3, 3}}, true, "smoothly moves path of mesh down."},
        {2003, "Flatten", 38, false, {{'f', 0, "Percent", 0, 0, 1}, axis}, true,
         "flattens mesh by one axis (inverse scale modifier)."},
        {2006, "Inflat", 39, false, {{'f', 0, "Intensity (abs)", 0, -big, big}}, false,
         "moves each vertex in the direction of its normal vector (perpendicular to the surface)."},
        {2304, "Inflate details", 40, false, {{'f', 0, "Detail Size", 0.03f, 0, 0.05f}, {'f', 1, "Height", 1, -3, 3}},
         true, "Inflate modificator for only small details at object."},
        {2303, "Inflat directional", 41, true,
         {{'f', 0, "Front Intensity (abs)", 0, -big, big}, {'f', 1, "Back Intensity (abs)", 0, -big, big}}, false,
         "Inflate modificator with dependency from modificator direction."},
        {2005, "Spherify", 42, true, {g, {'f', 1, "Percent", 0, -1, 1}}, true,
         "moves vertices to same distance from center."},
        {2010, "Spherify XYZ", 43, true,
         {g, {'f', 1, "Percent", 0, -1, 1}, {'f', 2, "X", 1, 0, 1}, {'f', 3, "Y", 1, 0, 1}, {'f', 4, "Z", 1, 0, 1}},
         true, "moves vertices to same distance from center, but you can limit it by axises."},
        {2008, "Taper", 44, true, {g, {'f', 1, "Amount", 1, -big, big}}, true,
         "Increases size from one side and on reduces from the other."},
        {2004, "Twist", 45, true, {g, {'f', 1, "Angle", 0, -360, 360}, axis}, true,
         "twists mesh, like squeezing a cloth."},
        {2009, "Wave", 46, true,
         {g, {'f', 1, "X - Wawe length", 1, 0, 1}, {'f', 2, "Y - Wawe length", 1, 0, 1},
          {'f', 3, "X - Amplitude", 0.5f, 0, 1}, {'f', 4, "Y - Amplitude", 0.5f, 0, 1}},
         true, "Simulates wawes by X and Y axises."},
    };
    // Compares only the lengths, so a row dropped from the table is noticed even though the loop
    // would pass without it.
    ASSERT_EQ(std::size(rows), std::size(k_deformer_ids));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(kind_row_in_slot(row.id, row.slot));
        auto m = from_catalogue(row.id);
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->name, row.name);
        EXPECT_EQ(m->id, row.id);
        EXPECT_STREQ(m->parent_name, "Deform");
        EXPECT_EQ(m->parent_id, 5);
        EXPECT_EQ(m->ui_colour.to_word(), 0x4032ffffu);
        // Each kind must derive from exactly one of the two category classes: the first cast
        // succeeds when with_size is set, the second when it is clear.
        EXPECT_EQ(dynamic_cast<cMDF_category_parametric_deformers*>(m.get()) != nullptr, row.with_size);
        EXPECT_EQ(dynamic_cast<cMDF_category_parametric_deformers_2*>(m.get()) != nullptr, !row.with_size);
        EXPECT_EQ(m->size_param() != nullptr, row.with_size);
        if (row.with_size) {
            // The size parameter is the very storage of the first float parameter, not a copy, so
            // a change through either is seen by both. For 2303 this is "Front Intensity (abs)".
            EXPECT_EQ(m->size_param(), m->float_params[0].value_ptr);
        }
        EXPECT_EQ(m->normals_after, 1);
        EXPECT_EQ(m->work_mode, work_mode_per_vertex);
        EXPECT_EQ(m->show_preview, 1);
        EXPECT_EQ(m->replace_target, 0);
        EXPECT_EQ(m->frozen, 0);
        EXPECT_TRUE(m->gizmo.is_identity());
        EXPECT_EQ(m->help_smooth_normals(), row.help_smooth_normals);
        text256 text;
        EXPECT_STREQ(m->description(text), row.description);
        EXPECT_STREQ(m->category_description(text), "Deforms mesh:");
        expect_params(*m, row.params);
        std::unique_ptr<cModificator> copy(m->clone());
        // typeid needs a reference to the polymorphic object to report its dynamic type; applied
        // to the pointers it would compare pointer types and always agree. The references are
        // bound here for that.
        const cModificator& copied = *copy;
        const cModificator& original = *m;
        EXPECT_EQ(typeid(copied), typeid(original));
        EXPECT_EQ(copy->change_hash(), m->change_hash());
    }
}

// Each preset runs on a fresh clone whose float parameters hold markers, and each parameter is
// then expected to hold either the listed value or its marker.
TEST(deformers, help_presets_write_their_values_and_keep_the_others)
{
    struct Set {
        uint32_t index;
        float value;
    };
    struct Row {
        int32_t id;
        std::vector<Set> start, end;
    };
    // An empty list means that the preset writes no float parameter, as the start preset of 2003.
    // The two presets of a kind may touch different parameters: 2010 writes 1 and 4 at the start
    // but 1 and 3 at the end.
    const Row rows[] = {
        {2001, {{1, 0}}, {{1, 1}}},
        {2007, {{1, -60}}, {{1, 60}, {2, 90}}},
        {2004, {{1, -120}}, {{1, 120}}},
        {2008, {{1, -0.3f}}, {{1, 0.3f}}},
        {2009, {{1, 2}, {2, 0}}, {{1, 0.35f}, {2, 0}}},  // 2 lies beyond the range: not clamped
        {2005, {{1, -0.3f}}, {{1, 0.7f}}},
        {2010, {{1, 0.7f}, {4, 0.2f}}, {{1, 0.7f}, {3, 0.2f}}},
        {2002, {{1, -0.5f}}, {{1, 1.5f}}},
        {2303, {{0, -0.1f}}, {{0, 0.1f}}},
        {2003, {}, {{0, 0.9f}}},
        {2006, {{0, -0.1f}}, {{0, 0.3f}}},
        {2304, {{0, 0.03f}, {1, -3}}, {{0, 0.03f}, {1, 3}}},
    };
    for (const Row& row : rows) {
        for (int which = 0; which < 2; ++which) {
            SCOPED_TRACE(testing::Message() << row.id << (which ? " end" : " start"));
            // A new clone for each preset keeps the values of the start preset from passing as
            // values written by the end preset.
            auto m = from_catalogue(row.id);
            ASSERT_NE(m, nullptr);
            // Marker values show which parameters a preset leaves alone.
            for (uint32_t i = 0; i < m->float_params.count; ++i) m->float_params[i].set(100.0f + static_cast<float>(i));
            which ? m->help_preset_end() : m->help_preset_start();
            const std::vector<Set>& sets = which ? row.end : row.start;
            for (uint32_t i = 0; i < m->float_params.count; ++i) {
                // For the end preset of 2007 this gives 100, 60, 90 and 103: parameters 1 and 2
                // are written, 0 and 3 keep their markers. The markers lie outside many ranges, so
                // set must store them without clamping.
                float expected = 100.0f + static_cast<float>(i);
                for (const Set& s : sets)
                    if (s.index == i) expected = s.value;
                EXPECT_EQ(m->float_params[i].get(), expected) << i;
            }
        }
    }
}

TEST(deformers, constructors_take_the_frame_then_the_parameters_in_order)
{
    // The frame is neither at the origin nor unturned, so a constructor that dropped it would
    // leave a gizmo that differs from it.
    const cCoord_frame f = turned_frame({10, 20, 30}, {1, 2, 3});
    struct Row {
        std::unique_ptr<cModificator> m;
        int32_t id;
        std::vector<float> floats;
        std::vector<int32_t> ints;
        std::vector<uint8_t> bools;
        bool takes_frame;
    };
    // Arguments of one constructor mostly differ from each other, so a swapped pair shows up in
    // the wrong slot. Wave takes two numbers for five parameters: the size stays 1, 0.75 goes to
    // both wave lengths and 0.25 to both amplitudes.
    Row rows[] = {
        {std::make_unique<cMDF_affect_region>(f, 2.0f, 0.5f, 1), 2001, {2, 0.5f}, {1}, {}, true},
        {std::make_unique<cMDF_bend>(f, 2.0f, 30.0f, 40.0f, 50.0f, false), 2007, {2, 30, 40, 50}, {}, {0}, true},
        {std::make_unique<cMDF_twist>(f, 2.0f, 0, 45.0f), 2004, {2, 45}, {0}, {}, true},
        {std::make_unique<cMDF_taper>(f, 2.0f, 0.25f), 2008, {2, 0.25f}, {}, {}, true},
        {std::make_unique<cMDF_wave>(f, 0.75f, 0.25f), 2009, {1, 0.75f, 0.75f, 0.25f, 0.25f}, {}, {}, true},
        {std::make_unique<cMDF_spherify>(f, 2.0f, 0.5f), 2005, {2, 0.5f}, {}, {}, true},
        {std::make_unique<cMDF_spherify_2>(f, 2.0f, 0.5f, 0.1f, 0.2f, 0.3f), 2010, {2, 0.5f, 0.1f, 0.2f, 0.3f}, {}, {},
         true},
        {std::make_unique<cMDF_gravity>(f, 2.0f, -0.5f), 2002, {2, -0.5f}, {}, {}, true},
        {std::make_unique<cMDF_windMesh>(f, 0.5f, -0.25f), 2303, {0.5f, -0.25f}, {}, {}, true},
        {std::make_unique<cMDF_flatten>(f, 0.5f, 1), 2003, {0.5f}, {1}, {}, true},
        {std::make_unique<cMDF_inflat_abs>(0.5f), 2006, {0.5f}, {}, {}, false},
        {std::make_unique<cMDF_inflate_details>(), 2304, {0.03f, 1}, {}, {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(row.m->id, row.id);
        // The counts are asserted, not just expected, because the loops index the parameter lists
        // by the expected length and would run past a shorter one.
        ASSERT_EQ(row.m->float_params.count, row.floats.size());
        for (uint32_t i = 0; i < row.floats.size(); ++i) EXPECT_EQ(row.m->float_params[i].get(), row.floats[i]) << i;
        ASSERT_EQ(row.m->int_params.count, row.ints.size());
        for (uint32_t i = 0; i < row.ints.size(); ++i) EXPECT_EQ(row.m->int_params[i].get(), row.ints[i]) << i;
        ASSERT_EQ(row.m->bool_params.count, row.bools.size());
        for (uint32_t i = 0; i < row.bools.size(); ++i) EXPECT_EQ(row.m->bool_params[i].get(), row.bools[i]) << i;
        if (row.takes_frame)
            EXPECT_EQ(std::memcmp(&row.m->gizmo, &f, sizeof f), 0);
        else
            EXPECT_TRUE(row.m->gizmo.is_identity());
    }
}

// ---- formulas --------------------------------------------------------------------

TEST(deformers, cached_gizmo_axes_give_the_bits_of_to_local_and_map_back)
{
    // The frames cover the identity, a general turn, a right angle and an origin 1000 units away,
    // where rounding is largest.
    const cCoord_frame frames[] = {cCoord_frame(), turned_frame({25, -40, 60}, {0.1f, -0.2f, 0.15f}),
                                   turned_frame({90, 0, 0}, {-3, 4, 5}), turned_frame({0, 0, 33}, {1e3f, 0, -2})};
    const cVec3 points[] = {{0, 0, 0}, {0.3f, -0.7f, 1.1f}, {-12.5f, 3.25f, 7.0f}, {1e3f, 1, 1}};
    for (const cCoord_frame& f : frames) {
        const cGizmo_axes axes(f);
        for (const cVec3& p : points) {
            // The way into the local frame must match to_local bit for bit, so code that uses the
            // cached axes gets the same results as code that calls the frame.
            const cVec3 expected = f.to_local(p), local = axes.local(p);
            EXPECT_EQ(std::memcmp(&local, &expected, sizeof local), 0);
            // The way back is only close, since each direction rounds. For the point at x = 1000
            // and the frame with its origin 1000 away, the tolerance comes to about 0.02.
            expect_near(axes.world(local), p, 1e-5f * std::max(1.0f, p.length() + f.origin.length()));
        }
    }
}

// Every row builds a deformer, applies it to loose points through the whole pipeline and compares
// positions with values worked out by hand. The factories capture the local frames by reference,
// so those frames must outlive the table.
TEST(deformers, formula_table)
{
    const cCoord_frame world;
    cCoord_frame moved;
    moved.translate({1, 2, 3});
    struct Row {
        const char* what;
        std::function<cModificator*()> make;
        std::vector<cVec3> points, normals, expected;
    };
    const float half_pi = 1.5707964f;
    // Spherify with size 2 shows how the numbers arise. The point (0, 3, 4) is 5 from the centre,
    // so Percent 1 scales it by 2/5 to (0, 1.2, 1.6). Percent -1 mirrors that shift: twice the
    // point less the sphere point is (0, 4.8, 6.4). About the gizmo at (1, 2, 3), the point (1, 5,
    // 7) has the same offset (0, 3, 4) and lands on (1, 3.2, 4.6).
    const Row rows[] = {
        {"Move smooth: origin by Percent G, half way at G/2, nothing from G on",
         [&] { return new cMDF_affect_region(world, 1.0f, 1.0f, 2); },
         {{0, 0, 0}, {0.5f, 0, 0}, {2, 0, 0}, {0, 0, 1.5f}},
         {},
         {{0, 0, 1}, {0.5f, 0, 0.5f}, {2, 0, 0}, {0, 0, 1.5f}}},
        {"Move smooth along axis 0, the gizmo X (world -x)", [&] { return new cMDF_affect_region(world, 1.0f, 1.0f, 0); },
         {{0, 0, 0}, {0, 0.5f, 0}},
         {},
         {{-1, 0, 0}, {-0.5f, 0.5f, 0}}},
        {"Move smooth with a negative Percent: the inside moves back, the outside stays",
         [&] { return new cMDF_affect_region(world, 1.0f, -1.0f, 2); },
         {{0, 0, 0}, {0.5f, 0, 0}, {2, 0, 0}, {0, 3, 0}},
         {},
         {{0, 0, -1}, {0.5f, 0, -0.5f}, {2, 0, 0}, {0, 3, 0}}},
        {"Gravity: origin down by 1, distance 2 up by 1", [&] { return new cMDF_gravity(world, 1.0f, 1.0f); },
         {{0, 0, 0}, {2, 0, 0}, {0, 0.5f, 0}},
         {},
         {{0, 0, -1}, {2, 0, 1}, {0, 0.5f, -0.5f}}},
        {"Taper 0.5: the section at z = G collapses onto the axis", [&] { return new cMDF_taper(world, 1.0f, 0.5f); },
         {{0.3f, -0.2f, 1}, {0.3f, -0.2f, 0}, {0.4f, 0.2f, 0.5f}},
         {},
         {{0, 0, 1}, {0.3f, -0.2f, 0}, {0.2f, 0.1f, 0.5f}}},
        {"Spherify +1: onto the sphere of radius G", [&] { return new cMDF_spherify(world, 2.0f, 1.0f); },
         {{1, 0, 0}, {0, 3, 4}, {0, 0, 0}},
         {},
         {{2, 0, 0}, {0, 1.2f, 1.6f}, {0, 0, 0}}},
        {"Spherify -1: away from the sphere by as much again", [&] { return new cMDF_spherify(world, 2.0f, -1.0f); },
         {{1, 0, 0}, {0, 3, 4}},
         {},
         {{0, 0, 0}, {0, 4.8f, 6.4f}}},
        {"Spherify about a moved gizmo", [&] { return new cMDF_spherify(moved, 2.0f, 1.0f); },
         {{1, 5, 7}},
         {},
         {{1, 3.2f, 4.6f}}},
        {"Spherify XYZ with all factors 1 is Spherify, also off the origin",
         [&] { return new cMDF_spherify_2(moved, 2.0f, 1.0f, 1, 1, 1); },
         {{1, 5, 7}},
         {},
         {{1, 3.2f, 4.6f}}},
        {"Spherify XYZ with X 0 keeps x", [&] { return new cMDF_spherify_2(world, 2.0f, 1.0f, 0, 1, 1); },
         {{3, 0, 4}},
         {},
         {{3, 0, 2}}},
        {"Spherify XYZ with X 0.5 blends half of the spherified x with the original",
         [&] { return new cMDF_spherify_2(world, 2.0f, 0.5f, 0.5f, 1, 1); },
         {{4, 0, 0}},
         {},
         {{3, 0, 0}}},
        {"Inflat -0.1: inward along the normal, its length ignored, none without one",
         [&] { return new cMDF_inflat_abs(-0.1f); },
         {{1, 2, 3}, {0, 0, 0}, {5, 5, 5}},
         {{0, 0, 1}, {0, 2, 0}, {0, 0, 0}},
         {{1, 2, 2.9f}, {0, -0.1f, 0}, {5, 5, 5}}},
        {"Inflat directional: up to 2 Front facing the gizmo Z, none facing away",
         [&] { return new cMDF_windMesh(world, 0.1f, 0.0f); },
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
         {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}},
         {{0, 0, 0.2f}, {1, 0, 0}, {0.1f, 1, 0}}},
        {"Inflat directional: up to 2 Back facing away", [&] { return new cMDF_windMesh(world, 0.0f, 0.1f); },
         {{0, 0, 0}, {1, 0, 0}},
         {{0, 0, 1}, {0, 0, -1}},
         {{0, 0, 0}, {1, 0, -0.2f}}},
        {"Bend, 2 side off: the -z half stays", [&] { return new cMDF_bend(world, 1.0f, 90.0f, 0.0f, 0.0f, false); },
         {{0, 0, 1}, {0, 0, -1}, {0.5f, 0, -0.3f}},
         {},
         {{1, 0, 0}, {0, 0, -1}, {0.5f, 0, -0.3f}}},
        {"Bend, 2 side on: the -z half bends the other way",
         [&] { return new cMDF_bend(world, 1.0f, 90.0f, 0.0f, 0.0f, true); },
         {{0, 0, 1}, {0, 0, -1}},
         {},
         {{1, 0, 0}, {1, 0, 0}}},
        {"Bend with Rotate 90 bends about the turned frame's Y (world -x)",
         [&] { return new cMDF_bend(world, 1.0f, 90.0f, 90.0f, 0.0f, true); },
         {{0, 0, 1}},
         {},
         {{0, 1, 0}}},
        {"Flatten: the local axis scaled by 1 - Percent", [&] { return new cMDF_flatten(world, 1.0f, 2); },
         {{1, 2, 3}},
         {},
         {{1, 2, 0}}},
        {"Flatten half along X", [&] { return new cMDF_flatten(moved, 0.5f, 0); }, {{3, 1, 1}}, {}, {{2, 1, 1}}},
        {"Wave: full X amplitude, no Y", [&] {
             // The constructor sets both amplitudes to 1, so Y is cleared afterwards. The expected
             // heights then follow z * (1 - sin x) / 2: at z = 2 they are 2, 1 and 0 for x =
             // -pi/2, 0 and pi/2, and a point at z = 0 does not move.
             auto* w = new cMDF_wave(world, 1.0f, 1.0f);
             w->float_params[4].set(0.0f);
             return w;
         },
         {{-half_pi, 0, 2}, {0, 0, 2}, {half_pi, 0, 2}, {0.7f, 0.3f, 0}},
         {},
         {{-half_pi, 0, 2}, {0, 0, 1}, {half_pi, 0, 0}, {0.7f, 0.3f, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The factory returns a raw pointer that belongs to the caller; the unique_ptr frees it at
        // the end of the row.
        std::unique_ptr<cModificator> m(row.make());
        cMesh mesh = point_mesh(row.points, row.normals);
        m->apply(mesh);
        EXPECT_EQ(m->failed, 0);
        // Asserted first because the loop below indexes the mesh by the length of the expected
        // list.
        ASSERT_EQ(mesh.vertices.size(), row.expected.size());
        for (size_t i = 0; i < row.expected.size(); ++i) {
            SCOPED_TRACE(i);
            expect_near(mesh.vertices[i].position, row.expected[i], 2e-6f);
        }
    }
}

TEST(deformers, spherify_percent_0_leaves_every_point_unchanged)
{
    // The gizmo is turned and off the origin and the size is not 0, so it is Percent alone that
    // must cancel the movement. The comparison allows 1e-7 rather than asking for equal bits.
    const cMesh box = lattice_box({-0.3f, 0.1f, -0.2f}, {0.6f, 0.9f, 0.4f}, 4);
    cMDF_spherify spherify(turned_frame({5, 10, 15}, {0.2f, 0.3f, 0.1f}), 0.7f, 0.0f);
    const cMesh out = applied(spherify, box);
    ASSERT_EQ(out.vertices.size(), box.vertices.size());
    for (size_t i = 0; i < box.vertices.size(); ++i) expect_near(out.vertices[i].position, box.vertices[i].position, 1e-7f);
}

TEST(deformers, twist_with_the_default_frame_at_the_origin_is_the_world_form)
{
    // With an identity gizmo the twist must equal a plain rotation about a world axis, by an angle
    // proportional to the coordinate along that axis. The first point on axis 2 turns by 75 * 1.1
    // / 1.7, about 48.5 degrees; the origin does not turn.
    const std::vector<cVec3> points = {{0.3f, -0.7f, 1.1f}, {-1.2f, 0.4f, -0.5f}, {0.9f, 1.3f, 0.2f}, {0, 0, 0}};
    const float angle = 75.0f, g = 1.7f;
    const cCoord_frame world;
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        cMDF_twist twist(world, g, axis, angle);
        cMesh mesh = point_mesh(points);
        twist.apply(mesh);
        for (size_t i = 0; i < points.size(); ++i) {
            const cVec3 p = points[i];
            // The results are compared by bits, so the order of operations matters: multiplying
            // first and then dividing by g can round differently from multiplying by a ready
            // quotient.
            const cVec3 angles = axis == 0   ? cVec3{angle * p.x / g, 0, 0}
                                 : axis == 1 ? cVec3{0, angle * p.y / g, 0}
                                             : cVec3{0, 0, angle * p.z / g};
            cVec3 expected = p;
            world.rotate_point_about_axes(expected, angles);
            EXPECT_EQ(std::memcmp(&mesh.vertices[i].position, &expected, sizeof expected), 0) << i;
        }
    }
}

// Shifting mesh and gizmo by the same vector must shift the result by that vector and change
// nothing else. A formula that used world coordinates in place of gizmo coordinates would break
// this.
TEST(deformers, every_deformer_but_inflate_details_moves_with_its_gizmo)
{
    const cMesh box = lattice_box({-0.6f, -0.4f, -0.5f}, {0.7f, 0.5f, 0.8f}, 4);
    const cCoord_frame f = turned_frame({25, -40, 60}, {0.1f, -0.2f, 0.15f});
    const cVec3 d{3.25f, -1.5f, 2.75f};
    cMesh moved_box = box;
    moved_box.translate(d);
    cCoord_frame moved_f = f;
    moved_f.translate(d);
    auto here = busy_deformers(f);
    // Both lists hold the same settings in the same order, so entry k of one is the partner of
    // entry k of the other.
    auto there = busy_deformers(moved_f);
    for (size_t k = 0; k < here.size(); ++k) {
        SCOPED_TRACE(testing::Message() << here[k]->name << " #" << k);
        const cMesh a = applied(*here[k], box);
        const cMesh b = applied(*there[k], moved_box);
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        float moved_most = 0.0f;
        for (size_t i = 0; i < a.vertices.size(); ++i) {
            const cVec3 back = b.vertices[i].position - d;
            // The tolerance follows the shifted position, which is further from the origin and so
            // carries the larger rounding error; subtracting d does not remove that error.
            const float tol = relative_tolerance(b.vertices[i].position.length());
            EXPECT_NEAR(back.x, a.vertices[i].position.x, tol) << i;
            EXPECT_NEAR(back.y, a.vertices[i].position.y, tol) << i;
            EXPECT_NEAR(back.z, a.vertices[i].position.z, tol) << i;
            // Keeps the largest movement away from the input. Without it, a deformer that did
            // nothing would pass, since two untouched boxes also differ only by d.
            moved_most = std::max(moved_most, (a.vertices[i].position - box.vertices[i].position).length());
        }
        EXPECT_GT(moved_most, 0.01f) << "the settings must deform the box";
    }
}

TEST(deformers, gizmo_placed_deformers_turn_with_their_gizmo)
{
    // Turning mesh and gizmo together turns the result: every deformer
    // placed by its gizmo (all but Gravity, which pulls along world -z).
    const cMesh box = lattice_box({-0.6f, -0.4f, -0.5f}, {0.7f, 0.5f, 0.8f}, 4);
    const cCoord_frame f = turned_frame({25, -40, 60}, {0.1f, -0.2f, 0.15f});
    const cVec3 a{0.3f, 0.2f, -0.4f}, b = a + cVec3{1.0f, 2.0f, 0.5f};
    const float angle = 37.0f;
    // Positions turn about the line through a and b, which misses the origin, so the check covers
    // a turn and a shift at once.
    auto turn = [&](cVec3 p) {
        cVec3 out;
        p.rotate_about_line(out, a, b, angle);
        return out;
    };
    cMesh turned_box = box;
    // Normals must turn along with the positions because the two Inflat kinds read them. A normal
    // is a direction, so it turns about b - a through the origin, while a position turns about the
    // line itself.
    for (cMesh_vertex& v : turned_box.vertices) {
        cVec3 n;
        v.normal.rotate_about_axis(n, b - a, angle);
        v.position = turn(v.position);
        v.normal = n;
    }
    cCoord_frame turned_f = f;
    // Uses the same line and angle as the mesh; any difference would move the gizmo relative to
    // the box.
    turned_f.rotate_about_line(a, b, angle);
    auto here = busy_deformers(f);
    auto there = busy_deformers(turned_f);
    for (size_t k = 0; k < here.size(); ++k) {
        if (here[k]->id == 2002) continue;
        SCOPED_TRACE(testing::Message() << here[k]->name << " #" << k);
        const cMesh r = applied(*here[k], box);
        const cMesh t = applied(*there[k], turned_box);
        ASSERT_EQ(r.vertices.size(), t.vertices.size());
        for (size_t i = 0; i < r.vertices.size(); ++i) {
            const cVec3 expected = turn(r.vertices[i].position);
            const float tol = relative_tolerance(expected.length());
            // Both runs round differently on their way through their own frames, so the results
            // are compared within a tolerance relative to their distance from the origin.
            expect_near(t.vertices[i].position, expected, tol);
        }
    }
}

// These formulas divide by the size, so 0 would yield infinities or NaNs. The points must come
// back with the very same bits instead, and the run must not count as failed.
TEST(deformers, gizmo_size_0_leaves_the_points_of_the_size_formulas_unchanged)
{
    cMesh box = lattice_box({-0.6f, -0.4f, -0.5f}, {0.7f, 0.5f, 0.8f}, 3);
    cPath path;
    // The path has one point at the origin and one moved away, so the check also covers frames
    // that the deformers may carry along with the vertices.
    path.points.resize(2);
    path.points[1].frame.translate({0.3f, 0.4f, 0.5f});
    box.paths.paths.push_back(path);
    for (int32_t id : k_sized_formula_ids) {
        for (auto& m : busy_deformers(turned_frame({10, 20, 30}, {0.1f, 0.2f, 0.3f}))) {
            // Filtering the full list by id keeps all three Twist entries, so each of its axes is
            // tried with size 0.
            if (m->id != id) continue;
            SCOPED_TRACE(m->name);
            // The size is parameter 0 in each of the selected kinds. The other settings stay as
            // they are, so a missing guard would have an effect to show.
            m->float_params[0].set(0.0f);
            cMesh mesh = box;
            m->apply(mesh);
            EXPECT_EQ(m->failed, 0);
            EXPECT_TRUE(same_positions(mesh, box));
            ASSERT_EQ(mesh.paths.paths.size(), 1u);
            for (size_t i = 0; i < 2; ++i)
                EXPECT_EQ(std::memcmp(&mesh.paths.paths[0].points[i].frame, &box.paths.paths[0].points[i].frame,
                                      sizeof(cCoord_frame)),
                          0);
        }
    }
}

TEST(deformers, point_deformers_bend_the_paths_and_vertex_deformers_leave_them)
{
    // The vertex sits at height 3 and the path frame at height 1. One mesh feeds both deformers,
    // so the difference in the path comes from the deformer alone.
    cMesh mesh = point_mesh({{0, 0, 3}});
    cPath path;
    path.points.resize(1);
    path.points[0].frame.translate({0, 0, 1});  // origin (0, 0, 1), ends one unit along each axis
    mesh.paths.paths.push_back(path);
    cMesh for_spherify = mesh, for_gravity = mesh;
    cMDF_spherify spherify(cCoord_frame(), 2.0f, 1.0f);
    spherify.apply(for_spherify);
    // On the sphere of radius 2 the origin moves from z = 1 to z = 2. The tip of the z axis
    // started at z = 2 and is already on the sphere, so the two points meet there.
    expect_near(for_spherify.paths.paths[0].points[0].frame.origin, {0, 0, 2}, 1e-6f);
    expect_near(for_spherify.paths.paths[0].points[0].frame.z_end, {0, 0, 2}, 1e-6f);
    cMDF_gravity gravity(cCoord_frame(), 1.0f, 1.0f);
    gravity.apply(for_gravity);
    EXPECT_EQ(std::memcmp(&for_gravity.paths.paths[0].points[0].frame, &path.points[0].frame, sizeof(cCoord_frame)),
              0);
    // Shows that Gravity did run although the path stayed. It shifts by distance / size - 1, which
    // is 2 for distance 3, so z goes from 3 to 5.
    expect_near(for_gravity.vertices[0].position, {0, 0, 5}, 1e-6f);
}

// Compares the pipeline, started with a gizmo elsewhere, with a direct call on deformers whose
// gizmo was put at the selection centre by hand.
TEST(deformers, selection_tool_modes_place_the_gizmo_at_the_selection_centre)
{
    // The pipeline moves the gizmo to the centre of the selected vertices
    // after prepare: the deformers must use that gizmo, not the one they
    // prepared for.
    cFake_tool_services tools;
    tools.tool = k_tool_mesh_select_vtxs;
    cMesh box = lattice_box({-0.6f, -0.4f, -0.5f}, {0.7f, 0.5f, 0.8f}, 3);
    // The masks must have an entry for each vertex before bits are set in them below.
    box.sync_mask_sizes();
    std::vector<uint32_t> selected;
    // Selects vertices 0, 3, 6 and so on, 18 of the 54. Vertex 1 is never among them and serves as
    // the unselected sample at the end.
    for (uint32_t i = 0; i < box.vertices.size(); i += 3) {
        box.vertex_mask.set(i);
        selected.push_back(i);
    }
    int count = 0;
    // The centre is computed on a copy, so the box handed to the deformers is not involved in the
    // call.
    cMesh probe = box;
    const cVec3 centre = probe.masked_centre(&count);
    ASSERT_GT(count, 0);
    const cCoord_frame f = turned_frame({25, -40, 60}, {0.1f, -0.2f, 0.15f});
    cCoord_frame at_centre = f;
    at_centre.move_origin_to(centre);
    auto prepared = busy_deformers(f);
    auto placed = busy_deformers(at_centre);  // never prepared
    for (size_t k = 0; k < prepared.size(); ++k) {
        cModificator* m = prepared[k].get();
        SCOPED_TRACE(m->name);
        cMesh mesh = box;
        m->apply(mesh);
        for (uint32_t i : selected) {
            cMesh_vertex expected = box.vertices[i];
            // process_vertex runs on a single vertex without the pipeline, so only positions are
            // compared: the pipeline may also rebuild normals, which this call does not do for the
            // neighbours.
            placed[k]->process_vertex(expected);
            EXPECT_EQ(std::memcmp(&mesh.vertices[i].position, &expected.position, sizeof(cVec3)), 0) << i;
        }
        EXPECT_EQ(std::memcmp(&mesh.vertices[1].position, &box.vertices[1].position, sizeof(cVec3)), 0)
            << "an unselected vertex stays";
    }
}

// The vertices are compared byte for byte, normals included, so a sum whose order depends on the
// number of threads would be noticed even if it changed only the last bit.
TEST(deformers, results_are_the_same_on_one_thread_and_on_all)
{
    cThread_count_guard guard;
    const cMesh box = lattice_box({-0.6f, -0.4f, -0.5f}, {0.7f, 0.5f, 0.8f}, 14);  // 1176 vertices
    ASSERT_GT(box.vertices.size(), 1000u);
    auto list = busy_deformers(turned_frame({25, -40, 60}, {0.1f, -0.2f, 0.15f}));
    // Inflate details is not among the busy deformers and is added here with its default values.
    list.push_back(std::make_unique<cMDF_inflate_details>());
    for (auto& m : list) {
        SCOPED_TRACE(m->name);
        omp_set_num_threads(1);
        const cMesh one = applied(*m, box);
        // At least four threads are requested even on a machine with fewer processors, so the
        // second run is not meant to be single-threaded there as well.
        omp_set_num_threads(std::max(4, omp_get_num_procs()));
        const cMesh all = applied(*m, box);
        EXPECT_TRUE(same_vertices(one, all));
    }
}

// ---- Spherify as a temporary -----------------------------------------------------------

TEST(deformers, a_temporary_spherify_puts_every_vertex_on_its_sphere)
{
    const cCoord_frame f = turned_frame({30, 0, 45}, {1, 2, 3});
    // The gizmo origin (1, 2, 3) lies inside the box. That is needed for the outward check below:
    // seen from a centre outside the box, some sides would face the wrong way.
    cMesh box = lattice_box({0.2f, 1.1f, 2.3f}, {1.9f, 2.8f, 3.6f}, 5);
    cMDF_spherify sphere(f, 2.5f, 1.0f);
    sphere.apply(box);
    EXPECT_EQ(sphere.failed, 0);
    EXPECT_EQ(box.vbo_current, 0);
    for (const cMesh_vertex& v : box.vertices) {
        EXPECT_NEAR((v.position - f.origin).length(), 2.5f, 1e-5f);
        EXPECT_NEAR(v.normal.length(), 1.0f, 1e-5f) << "normals rebuilt";
        // The normal has length 1 and the offset 2.5, so the product is 2.5 times the cosine
        // between them. More than 1.5 means a cosine above 0.6, an angle below about 53 degrees.
        EXPECT_GT(v.normal.dot(v.position - f.origin), 1.5f) << "and pointing out";
    }
}

// ---- Inflate details -----------------------------------------------------------------

TEST(deformers, inflate_details_on_an_empty_mesh_does_nothing)
{
    cRecording_ui_services ui;
    cMDF_inflate_details m;
    cMesh mesh;
    // The flag starts at 1 so that a change is visible: the runs that move vertices leave it at 0,
    // an empty mesh must leave it alone.
    mesh.vbo_current = 1;
    m.apply(mesh);
    EXPECT_EQ(m.failed, 0);
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_EQ(mesh.vbo_current, 1);
    EXPECT_TRUE(ui.messages().empty());
}

// Each vertex is lifted by c times a weight taken from its density, the share of occupied cells
// among its own voxel and the neighbours inside the grid. The expected lifts are written in units
// of c, so the table shows these shares directly.
TEST(deformers, inflate_details_lifts_dense_areas_for_positive_heights_and_sparse_ones_for_negative)
{
    // The unit cube's corners set the bounds: c = sqrt(3) * 0.03, 19 voxels
    // per axis. A full 3 x 3 x 3 cluster of vertices sits around the centre
    // voxel (one voxel apart), a lone vertex far below it, its normal of
    // length 2 (normals are used as stored).
    std::vector<cVec3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    // One voxel along an axis of the unit cube; points this far apart fall into neighbouring
    // voxels.
    const float step = 1.0f / 19.0f;
    for (int k = -1; k <= 1; ++k)
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i)
                points.push_back({0.5f + step * static_cast<float>(i), 0.5f + step * static_cast<float>(j),
                                  0.5f + step * static_cast<float>(k)});
    // The eight corners come first. The cluster follows with i running fastest, so offset 13 is i
    // = j = k = 0 and 14 is one step along x. lone is taken before its point is added, which makes
    // it the index of that point.
    const size_t centre = 8 + 13, face_neighbour = 8 + 14, lone = points.size(), corner = 0;
    points.push_back({0.5f, 0.5f, 0.1f});
    std::vector<cVec3> normals(points.size(), cVec3{0, 0, 1});
    normals[lone] = {0, 0, 2};
    const cMesh input = point_mesh(points, normals);
    // The bounds' diagonal times "Detail Size", about 0.052. Dividing the side 1 by it gives 19.2,
    // hence 19 voxels.
    const float c = 1.7320508f * 0.03f;
    struct Row {
        float height;
        float centre, face_neighbour, lone, corner;  // lift along the normal, in units of c
    };
    // The centre sees 27 of 27 cells occupied and its face neighbour 18 of 27. The lone vertex
    // sees only itself, 1 of 27, doubled by its normal of length 2. At a corner just 8 cells
    // exist, one of them occupied. Height -1 uses 1 minus the density, so the centre gets 0 and
    // the corner 7/8.
    const Row rows[] = {
        {1.0f, 1.0f, 2.0f / 3.0f, 2.0f / 27.0f, 1.0f / 8.0f},
        {-1.0f, 0.0f, 1.0f / 3.0f, 2.0f * 26.0f / 27.0f, 7.0f / 8.0f},
        {2.5f, 2.5f, 2.5f * 2.0f / 3.0f, 2.5f * 2.0f / 27.0f, 2.5f / 8.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.height);
        cMDF_inflate_details m;
        m.float_params[1].set(row.height);
        cMesh mesh = input;
        mesh.vbo_current = 1;
        m.apply(mesh);
        EXPECT_EQ(m.failed, 0);
        EXPECT_EQ(mesh.vbo_current, 0);
        // Only z is measured, because all normals point along +z.
        auto lift = [&](size_t i) { return (mesh.vertices[i].position.z - input.vertices[i].position.z) / c; };
        EXPECT_NEAR(lift(centre), row.centre, 1e-4f);
        EXPECT_NEAR(lift(face_neighbour), row.face_neighbour, 1e-4f);
        EXPECT_NEAR(lift(lone), row.lone, 1e-4f);
        EXPECT_NEAR(lift(corner), row.corner, 1e-4f);
        EXPECT_EQ(mesh.vertices[lone].normal.z, 2.0f) << "the pipeline's normal rebuild does not run";
    }
}

TEST(deformers, inflate_details_counts_a_flat_mesh_in_one_layer_of_cells)
{
    // With "Detail Size" 2 one voxel holds the whole mesh, so every vertex
    // sees density 1; a flat grid has no extent along z.
    std::vector<cVec3> points;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) points.push_back({static_cast<float>(i), static_cast<float>(j), 0.0f});
    const cMesh input = point_mesh(points);
    // The 2 x 2 grid has a diagonal of sqrt(8), so with "Detail Size" 2 the lift unit is about
    // 5.66.
    const float c = 2.0f * 2.8284271f;
    for (float height : {1.0f, -2.0f}) {
        SCOPED_TRACE(height);
        cMDF_inflate_details m;
        // Both parameters are replaced, and the stored size of 2 lies far above the range's upper
        // end of 0.05, so set must keep it as given.
        m.float_params[0].set(2.0f);
        m.float_params[1].set(height);
        cMesh mesh = input;
        m.apply(mesh);
        EXPECT_EQ(m.failed, 0);
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(mesh.vertices[i].position.z, height > 0 ? height * c : 0.0f, 1e-5f) << i;
    }
}

// A grid that cannot be allocated must be refused before any vertex changes, with failed set and
// exactly one error message.
TEST(deformers, inflate_details_beyond_the_memory_budget_fails_and_keeps_the_mesh)
{
    struct Row {
        const char* what;
        cMesh mesh;
        float detail_size;
        size_t budget;  // 0: the machine's
    };
    // In the first row 19 * 19 * 19 is 6859 voxels, more than 1000 bytes can hold. In the second
    // the product is about 10^21, while 64 bits end near 1.8 * 10^19; a wrapped product could look
    // small enough to pass.
    Row rows[] = {
        // 19^3 voxels against 1000 bytes.
        {"over a small budget", lattice_box({0, 0, 0}, {1, 1, 1}, 3), 0.03f, 1000},
        // 10^7 cells per axis: the product does not fit 64 bits.
        {"counts whose product overflows", point_mesh({{0, 0, 0}, {1e4f, 1e4f, 1e4f}}), 0.0f, 0},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.what);
        cMesh mesh = row.mesh;  // copied before the budget shrinks
        cRecording_ui_services ui;
        // The guard and the message recorder live for one row, so the budget and the messages of
        // one row do not reach the next.
        cBudget_guard budget(row.budget);
        cMDF_inflate_details m;
        m.float_params[0].set(row.detail_size);
        m.apply(mesh);
        EXPECT_EQ(m.failed, 1);
        EXPECT_TRUE(same_vertices(mesh, row.mesh));
        const auto messages = ui.messages();
        // Asserted because the next lines read the first message.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, k_message_vertex_memory);
        EXPECT_EQ(messages[0].type, k_message_error);
    }
    // And with the budget back, the same mesh works.
    cMDF_inflate_details m;
    // Uses the default "Detail Size" 0.03, the same as the failing row, so the budget is the only
    // thing that differs from the first run.
    cMesh mesh = rows[0].mesh;
    m.apply(mesh);
    EXPECT_EQ(m.failed, 0);
    EXPECT_FALSE(same_vertices(mesh, rows[0].mesh));
}

// ---- the alpha-map generator's step -------------------------------------------------------

TEST(deformers, apply_symmetry_and_spherify_copies_spherifies_and_turns_half_a_sector)
{
    // The kind may be absent, in which case the pointer is null. The expectations below then
    // assume that the symmetry step makes no copies.
    std::unique_ptr<cModificator> symmetry_kind(create_modifier(8002));
    const cMesh stroke = lattice_box({10, 5, 20}, {30, 15, 40}, 3);
    struct Row {
        int32_t radial_count;
        float percent;
    };
    // The rows cover an even and an odd count, a count of 1, where no turn happens, and a count of
    // 0, which is treated as 1 for the number of copies.
    for (const Row row : {Row{4, 1.0f}, Row{3, 0.5f}, Row{1, 1.0f}, Row{0, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << row.radial_count << " " << row.percent);
        // With the symmetry kind each sector holds two copies: a count of 4 gives 8, 3 gives 6,
        // and both 1 and 0 give 2.
        const size_t copies = symmetry_kind ? 2 * static_cast<size_t>(std::max(1, row.radial_count)) : 1;
        cMesh kept = stroke, turned = stroke;
        // The two calls differ only in bit 0 of the last argument, so kept is the result before
        // the turn and can serve to predict turned.
        apply_symmetry_and_spherify(kept, row.radial_count, row.percent, 1u);
        apply_symmetry_and_spherify(turned, row.radial_count, row.percent, 0u);
        ASSERT_EQ(kept.vertices.size(), stroke.vertices.size() * copies);
        if (row.percent == 1.0f) {
            // At full strength the vertices land on a sphere of radius 100 about the world origin,
            // wherever the stroke was.
            for (const cMesh_vertex& v : kept.vertices) EXPECT_NEAR(v.position.length(), 100.0f, 1e-3f);
        }
        if (row.percent == 0.0f && !symmetry_kind) {
            EXPECT_TRUE(same_positions(kept, stroke));
        }
        // Bit 0 clear turns by 180 / n about world Y when n > 1.
        cMesh expected = kept;
        // Half a sector is 45 degrees for a count of 4 and 60 for 3. The expected mesh goes
        // through the same rotation call, which is what allows the bitwise comparison below.
        if (row.radial_count > 1)
            expected.rotate_in_frame(0.0f, 180.0f / static_cast<float>(row.radial_count), 0.0f, cCoord_frame());
        EXPECT_TRUE(same_positions(turned, expected));
        if (row.radial_count > 1) {
            // Confirms that the turn had an effect; for counts of 1 and 0 the two results are
            // equal instead, as the comparison above already requires.
            EXPECT_FALSE(same_positions(turned, kept));
        }
    }
}

// The per-vertex colour modifiers: Fill, HSB, Balance, Invert, Alpha,
// Bright/Cntrst., Variety and BtmShadow.
#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "modifiers/catalogue.h"
#include "modifiers/colour_modifiers.h"
#include "modifiers/modifier_stack.h"
#include "colour_test_support.h"
#include "support/thread_count_guard.h"
#include "test_kinds.h"

using namespace colour_tests;

namespace {

// Applies the kind to one loose vertex per colour and returns the colours.
std::vector<cColor_rgba> apply_to_colours(cModificator& m, const std::vector<cColor_rgba>& colours)
{
    // The kind is run through its public apply on a mesh made just for this call, so the caller's
    // input stays as it was. The check on failed sits here, and the formula tests that go through
    // this helper get it without repeating it.
    cMesh mesh = mesh_of_colours(colours);
    m.apply(mesh);
    EXPECT_EQ(m.failed, 0);
    return colours_of(mesh);
}

// A tolerance of one per channel absorbs the rounding of a trip through HSV and back to bytes.
// Pass alpha_exact when the kind must not touch alpha, and false when alpha goes through the float
// path as well.
void expect_within_one(const cColor_rgba& got, const cColor_rgba& want, bool alpha_exact)
{
    EXPECT_NEAR(got.r, want.r, 1);
    EXPECT_NEAR(got.g, want.g, 1);
    EXPECT_NEAR(got.b, want.b, 1);
    if (alpha_exact)
        EXPECT_EQ(got.a, want.a);
    else
        EXPECT_NEAR(got.a, want.a, 1);
}

::testing::AssertionResult same_colour(const cColor_rgba& got, const cColor_rgba& want)
{
    // Returning an AssertionResult lets the caller add its index with <<. The int casts matter
    // because a stream prints a uint8_t as a character, not as a number.
    if (got == want) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << ", "
                                         << int(got.a) << ") want (" << int(want.r) << ", " << int(want.g) << ", "
                                         << int(want.b) << ", " << int(want.a) << ")";
}

} // namespace

// ---- identity and parameters -----------------------------------------------------

TEST(colour_modifiers, each_kind_has_its_name_id_description_and_parameter_records)
{
    // A parameter record holds the type letter, the index within the array of that type, the name,
    // the default, the minimum and the maximum. The index restarts per type: Alpha has both an 'f'
    // 0 and an 'i' 0, which are float_params[0] and int_params[0].
    const std::vector<cKind_row> rows = {
        {[] { return new cMDF_clr_brush(); }, 7001, "Fill", "mix with colors from pallette.", 1,
         {{'f', 0, "second color", 0.0f, 0.0f, 1.0f}, {'f', 1, "base color", 1.0f, 0.0f, 1.0f}}},
        {[] { return new cMDF_clr_hsb(); }, 7002, "HSB", "change hue, saturation and brightness.", 1,
         {{'f', 0, "hue", 0.0f, -1.0f, 1.0f},
          {'f', 1, "saturation", 0.0f, -1.0f, 1.0f},
          {'f', 2, "brightness", 0.0f, -1.0f, 1.0f}}},
        {[] { return new cMDF_clr_rgb(); }, 7005, "Balance", "red/green/blue channels balance.", 1,
         {{'f', 0, "R", 0.0f, -255.0f, 255.0f},
          {'f', 1, "G", 0.0f, -255.0f, 255.0f},
          {'f', 2, "B", 0.0f, -255.0f, 255.0f}}},
        {[] { return new cMDF_clr_invert(); }, 7003, "Invert", "invent color (255 - Color).", 1, {}},
        {[] { return new cMDF_clr_alpha(); }, 7004, "Alpha", "change alpha channel (transparency).", 1,
         {{'f', 0, "*", 1.0f, 0.0f, 1.0f}, {'i', 0, "+", 0.0f, -255.0f, 255.0f}}},
        {[] { return new cMDF_clr_contrast(); }, 7104, "Bright/Cntrst.", "brightness and contrast.", 1,
         {{'b', 0, "RGB", 1, 0, 1},
          {'b', 1, "Alpha", 1, 0, 1},
          {'f', 0, "Brightness", 0.0f, -1.0f, 1.0f},
          {'f', 1, "Contrast", 0.0f, -1.0f, 1.0f}}},
        {[] { return new cMDF_clr_contrast_HSB(); }, 7105, "Variety", "variety of colors.", 1,
         {{'f', 0, "variety by hue", 0.0f, -1.0f, 10.0f},
          {'f', 1, "variety by saturation", 0.0f, -1.0f, 1.0f},
          {'f', 2, "brightness contrast", 0.0f, -1.0f, 1.0f}}},
        {[] { return new cMDF_clr_gradient_vertical_shadow(); }, 7504, "BtmShadow", "fill with soft color gradient.",
         1, {{'f', 0, "height", 0.2f, 0.0f, 1.0f}, {'f', 1, "intencity", 0.7f, 0.0f, 1.0f}}},
    };
    for (const cKind_row& row : rows) expect_kind_matches(row);
}

// The slot order is part of what is checked, and it does not follow the ids: 7005 sits in slot 17,
// before 7003 in slot 18. Slots 22 to 28 belong to kinds that work on neighbouring vertices or on
// occlusion.
TEST(colour_modifiers, the_registry_lists_the_colour_kinds_in_slots_15_to_29)
{
    const int32_t ids[] = {7001, 7002, 7005, 7003, 7004, 7104, 7105, 7101,
                           7107, 7108, 7106, 7102, 7109, 7103, 7504};
    for (int slot = 15; slot <= 29; ++slot) {
        const int32_t id = ids[slot - 15];
        EXPECT_TRUE(kind_row_in_slot(id, slot));
        // The clone is owned by the caller, so it goes straight into a unique_ptr. The ASSERT then
        // ends the test before a null clone could be dereferenced for parent_id.
        std::unique_ptr<cModificator> m(g_modifier_catalogue().clone_by_id(id));
        ASSERT_NE(m, nullptr) << id;
        EXPECT_EQ(m->parent_id, 4) << id;
    }
}

TEST(colour_modifiers, help_presets_set_the_start_and_end_values)
{
    struct cRow {
        std::function<cModificator*()> make;
        std::vector<float> start_floats, end_floats;
    };
    // Values are listed in float_params order. BtmShadow has the same start and end, 0.2 and 0.7,
    // which are also its defaults. Invert has no row because it has no parameters.
    const std::vector<cRow> rows = {
        {[] { return new cMDF_clr_brush(); }, {0, 0}, {1, 1}},
        {[] { return new cMDF_clr_hsb(); }, {0, 0.5f, 0.2f}, {0.3f, 0.5f, 0.2f}},
        {[] { return new cMDF_clr_rgb(); }, {100, -50, 0}, {-50, 100, 100}},
        {[] { return new cMDF_clr_contrast(); }, {-1, -1}, {1, 1}},
        {[] { return new cMDF_clr_contrast_HSB(); }, {-1, 0, 0}, {1, 0, 0}},
        {[] { return new cMDF_clr_gradient_vertical_shadow(); }, {0.2f, 0.7f}, {0.2f, 0.7f}},
    };
    for (const cRow& row : rows) {
        // Two fresh objects are used because a preset writes into the parameters. On a shared
        // object the end preset could pass with values left behind by the start preset.
        std::unique_ptr<cModificator> s(row.make()), e(row.make());
        SCOPED_TRACE(s->name);
        s->help_preset_start();
        e->help_preset_end();
        for (uint32_t i = 0; i < row.start_floats.size(); ++i) {
            EXPECT_EQ(s->float_params[i].get(), row.start_floats[i]) << i;
            EXPECT_EQ(e->float_params[i].get(), row.end_floats[i]) << i;
        }
    }
    // Alpha is checked apart from the table because its presets also set an int parameter, which
    // the rows above have no column for.
    cMDF_clr_alpha alpha_start, alpha_end;
    alpha_start.help_preset_start();
    alpha_end.help_preset_end();
    EXPECT_EQ(alpha_start.int_params[0].get(), 0);
    EXPECT_EQ(alpha_start.float_params[0].get(), 1.0f);
    EXPECT_EQ(alpha_end.int_params[0].get(), -150);
}

TEST(colour_modifiers, constructors_with_values_set_them)
{
    const cMDF_clr_hsb hsb(0.25f, -0.5f, 0.75f);
    EXPECT_EQ(hsb.float_params[0].get(), 0.25f);
    EXPECT_EQ(hsb.float_params[1].get(), -0.5f);
    EXPECT_EQ(hsb.float_params[2].get(), 0.75f);
    EXPECT_EQ(hsb.id, 7002);
    // Fill takes (base amount, second amount); the records keep their order.
    const cMDF_clr_brush fill(0.25f, 0.75f);
    // The constructor order is the reverse of the record order: the first argument, 0.25, lands in
    // float_params[1] and the second, 0.75, in float_params[0]. Code that sets the amounts by
    // index has to keep this swap in mind.
    EXPECT_STREQ(fill.float_params[0].name, "second color");
    EXPECT_EQ(fill.float_params[0].get(), 0.75f);
    EXPECT_STREQ(fill.float_params[1].name, "base color");
    EXPECT_EQ(fill.float_params[1].get(), 0.25f);
}

// ---- formulas ------------------------------------------------------------------------

TEST(colour_modifiers, fill_mixes_the_base_colour_then_the_second_colour)
{
    cPalette_services palette;  // drawing red, second cyan
    const std::vector<cColor_rgba> in = {{0, 0, 0, 0}, {10, 200, 30, 128}, {255, 255, 255, 255}};
    struct cRow {
        float base, second;
        std::vector<cColor_rgba> out;
    };
    // The base mix runs first and the second mix works on its result, so with both at 1 the second
    // colour covers the base. Alpha is mixed like the other channels, and fractions are cut off:
    // red 10 at base 0.5 gives 10 + 0.5 x 245 = 132.5, stored as 132.
    const cRow rows[] = {
        {1, 0, {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}}},
        {1, 1, {{0, 255, 255, 255}, {0, 255, 255, 255}, {0, 255, 255, 255}}},
        {0, 0, in},
        {0.5f, 0, {{127, 0, 0, 127}, {132, 100, 15, 191}, {255, 127, 127, 255}}},
        {0, 0.5f, {{0, 127, 127, 127}, {5, 227, 142, 191}, {127, 255, 255, 255}}},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "base " << row.base << " second " << row.second);
        cMDF_clr_brush fill(row.base, row.second);
        const std::vector<cColor_rgba> out = apply_to_colours(fill, in);
        for (size_t i = 0; i < in.size(); ++i) EXPECT_TRUE(same_colour(out[i], row.out[i])) << i;
    }
}

// No cPalette_services object is alive in this test, so Fill falls back to its own pair of
// colours. The first case shows the base colour, white; in the second the full second amount
// covers it with black. Alpha becomes 255 in both.
TEST(colour_modifiers, fill_without_a_shell_uses_opaque_white_and_black)
{
    cMDF_clr_brush fill(1.0f, 0.0f);
    EXPECT_TRUE(same_colour(apply_to_colours(fill, {{1, 2, 3, 4}})[0], {255, 255, 255, 255}));
    cMDF_clr_brush second(1.0f, 1.0f);
    EXPECT_TRUE(same_colour(apply_to_colours(second, {{1, 2, 3, 4}})[0], {0, 0, 0, 255}));
}

TEST(colour_modifiers, hsb_with_zeros_round_trips_within_one_and_keeps_alpha)
{
    const std::vector<cColor_rgba> in = colour_spread(96);
    // The default parameters are all 0, so any difference comes from the conversion to HSV and
    // back. Alpha takes no part in that conversion and is compared exactly.
    cMDF_clr_hsb hsb;
    const std::vector<cColor_rgba> out = apply_to_colours(hsb, in);
    for (size_t i = 0; i < in.size(); ++i) {
        SCOPED_TRACE(i);
        expect_within_one(out[i], in[i], true);
    }
}

TEST(colour_modifiers, hsb_shifts_hue_and_sets_saturation_and_value)
{
    struct cRow {
        float hue, saturation, brightness;
        cColor_rgba in, out;
    };
    // Hue is counted in whole turns, so 1/3 takes red to green and -1/3 takes it to blue. With
    // brightness 1 the value reaches its top while the saturation of (200, 100, 50) stays 0.75:
    // the lowest channel becomes 0.25 x 255 = 63.75, cut to 63, and the middle one 127.5, cut to
    // 127.
    const cRow rows[] = {
        {1.0f / 3.0f, 0, 0, {255, 0, 0, 77}, {0, 255, 0, 77}},
        {-1.0f / 3.0f, 0, 0, {255, 0, 0, 77}, {0, 0, 255, 77}},
        {0, -1, 0, {200, 100, 50, 9}, {200, 200, 200, 9}},
        {0, 0, -1, {200, 100, 50, 9}, {0, 0, 0, 9}},
        {0, 0, 1, {200, 100, 50, 9}, {255, 127, 63, 9}},
        // Stored hues far past the range are reduced to whole turns.
        {1e30f, 0, 0, {255, 0, 0, 50}, {255, 0, 0, 50}},
        {-3.0e9f, 0, 0, {255, 0, 0, 50}, {255, 0, 0, 50}},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.hue << " " << row.saturation << " " << row.brightness);
        cMDF_clr_hsb hsb(row.hue, row.saturation, row.brightness);
        EXPECT_TRUE(same_colour(apply_to_colours(hsb, {row.in})[0], row.out));
    }
}

TEST(colour_modifiers, balance_moves_each_channel_by_its_offset_from_the_mean)
{
    const std::vector<cColor_rgba> in = {{100, 100, 100, 7}, {250, 10, 0, 255}, {0, 255, 17, 0}};
    // What counts is how far a parameter lies from the mean of the three, not its size. Three
    // times 50 has a mean of 50, so the offsets are 0 and the colours come back unchanged.
    cMDF_clr_rgb equal;
    for (uint32_t i = 0; i < 3; ++i) equal.float_params[i].set(50.0f);
    const std::vector<cColor_rgba> same = apply_to_colours(equal, in);
    for (size_t i = 0; i < in.size(); ++i) EXPECT_TRUE(same_colour(same[i], in[i])) << i;

    // R 100, G -50, B 0: offsets 83.3, -66.7, -16.7.
    cMDF_clr_rgb balance;
    balance.float_params[0].set(100.0f);
    balance.float_params[1].set(-50.0f);
    const std::vector<cColor_rgba> out = apply_to_colours(balance, in);
    // The mean is (100 - 50 + 0) / 3 = 16.7. The first colour stays in range and is cut down: 100
    // + 83.3 gives 183. The second runs past both ends, 250 + 83.3 to 255 and 10 - 66.7 to 0. In
    // the third, blue 17 - 16.7 leaves 0.3, stored as 0.
    EXPECT_TRUE(same_colour(out[0], {183, 33, 83, 7}));
    EXPECT_TRUE(same_colour(out[1], {255, 0, 0, 255}));
    EXPECT_TRUE(same_colour(out[2], {83, 188, 0, 0}));
}

TEST(colour_modifiers, invert_flips_rgb_keeps_alpha_and_twice_is_the_identity)
{
    const std::vector<cColor_rgba> in = colour_spread(40);
    cMDF_clr_invert invert;
    // The mesh is kept here instead of using apply_to_colours because the second apply has to work
    // on the result of the first.
    cMesh mesh = mesh_of_colours(in);
    invert.apply(mesh);
    for (size_t i = 0; i < in.size(); ++i) {
        // The subtraction is done in int, and brace initialisation does not allow narrowing back
        // to uint8_t without a cast. The value stays within 0 to 255, so the cast loses nothing.
        const cColor_rgba want{static_cast<uint8_t>(255 - in[i].r), static_cast<uint8_t>(255 - in[i].g),
                               static_cast<uint8_t>(255 - in[i].b), in[i].a};
        EXPECT_TRUE(same_colour(mesh.vertices[i].colour, want)) << i;
    }
    invert.apply(mesh);
    for (size_t i = 0; i < in.size(); ++i) EXPECT_TRUE(same_colour(mesh.vertices[i].colour, in[i])) << i;
}

TEST(colour_modifiers, alpha_scales_adds_and_saturates)
{
    struct cRow {
        float times;
        int32_t plus;
        uint8_t in, out;
    };
    // The factor is applied before the sum, and the result is clamped to 0..255 and cut down: 0.5
    // x 101 + 10 = 60.5 gives 60, and 0.5 x 255 - 150 = -22.5 gives 0. The factor 2 lies outside
    // the record's range of 0 to 1 but is still used as stored: 200 becomes 400 and saturates at
    // 255.
    const cRow rows[] = {
        {1.0f, 0, 123, 123}, {0.0f, 255, 0, 255},   {0.0f, 255, 200, 255}, {0.5f, -150, 255, 0},
        {1.0f, 10, 250, 255}, {0.5f, 10, 101, 60}, {2.0f, 0, 200, 255},   {1.0f, -300, 10, 0},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(testing::Message() << row.times << " + " << row.plus << " on " << int(row.in));
        cMDF_clr_alpha alpha;
        alpha.float_params[0].set(row.times);
        alpha.int_params[0].set(row.plus);
        const cColor_rgba out = apply_to_colours(alpha, {{9, 99, 199, row.in}})[0];
        EXPECT_TRUE(same_colour(out, {9, 99, 199, row.out}));
    }
}

TEST(colour_modifiers, bright_contrast_pushes_channels_from_the_mean)
{
    // Means: (100, 50, 30, 170).
    const std::vector<cColor_rgba> in = {{0, 0, 0, 0}, {100, 50, 30, 255}, {200, 100, 61, 255}};
    struct cRow {
        uint8_t rgb, alpha;
        float brightness, contrast;
        std::vector<cColor_rgba> out;
    };
    // Contrast scales the distance from the mean by 1 + contrast, so -1 collapses a channel onto
    // its mean and 1 doubles the distance. The mean is a whole number: blue averages 30.33 but
    // counts as 30, so 61 becomes 30 + 2 x 31 = 92. Brightness 0.5 multiplies by 1.5, which turns
    // 61 into 91.5, stored as 91, and leaves alpha alone.
    const cRow rows[] = {
        {1, 1, 0, 0, in},
        {1, 1, 0, -1, {{100, 50, 30, 170}, {100, 50, 30, 170}, {100, 50, 30, 170}}},
        {1, 0, 0, -1, {{100, 50, 30, 0}, {100, 50, 30, 255}, {100, 50, 30, 255}}},
        // Brightness scales r, g, b with "RGB" off too.
        {0, 1, 0.5f, 0, {{0, 0, 0, 0}, {150, 75, 45, 255}, {255, 150, 91, 255}}},
        {1, 1, 0, 1, {{0, 0, 0, 0}, {100, 50, 30, 255}, {255, 150, 92, 255}}},
    };
    for (const cRow& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.rgb) << int(row.alpha) << " " << row.brightness << " "
                                        << row.contrast);
        cMDF_clr_contrast contrast;
        contrast.bool_params[0].set(row.rgb);
        contrast.bool_params[1].set(row.alpha);
        contrast.float_params[0].set(row.brightness);
        contrast.float_params[1].set(row.contrast);
        const std::vector<cColor_rgba> out = apply_to_colours(contrast, in);
        for (size_t i = 0; i < in.size(); ++i) EXPECT_TRUE(same_colour(out[i], row.out[i])) << i;
    }
}

TEST(colour_modifiers, bright_contrast_mean_is_exact_on_a_large_mesh)
{
    // 300k vertices of 77: a float running sum stops taking them exactly
    // after 2^24 and ends at a mean of 76.7, so Contrast -1 would darken a
    // uniform mesh.
    cMesh mesh = mesh_of_colours(std::vector<cColor_rgba>(300000, {77, 77, 77, 77}));
    // The exact sum is 300000 x 77 = 23,100,000, well past 2^24 = 16,777,216. From there on
    // neighbouring floats are 2 apart, so adding the odd 77 has to round. Contrast -1 writes the
    // mean into the vertices, which makes a wrong mean visible in the colours too.
    cMDF_clr_contrast contrast;
    contrast.float_params[1].set(-1.0f);
    contrast.apply(mesh);
    EXPECT_TRUE(same_colour(contrast.mean_colour, {77, 77, 77, 77}));
    EXPECT_TRUE(same_colour(mesh.vertices[0].colour, {77, 77, 77, 77}));
    EXPECT_TRUE(same_colour(mesh.vertices[299999].colour, {77, 77, 77, 77}));
}

TEST(colour_modifiers, variety_with_zeros_keeps_hsv_and_makes_greys_opaque)
{
    // The two greys go at the end so that the loop below can leave them out. A grey has no hue and
    // a saturation of 0, and Variety gives it alpha 255 even with its parameters at 0.
    std::vector<cColor_rgba> in = colour_spread(64);
    in.push_back({128, 128, 128, 40});
    in.push_back({0, 0, 0, 0});
    cMDF_clr_contrast_HSB variety;
    const std::vector<cColor_rgba> out = apply_to_colours(variety, in);
    // Writing the bound as i + 2 < size stops before the two greys without an unsigned
    // subtraction. Alpha may be off by one here, unlike in the HSB test, where it must match
    // exactly.
    for (size_t i = 0; i + 2 < in.size(); ++i) {
        SCOPED_TRACE(i);
        expect_within_one(out[i], in[i], false);
    }
    EXPECT_TRUE(same_colour(out[in.size() - 2], {128, 128, 128, 255}));
    EXPECT_TRUE(same_colour(out[in.size() - 1], {0, 0, 0, 255}));
}

TEST(colour_modifiers, variety_pulls_saturation_and_value_to_the_means)
{
    // Factor 0 on saturation and value: every vertex takes the means.
    const std::vector<cColor_rgba> in = {{255, 0, 0, 255}, {0, 0, 51, 255}};
    cMDF_clr_contrast_HSB variety;
    // The hue factor stays at its default, so only saturation and value move. Blue 51 is a value
    // of 0.2 and red 255 a value of 1, which gives the mean 0.6, and 0.6 x 255 = 153 is the top
    // channel of both results.
    variety.float_params[1].set(-1.0f);
    variety.float_params[2].set(-1.0f);
    const std::vector<cColor_rgba> out = apply_to_colours(variety, in);
    // Means: s 1, v 0.6; hues 0 and 2/3 kept.
    EXPECT_TRUE(same_colour(out[0], {153, 0, 0, 255}));
    EXPECT_TRUE(same_colour(out[1], {0, 0, 153, 255}));
}

TEST(colour_modifiers, variety_with_a_huge_stored_hue_factor_terminates_keeping_s_and_v)
{
    const std::vector<cColor_rgba> in = {{255, 0, 0, 255}, {20, 200, 60, 255}, {30, 40, 250, 255}};
    // These factors lie far beyond the record's maximum of 10 and give hues of many turns. Taking
    // off one turn at a time would not end for 1e30f, because 1e30f - 1.0f is 1e30f again in
    // float.
    for (float factor : {1e30f, -1e30f, 3.0e9f, 17.5f}) {
        SCOPED_TRACE(factor);
        cMDF_clr_contrast_HSB variety;
        variety.float_params[0].set(factor);
        const std::vector<cColor_rgba> out = apply_to_colours(variety, in);
        for (size_t i = 0; i < in.size(); ++i) {
            // The resulting hue is arbitrary for such factors, so single channels cannot be
            // compared. The largest channel fixes the value, and together with the smallest it
            // fixes the saturation; both hold whatever the hue is.
            const int max_in = std::max({in[i].r, in[i].g, in[i].b}), min_in = std::min({in[i].r, in[i].g, in[i].b});
            const int max_out = std::max({out[i].r, out[i].g, out[i].b});
            const int min_out = std::min({out[i].r, out[i].g, out[i].b});
            EXPECT_NEAR(max_out, max_in, 1) << i;
            EXPECT_NEAR(min_out, min_in, 1) << i;
        }
    }
}

TEST(colour_modifiers, bottom_shadow_darkens_below_the_band_and_keeps_the_rest)
{
    const cColor_rgba c{200, 100, 50, 255};
    cMesh mesh;
    // The vertex at 10 sets the z extent, and with it the band: 0.2 x 10 = 2. The vertex at 2 lies
    // exactly on the upper edge, where the shadow has already faded out.
    for (float z : {0.0f, 1.0f, 2.0f, 5.0f, 10.0f}) mesh.vertices.push_back(coloured_vertex({0, 0, z}, c));
    cMDF_clr_gradient_vertical_shadow shadow;  // height 0.2: band 0..2, intencity 0.7
    shadow.apply(mesh);
    EXPECT_TRUE(same_colour(mesh.vertices[0].colour, {60, 30, 15, 255}));  // c * 0.3
    // Halfway up the band the factor is 0.3 + 0.7 x 0.5 = 0.65. That gives 130 and 65, and 32.5 is
    // cut to 32.
    EXPECT_TRUE(same_colour(mesh.vertices[1].colour, {130, 65, 32, 255}));
    for (size_t i = 2; i < 5; ++i) EXPECT_TRUE(same_colour(mesh.vertices[i].colour, c)) << i;
    EXPECT_EQ(shadow.z_low, 0.0f);
    EXPECT_EQ(shadow.z_high, 2.0f);

    // A band of zero height: a flat mesh, or height 0.
    cMesh flat = mesh_of_colours(colour_spread(20));
    const std::vector<cColor_rgba> before = colours_of(flat);
    cMDF_clr_gradient_vertical_shadow flat_shadow;
    // With z_low equal to z_high, the position within the band would be 0 / 0. The expected result
    // is that such a mesh keeps its colours.
    flat_shadow.apply(flat);
    EXPECT_EQ(colours_of(flat), before);
    cMDF_clr_gradient_vertical_shadow no_band;
    no_band.float_params[0].set(0.0f);
    cMesh tall = mesh;
    // The copy carries the darkened colours from the first apply, so they are reset to c before
    // the kind without a band runs.
    for (cMesh_vertex& v : tall.vertices) v.colour = c;
    no_band.apply(tall);
    for (const cMesh_vertex& v : tall.vertices) EXPECT_TRUE(same_colour(v.colour, c));
}

// ---- the parallel pass ---------------------------------------------------------------

namespace {

using test_kinds::cParallel_probe;

// Fallback for kinds whose defaults already change the test mesh, here Invert and BtmShadow. For
// the others a plain overload below is an exact match and wins over the template.
template <typename Kind>
void set_up(Kind&)
{
}
// At its defaults this kind changes a colour by rounding at most, so real values are needed for
// the check that the kind did something.
void set_up(cMDF_clr_hsb& m)
{
    m.float_params[0].set(0.3f);
    m.float_params[1].set(-0.2f);
}
void set_up(cMDF_clr_rgb& m)
{
    m.float_params[0].set(40.0f);
    m.float_params[2].set(-90.0f);
}
void set_up(cMDF_clr_alpha& m)
{
    m.float_params[0].set(0.7f);
    m.int_params[0].set(20);
}
// Contrast needs the mean of the whole mesh, so this setting also shows that the mean comes out
// the same however the vertices are shared among threads.
void set_up(cMDF_clr_contrast& m)
{
    m.float_params[0].set(0.2f);
    m.float_params[1].set(0.4f);
}
void set_up(cMDF_clr_contrast_HSB& m)
{
    m.float_params[0].set(2.0f);
    m.float_params[2].set(0.5f);
}
// Partial amounts keep the result dependent on each vertex's own colour. The default base amount
// of 1 would paint the mesh in one colour and hide a vertex that got its neighbour's result.
void set_up(cMDF_clr_brush& m)
{
    m.float_params[0].set(0.3f);
    m.float_params[1].set(0.6f);
}

cMesh spread_mesh(size_t n)
{
    cMesh mesh = mesh_of_colours(colour_spread(n));
    // The heights run from 0 to 49 because BtmShadow leaves a flat mesh alone. With its default
    // height of 0.2 the band ends at 9.8, so the vertices at heights 0 to 9 are darkened.
    for (size_t i = 0; i < n; ++i) mesh.vertices[i].position.z = static_cast<float>(i % 50);
    return mesh;
}

// The colours after the pass, together with whether the probe saw the pass run in parallel.
struct cRun {
    std::vector<cColor_rgba> colours;
    bool parallel;
};

template <typename Kind>
cRun run_with_threads(size_t vertices, int threads)
{
    // This setting outlasts the function, which is why the caller creates a cThread_count_guard
    // before the first run.
    omp_set_num_threads(threads);
    cParallel_probe<Kind> m;
    // The cast to Kind& is needed for overload choice. Passed as a cParallel_probe<Kind>, the
    // object would match the empty template exactly, and the settings for Kind would be skipped
    // without any error.
    set_up(static_cast<Kind&>(m));
    cMesh mesh = spread_mesh(vertices);
    m.apply(mesh);
    return {colours_of(mesh), m.in_parallel->load()};
}

template <typename Kind>
void expect_thread_count_independent()
{
    SCOPED_TRACE(Kind().name);
    // Fill reads its colours from the palette, so one palette has to live through the four runs;
    // the other kinds are run under it too.
    cPalette_services palette;
    cThread_count_guard guard;
    const cRun serial = run_with_threads<Kind>(600, 1);
    const cRun parallel = run_with_threads<Kind>(600, 4);
    const cRun below = run_with_threads<Kind>(511, 4);
    const cRun at = run_with_threads<Kind>(512, 4);
    // With one thread the probe reports no parallel run although 600 vertices are above the
    // threshold. The pair 511 and 512 then pins the threshold itself with four threads.
    EXPECT_FALSE(serial.parallel);
    EXPECT_TRUE(parallel.parallel);
    EXPECT_EQ(serial.colours, parallel.colours);
    EXPECT_NE(serial.colours, colours_of(spread_mesh(600)));  // the kind did something
    EXPECT_FALSE(below.parallel);
    EXPECT_TRUE(at.parallel);
}

} // namespace

TEST(colour_modifiers, the_pass_is_parallel_from_512_vertices_and_gives_the_same_bytes_on_any_thread_count)
{
    // A kind added here whose defaults leave colours alone needs its own set_up overload, or the
    // check against the untouched mesh fails.
    expect_thread_count_independent<cMDF_clr_brush>();
    expect_thread_count_independent<cMDF_clr_hsb>();
    expect_thread_count_independent<cMDF_clr_rgb>();
    expect_thread_count_independent<cMDF_clr_invert>();
    expect_thread_count_independent<cMDF_clr_alpha>();
    expect_thread_count_independent<cMDF_clr_contrast>();
    expect_thread_count_independent<cMDF_clr_contrast_HSB>();
    expect_thread_count_independent<cMDF_clr_gradient_vertical_shadow>();
}

// ---- the shared help sample ---------------------------------------------------------

TEST(colour_modifiers, the_help_sample_is_a_box_in_27_position_coded_blocks)
{
    std::unique_ptr<cModificator> fill(g_modifier_catalogue().clone_by_id(7001));
    ASSERT_NE(fill, nullptr);
    cMesh sample;
    sample.add_vertex(cMesh_vertex{});  // whatever the mesh held is replaced
    fill->make_help_input(sample);
    // Six sides of 15 x 15 quads, each pair of opposite sides with its own vertices.
    EXPECT_EQ(sample.face_count(), 6u * 15u * 15u);
    // A side of 15 quads has 16 points along an edge, so the box has 6 x 256 = 1536 vertices.
    // Points on the box edges are repeated per side and not shared.
    EXPECT_EQ(sample.vertex_count(), 6u * 16u * 16u);
    std::vector<uint32_t> words;
    for (const cMesh_vertex& v : sample.vertices) {
        EXPECT_EQ(v.colour.a, 255);
        // Each block's colour is its cell along x, y and z: 0, 85 or 170.
        const int cx = static_cast<int>((v.position.x + 0.5f) * 3.0f), cy = static_cast<int>((v.position.y + 0.5f) * 3.0f),
                  cz = static_cast<int>((v.position.z + 0.5f) * 3.0f);
        const bool interior = std::abs((v.position.x + 0.5f) * 3.0f - std::round((v.position.x + 0.5f) * 3.0f)) > 1e-3f &&
                              std::abs((v.position.y + 0.5f) * 3.0f - std::round((v.position.y + 0.5f) * 3.0f)) > 1e-3f &&
                              std::abs((v.position.z + 0.5f) * 3.0f - std::round((v.position.z + 0.5f) * 3.0f)) > 1e-3f;
        if (interior) {
            EXPECT_EQ(v.colour.r, std::min(cx, 2) * 85);
            EXPECT_EQ(v.colour.g, std::min(cy, 2) * 85);
            EXPECT_EQ(v.colour.b, std::min(cz, 2) * 85);
        }
        words.push_back(v.colour.to_word());
    }
    // std::unique drops only neighbouring duplicates, so the words are sorted first. What remains
    // is one word per distinct colour.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    // Every block reaches the surface except the centre one, which no vertex lies in.
    EXPECT_EQ(words.size(), 26u);
}

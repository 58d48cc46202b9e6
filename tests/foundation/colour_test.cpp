/*
 * Checks colour arithmetic on byte channels against exact expected bytes, so a change from
 * truncation to rounding shows up as a difference of one. The tests build inputs with rgba() and
 * mostly compare through expect_rgba(); wider tables run in loops. Conversions to and from HSV are
 * tested separately first, then joined in a round trip and in the with_ methods, which change one
 * HSV component. The later tests cover in-place changes, variants that write to an output colour,
 * blending and distances. No state is shared between tests.
 */
#include <gtest/gtest.h>

#include <climits>

#include "foundation/colour.h"

namespace {

// Expected channels are plain ints, so a table row can be written as numbers without casts.
struct Rgba {
    int r, g, b, a;
};

// The casts keep the low 8 bits, so an argument of 256 would silently become 0. Callers pass
// values from 0 to 255.
cColor_rgba rgba(int r, int g, int b, int a)
{
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
}

// A failure is reported at a line in here, not at the caller; the SCOPED_TRACE in several table
// loops tells which case it was.
void expect_rgba(const cColor_rgba& c, const Rgba& want)
{
    EXPECT_EQ(c.r, want.r);
    EXPECT_EQ(c.g, want.g);
    EXPECT_EQ(c.b, want.b);
    EXPECT_EQ(c.a, want.a);
}

} // namespace

TEST(colour, word_layout_puts_red_in_the_lowest_byte)
{
    cColor_rgba c = cColor_rgba::from_word(k_default_vertex_colour);
    expect_rgba(c, {178, 178, 178, 255});
    // The default colour has equal red, green and blue, so only four different bytes prove the
    // order: red 1 is lowest, alpha 4 highest.
    EXPECT_EQ(rgba(1, 2, 3, 4).to_word(), 0x04030201u);
    EXPECT_EQ(cColor_rgba::from_word(0xffffffffu), rgba(255, 255, 255, 255));
}

TEST(colour, rgb_floats_divide_by_255)
{
    // Starting at -1 exposes an element that was never written; starting at 0 would hide a missing
    // green.
    float out[3] = {-1.0f, -1.0f, -1.0f};
    color_to_rgb_floats(out, rgba(255, 0, 51, 7));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_FLOAT_EQ(out[2], 0.2f);
}

TEST(colour, from_hsv_truncates_each_channel)
{
    struct Case {
        float h, s, v, a;
        Rgba want;
    };
    // Hue is a fraction of a turn, split into six sectors. For h = 0.25, s = 0.5, v = 1: 0.25 x 6
    // = 1.5, so sector 1 with fraction 0.5; p = 1 - 0.5 = 0.5 gives 127, q = 1 - 0.5 x 0.5 = 0.75
    // gives 191, and v gives 255.
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f, 1.0f, {255, 0, 0, 255}},
        {1.0f / 3.0f, 1.0f, 1.0f, 1.0f, {0, 255, 0, 255}},   // pure green within truncation
        {1.0f, 1.0f, 1.0f, 1.0f, {255, 0, 0, 255}},          // a full turn wraps to red
        {2.0f, 1.0f, 1.0f, 1.0f, {255, 0, 0, 255}},
        {0.5f, 1.0f, 1.0f, 1.0f, {0, 255, 255, 255}},
        {0.0f, 0.0f, 0.5f, 1.0f, {127, 127, 127, 255}},       // 127.5 truncates, no rounding
        {0.25f, 0.5f, 1.0f, 0.5f, {191, 255, 127, 127}},      // sector 1: (q, v, p)
        {0.75f, 0.5f, 1.0f, 1.0f, {191, 127, 255, 255}},      // sector 4: (t, p, v)
        {0.9f, 1.0f, 1.0f, 1.0f, {255, 0, 153, 255}},         // sector 5: (v, p, q)
        {0.0f, 1.0f, 0.0f, 0.0f, {0, 0, 0, 0}},
        {-0.25f, 0.5f, 1.0f, 1.0f, {191, 127, 255, 255}},     // a hue below 0 wraps into the last sectors
        {0.0f, 0.0f, 2.0f, -1.0f, {255, 255, 255, 0}},        // out-of-range values clamp, never wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h=" << c.h << " s=" << c.s << " v=" << c.v << " a=" << c.a);
        // No expected colour contains a 9, so a channel left unwritten fails.
        cColor_rgba out = rgba(9, 9, 9, 9);
        color_from_hsv(out, c.h, c.s, c.v, c.a);
        expect_rgba(out, c.want);
    }
}

TEST(colour, to_hsv_tests_red_then_green_and_reports_greys_as_opaque)
{
    struct Case {
        Rgba in;
        float h, s, v, a;
    };
    // Black must give saturation 0 although its largest channel, the divisor, is 0. For (100, 50,
    // 0) the hue is 60 x (50 - 0) / (100 - 0) = 30 degrees, stored as 30 / 360.
    const Case cases[] = {
        {{128, 128, 128, 10}, 0.0f, 0.0f, static_cast<float>(128 / 255.0), 1.0f},
        {{0, 0, 0, 50}, 0.0f, 0.0f, 0.0f, 1.0f},
        {{255, 0, 0, 77}, 0.0f, 1.0f, 1.0f, static_cast<float>(77 / 255.0)},
        {{0, 255, 0, 255}, static_cast<float>(120 / 360.0), 1.0f, 1.0f, 1.0f},
        {{0, 0, 255, 0}, static_cast<float>(240 / 360.0), 1.0f, 1.0f, 0.0f},
        // Red and blue tie for the largest: red is tested first, giving -60 + 360.
        {{255, 0, 255, 255}, static_cast<float>(300 / 360.0), 1.0f, 1.0f, 1.0f},
        {{255, 255, 0, 255}, static_cast<float>(60 / 360.0), 1.0f, 1.0f, 1.0f},
        {{100, 50, 0, 255}, static_cast<float>(30 / 360.0), 1.0f, static_cast<float>(100 / 255.0), 1.0f},
        {{200, 100, 100, 255}, 0.0f, 0.5f, static_cast<float>(200 / 255.0), 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.r << "," << c.in.g << "," << c.in.b << "," << c.in.a);
        cColor_hsv hsv{-1.0f, -1.0f, -1.0f, -1.0f};
        rgba(c.in.r, c.in.g, c.in.b, c.in.a).to_hsv(hsv);
        EXPECT_FLOAT_EQ(hsv.h, c.h);
        EXPECT_FLOAT_EQ(hsv.s, c.s);
        EXPECT_FLOAT_EQ(hsv.v, c.v);
        EXPECT_FLOAT_EQ(hsv.a, c.a);
        // The separate hue() must agree with to_hsv, including 0 for greys.
        EXPECT_FLOAT_EQ(rgba(c.in.r, c.in.g, c.in.b, c.in.a).hue(), c.h);
    }
}

TEST(colour, hsv_round_trip_keeps_every_value_byte_of_a_grey)
{
    // Value and alpha bytes survive to_hsv followed by color_from_hsv: the
    // double quotient stored as float times 255 never lands below the byte.
    for (int k = 0; k < 256; ++k) {
        cColor_hsv hsv;
        rgba(k, k, k, 255).to_hsv(hsv);
        cColor_rgba out;
        color_from_hsv(out, hsv.h, hsv.s, hsv.v, hsv.a);
        // Since color_from_hsv truncates, a product even slightly below k would come back as k -
        // 1.
        ASSERT_EQ(out, rgba(k, k, k, 255)) << k;
    }
}

TEST(colour, max_channel_is_the_largest_of_red_green_blue)
{
    // The result is a float but stays on the byte scale: 200, not 200 / 255.
    EXPECT_EQ(rgba(10, 200, 30, 255).max_channel(), 200.0f);
    EXPECT_EQ(rgba(10, 20, 30, 255).max_channel(), 30.0f);
    EXPECT_EQ(rgba(0, 0, 0, 255).max_channel(), 0.0f);
}

TEST(colour, with_value_and_with_saturation_take_the_alpha_from_hsv)
{
    cColor_rgba out;
    // A grey's to_hsv reports alpha 1, so its own alpha is lost.
    rgba(128, 128, 128, 10).with_value(out, 1.0f);
    expect_rgba(out, {255, 255, 255, 255});
    rgba(255, 0, 0, 100).with_value(out, 0.5f);
    expect_rgba(out, {127, 0, 0, 100});
    rgba(0, 255, 0, 200).with_value(out, 0.0f);
    expect_rgba(out, {0, 0, 0, 200});

    rgba(255, 0, 0, 255).with_saturation(out, 0.0f);
    expect_rgba(out, {255, 255, 255, 255});
    // A grey measures hue 0, which is red, so full saturation turns it red: value 128 stays in red
    // while green and blue drop to 0.
    rgba(128, 128, 128, 10).with_saturation(out, 1.0f);
    expect_rgba(out, {128, 0, 0, 255});
    rgba(0, 0, 200, 60).with_saturation(out, 0.5f);
    expect_rgba(out, {100, 100, 200, 60});
}

TEST(colour, with_hue_keeps_greys_and_the_own_alpha)
{
    cColor_rgba out = rgba(1, 2, 3, 4);
    rgba(128, 128, 128, 10).with_hue(out, 0.5f);
    expect_rgba(out, {128, 128, 128, 10});

    // Hue 0.75 is 4.5 sectors: red is halfway up, 127.5 cut to 127, and blue is full. Alpha 40 is
    // the colour's own.
    rgba(255, 0, 0, 40).with_hue(out, 0.75f);
    expect_rgba(out, {127, 0, 255, 40});
    cColor_rgba wrapped;
    rgba(255, 0, 0, 40).with_hue(wrapped, -0.25f);
    EXPECT_EQ(wrapped, out);

    rgba(255, 0, 0, 255).with_hue(out, 0.5f);
    expect_rgba(out, {0, 255, 255, 255});
}

TEST(colour, invert_and_to_grey_keep_alpha)
{
    cColor_rgba c = rgba(0, 100, 255, 7);
    c.invert();
    expect_rgba(c, {255, 155, 0, 7});

    c = rgba(10, 20, 31, 9);
    c.to_grey();
    expect_rgba(c, {20, 20, 20, 9}); // 61 / 3 in integers
    // The sum 764 needs more than a byte; 764 / 3 is cut to 254.
    c = rgba(255, 255, 254, 0);
    c.to_grey();
    expect_rgba(c, {254, 254, 254, 0});
}

TEST(colour, maximize_brings_the_largest_channel_to_255)
{
    struct Case {
        Rgba in, want;
    };
    // Black has no largest channel to divide by and must stay unchanged. In (50, 100, 25) the
    // factor is 255 / 100, so 50 gives 127.5, cut to 127, and 25 gives 63.75, cut to 63.
    const Case cases[] = {
        {{0, 0, 0, 5}, {0, 0, 0, 5}},
        {{50, 100, 25, 9}, {127, 255, 63, 9}},
        {{7, 3, 0, 1}, {255, 109, 0, 1}},
        {{255, 1, 254, 200}, {255, 1, 254, 200}},
        {{0, 0, 1, 0}, {0, 0, 255, 0}},
    };
    for (const Case& c : cases) {
        cColor_rgba col = rgba(c.in.r, c.in.g, c.in.b, c.in.a);
        col.maximize();
        expect_rgba(col, c.want);
    }
    // Every possible maximum reaches exactly 255, also those where a float
    // quotient 255 / max would round down.
    for (int m = 1; m < 256; ++m) {
        // Green holds the maximum, because m / 2 never exceeds m.
        cColor_rgba col = rgba(0, m, m / 2, 255);
        col.maximize();
        ASSERT_EQ(col.g, 255) << m;
    }
}

TEST(colour, scale_rgb_truncates_and_stores_without_clamping)
{
    cColor_rgba c = rgba(100, 50, 10, 200);
    c.scale_rgb(1.5f);
    expect_rgba(c, {150, 75, 15, 200});
    c = rgba(100, 50, 10, 200);
    c.scale_rgb(0.33f);
    expect_rgba(c, {33, 16, 3, 200});
    // 300 does not fit: the byte store keeps its low 8 bits.
    c = rgba(200, 0, 0, 1);
    // 200 x 1.5 = 300, and 300 - 256 = 44.
    c.scale_rgb(1.5f);
    expect_rgba(c, {44, 0, 0, 1});
}

TEST(colour, scale_rgb_clamped_limits_to_the_byte_range)
{
    cColor_rgba c = rgba(200, 100, 0, 9);
    c.scale_rgb_clamped(1.5f);
    expect_rgba(c, {255, 150, 0, 9});
    c = rgba(200, 100, 3, 9);
    // A negative factor ends at 0 instead of wrapping; alpha is not scaled.
    c.scale_rgb_clamped(-1.0f);
    expect_rgba(c, {0, 0, 0, 9});
    c = rgba(201, 3, 255, 9);
    c.scale_rgb_clamped(0.5f);
    expect_rgba(c, {100, 1, 127, 9});

    // The differing start alpha shows that 77 is copied from the source.
    cColor_rgba out = rgba(1, 1, 1, 1);
    const cColor_rgba src = rgba(200, 100, 0, 77);
    src.scaled_rgb_clamped(out, 2.0f);
    expect_rgba(out, {255, 200, 0, 77});
    expect_rgba(src, {200, 100, 0, 77});
}

TEST(colour, add_brightness_clamps_at_both_ends)
{
    struct Case {
        int channel, n, want;
    };
    // 128 + INT_MAX does not fit an int, so the upper limit must hold without relying on that
    // plain sum.
    const Case cases[] = {
        {250, 10, 255}, {250, -300, 0}, {100, 0, 100}, {0, -1, 0}, {10, 5, 15},
        {128, INT_MAX, 255}, {128, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        cColor_rgba col = rgba(c.channel, c.channel, c.channel, 33);
        col.add_brightness(c.n);
        SCOPED_TRACE(testing::Message() << c.channel << " + " << c.n);
        expect_rgba(col, {c.want, c.want, c.want, 33});
    }
    cColor_rgba out;
    const cColor_rgba src = rgba(250, 5, 100, 44);
    src.brightened(out, 10);
    expect_rgba(out, {255, 15, 110, 44});
    expect_rgba(src, {250, 5, 100, 44});
}

TEST(colour, lerp_truncates_each_of_the_four_channels)
{
    const cColor_rgba p = rgba(10, 20, 30, 40), q = rgba(20, 40, 60, 80);
    cColor_rgba out;
    p.lerp(out, q, 0.0f);
    EXPECT_EQ(out, p);
    p.lerp(out, q, 1.0f);
    EXPECT_EQ(out, q);
    // Red is 10 + 0.25 x 10 = 12.5, cut to 12; alpha is blended too, 40 + 0.25 x 40 = 50.
    p.lerp(out, q, 0.25f);
    expect_rgba(out, {12, 25, 37, 50});
    rgba(0, 0, 0, 0).lerp(out, rgba(255, 255, 255, 255), 0.5f);
    expect_rgba(out, {127, 127, 127, 127});
    // The output may be the colour itself.
    cColor_rgba self = p;
    self.lerp(self, q, 1.0f);
    EXPECT_EQ(self, q);
}

TEST(colour, averages_shift_the_sum_right)
{
    cColor_rgba out;
    // The sum 255 + 254 = 509 must be held in more than 8 bits before the shift gives 254.
    color_average(out, rgba(255, 0, 1, 255), rgba(254, 0, 2, 0));
    expect_rgba(out, {254, 0, 1, 127});
    cColor_rgba c = rgba(255, 255, 255, 255);
    c.average_with(rgba(0, 1, 2, 3));
    expect_rgba(c, {127, 128, 128, 129});
}

TEST(colour, distances_sum_absolute_channel_differences)
{
    EXPECT_EQ(rgba(0, 0, 0, 0).distance_rgb(rgba(255, 255, 255, 255)), 765);
    // Four full differences make 1020, so the result needs a type wider than a byte.
    EXPECT_EQ(rgba(0, 0, 0, 0).distance_rgba(rgba(255, 255, 255, 255)), 1020);
    EXPECT_EQ(rgba(10, 20, 30, 40).distance_rgb(rgba(15, 10, 30, 0)), 15);
    EXPECT_EQ(rgba(10, 20, 30, 40).distance_rgba(rgba(15, 10, 30, 0)), 55);
    // Swapping the two colours must give the same distance: 5 + 10 + 0 + 40 = 55.
    EXPECT_EQ(rgba(15, 10, 30, 0).distance_rgba(rgba(10, 20, 30, 40)), 55);
}

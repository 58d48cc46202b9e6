/*
 * Checks the conversion of numbers to text and back, and the rounding of floats up to hundredths.
 * The formatters write into a caller's buffer of a given size and are compared with snprintf or
 * literal text. The parsers read a number at the start of a text, report success as a bool and
 * pass the value through a reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "foundation/number_format.h"

TEST(number_format, g_form_matches_the_c_conversion)
{
    // The values include both sides of the switch between plain and exponent form: 0.0001 stays
    // plain and 1e-5 does not, while 999999.5 rounds at six digits to 1e+06.
    const double values[] = {0.0, -0.0, 0.5, 1e7, 1234567.0, 123456.0, 1e-5, 0.0001, 3.14159265, -2.5e-300,
                             1e300, 100000.0, 999999.5, 1.0 / 3.0, 42.0, -7.25, 1e16,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        char ours[64], theirs[64];
        format_g(ours, sizeof ours, v);
        std::snprintf(theirs, sizeof theirs, "%g", v);
        EXPECT_STREQ(ours, theirs) << "for " << v;
    }
    char nan_text[16];
    // Kept out of the table because C libraries may print NaN differently, for example with a
    // sign.
    format_g(nan_text, sizeof nan_text, std::nan(""));
    EXPECT_STREQ(nan_text, "nan");
}

TEST(number_format, integers_and_truncation)
{
    char buf[32];
    format_int(buf, sizeof buf, -2147483648LL);
    EXPECT_STREQ(buf, "-2147483648");
    format_uint(buf, sizeof buf, 4294967295ULL);
    EXPECT_STREQ(buf, "4294967295");
    char small[4];
    // The result is the number of characters stored, 3, not the 6 that snprintf would report as
    // needed.
    EXPECT_EQ(format_int(small, sizeof small, 123456), 3u);
    EXPECT_STREQ(small, "123");
}

TEST(number_format, parsing_reads_a_leading_number_like_the_c_library)
{
    struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"  1.5 rest", true, 1.5},  {"+2e3", true, 2000.0}, {"-0.25", true, -0.25}, {"1.23457e+06", true, 1234570.0},
        {"abc", false, 0.0},        {"", false, 0.0},       {"+-1", false, 0.0},    {"7.", true, 7.0},
        {"1e999", true, HUGE_VAL},  {"1e-999", true, 0.0},    {"0x1A", true, 26.0},   {"-inf", true, -HUGE_VAL},
    };
    for (auto& c : cases) {
        // A marker value, so that a failed parse can be seen to leave the output untouched.
        double v = -99;
        EXPECT_EQ(parse_double_prefix(c.text, v), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
        else
            EXPECT_EQ(v, -99) << c.text;
    }
    long long n = 0;
    EXPECT_TRUE(parse_int_prefix(" -42x", n));
    EXPECT_EQ(n, -42);
    // Out-of-range input succeeds and is clamped to the nearest limit.
    EXPECT_TRUE(parse_int_prefix("99999999999999999999999", n));
    EXPECT_EQ(n, std::numeric_limits<long long>::max());
    EXPECT_TRUE(parse_int_prefix("-9223372036854775808", n));
    EXPECT_EQ(n, std::numeric_limits<long long>::min());
    EXPECT_FALSE(parse_int_prefix("- 5", n));
    double tiny = 1;
    // This is 1e-401, too small for a double: parsing succeeds with 0.
    std::string many_zeros = "0." + std::string(400, '0') + "1";
    EXPECT_TRUE(parse_double_prefix(many_zeros.c_str(), tiny));
    EXPECT_EQ(tiny, 0.0);
    float f = 0;
    EXPECT_TRUE(parse_float_prefix("0.1", f));
    EXPECT_EQ(f, 0.1f);
}

TEST(number_format, values_are_raised_to_the_next_hundredth_unless_they_are_one)
{
    const struct {
        float v, shown;
    } rows[] = {
        {0.333f, 0.34f}, {0.3f, 0.3f},   {0.07f, 0.07f},   {0.301f, 0.31f}, {2.0f, 2.0f},
        {-0.333f, -0.33f}, {-1.5f, -1.5f}, {1000.3f, 1000.3f}, {0.0f, 0.0f},
    };
    // Raising goes toward positive infinity, so -0.333 becomes -0.33. 0.3f is stored slightly
    // above 0.3 and must still count as a hundredth, not become 0.31.
    for (const auto& row : rows) EXPECT_EQ(round_up_to_hundredth(row.v), row.shown) << row.v;
    // signbit is needed because 0.0 and -0.0 compare equal.
    EXPECT_FALSE(std::signbit(round_up_to_hundredth(0.0f)));  // shown "0", not "-0"
    EXPECT_FALSE(std::signbit(round_up_to_hundredth(-0.001f)));
    // Raising again changes nothing.
    for (const auto& row : rows) EXPECT_EQ(round_up_to_hundredth(round_up_to_hundredth(row.v)), row.shown);
}

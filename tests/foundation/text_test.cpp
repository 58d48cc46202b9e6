// Texts: exact values of every helper and its edge cases (every writer
// bounded at 255, joins into a source, clamped positions, text_replace_all).
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "foundation/name_list.h"
#include "foundation/text.h"

namespace {

// n must not be negative: the cast would turn it into a huge size.
std::string repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

// A text256 with a sentinel in the byte after the array's last one cannot be
// made portably; instead every bounded result is checked for length 255.
void expect_255(const char* t) { EXPECT_EQ(text_length(t), 255); }

} // namespace

// ---- copy, compare and measure ----------------------------------------------

TEST(text_copy, copies_sets_clears_and_returns_dst)
{
    text256 t;
    // On char pointers EXPECT_EQ compares addresses, so this checks that dst itself comes back;
    // EXPECT_STREQ compares the characters. Returning dst lets later tests nest a call inside the
    // check.
    EXPECT_EQ(text_copy(t, "abc"), t);
    EXPECT_STREQ(t, "abc");
    text_set(t, "xy");
    EXPECT_STREQ(t, "xy");
    EXPECT_EQ(text_clear(t), t);
    EXPECT_STREQ(t, "");
}

TEST(text_copy, truncates_a_long_source_at_255)
{
    std::string long_text = repeat('q', 300);
    text256 t;
    text_copy(t, long_text.c_str());
    expect_255(t);
    // The length alone would not show which characters were kept, so the contents are compared
    // too: the first 255 of 300 stay and the last byte is left for the terminator.
    EXPECT_EQ(std::string(t), repeat('q', 255));
    text_set(t, long_text.c_str());
    expect_255(t);
}

TEST(text_copy, onto_itself_and_overlapping)
{
    text256 t;
    text_copy(t, "hello");
    text_copy(t, t);
    EXPECT_STREQ(t, "hello");
    // The source starts inside the destination, which strcpy does not allow; the copy must read
    // each character before it is overwritten.
    text_copy(t, t + 2); // overlapping forward
    EXPECT_STREQ(t, "llo");
}

TEST(text_measure, length_equal_last_char_count)
{
    EXPECT_EQ(text_length(""), 0);
    EXPECT_EQ(text_length("abc"), 3);
    EXPECT_TRUE(text_equal("abc", "abc"));
    EXPECT_FALSE(text_equal("abc", "abC"));
    // A prefix is not equal: the comparison has to include the end of both texts.
    EXPECT_FALSE(text_equal("abc", "ab"));
    EXPECT_TRUE(text_differs("a", "b"));
    EXPECT_FALSE(text_differs("", ""));
    // An empty text has no last character and answers 0, which cannot be confused with a stored
    // character because 0 ends the text.
    EXPECT_EQ(text_last_char(""), 0);
    EXPECT_EQ(text_last_char("xyz"), 'z');
    EXPECT_EQ(text_count_char("a.b.c..", '.'), 4);
    EXPECT_EQ(text_count_char("abc", 'x'), 0);
    EXPECT_EQ(text_count_char("", 'a'), 0);
}

// ---- numbers to text --------------------------------------------------------

TEST(text_numbers, int_forms)
{
    text256 t;
    EXPECT_STREQ(text_from_int(t, 0), "0");
    EXPECT_STREQ(text_from_int(t, -17), "-17");
    // -INT_MIN does not fit in an int, so a conversion that first negates the value in int
    // arithmetic would overflow here.
    EXPECT_STREQ(text_from_int(t, INT_MIN), "-2147483648");
    EXPECT_STREQ(text_from_int(t, INT_MAX), "2147483647");
    text_set_int(t, 60);
    EXPECT_STREQ(t, "60");
}

TEST(text_numbers, float_forms_are_percent_g)
{
    // %g keeps six significant digits and drops trailing zeros. 123456 just fits, while 1234567
    // switches to an exponent and rounds to 1.23457e+06; at the small end 0.0001 is still written
    // plainly and 1e-5 is not. Negative zero keeps its sign.
    struct {
        float x;
        const char* text;
    } const cases[] = {
        {0.0f, "0"},           {-0.0f, "-0"},          {0.5f, "0.5"},
        {0.1f, "0.1"},         {1e7f, "1e+07"},        {123456.0f, "123456"},
        {1234567.0f, "1.23457e+06"}, {-2.25f, "-2.25"}, {1e-5f, "1e-05"},
        {0.0001f, "0.0001"},   {100.0f, "100"},        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
    };
    text256 t;
    for (const auto& c : cases) {
        EXPECT_STREQ(text_from_float(t, c.x), c.text) << c.text;
        text_set_float(t, c.x);
        EXPECT_STREQ(t, c.text);
    }
}

TEST(text_numbers, join_and_add)
{
    text256 t;
    EXPECT_STREQ(text_join_int(t, "mesh", 12), "mesh12");
    EXPECT_STREQ(text_join_float(t, "x=", 1.5f), "x=1.5");
    text_copy(t, "n");
    text_add_int(t, -3);
    // 2^32 - 1 has to be written as unsigned; read as a signed int it would come out as -1.
    text_add_uint(t, 4294967295u);
    // The byte is added as the number 255, not as the character with that code.
    text_add_byte(t, 255);
    text_add_float(t, 0.25f);
    text_add_char(t, '!');
    // The pieces are n, -3, 4294967295, 255, 0.25 and !, added with nothing between them.
    EXPECT_STREQ(t, "n-34294967295255" "0.25!");
}

TEST(text_numbers, appends_truncate_at_255)
{
    text256 t;
    text_copy(t, repeat('a', 253).c_str());
    // Two characters of room are left, so the number is cut to its first two digits rather than
    // refused as a whole.
    text_add_int(t, 12345);
    expect_255(t);
    EXPECT_EQ(std::string(t), repeat('a', 253) + "12");
    // From here on the text is full and each append must leave it alone; the last check compares
    // the contents, since the length stays at 255 either way.
    text_add_char(t, 'x');
    expect_255(t);
    text_add_float(t, 1.5f);
    expect_255(t);
    text_add_uint(t, 7);
    expect_255(t);
    EXPECT_EQ(std::string(t), repeat('a', 253) + "12");
}

TEST(text_numbers, padded)
{
    text256 t;
    // The width is a minimum: 12345 with width 3 keeps all its digits, and a width of 0 or less
    // adds no zeros.
    EXPECT_STREQ(text_from_int_padded(t, 42, 5), "00042");
    EXPECT_STREQ(text_from_int_padded(t, 7, 3), "007");
    EXPECT_STREQ(text_from_int_padded(t, 12345, 3), "12345");
    EXPECT_STREQ(text_from_int_padded(t, 123, 3), "123");
    EXPECT_STREQ(text_from_int_padded(t, 0, 0), "0");
    EXPECT_STREQ(text_from_int_padded(t, 5, -4), "5");
    // The padding is cut back, not the number: 254 zeros, then the 1 in the last usable place.
    text_from_int_padded(t, 1, 1000); // bounded
    expect_255(t);
    EXPECT_EQ(t[254], '1');
}

TEST(text_numbers, padded_to_max)
{
    text256 t;
    // The width comes from the digits of the maximum: 12 has two, so 7 becomes 07, and the flag
    // adds one more place, giving 007. A maximum of 1000 makes four places.
    EXPECT_STREQ(text_from_int_padded_to_max(t, 7, 12, true), "007");
    EXPECT_STREQ(text_from_int_padded_to_max(t, 7, 12, false), "07");
    EXPECT_STREQ(text_from_int_padded_to_max(t, 5, 9, false), "5");
    EXPECT_STREQ(text_from_int_padded_to_max(t, 3, 1000, false), "0003");
    EXPECT_STREQ(text_from_int_padded_to_max(t, 123, 100, false), "123");
    EXPECT_STREQ(text_from_int_padded_to_max(t, 0, 0, false), "0");
}

TEST(text_numbers, grouped)
{
    // Groups of three are counted from the right and no separator stands in front: 999 has none
    // and 1000 is the first value with one. The largest 64-bit value has 20 digits and 6
    // separators, 26 characters in all.
    struct {
        unsigned long long v;
        char sep;
        const char* text;
    } const cases[] = {
        {0, ' ', "0"},
        {7, ' ', "7"},
        {123, ' ', "123"},
        {999, ' ', "999"},
        {1000, ' ', "1 000"},
        {123456, ' ', "123 456"},
        {1234567, ' ', "1 234 567"},
        {1234567, ',', "1,234,567"},
        {18446744073709551615ull, ' ', "18 446 744 073 709 551 615"},
    };
    text256 t;
    for (const auto& c : cases) EXPECT_STREQ(text_from_uint_grouped(t, c.v, c.sep), c.text) << c.v;
}

TEST(text_numbers, letter_code)
{
    // The value is written in base 26 with the lowest digit first, A standing for 0, and unused
    // places are filled with the character 0. So 26 = 0 + 1 * 26 is AB, 675 = 25 + 25 * 26 is ZZ,
    // and 0 has no letter at all. Seven places are enough, since 26^7 is more than 2^32.
    struct {
        uint32_t v;
        const char* text;
    } const cases[] = {
        {0, "0000000"},  {1, "B000000"},   {25, "Z000000"},        {26, "AB00000"},
        {675, "ZZ00000"}, {676, "AAB0000"}, {4294967295u, "VXLRMXN"},
    };
    text256 t;
    for (const auto& c : cases) EXPECT_STREQ(text_letter_code(t, c.v), c.text) << c.v;
}

// ---- joining and appending --------------------------------------------------

TEST(text_join, empties_dst_first)
{
    text256 t;
    // The old text is there to show up in the result if dst were not emptied; joining two empty
    // texts must clear it as well.
    text_copy(t, "old contents");
    EXPECT_EQ(text_join(t, "", ""), t);
    EXPECT_STREQ(t, "");
    text_copy(t, "old");
    EXPECT_STREQ(text_join(t, "ab", "cd"), "abcd");
}

TEST(text_join, into_one_of_its_sources_works_on_a_copy)
{
    text256 t;
    text_copy(t, "ab");
    // Joining empties dst first, so a source that lies in dst would be lost unless it was copied
    // before.
    text_join(t, t, "c");
    EXPECT_STREQ(t, "abc");
    text_join(t, "x", t);
    EXPECT_STREQ(t, "xabc");
    // Both sources are dst here: xabc has to be read twice in its old state.
    text_join(t, t, t);
    EXPECT_STREQ(t, "xabcxabc");
    text_join_int(t, t, 5);
    EXPECT_STREQ(t, "xabcxabc5");
}

TEST(text_join, truncates_at_255)
{
    std::string a = repeat('a', 200), b = repeat('b', 200);
    text256 t;
    text_join(t, a.c_str(), b.c_str());
    expect_255(t);
    // The first source takes 200 places, which leaves 55 for the second.
    EXPECT_EQ(std::string(t), a + repeat('b', 55));
    // The first source alone fills the text, so nothing of the second gets in.
    text_join(t, repeat('c', 400).c_str(), "d");
    EXPECT_EQ(std::string(t), repeat('c', 255));
}

TEST(text_add, appends_also_itself_and_truncates)
{
    text256 t;
    text_copy(t, "ab");
    text_add(t, "cd");
    EXPECT_STREQ(t, "abcd");
    // The first appended character lands on the terminator of the source, so a plain copy loop
    // would never meet the end; the length has to be fixed before writing.
    text_add(t, t);
    EXPECT_STREQ(t, "abcdabcd");
    // The source is the second half of t, abcd at position 4, and it is added once.
    text_add(t, t + 4);
    EXPECT_STREQ(t, "abcdabcdabcd");
    text_add(t, "");
    EXPECT_STREQ(t, "abcdabcdabcd");
    text_copy(t, repeat('x', 250).c_str());
    text_add(t, "0123456789");
    expect_255(t);
    EXPECT_EQ(std::string(t), repeat('x', 250) + "01234");
}

TEST(text_add_query_param, exactly_as_described)
{
    text256 t;
    // Appending starts from what t already holds, so it has to be emptied before the first
    // parameter.
    text_clear(t);
    text_add_query_param(t, "a", "1");
    // No & is written into an empty text; each later parameter is preceded by one.
    EXPECT_STREQ(t, "a=1");
    text_add_query_param(t, "b", "x y&z");
    EXPECT_STREQ(t, "a=1&b=x y&z"); // no encoding
    // Empty names and values are not skipped: the & and the = are still written.
    text_add_query_param(t, "", "");
    EXPECT_STREQ(t, "a=1&b=x y&z&=");
    text_copy(t, repeat('p', 252).c_str());
    text_add_query_param(t, "key", "value");
    expect_255(t);
    // 252 characters leave room for three more, so the parameter is cut in the middle of its name.
    EXPECT_EQ(std::string(t), repeat('p', 252) + "&ke");
}

// ---- cutting and editing in place -------------------------------------------

TEST(text_edit, cut_drop_truncate)
{
    text256 t;
    text_copy(t, "abcdef");
    text_cut_end(t, 2);
    EXPECT_STREQ(t, "abcd");
    // A count beyond the length is ignored, not clamped; a count equal to the length, as below,
    // empties the text.
    text_cut_end(t, 5); // fewer characters than n: nothing
    EXPECT_STREQ(t, "abcd");
    text_cut_end(t, 4);
    EXPECT_STREQ(t, "");

    text_copy(t, "abc");
    text_drop_last(t);
    EXPECT_STREQ(t, "ab");
    text_drop_first(t);
    EXPECT_STREQ(t, "b");
    text_drop_first(t);
    EXPECT_STREQ(t, "");
    // On an empty text both calls do nothing, so a caller need not check the length first.
    text_drop_first(t);
    text_drop_last(t);
    EXPECT_STREQ(t, "");

    text_copy(t, "abc");
    // Truncating never lengthens, and a negative length counts as 0.
    text_truncate(t, 5);
    EXPECT_STREQ(t, "abc");
    text_truncate(t, 1);
    EXPECT_STREQ(t, "a");
    text_truncate(t, -1);
    EXPECT_STREQ(t, "");
}

TEST(text_edit, pad_right_clamps_to_255)
{
    text256 t;
    text_copy(t, "ab");
    text_pad_right(t, 5, '.');
    EXPECT_STREQ(t, "ab...");
    // The number is the final length, not the count of added characters, so a smaller one cuts:
    // ab... at 3 becomes ab. with a single dot.
    text_pad_right(t, 3, '.');
    EXPECT_STREQ(t, "ab.");
    text_pad_right(t, 3, '-');
    EXPECT_STREQ(t, "ab.");
    text_pad_right(t, 1000, '-');
    expect_255(t);
    EXPECT_EQ(std::string(t), "ab." + repeat('-', 252));
    // A negative length is taken as 0 and empties the text.
    text_pad_right(t, -5, '-');
    EXPECT_STREQ(t, "");
}

TEST(text_edit, erase_clamps_position_and_count)
{
    // Position and count are clamped separately. With position -2 and count 3 the position becomes
    // 0 and the count stays 3, so abc goes and def remains. A count past the end removes what is
    // there, and a negative count removes nothing.
    struct {
        const char* t;
        int pos, n;
        const char* result;
    } const cases[] = {
        {"abcdef", 1, 2, "adef"}, {"abcdef", 0, 6, ""},    {"abcdef", 4, 100, "abcd"},
        {"abcdef", 6, 1, "abcdef"}, {"abcdef", 50, 3, "abcdef"}, {"abcdef", -2, 3, "def"},
        {"abcdef", 2, -1, "abcdef"}, {"", 0, 1, ""},
    };
    for (const auto& c : cases) {
        text256 t;
        text_copy(t, c.t);
        text_erase(t, c.pos, c.n);
        EXPECT_STREQ(t, c.result) << c.pos << " " << c.n;
    }
}

TEST(text_edit, replace_char_and_from_pattern)
{
    text256 t;
    text_copy(t, "a\\b\\c");
    text_replace_char(t, '\\', '/');
    EXPECT_STREQ(t, "a/b/c");
    text_copy(t, "scene.obj.bak");
    // The first match is at position 5: scene is kept, and .zip takes the place of everything from
    // there on.
    text_replace_from_pattern(t, ".obj", ".zip");
    EXPECT_STREQ(t, "scene.zip"); // the rest after the pattern is dropped
    text_replace_from_pattern(t, ".none", "x");
    EXPECT_STREQ(t, "scene.zip");
    text_copy(t, "a.b");
    text_replace_from_pattern(t, ".", t); // replacement read before t changes
    // The a before the match stays and the old text a.b follows it.
    EXPECT_STREQ(t, "aa.b");
    text_copy(t, repeat('a', 250).c_str());
    // The first match is at position 0, so none of the old text survives and the replacement is
    // cut at 255.
    text_replace_from_pattern(t, "aa", repeat('b', 300).c_str());
    EXPECT_EQ(std::string(t), repeat('b', 255));
}

TEST(text_edit, replace_all)
{
    // Matches are taken from left to right and do not overlap: in aaa the first two letters become
    // b and the last a is left, giving ba. The row with %s shows that such marks are treated as
    // plain characters.
    struct {
        const char* t;
        const char* find;
        const char* replacement;
        const char* result;
    } const cases[] = {
        {"a-b-c", "-", "--", "a--b--c"},
        {"aaa", "a", "aa", "aaaaaa"}, // the inserted text is not scanned again
        {"abab", "ab", "", ""},
        {"aaaa", "aa", "b", "bb"},
        {"aaa", "aa", "b", "ba"},
        {"xyz", "q", "r", "xyz"},
        {"xyz", "", "r", "xyz"}, // an empty find replaces nothing
        {"", "a", "b", ""},
        {"%s%s", "%s", "%d", "%d%d"},
        {"path\\to\\file", "\\", "/", "path/to/file"},
    };
    for (const auto& c : cases) {
        text256 t;
        text_copy(t, c.t);
        text_replace_all(t, c.find, c.replacement);
        EXPECT_STREQ(t, c.result) << c.t << " / " << c.find;
    }
}

TEST(text_edit, replace_all_truncates_at_255)
{
    text256 t;
    text_copy(t, repeat('a', 200).c_str());
    // 200 letters would grow to 400 characters, so the limit is reached while the result is being
    // built.
    text_replace_all(t, "a", "bc");
    expect_255(t);
    std::string expect;
    while (expect.size() < 255) expect += "bc";
    // 255 is odd, so the result ends in the middle of a pair: 127 times bc, then a single b.
    EXPECT_EQ(std::string(t), expect.substr(0, 255));
}

TEST(text_edit, strip_line_end)
{
    // The whole run of \r, \n and \b at the end is removed, in any order and length. A line break
    // inside the text stays, and a blank stops the stripping, so "a \n" keeps its blank.
    struct {
        const char* t;
        const char* result;
    } const cases[] = {
        {"abc\r\n", "abc"}, {"\n\n", ""}, {"a\b\r\n\r\b", "a"}, {"a\nb", "a\nb"}, {"abc", "abc"}, {"", ""},
        {"a \n", "a "},
    };
    for (const auto& c : cases) {
        text256 t;
        text_copy(t, c.t);
        text_strip_line_end(t);
        EXPECT_STREQ(t, c.result);
    }
}

TEST(text_edit, after_blank_removes_only_the_first_separator)
{
    text256 t;
    text_copy(t, "key  value");
    // Everything up to and including the first blank or tab goes; the second blank stays in front
    // of the value. With neither in the text nothing changes, so the result alone does not tell
    // whether a separator was found.
    text_after_blank(t);
    EXPECT_STREQ(t, " value");
    text_copy(t, "key\tvalue x");
    text_after_blank(t);
    EXPECT_STREQ(t, "value x");
    text_copy(t, "novalue");
    text_after_blank(t);
    EXPECT_STREQ(t, "novalue");
    text_copy(t, "trailing ");
    text_after_blank(t);
    EXPECT_STREQ(t, "");
}

TEST(text_edit, to_lower_touches_only_ascii_capitals)
{
    text256 t;
    // @ and [ are the ASCII neighbours of A and Z and catch a range that is one too wide. The two
    // bytes above 127 must pass through unchanged.
    EXPECT_STREQ(text_to_lower(t, "AbC-Z@[\xC4\xD6"), "abc-z@[\xC4\xD6");
    text_copy(t, "MiXeD");
    text_to_lower(t, t);
    EXPECT_STREQ(t, "mixed");
}

TEST(text_take, first_clamps_the_count)
{
    // The count is held between 0 and the length: 99 takes the whole text, -3 takes nothing and
    // leaves t as it was.
    struct {
        const char* t;
        int n;
        const char* taken;
        const char* rest;
    } const cases[] = {
        {"abcdef", 2, "ab", "cdef"}, {"abcdef", 6, "abcdef", ""}, {"abcdef", 99, "abcdef", ""},
        {"abcdef", 0, "", "abcdef"}, {"abcdef", -3, "", "abcdef"}, {"", 3, "", ""},
    };
    for (const auto& c : cases) {
        text256 t, dst;
        text_copy(t, c.t);
        // The old contents show that dst is written even when nothing is taken.
        text_copy(dst, "junk");
        text_take_first(t, dst, c.n);
        EXPECT_STREQ(dst, c.taken) << c.n;
        EXPECT_STREQ(t, c.rest) << c.n;
    }
}

TEST(text_take, word)
{
    // One separating blank is dropped and belongs to neither part, so with two blanks the rest
    // begins with the second. Unlike text_after_blank, a tab does not separate here.
    struct {
        const char* t;
        const char* word;
        const char* rest;
    } const cases[] = {
        {"one two three", "one", "two three"},
        {"one  two", "one", " two"},
        {" one", " one", ""}, // begins with a blank: all of it
        {"single", "single", ""},
        {"", "", ""},
        {"a\tb c", "a\tb", "c"}, // only the blank separates
    };
    for (const auto& c : cases) {
        text256 t, dst;
        text_copy(t, c.t);
        text_take_word(t, dst);
        EXPECT_STREQ(dst, c.word) << c.t;
        EXPECT_STREQ(t, c.rest) << c.t;
    }
}

TEST(text_take, until)
{
    // The flag decides whether the separator leaves t together with the part before it. When the
    // separator is absent or comes first, dst is emptied and t stays whole, so a loop that takes
    // parts until t is empty would not end; the caller has to take the remainder itself.
    struct {
        const char* t;
        char c;
        bool drop;
        const char* taken;
        const char* rest;
    } const cases[] = {
        {"key=value", '=', true, "key", "value"},
        {"key=value", '=', false, "key", "=value"},
        {"a=b=c", '=', true, "a", "b=c"},
        {"=value", '=', true, "", "=value"}, // at position 0: nothing
        {"novalue", '=', true, "", "novalue"},
        {"", '=', true, "", ""},
    };
    for (const auto& c : cases) {
        text256 t, dst;
        text_copy(t, c.t);
        text_copy(dst, "junk");
        text_take_until(t, dst, c.c, c.drop);
        EXPECT_STREQ(dst, c.taken) << c.t;
        EXPECT_STREQ(t, c.rest) << c.t;
    }
}

TEST(text_take, line_word_wrap)
{
    // The line is broken at the last blank at or before index width. The blank itself is dropped,
    // so it may sit just past the line: in the first row it is at index 11 and all 11 characters
    // before it fit. With width 10 the last usable blank is at index 5. If no break is possible,
    // dst is empty and t unchanged, and a caller that loops must notice that.
    struct {
        const char* t;
        int width;
        const char* line;
        const char* rest;
    } const cases[] = {
        {"hello world foo", 11, "hello world", "foo"}, // blank exactly at width
        {"hello world foo", 10, "hello", "world foo"},
        {"hello world foo", 15, "hello world foo", ""},
        {"hello world foo", 99, "hello world foo", ""},
        {"abcdefgh ij", 4, "", "abcdefgh ij"}, // over-long first word: unchanged
        {" abcdef", 3, "", " abcdef"},          // a blank at 0 does not count
        {"ab cd", 0, "", "ab cd"},
        {"", 0, "", ""},
    };
    for (const auto& c : cases) {
        text256 t, dst;
        text_copy(t, c.t);
        text_copy(dst, "junk");
        text_take_line(t, dst, c.width);
        EXPECT_STREQ(dst, c.line) << c.t << " " << c.width;
        EXPECT_STREQ(t, c.rest) << c.t << " " << c.width;
    }
}

TEST(text_bump_number, table)
{
    // Only the digits at the very end count, so v1.2 becomes v1.3; without any, the suffix is
    // added and the step is not used. The number is written back without its leading zeros: 007
    // becomes 8 and mesh09 becomes mesh10. A step may lead below zero, as 5 - 7 gives a-2.
    struct {
        const char* src;
        int step;
        const char* suffix;
        const char* result;
    } const cases[] = {
        {"mesh", 1, "2", "mesh2"},   {"mesh2", 1, "2", "mesh3"},  {"mesh09", 1, "2", "mesh10"},
        {"a9", 1, "2", "a10"},       {"", 1, "2", "2"},           {"123", 1, "2", "124"},
        {"x10", 5, "_1", "x15"},     {"x", 5, "_1", "x_1"},       {"v1.2", 1, "", "v1.3"},
        {"a5", -7, "", "a-2"},       {"007", 1, "", "8"},
        // A digit run beyond the int range is held at its maximum (no overflow).
        {"a99999999999999999999999", 1, "", "a2147483647"},
    };
    text256 t;
    for (const auto& c : cases) EXPECT_STREQ(text_bump_number(t, c.src, c.step, c.suffix), c.result) << c.src;
}

TEST(text_bump_number, dst_may_be_src_or_suffix)
{
    text256 t;
    text_copy(t, "n41");
    // The name is read from the same array that receives the result.
    text_bump_number(t, t, 1, "");
    EXPECT_STREQ(t, "n42");
    text_copy(t, "_s");
    // The suffix lies in dst, so writing the name first would destroy it before it is added.
    text_bump_number(t, "name", 1, t);
    EXPECT_STREQ(t, "name_s");
}

TEST(text_normalize_name, brush_name_flags)
{
    // letters, no underscore, dash, no space, capitalise: the brush names.
    text256 src, dst;
    text_copy(src, "my Brush_NAME 2");
    // Blank and underscore both turn into the one separator that is allowed, and the first letter
    // is made a capital with the rest in lower case.
    text_normalize_name(src, dst, true, false, true, false, true);
    EXPECT_STREQ(dst, "My-brush-name-2");
    // Only the case change reaches src; its blanks and underscore stay. A caller who needs the old
    // spelling must keep a copy.
    EXPECT_STREQ(src, "My brush_name 2"); // the case change is written back
}

TEST(text_normalize_name, separator_rules)
{
    // A separator whose flag is off becomes an underscore if underscores are allowed, otherwise a
    // dash if dashes are; with all three flags off nothing is replaced. So with underscore and
    // space on, only the dash of "a b-c_d" changes. A change of case needs both letters and
    // capitalise, and a first character that is not a letter uses up the capital.
    struct {
        const char* src;
        bool letters, underscore, dash, space, capitalise;
        const char* result;
    } const cases[] = {
        {"a b-c_d", false, true, false, false, false, "a_b_c_d"},
        {"a b-c_d", false, true, false, true, false, "a b_c_d"},
        {"a b-c_d", false, true, true, false, false, "a_b-c_d"},
        {"a b-c_d", false, false, true, false, false, "a-b-c-d"},
        {"a b-c_d", false, false, true, true, false, "a b-c-d"},
        {"a b-c_d", false, false, false, false, false, "a b-c_d"},
        {"aBC", true, false, false, false, false, "aBC"},  // no case change without capitalise
        {"aBC", false, false, false, false, true, "aBC"},  // nor without letters
        {"aBC", true, false, false, false, true, "Abc"},
        {"1Ab", true, false, false, false, true, "1ab"},   // the first character is a digit
        {"\xE4X.9!", true, true, false, false, true, "\xE4x.9!"},
    };
    for (const auto& c : cases) {
        text256 src, dst;
        text_copy(src, c.src);
        text_normalize_name(src, dst, c.letters, c.underscore, c.dash, c.space, c.capitalise);
        EXPECT_STREQ(dst, c.result) << c.src;
    }
}

TEST(text_normalize_name, src_unchanged_without_case_change)
{
    text256 src, dst;
    text_copy(src, "Ab C");
    // Without letters and capitalise the new separator goes to dst alone and src keeps its blank.
    text_normalize_name(src, dst, false, true, false, false, false);
    EXPECT_STREQ(src, "Ab C");
    EXPECT_STREQ(dst, "Ab_C");
}

// ---- search and hash --------------------------------------------------------

TEST(text_search, starts_with_contains_email)
{
    // The empty text is a prefix of each text and is contained in each one, also in another empty
    // text.
    EXPECT_TRUE(text_starts_with("abc", ""));
    EXPECT_TRUE(text_starts_with("abc", "ab"));
    EXPECT_TRUE(text_starts_with("abc", "abc"));
    EXPECT_FALSE(text_starts_with("ab", "abc"));
    EXPECT_FALSE(text_starts_with("abc", "b"));
    EXPECT_TRUE(text_contains("abc", ""));
    EXPECT_TRUE(text_contains("", ""));
    EXPECT_TRUE(text_contains("abc", "bc"));
    EXPECT_FALSE(text_contains("abc", "cb"));
    // Only the presence of an @ and a dot is tested, so a true result does not mean that the
    // address is well formed.
    EXPECT_TRUE(text_is_email("a@b.c"));
    EXPECT_TRUE(text_is_email(".@")); // anywhere, any order
    EXPECT_FALSE(text_is_email("a@b"));
    EXPECT_FALSE(text_is_email("a.b"));
}

TEST(text_search, contains_any)
{
    cName_list list;
    // An empty list has no entry that could match, so the answer is false whatever the text.
    EXPECT_FALSE(text_contains_any("abc", list));
    list.add("x");
    list.add("bc");
    // One matching entry is enough: x is not in abc, but bc is.
    EXPECT_TRUE(text_contains_any("abc", list));
    EXPECT_FALSE(text_contains_any("yz", list));
    list.add("");
    EXPECT_TRUE(text_contains_any("q", list)); // an empty entry matches
}

TEST(text_hash, fnv1a_values)
{
    // With no bytes to mix in, the FNV-1a starting value comes back unchanged. For each byte the
    // hash is xored first and multiplied afterwards; the other order would give different values
    // below.
    EXPECT_EQ(text_hash(""), 2166136261u);
    EXPECT_EQ(text_hash("a"), 3826002220u);
    EXPECT_EQ(text_hash("foobar"), 3214735720u);
    // Taken as a signed char, 0xff would be widened to 0xffffffff and the xor would change the
    // upper bits as well.
    EXPECT_EQ(text_hash("\xff\x80"), 3995003466u); // bytes taken as unsigned
}

// ---- text to number ---------------------------------------------------------

TEST(text_to_number, float_as_atof)
{
    // Leading blanks are skipped and reading stops at the first character that does not fit the
    // number. An exponent without digits is left out, so 1e reads as 1.
    EXPECT_EQ(text_to_float("  3.5abc"), 3.5f);
    EXPECT_EQ(text_to_float("-1e3"), -1000.0f);
    EXPECT_EQ(text_to_float(".5"), 0.5f);
    EXPECT_EQ(text_to_float("+2"), 2.0f);
    EXPECT_EQ(text_to_float("1e"), 1.0f);
    // Text without a number gives 0, which a caller cannot tell from a written 0.
    EXPECT_EQ(text_to_float("abc"), 0.0f);
    EXPECT_EQ(text_to_float(""), 0.0f);
    EXPECT_EQ(text_to_float("0.1"), 0.1f);
}

TEST(text_to_number, int_as_atoi)
{
    EXPECT_EQ(text_to_int_as_float(" 42x"), 42.0f);
    EXPECT_EQ(text_to_int_as_float("-7"), -7.0f);
    // Reading stops at the point, so the fraction is dropped and not rounded.
    EXPECT_EQ(text_to_int_as_float("3.9"), 3.0f);
    EXPECT_EQ(text_to_int_as_float("x1"), 0.0f);
    EXPECT_EQ(text_to_int_as_float(""), 0.0f);
    // Values outside the int range are held at its limits, a case that C leaves undefined for
    // atoi. As a float, 2147483647 rounds to 2147483648.
    EXPECT_EQ(text_to_int_as_float("99999999999"), 2147483647.0f);
    EXPECT_EQ(text_to_int_as_float("-99999999999"), -2147483648.0f);
}

// ---- addresses --------------------------------------------------------------

TEST(text_url, http_and_ftp)
{
    // Only the letters of the scheme are exchanged and the rest is kept, so an s after them
    // survives: https becomes ftps. Text that is nothing but the scheme name is returned as it is,
    // and an address that already has the wanted scheme does not change.
    struct {
        const char* src;
        const char* ftp;
        const char* http;
    } const cases[] = {
        {"http", "http", "http"}, // exactly four characters: unchanged
        {"http://a/b", "ftp://a/b", "http://a/b"},
        {"https://a/", "ftps://a/", "https://a/"},
        {"ftp://a/b", "ftp://a/b", "http://a/b"},
        {"ftps://a", "ftps://a", "https://a"},
        {"ftp", "ftp", "ftp"},
        {"", "", ""},
    };
    text256 t;
    for (const auto& c : cases) {
        EXPECT_STREQ(url_http_to_ftp(t, c.src), c.ftp) << c.src;
        EXPECT_STREQ(url_ftp_to_http(t, c.src), c.http) << c.src;
    }
    text_copy(t, "http://x/");
    // Source and result share the array while the text becomes one character shorter, so the rest
    // has to move down without being overwritten first.
    url_http_to_ftp(t, t);
    EXPECT_STREQ(t, "ftp://x/");
}

TEST(text_url, root_and_folder_path)
{
    struct {
        const char* src;
        const char* root;
        const char* folder;
    } const cases[] = {
        {"ftp://host/a/b/x.obj", "ftp://host/", "a/b/"},
        {"http://host/x.obj", "http://host/", ""},
        {"http://host//a/x", "http://host//", "a/"},
        {"http://host/a/b/", "http://host/", "a/"},
        {"http://host//", "http://host//", ""}, // the folder stops inside the root
        // No root slash: the root is the first character (left to the implementer).
        {"http://host", "h", "ttp://"},
        {"abc", "a", ""},
        {"", "", ""},
    };
    text256 t;
    for (const auto& c : cases) {
        EXPECT_STREQ(url_root(t, c.src), c.root) << c.src;
        EXPECT_STREQ(url_folder_path(t, c.src), c.folder) << c.src;
    }
}

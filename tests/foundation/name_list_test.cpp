// cName_list: list operations, byte-wise sorting, reading files in
// 255-character fragments, atomic writing without locale changes, append_unique.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/atomic_file.h"
#include "foundation/name_list.h"
#include "support/temp_folder.h"

namespace {

// Items go in through add, which copies the text, so a pointer needs to stay valid only for the
// duration of the call. The truncation test relies on this when it passes c_str() of a temporary
// string.
cName_list make(std::initializer_list<const char*> items)
{
    cName_list l;
    for (const char* s : items) l.add(s);
    return l;
}

// Copies entries into std::string so that lists compare by content rather than by pointer, and a
// failed check prints both lists whole.
std::vector<std::string> entries(const cName_list& l)
{
    std::vector<std::string> out;
    for (int i = 0; i < l.count(); ++i) out.emplace_back(l[i]);
    return out;
}

using strings = std::vector<std::string>;

} // namespace

TEST(name_list, add_copies_and_truncates_at_255)
{
    cName_list l;
    EXPECT_TRUE(l.empty());
    text256 t;
    text_copy(t, "abc");
    l.add(t);
    // The source buffer is overwritten after add; a list that had kept the pointer would now read
    // "changed".
    text_copy(t, "changed");
    EXPECT_STREQ(l[0], "abc");
    std::string long_text(300, 'z');
    l.add(long_text.c_str());
    EXPECT_EQ(l.count(), 2);
    EXPECT_EQ(std::string(l[1]), std::string(255, 'z'));
}

TEST(name_list, append_all_in_order_also_itself)
{
    cName_list a = make({"a", "b"});
    a.append_all(make({"c", "a"}));
    EXPECT_EQ(entries(a), (strings{"a", "b", "c", "a"}));
    cName_list b = make({"x", "y"});
    // Source and target are the same list, so the source grows while it is read. A loop that
    // tested the live count would never end; the four expected entries require the count to be
    // fixed before the first add.
    b.append_all(b);
    EXPECT_EQ(entries(b), (strings{"x", "y", "x", "y"}));
}

TEST(name_list, append_unique_adds_what_is_not_held_in_order)
{
    cName_list a = make({"a", "b", "a"});
    // Traced: "b" is held, "c" is added, the second "c" is by then held, "a" is held, then "d" and
    // "" are added. The empty string counts as an ordinary entry.
    a.append_unique(make({"b", "c", "c", "a", "d", ""}));
    // Existing repeats stay; a repeat within other arrives once.
    EXPECT_EQ(entries(a), (strings{"a", "b", "a", "c", "d", ""}));
    a.append_unique(a);
    EXPECT_EQ(a.count(), 6);
    cName_list empty;
    empty.append_unique(make({"q", "q"}));
    EXPECT_EQ(entries(empty), (strings{"q"}));
}

TEST(name_list, with_prefix_and_filters)
{
    cName_list l = make({"cube.obj", "ball.tga", "cube.tga", "x"});
    EXPECT_EQ(entries(l.with_prefix("dir/")), (strings{"dir/cube.obj", "dir/ball.tga", "dir/cube.tga", "dir/x"}));
    EXPECT_EQ(entries(l.filter("cube")), (strings{"cube.obj", "cube.tga"}));
    EXPECT_EQ(entries(l.filter_out("cube")), (strings{"ball.tga", "x"}));
    // The empty text is part of every entry, so filter keeps all four and filter_out drops all
    // four.
    EXPECT_EQ(l.filter("").count(), 4);
    EXPECT_EQ(l.filter_out("").count(), 0);
    // Each entry at most once, however many patterns it contains.
    EXPECT_EQ(entries(l.filter_any(make({"tga", "cube", "ball"}))), (strings{"cube.obj", "ball.tga", "cube.tga"}));
    // No patterns means no match, which differs from a list holding one empty pattern.
    EXPECT_TRUE(l.filter_any(cName_list()).empty());
    EXPECT_EQ(l.count(), 4); // the source is untouched
}

TEST(name_list, with_prefix_truncates)
{
    cName_list l = make({std::string(250, 'n').c_str()});
    // The prefix has 10 characters and the entry 250, so 5 of the 260 are cut from the end: the
    // prefix stays whole and 245 'n' remain.
    cName_list p = l.with_prefix("0123456789");
    EXPECT_EQ(std::string(p[0]), "0123456789" + std::string(245, 'n'));
}

TEST(name_list, minus_keeps_entries_that_are_part_of_no_other_entry)
{
    // The direction of the test matters: an entry goes when it is part of an entry of the
    // argument, not when it contains one. "abc" contains "ab" but is kept.
    cName_list l = make({"ab", "cd", "", "abc"});
    EXPECT_EQ(entries(l.minus(cName_list())), entries(l)); // a copy
    // "ab" is part of "xaby"; "" is part of every entry; "cd" and "abc" of none.
    EXPECT_EQ(entries(l.minus(make({"xaby", "q"}))), (strings{"cd", "abc"}));
}

TEST(name_list, remove_containing_any_and_remove_containing)
{
    cName_list l = make({"a1", "b2", "a3", "c4", "b5"});
    // Here an entry goes when it contains one of the parts: "a1" and "a3" through "a", "b5"
    // through "5". The result is a new list, while remove_containing below edits its own list.
    EXPECT_EQ(entries(l.remove_containing_any(make({"a", "5"}))), (strings{"b2", "c4"}));
    EXPECT_EQ(l.count(), 5);
    EXPECT_TRUE(l.remove_containing_any(make({""})).empty());

    // Two neighbouring entries that both contain the part are both removed.
    cName_list m = make({"keep", "xa", "ya", "keep2", "a"});
    // Removing "xa" moves "ya" into its index, so a forward loop that still advanced after a
    // removal would skip "ya".
    m.remove_containing("a");
    EXPECT_EQ(entries(m), (strings{"keep", "keep2"}));
    cName_list n = make({"same", "other", "same"});
    // The argument points into the list being edited. Removing entry 0 may change the text behind
    // that pointer, yet the third entry must still be compared with "same".
    n.remove_containing(n[0]); // the part is one of the entries
    EXPECT_EQ(entries(n), (strings{"other"}));
}

TEST(name_list, queries)
{
    cName_list l = make({"alpha", "beta", "gam"});
    EXPECT_TRUE(l.contains("beta"));
    EXPECT_FALSE(l.contains("bet"));
    EXPECT_TRUE(l.any_starts_with("al"));
    EXPECT_TRUE(l.any_starts_with(""));
    EXPECT_FALSE(l.any_starts_with("lp"));
    // The reverse of any_starts_with: the entry is the prefix and the argument the longer text.
    // "gam" begins "gamma", but "ga" is shorter than any entry and begins with none.
    EXPECT_TRUE(l.any_is_prefix_of("gamma"));
    EXPECT_FALSE(l.any_is_prefix_of("ga"));
    EXPECT_FALSE(l.any_is_prefix_of(""));
    EXPECT_TRUE(make({"x", ""}).any_is_prefix_of("anything")); // an empty entry is
    EXPECT_TRUE(l.any_contains("et"));
    EXPECT_FALSE(l.any_contains("zz"));
    // Even the empty text needs an entry to match, so a list without entries answers false.
    EXPECT_FALSE(cName_list().contains(""));
    EXPECT_FALSE(cName_list().any_contains(""));
}

TEST(name_list, has_entry_absent_from)
{
    EXPECT_FALSE(cName_list().has_entry_absent_from(make({"a"})));
    EXPECT_FALSE(cName_list().has_entry_absent_from(cName_list()));
    EXPECT_TRUE(make({"a"}).has_entry_absent_from(cName_list()));
    // Absent is judged by substring, not by equality: "a" is found in "xa" and "bc" in "abcd".
    // Below, "bq" is in neither, and one such entry is enough for true.
    EXPECT_FALSE(make({"a", "bc"}).has_entry_absent_from(make({"xa", "abcd"})));
    EXPECT_TRUE(make({"a", "bq"}).has_entry_absent_from(make({"xa", "abcd"})));
}

TEST(name_list, blank_all_and_hash_sum)
{
    EXPECT_EQ(cName_list().hash_sum(), 0u);
    cName_list l = make({"a", "foobar", "\xff\x80"});
    // 3826002220 + 3214735720 + 3995003466 wraps modulo 2^32.
    EXPECT_EQ(l.hash_sum(), 2445806814u);
    l.blank_all();
    EXPECT_EQ(entries(l), (strings{"", "", ""}));
    // blank_all keeps the count, and an empty entry still contributes 2166136261, so only a list
    // without entries sums to 0.
    EXPECT_EQ(l.hash_sum(), 3u * 2166136261u);
}

TEST(name_list, sort_is_byte_wise_unsigned)
{
    cName_list l = make({"b", "\xe4", "A", "ab", "", "a", "[x]", "B", "a"});
    l.sort(false);
    // Byte values decide: "A" is 0x41, "[" 0x5b, "a" 0x61. Compared as signed char, 0xe4 would be
    // negative and come before "A" instead of last.
    EXPECT_EQ(entries(l), (strings{"", "A", "B", "[x]", "a", "a", "ab", "b", "\xe4"}));
    l.sort(true);
    EXPECT_EQ(entries(l), (strings{"\xe4", "b", "ab", "a", "a", "[x]", "B", "A", ""}));
    cName_list empty;
    empty.sort(false);
    EXPECT_TRUE(empty.empty());
}

TEST(name_list, sort_many_matches_a_reference_order)
{
    // A fixed pseudo-random set, checked against std::string's order (which
    // compares as unsigned char through char_traits<char>).
    cName_list l;
    std::vector<std::string> ref;
    uint32_t s = 12345;
    for (int i = 0; i < 2000; ++i) {
        std::string name;
        // The top four bits give a length from 0 to 15, so empty names can occur too.
        int len = static_cast<int>((s = s * 1664525u + 1013904223u) >> 28);
        // The top byte modulo 255, plus 1, lies in 1..255. A zero byte must not occur: c_str()
        // would end there for the list, while ref would keep the whole name.
        for (int k = 0; k < len; ++k) name += static_cast<char>(1 + ((s = s * 1664525u + 1013904223u) >> 24) % 255);
        l.add(name.c_str());
        ref.push_back(name);
    }
    std::sort(ref.begin(), ref.end());
    l.sort(false);
    EXPECT_EQ(entries(l), ref);
}

TEST(name_list, read_file_missing_leaves_the_list)
{
    cTemp_folder tmp;
    cName_list l = make({"kept"});
    l.read_file(tmp.file("none.txt").c_str(), true);
    EXPECT_EQ(entries(l), (strings{"kept"}));
}

TEST(name_list, read_file_appends_lines)
{
    cTemp_folder tmp;
    // Covers both line endings, a blank line, and a last line that ends in a backspace instead of
    // a newline. With true these trailing characters are stripped; with false they stay in the
    // entries.
    tmp.write("a.txt", "one\r\ntwo\n\nlast\b");
    cName_list l = make({"first"});
    l.read_file(tmp.file("a.txt").c_str(), true);
    EXPECT_EQ(entries(l), (strings{"first", "one", "two", "", "last"}));
    cName_list raw;
    raw.read_file(tmp.file("a.txt").c_str(), false);
    EXPECT_EQ(entries(raw), (strings{"one\r\n", "two\n", "\n", "last\b"}));
}

TEST(name_list, read_file_gives_a_long_line_in_255_character_fragments)
{
    cTemp_folder tmp;
    std::string a(300, 'a'), b(255, 'b');
    tmp.write("long.txt", a + "\n" + b + "\nend\n");
    cName_list l;
    l.read_file(tmp.file("long.txt").c_str(), true);
    // 300 = 255 + 45; a line of exactly 255 characters leaves its newline to a
    // read of its own, which strips to an empty entry.
    EXPECT_EQ(entries(l), (strings{std::string(255, 'a'), std::string(45, 'a'), b, "", "end"}));
}

TEST(name_list, write_file_round_trips_exact_bytes)
{
    cTemp_folder tmp;
    // Percent signs would be altered if an entry were used as a printf format. The outer blanks
    // show that reading back strips line-end characters but not spaces.
    cName_list l = make({"100%", "%s %d", "", "  blanks  ", "\xe4\xf6"});
    std::string path = tmp.file("list.txt");
    ASSERT_TRUE(l.write_file(path.c_str()));
    EXPECT_EQ(cTemp_folder::read(path), "100%\n%s %d\n\n  blanks  \n\xe4\xf6\n");
    cName_list back;
    back.read_file(path.c_str(), true);
    EXPECT_EQ(entries(back), entries(l));
    // An empty list writes an empty file.
    ASSERT_TRUE(cName_list().write_file(path.c_str()));
    EXPECT_EQ(cTemp_folder::read(path), "");
}

TEST(name_list, write_file_leaves_the_numeric_locale_alone)
{
    cTemp_folder tmp;
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer. Passing nullptr only queries the locale.
    std::string before = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_TRUE(make({"x"}).write_file(tmp.file("l.txt").c_str()));
    EXPECT_EQ(before, std::setlocale(LC_NUMERIC, nullptr));
}

TEST(name_list, write_file_failure_returns_false_and_logs)
{
    cTemp_folder tmp;
    tmp.write("file.txt", "x");
    std::string bad = tmp.file("file.txt/sub/list.txt"); // under a regular file: fails even as root
    testing::internal::CaptureStdout();
    bool ok = make({"a"}).write_file(bad.c_str());
    // The capture ends before the checks, so that their own failure messages reach the output.
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("# name list error cannot write " + bad), std::string::npos) << out;
}

TEST(name_list, write_file_failing_part_way_keeps_the_old_file)
{
    cTemp_folder tmp;
    std::string path = tmp.file("list.txt");
    tmp.write("list.txt", "old contents\n");
    cName_list l;
    for (int i = 0; i < 100; ++i) l.add("a line that is long enough");
    // The list needs 100 x 27 = 2700 bytes, so a limit of 500 strikes in the middle of the
    // writing.
    atomic_file_fail_after_bytes(500);
    testing::internal::CaptureStdout();
    bool ok = l.write_file(path.c_str());
    testing::internal::GetCapturedStdout();
    // The limit outlasts the call that ran into it, so it is reset before the checks and before
    // other tests write files.
    atomic_file_fail_after_bytes(-1);
    EXPECT_FALSE(ok);
    EXPECT_EQ(cTemp_folder::read(path), "old contents\n");
    // No temporary file is left beside it.
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(tmp.path())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(name_list, write_to_stream_leaves_the_stream_open)
{
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    make({"a%", "", "b"}).write_to_stream(f);
    std::fputs("more", f); // still open
    // A stream opened for update needs a repositioning call between writing and reading.
    std::rewind(f);
    char buf[64] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n), "a%\n\nb\nmore");
}

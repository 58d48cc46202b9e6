#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/atomic_file.h"
#include "foundation/value_registry.h"
#include "support/temp_folder.h"

namespace {

// One variable of every kind plus a named entry, as a settings owner holds them.
struct cSettings_fixture {
    uint8_t flag = 1;
    float ratio = 0.5f;
    int32_t offset = -3;
    text256 label;
    cValue_registry registry;

    cSettings_fixture()
    {
        text_copy(label, "abc def");
        registry.add_byte(&flag);
        registry.add_float(&ratio);
        registry.add_int(&offset);
        registry.add_text(label);
        registry.add_named("hotkey_x", 70, nullptr);
    }
};

} // namespace

TEST(value_registry, saves_one_line_per_value_in_kind_order)
{
    cTemp_folder folder;
    cSettings_fixture s;
    std::string path = folder.file("values.txt");
    ASSERT_TRUE(s.registry.save_to(path.c_str()));
    EXPECT_EQ(cTemp_folder::read(path), "U 1\nF 0.5\nI -3\nT abc def\nhotkey_x 70\n");
}

TEST(value_registry, a_colour_is_four_byte_lines_and_registration_is_once)
{
    cTemp_folder folder;
    cValue_registry registry;
    cColor_rgba colour{10, 20, 30, 40};
    int32_t count = 7;
    registry.add_color(&colour);
    registry.add_int(&count);
    registry.add_int(&count);
    registry.add_byte(&colour.g);
    registry.add_named("zero_entry", 0, nullptr);
    std::string path = folder.file("c.txt");
    ASSERT_TRUE(registry.save_to(path.c_str()));
    EXPECT_EQ(cTemp_folder::read(path), "U 10\nU 20\nU 30\nU 40\nI 7\n");
}

TEST(value_registry, values_round_trip_through_the_file)
{
    cTemp_folder folder;
    std::string path = folder.file("values.txt");
    std::string long_text(250, 'w');
    long_text[10] = ' ';
    long_text[20] = '%';
    {
        cSettings_fixture s;
        s.flag = 200;
        s.ratio = 1234567.0f;
        s.offset = 2147483647;
        text_copy(s.label, long_text.c_str());
        s.registry.named_values[0] = -5;
        ASSERT_TRUE(s.registry.save_to(path.c_str()));
    }
    EXPECT_NE(cTemp_folder::read(path).find("F 1.23457e+06\n"), std::string::npos);
    cSettings_fixture loaded;
    ASSERT_TRUE(loaded.registry.load_from(path.c_str()));
    EXPECT_EQ(loaded.flag, 200);
    EXPECT_FLOAT_EQ(loaded.ratio, 1234570.0f);
    EXPECT_EQ(loaded.offset, 2147483647);
    EXPECT_EQ(std::string(loaded.label), long_text);
    EXPECT_EQ(loaded.registry.named_values[0], -5);
}

TEST(value_registry, loading_reads_lines_positionally_and_clamps_nothing_it_should_not)
{
    cTemp_folder folder;
    std::string path = folder.file("in.txt");
    // Two bytes registered; three byte lines (the third ignored); no int line
    // (its default stays); a byte of 300 keeps its low 8 bits; unknown and
    // short first words are ignored; a named line for an unknown name still
    // uses up one of the named-line slots.
    folder.write("in.txt",
                 "U 300\r\n"
                 "junk 5\n"
                 "U\n"
                 "U 9\n"
                 "F 2.5e-3\n"
                 "T  two  blanks \n"
                 "T second text\n"
                 "unknown_name 4\n"
                 "hotkey_x 12\n");
    uint8_t a = 1, b = 2;
    float f = 0;
    int32_t i = 77;
    text256 t;
    text_copy(t, "default");
    cValue_registry registry;
    registry.add_byte(&a);
    registry.add_byte(&b);
    registry.add_float(&f);
    registry.add_int(&i);
    registry.add_text(t);
    registry.add_named("hotkey_x", 3, nullptr);
    ASSERT_TRUE(registry.load_from(path.c_str()));
    EXPECT_EQ(a, 44);
    EXPECT_EQ(b, 0);   // "U" without a number stores 0
    EXPECT_FLOAT_EQ(f, 0.0025f);
    EXPECT_EQ(i, 77);
    EXPECT_EQ(std::string(t), " two  blanks ");
    // Only as many named lines as there are named entries are considered.
    EXPECT_EQ(registry.named_values[0], 3);
}

TEST(value_registry, a_line_past_the_length_cap_is_skipped_to_its_end)
{
    cTemp_folder folder;
    std::string path = folder.file("long.txt");
    // A text line of a million characters: its first 255 are the text, and
    // the rest of it is no line of its own (it would be the byte "U 5").
    std::string text_line = "T " + std::string(4094, 'a') + "U 5" + std::string(1000000, 'b') + "\n";
    folder.write("long.txt", "U 7\n" + text_line + "U 9\nI 12\n");
    uint8_t first = 0, second = 0;
    int32_t n = 0;
    text256 t;
    text_copy(t, "default");
    cValue_registry registry;
    registry.add_byte(&first);
    registry.add_byte(&second);
    registry.add_int(&n);
    registry.add_text(t);
    ASSERT_TRUE(registry.load_from(path.c_str()));
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 9);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(std::string(t), std::string(255, 'a'));
}

TEST(value_registry, named_lines_fill_the_first_entry_of_their_name)
{
    cTemp_folder folder;
    folder.write("keys.txt", "hotkey_b 5\nhotkey_a 6\nhotkey_a 9\n");
    cValue_registry registry;
    registry.add_named("hotkey_a", 0, nullptr);
    registry.add_named("hotkey_a", 0, nullptr);
    registry.add_named("hotkey_b", 0, nullptr);
    registry.add_named("hotkey_c", 8, nullptr);
    ASSERT_TRUE(registry.load_from(folder.file("keys.txt").c_str()));
    EXPECT_EQ(registry.named_values[0], 9);
    EXPECT_EQ(registry.named_values[1], 0);
    EXPECT_EQ(registry.named_values[2], 5);
    EXPECT_EQ(registry.named_values[3], 8); // no line: keeps its value
}

TEST(value_registry, a_missing_file_says_so_and_changes_nothing)
{
    cTemp_folder folder;
    cSettings_fixture s;
    testing::internal::CaptureStdout();
    bool loaded = s.registry.load_from(folder.file("absent.txt").c_str());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(loaded);
    // One line of its own, so that the next output starts on a new line.
    EXPECT_EQ(out, "Can't open file: " + folder.file("absent.txt") + "\n");
    EXPECT_EQ(s.flag, 1);
    EXPECT_EQ(std::string(s.label), "abc def");
}

TEST(value_registry, the_folder_goes_in_front_of_the_file_name)
{
    cTemp_folder folder;
    folder.make_folder("user");
    std::string base = folder.path();
    cSettings_fixture s;
    s.registry.folder = base.c_str();
    text_copy(s.registry.file_name, "user/settings_6_072.txt");
    ASSERT_TRUE(s.registry.save());
    EXPECT_EQ(cTemp_folder::read(folder.file("user/settings_6_072.txt")).substr(0, 4), "U 1\n");
    s.flag = 0;
    ASSERT_TRUE(s.registry.load());
    EXPECT_EQ(s.flag, 1);
}

TEST(value_registry, a_failed_save_leaves_the_old_file_byte_identical)
{
    cTemp_folder folder;
    std::string path = folder.file("values.txt");
    cSettings_fixture s;
    ASSERT_TRUE(s.registry.save_to(path.c_str()));
    std::string before = cTemp_folder::read(path);

    s.flag = 9;
    text_copy(s.label, "a new label that will not reach the disk");
    atomic_file_fail_after_bytes(12);
    bool saved = s.registry.save_to(path.c_str());
    atomic_file_fail_after_bytes(-1);
    EXPECT_FALSE(saved);
    EXPECT_EQ(cTemp_folder::read(path), before);

    // A target in a folder that cannot exist fails too, without a trace.
    folder.write("plain", "x");
    EXPECT_FALSE(s.registry.save_to(folder.file("plain/values.txt").c_str()));
}

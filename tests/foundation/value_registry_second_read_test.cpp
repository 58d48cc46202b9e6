// The settings store's second read (only the variables registered since a
// count was taken) and the ranges widgets pass when they register.
#include <gtest/gtest.h>

#include <string>

#include "foundation/value_registry.h"
#include "support/temp_folder.h"

TEST(value_registry_second_read, only_variables_past_the_start_counts_are_written)
{
    cTemp_folder folder;
    folder.write("s.txt",
                 "U 11\nU 12\nU 13\n"
                 "F 1.5\nF 2.5\n"
                 "I 100\nI 200\n"
                 "T first\nT second\n"
                 "hotkey_abc 9\n");
    uint8_t b0 = 1, b1 = 2, b2 = 3;
    float f0 = 0.25f, f1 = 0.75f;
    int32_t i0 = 5, i1 = 6;
    text256 t0, t1;
    text_copy(t0, "a");
    text_copy(t1, "b");
    cValue_registry registry;
    registry.add_byte(&b0);
    registry.add_float(&f0);
    registry.add_int(&i0);
    registry.add_text(t0);
    registry.add_named("hotkey_abc", 4, nullptr);
    const cValue_counts before = registry.counts();
    EXPECT_EQ(before.bytes, 1);
    EXPECT_EQ(before.floats, 1);
    EXPECT_EQ(before.ints, 1);
    EXPECT_EQ(before.texts, 1);

    // Registered after the first load: two bytes, a float, an int, a text.
    registry.add_byte(&b1);
    registry.add_byte(&b2);
    registry.add_float(&f1);
    registry.add_int(&i1);
    registry.add_text(t1);
    // The earlier variables changed since the first load and keep their values.
    b0 = 50;
    f0 = 9.0f;
    i0 = 70;
    text_copy(t0, "edited");
    registry.named_values[0] = 8;

    ASSERT_TRUE(registry.load_from(folder.file("s.txt").c_str(), before));
    EXPECT_EQ(b0, 50);
    EXPECT_EQ(b1, 12);
    EXPECT_EQ(b2, 13);
    EXPECT_EQ(f0, 9.0f);
    EXPECT_EQ(f1, 2.5f);
    EXPECT_EQ(i0, 70);
    EXPECT_EQ(i1, 200);
    EXPECT_STREQ(t0, "edited");
    EXPECT_STREQ(t1, "second");
    EXPECT_EQ(registry.named_values[0], 8);
}

TEST(value_registry_second_read, start_counts_past_the_file_change_nothing)
{
    cTemp_folder folder;
    folder.write("s.txt", "U 1\nF 2\n");
    uint8_t b = 7;
    float f = 3.0f;
    cValue_registry registry;
    registry.add_byte(&b);
    registry.add_float(&f);
    ASSERT_TRUE(registry.load_from(folder.file("s.txt").c_str(), registry.counts()));
    EXPECT_EQ(b, 7);
    EXPECT_EQ(f, 3.0f);
    // A missing file fails like the first read.
    EXPECT_FALSE(registry.load_from(folder.file("none.txt").c_str(), cValue_counts{}));
}

TEST(value_registry_ranges, values_read_are_clamped_into_the_registered_range)
{
    cTemp_folder folder;
    folder.write("s.txt",
                 "U 7\nU 300\nU 2\n"
                 "F 9.5\nF -1\nF nan\nF 0.3\n"
                 "I -600\nI 123456\nI 40\n");
    uint8_t switch_byte = 0, plain_byte = 0, ranged_ok = 0;
    float speed = 1.0f, alpha = 0.5f, kept = 0.25f, plain = 0.0f;
    int32_t offset = 0, big = 0, count = 0;
    cValue_registry registry;
    registry.add_byte(&switch_byte, 0, 1);
    registry.add_byte(&plain_byte);
    registry.add_byte(&ranged_ok, 0, 4);
    registry.add_float(&speed, 0.5f, 4.0f);
    registry.add_float(&alpha, 0.0f, 1.0f);
    registry.add_float(&kept, 0.0f, 1.0f);
    registry.add_float(&plain);
    registry.add_int(&offset, -400, 400);
    registry.add_int(&big);
    registry.add_int(&count, 1, 64);
    ASSERT_TRUE(registry.load_from(folder.file("s.txt").c_str()));
    EXPECT_EQ(switch_byte, 1);
    EXPECT_EQ(plain_byte, 44);  // no range: the low 8 bits, as before
    EXPECT_EQ(ranged_ok, 2);
    EXPECT_EQ(speed, 4.0f);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_EQ(kept, 0.25f);     // NaN keeps the value
    EXPECT_FLOAT_EQ(plain, 0.3f);
    EXPECT_EQ(offset, -400);
    EXPECT_EQ(big, 123456);
    EXPECT_EQ(count, 40);
}

TEST(value_registry_ranges, a_range_given_on_a_second_registration_changes_nothing)
{
    cTemp_folder folder;
    folder.write("s.txt", "U 9\n");
    uint8_t b = 0;
    cValue_registry registry;
    registry.add_byte(&b);
    registry.add_byte(&b, 0, 1);
    EXPECT_EQ(registry.byte_count(), 1);
    ASSERT_TRUE(registry.load_from(folder.file("s.txt").c_str()));
    EXPECT_EQ(b, 9);
}

TEST(value_registry_ranges, the_second_read_clamps_too)
{
    cTemp_folder folder;
    folder.write("s.txt", "I 5\nI 999\n");
    int32_t first = 0, late = 0;
    cValue_registry registry;
    registry.add_int(&first);
    const cValue_counts before = registry.counts();
    registry.add_int(&late, 0, 100);
    ASSERT_TRUE(registry.load_from(folder.file("s.txt").c_str(), before));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(late, 100);
}

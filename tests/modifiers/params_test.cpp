/*
 * Checks the parameter records and lists that modifiers declare: how a list grows, what
 * redeclaring an index resets, and how values read from a file are brought into range. Much of it
 * turns on value_ptr: a record normally points at its own value, a bound one at a variable
 * outside, and get() and set() go through that pointer. Copying, moving or reallocating a record
 * therefore has to re-aim an own pointer and leave a bound one alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "modifiers/params.h"

namespace {

// One add_int_param call in argument order, so a case can replay several calls in sequence.
struct cInt_declaration {
    uint32_t index;
    const char* name;
    int32_t value, min, max;
};

struct cInt_slot {
    const char* name;
    int32_t value, min, max;
};

// A template because bool, float and int records have the same kind of conditions member. Fresh
// means enabled, with no byte or int condition and no predicate; the slot number only labels a
// failure.
template <typename R>
void expect_fresh_conditions(const R& r, size_t slot)
{
    EXPECT_EQ(r.conditions.enabled, 1) << "slot " << slot;
    EXPECT_TRUE(r.conditions.byte_conditions.empty()) << "slot " << slot;
    EXPECT_TRUE(r.conditions.int_conditions.empty()) << "slot " << slot;
    EXPECT_EQ(r.conditions.predicate, nullptr) << "slot " << slot;
}

bool always_true() { return true; }

uint8_t g_switch = 1;

} // namespace

TEST(param_list, declarations_grow_with_default_slots_and_replace_by_index)
{
    // Declaring index 2 in an empty list must give count 3: slots 0 and 1 are filled with unnamed
    // zero records and slot 2 holds Divs. Declaring 3 and then 1 must leave the count at 4, since
    // the lower index falls on an existing slot.
    const struct {
        const char* what;
        std::vector<cInt_declaration> declarations;
        std::vector<cInt_slot> expected;
    } cases[] = {
        {"index 2 into an empty list", {{2, "Divs", 8, 4, 256}}, {{"", 0, 0, 0}, {"", 0, 0, 0}, {"Divs", 8, 4, 256}}},
        {"redeclaring index 0 replaces only it",
         {{0, "A", 1, 0, 10}, {1, "B", 2, 0, 10}, {0, "C", 5, -5, 5}},
         {{"C", 5, -5, 5}, {"B", 2, 0, 10}}},
        {"a lower index after a higher one",
         {{3, "D", 1, 1, 1}, {1, "E", 2, 2, 2}},
         {{"", 0, 0, 0}, {"E", 2, 2, 2}, {"", 0, 0, 0}, {"D", 1, 1, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cParam_int_list list;
        for (const cInt_declaration& d : c.declarations) list.add_int_param(d.index, d.name, d.value, d.min, d.max);
        ASSERT_EQ(list.count, c.expected.size());
        ASSERT_EQ(list.records.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const cParam_int& r = list[static_cast<uint32_t>(i)];
            EXPECT_STREQ(r.name, c.expected[i].name) << "slot " << i;
            EXPECT_EQ(r.get(), c.expected[i].value) << "slot " << i;
            EXPECT_EQ(r.min, c.expected[i].min) << "slot " << i;
            EXPECT_EQ(r.max, c.expected[i].max) << "slot " << i;
            EXPECT_EQ(r.value_ptr, &r.value) << "slot " << i;
            expect_fresh_conditions(r, i);
        }
    }
}

TEST(param_list, slots_made_by_growth_are_default_records_bools_ranged_zero_to_one)
{
    cParam_bool_list bools;
    bools.add_bool_param(2, "Weld", 1, 0, 1);
    ASSERT_EQ(bools.count, 3u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(bools[i].get(), 0);
        EXPECT_EQ(bools[i].min, 0);
        EXPECT_EQ(bools[i].max, 1);
        EXPECT_STREQ(bools[i].name, "");
        EXPECT_EQ(bools[i].value_ptr, &bools[i].value);
        expect_fresh_conditions(bools[i], i);
    }
    EXPECT_STREQ(bools[2].name, "Weld");
    EXPECT_EQ(bools[2].get(), 1);

    cParam_float_list floats;
    floats.add_float_param(1, "Strength", 0.5f, -1.0f, 2.0f);
    ASSERT_EQ(floats.count, 2u);
    EXPECT_EQ(floats[0].min, 0.0f);
    EXPECT_EQ(floats[0].max, 0.0f);
    EXPECT_EQ(floats[1].get(), 0.5f);
    EXPECT_EQ(floats[1].min, -1.0f);
    EXPECT_EQ(floats[1].max, 2.0f);
}

TEST(param_list, redeclaring_releases_the_old_conditions)
{
    cParam_bool_list list;
    list.add_bool_param(0, "X mirror", 0, 0, 1);
    // A byte condition, the enabled flag and the predicate are all changed from their fresh state,
    // so the check after the redeclaration would notice if one of them was carried over.
    list[0].conditions.require_byte(&g_switch, 1);
    list[0].conditions.enabled = 0;
    list[0].conditions.predicate = always_true;
    list.add_bool_param(0, "Y mirror", 1, 0, 1);
    EXPECT_STREQ(list[0].name, "Y mirror");
    expect_fresh_conditions(list[0], 0);
}

TEST(param_list, bound_float_reads_and_writes_the_outside_variable)
{
    float size = 3.0f;
    cParam_float_list list;
    list.add_float_param(1, "Angle", 10.0f, 0.0f, 90.0f);
    list.add_bound_float_param("Size", &size, 0.5f, 8.0f);
    ASSERT_EQ(list.count, 3u);  // appended after the two declared slots
    cParam_float& bound = list[2];
    EXPECT_STREQ(bound.name, "Size");
    EXPECT_EQ(bound.value_ptr, &size);
    EXPECT_TRUE(bound.is_bound());
    EXPECT_EQ(bound.value, 3.0f);  // a copy of the variable at declaration
    EXPECT_EQ(bound.min, 0.5f);
    EXPECT_EQ(bound.max, 8.0f);
    expect_fresh_conditions(bound, 2);

    size = 5.0f;
    EXPECT_EQ(bound.get(), 5.0f);
    bound.set(7.0f);
    EXPECT_EQ(size, 7.0f);
    // set() wrote 7 to size through value_ptr; the record's own value stays the 3 copied at
    // declaration and plays no part while bound.
    EXPECT_EQ(bound.value, 3.0f);
    EXPECT_FALSE(list[1].is_bound());
}

TEST(param_list, copies_re_aim_own_pointers_and_keep_bound_ones)
{
    float outside = 2.0f;
    cParam_float_list source;
    source.add_float_param(0, "Radius", 1.0f, 0.0f, 4.0f);
    source.add_bound_float_param("Size", &outside, 0.0f, 10.0f);
    source[0].conditions.require_byte(&g_switch, 1);
    source[0].conditions.predicate = always_true;

    cParam_float_list copy = source;
    ASSERT_EQ(copy.count, 2u);
    EXPECT_EQ(copy[0].value_ptr, &copy[0].value);
    EXPECT_EQ(copy[1].value_ptr, &outside);
    // Had the copy kept the source's pointer, this write would land in source[0].value and the
    // next check would read 3.5 instead of 1.
    copy[0].set(3.5f);
    EXPECT_EQ(source[0].get(), 1.0f);
    copy[1].set(9.0f);
    EXPECT_EQ(source[1].get(), 9.0f);  // both bound to the same variable

    // The conditions are deep copies; the predicate is copied.
    ASSERT_EQ(copy[0].conditions.byte_conditions.size(), 1u);
    EXPECT_EQ(copy[0].conditions.byte_conditions[0].target, &g_switch);
    EXPECT_EQ(copy[0].conditions.predicate, always_true);
    copy[0].conditions.byte_conditions.clear();
    EXPECT_EQ(source[0].conditions.byte_conditions.size(), 1u);

    // Assignment of single records follows the same rule.
    cParam_float own, bound;
    own = source[0];
    bound = source[1];
    EXPECT_EQ(own.value_ptr, &own.value);
    EXPECT_EQ(own.get(), 1.0f);
    EXPECT_STREQ(own.name, "Radius");
    EXPECT_EQ(bound.value_ptr, &outside);

    // Moves too, taking the condition vectors over.
    const cUI_byte_condition* conditions = own.conditions.byte_conditions.data();
    cParam_float moved(std::move(own));
    EXPECT_EQ(moved.conditions.byte_conditions.data(), conditions);
    EXPECT_EQ(moved.value_ptr, &moved.value);
    EXPECT_EQ(moved.get(), 1.0f);
    EXPECT_EQ(moved.conditions.byte_conditions.size(), 1u);
    cParam_int ints;
    // Assigns from a temporary that dies at the end of the statement: a pointer taken over
    // unchanged would dangle into it.
    ints = cParam_int(ints);
    EXPECT_EQ(ints.value_ptr, &ints.value);
}

TEST(param_list, records_in_a_growing_array_stay_self_pointing)
{
    float outside = 1.0f;
    cParam_float_list list;
    list.add_float_param(0, "First", 0.25f, 0.0f, 1.0f);
    list.add_bound_float_param("Bound", &outside, 0.0f, 1.0f);
    list.add_float_param(700, "Far", 0.5f, 0.0f, 1.0f);  // reallocates
    for (int k = 0; k < 300; ++k) list.add_bound_float_param("More", &outside, 0.0f, 1.0f);
    // Index 700 makes 701 slots and the 300 appended ones bring the count to 1001. Slot 1 and
    // slots 701 to 1000 are bound; slot 0, the fillers 2 to 699 and slot 700 must point at
    // themselves, even after reallocation moved them.
    ASSERT_EQ(list.count, 1001u);
    EXPECT_EQ(list[0].get(), 0.25f);
    EXPECT_EQ(list[1].value_ptr, &outside);
    for (uint32_t i = 0; i < list.count; ++i) {
        if (i == 1 || i > 700) {
            EXPECT_EQ(list[i].value_ptr, &outside) << i;
        } else {
            EXPECT_EQ(list[i].value_ptr, &list[i].value) << i;
        }
    }

    std::vector<cParam_int> plain;
    for (int k = 0; k < 200; ++k) {
        plain.emplace_back();
        plain.back().set(k);
    }
    plain.erase(plain.begin());  // moves every later record down one slot
    // After the erase slot k holds the record that was set to k + 1, so slot 0 reads 1 and slot
    // 198 reads 199.
    for (size_t k = 0; k < plain.size(); ++k) {
        EXPECT_EQ(plain[k].value_ptr, &plain[k].value);
        EXPECT_EQ(plain[k].get(), static_cast<int32_t>(k + 1));
    }
}

TEST(param_list, clamp_to_range_brings_file_values_into_range)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // The value read is an int, wider than the stored byte: 256 must be compared before it is
    // narrowed, as its low byte is 0 and would pass as in range. The expected 1 is the max.
    const struct {
        int read;
        uint8_t stored;
        bool changed;
    } bools[] = {{7, 1, true}, {0, 0, false}, {1, 1, false}, {-1, 1, true}, {256, 1, true}};
    for (const auto& c : bools) {
        cParam_bool p;
        p.min = 0;
        p.max = 1;
        EXPECT_EQ(clamp_to_range(p, c.read), c.changed) << c.read;
        EXPECT_EQ(p.get(), c.stored) << c.read;
    }

    // long long lets the table hold file values beyond 32 bits: 5000000000 ends at the max 256 and
    // -5000000000 at the min 4. The limits themselves count as unchanged.
    const struct {
        long long read;
        int32_t stored;
        bool changed;
    } ints[] = {{-3, 4, true}, {4, 4, false}, {100, 100, false}, {256, 256, false}, {257, 256, true},
                {5000000000LL, 256, true}, {-5000000000LL, 4, true}};
    for (const auto& c : ints) {
        cParam_int p;
        p.min = 4;
        p.max = 256;
        EXPECT_EQ(clamp_to_range(p, c.read), c.changed) << c.read;
        EXPECT_EQ(p.get(), c.stored) << c.read;
    }

    // Floats follow a looser rule than ints: a finite value outside the range, such as 9.5 with
    // max 1, is kept. Infinity becomes the max, minus infinity the min, and NaN leaves the 0.25
    // the record held before, reported as a change.
    const struct {
        float read;
        float stored;
        bool changed;
    } floats[] = {{9.5f, 9.5f, false}, {-2.0f, -2.0f, false}, {0.5f, 0.5f, false},
                  {inf, 1.0f, true},   {-inf, 0.0f, true},    {nan, 0.25f, true}};
    for (const auto& c : floats) {
        cParam_float p;
        p.set(0.25f);
        p.min = 0.0f;
        p.max = 1.0f;
        EXPECT_EQ(clamp_to_range(p, c.read), c.changed) << c.read;
        EXPECT_EQ(p.get(), c.stored) << c.read;
    }

    // The value goes where value_ptr points.
    float outside = 0.5f;
    cParam_float_list list;
    list.add_bound_float_param("Size", &outside, 0.0f, 2.0f);
    clamp_to_range(list[0], inf);
    EXPECT_EQ(outside, 2.0f);
}

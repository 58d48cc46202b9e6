/*
 * Pins down when a record made of an enabled byte, an optional predicate and lists of byte and int
 * conditions passes check(). Conditions hold pointers to variables, so many tests change a local
 * and ask again without rebuilding anything. Tables of cases drive the comparison operations; the
 * later tests cover null pointers, callbacks, nested records, the place of the predicate in the
 * check, reset and copying. The two globals serve counted_predicate alone, and the test that
 * installs it sets both before use.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "foundation/working_conditions.h"

namespace {

// The predicate takes no arguments and can carry no state, so the call count and the chosen answer
// have to live outside it.
int g_predicate_calls = 0;
bool g_predicate_answer = true;
bool counted_predicate()
{
    ++g_predicate_calls;
    return g_predicate_answer;
}
bool yes() { return true; }
bool no() { return false; }

// Takes its arguments in the order of make_byte_condition: target, low, op, high. Only the address
// of the target is stored, so the variable must outlive the condition. The function and nested
// pointers keep their defaults.
cUI_int_condition int_condition(int32_t* target, int32_t low, uint8_t op, int32_t high)
{
    cUI_int_condition c;
    c.target = target;
    c.low = low;
    c.op = op;
    c.high = high;
    return c;
}

} // namespace

TEST(working_conditions, holds_only_with_enabled_exactly_one)
{
    // 2 and 255 tell "equal to one" apart from "not zero": a plain truth test of the byte would
    // let both pass.
    const struct {
        uint8_t enabled;
        bool holds;
    } cases[] = {{0, false}, {1, true}, {2, false}, {255, false}};
    for (const auto& c : cases) {
        cSmthing_with_working_conditions w;  // no conditions, no predicate
        w.enabled = c.enabled;
        // Without the cast a uint8_t would be streamed as a character, unreadable for values such
        // as 0 or 1.
        EXPECT_EQ(w.check(), c.holds) << int(c.enabled);
    }
}

TEST(working_conditions, byte_comparisons_are_unsigned)
{
    uint8_t v = 0;
    // Bounds an operation does not use are filled with values that would mislead it if it read
    // them: non_zero with 0 must fail although both bounds are 9. Between 0 and 1 exclusive
    // nothing fits, since 0 is not above 0 and 1 is not below 1. Between 7 and 7 inclusive works
    // as equality.
    const struct {
        uint8_t value;
        uint8_t op;
        uint8_t low, high;
        bool holds;
    } cases[] = {
        {5, ui_condition_equal, 5, 0, true},
        {6, ui_condition_equal, 5, 0, false},
        {6, ui_condition_not_equal, 5, 0, true},
        {5, ui_condition_not_equal, 5, 0, false},
        {0, ui_condition_non_zero, 9, 9, false},
        {200, ui_condition_non_zero, 0, 0, true},
        {200, ui_condition_between_inclusive, 10, 250, true},  // signed bytes would make 200 negative
        {250, ui_condition_between_inclusive, 10, 250, true},
        {251, ui_condition_between_inclusive, 10, 250, false},
        {10, ui_condition_between_exclusive, 10, 250, false},
        {11, ui_condition_between_exclusive, 10, 250, true},
        {200, ui_condition_between_exclusive, 10, 250, true},
        {0, ui_condition_between_exclusive, 0, 1, false},
        {1, ui_condition_between_exclusive, 0, 1, false},
        {7, ui_condition_between_inclusive, 7, 7, true},
        {8, ui_condition_between_inclusive, 7, 7, false},
        {7, 8, 7, 7, false},  // no such operation
    };
    for (const auto& c : cases) {
        v = c.value;
        const cUI_byte_condition condition = make_byte_condition(&v, c.low, c.op, c.high);
        EXPECT_EQ(condition.holds(), c.holds) << "value " << int(c.value) << " op " << int(c.op);
        // The same condition is asked again through a record. A new record is enabled and has no
        // predicate, so with a single condition check() must give that condition's own answer.
        cSmthing_with_working_conditions w;
        w.add_condition(condition);
        EXPECT_EQ(w.check(), c.holds) << "value " << int(c.value) << " op " << int(c.op);
    }
}

TEST(working_conditions, int_comparisons_are_signed)
{
    int32_t v = 0;
    // Negative bounds expose an unsigned comparison: -5 would turn into 4294967291, far above the
    // high bound 5, and the range -5 to 5 would then accept nothing, not even -3.
    const struct {
        int32_t value;
        uint8_t op;
        int32_t low, high;
        bool holds;
    } cases[] = {
        {-3, ui_condition_between_inclusive, -5, 5, true},
        {-5, ui_condition_between_inclusive, -5, 5, true},
        {-6, ui_condition_between_inclusive, -5, 5, false},
        {-3, ui_condition_between_exclusive, -5, 5, true},
        {5, ui_condition_between_exclusive, -5, 5, false},
        {INT_MIN, ui_condition_between_inclusive, -5, 5, false},
        {-1, ui_condition_non_zero, 0, 0, true},
        {-7, ui_condition_equal, -7, 0, true},
        {-7, ui_condition_not_equal, -7, 0, false},
    };
    for (const auto& c : cases) {
        v = c.value;
        EXPECT_EQ(int_condition(&v, c.low, c.op, c.high).holds(), c.holds) << c.value << " op " << int(c.op);
    }
    // Between 0 and 1 exclusive never holds for whole numbers.
    for (int32_t x = -3; x <= 3; ++x) {
        v = x;
        EXPECT_FALSE(int_condition(&v, 0, ui_condition_between_exclusive, 1).holds()) << x;
        EXPECT_EQ(int_condition(&v, 2, ui_condition_between_inclusive, 2).holds(), x == 2) << x;
    }
}

TEST(working_conditions, missing_pointers_fail_and_callbacks_answer)
{
    cUI_byte_condition c;  // no target, no nested record, no function
    // With every pointer null, each op from 0 to 7 has to answer false instead of reading through
    // a null pointer.
    for (uint8_t op = 0; op <= 7; ++op) {
        c.op = op;
        EXPECT_FALSE(c.holds()) << int(op);
    }
    // There is still no target, so the answer can come from the function alone.
    c.op = ui_condition_callback;
    c.function = yes;
    EXPECT_TRUE(c.holds());
    c.function = no;
    EXPECT_FALSE(c.holds());

    // A target with a group op and no nested record: the group cannot hold.
    uint8_t b = 1;
    cUI_byte_condition group = make_byte_condition(&b, 1, ui_condition_group_true, 1);
    EXPECT_FALSE(group.holds());
    // A target with the callback op: the function decides.
    cUI_byte_condition callback = make_byte_condition(&b, 0, ui_condition_callback, 0);
    // A callback op without a function fails even though its target is valid.
    EXPECT_FALSE(callback.holds());
    callback.function = yes;
    EXPECT_TRUE(callback.holds());

    cUI_int_condition i;
    i.op = ui_condition_callback;
    EXPECT_FALSE(i.holds());
    i.function = yes;
    EXPECT_TRUE(i.holds());
}

TEST(working_conditions, nested_groups_count_their_own_predicate_and_enabled_byte)
{
    uint8_t inner_value = 3;
    cSmthing_with_working_conditions inner;
    inner.require_byte(&inner_value, 3);

    cUI_byte_condition is_true;
    is_true.op = ui_condition_group_true;
    is_true.nested = &inner;
    // The copy takes the nested pointer along, so all three conditions look at the same inner
    // record and see each change made to it below.
    cUI_byte_condition is_false = is_true;
    is_false.op = ui_condition_group_false;
    cUI_byte_condition other_op = is_true;
    other_op.op = ui_condition_equal;  // a nested record with a comparison op fails
    // Target 0 equals low 0, so this comparison would hold by itself; the false expected below is
    // due to the nested pointer.
    uint8_t target = 0;
    other_op.target = &target;
    other_op.low = 0;

    EXPECT_TRUE(is_true.holds());
    EXPECT_FALSE(is_false.holds());
    EXPECT_FALSE(other_op.holds());

    inner_value = 4;
    EXPECT_FALSE(is_true.holds());
    EXPECT_TRUE(is_false.holds());
    // Each part of inner is put back before the next one is broken, so every failure has a single
    // cause. Here the byte matches again and only enabled, at 2, makes the group fail.
    inner_value = 3;
    inner.enabled = 2;
    EXPECT_FALSE(is_true.holds());
    inner.enabled = 1;
    inner.predicate = no;
    EXPECT_FALSE(is_true.holds());
    // Inner must pass again here, because the two-level check below starts by expecting true.
    inner.predicate = nullptr;

    // Two levels deep, through an int condition.
    cSmthing_with_working_conditions middle;
    middle.add_condition(is_true);
    cSmthing_with_working_conditions outer;
    cUI_int_condition via_int;
    via_int.op = ui_condition_group_true;
    via_int.nested = &middle;
    outer.int_conditions.push_back(via_int);
    EXPECT_TRUE(outer.check());
    // The answer travels from inner through middle to outer: 0 is not the required 3, so inner
    // fails, then middle, then outer, though neither of the outer two was touched.
    inner_value = 0;
    EXPECT_FALSE(outer.check());
}

TEST(working_conditions, check_runs_the_predicate_first_then_every_condition)
{
    uint8_t a = 1, b = 0;
    int32_t n = 5;
    cSmthing_with_working_conditions w;
    w.require_byte(&a, 1);
    // An assert, not an expect, because the lines below index element 0, which must exist.
    ASSERT_EQ(w.byte_conditions.size(), 1u);
    EXPECT_EQ(w.byte_conditions[0].op, ui_condition_equal);
    EXPECT_EQ(w.byte_conditions[0].low, 1);
    // require_byte puts the wanted value in both bounds, although the equal operation compares
    // with low only.
    EXPECT_EQ(w.byte_conditions[0].high, 1);
    EXPECT_EQ(w.byte_conditions[0].function, nullptr);
    EXPECT_EQ(w.byte_conditions[0].nested, nullptr);
    w.add_condition(make_byte_condition(&b, 0, ui_condition_equal, 0));
    w.int_conditions.push_back(int_condition(&n, 0, ui_condition_between_inclusive, 9));
    EXPECT_TRUE(w.check());
    b = 1;  // the second byte condition fails
    EXPECT_FALSE(w.check());
    // Restored so that the int condition is the only one failing next: 10 lies just outside 0 to
    // 9.
    b = 0;
    n = 10;  // the int condition fails
    EXPECT_FALSE(w.check());
    n = 5;

    // The predicate is asked even when the record is disabled, and false ends the check.
    g_predicate_calls = 0;
    g_predicate_answer = true;
    w.predicate = counted_predicate;
    // All conditions hold at this point, so enabled alone causes the false, and the count of 1
    // shows that the predicate ran before the record was turned down.
    w.enabled = 0;
    EXPECT_FALSE(w.check());
    EXPECT_EQ(g_predicate_calls, 1);
    w.enabled = 1;
    EXPECT_TRUE(w.check());
    g_predicate_answer = false;
    EXPECT_FALSE(w.check());
    g_predicate_answer = true;

    // Reset leaves the record enabled, not disabled: with no conditions and no predicate it passes
    // every check until something is added.
    w.reset();
    EXPECT_EQ(w.enabled, 1);
    EXPECT_TRUE(w.byte_conditions.empty());
    EXPECT_TRUE(w.int_conditions.empty());
    EXPECT_EQ(w.predicate, nullptr);
}

TEST(working_conditions, copies_are_deep_but_nested_records_are_shared)
{
    uint8_t v = 1;
    // Has no conditions, so its enabled byte alone decides whether the group passes. The
    // conditions keep only its address, so it has to outlive source and both copies.
    cSmthing_with_working_conditions inner;
    cSmthing_with_working_conditions source;
    source.enabled = 1;
    source.require_byte(&v, 1);
    cUI_byte_condition group;
    group.op = ui_condition_group_true;
    group.nested = &inner;
    source.add_condition(group);
    int32_t n = 2;
    source.int_conditions.push_back(int_condition(&n, 2, ui_condition_equal, 0));
    source.predicate = yes;

    cSmthing_with_working_conditions copy = source;
    ASSERT_EQ(copy.byte_conditions.size(), 2u);
    ASSERT_EQ(copy.int_conditions.size(), 1u);
    // Different storage shows that the vectors were copied, while the equal nested address on the
    // next line shows that the copying stops at the pointer.
    EXPECT_NE(copy.byte_conditions.data(), source.byte_conditions.data());
    EXPECT_EQ(copy.byte_conditions[1].nested, &inner);
    EXPECT_EQ(copy.predicate, yes);
    EXPECT_TRUE(copy.check());

    // Edits to the copy must not reach source, whose low stays 1 and whose int condition stays in
    // place.
    copy.byte_conditions[0].low = 0;
    copy.int_conditions.clear();
    EXPECT_EQ(source.byte_conditions[0].low, 1);
    EXPECT_EQ(source.int_conditions.size(), 1u);

    // The shared nested record decides for both.
    inner.enabled = 0;
    EXPECT_FALSE(source.check());
    cSmthing_with_working_conditions assigned;
    // Covers assignment besides copy construction. It is done while inner is disabled, yet the
    // result passes once inner is enabled again, so the group is evaluated at each check.
    assigned = source;
    EXPECT_FALSE(assigned.check());
    inner.enabled = 1;
    EXPECT_TRUE(assigned.check());
}

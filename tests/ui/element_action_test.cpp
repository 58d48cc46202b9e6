// Action records: running at once, lists with and without repeats.
#include <gtest/gtest.h>

#include "ui/element/ui_action.h"
#include "ui/panel/ui_main_base.h"

namespace {

// Runs action records directly, through lists and through the deferred queue, and observes their
// effects. Function records hold plain function pointers, so the calls are counted in two globals,
// which the fixture zeroes before each test. Byte records write to a local target whose value
// shows whether they ran.
int g_calls_a = 0;
int g_calls_b = 0;
void call_a() { ++g_calls_a; }
void call_b() { ++g_calls_b; }

class ElementActions : public ::testing::Test {
protected:
    void SetUp() override { g_calls_a = g_calls_b = 0; }
};

}  // namespace

TEST_F(ElementActions, run_stores_a_byte_or_calls_a_function)
{
    uint8_t target = 0;
    make_store_byte_action(&target, 7).run();
    EXPECT_EQ(target, 7);
    make_function_action(call_a).run();
    EXPECT_EQ(g_calls_a, 1);

    // Null targets and functions and unknown kinds do nothing.
    make_store_byte_action(nullptr, 7).run();
    make_function_action(nullptr).run();
    cUI_action odd = make_store_byte_action(&target, 9);
    // The record still carries a valid target and the value 9, so an unchanged 7 shows that the
    // kind alone decides.
    odd.kind = 2;
    odd.run();
    EXPECT_EQ(target, 7);
    cUI_action call_kind_with_target = make_store_byte_action(&target, 3);
    // Now the kind asks for a call but no function is set; the 3 must not reach the target either.
    call_kind_with_target.kind = ui_action_call_function;
    call_kind_with_target.run();
    EXPECT_EQ(target, 7);
}

TEST_F(ElementActions, function_actions_are_a_plain_value_with_value_one)
{
    const cUI_action a = make_function_action(call_a);
    EXPECT_EQ(a.kind, 4);
    EXPECT_EQ(a.value, 1);
    EXPECT_EQ(a.target, nullptr);
}

TEST_F(ElementActions, unique_add_returns_the_existing_call)
{
    cUI_action_list list;
    cUI_action& first = ui_actions_add(list, make_function_action(call_a), true);
    // Changes the entry inside the list through the returned reference. A freshly made record has
    // the value 1, so reading 5 below identifies the stored one.
    first.value = 5;  // marks the stored entry
    const cUI_action& again = ui_actions_add(list, make_function_action(call_a), true);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(again.value, 5);
    ui_actions_add(list, make_function_action(call_a), false);
    EXPECT_EQ(list.size(), 2u);

    // Byte actions are appended even when an equal one exists.
    uint8_t target = 0;
    ui_actions_add(list, make_store_byte_action(&target, 1), true);
    ui_actions_add(list, make_store_byte_action(&target, 1), true);
    // Two calls and two byte stores, although both stores were added with the unique flag set.
    EXPECT_EQ(list.size(), 4u);
    EXPECT_TRUE(ui_actions_find_function(list, call_a));
    EXPECT_FALSE(ui_actions_find_function(list, call_b));
}

TEST_F(ElementActions, run_all_keeps_or_empties_the_list)
{
    uint8_t target = 0;
    cUI_action_list list{make_function_action(call_a), make_store_byte_action(&target, 4),
                         make_function_action(call_b)};
    ui_actions_run_all(list, false);
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(g_calls_a, 1);
    EXPECT_EQ(g_calls_b, 1);
    EXPECT_EQ(target, 4);
    ui_actions_run_all(list, true);
    EXPECT_TRUE(list.empty());
    // One call from each pass: the emptying pass runs the actions before it clears the list.
    EXPECT_EQ(g_calls_a, 2);
}

TEST_F(ElementActions, deferred_function_runs_once_after_the_input)
{
    // The deferring calls below are not handed this object, yet their functions land in its queue,
    // so it has to exist first.
    cUI_main_base main_ui;
    uint8_t target = 0;
    const cUI_action_list list{make_function_action(call_a), make_store_byte_action(&target, 2),
                               make_function_action(call_a), make_function_action(call_b)};
    ui_actions_run_deferred(list);
    make_function_action(call_a).run_deferred();
    EXPECT_EQ(target, 2);  // byte actions run at once
    EXPECT_EQ(g_calls_a, 0);
    // call_a was deferred three times, twice from the list and once alone, and call_b once;
    // repeats collapse to two entries.
    ASSERT_EQ(main_ui.deferred_actions.size(), 2u);
    ui_run_deferred_actions();
    EXPECT_EQ(g_calls_a, 1);
    EXPECT_EQ(g_calls_b, 1);
    EXPECT_TRUE(main_ui.deferred_actions.empty());

    ui_queue_function(call_b);
    ui_queue_function(nullptr);
    // Only call_b was queued; the null function added no entry.
    EXPECT_EQ(main_ui.deferred_actions.size(), 1u);
}

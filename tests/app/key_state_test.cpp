/*
 * Checks the key queries through a fake source whose held set and Caps Lock flag each test edits
 * directly. A query answers 1 for a key held now or for a press noted since that key was last
 * asked about, and asking uses up the noted press.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/platform/key_state.h"

namespace {

class cFake_keys : public cKey_state_source {
public:
    std::set<int> held;
    bool caps = false;
    bool key_held(int vk) override { return held.count(vk) > 0; }
    bool caps_lock_toggled() override { return caps; }
};

class Key_state : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source is installed before the loop, so with nothing held each query can find just a
        // leftover mark and consume it.
        install_key_state_source(&keys);
        // Take any mark an earlier test left.
        for (int vk = 0; vk < k_vk_count; ++vk) async_key_down(vk);
    }
    void TearDown() override { install_key_state_source(nullptr); }
    cFake_keys keys;
};

TEST_F(Key_state, a_held_key_is_down_at_every_query)
{
    keys.held = {k_vk_control};
    EXPECT_EQ(async_key_down(k_vk_control), 1);
    EXPECT_EQ(async_key_down(k_vk_control), 1);
    EXPECT_EQ(async_key_down(k_vk_alt), 0);
    keys.held.clear();
    EXPECT_EQ(async_key_down(k_vk_control), 0);
}

TEST_F(Key_state, a_press_released_before_the_query_counts_once)
{
    note_key_pressed(k_vk_escape);
    EXPECT_EQ(async_key_down(k_vk_escape), 1);
    EXPECT_EQ(async_key_down(k_vk_escape), 0);
    // The mark is per key.
    note_key_pressed('S');
    // Asking about Shift must not use up the mark of S.
    EXPECT_EQ(async_key_down(k_vk_shift), 0);
    EXPECT_EQ(async_key_down('S'), 1);
    // Codes outside the table are never down and mark nothing.
    note_key_pressed(-1);
    // k_vk_count is the first code past the table's end.
    note_key_pressed(k_vk_count);
    EXPECT_EQ(async_key_down(-1), 0);
    EXPECT_EQ(async_key_down(k_vk_count), 0);
}

TEST_F(Key_state, caps_lock_is_on_when_toggled_or_while_its_key_is_held)
{
    EXPECT_FALSE(caps_lock_on());
    keys.caps = true;
    EXPECT_TRUE(caps_lock_on());
    keys.caps = false;
    keys.held = {k_vk_caps_lock};
    EXPECT_TRUE(caps_lock_on());
}

} // namespace

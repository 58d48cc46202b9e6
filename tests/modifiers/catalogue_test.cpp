// The registry table of modifier kinds and the catalogue built from it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "modifiers/catalogue.h"
#include "modifiers/modifier_stack.h"
#include "param_table.h"

TEST(modifier_catalogue, the_transform_rows_sit_in_slots_8_to_14_in_catalogue_order)
{
    const int32_t ids[] = {5001, 5002, 5003, 5004, 5005, 6001, 5006};
    // The array starts at slot 8, so slot 13 reads ids[5], which is 6001. The ids are not in
    // rising order, as 5006 comes last.
    for (int slot = 8; slot <= 14; ++slot) EXPECT_TRUE(kind_row_in_slot(ids[slot - 8], slot));
}

TEST(modifier_catalogue, rows_are_unique_listed_first_in_slot_order_and_build_their_own_kind)
{
    const std::vector<cModifier_kind>& kinds = modifier_kinds();
    ASSERT_FALSE(kinds.empty());
    std::set<int32_t> ids;
    std::set<int> slots;
    // Slot 0 marks an unlisted kind, so starting at 0 lets the first listed row have slot 1.
    int previous_slot = 0;
    bool unlisted_seen = false;
    for (const cModifier_kind& k : kinds) {
        SCOPED_TRACE(k.id);
        // insert() returns false in second when the value is already in the set.
        EXPECT_TRUE(ids.insert(k.id).second) << "duplicate id";
        EXPECT_GE(k.catalogue_slot, 0);
        EXPECT_LE(k.catalogue_slot, 73);
        if (k.catalogue_slot == 0) {
            unlisted_seen = true;
        } else {
            // Once one unlisted row has been seen, no listed row may follow, so new listed kinds
            // go before the first row with slot 0.
            EXPECT_FALSE(unlisted_seen) << "a listed row after an unlisted one";
            EXPECT_GT(k.catalogue_slot, previous_slot);
            EXPECT_TRUE(slots.insert(k.catalogue_slot).second) << "duplicate slot";
            previous_slot = k.catalogue_slot;
        }
        // Checked before the call because calling through a null factory would crash the test run.
        ASSERT_NE(k.factory, nullptr);
        std::unique_ptr<cModificator> m(k.factory());
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->id, k.id);
        EXPECT_EQ(m->frozen, 0);
        std::unique_ptr<cModificator> made(create_modifier(k.id));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->id, k.id);
        // Both objects are still alive here, so equal addresses would mean that one modifier was
        // handed out twice.
        EXPECT_NE(made.get(), m.get());
    }
}

TEST(modifier_catalogue, create_modifier_of_an_unknown_id_is_null)
{
    // 5000 and 5007 lie just outside the run 5001 to 5006, and 2147483647 is the largest int32_t.
    for (int32_t id : {0, -1, 1, 5000, 5007, 9999, 2147483647}) EXPECT_EQ(create_modifier(id), nullptr) << id;
}

TEST(modifier_catalogue, the_catalogue_holds_every_listed_kind_once_in_slot_order)
{
    Modificator_List& catalogue = g_modifier_catalogue();
    EXPECT_EQ(&catalogue, &g_modifier_catalogue());  // built once
    std::vector<int32_t> listed;
    for (const cModifier_kind& k : modifier_kinds())
        if (k.catalogue_slot > 0) listed.push_back(k.id);
    // Must stop on a mismatch, since the loop uses catalogue positions to index listed.
    ASSERT_EQ(catalogue.count(), static_cast<int>(listed.size()));
    for (int i = 0; i < catalogue.count(); ++i) {
        EXPECT_EQ(catalogue[i]->id, listed[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(catalogue[i]->frozen, 0) << i;
        EXPECT_EQ(catalogue[i]->enabled, 1) << i;
    }
    EXPECT_FALSE(catalogue.has_duplicate_ids());
}

TEST(modifier_catalogue, clone_by_id_gives_an_independent_copy_of_the_entry)
{
    Modificator_List& catalogue = g_modifier_catalogue();
    std::unique_ptr<cModificator> move(catalogue.clone_by_id(5001));
    ASSERT_NE(move, nullptr);
    EXPECT_STREQ(move->name, "Move");
    EXPECT_STREQ(move->parent_name, "Transform");
    EXPECT_EQ(move->parent_id, 3);
    // Changes the first clone only. If clones shared their parameters with the entry, the second
    // clone would read 7 instead of 0.
    move->float_params[0].set(7.0f);
    std::unique_ptr<cModificator> again(catalogue.clone_by_id(5001));
    EXPECT_EQ(again->float_params[0].get(), 0.0f);
    EXPECT_EQ(catalogue.clone_by_id(424242), nullptr);
}

/*
 * Checks that a deleted scene object stays in memory until no registered holder refers to it.
 * Deleting moves objects to a store of removed ones, and free_removed_objects then asks the
 * holders about them and returns how many it freed. The test holder answers from a plain list of
 * pointers, so each test decides what is still in use by editing that list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scene/object_store.h"
#include "scene/scene_document.h"
#include "support/scene_recorders.h"

namespace {

class object_store : public ::testing::Test {
protected:
    cScene_reset reset;
};

// Refers to the records in its list until they are released.
class cTest_holder : public cObject_holder {
public:
    cTest_holder() { register_object_holder(*this); }
    ~cTest_holder() override { unregister_object_holder(*this); }
    bool refers_to(const cScene_object& object) override
    {
        // Counted so that a test can tell a holder that was asked from one that was passed over.
        ++questions;
        return std::find(held.begin(), held.end(), &object) != held.end();
    }
    std::vector<const cScene_object*> held;
    int questions = 0;
};

} // namespace

TEST_F(object_store, a_removed_object_is_freed_only_when_no_holder_refers_to_it)
{
    // The store is global, so the counts below hold only if nothing is left in it from before.
    ASSERT_EQ(removed_object_count(), 0u);
    cTest_holder queue, panel;
    cScene_object* a = g_scene.add_object("a");
    cScene_object* b = g_scene.add_object("b");
    queue.held = {a};
    panel.held = {a, b};

    g_scene.delete_scene_object(a);
    g_scene.delete_scene_object(b);
    EXPECT_EQ(removed_object_count(), 2u);
    EXPECT_EQ(free_removed_objects(), 0u);
    EXPECT_EQ(removed_object_count(), 2u);

    // Now nobody refers to b, while both holders still refer to a.
    panel.held = {a};
    EXPECT_EQ(free_removed_objects(), 1u);  // b
    EXPECT_TRUE(is_removed_object(a));
    EXPECT_FALSE(is_removed_object(b));

    panel.held.clear();
    EXPECT_EQ(free_removed_objects(), 0u);  // the queue still holds a
    queue.held.clear();
    EXPECT_EQ(free_removed_objects(), 1u);
    EXPECT_EQ(removed_object_count(), 0u);
}

TEST_F(object_store, a_removed_group_buries_its_children_one_by_one)
{
    cTest_holder holder;
    cScene_object* group = g_scene.add_object("group");
    cScene_object* child = group->add_child(nullptr, "child");
    cScene_object* grandchild = child->add_child(nullptr, "grandchild");
    holder.held = {grandchild};

    g_scene.delete_scene_object(group);
    EXPECT_EQ(removed_object_count(), 3u);
    // The links are cut in both directions, so the grandchild can outlive its parent without
    // pointing at freed memory.
    EXPECT_EQ(grandchild->parent, nullptr);
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_TRUE(child->children.empty());

    // The group and the child go; the held grandchild alone remains.
    EXPECT_EQ(free_removed_objects(), 2u);
    EXPECT_TRUE(is_removed_object(grandchild));
    holder.held.clear();
    EXPECT_EQ(free_removed_objects(), 1u);
}

TEST_F(object_store, an_unregistered_holder_is_no_longer_asked)
{
    cScene_object* a = g_scene.add_object("a");
    int questions = 0;
    {
        cTest_holder holder;
        holder.held = {a};
        g_scene.delete_scene_object(a);
        EXPECT_EQ(free_removed_objects(), 0u);
        questions = holder.questions;
        EXPECT_GE(questions, 1);
    }
    // The holder's list still named the object when its destructor unregistered it, so this
    // succeeds only because the holder is out of the register.
    EXPECT_EQ(free_removed_objects(), 1u);
}

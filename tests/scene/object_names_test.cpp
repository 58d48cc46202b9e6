/*
 * Checks that fix_names makes object names unique across a tree, and that name search and
 * replacement keep to the subtree they are called on. Small trees with known answers come first.
 * Then random trees are built twice from one seed, one copy renamed by fix_names and the other by
 * a slow reference walk, and both must agree in names and in the returned flag. Names are compared
 * in tree order, parents before their children, because the order of renaming decides which number
 * each object gets.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "scene/scene_document.h"
#include "scene/scene_object.h"
#include "support/scene_recorders.h"

namespace {

class object_names : public ::testing::Test {
protected:
    cScene_reset reset;
};

std::vector<std::string> names_in_tree_order(cScene_object& top)
{
    std::vector<std::string> names;
    for (const cScene_object* o : top.collect_objects(true, true)) names.push_back(o->name);
    return names;
}

// ---- the plain walk, searching the tree before every try, for comparison ----------------

bool another_has_name(const cScene_object& o, const char* name, const cScene_object* excluded)
{
    // Compares addresses to leave out the object being named, which would otherwise always find
    // its own name.
    if (&o != excluded && std::string(o.name) == name) return true;
    for (const cScene_object* c : o.children)
        if (another_has_name(*c, name, excluded)) return true;
    return false;
}

// For every object but the root, in tree order: an empty name becomes
// "mesh"; then, unless it is the first child of the root, while another
// object of the tree (searched from the root) has the name and fewer than
// 512 tries were made, the name's number is increased.
bool reference_walk(cScene_object& root, cScene_object& o)
{
    bool changed = false;
    if (&o != &root) {
        // Kept as text because a bump can leave the name as it was: a full name loses the appended
        // digit again. Counting tries would then report a change that did not happen.
        const std::string before = o.name;
        if (!o.name[0]) text_copy(o.name, "mesh");
        // The list cannot be empty here, since o lies below root. The first child skips the search
        // but has already had an empty name replaced.
        if (root.children.front() != &o) {
            for (int tries = 0; tries < 512 && another_has_name(root, o.name, &o); ++tries)
                text_bump_number(o.name, o.name, 1, "2");
        }
        changed = before != o.name;
    }
    // The recursive call stands on the left of ||, so it runs even when changed is already true;
    // the other way round, later children would be skipped.
    for (cScene_object* c : o.children) changed = reference_walk(root, *c) || changed;
    return changed;
}

// Builds the same random tree (shape, names, hidden flags) below `top` each
// time it is called with the same seed.
void build_random_tree(cScene_object& top, uint32_t seed)
{
    const std::string long_name(255, 'x');
    // Few names for many objects, so clashes are common. The pool mixes empty, numbered and
    // full-length names with the root's own name.
    const std::vector<std::string> pool = {"",     "box",  "box2", "box3",   "mesh",    "mesh2", "mesh9",
                                           "a1",   "a10",  "b",    "Scene",  long_name, "Scene2"};
    // The standard fixes this generator's sequence for a given seed, and each draw below is its
    // own statement, so two calls build equal trees.
    std::mt19937 random(seed);
    std::vector<cScene_object*> nodes{&top};
    const int count = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
        // The parent is any object made so far, so the tree grows both deep and wide.
        cScene_object* parent = nodes[random() % nodes.size()];
        cScene_object* child = parent->add_child(nullptr, "");
        // Written into the field after the object is added, so the tree holds exactly the pool's
        // text, duplicates and empty names included.
        text_copy(child->name, pool[random() % pool.size()].c_str());
        child->visible = random() % 5 == 0 ? 0 : 1;
        nodes.push_back(child);
    }
}

} // namespace

TEST_F(object_names, three_boxes_become_box_box2_box3_in_tree_order)
{
    cScene_object* first = g_scene.current;
    text_copy(first->name, "box");
    text_copy(g_scene.add_object("box")->name, "box");
    cScene_object* group = g_scene.add_object("group");
    text_copy(group->add_child(nullptr, "")->name, "box");

    EXPECT_TRUE(g_scene.root.fix_names());
    EXPECT_EQ(names_in_tree_order(g_scene.root),
              (std::vector<std::string>{"Scene", "box", "box2", "group", "box3"}));
    // A second pass finds the names unique and must report no change.
    EXPECT_FALSE(g_scene.root.fix_names());
}

TEST_F(object_names, fix_names_table)
{
    // Two rows traced: in the first, the empty name becomes "mesh", which is taken, then "mesh2",
    // also taken, then "mesh3". In the third, the first "b" clashes with the last one and climbs
    // over "b2" to "b3", after which the last "b" is alone and stays.
    const struct {
        const char* what;
        std::vector<std::string> before;
        std::vector<std::string> after;
    } cases[] = {
        {"an empty name climbs past the names it meets", {"mesh", "", "mesh2"}, {"mesh", "mesh3", "mesh2"}},
        {"the first child keeps a name a later child holds", {"a", "a"}, {"a", "a2"}},
        {"a later duplicate is renamed even when it came first", {"c", "b", "b2", "b"}, {"c", "b3", "b2", "b"}},
        {"the root's own name counts", {"a", "Scene"}, {"a", "Scene2"}},
        {"trailing digits count up", {"x9", "x9", "x10"}, {"x9", "x11", "x10"}},
        {"an empty first child becomes mesh", {""}, {"mesh"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cScene_object top;
        text_copy(top.name, "Scene");
        for (const std::string& n : c.before) text_copy(top.add_child(nullptr, "")->name, n.c_str());
        EXPECT_TRUE(top.fix_names());
        std::vector<std::string> expected = c.after;
        expected.insert(expected.begin(), "Scene");
        EXPECT_EQ(names_in_tree_order(top), expected);
    }
}

TEST_F(object_names, a_name_that_cannot_grow_gives_up_after_512_tries)
{
    cScene_object top;
    const std::string full(255, 'x');  // appending "2" is cut off again
    text_copy(top.add_child(nullptr, "")->name, full.c_str());
    text_copy(top.add_child(nullptr, "")->name, full.c_str());
    // All tries end in the same 255 characters, so the duplicate stays and the result is false.
    // Only the unnamed-looking root keeps its default "mesh".
    EXPECT_FALSE(top.fix_names());
    EXPECT_EQ(names_in_tree_order(top), (std::vector<std::string>{"mesh", full, full}));
}

TEST_F(object_names, fix_names_with_the_count_equals_the_walk_on_random_trees)
{
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        cScene_object counted, walked;
        text_copy(counted.name, "Scene");
        text_copy(walked.name, "Scene");
        build_random_tree(counted, seed);
        build_random_tree(walked, seed);
        // The two trees must be equal before renaming, or the comparison after it would mean
        // nothing.
        ASSERT_EQ(names_in_tree_order(counted), names_in_tree_order(walked));
        const bool walk_changed = reference_walk(walked, walked);
        EXPECT_EQ(counted.fix_names(), walk_changed);
        EXPECT_EQ(names_in_tree_order(counted), names_in_tree_order(walked));
    }
}

TEST_F(object_names, fix_names_on_a_subtree_searches_the_whole_tree)
{
    cScene_object top;
    text_copy(top.name, "Scene");
    text_copy(top.add_child(nullptr, "")->name, "box");
    cScene_object* group = top.add_child(nullptr, "group");
    cScene_object* inner = group->add_child(nullptr, "");
    text_copy(inner->name, "box");
    cScene_object* outside = top.add_child(nullptr, "");
    text_copy(outside->name, "group");

    // The call starts at the group but looks for clashes from the root: "group" is taken by the
    // object outside, "box" by the root's first child. The outside object keeps its name, since
    // only the subtree is renamed. The inner object is its parent's first child, yet only the
    // root's first child is exempt.
    EXPECT_TRUE(group->fix_names());
    EXPECT_EQ(names_in_tree_order(top), (std::vector<std::string>{"Scene", "box", "group2", "box2", "group"}));
}

TEST_F(object_names, name_search_and_replacement)
{
    cScene_object top;
    text_copy(top.name, "box top");
    cScene_object* a = top.add_child(nullptr, "a box");
    cScene_object* b = a->add_child(nullptr, "box box");

    EXPECT_TRUE(top.name_used("box box", nullptr));
    EXPECT_FALSE(top.name_used("box box", b));
    // The search covers the object and what lies below it, not its parent.
    EXPECT_FALSE(b->name_used("a box", nullptr));
    // Whole names are compared, so "box" is not found although every name contains it.
    EXPECT_FALSE(top.name_used("box", nullptr));

    // Replaces each occurrence within a name, in the object and its descendants; the root above
    // keeps "box top".
    a->replace_in_names("box", "crate");
    EXPECT_EQ(names_in_tree_order(top), (std::vector<std::string>{"box top", "a crate", "crate crate"}));
}

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "scene/scene_document.h"
#include "support/scene_recorders.h"

namespace {

class scene_tree_queries : public ::testing::Test {
protected:
    ~scene_tree_queries() override { g_scene.gathered_colours.clear(); }
    cScene_reset reset;
    cRecording_scene_render_services render;
    cRecording_scene_shell_services shell;
};

} // namespace

TEST_F(scene_tree_queries, depth_counts_the_parent_links_up_to_the_top)
{
    // root -> a -> inner -> deeper, and b beside a.
    cScene_object* a = g_scene.current;
    cScene_object* inner = a->add_child(nullptr, "inner");
    cScene_object* deeper = inner->add_child(nullptr, "deeper");
    cScene_object* b = g_scene.add_object("b");
    EXPECT_EQ(g_scene.object_depth(&g_scene.root), 0);
    EXPECT_EQ(g_scene.object_depth(a), 1);
    EXPECT_EQ(g_scene.object_depth(b), 1);
    EXPECT_EQ(g_scene.object_depth(inner), 2);
    EXPECT_EQ(g_scene.object_depth(deeper), 3);
    EXPECT_EQ(g_scene.object_depth(nullptr), 0);

    // Moving a subtree changes the depth of everything in it.
    g_scene.move_object(inner, b, false);
    EXPECT_EQ(g_scene.object_depth(inner), 2);
    EXPECT_EQ(g_scene.object_depth(deeper), 3);
    g_scene.move_object(inner, &g_scene.root, false);
    EXPECT_EQ(g_scene.object_depth(inner), 1);
    EXPECT_EQ(g_scene.object_depth(deeper), 2);

    // An object outside the scene counts the links of its own tree.
    cScene_object loose;
    EXPECT_EQ(g_scene.object_depth(&loose), 0);
    cScene_object* child = loose.add_child(nullptr, "child");
    EXPECT_EQ(g_scene.object_depth(child), 1);
}

TEST_F(scene_tree_queries, distinct_colours_keep_first_occurrences_in_order)
{
    g_scene.gathered_colours = {0xff0000ffu, 0x00ff00ffu, 0xff0000ffu, 0u, 0x00ff00ffu, 0xffffffffu, 0u, 7u};
    EXPECT_EQ(g_scene.distinct_gathered_colours(),
              (std::vector<uint32_t>{0xff0000ffu, 0x00ff00ffu, 0u, 0xffffffffu, 7u}));
    // The document's own list is only read.
    EXPECT_EQ(g_scene.gathered_colours.size(), 8u);

    g_scene.gathered_colours = {5u, 5u, 5u};
    EXPECT_EQ(g_scene.distinct_gathered_colours(), std::vector<uint32_t>{5u});
    g_scene.gathered_colours.clear();
    EXPECT_TRUE(g_scene.distinct_gathered_colours().empty());

    // A long list with every value twice, the second half reversed:
    // 0, 1, ..., 99999, 99999, ..., 0 gives 0..99999.
    std::vector<uint32_t> twice;
    for (uint32_t i = 0; i < 100000u; ++i) twice.push_back(i);
    for (uint32_t i = 100000u; i-- > 0;) twice.push_back(i);
    g_scene.gathered_colours = twice;
    const std::vector<uint32_t> once = g_scene.distinct_gathered_colours();
    ASSERT_EQ(once.size(), 100000u);
    for (uint32_t i = 0; i < 100000u; ++i) ASSERT_EQ(once[i], i);
}

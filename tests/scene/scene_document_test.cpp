/*
 * Checks how the global scene document keeps its object tree, its current object and its ids
 * consistent through new, delete, select and move operations. Every fixture test starts from a
 * reset scene, with recorders standing in for the render and shell services, so the tests can
 * count refreshes and rebuilds or run a scheduled task by hand. Deleted objects leave the tree but
 * stay in memory for a while, which lets tests still compare pointers to them.
 */
#include <gtest/gtest.h>

#include <set>

#include "scene/object_store.h"
#include "scene/scene_document.h"
#include "support/scene_recorders.h"
#include "support/test_meshes.h"

namespace {

class scene_document : public ::testing::Test {
protected:
    // Constructed before the two recorders, so the calls made by this first reset are not in their
    // counts.
    cScene_reset reset;
    cRecording_scene_render_services render;
    cRecording_scene_shell_services shell;
};

// Three objects a, b, c below the root (a is the object of the new scene).
struct cThree {
    cScene_object* a;
    cScene_object* b;
    cScene_object* c;
    cThree()
    {
        // Needs a freshly reset scene, where the current object is the root's only child.
        // Otherwise the root's children would not be exactly a, b, c in this order.
        a = g_scene.current;
        text_copy(a->name, "a");
        b = g_scene.add_object("b");
        c = g_scene.add_object("c");
    }
};

} // namespace

TEST_F(scene_document, a_new_scene_holds_one_empty_mesh_below_the_root_scene)
{
    // Gives the old scene an extra object, geometry and a file name, so the checks below can tell
    // that new_scene cleared them.
    g_scene.add_object("x")->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    text_copy(g_scene.file_path, "/tmp/old.obj");
    g_scene.untitled = 0;

    g_scene.new_scene();

    EXPECT_STREQ(g_scene.root.name, "Scene");
    ASSERT_EQ(g_scene.root.children.size(), 1u);
    EXPECT_EQ(g_scene.current, g_scene.root.children[0]);
    EXPECT_STREQ(g_scene.current->name, "mesh");
    EXPECT_TRUE(g_scene.current->base_mesh.is_empty());
    EXPECT_STREQ(g_scene.file_path, "Untitled scene");
    EXPECT_EQ(g_scene.untitled, 1);
    EXPECT_EQ(render.workplane_resets, 1);
    EXPECT_EQ(render.camera_resets, 1);
    expect_near(render.eye, {0, 0, 100}, 0.0f);
    expect_near(render.target, {0, 1, 0}, 0.0f);
    // This is a point and not a direction: the eye at (0, 0, 100) plus (0, 0, 1).
    expect_near(render.up_point, {0, 0, 101}, 0.0f);
    EXPECT_EQ(render.fov, 45.0f);
    // At least one refresh is required; the exact number is not part of the rule.
    EXPECT_GE(shell.hierarchy_refreshes, 1);
    EXPECT_GE(shell.modify_refreshes, 1);
    EXPECT_GE(render.rebuilds, 1);
}

TEST_F(scene_document, delete_rules)
{
    {
        SCOPED_TRACE("the only object leaves one new empty mesh as current");
        cScene_object* only = g_scene.current;
        g_scene.current->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
        g_scene.delete_scene_object(only);
        ASSERT_EQ(g_scene.root.children.size(), 1u);
        // The comparison means something because the deleted object is kept and not freed, so the
        // new mesh cannot have been given the same address.
        EXPECT_NE(g_scene.root.children[0], only);
        EXPECT_EQ(g_scene.current, g_scene.root.children[0]);
        EXPECT_STREQ(g_scene.current->name, "mesh");
        EXPECT_TRUE(g_scene.current->base_mesh.is_empty());
        EXPECT_TRUE(is_removed_object(only));
    }
    // Among three objects a, b, c: which is current, which is deleted, what is current after.
    const struct {
        const char* what;
        // Indices into a, b, c as they were before the deletion. The next sibling becomes current,
        // or the previous one if there is none: deleting index 2 gives 1, deleting index 1 gives
        // 2.
        int current, deleted, after;
    } siblings[] = {
        {"the last of three, current: the previous one", 2, 2, 1},
        {"the first of three, current: the second one", 0, 0, 1},
        {"the middle one, current: the next one", 1, 1, 2},
        {"not current: the current object stays", 2, 1, 2},
    };
    for (const auto& c : siblings) {
        SCOPED_TRACE(c.what);
        // Each row needs its own three objects, because the deletion of the row before has changed
        // the tree.
        cScene_reset::reset();
        cThree t;
        cScene_object* const objects[] = {t.a, t.b, t.c};
        g_scene.select_object(objects[c.current]);
        g_scene.delete_scene_object(objects[c.deleted]);
        EXPECT_EQ(g_scene.current, objects[c.after]);
        std::vector<cScene_object*> left{t.a, t.b, t.c};
        // Removes the deleted entry from the expected list, which also checks that the other two
        // keep their order.
        left.erase(left.begin() + c.deleted);
        EXPECT_EQ(g_scene.root.children, left);
    }
    cScene_reset::reset();
    {
        SCOPED_TRACE("the only child of a group: the emptied group");
        cScene_object* group = g_scene.current;
        cScene_object* child = group->add_child(nullptr, "");
        g_scene.select_object(child);
        g_scene.delete_scene_object(child);
        // With no sibling left to choose, the selection goes up to the parent, which stays in the
        // tree as an empty group.
        EXPECT_EQ(g_scene.current, group);
        EXPECT_TRUE(group->children.empty());
    }
    cScene_reset::reset();
    {
        SCOPED_TRACE("a group holding the current object: its neighbour");
        cThree t;
        cScene_object* inner = t.b->add_child(nullptr, "inner");
        g_scene.select_object(inner);
        // The group is deleted, not the current object itself. The selection lies inside the
        // deleted subtree, so it must move to the group's next sibling, and the inner object must
        // go with its group.
        g_scene.delete_scene_object(t.b);
        EXPECT_EQ(g_scene.current, t.c);
        EXPECT_TRUE(is_removed_object(inner));
    }
    cScene_reset::reset();
    {
        SCOPED_TRACE("the root and null: nothing");
        cScene_object* current = g_scene.current;
        // Kept for comparison, because a refused deletion must not ask for a rebuild either.
        const int rebuilds = render.rebuilds;
        g_scene.delete_scene_object(&g_scene.root);
        g_scene.delete_scene_object(nullptr);
        EXPECT_EQ(g_scene.current, current);
        EXPECT_EQ(g_scene.root.children.size(), 1u);
        EXPECT_EQ(render.rebuilds, rebuilds);
    }
}

TEST_F(scene_document, delete_queues_the_hierarchy_refresh_and_the_render_rebuild)
{
    cThree t;
    // Building the three objects may have raised the counters, so they are set to zero to count
    // the deletion alone.
    shell.hierarchy_refreshes = 0;
    render.rebuilds = 0;
    g_scene.delete_scene_object(t.b);
    EXPECT_EQ(shell.hierarchy_refreshes, 1);
    EXPECT_EQ(render.rebuilds, 1);
}

TEST_F(scene_document, select_object_never_makes_the_root_current)
{
    cThree t;
    shell.hierarchy_refreshes = shell.modify_refreshes = 0;
    g_scene.select_object(t.b);
    EXPECT_EQ(g_scene.current, t.b);
    g_scene.select_object(&g_scene.root);
    EXPECT_EQ(g_scene.current, t.b);
    // Two calls, two refreshes: selecting the root leaves the current object as it was but still
    // refreshes both views.
    EXPECT_EQ(shell.hierarchy_refreshes, 2);
    EXPECT_EQ(shell.modify_refreshes, 2);
}

TEST_F(scene_document, current_object_changed_schedules_one_preview_150_ms_later)
{
    // Installed in this test alone, to count the skeleton request that a changed object makes.
    cRecording_scene_generator_services generators;
    g_scene.current->base_mesh.vbo_current = 1;
    render.rebuilds = 0;

    g_scene.current_object_changed();

    EXPECT_EQ(g_scene.current->base_mesh.vbo_current, 0);
    EXPECT_EQ(generators.skeleton_requests, 1);
    EXPECT_EQ(render.rebuilds, 1);
    ASSERT_EQ(shell.tasks.size(), 1u);
    EXPECT_EQ(shell.tasks[0].task, &render_current_object_preview);
    EXPECT_EQ(shell.tasks[0].delay_ms, 150);
    EXPECT_TRUE(shell.tasks[0].unique);

    // The recorder keeps the task without running it, so the test clears the earlier previews and
    // calls it directly in place of waiting 150 ms.
    render.previews.clear();
    shell.tasks[0].task();
    EXPECT_EQ(render.previews, std::vector<cScene_object*>{g_scene.current});
}

TEST_F(scene_document, moving_a_group_into_its_own_child_does_nothing)
{
    cThree t;
    cScene_object* inner = t.b->add_child(nullptr, "inner");
    cScene_object* deeper = inner->add_child(nullptr, "deeper");
    // Selects an object outside the moved group, so a refused move that touched the selection
    // would be noticed.
    g_scene.select_object(t.c);

    // The targets are a child, a grandchild and the object itself, then the root as the object to
    // move. Each of the first three would make the group its own ancestor and cut it off from the
    // root.
    g_scene.move_object(t.b, inner, false);
    g_scene.move_object(t.b, deeper, false);
    g_scene.move_object(t.b, t.b, false);
    g_scene.move_object(&g_scene.root, t.a, false);

    EXPECT_EQ(g_scene.root.children, (std::vector<cScene_object*>{t.a, t.b, t.c}));
    EXPECT_EQ(t.b->children, std::vector<cScene_object*>{inner});
    EXPECT_EQ(inner->children, std::vector<cScene_object*>{deeper});
    EXPECT_EQ(t.b->parent, &g_scene.root);
    EXPECT_EQ(g_scene.current, t.c);
}

TEST_F(scene_document, moving_into_a_leaf_makes_it_a_group_whose_first_child_keeps_the_geometry)
{
    cThree t;
    t.a->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    t.a->is_voxel = 1;
    // Noted before the move, because the id goes with the geometry to the new first child and not
    // with the object that becomes the group.
    const int32_t a_id = t.a->id();
    render.previews.clear();

    g_scene.move_object(t.c, t.a, true);

    EXPECT_EQ(g_scene.root.children, (std::vector<cScene_object*>{t.a, t.b}));
    ASSERT_EQ(t.a->children.size(), 2u);
    cScene_object* geometry = t.a->children[0];
    EXPECT_EQ(t.a->children[1], t.c);
    EXPECT_EQ(t.c->parent, t.a);
    EXPECT_EQ(geometry->id(), a_id);
    EXPECT_EQ(geometry->base_mesh.vertex_count(), 8u);
    // The voxel flag does not travel with the geometry: both the new child and the group end up
    // with 0.
    EXPECT_EQ(geometry->is_voxel, 0);
    EXPECT_EQ(t.a->is_voxel, 0);
    EXPECT_TRUE(t.a->base_mesh.is_empty());
    EXPECT_EQ(g_scene.current, t.a);
    ASSERT_FALSE(render.previews.empty());
    // The last preview drawn is that of the new child, since it now holds the mesh.
    EXPECT_EQ(render.previews.back(), geometry);

    // Asked to skip, a move to the same parent does nothing; otherwise the
    // object goes to the end of the list.
    g_scene.move_object(geometry, t.a, true);
    EXPECT_EQ(t.a->children, (std::vector<cScene_object*>{geometry, t.c}));
    g_scene.move_object(geometry, t.a, false);
    EXPECT_EQ(t.a->children, (std::vector<cScene_object*>{t.c, geometry}));
}

TEST_F(scene_document, ids_are_unique_and_in_range)
{
    std::set<int32_t> ids;
    for (const cScene_object* o : g_scene.root.collect_objects(true, true)) ids.insert(o->id());
    for (int i = 0; i < 300; ++i) ids.insert(g_scene.add_object("o")->id());
    // The root, the mesh of the new scene and 300 added objects make 302. A set drops duplicates,
    // so any repeated id would lower the count.
    EXPECT_EQ(ids.size(), 302u);
    EXPECT_GE(*ids.begin(), 1);
    EXPECT_LE(*ids.rbegin(), 2147483647);
    // The root's id is in the set too, so the lookup has to find the root as well as the objects
    // below it.
    for (int32_t id : ids) EXPECT_EQ(g_scene.find_object_by_id(id)->id(), id);
}

TEST_F(scene_document, a_drawn_id_that_is_taken_is_drawn_again)
{
    // The engine's first two draws from seed 1 are 1791095845 and 4282876139;
    // in 1 .. 2^31 - 1 they give 1 + d mod (2^31 - 1).
    int32_t first = 0;
    {
        cSeeded_random seeded(1);
        // Draws an id without giving it to an object, so it is still free when the same seed is
        // used again below.
        first = g_scene.new_object_id();
    }
    ASSERT_EQ(first, 1791095846);
    cSeeded_random seeded(1);
    cScene_object* taken = g_scene.add_object("taken");  // draws 1791095846 again
    ASSERT_EQ(taken->id(), 1791095846);
    // The same seed makes the first draw hit the taken id. The second draw, 4282876139, less
    // 2147483647 and plus 1, gives 2135392493.
    cSeeded_random reseeded(1);
    EXPECT_EQ(g_scene.add_object("second")->id(), 2135392493);
}

TEST_F(scene_document, find_object_by_id_sees_only_the_tree)
{
    cThree t;
    const int32_t id = t.b->id();
    EXPECT_EQ(g_scene.find_object_by_id(id), t.b);
    // Has an id of its own but was not added to the tree, so the lookup must not find it.
    cScene_object outside;
    EXPECT_EQ(g_scene.find_object_by_id(outside.id()), nullptr);
    g_scene.delete_scene_object(t.b);
    EXPECT_EQ(g_scene.find_object_by_id(id), nullptr);
    // The lookup must follow a changed id, not the one given at creation.
    t.c->set_id(77);
    EXPECT_EQ(g_scene.find_object_by_id(77), t.c);
    EXPECT_EQ(t.c->id(), 77);
}

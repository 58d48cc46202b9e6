/*
 * Exercises scene objects as nodes of a tree: how geometry, stack, voxels and id travel when a
 * leaf becomes a group, how clones and removals treat a subtree, and what the queries count. Most
 * tests start from the scene's current object, while the query tests build a small tree under a
 * local object that is not part of the scene. The last tests cover which mesh is displayed, how
 * bounds combine, and which edits change the state hash.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "mesh/mesh_memory.h"
#include "modifiers/transforms.h"
#include "scene/object_store.h"
#include "scene/scene_document.h"
#include "scene/scene_object.h"
#include "support/recorders.h"
#include "support/scene_recorders.h"
#include "support/test_meshes.h"

namespace {

class scene_object : public ::testing::Test {
protected:
    // Declared before render, so the scene is reset before the recorder exists and is cleaned up
    // after it is gone.
    cScene_reset reset;
    cRecording_scene_render_services render;
};

// A move along the identity frame's y axis, which is world +Y.
cModificator* move_y(float y) { return new cMDF_move(cCoord_frame(), 0.0f, y, 0.0f); }

} // namespace

// ---- adding children and groups -------------------------------------------------------------

TEST_F(scene_object, first_child_of_a_leaf_takes_its_geometry_with_the_stack_applied)
{
    cScene_object* leaf = g_scene.current;
    leaf->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    leaf->modifiers.add(move_y(2.0f), false);

    cScene_object* child = leaf->add_child(nullptr, "");

    EXPECT_STREQ(child->name, "mesh1");
    EXPECT_EQ(child->parent, leaf);
    EXPECT_TRUE(leaf->base_mesh.vertices.empty());
    EXPECT_TRUE(leaf->base_mesh.quads.empty());
    // The move is baked into the child's vertices, so it must leave the leaf's stack; the corner
    // at y 0 ends up at y 2, moved exactly once.
    EXPECT_EQ(leaf->modifiers.count(), 0);
    ASSERT_EQ(child->base_mesh.vertex_count(), 8u);
    EXPECT_EQ(child->base_mesh.face_count(), 6u);
    expect_near(child->base_mesh.vertices[0].position, {0, 2, 0}, 0.0f);
    expect_near(child->base_mesh.vertices[7].position, {1, 3, 1}, 0.0f);
    // Zero marks the mesh as changed since it was last drawn, so the child's new vertices are not
    // taken for ones already drawn.
    EXPECT_EQ(child->base_mesh.vbo_current, 0);
}

TEST_F(scene_object, unnamed_children_count_on_from_the_children_before_them)
{
    cScene_object* group = g_scene.current;
    cScene_object* first = group->add_child(nullptr, "");
    cScene_object* second = group->add_child(nullptr, "two");
    // A null name is treated like an empty one. The number is the count of children before it plus
    // one, named ones included, so two children give mesh3 and mesh2 is never used.
    cScene_object* third = group->add_child(nullptr, nullptr);
    EXPECT_STREQ(first->name, "mesh1");
    EXPECT_STREQ(second->name, "two");
    EXPECT_STREQ(third->name, "mesh3");

    // Inserted right after its sibling; a sibling of another parent appends.
    cScene_object* after_first = group->add_child(first, "after first");
    // The root is not a child of this group, so it cannot give a position and the new child goes
    // last, at index 4.
    cScene_object* elsewhere = group->add_child(&g_scene.root, "end");
    ASSERT_EQ(group->children.size(), 5u);
    EXPECT_EQ(group->children[0], first);
    EXPECT_EQ(group->children[1], after_first);
    EXPECT_EQ(group->children[2], second);
    EXPECT_EQ(group->children[4], elsewhere);
}

TEST_F(scene_object, first_child_of_a_voxel_leaf_takes_the_grid_too)
{
    cScene_object* leaf = g_scene.current;
    leaf->is_voxel = 1;
    // With a cell size of 1 this box gives 3 x 2 x 1 cells. The three sizes differ so that swapped
    // axes would show up in the checks on the child.
    ASSERT_TRUE(leaf->voxels.init({{0, 0, 0}, {3, 2, 1}}, 1.0f));
    // The last cell of the grid, at the highest index on each axis, serves as the mark to look for
    // in the child.
    leaf->voxels.set(2, 1, 0, 1);
    leaf->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});

    cScene_object* child = leaf->add_child(nullptr, "");

    EXPECT_EQ(leaf->is_voxel, 0);
    EXPECT_EQ(leaf->voxels.voxel_count(), 0u);
    EXPECT_EQ(child->is_voxel, 1);
    ASSERT_EQ(child->voxels.nx(), 3);
    EXPECT_EQ(child->voxels.ny(), 2);
    EXPECT_EQ(child->voxels.nz(), 1);
    EXPECT_EQ(child->voxels.get(2, 1, 0), 1);
    EXPECT_EQ(child->base_mesh.vertex_count(), 8u);
}

TEST_F(scene_object, make_group_moves_geometry_and_identity_into_a_first_child)
{
    {
        SCOPED_TRACE("an empty leaf without force only clears the voxel flag");
        cScene_object* leaf = g_scene.current;
        leaf->is_voxel = 1;
        const int32_t id = leaf->id();
        leaf->make_group(false);
        EXPECT_EQ(leaf->is_voxel, 0);
        EXPECT_TRUE(leaf->children.empty());
        EXPECT_EQ(leaf->id(), id);
    }
    {
        SCOPED_TRACE("an empty leaf with force: an empty child takes over the id");
        cScene_object* leaf = g_scene.add_object("g");
        const int32_t id = leaf->id();
        // The id follows the content into the child while the group gets a new one, so an id
        // stored elsewhere still finds the object that holds the geometry. Both ids must resolve
        // afterwards.
        leaf->make_group(true);
        ASSERT_EQ(leaf->children.size(), 1u);
        EXPECT_EQ(leaf->children[0]->id(), id);
        EXPECT_NE(leaf->id(), id);
        EXPECT_EQ(g_scene.find_object_by_id(id), leaf->children[0]);
        EXPECT_EQ(g_scene.find_object_by_id(leaf->id()), leaf);
        EXPECT_TRUE(leaf->children[0]->base_mesh.is_empty());
    }
    {
        SCOPED_TRACE("a leaf with geometry");
        cScene_object* leaf = g_scene.add_object("solid");
        leaf->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
        // These fields are set to values other than a new object's, so the checks can tell a moved
        // value from a default.
        leaf->visible = 0;
        leaf->expanded = 0;
        leaf->unlit = 1;
        leaf->parent_id = 77;
        const int32_t id = leaf->id();
        // Drops what earlier steps recorded, so the comparison at the end sees only the previews
        // make_group asks for.
        render.previews.clear();
        leaf->make_group(false);
        ASSERT_EQ(leaf->children.size(), 1u);
        cScene_object* child = leaf->children[0];
        EXPECT_EQ(child->id(), id);
        EXPECT_EQ(child->parent_id, 77);
        EXPECT_EQ(child->visible, 0);
        EXPECT_EQ(child->expanded, 0);
        EXPECT_EQ(child->unlit, 1);
        // The group goes back to default flags. Had it kept visible at 0, showing the child alone
        // would not bring it back, because a hidden parent hides its subtree.
        EXPECT_EQ(leaf->visible, 1);
        EXPECT_EQ(leaf->expanded, 1);
        EXPECT_EQ(leaf->unlit, 0);
        EXPECT_EQ(leaf->parent_id, 0);
        // The name is the exception: it stays with the group, and the child gets a generated one.
        EXPECT_STREQ(leaf->name, "solid");
        EXPECT_STREQ(child->name, "mesh1");
        EXPECT_EQ(child->base_mesh.vertex_count(), 8u);
        EXPECT_TRUE(leaf->base_mesh.is_empty());
        EXPECT_EQ(render.previews, std::vector<cScene_object*>{child});
    }
    {
        SCOPED_TRACE("a group is left alone");
        cScene_object* group = g_scene.add_object("group");
        group->add_child(nullptr, "");
        // Force matters only for a leaf; an object that already has children does not get another
        // level.
        group->make_group(true);
        EXPECT_EQ(group->children.size(), 1u);
    }
}

TEST_F(scene_object, remove_child_finds_descendants_and_buries_them_cleared)
{
    cScene_object* group = g_scene.current;
    cScene_object* a = group->add_child(nullptr, "a");
    cScene_object* b = group->add_child(nullptr, "b");
    cScene_object* deep = b->add_child(nullptr, "deep");
    deep->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});

    // The search starts at the root and goes down through group and b, so the caller need not know
    // the direct parent.
    EXPECT_TRUE(g_scene.root.remove_child(deep));
    EXPECT_TRUE(b->children.empty());
    // A removed object is unlinked and emptied but not yet freed, which is why its fields can
    // still be read here.
    EXPECT_TRUE(is_removed_object(deep));
    EXPECT_EQ(deep->parent, nullptr);
    EXPECT_TRUE(deep->base_mesh.is_empty());

    // The object is no longer in the tree, so a second removal finds nothing and reports false.
    EXPECT_FALSE(g_scene.root.remove_child(deep));
    EXPECT_TRUE(group->remove_child(a));
    EXPECT_EQ(group->children, std::vector<cScene_object*>{b});
}

// ---- clones ------------------------------------------------------------------------------------

TEST_F(scene_object, a_group_clone_is_an_independent_deep_copy_before_its_source)
{
    cScene_object* group = g_scene.current;
    text_copy(group->name, "group");
    cScene_object* a = group->add_child(nullptr, "a");
    cScene_object* b = group->add_child(nullptr, "b");
    a->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    b->base_mesh = closed_box({5, 5, 5}, {6, 6, 6});
    b->modifiers.add(move_y(1.0f), false);
    b->voxels.init({{0, 0, 0}, {2, 2, 2}}, 1.0f);
    b->voxels.set(1, 0, 1, 1);
    b->frozen = 1;

    cScene_object* copy = group->clone(true);

    ASSERT_NE(copy, group);
    // The clone is inserted at its source's index, which pushes the source one place on.
    EXPECT_EQ(g_scene.root.children, (std::vector<cScene_object*>{copy, group}));
    EXPECT_EQ(copy->parent, &g_scene.root);
    EXPECT_STREQ(copy->name, "group");
    ASSERT_EQ(copy->children.size(), 2u);
    cScene_object* a2 = copy->children[0];
    cScene_object* b2 = copy->children[1];
    EXPECT_NE(a2, a);
    EXPECT_NE(b2, b);
    EXPECT_EQ(a2->parent, copy);
    EXPECT_EQ(b2->parent, copy);
    EXPECT_STREQ(a2->name, "a");
    EXPECT_STREQ(b2->name, "b");
    EXPECT_TRUE(same_geometry(a2->base_mesh, a->base_mesh));
    EXPECT_TRUE(same_geometry(b2->base_mesh, b->base_mesh));
    ASSERT_EQ(b2->modifiers.count(), 1);
    // Each stack owns its modifiers. With a shared one, a slider moved on the copy would also move
    // on the source.
    EXPECT_NE(b2->modifiers[0], b->modifiers[0]);
    EXPECT_EQ(b2->voxels.get(1, 0, 1), 1);
    EXPECT_EQ(b2->frozen, 1);

    // A set drops duplicates, so six entries mean that no object in the copied subtree kept its
    // source's id.
    const std::set<int32_t> ids{group->id(), a->id(), b->id(), copy->id(), a2->id(), b2->id()};
    EXPECT_EQ(ids.size(), 6u);
    EXPECT_EQ(g_scene.find_object_by_id(a2->id()), a2);

    // Changing the copy leaves the source alone.
    a2->base_mesh.vertices[0].position = {9, 9, 9};
    b2->voxels.set(1, 0, 1, 0);
    // The first child of a leaf takes its geometry, so this empties a2. The source keeping its 8
    // vertices and having no children shows that neither list is shared.
    a2->add_child(nullptr, "");
    expect_near(a->base_mesh.vertices[0].position, {0, 0, 0}, 0.0f);
    EXPECT_EQ(b->voxels.get(1, 0, 1), 1);
    EXPECT_TRUE(a->children.empty());
    EXPECT_EQ(a->base_mesh.vertex_count(), 8u);

    // The list covers the whole test, so the add_child calls above asked for no preview; the clone
    // asks for two, its own first and then the source's.
    EXPECT_EQ(render.previews, (std::vector<cScene_object*>{copy, group}));
}

TEST_F(scene_object, clones_that_are_refused)
{
    cRecording_ui_services ui;
    {
        SCOPED_TRACE("the root");
        const size_t before = g_scene.root.children.size();
        // A refused clone returns the source itself rather than null, so a caller detects refusal
        // by comparing pointers.
        EXPECT_EQ(g_scene.root.clone(false), &g_scene.root);
        EXPECT_EQ(g_scene.root.children.size(), before);
    }
    {
        SCOPED_TRACE("out of memory");
        cScene_object* object = g_scene.current;
        object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
        cBudget_guard budget(100);  // below the 8 x 44 bytes of the box's vertices
        EXPECT_EQ(object->clone(false), object);
        // The vertices need 352 bytes against a budget of 100, and the failed attempt must leave
        // no partly filled object in the tree.
        EXPECT_EQ(g_scene.root.children, std::vector<cScene_object*>{object});
        EXPECT_TRUE(ui.posted_once("Error. Too many vertices, out of memory limits.", k_message_error, 4.0f));
    }
}

TEST_F(scene_object, a_clone_of_an_object_being_recomputed_starts_idle_and_unhashed)
{
    cScene_object* object = g_scene.current;
    object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    object->stored_state_hash = 1234;
    {
        // The recompute flags are changed under the guard, as the recompute thread works on the
        // same object under the program mutex.
        cScene_guard guard;
        object->recompute_pending = 1;
        object->result_taken = 0;
    }
    object->recompute_result = closed_box({0, 0, 0}, {2, 2, 2});

    cScene_object* copy = object->clone(false);

    EXPECT_EQ(copy->recompute_pending, 0);
    EXPECT_EQ(copy->result_taken, 1);
    // A copied hash of 1234 would claim that the clone's result matches its state, although the
    // pending result was not copied. Zero leaves the clone to be computed afresh.
    EXPECT_EQ(copy->stored_state_hash, 0u);
    EXPECT_TRUE(copy->recompute_result.vertices.empty());
    EXPECT_EQ(copy->base_mesh.vertex_count(), 8u);

    // An idle source passes its result and hash on.
    {
        cScene_guard guard;
        object->recompute_pending = 0;
    }
    cScene_object* second = object->clone(false);
    EXPECT_EQ(second->stored_state_hash, 1234u);
    // The result had not been taken from the source, so the clone too still has it waiting,
    // together with the 8 vertices and the hash that belongs to them.
    EXPECT_EQ(second->result_taken, 0);
    EXPECT_EQ(second->recompute_result.vertex_count(), 8u);
}

// ---- tree queries -------------------------------------------------------------------------------

TEST_F(scene_object, collect_objects_skips_hidden_subtrees_and_collapsed_children)
{
    cScene_object top;
    cScene_object* a = top.add_child(nullptr, "a");
    cScene_object* b = top.add_child(nullptr, "b");
    cScene_object* c = b->add_child(nullptr, "c");
    cScene_object* d = top.add_child(nullptr, "d");
    b->visible = 0;

    // The first argument lets the walk enter collapsed objects, the second lets it include hidden
    // ones. With both true the whole tree comes back, each parent ahead of its children.
    EXPECT_EQ(top.collect_objects(true, true), (std::vector<cScene_object*>{&top, a, b, c, d}));
    // Hidden b takes c with it, although c itself is visible.
    EXPECT_EQ(top.collect_objects(true, false), (std::vector<cScene_object*>{&top, a, d}));
    // The starting object is tested like the others, so a hidden one yields an empty list, not a
    // list holding just itself.
    EXPECT_EQ(b->collect_objects(true, false), std::vector<cScene_object*>{});
    EXPECT_EQ(top.collect_descendants(true), (std::vector<cScene_object*>{a, b, c, d}));
    b->expanded = 0;
    // A collapsed object is still listed; only its children are left out, so b stays and c goes.
    EXPECT_EQ(top.collect_objects(false, true), (std::vector<cScene_object*>{&top, a, b, d}));
    EXPECT_EQ(top.collect_objects(true, true).size(), 5u);
    // The object itself is not counted: a, b and d make 3, and c joins only when collapsed objects
    // are entered.
    EXPECT_EQ(top.count_descendants(false), 3);
    EXPECT_EQ(top.count_descendants(true), 4);
    top.expanded = 0;
    EXPECT_EQ(top.count_descendants(false), 0);
}

TEST_F(scene_object, sibling_queries_and_moves)
{
    cScene_object top;
    cScene_object* a = top.add_child(nullptr, "a");
    cScene_object* b = top.add_child(nullptr, "b");
    cScene_object* c = top.add_child(nullptr, "c");

    EXPECT_EQ(b->index_in_parent(), 1);
    // An object without a parent answers as if it were an only child: index 0, last, and no next
    // sibling.
    EXPECT_EQ(top.index_in_parent(), 0);
    EXPECT_TRUE(a->has_next_sibling());
    EXPECT_FALSE(a->has_previous_sibling());
    EXPECT_FALSE(c->has_next_sibling());
    EXPECT_TRUE(c->is_last_sibling());
    EXPECT_FALSE(b->is_last_sibling());
    EXPECT_TRUE(top.is_last_sibling());
    EXPECT_FALSE(top.has_next_sibling());
    EXPECT_TRUE(top.contains(c));
    // An object counts as containing itself, so a check against moving an object into its own
    // subtree needs no separate comparison.
    EXPECT_TRUE(top.contains(&top));
    EXPECT_FALSE(a->contains(&top));
    // Having no parent is not enough to be the root; only the scene's own root object qualifies.
    EXPECT_FALSE(top.is_root());
    EXPECT_TRUE(g_scene.root.is_root());

    // Moving the last child down or the first child up changes nothing; the order does not wrap
    // around.
    c->move_down();
    a->move_up();
    EXPECT_EQ(top.children, (std::vector<cScene_object*>{a, b, c}));
    a->move_down();
    EXPECT_EQ(top.children, (std::vector<cScene_object*>{b, a, c}));
    c->move_up();
    EXPECT_EQ(top.children, (std::vector<cScene_object*>{b, c, a}));
}

TEST_F(scene_object, emptiness_and_textures_look_at_the_whole_subtree)
{
    cScene_object top;
    cScene_object* a = top.add_child(nullptr, "a");
    cScene_object* b = a->add_child(nullptr, "b");
    EXPECT_TRUE(top.is_empty());
    // A single path entry is enough to make a mesh count as non-empty, even with no vertices or
    // faces, and the emptiness of each ancestor follows from it.
    b->base_mesh.paths.paths.emplace_back();
    EXPECT_FALSE(top.is_empty());
    EXPECT_FALSE(a->is_empty());

    cTexture* texture = reinterpret_cast<cTexture*>(&top);  // only compared, never used
    EXPECT_FALSE(top.contains_mesh_texture(texture));
    b->base_mesh.texture = texture;
    EXPECT_TRUE(top.contains_mesh_texture(texture));
    // Taken out again before the objects are destroyed, since the pointer does not lead to a real
    // texture.
    b->base_mesh.texture = nullptr;
}

TEST_F(scene_object, counts_sum_over_the_subtree_by_kind)
{
    cScene_object top;
    cScene_object* a = top.add_child(nullptr, "a");
    cScene_object* b = top.add_child(nullptr, "b");
    cScene_object* v = b->add_child(nullptr, "v");
    a->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    b->add_child(nullptr, "b2")->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    v->is_voxel = 1;
    // The voxel object also carries a box mesh, so the counts below show which totals take that
    // mesh in and which leave it out.
    v->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    ASSERT_TRUE(v->voxels.init({{0, 0, 0}, {2, 3, 4}}, 1.0f));

    // Only a and b2 count here, 2 x 6 faces and 2 x 8 vertices; the box of the voxel object is
    // left out.
    EXPECT_EQ(top.count_quads(), 12);
    EXPECT_EQ(top.count_vertices(), 16);
    // The grid's full size counts, 2 x 3 x 4 cells, although none of them was set.
    EXPECT_EQ(top.count_voxels(), 24);
    EXPECT_EQ(top.count_index_triples(), 16);  // 24 indices / 3 per box
    // Drawn vertices include the voxel object's mesh, 3 x 8 in all. Hiding b also drops b2 and v
    // below it, which leaves the 8 of a.
    EXPECT_EQ(top.count_drawn_vertices(), 24);
    b->visible = 0;
    EXPECT_EQ(top.count_drawn_vertices(), 8);
}

// ---- displayed mesh and bounds ----------------------------------------------------------------

TEST_F(scene_object, displayed_mesh_follows_sculpting_then_the_stack)
{
    cFixed_sculpt_services sculpt;
    cScene_object* object = g_scene.current;
    cScene_object* other = g_scene.add_object("other");
    EXPECT_EQ(object->displayed_mesh(), &object->base_mesh);

    object->modifiers.add(move_y(1.0f), false);
    EXPECT_EQ(object->displayed_mesh(), &object->display_mesh);
    object->modifiers[0]->enabled = 0;
    // A stack whose modifiers are all disabled counts as no stack, so the base mesh is shown
    // again.
    EXPECT_EQ(object->displayed_mesh(), &object->base_mesh);

    cMesh working;
    sculpt.mesh = &working;
    EXPECT_EQ(object->displayed_mesh(), &object->base_mesh);  // an empty working mesh is not shown
    working = closed_box({0, 0, 0}, {1, 1, 1});
    // A sculpting mesh with content takes precedence for the current object.
    EXPECT_EQ(object->displayed_mesh(), &working);
    EXPECT_EQ(other->displayed_mesh(), &other->base_mesh);  // only for the current object
}

TEST_F(scene_object, a_group_box_contains_the_origin)
{
    cScene_object* group = g_scene.current;
    cScene_object* far = group->add_child(nullptr, "far");
    cScene_object* below = group->add_child(nullptr, "below");
    far->base_mesh = closed_box({10, 20, 30}, {11, 21, 31});
    below->base_mesh = closed_box({-5, 2, 3}, {-4, 3, 4});

    group->update_bounds();

    expect_near(far->bounds.min, {10, 20, 30}, 0.0f);
    expect_near(far->bounds.max, {11, 21, 31}, 0.0f);
    // The origin joins the union: x is the least of 0, 10 and -5, while y and z stay at 0 because
    // both boxes lie above it there.
    expect_near(group->bounds.min, {-5, 0, 0}, 0.0f);
    expect_near(group->bounds.max, {11, 21, 31}, 0.0f);

    // With an enabled modifier the display mesh counts.
    far->modifiers.add(move_y(1.0f), false);
    // Filled by hand in place of a computed result, and far away from the base box so the two
    // cannot be confused.
    far->display_mesh = closed_box({1, 1, 1}, {2, 2, 2});
    group->update_bounds();
    // The maximum falls from {11, 21, 31}, so the box is rebuilt rather than grown. Here x 2 comes
    // from the display mesh, and y 3 and z 4 from the other child.
    expect_near(group->bounds.max, {2, 3, 4}, 0.0f);
}

// ---- state hash -----------------------------------------------------------------------------------

TEST_F(scene_object, moving_one_base_mesh_vertex_or_a_slider_by_0_05_of_an_object_with_a_stack_changes_the_state_hash)
{
    cScene_object* object = g_scene.current;
    object->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
    // Gives the masks their entries for 8 vertices and 6 faces, so bits 5 and 2 exist below. It
    // comes before the first hash so that the sizing itself cannot account for a difference.
    object->base_mesh.sync_mask_sizes();
    object->modifiers.add(move_y(1.0f), false);
    const uint32_t before = object->state_hash();
    // Hashing twice without a change must agree, or the inequalities below would prove nothing.
    EXPECT_EQ(object->state_hash(), before);

    const cVec3 kept = object->base_mesh.vertices[3].position;
    object->base_mesh.vertices[3].position.x += 0.05f;
    EXPECT_NE(object->state_hash(), before);
    // Puts back the saved value instead of subtracting 0.05, since float rounding could leave a
    // slightly different number and with it a different hash.
    object->base_mesh.vertices[3].position = kept;
    EXPECT_EQ(object->state_hash(), before);

    // A selected vertex or face changes it too.
    object->base_mesh.vertex_mask.set(5);
    EXPECT_NE(object->state_hash(), before);
    object->base_mesh.vertex_mask.reset(5);
    object->base_mesh.face_mask.set(2);
    EXPECT_NE(object->state_hash(), before);
    object->base_mesh.face_mask.reset(2);
    EXPECT_EQ(object->state_hash(), before);

    // So does a slider moved by 0.05.
    cParam_float& y = object->modifiers[0]->float_params[1];
    const float kept_y = y.get();
    y.set(kept_y + 0.05f);
    EXPECT_NE(object->state_hash(), before);
    y.set(kept_y);
    EXPECT_EQ(object->state_hash(), before);
}

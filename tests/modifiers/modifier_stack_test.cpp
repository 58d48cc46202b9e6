/*
 * Exercises the modifier stack and its linked form, which keeps a list of path-channel bytes
 * beside each modifier, one byte for each float parameter. Two small modifiers move the mesh by
 * amounts held in their float parameters, one in its gizmo frame and one in world axes, so vertex
 * positions tell which entries ran and with what values. A stack owns the modifiers added to it.
 * The fixture counts live instances of the second kind and expects none to be left after a test,
 * which also covers the clones made while stamping, copying and collapsing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "modifiers/catalogue.h"
#include "modifiers/categories.h"
#include "modifiers/modifier_stack.h"

namespace {

// Moves the whole mesh by (x, y, z) in its gizmo frame; the size scales x, y, z.
class cStack_test_move : public cMDF_category_transform {
public:
    // The limits span the whole finite float range, so no value used in these tests lies outside
    // them.
    explicit cStack_test_move(float x = 0, float y = 0, float z = 0)
    {
        set_name_and_id("Move", 5001);
        float_params.add_float_param(0, "x", x, -3.4028235e38f, 3.4028235e38f);
        float_params.add_float_param(1, "y", y, -3.4028235e38f, 3.4028235e38f);
        float_params.add_float_param(2, "z", z, -3.4028235e38f, 3.4028235e38f);
    }
    cModificator* clone() const override { return new cStack_test_move(*this); }
    // Scales the three values and not a single size parameter, which is why a stamp of size 2
    // doubles the whole move.
    void scale_size_params(float factor) override
    {
        for (cParam_float& p : float_params.records) p.set(p.get() * factor);
    }
    void apply(cMesh& mesh) override
    {
        // The indices follow the order in which the constructor added x, y and z.
        mesh.translate_in_frame(float_params[0].get(), float_params[1].get(), float_params[2].get(), gizmo);
        mesh.vbo_current = 0;
    }
};

// Moves the mesh by (f0, f1, 0) in world axes; set_height stores f1. Counts
// its live instances, so a test sees every clone deleted.
class cStack_test_shift : public cMDF_category_mesh {
public:
    // Shared by all tests in this file, so the fixture sets it back to 0 before each one.
    static inline int live = 0;

    // extra_floats lengthens the parameter list and with it the link list, to 2 + extra_floats
    // bytes. Tests use that length to tell whose links they are looking at.
    explicit cStack_test_shift(int32_t kind_id = 9001, float shift = 1.0f, int extra_floats = 0)
    {
        ++live;
        set_name_and_id("Shift", kind_id);
        float_params.add_float_param(0, "shift", shift, -100.0f, 100.0f);
        float_params.add_float_param(1, "height", 0.0f, -100.0f, 100.0f);
        for (int k = 0; k < extra_floats; ++k)
            float_params.add_float_param(static_cast<uint32_t>(2 + k), "extra", 1.0f, 0.0f, 10.0f);
    }
    // Written out because clone goes through it. An implicit copy constructor would not count,
    // while the destructor would still subtract, and the total would fall below zero.
    cStack_test_shift(const cStack_test_shift& o) : cMDF_category_mesh(o) { ++live; }
    ~cStack_test_shift() override { --live; }
    cModificator* clone() const override { return new cStack_test_shift(*this); }
    // Stores into parameter 1, which apply uses as the y move, so a height passed to a stamp shows
    // up as y.
    void set_height(float height) override { float_params[1].set(height); }
    void apply(cMesh& mesh) override
    {
        mesh.translate({float_params[0].get(), float_params[1].get(), 0.0f});
        mesh.vbo_current = 0;
    }
};

// Makes vertices without faces, which is enough for modifiers that only translate.
cMesh points_mesh(const std::vector<cVec3>& points)
{
    cMesh m;
    for (const cVec3& p : points) {
        cMesh_vertex v{};
        v.init_pos(p);
        m.add_vertex(v);
    }
    return m;
}

// Compares axis by axis; a tolerance of 0 asks for exact equality.
void expect_near(const cVec3& a, const cVec3& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Turned about three axes and moved off the origin, so mixing up frame and world axes, or adding
// the frame's origin by mistake, changes the result.
cCoord_frame turned_frame()
{
    cCoord_frame f;
    f.rotate_own_axes(20.0f, 35.0f, 50.0f);
    f.translate({3.0f, -2.0f, 1.0f});
    return f;
}

// The main rule of the linked stack: links holds one list per modifier. A failed ASSERT in a
// helper leaves only the helper, so the calling test goes on.
void expect_links_match(const Modificator_List_with_links& s)
{
    ASSERT_EQ(s.links.size(), s.modifiers.size());
}

class modifier_stack : public ::testing::Test {
protected:
    void SetUp() override { cStack_test_shift::live = 0; }
    // Runs after the test body has returned, when its local stacks and smart pointers are already
    // destroyed. Any instance still counted has lost its owner.
    void TearDown() override { EXPECT_EQ(cStack_test_shift::live, 0) << "a modifier was leaked"; }
};

// ---- stamps and links -------------------------------------------------------------

TEST_F(modifier_stack, linked_move_stamp_moves_by_size_times_linked_channel_along_frame_x)
{
    Modificator_List_with_links stack;
    stack.add(new cStack_test_move(1.0f, 0.0f, 0.0f), false);
    // The arguments are the modifier's index, the float parameter's index and the channel byte.
    stack.set_link(0, 0, static_cast<uint8_t>(ePath_channel::pressure));
    // Both hashes are taken before the stamp and compared after it, to show that placing, sizing
    // and linking happen on a clone.
    const uint32_t stack_hash = stack.change_hash();
    const uint32_t stored_hash = stack[0]->change_hash();

    cPath_point point;
    point.channel(ePath_channel::pressure) = 0.5f;
    const cCoord_frame frame = turned_frame();
    const std::vector<cVec3> start = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 2}};
    cMesh mesh = points_mesh(start);
    stack.apply_stamp(mesh, frame, 2.0f, point);

    const cVec3 x = frame.x_axis(1.0f);  // 1 x 2 (size) x 0.5 (pressure) = 1 along X
    for (size_t i = 0; i < start.size(); ++i) expect_near(mesh.vertices[i].position, start[i] + x);
    EXPECT_EQ(stack[0]->float_params[0].get(), 1.0f);
    EXPECT_EQ(stack[0]->change_hash(), stored_hash);
    EXPECT_EQ(stack.change_hash(), stack_hash);
    // The frame was given to the clone's gizmo; the stored gizmo stays as it was.
    EXPECT_TRUE(stack[0]->gizmo.is_identity());
}

TEST_F(modifier_stack, stamp_with_const_links_uses_stored_values_and_skips_disabled)
{
    Modificator_List_with_links stack;
    stack.add(new cStack_test_shift(9001, 1.5f), false);
    // The large shift would stand out in the sum if the disabled entry ran.
    stack.add(new cStack_test_shift(9002, 100.0f), false);
    stack[1]->enabled = 0;
    cPath_point point;
    point.set_channels(0.25f, false);  // const stays 1
    cMesh mesh = points_mesh({{0, 0, 0}});
    // The new links are 0, which names the const channel, so the shift is multiplied by 1 and not
    // by 0.25.
    stack.apply_stamp(mesh, cCoord_frame(), 2.0f, point);
    // Shift has no size parameter: 1.5 as stored; the disabled one did nothing.
    expect_near(mesh.vertices[0].position, {1.5f, 0, 0});
}

TEST_F(modifier_stack, stamp_passes_the_height_only_when_one_is_given)
{
    Modificator_List_with_links stack;
    stack.add(new cStack_test_shift(9001, 0.0f), false);
    cPath_point point;
    cMesh mesh = points_mesh({{0, 0, 0}});
    // The height goes in by pointer, and leaving it out means that set_height is not called. The
    // first stamp moves y by 4 and the second by 0. If the height had stuck to the stored
    // modifier, y would end at 8.
    const float height = 4.0f;
    stack.apply_stamp(mesh, cCoord_frame(), 1.0f, point, &height);
    expect_near(mesh.vertices[0].position, {0, 4, 0});
    stack.apply_stamp(mesh, cCoord_frame(), 1.0f, point);
    expect_near(mesh.vertices[0].position, {0, 4, 0});
    EXPECT_EQ(stack[0]->float_params[1].get(), 0.0f);
}

TEST_F(modifier_stack, link_values_read_the_channel_each_byte_names)
{
    cPath_point point;
    // Channel c gets 0.5 + 0.25 x c. For c = 3 that is 1.25, and x becomes 2 x 1.25 = 2.5.
    for (int c = 0; c < k_path_channel_count; ++c) point.channels[c] = 0.5f + 0.25f * static_cast<float>(c);
    // Channel 0 is the const channel, so it is put back to 1.
    point.channels[0] = 1.0f;
    for (int c = 0; c < k_path_channel_count; ++c) {
        cStack_test_move m(2.0f, 3.0f, 4.0f);
        // Two bytes for three parameters: the first varies, the second names const, and the third
        // parameter must be left alone because the list ends before it.
        apply_link_values(m, point, {static_cast<uint8_t>(c), 0});
        EXPECT_FLOAT_EQ(m.float_params[0].get(), 2.0f * point.channels[c]) << "channel " << c;
        EXPECT_EQ(m.float_params[1].get(), 3.0f);
        EXPECT_EQ(m.float_params[2].get(), 4.0f);  // no byte for it
    }
}

TEST_F(modifier_stack, link_byte_above_nine_is_refused_and_acts_as_const)
{
    Modificator_List_with_links stack;
    stack.add(new cStack_test_move(1.0f, 1.0f, 1.0f), false);
    // 9 is the last byte accepted and 10 the first refused. The other cases step just outside the
    // valid indices: the move has parameters 0 to 2 and is the only entry, so parameter 3,
    // modifier 1 and -1 for either must be ignored.
    struct Case {
        int modifier, param;
        uint8_t byte;
        bool stored;
    } cases[] = {
        {0, 0, 200, false}, {0, 0, 10, false}, {0, 0, 9, true},  {0, 2, 3, true},
        {0, 3, 3, false},   {0, -1, 3, false}, {1, 0, 3, false}, {-1, 0, 3, false},
    };
    for (const Case& c : cases) {
        // Cleared before each case, so a nonzero byte afterwards can only come from this set_link
        // call.
        std::fill(stack.links[0].begin(), stack.links[0].end(), uint8_t{0});
        stack.set_link(c.modifier, c.param, c.byte);
        const std::vector<uint8_t>& l = stack.links[0];
        const bool changed = std::any_of(l.begin(), l.end(), [](uint8_t b) { return b != 0; });
        EXPECT_EQ(changed, c.stored) << c.modifier << " " << c.param << " " << int{c.byte};
        if (c.stored) {
            EXPECT_EQ(l[static_cast<size_t>(c.param)], c.byte);
        }
    }

    // A byte that came in some other way names no channel: the value stays.
    stack.links[0] = {200, 255, 12};
    cPath_point point;
    // Setting the channels to 0.5 means that a byte wrongly resolved to one of them would halve a
    // value and be noticed.
    point.set_channels(0.5f, false);
    stack.apply_link_values(point);
    for (uint32_t j = 0; j < 3; ++j) EXPECT_EQ(stack[0]->float_params[j].get(), 1.0f);

    Modificator_List plain;
    plain.add(new cStack_test_move(1.0f), false);
    plain.select_last();
    // The plain stack takes the same call but keeps no links, so it does nothing and both queries
    // answer null.
    plain.set_link(0, 0, 3);
    EXPECT_EQ(plain.selected_links(), nullptr);
    EXPECT_EQ(plain.links_of(0), nullptr);
}

// Unlike a stamp, this writes into the stack's own entries and the new values stay there. The
// second parameter of the move becomes 2 x 3 = 6 and the shift 2 x 0.5 = 1, while an unlinked
// value is multiplied by const.
TEST_F(modifier_stack, stored_link_values_apply_to_the_stored_modifiers)
{
    Modificator_List_with_links stack;
    stack.add(new cStack_test_move(2.0f, 2.0f, 2.0f), false);
    stack.add(new cStack_test_shift(9001, 2.0f), false);
    stack.set_link(0, 1, static_cast<uint8_t>(ePath_channel::speed));
    stack.set_link(1, 0, static_cast<uint8_t>(ePath_channel::mid));
    cPath_point point;
    point.channel(ePath_channel::speed) = 3.0f;
    point.channel(ePath_channel::mid) = 0.5f;
    stack.apply_link_values(point);
    EXPECT_EQ(stack[0]->float_params[0].get(), 2.0f);
    EXPECT_EQ(stack[0]->float_params[1].get(), 6.0f);
    EXPECT_EQ(stack[1]->float_params[0].get(), 1.0f);
}

// ---- adding, removing, collapsing ------------------------------------------------------

TEST_F(modifier_stack, add_sets_frozen_in_plain_stacks_and_zero_links_in_linked_ones)
{
    Modificator_List plain;
    // In a plain stack the second argument becomes the frozen flag.
    plain.add(new cStack_test_shift(1), true);
    plain.add(new cStack_test_shift(2), false);
    plain.add_first(new cStack_test_shift(3), true);
    // A null modifier is ignored at either end and leaves no empty entry.
    plain.add(nullptr, true);
    plain.add_first(nullptr, true);
    ASSERT_EQ(plain.count(), 3);
    EXPECT_EQ(plain[0]->id, 3);
    EXPECT_EQ(plain[0]->frozen, 1);
    EXPECT_EQ(plain[1]->frozen, 1);
    EXPECT_EQ(plain[2]->frozen, 0);
    EXPECT_EQ(plain.last_modifier(), plain[2]);

    Modificator_List_with_links linked;
    // The linked stack ignores the flag and leaves its entries unfrozen.
    linked.add(new cStack_test_shift(1, 1.0f, 3), true);
    linked.add_first(new cStack_test_move(), true);
    linked.add(nullptr, false);
    expect_links_match(linked);
    ASSERT_EQ(linked.count(), 2);
    EXPECT_EQ(linked[0]->id, 5001);
    // add_first must put the new link list in front as well: 3 zeros for the move, then 2 + 3 = 5
    // for the shift that was added earlier.
    EXPECT_EQ(linked.links[0], std::vector<uint8_t>(3, 0));
    EXPECT_EQ(linked.links[1], std::vector<uint8_t>(5, 0));
    EXPECT_EQ(linked[0]->frozen, 0);
    EXPECT_EQ(linked[1]->frozen, 0);
}

TEST_F(modifier_stack, remove_selected_keeps_the_index_at_zero_and_steps_back_elsewhere)
{
    // Removing entry 0 keeps index 0, so the next entry moves into the selection. Removing entry 1
    // of ids 1, 2, 3 steps back to index 0, which is id 1. An index past the end removes nothing
    // and stays. Removing the sole entry leaves index 0 on an empty stack, so selected_modifier
    // has to check the count.
    struct Case {
        int count;
        uint8_t selected;
        int count_after;
        uint8_t selected_after;
        int32_t id_selected_after;  // 0: nothing selected
    } cases[] = {
        {3, 0, 2, 0, 2}, {3, 1, 2, 0, 1}, {3, 2, 2, 1, 2}, {3, 3, 3, 3, 0}, {3, 255, 3, 255, 0}, {1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Modificator_List_with_links s;
        for (int i = 1; i <= c.count; ++i) {
            // The id doubles as the number of extra floats, so an entry with id n must own n + 2
            // link bytes.
            s.add(new cStack_test_shift(i, 1.0f, i), false);
        }
        s.selected = c.selected;
        s.remove_selected();
        expect_links_match(s);
        EXPECT_EQ(s.count(), c.count_after);
        EXPECT_EQ(s.selected, c.selected_after);
        const cModificator* m = s.selected_modifier();
        EXPECT_EQ(m ? m->id : 0, c.id_selected_after) << int{c.selected};
        // Matches each link list to its modifier by length; erasing the wrong list would keep the
        // counts equal but fail here.
        for (int i = 0; i < s.count(); ++i) EXPECT_EQ(s.links[static_cast<size_t>(i)].size(), size_t(2 + s[i]->id));
    }
}

// Unfrozen entries are applied in place and then removed, a disabled one is removed without being
// applied, and a frozen one is skipped and kept. The shifts are powers of ten, so the sum tells
// which ran: 1 + 100 = 101, without the frozen 10 and the disabled 1000.
TEST_F(modifier_stack, collapse_applies_unfrozen_and_keeps_a_frozen_middle_entry_with_its_links)
{
    Modificator_List_with_links s;
    s.add(new cStack_test_shift(1, 1.0f), false);
    s.add(new cStack_test_shift(2, 10.0f, 1), false);
    s.add(new cStack_test_shift(3, 100.0f), false);
    s.add(new cStack_test_shift(4, 1000.0f), false);
    s[1]->frozen = 1;
    s[3]->enabled = 0;
    // Entries that will vanish get links too, so a list left behind or shifted by one would not
    // equal {2, 0, 7} below.
    s.set_link(0, 0, 4);
    s.set_link(1, 0, 2);
    s.set_link(1, 2, 7);
    s.set_link(2, 1, 9);
    cMesh mesh = points_mesh({{0, 0, 0}});
    s.collapse(mesh);
    expect_near(mesh.vertices[0].position, {101, 0, 0});
    ASSERT_EQ(s.count(), 1);
    expect_links_match(s);
    EXPECT_EQ(s[0]->id, 2);
    EXPECT_EQ(s.links[0], (std::vector<uint8_t>{2, 0, 7}));
    EXPECT_EQ(s.selected, 0);
}

TEST_F(modifier_stack, collapse_of_an_all_frozen_stack_changes_only_the_selection)
{
    Modificator_List s;
    s.add(new cStack_test_shift(1), true);
    s.add(new cStack_test_shift(2), true);
    // Starting with nothing selected shows that collapse itself selects the last remaining entry,
    // index 1 here.
    s.select_none();
    cMesh mesh = points_mesh({{1, 2, 3}});
    s.collapse(mesh);
    expect_near(mesh.vertices[0].position, {1, 2, 3}, 0.0f);
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(s.selected, 1);

    // With no frozen entry the stack ends up empty and nothing is selected. The default shift of 1
    // takes x from 1 to 2 on the same mesh.
    Modificator_List none;
    none.add(new cStack_test_shift(1), false);
    none.collapse(mesh);
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(none.selected, k_no_selection);
    expect_near(mesh.vertices[0].position, {2, 2, 3}, 0.0f);
}

TEST_F(modifier_stack, delete_all_empties_the_stack_and_selects_nothing)
{
    Modificator_List_with_links s;
    s.add(new cStack_test_shift(1), false);
    s.add(new cStack_test_shift(2), false);
    s.select_last();
    s.delete_all();
    EXPECT_EQ(s.count(), 0);
    EXPECT_TRUE(s.links.empty());
    EXPECT_EQ(s.selected, k_no_selection);
    EXPECT_EQ(s.last_modifier(), nullptr);
    // An empty stack has no last index, so this must answer with no selection and not with 0.
    s.select_last();
    EXPECT_EQ(s.selected, k_no_selection);
}

TEST_F(modifier_stack, linked_stack_deleted_through_a_base_pointer_frees_everything)
{
    // Deleting through the base type needs a virtual destructor. The 30 extra floats give each
    // entry 32 link bytes, so both lists hold memory that must be released.
    Modificator_List* s = new Modificator_List_with_links();
    s->add(new cStack_test_shift(1, 1.0f, 30), false);
    s->add(new cStack_test_shift(2, 1.0f, 30), false);
    EXPECT_EQ(cStack_test_shift::live, 2);
    delete s;  // the link vectors are freed too (LeakSanitizer reports them otherwise)
    EXPECT_EQ(cStack_test_shift::live, 0);
}

// ---- lookups and selection -----------------------------------------------------------------

TEST_F(modifier_stack, lookups_by_id_answer_zero_and_null_for_a_missing_id)
{
    Modificator_List s;
    s.add(new cStack_test_shift(7, 1.0f), false);
    s.add(new cStack_test_shift(9, 2.0f), false);
    s.add(new cStack_test_shift(9, 3.0f), false);
    EXPECT_EQ(s.index_of_id(7), 0);
    // Two entries share id 9, and the first one is found.
    EXPECT_EQ(s.index_of_id(9), 1);
    // A missing id also gives 0, the same answer as for a match at index 0. Callers that must tell
    // the two apart can use clone_by_id, which returns null.
    EXPECT_EQ(s.index_of_id(42), 0);
    EXPECT_EQ(s.clone_by_id(42), nullptr);
    std::unique_ptr<cModificator> c(s.clone_by_id(9));
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c.get(), s[1]);
    // The value 2 shows that the clone was made from the first match too.
    EXPECT_EQ(c->float_params[0].get(), 2.0f);

    EXPECT_EQ(s.clone_selected(), nullptr);
    // One past the last of three entries. The index can be set freely, so lookups check it against
    // the count.
    s.selected = 3;
    EXPECT_EQ(s.selected_modifier(), nullptr);
    EXPECT_EQ(s.clone_selected(), nullptr);
    s.select_last();
    EXPECT_EQ(s.selected, 2);
    std::unique_ptr<cModificator> sel(s.clone_selected());
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->float_params[0].get(), 3.0f);
    s.select_none();
    EXPECT_EQ(s.selected, k_no_selection);
}

TEST_F(modifier_stack, selected_links_follow_the_selection)
{
    Modificator_List_with_links s;
    s.add(new cStack_test_shift(1, 1.0f, 0), false);
    s.add(new cStack_test_shift(2, 1.0f, 4), false);
    EXPECT_EQ(s.selected_links(), nullptr);
    s.select_last();
    ASSERT_NE(s.selected_links(), nullptr);
    // The address is that of the stored list and not of a copy, so edits through the pointer
    // change the stack. It follows vector rules: adding or removing entries may invalidate it.
    EXPECT_EQ(s.selected_links(), &s.links[1]);
    EXPECT_EQ(s.links_of(0), &s.links[0]);
    EXPECT_EQ(s.links_of(2), nullptr);
    EXPECT_EQ(s.links_of(-1), nullptr);
    s.selected = 2;
    EXPECT_EQ(s.selected_links(), nullptr);
}

// An enabled entry counts as a generator either by its own id, as with 8006, or through the create
// category as its parent. Disabled entries are passed over.
TEST_F(modifier_stack, enabled_generator_and_duplicate_queries)
{
    Modificator_List s;
    EXPECT_FALSE(s.has_enabled_modifier());
    EXPECT_FALSE(s.has_enabled_generator());
    EXPECT_FALSE(s.has_duplicate_ids());
    s.add(new cStack_test_shift(8006), false);  // "Bolts" by id, though of the Mesh category
    s[0]->enabled = 0;
    s.add(new cStack_test_move(), false);
    EXPECT_TRUE(s.has_enabled_modifier());
    EXPECT_FALSE(s.has_enabled_generator());
    s[0]->enabled = 1;
    EXPECT_TRUE(s.has_enabled_generator());
    s[0]->enabled = 0;
    auto* create = new cStack_test_shift(1004);
    // Overwrites the parent that the Mesh category set, so that this entry qualifies through its
    // parent.
    create->parent_id = category_create;
    s.add(create, false);
    EXPECT_TRUE(s.has_enabled_generator());
    EXPECT_FALSE(s.has_duplicate_ids());
    // Same id as the move at index 1. The kinds differ, but only ids are compared.
    s.add(new cStack_test_shift(5001), false);
    EXPECT_TRUE(s.has_duplicate_ids());
    for (cModificator* m : s.modifiers) m->enabled = 0;
    EXPECT_FALSE(s.has_enabled_modifier());
    EXPECT_FALSE(s.has_enabled_generator());
}

// ---- copies -------------------------------------------------------------------------------

TEST_F(modifier_stack, copies_are_deep_for_both_forms)
{
    Modificator_List_with_links a;
    a.add(new cStack_test_shift(1, 1.0f, 1), false);
    a.add(new cStack_test_move(1, 2, 3), false);
    a.set_link(0, 2, 5);
    a.selected = 1;
    const uint32_t hash = a.change_hash();

    Modificator_List_with_links by_ctor(a);
    Modificator_List_with_links by_assign;
    // Gives the target an entry of its own, which assignment has to delete; otherwise the live
    // count would be off at the end.
    by_assign.add(new cStack_test_shift(77), false);
    by_assign = a;
    Modificator_List_with_links by_copy_from;
    by_copy_from.copy_from(a);
    // Each copy is changed at the end of its turn, and the next must still match the original
    // hash, so the copies share nothing with one another either.
    for (Modificator_List_with_links* c : {&by_ctor, &by_assign, &by_copy_from}) {
        expect_links_match(*c);
        ASSERT_EQ(c->count(), 2);
        EXPECT_EQ(c->selected, 1);
        EXPECT_EQ(c->links, a.links);
        EXPECT_EQ(c->change_hash(), hash);
        for (int i = 0; i < 2; ++i) EXPECT_NE((*c)[i], a[i]);
        (*c)[1]->float_params[0].set(50.0f);
        c->links[0][2] = 1;
    }
    EXPECT_EQ(a[1]->float_params[0].get(), 1.0f);
    EXPECT_EQ(a.links[0][2], 5);
    EXPECT_EQ(a.change_hash(), hash);

    // Deleting the old entries before cloning from the source would leave nothing to copy here.
    by_assign = by_assign;  // self-assignment keeps the contents
    EXPECT_EQ(by_assign.count(), 2);

    Modificator_List plain(a);  // slicing copy of the modifiers only
    ASSERT_EQ(plain.count(), 2);
    EXPECT_NE(plain[0], a[0]);
    // A plain source has no links, so zero lists are made to fit: the shift has 2 + 1 parameters
    // and the move 3.
    Modificator_List_with_links from_plain;
    from_plain.copy_from(plain);
    expect_links_match(from_plain);
    EXPECT_EQ(from_plain.links[0], std::vector<uint8_t>(3, 0));
    EXPECT_EQ(from_plain.links[1], std::vector<uint8_t>(3, 0));
}

TEST_F(modifier_stack, swap_exchanges_modifiers_links_and_selection)
{
    Modificator_List_with_links a, b;
    a.add(new cStack_test_shift(1, 1.0f, 2), false);
    a.set_link(0, 3, 6);
    a.selected = 0;
    b.add(new cStack_test_shift(2), false);
    b.add(new cStack_test_shift(3), false);
    // Kept to show that swap hands over the same object and does not clone it.
    cModificator* first_of_a = a[0];
    a.swap(b);
    expect_links_match(a);
    expect_links_match(b);
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(b[0], first_of_a);
    EXPECT_EQ(b.links[0][3], 6);
    // b had nothing selected, and that state moves across with the rest.
    EXPECT_EQ(a.selected, k_no_selection);
    EXPECT_EQ(b.selected, 0);

    // Modifiers arriving from a plain stack bring no links, so b must drop its old list with the 6
    // in it and make zero lists for the three newcomers.
    Modificator_List plain;
    plain.add(new cStack_test_shift(4, 1.0f, 1), false);
    plain.add(new cStack_test_shift(5), false);
    plain.add(new cStack_test_shift(6), false);
    b.swap(plain);
    expect_links_match(b);
    EXPECT_EQ(b.count(), 3);
    EXPECT_EQ(b.links[0], std::vector<uint8_t>(3, 0));
    EXPECT_EQ(plain.count(), 1);
}

// ---- evaluation and gizmos ----------------------------------------------------------------

TEST_F(modifier_stack, apply_copies_leave_the_stored_modifiers_untouched)
{
    // The second entry is disabled in both runs; its 10 would show at once if a copy of it were
    // applied.
    Modificator_List s;
    s.add(new cStack_test_move(1, 0, 0), false);
    s.add(new cStack_test_shift(9001, 10.0f), false);
    s[1]->enabled = 0;
    const uint32_t hash = s.change_hash();

    cMesh mesh = points_mesh({{0, 0, 0}});
    s.apply_copies(mesh);
    expect_near(mesh.vertices[0].position, {1, 0, 0});  // the default gizmo moves in world axes

    const cCoord_frame frame = turned_frame();
    cMesh placed = points_mesh({{0, 0, 0}});
    // The frame and size go to the copies before they run: 1 x 3 along the frame's x axis.
    s.apply_copies_at(placed, frame, 3.0f);
    expect_near(placed.vertices[0].position, frame.x_axis(3.0f));
    EXPECT_EQ(s.change_hash(), hash);
    EXPECT_TRUE(s[0]->gizmo.is_identity());
}

// The factor reaches float parameters whether or not they are a size. A bound parameter has its
// value outside the modifier, so that variable changes as well, from 2 to 4.
TEST_F(modifier_stack, scale_float_params_scales_every_value_through_its_pointer)
{
    float bound = 2.0f;
    Modificator_List s;
    s.add(new cStack_test_move(1, -2, 0.5f), false);
    s.add(new cStack_test_shift(9001, 3.0f), false);
    s[1]->float_params.add_bound_float_param("bound", &bound, 0.0f, 10.0f);
    s.scale_float_params(2.0f);
    EXPECT_EQ(s[0]->float_params[0].get(), 2.0f);
    EXPECT_EQ(s[0]->float_params[1].get(), -4.0f);
    EXPECT_EQ(s[0]->float_params[2].get(), 1.0f);
    EXPECT_EQ(s[1]->float_params[0].get(), 6.0f);
    EXPECT_EQ(bound, 4.0f);
}

TEST_F(modifier_stack, gizmo_frames_follow_moves_then_rotations_then_scales_in_the_reference_frame)
{
    Modificator_List s;
    s.add(new cStack_test_move(), false);
    s.add(new cStack_test_shift(), false);
    cCoord_frame placed;
    placed.translate({0, 0, 5});
    // Overwrites the gizmo of each entry with the given frame, so it also serves below to start
    // each case afresh.
    s.set_gizmo_frames(placed);
    for (const cModificator* m : s.modifiers) expect_near(m->gizmo.origin, {0, 0, 5}, 0.0f);

    // The default reference frame's X is world -X.
    const cCoord_frame reference;
    s.set_gizmo_frames(reference);
    // After the reference frame come the move, the angles in degrees and the scale factors.
    s.transform_gizmo_frames(reference, {1, 0, 0}, {0, 0, 0}, {2, 1, 1});
    for (const cModificator* m : s.modifiers) {
        expect_near(m->gizmo.origin, {-2, 0, 0});  // moved to -1, then scaled by 2 about the origin
        expect_near(m->gizmo.x_end - m->gizmo.origin, {-2, 0, 0});  // along the scaled axis
        expect_near(m->gizmo.z_end - m->gizmo.origin, {0, 0, 1});
    }

    s.set_gizmo_frames(reference);
    // The move takes the origin to -1 on x, and the quarter turn then carries it onto the y axis.
    // Turning first would leave it on the x axis.
    s.transform_gizmo_frames(reference, {1, 0, 0}, {0, 0, 90}, {1, 1, 1});
    for (const cModificator* m : s.modifiers) {
        // Moved first, then turned a quarter about the reference Z axis.
        EXPECT_NEAR(m->gizmo.origin.x, 0.0f, 1e-5f);
        // The absolute value leaves the direction of the turn open.
        EXPECT_NEAR(std::fabs(m->gizmo.origin.y), 1.0f, 1e-5f);
        EXPECT_NEAR(m->gizmo.origin.z, 0.0f, 1e-5f);
    }

    // A reference that is one of the gizmos is read before anything moves:
    // both scale about the reference origin as it was (0), not as moved (-1).
    s.set_gizmo_frames(reference);
    s.transform_gizmo_frames(s[0]->gizmo, {1, 0, 0}, {0, 0, 0}, {2, 1, 1});
    for (const cModificator* m : s.modifiers) expect_near(m->gizmo.origin, {-2, 0, 0});
}

// ---- the catalogue --------------------------------------------------------------------------

TEST_F(modifier_stack, populated_stack_holds_every_listed_kind_in_slot_order_unfrozen)
{
    // The expected order is built here from the table of kinds, leaving out those without a
    // positive slot, so the test follows the table when kinds are added.
    std::vector<const cModifier_kind*> listed;
    for (const cModifier_kind& k : modifier_kinds())
        if (k.catalogue_slot > 0) listed.push_back(&k);
    // A stable sort keeps kinds with equal slots in table order.
    std::stable_sort(listed.begin(), listed.end(),
                     [](const cModifier_kind* a, const cModifier_kind* b) { return a->catalogue_slot < b->catalogue_slot; });
    // The argument asks for a filled stack; without it the stack starts empty, as the last check
    // shows.
    Modificator_List catalogue(true);
    ASSERT_EQ(catalogue.count(), static_cast<int>(listed.size()));
    for (size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(catalogue[static_cast<int>(i)]->id, listed[i]->id);
        EXPECT_EQ(catalogue[static_cast<int>(i)]->frozen, 0);
    }
    EXPECT_EQ(catalogue.selected, k_no_selection);
    EXPECT_EQ(Modificator_List().count(), 0);
}

} // namespace

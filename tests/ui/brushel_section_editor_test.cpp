// The section editor: adding points with clicks (the 64-point limit, the
// nearest segment), moving them (grid snap with ties toward zero, the pull
// onto the unit circle), deleting them, the mirrors, the element's identity
// (type id, drop text, drag source, clone) and the brush-form mode's click.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "brushes/brush_library.h"
#include "mesh/mesh.h"
#include "ui/element/ui_host.h"
#include "ui/elements/brush_section_editor.h"
#include "ui/panel/panel_columns.h"
#include "support/ui_widget_fixture.h"
#include "ui/brushel_bound_form.h"

namespace {

// Drives one section editor through clicks, frames and direct calls, and checks the ring of points
// it edits. The editor holds a pointer to the fixture's mesh, so a test acts on the editor and
// reads the result from the mesh's vertices. Its change action runs count_change, so g_changes
// tells how many edits were announced, which can differ from the number of points gained. Left
// clicks go through handle_mouse, the right and middle buttons through draw. The last tests bind
// the editor to a brush form, whose kind decides between adding a point and toggling a column.
int g_changes = 0;
// A plain function carries no state, so the counter sits at namespace scope and SetUp zeroes it
// for each test.
void count_change() { ++g_changes; }

// A 200 x 200 editor at the origin: centre (100, 100), 74 pixels a unit.
class SectionEditorTest : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        g_changes = 0;
        editor.section = &ring;
        editor.change_action = make_function_action(count_change);
    }

    void click(int px, int py)
    {
        // The press places the pointer and makes a click pending; the release lets the next call
        // count as a new click.
        pointer.press(px, py);
        editor.handle_mouse();
        pointer.release();
    }
    // Takes editor units directly, so a test can use positions that fall on no whole pixel. The
    // mirrors and the choice of segment still apply.
    void add(float px, float py) { editor.add_point({px, py, 0.0f}); }
    cVec3 point(int i) const { return ring.vertices[static_cast<size_t>(i)].position; }

    // Declared before the editor that points to it, so it is destroyed after it.
    cMesh ring;
    uie_br_section_editor editor{0, 0, 200, 200, "Section", "Draw the section"};
};

void expect_point(const cVec3& p, float ex, float ey)
{
    EXPECT_FLOAT_EQ(p.x, ex);
    EXPECT_FLOAT_EQ(p.y, ey);
    EXPECT_EQ(p.z, 0.0f);
}

}  // namespace

TEST_F(SectionEditorTest, clicks_add_points_at_the_click_until_sixty_four)
{
    click(50, 60);  // (-50 / 74, -40 / 74)
    ASSERT_EQ(editor.point_count(), 1);
    expect_point(point(0), -0.6756757f, -0.5405405f);
    EXPECT_EQ(g_changes, 1);
    click(137, 100);
    ASSERT_EQ(editor.point_count(), 2);
    expect_point(point(1), 0.5f, 0.0f);

    // Two points exist already, so these 62 clicks fill the ring exactly. They lie on a lattice 20
    // pixels apart, the last one, i = 63, at (160, 160).
    for (int i = 2; i < 64; ++i) click(20 + (i % 8) * 20, 20 + (i / 8) * 20);
    ASSERT_EQ(editor.point_count(), 64);
    EXPECT_EQ(g_changes, 64);
    // Still inside the editor and on no earlier click, so only the limit can keep this point out.
    pointer.press(180, 180);
    EXPECT_TRUE(editor.handle_mouse());  // taken, but nothing added
    pointer.release();
    EXPECT_EQ(editor.point_count(), 64);
    EXPECT_EQ(g_changes, 64);

    editor.delete_point(10);
    EXPECT_EQ(editor.point_count(), 63);
    click(180, 180);
    EXPECT_EQ(editor.point_count(), 64);
}

TEST_F(SectionEditorTest, a_point_goes_after_the_nearest_ring_segment_and_the_first_of_equal_ones)
{
    // Two points: the one segment and its closing twin are equally near to
    // (1, 1), so it goes after the first point.
    add(-1, -1);
    add(1, -1);
    add(1, 1);
    ASSERT_EQ(editor.point_count(), 3);
    expect_point(point(1), 1, 1);
    expect_point(point(2), 1, -1);

    // The diamond (0, -1), (1, 0), (0, 1), (-1, 0): (0.6, 0.6) lies 0.14 from
    // segment 1 and at least 0.7 from the others.
    ring.vertices.clear();
    for (const cVec3& p : {cVec3{0, -1, 0}, cVec3{1, 0, 0}, cVec3{0, 1, 0}, cVec3{-1, 0, 0}}) {
        cMesh_vertex v;
        ring.add_vertex(v.init_pos(p));
    }
    add(0.6f, 0.6f);
    ASSERT_EQ(editor.point_count(), 5);
    expect_point(point(1), 1, 0);
    expect_point(point(2), 0.6f, 0.6f);
    expect_point(point(3), 0, 1);
    // (-0.6, -0.6) is nearest to the closing segment 4 -> 0: appended.
    add(-0.6f, -0.6f);
    ASSERT_EQ(editor.point_count(), 6);
    expect_point(point(4), -1, 0);
    expect_point(point(5), -0.6f, -0.6f);
    // The normal is the point's direction from the origin at unit length: -0.6 / 0.8485 = -0.7071.
    expect_point(ring.vertices[5].normal, -0.70710677f, -0.70710677f);
}

TEST_F(SectionEditorTest, moves_snap_to_the_grid_with_ties_toward_zero)
{
    editor.grid_on = 1;
    editor.grid_step = 0.25f;
    add(0, 0);
    // The second argument is an offset from the point's present place. Here it is 1.48 and 0.48
    // grid steps, which round to 1 and 0.
    editor.move_point(0, {0.37f, 0.12f, 0.0f});
    expect_point(point(0), 0.25f, 0.0f);

    ring.vertices.clear();
    add(0, 0);
    // -0.5 steps goes to 0 rather than -1, and 1.5 steps goes to 1 rather than 2.
    editor.move_point(0, {-0.125f, 0.375f, 0.0f});  // both ties
    expect_point(point(0), 0.0f, 0.25f);
    expect_point(ring.vertices[0].normal, 0.0f, 1.0f);
    // Two adds and two moves. Clearing the vertices bypasses the editor and is not counted.
    EXPECT_EQ(g_changes, 4);

    editor.move_point(1, {1, 1, 0});  // out of range: nothing
    editor.move_point(-1, {1, 1, 0});
    EXPECT_EQ(g_changes, 4);
    expect_point(point(0), 0.0f, 0.25f);
}

TEST_F(SectionEditorTest, without_the_grid_a_point_near_the_unit_circle_lands_on_it)
{
    add(0, 0);
    // The point is scaled back onto the circle along its own direction: 0.63 / 1.05 = 0.6 and 0.84
    // / 1.05 = 0.8.
    editor.move_point(0, {0.63f, 0.84f, 0.0f});  // 1.05 from the origin
    expect_point(point(0), 0.6f, 0.8f);
    expect_point(ring.vertices[0].normal, 0.6f, 0.8f);

    editor.move_point(0, {0.12f, 0.16f, 0.0f});  // now 1.2 away: stays
    expect_point(point(0), 0.72f, 0.96f);
}

TEST_F(SectionEditorTest, the_x_mirror_keeps_the_left_half_and_adds_its_reflection)
{
    editor.x_mirror = 1;
    // x is 50 / 74, so the mirror drops the new point, yet the change action still runs once.
    click(150, 80);  // right half: dropped at once
    EXPECT_EQ(editor.point_count(), 0);
    EXPECT_EQ(g_changes, 1);

    click(63, 80);  // (-0.5, -20 / 74)
    ASSERT_EQ(editor.point_count(), 2);
    expect_point(point(0), -0.5f, -0.2702703f);
    expect_point(point(1), 0.5f, -0.2702703f);

    // The mirror is applied again after a deletion and rebuilds this copy from point 0, so
    // deleting it has no lasting effect.
    editor.delete_point(1);  // the right-half copy comes back
    ASSERT_EQ(editor.point_count(), 2);
    expect_point(point(1), 0.5f, -0.2702703f);
}

TEST_F(SectionEditorTest, both_mirrors_drop_points_off_the_upper_left_quarter_and_on_the_axes)
{
    editor.x_mirror = 1;
    editor.y_mirror = 1;
    add(0.5f, 0.5f);
    EXPECT_EQ(editor.point_count(), 0);
    add(-0.5f, 0.0f);  // on the horizontal axis
    EXPECT_EQ(editor.point_count(), 0);

    add(-0.5f, -0.25f);
    // One point becomes four, listed in order round the outline, so neighbours in the ring are
    // also neighbours in the shape.
    ASSERT_EQ(editor.point_count(), 4);
    expect_point(point(0), -0.5f, -0.25f);
    expect_point(point(1), 0.5f, -0.25f);
    expect_point(point(2), 0.5f, 0.25f);
    expect_point(point(3), -0.5f, 0.25f);
}

TEST_F(SectionEditorTest, the_right_button_grabs_a_point_and_drags_it_until_released)
{
    add(0, 0);  // drawn at (100, 100)
    pointer.move_to(99, 99);
    pointer.press(99, 99, pointer_right);
    editor.draw();
    EXPECT_EQ(editor.selected_point, 0);
    EXPECT_EQ(g_changes, 1);

    // The point goes to the pointer's place, not by the distance moved: 37 / 74 = 0.5, while
    // adding the 38 pixels since the press would give about 0.51.
    pointer.move_to(137, 100);
    editor.draw();
    expect_point(point(0), 0.5f, 0.0f);
    EXPECT_EQ(g_changes, 2);

    pointer.release(pointer_right);
    pointer.move_to(160, 160);
    editor.draw();
    EXPECT_EQ(editor.selected_point, -1);
    expect_point(point(0), 0.5f, 0.0f);
}

TEST_F(SectionEditorTest, the_middle_button_deletes_the_point_under_the_pointer_and_clears_the_faces)
{
    add(-0.5f, -0.5f);
    add(0.5f, -0.5f);
    add(0.5f, 0.5f);
    add(-0.5f, 0.5f);
    // One quad over the four points. Its indices would no longer fit the ring once a point is
    // gone, which is why the deletion has to clear the faces.
    ring.quads = {0, 1, 2, 3};
    ASSERT_EQ(ring.face_count(), 1u);
    // The ring is (-0.5, -0.5), (-0.5, 0.5), (0.5, 0.5), (0.5, -0.5); the
    // last is drawn at (137, 63), the pointer 3 pixels up and left of it.
    pointer.move_to(134, 60);
    pointer.press(134, 60, pointer_middle);
    editor.draw();
    ASSERT_EQ(editor.point_count(), 3);
    expect_point(point(1), -0.5f, 0.5f);
    expect_point(point(2), 0.5f, 0.5f);
    EXPECT_EQ(ring.face_count(), 0u);
    EXPECT_EQ(g_changes, 5);
}

TEST_F(SectionEditorTest, a_zero_grid_step_draws_no_grid_and_moves_unsnapped)
{
    editor.grid_on = 1;
    editor.grid_step = 0.0f;
    add(0, 0);
    editor.draw();  // returns: no endless grid loop
    editor.move_point(0, {0.3f, 0.2f, 0.0f});
    expect_point(point(0), 0.3f, 0.2f);
}

TEST_F(SectionEditorTest, identity_drop_text_drag_source_and_clone)
{
    EXPECT_EQ(editor.type_id(), 12);
    text256 buffer = "old";
    EXPECT_STREQ(editor.drop_text(buffer, nullptr), "replace form");
    EXPECT_STREQ(buffer, "replace form");
    EXPECT_FALSE(editor.is_draggable());
    editor.form_bound = 1;
    EXPECT_TRUE(editor.is_draggable());
    editor.form_bound = 0;

    editor.grid_on = 1;
    editor.grid_step = 0.25f;
    editor.x_mirror = 1;
    editor.selected_point = 3;
    // The caller owns the clone, hence the delete at the end. The section pointer is copied as it
    // is, so both editors work on one ring.
    ui_element* copy = editor.clone();
    auto* twin = dynamic_cast<uie_br_section_editor*>(copy);
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->section, &ring);
    EXPECT_EQ(twin->grid_on, 1);
    EXPECT_EQ(twin->grid_step, 0.25f);
    EXPECT_EQ(twin->x_mirror, 1);
    EXPECT_EQ(twin->y_mirror, 0);
    EXPECT_EQ(twin->selected_point, 3);
    EXPECT_EQ(twin->w, 200);
    EXPECT_STREQ(twin->name(), "Section");
    EXPECT_STREQ(twin->description(), "Draw the section");
    twin->add_point({-0.5f, -0.5f, 0.0f});  // into the shared ring, mirrored, through the copied action
    EXPECT_EQ(editor.point_count(), 2);
    EXPECT_EQ(g_changes, 1);
    delete copy;
}

namespace {

class cColumn_host : public cWidget_host {
public:
    // Hands out the address of the byte itself, so the editor's toggle and the test's check use
    // the same storage.
    uint8_t* form_column_shown() override { return &shown; }
    uint8_t shown = 0;
};

// A bound editor over the current brush's first form.
class BoundSectionEditorTest : public SectionEditorTest {
protected:
    void SetUp() override
    {
        SectionEditorTest::SetUp();
        bound_.emplace();
        form_ = bound_->form;
        ASSERT_NE(form_, nullptr);
        editor.form_bound = 1;
        // Registered by the address of a fixture member, so TearDown has to take it back before
        // the fixture is destroyed.
        register_exclusive_item(&column.shown, &auto_hide_);
    }
    void TearDown() override
    {
        unregister_exclusive_item(&column.shown);
        bound_.reset();
        SectionEditorTest::TearDown();
    }

    cColumn_host column;
    cBrush_form* form_ = nullptr;

private:
    // Optional so that the binding can begin after the base SetUp and end before the base
    // TearDown.
    std::optional<cBound_current_form> bound_;
    uint8_t auto_hide_ = 1;
};

}  // namespace

TEST_F(BoundSectionEditorTest, a_click_on_a_mesh_form_opens_the_form_column_and_a_second_closes_it)
{
    form_->byte_params[k_form_as].set(1);
    ASSERT_TRUE(editor.shows_mesh_form());
    EXPECT_FALSE(editor.edits_points());
    click(100, 100);
    EXPECT_EQ(column.shown, 1);
    EXPECT_EQ(editor.point_count(), 0);
    click(100, 100);
    EXPECT_EQ(column.shown, 0);
    EXPECT_EQ(g_changes, 0);
}

TEST_F(BoundSectionEditorTest, a_click_on_a_section_form_adds_a_point)
{
    form_->byte_params[k_form_as].set(0);
    ASSERT_FALSE(editor.shows_mesh_form());
    EXPECT_TRUE(editor.edits_points());
    click(63, 100);
    ASSERT_EQ(editor.point_count(), 1);
    expect_point(point(0), -0.5f, 0.0f);
    EXPECT_EQ(column.shown, 0);
}

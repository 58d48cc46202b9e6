// Drag-value buttons: the press takes the pointer capture, every frame
// applies the movement since the frame before to the camera or the
// workplane at the kind's rate, the conditions of the workplane kinds, and
// the hint bar's texts per kind.
#include <gtest/gtest.h>

#include <string>

#include "foundation/app_state_base.h"
#include "render/camera.h"
#include "render/view_controller.h"
#include "render/workplane.h"
#include "ui/panel/ui_main_base.h"
#include "ui/widgets/drag_value_button.h"
#include "support/ui_widget_fixture.h"

namespace {

// Presses and moves a simulated pointer over drag-value buttons, draws them frame by frame and
// compares the camera or the workplane with an expected state. The expected camera is a copy moved
// by direct orbit or dolly calls, so the tests fix the rate and sign of each drag and not the
// camera's own arithmetic. The buttons act on globals: the current camera, the workplane, the
// dragged element and the list of release actions. The fixture therefore saves what the tests
// alter and puts it back. This host supplies recognisable answers for the hint texts.
class cNavigation_host : public cWidget_host {
public:
    int navigation_button(int kind) override { return kind == ui_drag_pan ? 1 : 2; }
    const char* navigation_keys(int kind) override { return kind == ui_drag_orbit ? "+ alt" : ""; }
};

class DragButtonTest : public cWidget_test {
protected:
    void SetUp() override
    {
        cWidget_test::SetUp();
        // Kept as copies of the values, since the drags change the globals in place.
        saved_camera_ = current_camera();
        saved_workplane_ = g_workplane;
        const cApp_state_base& state = app_state_base();
        saved_speeds_[0] = state.orbit_speed;
        saved_speeds_[1] = state.zoom_speed;
        saved_bytes_[0] = state.link_workplane_rotation;
        saved_bytes_[1] = state.edit_position_with_workplane;
        g_release_actions.clear();
    }
    void TearDown() override
    {
        // The captured button is a local of the test body and is gone by now, so the pointer must
        // not outlive the test. The release actions are dropped here without being run.
        g_dragged_element = nullptr;
        g_release_actions.clear();
        ui_main().drag_button_kind = 0;
        current_camera() = saved_camera_;
        g_workplane = saved_workplane_;
        app_state_base().orbit_speed = saved_speeds_[0];
        app_state_base().zoom_speed = saved_speeds_[1];
        app_state_base().link_workplane_rotation = saved_bytes_[0];
        app_state_base().edit_position_with_workplane = saved_bytes_[1];
        cWidget_test::TearDown();
    }

    // A 40 x 40 button at (0, 0): pressed at (20, 20), a first frame, then
    // the pointer moved by (dx, dy) and a second frame.
    void drag(ui3_Button_to_drag_value& b, int dx, int dy)
    {
        b.w = 40;
        b.h = 40;
        // The first draw takes the capture and notes the pointer's place without moving anything;
        // the second applies just (dx, dy). The button stays pressed on return, so a test can go
        // on dragging.
        pointer.press(20, 20);
        b.draw();
        pointer.move_to(20 + dx, 20 + dy);
        b.draw();
    }

    cNavigation_host navigation;

private:
    cCamera saved_camera_;
    cWorkplane saved_workplane_;
    float saved_speeds_[2] = {};
    uint8_t saved_bytes_[2] = {};
};

void expect_same_frame(const cCoord_frame& a, const cCoord_frame& b)
{
    // Three points of each frame are compared with a tolerance of 0.001, which leaves room for
    // float rounding in the rotations.
    for (const auto& [p, q] : {std::pair{a.origin, b.origin}, std::pair{a.z_end, b.z_end}, std::pair{a.y_end, b.y_end}}) {
        EXPECT_NEAR(p.x, q.x, 1e-3f);
        EXPECT_NEAR(p.y, q.y, 1e-3f);
        EXPECT_NEAR(p.z, q.z, 1e-3f);
    }
}

} // namespace

TEST_F(DragButtonTest, each_kind_has_its_label_and_description)
{
    const struct {
        uint8_t kind;
        const char* label;
        const char* description;
    } rows[] = {
        {1, "orbit", "camera orbit"},      {2, "zoom", "camera zoom"},         {3, "pan", "camera pan"},
        {4, "pos xy", "workplane move xy"}, {5, "pos z", "workplane move z"}, {6, "angle", "workplane rotate"},
    };
    for (const auto& row : rows) {
        ui3_Button_to_drag_value b(row.kind);
        EXPECT_STREQ(b.name_text, row.label);
        EXPECT_STREQ(b.description_text, row.description);
        EXPECT_EQ(b.type_id(), 3);
        text256 buffer;
        EXPECT_STREQ(drag_kind_name(buffer, row.kind), row.description);
    }
    text256 buffer;
    // 7 and 0 lie just outside the valid kinds 1 to 6 and give an empty text.
    EXPECT_STREQ(drag_kind_name(buffer, 7), "");
    EXPECT_STREQ(drag_kind_name(buffer, 0), "");
    // The navigation scheme's button and keys, nothing for other kinds.
    EXPECT_EQ(drag_kind_button(ui_drag_pan), 1);
    EXPECT_EQ(drag_kind_button(ui_drag_orbit), 2);
    // The host would answer 2 for this kind, so the 0 shows that unknown kinds are turned away
    // before the host is asked.
    EXPECT_EQ(drag_kind_button(9), 0);
    EXPECT_STREQ(drag_kind_keys(buffer, ui_drag_orbit), "+ alt");
    EXPECT_STREQ(drag_kind_keys(buffer, 0), "");
}

TEST_F(DragButtonTest, ten_pixels_right_on_the_orbit_button_orbit_by_minus_5_degrees)
{
    app_state_base().orbit_speed = 1.0f;
    cCamera expected = current_camera();
    // Half a degree a pixel at speed 1, with the sign reversed: 10 x 0.5 = 5.
    expected.orbit(-5.0f, 0.0f);
    ui3_Button_to_drag_value b(ui_drag_orbit);
    drag(b, 10, 0);
    expect_same_frame(current_camera().frame, expected.frame);
    EXPECT_EQ(g_dragged_element, &b);
    EXPECT_EQ(ui_main().drag_button_kind, ui_drag_orbit);
}

TEST_F(DragButtonTest, ten_pixels_down_on_the_zoom_button_dolly_by_minus_3_75)
{
    app_state_base().zoom_speed = 1.0f;
    cCamera expected = current_camera();
    // 0.375 a pixel at speed 1, so 10 pixels down give -3.75.
    expected.dolly(-3.75f);
    ui3_Button_to_drag_value b(ui_drag_zoom);
    drag(b, 0, 10);
    expect_same_frame(current_camera().frame, expected.frame);
}

TEST_F(DragButtonTest, each_frame_applies_only_the_movement_since_the_last_and_outside_the_button_too)
{
    app_state_base().orbit_speed = 2.0f;  // k1 = 1
    cCamera expected = current_camera();
    expected.orbit(-10.0f, 0.0f);
    // The second move runs from (30, 20) to (60, 16), which is 30 right and 4 up. Counting from
    // the press instead would give 40 and repeat the first 10.
    expected.orbit(-30.0f, 4.0f);
    ui3_Button_to_drag_value b(ui_drag_orbit);
    drag(b, 10, 0);
    // Far outside the button: the capture keeps it acting.
    pointer.move_to(60, 16);
    b.draw();
    expect_same_frame(current_camera().frame, expected.frame);
    // The release actions hold the workplane's finish once.
    EXPECT_EQ(g_release_actions.size(), 1u);
}

TEST_F(DragButtonTest, rotating_with_lock_tilt_changes_only_the_rotation)
{
    g_workplane.lock_tilt = 1;
    // These settings are fixed as well, so the result does not depend on the workplane the fixture
    // found.
    g_workplane.lock_rotation = 0;
    g_workplane.angle_step = 0;
    g_workplane.link_rotation_to_camera = 0;
    const float tilt = g_workplane.tilt, rotation = g_workplane.rotation;
    ui3_Button_to_drag_value b(ui_drag_workplane_rotate);
    // Moves on both axes, so an unchanged tilt shows that the lock drops the vertical part.
    drag(b, 10, 10);
    EXPECT_EQ(g_workplane.tilt, tilt);
    EXPECT_FLOAT_EQ(g_workplane.rotation, rotation + 2.0f);  // 10 x 0.2
}

TEST_F(DragButtonTest, with_linked_rotation_the_rotate_button_is_inert_and_faint)
{
    app_state_base().link_workplane_rotation = 1;
    const float tilt = g_workplane.tilt, rotation = g_workplane.rotation;
    ui3_Button_to_drag_value b(ui_drag_workplane_rotate);
    // When check() is false the press takes no capture and queues no release action, so the second
    // frame has nothing to apply.
    EXPECT_FALSE(b.check());
    drag(b, 10, 10);
    EXPECT_EQ(g_workplane.tilt, tilt);
    EXPECT_EQ(g_workplane.rotation, rotation);
    EXPECT_EQ(g_dragged_element, nullptr);
    EXPECT_TRUE(g_release_actions.empty());
    // The icon at 5 % of the text colour's alpha: 255 x 0.05 = 12.
    ASSERT_FALSE(painter.sprites.empty());
    // 12.75 is cut to 12, not rounded to 13.
    EXPECT_EQ(painter.sprites.back().colour.a, 12);
    EXPECT_EQ(painter.sprites.back().row, 9);
    EXPECT_EQ(painter.sprites.back().column, 6);
}

TEST_F(DragButtonTest, the_workplane_moves_need_it_free_of_the_origin)
{
    g_workplane.fix_at_origin = 1;
    ui3_Button_to_drag_value xy(ui_drag_workplane_move_xy), z(ui_drag_workplane_move_z);
    EXPECT_FALSE(xy.check());
    EXPECT_FALSE(z.check());
    g_workplane.fix_at_origin = 0;
    EXPECT_TRUE(xy.check());
    EXPECT_TRUE(z.check());
    // Linking the rotation to the camera bars the z move alone; xy stays available.
    g_workplane.link_rotation_to_camera = 1;
    EXPECT_TRUE(xy.check());
    EXPECT_FALSE(z.check());
}

TEST_F(DragButtonTest, the_release_settles_the_workplane_move)
{
    // Starts from zero so that what the drag leaves here can come only from this test.
    g_workplane.pending_move = {0, 0, 0};
    ui3_Button_to_drag_value b(ui_drag_workplane_move_z);
    drag(b, 0, 10);
    EXPECT_NE(g_workplane.pending_move.z, 0.0f);
    ASSERT_EQ(g_release_actions.size(), 1u);
    // Running the queued action by hand stands for the release: it zeroes the pending move and
    // resets the kind that the hint bar reads.
    ui_actions_run_all(g_release_actions, true);
    EXPECT_EQ(g_workplane.pending_move, (cVec3{0, 0, 0}));
    EXPECT_EQ(ui_main().drag_button_kind, 0);
}

TEST_F(DragButtonTest, the_icon_grows_while_hovered_and_shrinks_while_dragged)
{
    ui3_Button_to_drag_value b(ui_drag_pan);
    b.w = 40;
    b.h = 40;
    const int half = ui_icon_half_size(40);
    b.draw();
    ASSERT_EQ(painter.sprites.size(), 1u);
    EXPECT_EQ(painter.sprites[0].x1 - painter.sprites[0].x0, 2 * half);
    painter.clear();
    pointer.move_to(20, 20);
    b.draw();
    // The half size is cut to a whole number before it is doubled, so the icon's width stays even.
    // A half of 15 would give 16 and then 32, not 33.
    EXPECT_EQ(painter.sprites[0].x1 - painter.sprites[0].x0, 2 * static_cast<int>(half * 1.1f));
    painter.clear();
    pointer.press(20, 20);
    // While pressed the factor is 0.9 although the pointer is still over the button, so the drag
    // takes precedence over the hover.
    b.draw();
    EXPECT_EQ(painter.sprites[0].x1 - painter.sprites[0].x0, 2 * static_cast<int>(half * 0.9f));
    // Its mouse handling: true while pressed over it.
    EXPECT_TRUE(b.handle_mouse());
}

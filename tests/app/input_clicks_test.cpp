// Clicks through the mouse callback: the press latch is set before the
// event is routed, so a widget acts on the press; the release and any drag
// after it take no second click; a text field opened by a press stays open
// through its own release and takes typed keys until Enter.
#include <gtest/gtest.h>

#include <cmath>


#include "app/input/input_callbacks.h"
#include "app/main_ui.h"
#include "input_fixture.h"
#include "render/display_frame.h"
#include "render/workplane.h"
#include "ui/panel/panel.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/number_field.h"
#include "ui/widgets/text_edit.h"

namespace {

constexpr int k_press = 0;
constexpr int k_release = 1;

class ClickTest : public cInput_test {
protected:
    void SetUp() override
    {
        cInput_test::SetUp();
        panel_.conditions.enabled = 1;
        saved_width_ = g_window_width;
        saved_height_ = g_window_height;
        g_window_width = 1920;
        g_window_height = 1080;
        saved_unit_ = ui_metrics().unit;
        ui_metrics().unit = 20;
        // A panel on top of all others: a number field row, then a text field row.
        panel_.add_section(0, "", 1, nullptr);
        panel_.add_row(ui_row_down, 2.0f, 1, -1);
        field_ = new ui3_Number_field<float>(&value_, 0.0f, 1000.0f, "Size", cUI_action(), "");
        panel_.add_element(field_);
        panel_.add_row(ui_row_down, 2.0f, 1, -1);
        text_edit_ = new uie_text_edit(0, 0, text_, true, 0, 0, false, false, ui_text_filter_none, 3, nullptr, false);
        panel_.add_element(text_edit_);
        panel_.layout();
        field_->relayout();
    }
    void TearDown() override
    {
        g_window_width = saved_width_;
        g_window_height = saved_height_;
        ui_metrics().unit = saved_unit_;
        cInput_test::TearDown();
    }
    int up_x() const { return field_->up_half.x + field_->up_half.w / 2; }
    int up_y() const { return field_->up_half.y + field_->up_half.h / 2; }

    float value_ = 100.0f;
    text256 text_ = {};
    // Registered on top of the main UI's panels while the test runs.
    cTri_UI_Panel panel_{"", "", 0, 20, 0, 10, panel_grow_downward};
    ui3_Number_field<float>* field_ = nullptr;
    uie_text_edit* text_edit_ = nullptr;

private:
    int32_t saved_unit_ = 20;
    int16_t saved_width_ = 0;
    int16_t saved_height_ = 0;
};

} // namespace

TEST_F(ClickTest, a_press_on_the_up_half_steps_at_once_and_its_release_adds_nothing)
{
    ASSERT_GT(field_->up_half.w, 2);
    ASSERT_GT(field_->up_half.h, 2);
    on_motion(up_x(), up_y());
    on_mouse(0, k_press, up_x(), up_y());
    EXPECT_FLOAT_EQ(value_, 101.0f);
    on_mouse(0, k_release, up_x(), up_y());
    EXPECT_FLOAT_EQ(value_, 101.0f);
}

TEST_F(ClickTest, a_ten_pixel_drag_and_release_over_the_half_add_no_step)
{
    const int x0 = field_->up_half.x + 2;
    ASSERT_GT(field_->up_half.w, 14);
    on_motion(x0, up_y());
    on_mouse(0, k_press, x0, up_y());
    ASSERT_FLOAT_EQ(value_, 101.0f);  // the press stepped
    for (int i = 1; i <= 10; ++i) on_motion(x0 + i, up_y());
    on_mouse(0, k_release, x0 + 10, up_y());
    EXPECT_FLOAT_EQ(value_, 101.0f);
}

TEST_F(ClickTest, a_double_press_takes_no_second_click)
{
    // A press over no element keeps its latch; a second press without any
    // event between clears it instead of setting it.
    on_motion(1900, 1000);
    on_mouse(0, k_press, 1900, 1000);
    on_mouse(0, k_press, up_x(), up_y());
    EXPECT_FLOAT_EQ(value_, 100.0f);
    on_mouse(0, k_release, up_x(), up_y());
    EXPECT_FLOAT_EQ(value_, 100.0f);
    // The next real press clicks again.
    on_mouse(0, k_press, up_x(), up_y());
    EXPECT_FLOAT_EQ(value_, 101.0f);
}

TEST_F(ClickTest, click_a_text_field_release_type_abc_enter_commits_abc)
{
    const int tx = text_edit_->x + text_edit_->w / 2, ty = text_edit_->y + text_edit_->h / 2;
    ASSERT_GT(text_edit_->w, 0);
    on_motion(tx, ty);
    on_mouse(0, k_press, tx, ty);
    EXPECT_EQ(g_active_text_edit, text_edit_);
    on_mouse(0, k_release, tx, ty);
    EXPECT_EQ(g_active_text_edit, text_edit_);  // its own release leaves it open
    for (const unsigned char c : {'a', 'b', 'c'}) {
        on_keyboard(c, 0, 0);
        on_keyboard_up(c, 0, 0);
    }
    EXPECT_EQ(g_keys_held['a'], 0);  // typed into the field, not held
    on_keyboard(13, 0, 0);
    EXPECT_EQ(g_active_text_edit, nullptr);
    EXPECT_STREQ(text_, "abc");
}

TEST_F(ClickTest, a_press_elsewhere_commits_the_open_field)
{
    g_active_text_edit = text_edit_;
    text_copy(text_, "x");
    on_mouse(0, k_press, 1900, 1000);
    EXPECT_EQ(g_active_text_edit, nullptr);
    EXPECT_STREQ(text_, "x");
}

TEST_F(ClickTest, side_buttons_are_ignored_and_wheel_buttons_take_no_latch)
{
    on_motion(up_x(), up_y());
    for (const int b : {5, 6, 7, 8}) {
        on_mouse(b, k_press, up_x(), up_y());
        on_mouse(b, k_release, up_x(), up_y());
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g_pointer_tracker.buttons[i], 0) << i;
    // A left press, then a wheel step before the routing of anything else:
    // the wheel event clears the latch.
    on_mouse(0, k_press, 1900, 1000);
    EXPECT_EQ(g_pointer_tracker.buttons[pointer_left_latch], 1);
    on_mouse(3, k_press, 1900, 1000);
    EXPECT_EQ(g_pointer_tracker.buttons[pointer_left_latch], 0);
    EXPECT_EQ(g_pointer_tracker.buttons[3], 0);
}

TEST_F(ClickTest, before_ready_no_button_is_recorded_and_nothing_clicks)
{
    g_app_ready.store(0);
    on_mouse(0, k_press, up_x(), up_y());
    EXPECT_EQ(g_pointer_tracker.buttons[pointer_left], 0);
    EXPECT_FLOAT_EQ(value_, 100.0f);
}

TEST_F(ClickTest, a_wheel_step_over_a_panel_is_left_to_the_panel)
{
    const float d = current_camera().viewing_distance();
    on_motion(up_x(), up_y());
    on_mouse(3, k_press, up_x(), up_y());
    EXPECT_EQ(g_pointer_tracker.wheel_direction, 0);  // the panel scrolls with it
    EXPECT_FLOAT_EQ(current_camera().viewing_distance(), d);
}

TEST_F(ClickTest, a_wheel_step_in_the_viewport_dollies_by_a_32nd_of_the_window_height)
{
    g_view_controller = cView_controller();
    const float d = current_camera().viewing_distance();
    // 1080 / 32 = 33 (truncated): the camera moves 33 x 1.5 / 300 of the distance.
    on_motion(1900, 1000);
    on_mouse(3, k_press, 1900, 1000);
    on_mouse(3, k_release, 1900, 1000);
    EXPECT_NEAR(current_camera().viewing_distance(), d * (1.0f - 0.165f), d * 1e-4f);
    EXPECT_EQ(g_pointer_tracker.wheel_direction, 2);
    on_mouse(4, k_press, 1900, 1000);
    EXPECT_NEAR(current_camera().viewing_distance(), d * (1.0f - 0.165f) * (1.0f + 0.165f), d * 1e-4f);
}

namespace {
// The application state's inputs asking the navigation scheme's Shift+Ctrl test.
class cAlign_inputs : public cApp_state_inputs {
public:
    bool shift_ctrl_down() override { return ::shift_ctrl_down(); }
};
} // namespace

TEST_F(ClickTest, a_shift_ctrl_click_in_the_viewport_snaps_the_view_to_the_axes_and_keeps_the_workplane)
{
    cAlign_inputs inputs;
    install_app_state_inputs(&inputs);
    g_view_controller = cView_controller();
    current_camera().orbit(20.0f, 0.0f);
    g_workplane = cWorkplane();
    g_workplane.centre = cVec3{5.0f, 5.0f, 5.0f};
    platform.async.shift = platform.async.ctrl = true;
    on_motion(1900, 1000);
    on_mouse(0, k_press, 1900, 1000);
    platform.async.shift = platform.async.ctrl = false;
    on_mouse(0, k_release, 1900, 1000);
    const float heading = current_camera().frame.z_axis(1.0f).heading_deg();
    EXPECT_NEAR(std::fmod(heading + 0.5f, 90.0f), 0.5f, 1e-3f);
    EXPECT_EQ(g_workplane.centre, (cVec3{5.0f, 5.0f, 5.0f}));
    install_app_state_inputs(nullptr);
    g_workplane = cWorkplane();
    g_view_controller = cView_controller();
}

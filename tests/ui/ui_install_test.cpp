// The toolkit installed into the renderer's frame services and the lower
// layers' UI services: the renderer's UI group answers from the toolkit.
#include <gtest/gtest.h>

#include "foundation/log.h"
#include "foundation/services.h"
#include "render/frame_services.h"
#include "support/panel_behaviour.h"
#include "ui/messages/ui_messages.h"
#include "ui/panel/ui_install.h"
#include "ui/theme/color_scheme.h"

namespace {

// Each test changes the program-wide colour scheme or the main UI and reads the result back
// through frame_services(), or posts through the lower layers' calls and reads g_ui_messages. The
// scheme, the message list and the installed services outlive a test, so SetUp starts from an
// empty list and TearDown puts the saved scheme back and detaches the services.
class ui_install : public cPanel_behaviour_test {
protected:
    void SetUp() override
    {
        cPanel_behaviour_test::SetUp();
        saved_scheme_ = g_current_color_scheme;
        g_ui_messages.clear();
        install_ui_toolkit();
    }
    void TearDown() override
    {
        // Null takes out both sets of services, while the base fixture is still up.
        install_frame_services(nullptr);
        install_ui_services(nullptr);
        g_ui_messages.clear();
        g_current_color_scheme = saved_scheme_;
        cPanel_behaviour_test::TearDown();
    }

private:
    cColor_scheme saved_scheme_;
};

TEST_F(ui_install, the_renderers_ui_group_answers_from_the_toolkit)
{
    cFrame_services& services = frame_services();
    g_current_color_scheme.background = cColor_rgba{12, 34, 56, 255};
    g_current_color_scheme.text = cColor_rgba{1, 2, 3, 4};
    EXPECT_EQ(services.background_colour(), (cColor_rgba{12, 34, 56, 255}));
    EXPECT_EQ(services.text_colour(), (cColor_rgba{1, 2, 3, 4}));
    // Still this grey with alpha 0 although the scheme's background is now 12, 34, 56: the preview
    // does not follow it.
    EXPECT_EQ(services.preview_background(), (cColor_rgba{159, 159, 159, 0}));
    main().metrics.unit = 26;
    EXPECT_EQ(services.ui_unit(), 26);
}

TEST_F(ui_install, marking_all_panels_dirty_goes_to_the_main_ui)
{
    cTri_UI_Panel a("", "", 0, 2, 0, 2);
    cTri_UI_Panel b("", "", 2, 4, 0, 2);
    a.dirty = b.dirty = 0;
    // The true call must come first, while both flags are 0; once false has set them to 1, a panel
    // marked by true would not show.
    frame_services().mark_all_dirty(true);
    EXPECT_EQ(a.dirty + b.dirty, 0);
    frame_services().mark_all_dirty(false);
    EXPECT_EQ(a.dirty, 1);
    EXPECT_EQ(b.dirty, 1);
}

TEST_F(ui_install, the_last_input_element_is_the_main_uis)
{
    cUI_rect rect;
    int type = -1;
    EXPECT_FALSE(frame_services().last_input_element(rect, type));
    ui_element e(5, 6, 7, 8);
    main().last_input_element = &e;
    main().last_input_type = 13;
    ASSERT_TRUE(frame_services().last_input_element(rect, type));
    EXPECT_EQ(rect.x, 5);
    EXPECT_EQ(rect.y, 6);
    EXPECT_EQ(rect.w, 7);
    EXPECT_EQ(rect.h, 8);
    EXPECT_EQ(type, 13);
    // e is a local, so main() must let go of its address before the scope ends.
    main().last_input_element = nullptr;
}

TEST_F(ui_install, posts_of_the_lower_layers_land_in_the_message_list)
{
    post_ui_message("Saved", 2, 4.0f);
    log_and_notify("Could not read the file", 1, 9.0f);
    const std::vector<cUI_message> list = g_ui_messages.entries();
    // Stops the test on a wrong count, as list[0] and list[1] are read next, oldest post first.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_STREQ(list[0].text, "Saved");
    EXPECT_EQ(list[0].type, 2);
    EXPECT_STREQ(list[1].text, "Could not read the file");
    EXPECT_EQ(list[1].type, 1);
}

}  // namespace

/*
 * Drives autosave_tick with chosen clock times and checks the files, messages, log text and
 * counter it leaves behind. The fixture points the global settings at a one-minute interval and
 * creates the autosave folder, so a call counts as due when its seconds are a multiple of 60.
 * Settings and counter are globals shared with other tests, so they are set before each test and
 * put back after it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "foundation/app_state_base.h"
#include "foundation/files.h"
#include "scene/autosave.h"
#include "scene/scene_document.h"
#include "support/log_capture.h"
#include "support/recorders.h"
#include "support/scene_recorders.h"
#include "support/test_meshes.h"

namespace {

class autosave : public ::testing::Test {
protected:
    autosave()
    {
        g_autosave_settings = cAutosave_settings{};
        g_autosave_settings.interval_minutes = 1;
        g_autosave_counter = 0;
        text_copy(g_scene.file_path, "/scenes/mine.obj");
        // One vertex with three different coordinates, so the saved text shows their order: (1, 2,
        // 3) is written as "v 1 3 2", with Y and Z exchanged.
        g_scene.current->base_mesh.add_vertex(vertex_at({1, 2, 3}));
        folder = std::string(app_state_base().base_folder) + "autosave/";
        mkdir(folder.c_str(), 0755);
    }
    ~autosave() override
    {
        g_autosave_settings = cAutosave_settings{};
        g_autosave_counter = 0;
    }

    cLog_capture log;
    cScene_reset reset;
    cRecording_ui_services ui;
    std::string folder;
};

} // namespace

TEST_F(autosave, ten_autosaves_reuse_nine_files)
{
    for (int64_t minute = 1; minute <= 10; ++minute) EXPECT_TRUE(autosave_tick(minute * 60, true)) << minute;
    EXPECT_EQ(dir_count_files(folder.c_str()), 9);
    for (int n = 0; n <= 8; ++n) EXPECT_TRUE(file_exists((folder + "AUTOSAVE_" + std::to_string(n) + ".obj").c_str()));
    // Saves 1 to 9 use numbers 0 to 8; the tenth wraps to 0 and leaves the counter at 1.
    EXPECT_EQ(g_autosave_counter, 1);
    EXPECT_STREQ(g_scene.file_path, "/scenes/mine.obj");

    const std::vector<cRecorded_message> messages = ui.messages();
    ASSERT_EQ(messages.size(), 10u);
    EXPECT_EQ(messages[0].text, "Autosave success to: " + folder + "AUTOSAVE_0.obj");
    EXPECT_EQ(messages[9].text, "Autosave success to: " + folder + "AUTOSAVE_0.obj");
    EXPECT_EQ(messages[9].type, k_message_success);
    EXPECT_NE(log.content().find("Autosave at600 sec\n"), std::string::npos);
    EXPECT_NE(cTemp_folder::read(folder + "AUTOSAVE_0.obj").find("\nv 1 3 2\n"), std::string::npos);
}

TEST_F(autosave, only_whole_intervals_after_start_up_save)
{
    EXPECT_FALSE(autosave_tick(90, true));
    EXPECT_FALSE(autosave_tick(60, false));
    g_autosave_settings.enabled = 0;
    EXPECT_FALSE(autosave_tick(60, true));
    g_autosave_settings.enabled = 1;
    g_autosave_settings.interval_minutes = 0;
    EXPECT_FALSE(autosave_tick(0, true));
    EXPECT_FALSE(autosave_tick(60, true));
    // -2 minutes is -120 seconds, and 120 % -120 is 0 in C++, so a bare remainder test would
    // accept this time.
    g_autosave_settings.interval_minutes = -2;
    EXPECT_FALSE(autosave_tick(120, true));
    EXPECT_EQ(dir_count_files(folder.c_str()), 0);
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(g_autosave_counter, 0);
}

TEST_F(autosave, a_failed_autosave_claims_no_success)
{
    // rmdir works only on an empty directory, so this has to come before any save.
    rmdir(folder.c_str());
    EXPECT_FALSE(autosave_tick(60, true));
    const std::vector<cRecorded_message> messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, k_message_error);
    EXPECT_NE(log.content().find("Autosave at60 sec\n"), std::string::npos);
}

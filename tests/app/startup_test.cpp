// Start-up's own decisions: the weak-machine rule, the GL driver
// environment from the settings and the update leftover clean-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/app_state.h"
#include "app/startup_steps.h"
#include "foundation/files.h"
#include "support/temp_folder.h"

TEST(startup_weak_machine, any_one_weakness_is_enough)
{
    // A machine with 4 samples, framebuffer and buffer objects and 8 threads is not weak.
    EXPECT_FALSE(is_weak_machine(4, true, true, 8));
    EXPECT_FALSE(is_weak_machine(3, true, true, 3));
    // Each weakness alone.
    EXPECT_TRUE(is_weak_machine(2, true, true, 8));
    EXPECT_TRUE(is_weak_machine(0, true, true, 8));
    EXPECT_TRUE(is_weak_machine(4, false, true, 8));
    EXPECT_TRUE(is_weak_machine(4, true, false, 8));
    // Two hardware threads make a weak machine even with FBO and buffer objects.
    EXPECT_TRUE(is_weak_machine(4, true, true, 2));
    EXPECT_TRUE(is_weak_machine(4, true, true, 1));
}

namespace {

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "<unset>";
}

} // namespace

TEST(startup_driver_environment, follows_the_three_settings)
{
    unsetenv("__GL_YIELD");
    cApp_state& app = g_app_state;
    const uint8_t saved[3] = {app.gsync_allowed, app.sync_to_vblank, app.gl_yield};

    app.gsync_allowed = 1;
    app.sync_to_vblank = 1;
    app.gl_yield = 0;
    set_driver_environment(app);
    EXPECT_EQ(env("__GL_GSYNC_ALLOWED"), "1");
    EXPECT_EQ(env("__GL_SYNC_TO_VBLANK"), "1");
    EXPECT_EQ(env("__GL_YIELD"), "<unset>");

    app.gsync_allowed = 0;
    app.sync_to_vblank = 0;
    app.gl_yield = 1;
    set_driver_environment(app);
    EXPECT_EQ(env("__GL_GSYNC_ALLOWED"), "0");
    EXPECT_EQ(env("__GL_SYNC_TO_VBLANK"), "0");
    EXPECT_EQ(env("__GL_YIELD"), "USLEEP");

    app.gl_yield = 2;
    set_driver_environment(app);
    EXPECT_EQ(env("__GL_YIELD"), "NOTHING");

    app.gsync_allowed = saved[0];
    app.sync_to_vblank = saved[1];
    app.gl_yield = saved[2];
    unsetenv("__GL_YIELD");
}

TEST(startup_update_leftover, only_the_program_files_old_copy_goes)
{
    cTemp_folder folder;
    folder.write("ovra-vantry", "program");
    folder.write("ovra-vantry.old", "moved aside by an update");
    folder.write("ovra-vantry.older", "a user's file");
    folder.write("notes.old", "another file ending in .old");
    const std::string program = folder.file("ovra-vantry");

    EXPECT_TRUE(remove_update_leftover(program.c_str()));
    EXPECT_FALSE(file_exists(folder.file("ovra-vantry.old").c_str()));
    EXPECT_TRUE(file_exists(folder.file("ovra-vantry").c_str()));
    EXPECT_TRUE(file_exists(folder.file("ovra-vantry.older").c_str()));
    EXPECT_TRUE(file_exists(folder.file("notes.old").c_str()));
    // Nothing left to remove the next time.
    EXPECT_FALSE(remove_update_leftover(program.c_str()));
}

/*
 * Checks the free window functions against a recording window system, and the current-folder and
 * theme functions against real folders and the environment. The fixture installs its recorder
 * before each test, so calls such as hide_cursor arrive as text lines in call order. The folder
 * and theme tests work in temporary folders. Those that change process-wide state, the working
 * directory or XDG_CONFIG_HOME, put it back at their end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/platform/desktop_theme.h"
#include "app/platform/window_system.h"
#include "support/temp_folder.h"

namespace {

class cWindow_recorder : public cWindow_system {
public:
    std::vector<std::string> calls;
    int screen_width() override { return 1920; }
    int screen_height() override { return 1080; }
    void set_cursor_visible(bool visible) override { calls.push_back(visible ? "show" : "hide"); }
    bool maximize_window(const char* title) override
    {
        calls.push_back(std::string("maximize ") + title);
        return true;
    }
    bool set_swap_interval(int interval) override
    {
        calls.push_back("swap " + std::to_string(interval));
        return true;
    }
    void bell(int hz, int ms) override { calls.push_back("bell " + std::to_string(hz) + " " + std::to_string(ms)); }
};

class Window_system : public ::testing::Test {
protected:
    void SetUp() override { install_window_system(&recorder); }
    // The recorder is a member and dies with the fixture, so the installed pointer is taken out
    // first.
    void TearDown() override { install_window_system(nullptr); }
    cWindow_recorder recorder;
};

TEST_F(Window_system, two_hides_and_one_show_leave_the_pointer_visible)
{
    hide_cursor();
    hide_cursor();
    show_cursor();
    // Hides are not counted: the second one passes nothing on, and a single show undoes both.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"hide", "show"}));
    show_cursor();
    EXPECT_EQ(recorder.calls.size(), 2u);
}

TEST_F(Window_system, the_main_window_is_found_by_its_title)
{
    maximize_main_window();
    set_swap_interval(2);
    beep(1000, 500);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"maximize Ovra Vantry 6.072", "swap 2", "bell 1000 500"}));
    EXPECT_EQ(screen_width(), 1920);
    EXPECT_EQ(screen_height(), 1080);
}

TEST(Current_folder, set_current_folder_changes_folder_and_reports_failure)
{
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    cTemp_folder folder;
    EXPECT_TRUE(set_current_folder(folder.path().c_str()));
    char now[4096];
    ASSERT_NE(getcwd(now, sizeof now), nullptr);
    // getcwd gives the folder without a trailing slash, while path() ends in one.
    EXPECT_EQ(std::string(now) + "/", folder.path());
    EXPECT_FALSE(set_current_folder((folder.path() + "missing").c_str()));
    // The working directory belongs to the whole process, so later tests would start in the
    // temporary folder.
    EXPECT_TRUE(set_current_folder(saved));
}

TEST(Desktop_theme, dark_unless_the_settings_say_light)
{
    cTemp_folder folder;
    const std::string ini = folder.file("settings.ini");
    EXPECT_TRUE(os_uses_dark_theme_from(ini.c_str()));  // no file
    folder.write("settings.ini", "[Settings]\ngtk-font-name=Sans 10\n");
    EXPECT_TRUE(os_uses_dark_theme_from(ini.c_str()));  // names neither
    folder.write("settings.ini", "[Settings]\ngtk-application-prefer-dark-theme = false\n");
    EXPECT_FALSE(os_uses_dark_theme_from(ini.c_str()));
    folder.write("settings.ini", "[Settings]\ngtk-application-prefer-dark-theme=1\ngtk-theme-name=Adwaita\n");
    EXPECT_TRUE(os_uses_dark_theme_from(ini.c_str()));
    folder.write("settings.ini", "[Settings]\ngtk-theme-name=Adwaita\n");
    EXPECT_FALSE(os_uses_dark_theme_from(ini.c_str()));
    // Either sign of dark is enough: the flag is 0 here, but the theme name ends in Dark.
    folder.write("settings.ini", "[Settings]\ngtk-application-prefer-dark-theme=0\ngtk-theme-name=Arc-Dark\n");
    EXPECT_TRUE(os_uses_dark_theme_from(ini.c_str()));
    // Keys of another section do not count.
    folder.write("settings.ini", "[Other]\ngtk-theme-name=Adwaita\n");
    EXPECT_TRUE(os_uses_dark_theme_from(ini.c_str()));
}

TEST(Desktop_theme, the_settings_file_is_looked_up_in_the_users_config_folder)
{
    cTemp_folder folder;
    folder.make_folder("gtk-3.0");
    folder.write("gtk-3.0/settings.ini", "[Settings]\ngtk-theme-name=Adwaita\n");
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    // setenv may invalidate the pointer from getenv, so the text is copied first; afterwards the
    // pointer only tells whether the variable was set.
    const std::string saved_value = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    EXPECT_FALSE(os_uses_dark_theme());
    // This folder was not created, so there is no settings file and the answer falls back to dark.
    setenv("XDG_CONFIG_HOME", (folder.path() + "elsewhere").c_str(), 1);
    EXPECT_TRUE(os_uses_dark_theme());
    if (saved) setenv("XDG_CONFIG_HOME", saved_value.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
}

} // namespace

// Shutdown runs once whichever way the program ends: the first call saves
// the settings and joins every background thread, later calls do nothing.
// shutdown_program is once per process, so one case covers both calls.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "app/app_state.h"
#include "app/main_ui.h"
#include "app/preferences.h"
#include "app/startup.h"
#include "foundation/files.h"
#include "foundation/text.h"
#include "foundation/threads.h"
#include "support/temp_folder.h"

TEST(shutdown, two_calls_save_once_and_every_thread_is_joined)
{
    cTemp_folder folder;
    const std::string settings = folder.file("settings.txt");
    cValue_registry& registry = g_main_ui.settings_registry;
    const char* saved_folder = registry.folder;
    text256 saved_name;
    text_copy(saved_name, registry.file_name);
    registry.folder = nullptr;
    text_copy(registry.file_name, settings.c_str());
    g_save_preferences_at_exit = 1;

    // Three workers in pauses of an hour: only the stop flag lets them go.
    std::atomic<int> started{0};
    std::atomic<int> ended{0};
    for (int i = 0; i < 3; ++i)
        start_background_thread([&] {
            ++started;
            while (!background_threads_stopping()) wait_unless_stopping(3600 * 1000);
            ++ended;
        });
    for (int i = 0; i < 2000 && started.load() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(started.load(), 3);
    ASSERT_FALSE(file_exists(settings.c_str()));

    shutdown_program();
    EXPECT_TRUE(shutdown_started());
    EXPECT_TRUE(file_exists(settings.c_str()));
    EXPECT_EQ(ended.load(), 3);
    {
        cCritical_section_guard cs;
        EXPECT_TRUE(g_app_state.threads.empty());
    }

    // The second call (the window's close after the Exit command) writes nothing.
    ASSERT_TRUE(file_delete(settings.c_str()));
    shutdown_program();
    EXPECT_FALSE(file_exists(settings.c_str()));

    registry.folder = saved_folder;
    text_copy(registry.file_name, saved_name);
    reset_background_thread_stop();
}

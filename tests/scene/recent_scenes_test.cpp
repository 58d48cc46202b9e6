/*
 * Checks the list of recently used scenes both in memory and in the text file that keeps it
 * between runs. Updates go through the registry inside the global g_scene and are compared with
 * the stored file, which has five lines starting with "T ", filled or not. Because the registry is
 * shared by the whole process, the fixture empties it around each test. The last test uses the
 * stored list to decide which folders are swept for half-written saves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/app_state_base.h"
#include "scene/recent_scenes.h"
#include "scene/scene_document.h"
#include "support/ended_process.h"
#include "support/log_capture.h"
#include "support/scene_recorders.h"

namespace {

class recent_scenes : public ::testing::Test {
protected:
    recent_scenes()
    {
        // A path counts as empty when its first character is 0, so the buffers need no further
        // clearing.
        for (char* p : g_scene.recent_registry.paths) p[0] = 0;
    }
    ~recent_scenes() override
    {
        for (char* p : g_scene.recent_registry.paths) p[0] = 0;
    }
    std::string stored() const
    {
        // Reads the file from disk each time, so the tests see what was saved and not what the
        // registry holds in memory.
        return cTemp_folder::read(std::string(app_state_base().base_folder) + "user/recent_scenes.txt");
    }
    const text256* paths() const { return g_scene.recent_registry.paths; }

    cLog_capture log;  // a fresh program folder with its "user" folder
    cRecording_scene_shell_services shell;
};

} // namespace

TEST_F(recent_scenes, the_newest_five_are_kept_newest_first)
{
    // Six paths for five places: p1, the oldest, drops out.
    for (const char* p : {"p1", "p2", "p3", "p4", "p5", "p6"}) update_recent_scenes(p);
    EXPECT_EQ(stored(), "T p6\nT p5\nT p4\nT p3\nT p2\n");
    EXPECT_TRUE(recent_scene_exists(4));
    EXPECT_FALSE(recent_scene_exists(5));
    EXPECT_FALSE(recent_scene_exists(-1));

    // Entry 3 moves to the top; entries 0..2 shift down, entry 4 stays.
    update_recent_scenes("p3");
    EXPECT_EQ(stored(), "T p3\nT p6\nT p5\nT p4\nT p2\n");
    // An empty path is ignored; it neither takes the top place nor pushes an entry out.
    update_recent_scenes("");
    EXPECT_STREQ(paths()[0], "p3");
}

TEST_F(recent_scenes, a_short_list_is_filled_with_empty_entries)
{
    update_recent_scenes("a.obj");
    update_recent_scenes("b.obj");
    // Repeating a path moves it up instead of listing it twice, so two filled entries remain.
    update_recent_scenes("a.obj");
    EXPECT_EQ(stored(), "T a.obj\nT b.obj\nT \nT \nT \n");
    EXPECT_TRUE(recent_scene_exists(1));
    EXPECT_FALSE(recent_scene_exists(2));
    // At least one refresh for each of the three updates.
    EXPECT_GE(shell.file_panel_refreshes, 3);

    clear_recent_scenes();
    EXPECT_EQ(stored(), "T \nT \nT \nT \nT \n");
    EXPECT_FALSE(recent_scene_exists(0));
}

TEST_F(recent_scenes, long_paths_are_kept_whole_and_survive_a_reload)
{
    const std::string path = "/" + std::string(199, 'r');
    ASSERT_EQ(path.size(), 200u);
    update_recent_scenes(path.c_str());
    EXPECT_EQ(stored(), "T " + path + "\nT \nT \nT \nT \n");

    // Empties the memory copy so that the path found below can have come from the file alone.
    for (char* p : g_scene.recent_registry.paths) p[0] = 0;
    ASSERT_TRUE(g_scene.recent_registry.load());
    EXPECT_EQ(std::string(paths()[0]), path);

    // A path beyond a text256 is refused rather than cut.
    const std::string too_long(300, 'x');
    update_recent_scenes(too_long.c_str());
    EXPECT_EQ(std::string(paths()[0]), path);
}

TEST_F(recent_scenes, the_start_up_sweep_clears_the_program_folders_and_the_recent_scenes_folders)
{
    // The temporary names carry the id of a process that has ended, which is what marks these
    // files as abandoned.
    const long ended = ended_process_id();
    ASSERT_GT(ended, 0);
    cTemp_folder docs;
    docs.make_folder("a");
    docs.make_folder("b");
    docs.make_folder("c");
    const std::string base = app_state_base().base_folder;
    update_recent_scenes(docs.file("a/one.obj").c_str());
    update_recent_scenes(docs.file("b/two.obj").c_str());
    // Folder "a" now stands behind two entries, yet its files must be removed and counted once.
    update_recent_scenes(docs.file("a/three.obj").c_str());
    for (char* p : g_scene.recent_registry.paths) p[0] = 0;  // as at start-up: only the file knows them

    docs.write(temporary_name("a/one.obj", ended, 0), "half");
    docs.write(temporary_name("a/three.obj", ended, 1), "half");
    docs.write(temporary_name("b/two.obj", ended, 0), "half");
    docs.write(temporary_name("c/other.obj", ended, 0), "half");  // no recent scene there
    const std::string settings_temporary = temporary_name(base + "user/settings.txt", ended, 0);
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the sweep runs.
    std::ofstream(settings_temporary) << "half";

    // Two files in "a", one in "b" and the settings file; the one in "c" stays.
    EXPECT_EQ(remove_abandoned_saves(), 4);
    // The list was emptied above, so the sweep has to load it from the file before it can know the
    // folders.
    EXPECT_STREQ(paths()[0], docs.file("a/three.obj").c_str());
    EXPECT_EQ(cTemp_folder::files_in(docs.file("a")), 0);
    EXPECT_EQ(cTemp_folder::files_in(docs.file("b")), 0);
    EXPECT_EQ(cTemp_folder::files_in(docs.file("c")), 1);
    EXPECT_FALSE(std::filesystem::exists(settings_temporary));
    EXPECT_TRUE(std::filesystem::exists(base + "user/recent_scenes.txt"));
}

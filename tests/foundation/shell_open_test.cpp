/*
 * Passes accepted and refused targets to shell_open while a cRecording_desktop_opener collects
 * what is handed on. The opener must exist before the first call, since both tests judge its
 * opened list as well as the return values.
 */
#include <gtest/gtest.h>

#include "foundation/files.h"
#include "support/desktop_opener.h"
#include "support/temp_folder.h"

// Only existing files and folders and web addresses reach the desktop's
// opener; everything else is refused before any process starts.
TEST(shell_open, refuses_what_it_must_not_hand_to_the_opener)
{
    cTemp_folder folder;
    cRecording_desktop_opener opener;
    EXPECT_FALSE(shell_open(""));
    EXPECT_FALSE(shell_open(nullptr));
    // Text that begins with a dash could be read as an option by a command-line program.
    EXPECT_FALSE(shell_open("--version"));
    EXPECT_FALSE(shell_open("-x"));
    EXPECT_FALSE(shell_open(folder.file("missing.obj").c_str()));
    EXPECT_FALSE(shell_open("ftp://example.org/file"));
    EXPECT_FALSE(shell_open("javascript:alert(1)"));
    EXPECT_TRUE(opener.opened.empty());
}

TEST(shell_open, hands_web_addresses_and_existing_files_to_the_opener_unchanged)
{
    cTemp_folder folder;
    folder.write("notes.txt", "x");
    cRecording_desktop_opener opener;
    EXPECT_TRUE(shell_open("https://example.org/a?b=1"));
    // The scheme is matched without regard to case, but the text is passed on as written.
    EXPECT_TRUE(shell_open("HTTP://example.org"));
    EXPECT_TRUE(shell_open(folder.file("notes.txt").c_str()));
    EXPECT_TRUE(shell_open(folder.path().c_str()));
    // ASSERT stops the test here, because indexing a shorter list below would be undefined.
    ASSERT_EQ(opener.opened.size(), 4u);
    EXPECT_EQ(opener.opened[0], "https://example.org/a?b=1");
    EXPECT_EQ(opener.opened[1], "HTTP://example.org");
    EXPECT_EQ(opener.opened[2], folder.file("notes.txt"));
    EXPECT_EQ(opener.opened[3], folder.path());
}

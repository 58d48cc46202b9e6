#include <gtest/gtest.h>

#include "foundation/files.h"
#include "support/temp_folder.h"

// Only existing files and folders and web addresses reach the desktop's
// opener; everything else is refused before any process starts.
TEST(shell_open, refuses_what_it_must_not_hand_to_the_opener)
{
    cTemp_folder folder;
    EXPECT_FALSE(shell_open(""));
    EXPECT_FALSE(shell_open(nullptr));
    EXPECT_FALSE(shell_open("--version"));
    EXPECT_FALSE(shell_open("-x"));
    EXPECT_FALSE(shell_open(folder.file("missing.obj").c_str()));
    EXPECT_FALSE(shell_open("ftp://example.org/file"));
    EXPECT_FALSE(shell_open("javascript:alert(1)"));
}

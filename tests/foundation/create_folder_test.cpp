// create_folder: makes a missing folder, leaves an existing one (and a file
// of that name) alone, and ignores what it cannot do.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "foundation/files.h"
#include "support/temp_folder.h"

namespace {
bool is_folder(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

TEST(create_folder, creates_a_missing_folder_and_keeps_an_existing_one)
{
    cTemp_folder folder;
    const std::string user = folder.file("user");
    ASSERT_FALSE(is_folder(user));
    create_folder(user.c_str());
    EXPECT_TRUE(is_folder(user));
    folder.write("user/settings.txt", "U 0\n");
    create_folder(user.c_str());
    EXPECT_EQ(cTemp_folder::read(folder.file("user/settings.txt")), "U 0\n");
    // A trailing separator names the same folder.
    const std::string autosave = folder.file("autosave/");
    create_folder(autosave.c_str());
    EXPECT_TRUE(is_folder(autosave));
}

TEST(create_folder, failures_are_ignored)
{
    cTemp_folder folder;
    folder.write("records", "a file in the way");
    create_folder(folder.file("records").c_str());
    EXPECT_EQ(cTemp_folder::read(folder.file("records")), "a file in the way");
    // No parent folder: nothing is made, nothing thrown.
    create_folder(folder.file("missing/child").c_str());
    EXPECT_FALSE(is_folder(folder.file("missing")));
    create_folder("");
    create_folder(nullptr);
}

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/atomic_file.h"
#include "support/temp_folder.h"

TEST(atomic_file, commit_replaces_the_target_and_leaves_no_temporary)
{
    cTemp_folder folder;
    folder.write("t.txt", "old");
    {
        cAtomic_file f(folder.file("t.txt").c_str());
        ASSERT_TRUE(f.ok());
        EXPECT_TRUE(f.write_text("new "));
        EXPECT_TRUE(f.write("content", 7));
        // Until the commit the old file is what readers see.
        EXPECT_EQ(cTemp_folder::read(folder.file("t.txt")), "old");
        EXPECT_TRUE(f.commit());
    }
    EXPECT_EQ(cTemp_folder::read(folder.file("t.txt")), "new content");
    EXPECT_EQ(cTemp_folder::files_in(folder.path()), 1);
}

TEST(atomic_file, an_abandoned_or_failed_write_keeps_the_old_file)
{
    cTemp_folder folder;
    folder.write("t.txt", "old");
    {
        cAtomic_file f(folder.file("t.txt").c_str());
        f.write_text("never committed");
    }
    EXPECT_EQ(cTemp_folder::read(folder.file("t.txt")), "old");
    EXPECT_EQ(cTemp_folder::files_in(folder.path()), 1);

    atomic_file_fail_after_bytes(3);
    {
        cAtomic_file f(folder.file("t.txt").c_str());
        EXPECT_TRUE(f.write_text("abc"));
        EXPECT_FALSE(f.write_text("d"));
        EXPECT_FALSE(f.commit());
    }
    atomic_file_fail_after_bytes(-1);
    EXPECT_EQ(cTemp_folder::read(folder.file("t.txt")), "old");
    EXPECT_EQ(cTemp_folder::files_in(folder.path()), 1);

    cAtomic_file unreachable(folder.file("t.txt/below").c_str());
    EXPECT_FALSE(unreachable.ok());
    EXPECT_FALSE(unreachable.commit());
}

TEST(atomic_file, a_finished_file_waits_beside_the_target_until_its_commit)
{
    cTemp_folder folder;
    folder.write("t.txt", "old");
    {
        cAtomic_file f(folder.file("t.txt").c_str());
        ASSERT_TRUE(f.write_text("new"));
        ASSERT_TRUE(f.finish());
        EXPECT_EQ(cTemp_folder::read(f.temp_path()), "new");
        EXPECT_EQ(cTemp_folder::read(folder.file("t.txt")), "old");
        EXPECT_EQ(cTemp_folder::files_in(folder.path()), 2);
        EXPECT_FALSE(f.write_text("late"));
        EXPECT_TRUE(f.commit());
    }
    EXPECT_EQ(cTemp_folder::read(folder.file("t.txt")), "new");
    EXPECT_EQ(cTemp_folder::files_in(folder.path()), 1);

    // A finished file that is never committed is removed with its owner.
    {
        cAtomic_file f(folder.file("t.txt").c_str());
        ASSERT_TRUE(f.write_text("dropped"));
        ASSERT_TRUE(f.finish());
    }
    EXPECT_EQ(cTemp_folder::read(folder.file("t.txt")), "new");
    EXPECT_EQ(cTemp_folder::files_in(folder.path()), 1);
}

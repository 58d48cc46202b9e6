/*
 * Checks that a target file changes only when a temporary beside it is renamed over it, and that
 * temporaries left by ended processes are swept away. The writer tests go through write, finish
 * and commit and look at the folder before and after. The sweep tests plant names that carry the
 * id of an ended or a running process and count what is removed. The step tests record writes,
 * syncs and renames as letters. The byte limit and the step hook outlive a single cAtomic_file, so
 * the tests that set them also clear them.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "foundation/atomic_file.h"
#include "support/ended_process.h"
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
    // One file means the temporary was moved into place, not copied.
    EXPECT_EQ(cTemp_folder::files_in(folder.path()), 1);
}

TEST(atomic_file, an_abandoned_or_failed_write_keeps_the_old_file)
{
    cTemp_folder folder;
    folder.write("t.txt", "old");
    {
        cAtomic_file f(folder.file("t.txt").c_str());
        // The block ends without a commit, so the destructor has to remove the temporary.
        f.write_text("never committed");
    }
    EXPECT_EQ(cTemp_folder::read(folder.file("t.txt")), "old");
    EXPECT_EQ(cTemp_folder::files_in(folder.path()), 1);

    // "abc" uses up the three bytes exactly and still succeeds; the fourth byte fails. The failure
    // sticks, so the commit refuses to replace the target with a short file.
    atomic_file_fail_after_bytes(3);
    {
        cAtomic_file f(folder.file("t.txt").c_str());
        EXPECT_TRUE(f.write_text("abc"));
        EXPECT_FALSE(f.write_text("d"));
        EXPECT_FALSE(f.commit());
    }
    // -1 lifts the limit. Left at 3, it would make the writes of later tests fail.
    atomic_file_fail_after_bytes(-1);
    EXPECT_EQ(cTemp_folder::read(folder.file("t.txt")), "old");
    EXPECT_EQ(cTemp_folder::files_in(folder.path()), 1);

    // t.txt is a plain file, so nothing can be created below it. A commit on a writer that never
    // opened just answers false.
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
        // A write after finish() is refused but, unlike a failed write before it, does not spoil
        // the commit: the target ends up as "new" without "late".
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

// ---- the sweep of abandoned temporaries ------------------------------------------------

TEST(atomic_file_sweep, removes_the_temporaries_of_ended_processes_only)
{
    const long ended = ended_process_id();
    ASSERT_GT(ended, 0);
    // This test's own process is sure to be running, so a temporary with its id must survive.
    const long running = static_cast<long>(getpid());
    cTemp_folder folder;
    // Three of these names are to go: numbers 0 and 17 of t.txt, and a.~b.obj, whose own ".~" must
    // not be taken for the start of the ending. The others stay because the process is running,
    // the number or the id is missing, the id is not a number, or more text follows.
    for (const std::string& name :
         {std::string("t.txt"), temporary_name("t.txt", ended, 0), temporary_name("t.txt", ended, 17),
          temporary_name("a.~b.obj", ended, 3), temporary_name("t.txt", running, 5), "t.txt.~" + std::to_string(ended) + "-",
          std::string("t.txt.~x-1"), temporary_name("t.txt", ended, 2) + ".bak", std::string("t.txt.~-1")})
        folder.write(name, "x");
    // A folder stays even when its name matches in full.
    folder.make_folder(temporary_name("d", ended, 1));

    EXPECT_EQ(remove_abandoned_temporaries(folder.path().c_str()), 3);
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) left.insert(entry.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{"t.txt", temporary_name("t.txt", running, 5), "t.txt.~" + std::to_string(ended) + "-",
                                           "t.txt.~x-1", temporary_name("t.txt", ended, 2) + ".bak", "t.txt.~-1",
                                           temporary_name("d", ended, 1)}));
    // Without the final "/" the folder is the same; a missing one removes nothing.
    folder.write(temporary_name("t.txt", ended, 4), "x");
    std::string bare = folder.path();
    bare.pop_back();
    EXPECT_EQ(remove_abandoned_temporaries(bare.c_str()), 1);
    EXPECT_EQ(remove_abandoned_temporaries(folder.file("missing/").c_str()), 0);
    EXPECT_EQ(remove_abandoned_temporaries(nullptr), 0);
}

TEST(atomic_file_sweep, the_start_up_sweep_covers_the_folders_the_program_writes)
{
    const long ended = ended_process_id();
    ASSERT_GT(ended, 0);
    cTemp_folder folder;
    for (const char* below : {"user", "brushes", "autosave", "records", "data"}) folder.make_folder(below);
    // Six temporaries are planted, one in each place, but the one in data/ is outside the sweep,
    // so five go.
    for (const char* below : {"", "user/", "brushes/", "autosave/", "records/", "data/"})
        folder.write(temporary_name(std::string(below) + "f.obj", ended, 0), "x");

    EXPECT_EQ(remove_abandoned_program_temporaries(folder.path().c_str()), 5);
    EXPECT_EQ(cTemp_folder::files_in(folder.path()), 5);  // the five folders
    EXPECT_EQ(cTemp_folder::files_in(folder.file("data")), 1);
    EXPECT_EQ(cTemp_folder::files_in(folder.file("user")), 0);
    EXPECT_EQ(remove_abandoned_program_temporaries(""), 0);
}

TEST(atomic_file_sweep, a_commit_removes_the_abandoned_temporaries_of_its_own_target)
{
    const long ended = ended_process_id();
    ASSERT_GT(ended, 0);
    cTemp_folder folder;
    // The name before the ending must equal the target's. t.txt.old only begins like t.txt, so its
    // temporary stays, as does that of u.txt.
    folder.write(temporary_name("t.txt", ended, 0), "half");
    folder.write(temporary_name("u.txt", ended, 0), "half");
    folder.write(temporary_name("t.txt.old", ended, 0), "half");
    {
        cAtomic_file f(folder.file("t.txt").c_str());
        ASSERT_TRUE(f.write_text("whole"));
        ASSERT_TRUE(f.commit());
    }
    EXPECT_EQ(cTemp_folder::read(folder.file("t.txt")), "whole");
    EXPECT_FALSE(std::filesystem::exists(folder.file(temporary_name("t.txt", ended, 0))));
    EXPECT_TRUE(std::filesystem::exists(folder.file(temporary_name("u.txt", ended, 0))));
    EXPECT_TRUE(std::filesystem::exists(folder.file(temporary_name("t.txt.old", ended, 0))));
}

// ---- the step hook ---------------------------------------------------------------------

namespace {
// Kept at file level because the hook is a plain function and has nowhere else to put its letters.
// Each test clears it before it sets the hook.
std::string g_steps_seen;
void note_step(eAtomic_file_step step) { g_steps_seen += step == atomic_step_write ? 'w' : step == atomic_step_sync ? 's' : 'r'; }
} // namespace

TEST(atomic_file_steps, each_write_or_16_kib_piece_then_the_sync_then_the_rename_is_a_step)
{
    cTemp_folder folder;
    g_steps_seen.clear();
    atomic_file_step_hook(note_step);
    {
        cAtomic_file f(folder.file("t.txt").c_str());
        f.write_text("a");
        // An empty write makes no step. The letters add up as one w for "a", one for "bc" and
        // three for the 40000 bytes, then s and r from the commit.
        f.write_text("");
        f.write("bc", 2);
        const std::string big(40000, 'x');  // 16384 + 16384 + 7232 bytes
        f.write(big.data(), big.size());
        f.commit();
    }
    {
        // Never committed, so it adds just the last w, with no sync and no rename.
        cAtomic_file dropped(folder.file("u.txt").c_str());
        dropped.write_text("a");
    }
    atomic_file_step_hook(nullptr);
    EXPECT_EQ(g_steps_seen, "wwwwwsrw");
    EXPECT_EQ(cTemp_folder::read(folder.file("t.txt")), "abc" + std::string(40000, 'x'));
}

TEST(atomic_file_steps, a_temporary_the_caller_writes_is_synced_before_its_rename)
{
    cTemp_folder folder;
    folder.write("picture.tga", "old");
    g_steps_seen.clear();
    atomic_file_step_hook(note_step);
    {
        // With false the caller creates and writes the temporary, so no w step appears for it.
        cAtomic_file f(folder.file("picture.tga").c_str(), false);
        ASSERT_TRUE(f.ok());
        std::FILE* out = std::fopen(f.temp_path().c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("new", out);
        // Closing flushes the buffered text; before that, finish() could sync a file that does not
        // hold it yet.
        std::fclose(out);
        EXPECT_TRUE(f.finish());
        EXPECT_TRUE(f.commit());
    }
    // Nothing was written to the temporary name: nothing to put in place.
    {
        // The commit gets as far as the sync step, which is the last s in "srs", and stops before
        // the rename, so the target keeps "new".
        cAtomic_file missing(folder.file("picture.tga").c_str(), false);
        EXPECT_FALSE(missing.commit());
    }
    atomic_file_step_hook(nullptr);
    EXPECT_EQ(g_steps_seen, "srs");
    EXPECT_EQ(cTemp_folder::read(folder.file("picture.tga")), "new");
    EXPECT_EQ(cTemp_folder::files_in(folder.path()), 1);
}

/*
 * Runs cInstance_lock against real processes and files in a temporary folder. A forked child holds
 * the lock while the test process tries for it, then the child is killed and the lock must be free
 * again. Further cases check the file's mode, that a spawned program does not prolong the lock,
 * and that open errors are reported as failed with a warning instead of as another running copy.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/platform/instance_lock.h"
#include "support/temp_folder.h"

extern char** environ;

namespace {

// A forked child that takes the lock, reports its outcome through a pipe and
// then waits to be killed.
struct cLock_holder {
    pid_t pid = -1;
    eInstance_lock outcome = eInstance_lock::failed;

    // The pipe is the handshake: the read blocks until the child has tried the lock, so outcome is
    // settled when the constructor returns and no sleep is needed.
    explicit cLock_holder(const std::string& folder)
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid = fork();
        if (pid == 0) {
            close(fds[0]);
            cInstance_lock lock;
            const char state = static_cast<char>(lock.acquire(folder.c_str()));
            if (write(fds[1], &state, 1) != 1) _exit(2);
            for (;;) pause();
        }
        // With the parent's write end closed, a child that dies before writing gives end of file
        // instead of a hang, and outcome stays failed.
        close(fds[1]);
        char state = static_cast<char>(eInstance_lock::failed);
        if (pid > 0 && read(fds[0], &state, 1) == 1) outcome = static_cast<eInstance_lock>(state);
        close(fds[0]);
    }
    // Waiting after the kill matters, because the lock is free for certain once the process has
    // ended. Setting pid to -1 turns the destructor's second call into a no-op.
    void kill_and_reap()
    {
        if (pid <= 0) return;
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }
    ~cLock_holder() { kill_and_reap(); }
};

TEST(InstanceLock, a_lock_held_by_another_process_means_running_until_that_process_is_killed)
{
    cTemp_folder folder;
    cLock_holder child(folder.path());
    ASSERT_GT(child.pid, 0);
    ASSERT_EQ(child.outcome, eInstance_lock::acquired);

    cInstance_lock second;
    EXPECT_EQ(second.acquire(folder.path().c_str()), eInstance_lock::already_running);
    EXPECT_FALSE(second.held());
    EXPECT_STREQ(second.warning(), "");

    // The killed holder's lock goes with it; the file it left stays.
    child.kill_and_reap();
    ASSERT_TRUE(access(folder.file(k_instance_lock_file).c_str(), F_OK) == 0);
    cInstance_lock after;
    EXPECT_EQ(after.acquire(folder.path().c_str()), eInstance_lock::acquired);
    EXPECT_TRUE(after.held());
}

TEST(InstanceLock, the_file_is_created_private_to_the_user)
{
    cTemp_folder folder;
    cInstance_lock lock;
    ASSERT_EQ(lock.acquire(folder.path().c_str()), eInstance_lock::acquired);
    struct stat st;
    ASSERT_EQ(stat(folder.file(k_instance_lock_file).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(InstanceLock, a_program_started_while_the_lock_is_held_does_not_keep_it)
{
    cTemp_folder folder;
    pid_t sleeper = -1;
    {
        cInstance_lock lock;
        ASSERT_EQ(lock.acquire(folder.path().c_str()), eInstance_lock::acquired);
        char arg0[] = "sleep";
        char arg1[] = "60";
        char* argv[] = {arg0, arg1, nullptr};
        // A spawned program inherits descriptors that are not close-on-exec, so a leaked lock
        // descriptor could outlive this block for the sleeper's 60 seconds.
        ASSERT_EQ(posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ), 0);
    }
    // The starter let go; the program it started still runs.
    cInstance_lock next;
    EXPECT_EQ(next.acquire(folder.path().c_str()), eInstance_lock::acquired);
    kill(sleeper, SIGKILL);
    int status = 0;
    waitpid(sleeper, &status, 0);
}

TEST(InstanceLock, failures_other_than_another_holder_warn_and_do_not_mean_running)
{
    cTemp_folder folder;
    // A symbolic link in the lock file's place is never followed.
    folder.write("target.txt", "keep");
    ASSERT_EQ(symlink(folder.file("target.txt").c_str(), folder.file(k_instance_lock_file).c_str()), 0);
    cInstance_lock through_link;
    EXPECT_EQ(through_link.acquire(folder.path().c_str()), eInstance_lock::failed);
    EXPECT_NE(std::string(through_link.warning()).find("cannot be opened"), std::string::npos);
    // The unchanged content shows that the refused attempt neither truncated nor wrote the link's
    // target.
    EXPECT_EQ(cTemp_folder::read(folder.file("target.txt")), "keep");

    // A missing user folder.
    cInstance_lock missing;
    EXPECT_EQ(missing.acquire((folder.path() + "no_such_folder/").c_str()), eInstance_lock::failed);
    EXPECT_NE(std::string(missing.warning()).find("cannot be opened"), std::string::npos);
}

} // namespace

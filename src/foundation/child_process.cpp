/*
 * Spawns the program with its output on a pipe, reads that pipe to its end and only then collects
 * the exit status. Waiting first could hang, as a child blocks once the pipe is full.
 */
#include "foundation/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

cChild_run run_child_process(const std::vector<std::string>& args, bool merge_stderr, size_t output_cap)
{
    cChild_run run;
    if (args.empty()) {
        run.error = "no program named";
        return run;
    }
    int pipe_fds[2];
    // Close-on-exec: only the dup'd descriptors reach the child.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
        run.error = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    // argv needs writable, null-terminated strings; these copies own them and must outlive the
    // spawn call.
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    if (merge_stderr) posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this process holds a write end, read never reports end of file and the loop below
    // would not finish.
    close(pipe_fds[1]);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (spawned != 0) {
        close(pipe_fds[0]);
        run.error = "\"" + args[0] + "\" could not be started: " + std::strerror(spawned);
        return run;
    }
    run.started = true;

    char buffer[4096];
    for (;;) {
        const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
        if (n > 0) {
            // With a cap of 10 and 8 bytes held, a read of 4 appends 2. Reading continues at the
            // cap so that the child can still write and finish.
            const size_t room = output_cap - std::min(output_cap, run.output.size());
            run.output.append(buffer, std::min(room, static_cast<size_t>(n)));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(pipe_fds[0]);

    int status = 0;
    // A signal can interrupt the wait, which is then repeated.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            run.error = std::string("waitpid: ") + std::strerror(errno);
            return run;
        }
    }
    if (WIFEXITED(status))
        run.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        run.exit_code = 128 + WTERMSIG(status);
    return run;
}

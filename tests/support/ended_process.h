#pragma once
// The id of a process that has ended: a child forked to exit at once and
// reaped, so no process runs under that id (until the system hands it out
// again, far later). Tests name abandoned temporary files with it.
#include <sys/wait.h>
#include <unistd.h>

#include <string>

inline long ended_process_id()
{
    const pid_t child = fork();
    if (child == 0) _exit(0);
    if (child < 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<long>(child);
}

// "<target>.~<pid>-<n>", the name a save of the process gives its temporary file.
inline std::string temporary_name(const std::string& target, long pid, int n)
{
    return target + ".~" + std::to_string(pid) + "-" + std::to_string(n);
}

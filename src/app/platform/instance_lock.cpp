// The single-instance lock. A lock on an open file rather than the file's
// existence: a process that dies (crash, kill, power loss) loses the lock
// with it, so a stale file never keeps the program from starting.
#include "app/platform/instance_lock.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

const char* const k_instance_lock_file = "4b29b84c-8ba2-11ed-a1eb-0242ac120002.lock";

cInstance_lock::~cInstance_lock()
{
    if (fd_ >= 0) close(fd_);
}

eInstance_lock cInstance_lock::acquire(const char* user_folder)
{
    warning_[0] = 0;
    if (fd_ >= 0) return eInstance_lock::acquired;
    const std::string path = std::string(user_folder) + k_instance_lock_file;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::snprintf(warning_, sizeof warning_, "the lock file cannot be opened (%s): %s", std::strerror(errno),
                      path.c_str());
        return eInstance_lock::failed;
    }
    int rc;
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int err = errno;
        close(fd);
        if (err == EWOULDBLOCK) return eInstance_lock::already_running;
        std::snprintf(warning_, sizeof warning_, "the lock file cannot be locked (%s): %s", std::strerror(err),
                      path.c_str());
        return eInstance_lock::failed;
    }
    fd_ = fd;
    return eInstance_lock::acquired;
}

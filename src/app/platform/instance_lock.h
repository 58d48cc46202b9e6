#pragma once
// The single-instance lock: an advisory lock (flock) on a file in the user
// folder, taken without waiting and held until the process ends, when the
// system releases it (also after a crash or a kill). Only another holder
// means "already running"; any other failure leaves a warning and lets the
// program go on.
#include <cstdint>

#include "foundation/text.h"

// The lock file's name in the user folder.
extern const char* const k_instance_lock_file;

enum class eInstance_lock : uint8_t {
    acquired,         // this process holds the lock now
    already_running,  // another process holds it
    failed,           // the lock could not be tried; warning() says why
};

class cInstance_lock {
public:
    cInstance_lock() = default;
    ~cInstance_lock();  // releases the lock (start-up keeps its lock for life)
    cInstance_lock(const cInstance_lock&) = delete;
    cInstance_lock& operator=(const cInstance_lock&) = delete;

    // Opens (creating it 0600 when missing, never through a symbolic link)
    // user_folder + k_instance_lock_file and locks it without waiting. The
    // descriptor is closed in programs this one starts (dialogs, openers),
    // so none of them keeps the lock once this process ends.
    eInstance_lock acquire(const char* user_folder);
    bool held() const { return fd_ >= 0; }
    // Why the last acquire failed; "" after any other outcome.
    const char* warning() const { return warning_; }

private:
    int fd_ = -1;
    text256 warning_ = {};
};

// The program-wide mutex with its holder recorded. A re-lock by the holder is
// a certain deadlock; builds with tests (OVRA_CHECK_LOCK_OWNER) report it and
// abort instead of hanging, so the test that reaches it fails at once.
#include "foundation/app_mutex.h"

#include <cstdio>
#include <cstdlib>

void cApp_mutex::lock()
{
#ifdef OVRA_CHECK_LOCK_OWNER
    if (held_by_this_thread()) {
        std::fputs("g_app_mutex: locked again by the thread that holds it\n", stderr);
        std::fflush(stderr);
        std::abort();
    }
#endif
    mutex_.lock();
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

bool cApp_mutex::try_lock()
{
    if (held_by_this_thread()) return false;
    if (!mutex_.try_lock()) return false;
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    return true;
}

void cApp_mutex::unlock()
{
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
}

#include "scene/scene_guard.h"

#include "foundation/app_state_base.h"

namespace {
// How many guards the calling thread holds; the mutex is locked by the first.
thread_local int t_guard_depth = 0;
} // namespace

cScene_guard::cScene_guard()
{
    if (t_guard_depth == 0) g_app_mutex.lock();
    ++t_guard_depth;
}

cScene_guard::~cScene_guard()
{
    if (--t_guard_depth == 0) g_app_mutex.unlock();
}

bool scene_guard_held() { return t_guard_depth > 0; }

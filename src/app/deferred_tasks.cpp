// The deferred task list: how worker threads and handlers hand work to the
// main thread's 20 ms tick. The list is guarded by g_app_mutex; the tick
// holds it only to read and change entries, never while a task runs, since
// tasks post again (the lock is not recursive) and posting threads must not
// wait for a task.
#include "app/deferred_tasks.h"

#include <mutex>

#include "foundation/app_state_base.h"
#include "foundation/threads.h"

cDeferred_task_list g_deferred_tasks;

void cDeferred_task_list::add(cDeferred_task task, bool unique)
{
    std::lock_guard lock(g_app_mutex);
    if (unique) {
        for (size_t i = tasks_.size(); i-- > 0;)
            if (tasks_[i].function == task.function) return;
    }
    tasks_.push_back(task);
}

void cDeferred_task_list::tick(int32_t elapsed_ms)
{
    {
        std::lock_guard lock(g_app_mutex);
        if (tasks_.empty()) return;
    }
    // Run pass. The length is read again after every entry and the entry is
    // found again by its index after its run: the task may have posted and
    // the storage may have moved.
    for (size_t i = 0;; ++i) {
        cDeferred_task due;
        {
            std::lock_guard lock(g_app_mutex);
            if (i >= tasks_.size()) break;
            cDeferred_task& t = tasks_[i];
            if (!t.function) continue;
            // In 64 bits: a negative delay less the largest elapsed time
            // would overflow 32.
            const int64_t left = static_cast<int64_t>(t.delay_ms) - elapsed_ms;
            if (left > 0) {
                t.delay_ms = static_cast<int32_t>(left);
                continue;
            }
            t.delay_ms = 0;
            due = t;
        }
        if (due.run_on_own_thread) {
            start_background_thread(due.function);
        } else {
            due.function();
        }
        std::lock_guard lock(g_app_mutex);
        tasks_[i].function = nullptr;
    }
    // Compaction pass: the kept entries move towards the front in order.
    std::lock_guard lock(g_app_mutex);
    size_t kept = 0;
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i].function) tasks_[kept++] = tasks_[i];
    tasks_.resize(kept);
}

size_t cDeferred_task_list::size() const
{
    std::lock_guard lock(g_app_mutex);
    return tasks_.size();
}

std::vector<cDeferred_task> cDeferred_task_list::entries() const
{
    std::lock_guard lock(g_app_mutex);
    return tasks_;
}

#pragma once
// The deferred task list: plain functions run after a delay in milliseconds,
// on the main thread from the 20 ms tick (or, when asked, on a background
// thread of their own once due). Any thread may post; only the main thread
// ticks. The list is short (a handful of entries): a tick is a linear walk
// with in-place compaction, and an empty list returns at once.
#include <cstddef>
#include <cstdint>
#include <vector>

// One entry. A null function marks a spent entry waiting to be removed.
struct cDeferred_task {
    void (*function)() = nullptr;
    int32_t delay_ms = 0;             // remaining delay; posters give 0..1000
    uint8_t run_on_own_thread = 0;    // 1: start the function on a new background thread when due
};

class cDeferred_task_list {
public:
    // Any thread. Appends a copy of the task under g_app_mutex. With unique,
    // nothing is added when an entry of the same function is queued (that
    // entry keeps its own delay and thread byte, so a burst of unique posts
    // runs once, delay_ms after the first post).
    void add(cDeferred_task task, bool unique);

    // Main thread. Takes elapsed_ms off every queued entry in posting order
    // (entries appended during the pass, by a task or another thread, are
    // visited in the same pass) and runs those that reach 0 or below, then
    // removes the spent entries keeping the others' order. Tasks run with no
    // lock held, so they may post; a thread-byte task is handed to
    // start_background_thread and not waited for. 2147483647 runs everything.
    void tick(int32_t elapsed_ms);

    // The number of entries queued now (taken under the lock).
    size_t size() const;
    // A copy of the queued entries in order (taken under the lock).
    std::vector<cDeferred_task> entries() const;

private:
    std::vector<cDeferred_task> tasks_;
};

// The one list every poster uses, created empty at static initialisation.
extern cDeferred_task_list g_deferred_tasks;

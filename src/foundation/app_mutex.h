#pragma once
// cApp_mutex: the type of the program-wide mutex g_app_mutex. A std::mutex
// that remembers the thread holding it. In builds with tests a thread that
// locks it again while holding it stops the program at once with a message
// (a plain std::mutex would hang there, or worse); try_lock by the holder
// answers false, as for any held mutex. Use it through std::lock_guard or
// std::unique_lock like any mutex.
#include <atomic>
#include <mutex>
#include <thread>

class cApp_mutex {
public:
    cApp_mutex() = default;
    cApp_mutex(const cApp_mutex&) = delete;
    cApp_mutex& operator=(const cApp_mutex&) = delete;

    void lock();
    bool try_lock();
    void unlock();
    // True when the calling thread holds it.
    bool held_by_this_thread() const { return owner_.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
    std::mutex mutex_;
    // The holder, written only by it while it holds the mutex: a thread
    // reading its own id here holds the mutex.
    std::atomic<std::thread::id> owner_{};
};

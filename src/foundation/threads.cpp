#include "foundation/threads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <thread>
#include <vector>

#include "foundation/app_state_base.h"
#include "foundation/fnv_hash.h"
#include "foundation/log.h"

namespace {

std::atomic<bool> g_stop{false};
// Wakes the pauses of wait_unless_stopping when the stop flag goes up.
std::mutex g_stop_mutex;
std::condition_variable g_stop_wake;

void run_guarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        log_error("background thread", e.what());
    } catch (...) {
        log_error("background thread", "unknown exception");
    }
}

// Joins threads taken out of the list; a thread cannot join itself, so a
// reaper running on one of them lets that one go.
void join_taken(std::vector<std::thread>& taken)
{
    for (std::thread& t : taken) {
        if (!t.joinable()) continue;
        if (t.get_id() == std::this_thread::get_id()) {
            log_error("thread reaper", "a thread cannot join itself; detached");
            t.detach();
        } else {
            t.join();
        }
    }
}

void start_thread_on(cApp_state_base& app, std::function<void()> fn)
{
    cCritical_section_guard cs;
    app.threads.emplace_back([body = std::move(fn)] { run_guarded(body); });
}

} // namespace

std::mutex& program_critical_section()
{
    static std::mutex m;
    return m;
}

void start_background_thread(std::function<void()> fn) { start_thread_on(app_state_base(), std::move(fn)); }

void cApp_state_base::run_as_thread(std::function<void()> fn) { start_thread_on(*this, std::move(fn)); }

void post_thread_finished()
{
    cCritical_section_guard cs;
    app_state_base().finished_thread_ids.push_back(std::this_thread::get_id());
}

void reap_finished_threads()
{
    cApp_state_base& app = app_state_base();
    std::vector<std::thread> taken;
    {
        cCritical_section_guard cs;
        if (app.finished_thread_ids.empty()) return;
        std::lock_guard<cApp_mutex> lock(g_app_mutex);
        for (const std::thread::id& id : app.finished_thread_ids) {
            if (id == std::thread::id()) continue;
            auto& list = app.threads;
            for (auto it = list.begin(); it != list.end();) {
                if (it->get_id() == id) {
                    taken.push_back(std::move(*it));
                    it = list.erase(it);
                } else {
                    ++it;
                }
            }
        }
        app.finished_thread_ids.clear();
    }
    join_taken(taken);
}

bool background_threads_stopping() { return g_stop.load(std::memory_order_acquire); }

void reset_background_thread_stop() { g_stop.store(false, std::memory_order_release); }

void wait_unless_stopping(int64_t ms)
{
    if (ms <= 0) return;
    std::unique_lock<std::mutex> lock(g_stop_mutex);
    g_stop_wake.wait_for(lock, std::chrono::milliseconds(ms),
                         [] { return g_stop.load(std::memory_order_acquire); });
}

void join_all_background_threads()
{
    {
        // Set under the pauses' mutex, so a waiter between its test and its
        // wait cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(g_stop_mutex);
        g_stop.store(true, std::memory_order_release);
    }
    g_stop_wake.notify_all();
    cApp_state_base& app = app_state_base();
    std::vector<std::thread> taken;
    {
        cCritical_section_guard cs;
        std::lock_guard<cApp_mutex> lock(g_app_mutex);
        taken.swap(app.threads);
        app.finished_thread_ids.clear();
    }
    join_taken(taken);
}

void sleep_milliseconds(const int64_t* ms)
{
    if (!ms || *ms <= 0) return;
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(*ms));
}

uint32_t tick_hash_seed()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    uint64_t ms = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(ms >> (8 * i));
    return fnv1a(bytes, 8);
}

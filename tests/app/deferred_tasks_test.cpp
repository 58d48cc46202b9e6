/*
 * Checks the deferred task list by posting small functions, ticking with chosen elapsed times and
 * comparing the letters they leave in g_trace. A tick takes the elapsed time off the delays and
 * runs entries that reach zero or less, in posting order. The fixture clears the trace and points
 * g_list at its own list, so tasks can post from inside a tick. The last tests start threads: one
 * task held at a gate, then eight posters competing with the ticking thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/deferred_tasks.h"
#include "foundation/app_state_base.h"
#include "foundation/threads.h"

namespace {

// What the tasks did, in order: each appends its letter.
std::string g_trace;
// Tasks are plain functions without arguments, so those that post reach the list through this
// pointer; it is valid only between SetUp and TearDown.
cDeferred_task_list* g_list = nullptr;

void task_a() { g_trace += 'a'; }
void task_b() { g_trace += 'b'; }
void task_c() { g_trace += 'c'; }
void task_d() { g_trace += 'd'; }
void task_posts_b_now()
{
    g_trace += 'p';
    g_list->add({task_b, 0, 0}, false);
}
void task_posts_b_later()
{
    g_trace += 'p';
    g_list->add({task_b, 30, 0}, false);
}
void task_posts_itself_unique()
{
    g_trace += 's';
    g_list->add({task_posts_itself_unique, 0, 0}, true);
}

class Deferred_tasks : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_trace.clear();
        g_list = &list;
    }
    void TearDown() override { g_list = nullptr; }
    cDeferred_task_list list;
};

TEST_F(Deferred_tasks, unique_post_keeps_the_queued_delay_and_runs_once)
{
    list.add({task_a, 100, 0}, false);
    list.tick(20);
    ASSERT_EQ(list.entries()[0].delay_ms, 80);
    // The second post differs in delay and thread byte, and both are discarded: the entry keeps 80
    // and 0. It then takes 79 + 1 ms to run, so the refused post neither shortened nor restarted
    // the wait.
    list.add({task_a, 5, 1}, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.entries()[0].delay_ms, 80);
    EXPECT_EQ(list.entries()[0].run_on_own_thread, 0);
    list.tick(79);
    EXPECT_EQ(g_trace, "");
    list.tick(1);
    EXPECT_EQ(g_trace, "a");
    list.tick(1000);
    EXPECT_EQ(g_trace, "a");
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(Deferred_tasks, non_unique_posts_of_one_function_both_run_in_posting_order)
{
    list.add({task_a, 0, 0}, false);
    list.add({task_b, 0, 0}, false);
    list.add({task_a, 0, 0}, false);
    ASSERT_EQ(list.size(), 3u);
    list.tick(0);
    EXPECT_EQ(g_trace, "aba");
}

TEST_F(Deferred_tasks, delays_count_real_elapsed_time_and_due_tasks_run_in_posting_order)
{
    list.add({task_a, 100, 0}, false);
    list.add({task_b, 0, 0}, false);
    list.add({task_c, 50, 0}, false);
    list.tick(20);
    EXPECT_EQ(g_trace, "b");
    // After the first tick a has 80 left and c 30. This one brings c to -10, so it runs, and a to
    // 40, which the next tick uses up exactly.
    list.tick(40);
    EXPECT_EQ(g_trace, "bc");
    list.tick(40);
    EXPECT_EQ(g_trace, "bca");
    EXPECT_EQ(list.size(), 0u);

    // A long frame makes several due at once: posting order, not due order.
    list.add({task_c, 30, 0}, false);
    list.add({task_a, 10, 0}, false);
    list.tick(500);
    EXPECT_EQ(g_trace, "bcaca");
}

TEST_F(Deferred_tasks, a_task_posted_during_the_pass_is_visited_in_it)
{
    list.add({task_posts_b_now, 0, 0}, false);
    list.add({task_c, 0, 0}, false);
    // p appends b behind c while the pass is under way, so the order is p, c, b.
    list.tick(20);
    EXPECT_EQ(g_trace, "pcb");
    EXPECT_EQ(list.size(), 0u);

    // Posted with more than the elapsed time: it waits with e already taken off.
    g_trace.clear();
    list.add({task_posts_b_later, 0, 0}, false);
    list.tick(20);
    EXPECT_EQ(g_trace, "p");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.entries()[0].delay_ms, 10);
    list.tick(10);
    EXPECT_EQ(g_trace, "pb");
}

TEST_F(Deferred_tasks, a_unique_self_post_from_inside_the_task_is_dropped)
{
    // The entry still counts as queued while its function runs, so the unique post finds it and is
    // dropped. Were it removed beforehand, the new entry would be visited in the same pass and
    // post itself again without end.
    list.add({task_posts_itself_unique, 0, 0}, true);
    list.tick(20);
    EXPECT_EQ(g_trace, "s");
    EXPECT_EQ(list.size(), 0u);
    list.tick(20);
    EXPECT_EQ(g_trace, "s");
}

TEST_F(Deferred_tasks, the_largest_elapsed_time_runs_everything_pending)
{
    list.add({task_a, 1000, 0}, false);
    list.add({task_posts_b_later, 150, 0}, false);
    list.add({task_c, INT_MAX, 0}, false);
    // A negative delay less the largest elapsed time stays in range.
    list.add({task_d, -5, 0}, false);
    // With a 32-bit int, -5 - INT_MAX lies 4 below INT_MIN, so plain int subtraction would
    // overflow for d. c lands exactly on 0 and is due, and the b that p posts with 30 ms comes
    // last in the same pass.
    list.tick(INT_MAX);
    EXPECT_EQ(g_trace, "apcdb");
    EXPECT_EQ(list.size(), 0u);
}

TEST_F(Deferred_tasks, a_tick_of_zero_runs_only_entries_already_due)
{
    list.add({task_a, 1, 0}, false);
    list.add({task_b, 0, 0}, false);
    list.add({task_c, 5, 0}, false);
    list.tick(5);  // a 1 - 5 = -4 and b run, c reaches 0 and runs
    EXPECT_EQ(g_trace, "abc");
    list.add({task_a, 1, 0}, false);
    list.add({task_b, 0, 0}, false);
    list.tick(0);
    EXPECT_EQ(g_trace, "abcb");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list.entries()[0].delay_ms, 1);
}

TEST_F(Deferred_tasks, compaction_keeps_the_order_of_the_others)
{
    list.add({task_a, 100, 0}, false);
    list.add({task_b, 0, 0}, false);
    list.add({task_c, 60, 0}, false);
    list.add({task_d, 80, 0}, false);
    // b leaves a gap at index 1; the entries behind it move up with their own reduced delays, 60
    // to 50 and 80 to 70.
    list.tick(10);
    EXPECT_EQ(g_trace, "b");
    const std::vector<cDeferred_task> left = list.entries();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].function, &task_a);
    EXPECT_EQ(left[0].delay_ms, 90);
    EXPECT_EQ(left[1].function, &task_c);
    EXPECT_EQ(left[1].delay_ms, 50);
    EXPECT_EQ(left[2].function, &task_d);
    EXPECT_EQ(left[2].delay_ms, 70);
}

// ---- the thread byte ----

// The cases that start threads (the ThreadSanitizer run picks them by name).
using Threads_deferred_tasks = Deferred_tasks;

std::mutex g_gate_mutex;
std::condition_variable g_gate_cv;
// Guarded by g_gate_mutex. The predicate in the wait reads it, so a task that arrives after the
// gate has opened passes straight through.
bool g_gate_open = false;
std::atomic<bool> g_thread_task_ran{false};
std::thread::id g_thread_task_id;

void task_waits_at_the_gate()
{
    std::unique_lock<std::mutex> lock(g_gate_mutex);
    g_gate_cv.wait(lock, [] { return g_gate_open; });
    // A plain variable, written before the atomic flag is set and read by the test only after the
    // thread is joined.
    g_thread_task_id = std::this_thread::get_id();
    g_thread_task_ran.store(true);
}

TEST_F(Threads_deferred_tasks, a_thread_byte_task_starts_on_its_own_thread_and_the_tick_does_not_wait)
{
    // Other threads may already be registered, so the test compares against this count instead of
    // a fixed number. The vector is read inside the critical section because it is shared.
    const size_t threads_before = [] {
        cCritical_section_guard guard;
        return app_state_base().threads.size();
    }();
    list.add({task_waits_at_the_gate, 0, 1}, false);
    list.add({task_a, 0, 0}, false);
    // The task blocks until the gate opens: a tick that waited would hang here.
    list.tick(20);
    EXPECT_EQ(g_trace, "a");
    EXPECT_EQ(list.size(), 0u);
    // The gate is still closed, so the task cannot have got this far whatever the scheduling; for
    // the same reason its thread is still there to be counted below.
    EXPECT_FALSE(g_thread_task_ran.load());
    {
        cCritical_section_guard guard;
        EXPECT_EQ(app_state_base().threads.size(), threads_before + 1);
    }
    {
        // Changing the flag under the mutex prevents a lost wakeup: otherwise the task could find
        // the gate closed, miss the notify, and then sleep for good.
        std::lock_guard<std::mutex> lock(g_gate_mutex);
        g_gate_open = true;
    }
    g_gate_cv.notify_all();
    join_all_background_threads();
    reset_background_thread_stop();
    EXPECT_TRUE(g_thread_task_ran.load());
    EXPECT_NE(g_thread_task_id, std::this_thread::get_id());
}

// ---- posts from many threads while the main thread ticks ----

std::atomic<int> g_runs[8];
// A task carries no argument, so each poster needs a function of its own: poster 3 posts
// count_run<3>, which adds to g_runs[3].
template <int k>
void count_run()
{
    g_runs[k].fetch_add(1);
}
void (*const k_counters[8])() = {count_run<0>, count_run<1>, count_run<2>, count_run<3>,
                                 count_run<4>, count_run<5>, count_run<6>, count_run<7>};

TEST_F(Threads_deferred_tasks, eight_threads_adding_while_the_main_thread_ticks_lose_and_double_nothing)
{
    constexpr int k_posts = 2000;
    for (std::atomic<int>& r : g_runs) r.store(0);
    // Starts at 8 instead of counting up as threads begin, so the loop below cannot end before a
    // slow poster has started.
    std::atomic<int> posting{8};
    std::vector<std::thread> posters;
    for (int k = 0; k < 8; ++k) {
        // k is captured by value because the loop changes it while earlier threads are still
        // running.
        posters.emplace_back([&, k] {
            for (int n = 0; n < k_posts; ++n) list.add({k_counters[k], n % 3, 0}, false);
            posting.fetch_sub(1);
        });
    }
    int ticks = 0;
    // posting is read first: once it is 0 no one adds any more, so an empty list seen after that
    // stays empty. The other order could miss a post made between the two reads.
    while (posting.load() > 0 || list.size() > 0) {
        list.tick(1);
        ++ticks;
    }
    for (std::thread& t : posters) t.join();
    list.tick(INT_MAX);
    // Below 2000 means a post was lost, above it that one ran twice.
    for (int k = 0; k < 8; ++k) EXPECT_EQ(g_runs[k].load(), k_posts) << "poster " << k;
    EXPECT_EQ(list.size(), 0u);
    EXPECT_GT(ticks, 0);
}

} // namespace

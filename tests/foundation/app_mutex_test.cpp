// The program-wide mutex: it excludes other threads like any mutex, tells
// its holder apart, and in builds with tests a second lock by the holder
// stops the program at once instead of hanging.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "foundation/app_mutex.h"
#include "foundation/app_state_base.h"

TEST(app_mutex, excludes_other_threads_and_knows_its_holder)
{
    cApp_mutex m;
    EXPECT_FALSE(m.held_by_this_thread());
    {
        std::lock_guard<cApp_mutex> lock(m);
        EXPECT_TRUE(m.held_by_this_thread());
        bool other_got_it = true;
        bool other_thinks_it_holds = true;
        std::thread other([&] {
            other_got_it = m.try_lock();
            other_thinks_it_holds = m.held_by_this_thread();
        });
        other.join();
        EXPECT_FALSE(other_got_it);
        EXPECT_FALSE(other_thinks_it_holds);
        // The holder's own try_lock answers "held" rather than locking twice.
        EXPECT_FALSE(m.try_lock());
    }
    EXPECT_FALSE(m.held_by_this_thread());
    ASSERT_TRUE(m.try_lock());
    m.unlock();
}

TEST(app_mutex, a_waiting_thread_gets_it_after_the_release)
{
    cApp_mutex m;
    std::atomic<int> stage{0};
    m.lock();
    std::thread other([&] {
        stage.store(1);
        std::lock_guard<cApp_mutex> lock(m);
        EXPECT_TRUE(m.held_by_this_thread());
        stage.store(2);
    });
    while (stage.load() == 0) std::this_thread::yield();
    EXPECT_EQ(stage.load(), 1);
    m.unlock();
    other.join();
    EXPECT_EQ(stage.load(), 2);
    EXPECT_FALSE(m.held_by_this_thread());
}

TEST(app_mutex_death, a_second_lock_by_the_holder_stops_at_once)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            std::lock_guard<cApp_mutex> first(g_app_mutex);
            std::lock_guard<cApp_mutex> second(g_app_mutex);
        },
        "locked again by the thread that holds it");
}

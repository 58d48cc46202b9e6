#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <string>

#include "foundation/app_state_base.h"
#include "foundation/threads.h"
#include "support/log_capture.h"
#include "support/recorders.h"
#include "support/temp_folder.h"

namespace {

// A gate threads wait at until the test opens it.
class cGate {
public:
    void open()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        cv_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

size_t listed_threads()
{
    cCritical_section_guard cs;
    return app_state_base().threads.size();
}

size_t posted_ids()
{
    cCritical_section_guard cs;
    return app_state_base().finished_thread_ids.size();
}

void wait_for_posts(size_t n)
{
    for (int i = 0; i < 2000 && posted_ids() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class background_threads : public ::testing::Test {
protected:
    void TearDown() override
    {
        join_all_background_threads();
        reset_background_thread_stop();
    }
};

} // namespace

TEST_F(background_threads, reaping_joins_exactly_the_threads_that_posted)
{
    cGate keep_running;
    std::atomic<int> finished{0};
    for (int i = 0; i < 2; ++i)
        start_background_thread([&] {
            ++finished;
            post_thread_finished();
        });
    start_background_thread([&] { keep_running.wait(); });
    EXPECT_EQ(listed_threads(), 3u);

    wait_for_posts(2);
    reap_finished_threads();
    EXPECT_EQ(finished.load(), 2);
    EXPECT_EQ(listed_threads(), 1u);
    EXPECT_EQ(posted_ids(), 0u);

    keep_running.open();
    join_all_background_threads();
}

TEST_F(background_threads, an_id_that_matches_no_thread_only_empties_the_finished_list)
{
    cGate keep_running;
    start_background_thread([&] { keep_running.wait(); });
    std::thread stranger([] { post_thread_finished(); });
    stranger.join();
    ASSERT_EQ(posted_ids(), 1u);
    reap_finished_threads();
    EXPECT_EQ(posted_ids(), 0u);
    EXPECT_EQ(listed_threads(), 1u);
    keep_running.open();
    join_all_background_threads();
}

TEST_F(background_threads, shutdown_stops_and_joins_looping_threads)
{
    std::atomic<int> loops{0};
    for (int i = 0; i < 3; ++i)
        start_background_thread([&] {
            while (!background_threads_stopping()) {
                ++loops;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    join_all_background_threads();
    EXPECT_EQ(listed_threads(), 0u);
    EXPECT_TRUE(background_threads_stopping());
}

TEST_F(background_threads, an_exception_in_a_thread_is_logged_not_fatal)
{
    cLog_capture log;
    start_background_thread([] { throw std::runtime_error("worker failed"); });
    start_background_thread([] { throw 42; });
    join_all_background_threads();
    EXPECT_EQ(listed_threads(), 0u);

    // One error line per thread, in the order the threads failed.
    const std::string content = log.content();
    const std::string header = cLog_capture::header();
    const std::string known = "# background thread error worker failed\n";
    const std::string unknown = "# background thread error unknown exception\n";
    EXPECT_TRUE(content == header + known + unknown || content == header + unknown + known) << content;
}

TEST(worker_count, is_the_absolute_value_clamped_to_1_through_4096)
{
    cRecording_brush_services brushes;
    cApp_state_base state;
    const struct {
        int in;
        int stored;
    } cases[] = {{0, 1}, {-8, 8}, {5000, 4096}, {INT_MIN, 4096}, {INT_MAX, 4096}, {7, 7}, {4096, 4096}, {-1, 1}};
    for (auto& c : cases) {
        state.set_worker_count(c.in);
        EXPECT_EQ(state.worker_count, c.stored) << c.in;
        ASSERT_FALSE(brushes.counts.empty());
        EXPECT_EQ(brushes.counts.back(), static_cast<uint32_t>(c.stored)) << c.in;
    }
}

TEST(system_helpers, sleep_returns_at_once_for_counts_of_zero_or_less)
{
    // A count of zero or less returns (the test's timeout catches a hang).
    int64_t negative = -5, zero = 0;
    sleep_milliseconds(&negative);
    sleep_milliseconds(&zero);
    sleep_milliseconds(nullptr);
    int64_t twenty = 20;
    const auto start = std::chrono::steady_clock::now();
    sleep_milliseconds(&twenty);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
}

TEST(system_helpers, tick_seeds_change_with_time)
{
    uint32_t first = tick_hash_seed();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_NE(tick_hash_seed(), first);
}

TEST(system_helpers, one_processor_mode_pins_the_process_to_one_cpu)
{
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    int before = processor_count();
    EXPECT_EQ(before, CPU_COUNT(&original));

    cApp_state_base& app = app_state_base();
    app.single_cpu = 0;
    set_process_affinity();
    EXPECT_EQ(processor_count(), before);

    app.single_cpu = 1;
    set_process_affinity();
    EXPECT_EQ(processor_count(), 1);
    app.single_cpu = 0;
    sched_setaffinity(0, sizeof original, &original);
}

namespace {

// A fake /sys/class/net with adapters of a given name, type and address.
struct cFake_net {
    cTemp_folder folder;
    void adapter(const std::string& name, const std::string& type, const std::string& address) const
    {
        folder.make_folder("net/" + name);
        folder.write("net/" + name + "/type", type + "\n");
        folder.write("net/" + name + "/address", address + "\n");
    }
    std::string net() const { return folder.file("net"); }
    std::string id_file() const { return folder.file("machine-id"); }
};

} // namespace

TEST(machine_identifier, first_non_loopback_adapter_by_name)
{
    cFake_net fake;
    fake.folder.make_folder("net");
    fake.adapter("lo", "772", "00:00:00:00:00:00");
    fake.adapter("wlan0", "1", "aa:bb:cc:dd:ee:ff");
    fake.adapter("eth0", "1", "00:1a:2b:3c:4d:5e");
    fake.adapter("dummy0", "1", "00:00:00:00:00:00");  // zero address: skipped
    fake.adapter("bond0", "1", "garbage");               // unreadable: skipped
    fake.adapter("a-loop", "772", "01:02:03:04:05:06");  // loopback by type
    text256 id;
    read_machine_identifier_from(id, fake.net().c_str(), fake.id_file().c_str());
    EXPECT_STREQ(id, "001A2B3C4D5E");
}

TEST(machine_identifier, falls_back_to_the_machine_id_file_then_to_empty)
{
    cFake_net fake;
    fake.folder.make_folder("net");
    fake.adapter("lo", "772", "00:00:00:00:00:00");
    fake.folder.write("machine-id", "4b29b84c8ba211eda1eb0242ac120002\n");
    text256 id, again;
    read_machine_identifier_from(id, fake.net().c_str(), fake.id_file().c_str());
    read_machine_identifier_from(again, fake.net().c_str(), fake.id_file().c_str());
    ASSERT_EQ(std::string(id).size(), 12u);
    for (const char* p = id; *p; ++p) EXPECT_TRUE((*p >= '0' && *p <= '9') || (*p >= 'A' && *p <= 'F')) << id;
    EXPECT_STREQ(id, again);

    fake.folder.write("machine-id", "another installation\n");
    read_machine_identifier_from(again, fake.net().c_str(), fake.id_file().c_str());
    EXPECT_STRNE(id, again);

    read_machine_identifier_from(id, fake.folder.file("no-net").c_str(), fake.folder.file("no-id").c_str());
    EXPECT_STREQ(id, "");
}

TEST(machine_identifier, this_machine_gives_twelve_hex_digits)
{
    text256 id;
    read_machine_identifier(id);
    EXPECT_EQ(std::string(id).size(), 12u) << id;
}

// ---- startup: the stop-aware pause ----
TEST_F(background_threads, shutdown_wakes_threads_in_a_long_pause)
{
    // Pauses of an hour: the join below returns only because the stop flag
    // ends them (a plain sleep would hold it for the hour).
    std::atomic<int> waiting{0};
    for (int i = 0; i < 3; ++i)
        start_background_thread([&] {
            ++waiting;
            while (!background_threads_stopping()) wait_unless_stopping(3600 * 1000);
        });
    for (int i = 0; i < 2000 && waiting.load() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(waiting.load(), 3);
    join_all_background_threads();
    EXPECT_EQ(listed_threads(), 0u);
}

TEST_F(background_threads, a_pause_after_the_stop_returns_at_once)
{
    join_all_background_threads();
    ASSERT_TRUE(background_threads_stopping());
    wait_unless_stopping(3600 * 1000);  // returns: the flag is already up
    SUCCEED();
}

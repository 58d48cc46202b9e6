#include <gtest/gtest.h>
#include <omp.h>

#include <string>
#include <thread>
#include <vector>

#include "foundation/progress.h"

namespace {

// The gate with a recording callback and a clock the test moves by hand.
class progress_gate_test : public ::testing::Test {
protected:
    void SetUp() override
    {
        progress_gate().reset();
        progress_gate().set_clock([this] { return now; });
        progress_gate().set_draw_callback([this](const cProgress_state& s) { drawn.push_back(s); });
        progress_gate().set_main_thread(std::this_thread::get_id());
    }
    void TearDown() override { progress_gate().reset(); }

    double now = 1000.0;
    std::vector<cProgress_state> drawn;
};

} // namespace

TEST_F(progress_gate_test, draws_on_the_main_thread_at_most_every_33_ms)
{
    report_progress("Calculation..", 10, 1, 3, 1, 1);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_STREQ(drawn[0].text, "Calculation..");
    EXPECT_FLOAT_EQ(drawn[0].fraction, 0.1f);
    EXPECT_EQ(drawn[0].style, 3);
    now += 20;
    report_progress("Calculation..", 10, 2, 3, 1, 1);
    EXPECT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(progress_gate().latest().fraction, 0.2f);  // kept for the next draw
    now += 13.4;
    report_progress("Calculation..", 10, 3, 3, 1, 1);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[1].fraction, 0.3f);
}

TEST_F(progress_gate_test, worker_threads_never_draw_and_only_the_latest_state_is_kept)
{
    std::thread worker([] {
        for (int i = 0; i <= 100; ++i) report_progress("from a worker", 100, i, 0, 1, 1);
    });
    worker.join();
    EXPECT_TRUE(drawn.empty());
    cProgress_state latest = progress_gate().latest();
    EXPECT_STREQ(latest.text, "from a worker");
    EXPECT_FLOAT_EQ(latest.fraction, 1.0f);
}

TEST_F(progress_gate_test, fractions_are_clamped_and_split_into_steps)
{
    struct {
        double total, done;
        int step, steps;
        float fraction;
    } cases[] = {
        {10, 20, 1, 1, 1.0f}, {10, -5, 1, 1, 0.0f}, {10, 5, 2, 4, 0.375f}, {10, 10, 4, 4, 1.0f},
        // A total of 0 with work done is a full bar, with one step or three
        // (the step split is skipped); with none done it is empty.
        {0, 5, 1, 1, 1.0f}, {0, 5, 2, 3, 1.0f}, {0, 0, 1, 1, 0.0f}, {0, -1, 1, 1, 0.0f},
    };
    for (auto& c : cases) {
        now += 100;
        report_progress("t", c.total, c.done, 0, c.step, c.steps);
        EXPECT_FLOAT_EQ(drawn.back().fraction, c.fraction) << c.done << " of " << c.total;
    }
}

TEST_F(progress_gate_test, a_parallel_region_divides_the_total_by_its_thread_count)
{
    // Thread 0 of 4 reports 20 of 100: it counts a quarter of the work, so
    // 20 of 25 = 0.8. Outside the region the same report shows 0.2.
#pragma omp parallel num_threads(4)
    {
        if (omp_get_thread_num() == 0) {
            EXPECT_EQ(omp_get_num_threads(), 4);
            report_progress("t", 100, 20, 0, 1, 1);
        }
    }
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].fraction, 0.8f);
    now += 100;
    report_progress("t", 100, 20, 0, 1, 1);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_FLOAT_EQ(drawn[1].fraction, 0.2f);
}

TEST_F(progress_gate_test, the_counting_form_advances_on_each_draw)
{
    for (int i = 0; i < 3; ++i) {
        now += 40;
        report_progress_count("Calculation..", 1);
    }
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_TRUE(drawn[0].counting);
    EXPECT_LT(drawn[0].fraction, drawn[2].fraction);
}

TEST_F(progress_gate_test, nothing_is_drawn_before_a_main_thread_is_named)
{
    progress_gate().set_main_thread(std::thread::id());
    report_progress("t", 1, 1, 0, 1, 1);
    EXPECT_TRUE(drawn.empty());
}

TEST(escape_key, a_press_is_seen_once_while_holding_stays_seen)
{
    note_escape_key(false);
    escape_key_down();
    EXPECT_FALSE(escape_key_down());
    note_escape_key(true);
    note_escape_key(false);
    EXPECT_TRUE(escape_key_down());   // pressed since the last query
    EXPECT_FALSE(escape_key_down());  // consumed
    note_escape_key(true);
    EXPECT_TRUE(escape_key_down());
    EXPECT_TRUE(escape_key_down());   // still held
    note_escape_key(false);
    escape_key_down();
}

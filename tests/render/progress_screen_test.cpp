// Progress frames through the foundation's gate, without a GL context: the
// context's frame painter is replaced by a recorder, the gate's clock by one
// the test moves.
#include <gtest/gtest.h>
#include <omp.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "foundation/progress.h"
#include "foundation/threads.h"
#include "render/gl_context.h"

namespace {

// Drives the progress reports of g_gl_context and checks which of them reach the painter. The
// fixture installs drawing on the gate, and the painter callback adds one record per frame, so a
// test can compare fractions, styles and messages with the draw counter and the active flag. The
// gate and the context outlive a test, so both are set up and cleared around it. Time stands still
// until a test moves `now`, which it must do before it can expect a second frame.
struct cFrame {
    float total;
    float done;
    int style;
    uint8_t active;       // progress_active while the frame was drawn
    std::string message;  // progress_message while the frame was drawn
};

class progress_screen : public ::testing::Test {
protected:
    void SetUp() override
    {
        progress_gate().reset();
        progress_gate().set_clock([this] { return now; });
        install_progress_drawing();
        g_gl_context.progress_draw_count = 0;
        g_gl_context.progress_message[0] = '\0';
        // The message and flag are copied during the call: the flag is back at 0 once the report
        // returns, and the next report may overwrite the message buffer.
        g_gl_context.progress_frame_painter = [this](float total, float done, int style) {
            frames.push_back({total, done, style, g_gl_context.progress_active.load(), g_gl_context.progress_message});
        };
    }
    void TearDown() override
    {
        // The painter captures `this`, so it has to go before the fixture does.
        g_gl_context.progress_frame_painter = nullptr;
        g_gl_context.progress_draw_count = 0;
        progress_gate().reset();
    }
    float fraction(size_t i) const { return frames.at(i).done / frames.at(i).total; }

    double now = 5000.0;
    std::vector<cFrame> frames;
};

} // namespace

TEST_F(progress_screen, a_total_of_zero_with_work_done_shows_a_full_bar)
{
    g_gl_context.report_progress("Saving :  faces", 0, 5, 0, 1, 1);
    now += 40;
    g_gl_context.report_progress("Saving :  faces", 0, 5, 0, 2, 3);  // the step split is skipped
    ASSERT_EQ(frames.size(), 2u);
    // A raw 5 / 0 would be infinite, so a fraction of 1 shows that the painter receives adjusted
    // values, not the report's own numbers.
    EXPECT_FLOAT_EQ(fraction(0), 1.0f);
    EXPECT_FLOAT_EQ(fraction(1), 1.0f);
    EXPECT_EQ(frames[0].message, "Saving :  faces");
    EXPECT_EQ(frames[0].active, 1);
    EXPECT_EQ(g_gl_context.progress_active.load(), 0);
    EXPECT_EQ(g_gl_context.progress_draw_count.load(), 2u);
}

TEST_F(progress_screen, thread_zero_of_a_parallel_region_reports_its_share)
{
#pragma omp parallel num_threads(4)
    {
        if (omp_get_thread_num() == 0) {
            // The expected share depends on the team size, and OpenMP may grant fewer threads than
            // requested.
            EXPECT_EQ(omp_get_num_threads(), 4);
            g_gl_context.report_progress("Calculation..", 100, 20, 0, 1, 1);
        } else {
            // The other threads of the region never draw.
            g_gl_context.report_progress("from another thread", 100, 90, 0, 1, 1);
        }
    }
    ASSERT_EQ(frames.size(), 1u);
    // Thread 0's count is scaled by the team: 20 x 4 / 100 = 0.8, where the plain count would give
    // 0.2.
    EXPECT_FLOAT_EQ(fraction(0), 0.8f);
    EXPECT_EQ(frames[0].message, "Calculation..");
    EXPECT_EQ(g_gl_context.progress_draw_count.load(), 1u);
}

TEST_F(progress_screen, a_plain_thread_never_draws_and_leaves_the_counters_unchanged)
{
    g_gl_context.report_progress("on the main thread", 10, 1, 0, 1, 1);
    ASSERT_EQ(frames.size(), 1u);
    // Moves past the throttle, so that it can't be the reason why the worker draws nothing.
    now += 100;
    // Outside a parallel region omp_get_thread_num() is 0 in this thread too, so the OpenMP number
    // alone can't tell it from the main thread.
    std::thread worker([] {
        g_gl_context.report_progress("from a worker", 10, 5, 0, 1, 1);
        g_gl_context.report_progress_count("from a worker", 0);
    });
    worker.join();
    EXPECT_EQ(frames.size(), 1u);
    EXPECT_EQ(g_gl_context.progress_draw_count.load(), 1u);
    EXPECT_STREQ(g_gl_context.progress_message, "on the main thread");
    EXPECT_EQ(g_gl_context.progress_active.load(), 0);
}

TEST_F(progress_screen, a_report_made_inside_the_critical_section_returns)
{
    {
        // The reporting thread already holds the section. A report that waited for it without
        // re-entry would hang here instead of failing an assertion.
        cCritical_section_guard guard;
        g_gl_context.report_progress("Loading brushes", 4, 1, 1, 1, 1);
        now += 40;
        g_gl_context.report_progress_count("Calculation..", 0);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_FLOAT_EQ(fraction(0), 0.25f);
    EXPECT_EQ(frames[0].style, 1);
}

TEST_F(progress_screen, reports_within_33_ms_of_a_frame_draw_nothing)
{
    g_gl_context.report_progress("t", 10, 1, 0, 1, 1);
    now += 10;
    g_gl_context.report_progress("t", 10, 2, 0, 1, 1);
    now += 30;
    // 40 ms after the first frame but only 30 ms after the skipped report: a frame here shows that
    // the gap runs from the last drawn frame, not from the last report.
    g_gl_context.report_progress("t", 10, 3, 0, 1, 1);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_FLOAT_EQ(fraction(1), 0.3f);
}

// The position follows the number of frames drawn before: after n frames the fraction is (n mod
// 50) x 0.02.
TEST_F(progress_screen, the_counting_bar_cycles_by_two_per_cent_per_drawn_frame)
{
    for (int i = 0; i < 52; ++i) {
        g_gl_context.report_progress_count("Calculation..", 0);
        now += 40;
    }
    ASSERT_EQ(frames.size(), 52u);
    const float expected[] = {0.0f, 0.02f, 0.04f};
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(fraction(static_cast<size_t>(i)), expected[i]) << i;
    EXPECT_FLOAT_EQ(fraction(49), 0.98f);
    EXPECT_FLOAT_EQ(fraction(50), 0.0f);  // wraps after 98 per cent
    EXPECT_FLOAT_EQ(fraction(51), 0.02f);
    // A measured report in between counts as a drawn frame too.
    g_gl_context.report_progress("t", 1, 1, 0, 1, 1);
    now += 40;
    g_gl_context.report_progress_count("Calculation..", 0);
    // The measured report was frame 52, so this is frame 53: 53 mod 50 = 3, and 3 x 0.02 = 0.06.
    // Had it not counted, the bar would stand at 0.04.
    EXPECT_FLOAT_EQ(fraction(53), 0.06f);
}

TEST_F(progress_screen, the_upload_callback_reports_uploading_and_always_returns_0)
{
    EXPECT_EQ(upload_progress_callback(nullptr, 100, 30, 300, 70), 0);
    ASSERT_EQ(frames.size(), 1u);
    // Both pairs are summed: (30 + 70) / (100 + 300) = 0.25.
    EXPECT_FLOAT_EQ(fraction(0), 0.25f);
    EXPECT_EQ(frames[0].style, 1);
    EXPECT_EQ(frames[0].message, "uploading");
    // Throttled: nothing drawn, still 0.
    EXPECT_EQ(upload_progress_callback(nullptr, 100, 60, 300, 70), 0);
    EXPECT_EQ(frames.size(), 1u);
}

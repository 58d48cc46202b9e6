/*
 * Checks how an object with progress info thins its reports, draws them and reacts to Escape. The
 * fixture gives the progress gate a hand-driven clock, a callback that stores each drawn state,
 * and the test's own thread as the main one. A test then flips the public switches, calls the
 * report methods and reads what reached that store or the recorded messages. Gate and key state
 * outlive a test, so the fixture resets both before and after it.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/progress.h"
#include "modifiers/progress_info.h"
#include "support/recorders.h"

namespace {

std::vector<int> due_items(const cSomething_with_progress_info& p, int n)
{
    std::vector<int> due;
    for (int i = 0; i < n; ++i)
        if (p.progress_step_due(i, n)) due.push_back(i);
    return due;
}

class progress_record : public ::testing::Test {
protected:
    void SetUp() override
    {
        progress_gate().reset();
        // Each look at the clock moves it on by 50, so time passes between reports without
        // sleeping.
        progress_gate().set_clock([this] { return now += 50; });
        progress_gate().set_draw_callback([this](const cProgress_state& s) { drawn.push_back(s); });
        progress_gate().set_main_thread(std::this_thread::get_id());
        note_escape_key(false);
        escape_key_down();
    }
    void TearDown() override
    {
        // The clock and draw callbacks capture this fixture, so the gate is reset before the
        // fixture is destroyed.
        progress_gate().reset();
        note_escape_key(false);
        escape_key_down();
    }
    double now = 0;
    std::vector<cProgress_state> drawn;
};

} // namespace

TEST_F(progress_record, reports_about_sixteen_times_per_pass)
{
    cSomething_with_progress_info p;
    EXPECT_TRUE(due_items(p, 100).empty());  // both switches off
    p.show_progress = 1;
    EXPECT_EQ(due_items(p, 10).size(), 10u);
    std::vector<int> every_tenth;
    // 160 / 16 = 10, so steps 0, 10, .. 150 are due; with 10 steps the quotient is 0 and every
    // step is due.
    for (int i = 0; i < 160; i += 10) every_tenth.push_back(i);
    EXPECT_EQ(due_items(p, 160), every_tenth);
    p.show_progress = 0;
    p.cancel_by_key = 1;
    EXPECT_EQ(due_items(p, 16).size(), 16u);
}

TEST_F(progress_record, reports_draw_calculation_with_the_fraction_and_style)
{
    cSomething_with_progress_info p;
    p.show_progress = 1;
    p.progress_style = 2;
    p.report_progress(5, 20);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_STREQ(drawn[0].text, "Calculation..");
    EXPECT_FLOAT_EQ(drawn[0].fraction, 0.25f);
    EXPECT_EQ(drawn[0].style, 2);
    p.report_busy();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_TRUE(drawn[1].counting);
    p.show_progress = 0;
    p.report_progress(1, 2);
    EXPECT_EQ(drawn.size(), 2u);
}

TEST_F(progress_record, escape_cancels_once_and_silences_the_rest)
{
    cRecording_ui_services ui;
    cSomething_with_progress_info p;
    p.cancel_by_key = 1;
    p.report_progress(1, 10);
    EXPECT_FALSE(p.is_cancelled());
    note_escape_key(true);
    p.report_progress(2, 10);
    EXPECT_TRUE(p.is_cancelled());
    p.report_progress(3, 10);
    p.report_busy();
    // Step 0 of 5 would be due on a live object; after the cancel it is not.
    EXPECT_FALSE(p.progress_step_due(0, 5));
    auto messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Calculation calceled by user");
    EXPECT_EQ(messages[0].type, k_message_error);
    EXPECT_FLOAT_EQ(messages[0].seconds, 4.0f);

    // Without cancel_by_key the key is not even read.
    cSomething_with_progress_info q;
    q.show_progress = 1;
    q.report_progress(1, 2);
    EXPECT_FALSE(q.is_cancelled());
}

TEST_F(progress_record, many_workers_seeing_escape_post_one_message)
{
    cRecording_ui_services ui;
    cSomething_with_progress_info p;
    p.cancel_by_key = 1;
    // The key is down before the loop starts, so several threads can find it at once; one of them
    // must claim the cancel for a single message to appear.
    note_escape_key(true);
#pragma omp parallel for
    for (int i = 0; i < 1000; ++i)
        if (p.progress_step_due(i, 1000)) p.report_progress(static_cast<float>(i), 1000);
    EXPECT_TRUE(p.is_cancelled());
    EXPECT_EQ(ui.messages().size(), 1u);
}

TEST(progress_record_layout, copies_carry_the_switches_and_the_cancel)
{
    cSomething_with_progress_info p;
    p.cancel_by_key = 1;
    p.progress_style = 7;
    p.cancelled = 1;
    cSomething_with_progress_info q = p;
    EXPECT_EQ(q.cancel_by_key, 1);
    EXPECT_EQ(q.progress_style, 7);
    EXPECT_TRUE(q.is_cancelled());
}

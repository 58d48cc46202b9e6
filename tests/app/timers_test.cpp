/*
 * Calls the program's timer routines by hand, one call for one tick, and checks the state they
 * leave and the requests they make. The base fixture puts a settable clock, a file layer and a
 * recording host behind the timers' seams, so a test decides how much time passes and what the
 * host answers. A routine asks for its next pass through the host's arm, which here only records
 * the request. The routines share global state, mainly g_app_state, g_timer_state and
 * g_deferred_tasks, so the fixture resets what they use before and after a test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cfloat>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/deferred_tasks.h"
#include "app/main_ui.h"
#include "app/timers.h"
#include "foundation/files.h"
#include "modifiers/catalogue.h"
#include "render/display_frame.h"
#include "scene/scene_document.h"
#include "scene/undo_history.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "support/log_capture.h"
#include "support/recorders.h"
#include "support/scene_recorders.h"
#include "support/temp_folder.h"
#include "support/test_meshes.h"

namespace {

// Binary mode keeps the bytes as given. The stream closes on return, so the caller can read, move
// or count the file straight away.
void write_file(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// A clock the test sets.
class cFake_clock : public cTimer_clock {
public:
    int64_t now_ns() override { return now; }
    // The clock counts nanoseconds, so milliseconds are multiplied by a million: 20.0 adds
    // 20,000,000. A fraction of a nanosecond is cut off.
    void advance_ms(double ms) { now += static_cast<int64_t>(ms * 1e6); }
    // The clock starts at 5 s and not at 0, so a first pass that measured from zero would show up
    // as five extra seconds in the counters.
    int64_t now = 5'000'000'000;
};

// The real file layer, except that the scene save writes a small file (or
// fails when asked) and remembers the paths it was given.
class cFake_files : public cTimer_files {
public:
    bool save_scene_copy(const char* path) override
    {
        // The path is stored before the failure check, so a failed attempt is counted as well. The
        // test for failed saves relies on that.
        saves.emplace_back(path);
        if (fail_saves) return false;
        write_file(path, "scene");
        return true;
    }
    bool move_file(const char* from, const char* to) override
    {
        // An empty fail_move_from matches no real path, so moves go to the real file layer until a
        // test names one source that has to fail.
        if (fail_move_from == from) return false;
        return cTimer_files::move_file(from, to);
    }
    std::vector<std::string> saves;
    bool fail_saves = false;
    std::string fail_move_from;
};

// freeglut and the other subsystems, recorded.
class cRecording_host : public cTimer_host {
public:
    // One timer request. The third argument of arm is dropped, since the tests look at the delay
    // and the routine.
    struct cArm {
        int ms;
        void (*routine)(int);
    };
    void arm(int ms, void (*routine)(int), int) override
    {
        arms.push_back({ms, routine});
        // The trace gets one letter for a call: A for arm, R for reaping threads, D for deferred
        // tasks and F for a frame. Tests compare it to check the order of the steps.
        trace += 'A';
    }
    void post_redisplay() override { ++redisplays; }
    void draw_frame() override
    {
        ++frames;
        trace += 'F';
    }
    bool blocking_work_active() override { return blocking; }
    bool second_stage_started() override { return second_stage; }
    void reap_finished_threads() override { trace += 'R'; }
    void run_deferred_tasks(int ms) override
    {
        trace += 'D';
        // The real queue still runs behind the record. Without this call the posted tasks would
        // stay waiting, and the tests on task order and on the delayed redraw would see nothing
        // happen.
        cTimer_host::run_deferred_tasks(ms);
    }
    void frame_update(int ms) override { frame_update_ms.push_back(ms); }
    void workplane_step(int) override {}
    void poll_modifier_keys() override {}
    bool ctrl_only() override { return ctrl; }
    bool alt_only() override { return false; }
    void help_display_step(float) override {}
    bool brush_preview_waiting() override { return previews_waiting; }
    bool wants_frame() override { return wants; }
    void frame_drawn(bool) override {}
    void overlay_step(int) override {}
    bool web_busy() override { return busy; }
    void show_progress(const char* text) override { progress.emplace_back(text); }
    void matcaps_installed() override { ++matcap_installs; }
    float current_frame_rate() override { return 60.0f; }
    // Taking the timing also clears it, so a second pass without new values sees no drawn frames.
    void take_frame_timing(double& f, double& ms) override
    {
        f = timing_frames;
        ms = timing_ms;
        timing_frames = timing_ms = 0.0;
    }
    void add_frame_rate_sample(int fps) override { samples.push_back(fps); }
    bool mouse_button_held() override { return button_held; }
    bool left_button_held() override { return left_held; }
    bool mouse_over_ui() override { return over_ui; }
    bool record_this_frame() override { return record; }
    void convert_recorded_frames() override { ++conversions; }
    void request_frame_capture(const char* path, void (*done)(bool)) override
    {
        // Nothing is written here. The callback is kept, and the test plays the part of the frame
        // writer by calling it later with success or failure.
        captures.emplace_back(path);
        capture_done = done;
    }
    bool pen_pressure_available() override { return pen; }
    void post_task(void (*task)()) override
    {
        // The task is recorded and then passed on, so a test can check which one was posted while
        // it still takes the normal way.
        posted.push_back(task);
        cTimer_host::post_task(task);
    }

    std::vector<cArm> arms;
    std::string trace;
    int redisplays = 0, frames = 0, matcap_installs = 0, conversions = 0;
    // The defaults describe a started program at rest: second stage reached, no keys, no waiting
    // work. A test changes just the answer it is about.
    bool blocking = false, second_stage = true, ctrl = false, previews_waiting = false, wants = false;
    bool busy = false, button_held = false, left_held = false, over_ui = false, record = true, pen = false;
    std::vector<int> frame_update_ms;
    std::vector<std::string> progress;
    double timing_frames = 0.0, timing_ms = 0.0;
    std::vector<int> samples;
    std::vector<std::string> captures;
    // Null until the first capture request, so a test has to see a request before it calls this.
    void (*capture_done)(bool) = nullptr;
    std::vector<void (*)()> posted;
};

// g_app_state is the application state for the whole test; installed before
// the log capture points its folder at a fresh one.
struct cApp_state_installed {
    cApp_state_installed() { install_app_state(&g_app_state); }
    ~cApp_state_installed() { install_app_state(nullptr); }
};

// The base fixture. Its members exist before the constructor body runs and live until the
// destructor body has ended, so the seams do not point at a fake that is gone.
class timers : public ::testing::Test {
protected:
    timers()
    {
        install_timer_clock(&clock);
        install_timer_files(&files);
        install_timer_host(&host);
        // The timers keep their own memory between passes, such as the autosave index and the last
        // clock reading. Without the reset, a test would go on from where the one before it
        // stopped.
        reset_timer_state();
        // The largest int as elapsed time lets tasks left over from an earlier test come due here
        // and not in this test's first tick.
        g_deferred_tasks.tick(2147483647);
        g_app_ready.store(1);
        // Read after the log capture has moved the state to a fresh folder, so the paths built
        // from it stay inside that folder.
        base = g_app_state.base_folder;
    }
    ~timers() override
    {
        install_timer_clock(nullptr);
        install_timer_files(nullptr);
        install_timer_host(nullptr);
        // The timers' memory and the task queue are emptied again, so the next fixture starts
        // clean whatever the test left behind.
        reset_timer_state();
        g_deferred_tasks.tick(2147483647);
        g_app_ready.store(0);
        cApp_state& app = g_app_state;
        app.running_seconds = 0.0f;
        app.cycle_seconds = 0.0f;
        app.autosave_enabled = 0;
        app.autosave_minutes = 15.0f;
        app.update_ready.store(0);
        app.matcaps_ready.store(0);
        // An empty string means that a path is unknown. Paths into this test's folder must not
        // stay behind, because the folder is not the next test's.
        for (text256& p : app.update_paths) p[0] = 0;
        app.program_path[0] = 0;
        app.recorded_frames = 0;
        app.convert_pending = 0;
        app.recording = 0;
        app.record_speed = app.record_speed_over_ui = app.record_speed_idle = 1.0f;
        app.redraw_requested.store(0);
        // Tests that count frames set this to 0 first and leave it to this line to set it back.
        app.library_pending = 1;
        app.fps_sum = app.fps_samples = app.fps_average = 0;
        g_main_ui.delayed_redraw = 0.0f;
        g_preview_strip_fade = 0.0f;
    }

    std::string autosave_path(int n) const { return base + "autosave/AUTOSAVE_" + std::to_string(n) + ".obj"; }
    // The seconds timer with the seconds counter at t.
    void check_autosave_at(float t)
    {
        // The counter is set directly, so a test can jump to a moment without running the main
        // tick that normally advances it.
        g_app_state.running_seconds = t;
        timer_autosave(0);
    }

    // Declared first because members are built in this order and destroyed in reverse: the state
    // is installed before the log capture needs it and goes away after it.
    cApp_state_installed installed;
    cLog_capture log;
    cRecording_ui_services ui;
    cFake_clock clock;
    cFake_files files;
    cRecording_host host;
    std::string base;
};

// ---- autosave -----------------------------------------------------------------------

class timers_autosave : public timers {
protected:
    timers_autosave()
    {
        // 15 minutes give a period of 900 s, the base for the times used in the tests below.
        g_app_state.autosave_enabled = 1;
        g_app_state.autosave_minutes = 15.0f;
    }
};

// The check asks whether a new period has begun since the last one, not whether the counter hits
// the due second. 899.6 s lies in period 0 and 901 s in period 1, so a late check still saves.
TEST_F(timers_autosave, a_check_after_the_due_second_saves_once_then)
{
    check_autosave_at(899.6f);
    EXPECT_TRUE(files.saves.empty());
    check_autosave_at(901.0f);
    ASSERT_EQ(files.saves, std::vector<std::string>{autosave_path(0)});
    EXPECT_TRUE(ui.posted_once("Autosave success to: " + autosave_path(0), k_message_success, 4.0f));
    // The log line has no blank between "at" and the number, and a whole number of seconds is
    // written without decimals.
    EXPECT_NE(log.content().find("# Autosave at901 sec +\n"), std::string::npos);
    EXPECT_EQ(cTemp_folder::read(autosave_path(0)), "scene");
}

// 900.4 s and 901 s both lie in period 1. The first check saves and the second finds that period
// already dealt with.
TEST_F(timers_autosave, a_check_within_the_due_second_saves_and_the_next_does_not)
{
    check_autosave_at(900.4f);
    ASSERT_EQ(files.saves, std::vector<std::string>{autosave_path(0)});
    check_autosave_at(901.0f);
    EXPECT_EQ(files.saves.size(), 1u);
    EXPECT_NE(log.content().find("# Autosave at900.4 sec +\n"), std::string::npos);
}

TEST_F(timers_autosave, two_checks_within_one_whole_second_save_once)
{
    check_autosave_at(900.1f);
    check_autosave_at(900.9f);
    EXPECT_EQ(files.saves.size(), 1u);
    // The next period saves again, once.
    check_autosave_at(1799.9f);
    // 1799.9 s is still in period 1 and does nothing. 1800.2 s opens period 2 and saves to the
    // next file, and 1800.7 s finds it done.
    check_autosave_at(1800.2f);
    check_autosave_at(1800.7f);
    EXPECT_EQ(files.saves, (std::vector<std::string>{autosave_path(0), autosave_path(1)}));
}

TEST_F(timers_autosave, the_tenth_autosave_writes_file_0_again)
{
    g_app_state.autosave_minutes = 1.0f;
    // With a period of 60 s the ten checks fall at 60.5, 120.5 and so on up to 600.5, one in each
    // period.
    for (int k = 1; k <= 10; ++k) check_autosave_at(static_cast<float>(60 * k) + 0.5f);
    ASSERT_EQ(files.saves.size(), 10u);
    for (int k = 0; k < 9; ++k) EXPECT_EQ(files.saves[static_cast<size_t>(k)], autosave_path(k));
    // The index runs from 0 to 8 and then starts over, so the tenth save lands on file 0, nine
    // files remain and the index is 1 again.
    EXPECT_EQ(files.saves[9], autosave_path(0));
    EXPECT_EQ(g_timer_state.autosave_index, 1);
    EXPECT_EQ(dir_count_files((base + "autosave/").c_str()), 9);
}

TEST_F(timers_autosave, a_failed_save_posts_the_error_and_keeps_the_index)
{
    files.fail_saves = true;
    check_autosave_at(900.5f);
    // The attempt was made and recorded, so what follows shows how a real failure is handled and
    // not a skipped save.
    ASSERT_EQ(files.saves.size(), 1u);
    const std::vector<cRecorded_message> messages = ui.messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Autosave error: " + autosave_path(0));
    EXPECT_EQ(messages[0].type, k_message_error);
    EXPECT_EQ(messages[0].seconds, 4.0f);
    EXPECT_EQ(log.content().find("success"), std::string::npos);
    EXPECT_NE(log.content().find("Autosave error: " + autosave_path(0) + "\n"), std::string::npos);
    // The index moves on only after a successful save. The file that failed is therefore the one
    // written in the next period, and no number is left out.
    EXPECT_EQ(g_timer_state.autosave_index, 0);
    // The next period writes the same file.
    files.fail_saves = false;
    check_autosave_at(1800.5f);
    EXPECT_EQ(files.saves.back(), autosave_path(0));
    EXPECT_EQ(g_timer_state.autosave_index, 1);
}

// Periods are counted even while saving is off or the program is not ready. The checks at 900.5 s
// and 1800.5 s use up periods 1 and 2, so 1801.5 s saves nothing and 2700 s, the start of period
// 3, does. Without this, switching autosave on would save at once.
TEST_F(timers_autosave, nothing_is_saved_while_off_or_not_ready_and_switching_on_waits_for_the_next_period)
{
    g_app_state.autosave_enabled = 0;
    check_autosave_at(900.5f);
    g_app_state.autosave_enabled = 1;
    g_app_ready.store(0);
    check_autosave_at(1800.5f);
    EXPECT_TRUE(files.saves.empty());
    g_app_ready.store(1);
    check_autosave_at(1801.5f);
    EXPECT_TRUE(files.saves.empty());
    check_autosave_at(2700.0f);
    EXPECT_EQ(files.saves, std::vector<std::string>{autosave_path(0)});
}

TEST_F(timers_autosave, the_period_is_whole_seconds_and_at_least_one)
{
    EXPECT_EQ(autosave_period_seconds(15.0f), 900);
    EXPECT_EQ(autosave_period_seconds(0.51f), 30);  // 30.6 s
    // Zero and negative minutes are raised to one second, so the period is a positive number
    // whatever the setting holds.
    EXPECT_EQ(autosave_period_seconds(0.0f), 1);
    EXPECT_EQ(autosave_period_seconds(-3.0f), 1);
    g_app_state.autosave_minutes = 0.0f;
    // With a period of one second, 3.2 s and 4.1 s lie in periods 3 and 4, so both checks save.
    check_autosave_at(3.2f);
    check_autosave_at(4.1f);
    EXPECT_EQ(files.saves.size(), 2u);
}

// The routine arms itself before it looks at the ready flag, so it keeps going during start-up.
// The first ready pass adds the 10 ms keep-alive after its own request, and the third pass adds
// just its own, which makes four requests in all.
TEST_F(timers_autosave, the_seconds_timer_re_arms_first_and_starts_the_keep_alive_once_with_pen_pressure)
{
    host.pen = true;
    g_app_ready.store(0);
    timer_autosave(0);
    ASSERT_EQ(host.arms.size(), 1u);
    EXPECT_EQ(host.arms[0].ms, 1000);
    g_app_ready.store(1);
    timer_autosave(0);
    timer_autosave(0);
    ASSERT_EQ(host.arms.size(), 4u);
    EXPECT_EQ(host.arms[2].ms, 10);
    EXPECT_EQ(host.arms[2].routine, &timer_keepalive);
    EXPECT_EQ(host.arms[3].ms, 1000);
}

// ---- main tick ------------------------------------------------------------------------

std::string g_task_trace;
// Deferred tasks are plain function pointers without an argument, so these leave their mark in a
// global string.
void swap_interval_2() { g_task_trace += '2'; }
void swap_interval_1() { g_task_trace += '1'; }
void swap_interval_0() { g_task_trace += '0'; }
void apply_setting() { g_task_trace += 's'; }

// A freeglut timer fires once, so a pass that did not arm again would be the last. The trace shows
// arming first, then reaping finished threads, then the deferred tasks.
TEST_F(timers, the_main_tick_re_arms_before_its_work_and_counts_seconds_from_its_second_pass)
{
    timer_main_tick(0);
    EXPECT_EQ(host.trace.substr(0, 3), "ARD");
    ASSERT_EQ(host.arms.size(), 1u);
    EXPECT_EQ(host.arms[0].ms, 20);
    // The first pass has no earlier clock reading to compare with. It counts 0 ms and just sets
    // the starting point for the second.
    EXPECT_EQ(g_app_state.running_seconds, 0.0f);
    clock.advance_ms(20.0);
    timer_main_tick(0);
    EXPECT_FLOAT_EQ(g_app_state.running_seconds, 0.02f);
    EXPECT_FLOAT_EQ(g_app_state.cycle_seconds, 0.02f);
    EXPECT_EQ(host.frame_update_ms, (std::vector<int>{0, 20}));
}

// 359.99 s plus 0.02 s is above 360, and the counter then goes to 0 and does not keep the 0.01 s
// left over.
TEST_F(timers, the_cycle_counter_restarts_above_360_seconds)
{
    timer_main_tick(0);
    g_app_state.cycle_seconds = 359.99f;
    clock.advance_ms(20.0);
    timer_main_tick(0);
    EXPECT_EQ(g_app_state.cycle_seconds, 0.0f);
}

TEST_F(timers, swap_interval_tasks_run_in_posting_order_on_one_tick)
{
    g_task_trace.clear();
    // The four tasks are queued before the tick, so one pass has to run the whole queue. Run in
    // another order, the last swap interval set would be a different one.
    for (void (*task)() : {swap_interval_2, swap_interval_1, swap_interval_0, apply_setting})
        g_deferred_tasks.add(cDeferred_task{task, 0, 0}, true);
    timer_main_tick(0);
    EXPECT_EQ(g_task_trace, "210s");
    EXPECT_EQ(g_deferred_tasks.size(), 0u);
}

TEST_F(timers, blocking_work_only_re_arms)
{
    timer_main_tick(0);
    host.blocking = true;
    host.trace.clear();
    clock.advance_ms(20.0);
    timer_main_tick(0);
    timer_autosave(0);
    timer_update_install(0);
    // Each of the three routines arms itself and stops there: no R or D appears in the trace, so
    // no threads are reaped and no tasks are run.
    EXPECT_EQ(host.trace, "AAA");
    EXPECT_EQ(g_app_state.running_seconds, 0.0f);
    // The time counts once the work is over.
    host.blocking = false;
    clock.advance_ms(20.0);
    timer_main_tick(0);
    // The last clock reading is not moved while work blocks, so the next free pass measures the
    // whole 40 ms.
    EXPECT_FLOAT_EQ(g_app_state.running_seconds, 0.04f);
}

TEST_F(timers, a_frame_is_drawn_for_a_redraw_request_only_after_second_stage_start)
{
    // Cleared so that the pending library does not influence the frame count. From here a frame
    // has to come from a request or from wants_frame.
    g_app_state.library_pending = 0;
    timer_main_tick(0);
    EXPECT_EQ(host.frames, 0);
    g_app_state.redraw_requested.store(1);
    // A request that comes too early is kept, not lost: the pass after the second stage draws it
    // without a new one, and then the request is cleared.
    host.second_stage = false;
    timer_main_tick(0);
    EXPECT_EQ(host.frames, 0);
    host.second_stage = true;
    timer_main_tick(0);
    EXPECT_EQ(host.frames, 1);
    EXPECT_EQ(g_app_state.redraw_requested.load(), 0);
    timer_main_tick(0);
    EXPECT_EQ(host.frames, 1);
    host.wants = true;
    timer_main_tick(0);
    EXPECT_EQ(host.frames, 2);
}

// The value rises at twice the elapsed time and falls at the elapsed time: 20 ms give 0.04, a
// further 100 ms would give 0.24 but stop at 0.1, and 60 ms without waiting previews bring it back
// to 0.04.
TEST_F(timers, brush_preview_activity_rises_to_a_tenth_and_keeps_frames_coming)
{
    g_app_state.library_pending = 0;
    timer_main_tick(0);
    host.previews_waiting = true;
    clock.advance_ms(20.0);
    timer_main_tick(0);
    EXPECT_FLOAT_EQ(g_preview_strip_fade, 0.04f);
    clock.advance_ms(100.0);
    timer_main_tick(0);
    EXPECT_FLOAT_EQ(g_preview_strip_fade, 0.1f);
    host.previews_waiting = false;
    clock.advance_ms(60.0);
    timer_main_tick(0);
    EXPECT_FLOAT_EQ(g_preview_strip_fade, 0.04f);
    // Two more passes add one frame. The first still finds 0.04 when it decides and draws, the
    // second finds 0 and does not.
    const int frames = host.frames;
    clock.advance_ms(60.0);
    timer_main_tick(0);  // the value reaches 0 in this pass, after the decision
    EXPECT_EQ(g_preview_strip_fade, 0.0f);
    timer_main_tick(0);
    EXPECT_EQ(host.frames, frames + 1);
}

TEST_F(timers, a_delayed_redraw_of_one_half_draws_one_frame_a_half_second_later)
{
    g_app_state.library_pending = 0;
    timer_main_tick(0);
    // A value above 0 grows with the elapsed seconds until it passes 1, so 0.5 stands for a wait
    // of half a second and 0 for no redraw planned.
    g_main_ui.delayed_redraw = 0.5f;
    for (int i = 0; i < 24; ++i) {
        clock.advance_ms(20.0);
        timer_main_tick(0);
    }
    EXPECT_EQ(host.frames, 0);  // 0.5 + 24 x 0.02 = 0.98
    // The value passes 1 within two more ticks, which posts the frame task;
    // the tick after runs it.
    for (int i = 0; i < 3; ++i) {
        clock.advance_ms(20.0);
        timer_main_tick(0);
    }
    EXPECT_EQ(host.frames, 1);
    EXPECT_EQ(g_main_ui.delayed_redraw, 0.0f);
    // A further 0.6 s brings no second frame, because the value went back to 0 and does not grow
    // from there.
    for (int i = 0; i < 30; ++i) {
        clock.advance_ms(20.0);
        timer_main_tick(0);
    }
    EXPECT_EQ(host.frames, 1);
}

// Until the program is ready a pass asks for a redisplay and leaves the frame update out. Once it
// is ready, no more redisplays are asked for.
TEST_F(timers, the_loading_screen_is_redisplayed_until_ready)
{
    g_app_ready.store(0);
    timer_main_tick(0);
    EXPECT_EQ(host.redisplays, 1);
    EXPECT_TRUE(host.frame_update_ms.empty());
    g_app_ready.store(1);
    timer_main_tick(0);
    EXPECT_EQ(host.redisplays, 1);
}

TEST_F(timers, ctrl_hold_time_grows_while_ctrl_alone_is_held)
{
    timer_main_tick(0);
    host.ctrl = true;
    clock.advance_ms(20.0);
    timer_main_tick(0);
    clock.advance_ms(20.0);
    timer_main_tick(0);
    // Two passes of 20 ms with the key held add up to 0.04 s. The first pass came before the key
    // and adds nothing, and one pass without it sets the time to 0.
    EXPECT_FLOAT_EQ(g_timer_state.ctrl_hold_seconds, 0.04f);
    host.ctrl = false;
    timer_main_tick(0);
    EXPECT_EQ(g_timer_state.ctrl_hold_seconds, 0.0f);
}

// ---- 50 ms -----------------------------------------------------------------------------

class timers_scheme : public timers {
protected:
    // Scheme editing belongs to the old UI style, whose schemes keep the
    // colours they are built from.
    timers_scheme() : saved_(g_current_color_scheme), saved_style_(ui_metrics().new_style) { ui_metrics().new_style = 0; }
    // The timer replaces the whole global scheme, so the copy taken in the constructor is put back
    // here together with the style and the state fields.
    ~timers_scheme() override
    {
        ui_metrics().new_style = saved_style_;
        g_current_color_scheme = saved_;
        g_app_state.scheme_edit_active = 0;
        g_app_state.ui_theme_old = 12;
        g_app_state.paint_color = {0.0f, 0.0f, 0.7f, 1.0f};
    }
    cColor_scheme saved_;
    uint8_t saved_style_;
};

// The colour is stored as hue, saturation, value and alpha. Without saturation it is a grey: 0.6 x
// 255 = 153. An edit value of 1 sets the first base colour and 2 the second.
TEST_F(timers_scheme, scheme_editing_stores_the_paint_colour_as_the_first_base_colour)
{
    g_app_state.paint_color = {0.0f, 0.0f, 0.6f, 0.5f};  // grey 153, stored opaque
    g_app_state.scheme_edit_active = 1;
    timer_camera_and_scheme(0);
    EXPECT_STREQ(g_current_color_scheme.name, "name");
    EXPECT_EQ(g_current_color_scheme.face, (cColor_rgba{153, 153, 153, 255}));
    g_app_state.paint_color = {0.0f, 0.0f, 0.2f, 1.0f};  // grey 51
    g_app_state.scheme_edit_active = 2;
    timer_camera_and_scheme(0);
    // The second edit must leave the first colour as it was, since the scheme is rebuilt from
    // both.
    EXPECT_EQ(g_current_color_scheme.face, (cColor_rgba{153, 153, 153, 255}));
    EXPECT_EQ(g_current_color_scheme.accent, (cColor_rgba{51, 51, 51, 255}));
    EXPECT_EQ(host.arms.back().ms, 50);
}

// Hue 0 with full saturation and value is pure red. The extra colour is not carried into the next
// rebuild: with the value 4 it is back at the grey of 61 that the scheme builds for itself.
TEST_F(timers_scheme, the_third_value_keeps_the_paint_colour_as_the_extra_colour)
{
    g_app_state.paint_color = {0.0f, 1.0f, 1.0f, 1.0f};
    g_app_state.scheme_edit_active = 3;
    timer_camera_and_scheme(0);
    EXPECT_EQ(g_current_color_scheme.spare, (cColor_rgba{255, 0, 0, 255}));
    g_app_state.scheme_edit_active = 4;
    timer_camera_and_scheme(0);
    EXPECT_EQ(g_current_color_scheme.spare, (cColor_rgba{61, 61, 61, 255}));
}

TEST_F(timers_scheme, a_value_of_4_rebuilds_the_scheme_without_storing_a_colour)
{
    g_current_color_scheme = cColor_scheme("mine", cColor_rgba{10, 20, 30, 255}, cColor_rgba{200, 100, 0, 255}, 1.0f);
    g_app_state.paint_color = {0.0f, 1.0f, 1.0f, 1.0f};
    g_app_state.scheme_edit_active = 4;
    timer_camera_and_scheme(0);
    // The name changes from "mine" to "name", which shows that the scheme was rebuilt. The two
    // base colours are the same as before and the red paint colour appears in neither.
    EXPECT_STREQ(g_current_color_scheme.name, "name");
    EXPECT_EQ(g_current_color_scheme.face, (cColor_rgba{10, 20, 30, 255}));
    EXPECT_EQ(g_current_color_scheme.accent, (cColor_rgba{200, 100, 0, 255}));
}

// After the reset in the fixture the timer has no applied index, so its first pass takes the
// current one as applied and copies nothing. Otherwise a loaded custom scheme would be replaced at
// start-up.
TEST_F(timers_scheme, a_changed_old_theme_index_copies_that_built_in_scheme)
{
    g_current_color_scheme = cColor_scheme("mine", cColor_rgba{10, 20, 30, 255}, cColor_rgba{200, 100, 0, 255}, 1.0f);
    timer_camera_and_scheme(0);  // the loaded index counts as applied
    EXPECT_STREQ(g_current_color_scheme.name, "mine");
    g_app_state.ui_theme_old = 3;
    timer_camera_and_scheme(0);
    EXPECT_STREQ(g_current_color_scheme.name, g_color_schemes[3].name);
    EXPECT_EQ(g_current_color_scheme.face, g_color_schemes[3].face);
    // An index beyond the list changes nothing.
    g_app_state.ui_theme_old = 200;
    timer_camera_and_scheme(0);
    EXPECT_STREQ(g_current_color_scheme.name, g_color_schemes[3].name);
}

TEST_F(timers_scheme, nothing_runs_before_the_program_is_ready)
{
    g_app_ready.store(0);
    g_app_state.scheme_edit_active = 4;
    g_current_color_scheme = cColor_scheme("mine", cColor_rgba{10, 20, 30, 255}, cColor_rgba{200, 100, 0, 255}, 1.0f);
    timer_camera_and_scheme(0);
    EXPECT_STREQ(g_current_color_scheme.name, "mine");
    // The pass still armed its timer, so scheme editing can begin as soon as the program is ready.
    EXPECT_EQ(host.arms.size(), 1u);
}

class timers_optimize : public timers {
protected:
    timers_optimize()
    {
        g_app_state.anim_optimize = 1;
        // A small closed box with eight vertices, plus one undo and one redo step, so the tests
        // can tell apart what happens to the mesh and to the history.
        g_scene.current->base_mesh = closed_box({0, 0, 0}, {1, 1, 1});
        g_undo_history.undo_steps.push_back(std::make_unique<cUndo_step>());
        g_undo_history.redo_steps.push_back(std::make_unique<cUndo_step>());
    }
    ~timers_optimize() override
    {
        g_app_state.anim_optimize = 0;
        // One test turns the limit off, so it is turned on again here for the tests that follow.
        g_app_state.limit_modifiers = 1;
    }
    cScene_reset reset;
};

// One modifier is enough for the object to dissolve, small as the box is. Dissolving leaves the
// base mesh without vertices, and both the undo and the redo steps go.
TEST_F(timers_optimize, an_object_with_modifiers_dissolves_and_the_history_goes)
{
    g_scene.current->modifiers.add(create_modifier(9306), false);
    timer_camera_and_scheme(0);
    EXPECT_EQ(g_scene.current->base_mesh.vertex_count(), 0u);
    EXPECT_TRUE(g_undo_history.undo_steps.empty());
    EXPECT_TRUE(g_undo_history.redo_steps.empty());
}

TEST_F(timers_optimize, a_large_object_dissolves_only_while_modifiers_are_limited)
{
    cMesh big;
    // The size is judged by the number of vertices, so loose points on a line will do. There are
    // no modifiers here, which leaves size as the reason.
    for (int i = 0; i < 32768; ++i) big.add_vertex(vertex_at({static_cast<float>(i), 0, 0}));
    g_scene.current->base_mesh = big;
    g_app_state.limit_modifiers = 0;
    timer_camera_and_scheme(0);
    EXPECT_GT(g_scene.current->base_mesh.vertex_count(), 0u);
    // The history goes even though the mesh stays, so clearing it does not depend on the object
    // being dissolved.
    EXPECT_TRUE(g_undo_history.undo_steps.empty());
    g_app_state.limit_modifiers = 1;
    timer_camera_and_scheme(0);
    EXPECT_EQ(g_scene.current->base_mesh.vertex_count(), 0u);
}

TEST_F(timers_optimize, nothing_happens_while_the_switch_is_off)
{
    g_app_state.anim_optimize = 0;
    g_scene.current->modifiers.add(create_modifier(9306), false);
    timer_camera_and_scheme(0);
    // The eight corners of the box and the undo step are still there although the object has a
    // modifier: the switch is asked before anything else counts.
    EXPECT_EQ(g_scene.current->base_mesh.vertex_count(), 8u);
    EXPECT_EQ(g_undo_history.undo_steps.size(), 1u);
}

// ---- 200 ms: staged update and matcaps ------------------------------------------------

class timers_install : public timers {
protected:
    timers_install()
    {
        // mkdir does not create missing parents, so "download" has to come before the two folders
        // inside it.
        for (const char* f : {"download", "download/data", "download/matcaps", "data", "matcaps"})
            mkdir((base + f).c_str(), 0755);
        cApp_state& app = g_app_state;
        // The paths come in pairs, one staging folder and one target for the program, the data and
        // the matcaps. They end in a slash because file names are appended directly.
        text_copy(app.update_paths[update_program_staging], (base + "download/").c_str());
        text_copy(app.update_paths[update_data_staging], (base + "download/data/").c_str());
        text_copy(app.update_paths[update_matcaps_staging], (base + "download/matcaps/").c_str());
        text_copy(app.update_paths[update_program_target], base.c_str());
        text_copy(app.update_paths[update_data_target], (base + "data/").c_str());
        text_copy(app.update_paths[update_matcaps_target], (base + "matcaps/").c_str());
        text_copy(app.program_path, (base + "ovra-vantry").c_str());
        put("ovra-vantry", "old program");
        put("data/font.ttf", "old font");
        // This file and stranger.txt have no counterpart in the staging folders. They stand for
        // files that an update must leave alone.
        put("data/generated.png", "generated");
        put("stranger.txt", "mine");
        put("download/ovra-vantry", "new program");
        put("download/readme.txt", "new readme");
        put("download/data/font.ttf", "new font");
    }
    void put(const std::string& name, const std::string& content) { write_file(base + name, content); }
    std::string read(const std::string& name) { return cTemp_folder::read(base + name); }
};

// While the web thread is busy, the ready mark stays at 1 and no file or message is touched, so
// the next pass can try again. The timer is armed in both passes.
TEST_F(timers_install, a_staged_update_waits_for_the_web_thread_then_installs_on_the_next_pass)
{
    g_app_state.update_ready.store(1);
    host.busy = true;
    timer_update_install(0);
    EXPECT_EQ(read("ovra-vantry"), "old program");
    EXPECT_EQ(g_app_state.update_ready.load(), 1);
    EXPECT_TRUE(ui.messages().empty());
    host.busy = false;
    timer_update_install(0);
    EXPECT_EQ(g_app_state.update_ready.load(), 0);
    EXPECT_EQ(host.progress, std::vector<std::string>{"Updating files"});
    // FLT_MAX seconds keep the message on screen for as long as the program runs, as it stays true
    // until the restart.
    EXPECT_TRUE(ui.posted_once("Program was updated, restart it to start using new version! :)", k_message_success,
                               FLT_MAX));
    EXPECT_EQ(host.arms.size(), 2u);
}

TEST_F(timers_install, the_program_is_moved_aside_before_the_new_one_takes_its_name_and_strangers_stay)
{
    g_app_state.update_ready.store(1);
    timer_update_install(0);
    // A running program's file can be renamed on Linux while it runs, so the old one makes room
    // this way. The .old copy is what remove_update_leftover deletes later.
    EXPECT_EQ(read("ovra-vantry.old"), "old program");
    EXPECT_EQ(read("ovra-vantry"), "new program");
    EXPECT_EQ(read("readme.txt"), "new readme");
    EXPECT_EQ(read("data/font.ttf"), "new font");
    EXPECT_EQ(read("stranger.txt"), "mine");
    EXPECT_EQ(read("data/generated.png"), "generated");
    EXPECT_EQ(dir_count_files((base + "download/").c_str()), 0);
    EXPECT_EQ(dir_count_files((base + "download/data/").c_str()), 0);
}

TEST_F(timers_install, the_new_program_keeps_the_execute_bits_of_the_old_one)
{
    chmod((base + "ovra-vantry").c_str(), 0755);
    // The staged file has no execute bits, so they have to be taken from the old program. A plain
    // move would leave a program that cannot be started.
    chmod((base + "download/ovra-vantry").c_str(), 0644);
    g_app_state.update_ready.store(1);
    timer_update_install(0);
    struct stat st;
    ASSERT_EQ(stat((base + "ovra-vantry").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(read("ovra-vantry"), "new program");
}

// By the time the move fails, the old program has already been renamed. It has to get its name
// back, or no program would be left to start. The other files are installed all the same.
TEST_F(timers_install, a_new_program_that_cannot_be_moved_in_puts_the_old_one_back)
{
    files.fail_move_from = base + "download/ovra-vantry";
    g_app_state.update_ready.store(1);
    timer_update_install(0);
    EXPECT_EQ(read("ovra-vantry"), "old program");
    EXPECT_FALSE(file_exists((base + "ovra-vantry.old").c_str()));
    EXPECT_EQ(read("readme.txt"), "new readme");
}

// Without a staged program the old one must not be moved aside, because nothing would take its
// place. The readme still goes in.
TEST_F(timers_install, an_update_without_a_program_file_leaves_the_program_in_place)
{
    file_delete((base + "download/ovra-vantry").c_str());
    g_app_state.update_ready.store(1);
    timer_update_install(0);
    EXPECT_EQ(read("ovra-vantry"), "old program");
    EXPECT_FALSE(file_exists((base + "ovra-vantry.old").c_str()));
    EXPECT_EQ(read("readme.txt"), "new readme");
}

TEST_F(timers_install, unknown_staging_folders_move_and_delete_nothing)
{
    // One empty path stops the whole update, not just its data part. The ready mark is cleared as
    // well, so the timer does not try again on each pass.
    g_app_state.update_paths[update_data_staging][0] = 0;
    g_app_state.update_ready.store(1);
    timer_update_install(0);
    EXPECT_EQ(read("ovra-vantry"), "old program");
    EXPECT_EQ(read("download/ovra-vantry"), "new program");
    EXPECT_EQ(g_app_state.update_ready.load(), 0);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(timers_install, staged_matcaps_replace_the_matcaps_folder_and_ask_for_a_reload)
{
    // Unlike the data folder, the matcaps folder is replaced: old.png has no staged counterpart
    // and goes.
    put("matcaps/old.png", "old");
    put("download/matcaps/new.png", "new");
    g_app_state.matcaps_ready.store(1);
    host.busy = true;
    timer_update_install(0);
    EXPECT_EQ(read("matcaps/old.png"), "old");
    host.busy = false;
    timer_update_install(0);
    EXPECT_FALSE(file_exists((base + "matcaps/old.png").c_str()));
    EXPECT_EQ(read("matcaps/new.png"), "new");
    EXPECT_EQ(dir_count_files((base + "download/matcaps/").c_str()), 0);
    EXPECT_EQ(host.matcap_installs, 1);
    // The reload is posted as a task and not run in this pass, which ends once the files are in
    // place and the host has been told.
    EXPECT_EQ(host.posted, std::vector<void (*)()>{&reload_matcaps_task});
    EXPECT_EQ(g_app_state.matcaps_ready.load(), 0);
}

TEST_F(timers, the_frame_rate_average_and_graph_follow_the_drawn_frames)
{
    // 10 frames in 125 ms are 80 a second, which goes to the graph. The average is fed by the
    // host's own rate of 60 and so differs from the graph.
    host.timing_frames = 10.0;
    host.timing_ms = 125.0;  // 80 frames a second
    timer_update_install(0);
    EXPECT_EQ(host.samples, std::vector<int>{80});
    EXPECT_EQ(g_app_state.fps_average, 60);
    timer_update_install(0);  // no frames drawn: no sample
    EXPECT_EQ(host.samples.size(), 1u);
    host.timing_frames = 10.0;
    host.timing_ms = 2.0;  // 5,000 a second: never graphed
    timer_update_install(0);
    EXPECT_EQ(host.samples.size(), 1u);
    // The average takes a sample in each of the three passes, including the two that gave the
    // graph nothing.
    EXPECT_EQ(g_app_state.fps_samples, 3);
}

// ---- recording ---------------------------------------------------------------------------

TEST(recorded_frames, names_are_padded_to_five_digits)
{
    text256 name;
    EXPECT_STREQ(recorded_frame_name(name, 7), "00007");
    // Five digits are a minimum, not a limit: a longer number is written in full and not cut.
    EXPECT_STREQ(recorded_frame_name(name, 123456), "123456");
    EXPECT_STREQ(recorded_frame_name(name, 0), "00000");
}

TEST(recorded_frames, only_digit_names_with_image_extensions_are_frames)
{
    EXPECT_TRUE(is_recorded_frame_name("00007.tga"));
    EXPECT_TRUE(is_recorded_frame_name("123456.jpg"));
    EXPECT_TRUE(is_recorded_frame_name("00001.PNG"));
    // At least five digits are needed and the name must hold nothing else before its extension.
    // The extension may be in capitals but has to come last, so 00007.tga.bak is not a frame.
    EXPECT_FALSE(is_recorded_frame_name("0007.tga"));
    EXPECT_FALSE(is_recorded_frame_name("00a07.tga"));
    EXPECT_FALSE(is_recorded_frame_name("00007.txt"));
    EXPECT_FALSE(is_recorded_frame_name("00007.tga.bak"));
    EXPECT_FALSE(is_recorded_frame_name("notes.png"));
    EXPECT_FALSE(is_recorded_frame_name(".tga"));
}

class timers_recording : public timers {
protected:
    timers_recording()
    {
        records = base + "records/";
        mkdir(records.c_str(), 0755);
        // Mode 0 puts the records into the "records" folder below the base folder, which is
        // created above.
        g_app_state.records_path_mode = 0;
    }
    std::string records;
};

TEST_F(timers_recording, clearing_and_counting_records_touch_only_frames)
{
    for (const char* name : {"00000.tga", "00001.jpg", "123456.png", "notes.txt", "0001.tga", "take2.png"})
        write_file(records + name, "x");
    // The first three names are frames. The others have letters or one digit too few, so three
    // files are left after the clearing, and a user's own files in the folder survive.
    EXPECT_EQ(count_recorded_frames(), 3);
    g_app_state.recorded_frames = 3;
    clear_recorded_frames();
    EXPECT_EQ(g_app_state.recorded_frames, 0);
    EXPECT_EQ(dir_list(records.c_str(), "*.*", false).count(), 3);
    EXPECT_TRUE(file_exists((records + "notes.txt").c_str()));
    EXPECT_TRUE(file_exists((records + "0001.tga").c_str()));
    EXPECT_TRUE(file_exists((records + "take2.png").c_str()));
    EXPECT_EQ(count_recorded_frames(), 0);
}

TEST_F(timers_recording, a_recorded_frame_is_requested_under_its_number_and_counted_once_written)
{
    g_app_state.recording = 1;
    // The count of written frames is also the number of the next one, so 7 asks for 00007.tga.
    g_app_state.recorded_frames = 7;
    timer_capture(0);
    ASSERT_EQ(host.captures, std::vector<std::string>{records + "00007.tga"});
    // No second request while the first waits for its frame.
    timer_capture(0);
    EXPECT_EQ(host.captures.size(), 1u);
    ASSERT_NE(host.capture_done, nullptr);
    host.capture_done(true);
    EXPECT_EQ(g_app_state.recorded_frames, 8);
    timer_capture(0);
    ASSERT_EQ(host.captures.size(), 2u);
    EXPECT_EQ(host.captures[1], records + "00008.tga");
    // A failed write does not raise the count, so number 8 is used again and the sequence gets no
    // gap.
    host.capture_done(false);
    EXPECT_EQ(g_app_state.recorded_frames, 8);
}

// Two conditions are tested one at a time: recording is on but the host refuses the frame, then
// the host agrees but recording is off.
TEST_F(timers_recording, nothing_is_recorded_when_the_frame_should_not_be)
{
    g_app_state.recording = 1;
    host.record = false;
    timer_capture(0);
    g_app_state.recording = 0;
    host.record = true;
    timer_capture(0);
    EXPECT_TRUE(host.captures.empty());
}

TEST_F(timers_recording, every_two_hundredth_frame_makes_conversion_pending_until_no_button_is_held)
{
    g_app_state.recording = 1;
    g_app_state.recorded_frames = 199;
    timer_capture(0);
    // The count goes from 199 to 200 in the callback, and that multiple of 200 sets the pending
    // mark. The conversion itself is left to a later pass.
    host.capture_done(true);
    EXPECT_EQ(g_app_state.recorded_frames, 200);
    EXPECT_EQ(g_app_state.convert_pending, 1);
    g_app_state.recording = 0;
    // A held button puts the conversion off without dropping it: the mark stays at 1 until a pass
    // finds no button down.
    host.button_held = true;
    timer_capture(0);
    EXPECT_EQ(host.conversions, 0);
    EXPECT_EQ(g_app_state.convert_pending, 1);
    host.button_held = false;
    timer_capture(0);
    EXPECT_EQ(host.conversions, 1);
    EXPECT_EQ(g_app_state.convert_pending, 0);
}

TEST_F(timers_recording, the_period_follows_the_speeds_and_a_slow_write_lengthens_the_next_one)
{
    // The main speed is multiplied by one factor: 1 while the left button is held, the idle speed
    // when it is not, and the speed over the UI when the pointer is there. Fractions of a
    // millisecond are cut off.
    g_app_state.record_speed = 2.0f;
    g_app_state.record_speed_over_ui = 3.0f;
    g_app_state.record_speed_idle = 0.5f;
    host.left_held = true;
    timer_capture(0);
    EXPECT_EQ(host.arms.back().ms, 66);   // 2 x 1 x 1000 / 30 = 66.7
    EXPECT_EQ(host.arms.back().routine, &timer_capture);
    host.left_held = false;
    timer_capture(0);
    EXPECT_EQ(host.arms.back().ms, 33);   // 2 x 0.5
    host.over_ui = true;
    timer_capture(0);
    EXPECT_EQ(host.arms.back().ms, 200);  // 2 x 3
    host.over_ui = false;
    host.left_held = true;

    // A write that took 0.3 s adds 0.09 s to the next period only.
    g_app_state.recording = 1;
    timer_capture(0);
    // The clock moves between request and callback, so the write seems to take 300 ms. Three
    // tenths of that, 90 ms, are added to the next period, which leaves a slow disk some time to
    // catch up.
    clock.advance_ms(300.0);
    host.capture_done(true);
    timer_capture(0);
    EXPECT_EQ(host.arms.back().ms, 66 + 90);
    g_app_state.recording = 0;
    timer_capture(0);
    // The extra time is used once. The next period is back at 66 ms.
    EXPECT_EQ(host.arms.back().ms, 66);
}

TEST(capture_period, is_at_least_one_millisecond)
{
    // Speeds of zero or below would give no positive delay, so 1 ms is the least that comes out.
    EXPECT_EQ(capture_period_ms(0.0f, 1.0f, 0), 1);
    EXPECT_EQ(capture_period_ms(-4.0f, 1.0f, 0), 1);
    EXPECT_EQ(capture_period_ms(1.0f, 1.0f, 0), 33);
    // 0.5 x 1000 / 30 is 16.7 ms, and the extra 10 ms make 26.7, which is cut to 26.
    EXPECT_EQ(capture_period_ms(0.5f, 1.0f, 10), 26);
}

} // namespace

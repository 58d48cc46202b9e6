#pragma once
// The full-screen progress display as the lower layers see it, and the Esc
// key that cancels long operations.
//
// Long operations report from any thread (OpenMP workers of the recompute
// thread or the stroke builder included). The reports go through one gate:
// it keeps the latest text, fraction and style, and only on the main thread,
// at most once every 33.333 ms, hands that state to the draw callback the
// renderer installs. So no GL call ever comes from a worker thread.
#include <cstdint>
#include <functional>
#include <thread>

struct cProgress_state {
    char text[256];
    float fraction;  // 0..1; for the counting form the number of draws so far
    int style;
    bool counting;   // the bar advances by itself instead of showing a fraction
};

// Fraction done / total clamped to 0..1; with several steps,
// (step - 1) / steps + done / total / steps. A total of 0 gives a full bar
// when done > 0 (for any step count), else an empty one. Inside a parallel
// region of n > 1 threads the total is divided by n first (the reporting
// thread counts its own share). Any thread.
void report_progress(const char* text, double total, double done, int style, int step, int step_count);
// The counting form: a bar that advances by itself on every draw. Any thread.
void report_progress_count(const char* text, int style);

class cProgress_gate {
public:
    using draw_callback = std::function<void(const cProgress_state&)>;
    using clock_ms = std::function<double()>;

    // The renderer's drawing; called on the main thread only.
    void set_draw_callback(draw_callback draw);
    // The thread that may draw (start-up sets the main thread); until it is
    // set nothing is drawn.
    void set_main_thread(std::thread::id id);
    // Test hook: a clock in milliseconds (the default is the steady clock).
    void set_clock(clock_ms clock);
    // Forgets the state, the callback, the main thread and the clock.
    void reset();

    void report(const char* text, double total, double done, int style, int step, int step_count);
    void report_count(const char* text, int style);
    // The latest reported state (for tests and for a redraw).
    cProgress_state latest() const;

private:
    void offer(const cProgress_state& state);
};
cProgress_gate& progress_gate();

// Esc: the shell notes key changes; long operations ask whether Esc is down
// or was pressed since the previous query (the press is consumed by asking).
void note_escape_key(bool down);
bool escape_key_down();

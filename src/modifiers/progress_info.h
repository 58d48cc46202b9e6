#pragma once
// cSomething_with_progress_info: the four-byte progress and cancel record of
// long operations (modifier passes, grid filling, welding, relaxing). Loops
// call progress_step_due for every item and, when it answers true,
// report_progress; operations without a count call report_busy. The loops
// look at `cancelled` to stop. Reports may come from OpenMP workers: the
// progress display is reached through the progress gate (drawn on the main
// thread only) and `cancelled` is an atomic byte that only goes from 0 to 1.
#include <atomic>
#include <cstdint>

struct cSomething_with_progress_info {
    uint8_t cancel_by_key = 0;   // the Esc key may cancel
    uint8_t show_progress = 0;   // draw the progress display
    uint8_t progress_style = 0;  // passed to the display unchanged
    std::atomic<uint8_t> cancelled{0};

    cSomething_with_progress_info() = default;
    cSomething_with_progress_info(const cSomething_with_progress_info& o)
        : cancel_by_key(o.cancel_by_key), show_progress(o.show_progress), progress_style(o.progress_style),
          cancelled(o.cancelled.load(std::memory_order_relaxed))
    {
    }
    cSomething_with_progress_info& operator=(const cSomething_with_progress_info& o)
    {
        cancel_by_key = o.cancel_by_key;
        show_progress = o.show_progress;
        progress_style = o.progress_style;
        cancelled.store(o.cancelled.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }

    bool is_cancelled() const { return cancelled.load(std::memory_order_relaxed) != 0; }
    // Whether item i of n should report: every item below 16 items, else
    // every (n / 16)-th; never once cancelled or with both switches off.
    bool progress_step_due(int32_t i, int32_t n) const;
    // "Calculation.." with done / total, then the Esc check.
    void report_progress(float done, float total);
    // The same with the counting form of the display.
    void report_busy();

private:
    void check_escape();
};
static_assert(sizeof(cSomething_with_progress_info) == 4, "the progress record is four bytes");

// The message of a cancel, spelt as the program has always shown it.
extern const char* const k_message_calculation_cancelled;  // "Calculation calceled by user"

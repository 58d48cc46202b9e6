/*
 * Shows progress of long calculations and lets Escape stop them: both report methods do nothing
 * once `cancelled` is set, otherwise they update the display if enabled, then poll the key.
 */
#include "modifiers/progress_info.h"

#include "foundation/progress.h"
#include "foundation/services.h"

const char* const k_message_calculation_cancelled = "Calculation calceled by user";

namespace {
const char* const k_progress_text = "Calculation..";
}

bool cSomething_with_progress_info::progress_step_due(int32_t i, int32_t n) const
{
    if (is_cancelled()) return false;
    if (!show_progress && !cancel_by_key) return false;
    const int32_t s = n / 16;
    // For n = 100, s is 6, so steps 0, 6, 12 up to 96 are due. For n from 0 to 15, s is 0 and
    // testing it first avoids a modulo by zero.
    return s == 0 || i % s == 0;
}

void cSomething_with_progress_info::check_escape()
{
    if (!cancel_by_key || is_cancelled() || !escape_key_down()) return;
    // Several workers may see the key at once: only the one that moves the
    // byte from 0 to 1 tells the user.
    uint8_t expected = 0;
    if (cancelled.compare_exchange_strong(expected, 1)) post_ui_message(k_message_calculation_cancelled, k_message_error, 4.0f);
}

void cSomething_with_progress_info::report_progress(float done, float total)
{
    if (is_cancelled()) return;
    if (show_progress) ::report_progress(k_progress_text, total, done, progress_style, 1, 1);
    // Outside the show_progress test, so the key also works with the display off.
    check_escape();
}

void cSomething_with_progress_info::report_busy()
{
    if (is_cancelled()) return;
    if (show_progress) report_progress_count(k_progress_text, progress_style);
    check_escape();
}

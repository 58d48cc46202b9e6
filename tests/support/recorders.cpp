/*
 * Messages are stored under a mutex, so posting and reading may run on different threads;
 * posted_once checks a copy.
 */
#include "support/recorders.h"

void cRecording_ui_services::post_message(const char* text, int type, float seconds, const char* link)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A null link is stored as an empty string; text must not be null.
    messages_.push_back({text, type, seconds, link ? link : ""});
}

std::vector<cRecorded_message> cRecording_ui_services::messages() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

::testing::AssertionResult cRecording_ui_services::posted_once(const std::string& text, int type, float seconds) const
{
    // messages() takes the lock itself, so holding the non-recursive mutex_ here would deadlock.
    const std::vector<cRecorded_message> all = messages();
    if (all.size() != 1) return ::testing::AssertionFailure() << all.size() << " messages posted";
    const cRecorded_message& m = all[0];
    if (m.text != text || m.type != type || m.seconds != seconds)
        return ::testing::AssertionFailure() << "posted \"" << m.text << "\", type " << m.type << ", " << m.seconds
                                             << " s";
    return ::testing::AssertionSuccess();
}

#include "support/recorders.h"

void cRecording_ui_services::post_message(const char* text, int type, float seconds, const char* link)
{
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back({text, type, seconds, link ? link : ""});
}

std::vector<cRecorded_message> cRecording_ui_services::messages() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

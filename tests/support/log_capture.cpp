/*
 * Points the process-wide log paths at a temporary folder, while a guard copies the old ones out
 * and back.
 */
#include "support/log_capture.h"

#include "foundation/app_state_base.h"
#include "foundation/log.h"

cLog_location_guard::cLog_location_guard()
{
    text_copy(saved_base_, app_state_base().base_folder);
    text_copy(saved_log_, app_state_base().log_path);
}

cLog_location_guard::~cLog_location_guard()
{
    text_copy(app_state_base().base_folder, saved_base_);
    text_copy(app_state_base().log_path, saved_log_);
}

cLog_capture::cLog_capture()
{
    // The guard member has already saved the old paths here; the folder and base path are set
    // before the log opens.
    folder_.make_folder("user");
    text_copy(app_state_base().base_folder, folder_.path().c_str());
    open_log_file();
}

const std::string& cLog_capture::header()
{
    static const std::string line = "[ Ovra log file | https://ovravantry.example ]\n";
    return line;
}

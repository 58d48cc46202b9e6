#pragma once
// The log file for one test:
// - cLog_location_guard keeps the process's program folder and log path and
//   puts them back when the scope ends;
// - cLog_capture points the log at a fresh program folder for one scope and
//   opens it, so the file holds the header and then exactly what the scope
//   logs.
#include <string>

#include "foundation/text.h"
#include "support/temp_folder.h"

class cLog_location_guard {
public:
    cLog_location_guard();
    ~cLog_location_guard();
    cLog_location_guard(const cLog_location_guard&) = delete;
    cLog_location_guard& operator=(const cLog_location_guard&) = delete;

private:
    text256 saved_base_;
    text256 saved_log_;
};

class cLog_capture {
public:
    cLog_capture();
    cLog_capture(const cLog_capture&) = delete;
    cLog_capture& operator=(const cLog_capture&) = delete;

    // The log file ("user/log_file.txt" below the fresh program folder).
    std::string path() const { return folder_.file("user/log_file.txt"); }
    // Everything in the log file so far; empty when it does not exist.
    std::string content() const { return cTemp_folder::read(path()); }
    // The line open_log_file starts every log with.
    static const std::string& header();

private:
    cLog_location_guard saved_;  // restored after the folder is gone
    cTemp_folder folder_;
};

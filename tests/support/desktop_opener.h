#pragma once
// A desktop opener that records what shell_open hands it instead of starting
// a program, installed for the length of a test.
#include <string>
#include <vector>

#include "foundation/files.h"

class cRecording_desktop_opener : public cDesktop_opener {
public:
    cRecording_desktop_opener() { install_desktop_opener(this); }
    ~cRecording_desktop_opener() override { install_desktop_opener(nullptr); }
    cRecording_desktop_opener(const cRecording_desktop_opener&) = delete;
    cRecording_desktop_opener& operator=(const cRecording_desktop_opener&) = delete;

    bool open(const char* target) override
    {
        opened.push_back(target);
        if (on_open) on_open();
        return true;
    }

    std::vector<std::string> opened;
    // Runs inside open (tests check what else may happen while a link opens).
    void (*on_open)() = nullptr;
};

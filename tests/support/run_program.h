#pragma once
// Runs another program for a test: an argument vector straight to the
// program (looked up on PATH, never through a shell), its standard output
// and standard error gathered into one text, and its exit status.
#include <string>
#include <vector>

struct cProgram_run {
    bool started = false;  // false: the program could not be started (see error)
    int exit_code = -1;    // the exit status; 128 + n when signal n ended it
    std::string output;    // standard output and standard error, interleaved
    std::string error;     // why it could not be started
};

// args[0] is the program's name.
cProgram_run run_program(const std::vector<std::string>& args);

#pragma once
// Running another program and waiting for it: an argument vector straight to
// the program (looked up on PATH, never through a shell), standard input from
// /dev/null, standard output (and, when asked, standard error) gathered into
// one text. Any thread; blocks until the program ends.
#include <cstddef>
#include <string>
#include <vector>

struct cChild_run {
    bool started = false;  // false: the program could not be started (see error)
    int exit_code = -1;    // the exit status; 128 + n when signal n ended it
    std::string output;    // what it wrote, at most the cap; the rest is read and dropped
    std::string error;     // why it could not be started or waited for
};

// args[0] is the program's name. With merge_stderr the child's standard error
// goes into the output too; without it, it is shared with this process.
cChild_run run_child_process(const std::vector<std::string>& args, bool merge_stderr, size_t output_cap);

#pragma once
// Running a helper program (a dialog) and waiting for it: an argument vector
// straight to the program, looked up on PATH, never through a shell.
#include <string>
#include <vector>

// The exit status when the program could not be started at all.
constexpr int k_program_not_started = -1;

// Runs args[0] with the arguments, standard input from /dev/null, standard
// output gathered into *output (the first 64 KiB; the rest is read and
// dropped), standard error shared with this process. Waits for it to end.
// Returns its exit status, 128 + n when signal n ended it, or
// k_program_not_started.
int run_and_read_output(const std::vector<std::string>& args, std::string* output);

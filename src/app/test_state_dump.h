#pragma once
// Test infrastructure, not a feature: in test builds (OVRA_TESTING) the
// end-to-end test sends SIGUSR1 and the main tick then writes
// "user/state_dump.json" from main-thread state: whether the program is
// ready, the brush radius, each object's vertex and quad counts, the undo
// step count and the held keys. In every other build both calls do nothing
// and no other code path differs.

// Installs the SIGUSR1 handler (it only sets a lock-free flag) and pins the
// loaded libraries for the leak report (see foundation/loaded_libraries.h).
// Main thread, once the GL context exists.
void install_test_state_dump();
// At the start of the main tick: writes the file when a dump was asked for
// since the last call (through a temporary name and a rename). Main thread.
void serve_test_state_dump();

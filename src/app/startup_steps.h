#pragma once
// Start-up steps that decide something from plain inputs, apart from the
// sequence in startup.cpp so tests can run them without a window.
#include <cstdint>

class cApp_state;

// The weak-machine test: at most 2 samples, no framebuffer objects, no
// buffer objects or at most 2 hardware threads.
bool is_weak_machine(int max_samples, bool fbo_supported, bool vbo_supported, int hardware_threads);
// The GL driver's environment from the settings, set with putenv:
// __GL_GSYNC_ALLOWED and __GL_SYNC_TO_VBLANK 1 or 0, and __GL_YIELD
// "USLEEP" (gl_yield 1) or "NOTHING" (2); gl_yield 0 leaves __GL_YIELD alone.
void set_driver_environment(const cApp_state& app);
// An update moves the running program aside as "<program file>.old": that
// one file is deleted (the program folder also holds the build tree, so
// nothing else ending in ".old" is touched). True when it was there and went.
bool remove_update_leftover(const char* program_file);

#pragma once
// Points the program folder at the folder of the running test program: the
// build lays out "data" and "matcaps" beside the test programs as beside the
// program, so tests that load the program's own files find them there.
#include <unistd.h>

#include <string>

#include "foundation/app_state_base.h"
#include "foundation/text.h"

// False when the test program's own path cannot be read.
inline bool use_test_program_folder()
{
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return false;
    exe[n] = 0;
    std::string folder(exe);
    folder.resize(folder.rfind('/') + 1);
    text_copy(app_state_base().base_folder, folder.c_str());
    return true;
}

#include "app/platform/program_folder.h"

#include <unistd.h>

#include "foundation/text.h"

bool read_program_folder(char* out)
{
    out[0] = 0;
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return false;
    path[n] = 0;
    // Keep everything up to and including the last separator.
    ssize_t cut = n;
    while (cut > 0 && path[cut - 1] != '/') --cut;
    if (cut == 0 || cut > k_text256_max) return false;
    path[cut] = 0;
    text_copy(out, path);
    return true;
}

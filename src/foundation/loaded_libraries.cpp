#include "foundation/loaded_libraries.h"

#include <dlfcn.h>
#include <link.h>

void pin_loaded_libraries()
{
    // RTLD_NOLOAD only raises the count of an object already loaded;
    // RTLD_NODELETE keeps it mapped past every dlclose.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

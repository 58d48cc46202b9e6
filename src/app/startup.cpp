#include "app/startup.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/platform/program_folder.h"
#include "foundation/app_state_base.h"
#include "foundation/log.h"
#include "foundation/random.h"
#include "foundation/text.h"
#include "foundation/threads.h"
#include "scene/recent_scenes.h"

const char* const k_product_name = "Ovra Vantry";
const char* const k_product_version = "6.072";

namespace {
text256 g_machine_id;
}

int run_startup(int, char**)
{
    // Random numbers: seed rand() and switch every draw to the engine.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    use_mersenne_twister.store(true);

    cApp_state_base& app = app_state_base();
    if (!read_program_folder(app.base_folder)) {
        std::fprintf(stderr, "Ovra Vantry: cannot find the program folder from /proc/self/exe\n");
        return 1;
    }

    open_log_file();
    log_value("Program version", k_product_name, k_product_version);
    log_value("Program path", app.base_folder, "");
    // Saves killed part-way (a crash, a power loss) left their temporary
    // files beside the targets; the targets themselves are whole.
    const int abandoned = remove_abandoned_saves();
    if (abandoned > 0) log_int("Unfinished temporary files removed", abandoned, "");

    read_machine_identifier(g_machine_id);
    set_process_affinity();

    log_done("init");
    int cores = processor_count();
    app.set_worker_count(cores);
    log_section("CPU");
    log_int("Cores", cores, "");

    std::printf("%s %s: the foundation is in place (texts, files, maths, frames, colours, settings,\n"
                "log, threads). The window, scene and tools come with later work; nothing more to show.\n",
                k_product_name, k_product_version);
    join_all_background_threads();
    return 0;
}

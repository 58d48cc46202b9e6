#include "foundation/app_state_base.h"

#include <atomic>
#include <cstdlib>

#include "foundation/services.h"
#include "foundation/threads.h"

cApp_mutex g_app_mutex;

namespace {
cApp_state_base g_default_state;
std::atomic<cApp_state_base*> g_state{&g_default_state};
} // namespace

cApp_state_base::cApp_state_base()
{
    base_folder[0] = 0;
    log_path[0] = 0;
    // The swatch file holds the 20 swatches and nothing else; start-up names
    // the file once the base folder is known.
    for (cColor_rgba& swatch : color_swatches) swatch_registry.add_color(&swatch);
}

void cApp_state_base::set_worker_count(int n)
{
    long long v = std::llabs(static_cast<long long>(n));
    if (v == 0) v = 1;
    if (v > 4096) v = 4096;
    worker_count = static_cast<int32_t>(v);
    brush_services().set_worker_count(static_cast<uint32_t>(v));
}

void install_app_state(cApp_state_base* state) { g_state.store(state ? state : &g_default_state); }
cApp_state_base& app_state_base() { return *g_state.load(); }

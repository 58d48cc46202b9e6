// The info overlay's frame-rate record.
#include "app/info_overlay.h"

#include "app/app_state.h"

cInfo_overlay g_info_overlay;

namespace {
constexpr size_t k_fps_sample_limit = 65;
}

void record_fps_sample(int fps)
{
    // Limited before both writes, so the history and the shown rate agree: with cap 60, a 75 is
    // kept as 60.
    if (g_app_state.overlay_cap_on && fps > g_app_state.overlay_cap) fps = g_app_state.overlay_cap;
    std::vector<int32_t>& samples = g_info_overlay.fps_samples;
    // Dropping one before the append keeps the count within 65.
    if (samples.size() >= k_fps_sample_limit) samples.erase(samples.begin());
    samples.push_back(fps);
    g_info_overlay.fps = fps;
}

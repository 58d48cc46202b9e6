#include "app/platform/key_state.h"

#include <atomic>

namespace {
cKey_state_source g_default_source;
std::atomic<cKey_state_source*> g_source{&g_default_source};
std::atomic<bool> g_pressed[k_vk_count];

bool valid(int vk) { return vk >= 0 && vk < k_vk_count; }
} // namespace

void install_key_state_source(cKey_state_source* source) { g_source.store(source ? source : &g_default_source); }

int async_key_down(int vk)
{
    if (!valid(vk)) return 0;
    const bool pressed = g_pressed[vk].exchange(false);
    return g_source.load()->key_held(vk) || pressed ? 1 : 0;
}

void note_key_pressed(int vk)
{
    if (valid(vk)) g_pressed[vk].store(true);
}

bool caps_lock_on()
{
    cKey_state_source* s = g_source.load();
    return s->caps_lock_toggled() || s->key_held(k_vk_caps_lock);
}

// The view controller's framebuffer cache: one offscreen rendering per UI
// element inside a scrolled list, found through the index the element keeps.
#include "render/frame_services.h"
#include "render/view_controller.h"

int32_t cView_controller::add_fbo_cache_slot(cView_element* owner)
{
    cFbo_cache_slot slot;
    slot.owner = owner;
    slot.used = 1;
    fbo_cache_slots.push_back(slot);
    return static_cast<int32_t>(fbo_cache_slots.size()) - 1;
}

cFbo_cache_slot* cView_controller::fbo_cache_slot(const cView_element* owner)
{
    if (!owner) return nullptr;
    const int32_t i = owner->fbo_cache_index;
    if (i < 0 || static_cast<size_t>(i) >= fbo_cache_slots.size()) return nullptr;
    return &fbo_cache_slots[static_cast<size_t>(i)];
}

void cView_controller::clear_fbo_cache()
{
    for (cFbo_cache_slot& slot : fbo_cache_slots) {
        if (slot.owner) slot.owner->fbo_cache_index = -1;
        slot.framebuffer.release();
    }
    fbo_cache_slots.clear();
    frame_services().mark_all_dirty(false);
}

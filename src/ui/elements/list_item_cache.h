#pragma once
// The framebuffer cache of list items that a scroll list shows only in
// part: the item is rendered whole into its cache slot's framebuffer, and
// the list then copies the visible rows. Main thread, GL context current.
#include "ui/element/ui_element.h"

// When the item has a cache slot of its own: the slot's framebuffer takes
// the item's size and the item is drawn into it (its top-left at the
// framebuffer's origin); the bound framebuffer, viewport, matrices and text
// origin are put back afterwards. Nothing without framebuffer support or a
// slot (the list's clipped draw requests the slot first).
void render_list_item_cache(ui_element& item);

// The exclusive-item registry of the panel columns and the element-list
// helper. The registry holds plain pointers to bytes the shell's columns own;
// a column unregisters itself when it goes.
#include "ui/panel/panel_columns.h"

#include <algorithm>

#include "ui/element/ui_element.h"

namespace {

struct cExclusive_item {
    uint8_t* shown = nullptr;
    const uint8_t* auto_hide = nullptr;
};

std::vector<cExclusive_item>& exclusive_items()
{
    static std::vector<cExclusive_item> items;
    return items;
}

}  // namespace

void register_exclusive_item(uint8_t* shown, const uint8_t* auto_hide)
{
    if (!shown) return;
    std::vector<cExclusive_item>& items = exclusive_items();
    for (cExclusive_item& item : items)
        if (item.shown == shown) {
            item.auto_hide = auto_hide;
            return;
        }
    items.push_back({shown, auto_hide});
}

void unregister_exclusive_item(const uint8_t* shown)
{
    std::vector<cExclusive_item>& items = exclusive_items();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [shown](const cExclusive_item& item) { return item.shown == shown; }),
                items.end());
}

void clear_exclusive_selection()
{
    for (cExclusive_item& item : exclusive_items())
        if (item.auto_hide && *item.auto_hide) *item.shown = 0;
}

size_t exclusive_item_count() { return exclusive_items().size(); }

void element_list_free(std::vector<ui_element*>& list)
{
    for (ui_element* e : list) delete e;
    std::vector<ui_element*>().swap(list);
}

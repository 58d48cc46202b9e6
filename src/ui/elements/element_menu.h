#pragma once
// uie_menu: a button owning a drop-down list. A click closes the open
// drop-down, whichever menu owns it, or else opens this one, and queues the
// menu's function. At most one drop-down is open: g_open_menu_list. The panel
// that shows the drop-down draws and scrolls it. Main thread only.
#include "foundation/text.h"
#include "ui/element/ui_action.h"
#include "ui/elements/scroll_list.h"

class uie_menu : public ui_element {
public:
    text256 name_text = {};
    uie_scrollable_arr list;  // the drop-down; its rectangle set by the builder
    ui_action_function function = nullptr;

    uie_menu() = default;
    uie_menu(int px, int py, int pw, int ph, const char* label, ui_action_function on_click);
    // The copy's drop-down shares the items.
    uie_menu(const uie_menu& other) = default;
    ~uie_menu() override = default;
    ui_element* clone() const override;
    // Moves itself and the drop-down, and closes any open drop-down.
    void move_by(int dx, int dy) override;
    bool handle_mouse() override;
    void draw() override;

    // The element goes into the drop-down under the last item (y + 2), at
    // list x + 2, list width - 4 wide.
    void add_item(ui_element* element);
    void add_item(std::shared_ptr<ui_element> element);
    // Makes this drop-down the open one (nothing when it already is); its
    // height becomes min(window height - its y, content height + 8).
    void open();
    // No drop-down is open.
    static void close_all();

private:
    void show_list();
};

// The open drop-down list, or null.
extern uie_scrollable_arr* g_open_menu_list;

#pragma once
// ui3_Menu: a button that owns a whole panel, its drop-down. Builders fill
// the drop-down with the ordinary building operations; it is never
// registered in the panel list and never drawn itself. A click shows the
// main UI's single popup panel as a copy of the drop-down, placed under the
// button (or above it when there is no room); the copy shares the
// drop-down's sections, so what the user clicks in the popup are the
// drop-down's own elements. One popup at a time: a click on another menu
// replaces it, a second click on the same menu closes it, a click anywhere
// else closes it (panel input). Main thread only.
#include <cstdint>

#include "foundation/working_conditions.h"
#include "ui/element/ui_action.h"
#include "ui/panel/panel.h"

struct cSprite_cell;

enum eUI_menu_style : uint8_t {
    ui_menu_button = 0,  // a button face with the label and a down arrow under the mouse
    ui_menu_item = 1,    // an item highlight with a centred label (or icon)
};

// The drop-down height that reaches down to the window's bottom edge.
constexpr int32_t k_menu_drop_to_bottom = 32767;

class ui3_Menu : public ui_element_with_name_n_description, public cSmthing_with_working_conditions {
public:
    // Sets the main UI's menu being filled to the new menu. drop_height and
    // drop_width are in units (width 0: the menu's own width); the drop-down
    // is built unregistered, scrollable, growing down, in absolute pixel
    // placement and hidden, with the two flags given here.
    ui3_Menu(const char* label, int32_t drop_height, uint8_t closes_popup, int32_t drop_width,
             const cSprite_cell* menu_icon, uint8_t persist_values, uint8_t menu_style);
    // Closes the popup when it shows this drop-down (it shares the sections
    // destroyed with it).
    ~ui3_Menu() override;
    ui3_Menu(const ui3_Menu&) = delete;
    ui3_Menu& operator=(const ui3_Menu&) = delete;

    cUI_action action;  // run deferred each time a click opens or closes the menu
    uint8_t style = ui_menu_button;
    uint8_t open_upward = 0;
    int32_t drop_width = 0;   // units; 0 = the menu's own pixel width
    int32_t drop_height = 0;  // units; k_menu_drop_to_bottom = down to the window's bottom
    const cSprite_cell* icon = nullptr;
    cTri_UI_Panel dropdown;
    // While it holds (and the menu is enabled) the menu is drawn
    // highlighted; its predicate returns false until a builder replaces it.
    cSmthing_with_working_conditions highlight;
    int32_t hotkey_code = 0;

    // Opens, or closes when already open; nothing while the conditions fail.
    void activate() override;
    // A pending click is taken; with the conditions holding the menu opens
    // and the click counts as handled. A disabled menu swallows the click.
    bool handle_mouse() override;
    void draw() override;
    int type_id() const override;
    // Places the drop-down under (or above) the menu.
    void relayout() override;
    int* hotkey() override;

    // The click behaviour: the action deferred, then the current popup
    // closed and, unless this menu's was the one open, this one opened.
    void open();
    // The popup shows this menu's drop-down.
    bool is_open() const;
};

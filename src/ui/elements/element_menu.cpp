// The element menu and the one open drop-down.
#include "ui/elements/element_menu.h"

#include <algorithm>
#include <utility>

#include "foundation/services.h"
#include "ui/element/ui_painter.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

// Runs drop-down menus through a single pointer: storing a menu's list in it replaces whichever
// list was open, and null means closed. Items get their position and width from the list when they
// are added, so the list's rectangle has to be set first. The list's height is worked out when it
// opens, from the items it then holds.
uie_scrollable_arr* g_open_menu_list = nullptr;

uie_menu::uie_menu(int px, int py, int pw, int ph, const char* label, ui_action_function on_click)
    : ui_element(px, py, pw, ph), function(on_click)
{
    text_copy(name_text, label ? label : "");
}

ui_element* uie_menu::clone() const { return new uie_menu(*this); }

void uie_menu::move_by(int dx, int dy)
{
    ui_element::move_by(dx, dy);
    list.move_by(dx, dy);
    close_all();
}

void uie_menu::add_item(ui_element* element) { add_item(std::shared_ptr<ui_element>(element)); }

void uie_menu::add_item(std::shared_ptr<ui_element> element)
{
    if (!element) return;
    element->x = static_cast<int16_t>(list.x + 2);
    element->y = static_cast<int16_t>(element->y + 2);
    element->w = static_cast<int16_t>(list.w - 4);
    element->relayout();
    list.items.push_back(std::move(element));
}

void uie_menu::show_list()
{
    g_open_menu_list = &list;
    // The list is cut at the window's lower edge: with a window height of 600, list.y 500 and
    // content of 180, the height is min(100, 188) = 100.
    const float fitted = std::min(static_cast<float>(g_window_height - list.y),
                                  static_cast<float>(list.content_height() + 8));
    list.h = static_cast<int16_t>(fitted);
}

void uie_menu::open()
{
    if (g_open_menu_list == &list) return;
    show_list();
}

void uie_menu::close_all() { g_open_menu_list = nullptr; }

bool uie_menu::handle_mouse()
{
    if (!take_click()) return false;
    // The test is for any open list, so a click here while another menu is open just closes that
    // one, and a second click opens this list.
    if (g_open_menu_list)
        close_all();
    else
        show_list();
    ui_queue_function(function);
    return true;
}

void uie_menu::draw()
{
    const cColor_scheme& s = g_current_color_scheme;
    fill_bevel(s.face, 3);
    const bool hovered = mouse_over();
    draw_state_plate(hovered && mouse_over_pressed(), hovered);
    ui_painter().text(x + w / 2, y + h / 2, name_text, 4, s.text);
}

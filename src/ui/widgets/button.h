#pragma once
// Buttons: ui3_Button, the ordinary push button of every panel (an action
// record, a visual kind, an optional sprite icon and a hotkey), and the
// button-face drawing shared by every button-like element (buttons, menus,
// number fields). A button acts on the press of the left button; its action
// is deferred to the main UI's queue, so a click never changes panels while
// they are walked. Main thread only.
#include <cstdint>

#include "foundation/working_conditions.h"
#include "ui/element/ui_action.h"
#include "ui/element/ui_element.h"

struct cSprite_cell;

// The face and content style of a button-like element.
enum eUI_button_kind : uint8_t {
    ui_button_plain = 0,          // theme face; text, icon, or icon and text
    ui_button_green = 1,          // green with the theme's special-button flag, else plain
    ui_button_red = 2,            // red with the theme's special-button flag, else plain
    ui_button_orange = 3,         // always orange
    ui_button_icon_text = 4,      // item highlight, icon in the left square, text after it
    ui_button_icon_text_cut = 5,  // as 4, the text cut with ".."
    ui_button_big_icon = 6,       // no face, enlarged icon, centred text bracketed while hovered
    ui_button_link = 7,           // as 5; a click also opens the description as a web address
};

class ui3_Button : public ui_element_with_name_n_description, public cSmthing_with_working_conditions {
public:
    int32_t hotkey_code = 0;                 // 0 = none; hotkey () points here
    uint8_t kind = ui_button_plain;          // an eUI_button_kind
    const cSprite_cell* icon = nullptr;      // not owned
    const cColor_rgba* tint = nullptr;       // the axis buttons' red, green, blue
    cUI_action action;

    // The action calls the function (target null, value 1).
    ui3_Button(ui_action_function function, const char* label, const cSprite_cell* icon_cell, const char* text,
               uint8_t button_kind);
    ui3_Button(const cUI_action& button_action, const char* label, const cSprite_cell* icon_cell, const char* text,
               uint8_t button_kind);

    ~ui3_Button() override = default;
    ui_element* clone() const override;
    // With the conditions holding, the action is deferred; a link button
    // then opens its description whatever the conditions.
    void activate() override;
    // A click taken while the conditions hold activates the button.
    bool handle_mouse() override;
    void draw() override;
    int type_id() const override;
    int* hotkey() override;
};

// The mouse handling of buttons and switches: when the conditions hold and
// the element takes a pending click, it is activated and true returned.
bool activate_on_click(ui_element& element, const cSmthing_with_working_conditions& conditions);

// The face, icon and text of a button-like element of the given kind; the
// caller decides the three states. A disabled face shows neither text nor
// icon with colour blending on, grey text with it off.
void draw_button_face(ui_element& e, bool hovered, bool pressed, bool enabled, const char* text,
                      const cSprite_cell* icon, uint8_t kind);
// draw_button_face with the states of the free mouse, enabled.
void draw_button_face_auto(ui_element& e, const char* text, const cSprite_cell* icon, uint8_t kind);

// The label cut from its end until it is at most `limit` pixels wide in the
// UI text metrics (text_fit_width's rule); true when characters were cut.
bool fit_label(char* out, const char* text, int limit);

#pragma once
// ui3_Switch: the on/off and choice widget. It is bound to one byte of the
// program (a setting, a mode, a panel's shown byte, a section's expanded
// byte), changes it on a click by its mode, then fires its action. It draws
// in five styles: a toggle button, a check box with a label, an icon tile,
// and a section-header row with or without an on mark. Main thread only.
#include <cstdint>

#include "foundation/working_conditions.h"
#include "ui/element/ui_action.h"
#include "ui/element/ui_element.h"

struct cSprite_cell;

// What a click does to the bound byte; any other value changes nothing and
// still fires the action.
enum eUI_switch_mode : int32_t {
    ui_switch_toggle = 6,           // 1 when it held 0, else 0
    ui_switch_select = 7,           // the on value
    ui_switch_select_or_clear = 8,  // 0 when already on, else the on value
};

enum eUI_switch_style : uint8_t {
    ui_switch_button = 1,         // toggle background, label or icon
    ui_switch_check_box = 2,      // box at the left, label after it, hotkey at the right
    ui_switch_tile = 3,           // optional fill colour, hover outline marking on, white icon
    ui_switch_header = 4,         // header background, centred label, arrow and icons
    ui_switch_header_marked = 5,  // as header, plus a faint mark while on
};

class ui3_Switch : public ui_element_with_name_n_description, public cSmthing_with_working_conditions {
public:
    // On while the bound byte equals the on value (op equal, high 1).
    cUI_byte_condition binding;
    // No target at first (low 1, high 1, op equal); pointed at a second byte
    // it must hold too for the switch to show on.
    cUI_byte_condition second_condition;
    const cColor_rgba* fill_colour = nullptr;  // style tile
    const cSprite_cell* left_icon = nullptr;
    const cSprite_cell* right_icon = nullptr;  // style header
    int32_t mode = ui_switch_toggle;
    cUI_action action;                         // fired after every change
    uint8_t style = ui_switch_check_box;
    uint8_t category = 0;                      // 1..3: a brush category brush presets drop onto
    uint8_t vertical_text_allowed = 1;
    uint8_t fit_text = 1;                      // shorten the label to its space
    int32_t hotkey_code = 0;

    // A style of 0 becomes check_box for mode toggle, button for the others.
    ui3_Switch(uint8_t* target, uint8_t on_value, int32_t switch_mode, const cUI_action& switch_action,
               const char* label, const cSprite_cell* icon, const char* text, uint8_t switch_style);
    // With an action that does nothing.
    ui3_Switch(uint8_t* target, uint8_t on_value, int32_t switch_mode, const char* label, const cSprite_cell* icon,
               const char* text, uint8_t switch_style);

    ~ui3_Switch() override = default;
    ui_element* clone() const override;
    // With the conditions holding: the mode's change, then the action deferred.
    void activate() override;
    bool handle_mouse() override;
    void draw() override;
    int type_id() const override;
    // The bound byte, when there is one.
    void register_value(cValue_registry& registry) override;
    int* hotkey() override;
    // "move it to this category" on a category switch, else "".
    char* drop_text(char* buffer, const ui_element* dragged) override;

    // The binding holds and the second condition, when it has a target.
    bool is_on() const;
    bool is_off() const { return !is_on(); }

private:
    void draw_as_button(const cColor_rgba& c, bool hovered, bool on, bool enabled);
    void draw_as_check_box(const cColor_rgba& c, bool hovered, bool on, bool enabled);
    void draw_as_tile(const cColor_rgba& c, bool hovered, bool on);
    void draw_as_header(cColor_rgba c, bool on);
    // The label cut to the limit when fit_text is on.
    void shown_label(char* out, int limit) const;
};

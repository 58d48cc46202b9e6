#pragma once
// The element family's push button, switch and tab: uie_button queues a
// function; uie_switch changes a bound byte by its mode and queues its
// function; uie_tab is a switch drawn as a tab (scroll-zone groups, page
// columns). Each carries a 16-bit hotkey code for the hotkey dispatch.
// Functions are never called directly: activation queues them on the main
// UI's action queue. Main thread only.
#include <cstdint>

#include "ui/element/ui_action.h"
#include "ui/element/ui_element.h"

struct cSprite_cell;

// Text placement of the element buttons and switches.
enum eUI_alignment : int32_t {
    ui_align_left = 3,
    ui_align_centre = 4,
    ui_align_right = 5,
};

class uie_button : public ui_element_with_name_n_description {
public:
    uint16_t hotkey_code = 0;
    uint8_t hover_face = 1;              // draw the raised face and its pressed state
    int32_t alignment = ui_align_centre;  // an eUI_alignment
    const cSprite_cell* icon = nullptr;  // not owned
    ui_action_function function = nullptr;  // null: ignores clicks, drawn veiled

    // Zero rectangle, empty texts, no hotkey, icon or function.
    uie_button() = default;
    // At (px, py), pw x ph. A description starting with a blank becomes the
    // name; a hotkey appends its key text to the description.
    uie_button(uint16_t hotkey, const char* text, int px, int py, const cSprite_cell* icon_cell, const char* label,
               ui_action_function button_function, int pw, int ph, int32_t text_alignment = ui_align_centre);

    ~uie_button() override = default;
    ui_element* clone() const override;
    // Queues the function (nothing without one).
    void activate() override;
    // A click taken with a function set activates.
    bool handle_mouse() override;
    void draw() override;
    uint16_t* key_code() override;
    int type_id() const override;
};

class uie_switch : public ui_element_with_name_n_description {
public:
    uint8_t on_value = 0;
    uint8_t* target = nullptr;
    uint16_t hotkey_code = 0;
    const cSprite_cell* icon = nullptr;   // not owned
    int32_t mode = 7;                     // an eUI_switch_mode; others draw no face and change nothing
    int32_t alignment = ui_align_centre;  // an eUI_alignment
    ui_action_function function = nullptr;  // queued after every activation
    uint8_t enabled = 1;

    uie_switch() = default;
    // From a rectangle: no description, hotkey or icon; enabled.
    uie_switch(int px, int py, int pw, int ph, const char* label, uint8_t value, uint8_t* bound, int32_t switch_mode,
               int32_t text_alignment, ui_action_function switch_function);
    // From a position: centred; the description rules of uie_button.
    uie_switch(uint16_t hotkey, const char* text, int px, int py, const char* label, uint8_t value, uint8_t* bound,
               const cSprite_cell* icon_cell, int32_t switch_mode, int pw, int ph,
               ui_action_function switch_function);

    ~uie_switch() override = default;
    ui_element* clone() const override;
    // Enabled: the mode's change of the target, then the function queued.
    void activate() override;
    bool handle_mouse() override;
    void draw() override;
    uint16_t* key_code() override;
    int type_id() const override;

    // The target holds the on value (false without a target).
    bool is_on() const;
};

class uie_tab : public uie_switch {
public:
    uint8_t orientation = 0;  // 0 horizontal text, 1 text reading upwards (vertical tab columns)

    // Select mode; the function marks every panel for redrawing.
    uie_tab(int px, int py, int pw, int ph, const char* label, uint8_t value, uint8_t* bound,
            uint8_t text_orientation);
    // Sized from the label: horizontal text width x 16, vertical 16 x text width.
    uie_tab(int px, int py, const char* label, uint8_t value, uint8_t* bound, uint8_t text_orientation);

    ~uie_tab() override = default;
    ui_element* clone() const override;
    void draw() override;
};

// Marks every panel for redrawing through the host (the tabs' function and
// the action queue's).
void mark_ui_dirty();

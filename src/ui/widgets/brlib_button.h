#pragma once
// ui3_brlib_openbutton: shows a brush of the library (the one held by its
// slot, or the library's current brush) and, on a click, opens the library's
// preset picker to pick another brush into that slot. The library does the
// pick (it writes the slot, closes the picker, queues the after-pick
// function); the button only arms the request. Main thread only.
#include <cstdint>

#include "ui/element/ui_element.h"

class ui3_brlib_openbutton : public ui_element_with_name_n_description {
public:
    int32_t hotkey_code = 0;
    uint8_t follows_current_brush = 0;  // shows the library's current brush; no after-pick function
    // Highlighted at all times except while the slot holds -1 (then only
    // while hovered); clear: only while hovered.
    uint8_t empty_when_unset = 0;
    uint32_t* slot = nullptr;    // a brush index into the library; not owned
    uint8_t* target = nullptr;   // a click writes the value here; not owned
    uint8_t value = 0;

    ~ui3_brlib_openbutton() override = default;
    // The value into the target, the slot becomes the pick target, the
    // after-pick function is set (none while following the current brush,
    // else the bone-mesh editor's refresh) and the picker flag toggles.
    void activate() override;
    // A taken click activates the button.
    bool handle_mouse() override;
    void draw() override;
    int type_id() const override;
    int* hotkey() override;
};

// The after-pick function of a button that does not follow the current
// brush: the bone-mesh editor's refresh (through the shell).
void brush_pick_refresh_bone_slots();

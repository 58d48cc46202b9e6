#pragma once
// ui3_Button_of_mdf: a button standing for one modifier. In an add-modifier
// catalogue a click adds a copy of the modifier to a stack (the current
// object's, or a brush's); in a stack list a click selects the modifier and
// a check box at its left switches it on and off. It plays the modifier's
// animated help preview and shows its name. Main thread only.
//
// The button keeps (list, index), never a pointer to the modifier: its check
// box is re-bound to the modifier's enabled byte at every use, so a stack
// replaced meanwhile (an undo) leaves nothing dangling.
#include <cstdint>

#include "ui/element/ui_action.h"
#include "ui/element/ui_element.h"
#include "ui/widgets/switch.h"

class Modificator_List;
class cModificator;

enum eUI_modifier_button_kind : uint8_t {
    ui_modifier_catalogue = 0,     // adds a copy to the current object's stack
    ui_modifier_object_stack = 1,  // selects; the check box switches it
    ui_modifier_brush_stack = 2,   // adds to the brush's first stack (with a target list) or selects
    ui_modifier_form_stack = 3,    // adds to the brush's second stack (with a target list) or selects
};

class ui3_Button_of_mdf : public ui_element_with_name_n_description {
public:
    uint8_t has_switch = 0;  // no target list and a stack kind (1..3)
    cUI_action_list actions;  // run after every click
    // Check box (mode toggle, on value 1) over the modifier's enabled byte.
    ui3_Switch enabled_switch;
    uint32_t index = 0;
    Modificator_List* list = nullptr;         // the catalogue or a stack; not owned
    Modificator_List* target_list = nullptr;  // where a click adds a copy; not owned
    uint8_t kind = ui_modifier_catalogue;     // an eUI_modifier_button_kind

    ui3_Button_of_mdf(Modificator_List* modifier_list, Modificator_List* add_to, uint32_t modifier_index,
                      uint8_t button_kind);

    ~ui3_Button_of_mdf() override = default;
    ui_element* clone() const override;
    bool handle_mouse() override;
    void draw() override;
    int type_id() const override;
    // The check box takes the square (x, y, h, h) at the left.
    void relayout() override;

    // False when the current object exists, has no children and the
    // catalogue modifier at the index fits its vertex limits.
    bool is_blocked() const;
    // The modifier the button stands for, or null outside the list.
    cModificator* modifier() const;

private:
    // Points the check box at the modifier's enabled byte (null outside the list).
    void bind_switch();
    // The copy of catalogue modifier `index` added to the target list.
    void add_copy();
    void draw_preview(bool blocked, const cColor_rgba& colour);
    void draw_label(bool blocked, const cColor_rgba& preview_colour);
};

// The shared fade-in of the modifier previews: 0 at start-up, raised by each
// preview draw up to 240 (other modifier-list elements raise it up to 80).
extern int32_t g_mdf_preview_fade;

// The help preview frame shown at the time: 14 when blocked, else
// m = int(seconds x 20) mod 30, played back from 15 on (29 - m).
int modifier_preview_frame(double seconds, bool blocked);

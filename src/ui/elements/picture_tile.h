#pragma once
// uie_texture: a picture tile showing one image of the texture store. Two
// uses: a reference tile (no select target) opens the file dialog to load
// its image, and its corner button clears it; a choice tile (a select
// target, e.g. the matcap index) stores its value into the target and
// queues the after-select function. Main thread only.
#include <cstdint>

#include "ui/element/ui_action.h"
#include "ui/element/ui_element.h"

struct cTexture_slot;

class uie_texture : public ui_element {
public:
    cTexture_slot* image = nullptr;   // not owned; null: the tile does nothing
    uint8_t select_value = 0;
    uint8_t* select_target = nullptr;  // null: a reference tile
    ui_action_function after_select = nullptr;
    uint8_t show_in_scene = 0;  // a click makes the image the current one; "in scene" is shown
    uint8_t corner_button = 0;  // the clear button in the top-right corner
    uint8_t load_option = 0;    // the loaded image's blend option (1 when non-zero)
    ui_element corner;          // the corner button's square (relayout)

    // A reference tile of the image.
    uie_texture(int px, int py, int pw, int ph, cTexture_slot* slot, uint8_t corner_shown, uint8_t option);
    // A choice tile: a click stores value into target and queues the function.
    uie_texture(int px, int py, int pw, int ph, cTexture_slot* slot, uint8_t* target, uint8_t value,
                ui_action_function function);
    ~uie_texture() override = default;
    ui_element* clone() const override;
    bool handle_mouse() override;
    void draw() override;
    // The corner square: side int(w x 0.2) at the top-right.
    void relayout() override;

    // The tile is drawn selected: its image is the current one, or the target holds its value.
    bool selected() const;
};

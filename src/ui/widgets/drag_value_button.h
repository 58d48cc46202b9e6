#pragma once
// ui3_Button_to_drag_value: a navigation handle. Pressing it and dragging
// orbits, zooms or pans the current camera, or moves or turns the workplane,
// as the pointer moves, without touching the viewport. Its input runs in its
// draw, every frame: the pointer capture (g_dragged_element) holds from the
// press to the release, and each frame applies only the movement since the
// frame before. Main thread only.
#include <cstdint>

#include "foundation/working_conditions.h"
#include "ui/element/ui_element.h"

struct cSprite_cell;

enum eUI_drag_kind : uint8_t {
    ui_drag_orbit = 1,
    ui_drag_zoom = 2,
    ui_drag_pan = 3,
    ui_drag_workplane_move_xy = 4,  // while the workplane is not fixed at the origin
    ui_drag_workplane_move_z = 5,   // as 4, and while the workplane does not follow the camera
    ui_drag_workplane_rotate = 6,   // while "Link rotation to Camera" is off
};

class ui3_Button_to_drag_value : public ui_element_with_name_n_description, public cSmthing_with_working_conditions {
public:
    int16_t last_x = 0;  // (0, 0): no last position
    int16_t last_y = 0;
    uint8_t kind = ui_drag_orbit;  // an eUI_drag_kind
    const cSprite_cell* icon = nullptr;

    // Label, description, icon and conditions by kind.
    explicit ui3_Button_to_drag_value(uint8_t drag_kind);

    ~ui3_Button_to_drag_value() override = default;
    // True while the mouse is over it with the left button held.
    bool handle_mouse() override;
    // The drag's input, then the hover mark and the icon.
    void draw() override;
    int type_id() const override;

private:
    // Applies the pointer movement (dx, dy) by kind.
    void apply_drag(int dx, int dy) const;
};

// For the hint bar, by drag kind: the description ("camera orbit" ..
// "workplane rotate", "" for other kinds) into the 256-character buffer;
// the navigation scheme's mouse button (0 for other kinds); its modifier-key
// text ("" for other kinds).
char* drag_kind_name(char* buffer, int kind);
int drag_kind_button(int kind);
char* drag_kind_keys(char* buffer, int kind);

#pragma once
// ui3_Welcomescrbig_button: the big animated start buttons of the welcome
// panel. Each stands for one way of starting (a tool, a mode, a dialog); its
// picture grows as the pointer comes closer and leans sideways by start.
// Main thread only.
#include <cstdint>

#include "ui/element/ui_element.h"

// What a click on a welcome button starts.
enum eUI_welcome_start : int32_t {
    ui_welcome_depth_mask_drawing = 0,  // 3D brush tool, mesh mode, depth-mask render mode
    ui_welcome_plants = 1,              // plants tool, out of bone mode for drawing
    ui_welcome_buildings = 2,           // buildings tool, out of bone mode for drawing
    ui_welcome_creature = 3,            // bone tool mode 4 (the creature generator), bone mode
    ui_welcome_full_library = 4,        // 3D brush tool, mesh mode, basic-brushes mode off
    ui_welcome_open_model = 5,          // view tool, mesh mode, the replace-scene dialog
    ui_welcome_variants = 6,            // variants tool, mesh mode
    ui_welcome_basic_brushes = 7,       // 3D brush tool, mesh mode, basic-brushes mode on
};

class ui3_Welcomescrbig_button : public ui_element_with_name_n_description {
public:
    int32_t start = ui_welcome_depth_mask_drawing;  // an eUI_welcome_start

    ~ui3_Welcomescrbig_button() override = default;
    ui_element* clone() const override;
    // A taken click starts (run_start) and returns true.
    bool handle_mouse() override;
    void draw() override;
    int type_id() const override;

    // The start's tool, modes and dialog, then the gizmo display, the help
    // and welcome panels, the render mode and every panel marked dirty.
    void run_start() const;
};

// The picture's size bias and side shift of a start (start 4: 0.25, 0;
// 0 and 6: 0, 0.2; 1 and 3: -0.2, 0.17; 2, 5 and 7: -0.4, -0.2).
struct cWelcome_picture_bias {
    float size_bias;
    float side_shift;
};
cWelcome_picture_bias welcome_picture_bias(int32_t start);

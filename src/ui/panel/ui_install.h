#pragma once
// The UI toolkit's answers to the renderer's frame services (the UI group of
// render/frame_services.h) and its installation together with the
// toolkit's cUI_services. The shell derives its own frame services from
// cUI_frame_services, so that the UI group keeps answering from the toolkit
// while it fills the shell's entries. Main thread only.
#include "render/frame_services.h"

class cUI_frame_services : public cFrame_services {
public:
    // The scheme's viewport background and overlay colours, the theme's base
    // colour and contrast, the accent, and the preview background.
    cColor_rgba background_colour() override;
    cColor_rgba overlay_colour() override;
    cColor_rgba theme_base_colour() override;
    float ui_contrast() override;
    cColor_rgba accent_colour() override;
    cColor_rgba preview_background() override;
    cColor_rgba text_colour() override;
    // The metrics' unit and line widths.
    int ui_unit() override;
    int ui_line_width() override;
    int ui_thick_line_width() override;
    // An element's fill and the theme's styled (rounded) fill.
    void fill(const cUI_rect& r, const cColor_rgba& colour, int grow) override;
    void fill_styled_rect(const cUI_rect& r, const cColor_rgba& colour, int inset, bool overlay) override;
    // The main UI's refresh pass and marks.
    void refresh_dirty_panels() override;
    void mark_all_dirty(bool keep) override;
    // The main UI's last input element with its type id.
    bool last_input_element(cUI_rect& rect, int& type) override;
};

// Installs a cUI_frame_services as the renderer's frame services and the
// toolkit's cUI_services (messages, theme colours).
void install_ui_toolkit();

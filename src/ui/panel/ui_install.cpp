// The toolkit installed into the renderer's frame services and the lower
// layers' UI services.
#include "ui/panel/ui_install.h"

#include "ui/messages/ui_messages.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

namespace {

ui_element element_of(const cUI_rect& r) { return ui_element(r.x, r.y, r.w, r.h); }

}  // namespace

cColor_rgba cUI_frame_services::background_colour() { return g_current_color_scheme.background_color(); }
cColor_rgba cUI_frame_services::overlay_colour() { return g_current_color_scheme.overlay_color(); }
cColor_rgba cUI_frame_services::theme_base_colour() { return g_ui_theme.base; }
float cUI_frame_services::ui_contrast() { return ::ui_contrast(); }
cColor_rgba cUI_frame_services::accent_colour() { return g_ui_theme.accent_color(255); }
cColor_rgba cUI_frame_services::preview_background() { return cColor_scheme::preview_background(); }
cColor_rgba cUI_frame_services::text_colour() { return g_current_color_scheme.text; }
int cUI_frame_services::ui_unit() { return ::ui_unit(); }
int cUI_frame_services::ui_line_width() { return ui_metrics().line_width(); }
int cUI_frame_services::ui_thick_line_width() { return ::ui_thick_line_width(); }

void cUI_frame_services::fill(const cUI_rect& r, const cColor_rgba& colour, int grow)
{
    element_of(r).fill(colour, grow);
}

void cUI_frame_services::fill_styled_rect(const cUI_rect& r, const cColor_rgba& colour, int inset, bool overlay)
{
    g_ui_theme.draw_styled_rect(element_of(r), colour, inset, overlay);
}

void cUI_frame_services::refresh_dirty_panels() { ui_refresh_dirty_panels(); }

void cUI_frame_services::mark_all_dirty(bool keep) { ui_main().mark_all_dirty(keep); }

bool cUI_frame_services::last_input_element(cUI_rect& rect, int& type)
{
    const cUI_main_base& m = ui_main();
    const ui_element* e = m.last_input_element;
    if (!e) return false;
    rect = cUI_rect{e->x, e->y, e->w, e->h};
    type = m.last_input_type;
    return true;
}

void install_ui_toolkit()
{
    static cUI_frame_services services;
    install_frame_services(&services);
    install_ui_services();
}

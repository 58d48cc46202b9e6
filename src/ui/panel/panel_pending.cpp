// Stand-ins until the panel placement and main UI files provide these.
#include "ui/panel/panel.h"
#include "ui/panel/ui_main_base.h"

__attribute__((weak)) bool cTri_UI_Panel::draw_edge_handles() { return false; }
__attribute__((weak)) void ui_refresh_dirty_panels() {}
__attribute__((weak)) void ui_draw_panels() {}

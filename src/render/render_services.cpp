// The renderer's side of the lower layers' service interfaces, one installer
// per lower layer. What the renderer does not own yet it reads through the
// frame services.
#include "render/render_services.h"

#include "foundation/services.h"
#include "render/frame_services.h"
#include "render/gl_context.h"

namespace {

// ---- foundation ----------------------------------------------------------------------

// The viewport questions stay the foundation's defaults until the view
// controller answers them.
class cRender_view_services : public cView_services {
public:
    float view_scale() override { return frame_services().workplane_view_scale(); }
    int jpg_quality() override { return frame_services().jpg_quality(); }
};
cRender_view_services g_render_view_services;

// g_gl_matrices stays the foundation's record, written by the viewport
// set-up; g_window_height is written by the reshape handler.
void install_foundation_services()
{
    g_gl_context.sync_line_settings();
    install_view_services(&g_render_view_services);
    install_progress_drawing();
}

} // namespace

void install_render_services()
{
    install_foundation_services();
}

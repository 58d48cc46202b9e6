// After install_render_services() the lower layers' services answer from
// the renderer.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/gl_draw.h"
#include "foundation/progress.h"
#include "foundation/services.h"
#include "render/gl_context.h"
#include "render/render_services.h"
#include "support/frame_services_double.h"

// Installs the render services and checks that view scale, JPG quality, line width and a free
// report_progress() call reach the renderer. The first two come from the frame double, the others
// pass through g_gl_context. There is no fixture, so the test itself saves the line settings and
// restores them at its end.
TEST(render_services, the_foundations_services_answer_from_the_renderer)
{
    cFrame_services_double frame;
    frame.view_scale = 12.5f;
    frame.jpg = 80;
    const cGl_line_settings saved_lines = g_gl_line_settings;
    const float saved_width = g_gl_context.line_width;
    // Set before the installation, which carries this width into plain_width.
    g_gl_context.line_width = 3.0f;

    install_render_services();
    EXPECT_FLOAT_EQ(view_services().view_scale(), 12.5f);
    EXPECT_EQ(view_services().jpg_quality(), 80);
    EXPECT_FLOAT_EQ(g_gl_line_settings.plain_width, 3.0f);

    // The gate draws through the graphics context on this thread.
    std::vector<float> drawn;
    progress_gate().set_clock([] { return 1000.0; });
    g_gl_context.progress_frame_painter = [&](float total, float done, int) { drawn.push_back(done / total); };
    report_progress("Loading brushes", 8, 2, 1, 1, 1);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0], 0.25f);

    // The painter refers to the local `drawn`, so it must be gone before the test returns.
    g_gl_context.progress_frame_painter = nullptr;
    g_gl_context.progress_draw_count = 0;
    progress_gate().reset();
    install_view_services(nullptr);
    g_gl_context.line_width = saved_width;
    g_gl_line_settings = saved_lines;
}

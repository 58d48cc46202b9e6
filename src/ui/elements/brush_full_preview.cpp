// The full brush preview tile: both preview pictures of the shown brush, the
// notes over them, and the click that opens or closes the 3D preview.
//
// The whole draw runs under g_app_mutex (one guard, from the first line to
// the last), since other threads may change the brush list meanwhile. What
// it calls only reads records and draws through the UI painter: no deferred
// task, message, selection, thread, progress report or gizmo, so it never
// reaches the critical section nor locks g_app_mutex a second time.
#include "ui/elements/brush_full_preview.h"

#include <mutex>

#include "brushes/brush_library.h"
#include "foundation/app_state_base.h"
#include "render/brush_preview_render.h"
#include "render/camera.h"
#include "ui/element/ui_action.h"
#include "ui/element/ui_painter.h"
#include "ui/elements/primitive_elements.h"
#include "ui/messages/hint_panel.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

namespace {

// A preview picture of the brush as a framebuffer view built for this draw
// (nothing while the picture has not been rendered).
void draw_preview_picture(uint32_t handle, int px, int py, int pw, int ph, const cColor_rgba& tint)
{
    cOffscreen_framebuffer* fb = handle ? brush_preview_renderer_gl().framebuffer(handle) : nullptr;
    if (!fb) return;
    uie_fbo view(px, py, fb, pw, ph, &tint, 1, nullptr);
    view.draw();
}

}  // namespace

uie_br_full_preview::uie_br_full_preview(int px, int py, int pw, int ph, const char* label, const char* text)
    : ui_element_with_name_n_description(px, py, pw, ph, label, text)
{
}

cBrush& full_preview_brush()
{
    if (cBrush* record = g_brush_library.current_record()) return *record;
    static cBrush default_brush(1);
    return default_brush;
}

bool uie_br_full_preview::handle_mouse()
{
    if (!take_click()) return false;
    cApp_state_base& state = app_state_base();
    if (state.brush_preview_open) {
        state.brush_preview_open = 0;
    } else {
        state.brush_preview_open = 1;
        if (state.reset_view_on_brush_preview) make_function_action(reset_current_camera).run_deferred();
    }
    return true;
}

void uie_br_full_preview::draw()
{
    std::lock_guard<cApp_mutex> guard(g_app_mutex);
    cBrush& shown = full_preview_brush();
    brush = &shown;
    const cColor_scheme& s = g_current_color_scheme;
    const cColor_rgba tint = shown.byte(k_brush_type) == 1 ? s.face_middle : s.light_grey;

    if (!g_ui_theme.fill_style(*this, 2)) fill_bevel_framed(s.shade, s.face_dark, 3, 1);
    draw_preview_picture(shown.stroke_preview_fb, x + 2, y + 2, w - h - 3, h - 4, tint);
    draw_preview_picture(shown.form_preview_fb, x + w - h, y + 2, h - 2, h - 4, tint);

    const int f = ui_font_height();
    const bool own = g_brush_library.is_own(shown);
    if (!own) {
        cColor_rgba c = s.text;
        c.a = static_cast<uint8_t>(c.a / 2);
        ui_painter().text(x + w / 2, y + h - f, "shared by other (your changes in brush willn't be saved)", 4, c);
    }
    g_ui_theme.draw_press_overlay(*this);
    if (mouse_over()) g_hint_panel.hover_element(this);
    if (shown.load_state != 3 || shown.preview_in_progress()) draw_value_bar(*this, -1.0f);

    if (ui_main().heavy_brush_warning && own && g_brush_library.current_form_over_budget()) {
        cColor_rgba face = g_ui_theme.face_color();
        face.a = 200;
        fill(face);
        const int mid = y + h / 2;
        ui_painter().text(x + w / 2, static_cast<int>(mid - 1.5f * f), "very heavy form for this brush type", 4, s.text);
        ui_painter().text(x + w / 2, mid, "recommend to use 'optimize' button in 'form' tab", 4,
                          s.text);
        ui_painter().text(x + w / 2, static_cast<int>(mid + 1.5f * f),
                          "(notification can disabled in br.library settings)", 4, s.text);
    }
}

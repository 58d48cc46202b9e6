// ui3_Welcomescrbig_button: the start table (tool, modes, dialog per start)
// and the picture that grows with the pointer's closeness.
#include "ui/widgets/welcome_button.h"

#include <algorithm>
#include <cmath>

#include "render/display_frame.h"
#include "render/texture.h"
#include "ui/element/ui_host.h"
#include "ui/element/ui_painter.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/icon.h"

namespace {

// The tool modes the starts choose.
constexpr int32_t k_tool_view = 0;
// These numbers are the application's tool modes: 8 is the 3D brush, and 36 to 38 are the modes it
// treats as generator tools. They must change together with that table.
constexpr int32_t k_tool_brush_3d = 8;
constexpr int32_t k_tool_plants = 36;
constexpr int32_t k_tool_buildings = 37;
constexpr int32_t k_tool_variants = 38;
constexpr uint8_t k_bone_tool_creature = 4;

} // namespace

cWelcome_picture_bias welcome_picture_bias(int32_t start)
{
    switch (start) {
    case ui_welcome_full_library: return {0.25f, 0.0f};
    case ui_welcome_depth_mask_drawing:
    case ui_welcome_variants: return {0.0f, 0.2f};
    case ui_welcome_plants:
    case ui_welcome_creature: return {-0.2f, 0.17f};
    case ui_welcome_buildings:
    case ui_welcome_open_model:
    case ui_welcome_basic_brushes: return {-0.4f, -0.2f};
    default: return {0.0f, 0.0f};
    }
}

ui_element* ui3_Welcomescrbig_button::clone() const { return new ui3_Welcomescrbig_button(*this); }

int ui3_Welcomescrbig_button::type_id() const { return ui_type_welcome_button; }

bool ui3_Welcomescrbig_button::handle_mouse()
{
    // An untaken click returns false and starts nothing.
    if (!take_click()) return false;
    run_start();
    return true;
}

// The switch sets the tool and modes of one start, and the steps after it are shared, each
// skipping the starts it does not suit. An unknown start changes no tool but still runs the shared
// steps, so the welcome panel closes.
void ui3_Welcomescrbig_button::run_start() const
{
    cUI_host& shell = ui_host();
    switch (start) {
    case ui_welcome_depth_mask_drawing:
        shell.set_tool_mode(k_tool_brush_3d);
        shell.enter_mesh_mode();
        shell.switch_to_depth_mask_mode();
        break;
    case ui_welcome_plants:
    case ui_welcome_buildings:
        shell.set_tool_mode(start == ui_welcome_plants ? k_tool_plants : k_tool_buildings);
        shell.leave_bone_mode_for_drawing();
        break;
    case ui_welcome_creature:
        shell.set_bone_tool_mode(k_bone_tool_creature);
        shell.enter_bone_mode();
        break;
    case ui_welcome_full_library:
    case ui_welcome_basic_brushes:
        shell.set_tool_mode(k_tool_brush_3d);
        shell.enter_mesh_mode();
        // Both library starts share the tool and mesh mode and differ in this switch alone.
        if (start == ui_welcome_full_library)
            shell.basic_brushes_mode_off();
        else
            shell.basic_brushes_mode_on();
        break;
    case ui_welcome_open_model:
        shell.set_tool_mode(k_tool_view);
        shell.enter_mesh_mode();
        shell.cmd_replace_scene();
        break;
    case ui_welcome_variants:
        shell.set_tool_mode(k_tool_variants);
        shell.enter_mesh_mode();
        break;
    default: break;
    }
    if (start != ui_welcome_variants) shell.show_gizmos();
    // The two library starts leave the help panel as it is.
    if (start != ui_welcome_full_library && start != ui_welcome_basic_brushes) shell.close_help_panel();
    shell.close_welcome_panel();
    // The depth-mask start has just chosen its own render mode, so the automatic choice is skipped
    // for it.
    if (start != ui_welcome_depth_mask_drawing) shell.auto_switch_render_mode();
    ui_main().mark_all_dirty();
}

void ui3_Welcomescrbig_button::draw()
{
    const float fw = static_cast<float>(w);
    const int cx = x + w / 2, cy = y + h / 2;
    // Closeness: 1 within 0.1 w of the centre, 0 from 0.75 w on.
    const float d = std::hypot(static_cast<float>(ui_mouse_x() - cx), static_cast<float>(ui_mouse_y() - cy));
    // For w 200 the distance is measured from 20 to 150 pixels, so 85 gives 0.5. A zero width
    // counts as far away, which avoids dividing by zero.
    const float t = fw > 0.0f ? std::clamp((d - 0.1f * fw) / (0.75f * fw - 0.1f * fw), 0.0f, 1.0f) : 1.0f;
    const float closeness = 1.0f - t;
    const cWelcome_picture_bias bias = welcome_picture_bias(start);
    float g = 0.9f * fw;
    // A press shrinks the base from 0.9 to 0.8 of the width, and only while the pointer is close
    // enough to count.
    if (closeness != 0.0f && mouse_over_pressed()) g -= 0.1f * fw;
    // Full closeness adds 0.1 to the scale: start 4 at w 200 grows from 225 to 243.
    const float r = (closeness * 0.1f + (bias.size_bias + 1.0f)) * g;
    if (start == ui_welcome_open_model) {
        // For this start the picture is narrower than the button, so the value is negative and the
        // plate shrinks to match: w 200 and r 108 give -46 and a plate 108 wide.
        const int widen = static_cast<int>((r - fw) / 2.0f);
        ui_element plate(x - widen, y, w + 2 * widen, h);
        g_ui_theme.fill_style(plate, 6);
        ui_painter().text(cx, cy, "Open model", 4, g_current_color_scheme.text);
    }
    // Guards the index into the eight picture cells.
    if (start < 0 || start > 7) return;
    const float shift = bias.side_shift * r;
    // A positive shift moves the picture away from the window's middle and a negative one towards
    // it, so buttons on the two halves mirror each other.
    const float px = cx < g_window_width / 2 ? cx - shift : cx + shift;
    sprite_draw_at(&g_texture_store.big_menu_cells[start], static_cast<int>(px), cy, static_cast<int>(r),
                   cColor_rgba{255, 255, 255, 255});
}

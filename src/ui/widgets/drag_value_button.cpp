// ui3_Button_to_drag_value: the camera and workplane handles. The input runs
// in the draw: the press takes the pointer capture, every later frame
// applies the movement since the previous frame, and the release (through
// g_release_actions) settles the workplane.
#include "ui/widgets/drag_value_button.h"

#include <algorithm>

#include "foundation/app_state_base.h"
#include "render/camera.h"
#include "render/texture.h"
#include "render/view_controller.h"
#include "render/workplane.h"
#include "scene/scene_document.h"
#include "scene/scene_object.h"
#include "ui/element/ui_host.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/icon.h"

namespace {

// The constructor uses both texts; drag_kind_name hands out the description, not the label.
struct cDrag_kind_texts {
    const char* label;
    const char* description;
};

// By kind 1..6.
constexpr cDrag_kind_texts k_drag_texts[6] = {
    {"orbit", "camera orbit"},      {"zoom", "camera zoom"},         {"pan", "camera pan"},
    {"pos xy", "workplane move xy"}, {"pos z", "workplane move z"}, {"angle", "workplane rotate"},
};

// Guards the lookups by kind - 1: kind 1 reads entry 0 and kind 6 entry 5, while 0 or 7 would fall
// outside the tables.
bool known_kind(int kind) { return kind >= ui_drag_orbit && kind <= ui_drag_workplane_rotate; }

// The cells are static because the button keeps only the returned pointer, so they must outlive
// every button. Their order has to follow the kinds.
const cSprite_cell* kind_icon(int kind)
{
    static const cSprite_cell cells[6] = {icon_cell(eIcon::drag_orbit),   icon_cell(eIcon::drag_zoom),
                                          icon_cell(eIcon::drag_pan),     icon_cell(eIcon::drag_move_xy),
                                          icon_cell(eIcon::drag_move_z),  icon_cell(eIcon::drag_rotate)};
    static const cSprite_cell fallback = icon_cell(eIcon::generic_icon);
    return known_kind(kind) ? &cells[kind - 1] : &fallback;
}

// At the left-button release: the workplane takes its pending move and
// locks, and the drawing settings strip redraws.
void finish_workplane_drag()
{
    // Must come before the pending move is cleared, or the movement gathered by apply_drag would
    // be lost.
    g_workplane.update_placement(false, true);
    g_workplane.pending_move = {0.0f, 0.0f, 0.0f};
    ui_main().drag_button_kind = 0;
    if (cTri_UI_Panel* strip = ui_main().drawing_settings_panel) strip->dirty = 1;
}

} // namespace

// An unknown kind gets the fallback icon, no texts and no conditions, and its drags change
// nothing.
ui3_Button_to_drag_value::ui3_Button_to_drag_value(uint8_t drag_kind) : kind(drag_kind)
{
    icon = kind_icon(kind);
    if (known_kind(kind)) {
        text_copy(name_text, k_drag_texts[kind - 1].label);
        set_description(k_drag_texts[kind - 1].description);
    }
    // Conditions add up: the z handle needs both this byte and the rotation link below to be 0.
    if (kind == ui_drag_workplane_move_xy || kind == ui_drag_workplane_move_z)
        require_byte(&g_workplane.fix_at_origin, 0);
    if (kind == ui_drag_workplane_move_z) require_byte(&g_workplane.link_rotation_to_camera, 0);
    if (kind == ui_drag_workplane_rotate) require_byte(&app_state_base().link_workplane_rotation, 0);
}

int ui3_Button_to_drag_value::type_id() const { return ui_type_drag_value_button; }

// Only reports the press; capture and movement are left to draw.
bool ui3_Button_to_drag_value::handle_mouse() { return mouse_over_pressed(); }

// Takes the movement since the last frame in pixels, not since the press. Camera kinds return from
// the switch; workplane kinds go on to the shared update at the end.
void ui3_Button_to_drag_value::apply_drag(int dx, int dy) const
{
    const cApp_state_base& state = app_state_base();
    const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    switch (kind) {
    case ui_drag_orbit: {
        const float k1 = state.orbit_speed * 0.5f;
        current_camera().orbit(-fx * k1, -fy * k1);
        return;
    }
    case ui_drag_zoom: {
        const float k2 = state.zoom_speed * -0.375f;
        // Right and up count the same way, so equal dx and dy cancel. With zoom_speed 1, k2 is
        // -0.375: dx 8, dy 0 gives 3, and dx 0, dy 8 gives -3.
        current_camera().dolly(fy * k2 - fx * k2);
        return;
    }
    case ui_drag_pan: {
        const float k3 = camera_pan_step();
        current_camera().pan(fx * k3, fy * k3);
        return;
    }
    default: break;
    }
    // The sign flips with the side of the workplane in view; it enters the x move, the z move and
    // the tilt, but not the y move or the horizontal rotation.
    const float g = workplane_front_facing() ? 1.0f : -1.0f;
    const float scale = g_workplane.view_scale();
    if (kind == ui_drag_workplane_move_xy) {
        // Accumulates until the release. With a view scale of 1000 and g 1, dx 10 adds -0.1 to x.
        g_workplane.pending_move = g_workplane.pending_move + cVec3{scale * fx * -0.00001f * g, scale * fy * -0.00001f, 0.0f};
    } else if (kind == ui_drag_workplane_move_z) {
        g_workplane.pending_move = g_workplane.pending_move + cVec3{0.0f, 0.0f, scale * fy * 0.00001f * 0.5f * g};
    } else if (kind == ui_drag_workplane_rotate) {
        // Each axis has its own lock, so one can turn while the other is held. Ten pixels give 2
        // in rotate's units.
        if (!g_workplane.lock_tilt) g_workplane.rotate(fy * 0.2f * g, 0.0f, 0.0f);
        if (!g_workplane.lock_rotation) g_workplane.rotate(0.0f, fx * 0.2f, 0.0f);
    } else {
        return;
    }
    // Ticked before get_frame is read below, so the object's pivot is set from the workplane after
    // this step.
    g_workplane.tick(100.0f);
    if (state.edit_position_with_workplane && g_scene.current) g_scene.current->set_modifier_pivot(g_workplane.get_frame());
}

void ui3_Button_to_drag_value::draw()
{
    const bool enabled = check();
    // A running drag short-circuits the test, so take_click is asked only to start one.
    const bool dragging = is_dragged() || (accepts_mouse() && take_click());
    if (enabled && dragging) {
        if (accepts_mouse()) set_dragged();
        ui_actions_add(g_release_actions, make_function_action(&finish_workplane_drag), true);
        ui_main().drag_button_kind = kind;
        // Both zero means no previous position, so the drag starts from the press: pressed at x
        // 100 with the mouse now at 103, the first dx is 3.
        if (last_x == 0 && last_y == 0) {
            last_x = static_cast<int16_t>(ui_press_x());
            last_y = static_cast<int16_t>(ui_press_y());
        }
        const int mx = ui_mouse_x(), my = ui_mouse_y();
        const int dx = mx - last_x, dy = my - last_y;
        if (dx != 0 || dy != 0) apply_drag(dx, dy);
        // Stored after use, so the next frame sees only new movement.
        last_x = static_cast<int16_t>(mx);
        last_y = static_cast<int16_t>(my);
    }
    // Clears the marker so the next drag starts from its own press, not from where the last one
    // ended.
    if (enabled && !dragging) last_x = last_y = 0;
    g_ui_theme.draw_hover(*this, dragging);
    cColor_rgba c = g_current_color_scheme.text;
    if (!enabled) c.a = static_cast<uint8_t>(c.a * 0.05f);
    const float grow = dragging ? 0.9f : (mouse_over() ? 1.1f : 1.0f);
    // Truncated after scaling: a half size of 21 becomes 18 while dragging and 23 under the mouse.
    const int half = static_cast<int>(static_cast<float>(ui_icon_half_size(std::min(w, h))) * grow);
    sprite_draw_at(icon, x + w / 2, y + h / 2, half, c);
}

char* drag_kind_name(char* buffer, int kind)
{
    return text_copy(buffer, known_kind(kind) ? k_drag_texts[kind - 1].description : "");
}

// An unknown kind returns 0 without asking the host.
int drag_kind_button(int kind) { return known_kind(kind) ? ui_host().navigation_button(kind) : 0; }

char* drag_kind_keys(char* buffer, int kind)
{
    return text_copy(buffer, known_kind(kind) ? ui_host().navigation_keys(kind) : "");
}

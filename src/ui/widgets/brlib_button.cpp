// ui3_brlib_openbutton: the button arms the brush library's pick request and
// shows what its slot holds: the brush's preset tile, or the library sprite
// for an empty slot (-1) or an index the library does not have.
#include "ui/widgets/brlib_button.h"

#include <algorithm>

#include "brushes/brush_library.h"
#include "brushes/brush_pick.h"
#include "render/texture.h"
#include "ui/element/ui_host.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/icon.h"

namespace {

constexpr uint32_t k_no_brush = 0xFFFFFFFFu;  // -1 in the slot

const cSprite_cell& library_sprite()
{
    // Looked up on the first call and then kept, so the address given to the sprite drawing stays
    // valid between frames.
    static const cSprite_cell cell = icon_cell(eIcon::brush_library);
    return cell;
}

} // namespace

void brush_pick_refresh_bone_slots()
{
    ui_host().bone_record_brush_chosen();
    // The callback is one-shot.
    g_brush_pick_callback = nullptr;
}

void ui3_brlib_openbutton::activate()
{
    if (target) *target = value;
    g_brush_pick_target = slot;
    // Written on every click, null included, so a callback armed by another button cannot run for
    // this one.
    g_brush_pick_callback = follows_current_brush ? nullptr : &brush_pick_refresh_bone_slots;
    // A second click closes the picker again, but the slot and callback have been set by then in
    // either case.
    g_brush_picker_open = g_brush_picker_open ? 0 : 1;
}

bool ui3_brlib_openbutton::handle_mouse()
{
    if (!take_click()) return false;
    activate();
    return true;
}

void ui3_brlib_openbutton::draw()
{
    if (follows_current_brush) g_ui_theme.fill_style(*this, 1);
    if (mouse_over()) {
        cColor_rgba c = g_current_color_scheme.accent;
        // Pressing weakens the tint: an opaque accent gives alpha 102 on hover and 51 while held.
        c.a = static_cast<uint8_t>(c.a * (mouse_over_pressed() ? 0.2f : 0.4f));
        g_ui_theme.draw_styled_rect(*this, c, 0, false);
    }
    const int s = std::min(w, h);
    const int cx = x + w / 2, cy = y + h / 2;
    const uint32_t count = static_cast<uint32_t>(g_brush_library.brushes.size());
    // The comparison is unsigned, so the empty slot's 0xFFFFFFFF fails it like any index past the
    // end.
    if (!follows_current_brush && (!slot || *slot >= count)) {
        const uint8_t grey = ui_is_light() ? 0 : 255;
        sprite_draw_at(&library_sprite(), cx, cy, s / 3, cColor_rgba{grey, grey, grey, 255});
    } else if (follows_current_brush) {
        const int current = g_brush_library.current_index;
        // With no valid current brush the button stays without a tile; the library sprite is only
        // for slot buttons.
        if (current >= 0 && static_cast<uint32_t>(current) < count) ui_host().draw_brush_preset_tile(current, cx, cy, s);
    } else {
        ui_host().draw_brush_preset_tile(static_cast<int>(*slot), cx, cy, s);
    }
    const bool highlight =
        follows_current_brush || (empty_when_unset && (!slot || *slot != k_no_brush)) || mouse_over();
    // Hover is already part of the flag, so draw_hover takes its selected branch and skips its own
    // drag and scroll tests.
    g_ui_theme.draw_hover(*this, highlight);
    if (ui_host().hotkey_showing_mode() && hotkey_code != 0) draw_hotkey_label();
}

int ui3_brlib_openbutton::type_id() const { return ui_type_brush_library_button; }

int* ui3_brlib_openbutton::hotkey() { return &hotkey_code; }

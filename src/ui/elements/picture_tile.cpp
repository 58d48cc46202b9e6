// The picture tile: a reference image that loads through the file dialog
// and clears from its corner, or a choice among images (the matcaps).
#include "ui/elements/picture_tile.h"

#include <algorithm>

#include "render/texture.h"
#include "render/workplane.h"
#include "scene/scene_document.h"
#include "ui/element/ui_painter.h"
#include "ui/messages/ui_messages.h"
#include "ui/panel/ui_main_base.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"
#include "ui/widgets/button.h"
#include "ui/widgets/icon.h"

// Shows a texture slot as a clickable tile that either loads and clears its own image or writes a
// value into a shared target byte. The presence of select_target decides which: handle_mouse, the
// hover drawing and part of selected() branch on it. Both constructors call relayout, which
// derives the corner square that clicks and drawing both test. The slot and the target are
// borrowed pointers, so a clone works on the same image and the same byte.
uie_texture::uie_texture(int px, int py, int pw, int ph, cTexture_slot* slot, uint8_t corner_shown, uint8_t option)
    : ui_element(px, py, pw, ph), image(slot), corner_button(corner_shown), load_option(option)
{
    relayout();
}

// corner_button and load_option keep their zero defaults here, so a choice tile shows no clear
// button unless the owner sets one.
uie_texture::uie_texture(int px, int py, int pw, int ph, cTexture_slot* slot, uint8_t* target, uint8_t value,
                         ui_action_function function)
    : ui_element(px, py, pw, ph), image(slot), select_value(value), select_target(target), after_select(function)
{
    relayout();
}

ui_element* uie_texture::clone() const { return new uie_texture(*this); }

void uie_texture::relayout()
{
    // The side is truncated: a tile 64 wide gives int(12.8) = 12, so the corner starts at x + 52.
    // It is held in the same coordinates as the tile and has to be recomputed when the tile's x, y
    // or w changes.
    const int side = static_cast<int>(w * 0.2f);
    corner = ui_element(x + w - side, y, side, side);
}

bool uie_texture::selected() const
{
    // Textures are compared by address, so two slots holding the same picture count as different
    // images. This test comes first and applies to both kinds of tile.
    if (image && g_texture_store.current_texture == &image->texture) return true;
    return select_target && *select_target == select_value;
}

namespace {

// The file dialog for a reference tile's image; a cancelled or failed load
// leaves an empty path.
void load_reference_image(cTexture_slot& slot, uint8_t load_option)
{
    // The dialog call takes no slot argument, so the slot that is to receive the image is named in
    // the store before the call.
    g_texture_store.pending_slot = &slot;
    const bool loaded = choose_texture_file();
    if (!loaded) {
        text_clear(slot.path);
        return;
    }
    slot.texture.blend_mode = load_option ? 1 : 0;
    // The notice appears when the workplane follows the cursor and shows this very texture, not on
    // every load.
    if (g_workplane.link_to_cursor && g_workplane.image_texture == &slot.texture)
        g_ui_messages.add("Reference with workplane was linked to cursor, you can unlink workplane in "
                          "'Workplane->link to cursor' menu",
                          3, 20.0f);
}

}  // namespace

bool uie_texture::handle_mouse()
{
    // The image test stands before take_click, so a tile without a slot leaves the click untaken
    // for others.
    if (!image || !take_click()) return false;
    const bool on_corner = corner_button && corner.mouse_over();
    // With an empty image a click on the corner is not a clear; it falls through and opens the
    // file dialog like a click anywhere else on the tile.
    if (on_corner && !select_target && !image->texture.empty()) {
        image->texture.release_image();
        return true;
    }
    if (!select_target) load_reference_image(*image, load_option);
    if (show_in_scene) g_texture_store.current_texture = &image->texture;
    if (select_target) {
        *select_target = select_value;
        // The value is stored before the function is queued, so the function finds the new choice
        // in the target.
        ui_queue_function(after_select);
    }
    return true;
}

void uie_texture::draw()
{
    draw_item_background(*this, false);
    if (!image) return;
    const cColor_scheme& s = g_current_color_scheme;
    cUI_painter& p = ui_painter();
    const bool is_selected = selected();
    cTexture& texture = image->texture;
    const bool has_size = !texture.empty();
    if (texture.image && texture.image->height != 0) {
        // Cover the tile with the aspect kept, clipped to the tile.
        const float tw = static_cast<float>(texture.image->width), th = static_cast<float>(texture.image->height);
        // One axis is enlarged and the overflow is split evenly. On a 102 x 102 tile a 200 x 100
        // image gets area_w 100 x 2 = 200 and area_h 100, and area_x becomes x + 1 - 50, so 50
        // pixels are cut off at the left and at the right.
        const float area_w = (w - 2) * std::max(1.0f, tw / th);
        const float area_h = (h - 2) * std::max(1.0f, th / tw);
        const float area_x = x + 1 + ((w - 2) - area_w) * 0.5f;
        const float area_y = y + 1 + ((h - 2) - area_h) * 0.5f;
        texture.draw_region(area_x, area_y, area_w, area_h, static_cast<float>(x + 1), static_cast<float>(y + 1),
                            static_cast<float>(w - 2), static_cast<float>(h - 2), cColor_rgba{255, 255, 255, 255});
        if (show_in_scene && g_scene.root.contains_mesh_texture(&texture)) {
            p.fill_rect(x + 1, y + h / 2 - 8, w - 2, 16, s.face_dark);
            p.text(x + w / 2, y + h / 2, "in scene", 4, s.text);
        }
    }
    const bool hovered = mouse_over();
    if (hovered) {
        // The shade and the action icon belong to reference tiles; a choice tile keeps its picture
        // uncovered under the pointer.
        if (!select_target) {
            cColor_rgba shade = s.face_dark;
            shade.a = 200;
            g_ui_theme.draw_styled_rect(*this, shade, 0, false);
            const cSprite_cell action = icon_cell(eIcon::tile_action);
            const int half = static_cast<int>(std::min(ui_unit() / 1.5f, std::max(w, h) * 0.5f));
            sprite_draw_white(&action, x + w / 2, y + h / 2, half, 150);
        }
        // Drawn after the shade so that the button stays on top of it, and left out while there is
        // no image to clear.
        if (corner_button && has_size) {
            const cSprite_cell corner_icon = icon_cell(eIcon::tile_corner);
            draw_button_face(corner, corner.mouse_over(), corner.mouse_over_pressed(), true, nullptr, &corner_icon,
                             ui_button_plain);
        }
    }
    if (image->name[0]) {
        ui_element strip(x, 0, w, static_cast<int>(ui_font_height() * 1.7f));
        // The strip's y depends on its own height, which is why it is built with y 0 and then
        // placed against the tile's lower edge.
        strip.y = static_cast<int16_t>(y + h - strip.h);
        cColor_rgba shade = s.face_dark;
        shade.a = 200;
        g_ui_theme.draw_styled_rect(strip, shade, 0, false);
        p.text(x + w / 2, strip.y + strip.h / 2, image->name, 4, s.text);
    }
    if (ui_is_new_style()) g_ui_theme.draw_hover(*this, is_selected);
    if (ui_metrics().glow && (is_selected || hovered)) {
        cUI_glow glow;
        glow.element = this;
        glow.x = static_cast<int16_t>(x + w / 2);
        glow.y = static_cast<int16_t>(y + h / 2);
        // The radius follows the longer side, so a 64 x 48 tile glows with radius 144. A selected
        // tile glows at full strength even when it is also hovered.
        glow.radius = static_cast<int16_t>(std::max(w, h) * 2.25f);
        glow.intensity = is_selected ? 1.0f : 0.4f;
        ui_main().add_glow_rect(glow);
    }
}

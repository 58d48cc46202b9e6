// The image-data editor: the current form's image as its relief mesh with
// the size text, the clear and transpose corner buttons; and the preview
// mesh and size text it shares with the viewport's image overlay.
//
// The mesh is drawn through the UI painter as flat quads in its vertex
// colours, offset to the element's centre, so the element needs no 3D state.
#include "ui/elements/imgdata_editor.h"

#include <algorithm>

#include "brushes/brush_library.h"
#include "brushes/stroke_lock.h"
#include "foundation/image_rgba.h"
#include "foundation/text.h"
#include "render/icon_cells.h"
#include "render/texture.h"
#include "ui/element/ui_painter.h"
#include "ui/theme/color_scheme.h"
#include "ui/theme/ui_theme.h"

namespace {

// The pixel's own alpha decides which samples become quads.
constexpr int32_t k_preview_alpha_mode = 1;

// The buttons' icons: cells of the icon sheet, alive as long as the program.
const cSprite_cell* clear_icon()
{
    static const cSprite_cell cell = icon_cell(eIcon::clear);
    return &cell;
}
const cSprite_cell* transpose_icon()
{
    static const cSprite_cell cell = icon_cell(eIcon::transpose);
    return &cell;
}

// The quads of the mesh, each corner at (cx + x, cy + y) in its colour.
void draw_flat_mesh(const cMesh& mesh, int cx, int cy)
{
    cUI_painter& p = ui_painter();
    const size_t n = mesh.vertex_count();
    p.begin(k_ui_quads);
    for (size_t q = 0; q + 3 < mesh.quads.size(); q += 4) {
        const uint32_t* corners = &mesh.quads[q];
        if (!quad_corners_below(corners, n)) continue;
        for (int k = 0; k < 4; ++k) {
            const cMesh_vertex& v = mesh.vertices[corners[k]];
            p.colour(v.colour);
            p.vertex(cx + v.position.x, cy + v.position.y);
        }
    }
    p.end();
}

// Runs the edit on the current form's image under the brush write guard.
template <typename Edit>
void edit_current_form_image(Edit edit)
{
    cBrush_write_guard guard;
    cBrush_form* form = g_brush_library.current_form();
    if (!form) return;
    edit(form->image);
    g_current_brush.touch();
}

}  // namespace

void clear_current_form_image()
{
    edit_current_form_image([](cImage_rgba& image) { image.fill(0); });
}

void transpose_current_form_image()
{
    edit_current_form_image([](cImage_rgba& image) { image.transpose(); });
}

uie_imgdata_editor::uie_imgdata_editor(int px, int py, int pw, int ph) : ui_element(px, py, pw, ph)
{
    clear_button.icon = clear_icon();
    clear_button.function = clear_current_form_image;
    transpose_button.icon = transpose_icon();
    transpose_button.function = transpose_current_form_image;
    relayout();
}

ui_element* uie_imgdata_editor::clone() const { return new uie_imgdata_editor(*this); }

void uie_imgdata_editor::move_by(int dx, int dy)
{
    x = static_cast<int16_t>(x + dx);
    y = static_cast<int16_t>(y + dy);
    // The relayout puts both buttons into the moved corner; moving them by
    // (dx, dy) afterwards as well would carry them out of it.
    relayout();
}

void uie_imgdata_editor::relayout()
{
    const int b = std::min(ui_unit(), w / 2);
    const auto put = [b](uie_button& button, int bx, int by) {
        button.x = static_cast<int16_t>(bx);
        button.y = static_cast<int16_t>(by);
        button.w = static_cast<int16_t>(b);
        button.h = static_cast<int16_t>(b);
        button.relayout();
    };
    put(clear_button, x + w - b - 2, y + 2);
    put(transpose_button, x + w - 2 * b - 3, y + 2);
}

bool uie_imgdata_editor::handle_mouse()
{
    if (clear_button.take_click()) {
        clear_current_form_image();
        return true;
    }
    if (transpose_button.take_click()) {
        transpose_current_form_image();
        return true;
    }
    return false;
}

void uie_imgdata_editor::draw()
{
    const cColor_scheme& s = g_current_color_scheme;
    fill_framed(s.face_light, s.shade, 1);
    const cBrush_form* form = g_brush_library.current_form();
    if (!form) return;
    const cImage_rgba& image = form->image;
    if (image.row_count <= 0 || image.row_length <= 0) return;
    const float res = form->value(k_form_res);
    build_image_preview_mesh(image, preview_mesh_, w, h, res);
    draw_flat_mesh(preview_mesh_, x + w / 2, y + h / 2);
    cColor_rgba strip = s.shade;
    strip.a = 100;
    ui_painter().fill_rect(x + 1, y + h - 17, w - 2, 16, strip);  // (x + 1, y + h - 1) upwards by 16
    text256 label = {};
    ui_painter().text(x + w / 2, y + h - 10, image_size_label(label, image, res), 4, s.text);
    if (image.is_fully_transparent()) return;
    clear_button.draw();
    transpose_button.draw();
}

void build_image_preview_mesh(const cImage_rgba& image, cMesh& mesh, int width, int height, float factor)
{
    mesh.clear(true, true, false);
    const int32_t image_w = image.row_count, image_h = image.row_length;
    if (image_w <= 0 || image_h <= 0) return;
    const float size = static_cast<float>(std::min(width, height) - 2);
    const float resolution = static_cast<float>(static_cast<int>(std::min(image_w, image_h) * factor)) / image_w;
    mesh.build_from_image(image, size, resolution, false, k_preview_alpha_mode);
}

char* image_size_label(char* out, const cImage_rgba& image, float factor)
{
    text_from_int(out, image.row_count);
    text_add(out, "(");
    text_add_int(out, static_cast<int>(image.row_count * factor));
    text_add(out, "x");
    text_add_int(out, static_cast<int>(image.row_length * factor));
    text_add(out, ")");
    return out;
}

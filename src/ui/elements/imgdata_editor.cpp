// The image-data editor's preview mesh and size text.
#include "ui/elements/imgdata_editor.h"

#include <algorithm>

#include "foundation/image_rgba.h"
#include "foundation/text.h"
#include "mesh/mesh.h"

namespace {

// The pixel's own alpha decides which samples become quads.
constexpr int32_t k_preview_alpha_mode = 1;

}  // namespace

// The mesh is cleared before the size test, so an empty image also removes the previous preview,
// and the test keeps the division by image_w away from zero.
void build_image_preview_mesh(const cImage_rgba& image, cMesh& mesh, int width, int height, float factor)
{
    mesh.clear(true, true, false);
    const int32_t image_w = image.row_count, image_h = image.row_length;
    if (image_w <= 0 || image_h <= 0) return;
    const float size = static_cast<float>(std::min(width, height) - 2);
    // The scaled side is cut to a whole number before the division: 200 x 101 with factor 0.5
    // gives int(50.5) = 50, and 50 / 200 = 0.25.
    const float resolution = static_cast<float>(static_cast<int>(std::min(image_w, image_h) * factor)) / image_w;
    mesh.build_from_image(image, size, resolution, false, k_preview_alpha_mode);
}

char* image_size_label(char* out, const cImage_rgba& image, float factor)
{
    // A row_count of 200, a row_length of 101 and factor 0.5 give "200(100x50)".
    text_from_int(out, image.row_count);
    text_add(out, "(");
    text_add_int(out, static_cast<int>(image.row_count * factor));
    text_add(out, "x");
    text_add_int(out, static_cast<int>(image.row_length * factor));
    text_add(out, ")");
    return out;
}

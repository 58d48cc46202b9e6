// Brush file names and the small record setters around them.
//
// A file name begins with its author id, so telling own files from others'
// is a name test (brush_storage.cpp). Its second part follows the brush's
// content and its third its tags and name, so an edit gives the brush a new
// file and two equal brushes share one.
#include "brushes/brush_file_name.h"

#include <cstdint>
#include <limits>

#include "brushes/brush_library.h"
#include "brushes/brush_record_services.h"
#include "foundation/name_list.h"
#include "foundation/text.h"

void compose_brush_file_name(cBrush& brush)
{
    const bool deleted = text_equal(brush.author_id, k_deleted_brush_author);
    if ((!deleted && !g_brush_library.is_own(brush)) || brush.load_state != 3) return;
    cName_list tags;
    for (const auto& tag : brush.tags) tags.add(tag.data());
    const uint32_t label_sum = tags.hash_sum() + text_hash(brush.name);
    text256 content, label, name;
    text_letter_code(content, brush.content_hash());
    text_letter_code(label, label_sum);
    text_join(name, brush.author_id, "_");
    text_add(name, content);
    text_add(name, "_");
    text_add(name, label);
    text_add(name, ".obj");
    text_copy(brush.file_name, name);
}

void set_own_author(char* out) { brush_record_services().machine_identifier(out); }

int32_t cBrush::size_count() const
{
    if (is_sculpting()) return 0;
    int64_t sum = 0;
    const size_t n = forms.size() < k_brush_form_count ? forms.size() : k_brush_form_count;
    for (size_t i = 0; i < n; ++i) {
        const cBrush_form& form = forms[i];
        if (form.is_image_form()) {
            const int64_t rows = static_cast<int64_t>(form.image.rows.size());
            sum += rows * static_cast<int64_t>(rows > 0 ? form.image.rows[0].size() : 0);
        } else {
            sum += static_cast<int64_t>(form.mesh.vertex_count());
        }
    }
    constexpr int64_t largest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(sum < largest ? sum : largest);
}

void cBrush::mark_preview_done()
{
    preview_dirty = 0;
    preview_step = 7;
}

namespace {

int32_t image_width(const cImage_rgba& image) { return image.rows.empty() ? 0 : static_cast<int32_t>(image.rows[0].size()); }
int32_t image_height(const cImage_rgba& image) { return static_cast<int32_t>(image.rows.size()); }

}  // namespace

void double_form_image(cBrush_form& form)
{
    const int32_t w = image_width(form.image);
    if (w < 64) form.image.resize(image_height(form.image) * 2, w * 2, true);
}

void halve_form_image(cBrush_form& form)
{
    const int32_t w = image_width(form.image);
    if (w > 2) form.image.resize(image_height(form.image) / 2, w / 2, true);
}

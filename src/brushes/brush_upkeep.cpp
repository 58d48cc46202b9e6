// The per-frame upkeep of a brush: its labels, its sculpting category, the
// preview state machine (take the built sample, queue the next build,
// render when the sample has arrived) and its sort number. The library's
// preview check calls it for every brush that still has preview work.
#include <algorithm>

#include "brushes/brush.h"
#include "brushes/brush_library.h"
#include "brushes/brush_preview.h"
#include "brushes/brush_shell_services.h"
#include "brushes/preview_queue.h"

namespace {

constexpr const char* k_sculpting_category = "( Sculpting )";
constexpr int k_display_stack_max = 25;   // longer joined modifier names are cut
constexpr int k_display_stack_keep = 21;  // to this many characters and "..."
constexpr int k_short_label_max = 5;

bool has_tag(const cBrush& brush, const char* tag)
{
    for (const auto& t : brush.tags)
        if (text_equal(t.data(), tag)) return true;
    return false;
}

}  // namespace

char* cBrush::display_name(char* out) const
{
    text256 stack_names{};
    if (is_sculpting() && name[0] == 0) {
        for (int i = 0; i < modifier_stack.count(); ++i) {
            const cModificator* m = modifier_stack[i];
            if (!m) continue;
            if (stack_names[0] != 0) text_add(stack_names, " + ");
            text_add(stack_names, m->name);
        }
        if (text_length(stack_names) > k_display_stack_max) {
            text_truncate(stack_names, k_display_stack_keep);
            text_add(stack_names, "...");
        }
    }
    text_join(out, name, stack_names);
    const size_t n = std::min(forms.size(), static_cast<size_t>(k_brush_form_count));
    for (size_t i = 0; i < n; ++i) {
        if (forms[i].byte(k_form_existence) != 0) {
            text_add(out, " (random)");
            break;
        }
    }
    return out;
}

const cMesh* cBrush::sample_mesh() const
{
    const std::vector<cMesh>& samples = g_brush_library.sample_meshes;
    if (samples.empty()) return nullptr;
    const int32_t last = static_cast<int32_t>(samples.size()) - 1;
    return &samples[static_cast<size_t>(std::clamp(preview_step, 0, last))];
}

bool cBrush::load_icon_image()
{
    if (load_state == 3 || icon_texture != nullptr || icon_path[0] == 0) return true;
    icon_texture = brush_shell_services().load_icon_image(icon_path);
    const bool loaded = icon_texture != nullptr;
    icon_missing = loaded ? 0 : 1;
    return loaded;
}

// The fields of g_current_brush are changed under the write guard (the
// stroke builder copies the record); the render and the queue run outside
// it, since code holding g_app_mutex never enters the critical section.
void cBrush::update_upkeep()
{
    // The sculpt previews need the library's sample planes.
    if (!g_brush_library.has_sample_meshes() || !is_complete_record()) return;

    if (is_sculpting() && !has_tag(*this, k_sculpting_category)) {
        {
            cPreview_field_guard guard(this);
            tags.emplace_back();
            text_copy(tags.back().data(), k_sculpting_category);
        }
        brush_shell_services().rebuild_panels(k_panel_brush_library);
    }

    if (load_state != 3) {
        cPreview_field_guard guard(this);
        preview_step = 7;
        preview_dirty = 0;
        return;
    }

    {
        text256 shown{};
        display_name(shown);
        cPreview_field_guard guard(this);
        text_copy(label, shown);
        text_copy(short_label, shown);
        if (text_length(shown) > k_short_label_max) {
            text_truncate(short_label, 4);
            text_add(short_label, ".");
        }
        relink_forms();
    }

    cMesh built;
    if (preview_requested == 0) {
        bool queue = false;
        {
            cPreview_field_guard guard(this);
            built.swap_geometry(preview_mesh);
            preview_mesh = cMesh();
            if (preview_step < 7) {
                preview_step = is_sculpting() ? preview_step + 1 : 7;
                preview_requested = 1;
                preview_pending = 1;
                queue = true;
            }
        }
        if (queue) g_brush_library.queue_preview(this);
    }

    if (preview_pending != 0 && !(is_sculpting() && preview_step < 7)) return;

    if (preview_dirty != 0 && !built.is_empty()) {
        const bool rendered = render_preview(built);
        {
            cPreview_field_guard guard(this);
            preview_ok = rendered ? 1 : 0;
            preview_failed = rendered ? 0 : 1;
            preview_dirty = 0;
        }
        g_brush_library.set_sculpt_sample(built, *this);
        built = cMesh();
        brush_shell_services().redraw_now();
    }

    if (!forms.empty() && !forms[0].render_preview()) {
        cPreview_field_guard guard(this);
        preview_ok = 0;
        preview_failed = 1;
    }

    const int32_t s = static_cast<int32_t>(content_hash() & 0xFFu) + size_count();
    cPreview_field_guard guard(this);
    if (sort_base == 0) sort_base = static_cast<int32_t>(static_cast<uint32_t>(s) << 16);
    sort_number = s + sort_base;
}

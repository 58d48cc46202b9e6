// The library's small queries and setters that the brush actions and the
// panels share: list membership of brush pointers, the brush whose form a
// scene object shows, the browser's group filter, the name of a brush made
// from an object, and the selected form.
#include <algorithm>
#include <functional>

#include "brushes/brush_library.h"
#include "brushes/brush_shell_services.h"
#include "brushes/stroke_lock.h"
#include "scene/scene_object.h"

namespace {

// The same faces and the same vertices (positions, normals, uvs): a form
// mesh that was dropped into the scene or copied from it.
bool same_mesh(const cMesh& a, const cMesh& b)
{
    return a.vertex_count() == b.vertex_count() && a.quads == b.quads && a.geometry_hash() == b.geometry_hash();
}

cBrush_form* selected_form_of(cBrush* brush, uint8_t index)
{
    if (!brush || index >= brush->forms.size() || index >= k_brush_form_count) return nullptr;
    return &brush->forms[index];
}

}  // namespace

void cBrush::set_single_tag(const char* tag)
{
    tags.clear();
    tags.emplace_back();
    text_copy(tags.back().data(), tag);
}

bool cBrush_library::contains_brush(const cBrush* brush) const
{
    if (!brush || brushes.empty()) return false;
    // Compared as addresses: std::less gives a total order over pointers.
    const std::less<const cBrush*> before;
    return !before(brush, brushes.data()) && before(brush, brushes.data() + brushes.size());
}

void cBrush_library::drop_missing_brushes(std::vector<cBrush*>& list) const
{
    list.erase(std::remove_if(list.begin(), list.end(), [this](const cBrush* b) { return !contains_brush(b); }),
               list.end());
}

cBrush* cBrush_library::find_brush_using_mesh(const cScene_object* object)
{
    if (!object || object->base_mesh.is_empty()) return nullptr;
    for (size_t i = brushes.size(); i-- > 0;) {
        for (const cBrush_form& form : brushes[i].forms)
            if (same_mesh(form.mesh, object->base_mesh)) return &brushes[i];
    }
    return nullptr;
}

bool cBrush_library::is_foreign_brush_mesh(const cScene_object* object)
{
    const cBrush* brush = find_brush_using_mesh(object);
    return brush && !is_own(*brush);
}

void cBrush_library::set_category_filter(const char* text)
{
    text256 filter;
    text_copy(filter, text);
    for (int i = 0; i < category_names.count(); ++i) {
        if (text_starts_with(filter, category_names[i])) {
            text_copy(filter, category_names[i]);
            break;
        }
    }
    text_copy(category_filter, filter);
}

void cBrush_library::set_category_filter_if_enabled(const char* text)
{
    if (brush_shell_services().category_filter_follows_brush()) set_category_filter(text);
    else clear_category_filter();
}

void cBrush_library::clear_category_filter() { text_clear(category_filter); }

void cBrush_library::set_last_brush_name(const char* name, bool skip_generated)
{
    text256 source, normalised;
    text_copy(source, name);
    text_normalize_name(source, normalised, true, true, false, false, false);
    if (normalised[0] == 0 || brushes.empty()) return;
    if (skip_generated && text_starts_with(normalised, "mesh")) return;
    cBrush_write_guard guard;
    text_copy(brushes.back().name, normalised);
    text_copy(current->name, normalised);
}

bool cBrush_library::is_section_form(const cBrush_form& form) const
{
    return !(form.owner && form.owner->is_sculpting()) && form.byte(k_form_as) == 0;
}

bool cBrush_library::current_form_over_budget() const
{
    const cBrush_form* form = current_form();
    if (!form || form->byte(k_form_as) != 1) return false;
    return form->mesh.vertex_count() > static_cast<size_t>(form->stamp_vertex_budget());
}

cBrush_form* cBrush_library::current_form() { return selected_form_of(current, selected_form); }

const cBrush_form* cBrush_library::current_form() const { return selected_form_of(current, selected_form); }

cBrush_form* cBrush_library::current_record_form() { return selected_form_of(current_record(), selected_form); }

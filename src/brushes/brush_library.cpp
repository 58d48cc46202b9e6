/*
 * Holds the brush list, the working brush that tools use, the fixed tool brushes and the values
 * and modifiers shared between brushes. Selecting copies a list entry into the working brush,
 * edits happen on that copy, and storing copies it back to the entry at current_index. Changes to
 * the working brush and the shared values made here run under the write guard. The rest answers
 * questions about brushes: who made them, which tags and categories they match, and how large
 * their meshes may be. Some cBrush methods live here because they consult the global library's
 * name lists.
 */
#include "brushes/brush_library.h"

#include "brushes/brush_record_services.h"
#include "brushes/stroke_lock.h"
#include "foundation/services.h"
#include "modifiers/colour_modifiers.h"
#include "modifiers/deformers.h"
#include "modifiers/modifier_services.h"
#include "modifiers/primitives.h"
#include "modifiers/transforms.h"

namespace {

// Rows are reached through the k_shared_ indices, so their order has to agree with those; the
// numbers are default, lowest and highest value.
constexpr cFloat_param_declaration k_shared_floats[k_shared_value_count] = {
    {"Radius", 32.0f, 1.0f, 200.0f}, {"Spacing", 1.0f, 0.1f, 4.0f}, {"Intensity", 1.0f, -4.0f, 4.0f}};

constexpr float k_sample_width = 304.0f;
constexpr float k_sample_depth = 112.0f;
constexpr float k_sample_twist = -25.0f;
constexpr float k_sample_gizmo_size = 256.0f;
constexpr uint8_t k_sample_grey = 246;

// A plane of 2^k x 2^k quads, grey, twisted about X: what sculpt previews
// deform.
cMesh build_sample_plane(int k)
{
    // The shift doubles the resolution per step: k = 3 gives 8 segments a side, 64 quads.
    const int32_t segments = int32_t{1} << k;
    cMesh plane;
    Modificator_List create;
    create.add(new cMDF_create_plane(cCoord_frame(), k_sample_width, k_sample_depth, segments, segments), false);
    create.apply_copies(plane);
    // The colour is set after the first stack has run, since the plane has no vertices before
    // that. The twist comes last and works on the finished, coloured plane.
    for (cMesh_vertex& v : plane.vertices) v.colour = cColor_rgba{k_sample_grey, k_sample_grey, k_sample_grey, 255};
    Modificator_List twist;
    twist.add(new cMDF_twist(cCoord_frame(), k_sample_gizmo_size, 0, k_sample_twist), false);
    twist.apply_copies(plane);
    return plane;
}

cMDF_clr_brush* new_fill() { return new cMDF_clr_brush(1.0f, 0.0f); }

cMDF_clr_alpha* new_alpha()
{
    // The catalogue default is "*" 1, "+" 0.
    return new cMDF_clr_alpha();
}

// Tool brushes 13..15: sculpting brushes with one modifier.
void make_sculpt_tool(cBrush& brush, cModificator* modifier)
{
    // The reset comes first, as the type and the stack are then set on top of it. Emptying the
    // stack before the add makes the given modifier the only one.
    brush.reset(3);
    brush.byte_params[k_brush_type].set(1);
    brush.modifier_stack.delete_all();
    brush.modifier_stack.add(modifier, false);
}

bool is_brush_tool(uint8_t mode) { return mode == 8 || (mode >= 12 && mode <= 15); }

bool tags_match(const cBrush& brush, const char* tag, bool prefix_match)
{
    // With prefix matching the brush's tag has to begin with the searched text, not the other way
    // round: "Rock" finds a brush tagged "Rocks", but "Rocks" does not find one tagged "Rock".
    for (const auto& t : brush.tags) {
        if (text_equal(t.data(), tag)) return true;
        if (prefix_match && text_starts_with(t.data(), tag)) return true;
    }
    return false;
}

// The library's side of the brush services: the shell's worker count.
class cLibrary_brush_services : public cBrush_services {
public:
    void set_worker_count(uint32_t count) override;
};

// Constructed before g_brush_library, which installs it.
cLibrary_brush_services g_library_services;

}  // namespace

// The definition order matters: globals of one source file are constructed from top to bottom, so
// the working brush exists before the library's constructor stores its address.
cBrush g_current_brush;
cBrush_library g_brush_library;

void cLibrary_brush_services::set_worker_count(uint32_t count) { g_brush_library.worker_count.store(count); }

cBrush_library::cBrush_library()
{
    current = &g_current_brush;
    // Only the global library installs the services. Another instance would otherwise repeat the
    // installation, although set_worker_count writes to the global one in any case.
    if (this == &g_brush_library) install_brush_services(&g_library_services);

    shared_stack.add(new_fill(), false);
    shared_stack.add(new_alpha(), false);
    // This turn has to stay the third modifier, because the placement treats the third entry of
    // the shared stack separately and applies it to shape brushes only.
    auto* turn = new cMDF_rotate(cCoord_frame(), 180.0f, 0.0f, 0.0f);
    text_copy(turn->name, "Rotate 180 by X");
    shared_stack.add(turn, false);

    declare_params(shared_params, k_shared_floats, k_shared_value_count);

    sample_meshes.reserve(k_sample_mesh_count);
    for (int k = 0; k < k_sample_mesh_count; ++k) sample_meshes.push_back(build_sample_plane(k));

    // The unsorted category is added before the others, as first_tag_category_index falls back to
    // index 0 for a brush without a known category.
    categories.add(k_unsorted_category);
    categories.add("( Sculpting )");
    for (const char* kind : {"3D-Stroke", "Sculpting", "Image-based", "Kitbash"}) brush_kinds.add(kind);

    lathe_brush.reset(0);
    tool_brush_12.reset(0);
    tool_brush_12.forms[0].make_circle(2, 3, 0.0f);
    make_sculpt_tool(tool_brush_13, new_fill());
    make_sculpt_tool(tool_brush_14, new_alpha());
    make_sculpt_tool(tool_brush_15, new cMDF_move(cCoord_frame(), 0.0f, 4.0f, 0.0f));
    // Set after make_sculpt_tool, whose reset comes before any value particular to this tool.
    tool_brush_15.float_params[k_brush_softness].set(5.0f);
}

cBrush& cBrush_library::current_brush() { return *current; }

cBrush* cBrush_library::current_record()
{
    // An index outside the list, a negative one included, means that no entry is selected; callers
    // have to expect null.
    if (current_index < 0 || current_index >= static_cast<int>(brushes.size())) return nullptr;
    return &brushes[static_cast<size_t>(current_index)];
}

void cBrush_library::select(int index)
{
    // A bad index returns before anything is touched, so the working brush and current_index stay
    // a matching pair. A valid one overwrites the working brush, and edits not yet passed to
    // store_current are lost.
    if (index < 0 || index >= static_cast<int>(brushes.size())) return;
    cBrush_write_guard guard;
    *current = brushes[static_cast<size_t>(index)];
    current_index = index;
}

void cBrush_library::store_current()
{
    cBrush* entry = current_record();
    if (!entry) return;
    // The entry is read by nobody but the main thread; the guard keeps the
    // copy consistent with writers of g_current_brush on other paths.
    cBrush_write_guard guard;
    *entry = *current;
}

cBrush& cBrush_library::current_tool_brush(uint8_t tool_mode)
{
    // Mode 16 gives the lathe brush and 12 to 15 their own tool brushes. Modes 8 and 9 enter the
    // switch but match no case, so they end at the working brush like the remaining modes.
    if (tool_mode == 16) return lathe_brush;
    if (is_brush_tool(tool_mode) || tool_mode == 9) {
        switch (tool_mode) {
        case 12: return tool_brush_12;
        case 13: return tool_brush_13;
        case 14: return tool_brush_14;
        case 15: return tool_brush_15;
        default: break;
        }
    }
    return *current;
}

cBrush& cBrush_library::current_tool_brush() { return current_tool_brush(modifier_services().tool_mode()); }

// Takes no lock itself; for the working brush use apply_shared_params_to_current, which holds the
// write guard around it. The count tests pass over a brush whose parameter lists are empty, while
// spacing and intensity are plain fields and are set regardless.
void cBrush_library::apply_shared_params(cBrush& brush) const
{
    if (brush.float_params.count > 0) brush.float_params[0].set(shared_params[k_shared_radius].get());
    if (brush.byte_params.count > 0) brush.byte_params[0].set(shared_radius_link);
    brush.stroke_spacing = shared_params[k_shared_spacing].get();
    brush.stroke_intensity = shared_params[k_shared_intensity].get();
}

void cBrush_library::apply_shared_params_to_current()
{
    cBrush_write_guard guard;
    apply_shared_params(*current);
}

// Changes the shared value alone. Brushes take it over at the next apply_shared_params; an unknown
// index is ignored.
void cBrush_library::set_shared_value(uint32_t index, float value)
{
    if (index >= k_shared_value_count) return;
    cBrush_write_guard guard;
    shared_params[index].set(value);
}

bool is_official_author(const char* author) { return text_equal(author, k_official_author_id); }

bool cBrush_library::is_official(const cBrush& brush) const { return is_official_author(brush.author_id); }

bool cBrush::has_editable_form_mesh() const
{
    // The order decides: built-in brushes and an enabled generator on form 0 rule editing out even
    // for a sculpting brush. After that, only a section as form 0 of a non-sculpting brush is
    // refused.
    if (built_in) return false;
    if (!forms.empty() && forms[0].stack.has_enabled_generator()) return false;
    return forms.empty() || is_sculpting() || forms[0].byte(k_form_as) != 0;
}

bool cBrush::has_specific_tag() const
{
    // A sculpting brush counts as specific without looking at its tags. For the others one tag
    // outside the brush kinds is enough, and a brush without tags gives false.
    if (is_sculpting()) return true;
    for (const auto& tag : tags)
        if (!g_brush_library.brush_kinds.any_contains(tag.data())) return true;
    return false;
}

int cBrush::first_tag_category_index() const
{
    // Only the first tag counts. The result 0 stands for a missing tag, an unknown one and a match
    // at the first category alike.
    if (tags.empty()) return 0;
    const cName_list& categories = g_brush_library.categories;
    for (int i = 0; i < categories.count(); ++i)
        if (text_equal(categories[i], tags[0].data())) return i;
    return 0;
}

bool cBrush_library::is_own(const cBrush& brush) const
{
    // Built-in brushes are never own, whatever their author id says. Otherwise the author may be
    // this machine's identifier or one listed in own_identifiers.
    if (brush.built_in) return false;
    text256 machine{};
    brush_record_services().machine_identifier(machine);
    return text_equal(brush.author_id, machine) || own_identifiers.contains(brush.author_id);
}

// Classes: 0 every brush that is not built-in, 1 own brushes, 2 brushes
// that are not own (official ones left out when excluded), 3 built-in
// brushes, 4 official brushes; other classes pass nothing. A brush of its
// class is listed when a tag equals the tag (or begins with it, with prefix
// match), and always when it is built-in.
std::vector<int> cBrush_library::filter_brushes(const char* tag, int author_class, bool prefix_match,
                                                bool official_excluded) const
{
    // The result holds positions in `brushes` in ascending order, so it is out of date once the
    // list is reordered or shortened.
    std::vector<int> out;
    for (size_t i = 0; i < brushes.size(); ++i) {
        const cBrush& b = brushes[i];
        bool passes = false;
        switch (author_class) {
        case k_author_any: passes = b.built_in == 0; break;
        case k_author_you: passes = is_own(b); break;
        // is_own is false for built-in brushes, so this class lets them through too, and they are
        // then listed without a tag test.
        case k_author_others: passes = !is_own(b) && !(official_excluded && is_official(b)); break;
        case k_author_premade: passes = b.built_in != 0; break;
        case k_author_official: passes = is_official(b); break;
        default: break;
        }
        if (passes && (b.built_in || tags_match(b, tag, prefix_match))) out.push_back(static_cast<int>(i));
    }
    return out;
}

const char* cBrush_library::find_category(const char* text) const
{
    // The category has to begin with the text, so a partly typed name finds the first category
    // that continues it. Null or empty text finds nothing.
    if (!text || text[0] == 0) return nullptr;
    for (int i = 0; i < categories.count(); ++i)
        if (text_starts_with(categories[i], text)) return categories[i];
    return nullptr;
}

const char* cBrush_library::category_of(const cBrush& brush) const
{
    // Here the tag has to begin with the category name, the reverse of find_category. The first
    // fitting name in list order wins, even if a later one is longer.
    if (brush.tags.empty()) return "";
    for (int i = 0; i < category_names.count(); ++i)
        if (text_starts_with(brush.tags[0].data(), category_names[i])) return category_names[i];
    return "";
}

// category_of reads only this derived list, so a change to `categories` has no effect there until
// this has run.
void cBrush_library::rebuild_category_names() { category_names = brush_category_names(categories); }

int32_t cBrush_library::polygon_limit(const cBrush* brush) const
{
    // The private limit needs both the library's switch and the brush's private byte; a null brush
    // gets the general limit.
    if (brush && private_full_mesh && brush->byte(k_brush_private) != 0) return k_private_polygon_limit;
    return k_polygon_limit;
}

bool cBrush_library::mesh_fits_limit(const cBrush* brush, const cMesh* mesh) const
{
    if (!brush || !mesh) return false;
    const size_t limit = static_cast<size_t>(polygon_limit(brush));
    // Both comparisons are strict. With a limit of 1000, 999 vertices and 1999 faces fit, while
    // 1000 vertices or 2000 faces do not. Faces get twice the allowance because a closed triangle
    // mesh has about two faces per vertex.
    return mesh->vertex_count() < limit && mesh->face_count() < 2 * limit;
}

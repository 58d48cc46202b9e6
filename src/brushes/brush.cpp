/*
 * Builds, copies, hashes and deletes brush records, and passes values read from a library through
 * range checks. A record is filled by reset from the two tables below, or from another brush in
 * one of two ways: take_fields, behind the constructors and assignments, carries the whole record,
 * while copy_brush carries the content and leaves the target its file name and framebuffers. Code
 * that refills the forms must call relink_forms afterwards, since a form points back at its brush.
 * The ready flag is 0 while reset or copy_brush is working. Previews are not drawn here, only
 * marked stale or released.
 */
#include "brushes/brush.h"

#include <cstring>
#include <type_traits>
#include <utility>

#include "brushes/brush_record_services.h"
#include "foundation/app_state_base.h"
#include "foundation/files.h"
#include "foundation/fnv_hash.h"
#include "foundation/scalar.h"
#include "modifiers/transforms.h"

namespace {

// Row order matters: k_brush_radius and its siblings index both this table and the stored list,
// and set_loaded_float takes its fallback from the row of the same index.
constexpr cFloat_param_declaration k_brush_floats[k_brush_float_count] = {
    {"Radius", 32.0f, 1.0f, 200.0f}, {"Spacing", 0.7f, 0.1f, 3.0f}, {"Softness", 1.0f, 0.0f, 5.0f}};

// Each row gives the starting value, then the largest one that set_loaded_byte passes on. "Private
// brush" has -1 there, the same limit that is passed for records without a row.
constexpr cByte_param_declaration k_brush_bytes[k_brush_byte_count] = {
    {"Radius link", 2, 9}, {"Intensity link", 3, 9}, {"Softness link", 0, 9},
    {"Brush type", 0, 1},  {"Private brush", 1, -1}, {"Sculpt preset", 2, 8}};

// The records a list declares (its count, never past the stored records).
template <typename L>
uint32_t declared(const L& list)
{
    // The count and the stored records can disagree, so the smaller of the two bounds the hash
    // loops.
    return list.count < list.records.size() ? list.count : static_cast<uint32_t>(list.records.size());
}

}  // namespace

// Sums one hash per record, leaving out the record at index skip; -1 skips none. The factor i + 1
// ties a value to its place, so two records that exchange different values normally change the
// sum.
uint32_t value_list_hash(const cParam_float_list& list, int skip)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < declared(list); ++i) {
        if (static_cast<int>(i) == skip) continue;
        // Values count in whole sixteenths: 0.7 * 16 = 11.2 becomes 11, and so does 0.74 * 16 =
        // 11.84, so such a small difference leaves the hash unchanged. As record 1, either one
        // hashes the word 2 * 11 = 22.
        const uint32_t sixteenths = static_cast<uint32_t>(truncate_to_int32(list[i].get() * 16.0f));
        sum += fnv1a_word((i + 1) * sixteenths);
    }
    return sum;
}

uint32_t value_list_hash(const cParam_bool_list& list, int skip)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < declared(list); ++i)
        if (static_cast<int>(i) != skip) sum += fnv1a_word((i + 1) * uint32_t{list[i].get()});
    return sum;
}

cBrush::cBrush(int kind)
{
    // Set here because reset does not assign file_name: resetting an existing brush leaves it tied
    // to its file.
    text_copy(file_name, k_default_brush_file);
    reset(kind);
}

// The framebuffer handles are copied as values; the renderer owns what they
// name and frees it on request (delete_brush), never on destruction, since a
// handle may be held by several copies.
cBrush::~cBrush() = default;

// Every field, from a record that stays (copied) or one that is given up
// (moved: its arrays, lists and stacks change hands without a copy, and it
// is left a valid record). The texts and values are copied either way.
template <typename Source>
void cBrush::take_fields(Source&& o)
{
    // An lvalue argument deduces Source as a reference, which means copy; an rvalue deduces the
    // plain type, which means move. Each forward below gives up just the one member named after
    // it, so the other fields of o can still be read.
    constexpr bool moving = !std::is_lvalue_reference_v<Source>;
    text_copy(author_id, o.author_id);
    load_state = o.load_state;
    rotate_stamps_90 = o.rotate_stamps_90;
    full_image_resolution = o.full_image_resolution;
    text_copy(name, o.name);
    edit_stamp = o.edit_stamp;
    tags = std::forward<Source>(o).tags;
    stroke_spacing = o.stroke_spacing;
    stroke_intensity = o.stroke_intensity;
    float_params = std::forward<Source>(o).float_params;
    byte_params = std::forward<Source>(o).byte_params;
    forms = std::forward<Source>(o).forms;
    form_preview_fb = o.form_preview_fb;
    stroke_preview_fb = o.stroke_preview_fb;
    preview_step = o.preview_step;
    if constexpr (moving) {
        // Swapping hands this brush's former stacks to o, which then holds them until it is reset,
        // reassigned or destroyed.
        param_stack.swap(o.param_stack);
        modifier_stack.swap(o.modifier_stack);
    } else {
        param_stack.copy_from(o.param_stack);
        modifier_stack.copy_from(o.modifier_stack);
    }
    ready = o.ready;
    preview_mesh = std::forward<Source>(o).preview_mesh;
    just_loaded = o.just_loaded;
    preview_requested = o.preview_requested;
    preview_pending = o.preview_pending;
    preview_dirty = o.preview_dirty;
    preview_ok = o.preview_ok;
    preview_failed = o.preview_failed;
    icon_missing = o.icon_missing;
    text_copy(label, o.label);
    text_copy(short_label, o.short_label);
    tile_fb = o.tile_fb;
    text_copy(icon_path, o.icon_path);
    face_sizes = std::forward<Source>(o).face_sizes;
    text_copy(file_name, o.file_name);
    preview_vertex_count = o.preview_vertex_count;
    sort_number = o.sort_number;
    changed = o.changed;
    preview_to_save = o.preview_to_save;
    preview_save_count = o.preview_save_count;
    icon_image = o.icon_image;
    built_in = o.built_in;
    temporary = o.temporary;
    sort_base = o.sort_base;
    icon_texture = o.icon_texture;
    preview_serial = o.preview_serial;
    // The forms arrive with owner pointers set for the other brush, so this has to follow the
    // assignment of forms.
    relink_forms();
    if constexpr (moving) o.relink_forms();
}

cBrush::cBrush(const cBrush& other) { take_fields(other); }

cBrush& cBrush::operator=(const cBrush& other)
{
    if (this != &other) take_fields(other);
    return *this;
}

// The noexcept matters: a std::vector of brushes moves its elements when it grows only if this
// cannot throw, and would otherwise make full copies.
cBrush::cBrush(cBrush&& other) noexcept { take_fields(std::move(other)); }

cBrush& cBrush::operator=(cBrush&& other) noexcept
{
    if (this != &other) take_fields(std::move(other));
    return *this;
}

void cBrush::reset(int kind)
{
    ready = 0;
    // Copies of one prepared form: each is what cBrush_form(nullptr) builds
    // (forms already here take it by copy_from and keep their undo lists).
    forms.assign(k_brush_form_count, default_brush_form());
    relink_forms();
    text_clear(name);
    brush_record_services().machine_identifier(author_id);

    declare_params(float_params, k_brush_floats, k_brush_float_count);
    declare_params(byte_params, k_brush_bytes, k_brush_byte_count);

    // Kinds 1, 2 and 4 start with a circle in the first form. Kind 0 keeps the default forms and
    // gets no stamp stack; kind 3 gets no stack either, but has its type byte set to 1.
    if (kind == 1) forms[0].make_circle(2, 8, 0.0f);
    else if (kind == 2) forms[0].make_circle(1, 8, 0.0f);
    else if (kind == 4) forms[0].make_circle(2, 3, 0.0f);
    if (kind == 3) {
        byte_params[k_brush_type].set(1);
        byte_params[k_brush_sculpt_preset].set(0);
    } else if (kind != 0) {
        // A stamp scaled by the stroke radius, then turned.
        param_stack.delete_all();
        param_stack.add(new cMDF_scale(cCoord_frame(), 1.0f), false);
        param_stack.add(new cMDF_rotate(cCoord_frame(), 0.0f, 0.0f, 0.0f), false);
    }
    brush_record_services().apply_shared_params(*this);
    tags.clear();
    // A brush leaves reset with exactly one tag, the unsorted category.
    tags.emplace_back();
    text_copy(tags.back().data(), k_unsorted_category);
    ready = 1;
}

void copy_brush(const cBrush* source, cBrush* target)
{
    // A brush copied onto itself stays as it is (the reset would wipe it first).
    if (!source || !target || source == target) return;
    // A source that is not ready has nothing dependable to copy, so the target becomes a fresh
    // brush of kind 1 instead.
    if (source->ready == 0) {
        target->reset(1);
        return;
    }
    // What reset(1) would leave behind the copied fields: the shared stroke
    // values. Its forms, values, stacks, name, author and tags are all
    // replaced below, so none of them is built first.
    target->ready = 0;
    // Runs before the lists are copied, so that the source's values win wherever the two overlap.
    brush_record_services().apply_shared_params(*target);
    target->float_params = source->float_params;
    target->byte_params = source->byte_params;
    target->forms = source->forms;
    target->relink_forms();
    target->param_stack.copy_from(source->param_stack);
    target->modifier_stack.copy_from(source->modifier_stack);
    target->tags = source->tags;
    text_copy(target->name, source->name);
    text_copy(target->author_id, source->author_id);
    target->edit_stamp = source->edit_stamp;
    target->built_in = source->built_in;
    target->icon_image = source->icon_image;
    target->preview_vertex_count = source->preview_vertex_count;
    target->sort_number = source->sort_number;
    target->temporary = source->temporary;
    target->sort_base = source->sort_base;
    // The target keeps its own framebuffers, which show its former content, so the preview is
    // marked to be made again from step 1.
    target->preview_dirty = 1;
    target->preview_ok = 0;
    target->preview_failed = 0;
    target->icon_missing = 0;
    target->preview_step = 1;
    target->ready = 1;
}

void cBrush::copy_from(const cBrush& source)
{
    copy_brush(&source, this);
    relink_forms();
}

// Call this after anything that replaces the forms or moves the brush in memory; owner is a plain
// pointer and does not follow by itself.
void cBrush::relink_forms()
{
    const size_t n = forms.size() < k_brush_form_count ? forms.size() : k_brush_form_count;
    for (size_t i = 0; i < n; ++i) forms[i].owner = this;
}

void cBrush::touch()
{
    // The stamp is part of content_hash, so a new stamp changes the hash even when the edit left
    // every value as it was.
    edit_stamp = brush_record_services().edit_stamp();
    changed = 1;
}

void cBrush::force_image_forms_cloning()
{
    const size_t n = forms.size() < k_brush_form_count ? forms.size() : k_brush_form_count;
    // Once set to 1, a first form fails the test for 0 in is_section_brush, and a form in use
    // fails the test for 2 in is_shape_brush.
    for (size_t i = 0; i < n; ++i)
        if (forms[i].is_image_form() && forms[i].byte(k_form_as) != 1) forms[i].byte_params[k_form_as].set(1);
}

char* cBrush::file_path(char* out) const
{
    text_join(out, app_state_base().base_folder, "brushes/");
    text_add(out, file_name);
    return out;
}

void cBrush::delete_brush()
{
    // New brushes all carry the default file name, so a brush that still has it owns no file to
    // delete. The paths must be built before the record is replaced below, which resets file_name.
    if (text_differs(file_name, k_default_brush_file)) {
        text256 path, preview_name, preview_path;
        file_delete(file_path(path));
        path_replace_ext(file_name, preview_name, ".tga");
        text_join(preview_path, app_state_base().base_folder, "brushes/previews/");
        text_add(preview_path, preview_name);
        file_delete(preview_path);
    }
    // Released before the assignment below, which overwrites the three handles.
    cBrush_preview_renderer& renderer = brush_preview_renderer();
    renderer.release_framebuffer(form_preview_fb);
    renderer.release_framebuffer(stroke_preview_fb);
    renderer.release_framebuffer(tile_fb);
    *this = cBrush(0);
    // Must come last, because building the blank brush writes this machine's identifier into
    // author_id.
    text_copy(author_id, k_deleted_brush_author);
}

void cBrush::invalidate_preview(bool release)
{
    if (release) {
        cBrush_preview_renderer& renderer = brush_preview_renderer();
        renderer.release_framebuffer(form_preview_fb);
        renderer.release_framebuffer(stroke_preview_fb);
        renderer.release_framebuffer(tile_fb);
    }
    preview_step = 1;
    preview_dirty = 1;
}

bool cBrush::is_complete_record() const
{
    return ready != 0 && byte_params.count == k_brush_byte_count && float_params.count == k_brush_float_count &&
           forms.size() == k_brush_form_count;
}

bool cBrush::is_section_brush() const { return !forms.empty() && !is_sculpting() && forms[0].byte(k_form_as) == 0; }

bool cBrush::is_shape_brush() const
{
    // Unused forms are passed over, so a brush that is not sculpting and has no form in use also
    // gives true.
    if (is_sculpting()) return false;
    for (const cBrush_form& form : forms) {
        if (!form.is_used()) continue;
        if (form.byte(k_form_as) != 2 || form.byte(k_form_deform) != 0) return false;
    }
    return true;
}

float g_radius_scale = 1.0f;

float cBrush::scaled_radius() const { return value(k_brush_radius) * g_radius_scale; }

float cBrush::linked_radius(float size, const cPath_point& point) const
{
    if (is_sculpt_move_tool()) return size;
    // A channel that is out of range or based on length falls back to channel 0. With a size of 32
    // and a channel value of 0.5 the result is 16.
    int channel = byte(k_brush_radius_link);
    if (channel >= k_path_channel_count || path_channel_is_length_based(channel)) channel = 0;
    return size * point.channels[channel];
}

bool has_alpha_modifier(const Modificator_List& stack)
{
    for (int i = 0; i < stack.count(); ++i) {
        const cModificator* modifier = stack[i];
        if (modifier && modifier->enabled && modifier->id == 7004) return true;
    }
    return false;
}

bool cBrush::sculpt_allows_mesh(const cMesh* mesh) const
{
    if (!mesh) return false;
    size_t limit = 32768;
    switch (byte(k_brush_sculpt_preset)) {
    case 1: limit = 524288; break;
    case 2:
    case 3:
    case 4: limit = 262144; break;
    case 5:
    case 6: limit = 8192; break;
    case 7:
    case 8: limit = 49152; break;
    default: break;
    }
    // The limit itself is refused: with preset 5 a mesh of 8191 vertices passes and one of 8192
    // does not. Presets without a case use 32768.
    return mesh->vertex_count() < limit;
}

// Numbers below 65536, negative ones included, share the key 0 and so compare as equal; 65536 and
// above are their own key.
int32_t cBrush::sort_key() const { return sort_number < 65536 ? 0 : sort_number; }

// Sculpting brushes: the sculpting stack and the first form's image. Mesh
// brushes: every form's values, stack and mesh (or image), then the stamp
// stack. Both then add the brush's own values without "Radius" and "Radius
// link" (the library shares those among brushes) and the edit stamp. The
// stacks enter through state_hash, so the names match stored libraries.
uint32_t cBrush::content_hash() const
{
    // The parts are added with unsigned wrap-around and carry no form index, so two forms trading
    // places give the same hash. Changing a term or its rounding changes the names derived from
    // it.
    uint32_t h = 0;
    if (is_sculpting()) {
        h += modifier_stack.state_hash();
        if (!forms.empty()) h += forms[0].image.hash();
    } else {
        const size_t n = forms.size() < k_brush_form_count ? forms.size() : k_brush_form_count;
        for (size_t i = 0; i < n; ++i) {
            const cBrush_form& f = forms[i];
            h += value_list_hash(f.float_params, -1) + value_list_hash(f.byte_params, -1) + f.stack.state_hash();
            h += f.is_image_form() ? f.image.hash() : f.mesh.content_hash();
        }
        h += param_stack.state_hash();
    }
    h += value_list_hash(float_params, k_brush_radius) + value_list_hash(byte_params, k_brush_radius_link);
    h += static_cast<uint32_t>(edit_stamp);
    return h;
}

void cBrush::set_loaded_float(uint32_t index, float read)
{
    // An index outside the list is ignored, so surplus values in a file change nothing.
    if (index >= float_params.count || index >= float_params.records.size()) return;
    store_loaded_float(float_params[index], read, index < k_brush_float_count ? k_brush_floats[index].value : 0.0f);
}

void cBrush::set_loaded_byte(uint32_t index, int read)
{
    if (index >= byte_params.count || index >= byte_params.records.size()) return;
    if (index < k_brush_byte_count)
        store_loaded_byte(byte_params[index], read, k_brush_bytes[index].largest, k_brush_bytes[index].value);
    else
        store_loaded_byte(byte_params[index], read, -1, 0);
}

void cBrush::clamp_loaded_values()
{
    // Each value is read and stored again through the loading path, so values set directly meet
    // the same limits as loaded ones.
    for (uint32_t i = 0; i < float_params.count; ++i) set_loaded_float(i, float_params[i].get());
    for (uint32_t i = 0; i < byte_params.count; ++i) set_loaded_byte(i, byte_params[i].get());
    for (cBrush_form& f : forms) f.clamp_loaded_values();
}

cBrush_form* cBrush::form_for_loaded_index(int index)
{
    if (index < 0 || index >= k_brush_form_count || static_cast<size_t>(index) >= forms.size()) return nullptr;
    return &forms[static_cast<size_t>(index)];
}

cName_list brush_category_names(const cName_list& categories)
{
    cName_list names;
    for (int i = 0; i < categories.count(); ++i) {
        text256 group;
        text_copy(group, categories[i]);
        // Cutting at each separator in turn leaves the text before the earliest of them:
        // "Hard_surface-bolts.v2" becomes "Hard_surface-bolts", then "Hard".
        for (char separator : {'.', '_', '-'}) {
            char* at = std::strchr(group, separator);
            if (at) *at = 0;
        }
        // The test sees only the groups added so far, so the order of the input can decide which
        // names are kept; sorting therefore waits until the end.
        if (!names.any_is_prefix_of(group)) names.add(group);
    }
    names.sort(false);
    return names;
}

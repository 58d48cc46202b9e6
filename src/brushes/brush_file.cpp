// Brush-library files: the brush block the scene writer's seam writes, the
// brush records the scene reader hands to its sink, the save driver and the
// lazy full load of a header-only brush.
//
// Reading fills a list that starts empty. Every "#brush_new" completes the
// brush before it (its form meshes are the objects the reader completed
// since, in file order) and appends a fresh default record; the end of the
// file completes the last one.
#include "brushes/brush_file.h"

#include <cmath>
#include <limits>
#include <string>

#include "brushes/brush_library.h"
#include "brushes/stroke_lock.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/text_lines.h"
#include "scene/scene_document.h"
#include "scene/scene_file_format.h"
#include "scene/scene_object.h"

namespace {

const std::string k_separator = "# " + std::string(75, '=') + "\n";

// Takes the line by value so the newline can be appended without touching the caller's string, and
// text and newline go out in one put.
void put_line(cScene_file_out& out, std::string line)
{
    line += '\n';
    out.put(line);
}

// Form 0 of a sculpting brush keeps its picture in the file too.
bool writes_image(const cBrush& brush, const cBrush_form& form, size_t index)
{
    // The record counts are checked before the flag is read, so a form with fewer than 11 byte
    // records counts as having no image flag.
    if (form.byte_params.count >= 11 && form.byte_params.records.size() >= 11 && form.byte(k_form_is_image) == 1)
        return true;
    return index == 0 && brush.is_sculpting() && !form.image.rows.empty() && !form.image.rows[0].empty();
}

// Value, image and modifier records follow the mesh they belong to. The value lines carry the form
// index, while on reading the mesh is matched by its position among the brush's objects. Forms
// must therefore be written in index order, with none skipped.
void write_form(cScene_file_out& out, const cBrush& brush, size_t i)
{
    const cBrush_form& form = brush.forms[i];
    const std::string index = std::to_string(i);
    out.put("\n");
    write_obj_mesh(out, &form.mesh, "subbrush_" + index, std::string_view());
    put_line(out, "#subbr_vals_f " + index + " " + format_float_values(form.float_params));
    put_line(out, "#subbr_vals_b " + index + " " + format_bool_values(form.byte_params));
    if (writes_image(brush, form, i))
        form.image.write_block([&out](std::string_view line) {
            out.put(line);
            out.put("\n");
        });
    put_line(out, "#mdf_list_sub_brush " + index);
    write_modifier_list_with_links(out, &form.stack);
}

// Adapter between the scene writer's interface and the free function below; a null brush writes
// nothing. The leading :: is needed because the member of the same name hides the free function
// inside the class.
class cBrush_file_writer final : public cBrush_block_writer {
public:
    void write_brush(cScene_file_out& out, const cBrush* brush) override
    {
        if (brush) ::write_brush(out, *brush);
    }
};

// Installed by address, so it has static lifetime and stays valid for saves made long after the
// install call.
cBrush_file_writer g_brush_file_writer;

// A brush-kind name ("3D-Stroke", "Sculpting", ...) holds the tag: such
// tags are not categories and are not kept.
bool is_kind_tag(std::string_view tag)
{
    // The test asks whether the kind name holds the tag, not the reverse: "Stroke" is dropped as
    // well, because "3D-Stroke" contains it.
    const std::string t(tag);
    const cName_list& kinds = g_brush_library.brush_kinds;
    for (int i = 0; i < kinds.count(); ++i)
        if (text_contains(kinds[i], t.c_str())) return true;
    return false;
}

// Converting a double beyond float's range is undefined in C++, so such values become infinities
// first: 1e39 gives +infinity, -1e39 gives -infinity. NaN fails both comparisons and passes
// through the cast.
float to_float(double d)
{
    constexpr double largest = std::numeric_limits<float>::max();
    if (d > largest) return std::numeric_limits<float>::infinity();
    if (d < -largest) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

}  // namespace

// ---- writing ------------------------------------------------------------------------

void write_brush(cScene_file_out& out, const cBrush& brush)
{
    set_loader_preset(g_scene.loader, loader_preset_default);
    out.put(k_separator);
    out.put(k_separator);
    out.put(k_separator);
    out.put("# Brush settings\n");
    // Has to come before the other records of the brush: the sink ignores every record until a
    // brush has begun, and this line also ends the brush before it.
    put_line(out, std::string("#brush_new ") + brush.name);
    put_line(out, std::string("#brush_author_mac ") + brush.author_id);
    std::string line = "#brush_edit_time ";
    append_int(line, brush.edit_stamp);
    put_line(out, line);
    line = "#brush_sortnum ";
    append_int(line, brush.sort_number);
    put_line(out, line);
    // A brush without tags writes no line here, and on reading it keeps the tags of the fresh
    // default record.
    for (const auto& tag : brush.tags) put_line(out, std::string("#brush_tag ") + tag.data());
    put_line(out, "#brush_vals_f " + format_float_values(brush.float_params));
    put_line(out, "#brush_vals_b " + format_bool_values(brush.byte_params));

    out.put(k_separator);
    out.put("# Brush parameters\n#mdf_list_br_params\n");
    write_modifier_list_with_links(out, &brush.param_stack);
    // Ends the open links line, or gives an empty line for an empty stack.
    out.put("\n");
    out.put(k_separator);
    out.put("# Brush modificators\n#mdf_list_br_modifs\n");
    write_modifier_list_with_links(out, &brush.modifier_stack);

    // At most k_brush_form_count forms are written, fewer when the brush holds fewer.
    const size_t n = brush.forms.size() < k_brush_form_count ? brush.forms.size() : k_brush_form_count;
    for (size_t i = 0; i < n; ++i) write_form(out, brush, i);
    out.put("\n");
}

void install_brush_file_writer() { install_brush_block_writer(&g_brush_file_writer); }

bool save_brush_file(const char* path, cBrush& brush)
{
    install_brush_file_writer();
    // The cast selects the overload for a const brush, which does the writing; without it this
    // function would call itself without end. The changed mark is cleared only after a completed
    // save, so a failed one leaves the brush marked.
    if (save_brush_file(path, static_cast<const cBrush*>(&brush)) != save_done) return false;
    brush.changed = 0;
    return true;
}

// ---- values read from files ----------------------------------------------------------

void set_loaded_brush_floats(cBrush& brush, const std::vector<float>& values)
{
    // Lists of different length are accepted: surplus values are ignored, and parameters past the
    // end of a short list keep what they had.
    for (size_t i = 0; i < values.size() && i < brush.float_params.count; ++i)
        brush.set_loaded_float(static_cast<uint32_t>(i), values[i]);
}

void set_loaded_brush_bytes(cBrush& brush, const std::vector<uint8_t>& values)
{
    for (size_t i = 0; i < values.size() && i < brush.byte_params.count; ++i)
        brush.set_loaded_byte(static_cast<uint32_t>(i), values[i]);
}

// first_read is true once a tag has been read for this brush. The first tag replaces the default
// record's tags and later ones are appended, so reading "A" then "B" leaves exactly those two.
void add_loaded_tag(cBrush& brush, std::string_view tag, bool& first_read)
{
    if (!first_read) brush.tags.clear();
    first_read = true;
    brush.tags.emplace_back();
    const std::string t(tag);
    text_copy(brush.tags.back().data(), t.c_str());
    // Looks up the stored copy rather than the raw text, so the category list gets the same
    // spelling the brush holds.
    if (!g_brush_library.categories.contains(brush.tags.back().data()))
        g_brush_library.categories.add(brush.tags.back().data());
}

// Stops at the first word that is not a number instead of skipping it, because a value's position
// is its parameter index. "0.5 x 2" gives just 0.5; skipping x would put 2 into parameter 1.
std::vector<float> float_words(const std::vector<std::string_view>& words, size_t first)
{
    std::vector<float> out;
    for (size_t i = first; i < words.size(); ++i) {
        double d = 0.0;
        if (!word_to_double(words[i], d)) break;
        out.push_back(to_float(d));
    }
    return out;
}

// Same stopping rule, with 0 to 255 as the accepted range: "1 0 256 1" gives 1 and 0.
std::vector<uint8_t> byte_words(const std::vector<std::string_view>& words, size_t first)
{
    std::vector<uint8_t> out;
    for (size_t i = first; i < words.size(); ++i) {
        int64_t n = 0;
        if (!word_to_integer(words[i], 0, 255, n)) break;
        out.push_back(static_cast<uint8_t>(n));
    }
    return out;
}

// ---- reading ------------------------------------------------------------------------

void complete_loaded_brush(cScene_object& scratch, std::vector<cBrush>& brushes, cBrush* current,
                           int& current_index)
{
    if (!brushes.empty()) {
        cBrush& last = brushes.back();
        // Decided here because the form's byte records have been read by now. Form 0 decides for
        // all forms of the brush.
        const bool section = !last.is_sculpting() && !last.forms.empty() && last.forms[0].byte(k_form_as) == 0;
        size_t j = 0;
        // Objects and forms are paired by position. Objects beyond the last form are ignored, and
        // forms without an object get no geometry.
        for (const cScene_object* child : scratch.children) {
            if (j >= last.forms.size()) break;
            cMesh& mesh = last.forms[j++].mesh;
            mesh.append(child->base_mesh, true);
            // A section is a ring of points; faces read for it are dropped.
            if (section) mesh.quads.clear();
        }
        last.invalidate_preview(false);
        // Runs after the brush's byte records were stored, so it replaces the value the file gave.
        last.byte_params[k_brush_radius_link].set(7);
        // Moves on with each completed brush, so after a file of three brushes the index is 2 and
        // current holds a copy of the third.
        current_index = static_cast<int>(brushes.size()) - 1;
        if (current) current->copy_from(last);
    }
    // Cleared even when there was no brush to complete; otherwise objects already read would be
    // taken as forms of the next brush.
    scratch.clear(true);
}

cBrush& finish_loaded_brush(cScene_object& scratch, std::vector<cBrush>& brushes, cBrush* current,
                            int& current_index)
{
    // Must come before the append, since completion works on the last entry of the list. The
    // reference returned below points into the vector, and the next append may invalidate it.
    complete_loaded_brush(scratch, brushes, current, current_index);
    brushes.emplace_back(0);
    brushes.back().relink_forms();
    return brushes.back();
}

cBrush_file_sink::cBrush_file_sink(std::vector<cBrush>& brushes, cBrush* current)
    : brushes_(brushes), current_(current)
{
}

// Null until the first brush record, even if the list already has entries. The pointer is fetched
// anew for each record because appending a brush can move the list's storage.
cBrush* cBrush_file_sink::reading() { return brush_begun_ && !brushes_.empty() ? &brushes_.back() : nullptr; }

void cBrush_file_sink::new_brush(std::string_view name, cScene_object& scratch)
{
    cBrush& brush = finish_loaded_brush(scratch, brushes_, current_, current_index);
    const std::string n(name);
    text_copy(brush.name, n.c_str());
    brush_begun_ = true;
    // Lets the first tag of this brush replace its default tags again.
    tag_read_ = false;
}

void cBrush_file_sink::author(std::string_view id)
{
    if (cBrush* b = reading()) {
        const std::string a(id);
        text_copy(b->author_id, a.c_str());
    }
}

void cBrush_file_sink::edit_time(int32_t value)
{
    if (cBrush* b = reading()) b->edit_stamp = value;
}

void cBrush_file_sink::sort_number(int32_t value)
{
    if (cBrush* b = reading()) b->sort_number = value;
}

void cBrush_file_sink::tag(std::string_view tag)
{
    cBrush* b = reading();
    // A kind tag is skipped before tag_read_ changes, so a brush whose tags are all kind names
    // keeps its default tags.
    if (b && !is_kind_tag(tag)) add_loaded_tag(*b, tag, tag_read_);
}

void cBrush_file_sink::brush_floats(const std::vector<float>& values)
{
    if (cBrush* b = reading()) set_loaded_brush_floats(*b, values);
}

void cBrush_file_sink::brush_bytes(const std::vector<uint8_t>& values)
{
    if (cBrush* b = reading()) set_loaded_brush_bytes(*b, values);
}

void cBrush_file_sink::form_floats(int form, const std::vector<float>& values)
{
    cBrush* b = reading();
    // Values for a form index that yields no form are dropped.
    cBrush_form* f = b ? b->form_for_loaded_index(form) : nullptr;
    if (!f) return;
    for (size_t i = 0; i < values.size() && i < f->float_params.count; ++i)
        f->set_loaded_float(static_cast<uint32_t>(i), values[i]);
}

void cBrush_file_sink::form_bytes(int form, const std::vector<uint8_t>& values)
{
    cBrush* b = reading();
    cBrush_form* f = b ? b->form_for_loaded_index(form) : nullptr;
    if (!f) return;
    for (size_t i = 0; i < values.size() && i < f->byte_params.count; ++i)
        f->set_loaded_byte(static_cast<uint32_t>(i), values[i]);
}

// The form index matters only for a form's own stack. The result points into the brush being read,
// so it must not be kept past the next brush record.
Modificator_List_with_links* cBrush_file_sink::stack(eBrush_stack which, int form)
{
    cBrush* b = reading();
    if (!b) return nullptr;
    if (which == brush_stack_params) return &b->param_stack;
    if (which == brush_stack_modifiers) return &b->modifier_stack;
    cBrush_form* f = b->form_for_loaded_index(form);
    return f ? &f->stack : nullptr;
}

cImage_rgba* cBrush_file_sink::form_image(int form)
{
    cBrush* b = reading();
    cBrush_form* f = b ? b->form_for_loaded_index(form) : nullptr;
    return f ? &f->image : nullptr;
}

void cBrush_file_sink::end_of_file(cScene_object& scratch)
{
    // No further brush record follows to complete the last brush, so it is done here.
    if (brush_begun_) {
        complete_loaded_brush(scratch, brushes_, current_, current_index);
        return;
    }
    // A file without any brush gives one default brush.
    finish_loaded_brush(scratch, brushes_, current_, current_index);
    // Completion leaves the index alone when the list is empty, so it is set here to the brush
    // just appended.
    current_index = 0;
}

bool read_brush_library_file(const char* path, std::vector<cBrush>& brushes, cBrush* current, int& current_index)
{
    set_loader_preset(g_scene.loader, loader_preset_default);
    cBrush_file_sink sink(brushes, current);
    cScene_object target;
    cFile_read_report report;
    const bool opened = g_scene.read_file(path, target, &sink, false, &report);
    // The caller's index stays untouched when the file could not be opened. After running out of
    // memory the result is false although brushes and index may already have changed, so callers
    // should discard them.
    if (opened) current_index = sink.current_index;
    return opened && !report.out_of_memory;
}

bool load_brush_file(cBrush& brush)
{
    text256 path;
    brush.file_path(path);
    if (!file_exists(path)) {
        log_value("Brush file missing", path, "");
        return false;
    }
    // Read into a separate list with no current brush passed, so g_current_brush is not written to
    // during the read, which runs without the guard.
    std::vector<cBrush> read;
    int index = 0;
    // A read that stopped for memory leaves the brush as it was.
    if (!read_brush_library_file(path, read, nullptr, index) || read.empty()) return false;
    // Compared by address: only the library's current brush needs the guard, and it is held just
    // for the copy, not for the file read.
    if (&brush == g_brush_library.current) {
        // The stroke builder and the sculpt thread copy the current brush.
        cBrush_write_guard guard;
        brush.copy_from(read.front());
    } else {
        brush.copy_from(read.front());
    }
    // This and the two fields below are set after copy_from, so values the copy may have brought
    // along do not remain.
    if (!g_brush_library.is_own(brush)) path_file_name(path, brush.file_name, true);
    brush.just_loaded = 1;
    brush.load_state = 3;
    return true;
}
